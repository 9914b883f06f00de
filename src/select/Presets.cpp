/*
 * Turns tab-separated log records into what the Select tab's presets put into the form. A keyword
 * record gives its first three fields. The log's comments are searched from the last entry down
 * for equipment marked new. A memorized workout record becomes popup rows and field texts. FieldOf
 * reads a missing field as empty, so short records never index past their end.
 */
#include "select/Presets.h"

#include "entry/EntryForm.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "totals/CommentKeyword.h"

#include <QStringList>
#include <array>

namespace Presets {

namespace {

QString FieldOf(const QStringList& fields, int k)
{
    return k < fields.size() ? fields[k] : QString();
}

// Whether a stored distance holds anything but a "~" and a unit letter: a workout memorized with an
// empty distance field still carries the unit box's letter.
bool HasNumber(const QString& distance)
{
    QStringView rest(distance);
    if (rest.startsWith(u'~'))
        rest = rest.mid(1);
    // The last character is dropped only when it is not a digit: "~5K" becomes "5" (true), "~K"
    // becomes "" (false), "12" stays whole.
    if (!rest.isEmpty() && !LogModel::IsNumber(rest.right(1).toString()))
        rest.chop(1);
    return !rest.trimmed().isEmpty();
}

} // namespace

Keyword KeywordOf(const QString& record)
{
    const QStringList fields = record.split(u'\t');
    return {FieldOf(fields, 0), FieldOf(fields, 1), FieldOf(fields, 2)};
}

int NewestNewEntry(const QString& abbreviation)
{
    if (abbreviation.isEmpty())
        return -1;
    const std::array<QString, 4> marks = {
        QStringLiteral("New ") + abbreviation, QStringLiteral("Nuevo ") + abbreviation,
        QStringLiteral("Neue ") + abbreviation, QStringLiteral("Nouveau ") + abbreviation};
    // Bounded by both the count and the list's size, so every index read exists.
    const int count = int(qMin<qsizetype>(Globals::numEntries, Globals::entry.size()));
    // Walking down from the last entry makes the first match the highest-index one.
    for (int i = count - 1; i >= 0; --i) {
        const QStringView comment = CommentKeyword::CommentOf(Globals::entry[i]);
        for (const QString& mark : marks) {
            if (comment.contains(mark, Qt::CaseInsensitive))
                return i;
        }
    }
    return -1;
}

Workout WorkoutCriteria(const QString& record)
{
    const QStringList fields = record.split(u'\t');
    const QString typeAndSport = FieldOf(fields, 1);
    Workout w;

    int sport = -1;
    if (!typeAndSport.isEmpty()) {
        const QString letter = typeAndSport.right(1);
        const int last = qBound(0, Globals::numSports, Globals::kMaxSports);
        // Rows run through `last` inclusive and the first match wins; no match leaves sport at -1.
        for (int row = 0; row <= last; ++row) {
            if (letter.compare(Globals::sport[size_t(row)][Globals::kSportAbbreviation], Qt::CaseInsensitive) == 0) {
                sport = row;
                break;
            }
        }
    }
    // Popup row 0 means no sport, so a letter found at table row 2 selects popup row 3, and no
    // match gives 0.
    w.sportRow = sport + 1;

    // The category letter comes before the sport letter; a workout memorized without a category has
    // the sport letter alone, which names no category.
    if (typeAndSport.size() >= 2) {
        // The first character is upper-cased, so "tR" still gives category 1.
        switch (typeAndSport.front().toUpper().unicode()) {
        case u'T':
            w.categoryRow = 1;
            break;
        case u'I':
            w.categoryRow = 2;
            break;
        case u'R':
            w.categoryRow = 3;
            break;
        default:
            break;
        }
    }

    const QString distance = FieldOf(fields, 2);
    if (HasNumber(distance))
        w.distance = EntryForm::DistanceInSportUnit(distance, qMax(sport, 0)).value_or(distance);
    w.time = FieldOf(fields, 3);
    w.pace = FieldOf(fields, 4);
    w.route = FieldOf(fields, 5);
    return w;
}

} // namespace Presets
