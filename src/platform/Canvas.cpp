/*
 * Paints the canvas by running its Paint handler on an offscreen image, which starts transparent
 * or from the kept drawing, and then shows whatever drawing is kept.
 */
#include "platform/Canvas.h"

#include <QPainter>

namespace Platform {

Canvas::Canvas(QWidget* parent) : QWidget(parent), Control(this)
{
    UseFocusRing = false;
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::Clear()
{
    kept_ = QImage();
    update();
}

void Canvas::paintEvent(QPaintEvent* /*event*/)
{
    if (Paint && width() > 0 && height() > 0) {
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // With erasing off, the handler draws over a copy of the last kept drawing.
        if (!eraseBackground_ && !kept_.isNull()) {
            QPainter copy(&image);
            copy.drawImage(0, 0, kept_);
        }
        bool drew = false;
        {
            QPainter painter(&image);
            painter.setFont(font());
            Graphics g(painter, width(), height());
            g.SetEraseColor(Qt::transparent);
            Paint(g);
            drew = g.Drew();
        }
        if (drew)
            kept_ = image;
    }
    // This runs even when no Paint handler is set, so a kept drawing still shows.
    if (!kept_.isNull()) {
        QPainter painter(this);
        painter.drawImage(0, 0, kept_);
    }
}

} // namespace Platform
