// The graph's numbers: the periods its bars stand for, scrolling back, the printed title, keyword
// values in comments, and the bars of every graph type with their extremes.

#include "TotalsLog.h"
#include "model/LogModel.h"
#include "totals/GraphValues.h"
#include "totals/Totals.h"

#include <gtest/gtest.h>

using GraphValues::Bars;
using GraphValues::Choices;
using Totals::kMonthly;
using Totals::kWeekly;
using Totals::kYearly;

namespace {

// Seconds to noon; the weekly keyword test divides it back to hour 12 for its graph date.
const int kNoon = 12 * 3600;

QString DateText(const Date& date)
{
    // The date column every entry starts with, written by LogModel::ShortDate.
    return LogModel::ShortDate(date, true);
}

// An entry of the log TotalsLog::Start makes, with a comment.
void Add(const Date& date, const char* sportLetter, const char* distance, const char* time, const QString& comment,
         bool selected = true)
{
    // Fields are tab-separated: date, T plus the sport letter, distance, time, an empty field, the
    // route and the comment that keywords are read from; an empty sportLetter leaves the entry
    // with no sport.
    Globals::entry.append(DateText(date) + QStringLiteral("\tT") + QString::fromLatin1(sportLetter) + u'\t' +
                          QString::fromLatin1(distance) + u'\t' + QString::fromLatin1(time) +
                          QStringLiteral("\t\troute\t") + comment);
    // selected, numEntries and numSelected are kept in step with entry, since the pass reads all
    // of them.
    Globals::selected.append(selected);
    ++Globals::numEntries;
    if (selected)
        ++Globals::numSelected;
}

// Keywords: Sleep averaged (type 1), Laps summed (type 2), Shoes a text (type 3).
void AddKeywords()
{
    // Each line is type, name and label; FindKeyword matches the label and returns the name with =
    // as the key, and type 1 marks it averaged.
    Globals::keyword[0] = QStringLiteral("1\tSleep\tHours Slept");
    Globals::keyword[1] = QStringLiteral("2\tLaps\tLaps Swum");
    Globals::keyword[2] = QStringLiteral("3\tShoes\tShoes");
    Globals::numKeywords = 3;
}

GraphValues::TotalsRows RowsOf(const std::vector<QStringList>& rows)
{
    GraphValues::TotalsRows reader;
    // Both callbacks capture rows by reference, so the reader may be used only while that vector
    // lives, as Compute below does; value(column) gives an empty text for a missing column.
    reader.count = [&rows] { return int(rows.size()); };
    reader.cell = [&rows](int row, int column) { return rows[size_t(row)].value(column); };
    return reader;
}

Bars Compute(int type, int sport, int kind, int periods, const Date& newest, const QString& typeText = {})
{
    // The graph's rows come from the totals pass of the same period kind, so it runs first; its
    // rows are copied into a local vector for RowsOf to point at.
    const std::vector<QStringList> rows = Totals::Compute(kind).rows;
    Choices choices;
    choices.type = type;
    choices.typeText = typeText;
    choices.sport = sport;
    choices.periodKind = kind;
    choices.periods = periods;
    return GraphValues::Compute(choices, newest, RowsOf(rows));
}

std::vector<float> BarValues(const Bars& bars)
{
    std::vector<float> values;
    // Value(b) is the bar's figure; in the calories test it is the sum of its sport segments, 160
    // + 160 = 320.
    for (int b = 0; b < bars.barCount; ++b)
        values.push_back(bars.Value(b));
    return values;
}

TEST(GraphPeriods, MonthlyGraphOfTwelveEndingInMarch)
{
    // The middle, last and first day of March all give the same months, so only the newest date's
    // month counts, while its hour is kept.
    for (const Date& newest : {Date(2005, 3, 15, 10), Date(2005, 3, 31, 10), Date(2005, 3, 1)}) {
        SCOPED_TRACE(newest.Day());
        Date start = GraphValues::FirstPeriodStart(kMonthly, newest, 12);
        EXPECT_EQ(start, Date(2004, 4, 1, newest.Hour()));
        // Month 15 of 2004 is March 2005, so eleven steps from April 2004 end on the newest bar.
        for (int month = 5; month <= 15; ++month) {
            start = GraphValues::NextPeriodStart(kMonthly, start);
            EXPECT_EQ(start, Date(2004, month, 1, newest.Hour())) << month;
        }
        EXPECT_EQ(start, Date(2005, 3, 1, newest.Hour())) << "the newest bar is March 2005";
    }
}

TEST(GraphPeriods, WeeklyAndYearlyPeriods)
{
    // Monday 7 March 2005, thirteen weeks: twelve weeks back, on a Monday, then Monday after Monday.
    const Date monday(2005, 3, 7, 9, 30);
    Date start = GraphValues::FirstPeriodStart(kWeekly, monday, 13);
    // 7 March less twelve weeks of 7 days is 13 December, and the time of day 9:30 is kept.
    EXPECT_EQ(start, Date(2004, 12, 13, 9, 30));
    // DayOfWeek counts Monday as 2.
    EXPECT_EQ(start.DayOfWeek(), 2);
    start = GraphValues::NextPeriodStart(kWeekly, start);
    EXPECT_EQ(start, Date(2004, 12, 20, 9, 30));

    // Four years ending in 2005 cover 2002 to 2005, month and day kept.
    start = GraphValues::FirstPeriodStart(kYearly, Date(2005, 6, 20), 4);
    EXPECT_EQ(start, Date(2002, 6, 20));
    for (int year = 2003; year <= 2005; ++year) {
        start = GraphValues::NextPeriodStart(kYearly, start);
        EXPECT_EQ(start.Year(), year);
    }
}

TEST(GraphPeriods, ScrollingBack)
{
    // Monthly results keep maximum's hour and take day 15, so February 2005 less 3 months is 15
    // November 2004; weekly ones step back from maximum 7 days at a time, 8 February less 14 days
    // being 25 January; yearly ones take current's month and day in maximum's year less back, 2005
    // − 3 = 2002.
    const Date maximum(2005, 2, 8, 7);
    const Date current(2004, 9, 30, 7);
    struct Case
    {
        int kind;
        int back;
        Date expected;
    };
    for (const Case c :
         {Case{kMonthly, 3, Date(2004, 11, 15, 7)}, Case{kMonthly, 0, Date(2005, 2, 15, 7)},
          Case{kMonthly, 14, Date(2003, 12, 15, 7)}, Case{kWeekly, 2, Date(2005, 1, 25, 7)}, Case{kWeekly, 0, maximum},
          Case{kYearly, 3, Date(2002, 9, 30, 7)}, Case{kYearly, 0, Date(2005, 9, 30, 7)}}) {
        SCOPED_TRACE(std::to_string(c.kind) + " back " + std::to_string(c.back));
        EXPECT_EQ(GraphValues::ScrolledDate(c.kind, maximum, current, c.back), c.expected);
    }
}

TEST(GraphPeriods, NoPeriodsRowStillGivesOneBar)
{
    TotalsLog::Start(1);
    // Zero periods still lay out one bar, labelled.
    const Totals::BarLayout layout = Totals::BarsFor(0);
    EXPECT_EQ(layout.barCount, 1);
    EXPECT_EQ(layout.labelStep, 1);
    // Compute must size values and periodStarts to that one bar as well.
    const Bars bars = Compute(GraphValues::kTime, 0, kWeekly, 0, Date(2005, 3, 7));
    EXPECT_EQ(bars.barCount, 1);
    EXPECT_EQ(bars.values.size(), 1U);
    EXPECT_EQ(bars.periodStarts.size(), 1U);
}

TEST(GraphTitle, TitlesOfEveryKind)
{
    TotalsLog::Start(1);
    // Rows 1 and 2 get kilometre units and pace codes mpk and kph, so the titles below read MPK
    // and KM; sport 5 keeps the name TotalsLog::Start gave it.
    Globals::sport[1] = {QStringLiteral("Running"), QStringLiteral("R"), QStringLiteral("K"), QStringLiteral("mpk"),
                         QStringLiteral("0.653/mi")};
    Globals::sport[2] = {QStringLiteral("Cycling"), QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("kph"),
                         QStringLiteral("0.28/mi")};
    struct Case
    {
        int type;
        const char* typeText;
        int sport;
        int kind;
        const char* title;
    };
    // Titles are in capitals: time reads HOURS, sport 0 reads EXERCISE except under weight, where
    // the empty sport leaves two spaces, distance takes the sport's unit as KM, and a keyword type
    // prints its label.
    for (const Case c :
         {Case{0, "Time", 0, kWeekly, "HOURS EXERCISE PER WEEK"},
          Case{2, "Pace", 1, kMonthly, "PACE (MPK) RUNNING PER MONTH"},
          Case{1, "Distance", 2, kYearly, "KM CYCLING PER YEAR"}, Case{5, "Weight", 0, kWeekly, "WEIGHT  PER WEEK"},
          Case{3, "#Entries", 1, kWeekly, "#ENTRIES RUNNING PER WEEK"},
          Case{4, "Calories Burned", 0, kYearly, "KCALORIES BURNED EXERCISE PER YEAR"},
          Case{6, "Laps Swum", 5, kMonthly, "LAPS SWUM SWIMMING PER MONTH"}}) {
        SCOPED_TRACE(c.title);
        Choices choices;
        choices.type = c.type;
        choices.typeText = QString::fromLatin1(c.typeText);
        choices.sport = c.sport;
        choices.periodKind = c.kind;
        EXPECT_EQ(GraphValues::Title(choices), QString::fromLatin1(c.title));
    }
}

TEST(GraphKeywords, ValuesReadFromComments)
{
    struct Case
    {
        const char* comment;
        const char* key;
        bool read;
        float value;
        bool isTime;
    };
    // Keys match whatever the letter case, but only at the start of a word: r= inside hr= is
    // passed over, yet after a space or an opening bracket it is read. A number must follow the =
    // at once, else the key counts as read with value 0; h:mm:ss or m:ss gives minutes, 1:30:00
    // being 90, while a broken time is not read. The first occurrence wins, and an empty key is
    // not read.
    for (const Case c : {Case{"hr=152, x", "Hr=", true, 152, false}, Case{"Time=1:30:00", "Time=", true, 90, true},
                         Case{"long run; TIME=45:00.", "Time=", true, 45, true}, Case{"hr=152", "r=", false, 0, false},
                         Case{"hr=152 r=5;", "r=", true, 5, false}, Case{"Laps=12. good", "Laps=", true, 12, false},
                         Case{"Laps= 12", "Laps=", true, 0, false}, Case{"laps=", "Laps=", true, 0, false},
                         Case{"Laps=many", "Laps=", true, 0, false}, Case{"(Laps=7)", "Laps=", true, 7, false},
                         Case{"Time=1:xx", "Time=", false, 0, false}, Case{"Laps=3 Laps=9", "Laps=", true, 3, false},
                         Case{"nothing here", "Laps=", false, 0, false}, Case{"=5", "", false, 0, false}}) {
        SCOPED_TRACE(c.comment);
        const GraphValues::KeywordReading reading =
            GraphValues::ReadKeyword(QString::fromLatin1(c.comment), QString::fromLatin1(c.key));
        EXPECT_EQ(reading.read, c.read);
        EXPECT_FLOAT_EQ(reading.value, c.value);
        EXPECT_EQ(reading.isTime, c.isTime);
    }
}

TEST(GraphKeywords, FindsTheGraphedKeywordByLabel)
{
    TotalsLog::Start(1);
    AddKeywords();
    // The label matches whatever its letter case; an unknown label gives an empty key.
    EXPECT_EQ(GraphValues::FindKeyword(QStringLiteral("hours slept")).key, QStringLiteral("Sleep="));
    EXPECT_TRUE(GraphValues::FindKeyword(QStringLiteral("Hours Slept")).averaged);
    EXPECT_EQ(GraphValues::FindKeyword(QStringLiteral("Laps Swum")).key, QStringLiteral("Laps="));
    EXPECT_FALSE(GraphValues::FindKeyword(QStringLiteral("Laps Swum")).averaged);
    EXPECT_EQ(GraphValues::FindKeyword(QStringLiteral("Nothing")).key, QString());
}

TEST(GraphBars, AveragedAndSummedKeywordsPerWeek)
{
    TotalsLog::Start(1);
    AddKeywords();
    // Hour 12; with Monday weeks from TotalsLog::Start(1), 7 March starts the newest week.
    const Date monday(2005, 3, 7, kNoon / 3600);
    // An older week the graph does not show, then: week 1 Sleep 4 and 6, week 2 Sleep 8 (with one
    // entry not selected), week 3 nothing, week 4 a sum of 0.
    Add(Date(2005, 2, 7), "R", "", "", QStringLiteral("Sleep=9 Laps=100"));
    Add(Date(2005, 2, 14), "R", "", "", QStringLiteral("Sleep=4 Laps=10"));
    Add(Date(2005, 2, 20), "T", "", "", QStringLiteral("Sleep=6, Laps=20"));
    Add(Date(2005, 2, 21), "R", "", "", QStringLiteral("sleep=8; laps=5"));
    Add(Date(2005, 2, 22), "R", "", "", QStringLiteral("Sleep=1"), false);
    Add(Date(2005, 3, 7), "C", "", "", QStringLiteral("Sleep=0 Laps=0"));
    Add(Date(2005, 3, 8), "C", "", "", QStringLiteral("Sleep=-2"));
    Add(Date(2005, 3, 14), "R", "", "", QStringLiteral("Sleep=99 Laps=99"));

    // Four weeks ending with the week of 7 March: 14 Feb to 7 Mar.
    const Bars averaged = Compute(5, 0, kWeekly, 4, monday, QStringLiteral("Hours Slept"));
    // Weeks of 14, 21 and 28 February and 7 March: (4 + 6) / 2 = 5, then 8 with the unselected 1
    // left out, then nothing, then 0 + (−2) = −2.
    EXPECT_EQ(BarValues(averaged), (std::vector<float>{5, 8, 0, -2})) << "a sum of 0 or less stays undivided";
    EXPECT_FLOAT_EQ(averaged.maxTotal, 8);
    // The smallest bar above 0; the −2 and the zeros are passed over.
    EXPECT_FLOAT_EQ(averaged.minPositiveTotal, 5);
    EXPECT_EQ(averaged.periodTotals, (std::vector<float>(4, 0.0F))) << "keyword graphs keep no period totals";
    for (const GraphValues::Segments& segments : averaged.values) {
        for (size_t s = 0; s < segments.size(); ++s) {
            if (s != 1) {
                EXPECT_EQ(segments[s], 0.0F) << "keyword graphs use segment 1 alone";
            }
        }
    }

    const Bars summed = Compute(6, 0, kWeekly, 4, monday, QStringLiteral("Laps Swum"));
    // Laps 10 + 20 = 30, then 5 from the lower-case laps=, then 0 twice; the entries of 7 February
    // and 14 March lie outside the four weeks.
    EXPECT_EQ(BarValues(summed), (std::vector<float>{30, 5, 0, 0}));
    EXPECT_FALSE(summed.keywordIsTime);

    // One sport, a multisport included: the triathlon's 6 alone in the first week.
    const Bars triathlon = Compute(5, 3, kWeekly, 4, monday, QStringLiteral("Hours Slept"));
    // Sport 3 takes only the T entry of 20 February, its 6 averaged over that one entry.
    EXPECT_EQ(BarValues(triathlon), (std::vector<float>{6, 0, 0, 0}));
    const Bars unknown = Compute(5, 0, kWeekly, 4, monday, QStringLiteral("No Such Keyword"));
    EXPECT_EQ(BarValues(unknown), (std::vector<float>(4, 0.0F)));
    // With no keyword found every bar is 0 and minPositiveTotal keeps the no-positive figure.
    EXPECT_FLOAT_EQ(unknown.minPositiveTotal, 1000000);
}

TEST(GraphBars, WeeksTakeTheirFirstDayAndLeaveTheSeventhDayAfter)
{
    TotalsLog::Start(1);
    AddKeywords();
    Add(Date(2005, 3, 6), "R", "", "", QStringLiteral("Laps=1"));
    Add(Date(2005, 3, 7), "R", "", "", QStringLiteral("Laps=2"));
    Add(Date(2005, 3, 13), "R", "", "", QStringLiteral("Laps=4"));
    Add(Date(2005, 3, 14), "R", "", "", QStringLiteral("Laps=8"));
    // Whatever the time of day of the graph date, a week holds seven whole days.
    for (int hour : {0, 12, 23}) {
        SCOPED_TRACE(hour);
        // Two Monday weeks: 7 to 13 March holds 2 + 4 = 6, 14 March opens the second with 8, and 6
        // March falls before both.
        const Bars bars = Compute(6, 0, kWeekly, 2, Date(2005, 3, 14, hour, 59), QStringLiteral("Laps Swum"));
        EXPECT_EQ(BarValues(bars), (std::vector<float>{6, 8}));
    }
}

TEST(GraphBars, ALogOutOfDateOrderIsWalkedFromItsFirstEntry)
{
    TotalsLog::Start(1);
    AddKeywords();
    Add(Date(2005, 3, 8), "R", "", "", QStringLiteral("Laps=1"));
    Add(Date(2005, 2, 1), "R", "", "", QStringLiteral("Laps=50"));
    Add(Date(2005, 3, 9), "R", "", "", QStringLiteral("Laps=2"));
    // One week from 7 March: the 1 February entry sits between the other two in the log but before
    // the week, and 8 and 9 March give 1 + 2 = 3.
    const Bars bars = Compute(6, 0, kWeekly, 1, Date(2005, 3, 7), QStringLiteral("Laps Swum"));
    EXPECT_EQ(BarValues(bars), (std::vector<float>{3})) << "the entry out of place is passed over, none is missed";
}

TEST(GraphBars, KeywordTimesAndYears)
{
    TotalsLog::Start(1);
    // Type 2, so this keyword is summed; typeText names it by its label Time Trial.
    Globals::keyword[0] = QStringLiteral("2\tTime\tTime Trial");
    Globals::numKeywords = 1;
    Add(Date(2003, 5, 1), "R", "", "", QStringLiteral("Time=1:30:00"));
    Add(Date(2003, 6, 1), "R", "", "", QStringLiteral("Time=30:00"));
    Add(Date(2005, 1, 1), "R", "", "", QStringLiteral("Time=45:00"));
    const Bars bars = Compute(5, 0, kYearly, 4, Date(2005, 6, 1), QStringLiteral("Time Trial"));
    // Years 2002 to 2005: 2003 sums 90 + 30 = 120 minutes and 2005 holds 45.
    EXPECT_EQ(BarValues(bars), (std::vector<float>{0, 120, 0, 45}));
    EXPECT_TRUE(bars.keywordIsTime);
}

TEST(GraphBars, CaloriesPerMonth)
{
    TotalsLog::Start(1);
    Globals::fixedWeight = QStringLiteral("-");
    Globals::weightUnits = QStringLiteral("lbs");
    // The entries below give their weights as Wt= in their comments.
    Globals::weightKeyword = QStringLiteral("Wt");
    for (int s = 1; s <= 5; ++s)
        Globals::sport[s][Globals::kSportCalorieCoefficient] = QStringLiteral("1/hr");
    // One hour at 1 calorie per hour and pound burns the weight in pounds.
    Add(Date(2005, 1, 10), "R", "", "1:00:00", QStringLiteral("Wt=160"));
    Add(Date(2005, 1, 31), "C", "", "1:00:00", QString());
    Add(Date(2005, 2, 1), "T", "", "1:00:00", QString()); // a multisport burns nothing here
    Add(Date(2005, 2, 2), "", "", "1:00:00", QString());  // no sport: 0
    Add(Date(2005, 3, 1), "R", "", "2:00:00", QStringLiteral("Wt=170"));
    Add(Date(2005, 3, 2), "R", "", "1:00:00", QStringLiteral("Wt=180"), false);
    Add(Date(2005, 3, 3), "R", "", "1:00:00", QString());
    // Set after the entries, and no bar below shows 999.
    Globals::lastWeight = 999;

    const Bars bars = Compute(GraphValues::kCalories, 0, kMonthly, 12, Date(2005, 3, 15));
    ASSERT_EQ(bars.barCount, 12);
    const std::vector<float> values = BarValues(bars);
    EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 9), std::vector<float>(9, 0.0F));
    // Months April 2004 to March 2005, so index 9 is January: the run burns 160 and the ride, with
    // no Wt= of its own, burns at the 160 read before it, 320 in all over segments 1 and 2.
    EXPECT_FLOAT_EQ(values[9], 320);
    // February holds only the multisport and the entry of no sport.
    EXPECT_FLOAT_EQ(values[10], 0);
    // 2 hours at 170, then an hour at the unselected entry's 180: weights come from every entry.
    EXPECT_FLOAT_EQ(values[11], 340 + 180);
    EXPECT_FLOAT_EQ(bars.values[9][1], 160);
    EXPECT_FLOAT_EQ(bars.values[9][2], 160);
    EXPECT_FLOAT_EQ(bars.maxTotal, 520);
    EXPECT_FLOAT_EQ(bars.minPositiveTotal, 320);

    const Bars cycling = Compute(GraphValues::kCalories, 2, kMonthly, 12, Date(2005, 3, 15));
    // Sport 2 alone keeps the January ride's 160 and has nothing in March.
    EXPECT_FLOAT_EQ(cycling.Value(9), 160);
    EXPECT_FLOAT_EQ(cycling.Value(11), 0);
}

TEST(GraphBars, TimeDistancePaceAndCountsFromTheTotalsRows)
{
    TotalsLog::Start(1);
    const Date monday(2004, 1, 5);
    const Date week2(2004, 1, 12);
    const Date week4(2004, 1, 26);
    Add(monday, "R", "6M", "1:00:00", {});
    Add(Date(2004, 1, 6), "C", "30M", "1:30:00", {});
    Add(Date(2004, 1, 7), "T", "20M", "2:00:00", {});
    Add(Date(2004, 1, 8), "Y", "", "1:00:00", {});
    Add(week4, "R", "5M", "40:00", {});

    struct Case
    {
        int type;
        int sport;
        std::vector<float> bars;
    };
    // Weeks of 29 December to 26 January; the second holds R 1 h, C 1.5 h, T 2 h and Y 1 h, the
    // last the 40-minute run. Hours come from the rows' one-decimal text, so 40 minutes is 0.7;
    // the all-sports figures leave the triathlon out, giving 3.5 hours, 36 miles and 3 entries.
    // Pace 10 is 60 minutes over 6 miles, and 8 is 40 over 5.
    for (const Case& c :
         {Case{GraphValues::kTime, 0, {0, 3.5, 0, 0, 0.7F}}, Case{GraphValues::kTime, 3, {0, 0, 0, 0, 0}},
          Case{GraphValues::kDistance, 1, {0, 6, 0, 0, 5}}, Case{GraphValues::kDistance, 0, {0, 36, 0, 0, 5}},
          Case{GraphValues::kPace, 1, {0, 10, 0, 0, 8}}, Case{GraphValues::kEntries, 0, {0, 3, 0, 0, 1}}}) {
        SCOPED_TRACE(std::to_string(c.type) + " sport " + std::to_string(c.sport));
        // Five weeks ending with the week of 26 January: 29 December to 26 January.
        const Bars bars = Compute(c.type, c.sport, kWeekly, 5, week4);
        const std::vector<float> values = BarValues(bars);
        ASSERT_EQ(values.size(), c.bars.size());
        for (size_t b = 0; b < values.size(); ++b)
            EXPECT_NEAR(values[b], c.bars[b], 1e-4) << b;
    }

    const Bars time = Compute(GraphValues::kTime, 0, kWeekly, 5, week4);
    EXPECT_FLOAT_EQ(time.values[1][1], 1.0F);
    EXPECT_FLOAT_EQ(time.values[1][2], 1.5F);
    EXPECT_FLOAT_EQ(time.values[1][4], 1.0F) << "Yoga counts its hours";
    EXPECT_FLOAT_EQ(time.values[1][3], 0.0F) << "a multisport never counts";
    EXPECT_FLOAT_EQ(time.maxTotal, 3.5F);
    EXPECT_FLOAT_EQ(time.minPositiveTotal, 0.7F);

    const Bars pace = Compute(GraphValues::kPace, 2, kWeekly, 5, week4);
    EXPECT_EQ(pace.paceCode, QStringLiteral("mph"));
    // 30 miles in 1.5 hours is 20 mph.
    EXPECT_FLOAT_EQ(pace.Value(1), 20.0F);
    // Sport 4 has no pace, so its code is the blank one.
    EXPECT_EQ(Compute(GraphValues::kPace, 4, kWeekly, 5, week4).paceCode, QStringLiteral("   "));
    // Ending on 12 January, the weeks start 15 December, so the busy week is index 3.
    EXPECT_EQ(BarValues(Compute(GraphValues::kTime, 0, kWeekly, 5, week2)), (std::vector<float>{0, 0, 0, 3.5, 0}))
        << "ending a week after the first";

    // Nothing selected: no rows, every bar 0.
    for (int i = 0; i < Globals::numEntries; ++i)
        Globals::selected[i] = false;
    const Bars none = Compute(GraphValues::kTime, 0, kWeekly, 5, week4);
    EXPECT_EQ(BarValues(none), std::vector<float>(5, 0.0F));
    EXPECT_FLOAT_EQ(none.maxTotal, 0);
    // With no rows the bars stay 0 and minPositiveTotal keeps the no-positive figure.
    EXPECT_FLOAT_EQ(none.minPositiveTotal, 1000000);
}

TEST(GraphBars, MonthsAndYearsFromTheTotalsRows)
{
    TotalsLog::Start(1);
    Add(Date(2003, 12, 31), "R", "3M", "30:00", {});
    Add(Date(2004, 2, 1), "R", "3M", "30:00", {});
    Add(Date(2004, 2, 29), "C", "3M", "30:00", {});
    Add(Date(2004, 4, 30), "R", "3M", "30:00", {});
    // Twelve months ending with April 2004: May 2003 to April 2004.
    const Bars months = Compute(GraphValues::kEntries, 0, kMonthly, 12, Date(2004, 4, 30));
    // Index 7 is December 2003, index 9 February 2004 with both its 1st and its leap day, and
    // index 11 April.
    EXPECT_EQ(BarValues(months), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 1}));
    const Bars years = Compute(GraphValues::kEntries, 0, kYearly, 4, Date(2004, 2, 29));
    // Four years ending 2004 start in 2001: one entry in 2003 and three in 2004.
    EXPECT_EQ(BarValues(years), (std::vector<float>{0, 0, 1, 3}));
}

} // namespace
