// The calorie table as the settings dialog's "Modify" changes it: the coefficient text, the slot a
// sport's coefficient is kept in, and a table with no room left.

#include "entry/EntryForm.h"
#include "model/Globals.h"
#include "totals/Calories.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test starts from Globals::Reset with two sports, Running at 0.653/mi and Rowing at 3/hr,
// and resets again afterwards so no table state reaches the next test.
class CalorieTable : public testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0.653/mi"};
        Globals::sport[2] = {"Rowing", "W", "m", "phm", "3/hr"};
        Globals::numSports = 2;
    }
    void TearDown() override { Globals::Reset(); }

    // Every slot 1 to 16 names another sport.
    static void FillTable()
    {
        // Slot 0 is left as Reset made it. Each slot from 1 up gets its own name with a valid
        // coefficient, so no slot reads as free and Rowing owns none.
        for (int k = 1; k < Globals::kCalorieSlots; ++k)
            Globals::calories[size_t(k)] = QStringLiteral("Sport %1\t1/hr").arg(k);
    }
};

TEST_F(CalorieTable, TheTypedNumberBecomesThePlainCoefficient)
{
    struct Case
    {
        const char* typed;
        bool perMile;
        const char* coefficient;
    };
    // Only the value of the number is kept. Trailing zeros go ("0.6530" gives 0.653) and text
    // after the number is dropped ("2.5 cal" gives 2.5). Unreadable or empty text gives 0, a tiny
    // value takes exponent form, and perMile picks /mi over /hr.
    const Case cases[] = {
        {"0.7", true, "0.7/mi"}, {"0.6530", true, "0.653/mi"}, {"3", false, "3/hr"},           {"abc", true, "0/mi"},
        {"", false, "0/hr"},     {"2.5 cal", false, "2.5/hr"}, {"0.000001", true, "1e-06/mi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Calories::CoefficientText(QString::fromUtf8(c.typed), c.perMile), QString::fromUtf8(c.coefficient));
    }
}

TEST_F(CalorieTable, ASportsCoefficientIsKeptInItsOwnSlotThenInAFreeOne)
{
    struct Case
    {
        const char* what;
        std::function<void()> table;
        const char* sport;
        int slot;
    };
    // The expected slots assume the reset table holds Running in slot 1 and Swimming in slot 3,
    // with slot 4 its first free one. A lone tab marks a slot free, slot 0 is never matched, and
    // -1 means no slot at all.
    const Case cases[] = {
        {"Running in the start table", [] {}, "Running", 1},
        {"a name in other letter case", [] {}, "SWIMMING", 3},
        {"a sport not in the table takes the first free slot", [] {}, "Rowing", 4},
        {"its own slot before an earlier free one",
         [] {
             Globals::calories[2] = QStringLiteral("\t");
             Globals::calories[5] = QStringLiteral("Rowing\t2/hr");
         },
         "Rowing", 5},
        {"slot 16 is the last free one",
         [] {
             FillTable();
             Globals::calories[16] = QStringLiteral("\t");
         },
         "Rowing", 16},
        {"slot 16 as the sport's own",
         [] {
             FillTable();
             Globals::calories[16] = QStringLiteral("Rowing\t2/hr");
         },
         "Rowing", 16},
        {"slot 0 is never the sport's", [] { Globals::calories[0] = QStringLiteral("Rowing\t2/hr"); }, "Rowing", 4},
        {"a full table", [] { FillTable(); }, "Rowing", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the reset table, so the edits of one case never reach the next.
        Globals::Reset();
        c.table();
        EXPECT_EQ(Calories::SlotFor(QString::fromUtf8(c.sport)), c.slot);
    }
}

TEST_F(CalorieTable, StoringWritesTheSportRowAndTheSlotAndIsReadBack)
{
    // Running already owns slot 1, so its sport row and that slot both change. Rowing owns none
    // and lands in slot 4, the first free one.
    ASSERT_TRUE(Calories::StoreCoefficient(1, QStringLiteral("0.7/mi")));
    EXPECT_EQ(Globals::sport[1][Globals::kSportCalorieCoefficient], QStringLiteral("0.7/mi"));
    EXPECT_EQ(Globals::calories[1], QStringLiteral("Running\t0.7/mi"));

    ASSERT_TRUE(Calories::StoreCoefficient(2, QStringLiteral("9/hr")));
    EXPECT_EQ(Globals::calories[4], QStringLiteral("Rowing\t9/hr"));

    // The refill of the sport popups reads both back.
    Globals::sport[1][Globals::kSportCalorieCoefficient].clear();
    Globals::sport[2][Globals::kSportCalorieCoefficient].clear();
    // Both rows were cleared first, so the rebuild can only have taken the coefficients from the
    // calorie slots.
    EntryForm::RebuildCalorieCoefficients();
    EXPECT_EQ(Globals::sport[1][Globals::kSportCalorieCoefficient], QStringLiteral("0.7/mi"));
    EXPECT_EQ(Globals::sport[2][Globals::kSportCalorieCoefficient], QStringLiteral("9/hr"));
}

TEST_F(CalorieTable, AFullTableChangesNothing)
{
    FillTable();
    const auto before = Globals::calories;
    // With every slot taken the store returns false and leaves the table and Rowing's 3/hr as they
    // were. A sport number of -1 or kMaxSports + 1 is refused as well.
    EXPECT_FALSE(Calories::StoreCoefficient(2, QStringLiteral("9/hr")));
    EXPECT_EQ(Globals::calories, before);
    EXPECT_EQ(Globals::sport[2][Globals::kSportCalorieCoefficient], QStringLiteral("3/hr"));
    EXPECT_FALSE(Calories::StoreCoefficient(-1, QStringLiteral("9/hr")));
    EXPECT_FALSE(Calories::StoreCoefficient(Globals::kMaxSports + 1, QStringLiteral("9/hr")));
}

} // namespace
