#pragma once

#include "pipeline/decompilejob.h"
#include "pipeline/jobhost.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

namespace veltrum::pipeline {

// How one package of a queue ended.
struct QueueResult
{
    enum class Verdict { Done, Failed, Refused, Stopped };

    QString apk;          // as given
    QString name;         // the APK's file name
    Verdict verdict = Verdict::Stopped;
    bool started = false; // false: the queue was stopped or refused it before its run began
    QStringList failedSteps; // Failed: the steps; Refused: why
    qint64 sources = 0;      // Done: the Java files in its result
    QString outputFolder;    // empty when its run never derived one
};

// Several APKs decompiled one after another in this process, each by the
// decompile job as a single run would do it (same request, its own output
// folder), all through one host: the rows of each package under a header
// row naming it, one progress that says which package is at work, one banner,
// and at the end one row per package and a total. Stop ends the package at
// work and the rest of the queue.
class DecompileQueue
{
public:
    // Runs one package's job; the queue's tests put a stand-in here.
    using PackageRun = std::function<JobOutcome(JobHost &host, std::atomic_bool &stop, const DecompileRequest &request)>;

    DecompileQueue(JobHost &host, std::atomic_bool &stopFlag, JobTiming timing = {});

    void setPackageRun(PackageRun run) { m_packageRun = std::move(run); }

    // common: the request a single run would make, less its APK.
    std::vector<QueueResult> run(const DecompileRequest &common, const QStringList &apks);

    // The rows the queue adds.
    static OutputLine headerRow(int package, int packages, const QString &name);
    static std::vector<OutputLine> summaryRows(const std::vector<QueueResult> &results);

private:
    class PackageHost;

    JobHost &m_host;
    std::atomic_bool &m_stop;
    PackageRun m_packageRun;
};

} // namespace veltrum::pipeline
