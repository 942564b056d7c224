#pragma once

#include <QImage>
#include <QWidget>

class QTimer;

namespace veltrum::widgets {

// The busy banner: a 150 x 20 picture of three
// blue arrows that turns 4 pixels to the right every 250 ms while a long
// operation runs. The picture is turned in place, so a banner stopped and
// started again goes on from where it stood.
class BusyBanner : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PictureWidth = 150;
    static constexpr int PictureHeight = 20;
    static constexpr int StepPixels = 4;
    static constexpr int IntervalMs = 250;

    explicit BusyBanner(QWidget *parent = nullptr);

    // Show the picture, then enable the timer.
    void start();
    // Disable the timer, then hide the picture.
    void stop();
    bool isRunning() const;

    // One animation step: the picture turns StepPixels to the right and what
    // leaves the right edge comes back at the left.
    void AnimateBanner();

    const QImage &picture() const { return m_picture; }
    // The picture as it is made, before any step.
    static QImage startPicture();
    // The animation's timer, for tests that step it.
    QTimer *timer() const { return m_timer; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QTimer *m_timer;
};

} // namespace veltrum::widgets
