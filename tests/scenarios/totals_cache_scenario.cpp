// The totals and the graph keep what their last pass worked out: showing either tab again with
// nothing changed costs no pass and leaves the totals list as it is, while every change the pass
// depends on (an entry entered on the form, Select > Races Only, the calorie settings, the week's
// first day in the preferences) shows new figures at the next visit.

#include "app/App.h"
#include "app/Startup.h"
#include "dialogs/PrefsWindow.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"
#include "totals/CaloriesWindow.h"
#include "totals/GraphTab.h"
#include "totals/Totals.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kEntryTab = 0;
constexpr int kTotalsTab = 4;
constexpr int kGraphTab = 5;
constexpr int kCaloriesBurned = 4;

class TotalsCache : public testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        w = KOVX::Instance();
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0.653/mi"};
        Globals::sport[2] = {"Cycling", "C", "M", "mph", "3/hr"};
        Globals::numSports = 2;
        Globals::prefs = {1, 1, 1, 1, 1, 0, 0};
        Globals::openFileInfo = QFileInfo(QStringLiteral("/nonexistent/Cache.kov"));
        Globals::fixedWeight = QStringLiteral("150");
        Globals::weightUnits = QStringLiteral("lbs");
        // Two weeks of runs and rides, Wednesday to Wednesday; the ride of Sunday 03/08 is a race.
        for (const char* text : {"03/04/09\tTR\t5M\t40:00\t8:00\t\t", "03/06/09\tTC\t20M\t1:00:00\t20.00\t\t",
                                 "03/08/09\tRC\t30M\t1:20:00\t22.50\t\t", "03/11/09\tTR\t6M\t48:00\t8:00\t\t"}) {
            Globals::entry.append(QString::fromUtf8(text));
            Globals::selected.append(true);
        }
        Globals::numEntries = Globals::numSelected = 4;
        w->FillSportsPopup();
        w->FillKeywordListBox();
        w->FillLogListBox(-1);
        w->TotalsSelector->SetValue(Totals::kWeekly);
        resets = QObject::connect(w->TotalsListBox->model(), &QAbstractItemModel::modelReset, [this] { ++fills; });
    }
    void TearDown() override
    {
        QObject::disconnect(resets);
        CaloriesWindow()->Hide();
        PrefsWindow()->Hide();
        w->TabPanel->SetValue(kEntryTab);
        w->GraphTypePopup->SetListIndex(0);
        app.reset();
        Globals::Reset();
        w->TotalsListBox->DeleteAllRows();
    }

    // Leaves the tab and comes back to it, as a click on the tab bar does.
    void Visit(int tab) const
    {
        w->TabPanel->SetValue(kEntryTab);
        w->TabPanel->SetValue(tab);
    }
    QList<QStringList> Rows() const
    {
        QList<QStringList> rows;
        for (int r = 0; r < w->TotalsListBox->ListCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << w->TotalsListBox->Cell(r, c);
            rows << cells;
        }
        return rows;
    }
    QList<float> Bars() const
    {
        const GraphValues::Bars bars = GraphTab::BarsOf(*w);
        QList<float> values;
        for (int b = 0; b < bars.barCount; ++b)
            values << bars.Value(b);
        return values;
    }
    static void Choose(const char* menu, const char* item)
    {
        QMenu* shown = MenuBar1Item(QLatin1String(menu))->menu();
        emit shown->aboutToShow();
        QAction* action = MenuBar1Item(QLatin1String(item));
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }

    std::unique_ptr<App> app;
    KOVX* w = nullptr;
    ScriptedPrompts prompts;
    QMetaObject::Connection resets;
    int fills = 0;
};

TEST_F(TotalsCache, ARevisitWithNothingChangedRunsNoPassAndLeavesTheListAlone)
{
    Visit(kTotalsTab);
    const QList<QStringList> first = Rows();
    ASSERT_FALSE(first.isEmpty());
    const uint64_t passes = Totals::PassesRun();
    const int filled = fills;

    Visit(kTotalsTab);
    Visit(kGraphTab);
    Visit(kTotalsTab);
    EXPECT_EQ(Totals::PassesRun(), passes);
    EXPECT_EQ(fills, filled) << "the list keeps the rows it shows";
    EXPECT_EQ(Rows(), first);

    // Another kind is a pass of its own; going back to weeks finds the weekly pass kept.
    w->TotalsSelector->SetValue(Totals::kMonthly);
    const uint64_t withMonths = Totals::PassesRun();
    EXPECT_EQ(withMonths, passes + 1);
    w->TotalsSelector->SetValue(Totals::kWeekly);
    EXPECT_EQ(Totals::PassesRun(), withMonths);
    EXPECT_EQ(Rows(), first);

    // The graph's bars are worked out once for the same choices.
    w->GraphTypePopup->SetListIndex(kCaloriesBurned);
    Visit(kGraphTab);
    const QList<float> bars = Bars();
    const uint64_t workedOut = GraphTab::BarsWorkedOut();
    Visit(kGraphTab);
    EXPECT_EQ(Bars(), bars);
    EXPECT_EQ(GraphTab::BarsWorkedOut(), workedOut);
}

TEST_F(TotalsCache, EveryChangeThePassReadsShowsNewFiguresAtTheNextVisit)
{
    Visit(kTotalsTab);
    QList<QStringList> before = Rows();
    w->GraphTypePopup->SetListIndex(kCaloriesBurned);
    Visit(kGraphTab);
    QList<float> barsBefore = Bars();

    // An entry entered on the form: a 10-mile run on Thursday 03/12.
    w->TabPanel->SetValue(kEntryTab);
    ASSERT_TRUE(ShowActive(w));
    w->ClearButton->Push();
    w->DateField->SetText(QStringLiteral("03/12/09"));
    w->SportField->SetFocus();
    for (const QString& typed : {QStringLiteral("r"), QStringLiteral("10"), QStringLiteral("1:20:00")}) {
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    w->SaveButton->Push();
    ASSERT_EQ(Globals::numEntries, 5);
    ASSERT_TRUE(Globals::entry[4].startsWith(QStringLiteral("03/12/09\tTR\t10M\t1:20:00\t8:00\t")))
        << Globals::entry[4].toStdString();
    Visit(kTotalsTab);
    EXPECT_NE(Rows(), before) << "the new entry is counted";

    EXPECT_TRUE(Rows().contains(QStringList{"Total", "Running", "3", "2.8", "21.0M", "8:00"}));
    before = Rows();
    Visit(kGraphTab);
    EXPECT_NE(Bars(), barsBefore) << "and burns calories";
    barsBefore = Bars();

    // Select > Races Only: the race alone is counted.
    Choose("SelectMenu", "SelectRaces");
    ASSERT_EQ(Globals::numSelected, 1);
    Visit(kTotalsTab);
    EXPECT_NE(Rows(), before);
    EXPECT_TRUE(Rows().contains(QStringList{"Total", "Cycling", "1", "1.3", "30.0M", "22.5"}));
    Choose("SelectMenu", "SelectAll");
    Visit(kTotalsTab);
    EXPECT_EQ(Rows(), before) << "everything selected again gives the figures of everything";

    // The calorie settings: a fixed weight of 200 pounds instead of 150.
    Visit(kGraphTab);
    ASSERT_EQ(Bars(), barsBefore);
    Totals::CaloriesWindow* calories = CaloriesWindow();
    ASSERT_TRUE(ShowActive(calories));
    QTest::mouseClick(calories->CalFixed, Qt::LeftButton);
    calories->CalWt->SetText(QString());
    QTest::keyClicks(calories->CalWt->LineEditor(), QStringLiteral("200"));
    QTest::mouseClick(calories->CalOK, Qt::LeftButton);
    ASSERT_EQ(Globals::fixedWeight, QStringLiteral("200"));
    Visit(kGraphTab);
    const QList<float> barsAfter = Bars();
    ASSERT_EQ(barsAfter.size(), barsBefore.size());
    EXPECT_FLOAT_EQ(barsAfter.back(), barsBefore.back() * 200 / 150);

    // The week starts on Saturday instead of Monday: the weeks' labels and figures move.
    Dialogs::PrefsWindow* prefs = PrefsWindow();
    ASSERT_TRUE(ShowActive(prefs));
    QTest::mouseClick(prefs->StartSaturday, Qt::LeftButton);
    QTest::mouseClick(prefs->PrefsOK, Qt::LeftButton);
    ASSERT_EQ(Globals::prefs[Globals::kStartWeek], 2);
    Visit(kTotalsTab);
    const QList<QStringList> saturdayWeeks = Rows();
    EXPECT_NE(saturdayWeeks, before);
    EXPECT_EQ(saturdayWeeks.value(0).value(0), QStringLiteral("02/28/09")) << "the Saturday before 03/04/09";
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

} // namespace
