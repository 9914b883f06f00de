#include "app/MergeFile.h"

#include "app/LogFile.h"
#include "model/Globals.h"
#include "model/TextValue.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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

} // namespace

MergeFile::ReadResult MergeFile::Parse(QByteArrayView bytes, bool palmUpload, const QString& fileName)
{
    if (bytes.size() > LogFile::kMaxFileBytes)
        return Refused(fileName, QStringLiteral("at %1 bytes it is far too large to be a log").arg(bytes.size()));
    // No text log holds a NUL byte: read by the text rules, a binary file would only give junk entries.
    if (!bytes.isEmpty() && std::memchr(bytes.data(), 0, size_t(bytes.size())))
        return Refused(fileName, QStringLiteral("it holds binary data, not the text of a log"));
    const bool allUtf8 = bytes.isValidUtf8();
    if (bytes.startsWith(LogFile::kBom))
        bytes = bytes.sliced(LogFile::kBom.size());

    ReadResult result;
    double skip = 0; // lines of a section still to pass over
    int lineNumber = 0;
    const char* p = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    while (p < end) {
        const char* stop = p;
        while (stop < end && *stop != '\r' && *stop != '\n')
            ++stop;
        const QByteArrayView line(p, stop - p);
        p = stop;
        if (p < end)
            p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
        ++lineNumber;

        if (line.size() > LogFile::kMaxLineBytes) {
            return Refused(fileName, QStringLiteral("line %1 is %2 bytes long, far longer than any record of a log")
                                         .arg(lineNumber)
                                         .arg(line.size()));
        }
        if (skip > 0) {
            skip -= 1;
            continue;
        }
        if (LogFile::StartsWithNoCase(line, LogFile::kSportsHeader)) {
            if (palmUpload)
                break;
            skip = HeaderCount(line, LogFile::kSportsHeader.size());
            continue;
        }
        if (LogFile::StartsWithNoCase(line, LogFile::kPrefsHeader))
            continue;
        if (LogFile::StartsWithNoCase(line, LogFile::kRoutesHeader)) {
            skip = HeaderCount(line, LogFile::kRoutesHeader.size());
            continue;
        }
        if (LogFile::StartsWithNoCase(line, LogFile::kKeywordsHeader)) {
            skip = HeaderCount(line, LogFile::kKeywordsHeader.size());
            continue;
        }
        if (line.size() < LogFile::kEntryMinChars)
            continue;
        QString text = allUtf8 || line.isValidUtf8() ? QString::fromUtf8(line) : QString::fromLatin1(line);
        if (LogFile::LongEnoughForAnEntry(text))
            result.entries.append(std::move(text));
    }
    result.ok = true;
    return result;
}

MergeFile::ReadResult MergeFile::Read(const QString& path, bool palmUpload)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString name = QFileInfo(path).fileName();
    if (file.size() > LogFile::kMaxFileBytes)
        return Refused(name, QStringLiteral("at %1 bytes it is far too large to be a log").arg(file.size()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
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
