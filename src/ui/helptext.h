#pragma once

#include "panes/printmacros.h"

#include <QString>

namespace veltrum::ui {

// The maker's web address: in the window title, on the Help page's link and
// in the Help page's last line.
inline constexpr const char *kWebAddress = panes::MakerWebAddress;

// The window caption; start-up appends the version.
QString DesignCaption();

// The Help page's text (Memo2), one string with "\n" between lines.
QString HelpText();

// The lines that follow the Help text: where this copy keeps its settings
// and tools, where an empty output line puts results and where the decompile
// cache lies. Each folder ends in a delimiter.
QString PlacesText(const QString &settingsFile, const QString &toolFolderParent,
                   const QString &outputBase, const QString &cacheFolder);

// The four lines of the Help page's about label: name, empty line, maker's line, web address.
QString AboutLabelText();

} // namespace veltrum::ui
