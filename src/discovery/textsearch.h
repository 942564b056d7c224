#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace veltrum::discovery {

// What kinds of file a search reads, by where apktool and the decompiler put
// them in a result folder: Java sources (below src/), smali (below smali*/),
// resources (XML and the other text files apktool writes). All is every
// text file below the folders given, hidden ones included, as `rg -uu` reads.
enum class SearchKind { Java = 0x1, Smali = 0x2, Resources = 0x4 };
Q_DECLARE_FLAGS(SearchKinds, SearchKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(SearchKinds)
inline constexpr SearchKinds AllSearchKinds = SearchKinds(0x7);

struct SearchQuery
{
    QString pattern;
    bool regex = false;     // else the pattern is literal text
    bool matchCase = false;
    bool wholeWord = false;
    SearchKinds kinds = AllSearchKinds;
    QStringList folders;    // searched below each; a result folder or any folder
    int maxHits = 10000;    // hits kept; the rest are only counted
    // Where in its line each match is. Output that shows whole lines (grep's)
    // does without: a regular expression then runs once over a line, not a
    // second time backwards to find where its match began.
    bool matchPlaces = true;
};

// One line that matches (a line matching several times is one hit, as grep
// and ripgrep count them), with its first match.
struct SearchHit
{
    QString path;      // absolute, with "/" separators
    int line = 0;      // 1-based
    // column, matchStart and matchLength are 0 when the query left out match places.
    int column = 0;    // 1-based, in bytes of the line as stored (ripgrep's --column)
    QString text;      // the line without its line break; cut around the match past 4 KB
    int matchStart = 0;  // the first match within text, in QString units
    int matchLength = 0;
};

struct SearchSummary
{
    qint64 hits = 0;         // all matching lines, kept or not
    qint64 keptHits = 0;     // at most the query's maxHits
    qint64 filesWithHits = 0;
    qint64 filesSearched = 0;
    bool stopped = false;
    QString error;           // a bad pattern, naming the position; nothing searched then
    qint64 milliseconds = 0;
};

// The text search over a result folder: widget-free, used by the window (on a
// worker thread) and by `veltrum-cli grep`. Files are read on every core the
// process may use; binary files (a NUL in the first 8 KB) are skipped, as grep
// does. Hits reach the sink in batches, in a stable order: by path, then line.
class TextSearch
{
public:
    using HitSink = std::function<void(const QList<SearchHit> &batch)>;

    // Empty when the query can run; else why not, naming the position of a
    // bad regular expression.
    static QString check(const SearchQuery &query);

    // Runs the query to its end or until stop is set (checked between files
    // and within long files). sink is called on the calling thread.
    static SearchSummary run(const SearchQuery &query, const HitSink &sink, const std::atomic_bool &stop);
};

} // namespace veltrum::discovery
