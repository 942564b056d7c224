#pragma once

#include <QDir>
#include <QString>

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

} // namespace veltrum::platform
