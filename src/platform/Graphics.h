#pragma once

// A drawing surface as the program's painting code sees it: its own size, a drawing colour that
// the next operations use, and the text style. It wraps a QPainter whose origin is the surface's
// top-left corner; painting routines that want more take Painter() and the size.
//
// Text is measured on the device the painter paints on (screen, image or printer), with the font
// the next DrawString uses; fonts are kept in pixels, so that a size means the same on every
// device. A printer's painter is scaled to 72 units per inch by the page surface (Pages.h), so a
// routine's numbers mean the same on screen and on paper.

#include "platform/TextMetrics.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;

namespace Platform {

// One drawing operation as a recording surface keeps it (RecordingGraphics.h).
struct DrawOp
{
    enum class Kind {
        FillRect,
        DrawRect,
        ClearRect,
        DrawLine,
        FillOval,
        DrawOval,
        FillRoundRect,
        DrawRoundRect,
        DrawString,
        DrawPicture,
    };
    Kind kind = Kind::FillRect;
    // Rectangles, ovals and pictures: x, y, width, height. Lines: from (x, y) to (x2, y2). Strings: the
    // baseline's start at (x, y), width the measured width of the text.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int x2 = 0;
    int y2 = 0;
    QString text;
    QColor color;
    QFont font;
    // Frames and lines: the pen width they were drawn with.
    int penWidth = 1;
    // The page it was drawn on, counted from 0 (always 0 on screen).
    int page = 0;
};

class Graphics
{
public:
    Graphics(QPainter& painter, int width, int height);
    virtual ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    QPainter& Painter();

    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& color) { foreColor_ = color; }
    // The colour ClearRect erases to; transparent on a canvas, white in a list.
    void SetEraseColor(const QColor& color) { eraseColor_ = color; }

    QString TextFont() const { return font_.family(); }
    void SetTextFont(const QString& family);
    int TextSize() const { return font_.pixelSize(); }
    void SetTextSize(int pixels);
    bool Bold() const { return font_.bold(); }
    void SetBold(bool bold);
    bool Italic() const { return font_.italic(); }
    void SetItalic(bool italic);
    bool Underline() const { return font_.underline(); }
    void SetUnderline(bool underline);
    QFont Font() const { return font_; }
    void SetFont(const QFont& font)
    {
        font_ = PixelSized(font);
        current_ = -1;
    }

    // Measuring goes through the metrics given here, else those a test installed, else the
    // painter's device.
    void SetTextMetrics(const TextMetrics* metrics) { metrics_ = metrics; }
    const TextMetrics& Metrics() const;
    int TextHeight() const;
    int TextAscent() const;
    int StringWidth(const QString& text) const;
    // Text wrapped within wrapWidth: at blanks where it can, inside a word too long for a line,
    // and at line breaks. A wrapWidth of 0 or less wraps only at line breaks. Empty text is one
    // empty line.
    QStringList WrapText(const QString& text, int wrapWidth) const;
    // The text as it shows in `room`: whole when it fits, else cut with the mark "…" as every view
    // cuts a text (TextCut::ToWidth), measured in the font in force on this surface's device.
    QString CutString(const QString& text, int room) const;
    // The height of the text wrapped within wrapWidth: its number of lines times TextHeight.
    int StringHeight(const QString& text, int wrapWidth) const;
    // Lines drawn by FrameRect, DrawRect and DrawLine, in pixels (1 at first).
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width) { penWidth_ = qMax(1, width); }

    // Where a frame and a line put their ink, in the surface's units. The pen hangs to the right of
    // and below the points it passes through, as on the screen: a line from (x1, y) to (x2, y)
    // covers x1 to x2 both included, one pen high below y, and a frame lies inside its rectangle.
    // Every device is given these areas as they are, so that a line stands on paper where the
    // screen shows it, as wide as every other line (a printer's pen centred on the point would
    // stand half a unit off, and draw some lines thicker or fainter than others).
    // A slanting line covers what its pen square sweeps from one end to the other, within this.
    static QRect LineInk(int x1, int y1, int x2, int y2, int penWidth);
    // The four sides of a frame, each once: top and bottom across the whole width, left and right
    // between them. A frame too small for a hole is one solid area.
    static std::vector<QRect> FrameInk(int x, int y, int width, int height, int penWidth);

    void FillRect(int x, int y, int width, int height);
    void DrawRect(int x, int y, int width, int height);
    void ClearRect(int x, int y, int width, int height);
    void DrawLine(int x1, int y1, int x2, int y2);
    void FillOval(int x, int y, int width, int height);
    void DrawOval(int x, int y, int width, int height);
    void FillRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight);
    void DrawRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight);
    // Draws text with its baseline at y.
    void DrawString(const QString& text, int x, int y);
    // Draws the whole picture scaled into the rectangle (at its own size when the rectangle has it).
    void DrawPicture(const QImage& picture, int x, int y, int width, int height);
    // Draws text wrapped within wrapWidth (as WrapText), the first line's baseline at y and each
    // further line TextHeight lower.
    void DrawString(const QString& text, int x, int y, int wrapWidth);

    // Whether anything was drawn on this surface since it was made.
    bool Drew() const { return drew_; }

    // Printed views start each further page themselves. On paper the surface is given the
    // printer's page break; on screen there is no next page and the call does nothing.
    void SetPageBreak(std::function<void()> pageBreak) { pageBreak_ = std::move(pageBreak); }
    bool HasPages() const { return static_cast<bool>(pageBreak_); }
    void NextPage()
    {
        if (pageBreak_)
            pageBreak_();
    }

protected:
    // A recording surface keeps each operation; the painting surfaces keep nothing.
    virtual void Note(DrawOp op) { (void)op; }

private:
    QPainter& Prepare(bool fill);
    // Fills the ink of a frame's side or a line in the drawing colour.
    void PaintInk(const QRect& ink);
    void NoteShape(DrawOp::Kind kind, int x, int y, int width, int height);
    // The device's metrics for one font, with the widths of the texts already measured in it
    // (wrapping and cutting measure the same starts of a text again and again).
    struct FontMetrics
    {
        QFont font;
        QFontMetrics metrics;
        QHash<QString, int> widths;
    };
    // Those of the font in force, or nullptr when other metrics measure.
    FontMetrics* DeviceMetrics() const;

    QPainter& painter_;
    DeviceTextMetrics device_;
    const TextMetrics* metrics_ = nullptr;
    int width_;
    int height_;
    QColor foreColor_ = Qt::black;
    QColor eraseColor_ = Qt::white;
    QFont font_;
    bool drew_ = false;
    int penWidth_ = 1;
    std::function<void()> pageBreak_;
    // The device's metrics for the few fonts this surface has measured with, so that measuring
    // does not look the font up again each time; current_ is the font in force's, -1 when not
    // yet known (every font change sets it so).
    mutable std::vector<FontMetrics> fontMetrics_;
    mutable int current_ = -1;
};

} // namespace Platform
