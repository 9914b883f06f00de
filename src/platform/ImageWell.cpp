/*
 * Holds a picture and paints it centred. SetImage stores it and schedules a repaint. Painting
 * shows it at its own size when it fits, and otherwise scaled down to fit with its aspect ratio
 * kept.
 */
#include "platform/ImageWell.h"

#include <QPainter>

namespace Platform {

ImageWell::ImageWell(QWidget* parent) : QWidget(parent), Control(this)
{
    setFocusPolicy(Qt::NoFocus);
}

void ImageWell::SetImage(const QImage& image)
{
    image_ = image;
    update();
}

void ImageWell::paintEvent(QPaintEvent* /*event*/)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    const QImage shown = image_.size().boundedTo(size()) == image_.size()
                             ? image_
                             : image_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown);
}

} // namespace Platform
