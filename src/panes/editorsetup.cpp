/*
 * Sets up QsciScintilla editors for the panes and moves document bytes in and out of them directly
 * through Scintilla messages. setupEditor gives every editor the same font, palette colours and
 * EOL behaviour, and for any kind but the log it attaches a JavaScript lexer with italic grey
 * comments, blue strings and bold keywords. showLineNumbers turns on margin 0 and keeps its width
 * sized to the line count. setDocumentBytes replaces the whole text without undo history or
 * per-insert notifications, and picks UTF-8 mode by checking the bytes with isValidUtf8.
 */
#include "panes/editorsetup.h"

#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QFontMetrics>
#include <QPalette>

#include <cstring>

namespace veltrum::panes {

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

void styleToken(QsciLexerJavaScript *lexer, int style, const QColor &colour, const QFont &font)
{
    // Each token class is styled twice, as style s and as s + 64, so the same colour and font also
    // apply when the lexer marks the code inactive.
    for (int s : {style, style + InactiveOffset}) {
        lexer->setColor(colour, s);
        lexer->setFont(font, s);
    }
}

void updateGutterWidth(QsciScintilla *editor)
{
    // qMax keeps an empty document at one digit. For 1234 lines, digits is 4 and the margin is
    // sized for "99999"; for 7 lines, digits is raised to 2, giving "999".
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
    // Margin 0 is prepared as a number margin but stays hidden, with width 0, until
    // showLineNumbers turns it on.
    editor->setMarginLineNumbers(0, false);
    editor->setMarginWidth(0, 0);
    editor->setOverwriteMode(false);
    editor->setReadOnly(false);
    editor->setUtf8(true);
    // Enter and paste write the recorded break, so what the user adds goes
    // back to disk in the file's own style.
    editor->setEolMode(QsciScintilla::EolWindows);
    // With paste conversion on, pasted line endings are turned into the editor's current EOL mode.
    // TextPane later sets that mode to the break of the loaded file.
    editor->SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 1);

    // Log editors get no lexer, so callers must handle the null return.
    if (kind == EditorKind::Log)
        return nullptr;

    auto *lexer = new QsciLexerJavaScript(editor);
    lexer->setObjectName(QStringLiteral("SynJScriptSyn1"));
    lexer->setDefaultFont(font);
    lexer->setDefaultColor(text);
    lexer->setDefaultPaper(paper);
    // In QScintilla, style -1 means every style, so any style not set below also takes the editor
    // font and palette colours.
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
    // The lexer was created with the editor as its parent, so it is deleted together with the
    // editor.
    editor->setLexer(lexer);
    return lexer;
}

void showLineNumbers(QsciScintilla *editor)
{
    editor->setMarginsFont(editorGutterFont());
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, true);
    updateGutterWidth(editor);
    // A dynamic property marks editors that are already connected, so calling this again does not
    // add a second linesChanged connection.
    if (!editor->property("veltrumGutterTracked").toBool()) {
        editor->setProperty("veltrumGutterTracked", true);
        QObject::connect(editor, &QsciScintilla::linesChanged, editor,
                         [editor] { updateGutterWidth(editor); });
    }
}

QByteArray documentBytesView(const QsciScintilla *editor)
{
    // SCI_GETCHARACTERPOINTER returns Scintilla's own contiguous buffer, and fromRawData wraps it
    // without copying. The view is valid only until the document changes again.
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const auto *data = static_cast<const char *>(
        editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QByteArray::fromRawData(data, qsizetype(length));
}

QByteArray documentBytes(const QsciScintilla *editor)
{
    QByteArray bytes = documentBytesView(editor);
    // detach forces a deep copy, so the result stays valid after later edits.
    bytes.detach();
    return bytes;
}

void setDocumentBytes(QsciScintilla *editor, const QByteArray &bytes)
{
    // Undo recording is off while the text is replaced, so the clear and the append never become
    // undo steps; it is turned back on and emptied below.
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    // The code page is chosen before the append, so the bytes are read the right way from the
    // start.
    editor->setUtf8(isValidUtf8(bytes));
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
    // The masked notifications would not report the new line count, so linesChanged is emitted by
    // hand; this keeps the gutter width from showLineNumbers in step.
    emit editor->linesChanged();
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // The caret goes to the start, and the flag is cleared because a load or a clear is not a user
    // edit.
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
    editor->setModified(false);
}

bool isValidUtf8(const QByteArray &bytes)
{
    // Empty input passes the loop untouched and counts as valid.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const unsigned char *end = p + bytes.size();
    while (p < end) {
        // Plain ASCII eight bytes at a time: the usual case for source files.
        if (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            // If no byte among the eight has its high bit set, all eight are ASCII. memcpy avoids
            // an unaligned read.
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned int cp;
        // Continuation bytes 0x80 to 0xBF, the overlong leads 0xC0 and 0xC1, and any lead from
        // 0xF5 up are all rejected by the else branch.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence needs extra bytes after p. For example, E2 with only one byte after it
        // gives end - p = 2 and extra = 2, so it is rejected as truncated.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // For E2 82 AC, cp goes 0x2 → 0x82 → 0x20AC; that is not below 0x800, so the sequence
            // is accepted.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

} // namespace veltrum::panes
