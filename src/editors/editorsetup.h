#pragma once

#include <QByteArray>
#include <QFont>

class QsciScintilla;
class QsciLexerJavaScript;

namespace veltrum::editors {

// The log pane is plain text; the Java editor is coloured by QScintilla's
// JavaScript lexer.
enum class EditorKind { Log, Java };

// Courier New, 10 points: 13 pixels at 96 dots per inch. Points, not pixels,
// because the printer scales the editor's styles by their point size.
QFont editorTextFont();
// Courier New, 11 pixels (8 points at 96 dots per inch) for the line numbers.
QFont editorGutterFont();

// Gives a fresh editor the pane's settings: fonts, colours, insert mode and,
// for the Java editor, the JavaScript lexer (returned; owned by the editor).
QsciLexerJavaScript *setupEditor(QsciScintilla *editor, EditorKind kind);

// The window turns the gutter's line numbers on when it is first activated;
// the gutter then widens with the number of lines.
void showLineNumbers(QsciScintilla *editor);

// The document as the bytes that a save writes. Scintilla holds them as given,
// so bytes that are not UTF-8 come back unchanged.
QByteArray documentBytes(const QsciScintilla *editor);

// The same bytes without a copy: valid only until the document next changes.
QByteArray documentBytesView(const QsciScintilla *editor);

// Replaces the document with these bytes, with no undo step and the modified
// flag cleared. Valid UTF-8 is shown as UTF-8; anything else switches the
// editor to 8-bit mode (each byte one Latin-1 character) so no byte is lost.
void setDocumentBytes(QsciScintilla *editor, const QByteArray &bytes);

} // namespace veltrum::editors
