// The entry lists on generated logs: KOVX::FillLogListBox(-1) with every entry shown, and painting
// one screen of the log list's rows, which must cost the same at 1,000 and at 1,000,000 entries.

#include "LogFileGenerator.h"
#include "app/LogFile.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// Installs a generated log of `entries` entries, every entry selected; made once per size.
void InstallLog(int entries)
{
    static std::map<int, QByteArray> made;
    auto it = made.find(entries);
    if (it == made.end())
        it = made.emplace(entries, LogFileGenerator::Generate(entries)).first;
    LogFile::ReadResult r = LogFile::Parse(it->second, QStringLiteral("bench"));
    if (!r.ok)
        qFatal("%s", qPrintable(r.message));
    Globals::Reset();
    LogFile::Install(std::move(r.log));
}

void BM_FillLogListBox(benchmark::State& state)
{
    KOVX* window = KOVX::Instance();
    InstallLog(int(state.range(0)));
    for (auto _ : state)
        window->FillLogListBox(-1);
    state.counters["rows"] = window->LogListBox->ListCount();
}

// One screen of the log list, scrolled to the end as the fill leaves it, painted into an image.
void BM_PaintOneScreenOfRows(benchmark::State& state)
{
    KOVX* window = KOVX::Instance();
    InstallLog(int(state.range(0)));
    window->TabPanel->SetValue(1);
    window->FillLogListBox(-1);
    Platform::Listbox* list = window->LogListBox;
    QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        list->viewport()->render(&painter);
    }
    state.counters["rows"] = list->ListCount();
    state.counters["first"] = list->ScrollPosition();
}

BENCHMARK(BM_FillLogListBox)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintOneScreenOfRows)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
