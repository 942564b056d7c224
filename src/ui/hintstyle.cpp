/*
 * Replaces the application style with a proxy that changes only the two tool-tip delay hints and
 * passes every other hint to the style it wraps. It then gives all tool tips black text on white
 * and the window font.
 */
#include "ui/hintstyle.h"

#include "widgets/fonts.h"

#include <QApplication>
#include <QProxyStyle>
#include <QToolTip>

namespace veltrum::ui {

namespace {

class FlatHintStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        switch (hint) {
        case SH_ToolTip_WakeUpDelay:
            return 500;
        case SH_ToolTip_FallAsleepDelay:
            return 25;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

} // namespace

void InstallFlatHints(QApplication &app)
{
    app.setStyle(new FlatHintStyle);
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
    // The design fonts must be set up before WindowFont is read.
    widgets::EnsureDesignFonts();
    QToolTip::setFont(widgets::WindowFont());
}

} // namespace veltrum::ui
