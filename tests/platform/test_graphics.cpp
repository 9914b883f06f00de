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

} // namespace
