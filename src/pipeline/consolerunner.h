#pragma once

#include "pipeline/outputline.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace veltrum::pipeline {

struct RunnerTiming
{
    std::chrono::milliseconds cycle{100};
    std::chrono::milliseconds silenceLimit{61000};
    // Silence means no output and no work: over each window the tool's
    // processes are judged working when they used a twentieth of a core or
    // more (a JVM that only waits still uses a little for itself).
    std::chrono::milliseconds workWindow{5000};
    // A tool in front that works without writing gets a row of ours this
    // often, so that nobody takes it for a hung one.
    std::chrono::milliseconds heartbeat{10000};
    // How long a tool that is being ended gets for SIGTERM before SIGKILL.
    std::chrono::milliseconds termGrace{1000};
    // How long the start of a line waits for its line break before it is
    // shown as it stands, so that a prompt does not sit unseen.
    std::chrono::milliseconds partialLineWait{1000};
};

enum class RunEnd {
    Exited,        // the tool ended by itself (see exitCode / crashed)
    Stopped,       // the stop flag was found set; the tool was ended
    SilenceLimit,  // nothing written and no work done for the silence limit; the tool was ended
    FailedToStart, // the program could not be started
};

struct RunResult
{
    RunEnd end = RunEnd::FailedToStart;
    int exitCode = -1;    // exit status, or the signal number when crashed
    bool crashed = false; // ended by a signal
    qint64 bytesRead = 0;

    bool succeeded() const { return end == RunEnd::Exited && !crashed && exitCode == 0; }
};

// Runs one outside tool and hands everything it writes (standard output and
// error merged, decoded from the locale's encoding) to a row sink, one row of
// colour 0 per line, without its line break (LF, CR LF or a lone CR). The
// pipe is read in chunks of at most 32,768 bytes, but a line is never cut
// where a chunk ends: its start waits for the rest, and is shown as it
// stands after partialLineWait or when the run ends, however it ends. The
// pump runs once a cycle and after every read, so a burst of rows does not
// hold the window up. The tool is started in a process group of its own, so
// that ending it also ends whatever it started. The stop flag is only read,
// never cleared: the caller owns it.
class ConsoleRunner;

// A tool started to run beside the one in front: what it writes is held
// until ConsoleRunner::finish() brings it to the front. Letting it go ends
// the tool and all it started.
class BackgroundTool
{
public:
    ~BackgroundTool();
    BackgroundTool(const BackgroundTool &) = delete;
    BackgroundTool &operator=(const BackgroundTool &) = delete;

    // Whether the tool has exited (or never started), as last seen while
    // the tool in front was followed; finish() then only shows its rows.
    bool hasEnded() const;

private:
    friend class ConsoleRunner;
    struct Process;
    BackgroundTool(ConsoleRunner &runner, std::unique_ptr<Process> process);

    ConsoleRunner &m_runner;
    std::unique_ptr<Process> m_process;
};

class ConsoleRunner
{
public:
    using RowSink = std::function<void(const OutputLine &)>;
    using Pump = std::function<void()>;

    static constexpr qint64 ChunkSize = 32768;

    ConsoleRunner(RowSink sink, Pump pump, const std::atomic_bool &stopFlag,
                  RunnerTiming timing = {});
    ~ConsoleRunner();
    ConsoleRunner(const ConsoleRunner &) = delete;
    ConsoleRunner &operator=(const ConsoleRunner &) = delete;

    // The command line is split into program and arguments as a shell-less
    // tokenizer would (double quotes group); it never passes through a shell.
    // toolName names the tool in the rows that report a failure (default: the program).
    RunResult runCommandLine(const QString &commandLine, const QString &workingDirectory = QString(),
                             const QString &toolName = QString());

    RunResult run(const QString &program, const QStringList &arguments,
                  const QString &workingDirectory, const QString &toolName = QString());

    // Starts a tool that runs while others run in front: its rows, and the
    // row of a failed start, wait for finish(). Its output is read all the
    // while, so it never stalls on a full pipe; watch, when given, sees each
    // row as it is read (to follow the tool's progress), long before it shows.
    std::unique_ptr<BackgroundTool> start(const QString &program, const QStringList &arguments,
                                          const QString &workingDirectory,
                                          const QString &toolName = QString(), RowSink watch = {});
    // Shows the rows the tool has written so far and goes on as run() does
    // until it ends. Its silence counts from now at the earliest.
    RunResult finish(BackgroundTool &tool);

private:
    friend class BackgroundTool;
    using Process = BackgroundTool::Process;

    void reportFailure(const QString &text);

    std::unique_ptr<Process> launch(const QString &program, const QStringList &arguments,
                                    const QString &workingDirectory, const QString &toolName,
                                    bool held);
    RunResult follow(Process &tool);
    void readBackground();

    RowSink m_sink;
    Pump m_pump;
    const std::atomic_bool &m_stop;
    RunnerTiming m_timing;
    std::vector<Process *> m_background;
};

} // namespace veltrum::pipeline
