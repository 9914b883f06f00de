// Wrapped text on the drawing surface: where lines break and how tall the text is.

#include "platform/Graphics.h"

#include <QImage>
#include <QPainter>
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

} // namespace
