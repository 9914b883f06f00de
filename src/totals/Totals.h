#pragma once

// The period totals: the selected entries summed per sport week by week, month by month or year
// by year, closed by a grand-total block with the averages over the span the selection covers.
// Everything here is computed from Globals and the entry list's caches; the main window only puts
// the rows on screen (KOVX::FillTotalsListBox) and reads the graph's numbers from the pass.

#include "model/Date.h"
#include "model/Globals.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace Totals {

// The period kinds, numbered like the tabs of the totals selector.
inline constexpr int kWeekly = 0;
inline constexpr int kMonthly = 1;
inline constexpr int kYearly = 2;

// The columns the rows fill: date or period label, sport, count, hours, distance, pace.
inline constexpr int kRowCells = 6;

// How the list paints a row's background.
enum class Band : uint8_t {
    White,
    Gray,
    Yellow,
};

// What one pass over the log leaves.
struct Pass
{
    // False for an empty log: nothing was counted, not even the grand block was asked for.
    bool ran = false;
    // Whether any entry was selected; the day numbers below mean something only then.
    bool anySelected = false;
    // The rows, in order: one block per period, then the grand block.
    std::vector<QStringList> rows;
    // Each period block's first day (in weekly totals the first day of its week) and its first row,
    // in the order of the rows.
    std::vector<int64_t> periodDays;
    std::vector<int> periodRows;
    // The first selected entry's own day.
    int64_t firstDay = 0;
    // The newest period's day: the last selected entry's day, in weekly totals the first day of its
    // week. The graph's newest bar lies in this period.
    int64_t lastPeriodDay = 0;
    // The last selected entry's own day.
    int64_t lastDay = 0;
    // A number no other pass has (KeptPass gives each pass it runs the next one); 0 for a pass that
    // was not kept.
    uint64_t generation = 0;
};

// Everything a pass over the selected entries reads: the entries (named by the list's revision),
// the selection, the sports table and the preferences (date order, week start). Two equal inputs
// give the same pass. Copying them is cheap: the selection is shared with Globals::selected until
// either is changed, and comparing a shared selection is one pointer comparison.
struct Inputs
{
    uint64_t entryRevision = 0;
    int numEntries = 0;
    QList<bool> selected;
    Globals::SportTable sports;
    int numSports = 0;
    std::array<int, 7> prefs{};

    bool operator==(const Inputs& other) const = default;
    // The inputs as they stand now.
    static Inputs Now();
};

// The weekday (1 Sunday .. 7 Saturday) on which a week starts, for the log's startWeek code
// (1 Monday, 2 Saturday, anything else Sunday).
int WeekStartDay(int startWeek);

// The whole pass: clears the totals arrays, walks the selected entries in log order, sums each
// into Globals::numberTotal, hoursTotal and distanceTotal, writes each period's block when the
// period closes and the grand block at the end.
Pass Compute(int periodKind);

// The pass of the given kind for the log, the selection and the settings as they stand: one pass is
// kept per period kind and run again only when its inputs changed, so that showing the totals or
// the graph again, or going back to a kind shown before, costs no pass over the log. Globals'
// totals arrays are left as the last pass that really ran left them. The reference stays valid
// until the next call.
const Pass& KeptPass(int periodKind);
// How many passes KeptPass has run: what a kept pass saved can be told from it.
uint64_t PassesRun();

// The rows of one block from the totals arrays, appended to rows, then the period columns cleared.
// A blockLabel of "Total" (any case) writes the grand block, whose averages divide by span; any
// other label a period block. The label stands in the block's first row only, so the routine
// empties it after that row (and the grand block leaves it on its averages heading).
void AppendBlock(std::vector<QStringList>& rows, QString& blockLabel, int periodKind, float span);

// Sets the totals arrays to 0 for every sport row and the all-sports row: all four columns, or only
// the period columns.
void ClearTotals(bool allColumns);

// The number of weeks, months or years from the first to the last day, both counted: a single day is
// 1/7 of a week. A last day before the first counts as one day.
float SpanOf(int periodKind, int64_t firstDay, int64_t lastDay);
// The same for the selection as it stands: from the first to the last selected entry.
float SelectionSpan(int periodKind);

// The labels of a period, as the list shows them and the graph finds them again.
QString WeekLabel(int64_t weekStartDay); // "01/05/04" in the log's date order
QString MonthLabel(const Date& date);    // "Jan 2004"
QString YearLabel(const Date& date);     // "2004"

// The row texts of the number-of-periods popup make the graph's bars: every labelStep-th bar gets a
// label and barCount bars are drawn.
struct BarLayout
{
    int labelStep = 1;
    int barCount = 0;
};
BarLayout BarsFor(int periods);

// The number of periods from the first date to the newest period's date, as the graph's scroll range
// counts them.
int PeriodCount(int periodKind, const Date& first, const Date& newest);

// The background of every row, from the rows themselves: each row with a label starts a band, the
// bands alternate gray and white starting with gray, and the grand totals (from the "Total" row up
// to the averages heading) are yellow.
std::vector<Band> RowBands(const std::vector<QStringList>& rows);

} // namespace Totals
