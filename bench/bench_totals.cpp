// The Totals tab on generated logs of 100,000 and 1,000,000 entries: the refill of the list
// (KOVX::FillTotalsListBox) by weeks, months and years with nothing changed (the kept pass), after a
// change of the selection (the whole pass again, the entries' values already read) and the first
// showing after a load (every entry's values read for the first time), and the user's first visit
// and revisits of the tab through the tab panel.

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
        GeneratedLog::FreshEntries();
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

// The user's first visit of the Totals tab after the log was read: the tab panel's change from the
// entry form, with every entry's values still to be read.
void BM_TotalsTabFirstVisit(benchmark::State& state)
{
    GeneratedLog::Load(int(state.range(0)));
    KOVX* w = KOVX::Instance();
    w->TotalsSelector->SetValue(int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        w->TabPanel->SetValue(0);
        GeneratedLog::FreshEntries();
        state.ResumeTiming();
        w->TabPanel->SetValue(4);
    }
    state.counters["rows"] = w->TotalsListBox->ListCount();
}

// Every later visit with nothing changed: the kept pass and the rows the list already shows.
void BM_TotalsTabRevisit(benchmark::State& state)
{
    GeneratedLog::Load(int(state.range(0)));
    KOVX* w = KOVX::Instance();
    w->TotalsSelector->SetValue(int(state.range(1)));
    w->TabPanel->SetValue(4);
    for (auto _ : state) {
        w->TabPanel->SetValue(0);
        w->TabPanel->SetValue(4);
    }
}

// What every visit cost before passes were kept, and what a visit still costs after a change of the
// selection or a setting: the whole pass over the entries (their values already read) and the refill.
void BM_TotalsPassAndRefill(benchmark::State& state)
{
    GeneratedLog::Load(int(state.range(0)));
    KOVX* w = TotalsTab(int(state.range(1)));
    w->FillTotalsListBox();
    for (auto _ : state) {
        // Another selection: the kept pass no longer stands for it.
        state.PauseTiming();
        Globals::selected[0] = !Globals::selected[0];
        state.ResumeTiming();
        w->FillTotalsListBox();
    }
}

BENCHMARK(BM_FillTotalsListBox)->Apply(Sizes);
BENCHMARK(BM_TotalsTabFirstVisit)
    ->Args({1000000, Totals::kWeekly})
    ->Args({1000000, Totals::kYearly})
    ->ArgNames({"entries", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);
BENCHMARK(BM_TotalsTabRevisit)->Apply(Sizes);
BENCHMARK(BM_TotalsPassAndRefill)->Apply(Sizes);
BENCHMARK(BM_FillTotalsListBoxFirstShowing)
    ->Args({100000, Totals::kWeekly})
    ->Args({1000000, Totals::kWeekly})
    ->ArgNames({"entries", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
