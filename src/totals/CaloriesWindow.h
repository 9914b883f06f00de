#pragma once

// The calorie settings: where the body weight comes from (a keyword the user records in comments, or
// one fixed weight), the unit of every weight, and each sport's calorie coefficient. A document
// window shown by Configure > "Calorie Calculations"; the user can leave it open and go on working in
// the main window. Each showing shows the stored weight settings again; coming back to the open dialog
// (from its own message, or from the main window) keeps what the user left in it. "OK" stores them,
// "Modify" stores the coefficient of the chosen sport at once.
//
// Its two popups are filled by the main window's refills of the sport and keyword lists, which build
// the dialog hidden long before the user opens it; a refill of the keywords also hides it.

#include "platform/EditField.h"
#include "platform/GroupBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/RadioButton.h"
#include "platform/Shapes.h"
#include "platform/StaticText.h"
#include "platform/Window.h"

namespace Totals {

class CaloriesWindow : public Platform::Window
{
    Q_OBJECT

public:
    CaloriesWindow();

    // ---- Controls, in creation order ----
    Platform::RadioButton* CalExtract = nullptr;
    Platform::RadioButton* CalFixed = nullptr;
    Platform::PopupMenu* CalKeyword = nullptr;
    Platform::GroupBox* CalGroup = nullptr;
    Platform::EditField* CalWt = nullptr;
    Platform::StaticText* StaticText1 = nullptr;
    Platform::PopupMenu* CalUnits = nullptr;
    Platform::PushButton* CalOK = nullptr;
    Platform::PushButton* CalCancel = nullptr;
    Platform::Line* Line1 = nullptr;
    Platform::StaticText* StaticText2 = nullptr;
    Platform::PopupMenu* CalorieSportPopup = nullptr;
    Platform::EditField* CalorieCoefficient = nullptr;
    Platform::StaticText* StaticText3 = nullptr;
    Platform::PopupMenu* CoefficientTypePopup = nullptr;
    Platform::StaticText* StaticText4 = nullptr;
    Platform::PushButton* CoefficientSet = nullptr;

    // ---- Control event handlers ----
    void CalOK_Action();
    void CalCancel_Action();
    void CalorieSportPopup_Change();
    void CoefficientSet_Action();

    // The messages of a refused "OK" or "Modify".
    static QString NoFixedWeightMessage();
    static QString NoWeightKeywordMessage();
    static QString NoSportMessage();
    static QString TableFullMessage(const QString& sportName);
    static QString WeightNotANumberMessage();
    static QString CoefficientNotANumberMessage();

protected:
    void CreateControls() override;
    // Loads the stored weight settings into the upper part at the first activation of each showing;
    // the coefficient part keeps what it shows.
    void Activate() override;
    void showEvent(QShowEvent* event) override;

private:
    // Set by each showing of the hidden dialog, cleared by the activation that loads the settings.
    bool loadOnActivate_ = true;
};

} // namespace Totals

// The calorie settings' one shared instance, built hidden on first use.
Totals::CaloriesWindow* CaloriesWindow();
