#pragma once

// The "Graph" tab's side of the main window: its choices as the popups show them and the bars of
// the graph they ask for, ready for the drawing.

#include "totals/GraphValues.h"

class KOVX;

namespace GraphTab {

// The type, sport, period kind and number of periods the graph's popups show.
GraphValues::Choices ChoicesOf(const KOVX& window);

// The bars of the graph the window shows now: its choices, ending at the period of
// Globals::graphDate, with time, distance, pace and counts read from the totals list. The bars are
// kept and worked out again only when the choices, the graph date's day, the totals list's pass, or
// the log, the selection or a setting they are read from changed, so drawing the same graph again
// costs only the drawing.
GraphValues::Bars BarsOf(const KOVX& window);
// How many times BarsOf has worked the bars out: what the kept bars saved can be told from it.
uint64_t BarsWorkedOut();

// The title above a printed graph of the window's choices.
QString TitleOf(const KOVX& window);

} // namespace GraphTab
