#include "platform/Arrows.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QTimer>

namespace Platform {

namespace {

void DrawTriangle(QPainter& painter, const QRectF& box, int facing, const QColor& color)
{
    const QPointF c = box.center();
    const qreal rx = box.width() / 2.0;
    const qreal ry = box.height() / 2.0;
    QPainterPath path;
    switch (facing) {
    case 0: // up
        path.moveTo(c.x() - rx, c.y() + ry / 2);
        path.lineTo(c.x() + rx, c.y() + ry / 2);
        path.lineTo(c.x(), c.y() - ry / 2);
        break;
    case 1: // right
        path.moveTo(c.x() - rx / 2, c.y() - ry);
        path.lineTo(c.x() - rx / 2, c.y() + ry);
        path.lineTo(c.x() + rx / 2, c.y());
        break;
    case 2: // left
        path.moveTo(c.x() + rx / 2, c.y() - ry);
        path.lineTo(c.x() + rx / 2, c.y() + ry);
        path.lineTo(c.x() - rx / 2, c.y());
        break;
    default: // down
        path.moveTo(c.x() - rx, c.y() - ry / 2);
        path.lineTo(c.x() + rx, c.y() - ry / 2);
        path.lineTo(c.x(), c.y() + ry / 2);
        break;
    }
    path.closeSubpath();
    painter.fillPath(path, color);
}

} // namespace

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent), Control(this), repeat_(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    connect(repeat_, &QTimer::timeout, this, [this] {
        repeat_->setInterval(100);
        Step();
    });
}

void UpDownArrows::Step()
{
    if (pressed_ > 0 && Up)
        Up();
    else if (pressed_ < 0 && Down)
        Down();
}

void UpDownArrows::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = event->position().y() < height() / 2.0 ? 1 : -1;
    update();
    Step();
    repeat_->start(400);
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    repeat_->stop();
    pressed_ = 0;
    update();
}

void UpDownArrows::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int half = height() / 2;
    const QRect upper(0, 0, width(), half);
    const QRect lower(0, half, width(), height() - half);
    for (const auto& [box, direction] : {std::pair{upper, 1}, std::pair{lower, -1}}) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = box;
        option.state |= pressed_ == direction ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
        const QRectF arrow =
            QRectF(box).adjusted(box.width() * 0.25, box.height() * 0.3, -box.width() * 0.25, -box.height() * 0.3);
        DrawTriangle(painter, arrow, direction > 0 ? 0 : 3, palette().color(QPalette::ButtonText));
    }
}

PopupArrow::PopupArrow(QWidget* parent) : QWidget(parent), Control(this)
{
    setFocusPolicy(Qt::NoFocus);
}

void PopupArrow::SetFacing(int facing)
{
    facing_ = facing;
    update();
}

void PopupArrow::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawTriangle(painter, QRectF(rect()).adjusted(1, 1, -1, -1), facing_, palette().color(QPalette::WindowText));
}

} // namespace Platform
