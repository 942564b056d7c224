#pragma once

#include "pipeline/archivelimits.h"
#include "pipeline/jobhost.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>

namespace veltrum::pipeline {

// What one run reads from the window when it starts.
struct DecompileRequest
{
    QString apkPath;          // the APK field's text
    QString outputField;      // the output folder field's text (may be empty)
    QString executableFolder; // ends in a delimiter; holds the tool folder Data/
    bool overwriteDirectory = true; // "OverWrite Directory"
    bool decompileLibraries = true; // "Decompile library packages"
    bool nameResourceIds = true;    // "Name resource ids": R.id.x for the numbers
    ArchiveLimits archiveLimits;    // what the APK may claim before a tool sees it
    // The decompile cache's folder (platform::CacheFolder()); empty: jad
    // decompiles every class afresh and keeps nothing.
    QString cacheFolder;
    // What the cache is trimmed to after jad has run.
    qint64 cacheLimitBytes = 2 * ArchiveLimits::GB;
};

enum class JobEnd {
    NoApkGiven,         // warning "No project File"
    ApkMissing,         // warning "File Dose Not Exist"
    OverwriteDeclined,
    FolderNotCreated,
    ArchiveRefused,     // the APK's central directory passes a limit: one red row, nothing started
    NoClassesInJar,     // "Error !!!- no files in ", then "Finished with errors: "
    Stopped,            // the user pressed Stop
    Completed,          // "Done: " or "Finished with errors: "
};

struct JobOutcome
{
    JobEnd end = JobEnd::Completed;
    bool toolsSucceeded = false; // every tool started and exited with status 0
    bool stepsSucceeded = false; // the copies, the extract and the moves all worked
    QString outputFolder;        // absolute; empty before it was derived
    // Methods the decompiler could not decompile, in the sources this run
    // put in place, and the files that hold them.
    int failedMethods = 0;
    int filesWithFailedMethods = 0;
    // Members (methods, constructors, initializers, fields) of those sources
    // that javac's flow analysis rejects, and the files that hold them.
    int flowRejected = 0;
    int filesWithFlowRejected = 0;
};

struct JobTiming
{
    std::chrono::milliseconds cycle{100};
    std::chrono::milliseconds silenceLimit{61000};
    // apktool needs nothing of dex2jar's: with a core to spare it runs
    // alongside dex2jar, its rows held back for their place.
    bool resourcesAlongside = QThread::idealThreadCount() >= 2;
};

// The decompile job: dex2jar, apktool and jad from the tool folder, their
// output and the job's own progress rows going to the host in that order
// (apktool may work alongside dex2jar; its rows still come in their place). A rerun
// replaces this APK's classes, resources and sources folders each as a whole,
// and an earlier one only with the result of a step that worked.
class DecompileJob
{
public:
    DecompileJob(JobHost &host, std::atomic_bool &stopFlag, JobTiming timing = {});

    JobOutcome run(const DecompileRequest &request);

private:
    class Run;

    JobHost &m_host;
    std::atomic_bool &m_stop;
    JobTiming m_timing;
};

} // namespace veltrum::pipeline
