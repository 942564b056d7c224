/*
 * Runs the same cases against MoveDirectory and detail::MoveDirectoryByCopy, chosen by a
 * function-pointer parameter. SetUp builds a tree under a temporary folder with files, an
 * executable script, a relative link and a link to a folder outside the tree; expectMovedTree
 * checks the contents, the executable bit, the links' own texts, and that both the link's target
 * and the source are left as expected. The cases cover a missing destination, an existing
 * destination that is merged into, destinations inside the source, which must be refused, and a
 * missing source or a file as destination.
 */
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

using veltrum::test::readBytes;
using veltrum::test::writeBytes;

namespace {

using MoveFunction = bool (*)(const QString &, const QString &);

// The name becomes the test's name; move is the function under test.
struct MoveWay
{
    const char *name;
    MoveFunction move;
};

// The link's own text, not where it leads.
QString linkText(const QString &path)
{
    // readlink neither ends the text with a NUL nor reports errors other than by -1, so the length
    // it returns is passed on explicitly and an error gives an empty string.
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
        writeBytes(path("tool/game/AndroidManifest.xml"), "manifest");
        writeBytes(path("tool/game/res/values/strings.xml"), "strings");
        writeBytes(path("tool/game/run.sh"), "#!/bin/sh\n");
        ASSERT_TRUE(QFile::setPermissions(path("tool/game/run.sh"),
                                          QFile::permissions(path("tool/game/run.sh")) | QFile::ExeOwner));
        writeBytes(path("elsewhere/secret/keep.txt"), "not to be moved");
        // A relative link resolves from its own folder, so reading through it after the move only
        // works if it travelled beside strings.xml.
        ASSERT_TRUE(QFile::link("res/values/strings.xml", path("tool/game/relative-link")));
        // An absolute link to a folder outside the tree; if it were followed, elsewhere/secret
        // would be moved or copied too.
        ASSERT_TRUE(QFile::link(path("elsewhere/secret"), path("tool/game/outside-folder-link")));
    }

    QString path(const QString &relative) const { return m_temp.filePath(relative); }
    // Every case calls the function the current parameter names.
    bool move(const QString &source, const QString &destination) const { return GetParam().move(source, destination); }

    void expectMovedTree(const QString &moved) const
    {
        EXPECT_EQ(readBytes(moved + "/AndroidManifest.xml"), QByteArray("manifest"));
        EXPECT_EQ(readBytes(moved + "/res/values/strings.xml"), QByteArray("strings"));
        EXPECT_TRUE(QFileInfo(moved + "/run.sh").isExecutable());
        EXPECT_TRUE(QFileInfo(moved + "/relative-link").isSymLink());
        EXPECT_EQ(linkText(moved + "/relative-link"), QStringLiteral("res/values/strings.xml"));
        // Reading through the moved relative link must reach the moved strings.xml.
        EXPECT_EQ(readBytes(moved + "/relative-link"), QByteArray("strings"));
        EXPECT_TRUE(QFileInfo(moved + "/outside-folder-link").isSymLink());
        EXPECT_EQ(linkText(moved + "/outside-folder-link"), path("elsewhere/secret"));
        // The link was not followed: what it points at stayed where it was.
        EXPECT_EQ(treeOf(path("elsewhere")), QStringList({"secret", "secret/keep.txt"}));
        // The source folder must be gone after a successful move.
        EXPECT_FALSE(QFileInfo::exists(path("tool/game")));
    }

    QTemporaryDir m_temp;
};

} // namespace

TEST_P(MoveDirectoryTest, ToAMissingDestinationTakesItsNameAndMakesParents)
{
    // out and OutPut_game do not exist, so both must be made, and the tree arrives under the name
    // "renamed" rather than "game".
    ASSERT_TRUE(move(path("tool/game"), path("out/OutPut_game/renamed")));
    expectMovedTree(path("out/OutPut_game/renamed"));
}

TEST_P(MoveDirectoryTest, IntoAnExistingFolderMergesAndReplacesFiles)
{
    writeBytes(path("out/game/AndroidManifest.xml"), "old manifest");
    writeBytes(path("out/game/res/values/colors.xml"), "colours already there");
    // A plain file stands where the link will go, so the move must replace it with the link.
    writeBytes(path("out/game/relative-link"), "a plain file where the link goes");

    // out exists, so game lands inside it as out/game; colors.xml, which the source lacks, must
    // survive the merge.
    ASSERT_TRUE(move(path("tool/game"), path("out")));
    expectMovedTree(path("out/game"));
    EXPECT_EQ(readBytes(path("out/game/res/values/colors.xml")), QByteArray("colours already there"));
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
    // Moving tool/game into tool would put it at tool/game, itself, so that is refused as well.
    for (const QString &destination : destinations)
        EXPECT_FALSE(move(path("tool/game"), destination)) << destination.toStdString();
    // The tree is unchanged, so no parent folder was made for the missing descendant either.
    EXPECT_EQ(treeOf(path("tool")), before);
}

TEST_P(MoveDirectoryTest, MissingSourceOrAFileInTheWayFails)
{
    // A missing source must fail without creating the destination.
    EXPECT_FALSE(move(path("tool/nothing-here"), path("out")));
    EXPECT_FALSE(QFileInfo::exists(path("out")));

    writeBytes(path("blocker"), "a file");
    // A file as the destination fails and leaves both the file and the source untouched.
    EXPECT_FALSE(move(path("tool/game"), path("blocker")));
    EXPECT_EQ(readBytes(path("blocker")), QByteArray("a file"));
    EXPECT_TRUE(QFileInfo(path("tool/game/AndroidManifest.xml")).isFile());
}

// Calling MoveDirectoryByCopy directly runs the copy path without needing two file systems.
INSTANTIATE_TEST_SUITE_P(Ways, MoveDirectoryTest,
                         ::testing::Values(MoveWay{"Rename", &veltrum::platform::MoveDirectory},
                                           MoveWay{"Copy", &veltrum::platform::detail::MoveDirectoryByCopy}),
                         [](const ::testing::TestParamInfo<MoveWay> &info) { return std::string(info.param.name); });
