#pragma once

#include <QStringList>

namespace veltrum::cli {

// Each sub-command of veltrum-cli takes the arguments after its name and
// returns the process exit status (0 done, 1 failed or stopped, 2 usage error).
int runDecompileCommand(const QStringList &args);
int runSearchCommand(const QStringList &args);
int runFrameworkCommand(const QStringList &args);

} // namespace veltrum::cli
