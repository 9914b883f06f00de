// The graph's picture, drawn back to front: the title on paper, the frame and the plot area, the
// grid lines with their value labels, then period by period its line, its label and its bar (a bar
// covers the grid lines behind it), the calorie note and the legend. Every text is in "Ariel".
//
// KOVX::PaintGraphCanvas is the canvas's and the printer's way in: it reads the graph's choices
// from the window, computes the bars and draws them, and then tells the canvas that it shows the
// current graph.

#include "totals/GraphDrawing.h"

#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "totals/GraphScale.h"
#include "totals/GraphTab.h"
#include "totals/Totals.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cmath>

namespace GraphDrawing {

namespace {

const QString kFont = QStringLiteral("Ariel");
constexpr int kTitleSize = 14;
constexpr int kValueLabelSize = 10;
constexpr int kPeriodLabelSize = 9;
constexpr int kNoteSize = 12;
constexpr int kLegendSize = 10;

const QColor kTitleBlue(0, 0, 192);
const QColor kBlack(0, 0, 0);
const QColor kBand(192, 192, 192);
const QColor kPlotBackground(245, 245, 245);
const QColor kGridLine(228, 228, 228);
const QColor kKeywordBar(128, 128, 128);
const QColor kWhite(255, 255, 255);
const QColor kNoteBlue(0, 0, 255);

QColor SportColour(int s)
{
    const Rgb rgb = Globals::sportColor[size_t(s)];
    return {std::clamp(rgb.red, 0, 255), std::clamp(rgb.green, 0, 255), std::clamp(rgb.blue, 0, 255)};
}

void UseFont(Platform::Graphics& g, int size)
{
    g.SetTextFont(kFont);
    g.SetTextSize(size);
}

// The bars' segments by sport row, none for a bar the values do not have.
float Segment(const GraphValues::Bars& bars, int bar, int s)
{
    if (bar < 0 || bar >= int(bars.values.size()))
        return 0;
    return bars.values[size_t(bar)][size_t(s)];
}

void DrawTitle(Platform::Graphics& g, const Geometry& geo, const QString& title)
{
    UseFont(g, kTitleSize);
    const double x = geo.plotLeft + geo.plotWidth / 2.0 - g.StringWidth(title) / 2.0;
    g.DrawString(title, static_cast<int>(x), g.TextAscent() + 10);
}

void DrawFrame(Platform::Graphics& g, const Geometry& geo)
{
    g.SetForeColor(kBlack);
    g.DrawRect(geo.leftMargin, geo.topMargin, geo.innerWidth, geo.innerHeight);
    g.SetForeColor(kBand);
    g.FillRect(geo.leftMargin + 1, geo.topMargin + 1, geo.innerWidth - 2, geo.innerHeight - 2);
    g.SetForeColor(kBlack);
    g.DrawRect(geo.leftMargin + 4, geo.topMargin + 4, geo.innerWidth - 8, geo.innerHeight - 8);
    g.SetForeColor(kPlotBackground);
    g.FillRect(geo.plotLeft, geo.plotTop, geo.plotWidth, geo.plotHeight);
}

void DrawGrid(Platform::Graphics& g, const Geometry& geo, const GraphScale::Scale& scale, int type,
              const GraphValues::Bars& bars)
{
    UseFont(g, kValueLabelSize);
    const int gridCount = GraphScale::GridCount(type);
    const float gridSpacing = float(geo.plotHeight) / float(gridCount);
    const bool asTime = GraphScale::TimeLabels(bars.paceCode, bars.keywordIsTime);
    for (int k = 0; k <= gridCount; ++k) {
        const int y = geo.plotTop + geo.plotHeight - static_cast<int>(std::round(double(k) * gridSpacing));
        if (k > 0 && k < gridCount) {
            g.SetForeColor(kGridLine);
            g.DrawLine(geo.plotLeft, y, geo.plotLeft + geo.plotWidth - 1, y);
        }
        g.SetForeColor(kBlack);
        if (!GraphScale::LabelDrawn(k, gridCount, bars.paceCode))
            continue;
        const QString text = GraphScale::LabelText(GraphScale::GridValue(scale, k, gridCount), asTime);
        g.DrawString(text, geo.plotLeft - g.StringWidth(text) - 10, static_cast<int>(y + g.TextAscent() / 2.0));
    }
}

// The label under period p: the first day of a week, the month and two-digit year, the year.
QString PeriodText(int periodKind, const Date& periodStart)
{
    switch (periodKind) {
    case Totals::kWeekly:
        return LogModel::ShortDate(periodStart, false);
    case Totals::kMonthly:
        return LogModel::MonthDateString(periodStart, false);
    default:
        return Totals::YearLabel(periodStart);
    }
}

void DrawPeriods(Platform::Graphics& g, const Geometry& geo, const GraphScale::Scale& scale,
                 const GraphValues::Choices& choices, const GraphValues::Bars& bars)
{
    UseFont(g, kPeriodLabelSize);
    const int count = bars.barCount;
    const int step = std::max(bars.labelStep, 1);
    const int barWidth = BarWidth(geo, count);
    const int base = geo.plotTop + geo.plotHeight;
    const bool keywordGraph = choices.type >= GraphValues::kFirstKeyword;
    const int lastSport = Globals::LastSportRow();
    int lastLabelRight = 0;
    for (int i = 1; i <= count; ++i) {
        const int xc = BarCentre(geo, i, count);
        const bool labelled = i % step == 0;
        if (labelled) {
            g.SetForeColor(kGridLine);
            g.DrawLine(xc, geo.plotTop, xc, base - 1);
        }
        if (labelled && i - 1 < int(bars.periodStarts.size())) {
            const QString text = PeriodText(choices.periodKind, bars.periodStarts[size_t(i - 1)]);
            g.SetForeColor(kBlack);
            const double half = g.StringWidth(text) / 2.0;
            // A label that would come within 10 of the last one drawn is left out.
            if (lastLabelRight + 10 < xc - half) {
                g.DrawString(text, static_cast<int>(xc - half), base + g.TextHeight() + 10);
                lastLabelRight = static_cast<int>(xc + half);
            }
        }

        // The segments stand on each other, sport row 0 at the bottom; the stack stops at the top
        // of the plot area.
        int y = base;
        for (int s = 0; s <= lastSport; ++s) {
            const float v = Segment(bars, i - 1, s);
            if (v == 0)
                continue;
            const int h = std::min(GraphScale::BarHeight(v, scale, geo.plotHeight), y - geo.plotTop);
            if (h <= 0)
                continue;
            g.SetForeColor(keywordGraph ? kKeywordBar : SportColour(s));
            g.FillRect(static_cast<int>(xc - barWidth / 2.0), y - h, barWidth, h);
            y -= h;
        }
    }
}

void DrawCalorieNote(Platform::Graphics& g, const Geometry& geo)
{
    UseFont(g, kNoteSize);
    const QString note = QStringLiteral("3500 cals=1 pound");
    const int w = g.StringWidth(note);
    g.SetForeColor(kWhite);
    g.FillRect(geo.plotLeft + 5, geo.plotTop + 5, w + 10, g.TextHeight() + 10);
    g.SetForeColor(kBlack);
    g.DrawRect(geo.plotLeft + 5, geo.plotTop + 5, w + 10, g.TextHeight() + 10);
    g.SetForeColor(kNoteBlue);
    g.DrawString(note, geo.plotLeft + 10, geo.plotTop + 10 + g.TextAscent());
}

// The names of the sports that have a bar segment in the periods shown, each in its colour.
void DrawLegend(Platform::Graphics& g, const Geometry& geo, const GraphValues::Bars& bars)
{
    UseFont(g, kLegendSize);
    const int lastSport = Globals::LastSportRow();
    std::array<bool, Globals::kMaxSports + 1> hasValue{};
    int shown = 0;
    int maxNameWidth = 0;
    for (int s = 0; s <= lastSport; ++s) {
        for (int b = 0; b < bars.barCount && !hasValue[size_t(s)]; ++b)
            hasValue[size_t(s)] = Segment(bars, b, s) > 0;
        if (hasValue[size_t(s)]) {
            ++shown;
            maxNameWidth = std::max(maxNameWidth, g.StringWidth(Globals::sport[size_t(s)][Globals::kSportName]));
        }
    }
    const int x = geo.plotLeft + geo.plotWidth - maxNameWidth - 20;
    const int y = geo.plotTop + 5;
    g.SetForeColor(kWhite);
    g.FillRect(x, y, maxNameWidth + 10, shown * g.TextHeight() + 10);
    g.SetForeColor(kBlack);
    g.DrawRect(x, y, maxNameWidth + 10, shown * g.TextHeight() + 10);
    int baseline = geo.plotTop + 10 + g.TextAscent();
    for (int s = 0; s <= lastSport; ++s) {
        if (!hasValue[size_t(s)])
            continue;
        g.SetForeColor(SportColour(s));
        g.DrawString(Globals::sport[size_t(s)][Globals::kSportName], x + 5, baseline);
        baseline += g.TextHeight();
    }
}

} // namespace

Geometry GeometryFor(int width, int height, bool printing)
{
    Geometry geo;
    geo.topMargin = printing ? 50 : 10;
    geo.innerWidth = width - geo.leftMargin - geo.rightMargin;
    geo.innerHeight = height - geo.topMargin - geo.bottomMargin;
    geo.plotLeft = geo.leftMargin + 5;
    geo.plotTop = geo.topMargin + 5;
    geo.plotWidth = geo.innerWidth - 10;
    geo.plotHeight = geo.innerHeight - 10;
    return geo;
}

int BarWidth(const Geometry& geometry, int barCount)
{
    if (barCount <= 0)
        return 0;
    return std::max(0, static_cast<int>(geometry.plotWidth * 0.4 / barCount));
}

int BarCentre(const Geometry& geometry, int i, int barCount)
{
    return static_cast<int>(geometry.plotLeft + double(i) * geometry.plotWidth / (barCount + 1));
}

void Draw(Platform::Graphics& g, const GraphValues::Choices& choices, const GraphValues::Bars& bars, bool printing)
{
    const Geometry geo = GeometryFor(g.Width(), g.Height(), printing);
    g.SetForeColor(kTitleBlue);
    if (printing)
        DrawTitle(g, geo, GraphValues::Title(choices));
    DrawFrame(g, geo);

    // Pace graphs and averaged keywords keep their bottom near the smallest bar; every other axis
    // starts at 0.
    const bool keepBottom =
        choices.type == GraphValues::kPace || (choices.type >= GraphValues::kFirstKeyword && bars.keyword.averaged);
    const GraphScale::Scale scale = GraphScale::Make(bars.maxTotal, bars.minPositiveTotal, keepBottom);
    DrawGrid(g, geo, scale, choices.type, bars);
    DrawPeriods(g, geo, scale, choices, bars);
    if (choices.type == GraphValues::kCalories)
        DrawCalorieNote(g, geo);
    if (choices.sport == 0 && choices.type >= GraphValues::kTime && choices.type <= GraphValues::kCalories)
        DrawLegend(g, geo, bars);
}

} // namespace GraphDrawing

void KOVX::PaintGraphCanvas(Platform::Graphics& g)
{
    GraphDrawing::Draw(g, GraphTab::ChoicesOf(*this), GraphTab::BarsOf(*this), Globals::printing);
    // The canvas shows the current graph until a change asks for it again.
    Globals::noGraphCanvasPaint = true;
}
