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
    const qreal inset = borderWidth_ / 2.0;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setBrush(fill_);
    painter.setPen(borderWidth_ > 0 ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
    painter.drawRoundedRect(area, ovalWidth_ / 2.0, ovalHeight_ / 2.0);
}

} // namespace Platform
