#include "pipeline/consolerunner.h"

#include "pipeline/linesplitter.h"
#include "platform/processgroup.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

namespace veltrum::pipeline {

namespace {

QString secondsText(std::chrono::milliseconds span)
{
    if (span.count() % 1000 == 0)
        return QString::number(span.count() / 1000);
    return QString::number(double(span.count()) / 1000.0, 'f', 1);
}

// Whether the tool's processes are at work, judged once a window from the
// processor time of its group. Where /proc cannot tell, never: output alone
// then keeps a tool alive.
class WorkWatch
{
public:
    WorkWatch(qint64 group, std::chrono::milliseconds window)
        : m_group(group), m_window(window), m_last(platform::ProcessGroupCpuTime(group))
    {
        m_clock.start();
    }

    // True once for each window in which the group worked.
    bool workedSinceLastLook()
    {
        if (m_clock.elapsed() < m_window.count())
            return false;
        const qint64 span = m_clock.restart();
        const std::optional<std::chrono::milliseconds> now = platform::ProcessGroupCpuTime(m_group);
        const bool worked = now && m_last && (*now - *m_last).count() * 20 >= span;
        m_last = now;
        m_working = worked;
        return worked;
    }
    bool working() const { return m_working; }
    std::chrono::milliseconds used() const { return m_last.value_or(std::chrono::milliseconds{0}); }

private:
    qint64 m_group;
    std::chrono::milliseconds m_window;
    std::optional<std::chrono::milliseconds> m_last;
    QElapsedTimer m_clock;
    bool m_working = false;
};

// What the tool writes, turned into rows of colour 0, one per line.
class ToolLines
{
public:
    ToolLines(const ConsoleRunner::RowSink &sink, std::chrono::milliseconds partialLineWait)
        : m_sink(sink), m_partialLineWait(partialLineWait)
    {
    }

    void take(const QByteArray &bytes)
    {
        // The decoder keeps the first bytes of a character that the read cut
        // off until the rest arrives, so no row holds half a character.
        const QString text = m_decoder.decode(bytes);
        const QStringList lines = m_splitter.feed(text);
        send(lines);
        // The wait counts from the start of the line that waits now.
        if (!lines.isEmpty() || !m_splitter.hasPending())
            m_pieceWaiting.invalidate();
        if (m_splitter.hasPending() && !m_pieceWaiting.isValid())
            m_pieceWaiting.start();
    }

    // A prompt ends without a line break; it still has to be seen.
    void showOverdue()
    {
        if (m_pieceWaiting.isValid() && m_pieceWaiting.elapsed() >= m_partialLineWait.count()) {
            send(m_splitter.flush());
            m_pieceWaiting.invalidate();
        }
    }

    // The tool is gone or cut off: whatever was read is shown. The line feed
    // makes the decoder give up the bytes of a character the tool never
    // finished, as U+FFFD; Qt 6.4 swallows the line feed along with them,
    // hence the check before chopping it.
    void finish()
    {
        QString unfinished = m_decoder.decode(QByteArrayView("\n", 1));
        if (unfinished.endsWith(u'\n'))
            unfinished.chop(1);
        send(m_splitter.feed(unfinished));
        send(m_splitter.flush());
    }

private:
    void send(const QStringList &lines)
    {
        for (const QString &line : lines)
            m_sink(OutputLine{line, colours::None});
    }

    const ConsoleRunner::RowSink &m_sink;
    const std::chrono::milliseconds m_partialLineWait;
    QStringDecoder m_decoder{QStringDecoder::System};
    LineSplitter m_splitter;
    QElapsedTimer m_pieceWaiting; // invalid while no piece waits
};

} // namespace

// One started tool: its process group, and its rows on their way out, or
// held back while it runs behind another.
struct BackgroundTool::Process
{
    Process(const ConsoleRunner::RowSink &liveSink, std::chrono::milliseconds partialLineWait,
            bool held)
        : live(liveSink), holding(held), lines(sink, partialLineWait)
    {
    }

    // Everything read so far goes to the rows; true when there was anything.
    bool takeOutput(const ConsoleRunner::Pump &pump)
    {
        bool took = false;
        while (process.bytesAvailable() > 0) {
            const QByteArray chunk = process.read(ConsoleRunner::ChunkSize);
            if (chunk.isEmpty())
                break;
            took = true;
            result.bytesRead += chunk.size();
            lines.take(chunk);
            // A read of short lines is thousands of rows: the window gets its
            // turn after each read, not only once a cycle.
            if (pump)
                pump();
        }
        return took;
    }
    // After the last read, before any row of ours, so the tool's rows come first.
    void takeRest()
    {
        takeOutput({});
        lines.finish();
    }
    void report(const QString &text) { sink(OutputLine{text, colours::Red}); }
    void release()
    {
        holding = false;
        for (const OutputLine &row : heldRows)
            live(row);
        heldRows.clear();
    }
    void endGroup(std::chrono::milliseconds grace)
    {
        if (group > 0)
            platform::EndProcessGroup(process, group, grace);
    }

    const ConsoleRunner::RowSink &live;
    bool holding;
    std::vector<OutputLine> heldRows;
    ConsoleRunner::RowSink watch; // sees the held rows as they come
    const ConsoleRunner::RowSink sink = [this](const OutputLine &row) {
        if (!holding) {
            live(row);
            return;
        }
        heldRows.push_back(row);
        if (watch)
            watch(row);
    };
    ToolLines lines;
    QProcess process;
    qint64 group = 0;
    QString name;
    RunResult result;
};

BackgroundTool::BackgroundTool(ConsoleRunner &runner, std::unique_ptr<Process> process)
    : m_runner(runner), m_process(std::move(process))
{
    m_runner.m_background.push_back(m_process.get());
}

BackgroundTool::~BackgroundTool()
{
    std::erase(m_runner.m_background, m_process.get());
    m_process->endGroup(m_runner.m_timing.termGrace);
}

bool BackgroundTool::hasEnded() const
{
    return m_process->group <= 0 || m_process->process.state() == QProcess::NotRunning;
}

ConsoleRunner::ConsoleRunner(RowSink sink, Pump pump, const std::atomic_bool &stopFlag,
                             RunnerTiming timing)
    : m_sink(std::move(sink)), m_pump(std::move(pump)), m_stop(stopFlag), m_timing(timing)
{
}

ConsoleRunner::~ConsoleRunner() = default;

RunResult ConsoleRunner::runCommandLine(const QString &commandLine, const QString &workingDirectory,
                                        const QString &toolName)
{
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty()) {
        reportFailure((toolName.isEmpty() ? QStringLiteral("The tool") : toolName)
                      + QStringLiteral(" could not be started: empty command line"));
        return {};
    }
    const QString program = words.takeFirst();
    return run(program, words, workingDirectory, toolName);
}

RunResult ConsoleRunner::run(const QString &program, const QStringList &arguments,
                             const QString &workingDirectory, const QString &toolName)
{
    if (m_pump)
        m_pump();
    if (m_stop.load()) {
        RunResult result;
        result.end = RunEnd::Stopped;
        return result;
    }
    const std::unique_ptr<Process> tool = launch(program, arguments, workingDirectory, toolName, false);
    return follow(*tool);
}

std::unique_ptr<BackgroundTool> ConsoleRunner::start(const QString &program,
                                                     const QStringList &arguments,
                                                     const QString &workingDirectory,
                                                     const QString &toolName, RowSink watch)
{
    std::unique_ptr<Process> tool = launch(program, arguments, workingDirectory, toolName, true);
    tool->watch = std::move(watch);
    return std::unique_ptr<BackgroundTool>(new BackgroundTool(*this, std::move(tool)));
}

RunResult ConsoleRunner::finish(BackgroundTool &tool)
{
    Process &process = *tool.m_process;
    std::erase(m_background, &process);
    process.release();
    return follow(process);
}

std::unique_ptr<BackgroundTool::Process> ConsoleRunner::launch(const QString &program,
                                                               const QStringList &arguments,
                                                               const QString &workingDirectory,
                                                               const QString &toolName, bool held)
{
    auto tool = std::make_unique<Process>(m_sink, m_timing.partialLineWait, held);
    tool->name = toolName.isEmpty() ? QFileInfo(program).fileName() : toolName;
    QProcess &process = tool->process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    // A group of its own: Stop and the silence limit end the tool and all it
    // started, and a Ctrl-C at the terminal reaches us, not the tool.
    process.setChildProcessModifier(platform::BecomeProcessGroupLeader);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        tool->report(tool->name + QStringLiteral(" could not be started (") + program
                     + QStringLiteral("): ") + process.errorString());
        tool->result.end = RunEnd::FailedToStart;
        return tool;
    }
    tool->group = process.processId();
    return tool;
}

// Tools running behind the one in front: their pipes are emptied into their
// held rows.
void ConsoleRunner::readBackground()
{
    for (Process *tool : m_background) {
        if (tool->group > 0 && tool->process.state() != QProcess::NotRunning)
            tool->process.waitForReadyRead(0);
        tool->takeOutput({});
        tool->lines.showOverdue();
    }
}

RunResult ConsoleRunner::follow(Process &tool)
{
    RunResult &result = tool.result;
    if (tool.group <= 0) {
        result.end = RunEnd::FailedToStart;
        return result;
    }
    QProcess &process = tool.process;

    QElapsedTimer sinceActivity; // output or work
    QElapsedTimer sinceRow;      // output or a row of ours that it works
    sinceActivity.start();
    sinceRow.start();
    WorkWatch work(tool.group, m_timing.workWindow);
    for (;;) {
        bool ended = process.waitForFinished(int(m_timing.cycle.count()));
        if (m_pump)
            m_pump();
        readBackground();
        if (tool.takeOutput(m_pump)) {
            sinceActivity.restart();
            sinceRow.restart();
        } else if (work.workedSinceLastLook()) {
            sinceActivity.restart();
        }
        tool.lines.showOverdue();
        ended = ended || process.state() == QProcess::NotRunning;
        if (ended)
            break;
        if (m_stop.load()) {
            tool.endGroup(m_timing.termGrace);
            tool.takeRest();
            result.end = RunEnd::Stopped;
            return result;
        }
        if (sinceActivity.elapsed() >= m_timing.silenceLimit.count()) {
            tool.endGroup(m_timing.termGrace);
            tool.takeRest();
            tool.report(tool.name + QStringLiteral(" was ended after ")
                        + secondsText(m_timing.silenceLimit)
                        + QStringLiteral(" s without output"));
            result.end = RunEnd::SilenceLimit;
            return result;
        }
        if (work.working() && sinceRow.elapsed() >= m_timing.heartbeat.count()) {
            tool.sink(OutputLine{tool.name + QStringLiteral(" is working: ")
                                     + secondsText(std::chrono::milliseconds(work.used().count() / 100 * 100))
                                     + QStringLiteral(" s of processor time so far"),
                                 colours::PaleBlue});
            sinceRow.restart();
        }
    }

    // The tool has ended: everything still waiting is shown, and whatever it
    // left running in its group goes with it.
    process.waitForFinished(-1);
    tool.takeRest();
    tool.endGroup(m_timing.termGrace);

    result.end = RunEnd::Exited;
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    if (result.crashed) {
        tool.report(tool.name + QStringLiteral(" was ended by signal ")
                    + QString::number(result.exitCode));
    } else if (result.exitCode != 0) {
        tool.report(tool.name + QStringLiteral(" exited with status ")
                    + QString::number(result.exitCode));
    }
    return result;
}

void ConsoleRunner::reportFailure(const QString &text)
{
    m_sink(OutputLine{text, colours::Red});
}

} // namespace veltrum::pipeline
