#include "dialogs/EquipmentUseWindow.h"

#include "app/App.h"

#include <QShowEvent>

namespace Dialogs {

EquipmentUseWindow::EquipmentUseWindow()
    : Window({.title = QStringLiteral("The Strivelog: Equipment Use"),
              .width = 359,
              .height = 120,
              .kind = Platform::WindowKind::MovableModalDialog,
              .visible = true,
              .closeBox = true,
              .minimizeBox = true,
              .menuBarVisible = true})
{
}

void EquipmentUseWindow::CreateControls()
{
    StaticText1 = Make<Platform::StaticText>("StaticText1", 20, 14, 160, 20);
    StaticText1->SetText(QStringLiteral("Enter Equipment Name:"));

    OtherEquipment = Make<Platform::EditField>("OtherEquipment", 53, 46, 253, 22);

    EquipmentOK = Make<Platform::PushButton>("EquipmentOK", 139, 80, 80, 20);
    EquipmentOK->SetCaption(QStringLiteral("OK"));
    EquipmentOK->SetDefault(true);
    WIRE_DIALOG(EquipmentUseWindow, EquipmentOK, Action);

    // A plain button: Escape does not press it.
    EquipmentCancel = Make<Platform::PushButton>("EquipmentCancel", 259, 80, 80, 20);
    EquipmentCancel->SetCaption(QStringLiteral("Cancel"));
    WIRE_DIALOG(EquipmentUseWindow, EquipmentCancel, Action);
}

void EquipmentUseWindow::showEvent(QShowEvent* event)
{
    Window::showEvent(event);
    // Every showing asks for a name: the keyboard goes to the field, not to the button that put the
    // prompt away the last time.
    if (!event->spontaneous())
        OtherEquipment->SetFocus();
}

void EquipmentUseWindow::EquipmentOK_Action()
{
    ::EquipmentUseWindow()->Hide();
}

void EquipmentUseWindow::EquipmentCancel_Action()
{
    ::EquipmentUseWindow()->OtherEquipment->SetText(QString());
    ::EquipmentUseWindow()->Hide();
}

bool EquipmentUseWindow::CancelClose()
{
    // The application's quit closes it like any other window.
    if (const App* app = App::Instance(); app != nullptr && app->IsQuitting())
        return false;
    EquipmentCancel_Action();
    return true;
}

} // namespace Dialogs

Dialogs::EquipmentUseWindow* EquipmentUseWindow()
{
    return Platform::SharedWindow<Dialogs::EquipmentUseWindow>();
}
