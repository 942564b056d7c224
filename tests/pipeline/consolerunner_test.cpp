#include "pipeline/consolerunner.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace veltrum::pipeline;
using namespace std::chrono_literals;

namespace {

class ConsoleRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(veltrum::test::writeScript(path, body));
        return path;
    }

    RunResult run(const QString &program, const QStringList &args = {}, RunnerTiming timing = {})
    {
        ConsoleRunner runner([this](const OutputLine &row) { m_rows.push_back(row); },
                             [this] { if (m_onPump) m_onPump(); }, m_stop, timing);
        return runner.run(program, args, m_dir.path(), QStringLiteral("tool"));
    }

    QString allText() const
    {
        QString text;
        for (const OutputLine &row : m_rows)
            if (row.colour == colours::None)
                text += row.text;
        return text;
    }

    std::vector<OutputLine> redRows() const
    {
        std::vector<OutputLine> red;
        for (const OutputLine &row : m_rows)
            if (row.colour == colours::Red)
                red.push_back(row);
        return red;
    }

    // A zombie counts as gone: where no init reaps orphans, it lingers.
    bool processAlive(const QString &pidFile)
    {
        QFile file(m_dir.filePath(pidFile));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray pid = file.readAll().trimmed();
        QFile stat(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/stat"));
        if (pid.isEmpty() || !stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray fields = stat.readAll();
        const qsizetype close = fields.lastIndexOf(')');
        return close > 0 && fields.mid(close + 2, 1) != "Z";
    }

    QTemporaryDir m_dir;
    std::vector<OutputLine> m_rows;
    std::atomic_bool m_stop{false};
    std::function<void()> m_onPump;
};

TEST_F(ConsoleRunnerTest, PiecesInOneCycleMakeOneRowAndPiecesApartMakeTwo)
{
    // Both pieces are written before the first wait ends (the tool has ended
    // by then), so they are one chunk with the line break inside it.
    const QString together = script("together.sh", "printf 'a\\nb'\n");
    RunResult result = run(together);
    EXPECT_TRUE(result.succeeded());
    ASSERT_EQ(m_rows.size(), 1u);
    EXPECT_EQ(m_rows[0], (OutputLine{QStringLiteral("a\nb"), colours::None}));

    m_rows.clear();
    const QString apart = script("apart.sh", "printf 'one'\nsleep 0.6\nprintf 'two\\n'\n");
    result = run(apart);
    EXPECT_TRUE(result.succeeded());
    ASSERT_EQ(m_rows.size(), 2u);
    EXPECT_EQ(m_rows[0].text, QStringLiteral("one"));
    EXPECT_EQ(m_rows[1].text, QStringLiteral("two\n"));
}

TEST_F(ConsoleRunnerTest, MergesOutputAndErrorAndClosesInput)
{
    // "read" meets end of input at once instead of waiting for a terminal.
    const QString tool = script("merged.sh",
                                "echo out\nsleep 0.3\necho err >&2\nif read line; then echo got; else echo eof; fi\n");
    EXPECT_TRUE(run(tool).succeeded());
    EXPECT_EQ(allText(), QStringLiteral("out\nerr\neof\n"));
}

TEST_F(ConsoleRunnerTest, SilentToolIsEndedAfterTheLimitAndItsLaterOutputNeverShows)
{
    const QString tool = script("silent.sh",
                                "echo $$ > silent.pid\necho first\nsleep 30\necho late\n");
    QElapsedTimer clock;
    clock.start();
    const RunResult result = run(tool, {}, RunnerTiming{100ms, 1500ms});
    EXPECT_EQ(result.end, RunEnd::SilenceLimit);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(allText(), QStringLiteral("first\n"));
    ASSERT_EQ(redRows().size(), 1u);
    EXPECT_EQ(redRows()[0].text, QStringLiteral("tool was ended after 1.5 s without output"));
    // The tool and its sleeping child are gone, not left running.
    EXPECT_FALSE(processAlive("silent.pid"));
}

TEST_F(ConsoleRunnerTest, ToolThatWritesNowAndThenIsWaitedForBeyondTheLimit)
{
    const QString tool = script("chatty.sh",
                                "for i in 1 2 3 4 5; do echo $i; sleep 0.6; done\necho done\n");
    const RunResult result = run(tool, {}, RunnerTiming{100ms, 1500ms});
    EXPECT_EQ(result.end, RunEnd::Exited);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(allText(), QStringLiteral("1\n2\n3\n4\n5\ndone\n"));
    EXPECT_TRUE(redRows().empty());
}

TEST_F(ConsoleRunnerTest, StopEndsTheToolAndItsChildrenWithinACycle)
{
    // The child sleeps in the background of the tool: both must go.
    const QString tool = script("stoppable.sh",
                                "sleep 60 &\necho $! > child.pid\necho $$ > tool.pid\necho started\nwait\necho late\n");
    QElapsedTimer sinceStop;
    m_onPump = [&] {
        if (!m_stop && allText().contains(QStringLiteral("started"))) {
            m_stop = true;
            sinceStop.start();
        }
    };
    const RunResult result = run(tool);
    EXPECT_EQ(result.end, RunEnd::Stopped);
    // One cycle plus the grace for SIGTERM at most; generous for a loaded machine.
    EXPECT_LT(sinceStop.elapsed(), 5000);
    EXPECT_FALSE(allText().contains(QStringLiteral("late")));
    EXPECT_TRUE(redRows().empty());
    EXPECT_FALSE(processAlive("tool.pid"));
    EXPECT_FALSE(processAlive("child.pid"));
}

TEST_F(ConsoleRunnerTest, StopSetBeforeTheStartStartsNothing)
{
    const QString tool = script("never.sh", "touch ran\n");
    m_stop = true;
    EXPECT_EQ(run(tool).end, RunEnd::Stopped);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("ran")));
}

TEST_F(ConsoleRunnerTest, FailuresGiveOneRedRowNamingTheTool)
{
    struct Case
    {
        const char *body;  // empty: the program does not exist
        RunEnd end;
        const char *redRowStart;
    };
    const Case cases[] = {
        {nullptr, RunEnd::FailedToStart, "tool could not be started ("},
        {"echo partial\nexit 3\n", RunEnd::Exited, "tool exited with status 3"},
        {"echo partial\nkill -9 $$\n", RunEnd::Exited, "tool was ended by signal 9"},
    };
    for (const Case &c : cases) {
        m_rows.clear();
        const QString program = c.body ? script("failing.sh", c.body) : m_dir.filePath("missing-tool");
        QElapsedTimer clock;
        clock.start();
        const RunResult result = run(program);
        EXPECT_EQ(result.end, c.end) << c.redRowStart;
        EXPECT_FALSE(result.succeeded());
        ASSERT_EQ(redRows().size(), 1u) << c.redRowStart;
        EXPECT_TRUE(redRows()[0].text.startsWith(QLatin1String(c.redRowStart))) << redRows()[0].text.toStdString();
        if (c.body)
            EXPECT_EQ(allText(), QStringLiteral("partial\n"));
    }
}

TEST_F(ConsoleRunnerTest, CommandLineIsSplitNeverPassedToAShell)
{
    const QString tool = script("args.sh", "for a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
    ConsoleRunner runner([this](const OutputLine &row) { m_rows.push_back(row); }, {}, m_stop);
    const RunResult result = runner.runCommandLine(QStringLiteral("sh args.sh \"a b\" $(touch pwned) ';' `id`"),
                                        m_dir.path(), QStringLiteral("tool"));
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(allText(), QStringLiteral("[a b][$(touch][pwned)][';'][`id`]"));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("pwned")));
}

TEST_F(ConsoleRunnerTest, CharacterSplitAcrossChunksArrivesWhole)
{
    // 32,767 ASCII bytes then "é" (2 bytes): the chunk boundary falls inside it.
    const QString tool = script("split.sh",
                                "head -c 32767 /dev/zero | tr '\\0' 'x'\nprintf '\\303\\251'\nprintf 'end'\n");
    EXPECT_TRUE(run(tool).succeeded());
    const QString text = allText();
    EXPECT_EQ(text.size(), 32767 + 1 + 3);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\u00e9end")));
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    for (const OutputLine &row : m_rows)
        EXPECT_LE(row.text.toUtf8().size(), ConsoleRunner::ChunkSize);
}

TEST_F(ConsoleRunnerTest, BurstOf20MegabytesArrivesComplete)
{
    const QString tool = script("burst.sh", "head -c 20971520 /dev/zero | tr '\\0' 'y'\necho\n");
    const RunResult result = run(tool);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.bytesRead, 20971520 + 1);
    qint64 characters = 0;
    for (const OutputLine &row : m_rows) {
        EXPECT_LE(row.text.size(), ConsoleRunner::ChunkSize);
        characters += row.text.size();
    }
    EXPECT_EQ(characters, 20971520 + 1);
}

TEST_F(ConsoleRunnerTest, ToolRunsInTheGivenFolderAtNormalPriority)
{
    // Field 41 of /proc/<pid>/stat is the scheduling policy: 0 is SCHED_OTHER.
    const QString tool = script("where.sh", "pwd\ncut -d' ' -f41 /proc/$$/stat\n");
    EXPECT_TRUE(run(tool).succeeded());
    EXPECT_EQ(allText(), QDir(m_dir.path()).canonicalPath() + QStringLiteral("\n0\n"));
}

} // namespace
