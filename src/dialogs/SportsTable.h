#pragma once

// The log's sports table as the sports editor changes it: the unit codes stored for each choice of
// its two unit popups, the letters and predefined names still free, adding a sport at the end,
// counting the entries of a sport and deleting a sport row. Rows 1 to Globals::numSports are the
// user's sports; row 0 ("None") is never touched.

#include <QString>
#include <QStringList>
#include <array>

namespace SportsTable {

// One row of a unit popup and the code a new sport stores for it.
struct UnitChoice
{
    const char* row;
    const char* code;
};

// The distance-unit popup, in its order: "Miles (M)" stores "M" ... "Units/None" one blank.
const std::array<UnitChoice, 6>& DistanceChoices();
// The pace-unit popup, in its order: "Min/Mile (mpm)" stores "mpm" ... "None" three blanks.
const std::array<UnitChoice, 7>& PaceChoices();
// The code stored for a popup row; a row outside the popup counts as its first row, so a sport
// always gets a code the log file can carry.
QString DistanceCode(int row);
QString PaceCode(int row);

// The thirteen names the name box offers, in their order.
QStringList PredefinedNames();
// The predefined names no sport bears yet (letter case ignored), in their order.
QStringList FreeNames();
// The letters "A" to "Z" no sport has yet (letter case ignored), in alphabetical order.
QStringList FreeLetters();

// The four cells the sports list shows for sport row r: name, letter, distance unit as a word,
// pace code as stored.
QStringList ListCells(int row);

// Whether the table has room for one more sport.
bool HasRoom();
// The message that refuses a sport when the table is full.
QString TableFullMessage();

// Appends a sport as row Globals::numSports + 1 and marks the log modified. A TAB or line break in
// the name becomes a blank, so the name cannot split the log's sport line. Returns false, changing
// nothing, when the table is full.
bool Add(const QString& name, const QString& letter, const QString& distanceCode, const QString& paceCode);

// The entries of the whole log, selected or not, whose sport letter (the second character of
// typeAndSport) is `letter`, letter case ignored.
int EntriesUsing(const QString& letter);
// The explanation of the question asked before deleting a sport that `count` entries use.
QString DeleteExplanation(int count);

// Removes sport row `row` (1 to Globals::numSports): the rows below move up one, keeping the colour
// and calorie coefficient of the row number they move to; the count goes down and the log is marked
// modified. Entries are never changed. A row outside the sports changes nothing.
void Delete(int row);

} // namespace SportsTable
