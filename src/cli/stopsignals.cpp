/*
 * Sets one process-wide flag from a handler installed for each signal in kSignals while a
 * StopSignals lives. The destructor puts back the handlers saved in m_old.
 */
#include "cli/stopsignals.h"

namespace veltrum::cli {

namespace {

std::atomic_bool g_stop{false};
// The handler touches only this atomic, so the build fails if it is not lock-free.
static_assert(std::atomic_bool::is_always_lock_free);

extern "C" void onStopSignal(int)
{
    g_stop.store(true);
}

} // namespace

StopSignals::StopSignals()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &m_old[i]);
}

StopSignals::~StopSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &m_old[i], nullptr);
}

std::atomic_bool &StopSignals::flag()
{
    return g_stop;
}

} // namespace veltrum::cli
