#pragma once

// The vertical axis of the "Graph" tab's bar graph: where it starts and ends, made from the
// largest and the smallest positive bar, rounded to a step that reads well (5, 10, 25, 50, ...);
// the values and texts of its labels; and how far up the axis a value reaches.
//
// The numbers come from the log, so anything may arrive: an endless value (a keyword written as
// 1e300) or no number at all. The axis is made finite whatever comes, and a value beyond it
// reaches the end of the axis and no further, so every height drawn is a whole number inside the
// plot area.

#include <QString>

namespace GraphScale {

// The values at the bottom and the top of the axis. The span is at least 2.5, except where the
// numbers are so large that single precision cannot tell the two ends apart.
struct Scale
{
    float min = 0;
    float max = 5;
};

// The axis for bars from minPositiveTotal (1000000 when no bar is above 0) to maxTotal. Graphs
// whose bottom is not tied to 0 (pace, averaged keywords) pass keepBottom: their axis starts a
// little below the smallest bar; every other axis starts at 0.
Scale Make(float maxTotal, float minPositiveTotal, bool keepBottom);

// The number of grid steps: 5 for entry counts, whose labels are whole numbers, 10 otherwise.
int GridCount(int graphType);

// The value at grid line k (0 the bottom, gridCount the top).
double GridValue(const Scale& scale, int k, int gridCount);

// Whether the values are times: paces in time per distance ("mpm", "mpk", "phy", "phm", any letter
// case), or keyword values written as times.
bool TimeLabels(const QString& paceCode, bool keywordIsTime);

// The label of a grid value: a time text of that many minutes, or the number in its shortest
// general form ("0.5", "2500", "13169040"), with an exponent only from eleven digits on ("1e+12").
QString LabelText(double value, bool asTime);

// Whether grid line k gets a label: the inner lines always, the bottom and the top only on a pace
// graph whose pace unit is known.
bool LabelDrawn(int k, int gridCount, const QString& paceCode);

// How far up the axis a value reaches, from 0 (at or below the bottom, or no number) to 1 (at or
// beyond the top), in single precision.
float Fraction(float value, const Scale& scale);

// The height in pixels of a bar of `value` on an axis plotHeight pixels high: the nearest whole
// number to plotHeight times its fraction.
int BarHeight(float value, const Scale& scale, int plotHeight);

} // namespace GraphScale
