// The entry form's fields: what each does when it gets the focus, when a key is pressed in it and
// when its value changes; the keyboard flow that passes over the value computed from the other two;
// and the small routines that set and read the category, sport and unit boxes.

#include "entry/EntryCompletion.h"
#include "entry/EntryForm.h"
#include "entry/KeyboardFlow.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Keys.h"
#include "platform/Prompts.h"

#include <QLineEdit>
#include <functional>
#include <utility>

namespace {

const QString kTab = QStringLiteral("\t");

bool IsReturn(const QString& key)
{
    // Return, and Enter, which the keypad types for it.
    return key == QStringLiteral("\r") || key == QString(QChar(3));
}

using KeyboardFlow::MoveTo;

// `to`, or the first field after it, in the order distance, time, pace, route, that shows no value
// the form computed: the keyboard never stops where the next keys would overwrite one.
Platform::EditField* PastComputed(KOVX* w, Platform::EditField* to)
{
    if (to == w->DistanceField && KeyboardFlow::ShowsComputed(*w, to))
        to = w->TimeFIeld;
    if (to == w->TimeFIeld && KeyboardFlow::ShowsComputed(*w, to))
        to = w->PaceField;
    if (to == w->PaceField && KeyboardFlow::ShowsComputed(*w, to))
        to = w->RouteField;
    return to;
}

// Where Tab goes from the distance, time or pace field, by what the form holds once that field has
// been left: past a computed time from the distance, past a computed pace from the time.
Platform::EditField* NextByTab(KOVX* w, const Platform::EditField* from)
{
    if (from == w->DistanceField) {
        if (Globals::computedField == 3 && !w->DistanceField->Text().isEmpty() && !w->PaceField->Text().isEmpty())
            return w->PaceField;
        return w->TimeFIeld;
    }
    if (from == w->TimeFIeld) {
        if (Globals::computedField == 4 && !w->TimeFIeld->Text().isEmpty() && !w->DistanceField->Text().isEmpty())
            return w->RouteField;
        return w->PaceField;
    }
    return w->RouteField;
}

// Tab in the distance, time or pace field. The field is left first (checked and completed), so
// the move sees the value that leaving computed; a refused value keeps the focus.
void TabFrom(KOVX* w, Platform::EditField* from, EntryCompletion::Left (*leave)(KOVX&))
{
    const bool retyped = KeyboardFlow::Retyped(*w, from);
    const bool focused = from->HasFocus();
    const EntryCompletion::Left left = leave(*w);
    if (left == EntryCompletion::Left::Refused || (focused && !from->HasFocus()))
        return;
    Platform::EditField* to = NextByTab(w, from);
    // A distance typed beside a time completes the workout: the pace is computed and the next
    // keys are the route's.
    if (from == w->DistanceField && retyped && left == EntryCompletion::Left::Pace)
        to = w->RouteField;
    to = PastComputed(w, to);
    const KeyboardFlow::LeavingByKey leaving(*w, from);
    MoveTo(to);
}

int SportRowOf(int listIndex)
{
    return qBound(0, listIndex, qBound(0, Globals::numSports, Globals::kMaxSports));
}

// A key in the route or comment field: Tab moves on to `next`, Return only beeps (the field keeps
// to one line); both are consumed, every other key is typed.
bool KeyInOneLineField(const QString& key, Platform::EditField* next)
{
    if (key == kTab) {
        MoveTo(next);
        return true;
    }
    if (IsReturn(key)) {
        Platform::Prompt().Beep();
        return true;
    }
    return false;
}

// Keeps a route or comment field on one line, the caret where it was.
void KeepOnOneLine(Platform::EditField* field)
{
    const EntryForm::OneLine line = EntryForm::KeepOnOneLine(field->Text(), field->SelStart());
    if (!line.changed)
        return;
    field->SetText(line.text);
    field->SetSelStart(line.caret);
    field->SetSelLength(0);
}

} // namespace

// ---- Setting and reading the boxes ----

void KOVX::SetTypeField(const QString& text)
{
    if (text.isEmpty())
        return;
    const QChar letter = text.front().toUpper();
    if (letter == u'T')
        CategoryField->SetListIndex(0);
    else if (letter == u'I')
        CategoryField->SetListIndex(1);
    else if (letter == u'R')
        CategoryField->SetListIndex(2);
}

QString KOVX::GetTypeField() const
{
    switch (CategoryField->ListIndex()) {
    case 0:
        return QStringLiteral("T");
    case 1:
        return QStringLiteral("I");
    case 2:
        return QStringLiteral("R");
    default:
        return {};
    }
}

void KOVX::SetSportField(const QString& letter)
{
    Globals::selectedSport = -1;
    const int last = qBound(0, Globals::numSports, Globals::kMaxSports);
    if (last >= 1) {
        for (int row = 0; row <= last; ++row) {
            if (letter.compare(Globals::sport[row][Globals::kSportAbbreviation], Qt::CaseInsensitive) == 0) {
                Globals::selectedSport = row;
                break;
            }
        }
    }
    const int row = Globals::selectedSport;
    if (row < 1)
        return;
    SportField->SetListIndex(row);
    DistanceUnitsField->SetText(ExpandDistanceUnits(Globals::sport[row][Globals::kSportDistanceUnits]));
    SetDistanceUnitsIndex(DistanceUnitsField->Text());
    PaceUnitsField->SetText(Globals::sport[row][Globals::kSportPaceUnits]);
}

int KOVX::ShownSportRow() const
{
    const QString shown = SportField->Text().trimmed();
    if (shown.isEmpty())
        return 0;
    const int last = qBound(0, Globals::numSports, Globals::kMaxSports);
    const auto names = [&shown](int row) {
        return shown.compare(Globals::sport[row][Globals::kSportName], Qt::CaseInsensitive) == 0;
    };
    const int chosen = SportField->ListIndex();
    if (chosen >= 1 && chosen <= last && names(chosen))
        return chosen;
    for (int row = 1; row <= last; ++row) {
        if (names(row))
            return row;
    }
    // A lone letter left in the box stands for the sport it abbreviates.
    if (shown.size() == 1) {
        for (int row = 1; row <= last; ++row) {
            if (shown.compare(Globals::sport[row][Globals::kSportAbbreviation], Qt::CaseInsensitive) == 0)
                return row;
        }
    }
    return 0;
}

void KOVX::ReadSportFromBox()
{
    const int shown = ShownSportRow();
    const int chosen = SportField->ListIndex();
    if (shown == chosen || (shown == 0 && chosen <= 0))
        return;
    // Chosen without the box's change handling, which would move the focus.
    const std::function<void()> change = std::exchange(SportField->Change, nullptr);
    SportField->SetListIndex(shown);
    SportField->Change = change;
    Globals::selectedSport = shown;
    DistanceUnitsField->SetText(ExpandDistanceUnits(Globals::sport[shown][Globals::kSportDistanceUnits]));
    SetDistanceUnitsIndex(DistanceUnitsField->Text());
    PaceUnitsField->SetText(Globals::sport[shown][Globals::kSportPaceUnits]);
}

void KOVX::SetDistanceUnitsIndex(const QString& unitWord)
{
    for (int row = 0; row < DistanceUnitsField->ListCount(); ++row) {
        if (DistanceUnitsField->List(row).compare(unitWord, Qt::CaseInsensitive) == 0) {
            DistanceUnitsField->SetListIndex(row);
            return;
        }
    }
}

// ---- Date field ----

bool KOVX::DateField_KeyDown(const QString&)
{
    Globals::lastErrorMessage.clear();
    Globals::skipDateFormatCheck = false;
    return false;
}

void KOVX::DateField_GotFocus()
{
    Globals::focusField = 0;
}

void KOVX::DateField_SelChange()
{
    Globals::skipDateFormatCheck = false;
}

// ---- Sport box ----

bool KOVX::SportField_KeyDown(const QString& key)
{
    if (Globals::numSports == 0) {
        Platform::Prompt().MsgBox(QStringLiteral(
            "You haven't configured any sports yet. Now would be a good time to use the Configure->Sports menu to add "
            "one or more; you can't enter a sport until you do so."));
        return true;
    }
    if (key.front().unicode() < 32) {
        // The form's focus order runs date, sport, category: the buttons created between the
        // sport and category boxes are not stops of the Tab key. Shift+Tab goes back along the
        // window's own order, to the date.
        if (key == kTab && !Platform::KeyGoesBackward()) {
            CategoryField->SetFocus();
            return true;
        }
        return false;
    }
    Globals::selectedSport = -1;
    // A letter that would only add to the sport's name is typed; one that would replace the whole
    // text (an empty box, or its text all selected) chooses the sport it abbreviates, so the box
    // never shows one sport while holding another.
    const QLineEdit* editor = SportField->lineEdit();
    const bool replacesAll = editor == nullptr || editor->selectedText() == SportField->Text();
    if (!SportField->Text().isEmpty() && !replacesAll)
        return false;
    SetSportField(key);
    if (Globals::selectedSport >= 1) {
        CategoryField->SetFocus();
    } else {
        Platform::Prompt().MsgBox(QStringLiteral("'") + key +
                                  QStringLiteral("' isn't an accepted abbreviation for any of your sports. Have you "
                                                 "configured your sports using the Configure->Sports menu yet?"));
    }
    return true;
}

void KOVX::SportField_GotFocus() {}

void KOVX::SportField_Change()
{
    if (Globals::numSports == 0 || SportField->ListIndex() < 0)
        return;
    const int row = SportRowOf(SportField->ListIndex());
    DistanceUnitsField->SetText(ExpandDistanceUnits(Globals::sport[row][Globals::kSportDistanceUnits]));
    SetDistanceUnitsIndex(DistanceUnitsField->Text());
    PaceUnitsField->SetText(Globals::sport[row][Globals::kSportPaceUnits]);
    DistanceField->SetFocus();
}

// ---- Category box ----

namespace {

// Where the focus goes from the category box: past a computed distance once time and pace hold
// their values, and never onto a value the form computed.
Platform::EditField* AfterCategory(KOVX* w)
{
    if (Globals::computedField == 2 && !w->TimeFIeld->Text().isEmpty() && !w->PaceField->Text().isEmpty())
        return PastComputed(w, w->TimeFIeld);
    return PastComputed(w, w->DistanceField);
}

} // namespace

void KOVX::CategoryField_GotFocus() {}

bool KOVX::CategoryField_KeyDown(const QString& key)
{
    const QStringList rows{QStringLiteral("Training"), QStringLiteral("Intervals"), QStringLiteral("Race")};
    // T, I and R choose the rows in this order, in either letter case.
    const int row = key.size() == 1 ? int(QStringView(u"TIR").indexOf(key.front().toUpper())) : -1;
    if (row >= 0) {
        CategoryField->SetText(rows[row]);
        CategoryField->SetListIndex(row);
        MoveTo(AfterCategory(this));
    } else if (key == kTab) {
        MoveTo(AfterCategory(this));
    } else {
        Platform::Prompt().Beep();
    }
    return true;
}

void KOVX::CategoryField_Change()
{
    MoveTo(AfterCategory(this));
}

// ---- Distance, time and pace ----

void KOVX::DistanceField_GotFocus()
{
    Globals::focusField = 2;
    KeyboardFlow::Arrived(*this, DistanceField);
}

bool KOVX::DistanceField_KeyDown(const QString& key)
{
    Globals::lastErrorMessage.clear();
    if (key != kTab)
        return false;
    TabFrom(this, DistanceField, &EntryCompletion::LeaveDistance);
    return true;
}

void KOVX::DistanceUnitsField_GotFocus()
{
    // The focus passes on to the time, or past it when the form computed it: the unit chosen in
    // the box then completes the time from the typed values, rather than the typed pace being
    // redone from the stale time.
    PastComputed(this, TimeFIeld)->SetFocus();
}

void KOVX::TimeFIeld_GotFocus()
{
    Globals::focusField = 3;
    KeyboardFlow::Arrived(*this, TimeFIeld);
}

bool KOVX::TimeFIeld_KeyDown(const QString& key)
{
    Globals::lastErrorMessage.clear();
    if (key != kTab)
        return false;
    TabFrom(this, TimeFIeld, &EntryCompletion::LeaveTime);
    return true;
}

void KOVX::PaceField_GotFocus()
{
    // A computed pace is passed over only by the keyboard (Tab never stops on it); a click into
    // it keeps the focus there, so that what is typed next goes where the user chose.
    Globals::focusField = 4;
    KeyboardFlow::Arrived(*this, PaceField);
}

bool KOVX::PaceField_KeyDown(const QString& key)
{
    Globals::lastErrorMessage.clear();
    if (key != kTab)
        return false;
    TabFrom(this, PaceField, &EntryCompletion::LeavePace);
    return true;
}

void KOVX::PaceUnitsField_GotFocus()
{
    RouteField->SetFocus();
}

// ---- Route and comment ----

bool KOVX::RouteField_KeyDown(const QString& key)
{
    return KeyInOneLineField(key, CommentField);
}

void KOVX::RouteField_GotFocus()
{
    Globals::focusField = 5;
}

void KOVX::RouteField_TextChange()
{
    KeepOnOneLine(RouteField);
}

bool KOVX::CommentField_KeyDown(const QString& key)
{
    return KeyInOneLineField(key, DateField);
}

void KOVX::CommentField_GotFocus()
{
    Globals::focusField = 6;
}

void KOVX::CommentField_TextChange()
{
    KeepOnOneLine(CommentField);
}
