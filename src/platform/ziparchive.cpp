#include "platform/ziparchive.h"
#include "platform/folderpath.h"

#include "platform/filemodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#include <zip.h>

#include <limits>

namespace veltrum::platform {

namespace {

constexpr qint64 kChunkSize = 256 * 1024;

// Unix file-type bits as the ZIP format stores them (upper half of the
// external attributes), spelled out so the check does not depend on the host.
constexpr quint32 kTypeMask = 0170000;
constexpr quint32 kTypeSymlink = 0120000;
constexpr quint32 kTypeDirectory = 0040000;

QString libzipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// What one archive entry asks for, after its name has been checked.
struct EntryPlan
{
    QStringList components;  // relative to the base folder, never empty
    bool directory = false;
    quint32 mode = 0;        // permission bits to apply
};

enum class NameCheck { Ok, Skip, Refuse };

// Backslashes are taken as folder separators: archives made on Windows use
// them, and treating them as plain characters would let "..\\x" slip past the
// ".." check on a system that does read them as separators.
NameCheck splitEntryName(const QString &rawName, QStringList &components, bool &directory)
{
    QString name = rawName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        return NameCheck::Refuse;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter())
        return NameCheck::Refuse;  // "C:..." is absolute (or drive-relative) elsewhere
    directory = name.endsWith(QLatin1Char('/'));
    components.clear();
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return NameCheck::Refuse;
        components.append(part);
    }
    return components.isEmpty() ? NameCheck::Skip : NameCheck::Ok;
}

} // namespace

struct ZipArchive::Private
{
    QString path;
    QString openError;
    zip_t *archive = nullptr;
    qint64 entries = 0;

    // Folders under the base folder already known to be real folders (not
    // links), so a jar with thousands of classes checks each folder once.
    QSet<QString> verifiedFolders;

    // made: the folders it had to make, appended.
    bool ensureFolders(const QString &base, const QStringList &components, int count,
                       bool &refused, QString &error, QStringList &made);
    bool writeFile(zip_int64_t index, const QString &target, quint32 mode, QString &error);
};

ZipArchive::ZipArchive(const QString &path)
    : d(std::make_unique<Private>())
{
    d->path = path;
    const QFileInfo info(path);
    if (!info.exists()) {
        d->openError = QStringLiteral("Archive %1 does not exist").arg(path);
        return;
    }
    if (!info.isFile()) {
        d->openError = QStringLiteral("Archive %1 is not a file").arg(path);
        return;
    }
    // libzip takes an empty file for a new, empty archive; for reading it is
    // simply not an archive.
    if (info.size() == 0) {
        d->openError = QStringLiteral("Archive %1 is empty, not a ZIP archive").arg(path);
        return;
    }
    int code = 0;
    d->archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!d->archive) {
        d->openError = QStringLiteral("Cannot open archive %1: %2").arg(path, libzipError(code));
        return;
    }
    const zip_int64_t count = zip_get_num_entries(d->archive, 0);
    d->entries = count > 0 ? count : 0;
}

bool ZipArchive::create(const QString &path, const QList<NewEntry> &entries, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    int code = 0;
    // libzip writes into a temporary file beside path and renames it at
    // zip_close, so a half archive never has the name.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return fail(QStringLiteral("Cannot create %1").arg(path));
    for (const NewEntry &entry : entries) {
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(entry.file).constData(), 0, -1);
        if (!source || zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            const QString why = QString::fromUtf8(zip_strerror(archive));
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return fail(QStringLiteral("Cannot add %1 to %2: %3").arg(entry.file, path, why));
        }
    }
    if (zip_close(archive) != 0) {
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    return true;
}

ZipArchive::~ZipArchive()
{
    if (d->archive)
        zip_discard(d->archive);
}

QString ZipArchive::path() const
{
    return d->path;
}

bool ZipArchive::isOpen() const
{
    return d->archive != nullptr;
}

QString ZipArchive::openError() const
{
    return d->openError;
}

qint64 ZipArchive::entryCount() const
{
    return d->entries;
}

QStringList ZipArchive::entryNames() const
{
    QStringList names;
    names.reserve(d->entries);
    for (qint64 index = 0; index < d->entries; ++index) {
        const char *name = zip_get_name(d->archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
        names.append(name ? QString::fromUtf8(name) : QString());
    }
    return names;
}

qint64 ZipArchive::claimedEntryCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The end record is 22 bytes plus a comment of at most 65,535; a zip64
    // locator (20 bytes) stands right before it.
    const qint64 tail = qMin<qint64>(file.size(), 22 + 65535 + 20);
    if (!file.seek(file.size() - tail))
        return -1;
    const QByteArray bytes = file.read(tail);
    const auto le = [&bytes](qsizetype at, int width) {
        quint64 value = 0;
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | quint8(bytes.at(at + i));
        return value;
    };
    const qsizetype end = bytes.lastIndexOf(QByteArrayView("PK\x05\x06"));
    if (end < 0 || end + 22 > bytes.size())
        return -1;
    const quint64 count = le(end + 10, 2);
    if (count != 0xffff)
        return qint64(count);
    // Zip64: the locator gives the zip64 end record's offset, which holds the
    // real count.
    if (end < 20 || bytes.mid(end - 20, 4) != QByteArrayView("PK\x06\x07"))
        return qint64(count);
    const quint64 recordOffset = le(end - 20 + 8, 8);
    if (recordOffset > quint64(file.size()) || !file.seek(qint64(recordOffset)))
        return -1;
    const QByteArray record = file.read(56);
    if (record.size() < 56 || !record.startsWith("PK\x06\x06"))
        return -1;
    quint64 total = 0;
    for (int i = 7; i >= 0; --i)
        total = (total << 8) | quint8(record.at(32 + i));
    return total > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                : qint64(total);
}

QList<ZipEntryInfo> ZipArchive::entryInfos() const
{
    QList<ZipEntryInfo> infos;
    infos.reserve(d->entries);
    for (qint64 index = 0; index < d->entries; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(d->archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS, &stat) != 0)
            continue;
        ZipEntryInfo info;
        info.name = stat.valid & ZIP_STAT_NAME ? QString::fromUtf8(stat.name) : QString();
        // Sizes past qint64 are claims no real archive makes; they saturate.
        const auto clamp = [](zip_uint64_t value) {
            return value > zip_uint64_t(std::numeric_limits<qint64>::max())
                ? std::numeric_limits<qint64>::max() : qint64(value);
        };
        info.size = stat.valid & ZIP_STAT_SIZE ? clamp(stat.size) : 0;
        info.compressedSize = stat.valid & ZIP_STAT_COMP_SIZE ? clamp(stat.comp_size) : 0;
        infos.append(info);
    }
    return infos;
}

QByteArray ZipArchive::readStart(const QString &name, qint64 maxBytes) const
{
    if (!d->archive || maxBytes <= 0)
        return {};
    zip_file_t *entry = zip_fopen(d->archive, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (!entry)
        return {};
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < maxBytes) {
        const zip_int64_t got = zip_fread(entry, bytes.data() + filled,
                                          static_cast<zip_uint64_t>(maxBytes - filled));
        if (got <= 0)
            break;
        filled += got;
    }
    zip_fclose(entry);
    bytes.truncate(filled);
    return bytes;
}

bool ZipArchive::Private::ensureFolders(const QString &base, const QStringList &components, int count,
                                        bool &refused, QString &error, QStringList &made)
{
    QString current = base;
    for (int i = 0; i < count; ++i) {
        current += QLatin1Char('/') + components.at(i);
        if (verifiedFolders.contains(current))
            continue;
        const QFileInfo info(current);
        if (info.isSymLink()) {
            refused = true;
            return false;
        }
        if (!info.exists()) {
            if (!QDir().mkdir(current)) {
                error = QStringLiteral("Cannot create folder %1").arg(current);
                return false;
            }
            made.append(current);
        } else if (!info.isDir()) {
            error = QStringLiteral("Cannot create folder %1: a file of that name is in the way").arg(current);
            return false;
        }
        verifiedFolders.insert(current);
    }
    return true;
}

bool ZipArchive::Private::writeFile(zip_int64_t index, const QString &target, quint32 mode, QString &error)
{
    zip_file_t *entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!entry) {
        error = QStringLiteral("Cannot read %1 from %2: %3")
                    .arg(target, path, QString::fromUtf8(zip_strerror(archive)));
        return false;
    }
    // Written beside the target and renamed over it at the end, so a failed
    // entry never leaves half a file under the final name. No sync to disk
    // per file (as QSaveFile does): a jar holds thousands of classes.
    QTemporaryFile out(QFileInfo(target).absolutePath() + QStringLiteral("/.veltrum-unzip-XXXXXX"));
    bool ok = out.open();
    if (!ok)
        error = QStringLiteral("Cannot create file %1: %2").arg(target, out.errorString());
    QByteArray buffer(kChunkSize, Qt::Uninitialized);
    while (ok) {
        const zip_int64_t got = zip_fread(entry, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (got < 0) {
            error = QStringLiteral("Cannot read %1 from %2: %3")
                        .arg(target, path, QString::fromUtf8(zip_file_strerror(entry)));
            ok = false;
        } else if (got == 0) {
            break;
        } else if (out.write(buffer.constData(), got) != got) {
            error = QStringLiteral("Cannot write file %1: %2").arg(target, out.errorString());
            ok = false;
        }
    }
    zip_fclose(entry);
    if (!ok)
        return false;  // the temporary removes itself
    if (!out.flush() || !out.setPermissions(PermissionsOf(mode))) {
        error = QStringLiteral("Cannot write file %1: %2").arg(target, out.errorString());
        return false;
    }
    out.close();
    std::error_code ec;
    std::filesystem::rename(FileSystemPath(out.fileName()), FileSystemPath(target), ec);
    if (ec) {
        error = QStringLiteral("Cannot write file %1: %2").arg(target, QString::fromLocal8Bit(ec.message()));
        return false;
    }
    out.setAutoRemove(false);  // it is the target now
    return true;
}

ExtractResult ZipArchive::extractAll(const QString &baseFolder,
                                     const std::function<bool(const QString &name)> &wanted,
                                     ExtractModes modes)
{
    ExtractResult result;
    if (!d->archive) {
        result.error = d->openError;
        return result;
    }
    const bool plain = modes == ExtractModes::Plain;
    const bool baseIsNew = !QFileInfo::exists(baseFolder);
    if (!QDir().mkpath(baseFolder)) {
        result.error = QStringLiteral("Cannot create folder %1").arg(baseFolder);
        return result;
    }
    const QString base = QFileInfo(baseFolder).canonicalFilePath();
    if (base.isEmpty()) {
        result.error = QStringLiteral("Cannot open folder %1").arg(baseFolder);
        return result;
    }
    d->verifiedFolders.clear();

    auto fail = [&result](const QString &error) {
        if (result.error.isEmpty())
            result.error = error;
    };

    // Folder modes are applied last: a folder stored read-only would
    // otherwise keep its own files out. Owners keep search access to every
    // folder, so the order of these changes does not matter.
    QHash<QString, quint32> folderModes;
    const quint32 mask = CreationMask();
    const quint32 plainFile = PlainFileMode(mask);
    const quint32 plainFolder = PlainFolderMode(mask);
    if (plain && baseIsNew)
        folderModes.insert(base, plainFolder);

    for (qint64 index = 0; index < d->entries; ++index) {
        const char *rawName = zip_get_name(d->archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
        if (!rawName) {
            fail(QStringLiteral("Cannot read entry %1 of %2: %3")
                     .arg(index).arg(d->path, QString::fromUtf8(zip_strerror(d->archive))));
            continue;
        }
        const QString name = QString::fromUtf8(rawName);
        if (wanted && !wanted(name))
            continue;

        EntryPlan plan;
        const NameCheck check = splitEntryName(name, plan.components, plan.directory);
        if (check == NameCheck::Skip)
            continue;
        if (check == NameCheck::Refuse) {
            result.refused.append(name);
            continue;
        }

        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        quint32 unixMode = 0;
        if (zip_file_get_external_attributes(d->archive, static_cast<zip_uint64_t>(index), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX) {
            unixMode = attributes >> 16;
        }
        const quint32 type = unixMode & kTypeMask;
        if (type == kTypeSymlink) {
            // A stored link could point anywhere; links are never made.
            result.refused.append(name);
            continue;
        }
        if (type == kTypeDirectory)
            plan.directory = true;
        // Set-id and sticky bits are dropped; owners keep read access (and
        // folders their search and write access) so the tree can be replaced later.
        quint32 mode = unixMode & 0777;
        if (mode == 0)
            mode = plan.directory ? 0755 : 0644;
        plan.mode = plain ? (plan.directory ? plainFolder : plainFile)
                          : (mode & ~mask) | (plan.directory ? 0700 : 0400);

        const int folderCount = plan.directory ? plan.components.size() : plan.components.size() - 1;
        bool refused = false;
        QString error;
        QStringList made;
        const bool ensured = d->ensureFolders(base, plan.components, folderCount, refused, error, made);
        if (plain) {
            for (const QString &folder : std::as_const(made))
                folderModes.insert(folder, plainFolder);
        }
        if (!ensured) {
            if (refused)
                result.refused.append(name);
            else
                fail(error);
            continue;
        }
        const QString target = base + QLatin1Char('/') + plan.components.join(QLatin1Char('/'));
        if (plan.directory) {
            folderModes.insert(target, plan.mode);
            ++result.written;
            continue;
        }

        const QFileInfo existing(target);
        if (existing.isSymLink()) {
            // Writing would follow the link out of the base folder.
            result.refused.append(name);
            continue;
        }
        if (existing.isDir()) {
            fail(QStringLiteral("Cannot write file %1: a folder of that name is in the way").arg(target));
            continue;
        }
        if (!d->writeFile(index, target, plan.mode, error)) {
            fail(error);
            continue;
        }
        ++result.written;
    }

    for (auto it = folderModes.cbegin(); it != folderModes.cend(); ++it) {
        if (!QFile::setPermissions(it.key(), PermissionsOf(it.value())))
            fail(QStringLiteral("Cannot set the permissions of %1").arg(it.key()));
    }

    if (!result.refused.isEmpty()) {
        fail(QStringLiteral("%1 entries of %2 were refused because they would land outside %3: %4")
                 .arg(result.refused.size())
                 .arg(d->path, baseFolder, result.refused.join(QStringLiteral(", "))));
    }
    result.ok = result.error.isEmpty();
    return result;
}

} // namespace veltrum::platform
