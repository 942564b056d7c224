#pragma once

#include <QString>

namespace veltrum::platform {

// Moves the folder source with everything in it, as a shell move would:
// - destination is an existing folder: source ends up inside it under its own
//   name, merging into a folder of that name there and replacing files;
// - destination does not exist: source is moved to that path (missing parents
//   are made) and takes its name.
// Works across file systems (copy, then remove). Returns true on success.
bool MoveDirectory(const QString &source, const QString &destination);

} // namespace veltrum::platform
