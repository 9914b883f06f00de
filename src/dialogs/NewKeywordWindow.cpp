/*
 * The Add Keyword dialog: it builds its labelled fields and three type buttons, focuses the
 * abbreviation on each showing, and on "OK" passes the chosen type digit and both texts to
 * PickRecords::AddKeyword. A refusal is shown while the dialog stays up. A stored keyword hides
 * the dialog and refills the keyword pick list. Every handler reaches the dialog through the
 * shared accessor at the end.
 */
#include "dialogs/NewKeywordWindow.h"

#include "dialogs/PickRecords.h"
#include "model/LogViews.h"
#include "platform/Prompts.h"

#include <QShowEvent>

namespace Dialogs {

namespace {

// Helpers that set a text and bold it, then return the same control, so that creation, text and
// style fit in one assignment.
Platform::StaticText* BoldLabel(Platform::StaticText* label, const char* text)
{
    label->SetText(QString::fromUtf8(text));
    label->SetBold(true);
    return label;
}

Platform::RadioButton* BoldRadio(Platform::RadioButton* button, const char* caption)
{
    button->SetCaption(QString::fromUtf8(caption));
    button->SetBold(true);
    return button;
}

} // namespace

// The dialog has neither a close box nor a minimize box, so only "OK" and "Cancel" put it away.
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
    StaticText1 =
        BoldLabel(Make<Platform::StaticText>("StaticText1", 20, 23, 284, 20), "Keyword Abbreviation (16 chars. max.):");
    KeywordAbbrevField = Make<Platform::EditField>("KeywordAbbrevField", 308, 22, 256, 22);
    // The field stops typing at 16 characters. KeywordRefusal still checks the abbreviation for
    // blanks, "=" and repeats.
    KeywordAbbrevField->SetLimitText(16);

    StaticText2 =
        BoldLabel(Make<Platform::StaticText>("StaticText2", 20, 55, 251, 20), "Keyword Label (32 characters max.):");
    // The label has no limit of its own although its heading names one.
    KeywordField = Make<Platform::EditField>("KeywordField", 82, 92, 420, 22);

    StaticText3 = BoldLabel(Make<Platform::StaticText>("StaticText3", 20, 176, 100, 20), "Keyword Type:");
    GroupBox1 = Make<Platform::GroupBox>("GroupBox1", 132, 130, 185, 113);
    // The type buttons are made inside GroupBox1, so they form one group and turning one on turns
    // the others off.
    AverageKeyword =
        BoldRadio(Make<Platform::RadioButton>("AverageKeyword", GroupBox1, 143, 144, 146, 20), "Compute Average");
    TotalKeyword =
        BoldRadio(Make<Platform::RadioButton>("TotalKeyword", GroupBox1, 143, 176, 148, 20), "Compute Total");
    // Only "Compute Total" starts on, so a dialog that nobody has touched gives the type digit
    // "2".
    TotalKeyword->SetValue(true);
    AlphaKeyword = BoldRadio(Make<Platform::RadioButton>("AlphaKeyword", GroupBox1, 143, 208, 120, 20), "Non-numeric");

    KeywordAdd = Make<Platform::PushButton>("KeywordAdd", 246, 263, 92, 20);
    KeywordAdd->SetCaption(QStringLiteral("OK"));
    KeywordAdd->SetDefault(true);
    WIRE_DIALOG(NewKeywordWindow, KeywordAdd, Action);

    KeywordCancel = Make<Platform::PushButton>("KeywordCancel", 484, 263, 80, 20);
    KeywordCancel->SetCaption(QStringLiteral("Cancel"));
    KeywordCancel->SetCancel(true);
    WIRE_DIALOG(NewKeywordWindow, KeywordCancel, Action);
}

void NewKeywordWindow::showEvent(QShowEvent* event)
{
    Window::showEvent(event);
    // Every showing starts a new keyword, so the typing goes to its abbreviation, whichever field
    // or button had the keyboard when the dialog was put away. A window the system restores from
    // its minimized state keeps its focus.
    if (!event->spontaneous())
        KeywordAbbrevField->SetFocus();
}

void NewKeywordWindow::KeywordAdd_Action()
{
    // "1" averaged, "2" summed, anything else non-numeric.
    const QString type = AverageKeyword->Value() ? QStringLiteral("1")
                         : TotalKeyword->Value() ? QStringLiteral("2")
                                                 : QStringLiteral("3");
    // AddKeyword checks and stores in one step. On a refusal the message shows and the dialog
    // stays open with what was typed, so the user can correct it.
    if (const auto refusal = PickRecords::AddKeyword(type, KeywordAbbrevField->Text(), KeywordField->Text())) {
        Platform::Prompt().MsgBox(*refusal);
        return;
    }
    ::NewKeywordWindow()->Hide();
    // The pick list is refilled only once the record is in the table, so the new keyword appears
    // in it.
    LogViews::Installed().FillKeywordListBox();
}

// Hides the dialog and changes neither the fields nor the table. Nothing here empties the fields.
void NewKeywordWindow::KeywordCancel_Action()
{
    ::NewKeywordWindow()->Hide();
}

} // namespace Dialogs

Dialogs::NewKeywordWindow* NewKeywordWindow()
{
    // The handlers call Hide through this accessor, so they always act on the one shared instance.
    return Platform::SharedWindow<Dialogs::NewKeywordWindow>();
}
