#pragma once

#include <QStringList>

namespace veltrum::cli {

// Each sub-command of veltrum-cli takes the arguments after its name and
// returns the process exit status (0 done, 1 failed or stopped, 2 usage error;
// grep says 0 found, 1 nothing found, 2 error, as grep itself).
int runDecompileCommand(const QStringList &args);
int runSearchCommand(const QStringList &args);
int runGrepCommand(const QStringList &args);
int runFrameworkCommand(const QStringList &args);
int runCacheCommand(const QStringList &args);
int runBuildCommand(const QStringList &args);

} // namespace veltrum::cli
