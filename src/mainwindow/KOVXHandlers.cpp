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

// ---- Window events ----
void KOVX::AddMenuHandlers(KOVX*)
{
    // Every menu command is the application's; the window binds none.
}

// Activate, Deactivate and CancelClose are in KOVXTabs.cpp, ResizeTabContents in KOVXLayout.cpp.
