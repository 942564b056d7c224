#include "pipeline/decompilecache.h"

#include "support/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

using veltrum::pipeline::CacheCleanup;
using veltrum::pipeline::CacheUsage;
using veltrum::pipeline::DecompileCache;
using veltrum::test::filesBelow;
using veltrum::test::writeBytes;

namespace {

QString hexName(char digit, int length = 62)
{
    return QString(length, QLatin1Char(digit));
}

// jad's entries and dex2jar's share one limit: the least recently used go
// first, whichever tool wrote them.
const QString kOldest = QStringLiteral("jad/ab/") + hexName('1');
const QString kMiddle = QStringLiteral("dex2jar/ab/") + hexName('2');
const QString kNewest = QStringLiteral("jad/cd/") + hexName('3');
const QString kStaleTemporary = QStringLiteral("dex2jar/tmp/stale.part");
const QString kFreshTemporary = QStringLiteral("jad/tmp/fresh.part");
// Files that only look like entries, or lie where no entry does: never deleted.
const QStringList kNotEntries{
    QStringLiteral("jad/ab/notes.txt"),
    QStringLiteral("jad/ab/") + hexName('A'),     // jad writes lower-case hex
    QStringLiteral("jad/ab/") + hexName('4', 61), // one digit short
    QStringLiteral("jad/zz/") + hexName('5'),     // not a 2-hex folder
    QStringLiteral("other/") + hexName('6'),
};

// A small cache: three entries of 100 bytes used 5, 3 and 1 hours ago,
// temporary files of 50 bytes from two days ago and from now, five other
// files of 10 bytes (450 bytes in ten files), and beside it a folder
// "outside" that links inside the cache point to.
class DecompileCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { build(); }

    // A fresh tree in a fresh folder.
    void build()
    {
        m_temp.emplace();
        ASSERT_TRUE(m_temp->isValid());
        m_root = m_temp->filePath(QStringLiteral("cache/"));
        m_outside = m_temp->filePath(QStringLiteral("outside/"));
        const QDateTime now = QDateTime::currentDateTime();
        write(kOldest, 100, now.addSecs(-5 * 3600));
        write(kMiddle, 100, now.addSecs(-3 * 3600));
        write(kNewest, 100, now.addSecs(-3600));
        write(kStaleTemporary, 50, now.addDays(-2));
        write(kFreshTemporary, 50, now);
        for (const QString &name : kNotEntries)
            write(name, 10, now.addDays(-30));
        // Links to old files outside, in an entry's place and a 2-hex folder's.
        writeBytes(m_outside + hexName('7'), QByteArray(1000, 'x'));
        setTime(m_outside + hexName('7'), now.addDays(-30));
        ASSERT_TRUE(QFile::link(m_outside + hexName('7'), m_root + QStringLiteral("jad/ab/") + hexName('7')));
        ASSERT_TRUE(QFile::link(m_outside, m_root + QStringLiteral("jad/ef")));
        ASSERT_TRUE(QFile::link(m_outside, m_root + QStringLiteral("jad/tmp/elsewhere")));
    }

    void write(const QString &name, int size, const QDateTime &modified)
    {
        writeBytes(m_root + name, QByteArray(size, 'j'));
        setTime(m_root + name, modified);
    }

    static void setTime(const QString &path, const QDateTime &modified)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // The regular files left in the cache, links excluded.
    QStringList files() const
    {
        QStringList regular;
        for (const QString &name : filesBelow(m_root)) {
            if (!QFileInfo(m_root + name).isSymLink())
                regular.append(name);
        }
        return regular;
    }

    static QStringList sorted(QStringList names)
    {
        names.sort();
        return names;
    }

    void expectOutsideUntouched() const
    {
        EXPECT_EQ(filesBelow(m_outside), QStringList{hexName('7')});
        EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("jad/ab/") + hexName('7')).isSymLink());
    }

    std::optional<QTemporaryDir> m_temp;
    QString m_root;
    QString m_outside;
};

TEST_F(DecompileCacheTest, UsageCountsEveryRegularFileAndFollowsNoLink)
{
    const DecompileCache cache(m_root);
    EXPECT_EQ(cache.root(), m_root);
    EXPECT_EQ(cache.jadFolder(), m_root + QStringLiteral("jad"));
    EXPECT_EQ(cache.dex2jarFolder(), m_root + QStringLiteral("dex2jar"));
    EXPECT_EQ(cache.usage(), (CacheUsage{10, 450}));
    // A trailing slash or its absence names the same cache.
    EXPECT_EQ(DecompileCache(m_temp->filePath(QStringLiteral("cache"))).root(), m_root);
}

TEST_F(DecompileCacheTest, EvictDropsStaleTemporaryFilesThenTheLeastRecentlyUsedEntries)
{
    const struct
    {
        const char *name;
        qint64 limit;
        QStringList removed; // besides the stale temporary file
    } cases[] = {
        {"well under the limit", 100000, {}},
        {"exactly at the limit once the stale file is gone", 400, {}},
        {"a byte over", 399, {kOldest}},
        {"room for one entry", 250, {kOldest, kMiddle}},
        {"no room at all", 0, {kOldest, kMiddle, kNewest}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        build();
        const QStringList before = files();
        const CacheCleanup cleanup = DecompileCache(m_root).evict(c.limit);
        QStringList expected = before;
        for (const QString &name : c.removed + QStringList{kStaleTemporary})
            expected.removeOne(name);
        EXPECT_EQ(files(), expected);
        EXPECT_EQ(cleanup.removed, c.removed.size() + 1);
        EXPECT_EQ(cleanup.bytesFreed, 100 * c.removed.size() + 50);
        EXPECT_EQ(cleanup.failures, 0) << cleanup.firstFailure.toStdString();
        expectOutsideUntouched();
    }
}

TEST_F(DecompileCacheTest, ClearRemovesEntriesAndTemporaryFilesOnly)
{
    const CacheCleanup cleanup = DecompileCache(m_root).clear();
    EXPECT_EQ(cleanup.removed, 5);
    EXPECT_EQ(cleanup.bytesFreed, 400);
    EXPECT_EQ(cleanup.failures, 0);
    EXPECT_EQ(files(), sorted(kNotEntries));
    expectOutsideUntouched();
    EXPECT_EQ(DecompileCache(m_root).usage(), (CacheUsage{5, 50}));
    // Nothing left to clear is no failure either.
    EXPECT_EQ(DecompileCache(m_root).clear().removed, 0);
}

TEST_F(DecompileCacheTest, LinkedRootFolderIsTheUsersChoiceAndIsFollowed)
{
    const QString linked = m_temp->filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(m_root, linked));
    EXPECT_EQ(DecompileCache(linked).evict(0).removed, 4);
    EXPECT_EQ(files(), sorted(kNotEntries + QStringList{kFreshTemporary}));
    expectOutsideUntouched();
}

TEST_F(DecompileCacheTest, MissingCacheIsEmptyAndNeedsNoCleaning)
{
    const DecompileCache missing(m_temp->filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(missing.usage(), CacheUsage());
    EXPECT_EQ(missing.clear().failures, 0);
    EXPECT_EQ(missing.evict(0).failures, 0);
    EXPECT_FALSE(QFileInfo::exists(m_temp->filePath(QStringLiteral("nowhere"))));
}

TEST_F(DecompileCacheTest, FileThatCannotBeDeletedIsNamed)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "a read-only folder does not stop the superuser";
    const QString shard = m_root + QStringLiteral("jad/cd");
    ASSERT_TRUE(QFile::setPermissions(shard, QFile::ReadOwner | QFile::ExeOwner));
    const CacheCleanup cleanup = DecompileCache(m_root).clear();
    QFile::setPermissions(shard, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(cleanup.removed, 4);
    EXPECT_EQ(cleanup.failures, 1);
    EXPECT_TRUE(cleanup.firstFailure.startsWith(m_root + kNewest + QStringLiteral(": ")))
        << cleanup.firstFailure.toStdString();
}

} // namespace
