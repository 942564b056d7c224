#pragma once

#include "pipeline/jobhost.h"
#include "pipeline/outputline.h"
#include "pipeline/timestamp.h"

#include <QStringList>

#include <vector>

namespace veltrum::pipeline {

// The rows of one run of a job: each goes to the host as it comes, and all
// of them are kept for the log the host gets at the end.
class JobRows
{
public:
    explicit JobRows(JobHost &host) : m_rowsHost(host) {}

    void add(const OutputLine &row)
    {
        m_rows.push_back(row);
        m_rowsHost.appendRow(row);
    }
    void add(const QString &text, Colour colour) { add(OutputLine{text, colour}); }
    void blank() { add(QString(), colours::White); }
    // A row of the job's own progress: stamped with the time, pale blue.
    void progress(const QString &text) { add(TimeStamp() + text, colours::PaleBlue); }

    // Every row's text, for the log.
    QStringList lines() const
    {
        QStringList lines;
        lines.reserve(qsizetype(m_rows.size()));
        for (const OutputLine &row : m_rows)
            lines.append(row.text);
        return lines;
    }

private:
    JobHost &m_rowsHost;
    std::vector<OutputLine> m_rows;
};

} // namespace veltrum::pipeline
