#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

class QProcess;

namespace veltrum::platform {

// Makes the calling process the leader of a process group of its own. Meant
// for QProcess::setChildProcessModifier: ending the group then ends the tool
// and everything it started, and a Ctrl-C at the terminal reaches us, not it.
void BecomeProcessGroupLeader();

// Ends every process of the group that process leads: SIGTERM first, so that
// java and python can exit cleanly, then SIGKILL for whatever is left once
// the leader has gone or the grace has passed; returns when none of them
// runs (or after five seconds of waiting for stragglers).
void EndProcessGroup(QProcess &process, qint64 group, std::chrono::milliseconds grace);

// The processor time the group's processes have used so far, those that have
// ended and were reaped inside the group included; nullopt where /proc cannot
// tell.
std::optional<std::chrono::milliseconds> ProcessGroupCpuTime(qint64 group);

// Whether a process with this id exists (a process of another user counts).
bool ProcessExists(qint64 pid);

} // namespace veltrum::platform
