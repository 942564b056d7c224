#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace veltrum::platform {

struct ExtractResult
{
    bool ok = false;         // every entry was written
    int written = 0;         // files and folders written
    QStringList refused;     // entries kept out because they would land outside the base folder
    QString error;           // first failure, for the caller to show

    explicit operator bool() const { return ok; }
};

// Where the permission bits of extracted entries come from; the process's
// umask applies either way, and owners always keep read access.
enum class ExtractModes {
    Stored, // the Unix bits the archive stores (a tool folder's launchers stay executable)
    Plain,  // 0644 for files, 0755 for folders: a jar's class files are no programs
};

// One entry as the archive's central directory describes it. The sizes are
// what the archive claims; nothing has been decompressed to learn them.
struct ZipEntryInfo
{
    QString name;
    qint64 size = 0;           // uncompressed
    qint64 compressedSize = 0;
};

// A read-only ZIP archive over libzip. Entry names come from untrusted files
// (every APK's jar passes through here), so extraction never writes outside
// the base folder: absolute names, ".." components and entries that would
// pass through a symbolic link are refused and reported, the rest extracted.
// Entries stored as links are refused too; no link is ever made. A backslash
// in an entry name is taken as a folder separator (archives made on Windows
// use it), so "..\\x" is refused like "../x". Of duplicate entries the last wins.
// Each file is written under a temporary name and renamed into place.
class ZipArchive
{
public:
    explicit ZipArchive(const QString &path);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // The entry count the archive's end record states, read from its last
    // 64 KB without opening it: libzip reads the whole central directory
    // at open, which for a million entries takes seconds. -1 when there is
    // no end record.
    static qint64 claimedEntryCount(const QString &path);

    // Writes a new archive at path (replacing any file there) holding each
    // file under its entry name, deflated; false with error set when it
    // cannot. The archive appears only once complete.
    struct NewEntry
    {
        QString name;
        QString file;
    };
    static bool create(const QString &path, const QList<NewEntry> &entries, QString *error);

    QString path() const;
    bool isOpen() const;
    QString openError() const;

    // 0 when the archive could not be opened or read.
    qint64 entryCount() const;

    // The stored names, in the archive's order (empty when it could not be opened).
    QStringList entryNames() const;
    // Every entry's name and claimed sizes, from the central directory alone:
    // cheap even for an archive that claims terabytes.
    QList<ZipEntryInfo> entryInfos() const;

    // Up to maxBytes from the start of the entry of that name, uncompressed;
    // empty when there is no such entry or it cannot be read. Enough for a
    // header without unpacking a whole dex file.
    QByteArray readStart(const QString &name, qint64 maxBytes) const;

    // Extracts every entry under baseFolder with its stored folder names,
    // replacing existing files and creating baseFolder (with its parents) when
    // missing. With ExtractModes::Stored the Unix permission bits stored in
    // the archive are applied, so launchers stay executable; with Plain every
    // file and folder it writes or makes (baseFolder too, when it made it)
    // gets the plain modes.
    // With wanted, only the entries whose stored name it accepts (a split
    // package's APKs without the gigabytes of game data beside them).
    ExtractResult extractAll(const QString &baseFolder,
                             const std::function<bool(const QString &name)> &wanted = {},
                             ExtractModes modes = ExtractModes::Stored);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace veltrum::platform
