#include "pipeline/consolerunner.h"
#include "pipeline/linesplitter.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ostream>

// Rows in failure messages: breaks and NULs made visible, long rows shortened.
static void PrintTo(const QString &row, std::ostream *os)
{
    QString shown = row.left(60);
    shown.replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n")).replace(QChar(0), QLatin1String("\\0"));
    *os << '"' << shown.toStdString() << (row.size() > 60 ? "...\" (" + std::to_string(row.size()) + " characters)" : "\"");
}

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

    QStringList toolRows() const
    {
        QStringList texts;
        for (const OutputLine &row : m_rows)
            if (row.colour == colours::None)
                texts.append(row.text);
        return texts;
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

TEST_F(ConsoleRunnerTest, MergesOutputAndErrorAndClosesInput)
{
    // "read" meets end of input at once instead of waiting for a terminal.
    const QString tool = script("merged.sh",
                                "echo out\nsleep 0.3\necho err >&2\nif read line; then echo got; else echo eof; fi\n");
    EXPECT_TRUE(run(tool).succeeded());
    EXPECT_EQ(toolRows(), (QStringList{"out", "err", "eof"}));
}

TEST_F(ConsoleRunnerTest, SilentToolIsEndedAfterTheLimitAndItsLaterOutputNeverShows)
{
    // "first" lacks its line break and would wait longer than the limit: it
    // is shown because the run ends, before the row that says why.
    const QString tool = script("silent.sh",
                                "echo $$ > silent.pid\nprintf first\nsleep 30\necho late\n");
    QElapsedTimer clock;
    clock.start();
    const RunResult result = run(tool, {}, RunnerTiming{100ms, 1500ms, 1000ms, 60000ms});
    EXPECT_EQ(result.end, RunEnd::SilenceLimit);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(m_rows, (std::vector<OutputLine>{
                          {QStringLiteral("first"), colours::None},
                          {QStringLiteral("tool was ended after 1.5 s without output"), colours::Red}}));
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
    EXPECT_EQ(toolRows(), (QStringList{"1", "2", "3", "4", "5", "done"}));
    EXPECT_TRUE(redRows().empty());
}

// Silence is no output and no work: a tool that computes without writing
// (here a child of the tool, as java under a launcher script) outlives the
// limit and gets a row of ours now and then; one that sleeps does not.
TEST_F(ConsoleRunnerTest, ToolThatComputesSilentlyIsNotEndedAndSaysItWorks)
{
    const QString tool = script("busy.sh",
                                "echo start\n"
                                "python3 -c 'import time\nend = time.time() + 4\nwhile time.time() < end: pass'\n"
                                "echo done\n");
    const RunResult result =
        run(tool, {}, RunnerTiming{100ms, 1500ms, 1000ms, 1000ms, 300ms, 1200ms});
    EXPECT_EQ(result.end, RunEnd::Exited);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(toolRows(), (QStringList{"start", "done"}));
    EXPECT_TRUE(redRows().empty());
    const auto working = std::count_if(m_rows.begin(), m_rows.end(), [](const OutputLine &row) {
        return row.colour == colours::PaleBlue && row.text.startsWith(QLatin1String("tool is working: "))
            && row.text.endsWith(QLatin1String(" s of processor time so far"));
    });
    EXPECT_GE(working, 1);
    EXPECT_LE(working, 4) << "one row a heartbeat, not one a cycle";
}

TEST_F(ConsoleRunnerTest, SleepingChildLeavesTheToolSilentAndItIsEnded)
{
    const QString tool = script("idle.sh", "echo start\npython3 -c 'import time; time.sleep(30)'\necho late\n");
    const RunResult result =
        run(tool, {}, RunnerTiming{100ms, 1500ms, 1000ms, 1000ms, 300ms, 1200ms});
    EXPECT_EQ(result.end, RunEnd::SilenceLimit);
    EXPECT_EQ(toolRows(), QStringList{"start"});
    ASSERT_EQ(redRows().size(), 1u);
    EXPECT_EQ(redRows().front().text, "tool was ended after 1.5 s without output");
}

TEST_F(ConsoleRunnerTest, StopEndsTheToolAndItsChildrenWithinACycle)
{
    // The child sleeps in the background of the tool: both must go.
    const QString tool = script("stoppable.sh",
                                "sleep 60 &\necho $! > child.pid\necho $$ > tool.pid\necho started\nwait\necho late\n");
    QElapsedTimer sinceStop;
    m_onPump = [&] {
        if (!m_stop && toolRows().contains(QStringLiteral("started"))) {
            m_stop = true;
            sinceStop.start();
        }
    };
    const RunResult result = run(tool);
    EXPECT_EQ(result.end, RunEnd::Stopped);
    // One cycle plus the grace for SIGTERM at most; generous for a loaded machine.
    EXPECT_LT(sinceStop.elapsed(), 5000);
    EXPECT_FALSE(toolRows().contains(QStringLiteral("late")));
    EXPECT_TRUE(redRows().empty());
    EXPECT_FALSE(processAlive("tool.pid"));
    EXPECT_FALSE(processAlive("child.pid"));
}

// A tool started behind another keeps working (it is not held up by a full
// pipe: it writes far more than a pipe holds), its rows wait for finish(),
// and its silence counts only from there. Its watcher sees the held rows
// as they are read, and only those.
TEST_F(ConsoleRunnerTest, BackgroundToolRunsAlongsideAndItsRowsComeWhenFinished)
{
    const QString behind = script("behind.sh",
                                  "echo first\nhead -c 300000 /dev/zero | tr '\\0' 'x'; echo\n"
                                  "touch behind.done\necho last\n");
    // A few cycles after the background's rows, so that they have been read.
    const QString front = script("front.sh",
                                 "i=0; while [ ! -e behind.done ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                                 "sleep 0.5; [ -e behind.done ] && echo saw it\n");
    ConsoleRunner runner([this](const OutputLine &row) { m_rows.push_back(row); }, {}, m_stop,
                         RunnerTiming{100ms, 1500ms});
    QStringList watched;
    const std::unique_ptr<BackgroundTool> tool = runner.start(
        behind, {}, m_dir.path(), QStringLiteral("behind"), [&watched](const OutputLine &row) { watched << row.text; });
    EXPECT_TRUE(runner.run(front, {}, m_dir.path()).succeeded());
    EXPECT_EQ(toolRows(), QStringList{"saw it"}) << "the background's rows are held";
    ASSERT_GE(watched.size(), 2) << "the held rows were watched as they came";
    EXPECT_EQ(watched.at(0), "first");
    EXPECT_EQ(watched.at(1).size(), 300000);
    // Longer than the silence limit since its last output, yet it is not ended.
    QThread::msleep(1800);
    EXPECT_TRUE(runner.finish(*tool).succeeded());
    const QStringList rows = toolRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(1), "first");
    EXPECT_EQ(rows.at(2).size(), 300000);
    EXPECT_EQ(rows.at(3), "last");
    EXPECT_EQ(watched, rows.mid(1, watched.size())) << "rows shown live are not watched";
}

TEST_F(ConsoleRunnerTest, BackgroundToolThatIsLetGoIsEndedAndOneThatCannotStartSaysSoWhenFinished)
{
    {
        ConsoleRunner runner([this](const OutputLine &row) { m_rows.push_back(row); }, {}, m_stop);
        // child.pid appears whole and last, so both numbers are there once it does.
        const QString sleeper = script("sleeper.sh", "echo $$ > tool.pid\nsleep 60 &\necho $! > child.tmp\n"
                                                     "mv child.tmp child.pid\nwait\n");
        std::unique_ptr<BackgroundTool> tool = runner.start(sleeper, {}, m_dir.path());
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(m_dir.filePath("child.pid")) && clock.elapsed() < 10000)
            QThread::msleep(20);
        ASSERT_TRUE(processAlive("tool.pid"));
        tool.reset();
        EXPECT_FALSE(processAlive("tool.pid"));
        EXPECT_FALSE(processAlive("child.pid"));
    }
    m_rows.clear();
    ConsoleRunner runner([this](const OutputLine &row) { m_rows.push_back(row); }, {}, m_stop);
    const std::unique_ptr<BackgroundTool> missing =
        runner.start(m_dir.filePath("no-such-tool"), {}, m_dir.path(), QStringLiteral("missing"));
    EXPECT_TRUE(m_rows.empty());
    EXPECT_EQ(runner.finish(*missing).end, RunEnd::FailedToStart);
    ASSERT_EQ(redRows().size(), 1u);
    EXPECT_TRUE(redRows().front().text.startsWith("missing could not be started"));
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
            EXPECT_EQ(toolRows(), QStringList{QStringLiteral("partial")});
    }
}

TEST_F(ConsoleRunnerTest, CommandLineIsSplitNeverPassedToAShell)
{
    const QString tool = script("args.sh", "for a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
    ConsoleRunner runner([this](const OutputLine &row) { m_rows.push_back(row); }, {}, m_stop);
    const RunResult result = runner.runCommandLine(QStringLiteral("sh args.sh \"a b\" $(touch pwned) ';' `id`"),
                                        m_dir.path(), QStringLiteral("tool"));
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(toolRows(), QStringList{QStringLiteral("[a b][$(touch][pwned)][';'][`id`]")});
    EXPECT_FALSE(QFile::exists(m_dir.filePath("pwned")));
}

TEST_F(ConsoleRunnerTest, BurstOf20MegabytesArrivesCompleteOneRowPerLine)
{
    // 163,840 lines of 127 letters and a line feed: exactly 20 MB.
    const QString tool = script("burst.sh", "yes $(printf '%0127d' 0 | tr 0 y) | head -n 163840\n");
    const RunResult result = run(tool);
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.bytesRead, 20971520);
    ASSERT_EQ(m_rows.size(), 163840u);
    const OutputLine line{QString(127, u'y'), colours::None};
    EXPECT_EQ(std::count(m_rows.begin(), m_rows.end(), line), 163840);
}

TEST_F(ConsoleRunnerTest, ToolRunsInTheGivenFolderAtNormalPriority)
{
    // Field 41 of /proc/<pid>/stat is the scheduling policy: 0 is SCHED_OTHER.
    const QString tool = script("where.sh", "pwd\ncut -d' ' -f41 /proc/$$/stat\n");
    EXPECT_TRUE(run(tool).succeeded());
    EXPECT_EQ(toolRows(), (QStringList{QDir(m_dir.path()).canonicalPath(), QStringLiteral("0")}));
}

// One row per line, wherever the reads fall. Most cases feed the splitter the
// decoded text piece by piece, as the reads would hand it over; the cases
// with a tool run a stand-in through the runner, where the decoder and the
// wait for a line's break are at work.
const QString WaitRanOut = QStringLiteral("<the wait for the line break ran out>");

struct LineCase
{
    const char *name;
    QStringList pieces;   // decoded text as it is read, or WaitRanOut
    const char *tool;     // instead of pieces: the stand-in tool's script
    QStringList rows;
};

void PrintTo(const LineCase &c, std::ostream *os) { *os << c.name; }

std::vector<LineCase> lineCases()
{
    QStringList megabyte(32, QString(32768, u'x'));
    megabyte.append(QStringLiteral("\n"));
    return {
        {"LinesSplitAcrossReads",
         {"I: Using Apktool 2.7.0-dirty on urz", "ip.apk\nI: Loading resource ", "table...\n"}, nullptr,
         {"I: Using Apktool 2.7.0-dirty on urzip.apk", "I: Loading resource table..."}},
        // A CR that ends a read is one break with the LF that opens the next.
        {"CrLfSplitBetweenReads", {"one\r", "\ntwo\r\n", "three\r", "\r\n"}, nullptr,
         {"one", "two", "three", ""}},
        {"LoneCrEndsALine", {"50%\r100%\r", "done\r"}, nullptr, {"50%", "100%", "done"}},
        {"EmptyLinesAreEmptyRows", {"\n\nfirst\n\r\n", "\n"}, nullptr, {"", "", "first", "", ""}},
        {"NulStaysInsideItsLine", {QStringLiteral("a") + QChar(0) + QStringLiteral("b\nc\n")}, nullptr,
         {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "c"}},
        {"MegabyteLineIsOneRow", megabyte, nullptr, {QString(1048576, u'x')}},
        // A piece shown after the wait: more text of that line makes a new row,
        // a break right after it makes none; the last piece shows at the end.
        {"PieceShownAfterTheWaitAndAtTheEnd",
         {"Overwrite? ", WaitRanOut, "y\n", "Working", WaitRanOut, "\n", "next"}, nullptr,
         {"Overwrite? ", "y", "Working", "next"}},
        // The prompt must show while the tool waits for it to be seen (the
        // pump leaves the file "shown" once any row has come).
        {"ToolPromptShowsWhileTheToolRuns", {},
         "printf 'Continue? '\n"
         "i=0; while [ ! -e shown ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n"
         "printf 'yes\\nlast'\n",
         {"Continue? ", "yes", "last"}},
        // Written in one go, so the first read of 32,768 bytes ends inside
        // "é"; a NUL stays in its row; a character the tool never finished
        // shows as U+FFFD rather than vanishing.
        {"ToolBytesDecodedAcrossReads", {},
         "{ head -c 32767 /dev/zero | tr '\\0' x; printf '\\303\\251\\na\\000b\\n\\303'; } > out\ncat out\n",
         {QString(32767, u'x') + QStringLiteral("\u00e9"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
          QString(QChar::ReplacementCharacter)}},
    };
}

class ConsoleRunnerLines : public ConsoleRunnerTest, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(ConsoleRunnerLines, OneRowPerLine)
{
    const LineCase &c = GetParam();
    QStringList rows;
    if (c.tool) {
        m_onPump = [this] {
            if (!m_rows.empty())
                veltrum::test::writeBytes(m_dir.filePath("shown"), {});
        };
        const RunResult result = run(script("tool.sh", c.tool), {}, RunnerTiming{100ms, 61000ms, 1000ms, 300ms});
        EXPECT_TRUE(result.succeeded());
        rows = toolRows();
        EXPECT_TRUE(redRows().empty());
    } else {
        LineSplitter splitter;
        for (const QString &piece : c.pieces)
            rows += piece == WaitRanOut ? splitter.flush() : splitter.feed(piece);
        rows += splitter.flush();
    }
    EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleRunnerLines, ::testing::ValuesIn(lineCases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
