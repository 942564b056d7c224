#include "pipeline/decompilequeue.h"

#include "pipeline/decompilebatch.h"
#include "pipeline/locations.h"

#include <QDir>
#include <QHash>

#include <utility>

namespace veltrum::pipeline {

// The host as one package's job sees it: its rows and questions go through,
// while what belongs to the whole queue (clearing the pane, the banner, the
// DeCompile command, the log) is left to the queue, and its progress says
// which package it is.
class DecompileQueue::PackageHost final : public JobHost
{
public:
    PackageHost(JobHost &host, int packages) : m_host(host), m_packages(packages) {}

    // Clears the last row and warnings so that a package's failure reasons come only from its own
    // rows. m_lines is kept, because it collects the log across the whole queue. The empty
    // progress goes out stamped with the new package number.
    void beginPackage(int package)
    {
        m_package = package;
        m_lastRow.clear();
        m_warnings.clear();
        setProgress({});
    }
    const QString &lastRow() const { return m_lastRow; }
    const QStringList &warnings() const { return m_warnings; }
    const QStringList &lines() const { return m_lines; }

    // Every row is remembered as the last row and added to the log lines before it is forwarded,
    // including the warning rows warn makes.
    void appendRow(const OutputLine &row) override
    {
        m_lastRow = row.text;
        m_lines.append(row.text);
        m_host.appendRow(row);
    }
    // Clearing here would wipe the earlier packages' rows; the queue clears the pane once, before
    // the first package.
    void clearRows() override {}
    void fitExtent() override { m_host.fitExtent(); }
    bool confirm(const QString &text) override { return m_host.confirm(text); }
    // A box per package would hold the rest of the queue until answered: the
    // warning stays in the package's rows instead.
    void warn(const QString &text) override
    {
        m_warnings.append(text);
        appendRow({QStringLiteral("Warning: ") + text, colours::Red, {}});
    }
    void startBanner() override {}
    void stopBanner() override {}
    void setDecompileEnabled(bool) override {}
    // Whatever the job reports, the package fields are overwritten with the queue's position, e.g.
    // package 2 of 5.
    void setProgress(const JobProgress &progress) override
    {
        JobProgress placed = progress;
        placed.package = m_package;
        placed.packages = m_packages;
        m_host.setProgress(placed);
    }
    // Ignored here; run sets the log once, with every package's lines and the summary.
    void setLog(const QStringList &) override {}
    void pump() override { m_host.pump(); }

private:
    JobHost &m_host;
    const int m_packages;
    int m_package = 0;
    QString m_lastRow;
    QStringList m_warnings;
    QStringList m_lines;
};

DecompileQueue::DecompileQueue(JobHost &host, std::atomic_bool &stopFlag, JobTiming timing)
    : m_host(host),
      m_stop(stopFlag),
      m_packageRun([timing](JobHost &jobHost, std::atomic_bool &stop, const DecompileRequest &request) {
          return DecompileJob(jobHost, stop, timing).run(request);
      })
{
}

// For example, (2, 5, "app.apk") gives the pale blue row "Package 2 of 5: app.apk".
OutputLine DecompileQueue::headerRow(int package, int packages, const QString &name)
{
    return {QStringLiteral("Package %1 of %2: %3").arg(package).arg(packages).arg(name), colours::PaleBlue, {}};
}

// Adds one row per result, in queue order, then a total row. For example, two done and one failed
// gives "3 packages: 2 done, 1 failed, 0 refused, 0 stopped". That total is pale yellow because
// done is not equal to the number of results; an empty list gives "0 packages" in pale green.
std::vector<OutputLine> DecompileQueue::summaryRows(const std::vector<QueueResult> &results)
{
    std::vector<OutputLine> rows;
    int done = 0, failed = 0, refused = 0, stopped = 0;
    for (const QueueResult &result : results) {
        switch (result.verdict) {
        case QueueResult::Verdict::Done:
            ++done;
            rows.push_back({QStringLiteral("%1: done, %2 Java files").arg(result.name).arg(result.sources),
                            colours::PaleGreen, {}});
            break;
        case QueueResult::Verdict::Failed:
            ++failed;
            // A failure with no known steps reads just "name: failed".
            rows.push_back({result.name + QStringLiteral(": failed")
                                + (result.failedSteps.isEmpty()
                                       ? QString()
                                       : QStringLiteral(": ") + result.failedSteps.join(QStringLiteral(", "))),
                            colours::Red, {}});
            break;
        case QueueResult::Verdict::Refused:
            ++refused;
            rows.push_back({result.name + QStringLiteral(": refused: ") + result.failedSteps.join(QStringLiteral(", ")),
                            colours::Red, {}});
            break;
        case QueueResult::Verdict::Stopped:
            ++stopped;
            // started tells a package whose run was stopped apart from one the queue skipped after
            // a stop.
            rows.push_back({result.name
                                + (result.started ? QStringLiteral(": stopped") : QStringLiteral(": stopped before it started")),
                            colours::Red, {}});
            break;
        }
    }
    // The warning colour when not everything came out, as a run's closing row.
    rows.push_back({QStringLiteral("%1 packages: %2 done, %3 failed, %4 refused, %5 stopped")
                        .arg(results.size())
                        .arg(done)
                        .arg(failed)
                        .arg(refused)
                        .arg(stopped),
                    done == int(results.size()) ? colours::PaleGreen : colours::PaleYellow, {}});
    return rows;
}

namespace {

// The reason alone, without the "Refused name: " the refusal row starts with.
QString refusalReason(const QString &row, const QString &name)
{
    // For example, with name "a.apk", the row "Refused a.apk: X" gives "X". A row without that
    // prefix is returned whole.
    const QString prefix = QStringLiteral("Refused %1: ").arg(name);
    return row.startsWith(prefix) ? row.mid(prefix.size()) : row;
}

} // namespace

std::vector<QueueResult> DecompileQueue::run(const DecompileRequest &common, const QStringList &apks)
{
    const int packages = int(apks.size());
    // The queue-wide calls below go to m_host directly, since PackageHost ignores them.
    PackageHost host(m_host, packages);
    m_host.startBanner();
    m_host.clearRows();
    m_host.setDecompileEnabled(false);

    std::vector<QueueResult> results;
    QHash<QString, QString> folders; // output folder -> the APK that has it
    bool stopped = false;
    for (int i = 0; i < packages; ++i) {
        QueueResult result;
        result.apk = apks[i];
        result.name = ApkFileName(apks[i]);
        // Each job clears the flag as it starts: a Stop pressed between two
        // packages is seen here, or it would be lost.
        stopped = stopped || m_stop.load();
        // Once stopped, each remaining APK gets a default result (verdict Stopped, started false)
        // with no header row, so its summary reads "stopped before it started".
        if (stopped) {
            results.push_back(result);
            continue;
        }
        // A blank row separates each package from the one before it.
        if (i > 0)
            host.appendRow({QString(), colours::White, {}});
        host.appendRow(headerRow(i + 1, packages, result.name));
        // Called after the header row so the header is cleared from lastRow and is never taken as
        // a failure reason.
        host.beginPackage(i + 1);

        DecompileRequest request = common;
        request.apkPath = apks[i];
        // Two APKs of one name would fill the same folder, the later one
        // replacing the earlier one's result.
        if (!apks[i].isEmpty()) {
            // The path is made absolute against the current folder and cleaned, so two spellings
            // of the same folder compare equal. An empty APK path skips this check and goes
            // straight to the job.
            const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(
                DeriveOutputFolder(common.outputField, apks[i], common.executableFolder)));
            const auto taken = folders.constFind(folder);
            // The first APK to claim a folder keeps it. A later one is refused without running, so
            // started stays false and its reason names the earlier APK.
            if (taken != folders.constEnd()) {
                result.verdict = QueueResult::Verdict::Refused;
                result.failedSteps = {QStringLiteral("%1 has the output folder %2 already").arg(*taken, folder)};
                host.appendRow({QStringLiteral("Refused %1: %2").arg(result.name, result.failedSteps.first()),
                                colours::Red, {}});
                results.push_back(result);
                continue;
            }
            folders.insert(folder, result.name);
        }

        result.started = true;
        const JobOutcome outcome = m_packageRun(host, m_stop, request);
        result.outputFolder = outcome.outputFolder;
        // A stopped job also ends the queue: the remaining packages fall into the skip above.
        if (outcome.end == JobEnd::Stopped) {
            result.verdict = QueueResult::Verdict::Stopped;
            stopped = true;
        } else if (outcome.end == JobEnd::ArchiveRefused) {
            result.verdict = QueueResult::Verdict::Refused;
            // The job's last row is its refusal row; only the reason after "Refused name: " is
            // kept.
            result.failedSteps = {refusalReason(host.lastRow(), result.name)};
        } else if (outcome.end == JobEnd::Completed && outcome.toolsSucceeded && outcome.stepsSucceeded) {
            // Done needs a Completed end plus both success flags. Its Java files are counted under
            // outputFolder/<result folder>/src.
            result.verdict = QueueResult::Verdict::Done;
            result.sources = CountJavaSources(outcome.outputFolder + QLatin1Char('/') + ResultFolderName(apks[i])
                                              + QStringLiteral("/src"));
        } else {
            // Every other end counts as Failed. If FailedSteps finds nothing in the outcome or the
            // last row, the warnings the package raised are used as the reasons.
            result.verdict = QueueResult::Verdict::Failed;
            result.failedSteps = FailedSteps(outcome, host.lastRow());
            if (result.failedSteps.isEmpty())
                result.failedSteps = host.warnings();
        }
        results.push_back(result);
    }

    // The summary goes through the PackageHost so that it also lands in the log lines.
    host.appendRow({QString(), colours::White, {}});
    for (const OutputLine &row : summaryRows(results))
        host.appendRow(row);
    // Cleared on m_host directly; through PackageHost it would carry a package number.
    m_host.setProgress({});
    m_host.fitExtent();
    m_host.stopBanner();
    m_host.setDecompileEnabled(true);
    // The log receives every package's rows plus the summary, in the order they were shown.
    m_host.setLog(host.lines());
    return results;
}

} // namespace veltrum::pipeline
