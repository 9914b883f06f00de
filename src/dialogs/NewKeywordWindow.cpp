#include "dialogs/NewKeywordWindow.h"

namespace Dialogs {

NewKeywordWindow::NewKeywordWindow()
    : Window({.title = QStringLiteral("The Strivelog: Add Keyword"),
              .width = 584,
              .height = 303,
              .kind = Platform::WindowKind::Document,
              .visible = true,
              .closeBox = false,
              .minimizeBox = false,
              .menuBarVisible = false})
{
}

void NewKeywordWindow::CreateControls()
{
    KeywordAdd = Make<Platform::PushButton>("KeywordAdd", 246, 263, 92, 20);
    KeywordAdd->SetCaption(QStringLiteral("OK"));
    KeywordAdd->SetDefault(true);
    WIRE_DIALOG(NewKeywordWindow, KeywordAdd, Action);

    KeywordCancel = Make<Platform::PushButton>("KeywordCancel", 484, 263, 80, 20);
    KeywordCancel->SetCaption(QStringLiteral("Cancel"));
    KeywordCancel->SetCancel(true);
    WIRE_DIALOG(NewKeywordWindow, KeywordCancel, Action);
}

// Adding the keyword comes with the dialog's fields and type buttons.
void NewKeywordWindow::KeywordAdd_Action() {}

void NewKeywordWindow::KeywordCancel_Action()
{
    ::NewKeywordWindow()->Hide();
}

} // namespace Dialogs

Dialogs::NewKeywordWindow* NewKeywordWindow()
{
    return Platform::SharedWindow<Dialogs::NewKeywordWindow>();
}
