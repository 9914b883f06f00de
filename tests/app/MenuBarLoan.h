#pragma once

// Lends the program's one menu bar to a test window and, at the end of its scope, gives it back to
// the window that showed it before (the main window, when a test made it), so that tests of one run
// do not leave each other a window without menus.

#include "mainwindow/MenuBar1.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

class MenuBarLoan
{
public:
    explicit MenuBarLoan(QMainWindow& borrower) : owner(qobject_cast<QMainWindow*>(MenuBar1()->parentWidget()))
    {
        borrower.setMenuBar(MenuBar1());
    }
    ~MenuBarLoan()
    {
        QMenuBar* bar = MenuBar1();
        if (owner)
            owner->setMenuBar(bar);
        else
            bar->setParent(nullptr);
    }
    MenuBarLoan(const MenuBarLoan&) = delete;
    MenuBarLoan& operator=(const MenuBarLoan&) = delete;

private:
    QPointer<QMainWindow> owner;
};
