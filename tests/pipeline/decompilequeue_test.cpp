// The queue over a stand-in job (what each package's run adds and how it
// ends is the test's to say) and, for the ends that need no tool, over the
// real one.
#include "pipeline/decompilequeue.h"
#include "pipeline/locations.h"
#include "support/testfiles.h"
#include "support/zipcraft.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace veltrum::pipeline;

namespace {

// A JobHost that writes down every call it gets. Rows go to `rows`. Clear, warn, banner, enable
// and log calls go to `events` in the order they came. Progress goes to `progress` as its text, or
// "-" when it is not shown. Confirm keeps its question and always says yes, so nothing a run asks
// can hold up the queue.
class RecordingHost : public JobHost
{
public:
    void appendRow(const OutputLine &row) override { rows.push_back(row); }
    void clearRows() override { rows.clear(); events << QStringLiteral("clear"); }
    void fitExtent() override {}
    bool confirm(const QString &text) override { confirms << text; return true; }
    void warn(const QString &text) override { events << QStringLiteral("warn ") + text; }
    void startBanner() override { events << QStringLiteral("banner on"); }
    void stopBanner() override { events << QStringLiteral("banner off"); }
    void setDecompileEnabled(bool on) override { events << (on ? QStringLiteral("enabled") : QStringLiteral("disabled")); }
    void setProgress(const JobProgress &now) override { progress << (now.isShown() ? now.text() : QStringLiteral("-")); }
    void setLog(const QStringList &lines) override { log = lines; events << QStringLiteral("log"); }
    // Lets a test act at the moment a run hands control back, for example pressing Stop while the
    // first package is still inside its run.
    void pump() override { if (onPump) onPump(); }

    // Only the row texts, in order, so a whole listing can be compared in one step.
    QStringList texts() const
    {
        QStringList all;
        for (const OutputLine &row : rows)
            all << row.text;
        return all;
    }

    std::vector<OutputLine> rows;
    QStringList events, confirms, progress, log;
    std::function<void()> onPump;
};

// What a stand-in package run does, by the APK's file name.
struct Script
{
    JobEnd end = JobEnd::Completed;
    bool ok = true;
    QString lastRow = QStringLiteral("Done: 2 Java files in 1 s");
    // The files are written under the result's src/. The summary counts these files, not the last
    // row. The default lastRow says "2 Java files", yet the stop test's a.apk writes none and its
    // summary row reads "done, 0 Java files".
    int javaFiles = 0; // written into the result's src/
    // The run sets the shared flag after it has cleared it, so this package's own outcome reads
    // Stopped.
    bool pressStop = false; // Stop pressed while its tool is at work
};

class DecompileQueueTest : public ::testing::Test
{
protected:
    // m_common is the one request every package shares; only apkPath differs per package.
    // Libraries are off so each request can be checked for that.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_common.outputField = m_dir.filePath(QStringLiteral("out"));
        m_common.executableFolder = m_dir.path() + QLatin1Char('/');
        m_common.decompileLibraries = false;
    }

    DecompileQueue standInQueue()
    {
        DecompileQueue queue(host, m_stop);
        queue.setPackageRun([this](JobHost &jobHost, std::atomic_bool &stop, const DecompileRequest &request) {
            requests.push_back(request);
            // operator[] creates a default Script for any name with none set, so an unscripted APK
            // ends Completed and ok with no Java files.
            const Script script = scripts[ApkFileName(request.apkPath)];
            // As the job does: the flag is cleared as a run starts.
            stop = false;
            jobHost.startBanner();
            jobHost.clearRows();
            jobHost.setDecompileEnabled(false);
            JobProgress progress;
            progress.step = 1;
            progress.name = QStringLiteral("dex2jar");
            jobHost.setProgress(progress);
            jobHost.appendRow({QStringLiteral("working on ") + request.apkPath, colours::None, {}});
            if (script.pressStop)
                m_stop = true;
            jobHost.pump();
            JobOutcome outcome;
            outcome.outputFolder = DeriveOutputFolder(request.outputField, request.apkPath, request.executableFolder);
            const QString src = outcome.outputFolder + QLatin1Char('/') + ResultFolderName(request.apkPath) + QStringLiteral("/src");
            for (int i = 0; i < script.javaFiles; ++i)
                veltrum::test::writeBytes(src + QStringLiteral("/C%1.java").arg(i), "class C {}");
            // The flag is read after pump, so a Stop pressed during the tool's work turns any
            // scripted end into Stopped. In that case no last row is added.
            outcome.end = stop ? JobEnd::Stopped : script.end;
            outcome.toolsSucceeded = outcome.stepsSucceeded = script.ok;
            if (outcome.end != JobEnd::Stopped)
                jobHost.appendRow({script.lastRow, script.ok ? colours::PaleGreen : colours::Red, {}});
            jobHost.setProgress({});
            jobHost.stopBanner();
            jobHost.setDecompileEnabled(true);
            jobHost.setLog({QStringLiteral("one package's log")});
            return outcome;
        });
        return queue;
    }

    QTemporaryDir m_dir;
    DecompileRequest m_common;
    std::atomic_bool m_stop{false};
    RecordingHost host;
    std::map<QString, Script> scripts;
    std::vector<DecompileRequest> requests;
};

TEST_F(DecompileQueueTest, EachPackageUnderItsHeaderThenOneRowEachAndATotal)
{
    scripts[QStringLiteral("good.apk")] = {JobEnd::Completed, true, QStringLiteral("Done: 3 Java files in 1 s"), 3};
    scripts[QStringLiteral("bad.apk")] = {JobEnd::Completed, false, QStringLiteral("Finished with errors: dex2jar, jad")};
    // ArchiveRefused gives the Refused verdict. The summary keeps what follows the "Refused
    // bomb.apk: " prefix, giving "bomb.apk: refused: 9 GB expanded". Likewise bad.apk's "Finished
    // with errors: dex2jar, jad" becomes failedSteps {dex2jar, jad}.
    scripts[QStringLiteral("bomb.apk")] = {JobEnd::ArchiveRefused, false, QStringLiteral("Refused bomb.apk: 9 GB expanded")};
    DecompileQueue queue = standInQueue();
    const std::vector<QueueResult> results
        = queue.run(m_common, {QStringLiteral("/a/good.apk"), QStringLiteral("/a/bad.apk"), QStringLiteral("/b/bomb.apk")});

    // Each package gets a header, its run's rows and an empty row. After all packages come one
    // summary row per package, then the total.
    EXPECT_EQ(host.texts(), (QStringList{
                                "Package 1 of 3: good.apk",
                                "working on /a/good.apk",
                                "Done: 3 Java files in 1 s",
                                "",
                                "Package 2 of 3: bad.apk",
                                "working on /a/bad.apk",
                                "Finished with errors: dex2jar, jad",
                                "",
                                "Package 3 of 3: bomb.apk",
                                "working on /b/bomb.apk",
                                "Refused bomb.apk: 9 GB expanded",
                                "",
                                "good.apk: done, 3 Java files",
                                "bad.apk: failed: dex2jar, jad",
                                "bomb.apk: refused: 9 GB expanded",
                                "3 packages: 1 done, 1 failed, 1 refused, 0 stopped",
                            }));
    // The last four rows are the summaries and the total: done is green, failed and refused are
    // red, and the total is yellow.
    EXPECT_EQ(host.rows[0].colour, colours::PaleBlue);
    const std::vector<OutputLine> tail(host.rows.end() - 4, host.rows.end());
    EXPECT_EQ(tail[0].colour, colours::PaleGreen);
    EXPECT_EQ(tail[1].colour, colours::Red);
    EXPECT_EQ(tail[2].colour, colours::Red);
    EXPECT_EQ(tail[3].colour, colours::PaleYellow);
    // One clear, one banner, DeCompile off throughout, the log once with every row.
    EXPECT_EQ(host.events, (QStringList{"banner on", "clear", "disabled", "banner off", "enabled", "log"}));
    // The per-run log "one package's log" does not survive. The final log holds every row of the
    // whole queue.
    EXPECT_EQ(host.log, host.texts());
    // Each package's request is the single run's, with its APK.
    ASSERT_EQ(requests.size(), 3u);
    for (const DecompileRequest &request : requests) {
        EXPECT_EQ(request.outputField, m_common.outputField);
        EXPECT_FALSE(request.decompileLibraries);
    }
    EXPECT_EQ(requests[1].apkPath, QStringLiteral("/a/bad.apk"));
    // The progress names the package at work, also between its tools.
    EXPECT_EQ(host.progress.mid(0, 4), (QStringList{"package 1 of 3", "package 1 of 3, step 1 of 3: dex2jar",
                                                    "package 1 of 3", "package 2 of 3"}));
    // Progress ends hidden once the queue is through.
    EXPECT_EQ(host.progress.last(), QStringLiteral("-"));

    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].verdict, QueueResult::Verdict::Done);
    EXPECT_EQ(results[0].outputFolder, m_common.outputField + QStringLiteral("/OutPut_good"));
    EXPECT_EQ(results[1].failedSteps, (QStringList{"dex2jar", "jad"}));
    EXPECT_EQ(results[2].verdict, QueueResult::Verdict::Refused);
}

// Stop in the second package ends it and the third never starts; a Stop
// pressed between two packages (which the next job would clear) ends the
// queue there too.
TEST_F(DecompileQueueTest, StopEndsThePackageAtWorkAndTheRest)
{
    scripts[QStringLiteral("b.apk")].pressStop = true;
    DecompileQueue queue = standInQueue();
    // b.apk presses Stop during its run. Only two requests are made, so c.apk is never handed to
    // the run.
    std::vector<QueueResult> results = queue.run(m_common, {"/x/a.apk", "/x/b.apk", "/x/c.apk"});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(results[0].verdict, QueueResult::Verdict::Done);
    EXPECT_EQ(results[1].verdict, QueueResult::Verdict::Stopped);
    EXPECT_TRUE(results[1].started);
    EXPECT_EQ(results[2].verdict, QueueResult::Verdict::Stopped);
    EXPECT_FALSE(results[2].started);
    // A package stopped while at work and one never started get different wordings. Both count as
    // stopped in the total.
    EXPECT_EQ(host.texts().mid(host.texts().size() - 4),
              (QStringList{"a.apk: done, 0 Java files", "b.apk: stopped", "c.apk: stopped before it started",
                           "3 packages: 1 done, 0 failed, 0 refused, 2 stopped"}));
    EXPECT_FALSE(host.texts().contains(QStringLiteral("Package 3 of 3: c.apk")));

    requests.clear();
    scripts.clear();
    m_stop = false;
    // The second case starts afresh: no requests, no scripts, the flag cleared and a new host.
    host = RecordingHost();
    // Pressed as the first package's run ends, after its last look at the flag.
    host.onPump = [this] {
        // One request means the first package is inside its pump. The flag is set after the run
        // cleared it, and this run ignores it, so a.apk still ends Done. Since each run clears the
        // flag when it starts, the queue has to see it before starting b.apk.
        if (requests.size() == 1)
            m_stop = true;
    };
    DecompileQueue late(host, m_stop);
    late.setPackageRun([this](JobHost &h, std::atomic_bool &stop, const DecompileRequest &r) {
        requests.push_back(r);
        stop = false;
        h.appendRow({QStringLiteral("ran ") + r.apkPath, colours::None, {}});
        h.pump();
        JobOutcome outcome;
        outcome.toolsSucceeded = outcome.stepsSucceeded = true;
        return outcome;
    });
    results = late.run(m_common, {"/x/a.apk", "/x/b.apk"});
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(results[0].verdict, QueueResult::Verdict::Done);
    EXPECT_EQ(results[1].verdict, QueueResult::Verdict::Stopped);
    EXPECT_FALSE(results[1].started);
}

// Two APKs of one name would share an output folder: the later is refused
// before its run, the queue goes on.
TEST_F(DecompileQueueTest, TwoApksForOneOutputFolderTheLaterIsRefused)
{
    DecompileQueue queue = standInQueue();
    // Both app.apk files map to OutPut_app.
    const std::vector<QueueResult> results = queue.run(m_common, {"/one/app.apk", "/two/app.apk", "/two/other.apk"});
    // Only two runs happen: the second app.apk is turned away before its run starts. other.apk
    // still runs and ends Done.
    EXPECT_EQ(requests.size(), 2u);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1].verdict, QueueResult::Verdict::Refused);
    EXPECT_FALSE(results[1].started);
    const QString folder = m_common.outputField + QStringLiteral("/OutPut_app");
    EXPECT_TRUE(host.texts().contains(QStringLiteral("Refused app.apk: app.apk has the output folder %1 already").arg(folder)));
    EXPECT_EQ(results[2].verdict, QueueResult::Verdict::Done);
}

// The real job, for the ends that come before any tool: a missing APK is a
// failed package with a row, not a box that holds the queue; a bomb is refused.
TEST_F(DecompileQueueTest, RealJobMissingApkFailsWithARowAndABombIsRefused)
{
    const QString bomb = m_dir.filePath(QStringLiteral("bomb.apk"));
    veltrum::test::ZipCraft craft;
    craft.addStored("AndroidManifest.xml", "<manifest/>");
    // classes.dex expands to 3 MiB of zeros against the 1 MiB total set below, so the archive
    // check refuses it before any tool runs.
    craft.addZeros("classes.dex", 3 * 1024 * 1024);
    ASSERT_TRUE(craft.save(bomb));
    m_common.archiveLimits.maxTotalBytes = 1024 * 1024;
    DecompileQueue queue(host, m_stop);
    const std::vector<QueueResult> results = queue.run(m_common, {m_dir.filePath(QStringLiteral("gone.apk")), bomb});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].verdict, QueueResult::Verdict::Failed);
    EXPECT_EQ(results[0].failedSteps, QStringList{"File Dose Not Exist"});
    EXPECT_EQ(results[1].verdict, QueueResult::Verdict::Refused);
    // The missing APK is reported as a "Warning:" row and a failed step, never through host.warn,
    // so nothing waits on an answer.
    EXPECT_FALSE(host.events.join(' ').contains(QStringLiteral("warn")));
    const QStringList texts = host.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Warning: File Dose Not Exist")));
    EXPECT_TRUE(texts.contains(QStringLiteral("gone.apk: failed: File Dose Not Exist")));
    EXPECT_TRUE(texts.last().startsWith(QStringLiteral("2 packages: 0 done, 1 failed, 1 refused")));
    EXPECT_EQ(host.events, (QStringList{"banner on", "clear", "disabled", "banner off", "enabled", "log"}));
}

} // namespace
