#pragma once

#include <QString>

#include <atomic>
#include <functional>

namespace veltrum::discovery {

using RowSink = std::function<void(const QString &row)>;
using Pump = std::function<void()>;

// Appends to rows the full path of every file in folder whose name matches
// mask, then, with includeSubfolders, searches each subfolder in the same
// way: depth first, each folder's entries in the order the file system lists
// them, nothing sorted.
//
// - A row is the folder exactly as given, one "/" (added unless the folder
//   already ends in one), then the entry's name; below it, the subfolder
//   names and "/" follow.
// - The mask matches whole names; "*" is any run of characters, "?" one
//   character, and letter case does not count. Several patterns may be
//   given separated by ";" ("*.apk;*.xapk"), blanks around each ignored; a
//   name matching any of them matches. An empty mask matches nothing.
// - A name beginning with "." is hidden: a hidden file is listed when it
//   matches, a hidden folder is not entered. The starting folder is searched
//   whatever its name.
// - Folders are listed, never matched; symbolic links are never entered (a
//   link to a file is listed like the file), so every tree ends, cycles
//   included. A folder already being searched further up is not entered again.
// - A folder that is missing or cannot be read, and a path longer than the
//   system allows, add nothing; nothing is reported.
//
// pump() is called once per entry before it is handled: in the file pass for
// each matching file, in the folder pass for every entry that is not hidden
// ("." and ".." included). stopScan belongs to the caller, who clears it when
// a scan command starts; the search only reads it, after each folder-pass
// entry that has a successor, so a file pass that has begun always runs to
// its end and each level handles its first folder-pass entry.
void SearchFiles(const QString &folder, const QString &mask, bool includeSubfolders,
                 const RowSink &rows, const Pump &pump, const std::atomic_bool &stopScan);

// Whether name matches mask by the rule above.
bool MatchesMask(const QString &name, const QString &mask);

} // namespace veltrum::discovery
