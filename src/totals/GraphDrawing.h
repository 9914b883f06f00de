#pragma once

// The "Graph" tab's bar graph as a picture: the double frame around the plot area, the axis with
// its grid lines and value labels, a line and a label for every labelled period, the bars stacked
// by sport in the sports' colours, the note on calories and the legend of sports; on paper the
// title above it all. One routine draws it on whatever surface it is given: the canvas, a printed
// page (72 units per inch) or, in tests, a recording surface.

#include "platform/Graphics.h"
#include "totals/GraphValues.h"

namespace GraphDrawing {

// Where the graph stands on a surface: margins around the outer frame (the top one larger on
// paper, where the title goes), and inside the frame's band the plot area, whose bottom edge is
// the base line of every bar.
struct Geometry
{
    int leftMargin = 50;
    int rightMargin = 10;
    int bottomMargin = 50;
    int topMargin = 10;
    int innerWidth = 0;
    int innerHeight = 0;
    int plotLeft = 0;
    int plotTop = 0;
    int plotWidth = 0;
    int plotHeight = 0;
};
Geometry GeometryFor(int width, int height, bool printing);

// The width of every bar when barCount bars share the plot area: four tenths of the room each has.
int BarWidth(const Geometry& geometry, int barCount);
// The middle of bar i (1 the oldest, barCount the newest): the bars stand at equal distances, with
// one such distance free at each end.
int BarCentre(const Geometry& geometry, int i, int barCount);

// Draws the graph of `bars`, made for `choices`, on g; with `printing` the top margin makes room
// for the title, which is drawn there.
void Draw(Platform::Graphics& g, const GraphValues::Choices& choices, const GraphValues::Bars& bars, bool printing);

} // namespace GraphDrawing
