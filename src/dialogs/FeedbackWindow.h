#pragma once

// The feedback form: a short message to the program's maker. A document window without a close
// box, shown by Help > "Send Feedback". "Cancel", and "Send" once the message has gone, close it,
// so each opening starts empty; a request that fails leaves it open with everything typed.

#include "platform/EditField.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

namespace Dialogs {

class FeedbackWindow : public Platform::Window
{
    Q_OBJECT

public:
    FeedbackWindow();

    // ---- Controls, in creation order ----
    Platform::StaticText* StaticText1 = nullptr;
    Platform::StaticText* StaticText2 = nullptr;
    Platform::EditField* FeedbackName = nullptr;
    Platform::EditField* FeedbackEmail = nullptr;
    Platform::StaticText* StaticText3 = nullptr;
    Platform::EditField* FeedbackMessage = nullptr;
    Platform::PushButton* FeedbackSend = nullptr;
    Platform::PushButton* FeedbackCancel = nullptr;

    // ---- Control event handlers ----
    void FeedbackSend_Action();
    void FeedbackCancel_Action();

protected:
    void CreateControls() override;
};

} // namespace Dialogs

// The feedback form's one shared instance, built (and shown) on first use.
Dialogs::FeedbackWindow* FeedbackWindow();
