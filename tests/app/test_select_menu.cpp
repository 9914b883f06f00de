// The Select menu driven through its real menu items: the selection it makes, the tab it shows, the
// entry lists it rebuilds and the one check mark of the two views of the selection.

#include "app/App.h"
#include "app/Startup.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "support/ListFillViews.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh application and five unselected entries, the last of them damaged.
// Entries 1 and 3 are the ones Select Races picks.
class SelectMenu : public testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        window = KOVX::Instance();
        // Records the argument of each list fill into `fills`; a fill of the whole list shows up
        // as -1.
        fillViews.Install();
        for (const char* text : {"03/01/06\tTR\t3M\t\t\tA\t", "03/02/06\tRR\t5K\t\t\tB\t", "03/03/06\tIC\t20M\t\t\tC\t",
                                 "03/04/06\trS\t400Y\t\t\tD\t", "damaged line without a tab"}) {
            Globals::entry.append(QString::fromUtf8(text));
            Globals::selected.append(false);
        }
        // The counts are set by hand because the entries are appended directly, not through the
        // model.
        Globals::numEntries = 5;
        Globals::numSelected = 0;
    }
    // The window and menu bar are shared across tests, so their check marks, enabled items and tab
    // are put back before the application is freed.
    void TearDown() override
    {
        fillViews.Uninstall();
        window->TabPanel->SetValue(0);
        // The shared bar goes back as it was built: no check mark, every item enabled.
        ShowSelectedMenu()->setChecked(false);
        HighlightSelectedMenu()->setChecked(false);
        FileSave()->setEnabled(true);
        RevertMenu()->setEnabled(true);
        app.reset();
        Globals::Reset();
    }

    // aboutToShow is emitted first so the menu's update handler sets each item's enabled state, as
    // opening the real menu would. The item must belong to the Select menu and be enabled.
    static void Choose(const char* item)
    {
        QMenu* select = MenuBar1Item(QStringLiteral("SelectMenu"))->menu();
        QAction* action = MenuBar1Item(QLatin1String(item));
        ASSERT_TRUE(select->actions().contains(action)) << item;
        emit select->aboutToShow();
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }

    std::unique_ptr<App> app;
    KOVX* window = nullptr;
    // The script is empty, so any dialog the Select menu shows fails the test.
    ScriptedPrompts prompts;
    QList<int> fills;
    ListFillViews fillViews{fills};
};

TEST_F(SelectMenu, AllAndRacesOnlyReplaceTheSelectionAndShowTheLogFromTabsWithoutOneOfTheirOwn)
{
    struct Case
    {
        const char* item;
        int tab;
        int tabAfter;
        QList<bool> selected;
        int numSelected;
    };
    const QList<bool> all{true, true, true, true, true};
    const QList<bool> races{false, true, false, true, false};
    // Tabs 0, 2 and 6 switch to the Log tab (1); tabs 1, 3, 4 and 5 stay where they are.
    const Case cases[] = {
        {"SelectAll", 0, 1, all, 5},     {"SelectAll", 2, 1, all, 5},     {"SelectAll", 6, 1, all, 5},
        {"SelectAll", 1, 1, all, 5},     {"SelectAll", 3, 3, all, 5},     {"SelectAll", 4, 4, all, 5},
        {"SelectAll", 5, 5, all, 5},     {"SelectRaces", 0, 1, races, 2}, {"SelectRaces", 6, 1, races, 2},
        {"SelectRaces", 4, 4, races, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " on tab " + std::to_string(c.tab));
        window->TabPanel->SetValue(c.tab);
        // Whatever was selected before goes: a training entry selected by criteria is deselected.
        Globals::selected = {true, false, false, false, true};
        Globals::numSelected = 2;
        fills.clear();
        Choose(c.item);
        EXPECT_EQ(Globals::selected, c.selected);
        EXPECT_EQ(Globals::numSelected, c.numSelected);
        EXPECT_EQ(window->TabPanel->Value(), c.tabAfter);
        // Exactly one fill of the whole list per choice.
        EXPECT_EQ(fills, QList<int>({-1}));
    }
}

TEST_F(SelectMenu, RacesOnlyInALogWithoutRacesSelectsNothing)
{
    Globals::entry.replace(1, QStringLiteral("03/02/06\tTR\t5K\t\t\tB\t"));
    Globals::entry.replace(3, QStringLiteral("03/04/06\tTS\t400Y\t\t\tD\t"));
    Choose("SelectRaces");
    EXPECT_EQ(Globals::numSelected, 0);
    EXPECT_EQ(Globals::selected, QList<bool>(5, false));
}

TEST_F(SelectMenu, ByCriteriaShowsTheSelectTabAndKeepsTheSelection)
{
    Globals::selected[2] = true;
    Globals::numSelected = 1;
    Choose("CriteriaMenu");
    EXPECT_EQ(window->TabPanel->Value(), 6);
    EXPECT_EQ(Globals::numSelected, 1);
    // Selecting by criteria rebuilds no list; it only switches to the Select tab (6).
    EXPECT_TRUE(fills.isEmpty());
}

// Each item is chosen twice. The second choice shows that choosing the item that already carries
// the mark keeps it there and still rebuilds the lists, without leaving tab 4.
TEST_F(SelectMenu, TheTwoViewsOfTheSelectionShareOneCheckMark)
{
    window->TabPanel->SetValue(4);
    ShowSelectedMenu()->setChecked(true);
    struct Step
    {
        const char* item;
        bool highlight;
    };
    // Choosing the item that carries the mark rebuilds the lists and leaves the mark where it is.
    for (const Step& s : {Step{"HighlightSelectedMenu", true}, Step{"HighlightSelectedMenu", true},
                          Step{"ShowSelectedMenu", false}, Step{"ShowSelectedMenu", false}}) {
        SCOPED_TRACE(s.item);
        fills.clear();
        Choose(s.item);
        EXPECT_EQ(Globals::highlightSelected, s.highlight);
        EXPECT_EQ(HighlightSelectedMenu()->isChecked(), s.highlight);
        EXPECT_EQ(ShowSelectedMenu()->isChecked(), !s.highlight);
        EXPECT_EQ(fills, QList<int>({-1}));
        EXPECT_EQ(window->TabPanel->Value(), 4);
    }
}

} // namespace
