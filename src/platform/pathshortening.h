#pragma once

#include <QString>

#include <functional>

namespace veltrum::platform {

using TextWidth = std::function<int(const QString &)>;

// The label toolkit's path shortening: folders are replaced by "..." from the
// left, then the drive goes, until the text fits maxWidth (or only the name is
// left). Works on "/" and "\\" delimiters. Width comes from the caller so the
// rule is tested without fonts.
QString MinimizePath(const QString &path, int maxWidth, const TextWidth &textWidth);

} // namespace veltrum::platform
