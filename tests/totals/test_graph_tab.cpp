// The "Graph" tab on the real window: the single-sport rule with its message, the period kind shared
// with the totals selector (each change refills the totals once and the exchange ends), the number
// of periods, scrolling back by periods, and the bars and title the drawing gets.

#include "TotalsLog.h"
#include "mainwindow/KOVX.h"
#include "model/LogModel.h"
#include "platform/HandlerLog.h"
#include "support/gui/ScriptedPrompts.h"
#include "totals/GraphTab.h"
#include "totals/Totals.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Indices passed to TabPanel->SetValue; tab 0 is used as the neutral tab that SetUp and TearDown
// return to.
constexpr int kTotalsTab = 4;
constexpr int kGraphTab = 5;
// Must match the message box text exactly, because ScriptedPrompts checks the text it was told to
// expect.
const QString kSingleSport = QStringLiteral("Graphs of distance and pace are only possible for a single sport");

// Collects a popup's rows in order, so a test can compare the whole list in one check.
QStringList Rows(const Platform::PopupMenu* popup)
{
    QStringList rows;
    for (int r = 0; r < popup->ListCount(); ++r)
        rows << popup->List(r);
    return rows;
}

class GraphTabTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The window is a single shared instance, so SetUp and TearDown put every control back and
        // no test leaves state behind for the next.
        w = KOVX::Instance();
        TotalsLog::Start(1);
        w->TabPanel->SetValue(0);
        // The totals selector and the graph period popup both start at weekly. Totals kinds double
        // as popup row indices, so the two controls agree before any test acts.
        w->TotalsSelector->SetValue(Totals::kWeekly);
        w->GraphPeriodPopup->SetListIndex(Totals::kWeekly);
        w->GraphTypePopup->SetListIndex(0);
        // The sport rows as the entry form fills them: "All Sports" and the log's sports.
        w->GraphSportPopup->DeleteAllRows();
        w->GraphSportPopup->AddRow(QStringLiteral("All Sports"));
        // Starts at 1 because row 0 is "All Sports", so popup row s is sport s and row 1 is the
        // first sport of the log.
        for (int s = 1; s <= Globals::numSports; ++s)
            w->GraphSportPopup->AddRow(Globals::sport[s][Globals::kSportName]);
        w->GraphSportPopup->SetListIndex(0);
        // Every refill of the totals resets the list's model, so counting resets counts fills. The
        // connection is kept so TearDown can drop the lambda that captures this.
        connection = QObject::connect(w->TotalsListBox->model(), &QAbstractItemModel::modelReset, [this] { ++fills; });
    }
    void TearDown() override
    {
        // Disconnects first, so the resets TearDown itself causes reach no lambda whose fixture is
        // gone.
        QObject::disconnect(connection);
        w->TabPanel->SetValue(0);
        w->TotalsSelector->SetValue(Totals::kWeekly);
        w->GraphTypePopup->SetListIndex(0);
        w->GraphSportPopup->DeleteAllRows();
        Globals::Reset();
        w->TotalsListBox->DeleteAllRows();
    }

    // A log of runs from the first day to the last, one every `step` days.
    static void Runs(const Date& first, const Date& last, int step)
    {
        // Inclusive day-number walk: 3 Jan to 7 Mar 2005 is 63 days, which at step 7 gives 10
        // runs, the last on 7 Mar.
        for (int64_t day = first.DayNumber(); day <= last.DayNumber(); day += step)
            TotalsLog::Add(LogModel::ShortDate(Date::FromDayNumber(day), true), "R", "5M", "40:00");
    }

    // Shows the Graph tab as the tab panel does: the totals are refilled for it.
    void ShowGraph()
    {
        w->TabPanel->SetValue(kGraphTab);
        // Refills the totals as the tab panel would, then zeroes the counters so only the test's
        // own actions are counted.
        w->FillTotalsListBox();
        fills = 0;
        Platform::HandlerLog::Clear();
    }

    KOVX* w = nullptr;
    ScriptedPrompts prompts;
    QMetaObject::Connection connection;
    int fills = 0;
};

TEST_F(GraphTabTest, DistanceOrPaceForAllSportsFallsBackToTime)
{
    Runs(Date(2005, 1, 3), Date(2005, 3, 7), 7);
    ShowGraph();

    // The user steps the type popup from Time to Distance while "All Sports" shows.
    prompts.ExpectMsgBox(kSingleSport);
    // The flag is set true before an action; finding it false afterwards shows that the graph was
    // painted.
    Globals::noGraphCanvasPaint = true;
    QTest::keyClick(w->GraphTypePopup, Qt::Key_Down);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(w->GraphTypePopup->ListIndex(), 0) << "back to Time";
    EXPECT_FALSE(Globals::noGraphCanvasPaint) << "and redrawn as Time";
    // One handler call for the step to Distance, and a second for the switch back to Time.
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("GraphTypePopup_Change")), 2);

    // Pace for Running is fine; choosing "All Sports" then brings the message once.
    w->GraphSportPopup->SetListIndex(1);
    w->GraphTypePopup->SetListIndex(2);
    // Still only the first message: pace for a single sport raises nothing.
    EXPECT_EQ(prompts.Asked().size(), 1);
    prompts.ExpectMsgBox(kSingleSport);
    // Switching the sport to "All Sports" while pace is shown brings the message and resets the
    // type.
    w->GraphSportPopup->SetListIndex(0);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(w->GraphTypePopup->ListIndex(), 0);
    EXPECT_EQ(prompts.Asked().size(), 2);
    EXPECT_EQ(fills, 0) << "the type and the sport read the totals as they are";
}

TEST_F(GraphTabTest, OnOtherTabsTheTypeAndSportPassUnchecked)
{
    for (int tab : {0, kTotalsTab}) {
        SCOPED_TRACE(tab);
        w->TabPanel->SetValue(tab);
        // Resetting to 0 on each pass makes the next SetListIndex(1) a real change on both tabs.
        w->GraphTypePopup->SetListIndex(0);
        Globals::noGraphCanvasPaint = true;
        w->GraphTypePopup->SetListIndex(1);
        w->GraphSportPopup->SetListIndex(1);
        w->GraphSportPopup->SetListIndex(0);
        EXPECT_EQ(w->GraphTypePopup->ListIndex(), 1);
        EXPECT_TRUE(Globals::noGraphCanvasPaint) << "nothing to draw on another tab";
    }
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

TEST_F(GraphTabTest, EachChoiceRefillsTheTotalsAtMostOnce)
{
    Runs(Date(2003, 1, 6), Date(2005, 2, 21), 3);
    // One user action with the fill count and handler call counts it must produce.
    struct Step
    {
        const char* what;
        std::function<void(KOVX*)> act;
        int fills;
        int selectorChanges;
        int kindChanges;
    };
    // The order matters: each "same" entry repeats the step before it, so it must change nothing.
    // The last entry returns to weeks.
    const std::vector<Step> steps = {
        {"months on the graph", [](KOVX* w) { w->GraphPeriodPopup->SetListIndex(1); }, 1, 1, 1},
        {"the same kind again", [](KOVX* w) { w->GraphPeriodPopup->SetListIndex(1); }, 0, 0, 0},
        {"years from the selector", [](KOVX* w) { w->TotalsSelector->SetValue(2); }, 1, 1, 1},
        {"the selector's same tab", [](KOVX* w) { w->TotalsSelector->SetValue(2); }, 0, 0, 0},
        {"the number of periods", [](KOVX* w) { w->GraphPeriodsPopup->SetListIndex(2); }, 0, 0, 0},
        {"the type", [](KOVX* w) { w->GraphTypePopup->SetListIndex(3); }, 0, 0, 0},
        {"the sport", [](KOVX* w) { w->GraphSportPopup->SetListIndex(2); }, 0, 0, 0},
        {"scrolling", [](KOVX* w) { w->GraphScroll->SetValue(0); }, 0, 0, 0},
        {"weeks on the graph", [](KOVX* w) { w->GraphPeriodPopup->SetListIndex(0); }, 1, 1, 1},
    };
    ShowGraph();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Counters are zeroed per step so each expectation covers only that step's action.
        fills = 0;
        Platform::HandlerLog::Clear();
        step.act(w);
        EXPECT_EQ(fills, step.fills);
        EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("TotalsSelector_Change")), step.selectorChanges);
        EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("GraphPeriodPopup_Change")), step.kindChanges);
        EXPECT_EQ(w->TotalsSelector->Value(), w->GraphPeriodPopup->ListIndex()) << "one kind in both places";
    }
}

TEST_F(GraphTabTest, AnotherKindOnTheGraphRefillsItsPeriodsAndTotals)
{
    Runs(Date(2003, 1, 6), Date(2005, 2, 21), 3);
    ShowGraph();
    Globals::noGraphCanvasPaint = true;
    // Down from weekly lands on kMonthly, the next popup row.
    QTest::keyClick(w->GraphPeriodPopup, Qt::Key_Down);
    EXPECT_EQ(w->GraphPeriodPopup->ListIndex(), Totals::kMonthly);
    EXPECT_EQ(w->TotalsSelector->Value(), Totals::kMonthly);
    // A new kind rebuilds the periods list with its own choices and selects the first one.
    EXPECT_EQ(Rows(w->GraphPeriodsPopup), (QStringList{"12", "24", "36", "48"}));
    EXPECT_EQ(w->GraphPeriodsPopup->ListIndex(), 0);
    EXPECT_EQ(w->TotalsListBox->Cell(0, 0), QStringLiteral("Jan 2003"));
    // The maximum is the number of periods in the totals minus the periods shown: 26 months less
    // 12 gives 14. The scroll rests at the maximum, which shows the newest period.
    EXPECT_EQ(w->GraphScroll->Maximum(), 26 - 12) << "26 months from January 2003 to February 2005";
    EXPECT_EQ(w->GraphScroll->Value(), w->GraphScroll->Maximum());
    EXPECT_EQ(Globals::graphDate.Month(), 2);
    EXPECT_EQ(Globals::graphDate.Year(), 2005);
    EXPECT_FALSE(Globals::noGraphCanvasPaint);

    // Choosing a kind directly on the graph works the same way; yearly offers 4 to 16 periods.
    w->GraphPeriodPopup->SetListIndex(Totals::kYearly);
    EXPECT_EQ(Rows(w->GraphPeriodsPopup), (QStringList{"4", "8", "12", "16"}));
    EXPECT_EQ(w->TotalsListBox->Cell(0, 0), QStringLiteral("2003"));
}

TEST_F(GraphTabTest, TheTotalsSelectorSetsTheGraphsKindWithoutDrawing)
{
    Runs(Date(2004, 1, 5), Date(2004, 3, 1), 7);
    // Fills on the totals tab, so the selector change below happens away from the graph.
    w->TabPanel->SetValue(kTotalsTab);
    w->FillTotalsListBox();
    fills = 0;
    Globals::noGraphCanvasPaint = true;
    w->TotalsSelector->SetValue(Totals::kMonthly);
    EXPECT_EQ(w->GraphPeriodPopup->ListIndex(), Totals::kMonthly);
    EXPECT_EQ(Rows(w->GraphPeriodsPopup), (QStringList{"12", "24", "36", "48"}));
    EXPECT_EQ(w->GraphPeriodsPopup->Text(), QStringLiteral("12"));
    // The change refills the totals once and syncs the graph's popups, but does not paint.
    EXPECT_TRUE(Globals::noGraphCanvasPaint) << "the graph is left alone until its tab shows";
    EXPECT_EQ(fills, 1);
}

TEST_F(GraphTabTest, TheNumberOfPeriodsRedrawsOnlyOnTheGraph)
{
    Runs(Date(2003, 1, 6), Date(2005, 2, 21), 7);
    ShowGraph();
    const int maximum = w->GraphScroll->Maximum();
    const Date newest = Globals::graphDate;
    Globals::noGraphCanvasPaint = true;
    // Changing the count repaints on the graph tab but leaves the scroll range and the end date as
    // they were.
    w->GraphPeriodsPopup->SetListIndex(3);
    EXPECT_FALSE(Globals::noGraphCanvasPaint);
    EXPECT_EQ(w->GraphScroll->Maximum(), maximum) << "the range waits for the next showing";
    EXPECT_EQ(Globals::graphDate, newest) << "the graph ends at the same period";

    w->TabPanel->SetValue(kTotalsTab);
    Globals::noGraphCanvasPaint = true;
    // On another tab the same change does not paint.
    w->GraphPeriodsPopup->SetListIndex(1);
    EXPECT_TRUE(Globals::noGraphCanvasPaint);
}

TEST_F(GraphTabTest, ScrollingMovesTheGraphDateBackByPeriods)
{
    // Ten years of weekly runs, enough for the scroll to reach well back.
    Runs(Date(1995, 1, 2), Date(2005, 2, 8), 7);
    ShowGraph();
    w->GraphPeriodPopup->SetListIndex(Totals::kMonthly);
    const Date maximum = Globals::maximumGraphDate;
    ASSERT_EQ(maximum.Year(), 2005);
    ASSERT_EQ(maximum.Month(), 2);

    Globals::noGraphCanvasPaint = true;
    // Three below the maximum is three months back: from 15 Feb 2005 to 15 Nov 2004, keeping the
    // day.
    w->GraphScroll->SetValue(w->GraphScroll->Maximum() - 3);
    EXPECT_EQ(Globals::graphDate.DayNumber(), Date(2004, 11, 15).DayNumber());
    EXPECT_FALSE(Globals::noGraphCanvasPaint);
    // The user clicks the right arrow: one period forward.
    QTest::mouseClick(w->GraphScroll, Qt::LeftButton, {},
                      QPoint(w->GraphScroll->width() - 4, w->GraphScroll->height() / 2));
    EXPECT_EQ(Globals::graphDate.DayNumber(), Date(2004, 12, 15).DayNumber());
    w->GraphScroll->SetValue(w->GraphScroll->Maximum());
    EXPECT_EQ(Globals::graphDate.DayNumber(), Date(2005, 2, 15).DayNumber()) << "the right end: day 15 of February";

    w->GraphPeriodPopup->SetListIndex(Totals::kYearly);
    const Date newest = Globals::graphDate;
    // For years, two steps back subtract two from the year only.
    w->GraphScroll->SetValue(w->GraphScroll->Maximum() - 2);
    EXPECT_EQ(Globals::graphDate.Year(), Globals::maximumGraphDate.Year() - 2);
    EXPECT_EQ(Globals::graphDate.Month(), newest.Month()) << "only the year moves";
    EXPECT_EQ(Globals::graphDate.Day(), newest.Day());

    w->GraphPeriodPopup->SetListIndex(Totals::kWeekly);
    // For weeks, each step is 7 days, so 5 steps back is 35 days.
    w->GraphScroll->SetValue(w->GraphScroll->Maximum() - 5);
    EXPECT_EQ(Globals::graphDate.DayNumber(), Globals::maximumGraphDate.DayNumber() - 35);
}

TEST_F(GraphTabTest, TheDrawingGetsTheBarsAndTitleOfTheChoices)
{
    // Dates are month/day/year: a 1 h run on 1 March and a 1.5 h ride on 2 March share the week of
    // 28 February.
    TotalsLog::Add("03/01/05", "R", "6M", "1:00:00");
    TotalsLog::Add("03/02/05", "C", "30M", "1:30:00");
    TotalsLog::Add("03/08/05", "R", "5M", "40:00");
    ShowGraph();
    // A single "13" row makes the graph 13 bars wide; bar 12 is the newest week and bar 11 the one
    // before.
    w->GraphPeriodsPopup->DeleteAllRows();
    w->GraphPeriodsPopup->AddRow(QStringLiteral("13"));
    w->GraphPeriodsPopup->SetListIndex(0);

    GraphValues::Bars bars = GraphTab::BarsOf(*w);
    ASSERT_EQ(bars.barCount, 13);
    EXPECT_FLOAT_EQ(bars.Value(11), 2.5F) << "the week of 28 February";
    // The 40-minute run shows as 0.7 hours, so a bar's value is that total to one decimal.
    EXPECT_FLOAT_EQ(bars.Value(12), 0.7F) << "the week of 7 March";
    EXPECT_EQ(GraphTab::TitleOf(*w), QStringLiteral("HOURS EXERCISE PER WEEK"));

    // Sport 1 with type 1 counts only the runs' miles, so the 30-mile ride is left out.
    w->GraphSportPopup->SetListIndex(1);
    w->GraphTypePopup->SetListIndex(1);
    bars = GraphTab::BarsOf(*w);
    EXPECT_FLOAT_EQ(bars.Value(11), 6.0F);
    EXPECT_FLOAT_EQ(bars.Value(12), 5.0F);
    EXPECT_EQ(GraphTab::TitleOf(*w), QStringLiteral("MILES RUNNING PER WEEK"));

    // Preferences naming a periods row the popup lacks: still one bar.
    w->GraphPeriodsPopup->DeleteAllRows();
    // With no row to read, the bar count falls back to 1 instead of 0.
    EXPECT_EQ(GraphTab::BarsOf(*w).barCount, 1);
}

} // namespace
