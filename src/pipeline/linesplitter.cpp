/*
 * Turns chunks of tool output into whole lines. The unfinished tail waits in m_pending between
 * calls, m_afterCr lets a CR LF split across two chunks end one line only, and m_pendingShown
 * keeps a tail that flush() already sent from coming out again when its break arrives.
 */
#include "pipeline/linesplitter.h"

#include <utility>

namespace veltrum::pipeline {

QStringList LineSplitter::feed(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    // The CR that ended the last chunk has already ended its line, so an LF at the start of this
    // chunk is skipped: feed("a\r") gives "a", then feed("\nb") gives nothing and leaves "b"
    // waiting.
    if (m_afterCr && !text.isEmpty()) {
        m_afterCr = false;
        if (text.front() == u'\n')
            start = 1;
    }
    for (qsizetype i = start; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        endLine(text.sliced(start, i - start), lines);
        if (c == u'\r') {
            if (i + 1 == text.size())
                m_afterCr = true;
            else if (text[i + 1] == u'\n')
                ++i;
        }
        start = i + 1;
    }
    m_pending += text.sliced(start);
    return lines;
}

QStringList LineSplitter::flush()
{
    if (m_pending.isEmpty())
        return {};
    m_pendingShown = true;
    return {std::exchange(m_pending, QString())};
}

void LineSplitter::endLine(QStringView rest, QStringList &lines)
{
    // After flush() gave "Continue?", a break arriving on its own adds no empty row. Any text
    // before the break becomes a new row.
    const bool onlyClosesShownRow = std::exchange(m_pendingShown, false) && m_pending.isEmpty()
        && rest.isEmpty();
    if (onlyClosesShownRow)
        return;
    if (m_pending.isEmpty()) {
        lines.append(rest.toString());
        return;
    }
    m_pending += rest;
    lines.append(std::exchange(m_pending, QString()));
}

} // namespace veltrum::pipeline
