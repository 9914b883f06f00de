// The two preset popups of the "Select" tab on the main window: a keyword goes into the comment
// criterion, or, for a piece of equipment marked new in some comment, selects that sport's entries
// since then and shows their totals; a memorized workout fills the criteria like it.

#include "dialogs/EquipmentUseWindow.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "select/Presets.h"

namespace {

// Set while the workout preset puts its own popup back on the chosen row, so that doing so does not
// run the preset a second time.
bool restoringWorkoutRow = false;

QString FieldOf(const QString& record, int k)
{
    return record.section(u'\t', k, k);
}

} // namespace

void KOVX::SelectKeywordPreset(int row)
{
    if (row <= 0)
        return;
    Presets::Keyword keyword;
    if (row == SelectKeyword->ListCount() - 1) {
        // "  Other Equipment Use": the name is asked for; an empty one gives the choice up.
        EquipmentUseWindow()->ShowModal();
        const QString name = EquipmentUseWindow()->OtherEquipment->Text();
        if (name.isEmpty()) {
            SelectKeyword->SetListIndex(0);
            return;
        }
        keyword = {QStringLiteral("3"), name, QString()};
    } else {
        if (row - 1 >= qMin(Globals::numKeywords, Globals::kMaxKeywords))
            return;
        keyword = Presets::KeywordOf(Globals::keyword[size_t(row - 1)]);
    }

    if (keyword.type == QLatin1String("3")) {
        if (const int found = Presets::NewestNewEntry(keyword.abbreviation); found >= 0) {
            // Every entry of that sport since the equipment was new, summed on the "Totals" tab.
            const QString record = Globals::entry[found];
            SelectClear->Push();
            Date1Field->SetText(FieldOf(record, 0));
            SelectSport->SetListIndex(GetSportIndex(FieldOf(record, 1)) + 1);
            SelectSelect->Push();
            TabPanel->SetValue(4);
            return;
        }
    }
    // Any other keyword, or equipment no comment marks new, becomes part of the comment criterion.
    if (SelectComment->ListIndex() <= 0)
        SelectComment->SetListIndex(1);
    SelectCommentField->SetText(SelectCommentField->Text() + keyword.abbreviation);
}

void KOVX::SelectAutofillPreset(int row)
{
    if (restoringWorkoutRow || row <= 0 || row - 1 >= qMin(Globals::numRoutes, Globals::kMaxRoutes))
        return;
    const Presets::Workout workout = Presets::WorkoutCriteria(Globals::route[size_t(row - 1)]);

    SelectClear->Push();
    restoringWorkoutRow = true;
    SelectAutofill->SetListIndex(row);
    restoringWorkoutRow = false;

    // The sport first, so that the comparisons below show its units.
    if (workout.sportRow > 0)
        SelectSport->SetListIndex(workout.sportRow);
    SelectCategory->SetListIndex(workout.categoryRow);
    SelectDistance1->SetText(workout.distance);
    SelectDistance->SetListIndex(workout.distance.isEmpty() ? 0 : 1);
    SelectTime1->SetText(workout.time);
    SelectTime->SetListIndex(workout.time.isEmpty() ? 0 : 1);
    SelectPace1->SetText(workout.pace);
    SelectPace->SetListIndex(workout.pace.isEmpty() ? 0 : 1);
    if (SelectRoute->ListIndex() <= 0)
        SelectRoute->SetListIndex(1);
    SelectRouteField->SetText(workout.route);
}
