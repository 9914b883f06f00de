// Date-ordered insertion into large logs: appending today's workout, and inserting one a year back.

#include "model/Globals.h"
#include "model/LogModel.h"

#include <benchmark/benchmark.h>

namespace {

QString DateText(const Date& d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d.Month(), 2, 10, QLatin1Char('0'))
        .arg(d.Day(), 2, 10, QLatin1Char('0'))
        .arg(d.Year() % 100, 2, 10, QLatin1Char('0'));
}

// A month-first log of n entries, two a day, ending on 31 December 2024.
void MakeLog(int n)
{
    Globals::Reset();
    Globals::entry.reserve(n + 16);
    const int64_t last = Date(2024, 12, 31).DayNumber();
    for (int i = 0; i < n; ++i) {
        const Date d = Date::FromDayNumber(last - (n - 1 - i) / 2);
        Globals::entry.append(DateText(d) + QStringLiteral("\tTR\t6.2M\t52:10\t8:25\tRiver loop\tWt=152 easy"));
        Globals::selected.append(true);
    }
    Globals::numEntries = n;
    Globals::numSelected = n;
}

void RemoveAt(int i)
{
    Globals::entry.removeAt(i);
    Globals::selected.removeAt(i);
    --Globals::numEntries;
    --Globals::numSelected;
}

void BM_InsertAppend(benchmark::State& state)
{
    MakeLog(int(state.range(0)));
    const QString text = QStringLiteral("12/31/24\tTR\t3M\t25:00\t8:20\tTrack\t");
    for (auto _ : state) {
        LogModel::InsertAnEntry(text, true, false);
        RemoveAt(Globals::numEntries - 1);
    }
}

void BM_InsertYearBack(benchmark::State& state)
{
    MakeLog(int(state.range(0)));
    const QString text = QStringLiteral("12/31/23\tTR\t3M\t25:00\t8:20\tTrack\t");
    int at = 0;
    for (auto _ : state) {
        LogModel::InsertAnEntry(text, true, false);
        state.PauseTiming();
        // find where it went and take it out again
        at = Globals::numEntries - 1;
        while (Globals::entry[at] != text)
            --at;
        RemoveAt(at);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(at);
}

} // namespace

BENCHMARK(BM_InsertAppend)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertYearBack)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
