#include "widgets/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace veltrum::widgets {

void EnsureDesignFonts()
{
    static const bool done = [] {
        // A real Tahoma wins where one is installed. Wine's look-alike is no
        // stand-in: its "/" and ">" advance far past the glyph, so paths read
        // "/ tmp/ app/", and its bold face draws no heavier than the regular.
        // DejaVu Sans Condensed shares Tahoma's build (a narrow Verdana) and
        // draws every glyph at the window's sizes.
        if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
            QFont::insertSubstitution(QStringLiteral("Tahoma"), QString::fromLatin1(TahomaStandIn));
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
