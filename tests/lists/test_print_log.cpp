// The printed log drawn on a PDF printer: its pages, started by the drawing itself; a log list
// without rows prints nothing; a row taller than a whole page is cut instead of paging forever, its
// last line ending in the mark "…".

#include "lists/PrintLogLayout.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/Pages.h"
#include "platform/RecordingGraphics.h"
#include "support/gui/PrintedLines.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each case drives the one main window over the shared globals; SetUp and TearDown reset both, so
// no case inherits entries or list rows from the one before.
class PrintLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = KOVX::Instance();
        Globals::Reset();
        LogModel::SetStartingDate(1);
        Globals::openFileInfo = QFileInfo(QStringLiteral("/logs/Marathon 2006.kov"));
        // Print writes its PDF into this folder, so a case cannot run without it.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        Globals::Reset();
        // Refilling after the reset empties the window's log list, which the next case's
        // KOVX::Instance() would otherwise still show.
        window->FillLogListBox(-1);
    }

    // Each text becomes an entry that is also selected, and both counters move with the lists so
    // they stay equal to their lengths.
    static void Load(const QStringList& texts)
    {
        for (const QString& text : texts) {
            Globals::entry.append(text);
            Globals::selected.append(true);
            ++Globals::numEntries;
            ++Globals::numSelected;
        }
    }
    // The day is folded into 1 to 28 and zero-padded to two digits: Entry(0) gives "03/01/06" and
    // Entry(30) gives "03/03/06". The route fills the sixth tab-separated field, column 5 of the
    // printed table.
    static QString Entry(int day, const QString& route = QStringLiteral("River loop"))
    {
        return QStringLiteral("03/%1/06\tRR\t5.2M\t41:30\t7:58\t").arg(day % 28 + 1, 2, 10, QLatin1Char('0')) + route +
               QStringLiteral("\tWt=150");
    }

    // pageBreaks counts the surface's page-break calls; pdfPages counts the pages found in the
    // written file.
    struct Printed
    {
        int pageBreaks = 0;
        int pdfPages = 0;
        bool drew = false;
    };
    // Prints the log list as the print command does: on the printer's painter at 72 units per
    // inch, the surface's page break starting a new printer page.
    Printed Print()
    {
        const QString path = dir.filePath(QStringLiteral("log.pdf"));
        Printed result;
        {
            QPrinter printer(QPrinter::ScreenResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setResolution(72);
            QPainter painter(&printer);
            Platform::Graphics g(painter, printer.width(), printer.height());
            g.SetPageBreak([&] {
                printer.newPage();
                ++result.pageBreaks;
            });
            window->PrintLog(g);
            result.drew = g.Drew();
        }
        QFile pdf(path);
        if (pdf.open(QIODevice::ReadOnly))
            result.pdfPages = int(pdf.readAll().count("/Type /Page\n") + 0);
        return result;
    }
    // Text lines of rows one printed page holds, measured as the printed log measures them.
    int LinesPerPage()
    {
        // The painter draws on a small image, so measuring writes no PDF; the printer only
        // supplies the page size at 72 units per inch.
        QImage scratch(10, 10, QImage::Format_RGB32);
        QPainter painter(&scratch);
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(72);
        Platform::Graphics g(painter, printer.width(), printer.height());
        g.SetTextFont(QStringLiteral("Ariel"));
        g.SetTextSize(10);
        // The same fonts and size as the printed log: the title in "Ariel" at 10 and the rows in
        // "Courier". One "X" gives each line height.
        const int titleHeight = g.StringHeight(QStringLiteral("X"), 100);
        g.SetTextFont(QStringLiteral("Courier"));
        const int rowHeight = g.StringHeight(QStringLiteral("X"), 100);
        return PrintLogLayout::Measure(g.Width(), g.Height(), titleHeight, rowHeight,
                                       g.StringWidth(QStringLiteral("X")))
            .maxLines;
    }

    KOVX* window = nullptr;
    QTemporaryDir dir;
};

TEST_F(PrintLogTest, AnEmptyLogListPrintsNothing)
{
    window->FillLogListBox(-1);
    const Printed printed = Print();
    EXPECT_FALSE(printed.drew);
    EXPECT_EQ(printed.pageBreaks, 0);
}

TEST_F(PrintLogTest, RowsThatFillOnePageExactlyPrintOnePageAndOneMoreStartsAnother)
{
    const int perPage = LinesPerPage();
    // With more than five lines per page, a full page and a page break cannot be confused.
    ASSERT_GT(perPage, 5);
    QStringList texts;
    for (int i = 0; i < perPage; ++i)
        texts << Entry(i);
    Load(texts);
    window->FillLogListBox(-1);
    Printed printed = Print();
    EXPECT_TRUE(printed.drew);
    EXPECT_EQ(printed.pageBreaks, 0);

    // Load appends, so the list now holds perPage + 1 one-line rows, one more than a page holds.
    Load({Entry(perPage)});
    window->FillLogListBox(-1);
    printed = Print();
    EXPECT_EQ(printed.pageBreaks, 1);
    EXPECT_EQ(printed.pdfPages, 2);
}

TEST_F(PrintLogTest, ARouteLongerThanAPageIsCutAndPrintingEnds)
{
    // The entry form takes up to 2048 characters of route: far more lines than a page holds.
    QString route;
    // Nine-character steps stop at the first length of 2040 or more: 227 repeats, 2043 characters.
    while (route.size() < 2040)
        route += QStringLiteral("interval ");
    Load({Entry(1), Entry(2, route), Entry(3)});
    window->FillLogListBox(-1);
    const Printed printed = Print();
    // Entries 1 and 3 each fit alongside others, yet the long row needs a page of its own on each
    // side of it.
    EXPECT_EQ(printed.pageBreaks, 2) << "first row, the cut row alone, the last row";
    EXPECT_EQ(printed.pdfPages, 3);

    // The page shows that the route goes on: its last line ends in the mark, within the column.
    constexpr int kCharWidth = 6;
    Platform::RecordingPages pages(612, 792, 12, kCharWidth);
    window->PrintLog(pages.Surface());
    const PrintLogLayout::Geometry geo = PrintLogLayout::Measure(612, 792, 12, 12, kCharWidth);
    QStringList routeLines;
    for (const Platform::DrawOp& op : pages.Recording().Ops(Platform::DrawOp::Kind::DrawString)) {
        // Only strings drawn on page 1 are kept, inside the route column and between the first row
        // baseline and the footer.
        if (op.page == 1 && op.x >= geo.ColumnLeft(5) && op.x < geo.ColumnLeft(6) && op.y >= geo.FirstBaseline() &&
            op.y < geo.FooterBaseline()) {
            // One character's width is left free in the column for the mark: at most 6 ×
            // (widths[5] − 1).
            EXPECT_LE(op.width, kCharWidth * (geo.widths[5] - 1)) << op.text.toStdString();
            routeLines << op.text;
        }
    }
    // The cut row fills every row line of its page.
    ASSERT_EQ(routeLines.size(), geo.maxLines);
    const QString mark(QChar(0x2026));
    for (int i = 0; i + 1 < routeLines.size(); ++i)
        EXPECT_FALSE(routeLines[i].endsWith(mark)) << i;
    EXPECT_TRUE(routeLines.back().endsWith(mark)) << routeLines.back().toStdString();
    // With the mark removed, the rest of the line is still text taken from the route.
    EXPECT_TRUE(route.contains(routeLines.back().chopped(1))) << "a start of the line it ends";
}

TEST_F(PrintLogTest, OnlyTheShownEntriesArePrinted)
{
    const int perPage = LinesPerPage();
    QStringList texts;
    for (int i = 0; i < perPage + 3; ++i)
        texts << Entry(i);
    Load(texts);
    // Three of the perPage + 3 entries are unselected, so the list shows exactly perPage rows, one
    // full page.
    for (int i = 0; i < 3; ++i)
        Globals::selected[i] = false;
    Globals::numSelected -= 3;
    window->FillLogListBox(-1);
    EXPECT_EQ(Print().pageBreaks, 0) << "the three unselected entries are not on the list";
    // With this flag the three unselected entries are listed too, and perPage + 3 rows need a
    // second page.
    Globals::highlightSelected = true;
    window->FillLogListBox(-1);
    EXPECT_EQ(Print().pageBreaks, 1);
}

TEST_F(PrintLogTest, EveryCellStaysInsideItsColumnAndAWideDistanceWraps)
{
    // A letter page at 72 units per inch, every character 6 wide and every line 12 high.
    constexpr int kCharWidth = 6;
    constexpr int kLine = 12;
    // "~11450.0m" is too wide for the distance column, so it wraps and the second row moves down a
    // line.
    Load({QStringLiteral("03/01/06\tTR\t~11450.0m\t1000:00:00\t10:00.55\tPool\tlong swim"),
          QStringLiteral("03/02/06\tTR\t5.2M\t41:30\t7:58\tRiver loop\tWt=150")});
    window->FillLogListBox(-1);
    Platform::RecordingGraphics g(612, 792, kLine, kCharWidth);
    window->PrintLog(g);
    const PrintLogLayout::Geometry geo = PrintLogLayout::Measure(612, 792, kLine, kLine, kCharWidth);
    ASSERT_EQ(geo.charWidth, kCharWidth);

    QStringList distanceLines;
    QList<int> secondRowBaselines;
    for (const Platform::DrawOp& op : g.Ops(Platform::DrawOp::Kind::DrawString)) {
        if (op.y < geo.FirstBaseline() || op.y >= geo.FooterBaseline())
            continue; // title, headings, footer
        int column = 0;
        // The cell's column is the last one whose left edge is at or before its x.
        while (column + 1 < PrintLogLayout::kColumns && op.x >= geo.ColumnLeft(column + 1))
            ++column;
        SCOPED_TRACE(op.text.toStdString());
        EXPECT_GT(op.x, geo.ColumnLeft(column)) << "clear of the rule on its left";
        EXPECT_LT(op.x + op.width, geo.ColumnLeft(column + 1)) << "clear of the rule on its right";
        // Only baselines of the first row's two lines are kept, so the distance lines come from
        // the first entry alone.
        if (column == 2 && op.y < geo.FirstBaseline() + 2 * kLine)
            distanceLines << op.text;
        if (op.text == QLatin1String("03/02/06"))
            secondRowBaselines << op.y;
    }
    EXPECT_EQ(distanceLines, (QStringList{"~11450.0", "m"})) << "wrapped, nothing lost";
    EXPECT_EQ(secondRowBaselines, QList<int>{geo.FirstBaseline() + 2 * kLine}) << "the wrapped row takes two lines";
}

TEST_F(PrintLogTest, TheWeekRulesEndOnTheTablesRightSideAndTheColumnRulesOnItsBottom)
{
    // Two weeks and a row of three wrapped lines, on a letter page upright and across.
    Load({Entry(1), Entry(2),
          Entry(8, QStringLiteral("A route long enough to wrap onto three lines of the route "
                                  "column of the printed log, and more words")),
          Entry(15)});
    window->FillLogListBox(-1);
    // Portrait and landscape letter pages must both put the rules on the frame.
    for (const QSize page : {QSize(612, 792), QSize(792, 612)}) {
        SCOPED_TRACE(testing::Message() << page.width() << " x " << page.height());
        Platform::RecordingGraphics g(page.width(), page.height(), 12, 6);
        window->PrintLog(g);
        const std::vector<Platform::DrawOp> frames = g.Ops(Platform::DrawOp::Kind::DrawRect);
        const std::vector<Platform::DrawOp> rules = g.Ops(Platform::DrawOp::Kind::DrawLine);
        ASSERT_EQ(frames.size(), 1U);
        const Platform::DrawOp& frame = frames[0];
        // Two week rules and six column rules, which start on the frame's top side.
        ASSERT_EQ(rules.size(), 8U);
        PrintedLines::ExpectRulesEndOnTheFrame(frame, rules);
        int across = 0;
        for (const Platform::DrawOp& rule : rules) {
            // A rule with equal ends is horizontal, and so a week rule. Every other rule is a
            // column rule and must start on the frame's top side.
            if (rule.y == rule.y2)
                ++across;
            else
                EXPECT_EQ(rule.y, frame.y);
        }
        EXPECT_EQ(across, 2);
    }
}

} // namespace
