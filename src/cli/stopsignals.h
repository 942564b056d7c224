#pragma once

#include <atomic>
#include <csignal>
#include <iterator>

namespace veltrum::cli {

// While one lives, Ctrl-C and SIGTERM act as the Stop button: they set the
// flag a job reads, the runner sees it within a cycle, ends the tool's
// process group and the job ends with its stop row. A closed terminal
// (SIGHUP) or a reader that went away (SIGPIPE) stops the same way, rather
// than killing us and leaving the tool writing on its own.
class StopSignals
{
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // One per process: a command runs one job (or one batch) at a time.
    static std::atomic_bool &flag();

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    struct sigaction m_old[std::size(kSignals)] = {};
};

} // namespace veltrum::cli
