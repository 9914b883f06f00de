#pragma once

// The feedback form: a short message to the program's maker. A document window without a close
// box, shown by Help > "Send Feedback"; "Send" and "Cancel" close it, so each opening starts empty.

#include "platform/PushButton.h"
#include "platform/Window.h"

namespace Dialogs {

class FeedbackWindow : public Platform::Window
{
    Q_OBJECT

public:
    FeedbackWindow();

    // ---- Controls, in creation order ----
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
