// A split package end to end: the real tools on a container made here from
// two fixtures, one the base and one a split that carries its own code.
#include "clirun.h"
#include "support/testfiles.h"
#include "support/testpaths.h"
#include "support/zipcraft.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using veltrum::test::anyFileEndingIn;
using veltrum::test::cli;

} // namespace

TEST(CliSplitPackageTest, BaseAndSplitCodeLandInOneJarAndSourceTree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    veltrum::test::ZipCraft container;
    container.addStored("manifest.json",
                        R"({"package_name":"info.guardianproject.urzip","split_apks":[)"
                        R"({"file":"info.guardianproject.urzip.apk","id":"base"},)"
                        R"({"file":"config.arm64_v8a.apk","id":"config.arm64_v8a"}]})");
    container.addStored("info.guardianproject.urzip.apk",
                        veltrum::test::readBytes(veltrum::test::fixtureApk("urzip.apk")));
    container.addStored("config.arm64_v8a.apk",
                        veltrum::test::readBytes(veltrum::test::fixtureApk("com.politedroid_6.apk")));
    const QString game = dir.filePath("game.xapk");
    ASSERT_TRUE(container.save(game));
    const QString out = dir.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(cli(), {"decompile", game, "--out", out});
    ASSERT_TRUE(process.waitForStarted());
    const qint64 pid = process.processId();
    ASSERT_TRUE(process.waitForFinished(600000));
    const QString said = QString::fromUtf8(process.readAll());
    EXPECT_EQ(process.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("Split package: base info.guardianproject.urzip.apk, 1 splits (config.arm64_v8a)"))
        << said.toStdString();

    // The designed names, after the container.
    const QString folder = out + "/OutPut_game";
    EXPECT_EQ(veltrum::test::readBytes(folder + "/game.xapk"), veltrum::test::readBytes(game));
    EXPECT_TRUE(QFileInfo(folder + "/game_dex2jar.jar").isFile());
    // Both apps' code: the base's and the split's.
    EXPECT_TRUE(anyFileEndingIn(folder + "/game/src/info/guardianproject/urzip", ".java"));
    EXPECT_TRUE(anyFileEndingIn(folder + "/game/src/com/politedroid", ".java"));
    EXPECT_TRUE(anyFileEndingIn(folder + "/game_dex2jar/com/politedroid", ".class"));
    // The base decoded in place, the split's resources beside it.
    EXPECT_TRUE(QFileInfo(folder + "/game/AndroidManifest.xml").isFile());
    EXPECT_TRUE(QFileInfo(folder + "/game/splits/config.arm64_v8a/AndroidManifest.xml").isFile());
    // Nothing of this run's unpacking is left in the tool folder (other
    // tests' runs may be at work there).
    const QStringList left = QDir(veltrum::test::binaryDir() + "/bin/Data")
                                 .entryList({QStringLiteral(".run-%1-*").arg(pid)}, QDir::Dirs | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

TEST(CliSplitPackageTest, AContainerWithoutABaseIsARedRowAndStatus1)
{
    QTemporaryDir dir;
    veltrum::test::ZipCraft container;
    container.addStored("split_config.en.apk", veltrum::test::readBytes(veltrum::test::fixtureApk("urzip.apk")));
    container.addStored("split_config.de.apk", veltrum::test::readBytes(veltrum::test::fixtureApk("urzip.apk")));
    const QString game = dir.filePath("game.apkm");
    ASSERT_TRUE(container.save(game));

    QProcess process;
    process.start(cli(), {"decompile", game, "--out", dir.path(), "--jsonl"});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QByteArray out = process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(out.contains(R"x("text":"No base APK in game.apkm (it holds split_config.en.apk, split_config.de.apk)")x"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("Finished with errors: unpacking the split package")) << out.toStdString();
    EXPECT_FALSE(out.contains("dex2jar"));
}
