/*
 * Checks ResultTreeModel over a fixed set of one-byte files written under a temporary
 * OutPut_app/app folder. The tests cover the order and kinds of the top rows and the lazy listing
 * of children through canFetchMore and fetchMore. They also cover indexForPath, which is expected
 * to return an index for a file even in a folder not yet opened.
 */
#include "discovery/resulttreemodel.h"
#include "support/testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using veltrum::discovery::ResultTreeModel;

namespace {

// Only rows already fetched are counted, so for a folder that has not been opened this returns an
// empty list.
QStringList rowsOf(const ResultTreeModel &model, const QModelIndex &parent = {})
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(parent); ++r)
        rows << model.index(r, 0, parent).data().toString();
    return rows;
}

class ResultTreeModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using veltrum::test::writeBytes;
        root = dir.path() + "/OutPut_app/app";
        // The files make com/ex/app and org/lib chains of lone folders, put Top.java in the
        // default package, and add two smali folders, res, assets and loose files.
        for (const char *file : {"src/com/ex/app/Main.java", "src/com/ex/app/ui/View.java", "src/com/ex/app/a.txt",
                                 "src/Top.java", "src/org/lib/Lib.java", "smali/com/ex/app/Main.smali",
                                 "smali_classes2/z/Z.smali", "res/values/strings.xml", "AndroidManifest.xml",
                                 "apktool.yml", "assets/data.bin"})
            writeBytes(root + '/' + file, "x");
    }

    QTemporaryDir dir;
    QString root;
};

// Packages (a chain of lone folders folded into one name) and the default
// package's classes at the top, then smali, res, the other folders, the files.
TEST_F(ResultTreeModelTest, TopLevelLayout)
{
    ResultTreeModel model;
    model.setRootFolder(root);
    // The src folder itself has no row; its packages and classes take the first places at the top.
    EXPECT_EQ(rowsOf(model), (QStringList{"com.ex.app", "org.lib", "Top", "smali", "smali_classes2", "res", "assets",
                                          "AndroidManifest.xml", "apktool.yml"}));
    const QModelIndex app = model.index(0, 0);
    EXPECT_EQ(app.data(ResultTreeModel::KindRole).toInt(), int(ResultTreeModel::Kind::Package));
    EXPECT_EQ(app.data(ResultTreeModel::PathRole).toString(), root + "/src/com/ex/app");
}

// Nothing below the top is listed before it is opened.
TEST_F(ResultTreeModelTest, FoldersAreListedWhenOpened)
{
    ResultTreeModel model;
    model.setRootFolder(root);
    const QModelIndex app = model.index(0, 0);
    EXPECT_TRUE(model.hasChildren(app));
    // hasChildren is true while rowCount is 0, since the children exist but are not listed until
    // fetchMore.
    EXPECT_EQ(model.rowCount(app), 0);
    ASSERT_TRUE(model.canFetchMore(app));
    model.fetchMore(app);
    EXPECT_FALSE(model.canFetchMore(app));
    // ui, the only folder, comes first, and Main.java is shown as "Main" without its extension,
    // after a.txt.
    EXPECT_EQ(rowsOf(model, app), (QStringList{"ui", "a.txt", "Main"}));
    const QModelIndex main = model.index(2, 0, app);
    EXPECT_EQ(main.data(ResultTreeModel::KindRole).toInt(), int(ResultTreeModel::Kind::JavaClass));
    EXPECT_FALSE(model.hasChildren(main));

    // Row 3 of the top is smali, where the com/ex/app chain folds into one package as well.
    const QModelIndex smali = model.index(3, 0);
    model.fetchMore(smali);
    EXPECT_EQ(rowsOf(model, smali), QStringList{"com.ex.app"});
}

TEST_F(ResultTreeModelTest, IndexForPathOpensTheWay)
{
    ResultTreeModel model;
    model.setRootFolder(root);
    const QModelIndex view = model.indexForPath(root + "/src/com/ex/app/ui/View.java");
    ASSERT_TRUE(view.isValid());
    EXPECT_EQ(view.data().toString(), "View");
    EXPECT_EQ(view.parent().data().toString(), "ui");
    EXPECT_EQ(model.indexForPath(root + "/res/values/strings.xml").data().toString(), "strings.xml");
    EXPECT_FALSE(model.indexForPath(dir.path() + "/elsewhere.java").isValid());

    // An empty root folder empties the model.
    model.setRootFolder(QString());
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
