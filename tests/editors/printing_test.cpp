/*
 * Tests pane printing to PDF. printToPdf renders a PrintSource (text bytes, editor kind, font and
 * title) between header and footer bands and returns the page count. The tests read the PDF back
 * with command-line PDF tools to check text, word boxes, fonts and a rendered image. Helpers build
 * a log source of numbered rows and run the tools; a tool failure returns marker text that makes
 * the assertions fail. JobStart fixes the print moment so date and time macros expand predictably.
 * Other tests cover macro expansion, the designed band items, wrapping, and errors for an
 * unwritable path and a missing default printer.
 */
#include "editors/panetestsupport.h"

#include "editors/printing.h"
#include "panes/panecommands.h"
#include "platform/usererror.h"
#include "platform/localeformats.h"

#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace veltrum::panes;
using namespace veltrum::editors;
using veltrum::test::PaneFixture;

using veltrum::platform::LongTimeFormat;

namespace {

// Waits up to two minutes. On a timeout or nonzero exit it returns a marker with the tool's stderr
// instead of throwing, so the comparison that uses it fails with that message visible.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pageText(const QString &pdf, int page)
{
    const QString n = QString::number(page);
    // -layout keeps the page's spacing, -f and -l limit output to one page, and "-" sends the text
    // to stdout.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), n,
                                             QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
}

// Blank lines are dropped and whitespace runs are collapsed, so centred or right-aligned band text
// compares without its padding.
QStringList nonEmptyLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    }
    return lines;
}

// Height in points of the first word box that reads exactly `word` on a page.
double wordHeight(const QString &pdf, int page, const QString &word)
{
    const QString n = QString::number(page);
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                              pdf, QStringLiteral("-")});
    // Captures yMin, yMax and the word. The height is yMax minus yMin, and the -1 returned when no
    // word matches makes the size checks fail.
    static const QRegularExpression box(
        QStringLiteral("<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\" xMax=\"[^\"]+\" yMax=\"([^\"]+)\">([^<]*)</word>"));
    auto it = box.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(3) == word)
            return m.captured(2).toDouble() - m.captured(1).toDouble();
    }
    return -1;
}

// Rows are joined by CRLF with no trailing break. For example, 3 gives
// logrow1\r\nlogrow2\r\nlogrow3.
PrintSource logSource(int lines)
{
    PrintSource source;
    for (int i = 1; i <= lines; ++i)
        source.text += "logrow" + QByteArray::number(i) + (i < lines ? "\r\n" : "");
    source.kind = EditorKind::Log;
    source.font = editorTextFont();
    source.title = QStringLiteral("Printing file Log File");
    return source;
}

// Date and time macros expand from this fixed moment, not the clock.
const QDateTime JobStart(QDate(2024, 3, 5), QTime(14, 7, 9));

class PrintingTest : public ::testing::Test
{
protected:
    // Output paths sit in the temporary directory and go away with the fixture.
    QString pdf(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(PrintingTest, ThreePagePrintoutCarriesHeaderAndFooterOnEveryPage)
{
    // Find how many rows fill a page, then print two and a half pages' worth.
    const int probePages = printToPdf(logSource(1000), pdf("probe.pdf"), QPageSize(QPageSize::A4), JobStart);
    // The probe needs more than three pages for the per-page estimate to mean anything.
    ASSERT_GT(probePages, 3);
    // Rows per page. For example, 1000 rows on 8 pages gives 125, and 125 * 5 / 2 = 312 rows
    // should fill two pages and part of a third.
    const int perPage = 1000 / probePages;
    const QString out = pdf("log.pdf");
    ASSERT_EQ(printToPdf(logSource(perPage * 5 / 2), out, QPageSize(QPageSize::A4), JobStart), 3);
    // pdfinfo confirms the page count separately from the returned value.
    EXPECT_EQ(run(QStringLiteral("pdfinfo"), {out}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))), true);

    const QLocale locale = QLocale::system();
    // Builds the expected line the same way the print code does: the system locale's short date
    // and LongTimeFormat time.
    const QString dateTime = QStringLiteral("Print Date: %1. Time: %2")
                                 .arg(locale.toString(JobStart.date(), QLocale::ShortFormat),
                                      locale.toString(JobStart.time(), LongTimeFormat(locale)));
    const QStringList page2 = nonEmptyLines(pageText(out, 2));
    ASSERT_GE(page2.size(), 5);
    EXPECT_EQ(page2[0], QStringLiteral("Printing file Log File"));
    EXPECT_EQ(page2[1], QStringLiteral("Page: 2 of 3"));
    EXPECT_EQ(page2[2], dateTime.simplified()); // line 3: the left item ($TITLE$) prints nothing
    EXPECT_TRUE(page2.last().startsWith(QStringLiteral("Printed by Corvane https://veltrum.example.org")))
        << page2.last().toStdString();
    EXPECT_TRUE(page2.last().endsWith(QStringLiteral(" 2/3"))) << page2.last().toStdString();
    const QStringList page1 = nonEmptyLines(pageText(out, 1));
    ASSERT_GE(page1.size(), 5);
    // The body goes on where page 1 stopped.
    const int lastOnPage1 = page1[page1.size() - 2].mid(6).toInt();
    EXPECT_GT(lastOnPage1, perPage / 2);
    // After three header lines, page 2's first body row carries the next row number.
    EXPECT_EQ(page2[3], QStringLiteral("logrow%1").arg(lastOnPage1 + 1));
    EXPECT_EQ(page1[1], QStringLiteral("Page: 1 of 3"));
    EXPECT_TRUE(page1.last().endsWith(QStringLiteral(" 1/3")));
}

TEST_F(PrintingTest, BodyPrintsInThePaneFaceAtSixPointsUnderArialBands)
{
    const QString out = pdf("size.pdf");
    printToPdf(logSource(3), out, QPageSize(QPageSize::A4), JobStart);
    // Body and footer are expected near 6 points, and the header band larger.
    const double body = wordHeight(out, 1, QStringLiteral("logrow2"));
    const double header = wordHeight(out, 1, QStringLiteral("Printing"));
    const double footer = wordHeight(out, 1, QStringLiteral("Corvane"));
    // Word boxes run a little taller than the nominal size.
    EXPECT_GT(body, 5.0);
    EXPECT_LT(body, 8.0);
    EXPECT_NEAR(footer, body, 0.5);
    EXPECT_GT(header, 9.0);
    EXPECT_LT(header, 13.0);

    // The fonts the PDF uses: the monospaced face for the body and the sans face for the header
    // band.
    const QString fonts = run(QStringLiteral("pdffonts"), {out});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationMono"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
}

TEST_F(PrintingTest, JavaPrintsStylesWithoutColourAndIgnoresTheSelection)
{
    PaneFixture java(EditorKind::Java, QStringLiteral("Java File"));
    java.pane->setLines({QStringLiteral("// a comment line"), QStringLiteral("public class Shown {"),
                         QStringLiteral("  String s = \"blue text\";"), QStringLiteral("}"),
                         QStringLiteral("lastline")});
    java.editor->setSelection(1, 0, 1, 6);
    const PrintSource source = printSourceFor(*java.pane);
    EXPECT_EQ(source.title, QStringLiteral("Printing file Java File"));

    const QString out = pdf("java.pdf");
    ASSERT_EQ(printToPdf(source, out, QPageSize(QPageSize::A4), JobStart), 1);
    const QString text = pageText(out, 1);
    for (const char *expected : {"// a comment line", "public class Shown {", "\"blue text\"", "lastline"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;

    const QString fonts = run(QStringLiteral("pdffonts"), {out});
    // Bold and italic variants of the body face show that keyword and comment styles survive
    // without colour.
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationMono-Bold"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationMono-Italic"))) << fonts.toStdString();

    // Rendered back, no pixel carries colour: strings and keywords print in ink.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                     QStringLiteral("-singlefile"), out, pdf("java")});
    const QImage image(pdf("java.png"));
    ASSERT_FALSE(image.isNull());
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Rendered at 150 dpi, a pixel counts as colourless when neighbouring channels differ
            // by at most 8.
            ASSERT_LE(qMax(qAbs(c.red() - c.green()), qAbs(c.green() - c.blue())), 8)
                << "colour at " << x << "," << y;
            // Counts dark pixels so a blank page cannot pass the colour check.
            inked += c.red() < 128;
        }
    }
    EXPECT_GT(inked, 100);
}

TEST_F(PrintingTest, LongLinesWrapInsteadOfBeingCut)
{
    PrintSource source = logSource(1);
    // One line with no breaks: 200 copies of "word " followed by TAILWORD.
    source.text = QByteArray("word ").repeated(200) + "TAILWORD";
    const QString out = pdf("wrap.pdf");
    ASSERT_EQ(printToPdf(source, out, QPageSize(QPageSize::A4), JobStart), 1);
    const QStringList lines = nonEmptyLines(pageText(out, 1));
    // Three header lines and one footer line around a body of several lines.
    EXPECT_GE(lines.size(), 3 + 3 + 1);
    // The last body line sits just before the footer and must end with the tail, so nothing was
    // cut off.
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(QStringLiteral("TAILWORD")));
    // The count is case-sensitive, so TAILWORD is not counted and exactly 200 means no word was
    // dropped or doubled at a wrap.
    EXPECT_EQ(lines.join(QLatin1Char(' ')).count(QStringLiteral("word")), 200); // none lost at a wrap
}

TEST_F(PrintingTest, MacrosMatchWithoutRegardToCase)
{
    // Page 4 of 9 fills the number macros in any case, and $TITLE$ expands to nothing.
    EXPECT_EQ(expandPrintMacros(QStringLiteral("$pagenum$/$PageCount$ [$TITLE$]"), 4, 9, JobStart),
              QStringLiteral("4/9 []"));
}

TEST_F(PrintingTest, TimeMacroUsesTheLongTimeFormatWithoutAZone)
{
    struct Case { const char *locale; const char *time; };
    // Pins LongTimeFormat per locale: en_US gives a 12-hour clock with PM, while C and de_DE give
    // 24 hours.
    for (const Case &c : {Case{"C", "14:07:09"}, Case{"en_US", "2:07:09 PM"}, Case{"de_DE", "14:07:09"}}) {
        const QLocale locale(QLatin1String(c.locale));
        EXPECT_EQ(locale.toString(JobStart.time(), LongTimeFormat(locale)), QLatin1String(c.time))
            << c.locale;
    }
    const QString expanded = expandPrintMacros(QStringLiteral("$TIME$"), 1, 1, JobStart);
    EXPECT_EQ(expanded, QLocale::system().toString(JobStart.time(), LongTimeFormat(QLocale::system())));
    // The expansion must not carry a time-zone name.
    EXPECT_FALSE(expanded.contains(QStringLiteral("UTC"))) << expanded.toStdString();
}

TEST_F(PrintingTest, HeaderAndFooterItemsFollowTheDesignedOrder)
{
    PanePrinter printer;
    printer.setSource(logSource(1));
    // Called twice on one printer; the item counts below show the second call replaces the items
    // and does not append.
    SetupPrintHeaderFooter(printer, QStringLiteral("Printing file Log File"));
    SetupPrintHeaderFooter(printer, QStringLiteral("Printing file Log File")); // nothing carries over
    ASSERT_EQ(printer.header().size(), 4);
    ASSERT_EQ(printer.footer().size(), 2);
    EXPECT_EQ(printer.header()[3].text, QStringLiteral("Print Date: $DATE$. Time: $TIME$"));
    EXPECT_EQ(printer.header()[3].line, 3);
    ASSERT_TRUE(printer.header()[3].font.has_value());
    EXPECT_EQ(printer.header()[3].font->pointSize(), 6);
    EXPECT_EQ(printer.header()[3].font->family(), editorTextFont().family());
    EXPECT_FALSE(printer.header()[0].font.has_value());
    EXPECT_EQ(printer.bodyFont().pointSize(), 6);
}

// What "Save as PDF" writes for either pane: the designed bands around the
// pane's whole text, its title taken from the pane.
TEST_F(PrintingTest, BothPanesPrintIntoPdfWithTheirBandsAndText)
{
    const QString shown = m_dir.filePath(QStringLiteral("Shown.java"));
    veltrum::test::writeBytes(shown, "class Shown {\n  int x;\n}\n");
    PaneFixture log;
    log.pane->setLines({QStringLiteral("[12:00:01] Decompile started"), QStringLiteral("tool says hello")});
    PaneFixture java(EditorKind::Java, QStringLiteral("Java File"));
    // The Java pane opens a real file, and the expected title shows the file's path becomes the
    // pane's title.
    java.pane->openFromList(shown);

    const QLocale locale = QLocale::system();
    const QString dateTime = QStringLiteral("Print Date: %1. Time: %2")
                                 .arg(locale.toString(JobStart.date(), QLocale::ShortFormat),
                                      locale.toString(JobStart.time(), LongTimeFormat(locale)));
    struct Case { const char *name; TextPane *pane; QString title; QStringList body; };
    const Case cases[] = {
        {"log.pdf", log.pane.get(), QStringLiteral("Printing file Log File"),
         {QStringLiteral("[12:00:01] Decompile started"), QStringLiteral("tool says hello")}},
        {"java.pdf", java.pane.get(), QStringLiteral("Printing file ") + shown,
         {QStringLiteral("class Shown {"), QStringLiteral("int x;"), QStringLiteral("}")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = pdf(QLatin1String(c.name));
        // An older file already at the output path must be replaced.
        veltrum::test::writeBytes(out, "an older file of that name");
        ASSERT_EQ(printToPdf(printSourceFor(*c.pane), out, defaultPageSize(), JobStart), 1);
        const QStringList lines = nonEmptyLines(pageText(out, 1));
        // Exactly three header lines, the body and one footer line, with nothing extra.
        ASSERT_EQ(lines.size(), 3 + c.body.size() + 1) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines[0], c.title);
        EXPECT_EQ(lines[1], QStringLiteral("Page: 1 of 1"));
        EXPECT_EQ(lines[2], dateTime.simplified());
        EXPECT_EQ(lines.mid(3, c.body.size()), c.body);
        EXPECT_EQ(lines.last(), QStringLiteral("Printed by Corvane https://veltrum.example.org 1/1"));
    }
    // Nothing but the printouts is left beside them.
    QStringList files = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Sorted so listing order does not matter; only the source and the two PDFs may remain, with
    // no leftover temporary files.
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("Shown.java"), QStringLiteral("java.pdf"), QStringLiteral("log.pdf")}));
}

TEST_F(PrintingTest, PdfThatCannotBeWrittenIsTheCreateError)
{
    // The parent directory does not exist. printToPdf must throw UserError with this text and must
    // not create the directory.
    const QString out = m_dir.filePath(QStringLiteral("missing/log.pdf"));
    try {
        printToPdf(logSource(2), out, QPageSize(QPageSize::A4), JobStart);
        FAIL() << "no error";
    } catch (const veltrum::platform::UserError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Cannot create file ") + out);
    }
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("missing"))));
}

TEST_F(PrintingTest, NoDefaultPrinterIsAClearError)
{
    // Skipped when a default printer exists, since the call would then really print.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    try {
        printToDefaultPrinter(logSource(2));
        FAIL() << "no error";
    } catch (const NoPrinterError &e) {
        // The message only has to contain the phrase, so the rest of its wording may change.
        EXPECT_TRUE(e.text().contains(QStringLiteral("No default printer"))) << e.what();
    }
}

} // namespace
