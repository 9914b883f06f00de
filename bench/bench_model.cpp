// Date-ordered insertion into large logs: appending today's workout, inserting one a year back, and
// inserting at random dates anywhere in the log.

#include "LogFileGenerator.h"
#include "app/LogFile.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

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

// Entries at random dates between the log's first and last day, the same ones on every run.
void BM_InsertRandomDate(benchmark::State& state)
{
    MakeLog(int(state.range(0)));
    Date first;
    Date last;
    LogModel::CustomParseDate(Globals::entry[0].left(8), first);
    LogModel::CustomParseDate(Globals::entry[Globals::numEntries - 1].left(8), last);
    // The log as it stands once it has been in use: the first insertion (or any view's pass) reads
    // every entry's day once, and that one pass is not what an insertion costs.
    Globals::entry.InDateOrder(Globals::prefs[Globals::kDateFormat]);
    std::mt19937 rng(5);
    std::uniform_int_distribution<int64_t> day(first.DayNumber(), last.DayNumber());
    std::vector<QString> texts;
    for (int i = 0; i < 1000; ++i) {
        texts.push_back(LogModel::ShortDate(Date::FromDayNumber(day(rng)), true) +
                        QStringLiteral("\tTR\t3M\t25:00\t8:20\tRandom day %1\t").arg(i));
    }
    size_t next = 0;
    int at = 0;
    for (auto _ : state) {
        const QString& text = texts[next++ % texts.size()];
        LogModel::InsertAnEntry(text, true, false);
        state.PauseTiming();
        // Take it out again: it went after every entry of its day, so it is the last of them.
        const int64_t d = EntryList::DayNumberOfText(text, Globals::prefs[Globals::kDateFormat]);
        int low = 0;
        int high = Globals::numEntries;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (d >= Globals::entry.DayNumber(mid, Globals::prefs[Globals::kDateFormat]))
                low = mid + 1;
            else
                high = mid;
        }
        at = low - 1;
        if (Globals::entry[at] != text)
            state.SkipWithError("the entry is not after the entries of its day");
        RemoveAt(at);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(at);
}

// The first insertion at a random date after the log is opened: it also reads every entry's day.
void BM_FirstInsertAfterOpening(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        MakeLog(int(state.range(0)));
        const QString text = EntryBeforeLast(int(Globals::numEntries / 2));
        state.ResumeTiming();
        LogModel::InsertAnEntry(text, true, false);
    }
}

} // namespace

BENCHMARK(BM_FirstInsertAfterOpening)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertAppend)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertYearBack)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertRandomDate)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
