/*
 * Asks both the window and the application to activate it, then reports Qt's wait.
 */
#include "support/gui/ActiveWindow.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

bool ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}
