#pragma once

#include "pipeline/jobprogress.h"
#include "pipeline/outputline.h"

#include <QStringList>

namespace veltrum::pipeline {

// What the decompile job needs of whoever shows it: the window, the command
// line, or a test. The job is synchronous; pump() is where the host keeps
// itself alive (and where a test may press Stop at an exact moment).
class JobHost
{
public:
    virtual ~JobHost() = default;

    virtual void appendRow(const OutputLine &row) = 0;
    virtual void clearRows() = 0;
    // Sets the pane's horizontal range to its widest row (FitListBoxExtent).
    virtual void fitExtent() = 0;

    // A question with Yes and No; true means Yes.
    virtual bool confirm(const QString &text) = 0;
    // A warning box: title "Warning", one OK button.
    virtual void warn(const QString &text) = 0;

    virtual void startBanner() = 0;
    virtual void stopBanner() = 0;
    virtual void setDecompileEnabled(bool enabled) = 0;
    // How far the run is; an inactive progress when the run has ended.
    virtual void setProgress(const JobProgress &progress) = 0;

    // Replaces the log pane's whole text (and its undo history) with these lines.
    virtual void setLog(const QStringList &lines) = 0;

    virtual void pump() = 0;
};

} // namespace veltrum::pipeline
