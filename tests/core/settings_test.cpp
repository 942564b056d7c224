/*
 * Checks that Settings reads and writes its INI file and finds it beside the executable. Small
 * helpers build a default Settings with only the fields under test changed, and operator==
 * compares each one with what load returns. The load cases show that section and key names match
 * in any letter case, that integers may be written in hex, that implausible values fall back to
 * defaults, and that the window frame counts only when all of it is valid. The save tests compare
 * exact bytes: key order, sections kept from an existing file, line endings, and the message on
 * failure.
 */
#include "core/settings.h"

#include "support/testfiles.h"

#include "platform/executablefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using veltrum::core::Settings;
using veltrum::core::WindowPlace;

using veltrum::test::readBytes;
using veltrum::test::writeBytes;

namespace {


// Fills the Directories and Options fields; the two last options default to true, as in a settings
// file without them.
Settings make(QString out, QString apk, QString scan, bool sub, bool overwrite,
              bool libraries = true, bool names = true)
{
    Settings s;
    s.outputFolder = std::move(out);
    s.apkFile = std::move(apk);
    s.lastScan = std::move(scan);
    s.subDirScan = sub;
    s.overwriteDir = overwrite;
    s.decompileLibraries = libraries;
    s.nameResourceIds = names;
    return s;
}

// Changes only the window place, so a case can show that nothing else was read.
Settings placed(const QRect &frame, bool maximized)
{
    Settings s;
    s.window = WindowPlace{frame, maximized};
    return s;
}

Settings bound(int gigabytes)
{
    Settings s;
    s.maxExpandedGB = gigabytes;
    return s;
}

// Sets both cache fields together, since the cache cases read both keys.
Settings cache(bool use, int megabytes)
{
    Settings s;
    s.useCache = use;
    s.maxCacheMB = megabytes;
    return s;
}

Settings debugPassword(const QString &password)
{
    Settings s;
    s.debugKeyPassword = password;
    return s;
}

// File and variable are empty unless the case names them.
Settings signing(QString keystore, QString alias, Settings::PasswordSource source, QString file = {},
                 QString variable = {})
{
    Settings s;
    s.keystore = std::move(keystore);
    s.keyAlias = std::move(alias);
    s.passwordSource = source;
    s.passwordFile = std::move(file);
    s.passwordVariable = std::move(variable);
    return s;
}

// One load case: the name labels the test, and expected holds the Settings that load must return.
struct LoadCase
{
    const char *name;
    std::optional<QByteArray> file; // nothing: no settings file at all
    Settings expected;
};

// Makes gtest print a failing case by its name instead of its bytes.
void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }

class SettingsLoad : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(SettingsLoad, ReadsEachKeyOrItsDefault)
{
    const LoadCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("veltrum.ini");
    if (c.file)
        writeBytes(path, *c.file);
    // A missing or empty file yields the same defaults as the NoFile case.
    EXPECT_EQ(Settings::load(path), c.expected);
    // Loading must never create the file, even when it is missing.
    EXPECT_EQ(QFile::exists(path), c.file.has_value()) << "loading never creates the file";
}

// The lambda names each instance after LoadCase::name, so the names must stay unique and usable as
// test names. Worked examples: SubDirScan=2 and 0x1 give true and 0x0 gives false, while yes and
// no are not integers and keep their defaults; left=0x10 becomes 16; an empty LastScan replaces
// the home folder default; MaxCacheMB 1073741824 is accepted but 1073741825 is not; a three-letter
// debug password is dropped while an eight-letter one is kept; an unknown PasswordFrom value falls
// back to Ask.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoad,
    ::testing::Values(
        LoadCase{"NoFile", std::nullopt, make("", "", QDir::homePath(), true, true)},
        LoadCase{"EmptyFile", QByteArray(), make("", "", QDir::homePath(), true, true)},
        LoadCase{"AllKeys",
                 "[Directories]\r\nOutPut=/o\r\nPROJECT=\"/a/my game.apk\"\r\nLastScan=/scan\r\n"
                 "[Options]\r\nSubDirScan=0\r\nOverWriteDir=0\r\nDecompileLibraries=0\r\nNameResourceIds=0\r\n",
                 make("/o", "/a/my game.apk", "/scan", false, false, false, false)},
        LoadCase{"NameResourceIdsAloneOff", "[Options]\nnameresourceids=0\n",
                 make("", "", QDir::homePath(), true, true, true, false)},
        LoadCase{"OtherLetterCase", "[directories]\noutPut=/o\nproject=/p\n[OPTIONS]\noverwritedir=0\n",
                 make("/o", "/p", QDir::homePath(), true, false)},
        LoadCase{"SubDirScanTwo", "[Options]\nSubDirScan=2\n", make("", "", QDir::homePath(), true, true)},
        LoadCase{"SubDirScanHexOne", "[Options]\nSubDirScan=0x1\n", make("", "", QDir::homePath(), true, true)},
        LoadCase{"SubDirScanHexZero", "[Options]\nSubDirScan=0x0\n", make("", "", QDir::homePath(), false, true)},
        LoadCase{"SubDirScanYesIsNotAnInteger", "[Options]\nSubDirScan=yes\nOverWriteDir=no\n",
                 make("", "", QDir::homePath(), true, true)},
        LoadCase{"EmptyLastScanIsKept", "[Directories]\nLastScan=\n", make("", "", "", true, true)},
        LoadCase{"GarbageWithoutLineBreaks", QByteArray("\x00\x01\xfe[Directories]=\xff", 18),
                 make("", "", QDir::homePath(), true, true)},
        LoadCase{"WindowPlace", "[Window]\nLeft=-8\nTop=20\nWidth=1000\nHeight=700\nMaximized=1\n",
                 placed(QRect(-8, 20, 1000, 700), true)},
        LoadCase{"WindowWithoutMaximizedIsNormal", "[window]\nleft=0x10\ntop=0\nwidth=897\nheight=595\n",
                 placed(QRect(16, 0, 897, 595), false)},
        // Any value of the frame missing or not a plausible number: the design.
        LoadCase{"WindowWidthNotANumber", "[Window]\nLeft=1\nTop=2\nWidth=wide\nHeight=3\n", Settings()},
        LoadCase{"WindowTopMissing", "[Window]\nLeft=1\nWidth=800\nHeight=600\n", Settings()},
        LoadCase{"WindowZeroHeight", "[Window]\nLeft=1\nTop=2\nWidth=800\nHeight=0\n", Settings()},
        LoadCase{"WindowNegativeWidth", "[Window]\nLeft=1\nTop=2\nWidth=-800\nHeight=600\n", Settings()},
        LoadCase{"WindowFarBeyondAnyDesktop", "[Window]\nLeft=2147483647\nTop=2\nWidth=800\nHeight=600\n",
                 Settings()},
        LoadCase{"WindowHugeWidth", "[Window]\nLeft=0\nTop=0\nWidth=99999999\nHeight=600\n", Settings()},
        // The bound on what an APK may expand to: only a plausible number counts.
        LoadCase{"MaxExpanded", "[Options]\nMaxExpandedGB=16\n", bound(16)},
        LoadCase{"MaxExpandedZero", "[Options]\nMaxExpandedGB=0\n", Settings()},
        LoadCase{"MaxExpandedNotANumber", "[Options]\nMaxExpandedGB=8GB\n", Settings()},
        LoadCase{"MaxExpandedPastAPetabyte", "[Options]\nMaxExpandedGB=2000000\n", Settings()},
        // The decompile cache: on unless turned off; its limit only when plausible.
        LoadCase{"CacheOffAndSmall", "[Options]\nUseCache=0\nMaxCacheMB=300\n", cache(false, 300)},
        LoadCase{"CacheLimitZero", "[Options]\nMaxCacheMB=0\n", Settings()},
        LoadCase{"CacheLimitWithUnit", "[Options]\nMaxCacheMB=2GB\n", Settings()},
        LoadCase{"CacheLimitAPetabyte", "[Options]\nMaxCacheMB=1073741824\n", cache(true, 1073741824)},
        LoadCase{"CacheLimitPastAPetabyte", "[Options]\nMaxCacheMB=1073741825\n", Settings()},
        // The debug key's password: the user's own when keytool would take it.
        LoadCase{"DebugKeyPassword", "[Signing]\nDebugKeyPassword=s3cret!x\n", debugPassword("s3cret!x")},
        LoadCase{"DebugKeyPasswordTooShort", "[Signing]\nDebugKeyPassword=abc\n", Settings()},
        // A key of the user's own, and where its password comes from.
        LoadCase{"OwnKey",
                 "[Signing]\nKeystore=/keys/release.p12\nAlias=release\nPasswordFrom=environment\n"
                 "PasswordFile=/keys/pass.txt\nPasswordVariable=KS_PASS\n",
                 signing("/keys/release.p12", "release", Settings::PasswordSource::Environment, "/keys/pass.txt",
                         "KS_PASS")},
        LoadCase{"UnknownPasswordSourceAsks", "[Signing]\nKeystore=/k.jks\nPasswordFrom=Typed\n",
                 signing("/k.jks", "", Settings::PasswordSource::Ask)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsSave, FirstSaveWritesAllNineKeysInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("veltrum.ini");
    // The LastScan value with a backslash is written as is, with nothing escaped.
    Settings settings = make("/out", "/apps/game.apk", "c:\\", true, false, false, false);
    // Set here because make leaves both cache fields at their defaults.
    settings.useCache = false;
    settings.maxCacheMB = 512;
    ASSERT_TRUE(settings.save(path).ok);
    // With no window place and no keystore, neither [Window] nor [Signing] is written; sections
    // are separated by a blank line and lines end in a plain LF.
    EXPECT_EQ(readBytes(path), "[Directories]\nOutPut=/out\nPROJECT=/apps/game.apk\nLastScan=c:\\\n\n"
                               "[Options]\nSubDirScan=1\nOverWriteDir=0\nDecompileLibraries=0\nNameResourceIds=0\n"
                               "UseCache=0\nMaxCacheMB=512\n");
    // A round trip must return every field that was saved.
    EXPECT_EQ(Settings::load(path), settings);
}

TEST(SettingsSave, WindowPlaceGoesToASectionOfItsOwnAfterTheOthers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("veltrum.ini");
    Settings settings = make("/out", "", "/scan", true, true);
    settings.window = WindowPlace{QRect(-8, 20, 1000, 700), true};
    ASSERT_TRUE(settings.save(path).ok);
    // The defaults show up here as UseCache=1 and MaxCacheMB=2048.
    EXPECT_EQ(readBytes(path), "[Directories]\nOutPut=/out\nPROJECT=\nLastScan=/scan\n\n"
                               "[Options]\nSubDirScan=1\nOverWriteDir=1\nDecompileLibraries=1\nNameResourceIds=1\n"
                               "UseCache=1\nMaxCacheMB=2048\n\n"
                               "[Window]\nLeft=-8\nTop=20\nWidth=1000\nHeight=700\nMaximized=1\n");
    EXPECT_EQ(Settings::load(path), settings);

    // A later save without a place leaves the section as it stands.
    ASSERT_TRUE(make("/out", "", "/scan", true, true).save(path).ok);
    // Saving without a place keeps the stored frame, so loading still returns it.
    EXPECT_EQ(Settings::load(path).window, settings.window);
}

// A file of someone who never signs gets no [Signing] section (see the
// saves above); once a keystore was chosen, emptying it is saved too.
TEST(SettingsSave, SigningKeysOnceAKeystoreWasChosen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("veltrum.ini");
    // An existing [Signing] section with only the debug password shows where the new keys go.
    writeBytes(path, "[Signing]\nDebugKeyPassword=s3cret!x\n");
    const Settings own = signing("/keys/release.p12", "release", Settings::PasswordSource::File, "/keys/pass.txt");
    ASSERT_TRUE(own.save(path).ok);
    // The new keys go after the existing key inside that section, which stays first;
    // PasswordVariable is written even when empty.
    EXPECT_EQ(readBytes(path), "[Signing]\nDebugKeyPassword=s3cret!x\nKeystore=/keys/release.p12\nAlias=release\n"
                               "PasswordFrom=File\nPasswordFile=/keys/pass.txt\nPasswordVariable=\n\n"
                               "[Directories]\nOutPut=\nPROJECT=\nLastScan="
                                   + QDir::homePath().toUtf8()
                                   + "\n\n[Options]\nSubDirScan=1\nOverWriteDir=1\nDecompileLibraries=1\n"
                                     "NameResourceIds=1\nUseCache=1\nMaxCacheMB=2048\n");
    Settings loaded = own;
    // Save keeps the debug password from the file, so load returns it next to the saved key.
    loaded.debugKeyPassword = QStringLiteral("s3cret!x");
    EXPECT_EQ(Settings::load(path), loaded);

    // A default Settings has no keystore, yet because the section exists the keys are written
    // empty and the choice is cleared.
    ASSERT_TRUE(Settings().save(path).ok);
    const Settings cleared = Settings::load(path);
    EXPECT_EQ(cleared.keystore, QString());
    EXPECT_EQ(cleared.keyAlias, QString());
    EXPECT_EQ(cleared.passwordSource, Settings::PasswordSource::Ask);
    EXPECT_EQ(cleared.debugKeyPassword, QStringLiteral("s3cret!x")) << "the debug key's password is never written";
}

TEST(SettingsSave, OtherSectionsAndKeysSurviveUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("veltrum.ini");
    // A file in another style: CRLF line endings, an upper-case section name, a lower-case key, a
    // spaced key with a trailing note, and an unrelated section named like none of ours.
    writeBytes(path, "[Recent]\r\nLeft = 10 ; mine\r\n\r\n[OPTIONS]\r\nsubdirscan=0\r\nExtra=\xe9t\xe9\r\n\r\n"
                     "[Directories]\r\nLastScan=/old\r\n");
    ASSERT_TRUE(make("", "/p.apk", "/new", true, true).save(path).ok);
    // Existing keys are changed in place under their own spelling, missing ones are added at the
    // end of their section, CRLF is kept throughout, and the [Recent] section and the Extra bytes
    // stay as they were.
    EXPECT_EQ(readBytes(path), "[Recent]\r\nLeft = 10 ; mine\r\n\r\n[OPTIONS]\r\nsubdirscan=1\r\nExtra=\xe9t\xe9\r\n"
                               "OverWriteDir=1\r\nDecompileLibraries=1\r\nNameResourceIds=1\r\nUseCache=1\r\nMaxCacheMB=2048\r\n\r\n"
                               "[Directories]\r\nLastScan=/new\r\nOutPut=\r\nPROJECT=/p.apk\r\n");
}

TEST(SettingsSave, FailureNamesThePath)
{
    QTemporaryDir dir;
    // A folder where the file should be cannot be replaced, whoever runs the test.
    const QString blocked = dir.filePath("blocked.ini");
    // A folder with the file's name makes the write fail for any user, root included.
    ASSERT_TRUE(QDir().mkpath(blocked));
    const auto result = Settings().save(blocked);
    EXPECT_FALSE(result.ok);
    // The message names the path exactly as it was given.
    EXPECT_EQ(result.message, "Unable to write to " + blocked);
}

TEST(SettingsSave, ReadOnlyFileIsKept)
{
    QTemporaryDir dir;
    // The superuser can write despite the permission bits, so the failure this test needs would
    // not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "a read-only file does not stop the superuser";
    const QString path = dir.filePath("veltrum.ini");
    writeBytes(path, "[Directories]\nOutPut=/before\n");
    QFile::setPermissions(path, QFile::ReadOwner);
    EXPECT_EQ(make("/after", "", "", false, false).save(path).message, "Unable to write to " + path);
    // A failed save leaves the old content in place.
    EXPECT_EQ(readBytes(path), "[Directories]\nOutPut=/before\n");
}

TEST(SettingsPath, FollowsTheExecutableName)
{
    // The file takes the program's name with its last suffix replaced by .ini, or .ini added when
    // there is none; for my.tool.x that gives my.tool.ini, and the dot in the folder v1.2 is left
    // alone.
    EXPECT_EQ(Settings::pathFor("/opt/veltrum/veltrum"), "/opt/veltrum/veltrum.ini");
    EXPECT_EQ(Settings::pathFor("/opt/veltrum/X.exe"), "/opt/veltrum/X.ini");
    EXPECT_EQ(Settings::pathFor("/opt/veltrum/renamed-tool.bin"), "/opt/veltrum/renamed-tool.ini");
    EXPECT_EQ(Settings::pathFor("/opt/v1.2/my.tool.x"), "/opt/v1.2/my.tool.ini");

    // The running program: its own folder and its own name, whatever it is called.
    const QFileInfo self(QCoreApplication::applicationFilePath());
    // ExecutableFolder is joined directly to the name, so it ends with a delimiter.
    EXPECT_EQ(Settings::path(), veltrum::platform::ExecutableFolder() + self.completeBaseName() + ".ini");

    // Moved elsewhere, the program looks beside itself.
    QTemporaryDir dir;
    veltrum::platform::OverrideExecutableFolder(dir.path());
    // The override is given without a trailing delimiter; QDir::filePath still gives a single
    // separator.
    const QString expected = QDir(dir.path()).filePath(self.completeBaseName() + ".ini");
    EXPECT_EQ(Settings::path(), expected);
    // An empty override restores the real folder for later tests.
    veltrum::platform::OverrideExecutableFolder(QString());
}

} // namespace
