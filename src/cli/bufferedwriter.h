#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringEncoder>

#include <cstdio>
#include <string>

namespace veltrum::cli {

// Rows go out in large blocks: a search of a big tree writes many thousands
// of lines, and one write (or one allocation) per line would cost more than
// the search. The block's memory is kept from one block to the next.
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
        write(line);
        endLine();
    }

    // A line in pieces: write() them, then endLine().
    void write(QByteArrayView bytes) { m_buffer.append(bytes.data(), size_t(bytes.size())); }

    void write(char c) { m_buffer.push_back(c); }

    void writeNumber(qint64 number)
    {
        char digits[24];
        write(QByteArrayView(digits, std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(number))));
    }

    // The text in UTF-8, without an intermediate copy.
    void writeUtf8(QStringView text)
    {
        const size_t used = m_buffer.size();
        m_buffer.resize(used + size_t(m_encoder.requiredSpace(text.size())));
        char *end = m_encoder.appendToBuffer(m_buffer.data() + used, text);
        m_buffer.resize(size_t(end - m_buffer.data()));
    }

    void endLine()
    {
        m_buffer.push_back('\n');
        if (m_buffer.size() >= size_t(kBlock))
            flush();
    }

    bool flush()
    {
        if (!m_buffer.empty() && m_ok) {
            if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream) != m_buffer.size())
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
    std::string m_buffer;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    bool m_ok = true;
};

} // namespace veltrum::cli
