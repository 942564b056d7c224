#include "platform/movedirectory.h"

#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

using veltrum::test::treeOf;

namespace {

using MoveFunction = bool (*)(const QString &, const QString &);

struct MoveWay
{
    const char *name;
    MoveFunction move;
};

void writeFile(const QString &path, const QByteArray &content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The link's own text, not where it leads.
QString linkText(const QString &path)
{
    char buffer[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return size < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(size)));
}

// Both ways a move can go: a rename, and the copy-then-remove a move across
// file systems takes.
class MoveDirectoryTest : public ::testing::TestWithParam<MoveWay>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        // apktool's result as the decompile job moves it: folders, a script,
        // and links that must travel as links.
        writeFile(path("tool/game/AndroidManifest.xml"), "manifest");
        writeFile(path("tool/game/res/values/strings.xml"), "strings");
        writeFile(path("tool/game/run.sh"), "#!/bin/sh\n");
        ASSERT_TRUE(QFile::setPermissions(path("tool/game/run.sh"),
                                          QFile::permissions(path("tool/game/run.sh")) | QFile::ExeOwner));
        writeFile(path("elsewhere/secret/keep.txt"), "not to be moved");
        ASSERT_TRUE(QFile::link("res/values/strings.xml", path("tool/game/relative-link")));
        ASSERT_TRUE(QFile::link(path("elsewhere/secret"), path("tool/game/outside-folder-link")));
    }

    QString path(const QString &relative) const { return m_temp.filePath(relative); }
    bool move(const QString &source, const QString &destination) const { return GetParam().move(source, destination); }

    void expectMovedTree(const QString &moved) const
    {
        EXPECT_EQ(readAll(moved + "/AndroidManifest.xml"), QByteArray("manifest"));
        EXPECT_EQ(readAll(moved + "/res/values/strings.xml"), QByteArray("strings"));
        EXPECT_TRUE(QFileInfo(moved + "/run.sh").isExecutable());
        EXPECT_TRUE(QFileInfo(moved + "/relative-link").isSymLink());
        EXPECT_EQ(linkText(moved + "/relative-link"), QStringLiteral("res/values/strings.xml"));
        EXPECT_EQ(readAll(moved + "/relative-link"), QByteArray("strings"));
        EXPECT_TRUE(QFileInfo(moved + "/outside-folder-link").isSymLink());
        EXPECT_EQ(linkText(moved + "/outside-folder-link"), path("elsewhere/secret"));
        // The link was not followed: what it points at stayed where it was.
        EXPECT_EQ(treeOf(path("elsewhere")), QStringList({"secret", "secret/keep.txt"}));
        EXPECT_FALSE(QFileInfo::exists(path("tool/game")));
    }

    QTemporaryDir m_temp;
};

} // namespace

TEST_P(MoveDirectoryTest, ToAMissingDestinationTakesItsNameAndMakesParents)
{
    ASSERT_TRUE(move(path("tool/game"), path("out/OutPut_game/renamed")));
    expectMovedTree(path("out/OutPut_game/renamed"));
}

TEST_P(MoveDirectoryTest, IntoAnExistingFolderMergesAndReplacesFiles)
{
    writeFile(path("out/game/AndroidManifest.xml"), "old manifest");
    writeFile(path("out/game/res/values/colors.xml"), "colours already there");
    writeFile(path("out/game/relative-link"), "a plain file where the link goes");

    ASSERT_TRUE(move(path("tool/game"), path("out")));
    expectMovedTree(path("out/game"));
    EXPECT_EQ(readAll(path("out/game/res/values/colors.xml")), QByteArray("colours already there"));
}

TEST_P(MoveDirectoryTest, IntoItselfOrItsOwnFoldersIsRefusedAndChangesNothing)
{
    const QStringList before = treeOf(path("tool"));
    const QString destinations[] = {
        path("tool/game"),                  // existing: would become game/game
        path("tool/game/res"),              // existing descendant
        path("tool/game/res/new/place"),    // missing descendant: no parents may be made
        path("tool/game/../game/res/x"),    // the same, spelled another way
        path("tool"),                       // moving onto itself: game is already in tool
    };
    for (const QString &destination : destinations)
        EXPECT_FALSE(move(path("tool/game"), destination)) << destination.toStdString();
    EXPECT_EQ(treeOf(path("tool")), before);
}

TEST_P(MoveDirectoryTest, MissingSourceOrAFileInTheWayFails)
{
    EXPECT_FALSE(move(path("tool/nothing-here"), path("out")));
    EXPECT_FALSE(QFileInfo::exists(path("out")));

    writeFile(path("blocker"), "a file");
    EXPECT_FALSE(move(path("tool/game"), path("blocker")));
    EXPECT_EQ(readAll(path("blocker")), QByteArray("a file"));
    EXPECT_TRUE(QFileInfo(path("tool/game/AndroidManifest.xml")).isFile());
}

INSTANTIATE_TEST_SUITE_P(Ways, MoveDirectoryTest,
                         ::testing::Values(MoveWay{"Rename", &veltrum::platform::MoveDirectory},
                                           MoveWay{"Copy", &veltrum::platform::detail::MoveDirectoryByCopy}),
                         [](const ::testing::TestParamInfo<MoveWay> &info) { return std::string(info.param.name); });
