// Wrapped text on the drawing surface: where lines break and how tall the text is; a text cut to its
// room with a mark. Frames and lines:
// where they put their ink, on the screen and on a page scaled to the printer's pixels alike.

#include "platform/Graphics.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Platform;

namespace {

TEST(GraphicsText, WrapsAtBlanksInsideLongWordsAndAtLineBreaks)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    Graphics g(painter, 10, 10);
    g.SetTextFont(QStringLiteral("Courier"));
    g.SetTextSize(10);
    const int cw = g.StringWidth(QStringLiteral("X"));
    struct Case
    {
        const char* text;
        int columns; // wrap width in characters; 0 wraps only at line breaks
        QStringList lines;
    };
    const Case cases[] = {
        {"River loop via the old bridge", 12, {"River loop", "via the old", "bridge"}},
        {"abcdefghijklmnop", 6, {"abcdef", "ghijkl", "mnop"}},
        {"short", 20, {"short"}},
        {"", 20, {""}},
        {"one\rtwo", 20, {"one", "two"}},
        {"no wrap at all here", 0, {"no wrap at all here"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(g.WrapText(text, c.columns * cw), c.lines);
        EXPECT_EQ(g.StringHeight(text, c.columns * cw), int(c.lines.size()) * g.TextHeight());
    }
}

// A text too wide for its room is cut at a whole character and ends in the mark "…", the mark
// counted in the room; a word that holds a digit goes whole rather than showing a number cut short,
// and blanks before the mark go. The mark, measured on the device as every character is, takes one
// character of a monospaced font.
TEST(GraphicsText, CutsATextTooWideWithAMarkNeverInsideANumber)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    Graphics g(painter, 10, 10);
    g.SetTextFont(QStringLiteral("Courier"));
    g.SetTextSize(10);
    const int cw = g.StringWidth(QStringLiteral("X"));
    ASSERT_EQ(g.StringWidth(QString(QChar(0x2026))), cw);
    struct Case
    {
        const char* text;
        int columns; // the room in characters
        const char* shown;
    };
    const Case cases[] = {
        {"Reservoir loop", 14, "Reservoir loop"},
        {"Reservoir loop", 13, "Reservoir lo\u2026"},
        {"Reservoir loop", 11, "Reservoir\u2026"}, // the blank before the mark goes
        {"wt=155.0 hr=155", 14, "wt=155.0\u2026"}, // not "wt=155.0 hr=1…"
        {"wt=155.0 hr=155", 8, "\u2026"},          // the first number is no more shown cut than the last
        {"easy 10x400 on the track", 9, "easy\u2026"},
        {"easy 10x400 on the track", 13, "easy 10x400\u2026"},
        {"Average Heart Rate Beats Per Min", 22, "Average Heart Rate Be\u2026"},
        {"Reservoirloopwithoutablank", 6, "Reser\u2026"},
        {"", 0, ""},
        {"a", 0, "\u2026"}, // no room even for the mark: the mark alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(g.CutString(QString::fromUtf8(c.text), c.columns * cw), QString::fromUtf8(c.shown));
    }
}

// The surface keeps what it measured; each number is still the one the device gives for the font
// in force, through changes of size, boldness and font, and when a text is measured again.
TEST(GraphicsText, MeasuresAsTheDeviceDoesThroughFontChanges)
{
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    Graphics g(painter, 10, 10);
    const DeviceTextMetrics device(&image);
    const QStringList texts = {QStringLiteral("River loop"), QStringLiteral("W"), QString(),
                               QStringLiteral("River loop")};
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(g.TextHeight(), device.TextHeight(g.Font()));
        EXPECT_EQ(g.TextAscent(), device.TextAscent(g.Font()));
        for (const QString& text : texts)
            EXPECT_EQ(g.StringWidth(text), device.StringWidth(g.Font(), text));
    };
    g.SetTextSize(10);
    check("plain 10");
    g.SetBold(true);
    check("bold 10");
    g.SetBold(false);
    check("plain again");
    g.SetTextSize(24);
    check("plain 24");
    g.SetItalic(true);
    g.SetUnderline(true);
    check("italic underlined 24");
    QFont font(QStringLiteral("Courier"));
    font.setPixelSize(13);
    g.SetFont(font);
    check("another font");
    g.SetTextFont(QStringLiteral("Helvetica"));
    check("another family");
    // A test's fixed metrics still win over the kept ones.
    const FixedTextMetrics fixed(11, 7);
    const InstallTextMetrics installed(fixed);
    EXPECT_EQ(g.TextHeight(), 11);
    EXPECT_EQ(g.StringWidth(QStringLiteral("River loop")), 70);
}

// Frames and lines of pen widths 1 and 2, across and down, drawn on a surface whose
// painter is scaled by `scale` (a printed page's points in the printer's pixels), black on white.
QImage DrawLines(int scale)
{
    QImage image(40 * scale, 30 * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    Graphics g(painter, 40, 30);
    g.DrawRect(2, 3, 20, 12);
    g.DrawLine(2, 8, 21, 8);
    g.DrawLine(12, 3, 12, 14);
    g.SetPenWidth(2);
    g.DrawRect(25, 2, 12, 10);
    g.DrawLine(24, 20, 38, 20);
    g.DrawLine(30, 14, 30, 28);
    return image;
}

TEST(GraphicsLines, APrintedPageHasTheScreensLinesWhereTheScreenDrawsThem)
{
    // On the screen every line and every side of a frame covers the units its ink names: the pen
    // hangs to the right of and below the points, a frame lies inside its rectangle.
    const QImage screen = DrawLines(1);
    std::vector<QRect> ink = Graphics::FrameInk(2, 3, 20, 12, 1);
    for (const QRect& side : Graphics::FrameInk(25, 2, 12, 10, 2))
        ink.push_back(side);
    ink.push_back(Graphics::LineInk(2, 8, 21, 8, 1));
    ink.push_back(Graphics::LineInk(12, 3, 12, 14, 1));
    ink.push_back(Graphics::LineInk(24, 20, 38, 20, 2));
    ink.push_back(Graphics::LineInk(30, 14, 30, 28, 2));
    EXPECT_EQ(ink[0], QRect(2, 3, 20, 1)) << "a frame's top side";
    EXPECT_EQ(ink[3], QRect(21, 4, 1, 10)) << "its right side, the rectangle's last column";
    EXPECT_EQ(ink[4], QRect(25, 2, 12, 2)) << "a wider pen grows inwards";
    EXPECT_EQ(ink[8], QRect(2, 8, 20, 1)) << "a line covers both its ends";
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inked = std::any_of(ink.begin(), ink.end(), [x, y](const QRect& r) { return r.contains(x, y); });
            EXPECT_EQ(screen.pixel(x, y) == qRgb(0, 0, 0), inked) << x << ", " << y;
        }
    }

    // A page scaled to 4 or 3 printer pixels a unit shows each unit of the screen as a square of
    // them: no line is moved by half a unit, none is thinner or thicker than its pen, and none runs
    // past the frame it ends on.
    for (int scale : {3, 4}) {
        SCOPED_TRACE(scale);
        const QImage paper = DrawLines(scale);
        int differ = 0;
        for (int y = 0; y < paper.height(); ++y)
            for (int x = 0; x < paper.width(); ++x)
                differ += paper.pixel(x, y) != screen.pixel(x / scale, y / scale) ? 1 : 0;
        EXPECT_EQ(differ, 0);
    }
}

} // namespace
