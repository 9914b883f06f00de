#pragma once

// The real window as a new user meets it: no preferences file, no log, the clock on Monday 14
// December 2026, the window shown and active, the application opened; and the user's own ways of
// choosing a menu item, typing, and choosing a popup's row.

#include "app/App.h"
#include "app/Startup.h"
#include "dialogs/SportsWindow.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/Clock.h"
#include "model/Globals.h"
#include "platform/PreferencesFolder.h"
#include "platform/RecordingGraphics.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/MenuChoice.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

template <typename Base = testing::Test> class NewUserWindow : public Base
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        Globals::Reset();
        Platform::SetPreferencesFolder(folder.filePath(QStringLiteral("prefs")));
        Clock::SetNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        w = KOVX::Instance();
        ASSERT_TRUE(ShowActive(w));
        app->Open();
    }
    void TearDown() override
    {
        if (Platform::SharedWindowExists<Dialogs::SportsWindow>())
            SportsWindow()->Close();
        w->TabPanel->SetValue(0);
        w->NumWeeksSelector->SetValue(0);
        app.reset();
        Clock::SetNow(std::nullopt);
        Platform::SetPreferencesFolder(std::nullopt);
        Globals::Reset();
        w->FillLogListBox(-1);
    }

    // The user opens the menu that holds the item and chooses it.
    static void Choose(const char* menu, const char* item) { ChooseMenuItem(menu, item); }
    static void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // A popup's row chosen as the user does: the popup takes the focus and the arrow keys move it.
    static void ChooseRow(Platform::PopupMenu* popup, const QString& row)
    {
        int wanted = -1;
        for (int i = 0; i < popup->ListCount(); ++i)
            if (popup->List(i) == row)
                wanted = i;
        ASSERT_GE(wanted, 0) << row.toStdString();
        popup->SetFocus();
        while (popup->ListIndex() < wanted)
            QTest::keyClick(popup, Qt::Key_Down);
        while (popup->ListIndex() > wanted)
            QTest::keyClick(popup, Qt::Key_Up);
    }
    // What the Calendar on show writes, drawn on a recording surface of the canvas's size.
    QStringList CalendarStrings() const
    {
        Platform::RecordingGraphics g(w->WeekCanvas->Width(), w->WeekCanvas->Height());
        Globals::noWeekCanvasPaint = false;
        w->WeekCanvas_Paint(g);
        return g.Strings();
    }

    QTemporaryDir folder;
    std::unique_ptr<App> app;
    KOVX* w = nullptr;
};
