/*
 * Draws the banner picture once, as three dotted blue arrows on white, and then rotates that same
 * image by StepPixels on each timer tick. Columns leaving the right edge wrap back to the left.
 * paintEvent only copies the current image.
 */
#include "widgets/busybanner.h"

#include <QPainter>
#include <QTimer>

namespace veltrum::widgets {

namespace {

// 0x00EA7100 as a COLORREF: red 0, green 113, blue 234.
const QColor ArrowBlue(0, 113, 234);

void dot(QPainter &painter, int x, int y)
{
    painter.fillRect(x, y, 2, 2, ArrowBlue);
}

// A right-pointing arrow of 2 x 2 dots: a shaft on rows 9-10 with its tip at
// x + 12 and two wings running back from the tip.
void drawArrow(QPainter &painter, int x)
{
    for (int step = 0; step <= 12; step += 2)
        dot(painter, x + step, 9);
    for (int wing = 1; wing <= 3; ++wing) {
        // Wing dot n sits 2n back from the tip and 2n up or down from the shaft. For n = 3 that
        // gives dots at (x+6, 3) and (x+6, 15), still inside the 20-pixel height.
        dot(painter, x + 12 - 2 * wing, 9 - 2 * wing);
        dot(painter, x + 12 - 2 * wing, 9 + 2 * wing);
    }
}

} // namespace

BusyBanner::BusyBanner(QWidget *parent)
    : QWidget(parent)
    , m_picture(startPicture())
    , m_timer(new QTimer(this))
{
    setFixedSize(PictureWidth, PictureHeight);
    // The opaque image covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &BusyBanner::AnimateBanner);
}

QImage BusyBanner::startPicture()
{
    QImage picture(PictureWidth, PictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // The last arrow's tip dot ends at x = 53; the rest of the 150-pixel width stays white.
    for (const int x : {4, 22, 40})
        drawArrow(painter, x);
    return picture;
}

void BusyBanner::start()
{
    show();
    m_timer->start();
}

void BusyBanner::stop()
{
    m_timer->stop();
    hide();
}

bool BusyBanner::isRunning() const
{
    return m_timer->isActive();
}

void BusyBanner::AnimateBanner()
{
    const int w = m_picture.width();
    const int h = m_picture.height();
    QImage turned(w, h, m_picture.format());
    {
        QPainter painter(&turned);
        // Source copies pixels outright instead of blending them onto the fresh, uninitialised
        // image.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Columns 0..w-5 move right by 4; the next line wraps the last 4 columns to x 0..3.
        painter.drawImage(QPoint(StepPixels, 0), m_picture, QRect(0, 0, w - StepPixels, h));
        painter.drawImage(QPoint(0, 0), m_picture, QRect(w - StepPixels, 0, StepPixels, h));
    }
    m_picture = turned;
    update();
}

QSize BusyBanner::sizeHint() const
{
    return QSize(PictureWidth, PictureHeight);
}

void BusyBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

} // namespace veltrum::widgets
