/*
 * Tests SearchFiles and MatchesMask, the name test behind it. SearchFiles walks a folder, hands
 * each file whose name matches a mask to a row callback, calls a pump callback as it goes and
 * reads a shared stop flag. Trees are built in temporary folders through SearchTree, and
 * searchRows collects the rows of one search. The tests cover row order, which entries are listed
 * or entered, mask syntax, how often the pump runs, and what a stop leaves when it is set from a
 * row, from the pump or before the search starts.
 */
#include "discovery/searchfiles.h"
#include "discovery/searchtree.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using veltrum::discovery::MatchesMask;
using veltrum::discovery::SearchFiles;
using veltrum::test::listingOrder;
using veltrum::test::SearchTree;
using veltrum::test::searchRows;

namespace {

// Takes the list by value so the caller's list is untouched; the tree cases compare sets of rows,
// not their order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// a.apk, other/d.apk, sub/b.apk, sub/deep/c.apk, z.apk
void makeExample(const SearchTree &tree)
{
    // notes.txt is there to be left out by "*.apk".
    for (const char *file : {"a.apk", "other/d.apk", "sub/b.apk", "sub/deep/c.apk", "z.apk", "notes.txt"})
        tree.file(file);
}

TEST(SearchFiles, ExampleRowsComeDepthFirstInListingOrder)
{
    SearchTree tree;
    makeExample(tree);
    const QString root = tree.root();

    QStringList expected;
    // The first pass takes the start folder's own files in listing order; the second adds each
    // subfolder's rows where that folder falls in the same order.
    for (const QString &name : listingOrder(root)) {
        if (name.endsWith(".apk"))
            expected << root + '/' + name;
    }
    for (const QString &name : listingOrder(root)) {
        if (name == "other")
            expected << root + "/other/d.apk";
        if (name == "sub")
            expected << root + "/sub/b.apk" << root + "/sub/deep/c.apk";
    }
    // Two root files plus d, b and c; a shorter list would mean listingOrder missed a folder.
    ASSERT_EQ(expected.size(), 5);
    EXPECT_EQ(searchRows(root, "*.apk", true), expected);
}

struct TreeCase
{
    const char *name;
    std::function<void(const SearchTree &)> make;
    const char *start;   // relative to the tree; may end in "/"
    const char *mask;
    bool includeSubfolders;
    QStringList expected; // relative to the start folder
    // Set for cases that depend on a folder the process cannot read.
    bool needsPermissions = false;
};

void PrintTo(const TreeCase &c, std::ostream *os) { *os << c.name; }

class SearchFilesTree : public ::testing::TestWithParam<TreeCase>
{
};

TEST_P(SearchFilesTree, ListsExactlyTheMatchingFiles)
{
    const TreeCase &c = GetParam();
    // A process with effective user id 0 can read a folder with no permission bits, so the locked
    // folder's files would show up.
    if (c.needsPermissions && geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every folder";
    SearchTree tree;
    c.make(tree);
    QString start = tree.path(c.start);
    // A slash is added only when start lacks one, so "sub/" and "sub" both give rows with a single
    // delimiter.
    QString prefix = start.endsWith('/') ? start : start + '/';

    QStringList expected;
    for (const QString &relative : c.expected)
        expected << prefix + relative;
    EXPECT_EQ(sorted(searchRows(start, c.mask, c.includeSubfolders)), sorted(expected));
}

const auto kNothing = [](const SearchTree &) {};

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchFilesTree,
    ::testing::Values(
        TreeCase{"WithSubfolders", makeExample, "", "*.apk", true,
                 {"a.apk", "z.apk", "other/d.apk", "sub/b.apk", "sub/deep/c.apk"}},
        TreeCase{"WithoutSubfolders", makeExample, "", "*.apk", false, {"a.apk", "z.apk"}},
        TreeCase{"TrailingDelimiterGivesOneDelimiter", makeExample, "sub/", "*.apk", true,
                 {"b.apk", "deep/c.apk"}},
        TreeCase{"HiddenFileListedHiddenFolderNotEntered",
                 [](const SearchTree &t) {
                     // A hidden file is listed, a hidden folder is not entered, and a hidden file
                     // inside a visible folder is listed.
                     t.file(".h.apk");
                     t.file(".hid/x.apk");
                     t.file("vis/.y.apk");
                 },
                 "", "*.apk", true, {".h.apk", "vis/.y.apk"}},
        TreeCase{"HiddenStartFolderSearched",
                 [](const SearchTree &t) {
                     t.file(".start/s.apk");
                     t.file(".start/in/t.apk");
                 },
                 ".start", "*.apk", true, {"s.apk", "in/t.apk"}},
        TreeCase{"FolderMatchingTheMaskEnteredNotListed", [](const SearchTree &t) { t.file("x.apk/y.apk"); },
                 "", "*.apk", true, {"x.apk/y.apk"}},
        TreeCase{"CapitalsInTheMask",
                 [](const SearchTree &t) {
                     // Case does not matter, but the mask must match the whole name: "c.apkx" and
                     // "e.apk.txt" fail, and "apk" lacks the dot.
                     for (const char *f : {"a.apk", "B.Apk", "d.APK", "c.apkx", "apk", "e.apk.txt"})
                         t.file(f);
                 },
                 "", "*.APK", true, {"a.apk", "B.Apk", "d.APK"}},
        TreeCase{"QuestionMarkIsOneCharacter",
                 [](const SearchTree &t) {
                     // A two-byte UTF-8 name counts as one character, and ".apk" fails because ?
                     // needs exactly one.
                     for (const char *f : {"a.apk", "ab.apk", "\xc3\xa9.apk", ".apk"})
                         t.file(QString::fromUtf8(f));
                 },
                 "", "?.apk", true, {"a.apk", QString::fromUtf8("\xc3\xa9.apk")}},
        TreeCase{"MissingStartFolder", makeExample, "nope", "*.apk", true, {}},
        TreeCase{"StartIsAFile", makeExample, "a.apk", "*.apk", true, {}},
        TreeCase{"EmptyMaskMatchesNothing", makeExample, "", "", true, {}},
        TreeCase{"LinksToFoldersNotEnteredCyclesEnd",
                 [](const SearchTree &t) {
                     t.file("a.apk");
                     t.file("sub/b.apk");
                     // Links to folders are not entered, so loops through "..", "." or the root
                     // end. Links to files count as files even when they dangle, while d.apk, a
                     // link to a folder, is not listed.
                     t.link("sub/loop", "..");
                     t.link("sub/self", ".");
                     t.link("sub/up", t.root());
                     t.link("l.apk", "a.apk");
                     t.link("d.apk", "sub");
                     t.link("dangling.apk", "missing");
                 },
                 "", "*.apk", true, {"a.apk", "l.apk", "dangling.apk", "sub/b.apk"}},
        TreeCase{"StartThroughALinkIsSearched",
                 [](const SearchTree &t) {
                     t.file("real/r.apk");
                     // A start folder given through a link is still searched.
                     t.link("via", "real");
                 },
                 "via", "*.apk", true, {"r.apk"}},
        TreeCase{"UnreadableFolderAddsNothing",
                 [](const SearchTree &t) {
                     t.file("v.apk");
                     t.file("locked/x.apk");
                     t.file("locked/in/y.apk");
                     // With every permission bit cleared, locked and the folder below it add
                     // nothing.
                     QFile::setPermissions(t.path("locked"), QFileDevice::Permissions());
                 },
                 "", "*.apk", true, {"v.apk"}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SearchFiles, MaskMatching)
{
    struct Case
    {
        const char *name;
        const char *mask;
        bool matches;
    };
    // The non-ASCII rows check case folding and that ? takes one whole character; "a\\*b" shows
    // that a backslash does not escape the star. Patterns split on ';' with spaces trimmed; empty
    // patterns match nothing, so "a;b" cannot match a name holding ';'.
    const Case cases[] = {
        {"a.apk", "*.apk", true},      {"A.APK", "*.apk", true},       {"a.apkx", "*.apk", false},
        {"x.apk", "?.apk", true},      {"xy.apk", "?.apk", false},     {"abc", "a*b*c", true},
        {"aXbYbZc", "a*b*c", true},    {"ab", "a*b*c", false},         {"anything", "*", true},
        {"noext", "*.*", false},       {"x", "", false},               {"a.b.apk", "*.apk", true},
        {"\xc3\x84PFEL.APK", "\xc3\xa4pfel.*", true},                  {"\xc3\xa4", "?", true},
        {"stra\xc3\x9f" "e", "STRA?E", true},                          {"a*b", "a\\*b", false},
        // Several patterns, as split packages need.
        {"g.xapk", "*.apk;*.xapk;*.apks;*.apkm", true},                {"g.APKM", "*.apk; *.apkm ", true},
        {"g.zip", "*.apk;*.xapk", false},                              {"g.apk", ";;", false},
        {"g.apk", "*.xapk;", false},                                   {"a;b", "a;b", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
        EXPECT_EQ(MatchesMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.matches);
    }
}

TEST(SearchFiles, PumpRunsOncePerEntryBeforeItIsHandled)
{
    SearchTree tree;
    for (const char *file : {"a.apk", ".h.apk", "b.txt", ".hidden.txt", "sub/c.apk", ".dot/d.apk"})
        tree.file(file);

    for (bool includeSubfolders : {false, true}) {
        QString events;
        std::atomic_bool stop = false;
        SearchFiles(
            tree.root(), "*.apk", includeSubfolders, [&events](const QString &) { events += 'R'; },
            [&events] { events += 'P'; }, stop);
        // Every row is preceded by its own pump, and the search opens with a pump, not a row.
        EXPECT_FALSE(events.contains("RR")) << "a row without its pump";
        EXPECT_FALSE(events.startsWith('R'));
        // Root file pass: a.apk, .h.apk. Root folder pass: ".", "..", a.apk, b.txt, sub.
        // sub: c.apk, then ".", "..", c.apk. Hidden entries are not yielded by a folder pass.
        EXPECT_EQ(events.count('R'), includeSubfolders ? 3 : 2);
        // Without subfolders only the root's file pass runs, which gives the two pumps of a.apk
        // and .h.apk.
        EXPECT_EQ(events.count('P'), includeSubfolders ? 2 + 5 + 1 + 3 : 2);
    }
}

// Tree for stopping: three folders, each with files and two subfolders of
// their own, three levels deep.
void makeDeepTree(const SearchTree &tree)
{
    // The std::function lets the lambda call itself. The root gets three subfolders and each
    // deeper level two, down to depth 3: 1 + 3 + 6 + 12 = 22 folders with two .apk files each.
    std::function<void(const QString &, int)> make = [&](const QString &folder, int depth) {
        for (const char *file : {"f0.apk", "f1.apk", "n.txt"})
            tree.file(folder + file);
        if (depth == 3)
            return;
        const int subfolders = depth == 0 ? 3 : 2;
        for (int i = 0; i < subfolders; ++i)
            make(folder + QString("s%1/").arg(i), depth + 1);
    };
    make(QString(), 0);
}

// Keeps the trailing slash: "/t/s0/f1.apk" gives "/t/s0/", which a row below that folder starts
// with.
QString folderOf(const QString &row) { return row.left(row.lastIndexOf('/') + 1); }

// What a stop pressed while the file pass of folder runs must leave:
// rows that are a beginning of the full run; that folder's own rows all
// there; after them only rows below that folder, and below it every folder
// handles at most one entry of its folder pass, so at most one subfolder
// of each shows rows.
void expectStoppedIn(const QString &folder, const QStringList &rows, const QStringList &full)
{
    ASSERT_LE(rows.size(), full.size());
    EXPECT_EQ(rows, full.mid(0, rows.size())) << "rows so far must stay as they came";

    qsizetype lastOwn = -1;
    qsizetype own = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (folderOf(rows[i]) == folder) {
            lastOwn = i;
            ++own;
        }
    }
    // Each folder of the deep tree holds exactly two .apk files, so both must be there.
    EXPECT_EQ(own, 2) << "the file pass that was running completes";
    for (qsizetype i = lastOwn + 1; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].startsWith(folder)) << "a level went on after the stop: " << rows[i].toStdString();
    for (const QString &row : rows.mid(lastOwn + 1)) {
        // Every folder between folder and the row: only the subfolder on the way may have rows.
        for (const QString &other : rows.mid(lastOwn + 1)) {
            // The rows are made relative to folder, and only the first level below it is compared:
            // rows under s0/ and s1/ together would fail.
            const QString a = row.mid(folder.size());
            const QString b = other.mid(folder.size());
            const qsizetype slashA = a.indexOf('/');
            const qsizetype slashB = b.indexOf('/');
            if (slashA > 0 && slashB > 0)
                EXPECT_EQ(a.left(slashA), b.left(slashB)) << "two subfolders of one folder searched after the stop";
        }
    }

    bool moreOutside = false;
    // When some row outside folder would have followed its last own row in the full run, the stop
    // must have cut the output short. If no own row was seen, value(-1) is an empty string,
    // indexOf gives -1 and the scan starts at 0.
    for (qsizetype i = full.indexOf(rows.value(lastOwn)) + 1; i < full.size(); ++i)
        moreOutside |= !full[i].startsWith(folder);
    if (moreOutside)
        EXPECT_LT(rows.size(), full.size()) << "the stop had no effect";
}

class SearchFilesStop : public ::testing::TestWithParam<int>
{
};

TEST_P(SearchFilesStop, StopAfterTheKthRow)
{
    const int k = GetParam();
    SearchTree tree;
    makeDeepTree(tree);
    const QStringList full = searchRows(tree.root(), "*.apk", true);
    // Two rows for each of the 22 folders, 44 in all.
    ASSERT_EQ(full.size(), 2 * (1 + 3 + 6 + 12));

    QStringList rows;
    std::atomic_bool stop = false;
    SearchFiles(
        tree.root(), "*.apk", true,
        [&](const QString &row) {
            rows << row;
            if (rows.size() == k)
                stop = true; // as if the click came while this row was painted
        },
        [] {}, stop);
    ASSERT_GE(rows.size(), k);
    // The folder of the k-th row is the one whose file pass was running when the flag was set.
    expectStoppedIn(folderOf(rows[k - 1]), rows, full);
    EXPECT_TRUE(stop) << "the search must leave the flag to the next scan command";
}

// k of 1 and 2 stop in the root's own file pass; the others stop at later points of the 44-row
// run.
INSTANTIATE_TEST_SUITE_P(Rows, SearchFilesStop, ::testing::Values(1, 2, 3, 4, 7, 12, 21, 30));

TEST(SearchFiles, StopFromThePumpEndsTheSearch)
{
    SearchTree tree;
    makeDeepTree(tree);
    const QStringList full = searchRows(tree.root(), "*.apk", true);

    // The pump is where the window hears the stop button; press it at the 10th entry.
    QStringList rows;
    int pumps = 0;
    int pumpsAfterStop = 0;
    std::atomic_bool stop = false;
    SearchFiles(
        tree.root(), "*.apk", true, [&rows](const QString &row) { rows << row; },
        [&] {
            // Counts the pumps that come after the flag is set, which show how much work goes on
            // past the stop.
            if (stop)
                ++pumpsAfterStop;
            if (++pumps == 10)
                stop = true;
        },
        stop);
    EXPECT_EQ(rows, full.mid(0, rows.size()));
    EXPECT_LT(rows.size(), full.size());
    // At most: the rest of one file pass, and one entry on each level below.
    EXPECT_LE(pumpsAfterStop, 2 + 4 * 3);
}

TEST(SearchFiles, StopSetBeforehandIsReadNotCleared)
{
    // Clearing the flag is the scan command's work; a search that finds it
    // set still lists the start folder's matches and leaves the flag set.
    SearchTree tree;
    makeDeepTree(tree);
    const QStringList full = searchRows(tree.root(), "*.apk", true);
    QStringList rows;
    std::atomic_bool stop = true;
    SearchFiles(
        tree.root(), "*.apk", true, [&rows](const QString &row) { rows << row; }, [] {}, stop);
    // folderOf keeps the trailing slash, so the root is given with one; the root's own two rows
    // are still expected.
    expectStoppedIn(tree.root() + '/', rows, full);
    EXPECT_TRUE(stop);
}

TEST(SearchFiles, PathsTooLongForTheSystemAreSkipped)
{
    SearchTree tree;
    // Folders of 200-character names, 25 deep, each holding f.apk: the deeper
    // ones lie beyond PATH_MAX and can be made only step by step.
    const QByteArray name(200, 'd');
    // Each level is reached through a folder descriptor with openat and mkdirat, so only a short
    // relative name is passed, while a full path past PATH_MAX would be refused.
    int fd = ::open(QFile::encodeName(tree.root()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    QStringList expected;
    QString relative;
    for (int depth = 0; depth <= 25; ++depth) {
        const int file = ::openat(fd, "f.apk", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(file, 0);
        ::close(file);
        const QString row = tree.root() + '/' + relative + "f.apk";
        // Each level adds 201 bytes, so only the shallower files have paths under PATH_MAX, which
        // counts the terminating byte; the deeper ones must be skipped.
        if (QFile::encodeName(row).size() < PATH_MAX)
            expected << row;
        ASSERT_EQ(::mkdirat(fd, name.constData(), 0755), 0);
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        relative += QString::fromLatin1(name) + '/';
    }
    ::close(fd);
    // The bounds make sure some files lie within the limit and some beyond it, so the test covers
    // both sides of the skip.
    ASSERT_GT(expected.size(), 5);
    ASSERT_LT(expected.size(), 26);
    EXPECT_EQ(searchRows(tree.root(), "*.apk", true), expected);
}

} // namespace
