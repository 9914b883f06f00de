// What a row of the entry lists shows, from the log alone: cell texts, the repair of short dates,
// the recent list's rows, the count line and each row's colours, whatever the order of asking.

#include "lists/EntryRows.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Builds a record of seven tab-separated fields: date, type, fixed distance, time, pace and route,
// then the comment, so column 6 is always the comment and column 1 is built from the type.
QString Entry(const char* date, const char* type = "TR", const char* comment = "")
{
    return QString::fromLatin1(date) + QStringLiteral("\t") + QString::fromLatin1(type) +
           QStringLiteral("\t5.2M\t41:30\t7:58\tRiver loop\t") + QString::fromLatin1(comment);
}

class EntryRowsTest : public testing::Test
{
protected:
    // Each test starts from an empty log; the week start set here is what the Monday-start weeks
    // of ThreeWeeks rely on.
    void SetUp() override
    {
        Globals::Reset();
        LogModel::SetStartingDate(1);
    }
    // Appends entries, selected unless their flag says otherwise.
    static void Load(const std::vector<QString>& texts, const std::vector<bool>& selected = {})
    {
        for (size_t i = 0; i < texts.size(); ++i) {
            // A flag list shorter than the texts leaves the remaining entries selected.
            const bool on = i < selected.size() ? selected[i] : true;
            // The entry list, the selection flags and both counters are updated together, so the
            // counts always match the lists.
            Globals::entry.append(texts[i]);
            Globals::selected.append(on);
            ++Globals::numEntries;
            Globals::numSelected += on ? 1 : 0;
        }
    }
    // Every shown entry on a log list row, and the recent list from `first` on.
    static void IndexRows(int first = 0)
    {
        // Both indexes are rebuilt from scratch, so calling this again never adds rows twice.
        Globals::logIndex.clear();
        Globals::recentEntriesIndex.clear();
        for (int k = 0; k < Globals::numEntries; ++k) {
            // A hidden entry gets no row in either list, so row numbers count only shown entries.
            if (!EntryRows::IsShown(k))
                continue;
            Globals::logIndex.append(k);
            if (k >= first)
                Globals::recentEntriesIndex.append(k);
        }
        // Reads entry 0's eight-character date whether or not that entry is shown, so the log must
        // not be empty here.
        Globals::firstWeek = LogModel::WeekNum(Globals::entry[0].left(8));
    }
};

TEST_F(EntryRowsTest, CellsAreTheRecordsFieldsWithTheSportLetterAfterTwoBlanks)
{
    const QString text = Entry("03/05/06", "IC");
    // "IC" yields "  C": the type's second character after two blanks, while the other fields pass
    // through unchanged.
    const QStringList expected{"03/05/06", "  C", "5.2M", "41:30", "7:58", "River loop", ""};
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(EntryRows::CellText(text, column), expected[column]) << column;
    // A one-letter type has no second character, so the cell is three blanks.
    EXPECT_EQ(EntryRows::CellText(QStringLiteral("03/05/06\tT"), 1), QStringLiteral("   "))
        << "a type field without a sport letter shows a blank";
    // A record with only two fields has no column 6, so the cell is a null string rather than an
    // error.
    EXPECT_EQ(EntryRows::CellText(QStringLiteral("03/05/06\tTR"), 6), QString()) << "missing fields are empty";
}

TEST_F(EntryRowsTest, ZeroFillPadsOnlyDatesThatBecomeEightCharacters)
{
    struct Case
    {
        const char* date;
        const char* after; // nullptr: left as it was
    };
    // A date is padded only if every part becomes two digits and the result is eight characters:
    // "1/2/3" gives "01/02/03", but "1/2/2004" would give ten characters and "1/2/04x" nine, so
    // both are refused; "01/02/03" needs no change and reports false.
    const Case cases[] = {
        {"1/2/03", "01/02/03"}, {"12/2/03", "12/02/03"}, {"1/22/03", "01/22/03"}, {"1/2/3", "01/02/03"},
        {"1/2/2004", nullptr},  {"1/2/04x", nullptr},    {"1/2", nullptr},        {"1/2/3/4", nullptr},
        {"", nullptr},          {"01/02/03", nullptr},   {"1-2-03", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        // The "Wt=150" comment checks that the fields after the date survive the rewrite.
        const QString before = Entry(c.date, "RC", "Wt=150");
        QString text = before;
        const bool changed = EntryRows::ZeroFillDate(text);
        EXPECT_EQ(changed, c.after != nullptr);
        EXPECT_EQ(text, c.after ? Entry(c.after, "RC", "Wt=150") : before);
        if (c.after) {
            // Eight date characters and a tab put the type's first letter at index 9.
            EXPECT_EQ(text.mid(9, 1), QStringLiteral("R")) << "the category stays the 10th character";
        }
    }
}

TEST_F(EntryRowsTest, RecentListHoldsTheLastShownEntriesThatFit)
{
    struct Case
    {
        int entries;
        std::vector<bool> selected;
        int rows;
        int first;
    };
    const Case cases[] = {
        {5, {}, 3, 2},                                                  // entries 2, 3, 4
        {6, {}, 3, 3},                                                  // after a sixth entry: 3, 4, 5
        {3, {}, 5, 0},                                                  // all three fit
        {5, {}, 0, 4},                                                  // no whole row: at most the last entry
        {1, {}, 3, 0},                                                  // one entry
        {8, {true, true, true, false, true, false, false, true}, 3, 2}, // counts only shown entries
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, " << c.rows << " rows");
        // SetUp runs once for the whole test, so each case clears the log itself.
        Globals::Reset();
        std::vector<QString> texts;
        for (int i = 0; i < c.entries; ++i)
            texts.push_back(Entry(qPrintable(QStringLiteral("03/%1/06").arg(i + 1, 2, 10, QLatin1Char('0')))));
        Load(texts, c.selected);
        // In the last case the shown entries are 0, 1, 2, 4 and 7; the last three of them start at
        // 2.
        EXPECT_EQ(EntryRows::FirstRecentEntry(c.rows), c.first);
    }
    // 114 pixels at 12 per row gives 8 rows, one fewer than the 9 that divide in; 41 gives 2; 10,
    // under one row, gives 0 rather than a negative count.
    EXPECT_EQ(EntryRows::RecentCapacity(114, 12), 8);
    EXPECT_EQ(EntryRows::RecentCapacity(41, 12), 2);
    EXPECT_EQ(EntryRows::RecentCapacity(10, 12), 0);
}

TEST_F(EntryRowsTest, CountLineSaysHowManyEntriesShow)
{
    struct Case
    {
        int shown, entries, selected;
        const char* line;
    };
    const Case cases[] = {
        {10, 10, 10, "Displaying all 10 entries"},
        {10, 10, 2, "Displaying all 10 entries with 2 highlighted"},
        {2, 10, 2, "Displaying 2 out of 10 entries"},
        {0, 10, 0, "Displaying 0 out of 10 entries"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryRows::CountLine(c.shown, c.entries, c.selected), QString::fromLatin1(c.line));
}

TEST_F(EntryRowsTest, LogListScrollsSoItsLastRowIsTheBottomRow)
{
    // 408 / 14 gives 29 whole rows, so 100 rows scroll to 100 - 29 = 71 and 29 rows to 0.
    EXPECT_EQ(EntryRows::ScrollPositionToEnd(100, 408, 14), 71);
    EXPECT_EQ(EntryRows::ScrollPositionToEnd(29, 408, 14), 0);
    // 5 rows give 5 - 29, a negative position.
    EXPECT_LT(EntryRows::ScrollPositionToEnd(5, 408, 14), 0) << "fewer rows than fit: the list shows its first row";
    // A zero row height returns 0 instead of dividing by zero.
    EXPECT_EQ(EntryRows::ScrollPositionToEnd(10, 408, 0), 0);
}

// Monday-start weeks: 03/06/06 is a Monday. Entries 0-1 in one week, 2-3 the next, 4 the week after.
std::vector<QString> ThreeWeeks()
{
    // The types "RR" and "rC" mark entries 1 and 3 as races; the others use "TR".
    return {Entry("03/06/06"), Entry("03/08/06", "RR"), Entry("03/13/06"), Entry("03/19/06", "rC"), Entry("03/20/06")};
}

TEST_F(EntryRowsTest, LogRowColoursComeFromTheRowItselfInAnyOrder)
{
    Load(ThreeWeeks());
    // All entries are selected, so row k shows entry k.
    IndexRows();
    struct Expect
    {
        bool hasBackground;
        Rgb background;
        Rgb text;
        bool weekRule;
    };
    const Expect expected[] = {
        {false, {}, EntryRows::kBlack, false},              // first week: white (no fill)
        {true, EntryRows::kYellow, EntryRows::kRed, false}, // chosen row, a race
        {true, EntryRows::kGray, EntryRows::kBlack, true},  // second week: gray, rule above
        {true, EntryRows::kGray, EntryRows::kRed, false},   // "r" is a race too
        {false, {}, EntryRows::kBlack, true},               // third week: white again
    };
    // Row 1 is passed as the list's chosen row.
    const int chosen = 1;
    // Asked backwards, then forwards, then one row alone: the answers never change.
    for (const std::vector<int>& order : {std::vector<int>{4, 3, 2, 1, 0}, {0, 1, 2, 3, 4}, {2, 2, 4, 0}}) {
        for (int row : order) {
            SCOPED_TRACE(row);
            const EntryRows::RowLook look = EntryRows::LogRowLook(row, chosen);
            EXPECT_TRUE(look.painted);
            EXPECT_EQ(look.hasBackground, expected[row].hasBackground);
            if (look.hasBackground) {
                EXPECT_EQ(look.background, expected[row].background);
            }
            EXPECT_EQ(look.text, expected[row].text);
            // Row 0 has no row above, so it never gets a rule.
            EXPECT_EQ(look.weekRule, expected[row].weekRule);
        }
    }
    // Row 5 lies past the five rows: it is painted plain white with no text.
    const EntryRows::RowLook beyond = EntryRows::LogRowLook(5, chosen);
    EXPECT_TRUE(beyond.painted && beyond.hasBackground && !beyond.hasText);
    EXPECT_EQ(beyond.background, EntryRows::kWhite);
}

TEST_F(EntryRowsTest, HighlightModeShowsEverySelectedEntryYellow)
{
    // Only entries 1 and 4 are selected.
    Load(ThreeWeeks(), {false, true, false, false, true});
    Globals::highlightSelected = true;
    IndexRows();
    for (int row = 0; row < 5; ++row) {
        // -1 passes no chosen row, so any yellow comes from the selection alone.
        const EntryRows::RowLook look = EntryRows::LogRowLook(row, -1);
        const bool yellow = look.hasBackground && look.background == EntryRows::kYellow;
        EXPECT_EQ(yellow, row == 1 || row == 4) << row;
    }
    EXPECT_EQ(EntryRows::LogRowLook(1, -1).text, EntryRows::kRed) << "a highlighted race is still red";

    Globals::highlightSelected = false;
    IndexRows();
    // With highlighting off, only selected entries show: row 0 is entry 1 and row 1 is entry 4.
    ASSERT_EQ(Globals::logIndex, (QList<int>{1, 4}));
    EXPECT_FALSE(EntryRows::LogRowLook(1, -1).background == EntryRows::kYellow)
        << "showing only the selection highlights nothing";
    // Row 1 shows entry 4 in the third week, while row 0 shows entry 1 in the first.
    EXPECT_TRUE(EntryRows::LogRowLook(1, -1).weekRule) << "the rule compares with the row above, not the entry";
}

TEST_F(EntryRowsTest, NothingShownLeavesPaintingToTheList)
{
    Load(ThreeWeeks(), {false, false, false, false, false});
    // Nothing is selected and highlighting is off, so logIndex is empty and row 0 has nothing to
    // draw.
    IndexRows();
    EXPECT_FALSE(EntryRows::LogRowLook(0, -1).painted);
    Globals::Reset();
    // After Reset the recent index is empty too.
    EXPECT_FALSE(EntryRows::RecentRowLook(0, -1).painted);
}

TEST_F(EntryRowsTest, RecentRowsAlternateByWeekFromTheirFirstRow)
{
    Load(ThreeWeeks());
    IndexRows(1); // rows: entries 1 (week A), 2, 3 (week B), 4 (week C)
    // Week A is white, week B (rows 1 and 2) gray, and week C white again.
    const bool gray[] = {false, true, true, false};
    for (int row : {3, 0, 2, 1, 3}) {
        const EntryRows::RowLook look = EntryRows::RecentRowLook(row, -1);
        EXPECT_EQ(look.hasBackground && look.background == EntryRows::kGray, gray[row]) << row;
        // The recent list never draws a week rule.
        EXPECT_FALSE(look.weekRule);
    }
    // Row 0 shows entry 1, type "RR", a race.
    EXPECT_EQ(EntryRows::RecentRowLook(0, -1).text, EntryRows::kRed);
    EXPECT_EQ(EntryRows::RecentRowLook(2, 2).background, EntryRows::kYellow);
    // Row 4 is past the four recent rows.
    EXPECT_EQ(EntryRows::RecentRowLook(4, -1).background, EntryRows::kWhite) << "no entry behind the row";

    Globals::highlightSelected = true;
    // Highlight mode is on and entry 2, shown on recent row 1, is deselected.
    Globals::selected[2] = false;
    EXPECT_NE(EntryRows::RecentRowLook(1, -1).background, EntryRows::kYellow)
        << "the recent list highlights no selection";
}

} // namespace
