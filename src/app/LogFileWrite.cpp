#include "app/LogFile.h"

#include <QIODevice>
#include <QStringEncoder>
#include <algorithm>

LogView LogView::OfGlobals()
{
    LogView v;
    v.sport = &Globals::sport;
    v.numSports = Globals::numSports;
    v.route = Globals::route.data();
    v.numRoutes = Globals::numRoutes;
    v.keyword = Globals::keyword.data();
    v.numKeywords = Globals::numKeywords;
    v.prefs = &Globals::prefs;
    v.entry = &Globals::entry;
    v.selected = &Globals::selected;
    v.numEntries = Globals::numEntries;
    v.latin1Lines = &LogFile::latin1Lines;
    return v;
}

LogView LogView::Of(const LogContents& log)
{
    LogView v;
    v.sport = &log.sport;
    v.numSports = log.numSports;
    v.route = log.route.data();
    v.numRoutes = log.numRoutes;
    v.keyword = log.keyword.data();
    v.numKeywords = log.numKeywords;
    v.prefs = &log.prefs;
    v.entry = &log.entry;
    v.numEntries = log.numEntries;
    v.latin1Lines = &log.latin1Lines;
    return v;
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
    LineWriter(const QSet<QString>* latin1Lines, qsizetype estimate, QIODevice* device)
        : utf8_(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless),
          latin1_(QStringEncoder::Latin1, QStringEncoder::Flag::Stateless),
          latin1Lines_(latin1Lines != nullptr && !latin1Lines->isEmpty() ? latin1Lines : nullptr), device_(device)
    {
        out_.resize(device ? kChunk + 4096 : std::max<qsizetype>(estimate, 256));
        p_ = out_.data();
    }

    void Line(const QString& text)
    {
        QStringEncoder& encoder = latin1Lines_ != nullptr && latin1Lines_->contains(text) ? latin1_ : utf8_;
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
    static constexpr qsizetype kChunk = qsizetype(1) << 20;
    QStringEncoder utf8_;
    QStringEncoder latin1_;
    const QSet<QString>* latin1Lines_;
    QIODevice* device_;
    QByteArray out_;
    char* p_ = nullptr;
    bool failed_ = false;
};

void WriteLog(LineWriter& w, const LogView& log, bool selectedOnly)
{
    const int numSports = std::clamp(log.numSports, 0, Globals::kMaxSports);
    const int numRoutes = std::clamp(log.numRoutes, 0, Globals::kMaxRoutes + 1);
    const int numKeywords = std::clamp(log.numKeywords, 0, Globals::kMaxKeywords + 1);

    QString buffer;
    w.Line(QStringLiteral("Sports List: %1").arg(numSports));
    for (int r = 1; r <= numSports; ++r) {
        const auto& row = (*log.sport)[size_t(r)];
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
        buffer += QString::number((*log.prefs)[size_t(k)]);
    }
    w.Line(buffer);
    w.Line(QStringLiteral("Routes: %1").arg(numRoutes));
    for (int i = 0; i < numRoutes; ++i)
        w.Line(log.route[i]);
    w.Line(QStringLiteral("Keywords: %1").arg(numKeywords));
    for (int i = 0; i < numKeywords; ++i)
        w.Line(log.keyword[i]);

    const qsizetype numEntries = log.entry ? std::clamp<qsizetype>(log.numEntries, 0, log.entry->size()) : 0;
    const QList<bool>* selected = log.selected;
    for (qsizetype i = 0; i < numEntries; ++i) {
        if (selectedOnly && selected && (i >= selected->size() || !(*selected)[i]))
            continue;
        w.Line((*log.entry)[i]);
    }
}

} // namespace

QByteArray LogFile::Serialize(const LogView& log, bool selectedOnly)
{
    qsizetype estimate = 4096;
    const qsizetype numEntries = log.entry ? std::clamp<qsizetype>(log.numEntries, 0, log.entry->size()) : 0;
    for (qsizetype i = 0; i < numEntries; ++i)
        estimate += (*log.entry)[i].size() + 1;
    LineWriter w(log.latin1Lines, estimate + estimate / 16, nullptr);
    WriteLog(w, log, selectedOnly);
    return w.TakeBytes();
}

bool LogFile::WriteTo(QIODevice& device, const LogView& log, bool selectedOnly)
{
    LineWriter w(log.latin1Lines, 0, &device);
    WriteLog(w, log, selectedOnly);
    w.Flush();
    return !w.Failed();
}
