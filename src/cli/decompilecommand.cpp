#include "cli/clicommands.h"

#include "cli/cliarguments.h"

#include "pipeline/decompilejob.h"
#include "pipeline/jobhost.h"
#include "platform/appplaces.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <unistd.h>

namespace veltrum::cli {

namespace {

using pipeline::OutputLine;

const char kDecompileUsage[] =
    "usage: veltrum-cli decompile APK [--out DIR] [--no-overwrite] [--skip-libraries] [--max-expanded-gb GB] [--jsonl [--progress]]\n";

// Ctrl-C and SIGTERM act as the Stop button: the runner sees the flag within
// a cycle, ends the tool's process group and the job ends with its stop row.
// A closed terminal (SIGHUP) or a reader that went away (SIGPIPE) stops the
// same way, rather than killing us and leaving the tool writing on its own.
std::atomic_bool g_stopDecompile{false};
static_assert(std::atomic_bool::is_always_lock_free);

extern "C" void onStopSignal(int)
{
    g_stopDecompile.store(true);
}

class StopSignals
{
public:
    StopSignals()
    {
        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &action, &m_old[i]);
    }
    ~StopSignals()
    {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &m_old[i], nullptr);
    }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    struct sigaction m_old[std::size(kSignals)] = {};
};

// One line on a terminal's standard error that says how far the run is,
// redrawn in place; the rows on standard output pass above it.
class ProgressLine
{
public:
    // Draws nothing unless standard error is a terminal.
    ProgressLine() : m_enabled(::isatty(STDERR_FILENO)) {}
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    void set(const pipeline::JobProgress &progress)
    {
        if (!m_enabled)
            return;
        m_text = progress.isActive() ? progress.text().toLocal8Bit() : QByteArray();
        // At most ten redraws a second; the newest waits for the next pump.
        m_waiting = true;
        if (!m_lastDraw.isValid() || m_lastDraw.elapsed() >= kRedrawMs || m_text.isEmpty())
            draw();
    }
    void pump()
    {
        if (m_waiting && m_lastDraw.elapsed() >= kRedrawMs)
            draw();
    }
    // Before a row goes out, so that the row does not land on the line.
    void clear()
    {
        if (m_enabled && m_shown) {
            write("\r\x1b[K");
            m_shown = false;
        }
    }
    // After the row, the line comes back below it.
    void restore()
    {
        if (m_enabled && !m_shown && !m_text.isEmpty())
            draw();
    }

private:
    static constexpr qint64 kRedrawMs = 100;

    void draw()
    {
        write("\r\x1b[K" + m_text);
        m_shown = !m_text.isEmpty();
        m_waiting = false;
        m_lastDraw.start();
    }
    static void write(const QByteArray &bytes)
    {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    }

    const bool m_enabled;
    bool m_shown = false;
    bool m_waiting = false;
    QByteArray m_text;
    QElapsedTimer m_lastDraw;
};

// Prints each row as it arrives: plain, with the row's colour as a 24-bit
// ANSI background on a terminal, or one JSON object per row (and, when asked,
// one {"progress": ...} object whenever the progress changes).
class ConsoleHost : public pipeline::JobHost
{
public:
    enum class Format { Plain, Coloured, JsonLines };

    ConsoleHost(Format format, bool jsonProgress)
        : m_format(format), m_jsonProgress(jsonProgress)
    {
    }

    void appendRow(const OutputLine &row) override
    {
        QByteArray line;
        switch (m_format) {
        case Format::JsonLines:
            line = QJsonDocument(QJsonObject{{QStringLiteral("text"), row.text},
                                             {QStringLiteral("colour"), qint64(row.colour)}})
                       .toJson(QJsonDocument::Compact)
                + '\n';
            break;
        case Format::Coloured:
            if (row.colour != pipeline::colours::None) {
                const pipeline::Rgb rgb = pipeline::rgbOf(row.colour);
                line = "\x1b[30;48;2;" + QByteArray::number(rgb.red) + ';'
                    + QByteArray::number(rgb.green) + ';' + QByteArray::number(rgb.blue) + 'm'
                    + row.text.toLocal8Bit()
                    + "\x1b[K\x1b[0m\n";
                break;
            }
            [[fallthrough]];
        case Format::Plain:
            line = row.text.toLocal8Bit() + '\n';
            break;
        }
        writeOut(line);
    }

    void setProgress(const pipeline::JobProgress &progress) override
    {
        m_progressLine.set(progress);
        if (!m_jsonProgress || progress == m_lastProgress)
            return;
        m_lastProgress = progress;
        QJsonObject object;
        if (progress.isActive()) {
            object = QJsonObject{{QStringLiteral("step"), progress.step},
                                 {QStringLiteral("steps"), pipeline::JobProgress::Steps},
                                 {QStringLiteral("tool"), progress.name},
                                 {QStringLiteral("done"), progress.done},
                                 {QStringLiteral("total"), progress.total},
                                 {QStringLiteral("unit"), progress.unit}};
        }
        writeOut(QJsonDocument(QJsonObject{{QStringLiteral("progress"), object}})
                     .toJson(QJsonDocument::Compact)
                 + '\n');
    }

    void clearRows() override {}
    void fitExtent() override {}

    bool confirm(const QString &text) override
    {
        // Only asked when the folder exists and --no-overwrite was given.
        printMessage(QString(text).replace(QLatin1String("\n\r"), QLatin1String(" "))
                     + QStringLiteral(" No"));
        return false;
    }
    void warn(const QString &text) override { printMessage(QStringLiteral("Warning: ") + text); }

    void startBanner() override {}
    void stopBanner() override {}
    void setDecompileEnabled(bool) override {}
    void setLog(const QStringList &) override {}
    void pump() override { m_progressLine.pump(); }

private:
    void writeOut(const QByteArray &line)
    {
        m_progressLine.clear();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
        m_progressLine.restore();
    }

    void printMessage(const QString &text)
    {
        m_progressLine.clear();
        const QByteArray line = text.toLocal8Bit() + '\n';
        std::fflush(stdout);
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }

    Format m_format;
    bool m_jsonProgress;
    pipeline::JobProgress m_lastProgress;
    ProgressLine m_progressLine;
};

} // namespace

int runDecompileCommand(const QStringList &args)
{
    CliArguments arguments("decompile", kDecompileUsage);
    QCommandLineParser &parser = arguments.parser();
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("Base folder of the output folder."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption noOverwriteOption(QStringLiteral("no-overwrite"),
                                               QStringLiteral("Leave an existing output folder alone."));
    const QCommandLineOption skipLibrariesOption(
        QStringLiteral("skip-libraries"),
        QStringLiteral("Leave the classes of well-known library packages undecompiled."));
    const QCommandLineOption jsonlOption(QStringLiteral("jsonl"),
                                         QStringLiteral("One JSON object per row."));
    const QCommandLineOption progressOption(
        QStringLiteral("progress"),
        QStringLiteral("With --jsonl: a {\"progress\": ...} object whenever the progress changes."));
    const QCommandLineOption maxExpandedOption(
        QStringLiteral("max-expanded-gb"),
        QStringLiteral("Refuse an APK whose entries would expand past GB gigabytes in all (default 8)."),
        QStringLiteral("GB"));
    parser.addOptions({outOption, noOverwriteOption, skipLibrariesOption, jsonlOption, progressOption,
                       maxExpandedOption});
    const std::optional<QString> apk = arguments.parseSingle(args, QStringLiteral("APK"));
    if (!apk)
        return 2;
    const bool haveOut = parser.isSet(outOption);
    const QString outputField = parser.value(outOption);
    if (haveOut && outputField.isEmpty())
        return arguments.usageError(QStringLiteral("--out needs a folder"));
    const bool overwrite = !parser.isSet(noOverwriteOption);
    const bool jsonl = parser.isSet(jsonlOption);
    if (parser.isSet(progressOption) && !jsonl)
        return arguments.usageError(QStringLiteral("--progress needs --jsonl"));
    pipeline::ArchiveLimits limits;
    if (parser.isSet(maxExpandedOption)) {
        bool ok = false;
        const qint64 gigabytes = parser.value(maxExpandedOption).toLongLong(&ok);
        // A bound past a petabyte is no bound; it would also overflow.
        if (!ok || gigabytes < 1 || gigabytes > 1024 * 1024)
            return arguments.usageError(QStringLiteral("--max-expanded-gb needs a whole number from 1 to 1048576"));
        limits.maxTotalBytes = gigabytes * pipeline::ArchiveLimits::GB;
    }

    pipeline::DecompileRequest request;
    request.apkPath = *apk;
    request.outputField = haveOut ? outputField : QDir::currentPath();
    request.executableFolder = platform::ToolFolderParent();
    request.overwriteDirectory = overwrite;
    request.decompileLibraries = !parser.isSet(skipLibrariesOption);
    request.archiveLimits = limits;

    const auto format = jsonl ? ConsoleHost::Format::JsonLines
        : ::isatty(STDOUT_FILENO) ? ConsoleHost::Format::Coloured
                                  : ConsoleHost::Format::Plain;
    ConsoleHost host(format, parser.isSet(progressOption));
    StopSignals stopSignals;
    pipeline::DecompileJob job(host, g_stopDecompile);
    const pipeline::JobOutcome outcome = job.run(request);

    switch (outcome.end) {
    case pipeline::JobEnd::NoApkGiven:
    case pipeline::JobEnd::ApkMissing:
        return 2;
    case pipeline::JobEnd::Completed:
        return outcome.toolsSucceeded && outcome.stepsSucceeded ? 0 : 1;
    default:
        return 1;
    }
}

} // namespace veltrum::cli
