/*
 * Runs the grep subcommand of veltrum-cli through runCli against a small tree of files, and checks
 * its standard-output lines, standard error and exit code. Each test builds its own GrepTree,
 * which writes the files into a QTemporaryDir when it is constructed and removes them when the
 * test ends. The cases cover plain, case-insensitive, whole-word and regex search, the --kind
 * filter, --max, --json output and error reporting. The exit code is 0 when something matched, 1
 * when nothing did and 2 for errors. The last test runs ripgrep, when it is installed, with
 * matching options and demands identical output.
 */
#include "cli/clirun.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using veltrum::test::runCli;

namespace {

// A small result folder below app/ of a temporary folder.
class GrepTree
{
public:
    GrepTree()
    {
        write("app/src/com/ex/Main.java", "package com.ex;\nclass Main {\n  String s = \"Hello\";\n  int hello_x;\n}\n");
        write("app/smali/com/ex/Main.smali", ".class Lcom/ex/Main;\n  const-string v0, \"Hello\"\n");
        write("app/res/values/strings.xml", "<string name=\"hello\">Hello, w\xc3\xb6rld</string>\n");
        write("app/.hidden/notes.txt", "hello hidden\n");
        write("app/assets/data.bin", QByteArray("Hello\0", 6));
    }

    QString root() const { return m_dir.path(); }

private:
    void write(const QString &relative, const QByteArray &bytes)
    {
        // Paths are relative to the temporary folder, and writeBytes is given the full path.
        veltrum::test::writeBytes(m_dir.path() + '/' + relative, bytes);
    }

    QTemporaryDir m_dir;
};

TEST(CliGrep, PrintsPathLineTextAndExitsZeroOnlyWhenFound)
{
    GrepTree tree;
    const QString app = tree.root() + "/app";
    struct Case
    {
        QStringList args;
        QString workingDirectory;
        int exitCode;
        QStringList lines;
    };
    const QString xml = QString::fromUtf8("res/values/strings.xml:1:<string name=\"hello\">Hello, w\xc3\xb6rld</string>");
    // Expected hits come sorted by path, one line each as path:line:text, with the path prefixed
    // as the argument was written. Under --kind res the hidden notes.txt is listed as well.
    const Case cases[] = {
        {{"grep", "Hello", app}, {}, 0,
         {app + "/" + xml, app + "/smali/com/ex/Main.smali:2:  const-string v0, \"Hello\"",
          app + "/src/com/ex/Main.java:3:  String s = \"Hello\";"}},
        // Paths as ripgrep prints them: below the folder as given, or relative when none is given.
        {{"grep", "Hello", app + "/"}, {}, 0,
         {app + "/" + xml, app + "/smali/com/ex/Main.smali:2:  const-string v0, \"Hello\"",
          app + "/src/com/ex/Main.java:3:  String s = \"Hello\";"}},
        {{"grep", "--kind", "java", "Hello"}, app, 0, {"src/com/ex/Main.java:3:  String s = \"Hello\";"}},
        {{"grep", "--kind=smali", "Hello", "app"}, tree.root(), 0, {"app/smali/com/ex/Main.smali:2:  const-string v0, \"Hello\""}},
        {{"grep", "--kind", "res", "--ignore-case", "HELLO", "."}, app, 0, {"./.hidden/notes.txt:1:hello hidden", "./" + xml}},
        {{"grep", "--ignore-case", "--word", "hello", "app/src"}, tree.root(), 0, {"app/src/com/ex/Main.java:3:  String s = \"Hello\";"}},
        {{"grep", "--regex", "w.rld|^class", app + "/src", app + "/res"}, {}, 0,
         {app + "/src/com/ex/Main.java:2:class Main {", app + "/" + xml}},
        // The searched folder's own name counts: inside src/, "." holds Java.
        {{"grep", "--kind", "java", "Hello", "."}, app + "/src", 0, {"./com/ex/Main.java:3:  String s = \"Hello\";"}},
        {{"grep", "absent", app}, {}, 1, {}},
        {{"grep", "--kind", "java", "hidden", app}, {}, 1, {}},
    };
    // Every case must leave standard error empty, even when nothing matches and the exit code is
    // 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const veltrum::test::CliRun run = runCli(c.args, c.workingDirectory);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.lines, c.lines);
        EXPECT_EQ(run.errors, QString());
    }
}

TEST(CliGrep, MaxPrintsTheFirstHitsAndSaysHowManyMore)
{
    GrepTree tree;
    const veltrum::test::CliRun run = runCli({"grep", "--ignore-case", "--max", "2", "hello", "app"}, tree.root());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines, (QStringList{"app/.hidden/notes.txt:1:hello hidden",
                                      QString::fromUtf8("app/res/values/strings.xml:1:<string name=\"hello\">Hello, w\xc3\xb6rld</string>")}));
    EXPECT_TRUE(run.errors.contains("3 more matching lines not shown")) << run.errors.toStdString();
}

TEST(CliGrep, JsonGivesOneObjectPerHit)
{
    GrepTree tree;
    // "rld<" matches exactly once, in strings.xml.
    const veltrum::test::CliRun run = runCli({"grep", "--json", "--regex", "rld<", "app"}, tree.root());
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 1);
    QJsonParseError error;
    const QJsonObject hit = QJsonDocument::fromJson(run.lines.first().toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.lines.first().toStdString();
    EXPECT_EQ(hit.value("path").toString(), "app/res/values/strings.xml");
    EXPECT_EQ(hit.value("line").toInt(), 1);
    // Before "r" stand 30 characters: "<string name=\"hello\">Hello, w" plus "ö". As bytes, "ö"
    // takes two, so 31 bytes precede "r" and the 1-based byte column is 32. matchStart is the
    // 0-based character index, 30.
    EXPECT_EQ(hit.value("column").toInt(), 32);        // bytes: "ö" is two
    EXPECT_EQ(hit.value("matchStart").toInt(), 30);    // characters
    EXPECT_EQ(hit.value("matchLength").toInt(), 4);
    EXPECT_EQ(hit.value("text").toString(), QString::fromUtf8("<string name=\"hello\">Hello, w\xc3\xb6rld</string>"));
}

TEST(CliGrep, ErrorsExitWithTwoAndSayWhy)
{
    GrepTree tree;
    struct Case
    {
        QStringList args;
        const char *message;
        bool usage;
    };
    // Pattern errors from the regex engine and the empty pattern print only the message.
    // Command-line mistakes (no pattern, unknown folder, kind or option, bad --max) print the
    // usage as well.
    const Case cases[] = {
        {{"grep"}, "no pattern given", true},
        {{"grep", "--regex", "foo(bar", "."}, "veltrum-cli grep: missing ): at position 4 of the pattern", false},
        {{"grep", "--regex", "a**"}, "veltrum-cli grep: bad repetition operator: at position 2 of the pattern", false},
        {{"grep", "", "."}, "veltrum-cli grep: nothing to search for", false},
        {{"grep", "x", "missing"}, "no such folder: missing", true},
        {{"grep", "--kind", "jar", "x"}, "unknown kind 'jar'", true},
        {{"grep", "--max", "many", "x"}, "--max wants a number of hits, not 'many'", true},
        {{"grep", "--max", "-1", "x"}, "--max wants a number of hits, not '-1'", true},
        {{"grep", "--fast", "x"}, "Unknown option 'fast'", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const veltrum::test::CliRun run = runCli(c.args, tree.root());
        // Every error exits with 2 and prints nothing on standard output.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.lines.isEmpty());
        EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
        EXPECT_EQ(run.errors.contains("usage: veltrum-cli grep [--regex]"), c.usage) << run.errors.toStdString();
    }
}

TEST(CliGrep, PrintsWhatRipgrepPrints)
{
    // The test skips rather than fails on machines without rg on the PATH.
    const QString rg = QStandardPaths::findExecutable("rg");
    if (rg.isEmpty())
        GTEST_SKIP() << "ripgrep is not installed";
    GrepTree tree;
    const QList<QStringList> options = {{}, {"--ignore-case"}, {"--word", "--ignore-case"}};
    // These are fixed-string rg flags matching the CLI's default literal search, and each entry
    // pairs with the same index in options.
    const QList<QStringList> rgOptions = {{"-F"}, {"-F", "-i"}, {"-F", "-w", "-i"}};
    for (int i = 0; i < options.size(); ++i) {
        SCOPED_TRACE(options[i].join(' ').toStdString());
        QProcess process;
        process.setWorkingDirectory(tree.root());
        // -uu makes rg search hidden and ignored files, --sort path fixes the order, and -n with
        // --no-heading gives the path:line:text form. Both tools run from the tree's root, so both
        // print ./ paths.
        process.start(rg, QStringList{"-n", "-uu", "--sort", "path", "--no-heading", "--color", "never"} + rgOptions[i]
                              + QStringList{"hello", "."});
        // rg gets end of input at once instead of an open pipe.
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        QStringList expected = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
        // The output ends with a newline, so split leaves an empty last string.
        expected.removeLast();
        // This guards against a vacuous match where both sides are empty.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(runCli(QStringList{"grep"} + options[i] + QStringList{"hello", "."}, tree.root()).lines, expected);
    }
}

} // namespace
