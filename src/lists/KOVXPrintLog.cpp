// The printed log: the log list's rows as a paged table with a title, column headings, a gray
// frame with column rules, gray rules between weeks, races in red and a "Page #" footer. The
// layout comes from PrintLogLayout; this file measures the fonts and draws.

#include "lists/EntryRows.h"
#include "lists/PrintLogLayout.h"
#include "mainwindow/KOVX.h"

#include <QStringList>

namespace {

const QColor kTextBlack(0, 0, 0);
const QColor kRaceRed(255, 0, 0);
const QColor kRuleGray(128, 128, 128);

void UseFont(Platform::Graphics& g, const char* family, int size)
{
    g.SetTextFont(QString::fromLatin1(family));
    g.SetTextSize(size);
}

// Draws at most maxLines lines of the text wrapped within wrapWidth, the first at baseline y. A text
// with more lines than that (a row taller than a whole page) ends its last line shown with the mark
// "…", so the page shows that the text goes on.
void DrawLines(Platform::Graphics& g, const QString& text, int x, int y, int wrapWidth, int maxLines, int step)
{
    const QStringList lines = g.WrapText(text, wrapWidth);
    for (int i = 0; i < lines.size() && i < maxLines; ++i) {
        const bool more = i == maxLines - 1 && i + 1 < lines.size();
        g.DrawString(more ? g.CutString(lines.mid(i).join(QLatin1Char(' ')), wrapWidth) : lines[i], x, y + i * step);
    }
}

// The room of a distance, time or pace cell: its column less half a character on each side, so a
// value as wide as the whole column ("~11450.0m" in the nine of Distance) wraps within it instead
// of running into the column before.
int NumberRoom(const PrintLogLayout::Geometry& geo, int column)
{
    return geo.charWidth * (geo.widths[size_t(column)] - 1);
}

// A distance, time or pace: each line of it right-aligned half a character inside the column's
// right rule, at most maxLines lines.
void DrawNumber(Platform::Graphics& g, const PrintLogLayout::Geometry& geo, int column, const QString& text, int y,
                int maxLines)
{
    const int right = geo.ColumnLeft(column + 1) - geo.charWidth / 2;
    const QStringList lines = g.WrapText(text, NumberRoom(geo, column));
    for (int i = 0; i < lines.size() && i < maxLines; ++i)
        g.DrawString(lines[i], right - g.StringWidth(lines[i]), y + i * geo.rowHeight);
}

void DrawPageHead(Platform::Graphics& g, const PrintLogLayout::Geometry& geo, int pageNumber)
{
    using namespace PrintLogLayout;
    g.SetForeColor(kTextBlack);
    UseFont(g, "Ariel", 10);
    const QString title = Title(Globals::openFileInfo.fileName());
    g.DrawString(title, geo.left + (geo.tableWidth - g.StringWidth(title)) / 2, geo.margin, geo.tableWidth / 2);
    const QString footer = QStringLiteral("Page #%1").arg(pageNumber);
    g.DrawString(footer, geo.left + (geo.tableWidth - g.StringWidth(footer)) / 2, geo.FooterBaseline(),
                 geo.tableWidth / 2);

    UseFont(g, "Ariel", 9);
    int x = geo.left;
    for (int c = 0; c < kColumns; ++c) {
        const int width = geo.charWidth * geo.widths[size_t(c)];
        const QString& heading = Headings()[size_t(c)];
        // A heading is one word on one line: where the printer's sans-serif is wider than the
        // column (a narrow Sport column), it stays whole, centred over its column.
        g.DrawString(heading, x + (width - g.StringWidth(heading)) / 2, geo.HeaderBaseline());
        x += width;
    }
}

void DrawRow(Platform::Graphics& g, const PrintLogLayout::Geometry& geo, const PrintLogLayout::PlacedRow& placed,
             const QString& entryText)
{
    using namespace PrintLogLayout;
    const int y = placed.baseline;
    if (placed.weekRule) {
        g.SetForeColor(kRuleGray);
        // The rule ends on the frame's right side, the last unit of the table's width.
        g.DrawLine(geo.left, y - geo.rowHeight + 2, geo.left + geo.tableWidth - 1, y - geo.rowHeight + 2);
    }
    g.SetForeColor(EntryRows::Field(entryText, 1).startsWith(u'R', Qt::CaseInsensitive) ? kRaceRed : kTextBlack);
    const int cw = geo.charWidth;
    const int half = cw / 2;
    for (int c = 0; c < kColumns; ++c) {
        const int width = geo.widths[size_t(c)];
        const int x = geo.ColumnLeft(c);
        const QString text = c == 1 ? LogModel::GetSportLetter(EntryRows::Field(entryText, 1).toString())
                                    : EntryRows::Field(entryText, c).toString();
        switch (c) {
        case 0:
            DrawLines(g, text, x + half, y, cw * (width - 1) + 1, placed.lines, geo.rowHeight);
            break;
        case 1:
            DrawLines(g, text, x + (cw * width - g.StringWidth(text)) / 2, y, cw * (width - 1), placed.lines,
                      geo.rowHeight);
            break;
        case 2:
        case 3:
        case 4:
            DrawNumber(g, geo, c, text, y, placed.lines);
            break;
        default:
            DrawLines(g, text, x + half, y, cw * (width - 1), placed.lines, geo.rowHeight);
            break;
        }
    }
    g.SetForeColor(kTextBlack);
}

void DrawFrame(Platform::Graphics& g, const PrintLogLayout::Geometry& geo, const PrintLogLayout::PlacedPage& page)
{
    using namespace PrintLogLayout;
    g.SetForeColor(kRuleGray);
    g.DrawRect(geo.left, geo.TableTop(), geo.tableWidth, page.frameHeight);
    for (int c = 1; c < kColumns; ++c) {
        const int x = geo.ColumnLeft(c);
        g.DrawLine(x, geo.TableTop(), x, page.ruleBottom);
    }
    g.SetForeColor(kTextBlack);
}

} // namespace

void KOVX::PrintLog(Platform::Graphics& g)
{
    using namespace PrintLogLayout;
    const int rowCount = qMin<int>(LogListBox->ListCount(), int(Globals::logIndex.size()));
    if (rowCount <= 0)
        return;

    UseFont(g, "Ariel", 10);
    const int titleHeight = g.StringHeight(QStringLiteral("X"), 100);
    UseFont(g, "Courier", 10);
    const int rowHeight = g.StringHeight(QStringLiteral("X"), 100);
    const Geometry geo = Measure(g.Width(), g.Height(), titleHeight, rowHeight, g.StringWidth(QStringLiteral("X")));

    // Each row's entry, its line count (its longest wrapped cell: the route or the comment, or a
    // distance, time or pace too wide for its column) and its week.
    std::vector<QString> texts;
    std::vector<int> lines;
    std::vector<int> weeks;
    texts.reserve(size_t(rowCount));
    lines.reserve(size_t(rowCount));
    weeks.reserve(size_t(rowCount));
    const int routeWrap = geo.charWidth * (geo.widths[5] - 1);
    const int commentWrap = geo.charWidth * (geo.widths[6] - 1);
    for (int i = 0; i < rowCount; ++i) {
        const int e = Globals::logIndex[i];
        const QString text = e >= 0 && e < Globals::entry.size() ? Globals::entry[e] : QString();
        const int routeLines = g.StringHeight(EntryRows::Field(text, 5).toString(), routeWrap) / geo.rowHeight;
        const int commentLines = g.StringHeight(EntryRows::Field(text, 6).toString(), commentWrap) / geo.rowHeight;
        int numberLines = 1;
        for (int c = 2; c <= 4; ++c)
            numberLines = std::max(
                numberLines, g.StringHeight(EntryRows::Field(text, c).toString(), NumberRoom(geo, c)) / geo.rowHeight);
        texts.push_back(text);
        lines.push_back(std::max({1, routeLines, commentLines, numberLines}));
        weeks.push_back(WeekNum(EntryRows::Field(text, 0).toString()));
    }

    const Plan plan = Paginate(geo, lines, weeks);
    g.SetPenWidth(1);
    for (size_t p = 0; p < plan.pages.size(); ++p) {
        const PlacedPage& page = plan.pages[p];
        if (p > 0)
            g.NextPage();
        DrawPageHead(g, geo, page.number);
        UseFont(g, "Courier", 10);
        for (int r = page.firstRow; r < page.firstRow + page.rowCount; ++r) {
            const PlacedRow& placed = plan.rows[size_t(r)];
            DrawRow(g, geo, placed, texts[size_t(placed.row)]);
        }
        DrawFrame(g, geo, page);
    }
}
