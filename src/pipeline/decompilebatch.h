#pragma once

#include "pipeline/decompilejob.h"
#include "pipeline/jobprogress.h"
#include "pipeline/outputline.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace veltrum::pipeline {

// The file a batch leaves in an output folder once its package was decompiled
// without fault: which APK (by content) and which tools made what is there.
inline constexpr char kDoneRecord[] = ".veltrum-done.json";

// The stamp of the tool folder below executableFolder (which holds Data/);
// empty when it has none (a folder put there by hand), and then nothing a
// batch finds counts as done.
QString ToolsStamp(const QString &executableFolder);

// How many .java files lie below folder.
qint64 CountJavaSources(const QString &folder);

// The steps a run failed at, as a summary names them: those of its closing
// "Finished with errors: " row, else what its end says (lastRow is the
// run's last row; a refusal is that row itself).
QStringList FailedSteps(const JobOutcome &outcome, const QString &lastRow);

// What a batch's child run writes after its rows: how its job ended, for the
// summary line ({"outcome": {...}}).
QJsonObject BatchChildOutcome(const JobOutcome &outcome, const QString &apkPath, const QString &lastRow);

// One package of a batch.
struct BatchPackage
{
    QString apk;          // absolute
    QString name;         // the APK's file name
    QString outputFolder; // absolute
};

// The packages for the APKs as given (relative paths resolve against the
// current folder), each with the output folder a single run would give it
// under outputBase; or why not (an empty path, two sharing a folder).
struct BatchPlan
{
    std::vector<BatchPackage> packages;
    QString error;
};
BatchPlan PlanBatch(const QStringList &apks, const QString &outputBase, const QString &executableFolder);

// What the batch passes on to each package's own run.
struct BatchSettings
{
    QString program;           // the veltrum-cli that decompiles one package
    QString outputBase;        // absolute
    QStringList childOptions;  // --no-overwrite, --skip-libraries, --no-resource-names, --max-expanded-gb, --no-cache
    int jobs = 1;
    bool skipDone = false;
    QString toolsStamp;        // ToolsStamp() of the tool folder the runs use
};

// Where a batch's rows go. package is the APK's file name, or empty when the
// batch has one package only (its rows then look as a single run's).
class BatchSink
{
public:
    virtual ~BatchSink() = default;
    virtual void batchRow(const QString &package, const OutputLine &row) = 0;
    virtual void batchProgress(const QString &package, const JobProgress &progress) = 0;
    // A line the package's run wrote on its standard error.
    virtual void batchErrorLine(const QString &package, const QByteArray &line) = 0;
};

// Several packages, each decompiled by a run of veltrum-cli of its own (so one
// package's tools, folders and stop never reach another's), at most `jobs`
// of them at once. The runs report in JSON lines; the batch passes on their
// rows whole, and appends one summary line per package as it ends. A stop
// flag that goes up ends every run as its own Stop would and starts no more.
class DecompileBatch
{
public:
    DecompileBatch(BatchSettings settings, std::vector<BatchPackage> packages, BatchSink &sink,
                   std::atomic_bool &stop, QIODevice *summary = nullptr);
    ~DecompileBatch();
    DecompileBatch(const DecompileBatch &) = delete;
    DecompileBatch &operator=(const DecompileBatch &) = delete;

    // Runs them all; 0 when each ended done (or was skipped as done), else 1.
    int run();

private:
    class Engine;
    std::unique_ptr<Engine> m_engine;
};

} // namespace veltrum::pipeline
