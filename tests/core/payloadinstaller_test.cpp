/*
 * Exercises InstallToolPayload, which unpacks an embedded archive resource into a Data folder
 * under a given parent and reports problems through a message callback, together with PayloadStamp
 * and ExtractResourceToFile. The fixture gives each test its own bin/ folder, and install() routes
 * every message into m_messages, so the tests can assert on both the messages and the resulting
 * file tree. The cases cover when an existing Data folder is kept or replaced, which user files
 * survive a replacement, independence from the current folder, a plain file in the way, a broken
 * archive, thrown UserError values, and the real binary installing on its first start.
 */
#include "core/payloadinstaller.h"
#include "platform/appplaces.h"
#include "platform/usererror.h"

#include "support/testfiles.h"

#include "support/testpaths.h"
#include "veltrum/version.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using veltrum::core::ExtractResourceToFile;
using veltrum::core::InstallToolPayload;
using veltrum::core::PayloadStamp;
using veltrum::platform::UserError;

using veltrum::test::treeOf;

using veltrum::test::readBytes;
using veltrum::test::writeBytes;

namespace {

// Embedded by tests/app/CMakeLists.txt under upper-case names; asked for in
// mixed case, as the program asks for "ZipData".
const QString kValidPayload = QStringLiteral("TestZipData");
// An archive the installer cannot read, looked up in the same mixed-case way.
const QString kBrokenPayload = QStringLiteral("BrokenZipData");

// The sorted relative paths a fresh install of kValidPayload leaves under its parent, stamp file
// included; treeOf results are compared against it directly.
const QStringList kInstalledLayout = {"Data", "Data/.veltrum-payload", "Data/apktool.jar", "Data/dex2jar.sh", "Data/lib",
                                      "Data/lib/library.jar"};

class PayloadInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        // bin/ must exist beforehand, since the failure test shows that a missing parent folder is
        // raised as an error.
        ASSERT_TRUE(QDir().mkpath(folder()));
    }

    // The executable folder, as the program passes it: with its trailing delimiter.
    QString folder() const { return m_temp.filePath(QStringLiteral("bin")) + QLatin1Char('/'); }

    void install(const QString &resourceName, const QString &parent = QString())
    {
        // An empty parent means the fixture's own bin/ folder.
        InstallToolPayload(parent.isEmpty() ? folder() : parent,
                           [this](const QString &text) { m_messages.append(text); }, resourceName);
    }

    QTemporaryDir m_temp;
    QStringList m_messages;
};

} // namespace

TEST_F(PayloadInstallerTest, ADataFolderIsKeptOnlyWithAMatchingStampOrBesideTheExecutableWithout)
{
    // Points the user data folder into the temporary folder, so the cases for that location never
    // touch the real one.
    qputenv("XDG_DATA_HOME", m_temp.filePath(QStringLiteral("xdg")).toUtf8());
    const QString userFolder = veltrum::platform::UserDataFolder();
    ASSERT_TRUE(userFolder.startsWith(m_temp.path()));
    const QByteArray matching = PayloadStamp(kValidPayload).toUtf8();
    const QByteArray older = QByteArray("1.0.0.3 ") + matching.mid(matching.indexOf(' ') + 1);
    const struct
    {
        bool userFolder;
        QByteArray stamp;   // null: none
        bool kept;
    } cases[] = {
        // Tools put beside the executable by hand.
        {false, QByteArray(), true},
        {false, older, false},
        {false, matching, true},
        // Only the installer writes here: a Data/ without a stamp is an unfinished one.
        {true, QByteArray(), false},
        {true, older, false},
        {true, matching, true},
    };
    for (const auto &c : cases) {
        const QString parent = c.userFolder ? userFolder : folder();
        // The first 8 bytes of the stamp identify the case in failure messages.
        const std::string label = (c.userFolder ? "user folder, " : "executable folder, ")
            + (c.stamp.isNull() ? std::string("no stamp") : c.stamp.left(8).toStdString());
        // Each case starts from an empty parent, so one case's leftovers cannot decide another's
        // outcome.
        QDir(parent).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(parent + "Data"));
        // Distinctive content that shows whether the old folder was kept or replaced.
        writeBytes(parent + "Data/apktool.jar", "half written");
        if (!c.stamp.isNull())
            writeBytes(parent + "Data/.veltrum-payload", c.stamp);
        // What a program killed while unpacking leaves behind goes either way.
        ASSERT_TRUE(QDir().mkpath(parent + ".Data-unpack-k1Ll3d/Data"));
        writeBytes(parent + ".Data-unpack-k1Ll3d/Data/dex2jar.sh", "cut short");

        // The same install runs for every row; only the parent and the stamp decide the outcome.
        install(kValidPayload, parent);

        EXPECT_TRUE(m_messages.isEmpty()) << label << ": " << m_messages.join('\n').toStdString();
        if (c.kept) {
            // Whether kept or not, the interrupted unpack folder must be gone, because only these
            // paths are allowed to remain.
            QStringList left = {"Data", "Data/apktool.jar"};
            if (!c.stamp.isNull())
                left.append("Data/.veltrum-payload");
            // Sorted so it can be compared with treeOf, whose lists compare equal to the sorted
            // kInstalledLayout.
            left.sort();
            EXPECT_EQ(treeOf(parent), left) << label;
            EXPECT_EQ(readBytes(parent + "Data/apktool.jar"), QByteArray("half written")) << label;
        } else {
            // Replaced as a whole: nothing of the old folder, no temporary folder beside it.
            EXPECT_EQ(treeOf(parent), kInstalledLayout) << label;
            EXPECT_EQ(readBytes(parent + "Data/.veltrum-payload"), matching) << label;
        }
        // Cleared so the next row's empty-message check sees only its own messages.
        m_messages.clear();
    }
    // Restores the default lookup for tests that run after this one.
    qunsetenv("XDG_DATA_HOME");
}

// Frameworks added to apktool are the user's; the rest of the old folder goes.
TEST_F(PayloadInstallerTest, AReplacedToolFolderKeepsTheFrameworksTheUserAdded)
{
    const QByteArray matching = PayloadStamp(kValidPayload).toUtf8();
    // An older stamp forces a replacement, so the test shows what survives one.
    writeBytes(folder() + "Data/.veltrum-payload", "1.0.0.3 " + matching.mid(matching.indexOf(' ') + 1));
    writeBytes(folder() + "Data/framework/36.apk", "vendor");
    // In the framework folder, only the .apk file is expected to survive; this text file is
    // dropped with the rest.
    writeBytes(folder() + "Data/framework/notes.txt", "not a framework");

    install(kValidPayload);

    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    QStringList expected = kInstalledLayout;
    expected << "Data/framework" << "Data/framework/36.apk";
    expected.sort();
    EXPECT_EQ(treeOf(folder()), expected);
    EXPECT_EQ(readBytes(folder() + "Data/framework/36.apk"), QByteArray("vendor"));
    EXPECT_EQ(readBytes(folder() + "Data/.veltrum-payload"), matching);
}

TEST_F(PayloadInstallerTest, InstallsTheLayoutFromTheExecutableFolderWhateverTheCurrentFolder)
{
    const QString elsewhere = m_temp.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString savedCurrent = QDir::currentPath();
    // Proves the install uses the folder it is given, not the current folder, by running from
    // somewhere else.
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    install(kValidPayload);
    // Restored right after the call so a failing expectation cannot leave later tests in the wrong
    // folder.
    QDir::setCurrent(savedCurrent);

    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    EXPECT_EQ(treeOf(folder()), kInstalledLayout);
    // The unpacked script must keep its executable permission.
    EXPECT_TRUE(QFileInfo(folder() + "Data/dex2jar.sh").isExecutable());
    EXPECT_EQ(readBytes(folder() + "Data/lib/library.jar"), QByteArray("library"));
    const QByteArray stamp = readBytes(folder() + "Data/.veltrum-payload");
    EXPECT_TRUE(stamp.startsWith(VELTRUM_VERSION " ")) << stamp.toStdString();
    EXPECT_EQ(stamp, PayloadStamp(kValidPayload).toUtf8());
    // The stamp depends on the payload itself, not only on the version, so a different archive
    // does not count as already installed.
    EXPECT_NE(PayloadStamp(kValidPayload), PayloadStamp(kBrokenPayload));
    EXPECT_TRUE(treeOf(elsewhere).isEmpty());

    // A stamped folder is not even compared when the program carries no archive.
    install(QStringLiteral("NoSuchResource"));
    // A matching stamp means nothing to do: no message and no exception, even though the same
    // missing resource throws when no Data folder exists.
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(PayloadInstallerTest, APlainFileNamedDataIsNotTheToolFolder)
{
    writeBytes(folder() + "Data", "just a file");
    install(kValidPayload);
    // Installation ran and said why the file stays; nothing else is left.
    ASSERT_EQ(m_messages.size(), 1);
    // The single message mentions Data; the file is left as it was, and no partial install is left
    // beside it.
    EXPECT_TRUE(m_messages.first().contains(QStringLiteral("Data"))) << m_messages.first().toStdString();
    EXPECT_EQ(treeOf(folder()), QStringList({"Data"}));
    EXPECT_EQ(readBytes(folder() + "Data"), QByteArray("just a file"));
}

TEST_F(PayloadInstallerTest, AnUnreadableArchiveSaysSomethingIsWrongEachStartAndLeavesNothing)
{
    const QByteArray broken = readBytes(QStringLiteral(":/BROKENZIPDATA"));
    // Confirms the resource exists, so the failure below comes from its content and not from a
    // missing resource.
    ASSERT_FALSE(broken.isEmpty());
    // A second start must report the same problem again, so the first attempt may leave nothing
    // behind that would make the installer skip.
    for (int start = 1; start <= 2; ++start) {
        install(kBrokenPayload);
        EXPECT_EQ(m_messages, QStringList({QStringLiteral("Something is wrong")})) << "start " << start;
        // The empty tree also means no temporary unpack folder survives the failure.
        EXPECT_TRUE(treeOf(folder()).isEmpty()) << treeOf(folder()).join(' ').toStdString();
        m_messages.clear();
    }
}

TEST_F(PayloadInstallerTest, FailuresToWriteTheArchiveAreRaisedWithTheirText)
{
    struct Case { QString folder; QString resource; QString text; };
    // Never created, unlike bin/, so the installer has nowhere to write.
    const QString missingFolder = m_temp.filePath(QStringLiteral("no/such/folder/"));
    const Case cases[] = {
        {folder(), QStringLiteral("NoSuchResource"), QStringLiteral("Resource NoSuchResource not found")},
        {missingFolder, kValidPayload, QStringLiteral("Cannot create a folder in %1").arg(missingFolder)},
    };
    for (const Case &c : cases) {
        try {
            InstallToolPayload(c.folder, [this](const QString &text) { m_messages.append(text); }, c.resource);
            // Reached only if no UserError was thrown.
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const UserError &error) {
            EXPECT_EQ(error.text(), c.text);
            // what() must carry the same text as text(), encoded as UTF-8, for code that only sees
            // a std::exception.
            EXPECT_STREQ(error.what(), c.text.toUtf8().constData());
        }
    }
    // Both failures are thrown, never passed to the message callback, and neither leaves files in
    // bin/.
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(treeOf(folder()).isEmpty());
}

TEST_F(PayloadInstallerTest, ExtractResourceToFileCopiesTheWholeResourceOverAnOldFile)
{
    const QString target = folder() + "copy.zip";
    // 100000 bytes of 'x', longer than the resource, so a copy that did not truncate would leave a
    // tail behind.
    writeBytes(target, QByteArray(100000, 'x'));  // longer than the resource: nothing of it may remain
    // Asked for in lower case; the result must match the resource read under its upper-case path.
    ExtractResourceToFile(target, QStringLiteral("testzipdata"));
    EXPECT_EQ(readBytes(target), readBytes(QStringLiteral(":/TESTZIPDATA")));
}

// The real program with the real embedded payload, copied where a user might
// put it and started from another folder.
TEST_F(PayloadInstallerTest, VeltrumCliInstallsTheEmbeddedPayloadBesideItself)
{
    const QString cli = veltrum::test::binaryDir() + QStringLiteral("/bin/veltrum-cli");
    ASSERT_TRUE(QFileInfo(cli).isExecutable()) << cli.toStdString();
    const QString copy = folder() + "veltrum-cli";
    // Copied into bin/ so that the Data folder it installs beside itself lands in the temporary
    // folder.
    ASSERT_TRUE(QFile::copy(cli, copy));
    const QString elsewhere = m_temp.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));

    // The first start installs and the second finds the installed folder; both must print only the
    // version and nothing on standard error.
    for (int start = 1; start <= 2; ++start) {
        QProcess process;
        process.setWorkingDirectory(elsewhere);
        process.start(copy, {QStringLiteral("--version")});
        ASSERT_TRUE(process.waitForFinished(120000)) << "start " << start;
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(process.readAllStandardOutput().trimmed(), QByteArray(VELTRUM_VERSION));
        EXPECT_EQ(process.readAllStandardError(), QByteArray()) << "start " << start;
        EXPECT_TRUE(QFileInfo(folder() + "Data").isDir());
        // No archive file may be left beside the program after unpacking.
        EXPECT_FALSE(QFileInfo::exists(folder() + "Data.zip"));
        EXPECT_TRUE(treeOf(elsewhere).isEmpty());
    }
    // The tools the decompile job starts are in place and runnable.
    const QStringList tools = treeOf(folder() + "Data");
    EXPECT_TRUE(tools.contains(QStringLiteral("apktool.jar"))) << tools.join(' ').toStdString();
    EXPECT_TRUE(QFileInfo(folder() + "Data/dex2jar.sh").isExecutable());
    // Beyond the test payload's layout, the real payload must also provide these executables.
    EXPECT_TRUE(QFileInfo(folder() + "Data/jad").isExecutable());
}
