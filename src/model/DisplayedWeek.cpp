#include "model/LogModel.h"

Date LogModel::FirstDisplayedWeekOf(const Date& now, int startWeek, int numDisplayWeeks)
{
    // Date::DayOfWeek counts 1 Sunday to 7 Saturday.
    const int firstDay = startWeek == 1 ? 2 : (startWeek == 2 ? 7 : 1);
    const int daysBack = (now.DayOfWeek() - firstDay + 7) % 7 + (numDisplayWeeks == 4 ? 21 : 0);
    return Date::FromDayNumber(now.DayNumber() - daysBack);
}
