#pragma once

// The memorized-workout name dialog: names the workout in the entry form before it is memorized.
// A document window shown by the pick list's "   Memorize Info"; "Add" and "Cancel" hide it.

#include "platform/EditField.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

namespace Dialogs {

class NewAutofillWindow : public Platform::Window
{
    Q_OBJECT

public:
    NewAutofillWindow();

    // ---- Controls, in creation order ----
    Platform::StaticText* StaticText1 = nullptr;
    Platform::EditField* AutofillField = nullptr;
    Platform::PushButton* AutofillAdd = nullptr;
    Platform::PushButton* AutofillCancel = nullptr;

    // ---- Control event handlers ----
    void AutofillAdd_Action();
    void AutofillCancel_Action();

protected:
    void CreateControls() override;
    void showEvent(QShowEvent* event) override;
};

} // namespace Dialogs

// The memorized-workout name dialog's one shared instance, built (and shown) on first use.
Dialogs::NewAutofillWindow* NewAutofillWindow();
