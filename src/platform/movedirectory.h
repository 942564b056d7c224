#pragma once

#include <QString>

namespace veltrum::platform {

// Moves the folder source with everything in it, as a shell move would:
// - destination is an existing folder: source ends up inside it under its own
//   name, merging into a folder of that name there and replacing files;
// - destination does not exist: source is moved to that path (missing parents
//   are made) and takes its name.
// Works across file systems (copy, then remove). Returns true on success.
// Moving a folder into itself or into one of its own folders is refused.
// Symbolic links inside the tree are moved as links, never followed.
bool MoveDirectory(const QString &source, const QString &destination);

namespace detail {
// The same move, but by copy-then-remove throughout, as when source and
// destination lie on different file systems; lets tests reach that path.
bool MoveDirectoryByCopy(const QString &source, const QString &destination);
} // namespace detail

} // namespace veltrum::platform
