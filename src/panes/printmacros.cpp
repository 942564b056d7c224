/*
 * Turns the $…$ macros of header and footer text into the page number, the page count, and the
 * job's start date and time formatted for the system locale. Text outside the macros is copied
 * through as it stands.
 */
#include "panes/printmacros.h"

#include "platform/localeformats.h"

#include <QLocale>
#include <QRegularExpression>

namespace veltrum::panes {

QString expandPrintMacros(const QString &text, int page, int pageCount, const QDateTime &jobStart)
{
    // Built once and case-insensitive, so "$pagenum$" matches too; any other $NAME$ is not matched
    // and stays literal.
    static const QRegularExpression macro(QStringLiteral("\\$(PAGENUM|PAGECOUNT|TITLE|DATE|TIME)\\$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QLocale locale = QLocale::system();
    QString out;
    qsizetype last = 0;
    auto it = macro.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous match and this one. For "Page $PAGENUM$ of
        // $PAGECOUNT$" on page 2 of 5, the result is "Page 2 of 5".
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1).toUpper();
        if (name == QLatin1String("PAGENUM"))
            out += QString::number(page);
        else if (name == QLatin1String("PAGECOUNT"))
            out += QString::number(pageCount);
        else if (name == QLatin1String("DATE"))
            out += locale.toString(jobStart.date(), QLocale::ShortFormat);
        else if (name == QLatin1String("TIME"))
            out += locale.toString(jobStart.time(), platform::LongTimeFormat(locale));
        // TITLE: a printout has no document title, so nothing.
        last = m.capturedEnd();
    }
    // Appends the tail after the last match; with no matches, this is the whole text.
    out += QStringView(text).mid(last);
    return out;
}

} // namespace veltrum::panes
