/*
 * Tests TextSearch::run and TextSearch::check against folders of files written into temporary
 * folders. The search helper points a query at one root, collects the batches passed to the sink
 * and counts them. described turns hits into compact strings for comparison with expected lists.
 * The tests cover one hit per matching line in path order then line order, the filters by kind,
 * byte columns beside character offsets, long lines cut around the match, maxHits trimming, the
 * stop flag, refused queries with their messages, exceptions from the sink, and, when rg is
 * installed, agreement with ripgrep.
 */
#include "discovery/textsearch.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <tuple>

using veltrum::discovery::AllSearchKinds;
using veltrum::discovery::SearchHit;
using veltrum::discovery::SearchKind;
using veltrum::discovery::SearchKinds;
using veltrum::discovery::SearchQuery;
using veltrum::discovery::SearchSummary;
using veltrum::discovery::TextSearch;

namespace {

// A folder of text files written by the test.
class TextTree
{
public:
    // The files live under the QTemporaryDir, which removes them when the tree goes out of scope.
    QString root() const { return m_dir.path(); }

    void write(const QString &relative, const QByteArray &bytes) const
    {
        veltrum::test::writeBytes(root() + '/' + relative, bytes);
    }

private:
    QTemporaryDir m_dir;
};

// What one run delivered: every hit in sink order, the summary run returns, and how many times the
// sink was called.
struct SearchRun
{
    QList<SearchHit> hits;
    SearchSummary summary;
    int batches = 0;
};

SearchRun search(SearchQuery query, const QString &root)
{
    // Replaces any folders the caller set with the single root given.
    query.folders = QStringList{root};
    SearchRun run;
    std::atomic_bool stop = false;
    run.summary = TextSearch::run(
        query,
        [&run](const QList<SearchHit> &batch) {
            // The search must never hand the sink an empty batch.
            EXPECT_FALSE(batch.isEmpty());
            run.hits += batch;
            ++run.batches;
        },
        stop);
    return run;
}

// "relative/path:line:column:matchStart:matchLength", one per hit.
QStringList described(const QList<SearchHit> &hits, const QString &root)
{
    // Paths are made relative to root, so expected lists do not depend on the temporary folder's
    // name.
    QStringList rows;
    for (const SearchHit &hit : hits) {
        rows << QStringLiteral("%1:%2:%3:%4:%5")
                    .arg(QDir(root).relativeFilePath(hit.path))
                    .arg(hit.line)
                    .arg(hit.column)
                    .arg(hit.matchStart)
                    .arg(hit.matchLength);
    }
    return rows;
}

// A small result folder: Java, two smali folders, resources, a hidden file, a binary.
void writeResultFolder(const TextTree &tree)
{
    tree.write("app/src/com/ex/Main.java",
               "package com.ex;\n"
               "class Main {\n"
               "  String name = \"Hello\";\r\n"
               "  int count; // hello_world\n"
               "  void hello() {}\n"
               "}\n");
    tree.write("app/src/com/ex/readme.txt", "hello in src, not Java\n");
    tree.write("app/smali/com/ex/Main.smali",
               ".class Lcom/ex/Main;\n"
               ".method hello()V\n"
               "  const-string v0, \"Hello\"\n"
               ".end method\n");
    tree.write("app/smali_classes2/com/ex/Two.smali", "# HELLO there\n");
    tree.write("app/res/values/strings.xml",
               "<string name=\"hello\">Hello, w\xc3\xb6rld</string>\n"
               "<!-- w\xc3\xb6 w -->\n");
    tree.write("app/AndroidManifest.xml", "<manifest package=\"com.ex\"/>\n");
    tree.write("app/.hidden/notes.txt", "hello hidden\n");
    tree.write("app/assets/data.bin", QByteArray("hello\0binary\nhello\n", 19));
}

// One parameterized query and the hits it must give, each in the form produced by described.
struct QueryCase
{
    const char *name;
    QString pattern;
    bool regex;
    bool matchCase;
    bool wholeWord;
    SearchKinds kinds;
    QStringList expected;
};

// gtest prints a case by this name instead of dumping its bytes.
void PrintTo(const QueryCase &c, std::ostream *os)
{
    *os << c.name;
}

class TextSearchQueries : public testing::TestWithParam<QueryCase>
{
};

TEST_P(TextSearchQueries, FindEachMatchingLineOnceInPathOrder)
{
    const QueryCase &c = GetParam();
    TextTree tree;
    writeResultFolder(tree);
    SearchQuery query;
    query.pattern = c.pattern;
    query.regex = c.regex;
    query.matchCase = c.matchCase;
    query.wholeWord = c.wholeWord;
    query.kinds = c.kinds;
    const SearchRun run = search(query, tree.root() + "/app");
    EXPECT_EQ(described(run.hits, tree.root() + "/app"), c.expected);
    EXPECT_TRUE(run.summary.error.isEmpty()) << run.summary.error.toStdString();
    // No maxHits is set here, so everything found is also kept.
    EXPECT_EQ(run.summary.hits, c.expected.size());
    EXPECT_EQ(run.summary.keptHits, c.expected.size());
    EXPECT_FALSE(run.summary.stopped);
    for (const SearchHit &hit : run.hits) {
        EXPECT_FALSE(hit.text.contains('\r') || hit.text.contains('\n')) << hit.text.toStdString();
        // A case-sensitive literal's match span must equal the pattern exactly.
        if (c.matchCase && !c.regex)
            EXPECT_EQ(hit.text.mid(hit.matchStart, hit.matchLength), c.pattern);
    }

    // Without match places, the same lines with their places left at 0.
    query.matchPlaces = false;
    // Turning matchPlaces off must not change which lines are found or their order.
    const SearchRun lines = search(query, tree.root() + "/app");
    ASSERT_EQ(lines.hits.size(), run.hits.size());
    for (qsizetype i = 0; i < run.hits.size(); ++i) {
        const SearchHit &placed = run.hits[i];
        const SearchHit &line = lines.hits[i];
        EXPECT_EQ(std::tie(line.path, line.line, line.text), std::tie(placed.path, placed.line, placed.text));
        EXPECT_EQ(std::tie(line.column, line.matchStart, line.matchLength), std::make_tuple(0, 0, 0));
    }
}

// The list is sorted by relative path, so ".hidden" comes first because '.' sorts before letters.
// In "res/values/strings.xml:1:15:14:5", "hello" starts at character 14, giving column 15.
const QStringList kAllHello = {
    ".hidden/notes.txt:1:1:0:5",
    "res/values/strings.xml:1:15:14:5",
    "smali/com/ex/Main.smali:2:9:8:5",
    "smali/com/ex/Main.smali:3:21:20:5",
    "smali_classes2/com/ex/Two.smali:1:3:2:5",
    "src/com/ex/Main.java:3:18:17:5",
    "src/com/ex/Main.java:4:17:16:5",
    "src/com/ex/Main.java:5:8:7:5",
    "src/com/ex/readme.txt:1:1:0:5",
};

INSTANTIATE_TEST_SUITE_P(
    Cases, TextSearchQueries,
    testing::Values(
        QueryCase{"literal", "Hello", false, true, false, AllSearchKinds,
                  {"res/values/strings.xml:1:22:21:5", "smali/com/ex/Main.smali:3:21:20:5",
                   "src/com/ex/Main.java:3:18:17:5"}},
        QueryCase{"literal_is_not_a_regex", "hello()", false, true, false, AllSearchKinds,
                  {"smali/com/ex/Main.smali:2:9:8:7", "src/com/ex/Main.java:5:8:7:7"}},
        QueryCase{"ignore_case_binary_skipped_hidden_read", "hello", false, false, false, AllSearchKinds, kAllHello},
        QueryCase{"regex", "c(o|ou)nt|o, w", true, true, false, AllSearchKinds,
                  {"res/values/strings.xml:1:26:25:4", "src/com/ex/Main.java:4:7:6:5"}},
        QueryCase{"regex_ignore_case", "^\\S*hello", true, false, false, AllSearchKinds,
                  {".hidden/notes.txt:1:1:0:5", "src/com/ex/readme.txt:1:1:0:5"}},
        // An underscore is a word character; a quote, a bracket and a line's edge are not.
        QueryCase{"whole_word", "hello", false, false, true, AllSearchKinds,
                  {".hidden/notes.txt:1:1:0:5", "res/values/strings.xml:1:15:14:5",
                   "smali/com/ex/Main.smali:2:9:8:5", "smali/com/ex/Main.smali:3:21:20:5",
                   "smali_classes2/com/ex/Two.smali:1:3:2:5", "src/com/ex/Main.java:3:18:17:5",
                   "src/com/ex/Main.java:5:8:7:5", "src/com/ex/readme.txt:1:1:0:5"}},
        // A letter outside ASCII joins a word, as in ripgrep; columns count bytes, matchStart characters.
        QueryCase{"whole_word_unicode", "w", false, true, true, AllSearchKinds, {"res/values/strings.xml:2:10:8:1"}},
        QueryCase{"columns_in_bytes", "ld<", false, true, false, AllSearchKinds, {"res/values/strings.xml:1:33:31:3"}},
        QueryCase{"whole_word_regex", "he\\w+", true, false, true, AllSearchKinds,
                  {".hidden/notes.txt:1:1:0:5", "res/values/strings.xml:1:15:14:5",
                   "smali/com/ex/Main.smali:2:9:8:5", "smali/com/ex/Main.smali:3:21:20:5",
                   "smali_classes2/com/ex/Two.smali:1:3:2:5", "src/com/ex/Main.java:3:18:17:5",
                   "src/com/ex/Main.java:4:17:16:11", "src/com/ex/Main.java:5:8:7:5",
                   "src/com/ex/readme.txt:1:1:0:5"}},
        QueryCase{"java_only", "hello", false, false, false, SearchKinds(SearchKind::Java),
                  {"src/com/ex/Main.java:3:18:17:5", "src/com/ex/Main.java:4:17:16:5", "src/com/ex/Main.java:5:8:7:5"}},
        QueryCase{"smali_only", "hello", false, false, false, SearchKinds(SearchKind::Smali),
                  {"smali/com/ex/Main.smali:2:9:8:5", "smali/com/ex/Main.smali:3:21:20:5",
                   "smali_classes2/com/ex/Two.smali:1:3:2:5"}},
        QueryCase{"resources_only", "hello", false, false, false, SearchKinds(SearchKind::Resources),
                  {".hidden/notes.txt:1:1:0:5", "res/values/strings.xml:1:15:14:5", "src/com/ex/readme.txt:1:1:0:5"}},
        QueryCase{"java_and_smali", "hello", false, false, false, SearchKind::Java | SearchKind::Smali,
                  {"smali/com/ex/Main.smali:2:9:8:5", "smali/com/ex/Main.smali:3:21:20:5",
                   "smali_classes2/com/ex/Two.smali:1:3:2:5", "src/com/ex/Main.java:3:18:17:5",
                   "src/com/ex/Main.java:4:17:16:5", "src/com/ex/Main.java:5:8:7:5"}},
        QueryCase{"nothing", "absent", false, false, false, AllSearchKinds, {}}),
    [](const testing::TestParamInfo<QueryCase> &info) { return std::string(info.param.name); });

// The first line checks that CRLF is stripped. The second line is over 15,000 bytes, so it must be
// cut around the match.
TEST(TextSearch, TheTextIsTheLineAndLongLinesAreCutAroundTheMatch)
{
    TextTree tree;
    const QByteArray head = QByteArray(6000, 'a') + "\xc3\xa9";   // a two-byte letter before the match
    const QByteArray line = head + "NEEDLE" + QByteArray(9000, 'b');
    tree.write("long.txt", "short NEEDLE line\r\n" + line + "\n");
    SearchQuery query;
    query.pattern = "NEEDLE";
    query.matchCase = true;
    const SearchRun run = search(query, tree.root());
    ASSERT_EQ(run.hits.size(), 2);
    EXPECT_EQ(run.hits[0].text, "short NEEDLE line");
    const SearchHit &cut = run.hits[1];
    EXPECT_EQ(cut.line, 2);
    // Columns count bytes of the whole line: 6000 a's plus the two-byte é give column 6003, even
    // though the text is cut.
    EXPECT_EQ(cut.column, head.size() + 1);
    EXPECT_TRUE(cut.text.startsWith(QStringLiteral("\u2026"))) << cut.text.left(10).toStdString();
    EXPECT_TRUE(cut.text.endsWith(QStringLiteral("\u2026")));
    // An ellipsis marks each cut end, and the kept text stays between 2 KiB and 4 KiB plus the two
    // ellipsis characters.
    EXPECT_LE(cut.text.size(), 4 * 1024 + 2);
    EXPECT_GT(cut.text.size(), 2 * 1024);
    EXPECT_EQ(cut.text.mid(cut.matchStart, cut.matchLength), "NEEDLE");
    // The cut keeps the two-byte é just before the match whole.
    EXPECT_EQ(cut.text.mid(cut.matchStart - 1, 1), QStringLiteral("\u00e9"));
}

// Many files, so workers finish out of order; names that sort differently by
// whole path and by component (ripgrep sorts by component, "/" first).
void writeOrderTree(const TextTree &tree)
{
    for (int i = 299; i >= 0; --i)
        tree.write(QStringLiteral("many/f%1.txt").arg(i, 3, 10, QLatin1Char('0')),
                   QByteArray("x\nmark\n").repeated(10));
    // Six files with two hits each bring the total to 3012 hits in 306 files. By component, "a"
    // (the folder) sorts before "a-b.txt", but a whole-path sort would put "a-b.txt" before
    // "a/b.txt", because '-' is below '/'.
    for (const char *name : {"\xc3\xa9.txt", "z.txt", "a.txt", "a-b.txt", "a/b.txt", "B.txt"})
        tree.write(QString::fromUtf8(name), "mark 1\nno\nmark 2\n");
}

TEST(TextSearch, HitsComeInPathOrderThenLineOrder)
{
    TextTree tree;
    writeOrderTree(tree);
    SearchQuery query;
    query.pattern = "mark";
    const SearchRun run = search(query, tree.root());
    QStringList order;
    for (const SearchHit &hit : run.hits) {
        const QString row = QDir(tree.root()).relativeFilePath(hit.path) + ':' + QString::number(hit.line);
        // Collapses consecutive duplicates, so each file and line appears once in the order seen.
        if (order.isEmpty() || order.last() != row)
            order << row;
    }
    // Byte order puts "B.txt" before lowercase names, '-' before '.' makes "a-b.txt" precede
    // "a.txt", and é's UTF-8 lead byte puts "é.txt" after "z.txt".
    QStringList expected = {"B.txt:1", "B.txt:3", "a/b.txt:1", "a/b.txt:3", "a-b.txt:1", "a-b.txt:3", "a.txt:1", "a.txt:3"};
    for (int i = 0; i < 300; ++i) {
        for (int line = 2; line <= 20; line += 2)
            expected << QStringLiteral("many/f%1.txt:%2").arg(i, 3, 10, QLatin1Char('0')).arg(line);
    }
    expected << "z.txt:1" << "z.txt:3" << QString::fromUtf8("\xc3\xa9.txt:1") << QString::fromUtf8("\xc3\xa9.txt:3");
    EXPECT_EQ(order, expected);
    EXPECT_EQ(run.summary.filesSearched, 306);
    EXPECT_EQ(run.summary.filesWithHits, 306);
    EXPECT_GT(run.batches, 1) << "3,012 hits come in batches, not all at once";
}

TEST(TextSearch, KeepsAtMostMaxHitsAndCountsTheRest)
{
    TextTree tree;
    writeOrderTree(tree);
    SearchQuery query;
    query.pattern = "mark";
    const SearchRun all = search(query, tree.root());
    ASSERT_EQ(all.summary.hits, 3012);
    // maxHits 0 keeps nothing rather than meaning "no limit", since the expected count is min(0,
    // 3012) = 0. A limit above 3012 keeps everything.
    for (int maxHits : {0, 1, 25, 3011, 3012, 5000}) {
        SCOPED_TRACE(maxHits);
        query.maxHits = maxHits;
        const SearchRun kept = search(query, tree.root());
        const int expected = std::min(maxHits, 3012);
        // Hits past the limit are still counted, and every matching file is still counted.
        EXPECT_EQ(kept.summary.hits, 3012);
        EXPECT_EQ(kept.summary.keptHits, expected);
        EXPECT_EQ(kept.summary.filesWithHits, 306);
        ASSERT_EQ(kept.hits.size(), expected);
        // What is kept is exactly the first hits of the unlimited run, in the same order.
        for (int i = 0; i < expected; ++i) {
            EXPECT_EQ(kept.hits[i].path, all.hits[i].path);
            EXPECT_EQ(kept.hits[i].line, all.hits[i].line);
        }
    }
}

// Lines from a small alphabet, so every needle byte is common and the
// literal search meets near misses, overlaps and matches at line and file ends
// ("@" and "`" differ from each other as "A" and "a" do, but are no letters);
// the hits must be those of a plain line-by-line search.
TEST(TextSearch, LiteralsAreFoundAsALineByLineSearchFindsThem)
{
    TextTree tree;
    // A fixed seed makes the file and the expected hits the same on every run.
    std::mt19937 random(7);
    QList<QByteArray> lines;
    QByteArray file;
    for (int i = 0; i < 4000; ++i) {
        QByteArray line;
        const int length = int(random() % 40);
        for (int j = 0; j < length; ++j)
            line += "abAB eE@`"[random() % 9];
        lines << line;
        file += line + '\n';
    }
    // The last line has no line break, so a match at the very end of the file is also tested.
    file.chop(1);   // the last line without its line break
    tree.write("text.txt", file);
    for (const bool matchCase : {true, false}) {
        for (const char *needle : {"a", "ab", "aab", "b e", "eeee", "abab ", "  a", "e a e", "bbbbbbb", "aBa", "a@b", "`e"}) {
            SCOPED_TRACE(std::string(needle) + (matchCase ? "" : " ignoring case"));
            QStringList expected;
            for (int i = 0; i < lines.size(); ++i) {
                // Expected hits come from the first match on each line. The text is ASCII, so the
                // column (at + 1) is one more than the character offset (at).
                const qsizetype at = QString::fromLatin1(lines[i]).indexOf(QLatin1String(needle),
                                                                           0, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
                if (at >= 0)
                    expected << QStringLiteral("text.txt:%1:%2:%3:%4").arg(i + 1).arg(at + 1).arg(at).arg(qstrlen(needle));
            }
            SearchQuery query;
            query.pattern = needle;
            query.matchCase = matchCase;
            EXPECT_EQ(described(search(query, tree.root()).hits, tree.root()), expected);
        }
    }
}

// Small files are read into a buffer, large ones mapped: every size is read whole.
TEST(TextSearch, FilesOfEverySizeAreReadWhole)
{
    TextTree tree;
    const QByteArray line("filler line of text\n");
    // The sizes sit on both sides of 256 KiB and go past 1 MiB, covering the small-file and
    // large-file paths. The size 0 file holds only "\nEND".
    for (qsizetype size : {qsizetype(0), qsizetype(256 * 1024 - 1), qsizetype(256 * 1024), qsizetype(700 * 1024),
                           qsizetype(1024 * 1024 + 5), qsizetype(3 * 1024 * 1024)}) {
        // The body is exactly size bytes, cut from repeated 20-byte lines.
        const QByteArray body = line.repeated(size / line.size() + 1).left(size);
        // The size is zero-padded to 8 digits in the file name, so the check below can read it
        // back.
        tree.write(QStringLiteral("f%1.txt").arg(size, 8, 10, QLatin1Char('0')), body + "\nEND");
    }
    SearchQuery query;
    query.pattern = "END";
    query.matchCase = true;
    const SearchRun run = search(query, tree.root());
    ASSERT_EQ(run.hits.size(), 6);
    for (const SearchHit &hit : run.hits) {
        const qsizetype size = QFileInfo(hit.path).fileName().mid(1, 8).toLongLong();
        EXPECT_EQ(hit.line, size / line.size() + 2) << hit.path.toStdString();
        EXPECT_EQ(hit.text, "END");
    }
}

TEST(TextSearch, EmptyMatchesCountEveryLineOnce)
{
    TextTree tree;
    // Empty matches give one hit per line at column 1 with length 0. The final line break after
    // "three" adds no extra line, and the empty c.txt gives none.
    tree.write("a.txt", "one\n\nthree\n");
    tree.write("b.txt", "no line break at the end");
    tree.write("c.txt", "");
    SearchQuery query;
    query.pattern = "x*";
    query.regex = true;
    const SearchRun run = search(query, tree.root());
    EXPECT_EQ(described(run.hits, tree.root()),
              (QStringList{"a.txt:1:1:0:0", "a.txt:2:1:0:0", "a.txt:3:1:0:0", "b.txt:1:1:0:0"}));
}

TEST(TextSearch, ABadQueryIsRefusedWithItsReason)
{
    struct Case
    {
        QString pattern;
        bool regex;
        QString message;
    };
    // Positions are 1-based and count characters. In "ä[b" the '[' is at position 2, though ä is
    // two bytes in UTF-8. A line break is refused in a regex as "\n" and in a literal as a real
    // newline.
    const Case cases[] = {
        {"", false, "nothing to search for"},
        {"", true, "nothing to search for"},
        {"foo(bar", true, "missing ): at position 4 of the pattern"},
        {"(a)(b", true, "missing ): at position 4 of the pattern"},
        {"a)b", true, "unexpected ): at position 2 of the pattern"},
        {"[)]a)", true, "unexpected ): at position 5 of the pattern"},
        {QString::fromUtf8("\xc3\xa4[b"), true, "missing ]: at position 2 of the pattern"},
        {"a**", true, "bad repetition operator: at position 2 of the pattern"},
        {"ab\\", true, "trailing \\: at position 3 of the pattern"},
        {"x{2,1}", true, "invalid repetition size: at position 2 of the pattern"},
        {"a\\nb", true, "a match cannot span lines: line break at position 2 of the pattern"},
        {"a\nb", false, "a match cannot span lines: line break at position 2 of the pattern"},
    };
    TextTree tree;
    tree.write("a.txt", "foo(bar a)b a** ab\\\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        SearchQuery query;
        query.pattern = c.pattern;
        query.regex = c.regex;
        query.folders = {tree.root()};
        // check and run must report the same message, and a refused run calls no sink and searches
        // no file.
        EXPECT_EQ(TextSearch::check(query), c.message);
        bool called = false;
        std::atomic_bool stop = false;
        const SearchSummary summary = TextSearch::run(query, [&called](const QList<SearchHit> &) { called = true; }, stop);
        EXPECT_EQ(summary.error, c.message);
        EXPECT_FALSE(called);
        EXPECT_EQ(summary.filesSearched, 0);
    }
    // The same characters taken literally are fine, and found.
    SearchQuery literal;
    literal.folders = {tree.root()};
    // a.txt holds each of these strings once on its single line.
    for (const char *pattern : {"foo(bar", "a)b", "a**", "ab\\"}) {
        literal.pattern = pattern;
        EXPECT_EQ(TextSearch::check(literal), QString()) << pattern;
        EXPECT_EQ(search(literal, tree.root()).summary.hits, 1) << pattern;
    }
    literal.pattern = "x";
    literal.folders = {tree.root() + "/missing"};
    // A folder that does not exist is refused by name.
    EXPECT_EQ(TextSearch::check(literal), "no such folder: " + tree.root() + "/missing");
}

TEST(TextSearch, StopEndsTheSearchAndSaysSo)
{
    TextTree tree;
    writeOrderTree(tree);
    SearchQuery query;
    query.pattern = "mark";
    query.folders = {tree.root()};
    const SearchRun all = search(query, tree.root());

    // Stop pressed while the first batch is shown: what came is a prefix of the whole.
    std::atomic_bool stop = false;
    QList<SearchHit> got;
    const SearchSummary stopped = TextSearch::run(
        query,
        [&](const QList<SearchHit> &batch) {
            got += batch;
            // Stop is set from inside the first batch, so the search ends during the run rather
            // than before it.
            stop = true;
        },
        stop);
    EXPECT_TRUE(stopped.stopped);
    ASSERT_LT(got.size(), all.hits.size());
    ASSERT_GT(got.size(), 0);
    // The hits received must match the start of the full run, hit for hit.
    for (int i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].path + QString::number(got[i].line), all.hits[i].path + QString::number(all.hits[i].line));
    // keptHits counts only what reached the sink.
    EXPECT_EQ(stopped.keptHits, got.size());

    // Stop already set: nothing is searched.
    int calls = 0;
    // stop is still true from above, so the run returns at once with no hits counted.
    const SearchSummary never = TextSearch::run(query, [&calls](const QList<SearchHit> &) { ++calls; }, stop);
    EXPECT_TRUE(never.stopped);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(never.hits, 0);
}

TEST(TextSearch, AnExceptionFromTheSinkReachesTheCaller)
{
    TextTree tree;
    writeOrderTree(tree);
    SearchQuery query;
    query.pattern = "mark";
    query.folders = {tree.root()};
    std::atomic_bool stop = false;
    int calls = 0;
    EXPECT_THROW(TextSearch::run(
                     query,
                     [&calls](const QList<SearchHit> &) {
                         ++calls;
                         throw std::runtime_error("the window is gone");
                     },
                     stop),
                 std::runtime_error);
    // Only one call is made: the first throw ends the run instead of being swallowed.
    EXPECT_EQ(calls, 1);
}

TEST(TextSearch, StopIsHeardWithinOneLargeFile)
{
    TextTree tree;
    // A full batch of hits in the first file goes out as soon as that file
    // is read, whatever the clock says; stop is pressed on it, while the
    // 1.5 million matching lines of the second are still being read.
    tree.write("a.txt", QByteArray("mark\n").repeated(400));
    tree.write("b.txt", QByteArray("mark the spot in a rather long line of text\n").repeated(1500000));
    SearchQuery query;
    query.pattern = "mark";
    query.maxHits = 1000;
    query.folders = {tree.root()};
    std::atomic_bool stop = false;
    QList<SearchHit> got;
    const SearchSummary summary = TextSearch::run(
        query,
        [&](const QList<SearchHit> &batch) {
            got += batch;
            stop = true;
        },
        stop);
    EXPECT_TRUE(summary.stopped);
    ASSERT_FALSE(got.isEmpty());
    EXPECT_TRUE(got.first().path.endsWith("/a.txt"));
    // 1,500,400 is the count if both files were read whole: 400 in a.txt plus 1,500,000 in b.txt.
    EXPECT_LT(summary.hits, 1500400);
}

// --- against ripgrep ----------------------------------------------------------

struct RgHit
{
    // One line of ripgrep output, or the same fields taken from one of our hits.
    QString path;
    int line;
    int column;
    QString text;
    bool operator==(const RgHit &) const = default;
};

void PrintTo(const RgHit &hit, std::ostream *os)
{
    *os << (hit.path + ':' + QString::number(hit.line) + ':' + QString::number(hit.column) + ':' + hit.text).toStdString();
}

TEST(TextSearch, FindsWhatRipgrepFinds)
{
    const QString rg = QStandardPaths::findExecutable("rg");
    // The comparison needs an rg executable on the PATH. Without one the test is skipped, not
    // failed.
    if (rg.isEmpty())
        GTEST_SKIP() << "ripgrep is not installed";
    TextTree tree;
    writeResultFolder(tree);
    // Text outside ASCII, where case folding and word edges differ from ASCII's.
    tree.write("app/src/de/Text.java",
               "String gr\xc3\xb6\xc3\x9f" "e = \"Gr\xc3\xb6\xc3\x9f" "E\";\n"
               "// STRASSE stra\xc3\x9f" "e Stra\xc3\x9f" "e\r\n"
               "\xce\xa3\xce\x8a\xce\xa3\xce\xa5\xce\xa6\xce\x9f\xce\xa3 \xcf\x83\xce\xaf\xcf\x83\xcf\x85\xcf\x86\xce\xbf\xcf\x82\n"
               "na\xc3\xafve naive_x naive9 naive \xe2\x84\xaa" "elvin kelvin\n"
               "int i = 0; int\xc3\xa9 = 1; _int x\n");
    // The file starts with a UTF-8 byte order mark, and one "string" runs into CJK letters, which
    // count as word characters.
    tree.write("app/res/raw/mixed.txt", "\xef\xbb\xbfstring \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e string\xe6\x97\xa5\n");
    struct Case
    {
        QString pattern;
        QStringList rgOptions;
        bool regex;
        bool matchCase;
        bool wholeWord;
    };
    // Each case pairs our query flags with the rg options meant to behave the same: -F for
    // literal, -i to ignore case, -w for whole word.
    const Case cases[] = {
        {"hello", {"-F"}, false, true, false},
        {"hello", {"-F", "-i"}, false, false, false},
        {"hello", {"-F", "-w", "-i"}, false, false, true},
        {"int", {"-F", "-w"}, false, true, true},
        {"string", {"-F", "-w"}, false, true, true},
        {QString::fromUtf8("gr\xc3\xb6\xc3\x9f" "e"), {"-F", "-i"}, false, false, false},
        {QString::fromUtf8("\xcf\x83\xce\xaf\xcf\x83\xcf\x85\xcf\x86\xce\xbf\xcf\x82"), {"-F", "-i"}, false, false, false},
        {"kelvin", {"-F", "-i"}, false, false, false},
        {"naive", {"-F", "-w"}, false, true, true},
        {"na\\w+", {}, true, true, false},
        {"[A-Z]\\w*e\\b", {"-i"}, true, false, false},
        {"\\w+\\d", {"-w"}, true, true, true},
        {"[\\w\\d]+e\\b", {}, true, true, false},
        {"e$", {}, true, true, false},
        {"\\s+\\S", {}, true, true, false},
        // Regular expressions holding plain text, which is looked for before RE2 reads the line.
        {"const-string v\\d+, \"Hel+o", {}, true, true, false},
        {"Str(a|ing)\\w*", {}, true, true, false},
        {"hello\\b", {"-i"}, true, false, false},
        {"EX/M\\w+;", {"-i"}, true, false, false},
        {"STRASSE|stra", {"-i"}, true, false, false},
        {"(?i)main", {}, true, true, false},
        {"main", {"-F", "-w", "-i"}, false, false, true},
        {"in+t", {"-w"}, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.pattern + ' ' + c.rgOptions.join(' ')).toStdString());
        QProcess process;
        process.setWorkingDirectory(tree.root());
        // -uu searches hidden and ignored files as we do, and --sort path gives rg's path order
        // for comparison with ours.
        process.start(rg, QStringList{"-n", "--column", "-uu", "--sort", "path", "--no-heading", "--with-filename",
                                      "--color", "never"}
                              + c.rgOptions + QStringList{"-e", c.pattern, "app"});
        ASSERT_TRUE(process.waitForFinished(60000));
        QList<RgHit> expected;
        for (QByteArray line : process.readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            // rg prints a CRLF line with its carriage return, and our hit text leaves it out.
            if (line.endsWith('\r'))
                line.chop(1);
            const QList<QByteArray> fields = line.split(':');
            ASSERT_GE(fields.size(), 4) << line.toStdString();
            // Splitting on ':' is only safe for the first three fields. The line text may hold
            // colons, so it is taken from after the third colon instead.
            const int textAt = int(fields[0].size() + fields[1].size() + fields[2].size() + 3);
            // rg runs in tree.root() and prints relative paths, so the root is put back to match
            // our absolute hit paths.
            expected.append({tree.root() + '/' + QString::fromUtf8(fields[0]), fields[1].toInt(), fields[2].toInt(),
                             QString::fromUtf8(line.mid(textAt))});
        }
        SearchQuery query;
        query.pattern = c.pattern;
        query.regex = c.regex;
        query.matchCase = c.matchCase;
        query.wholeWord = c.wholeWord;
        QList<RgHit> ours;
        for (const SearchHit &hit : search(query, tree.root() + "/app").hits)
            ours.append({hit.path, hit.line, hit.column, hit.text});
        // Each case must find something, so an empty list on both sides cannot pass unnoticed.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(ours, expected);
    }
}

} // namespace
