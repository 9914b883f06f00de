// The window's menu-item accessors: each returns the item of that name from the menu bar the
// window shows, which is the program's one menu bar, so the item is the application's item too.

#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"

// Looks the item up by object name in the bar this window shows. Menus are matched by their menu
// action and items inside each menu, and the first match wins; an unknown name gives null.
QAction* KOVX::Item(const char* name) const
{
    return MenuItemNamed(menuBar(), QString::fromLatin1(name));
}

// Each accessor looks up the item whose object name is its own method name, spelled out by the
// stringizing, so FileSave() asks for "FileSave", the name the bar's builder gave that item.
#define STRIVELOG_ACCESSOR(name)                                                                                       \
    QAction* KOVX::name() const                                                                                        \
    {                                                                                                                  \
        return Item(#name);                                                                                            \
    }

// Menus and separators are named too, so their accessors find them like any other item.
STRIVELOG_ACCESSOR(FileMenu)
STRIVELOG_ACCESSOR(NewMenu)
STRIVELOG_ACCESSOR(FileOpen)
STRIVELOG_ACCESSOR(MergeMenu)
STRIVELOG_ACCESSOR(UntitledSeparator1)
STRIVELOG_ACCESSOR(FileSave)
STRIVELOG_ACCESSOR(SaveAsMenu)
STRIVELOG_ACCESSOR(RevertMenu)
STRIVELOG_ACCESSOR(UntitledSeparator2)
STRIVELOG_ACCESSOR(PageSetupMenu)
STRIVELOG_ACCESSOR(PrintMenu)
STRIVELOG_ACCESSOR(UntitledSeparator0)
STRIVELOG_ACCESSOR(FileQuit)
STRIVELOG_ACCESSOR(QuitNoSaveMenu)
STRIVELOG_ACCESSOR(EditMenu)
STRIVELOG_ACCESSOR(EditUndo)
STRIVELOG_ACCESSOR(UntitledMenu1)
STRIVELOG_ACCESSOR(EditCut)
STRIVELOG_ACCESSOR(EditCopy)
STRIVELOG_ACCESSOR(EditPaste)
STRIVELOG_ACCESSOR(EditClear)
STRIVELOG_ACCESSOR(UntitledMenu0)
STRIVELOG_ACCESSOR(EditSelectAll)
STRIVELOG_ACCESSOR(SelectMenu)
STRIVELOG_ACCESSOR(SelectRaces)
STRIVELOG_ACCESSOR(CriteriaMenu)
STRIVELOG_ACCESSOR(UntitledSeparator)
STRIVELOG_ACCESSOR(ShowSelectedMenu)
STRIVELOG_ACCESSOR(HighlightSelectedMenu)
STRIVELOG_ACCESSOR(ConfigureMenu)
STRIVELOG_ACCESSOR(SportsMenu)
STRIVELOG_ACCESSOR(PrefsMenu)
STRIVELOG_ACCESSOR(CaloriesMenu)
STRIVELOG_ACCESSOR(UntitledSeparator3)
STRIVELOG_ACCESSOR(DefaultLogMenu)
STRIVELOG_ACCESSOR(LogFolderMenu)
STRIVELOG_ACCESSOR(PictFolderMenu)
STRIVELOG_ACCESSOR(PalmFolderMenu)
STRIVELOG_ACCESSOR(HelpMenu)
STRIVELOG_ACCESSOR(VersionMenu)
STRIVELOG_ACCESSOR(FeedbackMenu)
STRIVELOG_ACCESSOR(AboutMenu)

#undef STRIVELOG_ACCESSOR

QAction* KOVX::UpdateMenu(int index) const
{
    // The item is returned only when its stored index equals the one asked for: the bar gives it
    // 1001, so UpdateMenu(1001) finds it and UpdateMenu(5) returns null.
    QAction* item = Item("UpdateMenu");
    return item != nullptr && MenuItemIndex(item) == index ? item : nullptr;
}
