#include "totals/GraphScale.h"

#include "model/LogModel.h"
#include "totals/GraphValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GraphScale {

namespace {

constexpr float kLargest = std::numeric_limits<float>::max();
// What Compute leaves as the smallest positive bar when no bar is above 0.
constexpr float kNoPositiveBar = 1000000;

// The axis's ends and span are kept in single precision. A result beyond its range (only the
// largest numbers get there) is held at the largest single, since converting it would be undefined.
float Single(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<float>(std::clamp(value, -double(kLargest), double(kLargest)));
}

// An endless bar counts as the largest number there is, and a bar that is no number as 0.
float Finite(float value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -kLargest, kLargest);
}

// The first of the steps that reads well and covers the span; 0 when none does.
double StepFor(float span)
{
    static constexpr double kSteps[] = {10,   25,    50,    100,   250,    500,    1000,   2500,
                                        5000, 10000, 25000, 50000, 100000, 250000, 500000, 1000000};
    for (const double step : kSteps) {
        if (step >= span)
            return step;
    }
    return 0;
}

} // namespace

Scale Make(float maxTotal, float minPositiveTotal, bool keepBottom)
{
    float scaleMax = Finite(maxTotal);
    float scaleMin = minPositiveTotal == kNoPositiveBar ? 0.0F : Finite(minPositiveTotal);

    // The top is rounded up: to a whole number above 10, a half above 5, a quarter below that.
    if (scaleMin != 0) {
        if (scaleMax > 10)
            scaleMax = Single(std::ceil(double(scaleMax)));
        else if (scaleMax > 5)
            scaleMax = Single(std::ceil(2.0 * scaleMax) / 2);
        else
            scaleMax = Single(std::ceil(4.0 * scaleMax) / 4);
    } else {
        scaleMax = Single(std::ceil(double(scaleMax)));
    }

    if (!keepBottom)
        scaleMin = 0;
    if (scaleMin != 0)
        scaleMin = Single(std::floor(4.0 * scaleMin) / 4);

    // A kept bottom goes a little further down, so the smallest bar still shows.
    if (scaleMin != 0) {
        if (scaleMin > 10)
            scaleMin = Single(std::floor(double(scaleMin) - 0.5));
        else if (scaleMin > 5)
            scaleMin = Single(std::floor(2.0 * scaleMin - 0.4) / 2);
        else
            scaleMin = Single(std::floor(4.0 * scaleMin - 0.2) / 4);
    } else {
        scaleMax = Single(std::ceil(double(scaleMax)));
    }

    const float span = Single(double(scaleMax) - double(scaleMin));
    if (span <= 5) {
        if (scaleMin == 0)
            scaleMax = 5;
        else
            scaleMax = Single(double(scaleMin) + (span < 2.5F ? 2.5 : 5.0));
    } else if (const double step = StepFor(span); step > 0) {
        scaleMax = Single(double(scaleMin) + step);
    }
    return {scaleMin, scaleMax};
}

int GridCount(int graphType)
{
    return graphType == GraphValues::kEntries ? 5 : 10;
}

double GridValue(const Scale& scale, int k, int gridCount)
{
    if (gridCount <= 0)
        return scale.min;
    return double(scale.min) + k * (double(scale.max) - double(scale.min)) / gridCount;
}

bool TimeLabels(const QString& paceCode, bool keywordIsTime)
{
    if (keywordIsTime)
        return true;
    for (const char* code : {"mpm", "mpk", "phy", "phm"}) {
        if (paceCode.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString LabelText(double value, bool asTime)
{
    if (asTime)
        return LogModel::MakeTimeString(Single(value));
    // Seven significant digits: all a single-precision value holds. The calories or yards of a long
    // log's months and years reach eight and more digits; up to ten they are written out, as an axis
    // is read, rather than with an exponent.
    const float single = Single(value);
    const QString general = QString::number(single, 'g', 7);
    if (general.contains(u'e') && std::fabs(single) >= 1 && std::fabs(single) < 1e10F)
        return QString::number(double(single), 'f', 0);
    return general;
}

bool LabelDrawn(int k, int gridCount, const QString& paceCode)
{
    return paceCode != QLatin1String("   ") || (k > 0 && k < gridCount);
}

float Fraction(float value, const Scale& scale)
{
    if (std::isnan(value))
        return 0;
    const double span = double(scale.max) - double(scale.min);
    // Ends too large for single precision to tell apart: a value reaches the top or nothing.
    if (!(span > 0))
        return value >= scale.max && value > scale.min ? 1.0F : 0.0F;
    const float fraction = Single((double(value) - double(scale.min)) / span);
    return std::clamp(fraction, 0.0F, 1.0F);
}

int BarHeight(float value, const Scale& scale, int plotHeight)
{
    return static_cast<int>(std::round(double(std::max(plotHeight, 0)) * double(Fraction(value, scale))));
}

} // namespace GraphScale
