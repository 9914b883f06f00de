/*
 * Draws on a QPainter for the program's painting code. Each shape is first handed to Note as a
 * DrawOp, for a recording surface to keep, and is then painted through Prepare, which sets the pen
 * or brush from the drawing colour and the font in force. Frames and lines are painted as filled
 * areas taken from LineInk and FrameInk, so that every device puts their ink on the same pixels.
 * Text is measured by the metrics set on the surface, else a test's installed ones, else the
 * device. For the device, DeviceMetrics keeps a few fonts' metrics and measured widths and finds
 * them again through current_, which every font setter resets to -1.
 */
#include "platform/Graphics.h"

#include "platform/TextCut.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QRegularExpression>
#include <utility>

namespace Platform {

Graphics::Graphics(QPainter& painter, int width, int height)
    : painter_(painter), device_(painter.device()), width_(width), height_(height), font_(PixelSized(painter.font()))
{
}

Graphics::~Graphics() = default;

const TextMetrics& Graphics::Metrics() const
{
    if (metrics_ != nullptr)
        return *metrics_;
    const TextMetrics* installed = TextMetrics::Installed();
    return installed != nullptr ? *installed : device_;
}

QPainter& Graphics::Painter()
{
    // Handing out the painter counts as drawing, since the caller may paint on it directly.
    drew_ = true;
    return painter_;
}

void Graphics::SetTextFont(const QString& family)
{
    font_.setFamilies({family});
    // Each font change sets current_ to -1, so that DeviceMetrics looks the new font up again.
    current_ = -1;
}

void Graphics::SetTextSize(int pixels)
{
    // A size of 0 or less is ignored, and the old size stays.
    if (pixels > 0) {
        font_.setPixelSize(pixels);
        current_ = -1;
    }
}

void Graphics::SetBold(bool bold)
{
    font_.setBold(bold);
    current_ = -1;
}

void Graphics::SetItalic(bool italic)
{
    font_.setItalic(italic);
    current_ = -1;
}

void Graphics::SetUnderline(bool underline)
{
    font_.setUnderline(underline);
    current_ = -1;
}

Graphics::FontMetrics* Graphics::DeviceMetrics() const
{
    // Nothing is kept while other metrics measure; the callers then fall back to Metrics().
    if (metrics_ != nullptr || TextMetrics::Installed() != nullptr)
        return nullptr;
    if (current_ < 0) {
        // A surface draws with a handful of fonts (plain and bold, a size or two); past that the
        // oldest gives way.
        constexpr size_t kKept = 8;
        // The kept fonts are searched by equality, and a match's index becomes current_.
        for (size_t i = 0; i < fontMetrics_.size() && current_ < 0; ++i)
            if (fontMetrics_[i].font == font_)
                current_ = int(i);
        if (current_ < 0) {
            // At 8 entries the oldest, at the front, goes. The indices shift, but current_ is
            // still -1 here and is set afresh below.
            if (fontMetrics_.size() >= kKept)
                fontMetrics_.erase(fontMetrics_.begin());
            fontMetrics_.push_back({font_, device_.MetricsFor(font_), {}});
            current_ = int(fontMetrics_.size()) - 1;
        }
    }
    // The pointer points into the vector and holds only until another font is added.
    return &fontMetrics_[size_t(current_)];
}

// The same numbers DeviceTextMetrics gives, read from the kept metrics.
int Graphics::TextHeight() const
{
    const FontMetrics* fm = DeviceMetrics();
    return fm != nullptr ? fm->metrics.height() : Metrics().TextHeight(font_);
}

int Graphics::TextAscent() const
{
    const FontMetrics* fm = DeviceMetrics();
    return fm != nullptr ? fm->metrics.ascent() : Metrics().TextAscent(font_);
}

QString Graphics::CutString(const QString& text, int room) const
{
    // Cutting measures through StringWidth, so it uses the same kept widths.
    return TextCut::ToWidth(text, room, [this](const QString& part) { return StringWidth(part); });
}

int Graphics::StringWidth(const QString& text) const
{
    FontMetrics* fm = DeviceMetrics();
    if (fm == nullptr)
        return Metrics().StringWidth(font_, text);
    if (const auto found = fm->widths.constFind(text); found != fm->widths.cend())
        return *found;
    // Kept within bounds for a surface that draws a great deal of text.
    constexpr qsizetype kKeptWidths = 4096;
    // When the table is full it is emptied whole, not one entry at a time.
    if (fm->widths.size() >= kKeptWidths)
        fm->widths.clear();
    const int width = fm->metrics.horizontalAdvance(text);
    fm->widths.insert(text, width);
    return width;
}

void Graphics::NoteShape(DrawOp::Kind kind, int x, int y, int width, int height)
{
    DrawOp op;
    op.kind = kind;
    op.x = x;
    op.y = y;
    op.width = width;
    op.height = height;
    // ClearRect records the erase colour, and every other shape records the drawing colour.
    op.color = kind == DrawOp::Kind::ClearRect ? eraseColor_ : foreColor_;
    op.penWidth = penWidth_;
    Note(std::move(op));
}

QStringList Graphics::WrapText(const QString& text, int wrapWidth) const
{
    // Measured as the text is measured everywhere else (the device, or a test's fixed metrics), so
    // the lines break where the drawing's own widths say they must.
    static const QRegularExpression kBreaks(QStringLiteral("\r\n|\r|\n"));
    const auto fits = [this, wrapWidth](QStringView piece) { return StringWidth(piece.toString()) <= wrapWidth; };
    QStringList lines;
    // CRLF, CR and LF each end a paragraph, so "a\r\nb" is two paragraphs and a closing break
    // gives a last empty line.
    for (const QString& paragraph : text.split(kBreaks)) {
        // A width of 0 or less, or an empty paragraph, goes in as one line.
        if (wrapWidth <= 0 || paragraph.isEmpty()) {
            lines << paragraph;
            continue;
        }
        const QStringView p(paragraph);
        const qsizetype n = p.size();
        qsizetype pos = 0;
        while (pos < n) {
            // As many whole words as fit; the blanks after a word stay with its line.
            qsizetype end = pos;
            qsizetype tooWide = n + 1; // the end of the first piece found too wide
            // Each step takes one word and the blanks after it. The piece is measured from the
            // line's start to the word's end, blanks left out, so blanks at the end never make a
            // line too wide.
            for (qsizetype i = pos; i < n;) {
                qsizetype wordEnd = i;
                while (wordEnd < n && !p[wordEnd].isSpace())
                    ++wordEnd;
                qsizetype blankEnd = wordEnd;
                while (blankEnd < n && p[blankEnd].isSpace())
                    ++blankEnd;
                // The first word that makes the piece too wide ends the search, and tooWide keeps
                // where it ended, since any longer piece is too wide as well.
                if (!fits(p.mid(pos, wordEnd - pos))) {
                    tooWide = wordEnd;
                    break;
                }
                end = blankEnd;
                i = blankEnd;
            }
            // A word too long for a line of its own is cut where the line is full (the whole word
            // was measured already and does not fit).
            if (end == pos) {
                // Example: "abcdef" where only 4 letters fit gives tooWide 6; end grows from pos +
                // 1 while the next piece fits and stays short of tooWide, which gives "abcd". Each
                // line takes at least one character, so the loop always moves on, even when not
                // one character fits.
                end = pos + 1;
                while (end < n && end + 1 < tooWide && fits(p.mid(pos, end + 1 - pos)))
                    ++end;
            }
            QString line = p.mid(pos, end - pos).toString();
            // The blanks kept with the last word are dropped from the line, while pos still moves
            // past them, so the next line starts on a word.
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            lines << line;
            pos = end;
        }
    }
    return lines;
}

int Graphics::StringHeight(const QString& text, int wrapWidth) const
{
    // Lines are counted as WrapText gives them, so an empty text is one line high.
    return int(WrapText(text, wrapWidth).size()) * TextHeight();
}

QPainter& Graphics::Prepare(bool fill)
{
    drew_ = true;
    // Filled shapes paint with no outline and drawn ones with no fill. The font is set every time,
    // so text draws in the font it was measured in.
    if (fill) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(foreColor_);
    } else {
        painter_.setPen(QPen(foreColor_, penWidth_));
        painter_.setBrush(Qt::NoBrush);
    }
    painter_.setFont(font_);
    return painter_;
}

QRect Graphics::LineInk(int x1, int y1, int x2, int y2, int penWidth)
{
    const int w = qMax(1, penWidth);
    // Example: from (2,5) to (6,5) with pen 2 gives (2,5) to (7,6), that is 6 wide and 2 high,
    // with both ends included.
    return {QPoint(qMin(x1, x2), qMin(y1, y2)), QPoint(qMax(x1, x2) + w - 1, qMax(y1, y2) + w - 1)};
}

std::vector<QRect> Graphics::FrameInk(int x, int y, int width, int height, int penWidth)
{
    if (width <= 0 || height <= 0)
        return {};
    const int w = qMax(1, penWidth);
    // When the sides would meet or overlap, as with width 4 and pen 2, the frame is one filled
    // rectangle.
    if (width <= 2 * w || height <= 2 * w)
        return {QRect(x, y, width, height)};
    // Top and bottom span the whole width, and left and right only the height between them, so no
    // pixel is painted twice. A 10 by 6 frame with pen 1 gives 10x1, 10x1, 1x4 and 1x4.
    return {QRect(x, y, width, w), QRect(x, y + height - w, width, w), QRect(x, y + w, w, height - 2 * w),
            QRect(x + width - w, y + w, w, height - 2 * w)};
}

void Graphics::PaintInk(const QRect& ink)
{
    // Filled as a rectangle, which every device draws exactly on its edges.
    Prepare(true).drawRect(ink);
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    NoteShape(DrawOp::Kind::FillRect, x, y, width, height);
    Prepare(true).drawRect(x, y, width, height);
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    NoteShape(DrawOp::Kind::DrawRect, x, y, width, height);
    for (const QRect& side : FrameInk(x, y, width, height, penWidth_))
        PaintInk(side);
}

void Graphics::DrawPicture(const QImage& picture, int x, int y, int width, int height)
{
    NoteShape(DrawOp::Kind::DrawPicture, x, y, width, height);
    drew_ = true;
    // The operation is noted and the surface counts as drawn even when nothing is painted.
    if (picture.isNull() || width <= 0 || height <= 0)
        return;
    const bool smooth = painter_.testRenderHint(QPainter::SmoothPixmapTransform);
    // Smooth scaling is turned on for this image only, and the painter's previous hint is
    // restored.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_.drawImage(QRect(x, y, width, height), picture);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void Graphics::ClearRect(int x, int y, int width, int height)
{
    NoteShape(DrawOp::Kind::ClearRect, x, y, width, height);
    drew_ = true;
    const auto mode = painter_.compositionMode();
    // Source mode writes the erase colour over what is there, so a transparent erase colour clears
    // the area instead of blending into it.
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(x, y, width, height, eraseColor_);
    painter_.setCompositionMode(mode);
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    DrawOp op;
    op.kind = DrawOp::Kind::DrawLine;
    op.x = x1;
    op.y = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.color = foreColor_;
    op.penWidth = penWidth_;
    Note(std::move(op));
    // A level or upright line is exactly its ink rectangle.
    if (x1 == x2 || y1 == y2) {
        PaintInk(LineInk(x1, y1, x2, y2, penWidth_));
        return;
    }
    // A slanting line: what the pen square sweeps from the left end to the right one, which leads
    // with its top-right corner going down and its top-left corner going up.
    if (x1 > x2) {
        // With the line running left to right, the corners that bound the swept area depend only
        // on whether it goes down or up.
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int w = penWidth_;
    QPolygon swept;
    // Example with pen 1 from (0,0) to (3,3): (0,0), (1,0), (4,3), (4,4), (3,4), (0,1).
    if (y2 > y1)
        swept << QPoint(x1, y1) << QPoint(x1 + w, y1) << QPoint(x2 + w, y2) << QPoint(x2 + w, y2 + w)
              << QPoint(x2, y2 + w) << QPoint(x1, y1 + w);
    else
        swept << QPoint(x1, y1) << QPoint(x2, y2) << QPoint(x2 + w, y2) << QPoint(x2 + w, y2 + w)
              << QPoint(x1 + w, y1 + w) << QPoint(x1, y1 + w);
    Prepare(true).drawPolygon(swept);
}

void Graphics::FillOval(int x, int y, int width, int height)
{
    NoteShape(DrawOp::Kind::FillOval, x, y, width, height);
    Prepare(true).drawEllipse(x, y, width, height);
}

void Graphics::DrawOval(int x, int y, int width, int height)
{
    NoteShape(DrawOp::Kind::DrawOval, x, y, width, height);
    // An outline is drawn one pixel smaller, so that the pen, hanging right and below, stays
    // within width by height; a size of zero or less draws nothing.
    if (width > 0 && height > 0)
        Prepare(false).drawEllipse(x, y, width - 1, height - 1);
}

void Graphics::FillRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight)
{
    NoteShape(DrawOp::Kind::FillRoundRect, x, y, width, height);
    // The oval sizes are the corners' full widths and heights, while Qt takes radii, hence the
    // halves.
    Prepare(true).drawRoundedRect(x, y, width, height, ovalWidth / 2.0, ovalHeight / 2.0);
}

void Graphics::DrawRoundRect(int x, int y, int width, int height, int ovalWidth, int ovalHeight)
{
    NoteShape(DrawOp::Kind::DrawRoundRect, x, y, width, height);
    if (width > 0 && height > 0)
        Prepare(false).drawRoundedRect(x, y, width - 1, height - 1, ovalWidth / 2.0, ovalHeight / 2.0);
}

void Graphics::DrawString(const QString& text, int x, int y)
{
    DrawOp op;
    op.kind = DrawOp::Kind::DrawString;
    op.x = x;
    op.y = y;
    // The recorded width is the text's width measured in the font in force.
    op.width = StringWidth(text);
    op.text = text;
    op.color = foreColor_;
    op.font = font_;
    Note(std::move(op));
    Prepare(false).drawText(x, y, text);
}

void Graphics::DrawString(const QString& text, int x, int y, int wrapWidth)
{
    // The line step is the font's TextHeight, taken once before the loop.
    const int step = TextHeight();
    for (const QString& line : WrapText(text, wrapWidth)) {
        DrawString(line, x, y);
        y += step;
    }
}

} // namespace Platform
