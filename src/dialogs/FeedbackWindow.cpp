#include "dialogs/FeedbackWindow.h"

namespace Dialogs {

FeedbackWindow::FeedbackWindow()
    : Window({.title = QStringLiteral("Send Feedback"),
              .width = 485,
              .height = 274,
              .kind = Platform::WindowKind::Document,
              .visible = true,
              .closeBox = false,
              .minimizeBox = false,
              .menuBarVisible = true})
{
}

void FeedbackWindow::CreateControls()
{
    FeedbackSend = Make<Platform::PushButton>("FeedbackSend", 202, 234, 80, 20);
    FeedbackSend->SetCaption(QStringLiteral("Send"));
    FeedbackSend->SetDefault(true);
    WIRE_DIALOG(FeedbackWindow, FeedbackSend, Action);

    // A plain button: Escape does not press it.
    FeedbackCancel = Make<Platform::PushButton>("FeedbackCancel", 385, 234, 80, 20);
    FeedbackCancel->SetCaption(QStringLiteral("Cancel"));
    WIRE_DIALOG(FeedbackWindow, FeedbackCancel, Action);
}

// Sending comes with the form's three fields.
void FeedbackWindow::FeedbackSend_Action() {}

void FeedbackWindow::FeedbackCancel_Action()
{
    ::FeedbackWindow()->Close();
}

} // namespace Dialogs

Dialogs::FeedbackWindow* FeedbackWindow()
{
    return Platform::SharedWindow<Dialogs::FeedbackWindow>();
}
