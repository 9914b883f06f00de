/*
 * Stores a date as a day number counted from 1 January 1904 plus a second of that day. It converts
 * between these and calendar fields with civil-calendar arithmetic on 400-year eras. Every setter
 * rebuilds the whole value through SetFields or SetTotalSeconds, and floor division there lets
 * negative counts and out-of-range fields roll into neighbouring days, months and years. Calendar
 * fields are recomputed from the day number on each read.
 */
#include "model/Date.h"

#include "model/Clock.h"

#include <QDateTime>

namespace {

// Howard Hinnant's days-from-civil, shifted so that 1 January 1904 is day 0.

constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Counts years from March, so January and February belong to the previous year and a leap day
    // falls at the end of its year.
    y -= m <= 2;
    // Subtracting 399 first makes negative years round down into their era, so year -1 lands in
    // era -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, at 153 days per five months: March 1 gives 0, and January 1
    // (month counted as 10) gives 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468; // days since 1970-01-01
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Year within the era, corrected for the leap days at the 4-, 100- and 400-year marks.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

// Known at compile time: dates made while the program's variables get their first values (the graph
// dates) must not find it still 0.
constexpr int64_t kDays1904 = DaysFromCivil(1904, 1, 1);

// Rounds toward negative infinity: FloorDiv(-1, 86400) is -1 where plain division gives 0, so the
// last second before 1904 falls on day -1.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

Date::Date()
{
    // Reads the clock once, so the date and the time come from the same instant.
    const QDateTime now = Clock::Now();
    const QDate d = now.date();
    const QTime t = now.time();
    SetFields(d.year(), d.month(), d.day(), t.hour() * 3600 + t.minute() * 60 + t.second());
}

Date::Date(int year, int month, int day, int hour, int minute, int second)
{
    SetFields(year, month, day, int64_t(hour) * 3600 + int64_t(minute) * 60 + second);
}

Date Date::FromDayNumber(int64_t dayNumber, int secondOfDay)
{
    Date d(1904, 1, 1);
    // Setting the whole second count moves a secondOfDay below 0 or past 86399 into another day.
    d.SetTotalSeconds(dayNumber * 86400 + secondOfDay);
    return d;
}

int64_t Date::DayNumberOf(int year, int month, int day)
{
    // Roll the month into the year first, then let the day overflow freely.
    int64_t m0 = int64_t(month) - 1;
    // Example: month 14 of 2006 gives m0 = 13 and a FloorDiv of 1, so the result is February 2007.
    // Month 0 gives m0 = -1 and a FloorDiv of -1, so the result is December 2005.
    int64_t y = year + FloorDiv(m0, 12);
    m0 -= FloorDiv(m0, 12) * 12;
    // The day is an offset from the 1st, so day 0 is the last day of the previous month.
    return DaysFromCivil(y, m0 + 1, 1) + (int64_t(day) - 1) - kDays1904;
}

void Date::CivilFromDayNumber(int64_t dayNumber, int& year, int& month, int& day)
{
    CivilFromDays(dayNumber + kDays1904, year, month, day);
}

int Date::DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Out-of-range months give 0 here and do not roll over.
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return kDays[month - 1];
}

void Date::SetFields(int year, int month, int day, int64_t secondOfDay)
{
    SetTotalSeconds(DayNumberOf(year, month, day) * 86400 + secondOfDay);
}

int Date::Year() const
{
    int y, m, d;
    CivilFromDayNumber(dayNumber_, y, m, d);
    return y;
}

int Date::Month() const
{
    int y, m, d;
    CivilFromDayNumber(dayNumber_, y, m, d);
    return m;
}

int Date::Day() const
{
    int y, m, d;
    CivilFromDayNumber(dayNumber_, y, m, d);
    return d;
}

// Adding 5 puts day 0 on Friday; the extra + 7 keeps negative numbers in range, so day -6 gives
// ((-1 % 7) + 7) % 7 + 1 = 7, Saturday.
int Date::DayOfWeek() const
{
    // 1 January 1904 was a Friday (6).
    return static_cast<int>(((dayNumber_ + 5) % 7 + 7) % 7) + 1;
}

void Date::SetYear(int year)
{
    // Month and day are read before the new year applies, so 29 February set to 2005 rolls to 1
    // March.
    SetFields(year, Month(), Day(), secondOfDay_);
}

void Date::SetMonth(int month)
{
    SetFields(Year(), month, Day(), secondOfDay_);
}

void Date::SetDay(int day)
{
    SetFields(Year(), Month(), day, secondOfDay_);
}

void Date::SetDate(int year, int month, int day)
{
    SetFields(year, month, day, secondOfDay_);
}

void Date::SetHour(int hour)
{
    // Keeps the day number, so an hour of 24 or more moves into later days.
    SetTotalSeconds(dayNumber_ * 86400 + int64_t(hour) * 3600 + int64_t(Minute()) * 60 + Second());
}

void Date::SetMinute(int minute)
{
    SetTotalSeconds(dayNumber_ * 86400 + int64_t(Hour()) * 3600 + int64_t(minute) * 60 + Second());
}

void Date::SetSecond(int second)
{
    SetTotalSeconds(dayNumber_ * 86400 + int64_t(Hour()) * 3600 + int64_t(Minute()) * 60 + int64_t(second));
}

void Date::SetTotalSeconds(int64_t seconds)
{
    // Keeps secondOfDay_ in 0 to 86399: -1 gives day -1, second 86399.
    dayNumber_ = FloorDiv(seconds, 86400);
    secondOfDay_ = static_cast<int>(seconds - dayNumber_ * 86400);
}

QString Date::LongDate() const
{
    static const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
    int y, m, d;
    CivilFromDayNumber(dayNumber_, y, m, d);
    // The names are fixed English texts, indexed from Sunday by DayOfWeek() - 1 and from January
    // by m - 1.
    return QStringLiteral("%1, %2 %3, %4")
        .arg(QLatin1String(kDays[DayOfWeek() - 1]), QLatin1String(kMonths[m - 1]))
        .arg(d)
        .arg(y);
}
