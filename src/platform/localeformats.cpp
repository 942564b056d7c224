/*
 * Builds a time format from the locale's long one by removing each unquoted run of 't' and the
 * blanks just before it.
 */
#include "platform/localeformats.h"

namespace veltrum::platform {

QString LongTimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // Apostrophes are copied too; they only flip the state, so a 't' inside quotes stays
        // literal.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t')) {
            out += c;
            continue;
        }
        // For example, "HH:mm:ss t" drops the 't' and the blank before it, giving "HH:mm:ss".
        while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t'))
            ++i;
        while (!out.isEmpty() && out.back().isSpace())
            out.chop(1);
    }
    return out.trimmed();
}

} // namespace veltrum::platform
