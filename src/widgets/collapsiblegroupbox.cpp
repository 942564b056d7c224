/*
 * Collapses and expands the box by animating its size property over 150 ms, to either the caption
 * height or the height saved at collapse. Children are hidden before a collapse starts but shown
 * only after an expansion finishes. At that point the focus widget found inside the box at
 * collapse gets the focus back. A left press in the caption band toggles the state.
 */
#include "widgets/collapsiblegroupbox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace veltrum::widgets {

CollapsibleGroupBox::CollapsibleGroupBox(const QString &caption, QWidget *parent)
    : QFrame(parent), m_caption(caption)
{
    setAutoFillBackground(true);
    m_animation = new QPropertyAnimation(this, "size", this);
    m_animation->setDuration(150);
}

void CollapsibleGroupBox::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    // Only direct children are hidden or shown; their descendants follow them.
    const QList<QWidget *> children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (collapsed) {
        // Saved on every collapse, so the box reopens to the height it had just before.
        m_expandedHeight = height();
        QWidget *focus = QApplication::focusWidget();
        m_focused = (focus && isAncestorOf(focus)) ? focus : nullptr;
        for (QWidget *child : children)
            child->hide();
        m_animation->stop();
        m_animation->setStartValue(size());
        m_animation->setEndValue(QSize(width(), CaptionHeight));
        m_animation->start();
    } else {
        m_animation->stop();
        m_animation->setStartValue(size());
        m_animation->setEndValue(QSize(width(), m_expandedHeight));
        connect(m_animation, &QPropertyAnimation::finished, this, [this, children] {
            // A collapse started before this expansion finished has set m_collapsed again, so the
            // children stay hidden.
            if (m_collapsed)
                return;
            for (QWidget *child : children)
                child->show();
            if (m_focused)
                m_focused->setFocus();
        }, Qt::SingleShotConnection);
        m_animation->start();
    }
}

void CollapsibleGroupBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect band(0, 0, width(), CaptionHeight);
    painter.fillRect(band, palette().color(QPalette::Dark));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.setFont(font());
    painter.drawText(band.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_caption);
}

void CollapsibleGroupBox::mousePressEvent(QMouseEvent *event)
{
    // Only a left press in the top 18 pixels toggles; the event still reaches QFrame either way.
    if (event->button() == Qt::LeftButton && event->position().y() < CaptionHeight)
        setCollapsed(!m_collapsed);
    QFrame::mousePressEvent(event);
}

} // namespace veltrum::widgets
