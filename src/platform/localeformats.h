#pragma once

#include <QLocale>
#include <QString>

namespace veltrum::platform {

// The locale's long time format as the desktop's own clock shows it: Qt's
// long format carries a time-zone token ("t") that the system's long time
// never has, so it is dropped together with the blank that set it off.
QString LongTimeFormat(const QLocale &locale);

} // namespace veltrum::platform
