// The batch engine under a stand-in veltrum-cli: each "APK" is a shell
// fragment that the stand-in runs, so a test says exactly what a package's
// run prints, how it ends and when.
#include "pipeline/decompilebatch.h"
#include "pipeline/locations.h"
#include "support/testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace veltrum::pipeline;

namespace {

// Runs the package file named last on its command line, after recording the
// arguments it was given beside it.
const QByteArray kStandIn = R"SH(for last; do :; done
printf '%s\n' "$*" >> "$last.args"
. "$last"
)SH";

// Builds one shell line that echoes the closing record a run prints: {"outcome": {...}} with end,
// ok, sources, flowRejected and failedSteps as given and failedMethods fixed at 0. For example,
// outcomeLine("completed", true, 3) makes the package report three sources and success.
QByteArray outcomeLine(const char *end, bool ok, int sources = 0, const QStringList &failedSteps = {},
                       int flowRejected = 0)
{
    // Compact keeps the whole object on one echoed line, so the batch reads it as a single record
    // rather than as several rows.
    return "echo '" + QJsonDocument(QJsonObject{{"outcome", QJsonObject{{"end", end}, {"ok", ok}, {"sources", sources},
                                                                      {"failedMethods", 0},
                                                                      {"flowRejected", flowRejected},
                                                                      {"failedSteps", QJsonArray::fromStringList(failedSteps)}}}})
                          .toJson(QJsonDocument::Compact)
        + "'\n";
}

// Echoes a {"text", "colour"} record, which the batch hands on as a row. The colour is cast to
// qint64 so QJsonObject stores it as a number.
QByteArray rowLine(const QString &text, Colour colour = colours::None)
{
    return "echo '" + QJsonDocument(QJsonObject{{"text", text}, {"colour", qint64(colour)}}).toJson(QJsonDocument::Compact)
        + "'\n";
}

// Pairs the package a callback named with the row's text. The defaulted == lets EXPECT_EQ and
// std::find compare whole vectors of these.
struct Seen
{
    QString package;
    QString text;
    bool operator==(const Seen &) const = default;
};
// Gives gtest a readable "[package] text" form in failure messages.
void PrintTo(const Seen &s, std::ostream *os) { *os << '[' << s.package.toStdString() << "] " << s.text.toStdString(); }

// Keeps every sink callback in arrival order, split by kind. onRow lets a test act during the run;
// the Stop test uses it to set m_stop once "working" arrives.
class RecordingSink : public BatchSink
{
public:
    void batchRow(const QString &package, const OutputLine &row) override
    {
        rows.push_back({package, row.text});
        if (onRow)
            onRow(row);
    }
    // Only the rendered text is kept, e.g. "step 1 of 3: dex2jar" for a progress record naming
    // step 1 and dex2jar.
    void batchProgress(const QString &package, const JobProgress &progress) override
    {
        progressSeen.push_back({package, progress.text()});
    }
    // The fast package's stderr line arrives here, not among rows, so a test can tell the two
    // streams apart.
    void batchErrorLine(const QString &package, const QByteArray &line) override
    {
        errors.push_back({package, QString::fromLocal8Bit(line)});
    }
    std::vector<Seen> rows, progressSeen, errors;
    std::function<void(const OutputLine &)> onRow;
};

// Each test gets a fresh temporary folder holding the program script, an output base and an
// in-memory summary. Settings may be changed between runBatch calls.
class DecompileBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The program is a shell script that runs the package file named last on its command line,
        // so each .apk here is a script.
        m_settings.program = m_dir.filePath(QStringLiteral("veltrum-cli"));
        ASSERT_TRUE(veltrum::test::writeScript(m_settings.program, kStandIn));
        m_settings.outputBase = m_dir.filePath(QStringLiteral("out"));
        // A non-empty tools stamp; the skip-done test changes and clears it to show that the
        // completion record depends on it.
        m_settings.toolsStamp = QStringLiteral("tools-1");
        ASSERT_TRUE(QDir().mkpath(m_settings.outputBase));
        // ReadWrite so the batch can append lines and newSummaryLines can read them back through
        // data().
        m_summary.open(QIODevice::ReadWrite);
    }

    // A package whose run does what script says; its output folder exists as
    // a real run would leave it.
    QString package(const QString &name, const QByteArray &script)
    {
        // The package file is the script the program sources, so its content sets what the run
        // prints and how it ends.
        const QString path = m_dir.filePath(name);
        veltrum::test::writeBytes(path, script);
        // A run here never creates its output folder, and the completion record is checked inside
        // it, so the folder is made up front.
        QDir().mkpath(outputFolder(name));
        return path;
    }
    QString outputFolder(const QString &name) const
    {
        // chopped(4) drops ".apk": "a.apk" under base "out" gives "out/OutPut_a", the same form
        // the plan's clash error shows.
        return m_settings.outputBase + QStringLiteral("/OutPut_") + name.chopped(4);
    }
    int timesRun(const QString &name) const
    {
        // The program appends one line of arguments per run, so the count of line breaks in
        // name.args is the number of runs.
        return int(veltrum::test::readBytes(m_dir.filePath(name + QStringLiteral(".args"))).count('\n'));
    }

    int runBatch(const QStringList &apks)
    {
        // The program folder is m_dir with a trailing slash, the form PlanBatch takes here; a plan
        // error would make the run meaningless, hence the check.
        const BatchPlan plan = PlanBatch(apks, m_settings.outputBase, m_dir.path() + QLatin1Char('/'));
        EXPECT_EQ(plan.error, QString());
        // Built afresh on every call, so settings changed since the last run take effect.
        DecompileBatch batch(m_settings, plan.packages, sink, m_stop, &m_summary);
        // The tests expect 0 when every package ends ok or skipped, and 1 otherwise.
        return batch.run();
    }

    // The summary lines written since the last call.
    std::vector<QJsonObject> newSummaryLines()
    {
        std::vector<QJsonObject> lines;
        const QByteArray all = m_summary.data();
        // m_read is the offset already consumed, so only lines appended since the last call are
        // parsed; the empty piece after the final break is skipped.
        for (const QByteArray &line : all.mid(m_read).split('\n'))
            if (!line.isEmpty())
                lines.push_back(QJsonDocument::fromJson(line).object());
        m_read = all.size();
        return lines;
    }

    QTemporaryDir m_dir;
    BatchSettings m_settings;
    std::atomic_bool m_stop{false};
    QBuffer m_summary;
    qsizetype m_read = 0;
    RecordingSink sink;
};

// Collects one key from each summary line as text: arrays are serialised compactly (e.g. ["jad"])
// and numbers become strings such as "3", so the whole column compares as one QStringList.
QStringList field(const std::vector<QJsonObject> &lines, const char *name)
{
    QStringList values;
    for (const QJsonObject &line : lines) {
        const QJsonValue value = line.value(QLatin1String(name));
        values << (value.isArray() ? QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact))
                                   : value.toVariant().toString());
    }
    return values;
}

// Two at once: a line is written as each package ends, whatever the order
// they were given in; each verdict comes from how its run ended, and rows
// keep their package's name.
TEST_F(DecompileBatchTest, SummaryLinesInTheOrderThePackagesEndWithTheirVerdicts)
{
    // Two slots: slow holds one while the other four pass through the second.
    m_settings.jobs = 2;
    m_settings.childOptions = {QStringLiteral("--skip-libraries")};
    const QString summaryPath = m_dir.filePath(QStringLiteral("summary.jsonl"));
    // A real file rather than the buffer, because slow's script greps it on disk to wait for
    // bomb's "refused" line; this holds slow's summary line until last.
    QFile summaryFile(summaryPath);
    // The slow one ends only once the last one's summary line is there.
    const QString slow = package(QStringLiteral("slow.apk"),
                                 rowLine(QStringLiteral("slow at work"))
                                     + "i=0; while ! grep -q refused '" + summaryPath.toLocal8Bit()
                                     + "' 2>/dev/null && [ $i -lt 300 ]; do sleep 0.05; i=$((i+1)); done\n"
                                     + outcomeLine("completed", true, 7, {}, 5) + "exit 0\n");
    // The bare echo is not JSON yet still becomes a row, while the stderr line goes to
    // batchErrorLine.
    const QString fast = package(QStringLiteral("fast.apk"),
                                 rowLine(QStringLiteral("fast row"), colours::PaleBlue)
                                     + "echo 'a JVM speaking'\necho 'on stderr' >&2\n"
                                     + outcomeLine("completed", true, 3) + "exit 0\n");
    // Half a record with no line break, then exit 3: with no outcome, the failed step is taken
    // from the exit status, and the unfinished text still shows as a row.
    const QString crash = package(QStringLiteral("crash.apk"), "echo '{\"text\":\"half'\nexit 3\n");
    const QString errors = package(QStringLiteral("errors.apk"),
                                   outcomeLine("completed", false, 1, {QStringLiteral("jad")}) + "exit 1\n");
    // An outcome ending "refused" gives the status "refused", not "failed".
    const QString bomb = package(QStringLiteral("bomb.apk"),
                                 outcomeLine("refused", false, 0, {QStringLiteral("Refused bomb.apk: too big")}) + "exit 1\n");

    const BatchPlan plan = PlanBatch({slow, fast, crash, errors, bomb}, m_settings.outputBase, m_dir.path() + '/');
    ASSERT_TRUE(summaryFile.open(QIODevice::WriteOnly | QIODevice::Append));
    DecompileBatch batch(m_settings, plan.packages, sink, m_stop, &summaryFile);
    // 1 because crash, errors and bomb did not succeed.
    EXPECT_EQ(batch.run(), 1);
    summaryFile.close();

    std::vector<QJsonObject> lines;
    for (const QByteArray &line : veltrum::test::readBytes(summaryPath).split('\n'))
        if (!line.isEmpty())
            lines.push_back(QJsonDocument::fromJson(line).object());
    ASSERT_EQ(lines.size(), 5u);
    // Order of ending: fast, then crash, errors and bomb in turn in the free slot, and slow only
    // once bomb's line exists.
    EXPECT_EQ(field(lines, "path"), (QStringList{fast, crash, errors, bomb, slow}));
    EXPECT_EQ(field(lines, "status"), (QStringList{"ok", "failed", "failed", "refused", "ok"}));
    EXPECT_EQ(field(lines, "sources"), (QStringList{"3", "0", "1", "0", "7"}));
    EXPECT_EQ(field(lines, "failedSteps"),
              (QStringList{"[]", R"(["veltrum-cli exited with status 3"])", R"(["jad"])",
                           R"(["Refused bomb.apk: too big"])", "[]"}));
    // The keys in the order a reader looks for them.
    EXPECT_TRUE(veltrum::test::readBytes(summaryPath).startsWith("{\"path\":")) ;
    // Every summary line has nine keys.
    EXPECT_EQ(lines[0].keys().size(), 9);
    // The child's count of members javac's flow analysis rejects, passed on.
    EXPECT_EQ(field(lines, "flowRejected"), (QStringList{"0", "0", "0", "0", "5"}));

    // A completion record where the run was a success, and only there.
    EXPECT_TRUE(QFileInfo::exists(outputFolder(QStringLiteral("fast.apk")) + "/.veltrum-done.json"));
    EXPECT_TRUE(QFileInfo::exists(outputFolder(QStringLiteral("slow.apk")) + "/.veltrum-done.json"));
    for (const char *name : {"crash.apk", "errors.apk", "bomb.apk"})
        EXPECT_FALSE(QFileInfo::exists(outputFolder(QLatin1String(name)) + "/.veltrum-done.json")) << name;

    // The exact argument line: the fixed child options, the output base, --progress, the
    // configured childOptions, then -- before the APK path.
    EXPECT_EQ(veltrum::test::readBytes(fast + ".args").trimmed(),
              "decompile --batch-child --jsonl --out " + m_settings.outputBase.toLocal8Bit()
                  + " --progress --skip-libraries -- " + fast.toLocal8Bit());
    const auto has = [](const std::vector<Seen> &seen, const Seen &one) {
        return std::find(seen.begin(), seen.end(), one) != seen.end();
    };
    EXPECT_TRUE(has(sink.rows, {QStringLiteral("fast.apk"), QStringLiteral("fast row")}));
    EXPECT_TRUE(has(sink.rows, {QStringLiteral("fast.apk"), QStringLiteral("a JVM speaking")}));
    EXPECT_TRUE(has(sink.rows, {QStringLiteral("slow.apk"), QStringLiteral("slow at work")}));
    // The piece the crashed run left without its line break still shows.
    EXPECT_TRUE(has(sink.rows, {QStringLiteral("crash.apk"), QStringLiteral("{\"text\":\"half")}));
    // The only stderr line of the batch, tagged with its package.
    EXPECT_EQ(sink.errors, (std::vector<Seen>{{QStringLiteral("fast.apk"), QStringLiteral("on stderr")}}));
}

// One package alone: its rows carry no name, as a single run's do; a program
// that cannot start is a failed package, not a hang.
TEST_F(DecompileBatchTest, OnePackageHasNoNameAndAMissingProgramFails)
{
    // A progress record arrives before the row and the outcome; both must reach the sink with an
    // empty package name.
    const QString one = package(QStringLiteral("one.apk"),
                                "echo '{\"progress\":{\"step\":1,\"tool\":\"dex2jar\",\"done\":0,\"total\":0,\"unit\":\"\"}}'\n"
                                    + rowLine(QStringLiteral("row")) + outcomeLine("completed", true, 2));
    EXPECT_EQ(runBatch({one}), 0);
    EXPECT_EQ(sink.rows, (std::vector<Seen>{{QString(), QStringLiteral("row")}}));
    EXPECT_EQ(sink.progressSeen, (std::vector<Seen>{{QString(), QStringLiteral("step 1 of 3: dex2jar")}}));
    EXPECT_EQ(field(newSummaryLines(), "status"), QStringList{"ok"});

    // A program that cannot start still yields one summary line, with status failed and step
    // "veltrum-cli crashed".
    m_settings.program = m_dir.filePath(QStringLiteral("no-such-program"));
    EXPECT_EQ(runBatch({one}), 1);
    const std::vector<QJsonObject> lines = newSummaryLines();
    EXPECT_EQ(field(lines, "status"), QStringList{"failed"});
    EXPECT_EQ(field(lines, "failedSteps"), QStringList{R"(["veltrum-cli crashed"])"});
}

// --skip-done: a package is skipped only while its folder's record names
// the same APK content and the same tools.
TEST_F(DecompileBatchTest, SkipDoneHoldsForTheSameApkAndToolsOnly)
{
    // With skipDone, a package is skipped only while its folder's record matches both the APK
    // content and toolsStamp.
    m_settings.skipDone = true;
    const QByteArray script = outcomeLine("completed", true, 4) + "exit 0\n";
    const QString a = package(QStringLiteral("a.apk"), script);
    EXPECT_EQ(runBatch({a}), 0);
    EXPECT_EQ(field(newSummaryLines(), "status"), QStringList{"ok"});
    EXPECT_EQ(timesRun(QStringLiteral("a.apk")), 1);

    // Steps run in order and share state: "same again" relies on the record written under tools-2,
    // and the last step shows that a run without a stamp leaves no record to skip by.
    struct Step
    {
        const char *what;
        std::function<void()> change;
        const char *status;
    } steps[] = {
        {"unchanged", [] {}, "skipped"},
        {"other tools", [this] { m_settings.toolsStamp = QStringLiteral("tools-2"); }, "ok"},
        {"same again", [] {}, "skipped"},
        {"other content", [&] { veltrum::test::writeBytes(a, script + "# changed\n"); }, "ok"},
        {"no stamp", [this] { m_settings.toolsStamp.clear(); }, "ok"},
        {"no stamp, no record kept", [] {}, "ok"},
    };
    // Expected invocation count, starting from the run above; each non-skipped step adds one.
    int runs = 1;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Cleared so that a skipped step's check sees only the row of this run.
        sink.rows.clear();
        EXPECT_EQ(runBatch({a}), 0);
        const std::vector<QJsonObject> lines = newSummaryLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].value("status").toString(), QLatin1String(step.status));
        // A skipped package reports the counts of the run that made its folder.
        EXPECT_EQ(lines[0].value("sources").toInteger(), 4);
        if (QLatin1String(step.status) == QLatin1String("skipped")) {
            // A skip says so in one unnamed row naming the output folder.
            EXPECT_EQ(sink.rows, (std::vector<Seen>{{QString(), QStringLiteral("Skipped: %1 is done already")
                                                                      .arg(outputFolder(QStringLiteral("a.apk")))}}));
        } else {
            ++runs;
        }
        EXPECT_EQ(timesRun(QStringLiteral("a.apk")), runs);
    }
}

// Stop: the run at work ends as its own Stop would (or is ended outright
// when it does not say how it ended), and no other package starts.
TEST_F(DecompileBatchTest, StopEndsTheRunningPackageAndStartsNoMore)
{
    // "reports" traps SIGTERM to echo a stopped outcome and exit 1; each single quote in the JSON
    // becomes '\'' so it nests inside the trap's single-quoted command. "silent" has no trap, so
    // the run is ended outright.
    const struct
    {
        const char *what;
        QByteArray onTerm;
    } cases[] = {
        {"reports", "trap '" + outcomeLine("stopped", false).trimmed().replace('\'', "'\\''") + "; exit 1' TERM\n"},
        {"silent", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sink = RecordingSink();
        // The previous case leaves m_stop set, which would stop the next batch before it starts.
        m_stop = false;
        // Loops up to 600 × 0.1 s, so only Stop can end it within the test's time.
        const QString busy = package(QStringLiteral("busy.apk"),
                                     c.onTerm + rowLine(QStringLiteral("working"))
                                         + "i=0; while [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n"
                                         + outcomeLine("completed", true));
        const QString next = package(QStringLiteral("next.apk"), outcomeLine("completed", true));
        sink.onRow = [this](const OutputLine &row) {
            if (row.text == QLatin1String("working"))
                m_stop = true;
        };
        // The stopped package counts as unsuccessful, hence 1.
        EXPECT_EQ(runBatch({busy, next}), 1);
        const std::vector<QJsonObject> lines = newSummaryLines();
        EXPECT_EQ(field(lines, "path"), QStringList{busy});
        EXPECT_EQ(field(lines, "status"), QStringList{"stopped"});
        // next never ran: Stop also keeps queued packages from starting.
        EXPECT_EQ(timesRun(QStringLiteral("next.apk")), 0);
        // Clears busy's argument record before the next case.
        QFile::remove(busy + ".args");
    }
}

TEST(PlanBatchTest, FoldersAsASingleRunGivesThemAndClashesRefused)
{
    const BatchPlan plan = PlanBatch({QStringLiteral("/apps/a.apk"), QStringLiteral("/other/b.apk")},
                                     QStringLiteral("/out"), QStringLiteral("/prog/"));
    EXPECT_EQ(plan.error, QString());
    ASSERT_EQ(plan.packages.size(), 2u);
    // A plan's folders come from DeriveOutputFolder with the same base and program folder, so
    // batch and single runs write to the same place.
    EXPECT_EQ(plan.packages[0].outputFolder, DeriveOutputFolder(QStringLiteral("/out"), "/apps/a.apk", "/prog/"));
    EXPECT_EQ(plan.packages[1].name, QStringLiteral("b.apk"));

    // Two APKs with one file name but different folders would map to /out/OutPut_x, so the plan is
    // refused with both paths named.
    EXPECT_EQ(PlanBatch({QStringLiteral("/a/x.apk"), QStringLiteral("/b/x.apk")}, QStringLiteral("/out"), "/prog/").error,
              QStringLiteral("/a/x.apk and /b/x.apk would share the output folder /out/OutPut_x"));
    EXPECT_EQ(PlanBatch({QStringLiteral("/a/x.apk"), QString()}, QStringLiteral("/out"), "/prog/").error,
              QStringLiteral("an APK path is empty"));
}

// Steps come from a "Finished with errors: a, b" last row when the run completed or found no
// classes; a "Done" row gives none. Other ends give fixed labels, ArchiveRefused reuses the row,
// and Stopped gives none whatever the row says.
TEST(FailedStepsTest, FromTheClosingRowElseFromHowTheRunEnded)
{
    const struct
    {
        JobEnd end;
        QString lastRow;
        QStringList steps;
    } cases[] = {
        {JobEnd::Completed, QStringLiteral("Finished with errors: dex2jar, jad"), {"dex2jar", "jad"}},
        {JobEnd::NoClassesInJar, QStringLiteral("Finished with errors: dex2jar"), {"dex2jar"}},
        {JobEnd::Completed, QStringLiteral("Done: 3 Java files in 1 s"), {}},
        {JobEnd::ApkMissing, QString(), {"File Dose Not Exist"}},
        {JobEnd::ArchiveRefused, QStringLiteral("Refused x.apk: too big"), {"Refused x.apk: too big"}},
        {JobEnd::OverwriteDeclined, QStringLiteral("Directory Exist.User dose not allow Over writing."), {"overwrite declined"}},
        {JobEnd::FolderNotCreated, QStringLiteral("Could not creat directory. /x"), {"creating the output folder"}},
        {JobEnd::Stopped, QStringLiteral("held"), {}},
    };
    for (const auto &c : cases) {
        // Only end is set; other fields keep their defaults, so the result here depends on end and
        // the last row alone.
        JobOutcome outcome;
        outcome.end = c.end;
        EXPECT_EQ(FailedSteps(outcome, c.lastRow), c.steps) << c.lastRow.toStdString();
    }
}

} // namespace
