#pragma once

// What the Calendar writes into its boxes, computed from the log without any drawing: the lines of
// each day of a week, one per selected entry, and the hours and distances per sport of the week and
// of its year up to the week's end.
//
// A week's entries are found by a binary search over the entries' cached day numbers, so a week
// costs the same whatever the size of the log; a log whose dates are out of order (a damaged file)
// is walked from its first entry instead.

#include <QString>
#include <array>
#include <cstdint>

namespace Calendar {

// The texts of one week row: seven days from the row's first day, each the lines of its entries
// separated by CR, and the total texts (see TotalsText).
struct WeekRow
{
    std::array<QString, 7> days;
    QString weekTotals;
    // Every selected entry of the first displayed day's year dated before the week, and the week's
    // own entries; only made when asked for (the one-week page shows it).
    QString yearTotals;
};

// The line entry `index` gives in a day box: its sport letter and ": " (none for an entry without a
// sport), its distance as stored, its time in brackets, and, with withRoute, its route and comment,
// each part only when its field holds text. The pace never shows.
QString EntryLine(const QString& entry, bool withRoute);

// Hours and distances per sport row (0 to 16) and, in row numSports + 1, all sports but the
// multisport ones, as one column of the Calendar's totals.
struct SportSums
{
    std::array<float, 18> hours{};
    std::array<float, 18> distance{};
};

// The lines of a totals column: one per sport row 1 to numSports + 1 with hours above 0, in row
// order, separated by CR: "R: 12.5M, 1.75 hr", "Y: 1 hr" for a sport without a distance unit,
// "Total: 3.25 hr" for the all-sports row.
QString TotalsText(const SportSums& sums);

// The first entry dated on or after `day` (days since 1 January 1904) among the log's entries in
// date order; Globals::numEntries when none is.
int FirstEntryOnOrAfter(int64_t day);

// The week row starting on `firstDay`: the selected entries of its seven days and their totals;
// with year, also the totals of the year `year` up to the week's end.
WeekRow MakeWeekRow(int64_t firstDay, bool withRoute, bool withYear, int year);

} // namespace Calendar
