#include "widgets/collapsiblesplitter.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdlib>

namespace veltrum::widgets {

CollapsibleSplitter::CollapsibleSplitter(QWidget *row)
    : QWidget(row)
{
    Q_ASSERT(row);
    if (row->layout())
        qWarning("CollapsibleSplitter: its row has a QLayout, which will fight the splitter's placement");
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    row->installEventFilter(this);
}

void CollapsibleSplitter::setFillingPane(QWidget *pane)
{
    Q_ASSERT(!pane || pane->parentWidget() == parentWidget());
    m_filling = pane;
    layoutRow();
}

void CollapsibleSplitter::setSizedPane(QWidget *pane, int width)
{
    Q_ASSERT(!pane || pane->parentWidget() == parentWidget());
    m_sized = pane;
    m_sizedWidth = std::max(MinimumPaneWidth, width);
    m_position = Position::Ordinary;
    layoutRow();
}

void CollapsibleSplitter::addRightAlignedControl(QWidget *control, int width)
{
    Q_ASSERT(control && control->parentWidget() == parentWidget());
    m_rightControls.append({control, std::max(0, width)});
    layoutRow();
}

int CollapsibleSplitter::rightControlsWidth() const
{
    int total = 0;
    for (const RightControl &control : m_rightControls)
        if (control.widget && !control.widget->isHidden())
            total += control.width;
    return total;
}

int CollapsibleSplitter::maximumSizedWidth() const
{
    const int client = parentWidget()->contentsRect().width();
    // In a row too narrow for both minimums the sized pane's minimum wins.
    return std::max(MinimumPaneWidth, client - MinimumPaneWidth - BarWidth - rightControlsWidth());
}

void CollapsibleSplitter::moveToLeftMost()
{
    if (m_position == Position::LeftMost)
        return;
    if (m_position == Position::Ordinary)
        m_restoreWidth = m_sizedWidth;
    m_position = Position::LeftMost;
    setSizedWidthInternal(maximumSizedWidth());
}

void CollapsibleSplitter::moveToRightMost()
{
    if (m_position == Position::RightMost)
        return;
    if (m_position == Position::Ordinary)
        m_restoreWidth = m_sizedWidth;
    m_position = Position::RightMost;
    setSizedWidthInternal(MinimumPaneWidth);
}

void CollapsibleSplitter::toggleCollapse()
{
    if (m_position != Position::RightMost) {
        moveToRightMost();
        return;
    }
    m_position = Position::Ordinary;
    setSizedWidthInternal(std::clamp(m_restoreWidth, MinimumPaneWidth, maximumSizedWidth()));
}

QRect CollapsibleSplitter::collapseButtonRect() const
{
    const int length = std::min(ButtonLength, height());
    return QRect(0, (height() - length) / 2, width(), length);
}

void CollapsibleSplitter::setSizedWidthInternal(int width)
{
    if (width == m_sizedWidth)
        return;
    m_sizedWidth = width;
    layoutRow();
    update();
    emit sizedWidthChanged(width);
}

void CollapsibleSplitter::layoutRow()
{
    const QRect area = parentWidget()->contentsRect();
    const int top = area.top();
    const int height = area.height();
    int right = area.left() + area.width();
    for (const RightControl &control : m_rightControls) {
        if (!control.widget || control.widget->isHidden())
            continue;
        right -= control.width;
        control.widget->setGeometry(right, top, control.width, height);
    }
    if (m_sized) {
        right -= m_sizedWidth;
        m_sized->setGeometry(right, top, m_sizedWidth, height);
    }
    right -= BarWidth;
    setGeometry(right, top, BarWidth, height);
    // The filling pane absorbs every change of the row's width; when the row
    // is narrower than the rest it shrinks to nothing rather than forcing a
    // minimum window size.
    if (m_filling)
        m_filling->setGeometry(area.left(), top, std::max(0, right - area.left()), height);
}

void CollapsibleSplitter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutRow();
}

bool CollapsibleSplitter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        layoutRow();
    return QWidget::eventFilter(watched, event);
}

void CollapsibleSplitter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));

    const QRect button = collapseButtonRect().adjusted(1, 0, -1, -1);
    painter.fillRect(button, pal.color(QPalette::Button).lighter(108));
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(button.topLeft(), button.topRight());
    painter.drawLine(button.topLeft(), button.bottomLeft());
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(button.bottomLeft(), button.bottomRight());
    painter.drawLine(button.topRight(), button.bottomRight());

    // The arrows point where a click sends the bar: right to collapse the
    // sized pane, left to bring it back.
    const bool collapsed = m_position == Position::RightMost;
    painter.setPen(Qt::NoPen);
    painter.setBrush(pal.color(QPalette::ButtonText));
    const int cx = button.center().x();
    for (const int cy : {button.top() + 12, button.bottom() - 12}) {
        QPolygon arrow;
        if (collapsed)
            arrow << QPoint(cx - 2, cy) << QPoint(cx + 1, cy - 3) << QPoint(cx + 1, cy + 3);
        else
            arrow << QPoint(cx + 2, cy) << QPoint(cx - 1, cy - 3) << QPoint(cx - 1, cy + 3);
        painter.drawPolygon(arrow);
    }
}

void CollapsibleSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressPos = event->globalPosition().toPoint();
    m_pressSizedWidth = m_sizedWidth;
    m_pressOnButton = collapseButtonRect().contains(event->position().toPoint());
    // Off the button a press starts a drag at once; on it, only a move of
    // ClickDistance or more turns the click into a drag.
    m_dragging = !m_pressOnButton;
    event->accept();
}

void CollapsibleSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint delta = event->globalPosition().toPoint() - m_pressPos;
    if (!m_dragging && (std::abs(delta.x()) >= ClickDistance || std::abs(delta.y()) >= ClickDistance))
        m_dragging = true;
    if (!m_dragging)
        return;
    // Moving the bar left widens the sized pane; both panes keep 30 pixels.
    const int width = std::clamp(m_pressSizedWidth - delta.x(), MinimumPaneWidth, maximumSizedWidth());
    setSizedWidthInternal(width);
    event->accept();
}

void CollapsibleSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    const QPoint delta = event->globalPosition().toPoint() - m_pressPos;
    const bool click = m_pressOnButton && std::abs(delta.x()) < ClickDistance
                       && std::abs(delta.y()) < ClickDistance;
    if (click) {
        // A click that wobbled less than ClickDistance never moved the bar.
        toggleCollapse();
    } else if (m_sizedWidth != m_pressSizedWidth) {
        // A drag that moved the bar leaves it at an ordinary position, so
        // the next Maximiz/Minimiz press acts (and remembers this width).
        m_position = Position::Ordinary;
        update();
    }
    m_dragging = false;
    event->accept();
}

} // namespace veltrum::widgets
