// veltrum-cli decompile end to end: the real tools of the payload on real APKs.
#include "support/testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct Row
{
    QString text;
    quint32 colour;
};

QString cli() { return veltrum::test::binaryDir() + QStringLiteral("/bin/veltrum-cli"); }

std::vector<Row> parseRows(const QByteArray &out)
{
    std::vector<Row> rows;
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        EXPECT_TRUE(object.contains(QStringLiteral("text")) && object.contains(QStringLiteral("colour")))
            << line.toStdString();
        rows.push_back({object.value(QStringLiteral("text")).toString(),
                        quint32(object.value(QStringLiteral("colour")).toDouble())});
    }
    return rows;
}

bool anyFileEndingIn(const QString &folder, const QString &suffix)
{
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (it.next().endsWith(suffix))
            return true;
    return false;
}

// Processes whose command line mentions text (zombies excepted).
QStringList processesMentioning(const QString &text)
{
    QStringList found;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (pid.toLongLong() > 0 && cmdline.open(QIODevice::ReadOnly)
            && QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' ')).contains(text))
            found << pid;
    }
    return found;
}

class CliDecompileTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(CliDecompileTest, LeavesTheOutputLayout)
{
    const QString name = QString::fromLatin1(GetParam());
    const QString apk = name == QLatin1String("HelloVeltrum.apk")
        ? veltrum::test::binaryDir() + QStringLiteral("/samples/HelloVeltrum.apk")
        : veltrum::test::fixtureApk(name);
    ASSERT_TRUE(QFileInfo(apk).isFile()) << apk.toStdString();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());

    QProcess process;
    process.start(cli(), {QStringLiteral("decompile"), apk, QStringLiteral("--out"), out.path(),
                          QStringLiteral("--jsonl")});
    ASSERT_TRUE(process.waitForFinished(800000));
    const QByteArray stdoutText = process.readAllStandardOutput();
    const QByteArray stderrText = process.readAllStandardError();
    const std::vector<Row> rows = parseRows(stdoutText);
    ASSERT_FALSE(rows.empty()) << stderrText.toStdString();

    const QString base = name.left(name.lastIndexOf(QLatin1Char('.')));
    const QString folder = out.path() + QStringLiteral("/OutPut_") + base;
    if (name == QLatin1String("org.sajeg.fallingblocks_3.apk")) {
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_TRUE(rows.back().text.endsWith(QStringLiteral("Error !!!- no files in ") + folder + QLatin1Char('/')
                                              + base + QStringLiteral("_dex2jar.jar")));
        EXPECT_EQ(rows.back().colour, 0x00FFD1CFu);
        return;
    }
    // apktool cannot decode this one's resources without the framework of
    // package id 36, which no payload carries: it fails before baksmali, the
    // failure is named in red and the exit status says so; the rest is there.
    const bool apktoolFails = name == QLatin1String("SystemWebView-repack.apk");
    if (apktoolFails) {
        EXPECT_EQ(process.exitCode(), 1);
        bool named = false;
        for (const Row &row : rows)
            named = named || (row.colour == 255u && row.text == QLatin1String("apktool exited with status 1"));
        EXPECT_TRUE(named);
    } else {
        EXPECT_EQ(process.exitCode(), 0) << stderrText.toStdString() << stdoutText.right(3000).toStdString();
    }
    EXPECT_TRUE(rows.back().text.isEmpty());
    QStringList entries{name, base + QStringLiteral("_dex2jar.jar"), base + QStringLiteral("/res")};
    if (!apktoolFails)
        entries << base + QStringLiteral("/smali");
    for (const QString &entry : entries)
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + entry)) << entry.toStdString();
    EXPECT_TRUE(anyFileEndingIn(folder + QLatin1Char('/') + base + QStringLiteral("_dex2jar"), QStringLiteral(".class")));
    EXPECT_TRUE(anyFileEndingIn(folder + QLatin1Char('/') + base + QStringLiteral("/src"), QStringLiteral(".java")));
    QFile manifest(folder + QLatin1Char('/') + base + QStringLiteral("/AndroidManifest.xml"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    EXPECT_TRUE(manifest.readAll().startsWith("<?xml"));
}

INSTANTIATE_TEST_SUITE_P(Apks, CliDecompileTest,
                         ::testing::Values("HelloVeltrum.apk", "com.politedroid_6.apk",
                                           "org.dyndns.fules.ck_20.apk", "souch.smsbypass_9.apk",
                                           "urzip.apk", "org.sajeg.fallingblocks_3.apk",
                                           "SystemWebView-repack.apk", "minimal_targetsdk_30_unsigned.apk"),
                         [](const auto &info) {
                             QString name = QString::fromLatin1(info.param);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });

TEST(CliDecompileSignalTest, InterruptActsAsStopAndLeavesNoToolBehind)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        QProcess process;
        process.start(cli(), {QStringLiteral("decompile"), veltrum::test::fixtureApk(QStringLiteral("org.dyndns.fules.ck_20.apk")),
                              QStringLiteral("--out"), out.path(), QStringLiteral("--jsonl")});
        ASSERT_TRUE(process.waitForStarted());
        QByteArray seen;
        QElapsedTimer clock;
        clock.start();
        // Interrupt while dex2jar is at work (its rows have begun).
        while (!seen.contains("Started decompiling") && clock.elapsed() < 120000) {
            process.waitForReadyRead(200);
            seen += process.readAllStandardOutput();
        }
        ASSERT_TRUE(seen.contains("Started decompiling"));
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        seen += process.readAllStandardOutput();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        const std::vector<Row> rows = parseRows(seen);
        ASSERT_FALSE(rows.empty());
        EXPECT_TRUE(rows.back().text.endsWith(QStringLiteral(" Decompiler Stoped by User !!!! ")));
        EXPECT_EQ(rows.back().colour, 255u);
        EXPECT_EQ(processesMentioning(out.path()), QStringList());
    }
}

TEST(CliDecompileUsageTest, UsageErrorsAndMissingFilesGiveStatus2)
{
    const struct
    {
        QStringList args;
        int status;
        const char *stderrText;
    } cases[] = {
        {{}, 2, ""},
        {{"decompile"}, 2, "no APK given"},
        {{"decompile", "a.apk", "--bogus"}, 2, "Unknown option 'bogus'"},
        {{"decompile", "a.apk", "b.apk"}, 2, "only one APK may be given"},
        {{"decompile", "a.apk", "--out="}, 2, "--out needs a folder"},
        {{"decompile", "/no/such/file.apk"}, 2, "File Dose Not Exist"},
        {{"decompile", ""}, 2, "No project File"},
        {{"decompile", "/tmp"}, 2, "File Dose Not Exist"},
    };
    for (const auto &c : cases) {
        QProcess process;
        process.start(cli(), c.args);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), c.status) << c.args.join(' ').toStdString();
        const QByteArray all = process.readAllStandardOutput() + process.readAllStandardError();
        EXPECT_TRUE(all.contains(c.stderrText)) << all.toStdString();
        if (c.args.isEmpty())
            EXPECT_TRUE(all.contains("decompile APK [--out DIR] [--no-overwrite] [--jsonl]"));
    }
}

TEST(CliDecompileUsageTest, NoOverwriteDeclinesAnExistingFolder)
{
    QTemporaryDir out;
    ASSERT_TRUE(QDir().mkpath(out.path() + QStringLiteral("/OutPut_urzip")));
    QProcess process;
    process.start(cli(), {QStringLiteral("decompile"), veltrum::test::fixtureApk(QStringLiteral("urzip.apk")),
                          QStringLiteral("--out"), out.path(), QStringLiteral("--no-overwrite"),
                          QStringLiteral("--jsonl")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    const QByteArray output = process.readAllStandardOutput();
    ASSERT_EQ(output.count('\n'), 1) << output.constData();
    ASSERT_TRUE(output.endsWith('\n'));
    const QJsonObject row = QJsonDocument::fromJson(output).object();
    EXPECT_EQ(row, (QJsonObject{{QStringLiteral("text"), QStringLiteral("Directory Exist.User dose not allow Over writing.")},
                                {QStringLiteral("colour"), 255}}));
    EXPECT_TRUE(process.readAllStandardError().contains("Over write directory ?"));
    EXPECT_TRUE(QDir(out.path() + QStringLiteral("/OutPut_urzip")).isEmpty());
}

} // namespace
