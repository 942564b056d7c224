#include "pipeline/decompilejob.h"

#include "pipeline/consolerunner.h"
#include "pipeline/locations.h"
#include "pipeline/timestamp.h"
#include "platform/movedirectory.h"
#include "platform/processgroup.h"
#include "platform/ziparchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace veltrum::pipeline {

namespace {

const QString kWorkPrefix = QStringLiteral(".run-");

// Each run works in a private folder inside the tool folder, named after the
// process, so that no APK name can reach the tools' own files and two runs
// side by side keep apart. Folders of runs whose process is gone (killed, or
// crashed) are what is left of them; clear those.
void clearLeftoverWorkFolders(const QString &toolFolder)
{
    const QDir tools(toolFolder);
    const QStringList entries = tools.entryList({kWorkPrefix + QStringLiteral("*")},
                                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString rest = entry.mid(kWorkPrefix.size());
        bool isPid = false;
        const qint64 pid = rest.section(QLatin1Char('-'), 0, 0).toLongLong(&isPid);
        if (!isPid || pid <= 0 || pid == QCoreApplication::applicationPid())
            continue;
        if (platform::ProcessExists(pid))
            continue;
        QDir(tools.filePath(entry)).removeRecursively();
    }
}

// Copies a file, replacing the target; copying a file onto itself is a no-op
// rather than the loss of the file.
bool copyReplacing(const QString &source, const QString &target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return true;
    if (to.exists() && !to.isDir())
        QFile::remove(target);
    return QFile::copy(source, target);
}

} // namespace

// The state of one run: the names it derived once at its start, and the rows
// it has added, which become the log at its end.
class DecompileJob::Run
{
public:
    Run(JobHost &host, std::atomic_bool &stop, JobTiming timing)
        : m_host(host),
          m_stop(stop),
          m_runner([this](const OutputLine &row) { add(row); }, [this] { m_host.pump(); }, stop,
                   RunnerTiming{timing.cycle, timing.silenceLimit})
    {
    }

    JobOutcome execute(const DecompileRequest &request);

private:
    void add(const OutputLine &row)
    {
        m_rows.push_back(row);
        m_host.appendRow(row);
    }
    void add(const QString &text, Colour colour) { add(OutputLine{text, colour}); }
    void blank() { add(QString(), colours::White); }
    void progress(const QString &text) { add(TimeStamp() + text, colours::PaleBlue); }
    void error(const QString &text)
    {
        add(text, colours::Red);
        m_outcome.stepsSucceeded = false;
    }

    bool runTool(const QString &name, const QString &program, const QStringList &arguments)
    {
        const RunResult result = m_runner.run(program, arguments, m_toolFolder, name);
        if (!result.succeeded())
            m_outcome.toolsSucceeded = false;
        return result.end != RunEnd::Stopped;
    }

    bool makeWorkFolder();
    void move(const QString &source, const QString &destination);
    JobOutcome finish(JobEnd end);
    JobOutcome stopped();

    JobHost &m_host;
    std::atomic_bool &m_stop;
    ConsoleRunner m_runner;
    std::vector<OutputLine> m_rows;
    JobOutcome m_outcome;
    QString m_toolFolder;
    std::unique_ptr<QTemporaryDir> m_work;
};

bool DecompileJob::Run::makeWorkFolder()
{
    clearLeftoverWorkFolders(m_toolFolder);
    m_work = std::make_unique<QTemporaryDir>(
        m_toolFolder + QLatin1Char('/') + kWorkPrefix
        + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX"));
    if (m_work->isValid())
        return true;
    error(QStringLiteral("Could not creat directory. ") + m_toolFolder + QLatin1Char('/')
          + kWorkPrefix + QStringLiteral("*: ") + m_work->errorString());
    m_work.reset();
    return false;
}

void DecompileJob::Run::move(const QString &source, const QString &destination)
{
    if (platform::MoveDirectory(source, destination))
        return;
    // What could not be moved stays where it is, and the row says where.
    if (m_work)
        m_work->setAutoRemove(false);
    error(QStringLiteral("Could not move ") + source + QStringLiteral(" to ") + destination);
}

JobOutcome DecompileJob::Run::finish(JobEnd end)
{
    m_host.fitExtent();
    m_host.stopBanner();
    m_host.setDecompileEnabled(true);
    QStringList lines;
    lines.reserve(qsizetype(m_rows.size()));
    for (const OutputLine &row : m_rows)
        lines.append(row.text);
    m_host.setLog(lines);
    m_outcome.end = end;
    return m_outcome;
}

JobOutcome DecompileJob::Run::stopped()
{
    blank();
    add(TimeStamp() + QStringLiteral(" Decompiler Stoped by User !!!! "), colours::Red);
    return finish(JobEnd::Stopped);
}

JobOutcome DecompileJob::Run::execute(const DecompileRequest &request)
{
    m_stop = false;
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
    // The folder that apktool's result and jad's sources end up in is named
    // after the APK; names that would point at the output folder itself or
    // above it get a plain name instead. An APK without extension has its
    // copy under the base name already, so the folder takes a suffix.
    const bool oddBase = baseName.isEmpty() || baseName == QLatin1String(".")
        || baseName == QLatin1String("..");
    const QString resultName = oddBase ? QStringLiteral("resources")
        : baseName == apkName             ? baseName + QStringLiteral("_decoded")
                                          : baseName;
    m_toolFolder = QDir::cleanPath(request.executableFolder + QStringLiteral("/Data"));

    m_host.startBanner();
    m_host.clearRows();

    const QString outputFolder = QDir::cleanPath(QDir::current().absoluteFilePath(
        DeriveOutputFolder(request.outputField, request.apkPath, request.executableFolder)));
    m_outcome.outputFolder = outputFolder;

    if (QFileInfo(outputFolder).isDir()) {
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

    const QString apkCopy = outputFolder + QLatin1Char('/') + apkName;
    if (!copyReplacing(apk, apkCopy))
        error(QStringLiteral("Could not copy ") + apk + QStringLiteral(" to ") + apkCopy);

    if (!runTool(QStringLiteral("dex2jar"), QStringLiteral("sh"),
                 {QStringLiteral("dex2jar.sh"), apkCopy}))
        return stopped();

    blank();
    progress(QStringLiteral(" End decompiling ") + apkName);
    add(QStringLiteral("The jar file will be in this directory >>> ") + outputFolder,
        colours::PaleBlue);
    blank();
    progress(QStringLiteral(" Start To Get Resources From ") + apkName);

    // apktool reads a copy in the private work folder and writes into it; the
    // paths it gets begin with the work folder's name, never with a dash.
    QString work;
    if (makeWorkFolder()) {
        work = QDir(m_toolFolder).relativeFilePath(m_work->path());
        const QString workApk = m_work->filePath(apkName);
        if (!copyReplacing(apk, workApk))
            error(QStringLiteral("Could not copy ") + apk + QStringLiteral(" to ") + workApk);
        if (!runTool(QStringLiteral("apktool"), QStringLiteral("java"),
                     {QStringLiteral("-jar"), QStringLiteral("apktool.jar"), QStringLiteral("d"),
                      QStringLiteral("-p"), QStringLiteral("framework"), QStringLiteral("-o"),
                      work + QStringLiteral("/res/") + resultName,
                      work + QLatin1Char('/') + apkName}))
            return stopped();
        QFile::remove(workApk);
        const QString resources = m_work->filePath(QStringLiteral("res/") + resultName);
        if (QFileInfo(resources).isDir())
            move(resources, outputFolder);
    }

    blank();
    progress(QStringLiteral(" End To Get Resources From ") + apkName);

    const QString jar = outputFolder + QLatin1Char('/') + baseName + QStringLiteral("_dex2jar.jar");
    platform::ZipArchive archive(jar);
    if (archive.entryCount() == 0) {
        m_host.message(jar);
        blank();
        progress(QStringLiteral("Error !!!- no files in ") + jar);
        m_host.stopBanner();
        m_host.setDecompileEnabled(true);
        m_outcome.end = JobEnd::NoClassesInJar;
        return m_outcome;
    }

    const QString classesFolder = jar.left(jar.size() - int(qstrlen(".jar")));
    const platform::ExtractResult extracted = archive.extractAll(classesFolder);
    blank();
    if (!extracted.ok) {
        error(TimeStamp() + QStringLiteral("Error openning file  ") + jar);
        if (!extracted.error.isEmpty())
            error(extracted.error);
    } else {
        progress(QStringLiteral(" All classes extracted from ") + jar);
    }

    blank();
    progress(QStringLiteral(" Start to decode classes to java"));
    if (!work.isEmpty()) {
        if (!runTool(QStringLiteral("jad"), QStringLiteral("./jad"),
                     {QStringLiteral("-o"), QStringLiteral("-r"), QStringLiteral("-sjava"),
                      QStringLiteral("-d") + work + QStringLiteral("/src"),
                      classesFolder + QStringLiteral("/**/*.class")}))
            return stopped();
    }
    blank();
    progress(QStringLiteral(" End to decode classes to java"));

    if (m_work) {
        const QString sources = m_work->filePath(QStringLiteral("src"));
        if (QFileInfo(sources).isDir())
            move(sources, outputFolder + QLatin1Char('/') + resultName);
    }
    // Stop pressed after the last tool had returned still leaves its row.
    if (m_stop)
        return stopped();
    blank();
    return finish(JobEnd::Completed);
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
