/*
 * Lists files below one folder whose names match a * and ? mask, with *.apk as the default. The
 * folder, the mask and the subfolder choice go to discovery::SearchFiles, and each row it reports
 * becomes a line through a BufferedWriter. The status is 2 when parsing fails, 1 when the output
 * cannot be written, and 0 otherwise.
 */
#include "cli/clicommands.h"

#include "cli/bufferedwriter.h"
#include "cli/cliarguments.h"

#include "discovery/searchfiles.h"

#include <QFileInfo>
#include <QTextStream>

#include <atomic>

namespace veltrum::cli {

namespace {

const char kSearchUsage[] = "usage: veltrum-cli search DIR [--mask MASK] [--no-subfolders]\n";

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
    // An empty argument is caught before the isDir test so the message says no folder was given.
    if (folder.isEmpty())
        return arguments.usageError(QStringLiteral("no folder given"));
    if (!QFileInfo(folder).isDir())
        return arguments.usageError(QStringLiteral("not a folder: %1").arg(folder));

    BufferedWriter out(stdout);
    std::atomic_bool stopScan = false;
    // The second callback does nothing, and stopScan is never set here, so nothing in this command
    // cuts the scan short.
    discovery::SearchFiles(
        folder, mask, includeSubfolders, [&out](const QString &row) { out.writeLine(row); }, [] {},
        stopScan);
    // flush reports whether every buffered row reached stdout; a failed write, such as to a closed
    // pipe, gives status 1.
    if (!out.flush()) {
        QTextStream(stderr) << "veltrum-cli search: unable to write the results\n";
        return 1;
    }
    return 0;
}

} // namespace veltrum::cli
