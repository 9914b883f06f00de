#pragma once

// Typing as the user does, on whatever has the focus at each step.

#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Alt pressed and let go alone, as the user does to reach the menu bar: the press comes as a key
// that a shortcut might claim first, the release as the key going up.
inline void TapAlt(QWidget* focus)
{
    QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(focus, Qt::Key_Alt, Qt::NoModifier);
}

// Presses the keys of `steps` in turn: "<Tab>", "<BackTab>" (Shift+Tab), "<Return>", "<Escape>",
// "<Down>", "<All>" (Ctrl+A), "<Alt>" (Alt alone) and "<Alt+F>" (Alt with a letter) are keys,
// anything else is typed text. Keys go where the user's keys go: into an open menu, else to the
// widget with the focus.
inline void WalkKeys(const QStringList& steps)
{
    for (const QString& step : steps) {
        // An open menu takes the keys while it is up, whichever widget keeps the focus meanwhile.
        QWidget* focus = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (focus == nullptr)
            focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (step == QLatin1String("<Alt>"))
            TapAlt(focus);
        else if (step.size() == 7 && step.startsWith(QLatin1String("<Alt+")) && step.at(5).isLetter())
            QTest::keyClick(focus, Qt::Key(Qt::Key_A + (step.at(5).toUpper().unicode() - u'A')), Qt::AltModifier);
        else if (step == QLatin1String("<Tab>"))
            QTest::keyClick(focus, Qt::Key_Tab);
        else if (step == QLatin1String("<BackTab>"))
            QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
        else if (step == QLatin1String("<Return>"))
            QTest::keyClick(focus, Qt::Key_Return);
        else if (step == QLatin1String("<Escape>"))
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (step == QLatin1String("<Down>"))
            QTest::keyClick(focus, Qt::Key_Down);
        else if (step == QLatin1String("<All>"))
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClicks(focus, step);
    }
}
