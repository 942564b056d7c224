/*
 * Runs the cache sub-command on the folder platform::CacheFolder names. stats reports the entries
 * and bytes as text, or as one JSON object with --json; clear removes the entries and reports what
 * was freed. Exactly one action word is expected. A wrong word, or --json with clear, is a usage
 * error (2), and clear exits with 1 when any file could not be deleted.
 */
#include "cli/clicommands.h"

#include "cli/cliarguments.h"

#include "pipeline/decompilecache.h"
#include "platform/appplaces.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTextStream>

namespace veltrum::cli {

namespace {

const char kCacheUsage[] = "usage: veltrum-cli cache stats [--json] | clear\n";

// "118 MB" and the like, the same for every locale: scripts read it.
QString shortSize(qint64 bytes)
{
    // Powers of 1024, no decimals, C locale: 123731968 bytes give "118 MB" on every system.
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat);
}

} // namespace

// stats: the folder, its entries and bytes (the temporary files of a run at
// work included); clear: deletes the entries, also while a run uses them.
int runCacheCommand(const QStringList &args)
{
    CliArguments arguments("cache", kCacheUsage);
    QCommandLineParser &parser = arguments.parser();
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("One JSON object."));
    parser.addOption(jsonOption);
    const std::optional<QString> action = arguments.parseSingle(args, QStringLiteral("action"));
    // parseSingle has already printed the usage error.
    if (!action)
        return 2;
    const bool json = parser.isSet(jsonOption);
    const pipeline::DecompileCache cache(platform::CacheFolder());
    QTextStream out(stdout);

    if (*action == QLatin1String("stats")) {
        const pipeline::CacheUsage usage = cache.usage();
        if (json) {
            const QJsonObject object{{QStringLiteral("folder"), cache.root()},
                                     {QStringLiteral("entries"), usage.entries},
                                     {QStringLiteral("bytes"), usage.bytes}};
            out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
        } else {
            out << "Folder: " << cache.root() << '\n'
                << "Entries: " << usage.entries << '\n'
                << "Size: " << usage.bytes << " bytes (" << shortSize(usage.bytes) << ")\n";
        }
        return 0;
    }
    if (*action == QLatin1String("clear")) {
        if (json)
            return arguments.usageError(QStringLiteral("--json goes with stats"));
        const pipeline::CacheCleanup cleared = cache.clear();
        // Any failure makes the status 1; only the count and the first file that failed are
        // reported, and nothing goes to standard output.
        if (cleared.failures > 0) {
            QTextStream(stderr) << "veltrum-cli cache: " << cleared.failures << " files could not be deleted; the first: "
                                << cleared.firstFailure << '\n';
            return 1;
        }
        out << "Cleared " << cache.root() << ": " << cleared.removed << " files, " << shortSize(cleared.bytesFreed)
            << '\n';
        return 0;
    }
    // Any other word, an empty one included, is a usage error.
    return arguments.usageError(QStringLiteral("unknown action '%1'").arg(*action));
}

} // namespace veltrum::cli
