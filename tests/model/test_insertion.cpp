#include "model/Globals.h"
#include "model/LogModel.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class InsertionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        LogModel::FillLogListBoxHook = [this](int index) { fills.push_back(index); };
    }
    void TearDown() override { LogModel::FillLogListBoxHook = nullptr; }

    static void Load(std::initializer_list<const char*> dates)
    {
        for (const char* d : dates) {
            Globals::entry.append(QString::fromLatin1(d) + QStringLiteral("\tTR\t3M\t\t\t\t"));
            Globals::selected.append(true);
            ++Globals::numEntries;
            ++Globals::numSelected;
        }
    }
    static QString DateAt(int i) { return Globals::entry[i].left(8); }
    static QString Entry(const char* date, const char* comment)
    {
        return QString::fromLatin1(date) + QStringLiteral("\tTR\t\t\t\t\t") + QString::fromLatin1(comment);
    }

    std::vector<int> fills;
};

TEST_F(InsertionTest, EmptyLogAppendsAndAddsOneRow)
{
    LogModel::InsertAnEntry(Entry("03/05/06", "first"), true, false);
    ASSERT_EQ(Globals::numEntries, 1);
    EXPECT_EQ(Globals::numSelected, 1);
    EXPECT_TRUE(Globals::selected[0]);
    EXPECT_EQ(fills, std::vector<int>{0});
}

TEST_F(InsertionTest, PlacesEntryAfterEntriesOfTheSameDate)
{
    struct Case
    {
        const char* date;
        int index;
    };
    for (const Case c : {Case{"03/05/06", 3}, Case{"02/28/06", 0}, Case{"03/09/06", 4}, Case{"03/06/06", 3},
                         Case{"03/01/06", 1}}) {
        SCOPED_TRACE(c.date);
        Globals::Reset();
        Load({"03/01/06", "03/05/06", "03/05/06", "03/09/06"});
        LogModel::InsertAnEntry(Entry(c.date, "new"), true, false);
        ASSERT_EQ(Globals::numEntries, 5);
        EXPECT_EQ(Globals::entry.size(), 5);
        EXPECT_EQ(Globals::selected.size(), 5);
        EXPECT_TRUE(Globals::entry[c.index].endsWith(QStringLiteral("new")));
        for (int i = 1; i < 5; ++i)
            EXPECT_LE(Globals::entry.DayNumber(i - 1, 1), Globals::entry.DayNumber(i, 1));
    }
}

TEST_F(InsertionTest, RefreshModes)
{
    // Appending to a fully selected log adds one row; with a hidden entry the lists are rebuilt.
    Load({"03/01/06", "03/05/06"});
    LogModel::InsertAnEntry(Entry("03/06/06", "a"), true, false);
    EXPECT_EQ(fills, std::vector<int>{2});

    fills.clear();
    Globals::selected[0] = false;
    --Globals::numSelected;
    LogModel::InsertAnEntry(Entry("03/07/06", "b"), true, false);
    EXPECT_EQ(fills, std::vector<int>{-1});
    EXPECT_EQ(Globals::numSelected, 3);

    // The merge's mode touches neither list, on append or insert.
    fills.clear();
    LogModel::InsertAnEntry(Entry("03/08/06", "c"), false, true);
    LogModel::InsertAnEntry(Entry("01/01/06", "d"), false, true);
    EXPECT_TRUE(fills.empty());
    EXPECT_EQ(DateAt(0), QStringLiteral("01/01/06"));

    // An insertion before the end rebuilds the lists unless told not to.
    LogModel::InsertAnEntry(Entry("02/01/06", "e"), true, false);
    EXPECT_EQ(fills, std::vector<int>{-1});
}

TEST_F(InsertionTest, CenturyAndDateOrder)
{
    Load({"12/31/99"});
    LogModel::InsertAnEntry(Entry("01/01/00", "y2k"), true, false);
    EXPECT_EQ(DateAt(1), QStringLiteral("01/01/00"));
    LogModel::InsertAnEntry(Entry("06/15/75", "old"), true, false);
    EXPECT_EQ(DateAt(0), QStringLiteral("06/15/75"));

    Globals::Reset();
    Globals::prefs[Globals::kDateFormat] = 2;
    Load({"01/03/06", "05/03/06"}); // day first: 1 March, 5 March
    LogModel::InsertAnEntry(Entry("02/03/06", "mid"), true, false);
    EXPECT_EQ(DateAt(1), QStringLiteral("02/03/06"));
}

TEST_F(InsertionTest, ReplacedEntryIsReadAgain)
{
    Load({"03/01/06", "03/05/06"});
    ASSERT_EQ(Globals::entry.DayNumber(1, 1), Globals::entry.DayNumber(1, 1));
    Globals::entry.replace(1, Entry("03/02/06", "moved"));
    LogModel::InsertAnEntry(Entry("03/03/06", "after"), true, false);
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_TRUE(Globals::entry[2].endsWith(QStringLiteral("after")));
}

TEST(GlobalsTest, ResetGivesTheStateRightAfterStart)
{
    Globals::Reset();
    EXPECT_EQ(Globals::numEntries, 0);
    EXPECT_EQ(Globals::numSports, 0);
    EXPECT_EQ(Globals::sport[0][0], QStringLiteral("None"));
    EXPECT_EQ(Globals::sport[0][3], QStringLiteral("   "));
    EXPECT_EQ(Globals::prefs, (std::array<int, 7>{0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Globals::selectedEntry, -1);
    EXPECT_EQ(Globals::calories[1], QStringLiteral("Running\t0.653/mi"));
    EXPECT_EQ(Globals::calories[16], QStringLiteral("\t"));
    EXPECT_EQ(Globals::sportColor[3], (Rgb{0, 192, 0}));
    EXPECT_EQ(Globals::sportColor[8], (Rgb{0, 0, 0}));
    EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
    EXPECT_TRUE(Globals::skipDateFormatCheck);
    EXPECT_EQ(Globals::decimalChar, QStringLiteral("."));
}

} // namespace
