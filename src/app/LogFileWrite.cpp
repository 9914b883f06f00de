#include "app/LogFile.h"

#include <QIODevice>
#include <QStringEncoder>
#include <algorithm>

LogTables LogTables::OfGlobals()
{
    LogTables t;
    t.sport = Globals::sport;
    t.numSports = Globals::numSports;
    t.route = Globals::route;
    t.numRoutes = Globals::numRoutes;
    t.keyword = Globals::keyword;
    t.numKeywords = Globals::numKeywords;
    t.prefs = Globals::prefs;
    return t;
}

LogView LogView::OfGlobals()
{
    LogView v;
    v.tables = LogTables::OfGlobals();
    v.entry = &Globals::entry;
    v.selected = &Globals::selected;
    v.numEntries = Globals::numEntries;
    v.latin1Lines = &LogFile::latin1Lines;
    v.latin1Order = &LogFile::latin1Order;
    return v;
}

LogView LogView::Of(const LogContents& log)
{
    LogView v;
    v.tables = log;
    v.entry = &log.entry;
    v.numEntries = log.numEntries;
    v.latin1Lines = &log.latin1Lines;
    return v;
}

std::shared_ptr<const LogSnapshot> LogSnapshot::OfGlobals()
{
    auto s = std::make_shared<LogSnapshot>();
    static_cast<LogTables&>(*s) = LogTables::OfGlobals();
    s->entries = Globals::entry.SharedTexts();
    s->selected = Globals::selected;
    s->numEntries = Globals::numEntries;
    s->entriesRevision = Globals::entry.Revision();
    s->latin1Lines = LogFile::latin1Lines;
    s->latin1Order = LogFile::latin1Order;
    s->openPath = Globals::openFileInfo.filePath();
    return s;
}

LogView LogSnapshot::View() const
{
    LogView v;
    v.tables = *this;
    v.entryTexts = entries.get();
    v.selected = &selected;
    v.numEntries = numEntries;
    v.latin1Lines = &latin1Lines;
    v.latin1Order = &latin1Order;
    return v;
}

bool LogSnapshot::SameAsGlobals() const
{
    // The entries carry a revision that every change renews; the tables are small enough to compare.
    return entriesRevision == Globals::entry.Revision() && numEntries == Globals::numEntries &&
           entries->size() == Globals::entry.size() && static_cast<const LogTables&>(*this) == LogTables::OfGlobals();
}

namespace {

// Encodes lines into a buffer, each ended by a carriage return. With a device, the buffer is
// written out whenever it holds a chunk, so a big log is saved without a copy of the whole file in
// memory; without one, the buffer becomes the file's bytes.
//
// Each line is encoded on its own: the encoders keep no state from one line to the next, so a
// lone surrogate at the end of one record becomes U+FFFD there instead of waiting to be joined to
// the next record after the line end. A line read from the file as Latin-1, and unchanged since,
// is written back as Latin-1; every other line as UTF-8.
class LineWriter
{
public:
    LineWriter(const LogView& log, qsizetype estimate, QIODevice* device)
        : utf8_(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless),
          latin1_(QStringEncoder::Latin1, QStringEncoder::Flag::Stateless),
          latin1Lines_(log.latin1Lines != nullptr && !log.latin1Lines->isEmpty() ? log.latin1Lines : nullptr),
          latin1Order_(log.latin1Order != nullptr && !log.latin1Order->isEmpty() ? log.latin1Order : nullptr),
          device_(device)
    {
        out_.resize(device ? kChunk + 4096 : std::max<qsizetype>(estimate, 256));
        p_ = out_.data();
    }

    void Line(const QString& text)
    {
        QStringEncoder& encoder = IsLatin1Line(text) ? latin1_ : utf8_;
        const qsizetype need = encoder.requiredSpace(text.size()) + 1;
        if (out_.data() + out_.size() - p_ < need) {
            const qsizetype used = p_ - out_.data();
            out_.resize(std::max(used + need, out_.size() + out_.size() / 2));
            p_ = out_.data() + used;
        }
        char* start = p_;
        p_ = encoder.appendToBuffer(p_, text);
        // A line break inside a record would split it in two on the next read, and a NUL would make
        // the file look binary: neither may reach the file.
        for (char* c = start; c < p_; ++c) {
            if (*c == '\r' || *c == '\n' || *c == '\0')
                *c = ' ';
        }
        *p_++ = '\r';
        if (device_ && p_ - out_.data() >= kChunk)
            Flush();
    }

    bool Failed() const { return failed_; }

    QByteArray TakeBytes()
    {
        out_.truncate(p_ - out_.data());
        return std::move(out_);
    }

    void Flush()
    {
        const qsizetype used = p_ - out_.data();
        if (!failed_ && used > 0 && device_->write(out_.constData(), used) != used)
            failed_ = true;
        p_ = out_.data();
    }

private:
    // Whether this line of the text goes out as Latin-1: a text read only from Latin-1 lines always
    // does; a text read from lines of both encodings gives its lines their encodings in turn, and a
    // line beyond those read (the user added the same text again) is UTF-8.
    bool IsLatin1Line(const QString& text)
    {
        if (latin1Lines_ == nullptr || !latin1Lines_->contains(text))
            return false;
        if (latin1Order_ == nullptr)
            return true;
        const auto order = latin1Order_->constFind(text);
        if (order == latin1Order_->constEnd())
            return true;
        const qsizetype n = written_[text]++;
        return n < order->size() && order->at(n);
    }

    static constexpr qsizetype kChunk = qsizetype(1) << 20;
    QStringEncoder utf8_;
    QStringEncoder latin1_;
    const QSet<QString>* latin1Lines_;
    const QHash<QString, QList<bool>>* latin1Order_;
    QHash<QString, qsizetype> written_; // lines written so far of each text in latin1Order_
    QIODevice* device_;
    QByteArray out_;
    char* p_ = nullptr;
    bool failed_ = false;
};

// The entries to write, as one array: a snapshot's own, or the list's texts as they stand, held
// in `keep` while they are written.
const SlidingArray<QString>* EntryTexts(const LogView& log, std::shared_ptr<const SlidingArray<QString>>& keep)
{
    if (log.entryTexts != nullptr)
        return log.entryTexts;
    if (log.entry == nullptr)
        return nullptr;
    keep = log.entry->SharedTexts();
    return keep.get();
}

void WriteLog(LineWriter& w, const LogView& log, bool selectedOnly)
{
    const LogTables& t = log.tables;
    const int numSports = std::clamp(t.numSports, 0, Globals::kMaxSports);
    const int numRoutes = std::clamp(t.numRoutes, 0, Globals::kMaxRoutes + 1);
    const int numKeywords = std::clamp(t.numKeywords, 0, Globals::kMaxKeywords + 1);

    QString buffer;
    w.Line(QStringLiteral("Sports List: %1").arg(numSports));
    for (int r = 1; r <= numSports; ++r) {
        const auto& row = t.sport[size_t(r)];
        buffer = row[Globals::kSportName];
        buffer += u'\t';
        buffer += row[Globals::kSportAbbreviation];
        buffer += row[Globals::kSportDistanceUnits];
        buffer += row[Globals::kSportPaceUnits];
        w.Line(buffer);
    }
    buffer = QStringLiteral("Preferences: ");
    for (int k = 0; k < 7; ++k) {
        if (k > 0)
            buffer += QLatin1StringView("  ");
        buffer += QString::number(t.prefs[size_t(k)]);
    }
    w.Line(buffer);
    w.Line(QStringLiteral("Routes: %1").arg(numRoutes));
    for (int i = 0; i < numRoutes; ++i)
        w.Line(t.route[size_t(i)]);
    w.Line(QStringLiteral("Keywords: %1").arg(numKeywords));
    for (int i = 0; i < numKeywords; ++i)
        w.Line(t.keyword[size_t(i)]);

    std::shared_ptr<const SlidingArray<QString>> keep;
    const SlidingArray<QString>* entries = EntryTexts(log, keep);
    const qsizetype numEntries = entries ? std::clamp<qsizetype>(log.numEntries, 0, entries->size()) : 0;
    const QList<bool>* selected = log.selected;
    for (qsizetype i = 0; i < numEntries; ++i) {
        if (selectedOnly && selected && (i >= selected->size() || !(*selected)[i]))
            continue;
        w.Line((*entries)[i]);
    }
}

} // namespace

QByteArray LogFile::Serialize(const LogView& log, bool selectedOnly)
{
    qsizetype estimate = 4096;
    std::shared_ptr<const SlidingArray<QString>> keep;
    const SlidingArray<QString>* entries = EntryTexts(log, keep);
    const qsizetype numEntries = entries ? std::clamp<qsizetype>(log.numEntries, 0, entries->size()) : 0;
    for (qsizetype i = 0; i < numEntries; ++i)
        estimate += (*entries)[i].size() + 1;
    LineWriter w(log, estimate + estimate / 16, nullptr);
    WriteLog(w, log, selectedOnly);
    return w.TakeBytes();
}

bool LogFile::WriteTo(QIODevice& device, const LogView& log, bool selectedOnly)
{
    LineWriter w(log, 0, &device);
    WriteLog(w, log, selectedOnly);
    w.Flush();
    return !w.Failed();
}
