#include "lists/PrintLogLayout.h"

#include <algorithm>

namespace PrintLogLayout {

std::array<int, kColumns> ColumnWidths(int chars)
{
    const int comment = (chars - kFixedChars) / 2;
    const int route = chars - kFixedChars - comment;
    return {9, 4, 9, 10, 9, route, comment};
}

const std::array<QString, kColumns>& Headings()
{
    static const std::array<QString, kColumns> headings{
        QStringLiteral("Date"), QStringLiteral("Sport"),         QStringLiteral("Distance"), QStringLiteral("Time"),
        QStringLiteral("Pace"), QStringLiteral("Route/Workout"), QStringLiteral("Comment")};
    return headings;
}

QString Title(const QString& fileName)
{
    return (fileName.size() > 4 ? fileName.chopped(4) : QString()) + QStringLiteral(": Log");
}

int Geometry::ColumnLeft(int column) const
{
    int x = left;
    for (int c = 0; c < column && c < kColumns; ++c)
        x += charWidth * widths[size_t(c)];
    return x;
}

Geometry Measure(int pageWidth, int pageHeight, int titleHeight, int rowHeight, int charWidth)
{
    Geometry g;
    g.pageWidth = pageWidth;
    g.pageHeight = pageHeight;
    g.margin = pageHeight / 20;
    g.rightMargin = pageWidth / 20;
    g.left = 3 * g.rightMargin / 2;
    g.titleHeight = titleHeight;
    g.rowHeight = std::max(1, rowHeight);
    g.charWidth = std::max(1, charWidth);
    g.chars = (pageWidth - g.rightMargin - g.left) / g.charWidth;
    g.tableWidth = g.chars * g.charWidth;
    // A page too small for one line still takes one, so that every row is printed somewhere.
    g.maxLines = std::max(1, (pageHeight - 2 * g.margin - 4 * titleHeight - 6) / g.rowHeight);
    g.widths = ColumnWidths(g.chars);
    return g;
}

Plan Paginate(const Geometry& geometry, const std::vector<int>& lines, const std::vector<int>& weeks)
{
    Plan plan;
    const int count = int(std::min(lines.size(), weeks.size()));
    const int rowHeight = geometry.rowHeight;
    const int maxLines = std::max(1, geometry.maxLines);
    int page = 1;
    int lineCounter = 1; // the next text line on the page; 1: the page has no rows yet
    int y = 0;
    int lastWeek = 0;
    bool pageFull = false;

    for (int i = 0; i < count; ++i) {
        if (lineCounter == 1) {
            y = geometry.FirstBaseline();
            plan.pages.push_back({page, int(plan.rows.size()), 0, 0, 0});
        }
        int rowLines = std::max(1, lines[size_t(i)]);
        if (lineCounter == 1 && rowLines > maxLines)
            rowLines = maxLines; // taller than a whole page: cut at the page's last line
        if (lineCounter + rowLines > maxLines + 1) {
            // Does not fit the rest of this page: close the page at its last printed line and
            // take the same row again on the next one.
            --i;
            y -= rowHeight;
            rowLines = 1;
            pageFull = true;
        } else {
            const int week = weeks[size_t(i)];
            plan.rows.push_back({i, page, y, rowLines, week != lastWeek && lineCounter != 1});
            ++plan.pages.back().rowCount;
            lastWeek = week;
            lineCounter += rowLines;
        }

        if (i == count - 1 || lineCounter > maxLines || pageFull) {
            PlacedPage& closing = plan.pages.back();
            closing.frameHeight = y - geometry.TableTop() + 3 + rowHeight * (rowLines - 1);
            closing.ruleBottom = y + rowHeight * (rowLines - 1) + 2;
            if (i < count - 1) {
                ++page;
                lineCounter = 1;
                pageFull = false;
            }
        } else {
            y += rowHeight * rowLines;
        }
    }
    return plan;
}

} // namespace PrintLogLayout
