#include "dialogs/NewAutofillWindow.h"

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
    AutofillAdd = Make<Platform::PushButton>("AutofillAdd", 206, 97, 100, 20);
    AutofillAdd->SetCaption(QStringLiteral("Add"));
    AutofillAdd->SetDefault(true);
    WIRE_DIALOG(NewAutofillWindow, AutofillAdd, Action);

    AutofillCancel = Make<Platform::PushButton>("AutofillCancel", 412, 97, 80, 20);
    AutofillCancel->SetCaption(QStringLiteral("Cancel"));
    AutofillCancel->SetCancel(true);
    WIRE_DIALOG(NewAutofillWindow, AutofillCancel, Action);
}

// Memorizing the workout comes with the dialog's name field.
void NewAutofillWindow::AutofillAdd_Action() {}

void NewAutofillWindow::AutofillCancel_Action()
{
    ::NewAutofillWindow()->Hide();
}

} // namespace Dialogs

Dialogs::NewAutofillWindow* NewAutofillWindow()
{
    return Platform::SharedWindow<Dialogs::NewAutofillWindow>();
}
