/*
 * Rebuilds a decoded app folder into an APK by running apktool and zipalign, then apksigner sign
 * and verify when signing. Each tool runs through a ConsoleRunner that streams rows back.
 * BuildJob::run makes a fresh Run per request. execute checks everything it can before starting,
 * makes a work folder beside the target, and runs the steps in order, ending at the first that
 * fails. toolRow colours rows and notes smali errors, missing frameworks and key problems so later
 * rows can say why. The result replaces the target by a single rename only after every step has
 * worked.
 */
#include "pipeline/buildjob.h"

#include "pipeline/consolerunner.h"
#include "pipeline/frameworks.h"
#include "pipeline/jobprogress.h"
#include "pipeline/jobrows.h"
#include "pipeline/timestamp.h"
#include "platform/filemodes.h"
#include "platform/processgroup.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace veltrum::pipeline {

namespace {

const QString kApktoolYml = QStringLiteral("apktool.yml");
// Work folders are named with this prefix, the owning process id, a dash and a random suffix;
// clearLeftoverWorkFolders reads the id back out.
const QString kWorkPrefix = QStringLiteral(".veltrum-build-");

// apktool's words for a smali file it cannot assemble: the file as it was
// given to it (relative to the tool folder), then [line,column].
const QRegularExpression kSmaliError(QStringLiteral("^(.+\\.smali)\\[(\\d+),(\\d+)\\] (.*)$"));
// The captured number is the package id; only the first one seen is kept, in m_frameworkId.
const QRegularExpression kMissingFramework(
    QStringLiteral("Can't find framework resources for package of id: (\\d+)"));
// apksigner's words when the keystore would not open with the password
// (PKCS12 and JKS say it differently), and when the alias names no key.
const QRegularExpression kWrongPassword(
    QStringLiteral("password was incorrect|failed to decrypt safe contents entry|"
                   "Cannot recover key|Given final block not properly padded"));
// Only whether a row matches is used; the alias in the message is not read.
const QRegularExpression kNoSuchKey(QStringLiteral("entry \"(.*)\" does not contain a key"));

// Ends both the missing-framework refusal before the start and the one after a failed apktool run.
const QString kFrameworkAdvice = QStringLiteral(
    "add the framework APK with Options > Frameworks... or `veltrum-cli framework add FILE`, "
    "then build again.");

// The frameworks apktool.yml says the resources were decoded against: the
// ids under usesFramework, and its tag (empty for none).
struct UsedFrameworks
{
    QList<int> ids;
    QString tag;
};

// Scans lines rather than parsing YAML. After an exact "usesFramework:" line, indented lines are
// read until the first unindented one. "  - 1" or "  - '1'" adds id 1; "  tag: 'x'" sets the tag
// to x, and null or ~ leave it empty. An unreadable file gives no ids, so no framework is
// demanded.
UsedFrameworks readUsedFrameworks(const QString &yml)
{
    UsedFrameworks used;
    QFile file(yml);
    if (!file.open(QIODevice::ReadOnly))
        return used;
    static const QRegularExpression item(QStringLiteral("^\\s+-\\s*'?(\\d+)'?\\s*$"));
    static const QRegularExpression tag(QStringLiteral("^\\s+tag:\\s*(.*?)\\s*$"));
    bool inside = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Files written with CR LF would otherwise keep a CR that breaks the exact
        // "usesFramework:" comparison.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!inside) {
            inside = line == QStringLiteral("usesFramework:");
            continue;
        }
        // The first line without leading spaces ends the block; an empty line ends it too.
        if (!line.startsWith(QLatin1Char(' ')))
            break;
        const QRegularExpressionMatch id = item.match(line);
        if (id.hasMatch()) {
            used.ids.append(id.captured(1).toInt());
            continue;
        }
        const QRegularExpressionMatch named = tag.match(line);
        if (named.hasMatch()) {
            QString value = named.captured(1);
            // Only the opening character is checked; the first and last characters are dropped
            // together.
            if (value.size() >= 2 && (value.startsWith(QLatin1Char('\'')) || value.startsWith(QLatin1Char('"'))))
                value = value.mid(1, value.size() - 2);
            used.tag = value == QStringLiteral("null") || value == QStringLiteral("~") ? QString() : value;
        }
    }
    return used;
}

// Work folders of builds whose process is gone (killed, or crashed) are what
// is left of them: half an APK nobody will finish.
void clearLeftoverWorkFolders(const QString &parent)
{
    const QDir folder(parent);
    const QStringList entries = folder.entryList({kWorkPrefix + QStringLiteral("*")},
                                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        // ".veltrum-build-4321-aB3xYz" gives 4321; a name whose id part is not a number is
        // skipped.
        const qint64 pid = entry.mid(kWorkPrefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&isPid);
        // Folders of this process and of any process still running stay; only those whose owner is
        // gone are removed.
        if (!isPid || pid <= 0 || pid == QCoreApplication::applicationPid() || platform::ProcessExists(pid))
            continue;
        QDir(folder.filePath(entry)).removeRecursively();
    }
}

// Replaces target in one step where the system can, so that no moment
// passes without either the old APK or the whole new one.
QString renameOver(const QString &from, const QString &to)
{
    std::error_code error;
    // Renaming replaces an existing target. The work folder is made in the target's own folder, so
    // both paths are on one filesystem.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    // An empty result means the rename worked; otherwise it holds the system's message in the
    // local encoding.
    return error ? QString::fromLocal8Bit(error.message().c_str()) : QString();
}

struct Tools
{
    QString zipalign;
    QString apksigner;
    QString keytool;
};

} // namespace

// "app/" under current folder /w gives "/w/app-rebuilt.apk", since cleanPath drops the trailing
// slash.
QString RebuiltApkPath(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    return clean + QStringLiteral("-rebuilt.apk");
}

// All state of one build; the JobRows base supplies add, blank, progress and the collected lines.
class BuildJob::Run : private JobRows
{
public:
    // The runner sends each row to toolRow, pumps the host while it waits, and shares the stop
    // flag that Stop sets.
    Run(JobHost &host, std::atomic_bool &stop, BuildTiming timing)
        : JobRows(host),
          m_host(host),
          m_stop(stop),
          m_runner([this](const OutputLine &row) { toolRow(row); }, [this] { m_host.pump(); }, stop,
                   RunnerTiming{timing.cycle, timing.silenceLimit})
    {
    }

    BuildOutcome execute(const BuildRequest &request);

private:
    // Rows the runner already coloured pass through as they are. Plain rows turn red when they
    // read as a failure or a smali error. The first smali error and the first framework id are
    // kept for rows added after apktool fails. The key flags stay set until sign clears them.
    void toolRow(const OutputLine &row)
    {
        if (row.colour != colours::None) {
            add(row);
            return;
        }
        Colour colour = IsToolFailureRow(row.text) ? colours::Red : colours::None;
        const QRegularExpressionMatch smali = kSmaliError.match(row.text);
        if (row.text.startsWith(QLatin1String("Could not smali file: ")))
            colour = colours::Red;
        if (smali.hasMatch()) {
            colour = colours::Red;
            if (m_smaliError.isEmpty()) {
                // apktool names the file from where it ran, the tool folder.
                m_smaliError = QStringLiteral("Broken smali: %1 line %2, column %3: %4")
                                   .arg(QDir::cleanPath(QDir(m_toolFolder).absoluteFilePath(smali.captured(1))),
                                        smali.captured(2), smali.captured(3), smali.captured(4));
            }
        }
        const QRegularExpressionMatch framework = kMissingFramework.match(row.text);
        if (framework.hasMatch() && m_frameworkId.isEmpty())
            m_frameworkId = framework.captured(1);
        m_wrongPassword = m_wrongPassword || kWrongPassword.match(row.text).hasMatch();
        const QRegularExpressionMatch noKey = kNoSuchKey.match(row.text);
        if (noKey.hasMatch())
            m_missingAlias = true;
        add(OutputLine{row.text, colour});
    }
    // Shows for example " Step 2 of 4: zipalign", and the same step in the host's progress.
    void beginStep(int step, const QString &tool)
    {
        JobProgress now;
        now.step = step;
        now.name = tool;
        now.stepCount = m_steps;
        m_host.setProgress(now);
        progress(QStringLiteral(" Step %1 of %2: %3").arg(step).arg(m_steps).arg(tool));
    }
    // Each step is listed once in the closing "Finished with errors" row.
    void failed(const QString &what)
    {
        if (!m_outcome.failedSteps.contains(what))
            m_outcome.failedSteps.append(what);
    }
    void error(const QString &text, const QString &step)
    {
        add(text, colours::Red);
        failed(step);
    }
    // false when the run was stopped; ok says whether the tool did its work.
    bool runTool(const QString &name, const QString &program, const QStringList &arguments, bool *ok,
                 const QString &workingDirectory = QString())
    {
        // An empty workingDirectory means the work folder, so m_work must exist before any call
        // without one.
        const RunResult result = m_runner.run(program, arguments,
                                              workingDirectory.isEmpty() ? m_work->path() : workingDirectory, name);
        *ok = result.succeeded();
        // A stopped tool is not a failed step; the caller unwinds through stopped() instead.
        if (!*ok && result.end != RunEnd::Stopped)
            failed(name);
        return result.end != RunEnd::Stopped;
    }

    // Everything that can be known wrong before a tool starts; false after
    // the row that says what.
    bool refuse(const QString &text, BuildEnd end)
    {
        // Sets the end reason but adds nothing to failedSteps; the caller returns m_outcome
        // without running any tool.
        add(text, colours::Red);
        m_outcome.end = end;
        return false;
    }
    bool checkBeforeStart(const BuildRequest &request);
    bool findTools(bool sign, bool needKeytool);
    bool makeDebugKey(const QString &keyFolder, const KeyPassword &password);
    bool sign(const SigningKey &key, const QString &input, const QString &output);
    OutputLine closingRow() const;
    BuildOutcome finish(BuildEnd end);
    BuildOutcome stopped();

    JobHost &m_host;
    std::atomic_bool &m_stop;
    ConsoleRunner m_runner;
    BuildOutcome m_outcome;
    QString m_toolFolder;
    QString m_folder;
    Tools m_tools;
    int m_steps = Steps;
    bool m_sign = true;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_smaliError;
    QString m_frameworkId;
    bool m_wrongPassword = false;
    bool m_missingAlias = false;
};

// aapt is only required to be on the path and is not stored. A missing tool names a package of the
// same name, except keytool.
bool BuildJob::Run::findTools(bool sign, bool needKeytool)
{
    // apktool b runs aapt from the path when its own copy cannot start.
    QStringList names{QStringLiteral("aapt"), QStringLiteral("zipalign")};
    if (sign)
        names << QStringLiteral("apksigner");
    if (needKeytool)
        names << QStringLiteral("keytool");
    for (const QString &name : names) {
        const QString path = QStandardPaths::findExecutable(name);
        if (path.isEmpty()) {
            const QString package = name == QStringLiteral("keytool") ? QStringLiteral("default-jre-headless") : name;
            return refuse(QStringLiteral("%1 is not installed: install the package %2 (sudo apt install %2), "
                                         "then build again.")
                              .arg(name, package),
                          BuildEnd::ToolMissing);
        }
        if (name == QStringLiteral("aapt"))
            continue;
        if (name == QStringLiteral("zipalign"))
            m_tools.zipalign = path;
        else if (name == QStringLiteral("apksigner"))
            m_tools.apksigner = path;
        else
            m_tools.keytool = path;
    }
    return true;
}

bool BuildJob::Run::checkBeforeStart(const BuildRequest &request)
{
    // m_folder is already absolute and clean here.
    const QString yml = m_folder + QLatin1Char('/') + kApktoolYml;
    if (!QFileInfo(yml).isFile()) {
        return refuse(QStringLiteral("%1 is not a decoded app: it has no apktool.yml. Build the folder a "
                                     "decompile made for the app (the <name>/ in its output folder).")
                          .arg(m_folder),
                      BuildEnd::NotDecoded);
    }
    const UsedFrameworks used = readUsedFrameworks(yml);
    for (const int id : used.ids) {
        // The platform framework apktool supplies itself when it is missing.
        if (id == 1)
            continue;
        // Id 127 with tag x needs "127-x.apk" in the framework folder; without a tag, "127.apk".
        const QString file = QString::number(id) + (used.tag.isEmpty() ? QString() : QLatin1Char('-') + used.tag)
            + QStringLiteral(".apk");
        if (!QFileInfo(FrameworkFolder(m_toolFolder) + QLatin1Char('/') + file).isFile()) {
            return refuse(QStringLiteral("The resources need the framework of package id %1%2, which is not "
                                         "installed: ")
                                  .arg(id)
                                  .arg(used.tag.isEmpty() ? QString() : QStringLiteral(" (tag %1)").arg(used.tag))
                              + kFrameworkAdvice,
                          BuildEnd::FrameworkMissing);
        }
    }
    // The debug key is used when signing without a given key; keytool is needed only if that
    // keystore does not exist yet.
    const bool debugKey = request.sign && !request.key;
    const bool needKeytool = debugKey && !QFileInfo(DebugKeystore(request.keyFolder)).isFile();
    if (!findTools(request.sign, needKeytool))
        return false;
    if (request.sign) {
        // A key still to be made is checked by its password text alone; an existing debug key or a
        // given key is checked as a whole.
        const QString problem = debugKey ? (needKeytool ? KeyPassword::fromText(request.debugKeyPassword).problem()
                                                        : DebugKey(request.keyFolder, request.debugKeyPassword).problem())
                                         : request.key->problem();
        if (!problem.isEmpty())
            return refuse(QStringLiteral("Cannot sign: ") + problem + QLatin1Char('.'), BuildEnd::KeyUnusable);
    }
    const QFileInfo target(m_outcome.apk);
    if (target.isDir())
        return refuse(QStringLiteral("%1 is a folder; name the APK to write.").arg(m_outcome.apk),
                      BuildEnd::TargetRefused);
    if (!target.dir().exists())
        return refuse(QStringLiteral("The folder %1 does not exist.").arg(target.absolutePath()),
                      BuildEnd::TargetRefused);
    // exists() follows links, so a link pointing nowhere is caught by isSymLink. replaceExisting
    // skips the question.
    if ((target.exists() || target.isSymLink()) && !request.replaceExisting
        && !m_host.confirm(QStringLiteral("%1 exists.\nReplace it with the rebuilt APK?").arg(m_outcome.apk))) {
        return refuse(QStringLiteral("%1 exists and was not replaced.").arg(m_outcome.apk), BuildEnd::TargetDeclined);
    }
    return true;
}

// keytool writes the key with the mask's mode; it is made in a private
// folder and given 0600 there, so that it is never readable by others, and
// takes its name only when whole.
bool BuildJob::Run::makeDebugKey(const QString &keyFolder, const KeyPassword &password)
{
    const QString keystore = DebugKeystore(keyFolder);
    const QString folder = QFileInfo(keystore).absolutePath();
    // The key folder is owner-only (0700) before anything is made in it.
    if (!QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        error(QStringLiteral("Could not make the key folder ") + folder, QStringLiteral("the debug key"));
        // true with a recorded failed step: the caller checks failedSteps and ends; false is kept
        // for a stopped run.
        return true;
    }
    QTemporaryDir making(folder + QStringLiteral("/.making-XXXXXX"));
    const PasswordArgument secret(password);
    if (!making.isValid() || !secret.error().isEmpty()) {
        error(QStringLiteral("Could not make the debug key: ")
                  + (secret.error().isEmpty() ? making.errorString() : secret.error()),
              QStringLiteral("the debug key"));
        return true;
    }
    const QString made = making.filePath(QStringLiteral("debug.keystore"));
    // Days from today to the same date 30 years on, so leap days are counted.
    const int days = int(QDate::currentDate().daysTo(QDate::currentDate().addYears(30)));
    QStringList arguments{QStringLiteral("-genkeypair"), QStringLiteral("-keystore"), made,
                          QStringLiteral("-storetype"), QStringLiteral("PKCS12"),
                          QStringLiteral("-alias"), kDebugKeyAlias,
                          QStringLiteral("-keyalg"), QStringLiteral("RSA"), QStringLiteral("-keysize"),
                          QStringLiteral("2048"), QStringLiteral("-validity"), QString::number(days),
                          QStringLiteral("-dname"), QStringLiteral("CN=Android Debug,O=Android,C=US")};
    arguments += secret.forKeytool();
    bool ok = false;
    // keytool runs in the private making folder, so nothing of it lands in the work folder.
    if (!runTool(QStringLiteral("keytool"), m_tools.keytool, arguments, &ok, making.path()))
        return false;
    if (!ok)
        return true;
    if (!QFile::setPermissions(made, QFile::ReadOwner | QFile::WriteOwner)) {
        error(QStringLiteral("Could not make the debug key readable by its owner alone: ") + made,
              QStringLiteral("the debug key"));
        return true;
    }
    // Another build may have made one meanwhile: the first one stays.
    if (!QFileInfo(keystore).exists()) {
        const QString failure = renameOver(made, keystore);
        if (!failure.isEmpty()) {
            error(QStringLiteral("Could not put the debug key in place: ") + failure, QStringLiteral("the debug key"));
            return true;
        }
        m_outcome.madeDebugKey = true;
        add(QStringLiteral("Made the debug key %1 (RSA 2048, valid for 30 years, readable by you alone)")
                .arg(keystore),
            colours::PaleGreen);
    }
    return true;
}

// false when stopped.
bool BuildJob::Run::sign(const SigningKey &key, const QString &input, const QString &output)
{
    const PasswordArgument secret(key.password);
    if (!secret.error().isEmpty()) {
        error(QStringLiteral("Cannot sign: ") + secret.error(), QStringLiteral("apksigner sign"));
        return true;
    }
    bool ok = false;
    // Cleared so that rows from earlier steps cannot explain this signing failure.
    m_wrongPassword = false;
    m_missingAlias = false;
    if (!runTool(QStringLiteral("apksigner sign"), m_tools.apksigner,
                 {QStringLiteral("sign"), QStringLiteral("--ks"), key.keystore, QStringLiteral("--ks-key-alias"),
                  key.alias, QStringLiteral("--ks-pass"), secret.forApksigner(), QStringLiteral("--out"), output,
                  input},
                 &ok))
        return false;
    // When both flags are set, only the wrong-password row is added.
    if (!ok && m_wrongPassword)
        add(QStringLiteral("The password is wrong for the keystore %1.").arg(key.keystore), colours::Red);
    else if (!ok && m_missingAlias)
        add(QStringLiteral("The keystore %1 holds no key named \"%2\".").arg(key.keystore, key.alias), colours::Red);
    return true;
}

OutputLine BuildJob::Run::closingRow() const
{
    if (m_outcome.succeeded) {
        // The wording follows m_sign, so an unsigned build says "aligned, not signed".
        return {QStringLiteral("Built: %1 (%2)")
                    .arg(m_outcome.apk, m_sign ? QStringLiteral("signed, verified")
                                               : QStringLiteral("aligned, not signed")),
                colours::PaleGreen};
    }
    return {QStringLiteral("Finished with errors: ") + m_outcome.failedSteps.join(QStringLiteral(", ")),
            colours::Red};
}

BuildOutcome BuildJob::Run::finish(BuildEnd end)
{
    // Resetting the QTemporaryDir removes the work folder with any half-made APKs.
    m_work.reset();
    if (end == BuildEnd::Completed)
        add(closingRow());
    // An empty progress clears the step display.
    m_host.setProgress({});
    m_host.fitExtent();
    m_host.stopBanner();
    m_host.setDecompileEnabled(true);
    m_host.setLog(lines());
    m_outcome.end = end;
    return m_outcome;
}

BuildOutcome BuildJob::Run::stopped()
{
    m_work.reset();
    blank();
    // The wording depends on whether the target exists: the rename comes only at the end, so an
    // earlier APK is still as it was.
    add(TimeStamp() + (QFileInfo::exists(m_outcome.apk)
                           ? QStringLiteral(" Build stopped by the user: %1 was left as it was")
                           : QStringLiteral(" Build stopped by the user: %1 was not written"))
                          .arg(m_outcome.apk),
        colours::Red);
    return finish(BuildEnd::Stopped);
}

BuildOutcome BuildJob::Run::execute(const BuildRequest &request)
{
    // Clears a stop left over from the previous build.
    m_stop = false;
    m_host.startBanner();
    m_host.clearRows();
    if (request.folder.isEmpty() || !QFileInfo(request.folder).isDir()) {
        add(request.folder.isEmpty() ? QStringLiteral("No folder to build was given.")
                                     : QStringLiteral("The folder %1 does not exist.").arg(request.folder),
            colours::Red);
        m_host.stopBanner();
        m_outcome.end = BuildEnd::FolderMissing;
        return m_outcome;
    }
    // Relative texts resolve against the current folder, once, here; the
    // tools get absolute paths, which never begin with a dash.
    m_folder = QDir::cleanPath(QDir::current().absoluteFilePath(request.folder));
    // Without an output name, the APK goes beside the folder, named from it.
    m_outcome.apk = request.outputApk.isEmpty()
        ? RebuiltApkPath(m_folder)
        : QDir::cleanPath(QDir::current().absoluteFilePath(request.outputApk));
    // apktool runs from this folder, so "apktool.jar" and "-p framework" in its arguments resolve
    // inside it.
    m_toolFolder = QDir::cleanPath(request.executableFolder + QStringLiteral("/Data"));
    m_sign = request.sign;
    // Unsigned builds have two steps: apktool and zipalign.
    m_steps = request.sign ? Steps : 2;

    if (!checkBeforeStart(request)) {
        m_host.stopBanner();
        return m_outcome;
    }

    m_host.setDecompileEnabled(false);
    progress(QStringLiteral(" Started building ") + m_folder);
    blank();

    const QString targetFolder = QFileInfo(m_outcome.apk).absolutePath();
    // Cleared before this build's own folder is made, in the folder the rename will target.
    clearLeftoverWorkFolders(targetFolder);
    // The process id in the name lets a later build tell this folder from a dead build's leftover.
    m_work = std::make_unique<QTemporaryDir>(targetFolder + QLatin1Char('/') + kWorkPrefix
                                             + QString::number(QCoreApplication::applicationPid())
                                             + QStringLiteral("-XXXXXX"));
    if (!m_work->isValid()) {
        error(QStringLiteral("Could not make a work folder in %1: %2").arg(targetFolder, m_work->errorString()),
              QStringLiteral("the work folder"));
        // Completed with a failed step gives the closing "Finished with errors" row.
        return finish(BuildEnd::Completed);
    }
    const QString unaligned = m_work->filePath(QStringLiteral("unaligned.apk"));
    const QString aligned = m_work->filePath(QStringLiteral("aligned.apk"));
    const QString signedApk = m_work->filePath(QStringLiteral("signed.apk"));

    // -f: apktool otherwise reuses what its last build left in build/ when
    // the files look unchanged by their times, and an edit that kept an
    // older time would silently be left out.
    beginStep(1, QStringLiteral("apktool"));
    bool ok = false;
    // -Xmx512m caps the Java heap; the APK goes to the work folder, not the target.
    if (!runTool(QStringLiteral("apktool"), QStringLiteral("java"),
                 {QStringLiteral("-Xmx512m"), QStringLiteral("-jar"), QStringLiteral("apktool.jar"),
                  QStringLiteral("b"), QStringLiteral("-f"), QStringLiteral("-p"), QStringLiteral("framework"),
                  QStringLiteral("-o"), unaligned, m_folder},
                 &ok, m_toolFolder))
        return stopped();
    if (!ok) {
        // The hints toolRow noted are repeated at the end, where they are seen after the tool's
        // output.
        if (!m_smaliError.isEmpty())
            add(m_smaliError, colours::Red);
        if (!m_frameworkId.isEmpty())
            add(QStringLiteral("The resources need the framework of package id %1, which is not installed: ")
                        .arg(m_frameworkId)
                    + kFrameworkAdvice,
                colours::Red);
        return finish(BuildEnd::Completed);
    }

    beginStep(2, QStringLiteral("zipalign"));
    // -p page-aligns shared libraries, -f overwrites the output, 4 is the byte alignment.
    if (!runTool(QStringLiteral("zipalign"), m_tools.zipalign,
                 {QStringLiteral("-p"), QStringLiteral("-f"), QStringLiteral("4"), unaligned, aligned}, &ok))
        return stopped();
    if (!ok)
        return finish(BuildEnd::Completed);

    // Without signing, the aligned APK is the result.
    QString result = aligned;
    if (request.sign) {
        beginStep(3, QStringLiteral("apksigner sign"));
        SigningKey key;
        if (request.key) {
            key = *request.key;
            // A keystore named relative to the current folder; as an absolute
            // path it can never be taken for an option.
            key.keystore = QDir::cleanPath(QDir::current().absoluteFilePath(key.keystore));
        } else {
            key = DebugKey(request.keyFolder, request.debugKeyPassword);
            if (!QFileInfo(key.keystore).isFile()) {
                // false only when stopped; a failure shows up in failedSteps, checked next.
                if (!makeDebugKey(request.keyFolder, key.password))
                    return stopped();
                if (!m_outcome.failedSteps.isEmpty())
                    return finish(BuildEnd::Completed);
            }
        }
        if (!sign(key, aligned, signedApk))
            return stopped();
        if (!m_outcome.failedSteps.isEmpty())
            return finish(BuildEnd::Completed);

        beginStep(4, QStringLiteral("apksigner verify"));
        // Checks the signed APK; a failed check keeps it from replacing the target.
        if (!runTool(QStringLiteral("apksigner verify"), m_tools.apksigner,
                     {QStringLiteral("verify"), QStringLiteral("-v"), signedApk}, &ok))
            return stopped();
        if (!ok)
            return finish(BuildEnd::Completed);
        result = signedApk;
    }

    // The last moment Stop can still keep the earlier APK.
    m_host.pump();
    if (m_stop.load())
        return stopped();
    // An APK gets the mode of any result, whatever the tools gave it.
    const QString modes = platform::ApplyPlainModes(result);
    // Non-empty text is the failure message; the APK is not put in place.
    if (!modes.isEmpty()) {
        error(modes, QStringLiteral("setting the permissions"));
        return finish(BuildEnd::Completed);
    }
    // The last step: until here the target is untouched.
    const QString failure = renameOver(result, m_outcome.apk);
    if (!failure.isEmpty()) {
        error(QStringLiteral("Could not put the APK in place as %1: %2").arg(m_outcome.apk, failure),
              QStringLiteral("renaming the APK"));
        return finish(BuildEnd::Completed);
    }
    m_outcome.succeeded = true;
    return finish(BuildEnd::Completed);
}

BuildJob::BuildJob(JobHost &host, std::atomic_bool &stopFlag, BuildTiming timing)
    : m_host(host), m_stop(stopFlag), m_timing(timing)
{
}

BuildOutcome BuildJob::run(const BuildRequest &request)
{
    // A fresh Run per call, so the outcome and the noted errors never carry over between builds.
    Run run(m_host, m_stop, m_timing);
    return run.execute(request);
}

} // namespace veltrum::pipeline
