#include "dialogs/PrefsWindow.h"

namespace Dialogs {

PrefsWindow::PrefsWindow()
    : Window({.title = QStringLiteral("The Strivelog: Preferences"),
              .width = 494,
              .height = 372,
              .kind = Platform::WindowKind::Document,
              .visible = false,
              .closeBox = false,
              .minimizeBox = false,
              .menuBarVisible = false})
{
}

void PrefsWindow::CreateControls()
{
    PrefsOK = Make<Platform::PushButton>("PrefsOK", 207, 332, 80, 20);
    PrefsOK->SetCaption(QStringLiteral("OK"));
    PrefsOK->SetDefault(true);
    WIRE_DIALOG(PrefsWindow, PrefsOK, Action);

    PrefsCancel = Make<Platform::PushButton>("PrefsCancel", 394, 332, 80, 20);
    PrefsCancel->SetCaption(QStringLiteral("Cancel"));
    PrefsCancel->SetCancel(true);
    WIRE_DIALOG(PrefsWindow, PrefsCancel, Action);
}

// The preferences' own controls load and store the log's preferences; until they exist, the
// window opens and confirms nothing.
void PrefsWindow::Open() {}

void PrefsWindow::PrefsOK_Action() {}

void PrefsWindow::PrefsCancel_Action()
{
    ::PrefsWindow()->Hide();
}

} // namespace Dialogs

Dialogs::PrefsWindow* PrefsWindow()
{
    return Platform::SharedWindow<Dialogs::PrefsWindow>();
}
