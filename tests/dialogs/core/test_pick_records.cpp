// The records the two naming dialogs add: keywords with their refusals and memorized workouts
// packed from the entry form.

#include "dialogs/PickRecords.h"
#include "model/Globals.h"

#include <gtest/gtest.h>

namespace {

// Checks the record logic behind the keyword and memorized-workout naming dialogs against the
// shared Globals tables. KeywordRefusal picks the one message, if any, that refuses an
// abbreviation and label pair. AddKeyword appends a TAB-joined keyword record, or on refusal
// leaves the table, the count and modifiedLog as they were. PackWorkout turns a WorkoutForm into a
// seven-field TAB record, and AddWorkout appends that record to the route table. The refusal texts
// below are compared word for word with what the code returns.
const QString kNoAbbreviation = QStringLiteral("You didn't fill in the abbreviation to be used for the keyword!");
const QString kNoLabel = QStringLiteral("You didn't fill in the keyword information!");
const QString kAbbreviationUsed = QStringLiteral("You already have used that abbreviation for a different keyword!");
const QString kLabelUsed = QStringLiteral("You already have entered that keyword, using a different abbreviation!");
const QString kBadAbbreviation = QStringLiteral("The abbreviation can't contain a blank or \"=\"!");

class PickRecordsTest : public testing::Test
{
protected:
    // Resetting on both sides means no test sees keywords, routes or a modified flag left by
    // another, and every count below starts at 0.
    void SetUp() override { Globals::Reset(); }
    void TearDown() override { Globals::Reset(); }

    // Writes records straight into the table, past AddKeyword's checks, and advances numKeywords;
    // each record is a leading field, the abbreviation and the label joined by TABs, the same
    // shape AddKeyword stores.
    static void Keywords(std::initializer_list<const char*> records)
    {
        for (const char* record : records)
            Globals::keyword[size_t(Globals::numKeywords++)] = QString::fromUtf8(record);
    }
};

TEST_F(PickRecordsTest, KeywordRefusalsComeInTheirOrder)
{
    // The cases below differ from these abbreviations and labels only in letter case, which shows
    // that both comparisons ignore case.
    Keywords({"2\tHR\tHeart rate", "3\tshoe\tShoes", "1\tWt\tWeight"});
    struct Case
    {
        const char* what;
        const char* abbreviation;
        const char* label;
        // std::nullopt means the pair is accepted; otherwise it is the exact message expected.
        std::optional<QString> refusal;
    };
    // An empty abbreviation is reported before an empty label, and the emptiness checks come
    // before the repeat checks. A repeated abbreviation wins over a repeated label: "wt"/"Shoes"
    // repeats both but gets only the abbreviation message. Abbreviations are compared only with
    // abbreviations and labels only with labels, so "Shoes" as an abbreviation passes. No length
    // limit applies to the label.
    const Case cases[] = {
        {"both empty: only the abbreviation is asked for", "", "", kNoAbbreviation},
        {"no label", "Cad", "", kNoLabel},
        {"an abbreviation of blanks is not empty", "  ", "Cadence", kBadAbbreviation},
        {"abbreviation in another letter case", "hr", "Pulse", kAbbreviationUsed},
        {"label in another letter case", "P", "HEART RATE", kLabelUsed},
        {"both repeated: only the abbreviation is named", "wt", "Shoes", kAbbreviationUsed},
        {"an abbreviation like another keyword's label", "Shoes", "Cadence", std::nullopt},
        {"a label like another keyword's abbreviation", "Cad", "hr", std::nullopt},
        {"a label longer than its heading says", "Cad", "Cadence in steps per minute, both feet", std::nullopt},
        {"\"=\" would end the abbreviation in a comment", "a=b", "Cadence", kBadAbbreviation},
        {"a blank would end it too", "Heart 2", "Cadence", kBadAbbreviation},
        {"so would a TAB", "Heart\t2", "Cadence", kBadAbbreviation},
        {"a TAB in the label is compared as the blank it becomes", "P", "Heart\trate", kLabelUsed},
    };
    for (const Case& c : cases) {
        // Names the failing case in the gtest output, since every case runs in one loop.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PickRecords::KeywordRefusal(QString::fromUtf8(c.abbreviation), QString::fromUtf8(c.label)),
                  c.refusal);
    }
}

TEST_F(PickRecordsTest, AKeywordGoesToTheEndAsTypedAndARefusalChangesNothing)
{
    Keywords({"2\tHR\tHeart rate"});
    // The label's outer blanks are kept, because nothing is trimmed before the record is stored.
    EXPECT_EQ(PickRecords::AddKeyword(QStringLiteral("1"), QStringLiteral("Wt"), QStringLiteral(" Body weight ")),
              std::nullopt);
    EXPECT_EQ(Globals::numKeywords, 2);
    EXPECT_EQ(Globals::keyword[1], QStringLiteral("1\tWt\t Body weight "));
    EXPECT_TRUE(Globals::modifiedLog);

    // Cleared by hand so the next check proves that a refused add does not set the flag.
    Globals::modifiedLog = false;
    EXPECT_EQ(PickRecords::AddKeyword(QStringLiteral("2"), QStringLiteral("wT"), QStringLiteral("Weight")),
              kAbbreviationUsed);
    EXPECT_EQ(Globals::numKeywords, 2);
    // Slot 2 stays empty: a refusal writes nothing at the count.
    EXPECT_EQ(Globals::keyword[2], QString());
    EXPECT_FALSE(Globals::modifiedLog);

    // A pasted line break cannot split the log's keyword line.
    EXPECT_EQ(PickRecords::AddKeyword(QStringLiteral("3"), QStringLiteral("Shoe"), QStringLiteral("Shoes\r\nworn")),
              std::nullopt);
    // Each of CR and LF becomes its own blank, so "\r\n" yields two blanks and the record stays on
    // one log line.
    EXPECT_EQ(Globals::keyword[2], QStringLiteral("3\tShoe\tShoes  worn"));
}

TEST_F(PickRecordsTest, TheThirtySecondKeywordIsTheLast)
{
    // Fills 31 slots directly with distinct abbreviations k0 to k30, so the count is the only
    // check that can refuse a later add.
    for (int i = 0; i < 31; ++i)
        Globals::keyword[size_t(Globals::numKeywords++)] = QStringLiteral("2\tk%1\tKeyword %1").arg(i);
    EXPECT_EQ(PickRecords::AddKeyword(QStringLiteral("2"), QStringLiteral("last"), QStringLiteral("Last")),
              std::nullopt);
    EXPECT_EQ(Globals::numKeywords, 32);
    Globals::modifiedLog = false;
    // "more" is unused, so this 33rd add is refused only because 32 keywords are already present.
    EXPECT_EQ(PickRecords::AddKeyword(QStringLiteral("2"), QStringLiteral("more"), QStringLiteral("More")),
              QStringLiteral("You already have 32 keywords, which is all a log can hold!"));
    EXPECT_EQ(Globals::numKeywords, 32);
    EXPECT_EQ(Globals::keyword[32], QString());
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(PickRecordsTest, AWorkoutIsPackedFromTheFormAsItStands)
{
    // Row 1 holds the only sport; its second field, "R", is the letter packed records take.
    Globals::sport[1] = {QStringLiteral("Running"), QStringLiteral("R"), QStringLiteral("K"), QStringLiteral("mpk"),
                         QStringLiteral("3/hr")};
    // With the count at 1, row 1 is the only valid sport row; rows 0, -1 and 5 pack as no sport.
    Globals::numSports = 1;
    struct Case
    {
        const char* what;
        PickRecords::WorkoutForm form;
        const char* record;
    };
    // Record fields are the name, the category letter plus sport letter, the distance plus unit
    // code, time, pace, route and comment. With no valid sport row the sport letter is a blank ("T
    // "), and with no category the field is the sport letter alone. The unit word maps to its code
    // letter in any case: "5" and "km" give "5K", while "units/none" or an empty box adds nothing,
    // and a unit alone gives just its letter.
    const Case cases[] = {
        {"distance with its unit",
         {"T", 1, "5", "km", "25:00", "5:00", "Park loop", "easy"},
         "Tempo\tTR\t5K\t25:00\t5:00\tPark loop\teasy"},
        {"unit word in any case", {"R", 1, "10", "MILES", "", "", "", ""}, "Tempo\tRR\t10M\t\t\t\t"},
        {"distance without unit", {"T", 1, "5", "units/none", "", "", "", ""}, "Tempo\tTR\t5\t\t\t\t"},
        {"distance with an empty unit box", {"T", 1, "5", "", "", "", "", ""}, "Tempo\tTR\t5\t\t\t\t"},
        {"unit without distance", {"T", 1, "", "miles", "", "", "", "x"}, "Tempo\tTR\tM\t\t\t\tx"},
        {"a computed distance keeps its ~", {"T", 1, "~6.2", "km", "", "", "", ""}, "Tempo\tTR\t~6.2K\t\t\t\t"},
        {"no sport with Intervals", {"I", 0, "", "", "", "", "8x400", ""}, "Tempo\tI \t\t\t\t8x400\t"},
        {"no row chosen in the sport box", {"T", -1, "", "", "", "", "", "c"}, "Tempo\tT \t\t\t\t\tc"},
        {"a row past the sports", {"T", 5, "", "", "", "", "", "c"}, "Tempo\tT \t\t\t\t\tc"},
        {"no category", {"", 1, "", "", "", "", "", "c"}, "Tempo\tR\t\t\t\t\tc"},
        {"TABs and line breaks become blanks",
         {"T", 1, "", "", "", "", "Loop\tone\rtwo", "a\nb"},
         "Tempo\tTR\t\t\t\tLoop one two\ta b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString record = PickRecords::PackWorkout(QStringLiteral("Tempo"), c.form);
        EXPECT_EQ(record, QString::fromUtf8(c.record));
        // Six TABs in every record keep the log's field split aligned even when fields are empty
        // or held TABs.
        EXPECT_EQ(record.count(QLatin1Char('\t')), 6) << "always seven fields";
    }
    // The name is cleaned like the other fields; a default form is enough because only the first
    // field is read.
    EXPECT_EQ(PickRecords::PackWorkout(QStringLiteral("Hill\trepeats"), {}).section(QLatin1Char('\t'), 0, 0),
              QStringLiteral("Hill repeats"));
}

TEST_F(PickRecordsTest, AWorkoutNeedsANameAndAFreePlace)
{
    const PickRecords::WorkoutForm form{"T", 0, "5", "km", "", "", "", ""};
    Globals::modifiedLog = false;
    // An empty name is refused before anything is written, so the count and flag stay unchanged.
    EXPECT_EQ(PickRecords::AddWorkout(QString(), form),
              QStringLiteral("You didn't provide a name for the memorized workout!"));
    EXPECT_EQ(Globals::numRoutes, 0);
    EXPECT_FALSE(Globals::modifiedLog);

    // Blanks are a name, and names may repeat.
    EXPECT_EQ(PickRecords::AddWorkout(QStringLiteral("   "), form), std::nullopt);
    EXPECT_EQ(PickRecords::AddWorkout(QStringLiteral("   "), form), std::nullopt);
    EXPECT_EQ(Globals::numRoutes, 2);
    EXPECT_EQ(Globals::route[1], QStringLiteral("   \tT \t5K\t\t\t\t"));
    EXPECT_TRUE(Globals::modifiedLog);

    // ASSERT stops the loop at the first refusal, so it cannot spin if an add below 32 were
    // refused.
    while (Globals::numRoutes < 32)
        ASSERT_EQ(PickRecords::AddWorkout(QStringLiteral("w"), form), std::nullopt);
    Globals::modifiedLog = false;
    EXPECT_EQ(PickRecords::AddWorkout(QStringLiteral("One more"), form),
              QStringLiteral("You already have 32 memorized workouts, which is all a log can hold!"));
    EXPECT_EQ(Globals::numRoutes, 32);
    // Nothing is written at index 32 when the table is full.
    EXPECT_EQ(Globals::route[32], QString());
    EXPECT_FALSE(Globals::modifiedLog);
}

} // namespace
