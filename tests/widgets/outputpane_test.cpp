/*
 * Tests the output pane pieces: conversion of a colorref to a QColor, OutputPaneModel's batched
 * appends and roles, and OutputPaneView's font, row height and painting. The FitListBoxExtent
 * tests cover the horizontal extent and scroll range, following new rows, and eliding the middle
 * of long rows. The Pane helper gives the view a palette whose four colours differ from each
 * other. It shows the view inside a host window and paints the viewport to an RGB32 image. Most
 * painting checks count pixels of one colour within one row of that image.
 */
#include "widgets/colorref.h"
#include "pipeline/outputpanemodel.h"
#include "widgets/fonts.h"
#include "widgets/outputpaneview.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QStringListModel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace veltrum::pipeline;
using namespace veltrum::widgets;

namespace {

// Each palette colour differs from the others and from the row colours, so any pixel shows which
// case painted it.
const QColor PaneBase(230, 230, 230);     // not white, so a white row shows
const QColor Highlight(10, 36, 106);
const QColor HighlightText(255, 255, 0);
const QColor TextColour(0, 0, 0);

// A pane with colours that tell every case apart, shown offscreen inside a
// host window, so that resizing it takes effect at once.
struct Pane
{
    // Declared before view so the parent exists when view is built with it.
    QWidget host;
    OutputPaneView view{&host};

    Pane()
    {
        // The host is larger than the view's 320x240 geometry, so the view is never clipped by its
        // parent.
        host.resize(600, 300);
        QPalette palette = view.palette();
        palette.setColor(QPalette::Base, PaneBase);
        palette.setColor(QPalette::Highlight, Highlight);
        palette.setColor(QPalette::HighlightedText, HighlightText);
        palette.setColor(QPalette::Text, TextColour);
        view.setPalette(palette);
        view.setGeometry(0, 0, 320, 240);
        host.show();
    }

    // Dereferences without a check: only valid while the view keeps its own OutputPaneModel, since
    // paneModel() is null after setModel with another model.
    OutputPaneModel &model() { return *view.paneModel(); }

    // Setting the current index at column 0 also selects that row, which the background cases rely
    // on.
    void select(int row) { view.setCurrentIndex(view.model()->index(row, 0)); }

    // The viewport as painted, one row of it being [row*16, row*16+16).
    QImage paint()
    {
        // Let the view lay out rows appended since the last pass, as the event loop would.
        QCoreApplication::processEvents();
        // Converted to RGB32 so pixelColor carries no alpha and compares equal to the plain QColor
        // constants.
        return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static bool near(const QColor &a, const QColor &b, int tolerance)
    {
        // The sum of the channel differences: black text against antialiased grey (40, 40, 40)
        // scores 120, outside a tolerance of 90.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                   + std::abs(a.blue() - b.blue())
               <= tolerance;
    }

    // Pixels of a row within tolerance of a colour (text is antialiased).
    static int countPixels(const QImage &image, int row, const QColor &colour, int tolerance = 0)
    {
        int count = 0;
        // Row `row` covers image lines row*RowHeight up to, but not including, (row+1)*RowHeight.
        for (int y = row * OutputPaneView::RowHeight; y < (row + 1) * OutputPaneView::RowHeight; ++y)
            for (int x = 0; x < image.width(); ++x)
                count += near(image.pixelColor(x, y), colour, tolerance);
        return count;
    }
};

} // namespace

TEST(ColourFromColorref, LowByteIsRed)
{
    // The low byte of the colorref becomes red, the next byte green and the third byte blue.
    EXPECT_EQ(colourFromColorref(colours::Red), QColor(255, 0, 0));
    // Worked example: 0x00EA7100 gives red 0x00, green 0x71 = 113, blue 0xEA = 234.
    EXPECT_EQ(colourFromColorref(0x00EA7100), QColor(0, 113, 234));
    EXPECT_EQ(colourFromColorref(colours::PaleBlue), QColor(0xCF, 0xD1, 0xFF));
    EXPECT_EQ(colourFromColorref(colours::White), QColor(255, 255, 255));
}

TEST(OutputPaneModel, AppendsInBatchesAndClears)
{
    OutputPaneModel model;
    QList<std::pair<int, int>> inserted;
    // Records each rowsInserted range, to count how many insert notifications a batch produces.
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
        inserted.append({first, last});
    });
    model.append(OutputLine{"one", colours::Red});
    model.append(QList<OutputLine>{{"two", 0}, {"three", colours::PaleGreen}, {"", colours::White}});
    // An empty batch emits nothing, which is why exactly two inserts are expected.
    model.append(QList<OutputLine>{});

    ASSERT_EQ(inserted.size(), 2);
    // The three-line batch lands at rows 1 to 3 in a single notification.
    EXPECT_EQ(inserted[1], std::make_pair(1, 3)) << "one insert for the whole batch";
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.line(2), (OutputLine{"three", colours::PaleGreen}));
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "one");
    // The colour comes back under ColourRole as a quint32, unchanged from the value appended.
    EXPECT_EQ(model.data(model.index(0), OutputPaneModel::ColourRole).value<quint32>(), colours::Red);
    EXPECT_EQ(model.texts(), (QStringList{"one", "two", "three", ""}));

    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.texts().isEmpty());
}

TEST(OutputPaneView, DesignedFontAndRows)
{
    OutputPaneView view;
    const QFontInfo info(view.font());
    // Either family is accepted; the font must also be bold and 13 pixels.
    EXPECT_TRUE(info.family() == "Tahoma" || info.family() == veltrum::widgets::TahomaStandIn) << info.family().toStdString();
    EXPECT_TRUE(info.bold());
    EXPECT_EQ(info.pixelSize(), 13);
    view.paneModel()->append(OutputLine{"row", 0});
    // A line with a newline still gets a single row height.
    view.paneModel()->append(OutputLine{"two\nlines", 0});
    view.resize(200, 100);
    view.show();
    EXPECT_EQ(view.visualRect(view.model()->index(1, 0)).height(), OutputPaneView::RowHeight);
    // The second row starts exactly one RowHeight down, so the first row is one row tall too.
    EXPECT_EQ(view.visualRect(view.model()->index(1, 0)).top(), OutputPaneView::RowHeight);
}

// Row backgrounds, selected and not: the colour a row carries wins over the
// selection; only a row without colour takes the highlight.
TEST(OutputPaneView, PaintsRowBackgrounds)
{
    Pane pane;
    pane.model().append(QList<OutputLine>{
        {"plain row", colours::None},
        {"error row", colours::Red},
        {"", colours::White},
        {"progress row", colours::PaleBlue},
    });

    struct Case
    {
        int row;
        bool selected;
        QColor background;
        // An invalid colour marks a row with no text, which is checked by its background alone.
        QColor text; // invalid: a row without text
    };
    const Case cases[] = {
        {0, false, PaneBase, TextColour},
        {0, true, Highlight, HighlightText},
        {1, false, QColor(255, 0, 0), TextColour},
        {1, true, QColor(255, 0, 0), HighlightText},
        {2, false, QColor(255, 255, 255), QColor()},
        {2, true, QColor(255, 255, 255), QColor()},
        {3, true, colourFromColorref(colours::PaleBlue), HighlightText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << (c.selected ? " selected" : ""));
        // All cases share one pane, so the selection is cleared for each unselected case.
        if (c.selected)
            pane.select(c.row);
        else
            pane.view.clearSelection();
        const QImage image = pane.paint();
        // A line near the middle of the row, clear of the row edges.
        const int y = c.row * OutputPaneView::RowHeight + 8;
        // Right of the text, across to the pane's right edge.
        for (const int x : {150, 220, image.width() - 3})
            EXPECT_EQ(image.pixelColor(x, y), c.background) << "x " << x;
        if (c.text.isValid()) {
            // Antialiased glyphs still leave more than ten pixels within 90 of the text colour.
            EXPECT_GT(Pane::countPixels(image, c.row, c.text, 90), 10);
        } else {
            const int rowPixels = image.width() * OutputPaneView::RowHeight;
            // Allows two full image lines plus 32 more pixels that are not the background colour.
            EXPECT_GE(Pane::countPixels(image, c.row, c.background), rowPixels - 2 * image.width() - 32)
                << "a blank white row is white over its whole width";
        }
        // Row 0 is skipped because a plain row, once selected, does take the highlight.
        if (c.row != 0)
            EXPECT_EQ(Pane::countPixels(image, c.row, Highlight), 0) << "a coloured row never takes the highlight";
    }
}

TEST(OutputPaneView, RowWithLineBreaksStaysOnOneLine)
{
    Pane pane;
    const QString first = "AAAA";
    // The \r\n sits inside a single row's text.
    pane.model().append(QList<OutputLine>{{first + "\r\nBBBBBBBB", colours::None}, {"", colours::None}});
    const QImage image = pane.paint();
    int inkRight = -1;
    for (int y = 0; y < OutputPaneView::RowHeight; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Pane::near(image.pixelColor(x, y), TextColour, 90))
                inkRight = std::max(inkRight, x);
    const int firstWidth = QFontMetrics(pane.view.font()).horizontalAdvance(first);
    // Ink more than 20 pixels past the width of "AAAA" can only be the Bs, drawn on the same line.
    EXPECT_GT(inkRight, firstWidth + 20) << "the text after the break goes on along the same line";
    // Row 1 must be entirely pane base, so no second line of row 0 is drawn into it.
    EXPECT_EQ(Pane::countPixels(image, 1, PaneBase), image.width() * OutputPaneView::RowHeight) << "nothing spills into the next row";
}

TEST(FitListBoxExtent, WidestRowPlusFiveAndOnlyOnCall)
{
    Pane pane;
    const QFontMetrics metrics(pane.view.font());
    QScrollBar *bar = pane.view.horizontalScrollBar();

    FitListBoxExtent(pane.view);
    // With no rows the fit gives an extent of 0 and no scroll range.
    EXPECT_EQ(pane.view.horizontalExtent(), 0) << "no rows";
    EXPECT_EQ(bar->maximum(), 0);

    const QString longRow = QString("Writting classes to the output folder ").repeated(6);
    pane.model().append(QList<OutputLine>{{"short", 0}, {longRow, colours::Red}, {"", colours::White}});
    // Appending rows does not fit the extent; only a FitListBoxExtent call does.
    EXPECT_EQ(bar->maximum(), 0) << "rows alone never widen the range";

    FitListBoxExtent(pane.view);
    // The widest row's advance plus 5: the coloured long row, not the blank white one.
    const int extent = metrics.horizontalAdvance(longRow) + 5;
    EXPECT_EQ(pane.view.horizontalExtent(), extent);
    // The scroll range is the extent less the viewport width.
    EXPECT_EQ(bar->maximum(), extent - pane.view.viewport()->width());

    pane.model().append(OutputLine{longRow + longRow, 0});
    // A wider row appended after the fit leaves the extent where it was.
    EXPECT_EQ(pane.view.horizontalExtent(), extent);
    EXPECT_EQ(bar->maximum(), extent - pane.view.viewport()->width());

    pane.view.setGeometry(0, 0, 400, 240); // the range follows the visible width, not the rows
    // Resizing recomputes the range from the kept extent and the new viewport width.
    EXPECT_EQ(bar->maximum(), extent - pane.view.viewport()->width());

    FitListBoxExtent(pane.view);
    EXPECT_EQ(pane.view.horizontalExtent(), metrics.horizontalAdvance(longRow + longRow) + 5);

    pane.model().clear();
    // Clearing the rows keeps the extent from the last fit.
    EXPECT_EQ(pane.view.horizontalExtent(), metrics.horizontalAdvance(longRow + longRow) + 5)
        << "clearing keeps the extent until the next fit";
    FitListBoxExtent(pane.view);
    // Fitting the now empty model gives 0 again.
    EXPECT_EQ(pane.view.horizontalExtent(), 0);
}

TEST(FitListBoxExtent, ScrolledColouredRowFilledToTheRightEdge)
{
    Pane pane;
    const QString longRow = QString("x").repeated(200);
    pane.model().append(QList<OutputLine>{{longRow, colours::Red}, {"short", colours::PaleGreen}});
    FitListBoxExtent(pane.view);
    QScrollBar *bar = pane.view.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int scrolled = bar->maximum();
    bar->setValue(scrolled);
    // The append forces a relayout while the pane is scrolled to its right end.
    pane.model().append(OutputLine{"a later row", colours::None}); // relayout must keep the scroll
    const QImage image = pane.paint();
    EXPECT_EQ(bar->value(), scrolled);

    const int y = OutputPaneView::RowHeight + 8;
    const QColor green = colourFromColorref(colours::PaleGreen);
    // The green fill reaches the right edge of the viewport even though the row's text is short
    // and scrolled out of sight.
    EXPECT_EQ(Pane::countPixels(image, 1, green), image.width() * OutputPaneView::RowHeight)
        << "the row is filled edge to edge and its short text is scrolled out of sight";
    // A point near the right edge still hits row 1, so the row's area spans the full scrolled
    // width.
    EXPECT_EQ(pane.view.indexAt(QPoint(image.width() - 3, y)), pane.view.model()->index(1, 0));
}

// The extent must be the drawn width, whichever way a row is measured.
TEST(FitListBoxExtent, MatchesTheDrawnWidthOfAnyText)
{
    QString latin1;
    // Printable Latin-1 only: 0x7F to 0x9F are skipped.
    for (int code = 0x20; code < 0x100; ++code)
        if (code < 0x7F || code >= 0xA0)
            latin1 += QChar(code);
    const QString texts[] = {
        latin1,
        "office fluffy ffi ffl AV To Wa LT Yo",
        "I: Using Apktool 2.7.0 on app.apk\r\nI: Loading resource table...\n",
        "tab\tseparated\tcolumns",
        "classes → Java: Überprüfung ✓ 日本語",
        "soft\u00ADhyphen and\u00A0no-break",
    };
    OutputPaneView view;
    QFont kerned = view.font();
    kerned.setKerning(true);
    // Kerning is asked for, yet the view's font reports it off.
    view.setFont(kerned); // the pane draws unkerned whatever it is given
    EXPECT_FALSE(view.font().kerning());
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        view.paneModel()->clear();
        view.paneModel()->append(OutputLine{text, 0});
        FitListBoxExtent(view);
        // The fit must agree with unkerned metrics for each text, including tabs, line breaks and
        // non-Latin scripts.
        EXPECT_EQ(view.horizontalExtent(), QFontMetrics(view.font()).horizontalAdvance(text) + 5);
    }
}

TEST(FitListBoxExtent, WorksOnAPlainStringList)
{
    OutputPaneView view;
    QStringListModel paths(QStringList{"/a", "/a/much/longer/path/to/some/app.apk"});
    view.setModel(&paths);
    // paneModel() is null for a model the pane did not create.
    EXPECT_EQ(view.paneModel(), nullptr);
    // The fit still measures the rows, by their display text.
    FitListBoxExtent(view);
    EXPECT_EQ(view.horizontalExtent(),
              QFontMetrics(view.font()).horizontalAdvance("/a/much/longer/path/to/some/app.apk") + 5);
}

namespace {

// The pane follows new rows while it stands at the bottom; once the user has
// scrolled up it stays where it was put.
TEST(OutputPaneView, FollowsTheNewestRowOnlyFromTheBottom)
{
    Pane p;
    OutputPaneModel *model = p.view.paneModel();
    QScrollBar *bar = p.view.verticalScrollBar();
    // Labels each new row by the current count, then lets the view lay the rows out.
    auto addRows = [&](int n) {
        for (int i = 0; i < n; ++i)
            model->append(OutputLine{QStringLiteral("row %1").arg(model->count()), colours::None});
        QCoreApplication::processEvents();
    };

    addRows(100);
    ASSERT_GT(bar->maximum(), 0);
    // After the first rows the bar stands at its maximum: the view follows.
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(3);
    addRows(50);
    // Scrolled up, the view stays at 3 while the maximum grows past it.
    EXPECT_EQ(bar->value(), 3);
    EXPECT_LT(bar->value(), bar->maximum());

    bar->setValue(bar->maximum());
    addRows(1);
    // Back at the bottom, following resumes for the next row.
    EXPECT_EQ(bar->value(), bar->maximum());
    const QRect last = p.view.visualRect(model->index(model->count() - 1, 0));
    // The newest row's centre lies inside the viewport, not just within the range.
    EXPECT_TRUE(p.view.viewport()->rect().contains(last.center())) << last.y();
}

} // namespace

namespace {

// Two paths that differ only in their file names, past the visible width: cut
// at the end they look alike; with the middle left out, each keeps its name
// in sight, nothing scrolls sideways and the text stays inside the row.
TEST(OutputPaneView, ElideMiddleKeepsTheFileNameInSight)
{
    // The folder is repeated three times so both paths run past the visible width.
    const QString folder = QStringLiteral("App_137/src/android/support/v4/app/").repeated(3);
    for (const bool elide : {false, true}) {
        SCOPED_TRACE(elide);
        Pane pane;
        pane.view.setElideMiddle(elide);
        pane.model().append(QList<OutputLine>{{folder + QStringLiteral("FragmentActivity.java"), colours::None},
                                              {folder + QStringLiteral("NotificationCompat.java"), colours::None}});
        FitListBoxExtent(pane.view);
        const QImage image = pane.paint();
        const QImage first = image.copy(0, 0, image.width(), OutputPaneView::RowHeight);
        const QImage second = image.copy(0, OutputPaneView::RowHeight, image.width(), OutputPaneView::RowHeight);
        // Without elision both rows look alike because the file names are cut off; with it they
        // differ.
        EXPECT_EQ(first == second, !elide);
        // Only with elision does the fit leave no sideways scroll range.
        EXPECT_EQ(pane.view.horizontalScrollBar()->maximum() == 0, elide);
    }
}

} // namespace
