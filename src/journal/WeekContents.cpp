/*
 * Builds the texts of one Calendar week row from the global log. MakeWeekRow finds the week's
 * selected entries and writes each one's EntryLine into its day's box. When the log reports date
 * order it finds them with the binary search FirstEntryOnOrAfter; otherwise it walks the log from
 * the start. Each entry is also added to a SportSums, and TotalsText turns the week's sums, and
 * the year's when asked, into lines. Every read goes through Globals, and Count caps the entries
 * read at both numEntries and the stored list's size.
 */
#include "journal/WeekContents.h"

#include "model/Globals.h"
#include "model/LogModel.h"

#include <algorithm>

namespace Calendar {

namespace {

const QChar kCR(u'\r');

bool HasNoUnit(const QString& unitCode)
{
    return unitCode.trimmed().isEmpty();
}

int DateFormat()
{
    return Globals::prefs[Globals::kDateFormat];
}

int Count()
{
    // Capped by both counts, so every index below it is valid for Globals::numEntries and for the
    // stored entry list.
    return int(qMin<qsizetype>(Globals::numEntries, Globals::entry.size()));
}

bool IsSelected(int i)
{
    // The selection list may be shorter than the log; an entry past its end counts as unselected.
    return i < Globals::selected.size() && Globals::selected[i];
}

// Adds entry i to the sums of its sport and, unless it is a multisport sport, of all sports.
void Add(SportSums& sums, int i)
{
    const int s = Globals::entry.SportRow(i);
    // An entry with sport row 0 or below adds to no sum, not even the all-sports row.
    if (s <= 0)
        return;
    // Minutes become hours, so 90 minutes add 1.5.
    const float hours = Globals::entry.Minutes(i) / 60.0F;
    const float distance =
        LogModel::GetStdDistance(Globals::entry.Miles(i), Globals::sport[s][Globals::kSportDistanceUnits]);
    // The all-sports sums sit one past the last sport row; with last row 16 they land in index 17,
    // the 18th and last slot of SportSums' arrays.
    const int all = Globals::LastSportRow() + 1;
    sums.hours[s] += hours;
    sums.distance[s] += distance;
    if (!LogModel::Multisport(s)) {
        sums.hours[all] += hours;
        sums.distance[all] += distance;
    }
}

void AppendLine(QString& day, const QString& line)
{
    // Only lines after the first get a CR before them, so a box never starts with one.
    if (!day.isEmpty())
        day += kCR;
    day += line;
}

} // namespace

QString EntryLine(const QString& entry, bool withRoute)
{
    // date, typeAndSport, distance, time, pace, route, comment
    const QList<QStringView> parts = QStringView(entry).split(u'\t');
    // A missing field reads as an empty view, so a record with few TABs gives empty parts instead
    // of indexing past the split.
    const auto field = [&parts](int f) { return f < parts.size() ? parts[f] : QStringView(); };
    QString line;
    const QString letter = LogModel::GetSportLetter(field(1).toString());
    // A letter of one blank gets no "L: " prefix. For example, letter L, distance "5.0" and time
    // "0:40:00" give "L: 5.0 (0:40:00)".
    if (letter != QLatin1String(" "))
        line += letter + QLatin1String(": ");
    line += field(2);
    if (!field(3).isEmpty()) {
        line += QLatin1String(" (");
        line += field(3);
        line += QLatin1Char(')');
    }
    if (withRoute) {
        // Only route (5) and comment (6) follow, each after one blank; field 4, the pace, is
        // skipped.
        for (int f : {5, 6}) {
            if (!field(f).isEmpty()) {
                line += QLatin1Char(' ');
                line += field(f);
            }
        }
    }
    return line;
}

QString TotalsText(const SportSums& sums)
{
    const int all = Globals::LastSportRow() + 1;
    QString text;
    for (int i = 1; i <= all; ++i) {
        // Written as a negation so that zero, negative and NaN hours all skip the row; a distance
        // without hours never shows.
        if (!(sums.hours[size_t(i)] > 0))
            continue;
        const QString hours = LogModel::RealNumberString(sums.hours[size_t(i)], 2) + QLatin1String(" hr");
        QString line;
        if (i == all) {
            line = QLatin1String("Total: ") + hours;
        } else {
            const auto& sport = Globals::sport[size_t(i)];
            line = sport[Globals::kSportAbbreviation] + QLatin1String(": ");
            const QString& unit = sport[Globals::kSportDistanceUnits];
            // A unit of only blanks counts as none, and the line then shows hours alone.
            if (!HasNoUnit(unit))
                line += LogModel::RealNumberString(sums.distance[size_t(i)], 2) + unit + QLatin1String(", ");
            line += hours;
        }
        AppendLine(text, line);
    }
    return text;
}

int FirstEntryOnOrAfter(int64_t day)
{
    const int format = DateFormat();
    int low = 0;
    int high = Count();
    // A lower bound that needs the day numbers to be non-decreasing over the counted entries. For
    // days 10, 12, 12, 15 and day 12, mid 2 sets high to 2, mid 1 sets high to 1, and mid 0 sets
    // low to 1, so it returns 1. It returns Count() when every entry is earlier.
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (Globals::entry.DayNumber(mid, format) < day)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

WeekRow MakeWeekRow(int64_t firstDay, bool withRoute, bool withYear, int year)
{
    EntryList::SyncSports();
    const int format = DateFormat();
    const int64_t end = firstDay + 7;
    WeekRow row;
    SportSums week;
    SportSums yearSums;

    const auto addWeekEntry = [&](int i, int64_t day) {
        // The day lies in [firstDay, firstDay + 7), so its box index is 0 to 6.
        AppendLine(row.days[size_t(day - firstDay)], EntryLine(Globals::entry[i], withRoute));
        Add(week, i);
        if (withYear)
            Add(yearSums, i);
    };

    if (Globals::entry.InDateOrder(format)) {
        if (withYear) {
            const int64_t yearStart = Date::DayNumberOf(year, 1, 1);
            // The year sums stop at the week's first day, or at the next 1 January if that is
            // sooner, because addWeekEntry adds the week's own entries; no entry is counted twice.
            const int64_t yearEnd = std::min(firstDay, Date::DayNumberOf(year + 1, 1, 1));
            const int last = FirstEntryOnOrAfter(yearEnd);
            for (int i = FirstEntryOnOrAfter(yearStart); i < last; ++i) {
                if (IsSelected(i))
                    Add(yearSums, i);
            }
        }
        const int last = FirstEntryOnOrAfter(end);
        for (int i = FirstEntryOnOrAfter(firstDay); i < last; ++i) {
            if (IsSelected(i))
                addWeekEntry(i, Globals::entry.DayNumber(i, format));
        }
    } else {
        // Out of date order: read from the first entry up to the first selected entry dated after
        // the week, as the log was always read.
        const int count = Count();
        for (int i = 0; i < count; ++i) {
            if (!IsSelected(i))
                continue;
            const int64_t day = Globals::entry.DayNumber(i, format);
            // The walk stops at the first selected entry past the week, so later entries are never
            // read, even ones dated inside it.
            if (day >= end)
                break;
            if (day >= firstDay) {
                addWeekEntry(i, day);
            } else if (withYear) {
                int y = 0, m = 0, d = 0;
                Date::CivilFromDayNumber(day, y, m, d);
                // Entries before the week count for the year only when their calendar year is
                // `year`.
                if (y == year)
                    Add(yearSums, i);
            }
        }
    }
    row.weekTotals = TotalsText(week);
    if (withYear)
        row.yearTotals = TotalsText(yearSums);
    return row;
}

} // namespace Calendar
