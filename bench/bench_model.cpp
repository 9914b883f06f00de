// Date-ordered insertion into large logs: appending today's workout, and inserting one a year back.

#include "LogFileGenerator.h"
#include "app/LogFile.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <benchmark/benchmark.h>

namespace {

// A generated log of n entries in memory, as opening it would leave it.
void MakeLog(int n)
{
    Globals::Reset();
    LogFile::ReadResult read = LogFile::Parse(LogFileGenerator::Generate(n), QStringLiteral("bench.kov"));
    LogFile::Install(std::move(read.log));
}

// An entry dated daysBack days before the log's last entry.
QString EntryBeforeLast(int daysBack)
{
    Date d;
    LogModel::CustomParseDate(Globals::entry[Globals::numEntries - 1].left(8), d);
    d.SetTotalSeconds(d.TotalSeconds() - int64_t(daysBack) * 86400);
    return LogModel::ShortDate(d, true) + QStringLiteral("\tTR\t3M\t25:00\t8:20\tTrack\t");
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
    const QString text = EntryBeforeLast(0);
    for (auto _ : state) {
        LogModel::InsertAnEntry(text, true, false);
        RemoveAt(Globals::numEntries - 1);
    }
}

void BM_InsertYearBack(benchmark::State& state)
{
    MakeLog(int(state.range(0)));
    const QString text = EntryBeforeLast(365);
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
