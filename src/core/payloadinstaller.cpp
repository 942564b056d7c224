#include "core/payloadinstaller.h"

#include "platform/appplaces.h"
#include "platform/folderpath.h"
#include "platform/usererror.h"
#include "platform/ziparchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>

#include "veltrum/version.h"

namespace veltrum::core {

namespace {

constexpr qint64 kChunkSize = 1024 * 1024;

const QString kStampName = QStringLiteral(".veltrum-payload");
const QString kStagingPrefix = QStringLiteral(".Data-unpack-");

// The stamp's bytes, or a null array when the folder has none.
QByteArray readStamp(const QString &dataFolder)
{
    QFile file(dataFolder + QLatin1Char('/') + kStampName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.read(4096);
    return bytes.isNull() ? QByteArray("") : bytes;
}

bool writeStamp(const QString &dataFolder, const QString &stamp)
{
    QFile file(dataFolder + QLatin1Char('/') + kStampName);
    const QByteArray bytes = stamp.toUtf8();
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush();
}

// A new empty folder in parent whose name starts with prefix, ending in "/";
// empty when it cannot be made.
QString makeStagingFolder(const QString &parent, const QString &prefix)
{
    QTemporaryDir dir(parent + prefix + QStringLiteral("XXXXXX"));
    if (!dir.isValid())
        return QString();
    dir.setAutoRemove(false);
    return platform::WithTrailingSlash(dir.path());
}

// Frameworks the user added to apktool (framework/<id>.apk) belong to the
// user, not to the payload: they go along into the new tool folder. Files the
// new payload ships itself stay the new payload's.
void carryAddedFrameworks(const QString &oldData, const QString &newData)
{
    const QString from = oldData + QStringLiteral("/framework/");
    const QString to = newData + QStringLiteral("/framework/");
    const QFileInfoList added = QDir(from).entryInfoList({QStringLiteral("*.apk")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : added) {
        if (file.isSymLink() || QFileInfo::exists(to + file.fileName()))
            continue;
        QDir().mkpath(to);
        QFile::copy(file.filePath(), to + file.fileName());
    }
}

// Unpack folders a program left when it was killed mid-unpack. Only called
// under the lock, which every unpacking program holds, so none is in use.
void removeLeftoverStaging(const QString &parent)
{
    const QStringList leftovers = QDir(parent).entryList({kStagingPrefix + QLatin1Char('*')},
                                                         QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : leftovers)
        QDir(parent + name).removeRecursively();
}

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

QString PayloadStamp(const QString &resourceName)
{
    const QString resourcePath = FindRootResource(resourceName);
    QFile resource(resourcePath);
    if (resourcePath.isEmpty() || !resource.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&resource);
    return QStringLiteral("%1 %2 %3\n")
        .arg(QLatin1String(VELTRUM_VERSION))
        .arg(resource.size())
        .arg(QString::fromLatin1(hash.result().toHex()));
}

void InstallToolPayload(const QString &parentFolder, const MessageSink &message, const QString &resourceName)
{
    const QString folder = platform::WithTrailingSlash(parentFolder);
    const QString data = folder + QStringLiteral("Data");
    // Two programs starting at once (the window and veltrum-cli, or tests side
    // by side) would otherwise both unpack: one unpacks while the other
    // waits, then finds the folder whole and stamped. A lock left by a
    // program that died is stale at once; a folder where no lock can be made
    // gets none, and the swap below still keeps it consistent.
    QLockFile lock(folder + QStringLiteral(".Data.lock"));
    if (lock.tryLock(std::chrono::minutes(2)))
        removeLeftoverStaging(folder);
    const QFileInfo dataInfo(data);
    if (dataInfo.isDir()) {
        const QByteArray stamp = readStamp(data);
        if (stamp.isNull()) {
            // Beside the executable a Data/ without a stamp is one somebody
            // put there by hand (a developer's own tools): it is left alone.
            // In the per-user folder only this installer writes, so it is
            // the trace of something that went wrong and is replaced.
            if (QDir::cleanPath(folder) != QDir::cleanPath(platform::UserDataFolder()))
                return;
        }
        const QString expected = PayloadStamp(resourceName);
        // Without an embedded archive there is nothing better to put there.
        if (expected.isEmpty() || stamp == expected.toUtf8())
            return;
    }

    // Everything is unpacked into a folder of its own beside Data/ and only
    // swapped in once complete and stamped, so an interrupted start or two
    // programs starting at once never leave a half tool folder behind.
    const QString staging = makeStagingFolder(folder, kStagingPrefix);
    if (staging.isEmpty())
        throw platform::UserError(QStringLiteral("Cannot create a folder in %1").arg(folder));
    const auto dropStaging = qScopeGuard([&staging] { QDir(staging).removeRecursively(); });

    const QString archivePath = staging + QStringLiteral("Data.zip");
    ExtractResourceToFile(archivePath, resourceName);
    if (!QFileInfo(archivePath).isFile()) {
        message(QStringLiteral("Disassmbler not found! program will not work"));
        return;
    }
    {
        platform::ZipArchive archive(archivePath);
        if (archive.entryCount() == 0) {
            message(QStringLiteral("Something is wrong"));
            return;
        }
        const platform::ExtractResult result = archive.extractAll(staging);
        if (!result.ok) {
            message(QStringLiteral("Unpacking %1 was not complete: %2").arg(archivePath, result.error));
            return;
        }
    }
    const QString unpacked = staging + QStringLiteral("Data");
    if (!QFileInfo(unpacked).isDir()) {
        message(QStringLiteral("Something is wrong"));
        return;
    }
    // The stamp is the last thing written: a folder without it never counts.
    const QString stamp = PayloadStamp(resourceName);
    if (!writeStamp(unpacked, stamp)) {
        message(QStringLiteral("Cannot write %1").arg(unpacked + QLatin1Char('/') + kStampName));
        return;
    }

    // Another start of the program (a second veltrum-cli in a script) may
    // have swapped in the same payload meanwhile, and may be using it: ours
    // is dropped rather than pulled from under it.
    if (QFileInfo(data).isDir() && readStamp(data) == stamp.toUtf8())
        return;
    const QFileInfo now(data);
    if (now.exists() && !now.isDir()) {
        // Not ours to delete.
        message(QStringLiteral("Cannot install the tools: %1 is a file").arg(data));
        return;
    }
    if (now.isDir())
        carryAddedFrameworks(data, unpacked);
    const QString aside = staging + QStringLiteral("old");
    if (now.isDir() && !QDir().rename(data, aside)) {
        message(QStringLiteral("Cannot replace %1").arg(data));
        return;
    }
    if (!QDir().rename(unpacked, data)) {
        message(QStringLiteral("Cannot move the tools to %1").arg(data));
        if (QFileInfo(aside).isDir())
            QDir().rename(aside, data);
        return;
    }
}

void InstallToolPayloadForConsole()
{
    QTextStream err(stderr);
    const MessageSink toStderr = [&err](const QString &text) {
        err << text << '\n';
        err.flush();
    };
    try {
        InstallToolPayload(platform::ToolFolderParent(), toStderr);
    } catch (const platform::UserError &error) {
        toStderr(error.text());
    }
}

} // namespace veltrum::core
