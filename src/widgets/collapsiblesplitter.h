#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace veltrum::widgets {

// A 10-pixel vertical bar that sizes the pane to its right, with a collapse
// button in its middle.
//
// The splitter lays out its row itself: the right-aligned controls (addRightAlignedControl, e.g.
// a tool-bar dock) hug the right edge, the sized pane keeps its width just
// left of them, the bar stands left of the sized pane, and the filling pane
// takes whatever is left. So the row (the splitter's parent) must have no
// QLayout of its own; put the row itself into the page's layout. A window
// resize changes only the filling pane; no minimum size is imposed on the
// window.
//
// Positions: dragging keeps both panes at least 30 pixels wide. The two
// extremes: right-most = sized pane 30 pixels; left-most = filling pane 30
// pixels (the row's width less 30, the bar and every right-aligned control).
// Moving to an extreme from an ordinary position remembers the sized width as
// the restore width; moving between extremes keeps it; asking for the extreme
// already held changes nothing. A drag that moves the bar ends the record of
// standing at an extreme, so the next tool-bar press acts again.
class CollapsibleSplitter : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BarWidth = 10;
    static constexpr int MinimumPaneWidth = 30;
    static constexpr int ButtonLength = 100;
    // A press and release closer than this is a click on the collapse button.
    static constexpr int ClickDistance = 6;

    enum class Position { Ordinary, LeftMost, RightMost };
    Q_ENUM(Position)

    explicit CollapsibleSplitter(QWidget *row);

    // Both panes must be children of the same row as the splitter.
    void setFillingPane(QWidget *pane);
    void setSizedPane(QWidget *pane, int width);
    // A control of the given width aligned to the right edge of the row,
    // right of the sized pane; the first one added stands right-most.
    void addRightAlignedControl(QWidget *control, int width);

    QWidget *fillingPane() const { return m_filling; }
    QWidget *sizedPane() const { return m_sized; }
    int sizedWidth() const { return m_sizedWidth; }
    int restoreWidth() const { return m_restoreWidth; }
    Position position() const { return m_position; }

    // The widest the sized pane may be in the row's current width.
    int maximumSizedWidth() const;

    void moveToLeftMost();
    void moveToRightMost();
    // The collapse button: right-most, or back to the restore width from there.
    void toggleCollapse();

    // Where the collapse button is drawn, in the splitter's own coordinates.
    QRect collapseButtonRect() const;

signals:
    void sizedWidthChanged(int width);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setSizedWidthInternal(int width);
    int rightControlsWidth() const;
    void layoutRow();

    QPointer<QWidget> m_filling;
    QPointer<QWidget> m_sized;
    struct RightControl
    {
        QPointer<QWidget> widget;
        int width = 0;
    };
    QList<RightControl> m_rightControls;
    int m_sizedWidth = 0;
    int m_restoreWidth = 0;
    Position m_position = Position::Ordinary;

    bool m_pressed = false;
    bool m_pressOnButton = false;
    bool m_dragging = false;
    QPoint m_pressPos;          // global position of the press
    int m_pressSizedWidth = 0;  // sized width when the press began
};

} // namespace veltrum::widgets
