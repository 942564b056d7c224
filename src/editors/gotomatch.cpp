/*
 * Shows a search hit by working in the document's byte positions: it clamps the line and column
 * into the document, checks that the stored bytes there still equal the match text encoded as the
 * editor holds it, then selects the match or only places the caret, and scrolls the line about a
 * third of the way down.
 */
#include "editors/gotomatch.h"

#include "editors/editorsetup.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>

namespace veltrum::editors {

bool goToMatch(QsciScintilla *editor, int line, int byteColumn, const QString &matchText)
{
    using S = QsciScintillaBase;
    const long lineCount = editor->SendScintilla(S::SCI_GETLINECOUNT);
    const long lineIndex = qBound(0L, long(line) - 1, qMax(0L, lineCount - 1));
    const long lineStart = editor->SendScintilla(S::SCI_POSITIONFROMLINE, (unsigned long)lineIndex);
    const long lineEnd = editor->SendScintilla(S::SCI_GETLINEENDPOSITION, (unsigned long)lineIndex);

    // An 8-bit document holds one character per byte.
    const QByteArray wanted = editor->isUtf8() ? matchText.toUtf8() : matchText.toLatin1();
    const long start = qBound(lineStart, lineStart + long(byteColumn) - 1, lineEnd);
    const long end = start + long(wanted.size());
    bool found = false;
    if (lineIndex == long(line) - 1 && byteColumn >= 1 && end <= lineEnd && !wanted.isEmpty()) {
        const QByteArray document = documentBytesView(editor);
        found = document.mid(start, wanted.size()) == wanted;
    }

    editor->SendScintilla(S::SCI_ENSUREVISIBLE, (unsigned long)lineIndex);
    if (found)
        editor->SendScintilla(S::SCI_SETSEL, (unsigned long)start, long(end));
    else
        editor->SendScintilla(S::SCI_GOTOPOS, (unsigned long)start);
    const long onScreen = editor->SendScintilla(S::SCI_LINESONSCREEN);
    editor->SendScintilla(S::SCI_SETFIRSTVISIBLELINE, (unsigned long)qMax(0L, lineIndex - onScreen / 3));
    editor->SendScintilla(S::SCI_SCROLLCARET);
    return found;
}

} // namespace veltrum::editors
