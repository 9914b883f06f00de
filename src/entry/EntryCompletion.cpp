// Leaving the distance, time or pace field checks it and completes the third of the three from
// the other two, in the units of the chosen sport. A computed distance or time is marked "~";
// Globals::computedField remembers which one the form derived.

#include "entry/EntryForm.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"

namespace {

const QString kNoPace = QStringLiteral("   ");
const QString kNoDistance = QStringLiteral(" ");

// The sport the box shows, its units put beside the fields when the box's text named another
// sport than its chosen row.
int ChosenSport(KOVX* w)
{
    w->ReadSportFromBox();
    return qBound(-1, w->SportField->ListIndex(), qBound(0, Globals::numSports, Globals::kMaxSports));
}

QString SportColumn(int row, int column)
{
    return Globals::sport[qMax(0, row)][column];
}

// The pace from the distance and the time. The focus stays where the user put it: only the
// keyboard's own flow passes over the completed pace.
void CompletePace(KOVX* w)
{
    const std::optional<QString> pace = EntryForm::CompletedPace(
        w->TimeFIeld->Text(), w->DistanceField->Text(), w->DistanceUnitsField->Text(), w->PaceUnitsField->Text());
    if (!pace)
        return;
    w->PaceField->SetText(*pace);
    Globals::computedPace = *pace;
    Globals::computedField = 4;
}

// The time from the distance and the pace.
void CompleteTime(KOVX* w, int sportRow)
{
    const std::optional<QString> time = EntryForm::CompletedTime(
        w->DistanceField->Text(), w->DistanceUnitsField->Text(), SportColumn(sportRow, Globals::kSportDistanceUnits),
        w->PaceField->Text(), SportColumn(sportRow, Globals::kSportPaceUnits));
    if (!time)
        return;
    w->TimeFIeld->SetText(*time);
    Globals::computedField = 3;
}

// The distance from the time and the pace, always in the sport's own unit.
void CompleteDistance(KOVX* w, int sportRow)
{
    const std::optional<QString> distance = EntryForm::CompletedDistance(
        w->TimeFIeld->Text(), w->PaceField->Text(), SportColumn(sportRow, Globals::kSportPaceUnits));
    if (!distance)
        return;
    w->DistanceUnitsField->SetText(KOVX::ExpandDistanceUnits(SportColumn(sportRow, Globals::kSportDistanceUnits)));
    w->DistanceField->SetText(*distance);
    Globals::computedField = 2;
}

} // namespace

void KOVX::DistanceField_LostFocus()
{
    if (ClearingTheForm())
        return;
    if (DistanceField->Text().isEmpty())
        return;
    if (!ValidateFields(2, true)) {
        DistanceField->SetFocus();
        return;
    }
    if (Globals::numSports == 0)
        return;
    const int row = ChosenSport(this);
    if (DistanceField->Text().isEmpty() || TimeFIeld->Text().isEmpty() || row < 1 ||
        DistanceUnitsField->ListIndex() <= 0 || SportColumn(row, Globals::kSportPaceUnits) == kNoPace)
        return;
    CompletePace(this);
}

void KOVX::TimeFIeld_LostFocus()
{
    if (ClearingTheForm())
        return;
    if (TimeFIeld->Text().isEmpty())
        return;
    if (!ValidateFields(3, true))
        return;
    if (Globals::numSports == 0)
        return;
    const int row = ChosenSport(this);
    if (DistanceField->Text().isEmpty() || TimeFIeld->Text().isEmpty() || row < 1 ||
        DistanceUnitsField->ListIndex() <= 0)
        return;
    if (SportColumn(row, Globals::kSportPaceUnits) != kNoPace && Globals::computedField != 2)
        CompletePace(this);
    else if (Globals::computedField == 2)
        CompleteDistance(this, row);
}

void KOVX::PaceField_LostFocus()
{
    if (ClearingTheForm())
        return;
    if (PaceField->Text().trimmed().isEmpty())
        return;
    if (SportField->ListIndex() < 1)
        return;
    if (!ValidateFields(4, true))
        return;
    if (Globals::numSports == 0)
        return;
    const int row = ChosenSport(this);
    if (row < 1 || SportColumn(row, Globals::kSportPaceUnits) == kNoPace ||
        SportColumn(row, Globals::kSportDistanceUnits) == kNoDistance)
        return;
    const bool hasDistance = !DistanceField->Text().isEmpty();
    const bool hasTime = !TimeFIeld->Text().isEmpty();
    if (!(hasDistance != hasTime || (hasDistance && hasTime && Globals::computedField != 4)))
        return;
    if (!hasTime || Globals::computedField == 3)
        CompleteTime(this, row);
    else
        CompleteDistance(this, row);
}
