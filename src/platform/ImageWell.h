#pragma once

#include "platform/Control.h"

#include <QImage>
#include <QWidget>

namespace Platform {

// Shows a picture, centred; empty until given one.
class ImageWell : public QWidget, public Control
{
    Q_OBJECT

public:
    explicit ImageWell(QWidget* parent = nullptr);

    QImage Image() const { return image_; }
    void SetImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace Platform
