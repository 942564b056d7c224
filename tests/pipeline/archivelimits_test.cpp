/*
 * Builds ZIP archives with ZipCraft, saves them into a temporary folder, and checks the text
 * ArchiveRefusal returns for each: empty when the archive is accepted, otherwise the reason it is
 * refused. The cases cover the per-entry expansion ratio, the total expanded size, the entry
 * count, entry names that lead out of their folder, files that are no ZIP or no APK, and
 * split-package archives. The last test shows that the total bound comes from the ArchiveLimits
 * the caller passes, and that every fixture APK passes the defaults.
 */
#include "pipeline/archivelimits.h"

#include "support/testpaths.h"
#include "support/zipcraft.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using veltrum::pipeline::ArchiveLimits;
using veltrum::pipeline::ArchiveRefusal;
using veltrum::test::ZipCraft;

namespace {

constexpr qint64 MB = ArchiveLimits::MB;

// An overlapping-entry bomb: one 24 MB body of zeros (about 24 KB deflated)
// and aliases of it, each below the per-entry ratio check.
ZipCraft overlappingBomb(int aliases)
{
    ZipCraft zip;
    zip.addStored("AndroidManifest.xml", "<manifest/>");
    // addZeros returns the body's index, and each alias points at that same body, so the file
    // stays small while every alias claims 24 MB. At 24 MB, each entry is below the 25 MB size
    // above which the per-entry ratio applies.
    const int kernel = zip.addZeros("res/raw/k0", 24 * MB);
    for (int i = 1; i <= aliases; ++i)
        zip.addAlias("res/raw/k" + QByteArray::number(i), kernel);
    return zip;
}

// The manifest among them.
ZipCraft manyEntries(int count)
{
    // count entries in all: the manifest plus count - 1 empty stored entries, so
    // manyEntries(100'001) holds exactly 100,001.
    ZipCraft zip;
    zip.addStored("AndroidManifest.xml", "<manifest/>");
    for (int i = 1; i < count; ++i)
        zip.addStored("assets/" + QByteArray::number(i), QByteArray());
    return zip;
}

// A valid code entry plus one entry under the given name, so only that name can cause a refusal.
ZipCraft named(const QByteArray &name)
{
    ZipCraft zip;
    zip.addStored("classes.dex", "dex\n035");
    zip.addStored(name, "x");
    return zip;
}

} // namespace

TEST(ArchiveLimitsTest, RefusesWhatWouldExpandPastALimitAndNamesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ZipCraft bomb;
    // 26 MB of zeros deflate to a few tens of KB, far past the 100-times ratio for an entry over
    // 25 MB.
    bomb.addZeros("classes.dex", 26 * MB);
    ZipCraft honestBig; // a big entry that compresses like real code
    honestBig.addStored("AndroidManifest.xml", "<manifest/>");
    honestBig.addStored("assets/big.bin", QByteArray(26 * MB, 'x'));

    // overlappingBomb(300) holds 301 bodies of 24 MB, 7,224 MB in all, which stays under the 8 GB
    // default. overlappingBomb(426) holds 427 bodies and crosses it.
    const struct
    {
        const char *label;
        ZipCraft archive;
        QString refusal; // empty: accepted
    } cases[] = {
        {"deflated zeros", bomb,
         "classes.dex would expand from 25.6 KB to 26.0 MB, more than 100 times (limit for an entry over 25.0 MB)"},
        {"stored 26 MB", honestBig, ""},
        // 427 x 24 MB = 10.0 GB claimed by a file of a few tens of KB.
        {"overlapping bomb", overlappingBomb(426), "its entries would expand to 10.0 GB in all (limit 8.0 GB)"},
        {"overlapping, under the bound", overlappingBomb(300), ""},
        {"100,001 entries", manyEntries(100'001), "it holds 100,001 entries (limit 100,000)"},
        {"100,000 entries", manyEntries(100'000), ""},
        {"parent folder", named("../evil.so"), "the entry name \"../evil.so\" leads out of its folder"},
        {"deeper parent", named("assets/a/../../../evil"), "the entry name \"assets/a/../../../evil\" leads out of its folder"},
        {"absolute", named("/etc/cron.d/x"), "the entry name \"/etc/cron.d/x\" leads out of its folder"},
        {"backslashes", named("assets\\..\\..\\x"), "the entry name \"assets\\..\\..\\x\" leads out of its folder"},
        {"drive letter", named("C:x.dll"), "the entry name \"C:x.dll\" leads out of its folder"},
        {"dots inside a name", named("res/..a../b..c"), ""},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.label) + ".apk");
        ASSERT_TRUE(c.archive.save(path)) << c.label;
        // Every case is checked against the default limits.
        const QString refusal = ArchiveRefusal(path, ArchiveLimits());
        if (c.refusal.isEmpty())
            EXPECT_TRUE(refusal.isEmpty()) << c.label << ": " << refusal.toStdString();
        else if (c.refusal.contains(QStringLiteral("expand from")))
            // The deflated size depends on zlib's version; the rest does not.
            EXPECT_TRUE(refusal.startsWith("classes.dex would expand from ")
                        && refusal.endsWith(c.refusal.mid(c.refusal.indexOf(" to "))))
                << c.label << ": " << refusal.toStdString();
        else
            EXPECT_EQ(refusal, c.refusal) << c.label;
    }
}

// What is no APK is refused before a tool prints a traceback over it; an
// APK needs its manifest or its code at the root, a split package neither.
TEST(ArchiveLimitsTest, RefusesWhatIsNoApkAndKeepsSplitPackages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each name is stored with the single byte x, so only the names decide the outcome.
    const auto zipOf = [](const std::vector<QByteArray> &names) {
        ZipCraft zip;
        for (const QByteArray &name : names)
            zip.addStored(name, "x");
        return zip;
    };
    const QString noZip = "it is not an APK (no ZIP archive)";
    const QString noApk = "it is not an APK (no classes.dex and no AndroidManifest.xml)";
    // Wraps bytes so that the case writes them to disk as they are, instead of saving an archive.
    const auto raw = [](const QByteArray &bytes) { return std::optional<QByteArray>(bytes); };
    // An empty ZIP counts as no archive at all. Names are matched case-sensitively and only at the
    // root. .apks, .xapk and .apkm files need neither manifest nor classes.dex, while a text file
    // with such an extension is still refused.
    const struct
    {
        const char *name;
        std::optional<QByteArray> bytes; // the file as it is; none: the archive
        ZipCraft archive;
        QString refusal;                 // empty: accepted
    } cases[] = {
        {"victim.txt", raw("Dear user,\nthis is text.\n"), {}, noZip},
        {"empty.apk", raw(QByteArray()), {}, noZip},
        {"cut.apk", raw(QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x')), {}, noZip},
        {"text.apks", raw("not a zip"), {}, noZip},
        {"no entries.apk", std::nullopt, zipOf({}), noZip},
        {"assets only.apk", std::nullopt, zipOf({"assets/a.bin", "res/raw/b"}), noApk},
        {"nested.apk", std::nullopt, zipOf({"lib/classes.dex", "x/AndroidManifest.xml"}), noApk},
        {"other case.apk", std::nullopt, zipOf({"Classes.dex", "androidmanifest.xml"}), noApk},
        {"manifest.apk", std::nullopt, zipOf({"AndroidManifest.xml"}), ""},
        {"code.apk", std::nullopt, zipOf({"classes.dex"}), ""},
        {"store.apks", std::nullopt, zipOf({"base.apk", "split_config.arm64_v8a.apk"}), ""},
        {"store.xapk", std::nullopt, zipOf({"manifest.json", "com.example.apk"}), ""},
        {"store.apkm", std::nullopt, zipOf({"base.apk"}), ""},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // Raw bytes are written as they are; otherwise the crafted archive is saved.
        if (c.bytes) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(*c.bytes);
        } else {
            ASSERT_TRUE(c.archive.save(path)) << c.name;
        }
        EXPECT_EQ(ArchiveRefusal(path, ArchiveLimits()), c.refusal) << c.name;
    }
    // A file that cannot be read says so rather than what it is not.
    EXPECT_TRUE(ArchiveRefusal(dir.filePath("missing.apk"), ArchiveLimits()).startsWith("it cannot be read ("));
}

TEST(ArchiveLimitsTest, TheTotalBoundIsTheCallersAndRealAppsPass)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("two.apk");
    ZipCraft zip;
    zip.addStored("classes.dex", QByteArray(MB, 'a'));
    zip.addStored("b", QByteArray(MB, 'b'));
    ASSERT_TRUE(zip.save(path));
    // Only maxTotalBytes is lowered, to 1 MB. The two stored 1 MB entries then total 2 MB and are
    // refused, while the defaults accept the same file.
    ArchiveLimits tight;
    tight.maxTotalBytes = MB;
    EXPECT_EQ(ArchiveRefusal(path, tight), "its entries would expand to 2.0 MB in all (limit 1.0 MB)");
    EXPECT_EQ(ArchiveRefusal(path, ArchiveLimits()), QString());

    // Every .apk in the fixtures folder must pass the default limits; an empty folder fails the
    // test instead of letting it pass with nothing checked.
    const QStringList apps = QDir(veltrum::test::fixturesDir()).entryList({"*.apk"}, QDir::Files);
    ASSERT_FALSE(apps.isEmpty());
    for (const QString &app : apps) {
        EXPECT_EQ(ArchiveRefusal(veltrum::test::fixturesDir() + '/' + app, ArchiveLimits()), QString())
            << app.toStdString();
    }
}
