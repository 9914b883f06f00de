#include "app/MergeFile.h"

#include "app/LineEnds.h"
#include "app/LogFile.h"
#include "app/LogRows.h"
#include "lists/EntryRows.h"
#include "model/Globals.h"
#include "model/TextValue.h"

#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QHash>
#include <QStringView>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <sys/stat.h>

namespace {

// The number after a header's words; text without a number counts 0.
double HeaderCount(QByteArrayView line, qsizetype headerLength)
{
    const double value =
        Val(QString::fromLatin1(line.sliced(headerLength).first(std::min<qsizetype>(64, line.size() - headerLength))));
    return value > 0 ? value : 0;
}

MergeFile::ReadResult Refused(const QString& fileName, const QString& why)
{
    MergeFile::ReadResult r;
    r.message = QStringLiteral("\"%1\" was not merged: %2. The log in memory was not changed.").arg(fileName, why);
    return r;
}

// Refused for what the bytes are: read again, they would be refused again.
MergeFile::ReadResult NotALog(const QString& fileName, const QString& why)
{
    MergeFile::ReadResult r = Refused(fileName, why);
    r.notALog = true;
    return r;
}

MergeFile::ReadResult OutOfMemory(const QString& fileName)
{
    return Refused(fileName, QStringLiteral("there is not enough memory to read it"));
}

} // namespace

MergeFile::ReadResult MergeFile::Parse(QByteArrayView bytes, bool palmUpload, const QString& fileName)
{
    try {
        return ParseBytes(bytes, palmUpload, fileName);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(fileName);
    }
}

MergeFile::ReadResult MergeFile::ParseBytes(QByteArrayView bytes, bool palmUpload, const QString& fileName)
{
    if (bytes.size() > LogFile::kMaxFileBytes)
        return NotALog(fileName, QStringLiteral("at %1 bytes it is far too large to be a log").arg(bytes.size()));
    if (bytes.startsWith(LogFile::kBom))
        bytes = bytes.sliced(LogFile::kBom.size());
    // A binary file read by the text rules would only give junk entries; a log with a NUL byte here
    // and there is still a log, read as the log reader reads it.
    const bool anyNul = !bytes.isEmpty() && std::memchr(bytes.data(), 0, size_t(bytes.size()));
    if (anyNul) {
        LogFile::TextCheck check;
        check.Add(bytes);
        if (!check.IsText())
            return NotALog(fileName, QStringLiteral("it holds binary data, not the text of a log"));
    }
    const bool allUtf8 = !anyNul && bytes.isValidUtf8();

    ReadResult result;
    qint64 moreWarnings = 0;
    QByteArray mended;
    QStringList complaints;
    double skip = 0;        // lines of a section still to pass over
    bool oversized = false; // ... whose header announced more rows than its table holds
    int lineNumber = 0;
    const char* p = bytes.data();
    const char* end = bytes.data() + bytes.size();
    // Nearly every line of a log is an entry: room for them all at once, never for more than the
    // bytes can hold.
    {
        const auto crs = std::count(bytes.begin(), bytes.end(), '\r');
        result.entries.reserve(
            LogFile::EntryCapacity(bytes.size(), crs > 0 ? crs : std::count(bytes.begin(), bytes.end(), '\n')));
    }
    // The next CR and the next LF are each looked up once and remembered until passed, so a file with
    // one kind of line end costs one memchr per line.
    const auto find = [&](char c) {
        const void* hit = std::memchr(p, c, size_t(end - p));
        return hit ? static_cast<const char*>(hit) : end;
    };
    const char* nextCr = nullptr;
    const char* nextLf = nullptr;
    while (p < end) {
        if (nextCr < p)
            nextCr = find('\r');
        if (nextLf < p)
            nextLf = find('\n');
        const char* stop = std::min(nextCr, nextLf);
        const QByteArrayView whole(p, stop - p);
        p = stop;
        if (p < end)
            p += LineEnds::Length(p, end);
        ++lineNumber;

        QByteArrayView line = whole;
        if (anyNul || line.size() > LogFile::kMaxLineBytes) {
            complaints.clear();
            line = LogFile::MendLine(line, 0, lineNumber, mended, complaints);
            for (const QString& complaint : complaints) {
                if (result.warnings.size() < LogFile::kMaxWarnings)
                    result.warnings << complaint;
                else
                    ++moreWarnings;
            }
        }
        if (skip > 0) {
            // A count over what a table holds is not trusted: the section ends with its rows, as the
            // log reader reads it, and the entries after it are merged.
            if (!oversized || !LogRows::EndsAnOversizedSection(line)) {
                skip -= 1;
                continue;
            }
            skip = 0;
        }
        const auto section = [&](qsizetype headerLength, int rows) {
            skip = HeaderCount(line, headerLength);
            oversized = !(skip < double(rows) + 1);
            // A count the table holds is read as a whole number of rows, as the log reader reads it.
            if (!oversized)
                skip = std::floor(skip);
        };
        if (LogFile::StartsWithNoCase(line, LogFile::kSportsHeader)) {
            if (palmUpload)
                break;
            section(LogFile::kSportsHeader.size(), LogRows::kSports);
            continue;
        }
        if (LogFile::StartsWithNoCase(line, LogFile::kPrefsHeader))
            continue;
        if (LogFile::StartsWithNoCase(line, LogFile::kRoutesHeader)) {
            section(LogFile::kRoutesHeader.size(), LogRows::kRoutes);
            continue;
        }
        if (LogFile::StartsWithNoCase(line, LogFile::kKeywordsHeader)) {
            section(LogFile::kKeywordsHeader.size(), LogRows::kKeywords);
            continue;
        }
        if (line.size() < LogFile::kEntryMinChars)
            continue;
        QString text = allUtf8 || line.isValidUtf8() ? QString::fromUtf8(line) : QString::fromLatin1(line);
        if (LogFile::LongEnoughForAnEntry(text))
            result.entries.append(std::move(text));
    }
    if (moreWarnings > 0)
        result.warnings << QStringLiteral("... and %1 more like these, not shown.").arg(moreWarnings);
    result.ok = true;
    return result;
}

MergeFile::ReadResult MergeFile::Read(const QString& path, bool palmUpload)
{
    const QString name = QFileInfo(path).fileName();
    // A named pipe would hold the program until another one wrote to it, a device such as the zero
    // device reads without end: only a plain file is read.
    Platform::RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.NotAPlainFile())
            return Refused(name, file.errorString());
        ReadResult r;
        r.openError = file.errorString();
        return r;
    }
    if (file.size() > LogFile::kMaxFileBytes)
        return Refused(name, QStringLiteral("at %1 bytes it is far too large to be a log").arg(file.size()));
    QByteArray bytes;
    try {
        // Read in chunks up to the most a log can be, so that a file that grows while it is read
        // still cannot take more than that.
        constexpr qint64 kChunk = qint64(1) << 20;
        bytes.reserve(qsizetype(file.size() + kChunk));
        for (;;) {
            const qsizetype at = bytes.size();
            bytes.resize(at + qsizetype(kChunk));
            const qint64 got = file.read(bytes.data() + at, kChunk);
            if (got < 0) {
                ReadResult r;
                r.openError = file.errorString();
                return r;
            }
            bytes.resize(at + qsizetype(got));
            if (got == 0)
                break;
            if (bytes.size() > LogFile::kMaxFileBytes)
                return Refused(name, QStringLiteral("it is far too large to be a log"));
        }
    } catch (const std::bad_alloc&) {
        return OutOfMemory(name);
    }
    file.close();
    return Parse(bytes, palmUpload, name);
}

void MergeFile::InsertAll(const QList<QString>& texts)
{
    if (texts.isEmpty())
        return;
    const int dateFormat = Globals::prefs[Globals::kDateFormat];
    const qsizetype n = Globals::entry.size();

    // Inserting one entry walks back from the end of the log to the first entry dated on or before
    // it. So what decides an entry's place is not the day of each log entry but the earliest day from
    // there to the end (the suffix minimum, which never decreases along the log): the entry goes
    // before the first log entry whose suffix minimum is later than its day. An inserted entry then
    // has its own day as its suffix minimum and leaves every other one unchanged, so inserting one by
    // one is a stable merge of the log, keyed by suffix minima, with the new entries sorted by day.
    std::vector<int64_t> suffixMin(static_cast<size_t>(n));
    int64_t running = INT64_MAX;
    for (qsizetype i = n - 1; i >= 0; --i) {
        running = std::min(running, Globals::entry.DayNumber(i, dateFormat));
        suffixMin[size_t(i)] = running;
    }
    struct Incoming
    {
        int64_t day;
        qsizetype index;
    };
    std::vector<Incoming> incoming;
    incoming.reserve(size_t(texts.size()));
    for (qsizetype j = 0; j < texts.size(); ++j)
        incoming.push_back({EntryList::DayNumberOfText(texts[j], dateFormat), j});
    // Entries of one day keep the file's order.
    std::stable_sort(incoming.begin(), incoming.end(),
                     [](const Incoming& a, const Incoming& b) { return a.day < b.day; });

    EntryList merged;
    merged.reserve(n + texts.size());
    QList<bool> selected;
    selected.reserve(n + texts.size());
    const int chosen = Globals::selectedEntry;
    int chosenNow = chosen;
    qsizetype i = 0;
    size_t j = 0;
    while (i < n || j < incoming.size()) {
        // A log entry goes first when its suffix minimum is on or before the incoming entry's day.
        if (j == incoming.size() || (i < n && suffixMin[size_t(i)] <= incoming[j].day)) {
            if (i == chosen)
                chosenNow = int(merged.size());
            merged.append(Globals::entry[i]);
            selected.append(i < Globals::selected.size() ? Globals::selected[i] : true);
            ++i;
        } else {
            merged.append(texts[incoming[j].index]);
            selected.append(true);
            ++j;
        }
    }
    Globals::entry.swap(merged);
    Globals::selected.swap(selected);
    Globals::numEntries = int(Globals::entry.size());
    Globals::numSelected += int(texts.size());
    Globals::selectedEntry = chosenNow;
}

QString MergeFile::Identity(const QString& text)
{
    QString kept = text;
    EntryRows::ZeroFillDate(kept);
    qsizetype end = kept.size();
    while (end > 0 && kept[end - 1] == QLatin1Char('\t'))
        --end;
    kept.truncate(end);
    return kept;
}

QList<QString> MergeFile::NotInLog(const QList<QString>& texts, qsizetype& found)
{
    found = 0;
    if (texts.isEmpty())
        return {};
    QList<QString> kept;
    kept.reserve(texts.size());
    for (const QString& text : texts)
        kept.append(Identity(text));
    // Only the log's entries that could answer for one of the texts are counted.
    QHash<QString, qsizetype> wanted;
    wanted.reserve(texts.size());
    for (const QString& text : kept)
        wanted.insert(text, 0);
    for (const QString& entry : Globals::entry) {
        const auto it = wanted.find(Identity(entry));
        if (it != wanted.end())
            ++*it;
    }
    QList<QString> rest;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        qsizetype& inLog = wanted[kept[i]];
        if (inLog > 0) {
            --inLog;
            ++found;
        } else {
            rest.append(texts[i]);
        }
    }
    return rest;
}
