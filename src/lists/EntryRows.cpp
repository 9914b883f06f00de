/*
 * Computes from the global log what the two entry lists show. This covers which entries are shown,
 * the cell texts cut from TAB-separated records, the count line, the scroll position and each
 * row's RowLook. Rows reach their entries through Globals::logIndex or
 * Globals::recentEntriesIndex. EntryOfRow turns any index outside numEntries or the entry list
 * into -1, and such a row paints white.
 */
#include "lists/EntryRows.h"

#include "model/EntryList.h"
#include "model/LogModel.h"

#include <cmath>

namespace EntryRows {

namespace {

// The entry behind a row of one of the index arrays, -1 when the row has none.
int EntryOfRow(const QList<int>& index, int row)
{
    if (row < 0 || row >= index.size())
        return -1;
    const int e = index[row];
    return e >= 0 && e < Globals::numEntries && e < Globals::entry.size() ? e : -1;
}

int WeekOfEntry(int e)
{
    // The week comes from the record's first 8 characters, the length of a zero-filled date such
    // as "01/02/03".
    return LogModel::WeekNum(Globals::entry[e].left(8));
}

void SetBackground(RowLook& look, Rgb colour)
{
    look.hasBackground = true;
    look.background = colour;
}

void SetTextColour(RowLook& look, int e)
{
    look.hasText = true;
    look.text = IsRace(Globals::entry[e]) ? kRed : kBlack;
}

} // namespace

bool IsShown(int entryIndex)
{
    // While highlighting, every index counts as shown, even one outside the selection list.
    return Globals::highlightSelected ||
           (entryIndex >= 0 && entryIndex < Globals::selected.size() && Globals::selected[entryIndex]);
}

int ShownCount()
{
    return Globals::highlightSelected ? Globals::numEntries : Globals::numSelected;
}

QStringView Field(const QString& entryText, int field)
{
    qsizetype start = 0;
    // Each skipped field needs one more TAB. In "a\tb", field 1 starts after the TAB at 1 and runs
    // to the end, giving "b"; field 2 finds no second TAB and is empty.
    for (int f = 0; f < field; ++f) {
        const qsizetype tab = entryText.indexOf(u'\t', start);
        if (tab < 0)
            return {};
        start = tab + 1;
    }
    qsizetype end = entryText.indexOf(u'\t', start);
    if (end < 0)
        end = entryText.size();
    return QStringView(entryText).mid(start, end - start);
}

QString CellText(const QString& entryText, int column)
{
    if (column == 1)
        return QStringLiteral("  ") + LogModel::GetSportLetter(Field(entryText, 1).toString());
    return Field(entryText, column).toString();
}

bool IsRace(const QString& entryText)
{
    return entryText.size() >= 10 && entryText[9].toUpper() == u'R';
}

bool ZeroFillDate(QString& entryText)
{
    const QString padded = EntryList::ZeroFilledDate(entryText);
    if (padded.isEmpty())
        return false;
    const qsizetype tab = entryText.indexOf(u'\t');
    // The whole date, everything before the first TAB (or the whole text with no TAB), becomes the
    // padded date.
    entryText.replace(0, tab < 0 ? entryText.size() : tab, padded);
    return true;
}

int RecentCapacity(int listHeight, int textHeight)
{
    const int rowHeight = textHeight + 2;
    // A zero or negative row height gives 0 rows instead of a division by zero; a height of 200
    // with text 14 gives 200 / 16 = 12.
    if (rowHeight <= 0 || listHeight <= 0)
        return 0;
    return listHeight / rowHeight;
}

int FirstRecentEntry(int rows)
{
    int first = Globals::numEntries - 1;
    int counted = 0;
    // With 10 entries all shown and 3 rows, entry 9 counts and first drops to 8, then to 7, where
    // the third count stops it; the list starts at entry 7. The loop halts at index 0 without
    // testing it.
    while (first > 0 && counted < rows) {
        if (IsShown(first))
            ++counted;
        if (counted < rows)
            --first;
    }
    // An empty log leaves first at -1, raised here to 0.
    return qMax(0, first);
}

QString CountLine(int shownCount, int numEntries, int numSelected)
{
    if (shownCount == numEntries && numSelected == numEntries)
        return QStringLiteral("Displaying all %1 entries").arg(numEntries);
    if (shownCount == numEntries)
        return QStringLiteral("Displaying all %1 entries with %2 highlighted").arg(numEntries).arg(numSelected);
    // This case uses numSelected rather than shownCount.
    return QStringLiteral("Displaying %1 out of %2 entries").arg(numSelected).arg(numEntries);
}

int ScrollPositionToEnd(int listCount, int listHeight, int rowHeight)
{
    if (rowHeight <= 0)
        return 0;
    // With 50 rows, height 300 and row height 16, 50 - 18.75 + 1 = 32.25 gives 32. Truncation is
    // toward zero, so a short list's negative result rounds up: 5 rows give -12.
    return int(std::trunc(double(listCount) - double(listHeight) / double(rowHeight) + 1.0));
}

RowLook LogRowLook(int row, int chosenRow)
{
    RowLook look;
    const int shown = ShownCount();
    if (shown == 0)
        return look;
    look.painted = true;
    const int e = row < shown ? EntryOfRow(Globals::logIndex, row) : -1;
    if (e < 0) {
        SetBackground(look, kWhite);
        return look;
    }
    look.week = WeekOfEntry(e);
    // The absolute difference keeps weeks before the first one alternating too; with firstWeek
    // 100, week 103 differs by 3 and is gray.
    const bool oddWeek = std::abs(look.week - Globals::firstWeek) % 2 == 1;
    if (row == chosenRow || (Globals::highlightSelected && e < Globals::selected.size() && Globals::selected[e]))
        SetBackground(look, kYellow);
    else if (oddWeek)
        SetBackground(look, kGray);
    const int above = EntryOfRow(Globals::logIndex, row - 1);
    // The first row, and a row below one without an entry, never gets the week rule.
    look.weekRule = above >= 0 && WeekOfEntry(above) != look.week;
    SetTextColour(look, e);
    return look;
}

RowLook RecentRowLook(int row, int chosenRow)
{
    RowLook look;
    if (Globals::numEntries == 0)
        return look;
    look.painted = true;
    const int e = EntryOfRow(Globals::recentEntriesIndex, row);
    if (e < 0) {
        SetBackground(look, kWhite);
        return look;
    }
    // The first row's week is white; each change of week from one row to the next flips the
    // shading. The list holds only the rows that fit its height, so the walk is short.
    bool gray = false;
    int week = 0;
    // Rows without an entry keep the week before them, so they never flip the shading. The cost
    // grows with the row number.
    for (int r = 0; r <= row; ++r) {
        const int er = EntryOfRow(Globals::recentEntriesIndex, r);
        const int w = er >= 0 ? WeekOfEntry(er) : week;
        if (r > 0 && w != week)
            gray = !gray;
        week = w;
    }
    look.week = week;
    if (row == chosenRow)
        SetBackground(look, kYellow);
    else if (gray)
        SetBackground(look, kGray);
    SetTextColour(look, e);
    return look;
}

} // namespace EntryRows
