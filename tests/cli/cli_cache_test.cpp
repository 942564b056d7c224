// veltrum-cli cache, and the cache as veltrum-cli decompile uses it, each
// with a copy of the program of its own, so its cache (Cache/ beside it,
// the portable layout) and its settings file are its own.
#include "clirun.h"
#include "support/testfiles.h"
#include "support/testpaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using veltrum::test::writeBytes;

const QString kEntry = QStringLiteral("jad/ab/") + QString(62, QLatin1Char('a'));
const QString kOldEntry = QStringLiteral("jad/00/") + QString(62, QLatin1Char('0'));
// What the stand-in jad below adds to the cache on each run.
const QString kNewEntry = QStringLiteral("jad/ff/") + QString(62, QLatin1Char('f'));

class CliCacheTest : public veltrum::test::CopiedCliTest
{
protected:
    void SetUp() override
    {
        CopiedCliTest::SetUp();
        m_cache = m_prog + QStringLiteral("Cache/");
    }

    void writeOld(const QString &name, qint64 size)
    {
        writeBytes(m_cache + name, QByteArray(size, 'o'));
        QFile file(m_cache + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
    }

    QString m_cache;
};

TEST_F(CliCacheTest, StatsAndClear)
{
    writeBytes(m_cache + kEntry, QByteArray(100, 'j'));
    writeBytes(m_cache + QStringLiteral("jad/tmp/1234.part"), QByteArray(50, 't'));
    writeBytes(m_cache + QStringLiteral("jad/ab/notes.txt"), QByteArray(10, 'n'));

    Ran ran = run({QStringLiteral("cache"), QStringLiteral("stats")});
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    EXPECT_EQ(ran.out, QStringLiteral("Folder: %1\nEntries: 3\nSize: 160 bytes (160 bytes)\n").arg(m_cache));

    ran = run({QStringLiteral("cache"), QStringLiteral("clear")});
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    EXPECT_EQ(ran.out, QStringLiteral("Cleared %1: 2 files, 150 bytes\n").arg(m_cache));

    // What is not the cache's own stays.
    ran = run({QStringLiteral("cache"), QStringLiteral("stats"), QStringLiteral("--json")});
    EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
    const QJsonObject stats = QJsonDocument::fromJson(ran.out.toUtf8()).object();
    EXPECT_EQ(stats.value(QStringLiteral("folder")).toString(), m_cache);
    EXPECT_EQ(stats.value(QStringLiteral("entries")).toInteger(), 1);
    EXPECT_EQ(stats.value(QStringLiteral("bytes")).toInteger(), 10);
    EXPECT_TRUE(ran.out.endsWith(QLatin1Char('\n')));

    const struct
    {
        QStringList args;
    } mistakes[] = {
        {{}},
        {{QStringLiteral("purge")}},
        {{QStringLiteral("stats"), QStringLiteral("now")}},
        {{QStringLiteral("clear"), QStringLiteral("--json")}},
        {{QStringLiteral("stats"), QStringLiteral("--csv")}},
    };
    for (const auto &m : mistakes) {
        SCOPED_TRACE(m.args.join(QLatin1Char(' ')).toStdString());
        ran = run(QStringList{QStringLiteral("cache")} + m.args);
        EXPECT_EQ(ran.status, 2);
        EXPECT_TRUE(ran.out.isEmpty());
        EXPECT_TRUE(ran.err.contains(QStringLiteral("usage: veltrum-cli cache"))) << ran.err.toStdString();
    }
}

TEST_F(CliCacheTest, ClearThatCannotDeleteAFileSaysWhichWithStatus1)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "a read-only folder does not stop the superuser";
    writeBytes(m_cache + kEntry, QByteArray(100, 'j'));
    const QString shard = m_cache + QStringLiteral("jad/ab");
    ASSERT_TRUE(QFile::setPermissions(shard, QFile::ReadOwner | QFile::ExeOwner));
    const Ran ran = run({QStringLiteral("cache"), QStringLiteral("clear")});
    QFile::setPermissions(shard, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ran.status, 1);
    EXPECT_TRUE(ran.err.contains(m_cache + kEntry)) << ran.err.toStdString();
}

// The real launcher behind a stand-in that writes down its arguments, adds
// one entry to the cache it is given, and hands the rest on.
const QByteArray kJadWrapper = R"SH(here=$(dirname -- "$0")
# The job asks whether jad knows the cache with -c alone; this one does.
if [ $# -eq 1 ]; then case $1 in -c*) echo "usage: jad ..."; exit 2 ;; esac; fi
printf '%s\n' "$*" > "$here/../jad.args"
n=$#; i=0
while [ $i -lt $n ]; do
    a=$1; shift; i=$((i + 1))
    case $a in
    -c*) mkdir -p "${a#-c}/ff" && head -c 100 /dev/zero > "${a#-c}/ff/ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff" ;;
    *) set -- "$@" "$a" ;;
    esac
done
exec "$here/jad.real" "$@"
)SH";

// decompile hands jad the cache beside the program and trims it to the
// settings file's limit afterwards, one package or a batch; --no-cache
// leaves both out.
TEST_F(CliCacheTest, DecompileUsesTheCacheAndItsLimitUnlessTold)
{
    // A command that runs the tools unpacks them; then jad is wrapped.
    ASSERT_EQ(run({QStringLiteral("framework"), QStringLiteral("list")}).status, 0);
    const QString jad = m_prog + QStringLiteral("Data/jad");
    ASSERT_TRUE(QFile::rename(jad, jad + QStringLiteral(".real")));
    ASSERT_TRUE(veltrum::test::writeScript(jad, kJadWrapper));
    writeBytes(m_prog + QStringLiteral("veltrum-cli.ini"), "[Options]\nMaxCacheMB=1\n");
    const QString apk = veltrum::test::binaryDir() + QStringLiteral("/samples/HelloVeltrum.apk");

    const struct
    {
        QStringList options;
        bool cached;
    } cases[] = {
        {{}, true},
        {{QStringLiteral("--no-cache")}, false},
        {{QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--no-cache")}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        QDir(m_cache).removeRecursively();
        QFile::remove(m_prog + QStringLiteral("jad.args"));
        // Two megabytes last used two hours ago: past the limit of one.
        writeOld(kOldEntry, 2 << 20);
        QTemporaryDir out;
        const Ran ran = run(QStringList{QStringLiteral("decompile"), apk, QStringLiteral("--out"), out.path()}
                            + c.options);
        EXPECT_EQ(ran.status, 0) << ran.out.right(2000).toStdString() << ran.err.toStdString();
        const QByteArray args = veltrum::test::readBytes(m_prog + QStringLiteral("jad.args"));
        EXPECT_TRUE(args.contains("-sjava")) << args.toStdString();
        EXPECT_EQ(args.contains(" -c" + QFile::encodeName(m_cache) + "jad "), c.cached) << args.toStdString();
        EXPECT_EQ(QFileInfo::exists(m_cache + kNewEntry), c.cached);
        EXPECT_EQ(QFileInfo::exists(m_cache + kOldEntry), !c.cached);
        EXPECT_FALSE(veltrum::test::filesBelow(out.path(), QStringLiteral(".java")).isEmpty());
    }
}

} // namespace
