/*
 * Tests the status panels that EditorStatus keeps in step with an editor. The fixture builds a
 * PaneStatusBar and ties an EditorStatus to the fixture's editor and that bar. It then shows the
 * editor and sends one StatusChange::All so every panel starts filled. The tests drive the editor
 * by typing, by setting text or by moving the caret, then read panel 0 (caret), panel 1 (modified)
 * and panel 2 (typing mode), with panel 3 expected to stay empty. Where text or the caret is set
 * directly, events are flushed with QApplication::processEvents before any panel is read.
 */
#include "editors/panetestsupport.h"

#include "editors/editorstatus.h"
#include "panes/statustext.h"
#include "editors/panestatusbar.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace veltrum::panes;
using namespace veltrum::editors;
using veltrum::test::PaneFixture;

namespace {

struct StatusFixture : PaneFixture
{
    // Members are initialised in declaration order, so bar must stay declared above status: status
    // receives bar.get() and would otherwise be handed a pointer from a unique_ptr not yet built.
    StatusFixture() : bar(std::make_unique<PaneStatusBar>()), status(editor.get(), bar.get())
    {
        editor->resize(400, 300);
        editor->show();
        // Without this first full refresh the panels would be blank, and
        // StartShowsFirstPositionUnmodifiedInsert expects them already filled.
        status.statusChange(StatusChange::All);
    }

    QStringList panels() const
    {
        // Reads all four panels in order so one expectation can compare the whole bar, the
        // frameless last panel included.
        return {bar->panelText(0), bar->panelText(1), bar->panelText(2), bar->panelText(3)};
    }

    std::unique_ptr<PaneStatusBar> bar;
    EditorStatus status;
};

TEST(StatusBar, CaretTextTable)
{
    struct Case { int line; int character; const char *text; };
    // The line number is right-aligned in six places and the character in three, e.g. 1 and 1 give
    // five spaces, "1:", two spaces, "1"; a 7-digit line widens the field instead of being cut,
    // giving "1234567:1234".
    for (const Case &c : {Case{1, 1, "     1:  1"}, Case{12345, 7, " 12345:  7"},
                          Case{1234567, 1234, "1234567:1234"}})
        EXPECT_EQ(caretPositionText(c.line, c.character), QLatin1String(c.text));
}

TEST(StatusBar, PanelsHaveTheDesignedWidthsAndAlignment)
{
    PaneStatusBar bar;
    // Expected panel widths in pixels, in panel order; the last panel is the narrow frameless one.
    const int widths[] = {80, 80, 80, 50};
    for (int i = 0; i < PaneStatusBar::PanelCount; ++i)
        EXPECT_EQ(bar.panel(i)->width(), widths[i]) << i;
    EXPECT_TRUE(bar.panel(0)->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(bar.panel(1)->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(bar.panel(2)->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(bar.panel(3)->frameShape(), QFrame::NoFrame);
}

TEST(StatusBar, StartShowsFirstPositionUnmodifiedInsert)
{
    StatusFixture f;
    EXPECT_EQ(f.panels(), (QStringList{"     1:  1", "", "Insert", ""}));
}

TEST(StatusBar, CaretFollowsTheEditor)
{
    StatusFixture f;
    QByteArray text;
    for (int i = 1; i < 12345; ++i)
        text += "line\n";
    text += "abcdefghij";
    f.pane->setLines(QString::fromLatin1(text).split(QLatin1Char('\n')));
    f.editor->setCursorPosition(12344, 6);
    QApplication::processEvents();
    EXPECT_EQ(f.bar->panelText(0), QStringLiteral(" 12345:  7"));

    // Typing moves it one character on.
    f.type(Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(f.bar->panelText(0), QStringLiteral(" 12345:  8"));
}

TEST(StatusBar, CaretCountsCharactersNotBytes)
{
    StatusFixture f;
    // Three non-ASCII characters that take 7 bytes in UTF-8; after End the caret is shown at
    // character 4, so the panel counts characters, not bytes.
    f.pane->setLines({QStringLiteral("\u00FC\u00DF\u20AC")});
    f.type(Qt::Key_End);
    EXPECT_EQ(f.bar->panelText(0), QStringLiteral("     1:  4"));
}

TEST(StatusBar, WideNumbersAreNotCut)
{
    StatusFixture f;
    QByteArray text(1234566, '\n');
    text += QByteArray(1233, 'w');
    veltrum::editors::setDocumentBytes(f.editor.get(), text);
    f.editor->setCursorPosition(1234566, 1233);
    QApplication::processEvents();
    EXPECT_EQ(f.bar->panelText(0), QStringLiteral("1234567:1234"));
}

TEST(StatusBar, InsertKeyTogglesTheTypingMode)
{
    StatusFixture f;
    f.type(Qt::Key_Insert);
    EXPECT_EQ(f.bar->panelText(2), QStringLiteral("Overwrite"));
    EXPECT_TRUE(f.editor->overwriteMode());
    f.type(Qt::Key_Insert);
    EXPECT_EQ(f.bar->panelText(2), QStringLiteral("Insert"));

    f.editor->setReadOnly(true);
    // Setting read-only through the editor sends no status update of its own here, so the ReadOnly
    // change is sent by hand; panel 2 then shows ReadOnly instead of the typing mode.
    f.status.statusChange(StatusChange::ReadOnly);
    EXPECT_EQ(f.bar->panelText(2), QStringLiteral("ReadOnly"));
}

TEST(StatusBar, TypingMarksModifiedSavingAndClearingRemoveIt)
{
    StatusFixture f;
    QTemporaryDir dir;
    f.type(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(f.bar->panelText(1), QStringLiteral("Modified"));
    // The file now holds what is shown.
    f.pane->saveToFile(dir.filePath(QStringLiteral("log.txt")));
    QApplication::processEvents();
    // A save clears the Modified mark; a later edit sets it again, and clear() removes it and
    // sends the caret back to 1:1.
    EXPECT_EQ(f.bar->panelText(1), QString());
    f.type(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(f.bar->panelText(1), QStringLiteral("Modified"));
    f.pane->clear();
    QApplication::processEvents();
    EXPECT_EQ(f.bar->panelText(1), QString());
    EXPECT_EQ(f.bar->panelText(0), QStringLiteral("     1:  1"));
}

TEST(StatusBar, KindsOutsideTheTableChangeNothing)
{
    StatusFixture f;
    f.bar->setPanelText(0, QStringLiteral("stale"));
    f.bar->setPanelText(1, QStringLiteral("stale"));
    f.bar->setPanelText(2, QStringLiteral("stale"));
    // These kinds refresh no panel, so the stale texts survive; Modified then rewrites only panel
    // 1, empty because nothing was edited.
    f.status.statusChange(StatusChange::LeftChar | StatusChange::TopLine | StatusChange::Selection);
    EXPECT_EQ(f.panels(), (QStringList{"stale", "stale", "stale", ""}));
    f.status.statusChange(StatusChange::Modified);
    EXPECT_EQ(f.panels(), (QStringList{"stale", "", "stale", ""}));
}

} // namespace
