/*
 * Tests SearchResultsModel, a two-level item model in which each file gets a top row with its hits
 * as child rows, and a finished run adds a closing summary row. The fixture calls start("/r/out")
 * before each test, then feeds hits with addHits in batches and closes with finish or showMessage.
 * A QAbstractItemModelTester watches every change and fails the test at once on any inconsistency.
 * The helpers build hits, flatten the rows into text and walk the hits with stepHit. Two
 * parameterized suites check the static closingTextFor and hitRowText formatting on their own.
 */
#include "discovery/searchresultsmodel.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using veltrum::discovery::SearchHit;
using veltrum::discovery::SearchResultsModel;
using veltrum::discovery::SearchSummary;
using Direction = SearchResultsModel::Direction;
using RowKind = SearchResultsModel::RowKind;

namespace {

// matchStart is the first place of match in text, and column is that offset plus one. For example,
// "count" in "    int count = 0;" gives matchStart 8 and column 9.
SearchHit hit(const QString &path, int line, const QString &text, const QString &match)
{
    SearchHit h;
    h.path = path;
    h.line = line;
    h.text = text;
    h.matchStart = int(text.indexOf(match));
    h.matchLength = int(match.size());
    h.column = h.matchStart + 1;
    return h;
}

// Flattens two levels: each top row's text, then its children indented by two spaces. The closing
// and message rows have no children, so they add one line each.
QStringList rowTexts(const SearchResultsModel &model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex top = model.index(r, 0);
        rows << top.data().toString();
        for (int c = 0; c < model.rowCount(top); ++c)
            rows << QStringLiteral("  ") + model.index(c, 0, top).data().toString();
    }
    return rows;
}

// (path, line) of each hit visited by stepping from nowhere, n times.
QStringList walk(const SearchResultsModel &model, Direction direction, int steps)
{
    QStringList visited;
    // A default QModelIndex is "nowhere". The first forward step lands on the first hit, and the
    // first backward step lands on the last hit.
    QModelIndex at;
    for (int i = 0; i < steps; ++i) {
        at = model.stepHit(at, direction);
        const SearchHit *h = model.hitAt(at);
        // Shows only the file name and line, or "-" when hitAt finds no hit at the index reached.
        visited << (h ? QStringLiteral("%1:%2").arg(h->path.section('/', -1)).arg(h->line) : QStringLiteral("-"));
    }
    return visited;
}

class ResultsModel : public ::testing::Test
{
protected:
    // The run's root decides how file rows name their files: "/r/out/src/a/A.java" shows as
    // "src/a/A.java".
    void SetUp() override { model.start(QStringLiteral("/r/out")); }

    // Three files over three batches: the second batch carries on the first
    // file, the third brings a file back that an earlier batch began.
    void fill()
    {
        model.addHits({hit("/r/out/src/a/A.java", 3, "    int count = 0;", "count"),
                       hit("/r/out/src/a/A.java", 9, "\treturn count;", "count")});
        model.addHits({hit("/r/out/src/a/A.java", 12, "count++;", "count"),
                       hit("/r/out/smali/a/A.smali", 40, "    iget v0, p0, La/A;->count:I", "count")});
        model.addHits({hit("/r/out/res/values/strings.xml", 2, "<string name=\"count\">n</string>", "count"),
                       hit("/r/out/smali/a/A.smali", 41, "iput v0, p0, La/A;->count:I", "count")});
    }

    SearchResultsModel model;
    // Declared after model, so it is built after the model and destroyed before it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ResultsModel, HitsAreGroupedByFileWithACountAndTheRunSummedUp)
{
    // A.java's first three hits span two batches, yet they form one row with a count of 3. Files
    // keep the order in which they first appeared.
    fill();
    SearchSummary summary;
    summary.hits = summary.keptHits = 6;
    summary.filesWithHits = 3;
    summary.milliseconds = 1240;
    // With 1240 ms the closing row shows "1.2 s". Leading blanks of each line are dropped from the
    // hit rows.
    model.finish(summary);

    const QStringList expected = {
        "src/a/A.java (3)",
        "  3: int count = 0;",
        "  9: return count;",
        "  12: count++;",
        "smali/a/A.smali (2)",
        "  40: iget v0, p0, La/A;->count:I",
        "  41: iput v0, p0, La/A;->count:I",
        "res/values/strings.xml (1)",
        "  2: <string name=\"count\">n</string>",
        "6 matches in 3 files (1.2 s)",
    };
    EXPECT_EQ(rowTexts(model), expected);
    EXPECT_EQ(model.fileCount(), 3);
    EXPECT_EQ(model.hitCount(), 6);

    // Each hit row says where its match lies in the text it shows.
    for (int f = 0; f < model.fileCount(); ++f) {
        const QModelIndex file = model.index(f, 0);
        EXPECT_EQ(file.data(SearchResultsModel::RowKindRole).toInt(), int(RowKind::File));
        for (int r = 0; r < model.rowCount(file); ++r) {
            const QModelIndex row = model.index(r, 0, file);
            const QString shown = row.data().toString();
            // The match roles are offsets into the shown row, not into the raw line. "3: int count
            // = 0;" has its match at 7, while the hit's own matchStart is 8.
            EXPECT_EQ(shown.mid(row.data(SearchResultsModel::MatchStartRole).toInt(),
                                row.data(SearchResultsModel::MatchLengthRole).toInt()),
                      QStringLiteral("count"))
                << shown.toStdString();
            EXPECT_EQ(row.data(SearchResultsModel::PathRole).toString(), file.data(SearchResultsModel::PathRole).toString());
        }
    }
    // The closing row follows the three file rows at top level.
    const QModelIndex closing = model.index(3, 0);
    EXPECT_EQ(closing.data(SearchResultsModel::RowKindRole).toInt(), int(RowKind::Closing));
    EXPECT_FALSE(model.isHit(closing));
}

TEST_F(ResultsModel, StepsGoThroughTheHitsInTheOrderShownAndGoRound)
{
    fill();
    // The seventh forward step wraps from the last hit back to the first.
    EXPECT_EQ(walk(model, Direction::Forward, 7),
              QStringList({"A.java:3", "A.java:9", "A.java:12", "A.smali:40", "A.smali:41", "strings.xml:2",
                           "A.java:3"}));
    EXPECT_EQ(walk(model, Direction::Backward, 3), QStringList({"strings.xml:2", "A.smali:41", "A.smali:40"}));

    // A file row stands just before its own first hit.
    const QModelIndex smali = model.index(1, 0);
    EXPECT_EQ(model.hitAt(model.stepHit(smali, Direction::Forward))->line, 40);
    EXPECT_EQ(model.hitAt(model.stepHit(smali, Direction::Backward))->line, 12);
}

TEST_F(ResultsModel, NothingToStepToWithoutHits)
{
    // An empty model has no hit to reach, even from nowhere.
    EXPECT_FALSE(model.stepHit(QModelIndex(), Direction::Forward).isValid());
    model.showMessage(QStringLiteral("nope"));
    // A message row gives no hit to step to either.
    EXPECT_FALSE(model.stepHit(model.index(0, 0), Direction::Backward).isValid());
}

TEST_F(ResultsModel, AnErrorIsTheOnlyRowAndANewRunStartsEmpty)
{
    fill();
    SearchSummary bad;
    bad.error = QStringLiteral("missing closing parenthesis at offset 3");
    // An error replaces every file row and the hit count, leaving only the message.
    model.finish(bad);
    EXPECT_EQ(rowTexts(model), QStringList({"missing closing parenthesis at offset 3"}));
    EXPECT_EQ(model.index(0, 0).data(SearchResultsModel::RowKindRole).toInt(), int(RowKind::Message));
    EXPECT_EQ(model.hitCount(), 0);

    // start clears the previous run's rows.
    model.start(QStringLiteral("/elsewhere"));
    EXPECT_EQ(model.rowCount(), 0);
    // Outside the searched folder a file shows its whole path.
    model.addHits({hit("/r/out/x.java", 1, "count", "count")});
    // "/r/out/x.java" does not lie under "/elsewhere", so its whole path is shown.
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("/r/out/x.java (1)"));
}

struct ClosingCase
{
    // hits counts everything found, and kept counts what was shown. Any difference becomes "N more
    // found and not shown", for example 12500 − 10000 = 2500.
    qint64 hits, kept, files;
    bool stopped;
    qint64 ms;
    const char *text;
};

class ClosingText : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingText, SaysWhatTheRunFound)
{
    const ClosingCase &c = GetParam();
    SearchSummary s;
    s.hits = c.hits;
    s.keptHits = c.kept;
    s.filesWithHits = c.files;
    s.stopped = c.stopped;
    s.milliseconds = c.ms;
    // The cases show the rules: "match" and "file" in the singular for 1, and two decimals below
    // 100 ms (50 → 0.05, 99 → 0.10) but one at or above it (340 → 0.3). A stopped run shows no
    // time and says "so far".
    EXPECT_EQ(SearchResultsModel::closingTextFor(s), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ClosingText,
    ::testing::Values(ClosingCase{12, 12, 4, false, 340, "12 matches in 4 files (0.3 s)"},
                      ClosingCase{1, 1, 1, false, 2000, "1 match in 1 file (2.0 s)"},
                      ClosingCase{0, 0, 0, false, 50, "0 matches in 0 files (0.05 s)"},
                      ClosingCase{3, 3, 1, false, 99, "3 matches in 1 file (0.10 s)"},
                      ClosingCase{7, 7, 2, true, 900, "Stopped: 7 matches in 2 files so far"},
                      ClosingCase{12500, 10000, 80, false, 4000,
                                  "12500 matches in 80 files (4.0 s); 2500 more found and not shown"},
                      ClosingCase{10003, 10000, 9, true, 4000,
                                  "Stopped: 10003 matches in 9 files so far; 3 more found and not shown"}));

struct RowCase
{
    const char *line;
    int matchStart, matchLength;
    // In the expected row text, the part the returned start and length point at is wrapped in
    // brackets.
    const char *shown; // the row text, the match in [brackets]
};

class HitRowText : public ::testing::TestWithParam<RowCase> {};

TEST_P(HitRowText, KeepsTheMatchInSight)
{
    const RowCase &c = GetParam();
    SearchHit h;
    h.line = 7;
    h.text = QString::fromUtf8(c.line);
    h.matchStart = c.matchStart;
    h.matchLength = c.matchLength;
    // The out-parameters start at -1, so the assertions below fail if hitRowText leaves them
    // unset.
    int start = -1, length = -1;
    const QString row = SearchResultsModel::hitRowText(h, &start, &length);
    ASSERT_GE(start, 0);
    ASSERT_LE(start + length, row.size());
    // Inserts brackets around the reported span, so one string checks the row text and the offsets
    // together.
    const QString marked = row.left(start) + '[' + row.mid(start, length) + ']' + row.mid(start + length);
    EXPECT_EQ(marked, QString::fromUtf8(c.shown));
}

// The cases cover these rules. Leading tabs go and an inner tab shows as a space, moving the match
// from 7 to 5 after "7: ". A long line is cut with a leading ellipsis before the match. A match
// running past a short text is held to its end: start 3 with length 10 on "short" marks "rt".
INSTANTIATE_TEST_SUITE_P(
    Lines, HitRowText,
    ::testing::Values(
        RowCase{"        foo(bar);", 12, 3, "7: foo([bar]);"},
        RowCase{"\t\tfoo(\tbar);", 7, 3, "7: foo( [bar]);"},
        // Blanks that are the match itself stay.
        RowCase{"   x", 0, 2, "7: [  ] x"},
        RowCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaMATCH tail",
                120, 5, "7: \u2026aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa[MATCH] tail"},
        // A match past the text's end (a cut line) is held to the text.
        RowCase{"short", 3, 10, "7: sho[rt]"}));

} // namespace
