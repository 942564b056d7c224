#include "ui/windowplacement.h"

#include <algorithm>

namespace veltrum::ui {

namespace {

// One axis: a length between the (area-capped) minimum and the area's own,
// and a start that keeps it inside the area.
void fitAxis(int wantedStart, int wantedLength, int areaStart, int areaLength, int minimum,
             int &start, int &length)
{
    length = std::clamp(wantedLength, std::min(minimum, areaLength), areaLength);
    start = std::clamp(wantedStart, areaStart, areaStart + areaLength - length);
}

} // namespace

QRect FitToArea(const QRect &wanted, const QRect &available, const QSize &minimum)
{
    if (!available.isValid())
        return wanted;
    int x = 0, y = 0, w = 0, h = 0;
    fitAxis(wanted.x(), wanted.width(), available.x(), available.width(), minimum.width(), x, w);
    fitAxis(wanted.y(), wanted.height(), available.y(), available.height(), minimum.height(), y, h);
    return QRect(x, y, w, h);
}

} // namespace veltrum::ui
