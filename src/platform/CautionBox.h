#pragma once

// A caution dialog as the Qt prompts put it on screen.

#include "platform/Prompts.h"

#include <QMessageBox>

class QPushButton;

namespace Platform {

// The dialog's buttons as it names them, the action button the default (Return). Escape gives the
// answer that changes nothing, as the window's close box does: the cancel button, or, in a
// confirmation without one, its action button, which there reads "Cancel".
class CautionBox : public QMessageBox
{
public:
    CautionBox(const CautionDialog& dialog, QWidget* parent);
    // The button that closed the box; the answer that changes nothing when none did.
    Choice Answer() const;

private:
    QPushButton* action_ = nullptr;
    QPushButton* alternate_ = nullptr;
    QPushButton* cancel_ = nullptr;
    Choice safe_;
};

} // namespace Platform
