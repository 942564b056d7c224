#pragma once

#include "platform/inifile.h"

#include <QDir>
#include <QRect>
#include <QString>

#include <optional>

namespace veltrum::core {

// The fields and options that survive from one run to the next, in the INI
// file platform::SettingsFile() names (beside the executable when its folder
// is writable). The window fills its controls from a loaded
// Settings and reads them back into one to save; nothing else keeps a copy.
// The window's place when it last closed, in its normal (not maximised)
// state: where its outer frame's top-left corner was and how large its inside
// was, and whether it was maximised. The size is the inside's because a
// window manager adds its frame only after the window is shown, so an outer
// size cannot be set exactly at start: restored as an inner size, it would
// grow by the frame at every start.
struct WindowPlace
{
    QRect place;            // Window/Left, Top (the frame's); Width, Height (the inside's)
    bool maximized = false; // Window/Maximized

    bool operator==(const WindowPlace &) const = default;
};

struct Settings
{
    QString outputFolder;                         // Directories/OutPut
    QString apkFile;                              // Directories/PROJECT
    QString lastScan = QDir::homePath();          // Directories/LastScan
    bool subDirScan = true;                       // Options/SubDirScan
    bool overwriteDir = true;                     // Options/OverWriteDir
    bool decompileLibraries = true;               // Options/DecompileLibraries
    bool nameResourceIds = true;                  // Options/NameResourceIds
    // How many gigabytes an APK's entries may expand to in all before a run
    // refuses it. Read, never written: a user who needs more adds the key.
    int maxExpandedGB = 8;                        // Options/MaxExpandedGB
    // The decompile cache (platform::CacheFolder()): whether runs use it,
    // and the size it is trimmed to after each run, in megabytes.
    bool useCache = true;                         // Options/UseCache
    int maxCacheMB = 2048;                        // Options/MaxCacheMB
    static constexpr int MinCacheMB = 1;
    static constexpr int MaxCacheMB = 1024 * 1024 * 1024;
    // The password of the per-user debug key the build job makes and signs
    // with when no key of the user's own is given. Read, never written: the
    // INI holds a password only when the user put it there.
    QString debugKeyPassword = QStringLiteral("android"); // Signing/DebugKeyPassword
    // A key of the user's own to sign rebuilt APKs with; an empty keystore
    // means the debug key. Where its password comes from is kept, never the
    // password: a typed one is asked for at each build.
    enum class PasswordSource { Ask, File, Environment };
    QString keystore;                             // Signing/Keystore
    QString keyAlias;                             // Signing/Alias
    PasswordSource passwordSource = PasswordSource::Ask; // Signing/PasswordFrom: Ask, File or Environment
    QString passwordFile;                         // Signing/PasswordFile
    QString passwordVariable;                     // Signing/PasswordVariable
    // Nothing when the section is missing or a value of the frame is not a
    // plausible number; the window then opens at its designed place.
    std::optional<WindowPlace> window;            // [Window]

    // The executable's folder and name with its last extension replaced by
    // ".ini": /opt/veltrum/veltrum gives /opt/veltrum/veltrum.ini.
    static QString pathFor(const QString &executablePath);
    // The running program's: platform::SettingsFile().
    static QString path();

    // A missing or unreadable file, section or key gives that key's default.
    static Settings load(const QString &path);
    // Writes all nine keys at once, the [Signing] keys once a keystore was
    // ever chosen (so a file of someone who never signs stays as it was), and
    // the window's place when it is given; a failure ("Unable to write to <path>") leaves the file as it was.
    [[nodiscard]] platform::IniWriteResult save(const QString &path) const;

    bool operator==(const Settings &) const = default;
};

} // namespace veltrum::core
