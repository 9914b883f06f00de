#include "model/LogModel.h"

Date LogModel::WeekStartOf(const Date& date, int startWeek)
{
    // The weekday the week starts on, 1 Sunday to 7 Saturday (Date::DayOfWeek); 0 for a code that
    // names none, which lands on the Saturday before the date's day.
    const int first = startWeek == 1 ? 2 : (startWeek == 2 ? 7 : (startWeek == 3 ? 1 : 0));
    int weekday = date.DayOfWeek();
    if (weekday < first)
        weekday += 7;
    return Date::FromDayNumber(date.DayNumber() - (weekday - first));
}

Date LogModel::NearestWeekStart(const Date& date, int startWeek)
{
    return WeekStartOf(Date::FromDayNumber(date.DayNumber() + 3), startWeek);
}

Date LogModel::FirstDisplayedWeekOf(const Date& now, int startWeek, int numDisplayWeeks)
{
    const Date start = WeekStartOf(now, startWeek);
    return numDisplayWeeks == 4 ? Date::FromDayNumber(start.DayNumber() - 21) : start;
}
