#pragma once

// The log model's routines: the value formats for dates, week numbers, times, numbers, distances
// and paces, the sport lookups, and the date-ordered insertion of an entry. They are plain static
// functions over Globals, so they run without a window; the main window inherits them and so
// offers them under its own name (KOVX::ReformatTime).

#include "model/Date.h"

#include <QString>

struct LogModel
{
    // ---- Dates and week numbers ----
    // Sets Globals::startdate (1 January 1950) and Globals::adjustedStartDate, the first day on or
    // after it that starts a week under the startWeek code (1 Monday, 2 Saturday, other Sunday).
    static void SetStartingDate(int startWeek);
    // Puts the Calendar on the current week: Globals::firstDisplayedWeek becomes
    // FirstDisplayedWeekOf(now, startWeek, Globals::numDisplayWeeks). App::SetFirstDisplayedWeek
    // runs it, and so do the window's views after a log is read.
    static void SetFirstDisplayedWeek(int startWeek);
    static int WeekNum(const QString& dateText);
    // Midnight of the first day of `date`'s week under the startWeek code: the latest Monday (1),
    // Saturday (2) or Sunday (3) on or before the date's day. Any other code gives the latest
    // Saturday before the date's day, a whole week back from a Saturday.
    static Date WeekStartOf(const Date& date, int startWeek);
    // Midnight of the week start under the startWeek code nearest to `date`'s day, at most three
    // days before or after it: the week that shares the most days with a week starting on `date`.
    // The three week starts lie at most two days apart, so a week moved to another week start and
    // back is the week it was.
    static Date NearestWeekStart(const Date& date, int startWeek);
    // The Calendar's first day for `now`: WeekStartOf(now, startWeek), three weeks earlier while
    // four weeks are shown.
    static Date FirstDisplayedWeekOf(const Date& now, int startWeek, int numDisplayWeeks);
    static bool CustomParseDate(const QString& dateText, Date& target);
    static QString ExpandDateString(const QString& dateText);
    static int ReformatDate(const QString& text, bool reformat, QString& formatted);
    // A date as the user types it into a date field, on any tab: ReformatDate's reading, where a
    // year typed in full that the log's two digits can hold (1950 to 2049) is read as those two
    // digits ("12/11/2026" as "12/11/26"). The same status codes; `normalised` is set on 2 only.
    static int ReadTypedDate(const QString& typed, QString& normalised);
    // The most characters a date field takes: a year typed in full and one character more, so that
    // a longer text is refused with a message rather than cut into another date.
    static constexpr int kTypedDateLimit = 11;
    static QString ShortDate(const Date& date, bool pad);
    static QString MonthDateString(const Date& date, bool fullYear);

    // ---- Times and numbers ----
    static QString ReformatTime(const QString& timeText, float& minutes);
    static QString MakeTimeString(float minutes);
    static QString RealNumberString(float number, int decimals);
    static bool CountDecimals(const QString& text);
    static bool IsNumber(const QString& character);

    // ---- Distances, paces and sport lookup ----
    static QString ExpandDistanceUnits(const QString& unitCode);
    static QString DistanceUnits(const QString& unitWord);
    static float GetMiles(float amount, const QString& unitCode);
    static float GetStdDistance(float inMiles, const QString& unitCode);
    // Units per mile of a distance unit code, 0 for a code that is no unit; GetStdDistance
    // multiplies by it.
    static double UnitsPerMile(QStringView unitCode);
    static float GetPace(float minutes, float amount, const QString& unitCode, const QString& paceCode);
    static void ConvertToStdDistance(QString& distanceText, int sportRow, bool milesForM);
    static int GetSportIndex(const QString& typeAndSport);
    static QString GetSportLetter(const QString& typeAndSport);
    static QString GetCategory(const QString& letter);
    static int GetSportIndexFromName(const QString& sportName);
    static bool Multisport(int sportRow);
    // Pace codes in two kinds: a speed ("mph", "kph") is a plain number, a time pace ("mpm", "mpk",
    // "phy", "phm") a time per distance. Letter case is ignored; "   " (none) is neither.
    static bool IsSpeedPace(QStringView paceCode);
    static bool IsTimePace(QStringView paceCode);

    // ---- Date-ordered insertion ----
    // Puts one EntryRecord into Globals::entry in date order, after every entry of the same date,
    // selected, and has the entry lists show it (through the installed LogViews).
    // When memory runs out it throws std::bad_alloc with the log as it was: the entries, their
    // selection flags and both counts change together or not at all.
    static void InsertAnEntry(const QString& text, bool refreshOnAppend, bool noRefillOnInsert);
    // A modified entry whose date changed: entry `index` leaves its place and `text` goes in at its
    // own date, selected, as InsertAnEntry puts it and has the lists show it; in one step that
    // happens whole or not at all, so that the entry is never lost between the two.
    static void MoveAnEntry(int index, const QString& text);
    // Takes entry `index` and its selection flag out of the log and lowers the counts, whole or not at
    // all; false (and nothing changed) when no entry has that index.
    static bool RemoveAnEntry(int index);
};
