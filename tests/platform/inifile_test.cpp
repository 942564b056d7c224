/*
 * Tests the INI reader and writer: IniDocument parses and edits bytes in memory, while IniFile
 * reads single keys from a path and saves whole documents. Read cases fix the lookup rules
 * (section and key names in any letter case, trimmed blanks, one pair of quotes dropped, first
 * duplicate wins, values cut at 2047 characters), and both read paths must agree. Write cases
 * check that untouched bytes and each line's break survive and that writing again changes nothing.
 * Failure cases use a file-size limit, a folder in the way and permissions to show a failed write
 * reports "Unable to write to" plus the path and leaves the old file whole.
 */
#include "platform/inifile.h"

#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using veltrum::platform::IniDocument;
using veltrum::platform::IniFile;
using veltrum::platform::IniWriteResult;

using veltrum::test::readBytes;
using veltrum::test::writeBytes;

namespace {

// The file's bytes, the section and key looked up, and the value expected; nullopt means the key
// is absent, which readString turns into its default.
struct ReadCase
{
    const char *name;
    QByteArray file;
    const char *section;
    const char *key;
    std::optional<QString> expected;
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class IniRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(IniRead, FindsValueByTheFormatRules)
{
    const ReadCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    writeBytes(path, c.file);

    // The document lookup gives nullopt for an absent key, so it can tell a missing key from an
    // empty value.
    EXPECT_EQ(IniDocument(c.file).value(c.section, c.key), c.expected);
    // The one-key reads go to the file and agree with the document.
    EXPECT_EQ(IniFile(path).readString(c.section, c.key, "<default>"), c.expected.value_or("<default>"));
}

// 131 is odd, so i*131+7 modulo 256 runs through every byte value once per 256 steps; the 4096
// bytes are 16 such runs, holding NUL, CR, LF and brackets in every run.
QByteArray garbage()
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += char((i * 131 + 7) % 256);
    return bytes;
}

// ValueCutAt2047 shows a 5000-character value read back as its first 2047 characters;
// AfterMegabyteLine shows a one-megabyte line does not stop the reader from finding the key after
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"Plain", "[Directories]\nOutPut=/home/u/out\n", "Directories", "OutPut", QString("/home/u/out")},
        ReadCase{"OtherLetterCase", "[directories]\noutPut=/o\n", "Directories", "OutPut", QString("/o")},
        ReadCase{"BlanksAroundDropped", "[S]\n  k  =   a b  \t\n", "S", "k", QString("a b")},
        ReadCase{"DoubleQuotesDropped", "[S]\nk= \" a \" \n", "S", "k", QString(" a ")},
        ReadCase{"SingleQuotesDropped", "[S]\nk='q'\n", "S", "k", QString("q")},
        ReadCase{"OnlyOnePairDropped", "[S]\nk=\"\"x\"\"\n", "S", "k", QString("\"x\"")},
        ReadCase{"UnpairedQuotesKept", "[S]\nk=\"a'\n", "S", "k", QString("\"a'")},
        ReadCase{"EmptyValue", "[S]\nk=\n", "S", "k", QString("")},
        ReadCase{"CrLf", "[S]\r\nk=v\r\nj=w\r\n", "S", "j", QString("w")},
        ReadCase{"NoFinalLineBreak", "[S]\nk=v", "S", "k", QString("v")},
        ReadCase{"KeyOfAnotherSection", "[A]\nk=1\n[S]\nj=2\n", "S", "k", std::nullopt},
        ReadCase{"KeyBeforeAnySection", "k=1\n[S]\nj=2\n", "S", "k", std::nullopt},
        ReadCase{"MissingSection", "[A]\nk=1\n", "S", "k", std::nullopt},
        ReadCase{"FirstDuplicateWins", "[S]\nk=1\nk=2\n[s]\nk=3\n", "S", "k", QString("1")},
        ReadCase{"ValueCutAt2047", "[S]\nk=" + QByteArray(5000, 'a') + "\n", "S", "k", QString(2047, 'a')},
        ReadCase{"EmptyFile", "", "S", "k", std::nullopt},
        ReadCase{"AfterBinaryGarbage", garbage() + "\n[S]\nk=v\n", "S", "k", QString("v")},
        ReadCase{"AfterMegabyteLine", "[S]\n" + QByteArray(1 << 20, 'x') + "\nk=v\n", "S", "k", QString("v")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IniRead, MissingFileGivesDefaults)
{
    QTemporaryDir dir;
    const IniFile ini(dir.filePath("none.ini"));
    EXPECT_EQ(ini.readString("S", "k", "c:\\"), "c:\\");
    EXPECT_TRUE(ini.readBool("S", "k", true));
    EXPECT_FALSE(ini.readBool("S", "k", false));
    // Reading alone must not create the file.
    EXPECT_FALSE(QFile::exists(ini.path())) << "reading must not create the file";
}

// The value is parsed as an integer and any nonzero value is true: "0xFFFFFFFF" reads as -1, so
// hex wraps to 32 bits, "99999999999" overflows and gives the default, and " 0 " and "\"0\"" work
// because trimming and quote dropping come first.
TEST(IniRead, BooleansAreReadAsIntegers)
{
    struct Case
    {
        const char *value;
        std::optional<int> integer; // nothing: not an integer, the default applies
    };
    const Case cases[] = {
        {"0", 0}, {"1", 1}, {"2", 2}, {"-1", -1}, {"+7", 7}, {"0x1", 1}, {"0X0", 0}, {"0x1F", 31},
        {"0xFFFFFFFF", -1}, {"yes", {}}, {"true", {}}, {"", {}}, {"0x", {}}, {"12abc", {}}, {"1 2", {}},
        {"99999999999", {}}, {" 0 ", 0}, {"\"0\"", 0},
    };
    for (const Case &c : cases) {
        const IniDocument ini(QByteArray("[Options]\nSubDirScan=") + c.value + "\n");
        SCOPED_TRACE(c.value);
        // The lower-case names show section and key lookup ignores letter case.
        EXPECT_EQ(ini.readInteger("options", "subdirscan", 42), c.integer.value_or(42));
        EXPECT_EQ(ini.readBool("Options", "SubDirScan", true), c.integer ? *c.integer != 0 : true);
        EXPECT_EQ(ini.readBool("Options", "SubDirScan", false), c.integer ? *c.integer != 0 : false);
    }
}

// The document's bytes before and after writeSettingsKeys.
struct WriteCase
{
    const char *name;
    QByteArray before;
    QByteArray after;
};

void PrintTo(const WriteCase &c, std::ostream *os) { *os << c.name; }

class IniWrite : public ::testing::TestWithParam<WriteCase>
{
};

// The five settings keys, written in the order the program saves them.
void writeSettingsKeys(IniDocument &ini)
{
    ini.writeString("Directories", "OutPut", "/out");
    ini.writeString("Directories", "PROJECT", "/a/game.apk");
    ini.writeString("Directories", "LastScan", "c:\\");
    ini.writeBool("Options", "SubDirScan", true);
    ini.writeBool("Options", "OverWriteDir", false);
}

TEST_P(IniWrite, ChangesOnlyTheKeysWritten)
{
    const WriteCase &c = GetParam();
    IniDocument ini(c.before);
    writeSettingsKeys(ini);
    EXPECT_EQ(ini.toBytes(), c.after);

    // Writing the same values again changes nothing more.
    IniDocument again(ini.toBytes());
    writeSettingsKeys(again);
    EXPECT_EQ(again.toBytes(), c.after);
}

// In OthersKeptByteForByteCrLf the existing [directories] is matched despite its case, its outPut
// line is rewritten as "outPut=/out" with the file's key spelling, new keys follow the section's
// last key before the blank line, "z=1" gains a line break, and the missing [Options] is added at
// the end after a blank line; in these cases new lines take the first line's break.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"NewFile", "",
                  "[Directories]\nOutPut=/out\nPROJECT=/a/game.apk\nLastScan=c:\\\n\n"
                  "[Options]\nSubDirScan=1\nOverWriteDir=0\n"},
        WriteCase{"OthersKeptByteForByteCrLf",
                  "; kept\r\n[Other]\r\n  Key = \"v\" \r\n\r\n[directories]\r\noutPut = old\r\nX=\xff\x01\r\n\r\n"
                  "[Tail]\r\nz=1",
                  "; kept\r\n[Other]\r\n  Key = \"v\" \r\n\r\n[directories]\r\noutPut=/out\r\nX=\xff\x01\r\n"
                  "PROJECT=/a/game.apk\r\nLastScan=c:\\\r\n\r\n[Tail]\r\nz=1\r\n\r\n"
                  "[Options]\r\nSubDirScan=1\r\nOverWriteDir=0\r\n"},
        WriteCase{"NoFinalLineBreak", "[Options]\nSubDirScan=0",
                  "[Options]\nSubDirScan=1\nOverWriteDir=0\n\n"
                  "[Directories]\nOutPut=/out\nPROJECT=/a/game.apk\nLastScan=c:\\\n"},
        WriteCase{"MixedBreaksKeptPerLine", "[Options]\nOverWriteDir=1\r\n",
                  "[Options]\nOverWriteDir=0\r\nSubDirScan=1\n\n"
                  "[Directories]\nOutPut=/out\nPROJECT=/a/game.apk\nLastScan=c:\\\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(IniWrite, LineBreakInValueCannotAddKeys)
{
    IniDocument ini("[S]\nk=1\n");
    ini.writeString("S", "k", "a\n[S]\r\nk=evil");
    // CR and LF each become one space, so the value stays on one line and cannot start a section;
    // "\r\n" gives two spaces.
    EXPECT_EQ(ini.toBytes(), "[S]\nk=a [S]  k=evil\n");
}

TEST(IniWrite, OneKeyWritesGoToTheFile)
{
    QTemporaryDir dir;
    const IniFile ini(dir.filePath("v.ini"));
    ASSERT_TRUE(ini.writeString("Directories", "OutPut", " spaced ").ok);
    ASSERT_TRUE(ini.writeBool("Options", "SubDirScan", false).ok);
    // The value is stored with its blanks, yet reading trims them, so " spaced " reads back as
    // "spaced"; sections in a new file are separated by a blank line.
    EXPECT_EQ(readBytes(ini.path()), "[Directories]\nOutPut= spaced \n\n[Options]\nSubDirScan=0\n");
    EXPECT_EQ(ini.readString("Directories", "OutPut", "x"), "spaced");
    EXPECT_FALSE(ini.readBool("Options", "SubDirScan", true));
}

// Makes every file write beyond a few bytes fail, as a full disk does.
class FileSizeLimit
{
public:
    // RLIMIT_FSIZE makes writes beyond the limit fail; SIGXFSZ is ignored first, because by
    // default that signal ends the process instead of letting the write return an error.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The saved limit and the old handler are put back, in reverse order.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(IniWriteFailure, FullDiskLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("s.ini");
    const QByteArray old = "[Directories]\nOutPut=/kept\n[Mine]\nz=1\n";
    writeBytes(path, old);
    const IniFile ini(path);
    IniDocument document = ini.load();
    // A 500-character value makes the saved text far longer than the 16-byte limit, so the save
    // fails part-way.
    document.writeString("Directories", "OutPut", QString(500, 'n'));

    IniWriteResult result;
    {
        // The inner block lifts the limit again before any check runs, so only the save runs under
        // it.
        FileSizeLimit limit(16);
        result = ini.save(document);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Unable to write to " + path);
    EXPECT_EQ(readBytes(path), old);
    // QDir::Hidden is included so a dot-named temporary file would also be caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"s.ini"})
        << "no temporary file may stay behind";
}

TEST(IniWriteFailure, UnwritablePlacesReportThePath)
{
    QTemporaryDir dir;
    // A folder cannot be replaced by a file, whoever runs the test.
    const QString folderPath = dir.filePath("folder.ini");
    ASSERT_TRUE(QDir().mkpath(folderPath));
    IniWriteResult result = IniFile(folderPath).writeString("S", "k", "v");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "Unable to write to " + folderPath);

    const QString missingFolder = dir.filePath("no/such/place.ini");
    result = IniFile(missingFolder).writeBool("S", "k", true);
    EXPECT_EQ(result.message, "Unable to write to " + missingFolder);
    // A write must not create a missing parent folder.
    EXPECT_FALSE(QFile::exists(missingFolder));
}

TEST(IniWriteFailure, ReadOnlyFileAndFolderKeepTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    QTemporaryDir dir;
    const QByteArray old = "[S]\nk=old\n";

    const QString readOnlyFile = dir.filePath("file.ini");
    writeBytes(readOnlyFile, old);
    QFile::setPermissions(readOnlyFile, QFile::ReadOwner);
    IniWriteResult result = IniFile(readOnlyFile).writeString("S", "k", "new");
    EXPECT_EQ(result.message, "Unable to write to " + readOnlyFile);
    EXPECT_EQ(readBytes(readOnlyFile), old);

    const QString folder = dir.filePath("ro");
    QDir().mkpath(folder);
    const QString inReadOnlyFolder = folder + "/s.ini";
    writeBytes(inReadOnlyFolder, old);
    // The file itself stays writable while its folder loses write access, yet the write must still
    // fail and leave the file unchanged.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    result = IniFile(inReadOnlyFolder).writeString("S", "k", "new");
    EXPECT_EQ(result.message, "Unable to write to " + inReadOnlyFolder);
    EXPECT_EQ(readBytes(inReadOnlyFolder), old);
    // Write access is given back so the temporary folder can be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(IniWriteFailure, UnreadableFileIsNotOverwritten)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    QTemporaryDir dir;
    const QString path = dir.filePath("s.ini");
    writeBytes(path, "[Other]\nkeep=1\n");
    // Write-only: its keys cannot be loaded, so the write must fail rather than replace the file
    // with the new key alone, which would lose [Other].
    QFile::setPermissions(path, QFile::WriteOwner);
    const IniWriteResult result = IniFile(path).writeString("S", "k", "v");
    EXPECT_EQ(result.message, "Unable to write to " + path);
    // Read access is given back so the file can be checked.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readBytes(path), "[Other]\nkeep=1\n");
}

} // namespace
