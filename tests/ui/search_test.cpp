// The text search in the window: a small result tree the test lays out,
// searched from the Search page; hits opened in the Java editor (through the
// save-changes question), F3 stepping, a bad pattern and a stopped search.
#include "windowfixture.h"

#include "support/testfiles.h"

#include "discovery/searchresultsmodel.h"
#include "editors/editorsetup.h"
#include "ui/main.h"
#include "ui/javanavigation.h"
#include "ui/searchpage.h"
#include "widgets/pathedit.h"
#include "widgets/searchresultsview.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using veltrum::discovery::SearchResultsModel;
using veltrum::panes::SaveChanges;
using veltrum::ui::SearchPage;
using veltrum::ui::TForm1;

namespace {

// Laid out as apktool and the decompiler leave a result: "needle" on these
// lines, in these cases.
const struct
{
    // Relative to the result root, with forward slashes.
    const char *path;
    // Expected hits: one each in the manifest, strings.xml (as "Needle"), Alpha.smali and
    // Beta.java (as "Needle"), and two in Alpha.java ("needle" and "needles"). That makes 6
    // matches in 5 files.
    const char *text;
} kTree[] = {
    {"AndroidManifest.xml", "<manifest package=\"com.ex\">\n  <application android:label=\"needle\"/>\n</manifest>\n"},
    {"res/values/strings.xml", "<resources>\n    <string name=\"app\">Needle app</string>\n</resources>\n"},
    {"smali/com/ex/Alpha.smali", ".class public Lcom/ex/Alpha;\n.field needle:I\n"},
    {"src/com/ex/Alpha.java",
     "package com.ex;\n\npublic class Alpha {\n    int needle = 1;\n    int needles() { return 2; }\n}\n"},
    {"src/com/ex/Beta.java", "class Beta {\n    // a Needle here\n}\n"},
};

class SearchWindow : public veltrum::test::WindowFixture
{
protected:
    // The window is shown and made active, so key clicks and focus checks act on real focus. The
    // ASSERTs end the test if activation fails.
    void SetUp() override
    {
        root = folder.filePath(QStringLiteral("result"));
        for (const auto &file : kTree)
            veltrum::test::writeBytes(root + '/' + QLatin1String(file.path), QByteArray(file.text));
        form = makeWindow();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The Search page is TabSheet6, and its results model is kept for every check.
        page = form->TabSheet6;
        ASSERT_NE(page, nullptr);
        results = page->results();
    }

    // Enter in the pattern field, then the search to its end.
    void search(const QString &pattern, const QString &where = QString())
    {
        form->SearchText1->trigger();
        // An empty folder argument means the result tree written in SetUp.
        page->folderEdit()->setText(where.isEmpty() ? root : where);
        page->patternEdit()->setText(pattern);
        QTest::keyClick(page->patternEdit(), Qt::Key_Return);
        waitForEnd();
    }

    // Pumps events for up to 30 seconds while the search runs. The last processEvents delivers
    // anything queued as the run ended, so the model is complete before the checks.
    void waitForEnd()
    {
        QElapsedTimer clock;
        clock.start();
        while (page->isRunning() && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(page->isRunning());
        QApplication::processEvents();
    }

    // The first fileCount() top rows are the file rows, each with its hit count, for example
    // "src/com/ex/Alpha.java (2)". The summary row after them is left out.
    QStringList fileRows() const
    {
        QStringList rows;
        for (int r = 0; r < results->fileCount(); ++r)
            rows << results->index(r, 0).data().toString();
        return rows;
    }

    // The last top-level row is the summary, for example "6 matches in 5 files (0.12 s)".
    QString lastRow() const { return results->index(results->rowCount() - 1, 0).data().toString(); }

    QModelIndex hitRow(const QString &relative, int line) const
    {
        for (int f = 0; f < results->fileCount(); ++f) {
            const QModelIndex file = results->index(f, 0);
            for (int h = 0; h < results->rowCount(file); ++h) {
                const QModelIndex row = results->index(h, 0, file);
                const auto *hit = results->hitAt(row);
                if (hit->path == root + '/' + relative && hit->line == line)
                    return row;
            }
        }
        ADD_FAILURE() << "no hit " << relative.toStdString() << ":" << line;
        return {};
    }

    // The page is brought forward and the view focused first, so that Enter goes to the results
    // view.
    void openWithEnter(const QModelIndex &row)
    {
        veltrum::widgets::SearchResultsView *view = page->resultsView();
        form->PageControl1->setCurrentWidget(page);
        view->setFocus();
        view->setCurrentIndex(row);
        QTest::keyClick(view, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Where the editor stands: "file:line [selection]".
    QString editorAt() const
    {
        // getCursorPosition gives a 0-based line, hence the + 1. The file part is the last path
        // section of Label6, giving for example "Alpha.java:4 [needle]".
        int line = 0, index = 0;
        form->SynEdit1->getCursorPosition(&line, &index);
        return QStringLiteral("%1:%2 [%3]")
            .arg(form->Label6->text().section('/', -1))
            .arg(line + 1)
            .arg(form->SynEdit1->selectedText());
    }

    QString root;
    std::unique_ptr<TForm1> form;
    SearchPage *page = nullptr;
    SearchResultsModel *results = nullptr;
};

struct KindCase
{
    const char *name;
    bool java, smali, resources, matchCase, wholeWord;
    QStringList files;
    const char *closing; // without the time
};

// Lets gtest print only the case name for a KindCase parameter.
void PrintTo(const KindCase &c, std::ostream *os) { *os << c.name; }

class SearchKinds : public SearchWindow, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SearchKinds, HitsAreGroupedByFileAndCounted)
{
    const KindCase &c = GetParam();
    // All kinds ticked by default, no option.
    EXPECT_TRUE(page->javaBox()->isChecked() && page->smaliBox()->isChecked() && page->resourcesBox()->isChecked());
    EXPECT_FALSE(page->regexBox()->isChecked() || page->matchCaseBox()->isChecked() || page->wholeWordBox()->isChecked());
    // Each case sets every kind box and option box, so no state carries over from the defaults
    // checked above.
    page->javaBox()->setChecked(c.java);
    page->smaliBox()->setChecked(c.smali);
    page->resourcesBox()->setChecked(c.resources);
    page->matchCaseBox()->setChecked(c.matchCase);
    page->wholeWordBox()->setChecked(c.wholeWord);
    search(QStringLiteral("needle"));

    EXPECT_EQ(fileRows(), c.files);
    // The summary must be the case's text followed by the time in seconds with one or two
    // decimals, for example "3 matches in 2 files (0.4 s)".
    const QRegularExpression closing(QStringLiteral("^%1 \\(\\d+\\.\\d\\d? s\\)$").arg(QRegularExpression::escape(QLatin1String(c.closing))));
    EXPECT_TRUE(closing.match(lastRow()).hasMatch()) << lastRow().toStdString();
    // Hit rows show the line number and the line without its indentation.
    const QModelIndex first = results->stepHit({}, SearchResultsModel::Direction::Forward);
    EXPECT_TRUE(first.data().toString().contains(QRegularExpression(QStringLiteral("^\\d+: \\S"))))
        << first.data().toString().toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}

// MatchCase drops the two "Needle" lines, leaving the manifest, the smali file and Alpha.java's
// two: 4 matches in 3 files. WholeWord over Java drops "needles" but still finds "Needle", since
// case is not matched: 2 matches in 2 files.
INSTANTIATE_TEST_SUITE_P(
    Window, SearchKinds,
    ::testing::Values(
        KindCase{"All", true, true, true, false, false,
                 {"AndroidManifest.xml (1)", "res/values/strings.xml (1)", "smali/com/ex/Alpha.smali (1)",
                  "src/com/ex/Alpha.java (2)", "src/com/ex/Beta.java (1)"},
                 "6 matches in 5 files"},
        KindCase{"Java", true, false, false, false, false,
                 {"src/com/ex/Alpha.java (2)", "src/com/ex/Beta.java (1)"}, "3 matches in 2 files"},
        KindCase{"Smali", false, true, false, false, false, {"smali/com/ex/Alpha.smali (1)"}, "1 match in 1 file"},
        KindCase{"Resources", false, false, true, false, false,
                 {"AndroidManifest.xml (1)", "res/values/strings.xml (1)"}, "2 matches in 2 files"},
        KindCase{"MatchCase", true, true, true, true, false,
                 {"AndroidManifest.xml (1)", "smali/com/ex/Alpha.smali (1)", "src/com/ex/Alpha.java (2)"},
                 "4 matches in 3 files"},
        KindCase{"WholeWord", true, false, false, false, true,
                 {"src/com/ex/Alpha.java (1)", "src/com/ex/Beta.java (1)"}, "2 matches in 2 files"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SearchWindow, OpeningAHitShowsTheFileWithTheMatchSelectedAtItsLine)
{
    search(QStringLiteral("needle"));

    openWithEnter(hitRow(QStringLiteral("src/com/ex/Alpha.java"), 4));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet5);
    EXPECT_EQ(form->Label6->text(), root + QStringLiteral("/src/com/ex/Alpha.java"));
    EXPECT_EQ(editorAt(), QStringLiteral("Alpha.java:4 [needle]"));
    // Java files are shown with the form's SynJScriptSyn1 lexer.
    EXPECT_EQ(form->SynEdit1->lexer(), static_cast<QsciLexer *>(form->SynJScriptSyn1));
    EXPECT_TRUE(form->SynEdit1->hasFocus());
    // No result was shown before: the package tree takes the one searched.
    EXPECT_EQ(form->JavaNavigation1->treeFolder(), root);

    // XML in the XML lexer, found in any case; smali plain.
    openWithEnter(hitRow(QStringLiteral("res/values/strings.xml"), 2));
    // The selection keeps the case found in the file, here "Needle", although the pattern was
    // "needle".
    EXPECT_EQ(editorAt(), QStringLiteral("strings.xml:2 [Needle]"));
    EXPECT_NE(qobject_cast<QsciLexerXML *>(form->SynEdit1->lexer()), nullptr);
    openWithEnter(hitRow(QStringLiteral("smali/com/ex/Alpha.smali"), 2));
    EXPECT_EQ(editorAt(), QStringLiteral("Alpha.smali:2 [needle]"));
    // Smali files get no lexer.
    EXPECT_EQ(form->SynEdit1->lexer(), static_cast<QsciLexer *>(nullptr));

    // A double-click opens as Enter does; Java takes its own lexer back.
    veltrum::widgets::SearchResultsView *view = page->resultsView();
    form->PageControl1->setCurrentWidget(page);
    const QModelIndex beta = hitRow(QStringLiteral("src/com/ex/Beta.java"), 2);
    view->scrollTo(beta);
    // A single click at the row's centre comes first, then the double-click at the same point.
    const QPoint at = view->visualRect(beta).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(editorAt(), QStringLiteral("Beta.java:2 [Needle]"));
    EXPECT_EQ(form->SynEdit1->lexer(), static_cast<QsciLexer *>(form->SynJScriptSyn1));
    // The editor holds the file's bytes unchanged.
    EXPECT_EQ(veltrum::editors::documentBytes(form->SynEdit1),
              veltrum::test::readBytes(root + QStringLiteral("/src/com/ex/Beta.java")));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('|').toStdString();
}

TEST_F(SearchWindow, AnEditedFileIsAskedAboutBeforeAHitReplacesIt)
{
    search(QStringLiteral("needle"));
    const QString alpha = root + QStringLiteral("/src/com/ex/Alpha.java");
    openWithEnter(hitRow(QStringLiteral("src/com/ex/Alpha.java"), 4));
    // Inserting at position 0 marks the document modified without touching the file on disk.
    form->SynEdit1->SendScintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
    form->SynEdit1->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "// edited\n");
    ASSERT_TRUE(form->SynEdit1->isModified());

    // Another hit in the same file moves there without a question, edits kept.
    openWithEnter(hitRow(QStringLiteral("src/com/ex/Alpha.java"), 5));
    // A hit in the file already shown asks nothing, and the edit stays.
    EXPECT_TRUE(dialogs.saveQuestions.isEmpty());
    EXPECT_TRUE(form->SynEdit1->text().startsWith(QStringLiteral("// edited")));

    // Cancel keeps the edited text; Discard lets the other file in.
    dialogs.saveChangesAnswer = SaveChanges::Cancel;
    openWithEnter(hitRow(QStringLiteral("src/com/ex/Beta.java"), 2));
    ASSERT_EQ(dialogs.saveQuestions.size(), 1);
    // After Cancel the edited Alpha.java is still the file shown.
    EXPECT_EQ(form->Label6->text(), alpha);
    EXPECT_TRUE(form->SynEdit1->isModified());
    EXPECT_TRUE(form->SynEdit1->text().startsWith(QStringLiteral("// edited")));

    dialogs.saveChangesAnswer = SaveChanges::Discard;
    openWithEnter(hitRow(QStringLiteral("src/com/ex/Beta.java"), 2));
    // Discard is a second answer to a second question; the new file then loads unmodified.
    EXPECT_EQ(dialogs.saveQuestions.size(), 2);
    EXPECT_EQ(editorAt(), QStringLiteral("Beta.java:2 [Needle]"));
    EXPECT_FALSE(form->SynEdit1->isModified());
    // Nothing was written behind the user's back.
    EXPECT_EQ(veltrum::test::readBytes(alpha), QByteArray(kTree[3].text));
}

TEST_F(SearchWindow, F3AndShiftF3StepThroughTheHitsInOrder)
{
    search(QStringLiteral("needle"));
    ASSERT_TRUE(form->NextHit1->isEnabled());
    QStringList visited;
    // Seven presses over six hits: the seventh wraps back to the first hit, in the manifest. The
    // order follows the file rows.
    for (int i = 0; i < 7; ++i) {
        // From wherever the focus went: the editor after the first step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QApplication::processEvents();
        visited << editorAt();
    }
    EXPECT_EQ(visited, QStringList({"AndroidManifest.xml:2 [needle]", "strings.xml:2 [Needle]",
                                    "Alpha.smali:2 [needle]", "Alpha.java:4 [needle]", "Alpha.java:5 [needle]",
                                    "Beta.java:2 [Needle]", "AndroidManifest.xml:2 [needle]"}));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabSheet5);

    // Backwards from the wrapped first hit goes round to the last hit, in Beta.java.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(editorAt(), QStringLiteral("Beta.java:2 [Needle]"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(editorAt(), QStringLiteral("Alpha.java:5 [needle]"));
    // The results follow: the hit opened last is the current row.
    EXPECT_EQ(page->resultsView()->currentIndex(), hitRow(QStringLiteral("src/com/ex/Alpha.java"), 5));
}

struct RefusedCase
{
    const char *name;
    const char *pattern;
    bool regex;
    bool noKinds;
    const char *folder; // relative to the test's folder; "" is the result tree
    const char *message; // a regular expression for the one row
};

void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class SearchRefused : public SearchWindow, public ::testing::WithParamInterface<RefusedCase> {};

// A form that cannot run says why at once in the results, and nothing starts.
TEST_P(SearchRefused, SaysWhyAtOnceAndStartsNothing)
{
    const RefusedCase &c = GetParam();
    // A successful search first fills the results, so the checks below show that a refusal
    // replaces them with the single message row.
    search(QStringLiteral("needle"));
    ASSERT_GT(results->hitCount(), 0);

    page->regexBox()->setChecked(c.regex);
    if (c.noKinds) {
        for (QCheckBox *box : {page->javaBox(), page->smaliBox(), page->resourcesBox()})
            box->setChecked(false);
    }
    // An empty folder string stands for the result tree; any other is resolved inside the test's
    // folder.
    page->folderEdit()->setText(*c.folder ? folder.filePath(QLatin1String(c.folder)) : root);
    page->patternEdit()->setText(QLatin1String(c.pattern));
    QTest::keyClick(page->patternEdit(), Qt::Key_Return);
    // Checked right after Enter without waiting, because a refusal happens at once.
    EXPECT_FALSE(page->isRunning());
    ASSERT_EQ(results->rowCount(), 1);
    EXPECT_EQ(results->hitCount(), 0);
    const QModelIndex row = results->index(0, 0);
    EXPECT_EQ(row.data(SearchResultsModel::RowKindRole).toInt(), int(SearchResultsModel::RowKind::Message));
    EXPECT_TRUE(row.data().toString().contains(QRegularExpression(QLatin1String(c.message))))
        << row.data().toString().toStdString();
    // With no hits left, the step command is off.
    EXPECT_FALSE(form->NextHit1->isEnabled());
    EXPECT_TRUE(page->searchButton()->isEnabled());
    EXPECT_TRUE(dialogs.errors.isEmpty() && dialogs.warnings.isEmpty());
}

// Each case breaks one rule: a regex with an unclosed parenthesis, an empty pattern, no kind
// ticked, or a folder that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Window, SearchRefused,
    ::testing::Values(RefusedCase{"BadRegex", "ne(edle", true, false, "", "^Bad pattern: .*position"},
                      RefusedCase{"EmptyPattern", "", false, false, "", "^Type the text to search for$"},
                      RefusedCase{"NoKind", "needle", false, true, "", "Tick at least one kind"},
                      RefusedCase{"NoFolder", "needle", false, false, "gone", "^The folder .*gone does not exist$"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SearchWindow, StopEndsTheSearchWithWhatItFoundSoFar)
{
    // Enough files that the search is still walking them when Stop comes.
    const QByteArray body = QByteArray("class C {\n    int needle;\n}\n");
    // 3000 files in 30 folders of 100, one hit each, so an unstopped search ends with 3000 matches
    // in 3000 files.
    for (int i = 0; i < 3000; ++i)
        veltrum::test::writeBytes(folder.filePath(QStringLiteral("big/src/p%1/C%2.java").arg(i / 100).arg(i)), body);
    form->SearchText1->trigger();
    page->folderEdit()->setText(folder.filePath(QStringLiteral("big")));
    page->patternEdit()->setText(QStringLiteral("needle"));
    QTest::keyClick(page->patternEdit(), Qt::Key_Return);
    // Checked straight after Enter, so the search must still be running in the background.
    ASSERT_TRUE(page->isRunning());
    EXPECT_FALSE(page->searchButton()->isEnabled());
    ASSERT_TRUE(page->stopButton()->isEnabled());
    // A second Enter while it runs starts nothing new.
    QTest::keyClick(page->patternEdit(), Qt::Key_Return);
    page->stopButton()->click();
    waitForEnd();

    // The pattern allows both singular and plural, because how far the search got before Stop
    // varies.
    EXPECT_TRUE(lastRow().contains(QRegularExpression(QStringLiteral("^Stopped: \\d+ match(es)? in \\d+ files? so far$"))))
        << lastRow().toStdString();
    EXPECT_LT(results->hitCount(), 3000);
    EXPECT_TRUE(page->searchButton()->isEnabled());
    EXPECT_FALSE(page->stopButton()->isEnabled());

    // And a new search runs to its end.
    search(QStringLiteral("needle"), folder.filePath(QStringLiteral("big")));
    EXPECT_TRUE(lastRow().startsWith(QStringLiteral("3000 matches in 3000 files ("))) << lastRow().toStdString();
}

TEST_F(SearchWindow, MoreHitsThanKeptAreCountedNotShown)
{
    // With 2 kept out of the 6 found, 4 are counted but not shown, while the summary still reports
    // all 6.
    page->setMaxHits(2);
    search(QStringLiteral("needle"));
    EXPECT_EQ(results->hitCount(), 2);
    EXPECT_TRUE(lastRow().contains(QStringLiteral("; 4 more found and not shown"))) << lastRow().toStdString();
    EXPECT_TRUE(lastRow().startsWith(QStringLiteral("6 matches in 5 files"))) << lastRow().toStdString();
}

// From the Java editor, Ctrl+Shift+F looks for the text picked there.
TEST_F(SearchWindow, TheEditorsSelectionIsThePatternWhenItIsOneLine)
{
    search(QStringLiteral("needle"));
    openWithEnter(hitRow(QStringLiteral("src/com/ex/Alpha.java"), 4));
    form->SynEdit1->setSelection(2, 7, 2, 12); // "class"
    QTest::keyClick(form->SynEdit1, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->PageControl1->currentWidget(), page);
    EXPECT_EQ(page->patternEdit()->text(), QStringLiteral("class"));

    form->PageControl1->setCurrentWidget(form->TabSheet5);
    // A selection over two lines is not taken, so the earlier pattern stays.
    form->SynEdit1->setSelection(2, 0, 3, 4);
    form->SearchText1->trigger();
    EXPECT_EQ(page->patternEdit()->text(), QStringLiteral("class"));
}

// Ctrl+Shift+F opens the page on the last run's result folder while the
// user has not typed a folder of their own.
TEST_F(SearchWindow, TheFolderOfferedIsTheResultFolderUntilTheUserTypesOne)
{
    const QString output = folder.filePath(QStringLiteral("out"));
    // The expected folder comes from the output folder and the apk's base name: "out" and
    // "app.apk" give "out/OutPut_app/app". It is made so that it exists.
    const QString result = output + QStringLiteral("/OutPut_app/app");
    ASSERT_TRUE(QDir().mkpath(result));
    form->JvDirectoryEdit2->setText(folder.filePath(QStringLiteral("app.apk")));
    form->JvDirectoryEdit4->setText(output);
    EXPECT_EQ(form->SearchText1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    form->PageControl1->setCurrentWidget(form->TabSheet1);
    // The shortcut works from a line edit on another page, not only from the editor.
    QTest::keyClick(form->JvDirectoryEdit2->lineEdit(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->PageControl1->currentWidget(), page);
    EXPECT_TRUE(page->patternEdit()->hasFocus());
    EXPECT_EQ(page->folderEdit()->path(), result);

    // Once a folder is typed, reopening the page keeps it instead of the result folder.
    page->folderEdit()->setText(root);
    form->SearchText1->trigger();
    EXPECT_EQ(page->folderEdit()->path(), root);
}

} // namespace
