/*
 * Runs the search subcommand. It parses the arguments into one folder, a mask (default *.apk) and
 * a subfolder switch, and checks that the folder is a directory. It then passes each row from
 * discovery::SearchFiles to a BufferedWriter on stdout. It returns 2 for usage errors, 1 if output
 * could not be written, and otherwise 0.
 */
#include "app/clicommands.h"

#include "discovery/searchfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <atomic>
#include <cstdio>

namespace veltrum::app {

namespace {

const char kSearchUsage[] = "usage: veltrum-cli search DIR [--mask MASK] [--no-subfolders]\n";

// Prints the message and the usage to stderr and returns 2, so parse errors can be returned
// directly.
int usageError(const QString &message)
{
    QTextStream err(stderr);
    err << "veltrum-cli search: " << message << '\n' << kSearchUsage;
    return 2;
}

// Rows go out in large blocks: a search of a big tree writes many thousands
// of lines, and one write per line would cost more than the search.
class BufferedWriter
{
public:
    explicit BufferedWriter(FILE *stream)
        : m_stream(stream)
    {
        // Extra room past the block means the line that crosses 64 KiB usually fits without a
        // reallocation.
        m_buffer.reserve(kBlock + 4096);
    }

    void writeLine(const QString &line)
    {
        // Converts to the local 8-bit file-name encoding. Once the buffer reaches 64 KiB, say
        // 65,600 bytes after a line, one fwrite sends it all.
        m_buffer += QFile::encodeName(line);
        m_buffer += '\n';
        if (m_buffer.size() >= kBlock)
            flush();
    }

    bool flush()
    {
        // After a failed write m_ok stays false, so later blocks are discarded rather than
        // written. The buffer is still cleared, so memory stays bounded.
        if (!m_buffer.isEmpty() && m_ok) {
            if (std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), m_stream) != size_t(m_buffer.size()))
                m_ok = false;
        }
        m_buffer.clear();
        if (std::fflush(m_stream) != 0)
            m_ok = false;
        // True only if every write and fflush so far succeeded.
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
    QString folder;
    bool haveFolder = false;
    QString mask = QStringLiteral("*.apk");
    bool includeSubfolders = true;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // After "--" every argument is positional, so a folder whose name starts with '-' can be
        // given. A lone "-" is also taken as the folder, because of the size check.
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg == QLatin1String("--mask")) {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("--mask needs a value"));
            mask = args.at(++i);
        } else if (!optionsEnded && arg.startsWith(QLatin1String("--mask="))) {
            mask = arg.mid(7);
        } else if (!optionsEnded && arg == QLatin1String("--no-subfolders")) {
            includeSubfolders = false;
        } else if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
            return usageError(QStringLiteral("unknown option '%1'").arg(arg));
        } else if (haveFolder) {
            return usageError(QStringLiteral("only one folder may be given"));
        } else {
            folder = arg;
            haveFolder = true;
        }
    }
    if (!haveFolder || folder.isEmpty())
        return usageError(QStringLiteral("no folder given"));
    if (!QFileInfo(folder).isDir())
        return usageError(QStringLiteral("not a folder: %1").arg(folder));

    BufferedWriter out(stdout);
    // Nothing sets this flag and the progress callback is empty, so the scan always runs to the
    // end.
    std::atomic_bool stopScan = false;
    discovery::SearchFiles(
        folder, mask, includeSubfolders, [&out](const QString &row) { out.writeLine(row); }, [] {},
        stopScan);
    // The final flush writes whatever is left under 64 KiB and also reports any failure from an
    // earlier block.
    if (!out.flush()) {
        QTextStream(stderr) << "veltrum-cli search: unable to write the results\n";
        return 1;
    }
    return 0;
}

} // namespace veltrum::app
