/*
 * Tests for Date. They check that constructor fields roll over like a calendar, and that day
 * numbers count from 1 January 1904. They check that weekdays run from 1 for Sunday, both against
 * QDate. They check that adding seconds ignores the local zone's clock changes, and that a
 * default-built Date reads the time from Clock. Clock::SetNow holds shared state, so the test that
 * sets it clears it again with std::nullopt.
 */
#include "model/Clock.h"
#include "model/Date.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

TEST(DateTest, FieldsRollOverLikeACalendar)
{
    struct Case
    {
        int y, m, d;
        int ey, em, ed;
    };
    // Month 13 carries into January of the next year. Day 0 steps back to the last day of the
    // previous month (28 Feb 2006). 30 February in leap 2004 lands on 1 March.
    for (const Case c : {Case{2006, 13, 1, 2007, 1, 1}, Case{2006, 3, 0, 2006, 2, 28}, Case{2004, 2, 30, 2004, 3, 1},
                         Case{2006, 0, 15, 2005, 12, 15}, Case{1950, 1, 1, 1950, 1, 1}, Case{2049, 12, 32, 2050, 1, 1},
                         Case{1899, 12, 31, 1899, 12, 31}}) {
        const Date d(c.y, c.m, c.d);
        EXPECT_EQ(d.Year(), c.ey) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(d.Month(), c.em) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(d.Day(), c.ed) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(DateTest, AgreesWithQDateOverACentury)
{
    const QDate origin(1904, 1, 1);
    for (QDate q(1949, 12, 1); q <= QDate(2050, 1, 31); q = q.addDays(1)) {
        const Date d(q.year(), q.month(), q.day());
        // DayNumber must equal the days elapsed since 1904-01-01, so that date itself gives 0.
        ASSERT_EQ(d.DayNumber(), origin.daysTo(q)) << qPrintable(q.toString(Qt::ISODate));
        // QDate numbers Monday 1 to Sunday 7, so %7+1 turns Sunday into 1 and Monday into 2, which
        // is Date's numbering.
        ASSERT_EQ(d.DayOfWeek(), q.dayOfWeek() % 7 + 1) << qPrintable(q.toString(Qt::ISODate));
    }
}

TEST(DateTest, DaySteppingIgnoresClockChanges)
{
    // Whatever the local zone does with its clocks, a day is 86400 seconds here: stepping a week
    // over the spring and autumn changes lands on midnight of the same weekday.
    qputenv("TZ", "America/New_York");
    for (const auto& [y, m, d] : {std::tuple{2006, 3, 30}, std::tuple{2006, 10, 27}, std::tuple{2021, 3, 12}}) {
        Date date(y, m, d);
        const int weekday = date.DayOfWeek();
        // 604800 is 7 × 86400, exactly one week of seconds.
        date.SetTotalSeconds(date.TotalSeconds() + 604800);
        EXPECT_EQ(date.Hour(), 0);
        EXPECT_EQ(date.DayOfWeek(), weekday);
        EXPECT_EQ(date.DayNumber(), Date(y, m, d).DayNumber() + 7);
    }
    qunsetenv("TZ");
}

TEST(DateTest, LongDateAndClock)
{
    EXPECT_EQ(Date(2006, 3, 21).LongDate(), QStringLiteral("Tuesday, March 21, 2006"));
    // A Date built without arguments takes this fixed moment; the reset at the end keeps it from
    // leaking into later tests.
    Clock::SetNow(QDateTime(QDate(2006, 7, 4), QTime(13, 45, 10)));
    const Date now;
    EXPECT_EQ(now.Year(), 2006);
    EXPECT_EQ(now.Month(), 7);
    EXPECT_EQ(now.Hour(), 13);
    EXPECT_EQ(now.Second(), 10);
    Clock::SetNow(std::nullopt);
}

} // namespace
