// The press-and-hold item menus of the log list and the recent-entries list. A short click on a
// row shows its entry on the Journal; holding the button 500 ms opens the list's menu ("Display",
// "Modify", "Duplicate", "Delete") under the pointer, and releasing on a menu row runs it on the
// pressed entry. A menu released outside stays open until the pointer leaves it or one of its rows
// is clicked.

#include "entry/EscapeCloses.h"
#include "lists/ItemMenus.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"

#include <array>
#include <utility>

namespace {

using ItemMenus::ListKind;

enum MenuRow {
    kDisplay = 0,
    kModify = 1,
    kDuplicate = 2,
    kDelete = 3,
};

// One entry list with its menu, its timer and its rows' entries.
struct PressList
{
    ListKind kind;
    Platform::Listbox* list;
    Platform::Listbox* menu;
    Platform::Timer* timer;
    const QList<int>& rowEntries;
};

PressList LogList(KOVX& w)
{
    return {ListKind::Log, w.LogListBox, w.LogItemListBox, w.LogTimer, Globals::logIndex};
}

PressList RecentList(KOVX& w)
{
    return {ListKind::Recent, w.RecentEntriesListBox, w.ItemListBox, w.RecentTimer, Globals::recentEntriesIndex};
}

// The entry behind a row of the list, -1 for none.
int EntryOfRow(const PressList& p, int row)
{
    if (row < 0 || row >= p.rowEntries.size())
        return -1;
    const int e = p.rowEntries[row];
    return e >= 0 && e < Globals::numEntries && e < Globals::entry.size() ? e : -1;
}

void OpenMenu(Platform::Listbox* menu)
{
    menu->SetVisible(true);
    menu->SetEnabled(true);
}

void CloseMenu(Platform::Listbox* menu)
{
    menu->SetVisible(false);
    menu->SetEnabled(false);
}

// A point relative to the list, relative to its menu.
QPoint OnMenu(const PressList& p, int x, int y)
{
    return ItemMenus::ToMenu({x, y}, {p.list->Left(), p.list->Top()}, {p.menu->Left(), p.menu->Top()});
}

bool Inside(const PressList& p, QPoint onMenu)
{
    return ItemMenus::InsideMenu(onMenu, {p.menu->Width(), p.menu->Height()});
}

// How the menu row was chosen: a release at the end of the press, or a click on a menu left open.
enum class ChosenBy {
    Release,
    Click,
};

// The user's yes to deleting an entry. The recent list's menu left open and clicked asks the
// lighter question; every other way asks the caution dialog of the entry form.
bool ConfirmDeletion(KOVX& w, const PressList& p, ChosenBy by)
{
    if (p.kind == ListKind::Recent && by == ChosenBy::Click)
        return Platform::Prompt().OkCancel(QStringLiteral("Are you sure you want to delete that entry?"));
    return w.ConfirmDelete();
}

void RunMenuRow(KOVX& w, const PressList& p, int row, int k, ChosenBy by)
{
    switch (row) {
    case kDisplay:
        w.TabPanel->SetValue(2);
        break;
    case kModify:
    case kDuplicate: {
        // A copy takes the date the form shows. The entry is in the form before the form's tab
        // shows it, so that the tab gives the keyboard to the date of the entry, not first to the
        // field the user left. The recent list lies on the "Data Entry" tab already.
        w.LoadEntryIntoForm(k, row == kModify ? KOVX::FormLoad::Modify : KOVX::FormLoad::Duplicate,
                            w.DateField->Text());
        if (p.kind == ListKind::Log)
            w.TabPanel->SetValue(0);
        break;
    }
    case kDelete:
        if (!ConfirmDeletion(w, p, by))
            return;
        if (ItemMenus::RemoveEntry(k))
            w.FillLogListBox(-1);
        break;
    default:
        break;
    }
}

// Ends the interaction on menu row `row` (a release inside the menu or a click on it): the menu
// closes, the list loses its current row, and the row's action runs on the pressed entry. Without
// a pressed entry (the pointer left the menu's place before it opened) or off every row (on the
// menu's frame) nothing runs.
void ChooseMenuRow(KOVX& w, const PressList& p, int row, ChosenBy by)
{
    const int k = EntryOfRow(p, p.list->ListIndex());
    if (k >= 0)
        Globals::selectedEntry = k;
    CloseMenu(p.menu);
    p.list->SetListIndex(-1);
    if (k >= 0 && row >= 0)
        RunMenuRow(w, p, row, k, by);
}

// The menu's four rows share its inside, so that "Delete" shows whole whatever the font.
void FitMenuRows(Platform::Listbox* menu)
{
    if (menu->ListCount() > 0)
        menu->SetDefaultRowHeight(qMax(1, (menu->Height() - 2 * menu->frameWidth()) / menu->ListCount()));
}

// Presses that the entry form refused, one flag per list: their drag and release do nothing.
std::array<bool, 2> g_refusedPress{};

bool& RefusedPress(const PressList& p)
{
    return g_refusedPress[p.kind == ListKind::Log ? 0 : 1];
}

// A press on the recent list takes the keyboard from the form. A field whose value is wrong keeps
// it instead and says what is wrong in a message; the button is mostly let go over that message, so
// the list never sees the release. Such a press is over for the list: it opens no menu and shows no
// entry, and the form stays as the user left it, the field with the focus. (The log list hands the
// keyboard to the date field itself, so this holds for the recent list only.)
bool FormKeptTheKeyboard(const KOVX& w, const PressList& p)
{
    if (p.kind != ListKind::Recent)
        return false;
    for (const Platform::EditField* field : {w.DateField, w.DistanceField, w.TimeFIeld, w.PaceField}) {
        if (field->HasFocus())
            return true;
    }
    return false;
}

// The field of the form that last recorded the keyboard.
Platform::EditField* RecordedField(const KOVX& w)
{
    switch (Globals::focusField) {
    case 2:
        return w.DistanceField;
    case 3:
        return w.TimeFIeld;
    case 4:
        return w.PaceField;
    case 5:
        return w.RouteField;
    case 6:
        return w.CommentField;
    default:
        return w.DateField;
    }
}

bool Press(const KOVX& w, const PressList& p, int x, int y)
{
    RefusedPress(p) = false;
    const bool refused = FormKeptTheKeyboard(w, p);
    // The recent list takes the keyboard only for the field that had it to be left and checked: the
    // field accepted its value, so the keyboard goes back to it, and what the user types next
    // stays in the form.
    if (p.kind == ListKind::Recent && p.list->HasFocus())
        RecordedField(w)->SetFocus();
    const int row = p.list->RowFromXY(x, y);
    if (row < 0)
        return false;
    if (p.kind == ListKind::Log && x > p.list->Width() - ItemMenus::kLogScrollBand)
        return false;
    if (refused) {
        // Taken, so that the list does not make the row current in its own way either.
        RefusedPress(p) = true;
        return true;
    }
    p.list->SetListIndex(row);
    FitMenuRows(p.menu);
    const QRect list(p.list->Left(), p.list->Top(), p.list->Width(), p.list->Height());
    const QPoint place = ItemMenus::MenuPlace(p.kind, list, x, y, {p.menu->Width(), p.menu->Height()});
    p.menu->SetBounds(place.x(), place.y(), p.menu->Width(), p.menu->Height());
    p.timer->SetMode(1);
    return true;
}

void LeaveMenu(const PressList& p);

void TimerFired(const PressList& p)
{
    OpenMenu(p.menu);
    EscapeCloses::Watch(p.menu, [p] { LeaveMenu(p); });
    p.menu->SetListIndex(0);
    p.timer->SetMode(0);
}

void Drag(const PressList& p, int x, int y)
{
    if (RefusedPress(p))
        return;
    const QPoint onMenu = OnMenu(p, x, y);
    if (Inside(p, onMenu)) {
        p.menu->SetListIndex(p.menu->RowFromXY(onMenu.x(), onMenu.y()));
        return;
    }
    // Off the menu's place: the press is cancelled, though the timer, left running, still opens
    // the menu at 500 ms.
    CloseMenu(p.menu);
    p.list->SetListIndex(-1);
}

void Release(KOVX& w, const PressList& p, int x, int y)
{
    // First of all, so that the menu does not open after the release of its press.
    p.timer->SetMode(0);
    if (std::exchange(RefusedPress(p), false))
        return;
    if (p.menu->Visible()) {
        const QPoint onMenu = OnMenu(p, x, y);
        // Released outside, the menu stays open for a click.
        if (Inside(p, onMenu))
            ChooseMenuRow(w, p, p.menu->RowFromXY(onMenu.x(), onMenu.y()), ChosenBy::Release);
        return;
    }
    // A plain click shows the entry on the Journal.
    const int row = p.list->ListIndex();
    if (p.kind == ListKind::Log) {
        const int k = EntryOfRow(p, row);
        if (k < 0)
            return;
        Globals::selectedEntry = k;
        p.list->SetListIndex(-1);
        CloseMenu(p.menu);
        w.TabPanel->SetValue(2);
        return;
    }
    Globals::selectedEntry = EntryOfRow(p, row);
    p.list->SetListIndex(-1);
    CloseMenu(p.menu);
    if (Globals::selectedEntry != -1)
        w.TabPanel->SetValue(2);
}

void HighlightRowAt(Platform::Listbox* menu, int x, int y)
{
    menu->SetListIndex(menu->RowFromXY(x, y));
}

void LeaveMenu(const PressList& p)
{
    CloseMenu(p.menu);
    p.list->SetListIndex(-1);
}

bool PaintMenuRow(Platform::Listbox* menu, Platform::Graphics& g, int row)
{
    if (row != menu->ListIndex())
        return false;
    g.SetForeColor(QColor(255, 255, 0));
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
}

} // namespace

// ---- The log list ----

bool KOVX::LogListBox_MouseDown(int x, int y)
{
    return Press(*this, LogList(*this), x, y);
}

void KOVX::LogListBox_MouseDrag(int x, int y)
{
    Drag(LogList(*this), x, y);
}

void KOVX::LogListBox_MouseUp(int x, int y)
{
    Release(*this, LogList(*this), x, y);
}

void KOVX::LogTimer_Action()
{
    TimerFired(LogList(*this));
}

void KOVX::LogListBox_DoubleClick()
{
    // Only presses the list kept for itself come here: the scroll-bar band and below the rows. The
    // entry goes into the form as it is; the button keeps its caption, so a "Modify" pending from
    // before now modifies this entry.
    const int k = EntryOfRow(LogList(*this), LogListBox->ListIndex());
    if (k < 0)
        return;
    LoadEntryIntoForm(k, FormLoad::KeepCaption);
    TabPanel->SetValue(0);
}

void KOVX::LogListBox_GotFocus()
{
    // The log list never keeps the keyboard: typing goes to the form's date field. While the form's
    // tab is hidden its date field cannot take the focus, so the list lets go of it instead.
    DateField->SetFocus();
    if (LogListBox->HasFocus())
        LogListBox->Widget()->clearFocus();
}

void KOVX::RecentEntriesListBox_LostFocus()
{
    // The list's current row is the keyboard's place in it: it goes with the keyboard. A row that a
    // press makes current for the item menu is made after the press gave the keyboard back.
    if (RecentEntriesListBox->ListIndex() >= 0)
        RecentEntriesListBox->SetListIndex(-1);
}

void KOVX::LogItemListBox_MouseMove(int x, int y)
{
    HighlightRowAt(LogItemListBox, x, y);
}

void KOVX::LogItemListBox_MouseExit()
{
    LeaveMenu(LogList(*this));
}

bool KOVX::LogItemListBox_CellClick(int row, int, int, int)
{
    ChooseMenuRow(*this, LogList(*this), row, ChosenBy::Click);
    return true;
}

bool KOVX::LogItemListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int)
{
    return PaintMenuRow(LogItemListBox, g, row);
}

// ---- The recent-entries list ----

bool KOVX::RecentEntriesListBox_MouseDown(int x, int y)
{
    return Press(*this, RecentList(*this), x, y);
}

void KOVX::RecentEntriesListBox_MouseDrag(int x, int y)
{
    Drag(RecentList(*this), x, y);
}

void KOVX::RecentEntriesListBox_MouseUp(int x, int y)
{
    Release(*this, RecentList(*this), x, y);
}

void KOVX::RecentTimer_Action()
{
    TimerFired(RecentList(*this));
}

void KOVX::ItemListBox_MouseMove(int x, int y)
{
    HighlightRowAt(ItemListBox, x, y);
}

void KOVX::ItemListBox_MouseDrag(int x, int y)
{
    HighlightRowAt(ItemListBox, x, y);
}

void KOVX::ItemListBox_MouseExit()
{
    LeaveMenu(RecentList(*this));
}

bool KOVX::ItemListBox_CellClick(int row, int, int, int)
{
    ChooseMenuRow(*this, RecentList(*this), row, ChosenBy::Click);
    return true;
}

bool KOVX::ItemListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int)
{
    return PaintMenuRow(ItemListBox, g, row);
}
