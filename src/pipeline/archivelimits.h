#pragma once

#include "platform/ziparchive.h"

#include <QList>
#include <QString>

namespace veltrum::pipeline {

// What an archive may claim before any tool is let loose on it. A 2 MB APK
// whose classes.dex expands to gigabytes of zeros would otherwise keep every
// tool busy and take the machine's memory; the central directory says so
// before a byte is decompressed.
struct ArchiveLimits
{
    static constexpr qint64 MB = 1024 * 1024;
    static constexpr qint64 GB = 1024 * MB;

    qint64 maxEntries = 100'000;
    // An entry larger than bigEntryBytes may be at most maxRatio times its
    // compressed size: dex files and resources compress 3-10 times, long
    // runs of one byte a thousand times.
    qint64 bigEntryBytes = 25 * MB;
    qint64 maxRatio = 100;
    // All entries together, uncompressed; the one bound a user may change.
    qint64 maxTotalBytes = 8 * GB;
};

// Why an archive with these entries is refused, naming the limit it passes;
// empty when it may go on. Names that would climb out of the folder they are
// unpacked into (a ".." part, an absolute name, a drive letter) are refused
// too: every tool unpacks it somewhere.
QString ArchiveRefusal(const QList<platform::ZipEntryInfo> &entries, const ArchiveLimits &limits);

// ArchiveRefusal for the archive at path, reading only its central
// directory; and what is no APK is refused too, before a tool prints a
// traceback over it: a file that is no ZIP archive (or one without
// entries), and a ZIP with neither classes.dex nor AndroidManifest.xml at
// its root. A split package (see IsSplitPackage) holds APKs rather than
// those; each of its APKs passes this check when it is unpacked.
QString ArchiveRefusal(const QString &path, const ArchiveLimits &limits);

} // namespace veltrum::pipeline
