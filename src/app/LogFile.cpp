#include "app/LogFile.h"

#include "model/TextValue.h"

#include <QIODevice>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Header lines are recognised by their first characters in any letter case. The log's headers are
// plain ASCII, so the test runs on the raw bytes before any decoding.
bool StartsWithNoCase(QByteArrayView line, QByteArrayView lowerPrefix)
{
    if (line.size() < lowerPrefix.size())
        return false;
    for (qsizetype i = 0; i < lowerPrefix.size(); ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerPrefix[i])
            return false;
    }
    return true;
}

constexpr QByteArrayView kBom("\xEF\xBB\xBF");
constexpr QByteArrayView kSportsHeader("sports list:");
constexpr QByteArrayView kPrefsHeader("preferences:");
constexpr QByteArrayView kRoutesHeader("routes:");
constexpr QByteArrayView kKeywordsHeader("keywords:");

// Longest line that can never make an entry: lines longer than 14 characters are entries. A UTF-8
// character takes at most 4 bytes, so only lines of up to 56 bytes need their characters counted.
constexpr qsizetype kEntryMinChars = 15;

qsizetype CodePoints(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

// Splits bytes into lines ended by CR, LF or CR LF. The last line needs no line end.
class LineSplitter
{
public:
    explicit LineSplitter(QByteArrayView bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    bool Next(QByteArrayView& line)
    {
        if (p_ >= end_)
            return false;
        // The next CR and the next LF are each looked up once and remembered until passed, so a file
        // with one kind of line end costs one memchr per line.
        if (nextCr_ < p_)
            nextCr_ = Find('\r');
        if (nextLf_ < p_)
            nextLf_ = Find('\n');
        const char* stop = std::min(nextCr_, nextLf_);
        line = QByteArrayView(p_, stop - p_);
        p_ = stop;
        if (p_ < end_) {
            if (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n')
                p_ += 2;
            else
                ++p_;
        }
        ++lineNumber_;
        return true;
    }
    int LineNumber() const { return lineNumber_; }

private:
    const char* Find(char c) const
    {
        const void* hit = std::memchr(p_, c, size_t(end_ - p_));
        return hit ? static_cast<const char*>(hit) : end_;
    }

    const char* p_;
    const char* end_;
    const char* nextCr_ = nullptr;
    const char* nextLf_ = nullptr;
    int lineNumber_ = 0;
};

enum class Section { None, Sports, Routes, Keywords };

QString SectionWords(Section s)
{
    switch (s) {
    case Section::Sports:
        return QStringLiteral("sports");
    case Section::Routes:
        return QStringLiteral("memorized workouts");
    case Section::Keywords:
        return QStringLiteral("keywords");
    case Section::None:
        break;
    }
    return {};
}

LogFile::ReadResult Refused(const QString& fileName, const QString& why)
{
    LogFile::ReadResult r;
    r.message = QStringLiteral("\"%1\" was not opened: %2. The log in memory was not changed.").arg(fileName, why);
    return r;
}

// A sport line: the name, a TAB, then the abbreviation, the distance units and the pace units run
// together (5 characters). A units text cut short (trailing blanks lost in an editor) is read as if
// padded with blanks, so that every row keeps its one-character and three-character fields.
void ReadSportLine(const QString& text, std::array<QString, 5>& row, int lineNumber, QStringList& warnings)
{
    const qsizetype tab = text.indexOf(u'\t');
    QString units;
    if (tab < 0) {
        row[Globals::kSportName] = text;
        warnings << QStringLiteral("Line %1: the sport \"%2\" has no TAB before its abbreviation and units; it was "
                                   "read without them.")
                        .arg(lineNumber)
                        .arg(text.left(40));
    } else {
        row[Globals::kSportName] = text.left(tab);
        const qsizetype next = text.indexOf(u'\t', tab + 1);
        units = text.mid(tab + 1, next < 0 ? -1 : next - tab - 1);
    }
    if (units.size() < 5)
        units = units.leftJustified(5, u' ');
    row[Globals::kSportAbbreviation] = units.mid(0, 1);
    row[Globals::kSportDistanceUnits] = units.mid(1, 1);
    row[Globals::kSportPaceUnits] = units.right(3);
    if (row[Globals::kSportPaceUnits].compare(QLatin1StringView("kmh"), Qt::CaseInsensitive) == 0)
        row[Globals::kSportPaceUnits] = QStringLiteral("kph");
    row[Globals::kSportCalorieCoefficient] = QStringLiteral("0");
}

} // namespace

LogContents::LogContents()
{
    sport[0] = {QStringLiteral("None"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("   "),
                QStringLiteral("0")};
    prefs = {1, 1, 1, 1, 1, 0, 0};
}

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
    return v;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// Reads a log line by line. The same rules serve a whole file in memory and a file read in chunks.
class LogParser
{
public:
    LogParser(bool utf8, QString fileName) : utf8_(utf8), fileName_(std::move(fileName))
    {
        result_.log.encoding = utf8 ? LogEncoding::Utf8 : LogEncoding::Latin1;
    }

    void Reserve(qsizetype lines) { result_.log.entry.reserve(lines); }
    int LineNumber() const { return lineNumber_; }

    // Takes the next line (without its line end). False when the file is refused; the reason is in
    // the result.
    bool Line(QByteArrayView line)
    {
        const int lineNumber = ++lineNumber_;
        LogContents& log = result_.log;
        if (line.size() > LogFile::kMaxLineBytes)
            return Refuse(TooLong(lineNumber, line.size()));

        // Inside a section the announced number of lines are its rows, whatever they hold.
        if (section_ != Section::None) {
            const int row = *count_;
            switch (section_) {
            case Section::Sports:
                ReadSportLine(Decode(line), log.sport[size_t(row) + 1], lineNumber, log.warnings);
                break;
            case Section::Routes:
                log.route[size_t(row)] = Decode(line);
                break;
            case Section::Keywords:
                log.keyword[size_t(row)] = Decode(line);
                break;
            case Section::None:
                break;
            }
            // The count always equals the rows held, so a file that ends early leaves a consistent log.
            if (++*count_ == wanted_)
                section_ = Section::None;
            return true;
        }

        Section header = Section::None;
        qsizetype headerLength = 0;
        int limit = 0;
        int* count = nullptr;
        if (StartsWithNoCase(line, kSportsHeader)) {
            header = Section::Sports;
            headerLength = kSportsHeader.size();
            limit = Globals::kMaxSports;
            count = &log.numSports;
        } else if (StartsWithNoCase(line, kPrefsHeader)) {
            // One digit each at character positions 14, 17, ..., 32 (counting from 1); a missing or
            // non-numeric character gives 0.
            const QString text = Decode(line);
            for (int k = 0; k < 7; ++k) {
                const qsizetype at = 13 + 3 * qsizetype(k);
                const QChar c = at < text.size() ? text[at] : QChar();
                log.prefs[size_t(k)] = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
            }
            log.prefsRead = true;
            return true;
        } else if (StartsWithNoCase(line, kRoutesHeader)) {
            header = Section::Routes;
            headerLength = kRoutesHeader.size();
            limit = int(log.route.size());
            count = &log.numRoutes;
        } else if (StartsWithNoCase(line, kKeywordsHeader)) {
            header = Section::Keywords;
            headerLength = kKeywordsHeader.size();
            limit = int(log.keyword.size());
            count = &log.numKeywords;
        }

        if (header != Section::None) {
            // The count is the number after the header's words; text without a number counts 0.
            const double value = Val(QStringView(Decode(line)).sliced(headerLength));
            if (!(value >= 0 && value < double(limit) + 1)) {
                return Refuse(
                    QStringLiteral("line %1 announces %2 %3, but a log holds 0 to %4")
                        .arg(lineNumber)
                        .arg(std::isfinite(value) ? QString::number(value, 'g', 12) : QStringLiteral("endless"))
                        .arg(SectionWords(header))
                        .arg(limit));
            }
            if (header == Section::Sports)
                log.sport[0] = LogContents().sport[0];
            count_ = count;
            *count_ = 0;
            wanted_ = int(value);
            headerLine_ = lineNumber;
            section_ = wanted_ > 0 ? header : Section::None;
            return true;
        }

        // Any other line longer than 14 characters is an entry, kept as it stands.
        if (line.size() < kEntryMinChars)
            return true;
        QString text = Decode(line);
        if (text.size() < 2 * kEntryMinChars && CodePoints(text) < kEntryMinChars)
            return true;
        log.entry.append(std::move(text));
        ++log.numEntries;
        return true;
    }

    LogFile::ReadResult Finish()
    {
        if (section_ != Section::None) {
            result_.log.warnings << QStringLiteral("Line %1 announces %2 %3, but the file ends after %4 of them; the "
                                                   "log was read with %4.")
                                        .arg(headerLine_)
                                        .arg(wanted_)
                                        .arg(SectionWords(section_))
                                        .arg(*count_);
        }
        result_.ok = true;
        return std::move(result_);
    }

    bool Refuse(const QString& why)
    {
        refusal_ = Refused(fileName_, why);
        return false;
    }
    LogFile::ReadResult TakeRefusal() { return std::move(refusal_); }

    static QString TooLong(int lineNumber, qsizetype bytes)
    {
        return QStringLiteral("line %1 is %2 bytes long, far longer than any record of a log")
            .arg(lineNumber)
            .arg(bytes);
    }

private:
    QString Decode(QByteArrayView line) const
    {
        if (!utf8_)
            return QString::fromLatin1(line);
        // QString::fromUtf8 drops a byte-order mark at the start of its input; inside a file it is
        // part of the line and must be kept, or saving would change the line.
        if (!line.startsWith(kBom))
            return QString::fromUtf8(line);
        QString marks;
        while (line.startsWith(kBom)) {
            marks += QChar(0xFEFF);
            line = line.sliced(kBom.size());
        }
        return marks + QString::fromUtf8(line);
    }

    const bool utf8_;
    const QString fileName_;
    LogFile::ReadResult result_;
    LogFile::ReadResult refusal_;
    Section section_ = Section::None;
    int wanted_ = 0;     // rows the section's header announced
    int headerLine_ = 0; // line of that header
    int* count_ = nullptr;
    int lineNumber_ = 0;
};

// Reads a device in chunks and hands over regions of whole lines: each region ends with a line end
// (or at the end of the device), so no line and no CR LF pair is ever split between two regions.
// Stops when regionFn returns false. Keeps no more than one chunk and one line in memory, so even a
// log of a million entries is read without a buffer of its size.
enum class ChunkStop { End, Stopped, ReadError, LineTooLong };

template <typename RegionFn> ChunkStop ForEachRegion(QIODevice& device, qsizetype chunkBytes, RegionFn&& regionFn)
{
    QByteArray buffer;
    buffer.reserve(chunkBytes + LogFile::kMaxLineBytes + 2);
    // What is left of the last chunk (part of one line) holds no line end, except a CR held back at
    // its very end; so only the new bytes are ever searched and a long line costs no second look.
    qsizetype carry = 0;
    bool heldCr = false;
    bool end = false;
    while (!end) {
        buffer.resize(carry + chunkBytes);
        const qint64 got = device.read(buffer.data() + carry, chunkBytes);
        if (got < 0)
            return ChunkStop::ReadError;
        end = got == 0;
        const qsizetype size = carry + qsizetype(got);
        // The last line end before `before`.
        const auto lastBreak = [&](qsizetype before) -> qsizetype {
            for (qsizetype i = before - 1; i >= carry; --i) {
                if (buffer[i] == '\r' || buffer[i] == '\n')
                    return i;
            }
            return heldCr && carry - 1 < before ? carry - 1 : -1;
        };
        qsizetype regionEnd = size;
        bool holdCr = false;
        if (!end) {
            // The region ends after the last line end; a CR that is the last byte read may be the first
            // half of a CR LF, so its line waits for the next chunk.
            qsizetype last = lastBreak(size);
            if (last == size - 1 && buffer[last] == '\r') {
                holdCr = true;
                last = lastBreak(last);
            }
            regionEnd = last + 1;
        }
        if (regionEnd > 0 && !regionFn(QByteArrayView(buffer.constData(), regionEnd)))
            return ChunkStop::Stopped;
        carry = size - regionEnd;
        heldCr = holdCr;
        if (carry > LogFile::kMaxLineBytes + 1)
            return ChunkStop::LineTooLong;
        std::memmove(buffer.data(), buffer.constData() + regionEnd, size_t(carry));
    }
    return ChunkStop::End;
}

template <typename LineFn> bool ForEachLine(QByteArrayView region, LineFn&& lineFn)
{
    LineSplitter lines(region);
    QByteArrayView line;
    while (lines.Next(line)) {
        if (!lineFn(line))
            return false;
    }
    return true;
}

} // namespace

LogFile::ReadResult LogFile::Parse(QByteArrayView bytes, const QString& fileName)
{
    if (bytes.size() > kMaxFileBytes)
        return Refused(fileName, QStringLiteral("at %1 bytes it is far too large to be a log").arg(bytes.size()));
    // No text log holds a NUL byte: this is a binary file (a picture, a program, a damaged disk
    // block), and reading it by the text rules would only make junk entries.
    if (!bytes.isEmpty() && std::memchr(bytes.data(), 0, size_t(bytes.size())))
        return Refused(fileName, QStringLiteral("it holds binary data, not the text of a log"));
    const bool utf8 = bytes.isValidUtf8();
    // A byte-order mark put in front by another editor would hide the first header.
    if (utf8 && bytes.startsWith(kBom))
        bytes = bytes.sliced(kBom.size());

    LogParser parser(utf8, fileName);
    {
        // Nearly every line of a log is an entry: reserve for them all at once.
        const auto crs = std::count(bytes.begin(), bytes.end(), '\r');
        parser.Reserve(crs > 0 ? crs + 1 : std::count(bytes.begin(), bytes.end(), '\n') + 1);
    }
    if (!ForEachLine(bytes, [&](QByteArrayView line) { return parser.Line(line); }))
        return parser.TakeRefusal();
    return parser.Finish();
}

LogFile::ReadResult LogFile::ReadDevice(QIODevice& device, const QString& fileName, qsizetype chunkBytes)
{
    chunkBytes = std::max<qsizetype>(chunkBytes, 1);
    const auto readError = [&] {
        return Refused(fileName,
                       device.errorString().isEmpty() ? QStringLiteral("it could not be read") : device.errorString());
    };

    // First pass: is it text, is it UTF-8, and how many lines does it have.
    bool binary = false;
    bool utf8 = true;
    qsizetype crs = 0;
    qsizetype lfs = 0;
    const ChunkStop first = ForEachRegion(device, chunkBytes, [&](QByteArrayView region) {
        if (std::memchr(region.data(), 0, size_t(region.size()))) {
            binary = true;
            return false;
        }
        // Regions end at line ends, so no character is cut in two.
        utf8 = utf8 && region.isValidUtf8();
        crs += std::count(region.begin(), region.end(), '\r');
        lfs += std::count(region.begin(), region.end(), '\n');
        return true;
    });
    if (first == ChunkStop::ReadError)
        return readError();
    if (binary)
        return Refused(fileName, QStringLiteral("it holds binary data, not the text of a log"));
    // A line too long is reported by the second pass, which knows its line number.
    if (!device.seek(0))
        return readError();

    // Second pass: the log itself.
    LogParser parser(utf8, fileName);
    parser.Reserve((crs > 0 ? crs : lfs) + 1);
    bool atStart = true;
    const ChunkStop second = ForEachRegion(device, chunkBytes, [&](QByteArrayView region) {
        if (atStart && utf8 && region.startsWith(kBom))
            region = region.sliced(kBom.size());
        atStart = false;
        return ForEachLine(region, [&](QByteArrayView line) { return parser.Line(line); });
    });
    switch (second) {
    case ChunkStop::End:
        return parser.Finish();
    case ChunkStop::Stopped:
        return parser.TakeRefusal();
    case ChunkStop::ReadError:
        return readError();
    case ChunkStop::LineTooLong:
        break;
    }
    return Refused(fileName, QStringLiteral("line %1 is more than %2 bytes long, far longer than any record of a log")
                                 .arg(parser.LineNumber() + 1)
                                 .arg(kMaxLineBytes));
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// Encodes lines straight into one buffer, each ended by a carriage return.
// Encodes lines into a buffer, each ended by a carriage return. With a device, the buffer is
// written out whenever it holds a chunk, so a big log is saved without a copy of the whole file in
// memory; without one, the buffer becomes the file's bytes.
class LineWriter
{
public:
    LineWriter(LogEncoding encoding, qsizetype estimate, QIODevice* device)
        : encoder_(encoding == LogEncoding::Utf8 ? QStringEncoder::Utf8 : QStringEncoder::Latin1), device_(device)
    {
        out_.resize(device ? kChunk + 4096 : std::max<qsizetype>(estimate, 256));
        p_ = out_.data();
    }

    void Line(QStringView text)
    {
        const qsizetype need = encoder_.requiredSpace(text.size()) + 1;
        if (out_.data() + out_.size() - p_ < need) {
            const qsizetype used = p_ - out_.data();
            out_.resize(std::max(used + need, out_.size() + out_.size() / 2));
            p_ = out_.data() + used;
        }
        char* start = p_;
        p_ = encoder_.appendToBuffer(p_, text);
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

    bool Unrepresentable() const { return encoder_.hasError(); }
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
    QStringEncoder encoder_;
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

LogFile::Encoded LogFile::Serialize(const LogView& log, bool selectedOnly, LogEncoding encoding)
{
    qsizetype estimate = 4096;
    const qsizetype numEntries = log.entry ? std::clamp<qsizetype>(log.numEntries, 0, log.entry->size()) : 0;
    for (qsizetype i = 0; i < numEntries; ++i)
        estimate += (*log.entry)[i].size() + 1;
    LineWriter w(encoding, estimate + estimate / 16, nullptr);
    WriteLog(w, log, selectedOnly);
    Encoded e;
    e.unrepresentable = w.Unrepresentable();
    e.bytes = w.TakeBytes();
    return e;
}

bool LogFile::WriteTo(QIODevice& device, const LogView& log, bool selectedOnly, LogEncoding encoding)
{
    LineWriter w(encoding, 0, &device);
    WriteLog(w, log, selectedOnly);
    w.Flush();
    return !w.Failed();
}

bool LogFile::FitsLatin1(const LogView& log, bool selectedOnly)
{
    // Only the text decides, so the check needs no output: any character above U+00FF does not fit.
    const auto fits = [](QStringView text) {
        for (QChar c : text) {
            if (c.unicode() > 0xFF)
                return false;
        }
        return true;
    };
    const int numSports = std::clamp(log.numSports, 0, Globals::kMaxSports);
    for (int r = 1; r <= numSports; ++r) {
        for (const QString& cell : (*log.sport)[size_t(r)]) {
            if (!fits(cell))
                return false;
        }
    }
    for (int i = 0; i < std::clamp(log.numRoutes, 0, Globals::kMaxRoutes + 1); ++i) {
        if (!fits(log.route[i]))
            return false;
    }
    for (int i = 0; i < std::clamp(log.numKeywords, 0, Globals::kMaxKeywords + 1); ++i) {
        if (!fits(log.keyword[i]))
            return false;
    }
    const qsizetype numEntries = log.entry ? std::clamp<qsizetype>(log.numEntries, 0, log.entry->size()) : 0;
    for (qsizetype i = 0; i < numEntries; ++i) {
        if (selectedOnly && log.selected && (i >= log.selected->size() || !(*log.selected)[i]))
            continue;
        if (!fits((*log.entry)[i]))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Installing and clearing

void LogFile::ClearLogInMemory(int mode)
{
    Globals::numEntries = 0;
    Globals::numSelected = 0;
    Globals::modifiedLog = false;
    Globals::entry.clear();
    Globals::selected.clear();
    Globals::logIndex.clear();
    Globals::recentEntriesIndex.clear();
    encoding = LogEncoding::Utf8;
    if (mode < 2) {
        for (int k = 0; k <= Globals::kStartWeek; ++k)
            Globals::prefs[size_t(k)] = 1;
        Globals::numSports = 0;
        Globals::numRoutes = 0;
        Globals::numKeywords = 0;
    }
}

void LogFile::ClearExistingLog(int mode)
{
    ClearLogInMemory(mode);
    if (mode < 2) {
        for (const auto* hook : {&FillAutofillListBoxHook, &FillKeywordListBoxHook, &FillSportsPopupHook}) {
            if (*hook)
                (*hook)();
        }
    }
}
