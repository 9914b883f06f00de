// The period pass and the rows it writes: periods and their labels, the sums per sport and for all
// sports, the grand block with its averages, and what the pass does with odd entries.

#include "TotalsLog.h"
#include "app/LogFile.h"
#include "model/LogModel.h"
#include "totals/Totals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Totals::kMonthly;
using Totals::kWeekly;
using Totals::kYearly;

namespace {

// The short date of a day counted from a calendar date (day may run past the month's end).
QString DateText(int year, int month, int day)
{
    return LogModel::ShortDate(Date(year, month, day), true);
}

QStringList Row(std::initializer_list<const char*> cells)
{
    QStringList row;
    for (const char* cell : cells)
        row.append(QString::fromUtf8(cell));
    return row;
}

// The rows whose column 1 names the sport, below the row whose column 0 holds the label.
QStringList RowOf(const Totals::Pass& pass, const QString& blockLabel, const QString& sport)
{
    bool inBlock = false;
    for (const QStringList& row : pass.rows) {
        if (!row[0].isEmpty())
            inBlock = row[0] == blockLabel;
        if (inBlock && row[1] == sport)
            return row;
    }
    return {};
}

TEST(TotalsPass, EmptyLogCountsNothingAndAsksForNoBlock)
{
    TotalsLog::Start();
    Globals::numberTotal[0][Globals::kGrandTotal] = 7;
    const Totals::Pass pass = Totals::Compute(kWeekly);
    EXPECT_FALSE(pass.ran);
    EXPECT_TRUE(pass.rows.empty());
    EXPECT_EQ(Globals::numberTotal[0][Globals::kGrandTotal], 7) << "an empty log clears nothing";
}

TEST(TotalsPass, WeeksStartOnTheLogsWeekStartDay)
{
    // 11 January 2004 is a Sunday: with Monday weeks it belongs to the week of Monday 5 January, with
    // Sunday weeks it starts a week of its own; Saturday weeks start on 10 January.
    struct Case
    {
        int startWeek;
        int dateFormat;
        const char* sundayDate;
        const char* expectedLabel;
    };
    for (const Case c : {Case{1, 1, "01/11/04", "01/05/04"}, Case{3, 1, "01/11/04", "01/11/04"},
                         Case{2, 1, "01/11/04", "01/10/04"}, Case{1, 2, "11/01/04", "05/01/04"}}) {
        SCOPED_TRACE(c.expectedLabel);
        TotalsLog::Start(c.startWeek, c.dateFormat);
        TotalsLog::Add(c.sundayDate, "R", "3M", "30:00");
        const Totals::Pass pass = Totals::Compute(kWeekly);
        ASSERT_FALSE(pass.rows.empty());
        EXPECT_EQ(pass.rows[0], Row({c.expectedLabel, "Running", "1", "0.5", "3.0M", "10:00"}));
    }
}

TEST(TotalsPass, MondayWeeksPutASundayWithTheMondaySixDaysEarlier)
{
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "R", "3M", "30:00");
    TotalsLog::Add("01/11/04", "R", "3M", "30:00");
    TotalsLog::Add("01/12/04", "R", "3M", "30:00");
    const Totals::Pass pass = Totals::Compute(kWeekly);
    EXPECT_EQ(RowOf(pass, QStringLiteral("01/05/04"), QStringLiteral("Running")).value(2), QStringLiteral("2"));
    EXPECT_EQ(RowOf(pass, QStringLiteral("01/12/04"), QStringLiteral("Running")).value(2), QStringLiteral("1"));
}

TEST(TotalsPass, PeriodLabelsOfEveryKind)
{
    struct Case
    {
        int kind;
        const char* label;
    };
    for (const Case c : {Case{kWeekly, "03/15/04"}, Case{kMonthly, "Mar 2004"}, Case{kYearly, "2004"}}) {
        SCOPED_TRACE(c.label);
        TotalsLog::Start(1);
        TotalsLog::Add("03/17/04", "R", "3M", "30:00");
        const Totals::Pass pass = Totals::Compute(c.kind);
        ASSERT_GE(pass.rows.size(), 2U);
        EXPECT_EQ(pass.rows[0][0], QString::fromLatin1(c.label));
        EXPECT_EQ(pass.rows[1][0], QStringLiteral("Total"));
    }
    EXPECT_EQ(Totals::MonthLabel(Date(2004, 1, 31)), QStringLiteral("Jan 2004"));
    EXPECT_EQ(Totals::YearLabel(Date(1999, 12, 31)), QStringLiteral("1999"));
}

TEST(TotalsPass, PeriodBlockRowsAndTheirFormat)
{
    TotalsLog::Start(1);
    // One week: two runs, a ride, a triathlon (multisport), a yoga session and an entry of no sport.
    TotalsLog::Add("01/05/04", "R", "~13.1M", "1:45:00");
    TotalsLog::Add("01/06/04", "R", "21.0975K", "1:40:00");
    TotalsLog::Add("01/07/04", "C", "30M", "1:30:00");
    TotalsLog::Add("01/08/04", "T", "32M", "2:30:00");
    TotalsLog::Add("01/09/04", "Y", "", "1:00:00");
    TotalsLog::Add("01/10/04", "", "", "30:00");
    const Totals::Pass pass = Totals::Compute(kWeekly);
    ASSERT_GE(pass.rows.size(), 6U);
    EXPECT_EQ(pass.rows[0], Row({"01/05/04", "None", "1", "0.5", "", ""}));
    EXPECT_EQ(pass.rows[1], Row({"", "Running", "2", "3.4", "26.2M", "7:49.3"}));
    EXPECT_EQ(pass.rows[2], Row({"", "Cycling", "1", "1.5", "30.0M", "20.0"}));
    // A multisport entry is never used for pace, so its sport shows the time of a zero pace.
    EXPECT_EQ(pass.rows[3], Row({"", "Triathlon", "1", "2.5", "32.0M", "0:00"}));
    EXPECT_EQ(pass.rows[4], Row({"", "Yoga", "1", "1.0", "", ""}));
    // The multisport entry counts in its own row only.
    EXPECT_EQ(pass.rows[5], Row({"", "Total", "5", "6.4", "", ""}));
    EXPECT_EQ(pass.rows[6][0], QStringLiteral("Total"));
}

TEST(TotalsPass, MultisportDistanceReachesTheAllSportsRowButNotItsCountOrHours)
{
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "T", "32M", "2:30:00");
    TotalsLog::Add("01/06/04", "R", "5M", "40:00");
    (void)Totals::Compute(kWeekly);
    const int all = Globals::numSports + 1;
    EXPECT_EQ(Globals::numberTotal[all][Globals::kGrandTotal], 1);
    EXPECT_FLOAT_EQ(Globals::hoursTotal[all][Globals::kGrandTotal], 40.0F / 60.0F);
    EXPECT_FLOAT_EQ(Globals::distanceTotal[all][Globals::kGrandTotal], 37.0F);
    EXPECT_EQ(Globals::numberTotal[3][Globals::kGrandPace], 0) << "a multisport entry is never used for pace";
    EXPECT_EQ(Globals::numberTotal[all][Globals::kGrandPace], 0);
}

TEST(TotalsPass, EntriesWithoutTimeOrDistanceStillCount)
{
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "R", "", "");
    TotalsLog::Add("01/05/04", "C", "", "");
    TotalsLog::Add("01/05/04", "Y", "", "");
    TotalsLog::Add("01/05/04", "S", "5.2", "30:00"); // no unit letter: counts, adds no distance
    const Totals::Pass pass = Totals::Compute(kWeekly);
    EXPECT_EQ(pass.rows[0], Row({"01/05/04", "Running", "1", "0.0", "0.0M", "0:00"}));
    EXPECT_EQ(pass.rows[1], Row({"", "Cycling", "1", "0.0", "0.0M", "0.0"}));
    EXPECT_EQ(pass.rows[2], Row({"", "Yoga", "1", "0.0", "", ""}));
    EXPECT_EQ(pass.rows[3], Row({"", "Swimming", "1", "0.5", "0.0Y", "0:00"}));
}

TEST(TotalsPass, ApproximateKilometresConvertIntoTheSportsUnit)
{
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "R", "~5.2K", "30:00");
    TotalsLog::Add("01/05/04", "Y", "~5.2K", "30:00");
    const Totals::Pass pass = Totals::Compute(kWeekly);
    EXPECT_EQ(pass.rows[0][4], QStringLiteral("3.2M"));
    EXPECT_FLOAT_EQ(Globals::distanceTotal[4][Globals::kGrandTotal], 0.0F) << "a sport without a unit adds none";
}

TEST(TotalsPass, UnselectedEntriesChangeNothing)
{
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "R", "3M", "30:00");
    TotalsLog::Add("01/06/04", "C", "30M", "1:00:00", false);
    TotalsLog::Add("01/07/04", "R", "3M", "30:00");
    TotalsLog::Add("03/07/04", "R", "3M", "30:00", false);
    const Totals::Pass pass = Totals::Compute(kWeekly);
    ASSERT_EQ(pass.rows.size(), 3U);
    EXPECT_EQ(pass.rows[0], Row({"01/05/04", "Running", "2", "1.0", "6.0M", "10:00"}));
    EXPECT_EQ(pass.lastDay, Date(2004, 1, 7).DayNumber());
}

TEST(TotalsPass, ARefusedTimeCountsNoMinutes)
{
    // The second time is refused by the time reader; it must not take the first entry's minutes.
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "R", "3M", "1:00:00");
    TotalsLog::Add("01/06/04", "R", "3M", "99:99");
    const Totals::Pass pass = Totals::Compute(kWeekly);
    EXPECT_EQ(pass.rows[0][3], QStringLiteral("1.0"));
    EXPECT_FLOAT_EQ(Globals::hoursTotal[1][Globals::kGrandTotal], 1.0F);
}

TEST(TotalsPass, AFirstPeriodOfMultisportEntriesOnlyGetsItsOwnBlock)
{
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "T", "32M", "2:30:00");
    TotalsLog::Add("01/12/04", "R", "5M", "40:00");
    const Totals::Pass pass = Totals::Compute(kWeekly);
    ASSERT_GE(pass.rows.size(), 2U);
    EXPECT_EQ(pass.rows[0], Row({"01/05/04", "Triathlon", "1", "2.5", "32.0M", "0:00"}));
    EXPECT_EQ(pass.rows[1].mid(0, 3), Row({"01/12/04", "Running", "1"}));
}

TEST(TotalsPass, HoursAreCutToATenthOnlyInTheGrandSportRows)
{
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "R", "20M", "2:57:36"); // 2.96 hours
    TotalsLog::Add("01/05/04", "Y", "", "");
    TotalsLog::Add("01/19/04", "C", "10M", "42:00"); // 0.7 hours, stored a hair below
    const Totals::Pass pass = Totals::Compute(kWeekly);
    EXPECT_EQ(RowOf(pass, QStringLiteral("01/05/04"), QStringLiteral("Running")).value(3), QStringLiteral("3.0"));
    EXPECT_EQ(RowOf(pass, QStringLiteral("01/05/04"), QStringLiteral("Total")).value(3), QStringLiteral("3.0"));
    EXPECT_EQ(RowOf(pass, QStringLiteral("Total"), QStringLiteral("Running")).value(3), QStringLiteral("2.9"));
    EXPECT_EQ(RowOf(pass, QStringLiteral("Total"), QStringLiteral("Cycling")).value(3), QStringLiteral("0.7"));
    // The grand all-sports row rounds: 3.66 hours.
    EXPECT_EQ(RowOf(pass, QStringLiteral("Total"), QStringLiteral("Total")).value(3), QStringLiteral("3.7"));
}

TEST(TotalsPass, AveragesOverSevenWeeks)
{
    // 8 runs and 9 rides from Monday 5 January to Sunday 22 February 2004: 49 days, 7 weeks.
    TotalsLog::Start(1);
    for (int k = 0; k < 17; ++k) {
        const int day = k == 16 ? 48 : k * 3;
        TotalsLog::Add(DateText(2004, 1, 5 + day), k % 2 == 0 ? "C" : "R", "10M", "1:00:00");
    }
    const Totals::Pass pass = Totals::Compute(kWeekly);
    EXPECT_EQ(RowOf(pass, QStringLiteral("Avg/Week"), QStringLiteral("Running")),
              Row({"Avg/Week", "Running", "1.14", "1.14", "11.43M", "6:00"}));
    EXPECT_EQ(RowOf(pass, QStringLiteral("Avg/Week"), QStringLiteral("Cycling")),
              Row({"", "Cycling", "1.29", "1.29", "12.86M", "10"}));
    // 17 / 7 = 2.43, read high by the 0.05 added before rounding.
    EXPECT_EQ(RowOf(pass, QStringLiteral("Avg/Week"), QStringLiteral("Total")),
              Row({"", "Total", "2.5", "2.5", "", ""}));
    EXPECT_EQ(RowOf(pass, QStringLiteral("Total"), QStringLiteral("Cycling")).value(5), QStringLiteral("10.0"))
        << "speeds have one decimal in the totals and two in the averages";
}

TEST(TotalsPass, SpansCountTheFirstAndLastDay)
{
    struct Case
    {
        int kind;
        int64_t days; // from the first to the last day
        float span;
    };
    for (const Case c : {Case{kWeekly, 48, 7.0F}, Case{kWeekly, 0, 1.0F / 7.0F}, Case{kMonthly, 364, 12.0F},
                         Case{kYearly, 364, 1.0F}, Case{kWeekly, -30, 1.0F / 7.0F}}) {
        SCOPED_TRACE(c.days);
        EXPECT_FLOAT_EQ(Totals::SpanOf(c.kind, 1000, 1000 + c.days), c.span);
    }
}

TEST(TotalsPass, AYearOfMonthlyEntriesAveragesOnePerMonthAndTwelvePerYear)
{
    TotalsLog::Start(1);
    for (int month = 1; month <= 12; ++month)
        TotalsLog::Add(DateText(2005, month, month == 12 ? 31 : 1), "R", "5M", "40:00");
    Totals::Pass pass = Totals::Compute(kMonthly);
    EXPECT_EQ(RowOf(pass, QStringLiteral("Avg/Month"), QStringLiteral("Running")).value(2), QStringLiteral("1"));
    pass = Totals::Compute(kYearly);
    EXPECT_EQ(RowOf(pass, QStringLiteral("Avg/Year"), QStringLiteral("Running")).value(2), QStringLiteral("12"));
}

TEST(TotalsPass, TheSpanEndsAtTheLastSelectedEntryNotToday)
{
    // The log's first entry lies in the future and is selected; the span still runs from the first to
    // the last selected entry, never to today.
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/40", "R", "5M", "40:00");
    TotalsLog::Add("01/11/40", "R", "5M", "40:00");
    const Totals::Pass pass = Totals::Compute(kWeekly);
    EXPECT_EQ(RowOf(pass, QStringLiteral("Avg/Week"), QStringLiteral("Running")).value(2), QStringLiteral("2"));
    EXPECT_FLOAT_EQ(Totals::SelectionSpan(kWeekly), 1.0F);
}

TEST(TotalsPass, OneSportGivesNoAllSportsRows)
{
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    TotalsLog::Add("01/15/04", "R", "5M", "40:00");
    const Totals::Pass pass = Totals::Compute(kWeekly);
    for (const QStringList& row : pass.rows)
        EXPECT_NE(row[1], QStringLiteral("Total"));
    ASSERT_EQ(pass.rows.size(), 4U);
    EXPECT_EQ(pass.rows[3][0], QStringLiteral("Avg/Week"));
}

TEST(TotalsPass, NothingSelectedWritesNoRows)
{
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "R", "5M", "40:00", false);
    const Totals::Pass pass = Totals::Compute(kWeekly);
    EXPECT_TRUE(pass.ran);
    EXPECT_FALSE(pass.anySelected);
    EXPECT_TRUE(pass.rows.empty());
}

TEST(TotalsPass, EveryBlockLeavesThePeriodColumnsZeroAndTheGrandColumnsAlone)
{
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    TotalsLog::Add("01/06/04", "C", "20M", "1:00:00");
    (void)Totals::Compute(kWeekly);
    for (int s = 0; s <= Globals::numSports + 1; ++s) {
        for (int c : {Globals::kPeriod, Globals::kPeriodPace}) {
            EXPECT_EQ(Globals::numberTotal[s][c], 0);
            EXPECT_EQ(Globals::hoursTotal[s][c], 0.0F);
            EXPECT_EQ(Globals::distanceTotal[s][c], 0.0F);
        }
    }
    EXPECT_EQ(Globals::numberTotal[Globals::numSports + 1][Globals::kGrandTotal], 2);
    EXPECT_FLOAT_EQ(Globals::distanceTotal[2][Globals::kGrandPace], 20.0F);
}

TEST(TotalsPass, ASportCountBeyondTheTablesStaysInsideThem)
{
    TotalsLog::Start(1);
    Globals::numSports = 40;
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    const Totals::Pass pass = Totals::Compute(kWeekly);
    ASSERT_FALSE(pass.rows.empty());
    EXPECT_EQ(pass.rows[0][1], QStringLiteral("Running"));
    Globals::numSports = -3;
    EXPECT_NO_FATAL_FAILURE((void)Totals::Compute(kWeekly));
    Totals::ClearTotals(true);
}

TEST(TotalsPass, ListsShorterThanTheirCountsAreReadOnlyAsFarAsTheyGo)
{
    TotalsLog::Start(1);
    TotalsLog::Add("01/05/04", "R", "5M", "40:00");
    Globals::numEntries = 5;
    const Totals::Pass pass = Totals::Compute(kWeekly);
    EXPECT_EQ(pass.rows.front()[2], QStringLiteral("1"));
}

// A log read from its file's lines and installed as opening it does.
void Open(std::initializer_list<const char*> lines)
{
    QByteArray bytes;
    for (const char* line : lines)
        bytes += QByteArray(line) + '\r';
    LogFile::ReadResult read = LogFile::Parse(bytes, QStringLiteral("test.kov"));
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    LogFile::Install(std::move(read.log));
}

// The first row of the pass that names the sport.
QStringList FirstRowOf(const Totals::Pass& pass, const char* sport)
{
    for (const QStringList& row : pass.rows) {
        if (row[1] == QLatin1String(sport))
            return row;
    }
    return {};
}

TEST(TotalsPass, ASecondLogsSportsTableGivesItsOwnRows)
{
    Globals::Reset();
    Open({"Sports List: 2", "Running\tRMmpm", "Cycling\tCMmph", "Preferences: 1  2  1  1  1  0  0", "Routes: 0",
          "Keywords: 0", "03/21/06\tTR\t6M\t1:00:00\t\t\t", "03/22/06\tTC\t20M\t1:00:00\t\t\t"});
    const Totals::Pass first = Totals::Compute(kWeekly);
    EXPECT_EQ(FirstRowOf(first, "Running")[4], QStringLiteral("6.0M"));
    EXPECT_EQ(Globals::entry.SportRow(0), 1);

    // The same letters on other rows, and a letter the first log did not have.
    Open({"Sports List: 3", "Swimming\tSYphy", "Cycling\tCMmph", "Running\tRMmpm", "Preferences: 1  2  1  1  1  0  0",
          "Routes: 0", "Keywords: 0", "03/21/06\tTR\t3M\t30:00\t\t\t", "03/22/06\tTC\t10M\t30:00\t\t\t",
          "03/23/06\tTS\t1000Y\t30:00\t\t\t"});
    // Read straight after the install, before any pass compares the tables.
    EXPECT_EQ(Globals::entry.SportRow(0), 3);
    EXPECT_EQ(Globals::entry.SportRow(1), 2);
    EXPECT_EQ(Globals::entry.SportRow(2), 1);
    const Totals::Pass second = Totals::Compute(kWeekly);
    EXPECT_EQ(FirstRowOf(second, "Running")[4], QStringLiteral("3.0M"));
    EXPECT_EQ(FirstRowOf(second, "Cycling")[4], QStringLiteral("10.0M"));
    EXPECT_EQ(FirstRowOf(second, "Swimming")[4], QStringLiteral("1000.0Y"));
    Globals::Reset();
}

TEST(GraphBars, LabelStepAndBarCountOfEveryPopupRow)
{
    struct Case
    {
        int periods;
        int labelStep;
        int barCount;
    };
    for (const Case c :
         {Case{13, 1, 13}, Case{26, 2, 27}, Case{52, 4, 55}, Case{104, 8, 111}, Case{12, 1, 12}, Case{24, 2, 25},
          Case{36, 2, 37}, Case{48, 4, 51}, Case{4, 1, 4}, Case{16, 1, 16}, Case{20, 1, 20}, Case{5, 1, 5}}) {
        SCOPED_TRACE(c.periods);
        const Totals::BarLayout bars = Totals::BarsFor(c.periods);
        EXPECT_EQ(bars.labelStep, c.labelStep);
        EXPECT_EQ(bars.barCount, c.barCount);
    }
}

TEST(GraphBars, PeriodCountsFromTheFirstEntryToTheNewestPeriod)
{
    const int t = 3600 * 10;
    // Weekly: the newest period is a week start; the first date is the entry's own day.
    EXPECT_EQ(Totals::PeriodCount(kWeekly, Date::FromDayNumber(Date(2004, 1, 5).DayNumber(), t),
                                  Date::FromDayNumber(Date(2004, 1, 5).DayNumber() + 59 * 7, t)),
              60);
    EXPECT_EQ(Totals::PeriodCount(kWeekly, Date::FromDayNumber(Date(2004, 1, 7).DayNumber(), t),
                                  Date::FromDayNumber(Date(2004, 1, 5).DayNumber() + 59 * 7, t)),
              59);
    EXPECT_EQ(Totals::PeriodCount(kMonthly, Date(2004, 11, 30), Date(2005, 2, 1)), 4);
    EXPECT_EQ(Totals::PeriodCount(kYearly, Date(2002, 12, 31), Date(2005, 1, 1)), 4);
}

TEST(RowBands, LabelledRowsAlternateAndTheGrandTotalsAreYellow)
{
    const std::vector<QStringList> rows = {
        {"01/05/04", "Running"}, {"", "Cycling"}, {"", "Total"},     {"01/12/04", "Running"}, {"Total", "Running"},
        {"", "Cycling"},         {"", "Total"},   {"Avg/Week", "R"}, {"", "Total"},
    };
    using B = Totals::Band;
    const std::vector<B> expected = {B::Gray,   B::Gray,   B::Gray, B::White, B::Yellow,
                                     B::Yellow, B::Yellow, B::Gray, B::Gray};
    EXPECT_EQ(Totals::RowBands(rows), expected);
}

} // namespace

namespace {

// The values the pass reads of every entry are parsed on several cores for a long log; they must be
// exactly those each entry gives when read alone, whatever its text. The entries are read alone
// first, before the parse has looked up any sport letter, and the parse is spread over six workers
// whatever the machine.
TEST(TotalsPass, ValuesParsedOnEveryCoreAreThoseOfEachEntryReadAlone)
{
    TotalsLog::Start(1);
    const char* const sports[] = {"R", "C", "T", "Y", "S", "Q", "\xC3\xA9"};
    const char* const distances[] = {"5M", "~10.5K", "3291Y", "", "abc", "12m", "7", "1e3M"};
    const char* const times[] = {"40:00", "1:20:00", "", "1:2:3:4", "99", "~45:30.5", "0:59"};
    const char* const dates[] = {"01/05/04", "12/31/99", "02/29/08", "13/45/20", "", "x"};
    for (int i = 0; i < 120000; ++i) {
        Globals::entry.append(QString::fromLatin1(dates[i % 6]) + QStringLiteral("\tT") +
                              QString::fromUtf8(sports[i % 7]) + u'\t' + QString::fromLatin1(distances[i % 8]) + u'\t' +
                              QString::fromLatin1(times[(i / 8) % 7]) + QStringLiteral("\t\troute\tc"));
        Globals::selected.append(i % 3 != 0);
    }
    EntryList::SyncSports();
    EntryList alone;
    for (const QString& text : Globals::entry)
        alone.append(text);
    struct Values
    {
        int64_t day;
        int sportRow;
        float minutes;
        float miles;
        bool hasTime;
        bool hasDistance;
        bool timeRefused;
        bool operator==(const Values&) const = default;
    };
    const auto read = [](const EntryList& list, qsizetype i) {
        return Values{list.DayNumber(i, 1), list.SportRow(i),    list.Minutes(i),    list.Miles(i),
                      list.HasTime(i),      list.HasDistance(i), list.TimeRefused(i)};
    };
    std::vector<Values> readAloneValues;
    for (qsizetype i = 0; i < alone.size(); ++i)
        readAloneValues.push_back(read(alone, i));
    // The parse looks the sport letters up afresh rather than finding those read above.
    EntryList::SportsChanged();
    int started = 0;
    EntryList::SetParseWorkers({6, [&started](int) { ++started; }, {}});
    Globals::entry.ParseAll(1);
    EntryList::SetParseWorkers({});
    EXPECT_EQ(started, 5) << "five workers beside the calling thread";
    for (qsizetype i = 0; i < alone.size(); ++i)
        ASSERT_EQ(read(Globals::entry, i), readAloneValues[size_t(i)]) << i;
    Globals::numEntries = int(alone.size());
    const Totals::Pass parsedFirst = Totals::Compute(Totals::kMonthly);
    Globals::entry.swap(alone);
    const Totals::Pass readAlone = Totals::Compute(Totals::kMonthly);
    EXPECT_EQ(parsedFirst.rows, readAlone.rows);
}

} // namespace

namespace {

// A pass reads the entries' values a block at a time; every value must be the one the entry's own
// accessor gives, whatever its text and wherever a block starts.
TEST(TotalsPass, ValuesReadInBlocksAreThoseOfEachAccessor)
{
    TotalsLog::Start(1);
    const char* const sports[] = {"R", "C", "T", "Y", "S", "Q", "\xC3\xA9"};
    const char* const distances[] = {"5M", "~10.5K", "3291Y", "", "abc", "12m", "7", "1e3M"};
    const char* const times[] = {"40:00", "1:20:00", "", "1:2:3:4", "99", "~45:30.5", "0:59"};
    const char* const dates[] = {"01/05/04", "12/31/99", "02/29/08", "13/45/20", "", "x", "99/99/99"};
    for (int i = 0; i < 3000; ++i) {
        Globals::entry.append(QString::fromLatin1(dates[i % 7]) + QStringLiteral("\tT") +
                              QString::fromUtf8(sports[i % 7]) + u'\t' + QString::fromLatin1(distances[i % 8]) + u'\t' +
                              QString::fromLatin1(times[(i / 8) % 7]) + QStringLiteral("\t\troute\tc"));
    }
    EntryList::SyncSports();
    const EntryList& list = Globals::entry;
    for (const qsizetype from : {qsizetype(0), qsizetype(1), qsizetype(511), qsizetype(2990)}) {
        const qsizetype count = std::min<qsizetype>(700, list.size() - from);
        std::vector<EntryList::PassValues> values(static_cast<size_t>(count));
        list.ReadValues(from, count, 1, values.data());
        for (qsizetype k = 0; k < count; ++k) {
            const qsizetype i = from + k;
            const EntryList::PassValues& v = values[size_t(k)];
            ASSERT_EQ(v.day, list.DayNumber(i, 1)) << i;
            ASSERT_EQ(v.sportRow, list.SportRow(i)) << i;
            ASSERT_EQ(v.minutes, list.Minutes(i)) << i;
            ASSERT_EQ(v.miles, list.Miles(i)) << i;
            ASSERT_EQ(v.hasTime, list.HasTime(i)) << i;
            ASSERT_EQ(v.hasDistance, list.HasDistance(i)) << i;
        }
    }
}

// The pass converts each entry's miles into its sport's unit; whatever the unit, the sums are those of
// the conversion entry by entry, and a change of the unit changes the kept pass's figures.
TEST(TotalsPass, DistancesInEveryUnitAreSummedAsEachEntryConvertsThem)
{
    TotalsLog::Start(1);
    for (const char* distance : {"5M", "10.3K", "3291Y", "1500m", "26.2188M", "0.4K", "700f", "7k", "99y"})
        TotalsLog::Add("01/05/04", "R", distance, "40:00");
    for (const char* unit : {"K", "M", "k", "Y", "y", "m", "f", "q", "MM"}) {
        SCOPED_TRACE(unit);
        Globals::sport[1][Globals::kSportDistanceUnits] = QString::fromLatin1(unit);
        float sum = 0;
        for (int i = 0; i < Globals::numEntries; ++i)
            sum += LogModel::GetStdDistance(Globals::entry.Miles(i), Globals::sport[1][Globals::kSportDistanceUnits]);
        const QString expected = LogModel::RealNumberString(sum, 1) + QString::fromLatin1(unit);
        const Totals::Pass& pass = Totals::KeptPass(kWeekly);
        EXPECT_EQ(RowOf(pass, QStringLiteral("01/05/04"), QStringLiteral("Running")).value(4), expected);
        EXPECT_EQ(RowOf(pass, QStringLiteral("Total"), QStringLiteral("Running")).value(4), expected);
    }
}

} // namespace
