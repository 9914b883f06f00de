// The Totals tab on generated logs of 100,000 and 1,000,000 entries: the whole refill of the list
// (KOVX::FillTotalsListBox) by weeks, months and years, with the entries' values already read
// (every showing after the first) and read for the first time (the first showing after a load).

#include "GeneratedLog.h"
#include "app/LogFile.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "totals/Totals.h"

#include <benchmark/benchmark.h>

namespace {


KOVX* TotalsTab(int periodKind)
{
    KOVX* w = KOVX::Instance();
    w->TabPanel->SetValue(4);
    w->TotalsSelector->SetValue(periodKind);
    return w;
}

void BM_FillTotalsListBox(benchmark::State& state)
{
    GeneratedLog::Load(int(state.range(0)));
    KOVX* w = TotalsTab(int(state.range(1)));
    w->FillTotalsListBox(); // the first showing reads every entry's values
    for (auto _ : state)
        w->FillTotalsListBox();
    state.counters["rows"] = w->TotalsListBox->ListCount();
}

// The first showing after a log was read: every entry's sport, time and distance are parsed once.
void BM_FillTotalsListBoxFirstShowing(benchmark::State& state)
{
    GeneratedLog::Load(int(state.range(0)));
    KOVX* w = TotalsTab(int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        EntryList fresh;
        fresh.reserve(Globals::entry.size());
        for (const QString& text : Globals::entry)
            fresh.append(text);
        Globals::entry.swap(fresh);
        state.ResumeTiming();
        w->FillTotalsListBox();
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {100000, 1000000})
        b->Args({n, Totals::kWeekly});
    b->Args({1000000, Totals::kMonthly});
    b->Args({1000000, Totals::kYearly});
    b->ArgNames({"entries", "kind"});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FillTotalsListBox)->Apply(Sizes);
BENCHMARK(BM_FillTotalsListBoxFirstShowing)
    ->Args({100000, Totals::kWeekly})
    ->Args({1000000, Totals::kWeekly})
    ->ArgNames({"entries", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
