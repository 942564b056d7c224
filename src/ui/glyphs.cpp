/*
 * Draws the button icons at run time on an 18-pixel transparent square, and the Help page's
 * picture on a light blue ground. GlyphIcon fills a fresh canvas on each call. It combines three
 * shared helpers, an arrow, a folder outline and a magnifier, with shapes chosen per glyph in a
 * switch, and several glyphs share one drawing. Coordinates on half pixels keep one-pixel outlines
 * sharp under antialiasing.
 */
#include "ui/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace veltrum::ui {

namespace {

// Icons are square, kSize pixels each way; the drawing coordinates below assume 18.
constexpr int kSize = 18;

QPixmap canvas()
{
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    return pm;
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &colour)
{
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // The line runs back from the tip, so both head strokes start at the tip. For 9,9 to 16,9 it
    // points left at 180 degrees, and the strokes leave at 215 and 145 degrees, 5 pixels long.
    const QLineF line(to, from);
    QLineF a = line;
    a.setLength(5);
    a.setAngle(line.angle() + 35);
    QLineF b = line;
    b.setLength(5);
    b.setAngle(line.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

void folder(QPainter &p, const QColor &colour)
{
    p.setPen(QPen(QColor(120, 90, 10), 1));
    p.setBrush(colour);
    QPainterPath path;
    // A folder with a tab: the top edge steps down by 2 between x 6.5 and 8.5.
    path.moveTo(1.5, 4.5);
    path.lineTo(6.5, 4.5);
    path.lineTo(8.5, 6.5);
    path.lineTo(15.5, 6.5);
    path.lineTo(15.5, 14.5);
    path.lineTo(1.5, 14.5);
    path.closeSubpath();
    p.drawPath(path);
}

void magnifier(QPainter &p)
{
    p.setPen(QPen(QColor(30, 30, 30), 2));
    p.setBrush(QColor(200, 230, 255, 200));
    p.drawEllipse(QRectF(8, 8, 6, 6));
    // The handle runs from the lens's lower right to the corner of the canvas.
    p.drawLine(QPointF(13.5, 13.5), QPointF(17, 17));
}

} // namespace

QIcon GlyphIcon(Glyph glyph)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0, 113, 234), red(200, 30, 30), green(30, 140, 60), grey(90, 90, 90);
    switch (glyph) {
    case Glyph::Decompile:
        p.setPen(QPen(grey, 1));
        p.setBrush(QColor(150, 200, 90));
        p.drawRoundedRect(QRectF(1.5, 3.5, 7, 11), 2, 2);
        arrow(p, {9, 9}, {16, 9}, blue);
        break;
    case Glyph::Build:
        p.setPen(QPen(grey, 1));
        p.setBrush(QColor(150, 200, 90));
        p.drawRoundedRect(QRectF(9.5, 3.5, 7, 11), 2, 2);
        arrow(p, {1, 9}, {8, 9}, blue);
        break;
    case Glyph::Stop:
    // Stop and StopScan share one picture, as do Clear and ClearField, and Scan and ScanAny.
    case Glyph::StopScan:
        p.setPen(QPen(QColor(120, 0, 0), 1));
        p.setBrush(red);
        p.drawRoundedRect(QRectF(3.5, 3.5, 11, 11), 2, 2);
        break;
    case Glyph::Transfer:
        arrow(p, {9, 2}, {9, 15}, green);
        break;
    case Glyph::ClearField:
    case Glyph::Clear:
        p.setPen(QPen(red, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(14, 14));
        p.drawLine(QPointF(14, 4), QPointF(4, 14));
        break;
    case Glyph::Scan:
    case Glyph::ScanAny:
        folder(p, QColor(250, 210, 90));
        magnifier(p);
        break;
    case Glyph::ScanProject:
        folder(p, QColor(150, 200, 90));
        magnifier(p);
        break;
    case Glyph::Save:
        p.setPen(QPen(QColor(20, 40, 90), 1));
        p.setBrush(blue);
        p.drawRect(QRectF(2.5, 2.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 7, 5));
        break;
    case Glyph::Print:
        p.setPen(QPen(grey, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 1.5, 7, 6));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(1.5, 7.5, 15, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 11.5, 7, 5));
        break;
    case Glyph::Open:
        folder(p, QColor(250, 210, 90));
        arrow(p, {9, 15}, {9, 3}, green);
        break;
    case Glyph::OpenFolder:
        folder(p, QColor(150, 200, 90));
        arrow(p, {7, 12}, {15, 3}, blue);
        break;
    case Glyph::Maximize:
        // Maximize points left and Minimize points right, each across the middle row.
        arrow(p, {15, 9}, {2, 9}, blue);
        break;
    case Glyph::Minimize:
        arrow(p, {2, 9}, {15, 9}, blue);
        break;
    }
    // The painter is ended before the pixmap is copied into the icon.
    p.end();
    return QIcon(pm);
}

QPixmap HelpPicture()
{
    QPixmap pm(142, 76);
    pm.fill(QColor(236, 244, 255));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A package turning into a page of source.
    p.setPen(QPen(QColor(60, 110, 40), 2));
    p.setBrush(QColor(164, 198, 57));
    p.drawRoundedRect(QRectF(10, 18, 36, 42), 6, 6);
    p.setPen(QPen(QColor(0, 113, 234), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(56, 39), QPointF(84, 39));
    p.drawLine(QPointF(76, 31), QPointF(84, 39));
    p.drawLine(QPointF(76, 47), QPointF(84, 39));
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(94.5, 10.5, 38, 54));
    p.setPen(QPen(QColor(128, 0, 128), 2));
    // Draws six source lines, 8 pixels apart, of length 10 plus i*7 mod 19. That gives 10, 17, 24,
    // 12, 19 and 26 pixels, so the longest ends at x 125, inside the page's right edge at 132.5.
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(99, 18 + i * 8), QPointF(99 + 10 + (i * 7) % 19, 18 + i * 8));
    return pm;
}

} // namespace veltrum::ui
