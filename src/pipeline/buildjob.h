#pragma once

#include "pipeline/jobhost.h"
#include "pipeline/signingkey.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <optional>

namespace veltrum::pipeline {

// What one build reads from the window or the command line when it starts.
struct BuildRequest
{
    QString folder;           // the decoded folder: the <name>/ of a result, with its apktool.yml
    QString outputApk;        // empty: <folder>-rebuilt.apk beside the folder
    QString executableFolder; // ends in a delimiter; holds the tool folder Data/
    bool sign = true;         // false: build and align only
    // An existing APK at the target is replaced without asking (--force);
    // otherwise the host is asked.
    bool replaceExisting = false;
    // The user's own key; none: the per-user debug key in keyFolder, made
    // on first use with debugKeyPassword.
    std::optional<SigningKey> key;
    QString keyFolder;          // platform::KeyFolder()
    QByteArray debugKeyPassword; // core::Settings::debugKeyPassword
};

enum class BuildEnd {
    FolderMissing,   // no folder given, or none there
    NotDecoded,      // no apktool.yml: nothing started
    FrameworkMissing, // apktool.yml names a framework the tool folder lacks: nothing started
    ToolMissing,     // zipalign, apksigner or keytool is not installed: nothing started
    KeyUnusable,     // the keystore or its password cannot be read: nothing started
    TargetRefused,   // the target is a folder, or its folder is missing
    TargetDeclined,  // the target exists and was not to be replaced
    Stopped,         // Stop (or Ctrl-C): no APK written, an earlier one left alone
    Completed,       // "Built: " or "Finished with errors: "
};

struct BuildOutcome
{
    BuildEnd end = BuildEnd::Completed;
    bool succeeded = false;  // every step worked and the APK is in place
    QString apk;             // the target, absolute; empty before it was derived
    QStringList failedSteps; // in the order they failed
    bool madeDebugKey = false;
};

struct BuildTiming
{
    std::chrono::milliseconds cycle{100};
    std::chrono::milliseconds silenceLimit{61000};
};

// The default place of a rebuilt APK: <folder>-rebuilt.apk beside the folder.
QString RebuiltApkPath(const QString &folder);

// The way back from a decoded folder to an installable APK: apktool b (with
// the frameworks the user installed), zipalign -p 4, apksigner sign and
// apksigner verify, each run by the console runner with its rows going to the
// host. The APK grows in a private folder beside the target and takes the
// target's name only when every step passed, so a failed or stopped build
// leaves an earlier APK as it was.
class BuildJob
{
public:
    BuildJob(JobHost &host, std::atomic_bool &stopFlag, BuildTiming timing = {});

    BuildOutcome run(const BuildRequest &request);

    static constexpr int Steps = 4;

private:
    class Run;

    JobHost &m_host;
    std::atomic_bool &m_stop;
    BuildTiming m_timing;
};

} // namespace veltrum::pipeline
