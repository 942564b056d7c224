// The printouts that need no printer: Save as PDF and Print Preview of both
// panes, and the offer of a PDF file when the print command finds no printer.
#include "windowfixture.h"

#include "ui/main.h"
#include "editors/printing.h"
#include "panes/panecommands.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using veltrum::ui::TForm1;

namespace {

// Runs pdftotext in layout mode with "-" as the output, so the text arrives on standard output. It
// waits up to 120 seconds. On a timeout, a failed start or a nonzero exit it returns a marker
// string carrying the tool's error output, so a later contains() check fails and prints that
// output instead of empty text.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Gives each test a window whose print callback either records what it printed or behaves as if no
// printer is set up.
class PrintCommandsTest : public veltrum::test::WindowFixture
{
protected:
    // Both panes get text here, so every print command starts enabled. The log has two rows and
    // the Java editor a two-line class. The print callback reads noPrinter when it is called, not
    // when the form is built: throwing NoPrinterError stands for a missing printer, and any other
    // call appends the source title to printed. The caller owns the returned form.
    std::unique_ptr<TForm1> makeForm(veltrum::test::FakeDialogs &with)
    {
        auto form = makeWindow([this, &with](TForm1::Options &options) {
            options.dialogs = &with;
            options.print = [this](const veltrum::editors::PrintSource &source) {
                if (noPrinter)
                    throw veltrum::panes::NoPrinterError(QStringLiteral("No default printer is set up"));
                printed << source.title;
            };
        });
        form->setLogLines({QStringLiteral("first log row"), QStringLiteral("second log row")});
        form->SynEdit1->setText(QStringLiteral("class Shown {\n}\n"));
        return form;
    }

    // Every path a test hands to the fake dialogs lies inside the fixture's temporary folder.
    QString file(const QString &name) const { return folder.filePath(name); }

    // A test may set this after makeForm, because the print callback reads it on each call.
    bool noPrinter = false;
    // Stays empty when the callback throws, because the throw comes before the append.
    QStringList printed;
};

// Each pane's two commands follow whether that pane has any text, whichever
// way the text came: a run's log, a file opened, a clear, typing.
TEST_F(PrintCommandsTest, CommandsAreOnWhileTheirPaneHasText)
{
    // The window is built by hand instead of through makeForm, so both panes start empty. A Data
    // folder is made under the executable folder first.
    QDir(folder.path()).mkdir(QStringLiteral("Data"));
    TForm1::Options options;
    options.executableFolder = folder.path() + QLatin1Char('/');
    options.dialogs = &dialogs;
    TForm1 form(options);
    // Lists the enabled commands by object name in a fixed order, joined by spaces. An empty
    // string means all four are off; a log row alone gives "SaveLogPdf1 PreviewLog1".
    const auto enabled = [&form] {
        QStringList on;
        for (QAction *a : {form.SaveLogPdf1, form.PreviewLog1, form.SaveJavaPdf1, form.PreviewJava1})
            if (a->isEnabled())
                on << a->objectName();
        return on.join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(enabled(), "");
    form.setLogLines({QStringLiteral("one row")});
    EXPECT_EQ(enabled(), "SaveLogPdf1 PreviewLog1");
    // The fake open dialog answers with this path, so the file is written before OpenJavaFile1 is
    // triggered.
    dialogs.openAnswer = file(QStringLiteral("Shown.java"));
    QFile java(dialogs.openAnswer);
    ASSERT_TRUE(java.open(QIODevice::WriteOnly));
    java.write("class Shown {}");
    java.close();
    form.OpenJavaFile1->trigger();
    EXPECT_EQ(enabled(), "SaveLogPdf1 PreviewLog1 SaveJavaPdf1 PreviewJava1");
    form.ClearLogFile1->trigger();
    EXPECT_EQ(enabled(), "SaveJavaPdf1 PreviewJava1");
    form.SpeedButton4->click(); // clears the Java editor
    EXPECT_EQ(enabled(), "");
    // Key clicks reach SynEdit3 only once its page is current and it has focus. The typed text
    // turns on the log commands, so that editor is the log pane.
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    form.SynEdit3->setFocus();
    QTest::keyClicks(form.SynEdit3, QStringLiteral("typed"));
    EXPECT_EQ(enabled(), "SaveLogPdf1 PreviewLog1");
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// From any page: the pane's page comes to the front, the save dialog is asked
// for a PDF name, and the printout lands under that name with ".pdf".
TEST_F(PrintCommandsTest, SaveAsPdfAsksThroughTheSaveDialogAndWritesThePrintout)
{
    auto form = makeForm(dialogs);
    // Each case names a command, the page it must bring forward, the save answer without an
    // extension, and a title and a body line expected in the PDF text.
    struct Case { QAction *command; QWidget *page; const char *name; const char *title; const char *body; };
    const Case cases[] = {
        {form->SaveLogPdf1, form->TabSheet3, "run", "Printing file Log File", "second log row"},
        {form->SaveJavaPdf1, form->TabSheet5, "Shown", "Printing file Java File", "class Shown {"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting each case from TabSheet1 means the page check below shows that the command
        // itself switched pages.
        form->PageControl1->setCurrentWidget(form->TabSheet1);
        dialogs.saveAnswer = file(QLatin1String(c.name));
        c.command->trigger();
        EXPECT_EQ(form->PageControl1->currentWidget(), c.page);
        EXPECT_EQ(dialogs.saveFilters.constLast(), QStringLiteral("PDF files (*.pdf)"));
        // The save answer has no extension, so the printout is expected under that name with
        // ".pdf" appended, for example "run" becomes "run.pdf".
        const QString pdf = dialogs.saveAnswer + QStringLiteral(".pdf");
        ASSERT_TRUE(QFileInfo(pdf).isFile());
        const QString text = pdfText(pdf);
        for (const QString &expected : {QLatin1String(c.title), QLatin1String(c.body),
                                        QLatin1String("Page: 1 of 1"), QLatin1String("Print Date: ")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
    }
    // The suggested start names are recorded once per command, in the order of the cases.
    EXPECT_EQ(dialogs.saveStartPaths, (QStringList{QStringLiteral("log.pdf"), QStringLiteral("java.pdf")}));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// The preview draws the same printout as the PDF file and the printer get.
TEST_F(PrintCommandsTest, PreviewDrawsThePanePrintout)
{
    auto form = makeForm(dialogs);
    // pdfText reads the preview's drawing from this file. Unlike the saved PDF, the preview also
    // shows "1/1".
    dialogs.previewPdf = file(QStringLiteral("preview.pdf"));
    form->PreviewJava1->trigger();
    EXPECT_EQ(dialogs.previews, 1);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet5);
    const QString text = pdfText(dialogs.previewPdf);
    for (const char *expected : {"Printing file Java File", "class Shown {", "Page: 1 of 1", "1/1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << " in\n" << text.toStdString();
    // Only the Java pane is printed, so no log row may appear.
    EXPECT_FALSE(text.contains(QStringLiteral("log row")));
}

// With no printer the print command keeps its message and goes on to a PDF file.
TEST_F(PrintCommandsTest, PrintWithoutAPrinterOffersTheSameAsSaveAsPdf)
{
    auto form = makeForm(dialogs);
    // The confirm question is answered yes. The save answer already ends in ".pdf" and is read as
    // given, so the extension is not doubled.
    noPrinter = true;
    dialogs.confirmAnswer = true;
    dialogs.saveAnswer = file(QStringLiteral("printed.pdf"));
    form->PrintLogFile1->trigger();
    ASSERT_EQ(dialogs.confirms.size(), 1);
    // The message starts with the exception text, a full stop and a blank line, before whatever
    // the offer adds.
    EXPECT_TRUE(dialogs.confirms[0].startsWith(QStringLiteral("No default printer is set up.\n\n")))
        << dialogs.confirms[0].toStdString();
    EXPECT_TRUE(pdfText(dialogs.saveAnswer).contains(QStringLiteral("first log row")));
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(QLatin1Char('|')).toStdString();
}

// The real preview dialog opens over the window with the printout's pages.
TEST_F(PrintCommandsTest, RealPreviewDialogOpensWithThePrintout)
{
    // Only printPreview goes to the real Qt dialog; every other dialog stays fake.
    struct RealPreview : veltrum::test::FakeDialogs
    {
        void printPreview(QWidget *parent, QPrinter &printer, const std::function<void()> &paint) override
        {
            veltrum::ui::QtDialogs().printPreview(parent, printer, paint);
        }
    } real;
    auto form = makeForm(real);

    // -1 stays if the dialog is never found, so the page check fails as well.
    int pages = -1;
    bool found = false;
    QTimer poll;
    // The real preview is modal, so trigger() does not return while it is open. The timer fires
    // inside the dialog's own event loop, reads the page count and rejects the dialog, and that
    // lets trigger() return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            found = true;
            EXPECT_EQ(dialog->parentWidget(), form.get());
            if (auto *preview = dialog->findChild<QPrintPreviewWidget *>())
                pages = preview->pageCount();
            poll.stop();
            dialog->reject();
        }
    });
    poll.start(20);
    form->PreviewLog1->trigger();
    // Stops the timer even when no dialog was ever seen.
    poll.stop();
    EXPECT_TRUE(found);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(real.errors.isEmpty()) << real.errors.join(QLatin1Char('|')).toStdString();
}

} // namespace
