// Moving a workout between the form and the log: saving the form as an entry ("Enter" and
// "Modify"), emptying the form, loading an entry into it, and the question before a deletion.

#include "entry/EntryForm.h"
#include "entry/KeyboardFlow.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <exception>
#include <functional>
#include <new>
#include <utility>

namespace {

// While the form is being cleared its fields' leave handlers check nothing.
bool clearing = false;

// The date field takes the keyboard with its text all selected, so what is typed next is the new
// date; on a form out of sight it gets the keyboard once its tab is shown again.
void DateFieldTakesTheKeyboard(KOVX& w)
{
    w.DateField->SetFocus();
    w.DateField->SetSelStart(0);
    w.DateField->SetSelLength(int(w.DateField->Text().size()));
    if (!w.DateField->HasFocus())
        w.TabPanel->SetReturnFocus(0, w.DateField);
}

} // namespace

bool KOVX::ClearingTheForm() const
{
    return clearing || (ClearButton != nullptr && QApplication::focusWidget() == ClearButton);
}

void KOVX::ClearButton_Action()
{
    // Every value is thrown away before the focus moves, so that no field is checked on the way
    // out, and the date is today's at once, so that leaving it finds nothing to refuse.
    const bool wasClearing = std::exchange(clearing, true);
    Globals::lastErrorMessage.clear();
    for (Platform::EditField* field : {DistanceField, TimeFIeld, PaceField, PaceUnitsField, RouteField, CommentField})
        field->SetText(QString());
    DateField->SetText(EntryForm::EntryDateText(Date(), 0));
    SaveButton->SetCaption(QStringLiteral("Enter"));
    SportField->SetListIndex(0);
    Globals::selectedSport = 0;
    CategoryField->SetListIndex(0);
    DistanceUnitsField->SetListIndex(0);
    DistanceField->SetText(QString());
    PaceUnitsField->SetText(QString());
    DateFieldTakesTheKeyboard(*this);
    Globals::lastErrorMessage.clear();
    KeyboardFlow::ForgetComputed();
    Globals::formEntry = -1;
    Globals::formEntryText.clear();
    clearing = wasClearing;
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
    LogModel::MoveAnEntry(index, record);
}

} // namespace

void KOVX::SaveButton_Action()
{
    Globals::lastErrorMessage.clear();
    // What the form shows is what is saved: a sport's name left in the box is the sport.
    ReadSportFromBox();
    if (!ValidateFields(Globals::focusField, true))
        return;
    // Leaving the field checks and completes it before anything is read.
    CommentField->SetFocus();
    const bool wasModified = std::exchange(Globals::modifiedLog, true);

    EntryForm::FormValues form;
    form.date = DateField->Text();
    form.category = GetTypeField();
    form.sportRow = ShownSportRow();
    form.distance = DistanceField->Text();
    form.unitsWord = DistanceUnitsField->Text();
    form.time = TimeFIeld->Text();
    form.pace = PaceField->Text();
    form.route = RouteField->Text();
    form.comment = CommentField->Text();
    const QString record = EntryForm::PackEntry(form, Globals::prefs[Globals::kDistConvert]);

    bool saved = false;
    // A log change that finds no memory for itself leaves the log as it was: the user is told, and
    // the form keeps what was typed for another try. When the entry went in and only showing it
    // failed, the save is finished before the failure is reported.
    const uint64_t revision = Globals::entry.Revision();
    std::exception_ptr showingFailed;
    try {
        if (SaveButton->Caption().compare(QLatin1String("Modify"), Qt::CaseInsensitive) == 0) {
            const int index = FormEntry();
            if (index >= 0) {
                ReplaceEntry(index, record, form.date);
                FillLogListBox(-1);
            } else {
                // The entry was deleted (or the log replaced) while the form held it: the user's
                // changes are kept as a new entry rather than written over another one (and said so
                // once they are).
                InsertAnEntry(record, true, false);
                Platform::Prompt().MsgBox(QStringLiteral("The entry you were modifying is no longer in the log, so "
                                                         "your changes were saved as a new entry."));
            }
            saved = true;
        } else {
            // A sport counts when the box names one, whatever text it holds and however it got there.
            const bool anything = form.sportRow > 0 || !form.distance.isEmpty() || !form.time.isEmpty() ||
                                  !form.pace.isEmpty() || !form.route.isEmpty() || !form.comment.isEmpty();
            if (anything) {
                InsertAnEntry(record, true, false);
                saved = true;
            } else {
                Platform::Prompt().MsgBox(QStringLiteral("You need to enter some information!"));
            }
        }
    } catch (const std::bad_alloc&) {
        if (Globals::entry.Revision() == revision) {
            Globals::modifiedLog = wasModified;
            Platform::Prompt().MsgBox(QStringLiteral("There is not enough memory to enter this workout, so it was "
                                                     "not entered. The form still holds what you typed."));
            return;
        }
        showingFailed = std::current_exception();
        saved = true;
    }
    ClearButton->Push();
    if (saved && !Globals::palmFolder.isEmpty())
        AppendToPalmDownload(record);
    if (showingFailed)
        std::rethrow_exception(showingFailed);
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
    KeyboardFlow::ForgetComputed();
}

void KOVX::LoadEntryIntoForm(int index, FormLoad how, const QString& date)
{
    if (index < 0 || index >= Globals::numEntries || index >= Globals::entry.size())
        return;
    QStringList fields = Globals::entry[index].split(u'\t');
    if (how == FormLoad::Duplicate)
        fields[0] = date;
    // The typing starts at the date of the entry loaded. The field the user was in is left first,
    // with what it held; the category and sport boxes then take the entry's values without moving
    // the keyboard through the distance field, whose leaving would redo the entry's pace.
    DateField->SetFocus();
    {
        const std::function<void()> category = std::exchange(CategoryField->Change, nullptr);
        const std::function<void()> sport = std::exchange(SportField->Change, nullptr);
        UnpackEntryToDataEntry(fields);
        CategoryField->Change = category;
        SportField->Change = sport;
    }
    DateFieldTakesTheKeyboard(*this);
    // The one rule for every way an entry reaches the form: a button reading "Modify" replaces the
    // very entry the form shows, and a button reading "Enter" replaces none.
    if (how == FormLoad::Modify)
        SaveButton->SetCaption(QStringLiteral("Modify"));
    else if (how == FormLoad::Duplicate)
        SaveButton->SetCaption(QStringLiteral("Enter"));
    const bool modifies = SaveButton->Caption().compare(QLatin1String("Modify"), Qt::CaseInsensitive) == 0;
    Globals::formEntry = modifies ? index : -1;
    Globals::formEntryText = modifies ? Globals::entry[index] : QString();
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
