// The value formats run for every row the lists, totals and calendar draw: each call should stay
// well under a microsecond (at least 5 million calls a second).

#include "model/Clock.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QStringList>
#include <vector>

namespace {

void Prepare()
{
    Globals::Reset();
    Globals::prefs[Globals::kDateFormat] = 1;
    LogModel::SetStartingDate(1);
    Clock::SetNow(QDateTime(QDate(2006, 7, 15), QTime(10, 30)));
}

// Runs call on the inputs in turn, one per iteration.
template <typename Input, typename Call>
void Cycle(benchmark::State& state, const std::vector<Input>& inputs, Call call)
{
    Prepare();
    size_t i = 0;
    for (auto _ : state) {
        call(inputs[i]);
        i = i + 1 == inputs.size() ? 0 : i + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void ReformatTimes(benchmark::State& state, const std::vector<QString>& texts)
{
    float minutes = 0;
    Cycle(state, texts, [&minutes](const QString& text) {
        benchmark::DoNotOptimize(LogModel::ReformatTime(text, minutes));
        benchmark::DoNotOptimize(minutes);
    });
}

// Stored times as the lists read them back (already normal: handed back without a copy).
void BM_ReformatTime_Stored(benchmark::State& state)
{
    ReformatTimes(state, {QStringLiteral("1:23:45"), QStringLiteral("45:30"), QStringLiteral("5:30.5"),
                          QStringLiteral("~1:05:00"), QStringLiteral("12:34")});
}
BENCHMARK(BM_ReformatTime_Stored);

// Times as typed, rewritten into a new text.
void BM_ReformatTime_Typed(benchmark::State& state)
{
    ReformatTimes(state, {QStringLiteral("13000"), QStringLiteral("530"), QStringLiteral("1:2:3"),
                          QStringLiteral("5:3"), QStringLiteral("12345.6")});
}
BENCHMARK(BM_ReformatTime_Typed);

void BM_ReformatTime_Error(benchmark::State& state)
{
    ReformatTimes(state, {QStringLiteral("100:00"), QStringLiteral("5:60"), QStringLiteral("abc")});
}
BENCHMARK(BM_ReformatTime_Error);

void BM_MakeTimeString(benchmark::State& state)
{
    Cycle(state, std::vector<float>{0.75f, 7.5083f, 12.5f, 65.0f, 1440.5f, 3.99f, 125.5f, 9.9995f},
          [](float minutes) { benchmark::DoNotOptimize(LogModel::MakeTimeString(minutes)); });
}
BENCHMARK(BM_MakeTimeString);

// Full dates with the date check active, as the date field checks them.
void BM_ReformatDate(benchmark::State& state)
{
    QString formatted;
    Cycle(state,
          std::vector<QString>{QStringLiteral("3/5/06"), QStringLiteral("12/25/99"), QStringLiteral("2/29/04"),
                               QStringLiteral("04/15/06")},
          [&formatted](const QString& text) {
              Globals::skipDateFormatCheck = false;
              benchmark::DoNotOptimize(LogModel::ReformatDate(text, true, formatted));
          });
    benchmark::DoNotOptimize(formatted);
}
BENCHMARK(BM_ReformatDate);

// Month and day alone: the year comes from today (the fixed test clock here).
void BM_ReformatDate_NoYear(benchmark::State& state)
{
    QString formatted;
    Cycle(
        state, std::vector<QString>{QStringLiteral("3/5"), QStringLiteral("12/25")},
        [&formatted](const QString& text) { benchmark::DoNotOptimize(LogModel::ReformatDate(text, true, formatted)); });
    benchmark::DoNotOptimize(formatted);
}
BENCHMARK(BM_ReformatDate_NoYear);

const std::vector<QString> kStoredDates{QStringLiteral("03/21/06"), QStringLiteral("12/31/99"),
                                        QStringLiteral("02/29/08"), QStringLiteral("01/01/50")};

void BM_CustomParseDate(benchmark::State& state)
{
    Date target(1904, 1, 1);
    Cycle(state, kStoredDates, [&target](const QString& text) {
        benchmark::DoNotOptimize(LogModel::CustomParseDate(text, target));
        benchmark::DoNotOptimize(target);
    });
}
BENCHMARK(BM_CustomParseDate);

void BM_WeekNum(benchmark::State& state)
{
    Cycle(state, kStoredDates, [](const QString& text) { benchmark::DoNotOptimize(LogModel::WeekNum(text)); });
}
BENCHMARK(BM_WeekNum);

void BM_RealNumberString(benchmark::State& state)
{
    Cycle(state, std::vector<float>{6.2137f, 12.0f, 1234.56f, 0.05f},
          [](float number) { benchmark::DoNotOptimize(LogModel::RealNumberString(number, 2)); });
}
BENCHMARK(BM_RealNumberString);

} // namespace
