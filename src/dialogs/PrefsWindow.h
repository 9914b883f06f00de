#pragma once

// The preferences dialog: the open log's preferences. A document window shown by Configure >
// "User Preferences"; "OK" and "Cancel" hide it, so what was chosen stays for the next showing.

#include "platform/PushButton.h"
#include "platform/Window.h"

namespace Dialogs {

class PrefsWindow : public Platform::Window
{
    Q_OBJECT

public:
    PrefsWindow();

    // ---- Controls, in creation order ----
    Platform::PushButton* PrefsOK = nullptr;
    Platform::PushButton* PrefsCancel = nullptr;

    // ---- Control event handlers ----
    void PrefsOK_Action();
    void PrefsCancel_Action();

protected:
    void CreateControls() override;
    void Open() override;
};

} // namespace Dialogs

// The preferences dialog's one shared instance, built on first use.
Dialogs::PrefsWindow* PrefsWindow();
