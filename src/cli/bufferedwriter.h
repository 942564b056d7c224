#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

namespace veltrum::cli {

// Rows go out in large blocks: a search of a big tree writes many thousands
// of lines, and one write per line would cost more than the search.
class BufferedWriter
{
public:
    explicit BufferedWriter(FILE *stream)
        : m_stream(stream)
    {
        m_buffer.reserve(kBlock + 4096);
    }

    void writeLine(const QString &line) { writeLine(QFile::encodeName(line)); }

    void writeLine(const QByteArray &line)
    {
        m_buffer += line;
        m_buffer += '\n';
        if (m_buffer.size() >= kBlock)
            flush();
    }

    bool flush()
    {
        if (!m_buffer.isEmpty() && m_ok) {
            if (std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), m_stream) != size_t(m_buffer.size()))
                m_ok = false;
        }
        m_buffer.clear();
        if (std::fflush(m_stream) != 0)
            m_ok = false;
        return m_ok;
    }

private:
    static constexpr qsizetype kBlock = 64 * 1024;
    FILE *m_stream;
    QByteArray m_buffer;
    bool m_ok = true;
};

} // namespace veltrum::cli
