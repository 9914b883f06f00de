// The "Select" tab's criteria form: which rows and unit labels show for the chosen sport and
// comparisons, the clearing of the form, the record of the value field last focused, and the check
// of a date, distance, time or pace field when it is left or a command runs.

#include "entry/KeyboardFlow.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "select/Selection.h"

#include <utility>

namespace {

// The sport row the sport popup stands for, kept inside the table (row 0 of the popup is no sport).
int ChosenSportRow(const KOVX& w)
{
    return qBound(0, w.SelectSport->ListIndex() - 1, Globals::kMaxSports);
}

const QString& SportColumn(const KOVX& w, int column)
{
    return Globals::sport[ChosenSportRow(w)][column];
}

bool IsFrom(const Platform::PopupMenu* popup)
{
    return popup->Text() == QLatin1String("From");
}

// The labels after a distance or pace row: "to", the second field and the unit for "From"; for
// another comparison the unit alone, when a sport is chosen that has that kind of unit.
void ShowRowLabels(const KOVX& w, Platform::PopupMenu* popup, Platform::StaticText* to, Platform::EditField* second,
                   Platform::StaticText* units, const QString& unit, const QString& noUnit)
{
    const bool sportChosen = w.SelectSport->ListIndex() > 0;
    if (IsFrom(popup)) {
        to->SetVisible(true);
        units->SetVisible(true);
        second->SetVisible(true);
        to->SetText(QStringLiteral("to"));
        units->SetText(sportChosen ? unit : QString());
        return;
    }
    units->SetVisible(false);
    second->SetVisible(false);
    const QString& code =
        SportColumn(w, popup == w.SelectDistance ? Globals::kSportDistanceUnits : Globals::kSportPaceUnits);
    if (popup->ListIndex() <= 0 || !sportChosen || code == noUnit) {
        to->SetVisible(false);
        return;
    }
    to->SetText(unit);
    to->SetVisible(true);
}

void ShowDistanceLabels(const KOVX& w)
{
    ShowRowLabels(w, w.SelectDistance, w.DistanceTo, w.SelectDistance2, w.DistanceToUnits,
                  KOVX::ExpandDistanceUnits(SportColumn(w, Globals::kSportDistanceUnits)), QStringLiteral(" "));
}

void ShowPaceLabels(const KOVX& w)
{
    ShowRowLabels(w, w.SelectPace, w.PaceTo, w.SelectPace2, w.PaceToUnits, SportColumn(w, Globals::kSportPaceUnits),
                  QStringLiteral("   "));
}

// The value field whose fault was said last, with the text it was said for.
int reportedField = 0;
QString reportedText;

// Says what is wrong with value field `field`. A fault is said once for a text: leaving the field
// again unchanged does not repeat it. Once the user has changed the text, or the fault is in another
// field, it is said again, even when the words are the same.
void ReportFault(KOVX& w, int field, const QString& text, const QString& message)
{
    if (field != reportedField || text != reportedText)
        Globals::lastErrorMessage.clear();
    reportedField = field;
    reportedText = text;
    w.ErrorBeep(message);
}

// A time or pace field: its time in canonical form, or the reader's complaint after the field's
// name, with the focus put back.
void CheckTimeField(KOVX& w, int number, Platform::EditField* field, const QString& prefix)
{
    float minutes = 0;
    const QString result = KOVX::ReformatTime(field->Text(), minutes);
    if (result.left(6) == QLatin1String("Error:")) {
        ReportFault(w, number, field->Text(), prefix + result.mid(6));
        field->SetFocus();
        return;
    }
    if (result.compare(field->Text(), Qt::CaseInsensitive) != 0)
        field->SetText(result);
}

// Whether the criteria read value field `field`: a date whenever it holds text, a time or a pace
// while its comparison is chosen and its first field holds text, and the second field only for
// "From". A distance is read whatever it holds, and a speed is a plain number.
bool ReadByCriteria(const KOVX& w, int field)
{
    switch (field) {
    case 1:
        return !w.Date1Field->Text().isEmpty();
    case 2:
        return !w.Date2Field->Text().isEmpty();
    case 5:
    case 6:
        return w.SelectTime->ListIndex() > 0 && !w.SelectTime1->Text().isEmpty() &&
               (field == 5 || IsFrom(w.SelectTime));
    case 7:
    case 8: {
        if (w.SelectSport->ListIndex() <= 1 || w.SelectPace->ListIndex() <= 0 || w.SelectPace1->Text().isEmpty())
            return false;
        const QString& code = SportColumn(w, Globals::kSportPaceUnits);
        return code != QLatin1String("   ") && !KOVX::IsSpeedPace(code) && (field == 7 || IsFrom(w.SelectPace));
    }
    default:
        return false;
    }
}

// Whether value field `field` holds a text that its check refuses.
bool Refused(const KOVX& w, int field)
{
    if (field == 1 || field == 2) {
        QString normalised;
        const QString text = (field == 1 ? w.Date1Field : w.Date2Field)->Text();
        return !text.isEmpty() && Selection::CheckDate(text, normalised) != 2;
    }
    const Platform::EditField* const times[] = {w.SelectTime1, w.SelectTime2, w.SelectPace1, w.SelectPace2};
    if (field < 5 || field > 8)
        return false;
    float minutes = 0;
    return KOVX::ReformatTime(times[field - 5]->Text(), minutes).left(6) == QLatin1String("Error:");
}

// A command's own check of a field says what is wrong every time, even when leaving the field has
// just said it for the same text: a command that refuses to run always says why.
void SayAgain()
{
    reportedField = 0;
}

// The value fields a running command has checked (bit n for field n). When the command gives the
// keyboard to a refused field, the field it takes it from is not checked again on the way out:
// each fault is said once per command, and the last one said is where the keyboard ends.
unsigned checkedByCommand = 0;

// Marks the fields checked for the life of one command.
class CommandChecks
{
public:
    CommandChecks() : before_(std::exchange(checkedByCommand, 0u)) {}
    ~CommandChecks() { checkedByCommand = before_; }
    CommandChecks(const CommandChecks&) = delete;
    CommandChecks& operator=(const CommandChecks&) = delete;
    void Check(KOVX& w, int field)
    {
        if (field >= 1 && field <= 8)
            checkedByCommand |= 1u << field;
        w.ValidateSelectFields(field);
    }

private:
    unsigned before_;
};

// A value field is checked when the user leaves it on the "Select" tab. One that loses the focus
// because another tab is shown (a command shows the "Log" tab) is not: the command has checked it
// already, and the next command checks it again. Nor is one the running command has just checked.
void LeaveField(KOVX& w, int field)
{
    if (w.TabPanel->Value() == 6 && (checkedByCommand & (1u << field)) == 0)
        w.ValidateSelectFields(field);
}

} // namespace

void KOVX::SelectSport_Change()
{
    if (SelectSport->ListIndex() > 1) {
        SelectDistance1->SetVisible(true);
        SelectDistance->SetVisible(true);
        SelectPace1->SetVisible(true);
        SelectPace->SetVisible(true);
        // The unit labels follow the new sport: its words replace the old ones, and a sport without
        // that kind of unit shows none.
        ShowDistanceLabels(*this);
        ShowPaceLabels(*this);
        return;
    }
    // No real sport: the distance and pace rows go, their typed values stay for the next sport.
    SelectDistance->SetListIndex(0);
    SelectDistance1->SetVisible(false);
    SelectDistance->SetVisible(false);
    SelectPace->SetListIndex(0);
    SelectPace1->SetVisible(false);
    SelectPace->SetVisible(false);
}

void KOVX::SelectDistance_Change()
{
    ShowDistanceLabels(*this);
}

void KOVX::SelectTime_Change()
{
    const bool range = IsFrom(SelectTime);
    TimeTo->SetVisible(range);
    SelectTime2->SetVisible(range);
}

void KOVX::SelectPace_Change()
{
    ShowPaceLabels(*this);
}

void KOVX::SelectKeyword_Change()
{
    if (SelectKeyword->ListIndex() > 0)
        SelectKeywordPreset(SelectKeyword->ListIndex());
}

void KOVX::SelectAutofill_Change()
{
    if (SelectAutofill->ListIndex() > 0)
        SelectAutofillPreset(SelectAutofill->ListIndex());
}

void KOVX::SelectClear_Action()
{
    // The value fields are emptied before the focus moves, so that leaving the field that had it
    // finds nothing to complain about in a text that is being cleared anyway.
    for (Platform::EditField* field :
         {Date1Field, Date2Field, SelectDistance1, SelectDistance2, SelectTime1, SelectTime2, SelectPace1, SelectPace2})
        field->SetText(QString());
    Date1Field->SetFocus();
    SelectSport->SetListIndex(0);
    SelectCategory->SetListIndex(0);
    SelectDistance->SetListIndex(0);
    SelectTime->SetListIndex(0);
    SelectPace->SetListIndex(0);
    SelectRoute->SetListIndex(0);
    SelectRouteField->SetText(QString());
    SelectComment->SetListIndex(0);
    SelectCommentField->SetText(QString());
    SelectKeyword->SetListIndex(0);
    SelectAutofill->SetListIndex(0);
    Globals::selectFocusField = 1;
    Globals::lastErrorMessage.clear();
}

void KOVX::ValidateSelectFields(int field)
{
    const int sportIndex = SelectSport->ListIndex();
    switch (field) {
    case 1:
    case 2: {
        Platform::EditField* date = field == 1 ? Date1Field : Date2Field;
        const QString text = date->Text();
        if (text.isEmpty())
            return;
        QString normalised;
        const int status = Selection::CheckDate(text, normalised);
        if (status == 2) {
            if (normalised != text)
                date->SetText(normalised);
            return;
        }
        // A date that cannot be read is said so; the selection takes no entry while it stands.
        ReportFault(*this, field, text, Selection::DateError(status));
        KeyboardFlow::MoveTo(date);
        return;
    }
    case 3:
    case 4: {
        if (sportIndex <= 0)
            return;
        Platform::EditField* distance = field == 3 ? SelectDistance1 : SelectDistance2;
        QString text = distance->Text();
        ConvertToStdDistance(text, ChosenSportRow(*this), true);
        if (text.compare(distance->Text(), Qt::CaseInsensitive) != 0)
            distance->SetText(text);
        return;
    }
    case 5:
    case 6:
        CheckTimeField(*this, field, field == 5 ? SelectTime1 : SelectTime2, QStringLiteral("Error in Time field:"));
        return;
    case 7:
    case 8: {
        if (sportIndex <= 0)
            return;
        // A speed is a plain number; every other pace is a time per distance.
        const QString& code = SportColumn(*this, Globals::kSportPaceUnits);
        if (IsSpeedPace(code))
            return;
        CheckTimeField(*this, field, field == 7 ? SelectPace1 : SelectPace2, QStringLiteral("Error in Pace field:"));
        return;
    }
    default:
        return;
    }
}

bool KOVX::SelectCriteriaReadable()
{
    const int focused = Globals::selectFocusField;
    CommandChecks checks;
    SayAgain();
    checks.Check(*this, focused);
    if (ReadByCriteria(*this, focused) && Refused(*this, focused))
        return false;
    // A field left by a tab click or filled by a preset has not been checked: the first of them that
    // cannot be read gets its message and the keyboard.
    for (int field : {1, 2, 5, 6, 7, 8}) {
        if (field != focused && ReadByCriteria(*this, field) && Refused(*this, field)) {
            SayAgain();
            checks.Check(*this, field);
            return false;
        }
    }
    return true;
}

// Each value field notes that it had the focus last, and is checked when it loses it.
void KOVX::Date1Field_GotFocus()
{
    Globals::selectFocusField = 1;
}

void KOVX::Date1Field_LostFocus()
{
    LeaveField(*this, 1);
}

void KOVX::Date2Field_GotFocus()
{
    Globals::selectFocusField = 2;
}

void KOVX::Date2Field_LostFocus()
{
    LeaveField(*this, 2);
}

void KOVX::SelectDistance1_GotFocus()
{
    Globals::selectFocusField = 3;
}

void KOVX::SelectDistance1_LostFocus()
{
    LeaveField(*this, 3);
}

void KOVX::SelectDistance2_GotFocus()
{
    Globals::selectFocusField = 4;
}

void KOVX::SelectDistance2_LostFocus()
{
    LeaveField(*this, 4);
}

void KOVX::SelectTime1_GotFocus()
{
    Globals::selectFocusField = 5;
}

void KOVX::SelectTime1_LostFocus()
{
    LeaveField(*this, 5);
}

void KOVX::SelectTime2_GotFocus()
{
    Globals::selectFocusField = 6;
}

void KOVX::SelectTime2_LostFocus()
{
    LeaveField(*this, 6);
}

void KOVX::SelectPace1_GotFocus()
{
    Globals::selectFocusField = 7;
}

void KOVX::SelectPace1_LostFocus()
{
    LeaveField(*this, 7);
}

void KOVX::SelectPace2_GotFocus()
{
    Globals::selectFocusField = 8;
}

void KOVX::SelectPace2_LostFocus()
{
    LeaveField(*this, 8);
}
