#pragma once

// Showing a tab of the main window as the user does: a click on its tab.

#include "mainwindow/KOVX.h"
#include "platform/TabPanel.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

inline void ClickTab(const KOVX* window, int tab)
{
    auto* bar = window->TabPanel->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(window->TabPanel->Value(), tab);
}
