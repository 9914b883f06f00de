// The Calendar's first day: the start of the current week under each week start, three weeks back
// while four weeks are shown.

#include "model/Date.h"
#include "model/LogModel.h"

#include <gtest/gtest.h>

namespace {

TEST(FirstDisplayedWeek, IsMidnightOfTheWeeksFirstDayAndThreeWeeksEarlierForFourWeeks)
{
    const struct
    {
        Date now;
        int startWeek;
        int weeks;
        Date first;
    } cases[] = {
        {Date(2026, 12, 16, 15, 30), 1, 1, Date(2026, 12, 14)}, // Wednesday, weeks from Monday
        {Date(2026, 12, 16, 15, 30), 2, 1, Date(2026, 12, 12)}, // from Saturday
        {Date(2026, 12, 16, 15, 30), 3, 1, Date(2026, 12, 13)}, // from Sunday
        {Date(2026, 12, 14, 0, 0), 1, 1, Date(2026, 12, 14)},   // the first day itself
        {Date(2026, 12, 13, 23, 59), 1, 1, Date(2026, 12, 7)},  // Sunday closes a Monday week
        {Date(2027, 1, 2, 8, 0), 2, 1, Date(2027, 1, 2)},       // across the new year
        {Date(2027, 1, 1, 8, 0), 2, 1, Date(2026, 12, 26)},     {Date(2026, 12, 16, 15, 30), 1, 4, Date(2026, 11, 23)},
        {Date(2026, 12, 16, 15, 30), 3, 4, Date(2026, 11, 22)},
    };
    for (const auto& c : cases) {
        const Date first = LogModel::FirstDisplayedWeekOf(c.now, c.startWeek, c.weeks);
        EXPECT_EQ(first, c.first) << c.now.LongDate().toStdString() << " code " << c.startWeek << " weeks " << c.weeks;
        EXPECT_EQ(first.SecondOfDay(), 0);
    }
}

} // namespace
