// The graph's vertical axis: its ends rounded from the largest and the smallest positive bar, the
// values and texts of its labels, and how high a bar of any value stands on it, also for values
// that are endless or no number at all.

#include "totals/GraphScale.h"
#include "totals/GraphValues.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Passed as the smallest positive bar when no bar is above 0; the graph-values tests expect
// Bars::minPositiveTotal to hold this same figure in that case.
constexpr float kNoPositiveBar = 1000000;
// Both extremes feed Make and BarHeight below, which must still give a finite axis and a height
// inside the plot.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kLargest = std::numeric_limits<float>::max();

// The labels drawn on an axis, bottom to top.
QStringList Labels(const GraphScale::Scale& scale, int type, const QString& paceCode, bool keywordIsTime = false)
{
    const int gridCount = GraphScale::GridCount(type);
    QStringList labels;
    // k runs to gridCount inclusive so the bottom and top lines are offered too; the expected
    // lists show LabelDrawn keeping them with mpm or MPH (eleven texts) and dropping them with the
    // blank code (nine).
    for (int k = 0; k <= gridCount; ++k) {
        if (GraphScale::LabelDrawn(k, gridCount, paceCode))
            labels << GraphScale::LabelText(GraphScale::GridValue(scale, k, gridCount),
                                            GraphScale::TimeLabels(paceCode, keywordIsTime));
    }
    return labels;
}

// Three spaces, the pace code of a sport without pace; TimeLabels gives plain numbers for it
// unless the keyword is a time.
const QString kNoPace = QStringLiteral("   ");

TEST(GraphScale, AxisEndsTable)
{
    struct Case
    {
        const char* what;
        float maxTotal;
        float minPositiveTotal;
        bool keepBottom;
        float min;
        float max;
    };
    // keepBottom false pins the bottom at 0, true rounds it down from the smallest positive bar:
    // 15.2..18.5 mph rounds out to 14..19 and its span of 5 is kept, while 150..155 becomes
    // 149..159. A span just above 10 jumps to 25, and past 1000000 the top is the largest bar
    // itself.
    const Case cases[] = {
        {"no bar above 0", 0, kNoPositiveBar, false, 0, 5},
        {"time 1.2 to 7.3: top 7.5, then 8, span raised to 10", 7.3F, 1.2F, false, 0, 10},
        {"pace 7.3 to 9.1: top 9.5, bottom 7.25 then 7.0, span 2.5 gives 5", 9.1F, 7.3F, true, 7, 12},
        {"pace 8.1 to 9.1: bottom 7.5, span 2 gives 2.5", 9.1F, 8.1F, true, 7.5F, 10},
        {"speed 15.2 to 18.5 mph: top 19, bottom 14, span 5", 18.5F, 15.2F, true, 14, 19},
        {"calories up to 12345", 12345, 500, false, 0, 25000},
        {"a span of exactly 10 keeps 10", 10, 1, false, 0, 10},
        {"a span just above 10 takes 25", 10.5F, 1, false, 0, 25},
        {"entries: at most 3", 3, 1, false, 0, 5},
        {"small hours: a quarter, then whole", 0.3F, 0.1F, false, 0, 5},
        {"averaged keyword 150 to 155 keeps its bottom", 155, 150, true, 149, 159},
        {"a small bottom that rounds to 0", 4, 0.2F, true, 0, 5},
        {"the largest step", 987654, 1, false, 0, 1000000},
        {"beyond the largest step the top stays", 5000000, 1, false, 0, 5000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GraphScale::Scale scale = GraphScale::Make(c.maxTotal, c.minPositiveTotal, c.keepBottom);
        EXPECT_FLOAT_EQ(scale.min, c.min);
        EXPECT_FLOAT_EQ(scale.max, c.max);
    }
}

TEST(GraphScale, LabelsOfTheInnerGridLinesAndOfPaceAxes)
{
    // 0..5 over ten steps is 0.5 a line, so the nine inner lines read 0.5 to 4.5.
    const QStringList halves = {"0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5"};
    EXPECT_EQ(Labels(GraphScale::Make(0, kNoPositiveBar, false), GraphValues::kTime, kNoPace), halves)
        << "no values: 0..5 labelled at the nine inner lines";
    EXPECT_EQ(Labels(GraphScale::Make(0, kNoPositiveBar, false), GraphValues::kEntries, kNoPace),
              QStringList({"1", "2", "3", "4"}))
        << "entry counts have five steps";
    // A top of 7.3 gives the 0..10 axis of the table, one hour a line.
    EXPECT_EQ(Labels(GraphScale::Make(7.3F, 1.2F, false), GraphValues::kTime, kNoPace),
              QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // 0..25000 over ten steps puts 2500 between lines.
    EXPECT_EQ(Labels(GraphScale::Make(12345, 500, false), GraphValues::kCalories, kNoPace),
              QStringList({"2500", "5000", "7500", "10000", "12500", "15000", "17500", "20000", "22500"}));

    // A pace in time per distance: eleven time texts, the bottom and the top included.
    EXPECT_EQ(
        Labels(GraphScale::Make(9.1F, 7.3F, true), GraphValues::kPace, QStringLiteral("mpm")),
        QStringList({"7:00", "7:30", "8:00", "8:30", "9:00", "9:30", "10:00", "10:30", "11:00", "11:30", "12:00"}));
    // A speed: plain numbers, also at the ends.
    EXPECT_EQ(Labels(GraphScale::Make(18.5F, 15.2F, true), GraphValues::kPace, QStringLiteral("MPH")),
              QStringList({"14", "14.5", "15", "15.5", "16", "16.5", "17", "17.5", "18", "18.5", "19"}));
    // A keyword written as times: time texts at the inner lines only.
    const QStringList keywordTimes = Labels(GraphScale::Make(90, 30, false), GraphValues::kFirstKeyword, kNoPace, true);
    // Make(90, 30, false) gives 0..100, ten a line; read as minutes, 10 prints 10:00 and 90 prints
    // 1:30:00.
    EXPECT_EQ(keywordTimes.size(), 9);
    EXPECT_EQ(keywordTimes.front(), QStringLiteral("10:00"));
    EXPECT_EQ(keywordTimes.back(), QStringLiteral("1:30:00"));
}

TEST(GraphScale, TimeLabelsForPacesInTimePerDistanceAndTimedKeywords)
{
    struct Case
    {
        const char* paceCode;
        bool keywordIsTime;
        bool times;
    };
    // mpm, MPK, phy and Phm give time texts; mph, kph and the blank code give numbers, and the
    // blank code turns to times once keywordIsTime is set.
    const Case cases[] = {
        {"mpm", false, true},  {"MPK", false, true},  {"phy", false, true},  {"Phm", false, true},
        {"mph", false, false}, {"kph", false, false}, {"   ", false, false}, {"   ", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paceCode);
        EXPECT_EQ(GraphScale::TimeLabels(QString::fromLatin1(c.paceCode), c.keywordIsTime), c.times);
    }
    // Plain numbers keep every digit at least up to 13169040 and a fraction such as 0.25, while
    // 1e12 comes out in exponent form.
    EXPECT_EQ(GraphScale::LabelText(1e8, false), QStringLiteral("100000000"));
    EXPECT_EQ(GraphScale::LabelText(13169040, false), QStringLiteral("13169040"));
    EXPECT_EQ(GraphScale::LabelText(1e12, false), QStringLiteral("1e+12"));
    EXPECT_EQ(GraphScale::LabelText(0.25, false), QStringLiteral("0.25"));
}

TEST(GraphScale, BarHeightsStayOnTheAxis)
{
    // In a plot 100 high the height is (value − min) / (max − min) × 100, rounded and held to
    // 0..100: 3.33 on hours gives 33.3, so 33, and 8.5 on pace gives 1.5 / 5 × 100 = 30.
    const GraphScale::Scale hours{0, 10};
    const GraphScale::Scale pace{7, 12};
    struct Case
    {
        const char* what;
        float value;
        GraphScale::Scale scale;
        int height;
    };
    const Case cases[] = {
        {"half way", 5, hours, 50},
        {"rounded to the nearest pixel", 3.33F, hours, 33},
        {"the top", 10, hours, 100},
        {"above the top", 15, hours, 100},
        {"below the bottom", -3, hours, 0},
        {"a pace counts from the bottom", 8.5F, pace, 30},
        {"a pace below the bottom", 6, pace, 0},
        {"endless", kInf, hours, 100},
        {"endlessly negative", -kInf, hours, 0},
        {"no number", std::nanf(""), hours, 0},
        {"the largest single", kLargest, hours, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Endless values hold to the ends and no number gives 0, so each case lands within 0..100.
        EXPECT_EQ(GraphScale::BarHeight(c.value, c.scale, 100), c.height);
    }
}

// A bar of a keyword written as 1e300 (endless in single precision), or no number: the axis is
// finite, its labels are numbers, and every bar stands inside the plot area.
TEST(GraphScale, EndlessAndHugeBarsGiveAFiniteAxis)
{
    struct Case
    {
        const char* what;
        float maxTotal;
        float minPositiveTotal;
        bool keepBottom;
    };
    // 1e30 as a pace with a bottom of 7 asks for a span far past the largest step; the other cases
    // put an endless, largest or no-number value at the top and, when averaged, at the bottom too.
    const Case cases[] = {
        {"endless top", kInf, 3, false},
        {"endless top and bottom, averaged", kInf, kInf, true},
        {"largest single, averaged", kLargest, kLargest, true},
        {"no number", std::nanf(""), std::nanf(""), true},
        {"huge pace", 1e30F, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GraphScale::Scale scale = GraphScale::Make(c.maxTotal, c.minPositiveTotal, c.keepBottom);
        EXPECT_TRUE(std::isfinite(scale.min));
        EXPECT_TRUE(std::isfinite(scale.max));
        EXPECT_LE(scale.min, scale.max);
        // The labels are built as a speed axis, ends included, so every grid value of the scale is
        // printed and checked for inf or nan text.
        for (const QString& label : Labels(scale, GraphValues::kPace, QStringLiteral("mph"))) {
            EXPECT_FALSE(label.contains(QLatin1String("inf"))) << label.toStdString();
            EXPECT_FALSE(label.contains(QLatin1String("nan"))) << label.toStdString();
        }
        // The case's own totals, both endless values, 0 and no number must each stand within a
        // plot 330 high.
        for (const float value : {c.maxTotal, c.minPositiveTotal, kInf, 0.0F, -kInf, std::nanf("")}) {
            const int h = GraphScale::BarHeight(value, scale, 330);
            EXPECT_GE(h, 0);
            EXPECT_LE(h, 330);
        }
    }
}

} // namespace
