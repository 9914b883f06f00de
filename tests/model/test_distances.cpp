/*
 * Tests LogModel's static helpers for distance units, distance conversion, pace and sport lookups
 * against a small sports table set up before each test. Each test walks a table of inputs and
 * expected results, and SCOPED_TRACE names the failing row. The helpers read the shared
 * Globals::sport table and Globals::numSports, so every test first resets them in SetUp. Later
 * tests change numSports or fill row 6 themselves, which is why the reset has to come before each
 * one.
 */
#include "model/Globals.h"
#include "model/LogModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

class DistanceFormatsTest : public testing::Test
{
protected:
    // Rows 1 to 5 hold name, letter, distance unit code and pace code. Row 4 has the blank unit "
    // ", so it has no distance. Row 5 repeats Running in lower case with the letter "r", so the
    // lookups can be shown to tell the two cases apart.
    void SetUp() override
    {
        Globals::Reset();
        Globals::sport[1] = {Q("Running"), Q("R"), Q("M"), Q("mpm"), Q("0")};
        Globals::sport[2] = {Q("Swimming"), Q("S"), Q("Y"), Q("phy"), Q("0")};
        Globals::sport[3] = {Q("Triathlon"), Q("T"), Q("K"), Q("mpk"), Q("0")};
        Globals::sport[4] = {Q("Weights"), Q("W"), Q(" "), Q("   "), Q("0")};
        Globals::sport[5] = {Q("running"), Q("r"), Q("M"), Q("mpm"), Q("0")};
        Globals::numSports = 5;
    }
};

TEST_F(DistanceFormatsTest, UnitCodesAndWords)
{
    struct Expand
    {
        const char* code;
        const char* word;
    };
    // Lower-case "k" and "y" expand like their capitals, but "m" means meters while "M" means
    // miles. Unknown codes, "F" among them, come back unchanged.
    const Expand expands[] = {{"M", "miles"}, {"K", "km"},     {"k", "km"},        {"Y", "yards"},
                              {"y", "yards"}, {"m", "meters"}, {"f", "feet"},      {" ", "units/none"},
                              {"F", "F"},     {"", ""},        {"miles", "miles"}, {"x", "x"}};
    for (const Expand& e : expands) {
        SCOPED_TRACE(e.code);
        EXPECT_EQ(LogModel::ExpandDistanceUnits(Q(e.code)), Q(e.word));
    }

    struct Units
    {
        const char* word;
        const char* code;
    };
    // Words match whatever their case ("MILES", "Feet"), but only whole words do: "mile" and
    // "units/none" both give the empty code, not " ".
    const Units units[] = {{"miles", "M"}, {"km", "K"},    {"meters", "m"},    {"yards", "Y"}, {"feet", "f"},
                           {"Feet", "f"},  {"MILES", "M"}, {"units/none", ""}, {"", ""},       {"mile", ""}};
    for (const Units& u : units) {
        SCOPED_TRACE(u.word);
        EXPECT_EQ(LogModel::DistanceUnits(Q(u.word)), Q(u.code));
    }

    // The round trip holds only for the five real units; " " would come back as "".
    for (const char* word : {"miles", "km", "yards", "meters", "feet"})
        EXPECT_EQ(LogModel::ExpandDistanceUnits(LogModel::DistanceUnits(Q(word))), Q(word));
}

TEST_F(DistanceFormatsTest, MilesAndStandardDistances)
{
    struct Case
    {
        float amount;
        const char* code;
        double miles;
    };
    // GetMiles turns an amount in the given unit into miles. For example, 3 km is 3 / 1.609344 =
    // 1.8641 miles, and an amount in "M" comes back as it is. Unknown codes such as "F" and "MM"
    // give 0. The tolerance scales with the result, so 1609.344 may be off by about 0.16.
    const Case miles[] = {{1609.344f, "m", 1}, {1609.344f, "M", 1609.344},
                          {3, "k", 1.8641},    {3, "K", 1.8641},
                          {10, "x", 0},        {1760, "Y", 1},
                          {1760, "y", 1},      {5280, "f", 1},
                          {5280, "F", 0},      {5, " ", 0},
                          {5, "", 0},          {5, "MM", 0}};
    for (const Case& c : miles) {
        SCOPED_TRACE(testing::Message() << c.amount << " " << c.code);
        EXPECT_NEAR(LogModel::GetMiles(c.amount, Q(c.code)), c.miles, 1e-4 * std::max(1.0, c.miles));
    }

    // GetStdDistance goes the other way, from miles to the unit: 1 mile is 1760 yards, 1.609344 km
    // or 5280 feet.
    const Case standard[] = {{1, "Y", 1760},     {1, " ", 0},    {1, "M", 1},    {1, "K", 1.609344}, {1, "k", 1.609344},
                             {1, "m", 1609.344}, {1, "f", 5280}, {2, "y", 3520}, {1, "", 0}};
    for (const Case& c : standard) {
        SCOPED_TRACE(testing::Message() << c.amount << " " << c.code);
        EXPECT_NEAR(LogModel::GetStdDistance(c.amount, Q(c.code)), c.miles, 1e-3);
    }
}

TEST_F(DistanceFormatsTest, PaceWorkedExample)
{
    // 45 minutes over 10 km
    struct Case
    {
        const char* pace;
        double value;
    };
    // 10 km is 6.2137 miles, so 45 minutes gives 45 / 6.2137 = 7.2420 minutes per mile and 60 /
    // 7.2420 = 8.285 miles per hour. The same run gives 45 / 109.36 = 0.41148 per hundred yards
    // and 45 / 100 = 0.45 per hundred meters. Speed codes match whatever their case.
    const Case cases[] = {{"mpm", 7.2420},  {"mpk", 4.5},     {"mph", 8.2850}, {"kph", 13.3333}, {"MPH", 8.2850},
                          {"Kph", 13.3333}, {"phy", 0.41148}, {"phm", 0.45},   {"   ", 0},       {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pace);
        EXPECT_NEAR(LogModel::GetPace(45, 10, Q("K"), Q(c.pace)), c.value, 1e-4);
    }
    // 0.2420 minutes is 14.52 seconds, shown to one decimal. A whole number of seconds, such as
    // the 30 in 4.5 minutes, has no decimal.
    EXPECT_EQ(LogModel::MakeTimeString(LogModel::GetPace(45, 10, Q("K"), Q("mpm"))), Q("7:14.5"));
    EXPECT_EQ(LogModel::MakeTimeString(LogModel::GetPace(45, 10, Q("K"), Q("mpk"))), Q("4:30"));
}

TEST_F(DistanceFormatsTest, PaceWithoutTimeDistanceOrUnitIsZero)
{
    // Speeds divide by the minutes per mile: no time, no distance or an unknown unit must give the
    // neutral 0, never an infinite or undefined number.
    for (const char* pace : {"mpm", "mpk", "mph", "kph", "phy", "phm", "   ", "xyz"}) {
        SCOPED_TRACE(pace);
        EXPECT_EQ(LogModel::GetPace(0, 10, Q("M"), Q(pace)), 0.0f);
        EXPECT_EQ(LogModel::GetPace(45, 0, Q("M"), Q(pace)), 0.0f);
        EXPECT_EQ(LogModel::GetPace(0, 0, Q("K"), Q(pace)), 0.0f);
        EXPECT_EQ(LogModel::GetPace(45, 10, Q("x"), Q(pace)), 0.0f);
        EXPECT_EQ(LogModel::GetPace(45, 10, Q(" "), Q(pace)), 0.0f);
        EXPECT_EQ(LogModel::GetPace(45, 10, QString(), Q(pace)), 0.0f);
        // A huge distance over a tiny time, and the reverse, must stay finite rather than overflow
        // or divide down to infinity.
        EXPECT_TRUE(std::isfinite(LogModel::GetPace(1e-30f, 1e30f, Q("M"), Q(pace))));
        EXPECT_TRUE(std::isfinite(LogModel::GetPace(3e38f, 1e-30f, Q("f"), Q(pace))));
    }
}

TEST_F(DistanceFormatsTest, ConvertToStdDistance)
{
    struct Case
    {
        const char* typed;
        int sportRow;
        bool milesForM;
        const char* result;
    };
    // The text is rewritten in place in the unit of the given sport row, with at most two decimals
    // and no trailing zeros. For example, 1609 m is 0.99979 miles, shown as "1". A leading "~" is
    // dropped. With milesForM set, a lower-case "m" is read as miles. Row 4, which has no unit,
    // keeps only plain numbers. Rows outside 1 to numSports give "0", while empty and "~" give "".
    const Case cases[] = {
        {"10K", 1, false, "6.21"}, {"~10K", 1, false, "6.21"}, {"5280f", 1, false, "1"}, {"10", 1, false, "10"},
        {"~10", 1, false, "10"},   {"10x", 1, false, "0"},     {"1609m", 1, false, "1"}, {"3m", 1, true, "3"},
        {"3M", 1, true, "3"},      {"10k", 1, true, "6.21"},   {"3m", 1, false, "0"},    {"10K", 4, false, "0"},
        {"5", 4, false, "5"},      {"", 1, false, ""},         {"~", 1, false, ""},      {"10.5", 1, false, "10.5"},
        {"1M", 2, false, "1760"},  {"100Y", 2, false, "100"},  {"1M", 3, false, "1.61"}, {"5.", 1, false, "5."},
        {"M", 1, false, "0"},      {"~M", 1, false, "0"},      {"10K", -1, false, "0"},  {"10K", 99, false, "0"},
        {"10K", 16, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " row " << c.sportRow << " " << c.milesForM);
        QString text = Q(c.typed);
        LogModel::ConvertToStdDistance(text, c.sportRow, c.milesForM);
        EXPECT_EQ(text, Q(c.result));
    }
}

TEST_F(DistanceFormatsTest, UnknownUnitGivesPlainZeroWhateverTheDistance)
{
    // A unit the log does not know has no distance: never -0, never NaN, for any amount.
    const float inf = std::numeric_limits<float>::infinity();
    // The amounts include infinities and NaN, so any arithmetic done before checking the unit
    // would show up here.
    for (const char* code : {" ", "", "x", "F"}) {
        for (const float amount : {-5.0f, 5.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
            SCOPED_TRACE(testing::Message() << "'" << code << "' " << amount);
            const float got = LogModel::GetStdDistance(amount, Q(code));
            EXPECT_EQ(got, 0.0f);
            // The -5 amount catches a negative zero, which EXPECT_EQ alone would accept.
            EXPECT_FALSE(std::signbit(got));
        }
    }
    // An overflowing number for a sport without a distance unit converts to 0, like any other.
    for (const char* typed : {"1e999M", "-1e999K", "99999999999999999999999999999999999999999M"}) {
        SCOPED_TRACE(typed);
        QString text = Q(typed);
        LogModel::ConvertToStdDistance(text, 4, false);
        EXPECT_EQ(text, Q("0"));
    }
}

TEST_F(DistanceFormatsTest, SportAndCategoryLookups)
{
    struct Index
    {
        const char* typeAndSport;
        int row;
        const char* letter;
    };
    // A case-exact letter wins, so "r" finds row 5 rather than row 1, while "w", which no row has
    // exactly, still finds row 4. Unknown letters give row 0 but keep their letter. Text of one
    // character, or none, gives the letter " ".
    const Index indexes[] = {{"TR", 1, "R"}, {"Rr", 1, "r"}, {"IS", 2, "S"}, {"T ", 0, " "}, {"R", 0, " "},
                             {"", 0, " "},   {"TQ", 0, "Q"}, {"Tw", 4, "w"}, {"TRX", 0, "X"}};
    for (const Index& i : indexes) {
        SCOPED_TRACE(i.typeAndSport);
        EXPECT_EQ(LogModel::GetSportIndex(Q(i.typeAndSport)), i.row);
        EXPECT_EQ(LogModel::GetSportLetter(Q(i.typeAndSport)), Q(i.letter));
    }

    struct Category
    {
        const char* letter;
        const char* name;
    };
    // Only a single letter names a category, whatever its case. "TR" gives nothing.
    const Category categories[] = {{"T", "Training"},  {"t", "Training"}, {"I", "Intervals"},
                                   {"i", "Intervals"}, {"R", "Race"},     {"r", "Race"},
                                   {"X", ""},          {"", ""},          {"TR", ""}};
    for (const Category& c : categories) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(LogModel::GetCategory(Q(c.letter)), Q(c.name));
    }

    struct Name
    {
        const char* name;
        int row;
    };
    // Names match whatever their case, and "None" is row 0. Unknown or empty names give -1 rather
    // than 0.
    const Name names[] = {{"Running", 1}, {"RUNNING", 1},  {"swimming", 2}, {"None", 0},
                          {"none", 0},    {"Cycling", -1}, {"", -1},        {"Weights", 4}};
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(LogModel::GetSportIndexFromName(Q(n.name)), n.row);
    }
}

TEST_F(DistanceFormatsTest, LookupsStayInsideTheSportsTable)
{
    // Only rows up to numSports count, and a count beyond the table is never followed past it.
    Globals::numSports = 1;
    EXPECT_EQ(LogModel::GetSportIndex(Q("TS")), 0);
    EXPECT_EQ(LogModel::GetSportIndexFromName(Q("Swimming")), -1);
    Globals::numSports = 1000;
    EXPECT_EQ(LogModel::GetSportIndex(Q("TZ")), 0);
    EXPECT_EQ(LogModel::GetSportIndexFromName(Q("Cycling")), -1);
    Globals::numSports = -3;
    EXPECT_EQ(LogModel::GetSportIndex(Q("T ")), 0);
    EXPECT_EQ(LogModel::GetSportIndexFromName(Q("None")), 0);
}

TEST_F(DistanceFormatsTest, Multisport)
{
    struct Case
    {
        const char* name;
        bool multisport;
    };
    // A name counts as multisport only when it ends in "athlon" or "atlon" after at least one more
    // character, whatever its case. The trailing space in "Pentathlon " fails this test.
    const Case cases[] = {{"Triathlon", true}, {"Duathlon", true}, {"Triatlon", true}, {"TRIATHLON", true},
                          {"xatlon", true},    {"xathlon", true},  {"athlon", false},  {"atlon", false},
                          {"Marathon", false}, {"Cycling", false}, {"", false},        {"Pentathlon ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 6 lies beyond numSports, yet Multisport(6) is expected to read it. Row 17 and
        // negative rows give false.
        Globals::sport[6][Globals::kSportName] = Q(c.name);
        EXPECT_EQ(LogModel::Multisport(6), c.multisport);
    }
    EXPECT_FALSE(LogModel::Multisport(-1));
    EXPECT_FALSE(LogModel::Multisport(0));
    EXPECT_TRUE(LogModel::Multisport(3));
    EXPECT_FALSE(LogModel::Multisport(17));
}

} // namespace
