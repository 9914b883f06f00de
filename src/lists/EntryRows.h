#pragma once

// What the two entry lists show, computed from the log alone: which entries are shown, the texts
// of a row's cells, the row's colours, the rows of the recent-entries list, the count line under
// the log list and the repair of short entry dates. The lists themselves keep no text: they ask
// these functions for a cell when Qt shows it.

#include "model/Globals.h"

#include <QString>
#include <QStringView>

namespace EntryRows {

// An entry is shown when it is selected, or always while the lists highlight the selection.
bool IsShown(int entryIndex);
// Entries the log list holds: every entry while highlighting, else the selected ones.
int ShownCount();

// Field `field` (0 date ... 6 comment) of a TAB-separated EntryRecord; empty when it has fewer.
QStringView Field(const QString& entryText, int field);
// A list cell: the record's field of the same number, except column 1, the sport letter after
// two blanks.
QString CellText(const QString& entryText, int column);
// Whether the entry is a race: its category letter, the 10th character, is "R" in either case.
bool IsRace(const QString& entryText);

// Rewrites an EntryRecord's short date with its one-digit parts padded ("1/2/03" becomes
// "01/02/03"; which dates are rewritten is EntryList::ZeroFilledDate's rule, the one the log's date
// order reads them by) and returns true when it rewrote the record.
bool ZeroFillDate(QString& entryText);

// Whole rows of the recent-entries list: its height over the row height (text height + 2).
int RecentCapacity(int listHeight, int textHeight);
// The first entry the recent list may show so that it holds the last `rows` shown entries,
// counting back from the last entry (entry 0 is never examined; with 0 rows it holds at most the
// last entry).
int FirstRecentEntry(int rows);

// "Displaying all N entries", "... with M highlighted" or "Displaying M out of N entries".
QString CountLine(int shownCount, int numEntries, int numSelected);

// The first row to show so that the last row is the list's bottom row: the whole part of
// count - height / rowHeight + 1, computed in reals.
int ScrollPositionToEnd(int listCount, int listHeight, int rowHeight);

// The look of one row, from the row itself: its entry, its week against the row above it, the
// chosen row and the selection. It does not depend on which rows Qt paints or in what order.
struct RowLook
{
    // False: the row is left to the list's own painting (no entries at all).
    bool painted = false;
    // The row's background: white for a row with no entry behind it, yellow for the chosen row
    // (and, in the log list, a highlighted selected entry), gray for every other week; none
    // otherwise.
    bool hasBackground = false;
    Rgb background;
    // Whether the text colour is set: red for a race, black otherwise.
    bool hasText = false;
    Rgb text;
    // The row starts a new week below a row of another week (log list only).
    bool weekRule = false;
    int week = 0;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kGray{224, 224, 224};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kBlack{0, 0, 0};

// Row `row` of the log list (entries through Globals::logIndex); chosenRow is the list's chosen
// row. Gray weeks alternate from the week of the log's first entry (Globals::firstWeek).
RowLook LogRowLook(int row, int chosenRow);
// Row `row` of the recent-entries list (entries through Globals::recentEntriesIndex). Its
// shading alternates by week from the list's first row, which is white.
RowLook RecentRowLook(int row, int chosenRow);

} // namespace EntryRows
