/*
 * Decides whether an archive may be handed to the tools. It returns a sentence naming the first
 * rule the archive breaks, or an empty string. The path overload first refuses on the entry count
 * claimed by the end record, then reads the central directory and passes its entries to the list
 * overload. That overload checks entry count, unsafe names, per-entry expansion ratio and the
 * total expanded size, in that order. Split packages skip the final shape test; other archives
 * need classes.dex or AndroidManifest.xml at the root.
 */
#include "pipeline/archivelimits.h"

#include "pipeline/splitpackage.h"

#include <QFile>

#include <QLocale>

#include <algorithm>
#include <limits>

namespace veltrum::pipeline {

namespace {

QString size(qint64 bytes)
{
    // The C locale keeps messages the same everywhere; the traditional format uses 1024-based
    // units with one decimal.
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString count(qint64 number)
{
    QLocale locale = QLocale::c();
    // The C locale leaves out group separators by default; the default options bring them back, so
    // 100000 prints as "100,000".
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(number);
}

bool climbsOut(const QString &name)
{
    QString path = name;
    // Backslashes count as separators, so "..\\x" is caught like "../x".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')))
        return true;
    // A drive-letter start such as "C:x" is absolute on Windows-style paths.
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter())
        return true;
    const QStringList parts = path.split(QLatin1Char('/'));
    // Only a whole ".." part climbs out; a name such as "a..b/c" passes.
    return parts.contains(QStringLiteral(".."));
}

} // namespace

QString ArchiveRefusal(const QList<platform::ZipEntryInfo> &entries, const ArchiveLimits &limits)
{
    if (entries.size() > limits.maxEntries) {
        return QStringLiteral("it holds %1 entries (limit %2)")
            .arg(count(entries.size()), count(limits.maxEntries));
    }
    qint64 total = 0;
    for (const platform::ZipEntryInfo &entry : entries) {
        if (climbsOut(entry.name))
            return QStringLiteral("the entry name \"%1\" leads out of its folder").arg(entry.name);
        // qMax keeps a zero compressed size from dividing by zero. Example: a 30 MB entry stored
        // in 100 KB gives ratio 307 in integer division, over 100, so it is refused. Entries up to
        // 25 MB are never ratio-checked.
        if (entry.size > limits.bigEntryBytes
            && entry.size / qMax<qint64>(entry.compressedSize, 1) > limits.maxRatio) {
            return QStringLiteral("%1 would expand from %2 to %3, more than %4 times (limit for an entry over %5)")
                .arg(entry.name, size(entry.compressedSize), size(entry.size), count(limits.maxRatio),
                     size(limits.bigEntryBytes));
        }
        // Saturates rather than wraps on claims near the type's end.
        total = entry.size > std::numeric_limits<qint64>::max() - total ? std::numeric_limits<qint64>::max()
                                                                         : total + entry.size;
    }
    // A saturated total of the type's maximum is over any limit, so absurd size claims are refused
    // here.
    if (total > limits.maxTotalBytes) {
        return QStringLiteral("its entries would expand to %1 in all (limit %2)")
            .arg(size(total), size(limits.maxTotalBytes));
    }
    return QString();
}

QString ArchiveRefusal(const QString &path, const ArchiveLimits &limits)
{
    // The end record's count alone refuses an archive of a million entries
    // before a single name is read.
    const qint64 claimed = platform::ZipArchive::claimedEntryCount(path);
    if (claimed > limits.maxEntries)
        return QStringLiteral("it holds %1 entries (limit %2)").arg(count(claimed), count(limits.maxEntries));
    QFile file(path);
    // Opening with QFile first gives the system's reason for an unreadable file; the zip reader
    // would only fail to open.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read (%1)").arg(file.errorString());
    file.close();
    const platform::ZipArchive archive(path);
    if (!archive.isOpen() || archive.entryCount() == 0)
        return QStringLiteral("it is not an APK (no ZIP archive)");
    const QList<platform::ZipEntryInfo> entries = archive.entryInfos();
    const QString refusal = ArchiveRefusal(entries, limits);
    // A refusal from the entries wins; a split package with no refusal returns the empty string
    // here, skipping the shape test.
    if (!refusal.isEmpty() || IsSplitPackage(path))
        return refusal;
    // Every APK has its manifest at the root, and nearly every one its code;
    // the names are matched exactly, as the platform reads them.
    const bool apkShaped = std::any_of(entries.cbegin(), entries.cend(), [](const platform::ZipEntryInfo &entry) {
        return entry.name == QLatin1String("classes.dex") || entry.name == QLatin1String("AndroidManifest.xml");
    });
    return apkShaped ? QString() : QStringLiteral("it is not an APK (no classes.dex and no AndroidManifest.xml)");
}

} // namespace veltrum::pipeline
