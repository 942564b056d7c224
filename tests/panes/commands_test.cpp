/*
 * Tests PaneCommands, the commands of a log pane and a Java pane: open, save, clear, print, PDF
 * export and the checks made before closing or replacing the Java text. ScriptedDialogs implements
 * FileDialogs, hands out queued answers and records each request. CommandsFixture wires
 * PaneCommands to two PaneFixtures and four lambdas that record page switches, print sources, PDF
 * writes and previews. Each test scripts the dialogs, calls a command and checks the pane text and
 * title, the files on disk and what the dialogs were asked.
 */
#include "editors/panetestsupport.h"
#include "platform/usererror.h"

#include "panes/panecommands.h"

#include "editors/printing.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace veltrum::panes;
using namespace veltrum::editors;
using veltrum::test::PaneFixture;
using veltrum::test::readBytes;
using veltrum::test::writeBytes;

namespace {

// Answers the dialogs from a script and remembers what they were shown.
class ScriptedDialogs : public FileDialogs
{
public:
    // The whole request is kept so tests can check its initialPath, nameFilters and defaultSuffix.
    std::optional<QString> askSaveFileName(const SaveDialogRequest &request) override
    {
        saveRequests.push_back(request);
        return next();
    }
    // Start folder and filters are recorded in parallel lists, one entry per open dialog.
    std::optional<QString> askOpenFileName(const QString &startFolder, const QString &nameFilters) override
    {
        openStarts.push_back(startFolder);
        openFilters.push_back(nameFilters);
        return next();
    }
    // Every save-changes question gets the same answer, Cancel unless a test sets another.
    SaveChanges askSaveChanges(const QString &fileName) override
    {
        questions.push_back(fileName);
        return saveChanges;
    }
    // Replace questions get one fixed answer, by default false, which keeps the existing file.
    bool confirmReplace(const QString &path) override
    {
        replaceQuestions.push_back(path);
        return replace;
    }
    bool confirm(const QString &question) override
    {
        yesNoQuestions.push_back(question);
        return yes;
    }

    // One queue serves both the save and open dialogs in call order, e.g. {logPath, javaPath}
    // answers saveLog and then saveJava.
    std::deque<std::optional<QString>> answers;
    SaveChanges saveChanges = SaveChanges::Cancel;
    bool replace = false;
    std::vector<SaveDialogRequest> saveRequests;
    QStringList openStarts;
    QStringList openFilters;
    QStringList questions;
    QStringList replaceQuestions;
    bool yes = false;
    QStringList yesNoQuestions;

private:
    // An empty queue answers nullopt, which the commands take as a cancelled dialog; the tests
    // that cancel rely on this rather than queueing nullopt.
    std::optional<QString> next()
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

struct CommandsFixture
{
    // commands is declared last because it binds log, java and dialogs by reference and its
    // lambdas reach pages, printed, pdfs and previews through this; all of them must be built
    // first.
    CommandsFixture()
        : log(EditorKind::Log, QStringLiteral("Log File")),
          java(EditorKind::Java, QStringLiteral("Java File")),
          commands(*log.pane, *java.pane, dialogs,
                   [this](Pane pane) { pages.push_back(pane); },
                   [this](Pane pane) {
                       // When a failure is set it throws before anything is recorded, so a failed
                       // print leaves printed empty.
                       if (printFailure)
                           printFailure();
                       printed.push_back(printSourceFor(pane == Pane::Log ? *log.pane : *java.pane));
                   },
                   [this](Pane pane, const QString &path) {
                       pdfs.emplace_back(pane, path);
                       // A few bytes are written so the chosen path really exists afterwards.
                       writeBytes(path, "%PDF");
                   },
                   [this](Pane pane) { previews.push_back(pane); })
    {
    }

    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        writeBytes(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    PaneFixture log;
    PaneFixture java;
    ScriptedDialogs dialogs;
    std::vector<Pane> pages;
    std::vector<PrintSource> printed;
    std::function<void()> printFailure; // runs in the print function, to throw
    std::vector<std::pair<Pane, QString>> pdfs;
    std::vector<Pane> previews;
    PaneCommands commands;
};

TEST(PaneCommands, CancelledOpenLeavesTheEditorAndTheLabelAsTheyWere)
{
    CommandsFixture f;
    const QString picked = f.file(QStringLiteral("Picked.java"), "class Picked {}");
    f.java.pane->openFromList(picked);

    // The empty queue cancels the open: the page still switches to Java, and no save question
    // comes because nothing was edited.
    f.commands.openJava();
    EXPECT_EQ(f.java.pane->text(), QByteArray("class Picked {}"));
    EXPECT_EQ(f.java.pane->title(), picked);
    EXPECT_EQ(f.pages, std::vector<Pane>{Pane::Java});
    // The Java open filter reaches the dialog converted to Qt's form.
    EXPECT_EQ(f.dialogs.openFilters, QStringList{QStringLiteral("Java (*.java);;All Files (*)")});
    EXPECT_TRUE(f.dialogs.questions.isEmpty()); // nothing was edited
}

// The open dialog starts beside the file shown, else where the caller says
// (the last run's sources), never wherever a dialog was used last.
TEST(PaneCommands, OpenStartsInTheShownFilesFolderElseTheFallback)
{
    CommandsFixture f;
    const QString fallback = f.dir.filePath(QStringLiteral("OutPut_game/game/src"));
    // Nothing is shown yet, so the dialog starts at the fallback, a folder that need not exist;
    // once a file is shown, the next dialog starts in that file's folder.
    f.commands.openJava(fallback);
    const QString picked = f.file(QStringLiteral("sub/Picked.java"), "class Picked {}");
    f.java.pane->openFromList(picked);
    f.commands.openJava(fallback);
    EXPECT_EQ(f.dialogs.openStarts, (QStringList{fallback, f.dir.filePath(QStringLiteral("sub"))}));
}

TEST(PaneCommands, DialogOpenKeepsTheListedPathForPrinting)
{
    CommandsFixture f;
    const QString picked = f.file(QStringLiteral("Picked.java"), "class Picked {}");
    const QString other = f.file(QStringLiteral("Other.java"), "class Other {}\n");
    f.java.pane->openFromList(picked);
    // A dialog open replaces the text but keeps the title, the path opened from the list.
    f.dialogs.answers = {other};
    f.commands.openJava();
    EXPECT_EQ(f.java.pane->text(), QByteArray("class Other {}\n"));
    EXPECT_EQ(f.java.pane->title(), picked);

    f.commands.printJava();
    ASSERT_EQ(f.printed.size(), 1u);
    // The print title is "Printing file " plus the pane title, so it names the listed file, not
    // the one whose text is printed.
    EXPECT_EQ(f.printed[0].title, QStringLiteral("Printing file ") + picked);
    EXPECT_EQ(f.printed[0].text, QByteArray("class Other {}\n"));
    EXPECT_EQ(f.printed[0].kind, EditorKind::Java);
}

TEST(PaneCommands, FailedOpenRaisesTheOpenErrorAndKeepsTheEditor)
{
    CommandsFixture f;
    f.java.pane->setLines({QStringLiteral("old text")});
    const QString missing = f.dir.filePath(QStringLiteral("Missing.java"));
    // A missing file makes the open throw; the text and the default title stay.
    f.dialogs.answers = {missing};
    try {
        f.commands.openJava();
        FAIL() << "no error";
    } catch (const veltrum::platform::UserError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Cannot open file ") + missing);
    }
    EXPECT_EQ(f.java.pane->text(), QByteArray("old text"));
    EXPECT_EQ(f.java.pane->title(), QStringLiteral("Java File"));
}

TEST(PaneCommands, EachPaneRemembersItsOwnSaveNameAndASaveNamesTheFile)
{
    CommandsFixture f;
    f.log.pane->setLines({QStringLiteral("run 1"), QStringLiteral("done")});
    f.java.pane->setLines({QStringLiteral("class J {}")});
    f.java.type(Qt::Key_End);
    // Typing makes the Java pane modified, so the test can see a save clear that state.
    f.java.type(Qt::Key_Space, QStringLiteral(" "));
    ASSERT_TRUE(f.java.pane->isModified());
    const QString logPath = f.dir.filePath(QStringLiteral("run.log"));
    const QString javaPath = f.dir.filePath(QStringLiteral("J.java"));

    // Queue order matches call order: the log save takes logPath, the Java save takes javaPath.
    f.dialogs.answers = {logPath, javaPath};
    f.commands.saveLog();
    f.commands.saveJava();
    // The log was never loaded, so its lines join with CR LF and no final break.
    EXPECT_EQ(readBytes(logPath), QByteArray("run 1\r\ndone"));
    EXPECT_EQ(readBytes(javaPath), QByteArray("class J {} "));
    // Each save first switches to its own pane's page.
    EXPECT_EQ(f.pages, (std::vector<Pane>{Pane::Log, Pane::Java}));
    // The Java dialog offers Java files and adds .java to a bare name.
    ASSERT_EQ(f.dialogs.saveRequests.size(), 2u);
    // Neither pane has a file or an earlier save name, so both dialogs start empty.
    EXPECT_EQ(f.dialogs.saveRequests[0].initialPath, QString());
    EXPECT_EQ(f.dialogs.saveRequests[1].initialPath, QString());
    EXPECT_EQ(f.dialogs.saveRequests[1].nameFilters, QStringLiteral("Java files (*.java);;All files (*)"));
    EXPECT_EQ(f.dialogs.saveRequests[1].defaultSuffix, QStringLiteral("java"));
    // After a save the title names the file and the text counts as unmodified.
    EXPECT_EQ(f.java.pane->title(), javaPath);
    EXPECT_FALSE(f.java.pane->isModified());
    // The Java save retitles the Java pane, while the log save leaves the log's title.
    EXPECT_EQ(f.log.pane->title(), QStringLiteral("Log File"));

    // Each dialog opens with its own pane's last name; cancelling writes nothing.
    f.commands.saveLog();
    // The queue is now empty, so both dialogs are cancelled; each still starts at its own pane's
    // last save name.
    f.commands.saveJava();
    ASSERT_EQ(f.dialogs.saveRequests.size(), 4u);
    EXPECT_EQ(f.dialogs.saveRequests[2].initialPath, logPath);
    EXPECT_EQ(f.dialogs.saveRequests[3].initialPath, javaPath);
    EXPECT_EQ(f.commands.lastSaveName(Pane::Log), logPath);
    EXPECT_EQ(f.commands.lastSaveName(Pane::Java), javaPath);
}

TEST(PaneCommands, JavaSaveDialogStartsAtTheShownFile)
{
    CommandsFixture f;
    const QString picked = f.file(QStringLiteral("Picked.java"), "class Picked {}");
    f.java.pane->openFromList(picked);
    // With a file shown, the save dialog starts at that file's path.
    f.commands.saveJava();
    ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.saveRequests[0].initialPath, picked);
}

TEST(PaneCommands, SavingOntoAnotherExistingFileAsksFirst)
{
    // Saving onto a file other than the shown one asks about its path; No keeps the old bytes and
    // the default title, Yes writes and retitles.
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replace" : "keep");
        CommandsFixture f;
        const QString existing = f.file(QStringLiteral("Old.java"), "old");
        f.java.pane->setLines({QStringLiteral("new")});
        f.dialogs.answers = {existing};
        f.dialogs.replace = replace;
        f.commands.saveJava();
        EXPECT_EQ(f.dialogs.replaceQuestions, QStringList{existing});
        EXPECT_EQ(readBytes(existing), replace ? QByteArray("new") : QByteArray("old"));
        EXPECT_EQ(f.java.pane->title(), replace ? existing : QStringLiteral("Java File"));
    }
}

// What each answer to "Save changes to <file>?" does before the Java editor's
// text is replaced: by Open, by Clear and before closing.
struct QuestionCase
{
    const char *name;
    SaveChanges answer;
    bool proceeds;    // the command went on
    bool savedToFile; // the edit reached the shown file
};

class SaveQuestion : public ::testing::TestWithParam<QuestionCase>
{
};

TEST_P(SaveQuestion, ComesBeforeAnEditIsReplaced)
{
    const QuestionCase &c = GetParam();
    // Each lambda runs one command and says whether it went on: Open by the other file's text
    // arriving, Clear by an empty pane, mayClose and mayReplaceJava by their results.
    const std::function<bool(CommandsFixture &)> commands[] = {
        [](CommandsFixture &f) { f.commands.openJava(); return f.java.pane->text() == "class Other {}"; },
        [](CommandsFixture &f) { f.commands.clearJava(); return f.java.pane->text().isEmpty(); },
        [](CommandsFixture &f) { return f.commands.mayClose(); },
        [](CommandsFixture &f) { return f.commands.mayReplaceJava(); },
    };
    for (const auto &command : commands) {
        CommandsFixture f;
        const QString shown = f.file(QStringLiteral("Shown.java"), "class Shown {}");
        const QString other = f.file(QStringLiteral("Other.java"), "class Other {}");
        // After the load the caret sits at the start, so typing x makes the text "xclass Shown
        // {}".
        f.java.pane->openFromList(shown);
        f.java.type(Qt::Key_X, QStringLiteral("x"));
        // With Save, the edit goes to the shown file without a name dialog, so the queued
        // Other.java is left for openJava's own dialog.
        f.dialogs.saveChanges = c.answer;
        f.dialogs.answers = {other};

        const bool wentOn = command(f);
        // Exactly one question, naming the shown file's path.
        EXPECT_EQ(f.dialogs.questions, QStringList{shown});
        EXPECT_EQ(wentOn, c.proceeds);
        EXPECT_EQ(readBytes(shown), c.savedToFile ? QByteArray("xclass Shown {}") : QByteArray("class Shown {}"));
        // On Cancel the edit stays in the pane and the pane stays modified.
        if (!c.proceeds) {
            EXPECT_EQ(f.java.pane->text(), QByteArray("xclass Shown {}"));
            EXPECT_TRUE(f.java.pane->isModified());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion,
                         ::testing::Values(QuestionCase{"Save", SaveChanges::Save, true, true},
                                           QuestionCase{"Discard", SaveChanges::Discard, true, false},
                                           QuestionCase{"Cancel", SaveChanges::Cancel, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PaneCommands, SaveAnswerForATextWithoutFileAsksForAName)
{
    CommandsFixture f;
    // Only the log pane is edited, so mayClose asks one question, named after the title "Log File"
    // since there is no file.
    f.log.type(Qt::Key_A, QStringLiteral("a"));
    const QString logPath = f.dir.filePath(QStringLiteral("edited.log"));
    f.dialogs.saveChanges = SaveChanges::Save;
    f.dialogs.answers = {logPath};
    // With no file to write to, the Save answer asks for a name and writes the edit there.
    EXPECT_TRUE(f.commands.mayClose());
    EXPECT_EQ(f.dialogs.questions, QStringList{QStringLiteral("Log File")});
    EXPECT_EQ(readBytes(logPath), QByteArray("a"));

    // Cancelling that name dialog cancels the close: the edit stays.
    CommandsFixture g;
    g.log.type(Qt::Key_A, QStringLiteral("a"));
    g.dialogs.saveChanges = SaveChanges::Save;
    // The empty queue cancels the name dialog, which cancels the close and leaves the edit.
    EXPECT_FALSE(g.commands.mayClose());
    EXPECT_TRUE(g.log.pane->isModified());
}

TEST(PaneCommands, ClearCommandsSwitchNoPage)
{
    CommandsFixture f;
    const QString picked = f.file(QStringLiteral("Picked.java"), "class Picked {}");
    f.java.pane->openFromList(picked);
    f.log.pane->setLines({QStringLiteral("a row")});
    f.log.type(Qt::Key_B, QStringLiteral("b"));
    ASSERT_TRUE(f.log.editor->isModified());
    // The log is a run's copy: clearing it asks nothing.

    f.commands.clearLog();
    // Clearing the edited log asks no question and leaves it unmodified.
    EXPECT_TRUE(f.log.pane->text().isEmpty());
    EXPECT_FALSE(f.log.editor->isModified());
    EXPECT_EQ(f.java.pane->text(), QByteArray("class Picked {}"));

    f.commands.clearJava();
    EXPECT_TRUE(f.java.pane->text().isEmpty());
    // Clearing the Java pane also drops its file title back to the default.
    EXPECT_EQ(f.java.pane->title(), QStringLiteral("Java File"));
    EXPECT_TRUE(f.pages.empty());
}

TEST(PaneCommands, PrintLogShowsItsPageAndUsesTheLogTitle)
{
    CommandsFixture f;
    f.log.pane->setLines({QStringLiteral("row")});
    // Each print switches to the log page again, even when it is already shown.
    f.commands.printLog();
    f.commands.printLog();
    EXPECT_EQ(f.pages, (std::vector<Pane>{Pane::Log, Pane::Log}));
    ASSERT_EQ(f.printed.size(), 2u);
    EXPECT_EQ(f.printed[0].title, QStringLiteral("Printing file Log File"));
    EXPECT_EQ(f.printed[0].kind, EditorKind::Log);
    EXPECT_EQ(f.printed[0].text, QByteArray("row"));
}

// The PDF save dialog starts at a name of the pane's own, a name typed
// without ".pdf" gets it, and an existing file is replaced only when the user
// says so, asked about the name that would really be written.
TEST(PaneCommands, SavePdfNamesTheFileAndAsksBeforeReplacing)
{
    // A startName starting with "@" is a file in the test's folder; other names are the bare
    // defaults the dialog offers.
    struct Case
    {
        const char *what;
        Pane pane;
        const char *paneFile;  // loaded into the pane first; "" none
        const char *startName; // relative names in the test's folder, except the bare defaults
        std::optional<QString> answer;
        const char *existing;  // a file already there; "" none
        bool replace;
        const char *written;   // "" nothing
    };
    // "run" gets ".pdf"; "Shown.PDF" already ends in the suffix in another case and is kept;
    // "taken" becomes taken.pdf, which exists, so the replace question decides.
    const Case cases[] = {
        {"log without a file", Pane::Log, "", "log.pdf", QStringLiteral("run"), "", false, "run.pdf"},
        {"java file's name", Pane::Java, "Shown.java", "@Shown.pdf", QStringLiteral("Shown.PDF"), "", false, "Shown.PDF"},
        {"java without a file", Pane::Java, "", "java.pdf", QStringLiteral("out.pdf"), "", false, "out.pdf"},
        {"suffix names a taken file, kept", Pane::Log, "", "log.pdf", QStringLiteral("taken"), "taken.pdf", false, ""},
        {"suffix names a taken file, replaced", Pane::Log, "", "log.pdf", QStringLiteral("taken"), "taken.pdf", true, "taken.pdf"},
        {"cancelled", Pane::Java, "", "java.pdf", std::nullopt, "", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CommandsFixture f;
        auto at = [&f](const QString &name) { return f.dir.filePath(name); };
        PaneFixture &pane = c.pane == Pane::Log ? f.log : f.java;
        if (*c.paneFile)
            pane.pane->loadFromFile(f.file(QLatin1String(c.paneFile), "text"));
        if (*c.existing)
            f.file(QLatin1String(c.existing), "old");
        f.dialogs.replace = c.replace;
        // Relative answers are turned into paths in the test's folder, and a missing answer stays
        // nullopt to cancel.
        f.dialogs.answers = {c.answer ? std::optional<QString>(at(*c.answer)) : std::nullopt};

        // savePdf returns true just when a file was written.
        EXPECT_EQ(f.commands.savePdf(c.pane), *c.written != 0);
        // The pane's page is shown even when the dialog is cancelled.
        EXPECT_EQ(f.pages, std::vector<Pane>{c.pane});
        ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
        const QString start = QLatin1String(c.startName);
        EXPECT_EQ(f.dialogs.saveRequests[0].initialPath, start.startsWith(QLatin1Char('@')) ? at(start.mid(1)) : start);
        EXPECT_EQ(f.dialogs.saveRequests[0].nameFilters, QStringLiteral("PDF files (*.pdf)"));
        EXPECT_EQ(f.dialogs.saveRequests[0].defaultSuffix, QStringLiteral("pdf"));
        // The replace question names taken.pdf, the name with the suffix added, not the typed
        // "taken".
        EXPECT_EQ(f.dialogs.replaceQuestions,
                  *c.existing ? QStringList{at(QLatin1String(c.existing))} : QStringList());
        if (*c.written) {
            const QString written = at(QLatin1String(c.written));
            ASSERT_EQ(f.pdfs.size(), 1u);
            // After a write, the pane's next PDF dialog starts at the file just written.
            EXPECT_EQ(f.pdfs[0], std::make_pair(c.pane, written));
            // The next dialog of that pane starts at the file just written.
            EXPECT_EQ(f.commands.pdfStartName(c.pane), written);
        } else {
            EXPECT_TRUE(f.pdfs.empty());
            if (*c.existing)
                EXPECT_EQ(readBytes(at(QLatin1String(c.existing))), QByteArray("old"));
        }
    }
}

// No printer: the reason stays as the error box would show it, and Yes goes on
// to the PDF file; any other print failure is no such offer.
TEST(PaneCommands, WithoutAPrinterThePrintCommandsOfferAPdfFile)
{
    // The reason has no final full stop; the question adds ".", a blank line and the PDF offer.
    const QString reason = QStringLiteral("No default printer is set up. Add a printer and make it the "
                                          "default, then print again");
    for (const Pane pane : {Pane::Log, Pane::Java}) {
        for (const bool yes : {true, false}) {
            SCOPED_TRACE(testing::Message() << (pane == Pane::Log ? "log" : "java") << " yes=" << yes);
            CommandsFixture f;
            // NoPrinterError from the print function is what turns a print into the PDF offer.
            f.printFailure = [&reason] { throw NoPrinterError(reason); };
            f.dialogs.yes = yes;
            // The bare name gets ".pdf", so a Yes writes printout.pdf for the pane that failed to
            // print.
            f.dialogs.answers = {f.dir.filePath(QStringLiteral("printout"))};
            pane == Pane::Log ? f.commands.printLog() : f.commands.printJava();
            EXPECT_EQ(f.dialogs.yesNoQuestions,
                      QStringList{reason + QStringLiteral(".\n\nSave the printout as a PDF file instead?")});
            EXPECT_TRUE(f.printed.empty());
            if (yes) {
                ASSERT_EQ(f.pdfs.size(), 1u);
                EXPECT_EQ(f.pdfs[0], std::make_pair(pane, f.dir.filePath(QStringLiteral("printout.pdf"))));
            } else {
                // No asks for no file name and writes nothing.
                EXPECT_TRUE(f.dialogs.saveRequests.empty());
                EXPECT_TRUE(f.pdfs.empty());
            }
        }
    }

    CommandsFixture f;
    // Any other UserError passes through unchanged, with no PDF offer.
    f.printFailure = [] { throw veltrum::platform::UserError(QStringLiteral("The printer stopped at page 2")); };
    EXPECT_THROW(f.commands.printLog(), veltrum::platform::UserError);
    EXPECT_TRUE(f.dialogs.yesNoQuestions.isEmpty());
    EXPECT_TRUE(f.pdfs.empty());
}

TEST(PaneCommands, PipeFiltersBecomeQtFilters)
{
    EXPECT_EQ(qtNameFilters(QLatin1String(JavaOpenFilter)),
              QStringLiteral("Java (*.java);;All Files (*)"));
    // A pipe filter "Label|pattern;pattern" becomes "Label (pattern pattern)", so
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)".
    EXPECT_EQ(qtNameFilters(QStringLiteral("Text|*.txt;*.log")), QStringLiteral("Text (*.txt *.log)"));
}

} // namespace
