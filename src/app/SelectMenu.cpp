// The Select menu: the two quick selections, the way to the criteria form, and the choice between
// showing only the selected entries and showing every entry with the selected ones highlighted.

#include "model/LogViews.h"
#include "app/App.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <QAction>

namespace {

void RefillEntryLists()
{
    LogViews::Installed().FillLogListBox(-1);
}

// The tab on show after a command that changed the selection (the one it stays on, or "Log") draws
// from the new selection. A command that leaves the selection as it was changes nothing the
// Journal, the Calendar, the Totals or the Graph show: each keeps its entry, week, rows or span.
void RedrawShownView(bool selectionChanged)
{
    if (selectionChanged)
        LogViews::Installed().SelectionChanged();
}

// A new selection is shown on the "Log" tab when the tab on show has no view of its own of the
// selection ("Data Entry", "Journal", "Select"); "Log", "Calendar", "Totals" and "Graph" stay.
void ShowLogTabAfterSelecting()
{
    if (!KOVX::Exists())
        return;
    Platform::TabPanel* tabs = KOVX::Instance()->TabPanel;
    const int tab = tabs->Value();
    if (tab == 0 || tab == 2 || tab == 6)
        tabs->SetValue(1);
}

// The one check mark of the two views of the selection, and the view itself. Only the entry lists
// show the difference; every other view stays as it is.
void ShowSelection(bool highlight)
{
    if (QAction* item = ShowSelectedMenu())
        item->setChecked(!highlight);
    if (QAction* item = HighlightSelectedMenu())
        item->setChecked(highlight);
    Globals::highlightSelected = highlight;
    RefillEntryLists();
}

// A race: the category letter that begins the entry's second field is "R" in either case. An entry
// without a second field (only a damaged line gives one) is no race.
bool IsRace(const QString& entry)
{
    const qsizetype tab = entry.indexOf(u'\t');
    return tab >= 0 && tab + 1 < entry.size() && entry[tab + 1].toUpper() == u'R';
}

} // namespace

bool App::_SelectAll_Action()
{
    bool changed = false;
    for (int i = 0; i < Globals::numEntries && i < Globals::selected.size(); ++i) {
        changed = changed || !Globals::selected[i];
        Globals::selected[i] = true;
    }
    Globals::numSelected = Globals::numEntries;
    RefillEntryLists();
    ShowLogTabAfterSelecting();
    RedrawShownView(changed);
    return false;
}

bool App::_SelectRaces_Action()
{
    // The flags are counted as they are set and the count stored after the last: taking the flags
    // into a list of their own (a save may read them) is the one step that can fail, before any
    // changes.
    bool changed = false;
    int races = 0;
    for (int i = 0; i < Globals::numEntries && i < Globals::selected.size(); ++i) {
        const bool race = IsRace(Globals::entry[i]);
        changed = changed || Globals::selected[i] != race;
        Globals::selected[i] = race;
        if (race)
            ++races;
    }
    Globals::numSelected = races;
    RefillEntryLists();
    ShowLogTabAfterSelecting();
    RedrawShownView(changed);
    return false;
}

bool App::_CriteriaMenu_Action()
{
    KOVX::Instance()->TabPanel->SetValue(6);
    return false;
}

bool App::_ShowSelectedMenu_Action()
{
    ShowSelection(false);
    return false;
}

bool App::_HighlightSelectedMenu_Action()
{
    ShowSelection(true);
    return false;
}
