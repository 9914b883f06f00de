// Selecting by criteria on generated logs of 100,000 and 1,000,000 entries: the engine's whole run
// (the form's criteria read once, every entry tested, the flags set and counted) without the refill
// of the entry lists, with a date range, a sport and a distance, with the entries' values already
// read (every selection after the first) and read for the first time (the first after a load).

#include "GeneratedLog.h"
#include "app/LogFile.h"
#include "model/Globals.h"
#include "select/Selection.h"

#include <benchmark/benchmark.h>

namespace {


// Running (sport row 1, popup row 2) from 1 January 1990 to 31 December 2009, longer than 5 miles.
Selection::Form RunsOverFiveMiles()
{
    Selection::Form f;
    f.date1 = QStringLiteral("01/01/90");
    f.date2 = QStringLiteral("12/31/09");
    f.sportRow = 2;
    f.distanceRow = 3; // "Greater Than"
    f.distance1 = QStringLiteral("5");
    return f;
}

void BM_SelectEntries(benchmark::State& state)
{
    GeneratedLog::Load(int(state.range(0)));
    const Selection::Form form = RunsOverFiveMiles();
    Selection::Run(form, Selection::kSelect); // the first run reads every entry's values
    for (auto _ : state)
        Selection::Run(form, Selection::kSelect);
    state.counters["selected"] = Globals::numSelected;
}

// The first selection after a log was read: every entry's day, sport and distance are read once.
void BM_SelectEntriesFirstRun(benchmark::State& state)
{
    GeneratedLog::Load(int(state.range(0)));
    const Selection::Form form = RunsOverFiveMiles();
    for (auto _ : state) {
        state.PauseTiming();
        EntryList fresh;
        fresh.reserve(Globals::entry.size());
        for (const QString& text : Globals::entry)
            fresh.append(text);
        Globals::entry.swap(fresh);
        state.ResumeTiming();
        Selection::Run(form, Selection::kSelect);
    }
    state.counters["selected"] = Globals::numSelected;
}

BENCHMARK(BM_SelectEntries)->Arg(100000)->Arg(1000000)->ArgName("entries")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectEntriesFirstRun)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("entries")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
