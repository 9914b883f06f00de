#include "dialogs/SportsWindow.h"

#include "mainwindow/KOVX.h"

namespace Dialogs {

SportsWindow::SportsWindow()
    : Window({.title = QStringLiteral("The Strivelog: Sports"),
              .width = 625,
              .height = 371,
              .kind = Platform::WindowKind::Document,
              .visible = false,
              .closeBox = false,
              .minimizeBox = false,
              .menuBarVisible = false})
{
}

void SportsWindow::CreateControls()
{
    // "Done" is the default button as built; the editor's own controls move it at run time.
    SportsDone = Make<Platform::PushButton>("SportsDone", 495, 331, 80, 20);
    SportsDone->SetCaption(QStringLiteral("Done"));
    SportsDone->SetDefault(true);
    WIRE_DIALOG(SportsWindow, SportsDone, Action);
}

// The editor's name box, letter box and list are filled by its own controls once they exist.
void SportsWindow::Open() {}

void SportsWindow::Activate() {}

void SportsWindow::SportsDone_Action()
{
    ::SportsWindow()->Hide();
    // Only now does the rest of the program take up the changed table.
    if (KOVX::Exists())
        KOVX::Instance()->FillSportsPopup();
}

} // namespace Dialogs

Dialogs::SportsWindow* SportsWindow()
{
    return Platform::SharedWindow<Dialogs::SportsWindow>();
}
