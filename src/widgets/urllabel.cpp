/*
 * A label that acts as a link: blue, red while pressed, dark blue once visited. A left release
 * inside the label emits opened, then opens the target through m_opener when one is set, otherwise
 * through QDesktopServices, and emits openFailed when that returns false.
 */
#include "widgets/urllabel.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace veltrum::widgets {

UrlLabel::UrlLabel(const QString &caption, const QUrl &target, QWidget *parent)
    : QLabel(caption, parent), m_target(target)
{
    setCursor(Qt::PointingHandCursor);
    setColour(QColor(0, 0, 255));
}

void UrlLabel::setColour(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void UrlLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setColour(QColor(255, 0, 0));
    QLabel::mousePressEvent(event);
}

void UrlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A release outside the label opens nothing but still resets the colour.
        if (rect().contains(event->position().toPoint())) {
            m_visited = true;
            emit opened(m_target);
            const bool taken = m_opener ? m_opener(m_target) : QDesktopServices::openUrl(m_target);
            if (!taken)
                emit openFailed(m_target);
        }
        setColour(m_visited ? QColor(0, 0, 0x80) : QColor(0, 0, 255));
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace veltrum::widgets
