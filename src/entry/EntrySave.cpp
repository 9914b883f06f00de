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

namespace {

// The entry the form was loaded from for "Modify": at the index it had when loaded if it is still
// there, else wherever the log holds that record now (entries inserted or deleted before it move
// it); -1 when the log no longer holds it.
int FormEntry()
{
    if (Globals::formEntryText.isEmpty())
        return -1;
    const int index = Globals::formEntry;
    if (index >= 0 && index < Globals::numEntries && index < Globals::entry.size() &&
        Globals::entry[index] == Globals::formEntryText)
        return index;
    const qsizetype found = Globals::entry.indexOf(Globals::formEntryText);
    return found >= 0 && found < Globals::numEntries ? int(found) : -1;
}

void ReplaceEntry(int index, const QString& record, const QString& newDate)
{
    const QString storedDate = Globals::entry[index].section(u'\t', 0, 0);
    if (newDate.compare(storedDate, Qt::CaseInsensitive) == 0) {
        Globals::entry.replace(index, record);
        return;
    }
    // Another date: the entry moves to its place in date order.
    if (index < Globals::selected.size()) {
        if (Globals::selected[index])
            --Globals::numSelected;
        Globals::selected.removeAt(index);
    }
    Globals::entry.removeAt(index);
    --Globals::numEntries;
    KOVX::InsertAnEntry(record, true, false);
}

} // namespace

void KOVX::SaveButton_Action()
{
    Globals::lastErrorMessage.clear();
    if (!ValidateFields(Globals::focusField, true))
        return;
    // Leaving the field checks and completes it before anything is read.
    CommentField->SetFocus();
    Globals::modifiedLog = true;

    EntryForm::FormValues form;
    form.date = DateField->Text();
    form.category = GetTypeField();
    form.sportRow = qBound(0, SportField->ListIndex(), qBound(0, Globals::numSports, Globals::kMaxSports));
    form.distance = DistanceField->Text();
    form.unitsWord = DistanceUnitsField->Text();
    form.time = TimeFIeld->Text();
    form.pace = PaceField->Text();
    form.route = RouteField->Text();
    form.comment = CommentField->Text();
    const QString record = EntryForm::PackEntry(form, Globals::prefs[Globals::kDistConvert]);

    bool saved = false;
    if (SaveButton->Caption().compare(QLatin1String("Modify"), Qt::CaseInsensitive) == 0) {
        const int index = FormEntry();
        if (index >= 0) {
            ReplaceEntry(index, record, form.date);
            FillLogListBox(-1);
        } else {
            // The entry was deleted (or the log replaced) while the form held it: the user's
            // changes are kept as a new entry rather than written over another one.
            Platform::Prompt().MsgBox(QStringLiteral(
                "The entry you were modifying is no longer in the log, so your changes were saved as a new entry."));
            InsertAnEntry(record, true, false);
        }
        saved = true;
    } else {
        const bool anything = !SportField->Text().isEmpty() || !form.distance.isEmpty() || !form.time.isEmpty() ||
                              !form.pace.isEmpty() || !form.route.isEmpty() || !form.comment.isEmpty();
        if (anything) {
            InsertAnEntry(record, true, false);
            saved = true;
        } else {
            Platform::Prompt().MsgBox(QStringLiteral("You need to enter some information!"));
        }
    }
    ClearButton->Push();
    if (saved && !Globals::palmFolder.isEmpty())
        AppendToPalmDownload(record);
}

void KOVX::UnpackEntryToDataEntry(const QStringList& fields)
{
    int sportRow = 0;
    const qsizetype count = qMin<qsizetype>(fields.size(), 7);
    for (qsizetype i = 0; i < count; ++i) {
        const QString& text = fields[i];
        switch (i) {
        case 0:
            if (!text.isEmpty())
                DateField->SetText(text);
            break;
        case 1:
            SetTypeField(text);
            if (text.size() == 2)
                SetSportField(text.right(1));
            sportRow = GetSportIndex(text);
            break;
        case 2: {
            const QString sportUnit = Globals::sport[sportRow][Globals::kSportDistanceUnits];
            QString word;
            if (!text.isEmpty() && !IsNumber(text.right(1)) && sportRow > 0) {
                DistanceField->SetText(text.chopped(1));
                word = ExpandDistanceUnits(text.right(1));
            } else if (!text.isEmpty()) {
                DistanceField->SetText(text);
                word = ExpandDistanceUnits(sportUnit);
            } else {
                DistanceField->SetText(QString());
                word = sportRow == 0 ? QString() : ExpandDistanceUnits(sportUnit);
            }
            DistanceUnitsField->SetText(word);
            SetDistanceUnitsIndex(DistanceUnitsField->Text());
            break;
        }
        case 3:
            TimeFIeld->SetText(text);
            break;
        case 4:
            PaceField->SetText(text);
            break;
        case 5:
            RouteField->SetText(text);
            break;
        case 6:
            CommentField->SetText(text);
            break;
        default:
            break;
        }
    }
    Globals::computedField = 4;
    Globals::computedPace.clear();
    // An entry brought in with its date (not a memorized workout, which keeps the form's date and
    // its entry) is the one a "Modify" replaces: the entry chosen in the list or on the Journal now.
    if (!fields.isEmpty() && !fields[0].isEmpty()) {
        const int chosen = Globals::selectedEntry;
        const bool exists = chosen >= 0 && chosen < Globals::numEntries && chosen < Globals::entry.size();
        Globals::formEntry = exists ? chosen : -1;
        Globals::formEntryText = exists ? Globals::entry[chosen] : QString();
    }
}

bool KOVX::ConfirmDelete()
{
    Platform::CautionDialog dialog;
    dialog.icon = Platform::Icon::Caution;
    dialog.actionCaption = QStringLiteral("Cancel");
    dialog.cancelCaption = QString();
    dialog.alternateCaption = QStringLiteral("Yes, delete the entry");
    dialog.message = QStringLiteral("Are you sure you want to delete that entry?");
    dialog.explanation = QStringLiteral("This action is NOT undoable.");
    const Platform::Choice choice = Platform::Prompt().Caution(dialog);
    update();
    return choice == Platform::Choice::Alternate;
}
