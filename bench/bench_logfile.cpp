// The log file on generated logs of 10,000 to 1,000,000 entries: opening (read, parse, install),
// the bare read-and-split-into-lines that opening is measured against, saving atomically with and
// without the backup copy and the check for another program's change, the bare atomic write of the
// same bytes that saving is measured against, and the memory a log takes once open.

#include "LogFileGenerator.h"
#include "app/LogFile.h"
#include "model/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

// One generated log file per size, made once per run in the temporary folder.
QString LogPath(int entries)
{
    static std::map<int, QString> made;
    auto it = made.find(entries);
    if (it != made.end())
        return it->second;
    const QString path = QDir::temp().filePath(QStringLiteral("strivelog-bench-%1.kov").arg(entries));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(LogFileGenerator::Generate(entries)) < 0)
        qFatal("cannot write %s", qPrintable(path));
    return made[entries] = path;
}

void Open(const QString& path)
{
    LogFile::ReadResult r = LogFile::Read(path);
    if (!r.ok)
        qFatal("%s", qPrintable(r.message));
    LogFile::Install(std::move(r.log));
}

// What any reader must do at least: read the file and cut it into lines.
void BM_ReadAndSplitLines(benchmark::State& state)
{
    const QString path = LogPath(int(state.range(0)));
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        const QList<QByteArray> lines = f.readAll().split('\r');
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

// Opening a log: every line parsed and the whole log in memory, ready for the views.
void BM_OpenLog(benchmark::State& state)
{
    Globals::Reset();
    const QString path = LogPath(int(state.range(0)));
    for (auto _ : state)
        Open(path);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["entries"] = Globals::numEntries;
}

void BM_ParseOnly(benchmark::State& state)
{
    QFile f(LogPath(int(state.range(0))));
    if (!f.open(QIODevice::ReadOnly))
        state.SkipWithError("cannot open");
    const QByteArray bytes = f.readAll();
    for (auto _ : state) {
        const LogFile::ReadResult r = LogFile::Parse(bytes, QStringLiteral("bench"));
        benchmark::DoNotOptimize(r.log.numEntries);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Saving the open log atomically (a temporary file renamed over the old one), with or without the
// backup copy of the file as last saved, and with or without the program's check that no other
// program wrote the file since this one last did (the file as the previous save left it).
void BM_SaveLog(benchmark::State& state)
{
    Globals::Reset();
    Open(LogPath(int(state.range(0))));
    const QString target = QDir::temp().filePath(QStringLiteral("strivelog-bench-save.kov"));
    QFile::remove(target);
    LogFile::SaveRequest request;
    request.path = target;
    request.backup = state.range(1) != 0;
    const bool checked = state.range(2) != 0;
    if (checked) {
        const LogFile::SaveResult first = LogFile::Save(request);
        if (!first.ok)
            state.SkipWithError(qPrintable(first.message));
        request.expected = first.written;
    }
    for (auto _ : state) {
        const LogFile::SaveResult r = LogFile::Save(request);
        if (!r.ok)
            state.SkipWithError(qPrintable(r.message));
        if (checked)
            request.expected = r.written;
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(target).size());
    QFile::remove(target);
    QFile::remove(LogFile::BackupPath(target));
}

// The floor under any atomic save of the same log: its bytes, already in memory, written to a new
// file beside the target, put on the disk and renamed over it. BM_SaveLog against this, in one run,
// is what saving adds: turning the entries into lines and the checks around the write.
void BM_AtomicWriteFloor(benchmark::State& state)
{
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    Globals::Reset();
    Open(LogPath(int(state.range(0))));
    const QByteArray bytes = LogFile::Serialize(LogView::OfGlobals(), false);
    const QString target = QDir::temp().filePath(QStringLiteral("strivelog-bench-floor.kov"));
    QFile::remove(target);
    for (auto _ : state) {
        // In the pieces the save writes, so that no single huge write makes the floor slower.
        QSaveFile out(target);
        bool ok = out.open(QIODevice::WriteOnly);
        for (qsizetype at = 0; ok && at < bytes.size(); at += kPiece)
            ok = out.write(bytes.constData() + at, std::min(kPiece, bytes.size() - at)) >= 0;
        if (!ok || !out.flush() || ::fsync(out.handle()) != 0 || !out.commit())
            state.SkipWithError("cannot write");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    QFile::remove(target);
}

// File > Save as the window feels it: the window's thread takes a snapshot of the log (shared texts)
// and starts the writer beside it, then, once the file is written, checks that the log is unchanged
// and keeps the file's state. Only those two parts are timed; the writing itself runs beside them.
void BM_SaveWindowThread(benchmark::State& state)
{
    Globals::Reset();
    Open(LogPath(int(state.range(0))));
    const QString target = QDir::temp().filePath(QStringLiteral("strivelog-bench-save-bg.kov"));
    QFile::remove(target);
    for (auto _ : state) {
        LogFile::SaveRequest request;
        request.path = target;
        request.log = LogSnapshot::OfGlobals();
        request.expected = LogFile::openDiskState;
        LogFile::SaveResult result;
        std::thread writer([&] { result = LogFile::Save(request); });
        state.PauseTiming();
        writer.join();
        state.ResumeTiming();
        const bool unchanged = request.log->SameAsGlobals();
        LogFile::openDiskState = result.written;
        benchmark::DoNotOptimize(unchanged);
        if (!result.ok)
            state.SkipWithError(qPrintable(result.message));
    }
    QFile::remove(target);
}

// What opening a log adds for the next save's check: the file's state with the hash of its contents.
void BM_RememberOpenFile(benchmark::State& state)
{
    const QString path = LogPath(int(state.range(0)));
    const LogDiskState beforeRead = LogFile::StatusOf(path);
    for (auto _ : state)
        LogFile::RememberOpenFile(path, beforeRead);
}

void BM_SerializeOnly(benchmark::State& state)
{
    Globals::Reset();
    Open(LogPath(int(state.range(0))));
    for (auto _ : state) {
        const QByteArray bytes = LogFile::Serialize(LogView::OfGlobals(), false);
        benchmark::DoNotOptimize(bytes.size());
    }
}

// Bytes handed out by malloc: small blocks and the large ones it maps on their own.
size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

long ResidentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The memory an open log keeps, as a multiple of its file's size: the heap in use (mallinfo2) and
// the resident set, each measured from an empty log to the open one.
void BM_OpenLogMemory(benchmark::State& state)
{
    const QString path = LogPath(int(state.range(0)));
    const double fileBytes = double(QFileInfo(path).size());
    double heapRatio = 0;
    double rssRatio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Globals::Reset();
        malloc_trim(0);
        const size_t heapBefore = HeapInUse();
        const long rssBefore = ResidentBytes();
        state.ResumeTiming();
        Open(path);
        state.PauseTiming();
        heapRatio = double(HeapInUse() - heapBefore) / fileBytes;
        rssRatio = double(ResidentBytes() - rssBefore) / fileBytes;
        state.ResumeTiming();
    }
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["heap_x_file"] = heapRatio;
    state.counters["rss_x_file"] = rssRatio;
    Globals::Reset();
}

} // namespace

BENCHMARK(BM_ReadAndSplitLines)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLog)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLog)
    ->ArgNames({"entries", "backup", "checked"})
    ->Args({10000, 0, 0})
    ->Args({100000, 0, 0})
    ->Args({100000, 0, 1})
    ->Args({100000, 1, 0})
    ->Args({1000000, 0, 0})
    ->Args({1000000, 0, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomicWriteFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWindowThread)->Arg(100000)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RememberOpenFile)->Arg(1000000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeOnly)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLogMemory)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
