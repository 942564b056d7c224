/*
 * Tests split-APK containers: IsSplitPackage recognises them by extension, and UnpackSplitPackage
 * extracts the base and split APKs of each store's layout into a work folder, returning the base
 * path, the split names and paths, or an error. Containers are built with ZipCraft from stored
 * entries. Refusal cases check the error text, that no base is reported and that nothing lands
 * outside the folder.
 */
#include "pipeline/splitpackage.h"

#include "support/testfiles.h"
#include "support/zipcraft.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using veltrum::pipeline::ArchiveLimits;
using veltrum::pipeline::IsSplitPackage;
using veltrum::pipeline::UnpackSplitPackage;
using veltrum::test::filesBelow;
using veltrum::test::ZipCraft;

namespace {

// A small APK whose bytes say which it is.
QByteArray apkBytes(const QByteArray &tag)
{
    // One stored classes.dex carrying the tag, so base and split differ in bytes.
    ZipCraft apk;
    apk.addStored("classes.dex", "dex\n035\0" + tag);
    // The folder and file are deleted on return, after the bytes have been read.
    QTemporaryDir dir;
    const QString path = dir.filePath("a.apk");
    apk.save(path);
    return veltrum::test::readBytes(path);
}

struct Entry
{
    QByteArray name;
    QByteArray bytes;
};

} // namespace

// The last extension decides, in any letter case; dots in a folder name are ignored, and a bare
// xapk or a trailing .apk does not count.
TEST(SplitPackageTest, KnowsTheContainersByTheirNames)
{
    for (const char *name : {"g.xapk", "g.APKS", "/a/b.c/g.apkm"})
        EXPECT_TRUE(IsSplitPackage(QString::fromLatin1(name))) << name;
    for (const char *name : {"g.apk", "g.zip", "xapk", "g.xapk.apk"})
        EXPECT_FALSE(IsSplitPackage(QString::fromLatin1(name))) << name;
}

// Each store's layout: which APK is the base, which are splits, what stays packed.
TEST(SplitPackageTest, FindsTheBaseAndTheSplitsOfEachStoresLayout)
{
    const QByteArray base = apkBytes("base"), split = apkBytes("split");
    // Rows: an xapk whose manifest.json marks the base by id; an apkm with base.apk; bundletool
    // output with splits/base-master.apk as base and standalones skipped; the one APK not named as
    // a split; and split names made unique with _2, prefixed with split when starting with a dot,
    // with non-ASCII letters and spaces turned to underscores. In each row only APKs end up in the
    // folder.
    const struct
    {
        const char *label;
        QList<Entry> entries;
        QString base;              // expected, relative to the folder
        QStringList splits;        // "name=path"
        QStringList unpacked;      // every file in the folder afterwards
    } cases[] = {
        {"xapk with its manifest",
         {{"manifest.json", R"({"package_name":"com.x","split_apks":[{"file":"com.x.apk","id":"base"},)"
                            R"({"file":"config.arm64_v8a.apk","id":"config.arm64_v8a"}]})"},
          {"icon.png", "png"}, {"config.arm64_v8a.apk", split}, {"com.x.apk", base},
          {"Android/obb/com.x/main.1.com.x.obb", QByteArray(4096, 'o')}},
         "com.x.apk", {"config.arm64_v8a=config.arm64_v8a.apk"}, {"com.x.apk", "config.arm64_v8a.apk"}},
        {"apkm", {{"info.json", "{}"}, {"base.apk", base}, {"split_config.en.apk", split}},
         "base.apk", {"split_config.en=split_config.en.apk"}, {"base.apk", "split_config.en.apk"}},
        {"bundletool apks",
         {{"toc.pb", "pb"}, {"splits/base-master.apk", base}, {"splits/base-xxhdpi.apk", split},
          {"standalones/standalone-x86.apk", split}},
         "splits/base-master.apk", {"base-xxhdpi=splits/base-xxhdpi.apk"},
         {"splits/base-master.apk", "splits/base-xxhdpi.apk"}},
        {"the only APK not named as a split",
         {{"split_b.apk", split}, {"game.apk", base}, {"config.de.apk", split}},
         "game.apk", {"split_b=split_b.apk", "config.de=config.de.apk"}, {"config.de.apk", "game.apk", "split_b.apk"}},
        {"split names made safe and unique",
         {{"base.apk", base}, {"a/config.x.apk", split}, {"b/config.x.apk", split}, {"c/.hidden.apk", split},
          {"d/sp\xc3\xa4t ze.apk", split}},
         "base.apk", {"config.x=a/config.x.apk", "config.x_2=b/config.x.apk", "split.hidden=c/.hidden.apk",
                      "sp_t_ze=d/sp\u00e4t ze.apk"},
         {"a/config.x.apk", "b/config.x.apk", "base.apk", "c/.hidden.apk", "d/sp\u00e4t ze.apk"}},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ZipCraft zip;
        for (const Entry &e : c.entries)
            zip.addStored(e.name, e.bytes);
        const QString container = dir.filePath("g.xapk");
        ASSERT_TRUE(zip.save(container)) << c.label;
        const QString folder = dir.filePath("work");
        ASSERT_TRUE(QDir().mkpath(folder));

        const auto unpacked = UnpackSplitPackage(container, folder, ArchiveLimits());

        EXPECT_EQ(unpacked.error, QString()) << c.label;
        // The base comes back as the work folder joined with its path inside the container.
        EXPECT_EQ(unpacked.base, folder + '/' + c.base) << c.label;
        QStringList splits;
        for (const auto &s : unpacked.splits)
            splits.append(s.name + '=' + QDir(folder).relativeFilePath(s.path));
        EXPECT_EQ(splits, c.splits) << c.label;
        EXPECT_EQ(filesBelow(folder), c.unpacked) << c.label;
        // Comparing bytes proves the tagged base APK was chosen, not just a file of that name.
        EXPECT_EQ(veltrum::test::readBytes(unpacked.base), base) << c.label;
    }
}

TEST(SplitPackageTest, WhatCannotBeDecompiledSaysWhyAndUnpacksNothingUnsafe)
{
    const QByteArray apk = apkBytes("x");
    ZipCraft bombApk;
    // classes.dex of 30 MB of zeros; the expected error shows limits apply to entries of an APK
    // inside the container.
    bombApk.addZeros("classes.dex", 30 * ArchiveLimits::MB);
    QTemporaryDir scratch;
    bombApk.save(scratch.filePath("bomb.apk"));
    const QByteArray bomb = veltrum::test::readBytes(scratch.filePath("bomb.apk"));

    const struct
    {
        const char *label;
        QList<Entry> entries;
        QString error; // a leading "~" means: starts with the rest
    } cases[] = {
        {"no base", {{"split_a.apk", apk}, {"split_b.apk", apk}}, "No base APK in g.apks (it holds split_a.apk, split_b.apk)"},
        {"no APK", {{"manifest.json", "{}"}}, "No base APK in g.apks: it holds no APK"},
        {"a container inside", {{"base.apk", apk}, {"more/inner.xapk", "PK"}},
         "Refused g.apks: it holds another package, more/inner.xapk; only one level is unpacked"},
        {"a name that climbs out", {{"base.apk", apk}, {"../evil.apk", apk}},
         "~Unpacking g.apks was not complete: 1 entries of "},
        {"a bomb inside", {{"base.apk", bomb}},
         "~Refused g.apks: base.apk inside it: classes.dex would expand from "},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        ZipCraft zip;
        for (const Entry &e : c.entries)
            zip.addStored(e.name, e.bytes);
        const QString container = dir.filePath("g.apks");
        ASSERT_TRUE(zip.save(container));
        // Working two levels down lets an entry climbing with ../ land in deep/, where the last
        // check would see it.
        const QString folder = dir.filePath("deep/work");
        ASSERT_TRUE(QDir().mkpath(folder));

        const auto unpacked = UnpackSplitPackage(container, folder, ArchiveLimits());

        if (c.error.startsWith('~'))
            EXPECT_TRUE(unpacked.error.startsWith(c.error.mid(1))) << c.label << ": " << unpacked.error.toStdString();
        else
            EXPECT_EQ(unpacked.error.toStdString(), c.error.toStdString()) << c.label;
        EXPECT_TRUE(unpacked.base.isEmpty()) << c.label;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("deep/evil.apk"))) << c.label;
    }
}
