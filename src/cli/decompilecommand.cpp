#include "cli/clicommands.h"
#include "cli/stopsignals.h"

#include "cli/cliarguments.h"
#include "core/settings.h"

#include "pipeline/decompilebatch.h"
#include "pipeline/decompilejob.h"
#include "pipeline/jobhost.h"
#include "pipeline/jobprogress.h"
#include "platform/appplaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <signal.h>
#include <unistd.h>

namespace veltrum::cli {

namespace {

using pipeline::OutputLine;

// Printed after every usage error of this command, below the error message.
const char kDecompileUsage[] =
    "usage: veltrum-cli decompile APK... [--out DIR] [--no-overwrite] [--skip-libraries] [--no-resource-names] [--max-expanded-gb GB] [--no-cache] [--jsonl [--progress]] [--jobs N] [--summary FILE] [--skip-done]\n";

// One line on a terminal's standard error that says how far the run is,
// redrawn in place; the rows on standard output pass above it.
class ProgressLine
{
public:
    // Draws nothing unless standard error is a terminal (and it is not shared
    // with other runs of a batch).
    explicit ProgressLine(bool wanted) : m_enabled(wanted && ::isatty(STDERR_FILENO)) {}
    // Erases the line, so whatever follows the run does not land on a stale status.
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    void set(const pipeline::JobProgress &progress)
    {
        if (!m_enabled)
            return;
        // An inactive progress leaves the text empty, and drawing empty text only erases the line.
        m_text = progress.isActive() ? progress.text().toLocal8Bit() : QByteArray();
        // At most ten redraws a second; the newest waits for the next pump.
        m_waiting = true;
        // Drawn at once on the first call, when 100 ms have passed since the last draw, or when
        // the line is to vanish; otherwise it waits for pump(). Updates at 0, 30 and 60 ms draw
        // the first at once, drop the second, and leave the third for a pump at or after 100 ms.
        if (!m_lastDraw.isValid() || m_lastDraw.elapsed() >= kRedrawMs || m_text.isEmpty())
            draw();
    }
    void pump()
    {
        // Reached through ConsoleHost::pump, so a waiting text still gets drawn when progress
        // stops changing.
        if (m_waiting && m_lastDraw.elapsed() >= kRedrawMs)
            draw();
    }
    // Before a row goes out, so that the row does not land on the line.
    void clear()
    {
        // Writes only while something is shown, so clearing twice writes nothing.
        if (m_enabled && m_shown) {
            write("\r\x1b[K");
            m_shown = false;
        }
    }
    // After the row, the line comes back below it.
    void restore()
    {
        // The text of the last set() comes back below the row just written.
        if (m_enabled && !m_shown && !m_text.isEmpty())
            draw();
    }

private:
    static constexpr qint64 kRedrawMs = 100;

    void draw()
    {
        // \r returns to the start of the line and ESC[K erases it; no newline follows, so the next
        // draw overwrites this one.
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
class ConsoleHost : public pipeline::JobHost, public pipeline::BatchSink
{
public:
    enum class Format { Plain, Coloured, JsonLines };

    ConsoleHost(Format format, bool jsonProgress, bool progressLine = true)
        : m_format(format), m_jsonProgress(jsonProgress), m_progressLine(progressLine)
    {
    }

    // The package that the following rows belong to, in a batch of several:
    // plain rows get "[name] " before them, JSON rows a "package" member.
    void setPackage(const QString &name) { m_package = name; }

    void appendRow(const OutputLine &row) override
    {
        // The raw text without the prefix, which a child run reports as its last row.
        m_lastRow = row.text;
        // Text rows of a batch get the "[name] " prefix, while JSON rows keep the text as it is
        // and name the package in a member. For package "a", a plain row "Done" prints "[a] Done".
        const QString text = m_package.isEmpty() || m_format == Format::JsonLines
            ? row.text
            : QLatin1Char('[') + m_package + QStringLiteral("] ") + row.text;
        QByteArray line;
        switch (m_format) {
        case Format::JsonLines: {
            QJsonObject object{{QStringLiteral("text"), row.text},
                               {QStringLiteral("colour"), qint64(row.colour)}};
            if (!m_package.isEmpty())
                object.insert(QStringLiteral("package"), m_package);
            line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
            break;
        }
        case Format::Coloured:
            if (row.colour != pipeline::colours::None) {
                const pipeline::Rgb rgb = pipeline::rgbOf(row.colour);
                line = "\x1b[30;48;2;" + QByteArray::number(rgb.red) + ';'
                    + QByteArray::number(rgb.green) + ';' + QByteArray::number(rgb.blue) + 'm'
                    + text.toLocal8Bit()
                    + "\x1b[K\x1b[0m\n";
                break;
            }
            [[fallthrough]];
        case Format::Plain:
            line = text.toLocal8Bit() + '\n';
            break;
        }
        writeOut(line);
    }

    void setProgress(const pipeline::JobProgress &progress) override
    {
        // The terminal line follows every progress; JSON output follows only with --progress, and
        // only when the progress changed.
        m_progressLine.set(progress);
        if (!m_jsonProgress || progress == m_lastProgress)
            return;
        m_lastProgress = progress;
        QJsonObject object;
        if (progress.isActive()) {
            object = toolObject(progress);
            // steps is the job's fixed step count, written with every active progress.
            object.insert(QStringLiteral("steps"), pipeline::JobProgress::Steps);
            // alongside describes a second tool at work at the same time and is written only while
            // it is active.
            if (progress.alongside.isActive())
                object.insert(QStringLiteral("alongside"), toolObject(progress.alongside));
        }
        QJsonObject line{{QStringLiteral("progress"), object}};
        if (!m_package.isEmpty())
            line.insert(QStringLiteral("package"), m_package);
        writeOut(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }

    // An object of its own line on standard output (the batch's child run
    // reports its outcome this way).
    void writeObject(const QJsonObject &object)
    {
        // Compact JSON keeps the whole object on one line, as JSON-lines readers expect.
        writeOut(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    }

    const QString &lastRow() const { return m_lastRow; }

    // A line that a batch's run wrote on its standard error, under the
    // package's name like its rows.
    void errorLine(const QByteArray &line)
    {
        // Error lines go to standard error with the same "[name] " prefix as plain rows.
        printMessage(m_package.isEmpty() ? QString::fromLocal8Bit(line)
                                         : QLatin1Char('[') + m_package + QStringLiteral("] ")
                         + QString::fromLocal8Bit(line));
    }

    // A batch names the package with every event, and it becomes the current package before the
    // single-run path formats the event, so rows of packages running at once each carry their own
    // name.
    void batchRow(const QString &package, const OutputLine &row) override
    {
        setPackage(package);
        appendRow(row);
    }
    void batchProgress(const QString &package, const pipeline::JobProgress &progress) override
    {
        setPackage(package);
        setProgress(progress);
    }
    void batchErrorLine(const QString &package, const QByteArray &line) override
    {
        setPackage(package);
        errorLine(line);
    }

    void clearRows() override {}
    void fitExtent() override {}

    // Returns false every time; the question and its "No" go on standard error.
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
    static QJsonObject toolObject(const pipeline::ToolProgress &tool)
    {
        return QJsonObject{{QStringLiteral("step"), tool.step},
                           {QStringLiteral("tool"), tool.name},
                           {QStringLiteral("done"), tool.done},
                           {QStringLiteral("total"), tool.total},
                           {QStringLiteral("unit"), tool.unit}};
    }

    void writeOut(const QByteArray &line)
    {
        // The status line is taken down before the row and put back after it, so rows scroll past
        // above it.
        m_progressLine.clear();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
        m_progressLine.restore();
    }

    void printMessage(const QString &text)
    {
        m_progressLine.clear();
        const QByteArray line = text.toLocal8Bit() + '\n';
        // Standard output is flushed first, so a message keeps its place among the rows on a
        // shared terminal; the status line is not redrawn here and returns with the next row or
        // draw.
        std::fflush(stdout);
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }

    Format m_format;
    bool m_jsonProgress;
    QString m_package;
    QString m_lastRow;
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
    const QCommandLineOption noResourceNamesOption(
        QStringLiteral("no-resource-names"),
        QStringLiteral("Keep resource ids as numbers rather than R.id.name and the like in the Java."));
    const QCommandLineOption jsonlOption(QStringLiteral("jsonl"),
                                         QStringLiteral("One JSON object per row."));
    const QCommandLineOption progressOption(
        QStringLiteral("progress"),
        QStringLiteral("With --jsonl: a {\"progress\": ...} object whenever the progress changes."));
    const QCommandLineOption maxExpandedOption(
        QStringLiteral("max-expanded-gb"),
        QStringLiteral("Refuse an APK whose entries would expand past GB gigabytes in all (default 8)."),
        QStringLiteral("GB"));
    const QCommandLineOption noCacheOption(
        QStringLiteral("no-cache"),
        QStringLiteral("Decompile every class afresh, neither reading nor filling the decompile cache."));
    const QCommandLineOption jobsOption(QStringLiteral("jobs"),
                                        QStringLiteral("Decompile N packages at once (default 1)."),
                                        QStringLiteral("N"));
    const QCommandLineOption summaryOption(
        QStringLiteral("summary"), QStringLiteral("Append one JSON line per package to FILE."),
        QStringLiteral("FILE"));
    const QCommandLineOption skipDoneOption(
        QStringLiteral("skip-done"),
        QStringLiteral("Skip a package whose output folder holds a finished run of the same APK and tools."));
    // One package of a batch: rows and an outcome object in JSON lines, no
    // progress line on the terminal the batch shares.
    QCommandLineOption childOption(QStringLiteral("batch-child"));
    childOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({outOption, noOverwriteOption, skipLibrariesOption, noResourceNamesOption, jsonlOption, progressOption,
                       maxExpandedOption, noCacheOption, jobsOption, summaryOption, skipDoneOption, childOption});
    // nullopt means parseSome has already printed the usage error.
    const std::optional<QStringList> apks = arguments.parseSome(args, QStringLiteral("APK"));
    if (!apks)
        return 2;
    const bool haveOut = parser.isSet(outOption);
    const QString outputField = parser.value(outOption);
    // An --out given with an empty value is refused, not read as the current folder.
    if (haveOut && outputField.isEmpty())
        return arguments.usageError(QStringLiteral("--out needs a folder"));
    const bool overwrite = !parser.isSet(noOverwriteOption);
    const bool jsonl = parser.isSet(jsonlOption);
    if (parser.isSet(progressOption) && !jsonl)
        return arguments.usageError(QStringLiteral("--progress needs --jsonl"));
    pipeline::ArchiveLimits limits;
    // The bound in bytes is the number of gigabytes times ArchiveLimits::GB; without the option
    // ArchiveLimits keeps its own default.
    if (parser.isSet(maxExpandedOption)) {
        bool ok = false;
        const qint64 gigabytes = parser.value(maxExpandedOption).toLongLong(&ok);
        // A bound past a petabyte is no bound; it would also overflow.
        if (!ok || gigabytes < 1 || gigabytes > 1024 * 1024)
            return arguments.usageError(QStringLiteral("--max-expanded-gb needs a whole number from 1 to 1048576"));
        limits.maxTotalBytes = gigabytes * pipeline::ArchiveLimits::GB;
    }
    int jobs = 1;
    if (parser.isSet(jobsOption)) {
        bool ok = false;
        jobs = parser.value(jobsOption).toInt(&ok);
        // toInt fails on anything but a whole number, so "2.5" and "two" get the same usage error
        // as 0 or 65.
        if (!ok || jobs < 1 || jobs > 64)
            return arguments.usageError(QStringLiteral("--jobs needs a whole number from 1 to 64"));
    }
    const bool haveSummary = parser.isSet(summaryOption);
    if (haveSummary && parser.value(summaryOption).isEmpty())
        return arguments.usageError(QStringLiteral("--summary needs a file"));
    const bool child = parser.isSet(childOption);
    // Any of these makes a batch, even with one APK (--jobs 1 alone runs it as a batch of one),
    // and a child run is never a batch.
    const bool batch = !child
        && (apks->size() > 1 || haveSummary || parser.isSet(skipDoneOption) || parser.isSet(jobsOption));
    if (child && apks->size() > 1)
        return arguments.usageError(QStringLiteral("only one APK may be given"));

    const auto format = jsonl ? ConsoleHost::Format::JsonLines
        : ::isatty(STDOUT_FILENO) ? ConsoleHost::Format::Coloured
                                  : ConsoleHost::Format::Plain;
    // Without --out the base is the current folder; the batch gets it made absolute against the
    // current folder.
    const QString base = haveOut ? outputField : QDir::currentPath();

    if (batch) {
        pipeline::BatchSettings settings;
        settings.program = QCoreApplication::applicationFilePath();
        settings.outputBase = QDir::current().absoluteFilePath(base);
        // Only the options that shape each package's work are handed on as childOptions.
        if (!overwrite)
            settings.childOptions << QStringLiteral("--no-overwrite");
        if (parser.isSet(skipLibrariesOption))
            settings.childOptions << QStringLiteral("--skip-libraries");
        if (parser.isSet(noResourceNamesOption))
            settings.childOptions << QStringLiteral("--no-resource-names");
        if (parser.isSet(maxExpandedOption))
            settings.childOptions << QStringLiteral("--max-expanded-gb") << parser.value(maxExpandedOption);
        if (parser.isSet(noCacheOption))
            settings.childOptions << QStringLiteral("--no-cache");
        settings.jobs = jobs;
        settings.skipDone = parser.isSet(skipDoneOption);
        // The stamp of the tools in use lets --skip-done tell whether a finished run used the same
        // tools.
        settings.toolsStamp = pipeline::ToolsStamp(platform::ToolFolderParent());

        // An error from planning is reported as a usage error (2) before any package runs.
        pipeline::BatchPlan plan = pipeline::PlanBatch(*apks, settings.outputBase, platform::ToolFolderParent());
        if (!plan.error.isEmpty())
            return arguments.usageError(plan.error);

        // Opened once, appended to: a batch that resumes adds to the same file.
        std::unique_ptr<QFile> summary;
        if (haveSummary) {
            summary = std::make_unique<QFile>(parser.value(summaryOption));
            if (!summary->open(QIODevice::WriteOnly | QIODevice::Append))
                return arguments.usageError(QStringLiteral("cannot open %1: %2")
                                                .arg(summary->fileName(), summary->errorString()));
        }
        // The terminal status line is shown only with one job, since several packages at once
        // would fight over one line.
        ConsoleHost host(format, parser.isSet(progressOption), jobs == 1);
        StopSignals stopSignals;
        pipeline::DecompileBatch run(std::move(settings), std::move(plan.packages), host, StopSignals::flag(),
                                     summary.get());
        // The batch's own result becomes the exit status.
        return run.run();
    }

    pipeline::DecompileRequest request;
    request.apkPath = apks->first();
    request.outputField = base;
    request.executableFolder = platform::ToolFolderParent();
    request.overwriteDirectory = overwrite;
    request.decompileLibraries = !parser.isSet(skipLibrariesOption);
    request.nameResourceIds = !parser.isSet(noResourceNamesOption);
    request.archiveLimits = limits;
    // With --no-cache, cacheFolder and cacheLimitBytes are left as the request has them.
    if (!parser.isSet(noCacheOption)) {
        // The window's cache, kept to the limit the settings file names (the
        // window's own file when installed; veltrum-cli.ini beside a portable copy).
        request.cacheFolder = platform::CacheFolder();
        // maxCacheMB from the settings file times ArchiveLimits::MB gives the cache limit in
        // bytes.
        request.cacheLimitBytes =
            qint64(core::Settings::load(platform::SettingsFile()).maxCacheMB) * pipeline::ArchiveLimits::MB;
    }

    // A child run draws no status line, because the terminal is shared with the batch.
    ConsoleHost host(format, parser.isSet(progressOption), !child);
    StopSignals stopSignals;
    pipeline::DecompileJob job(host, StopSignals::flag());
    const pipeline::JobOutcome outcome = job.run(request);
    // A child's last line is its outcome object, carrying the APK path and the last row's text.
    if (child)
        host.writeObject(pipeline::BatchChildOutcome(outcome, request.apkPath, host.lastRow()));

    // A missing APK counts like a usage error (2); a completed run gives 0 only when both the
    // tools and the steps succeeded; any other end gives 1.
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
