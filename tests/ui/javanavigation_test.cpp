/*
 * Drives the main window's Java editor page with real key presses and mouse clicks to check
 * several behaviours: declaration lookup by F12 and Ctrl+click, the Alt+Left and Alt+Right
 * history, the save-changes question before leaving an edited file, the result tree, and the
 * Shift+F12 uses list. Before any test runs, SetUp writes a small result folder, shows and
 * activates the window, and brings the editor page to the front. The folder holds two Java
 * sources, a text resource and a binary resource. Helpers put the caret on a word, send a key to
 * the editor, read the caret back and click tree rows. Each helper pumps events so the
 * navigation's reaction has landed before the checks run.
 */
#include "windowfixture.h"

#include "discovery/resulttreemodel.h"
#include "discovery/searchresultsmodel.h"
#include "editors/panestatusbar.h"
#include "editors/textpane.h"
#include "pipeline/outputpanemodel.h"
#include "support/testfiles.h"
#include "ui/javanavigation.h"
#include "ui/searchpage.h"
#include "widgets/outputpaneview.h"
#include "widgets/pathedit.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using veltrum::discovery::ResultTreeModel;
using veltrum::discovery::SourcePlace;
using veltrum::ui::JavaNavigation;
using veltrum::ui::TForm1;

namespace {

const char kMain[] = "package com.ex.app;\n"
                     "\n"
                     "import android.app.Activity;\n"
                     "import com.ex.util.Helper;\n"
                     "\n"
                     "public class Main extends Activity {\n"
                     "    void run() {\n"
                     "        Helper.make();\n"
                     "    }\n"
                     "}\n";
const char kHelper[] = "package com.ex.util;\n"
                       "\n"
                       "public class Helper {\n"
                       "    public static Helper make() {\n"
                       "        return new Helper();\n"
                       "    }\n"
                       "}\n";

// Each test gets a fresh window whose APK field names app.apk in the fixture's folder, so the
// files written in SetUp sit where the navigation looks for the current result.
class JavaNavigationTest : public veltrum::test::WindowFixture
{
protected:
    void SetUp() override
    {
        form = makeWindow();
        form->JvDirectoryEdit4->setText(folder.filePath("out"));
        form->JvDirectoryEdit2->setText(folder.filePath("app.apk"));
        // DeriveOutputFolder reads the two fields set just above, so they must be filled first;
        // later, changing the APK field moves the derived folder.
        result = form->DeriveOutputFolder() + "/app";
        veltrum::test::writeBytes(result + "/src/com/ex/app/Main.java", kMain);
        veltrum::test::writeBytes(result + "/src/com/ex/util/Helper.java", kHelper);
        veltrum::test::writeBytes(result + "/res/values/strings.xml", "<resources/>\n");
        // The length is passed explicitly so the embedded zero bytes stay in the array; the tree
        // test expects this file to be refused as not text.
        veltrum::test::writeBytes(result + "/res/drawable/icon.png", QByteArray("\x89PNG\0\0", 6));
        form->show();
        QApplication::setActiveWindow(form.get());
        // Keys and clicks go to the active window, so the test ends here when activation times out
        // rather than failing later for an unrelated reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The tree's folder is refreshed when this page is shown, so treeFolder already names the
        // result when a test starts.
        form->PageControl1->setCurrentWidget(form->TabSheet5);
        nav = form->JavaNavigation1;
    }

    QString main() const { return result + "/src/com/ex/app/Main.java"; }
    QString helper() const { return result + "/src/com/ex/util/Helper.java"; }
    // The caption label above the editor holds the full path of the open file, so comparing it
    // with main() or helper() tells which file is shown.
    QString currentFile() const { return form->Label6->text(); }

    // The caret on the first `word` of the line that holds `context`, then a key.
    void keyOn(const QString &context, const QString &word, QKeyCombination keys)
    {
        const QStringList lines = form->SynEdit1->text().split('\n');
        // Only the first line that contains context is used; when no line matches, the caret stays
        // where it was and the key is still sent.
        for (int l = 0; l < lines.size(); ++l) {
            const int at = int(lines.at(l).indexOf(context));
            if (at >= 0) {
                form->SynEdit1->setCursorPosition(l, at + int(context.indexOf(word)) + 1);
                break;
            }
        }
        press(keys);
    }

    void press(QKeyCombination keys)
    {
        // Focus goes to the editor so the shortcut reaches it. Events are pumped before the key so
        // the focus change settles, and after it so any file opening or caret move finishes.
        form->SynEdit1->setFocus();
        QApplication::processEvents();
        QTest::keyClick(form->SynEdit1, keys.key(), keys.keyboardModifiers());
        QApplication::processEvents();
    }

    // Zero-based line and index as QScintilla reports them, so (7, 16) is the eighth line.
    std::pair<int, int> caret() const
    {
        int line = 0, column = 0;
        form->SynEdit1->getCursorPosition(&line, &column);
        return {line, column};
    }

    void clickTreeRow(const QModelIndex &index)
    {
        QTreeView *tree = nav->tree();
        // Scrolling first keeps the row's centre inside the viewport, which is the widget that
        // takes the tree's mouse events.
        tree->scrollTo(index);
        const QPoint at = tree->visualRect(index).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }

    std::unique_ptr<TForm1> form;
    // Points into the form, which outlives it within a test; not owned here.
    JavaNavigation *nav = nullptr;
    QString result;
};

// F12 on a method after a type opens that type's file at the declaration,
// the name selected; Alt+Left comes back to the call, Alt+Right goes again.
TEST_F(JavaNavigationTest, F12OpensTheDeclarationAndAltLeftReturns)
{
    // Opens Main at its start; the history's first place is the one F12 is pressed from, as the
    // Alt+Left check shows.
    ASSERT_TRUE(nav->openPlace({main(), 0, 0, 0}));
    keyOn("Helper.make();", "make", Qt::Key_F12);
    EXPECT_EQ(currentFile(), helper());
    EXPECT_EQ(form->SynEdit1->selectedText(), "make");
    EXPECT_EQ(caret().first, 3);
    EXPECT_TRUE(nav->statusMessage().isEmpty()) << nav->statusMessage().toStdString();

    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(currentFile(), main());
    // Going back restores the exact caret that F12 was pressed at (7, 16), not the 0, 0 the file
    // was opened at.
    EXPECT_EQ(caret(), std::make_pair(7, 16));

    press(Qt::ALT | Qt::Key_Right);
    EXPECT_EQ(currentFile(), helper());
    // Going forward again selects the name as the first jump did.
    EXPECT_EQ(caret().first, 3);
    EXPECT_EQ(form->SynEdit1->selectedText(), "make");

    // F12 on a type name: the declaring file at its class declaration.
    press(Qt::ALT | Qt::Key_Left);
    keyOn("import com.ex.util.Helper;", "Helper", Qt::Key_F12);
    EXPECT_EQ(currentFile(), helper());
    EXPECT_EQ(form->SynEdit1->selectedText(), "Helper");
    EXPECT_EQ(caret().first, 2);
    // The whole back-and-forth must raise no error box, which the fixture's dialogs record.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}

// A class that is not in the result is named in the status bar; the editor stays.
TEST_F(JavaNavigationTest, UnresolvedNameIsNamedInTheStatusBar)
{
    ASSERT_TRUE(nav->openPlace({main(), 0, 0, 0}));
    // Activity is imported but has no file in the result; the message names it by the fully
    // qualified name from the import.
    keyOn("extends Activity", "Activity", Qt::Key_F12);
    EXPECT_EQ(nav->statusMessage(), "android.app.Activity is not in this result");
    // The message label is found by object name among the status bar's children.
    const auto *label = form->StatusBar1->findChild<QLabel *>("JavaNavigationMessage");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(currentFile(), main());
}

// Ctrl+click on a name is F12 there.
TEST_F(JavaNavigationTest, CtrlClickGoesToTheDeclaration)
{
    ASSERT_TRUE(nav->openPlace({main(), 0, 0, 0}));
    // Column 17 falls inside make; the Scintilla messages give that character's top-left in
    // viewport pixels, and the click lands 2 right and 5 down to hit the glyph itself.
    const long position = form->SynEdit1->positionFromLineIndex(7, 17);
    const int x = int(form->SynEdit1->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y = int(form->SynEdit1->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position));
    QTest::mouseClick(form->SynEdit1->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(x + 2, y + 5));
    // A short wait instead of one processEvents lets any deferred handling of the Ctrl+click run.
    QTest::qWait(20);
    EXPECT_EQ(currentFile(), helper());
    EXPECT_EQ(form->SynEdit1->selectedText(), "make");
}

// An edited file is not left unasked: Cancel keeps it and its edit, and
// the history does not move; Discard goes.
TEST_F(JavaNavigationTest, SaveChangesQuestionIsHonoured)
{
    ASSERT_TRUE(nav->openPlace({main(), 0, 0, 0}));
    // The inserted line marks the buffer modified, so leaving it must raise the question.
    form->SynEdit1->insertAt("// mine\n", 0, 0);
    ASSERT_TRUE(form->SynEdit1->isModified());

    dialogs.saveChangesAnswer = veltrum::panes::SaveChanges::Cancel;
    keyOn("Helper.make();", "make", Qt::Key_F12);
    // The question is asked once and names the edited file.
    EXPECT_EQ(dialogs.saveQuestions, QStringList{main()});
    EXPECT_EQ(currentFile(), main());
    EXPECT_TRUE(form->SynEdit1->text().startsWith("// mine"));
    // A cancelled jump records nothing, so there is no place to go back to.
    EXPECT_FALSE(nav->history().canGoBack());

    dialogs.saveChangesAnswer = veltrum::panes::SaveChanges::Discard;
    keyOn("Helper.make();", "make", Qt::Key_F12);
    EXPECT_EQ(currentFile(), helper());
    // Discard leaves the disk copy unchanged: the edit was dropped, not written.
    EXPECT_EQ(veltrum::test::readBytes(main()), QByteArray(kMain));
}

// The tree opens on the result the fields name, packages first; a click on
// a class opens it (through the question), the way back included; a
// binary resource is refused with a word.
TEST_F(JavaNavigationTest, TreeShowsTheResultAndOpensFiles)
{
    // The tree is already rooted at the result because SetUp showed the page.
    EXPECT_EQ(nav->treeFolder(), result);
    nav->tabs()->setCurrentIndex(JavaNavigation::PackagesTab);
    QApplication::processEvents();
    ASSERT_TRUE(nav->tree()->isVisible());
    const QAbstractItemModel *model = nav->tree()->model();
    QStringList top;
    for (int r = 0; r < model->rowCount(); ++r)
        top << model->index(r, 0).data().toString();
    // The two Java packages share com.ex, so it is a single top row; packages come before the res
    // folder.
    EXPECT_EQ(top, (QStringList{"com.ex", "res"}));

    nav->tree()->expand(model->index(0, 0));
    // Under com.ex, app is row 0 and util is row 1.
    const QModelIndex app = model->index(0, 0, model->index(0, 0));
    ASSERT_EQ(app.data().toString(), "app");
    nav->tree()->expand(app);
    const QModelIndex mainRow = model->index(0, 0, app);
    ASSERT_EQ(mainRow.data().toString(), "Main");
    clickTreeRow(mainRow);
    EXPECT_EQ(currentFile(), main());

    form->SynEdit1->insertAt("// mine\n", 0, 0);
    dialogs.saveChangesAnswer = veltrum::panes::SaveChanges::Cancel;
    const QModelIndex util = model->index(1, 0, model->index(0, 0));
    nav->tree()->expand(util);
    clickTreeRow(model->index(0, 0, util));
    // Only one question in all: Main was opened from the tree before the edit.
    EXPECT_EQ(dialogs.saveQuestions.size(), 1);
    EXPECT_EQ(currentFile(), main());

    dialogs.saveChangesAnswer = veltrum::panes::SaveChanges::Discard;
    clickTreeRow(model->index(0, 0, util));
    EXPECT_EQ(currentFile(), helper());
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(currentFile(), main());
    // The tree follows the file shown.
    EXPECT_EQ(nav->tree()->currentIndex().data(ResultTreeModel::PathRole).toString(), main());

    // res is top-level row 1; drawable is its first child and icon.png is drawable's first child.
    const QModelIndex res = model->index(1, 0);
    nav->tree()->expand(res);
    const QModelIndex drawable = model->index(0, 0, res);
    nav->tree()->expand(drawable);
    clickTreeRow(model->index(0, 0, drawable));
    // The binary file is refused with a status message and the editor keeps Main.
    EXPECT_EQ(nav->statusMessage(), "icon.png is not a text file");
    EXPECT_EQ(currentFile(), main());
}

// The tree follows the fields to another result when the page shows again.
TEST_F(JavaNavigationTest, TreeFollowsTheFieldsToAnotherResult)
{
    ASSERT_EQ(nav->treeFolder(), result);
    // Leaving the page first lets the refresh that comes with showing it again pick up the new
    // fields.
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    form->JvDirectoryEdit2->setText(folder.filePath("other.apk"));
    const QString other = form->DeriveOutputFolder() + "/other";
    veltrum::test::writeBytes(other + "/src/x/Y.java", "package x;\nclass Y {}\n");
    form->PageControl1->setCurrentWidget(form->TabSheet5);
    EXPECT_EQ(nav->treeFolder(), other);
    // A scan of the project shows its folder (the page stays as it is).
    form->JvDirectoryEdit2->setText(folder.filePath("app.apk"));
    // The scan action re-roots the tree at the result named by the fields without the page being
    // shown again.
    form->ScanProfectDirecftory1->trigger();
    EXPECT_EQ(nav->treeFolder(), result);
}

// A file opened from the designed list counts as a place visited.
TEST_F(JavaNavigationTest, FilesFromTheListJoinTheHistory)
{
    ASSERT_TRUE(nav->openPlace({helper(), 3, 4, 0}));
    // Appending a path to the list and selecting that row opens the file, as a click on the row
    // would.
    form->ListBox1->paneModel()->append({main(), veltrum::pipeline::colours::None, {}});
    form->ListBox1->setCurrentIndex(form->ListBox1->model()->index(0, 0));
    QApplication::processEvents();
    ASSERT_EQ(currentFile(), main());
    press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(currentFile(), helper());
    // Going back reopens Helper at the line and column it was opened at.
    EXPECT_EQ(caret(), std::make_pair(3, 4));
}

// Shift+F12 lists the type's uses and hands them on; a use opens its line.
TEST_F(JavaNavigationTest, ShiftF12FindsUses)
{
    // The spy is connected before the key press so it counts the one emission.
    QSignalSpy found(nav, &JavaNavigation::usesFound);
    ASSERT_TRUE(nav->openPlace({main(), 0, 0, 0}));
    // The caret lands on column 9, inside Helper in the call, so the lookup is for the type.
    keyOn("Helper.make();", "Helper", Qt::SHIFT | Qt::Key_F12);
    // The uses search finishes asynchronously; this waits for it, so the spy and the list are
    // complete.
    nav->waitForUses();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).at(0).toString(), "com.ex.util.Helper");
    QStringList rows;
    for (int r = 0; r < nav->uses()->topLevelItemCount(); ++r)
        rows << nav->uses()->topLevelItem(r)->text(0) + ' ' + nav->uses()->topLevelItem(r)->text(1);
    // Column 0 is the file name with its one-based line, column 1 the trimmed line text; Main's
    // lines come before Helper's, five rows over two files.
    EXPECT_EQ(rows, (QStringList{"Main.java:4 import com.ex.util.Helper;", "Main.java:8 Helper.make();",
                                 "Helper.java:3 public class Helper {", "Helper.java:4 public static Helper make() {",
                                 "Helper.java:5 return new Helper();"}));
    EXPECT_EQ(nav->tabs()->currentIndex(), int(JavaNavigation::UsesTab));
    EXPECT_EQ(nav->statusMessage(), "5 uses of com.ex.util.Helper in 2 files");
    // The search page holds them as its results, so F3 steps through them.
    EXPECT_EQ(form->TabSheet6->results()->hitCount(), 5);
    EXPECT_EQ(form->TabSheet6->results()->fileCount(), 2);
    EXPECT_TRUE(form->NextHit1->isEnabled());

    QTreeWidgetItem *use = nav->uses()->topLevelItem(4);
    QTest::mouseClick(nav->uses()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      nav->uses()->visualItemRect(use).center());
    EXPECT_EQ(currentFile(), helper());
    EXPECT_EQ(caret().first, 4);
    EXPECT_EQ(form->SynEdit1->selectedText(), "Helper");
}

} // namespace
