#pragma once

#include "pipeline/outputline.h"

#include <QColor>

namespace veltrum::pipeline {

// Row colours are Windows COLORREF values, 0x00BBGGRR: red sits in the low byte.
inline QColor colourFromColorref(Colour colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

} // namespace veltrum::pipeline
