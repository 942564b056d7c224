#pragma once

#include <QString>

namespace veltrum::platform {

// The folder of the running executable, always ending in "/": the settings
// file, the tool folder Data/ and the default output base are formed from it.
// Needs the application object to exist.
QString ExecutableFolder();

// Makes ExecutableFolder() answer folder instead (a trailing "/" is added
// when missing); an empty folder goes back to the real one. For tests.
void OverrideExecutableFolder(const QString &folder);

} // namespace veltrum::platform
