#pragma once

#include <QFont>
#include <QString>

namespace veltrum::platform {

// Makes the designed faces resolve. Tahoma comes from the Wine font package,
// which keeps it outside fontconfig's folders, so it is registered with Qt
// once when no Tahoma is known; Courier New and Arial resolve through
// fontconfig's metric twins. Safe to call from every widget that needs them.
void EnsureDesignFonts();

// A font by face, character height in pixels and weight.
QFont PixelFont(const QString &family, int pixelHeight, bool bold = false);

} // namespace veltrum::platform
