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

// Puts the folder incoming in the place of destination as a whole, by
// renames on one file system, so that the place holds the earlier folder or
// the new one, never a mixture of both:
// - destination does not exist: incoming is renamed to it (its parent must exist);
// - destination is a real folder: it is renamed aside, incoming takes its
//   place, and the earlier folder is removed.
// A file or a link at destination is not replaced. On failure the earlier
// destination is back as it was and false is returned.
bool ReplaceDirectory(const QString &incoming, const QString &destination);

namespace detail {
// The same move, but by copy-then-remove throughout, as when source and
// destination lie on different file systems; lets tests reach that path.
bool MoveDirectoryByCopy(const QString &source, const QString &destination);
} // namespace detail

} // namespace veltrum::platform
