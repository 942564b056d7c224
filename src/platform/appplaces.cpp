#include "platform/appplaces.h"

#include "platform/executablefolder.h"
#include "platform/folderpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace veltrum::platform {

namespace {

// An XDG base folder: the variable when it holds an absolute path (the XDG
// rules say a relative one is to be ignored), else the fallback under home.
QString xdgFolder(const char *variable, const QString &fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return WithTrailingSlash(QDir::cleanPath(value));
    return WithTrailingSlash(QDir::homePath()) + fallbackUnderHome;
}

QString ensured(const QString &folder)
{
    QDir().mkpath(folder);
    return folder;
}

} // namespace

bool IsPortable()
{
    // The install rules put our desktop entry beside the programs' folder:
    // such a copy is installed even where its user may write (root, or a
    // prefix in the home folder), and must not fill /usr/bin with a Data/.
    if (QFileInfo::exists(ExecutableFolder() + QStringLiteral("../share/applications/veltrum.desktop")))
        return false;
    return ::access(QFile::encodeName(ExecutableFolder()).constData(), W_OK) == 0;
}

QString UserDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share/")) + QStringLiteral("veltrum/");
}

QString SettingsFile()
{
    if (IsPortable()) {
        // Named after the program, as it always was: veltrum.ini beside veltrum.
        return ExecutableFolder() + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
            + QStringLiteral(".ini");
    }
    return ensured(xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config/")) + QStringLiteral("veltrum/"))
        + QStringLiteral("veltrum.ini");
}

QString ToolFolderParent()
{
    if (IsPortable())
        return ExecutableFolder();
    return ensured(UserDataFolder());
}

QString CacheFolder()
{
    if (IsPortable())
        return ExecutableFolder() + QStringLiteral("Cache/");
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache/")) + QStringLiteral("veltrum/");
}

QString KeyFolder()
{
    if (IsPortable())
        return ExecutableFolder() + QStringLiteral("Keys/");
    return UserDataFolder() + QStringLiteral("Keys/");
}

QString OutputBaseFor(const QString &toolFolderParent)
{
    if (QDir::cleanPath(toolFolderParent) == QDir::cleanPath(UserDataFolder()))
        return WithTrailingSlash(QDir::homePath());
    return WithTrailingSlash(toolFolderParent);
}

QString OutputBase()
{
    return OutputBaseFor(ToolFolderParent());
}

} // namespace veltrum::platform
