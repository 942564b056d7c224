#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

namespace veltrum::widgets {

// A panel that places its children by alignment: top and bottom ones take
// full-width bands, left and right ones full-height columns of the space
// left, one client control fills the rest, and the others keep their own
// geometry. No QLayout is involved, so the
// window gets no minimum size from its panels.
class AlignPanel : public QFrame
{
    Q_OBJECT

public:
    enum class Align { Top, Bottom, Left, Right, Client };

    // bevel: a raised one-pixel border.
    explicit AlignPanel(QWidget *parent = nullptr, bool bevel = true);

    // child must already be a child of this panel. Bands keep their own
    // height (top, bottom) or width (left, right); among right-aligned ones
    // the first added stands right-most, among top ones the first added on top.
    void align(QWidget *child, Align how);
    void realign();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item
    {
        QPointer<QWidget> widget;
        Align how;
    };
    QList<Item> m_items;
    bool m_aligning = false;
};

} // namespace veltrum::widgets
