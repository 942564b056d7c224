#include "editors/filelexer.h"

#include "editors/editorsetup.h"

#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <QFileInfo>
#include <QPalette>

namespace veltrum::editors {

namespace {

QsciLexerXML *xmlLexerOf(QsciScintilla *editor)
{
    if (auto *existing = editor->findChild<QsciLexerXML *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *lexer = new QsciLexerXML(editor);
    const QFont font = editorTextFont();
    const QColor paper = editor->palette().color(QPalette::Base);
    lexer->setDefaultFont(font);
    lexer->setDefaultPaper(paper);
    // One face and size for every token, as in the Java lexer; the colours
    // stay QScintilla's for XML.
    lexer->setFont(font, -1);
    lexer->setPaper(paper, -1);
    return lexer;
}

} // namespace

FileColouring colouringFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xml"))
        return FileColouring::Xml;
    if (suffix == QLatin1String("smali"))
        return FileColouring::Plain;
    return FileColouring::Java;
}

void applyColouring(QsciScintilla *editor, QsciLexer *designed, const QString &path)
{
    QsciLexer *wanted = nullptr;
    switch (colouringFor(path)) {
    case FileColouring::Java:
        wanted = designed;
        break;
    case FileColouring::Xml:
        wanted = xmlLexerOf(editor);
        break;
    case FileColouring::Plain:
        break;
    }
    if (editor->lexer() == wanted)
        return;
    editor->setLexer(wanted);
    if (!wanted) {
        // Without a lexer the editor falls back to its own font and colours.
        editor->setFont(editorTextFont());
        editor->setColor(editor->palette().color(QPalette::WindowText));
        editor->setPaper(editor->palette().color(QPalette::Base));
    }
    // setLexer resets the margins' font, and the gutter's width with it.
    editor->setMarginsFont(editorGutterFont());
}

} // namespace veltrum::editors
