#include "editors/panetestsupport.h"
#include "platform/usererror.h"

#include "panes/panecommands.h"

#include "editors/printing.h"

#include <gtest/gtest.h>

#include <deque>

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
                   [this](Pane pane) { pages.push_back(pane); },
                   [this](Pane pane) { printed.push_back(printSourceFor(pane == Pane::Log ? *log.pane : *java.pane)); })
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
    PaneCommands commands;
};

TEST(PaneCommands, CancelledOpenLeavesTheEditorEmptyAndTheLabelAsItWas)
{
    CommandsFixture f;
    const QString picked = f.file(QStringLiteral("Picked.java"), "class Picked {}");
    f.java.pane->openFromList(picked);

    f.commands.openJava();
    EXPECT_TRUE(f.java.pane->text().isEmpty());
    EXPECT_EQ(f.java.pane->title(), picked);
    EXPECT_EQ(f.pages, std::vector<Pane>{Pane::Java});
    EXPECT_EQ(f.dialogs.openFilters, QStringList{QStringLiteral("Java (*.java);;All Files (*)")});
}

TEST(PaneCommands, DialogOpenKeepsTheListedPathForPrinting)
{
    CommandsFixture f;
    const QString picked = f.file(QStringLiteral("Picked.java"), "class Picked {}");
    const QString other = f.file(QStringLiteral("Other.java"), "class Other {}\n");
    f.java.pane->openFromList(picked);
    f.dialogs.answers = {other};
    f.commands.openJava();
    EXPECT_EQ(f.java.pane->text(), QByteArray("class Other {}\n"));
    EXPECT_EQ(f.java.pane->title(), picked);

    f.commands.printJava();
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
        f.commands.openJava();
        FAIL() << "no error";
    } catch (const veltrum::platform::UserError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Cannot open file ") + missing);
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
    f.commands.saveLog();
    f.dialogs.answers = {javaPath};
    f.commands.saveJava();

    EXPECT_EQ(f.dialogs.saveInitialNames, (QStringList{QString(), logPath}));
    EXPECT_EQ(readBytes(logPath), QByteArray("run 1\r\ndone"));
    EXPECT_EQ(readBytes(javaPath), QByteArray("class J {}"));
    EXPECT_EQ(f.pages, (std::vector<Pane>{Pane::Log, Pane::Java}));
    EXPECT_EQ(f.java.pane->title(), QStringLiteral("Java File"));

    // Cancelling writes nothing and keeps the remembered name.
    writeBytes(javaPath, "untouched");
    f.commands.saveLog();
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

    f.commands.clearLog();
    EXPECT_TRUE(f.log.pane->text().isEmpty());
    EXPECT_FALSE(f.log.editor->isModified());
    EXPECT_EQ(f.java.pane->text(), QByteArray("class Picked {}"));

    f.commands.clearJava();
    EXPECT_TRUE(f.java.pane->text().isEmpty());
    EXPECT_EQ(f.java.pane->title(), QStringLiteral("Java File"));
    EXPECT_TRUE(f.pages.empty());
}

TEST(PaneCommands, PrintLogShowsItsPageAndUsesTheLogTitle)
{
    CommandsFixture f;
    f.log.pane->setLines({QStringLiteral("row")});
    f.commands.printLog();
    f.commands.printLog();
    EXPECT_EQ(f.pages, (std::vector<Pane>{Pane::Log, Pane::Log}));
    ASSERT_EQ(f.printed.size(), 2u);
    EXPECT_EQ(f.printed[0].title, QStringLiteral("Printing file Log File"));
    EXPECT_EQ(f.printed[0].kind, EditorKind::Log);
    EXPECT_EQ(f.printed[0].text, QByteArray("row"));
}

TEST(PaneCommands, PipeFiltersBecomeQtFilters)
{
    EXPECT_EQ(qtNameFilters(QLatin1String(JavaOpenFilter)),
              QStringLiteral("Java (*.java);;All Files (*)"));
    EXPECT_EQ(qtNameFilters(QStringLiteral("Text|*.txt;*.log")), QStringLiteral("Text (*.txt *.log)"));
}

} // namespace
