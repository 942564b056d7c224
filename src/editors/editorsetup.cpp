/*
 * Sets up the QScintilla panes: shared fonts, the palette colours and modes every editor gets, and
 * for the Java kind a JavaScript lexer whose comment, string and keyword styles are recoloured.
 * Line numbers are switched on separately by showLineNumbers, which sizes the gutter from the line
 * count and keeps it sized through linesChanged. The document moves in and out as raw bytes
 * through Scintilla messages: documentBytesView borrows the editor's buffer, documentBytes copies
 * it, and setDocumentBytes loads a whole file with no undo step and no per-insert notifications.
 */
#include "editors/editorsetup.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QFontMetrics>
#include <QPalette>
#include <QUtf8StringView>


namespace veltrum::editors {

namespace {

const QString EditorFace = QStringLiteral("Courier New");
const QColor CommentColour(0x80, 0x80, 0x80);  // 0x00808080
const QColor ReservedColour(0x80, 0x00, 0x80); // 0x00800080
const QColor StringColour(0x00, 0x00, 0xFF);   // 0x00FF0000 (BGR)

// Styles of the C-family lexer that the JavaScript lexer uses, by token class.
constexpr int CommentStyles[] = {
    QsciLexerJavaScript::Comment,           QsciLexerJavaScript::CommentLine,
    QsciLexerJavaScript::CommentDoc,        QsciLexerJavaScript::CommentLineDoc,
    QsciLexerJavaScript::CommentDocKeyword, QsciLexerJavaScript::CommentDocKeywordError,
    QsciLexerJavaScript::PreProcessorComment, QsciLexerJavaScript::PreProcessorCommentLineDoc,
};
constexpr int StringStyles[] = {
    QsciLexerJavaScript::DoubleQuotedString, QsciLexerJavaScript::SingleQuotedString,
    QsciLexerJavaScript::UnclosedString,     QsciLexerJavaScript::VerbatimString,
    QsciLexerJavaScript::RawString,          QsciLexerJavaScript::TripleQuotedVerbatimString,
    QsciLexerJavaScript::HashQuotedString,
};
// The lexer has 64 styles and the same again for inactive code.
constexpr int InactiveOffset = 64;

// Colours both the active style and its inactive twin InactiveOffset above it, so for example
// Comment and Comment + 64 look the same.
void styleToken(QsciLexerJavaScript *lexer, int style, const QColor &colour, const QFont &font)
{
    for (int s : {style, style + InactiveOffset}) {
        lexer->setColor(colour, s);
        lexer->setFont(font, s);
    }
}

void updateGutterWidth(QsciScintilla *editor)
{
    // Digits of the line count, with an empty document counted as one line; 1234 lines gives 4
    // digits and a width template of "99999", while 5 lines still gets "999" from the floor of two
    // digits plus one spare.
    const int digits = QString::number(qMax(editor->lines(), 1)).size();
    editor->setMarginWidth(0, QString(qMax(digits, 2) + 1, QLatin1Char('9')));
}

} // namespace

QFont editorTextFont()
{
    QFont font(EditorFace);
    font.setPointSize(10);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont editorGutterFont()
{
    QFont font(EditorFace);
    font.setPointSize(8);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QsciLexerJavaScript *setupEditor(QsciScintilla *editor, EditorKind kind)
{
    const QColor text = editor->palette().color(QPalette::WindowText);
    const QColor paper = editor->palette().color(QPalette::Base);
    const QFont font = editorTextFont();

    editor->setFont(font);
    editor->setColor(text);
    editor->setPaper(paper);
    editor->setMarginsFont(editorGutterFont());
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, false);
    // The gutter starts hidden at width 0 until showLineNumbers runs.
    editor->setMarginWidth(0, 0);
    editor->setOverwriteMode(false);
    editor->setReadOnly(false);
    editor->setUtf8(true);
    // Enter and paste write the recorded break, so what the user adds goes
    // back to disk in the file's own style.
    editor->setEolMode(QsciScintilla::EolWindows);
    editor->SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 1);

    // The log pane stops here, uncoloured, and the caller gets nullptr.
    if (kind == EditorKind::Log)
        return nullptr;

    auto *lexer = new QsciLexerJavaScript(editor);
    lexer->setObjectName(QStringLiteral("SynJScriptSyn1"));
    lexer->setDefaultFont(font);
    lexer->setDefaultColor(text);
    lexer->setDefaultPaper(paper);
    // Style -1 addresses every style, so all tokens start in the default face and colours before
    // the token classes below override theirs.
    lexer->setFont(font, -1);
    lexer->setColor(text, -1);
    lexer->setPaper(paper, -1);
    lexer->setFoldComments(false);

    QFont italic = font;
    italic.setItalic(true);
    QFont bold = font;
    bold.setBold(true);
    for (int style : CommentStyles)
        styleToken(lexer, style, CommentColour, italic);
    for (int style : StringStyles)
        styleToken(lexer, style, StringColour, font);
    styleToken(lexer, QsciLexerJavaScript::Keyword, ReservedColour, bold);
    editor->setLexer(lexer);
    return lexer;
}

void showLineNumbers(QsciScintilla *editor)
{
    editor->setMarginsFont(editorGutterFont());
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, true);
    updateGutterWidth(editor);
    // The property marks an editor already connected, so a second call does not add a second
    // linesChanged connection.
    if (!editor->property("veltrumGutterTracked").toBool()) {
        editor->setProperty("veltrumGutterTracked", true);
        QObject::connect(editor, &QsciScintilla::linesChanged, editor,
                         [editor] { updateGutterWidth(editor); });
    }
}

QByteArray documentBytesView(const QsciScintilla *editor)
{
    // SCI_GETCHARACTERPOINTER makes the gap buffer contiguous and returns a pointer into it;
    // fromRawData wraps that without copying, so the result dangles once the document is edited.
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const auto *data = static_cast<const char *>(
        editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QByteArray::fromRawData(data, qsizetype(length));
}

QByteArray documentBytes(const QsciScintilla *editor)
{
    QByteArray bytes = documentBytesView(editor);
    // detach forces a deep copy, so the result outlives later edits.
    bytes.detach();
    return bytes;
}

void setDocumentBytes(QsciScintilla *editor, const QByteArray &bytes)
{
    // Undo collection is off during the load so the insertion is not an undoable step; it comes
    // back on, with the buffer emptied, at the end.
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor->setUtf8(QUtf8StringView(bytes).isValidUtf8());
    // One allocation up front instead of the gap buffer growing step by step.
    editor->SendScintilla(QsciScintillaBase::SCI_ALLOCATE, (unsigned long)(bytes.size() + 1));
    // Nobody needs to hear about the insertion piece by piece: QScintilla
    // would turn all of it into a QString for accessibility, which doubles
    // the time for a large file. The view itself is updated regardless.
    const long eventMask = editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(bytes.size()),
                          bytes.constData());
    editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, (unsigned long)eventMask);
    // With notifications masked, the editor's own line-count signal did not fire, so it is emitted
    // by hand and the gutter resizes for the new text.
    emit editor->linesChanged();
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    editor->setModified(false);
}

} // namespace veltrum::editors
