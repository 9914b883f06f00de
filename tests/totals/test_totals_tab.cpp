// The "Totals" tab on the real window: the list filled from the pass in one go, its colours, its
// selector, the graph's scroll range that the pass sets on the "Graph" tab, and the printed totals.

#include "TotalsLog.h"
#include "mainwindow/KOVX.h"
#include "model/LogModel.h"
#include "platform/HandlerLog.h"
#include "platform/RecordingGraphics.h"
#include "platform/TextMetrics.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/PrintedLines.h"
#include "totals/Totals.h"
#include "totals/TotalsList.h"
#include "totals/TotalsPrinting.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kTotalsTab = 4;
constexpr int kGraphTab = 5;

class TotalsTab : public testing::Test
{
protected:
    void SetUp() override
    {
        w = KOVX::Instance();
        TotalsLog::Start(1);
        w->TotalsSelector->SetValue(Totals::kWeekly);
        w->TabPanel->SetValue(kTotalsTab);
    }
    void TearDown() override
    {
        w->TabPanel->SetValue(0);
        w->TotalsSelector->SetValue(Totals::kWeekly);
        Globals::Reset();
        w->TotalsListBox->DeleteAllRows();
    }

    QStringList ListRow(int row) const
    {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << w->TotalsListBox->Cell(row, c);
        return cells;
    }

    // The background of a painted cell, at its top left, well away from its right-aligned text.
    QColor PaintedColor(int row, int column) const
    {
        QImage image(300, 40, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        w->TotalsListBox->PaintCell(painter, QRect(0, 0, 300, 40), row, column);
        painter.end();
        return image.pixelColor(2, 2);
    }

    // Chooses the number of periods the graph shows among rows of that kind.
    void ShowPeriods(std::initializer_list<const char*> rows, int chosen)
    {
        w->GraphPeriodsPopup->DeleteAllRows();
        for (const char* row : rows)
            w->GraphPeriodsPopup->AddRow(QString::fromLatin1(row));
        w->GraphPeriodsPopup->SetListIndex(chosen);
    }

    KOVX* w = nullptr;
};

TEST_F(TotalsTab, FillsTheListWithThePassRowsAndShowsItsEnd)
{
    for (int k = 0; k < 60; ++k)
        TotalsLog::Add(LogModel::ShortDate(Date(2004, 1, 5 + 7 * k), true), k % 2 == 0 ? "R" : "C", "10M", "1:00:00");
    w->FillTotalsListBox();
    const Totals::Pass pass = Totals::Compute(Totals::kWeekly);
    ASSERT_EQ(w->TotalsListBox->ListCount(), int(pass.rows.size()));
    for (int r = 0; r < int(pass.rows.size()); ++r)
        ASSERT_EQ(ListRow(r), pass.rows[size_t(r)]) << r;
    EXPECT_EQ(w->TotalsListBox->Cell(0, 6), QString()) << "the last column stays empty";
    EXPECT_GT(w->TotalsListBox->ScrollPosition(), 0) << "the grand block is in view";
    EXPECT_EQ(Globals::graphDate.DayNumber(), Date(2004, 1, 5 + 7 * 59).DayNumber());
}

TEST_F(TotalsTab, RowsArePaintedInTheirBands)
{
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    TotalsLog::Add("01/06/04", "C", "20M", "1:00:00");
    TotalsLog::Add("01/12/04", "R", "5M", "40:00");
    w->FillTotalsListBox();
    // 0 "01/05/04" Running, 1 Cycling, 2 Total, 3 "01/12/04" Running, 4 "Total" ... 7 "Avg/Week".
    ASSERT_EQ(w->TotalsListBox->Cell(4, 0), QStringLiteral("Total"));
    const QColor gray(224, 224, 224), white(255, 255, 255), yellow(255, 255, 0);
    EXPECT_EQ(PaintedColor(0, 0), gray);
    EXPECT_EQ(PaintedColor(2, 3), gray);
    EXPECT_EQ(PaintedColor(3, 5), white);
    EXPECT_EQ(PaintedColor(4, 2), yellow);
    EXPECT_EQ(PaintedColor(6, 0), yellow);
    EXPECT_EQ(PaintedColor(7, 1), gray) << "the averages heading starts a band of its own";
    // Painting order does not matter: the bands belong to the rows.
    EXPECT_EQ(PaintedColor(5, 4), yellow);
    EXPECT_EQ(PaintedColor(0, 0), gray);
}

TEST_F(TotalsTab, NumbersAreRightAlignedAndAClickChoosesNoRow)
{
    for (int c = 0; c <= 5; ++c)
        EXPECT_EQ(w->TotalsListBox->ColumnAlignment(c), 3) << c;
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    w->FillTotalsListBox();
    QTest::mouseClick(w->TotalsListBox->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(w->TotalsListBox->ListIndex(), -1);
}

// The yearly averages of a log of a few days are large (121.67 runs a year) and used to be drawn
// from the column's left edge or beyond it, running into the sport's name ("Running121.67"); then
// they were cut at the column's edge ("121.6"). Numbers are drawn whole, inside their own column;
// only a sport's name too long for its column is cut, with a mark.
TEST_F(TotalsTab, NumbersAreDrawnWholeAndOnlyWordsAreCut)
{
    Globals::sport[5][Globals::kSportName] = QStringLiteral("Swimming in the lake");
    for (const char* day : {"01/05/04", "01/06/04", "01/07/04"})
        TotalsLog::Add(day, "S", "3291Y", "53:20");
    TotalsLog::Add("01/07/04", "R", "1234567.89M", "99:59:59");
    w->TotalsSelector->SetValue(Totals::kYearly);
    ASSERT_EQ(ListRow(w->TotalsListBox->ListCount() - 3).value(0), QStringLiteral("Avg/Year"));
    ASSERT_EQ(ListRow(w->TotalsListBox->ListCount() - 3).value(2), QStringLiteral("121.67"));

    const QStringList widths = w->TotalsListBox->ColumnWidths().split(u',');
    QStringList cut;
    for (int row = 0; row < w->TotalsListBox->ListCount(); ++row) {
        for (int column = 0; column < 6; ++column) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(row).arg(column).toStdString());
            const QString text = w->TotalsListBox->Cell(row, column);
            const int width = widths.value(column).toInt();
            // Fixed metrics: 8 pixels a character at every size, so "121.67" (48) is wider than the
            // 45 pixels inside the padding of the 50-pixel count column.
            Platform::RecordingGraphics g(width, 16, 12, 8);
            ASSERT_TRUE(w->TotalsListBox->CellTextPaint);
            EXPECT_TRUE(w->TotalsListBox->CellTextPaint(g, row, column, 0, 12));
            const auto drawn = g.Ops(Platform::DrawOp::Kind::DrawString);
            if (text.isEmpty()) {
                EXPECT_TRUE(drawn.empty());
                continue;
            }
            ASSERT_EQ(drawn.size(), 1u);
            const Platform::DrawOp& op = drawn.front();
            if (column != 1) {
                EXPECT_EQ(op.text, text) << "a number is never cut";
                EXPECT_GE(op.x, 0) << "inside its own column";
                EXPECT_LE(op.x + op.width, width - 1) << "clear of the grid line";
                if (op.width <= width - 5) {
                    EXPECT_EQ(op.x + op.width, width - 3) << "right-aligned inside the padding";
                }
                continue;
            }
            EXPECT_GE(op.x, 2) << "a gap before the column's left edge";
            EXPECT_EQ(op.x + op.width, width - 3) << "right-aligned";
            if (op.text != text) {
                cut << op.text;
                ASSERT_TRUE(op.text.endsWith(QChar(0x2026))) << "marked as cut";
                EXPECT_TRUE(text.startsWith(op.text.chopped(1)));
            }
        }
    }
    // 12 of the 13 characters that fit, less the blank before the mark.
    EXPECT_EQ(cut, QStringList(3, QStringLiteral("Swimming in\u2026")))
        << "in the year's, the totals' and the averages' rows";
}

// Where a cell's text goes, with a monospaced font whose characters are 0.6 of its size wide: a
// number first gives up the padding, then shrinks, and runs into the column before only when even
// the smallest size is too wide; a word is cut with a mark.
TEST(TotalsCellText, NumbersGiveUpThePaddingThenShrinkWordsAreCut)
{
    const TotalsList::Measure measure = [](const QString& text, int size) { return int(text.size()) * size * 6 / 10; };
    struct Case
    {
        const char* text;
        bool word;
        int width;
        const char* drawn;
        int x;
        int size;
        bool overflows;
    };
    const Case cases[] = {
        {"12.5", false, 50, "12.5", 50 - 3 - 31, 13, false},
        {"818.25", false, 50, "818.25", 1, 13, false}, // 46 wide: the padding gives way
        {"150000", false, 50, "150000", 1, 13, false},
        {"3242.42", false, 50, "3242.42", 1, 11, false}, // 54 at 13, 50 at 12, 46 at 11
        {"1234567890123", false, 50, "1234567890123", 49 - 62, 8, true},
        {"Running", true, 110, "Running", 110 - 3 - 54, 13, false},
        {"Swimming in the lake", true, 110, "Swimming in\u2026", 110 - 3 - 93, 13, false},
    };
    EXPECT_EQ(TotalsList::MinimumNumberSize(13), 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TotalsList::CellText placed = TotalsList::PlaceCell(QString::fromUtf8(c.text), c.word, c.width, 13,
                                                                  TotalsList::MinimumNumberSize(13), measure);
        EXPECT_EQ(placed.text, QString::fromUtf8(c.drawn));
        EXPECT_EQ(placed.x, c.x);
        EXPECT_EQ(placed.size, c.size);
        EXPECT_EQ(placed.overflows, c.overflows);
    }
    EXPECT_TRUE(TotalsList::IsWordColumn(1));
    for (const int column : {0, 2, 3, 4, 5})
        EXPECT_FALSE(TotalsList::IsWordColumn(column)) << "labels, counts, hours, distances and paces are drawn whole";
}

TEST_F(TotalsTab, AnEmptyLogEmptiesTheListAndLeavesTheGraphDate)
{
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    w->FillTotalsListBox();
    ASSERT_GT(w->TotalsListBox->ListCount(), 0);
    TotalsLog::Start(1);
    const Date before(2010, 6, 1);
    Globals::graphDate = before;
    w->FillTotalsListBox();
    EXPECT_EQ(w->TotalsListBox->ListCount(), 0);
    EXPECT_EQ(Globals::graphDate, before);
}

TEST_F(TotalsTab, TheSelectorRebuildsForItsKindOnlyOnARealChange)
{
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    TotalsLog::Add("02/05/04", "R", "5M", "40:00");
    w->FillTotalsListBox();
    Platform::HandlerLog::Clear();

    w->TotalsSelector->SetValue(Totals::kMonthly);
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("TotalsSelector_Change")), 1);
    EXPECT_EQ(w->GraphPeriodPopup->ListIndex(), 1);
    EXPECT_EQ(w->TotalsListBox->Cell(0, 0), QStringLiteral("Jan 2004"));
    EXPECT_EQ(w->TotalsListBox->Cell(1, 0), QStringLiteral("Feb 2004"));

    // The same tab again runs nothing, so the period popup and the selector cannot call each other
    // forever; the list keeps what it shows even though the log changed meanwhile.
    TotalsLog::Add("03/05/04", "R", "5M", "40:00");
    w->TotalsSelector->SetValue(Totals::kMonthly);
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("TotalsSelector_Change")), 1);
    EXPECT_EQ(w->TotalsListBox->Cell(2, 0), QStringLiteral("Total"));

    w->TotalsSelector->SetValue(Totals::kYearly);
    EXPECT_EQ(w->TotalsListBox->Cell(0, 0), QStringLiteral("2004"));
    EXPECT_EQ(w->GraphPeriodPopup->ListIndex(), 2);
}

TEST_F(TotalsTab, AClickOnTheSelectorShowsThatKind)
{
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    TotalsLog::Add("02/05/05", "R", "5M", "40:00");
    w->FillTotalsListBox();
    ASSERT_TRUE(ShowActive(w));
    auto* bar = w->TotalsSelector->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(Totals::kYearly).center());
    EXPECT_EQ(w->TotalsSelector->Value(), Totals::kYearly);
    EXPECT_EQ(w->GraphPeriodPopup->ListIndex(), Totals::kYearly);
    EXPECT_EQ(w->TotalsListBox->Cell(0, 0), QStringLiteral("2004"));
    EXPECT_EQ(w->TotalsListBox->Cell(1, 0), QStringLiteral("2005"));
}

TEST_F(TotalsTab, TheGraphTabsScrollRangeCountsThePeriodsBeyondTheBars)
{
    // "52" weeks make 55 bars. The last entry lies 59 weeks after the first week's Monday.
    struct Case
    {
        int firstDay; // 5 January 2004 is a Monday
        int maximum;
    };
    for (const Case c : {Case{5, 5}, Case{7, 4}}) {
        SCOPED_TRACE(c.firstDay);
        TotalsLog::Start(1);
        TotalsLog::Add(LogModel::ShortDate(Date(2004, 1, c.firstDay), true), "R", "5M", "40:00");
        TotalsLog::Add(LogModel::ShortDate(Date(2004, 1, 5 + 59 * 7 + 3), true), "R", "5M", "40:00");
        w->TabPanel->SetValue(kGraphTab);
        ShowPeriods({"13", "26", "52", "104"}, 2);
        w->GraphScroll->SetMaximum(100);
        w->GraphScroll->SetValue(0);
        w->FillTotalsListBox();
        EXPECT_EQ(w->GraphScroll->Maximum(), c.maximum);
        EXPECT_EQ(w->GraphScroll->Value(), c.maximum);
        EXPECT_EQ(w->GraphScroll->Minimum(), 0);
        EXPECT_EQ(Globals::graphDate.DayNumber(), Date(2004, 1, 5 + 59 * 7).DayNumber()) << "the newest week's Monday";
        EXPECT_EQ(Globals::maximumGraphDate, Globals::graphDate);
    }
}

TEST_F(TotalsTab, ALogShorterThanTheGraphCannotScroll)
{
    // Three weeks under 13 bars: the range stays at 0..0 instead of reaching below its minimum.
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    TotalsLog::Add("01/21/04", "R", "5M", "40:00");
    w->TabPanel->SetValue(kGraphTab);
    ShowPeriods({"13", "26", "52", "104"}, 0);
    w->FillTotalsListBox();
    EXPECT_EQ(w->GraphScroll->Minimum(), 0);
    EXPECT_EQ(w->GraphScroll->Maximum(), 0);
    EXPECT_EQ(w->GraphScroll->Value(), 0);
}

TEST_F(TotalsTab, OnOtherTabsThePassLeavesTheGraphsRangeAlone)
{
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    TotalsLog::Add("01/05/06", "R", "5M", "40:00");
    w->GraphScroll->SetMaximum(30);
    w->GraphScroll->SetValue(12);
    const Date before(2001, 1, 1);
    Globals::maximumGraphDate = before;
    w->FillTotalsListBox();
    EXPECT_EQ(w->GraphScroll->Maximum(), 30);
    EXPECT_EQ(w->GraphScroll->Value(), 12);
    EXPECT_EQ(Globals::maximumGraphDate, before);
}

TEST_F(TotalsTab, NothingSelectedOnTheGraphTabGivesOnePeriod)
{
    TotalsLog::Add("01/05/04", "R", "5M", "40:00", false);
    TotalsLog::Add("01/05/06", "R", "5M", "40:00", false);
    w->TabPanel->SetValue(kGraphTab);
    ShowPeriods({"5", "10", "15", "20"}, 0);
    w->GraphScroll->SetMaximum(40);
    w->GraphScroll->SetValue(40);
    w->FillTotalsListBox();
    EXPECT_EQ(w->TotalsListBox->ListCount(), 0);
    EXPECT_EQ(w->GraphScroll->Maximum(), 0);
    EXPECT_EQ(w->GraphScroll->Value(), 0);
}

TEST_F(TotalsTab, DisplayingOneBlockInsertsItsRowsAtTheGivenRow)
{
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    TotalsLog::Add("01/06/04", "C", "20M", "1:00:00");
    w->FillTotalsListBox();
    const int before = w->TotalsListBox->ListCount();
    Globals::numberTotal[1][Globals::kPeriod] = 2;
    Globals::hoursTotal[1][Globals::kPeriod] = 1.5F;
    int row = 0;
    QString label = QStringLiteral("12/29/03");
    w->DisplayOneSetOfTotals(row, label);
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(label.isEmpty());
    EXPECT_EQ(w->TotalsListBox->ListCount(), before + 1);
    EXPECT_EQ(ListRow(0), (QStringList{"12/29/03", "Running", "2", "1.5", "0.0M", "0:00"}));
    EXPECT_EQ(Globals::numberTotal[1][Globals::kPeriod], 0);
    EXPECT_EQ(PaintedColor(0, 0), QColor(224, 224, 224));
    EXPECT_EQ(PaintedColor(1, 0), QColor(255, 255, 255)) << "the bands move with the rows";
}

// Prints the list into a PDF at 72 points per inch, as the print command does; returns the pages.
int PrintToPdf(KOVX* w, const QString& path, int* rowsPerPage = nullptr)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter painter(&printer);
    const double scale = printer.resolution() / 72.0;
    painter.scale(scale, scale);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    Platform::Graphics g(painter, int(page.width() / scale), int(page.height() / scale));
    int breaks = 0;
    g.SetPageBreak([&] {
        printer.newPage();
        ++breaks;
    });
    if (rowsPerPage != nullptr)
        *rowsPerPage = TotalsPrint::MakeGeometry(TotalsPageMeasures(g)).rowsPerPage;
    else
        w->PrintTotals(g);
    painter.end();
    return breaks + 1;
}

int PdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

TEST_F(TotalsTab, APrintoutWhoseRowsFillAPageExactlyIsOnePage)
{
    QTemporaryDir dir;
    int perPage = 0;
    PrintToPdf(w, dir.filePath(QStringLiteral("measure.pdf")), &perPage);
    ASSERT_GT(perPage, 5);

    Globals::openFileInfo = QFileInfo(QStringLiteral("/tmp/My Training.kov"));
    std::vector<QStringList> rows;
    for (int r = 0; r < perPage; ++r)
        rows.push_back({r % 4 == 0 ? QStringLiteral("01/05/04") : QString(), QStringLiteral("Running"),
                        QString::number(r), QStringLiteral("1.0"), QStringLiteral("5.0M"), QStringLiteral("8:00")});
    w->TotalsListBox->DeleteAllRows();
    w->TotalsListBox->AddRows(rows);
    const QString full = dir.filePath(QStringLiteral("full.pdf"));
    EXPECT_EQ(PrintToPdf(w, full), 1);
    EXPECT_EQ(PdfPages(full), 1);

    w->TotalsListBox->AddRow(QStringLiteral("01/12/04"));
    const QString over = dir.filePath(QStringLiteral("over.pdf"));
    EXPECT_EQ(PrintToPdf(w, over), 2);
    EXPECT_EQ(PdfPages(over), 2);
}

// The list's rows printed on a 576 x 756 page, measured at the page's real fonts.
struct Paper
{
    Platform::DeviceTextMetrics metrics;
    Platform::RecordingGraphics g{576, 756};
    TotalsPrint::Geometry geo;
};

void PrintOnPaper(KOVX* w, Paper& paper, const std::vector<QStringList>& rows, const QString& logPath)
{
    w->TotalsListBox->DeleteAllRows();
    w->TotalsListBox->AddRows(rows);
    Globals::openFileInfo = QFileInfo(logPath);
    paper.g.SetTextMetrics(&paper.metrics);
    paper.geo = TotalsPrint::MakeGeometry(TotalsPageMeasures(paper.g));
    paper.g.Forget();
    w->PrintTotals(paper.g);
}

} // namespace

// The grand totals of a million entries logged over decades, printed at the page's real fonts: a
// distance of 13 characters in the distance column's 12 stays inside its column, in a smaller size,
// rather than running into the hours before it and reading as one number with them.
TEST_F(TotalsTab, APrintedNumberWiderThanItsColumnStaysClearOfTheNumberBeforeIt)
{
    const std::vector<QStringList> rows = {
        {"Total", "Running", "166549", "200584.6", "1415502.8M", "8:30.1"},
        {"", "Swimming", "166848", "122272.2", "376034688.0Y", "1:57.1"},
        {"", "Rowing", "166820", "42786.2", "1167111808.0m", "0:13.2"},
        {"", "Total", "100000010", "1403796.3", "", ""},
    };
    Paper paper;
    PrintOnPaper(w, paper, rows, QStringLiteral("/tmp/Decades.kov"));
    const Platform::RecordingGraphics& g = paper.g;
    const TotalsPrint::Geometry& geo = paper.geo;

    int numbers = 0;
    for (const Platform::DrawOp& op : g.Ops(Platform::DrawOp::Kind::DrawString)) {
        for (int column = 2; column <= 5; ++column) {
            for (const QStringList& row : rows) {
                if (row[column].isEmpty() || op.text != row[column])
                    continue;
                ++numbers;
                // Whole, on one line, between the rules of its own column.
                const int left = geo.columnLeft[column];
                const int right = left + geo.columnWidth[column];
                EXPECT_GT(op.x, left) << op.text.toStdString();
                EXPECT_LE(op.x + op.width, right) << op.text.toStdString();
            }
        }
    }
    EXPECT_EQ(numbers, 14);
}

// A sport's name longer than the printed sport column is cut with the mark "…" inside its column,
// on its own row, instead of wrapping over the name on the row below.
TEST_F(TotalsTab, APrintedSportNameTooLongForItsColumnIsCutWithAMark)
{
    const std::vector<QStringList> rows = {
        {"03/08/93", "Running", "1", "0.6", "3.4M", "10:20"},
        {"", "Open water swimming in the lake", "2", "1.9", "6155.0Y", "1:48.7"},
        {"", "Rowing", "1", "0.1", "2401.0m", "0:14.2"},
        {"", "Total", "4", "2.6", "", ""},
    };
    Paper paper;
    PrintOnPaper(w, paper, rows, QStringLiteral("/tmp/Lake.kov"));
    Platform::RecordingGraphics& g = paper.g;
    const TotalsPrint::Geometry& geo = paper.geo;

    const int left = geo.columnLeft[1];
    const int right = left + geo.columnWidth[1];
    QStringList names;
    for (const Platform::DrawOp& op : g.Ops(Platform::DrawOp::Kind::DrawString)) {
        if (op.x < left || op.x >= right || op.y <= geo.top + 2 * geo.headingHeight)
            continue; // another column, or the heading
        names << op.text;
        EXPECT_LE(op.x + op.width, right) << op.text.toStdString();
        // On one line: the text needs no wrapping at the width it is drawn in.
        EXPECT_EQ(g.WrapText(op.text, geo.columnWidth[1]).size(), 1) << op.text.toStdString();
    }
    ASSERT_EQ(names.size(), 4) << names.join(u'|').toStdString();
    EXPECT_EQ(names[0], QStringLiteral("Running"));
    EXPECT_TRUE(names[1].startsWith(QStringLiteral("Open water swim"))) << names[1].toStdString();
    EXPECT_TRUE(names[1].endsWith(QChar(0x2026))) << names[1].toStdString();
    EXPECT_EQ(names[2], QStringLiteral("Rowing"));
    EXPECT_EQ(names[3], QStringLiteral("Total"));
}

// The gray rules between blocks end on the printed table's right side, the column rules on its
// bottom side, on a page upright and across.
TEST_F(TotalsTab, ThePrintedBlockRulesEndOnTheTablesRightSide)
{
    const std::vector<QStringList> rows = {
        {"03/01/04", "Running", "3", "2.5", "20.0M", "7:30"},      {"", "Total", "3", "2.5", "", ""},
        {"03/08/04", "Running", "2", "1.5", "12.0M", "7:30"},      {"", "Total", "2", "1.5", "", ""},
        {"03/15/04", "Swimming", "1", "0.5", "1000.0Y", "1:48.0"},
    };
    for (const QSize page : {QSize(576, 756), QSize(756, 576)}) {
        SCOPED_TRACE(testing::Message() << page.width() << " x " << page.height());
        w->TotalsListBox->DeleteAllRows();
        w->TotalsListBox->AddRows(rows);
        Globals::openFileInfo = QFileInfo(QStringLiteral("/tmp/Blocks.kov"));
        Platform::RecordingGraphics g(page.width(), page.height(), 12, 7);
        w->PrintTotals(g);
        const std::vector<Platform::DrawOp> frames = g.Ops(Platform::DrawOp::Kind::DrawRect);
        const std::vector<Platform::DrawOp> rules = g.Ops(Platform::DrawOp::Kind::DrawLine);
        ASSERT_EQ(frames.size(), 1U);
        // Two block rules (none above the first row) and five column rules.
        ASSERT_EQ(rules.size(), 7U);
        PrintedLines::ExpectRulesEndOnTheFrame(frames[0], rules);
    }
}
