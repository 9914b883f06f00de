#pragma once

#include "platform/Control.h"

#include <QWidget>

namespace Platform {

// A filled rectangle with a border; the design's backgrounds and the Journal's sheets.
class Rectangle : public QWidget, public Control
{
    Q_OBJECT

public:
    explicit Rectangle(QWidget* parent = nullptr);

    QColor FillColor() const { return fill_; }
    void SetFillColor(const QColor& color);
    QColor BorderColor() const { return topLeft_; }
    // The top-left and bottom-right halves of the border may differ.
    QColor TopLeftColor() const { return topLeft_; }
    void SetTopLeftColor(const QColor& color);
    QColor BottomRightColor() const { return bottomRight_; }
    void SetBottomRightColor(const QColor& color);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = Qt::white;
    QColor topLeft_ = Qt::black;
    QColor bottomRight_ = Qt::black;
    int borderWidth_ = 1;
};

// A filled rectangle with rounded corners (corner ovals OvalWidth x OvalHeight).
class RoundRectangle : public QWidget, public Control
{
    Q_OBJECT

public:
    explicit RoundRectangle(QWidget* parent = nullptr);

    QColor FillColor() const { return fill_; }
    void SetFillColor(const QColor& color);
    QColor BorderColor() const { return border_; }
    void SetBorderColor(const QColor& color);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    int OvalWidth() const { return ovalWidth_; }
    int OvalHeight() const { return ovalHeight_; }
    void SetOval(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = Qt::white;
    QColor border_ = Qt::black;
    int borderWidth_ = 1;
    int ovalWidth_ = 16;
    int ovalHeight_ = 16;
};

} // namespace Platform
