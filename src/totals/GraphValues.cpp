#include "totals/GraphValues.h"

#include "model/LogModel.h"
#include "model/TextValue.h"
#include "totals/Calories.h"
#include "totals/CommentKeyword.h"
#include "totals/Totals.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace GraphValues {

namespace {

constexpr int64_t kWeekSeconds = 604800;
const QString kThreeBlanks = QStringLiteral("   ");

// Minutes of a time text, or nothing when the time reader refuses it.
bool ReadMinutes(const QString& text, float& minutes)
{
    minutes = 0;
    return !LogModel::ReformatTime(text, minutes).startsWith(QLatin1String("Error:"));
}

// The value a counted totals row gives a bar of this type.
float RowValue(int type, int s, const TotalsRows& rows, int row, QString& paceCode)
{
    switch (type) {
    case kTime:
        return FloatVal(rows.cell(row, 3));
    case kDistance:
        return FloatVal(rows.cell(row, 4));
    case kPace: {
        paceCode = Globals::sport[s][Globals::kSportPaceUnits];
        if (paceCode == kThreeBlanks)
            return 0;
        const QString pace = rows.cell(row, 5);
        if (!LogModel::IsTimePace(paceCode))
            return FloatVal(pace);
        float minutes = 0;
        return ReadMinutes(pace, minutes) ? minutes : 0;
    }
    case kEntries:
        return FloatVal(rows.cell(row, 2));
    default:
        return 0;
    }
}

// Time, distance, pace and entry counts: each bar's segments are the rows of its period in the
// totals list. The periods are found by their labels, each search starting at the row where the
// last period found began; the list is read once to find where every wanted label stands.
void FromTotalsRows(const Choices& choices, Bars& bars, const TotalsRows& rows)
{
    const int count = rows.count ? rows.count() : 0;
    QList<QString> labels;
    QHash<QString, std::vector<int>> labelRows;
    for (const Date& start : bars.periodStarts) {
        labels.append(PeriodLabel(choices.periodKind, start).toCaseFolded());
        labelRows.insert(labels.back(), {});
    }
    for (int r = 0; r < count; ++r) {
        const QString label = rows.cell(r, 0);
        if (label.isEmpty())
            continue;
        const auto found = labelRows.find(label.toCaseFolded());
        if (found != labelRows.end())
            found->push_back(r);
    }

    int searchRow = 0;
    for (int b = 0; b < bars.barCount; ++b) {
        const std::vector<int>& at = labelRows[labels[b]];
        const auto first = std::lower_bound(at.begin(), at.end(), searchRow);
        if (first == at.end())
            continue;
        searchRow = *first;
        // The period's rows: its labelled row and those after it with nothing in column 0.
        for (int r = searchRow; r < count; ++r) {
            if (r > searchRow && !rows.cell(r, 0).isEmpty())
                break;
            const int s = LogModel::GetSportIndexFromName(rows.cell(r, 1));
            if (s < 0 || LogModel::Multisport(s) || (choices.sport != 0 && choices.sport != s))
                continue;
            const float value = RowValue(choices.type, s, rows, r, bars.paceCode);
            bars.values[size_t(b)][size_t(s)] = value;
            bars.periodTotals[size_t(b)] += value;
        }
    }
}

// The first day of the period that starts at periodStart: weekly periods start on their own day,
// monthly ones on the 1st, yearly ones on 1 January.
int64_t FirstDayOf(int periodKind, const Date& periodStart)
{
    if (periodKind == Totals::kMonthly)
        return Date::DayNumberOf(periodStart.Year(), periodStart.Month(), 1);
    if (periodKind == Totals::kYearly)
        return Date::DayNumberOf(periodStart.Year(), 1, 1);
    return periodStart.DayNumber();
}

// Calories and keyword values: summed from the selected entries of each period. In a log in date
// order the walk starts at the first entry of the first period (found by a binary search over the
// entries' cached days); it stops at the first entry past the last period.
void FromEntries(const Choices& choices, Bars& bars)
{
    const bool keywordGraph = choices.type >= kFirstKeyword;
    EntryList::SyncSports();
    if (!keywordGraph)
        Calories::StartPass();

    const int last = Globals::LastSportRow();
    std::array<bool, Globals::kMaxSports + 1> multisport{};
    for (int s = 0; s <= last; ++s)
        multisport[size_t(s)] = LogModel::Multisport(s);

    // Bar b holds the days from bounds[b] up to the day before bounds[b + 1].
    std::vector<int64_t> bounds;
    bounds.reserve(size_t(bars.barCount) + 1);
    for (const Date& start : bars.periodStarts)
        bounds.push_back(FirstDayOf(choices.periodKind, start));
    bounds.push_back(FirstDayOf(choices.periodKind, NextPeriodStart(choices.periodKind, bars.periodStarts.back())));

    const EntryList& list = Globals::entry;
    const int n = int(std::min<qsizetype>({qsizetype(Globals::numEntries), list.size(), Globals::selected.size()}));
    const int dateFormat = Globals::prefs[Globals::kDateFormat];
    // A log out of date order is walked from its first entry.
    int lo = 0;
    int hi = list.InDateOrder(dateFormat) ? n : 0;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (list.DayNumber(mid, dateFormat) < bounds.front())
            lo = mid + 1;
        else
            hi = mid;
    }

    std::vector<int> readings(size_t(bars.barCount), 0);
    int b = 0;
    for (int i = lo; i < n; ++i) {
        if (!Globals::selected.at(i))
            continue;
        const int64_t day = list.DayNumber(i, dateFormat);
        // An entry older than the period being summed (a log out of date order) is passed over;
        // the first entry past the last period ends the walk.
        if (day < bounds[size_t(b)])
            continue;
        while (b < bars.barCount && day >= bounds[size_t(b) + 1])
            ++b;
        if (b == bars.barCount)
            break;
        int s = list.SportRow(i);
        if (s < 0 || s > last)
            s = 0;
        if (choices.sport >= 1 && s != choices.sport)
            continue;
        Segments& segments = bars.values[size_t(b)];
        if (keywordGraph) {
            const KeywordReading reading = ReadKeyword(CommentKeyword::CommentOf(list[i]), bars.keyword.key);
            if (!reading.read)
                continue;
            bars.keywordIsTime = bars.keywordIsTime || reading.isTime;
            segments[1] += reading.value;
            ++readings[size_t(b)];
        } else if (!multisport[size_t(s)]) {
            segments[size_t(s)] += Calories::GetCalories(i);
        }
    }

    for (int b = 0; b < bars.barCount; ++b) {
        Segments& segments = bars.values[size_t(b)];
        if (keywordGraph) {
            // An average of values that sum to 0 or less stays undivided.
            if (bars.keyword.averaged && segments[1] > 0)
                segments[1] /= float(readings[size_t(b)]);
        } else {
            float total = 0;
            for (int s = 0; s <= last; ++s)
                total += segments[size_t(s)];
            bars.periodTotals[size_t(b)] = total;
        }
    }
}

} // namespace

Keyword FindKeyword(const QString& label)
{
    Keyword keyword;
    QString lastType;
    const int count = qBound(0, Globals::numKeywords, int(Globals::keyword.size()));
    for (int i = 0; i < count; ++i) {
        const QStringList fields = Globals::keyword[size_t(i)].split(u'\t');
        lastType = fields.value(0);
        if (fields.value(2).compare(label, Qt::CaseInsensitive) == 0) {
            keyword.key = fields.value(1) + u'=';
            break;
        }
    }
    keyword.averaged = lastType == QLatin1String("1");
    return keyword;
}

QString Title(const Choices& choices)
{
    const bool knownSport = choices.sport >= 0 && choices.sport <= Globals::kMaxSports;
    const auto column = [&](int c) {
        return knownSport ? Globals::sport[size_t(choices.sport)][size_t(c)] : QString();
    };
    QString title;
    switch (choices.type) {
    case kTime:
        title = QStringLiteral("Hours ");
        break;
    case kDistance:
        title = LogModel::ExpandDistanceUnits(column(Globals::kSportDistanceUnits)) + u' ';
        break;
    case kPace:
        title = QStringLiteral("Pace (") + column(Globals::kSportPaceUnits) + QStringLiteral(") ");
        break;
    case kEntries:
        title = QStringLiteral("#Entries ");
        break;
    case kCalories:
        title = QStringLiteral("kCalories Burned ");
        break;
    default:
        if (choices.type >= kFirstKeyword)
            title = choices.typeText + u' ';
        break;
    }
    if (choices.sport == 0) {
        if (choices.type < kFirstKeyword)
            title += QStringLiteral("Exercise");
    } else {
        title += column(Globals::kSportName);
    }
    title += QStringLiteral(" per ");
    switch (choices.periodKind) {
    case Totals::kWeekly:
        title += QStringLiteral("Week");
        break;
    case Totals::kMonthly:
        title += QStringLiteral("Month");
        break;
    case Totals::kYearly:
        title += QStringLiteral("Year");
        break;
    default:
        break;
    }
    return title.toUpper();
}

Date FirstPeriodStart(int periodKind, const Date& newest, int barCount)
{
    const int back = barCount - 1;
    Date start = newest;
    switch (periodKind) {
    case Totals::kWeekly:
        start.SetTotalSeconds(newest.TotalSeconds() - int64_t(back) * kWeekSeconds);
        break;
    case Totals::kMonthly: {
        int month = newest.Month() - back;
        int year = newest.Year();
        while (month < 1) {
            --year;
            month += 12;
        }
        start = Date(year, month, 1, newest.Hour(), newest.Minute(), newest.Second());
        break;
    }
    default:
        start.SetYear(newest.Year() - back);
        break;
    }
    return start;
}

Date NextPeriodStart(int periodKind, const Date& periodStart)
{
    Date next = periodStart;
    switch (periodKind) {
    case Totals::kWeekly:
        next.SetTotalSeconds(periodStart.TotalSeconds() + kWeekSeconds);
        break;
    case Totals::kMonthly:
        // Day 1 first, so that the 31st never rolls past the next month.
        next.SetDay(1);
        next.SetMonth(next.Month() + 1);
        break;
    default:
        next.SetYear(periodStart.Year() + 1);
        break;
    }
    return next;
}

Date ScrolledDate(int periodKind, const Date& maximum, const Date& current, int periodsBack)
{
    Date date = maximum;
    switch (periodKind) {
    case Totals::kWeekly:
        date.SetTotalSeconds(maximum.TotalSeconds() - int64_t(periodsBack) * kWeekSeconds);
        return date;
    case Totals::kMonthly:
        // Day 15: every month has one. Months before January roll into the years before.
        date.SetDate(maximum.Year(), maximum.Month() - periodsBack, 15);
        return date;
    case Totals::kYearly:
        date = current;
        date.SetYear(maximum.Year() - periodsBack);
        return date;
    default:
        return current;
    }
}

QString PeriodLabel(int periodKind, const Date& periodStart)
{
    switch (periodKind) {
    case Totals::kWeekly:
        return Totals::WeekLabel(periodStart.DayNumber());
    case Totals::kMonthly:
        return Totals::MonthLabel(periodStart);
    default:
        return Totals::YearLabel(periodStart);
    }
}

KeywordReading ReadKeyword(QStringView comment, const QString& key)
{
    KeywordReading reading;
    const qsizetype at = CommentKeyword::ValueStart(comment, key);
    if (at < 0)
        return reading;
    QStringView text = comment.mid(at);
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0)
        text = text.left(blank);
    if (!text.isEmpty() && (text.back() == u'.' || text.back() == u',' || text.back() == u';'))
        text.chop(1);
    if (text.contains(u':')) {
        float minutes = 0;
        if (!ReadMinutes(text.toString(), minutes))
            return reading;
        reading.isTime = true;
        reading.value = minutes;
    } else {
        reading.value = FloatVal(text);
    }
    reading.read = true;
    return reading;
}

float Bars::Value(int bar) const
{
    if (bar < 0 || bar >= int(values.size()))
        return 0;
    return type >= kFirstKeyword ? values[size_t(bar)][1] : periodTotals[size_t(bar)];
}

Bars Compute(const Choices& choices, const Date& newest, const TotalsRows& rows)
{
    Bars bars;
    bars.type = choices.type;
    const Totals::BarLayout layout = Totals::BarsFor(choices.periods);
    bars.barCount = layout.barCount;
    bars.labelStep = layout.labelStep;
    if (choices.type >= kFirstKeyword)
        bars.keyword = FindKeyword(choices.typeText);

    Date start = FirstPeriodStart(choices.periodKind, newest, bars.barCount);
    bars.periodStarts.reserve(size_t(bars.barCount));
    for (int b = 0; b < bars.barCount; ++b) {
        bars.periodStarts.push_back(start);
        start = NextPeriodStart(choices.periodKind, start);
    }
    bars.values.assign(size_t(bars.barCount), Segments{});
    bars.periodTotals.assign(size_t(bars.barCount), 0.0F);

    if (choices.type >= kTime && choices.type <= kEntries)
        FromTotalsRows(choices, bars, rows);
    else if (choices.type >= kCalories)
        FromEntries(choices, bars);

    for (int b = 0; b < bars.barCount; ++b) {
        const float v = bars.Value(b);
        if (v > bars.maxTotal)
            bars.maxTotal = v;
        if (v < bars.minPositiveTotal && v > 0)
            bars.minPositiveTotal = v;
    }
    return bars;
}

} // namespace GraphValues
