#pragma once

// The program's one menu bar, with the menus File, Edit, Select, Configure and Help. The application
// object and the main window share it: whoever asks first builds it, and a menu item found by its
// name anywhere is the same QAction. The main window shows it; the application answers its menus
// through the MenuBarTarget it registers, so the bar needs nothing of the application.

#include <QString>

class QAction;
class QMenuBar;

// What answers the bar's menus (the application object): the menu-enabling event before a menu
// opens or a shortcut is matched, and the command of a chosen item. The Edit menu's commands act on
// the focused text field and reach no target.
class MenuBarTarget
{
public:
    virtual void EnableMenuItems() = 0;
    // Runs the command bound to the item; false when none is bound.
    virtual bool MenuItemChosen(QAction* item) = 0;

protected:
    MenuBarTarget() = default;
    ~MenuBarTarget() = default;
    MenuBarTarget(const MenuBarTarget&) = default;
    MenuBarTarget& operator=(const MenuBarTarget&) = default;
};

// The registered target (nullptr: the menus do nothing but edit).
MenuBarTarget* CurrentMenuBarTarget();
void SetMenuBarTarget(MenuBarTarget* target);

// The one menu bar, built with all its menus and items on the first call.
QMenuBar* MenuBar1();

// The item (or the menu's own action, for "FileMenu" ... "HelpMenu", or a separator) whose name is
// `name`, searched through every menu of the bar; nullptr when the bar has no such item.
QAction* MenuBar1Item(const QString& name);

// The same search through every menu of any bar (the main window searches the bar it shows).
QAction* MenuItemNamed(const QMenuBar* bar, const QString& name);

// The index an item carries ("UpdateMenu" carries 1001, which its handler receives); -1 for the others.
int MenuItemIndex(const QAction* item);
