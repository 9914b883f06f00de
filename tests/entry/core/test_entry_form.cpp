// The entry form's computations without a window: one line for route and comment, the quick-date
// rows, the calorie coefficients, completing distance, time and pace, and packing the record.

#include "entry/EntryForm.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <gtest/gtest.h>

namespace {

QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

class EntryFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        Globals::sport[1] = {Q("Running"), Q("R"), Q("M"), Q("mpm"), Q("0")};
        Globals::sport[2] = {Q("Swimming"), Q("S"), Q("Y"), Q("phy"), Q("0")};
        Globals::sport[3] = {Q("Cycling"), Q("C"), Q("M"), Q("mph"), Q("0")};
        Globals::sport[4] = {Q("Weights"), Q("W"), Q(" "), Q("   "), Q("0")};
        Globals::numSports = 4;
    }
};

TEST_F(EntryFormTest, RouteAndCommentStayOnOneLineWithTheCaretKept)
{
    struct Case
    {
        const char* text;
        int caret;
        const char* kept;
        int keptCaret;
    };
    const Case cases[] = {
        {"a\rb\r\r", 5, "a b", 3},               // pasted at the end: trailing breaks go, the caret follows
        {"a\rb", 1, "a b", 1},                   // an inner break becomes a blank, the caret stays
        {"\rab", 3, " ab", 3},                   // a leading one too
        {"a\tb\tc", 5, "a b c", 5},              // a TAB would start a new field of the record
        {"a\nb\u2029c\u2028d", 7, "a b c d", 7}, // every kind of line break
        {"Sports List: 9\r", 15, "Sports List: 9", 14},
        {"ab\r\r", 2, "ab", 2}, // the caret before the removed breaks keeps its place
        {"plain text", 4, "plain text", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const EntryForm::OneLine line = EntryForm::KeepOnOneLine(Q(c.text), c.caret);
        EXPECT_EQ(line.text, Q(c.kept));
        EXPECT_EQ(line.caret, c.keptCaret);
        EXPECT_EQ(line.changed, Q(c.text) != Q(c.kept));
    }
}

TEST_F(EntryFormTest, QuickDateRowsAndTheDateWritten)
{
    const Date now(2009, 3, 4, 0, 30, 0); // a Wednesday, just after midnight
    Globals::prefs[Globals::kDateFormat] = 1;
    EXPECT_EQ(EntryForm::DateChoiceRows(now),
              (QStringList{"Today (3/4/09)", "Yesterday (3/3/09)", "Monday (3/2/09)", "Sunday (3/1/09)",
                           "Saturday (2/28/09)", "Friday (2/27/09)", "Thursday (2/26/09)", "Wednesday (2/25/09)"}));
    EXPECT_EQ(EntryForm::EntryDateText(now, 0), Q("03/04/09"));
    EXPECT_EQ(EntryForm::EntryDateText(now, 4), Q("02/28/09"));

    Globals::prefs[Globals::kDateFormat] = 2;
    EXPECT_EQ(EntryForm::DateChoiceRows(now).first(), Q("Today (4/3/09)"));
    EXPECT_EQ(EntryForm::EntryDateText(now, 0), Q("04/03/09"));
    // Day first too while the date order is still 0, before start-up sets it.
    Globals::prefs[Globals::kDateFormat] = 0;
    EXPECT_EQ(EntryForm::EntryDateText(now, 1), Q("03/03/09"));
}

TEST_F(EntryFormTest, EachSportTakesTheCoefficientOfTheFirstCalorieSlotNamingIt)
{
    Globals::sport[1][Globals::kSportName] = Q("running");
    Globals::sport[2][Globals::kSportName] = Q("Rowing");
    Globals::calories[4] = Q("Cycling\t0.5/mi"); // a later slot of the same name loses
    Globals::calories[5] = Q("Weights");         // no TAB: passed over
    Globals::calories[6] = Q("Weights\t5/hr");
    EntryForm::RebuildCalorieCoefficients();
    EXPECT_EQ(Globals::sport[1][Globals::kSportCalorieCoefficient], Q("0.653/mi"));
    EXPECT_EQ(Globals::sport[2][Globals::kSportCalorieCoefficient], Q("3/hr"));
    EXPECT_EQ(Globals::sport[3][Globals::kSportCalorieCoefficient], Q("0.28/mi"));
    EXPECT_EQ(Globals::sport[4][Globals::kSportCalorieCoefficient], Q("5/hr"));
    EXPECT_EQ(Globals::sport[0][Globals::kSportCalorieCoefficient], Q("0")) << "the built-in row is left alone";
}

TEST_F(EntryFormTest, CompletingDistanceTimeAndPace)
{
    // Pace from time and distance, the distance in the unit the units box shows.
    EXPECT_EQ(EntryForm::CompletedPace(Q("1:20:00"), Q("10"), Q("miles"), Q("mpm")), Q("8:00"));
    EXPECT_EQ(EntryForm::CompletedPace(Q("1:20:00"), Q("16.09344"), Q("km"), Q("mpm")), Q("8:00"));
    EXPECT_EQ(EntryForm::CompletedPace(Q("~1:20:00"), Q("~10"), Q("miles"), Q("mpm")), Q("8:00"));
    EXPECT_EQ(EntryForm::CompletedPace(Q("2:00:00"), Q("30"), Q("miles"), Q("mph")), Q("15.0"));
    EXPECT_EQ(EntryForm::CompletedPace(Q("30:00"), Q("2000"), Q("yards"), Q("phy")), Q("1:30"));
    // Time from distance and pace, the pace per the sport's own unit.
    EXPECT_EQ(EntryForm::CompletedTime(Q("2000"), Q("yards"), Q("Y"), Q("1:30"), Q("phy")), Q("~30:00"));
    EXPECT_EQ(EntryForm::CompletedTime(Q("10"), Q("miles"), Q("M"), Q("8:00"), Q("mpm")), Q("~1:20:00"));
    EXPECT_EQ(EntryForm::CompletedTime(Q("30"), Q("miles"), Q("M"), Q("15"), Q("mph")), Q("~2:00:00"));
    EXPECT_EQ(EntryForm::CompletedTime(Q(""), Q("miles"), Q("M"), Q("8:00"), Q("mpm")),
              Q("~") + LogModel::MakeTimeString(0));
    // Distance from time and pace, in the sport's unit.
    EXPECT_EQ(EntryForm::CompletedDistance(Q("30:00"), Q("1:30"), Q("phy")), Q("~2000"));
    EXPECT_EQ(EntryForm::CompletedDistance(Q("2:00:00"), Q("15"), Q("mph")), Q("~30.0"));
    EXPECT_EQ(EntryForm::CompletedDistance(Q("1:20:00"), Q("8:00"), Q("mpm")), Q("~10.0"));
    EXPECT_EQ(EntryForm::CompletedDistance(Q("2:00:00"), Q(""), Q("mph")), Q("~0.0"));
}

TEST_F(EntryFormTest, AZeroDivisorLeavesTheDerivedFieldAsItIs)
{
    // No pace read from an empty or zero pace, an empty speed, a zero distance, a distance in no
    // unit, or a speed from no time: nothing to write, rather than "~inf" or "nan".
    EXPECT_FALSE(EntryForm::CompletedDistance(Q("30:00"), Q(""), Q("mpm")));
    EXPECT_FALSE(EntryForm::CompletedDistance(Q("30:00"), Q("0:00"), Q("phy")));
    EXPECT_FALSE(EntryForm::CompletedTime(Q("30"), Q("miles"), Q("M"), Q(""), Q("mph")));
    EXPECT_FALSE(EntryForm::CompletedTime(Q("30"), Q("miles"), Q("M"), Q("0"), Q("kph")));
    EXPECT_FALSE(EntryForm::CompletedPace(Q("30:00"), Q("0"), Q("miles"), Q("mpm")));
    EXPECT_FALSE(EntryForm::CompletedPace(Q("30:00"), Q("5"), Q("units/none"), Q("mpm")));
    EXPECT_FALSE(EntryForm::CompletedPace(Q(""), Q("5"), Q("miles"), Q("mph")));
}

TEST_F(EntryFormTest, DistancePackingByTheLogsConversionPreference)
{
    struct Case
    {
        const char* distance;
        const char* units;
        int sportRow;
        const char* convert1;
        const char* convert2;
    };
    const Case cases[] = {
        {"5", "km", 1, "5K", "3.11M"},
        {"~6.2", "miles", 1, "~6.2M", "6.2M"},
        {"5", "units/none", 1, "5", "5M"},
        {"5", "", 1, "5", "5M"},
        {"~4.35", "miles", 1, "~4.35M", "4.35M"},
        {"2000", "meters", 2, "2000m", "2187.23Y"},
        {"", "miles", 1, "", ""},
        // A sport without a distance unit keeps a distance given with a unit as typed, instead of 0.
        {"10K", "units/none", 4, "10K", "10K"},
        {"10", "km", 4, "10K", "10K"},
        {"10", "units/none", 4, "10", "10 "},
        {"10K", "units/none", 0, "10K", "10K"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.distance) + " " + c.units);
        EXPECT_EQ(EntryForm::PackDistance(Q(c.distance), Q(c.units), c.sportRow, 1), Q(c.convert1));
        EXPECT_EQ(EntryForm::PackDistance(Q(c.distance), Q(c.units), c.sportRow, 2), Q(c.convert2));
        EXPECT_EQ(EntryForm::PackDistance(Q(c.distance), Q(c.units), c.sportRow, 0), Q(c.convert1))
            << "any other preference packs as 1";
    }
}

TEST_F(EntryFormTest, TheFormPacksIntoSevenFields)
{
    EntryForm::FormValues form;
    form.date = Q("03/21/09");
    form.category = Q("R");
    form.sportRow = 1;
    form.distance = Q("10");
    form.unitsWord = Q("km");
    form.time = Q("~40:00");
    form.pace = Q("6:26");
    form.route = Q("River loop");
    form.comment = Q("Felt good");
    EXPECT_EQ(EntryForm::PackEntry(form, 1), Q("03/21/09\tRR\t10K\t~40:00\t6:26\tRiver loop\tFelt good"));
    EXPECT_EQ(EntryForm::PackEntry(form, 2), Q("03/21/09\tRR\t6.21M\t~40:00\t6:26\tRiver loop\tFelt good"));

    EntryForm::FormValues bare;
    bare.date = Q("03/21/09");
    bare.category = Q("T");
    EXPECT_EQ(EntryForm::PackEntry(bare, 1), Q("03/21/09\tT \t\t\t\t\t"));
    EXPECT_EQ(EntryForm::PackEntry(bare, 1).split(u'\t').size(), 7);

    // Whatever reached a field, a TAB or a line break cannot split the record or the log's lines.
    EntryForm::FormValues hostile = bare;
    hostile.time = Q("40:00\t");
    hostile.route = Q("a\tb");
    hostile.comment = Q("x\rSports List: 9\ny");
    EXPECT_EQ(EntryForm::PackEntry(hostile, 1), Q("03/21/09\tT \t\t40:00 \t\ta b\tx Sports List: 9 y"));
}

} // namespace
