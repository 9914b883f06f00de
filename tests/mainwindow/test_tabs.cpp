// Tab switching and the window's own events on the real window: the print item follows the tab,
// the Select tab takes the focus to its first date, the Calendar's scroll range follows the log's
// span of weeks, the canvases draw once per request and keep their drawing in between, activation
// clears the paint-once flags, and closing the window saves by the log's preference and quits.

#include "app/App.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/HandlerLog.h"
#include "platform/PreferencesFolder.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An entry of the log on `date` (month first); the other fields do not matter here.
QString Entry(const char* date)
{
    return QString::fromLatin1(date) + QStringLiteral("\tR\t5\t30:00\tT\t\t");
}

void SetLog(std::initializer_list<const char*> dates)
{
    Globals::entry.clear();
    for (const char* date : dates)
        Globals::entry.append(Entry(date));
    Globals::numEntries = int(Globals::entry.size());
}

QStringList CallsNamed(const QString& part)
{
    return Platform::HandlerLog::Calls().filter(part);
}

class Tabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        Globals::osVersion = 10.5F;
        window = KOVX::Instance();
        window->TabPanel->SetValue(0);
        // The entry form lets the focus leave its date field only with a date in it.
        window->DateField->SetText(QStringLiteral("03/04/09"));
        // The Calendar's scroll bar as designed.
        window->WeekScroll->SetMinimum(0);
        window->WeekScroll->SetMaximum(100);
        window->WeekScroll->SetValue(0);
        Platform::HandlerLog::Clear();
    }
    void TearDown() override
    {
        window->TabPanel->SetValue(0);
        KOVX::appQuitting = false;
        Globals::Reset();
    }

    KOVX* window = nullptr;
};

TEST_F(Tabs, ThePrintItemNamesWhatTheTabPrints)
{
    const char* const captions[] = {"Print Log",    "Print Log",   "Print Journal", "Print Calendar",
                                    "Print Totals", "Print Graph", "Print Log"};
    ASSERT_NE(window->PrintMenu(), nullptr);
    // Back and forth, so that every caption is written, not left from before.
    for (int tab : {5, 0, 2, 1, 3, 6, 4, 5, 2, 0}) {
        window->TabPanel->SetValue(tab);
        EXPECT_EQ(window->PrintMenu()->text(), QString::fromLatin1(captions[tab])) << "tab " << tab;
    }
}

TEST_F(Tabs, SwitchingBetweenDataEntryAndLogChangesNothingElse)
{
    Globals::noWeekCanvasPaint = true;
    Globals::noGraphCanvasPaint = true;
    window->TabPanel->SetValue(1);
    window->TabPanel->SetValue(0);
    EXPECT_EQ(Platform::HandlerLog::Calls(), (QStringList{"TabPanel_Change", "TabPanel_Change"}));
    EXPECT_TRUE(Globals::noWeekCanvasPaint);
    EXPECT_TRUE(Globals::noGraphCanvasPaint);
}

TEST_F(Tabs, TheSelectTabPutsTheFocusInItsFirstDate)
{
    ASSERT_TRUE(ShowActive(window));
    for (Platform::Control* before : std::initializer_list<Platform::Control*>{
             window->SelectTime1, window->SelectCommentField, window->Date2Field, window->Date1Field}) {
        SCOPED_TRACE(before->Name().toStdString());
        window->TabPanel->SetValue(6);
        before->SetFocus();
        window->TabPanel->SetValue(0);
        // The entry form's date field has the focus and holds no date: its check refuses it, but
        // cannot take the focus back into a tab that is no longer on show.
        window->DateField->SetText(QString());
        window->DateField->SetFocus();
        ASSERT_TRUE(window->DateField->HasFocus());
        Globals::selectFocusField = 5;
        Platform::HandlerLog::Clear();
        window->TabPanel->SetValue(6);
        EXPECT_TRUE(window->Date1Field->HasFocus());
        EXPECT_EQ(Globals::selectFocusField, 1);
        EXPECT_EQ(CallsNamed(QStringLiteral("GotFocus")), QStringList{"Date1Field_GotFocus"});
    }
}

TEST_F(Tabs, LeavingTheUntouchedEntryFormForTheSelectTabShowsNothing)
{
    ASSERT_TRUE(ShowActive(window));
    // The form as start-up leaves it: today's date, the focus in the date field. Any message would
    // fail the test (no prompt is scripted).
    window->ClearButton->Push();
    const QString today = window->DateField->Text();
    ASSERT_TRUE(window->DateField->HasFocus());
    Platform::HandlerLog::Clear();
    window->TabPanel->SetValue(6);
    EXPECT_TRUE(window->Date1Field->HasFocus());
    EXPECT_EQ(CallsNamed(QStringLiteral("GotFocus")), QStringList{"Date1Field_GotFocus"});
    window->TabPanel->SetValue(0);
    EXPECT_EQ(window->DateField->Text(), today);
}

TEST_F(Tabs, TheCalendarsScrollRangeFollowsTheLogsSpanOfWeeks)
{
    struct Case
    {
        const char* log;
        std::initializer_list<const char*> dates;
        int numDisplayWeeks;
        int selector;
        int maximum;
    };
    const Case cases[] = {
        {"empty", {}, 1, 0, 0},
        {"empty", {}, 4, 1, -2},
        {"one entry", {"03/04/26"}, 1, 0, 0},
        {"one entry", {"03/04/26"}, 4, 1, -2},
        {"three weeks", {"01/05/26", "01/07/26", "01/19/26"}, 1, 0, 2},
        {"three weeks", {"01/05/26", "01/07/26", "01/19/26"}, 4, 1, 0},
        {"two entries in one week", {"01/06/26", "01/08/26"}, 1, 0, 0},
        // A preferences file edited by hand: any number but 1 shows four weeks.
        {"three weeks", {"01/05/26", "01/07/26", "01/19/26"}, 7, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.log) + ", " + std::to_string(c.numDisplayWeeks) + " weeks shown");
        SetUp();
        SetLog(c.dates);
        Globals::numDisplayWeeks = c.numDisplayWeeks;
        window->TabPanel->SetValue(3);
        EXPECT_EQ(window->NumWeeksSelector->Value(), c.selector);
        EXPECT_EQ(window->WeekScroll->Maximum(), c.maximum);
        EXPECT_EQ(window->WeekScroll->Value(), c.maximum) << "the newest weeks are shown";
        EXPECT_FALSE(Globals::noWeekCanvasPaint);
        // The selector's handling first, then the scroll bar's, once each. The form's field gives up
        // the keyboard as its tab goes away when an earlier test left it there; that is no part of this.
        QStringList calls = Platform::HandlerLog::Calls();
        calls.removeIf([](const QString& call) { return call.endsWith(QStringLiteral("_LostFocus")); });
        EXPECT_EQ(calls, (QStringList{"TabPanel_Change", "NumWeeksSelector_Change", "WeekScroll_ValueChanged"}));
    }
}

TEST_F(Tabs, ASpanThatGivesTheSameMaximumLeavesTheCalendarWhereItWas)
{
    // 101 weeks in the one-week view: the designed maximum 100 already fits.
    SetLog({"01/06/25", "06/02/25", "12/07/26"});
    window->WeekScroll->SetValue(37);
    Platform::HandlerLog::Clear();
    window->TabPanel->SetValue(3);
    EXPECT_EQ(window->WeekScroll->Maximum(), 100);
    EXPECT_EQ(window->WeekScroll->Value(), 37);
    EXPECT_TRUE(CallsNamed(QStringLiteral("WeekScroll")).isEmpty());
}

TEST_F(Tabs, TheCalendarKeepsTheUsersWeekUntilTheLogGrowsIntoANewWeek)
{
    SetLog({"01/05/26", "01/19/26"});
    window->TabPanel->SetValue(3);
    ASSERT_EQ(window->WeekScroll->Value(), 2);
    window->WeekScroll->SetValue(0); // the user scrolls back
    window->TabPanel->SetValue(0);
    window->TabPanel->SetValue(3);
    EXPECT_EQ(window->WeekScroll->Value(), 0);
    // An entry in a later week: the next showing goes to the newest week.
    Globals::entry.append(Entry("01/27/26"));
    Globals::numEntries = int(Globals::entry.size());
    window->TabPanel->SetValue(0);
    window->TabPanel->SetValue(3);
    EXPECT_EQ(window->WeekScroll->Maximum(), 3);
    EXPECT_EQ(window->WeekScroll->Value(), 3);
}

TEST_F(Tabs, TheFirstAndLastEntriesDecideTheSpanSelectedOrNot)
{
    SetLog({"01/05/26", "01/12/26", "01/19/26", "01/26/26"});
    Globals::numSelected = 0;
    window->TabPanel->SetValue(3);
    EXPECT_EQ(window->WeekScroll->Maximum(), 3);
}

TEST_F(Tabs, ShowingTheGraphLetsItDrawOnce)
{
    Globals::noGraphCanvasPaint = true;
    window->TabPanel->SetValue(5);
    EXPECT_FALSE(Globals::noGraphCanvasPaint);
    Globals::noGraphCanvasPaint = true;
    window->TabPanel->SetValue(4);
    EXPECT_TRUE(Globals::noGraphCanvasPaint) << "the Totals tab leaves the graph alone";
}

// The Graph canvas following its paint-once flag, as the graph's painting does.
class CountingGraph
{
public:
    explicit CountingGraph(KOVX* window) : window_(window), wired_(window->GraphCanvas->Paint)
    {
        window->GraphCanvas->Paint = [this](Platform::Graphics& g) {
            if (Globals::noGraphCanvasPaint || window_->TabPanel->Value() != 5)
                return;
            g.SetForeColor(colour);
            g.FillRect(0, 0, g.Width(), g.Height());
            ++draws;
            Globals::noGraphCanvasPaint = true;
        };
    }
    ~CountingGraph() { window_->GraphCanvas->Paint = wired_; }
    CountingGraph(const CountingGraph&) = delete;
    CountingGraph& operator=(const CountingGraph&) = delete;

    // What Qt shows when it repaints the canvas now.
    QColor Shown() const { return window_->GraphCanvas->grab().toImage().pixelColor(20, 20); }

    int draws = 0;
    QColor colour{0, 0, 255};

private:
    KOVX* window_;
    std::function<void(Platform::Graphics&)> wired_;
};

TEST_F(Tabs, ACanvasShowsItsLastDrawingUntilItsFlagIsCleared)
{
    ASSERT_TRUE(ShowActive(window));
    CountingGraph graph(window);
    window->TabPanel->SetValue(5);
    EXPECT_EQ(graph.Shown(), QColor(0, 0, 255));
    EXPECT_EQ(graph.draws, 1);
    // Qt repaints whenever it likes (an uncovered window, a closed dialog): the graph stays.
    graph.colour = QColor(255, 0, 0);
    EXPECT_EQ(graph.Shown(), QColor(0, 0, 255));
    window->EraseWindow();
    QApplication::processEvents();
    EXPECT_EQ(graph.Shown(), QColor(0, 0, 255));
    EXPECT_EQ(graph.draws, 1);
    // Each request draws once more.
    window->Activate();
    EXPECT_EQ(graph.Shown(), QColor(255, 0, 0));
    EXPECT_EQ(graph.draws, 2);
    window->TabPanel->SetValue(4);
    window->TabPanel->SetValue(5);
    graph.colour = QColor(0, 192, 0);
    EXPECT_EQ(graph.Shown(), QColor(0, 192, 0));
    EXPECT_EQ(graph.draws, 3);
    window->SetWidth(700);
    EXPECT_EQ(graph.Shown(), QColor(0, 192, 0));
    EXPECT_EQ(graph.draws, 4);
    EXPECT_EQ(window->GraphCanvas->Image().width(), 680) << "drawn anew at the new size";
    window->SetWidth(640);
}

TEST_F(Tabs, ActivationAndDeactivationLetTheShownCanvasDrawAgain)
{
    struct Case
    {
        int tab;
        bool activate;
        bool weekFlag, graphFlag;
    };
    const Case cases[] = {
        {0, true, true, true},  {3, true, false, true},  {5, true, true, false},  {4, true, true, true},
        {0, false, true, true}, {3, false, false, true}, {5, false, true, false}, {6, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + (c.activate ? " activate" : " deactivate"));
        window->TabPanel->SetValue(c.tab);
        Globals::noWeekCanvasPaint = true;
        Globals::noGraphCanvasPaint = true;
        Platform::HandlerLog::Clear();
        if (c.activate)
            window->Activate();
        else
            window->Deactivate();
        EXPECT_EQ(Globals::noWeekCanvasPaint, c.weekFlag);
        EXPECT_EQ(Globals::noGraphCanvasPaint, c.graphFlag);
        EXPECT_TRUE(CallsNamed(QStringLiteral("Focus")).isEmpty()) << "no focus moves";
    }
}

TEST_F(Tabs, TheWindowBecomingActiveRunsTheActivation)
{
    window->TabPanel->SetValue(3);
    window->hide();
    Globals::noWeekCanvasPaint = true;
    // The calendar may draw as soon as its flag is clear, which sets the flag again: what counts is
    // that it was cleared, now or at a paint since.
    bool cleared = false;
    const auto wired = window->WeekCanvas->Paint;
    window->WeekCanvas->Paint = [&](Platform::Graphics& g) {
        cleared = cleared || !Globals::noWeekCanvasPaint;
        wired(g);
    };
    const bool active = ShowActive(window);
    window->WeekCanvas->Paint = wired;
    ASSERT_TRUE(active);
    EXPECT_TRUE(cleared || !Globals::noWeekCanvasPaint);
}

TEST_F(Tabs, OnOldSystemsActivationWalksTheFocusThroughTheEntryForm)
{
    ASSERT_TRUE(ShowActive(window));
    // The form as start-up leaves it (today's date): an empty date field is one the user cannot
    // leave, and the walk would stay in it.
    window->ClearButton->Push();
    struct Case
    {
        float version;
        int tab;
        bool walks;
    };
    for (const Case& c : {Case{10.2F, 0, true}, Case{10.3F, 0, false}, Case{10.5F, 0, false}, Case{10.2F, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.version) + " on tab " + std::to_string(c.tab));
        window->TabPanel->SetValue(c.tab);
        window->ClearButton->SetFocus();
        Globals::osVersion = c.version;
        Platform::HandlerLog::Clear();
        window->Activate();
        if (c.walks) {
            EXPECT_EQ(CallsNamed(QStringLiteral("_GotFocus")),
                      (QStringList{"CategoryField_GotFocus", "DistanceField_GotFocus", "DistanceUnitsField_GotFocus",
                                   "TimeFIeld_GotFocus", "PaceField_GotFocus", "PaceUnitsField_GotFocus",
                                   "RouteField_GotFocus", "CommentField_GotFocus", "SportField_GotFocus",
                                   "DateField_GotFocus"}));
            EXPECT_TRUE(window->DateField->HasFocus());
        } else {
            EXPECT_TRUE(CallsNamed(QStringLiteral("Focus")).isEmpty());
        }
    }
}

// ---- Closing ----

const QString kExitQuestion = QStringLiteral(
    "You have made changes to your log. Are you sure you want to exit the application without saving your changes?");

class Closing : public Tabs
{
protected:
    void SetUp() override
    {
        Tabs::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("prefs")));
        Platform::SetPreferencesFolder(folder.filePath(QStringLiteral("prefs")) + QLatin1Char('/'));
        logPath = folder.filePath(QStringLiteral("Training.kov"));
        WriteOldLog();
        SetLog({"01/05/26", "01/19/26"});
        Globals::openFileInfo = QFileInfo(logPath);
        Globals::modifiedLog = true;
    }
    void TearDown() override
    {
        Platform::SetPreferencesFolder(std::nullopt);
        if (!window->isVisible())
            ShowActive(window);
        Tabs::TearDown();
    }

    void WriteOldLog() const
    {
        QFile::remove(logPath);
        QFile file(logPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old contents");
    }
    QByteArray LogOnDisk() const
    {
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool PrefsWritten() const
    {
        return QFile::exists(folder.filePath(QStringLiteral("prefs/The Strivelog™ Prefs.txt")));
    }

    QTemporaryDir folder;
    QString logPath;
};

TEST_F(Closing, TheCloseRequestSavesByTheLogsPreferenceAndQuits)
{
    enum Untitled : bool { kFile = false, kUntitled = true };
    struct Case
    {
        const char* name;
        bool modified;
        int autoSave;
        Untitled untitled;
        // The dialogs the user meets, answered: file choosers cancelled, the question as given.
        int cancelledSaves;
        std::optional<Platform::Choice> question;
        bool keptOpen;
        bool saved;
    };
    const Case cases[] = {
        {"no changes: nothing asked", false, 1, kFile, 0, std::nullopt, false, false},
        {"changes, automatic save: saved, nothing asked", true, 1, kFile, 0, std::nullopt, false, true},
        {"changes, save on request, Cancel", true, 2, kFile, 0, Platform::Choice::Action, true, false},
        {"changes, save on request, exit without saving", true, 2, kFile, 0, Platform::Choice::Alternate, false, false},
        {"untitled, automatic save cancelled once, Cancel", true, 1, kUntitled, 1, Platform::Choice::Action, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOldLog();
        QFile::remove(folder.filePath(QStringLiteral("prefs/The Strivelog™ Prefs.txt")));
        Globals::modifiedLog = c.modified;
        Globals::prefs[Globals::kAutoSave] = c.autoSave;
        Globals::openFileInfo = c.untitled ? QFileInfo(QStringLiteral("-")) : QFileInfo(logPath);
        ASSERT_TRUE(ShowActive(window));
        App app; // each quit ends its own application
        {
            ScriptedPrompts prompts;
            for (int save = 0; save < c.cancelledSaves; ++save)
                prompts.ExpectSaveFile(std::nullopt);
            if (c.question)
                prompts.ExpectCaution(kExitQuestion, *c.question);
            EXPECT_EQ(window->CancelClose(false), c.keptOpen);
            EXPECT_TRUE(prompts.Done());
        }
        EXPECT_EQ(window->isVisible(), c.keptOpen) << "a quit that goes ahead closes the window";
        EXPECT_EQ(PrefsWritten(), !c.keptOpen) << "the preferences are written at a normal quit";
        EXPECT_EQ(LogOnDisk() != "old contents", c.saved);
        if (c.saved) {
            EXPECT_TRUE(LogOnDisk().contains("01/19/26"));
        }
        EXPECT_EQ(Globals::modifiedLog, c.modified && !c.saved);
        KOVX::appQuitting = false;
    }
}

TEST_F(Closing, ClosingTheWindowSavesAndEndsTheProgram)
{
    App app;
    ASSERT_TRUE(ShowActive(window));
    Globals::prefs[Globals::kAutoSave] = 1;
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Platform::HandlerLog::Calls().contains(QStringLiteral("TabPanel_Close")));
    // The application's quit went through (a refused one takes its flag back) and ended the
    // event loop.
    EXPECT_TRUE(app.IsQuitting());
    EXPECT_TRUE(LogOnDisk().contains("01/19/26"));
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_TRUE(PrefsWritten());
}

TEST_F(Closing, CancellingTheQuitKeepsTheWindowOpenWithTheLogUnsaved)
{
    App app;
    ASSERT_TRUE(ShowActive(window));
    Globals::prefs[Globals::kAutoSave] = 2;
    ScriptedPrompts prompts;
    prompts.ExpectCaution(kExitQuestion, Platform::Choice::Action);
    window->close();
    EXPECT_TRUE(prompts.Done());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(LogOnDisk(), QByteArray("old contents"));
    EXPECT_FALSE(Platform::HandlerLog::Calls().contains(QStringLiteral("TabPanel_Close")));
}

TEST_F(Closing, WhenTheApplicationQuitsTheCloseRequestNeitherAsksNorSaves)
{
    App app;
    ASSERT_TRUE(ShowActive(window));
    Globals::prefs[Globals::kAutoSave] = 1;
    // File > Quit has done its asking; its quit closes every window.
    app.Quit(0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(LogOnDisk(), QByteArray("old contents"));
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_FALSE(window->CancelClose(true));
}

} // namespace
