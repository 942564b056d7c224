#include "widgets/collapsiblesplitter.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

using veltrum::widgets::CollapsibleSplitter;
using Position = CollapsibleSplitter::Position;

namespace {

constexpr int RowWidth = 880;

// A row as the window builds it: a filling list, the splitter, the sized
// pane and, on the Java editor page, a 27-pixel dock at the right edge.
struct Row
{
    QWidget row;
    QWidget *filling = new QWidget(&row);
    QWidget *sized = new QWidget(&row);
    QWidget *dock = nullptr;
    CollapsibleSplitter *splitter = new CollapsibleSplitter(&row);

    explicit Row(int dockWidth = 0, int sizedWidth = 523)
    {
        row.resize(RowWidth, 300);
        splitter->setFillingPane(filling);
        splitter->setSizedPane(sized, sizedWidth);
        if (dockWidth > 0) {
            dock = new QWidget(&row);
            splitter->addRightAlignedControl(dock, dockWidth);
        }
        row.show();
    }

    int widest(int dockWidth) const { return RowWidth - 30 - CollapsibleSplitter::BarWidth - dockWidth; }

    // Mouse events at a screen position; the bar moves under the mouse as it drags.
    void send(QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
    {
        const QPointF local = splitter->mapFromGlobal(QPointF(global));
        QMouseEvent event(type, local, QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(splitter, &event);
    }

    // Press at `from` (on the bar), move by `by` in steps as a hand does, release there.
    void drag(QPoint from, QPoint by)
    {
        const QPoint start = splitter->mapToGlobal(from);
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, start + by * step / 4, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + by, Qt::NoButton);
    }

    void clickButton(QPoint wobble = {}) { drag(splitter->collapseButtonRect().center(), wobble); }
    // A point on the bar well away from the collapse button.
    QPoint offButton() const { return QPoint(5, 10); }
};

} // namespace

TEST(CollapsibleSplitter, LaysOutTheRowLikeAlignedControls)
{
    for (const int dockWidth : {0, 27}) {
        SCOPED_TRACE(dockWidth);
        Row r(dockWidth);
        EXPECT_EQ(r.sized->geometry(), QRect(RowWidth - dockWidth - 523, 0, 523, 300));
        EXPECT_EQ(r.splitter->geometry(), QRect(RowWidth - dockWidth - 533, 0, 10, 300));
        EXPECT_EQ(r.filling->geometry(), QRect(0, 0, RowWidth - dockWidth - 533, 300));
        if (r.dock)
            EXPECT_EQ(r.dock->geometry(), QRect(RowWidth - 27, 0, 27, 300));

        // A wider row: the sized pane keeps its width, the filling pane takes the change.
        r.row.resize(RowWidth + 100, 300);
        QApplication::processEvents();
        EXPECT_EQ(r.sized->width(), 523);
        EXPECT_EQ(r.filling->width(), RowWidth + 100 - dockWidth - 533);
        // Far too narrow: nothing breaks, the filling pane just vanishes.
        r.row.resize(200, 300);
        QApplication::processEvents();
        EXPECT_EQ(r.sized->width(), 523);
        EXPECT_EQ(r.filling->width(), 0);
    }
}

TEST(CollapsibleSplitter, ExtremesAndRestoreWidth)
{
    for (const int dockWidth : {0, 27}) {
        SCOPED_TRACE(dockWidth);
        Row r(dockWidth);
        CollapsibleSplitter &s = *r.splitter;

        s.moveToLeftMost(); // Maximiz
        EXPECT_EQ(s.position(), Position::LeftMost);
        EXPECT_EQ(r.sized->width(), r.widest(dockWidth));
        EXPECT_EQ(r.filling->width(), 30);
        EXPECT_EQ(s.restoreWidth(), 523);

        s.moveToLeftMost(); // Maximiz again changes nothing
        EXPECT_EQ(r.sized->width(), r.widest(dockWidth));
        EXPECT_EQ(s.restoreWidth(), 523);

        s.moveToRightMost(); // straight to the other extreme: restore width kept
        EXPECT_EQ(s.position(), Position::RightMost);
        EXPECT_EQ(r.sized->width(), 30);
        EXPECT_EQ(s.restoreWidth(), 523);
        if (r.dock)
            EXPECT_EQ(r.dock->geometry(), QRect(RowWidth - 27, 0, 27, 300)) << "the tool bar stays reachable";

        s.moveToRightMost();
        EXPECT_EQ(r.sized->width(), 30);
        EXPECT_EQ(s.restoreWidth(), 523);

        s.toggleCollapse(); // from right-most: back to the restore width
        EXPECT_EQ(s.position(), Position::Ordinary);
        EXPECT_EQ(r.sized->width(), 523);
    }
}

// Minimiz, Maximiz, then two clicks on the collapse button: 30 px, then the
// width from before the first press.
TEST(CollapsibleSplitter, CollapseButtonClicksRestoreFromEitherExtreme)
{
    Row r(27, 400);
    CollapsibleSplitter &s = *r.splitter;
    s.moveToRightMost();
    s.moveToLeftMost();
    EXPECT_EQ(r.sized->width(), r.widest(27));

    r.clickButton();
    EXPECT_EQ(s.position(), Position::RightMost);
    EXPECT_EQ(r.sized->width(), 30);
    r.clickButton(QPoint(3, -5)); // a wobble under 6 pixels is still a click
    EXPECT_EQ(s.position(), Position::Ordinary);
    EXPECT_EQ(r.sized->width(), 400);

    r.clickButton(); // from an ordinary position a click collapses and remembers
    EXPECT_EQ(r.sized->width(), 30);
    EXPECT_EQ(s.restoreWidth(), 400);
}

TEST(CollapsibleSplitter, DraggingKeepsBothMinimums)
{
    struct Case
    {
        int dx;
        int sizedWidth;
    };
    const Case cases[] = {
        {-100, 623},                          // left widens the sized pane
        {+200, 323},                          // right narrows it
        {+600, 30},                           // never below 30 ...
        {-2000, RowWidth - 30 - 10},          // ... nor the filling pane below 30
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dx);
        Row r;
        r.drag(r.offButton(), QPoint(c.dx, 0));
        EXPECT_EQ(r.sized->width(), c.sizedWidth);
        EXPECT_EQ(r.filling->width(), RowWidth - 10 - c.sizedWidth);
        EXPECT_EQ(r.splitter->position(), Position::Ordinary);
    }
}

TEST(CollapsibleSplitter, DragFromTheButtonIsADragAndEndsTheExtreme)
{
    Row r;
    CollapsibleSplitter &s = *r.splitter;
    r.drag(s.collapseButtonRect().center(), QPoint(-6, 0)); // 6 pixels: no longer a click
    EXPECT_EQ(r.sized->width(), 529);
    EXPECT_EQ(s.position(), Position::Ordinary);

    s.moveToLeftMost();
    r.drag(r.offButton(), QPoint(50, 0));
    EXPECT_EQ(s.position(), Position::Ordinary) << "a drag leaves the extreme";
    const int dragged = r.sized->width();
    EXPECT_EQ(dragged, r.widest(0) - 50);
    s.moveToLeftMost(); // so Maximiz acts again, and remembers the dragged width
    EXPECT_EQ(r.sized->width(), r.widest(0));
    EXPECT_EQ(s.restoreWidth(), dragged);

    // A press and release on the bar that moves nothing keeps the extreme.
    r.drag(r.offButton(), QPoint(0, 0));
    EXPECT_EQ(s.position(), Position::LeftMost);
}
