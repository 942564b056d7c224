#include "pipeline/consolerunner.h"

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

} // namespace

ConsoleRunner::ConsoleRunner(RowSink sink, Pump pump, const std::atomic_bool &stopFlag,
                             RunnerTiming timing)
    : m_sink(std::move(sink)), m_pump(std::move(pump)), m_stop(stopFlag), m_timing(timing)
{
}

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
    const QString name = toolName.isEmpty() ? QFileInfo(program).fileName() : toolName;
    RunResult result;

    if (m_pump)
        m_pump();
    if (m_stop.load()) {
        result.end = RunEnd::Stopped;
        return result;
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    // A group of its own: Stop and the silence limit end the tool and all it
    // started, and a Ctrl-C at the terminal reaches us, not the tool.
    process.setChildProcessModifier(platform::BecomeProcessGroupLeader);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        reportFailure(name + QStringLiteral(" could not be started (") + program
                      + QStringLiteral("): ") + process.errorString());
        result.end = RunEnd::FailedToStart;
        return result;
    }
    const qint64 group = process.processId();

    QStringDecoder decoder(QStringDecoder::System);
    auto takeOutput = [&]() {
        bool took = false;
        while (process.bytesAvailable() > 0) {
            const QByteArray chunk = process.read(ChunkSize);
            if (chunk.isEmpty())
                break;
            took = true;
            result.bytesRead += chunk.size();
            const QString text = decoder.decode(chunk);
            // A chunk that holds only the first bytes of a character gives no
            // text yet; the character arrives whole with the next chunk.
            if (!text.isEmpty())
                m_sink(OutputLine{text, colours::None});
        }
        return took;
    };

    QElapsedTimer sinceOutput;
    sinceOutput.start();
    for (;;) {
        bool ended = process.waitForFinished(int(m_timing.cycle.count()));
        if (m_pump)
            m_pump();
        if (takeOutput())
            sinceOutput.restart();
        ended = ended || process.state() == QProcess::NotRunning;
        if (ended)
            break;
        if (m_stop.load()) {
            platform::EndProcessGroup(process, group, m_timing.termGrace);
            takeOutput();
            result.end = RunEnd::Stopped;
            return result;
        }
        if (sinceOutput.elapsed() >= m_timing.silenceLimit.count()) {
            platform::EndProcessGroup(process, group, m_timing.termGrace);
            takeOutput();
            reportFailure(name + QStringLiteral(" was ended after ")
                          + secondsText(m_timing.silenceLimit)
                          + QStringLiteral(" s without output"));
            result.end = RunEnd::SilenceLimit;
            return result;
        }
    }

    // The tool has ended: everything still waiting is shown, and whatever it
    // left running in its group goes with it.
    process.waitForFinished(-1);
    takeOutput();
    platform::EndProcessGroup(process, group, m_timing.termGrace);

    result.end = RunEnd::Exited;
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    if (result.crashed) {
        reportFailure(name + QStringLiteral(" was ended by signal ")
                      + QString::number(result.exitCode));
    } else if (result.exitCode != 0) {
        reportFailure(name + QStringLiteral(" exited with status ")
                      + QString::number(result.exitCode));
    }
    return result;
}

void ConsoleRunner::reportFailure(const QString &text)
{
    m_sink(OutputLine{text, colours::Red});
}

} // namespace veltrum::pipeline
