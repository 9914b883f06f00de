#pragma once

// The preferences dialog: the open log's preferences. A document window shown by Configure >
// "User Preferences"; "OK" stores the five choices, "Cancel" stores nothing; both hide it. Each
// showing presents the open log's own choices.

#include "platform/GroupBox.h"
#include "platform/PushButton.h"
#include "platform/RadioButton.h"
#include "platform/Window.h"

#include <array>

namespace Dialogs {

class PrefsWindow : public Platform::Window
{
    Q_OBJECT

public:
    PrefsWindow();

    // ---- Controls, in creation order ----
    Platform::PushButton* PrefsOK = nullptr;
    Platform::PushButton* PrefsCancel = nullptr;
    Platform::RadioButton* AutoSaveYes = nullptr;
    Platform::RadioButton* AutoSaveNo = nullptr;
    Platform::GroupBox* AutoSaveGroup = nullptr;
    Platform::GroupBox* BackupGroup = nullptr;
    Platform::RadioButton* BackupYes = nullptr;
    Platform::RadioButton* BackupNo = nullptr;
    Platform::GroupBox* AutoSaveGroup11 = nullptr;
    Platform::RadioButton* DistConvertYes = nullptr;
    Platform::RadioButton* DistConvertNo = nullptr;
    Platform::GroupBox* AutoSaveGroup111 = nullptr;
    Platform::RadioButton* DateFormatEuro = nullptr;
    Platform::RadioButton* DateFormatUS = nullptr;
    Platform::GroupBox* AutoSaveGroup1111 = nullptr;
    Platform::RadioButton* StartSaturday = nullptr;
    Platform::RadioButton* StartMonday = nullptr;
    Platform::RadioButton* StartSunday = nullptr;

    // ---- Control event handlers ----
    void PrefsOK_Action();
    void PrefsCancel_Action();

protected:
    void CreateControls() override;
    void Open() override;
    void showEvent(QShowEvent* event) override;

private:
    // Sets the buttons from the open log's preferences; the untitled log leaves them as they are.
    void LoadChoices();
    // The five codes (items 0 to 4) the buttons give.
    std::array<int, 5> ChosenCodes() const;
    // Asks before every entry's date is rewritten; true for "Yes, change the format".
    static bool ConfirmDateOrderChange();
};

} // namespace Dialogs

// The preferences dialog's one shared instance, built on first use.
Dialogs::PrefsWindow* PrefsWindow();
