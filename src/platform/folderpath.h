#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <filesystem>

namespace veltrum::platform {

// The folder with a "/" at its end, added only when missing, so that file
// names can be appended to it.
inline QString WithTrailingSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// A leading "~" or "~/" stands for the user's home folder, as in a shell;
// everything else (also "~name") is returned as it is.
inline QString ExpandHome(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// The path as std::filesystem takes it: the name in the file system's own
// encoding, whatever characters it holds.
inline std::filesystem::path FileSystemPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace veltrum::platform
