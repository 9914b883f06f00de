/*
 * Reads and edits the global sports table in Globals, where rows 1 to numSports each hold a name,
 * a letter, a distance code and a pace code. The unit tables turn a popup row into its stored
 * code. The free lists are built by scanning the table with letter case ignored. Add and Delete
 * change the rows, then tell EntryList the sports changed and mark the log modified.
 */
#include "dialogs/SportsTable.h"

#include "dialogs/PickRecords.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <algorithm>

namespace SportsTable {

const std::array<UnitChoice, 6>& DistanceChoices()
{
    // The order must be the popup's row order, since DistanceCode picks a code by row index.
    static const std::array<UnitChoice, 6> choices{{
        {"Miles (M)", "M"},
        {"Kilometers (K)", "K"},
        {"Yards (Y)", "Y"},
        {"meters (m)", "m"},
        {"Feet (F)", "f"},
        {"Units/None", " "},
    }};
    return choices;
}

const std::array<UnitChoice, 7>& PaceChoices()
{
    static const std::array<UnitChoice, 7> choices{{
        {"Min/Mile (mpm)", "mpm"},
        {"Min/km (mpk)", "mpk"},
        {"Miles/hour (mph)", "mph"},
        {"Km/hour (kph)", "kph"},
        {"Seconds per 100 yards (phy)", "phy"},
        {"Seconds per 100 meters (phm)", "phm"},
        {"None", "   "},
    }};
    return choices;
}

namespace {

template <size_t N> QString CodeOf(const std::array<UnitChoice, N>& choices, int row)
{
    // A negative or too large row falls back to index 0, so row 7 of the six distance choices
    // gives "M".
    const size_t index = row >= 0 && size_t(row) < N ? size_t(row) : 0;
    return QString::fromLatin1(choices[index].code);
}

bool SportHas(int column, const QString& text)
{
    // Scans rows 1 to numSports, capped at kMaxSports so a count above the table never reads past
    // it; row 0 is never searched.
    for (int r = 1; r <= Globals::numSports && r <= Globals::kMaxSports; ++r) {
        if (Globals::sport[size_t(r)][size_t(column)].compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString DistanceCode(int row)
{
    return CodeOf(DistanceChoices(), row);
}

QString PaceCode(int row)
{
    return CodeOf(PaceChoices(), row);
}

QStringList PredefinedNames()
{
    return QStringLiteral("Aerobics,Cycling,Duathlon,Inline Skating,Mountain Biking,Rowing,Running,Stairs,Swimming,"
                          "Triathlon,Walking,Weights,XC Skiing")
        .split(QLatin1Char(','));
}

QStringList FreeNames()
{
    QStringList names;
    for (const QString& name : PredefinedNames()) {
        if (!SportHas(Globals::kSportName, name))
            names.append(name);
    }
    return names;
}

QStringList FreeLetters()
{
    QStringList letters;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        const QString letter(QChar{c});
        if (!SportHas(Globals::kSportAbbreviation, letter))
            letters.append(letter);
    }
    return letters;
}

QStringList ListCells(int row)
{
    // Row 0 is within range and gives its own cells, while a row outside 0 to kMaxSports gives
    // four empty cells.
    if (row < 0 || row > Globals::kMaxSports)
        return {QString(), QString(), QString(), QString()};
    const auto& sport = Globals::sport[size_t(row)];
    return {sport[Globals::kSportName], sport[Globals::kSportAbbreviation],
            LogModel::ExpandDistanceUnits(sport[Globals::kSportDistanceUnits]), sport[Globals::kSportPaceUnits]};
}

bool HasRoom()
{
    return Globals::numSports < Globals::kMaxSports;
}

QString TableFullMessage()
{
    return QStringLiteral("You already have %1 sports, which is all a log can hold! Delete a sport before adding "
                          "another one.")
        .arg(Globals::kMaxSports);
}

bool Add(const QString& name, const QString& letter, const QString& distanceCode, const QString& paceCode)
{
    // A negative count is refused as well, so the increment below always lands on a row from 1 to
    // kMaxSports.
    if (!HasRoom() || Globals::numSports < 0)
        return false;
    ++Globals::numSports;
    auto& row = Globals::sport[size_t(Globals::numSports)];
    row[Globals::kSportName] = PickRecords::OneLine(name);
    row[Globals::kSportAbbreviation] = letter;
    row[Globals::kSportDistanceUnits] = distanceCode;
    row[Globals::kSportPaceUnits] = paceCode;
    // A letter that found no sport may find this one now.
    EntryList::SportsChanged();
    Globals::modifiedLog = true;
    return true;
}

int EntriesUsing(const QString& letter)
{
    int count = 0;
    // Reads no further than the smaller of the stated entry count and the list's real size.
    const qsizetype entries = std::min<qsizetype>(Globals::numEntries, Globals::entry.size());
    for (qsizetype i = 0; i < entries; ++i) {
        // Character 11 of an entry: the sport letter after the category.
        const QString& entry = Globals::entry[i];
        // Entries of ten characters or fewer have no sport letter and are not counted; mid(10, 1)
        // takes the eleventh character.
        if (entry.size() > 10 && QStringView(entry).mid(10, 1).compare(letter, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

QString DeleteExplanation(int count)
{
    return QStringLiteral("You have ") + QString::number(count) +
           QStringLiteral(" entries in your log for that sport. If you delete the sport, those entries will be "
                          "'orphaned' and unidentifiable as to sport. You can recreate the sport, but the only things "
                          "you can change when you do so are the name and the distance units; you CANNOT change either "
                          "the abbreviation or the pace units.");
}

void Delete(int row)
{
    // Caps the last row at kMaxSports, so neither the range check nor the shift reads beyond the
    // table.
    const int last = std::min(Globals::numSports, Globals::kMaxSports);
    if (row < 1 || row > last)
        return;
    // Each later row's four text columns shift up one. With numSports 5, deleting row 2 copies
    // rows 3, 4 and 5 into rows 2, 3 and 4, and row 5 keeps its old text but falls outside the new
    // count of 4.
    for (int i = row + 1; i <= last; ++i) {
        for (int column = Globals::kSportName; column <= Globals::kSportPaceUnits; ++column)
            Globals::sport[size_t(i - 1)][size_t(column)] = Globals::sport[size_t(i)][size_t(column)];
    }
    Globals::numSports = last - 1;
    // The rows below moved up: the entries' cached sport rows are stale.
    EntryList::SportsChanged();
    Globals::modifiedLog = true;
}

} // namespace SportsTable
