#include "pipeline/decompilejob.h"

#include "pipeline/consolerunner.h"
#include "pipeline/decompilecache.h"
#include "pipeline/failedmethods.h"
#include "pipeline/folderholdings.h"
#include "pipeline/jobprogress.h"
#include "pipeline/jobrows.h"
#include "pipeline/locations.h"
#include "pipeline/resourcenames.h"
#include "pipeline/splitpackage.h"
#include "pipeline/timestamp.h"
#include "platform/filemodes.h"
#include "platform/movedirectory.h"
#include "platform/processgroup.h"
#include "platform/ziparchive.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>

namespace veltrum::pipeline {

namespace {

const QString kWorkPrefix = QStringLiteral(".run-");
// The well-known library packages, a list beside the launchers, for both
// dex2jar and jad when the user leaves the libraries undecompiled.
const QString kLibraryList = QStringLiteral("-xlibraries.txt");

// Each run works in private folders named after the process: one inside the
// tool folder, so that no APK name can reach the tools' own files, and one
// inside the output folder, where this run's results wait until they replace
// the earlier ones; two runs side by side keep apart. Folders of runs whose
// process is gone (killed, or crashed) are what is left of them; clear those.
void clearLeftoverWorkFolders(const QString &parent)
{
    const QDir folder(parent);
    const QStringList entries = folder.entryList({kWorkPrefix + QStringLiteral("*")},
                                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString rest = entry.mid(kWorkPrefix.size());
        bool isPid = false;
        const qint64 pid = rest.section(QLatin1Char('-'), 0, 0).toLongLong(&isPid);
        if (!isPid || pid <= 0 || pid == QCoreApplication::applicationPid())
            continue;
        if (platform::ProcessExists(pid))
            continue;
        QDir(folder.filePath(entry)).removeRecursively();
    }
}

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

int countJavaFiles(const QString &folder)
{
    int count = 0;
    QDirIterator it(folder, {QStringLiteral("*.java")},
                    QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

// A row of tool output may hold several lines; the last one with text in it.
QString lastLineOf(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString trimmed = line->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

// apktool's words when it gave up on the resources table: a package it has
// no framework for, or an exception from its resource decoding.
const QRegularExpression kMissingFramework(
    QStringLiteral("Can't find framework resources for package of id: (\\d+)"));
const QRegularExpression kResourceFailure(
    QStringLiteral("Can't find framework resources|brut\\.androlib\\.res\\.|decodeResources|resources\\.arsc"));

// apktool names each dex as baksmali starts on it: when the run then fails
// with no word of the resources, that dex is the one it could not read.
const QRegularExpression kBaksmaling(QStringLiteral("Baksmaling (classes\\d*\\.dex)"));

const QString kFrameworkAdvice = QStringLiteral(
    "add the framework APK with Options > Frameworks... or `veltrum-cli framework add FILE`, "
    "then decompile again.");
const QString kWithoutResources = QStringLiteral(
    "The result has smali and the undecoded resources.arsc but no decoded res/ or "
    "AndroidManifest.xml text; ");

// The row that follows apktool's second try, without the resources.
QString resourceFailureRow(const QString &frameworkId, bool retrySucceeded)
{
    if (!frameworkId.isEmpty()) {
        const QString cause = QStringLiteral("apktool could not decode the resources: they need the "
                                             "framework of package id %1, which is not installed")
                                  .arg(frameworkId);
        return retrySucceeded ? cause + QStringLiteral(". ") + kWithoutResources + kFrameworkAdvice
                              : cause + QStringLiteral(", and it failed without them as well; ")
                + kFrameworkAdvice;
    }
    return retrySucceeded
        ? QStringLiteral("apktool could not decode the resources. ") + kWithoutResources
            + QStringLiteral("if they need a framework that is not installed, ") + kFrameworkAdvice
        : QStringLiteral("apktool could not decode the resources, and it failed without them as well.");
}

enum class Copied { Failed, Made, Itself };

// Copies a file, replacing the target; copying a file onto itself is a no-op
// rather than the loss of the file.
Copied copyReplacing(const QString &source, const QString &target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return Copied::Itself;
    if (to.exists() && !to.isDir())
        QFile::remove(target);
    return QFile::copy(source, target) ? Copied::Made : Copied::Failed;
}

// "1 method", "2 methods"
QString counted(int number, const QString &one, const QString &many)
{
    return QString::number(number) + QLatin1Char(' ') + (number == 1 ? one : many);
}

QString methods(int number)
{
    return counted(number, QStringLiteral("method"), QStringLiteral("methods"));
}

// "3 methods in 2 files were not decompiled"
QString failedMethodsPhrase(int methodCount, int files)
{
    return methods(methodCount) + QStringLiteral(" in ")
        + counted(files, QStringLiteral("file"), QStringLiteral("files"))
        + (methodCount == 1 ? QStringLiteral(" was") : QStringLiteral(" were")) + QStringLiteral(" not decompiled");
}

// "1 member", "2 members"
QString members(int number)
{
    return counted(number, QStringLiteral("member"), QStringLiteral("members"));
}

// "2 members in 1 file are rejected by javac's flow analysis"
QString flowRejectedPhrase(int memberCount, int files)
{
    return members(memberCount) + QStringLiteral(" in ")
        + counted(files, QStringLiteral("file"), QStringLiteral("files"))
        + (memberCount == 1 ? QStringLiteral(" is") : QStringLiteral(" are"))
        + QStringLiteral(" rejected by javac's flow analysis");
}

} // namespace

// The state of one run: the names it derived once at its start, the rows it
// has added, which become the log at its end, and the steps that failed.
class DecompileJob::Run : private JobRows
{
public:
    Run(JobHost &host, std::atomic_bool &stop, JobTiming timing)
        : JobRows(host),
          m_host(host),
          m_stop(stop),
          m_timing(timing),
          m_runner([this](const OutputLine &row) { toolRow(row); },
                   [this] {
                       m_host.pump();
                       advanceOwnCode();
                   },
                   stop, RunnerTiming{timing.cycle, timing.silenceLimit})
    {
    }

    JobOutcome execute(const DecompileRequest &request);

private:
    void toolRow(const OutputLine &row)
    {
        if (row.colour != colours::None) {
            add(row);
            return;
        }
        add(IsToolFailureRow(row.text) ? OutputLine{row.text, colours::Red} : row);
        const QString line = lastLineOf(row.text);
        if (!line.isEmpty())
            m_lastToolLine = line;
        if (m_watchResources)
            watchResources(row.text);
        if (m_own.watching)
            watchOwnClasses(row.text);
        if (m_step && m_step->take(row.text))
            publishProgress();
    }
    void beginStep(StepProgress::Tool tool, int step, qint64 total)
    {
        m_step.emplace(tool, step, total);
        publishProgress();
    }
    void publishProgress()
    {
        JobProgress progress;
        if (m_step)
            static_cast<ToolProgress &>(progress) = m_step->progress();
        if (m_alongside)
            progress.alongside = m_alongside->progress();
        m_host.setProgress(progress);
    }
    // Results leave the run with the modes any result gets, whatever the
    // tool that made them gave them.
    void plainModes(const QString &path)
    {
        const QString failure = platform::ApplyPlainModes(path);
        if (!failure.isEmpty())
            error(failure, QStringLiteral("setting the permissions"));
    }
    void watchOwnClasses(const QString &text)
    {
        static const QRegularExpression ready(
            QStringLiteral("^the app's own classes are ready: \\d+ classes in .*; (\\d+) library classes follow$"));
        const QRegularExpressionMatch match = ready.match(text);
        if (match.hasMatch()) {
            m_own.jarReady = true;
            m_own.libraryClasses = match.captured(1).toLongLong();
        }
    }
    void watchResources(const QString &text)
    {
        if (m_frameworkId.isEmpty()) {
            const QRegularExpressionMatch missing = kMissingFramework.match(text);
            if (missing.hasMatch())
                m_frameworkId = missing.captured(1);
        }
        m_resourcesFailed = m_resourcesFailed || kResourceFailure.match(text).hasMatch();
        const QRegularExpressionMatch dex = kBaksmaling.match(text);
        if (dex.hasMatch())
            m_smaliDex = dex.captured(1);
    }
    // Names what failed for the closing row, once, in the order it happened.
    void failed(const QString &what)
    {
        if (!m_failures.contains(what))
            m_failures.append(what);
    }
    void error(const QString &text, const QString &step)
    {
        add(text, colours::Red);
        m_outcome.stepsSucceeded = false;
        failed(step);
    }

    // false when the run was stopped; succeeded says whether the tool did its work.
    bool runTool(const QString &name, const QString &program, const QStringList &arguments,
                 bool *succeeded = nullptr)
    {
        m_lastToolLine.clear();
        return account(name, m_runner.run(program, arguments, m_toolFolder, name), succeeded);
    }
    bool finishTool(const QString &name, BackgroundTool &tool, bool *succeeded)
    {
        m_lastToolLine.clear();
        return account(name, m_runner.finish(tool), succeeded);
    }
    bool account(const QString &name, const RunResult &result, bool *succeeded)
    {
        m_lastResult = result;
        if (succeeded)
            *succeeded = result.succeeded();
        if (!result.succeeded()) {
            m_outcome.toolsSucceeded = false;
            failed(name);
        }
        return result.end != RunEnd::Stopped;
    }

    std::unique_ptr<QTemporaryDir> makeWorkFolder(const QString &parent, bool report = true);
    bool prepareWork(const QString &apk, const QString &apkName, const QString &outputFolder,
                     bool report);
    enum class Decode { Everything, NoResources, NoSmali };
    QStringList apktoolArguments(const QString &apkName, const QString &resultName,
                                 Decode decode = Decode::Everything) const;
    QStringList apktoolDecode(const QString &output, const QString &input,
                              Decode decode = Decode::Everything) const;
    bool retryApart(const QString &result, const QString &apkName, const QString &resultName,
                    Decode decode, bool *retried);
    bool decodeSmaliApart(const QString &result);
    bool decodeSplits(const QString &resultName);
    bool unpackSplitPackage(const QString &container, const QString &baseName, const ArchiveLimits &limits);
    void takeSplitJar();
    std::unique_ptr<BackgroundTool> startResourcesEarly(const QString &apk, const QString &apkName,
                                                        const QString &outputFolder,
                                                        const QString &resultName, int dexFiles);
    bool decodeResources(const QString &apk, const QString &apkName, const QString &outputFolder,
                         const QString &resultName, BackgroundTool *early);
    bool move(const QString &source, const QString &destination, const QString &step);
    QString stage(const QString &produced, const QString &kind, const QString &step);
    bool mayReplace(const QString &staged, const QString &destination, bool succeeded) const;
    bool replace(const QString &staged, const QString &destination, const QString &step);
    void installResources(const QString &staged, bool succeeded);
    void installSources(const QString &staged, bool succeeded);
    bool nameResourceIds(const QString &sources, const ResourceNames::SourceReader &read);
    void readSources(const QString &sources, bool nameIds);
    void reportFailedMethods();
    bool cacheArgument(const QString &cacheFolder, QString *argument);
    QString dex2jarCacheArgument(const QString &cacheFolder);
    bool prepareCache(const DecompileRequest &request);
    QString ownCodeFolder();
    QString libraryList() const;
    QStringList jadArguments(const QString &sources, const QString &listOption, const QString &classes) const;
    bool runJad(const QString &sources, const QString &listOption, const QString &classes, bool *decompiled);
    void advanceOwnCode();
    void startOwnCode();
    bool takeOwnCode();
    void installOwnCode(bool decompiled);
    bool decompileClasses(const DecompileRequest &request, const QString &classes);
    void installProduced(const QString &produced, bool decompiled);
    void mergeLibrarySources(const QString &produced);
    void endJadStep(const DecompileRequest &request);
    void discardUnreadableJar();
    FolderHoldings holdings() const;
    OutputLine closingRow() const;
    JobOutcome finish(JobEnd end);
    JobOutcome stopped();

    JobHost &m_host;
    std::atomic_bool &m_stop;
    JobTiming m_timing;
    ConsoleRunner m_runner;
    QElapsedTimer m_clock;
    QStringList m_failures;
    QString m_lastToolLine;
    RunResult m_lastResult; // of the tool that ran last
    bool m_watchResources = false; // apktool's first try is at work
    bool m_resourcesFailed = false;
    QString m_smaliDex; // the dex baksmali was at when apktool's first try ended
    QString m_frameworkId; // the package id apktool found no framework for
    std::optional<StepProgress> m_step; // the tool at work, while one is
    std::optional<StepProgress> m_alongside; // apktool, while it works beside dex2jar
    JobOutcome m_outcome;
    QString m_toolFolder;
    QString m_resources; // apktool's tree in the output folder; the sources go in its src
    QString m_decoded;   // m_resources, once this run's apktool result is in place
    QString m_jar;
    QString m_classes;   // the jar's classes, unpacked beside it
    QString m_apkCopy;
    // What of the output folder this run has put in place.
    bool m_jarNew = false, m_classesNew = false, m_resourcesNew = false, m_sourcesNew = false;
    // The failed methods of this run's sources, counted as they were read.
    std::optional<FailedMethodTally> m_failedMethods;
    std::unique_ptr<QTemporaryDir> m_work;    // in the tool folder
    std::unique_ptr<QTemporaryDir> m_staging; // in the output folder
    // A split package's APKs and the dex of them all, unpacked in the tool folder.
    std::unique_ptr<QTemporaryDir> m_split;
    UnpackedSplitPackage m_package;
    QString m_splitDex; // what dex2jar converts in place of the container
    bool m_nameIds = true;
    bool m_cacheChecked = false;
    QString m_cacheOption; // jad's -c<folder>, or empty: no cache
    QString m_dex2jarCacheOption; // dex2jar's, the same way
    // The app's own code first: dex2jar writes the app's classes (with the
    // shapes of the others) before it translates the libraries, jad
    // decompiles them beside the tools still at work, and their sources are
    // put in place before the libraries' join them.
    struct OwnCode
    {
        QString folder;        // in the work folder; empty: the tool folder predates the order
        bool watching = false; // dex2jar is at work
        bool jarReady = false; // dex2jar said own.jar is whole
        qint64 libraryClasses = -1; // how many it said follow; -1: it did not say
        std::unique_ptr<BackgroundTool> jad; // at work on it, beside the tool in front
        bool taken = false;    // its sources went their way (put in place, or refused)
        bool decompiled = false;
        int files = 0;         // the sources it put in place
        bool unnamed = false;  // put in place before apktool's resource table was
        bool advancing = false;
    } m_own;
};

std::unique_ptr<QTemporaryDir> DecompileJob::Run::makeWorkFolder(const QString &parent,
                                                               bool report)
{
    clearLeftoverWorkFolders(parent);
    auto folder = std::make_unique<QTemporaryDir>(
        parent + QLatin1Char('/') + kWorkPrefix
        + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX"));
    if (folder->isValid())
        return folder;
    if (report)
        error(QStringLiteral("Could not creat directory. ") + parent + QLatin1Char('/') + kWorkPrefix
              + QStringLiteral("*: ") + folder->errorString(),
          QStringLiteral("making the work folder"));
    return nullptr;
}

bool DecompileJob::Run::move(const QString &source, const QString &destination, const QString &step)
{
    if (platform::MoveDirectory(source, destination))
        return true;
    // What could not be moved stays where it is, and the row says where.
    if (m_work)
        m_work->setAutoRemove(false);
    error(QStringLiteral("Could not move ") + source + QStringLiteral(" to ") + destination, step);
    return false;
}

// A tool's result waits in the output folder's work folder, on the file
// system of the folder it is to replace, so that the replacing is a rename.
// Empty when the tool left nothing.
QString DecompileJob::Run::stage(const QString &produced, const QString &kind, const QString &step)
{
    if (!m_staging || !QFileInfo(produced).isDir())
        return {};
    const QString staged = m_staging->filePath(kind);
    return move(produced, staged, step) ? staged : QString();
}

// A failed step leaves the earlier result whole; with none to keep, what the
// step did manage is still worth reading.
bool DecompileJob::Run::mayReplace(const QString &staged, const QString &destination,
                                   bool succeeded) const
{
    return QFileInfo(staged).isDir() && (succeeded || !entryExists(destination));
}

bool DecompileJob::Run::replace(const QString &staged, const QString &destination,
                                const QString &step)
{
    if (platform::ReplaceDirectory(staged, destination))
        return true;
    error(QStringLiteral("Could not replace ") + destination
              + QStringLiteral(" with this run's result; the earlier one stays"),
          step);
    return false;
}

// The sources live inside apktool's tree but are a result of their own: a new
// tree takes the earlier sources along, for jad's to replace as a whole.
void DecompileJob::Run::installResources(const QString &staged, bool succeeded)
{
    // A tree that holds only the app's own sources, put there by this run
    // while apktool worked, is no earlier result to keep.
    const bool onlyOwnCode = m_sourcesNew
        && QDir(m_resources).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            == QStringList{QStringLiteral("src")};
    if (!mayReplace(staged, m_resources, succeeded || onlyOwnCode))
        return;
    const QString step = QStringLiteral("moving the resources");
    const QString earlierSources = m_resources + QStringLiteral("/src");
    const QString carried = staged + QStringLiteral("/src");
    const bool carry = entryExists(earlierSources);
    if (carry && !(QDir(carried).removeRecursively() && QDir().rename(earlierSources, carried))) {
        error(QStringLiteral("Could not move ") + earlierSources + QStringLiteral(" to ") + carried
                  + QStringLiteral("; the earlier resources stay"),
              step);
        return;
    }
    m_resourcesNew = replace(staged, m_resources, step);
    if (!m_resourcesNew && carry)
        QDir().rename(carried, earlierSources);
}

// The step between the decompiler and the sources' move into place: one row
// that says what it did, or why it did nothing; it never fails the run.
// read sees every source it reads; false when it did not read them all.
bool DecompileJob::Run::nameResourceIds(const QString &sources, const ResourceNames::SourceReader &read)
{
    const ResourceNames names = m_decoded.isEmpty()
        ? ResourceNames()
        : ResourceNames::fromDecodedFolder(m_decoded);
    if (!names.isUsable()) {
        add(names.problem().isEmpty()
                ? QStringLiteral("No resource table from apktool: resource ids stay numbers")
                : names.problem(),
            colours::PaleGreen);
        return false;
    }
    const ResourceNames::TreeResult named = names.rewriteTree(sources, [this] {
        m_host.pump();
        return !m_stop;
    }, read);
    if (named.stopped)
        return false;
    QString row = QStringLiteral("Resource ids named: %1 in %2 Java files").arg(named.literals).arg(named.files);
    if (named.unwritten > 0)
        row += QStringLiteral("; %1 files could not be written and keep their numbers").arg(named.unwritten);
    add(row, colours::PaleGreen);
    return true;
}

// Every source of the decompiler is read once here: for the resource names
// when they are wanted, and for the methods it could not decompile.
void DecompileJob::Run::readSources(const QString &sources, bool nameIds)
{
    if (m_stop || !QFileInfo(sources).isDir())
        return;
    FailedMethodTally tally(sources);
    const auto count = [&tally](const QString &path, const QByteArray &source) { tally.take(path, source); };
    if (!(nameIds && nameResourceIds(sources, count))) {
        if (m_stop || !tally.readTree([this] {
                m_host.pump();
                return !m_stop;
            }))
            return;
    }
    if (m_failedMethods)
        m_failedMethods->absorb(tally);
    else
        m_failedMethods = std::move(tally);
}

// One row per source with methods the decompiler gave up on or members
// javac's flow analysis rejects, named as it lies in the output folder (the
// folder the run's rows name), once the sources are there.
void DecompileJob::Run::reportFailedMethods()
{
    if (!m_sourcesNew || !m_failedMethods)
        return;
    const QList<FailedMethodTally::File> files = m_failedMethods->files();
    const QString sources = QDir(m_outcome.outputFolder).relativeFilePath(m_resources + QStringLiteral("/src"));
    m_outcome.filesWithFailedMethods = 0;
    m_outcome.filesWithFlowRejected = 0;
    for (const FailedMethodTally::File &file : files) {
        QStringList counts;
        if (file.methods > 0) {
            counts << methods(file.methods) + QStringLiteral(" not decompiled");
            ++m_outcome.filesWithFailedMethods;
        }
        if (file.flowRejected > 0) {
            counts << members(file.flowRejected) + QStringLiteral(" rejected by javac's flow analysis");
            ++m_outcome.filesWithFlowRejected;
        }
        add(sources + QLatin1Char('/') + file.path + QStringLiteral(": ") + counts.join(QStringLiteral(", ")),
            colours::PaleYellow);
    }
    m_outcome.failedMethods = m_failedMethods->methods();
    m_outcome.flowRejected = m_failedMethods->flowRejected();
}

void DecompileJob::Run::installSources(const QString &staged, bool succeeded)
{
    const QString sources = m_resources + QStringLiteral("/src");
    if (!mayReplace(staged, sources, succeeded))
        return;
    const QString step = QStringLiteral("moving the sources");
    const bool madeResources = !entryExists(m_resources);
    if (!QDir().mkpath(m_resources)) {
        error(QStringLiteral("Could not creat directory. ") + m_resources, step);
        return;
    }
    if (madeResources)
        plainModes(m_resources);
    m_sourcesNew = replace(staged, sources, step);
}

// Our dex2jar launcher puts only a whole jar in place; a converter that opens
// its jar before converting, as enjarify does, leaves an empty one when
// stopped, which must not pass for a result later.
void DecompileJob::Run::discardUnreadableJar()
{
    if (QFileInfo(m_jar).isFile() && platform::ZipArchive(m_jar).entryCount() == 0)
        QFile::remove(m_jar);
}

FolderHoldings DecompileJob::Run::holdings() const
{
    const auto held = [](bool present, bool fresh) {
        return !present ? Held::Missing : fresh ? Held::New : Held::Earlier;
    };
    // The sources live inside apktool's tree; the tree without them is the resources.
    const QStringList tree = QDir(m_resources).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    FolderHoldings holdings;
    holdings.apk = QFileInfo(m_apkCopy).isFile();
    holdings.jar = held(QFileInfo(m_jar).isFile(), m_jarNew);
    holdings.classes = held(QFileInfo(m_classes).isDir(), m_classesNew);
    holdings.resources = held(!tree.isEmpty() && tree != QStringList{QStringLiteral("src")}, m_resourcesNew);
    holdings.sources = held(QFileInfo(m_resources + QStringLiteral("/src")).isDir(), m_sourcesNew);
    return holdings;
}

// The private work folders and the copy apktool reads; false when they
// could not be made (with rows saying so when report is set).
bool DecompileJob::Run::prepareWork(const QString &apk, const QString &apkName,
                                    const QString &outputFolder, bool report)
{
    if (m_staging)
        return true;
    m_work = makeWorkFolder(m_toolFolder, report);
    if (m_work)
        m_staging = makeWorkFolder(outputFolder, report);
    if (!m_staging) {
        m_work.reset();
        return false;
    }
    const QString workApk = m_work->filePath(apkName);
    if (copyReplacing(apk, workApk) != Copied::Failed)
        return true;
    if (!report) {
        m_staging.reset();
        m_work.reset();
        return false;
    }
    // apktool still gets its turn: its own rows say what it makes of it.
    error(QStringLiteral("Could not copy ") + apk + QStringLiteral(" to ") + workApk,
          QStringLiteral("copying the APK"));
    return true;
}

// apktool reads a copy in the private work folder and writes into it; the
// paths it gets begin with the work folder's name, never with a dash.
QStringList DecompileJob::Run::apktoolArguments(const QString &apkName,
                                                const QString &resultName,
                                                Decode decode) const
{
    const QString work = QDir(m_toolFolder).relativeFilePath(m_work->path());
    return apktoolDecode(work + QStringLiteral("/res/") + resultName, work + QLatin1Char('/') + apkName,
                         decode);
}

QStringList DecompileJob::Run::apktoolDecode(const QString &output, const QString &input,
                                             Decode decode) const
{
    // The heap apktool's own launcher gives it: without a limit the JVM
    // takes a quarter of the machine's memory, and it works alongside dex2jar.
    QStringList arguments{QStringLiteral("-Xmx512m"), QStringLiteral("-jar"),
                          QStringLiteral("apktool.jar"), QStringLiteral("d")};
    if (decode == Decode::NoResources)
        arguments.append(QStringLiteral("-r"));
    else if (decode == Decode::NoSmali)
        arguments.append(QStringLiteral("-s"));
    arguments += {QStringLiteral("-p"), QStringLiteral("framework"), QStringLiteral("-o"), output, input};
    return arguments;
}

// Each split's resources beside the base's, under splits/<name>; false when
// the run was stopped. The paths begin with the work folders' names.
bool DecompileJob::Run::decodeSplits(const QString &resultName)
{
    const QDir tools(m_toolFolder);
    const QString splits = tools.relativeFilePath(m_work->path()) + QStringLiteral("/res/") + resultName
        + QStringLiteral("/splits/");
    for (const SplitApk &split : std::as_const(m_package.splits)) {
        if (!runTool(QStringLiteral("apktool"), QStringLiteral("java"),
                     apktoolDecode(splits + split.name, tools.relativeFilePath(split.path))))
            return false;
    }
    return true;
}

// The container's APKs unpacked and the dex of them all in one archive; false
// with a red row when the package cannot be decompiled.
bool DecompileJob::Run::unpackSplitPackage(const QString &container, const QString &baseName,
                                           const ArchiveLimits &limits)
{
    const QString step = QStringLiteral("unpacking the split package");
    m_split = makeWorkFolder(m_toolFolder);
    if (!m_split)
        return false;
    const QString packageFolder = m_split->filePath(QStringLiteral("package"));
    if (!QDir().mkpath(packageFolder)) {
        error(QStringLiteral("Could not creat directory. ") + packageFolder, step);
        return false;
    }
    m_package = UnpackSplitPackage(container, packageFolder, limits);
    if (!m_package.error.isEmpty()) {
        error(m_package.error, step);
        return false;
    }
    // A plain name in the work folder; takeSplitJar() moves the jar to its place.
    m_splitDex = m_split->filePath(baseName + QStringLiteral(".apk"));
    const QString failure = WriteCombinedDex(m_package, m_splitDex, m_split->filePath(QStringLiteral("dex")));
    if (!failure.isEmpty()) {
        error(failure, step);
        return false;
    }
    QStringList names;
    for (const SplitApk &split : std::as_const(m_package.splits))
        names.append(split.name);
    add(QStringLiteral("Split package: base %1, %2 splits%3")
            .arg(QFileInfo(m_package.base).fileName())
            .arg(names.size())
            .arg(names.isEmpty() ? QString() : QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')')),
        colours::PaleGreen);
    return true;
}

// dex2jar wrote the jar beside the combined dex, in the tool folder; it
// takes the place the output folder keeps for it, as a jar of an APK would.
void DecompileJob::Run::takeSplitJar()
{
    const QString produced = m_splitDex.left(m_splitDex.size() - int(qstrlen(".apk"))) + QStringLiteral("_dex2jar.jar");
    QFile::remove(m_jar);
    if (!QFileInfo(produced).isFile())
        return;
    if (!QFile::rename(produced, m_jar) && !QFile::copy(produced, m_jar))
        error(QStringLiteral("Could not move ") + produced + QStringLiteral(" to ") + m_jar,
              QStringLiteral("moving the jar"));
}

// Any trouble here leaves the resources to their own step, which reports it
// in its place.
std::unique_ptr<BackgroundTool> DecompileJob::Run::startResourcesEarly(const QString &apk,
                                                                       const QString &apkName,
                                                                       const QString &outputFolder,
                                                                       const QString &resultName,
                                                                       int dexFiles)
{
    if (!prepareWork(apk, apkName, outputFolder, false))
        return nullptr;
    // Its rows wait for their place, but its progress shows as it goes.
    m_alongside.emplace(StepProgress::Tool::Apktool, 2, dexFiles);
    return m_runner.start(QStringLiteral("java"), apktoolArguments(apkName, resultName),
                          m_toolFolder, QStringLiteral("apktool"), [this](const OutputLine &row) {
                              if (m_alongside && m_alongside->take(row.text))
                                  publishProgress();
                          });
}

// false when the run was stopped.
bool DecompileJob::Run::decodeResources(const QString &apk, const QString &apkName,
                                        const QString &outputFolder, const QString &resultName,
                                        BackgroundTool *early)
{
    const QString apktool = QStringLiteral("apktool");
    bool decoded = false;
    if (early) {
        m_watchResources = true;
        if (!finishTool(apktool, *early, &decoded))
            return false;
    } else {
        if (!prepareWork(apk, apkName, outputFolder, true))
            return true;
        m_watchResources = true;
        if (!runTool(apktool, QStringLiteral("java"), apktoolArguments(apkName, resultName),
                     &decoded))
            return false;
    }
    m_watchResources = false;
    const QString result = m_work->filePath(QStringLiteral("res/") + resultName);
    // apktool decodes the resources before the code, so a table it cannot
    // read costs the smali as well; without the resources it still gives
    // the code and the raw table. The run counts as failed all the same.
    const bool toolGaveUp = !decoded && m_lastResult.end == RunEnd::Exited && !m_lastResult.crashed;
    if (toolGaveUp && m_resourcesFailed) {
        bool retried = false;
        if (!retryApart(result, apkName, resultName, Decode::NoResources, &retried))
            return false;
        add(resourceFailureRow(m_frameworkId, retried), colours::Red);
        // Code without resources is still this run's whole result of the step.
        decoded = retried;
    } else if (toolGaveUp && !m_smaliDex.isEmpty()) {
        // One dex baksmali cannot read stops apktool before the rest of the
        // code, the assets and apktool.yml: all of that is decoded again
        // without the smali, and then each dex's smali on its own.
        bool retried = false;
        if (!retryApart(result, apkName, resultName, Decode::NoSmali, &retried))
            return false;
        if (retried && !decodeSmaliApart(result))
            return false;
        decoded = retried;
    }
    if (!decodeSplits(resultName))
        return false;
    QFile::remove(m_work->filePath(apkName));
    const QString staged = stage(result, QStringLiteral("resources"), QStringLiteral("moving the resources"));
    if (!staged.isEmpty())
        plainModes(staged);
    installResources(staged, decoded);
    // Only this run's table may name this run's ids; an earlier result that
    // stayed in place may be of another version of the app.
    if (!staged.isEmpty() && !QFileInfo(staged).isDir())
        m_decoded = m_resources;
    return true;
}

// apktool's second try, into the place of its first; what the first one
// decoded (the manifest, often) waits aside in case the second one gives
// nothing better. false when the run was stopped.
bool DecompileJob::Run::retryApart(const QString &result, const QString &apkName,
                                   const QString &resultName, Decode decode, bool *retried)
{
    const QString firstTry = result + QStringLiteral(".first");
    QDir(firstTry).removeRecursively();
    QDir().rename(result, firstTry);
    if (!runTool(QStringLiteral("apktool"), QStringLiteral("java"),
                 apktoolArguments(apkName, resultName, decode), retried))
        return false;
    if (!*retried && QDir(result).removeRecursively())
        QDir().rename(firstTry, result);
    QDir(firstTry).removeRecursively();
    return true;
}

// The smali of each dex that apktool left undecoded (-s copies them as they
// are), where apktool would have put it; a dex baksmali cannot read stays
// as it is, with a row that names it. false when the run was stopped.
bool DecompileJob::Run::decodeSmaliApart(const QString &result)
{
    const QDir tools(m_toolFolder);
    QStringList dexFiles = QDir(result).entryList({QStringLiteral("classes*.dex")}, QDir::Files);
    // classes.dex, classes2.dex, ... classes10.dex: in the order of their numbers
    std::sort(dexFiles.begin(), dexFiles.end(), [](const QString &a, const QString &b) {
        return std::pair(a.size(), a) < std::pair(b.size(), b);
    });
    for (const QString &dex : std::as_const(dexFiles)) {
        const QString folder = dex == QLatin1String("classes.dex")
            ? QStringLiteral("smali")
            : QStringLiteral("smali_") + dex.chopped(int(qstrlen(".dex")));
        const QString dexPath = result + QLatin1Char('/') + dex;
        bool decoded = false;
        if (!runTool(QStringLiteral("baksmali"), QStringLiteral("java"),
                     {QStringLiteral("-Xmx512m"), QStringLiteral("-cp"), QStringLiteral("apktool.jar"),
                      QStringLiteral("org.jf.baksmali.Main"), QStringLiteral("d"),
                      tools.relativeFilePath(dexPath), QStringLiteral("-o"),
                      tools.relativeFilePath(result + QLatin1Char('/') + folder)},
                     &decoded))
            return false;
        if (decoded) {
            QFile::remove(dexPath);
        } else {
            QDir(result + QLatin1Char('/') + folder).removeRecursively();
            add(dex + QStringLiteral(" is damaged: baksmali could not read it, so it has no smali; "
                                     "the dex file is kept as it is in the resources folder"),
                colours::Red);
        }
    }
    return true;
}

OutputLine DecompileJob::Run::closingRow() const
{
    if (m_outcome.toolsSucceeded && m_outcome.stepsSucceeded) {
        const qint64 seconds = m_clock.elapsed() / 1000;
        const QString done = QStringLiteral("Done: %1 Java files in %2 s")
                                 .arg(countJavaFiles(m_resources + QStringLiteral("/src")))
                                 .arg(seconds);
        if (m_outcome.failedMethods == 0 && m_outcome.flowRejected == 0)
            return {done, colours::PaleGreen};
        QString row = done;
        if (m_outcome.failedMethods > 0)
            row += QStringLiteral("; ")
                + failedMethodsPhrase(m_outcome.failedMethods, m_outcome.filesWithFailedMethods);
        if (m_outcome.flowRejected > 0)
            row += QStringLiteral("; ") + flowRejectedPhrase(m_outcome.flowRejected, m_outcome.filesWithFlowRejected);
        return {row, colours::PaleYellow};
    }
    return {QStringLiteral("Finished with errors: ") + m_failures.join(QStringLiteral(", ")),
            colours::Red};
}

JobOutcome DecompileJob::Run::finish(JobEnd end)
{
    if (end != JobEnd::Stopped)
        add(closingRow());
    m_step.reset();
    m_alongside.reset();
    m_host.setProgress({});
    m_host.fitExtent();
    m_host.stopBanner();
    m_host.setDecompileEnabled(true);
    m_host.setLog(lines());
    m_outcome.end = end;
    return m_outcome;
}

JobOutcome DecompileJob::Run::stopped()
{
    discardUnreadableJar();
    blank();
    add(TimeStamp() + QStringLiteral(" Decompiler Stoped by User !!!! "), colours::Red);
    add(HoldingsRow(holdings()), colours::PaleGreen);
    return finish(JobEnd::Stopped);
}

JobOutcome DecompileJob::Run::execute(const DecompileRequest &request)
{
    m_clock.start();
    m_stop = false;
    m_nameIds = request.nameResourceIds;
    if (request.apkPath.isEmpty()) {
        m_host.warn(QStringLiteral("No project File"));
        m_outcome.end = JobEnd::NoApkGiven;
        return m_outcome;
    }
    const QFileInfo apkInfo(request.apkPath);
    if (!apkInfo.isFile()) {
        m_host.warn(QStringLiteral("File Dose Not Exist"));
        m_outcome.end = JobEnd::ApkMissing;
        return m_outcome;
    }
    // The job does not change the process's current folder (the tools get
    // theirs when started), so relative texts resolve against it, once, here.
    const QString apk = apkInfo.absoluteFilePath();
    const QString apkName = ApkFileName(request.apkPath);
    const QString baseName = ApkBaseName(request.apkPath);
    const QString resultName = ResultFolderName(request.apkPath);
    m_toolFolder = QDir::cleanPath(request.executableFolder + QStringLiteral("/Data"));

    m_host.startBanner();
    m_host.clearRows();

    // Before a folder is made or a tool started: what the tools would unpack
    // must fit the machine.
    const QString refusal = ArchiveRefusal(apk, request.archiveLimits);
    if (!refusal.isEmpty()) {
        add(QStringLiteral("Refused %1: %2").arg(apkName, refusal), colours::Red);
        m_host.stopBanner();
        m_outcome.end = JobEnd::ArchiveRefused;
        return m_outcome;
    }

    const QString outputFolder = QDir::cleanPath(QDir::current().absoluteFilePath(
        DeriveOutputFolder(request.outputField, request.apkPath, request.executableFolder)));
    m_outcome.outputFolder = outputFolder;
    m_resources = outputFolder + QLatin1Char('/') + resultName;
    m_jar = outputFolder + QLatin1Char('/') + baseName + QStringLiteral("_dex2jar.jar");
    m_classes = m_jar.left(m_jar.size() - int(qstrlen(".jar")));
    m_apkCopy = outputFolder + QLatin1Char('/') + apkName;

    const bool madeFolder = !QFileInfo(outputFolder).isDir();
    if (!madeFolder) {
        if (!request.overwriteDirectory
            && !m_host.confirm(QStringLiteral("Directory Exist !\n\rOver write directory ?"))) {
            add(QStringLiteral("Directory Exist.User dose not allow Over writing."), colours::Red);
            m_host.stopBanner();
            m_outcome.end = JobEnd::OverwriteDeclined;
            return m_outcome;
        }
        add(QStringLiteral("Directory Exist. Over Writting directory."), colours::PaleGreen);
    } else {
        add(QStringLiteral("Trying to Create a directory."), colours::PaleGreen);
        if (!QDir().mkdir(outputFolder)) {
            add(QStringLiteral("Could not creat directory. ") + outputFolder, colours::Red);
            m_host.stopBanner();
            m_outcome.end = JobEnd::FolderNotCreated;
            return m_outcome;
        }
    }

    m_outcome.toolsSucceeded = true;
    m_outcome.stepsSucceeded = true;
    m_host.setDecompileEnabled(false);
    progress(QStringLiteral(" Started decompiling ") + apkName);
    blank();
    // A folder the user had keeps its mode; one the run made gets a result's.
    if (madeFolder)
        plainModes(outputFolder);

    const QString copyStep = QStringLiteral("copying the APK");
    const QString apkCopy = m_apkCopy;
    const Copied copied = copyReplacing(apk, apkCopy);
    if (copied == Copied::Failed)
        error(QStringLiteral("Could not copy ") + apk + QStringLiteral(" to ") + apkCopy, copyStep);
    else if (copied == Copied::Made) // not the user's own file: a copy with the source's mode
        plainModes(apkCopy);

    // A split package: apktool decodes its base APK (and each split into
    // splits/), dex2jar converts the code of the base and of every split at
    // once; the output folder keeps the container under its own name.
    QString resourceApk = apk;
    QString dexInput = apkCopy;
    if (IsSplitPackage(apk)) {
        if (!unpackSplitPackage(apk, resultName, request.archiveLimits))
            return finish(JobEnd::Completed);
        resourceApk = m_package.base;
        dexInput = m_splitDex;
    }

    const DexCensus census = CountDexClasses(dexInput);
    std::unique_ptr<BackgroundTool> resources;
    if (m_timing.resourcesAlongside)
        resources = startResourcesEarly(resourceApk, apkName, outputFolder, resultName, census.dexFiles);
    // The launcher puts a jar in place only once it is whole: a jar that
    // changed while it ran is this run's.
    const QDateTime earlierJar = QFileInfo(m_jar).lastModified();

    if (prepareWork(apk, apkName, outputFolder, false)) {
        if (!prepareCache(request))
            return stopped();
        m_own.folder = ownCodeFolder();
    }
    beginStep(StepProgress::Tool::Dex2jar, 1, census.classes);
    QStringList dex2jarArguments{QStringLiteral("dex2jar.sh")};
    // Classes that jad leaves alone need no readable bytecode either.
    if (!request.decompileLibraries)
        dex2jarArguments.append(kLibraryList);
    if (!m_own.folder.isEmpty()) {
        if (request.decompileLibraries)
            dex2jarArguments.append(QStringLiteral("-llibraries.txt"));
        dex2jarArguments.append(QStringLiteral("-e") + QDir(m_toolFolder).relativeFilePath(m_own.folder));
    }
    if (!m_dex2jarCacheOption.isEmpty())
        dex2jarArguments.append(m_dex2jarCacheOption);
    dex2jarArguments.append(dexInput);
    m_own.watching = true;
    const bool notStopped = runTool(QStringLiteral("dex2jar"), QStringLiteral("sh"), dex2jarArguments);
    m_own.watching = false;
    // The line may have come with the last of its output: the app's own code
    // goes on beside apktool.
    advanceOwnCode();
    if (!m_splitDex.isEmpty())
        takeSplitJar();
    if (!notStopped)
        return stopped();
    const QString dex2jarSaid = m_lastToolLine;
    const QFileInfo jar(m_jar);
    m_jarNew = jar.isFile() && (!earlierJar.isValid() || jar.lastModified() != earlierJar);
    if (m_jarNew)
        plainModes(m_jar);
    m_alongside.reset();

    blank();
    progress(QStringLiteral(" End decompiling ") + apkName);
    add(QStringLiteral("The jar file will be in this directory >>> ") + outputFolder,
        colours::PaleBlue);
    blank();
    progress(QStringLiteral(" Start To Get Resources From ") + apkName);
    beginStep(StepProgress::Tool::Apktool, 2, census.dexFiles);

    if (!decodeResources(resourceApk, apkName, outputFolder, resultName, resources.get()))
        return stopped();
    resources.reset();

    blank();
    progress(QStringLiteral(" End To Get Resources From ") + apkName);

    platform::ZipArchive archive(m_jar);
    if (archive.entryCount() == 0) {
        error(QStringLiteral("No classes in ") + m_jar
                  + (dex2jarSaid.isEmpty() ? QStringLiteral("; dex2jar printed nothing")
                                           : QStringLiteral("; dex2jar said: ") + dex2jarSaid),
              QStringLiteral("reading the jar"));
        blank();
        progress(QStringLiteral(" Error !!!- no files in ") + m_jar);
        return finish(JobEnd::NoClassesInJar);
    }

    // The classes are unpacked beside the earlier ones and replace them as a
    // whole, so that a newer APK of the same name leaves no class of the older.
    const QString classesFolder = m_classes;
    const QString stagedClasses = m_staging ? m_staging->filePath(QStringLiteral("classes")) : QString();
    const platform::ExtractResult extracted = m_staging
        ? archive.extractAll(stagedClasses, {}, platform::ExtractModes::Plain)
        : platform::ExtractResult{};
    blank();
    if (!extracted.ok) {
        const QString step = QStringLiteral("extracting the classes");
        error(TimeStamp() + QStringLiteral(" Error openning file  ") + m_jar, step);
        if (!extracted.error.isEmpty())
            error(extracted.error, step);
    } else {
        progress(QStringLiteral(" All classes extracted from ") + m_jar);
    }
    // jad decodes what was unpacked, also when it could not take the earlier
    // classes' place.
    m_classesNew = mayReplace(stagedClasses, classesFolder, extracted.ok)
        && replace(stagedClasses, classesFolder, QStringLiteral("moving the classes"));
    const QString classes = m_classesNew ? classesFolder : stagedClasses;

    blank();
    progress(QStringLiteral(" Start to decode classes to java"));
    if (!m_staging) {
        blank();
        progress(QStringLiteral(" End to decode classes to java"));
    } else if (!prepareCache(request) || !decompileClasses(request, classes)) {
        return stopped();
    }
    reportFailedMethods();
    // Stop pressed after the last tool had returned still leaves its row.
    if (m_stop)
        return stopped();
    blank();
    return finish(JobEnd::Completed);
}

// jad's option for the cache ("-c<folder>/jad"), or nothing when jad is to
// run without one: its folder cannot be made, or the tool folder's jad is
// older than the cache (a Data/ of the user's own is kept as it is) and
// would refuse the option. Asking costs one start of the launcher, which
// stops at the missing class pattern either way. False when stopped.
bool DecompileJob::Run::cacheArgument(const QString &cacheFolder, QString *argument)
{
    const DecompileCache cache(cacheFolder);
    if (!QDir().mkpath(cache.jadFolder())) {
        add(QStringLiteral("Could not make the decompile cache folder %1; decompiling without the cache")
                .arg(cache.jadFolder()),
            colours::PaleYellow);
        return true;
    }
    const QString option = QStringLiteral("-c") + cache.jadFolder();
    bool refused = false;
    ConsoleRunner probe(
        [&refused, &option](const OutputLine &row) {
            refused = refused || row.text.contains(QStringLiteral("unknown option ") + option);
        },
        [this] { m_host.pump(); }, m_stop, RunnerTiming{m_timing.cycle, m_timing.silenceLimit});
    if (probe.run(QStringLiteral("./jad"), {option}, m_toolFolder, QStringLiteral("jad")).end == RunEnd::Stopped)
        return false;
    if (refused) {
        add(QStringLiteral("This jad keeps no decompile cache (its tool folder is older); decompiling without it"),
            colours::PaleYellow);
        return true;
    }
    *argument = option;
    return true;
}

// The cache's options for jad and dex2jar, asked for once, before dex2jar
// (or, when it does not run, the first jad) of the run. False when stopped.
bool DecompileJob::Run::prepareCache(const DecompileRequest &request)
{
    if (m_cacheChecked)
        return true;
    m_cacheChecked = true;
    if (request.cacheFolder.isEmpty())
        return true;
    if (!cacheArgument(request.cacheFolder, &m_cacheOption))
        return false;
    if (!m_cacheOption.isEmpty())
        m_dex2jarCacheOption = dex2jarCacheArgument(request.cacheFolder);
    return true;
}

// dex2jar's option for the cache ("-c<folder>/dex2jar"), or nothing when the
// tool folder's enjarify is older than its cache (it would refuse the
// option) or the folder cannot be made.
QString DecompileJob::Run::dex2jarCacheArgument(const QString &cacheFolder)
{
    if (!QFileInfo(m_toolFolder + QStringLiteral("/lib/enjarify/classcache.py")).isFile())
        return {};
    const DecompileCache cache(cacheFolder);
    if (!QDir().mkpath(cache.dex2jarFolder())) {
        add(QStringLiteral("Could not make the decompile cache folder %1; converting to a jar without the cache")
                .arg(cache.dex2jarFolder()),
            colours::PaleYellow);
        return {};
    }
    return QStringLiteral("-c") + cache.dex2jarFolder();
}

// Where dex2jar puts the app's own classes first, or nothing when the tool
// folder is older than that order (a Data/ of the user's own is kept as it
// is): its tools would refuse the options, and the run goes as it always did.
QString DecompileJob::Run::ownCodeFolder()
{
    if (!QFileInfo(m_toolFolder + QStringLiteral("/appmanifest.py")).isFile())
        return {};
    const QString folder = m_work->filePath(QStringLiteral("own"));
    return QDir().mkpath(folder) ? folder : QString();
}

// The library packages of this run: dex2jar's copy, with the app's own
// packages the manifest puts below them taken out, or the tool folder's.
QString DecompileJob::Run::libraryList() const
{
    const QString ofThisRun = m_own.folder + QStringLiteral("/libraries.txt");
    if (!m_own.folder.isEmpty() && QFileInfo(ofThisRun).isFile())
        return QDir(m_toolFolder).relativeFilePath(ofThisRun);
    return QStringLiteral("libraries.txt");
}

QStringList DecompileJob::Run::jadArguments(const QString &sources, const QString &listOption,
                                            const QString &classes) const
{
    QStringList arguments{QStringLiteral("-o"), QStringLiteral("-r"), QStringLiteral("-sjava"),
                          QStringLiteral("-d") + QDir(m_toolFolder).relativeFilePath(sources)};
    if (!listOption.isEmpty())
        arguments.append(listOption);
    if (!m_cacheOption.isEmpty())
        arguments.append(m_cacheOption);
    arguments.append(classes + QStringLiteral("/**/*.class"));
    return arguments;
}

bool DecompileJob::Run::runJad(const QString &sources, const QString &listOption, const QString &classes,
                               bool *decompiled)
{
    return runTool(QStringLiteral("jad"), QStringLiteral("./jad"), jadArguments(sources, listOption, classes),
                   decompiled);
}

// Called from the pump while other tools work in front: starts jad on the
// app's own classes once dex2jar has them, and puts their sources in place
// once it has ended.
void DecompileJob::Run::advanceOwnCode()
{
    if (m_own.advancing || m_own.taken || m_stop)
        return;
    m_own.advancing = true;
    if (m_own.jarReady && !m_own.jad)
        startOwnCode();
    else if (m_own.jad && m_own.jad->hasEnded())
        takeOwnCode();
    m_own.advancing = false;
}

// Anything amiss here leaves the app's own code to the jad step, which
// decompiles it from the whole jar.
void DecompileJob::Run::startOwnCode()
{
    m_own.jarReady = false;
    const QString classes = m_own.folder + QStringLiteral("/classes");
    platform::ZipArchive jar(m_own.folder + QStringLiteral("/own.jar"));
    if (!jar.extractAll(classes, {}, platform::ExtractModes::Plain).ok)
        return;
    m_own.jad = m_runner.start(QStringLiteral("./jad"),
                               jadArguments(m_own.folder + QStringLiteral("/src"), QStringLiteral("-x") + libraryList(),
                                            classes),
                               m_toolFolder, QStringLiteral("jad"));
}

// Its rows come now, between those of the tool in front when that is still
// at work. False when stopped.
bool DecompileJob::Run::takeOwnCode()
{
    const QString lastLine = m_lastToolLine; // the tool in front's, for its own rows
    const bool watching = m_watchResources;
    m_watchResources = false;
    blank();
    progress(QStringLiteral(" Start to decode the app's own classes to java"));
    bool decompiled = false;
    // Out of the pump's reach while it is followed: the pump runs inside.
    const std::unique_ptr<BackgroundTool> jad = std::move(m_own.jad);
    const bool notStopped = finishTool(QStringLiteral("jad"), *jad, &decompiled);
    m_lastToolLine = lastLine;
    m_watchResources = watching;
    if (!notStopped)
        return false;
    progress(QStringLiteral(" End to decode the app's own classes to java"));
    installOwnCode(decompiled);
    return true;
}

void DecompileJob::Run::installOwnCode(bool decompiled)
{
    m_own.taken = true;
    m_own.decompiled = decompiled;
    const QString produced = m_own.folder + QStringLiteral("/src");
    // Before apktool's table is in place, the ids are named once it is.
    if (m_decoded.isEmpty() && m_nameIds)
        m_own.unnamed = true;
    else
        readSources(produced, m_nameIds);
    installProduced(produced, decompiled);
    m_own.files = countJavaFiles(m_resources + QStringLiteral("/src"));
    if (m_sourcesNew) {
        add(QStringLiteral("The app's own code is ready: %1 files in %2 s")
                .arg(m_own.files)
                .arg(m_clock.elapsed() / 1000),
            colours::PaleGreen);
    }
}

void DecompileJob::Run::installProduced(const QString &produced, bool decompiled)
{
    const QString staged = stage(produced, QStringLiteral("sources"), QStringLiteral("moving the sources"));
    if (!staged.isEmpty())
        plainModes(staged);
    installSources(staged, decompiled);
}

// The jad step: the app's own code, when it was not done beside the other
// tools, then the libraries' code, merged into the sources the app's own
// put in place. False when stopped.
bool DecompileJob::Run::decompileClasses(const DecompileRequest &request, const QString &classes)
{
    beginStep(StepProgress::Tool::Jad, 3, 0);
    if (m_own.folder.isEmpty()) {
        const QString produced = m_work->filePath(QStringLiteral("src"));
        bool decompiled = false;
        if (!runJad(produced, request.decompileLibraries ? QString() : kLibraryList, classes, &decompiled))
            return false;
        endJadStep(request);
        readSources(produced, m_nameIds);
        installProduced(produced, decompiled);
        return !m_stop;
    }
    if (m_own.taken) {
        m_step->countEarlierRun(m_own.files);
        publishProgress();
    } else if (m_own.jad) {
        if (!takeOwnCode())
            return false;
    } else {
        bool decompiled = false;
        if (!runJad(m_own.folder + QStringLiteral("/src"), QStringLiteral("-x") + libraryList(), classes,
                    &decompiled))
            return false;
        installOwnCode(decompiled);
    }
    const QString produced = m_work->filePath(QStringLiteral("libraries"));
    const bool libraries = request.decompileLibraries && m_own.libraryClasses != 0;
    if (libraries && !m_stop) {
        m_step->startAnotherRun();
        bool decompiled = false;
        if (!runJad(produced, QStringLiteral("-i") + libraryList(), classes, &decompiled))
            return false;
    }
    endJadStep(request);
    // One read of every source for the ids and the failed methods: the
    // libraries' before they join, or the whole tree when the app's own
    // sources still wait for theirs.
    if (libraries && !m_own.unnamed)
        readSources(produced, m_nameIds);
    if (libraries)
        mergeLibrarySources(produced);
    if (m_own.unnamed && m_sourcesNew)
        readSources(m_resources + QStringLiteral("/src"), m_nameIds);
    return !m_stop;
}

// Trimmed after each run that added to it, so it never stays far past its limit.
void DecompileJob::Run::endJadStep(const DecompileRequest &request)
{
    if (!m_cacheOption.isEmpty()) {
        const CacheCleanup trimmed = DecompileCache(request.cacheFolder).evict(request.cacheLimitBytes);
        if (trimmed.failures > 0) {
            add(QStringLiteral("Could not trim the decompile cache to its limit: %1 files not deleted, "
                               "the first %2")
                    .arg(trimmed.failures)
                    .arg(trimmed.firstFailure),
                colours::PaleYellow);
        }
    }
    blank();
    progress(QStringLiteral(" End to decode classes to java"));
}

// The libraries' sources join the app's own where this run put those; an
// earlier run's sources that stayed in place get none of them.
void DecompileJob::Run::mergeLibrarySources(const QString &produced)
{
    if (m_stop || !m_sourcesNew || !QFileInfo(produced).isDir())
        return;
    const QString sources = m_resources + QStringLiteral("/src");
    plainModes(produced);
    const QFileInfoList entries =
        QDir(produced).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString target = sources + QLatin1Char('/') + entry.fileName();
        const bool moved = entry.isDir() && !entry.isSymLink()
            ? platform::MoveDirectory(entry.filePath(), sources)
            : (!entryExists(target) || QFile::remove(target)) && QFile::rename(entry.filePath(), target);
        if (!moved) {
            error(QStringLiteral("Could not move ") + entry.filePath() + QStringLiteral(" to ") + sources,
                  QStringLiteral("moving the sources"));
            return;
        }
    }
}

DecompileJob::DecompileJob(JobHost &host, std::atomic_bool &stopFlag, JobTiming timing)
    : m_host(host), m_stop(stopFlag), m_timing(timing)
{
}

JobOutcome DecompileJob::run(const DecompileRequest &request)
{
    Run run(m_host, m_stop, m_timing);
    return run.execute(request);
}

} // namespace veltrum::pipeline
