#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace veltrum::pipeline {

// Cuts a tool's decoded output into lines, wherever the reads happened to
// end. A line ends at LF, CR LF or a lone CR; the break itself is dropped.
// Text after the last break waits for the rest of its line.
class LineSplitter
{
public:
    // The lines that text completes, in order; an empty line gives an empty
    // string. A CR at the end of text ends its line at once, and an LF that
    // opens the next text is taken as the second half of that CR LF.
    QStringList feed(QStringView text);

    // The waiting piece as a line of its own (nothing when none waits), for
    // a tool that has ended or a prompt that should not sit unseen. If the
    // tool goes on with that line, what follows starts a new row; a break
    // that comes straight after only closes the row already given.
    QStringList flush();

    bool hasPending() const { return !m_pending.isEmpty(); }

private:
    void endLine(QStringView rest, QStringList &lines);

    QString m_pending;
    bool m_afterCr = false;       // the last text ended in a CR
    bool m_pendingShown = false;  // the line's start went out through flush()
};

} // namespace veltrum::pipeline
