// Drawing surfaces: text is measured on the device that shows it, printing counts in points so a
// routine's numbers mean the same on screen and on paper, fixed metrics give the same numbers on
// every machine, the recording surface keeps what was drawn, and the page surfaces count pages.

#include "platform/Graphics.h"
#include "platform/Pages.h"
#include "platform/RecordingGraphics.h"
#include "platform/TextMetrics.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Platform;

namespace {

// A PDF printer at the resolution of a fine laser printer, writing into `path`.
std::unique_ptr<QPrinter> PdfPrinter(const QString& path)
{
    // HighResolution makes the printer paint at its own device resolution rather than the
    // screen's, and the next lines fix that resolution at 1200 dots per inch, so any size
    // mistakenly taken in printer dots comes out many times too large.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setResolution(1200);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    // Letter is 612 by 792 points; taking 72 points from each side leaves 612 - 144 = 468 wide and
    // 792 - 144 = 648 high, the page size the tests below expect.
    printer->setPageMargins(QMarginsF(72, 72, 72, 72), QPageLayout::Point);
    return printer;
}

// The number of pages a PDF file holds.
int PdfPages(const QString& path)
{
    QFile file(path);
    // Returns -1 when the file can't be opened, so a missing PDF never matches an expected page
    // count.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns every byte into one character, so the binary streams in a PDF cannot break the
    // decoding and the ASCII keywords stay searchable.
    const QString text = QString::fromLatin1(file.readAll());
    // Counts page objects, "/Type /Page" with any whitespace between; the negative lookahead keeps
    // "/Type /Pages" page tree nodes out of the count.
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))));
}

// The size is taken as pixels by default; with pointSize true the same number is set as points, so
// a case can check that a point size means the same on every device.
QFont Font(const char* family, int pixels, bool pointSize = false)
{
    QFont font{QString::fromLatin1(family)};
    if (pointSize)
        font.setPointSize(pixels);
    else
        font.setPixelSize(pixels);
    return font;
}

// Each case measures one string on a 600 by 200 image and again on a fresh PDF page, and requires
// the two widths to agree within 8 percent plus 2 units.
TEST(Graphics, TextIsAsWideOnPaperAsOnAnImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        QFont font;
        QString text;
    };
    const Case cases[] = {
        {Font("Arial", 12), QStringLiteral("Hello")},
        {Font("Courier", 13), QStringLiteral("10/12/09  R  6.20 mi")},
        {Font("Arial", 24), QStringLiteral("Week of 12/14/26")},
        // A size in points means what it means on the screen, on every device.
        {Font("Arial", 10, true), QStringLiteral("Hello")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + c.font.toString().toStdString());
        // The image only serves as a device to measure on; nothing is drawn on it.
        QImage image(600, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter onImage(&image);
        Graphics screen(onImage, image.width(), image.height());
        screen.SetFont(c.font);
        const int imageWidth = screen.StringWidth(c.text);
        ASSERT_GT(imageWidth, 0);

        // Every case gets its own printer and page set writing the same file name; both are
        // destroyed at the end of the loop body, the pages before the printer they refer to.
        auto printer = PdfPrinter(dir.filePath(QStringLiteral("text.pdf")));
        PrinterPages pages(*printer);
        ASSERT_TRUE(pages.IsActive());
        Graphics& paper = pages.Surface();
        paper.SetFont(c.font);
        // This width is in the surface's own units, not in the printer's 1200 dots, which is why
        // it can be compared directly with the image's pixels.
        const int paperWidth = paper.StringWidth(c.text);
        // Glyph hinting may move a pixel or two; a device mix-up would be off many times over.
        EXPECT_NEAR(paperWidth, imageWidth, imageWidth * 0.08 + 2);
        EXPECT_NEAR(paper.TextHeight(), screen.TextHeight(), 2);

        // What is drawn on paper is as wide as what was measured there, in the surface's units.
        paper.DrawString(c.text, 0, 100);
        // The bounding rectangle comes from the page's painter, in the same coordinates DrawString
        // used; 2000 by 200 gives every case room, so the result is the text's natural width.
        const QRectF drawn = paper.Painter().boundingRect(QRectF(0, 0, 2000, 200), Qt::AlignLeft, c.text);
        EXPECT_NEAR(drawn.width(), paperWidth, paperWidth * 0.08 + 2);
    }
}

// Run at 72, 300 and 1200 dots per inch: a size worked out in device pixels would change with the
// resolution, while the expected 468 by 648 stays the same.
TEST(Graphics, APageIsMeasuredInPointsWhateverThePrintersResolution)
{
    QTemporaryDir dir;
    for (int resolution : {72, 300, 1200}) {
        SCOPED_TRACE(resolution);
        auto printer = PdfPrinter(dir.filePath(QStringLiteral("size.pdf")));
        // Overrides the 1200 that PdfPrinter set, before PrinterPages is built over the printer.
        printer->setResolution(resolution);
        PrinterPages pages(*printer);
        ASSERT_TRUE(pages.IsActive());
        // US Letter, 8.5 x 11 inches, less an inch of margin on each side.
        EXPECT_EQ(pages.Surface().Width(), 468);
        EXPECT_EQ(pages.Surface().Height(), 648);
        EXPECT_TRUE(pages.Surface().HasPages());
        // And 72 units of the surface make one inch of paper.
        const QTransform toPaper = pages.Surface().Painter().deviceTransform();
        // deviceTransform maps surface units to printer dots, so 72 units across must span exactly
        // as many dots as the resolution, for example 300 at 300 dots per inch: one unit is one
        // point at any resolution.
        EXPECT_DOUBLE_EQ(toPaper.map(QPointF(72, 0)).x() - toPaper.map(QPointF(0, 0)).x(), printer->resolution());
    }
}

// A page that never calls SetFont must report the same text size as a screen surface; the limit of
// 40 catches a default font sized in printer dots, which at 1200 dots per inch would be many times
// taller.
TEST(Graphics, APageThatKeepsTheDefaultFontPrintsItAtTheScreensSize)
{
    QTemporaryDir dir;
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // One screen surface serves as the reference for all three resolutions.
    const Graphics screen(painter, 100, 100);
    for (int resolution : {72, 300, 1200}) {
        SCOPED_TRACE(resolution);
        auto printer = PdfPrinter(dir.filePath(QStringLiteral("default.pdf")));
        printer->setResolution(resolution);
        PrinterPages pages(*printer);
        ASSERT_TRUE(pages.IsActive());
        EXPECT_EQ(pages.Surface().TextSize(), screen.TextSize());
        EXPECT_NEAR(pages.Surface().TextHeight(), screen.TextHeight(), 2);
        EXPECT_LT(pages.Surface().TextHeight(), 40);
    }
}

// Draws a numbered line on each of three pages, calling NextPage before every page but the first,
// then checks both the surface's own count and the page objects in the written file.
TEST(Graphics, PrinterPagesStartANewSheetForEachNextPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    {
        auto printer = PdfPrinter(path);
        PrinterPages pages(*printer);
        Graphics& g = pages.Surface();
        for (int page = 0; page < 3; ++page) {
            if (page > 0)
                g.NextPage();
            // Height() - 10 puts the line near the bottom of the printable area, 10 points above
            // the margin.
            g.DrawString(QStringLiteral("Page # %1").arg(page + 1), 0, g.Height() - 10);
        }
        EXPECT_EQ(pages.PageCount(), 3);
    }
    // Read only after the block has destroyed the page set and the printer.
    EXPECT_EQ(PdfPages(path), 3);
}

TEST(Graphics, OnScreenThereIsNoNextPage)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Graphics g(painter, 10, 10);
    EXPECT_FALSE(g.HasPages());
    // Passes as long as the call returns without failing.
    g.NextPage(); // nothing to do, nothing breaks
}

TEST(Graphics, FixedMetricsGiveTheSameNumbersForEveryFontAndDevice)
{
    // Height 12 and 8 units for each character; with no third value given, the ascent checked
    // below is 9.
    const FixedTextMetrics fixed(12, 8);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Graphics g(painter, 100, 100);
    // Measured before any metrics are installed, so the end of the test can show the device
    // measuring again.
    const int deviceWidth = g.StringWidth(QStringLiteral("XXXX"));
    {
        // Installed only for the block; its end removes them, as the last check of the test shows.
        const InstallTextMetrics installed(fixed);
        for (const QFont& font : {Font("Arial", 9), Font("Courier", 30), Font("Arial", 12, true)}) {
            g.SetFont(font);
            EXPECT_EQ(g.TextHeight(), 12);
            EXPECT_EQ(g.TextAscent(), 9);
            EXPECT_EQ(g.StringWidth(QStringLiteral("X")), 8);
            // Five characters at 8 each give 40, whatever the font or its size; the empty string
            // gives 0.
            EXPECT_EQ(g.StringWidth(QStringLiteral("Hello")), 40);
            EXPECT_EQ(g.StringWidth(QString()), 0);
        }
        // Metrics given to one surface win over the installed ones.
        const FixedTextMetrics own(20, 10, 15);
        g.SetTextMetrics(&own);
        EXPECT_EQ(g.TextHeight(), 20);
        EXPECT_EQ(g.TextAscent(), 15);
        EXPECT_EQ(g.StringWidth(QStringLiteral("Hello")), 50);
        // Clearing the surface's own metrics lets it fall back to the installed ones and then,
        // after the block, to the device.
        g.SetTextMetrics(nullptr);
    }
    // Uninstalled, the surface measures on its device again.
    g.SetFont(painter.font());
    EXPECT_EQ(g.StringWidth(QStringLiteral("XXXX")), deviceWidth);
}

TEST(Graphics, FontsAreKeptInPixels)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Graphics g(painter, 10, 10);
    // QFont::pixelSize returns -1 for a font sized in points, so a positive value shows the
    // surface converted the painter's font to pixels.
    EXPECT_GT(g.Font().pixelSize(), 0) << "the painter's font, converted";
    g.SetFont(Font("Arial", 12, true));
    EXPECT_GT(g.Font().pixelSize(), 0);
    g.SetTextSize(9);
    EXPECT_EQ(g.TextSize(), 9);
}

// Operations are kept in call order; each one carries the fore colour current when it was made,
// except ClearRect, which carries the erase colour.
TEST(RecordingGraphics, KeepsEveryOperationWithItsPlaceColourAndText)
{
    // A 300 by 200 surface measuring text with fixed metrics: 12 high, 8 for each character.
    RecordingGraphics g(300, 200, 12, 8);
    EXPECT_EQ(g.Width(), 300);
    EXPECT_EQ(g.Height(), 200);
    g.SetForeColor(QColor(255, 0, 0));
    g.FillRect(1, 2, 30, 40);
    g.DrawRect(3, 4, 50, 60);
    g.SetForeColor(QColor(0, 0, 255));
    g.DrawLine(5, 6, 70, 80);
    g.FillOval(7, 8, 9, 10);
    g.DrawOval(11, 12, 13, 14);
    g.FillRoundRect(15, 16, 17, 18, 4, 4);
    g.DrawRoundRect(19, 20, 21, 22, 4, 4);
    g.SetEraseColor(QColor(255, 255, 255));
    g.ClearRect(0, 0, 300, 200);
    g.SetForeColor(QColor(0, 0, 0));
    g.SetBold(true);
    g.DrawString(QStringLiteral("Total"), 23, 24);

    using K = DrawOp::Kind;
    struct Expected
    {
        K kind;
        int x, y, width, height, x2, y2;
        QColor color;
    };
    // Fields an operation doesn't use stay zero: a line keeps its end in x2 and y2 instead of a
    // size, and DrawString's width is 5 characters × 8 = 40 from the metrics. The corner sizes of
    // the round rectangles are not compared.
    const Expected expected[] = {
        {K::FillRect, 1, 2, 30, 40, 0, 0, QColor(255, 0, 0)},
        {K::DrawRect, 3, 4, 50, 60, 0, 0, QColor(255, 0, 0)},
        {K::DrawLine, 5, 6, 0, 0, 70, 80, QColor(0, 0, 255)},
        {K::FillOval, 7, 8, 9, 10, 0, 0, QColor(0, 0, 255)},
        {K::DrawOval, 11, 12, 13, 14, 0, 0, QColor(0, 0, 255)},
        {K::FillRoundRect, 15, 16, 17, 18, 0, 0, QColor(0, 0, 255)},
        {K::DrawRoundRect, 19, 20, 21, 22, 0, 0, QColor(0, 0, 255)},
        {K::ClearRect, 0, 0, 300, 200, 0, 0, QColor(255, 255, 255)},
        {K::DrawString, 23, 24, 40, 0, 0, 0, QColor(0, 0, 0)},
    };
    ASSERT_EQ(g.Ops().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const DrawOp& op = g.Ops()[i];
        const Expected& e = expected[i];
        EXPECT_EQ(op.kind, e.kind);
        EXPECT_EQ(QRect(op.x, op.y, op.width, op.height), QRect(e.x, e.y, e.width, e.height));
        EXPECT_EQ(QPoint(op.x2, op.y2), QPoint(e.x2, e.y2));
        EXPECT_EQ(op.color, e.color);
        // A surface without pages puts every operation on page 0.
        EXPECT_EQ(op.page, 0);
    }
    EXPECT_EQ(g.Strings(), QStringList{QStringLiteral("Total")});
    EXPECT_TRUE(g.Ops().back().font.bold());
    // The Ops overload that takes a kind returns only operations of that kind.
    EXPECT_EQ(g.Ops(K::DrawString).size(), 1U);
    // Measured with its own fixed metrics.
    EXPECT_EQ(g.TextHeight(), 12);
    EXPECT_EQ(g.StringWidth(QStringLiteral("Total")), 40);
    EXPECT_FALSE(g.HasPages());
}

// With a width of 96 and 8 for each character, a line holds 12 characters.
TEST(RecordingGraphics, WrappedTextIsOneStringPerLineBrokenByTheSurfacesOwnMetrics)
{
    RecordingGraphics g(300, 200, 12, 8);
    // 12 characters of 8 pixels to a line.
    g.DrawString(QStringLiteral("River loop via the old bridge\rabcdefghijklmnop"), 10, 20, 96);
    // "River loop" plus " via" would make 14 characters, so "via" starts the next line; the
    // carriage return forces a break after "bridge"; the 16 letters without a space are cut after
    // 12.
    EXPECT_EQ(g.Strings(), (QStringList{"River loop", "via the old", "bridge", "abcdefghijkl", "mnop"}));
    const auto strings = g.Ops(DrawOp::Kind::DrawString);
    ASSERT_EQ(strings.size(), 5U);
    for (size_t line = 0; line < strings.size(); ++line) {
        EXPECT_EQ(strings[line].x, 10);
        // Each line goes one text height, 12, lower than the one before.
        EXPECT_EQ(strings[line].y, 20 + 12 * int(line)) << "each line one text height lower";
    }
    // Three lines of 12 make 36.
    EXPECT_EQ(g.StringHeight(QStringLiteral("River loop via the old bridge"), 96), 36);
}

TEST(RecordingPages, CountPagesAndTellWhichPageEachOperationIsOn)
{
    RecordingPages pages;
    Graphics& g = pages.Surface();
    // A page set starts with one page already open.
    EXPECT_EQ(pages.PageCount(), 1);
    // The same 468 by 648 printable area in points as a Letter page with one inch margins.
    EXPECT_EQ(g.Width(), 468);
    EXPECT_EQ(g.Height(), 648);
    ASSERT_TRUE(g.HasPages());
    // A routine that prints 100 rows, 50 to a page.
    for (int row = 0; row < 100; ++row) {
        // Row 50 starts the second page, and row % 50 + 1 starts y at 12 again.
        if (row > 0 && row % 50 == 0)
            g.NextPage();
        g.DrawString(QString::number(row), 0, 12 * (row % 50 + 1));
    }
    EXPECT_EQ(pages.PageCount(), 2);
    const auto& ops = pages.Recording().Ops();
    ASSERT_EQ(ops.size(), 100U);
    EXPECT_EQ(ops[49].page, 0);
    EXPECT_EQ(ops[50].page, 1);
    EXPECT_EQ(ops[50].text, QStringLiteral("50"));
    // Row 50 is the first on page index 1, drawn at 12 × (0 + 1) = 12.
    EXPECT_EQ(ops[50].y, 12);
}

} // namespace
