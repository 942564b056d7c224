/*
 * Tests BusyBanner by its visible behaviour: the size and colours of its start picture, the
 * rotation each AnimateBanner call applies, and the order in which start and stop show, run, halt
 * and hide it. The helper `turned` builds the expected picture for any shift, so every step count
 * is checked against an exact image. OrderWatch, installed as an event filter, samples the
 * banner's timer at the Show and Hide events.
 */
#include "widgets/busybanner.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

using veltrum::widgets::BusyBanner;

namespace {

// The start picture turned `shift` pixels to the right, wrapping around.
QImage turned(const QImage &picture, int shift)
{
    // Same size and format as the source, so QImage equality with banner.picture() can hold
    // exactly.
    QImage result(picture.size(), picture.format());
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < w; ++x)
            result.setPixel(x, y, picture.pixel(((x - shift) % w + w) % w, y));
    return result;
}

// Records whether the timer ran at the moments the banner was shown and hidden.
struct OrderWatch : QObject
{
    // Only observed, never started or stopped here.
    QTimer *timer;
    // Both flags start true, so a Show or Hide event that never arrives makes the later
    // EXPECT_FALSE checks fail.
    bool activeAtShow = true;
    bool activeAtHide = true;

    explicit OrderWatch(QTimer *t) : timer(t) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            activeAtShow = timer->isActive();
        if (event->type() == QEvent::Hide)
            activeAtHide = timer->isActive();
        // Returning false lets the banner still handle every event it is sent.
        return false;
    }
};

} // namespace

TEST(BusyBanner, PictureIsThreeBlueArrowsOnWhite)
{
    const QImage picture = BusyBanner::startPicture();
    ASSERT_EQ(picture.size(), QSize(150, 20));
    int blue = 0;
    int other = 0;
    int rightmostBlue = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 150; ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Only this exact colour counts as blue; any pixel that is neither this nor white
            // counts as other.
            if (c == QColor(0, 113, 234)) {
                ++blue;
                rightmostBlue = std::max(rightmostBlue, x);
            } else if (c != Qt::white) {
                ++other;
            }
        }
    EXPECT_GT(blue, 3 * 20);
    EXPECT_EQ(other, 0) << "plain dots, no blending";
    EXPECT_LT(rightmostBlue, 75) << "the arrows start near the left end";
}

TEST(BusyBanner, EachStepTurnsFourPixelsRightWithWrapAround)
{
    BusyBanner banner;
    const QImage start = BusyBanner::startPicture();
    EXPECT_EQ(banner.picture(), start);
    int done = 0;
    // 37 and 38 steps straddle half a turn (148 and 152 pixels), and 74, 75 and 76 straddle the
    // full cycle (296, 300 and 304 pixels).
    for (const int steps : {1, 2, 20, 37, 38, 74, 75, 76}) {
        SCOPED_TRACE(steps);
        // `done` is never reset, so each entry adds only the steps beyond the previous count.
        for (; done < steps; ++done)
            banner.AnimateBanner();
        EXPECT_EQ(banner.picture(), turned(start, 4 * steps));
        // 150 is not a multiple of 4: only 75 steps (300 pixels) bring it back.
        EXPECT_EQ(banner.picture() == start, steps % 75 == 0);
    }
}

TEST(BusyBanner, StartShowsThenRunsStopHaltsThenHides)
{
    QWidget window;
    BusyBanner *banner = new BusyBanner(&window);
    window.show();
    // The banner starts hidden, so start() itself must make it visible.
    banner->hide();
    EXPECT_EQ(banner->timer()->objectName(), "Timer1");
    EXPECT_EQ(banner->timer()->interval(), 250);
    EXPECT_FALSE(banner->isRunning());

    // The filter goes on after the hide above, so only the Show from start() and the Hide from
    // stop() are recorded.
    OrderWatch watch(banner->timer());
    banner->installEventFilter(&watch);

    banner->start();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->isRunning());
    EXPECT_FALSE(watch.activeAtShow) << "shown before the timer runs";

    // The timer turns the picture (generous deadline for a loaded machine).
    const QImage before = banner->picture();
    QDeadlineTimer deadline(10000);
    // Waits in slices of at most 50 ms until the timer changes the picture or the 10-second
    // deadline passes.
    while (banner->picture() == before && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_NE(banner->picture(), before);

    banner->stop();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(banner->isRunning());
    EXPECT_FALSE(watch.activeAtHide) << "the timer stops before the picture hides";
    // Taken off so the next start and stop do not overwrite the recorded flags.
    banner->removeEventFilter(&watch);

    // Started again, it goes on from where it stopped.
    const QImage stoppedAt = banner->picture();
    banner->start();
    // start() does not reset the picture to its start state.
    EXPECT_EQ(banner->picture(), stoppedAt);
    banner->AnimateBanner();
    EXPECT_EQ(banner->picture(), turned(stoppedAt, 4));
    banner->stop();
}
