// A new user's first steps on the real window: a log with sports is open, File > New clears the
// sports, the sports editor opens on its empty list, the user adds a sport and closes the editor,
// types a first entry with that sport, and the Calendar shows it. Every dialog is answered from a
// script; the Calendar is read from its drawing on a recording surface.

#include "NewUserWindow.h"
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
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kClearQuestion = QStringLiteral("Do you want to clear your existing sports, routes, and keywords?");

// A month-first log of two sports and two entries, none of them in the week the user works in.
const char kOldLog[] = "Sports List: 2\r"
                       "Cycling\tCKkph\r"
                       "Swimming\tSmphm\r"
                       "Preferences: 2  1  1  1  1  0  0\r"
                       "Routes: 0\r"
                       "Keywords: 1\r"
                       "Wt=\r"
                       "03/01/25\tTC\t40K\t1:30:00\t\tLakes\t\r"
                       "03/02/25\tTS\t1500m\t30:00\t\tPool\t\r";

class NewLogScenario : public NewUserWindow<>
{
};

TEST_F(NewLogScenario, NewLogWithClearedSportsOpensTheSportsEditorAndTheFirstEntryShowsOnTheCalendar)
{
    const QString oldLog = folder.filePath(QStringLiteral("Old.kov"));
    {
        QFile file(oldLog);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kOldLog);
    }
    {
        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(oldLog);
        Choose("FileMenu", "FileOpen");
        EXPECT_TRUE(prompts.Done());
    }
    ASSERT_EQ(Globals::numSports, 2);
    ASSERT_EQ(Globals::numEntries, 2);
    // The user looked at the old log's sports before: the editor exists, hidden, with their rows.
    Choose("ConfigureMenu", "SportsMenu");
    ASSERT_TRUE(ShowActive(SportsWindow()));
    EXPECT_EQ(SportsWindow()->SportsListBox->ListCount(), 2);
    QTest::mouseClick(SportsWindow()->SportsDone, Qt::LeftButton);
    ASSERT_FALSE(SportsWindow()->isVisible());
    ASSERT_TRUE(ShowActive(w));

    // File > New, answered "Yes" to clearing the sports: the sports editor comes up on its empty
    // list, offering every letter and every name.
    const QString newLog = folder.filePath(QStringLiteral("My New Log.kov"));
    {
        ScriptedPrompts prompts;
        prompts.ExpectSaveFile(newLog).ExpectYesNo(kClearQuestion, true);
        Choose("FileMenu", "NewMenu");
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::numSports, 0);
    EXPECT_EQ(Globals::numEntries, 0);
    Dialogs::SportsWindow* editor = SportsWindow();
    ASSERT_TRUE(editor->isVisible()) << "the sports editor never opened";
    EXPECT_EQ(editor->SportsListBox->ListCount(), 0);
    EXPECT_EQ(editor->SportsAbbrev->ListCount(), 26);
    EXPECT_EQ(editor->SportsName->ListCount(), 13);
    EXPECT_EQ(editor->SportsName->Text(), QStringLiteral("Aerobics"));
    EXPECT_EQ(editor->DefaultButton(), editor->SportsDone);

    // The user describes Running in kilometres and minutes per kilometre, adds it and closes.
    ASSERT_TRUE(ShowActive(editor));
    editor->SportsName->SetFocus();
    editor->SportsName->lineEdit()->selectAll();
    Type(QStringLiteral("Running"));
    ChooseRow(editor->SportsAbbrev, QStringLiteral("R"));
    ChooseRow(editor->SportsDistance, QStringLiteral("Kilometers (K)"));
    ChooseRow(editor->SportsPace, QStringLiteral("Min/km (mpk)"));
    {
        ScriptedPrompts prompts;
        QTest::mouseClick(editor->SportsAdd, Qt::LeftButton);
        ASSERT_EQ(editor->SportsListBox->ListCount(), 1);
        EXPECT_EQ(editor->SportsListBox->Cell(0, 0), QStringLiteral("Running"));
        EXPECT_EQ(editor->SportsListBox->Cell(0, 2), QStringLiteral("km"));
        QTest::mouseClick(editor->SportsDone, Qt::LeftButton);
        EXPECT_TRUE(prompts.Asked().isEmpty());
    }
    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(Globals::numSports, 1);

    // The first entry, typed on the Data Entry tab with the new sport's letter.
    ASSERT_TRUE(ShowActive(w));
    w->TabPanel->SetValue(0);
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("12/14/26")) << "the cleared log reads dates month first";
    {
        ScriptedPrompts prompts;
        w->SportField->SetFocus();
        Type(QStringLiteral("r"));
        Key(Qt::Key_Tab);
        EXPECT_EQ(w->SportField->Text(), QStringLiteral("Running"));
        Type(QStringLiteral("10"));
        Key(Qt::Key_Tab);
        Type(QStringLiteral("50:00"));
        Key(Qt::Key_Tab);
        QTest::mouseClick(w->SaveButton, Qt::LeftButton);
        EXPECT_TRUE(prompts.Asked().isEmpty()) << prompts.Asked().front().text.toStdString();
    }
    ASSERT_EQ(Globals::numEntries, 1);
    EXPECT_TRUE(Globals::entry[0].startsWith(QStringLiteral("12/14/26\tTR\t10K\t50:00")))
        << Globals::entry[0].toStdString();

    // The Calendar shows the week of the entry with its line and the sport's totals.
    w->TabPanel->SetValue(3);
    ASSERT_TRUE(Globals::firstDisplayedWeek.has_value());
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2026, 12, 14));
    const QStringList strings = CalendarStrings();
    EXPECT_TRUE(strings.contains(QStringLiteral("R: 10K (50:00)"))) << strings.join(u'|').toStdString();
}

// "No" keeps the sports: the log can take entries at once and no editor comes up.
TEST_F(NewLogScenario, NewLogKeepingTheSportsOpensNoEditor)
{
    Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
    Globals::numSports = 1;
    {
        ScriptedPrompts prompts;
        prompts.ExpectSaveFile(folder.filePath(QStringLiteral("Kept.kov"))).ExpectYesNo(kClearQuestion, false);
        Choose("FileMenu", "NewMenu");
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::numSports, 1);
    EXPECT_FALSE(Platform::SharedWindowExists<Dialogs::SportsWindow>() && SportsWindow()->isVisible());
}

} // namespace
