// The control event handlers. Their work belongs to the subsystems named in each group; until a
// subsystem's folder defines them, they do nothing and report "not handled".

#include "mainwindow/KOVX.h"

// ---- Control event handlers ----
// Tab panel and timers (the tab change and close are in KOVXTabs.cpp)
void KOVX::TabPanel_Open()
{
    // Distance, time and pace (or calories) read best right-aligned, in both entry lists.
    for (int column : {2, 3, 4})
        LogListBox->SetColumnAlignment(column, 3);
    LogListBox->SetGridLinesVertical(3);
    for (int column : {2, 3, 4})
        RecentEntriesListBox->SetColumnAlignment(column, 3);
}

// Journal
void KOVX::DayScroll_Down() {}

void KOVX::DayScroll_Up() {}

void KOVX::DayRoute_MouseUp(int, int) {}

bool KOVX::DayRoute_MouseDown(int, int)
{
    return false;
}

void KOVX::DayComment_MouseUp(int, int) {}

bool KOVX::DayComment_MouseDown(int, int)
{
    return false;
}

void KOVX::DayDelete_Action() {}

void KOVX::DayModify_Action() {}

void KOVX::DayDuplicate_Action() {}

void KOVX::DayCanvas_Paint(Platform::Graphics&) {}

// Calendar
void KOVX::NumWeeksSelector_Change() {}

void KOVX::WeekCanvas_Paint(Platform::Graphics&) {}

void KOVX::WeekScroll_ValueChanged() {}

// Graph
void KOVX::GraphCanvas_Paint(Platform::Graphics&) {}

void KOVX::GraphPeriodsPopup_Change() {}

void KOVX::GraphTypePopup_Change() {}

void KOVX::GraphSportPopup_Change() {}

void KOVX::GraphPeriodPopup_Change() {}

void KOVX::GraphScroll_ValueChanged() {}

// Select
void KOVX::SelectSelect_Action() {}

void KOVX::SelectClear_Action() {}

void KOVX::SelectMore_Action() {}

void KOVX::SelectFewer_Action() {}

void KOVX::SelectAll_Action() {}

void KOVX::SelectReverse_Action() {}

void KOVX::Date1Field_GotFocus() {}

void KOVX::Date1Field_LostFocus() {}

void KOVX::Date2Field_GotFocus() {}

void KOVX::Date2Field_LostFocus() {}

void KOVX::SelectDistance1_GotFocus() {}

void KOVX::SelectDistance1_LostFocus() {}

void KOVX::SelectDistance2_GotFocus() {}

void KOVX::SelectDistance2_LostFocus() {}

void KOVX::SelectPace1_GotFocus() {}

void KOVX::SelectPace1_LostFocus() {}

void KOVX::SelectPace2_GotFocus() {}

void KOVX::SelectPace2_LostFocus() {}

void KOVX::SelectTime1_LostFocus() {}

void KOVX::SelectTime1_GotFocus() {}

void KOVX::SelectTime2_LostFocus() {}

void KOVX::SelectTime2_GotFocus() {}

void KOVX::SelectSport_Change() {}

void KOVX::SelectDistance_Change() {}

void KOVX::SelectTime_Change() {}

void KOVX::SelectPace_Change() {}

void KOVX::SelectKeyword_Change() {}

void KOVX::SelectAutofill_Change() {}

// ---- Window events ----
void KOVX::AddMenuHandlers(KOVX*)
{
    // Every menu command is the application's; the window binds none.
}

// Activate, Deactivate and CancelClose are in KOVXTabs.cpp, ResizeTabContents in KOVXLayout.cpp.
