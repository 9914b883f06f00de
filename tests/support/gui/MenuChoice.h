#pragma once

// Choosing a menu command as the user does: the menu is opened (its items are enabled as it shows)
// and the item chosen.

#include "mainwindow/MenuBar1.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

inline void ChooseMenuItem(const char* menu, const char* item)
{
    QAction* action = MenuBar1Item(QLatin1String(item));
    ASSERT_NE(action, nullptr) << item;
    QMenu* holder = MenuBar1Item(QLatin1String(menu))->menu();
    ASSERT_TRUE(holder->actions().contains(action)) << item;
    emit holder->aboutToShow();
    ASSERT_TRUE(action->isEnabled()) << item;
    action->trigger();
}
