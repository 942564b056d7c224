/*
 * Prints a text pane through QScintilla's printer: printSourceFor snapshots the pane,
 * printSourceTo installs that snapshot and a fixed header and footer on a PanePrinter, and
 * printAll lays the text out in a hidden editor and renders it. Each page is shaped by formatPage,
 * which fixes the body rectangle from millimetre margins and, when drawing, adds the band rules
 * and text through drawBand. Printing takes two passes so the page count is known before any macro
 * is expanded. The entry points print to the default printer or write a PDF that replaces its
 * target only when complete.
 */
#include "editors/printing.h"

#include "panes/panecommands.h"
#include "panes/printmacros.h"
#include "platform/usererror.h"

#include "editors/textpane.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <map>

namespace veltrum::editors {

namespace {

// Band and margin sizes in millimetres.
constexpr double BodyLeft = 25.0;
constexpr double BodyRight = 15.0;
constexpr double BodyTop = 25.0;
constexpr double BodyBottom = 25.0;
constexpr double HeaderBandEnd = 15.0;   // from the top edge of the paper
constexpr double FooterBandStart = 15.0; // from the bottom edge of the paper
constexpr double TextIndent = 2.0;
constexpr double BandInnerMargin = 0.5;
constexpr double BandRuleWidth = 0.2;
constexpr int BodyPointSize = 6;

double deviceUnitsPerMm(const QPaintDevice *device)
{
    // Logical dots per inch over 25.4 millimetres per inch; at 1200 dpi one millimetre is about
    // 47.2 device units.
    return device->logicalDpiX() / 25.4;
}

QString printTitlePrefix()
{
    return QStringLiteral("Printing file ");
}

} // namespace

PrintSource printSourceFor(const TextPane &pane)
{
    PrintSource source;
    source.text = pane.text();
    source.utf8 = pane.editor()->isUtf8();
    source.kind = pane.kind();
    // With a lexer the styles' default font is the one that prints; a plain pane uses the editor's
    // own font.
    source.font = pane.editor()->lexer() ? pane.editor()->lexer()->defaultFont()
                                         : pane.editor()->font();
    source.tabWidth = pane.editor()->tabWidth();
    source.title = printTitlePrefix() + pane.title();
    return source;
}

PanePrinter::PanePrinter(PrinterMode mode) : QsciPrinter(mode)
{
    // Full page with zero margins makes the device rectangle the whole paper, so the millimetre
    // margins are measured from the paper's edges.
    setFullPage(true);
    setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    setCopyCount(1);
    setPrintRange(AllPages);
    setFromTo(0, 0);
    setColorMode(GrayScale);
    setWrapMode(QsciScintilla::WrapWord);
    setDocName(QString()); // no document title: $TITLE$ prints empty
}

QFont PanePrinter::defaultBandFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void PanePrinter::setSource(const PrintSource &source)
{
    m_source = source;
    m_bodyFont = source.font;
}

void PanePrinter::setBodyFontSize(int points)
{
    m_bodyFont.setPointSize(points);
}

int PanePrinter::printAll(const QDateTime &jobStart)
{
    m_jobStart = jobStart;

    // A private, never shown editor lays the text out, so the pane's gutter,
    // selection and scroll position cannot leak into the printout.
    QsciScintilla layout;
    setupEditor(&layout, m_source.kind);
    for (int margin = 0; margin < 5; ++margin)
        layout.setMarginWidth(margin, 0);
    layout.setTabWidth(m_source.tabWidth);
    setDocumentBytes(&layout, m_source.text);
    // Overrides the mode setDocumentBytes chose from the bytes, so the layout reads them as the
    // pane did.
    layout.setUtf8(m_source.utf8);
    const long length = layout.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    layout.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);

    // The body prints in the body font's size: Scintilla scales every style
    // by the same number of points.
    const int sourcePoints = qRound(m_source.font.pointSizeF());
    layout.SendScintilla(QsciScintillaBase::SCI_SETPRINTMAGNIFICATION,
                         long(m_bodyFont.pointSize() - sourcePoints));
    layout.SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE,
                         long(QsciScintillaBase::SC_PRINT_BLACKONWHITE));
    layout.SendScintilla(QsciScintillaBase::SCI_SETPRINTWRAPMODE,
                         long(QsciScintillaBase::SC_WRAP_WORD));

    QPainter painter;
    // The error names the output file when one is set, otherwise the printer.
    if (!painter.begin(this))
        throw platform::UserError(QStringLiteral("Cannot start printing on %1")
                             .arg(outputFileName().isEmpty() ? printerName() : outputFileName()));

    const QRect page(0, 0, painter.device()->width(), painter.device()->height());

    // Sizing pass first: $PAGECOUNT$ is on every page.
    m_pageCount = 0;
    // The sizing pass calls FORMATRANGE with draw 0, which only measures; each call returns where
    // the next page starts.
    long pos = 0;
    do {
        QRect area = page;
        ++m_pageCount;
        formatPage(painter, false, area, m_pageCount);
        const long next = layout.SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, 0UL, &painter,
                                               area, pos, length);
        // A page that advances nothing ends the pass instead of looping; an empty document still
        // counts one page because the do-while runs once.
        if (next <= pos)
            break;
        pos = next;
    } while (pos < length);

    pos = 0;
    // The drawing pass uses the same page areas, so pages break where the sizing pass counted
    // them; once the text runs out, any remaining page gets its bands only.
    for (int pageNumber = 1; pageNumber <= m_pageCount; ++pageNumber) {
        if (pageNumber > 1 && !newPage())
            throw platform::UserError(QStringLiteral("The printer stopped at page %1").arg(pageNumber));
        QRect area = page;
        formatPage(painter, true, area, pageNumber);
        if (pos < length)
            pos = layout.SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, 1UL, &painter, area,
                                       pos, length);
    }
    if (!painter.end())
        throw platform::UserError(QStringLiteral("The printer did not accept the job"));
    return m_pageCount;
}

void PanePrinter::formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber)
{
    const double mm = deviceUnitsPerMm(painter.device());
    const int width = painter.device()->width();
    const int height = painter.device()->height();
    // Built from inclusive corners, hence the -1; the sizing pass needs only this rectangle.
    area = QRect(QPoint(qRound(BodyLeft * mm), qRound(BodyTop * mm)),
                 QPoint(width - qRound(BodyRight * mm) - 1, height - qRound(BodyBottom * mm) - 1));
    if (!drawing)
        return;
    // save and restore keep the band pen and fonts from reaching the body that FORMATRANGE draws
    // next.
    painter.save();
    painter.setPen(QPen(Qt::black, BandRuleWidth * mm));
    const double left = BodyLeft * mm;
    const double right = width - BodyRight * mm;
    painter.drawLine(QPointF(left, HeaderBandEnd * mm), QPointF(right, HeaderBandEnd * mm));
    const double footerTop = height - FooterBandStart * mm;
    painter.drawLine(QPointF(left, footerTop), QPointF(right, footerTop));
    drawBand(painter, m_header, true, pageNumber);
    drawBand(painter, m_footer, false, pageNumber);
    painter.restore();
}

void PanePrinter::drawBand(QPainter &painter, const QList<HeaderFooterItem> &items, bool header,
                           int pageNumber)
{
    if (items.isEmpty())
        return;
    QPaintDevice *device = painter.device();
    const double mm = deviceUnitsPerMm(device);
    const double textLeft = (BodyLeft + TextIndent) * mm;
    const double textRight = device->width() - (BodyRight + TextIndent) * mm;

    // A line is as tall as its tallest font.
    struct LineMetrics { double ascent = 0; double descent = 0; };
    // std::map orders band lines by number, top to bottom, and gaps in the numbering take no
    // space.
    std::map<int, LineMetrics> lines;
    for (const HeaderFooterItem &item : items) {
        const QFontMetricsF fm(item.font.value_or(defaultBandFont()), device);
        LineMetrics &lm = lines[item.line];
        lm.ascent = qMax(lm.ascent, fm.ascent());
        lm.descent = qMax(lm.descent, fm.descent());
    }
    double total = 0;
    for (const auto &[number, lm] : lines)
        total += lm.ascent + lm.descent;

    // The header sits on its rule, the footer hangs from its rule.
    double top = header ? HeaderBandEnd * mm - BandInnerMargin * mm - total
                        : device->height() - FooterBandStart * mm + BandInnerMargin * mm;
    // A baseline is its line's top plus its tallest ascent; lines with ascents 10 and 8 and
    // descents 3 and 2 total 23, with baselines 10 and 21 below the band's top.
    std::map<int, double> baselines;
    for (const auto &[number, lm] : lines) {
        baselines[number] = top + lm.ascent;
        top += lm.ascent + lm.descent;
    }

    painter.setPen(Qt::black);
    for (const HeaderFooterItem &item : items) {
        const QString text = panes::expandPrintMacros(item.text, pageNumber, m_pageCount, m_jobStart);
        if (text.isEmpty())
            continue;
        const QFont font = item.font.value_or(defaultBandFont());
        painter.setFont(font);
        const QFontMetricsF fm(font, device);
        // Right-aligned items end at textRight; any other alignment starts at textLeft.
        const double x = item.alignment & Qt::AlignRight ? textRight - fm.horizontalAdvance(text)
                                                         : textLeft;
        painter.drawText(QPointF(x, baselines[item.line]), text);
    }
}

void SetupPrintHeaderFooter(PanePrinter &printer, const QString &title)
{
    printer.clearHeader();
    printer.clearFooter();
    printer.addHeaderItem({title, std::nullopt, Qt::AlignLeft, 1});
    printer.addHeaderItem({QStringLiteral("Page: $PAGENUM$ of $PAGECOUNT$"), std::nullopt,
                           Qt::AlignRight, 2});
    printer.addHeaderItem({QStringLiteral("$TITLE$"), std::nullopt, Qt::AlignLeft, 3});
    // This also sets the size the body prints at, since printAll magnifies to m_bodyFont.
    printer.setBodyFontSize(BodyPointSize);
    printer.addHeaderItem({QStringLiteral("Print Date: $DATE$. Time: $TIME$"), printer.bodyFont(),
                           Qt::AlignRight, 3});
    printer.addFooterItem({QStringLiteral("$PAGENUM$/$PAGECOUNT$"), std::nullopt, Qt::AlignRight, 1});
    printer.setBodyFontSize(BodyPointSize);
    printer.addFooterItem({QStringLiteral("Printed by Corvane ") + QLatin1String(panes::MakerWebAddress),
                           printer.bodyFont(), Qt::AlignLeft, 1});
}

int printSourceTo(PanePrinter &printer, const PrintSource &source, const QDateTime &jobStart)
{
    // setSource resets the body font, so it must come before the header setup that resizes it.
    printer.setSource(source);
    SetupPrintHeaderFooter(printer, source.title);
    return printer.printAll(jobStart);
}

void printToDefaultPrinter(const PrintSource &source)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw panes::NoPrinterError(QStringLiteral("No default printer is set up. Add a printer and make it "
                                                   "the default, then print again"));
    PanePrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(info.printerName());
    printer.setOutputFormat(QPrinter::NativeFormat);
    printSourceTo(printer, source, QDateTime::currentDateTime());
}

QPageSize defaultPageSize()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull() && info.defaultPageSize().isValid())
        return info.defaultPageSize();
    // Without a usable default page size, US-customary locales get Letter and all others A4.
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem
                         ? QPageSize::Letter
                         : QPageSize::A4);
}

int printToPdf(const PrintSource &source, const QString &pdfPath, const QPageSize &pageSize,
               const QDateTime &jobStart)
{
    // The printer writes its file as it goes; a printout that fails halfway
    // must not leave a broken file, nor destroy the one it was to replace.
    const QString cannotCreate = QStringLiteral("Cannot create file %1").arg(pdfPath);
    // The directory, with the draft in it, is removed when scratch goes out of scope, on success
    // or failure.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw platform::UserError(cannotCreate);
    const QString draft = scratch.filePath(QStringLiteral("printout.pdf"));

    int pages = 0;
    {
        PanePrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(draft);
        printer.setPageSize(pageSize);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        pages = printSourceTo(printer, source, jobStart);
    }

    QFile in(draft);
    if (!in.open(QIODevice::ReadOnly))
        throw platform::UserError(cannotCreate);
    QSaveFile out(pdfPath);
    // QSaveFile renames into place only on commit, so an existing file is replaced only after the
    // whole copy succeeds; a short write counts as failure.
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) != in.size() || !out.commit())
        throw platform::UserError(cannotCreate);
    return pages;
}

} // namespace veltrum::editors
