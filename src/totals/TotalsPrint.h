#pragma once

// The printed totals: the rows of the totals list as a table of 74 characters, paged, each page
// with the log's name as its title, the column headings and a "Page #" footer. The layout is worked
// out here as a list of drawing steps from the page size and the text measures the page gives, so
// it can be checked without a printer; KOVX::PrintTotals measures the page and draws the steps.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace TotalsPrint {

// The three text styles of the printout.
enum class Style {
    Title,   // "Ariel" 10: title and footer
    Heading, // "Ariel" 9: column headings
    Row,     // "Courier" 10: the rows
};

// The family and size of a style.
QString FontFamily(Style style);
int FontSize(Style style);

// What the page gives: its size and its text measures, all in the page's pixels.
struct Measures
{
    int pageWidth = 0;
    int pageHeight = 0;
    int charWidth = 0;     // width of "X" in the row style
    int headingHeight = 0; // height of a line in the title style
    int rowHeight = 0;     // height of a line in the row style
    std::function<int(Style, const QString&)> width;
    // The width of a text in a style at another size; without it, numbers keep the style's size.
    std::function<int(Style, const QString&, int size)> widthAtSize;
};

// The page geometry, worked out once per print.
struct Geometry
{
    int charWidth = 0;
    int tableWidth = 0;
    int left = 0;
    int top = 0;
    int headingHeight = 0;
    int rowHeight = 0;
    int rowsPerPage = 0;
    int columnLeft[6] = {};
    int columnWidth[6] = {};
};

inline constexpr int kColumnChars[6] = {10, 20, 8, 12, 12, 12};

Geometry MakeGeometry(const Measures& m);

// One drawing step. Texts are placed by their baseline and wrap at wrapWidth; lines and frames
// are gray, texts black.
struct Step
{
    enum class Kind {
        Text,
        Line,
        Frame,
        NewPage,
    };
    Kind kind = Kind::Text;
    Style style = Style::Row;
    QString text;
    int x = 0;
    int y = 0;
    int x2 = 0; // Line: the end point; Frame: width and height
    int y2 = 0;
    int wrapWidth = 0;
    int size = 0; // Text: the size it is drawn in; 0 for its style's own
};

// The smallest size a number of the rows is drawn in when it is too wide for its column.
inline constexpr int kSmallestRowSize = 7;

struct Plan
{
    Geometry geometry;
    std::vector<Step> steps;
    int pages = 0;
};

// The steps that print the rows (cells 0 to 5 of each) of the log named logName (the file's name;
// its last four characters, the extension, are left out of the title).
Plan MakePlan(const std::vector<QStringList>& rows, const QString& logName, const Measures& m);

} // namespace TotalsPrint
