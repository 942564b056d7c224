#pragma once

#include <QString>
#include <QStringView>

namespace veltrum::pipeline {

// How far one tool of a run is: which step it is, and how much of its work
// it has reported done.
struct ToolProgress
{
    int step = 0;     // 1..JobProgress::Steps; 0 when no tool is at work
    QString name;     // the tool: "dex2jar", "apktool", "jad"
    qint64 done = 0;
    qint64 total = 0; // 0 while the tool's amount of work is not known
    QString unit;     // what done and total count: "classes converted", "dex files disassembled", "source files"

    bool isActive() const { return step > 0; }

    bool operator==(const ToolProgress &) const = default;
};

// How far a run is: the tool in front, and the one working alongside it
// (apktool beside dex2jar), if any. Shown beside the busy banner and on the
// command line's progress line, never as a row.
struct JobProgress : ToolProgress
{
    static constexpr int Steps = 3;
    // How many steps this kind of run has: the decompile job's three, or
    // another job's own count (the build job's four).
    int stepCount = Steps;

    // The tool at work alongside the one in front; inactive when none.
    ToolProgress alongside;

    // In a queue of several packages: which one is at work (from 1) and how
    // many there are; 0 for a run on its own.
    int package = 0;
    int packages = 0;

    // A queue shows its place between two packages' tools too.
    bool isShown() const { return isActive() || packages > 0; }

    // "step 1 of 3: dex2jar - 1000 / 25072 classes converted", each tool
    // without its count while the total is unknown; with a tool alongside
    // "steps 1–2 of 3: dex2jar - ..., apktool - 1 / 2 dex files disassembled".
    // In a queue "package 2 of 5, step 1 of 3: ...", or "package 2 of 5"
    // while no tool is at work.
    QString text() const;

    bool operator==(const JobProgress &) const = default;
};

// Reads one tool's rows for the progress it reports. Each tool says it its
// own way: enjarify counts every thousand classes, apktool names each dex
// file it disassembles, jad announces its total and names each class.
class StepProgress
{
public:
    enum class Tool { Dex2jar, Apktool, Jad };

    // total: what the job knows beforehand (0 when nothing).
    StepProgress(Tool tool, int step, qint64 total);

    // True when the row changed the progress.
    bool take(QStringView row);
    // The tool runs again within the same step (jad on the libraries after
    // the app's own classes): what it reports adds to what it did before.
    void startAnotherRun();
    // A run of the tool that was done before the step began (jad on the
    // app's own classes, beside the tools before it): count of its work.
    void countEarlierRun(qint64 done);

    ToolProgress progress() const;

private:
    Tool m_tool;
    ToolProgress m_progress; // of the tool's current run
    qint64 m_doneBefore = 0, m_totalBefore = 0; // of its runs before
    bool m_countsCached = false;   // jad's total already holds the cache's classes
};

// The rows a tool writes that the window shows red: a decompiler process
// that ran out of memory.
bool IsToolFailureRow(QStringView row);

// What the APK's dex files hold, read from their headers alone.
struct DexCensus
{
    int dexFiles = 0;
    qint64 classes = 0;
};
DexCensus CountDexClasses(const QString &apkPath);

} // namespace veltrum::pipeline
