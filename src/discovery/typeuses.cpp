#include "discovery/typeuses.h"

#include "discovery/javasource.h"

#include <QDir>
#include <QDirIterator>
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
    // The last dotted part of the nested name, so "Outer.Inner" gives "Inner".
    return nameInPackage.section(QLatin1Char('.'), -1);
}

// Leading parts that start with a lower-case letter make the package, but the last part always
// stays in the name: "com.app.Outer.Inner" gives package "com.app" and name "Outer.Inner", and
// "a.b" gives "a" and "b"; an empty part ends the package.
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
    // Spaces are removed from each capture, so "com.app . *" compares equal to the "com.app.*"
    // entries built below.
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
    // The package plus the top-level part of the nested name: package "com.app" with "Outer.Inner"
    // gives "com.app.Outer".
    const QString outer = type.packageName.isEmpty()
                              ? type.nameInPackage.section(QLatin1Char('.'), 0, 0)
                              : type.packageName + QLatin1Char('.') + type.nameInPackage.section(QLatin1Char('.'), 0, 0);
    // Any of these imports lets a file write the simple name (or Outer.Inner).
    QSet<QString> seeing{qualified, outer, outer + QStringLiteral(".*")};
    if (!type.packageName.isEmpty())
        seeing.insert(type.packageName + QStringLiteral(".*"));
    // For "com.app.A.B.C" this is "com.app.A.B", whose wildcard import names C directly.
    const QString enclosing = qualified.section(QLatin1Char('.'), 0, -2);
    if (type.nameInPackage.contains(QLatin1Char('.')))
        seeing.insert(enclosing + QStringLiteral(".*"));

    // The lookbehind rejects a match inside a longer dotted name such as "x.com.app.Foo". The
    // lookahead rejects "com.app.FooBar" but allows "com.app.Foo.Inner".
    const QRegularExpression writesQualified(QStringLiteral("(?<![\\w$.])%1(?![\\w$])")
                                                 .arg(QRegularExpression::escape(qualified)));
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.java")}, QDir::Files, QDirIterator::Subdirectories);
    // Once stop is set, the walk ends and the list holds only the files found so far.
    while (it.hasNext() && !stop) {
        const QString path = it.next();
        // Only files directly in the package folder see the type without an import; subpackage
        // folders do not match this exact comparison.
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

SearchSummary FindTypeUses(const QString &sourcesRoot, const TypeName &type, const TextSearch::HitSink &sink,
                           const std::atomic_bool &stop)
{
    const QStringList files = FilesThatMaySeeType(sourcesRoot, type, stop);
    // These paths come from the absolute root with "/" separators, the same form as
    // SearchHit::path, so contains() compares like with like.
    const QSet<QString> chosen(files.cbegin(), files.cend());
    const SearchQuery query = TypeUsesQuery(sourcesRoot, type);
    // The engine reads the whole of src/ on every core; the hits outside
    // the files that can see the type belong to some other type of that name.
    qint64 kept = 0;
    QSet<QString> keptFiles;
    SearchSummary summary = TextSearch::run(query, [&](const QList<SearchHit> &batch) {
        QList<SearchHit> mine;
        for (const SearchHit &hit : batch) {
            if (chosen.contains(hit.path)) {
                mine << hit;
                keptFiles.insert(hit.path);
            }
        }
        kept += mine.size();
        if (!mine.isEmpty())
            sink(mine);
    }, stop);
    // Hits and files are recounted from the filtered batches, while filesSearched stays the
    // engine's count of every file it read.
    summary.hits = summary.keptHits = kept;
    summary.filesWithHits = keptFiles.size();
    return summary;
}

} // namespace veltrum::discovery
