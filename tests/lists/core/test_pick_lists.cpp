// The pick lists worked out without a window: the rows of every list that shows the memorized
// workouts and the keywords, a pick list's size, deleting a record, and a keyword put into the
// comment.

#include "lists/PickLists.h"
#include "model/Globals.h"

#include <array>
#include <gtest/gtest.h>

using namespace PickLists;

namespace {

std::array<QString, Globals::kMaxKeywords + 1> Keywords(std::initializer_list<const char*> records)
{
    std::array<QString, Globals::kMaxKeywords + 1> table;
    size_t i = 0;
    for (const char* record : records)
        table[i++] = QString::fromUtf8(record);
    return table;
}

TEST(PickLists, RowsOfEveryListThatShowsTheRecords)
{
    const auto keywords = Keywords({"1\tWt\tWeight", "2\tHR\tHeart rate", "3\tNew\tNew shoes", "7\tOld\tOld kind"});
    EXPECT_EQ(PickRows(keywords, 4, 2, kAddKeywordRow),
              (QStringList{"  Weight", "  Heart rate", "  New shoes", "  Old kind", "   Add New"}));
    EXPECT_EQ(SelectRows(keywords, 4, 2), (QStringList{"", "Weight", "Heart rate", "New shoes", "Old kind"}));
    // Only the averaged keyword can carry the body weight; every keyword but type "3" is graphed,
    // the type "7" a log file may hold included.
    EXPECT_EQ(WeightKeywordRows(keywords, 4), (QStringList{"Wt"}));
    EXPECT_EQ(GraphTypeRows(keywords, 4), (QStringList{"Weight", "Heart rate", "Old kind"}));

    // No records: the action row alone, and the Select popup only its empty row.
    EXPECT_EQ(PickRows(keywords, 0, 0, kMemorizeRow), (QStringList{"   Memorize Info"}));
    EXPECT_EQ(SelectRows(keywords, 0, 0), (QStringList{""}));
}

TEST(PickLists, TheActionRowComesOnlyBelowThirtyTwoRecords)
{
    std::array<QString, Globals::kMaxRoutes + 1> routes;
    for (int i = 0; i < Globals::kMaxRoutes; ++i)
        routes[size_t(i)] = QStringLiteral("W%1\tTR\t5M\t\t\t\t").arg(i);
    const struct
    {
        int count;
        int rows;
        bool actionRow;
    } cases[] = {{0, 1, true}, {24, 25, true}, {31, 32, true}, {32, 32, false}};
    for (const auto& c : cases) {
        const QStringList rows = PickRows(routes, c.count, 0, kMemorizeRow);
        EXPECT_EQ(rows.size(), c.rows) << c.count;
        EXPECT_EQ(rows.last() == kMemorizeRow, c.actionRow) << c.count;
    }
}

TEST(PickLists, SizeShowsEveryRowUpToTwentyFourRecordsThenScrolls)
{
    const struct
    {
        int count;
        int shownRows;
        bool scrollBar;
    } cases[] = {{0, 1, false}, {24, 25, false}, {25, 25, true}, {32, 25, true}};
    for (const auto& c : cases) {
        const PickListSize size = SizeFor(c.count, 100, 15);
        EXPECT_EQ(size.height, c.shownRows * 16 + 4) << c.count;
        EXPECT_EQ(size.scrollBar, c.scrollBar) << c.count;
        EXPECT_EQ(size.width, 140) << c.count;
        EXPECT_EQ(size.rowHeight, 16) << c.count;
    }
}

TEST(PickLists, AListThatDoesNotFitGoesHigherOrShowsFewerRowsInsideTheWindow)
{
    // 25 rows of 16 pixels and a scroll bar (404 pixels tall), 140 wide; 26 rows in all.
    const PickListSize size = SizeFor(25, 100, 15);
    const struct
    {
        int left, top, windowWidth, windowHeight;
        PickListPlace place;
    } cases[] = {
        {60, 220, 640, 700, {60, 220, 140, 404, true}},   // fits at its own place
        {60, 220, 640, 624, {60, 220, 140, 404, true}},   // ends on the window's bottom edge
        {60, 220, 640, 480, {60, 76, 140, 404, true}},    // moved up until it ends there
        {60, 149, 640, 404, {60, 0, 140, 404, true}},     // as tall as the window
        {60, 220, 640, 300, {60, 8, 140, 292, true}},     // 18 whole rows, to the bottom edge
        {560, 220, 640, 700, {500, 220, 140, 404, true}}, // moved left
        {60, 220, 100, 700, {0, 220, 100, 404, true}},    // as wide as the window
    };
    for (const auto& c : cases) {
        const PickListPlace place = PlaceInWindow(size, 26, c.left, c.top, c.windowWidth, c.windowHeight);
        const std::string where = std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight);
        EXPECT_EQ(place.left, c.place.left) << where;
        EXPECT_EQ(place.top, c.place.top) << where;
        EXPECT_EQ(place.width, c.place.width) << where;
        EXPECT_EQ(place.height, c.place.height) << where;
        EXPECT_EQ(place.scrollBar, c.place.scrollBar) << where;
    }

    // Every row of a short list shows until the window is too short for them; then it scrolls.
    const PickListSize shortList = SizeFor(9, 100, 15); // 10 rows, 164 pixels
    EXPECT_FALSE(PlaceInWindow(shortList, 10, 60, 220, 640, 480).scrollBar);
    const PickListPlace cut = PlaceInWindow(shortList, 10, 60, 220, 640, 100);
    EXPECT_EQ(cut.height, 6 * 16 + 4);
    EXPECT_TRUE(cut.scrollBar);
}

TEST(PickLists, DeletingARecordMovesTheLaterOnesDownAndFreesTheLastSlot)
{
    auto table = Keywords({"1\tA\ta", "1\tB\tb", "1\tC\tc"});
    EXPECT_EQ(RemoveRecord(table, 3, 1), 2);
    EXPECT_EQ(table[0], QStringLiteral("1\tA\ta"));
    EXPECT_EQ(table[1], QStringLiteral("1\tC\tc"));
    EXPECT_TRUE(table[2].isEmpty());
    EXPECT_EQ(RemoveRecord(table, 2, 2), 2) << "no record 2: nothing changes";
    EXPECT_EQ(RemoveRecord(table, 2, -1), 2);

    // A full table frees its last slot and keeps its room for 32.
    std::array<QString, Globals::kMaxKeywords + 1> full;
    for (int i = 0; i < 32; ++i)
        full[size_t(i)] = QString::number(i);
    EXPECT_EQ(RemoveRecord(full, 32, 0), 31);
    EXPECT_EQ(full[0], QStringLiteral("1"));
    EXPECT_EQ(full[30], QStringLiteral("31"));
    EXPECT_TRUE(full[31].isEmpty());
}

TEST(PickLists, KeywordGoesIntoTheCommentAtTheCaret)
{
    EXPECT_EQ(KeywordInsertion(QStringLiteral("1\tWt\tWeight")), QStringLiteral("Wt="));
    EXPECT_EQ(KeywordInsertion(QStringLiteral("2\tHR\tHeart rate")), QStringLiteral("HR="));
    EXPECT_EQ(KeywordInsertion(QStringLiteral("3\tNew\tNew shoes")), QStringLiteral("New "));
    EXPECT_EQ(KeywordInsertion(QStringLiteral("7\tOld\tOld kind")), QStringLiteral("Old "));

    const struct
    {
        const char* comment;
        int selStart;
        int selLength;
        const char* insertion;
        const char* text;
        int caret;
    } cases[] = {
        {"", 0, 0, "Wt=", "Wt=", 3},                        // empty comment
        {"ran", 3, 0, "Wt=", "ran Wt=", 7},                 // after a word: a blank in front
        {"ran ", 4, 0, "Wt=", "ran Wt=", 7},                // after a blank: none added
        {"easy run", 0, 0, "New ", "New easy run", 4},      // at the start: no blank in front
        {"ran far today", 4, 3, "HR=", "ran HR= today", 7}, // a selection is replaced
        {"ran|far", 4, 3, "HR=", "ran| HR=", 8},            // the blank test looks before the selection
        {"ran", 99, 5, "Wt=", "ran Wt=", 7},                // a caret past the end is at the end
    };
    for (const auto& c : cases) {
        const CommentEdit edit =
            InsertKeyword(QString::fromUtf8(c.comment), c.selStart, c.selLength, QString::fromUtf8(c.insertion));
        EXPECT_EQ(edit.text, QString::fromUtf8(c.text)) << c.comment;
        EXPECT_EQ(edit.caret, c.caret) << c.comment;
    }
}

} // namespace
