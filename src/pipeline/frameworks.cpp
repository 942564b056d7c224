#include "pipeline/frameworks.h"

#include "pipeline/consolerunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>

namespace veltrum::pipeline {

namespace {

// apktool's own file names: the package id, optionally a tag. Nothing else,
// so that no name given to remove can point anywhere but at one of these.
const QRegularExpression kFrameworkName(
    QStringLiteral("^([0-9]{1,3})(-[A-Za-z0-9_][A-Za-z0-9_.]{0,63})?$"));
const QString kPlatformFramework = QStringLiteral("1");

} // namespace

QString FrameworkFolder(const QString &toolFolder)
{
    return QDir::cleanPath(toolFolder + QStringLiteral("/framework"));
}

QList<FrameworkFile> ListFrameworks(const QString &toolFolder)
{
    QList<FrameworkFile> found;
    const QDir folder(FrameworkFolder(toolFolder));
    const QFileInfoList entries = folder.entryInfoList({QStringLiteral("*.apk")}, QDir::Files,
                                                       QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.completeBaseName();
        const QRegularExpressionMatch match = kFrameworkName.match(name);
        if (!match.hasMatch() || entry.suffix() != QLatin1String("apk"))
            continue;
        found.append({name, match.captured(1).toInt(), entry.fileName(), entry.size()});
    }
    std::stable_sort(found.begin(), found.end(), [](const FrameworkFile &a, const FrameworkFile &b) {
        return a.packageId != b.packageId ? a.packageId < b.packageId : a.name < b.name;
    });
    return found;
}

FrameworkChange AddFramework(const QString &toolFolder, const QString &apk,
                             const std::function<void()> &pump)
{
    FrameworkChange change;
    const QFileInfo info(apk);
    if (!info.isFile()) {
        change.message = QStringLiteral("No such file: ") + apk;
        return change;
    }
    if (!QFileInfo(toolFolder + QStringLiteral("/apktool.jar")).isFile()) {
        change.message = QStringLiteral("No apktool.jar in ") + toolFolder;
        return change;
    }
    if (!QDir().mkpath(FrameworkFolder(toolFolder))) {
        change.message = QStringLiteral("Could not creat directory. ") + FrameworkFolder(toolFolder);
        return change;
    }
    std::atomic_bool never{false};
    ConsoleRunner runner(
        [&change](const OutputLine &row) {
            for (const QString &line : row.text.split(QLatin1Char('\n')))
                if (!line.trimmed().isEmpty())
                    change.toolOutput.append(line);
        },
        [&pump] {
            if (pump)
                pump();
        },
        never);
    // An absolute path never passes for one of apktool's options.
    const RunResult result = runner.run(
        QStringLiteral("java"),
        {QStringLiteral("-Xmx512m"), QStringLiteral("-jar"), QStringLiteral("apktool.jar"),
         QStringLiteral("if"), QStringLiteral("-p"), QStringLiteral("framework"),
         info.absoluteFilePath()},
        toolFolder, QStringLiteral("apktool"));

    static const QRegularExpression installed(QStringLiteral("Framework installed to: (.+)$"));
    QString fileName;
    for (const QString &line : std::as_const(change.toolOutput)) {
        const QRegularExpressionMatch match = installed.match(line.trimmed());
        if (match.hasMatch())
            fileName = QFileInfo(match.captured(1)).fileName();
    }
    const QString target = FrameworkFolder(toolFolder) + QLatin1Char('/') + fileName;
    if (!result.succeeded() || fileName.isEmpty() || !QFileInfo(target).isFile()) {
        // apktool's own words are the innermost cause on its exception's line.
        QString said = change.toolOutput.isEmpty() ? QStringLiteral("apktool printed nothing")
                                                   : change.toolOutput.last().trimmed();
        static const QRegularExpression cause(QStringLiteral("Exception: (?!.*Exception: )(.+)$"));
        for (const QString &line : std::as_const(change.toolOutput)) {
            const QRegularExpressionMatch match = cause.match(line);
            if (match.hasMatch()) {
                said = match.captured(1).trimmed();
                break;
            }
        }
        change.message = QStringLiteral("apktool could not install %1 as a framework: %2")
                             .arg(info.fileName(), said);
        return change;
    }
    const QString name = QFileInfo(fileName).completeBaseName();
    change.ok = true;
    change.message = QStringLiteral("Installed %1 as framework/%2 (package id %3)")
                         .arg(info.fileName(), fileName, name.section(QLatin1Char('-'), 0, 0));
    return change;
}

FrameworkChange RemoveFramework(const QString &toolFolder, const QString &name)
{
    FrameworkChange change;
    if (!kFrameworkName.match(name).hasMatch()) {
        change.message = QStringLiteral("Not a framework name: '%1' (a package id such as 36, "
                                        "or id-tag such as 36-vendor)")
                             .arg(name);
        return change;
    }
    if (name == kPlatformFramework) {
        change.message = QStringLiteral("framework/1.apk is the platform framework apktool needs; "
                                        "it stays");
        return change;
    }
    const QString fileName = name + QStringLiteral(".apk");
    const QString path = FrameworkFolder(toolFolder) + QLatin1Char('/') + fileName;
    const QFileInfo info(path);
    if (!info.isFile() && !info.isSymLink()) {
        change.message = QStringLiteral("No framework %1 in %2").arg(name, FrameworkFolder(toolFolder));
        return change;
    }
    if (!QFile::remove(path)) {
        change.message = QStringLiteral("Could not remove ") + path;
        return change;
    }
    change.ok = true;
    change.message = QStringLiteral("Removed framework/") + fileName;
    return change;
}

} // namespace veltrum::pipeline
