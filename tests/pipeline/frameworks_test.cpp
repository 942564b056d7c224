// Framework files with the real apktool of the payload.
#include "pipeline/frameworks.h"
#include "platform/ziparchive.h"
#include "support/frameworkapk.h"
#include "support/testfiles.h"
#include "support/testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrum::pipeline;

namespace {

// Builds a temporary tools folder "Data" with the built payload's apktool.jar linked in. Its
// framework folder is seeded with the platform's 1.apk and files apktool would not name:
// notes.txt, abc.apk and 7.apk.bak. keep.apk sits beside the folder, so the tests can check that
// listing and removal leave all of these alone.
class FrameworksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_tools = m_root.filePath(QStringLiteral("Data"));
        m_frameworks = m_tools + QStringLiteral("/framework");
        ASSERT_TRUE(QDir().mkpath(m_frameworks));
        ASSERT_TRUE(QFile::link(veltrum::test::binaryDir() + QStringLiteral("/payload/Data/apktool.jar"),
                                m_tools + QStringLiteral("/apktool.jar")));
        // The platform framework, what is not apktool's, and a file beside the folder.
        for (const char *file : {"framework/1.apk", "framework/notes.txt", "framework/abc.apk",
                                 "framework/7.apk.bak", "keep.apk"})
            veltrum::test::writeBytes(m_tools + QLatin1Char('/') + QLatin1String(file), "mine");
    }

    // The names ListFrameworks reports, in its order.
    QStringList names() const
    {
        QStringList found;
        for (const FrameworkFile &framework : ListFrameworks(m_tools))
            found << framework.name;
        return found;
    }

    QTemporaryDir m_root;
    QString m_tools, m_frameworks;
};

TEST_F(FrameworksTest, AddListAndRemoveAsApktoolNamesThem)
{
    const QString vendor = m_root.filePath(QStringLiteral("vendor-framework.apk"));
    // makeFrameworkApk makes a copy of a fixture app with package id 42, which apktool then
    // installs as framework/42.apk.
    ASSERT_TRUE(veltrum::test::makeFrameworkApk(veltrum::test::fixtureApk(QStringLiteral("com.politedroid_6.apk")),
                                                vendor, 42));
    const FrameworkChange added = AddFramework(m_tools, vendor);
    ASSERT_TRUE(added.ok) << added.message.toStdString() << added.toolOutput.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(added.message, QStringLiteral("Installed vendor-framework.apk as framework/42.apk (package id 42)"));
    // A tagged file written by hand, whose bytes are not an APK.
    veltrum::test::writeBytes(m_frameworks + QStringLiteral("/42-tablet.apk"), "tagged");

    const QList<FrameworkFile> listed = ListFrameworks(m_tools);
    // Only numbered names, optionally with a tag, are listed. abc, 7.apk.bak and notes.txt are
    // left out.
    ASSERT_EQ(names(), (QStringList{"1", "42", "42-tablet"}));
    for (const FrameworkFile &framework : listed) {
        EXPECT_EQ(framework.fileName, framework.name + QStringLiteral(".apk"));
        EXPECT_EQ(framework.size, QFileInfo(m_frameworks + QLatin1Char('/') + framework.fileName).size());
    }
    EXPECT_EQ(listed[1].packageId, 42);
    // 42-tablet.apk holds only "tagged", yet its package id is 42, so the id is taken from the
    // file name.
    EXPECT_EQ(listed[2].packageId, 42);

    // What apktool cannot take as a framework leaves the folder as it was.
    const QString notApk = m_root.filePath(QStringLiteral("plain.apk"));
    veltrum::test::writeBytes(notApk, "not a zip");
    const QString missing = m_root.filePath(QStringLiteral("missing.apk"));
    const struct
    {
        QString apk, message;
    } refusals[] = {
        {notApk, QStringLiteral("apktool could not install plain.apk as a framework: zip END header not found")},
        {missing, QStringLiteral("No such file: ") + missing},
        {m_root.path(), QStringLiteral("No such file: ") + m_root.path()},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.apk.toStdString());
        const FrameworkChange refused = AddFramework(m_tools, r.apk);
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, r.message);
        // After each refusal the framework list is exactly what it was.
        EXPECT_EQ(names(), (QStringList{"1", "42", "42-tablet"}));
    }

    // Only a framework's own name removes anything, and never the platform's.
    const struct
    {
        QString name;
        bool removed;
    } cases[] = {
        {QStringLiteral("1"), false},          {QStringLiteral("../keep"), false},
        {QStringLiteral("42/../1"), false},    {QStringLiteral("42.apk"), false},
        {QStringLiteral("abc"), false},        {QString(), false},
        {QStringLiteral("-r"), false},         {QStringLiteral("43"), false},
        {QStringLiteral("42-tablet"), true},   {QStringLiteral("42"), true},
        {QStringLiteral("42"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const FrameworkChange change = RemoveFramework(m_tools, c.name);
        EXPECT_EQ(change.ok, c.removed) << change.message.toStdString();
        // Every answer carries a message, whether or not anything was removed.
        EXPECT_FALSE(change.message.isEmpty());
    }
    EXPECT_EQ(names(), QStringList{"1"});
    // Only the two added frameworks are gone. The platform file and the other files are untouched.
    EXPECT_EQ(QDir(m_frameworks).entryList(QDir::Files),
              (QStringList{"1.apk", "7.apk.bak", "abc.apk", "notes.txt"}));
    EXPECT_TRUE(QFileInfo::exists(m_tools + QStringLiteral("/keep.apk")));
}

// Before an APK becomes a framework: an app's own table, or one with
// nothing public, is worth a question; the platform's is not, and what is no
// table at all is left to apktool's own refusal.
TEST_F(FrameworksTest, DoubtsAnAppOrATableWithNothingPublic)
{
    const QString app = veltrum::test::fixtureApk(QStringLiteral("com.politedroid_6.apk"));
    const QString renumbered = m_root.filePath(QStringLiteral("renumbered.apk"));
    ASSERT_TRUE(veltrum::test::makeFrameworkApk(app, renumbered, 42));
    const QString notZip = m_root.filePath(QStringLiteral("plain.apk"));
    veltrum::test::writeBytes(notZip, "not a zip");
    const struct
    {
        QString apk, doubt;
    } cases[] = {
        {QStringLiteral("/usr/share/android-framework-res/framework-res.apk"), QString()},
        {app, QStringLiteral("com.politedroid_6.apk is an ordinary app (package id 127), not a framework: "
                             "other apps do not refer to its resources. Install it as a framework anyway?")},
        {renumbered, QStringLiteral("renumbered.apk declares no resources that other packages can use "
                                    "(package id 42), so no app decodes better with it. Install it as a "
                                    "framework anyway?")},
        {notZip, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.apk.toStdString());
        EXPECT_EQ(FrameworkDoubt(c.apk), c.doubt);
    }

    // Cut anywhere, a table reads as far as it holds together and no further.
    const QByteArray table = veltrum::platform::ZipArchive(
        QStringLiteral("/usr/share/android-framework-res/framework-res.apk"))
                                 .readStart(QStringLiteral("resources.arsc"), 1 << 26);
    const ResourceTableFacts whole = ReadResourceTableFacts(table);
    ASSERT_TRUE(whole.readable);
    // The whole table reads as package id 1, with more than a thousand public entries.
    EXPECT_EQ(whole.packageIds, QList<int>{1});
    EXPECT_GT(whole.publicEntries, 1000);
    // The cuts cover empty, inside the first header, half and one byte short. Each gives an
    // unreadable table with no package ids, never partial facts.
    for (const qsizetype cut : {qsizetype(0), qsizetype(7), qsizetype(12), table.size() / 2, table.size() - 1}) {
        SCOPED_TRACE(cut);
        const ResourceTableFacts facts = ReadResourceTableFacts(table.left(cut));
        EXPECT_FALSE(facts.readable);
        EXPECT_TRUE(facts.packageIds.isEmpty());
    }
}

} // namespace
