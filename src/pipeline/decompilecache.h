#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace veltrum::pipeline {

struct CacheUsage
{
    qint64 entries = 0; // regular files below the root, the temporary ones included
    qint64 bytes = 0;

    bool operator==(const CacheUsage &) const = default;
};

struct CacheCleanup
{
    qint64 removed = 0;    // files deleted
    qint64 bytesFreed = 0;
    int failures = 0;      // files that were there and could not be deleted
    QString firstFailure;  // "<path>: <reason>" of the first of them
};

// The decompile cache on disk, as the program sees it: jad (given
// "-c" + jadFolder()) keeps each decompiled class as a file
// jad/<2 hex>/<62 hex> below the root, and dex2jar (given
// "-c" + dex2jarFolder()) each translated class the same way below
// dex2jar/. Each writes new entries in its tmp/ folder and renames them into
// place, and touches an entry each time it uses it, so an entry's
// modification time is its last use. Both treat an entry that vanished as a
// miss, so entries may be deleted at any time, also while a run is reading
// and writing them. The size limit covers the two together.
//
// Only regular files are deleted: entries under their own names, and files
// in the tools' tmp/ folders. Nothing below the root is reached through a
// symbolic link (the root itself may be one: it is where the user put the
// cache), so no file outside the root is ever touched.
class DecompileCache
{
public:
    // Temporary files older than this belong to a run that ended without
    // renaming them.
    static constexpr std::chrono::hours TemporaryAge{24};

    // root: the cache's folder (platform::CacheFolder()).
    explicit DecompileCache(const QString &root);

    QString root() const { return m_root; }   // ends in "/"
    QString jadFolder() const;                 // root + "jad", no trailing "/"
    QString dex2jarFolder() const;             // root + "dex2jar", no trailing "/"

    CacheUsage usage() const;
    // Deletes every entry and every temporary file; a file that vanishes
    // meanwhile is no failure.
    CacheCleanup clear() const;
    // Deletes temporary files older than TemporaryAge, then, while the
    // cache holds more than limitBytes, the least recently used entries.
    // An entry used again since the scan is kept.
    CacheCleanup evict(qint64 limitBytes) const;

private:
    QString m_root;
};

} // namespace veltrum::pipeline
