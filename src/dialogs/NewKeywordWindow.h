#pragma once

// The Add Keyword dialog: a new keyword with its type, abbreviation and label. A document window
// shown by the keyword pick list's "   Add New"; "OK" and "Cancel" hide it.

#include "platform/EditField.h"
#include "platform/GroupBox.h"
#include "platform/PushButton.h"
#include "platform/RadioButton.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

namespace Dialogs {

class NewKeywordWindow : public Platform::Window
{
    Q_OBJECT

public:
    NewKeywordWindow();

    // ---- Controls, in creation order ----
    Platform::StaticText* StaticText1 = nullptr;
    Platform::EditField* KeywordAbbrevField = nullptr;
    Platform::StaticText* StaticText2 = nullptr;
    Platform::EditField* KeywordField = nullptr;
    Platform::StaticText* StaticText3 = nullptr;
    Platform::GroupBox* GroupBox1 = nullptr;
    Platform::RadioButton* AverageKeyword = nullptr;
    Platform::RadioButton* TotalKeyword = nullptr;
    Platform::RadioButton* AlphaKeyword = nullptr;
    Platform::PushButton* KeywordAdd = nullptr;
    Platform::PushButton* KeywordCancel = nullptr;

    // ---- Control event handlers ----
    void KeywordAdd_Action();
    void KeywordCancel_Action();

protected:
    void CreateControls() override;
    void showEvent(QShowEvent* event) override;
};

} // namespace Dialogs

// The Add Keyword dialog's one shared instance, built (and shown) on first use.
Dialogs::NewKeywordWindow* NewKeywordWindow();
