/*
 * Tests setupEditor for two editor kinds. The Java kind installs a JavaScript lexer on the editor,
 * and every checked style gets a fixed colour, weight, slant, face and size. The Log kind installs
 * no lexer and leaves the editor writable in insert mode. Its line-number margin stays hidden
 * until showLineNumbers is called, then widens as the document grows.
 */
#include "editors/panetestsupport.h"

#include <Qsci/qscilexerjavascript.h>

#include <gtest/gtest.h>

using namespace veltrum::panes;
using namespace veltrum::editors;

namespace {

TEST(EditorSetup, JavaColouringFollowsTheTokenTable)
{
    QsciScintilla editor;
    QsciLexerJavaScript *lexer = setupEditor(&editor, EditorKind::Java);
    ASSERT_NE(lexer, nullptr);
    EXPECT_EQ(editor.lexer(), lexer);
    EXPECT_EQ(lexer->objectName(), QStringLiteral("SynJScriptSyn1"));
    // Styles without a colour of their own are expected to use the palette's window text colour.
    const QColor text = editor.palette().color(QPalette::WindowText);

    struct Case { int style; QColor colour; bool bold; bool italic; };
    const Case cases[] = {
        {QsciLexerJavaScript::Comment, QColor(0x80, 0x80, 0x80), false, true},
        {QsciLexerJavaScript::CommentLine, QColor(0x80, 0x80, 0x80), false, true},
        {QsciLexerJavaScript::CommentDoc, QColor(0x80, 0x80, 0x80), false, true},
        {QsciLexerJavaScript::Keyword, QColor(0x80, 0x00, 0x80), true, false},
        {QsciLexerJavaScript::DoubleQuotedString, QColor(0x00, 0x00, 0xFF), false, false},
        {QsciLexerJavaScript::SingleQuotedString, QColor(0x00, 0x00, 0xFF), false, false},
        {QsciLexerJavaScript::Identifier, text, false, false},
        {QsciLexerJavaScript::Number, text, false, false},
        {QsciLexerJavaScript::Operator, text, false, false},
        {QsciLexerJavaScript::KeywordSet2, text, false, false},
        {QsciLexerJavaScript::Default, text, false, false},
    };
    // Whatever its colour and weight, every checked style uses the same face at 10 points.
    for (const Case &c : cases) {
        EXPECT_EQ(lexer->color(c.style), c.colour) << c.style;
        EXPECT_EQ(lexer->font(c.style).bold(), c.bold) << c.style;
        EXPECT_EQ(lexer->font(c.style).italic(), c.italic) << c.style;
        EXPECT_EQ(lexer->font(c.style).family(), QStringLiteral("Courier New")) << c.style;
        EXPECT_EQ(lexer->font(c.style).pointSize(), 10) << c.style;
    }
}

TEST(EditorSetup, LogPaneIsPlainInInsertModeAndLineNumbersWaitForActivation)
{
    QsciScintilla editor;
    EXPECT_EQ(setupEditor(&editor, EditorKind::Log), nullptr);
    EXPECT_EQ(editor.lexer(), nullptr);
    EXPECT_FALSE(editor.overwriteMode());
    EXPECT_FALSE(editor.isReadOnly());
    // Margin 0 stays zero-width until line numbers are switched on.
    EXPECT_EQ(editor.marginWidth(0), 0);

    showLineNumbers(&editor);
    EXPECT_TRUE(editor.marginLineNumbers(0));
    const int narrow = editor.marginWidth(0);
    EXPECT_GT(narrow, 0);
    // 200000 newlines make 200001 lines, so six-digit numbers must fit and the margin must grow
    // past its width for the short document.
    setDocumentBytes(&editor, QByteArray(200000, '\n'));
    EXPECT_GT(editor.marginWidth(0), narrow); // six-digit line numbers fit
}

} // namespace
