// The printed totals' layout, worked out with fixed text measures: the geometry, where pages break,
// the rules between blocks, the headings, title and footer of every page, and the alignment.

#include "totals/TotalsPrint.h"

#include <gtest/gtest.h>

using TotalsPrint::Step;
using TotalsPrint::Style;

namespace {

// Every character 6 pixels wide in the rows, 5 in the title and headings; lines 12 (rows) and 14
// (title) pixels high, on a 612 x 792 page.
TotalsPrint::Measures FixedMeasures()
{
    TotalsPrint::Measures m;
    m.pageWidth = 612;
    m.pageHeight = 792;
    m.charWidth = 6;
    m.headingHeight = 14;
    m.rowHeight = 12;
    m.width = [](Style style, const QString& text) { return int(text.size()) * (style == Style::Row ? 6 : 5); };
    m.widthAtSize = [](Style style, const QString& text, int size) {
        return int(text.size()) * (style == Style::Row ? 6 : 5) * size / 10;
    };
    return m;
}

std::vector<QStringList> Rows(int count)
{
    std::vector<QStringList> rows;
    for (int r = 0; r < count; ++r) {
        const QString label =
            r % 3 == 0 ? QStringLiteral("01/%1/04").arg(r % 28 + 1, 2, 10, QLatin1Char('0')) : QString();
        rows.push_back({label, QStringLiteral("Running"), QString::number(r), QStringLiteral("1.5"),
                        QStringLiteral("12.0M"), QStringLiteral("8:00")});
    }
    return rows;
}

std::vector<Step> StepsOf(const TotalsPrint::Plan& plan, Step::Kind kind)
{
    std::vector<Step> out;
    for (const Step& s : plan.steps) {
        if (s.kind == kind)
            out.push_back(s);
    }
    return out;
}

QStringList TextsOf(const TotalsPrint::Plan& plan, Style style)
{
    QStringList out;
    for (const Step& s : plan.steps) {
        if (s.kind == Step::Kind::Text && s.style == style)
            out.append(s.text);
    }
    return out;
}

TEST(TotalsPrintLayout, GeometryFromThePage)
{
    const TotalsPrint::Geometry g = TotalsPrint::MakeGeometry(FixedMeasures());
    EXPECT_EQ(g.tableWidth, 444);
    EXPECT_EQ(g.left, 84);
    EXPECT_EQ(g.top, 39);
    EXPECT_EQ(g.rowsPerPage, (792 - 78 - 56 - 6) / 12);
    EXPECT_EQ(g.columnLeft[1], 84 + 60);
    EXPECT_EQ(g.columnWidth[5], 72);
}

TEST(TotalsPrintLayout, PagesBreakAfterTheRowsAPageHolds)
{
    const int perPage = TotalsPrint::MakeGeometry(FixedMeasures()).rowsPerPage;
    struct Case
    {
        int rows;
        int pages;
    };
    for (const Case c :
         {Case{1, 1}, Case{perPage, 1}, Case{perPage + 1, 2}, Case{2 * perPage, 2}, Case{2 * perPage + 1, 3}}) {
        SCOPED_TRACE(c.rows);
        const TotalsPrint::Plan plan = TotalsPrint::MakePlan(Rows(c.rows), QStringLiteral("Log.kov"), FixedMeasures());
        EXPECT_EQ(plan.pages, c.pages);
        EXPECT_EQ(int(StepsOf(plan, Step::Kind::NewPage).size()), c.pages - 1);
        EXPECT_EQ(int(StepsOf(plan, Step::Kind::Frame).size()), c.pages) << "every page is closed by its frame";
        QStringList footers;
        for (int p = 1; p <= c.pages; ++p)
            footers << QStringLiteral("Page #%1").arg(p);
        QStringList titles = TextsOf(plan, Style::Title);
        EXPECT_EQ(titles.filter(QStringLiteral("Page #")), footers);
        EXPECT_EQ(titles.count(QStringLiteral("Log: Totals")), c.pages);
        EXPECT_EQ(TextsOf(plan, Style::Heading).count(QStringLiteral("Time (hrs)")), c.pages);
    }
}

TEST(TotalsPrintLayout, AnEmptyListPrintsNothing)
{
    const TotalsPrint::Plan plan = TotalsPrint::MakePlan({}, QStringLiteral("Log.kov"), FixedMeasures());
    EXPECT_TRUE(plan.steps.empty());
    EXPECT_EQ(plan.pages, 0);
}

TEST(TotalsPrintLayout, ShortNamesLeaveOnlyTheWordTotals)
{
    for (const char* name : {"-", "a.kv", ""}) {
        const TotalsPrint::Plan plan = TotalsPrint::MakePlan(Rows(1), QString::fromLatin1(name), FixedMeasures());
        EXPECT_EQ(TextsOf(plan, Style::Title).first(), QStringLiteral(": Totals"));
    }
}

TEST(TotalsPrintLayout, BlocksAreRuledExceptAtTheTopOfAPage)
{
    const TotalsPrint::Measures m = FixedMeasures();
    const TotalsPrint::Geometry g = TotalsPrint::MakeGeometry(m);
    const int count = g.rowsPerPage + 4;
    const std::vector<QStringList> rows = Rows(count);
    const TotalsPrint::Plan plan = TotalsPrint::MakePlan(rows, QStringLiteral("Log.kov"), m);

    // Full-width rules are the block rules; the column rules are vertical.
    int blockRules = 0;
    for (const Step& s : StepsOf(plan, Step::Kind::Line)) {
        if (s.y == s.y2) {
            EXPECT_EQ(s.x, g.left);
            EXPECT_EQ(s.x2, g.left + g.tableWidth - 1) << "on the frame's right side";
            ++blockRules;
        }
    }
    int labelled = 0;
    for (int r = 0; r < count; ++r) {
        const bool firstOnPage = r == 0 || r == g.rowsPerPage;
        if (!rows[size_t(r)][0].isEmpty() && !firstOnPage)
            ++labelled;
    }
    EXPECT_EQ(blockRules, labelled);
    EXPECT_EQ(int(StepsOf(plan, Step::Kind::Line).size()) - blockRules, 5 * plan.pages);
}

TEST(TotalsPrintLayout, NumbersLineUpHalfACharacterInsideTheColumnsRightEdge)
{
    const TotalsPrint::Measures m = FixedMeasures();
    const TotalsPrint::Geometry g = TotalsPrint::MakeGeometry(m);
    const TotalsPrint::Plan plan =
        TotalsPrint::MakePlan({{"Total", "Running", "12", "123.4", "5.0M", "7:05"}}, QStringLiteral("Log.kov"), m);
    for (const Step& s : StepsOf(plan, Step::Kind::Text)) {
        if (s.style != Style::Row)
            continue;
        int column = 0;
        while (column < 5 && s.x >= g.columnLeft[column + 1])
            ++column;
        const int right = g.columnLeft[column] + g.columnWidth[column];
        if (column <= 1)
            EXPECT_EQ(s.x, g.columnLeft[column] + 3) << s.text.toStdString();
        else
            EXPECT_EQ(s.x + m.width(Style::Row, s.text), right - 3) << s.text.toStdString();
        EXPECT_EQ(s.y, g.top + 2 * g.headingHeight + g.rowHeight + 3);
        EXPECT_EQ(s.wrapWidth, g.columnWidth[column]);
    }
}

// The totals of decades of workouts reach numbers wider than their columns ("1167107579.0m" in the
// distance column's 12 characters): each is drawn whole on its row, never wrapped onto the row
// below. Its padding gives way first, then its size, so that it stays between the rules of its own
// column, clear of the number before it; only a number too wide even in the smallest size reaches
// into the column before it.
TEST(TotalsPrintLayout, ANumberWiderThanItsColumnIsDrawnWholeOnItsRow)
{
    const TotalsPrint::Measures m = FixedMeasures();
    const TotalsPrint::Geometry g = TotalsPrint::MakeGeometry(m);
    struct Case
    {
        int column;
        const char* number;
        int expectedSize;         // 0: the rows' own size
        int expectedRightPadding; // pixels between the number's end and the column's right edge
    };
    const Case cases[] = {
        {4, "12.0M", 0, 3},         // fits with its padding
        {4, "75222304.0m", 0, 3},   // 11 characters and the half character of padding: just fits
        {4, "175222304.0m", 9, 3},  // 12 characters: one size smaller, with its padding
        {4, "1167107579.0m", 9, 1}, // 13 characters: smaller, and its padding gives way
        {2, "1000000", 0, 3},       // the grand total's count of a million entries
        {2, "100000000", 8, 3},     // wider than the count column
        {3, "1402588123.2", 9, 3},  // hours
        {5, "1:23:45:06.7", 9, 3},  // a pace
        {2, "1234567890123", 7, 1}, // too wide even in the smallest size
    };
    for (const Case& c : cases) {
        QStringList row = {"Total", "Rowing", "1", "2.0", "3.0m", "0:13.4"};
        row[c.column] = QString::fromLatin1(c.number);
        const TotalsPrint::Plan plan = TotalsPrint::MakePlan({row}, QStringLiteral("Log.kov"), m);
        int found = 0;
        for (const Step& s : StepsOf(plan, Step::Kind::Text)) {
            if (s.text != row[c.column])
                continue;
            ++found;
            EXPECT_EQ(s.size, c.expectedSize) << c.number;
            const int width = m.widthAtSize(Style::Row, s.text, s.size > 0 ? s.size : 10);
            const int left = g.columnLeft[c.column];
            const int right = left + g.columnWidth[c.column];
            EXPECT_EQ(right - (s.x + width), c.expectedRightPadding) << c.number;
            EXPECT_GE(s.wrapWidth, width) << c.number << " would wrap onto the row below";
            if (c.expectedSize != TotalsPrint::kSmallestRowSize)
                EXPECT_GT(s.x, left) << c.number << " runs into the number before it";
            else
                EXPECT_GE(s.x, g.left) << c.number;
        }
        EXPECT_EQ(found, 1) << c.number << " is drawn whole, once";
    }
}

} // namespace
