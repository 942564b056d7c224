#pragma once

#include <QFont>
#include <QString>

namespace veltrum::widgets {

// Makes the window's faces (Tahoma, Courier New, Arial) resolve. Tahoma comes from the Wine font package,
// which keeps it outside fontconfig's folders, so it is registered with Qt
// once when no Tahoma is known; Courier New and Arial resolve through
// fontconfig's metric twins. Safe to call from every widget that needs them.
void EnsureDesignFonts();

// A font by face, character height in pixels and weight.
QFont PixelFont(const QString &family, int pixelHeight, bool bold = false);

// The window font: "MS Shell Dlg 2" at 11 pixels, which is Tahoma on the
// system the layout was made on.
QFont WindowFont();
// Tahoma, bold, 13 pixels: the captions of the DeCompile page and the lists.
QFont HeadingFont();

} // namespace veltrum::widgets
