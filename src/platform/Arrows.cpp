#include "platform/Arrows.h"

#include "platform/Prompts.h"

#include <QApplication>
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

// Notes, while it lives, whether a window came up: a message, question or chooser put to the user,
// or any other window (a dialog, a menu, a popup list). Such a window takes the mouse from the
// control under it, and with it the release that would have ended a press.
class WindowWatch final : public QObject
{
public:
    WindowWatch() : promptsBefore_(PromptsPut()) { QCoreApplication::instance()->installEventFilter(this); }
    ~WindowWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool Opened() const { return opened_ || PromptsPut() != promptsBefore_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            opened_ = true;
        return false;
    }

private:
    unsigned promptsBefore_;
    bool opened_ = false;
};

// A window up over `control` that must have the user's attention first: a question waiting for its
// answer, a modal window other than the control's own, or an open menu or popup list.
bool WindowInTheWay(const QWidget* control)
{
    if (PromptWaiting() || QApplication::activePopupWidget() != nullptr)
        return true;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != control->window();
}

} // namespace

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent), Control(this), repeat_(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    // One step at a time: the next is timed once the last has returned, so a step that waits for a
    // question never has another run inside it.
    repeat_->setSingleShot(true);
    connect(repeat_, &QTimer::timeout, this, &UpDownArrows::Repeat);
}

int UpDownArrows::ArrowAt(QPointF point) const
{
    if (!QRectF(rect()).contains(point))
        return 0;
    return point.y() < height() / 2.0 ? 1 : -1;
}

void UpDownArrows::Step()
{
    const WindowWatch watch;
    if (pressed_ > 0 && Up)
        Up();
    else if (pressed_ < 0 && Down)
        Down();
    if (watch.Opened())
        EndPress();
}

void UpDownArrows::Repeat()
{
    // Only a button really held down over the arrow pressed goes on stepping: the release may have
    // gone to another window, or the pointer may have moved off.
    const bool held = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    if (pressed_ == 0 || !held || ArrowAt(pointer_) != pressed_ || WindowInTheWay(this)) {
        EndPress();
        return;
    }
    Step();
    if (pressed_ != 0)
        repeat_->start(100);
}

void UpDownArrows::EndPress()
{
    repeat_->stop();
    if (pressed_ == 0)
        return;
    pressed_ = 0;
    update();
}

void UpDownArrows::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || WindowInTheWay(this))
        return;
    pointer_ = event->position();
    pressed_ = ArrowAt(pointer_);
    if (pressed_ == 0)
        return;
    update();
    Step();
    if (pressed_ != 0)
        repeat_->start(400);
}

void UpDownArrows::mouseMoveEvent(QMouseEvent* event)
{
    pointer_ = event->position();
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    EndPress();
}

void UpDownArrows::hideEvent(QHideEvent* event)
{
    EndPress();
    QWidget::hideEvent(event);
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
