/*
 * Formats a moment as the locale's short date, followed by platform::LongTimeFormat's time unless
 * the clock reads exactly 00:00:00.
 */
#include "pipeline/timestamp.h"

#include "platform/localeformats.h"

namespace veltrum::pipeline {

QString TimeStamp(const QDateTime &moment, const QLocale &locale)
{
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    const QTime time = moment.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return date;
    return date + QLatin1Char(' ')
        + locale.toString(time, platform::LongTimeFormat(locale));
}

} // namespace veltrum::pipeline
