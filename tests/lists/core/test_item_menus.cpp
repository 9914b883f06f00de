// The item menus of the entry lists worked out without a window: where the menu goes for a
// press, which points lie on it, and deleting one entry from the log.

#include "lists/ItemMenus.h"
#include "model/Globals.h"

#include <gtest/gtest.h>

using namespace ItemMenus;

namespace {

TEST(ItemMenus, MenuPlaceFollowsThePressAndEndsAtTheListsBottomEdge)
{
    const QRect list(9, 55, 622, 397); // bottom edge at 452
    const QSize menu(69, 66);
    const struct
    {
        ListKind kind;
        int x;
        int y;
        QPoint place;
    } cases[] = {
        {ListKind::Log, 100, 40, {74, 55 + 40 - 10}}, // 9 + 100 - 34.5 keeps its whole part
        {ListKind::Recent, 100, 40, {9 + 100 - 5, 55 + 40 - 5}},
        {ListKind::Log, 100, 390, {74, 452 - 66}}, // pushed up to end at the bottom
        {ListKind::Recent, 100, 390, {104, 452 - 66}},
        {ListKind::Log, 2, 40, {-23, 85}}, // may reach past the list's left edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuPlace(c.kind, list, c.x, c.y, menu), c.place) << c.x << "," << c.y;
}

TEST(ItemMenus, PointsOnTheMenusEdgeLinesAreOutside)
{
    const QSize menu(69, 66);
    EXPECT_EQ(ToMenu({50, 40}, {9, 55}, {30, 80}), QPoint(29, 15));
    EXPECT_TRUE(InsideMenu({1, 1}, menu));
    EXPECT_TRUE(InsideMenu({68, 65}, menu));
    EXPECT_FALSE(InsideMenu({0, 10}, menu));
    EXPECT_FALSE(InsideMenu({10, 0}, menu));
    EXPECT_FALSE(InsideMenu({69, 10}, menu));
    EXPECT_FALSE(InsideMenu({10, 66}, menu));
}

class RemoveEntryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        for (int d = 1; d <= 3; ++d) {
            Globals::entry.append(QStringLiteral("03/0%1/06\tTR\t5M\t40:00\t8:00\t\t").arg(d));
            Globals::selected.append(d != 2);
            ++Globals::numEntries;
        }
        Globals::numSelected = 2;
        Globals::selectedEntry = 1;
    }
    void TearDown() override { Globals::Reset(); }
};

TEST_F(RemoveEntryTest, SelectedOrNotTheCountsFollow)
{
    // Entry 1 is not selected (shown while the lists highlight the selection).
    EXPECT_TRUE(RemoveEntry(1));
    EXPECT_EQ(Globals::numEntries, 2);
    EXPECT_EQ(Globals::numSelected, 2);
    EXPECT_EQ(Globals::selected, (QList<bool>{true, true}));
    EXPECT_EQ(Globals::entry[1].left(8), QStringLiteral("03/03/06"));
    EXPECT_EQ(Globals::selectedEntry, -1);
    EXPECT_TRUE(Globals::modifiedLog);

    EXPECT_TRUE(RemoveEntry(0));
    EXPECT_EQ(Globals::numSelected, 1);
    EXPECT_TRUE(RemoveEntry(0));
    EXPECT_EQ(Globals::numEntries, 0);
    EXPECT_EQ(Globals::numSelected, 0);
    EXPECT_TRUE(Globals::entry.isEmpty());
}

TEST_F(RemoveEntryTest, NoSuchEntryChangesNothing)
{
    for (int k : {-1, 3, 100}) {
        EXPECT_FALSE(RemoveEntry(k)) << k;
        EXPECT_EQ(Globals::numEntries, 3);
        EXPECT_EQ(Globals::selectedEntry, 1);
        EXPECT_FALSE(Globals::modifiedLog);
    }
}

} // namespace
