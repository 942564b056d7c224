/*
 * Runs a grep-like text search. The options become a discovery::SearchQuery, and TextSearch::run
 * searches each folder in turn. Hits come back in batches to a callback, which writes them through
 * a BufferedWriter either as 'path:line:text' or as compact JSON objects. PathSpelling turns the
 * absolute hit paths back into the spelling the user typed. The --max budget is shared across
 * folders by lowering maxHits by the number of hits already shown. The exit status is 0 when
 * anything matched, 1 when nothing did, and 2 on a query problem, a search error or a failed
 * write.
 */
#include "cli/clicommands.h"

#include "cli/bufferedwriter.h"
#include "cli/cliarguments.h"

#include "discovery/textsearch.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <atomic>
#include <climits>

namespace veltrum::cli {

namespace {

const char kGrepUsage[] =
    "usage: veltrum-cli grep [--regex] [--ignore-case] [--word] [--kind java|smali|res|all] [--json] [--max N] PATTERN [FOLDER...]\n";

// Matching is case-sensitive, so 'Java' gives nullopt and the caller reports it as an unknown
// kind.
std::optional<discovery::SearchKinds> kindsNamed(const QString &name)
{
    if (name == QLatin1String("java"))
        return discovery::SearchKinds(discovery::SearchKind::Java);
    if (name == QLatin1String("smali"))
        return discovery::SearchKinds(discovery::SearchKind::Smali);
    if (name == QLatin1String("res"))
        return discovery::SearchKinds(discovery::SearchKind::Resources);
    if (name == QLatin1String("all"))
        return discovery::AllSearchKinds;
    return std::nullopt;
}

// Hits name their files absolutely; the output names them the way ripgrep
// does: below the folder as the user wrote it, or relative to the current
// folder when none was given.
class PathSpelling
{
public:
    // cleanPath drops any trailing slash except on the root '/', so m_absolute can be cut off the
    // front of a hit's path as a prefix.
    PathSpelling(const QString &given, bool implicit)
        : m_given(given), m_implicit(implicit),
          m_absolute(QDir::cleanPath(QDir(given).absolutePath()))
    {
    }

    // Expects absolute to start with m_absolute. Example: given 'out/' with m_absolute
    // '/home/u/out', the hit '/home/u/out/a/B.java' leaves below = '/a/B.java'. Since given ends
    // in '/', the result is 'out/a/B.java', and given 'out' yields the same. With the implicit
    // '.', the leading slash is dropped, giving 'a/B.java'.
    QString spell(const QString &absolute) const
    {
        // A hit on the given path itself, as when FOLDER names a file, keeps the user's own words.
        if (absolute == m_absolute)
            return m_given;
        QString below = absolute.mid(m_absolute.size());
        // For the root '/', the cut also removes the hit's separator, so it is put back: '/etc/x'
        // below '/' gives '/etc/x'.
        if (m_absolute.endsWith(QLatin1Char('/')))
            below.prepend(QLatin1Char('/'));
        if (m_implicit)
            return below.mid(1);
        return m_given.endsWith(QLatin1Char('/')) ? m_given + below.mid(1) : m_given + below;
    }

private:
    QString m_given;
    bool m_implicit;
    QString m_absolute;
};

QByteArray jsonLine(const QString &path, const discovery::SearchHit &hit)
{
    const QJsonObject object{
        {QStringLiteral("path"), path},
        {QStringLiteral("line"), hit.line},
        {QStringLiteral("column"), hit.column},
        {QStringLiteral("text"), hit.text},
        {QStringLiteral("matchStart"), hit.matchStart},
        {QStringLiteral("matchLength"), hit.matchLength},
    };
    // Compact output keeps each object on one line, so the output holds one object per hit.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

int runGrepCommand(const QStringList &args)
{
    CliArguments arguments("grep", kGrepUsage);
    QCommandLineParser &parser = arguments.parser();
    const QCommandLineOption regexOption(QStringLiteral("regex"), QStringLiteral("PATTERN is a regular expression (RE2)."));
    const QCommandLineOption ignoreCaseOption(QStringLiteral("ignore-case"), QStringLiteral("Letter case does not count."));
    const QCommandLineOption wordOption(QStringLiteral("word"), QStringLiteral("Whole words only."));
    const QCommandLineOption kindOption(QStringLiteral("kind"), QStringLiteral("java, smali, res or all."),
                                       QStringLiteral("KIND"), QStringLiteral("all"));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("One JSON object per hit."));
    const QCommandLineOption maxOption(QStringLiteral("max"), QStringLiteral("Print at most N hits."), QStringLiteral("N"));
    parser.addOptions({regexOption, ignoreCaseOption, wordOption, kindOption, jsonOption, maxOption});
    // nullopt means the arguments were already rejected. The first positional is PATTERN and any
    // further ones are folders.
    const std::optional<QStringList> positional = arguments.parseSome(args, QStringLiteral("pattern"));
    if (!positional)
        return 2;

    discovery::SearchQuery query;
    query.pattern = positional->first();
    query.regex = parser.isSet(regexOption);
    query.matchCase = !parser.isSet(ignoreCaseOption);
    query.wholeWord = parser.isSet(wordOption);
    const std::optional<discovery::SearchKinds> kinds = kindsNamed(parser.value(kindOption));
    if (!kinds)
        return arguments.usageError(QStringLiteral("unknown kind '%1' (java, smali, res or all)").arg(parser.value(kindOption)));
    query.kinds = *kinds;
    // Without --max there is no limit. '--max 0' passes the check, while a negative or non-numeric
    // value is a usage error.
    query.maxHits = INT_MAX;
    if (parser.isSet(maxOption)) {
        bool ok = false;
        query.maxHits = parser.value(maxOption).toInt(&ok);
        if (!ok || query.maxHits < 0)
            return arguments.usageError(QStringLiteral("--max wants a number of hits, not '%1'").arg(parser.value(maxOption)));
    }
    // With only a pattern the search runs in '.', and implicitFolder makes spell print paths
    // relative to it with no './' prefix.
    const bool implicitFolder = positional->size() == 1;
    const QStringList folders = implicitFolder ? QStringList{QStringLiteral(".")} : positional->mid(1);
    for (const QString &folder : folders) {
        // Every path is checked before any search starts, so a typo in the last folder produces no
        // partial output.
        if (folder.isEmpty() || !QFileInfo::exists(folder))
            return arguments.usageError(QStringLiteral("no such folder: %1").arg(folder));
    }
    query.folders = folders;
    // A non-empty answer from check ends the command with status 2 before anything is searched.
    if (const QString problem = discovery::TextSearch::check(query); !problem.isEmpty()) {
        QTextStream(stderr) << "veltrum-cli grep: " << problem << '\n';
        return 2;
    }

    // One search per folder, in the order given, as ripgrep walks its arguments.
    const bool json = parser.isSet(jsonOption);
    // Match positions are requested only when they will be printed, which is in JSON.
    query.matchPlaces = json;
    const int maxHits = query.maxHits;
    BufferedWriter out(stdout);
    // Nothing here sets this flag; run only receives it, so each folder's search runs without an
    // outside stop.
    std::atomic_bool stop = false;
    qint64 found = 0;
    qint64 shown = 0;
    QString lastPath;
    QString spelled;
    QByteArray spelledBytes;
    for (const QString &folder : folders) {
        const PathSpelling spelling(folder, implicitFolder);
        // The cached spelling belongs to the previous folder's PathSpelling, so it is dropped for
        // each new folder.
        lastPath.clear();
        query.folders = QStringList{folder};
        // This is the remaining budget. With --max 10 and 4 hits shown in the first folder, the
        // second folder may keep 6. Without --max, INT_MAX minus shown stays positive.
        query.maxHits = int(maxHits - shown);
        const discovery::SearchSummary summary = discovery::TextSearch::run(
            query,
            [&](const QList<discovery::SearchHit> &batch) {
                for (const discovery::SearchHit &hit : batch) {
                    // A file's hits share one path string; spell it once per file.
                    if (hit.path.constData() != lastPath.constData() || hit.path != lastPath) {
                        lastPath = hit.path;
                        spelled = spelling.spell(hit.path);
                        // The ':' after the path is baked in once per file, so each plain line is
                        // the cached bytes, the line number, ':' and the text.
                        spelledBytes = spelled.toUtf8() + ':';
                    }
                    if (json) {
                        out.writeLine(jsonLine(spelled, hit));
                    } else {
                        out.write(spelledBytes);
                        out.writeNumber(hit.line);
                        out.write(':');
                        out.writeUtf8(hit.text);
                        out.endLine();
                    }
                }
            },
            stop);
        // Output already written is flushed before the error so it appears first. Later folders
        // are not searched.
        if (!summary.error.isEmpty()) {
            out.flush();
            QTextStream(stderr) << "veltrum-cli grep: " << summary.error << '\n';
            return 2;
        }
        // found counts every match and shown counts those kept under the budget; the difference is
        // reported below.
        found += summary.hits;
        shown += summary.keptHits;
    }
    if (!out.flush()) {
        QTextStream(stderr) << "veltrum-cli grep: unable to write the results\n";
        return 2;
    }
    // For example, 25 matches with --max 10 prints '15 more matching lines not shown (--max 10)'.
    if (found > shown)
        QTextStream(stderr) << "veltrum-cli grep: " << found - shown << " more matching lines not shown (--max "
                            << maxHits << ")\n";
    // The status is 0 when anything matched, even if none of it was shown.
    return found > 0 ? 0 : 1;
}

} // namespace veltrum::cli
