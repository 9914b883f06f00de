#include "totals/TotalsPrint.h"

#include "platform/TextCut.h"

namespace TotalsPrint {

namespace {

const char* const kHeadings[6] = {"Date", "Sport", "#", "Time (hrs)", "Distance", "Avg. Pace"};

// Halves are worked out with their fraction, which is dropped where the result becomes a coordinate.
int Half(double value)
{
    return static_cast<int>(value / 2.0);
}

} // namespace

QString FontFamily(Style style)
{
    return style == Style::Row ? QStringLiteral("Courier") : QStringLiteral("Ariel");
}

int FontSize(Style style)
{
    return style == Style::Heading ? 9 : 10;
}

Geometry MakeGeometry(const Measures& m)
{
    Geometry g;
    g.charWidth = m.charWidth;
    g.tableWidth = 74 * m.charWidth;
    g.left = Half(m.pageWidth - g.tableWidth);
    g.top = m.pageHeight / 20;
    g.headingHeight = m.headingHeight;
    g.rowHeight = m.rowHeight;
    g.rowsPerPage = m.rowHeight > 0 ? (m.pageHeight - 2 * g.top - 4 * g.headingHeight - 6) / m.rowHeight : 0;
    int x = g.left;
    for (int k = 0; k < 6; ++k) {
        g.columnLeft[k] = x;
        g.columnWidth[k] = kColumnChars[k] * m.charWidth;
        x += g.columnWidth[k];
    }
    return g;
}

Plan MakePlan(const std::vector<QStringList>& rows, const QString& logName, const Measures& m)
{
    Plan plan;
    const Geometry geo = MakeGeometry(m);
    plan.geometry = geo;
    const int count = int(rows.size());
    if (count == 0)
        return plan;

    const auto text = [&plan](Style style, const QString& s, int x, int y, int wrap) {
        if (!s.isEmpty())
            plan.steps.push_back({Step::Kind::Text, style, s, x, y, 0, 0, wrap});
    };
    const auto line = [&plan](int x1, int y1, int x2, int y2) {
        plan.steps.push_back({Step::Kind::Line, Style::Row, QString(), x1, y1, x2, y2, 0});
    };
    const QString title = logName.left(qMax<qsizetype>(0, logName.size() - 4)) + QStringLiteral(": Totals");
    const double W = geo.tableWidth;
    const int c = geo.charWidth;

    int j = 1;
    int page = 1;
    int y = 0;
    int tableTop = 0;
    plan.pages = 1;
    for (int i = 0; i < count; ++i) {
        if (j == 1) {
            text(Style::Title, title, geo.left + Half(W - m.width(Style::Title, title)), geo.top, Half(W));
            const QString footer = QStringLiteral("Page #") + QString::number(page);
            text(Style::Title, footer, geo.left + Half(W - m.width(Style::Title, footer)),
                 m.pageHeight - geo.top - geo.headingHeight, Half(W));
            const int H = geo.top + 2 * geo.headingHeight;
            for (int k = 0; k < 6; ++k) {
                const QString heading = QString::fromLatin1(kHeadings[k]);
                text(Style::Heading, heading,
                     geo.columnLeft[k] + Half(geo.columnWidth[k] - m.width(Style::Heading, heading)), H,
                     geo.columnWidth[k]);
            }
            tableTop = H + 3;
            y = H + geo.rowHeight + 3;
        }
        const QStringList& row = rows[size_t(i)];
        for (int k = 0; k < 6; ++k) {
            const QString cell = row.value(k);
            const int x0 = geo.columnLeft[k];
            const int w = geo.columnWidth[k];
            if (k == 0 && !cell.isEmpty() && j != 1)
                // The rule ends on the frame's right side, the last unit of the table's width.
                line(geo.left, y - geo.rowHeight + 2, geo.left + geo.tableWidth - 1, y - geo.rowHeight + 2);
            if (k == 0) {
                text(Style::Row, cell, x0 + Half(c), y, w);
                continue;
            }
            if (k == 1) {
                // A sport's name too long for its column is cut, with a mark, to what fits between
                // the column's paddings; wrapped, it would run over the name on the row below.
                text(Style::Row,
                     TextCut::ToWidth(cell, w - c, [&m](const QString& part) { return m.width(Style::Row, part); }),
                     x0 + Half(c), y, w);
                continue;
            }
            // A number is drawn whole on one line, never wrapped. One too wide for its column gives
            // up the half character of padding first, keeping clear of the rules on both sides;
            // wider still, it is drawn smaller until it fits, so that it never runs into the number
            // before it. Only a number too wide even in the smallest size reaches into that column.
            const int room = w - 2;
            int width = m.width(Style::Row, cell);
            int size = 0;
            for (int smaller = FontSize(Style::Row) - 1; width > room && m.widthAtSize && smaller >= kSmallestRowSize;
                 --smaller) {
                size = smaller;
                width = m.widthAtSize(Style::Row, cell, smaller);
            }
            const int x = width + c / 2.0 <= w ? static_cast<int>(x0 + w - width - c / 2.0) : x0 + w - 1 - width;
            if (!cell.isEmpty())
                plan.steps.push_back({Step::Kind::Text, Style::Row, cell, x, y, 0, 0, qMax(w, width), size});
        }
        ++j;
        if (i == count - 1 || j > geo.rowsPerPage) {
            plan.steps.push_back(
                {Step::Kind::Frame, Style::Row, QString(), geo.left, tableTop, geo.tableWidth, y - tableTop + 3, 0});
            for (int k = 0; k < 5; ++k) {
                const int x = geo.columnLeft[k] + geo.columnWidth[k];
                line(x, tableTop, x, y + 2);
            }
            if (i < count - 1) {
                plan.steps.push_back({Step::Kind::NewPage, Style::Row, QString(), 0, 0, 0, 0, 0});
                ++page;
                ++plan.pages;
                j = 1;
            }
        } else {
            y += geo.rowHeight;
        }
    }
    return plan;
}

} // namespace TotalsPrint
