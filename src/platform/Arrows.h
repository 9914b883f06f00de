#pragma once

#include "platform/Control.h"

#include <QWidget>

class QTimer;

namespace Platform {

// A pair of small arrows, up over down. A press on the upper half runs Up, on the lower half
// Down, and again every 100 ms after 400 ms while the button stays down.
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
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Step();

    QTimer* repeat_;
    int pressed_ = 0; // 1 up, -1 down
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
