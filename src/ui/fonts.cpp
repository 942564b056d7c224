#include "ui/fonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace veltrum::ui {

void EnsureDesignFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        return;
    const QStringList folders = {
        QStringLiteral("/usr/share/wine/fonts"),
        QStringLiteral("/usr/share/fonts/truetype/wine"),
        QStringLiteral("/usr/local/share/wine/fonts"),
    };
    for (const QString &folder : folders) {
        for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(file);
            if (QFile::exists(path))
                QFontDatabase::addApplicationFont(path);
        }
    }
}

QFont PixelFont(const QString &family, int pixelHeight, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QFont WindowFont()
{
    return PixelFont(QStringLiteral("Tahoma"), 11);
}

QFont HeadingFont()
{
    return PixelFont(QStringLiteral("Tahoma"), 13, true);
}

} // namespace veltrum::ui
