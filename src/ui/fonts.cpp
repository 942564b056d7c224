/*
 * Makes the window's plain 11-pixel and bold 13-pixel Tahoma fonts through PixelFont.
 */
#include "ui/fonts.h"

namespace veltrum::ui {

QFont WindowFont()
{
    return PixelFont(QStringLiteral("Tahoma"), 11);
}

QFont HeadingFont()
{
    return PixelFont(QStringLiteral("Tahoma"), 13, true);
}

} // namespace veltrum::ui
