#pragma once

#include <QString>

class QsciScintilla;

namespace veltrum::editors {

// Shows a search hit in the editor: the line a third of the way down the
// view and the match selected. line is 1-based, byteColumn the match's
// 1-based column in bytes of the line as stored (the document's bytes are the
// file's). When the file has changed since the search and the text is not
// there any more, the caret goes to the column (or the line's end) with
// nothing selected, and the result is false.
bool goToMatch(QsciScintilla *editor, int line, int byteColumn, const QString &matchText);

} // namespace veltrum::editors
