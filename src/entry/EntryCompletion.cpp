// Leaving the distance, time or pace field checks it and completes the third of the three from
// the other two, in the units of the chosen sport. A computed distance or time is marked "~";
// the form's record (KeyboardFlow::Computed) remembers which one the form derived.

#include "entry/EntryCompletion.h"
#include "entry/EntryForm.h"
#include "entry/KeyboardFlow.h"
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
bool CompletePace(KOVX* w)
{
    const std::optional<QString> pace = EntryForm::CompletedPace(
        w->TimeFIeld->Text(), w->DistanceField->Text(), w->DistanceUnitsField->Text(), w->PaceUnitsField->Text());
    if (!pace)
        return false;
    KeyboardFlow::Computed(*w, w->PaceField, *pace);
    return true;
}

// The time from the distance and the pace.
bool CompleteTime(KOVX* w, int sportRow)
{
    const std::optional<QString> time = EntryForm::CompletedTime(
        w->DistanceField->Text(), w->DistanceUnitsField->Text(), SportColumn(sportRow, Globals::kSportDistanceUnits),
        w->PaceField->Text(), SportColumn(sportRow, Globals::kSportPaceUnits));
    if (!time)
        return false;
    KeyboardFlow::Computed(*w, w->TimeFIeld, *time);
    return true;
}

// The distance from the time and the pace, always in the sport's own unit.
bool CompleteDistance(KOVX* w, int sportRow)
{
    const std::optional<QString> distance = EntryForm::CompletedDistance(
        w->TimeFIeld->Text(), w->PaceField->Text(), SportColumn(sportRow, Globals::kSportPaceUnits));
    if (!distance)
        return false;
    w->DistanceUnitsField->SetText(KOVX::ExpandDistanceUnits(SportColumn(sportRow, Globals::kSportDistanceUnits)));
    KeyboardFlow::Computed(*w, w->DistanceField, *distance);
    return true;
}

using EntryCompletion::Left;

Left PaceIf(bool computed)
{
    return computed ? Left::Pace : Left::Kept;
}

} // namespace

Left EntryCompletion::LeaveDistance(KOVX& w)
{
    KeyboardFlow::Leaving(w, w.DistanceField);
    if (w.DistanceField->Text().isEmpty())
        return Left::Kept;
    if (!w.ValidateFields(2, true)) {
        w.DistanceField->SetFocus();
        return Left::Refused;
    }
    if (Globals::numSports == 0)
        return Left::Kept;
    const int row = ChosenSport(&w);
    if (w.DistanceField->Text().isEmpty() || w.TimeFIeld->Text().isEmpty() || row < 1 ||
        w.DistanceUnitsField->ListIndex() <= 0 || SportColumn(row, Globals::kSportPaceUnits) == kNoPace)
        return Left::Kept;
    return PaceIf(CompletePace(&w));
}

Left EntryCompletion::LeaveTime(KOVX& w)
{
    KeyboardFlow::Leaving(w, w.TimeFIeld);
    if (w.TimeFIeld->Text().isEmpty())
        return Left::Kept;
    if (!w.ValidateFields(3, true))
        return Left::Refused;
    if (Globals::numSports == 0)
        return Left::Kept;
    const int row = ChosenSport(&w);
    if (w.DistanceField->Text().isEmpty() || w.TimeFIeld->Text().isEmpty() || row < 1 ||
        w.DistanceUnitsField->ListIndex() <= 0)
        return Left::Kept;
    if (SportColumn(row, Globals::kSportPaceUnits) != kNoPace && Globals::computedField != 2)
        return PaceIf(CompletePace(&w));
    if (Globals::computedField == 2)
        return CompleteDistance(&w, row) ? Left::Distance : Left::Kept;
    return Left::Kept;
}

Left EntryCompletion::LeavePace(KOVX& w)
{
    KeyboardFlow::Leaving(w, w.PaceField);
    if (w.PaceField->Text().trimmed().isEmpty())
        return Left::Kept;
    if (w.SportField->ListIndex() < 1)
        return Left::Kept;
    if (!w.ValidateFields(4, true))
        return Left::Refused;
    if (Globals::numSports == 0)
        return Left::Kept;
    const int row = ChosenSport(&w);
    if (row < 1 || SportColumn(row, Globals::kSportPaceUnits) == kNoPace ||
        SportColumn(row, Globals::kSportDistanceUnits) == kNoDistance)
        return Left::Kept;
    const bool hasDistance = !w.DistanceField->Text().isEmpty();
    const bool hasTime = !w.TimeFIeld->Text().isEmpty();
    if (!(hasDistance != hasTime || (hasDistance && hasTime && Globals::computedField != 4)))
        return Left::Kept;
    if (!hasTime || Globals::computedField == 3)
        return CompleteTime(&w, row) ? Left::Time : Left::Kept;
    return CompleteDistance(&w, row) ? Left::Distance : Left::Kept;
}

void KOVX::DistanceField_LostFocus()
{
    if (ClearingTheForm() || KeyboardFlow::LeftByKey(*this, DistanceField))
        return;
    EntryCompletion::LeaveDistance(*this);
}

void KOVX::TimeFIeld_LostFocus()
{
    if (ClearingTheForm() || KeyboardFlow::LeftByKey(*this, TimeFIeld))
        return;
    EntryCompletion::LeaveTime(*this);
}

void KOVX::PaceField_LostFocus()
{
    if (ClearingTheForm() || KeyboardFlow::LeftByKey(*this, PaceField))
        return;
    EntryCompletion::LeavePace(*this);
}
