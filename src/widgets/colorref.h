#pragma once

#include "pipeline/outputline.h"

#include <QColor>

namespace veltrum::widgets {

// A row colour (a Windows COLORREF, 0x00BBGGRR) as Qt draws it.
inline QColor colourFromColorref(pipeline::Colour colour)
{
    const pipeline::Rgb rgb = pipeline::rgbOf(colour);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

} // namespace veltrum::widgets
