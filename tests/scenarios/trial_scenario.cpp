// A new user's log that starts empty (the first run's untitled log, or File > New): the first
// workouts are typed with last week's dates, and the Calendar must reach them. An empty log's
// Calendar shows the current week; once the log holds entries it follows the log's newest week, as
// it does for a log read from a file.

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
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kClearQuestion = QStringLiteral("Do you want to clear your existing sports, routes, and keywords?");

class TrialScenario : public NewUserWindow<testing::TestWithParam<bool>>
{
protected:
    // The sports editor (opened by the caller): Running in miles, letter R, added and closed.
    void DescribeRunning()
    {
        Dialogs::SportsWindow* editor = SportsWindow();
        ASSERT_TRUE(ShowActive(editor));
        editor->SportsName->SetFocus();
        editor->SportsName->lineEdit()->selectAll();
        Type(QStringLiteral("Running"));
        ChooseRow(editor->SportsAbbrev, QStringLiteral("R"));
        QTest::mouseClick(editor->SportsAdd, Qt::LeftButton);
        QTest::mouseClick(editor->SportsDone, Qt::LeftButton);
        ASSERT_EQ(Globals::numSports, 1);
        ASSERT_TRUE(ShowActive(w));
    }

    // A workout typed on the Data Entry tab: the date typed over the one shown, then the sport's
    // letter, distance and time, and "Enter" clicked.
    void EnterWorkout(const char* date, const char* miles, const char* time)
    {
        ScriptedPrompts prompts;
        w->TabPanel->SetValue(0);
        QTest::mouseClick(w->DateField->LineEditor(), Qt::LeftButton);
        Key(Qt::Key_A, Qt::ControlModifier);
        Type(QString::fromLatin1(date));
        Key(Qt::Key_Tab);
        Type(QStringLiteral("r"));
        Key(Qt::Key_Tab);
        Type(QString::fromLatin1(miles));
        Key(Qt::Key_Tab);
        Type(QString::fromLatin1(time));
        Key(Qt::Key_Tab);
        QTest::mouseClick(w->SaveButton, Qt::LeftButton);
        EXPECT_TRUE(prompts.Asked().isEmpty()) << prompts.Asked().front().text.toStdString();
    }

    static QString Joined(const QStringList& strings) { return strings.join(u'|'); }
};

// The user looks at the (empty) Calendar first, then types two workouts of last week (Saturday and
// Sunday) and comes back: the Calendar shows last week with both; with a workout of today added, it
// shows this week and the scroll bar goes back one week to the first two.
TEST_P(TrialScenario, FirstWorkoutsOfLastWeekShowOnTheCalendar)
{
    const bool viaNewLog = GetParam();
    if (viaNewLog) {
        ScriptedPrompts prompts;
        prompts.ExpectSaveFile(folder.filePath(QStringLiteral("Fresh.kov"))).ExpectYesNo(kClearQuestion, true);
        Choose("FileMenu", "NewMenu");
        EXPECT_TRUE(prompts.Done());
    } else {
        Choose("ConfigureMenu", "SportsMenu");
    }
    DescribeRunning();

    w->TabPanel->SetValue(3);
    ASSERT_TRUE(Globals::firstDisplayedWeek.has_value());
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2026, 12, 14)) << "an empty log shows the current week";

    EnterWorkout("12/12/26", "6", "50:00");
    EnterWorkout("12/13/26", "4", "32:00");
    ASSERT_EQ(Globals::numEntries, 2);

    w->TabPanel->SetValue(3);
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2026, 12, 7)) << "the Calendar stayed on a week without entries";
    QStringList strings = CalendarStrings();
    EXPECT_TRUE(strings.contains(QStringLiteral("R: 6M (50:00)"))) << Joined(strings).toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("R: 4M (32:00)"))) << Joined(strings).toStdString();

    // Four weeks end on the same week.
    w->NumWeeksSelector->SetValue(1);
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2026, 11, 16));

    // A workout of today: this week is the newest, and last week lies one step back.
    w->NumWeeksSelector->SetValue(0);
    EnterWorkout("12/14/26", "3", "25:00");
    w->TabPanel->SetValue(3);
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2026, 12, 14));
    EXPECT_TRUE(CalendarStrings().contains(QStringLiteral("R: 3M (25:00)")));
    w->WeekScroll->SetValue(w->WeekScroll->Value() - 1);
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2026, 12, 7));
    EXPECT_TRUE(CalendarStrings().contains(QStringLiteral("R: 6M (50:00)")));
}

INSTANTIATE_TEST_SUITE_P(EmptyLogs, TrialScenario, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AfterFileNew" : "FirstRunUntitledLog");
                         });

} // namespace
