#pragma once

// The totals list as the graph reads it back, and how its cells' texts are placed.

#include <QString>
#include <cstdint>
#include <functional>

class KOVX;

namespace TotalsList {

// The generation of the kept pass whose rows the window's totals list shows as they were put there;
// 0 when the list shows anything else (rows written one block at a time, or none).
uint64_t ShownPass(const KOVX& window);

// Where and how a cell's text is drawn in its column of `width` pixels. Texts are right-aligned 3
// pixels from the column's right edge, with at least 2 pixels before them.
//
// A number (every column but the sport's name) is never cut. When it is wider than that room, the
// padding gives way first: it may then reach from the column's left edge up to the grid line at its
// right edge. Still wider, it is drawn in a smaller size of the same font, down to `minimumSize`;
// a number that does not fit even then is drawn whole at that size, running into the column
// before it (`overflows`).
//
// A word (the sport's name) stays inside the padding: a longer one is cut as every view cuts a
// text (TextCut::ToWidth), with the mark "…".
//
// `measure` gives a text's width at a font size in pixels.
struct CellText
{
    QString text;
    int x = 0;
    int size = 0;
    bool overflows = false;
};
using Measure = std::function<int(const QString& text, int size)>;
CellText PlaceCell(const QString& text, bool word, int width, int size, int minimumSize, const Measure& measure);

// Whether the text of `column` is a word that may be cut (the sport's name) rather than a number
// or a date that must be drawn whole.
bool IsWordColumn(int column);

// The smallest size a number is drawn in when the list's font is `size` pixels.
int MinimumNumberSize(int size);

} // namespace TotalsList
