#pragma once

// A drawing surface that keeps what is drawn on it instead of pixels: every operation with its
// coordinates, colour, text and font, measured with fixed text metrics. Tests draw a view on it
// and read the geometry back; the calendar, the graph and the printed pages use it alike.

#include "platform/Graphics.h"

#include <QPainter>
#include <QPicture>
#include <vector>

namespace Platform {

namespace Detail {
// The recording's own device, made before the Graphics that paints on it.
struct RecordingDevice
{
    RecordingDevice(int textHeight, int charWidth) : metrics(textHeight, charWidth) {}
    QPicture picture;
    QPainter painter{&picture};
    FixedTextMetrics metrics;
};
} // namespace Detail

class RecordingGraphics final : private Detail::RecordingDevice, public Graphics
{
public:
    // A surface of width x height measuring every text with a line height of textHeight and
    // charWidth per character.
    RecordingGraphics(int width, int height, int textHeight = 12, int charWidth = 8);
    ~RecordingGraphics() override;
    RecordingGraphics(const RecordingGraphics&) = delete;
    RecordingGraphics& operator=(const RecordingGraphics&) = delete;

    const std::vector<DrawOp>& Ops() const { return ops_; }
    // The operations of one kind, in the order they were drawn.
    std::vector<DrawOp> Ops(DrawOp::Kind kind) const;
    // The texts drawn, in order.
    QStringList Strings() const;
    void Forget() { ops_.clear(); }

    // The page the next operations belong to, counted from 0 (the recording page surface moves it).
    int Page() const { return page_; }
    void SetPage(int page) { page_ = page; }

protected:
    void Note(DrawOp op) override;

private:
    std::vector<DrawOp> ops_;
    int page_ = 0;
};

} // namespace Platform
