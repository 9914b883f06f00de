#pragma once

// The sports editor: the log's sports table. A document window without a close box, shown by
// Configure > "Sports" and by File > "New"; "Done" hides it and has every sport popup refilled.

#include "platform/PushButton.h"
#include "platform/Window.h"

namespace Dialogs {

class SportsWindow : public Platform::Window
{
    Q_OBJECT

public:
    SportsWindow();

    // ---- Controls, in creation order ----
    Platform::PushButton* SportsDone = nullptr;

    // ---- Control event handlers ----
    void SportsDone_Action();

protected:
    void CreateControls() override;
    void Open() override;
    void Activate() override;
};

} // namespace Dialogs

// The sports editor's one shared instance, built on first use.
Dialogs::SportsWindow* SportsWindow();
