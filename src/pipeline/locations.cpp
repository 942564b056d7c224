/*
 * Splits APK paths by hand on '/', '\\' and, for the file name, ':', so Windows-style paths give
 * the same parts on every platform. The result-folder and output-folder names are built from the
 * base name. Apart from asking platform::OutputBaseFor for a base, only strings are involved.
 */
#include "pipeline/locations.h"

#include "platform/appplaces.h"

namespace veltrum::pipeline {

namespace {

bool isDelimiter(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

} // namespace

QString ApkFileName(const QString &apkPath)
{
    for (qsizetype i = apkPath.size() - 1; i >= 0; --i) {
        const QChar c = apkPath.at(i);
        // A drive colon also ends the folder part, so "C:game.apk" gives "game.apk".
        if (isDelimiter(c) || c == QLatin1Char(':'))
            return apkPath.mid(i + 1);
    }
    return apkPath;
}

QString ApkBaseName(const QString &apkPath)
{
    const QString name = ApkFileName(apkPath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString ResultFolderName(const QString &apkPath)
{
    const QString apkName = ApkFileName(apkPath);
    const QString baseName = ApkBaseName(apkPath);
    // "..apk" gives the base name "." and "...apk" gives "..". ".apk" gives "". Each of these
    // would name the output folder itself or its parent.
    if (baseName.isEmpty() || baseName == QLatin1String(".") || baseName == QLatin1String(".."))
        return QStringLiteral("resources");
    // "game" equals its own base name, so the result is "game_decoded". "game.apk" gives "game".
    return baseName == apkName ? baseName + QStringLiteral("_decoded") : baseName;
}

QString DeriveOutputFolder(const QString &outputField, const QString &apkPath,
                           const QString &executableFolder)
{
    // An installed program's tools live in a per-user data folder nobody
    // browses, so results go to the home folder instead.
    QString base = outputField.isEmpty() ? platform::OutputBaseFor(executableFolder) : outputField;
    // An empty base stays empty, so the result is the relative "OutPut_<base>".
    if (!base.isEmpty() && !isDelimiter(base.back()))
        base += QLatin1Char('/');
    return base + QLatin1String("OutPut_") + ApkBaseName(apkPath);
}

QString StripQuotes(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char('"'));
    return result;
}

QString ApkFolderForOutputField(const QString &apkPath)
{
    qsizetype last = -1;
    for (qsizetype i = apkPath.size() - 1; i >= 0; --i) {
        if (isDelimiter(apkPath.at(i))) {
            last = i;
            break;
        }
    }
    // With no delimiter there is no folder part, except the drive of a drive-relative name.
    if (last < 0) {
        // "C:game.apk" names the drive's current folder; keep the drive.
        if (apkPath.size() >= 2 && apkPath.at(1) == QLatin1Char(':'))
            return apkPath.left(2);
        return QString();
    }
    const QString withDelimiter = apkPath.left(last + 1);
    // A root keeps its delimiter: "/game.apk" gives "/" and "C:\\game.apk" gives "C:\\", not the
    // empty string or the drive-relative "C:". "C:\\apps\\game.apk" gives "C:\\apps".
    const bool isRoot = last == 0
        || (last == 2 && apkPath.at(1) == QLatin1Char(':'));
    return isRoot ? withDelimiter : apkPath.left(last);
}

} // namespace veltrum::pipeline
