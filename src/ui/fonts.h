#pragma once

#include <QFont>

namespace veltrum::ui {

// Makes the designed faces resolve: Tahoma comes from the Wine font package,
// which fontconfig does not index, so it is registered with Qt when missing.
// Courier New and Arial resolve through fontconfig's metric twins.
void EnsureDesignFonts();

// A font by face, character height in pixels and weight.
QFont PixelFont(const QString &family, int pixelHeight, bool bold = false);

// The window font: "MS Shell Dlg 2" at 11 pixels, which is Tahoma on the
// system the layout was made on.
QFont WindowFont();
// Tahoma, bold, 13 pixels: the captions of the DeCompile page and the lists.
QFont HeadingFont();

} // namespace veltrum::ui
