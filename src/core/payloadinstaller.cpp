#include "core/payloadinstaller.h"

#include "platform/executablefolder.h"
#include "platform/folderpath.h"
#include "platform/usererror.h"
#include "platform/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTextStream>

namespace veltrum::core {

namespace {

constexpr qint64 kChunkSize = 1024 * 1024;

} // namespace

QString FindRootResource(const QString &resourceName)
{
    const QDir root(QStringLiteral(":/"));
    const QStringList entries = root.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(resourceName, Qt::CaseInsensitive) == 0)
            return QStringLiteral(":/") + entry;
    }
    return QString();
}

void ExtractResourceToFile(const QString &fileName, const QString &resourceName)
{
    const QString resourcePath = FindRootResource(resourceName);
    QFile resource(resourcePath);
    if (resourcePath.isEmpty() || !resource.open(QIODevice::ReadOnly))
        throw platform::UserError(QStringLiteral("Resource %1 not found").arg(resourceName));

    // Data.zip lives only for the length of the installation, so it is
    // written in place (no sync to disk); a failed write takes it away again.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw platform::UserError(QStringLiteral("Cannot create file %1").arg(fileName));
    QByteArray buffer(kChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = resource.read(buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0 || file.write(buffer.constData(), got) != got) {
            file.remove();
            throw platform::UserError(QStringLiteral("Stream write error"));
        }
    }
    if (!file.flush()) {
        file.remove();
        throw platform::UserError(QStringLiteral("Stream write error"));
    }
}

void InstallToolPayload(const QString &executableFolder, const MessageSink &message, const QString &resourceName)
{
    const QString folder = platform::WithTrailingSlash(executableFolder);
    // Two programs starting at once (the window and veltrum-cli, or tests side
    // by side) would each take the other's half-unpacked Data/ for installed:
    // one unpacks while the other waits, then finds the folder whole. A lock
    // left by a program that died is stale at once; a folder where no lock
    // can be made gets none, as it gets no Data/ either.
    QLockFile lock(folder + QStringLiteral(".Data.lock"));
    lock.tryLock(std::chrono::minutes(2));
    // A folder of this name is the only sign of an installed payload.
    if (QFileInfo(folder + QStringLiteral("Data")).isDir())
        return;

    const QString archivePath = folder + QStringLiteral("Data.zip");
    ExtractResourceToFile(archivePath, resourceName);
    if (!QFileInfo(archivePath).isFile()) {
        message(QStringLiteral("Disassmbler not found! program will not work"));
        return;
    }

    {
        platform::ZipArchive archive(archivePath);
        if (archive.entryCount() == 0) {
            // Data.zip stays for a look; the next start replaces it.
            message(QStringLiteral("Something is wrong"));
            return;
        }
        const platform::ExtractResult result = archive.extractAll(folder);
        if (!result.ok)
            message(QStringLiteral("Unpacking %1 was not complete: %2").arg(archivePath, result.error));
    }
    QFile::remove(archivePath);
}

void InstallToolPayloadForConsole()
{
    QTextStream err(stderr);
    const MessageSink toStderr = [&err](const QString &text) {
        err << text << '\n';
        err.flush();
    };
    try {
        InstallToolPayload(platform::ExecutableFolder(), toStderr);
    } catch (const platform::UserError &error) {
        toStderr(error.text());
    }
}

} // namespace veltrum::core
