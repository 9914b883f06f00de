// The quick-date popup beside the date field: today and the seven days before, each choice writing
// that day's date into the date field.

#include "entry/EntryForm.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"

namespace {

void BuildRows(Platform::PopupMenu* popup)
{
    if (popup->ListCount() > 0)
        popup->DeleteAllRows();
    for (const QString& row : EntryForm::DateChoiceRows(Date()))
        popup->AddRow(row);
}

} // namespace

void KOVX::DateChoices_Open()
{
    BuildRows(DateChoices);
}

void KOVX::DateChoices_MouseEnter()
{
    // The rows follow the calendar and the date order in force each time the pointer comes near.
    if (Globals::osVersion > 10.25f)
        BuildRows(DateChoices);
}

void KOVX::DateChoices_Change()
{
    const int row = DateChoices->ListIndex();
    if (row < 0)
        return;
    // Counted from the moment of the choice, not from the row's text.
    DateField->SetText(EntryForm::EntryDateText(Date(), row));
    DateChoices->SetListIndex(-1);

    if (Globals::osVersion < 10.3f) {
        // Older systems left the form half drawn after the popup closed: redraw it and pass the
        // focus through it, which also runs each field's own focus handling.
        for (Platform::Control* control : std::initializer_list<Platform::Control*>{
                 DateField, CategoryField, DistanceField, DistanceUnitsField, TimeFIeld, PaceField, PaceUnitsField,
                 RouteField, CommentField, RecentEntriesListBox, SportField})
            control->Refresh();
        for (Platform::Control* control : std::initializer_list<Platform::Control*>{
                 CategoryField, DistanceField, DistanceUnitsField, TimeFIeld, PaceField, PaceUnitsField, RouteField,
                 RecentEntriesListBox, DateField, CommentField, SportField})
            control->SetFocus();
    }
    // Elsewhere the choice moves no focus: the popup hands the keyboard back to the field the user
    // was typing in, as Escape does, and the keys typed next go on there.
}
