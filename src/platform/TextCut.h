#pragma once

// A text cut to the room it has, for every view that shows a word in a space of its own: the lists'
// columns, the closed pop-up menus, the printed tables. One rule everywhere, on screen and on paper,
// measured by whoever shows the text (the screen's font or the printer's).

#include <QString>
#include <functional>

namespace TextCut {

// The mark that ends a cut text.
QString Mark();

// How wide a text is where it will be shown.
using Width = std::function<int(const QString& text)>;

// `text` when it fits `room`; otherwise its longest start that fits with the mark "…" after it,
// cut between whole characters and never inside a number: a word that holds a digit goes whole
// rather than losing its last digits. Blanks before the mark are dropped. Where not even the mark
// fits, the mark alone.
QString ToWidth(const QString& text, int room, const Width& width);

} // namespace TextCut
