/*
 * Draws three plain shape controls with QPainter: a rectangle with a two-tone border, a rounded
 * rectangle, and a line whose control is sized around its end points. Each setter stores its value
 * and asks for a repaint. Line's setters also move and resize the control through Place, and its
 * paint maps window coordinates into the control.
 */
#include "platform/Shapes.h"

#include <QPainter>

namespace Platform {

Rectangle::Rectangle(QWidget* parent) : QWidget(parent), Control(this)
{
    setFocusPolicy(Qt::NoFocus);
}

void Rectangle::SetFillColor(const QColor& color)
{
    fill_ = color;
    update();
}

void Rectangle::SetTopLeftColor(const QColor& color)
{
    topLeft_ = color;
    update();
}

void Rectangle::SetBottomRightColor(const QColor& color)
{
    bottomRight_ = color;
    update();
}

void Rectangle::SetBorderWidth(int width)
{
    // Negative widths count as 0, which paints no border.
    borderWidth_ = qMax(0, width);
    update();
}

void Rectangle::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    const int b = borderWidth_;
    if (b == 0)
        return;
    const int w = width();
    const int h = height();
    // Top-left strips are drawn first, so the bottom-right colour covers the two corners where the
    // strips overlap.
    painter.fillRect(0, 0, w, b, topLeft_);
    painter.fillRect(0, 0, b, h, topLeft_);
    painter.fillRect(0, h - b, w, b, bottomRight_);
    painter.fillRect(w - b, 0, b, h, bottomRight_);
}

RoundRectangle::RoundRectangle(QWidget* parent) : QWidget(parent), Control(this)
{
    setFocusPolicy(Qt::NoFocus);
}

void RoundRectangle::SetFillColor(const QColor& color)
{
    fill_ = color;
    update();
}

void RoundRectangle::SetBorderColor(const QColor& color)
{
    border_ = color;
    update();
}

void RoundRectangle::SetBorderWidth(int width)
{
    borderWidth_ = qMax(0, width);
    update();
}

void RoundRectangle::SetOval(int width, int height)
{
    ovalWidth_ = qMax(0, width);
    ovalHeight_ = qMax(0, height);
    update();
}

void RoundRectangle::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen straddles its path, so drawing along a rectangle inset by half the width keeps the
    // whole border inside the widget.
    const qreal inset = borderWidth_ / 2.0;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(fill_);
    painter.setPen(borderWidth_ > 0 ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
    // The radii are half the oval sizes: an OvalWidth of 16 gives corners of radius 8.
    painter.drawRoundedRect(area, ovalWidth_ / 2.0, ovalHeight_ / 2.0);
}

Line::Line(QWidget* parent) : QWidget(parent), Control(this)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Line::SetPoints(int x1, int y1, int x2, int y2)
{
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    Place();
}

void Line::SetBorderColor(const QColor& color)
{
    color_ = color;
    update();
}

void Line::SetBorderWidth(int width)
{
    // A width under 1 becomes 1, so the line always has a pen to draw with.
    borderWidth_ = qMax(1, width);
    Place();
}

void Line::Place()
{
    // The rectangle around both ends, wide enough for the pen on either side of the line.
    const int half = borderWidth_ / 2;
    // With points (10, 20) and (40, 20) and width 3, half is 1, so the control spans x 9 to 42 and
    // y 19 to 22.
    const int left = qMin(x1_, x2_) - half;
    const int top = qMin(y1_, y2_) - half;
    SetBounds(left, top, qAbs(x2_ - x1_) + borderWidth_, qAbs(y2_ - y1_) + borderWidth_);
    update();
}

void Line::paintEvent(QPaintEvent* /*event*/)
{
    // The pen runs along the middle of the control's rectangle.
    QPainter painter(this);
    const qreal middle = borderWidth_ / 2.0;
    const int left = qMin(x1_, x2_);
    const int top = qMin(y1_, y2_);
    painter.setPen(QPen(color_, borderWidth_, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x1_ - left + middle, y1_ - top + middle),
                     QPointF(x2_ - left + middle, y2_ - top + middle));
}

} // namespace Platform
