/*
 * A QPainter begun on this device gets its engine, which appends each text item, with its font, to
 * the device's list and drops every other drawing call. metric answers the size given to the
 * constructor and the primary screen's logical resolution, so fonts measure as on screen. Texts
 * pile up across paintings until Forget clears them, in the order they were drawn.
 */
#pragma once

// The texts a widget or a list cell really draws, with the font each is drawn in: a paint device
// that keeps every text handed to it and draws nothing else. It measures as the screen does, so a
// widget lays itself out on it as on the screen.

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QScreen>
#include <QString>
#include <QTextItem>
#include <memory>
#include <vector>

class DrawnTexts : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        QFont font;
    };

    // The engine keeps a plain pointer back to this device; the device owns the engine, so the
    // pointer never outlives what it writes into.
    DrawnTexts(int width, int height) : width_(width), height_(height), engine_(std::make_unique<Engine>(this)) {}

    // The same engine is handed out every time, so every painting on this device records into one
    // list.
    QPaintEngine* paintEngine() const override { return engine_.get(); }
    const std::vector<Text>& Texts() const { return texts_; }
    // Needed between two paintings of the same widget, since texts otherwise accumulate.
    void Forget() { texts_.clear(); }
    // How wide a drawn text is in its font on this device (the screen's).
    int WidthOf(const Text& drawn) const { return QFontMetrics(drawn.font, this).horizontalAdvance(drawn.text); }

protected:
    // The size comes from the constructor and the resolution from the primary screen, which must
    // exist. Millimetres are derived: a width of 480 at 96 dpi gives 480 * 25.4 / 96 = 127 mm.
    int metric(PaintDeviceMetric metric) const override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        switch (metric) {
        case PdmWidth:
            return width_;
        case PdmHeight:
            return height_;
        case PdmDpiX:
        // Physical resolution is reported as the logical one, so font sizes in points turn into
        // the same pixels as on screen.
        case PdmPhysicalDpiX:
            return qRound(screen->logicalDotsPerInchX());
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return qRound(screen->logicalDotsPerInchY());
        case PdmWidthMM:
            return qRound(width_ * 25.4 / screen->logicalDotsPerInchX());
        case PdmHeightMM:
            return qRound(height_ * 25.4 / screen->logicalDotsPerInchY());
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            // Device pixels and logical pixels are one and the same here.
            return 1;
        case PdmDevicePixelRatioScaled:
            // The scaled form is the ratio of 1 multiplied by Qt's fixed scale factor.
            return int(devicePixelRatioFScale());
        default:
            // Any other metric reads 0.
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // AllFeatures tells QPainter the engine handles everything itself, so text reaches
        // drawTextItem as text instead of being emulated through other calls.
        explicit Engine(DrawnTexts* device) : QPaintEngine(QPaintEngine::AllFeatures), device_(device) {}
        // begin and end always succeed so a painter can open and close on the device; state
        // changes are ignored because each text item carries its own font.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // Every drawing other than text is dropped.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawEllipse(const QRect&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}
        // The position is not kept: Texts tells what was drawn and in which order, not where.
        void drawTextItem(const QPointF&, const QTextItem& item) override
        {
            device_->texts_.push_back({item.text(), item.font()});
        }
        // User marks this as none of Qt's own engine types.
        Type type() const override { return QPaintEngine::User; }

    private:
        DrawnTexts* device_;
    };

    int width_;
    int height_;
    std::vector<Text> texts_;
    std::unique_ptr<Engine> engine_;
};
