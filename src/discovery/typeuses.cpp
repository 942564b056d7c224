#include "discovery/typeuses.h"

#include "discovery/javasource.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace veltrum::discovery {

QString TypeName::qualified() const
{
    return packageName.isEmpty() ? nameInPackage : packageName + QLatin1Char('.') + nameInPackage;
}

QString TypeName::simpleName() const
{
    return nameInPackage.section(QLatin1Char('.'), -1);
}

TypeName TypeName::guess(const QString &qualifiedName)
{
    const QStringList parts = qualifiedName.split(QLatin1Char('.'));
    int k = 0;
    while (k + 1 < parts.size() && !parts.at(k).isEmpty() && parts.at(k).at(0).isLower())
        ++k;
    return {parts.mid(0, k).join(QLatin1Char('.')), parts.mid(k).join(QLatin1Char('.'))};
}

namespace {

// The imports of a file, read line by line: decompiled files hold one per line.
QStringList importsOf(const QString &text)
{
    static const QRegularExpression import(QStringLiteral("^\\s*import\\s+([\\w.$]+(?:\\s*\\.\\s*\\*)?)\\s*;"),
                                           QRegularExpression::MultilineOption);
    QStringList names;
    auto it = import.globalMatch(text);
    while (it.hasNext())
        names << it.next().captured(1).remove(QLatin1Char(' '));
    return names;
}

} // namespace

QStringList FilesThatMaySeeType(const QString &sourcesRoot, const TypeName &type, const std::atomic_bool &stop)
{
    const QString root = QDir(sourcesRoot).absolutePath();
    const QString packageFolder = type.packageName.isEmpty()
                                      ? root
                                      : root + QLatin1Char('/') + QString(type.packageName).replace(QLatin1Char('.'), QLatin1Char('/'));
    const QString qualified = type.qualified();
    const QString outer = type.packageName.isEmpty()
                              ? type.nameInPackage.section(QLatin1Char('.'), 0, 0)
                              : type.packageName + QLatin1Char('.') + type.nameInPackage.section(QLatin1Char('.'), 0, 0);
    // Any of these imports lets a file write the simple name (or Outer.Inner).
    QSet<QString> seeing{qualified, outer, outer + QStringLiteral(".*")};
    if (!type.packageName.isEmpty())
        seeing.insert(type.packageName + QStringLiteral(".*"));
    const QString enclosing = qualified.section(QLatin1Char('.'), 0, -2);
    if (type.nameInPackage.contains(QLatin1Char('.')))
        seeing.insert(enclosing + QStringLiteral(".*"));

    const QRegularExpression writesQualified(QStringLiteral("(?<![\\w$.])%1(?![\\w$])")
                                                 .arg(QRegularExpression::escape(qualified)));
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.java")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext() && !stop) {
        const QString path = it.next();
        if (QFileInfo(path).absolutePath() == packageFolder) {
            files << path;
            continue;
        }
        const QString text = ReadJavaText(path);
        bool sees = writesQualified.match(text).hasMatch();
        for (const QString &import : importsOf(text))
            sees = sees || seeing.contains(import);
        if (sees)
            files << path;
    }
    files.sort();
    return files;
}

SearchQuery TypeUsesQuery(const QString &sourcesRoot, const TypeName &type)
{
    SearchQuery query;
    query.pattern = type.simpleName();
    query.wholeWord = true;
    query.matchCase = true;
    query.kinds = SearchKind::Java;
    query.folders = {QDir(sourcesRoot).absolutePath()};
    return query;
}

namespace {

#ifndef VELTRUM_HAVE_TEXT_SEARCH
// Until the text search engine is part of the build, the chosen files are
// searched here: whole words, match case, the first match of each line.
SearchSummary searchFiles(const QStringList &files, const QString &word, const TextSearch::HitSink &sink,
                          const std::atomic_bool &stop)
{
    QElapsedTimer clock;
    clock.start();
    SearchSummary summary;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    for (const QString &path : files) {
        if (stop) {
            summary.stopped = true;
            break;
        }
        ++summary.filesSearched;
        const QStringList lines = ReadJavaText(path).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        QList<SearchHit> batch;
        for (int l = 0; l < lines.size(); ++l) {
            const QString &line = lines.at(l);
            for (qsizetype at = line.indexOf(word); at >= 0; at = line.indexOf(word, at + 1)) {
                const qsizetype end = at + word.size();
                if ((at > 0 && isWordChar(line.at(at - 1))) || (end < line.size() && isWordChar(line.at(end))))
                    continue;
                SearchHit hit;
                hit.path = path;
                hit.line = l + 1;
                hit.column = int(line.left(at).toUtf8().size()) + 1;
                hit.text = line;
                hit.matchStart = int(at);
                hit.matchLength = int(word.size());
                batch << hit;
                break;
            }
        }
        if (!batch.isEmpty()) {
            ++summary.filesWithHits;
            summary.hits += batch.size();
            summary.keptHits += batch.size();
            sink(batch);
        }
    }
    summary.milliseconds = clock.elapsed();
    return summary;
}
#endif

} // namespace

SearchSummary FindTypeUses(const QString &sourcesRoot, const TypeName &type, const TextSearch::HitSink &sink,
                           const std::atomic_bool &stop)
{
    const QStringList files = FilesThatMaySeeType(sourcesRoot, type, stop);
#ifdef VELTRUM_HAVE_TEXT_SEARCH
    const QSet<QString> chosen(files.cbegin(), files.cend());
    SearchQuery query = TypeUsesQuery(sourcesRoot, type);
    // The engine reads the whole of src/ on every core; the hits outside
    // the files that can see the type are some other type of that name.
    SearchSummary summary = TextSearch::run(query, [&](const QList<SearchHit> &batch) {
        QList<SearchHit> kept;
        for (const SearchHit &hit : batch) {
            if (chosen.contains(hit.path))
                kept << hit;
        }
        if (!kept.isEmpty())
            sink(kept);
    }, stop);
    return summary;
#else
    return searchFiles(files, type.simpleName(), sink, stop);
#endif
}

} // namespace veltrum::discovery
