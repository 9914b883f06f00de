// Any bytes given to the log file reader: it never crashes, never reads or writes outside a table,
// reads a file in chunks exactly as it reads it whole, keeps every count equal to the rows it holds,
// and whatever it read is written back in a form that reads back to the same bytes.

#include "app/LogFile.h"

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Fail(int line)
{
    std::fprintf(stderr, "fuzz_logfile.cpp:%d: check failed\n", line);
    std::abort();
}
#define Check(condition) ((condition) ? void() : Fail(__LINE__))

QByteArray Write(const LogContents& log)
{
    return LogFile::Serialize(LogView::Of(log), false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LogFile::ReadResult whole = LogFile::Parse(bytes, QStringLiteral("fuzz"));

    QBuffer device;
    device.setData(bytes);
    Check(device.open(QIODevice::ReadOnly));
    const qsizetype chunk = 1 + (size > 0 ? data[size / 2] % 61 : 0);
    const LogFile::ReadResult chunked = LogFile::ReadDevice(device, QStringLiteral("fuzz"), chunk);
    Check(whole.ok == chunked.ok);
    if (!whole.ok) {
        Check(!whole.message.isEmpty() && !chunked.message.isEmpty());
        return 0;
    }

    const LogContents& log = whole.log;
    Check(log.numSports >= 0 && log.numSports <= Globals::kMaxSports);
    Check(log.numRoutes >= 0 && log.numRoutes <= int(log.route.size()));
    Check(log.numKeywords >= 0 && log.numKeywords <= int(log.keyword.size()));
    Check(log.numEntries == log.entry.size());
    for (int r = 1; r <= log.numSports; ++r) {
        Check(log.sport[size_t(r)][Globals::kSportAbbreviation].size() == 1);
        Check(log.sport[size_t(r)][Globals::kSportDistanceUnits].size() == 1);
    }

    const QByteArray once = Write(log);
    Check(Write(chunked.log) == once);
    Check(chunked.log.warnings == log.warnings);
    const LogFile::ReadResult again = LogFile::Parse(once, QStringLiteral("again"));
    Check(again.ok);
    // Every line is decoded on its own and written back the way it was read, so what was written
    // once is read and written again unchanged.
    Check(Write(again.log) == once);
    return 0;
}
