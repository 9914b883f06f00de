#pragma once

#include <QString>
#include <cstdint>

// A calendar date with a time of day, counted in local wall-clock time without any time zone or
// daylight-saving shift: a day is always 86400 seconds here, so stepping by days or weeks never
// drifts across a clock change. Total seconds count from 1 January 1904, 00:00:00.
class Date
{
public:
    // Holds the current date and time (from Clock).
    Date();
    Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    static Date FromDayNumber(int64_t dayNumber, int secondOfDay = 0);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return secondOfDay_ / 3600; }
    int Minute() const { return (secondOfDay_ / 60) % 60; }
    int Second() const { return secondOfDay_ % 60; }
    // 1 Sunday ... 7 Saturday
    int DayOfWeek() const;

    // Each setter keeps the other fields; out-of-range values roll over into the next or previous
    // month or year, as a calendar does (month 13 is January of the next year, day 0 the last day
    // of the previous month).
    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day);
    void SetDate(int year, int month, int day);
    void SetHour(int hour);
    void SetMinute(int minute);
    void SetSecond(int second);

    int64_t TotalSeconds() const { return dayNumber_ * 86400 + secondOfDay_; }
    void SetTotalSeconds(int64_t seconds);

    // Days since 1 January 1904 (day 0).
    int64_t DayNumber() const { return dayNumber_; }
    int SecondOfDay() const { return secondOfDay_; }

    // "Tuesday, March 21, 2006"
    QString LongDate() const;

    friend bool operator==(const Date& a, const Date& b) { return a.TotalSeconds() == b.TotalSeconds(); }
    friend auto operator<=>(const Date& a, const Date& b) { return a.TotalSeconds() <=> b.TotalSeconds(); }

    // Days since 1 January 1904 of a calendar date; month and day may lie outside their ranges and
    // roll over.
    static int64_t DayNumberOf(int year, int month, int day);
    static void CivilFromDayNumber(int64_t dayNumber, int& year, int& month, int& day);
    static int DaysInMonth(int year, int month);

private:
    void SetFields(int year, int month, int day, int64_t secondOfDay);

    int64_t dayNumber_ = 0;
    int secondOfDay_ = 0;
};
