// The printed log's table without a printer: column widths, page geometry and which row goes on
// which page at which baseline.

#include "lists/PrintLogLayout.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using namespace PrintLogLayout;

namespace {

// A letter page at 72 units per inch with round metrics: titleH 12, rowH 10, charW 6.
Geometry Letter()
{
    // Arguments are page width and height, then title height, row height and character width.
    return Measure(612, 792, 12, 10, 6);
}

// A page that holds exactly `lines` text lines of rows: rowH 10, titleH 10, margin 5 (height 100).
Geometry PageOf(int lines)
{
    // maxLines is overwritten so that the pagination tests can count lines directly.
    Geometry g = Measure(600, 100, 10, 10, 6);
    g.maxLines = lines;
    return g;
}

TEST(PrintLogLayout, ColumnWidthsShareTheRestBetweenRouteAndComment)
{
    struct Case
    {
        int chars, route, comment;
    };
    // The fixed columns take 9+4+9+10+9 = 41 characters; of the rest, 100 leaves 59 split 30/29,
    // 101 leaves 60 split 30/30, 80 leaves 39 split 20/19, and 41 leaves nothing.
    for (const Case c : {Case{100, 30, 29}, Case{101, 30, 30}, Case{41, 0, 0}, Case{80, 20, 19}}) {
        const auto widths = ColumnWidths(c.chars);
        EXPECT_EQ(widths[5], c.route) << c.chars;
        EXPECT_EQ(widths[6], c.comment) << c.chars;
        // The widths always add up to the full character count.
        EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), c.chars);
        EXPECT_EQ((std::array<int, 5>{widths[0], widths[1], widths[2], widths[3], widths[4]}),
                  (std::array<int, 5>{9, 4, 9, 10, 9}));
    }
}

TEST(PrintLogLayout, GeometryFromThePageAndTheFonts)
{
    const Geometry g = Letter();
    EXPECT_EQ(g.margin, 39);
    EXPECT_EQ(g.rightMargin, 30);
    EXPECT_EQ(g.left, 45);
    // (612 - 30 - 45) / 6 gives 89 characters.
    EXPECT_EQ(g.chars, (612 - 30 - 45) / 6);
    EXPECT_EQ(g.tableWidth, g.chars * 6);
    // (792 - 78 - 48 - 6) / 10 gives 66 lines.
    EXPECT_EQ(g.maxLines, (792 - 78 - 48 - 6) / 10);
    EXPECT_EQ(g.HeaderBaseline(), 39 + 24);
    EXPECT_EQ(g.TableTop(), 66);
    EXPECT_EQ(g.FirstBaseline(), 39 + 24 + 10 + 3);
    EXPECT_EQ(g.FooterBaseline(), 792 - 39 - 12);
    EXPECT_EQ(g.ColumnLeft(7), g.left + g.tableWidth);
    // The page is too small for any line, yet maxLines is still 1.
    EXPECT_EQ(Measure(100, 20, 12, 10, 6).maxLines, 1) << "a tiny page still takes a line";
}

TEST(PrintLogLayout, APageExactlyFullIsOnePage)
{
    const Geometry g = PageOf(5);
    // The first list gives each row's line count and the second its week; 1+1+2+1 fills the five
    // lines exactly.
    const Plan one = Paginate(g, {1, 1, 2, 1}, {1, 1, 1, 1});
    ASSERT_EQ(one.pages.size(), 1u);
    EXPECT_EQ(one.pages[0].rowCount, 4);
    const int last = one.rows.back().baseline;
    // The rows before the last take 1+1+2 = 4 lines, so the last baseline is 40 below the first.
    EXPECT_EQ(last, g.FirstBaseline() + 4 * 10);
    // The frame closes 3 units under the last baseline and the rule ends 2 under it.
    EXPECT_EQ(one.pages[0].frameHeight, last - g.TableTop() + 3);
    EXPECT_EQ(one.pages[0].ruleBottom, last + 2);

    // One row more starts page 2 at the top, with no week rule above it though its week differs.
    const Plan two = Paginate(g, {1, 1, 2, 1, 1}, {1, 1, 1, 1, 2});
    ASSERT_EQ(two.pages.size(), 2u);
    EXPECT_EQ(two.pages[1].number, 2);
    EXPECT_EQ(two.pages[1].rowCount, 1);
    EXPECT_EQ(two.rows[4].page, 2);
    EXPECT_EQ(two.rows[4].baseline, g.FirstBaseline());
    EXPECT_FALSE(two.rows[4].weekRule);
}

TEST(PrintLogLayout, WrappedRowsPushTheNextRowDownByTheirLines)
{
    const Geometry g = PageOf(20);
    const Plan plan = Paginate(g, {3, 1, 2}, {7, 7, 8});
    ASSERT_EQ(plan.rows.size(), 3u);
    // Row 0 wraps to 3 lines, so row 1 sits 30 units lower.
    EXPECT_EQ(plan.rows[1].baseline - plan.rows[0].baseline, 3 * 10);
    EXPECT_EQ(plan.rows[2].baseline - plan.rows[1].baseline, 10);
    EXPECT_FALSE(plan.rows[1].weekRule) << "same week";
    EXPECT_TRUE(plan.rows[2].weekRule) << "a new week on the same page";
    EXPECT_EQ(plan.pages[0].frameHeight, plan.rows[2].baseline - g.TableTop() + 3 + 10)
        << "the frame closes under the last row's second line";
}

TEST(PrintLogLayout, ARowThatDoesNotFitMovesWholeToTheNextPage)
{
    const Geometry g = PageOf(5);
    // Rows 0 and 1 use 4 of the 5 lines; row 2 needs 3 more, so all of it moves to page 2.
    const Plan plan = Paginate(g, {2, 2, 3, 1}, {1, 1, 1, 1});
    ASSERT_EQ(plan.pages.size(), 2u);
    EXPECT_EQ(plan.pages[0].rowCount, 2);
    EXPECT_EQ(plan.rows[2].page, 2);
    EXPECT_EQ(plan.rows[2].lines, 3);
    EXPECT_EQ(plan.rows[2].baseline, g.FirstBaseline());
    // Page 1 closes 3 units under its last printed line (row 1's second line).
    EXPECT_EQ(plan.pages[0].frameHeight, plan.rows[1].baseline + 10 - g.TableTop() + 3);
    EXPECT_EQ(plan.pages[0].ruleBottom, plan.rows[1].baseline + 10 + 2);
}

TEST(PrintLogLayout, ARowTallerThanAPageIsCutAtThePagesLastLine)
{
    const Geometry g = PageOf(5);
    // Row 1's 40 lines cannot follow row 0, so it starts page 2 and is cut to 5 lines; row 2 then
    // goes to page 3.
    const Plan plan = Paginate(g, {1, 40, 1}, {1, 1, 1});
    ASSERT_EQ(plan.pages.size(), 3u);
    EXPECT_EQ(plan.rows[1].page, 2);
    EXPECT_EQ(plan.rows[1].lines, 5);
    EXPECT_EQ(plan.rows[2].page, 3);
    // On its own, the tall row is cut on page 1 without first producing an empty page.
    const Plan alone = Paginate(g, {40}, {1});
    ASSERT_EQ(alone.pages.size(), 1u);
    EXPECT_EQ(alone.rows[0].lines, 5);
}

TEST(PrintLogLayout, TitleIsTheLogsNameWithoutItsExtension)
{
    EXPECT_EQ(Title(QStringLiteral("Marathon 2006.kov")), QStringLiteral("Marathon 2006: Log"));
    // The name before the extension is empty, so only ": Log" remains.
    EXPECT_EQ(Title(QStringLiteral("-")), QStringLiteral(": Log")) << "the untitled log";
    EXPECT_EQ(Title(QStringLiteral(".kov")), QStringLiteral(": Log"));
    EXPECT_EQ(Title(QStringLiteral("a.kov")), QStringLiteral("a: Log"));
}

TEST(PrintLogLayout, NoRowsNoPages)
{
    const Plan plan = Paginate(Letter(), {}, {});
    EXPECT_TRUE(plan.pages.empty());
    EXPECT_TRUE(plan.rows.empty());
}

} // namespace
