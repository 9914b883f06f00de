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

// A straight line between two points of the window, drawn BorderWidth pixels wide; the control
// covers the rectangle around the line.
class Line : public QWidget, public Control
{
    Q_OBJECT

public:
    explicit Line(QWidget* parent = nullptr);

    int X1() const { return x1_; }
    int Y1() const { return y1_; }
    int X2() const { return x2_; }
    int Y2() const { return y2_; }
    // Places the line from (x1, y1) to (x2, y2), in window coordinates.
    void SetPoints(int x1, int y1, int x2, int y2);
    QColor BorderColor() const { return color_; }
    void SetBorderColor(const QColor& color);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Place();

    int x1_ = 0;
    int y1_ = 0;
    int x2_ = 0;
    int y2_ = 0;
    QColor color_ = Qt::black;
    int borderWidth_ = 1;
};

} // namespace Platform
