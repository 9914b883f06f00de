#pragma once

// Typing as the user does, on whatever has the focus at each step.

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Presses the keys of `steps` in turn: "<Tab>", "<BackTab>" (Shift+Tab), "<Return>", "<Escape>",
// "<Down>" and "<All>" (Ctrl+A) are keys, anything else is typed text.
inline void WalkKeys(const QStringList& steps)
{
    for (const QString& step : steps) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (step == QLatin1String("<Tab>"))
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
