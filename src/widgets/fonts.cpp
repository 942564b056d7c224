#include "widgets/fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QStringList>

namespace veltrum::widgets {

void EnsureDesignFonts()
{
    static const bool done = [] {
        if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
            return true;
        for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
            QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                  QStringLiteral("wine/fonts/") + QLatin1String(file));
            if (path.isEmpty()) {
                const QString fontsFolder = QStringLiteral("/usr/share/fonts/truetype/wine/");
                if (QFile::exists(fontsFolder + QLatin1String(file)))
                    path = fontsFolder + QLatin1String(file);
            }
            if (!path.isEmpty())
                QFontDatabase::addApplicationFont(path);
        }
        return true;
    }();
    Q_UNUSED(done);
}

QFont PixelFont(const QString &family, int pixelHeight, bool bold)
{
    EnsureDesignFonts();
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

} // namespace veltrum::widgets
