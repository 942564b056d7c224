#pragma once

#include <QByteArray>
#include <QList>
#include <QString>


namespace veltrum::panes {

// The line break a pane writes between its lines. Recorded when a file is
// loaded and kept until the next load, so a file goes back with its own breaks.
enum class LineBreak { CrLf, Lf, Cr };

QByteArray lineBreakBytes(LineBreak style);

// CR alone when the bytes hold a CR and no LF, LF alone when they hold an LF
// and no CR, CR LF otherwise (also when there is no break at all).
LineBreak detectLineBreak(const QByteArray &bytes);

// Splits at CR LF, LF and CR. A final break gives one more, empty, line; no
// bytes at all give one empty line.
QList<QByteArray> splitLines(const QByteArray &bytes);

// Every line followed by the style's break, except the last.
QByteArray joinLines(const QList<QByteArray> &lines, LineBreak style);

// The same as joinLines(splitLines(bytes), style) without building the line
// list, so a 50 MB file is not cut into a million small arrays.
QByteArray normalizeLineBreaks(const QByteArray &bytes, LineBreak style);

// Files bigger than this are refused rather than risking the editor's limits.
inline constexpr qint64 MaxTextFileSize = qint64(1) << 30;

// Reads the whole file as bytes; throws platform::UserError "Cannot open file %s"
// (with the reason added when the file is over the size cap).
QByteArray readTextFile(const QString &path);

// Writes a temporary file beside the target and renames it over, so a failed
// save leaves the old file as it was; throws platform::UserError "Cannot create file %s".
void writeTextFile(const QString &path, const QByteArray &bytes);

} // namespace veltrum::panes
