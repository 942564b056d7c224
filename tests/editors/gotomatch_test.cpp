#include "editors/editorsetup.h"
#include "editors/filelexer.h"
#include "editors/gotomatch.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

using veltrum::editors::FileColouring;

namespace {

struct MatchCase
{
    const char *name;
    QByteArray document; // as stored on disk
    int line, byteColumn;
    const char *match;  // UTF-8
    bool found;
    int caretLine;      // 0-based, where the caret ends
    const char *selected;
};

void PrintTo(const MatchCase &c, std::ostream *os) { *os << c.name; }

class GoToMatch : public ::testing::TestWithParam<MatchCase> {};

// The hit's column counts bytes of the stored line, so characters of more
// than one byte before the match must not shift the selection.
TEST_P(GoToMatch, SelectsTheMatchWhereTheSearchFoundIt)
{
    const MatchCase &c = GetParam();
    QsciScintilla editor;
    veltrum::editors::setupEditor(&editor, veltrum::editors::EditorKind::Java);
    veltrum::editors::setDocumentBytes(&editor, c.document);
    EXPECT_EQ(veltrum::editors::goToMatch(&editor, c.line, c.byteColumn, QString::fromUtf8(c.match)), c.found);
    int line = -1, index = -1;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(line, c.caretLine);
    EXPECT_EQ(editor.selectedText(), QString::fromUtf8(c.selected));
}

INSTANTIATE_TEST_SUITE_P(
    Editor, GoToMatch,
    ::testing::Values(
        MatchCase{"Plain", "a\nint needle = 1;\n", 2, 5, "needle", true, 1, "needle"},
        MatchCase{"CrLf", "a\r\nb\r\n  needle\r\n", 3, 3, "needle", true, 2, "needle"},
        MatchCase{"WideCharactersBefore", "x\n\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\" + needle\n", 2, 15, "needle",
                  true, 1, "needle"},
        MatchCase{"WideMatch", "s = \"gr\xc3\xbc\xc3\x9f\";\n", 1, 6, "gr\xc3\xbc\xc3\x9f", true, 0,
                  "gr\xc3\xbc\xc3\x9f"},
        // Not UTF-8: one byte, one character.
        MatchCase{"Latin1", "caf\xe9 needle\n", 1, 6, "needle", true, 0, "needle"},
        // The file changed since the search: the caret goes to the place, nothing selected.
        MatchCase{"TextGone", "a\nint other = 1;\n", 2, 5, "needle", false, 1, ""},
        MatchCase{"LineGone", "only one line\n", 9, 1, "needle", false, 1, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileColouring, ByTheFilesKind)
{
    const struct
    {
        const char *path;
        FileColouring colouring;
    } cases[] = {
        {"/r/src/a/B.java", FileColouring::Java},     {"/r/AndroidManifest.xml", FileColouring::Xml},
        {"/r/res/layout/MAIN.XML", FileColouring::Xml}, {"/r/smali_classes2/a/B.smali", FileColouring::Plain},
        {"/r/apktool.yml", FileColouring::Java},      {"", FileColouring::Java},
    };
    for (const auto &c : cases)
        EXPECT_EQ(veltrum::editors::colouringFor(QLatin1String(c.path)), c.colouring) << c.path;

    // The editor swaps lexers and takes its own back; the XML one is made once.
    QsciScintilla editor;
    QsciLexer *designed = veltrum::editors::setupEditor(&editor, veltrum::editors::EditorKind::Java);
    veltrum::editors::applyColouring(&editor, designed, QStringLiteral("a.xml"));
    auto *xml = qobject_cast<QsciLexerXML *>(editor.lexer());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->font(QsciLexerXML::Tag), veltrum::editors::editorTextFont());
    veltrum::editors::applyColouring(&editor, designed, QStringLiteral("a.smali"));
    EXPECT_EQ(editor.lexer(), nullptr);
    veltrum::editors::applyColouring(&editor, designed, QStringLiteral("b.xml"));
    EXPECT_EQ(editor.lexer(), xml);
    veltrum::editors::applyColouring(&editor, designed, QStringLiteral("B.java"));
    EXPECT_EQ(editor.lexer(), designed);
}

} // namespace
