// The graph's picture, read from a recording surface with fixed text metrics (every line 12 high
// with its baseline at 9, every character 8 wide unless a test says otherwise): the frame and the
// plot area on screen and on paper with the title, the grid and its labels, the period lines and
// labels, the stacked bars in the sports' colours, the calorie note and the legend; values that
// are endless or no number; and the window's drawing routine with the canvas's paint-once flag.

#include "TotalsLog.h"
#include "mainwindow/KOVX.h"
#include "model/LogModel.h"
#include "platform/Pages.h"
#include "platform/RecordingGraphics.h"
#include "platform/TextMetrics.h"
#include "totals/GraphDrawing.h"
#include "totals/GraphValues.h"
#include "totals/Totals.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using GraphValues::Bars;
using GraphValues::Choices;
using Platform::DrawOp;
using Platform::RecordingGraphics;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

const QColor kRunning(0, 0, 255);
const QColor kCycling(255, 0, 0);
const QColor kNone(0, 128, 0);

Choices MakeChoices(int type, int sport, int periodKind, int periods, const QString& typeText = {})
{
    Choices choices;
    choices.type = type;
    choices.typeText = typeText;
    choices.sport = sport;
    choices.periodKind = periodKind;
    choices.periods = periods;
    return choices;
}

// The bars of `choices` ending with the period of `newest`, all 0; a test sets the segments it
// wants with Set and then Finish finds the extremes as the graph's values do.
Bars EmptyBars(const Choices& choices, const Date& newest)
{
    Bars bars;
    bars.type = choices.type;
    const Totals::BarLayout layout = Totals::BarsFor(choices.periods);
    bars.barCount = layout.barCount;
    bars.labelStep = layout.labelStep;
    Date start = GraphValues::FirstPeriodStart(choices.periodKind, newest, bars.barCount);
    for (int b = 0; b < bars.barCount; ++b) {
        bars.periodStarts.push_back(start);
        start = GraphValues::NextPeriodStart(choices.periodKind, start);
    }
    bars.values.assign(size_t(bars.barCount), GraphValues::Segments{});
    bars.periodTotals.assign(size_t(bars.barCount), 0.0F);
    return bars;
}

// Bar `bar` counts from 1, the oldest, as the drawing does.
void Set(Bars& bars, int bar, int sport, float value)
{
    bars.values[size_t(bar - 1)][size_t(sport)] = value;
    bars.periodTotals[size_t(bar - 1)] += value;
}

void Finish(Bars& bars)
{
    for (int b = 0; b < bars.barCount; ++b) {
        const float v = bars.Value(b);
        if (v > bars.maxTotal)
            bars.maxTotal = v;
        if (v < bars.minPositiveTotal && v > 0)
            bars.minPositiveTotal = v;
    }
}

QRect RectOf(const DrawOp& op)
{
    return {op.x, op.y, op.width, op.height};
}

// The filled rectangles that are neither the frame's band, the plot background, the calorie note
// nor the legend: the bar segments, wherever they stand.
std::vector<DrawOp> Segments(const RecordingGraphics& g, const GraphDrawing::Geometry& geo)
{
    std::vector<DrawOp> segments;
    const QRect plot(geo.plotLeft, geo.plotTop, geo.plotWidth, geo.plotHeight);
    for (const DrawOp& op : g.Ops(DrawOp::Kind::FillRect)) {
        if (RectOf(op) == plot || op.color == QColor(255, 255, 255) || op.color == QColor(192, 192, 192))
            continue;
        segments.push_back(op);
    }
    return segments;
}

std::vector<DrawOp> StringsOfSize(const RecordingGraphics& g, int size)
{
    std::vector<DrawOp> strings;
    for (const DrawOp& op : g.Ops(DrawOp::Kind::DrawString)) {
        if (op.font.pixelSize() == size)
            strings.push_back(op);
    }
    return strings;
}

QStringList Texts(const std::vector<DrawOp>& ops)
{
    QStringList texts;
    for (const DrawOp& op : ops)
        texts << op.text;
    return texts;
}

class GraphDrawingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TotalsLog::Start(1);
        Globals::sportColor[0] = {0, 128, 0};
        Globals::sportColor[1] = {0, 0, 255};
        Globals::sportColor[2] = {255, 0, 0};
    }
    void TearDown() override { Globals::Reset(); }

    const Date newest{2005, 3, 7};
};

TEST_F(GraphDrawingTest, FrameAndPlotAreaOnScreenAndOnPaper)
{
    const Choices choices = MakeChoices(GraphValues::kTime, 0, Totals::kWeekly, 13);
    Bars bars = EmptyBars(choices, newest);
    Finish(bars);
    struct Case
    {
        bool printing;
        int top;
    };
    for (const Case c : {Case{false, 10}, Case{true, 50}}) {
        SCOPED_TRACE(c.printing);
        RecordingGraphics g(640, 400);
        GraphDrawing::Draw(g, choices, bars, c.printing);
        std::vector<DrawOp> ops = g.Ops();
        ASSERT_GE(ops.size(), 5U);
        if (c.printing) {
            // The title first, dark blue "Ariel" 14, centred over the plot area, 10 below the top.
            const DrawOp title = ops.front();
            ops.erase(ops.begin());
            EXPECT_EQ(title.kind, DrawOp::Kind::DrawString);
            EXPECT_EQ(title.text, QStringLiteral("HOURS EXERCISE PER WEEK"));
            EXPECT_EQ(title.font.family(), QStringLiteral("Ariel"));
            EXPECT_EQ(title.font.pixelSize(), 14);
            EXPECT_EQ(title.color, QColor(0, 0, 192));
            EXPECT_EQ(title.x, 55 + 570 / 2 - 23 * 8 / 2);
            EXPECT_EQ(title.y, 9 + 10);
        }
        const int h = 400 - c.top - 50;
        EXPECT_EQ(ops[0].kind, DrawOp::Kind::DrawRect);
        EXPECT_EQ(RectOf(ops[0]), QRect(50, c.top, 580, h));
        EXPECT_EQ(ops[0].color, QColor(0, 0, 0));
        EXPECT_EQ(ops[1].kind, DrawOp::Kind::FillRect);
        EXPECT_EQ(RectOf(ops[1]), QRect(51, c.top + 1, 578, h - 2));
        EXPECT_EQ(ops[1].color, QColor(192, 192, 192));
        EXPECT_EQ(ops[2].kind, DrawOp::Kind::DrawRect);
        EXPECT_EQ(RectOf(ops[2]), QRect(54, c.top + 4, 572, h - 8));
        EXPECT_EQ(ops[3].kind, DrawOp::Kind::FillRect);
        EXPECT_EQ(RectOf(ops[3]), QRect(55, c.top + 5, 570, h - 10));
        EXPECT_EQ(ops[3].color, QColor(245, 245, 245));
        if (!c.printing) {
            EXPECT_FALSE(g.Strings().contains(QStringLiteral("HOURS EXERCISE PER WEEK")));
        }
    }
}

// No value above 0: the axis 0..5 with its nine inner lines labelled, the period labels, no bar,
// and no legend, since there is no sport to list (an empty box 10 by 10 used to be drawn).
TEST_F(GraphDrawingTest, AnEmptyGraphHasItsGridAndNoLegend)
{
    const Choices choices = MakeChoices(GraphValues::kTime, 0, Totals::kWeekly, 13);
    Bars bars = EmptyBars(choices, newest);
    Finish(bars);
    RecordingGraphics g(640, 400);
    GraphDrawing::Draw(g, choices, bars, false);
    const GraphDrawing::Geometry geo = GraphDrawing::GeometryFor(640, 400, false);

    std::vector<DrawOp> gridLines;
    for (const DrawOp& op : g.Ops(DrawOp::Kind::DrawLine)) {
        if (op.y == op.y2)
            gridLines.push_back(op);
    }
    ASSERT_EQ(gridLines.size(), 9U);
    const std::vector<DrawOp> labels = StringsOfSize(g, 10);
    ASSERT_EQ(Texts(labels), QStringList({"0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5"}));
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        // The plot area is 330 high: a line every 33, from the bottom at 345.
        const int y = 345 - 33 * k;
        const DrawOp& line = gridLines[size_t(k - 1)];
        EXPECT_EQ(QLine(line.x, line.y, line.x2, line.y2), QLine(55, y, 624, y));
        EXPECT_EQ(line.color, QColor(228, 228, 228));
        // Right-aligned 10 left of the plot area, centred on the line by half the ascent.
        const DrawOp& label = labels[size_t(k - 1)];
        EXPECT_EQ(label.x + label.width, 45);
        EXPECT_EQ(label.y, y + 4);
        EXPECT_EQ(label.color, QColor(0, 0, 0));
    }

    EXPECT_TRUE(Segments(g, geo).empty());
    const std::vector<DrawOp> periodLabels = StringsOfSize(g, 9);
    ASSERT_FALSE(periodLabels.empty());
    EXPECT_EQ(periodLabels[0].text, QStringLiteral("12/13/04"));
    EXPECT_EQ(QPoint(periodLabels[0].x, periodLabels[0].y), QPoint(95 - 32, 345 + 12 + 10));

    for (const DrawOp& op : g.Ops())
        EXPECT_NE(op.color, QColor(255, 255, 255)) << "no white box";
    EXPECT_EQ(g.Ops(DrawOp::Kind::DrawRect).size(), 2U) << "the frame only";
}

// 104 weeks make 111 bars with a label every 8th; on a canvas 640 wide each bar is
// Int(570 x 0.4 / 111) = 2 wide.
TEST_F(GraphDrawingTest, A104WeekGraphHasNarrowBarsAndALabelEveryEighthPeriod)
{
    const Choices choices = MakeChoices(GraphValues::kTime, 1, Totals::kWeekly, 104);
    Bars bars = EmptyBars(choices, newest);
    ASSERT_EQ(bars.barCount, 111);
    for (int i = 1; i <= 111; ++i)
        Set(bars, i, 1, 1);
    Finish(bars);
    // Narrow characters, so that every label finds room.
    RecordingGraphics g(640, 400, 12, 3);
    GraphDrawing::Draw(g, choices, bars, false);
    const GraphDrawing::Geometry geo = GraphDrawing::GeometryFor(640, 400, false);
    EXPECT_EQ(GraphDrawing::BarWidth(geo, 111), 2);

    std::vector<DrawOp> periodLines;
    for (const DrawOp& op : g.Ops(DrawOp::Kind::DrawLine)) {
        if (op.x == op.x2)
            periodLines.push_back(op);
    }
    const std::vector<DrawOp> labels = StringsOfSize(g, 9);
    ASSERT_EQ(periodLines.size(), 13U);
    ASSERT_EQ(labels.size(), 13U);
    for (int n = 1; n <= 13; ++n) {
        SCOPED_TRACE(n);
        const int i = 8 * n;
        const int xc = int(55 + i * 570.0 / 112);
        const DrawOp& line = periodLines[size_t(n - 1)];
        EXPECT_EQ(QLine(line.x, line.y, line.x2, line.y2), QLine(xc, 15, xc, 344));
        const DrawOp& label = labels[size_t(n - 1)];
        EXPECT_EQ(label.text, LogModel::ShortDate(bars.periodStarts[size_t(i - 1)], false));
        EXPECT_EQ(label.x, int(xc - label.width / 2.0));
        EXPECT_EQ(label.y, 345 + 12 + 10);
    }

    // Every bar: 2 wide around its centre, 1 on an axis of 0..5 is 66 of 330 high.
    const std::vector<DrawOp> segments = Segments(g, geo);
    ASSERT_EQ(segments.size(), 111U);
    for (int i = 1; i <= 111; ++i) {
        const int xc = int(55 + i * 570.0 / 112);
        EXPECT_EQ(RectOf(segments[size_t(i - 1)]), QRect(xc - 1, 345 - 66, 2, 66)) << i;
    }
}

// A label whose left end would come within 10 of the last drawn label's right end is left out.
TEST_F(GraphDrawingTest, CrowdedPeriodLabelsAreLeftOut)
{
    const Choices choices = MakeChoices(GraphValues::kTime, 0, Totals::kYearly, 16);
    Bars bars = EmptyBars(choices, Date(2017, 6, 1));
    Finish(bars);
    // A plot area 230 wide: 16 years 13.5 apart, each label 32 wide.
    RecordingGraphics g(300, 300);
    GraphDrawing::Draw(g, choices, bars, false);
    const std::vector<DrawOp> labels = StringsOfSize(g, 9);
    // Years 1, 5, 9 and 13: each of the others would start within 10 of the last label drawn (the
    // 4th at 93, one short of the 2nd's right end 84 plus 10).
    EXPECT_EQ(Texts(labels), QStringList({"2002", "2006", "2010", "2014"}));
    for (size_t n = 1; n < labels.size(); ++n)
        EXPECT_GT(labels[n].x, labels[n - 1].x + labels[n - 1].width + 10);
}

// Sport row 0 at the bottom of the stack, each segment in its sport's colour, standing on the one
// below; the legend lists the sports with a segment, each name in its colour.
TEST_F(GraphDrawingTest, SegmentsStackBySportInTheirColoursWithALegend)
{
    const Choices choices = MakeChoices(GraphValues::kTime, 0, Totals::kWeekly, 13);
    Bars bars = EmptyBars(choices, newest);
    Set(bars, 13, 0, 1);
    Set(bars, 13, 1, 2);
    Set(bars, 13, 2, 3);
    Set(bars, 12, 1, 0.5F);
    Finish(bars);
    RecordingGraphics g(640, 400);
    GraphDrawing::Draw(g, choices, bars, false);
    const GraphDrawing::Geometry geo = GraphDrawing::GeometryFor(640, 400, false);

    // The axis runs 0..10 (top 6, span raised to 10): an hour is 33 high.
    const int xc12 = int(55 + 12 * 570.0 / 14);
    const int xc13 = int(55 + 13 * 570.0 / 14);
    const int width = GraphDrawing::BarWidth(geo, 13);
    EXPECT_EQ(width, 17);
    const std::vector<DrawOp> segments = Segments(g, geo);
    ASSERT_EQ(segments.size(), 4U);
    EXPECT_EQ(RectOf(segments[0]), QRect(int(xc12 - 8.5), 345 - 17, width, 17));
    EXPECT_EQ(segments[0].color, kRunning);
    EXPECT_EQ(RectOf(segments[1]), QRect(int(xc13 - 8.5), 345 - 33, width, 33));
    EXPECT_EQ(segments[1].color, kNone);
    EXPECT_EQ(RectOf(segments[2]), QRect(int(xc13 - 8.5), 312 - 66, width, 66));
    EXPECT_EQ(segments[2].color, kRunning);
    EXPECT_EQ(RectOf(segments[3]), QRect(int(xc13 - 8.5), 246 - 99, width, 99));
    EXPECT_EQ(segments[3].color, kCycling);

    // "None", "Running", "Cycling": the widest is 7 characters, 56.
    const std::vector<DrawOp> names = StringsOfSize(g, 10);
    std::vector<DrawOp> legend(names.end() - 3, names.end());
    EXPECT_EQ(Texts(legend), QStringList({"None", "Running", "Cycling"}));
    const int left = 55 + 570 - 56 - 15;
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(legend[size_t(n)].x, left);
        EXPECT_EQ(legend[size_t(n)].y, 15 + 10 + 9 + 12 * n);
    }
    EXPECT_EQ(legend[0].color, kNone);
    EXPECT_EQ(legend[1].color, kRunning);
    EXPECT_EQ(legend[2].color, kCycling);
    const std::vector<DrawOp> boxes = g.Ops(DrawOp::Kind::DrawRect);
    EXPECT_EQ(RectOf(boxes.back()), QRect(left - 5, 20, 66, 3 * 12 + 10));

    // One sport chosen: the same bars, no legend.
    RecordingGraphics one(640, 400);
    GraphDrawing::Draw(one, MakeChoices(GraphValues::kTime, 1, Totals::kWeekly, 13), bars, false);
    EXPECT_EQ(StringsOfSize(one, 10).size(), 9U) << "the value labels only";
}

// The legend never hides a bar: at the top right it stood over the newest bars, and a newest bar
// reaching the top of the axis lost its top behind it. When the legend or the calorie note would
// cover a bar, the axis ends below them; the bars keep their proportions to the axis.
TEST_F(GraphDrawingTest, TheLegendAndTheNoteCoverNoBar)
{
    struct Case
    {
        int type;
        int periods;
    };
    const std::vector<Case> cases = {{GraphValues::kTime, 13},     {GraphValues::kTime, 26},
                                     {GraphValues::kTime, 52},     {GraphValues::kTime, 104},
                                     {GraphValues::kCalories, 52}, {GraphValues::kCalories, 104}};
    for (const bool printing : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("type %1, %2 weeks%3")
                             .arg(c.type)
                             .arg(c.periods)
                             .arg(printing ? QStringLiteral(", on paper") : QString())
                             .toStdString());
            const Choices choices = MakeChoices(c.type, 0, Totals::kWeekly, c.periods);
            Bars bars = EmptyBars(choices, newest);
            // Every week 4 hours of running and 6 of cycling, the axis 0..10 that the bars fill; the
            // oldest week has half as much.
            const float scale = c.type == GraphValues::kCalories ? 1000 : 1;
            for (int b = 1; b <= bars.barCount; ++b) {
                Set(bars, b, 1, (b == 1 ? 2 : 4) * scale);
                Set(bars, b, 2, (b == 1 ? 3 : 6) * scale);
            }
            Finish(bars);
            RecordingGraphics g(640, 400);
            GraphDrawing::Draw(g, choices, bars, printing);
            const GraphDrawing::Geometry geo = GraphDrawing::GeometryFor(640, 400, printing);
            const QRect plot(geo.plotLeft, geo.plotTop, geo.plotWidth, geo.plotHeight);

            std::vector<QRect> boxes;
            for (const DrawOp& op : g.Ops(DrawOp::Kind::DrawRect)) {
                if (plot.contains(RectOf(op)))
                    boxes.push_back(RectOf(op));
            }
            ASSERT_EQ(boxes.size(), c.type == GraphValues::kCalories ? 2U : 1U) << "the note and the legend";
            EXPECT_EQ(boxes.back().right(), plot.right() - 10) << "the legend stays at the top right";
            EXPECT_EQ(boxes.back().top(), plot.top() + 5);

            const std::vector<DrawOp> segments = Segments(g, geo);
            ASSERT_EQ(segments.size(), size_t(2 * bars.barCount));
            for (const DrawOp& segment : segments) {
                EXPECT_TRUE(plot.contains(RectOf(segment)));
                for (const QRect& box : boxes)
                    EXPECT_FALSE(box.intersects(RectOf(segment)))
                        << "box at " << box.x() << "," << box.y() << " over the segment at " << segment.x << ","
                        << segment.y;
            }
            // The oldest bar is half as tall as the others, which all reach the top of the axis.
            const int full = segments[2].height + segments[3].height;
            EXPECT_NEAR(segments[0].height + segments[1].height, full / 2.0, 1.0);
            const int axisTop = segments[3].y;
            EXPECT_EQ(segments.back().y, axisTop);
            // The grid's labels stand on the same axis: the top label "9" a tenth of it below its top.
            const std::vector<DrawOp> labels = StringsOfSize(g, 10);
            auto nine = std::find_if(labels.begin(), labels.end(), [scale](const DrawOp& op) {
                return op.text == QString::number(9 * double(scale));
            });
            ASSERT_NE(nine, labels.end());
            EXPECT_NEAR(nine->y - 4, axisTop + full / 10.0, 1.0);
        }
    }
}

// A pace in minutes per mile from 7.3 to 9.1: the axis 7.0..12.0 with eleven time labels, bars
// counting from the bottom of the axis.
TEST_F(GraphDrawingTest, APaceGraphLabelsBothEndsWithTimes)
{
    const Choices choices = MakeChoices(GraphValues::kPace, 1, Totals::kWeekly, 13);
    Bars bars = EmptyBars(choices, newest);
    Set(bars, 12, 1, 7.3F);
    Set(bars, 13, 1, 9.1F);
    bars.paceCode = QStringLiteral("mpm");
    Finish(bars);
    RecordingGraphics g(640, 400);
    GraphDrawing::Draw(g, choices, bars, false);
    const GraphDrawing::Geometry geo = GraphDrawing::GeometryFor(640, 400, false);

    const std::vector<DrawOp> labels = StringsOfSize(g, 10);
    EXPECT_EQ(Texts(labels), QStringList({"7:00", "7:30", "8:00", "8:30", "9:00", "9:30", "10:00", "10:30", "11:00",
                                          "11:30", "12:00"}));
    EXPECT_EQ(labels.front().y, 345 + 4);
    EXPECT_EQ(labels.back().y, 15 + 4);

    const std::vector<DrawOp> segments = Segments(g, geo);
    ASSERT_EQ(segments.size(), 2U);
    EXPECT_EQ(segments[0].height, 20) << "(7.3 - 7) / 5 of 330";
    EXPECT_EQ(segments[1].height, 139) << "(9.1 - 7) / 5 of 330";
}

// Keyword graphs: gray bars from segment 1, no legend even for all sports; an averaged keyword
// keeps its raised bottom, whose ends have no labels.
TEST_F(GraphDrawingTest, KeywordGraphsHaveGrayBarsAndNoLegend)
{
    const Choices choices = MakeChoices(GraphValues::kFirstKeyword, 0, Totals::kWeekly, 13, QStringLiteral("Weight"));
    Bars bars = EmptyBars(choices, newest);
    bars.keyword.key = QStringLiteral("Wt=");
    bars.keyword.averaged = true;
    Set(bars, 12, 1, 150);
    Set(bars, 13, 1, 155);
    Finish(bars);
    RecordingGraphics g(640, 400);
    GraphDrawing::Draw(g, choices, bars, false);
    const GraphDrawing::Geometry geo = GraphDrawing::GeometryFor(640, 400, false);

    // The axis 149..159.
    EXPECT_EQ(Texts(StringsOfSize(g, 10)),
              QStringList({"150", "151", "152", "153", "154", "155", "156", "157", "158"}));
    const std::vector<DrawOp> segments = Segments(g, geo);
    ASSERT_EQ(segments.size(), 2U);
    for (const DrawOp& op : segments)
        EXPECT_EQ(op.color, QColor(128, 128, 128));
    EXPECT_EQ(segments[0].height, 33);
    EXPECT_EQ(segments[1].height, 198);
    EXPECT_TRUE(g.Ops(DrawOp::Kind::DrawRect).size() == 2U) << "the frame only";
}

// Calories: the note in the top left corner of the plot area, the legend in the top right.
TEST_F(GraphDrawingTest, TheCalorieNoteStandsTopLeft)
{
    const Choices choices = MakeChoices(GraphValues::kCalories, 0, Totals::kMonthly, 12);
    Bars bars = EmptyBars(choices, newest);
    Set(bars, 3, 1, 12345);
    Finish(bars);
    RecordingGraphics g(640, 400);
    GraphDrawing::Draw(g, choices, bars, false);

    const std::vector<DrawOp> notes = StringsOfSize(g, 12);
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].text, QStringLiteral("3500 cals=1 pound"));
    EXPECT_EQ(notes[0].color, QColor(0, 0, 255));
    EXPECT_EQ(QPoint(notes[0].x, notes[0].y), QPoint(65, 15 + 10 + 9));
    const std::vector<DrawOp> frames = g.Ops(DrawOp::Kind::DrawRect);
    ASSERT_EQ(frames.size(), 4U) << "frame, note and legend";
    EXPECT_EQ(RectOf(frames[2]), QRect(60, 20, 17 * 8 + 10, 12 + 10));
    EXPECT_EQ(RectOf(frames[3]), QRect(55 + 570 - 56 - 20, 20, 56 + 10, 12 + 10)) << "Running alone";
    EXPECT_EQ(Texts(StringsOfSize(g, 10)).mid(0, 9),
              QStringList({"2500", "5000", "7500", "10000", "12500", "15000", "17500", "20000", "22500"}));
    EXPECT_EQ(StringsOfSize(g, 9).front().text, QStringLiteral("Apr 04"));
}

// The calories of a long log's months and years, and the yards swum in a year, at the real fonts on
// screen and on paper: every value label is a whole number, written out without an exponent, and
// begins inside the drawing, in the margin left of the frame.
TEST_F(GraphDrawingTest, LargeValueLabelsAreDrawnWholeInTheLeftMargin)
{
    struct Case
    {
        const char* what;
        int type;
        int sport;
        int periodKind;
        int periods;
        float largest;
        float smallest;
    };
    const Case cases[] = {
        {"monthly calories", GraphValues::kCalories, 0, Totals::kMonthly, 12, 1708573.0F, 185811.4F},
        {"yearly calories", GraphValues::kCalories, 0, Totals::kYearly, 16, 13169040.0F, 2193521.0F},
        {"yards swum in a year", GraphValues::kDistance, 1, Totals::kYearly, 4, 9767386.0F, 976738.6F},
        {"a century of years", GraphValues::kCalories, 0, Totals::kYearly, 4, 987654321.0F, 1234567.0F},
    };
    const Platform::DeviceTextMetrics real;
    for (const Case& c : cases) {
        for (const bool printing : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1%2").arg(QLatin1String(c.what), printing ? " on paper" : "").toStdString());
            const Choices choices = MakeChoices(c.type, c.sport, c.periodKind, c.periods);
            Bars bars = EmptyBars(choices, newest);
            Set(bars, 1, 1, c.smallest);
            Set(bars, 2, 1, c.largest);
            Finish(bars);
            RecordingGraphics g(640, 400);
            g.SetTextMetrics(&real);
            GraphDrawing::Draw(g, choices, bars, printing);
            const GraphDrawing::Geometry geo = GraphDrawing::GeometryFor(640, 400, printing);
            int labels = 0;
            for (const DrawOp& op : g.Ops(DrawOp::Kind::DrawString)) {
                if (op.x >= geo.leftMargin || op.y > geo.plotTop + geo.plotHeight)
                    continue; // the period labels below the plot area
                ++labels;
                EXPECT_GE(op.x, 0) << op.text.toStdString();
                EXPECT_LE(op.x + op.width, geo.leftMargin) << op.text.toStdString();
                bool number = false;
                op.text.toDouble(&number);
                EXPECT_TRUE(number && !op.text.contains(u'e')) << op.text.toStdString();
            }
            EXPECT_EQ(labels, 9);
        }
    }
}

// Values that are endless (a keyword written as 1e300), huge or no number: every bar stands inside
// the plot area and every label is a number.
TEST_F(GraphDrawingTest, EndlessAndHugeValuesStayInsideThePlotArea)
{
    struct Case
    {
        const char* what;
        int type;
        bool averaged;
    };
    for (const Case c :
         {Case{"time", GraphValues::kTime, false}, Case{"summed keyword", GraphValues::kFirstKeyword, false},
          Case{"averaged keyword", GraphValues::kFirstKeyword, true}}) {
        SCOPED_TRACE(c.what);
        const Choices choices = MakeChoices(c.type, 1, Totals::kWeekly, 13, QStringLiteral("Laps"));
        Bars bars = EmptyBars(choices, newest);
        bars.keyword.averaged = c.averaged;
        Set(bars, 2, 1, kInf);
        Set(bars, 4, 1, std::numeric_limits<float>::max());
        Set(bars, 6, 1, std::nanf(""));
        Set(bars, 8, 1, -kInf);
        Set(bars, 10, 1, 1e30F);
        Set(bars, 12, 1, 5);
        Finish(bars);
        RecordingGraphics g(640, 400);
        GraphDrawing::Draw(g, choices, bars, false);
        const GraphDrawing::Geometry geo = GraphDrawing::GeometryFor(640, 400, false);
        const QRect plot(geo.plotLeft, geo.plotTop, geo.plotWidth, geo.plotHeight);
        for (const DrawOp& op : g.Ops(DrawOp::Kind::FillRect))
            EXPECT_TRUE(op.height >= 0 && QRect(0, 0, 640, 400).contains(RectOf(op)));
        const std::vector<DrawOp> segments = Segments(g, geo);
        for (const DrawOp& op : segments)
            EXPECT_TRUE(plot.contains(RectOf(op)));
        // The endless bar reaches the top of the axis.
        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(segments[0].x, int(GraphDrawing::BarCentre(geo, 2, 13) - GraphDrawing::BarWidth(geo, 13) / 2.0));
        EXPECT_EQ(segments[0].y, geo.plotTop);
        EXPECT_EQ(segments[0].height, geo.plotHeight);
        for (const QString& text : g.Strings()) {
            EXPECT_FALSE(text.contains(QLatin1String("inf"), Qt::CaseInsensitive)) << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1String("nan"), Qt::CaseInsensitive)) << text.toStdString();
        }
    }
}

// From the log's own texts: a keyword written as 1e300 or as a huge time, and totals rows with
// hours of 1e300 or "inf"; the graph of each stays inside its plot area.
TEST_F(GraphDrawingTest, HugeValuesWrittenInTheLogStayInsideThePlotArea)
{
    Globals::keyword[0] = QStringLiteral("1\tSleep\tHours Slept");
    Globals::keyword[1] = QStringLiteral("2\tLaps\tLaps Swum");
    Globals::numKeywords = 2;
    const auto add = [](const char* date, const char* comment) {
        Globals::entry.append(QString::fromLatin1(date) + QStringLiteral("\tTR\t5M\t40:00\t\troute\t") +
                              QString::fromLatin1(comment));
        Globals::selected.append(true);
        ++Globals::numEntries;
        ++Globals::numSelected;
    };
    add("02/28/05", "Laps=1e300 Sleep=1e300");
    add("03/01/05", "Laps=3 Sleep=7");
    add("03/08/05", "Laps=99999999:00:00 Sleep=-1e300");

    const std::vector<QStringList> rows = {
        {QStringLiteral("02/28/05"), QStringLiteral("Running"), QStringLiteral("1"), QStringLiteral("1e300")},
        {QStringLiteral("03/07/05"), QStringLiteral("Running"), QStringLiteral("1"), QStringLiteral("inf")},
        {QStringLiteral("Total"), QStringLiteral("Running"), QStringLiteral("2"), QStringLiteral("3")},
    };
    GraphValues::TotalsRows reader;
    reader.count = [&rows] { return int(rows.size()); };
    reader.cell = [&rows](int row, int column) { return rows[size_t(row)].value(column); };

    struct Case
    {
        const char* what;
        int type;
        const char* typeText;
    };
    for (const Case c :
         {Case{"summed keyword", GraphValues::kFirstKeyword, "Laps Swum"},
          Case{"averaged keyword", GraphValues::kFirstKeyword, "Hours Slept"}, Case{"hours", GraphValues::kTime, ""}}) {
        SCOPED_TRACE(c.what);
        const Choices choices = MakeChoices(c.type, 0, Totals::kWeekly, 13, QString::fromLatin1(c.typeText));
        const Bars bars = GraphValues::Compute(choices, newest, reader);
        RecordingGraphics g(640, 400);
        GraphDrawing::Draw(g, choices, bars, false);
        const GraphDrawing::Geometry geo = GraphDrawing::GeometryFor(640, 400, false);
        const QRect plot(geo.plotLeft, geo.plotTop, geo.plotWidth, geo.plotHeight);
        const std::vector<DrawOp> segments = Segments(g, geo);
        EXPECT_FALSE(segments.empty());
        for (const DrawOp& op : segments)
            EXPECT_TRUE(plot.contains(RectOf(op)));
        for (const QString& text : g.Strings())
            EXPECT_FALSE(text.contains(QLatin1String("inf")) || text.contains(QLatin1String("nan")))
                << text.toStdString();
    }
}

// The window's routine: the graph of the choices on show, on the canvas once per change; on paper
// with the title, one page.
class GraphCanvasTest : public testing::Test
{
protected:
    void SetUp() override
    {
        w = KOVX::Instance();
        TotalsLog::Start(1);
        w->TabPanel->SetValue(0);
        w->GraphTypePopup->SetListIndex(0);
        w->GraphSportPopup->DeleteAllRows();
        w->GraphSportPopup->AddRow(QStringLiteral("All Sports"));
        for (int s = 1; s <= Globals::numSports; ++s)
            w->GraphSportPopup->AddRow(Globals::sport[s][Globals::kSportName]);
        w->GraphSportPopup->SetListIndex(0);
        TotalsLog::Add("03/01/05", "R", "6M", "1:00:00");
        TotalsLog::Add("03/02/05", "C", "30M", "1:30:00");
        TotalsLog::Add("03/08/05", "R", "5M", "40:00");
        w->TabPanel->SetValue(5);
        w->FillTotalsListBox();
    }
    void TearDown() override
    {
        Globals::printing = false;
        w->TabPanel->SetValue(0);
        w->GraphSportPopup->DeleteAllRows();
        Globals::Reset();
        w->TotalsListBox->DeleteAllRows();
    }
    KOVX* w = nullptr;
};

TEST_F(GraphCanvasTest, TheCanvasDrawsTheGraphOncePerChange)
{
    Globals::noGraphCanvasPaint = false;
    w->GraphCanvas->Clear();
    w->GraphCanvas->grab();
    EXPECT_TRUE(Globals::noGraphCanvasPaint);
    const QImage drawn = w->GraphCanvas->Image();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.pixel(51, 11), qRgb(192, 192, 192)) << "the band of the frame";

    // The flag is set: a paint draws nothing, and the canvas keeps showing the graph.
    Platform::RecordingGraphics g(w->GraphCanvas->width(), w->GraphCanvas->height());
    w->GraphCanvas_Paint(g);
    EXPECT_TRUE(g.Ops().empty());
    w->GraphCanvas->grab();
    EXPECT_EQ(w->GraphCanvas->Image(), drawn);

    // Drawn directly, the routine draws the bars of the window's choices.
    w->PaintGraphCanvas(g);
    bool running = false;
    for (const DrawOp& op : g.Ops(DrawOp::Kind::FillRect))
        running = running || op.color == kRunning;
    EXPECT_TRUE(running);
    EXPECT_TRUE(g.Strings().contains(QStringLiteral("Cycling"))) << "in the legend";
}

TEST_F(GraphCanvasTest, OnPaperTheGraphHasItsTitleOnOnePage)
{
    Platform::RecordingPages pages;
    Globals::printing = true;
    Globals::noGraphCanvasPaint = false;
    w->PaintGraphCanvas(pages.Surface());
    EXPECT_TRUE(Globals::noGraphCanvasPaint);
    EXPECT_EQ(pages.PageCount(), 1);
    const std::vector<DrawOp>& ops = pages.Recording().Ops();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front().text, QStringLiteral("HOURS EXERCISE PER WEEK"));
    EXPECT_EQ(ops.front().font.family(), QStringLiteral("Ariel"));
    EXPECT_EQ(RectOf(ops[1]), QRect(50, 50, 468 - 60, 648 - 100));
    for (const DrawOp& op : pages.Recording().Ops(DrawOp::Kind::DrawString))
        EXPECT_EQ(op.font.family(), QStringLiteral("Ariel")) << op.text.toStdString();
}

} // namespace
