/*
 * Unpacks a split-package container in one pass: list its entries, refuse any nested package, pick
 * the base APK, extract only the APKs, check each against the archive limits, then give every
 * other APK a unique folder-safe name. WriteCombinedDex later works on that result. It reopens the
 * unpacked base and splits in their stored order, extracts only their root dex files into per-APK
 * scratch folders, and packs them into one archive with numbering that runs on across APKs. The
 * helpers share no state; safeName stays unique only through the set its caller passes in.
 */
#include "pipeline/splitpackage.h"

#include "platform/ziparchive.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace veltrum::pipeline {

namespace {

const QStringList kContainerSuffixes = {QStringLiteral("xapk"), QStringLiteral("apks"), QStringLiteral("apkm")};

// The ".apk" test ignores case, so "Base.APK" counts, but the "standalones/" prefix must match
// exactly.
bool isApkEntry(const QString &name)
{
    // bundletool's standalones/ hold whole alternatives to the splits, not parts of them.
    return name.endsWith(QLatin1String(".apk"), Qt::CaseInsensitive) && !name.endsWith(QLatin1Char('/'))
        && !name.startsWith(QLatin1String("standalones/"));
}

QString fileNameOf(const QString &entry)
{
    // With no "/" lastIndexOf gives -1, so mid(0) returns the whole entry;
    // "splits/base-master.apk" gives "base-master.apk".
    return entry.mid(entry.lastIndexOf(QLatin1Char('/')) + 1);
}

bool namedAsSplit(const QString &fileName)
{
    // Case is ignored: "Split_x.apk" and "CONFIG.en.apk" both count as splits.
    return fileName.startsWith(QLatin1String("split_"), Qt::CaseInsensitive)
        || fileName.startsWith(QLatin1String("config."), Qt::CaseInsensitive);
}

// The entry manifest.json (XAPK) names as the base, if any.
QString baseFromManifest(const platform::ZipArchive &archive, const QStringList &entries)
{
    // Only a manifest.json at the archive's root is read; one in a subfolder does not count.
    if (!entries.contains(QStringLiteral("manifest.json")))
        return QString();
    // A manifest is a few KB; more is not one.
    const QJsonDocument document = QJsonDocument::fromJson(archive.readStart(QStringLiteral("manifest.json"), 1024 * 1024));
    // Malformed JSON gives a null document whose object is empty, so the loop runs zero times and
    // no base is named.
    for (const QJsonValue &split : document.object().value(QStringLiteral("split_apks")).toArray()) {
        const QJsonObject object = split.toObject();
        if (object.value(QStringLiteral("id")).toString() == QLatin1String("base")) {
            const QString file = object.value(QStringLiteral("file")).toString();
            // A file the manifest names but the archive lacks is passed over, and any later entry
            // with id "base" is still tried.
            if (entries.contains(file))
                return file;
        }
    }
    return QString();
}

QString chooseBase(const platform::ZipArchive &archive, const QStringList &entries, const QStringList &apks)
{
    const QString named = baseFromManifest(archive, entries);
    if (!named.isEmpty())
        return named;
    // The wanted names form the outer loop, so base.apk beats base-master.apk wherever each sits;
    // within one name the first APK in entry order wins.
    for (const QString &wanted : {QStringLiteral("base.apk"), QStringLiteral("base-master.apk")}) {
        for (const QString &apk : apks) {
            if (fileNameOf(apk).compare(wanted, Qt::CaseInsensitive) == 0)
                return apk;
        }
    }
    QStringList unsplit;
    for (const QString &apk : apks) {
        if (!namedAsSplit(fileNameOf(apk)))
            unsplit.append(apk);
    }
    // Zero or several candidates leave the base undecided: with "a.apk", "b.apk" and "split_x.apk"
    // two remain, so the caller reports no base.
    return unsplit.size() == 1 ? unsplit.first() : QString();
}

// The split's folder name under splits/: letters, digits, ".", "_" and "-"
// only, never "." or "..", and unique.
QString safeName(const QString &entry, QSet<QString> &taken)
{
    // completeBaseName drops only the last suffix: "config.arm64_v8a.apk" gives
    // "config.arm64_v8a".
    QString name = QFileInfo(fileNameOf(entry)).completeBaseName();
    for (QChar &c : name) {
        // Only code points below 128 pass as letters or digits, so "split_ü" becomes "split__".
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('_')
            && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    // An empty result (from an entry named ".apk") becomes "split", and ".." becomes "split..",
    // which no longer names a path step of its own.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("split"));
    QString unique = name;
    // Counting starts at 2: a second "config.en" becomes "config.en_2", a third "config.en_3"; a
    // later entry literally named "config.en_2" then gets "config.en_2_2".
    for (int n = 2; taken.contains(unique); ++n)
        unique = name + QLatin1Char('_') + QString::number(n);
    taken.insert(unique);
    return unique;
}

// The root dex files of an APK in the order the platform loads them.
QStringList dexFilesOf(const platform::ZipArchive &apk)
{
    // The anchored pattern has no "/", so only root entries match; "classes.dex" has an empty
    // number and counts as 1.
    static const QRegularExpression dexName(QStringLiteral("^classes([0-9]*)\\.dex$"));
    QList<std::pair<int, QString>> numbered;
    for (const QString &name : apk.entryNames()) {
        const QRegularExpressionMatch match = dexName.match(name);
        if (match.hasMatch())
            numbered.append({match.captured(1).isEmpty() ? 1 : match.captured(1).toInt(), name});
    }
    // Pairs sort by number first, so classes10.dex follows classes9.dex rather than classes1.dex
    // as a text sort would.
    std::sort(numbered.begin(), numbered.end());
    QStringList names;
    for (const auto &[number, name] : numbered)
        names.append(name);
    return names;
}

} // namespace

QString WriteCombinedDex(const UnpackedSplitPackage &package, const QString &path, const QString &scratch)
{
    // The base comes first, then the splits in stored order; this order fixes the new numbering.
    QStringList apks{package.base};
    for (const SplitApk &split : package.splits)
        apks.append(split.path);
    QList<platform::ZipArchive::NewEntry> entries;
    for (qsizetype i = 0; i < apks.size(); ++i) {
        platform::ZipArchive apk(apks[i]);
        const QStringList dex = dexFilesOf(apk);
        // An APK with no dex file is skipped and uses no number.
        if (dex.isEmpty())
            continue;
        // Each APK gets its own scratch subfolder named by its index, so two APKs' classes.dex
        // never overwrite each other.
        const QString folder = scratch + QStringLiteral("/%1").arg(i);
        const platform::ExtractResult extracted
            = apk.extractAll(folder, [&dex](const QString &name) { return dex.contains(name); });
        // The first failed extraction ends the call with its error, and no archive is written.
        if (!extracted.ok)
            return extracted.error;
        for (const QString &name : dex) {
            // Numbering runs on across APKs: a base with classes.dex and classes2.dex plus a split
            // with classes.dex give classes.dex, classes2.dex and classes3.dex.
            const qsizetype number = entries.size() + 1;
            entries.append({number == 1 ? QStringLiteral("classes.dex") : QStringLiteral("classes%1.dex").arg(number),
                            folder + QLatin1Char('/') + name});
        }
    }
    QString error;
    return platform::ZipArchive::create(path, entries, &error) ? QString() : error;
}

bool IsSplitPackage(const QString &path)
{
    // Only the text after the last dot counts, lowercased: "game.XAPK" matches, "game.xapk.zip"
    // does not.
    return kContainerSuffixes.contains(QFileInfo(path).suffix().toLower());
}

UnpackedSplitPackage UnpackSplitPackage(const QString &container, const QString &folder,
                                        const ArchiveLimits &limits)
{
    UnpackedSplitPackage result;
    const QString containerName = QFileInfo(container).fileName();
    platform::ZipArchive archive(container);
    if (!archive.isOpen()) {
        result.error = QStringLiteral("Cannot open %1: %2").arg(containerName, archive.openError());
        return result;
    }
    const QStringList entries = archive.entryNames();
    QStringList apks;
    for (const QString &entry : entries) {
        // One nested container or .zip entry refuses the whole container before anything is
        // extracted.
        if (IsSplitPackage(entry) || entry.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) {
            result.error = QStringLiteral("Refused %1: it holds another package, %2; only one level is unpacked")
                               .arg(containerName, entry);
            return result;
        }
        if (isApkEntry(entry))
            apks.append(entry);
    }
    const QString base = chooseBase(archive, entries, apks);
    if (base.isEmpty()) {
        result.error = apks.isEmpty()
            ? QStringLiteral("No base APK in %1: it holds no APK").arg(containerName)
            : QStringLiteral("No base APK in %1 (it holds %2)").arg(containerName, apks.join(QStringLiteral(", ")));
        return result;
    }

    // Only the APK entries are extracted, so other data stays packed.
    const QSet<QString> wanted(apks.begin(), apks.end());
    const platform::ExtractResult extracted
        = archive.extractAll(folder, [&wanted](const QString &name) { return wanted.contains(name); });
    if (!extracted.ok) {
        result.error = QStringLiteral("Unpacking %1 was not complete: %2").arg(containerName, extracted.error);
        return result;
    }
    const QString root = QDir(folder).absolutePath() + QLatin1Char('/');
    for (const QString &apk : apks) {
        // Each extracted APK is checked as an archive of its own; the first refusal fails the
        // whole unpack and leaves result.base empty.
        const QString refusal = ArchiveRefusal(root + apk, limits);
        if (!refusal.isEmpty()) {
            result.error = QStringLiteral("Refused %1: %2 inside it: %3").arg(containerName, apk, refusal);
            return result;
        }
    }

    QSet<QString> taken;
    // base is set only after every check passed, so a non-empty base means success.
    result.base = root + base;
    for (const QString &apk : apks) {
        if (apk != base)
            result.splits.append({safeName(apk, taken), root + apk});
    }
    return result;
}

} // namespace veltrum::pipeline
