// The Calendar drawn on recording surfaces with fixed text metrics (12 pixels a line, 8 a
// character), so every place is a number that does not depend on fonts: the frame of both layouts
// on screen and on paper, the dates, the day lines in their sports' colours, what a full day shows
// and the totals. Then the tab on the real window: the selector, the scroll bar, the canvas that
// draws once per change, and a printed page.

#include "CalendarLog.h"
#include "journal/Calendar.h"
#include "journal/WeekContents.h"
#include "mainwindow/KOVX.h"
#include "model/Clock.h"
#include "model/LogModel.h"
#include "platform/Pages.h"
#include "platform/RecordingGraphics.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/PrintedLines.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Kind = Platform::DrawOp::Kind;

struct Shape
{
    Kind kind;
    int x, y, width, height;
    QColor color;
    friend bool operator==(const Shape&, const Shape&) = default;
};

std::ostream& operator<<(std::ostream& out, const Shape& s)
{
    return out << int(s.kind) << " (" << s.x << ", " << s.y << ", " << s.width << ", " << s.height << ") rgb("
               << s.color.red() << ", " << s.color.green() << ", " << s.color.blue() << ")";
}

// Every operation but the texts, as a shape (a line's end point in width and height).
std::vector<Shape> Shapes(const Platform::RecordingGraphics& g)
{
    std::vector<Shape> shapes;
    for (const Platform::DrawOp& op : g.Ops()) {
        if (op.kind == Kind::DrawString)
            continue;
        if (op.kind == Kind::DrawLine)
            shapes.push_back({op.kind, op.x, op.y, op.x2, op.y2, op.color});
        else
            shapes.push_back({op.kind, op.x, op.y, op.width, op.height, op.color});
    }
    return shapes;
}

struct Text
{
    QString text;
    int x, y;
    friend bool operator==(const Text&, const Text&) = default;
};

std::ostream& operator<<(std::ostream& out, const Text& t)
{
    return out << '"' << t.text.toStdString() << "\" at (" << t.x << ", " << t.y << ")";
}

std::vector<Text> Texts(const Platform::RecordingGraphics& g)
{
    std::vector<Text> texts;
    for (const Platform::DrawOp& op : g.Ops(Kind::DrawString))
        texts.push_back({op.text, op.x, op.y});
    return texts;
}

const Platform::DrawOp* StringOp(const Platform::RecordingGraphics& g, const QString& text)
{
    for (const Platform::DrawOp& op : g.Ops()) {
        if (op.kind == Kind::DrawString && op.text == text)
            return &op;
    }
    return nullptr;
}

const QColor kBlack(0, 0, 0), kWhite(255, 255, 255), kGray(128, 128, 128), kDark(64, 64, 64), kLight(192, 192, 192),
    kBlue(0, 0, 255), kYellow(255, 255, 128), kErase(255, 255, 255);

class CalendarDrawing : public testing::Test
{
protected:
    void SetUp() override { CalendarLog::Start(); }
    void TearDown() override { Globals::Reset(); }

    // A 600 x 400 surface with text size 12.
    static std::unique_ptr<Platform::RecordingGraphics> Surface()
    {
        auto g = std::make_unique<Platform::RecordingGraphics>(600, 400, 12, 8);
        g->SetTextSize(12);
        return g;
    }
};

TEST_F(CalendarDrawing, TheOneWeekFrameIsTwoRingBoundPagesOfFourBoxes)
{
    // W 600, H 400: m 10, P = (600 - 20 - 15) / 2 = 282, Q = 380.
    auto g = Surface();
    Calendar::DrawFrame(*g, {false, Date(2016, 7, 4), false});
    std::vector<Shape> expected = {
        {Kind::DrawRect, 10, 10, 282, 380, kBlack}, {Kind::DrawRect, 307, 10, 282, 380, kBlack},
        {Kind::FillRect, 11, 11, 280, 378, kWhite}, {Kind::FillRect, 308, 11, 280, 378, kWhite},
        {Kind::FillRect, 5, 15, 5, 370, kGray},     {Kind::FillRect, 589, 15, 5, 370, kGray},
        {Kind::FillRect, 292, 20, 15, 360, kGray},
    };
    for (int y : {33, 80, 127, 174, 221, 268, 315, 362}) { // m + Q/16, then Q/8 apart, fractions dropped
        expected.push_back({Kind::FillOval, 277, y, 10, 10, kDark});
        expected.push_back({Kind::FillOval, 312, y, 10, 10, kDark});
        expected.push_back({Kind::FillRect, 282, y + 3, 35, 4, kLight});
    }
    for (int y : {105, 200, 295}) {
        expected.push_back({Kind::DrawLine, 15, y, 277, y, kLight});
        expected.push_back({Kind::DrawLine, 322, y, 584, y, kLight});
    }
    EXPECT_EQ(Shapes(*g), expected);
    EXPECT_TRUE(g->Strings().isEmpty());
}

TEST_F(CalendarDrawing, OnPaperTheMarginIs25AndThePagesAreNotFilled)
{
    // m 25: P = (600 - 50 - 15) / 2 = 267, Q = 350.
    for (bool fourWeeks : {false, true}) {
        auto g = Surface();
        Calendar::DrawFrame(*g, {fourWeeks, Date(2016, 7, 4), true});
        const std::vector<Shape> shapes = Shapes(*g);
        ASSERT_FALSE(shapes.empty());
        for (const Shape& s : shapes)
            EXPECT_FALSE(s.kind == Kind::FillRect && s.color == kWhite) << s;
        if (fourWeeks) {
            // C = (600 - 50 - 6) / 8 = 68, R = (400 - 50 - 20) / 4 = 82.
            EXPECT_EQ(shapes[0], (Shape{Kind::DrawRect, 25, 25, 544, 348, kBlack}));
            EXPECT_EQ(shapes[1], (Shape{Kind::FillRect, 569, 31, 6, 348, kGray}));
            EXPECT_EQ(shapes[3], (Shape{Kind::FillRect, 26, 26, 542, 20, kBlue}));
        } else {
            EXPECT_EQ(shapes[0], (Shape{Kind::DrawRect, 25, 25, 267, 350, kBlack}));
            EXPECT_EQ(shapes[1], (Shape{Kind::DrawRect, 307, 25, 267, 350, kBlack}));
            EXPECT_EQ(shapes[2], (Shape{Kind::FillRect, 20, 30, 5, 340, kGray}));
            EXPECT_EQ(shapes[4], (Shape{Kind::FillRect, 292, 35, 15, 330, kGray})) << "the spine";
        }
    }
}

TEST_F(CalendarDrawing, TheFourWeekFrameIsAGridUnderABlueBandWithAYellowTotalColumn)
{
    // W 600, H 400: m 10, C = (600 - 20 - 6) / 8 = 71, R = (400 - 20 - 20) / 4 = 90; the grid is
    // 8C = 568 wide and 4R + 20 = 380 high, what the whole parts drop stays undrawn.
    auto g = Surface();
    Calendar::DrawFrame(*g, {true, Date(2016, 7, 3), false}); // a Sunday
    std::vector<Shape> expected = {
        {Kind::DrawRect, 10, 10, 568, 380, kBlack}, {Kind::FillRect, 11, 11, 566, 378, kWhite},
        {Kind::FillRect, 578, 16, 6, 380, kGray},   {Kind::FillRect, 16, 390, 568, 6, kGray},
        {Kind::FillRect, 11, 11, 566, 20, kBlue},
    };
    // The grid lines end on the frame's right and bottom sides, the grid's last column and row.
    for (int y : {120, 210, 300})
        expected.push_back({Kind::DrawLine, 10, y, 577, y, kBlack});
    for (int i = 1; i <= 7; ++i)
        expected.push_back({Kind::DrawLine, 10 + 71 * i, 30, 10 + 71 * i, 389, kBlack});
    for (int i = 0; i < 4; ++i)
        expected.push_back({Kind::FillRect, 508, 31 + 90 * i, 69, 88, kYellow});
    EXPECT_EQ(Shapes(*g), expected);

    // The captions start on the first day's weekday, centred in their columns, white and bold, on
    // the baseline m + 20/2 + L/2 - 2 = 24.
    const std::vector<Text> captions = Texts(*g);
    const std::vector<Text> expectedCaptions = {{"Sun", 33, 24},  {"Mon", 104, 24},  {"Tue", 175, 24},
                                                {"Wed", 246, 24}, {"Thu", 317, 24},  {"Fri", 388, 24},
                                                {"Sat", 459, 24}, {"Total", 522, 24}};
    EXPECT_EQ(captions, expectedCaptions);
    for (const Platform::DrawOp& op : g->Ops(Kind::DrawString)) {
        EXPECT_EQ(op.color, kWhite);
        EXPECT_TRUE(op.font.bold());
    }
    EXPECT_FALSE(g->Bold());
}

TEST_F(CalendarDrawing, EveryLineOfTheFrameIsDrawnOnceWithOnePenAndEndsOnTheFrame)
{
    // The printable part of an A4 sheet in points, upright and across, printed and on screen.
    struct Sheet
    {
        int width, height;
        bool printing;
    };
    for (const Sheet sheet : {Sheet{575, 822, true}, Sheet{822, 575, true}, Sheet{600, 400, false}}) {
        for (bool fourWeeks : {true, false}) {
            SCOPED_TRACE(testing::Message() << sheet.width << " x " << sheet.height << (fourWeeks ? " four" : " one")
                                            << " week(s)" << (sheet.printing ? " on paper" : " on screen"));
            Platform::RecordingGraphics g(sheet.width, sheet.height, 12, 8);
            Calendar::DrawFrame(g, {fourWeeks, Date(2016, 7, 4), sheet.printing});
            const Calendar::Geometry k(g, sheet.printing);
            const std::vector<Platform::DrawOp> frames = g.Ops(Kind::DrawRect);
            const std::vector<Platform::DrawOp> lines = g.Ops(Kind::DrawLine);
            if (fourWeeks) {
                // One frame round the grid; three lines across it and seven column lines below the
                // band, each on its own column, none on a side of the frame.
                ASSERT_EQ(frames.size(), 1U);
                EXPECT_EQ(QRect(frames[0].x, frames[0].y, frames[0].width, frames[0].height),
                          QRect(k.m, k.m, 8 * k.C, 4 * k.R + 20));
                ASSERT_EQ(lines.size(), 10U);
                PrintedLines::ExpectRulesEndOnTheFrame(frames[0], lines);
                for (int i = 1; i <= 7; ++i) {
                    const QRect ink = PrintedLines::Ink(lines[size_t(2 + i)]).at(0);
                    EXPECT_EQ(ink, QRect(k.m + i * k.C, k.m + 20, 1, 4 * k.R)) << "column line " << i;
                }
            } else {
                // Two pages, each framed once; the dividers stand inside their page.
                ASSERT_EQ(frames.size(), 2U);
                ASSERT_EQ(lines.size(), 6U);
                for (const Platform::DrawOp& line : lines) {
                    const Platform::DrawOp& page = frames[line.x < frames[1].x ? 0 : 1];
                    const QRect inside = QRect(page.x, page.y, page.width, page.height).adjusted(1, 1, -1, -1);
                    EXPECT_TRUE(inside.contains(PrintedLines::Ink(line).at(0))) << line.x << ", " << line.y;
                    EXPECT_EQ(line.penWidth, page.penWidth);
                }
            }
            // Every side of every frame as wide as every line, and no fill drawn over a line.
            for (const Platform::DrawOp& frame : frames)
                for (const QRect& side : PrintedLines::Ink(frame))
                    EXPECT_EQ(std::min(side.width(), side.height()), 1);
            bool afterLines = false;
            for (const Platform::DrawOp& op : g.Ops()) {
                afterLines = afterLines || op.kind == Kind::DrawLine;
                if (!afterLines || op.kind != Kind::FillRect)
                    continue;
                for (const Platform::DrawOp& drawn : g.Ops())
                    for (const QRect& ink : PrintedLines::Ink(drawn))
                        EXPECT_FALSE(ink.intersects(QRect(op.x, op.y, op.width, op.height)))
                            << "a fill at " << op.x << ", " << op.y << " covers a line";
            }
        }
    }
}

TEST_F(CalendarDrawing, TheOneWeekPageWritesDatesDayLinesAndBothTotalColumns)
{
    CalendarLog::Add("01/04/16", "TR", "3M", "0:30:00");
    CalendarLog::Add("07/04/16", "TR", "5.2M", "0:45:10", "River loop");
    CalendarLog::Add("07/04/16", "TS", "1000Y", "0:20:00");
    CalendarLog::Add("07/08/16", "TY", "", "1:00:00");
    auto g = Surface();
    Calendar::FillWeek(*g, {false, Date(2016, 7, 4), false});

    // The boxes are erased first, each under its date: left page from the top, then the right.
    std::vector<Shape> erased;
    for (int t : {13, 108, 203, 298})
        erased.push_back({Kind::ClearRect, 15, t, 262, 89, kErase});
    for (int t : {13, 108, 203, 298})
        erased.push_back({Kind::ClearRect, 322, t, 262, 89, kErase});
    EXPECT_EQ(Shapes(*g), erased);

    const std::vector<Text> expected = {
        // Dates centred on their boxes, bold at size 11.
        {"Monday, July 4, 2016", 66, 25},
        {"Tuesday, July 5, 2016", 62, 120},
        {"Wednesday, July 6, 2016", 54, 215},
        {"Thursday, July 7, 2016", 58, 310},
        {"Friday, July 8, 2016", 373, 25},
        {"Saturday, July 9, 2016", 365, 120},
        {"Sunday, July 10, 2016", 369, 215},
        {"Total This Week", 322, 310},
        {"Total for 2016", 467, 310},
        // The day lines from the box's top left, 2 pixels between lines.
        {"R: 5.2M (0:45:10) River loop", 20, 45},
        {"S: 1000Y (0:20:00)", 20, 59},
        {"Y:  (1:00:00)", 327, 45},
        // The week's totals in a third of the page, the year's beside them up to the box's right
        // edge (569, where the day lines end); both fitted to the box's five lines as a day is,
        // but the bold total of all sports stays, the sports above it give way, and a mark counts
        // those left out.
        {"R: 5.2M,", 327, 330},
        {"0.75 hr", 327, 342},
        {"+2 more", 327, 354},
        {"Total:", 327, 366},
        {"2.09 hr", 327, 378},
        {"R: 8.2M, 1.25", 473, 330},
        {"hr", 473, 342},
        {"+2 more", 473, 354},
        {"Total: 2.59", 473, 366},
        {"hr", 473, 378},
    };
    EXPECT_EQ(Texts(*g), expected);

    const Platform::DrawOp* date = StringOp(*g, QStringLiteral("Monday, July 4, 2016"));
    ASSERT_NE(date, nullptr);
    EXPECT_TRUE(date->font.bold());
    EXPECT_EQ(date->font.pixelSize(), 11);
    const Platform::DrawOp* run = StringOp(*g, QStringLiteral("R: 5.2M (0:45:10) River loop"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->color, QColor(0, 0, 255));
    EXPECT_FALSE(run->font.bold());
    EXPECT_EQ(run->font.pixelSize(), 10);
    EXPECT_EQ(StringOp(*g, QStringLiteral("S: 1000Y (0:20:00)"))->color, QColor(255, 0, 0));
    const Platform::DrawOp* total = StringOp(*g, QStringLiteral("Total:"));
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->font.bold());
    EXPECT_FALSE(StringOp(*g, QStringLiteral("0.75 hr"))->font.bold());
    // Left as the drawing leaves it: not bold, black, two sizes smaller.
    EXPECT_FALSE(g->Bold());
    EXPECT_EQ(g->ForeColor(), kBlack);
    EXPECT_EQ(g->TextSize(), 10);
}

TEST_F(CalendarDrawing, TheFourWeekGridWritesShortDatesAndLinesWithoutRoutesInEveryCell)
{
    CalendarLog::Add("06/13/16", "TR", "5.2M", "0:45:10", "River loop");
    CalendarLog::Add("06/30/16", "T ", "2M", "", "No sport");
    CalendarLog::Add("07/10/16", "RA", "30M", "2:00:00");
    auto g = Surface();
    Calendar::FillWeek(*g, {true, Date(2016, 6, 13), false});
    const std::vector<Text> texts = Texts(*g);
    ASSERT_GE(texts.size(), 28U);
    // Row 0 column 0 and row 3 column 6: the short date at the cell's top left, a line down.
    EXPECT_EQ(texts[0], (Text{"6/13/16", 13, 42}));
    EXPECT_EQ(texts[27], (Text{"7/10/16", 439, 312}));
    const std::vector<Shape> boxes = Shapes(*g);
    ASSERT_EQ(boxes.size(), 28U);
    EXPECT_EQ(boxes[0], (Shape{Kind::DrawRect, 10, 30, 62, 15, kBlack})) << "7 characters and 3 pixels each side";
    EXPECT_EQ(boxes[27], (Shape{Kind::DrawRect, 436, 300, 62, 15, kBlack}));

    // Lines start 2L + 7 below the row's top, wrapped to C - 6 = 65.
    const std::vector<Text> lines(texts.begin() + 28, texts.end());
    const std::vector<Text> expected = {
        // Row 0, Monday: a word too long for the cell is cut where the line is full.
        {"R: 5.2M", 13, 61},
        {"(0:45:10", 13, 73},
        {")", 13, 85},
        {"R: 5.2M,", 510, 61},
        {"0.75 hr", 510, 73},
        {"Total:", 510, 85},
        {"0.75 hr", 510, 97},
        // Row 2, Thursday: an entry without sport adds to no total.
        {"2M", 226, 241},
        // Row 3, Sunday: a multisport sport has its own line and none in the all-sports line.
        {"A: 30M", 439, 331},
        {"(2:00:00", 439, 343},
        {")", 439, 355},
        {"A: 30M,", 510, 331},
        {"2 hr", 510, 343},
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(StringOp(*g, QStringLiteral("2M"))->color, QColor(1, 1, 1)) << "sport row 0's colour";
    EXPECT_EQ(g->TextSize(), 11);
}

// The texts drawn inside the rectangle from (left, top) to (right, bottom), by their baselines,
// in the order drawn.
std::vector<Platform::DrawOp> TextsIn(const Platform::RecordingGraphics& g, int left, int top, int right, int bottom)
{
    std::vector<Platform::DrawOp> inside;
    for (const Platform::DrawOp& op : g.Ops(Kind::DrawString)) {
        if (op.x >= left && op.x < right && op.y > top && op.y < bottom)
            inside.push_back(op);
    }
    return inside;
}

QStringList TextsOf(const std::vector<Platform::DrawOp>& ops)
{
    QStringList texts;
    for (const Platform::DrawOp& op : ops)
        texts << op.text;
    return texts;
}

TEST_F(CalendarDrawing, ABusyDayShowsWholeLinesAndAMarkCountingTheRest)
{
    // Each case fills one day with more entries than its cell or box holds: the entries that show
    // show whole, in order, and the last line says how many more there are. The one-week box holds
    // Q/4 - 30 = 65 pixels (rows of 12, 2 pixels after each line); a four-week cell from its first
    // baseline to its grid line (1 pixel after each line).
    struct Case
    {
        const char* what;
        bool fourWeeks, printing;
        int width, height, entries;
        const char* route;
        int shown;
        // The day's cell or box (the dates' texts stay above `top`) and its wrap width.
        int left, top, right, bottom, wrap;
    };
    const Case cases[] = {
        // 580 x 379, the canvas at the window's first size: C 69, R 84; the lines of Tuesday 14
        // June from y 30 + 31 down to the grid line at 114, 63 wide; two rows an entry.
        {"four weeks on screen", true, false, 580, 379, 10, "", 2, 79, 50, 148, 114, 63},
        // Paper 720 x 540: m 25, C 83, R 117; Tuesday's cell from x 108, its rows 77 wide.
        {"four weeks on paper", true, true, 720, 540, 10, "", 3, 108, 70, 191, 162, 77},
        // One week, 600 x 400: Tuesday is the left page's second box, rows 252 wide.
        {"one week, one row an entry", false, false, 600, 400, 7, "short", 3, 20, 130, 280, 200, 252},
        {"one week, three rows an entry", false, false, 600, 400, 7,
         "a route long enough to wrap over two lines of the box and more", 1, 20, 130, 280, 200, 252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CalendarLog::Start();
        for (int i = 0; i < c.entries; ++i)
            CalendarLog::Add("06/14/16", "TR", "5M", "40:00", c.route);
        Platform::RecordingGraphics g(c.width, c.height);
        g.SetTextSize(12);
        Calendar::FillWeek(g, {c.fourWeeks, Date(2016, 6, 13), c.printing});

        const QString line = Calendar::EntryLine(Globals::entry[0], !c.fourWeeks);
        const QStringList rows = g.WrapText(line, c.wrap);
        QStringList expected;
        for (int i = 0; i < c.shown; ++i)
            expected << rows;
        expected << QStringLiteral("+%1 more").arg(c.entries - c.shown);
        const std::vector<Platform::DrawOp> drawn = TextsIn(g, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(TextsOf(drawn).join(u'|').toStdString(), expected.join(u'|').toStdString());
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().color, kBlack) << "the mark is not an entry of a sport";
        EXPECT_FALSE(drawn.back().font.bold());
    }
}

TEST_F(CalendarDrawing, TheTotalsBoxShowsTheTotalLineInBoldWhenItFits)
{
    CalendarLog::Add("07/08/16", "TY", "", "1:00:00");
    auto g = Surface();
    Calendar::FillWeek(*g, {false, Date(2016, 7, 4), false});
    const std::vector<Text> all = Texts(*g);
    ASSERT_GE(all.size(), 10U);
    const std::vector<Text> texts(all.begin() + 10, all.end());
    const std::vector<Text> expected = {
        {"Y: 1 hr", 327, 330}, {"Total: 1", 327, 342},    {"hr", 327, 354},
        {"Y: 1 hr", 473, 330}, {"Total: 1 hr", 473, 342},
    };
    EXPECT_EQ(texts, expected);
    const Platform::DrawOp* total = StringOp(*g, QStringLiteral("Total: 1 hr"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->color, kBlack);
    EXPECT_TRUE(total->font.bold());
}

TEST_F(CalendarDrawing, ABusyWeeksTotalKeepsItsTotalLineAndCutsTheSportsAboveIt)
{
    // Five sports in one week: their lines do not all fit a totals box, and the bold total of them
    // all is the line that stays, in the four-week column, the one-week box and the year's box.
    for (const char* sport : {"TR", "TC", "TS", "TY", "TA"})
        CalendarLog::Add("07/05/16", sport, "5M", "1:00:00");
    for (bool fourWeeks : {true, false}) {
        SCOPED_TRACE(fourWeeks ? "four weeks" : "one week");
        auto g = Surface();
        Calendar::FillWeek(*g, {fourWeeks, fourWeeks ? Date(2016, 6, 13) : Date(2016, 7, 4), false});
        QStringList bold;
        int sportLines = 0;
        for (const Platform::DrawOp& op : g->Ops(Kind::DrawString)) {
            if (op.font.bold() && op.text.startsWith(QLatin1String("Total:")))
                bold << op.text;
            sportLines += op.text.startsWith(QLatin1String("R: ")) ? 1 : 0;
        }
        EXPECT_EQ(bold.size(), fourWeeks ? 1 : 2) << bold.join(u'|').toStdString();
        EXPECT_GE(sportLines, 1) << "the first sport still shows above the total";
    }
}

TEST_F(CalendarDrawing, AWeekWithMoreSportsThanItsTotalsShowSaysSo)
{
    // Three sports and the total of them: seven rows where five fit. The bold total stays last;
    // the sports that give way are counted by a mark closing the sports' lines above it.
    CalendarLog::Add("06/14/16", "TR", "5M", "40:00");
    CalendarLog::Add("06/15/16", "TS", "1000Y", "20:00");
    CalendarLog::Add("06/16/16", "TY", "", "1:00:00");
    struct Case
    {
        const char* what;
        bool fourWeeks;
        int left, top, right, bottom;
        QStringList expected;
    };
    const Case cases[] = {
        // The four-week total column at the window's first size (580 x 379): x 486, 63 wide.
        {"four weeks", true, 480, 50, 560, 114, {"R: 5M,", "0.67 hr", "+2 more", "Total:", "2 hr"}},
        // The week's column of the one-week totals box, 84 wide.
        {"one week", false, 320, 320, 420, 380, {"R: 5M,", "0.67 hr", "+2 more", "Total: 2", "hr"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::RecordingGraphics g(c.fourWeeks ? 580 : 600, c.fourWeeks ? 379 : 400);
        g.SetTextSize(12);
        Calendar::FillWeek(g, {c.fourWeeks, Date(2016, 6, 13), false});
        const std::vector<Platform::DrawOp> drawn = TextsIn(g, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(TextsOf(drawn).join(u'|').toStdString(), c.expected.join(u'|').toStdString());
        ASSERT_EQ(drawn.size(), 5U);
        EXPECT_TRUE(drawn[3].font.bold());
        EXPECT_FALSE(drawn[2].font.bold());
    }
}

TEST_F(CalendarDrawing, ANumberIsNeverSplitOrCut)
{
    // Four-week cells 63 wide (580 x 379), 7 characters a row: a time too long for a row starts
    // the next row whole; a number wider than a row leaves its line out, counted by the mark.
    struct Case
    {
        const char* distance;
        const char* time;
        QStringList expected;
    };
    const Case cases[] = {
        {"5M", "0:40:00", {"R: 5M", "(", "0:40:00", ")"}},
        {"5M", "40:00", {"R: 5M", "(40:00)"}},
        {"12345678.5M", "40:00", {"+1 more"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        CalendarLog::Start();
        CalendarLog::Add("06/14/16", "TR", c.distance, c.time);
        Platform::RecordingGraphics g(580, 379);
        g.SetTextSize(12);
        Calendar::FillWeek(g, {true, Date(2016, 6, 13), false});
        EXPECT_EQ(TextsOf(TextsIn(g, 79, 50, 148, 114)).join(u'|').toStdString(), c.expected.join(u'|').toStdString());
    }
}

TEST_F(CalendarDrawing, APrintedFourWeekPageDrawsEveryLineWhole)
{
    // In a real font, on a landscape sheet's printable part: every day cell shows whole entries,
    // the totals column whole lines, each text inside its cell, and a mark where lines were left
    // out; no line is cut at its bottom or inside a number.
    for (int i = 0; i < 10; ++i)
        CalendarLog::Add("06/14/16", "TR", "5M", "40:00");
    CalendarLog::Add("06/15/16", "TS", "1000Y", "20:00");
    CalendarLog::Add("06/16/16", "TY", "", "1:00:00");
    CalendarLog::Add("06/17/16", "TA", "30M", "2:00:00");
    for (const char* family : {"DejaVu Sans", "Liberation Sans"}) {
        SCOPED_TRACE(family);
        QImage image(10, 10, QImage::Format_RGB32);
        const Platform::DeviceTextMetrics device(&image);
        Platform::RecordingGraphics g(720, 540);
        g.SetTextMetrics(&device);
        g.SetTextFont(QString::fromLatin1(family));
        g.SetTextSize(14);
        Calendar::FillWeek(g, {true, Date(2016, 6, 13), true});
        // m 25, C 83, R 117; the texts are drawn at size 13.
        const int m = 25, C = 83, R = 117;
        QStringList marks;
        for (int column : {1, 7}) {
            const std::vector<Platform::DrawOp> drawn =
                TextsIn(g, m + column * C, m + 20 + 2 * g.TextHeight(), m + (column + 1) * C, m + 20 + R);
            ASSERT_FALSE(drawn.empty());
            for (const Platform::DrawOp& op : drawn) {
                SCOPED_TRACE(op.text.toStdString());
                EXPECT_LE(op.x + op.width, m + (column + 1) * C - 3) << "inside its cell";
                QFont font = g.Font();
                font.setBold(op.font.bold());
                EXPECT_LE(op.y - device.TextAscent(font) + device.TextHeight(font), m + 20 + R)
                    << "above the grid line";
            }
            // The cell's texts are the rows of its whole lines, in order, and the mark.
            const QString last = drawn.back().text;
            marks << (column == 7 ? drawn[drawn.size() - 2].text : last);
            const Calendar::WeekRow week = Calendar::MakeWeekRow(Date::DayNumberOf(2016, 6, 13), false, false, 2016);
            const QStringList lines = (column == 1 ? week.days[1] : week.weekTotals).split(u'\r');
            QStringList rows;
            for (const Platform::DrawOp& op : drawn) {
                if (!op.text.startsWith(u'+'))
                    rows << op.text;
            }
            QStringList whole;
            for (const QString& line : lines) {
                g.SetBold(line.startsWith(QLatin1String("Total")));
                const QStringList wrapped = g.WrapText(line, C - 6);
                g.SetBold(false);
                if (rows.mid(whole.size(), wrapped.size()) == wrapped)
                    whole << wrapped;
            }
            EXPECT_EQ(rows, whole) << rows.join(u'|').toStdString();
        }
        for (const QString& mark : marks)
            EXPECT_TRUE(mark.startsWith(u'+') && mark.endsWith(QLatin1String(" more"))) << mark.toStdString();
    }
}

// The lowest and rightmost pixel a drawn text covers, with the recording's fixed metrics (12
// pixels a line, the baseline 9 below its top, 8 pixels a character).
int TextBottom(const Platform::DrawOp& op)
{
    return op.y - 9 + 12 - 1;
}
int TextRight(const Platform::DrawOp& op)
{
    return op.x + op.width - 1;
}

TEST_F(CalendarDrawing, EveryTextStaysInsideItsCellBoxAndPage)
{
    // A day of sixty entries in the first and in the last week row, long routes, and every sport
    // in the week: each text stays inside the cell or box it belongs to (four weeks: the cell
    // between its grid lines; one week: the box's width, and the page).
    for (int i = 0; i < 60; ++i)
        CalendarLog::Add("06/14/16", "TR", "5M", "0:30:00", "a route long enough to wrap over two lines of the box");
    CalendarLog::Add("07/05/16", "TA", "30M", "2:00:00");
    CalendarLog::Add("07/05/16", "TY", "", "1:00:00");
    for (int i = 0; i < 60; ++i)
        CalendarLog::Add("07/09/16", "TS", "1000Y", "0:20:00");
    for (bool printing : {false, true}) {
        SCOPED_TRACE(printing ? "on paper" : "on screen");
        auto four = Surface();
        Calendar::FillWeek(*four, {true, Date(2016, 6, 13), printing});
        // m 10 or 25, C 71 or 68, R 90 or 82; the grid's top is m + 20.
        const int m = printing ? 25 : 10, C = printing ? 68 : 71, R = printing ? 82 : 90;
        int linesInFirstCell = 0;
        for (const Platform::DrawOp& op : four->Ops(Kind::DrawString)) {
            if (op.y <= m + 20)
                continue; // the header band
            const int column = (op.x - m) / C;
            const int row = (op.y - m - 20) / R;
            SCOPED_TRACE(op.text.toStdString());
            EXPECT_GE(op.x, m + column * C + 3);
            EXPECT_LE(TextRight(op), m + (column + 1) * C - 3);
            EXPECT_GT(op.y - 9, m + 20 + row * R) << "below its row's top";
            EXPECT_LT(TextBottom(op), m + 20 + (row + 1) * R) << "above the grid line under its row";
            linesInFirstCell += column == 1 && row == 0 && op.text != QLatin1String("6/14/16") ? 1 : 0;
        }
        EXPECT_GE(linesInFirstCell, 4) << "the day's first lines still show";

        auto one = Surface();
        Calendar::FillWeek(*one, {false, Date(2016, 7, 4), printing});
        // P 282 or 267, Q 380 or 350: the right page's boxes end 15 pixels inside its outer edge.
        const int P = printing ? 267 : 282, Q = printing ? 350 : 380;
        for (const Platform::DrawOp& op : one->Ops(Kind::DrawString)) {
            SCOPED_TRACE(op.text.toStdString());
            const bool right = op.x > m + P;
            EXPECT_LE(TextRight(op), right ? m + 2 * P + 10 : m + P - 15);
            EXPECT_LE(TextBottom(op), m + Q - 2);
        }
    }
}

// ---- Fields longer than any box: only what a box can show is measured ----

// Fixed metrics that count the characters measured.
class CountingMetrics final : public Platform::TextMetrics
{
public:
    int TextHeight(const QFont&) const override { return 12; }
    int TextAscent(const QFont&) const override { return 9; }
    int StringWidth(const QFont&, const QString& text) const override
    {
        measured += text.size();
        return int(text.size()) * 8;
    }
    mutable qint64 measured = 0;
};

// The characters measured while drawing the calendar over a log of one entry, `entry`, dated
// Tuesday 5 July 2016; and what was drawn.
qint64 Measured(const QString& entry, bool fourWeeks, QStringList* drawn = nullptr)
{
    CalendarLog::Start();
    Globals::entry.append(entry);
    Globals::selected.append(true);
    Globals::numEntries = Globals::numSelected = 1;
    CountingMetrics counting;
    auto g = std::make_unique<Platform::RecordingGraphics>(600, 400);
    g->SetTextSize(12);
    g->SetTextMetrics(&counting);
    const Calendar::Page page{fourWeeks, Date(2016, fourWeeks ? 6 : 7, fourWeeks ? 13 : 4), false};
    Calendar::DrawFrame(*g, page);
    Calendar::FillWeek(*g, page);
    if (drawn != nullptr)
        *drawn = g->Strings();
    return counting.measured;
}

TEST_F(CalendarDrawing, ALongUnbrokenFieldIsMeasuredOnlyAsFarAsItsBoxShows)
{
    const auto entry = [](const QString& distance, const QString& time, const QString& route) {
        return QStringLiteral("07/05/16\tTR\t") + distance + u'\t' + time + QStringLiteral("\t\t") + route +
               QStringLiteral("\tok");
    };
    struct Case
    {
        const char* what;
        std::function<QString(int)> make; // the entry with a field of n characters
        bool bounded; // else the blanks after a word stay with its line: read once, not again per line
    };
    const Case cases[] = {
        {"an unbroken route", [&](int n) { return entry("5M", "0:40:00", QString(n, u'x')); }, true},
        {"a route of short words", [&](int n) { return entry("5M", "0:40:00", QStringLiteral("ab ").repeated(n / 3)); },
         true},
        {"a distance of digits", [&](int n) { return entry(QString(n, u'7') + u'M', "0:40:00", "Loop"); }, true},
        {"a time of digits", [&](int n) { return entry("5M", QString(n, u'9'), "Loop"); }, true},
        {"fields separated by TABs",
         [&](int n) { return entry("5M", "0:40:00", "Loop") + QStringLiteral("\tz").repeated(n / 2); }, true},
        {"a route of blanks before a word", [&](int n) { return entry("5M", "0:40:00", QString(n, u' ') + u'y'); },
         false},
    };
    for (const Case& c : cases) {
        for (bool fourWeeks : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (fourWeeks ? ", four weeks" : ", one week"));
            QStringList drawn;
            const qint64 hostile = Measured(c.make(100000), fourWeeks, &drawn);
            const qint64 smaller = Measured(c.make(10000), fourWeeks);
            if (c.bounded) {
                // However long the field, the same start of it is measured: what the box shows
                // and about as much again.
                EXPECT_EQ(hostile, smaller);
                EXPECT_LT(hostile, 60000);
            } else {
                EXPECT_LT(hostile, 5 * 100000);
            }
            EXPECT_FALSE(drawn.isEmpty());
        }
    }
}

// ---- The Calendar tab on the real window ----

class CalendarTab : public testing::Test
{
protected:
    void SetUp() override
    {
        CalendarLog::Start();
        Clock::SetNow(QDateTime(QDate(2016, 7, 6), QTime(14, 30)));
        w = KOVX::Instance();
        w->NumWeeksSelector->SetValue(0);
        Globals::numDisplayWeeks = 1;
        w->WeekScroll->SetMaximum(100);
        w->WeekScroll->SetValue(0);
        LogModel::SetFirstDisplayedWeek(1);
    }
    void TearDown() override
    {
        w->TabPanel->SetValue(0);
        w->NumWeeksSelector->SetValue(0);
        Clock::SetNow(std::nullopt);
        Globals::Reset();
    }

    KOVX* w = nullptr;
};

TEST_F(CalendarTab, SwitchingToFourWeeksAndBackShowsTheSameLastWeek)
{
    ASSERT_EQ(*Globals::firstDisplayedWeek, Date(2016, 7, 4));
    w->NumWeeksSelector->SetValue(1);
    EXPECT_EQ(Globals::numDisplayWeeks, 4);
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2016, 6, 13));
    EXPECT_EQ(w->WeekScroll->PageStep(), 4);
    w->NumWeeksSelector->SetValue(1); // the same number: nothing moves
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2016, 6, 13));
    w->NumWeeksSelector->SetValue(0);
    EXPECT_EQ(Globals::numDisplayWeeks, 1);
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2016, 7, 4));
    EXPECT_EQ(w->WeekScroll->PageStep(), 1);
    EXPECT_FALSE(Globals::noWeekCanvasPaint);
}

TEST_F(CalendarTab, WithoutAFirstWeekYetTheCalendarStartsOnTheCurrentWeek)
{
    // Start-up makes the first week whatever becomes of the default log (tested with the
    // application's open); the calendar still never meets a missing one.
    Globals::prefs[Globals::kStartWeek] = 1;
    Globals::firstDisplayedWeek.reset();
    w->NumWeeksSelector->SetValue(1);
    ASSERT_TRUE(Globals::firstDisplayedWeek.has_value());
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2016, 6, 13)) << "made for four weeks, not moved again";
    Globals::firstDisplayedWeek.reset();
    Platform::RecordingGraphics g(600, 400);
    w->PaintWeekCanvas(g);
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2016, 6, 13));
    EXPECT_TRUE(g.Strings().contains(QStringLiteral("6/13/16")));
}

TEST_F(CalendarTab, TheScrollBarCountsWeeksBackFromTheNewestEntry)
{
    CalendarLog::Add("01/05/16", "TR", "5M", "0:40:00");
    CalendarLog::Add("07/01/16", "TR", "5M", "0:40:00"); // a Friday, in the week of 27 June
    const struct
    {
        int weeks, startWeek, back;
        Date first;
    } cases[] = {
        {1, 1, 0, Date(2016, 6, 27)},  {1, 1, 10, Date(2016, 4, 18)}, {4, 1, 0, Date(2016, 6, 6)},
        {4, 1, 10, Date(2016, 3, 28)}, {1, 3, 0, Date(2016, 6, 26)},  {1, 2, 1, Date(2016, 6, 18)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weeks << " weeks, code " << c.startWeek << ", " << c.back << " back");
        w->NumWeeksSelector->SetValue(c.weeks == 1 ? 0 : 1);
        Globals::prefs[Globals::kStartWeek] = c.startWeek;
        w->WeekScroll->SetMaximum(30);
        w->WeekScroll->SetValue(29 - c.back);
        Globals::noWeekCanvasPaint = true;
        w->WeekScroll->SetValue(30 - c.back);
        EXPECT_EQ(*Globals::firstDisplayedWeek, c.first);
        EXPECT_EQ(Globals::firstDisplayedWeek->SecondOfDay(), 0);
        EXPECT_FALSE(Globals::noWeekCanvasPaint);
    }
}

TEST_F(CalendarTab, AnEmptyLogScrollsFromTheCurrentWeek)
{
    w->WeekScroll->SetMaximum(10);
    w->WeekScroll->SetValue(10);
    w->WeekScroll->SetValue(8);
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2016, 6, 20));
}

TEST_F(CalendarTab, TheCanvasDrawsOncePerChangeAndKeepsItsDrawing)
{
    CalendarLog::Add("07/05/16", "TR", "5M", "0:40:00", "River loop");
    ASSERT_TRUE(ShowActive(w));
    w->TabPanel->SetValue(3);
    ASSERT_EQ(*Globals::firstDisplayedWeek, Date(2016, 7, 4));
    const QImage first = w->WeekCanvas->grab().toImage();
    EXPECT_TRUE(Globals::noWeekCanvasPaint) << "drawn";
    // A change the calendar is not told of does not show until it is asked to draw again.
    CalendarLog::Add("07/06/16", "TS", "1000Y", "0:30:00");
    EXPECT_EQ(w->WeekCanvas->grab().toImage(), first);
    w->Activate();
    const QImage second = w->WeekCanvas->grab().toImage();
    EXPECT_NE(second, first);
    EXPECT_TRUE(Globals::noWeekCanvasPaint);
    // Another tab: the canvas draws nothing even when its flag is clear.
    w->TabPanel->SetValue(0);
    Globals::noWeekCanvasPaint = false;
    Platform::RecordingGraphics g(580, 379);
    w->WeekCanvas_Paint(g);
    EXPECT_TRUE(g.Ops().empty());
    EXPECT_FALSE(Globals::noWeekCanvasPaint);
}

TEST_F(CalendarTab, ThePaintingDrawsTheLayoutTheSelectorChooses)
{
    CalendarLog::Add("07/05/16", "TR", "5M", "0:40:00", "River loop");
    w->TabPanel->SetValue(3);
    for (int tab : {0, 1}) {
        w->NumWeeksSelector->SetValue(tab);
        Platform::RecordingGraphics g(600, 400);
        g.SetTextSize(12);
        Globals::noWeekCanvasPaint = false;
        w->WeekCanvas_Paint(g);
        EXPECT_TRUE(Globals::noWeekCanvasPaint);
        const QStringList strings = g.Strings();
        EXPECT_EQ(strings.contains(QStringLiteral("R: 5M (0:40:00) River loop")), tab == 0) << tab;
        EXPECT_EQ(strings.contains(QStringLiteral("Total")), tab == 1) << tab;
        // The whole canvas is erased before the frame.
        ASSERT_FALSE(g.Ops().empty());
        EXPECT_EQ(g.Ops()[0].kind, Kind::ClearRect);
        EXPECT_EQ(g.Ops()[0].width, 600);
    }
}

TEST_F(CalendarTab, APrintedCalendarFillsAPdfPage)
{
    // A full week: a day of many entries, every sport in the totals.
    CalendarLog::Add("06/14/16", "TY", "", "1:00:00");
    for (int i = 0; i < 20; ++i)
        CalendarLog::Add("07/05/16", i % 2 == 0 ? "TR" : "TS", i % 2 == 0 ? "5M" : "1000Y", "0:40:00",
                         "River loop past the old mill and back over the long bridge");
    CalendarLog::Add("07/06/16", "TA", "30M", "2:00:00");
    CalendarLog::Add("07/07/16", "TY", "", "1:00:00");
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("STRIVELOG_KEEP_CALENDAR_PDF");
    for (int tab : {0, 1}) {
        w->NumWeeksSelector->SetValue(tab);
        const QString path = keep.isEmpty()
                                 ? dir.filePath(QStringLiteral("calendar.pdf"))
                                 : keep + (tab == 0 ? QStringLiteral("-1week.pdf") : QStringLiteral("-4weeks.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        {
            Platform::PrinterPages pages(printer);
            ASSERT_TRUE(pages.IsActive());
            Globals::printing = true;
            w->PaintWeekCanvas(pages.Surface());
            Globals::printing = false;
            EXPECT_EQ(pages.PageCount(), 1);
        }
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
        EXPECT_GT(pdf.size(), 1000);
        EXPECT_TRUE(Globals::noWeekCanvasPaint);
    }
}

} // namespace
