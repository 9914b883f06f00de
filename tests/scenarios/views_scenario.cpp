// What the window shows after a command of one part meets the view of another: a log opened,
// reverted or started anew, or a new selection, while the Log list, the Journal, the Calendar, the
// Totals or the Graph is on show; and the Graph's number of periods from one start to the next.
// Every dialog is answered from a script; the canvases are read from a recording surface.

#include "ScenarioLog.h"
#include "app/App.h"
#include "app/PrefsFile.h"
#include "app/Startup.h"
#include "dialogs/PrefsWindow.h"
#include "journal/Picture.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/Clock.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/PreferencesFolder.h"
#include "platform/RecordingGraphics.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"
#include "support/gui/TextClicks.h"
#include "totals/CaloriesWindow.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kLogTab = 1;
constexpr int kJournalTab = 2;
constexpr int kCalendarTab = 3;
constexpr int kTotalsTab = 4;
constexpr int kGraphTab = 5;

const QString kPictureFolder =
    QStringLiteral("You haven't designated the folder in which your pictures reside. Would you like to do so now?");
const QString kClearSports = QStringLiteral("Do you want to clear your existing sports, routes, and keywords?");
const QString kRevert = QStringLiteral("You have made changes to your log. Are you sure you want to revert to the "
                                       "previous version without saving your changes?");

QStringList Rows(const Platform::PopupMenu* popup)
{
    QStringList rows;
    for (int r = 0; r < popup->ListCount(); ++r)
        rows << popup->List(r);
    return rows;
}

class ViewsScenario : public testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        Platform::SetPreferencesFolder(prefsDir.path());
        Clock::SetNow(QDateTime(QDate(2026, 12, 16), QTime(15, 30)));
        w = KOVX::Instance();
        w->LogOpenTimer->SetMode(0);
        Start();
        logA = dataDir.filePath(QStringLiteral("Spring.kov"));
        logB = dataDir.filePath(QStringLiteral("Autumn.kov"));
        ScenarioLog::WriteAll(logA, ScenarioLog::Runs(Date(2026, 2, 2), 120, "Hills"));
        ScenarioLog::WriteAll(logB, ScenarioLog::Runs(Date(2026, 8, 3), 112));
    }
    void TearDown() override
    {
        w->TabPanel->SetValue(0);
        Globals::showCals = false;
        w->PaceColHeadLog->SetText(QStringLiteral("Pace"));
        w->LogOpenTimer->SetMode(0);
        ShowSelectedMenu()->setChecked(false);
        HighlightSelectedMenu()->setChecked(false);
        FileSave()->setEnabled(true);
        RevertMenu()->setEnabled(true);
        KOVX::appQuitting = false;
        app.reset();
        Platform::SetPreferencesFolder(std::nullopt);
        Clock::SetNow(std::nullopt);
        Globals::Reset();
        w->LogListBox->SetRowCount(0);
        w->TotalsListBox->DeleteAllRows();
    }

    // A start of the program: the application object, its menus and its open event, on a window
    // whose Graph popups are as the window is built (a new run builds a new window).
    void Start()
    {
        app.reset();
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        w->TotalsSelector->SetValue(0);
        w->GraphPeriodPopup->SetListIndex(0);
        w->GraphPeriodsPopup->DeleteAllRows();
        for (const char* row : {"5", "10", "15", "20"})
            w->GraphPeriodsPopup->AddRow(QString::fromLatin1(row));
        w->GraphPeriodsPopup->SetListIndex(0);
        ScriptedPrompts prompts;
        app->Open();
        ASSERT_TRUE(prompts.Asked().isEmpty());
    }

    // The user opens a menu of the menu bar (its items are enabled as the log stands) and chooses
    // the item.
    static void Choose(const char* menu, const char* item)
    {
        QMenu* bar = MenuBar1Item(QLatin1String(menu))->menu();
        QAction* action = MenuBar1Item(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(bar->actions().contains(action)) << item;
        emit bar->aboutToShow();
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }

    void Open(const QString& path)
    {
        prompts.ExpectOpenFile(path);
        Choose("FileMenu", "FileOpen");
        ASSERT_TRUE(prompts.Done());
        ASSERT_EQ(Globals::openFileInfo.absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    }

    void NewLog()
    {
        prompts.ExpectSaveFile(dataDir.filePath(QStringLiteral("Fresh.kov"))).ExpectYesNo(kClearSports, false);
        Choose("FileMenu", "NewMenu");
        ASSERT_TRUE(prompts.Done());
    }

    // The user shows the newest entry on the Journal and deletes it: an unsaved change.
    void DeleteTheNewestEntry()
    {
        Globals::selectedEntry = Globals::numEntries - 1;
        w->TabPanel->SetValue(kJournalTab);
        prompts.ExpectCaution(QStringLiteral("Are you sure you want to delete that entry?"),
                              Platform::Choice::Alternate);
        w->DayDelete->Push();
        ASSERT_TRUE(prompts.Done());
        ASSERT_TRUE(Globals::modifiedLog);
    }

    void Revert()
    {
        prompts.ExpectCaution(kRevert, Platform::Choice::Alternate);
        Choose("FileMenu", "RevertMenu");
        ASSERT_TRUE(prompts.Done());
    }

    // What the Graph's canvas draws at its next paint (nothing while its kept drawing stands).
    QStringList GraphPicture() const
    {
        Platform::RecordingGraphics g(w->GraphCanvas->width(), w->GraphCanvas->height());
        w->GraphCanvas_Paint(g);
        return Described(g);
    }
    QStringList CalendarPicture() const
    {
        Platform::RecordingGraphics g(w->WeekCanvas->width(), w->WeekCanvas->height());
        w->WeekCanvas_Paint(g);
        return Described(g);
    }
    static QStringList Described(const Platform::RecordingGraphics& g)
    {
        QStringList out;
        for (const Platform::DrawOp& op : g.Ops()) {
            if (op.kind == Platform::DrawOp::Kind::DrawString)
                out << QStringLiteral("%1 @%2,%3").arg(op.text).arg(op.x).arg(op.y);
            else if (op.kind == Platform::DrawOp::Kind::FillRect)
                out << QStringLiteral("bar %1,%2 %3x%4").arg(op.x).arg(op.y).arg(op.width).arg(op.height);
        }
        return out;
    }
    QStringList TotalsCells() const
    {
        QStringList cells;
        for (int r = 0; r < w->TotalsListBox->ListCount(); ++r)
            for (int c = 0; c <= 5; ++c)
                cells << w->TotalsListBox->Cell(r, c);
        return cells;
    }
    // What the tab on show shows when the user has just switched to it: the view it must show
    // already.
    template <typename Read> auto Revisited(int tab, Read read)
    {
        w->TabPanel->SetValue(kLogTab);
        w->TabPanel->SetValue(tab);
        return read();
    }

    // A log of three years of runs whose newest entry names a picture that is gone (its route) and
    // one that is there (in its comment), opened with everything selected.
    void OpenLongLogWithPictures()
    {
        const QString path = dataDir.filePath(QStringLiteral("Years.kov"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(dataDir.filePath(QStringLiteral("shown.jpg")), "JPG"));
        ScenarioLog::WriteAll(path, ScenarioLog::Runs(Date(2024, 1, 1), 1080) +
                                        "12/16/26\tTR\t3M\t24:00\t8:00\tgone.gif\tsee shown.jpg\r");
        Open(path);
        ASSERT_EQ(Globals::numSelected, Globals::numEntries);
    }

    // The commands that change nothing the Journal, the Calendar, the Totals or the Graph show (or,
    // for the week start, only where the weeks fall; for the selection, only what is counted), each
    // chosen as the user does. The calorie weight changes at each use, so that the command has work
    // to do; the week's first day goes from Monday to Sunday and back, then round all three.
    struct Command
    {
        const char* name;
        bool newWeekStart;
        std::function<void()> run;
        // The command selects other entries.
        bool newSelection = false;
    };
    // User Preferences, OK with the week starting on another day (1 Monday, 2 Saturday, 3 Sunday).
    Command WeekStart(const char* name, int startWeek)
    {
        return {name, true, [startWeek] {
                    ASSERT_NE(Globals::prefs[Globals::kStartWeek], startWeek);
                    Choose("ConfigureMenu", "PrefsMenu");
                    Dialogs::PrefsWindow* prefs = PrefsWindow();
                    ASSERT_TRUE(ShowActive(prefs));
                    QTest::mouseClick(prefs->DateFormatUS, Qt::LeftButton);
                    QTest::mouseClick(startWeek == 1   ? prefs->StartMonday
                                      : startWeek == 2 ? prefs->StartSaturday
                                                       : prefs->StartSunday,
                                      Qt::LeftButton);
                    QTest::mouseClick(prefs->PrefsOK, Qt::LeftButton);
                    ASSERT_FALSE(prefs->isVisible());
                    ASSERT_EQ(Globals::prefs[Globals::kStartWeek], startWeek);
                }};
    }
    std::vector<Command> Commands()
    {
        return {
            {"Calorie Calculations, OK with a new weight", false,
             [this] {
                 Choose("ConfigureMenu", "CaloriesMenu");
                 Totals::CaloriesWindow* calories = CaloriesWindow();
                 ASSERT_TRUE(ShowActive(calories));
                 QTest::mouseClick(calories->CalFixed, Qt::LeftButton);
                 calories->CalWt->SetText(QString());
                 QTest::keyClicks(calories->CalWt->LineEditor(), QString::number(150 + 10 * ++weightChanges));
                 QTest::mouseClick(calories->CalOK, Qt::LeftButton);
                 ASSERT_FALSE(calories->isVisible());
             }},
            {"Races Only", false,
             [] {
                 Choose("SelectMenu", "SelectRaces");
                 ASSERT_LT(Globals::numSelected, Globals::numEntries);
             },
             true},
            {"All, after Races Only", false,
             [] {
                 Choose("SelectMenu", "SelectAll");
                 ASSERT_EQ(Globals::numSelected, Globals::numEntries);
             },
             true},
            WeekStart("User Preferences, OK with the week starting on Sunday", 3),
            WeekStart("User Preferences, OK with the week starting on Monday again", 1),
            WeekStart("User Preferences, OK with the week starting on Saturday", 2),
            WeekStart("User Preferences, OK with the week starting on Sunday after Saturday", 3),
            WeekStart("User Preferences, OK with the week starting on Monday after Sunday", 1),
            {"Show Selected Only, already checked", false,
             [] {
                 ASSERT_TRUE(ShowSelectedMenu()->isChecked());
                 Choose("SelectMenu", "ShowSelectedMenu");
             }},
            {"Show All, Highlight Selected", false,
             [] {
                 Choose("SelectMenu", "HighlightSelectedMenu");
                 // Back as it was, for the next command.
                 Choose("SelectMenu", "ShowSelectedMenu");
             }},
            {"All, with every entry selected", false,
             [] {
                 ASSERT_EQ(Globals::numSelected, Globals::numEntries);
                 Choose("SelectMenu", "SelectAll");
             }},
        };
    }

    QTemporaryDir prefsDir;
    QTemporaryDir dataDir;
    int weightChanges = 0;
    std::unique_ptr<App> app;
    KOVX* w = nullptr;
    ScriptedPrompts prompts;
    QString logA;
    QString logB;
};

// The races of the generated log B.
int RacesOfTheLog()
{
    int races = 0;
    for (int i = 0; i < Globals::numEntries; ++i)
        races += Globals::entry[i].section(u'\t', 1, 1).startsWith(u'R') ? 1 : 0;
    return races;
}

TEST_F(ViewsScenario, RacesOnlyOnEachViewShowsTheRaces)
{
    Open(logB);
    const int races = RacesOfTheLog();
    ASSERT_GE(races, 5);
    ASSERT_LT(races, Globals::numEntries);

    for (const int tab : {kLogTab, kTotalsTab, kGraphTab, kCalendarTab}) {
        SCOPED_TRACE(tab);
        Choose("SelectMenu", "SelectAll");
        w->TabPanel->SetValue(tab);
        const QStringList totalsBefore = TotalsCells();
        const QStringList graphBefore = GraphPicture();
        CalendarPicture();

        Choose("SelectMenu", "SelectRaces");
        EXPECT_EQ(w->TabPanel->Value(), tab) << "the view stays";
        EXPECT_EQ(Globals::numSelected, races);
        switch (tab) {
        case kLogTab:
            ASSERT_EQ(w->LogListBox->ListCount(), races);
            for (int r = 0; r < races; ++r)
                EXPECT_EQ(w->LogListBox->Cell(r, 2), QStringLiteral("6.2M")) << r;
            EXPECT_EQ(w->LogCount->Text(),
                      QStringLiteral("Displaying %1 out of %2 entries").arg(races).arg(Globals::numEntries));
            break;
        case kTotalsTab: {
            const QStringList shown = TotalsCells();
            EXPECT_NE(shown, totalsBefore);
            EXPECT_EQ(shown, Revisited(kTotalsTab, [this] { return TotalsCells(); }));
            EXPECT_TRUE(shown.join(u' ').contains(QStringLiteral("6.2"))) << shown.join(u' ').toStdString();
            break;
        }
        case kGraphTab: {
            const QStringList shown = GraphPicture();
            EXPECT_FALSE(shown.isEmpty()) << "the graph is drawn again";
            EXPECT_NE(shown, graphBefore);
            EXPECT_EQ(shown, Revisited(kGraphTab, [this] { return GraphPicture(); }));
            break;
        }
        case kCalendarTab: {
            const QString shown = CalendarPicture().join(u'\n');
            EXPECT_TRUE(shown.contains(QStringLiteral("(45:00)"))) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("(40:00)"))) << shown.toStdString();
            break;
        }
        default:
            break;
        }
    }
}

TEST_F(ViewsScenario, ASelectCommandOnTheGraphKeepsItsPeriodsAndBars)
{
    Open(logB);
    w->GraphPeriodPopup->SetListIndex(1); // months, then back to weeks: the weekly rows
    w->GraphPeriodPopup->SetListIndex(0);
    w->TabPanel->SetValue(kGraphTab);
    w->GraphPeriodsPopup->SetListIndex(1); // 26 weeks
    const QStringList before = GraphPicture();
    ASSERT_FALSE(before.isEmpty());

    for (const char* item : {"SelectAll", "HighlightSelectedMenu", "ShowSelectedMenu"}) {
        SCOPED_TRACE(item);
        Choose("SelectMenu", item);
        // The window loses and regains the focus, as it does when a menu closes: the canvas draws.
        w->Deactivate();
        EXPECT_EQ(GraphPicture(), before);
        EXPECT_EQ(w->GraphPeriodsPopup->Text(), QStringLiteral("26"));
        EXPECT_EQ(w->GraphPeriodPopup->ListIndex(), 0);
    }
}

TEST_F(ViewsScenario, TheGraphsPeriodsChosenAtQuitComeBackAtTheNextStart)
{
    // The first start, without a preferences file: weekly totals, the weekly numbers of periods.
    ASSERT_FALSE(QFile::exists(prefsDir.filePath(PrefsFile::kFileName)));
    EXPECT_EQ(Rows(w->GraphPeriodsPopup),
              (QStringList{QStringLiteral("13"), QStringLiteral("26"), QStringLiteral("52"), QStringLiteral("104")}));
    EXPECT_EQ(w->GraphPeriodsPopup->Text(), QStringLiteral("13"));

    Open(logB);
    w->TabPanel->SetValue(kGraphTab);
    w->GraphPeriodPopup->SetListIndex(0);  // Weeks
    w->GraphPeriodsPopup->SetListIndex(2); // 52
    ASSERT_EQ(w->GraphPeriodsPopup->Text(), QStringLiteral("52"));
    ASSERT_TRUE(app->DoQuit());
    KOVX::appQuitting = false;

    // The next start reads the preferences file written at quit.
    Globals::Reset();
    Start();
    EXPECT_EQ(w->TotalsSelector->Value(), 0);
    EXPECT_EQ(w->GraphPeriodPopup->ListIndex(), 0);
    EXPECT_EQ(w->GraphPeriodsPopup->Text(), QStringLiteral("52"));
    EXPECT_EQ(Rows(w->GraphPeriodsPopup),
              (QStringList{QStringLiteral("13"), QStringLiteral("26"), QStringLiteral("52"), QStringLiteral("104")}));
}

TEST_F(ViewsScenario, OpenOrRevertRefreshesTheTotalsGraphAndCalendarOnShow)
{
    for (const int tab : {kTotalsTab, kGraphTab, kCalendarTab}) {
        SCOPED_TRACE(tab);
        Open(logA);
        w->TabPanel->SetValue(tab);
        const auto read = [this, tab] {
            return tab == kTotalsTab ? TotalsCells() : tab == kGraphTab ? GraphPicture() : CalendarPicture();
        };
        const QStringList spring = read();
        if (tab == kCalendarTab) {
            EXPECT_TRUE(spring.join(u'\n').contains(QStringLiteral("June 1, 2026"))) << "the log's newest week";
        }

        Open(logB);
        const QStringList autumn = read();
        EXPECT_NE(autumn, spring);
        ASSERT_FALSE(autumn.isEmpty());
        EXPECT_EQ(autumn, Revisited(tab, read));
        if (tab == kCalendarTab) {
            EXPECT_TRUE(autumn.join(u'\n').contains(QStringLiteral("November 16, 2026")));
            EXPECT_TRUE(autumn.join(u'\n').contains(QStringLiteral("Park")));
        }

        // An entry deleted by mistake, and Revert to Saved while the view shows again.
        DeleteTheNewestEntry();
        w->TabPanel->SetValue(tab);
        ASSERT_NE(read(), autumn);
        Revert();
        EXPECT_EQ(read(), autumn);
    }
}

TEST_F(ViewsScenario, TheCaloriesColumnIsFilledAfterOpenAndRevert)
{
    Open(logA);
    w->TabPanel->SetValue(kLogTab);
    QTest::mouseClick(w->PaceCalsImage, Qt::LeftButton, {}, QPoint(6, 6));
    ASSERT_TRUE(Globals::showCals);
    ASSERT_EQ(w->PaceColHeadLog->Text(), QStringLiteral("Cals"));
    const auto everyRowHasCalories = [this] {
        if (w->LogListBox->ListCount() == 0)
            return false;
        for (int r = 0; r < w->LogListBox->ListCount(); ++r)
            if (w->LogListBox->Cell(r, 4).isEmpty())
                return false;
        return true;
    };
    EXPECT_TRUE(everyRowHasCalories());

    Open(logB);
    EXPECT_TRUE(everyRowHasCalories()) << "after Open";
    DeleteTheNewestEntry();
    w->TabPanel->SetValue(kLogTab);
    ASSERT_TRUE(everyRowHasCalories());
    Revert();
    EXPECT_TRUE(everyRowHasCalories()) << "after Revert to Saved";
}

TEST_F(ViewsScenario, TheJournalShowsTheNewLogAfterOpenAndTheBlankPageAfterNew)
{
    Open(logA);
    w->TabPanel->SetValue(kJournalTab);
    const QString springDay = w->DayDate->Text();
    ASSERT_FALSE(springDay.isEmpty());
    // The user steps back to an older entry.
    Globals::selectedEntry = 3;
    w->DisplaySelectedEntry();
    ASSERT_EQ(w->DayRoute->Text(), QStringLiteral("Hills"));

    Open(logB);
    EXPECT_EQ(w->TabPanel->Value(), kJournalTab);
    EXPECT_EQ(Globals::selectedEntry, Globals::numEntries - 1) << "the newest selected entry";
    EXPECT_EQ(w->DayRoute->Text(), QStringLiteral("Race course"));
    EXPECT_EQ(w->DayComment->Text(), QStringLiteral("Race day"));
    EXPECT_NE(w->DayDate->Text(), springDay);
    EXPECT_EQ(w->DayDate->Text(), Revisited(kJournalTab, [this] { return w->DayDate->Text(); }));
    EXPECT_TRUE(w->DayDelete->Enabled());

    NewLog();
    EXPECT_EQ(w->TabPanel->Value(), kJournalTab);
    for (const Platform::StaticText* text : {w->DayIndex, w->DayDate, w->DaySport, w->DayDistance, w->DayTime})
        EXPECT_TRUE(text->Text().isEmpty()) << text->objectName().toStdString();
    EXPECT_TRUE(w->DayRoute->Text().isEmpty());
    EXPECT_TRUE(w->DayComment->Text().isEmpty());
    EXPECT_EQ(Globals::viewBuffer, nullptr);
    EXPECT_FALSE(w->DayDelete->Enabled());
    EXPECT_FALSE(w->DayModify->Enabled());
    EXPECT_FALSE(w->DayDuplicate->Enabled());
}

TEST_F(ViewsScenario, TheCountLineDescribesTheListAfterNewAndAfterTheLastEntryIsDeleted)
{
    Open(logB);
    Choose("SelectMenu", "SelectRaces");
    w->TabPanel->SetValue(kLogTab);
    ASSERT_TRUE(w->LogCount->Text().startsWith(QStringLiteral("Displaying ")));
    ASSERT_TRUE(w->LogCount->Text().endsWith(QStringLiteral(" out of %1 entries").arg(Globals::numEntries)));

    NewLog();
    EXPECT_EQ(w->LogListBox->ListCount(), 0);
    EXPECT_EQ(w->LogCount->Text(), QStringLiteral("Displaying all 0 entries"));

    // A log of one entry; the Journal deletes it.
    const QString single = dataDir.filePath(QStringLiteral("Single.kov"));
    ScenarioLog::WriteAll(single, "Sports List: 1\rRunning\tRMmpm\rPreferences: 1  1  1  1  1  0  0\rRoutes: 0\rKeywords: "
                     "0\r12/01/26\tTR\t5M\t40:00\t8:00\tPark\t\r");
    Open(single);
    ASSERT_EQ(w->LogCount->Text(), QStringLiteral("Displaying all 1 entries"));
    w->TabPanel->SetValue(kJournalTab);
    DeleteTheNewestEntry();
    ASSERT_EQ(Globals::numEntries, 0);
    EXPECT_EQ(w->LogListBox->ListCount(), 0);
    EXPECT_EQ(w->LogCount->Text(), QStringLiteral("Displaying all 0 entries"));
}

// A new weight changes only the Cals column: the Log list stays scrolled to the middle, on the row the
// user chose, with the new weight's calories in that column.
TEST_F(ViewsScenario, ANewWeightKeepsTheLogListOnItsRowsWithTheNewCalories)
{
    OpenLongLogWithPictures();
    w->TabPanel->SetValue(kLogTab);
    QTest::mouseClick(w->PaceCalsImage, Qt::LeftButton, {}, QPoint(6, 6));
    ASSERT_TRUE(Globals::showCals);
    const int end = w->LogListBox->ScrollPosition();
    ASSERT_GT(end, 100);
    w->LogListBox->SetScrollPosition(end / 2);
    w->LogListBox->SetListIndex(end / 2 + 2);
    for (int change = 0; change < 2; ++change) {
        SCOPED_TRACE(change);
        const QString calories = w->LogListBox->Cell(end / 2 + 2, 4);
        ASSERT_FALSE(calories.isEmpty());
        Commands().front().run();
        EXPECT_EQ(w->LogListBox->ScrollPosition(), end / 2);
        EXPECT_EQ(w->LogListBox->ListIndex(), end / 2 + 2);
        EXPECT_NE(w->LogListBox->Cell(end / 2 + 2, 4), calories) << "the new weight's calories";
        EXPECT_EQ(w->LogListBox->ListCount(), Globals::numEntries);
    }
}

// Each command keeps the Journal on its entry and its picture, and asks nothing the user has
// answered already.
TEST_F(ViewsScenario, CommandsThatChangeNothingOnTheJournalKeepItsEntryAndAskNothingAgain)
{
    ASSERT_TRUE(ShowActive(w));
    OpenLongLogWithPictures();
    const int newest = Globals::numEntries - 1;
    const auto showJournalWithClickedPicture = [&] {
        // The route's picture is gone: the user declines to name a folder, then clicks the
        // comment's picture, which shows.
        prompts.ExpectOkCancel(kPictureFolder, false);
        w->TabPanel->SetValue(kLogTab);
        w->TabPanel->SetValue(kJournalTab);
        ASSERT_TRUE(prompts.Done());
        ASSERT_EQ(Globals::selectedEntry, newest);
        ASSERT_EQ(Globals::viewBuffer, nullptr);
        ClickCharacter(w->DayComment, int(w->DayComment->Text().indexOf(QStringLiteral("shown"))) + 1);
        ASSERT_NE(Globals::viewBuffer, nullptr);
    };

    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        // A new selection shows the Log tab from the Journal, which then shows a selected entry.
        if (command.newSelection)
            continue;
        showJournalWithClickedPicture();
        const std::shared_ptr<Picture> clicked = Globals::viewBuffer;
        const QString page = w->DayDate->Text() + w->DayRoute->Text() + w->DayComment->Text();
        const int asked = int(prompts.Asked().size());

        command.run();
        EXPECT_EQ(int(prompts.Asked().size()), asked) << "no question again";
        EXPECT_EQ(Globals::selectedEntry, newest);
        // "All" shows the Log tab from the Journal; the Journal shows what it showed.
        if (w->TabPanel->Value() == kJournalTab) {
            EXPECT_EQ(Globals::viewBuffer, clicked) << "the picture the click loaded stays";
        }
        EXPECT_EQ(w->DayDate->Text() + w->DayRoute->Text() + w->DayComment->Text(), page);
    }
}

// Each command keeps the four-week Calendar on the weeks it was scrolled back to, a new selection
// included; a new week start shows the weeks that share the most days with them, and the week start
// it had before gives back the weeks it showed then; showing the tab again keeps them. The switch to
// four weeks leaves the scroll bar counting single weeks until the tab is shown again: a new
// selection keeps the weeks all the same.
TEST_F(ViewsScenario, CommandsThatChangeNothingOnTheCalendarKeepItsWeeks)
{
    OpenLongLogWithPictures();
    w->TabPanel->SetValue(kCalendarTab);
    w->NumWeeksSelector->SetValue(1);
    w->WeekScroll->SetValue(w->WeekScroll->Value() - 3);
    ASSERT_EQ(w->WeekScroll->Maximum() - w->WeekScroll->Value(), 3);
    // The first day shown under each week start met so far.
    std::map<int, int64_t> firstDayOf{{Globals::prefs[Globals::kStartWeek], Globals::firstDisplayedWeek->DayNumber()}};
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        ASSERT_TRUE(Globals::firstDisplayedWeek.has_value());
        const int64_t firstDay = Globals::firstDisplayedWeek->DayNumber();
        w->Deactivate();
        const QStringList picture = CalendarPicture();
        command.run();
        EXPECT_EQ(w->TabPanel->Value(), kCalendarTab);
        w->Deactivate();
        const int startWeek = Globals::prefs[Globals::kStartWeek];
        const int64_t expected = command.newWeekStart
                                     ? LogModel::NearestWeekStart(Date::FromDayNumber(firstDay), startWeek).DayNumber()
                                     : firstDay;
        EXPECT_EQ(Globals::firstDisplayedWeek->DayNumber(), expected);
        if (command.newWeekStart) {
            EXPECT_LE(std::abs(expected - firstDay), 2) << "the weeks share five days or more";
            if (firstDayOf.contains(startWeek)) {
                EXPECT_EQ(Globals::firstDisplayedWeek->DayNumber(), firstDayOf[startWeek]) << "back where it was";
            }
            firstDayOf[startWeek] = Globals::firstDisplayedWeek->DayNumber();
        } else if (command.newSelection) {
            EXPECT_NE(CalendarPicture(), picture) << "the weeks show the new selection";
        } else {
            EXPECT_EQ(CalendarPicture(), picture);
        }
        EXPECT_EQ(w->NumWeeksSelector->Value(), 1);
        if (command.newWeekStart || command.newSelection) {
            EXPECT_EQ(Revisited(kCalendarTab, [] { return Globals::firstDisplayedWeek->DayNumber(); }), expected)
                << "the scroll bar counts the weeks as they now fall: showing the tab again keeps them";
        }
    }
}

// Each command keeps the Weekly and the Monthly Totals scrolled to the middle on the period they
// showed: a new selection at the same period (or, without it, the first after it), a new week start
// at the week that shares the most days with it; the week start or the selection they had before
// gives back the rows they showed then.
TEST_F(ViewsScenario, CommandsThatChangeNothingOnTheTotalsKeepTheirScrollPosition)
{
    OpenLongLogWithPictures();
    w->TabPanel->SetValue(kTotalsTab);
    // The first day of the period whose block holds the first row in view.
    const auto topPeriod = [this] {
        for (int r = w->TotalsListBox->ScrollPosition(); r >= 0; --r) {
            const QString label = w->TotalsListBox->Cell(r, 0);
            if (label.isEmpty())
                continue;
            Date day;
            if (!label.contains(u'/'))
                day = Date(label.section(u' ', 1).toInt(),
                           QDate::fromString(label.left(3), QStringLiteral("MMM")).month(), 1);
            else
                LogModel::CustomParseDate(LogModel::ExpandDateString(label), day);
            return day.DayNumber();
        }
        return int64_t(0);
    };
    for (const int kind : {1, 0}) {
        SCOPED_TRACE(kind == 0 ? "Weekly" : "Monthly");
        w->TotalsSelector->SetValue(kind);
        const int rows = w->TotalsListBox->ListCount();
        const int end = w->TotalsListBox->ScrollPosition();
        ASSERT_GT(end, 8) << rows << " rows of totals scroll";
        w->TotalsListBox->SetScrollPosition(end / 2 + 1);
        std::map<int, int> rowOf{{Globals::prefs[Globals::kStartWeek], end / 2 + 1}};
        int beforeRaces = -1;
        for (const Command& command : Commands()) {
            SCOPED_TRACE(command.name);
            const QStringList cells = TotalsCells();
            const int row = w->TotalsListBox->ScrollPosition();
            const int64_t period = topPeriod();
            command.run();
            ASSERT_EQ(w->TabPanel->Value(), kTotalsTab);
            const int startWeek = Globals::prefs[Globals::kStartWeek];
            if (command.newSelection) {
                EXPECT_NE(TotalsCells(), cells);
                if (Globals::numSelected < Globals::numEntries) {
                    beforeRaces = row;
                    EXPECT_LT(w->TotalsListBox->ScrollPosition(), w->TotalsListBox->ListCount() / 2)
                        << "not at the end of the races' totals";
                    if (kind == 1) {
                        EXPECT_EQ(topPeriod(), period) << "every month has a race";
                    } else {
                        EXPECT_GE(topPeriod(), period);
                        EXPECT_LT(topPeriod(), period + 21) << "a race every three weeks";
                    }
                } else {
                    EXPECT_EQ(w->TotalsListBox->ScrollPosition(), beforeRaces) << "back where it was";
                }
            } else if (command.newWeekStart && kind == 0) {
                EXPECT_EQ(topPeriod(), LogModel::NearestWeekStart(Date::FromDayNumber(period), startWeek).DayNumber());
                if (rowOf.contains(startWeek)) {
                    EXPECT_EQ(w->TotalsListBox->ScrollPosition(), rowOf[startWeek]) << "back where it was";
                }
                rowOf[startWeek] = w->TotalsListBox->ScrollPosition();
            } else {
                EXPECT_EQ(w->TotalsListBox->ScrollPosition(), row);
                EXPECT_EQ(TotalsCells(), cells) << "months do not move with the week start";
            }
        }
    }
}

// Each command keeps a 13-week Time graph scrolled back three weeks on its span, a new selection
// included; a new week start ends it with the week that shares the most days with the week it ended
// with, and the week start it had before gives back the span it showed then. A new weight draws the
// Calories graph again over the same span.
TEST_F(ViewsScenario, CommandsThatChangeNothingOnTheGraphKeepItsSpan)
{
    OpenLongLogWithPictures();
    w->TabPanel->SetValue(kGraphTab);
    ASSERT_EQ(w->GraphTypePopup->Text(), QStringLiteral("Time"));
    ASSERT_EQ(w->GraphPeriodsPopup->Text(), QStringLiteral("13"));
    for (int back = 0; back < 3; ++back)
        w->GraphScroll->SetValue(w->GraphScroll->Value() - 1);
    ASSERT_EQ(w->GraphScroll->Maximum() - w->GraphScroll->Value(), 3);
    std::map<int, int64_t> lastShownOf{{Globals::prefs[Globals::kStartWeek], Globals::graphDate.DayNumber()}};
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        const int64_t lastShown = Globals::graphDate.DayNumber();
        const int scrolled = w->GraphScroll->Value();
        w->Deactivate();
        const QStringList picture = GraphPicture();
        command.run();
        ASSERT_EQ(w->TabPanel->Value(), kGraphTab);
        w->Deactivate();
        // The scroll bar counts the weeks from the graph's newest one.
        EXPECT_EQ(w->GraphScroll->Maximum() - w->GraphScroll->Value(),
                  (Globals::maximumGraphDate.DayNumber() - Globals::graphDate.DayNumber()) / 7);
        if (command.newWeekStart) {
            const int startWeek = Globals::prefs[Globals::kStartWeek];
            const Date week = LogModel::NearestWeekStart(Date::FromDayNumber(lastShown), startWeek);
            EXPECT_EQ(Globals::graphDate.DayNumber(), week.DayNumber());
            if (lastShownOf.contains(startWeek)) {
                EXPECT_EQ(Globals::graphDate.DayNumber(), lastShownOf[startWeek]) << "back where it was";
            }
            lastShownOf[startWeek] = Globals::graphDate.DayNumber();
        } else if (command.newSelection) {
            // Races are run every three weeks up to the log's last week: the weeks stay.
            EXPECT_EQ(Globals::graphDate.DayNumber(), lastShown);
            EXPECT_NE(GraphPicture(), picture) << "the bars sum the new selection";
        } else {
            EXPECT_EQ(Globals::graphDate.DayNumber(), lastShown);
            EXPECT_EQ(w->GraphScroll->Value(), scrolled);
            EXPECT_EQ(GraphPicture(), picture);
        }
        EXPECT_EQ(w->GraphPeriodsPopup->Text(), QStringLiteral("13"));
    }

    w->GraphTypePopup->SetListIndex(4);
    ASSERT_EQ(w->GraphTypePopup->Text(), QStringLiteral("Calories Burned"));
    const QStringList before = GraphPicture();
    const int64_t lastShown = Globals::graphDate.DayNumber();
    Commands().front().run();
    EXPECT_EQ(Globals::graphDate.DayNumber(), lastShown);
    EXPECT_NE(GraphPicture(), before) << "the bars burn the new weight's calories";
}

// A log written elsewhere holds a date with one-digit parts; the user merges the log's own file into
// it. The merged copy of that entry goes among the entries of its day, the lists show the log in date
// order with its date zero-filled, and the Weekly Totals show its week once.
TEST_F(ViewsScenario, AMergedEntryWithAShortDateTakesItsPlaceAmongItsDays)
{
    struct Case
    {
        const char* file;
        const char* prefs;
        QStringList dates; // January, March (short), April
        QStringList shown;
    };
    const Case cases[] = {
        {"MonthFirst.kov",
         "2  1  1  1  1  0  0",
         {"01/05/08", "3/5/08", "04/01/08"},
         {"01/05/08", "01/05/08", "03/05/08", "03/05/08", "04/01/08", "04/01/08"}},
        {"DayFirst.kov",
         "2  1  1  2  1  0  0",
         {"05/01/08", "5/3/08", "01/04/08"},
         {"05/01/08", "05/01/08", "05/03/08", "05/03/08", "01/04/08", "01/04/08"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dataDir.filePath(QLatin1String(c.file));
        QByteArray bytes =
            "Sports List: 1\rRunning\tRMmpm\rPreferences: " + QByteArray(c.prefs) + "\rRoutes: 0\rKeywords: 0\r";
        for (const QString& date : c.dates)
            bytes += date.toLatin1() + "\tTR\t5M\t40:00\t8:00\tPark\tEasy\r";
        ScenarioLog::WriteAll(path, bytes);
        if (Globals::modifiedLog)
            prompts.ExpectCaution(QStringLiteral("You have made changes to your log. Are you sure you want to open "
                                                 "another file without saving your changes?"),
                                  Platform::Choice::Alternate);
        Open(path);

        prompts.ExpectOpenFile(path);
        Choose("FileMenu", "MergeMenu");
        ASSERT_TRUE(prompts.Done());
        ASSERT_EQ(Globals::numEntries, 6);
        QStringList shown;
        for (int r = 0; r < w->LogListBox->ListCount(); ++r)
            shown << w->LogListBox->Cell(r, 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(Globals::entry.InDateOrder(Globals::prefs[Globals::kDateFormat]));

        w->TabPanel->SetValue(kTotalsTab);
        ASSERT_EQ(w->TotalsSelector->Value(), 0) << "Weekly";
        int weekOfMarch3 = 0;
        for (int r = 0; r < w->TotalsListBox->ListCount(); ++r)
            weekOfMarch3 += w->TotalsListBox->Cell(r, 0) == QStringLiteral("03/03/08") ? 1 : 0;
        EXPECT_EQ(weekOfMarch3, 1) << TotalsCells().join(u'|').toStdString();
        w->TabPanel->SetValue(kLogTab);
    }
}

} // namespace
