// Drawing the Calendar on an image of the canvas's size, on generated logs of 1,000 to 1,000,000
// entries: the week rows are found by searching the entries' day numbers, so the cost follows the
// entries shown, not the size of the log. The page shown is the one the scroll bar opens on: the
// newest weeks of the log. A second case shows weeks in the middle of the log, where the one-week
// page's year column sums the most entries.

#include "GeneratedLog.h"
#include "app/LogFile.h"
#include "journal/Calendar.h"
#include "journal/WeekContents.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// The first day shown when the page ends with the newest entry's week (place 1.0) or with the week
// at `place` of the log's span.
Date FirstDay(double place, bool fourWeeks)
{
    const int format = Globals::prefs[Globals::kDateFormat];
    const int64_t first = Globals::entry.DayNumber(0, format);
    const int64_t last = Globals::entry.DayNumber(Globals::numEntries - 1, format);
    const Date day = Date::FromDayNumber(first + int64_t(double(last - first) * place));
    const Date start = LogModel::WeekStartOf(day, Globals::prefs[Globals::kStartWeek]);
    return Date::FromDayNumber(start.DayNumber() - (fourWeeks ? 21 : 0));
}

void Draw(benchmark::State& state, double place)
{
    GeneratedLog::Load(int(state.range(0)));
    const bool fourWeeks = state.range(1) == 4;
    const Calendar::Page page{fourWeeks, FirstDay(place, fourWeeks), false};
    // The canvas at the window's design size.
    QImage image(580, 379, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Platform::Graphics g(painter, image.width(), image.height());
        Calendar::DrawFrame(g, page);
        Calendar::FillWeek(g, page);
    }
}

void BM_CalendarNewestWeeks(benchmark::State& state)
{
    Draw(state, 1.0);
}

void BM_CalendarMiddleOfTheLog(benchmark::State& state)
{
    Draw(state, 0.5);
}

// The contents alone, without drawing: the four week rows' day lines and totals, found by search.
// Their cost follows the entries on the page (one a day up to 14,000 entries, about 71 a day at
// 1,000,000 in the generated logs), not the entries before or after it.
void BM_CalendarFourWeekRows(benchmark::State& state)
{
    GeneratedLog::Load(int(state.range(0)));
    const Date first = FirstDay(1.0, true);
    for (auto _ : state) {
        for (int r = 0; r < 4; ++r) {
            const Calendar::WeekRow row = Calendar::MakeWeekRow(first.DayNumber() + 7 * r, false, false, first.Year());
            benchmark::DoNotOptimize(row.weekTotals.size());
        }
    }
    state.counters["entries"] = double(Globals::numEntries);
}

// Finding the first entry of a week in the log.
void BM_CalendarFindWeek(benchmark::State& state)
{
    GeneratedLog::Load(int(state.range(0)));
    const int64_t day = FirstDay(0.5, false).DayNumber();
    for (auto _ : state)
        benchmark::DoNotOptimize(Calendar::FirstEntryOnOrAfter(day));
}

// One entry of the newest day holding a field far longer than any box (a route of 30,000
// characters, a distance or a time of 100,000 digits, 100,000 TAB-separated fields), on the page
// that shows it: only what a box can show of it is measured and wrapped.
void BM_CalendarLongField(benchmark::State& state)
{
    GeneratedLog::Load(1000);
    const int count = Globals::numEntries;
    const QString date = Globals::entry[count - 1].section(u'\t', 0, 0);
    QString entry;
    switch (state.range(0)) {
    case 0:
        entry = date + QStringLiteral("\tTR\t5M\t0:40:00\t\t") + QString(30000, u'x') + QStringLiteral("\tok");
        break;
    case 1:
        entry = date + QStringLiteral("\tTR\t") + QString(100000, u'7') + QStringLiteral("M\t0:40:00\t\tLoop\tok");
        break;
    case 2:
        entry = date + QStringLiteral("\tTR\t5M\t") + QString(100000, u'9') + QStringLiteral("\t\tLoop\tok");
        break;
    default:
        entry = date + QStringLiteral("\tTR\t5M\t0:40:00\t\tLoop\tok") + QStringLiteral("\tz").repeated(100000);
        break;
    }
    Globals::entry.append(entry);
    Globals::selected.append(true);
    ++Globals::numEntries;
    ++Globals::numSelected;
    const bool fourWeeks = state.range(1) == 4;
    const Calendar::Page page{fourWeeks, FirstDay(1.0, fourWeeks), false};
    QImage image(580, 379, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Platform::Graphics g(painter, image.width(), image.height());
        Calendar::DrawFrame(g, page);
        Calendar::FillWeek(g, page);
    }
    // The generated log stays as it was loaded, for the benchmarks after this one.
    Globals::entry.removeAt(count);
    Globals::selected.removeAt(count);
    --Globals::numEntries;
    --Globals::numSelected;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int weeks : {4, 1}) {
        for (int n : {1000, 10000, 100000, 1000000})
            b->Args({n, weeks});
    }
    b->ArgNames({"entries", "weeks"});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CalendarNewestWeeks)->Apply(Sizes);
BENCHMARK(BM_CalendarMiddleOfTheLog)->Apply(Sizes);
BENCHMARK(BM_CalendarFourWeekRows)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalendarFindWeek)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_CalendarLongField)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 4}})
    ->ArgNames({"field", "weeks"})
    ->Unit(benchmark::kMillisecond);

} // namespace
