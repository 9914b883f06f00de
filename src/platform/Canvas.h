#pragma once

#include "platform/Control.h"
#include "platform/Graphics.h"

#include <QImage>
#include <QWidget>

namespace Platform {

// A drawing area. Qt repaints whole widgets whenever it likes, while the program draws a canvas
// only when its paint-once flag allows; so the canvas keeps its last drawing in an image and
// every paint event shows that image. Paint receives a Graphics over a fresh image (erased) or,
// with EraseBackground False, over a copy of the kept one; the result is kept only when the
// handler drew something, so a paint that the flag skips leaves the last drawing on screen.
class Canvas : public QWidget, public Control
{
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);

    bool EraseBackground() const { return eraseBackground_; }
    void SetEraseBackground(bool erase) { eraseBackground_ = erase; }
    bool AcceptFocus() const { return focusPolicy() != Qt::NoFocus; }
    void SetAcceptFocus(bool accept) { setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus); }
    // The drawing shown now.
    const QImage& Image() const { return kept_; }
    // Forgets the kept drawing, so the canvas shows nothing until Paint draws again.
    void Clear();

    std::function<void(Graphics& g)> Paint;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage kept_;
    bool eraseBackground_ = true;
};

} // namespace Platform
