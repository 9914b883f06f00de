/*
 * Checks and builds the TAB-separated records of the log's keyword and memorized-workout tables,
 * which Globals holds as arrays with counts. Each Add function runs its Refusal check first. Only
 * then does it write at the slot its count names, raise the count and set modifiedLog. OneLine is
 * applied to every stored field, so a record stays on one line with its fields where the TABs put
 * them.
 */
#include "dialogs/PickRecords.h"

#include "model/Globals.h"
#include "model/LogModel.h"

namespace PickRecords {

namespace {

const QChar kTab = QLatin1Char('\t');

// TAB is counted with the line breaks: inside a field it would split the record into more fields,
// as a break would split it into more lines.
bool BreaksALine(QChar c)
{
    return c == kTab || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// Field `index` of a TAB-separated record, empty when the record has fewer fields.
QStringView FieldOf(const QString& record, int index)
{
    // For "1\tHR\tHeart rate", index 2 skips two TABs and gives "Heart rate". Index 3 finds no
    // third TAB and gives an empty view.
    QStringView rest(record);
    for (int i = 0; i < index; ++i) {
        const qsizetype tab = rest.indexOf(kTab);
        if (tab < 0)
            return {};
        rest = rest.mid(tab + 1);
    }
    const qsizetype tab = rest.indexOf(kTab);
    return tab < 0 ? rest : rest.left(tab);
}

} // namespace

QString OneLine(const QString& text)
{
    QString result = text;
    // The loop changes the copy in place, so the length stays as it was: one blank for each
    // replaced character.
    for (QChar& c : result) {
        if (BreaksALine(c))
            c = QLatin1Char(' ');
    }
    return result;
}

std::optional<QString> KeywordRefusal(const QString& abbreviation, const QString& label)
{
    // The count is checked first, so a full table refuses even an empty form.
    if (Globals::numKeywords >= Globals::kMaxKeywords)
        return QStringLiteral("You already have %1 keywords, which is all a log can hold!").arg(Globals::kMaxKeywords);
    if (abbreviation.isEmpty())
        return QStringLiteral("You didn't fill in the abbreviation to be used for the keyword!");
    if (label.isEmpty())
        return QStringLiteral("You didn't fill in the keyword information!");
    // Blanks and breaks are refused here, so OneLine leaves an accepted abbreviation unchanged.
    // The stored abbreviation therefore equals the one compared below.
    for (const QChar c : abbreviation) {
        if (c.isSpace() || BreaksALine(c) || c == QLatin1Char('='))
            return QStringLiteral("The abbreviation can't contain a blank or \"=\"!");
    }
    const QString storedLabel = OneLine(label);
    bool abbreviationUsed = false;
    bool labelUsed = false;
    // Both flags are gathered over the whole table before either is reported, so an abbreviation
    // clash is named even when another record also holds the label. For example, "hr" matches a
    // stored "HR", since letter case is ignored.
    for (int i = 0; i < Globals::numKeywords; ++i) {
        const QString& record = Globals::keyword[size_t(i)];
        if (FieldOf(record, 1).compare(abbreviation, Qt::CaseInsensitive) == 0)
            abbreviationUsed = true;
        if (FieldOf(record, 2).compare(storedLabel, Qt::CaseInsensitive) == 0)
            labelUsed = true;
    }
    if (abbreviationUsed)
        return QStringLiteral("You already have used that abbreviation for a different keyword!");
    if (labelUsed)
        return QStringLiteral("You already have entered that keyword, using a different abbreviation!");
    return std::nullopt;
}

QString KeywordRecord(const QString& type, const QString& abbreviation, const QString& label)
{
    // Field 0 is the type, 1 the abbreviation and 2 the label: the indexes FieldOf reads in
    // KeywordRefusal.
    return type + kTab + OneLine(abbreviation) + kTab + OneLine(label);
}

std::optional<QString> AddKeyword(const QString& type, const QString& abbreviation, const QString& label)
{
    if (auto refusal = KeywordRefusal(abbreviation, label))
        return refusal;
    // KeywordRefusal has just found numKeywords below kMaxKeywords, so the slot written is the
    // first free one.
    Globals::keyword[size_t(Globals::numKeywords)] = KeywordRecord(type, abbreviation, label);
    ++Globals::numKeywords;
    Globals::modifiedLog = true;
    return std::nullopt;
}

QString PackWorkout(const QString& name, const WorkoutForm& form)
{
    // Only a row within both the sport count and the table bound takes its letter from the sport
    // table. A negative row, or one past either bound, gives a blank.
    const bool aSport =
        form.sportRow >= 0 && form.sportRow <= Globals::numSports && form.sportRow <= Globals::kMaxSports;
    const QString letter =
        aSport ? Globals::sport[size_t(form.sportRow)][Globals::kSportAbbreviation] : QStringLiteral(" ");
    // The category and the sport letter share one field, and the distance carries its units code
    // directly after it. The record therefore has seven fields.
    const QStringList fields{name,
                             form.category + letter,
                             form.distance + LogModel::DistanceUnits(form.unitsWord),
                             form.time,
                             form.pace,
                             form.route,
                             form.comment};
    QStringList oneLine;
    for (const QString& field : fields)
        oneLine.append(OneLine(field));
    return oneLine.join(kTab);
}

std::optional<QString> WorkoutRefusal(const QString& name)
{
    // The count is checked before the name, so a full table refuses even an empty name.
    if (Globals::numRoutes >= Globals::kMaxRoutes)
        return QStringLiteral("You already have %1 memorized workouts, which is all a log can hold!")
            .arg(Globals::kMaxRoutes);
    if (name.isEmpty())
        return QStringLiteral("You didn't provide a name for the memorized workout!");
    return std::nullopt;
}

std::optional<QString> AddWorkout(const QString& name, const WorkoutForm& form)
{
    if (auto refusal = WorkoutRefusal(name))
        return refusal;
    // WorkoutRefusal has just found numRoutes below kMaxRoutes, so the slot written is the first
    // free one.
    Globals::route[size_t(Globals::numRoutes)] = PackWorkout(name, form);
    ++Globals::numRoutes;
    Globals::modifiedLog = true;
    return std::nullopt;
}

} // namespace PickRecords
