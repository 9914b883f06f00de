#pragma once

#include "model/LogViews.h"

// The main window's views of the log: each refresh runs the window's routine of the same name (the
// parts of the window that own them fill them), and the Calendar's week is set by the week routine
// that App::SetFirstDisplayedWeek runs too (LogModel::SetFirstDisplayedWeek, so the window needs
// nothing of the application). The window installs one when it is built.
class WindowViews final : public LogViews
{
public:
    void FillLogListBox(int mode) override;
    void FillAutofillListBox() override;
    void FillKeywordListBox() override;
    void FillSportsPopup() override;
    void SetFirstDisplayedWeek(int startWeek) override;
    void LogReplaced() override;
    void SelectionChanged() override;
    void DateSettingsChanged() override;
};
