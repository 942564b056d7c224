#include "cli/clicommands.h"

#include "cli/cliarguments.h"
#include "core/settings.h"

#include "pipeline/decompilejob.h"
#include "pipeline/jobhost.h"
#include "pipeline/jobprogress.h"
#include "pipeline/locations.h"
#include "platform/appplaces.h"
#include "platform/filemodes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>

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

const char kDecompileUsage[] =
    "usage: veltrum-cli decompile APK... [--out DIR] [--no-overwrite] [--skip-libraries] [--no-resource-names] [--max-expanded-gb GB] [--no-cache] [--jsonl [--progress]] [--jobs N] [--summary FILE] [--skip-done]\n";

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
    // Draws nothing unless standard error is a terminal (and it is not shared
    // with other runs of a batch).
    explicit ProgressLine(bool wanted) : m_enabled(wanted && ::isatty(STDERR_FILENO)) {}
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

    ConsoleHost(Format format, bool jsonProgress, bool progressLine = true)
        : m_format(format), m_jsonProgress(jsonProgress), m_progressLine(progressLine)
    {
    }

    // The package that the following rows belong to, in a batch of several:
    // plain rows get "[name] " before them, JSON rows a "package" member.
    void setPackage(const QString &name) { m_package = name; }

    void appendRow(const OutputLine &row) override
    {
        m_lastRow = row.text;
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
        m_progressLine.set(progress);
        if (!m_jsonProgress || progress == m_lastProgress)
            return;
        m_lastProgress = progress;
        QJsonObject object;
        if (progress.isActive()) {
            object = toolObject(progress);
            object.insert(QStringLiteral("steps"), pipeline::JobProgress::Steps);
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
        writeOut(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    }

    const QString &lastRow() const { return m_lastRow; }

    // A line that a batch's run wrote on its standard error, under the
    // package's name like its rows.
    void errorLine(const QByteArray &line)
    {
        printMessage(m_package.isEmpty() ? QString::fromLocal8Bit(line)
                                         : QLatin1Char('[') + m_package + QStringLiteral("] ")
                         + QString::fromLocal8Bit(line));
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
    QString m_package;
    QString m_lastRow;
    pipeline::JobProgress m_lastProgress;
    ProgressLine m_progressLine;
};


OutputLine rowOf(const QString &text, pipeline::Colour colour)
{
    OutputLine row;
    row.text = text;
    row.colour = colour;
    return row;
}

// The file a batch leaves in an output folder once its package was decompiled
// without fault: which APK (by content) and which tools made what is there.
const char kDoneRecord[] = ".veltrum-done.json";

// The stamp of the tool folder that the runs use; empty when it has none (a
// folder put there by hand), and then nothing counts as done.
QString toolsStamp()
{
    QFile stamp(platform::ToolFolderParent() + QStringLiteral("Data/.veltrum-payload"));
    if (!stamp.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(stamp.readAll()).trimmed();
}

QString sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}


// How many .java files lie below folder.
qint64 countSources(const QString &folder)
{
    qint64 files = 0;
    QDirIterator it(folder, {QStringLiteral("*.java")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
    }
    return files;
}

const char *endName(pipeline::JobEnd end)
{
    switch (end) {
    case pipeline::JobEnd::NoApkGiven: return "noapk";
    case pipeline::JobEnd::ApkMissing: return "missing";
    case pipeline::JobEnd::OverwriteDeclined: return "declined";
    case pipeline::JobEnd::FolderNotCreated: return "nofolder";
    case pipeline::JobEnd::ArchiveRefused: return "refused";
    case pipeline::JobEnd::NoClassesInJar: return "noclasses";
    case pipeline::JobEnd::Stopped: return "stopped";
    case pipeline::JobEnd::Completed: return "completed";
    }
    return "unknown";
}

// What the batch passes on to each package's own run.
struct BatchSettings
{
    QString outputBase;        // absolute
    QStringList childOptions;  // --no-overwrite, --skip-libraries, --no-resource-names, --max-expanded-gb, --no-cache
    int jobs = 1;
    QString summaryPath;       // empty: none
    bool skipDone = false;
};

struct Package
{
    QString apk;          // absolute
    QString name;         // the APK's file name
    QString outputFolder; // absolute
};

// Several packages, each decompiled by a run of this very program of its own
// (so one package's tools, folders and stop never reach another's), at most
// `jobs` of them at once. The runs report in JSON lines; the batch prints
// their rows whole lines at a time, in its own format, and writes one summary
// line per package as it ends.
class Batch
{
public:
    Batch(BatchSettings settings, std::vector<Package> packages, ConsoleHost &host, QFile *summary)
        : m_settings(std::move(settings)),
          m_packages(std::move(packages)),
          m_host(host),
          m_summary(summary),
          m_tools(toolsStamp())
    {
    }

    int run()
    {
        QEventLoop loop;
        m_loop = &loop;
        // A signal only sets the flag; the loop looks at it this often.
        QTimer stopWatch;
        QObject::connect(&stopWatch, &QTimer::timeout, [this] { checkStop(); });
        stopWatch.start(50);
        startMore();
        if (!m_running.empty())
            loop.exec();
        m_loop = nullptr;
        return m_stopping || m_failed ? 1 : 0;
    }

private:
    struct Running
    {
        const Package *package = nullptr;
        std::unique_ptr<QProcess> process;
        QByteArray pending;
        QByteArray pendingErrors;
        QJsonObject outcome;
        QString sha256;
        QElapsedTimer clock;
        bool signalled = false;
    };

    void checkStop()
    {
        if (!g_stopDecompile.load() || m_stopping)
            return;
        m_stopping = true;
        // Each run stops its tool's process group as on its own and reports.
        for (const auto &running : m_running) {
            if (!running->signalled && running->process->processId() > 0) {
                ::kill(pid_t(running->process->processId()), SIGTERM);
                running->signalled = true;
            }
        }
    }

    void startMore()
    {
        while (!m_stopping && !g_stopDecompile.load() && int(m_running.size()) < m_settings.jobs
               && m_next < m_packages.size()) {
            const Package &package = m_packages[m_next++];
            start(package);
        }
        if (m_running.empty() && m_loop)
            m_loop->quit();
    }

    void start(const Package &package)
    {
        auto running = std::make_unique<Running>();
        running->package = &package;
        running->clock.start();
        running->sha256 = sha256Of(package.apk);
        const QString record = package.outputFolder + QLatin1Char('/') + QLatin1String(kDoneRecord);
        if (const std::optional<QJsonObject> done = m_settings.skipDone ? doneRecord(record, running->sha256)
                                                                        : std::nullopt) {
            m_host.setPackage(m_packages.size() > 1 ? package.name : QString());
            m_host.appendRow(rowOf(QStringLiteral("Skipped: %1 is done already").arg(package.outputFolder),
                                   pipeline::colours::PaleGreen));
            // The counts are those of the run that left the folder as it is.
            writeSummary(package, running->sha256, QStringLiteral("skipped"), running->clock, *done);
            return;
        }
        // The record speaks for what the folder holds; from now on it may not.
        QFile::remove(record);

        running->process = std::make_unique<QProcess>();
        QProcess *process = running->process.get();
        process->setStandardInputFile(QProcess::nullDevice());
        QStringList arguments{QStringLiteral("decompile"), QStringLiteral("--batch-child"),
                              QStringLiteral("--jsonl"), QStringLiteral("--out"), m_settings.outputBase};
        // Progress always comes: it feeds the batch's own progress line too.
        arguments << QStringLiteral("--progress");
        // The path comes after "--": a name that starts with a dash stays a file.
        arguments << m_settings.childOptions << QStringLiteral("--") << package.apk;
        Running *state = running.get();
        QObject::connect(process, &QProcess::readyReadStandardOutput, [this, state] { readRows(*state); });
        QObject::connect(process, &QProcess::readyReadStandardError, [this, state] { readErrors(*state); });
        QObject::connect(process, &QProcess::finished, [this, state](int status, QProcess::ExitStatus how) {
            finished(state, status, how);
        });
        QObject::connect(process, &QProcess::errorOccurred, [this, state](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finished(state, -1, QProcess::CrashExit);
        });
        m_running.push_back(std::move(running));
        process->start(QCoreApplication::applicationFilePath(), arguments);
    }

    // The completion record in an output folder when it speaks for this APK
    // and these tools.
    std::optional<QJsonObject> doneRecord(const QString &record, const QString &sha256) const
    {
        QFile file(record);
        if (sha256.isEmpty() || m_tools.isEmpty() || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QJsonObject done = QJsonDocument::fromJson(file.readAll()).object();
        if (done.value(QStringLiteral("sha256")).toString() != sha256
            || done.value(QStringLiteral("tools")).toString() != m_tools)
            return std::nullopt;
        return done;
    }

    void writeDone(const Package &package, const QString &sha256, const QJsonObject &outcome)
    {
        if (m_tools.isEmpty() || sha256.isEmpty())
            return;
        QSaveFile file(package.outputFolder + QLatin1Char('/') + QLatin1String(kDoneRecord));
        if (!file.open(QIODevice::WriteOnly))
            return;
        // A file of the output folder like the run's own.
        file.setPermissions(platform::PermissionsOf(platform::PlainFileMode()));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("apk"), package.name},
                                             {QStringLiteral("sha256"), sha256},
                                             {QStringLiteral("tools"), m_tools},
                                             {QStringLiteral("sources"), outcome.value(QStringLiteral("sources"))},
                                             {QStringLiteral("failedMethods"),
                                              outcome.value(QStringLiteral("failedMethods"))}})
                       .toJson(QJsonDocument::Compact)
                   + '\n');
        file.commit();
    }

    // One tool's progress as the run's JSON line gives it; inactive for an empty object.
    static pipeline::ToolProgress toolOf(const QJsonObject &object)
    {
        pipeline::ToolProgress tool;
        tool.step = object.value(QStringLiteral("step")).toInt();
        tool.name = object.value(QStringLiteral("tool")).toString();
        tool.done = object.value(QStringLiteral("done")).toInteger();
        tool.total = object.value(QStringLiteral("total")).toInteger();
        tool.unit = object.value(QStringLiteral("unit")).toString();
        return tool;
    }

    // The whole lines that have arrived; a piece without its break waits in pending.
    static QList<QByteArray> completeLines(QByteArray &pending, const QByteArray &arrived)
    {
        pending += arrived;
        const qsizetype end = pending.lastIndexOf('\n');
        if (end < 0)
            return {};
        QList<QByteArray> lines = pending.left(end).split('\n');
        pending.remove(0, end + 1);
        return lines;
    }

    void readRows(Running &running)
    {
        for (const QByteArray &line : completeLines(running.pending, running.process->readAllStandardOutput()))
            takeLine(running, line);
    }

    void readErrors(Running &running)
    {
        for (const QByteArray &line : completeLines(running.pendingErrors, running.process->readAllStandardError())) {
            m_host.setPackage(m_packages.size() > 1 ? running.package->name : QString());
            m_host.errorLine(line);
        }
    }

    void takeLine(Running &running, const QByteArray &line)
    {
        if (line.isEmpty())
            return;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        m_host.setPackage(m_packages.size() > 1 ? running.package->name : QString());
        if (object.contains(QStringLiteral("outcome"))) {
            running.outcome = object.value(QStringLiteral("outcome")).toObject();
        } else if (object.contains(QStringLiteral("progress"))) {
            const QJsonObject p = object.value(QStringLiteral("progress")).toObject();
            pipeline::JobProgress progress;
            if (!p.isEmpty()) {
                static_cast<pipeline::ToolProgress &>(progress) = toolOf(p);
                progress.alongside = toolOf(p.value(QStringLiteral("alongside")).toObject());
            }
            m_host.setProgress(progress);
        } else if (object.contains(QStringLiteral("text"))) {
            m_host.appendRow(rowOf(object.value(QStringLiteral("text")).toString(),
                                   pipeline::Colour(object.value(QStringLiteral("colour")).toInteger())));
        } else {
            // Not ours (a JVM talking on our output): shown as it came.
            m_host.appendRow(rowOf(QString::fromLocal8Bit(line), pipeline::colours::None));
        }
    }

    void finished(Running *state, int status, QProcess::ExitStatus how)
    {
        readRows(*state);
        if (!state->pending.isEmpty())
            takeLine(*state, state->pending);
        readErrors(*state);
        if (!state->pendingErrors.isEmpty()) {
            state->pendingErrors += '\n';
            readErrors(*state);
        }
        const QString end = state->outcome.value(QStringLiteral("end")).toString();
        QString verdict;
        QJsonObject outcome = state->outcome;
        if (end == QLatin1String("completed") && how == QProcess::NormalExit && status == 0)
            verdict = QStringLiteral("ok");
        else if (end == QLatin1String("refused"))
            verdict = QStringLiteral("refused");
        else if (end == QLatin1String("stopped") || (end.isEmpty() && state->signalled))
            verdict = QStringLiteral("stopped");
        else
            verdict = QStringLiteral("failed");
        if (end.isEmpty() && verdict == QLatin1String("failed")) {
            const QString why = how == QProcess::CrashExit
                ? QStringLiteral("veltrum-cli crashed")
                : QStringLiteral("veltrum-cli exited with status %1").arg(status);
            outcome.insert(QStringLiteral("failedSteps"), QJsonArray{why});
        }
        // A package stopped from outside the batch is no success either.
        if (verdict == QLatin1String("ok"))
            writeDone(*state->package, state->sha256, outcome);
        else
            m_failed = true;
        writeSummary(*state->package, state->sha256, verdict, state->clock, outcome);

        // The process object may not go while its own signal is being sent.
        for (auto it = m_running.begin(); it != m_running.end(); ++it) {
            if (it->get() == state) {
                it->get()->process.release()->deleteLater();
                m_running.erase(it);
                break;
            }
        }
        startMore();
    }

    void writeSummary(const Package &package, const QString &sha256, const QString &status,
                      const QElapsedTimer &clock, const QJsonObject &outcome)
    {
        if (!m_summary)
            return;
        // In the order a reader looks for them; QJsonObject would sort the keys.
        const std::pair<const char *, QJsonValue> fields[] = {
            {"path", package.apk},
            {"sha256", sha256.isEmpty() ? QJsonValue() : QJsonValue(sha256)},
            {"status", status},
            {"classes", pipeline::CountDexClasses(package.apk).classes},
            {"sources", outcome.value(QStringLiteral("sources")).toInteger()},
            {"failedMethods", outcome.value(QStringLiteral("failedMethods")).toInteger()},
            {"seconds", double(clock.nsecsElapsed() / 1000000) / 1000.0},
            {"failedSteps", outcome.value(QStringLiteral("failedSteps")).toArray()},
        };
        QByteArray line = "{";
        for (const auto &[key, value] : fields) {
            const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
            if (line.size() > 1)
                line += ',';
            line += '"' + QByteArray(key) + "\":" + json.mid(1, json.size() - 2);
        }
        line += "}\n";
        m_summary->write(line);
        m_summary->flush();
    }

    BatchSettings m_settings;
    std::vector<Package> m_packages;
    ConsoleHost &m_host;
    QFile *m_summary;
    const QString m_tools;
    std::size_t m_next = 0;
    std::vector<std::unique_ptr<Running>> m_running;
    QEventLoop *m_loop = nullptr;
    bool m_stopping = false;
    bool m_failed = false;
};

// What a batch's child run adds after its rows: how its job ended, for the
// summary line.
QJsonObject outcomeObject(const pipeline::JobOutcome &outcome, const QString &apkPath,
                          const QString &lastRow)
{
    QJsonObject object{{QStringLiteral("end"), QLatin1String(endName(outcome.end))},
                       {QStringLiteral("ok"), outcome.toolsSucceeded && outcome.stepsSucceeded}};
    qint64 sources = 0;
    if (!outcome.outputFolder.isEmpty() && outcome.end != pipeline::JobEnd::Stopped)
        sources = countSources(outcome.outputFolder + QLatin1Char('/') + pipeline::ResultFolderName(apkPath)
                               + QStringLiteral("/src"));
    object.insert(QStringLiteral("sources"), sources);
    // The job counted them as it read the sources, a method once however
    // often its listing repeats the words, and never a string of the app's.
    object.insert(QStringLiteral("failedMethods"), outcome.failedMethods);
    QJsonArray failedSteps;
    static const QString kErrors = QStringLiteral("Finished with errors: ");
    if (lastRow.startsWith(kErrors)) {
        for (const QString &step : lastRow.mid(kErrors.size()).split(QStringLiteral(", ")))
            failedSteps.append(step);
    } else if (outcome.end == pipeline::JobEnd::ApkMissing) {
        failedSteps.append(QStringLiteral("File Dose Not Exist"));
    } else if (outcome.end == pipeline::JobEnd::ArchiveRefused) {
        failedSteps.append(lastRow);
    } else if (outcome.end == pipeline::JobEnd::OverwriteDeclined) {
        failedSteps.append(QStringLiteral("overwrite declined"));
    } else if (outcome.end == pipeline::JobEnd::FolderNotCreated) {
        failedSteps.append(QStringLiteral("creating the output folder"));
    }
    object.insert(QStringLiteral("failedSteps"), failedSteps);
    return QJsonObject{{QStringLiteral("outcome"), object}};
}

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
    const std::optional<QStringList> apks = arguments.parseSome(args, QStringLiteral("APK"));
    if (!apks)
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
    int jobs = 1;
    if (parser.isSet(jobsOption)) {
        bool ok = false;
        jobs = parser.value(jobsOption).toInt(&ok);
        if (!ok || jobs < 1 || jobs > 64)
            return arguments.usageError(QStringLiteral("--jobs needs a whole number from 1 to 64"));
    }
    const bool haveSummary = parser.isSet(summaryOption);
    if (haveSummary && parser.value(summaryOption).isEmpty())
        return arguments.usageError(QStringLiteral("--summary needs a file"));
    const bool child = parser.isSet(childOption);
    const bool batch = !child
        && (apks->size() > 1 || haveSummary || parser.isSet(skipDoneOption) || parser.isSet(jobsOption));
    if (child && apks->size() > 1)
        return arguments.usageError(QStringLiteral("only one APK may be given"));

    const auto format = jsonl ? ConsoleHost::Format::JsonLines
        : ::isatty(STDOUT_FILENO) ? ConsoleHost::Format::Coloured
                                  : ConsoleHost::Format::Plain;
    const QString base = haveOut ? outputField : QDir::currentPath();

    if (batch) {
        BatchSettings settings;
        settings.outputBase = QDir::current().absoluteFilePath(base);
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

        std::vector<Package> packages;
        QHash<QString, QString> folders; // output folder -> the APK that takes it
        for (const QString &given : *apks) {
            if (given.isEmpty())
                return arguments.usageError(QStringLiteral("an APK path is empty"));
            Package package;
            package.apk = QDir::cleanPath(QDir::current().absoluteFilePath(given));
            package.name = pipeline::ApkFileName(package.apk);
            package.outputFolder = QDir::cleanPath(QDir::current().absoluteFilePath(
                pipeline::DeriveOutputFolder(settings.outputBase, package.apk, platform::ToolFolderParent())));
            const auto taken = folders.constFind(package.outputFolder);
            if (taken != folders.constEnd())
                return arguments.usageError(QStringLiteral("%1 and %2 would share the output folder %3")
                                                .arg(*taken, given, package.outputFolder));
            folders.insert(package.outputFolder, given);
            packages.push_back(package);
        }

        // Opened once, appended to: a batch that resumes adds to the same file.
        std::unique_ptr<QFile> summary;
        if (haveSummary) {
            summary = std::make_unique<QFile>(parser.value(summaryOption));
            if (!summary->open(QIODevice::WriteOnly | QIODevice::Append))
                return arguments.usageError(QStringLiteral("cannot open %1: %2")
                                                .arg(summary->fileName(), summary->errorString()));
        }
        ConsoleHost host(format, parser.isSet(progressOption), jobs == 1);
        StopSignals stopSignals;
        Batch run(std::move(settings), std::move(packages), host, summary.get());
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
    if (!parser.isSet(noCacheOption)) {
        // The window's cache, kept to the limit the settings file names (the
        // window's own file when installed; veltrum-cli.ini beside a portable copy).
        request.cacheFolder = platform::CacheFolder();
        request.cacheLimitBytes =
            qint64(core::Settings::load(platform::SettingsFile()).maxCacheMB) * pipeline::ArchiveLimits::MB;
    }

    ConsoleHost host(format, parser.isSet(progressOption), !child);
    StopSignals stopSignals;
    pipeline::DecompileJob job(host, g_stopDecompile);
    const pipeline::JobOutcome outcome = job.run(request);
    if (child)
        host.writeObject(outcomeObject(outcome, request.apkPath, host.lastRow()));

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
