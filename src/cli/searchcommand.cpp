#include "cli/clicommands.h"

#include "cli/cliarguments.h"

#include "discovery/searchfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <atomic>
#include <cstdio>

namespace veltrum::cli {

namespace {

const char kSearchUsage[] = "usage: veltrum-cli search DIR [--mask MASK] [--no-subfolders]\n";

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

    void writeLine(const QString &line)
    {
        m_buffer += QFile::encodeName(line);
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

} // namespace

int runSearchCommand(const QStringList &args)
{
    CliArguments arguments("search", kSearchUsage);
    QCommandLineParser &parser = arguments.parser();
    const QCommandLineOption maskOption(QStringLiteral("mask"),
                                        QStringLiteral("File-name mask with * and ?."),
                                        QStringLiteral("MASK"), QStringLiteral("*.apk"));
    const QCommandLineOption noSubfoldersOption(QStringLiteral("no-subfolders"),
                                                QStringLiteral("Search the folder alone."));
    parser.addOptions({maskOption, noSubfoldersOption});
    const std::optional<QString> given = arguments.parseSingle(args, QStringLiteral("folder"));
    if (!given)
        return 2;
    const QString &folder = *given;
    const QString mask = parser.value(maskOption);
    const bool includeSubfolders = !parser.isSet(noSubfoldersOption);
    if (folder.isEmpty())
        return arguments.usageError(QStringLiteral("no folder given"));
    if (!QFileInfo(folder).isDir())
        return arguments.usageError(QStringLiteral("not a folder: %1").arg(folder));

    BufferedWriter out(stdout);
    std::atomic_bool stopScan = false;
    discovery::SearchFiles(
        folder, mask, includeSubfolders, [&out](const QString &row) { out.writeLine(row); }, [] {},
        stopScan);
    if (!out.flush()) {
        QTextStream(stderr) << "veltrum-cli search: unable to write the results\n";
        return 1;
    }
    return 0;
}

} // namespace veltrum::cli
