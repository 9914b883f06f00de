// The sports table as the sports editor changes it: unit codes, free letters and names, adding,
// counting the entries of a sport and deleting a row.

#include "dialogs/SportsTable.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <gtest/gtest.h>

namespace {

// Exercises SportsTable, the logic behind the sports editor, on the shared Globals tables. Choice
// rows map to stored unit and pace codes, and LogModel expands the unit codes back to words.
// FreeLetters and FreeNames offer only what the first numSports rows do not use, in any letter
// case. Add appends at row numSports+1 up to 16 sports and sets modifiedLog. Delete moves later
// rows up while colours and entry texts stay, and row 0 keeps its reset "None" sport throughout.
// The fixture resets Globals around each test and fills sports and entries directly.
class SportsTableTest : public testing::Test
{
protected:
    void SetUp() override { Globals::Reset(); }
    void TearDown() override { Globals::Reset(); }

    // Fills a row directly with calorie coefficient "3/hr"; numSports only grows, so filling rows
    // 1, 2 and 3 in any order gives a count of 3.
    static void Sport(int row, const char* name, const char* letter, const char* distance = "M",
                      const char* pace = "mpm")
    {
        Globals::sport[size_t(row)] = {QString::fromUtf8(name), QString::fromUtf8(letter), QString::fromUtf8(distance),
                                       QString::fromUtf8(pace), QStringLiteral("3/hr")};
        Globals::numSports = std::max(Globals::numSports, row);
    }
    // Appends texts all marked selected, then sets both counts to the new length so the lists and
    // counts agree.
    static void Entries(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts) {
            Globals::entry.append(QString::fromUtf8(text));
            Globals::selected.append(true);
        }
        Globals::numEntries = int(Globals::entry.size());
        Globals::numSelected = Globals::numEntries;
    }
};

TEST_F(SportsTableTest, EachUnitChoiceStoresItsCodeAndTheListShowsItsWord)
{
    struct Case
    {
        int row;
        const char* choice;
        const char* code;
        const char* shown;
    };
    // Rows 0 to 5 follow the list order, and rows -1 and 6 fall back to "M". Codes are
    // case-sensitive: meters is lowercase "m" and feet lowercase "f", while Units/None is stored
    // as one blank.
    const Case distances[] = {
        {0, "Miles (M)", "M", "miles"},      {1, "Kilometers (K)", "K", "km"},
        {2, "Yards (Y)", "Y", "yards"},      {3, "meters (m)", "m", "meters"},
        {4, "Feet (F)", "f", "feet"},        {5, "Units/None", " ", "units/none"},
        {-1, "no row chosen", "M", "miles"}, {6, "past the last row", "M", "miles"},
    };
    for (const Case& c : distances) {
        SCOPED_TRACE(c.choice);
        // Only rows inside the list have a choice text to compare; the out-of-range rows check
        // just the fallback code.
        if (c.row >= 0 && c.row < 6) {
            EXPECT_STREQ(SportsTable::DistanceChoices()[size_t(c.row)].row, c.choice);
        }
        EXPECT_EQ(SportsTable::DistanceCode(c.row), QString::fromLatin1(c.code));
        EXPECT_EQ(LogModel::ExpandDistanceUnits(SportsTable::DistanceCode(c.row)), QString::fromLatin1(c.shown));
    }

    struct PaceCase
    {
        int row;
        const char* choice;
        const char* code;
    };
    // "None" is stored as three blanks, as wide as the other pace codes.
    const PaceCase paces[] = {
        {0, "Min/Mile (mpm)", "mpm"},
        {1, "Min/km (mpk)", "mpk"},
        {2, "Miles/hour (mph)", "mph"},
        {3, "Km/hour (kph)", "kph"},
        {4, "Seconds per 100 yards (phy)", "phy"},
        {5, "Seconds per 100 meters (phm)", "phm"},
        {6, "None", "   "},
    };
    for (const PaceCase& c : paces) {
        SCOPED_TRACE(c.choice);
        EXPECT_STREQ(SportsTable::PaceChoices()[size_t(c.row)].row, c.choice);
        EXPECT_EQ(SportsTable::PaceCode(c.row), QString::fromLatin1(c.code));
    }
}

TEST_F(SportsTableTest, LettersAndNamesInUseAreNotOfferedWhateverTheirCase)
{
    // With an empty table all 26 letters and all 13 predefined names are free.
    EXPECT_EQ(SportsTable::FreeLetters().size(), 26);
    EXPECT_EQ(SportsTable::FreeLetters().first(), QStringLiteral("A"));
    EXPECT_EQ(SportsTable::FreeNames(), SportsTable::PredefinedNames());
    EXPECT_EQ(SportsTable::PredefinedNames().size(), 13);

    // Letters "r", "A" and "Z" remove R, A and Z, leaving 26 - 3 = 23 with B first. "running" and
    // "XC SKIING" match predefined names despite their case, leaving 13 - 2 = 11; "Hill repeats"
    // is not among them, so it removes nothing.
    Sport(1, "running", "r");
    Sport(2, "XC SKIING", "A");
    Sport(3, "Hill repeats", "Z");
    const QStringList letters = SportsTable::FreeLetters();
    EXPECT_EQ(letters.size(), 23);
    EXPECT_EQ(letters.first(), QStringLiteral("B"));
    EXPECT_FALSE(letters.contains(QStringLiteral("R")));
    EXPECT_FALSE(letters.contains(QStringLiteral("Z")));
    const QStringList names = SportsTable::FreeNames();
    EXPECT_EQ(names.size(), 11);
    EXPECT_FALSE(names.contains(QStringLiteral("Running")));
    EXPECT_FALSE(names.contains(QStringLiteral("XC Skiing")));
    EXPECT_EQ(names.first(), QStringLiteral("Aerobics"));

    // A sport beyond the count is not in the table.
    Globals::numSports = 1;
    EXPECT_TRUE(SportsTable::FreeLetters().contains(QStringLiteral("A")));
}

TEST_F(SportsTableTest, AddAppendsTheRowAndMarksTheLogModified)
{
    ASSERT_TRUE(
        SportsTable::Add(QStringLiteral("Running"), QStringLiteral("R"), QStringLiteral("K"), QStringLiteral("mpk")));
    EXPECT_EQ(Globals::numSports, 1);
    // Cells are the name, the letter, the distance word expanded from the code and the pace code
    // as stored.
    EXPECT_EQ(SportsTable::ListCells(1), (QStringList{"Running", "R", "km", "mpk"}));
    EXPECT_TRUE(Globals::modifiedLog);
    // Add starts at row 1, so row 0 keeps the content Reset gave it.
    EXPECT_EQ(Globals::sport[0][0], QStringLiteral("None")) << "row 0 is never written";

    // Nothing else is checked: an empty name and a repeated one are sports too.
    ASSERT_TRUE(SportsTable::Add(QString(), QStringLiteral("A"), QStringLiteral(" "), QStringLiteral("   ")));
    ASSERT_TRUE(
        SportsTable::Add(QStringLiteral("Running"), QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("mpm")));
    EXPECT_EQ(Globals::numSports, 3);
    EXPECT_EQ(SportsTable::ListCells(2), (QStringList{"", "A", "units/none", "   "}));
}

TEST_F(SportsTableTest, ATabOrLineBreakInANameBecomesABlank)
{
    // The log file keeps a sport on one line, its fields split at TABs.
    ASSERT_TRUE(SportsTable::Add(QStringLiteral("Trail\trun\r\nlong\n"), QStringLiteral("T"), QStringLiteral("M"),
                                 QStringLiteral("mpm")));
    // TAB, CR and LF each become one blank: "\r\n" gives two, and the trailing "\n" leaves a
    // trailing blank.
    EXPECT_EQ(Globals::sport[1][Globals::kSportName], QStringLiteral("Trail run  long "));
}

TEST_F(SportsTableTest, ASeventeenthSportIsRefusedAndChangesNothing)
{
    // Rows 1 to 15 get letters B to P ('A' + r), so Z is free for the sixteenth.
    for (int r = 1; r <= 15; ++r)
        Sport(r, "Sport", QString(QChar(u'A' + r)).toLatin1().constData());
    ASSERT_TRUE(SportsTable::HasRoom());
    ASSERT_TRUE(
        SportsTable::Add(QStringLiteral("Sixteenth"), QStringLiteral("Z"), QStringLiteral("M"), QStringLiteral("mpm")));
    EXPECT_EQ(Globals::numSports, 16);
    EXPECT_FALSE(SportsTable::HasRoom());

    Globals::modifiedLog = false;
    // A copy of the whole table lets the refusal be checked against every row, not just the count.
    const Globals::SportTable before = Globals::sport;
    // "A" is free, so only the 16-row limit refuses this add; the message text comes from
    // TableFullMessage, not from Add's result.
    EXPECT_FALSE(SportsTable::Add(QStringLiteral("Seventeenth"), QStringLiteral("A"), QStringLiteral("M"),
                                  QStringLiteral("mpm")));
    EXPECT_EQ(Globals::numSports, 16);
    EXPECT_EQ(Globals::sport, before);
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(SportsTable::TableFullMessage(),
              QStringLiteral("You already have 16 sports, which is all a log can hold! Delete a sport before adding "
                             "another one."));
}

TEST_F(SportsTableTest, EntriesOfASportAreCountedByTheirLetterInAnyCase)
{
    // The sport letter is the second character of an entry's second field. R is counted in "TR",
    // "Ir" and "RR", giving 3, and the category R in "RR" is not counted again. Only "TC" counts
    // for C; "T" and "T " carry no sport letter.
    Entries({"03/21/06\tTR\t5\t25:00\t\t\t", "03/22/06\tIr\t\t\t\t\t", "03/23/06\tRR\t10K\t\t\t\t",
             "03/24/06\tTC\t20\t\t\t\t", "03/25/06\tT", "03/26/06\tT \t\t\t\t\t"});
    Globals::selected[0] = false; // selected or not, every entry counts
    EXPECT_EQ(SportsTable::EntriesUsing(QStringLiteral("R")), 3);
    EXPECT_EQ(SportsTable::EntriesUsing(QStringLiteral("r")), 3);
    EXPECT_EQ(SportsTable::EntriesUsing(QStringLiteral("C")), 1);
    EXPECT_EQ(SportsTable::EntriesUsing(QStringLiteral("S")), 0);
    // Only the start of the text is compared, and it holds the count given.
    EXPECT_EQ(SportsTable::DeleteExplanation(3).left(36), QStringLiteral("You have 3 entries in your log for t"));
}

TEST_F(SportsTableTest, DeletingMovesTheRowsBelowUpAndLeavesColoursAndEntriesAlone)
{
    Sport(1, "Running", "R", "K", "mpk");
    Sport(2, "Cycling", "C", "M", "mph");
    Sport(3, "Swimming", "S", "y", "phy");
    Entries({"03/21/06\tTC\t20\t\t\t\t"});
    // Copied before the deletion so the colours can be shown not to move with the rows.
    const auto colours = Globals::sportColor;

    // Cycling moves to row 1 and Swimming to row 2; the entry's "TC" text is not rewritten.
    SportsTable::Delete(1);
    EXPECT_EQ(Globals::numSports, 2);
    EXPECT_EQ(SportsTable::ListCells(1), (QStringList{"Cycling", "C", "miles", "mph"}));
    EXPECT_EQ(SportsTable::ListCells(2), (QStringList{"Swimming", "S", "yards", "phy"}));
    EXPECT_EQ(Globals::sportColor, colours) << "a colour belongs to its row number";
    EXPECT_EQ(Globals::sport[1][Globals::kSportCalorieCoefficient], QStringLiteral("3/hr"));
    EXPECT_EQ(Globals::entry[0], QStringLiteral("03/21/06\tTC\t20\t\t\t\t"));
    EXPECT_TRUE(Globals::modifiedLog);

    // Deleting the last row only lowers the count; nothing moves.
    SportsTable::Delete(2); // the last row
    EXPECT_EQ(Globals::numSports, 1);
    EXPECT_EQ(SportsTable::ListCells(1)[0], QStringLiteral("Cycling"));

    // Rows outside the sports change nothing.
    Globals::modifiedLog = false;
    // Row 0 is the fixed row, 2 is now past the count, and -1 and 17 lie outside the table; none
    // of them changes the count, row 0 or modifiedLog.
    for (const int row : {0, 2, -1, 17}) {
        SportsTable::Delete(row);
        EXPECT_EQ(Globals::numSports, 1) << row;
    }
    EXPECT_EQ(Globals::sport[0][0], QStringLiteral("None"));
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(SportsTableTest, TheEntriesSportRowsFollowADeletedOrAddedSport)
{
    Sport(1, "Running", "R");
    Sport(2, "Cycling", "C", "M", "mph");
    Entries({"03/21/06\tTR\t5M\t40:00\t\t\t", "03/22/06\tTC\t20M\t1:00:00\t\t\t"});
    // Builds the entries' sport rows from the table as it stands before the changes below.
    EntryList::SportsChanged();
    EXPECT_EQ(Globals::entry.SportRow(0), 1);
    EXPECT_EQ(Globals::entry.SportRow(1), 2);

    // Read straight after each change, as a view that does not compare the tables first would.
    SportsTable::Delete(1);
    EXPECT_EQ(Globals::entry.SportRow(0), 0) << "no sport has the letter R any more";
    EXPECT_EQ(Globals::entry.SportRow(1), 1);
    ASSERT_TRUE(
        SportsTable::Add(QStringLiteral("Running"), QStringLiteral("R"), QStringLiteral("M"), QStringLiteral("mpm")));
    EXPECT_EQ(Globals::entry.SportRow(0), 2);
    EXPECT_EQ(Globals::entry.SportRow(1), 1);
}

} // namespace
