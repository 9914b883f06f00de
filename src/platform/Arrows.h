#pragma once

#include "platform/Control.h"

#include <QWidget>

class QTimer;

namespace Platform {

// A pair of small arrows, up over down. A press on the upper half runs Up, on the lower half
// Down, and again every 100 ms after 400 ms while the left button stays down over that same arrow.
// A press steps once whatever its step does: a step that puts up a window (a question, a chooser,
// a menu) ends the press there, since that window takes the button's release, and nothing steps
// while a modal window or a question is up.
class UpDownArrows : public QWidget, public Control
{
    Q_OBJECT

public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    bool AcceptFocus() const { return focusPolicy() != Qt::NoFocus; }
    void SetAcceptFocus(bool accept) { setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus); }

    std::function<void()> Up;
    std::function<void()> Down;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The arrow under `point`: 1 up, -1 down, 0 outside the control.
    int ArrowAt(QPointF point) const;
    // Runs the pressed arrow's event once; ends the press when the event put up a window.
    void Step();
    // The repeat's next step, when the button is still down over the arrow pressed.
    void Repeat();
    // The press is over: no more steps until the next one.
    void EndPress();

    QTimer* repeat_;
    int pressed_ = 0; // 1 up, -1 down
    QPointF pointer_; // where the pointer was last seen during the press
};

// A small triangle that opens a list when pressed (its MouseDown). Facing codes: 0 up, 1 right,
// 2 left, 3 down.
class PopupArrow : public QWidget, public Control
{
    Q_OBJECT

public:
    explicit PopupArrow(QWidget* parent = nullptr);

    int Facing() const { return facing_; }
    void SetFacing(int facing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int facing_ = 3;
};

} // namespace Platform
