// The Calendar's weeks and what it writes into them, computed without a window: the week start of
// a date by each week-start code, the first week shown, the line of one entry, and the days and
// totals of a week row.

#include "CalendarLog.h"
#include "journal/WeekContents.h"
#include "model/Clock.h"
#include "model/LogModel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Calendar::MakeWeekRow;

int64_t Day(int year, int month, int day)
{
    return Date::DayNumberOf(year, month, day);
}

TEST(CalendarWeekStart, IsMidnightOfTheLatestWeekStartDayOnOrBeforeTheDate)
{
    const struct
    {
        Date date;
        int code;
        Date start;
    } cases[] = {
        {Date(2016, 7, 6, 14, 30), 1, Date(2016, 7, 4)}, // Wednesday, weeks from Monday
        {Date(2016, 7, 4, 9, 0), 1, Date(2016, 7, 4)},   // the Monday itself
        {Date(2016, 7, 10, 18, 0), 1, Date(2016, 7, 4)}, // Sunday ends a Monday week
        {Date(2016, 7, 8, 12, 0), 2, Date(2016, 7, 2)},  // Friday, weeks from Saturday
        {Date(2016, 7, 9, 12, 0), 2, Date(2016, 7, 9)},
        {Date(2016, 7, 9, 12, 0), 3, Date(2016, 7, 3)}, // Saturday, weeks from Sunday
        {Date(2016, 7, 10, 12, 0), 3, Date(2016, 7, 10)},
        // A code that names no week start: the Saturday before the date's day.
        {Date(2016, 7, 6, 14, 30), 0, Date(2016, 7, 2)},
        {Date(2016, 7, 9, 12, 0), 0, Date(2016, 7, 2)},
        {Date(2016, 7, 10, 12, 0), 0, Date(2016, 7, 9)},
        {Date(2016, 7, 6, 14, 30), 7, Date(2016, 7, 2)},
        {Date(2017, 1, 1, 8, 0), 1, Date(2016, 12, 26)}, // across the new year
    };
    for (const auto& c : cases) {
        const Date start = LogModel::WeekStartOf(c.date, c.code);
        EXPECT_EQ(start, c.start) << c.date.LongDate().toStdString() << ", code " << c.code;
        EXPECT_EQ(start.SecondOfDay(), 0);
    }
}

// A week moved to another week start shares the most days it can with the week it was, and moved back
// it is that week again, for every pair of week starts and every week of a year.
TEST(CalendarWeekStart, TheNearestWeekStartOfAnotherWeekStartLeadsBackToTheSameWeek)
{
    const struct
    {
        Date date;
        int code;
        Date nearest;
    } cases[] = {
        {Date(2016, 7, 4), 3, Date(2016, 7, 3)},        // Monday to the Sunday before
        {Date(2016, 7, 3), 1, Date(2016, 7, 4)},        // Sunday to the Monday after
        {Date(2016, 7, 4), 2, Date(2016, 7, 2)},        // Monday to the Saturday before
        {Date(2016, 7, 2), 1, Date(2016, 7, 4)},        // Saturday to the Monday after
        {Date(2016, 7, 3), 2, Date(2016, 7, 2)},        // Sunday to the Saturday before
        {Date(2016, 7, 2), 3, Date(2016, 7, 3)},        // Saturday to the Sunday after
        {Date(2016, 7, 4, 9, 0), 1, Date(2016, 7, 4)},  // the same week start: the same day, at midnight
        {Date(2016, 7, 7, 9, 0), 1, Date(2016, 7, 4)},  // Thursday: the Monday three days before
        {Date(2016, 7, 8, 9, 0), 1, Date(2016, 7, 11)}, // Friday: the Monday three days after
    };
    for (const auto& c : cases) {
        const Date nearest = LogModel::NearestWeekStart(c.date, c.code);
        EXPECT_EQ(nearest, c.nearest) << c.date.LongDate().toStdString() << ", code " << c.code;
        EXPECT_EQ(nearest.SecondOfDay(), 0);
    }
    for (int from = 1; from <= 3; ++from) {
        for (int to = 1; to <= 3; ++to) {
            for (int week = 0; week < 53; ++week) {
                const Date start = LogModel::WeekStartOf(Date::FromDayNumber(Day(2016, 1, 1) + 7 * week), from);
                const Date moved = LogModel::NearestWeekStart(start, to);
                EXPECT_EQ(moved, LogModel::WeekStartOf(moved, to));
                EXPECT_LE(std::abs(moved.DayNumber() - start.DayNumber()), 2);
                EXPECT_EQ(LogModel::NearestWeekStart(moved, from), start)
                    << start.LongDate().toStdString() << " from code " << from << " to " << to;
            }
        }
    }
}

TEST(CalendarWeekStart, TheFirstWeekShownEndsWithTheCurrentWeek)
{
    const struct
    {
        int code;
        int weeks;
        Date first;
    } cases[] = {
        {1, 4, Date(2016, 6, 13)}, // rows of 13, 20 and 27 June and 4 July
        {1, 1, Date(2016, 7, 4)},  {2, 4, Date(2016, 6, 11)}, {3, 1, Date(2016, 7, 3)}, {0, 1, Date(2016, 7, 2)},
    };
    Clock::SetNow(QDateTime(QDate(2016, 7, 6), QTime(14, 30)));
    for (const auto& c : cases) {
        Globals::Reset();
        Globals::numDisplayWeeks = c.weeks;
        LogModel::SetFirstDisplayedWeek(c.code);
        ASSERT_TRUE(Globals::firstDisplayedWeek.has_value());
        EXPECT_EQ(*Globals::firstDisplayedWeek, c.first) << "code " << c.code << ", " << c.weeks << " weeks";
    }
    Clock::SetNow(std::nullopt);
    Globals::Reset();
}

TEST(CalendarEntryLine, ShowsSportDistanceTimeAndOnOneWeekTheRouteAndComment)
{
    const struct
    {
        const char* entry;
        const char* oneWeek;
        const char* fourWeeks;
    } cases[] = {
        {"07/06/16\tTR\t5.2M\t0:45:10\t8:41\tRiver loop\tWt=150", "R: 5.2M (0:45:10) River loop Wt=150",
         "R: 5.2M (0:45:10)"},
        {"07/06/16\tIR\t~5.2M\t0:45:10\t8:41\tRiver loop\t", "R: ~5.2M (0:45:10) River loop", "R: ~5.2M (0:45:10)"},
        {"07/06/16\tTY\t\t1:00:00\t\t\tstretch", "Y:  (1:00:00) stretch", "Y:  (1:00:00)"},
        {"07/06/16\tT \t3M\t\t\tNo sport\t", "3M No sport", "3M"},
        {"07/06/16\tT\t\t\t\t\t", "", ""},
        {"07/06/16\tTS", "S: ", "S: "},
    };
    for (const auto& c : cases) {
        const QString entry = QString::fromLatin1(c.entry);
        EXPECT_EQ(Calendar::EntryLine(entry, true), QString::fromLatin1(c.oneWeek)) << c.entry;
        EXPECT_EQ(Calendar::EntryLine(entry, false), QString::fromLatin1(c.fourWeeks)) << c.entry;
    }
}

class CalendarWeekRow : public testing::Test
{
protected:
    void SetUp() override { CalendarLog::Start(); }
    void TearDown() override { Globals::Reset(); }
};

TEST_F(CalendarWeekRow, PutsEachSelectedEntryOnItsDayInLogOrder)
{
    CalendarLog::Add("07/03/16", "TR", "3M", "0:30:00", "Sunday before");
    CalendarLog::Add("07/04/16", "TR", "5.2M", "0:45:10", "River loop");
    CalendarLog::Add("07/04/16", "TS", "1000Y", "0:20:00");
    CalendarLog::Add("07/06/16", "TR", "4M", "0:40:00", "hidden", false);
    CalendarLog::Add("07/10/16", "TY", "", "1:00:00");
    CalendarLog::Add("07/11/16", "TR", "6M", "1:00:00", "Monday after");
    const Calendar::WeekRow row = MakeWeekRow(Day(2016, 7, 4), true, false, 2016);
    EXPECT_EQ(row.days[0], QStringLiteral("R: 5.2M (0:45:10) River loop\rS: 1000Y (0:20:00)"));
    for (int d : {1, 2, 3, 4, 5})
        EXPECT_TRUE(row.days[size_t(d)].isEmpty()) << d;
    EXPECT_EQ(row.days[6], QStringLiteral("Y:  (1:00:00)"));
    EXPECT_EQ(row.weekTotals, QStringLiteral("R: 5.2M, 0.75 hr\rS: 1000Y, 0.33 hr\rY: 1 hr\rTotal: 2.09 hr"));
    EXPECT_TRUE(row.yearTotals.isEmpty()) << "asked for only on the one-week page";
}

TEST_F(CalendarWeekRow, TotalsLeaveOutMultisportFromTheAllSportsLineAndNoSportFromEveryLine)
{
    CalendarLog::Add("07/05/16", "RA", "30M", "2:00:00");
    CalendarLog::Add("07/05/16", "TR", "10K", "1:00:00"); // kilometres, counted in the sport's miles
    CalendarLog::Add("07/06/16", "T ", "3M", "3:00:00");  // no sport: shows, adds to nothing
    CalendarLog::Add("07/07/16", "TR", "5", "0:30:00");   // no unit letter: no distance
    CalendarLog::Add("07/08/16", "TS", "500Y", "");       // distance without time: no line
    const Calendar::WeekRow row = MakeWeekRow(Day(2016, 7, 4), false, false, 2016);
    EXPECT_EQ(row.days[2], QStringLiteral("3M (3:00:00)"));
    EXPECT_EQ(row.weekTotals, QStringLiteral("R: 6.21M, 1.5 hr\rA: 30M, 2 hr\rTotal: 1.5 hr"));
}

TEST_F(CalendarWeekRow, ARefusedTimeCountsNoHours)
{
    // A time the reader refuses never takes the minutes of the entry before it.
    CalendarLog::Add("07/05/16", "TR", "5M", "1:00:00");
    CalendarLog::Add("07/06/16", "TR", "3M", "1:xx:00");
    CalendarLog::Add("07/07/16", "TY", "", "garbage");
    const Calendar::WeekRow row = MakeWeekRow(Day(2016, 7, 4), true, true, 2016);
    EXPECT_EQ(row.days[2], QStringLiteral("R: 3M (1:xx:00)"));
    EXPECT_EQ(row.weekTotals, QStringLiteral("R: 8M, 1 hr\rTotal: 1 hr"));
    EXPECT_EQ(row.yearTotals, row.weekTotals);
}

TEST_F(CalendarWeekRow, TheYearColumnHoldsTheYearBeforeTheWeekAndTheWholeWeek)
{
    CalendarLog::Add("12/30/15", "TR", "1M", "1:00:00"); // the year before: not counted
    CalendarLog::Add("01/02/16", "TR", "2M", "1:00:00");
    CalendarLog::Add("06/30/16", "TR", "3M", "1:00:00", "", false); // not selected
    CalendarLog::Add("07/01/16", "TY", "", "0:30:00");
    CalendarLog::Add("07/05/16", "TR", "4M", "1:00:00");
    CalendarLog::Add("07/12/16", "TR", "5M", "1:00:00"); // after the week
    const Calendar::WeekRow row = MakeWeekRow(Day(2016, 7, 4), true, true, 2016);
    EXPECT_EQ(row.weekTotals, QStringLiteral("R: 4M, 1 hr\rTotal: 1 hr"));
    EXPECT_EQ(row.yearTotals, QStringLiteral("R: 6M, 2 hr\rY: 0.5 hr\rTotal: 2.5 hr"));
}

TEST_F(CalendarWeekRow, AWeekIntoTheNewYearCountsTheOldYearAndTheWholeWeek)
{
    CalendarLog::Add("03/01/16", "TR", "2M", "1:00:00");
    CalendarLog::Add("12/28/16", "TR", "3M", "1:00:00");
    CalendarLog::Add("01/02/17", "TR", "4M", "1:00:00");
    const Calendar::WeekRow row = MakeWeekRow(Day(2016, 12, 26), true, true, 2016);
    EXPECT_EQ(row.days[2], QStringLiteral("R: 3M (1:00:00)"));
    EXPECT_EQ(row.days[0], QString());
    EXPECT_EQ(row.days[6], QString()); // 1 January
    EXPECT_EQ(row.weekTotals, QStringLiteral("R: 3M, 1 hr\rTotal: 1 hr"));
    EXPECT_EQ(row.yearTotals, QStringLiteral("R: 5M, 2 hr\rTotal: 2 hr"));
    const Calendar::WeekRow next = MakeWeekRow(Day(2017, 1, 2), true, true, 2017);
    EXPECT_EQ(next.yearTotals, QStringLiteral("R: 4M, 1 hr\rTotal: 1 hr"));
}

TEST_F(CalendarWeekRow, WithNoSportsNeitherColumnHasALine)
{
    Globals::numSports = 0;
    EntryList::SportsChanged();
    CalendarLog::Add("07/05/16", "TR", "5M", "1:00:00");
    const Calendar::WeekRow row = MakeWeekRow(Day(2016, 7, 4), true, true, 2016);
    EXPECT_EQ(row.days[1], QStringLiteral("R: 5M (1:00:00)"));
    EXPECT_TRUE(row.weekTotals.isEmpty());
    EXPECT_TRUE(row.yearTotals.isEmpty());
}

TEST_F(CalendarWeekRow, FindsTheWeekBySearchingAndAgreesWithAReadFromTheStart)
{
    // Many entries a day over two years: every week row found by the search equals the one a read
    // of the whole log gives.
    const char* sports[] = {"TR", "TS", "RA", "TY", "T "};
    int n = 0;
    for (int64_t day = Day(2015, 11, 20); day < Day(2017, 2, 10); day += (n % 3 == 0 ? 0 : 1), ++n) {
        Date d = Date::FromDayNumber(day);
        const QString date = LogModel::ShortDate(d, true);
        CalendarLog::Add(date.toLatin1().constData(), sports[n % 5], n % 2 ? "3M" : "2000Y", "0:33:20", "", n % 7 != 0);
    }
    for (int64_t first = Day(2015, 11, 16); first < Day(2017, 2, 20); first += 7) {
        int y, m, d;
        Date::CivilFromDayNumber(first, y, m, d);
        const Calendar::WeekRow searched = MakeWeekRow(first, true, true, y);
        // One more entry, older than all and never selected, put last: the log is out of date
        // order, so the row is read from the first entry on.
        Globals::entry.append(QStringLiteral("01/01/90\tTR\t1M\t1:00:00\t\t\t"));
        Globals::selected.append(false);
        ++Globals::numEntries;
        ASSERT_FALSE(Globals::entry.InDateOrder(1));
        const Calendar::WeekRow read = MakeWeekRow(first, true, true, y);
        --Globals::numEntries;
        Globals::entry.removeAt(Globals::entry.size() - 1);
        Globals::selected.removeLast();
        ASSERT_TRUE(Globals::entry.InDateOrder(1));
        EXPECT_EQ(searched.days, read.days) << Date::FromDayNumber(first).LongDate().toStdString();
        EXPECT_EQ(searched.weekTotals, read.weekTotals);
        EXPECT_EQ(searched.yearTotals, read.yearTotals);
    }
}

TEST_F(CalendarWeekRow, AnEmptyLogGivesEmptyDays)
{
    const Calendar::WeekRow row = MakeWeekRow(Day(2016, 7, 4), true, true, 2016);
    for (const QString& day : row.days)
        EXPECT_TRUE(day.isEmpty());
    EXPECT_TRUE(row.weekTotals.isEmpty());
    EXPECT_EQ(Calendar::FirstEntryOnOrAfter(Day(2016, 7, 4)), 0);
}

} // namespace
