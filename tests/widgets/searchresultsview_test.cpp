/*
 * Tests SearchResultsView's painting of a search hit and its Enter key handling. The fixture
 * attaches the model to the view before any hit arrives. It starts a search at a root, adds one
 * hit in one file and waits until the view is exposed. matchColumns grabs the viewport and scans
 * the centre line of a row for pixels in the delegate's match colour. The tests then compare that
 * span with font metrics of the displayed text.
 */
#include "discovery/searchresultsmodel.h"
#include "widgets/searchresultsview.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using veltrum::discovery::SearchHit;
using veltrum::discovery::SearchResultsModel;
using veltrum::widgets::SearchHitDelegate;
using veltrum::widgets::SearchResultsView;

namespace {

class ResultsView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As in the window: the view holds the model before any hit comes.
        view.setModel(&model);
        // The search is started at its root before hits arrive, so the hit's file sits under "/r".
        model.start(QStringLiteral("/r"));
        SearchHit hit;
        hit.path = QStringLiteral("/r/src/A.java");
        hit.line = 12;
        hit.text = QStringLiteral("    int needle = 1;");
        // Offset 8 is where "needle" begins, after four spaces and "int ", and 6 is its length.
        hit.matchStart = 8;
        hit.matchLength = 6;
        hit.column = 9;
        model.addHits({hit});
        view.resize(400, 120);
        view.show();
        // An ASSERT in SetUp stops the test before its body runs if the window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // The columns of a row painted in the match colour.
    std::pair<int, int> matchColumns(const QModelIndex &index)
    {
        const QImage image = view.viewport()->grab().toImage();
        const QRect row = view.visualRect(index);
        int left = -1, right = -1;
        for (int x = 0; x < image.width(); ++x) {
            // Exact colour equality, so antialiased edges of the highlight do not count.
            if (image.pixelColor(x, row.center().y()) == SearchHitDelegate::matchBackground()) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        // (-1, -1) means no pixel in the match colour.
        return {left, right};
    }

    SearchResultsModel model;
    SearchResultsView view;
};

// The match, and only the match, is drawn on the highlight, selected or not.
TEST_F(ResultsView, PaintsTheMatchOnItsHighlight)
{
    const QModelIndex file = model.index(0, 0);
    const QModelIndex hit = model.index(0, 0, file);
    // The file row is expanded with no call here, once its hit has arrived.
    EXPECT_TRUE(view.isExpanded(file));
    // The file row itself paints no match highlight.
    EXPECT_EQ(matchColumns(file), std::make_pair(-1, -1));

    const QString shown = hit.data().toString();
    // The start offset is read from the model's role, since the displayed text is what the offsets
    // are compared with.
    const int start = hit.data(SearchResultsModel::MatchStartRole).toInt();
    const QFontMetrics metrics(view.font());
    const auto [left, right] = matchColumns(hit);
    ASSERT_GE(left, 0);
    // The highlight width is within 2 pixels of the advance of "needle".
    EXPECT_NEAR(right - left + 1, metrics.horizontalAdvance(QStringLiteral("needle")), 2);
    // It begins where the text before it ends.
    const int textLeft = view.visualRect(hit).left();
    // The highlight begins no earlier than the end of the text before the match, and less than 12
    // pixels after it.
    EXPECT_GT(left, textLeft + metrics.horizontalAdvance(shown.left(start)) - 1);
    EXPECT_LT(left, textLeft + metrics.horizontalAdvance(shown.left(start)) + 12);

    view.setCurrentIndex(hit);
    // Selecting the hit leaves the highlight exactly where it was.
    EXPECT_EQ(matchColumns(hit), std::make_pair(left, right));
}

TEST_F(ResultsView, EnterOpensAHitAndFoldsAFile)
{
    QSignalSpy opened(&view, &SearchResultsView::openRequested);
    const QModelIndex file = model.index(0, 0);
    const QModelIndex hit = model.index(0, 0, file);
    view.setFocus();
    view.setCurrentIndex(hit);
    // Return on a hit row emits openRequested once, with that index.
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<QModelIndex>(), hit);

    view.setCurrentIndex(file);
    QTest::keyClick(&view, Qt::Key_Return);
    // Return on a file row folds it and emits nothing more.
    EXPECT_FALSE(view.isExpanded(file));
    EXPECT_EQ(opened.size(), 1);
}

} // namespace
