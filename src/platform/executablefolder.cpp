#include "platform/executablefolder.h"

#include "platform/folderpath.h"

#include <QCoreApplication>

namespace veltrum::platform {

namespace {

QString &overriddenFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString ExecutableFolder()
{
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    // Without the application object Qt answers an empty path, which would
    // put Data/ and the settings at the file system's root.
    if (!QCoreApplication::instance())
        qFatal("ExecutableFolder() called before the application object was created");
    return WithTrailingSlash(QCoreApplication::applicationDirPath());
}

void OverrideExecutableFolder(const QString &folder)
{
    overriddenFolder() = folder.isEmpty() ? QString() : WithTrailingSlash(folder);
}

} // namespace veltrum::platform
