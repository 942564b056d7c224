#include "panetestsupport.h"

#include "panes/panecommands.h"

#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

using namespace veltrum::panes;
using veltrum::test::PaneFixture;
using veltrum::test::readBytes;
using veltrum::test::writeBytes;

namespace {

// Answers the dialogs from a script and remembers what they were shown.
class ScriptedDialogs : public FileDialogs
{
public:
    std::optional<QString> askSaveFileName(const QString &initialName) override
    {
        saveInitialNames.push_back(initialName);
        return next();
    }
    std::optional<QString> askOpenFileName(const QString &nameFilters) override
    {
        openFilters.push_back(nameFilters);
        return next();
    }

    std::deque<std::optional<QString>> answers;
    QStringList saveInitialNames;
    QStringList openFilters;

private:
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
    CommandsFixture()
        : log(EditorKind::Log, QStringLiteral("Log File")),
          java(EditorKind::Java, QStringLiteral("Java File")),
          commands(*log.pane, *java.pane, dialogs,
                   [this](PanePage page) { pages.push_back(page); },
                   [this](const PrintSource &source) { printed.push_back(source); })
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
    std::vector<PanePage> pages;
    std::vector<PrintSource> printed;
    PaneCommands commands;
};

TEST(PaneCommands, CancelledOpenLeavesTheEditorEmptyAndTheLabelAsItWas)
{
    CommandsFixture f;
    const QString picked = f.file(QStringLiteral("Picked.java"), "class Picked {}");
    f.java.pane->openFromList(picked);

    f.commands.SpeedButton6Click();
    EXPECT_TRUE(f.java.pane->text().isEmpty());
    EXPECT_EQ(f.java.pane->title(), picked);
    EXPECT_EQ(f.pages, std::vector<PanePage>{PanePage::JavaEditor});
    EXPECT_EQ(f.dialogs.openFilters, QStringList{QStringLiteral("Java (*.java);;All Files (*)")});
}

TEST(PaneCommands, DialogOpenKeepsTheListedPathForPrinting)
{
    CommandsFixture f;
    const QString picked = f.file(QStringLiteral("Picked.java"), "class Picked {}");
    const QString other = f.file(QStringLiteral("Other.java"), "class Other {}\n");
    f.java.pane->openFromList(picked);
    f.dialogs.answers = {other};
    f.commands.SpeedButton6Click();
    EXPECT_EQ(f.java.pane->text(), QByteArray("class Other {}\n"));
    EXPECT_EQ(f.java.pane->title(), picked);

    f.commands.SpeedButton5Click();
    ASSERT_EQ(f.printed.size(), 1u);
    EXPECT_EQ(f.printed[0].title, QStringLiteral("Printing file ") + picked);
    EXPECT_EQ(f.printed[0].text, QByteArray("class Other {}\n"));
    EXPECT_EQ(f.printed[0].kind, EditorKind::Java);
}

TEST(PaneCommands, FailedOpenRaisesTheOpenErrorWithTheEditorEmpty)
{
    CommandsFixture f;
    f.java.pane->setLines({QStringLiteral("old text")});
    const QString missing = f.dir.filePath(QStringLiteral("Missing.java"));
    f.dialogs.answers = {missing};
    try {
        f.commands.SpeedButton6Click();
        FAIL() << "no error";
    } catch (const TextFileError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file ") + missing);
    }
    EXPECT_TRUE(f.java.pane->text().isEmpty());
    EXPECT_EQ(f.java.pane->title(), QStringLiteral("Java File"));
}

TEST(PaneCommands, OneSaveDialogRemembersTheLastNameForBothPanes)
{
    CommandsFixture f;
    f.log.pane->setLines({QStringLiteral("run 1"), QStringLiteral("done")});
    f.java.pane->setLines({QStringLiteral("class J {}")});
    const QString logPath = f.dir.filePath(QStringLiteral("run.log"));
    const QString javaPath = f.dir.filePath(QStringLiteral("J.java"));

    f.dialogs.answers = {logPath};
    f.commands.SpeedButton7Click();
    f.dialogs.answers = {javaPath};
    f.commands.SpeedButton3Click();

    EXPECT_EQ(f.dialogs.saveInitialNames, (QStringList{QString(), logPath}));
    EXPECT_EQ(readBytes(logPath), QByteArray("run 1\r\ndone"));
    EXPECT_EQ(readBytes(javaPath), QByteArray("class J {}"));
    EXPECT_EQ(f.pages, (std::vector<PanePage>{PanePage::EditLog, PanePage::JavaEditor}));
    EXPECT_EQ(f.java.pane->title(), QStringLiteral("Java File"));

    // Cancelling writes nothing and keeps the remembered name.
    writeBytes(javaPath, "untouched");
    f.commands.SaveLogFile1Click();
    EXPECT_EQ(readBytes(javaPath), QByteArray("untouched"));
    EXPECT_EQ(f.commands.saveDialogFileName(), javaPath);
}

TEST(PaneCommands, ClearCommandsSwitchNoPage)
{
    CommandsFixture f;
    const QString picked = f.file(QStringLiteral("Picked.java"), "class Picked {}");
    f.java.pane->openFromList(picked);
    f.log.pane->setLines({QStringLiteral("a row")});
    f.log.type(Qt::Key_B, QStringLiteral("b"));
    ASSERT_TRUE(f.log.editor->isModified());

    f.commands.ClearLogFile1Click();
    EXPECT_TRUE(f.log.pane->text().isEmpty());
    EXPECT_FALSE(f.log.editor->isModified());
    EXPECT_EQ(f.java.pane->text(), QByteArray("class Picked {}"));

    f.commands.SpeedButton4Click();
    EXPECT_TRUE(f.java.pane->text().isEmpty());
    EXPECT_EQ(f.java.pane->title(), QStringLiteral("Java File"));
    EXPECT_TRUE(f.pages.empty());
}

TEST(PaneCommands, PrintLogFromTheMenuShowsItsPageAndUsesTheLogTitle)
{
    CommandsFixture f;
    f.log.pane->setLines({QStringLiteral("row")});
    f.commands.PrintLogFile1Click();
    f.commands.SpeedButton9Click();
    EXPECT_EQ(f.pages, std::vector<PanePage>{PanePage::EditLog});
    ASSERT_EQ(f.printed.size(), 2u);
    EXPECT_EQ(f.printed[0].title, QStringLiteral("Printing file Log File"));
    EXPECT_EQ(f.printed[0].kind, EditorKind::Log);
    EXPECT_EQ(f.printed[0].text, QByteArray("row"));
}

TEST(PaneCommands, OpenDialogTakesANameThatDoesNotExist)
{
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("Missing.java"));
    QFileDialog dialog;
    configureOpenDialog(dialog, qtNameFilters(QLatin1String(OpenDialog1Filter)));
    EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Java (*.java)"));
    dialog.setDirectory(dir.path());
    dialog.selectFile(missing);
    // A dialog that refuses the name says so in a modal box; close that box
    // rather than wait on it.
    bool refused = false;
    QTimer::singleShot(0, &dialog, [&refused] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            refused = true;
            box->close();
        }
    });
    // What the Open button does.
    QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
    EXPECT_FALSE(refused);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{missing});
}

TEST(PaneCommands, PipeFiltersBecomeQtFilters)
{
    EXPECT_EQ(qtNameFilters(QLatin1String(OpenDialog1Filter)),
              QStringLiteral("Java (*.java);;All Files (*)"));
    EXPECT_EQ(qtNameFilters(QStringLiteral("Text|*.txt;*.log")), QStringLiteral("Text (*.txt *.log)"));
}

} // namespace
