#pragma once

#include "platform/designfonts.h"

#include <QFont>

namespace veltrum::ui {

using platform::EnsureDesignFonts;
using platform::PixelFont;

// The window font: "MS Shell Dlg 2" at 11 pixels, which is Tahoma on the
// system the layout was made on.
QFont WindowFont();
// Tahoma, bold, 13 pixels: the captions of the DeCompile page and the lists.
QFont HeadingFont();

} // namespace veltrum::ui
