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

void KOVX::LogTimer_Action() {}

void KOVX::RecentTimer_Action() {}

// Data Entry
bool KOVX::RecentEntriesListBox_MouseDown(int, int)
{
    return false;
}

void KOVX::RecentEntriesListBox_MouseUp(int, int) {}

void KOVX::RecentEntriesListBox_MouseDrag(int, int) {}

void KOVX::ItemListBox_MouseExit() {}

bool KOVX::ItemListBox_CellClick(int, int, int, int)
{
    return false;
}

bool KOVX::ItemListBox_CellBackgroundPaint(Platform::Graphics&, int, int)
{
    return false;
}

void KOVX::ItemListBox_MouseMove(int, int) {}

void KOVX::ItemListBox_MouseDrag(int, int) {}

bool KOVX::AutofillPopup_MouseDown(int, int)
{
    return false;
}

bool KOVX::KeywordPopup_MouseDown(int, int)
{
    return false;
}

void KOVX::AutofillListBox_MouseExit() {}

bool KOVX::AutofillListBox_DragReorderRows(int, int)
{
    return false;
}

bool KOVX::AutofillListBox_CellClick(int, int, int, int)
{
    return false;
}

void KOVX::AutofillListBox_MouseMove(int, int) {}

bool KOVX::AutofillListBox_CellBackgroundPaint(Platform::Graphics&, int, int)
{
    return false;
}

void KOVX::AutofillListBox_MouseUp(int, int) {}

void KOVX::KeywordListBox_MouseExit() {}

bool KOVX::KeywordListBox_DragReorderRows(int, int)
{
    return false;
}

bool KOVX::KeywordListBox_CellClick(int, int, int, int)
{
    return false;
}

void KOVX::KeywordListBox_MouseMove(int, int) {}

bool KOVX::KeywordListBox_CellBackgroundPaint(Platform::Graphics&, int, int)
{
    return false;
}

// Log
void KOVX::LogListBox_DoubleClick() {}

bool KOVX::LogListBox_MouseDown(int, int)
{
    return false;
}

void KOVX::LogListBox_MouseDrag(int, int) {}

void KOVX::LogListBox_MouseUp(int, int) {}

void KOVX::LogListBox_GotFocus() {}

void KOVX::LogItemListBox_MouseExit() {}

bool KOVX::LogItemListBox_CellClick(int, int, int, int)
{
    return false;
}

bool KOVX::LogItemListBox_CellBackgroundPaint(Platform::Graphics&, int, int)
{
    return false;
}

void KOVX::LogItemListBox_MouseMove(int, int) {}

// Calendar: src/journal/CalendarNavigation.cpp

// ---- Window events ----
void KOVX::AddMenuHandlers(KOVX*)
{
    // Every menu command is the application's; the window binds none.
}

// Activate, Deactivate and CancelClose are in KOVXTabs.cpp, ResizeTabContents in KOVXLayout.cpp.
