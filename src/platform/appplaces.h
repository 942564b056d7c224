#pragma once

#include <QString>

namespace veltrum::platform {

// Where the program keeps what it writes: its settings file, the tool folder
// Data/ and the base of the default output folder. The one place that
// decides between the two layouts:
// - portable, when the executable's folder is writable (a build tree, a copy
//   unpacked into the user's own folder): everything beside the executable;
// - installed, when it is not (/usr/bin): the settings in
//   $XDG_CONFIG_HOME/veltrum/veltrum.ini, the tools in
//   $XDG_DATA_HOME/veltrum/Data, the decompile cache in
//   $XDG_CACHE_HOME/veltrum/, output under the home folder.
// Writable means what access(W_OK) answers for the running user. A copy
// whose folder has our desktop entry at ../share/applications/ (what the
// install rules and the package lay out) is installed whoever runs it.

// True for the portable layout.
bool IsPortable();

// The settings file. Installed, its folder is created when missing so a
// first save can succeed.
QString SettingsFile();

// The folder that holds Data/, ending in "/" (what the decompile job calls
// the executable folder). Installed, it is created when missing.
QString ToolFolderParent();

// The per-user folder of the installed layout, ending in "/":
// $XDG_DATA_HOME/veltrum/ (~/.local/share/veltrum/ when unset or relative).
QString UserDataFolder();

// The decompile cache's folder, ending in "/": Cache/ beside the executable
// (portable), $XDG_CACHE_HOME/veltrum/ (~/.cache/veltrum/ when unset or
// relative) when installed. Not created here: the cache makes what it uses.
QString CacheFolder();

// The folder of the signing keys the program makes itself (the debug key),
// ending in "/": Keys/ beside the executable (portable), Keys/ in the
// per-user data folder when installed. Not created here: the build job makes
// it, readable by its owner alone, when it first makes a key.
QString KeyFolder();

// The folder an empty output field puts results in, for a tool folder parent
// given by the caller: the home folder (ending in "/") when that parent is the
// per-user data folder, where nobody looks for results, else the parent itself.
QString OutputBaseFor(const QString &toolFolderParent);

// OutputBaseFor(ToolFolderParent()).
QString OutputBase();

} // namespace veltrum::platform
