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
#include <QRect>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace GraphDrawing {

namespace {

const QString kFont = QStringLiteral("Ariel");
constexpr int kTitleSize = 14;
constexpr int kValueLabelSize = 10;
constexpr int kSmallestValueLabelSize = 6;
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

// The part of the plot area that the axis spans: the whole plot area, unless the boxes drawn over
// it (the calorie note, the legend) would cover a bar; then the axis starts below them.
struct ValueArea
{
    int top = 0;
    int height = 0;
    int Base() const { return top + height; }
};

void DrawGrid(Platform::Graphics& g, const Geometry& geo, const ValueArea& area, const GraphScale::Scale& scale,
              int type, const GraphValues::Bars& bars)
{
    const int gridCount = GraphScale::GridCount(type);
    const float gridSpacing = float(area.height) / float(gridCount);
    const bool asTime = GraphScale::TimeLabels(bars.paceCode, bars.keywordIsTime);

    // The labels stand right-aligned 10 left of the plot area. Where the widest of them would begin
    // left of the drawing's edge, every label is drawn a size smaller, until it fits.
    const auto labelOf = [&](int k) {
        return GraphScale::LabelText(GraphScale::GridValue(scale, k, gridCount), asTime);
    };
    int size = kValueLabelSize;
    for (; size > kSmallestValueLabelSize; --size) {
        UseFont(g, size);
        int widest = 0;
        for (int k = 0; k <= gridCount; ++k) {
            if (GraphScale::LabelDrawn(k, gridCount, bars.paceCode))
                widest = std::max(widest, g.StringWidth(labelOf(k)));
        }
        if (geo.plotLeft - widest - 10 >= 0)
            break;
    }
    UseFont(g, size);

    for (int k = 0; k <= gridCount; ++k) {
        const int y = area.Base() - static_cast<int>(std::round(double(k) * gridSpacing));
        if (k > 0 && k < gridCount) {
            g.SetForeColor(kGridLine);
            g.DrawLine(geo.plotLeft, y, geo.plotLeft + geo.plotWidth - 1, y);
        }
        g.SetForeColor(kBlack);
        if (!GraphScale::LabelDrawn(k, gridCount, bars.paceCode))
            continue;
        const QString text = labelOf(k);
        // One still too wide in the smallest size begins at the drawing's edge, whole.
        g.DrawString(text, std::max(0, geo.plotLeft - g.StringWidth(text) - 10),
                     static_cast<int>(y + g.TextAscent() / 2.0));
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

// One bar segment: its bar (1 the oldest), where it stands and the sport row whose colour it has.
struct SegmentRect
{
    int bar = 0;
    QRect rect;
    int sport = 0;
};

// The segments of every bar on an axis spanning `area`: they stand on each other, sport row 0 at the
// bottom, and the stack stops at the top of the area.
std::vector<SegmentRect> SegmentRects(const Geometry& geo, const ValueArea& area, const GraphScale::Scale& scale,
                                      const GraphValues::Bars& bars)
{
    std::vector<SegmentRect> segments;
    const int count = bars.barCount;
    const int barWidth = BarWidth(geo, count);
    const int lastSport = Globals::LastSportRow();
    for (int i = 1; i <= count; ++i) {
        const int xc = BarCentre(geo, i, count);
        int y = area.Base();
        for (int s = 0; s <= lastSport; ++s) {
            const float v = Segment(bars, i - 1, s);
            if (v == 0)
                continue;
            const int h = std::min(GraphScale::BarHeight(v, scale, area.height), y - area.top);
            if (h <= 0)
                continue;
            segments.push_back({i, QRect(static_cast<int>(xc - barWidth / 2.0), y - h, barWidth, h), s});
            y -= h;
        }
    }
    return segments;
}

void DrawPeriods(Platform::Graphics& g, const Geometry& geo, const GraphValues::Choices& choices,
                 const GraphValues::Bars& bars, const std::vector<SegmentRect>& segments)
{
    UseFont(g, kPeriodLabelSize);
    const int count = bars.barCount;
    const int step = std::max(bars.labelStep, 1);
    const int base = geo.plotTop + geo.plotHeight;
    const bool keywordGraph = choices.type >= GraphValues::kFirstKeyword;
    int lastLabelRight = 0;
    size_t next = 0;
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

        for (; next < segments.size() && segments[next].bar == i; ++next) {
            const SegmentRect& segment = segments[next];
            g.SetForeColor(keywordGraph ? kKeywordBar : SportColour(segment.sport));
            g.FillRect(segment.rect.x(), segment.rect.y(), segment.rect.width(), segment.rect.height());
        }
    }
}

const QString kCalorieNote = QStringLiteral("3500 cals=1 pound");

// The calorie note's box at the top left corner of the plot area.
QRect CalorieNoteBox(Platform::Graphics& g, const Geometry& geo)
{
    UseFont(g, kNoteSize);
    return {geo.plotLeft + 5, geo.plotTop + 5, g.StringWidth(kCalorieNote) + 10, g.TextHeight() + 10};
}

void DrawCalorieNote(Platform::Graphics& g, const Geometry& geo, const QRect& box)
{
    UseFont(g, kNoteSize);
    g.SetForeColor(kWhite);
    g.FillRect(box.x(), box.y(), box.width(), box.height());
    g.SetForeColor(kBlack);
    g.DrawRect(box.x(), box.y(), box.width(), box.height());
    g.SetForeColor(kNoteBlue);
    g.DrawString(kCalorieNote, geo.plotLeft + 10, geo.plotTop + 10 + g.TextAscent());
}

// The legend: the names of the sports that have a bar segment in the periods shown, in a box at the
// top right of the plot area. No box when no sport has one.
struct Legend
{
    std::array<bool, Globals::kMaxSports + 1> hasValue{};
    QRect box;
    bool Shown() const { return !box.isNull(); }
};

Legend LegendFor(Platform::Graphics& g, const Geometry& geo, const GraphValues::Bars& bars)
{
    UseFont(g, kLegendSize);
    Legend legend;
    const int lastSport = Globals::LastSportRow();
    int shown = 0;
    int maxNameWidth = 0;
    for (int s = 0; s <= lastSport; ++s) {
        for (int b = 0; b < bars.barCount && !legend.hasValue[size_t(s)]; ++b)
            legend.hasValue[size_t(s)] = Segment(bars, b, s) > 0;
        if (legend.hasValue[size_t(s)]) {
            ++shown;
            maxNameWidth = std::max(maxNameWidth, g.StringWidth(Globals::sport[size_t(s)][Globals::kSportName]));
        }
    }
    if (shown > 0)
        legend.box = QRect(geo.plotLeft + geo.plotWidth - maxNameWidth - 20, geo.plotTop + 5, maxNameWidth + 10,
                           shown * g.TextHeight() + 10);
    return legend;
}

void DrawLegend(Platform::Graphics& g, const Geometry& geo, const Legend& legend)
{
    UseFont(g, kLegendSize);
    const QRect& box = legend.box;
    g.SetForeColor(kWhite);
    g.FillRect(box.x(), box.y(), box.width(), box.height());
    g.SetForeColor(kBlack);
    g.DrawRect(box.x(), box.y(), box.width(), box.height());
    int baseline = geo.plotTop + 10 + g.TextAscent();
    for (int s = 0; s <= Globals::LastSportRow(); ++s) {
        if (!legend.hasValue[size_t(s)])
            continue;
        g.SetForeColor(SportColour(s));
        g.DrawString(Globals::sport[size_t(s)][Globals::kSportName], box.x() + 5, baseline);
        baseline += g.TextHeight();
    }
}

bool CoversASegment(const QRect& box, const std::vector<SegmentRect>& segments)
{
    return !box.isNull() && std::any_of(segments.begin(), segments.end(),
                                        [&box](const SegmentRect& segment) { return box.intersects(segment.rect); });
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

    // The note and the legend stand over the plot area's top corners. Where either would hide part of
    // a bar, the axis ends below them, so that every bar shows whole.
    const QRect note = choices.type == GraphValues::kCalories ? CalorieNoteBox(g, geo) : QRect();
    Legend legend;
    if (choices.sport == 0 && choices.type >= GraphValues::kTime && choices.type <= GraphValues::kCalories)
        legend = LegendFor(g, geo, bars);
    ValueArea area{geo.plotTop, geo.plotHeight};
    std::vector<SegmentRect> segments = SegmentRects(geo, area, scale, bars);
    if (CoversASegment(note, segments) || CoversASegment(legend.box, segments)) {
        const int boxesBottom =
            std::max(note.isNull() ? 0 : note.bottom(), legend.box.isNull() ? 0 : legend.box.bottom());
        area.top = boxesBottom + 1 + 5;
        area.height = std::max(0, geo.plotTop + geo.plotHeight - area.top);
        segments = SegmentRects(geo, area, scale, bars);
    }

    DrawGrid(g, geo, area, scale, choices.type, bars);
    DrawPeriods(g, geo, choices, bars, segments);
    if (!note.isNull())
        DrawCalorieNote(g, geo, note);
    if (legend.Shown())
        DrawLegend(g, geo, legend);
}

} // namespace GraphDrawing

void KOVX::PaintGraphCanvas(Platform::Graphics& g)
{
    GraphDrawing::Draw(g, GraphTab::ChoicesOf(*this), GraphTab::BarsOf(*this), Globals::printing);
    // The canvas shows the current graph until a change asks for it again.
    Globals::noGraphCanvasPaint = true;
}
