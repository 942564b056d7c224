/*
 * Wraps one QsciScintilla editor as a pane document, keeping the file path, the caption and the
 * line break found at the last load, and routing clears, loads and saves through the shared editor
 * helpers. A load detects the break, sets the editor's EOL mode to it, and only then puts the text
 * in with its breaks converted to that one style. A save writes the document bytes as they stand.
 * For the Java kind, a clear or a load also reapplies colouring, using the lexer captured at
 * construction.
 */
#include "editors/textpane.h"

#include "editors/filelexer.h"

#include <Qsci/qsciscintilla.h>

namespace veltrum::editors {

using namespace panes;

TextPane::TextPane(QsciScintilla *editor, EditorKind kind, const QString &defaultTitle,
                   QObject *parent)
    : QObject(parent), m_editor(editor), m_kind(kind), m_defaultTitle(defaultTitle),
      m_title(defaultTitle)
{
    // Captured once, before any file can change it; clear and loadFromFile both hand it to
    // applyColouring.
    m_designedLexer = editor->lexer();
    // Puts the editor's EOL mode in line with the default CR LF before any file is loaded.
    applyLineBreak();
}

void TextPane::setTitle(const QString &title)
{
    // An unchanged title emits nothing, so listeners hear only real changes.
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(m_title);
}

bool TextPane::isModified() const
{
    return m_editor->isModified();
}

void TextPane::clear()
{
    m_editor->markerDeleteAll();
    // setDocumentBytes also empties the undo history and clears the modified flag; m_lineBreak
    // stays as it was.
    setDocumentBytes(m_editor, QByteArray());
    m_filePath.clear();
    if (m_kind == EditorKind::Java)
        applyColouring(m_editor, m_designedLexer, QString());
}

void TextPane::loadFromFile(const QString &path)
{
    // The read comes first, so if readTextFile throws, no state here has changed yet.
    const QByteArray bytes = readTextFile(path);
    // The document holds the lines already joined by the recorded break, so
    // a save is the document's bytes as they stand.
    m_lineBreak = detectLineBreak(bytes);
    // The EOL mode is set before the text goes in, so Enter and paste in the loaded document write
    // the file's own break.
    applyLineBreak();
    m_editor->markerDeleteAll();
    if (m_kind == EditorKind::Java)
        applyColouring(m_editor, m_designedLexer, path);
    setDocumentBytes(m_editor, normalizeLineBreaks(bytes, m_lineBreak));
    m_filePath = path;
}

void TextPane::saveToFile(const QString &path)
{
    // Nothing can edit the document while the write runs on this thread.
    writeTextFile(path, documentBytesView(m_editor));
    // The path and the clean flag change only after writeTextFile returns, so a throwing write
    // leaves both as they were.
    m_filePath = path;
    m_editor->setModified(false);
}

void TextPane::setLines(const QStringList &lines)
{
    // clear keeps m_lineBreak, so the lines are joined with the break of the last load, or CR LF
    // if nothing was ever loaded.
    clear();
    QList<QByteArray> encoded;
    encoded.reserve(lines.size());
    for (const QString &line : lines)
        encoded.append(line.toUtf8());
    setDocumentBytes(m_editor, joinLines(encoded, m_lineBreak));
}

void TextPane::openFromList(const QString &path)
{
    clear();
    loadFromFile(path);
    // Reached only when loadFromFile did not throw, so a failed open keeps the old caption.
    setTitle(path);
}

QByteArray TextPane::text() const
{
    return documentBytes(m_editor);
}

void TextPane::applyLineBreak()
{
    switch (m_lineBreak) {
    case LineBreak::CrLf:
        m_editor->setEolMode(QsciScintilla::EolWindows);
        break;
    case LineBreak::Lf:
        m_editor->setEolMode(QsciScintilla::EolUnix);
        break;
    case LineBreak::Cr:
        m_editor->setEolMode(QsciScintilla::EolMac);
        break;
    }
}

} // namespace veltrum::editors
