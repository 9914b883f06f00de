#include "totals/Totals.h"

#include "model/Globals.h"
#include "model/LogModel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Totals {

namespace {

using Globals::kGrandPace;
using Globals::kGrandTotal;
using Globals::kPeriod;
using Globals::kPeriodPace;

const QString kTotal = QStringLiteral("Total");
const QString kOneBlank = QStringLiteral(" ");
const QString kThreeBlanks = QStringLiteral("   ");

// The last sport row in use, kept inside the tables whatever the count says; the all-sports row is
// the one after it.
// The distance cell of sport s: the value and the sport's unit letter, or nothing for a sport that
// has no unit and no distance.
QString DistanceCell(int s, float value, int decimals)
{
    const QString& unit = Globals::sport[s][Globals::kSportDistanceUnits];
    if (Globals::distanceTotal[s][kGrandTotal] == 0 && unit == kOneBlank)
        return {};
    return LogModel::RealNumberString(value, decimals) + unit;
}

// The pace cell of sport s from one pair of columns: a time per distance or a speed.
QString PaceCell(int s, int column, int speedDecimals)
{
    const QString& paceCode = Globals::sport[s][Globals::kSportPaceUnits];
    if (paceCode == kThreeBlanks)
        return {};
    const float minutes = Globals::hoursTotal[s][column] * 60.0F;
    const float pace = LogModel::GetPace(minutes, Globals::distanceTotal[s][column],
                                         Globals::sport[s][Globals::kSportDistanceUnits], paceCode);
    if (LogModel::IsTimePace(paceCode))
        return LogModel::MakeTimeString(pace);
    return LogModel::RealNumberString(pace, speedDecimals);
}

// Hours cut to a tenth, as the grand totals show them. The stored total is a single-precision sum
// that often lies a hair below the tenth it stands for (42 minutes are 0.69999999 hours), so the
// cut allows a thousandth of a tenth (a third of a second).
float TruncatedHours(float hours)
{
    return static_cast<float>(std::floor(double(hours) * 10.0 + 1e-3) / 10.0);
}

float Quotient(double value, float span)
{
    return static_cast<float>(value / span);
}

QString AverageLabel(int periodKind)
{
    switch (periodKind) {
    case kMonthly:
        return QStringLiteral("Avg/Month");
    case kYearly:
        return QStringLiteral("Avg/Year");
    default:
        return QStringLiteral("Avg/Week");
    }
}

} // namespace

int WeekStartDay(int startWeek)
{
    switch (startWeek) {
    case 1:
        return 2;
    case 2:
        return 7;
    default:
        return 1;
    }
}

QString WeekLabel(int64_t weekStartDay)
{
    // The padded short date is already the normalised form that the date reader would hand back.
    return LogModel::ShortDate(Date::FromDayNumber(weekStartDay), true);
}

QString MonthLabel(const Date& date)
{
    return LogModel::MonthDateString(date, true);
}

QString YearLabel(const Date& date)
{
    // The long date's words are weekday, month, day and year: the year follows the third blank.
    const QString longDate = date.LongDate();
    qsizetype at = -1;
    for (int blank = 0; blank < 3; ++blank) {
        at = longDate.indexOf(u' ', at + 1);
        if (at < 0)
            return {};
    }
    return longDate.mid(at + 1);
}

void ClearTotals(bool allColumns)
{
    const int columns = allColumns ? 4 : 2;
    for (int s = 0; s <= Globals::LastSportRow() + 1; ++s) {
        for (int c = 0; c < columns; ++c) {
            Globals::numberTotal[s][c] = 0;
            Globals::hoursTotal[s][c] = 0;
            Globals::distanceTotal[s][c] = 0;
        }
    }
}

float SpanOf(int periodKind, int64_t firstDay, int64_t lastDay)
{
    const double seconds = double(std::max<int64_t>(0, lastDay - firstDay)) * 86400.0 + 86400.0;
    if (periodKind == kWeekly)
        return static_cast<float>(seconds / 604800.0);
    const auto days = static_cast<float>(seconds / 86400.0);
    if (periodKind == kMonthly)
        return static_cast<float>(days / 30.416666666666668);
    return static_cast<float>(days / 365.0);
}

float SelectionSpan(int periodKind)
{
    const int dateFormat = Globals::prefs[Globals::kDateFormat];
    const int n =
        int(std::min<qsizetype>({qsizetype(Globals::numEntries), Globals::entry.size(), Globals::selected.size()}));
    int first = 0;
    while (first < n && !Globals::selected.at(first))
        ++first;
    int last = n - 1;
    while (last > first && !Globals::selected.at(last))
        --last;
    if (first >= n)
        return SpanOf(periodKind, 0, 0);
    return SpanOf(periodKind, Globals::entry.DayNumber(first, dateFormat), Globals::entry.DayNumber(last, dateFormat));
}

void AppendBlock(std::vector<QStringList>& rows, QString& blockLabel, int periodKind, float span)
{
    const int last = Globals::LastSportRow();
    const int all = last + 1;
    const bool grand = blockLabel.compare(kTotal, Qt::CaseInsensitive) == 0;
    const int column = grand ? kGrandTotal : kPeriod;
    const int paceColumn = grand ? kGrandPace : kPeriodPace;

    int written = 0;
    for (int s = 0; s <= last; ++s) {
        if (Globals::numberTotal[s][column] <= 0)
            continue;
        const float hours = Globals::hoursTotal[s][column];
        rows.push_back({blockLabel, Globals::sport[s][Globals::kSportName],
                        QString::number(Globals::numberTotal[s][column]),
                        LogModel::RealNumberString(grand ? TruncatedHours(hours) : hours, 1),
                        DistanceCell(s, Globals::distanceTotal[s][column], 1), PaceCell(s, paceColumn, 1)});
        blockLabel.clear();
        ++written;
    }
    if (written > 1) {
        rows.push_back({QString(), kTotal, QString::number(Globals::numberTotal[all][column]),
                        LogModel::RealNumberString(Globals::hoursTotal[all][column], 1), QString(), QString()});
    }

    if (grand) {
        blockLabel = AverageLabel(periodKind);
        for (int s = 0; s <= last; ++s) {
            if (Globals::numberTotal[s][kGrandTotal] <= 0)
                continue;
            rows.push_back({blockLabel, Globals::sport[s][Globals::kSportName],
                            LogModel::RealNumberString(Quotient(Globals::numberTotal[s][kGrandTotal], span), 2),
                            LogModel::RealNumberString(Quotient(Globals::hoursTotal[s][kGrandTotal], span), 2),
                            DistanceCell(s, Quotient(Globals::distanceTotal[s][kGrandTotal], span), 2),
                            PaceCell(s, kGrandPace, 2)});
            blockLabel.clear();
        }
        if (written > 1) {
            // The all-sports averages read up to a tenth high: 0.05 is added before the rounding.
            const auto count = static_cast<float>(Quotient(Globals::numberTotal[all][kGrandTotal], span) + 0.05);
            const auto hours = static_cast<float>(Quotient(Globals::hoursTotal[all][kGrandTotal], span) + 0.05);
            rows.push_back({QString(), kTotal, LogModel::RealNumberString(count, 1),
                            LogModel::RealNumberString(hours, 1), QString(), QString()});
        }
    }
    ClearTotals(false);
}

Pass Compute(int periodKind)
{
    Pass pass;
    const EntryList& list = Globals::entry;
    const int n = int(std::min<qsizetype>({qsizetype(Globals::numEntries), list.size(), Globals::selected.size()}));
    if (Globals::numEntries == 0)
        return pass;
    pass.ran = true;
    ClearTotals(true);

    // What the pass needs of each sport, looked up once.
    const int last = Globals::LastSportRow();
    const int all = last + 1;
    std::array<bool, Globals::kMaxSports + 1> multisport{};
    std::array<bool, Globals::kMaxSports + 1> hasUnit{};
    std::array<bool, Globals::kMaxSports + 1> hasPace{};
    // Each sport's units per mile: the pass converts every selected entry's distance as
    // GetStdDistance does, multiplying by its sport's factor.
    std::array<double, Globals::kMaxSports + 1> perMile{};
    for (int s = 0; s <= last; ++s) {
        multisport[s] = LogModel::Multisport(s);
        hasUnit[s] = Globals::sport[s][Globals::kSportDistanceUnits] != kOneBlank;
        hasPace[s] = Globals::sport[s][Globals::kSportPaceUnits] != kThreeBlanks;
        perMile[s] = LogModel::UnitsPerMile(Globals::sport[s][Globals::kSportDistanceUnits]);
    }

    EntryList::SyncSports();
    const int dateFormat = Globals::prefs[Globals::kDateFormat];
    list.ParseAll(dateFormat);
    const int weekStart = WeekStartDay(Globals::prefs[Globals::kStartWeek]);

    // The first day of the period that holds a day: in weekly totals the first day of its week.
    const auto periodDayOf = [periodKind, weekStart](int64_t day) {
        if (periodKind != kWeekly)
            return day;
        const int weekday = static_cast<int>(((day + 5) % 7 + 7) % 7) + 1;
        return day - (weekday < weekStart ? weekday + 7 - weekStart : weekday - weekStart);
    };

    // The open period is the day range [periodStart, periodEnd); whether anything was counted in it
    // is kept apart from the totals, so that a period of multisport entries alone closes too.
    int64_t periodStart = 0;
    int64_t periodEnd = 0;
    bool periodOpen = false;
    bool havePeriod = false;
    const float noSpan = 1.0F;

    const auto closePeriod = [&] {
        QString label;
        if (periodKind == kWeekly)
            label = WeekLabel(periodStart);
        else if (periodKind == kMonthly)
            label = MonthLabel(Date::FromDayNumber(periodStart));
        else
            label = YearLabel(Date::FromDayNumber(periodStart));
        pass.periodDays.push_back(periodStart);
        pass.periodRows.push_back(int(pass.rows.size()));
        AppendBlock(pass.rows, label, periodKind, noSpan);
        periodOpen = false;
    };

    // The entries' values are read a block at a time, into a buffer that stays small and warm.
    constexpr int kBlock = 512;
    std::array<EntryList::PassValues, kBlock> block;
    int blockStart = 0;
    int blockEnd = 0;
    for (int i = 0; i < n; ++i) {
        if (!Globals::selected.at(i))
            continue;
        if (i >= blockEnd) {
            blockStart = i;
            blockEnd = std::min(n, i + kBlock);
            list.ReadValues(blockStart, blockEnd - blockStart, dateFormat, block.data());
        }
        const EntryList::PassValues& values = block[size_t(i - blockStart)];
        const int64_t day = values.day;
        if (!pass.anySelected) {
            pass.anySelected = true;
            pass.firstDay = day;
        }
        pass.lastDay = day;

        if (!havePeriod || day < periodStart || day >= periodEnd) {
            if (periodOpen)
                closePeriod();
            havePeriod = true;
            if (periodKind == kWeekly) {
                periodStart = periodDayOf(day);
                periodEnd = periodStart + 7;
            } else {
                int year = 0, month = 0, dayOfMonth = 0;
                Date::CivilFromDayNumber(day, year, month, dayOfMonth);
                if (periodKind == kMonthly) {
                    periodStart = Date::DayNumberOf(year, month, 1);
                    periodEnd = Date::DayNumberOf(year, month + 1, 1);
                } else {
                    periodStart = Date::DayNumberOf(year, 1, 1);
                    periodEnd = Date::DayNumberOf(year + 1, 1, 1);
                }
            }
        }
        periodOpen = true;

        int s = values.sportRow;
        if (s < 0 || s > last)
            s = 0;
        const bool inAll = !multisport[s];
        const bool forPace = hasPace[s] && inAll && values.hasTime && values.hasDistance;

        const float hours = values.minutes / 60.0F;
        auto& number = Globals::numberTotal;
        auto& hoursTotal = Globals::hoursTotal;
        number[s][kPeriod] += 1;
        number[s][kGrandTotal] += 1;
        hoursTotal[s][kPeriod] += hours;
        hoursTotal[s][kGrandTotal] += hours;
        if (inAll) {
            number[all][kPeriod] += 1;
            number[all][kGrandTotal] += 1;
            hoursTotal[all][kPeriod] += hours;
            hoursTotal[all][kGrandTotal] += hours;
        }
        if (forPace) {
            number[s][kPeriodPace] += 1;
            number[s][kGrandPace] += 1;
            hoursTotal[s][kPeriodPace] += hours;
            hoursTotal[s][kGrandPace] += hours;
        }
        if (hasUnit[s]) {
            const float d = perMile[s] == 0 ? 0.0F : static_cast<float>(double(values.miles) * perMile[s]);
            auto& distance = Globals::distanceTotal;
            distance[s][kPeriod] += d;
            distance[s][kGrandTotal] += d;
            distance[all][kPeriod] += d;
            distance[all][kGrandTotal] += d;
            if (forPace) {
                distance[s][kPeriodPace] += d;
                distance[s][kGrandPace] += d;
            }
        }
    }
    if (periodOpen)
        closePeriod();
    if (pass.anySelected)
        pass.lastPeriodDay = periodDayOf(pass.lastDay);

    QString label = kTotal;
    const float span = pass.anySelected ? SpanOf(periodKind, pass.firstDay, pass.lastDay) : noSpan;
    AppendBlock(pass.rows, label, periodKind, span);
    return pass;
}

Inputs Inputs::Now()
{
    Inputs inputs;
    inputs.entryRevision = Globals::entry.Revision();
    inputs.numEntries = Globals::numEntries;
    inputs.selected = Globals::selected;
    inputs.sports = Globals::sport;
    inputs.numSports = Globals::numSports;
    inputs.prefs = Globals::prefs;
    return inputs;
}

namespace {

struct KeptSlot
{
    bool made = false;
    Inputs inputs;
    Pass pass;
};

std::array<KeptSlot, 3>& KeptSlots()
{
    static std::array<KeptSlot, 3> kept;
    return kept;
}

uint64_t g_passesRun = 0;

} // namespace

const Pass& KeptPass(int periodKind)
{
    static KeptSlot other;
    KeptSlot& slot = periodKind >= kWeekly && periodKind <= kYearly ? KeptSlots()[size_t(periodKind)] : other;
    Inputs now = Inputs::Now();
    if (!slot.made || !(slot.inputs == now)) {
        slot.pass = Compute(periodKind);
        slot.pass.generation = ++g_passesRun;
        slot.made = true;
    }
    // Kept sharing the selection's storage again (an equal selection may have been copied by a
    // change that changed nothing), so that the next comparison is one pointer comparison.
    slot.inputs = std::move(now);
    return slot.pass;
}

uint64_t PassesRun()
{
    return g_passesRun;
}

BarLayout BarsFor(int periods)
{
    // No periods row chosen (preferences naming a row the popup lacks) still gives one bar.
    periods = std::max(periods, 1);
    BarLayout bars;
    int k = periods;
    while (k > 20) {
        k /= 2;
        bars.labelStep *= 2;
    }
    bars.barCount = bars.labelStep > 1 ? periods + bars.labelStep - 1 : periods;
    return bars;
}

int PeriodCount(int periodKind, const Date& first, const Date& newest)
{
    switch (periodKind) {
    case kWeekly:
        return static_cast<int>(double(newest.TotalSeconds() - first.TotalSeconds()) / 604800.0 + 1.0);
    case kMonthly:
        return (newest.Year() * 12 + newest.Month()) - (first.Year() * 12 + first.Month()) + 1;
    default:
        return newest.Year() - first.Year() + 1;
    }
}

std::vector<Band> RowBands(const std::vector<QStringList>& rows)
{
    std::vector<Band> bands;
    bands.reserve(rows.size());
    bool gray = false;
    bool yellow = false;
    for (const QStringList& row : rows) {
        const QString label = row.value(0);
        if (label.compare(kTotal, Qt::CaseInsensitive) == 0) {
            yellow = true;
        } else if (!label.isEmpty()) {
            gray = !gray;
            yellow = false;
        }
        bands.push_back(yellow ? Band::Yellow : (gray ? Band::Gray : Band::White));
    }
    return bands;
}

} // namespace Totals
