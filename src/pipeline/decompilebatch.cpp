#include "pipeline/decompilebatch.h"

#include "pipeline/locations.h"
#include "platform/filemodes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>

#include <utility>

#include <signal.h>

namespace veltrum::pipeline {

namespace {

OutputLine rowOf(const QString &text, Colour colour)
{
    OutputLine row;
    row.text = text;
    row.colour = colour;
    return row;
}

// Gives an empty string when the file cannot be opened or read. An empty hash later turns off both
// the done-record check and the writing of a new record.
QString sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// These words are what finished() compares against: "completed", "refused" and "stopped" pick
// their own verdicts, and every other word counts as failed.
const char *endName(JobEnd end)
{
    switch (end) {
    case JobEnd::NoApkGiven: return "noapk";
    case JobEnd::ApkMissing: return "missing";
    case JobEnd::OverwriteDeclined: return "declined";
    case JobEnd::FolderNotCreated: return "nofolder";
    case JobEnd::ArchiveRefused: return "refused";
    case JobEnd::NoClassesInJar: return "noclasses";
    case JobEnd::Stopped: return "stopped";
    case JobEnd::Completed: return "completed";
    }
    return "unknown";
}

// One tool's progress as the run's JSON line gives it; inactive for an empty object.
ToolProgress toolOf(const QJsonObject &object)
{
    // A missing key reads as 0 or an empty string, so an empty object yields an inactive, all-zero
    // progress.
    ToolProgress tool;
    tool.step = object.value(QStringLiteral("step")).toInt();
    tool.name = object.value(QStringLiteral("tool")).toString();
    tool.done = object.value(QStringLiteral("done")).toInteger();
    tool.total = object.value(QStringLiteral("total")).toInteger();
    tool.unit = object.value(QStringLiteral("unit")).toString();
    return tool;
}

// The whole lines that have arrived; a piece without its break waits in pending.
QList<QByteArray> completeLines(QByteArray &pending, const QByteArray &arrived)
{
    // Example: pending "ab" plus arrived "c\nde" gives "abc\nde". The last break is at 3, so the
    // lines are ["abc"] and "de" stays pending. Consecutive breaks give empty lines, which
    // takeLine skips.
    pending += arrived;
    const qsizetype end = pending.lastIndexOf('\n');
    if (end < 0)
        return {};
    QList<QByteArray> lines = pending.left(end).split('\n');
    pending.remove(0, end + 1);
    return lines;
}

} // namespace

QString ToolsStamp(const QString &executableFolder)
{
    // The file's trimmed contents. A missing or unreadable file gives an empty stamp.
    QFile stamp(QDir::cleanPath(executableFolder + QStringLiteral("/Data/.veltrum-payload")));
    if (!stamp.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(stamp.readAll()).trimmed();
}

qint64 CountJavaSources(const QString &folder)
{
    qint64 files = 0;
    // Matches files whose names end in .java in every subfolder. A folder that does not exist
    // yields 0.
    QDirIterator it(folder, {QStringLiteral("*.java")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
    }
    return files;
}

QStringList FailedSteps(const JobOutcome &outcome, const QString &lastRow)
{
    static const QString kErrors = QStringLiteral("Finished with errors: ");
    // Example: "Finished with errors: a, b" gives ["a", "b"]. That closing row takes precedence
    // over the end kind.
    if (lastRow.startsWith(kErrors))
        return lastRow.mid(kErrors.size()).split(QStringLiteral(", "));
    switch (outcome.end) {
    case JobEnd::ApkMissing: return {QStringLiteral("File Dose Not Exist")};
    // A refusal's reason is the text of the last row itself.
    case JobEnd::ArchiveRefused: return {lastRow};
    case JobEnd::OverwriteDeclined: return {QStringLiteral("overwrite declined")};
    case JobEnd::FolderNotCreated: return {QStringLiteral("creating the output folder")};
    default: return {};
    }
}

QJsonObject BatchChildOutcome(const JobOutcome &outcome, const QString &apkPath, const QString &lastRow)
{
    QJsonObject object{{QStringLiteral("end"), QLatin1String(endName(outcome.end))},
                       {QStringLiteral("ok"), outcome.toolsSucceeded && outcome.stepsSucceeded}};
    qint64 sources = 0;
    // A stopped run, or one with no output folder, reports 0 sources rather than counting a
    // partial tree.
    if (!outcome.outputFolder.isEmpty() && outcome.end != JobEnd::Stopped)
        sources = CountJavaSources(outcome.outputFolder + QLatin1Char('/') + ResultFolderName(apkPath)
                                   + QStringLiteral("/src"));
    object.insert(QStringLiteral("sources"), sources);
    // The job counted them as it read the sources, a method once however
    // often its listing repeats the words, and never a string of the app's.
    object.insert(QStringLiteral("failedMethods"), outcome.failedMethods);
    object.insert(QStringLiteral("flowRejected"), outcome.flowRejected);
    object.insert(QStringLiteral("failedSteps"), QJsonArray::fromStringList(FailedSteps(outcome, lastRow)));
    // Wrapped under "outcome" because that key is how takeLine tells this line apart from rows and
    // progress.
    return QJsonObject{{QStringLiteral("outcome"), object}};
}

BatchPlan PlanBatch(const QStringList &apks, const QString &outputBase, const QString &executableFolder)
{
    BatchPlan plan;
    QHash<QString, QString> folders; // output folder -> the APK that takes it
    for (const QString &given : apks) {
        // One empty path rejects the whole batch: the plan comes back with no packages and only
        // the error.
        if (given.isEmpty())
            return {{}, QStringLiteral("an APK path is empty")};
        BatchPackage package;
        package.apk = QDir::cleanPath(QDir::current().absoluteFilePath(given));
        package.name = ApkFileName(package.apk);
        package.outputFolder = QDir::cleanPath(
            QDir::current().absoluteFilePath(DeriveOutputFolder(outputBase, package.apk, executableFolder)));
        // Folders are compared after they are made absolute and cleaned, so two spellings of one
        // folder still collide. The error quotes both APKs as the user gave them.
        const auto taken = folders.constFind(package.outputFolder);
        if (taken != folders.constEnd())
            return {{}, QStringLiteral("%1 and %2 would share the output folder %3")
                            .arg(*taken, given, package.outputFolder)};
        folders.insert(package.outputFolder, given);
        plan.packages.push_back(package);
    }
    return plan;
}

class DecompileBatch::Engine
{
public:
    // The sink and stop flag are held by reference and must outlive the engine. summary may be
    // null, which turns off the summary lines.
    Engine(BatchSettings settings, std::vector<BatchPackage> packages, BatchSink &sink, std::atomic_bool &stop,
           QIODevice *summary)
        : m_settings(std::move(settings)),
          m_packages(std::move(packages)),
          m_sink(sink),
          m_stop(stop),
          m_summary(summary)
    {
    }

    int run()
    {
        QEventLoop loop;
        // m_loop is set before startMore so that a batch whose last run finishes can quit this
        // loop.
        m_loop = &loop;
        // A signal handler only sets the flag; the loop looks at it this often.
        QTimer stopWatch;
        QObject::connect(&stopWatch, &QTimer::timeout, [this] { checkStop(); });
        stopWatch.start(50);
        startMore();
        // When every package was skipped as done, nothing is running and the loop is never
        // entered.
        if (!m_running.empty())
            loop.exec();
        m_loop = nullptr;
        // Returns 1 after a stop even if each run that finished had succeeded.
        return m_stopping || m_failed ? 1 : 0;
    }

private:
    // One started or skipped package. pending and pendingErrors hold a partial stdout or stderr
    // line until its break arrives. outcome is the child's last "outcome" object. signalled
    // records that SIGTERM was sent, so no second signal goes out and a run with no outcome counts
    // as stopped.
    struct Running
    {
        const BatchPackage *package = nullptr;
        std::unique_ptr<QProcess> process;
        QByteArray pending;
        QByteArray pendingErrors;
        QJsonObject outcome;
        QString sha256;
        QElapsedTimer clock;
        bool signalled = false;
    };

    // The name the rows go under: none when the batch is one package.
    QString labelOf(const BatchPackage &package) const
    {
        return m_packages.size() > 1 ? package.name : QString();
    }

    void checkStop()
    {
        // Acts once per batch: m_stopping also stops startMore from launching more children.
        if (!m_stop.load() || m_stopping)
            return;
        m_stopping = true;
        // Each run stops its tool's process group as on its own and reports.
        for (const auto &running : m_running) {
            // A process id of 0 means the child has not started yet, so there is nothing to
            // signal.
            if (!running->signalled && running->process->processId() > 0) {
                ::kill(pid_t(running->process->processId()), SIGTERM);
                running->signalled = true;
            }
        }
    }

    void startMore()
    {
        // A package skipped as done adds nothing to m_running, so the loop goes straight on to the
        // next one in the same call.
        while (!m_stopping && !m_stop.load() && int(m_running.size()) < m_settings.jobs
               && m_next < m_packages.size()) {
            const BatchPackage &package = m_packages[m_next++];
            start(package);
        }
        // Quits only once no child is left; with children still running, their finished() calls
        // come back here later.
        if (m_running.empty() && m_loop)
            m_loop->quit();
    }

    void start(const BatchPackage &package)
    {
        auto running = std::make_unique<Running>();
        running->package = &package;
        running->clock.start();
        running->sha256 = sha256Of(package.apk);
        const QString record = package.outputFolder + QLatin1Char('/') + QLatin1String(kDoneRecord);
        // Only consulted with skipDone set; doneRecord also requires a hash and a tools stamp.
        if (const std::optional<QJsonObject> done = m_settings.skipDone ? doneRecord(record, running->sha256)
                                                                        : std::nullopt) {
            m_sink.batchRow(labelOf(package),
                            rowOf(QStringLiteral("Skipped: %1 is done already").arg(package.outputFolder),
                                  colours::PaleGreen));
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
        // The callbacks capture this raw pointer, which stays valid while the unique_ptr sits in
        // m_running; finished() erases that entry last.
        Running *state = running.get();
        QObject::connect(process, &QProcess::readyReadStandardOutput, [this, state] { readRows(*state); });
        QObject::connect(process, &QProcess::readyReadStandardError, [this, state] { readErrors(*state); });
        QObject::connect(process, &QProcess::finished, [this, state](int status, QProcess::ExitStatus how) {
            finished(state, status, how);
        });
        // A program that cannot be started emits no finished signal, so this path reports the run
        // as a crash with status -1.
        QObject::connect(process, &QProcess::errorOccurred, [this, state](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finished(state, -1, QProcess::CrashExit);
        });
        // Listed before start() because finished() finds the run in m_running in order to drop it.
        m_running.push_back(std::move(running));
        process->start(m_settings.program, arguments);
    }

    // The completion record in an output folder when it speaks for this APK
    // and these tools.
    std::optional<QJsonObject> doneRecord(const QString &record, const QString &sha256) const
    {
        QFile file(record);
        if (sha256.isEmpty() || m_settings.toolsStamp.isEmpty() || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // Unparsable content yields an empty object, whose empty sha256 can never equal the
        // non-empty hash required above.
        const QJsonObject done = QJsonDocument::fromJson(file.readAll()).object();
        if (done.value(QStringLiteral("sha256")).toString() != sha256
            || done.value(QStringLiteral("tools")).toString() != m_settings.toolsStamp)
            return std::nullopt;
        return done;
    }

    void writeDone(const BatchPackage &package, const QString &sha256, const QJsonObject &outcome)
    {
        // Uses the same conditions as doneRecord, so a record is only written when a later batch
        // could accept it.
        if (m_settings.toolsStamp.isEmpty() || sha256.isEmpty())
            return;
        // QSaveFile writes to a temporary file and replaces the record only on commit(), so a
        // half-written record is never left behind.
        QSaveFile file(package.outputFolder + QLatin1Char('/') + QLatin1String(kDoneRecord));
        if (!file.open(QIODevice::WriteOnly))
            return;
        // A file of the output folder like the run's own.
        file.setPermissions(platform::PermissionsOf(platform::PlainFileMode()));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("apk"), package.name},
                                             {QStringLiteral("sha256"), sha256},
                                             {QStringLiteral("tools"), m_settings.toolsStamp},
                                             {QStringLiteral("sources"), outcome.value(QStringLiteral("sources"))},
                                             {QStringLiteral("failedMethods"),
                                              outcome.value(QStringLiteral("failedMethods"))},
                                             {QStringLiteral("flowRejected"),
                                              outcome.value(QStringLiteral("flowRejected"))}})
                       .toJson(QJsonDocument::Compact)
                   + '\n');
        file.commit();
    }

    void readRows(Running &running)
    {
        for (const QByteArray &line : completeLines(running.pending, running.process->readAllStandardOutput()))
            takeLine(running, line);
    }

    void readErrors(Running &running)
    {
        for (const QByteArray &line : completeLines(running.pendingErrors, running.process->readAllStandardError()))
            m_sink.batchErrorLine(labelOf(*running.package), line);
    }

    void takeLine(Running &running, const QByteArray &line)
    {
        if (line.isEmpty())
            return;
        // A line that is not a JSON object parses to an empty object and ends up in the last
        // branch.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const QString label = labelOf(*running.package);
        if (object.contains(QStringLiteral("outcome"))) {
            running.outcome = object.value(QStringLiteral("outcome")).toObject();
        } else if (object.contains(QStringLiteral("progress"))) {
            const QJsonObject p = object.value(QStringLiteral("progress")).toObject();
            JobProgress progress;
            // An empty progress object produces the default JobProgress, which reports that no
            // tool is active.
            if (!p.isEmpty()) {
                static_cast<ToolProgress &>(progress) = toolOf(p);
                progress.alongside = toolOf(p.value(QStringLiteral("alongside")).toObject());
            }
            m_sink.batchProgress(label, progress);
        } else if (object.contains(QStringLiteral("text"))) {
            m_sink.batchRow(label, rowOf(object.value(QStringLiteral("text")).toString(),
                                         Colour(object.value(QStringLiteral("colour")).toInteger())));
        } else {
            // Not ours (a JVM talking on our output): shown as it came.
            m_sink.batchRow(label, rowOf(QString::fromLocal8Bit(line), colours::None));
        }
    }

    void finished(Running *state, int status, QProcess::ExitStatus how)
    {
        // Drains output that arrived after the last ready signal. A final line with no break is
        // taken as it stands.
        readRows(*state);
        if (!state->pending.isEmpty())
            takeLine(*state, state->pending);
        readErrors(*state);
        // Appending a break flushes the partial stderr line through completeLines as one whole
        // line.
        if (!state->pendingErrors.isEmpty()) {
            state->pendingErrors += '\n';
            readErrors(*state);
        }
        const QString end = state->outcome.value(QStringLiteral("end")).toString();
        QString verdict;
        QJsonObject outcome = state->outcome;
        // Example: end "completed" with exit status 1 gives "failed". Because end is not empty,
        // the child's own failedSteps are kept as they are.
        if (end == QLatin1String("completed") && how == QProcess::NormalExit && status == 0)
            verdict = QStringLiteral("ok");
        else if (end == QLatin1String("refused"))
            verdict = QStringLiteral("refused");
        else if (end == QLatin1String("stopped") || (end.isEmpty() && state->signalled))
            verdict = QStringLiteral("stopped");
        else
            verdict = QStringLiteral("failed");
        // Only a child that wrote no outcome gets a reason made up from its exit status.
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
                // The QProcess is released and deleted later. The Running entry, along with state,
                // is destroyed here, so nothing after this loop touches state.
                it->get()->process.release()->deleteLater();
                m_running.erase(it);
                break;
            }
        }
        // Starts a package in the freed slot, or quits the loop when none is left running.
        startMore();
    }

    void writeSummary(const BatchPackage &package, const QString &sha256, const QString &status,
                      const QElapsedTimer &clock, const QJsonObject &outcome)
    {
        // Example: 1234567890 ns becomes 1234 ms and then 1.234 seconds. An empty hash is written
        // as null, and outcome keys that are missing give 0 or [].
        if (!m_summary)
            return;
        // In the order a reader looks for them; QJsonObject would sort the keys.
        const std::pair<const char *, QJsonValue> fields[] = {
            {"path", package.apk},
            {"sha256", sha256.isEmpty() ? QJsonValue() : QJsonValue(sha256)},
            {"status", status},
            {"classes", CountDexClasses(package.apk).classes},
            {"sources", outcome.value(QStringLiteral("sources")).toInteger()},
            {"failedMethods", outcome.value(QStringLiteral("failedMethods")).toInteger()},
            {"flowRejected", outcome.value(QStringLiteral("flowRejected")).toInteger()},
            {"seconds", double(clock.nsecsElapsed() / 1000000) / 1000.0},
            {"failedSteps", outcome.value(QStringLiteral("failedSteps")).toArray()},
        };
        QByteArray line = "{";
        for (const auto &[key, value] : fields) {
            // Each value is serialised alone as a one-element array, and the brackets are then cut
            // off. For example, [3] becomes 3, and a string keeps its JSON quoting and escapes.
            const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
            if (line.size() > 1)
                line += ',';
            line += '"' + QByteArray(key) + "\":" + json.mid(1, json.size() - 2);
        }
        line += "}\n";
        m_summary->write(line);
        // Flushed after each line so that the summary of finished packages reaches the file while
        // the batch is still running.
        if (auto *file = qobject_cast<QFileDevice *>(m_summary))
            file->flush();
    }

    BatchSettings m_settings;
    std::vector<BatchPackage> m_packages;
    BatchSink &m_sink;
    std::atomic_bool &m_stop;
    QIODevice *m_summary;
    // The index in m_packages of the next package to start; it never goes back.
    std::size_t m_next = 0;
    // The children still running, which own their Running state. Its size is what limits
    // concurrency to jobs.
    std::vector<std::unique_ptr<Running>> m_running;
    QEventLoop *m_loop = nullptr;
    bool m_stopping = false;
    bool m_failed = false;
};

DecompileBatch::DecompileBatch(BatchSettings settings, std::vector<BatchPackage> packages, BatchSink &sink,
                               std::atomic_bool &stop, QIODevice *summary)
    : m_engine(std::make_unique<Engine>(std::move(settings), std::move(packages), sink, stop, summary))
{
}

DecompileBatch::~DecompileBatch() = default;

int DecompileBatch::run()
{
    return m_engine->run();
}

} // namespace veltrum::pipeline
