#include "platform/filemodes.h"
#include "platform/folderpath.h"

#include <QFile>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace veltrum::platform {

namespace {

namespace fs = std::filesystem;

QString fromPath(const fs::path &path)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

#ifdef Q_OS_UNIX
// Linux shows the mask in /proc (since 4.7) without anyone changing it;
// umask() itself only reads it by setting it, which a thread creating a
// file at that moment would feel.
bool maskFromProc(quint32 *mask)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith("Umask:")) {
            bool ok = false;
            const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                *mask = value & 0777;
            return ok;
        }
    }
    return false;
}
#endif

} // namespace

quint32 CreationMask()
{
#ifdef Q_OS_UNIX
    quint32 mask = 0;
    if (maskFromProc(&mask))
        return mask;
    static std::mutex setting;
    const std::lock_guard lock(setting);
    const mode_t current = ::umask(022);
    ::umask(current);
    return quint32(current) & 0777;
#else
    return 022;
#endif
}

QFileDevice::Permissions PermissionsOf(quint32 mode)
{
    QFileDevice::Permissions permissions;
    const struct
    {
        quint32 bit;
        QFileDevice::Permissions flags;
    } table[] = {
        {0400, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {0200, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {0100, QFileDevice::ExeOwner | QFileDevice::ExeUser},
        {0040, QFileDevice::ReadGroup},
        {0020, QFileDevice::WriteGroup},
        {0010, QFileDevice::ExeGroup},
        {0004, QFileDevice::ReadOther},
        {0002, QFileDevice::WriteOther},
        {0001, QFileDevice::ExeOther},
    };
    for (const auto &entry : table) {
        if (mode & entry.bit)
            permissions |= entry.flags;
    }
    return permissions;
}

// The owner keeps reading and writing what the run made (and entering its
// folders) under any mask, or a later run could not replace it.
quint32 PlainFileMode(quint32 mask)
{
    return (0644 & ~mask) | 0600;
}

quint32 PlainFolderMode(quint32 mask)
{
    return (0755 & ~mask) | 0700;
}

QString ApplyPlainModes(const QString &path)
{
    const quint32 mask = CreationMask();
    const auto filePermissions = fs::perms(PlainFileMode(mask));
    const auto folderPermissions = fs::perms(PlainFolderMode(mask));
    QString failure;
    const auto note = [&failure](const fs::path &entry, const std::error_code &ec) {
        if (failure.isEmpty())
            failure = QStringLiteral("Cannot set the permissions of %1: %2")
                          .arg(fromPath(entry), QString::fromLocal8Bit(ec.message()));
    };
    // A folder gets its mode before its entries are listed: one stored
    // without read or search access opens up first.
    std::vector<fs::path> pending{FileSystemPath(path)};
    while (!pending.empty()) {
        const fs::path entry = std::move(pending.back());
        pending.pop_back();
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(entry, ec);
        if (ec) {
            note(entry, ec);
            continue;
        }
        if (fs::is_symlink(status) || !(fs::is_directory(status) || fs::is_regular_file(status)))
            continue;
        const bool folder = fs::is_directory(status);
        fs::permissions(entry, folder ? folderPermissions : filePermissions, fs::perm_options::replace, ec);
        if (ec) {
            note(entry, ec);
            continue;
        }
        if (!folder)
            continue;
        for (fs::directory_iterator it(entry, ec), end; !ec && it != end; it.increment(ec))
            pending.push_back(it->path());
        if (ec)
            note(entry, ec);
    }
    return failure;
}

} // namespace veltrum::platform
