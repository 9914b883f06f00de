// Merging another log into a large one: 10,000 entries into a log of 100,000 or 1,000,000, as File >
// "Merge" or the handheld's upload does it, against inserting them one by one.

#include "LogFileGenerator.h"
#include "app/LogFile.h"
#include "app/MergeFile.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/LogViews.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

namespace {

struct Fixture
{
    LogContents log;       // the open log as read from its file (no day parsed yet)
    QByteArray mergeBytes; // the merged file: a whole log, its entries in no particular order
    QList<QString> merged; // its entries
    // The same entries with the one-digit parts of their dates unpadded ("3/5/8"), as a file written
    // elsewhere may hold them.
    QList<QString> shortDated;

    Fixture(int logEntries, int mergedEntries)
    {
        log = std::move(LogFile::Parse(LogFileGenerator::Generate(logEntries), QStringLiteral("bench.kov")).log);
        LogContents other =
            std::move(LogFile::Parse(LogFileGenerator::Generate(mergedEntries, 7), QStringLiteral("other.kov")).log);
        merged = other.entry.texts();
        std::shuffle(merged.begin(), merged.end(), std::mt19937(14));
        other.entry.clear();
        for (const QString& text : merged)
            other.entry.append(text);
        mergeBytes = LogFile::Serialize(LogView::Of(other), false);
        for (const QString& text : merged) {
            QStringList parts = text.left(8).split(u'/');
            for (QString& part : parts)
                part = QString::number(part.toInt());
            shortDated << parts.join(u'/') + text.mid(8);
        }
    }

    // The open log in memory, every entry selected, as opening it leaves it.
    void Install() const
    {
        Globals::entry = log.entry;
        Globals::numEntries = log.numEntries;
        Globals::selected = QList<bool>(log.numEntries, true);
        Globals::numSelected = log.numEntries;
        Globals::prefs[Globals::kDateFormat] = 1;
    }
};

// The open log of 100,000 entries, or of 1,000,000 when asked for more.
const Fixture& Shared(int64_t logEntries = 100000)
{
    static const Fixture fixture(100000, 10000);
    if (logEntries <= 100000)
        return fixture;
    static const Fixture large(1000000, 10000);
    return large;
}

// The sorted merge of entries already read into the open log, put back before each run.
void TimeMerge(benchmark::State& state, bool shortDated)
{
    const Fixture& f = Shared(state.range(0));
    const auto& entries = shortDated ? f.shortDated : f.merged;
    for (auto _ : state) {
        state.PauseTiming();
        f.Install();
        state.ResumeTiming();
        MergeFile::InsertAll(entries);
        benchmark::DoNotOptimize(Globals::numEntries);
    }
}

void BM_MergeEntries(benchmark::State& state)
{
    TimeMerge(state, false);
}

// The same with every merged date short.
void BM_MergeShortDatedEntries(benchmark::State& state)
{
    TimeMerge(state, true);
}

// The whole merge: reading the merged file's bytes into entries, then merging them.
void BM_MergeFileIntoLog(benchmark::State& state)
{
    const Fixture& f = Shared(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        f.Install();
        state.ResumeTiming();
        const MergeFile::ReadResult read = MergeFile::Parse(f.mergeBytes, false, QStringLiteral("other.kov"));
        MergeFile::InsertAll(read.entries);
        benchmark::DoNotOptimize(Globals::numEntries);
    }
}

// For comparison: the same entries inserted one at a time.
void BM_InsertOneByOne(benchmark::State& state)
{
    const Fixture& f = Shared();
    LogViews::Install(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        f.Install();
        state.ResumeTiming();
        for (const QString& text : f.merged)
            LogModel::InsertAnEntry(text, false, true);
        benchmark::DoNotOptimize(Globals::numEntries);
    }
}

// A merged file of 200 MB, read from disk and merged into a log of 100,000 entries: what File >
// "Merge" does with it before the lists are refilled. One pass over the file.
void BM_MergeFile200MB(benchmark::State& state)
{
    const Fixture& f = Shared();
    static const QString path = [] {
        static QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Big.kov"));
        QByteArray bytes;
        for (unsigned seed = 1; bytes.size() < 200 * 1000 * 1000; ++seed)
            bytes += LogFileGenerator::Generate(500000, seed);
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
        return file;
    }();
    qsizetype merged = 0;
    double readMs = 0;
    double insertMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.Install();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const MergeFile::ReadResult read = MergeFile::Read(path, false);
        readMs += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        MergeFile::InsertAll(read.entries);
        insertMs += double(clock.nsecsElapsed()) / 1e6;
        merged = read.entries.size();
        benchmark::DoNotOptimize(Globals::numEntries);
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.counters["merged"] = double(merged);
    state.counters["read_ms"] = benchmark::Counter(readMs, benchmark::Counter::kAvgIterations);
    state.counters["insert_ms"] = benchmark::Counter(insertMs, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_MergeFile200MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergeEntries)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeShortDatedEntries)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeFileIntoLog)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertOneByOne)->Unit(benchmark::kMillisecond)->Iterations(3);
