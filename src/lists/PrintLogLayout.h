#pragma once

// The printed log's table, laid out without a printer: the column widths in characters, the page
// geometry from three text measurements, and which row goes on which page at which baseline. The
// drawing (KOVX::PrintLog) only follows this plan.

#include <QString>
#include <array>
#include <vector>

namespace PrintLogLayout {

inline constexpr int kColumns = 7;
// The five fixed columns (Date, Sport, Distance, Time, Pace) take this many characters.
inline constexpr int kFixedChars = 41;

// Widths in characters: 9, 4, 9, 10, 9, then Route/Workout and Comment share the rest, the
// comment taking the whole part of half of it. The seven add up to `chars`.
std::array<int, kColumns> ColumnWidths(int chars);

const std::array<QString, kColumns>& Headings();

// The title of every page: the log file's name without its last four characters (its ".kov"),
// nothing of a name of four characters or fewer (the untitled log is "-"), then ": Log".
QString Title(const QString& fileName);

struct Geometry
{
    int pageWidth = 0;
    int pageHeight = 0;
    int margin = 0;      // top margin; the footer's baseline lies margin + titleHeight above the bottom
    int rightMargin = 0; // page width / 20
    int left = 0;        // left margin, 3/2 of the right one
    int titleHeight = 0; // one line of the title font
    int rowHeight = 0;   // one line of the row font
    int charWidth = 0;   // one character of the row font
    int chars = 0;       // characters across the table
    int tableWidth = 0;
    int maxLines = 0; // text lines of rows a page holds (at least 1)
    std::array<int, kColumns> widths{};

    int HeaderBaseline() const { return margin + 2 * titleHeight; }
    int TableTop() const { return HeaderBaseline() + 3; }
    int FirstBaseline() const { return HeaderBaseline() + rowHeight + 3; }
    int FooterBaseline() const { return pageHeight - margin - titleHeight; }
    // Left edge of column `column` (kColumns gives the table's right edge).
    int ColumnLeft(int column) const;
};

// Geometry of a page of pageWidth x pageHeight units, with the title font's line height and the
// row font's line height and character width measured on the page's own device.
Geometry Measure(int pageWidth, int pageHeight, int titleHeight, int rowHeight, int charWidth);

struct PlacedRow
{
    int row = 0;           // index in the log list
    int page = 0;          // from 1
    int baseline = 0;      // of the row's first line
    int lines = 1;         // lines printed: a row taller than a whole page is cut at the page's last line
    bool weekRule = false; // a rule above it: its week differs from the row printed before it on this page
};

struct PlacedPage
{
    int number = 0;
    int firstRow = 0; // index into Plan::rows
    int rowCount = 0;
    int frameHeight = 0; // the frame from TableTop() down, 3 units under the page's last printed line
    int ruleBottom = 0;  // the column rules end 2 units under that line
};

struct Plan
{
    std::vector<PlacedPage> pages;
    std::vector<PlacedRow> rows;
};

// Lays the rows out page by page. lines[i] is the number of text lines row i needs (its longest
// wrapped cell), weeks[i] its week number. A row that does not fit the rest of a page moves whole
// to the next; a row taller than a whole page starts a page and is cut at its last line. No rows,
// no pages.
Plan Paginate(const Geometry& geometry, const std::vector<int>& lines, const std::vector<int>& weeks);

} // namespace PrintLogLayout
