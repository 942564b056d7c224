#pragma once

#include <QRect>
#include <QSize>

namespace veltrum::ui {

// Where a window goes whose outer frame should be `wanted`, on a screen whose
// free area (without panels and docks) is `available`: unchanged when it fits;
// else moved, and shrunk only where it is larger than the area, so the whole
// frame, with the menu and the buttons at its right edge, can be reached.
// A wanted size below `minimum` (a saved size from a garbled file, say) grows
// to it, as far as the area allows.
QRect FitToArea(const QRect &wanted, const QRect &available, const QSize &minimum);

} // namespace veltrum::ui
