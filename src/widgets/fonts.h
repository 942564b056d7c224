#pragma once

#include <QFont>
#include <QString>

namespace veltrum::widgets {

// The face that draws the window's Tahoma text where no Tahoma is installed.
inline constexpr char TahomaStandIn[] = "DejaVu Sans Condensed";

// Makes the window's faces resolve: Tahoma (or its stand-in above), and
// Courier New and Arial through fontconfig's metric twins. Safe to call from
// every widget that needs them.
void EnsureDesignFonts();

// A font by face, character height in pixels and weight.
QFont PixelFont(const QString &family, int pixelHeight, bool bold = false);

// The window font: "MS Shell Dlg 2" at 11 pixels, which is Tahoma on the
// system the layout was made on.
QFont WindowFont();
// Tahoma, bold, 13 pixels: the captions of the DeCompile page and the lists.
QFont HeadingFont();

} // namespace veltrum::widgets
