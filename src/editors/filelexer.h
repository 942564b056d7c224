#pragma once

#include <QString>

class QsciLexer;
class QsciScintilla;

namespace veltrum::editors {

// How the Java editor colours a file it opens: Java (and any other file) with
// the designed lexer, XML with QScintilla's XML lexer, smali as plain text
// (the Java lexer would take its opcodes for keywords and its "#" comments
// for code).
enum class FileColouring { Java, Xml, Plain };

FileColouring colouringFor(const QString &path);

// Gives the editor the lexer for the file. designed is the editor's own
// (Java) lexer; the XML lexer is made on first use, a child of the editor,
// in the editor's font and colours.
void applyColouring(QsciScintilla *editor, QsciLexer *designed, const QString &path);

} // namespace veltrum::editors
