#pragma once

// The equipment name prompt: one field for the name of a piece of equipment, shown modally by the
// Select tab's keyword criterion, which reads the field once the prompt is hidden. "OK" leaves the
// name in the field, "Cancel" empties it; either hides the prompt, which ends the modal showing.

#include "platform/EditField.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

namespace Dialogs {

class EquipmentUseWindow : public Platform::Window
{
    Q_OBJECT

public:
    EquipmentUseWindow();

    // ---- Controls, in creation order ----
    Platform::StaticText* StaticText1 = nullptr;
    Platform::EditField* OtherEquipment = nullptr;
    Platform::PushButton* EquipmentOK = nullptr;
    Platform::PushButton* EquipmentCancel = nullptr;

    // ---- Control event handlers ----
    void EquipmentOK_Action();
    void EquipmentCancel_Action();

protected:
    void CreateControls() override;
    void showEvent(QShowEvent* event) override;
    // The close box gives up the choice as "Cancel" does and keeps the instance, so the caller
    // reads an empty name from the same prompt and no new prompt comes up.
    bool CancelClose() override;
};

} // namespace Dialogs

// The prompt's one shared instance, built on first use.
Dialogs::EquipmentUseWindow* EquipmentUseWindow();
