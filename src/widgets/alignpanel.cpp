/*
 * Places AlignPanel's registered children whenever the panel or one of those children resizes,
 * shows or hides. realign starts from the contents rectangle and walks the items in five passes
 * (top, bottom, left, right, client), each band cutting its height or width off the remaining
 * room. The m_aligning flag stops the geometry changes realign makes from re-entering it through
 * the event filter.
 */
#include "widgets/alignpanel.h"

#include <QEvent>

namespace veltrum::widgets {

AlignPanel::AlignPanel(QWidget *parent, bool bevel) : QFrame(parent)
{
    if (bevel) {
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

void AlignPanel::align(QWidget *child, Align how)
{
    m_items.append({child, how});
    child->installEventFilter(this);
    realign();
}

void AlignPanel::realign()
{
    if (m_aligning)
        return;
    m_aligning = true;
    QRect room = contentsRect();
    // Top and bottom bands take the full width before columns, so columns only get the height
    // between them. For example, a 200x100 room with a 20-high top band leaves 200x80.
    const Align order[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
    for (Align pass : order) {
        for (const Item &item : std::as_const(m_items)) {
            QWidget *w = item.widget;
            // Destroyed widgets (null QPointer), hidden ones and those of another kind are
            // skipped; a hidden band gives up its room.
            if (!w || item.how != pass || w->isHidden())
                continue;
            switch (pass) {
            case Align::Top: {
                const int h = w->height();
                w->setGeometry(room.left(), room.top(), room.width(), h);
                room.setTop(room.top() + h);
                break;
            }
            case Align::Bottom: {
                const int h = w->height();
                // bottom() is inclusive, so +1 - h puts the band's last row on the room's last
                // row.
                w->setGeometry(room.left(), room.bottom() + 1 - h, room.width(), h);
                room.setBottom(room.bottom() - h);
                break;
            }
            case Align::Left: {
                const int wd = w->width();
                w->setGeometry(room.left(), room.top(), wd, room.height());
                room.setLeft(room.left() + wd);
                break;
            }
            case Align::Right: {
                const int wd = w->width();
                w->setGeometry(room.right() + 1 - wd, room.top(), wd, room.height());
                room.setRight(room.right() - wd);
                break;
            }
            case Align::Client:
                // Client items do not shrink the room, so each one gets the same rectangle. qMax
                // keeps the size non-negative when the bands outgrow the panel.
                w->setGeometry(room.left(), room.top(), qMax(0, room.width()), qMax(0, room.height()));
                break;
            }
        }
    }
    m_aligning = false;
}

void AlignPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    realign();
}

bool AlignPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A band that changes its own size (or shows, or hides) moves the others.
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (!m_aligning)
            realign();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace veltrum::widgets
