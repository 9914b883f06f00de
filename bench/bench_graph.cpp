// The graph's bar values on generated logs of 100,000 and 1,000,000 entries (about 70 entries a day
// over 38 years at the larger size): calories and an averaged keyword for the newest 111 weeks, 51
// months and 16 years, each drawing after the first (the entries' days, sports and weights already
// read) and the first drawing after the log changed. The time, distance, pace and count graphs read
// the totals list back; they are measured on the real window.

#include "GeneratedLog.h"
#include "app/LogFile.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "totals/GraphTab.h"
#include "totals/GraphValues.h"
#include "totals/Totals.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

void MakeLog(int n)
{
    if (!GeneratedLog::Load(n))
        return;
    // The calorie coefficients the sport popups' refill gives the generated sports.
    const char* coefficients[] = {"0.653/mi", "0.28/mi", "2.93/mi", "3/hr", "3/hr", "3/hr"};
    for (int s = 1; s <= Globals::numSports && s <= 6; ++s)
        Globals::sport[size_t(s)][Globals::kSportCalorieCoefficient] = QString::fromLatin1(coefficients[s - 1]);
    Globals::fixedWeight = QStringLiteral("-");
    Globals::weightKeyword = QStringLiteral("Wt");
    Globals::weightUnits = QStringLiteral("lbs");
}

// The newest periods of the log, as the graph set-up leaves the graph date.
GraphValues::Choices ChoicesFor(int type, int periodKind)
{
    GraphValues::Choices choices;
    choices.type = type;
    choices.typeText = QStringLiteral("Heart rate");
    choices.periodKind = periodKind;
    const int periods[] = {104, 48, 16};
    choices.periods = periods[periodKind];
    return choices;
}

Date NewestDate()
{
    const int64_t day = Globals::entry.DayNumber(Globals::numEntries - 1, Globals::prefs[Globals::kDateFormat]);
    return Date::FromDayNumber(day, 12 * 3600);
}

void BM_EntryBars(benchmark::State& state)
{
    MakeLog(int(state.range(0)));
    const GraphValues::Choices choices = ChoicesFor(int(state.range(1)), int(state.range(2)));
    const Date newest = NewestDate();
    const GraphValues::TotalsRows noRows;
    GraphValues::Bars bars = GraphValues::Compute(choices, newest, noRows);
    for (auto _ : state) {
        bars = GraphValues::Compute(choices, newest, noRows);
        benchmark::DoNotOptimize(bars);
    }
    state.SetLabel("largest bar " + std::to_string(long(bars.maxTotal)));
}

// The first drawing after the log changed: the weights are found again and every shown entry's
// values are read for the first time.
void BM_EntryBarsAfterAChange(benchmark::State& state)
{
    MakeLog(int(state.range(0)));
    const GraphValues::Choices choices = ChoicesFor(int(state.range(1)), int(state.range(2)));
    const Date newest = NewestDate();
    for (auto _ : state) {
        state.PauseTiming();
        EntryList fresh;
        fresh.reserve(Globals::entry.size());
        for (const QString& text : Globals::entry)
            fresh.append(text);
        Globals::entry.swap(fresh);
        state.ResumeTiming();
        const GraphValues::Bars bars = GraphValues::Compute(choices, newest, {});
        benchmark::DoNotOptimize(bars);
    }
}

// Time per week for all sports, read back from the totals list the Graph tab shows.
void BM_TotalsBars(benchmark::State& state)
{
    MakeLog(int(state.range(0)));
    KOVX* w = KOVX::Instance();
    w->TabPanel->SetValue(5);
    w->TotalsSelector->SetValue(int(state.range(1)));
    w->GraphPeriodPopup->SetListIndex(int(state.range(1)));
    w->GraphPeriodsPopup->SetListIndex(3);
    w->FillTotalsListBox();
    for (auto _ : state) {
        const GraphValues::Bars bars = GraphTab::BarsOf(*w);
        benchmark::DoNotOptimize(bars);
    }
    state.counters["rows"] = w->TotalsListBox->ListCount();
}

// The Graph tab shown from the entry form and its canvas drawn, as the user sees it: the totals
// refill that sets the graph's newest period, then the bars and the drawing.
void VisitGraph(KOVX* w, QImage& canvas)
{
    w->TabPanel->SetValue(0);
    w->TabPanel->SetValue(5);
    QPainter painter(&canvas);
    Platform::Graphics g(painter, canvas.width(), canvas.height());
    w->PaintGraphCanvas(g);
}

// The first visit after the log was read (every entry's values still to be read), by type.
void BM_GraphTabFirstVisit(benchmark::State& state)
{
    MakeLog(int(state.range(0)));
    KOVX* w = KOVX::Instance();
    w->GraphTypePopup->SetListIndex(int(state.range(1)));
    QImage canvas(w->GraphCanvas->Width(), w->GraphCanvas->Height(), QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        w->TabPanel->SetValue(0);
        GeneratedLog::FreshEntries();
        state.ResumeTiming();
        VisitGraph(w, canvas);
    }
    w->GraphTypePopup->SetListIndex(0);
}

// A later visit with nothing changed: the kept pass and bars, and the drawing.
void BM_GraphTabRevisit(benchmark::State& state)
{
    MakeLog(int(state.range(0)));
    KOVX* w = KOVX::Instance();
    w->GraphTypePopup->SetListIndex(int(state.range(1)));
    QImage canvas(w->GraphCanvas->Width(), w->GraphCanvas->Height(), QImage::Format_RGB32);
    VisitGraph(w, canvas);
    for (auto _ : state)
        VisitGraph(w, canvas);
    w->GraphTypePopup->SetListIndex(0);
}

void EntrySizes(benchmark::internal::Benchmark* b)
{
    for (int type : {GraphValues::kCalories, GraphValues::kFirstKeyword + 1}) {
        b->Args({100000, type, Totals::kWeekly});
        for (int kind : {Totals::kWeekly, Totals::kMonthly, Totals::kYearly})
            b->Args({1000000, type, kind});
    }
    b->ArgNames({"entries", "type", "kind"});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_EntryBars)->Apply(EntrySizes);
BENCHMARK(BM_EntryBarsAfterAChange)
    ->Args({1000000, GraphValues::kCalories, Totals::kWeekly})
    ->Args({1000000, GraphValues::kFirstKeyword + 1, Totals::kYearly})
    ->ArgNames({"entries", "type", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_GraphTabFirstVisit)
    ->Args({1000000, GraphValues::kTime})
    ->Args({1000000, GraphValues::kCalories})
    ->ArgNames({"entries", "type"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);
BENCHMARK(BM_GraphTabRevisit)
    ->Args({1000000, GraphValues::kTime})
    ->Args({1000000, GraphValues::kCalories})
    ->ArgNames({"entries", "type"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalsBars)
    ->Args({1000000, Totals::kWeekly})
    ->Args({1000000, Totals::kMonthly})
    ->ArgNames({"entries", "kind"})
    ->Unit(benchmark::kMillisecond);

} // namespace
