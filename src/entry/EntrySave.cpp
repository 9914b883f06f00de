// Moving a workout between the form and the log: saving the form as an entry ("Enter" and
// "Modify"), emptying the form, loading an entry into it, and the question before a deletion.

#include "entry/EntryForm.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"

void KOVX::ClearButton_Action()
{
    SaveButton->SetCaption(QStringLiteral("Enter"));
    DateField->SetText(QString());
    SportField->SetListIndex(0);
    Globals::selectedSport = 0;
    CategoryField->SetListIndex(0);
    DistanceField->SetText(QString());
    DistanceUnitsField->SetListIndex(0);
    for (Platform::EditField* field : {TimeFIeld, PaceField, PaceUnitsField, RouteField, CommentField})
        field->SetText(QString());
    DateField->SetText(EntryForm::EntryDateText(Date(), 0));
    DateField->SetFocus();
    DateField->SetSelStart(0);
    DateField->SetSelLength(int(DateField->Text().size()));
    Globals::lastErrorMessage.clear();
    Globals::computedField = 4;
    Globals::computedPace.clear();
    Globals::formEntry = -1;
    Globals::formEntryText.clear();
}
