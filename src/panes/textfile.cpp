/*
 * Reads and writes text files as raw bytes and converts between the three line-break styles.
 * detectLineBreak picks a style from the loaded bytes. splitLines and joinLines go through a list
 * of lines. normalizeLineBreaks does the same rewrite in one pass and hands back the input
 * unchanged when it already uses the wanted style. readTextFile enforces MaxTextFileSize, and
 * writeTextFile replaces the target only when QSaveFile commits; both report failure as
 * platform::UserError.
 */
#include "panes/textfile.h"

#include "platform/usererror.h"

#include <QFile>
#include <QSaveFile>

namespace veltrum::panes {

QByteArray lineBreakBytes(LineBreak style)
{
    switch (style) {
    case LineBreak::Lf:
        return QByteArrayLiteral("\n");
    case LineBreak::Cr:
        return QByteArrayLiteral("\r");
    case LineBreak::CrLf:
        break;
    }
    // CrLf, and any value outside the three, falls through to CR LF.
    return QByteArrayLiteral("\r\n");
}

LineBreak detectLineBreak(const QByteArray &bytes)
{
    const bool hasCr = bytes.contains('\r');
    const bool hasLf = bytes.contains('\n');
    if (hasCr && !hasLf)
        return LineBreak::Cr;
    if (hasLf && !hasCr)
        return LineBreak::Lf;
    // A mix such as "a\rb\nc" also lands here, as CR LF.
    return LineBreak::CrLf;
}

QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        // A CR right before an LF is one break: "a\r\nb" gives "a","b", but "a\n\rb" gives
        // "a","","b".
        if (c == '\r' && i + 1 < size && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // The text after the last break; after a trailing break it is empty, which adds the extra
    // empty line.
    lines.append(bytes.mid(start));
    return lines;
}

QByteArray joinLines(const QList<QByteArray> &lines, LineBreak style)
{
    return lines.join(lineBreakBytes(style));
}

static bool alreadyInStyle(const QByteArray &bytes, LineBreak style)
{
    switch (style) {
    case LineBreak::Lf:
        return !bytes.contains('\r');
    case LineBreak::Cr:
        return !bytes.contains('\n');
    case LineBreak::CrLf:
        break;
    }
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    // For CR LF every CR must be followed by an LF and no LF may stand alone: "a\r\nb" passes,
    // "a\rb" and "a\nb" fail.
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == '\r') {
            if (i + 1 >= size || data[i + 1] != '\n')
                return false;
            ++i;
        } else if (data[i] == '\n') {
            return false;
        }
    }
    return true;
}

QByteArray normalizeLineBreaks(const QByteArray &bytes, LineBreak style)
{
    // Most files already use one style throughout: hand back the same buffer.
    if (alreadyInStyle(bytes, style))
        return bytes;
    const QByteArray brk = lineBreakBytes(style);
    QByteArray out;
    // A sixteenth extra leaves room for one-byte breaks growing into two-byte ones.
    out.reserve(bytes.size() + bytes.size() / 16);
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        out.append(data + start, i - start);
        out.append(brk);
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The tail after the last break, which may be empty.
    out.append(data + start, size - start);
    return out;
}

QByteArray readTextFile(const QString &path)
{
    const QString failure = QStringLiteral("Cannot open file %1").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::UserError(failure);
    // A device or pipe reports size 0; read what it gives, with the same cap.
    if (file.size() > MaxTextFileSize)
        throw platform::UserError(failure + QStringLiteral(": it is larger than %1 MB").arg(MaxTextFileSize >> 20));
    QByteArray bytes;
    // A sequential device cannot be sized up front, so it is read in 1 MiB chunks and the cap is
    // checked after each one.
    if (file.isSequential()) {
        while (!file.atEnd()) {
            bytes += file.read(1 << 20);
            if (bytes.size() > MaxTextFileSize)
                throw platform::UserError(failure + QStringLiteral(": it is larger than %1 MB").arg(MaxTextFileSize >> 20));
            if (file.error() != QFileDevice::NoError)
                throw platform::UserError(failure);
        }
    } else {
        bytes = file.readAll();
        // A short read, for example from a file shrinking while it is read, counts as a failure
        // rather than returning partial text.
        if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
            throw platform::UserError(failure);
    }
    return bytes;
}

void writeTextFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // If any step fails, the QSaveFile is destroyed without commit, so its temporary file is
    // discarded and the target stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw platform::UserError(QStringLiteral("Cannot create file %1").arg(path));
}

} // namespace veltrum::panes
