#pragma once

#include "platform/inifile.h"

#include <QDir>
#include <QString>

namespace veltrum::core {

// The fields and options that survive from one run to the next, in the INI
// file platform::SettingsFile() names (beside the executable when its folder
// is writable). The window fills its controls from a loaded
// Settings and reads them back into one to save; nothing else keeps a copy.
struct Settings
{
    QString outputFolder;                         // Directories/OutPut
    QString apkFile;                              // Directories/PROJECT
    QString lastScan = QDir::homePath();          // Directories/LastScan
    bool subDirScan = true;                       // Options/SubDirScan
    bool overwriteDir = true;                     // Options/OverWriteDir
    bool decompileLibraries = true;               // Options/DecompileLibraries

    // The executable's folder and name with its last extension replaced by
    // ".ini": /opt/veltrum/veltrum gives /opt/veltrum/veltrum.ini.
    static QString pathFor(const QString &executablePath);
    // The running program's: platform::SettingsFile().
    static QString path();

    // A missing or unreadable file, section or key gives that key's default.
    static Settings load(const QString &path);
    // Writes all six keys at once; a failure ("Unable to write to <path>")
    // leaves the file as it was.
    [[nodiscard]] platform::IniWriteResult save(const QString &path) const;

    bool operator==(const Settings &) const = default;
};

} // namespace veltrum::core
