#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace veltrum::pipeline {

// The progress rows' time stamp: the locale's short date, a space and its long
// time; at exactly midnight only the date. The time zone that Qt's long time
// format carries is left out: the rows show a wall-clock time, nothing more.
QString TimeStamp(const QDateTime &moment, const QLocale &locale = QLocale::system());

inline QString TimeStamp() { return TimeStamp(QDateTime::currentDateTime()); }

} // namespace veltrum::pipeline
