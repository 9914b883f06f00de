#include "dialogs/NewAutofillWindow.h"

#include "dialogs/PickRecords.h"
#include "mainwindow/KOVX.h"
#include "model/LogViews.h"
#include "platform/Prompts.h"

#include <QShowEvent>

namespace Dialogs {

NewAutofillWindow::NewAutofillWindow()
    : Window({.title = QStringLiteral("The Strivelog: Autofill"),
              .width = 512,
              .height = 137,
              .kind = Platform::WindowKind::Document,
              .visible = true,
              .closeBox = false,
              .minimizeBox = false,
              .menuBarVisible = false})
{
}

void NewAutofillWindow::CreateControls()
{
    StaticText1 = Make<Platform::StaticText>("StaticText1", 20, 14, 472, 20);
    StaticText1->SetText(QStringLiteral("Enter memorized workout name (32 characters maximum):"));
    StaticText1->SetBold(true);

    AutofillField = Make<Platform::EditField>("AutofillField", 52, 56, 408, 22);
    AutofillField->SetLimitText(32);
    AutofillField->UseFocusRing = false;

    AutofillAdd = Make<Platform::PushButton>("AutofillAdd", 206, 97, 100, 20);
    AutofillAdd->SetCaption(QStringLiteral("Add"));
    AutofillAdd->SetDefault(true);
    WIRE_DIALOG(NewAutofillWindow, AutofillAdd, Action);

    AutofillCancel = Make<Platform::PushButton>("AutofillCancel", 412, 97, 80, 20);
    AutofillCancel->SetCaption(QStringLiteral("Cancel"));
    AutofillCancel->SetCancel(true);
    WIRE_DIALOG(NewAutofillWindow, AutofillCancel, Action);
}

void NewAutofillWindow::showEvent(QShowEvent* event)
{
    Window::showEvent(event);
    // Every showing offers the name typed last, selected: what the user types names the new
    // workout, and Return alone takes the name offered. A window the system restores from its
    // minimized state keeps its field as it was.
    if (!event->spontaneous()) {
        AutofillField->SetFocus();
        AutofillField->SetSelStart(0);
        AutofillField->SetSelLength(int(AutofillField->Text().size()));
    }
}

void NewAutofillWindow::AutofillAdd_Action()
{
    const QString name = AutofillField->Text();
    if (const auto refusal = PickRecords::WorkoutRefusal(name)) {
        Platform::Prompt().MsgBox(*refusal);
        return;
    }
    // The form as it is now: the user may have gone on editing it while this dialog was open.
    KOVX* window = KOVX::Instance();
    PickRecords::WorkoutForm form;
    form.category = window->GetTypeField();
    form.sportRow = window->SportField->ListIndex();
    form.distance = window->DistanceField->Text();
    form.unitsWord = window->DistanceUnitsField->Text();
    form.time = window->TimeFIeld->Text();
    form.pace = window->PaceField->Text();
    form.route = window->RouteField->Text();
    form.comment = window->CommentField->Text();
    PickRecords::AddWorkout(name, form);
    ::NewAutofillWindow()->Hide();
    LogViews::Installed().FillAutofillListBox();
}

void NewAutofillWindow::AutofillCancel_Action()
{
    ::NewAutofillWindow()->Hide();
}

} // namespace Dialogs

Dialogs::NewAutofillWindow* NewAutofillWindow()
{
    return Platform::SharedWindow<Dialogs::NewAutofillWindow>();
}
