#include "totals/Calories.h"

#include "model/Globals.h"
#include "model/TextValue.h"
#include "totals/CommentKeyword.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Calories {

namespace {

// Kept in double precision: the product is rounded to single precision once, not the factor first.
constexpr double kPoundsPerKilogram = 2.20462262;
constexpr float kPoundsPerStone = 14.0F;
constexpr float kPassStartWeight = 150.0F;

// The weighed entries of the log as it stood when they were found, in entry order.
struct WeightTable
{
    bool built = false;
    uint64_t revision = 0;
    int count = 0;
    QString keyword;
    std::vector<int> entries;
    std::vector<float> weights;
    // Where the last look-up ended: a pass asks for its entries in ascending order, so the next
    // answer is mostly the same weighed entry or the one after it.
    size_t last = 0;
};

int EntryCount()
{
    return int(std::clamp<qsizetype>(Globals::numEntries, 0, Globals::entry.size()));
}

WeightTable& Weights()
{
    static WeightTable table;
    const int count = EntryCount();
    if (table.built && table.revision == Globals::entry.Revision() && table.count == count &&
        table.keyword == Globals::weightKeyword)
        return table;
    const QString key = Globals::weightKeyword + u'=';

    table.entries.clear();
    table.weights.clear();
    table.last = 0;
    // An empty keyword names nothing: "=" alone would take any other keyword's value for a weight.
    if (!Globals::weightKeyword.isEmpty()) {
        for (int i = 0; i < count; ++i) {
            const QStringView comment = CommentKeyword::CommentOf(Globals::entry[i]);
            const qsizetype at = CommentKeyword::ValueStart(comment, key);
            if (at < 0)
                continue;
            const auto weight = FloatVal(comment.mid(at));
            if (weight > 0) {
                table.entries.push_back(i);
                table.weights.push_back(weight);
            }
        }
    }
    table.built = true;
    table.revision = Globals::entry.Revision();
    table.count = count;
    table.keyword = Globals::weightKeyword;
    return table;
}

// Whether weighed entry k is the one in force at entry i: the latest at or before it, or the first
// of the log for the entries before that.
bool InForce(const WeightTable& table, size_t k, int i)
{
    const bool fromBefore = table.entries[k] <= i || k == 0;
    const bool noneAfter = k + 1 == table.entries.size() || table.entries[k + 1] > i;
    return fromBefore && noneAfter;
}

void Weigh(int entryIndex)
{
    WeightTable& table = Weights();
    if (table.entries.empty())
        return;
    size_t k = table.last;
    if (!InForce(table, k, entryIndex)) {
        if (k + 1 < table.entries.size() && InForce(table, k + 1, entryIndex)) {
            ++k;
        } else {
            const auto at = std::upper_bound(table.entries.begin(), table.entries.end(), entryIndex);
            k = at == table.entries.begin() ? 0 : size_t(at - table.entries.begin()) - 1;
        }
    }
    table.last = k;
    Globals::lastWeightIndex = table.entries[k];
    Globals::lastWeight = table.weights[k];
}

} // namespace

float InPounds(float weight, const QString& units)
{
    if (units.compare(QLatin1String("kg"), Qt::CaseInsensitive) == 0)
        return static_cast<float>(double(weight) * kPoundsPerKilogram);
    if (units.compare(QLatin1String("stone"), Qt::CaseInsensitive) == 0)
        return weight * kPoundsPerStone;
    return weight;
}

void GetWeight(int entryIndex)
{
    EntryList::SyncSports();
    Weigh(entryIndex);
}

void StartPass()
{
    Globals::lastWeight = kPassStartWeight;
    Globals::lastWeightIndex = -1;
    GetWeight(Globals::numEntries - 1);
}

float GetCalories(int entryIndex)
{
    if (entryIndex < 0 || entryIndex >= EntryCount())
        return 0.0F;
    const int s = Globals::entry.SportRow(entryIndex);
    if (s < 1 || s > Globals::kMaxSports)
        return 0.0F;
    const QString& coefficient = Globals::sport[s][Globals::kSportCalorieCoefficient];
    if (coefficient == QLatin1String("0"))
        return 0.0F;

    if (Globals::fixedWeight != QLatin1String("-"))
        Globals::lastWeight = FloatVal(Globals::fixedWeight);
    else
        Weigh(entryIndex);
    const float pounds = InPounds(Globals::lastWeight, Globals::weightUnits);
    const double perPound = Val(coefficient);

    if (QStringView(coefficient).right(3).compare(QLatin1String("/hr"), Qt::CaseInsensitive) == 0)
        return static_cast<float>(double(Globals::entry.Minutes(entryIndex)) / 60.0 * perPound * pounds);
    // Anything but "/hr" counts per mile.
    if (Globals::sport[s][Globals::kSportDistanceUnits] == QLatin1String(" "))
        return 0.0F;
    return static_cast<float>(double(Globals::entry.Miles(entryIndex)) * perPound * pounds);
}

bool ReadTypedNumber(const QString& typed, double& value)
{
    value = 0;
    const QString text = typed.trimmed();
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    value = Val(text);
    // The calorie model reads the number in single precision: one beyond it is no weight or rate.
    return std::isfinite(FloatVal(text));
}

QString CoefficientText(const QString& typed, bool perMile)
{
    // Fifteen significant digits give back the very number that was read.
    const double value = Val(typed);
    return QString::number(value, 'g', 15) + (perMile ? QStringLiteral("/mi") : QStringLiteral("/hr"));
}

int SlotFor(const QString& sportName)
{
    const QString free(u'\t');
    int firstFree = -1;
    for (int k = 1; k < Globals::kCalorieSlots; ++k) {
        const QString& slot = Globals::calories[size_t(k)];
        if (slot == free) {
            if (firstFree < 0)
                firstFree = k;
            continue;
        }
        const qsizetype tab = slot.indexOf(u'\t');
        if (tab >= 0 && QStringView(slot).left(tab).compare(sportName, Qt::CaseInsensitive) == 0)
            return k;
    }
    return firstFree;
}

bool StoreCoefficient(int sportRow, const QString& coefficient)
{
    if (sportRow < 0 || sportRow > Globals::kMaxSports)
        return false;
    auto& row = Globals::sport[size_t(sportRow)];
    const int slot = SlotFor(row[Globals::kSportName]);
    if (slot < 0)
        return false;
    row[Globals::kSportCalorieCoefficient] = coefficient;
    Globals::calories[size_t(slot)] = row[Globals::kSportName] + u'\t' + coefficient;
    return true;
}

} // namespace Calories
