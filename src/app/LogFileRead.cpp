#include "app/LogFile.h"

#include "app/LineEnds.h"
#include "app/LogRows.h"

#include "model/TextValue.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

bool LogFile::StartsWithNoCase(QByteArrayView line, QByteArrayView lowerPrefix)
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

bool LogFile::LongEnoughForAnEntry(QStringView text)
{
    if (text.size() < kEntryMinChars)
        return false;
    if (text.size() >= 2 * kEntryMinChars)
        return true;
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n >= kEntryMinChars;
}

namespace {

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

QString CountText(double value)
{
    return std::isfinite(value) ? QString::number(value, 'g', 12) : QStringLiteral("endless");
}

LogFile::ReadResult Refused(const QString& fileName, const QString& why)
{
    LogFile::ReadResult r;
    r.message = QStringLiteral("\"%1\" was not opened: %2. The log in memory was not changed.").arg(fileName, why);
    return r;
}

QString kBinary()
{
    return QStringLiteral("it holds binary data, not the text of a log");
}

LogFile::ReadResult OutOfMemory(const QString& fileName)
{
    return Refused(fileName, QStringLiteral("there is not enough memory to read it"));
}

// A sport line: the name, a TAB, then the abbreviation, the distance units and the pace units run
// together (5 characters). A units text cut short (trailing blanks lost in an editor) is read as if
// padded with blanks, so that every row keeps its one-character and three-character fields. Gives
// the warning for a line without a TAB or with more text than a row keeps, else an empty text; `lost`
// is set for the latter.
QString ReadSportLine(const QString& text, std::array<QString, 5>& row, int lineNumber, bool& lost)
{
    const qsizetype tab = text.indexOf(u'\t');
    QString units;
    QString warning;
    if (tab < 0) {
        row[Globals::kSportName] = text;
        warning = QStringLiteral("Line %1: the sport \"%2\" has no TAB before its abbreviation and units; it was "
                                 "read without them.")
                      .arg(lineNumber)
                      .arg(text.left(40));
    } else {
        row[Globals::kSportName] = text.left(tab);
        const qsizetype next = text.indexOf(u'\t', tab + 1);
        units = text.mid(tab + 1, next < 0 ? -1 : next - tab - 1);
        // A row keeps the first two characters of the units and their last three; anything between
        // them or after a second TAB is not written back.
        const QString between = units.size() > 5 ? units.mid(2, units.size() - 5) : QString();
        const QString after = next < 0 ? QString() : text.mid(next + 1);
        if (!between.trimmed().isEmpty() || !after.trimmed().isEmpty()) {
            lost = true;
            warning = QStringLiteral("Line %1: the sport \"%2\" holds more than a sport's name, abbreviation and "
                                     "units; the rest (\"%3\") was left out.")
                          .arg(lineNumber)
                          .arg(row[Globals::kSportName].left(40), (between + after).trimmed().left(40));
        }
    }
    if (units.size() < 5)
        units = units.leftJustified(5, u' ');
    row[Globals::kSportAbbreviation] = units.mid(0, 1);
    row[Globals::kSportDistanceUnits] = units.mid(1, 1);
    row[Globals::kSportPaceUnits] = units.right(3);
    if (row[Globals::kSportPaceUnits].compare(QLatin1StringView("kmh"), Qt::CaseInsensitive) == 0)
        row[Globals::kSportPaceUnits] = QStringLiteral("kph");
    row[Globals::kSportCalorieCoefficient] = QStringLiteral("0");
    return warning;
}

bool IsBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}

// Whether the text after a header's words holds nothing but the count (a number, however written),
// which is written back.
bool OnlyACount(QStringView rest)
{
    rest = rest.trimmed();
    return std::all_of(rest.begin(), rest.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E';
    });
}

// Whether a preferences line holds only what is written back: a digit or a blank at each code's
// place (character 14, 17, ..., 32), blanks everywhere else after the header's words.
bool OnlyPreferenceCodes(QStringView text)
{
    for (qsizetype i = LogFile::kPrefsHeader.size(); i < text.size(); ++i) {
        const bool codePlace = i >= 13 && i <= 31 && (i - 13) % 3 == 0;
        const QChar c = text[i];
        if (c != u' ' && !(codePlace && c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

} // namespace

LogContents::LogContents()
{
    sport[0] = {QStringLiteral("None"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("   "),
                QStringLiteral("0")};
    prefs = {1, 1, 1, 1, 1, 0, 0};
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// Reads a log line by line. The same rules serve a whole file in memory and a file read in chunks.
class LogParser
{
public:
    explicit LogParser(QString fileName) : fileName_(std::move(fileName)) {}

    void Reserve(qsizetype lines) { result_.log.entry.reserve(lines); }
    int LineNumber() const { return lineNumber_; }

    // Takes the next line (without its line end); `dropped` more bytes of it were passed over by a
    // reader in chunks, which keeps no more of a line than the longest one it reads. False when the
    // file is refused; the reason is in the result.
    bool Line(QByteArrayView line, qint64 dropped = 0)
    {
        const int lineNumber = ++lineNumber_;
        LogContents& log = result_.log;
        QByteArray mended;
        QStringList complaints;
        line = LogFile::MendLine(line, dropped, lineNumber, mended, complaints);
        if (!complaints.isEmpty()) {
            for (const QString& complaint : complaints)
                Warn(complaint);
            log.repaired = true;
            log.lostOnRead = true;
        }

        // A section that announced more rows than the tables hold keeps the rows that fit and passes
        // over the others, up to the first line that is no row of it.
        if (section_ != Section::None && oversized_) {
            if (LogRows::EndsAnOversizedSection(line)) {
                EndOversized();
            } else {
                ++seen_;
                if (*count_ < limit_) {
                    StoreRow(line, lineNumber);
                    ++*count_;
                } else {
                    if (leftOut_ == 0)
                        firstLeftOut_ = lineNumber;
                    lastLeftOut_ = lineNumber;
                    ++leftOut_;
                }
                if (double(seen_) >= announced_)
                    EndOversized();
                return true;
            }
        }

        // Inside a section the announced number of lines are its rows, whatever they hold.
        if (section_ != Section::None) {
            StoreRow(line, lineNumber);
            // The count always equals the rows held, so a file that ends early leaves a consistent log.
            if (++*count_ == wanted_)
                section_ = Section::None;
            return true;
        }

        Section header = Section::None;
        qsizetype headerLength = 0;
        int limit = 0;
        int* count = nullptr;
        if (LogFile::StartsWithNoCase(line, LogFile::kSportsHeader)) {
            header = Section::Sports;
            headerLength = LogFile::kSportsHeader.size();
            limit = LogRows::kSports;
            count = &log.numSports;
        } else if (LogFile::StartsWithNoCase(line, LogFile::kPrefsHeader)) {
            // One digit each at character positions 14, 17, ..., 32 (counting from 1); a missing or
            // non-numeric character gives 0.
            bool latin1 = false;
            const QString text = Decode(line, latin1);
            const std::array<int, 7> before = log.prefs;
            for (int k = 0; k < 7; ++k) {
                const qsizetype at = 13 + 3 * qsizetype(k);
                const QChar c = at < text.size() ? text[at] : QChar();
                log.prefs[size_t(k)] = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
            }
            if (!OnlyPreferenceCodes(text))
                Lost(QStringLiteral("Line %1 holds more than the log's seven preference codes (\"%2\"); the rest was "
                                    "left out.")
                         .arg(lineNumber)
                         .arg(text.left(60)));
            if (log.prefsRead && before != log.prefs)
                Lost(QStringLiteral("Line %1 sets the log's preferences again; the codes read before it were "
                                    "replaced.")
                         .arg(lineNumber));
            log.prefsRead = true;
            return true;
        } else if (LogFile::StartsWithNoCase(line, LogFile::kRoutesHeader)) {
            header = Section::Routes;
            headerLength = LogFile::kRoutesHeader.size();
            limit = LogRows::kRoutes;
            count = &log.numRoutes;
        } else if (LogFile::StartsWithNoCase(line, LogFile::kKeywordsHeader)) {
            header = Section::Keywords;
            headerLength = LogFile::kKeywordsHeader.size();
            limit = LogRows::kKeywords;
            count = &log.numKeywords;
        }

        if (header != Section::None) {
            // The count is the number after the header's words; text without a number counts 0.
            bool latin1 = false;
            const QString text = Decode(line, latin1);
            const QStringView rest = QStringView(text).sliced(headerLength);
            const double value = Val(rest);
            // A count below 0 is no count of rows: such a file is no log.
            if (!(value >= 0)) {
                return Refuse(QStringLiteral("line %1 announces %2 %3, but a log holds 0 to %4")
                                  .arg(lineNumber)
                                  .arg(CountText(value))
                                  .arg(SectionWords(header))
                                  .arg(limit));
            }
            if (value < double(limit) + 1 && !OnlyACount(rest))
                Lost(QStringLiteral("Line %1 holds more than the header of the %2 and its count (\"%3\"); the rest "
                                    "was left out.")
                         .arg(lineNumber)
                         .arg(SectionWords(header), text.left(60)));
            // A later header of a kind sets its rows again: those read before it are gone.
            if (*count > 0)
                Lost(QStringLiteral("Line %1 starts the %2 again; the %3 read before it were replaced.")
                         .arg(lineNumber)
                         .arg(SectionWords(header))
                         .arg(*count));
            if (header == Section::Sports)
                log.sport[0] = LogContents().sport[0];
            count_ = count;
            *count_ = 0;
            headerLine_ = lineNumber;
            oversized_ = !(value < double(limit) + 1);
            if (oversized_) {
                // More rows than the program holds, from a log edited by hand or written by another
                // program: the log opens with the rows that fit, says what was left out, and is
                // changed, since saving it writes the count it holds.
                announced_ = value;
                limit_ = limit;
                seen_ = 0;
                leftOut_ = 0;
                log.repaired = true;
                log.lostOnRead = true;
                section_ = header;
                return true;
            }
            wanted_ = int(value);
            section_ = wanted_ > 0 ? header : Section::None;
            return true;
        }

        // Any other line longer than 14 characters is an entry, kept as it stands; a shorter one is
        // passed over, and any text it holds is not in the log.
        bool latin1 = false;
        QString text = Decode(line, latin1);
        if (!LogFile::LongEnoughForAnEntry(text)) {
            if (!IsBlank(text))
                Lost(QStringLiteral("Line %1 (\"%2\") is too short to be an entry; it was left out.")
                         .arg(lineNumber)
                         .arg(text));
            return true;
        }
        if (latin1)
            KeepLatin1(text);
        log.entry.append(std::move(text));
        ++log.numEntries;
        return true;
    }

    LogFile::ReadResult Finish()
    {
        if (section_ != Section::None && oversized_) {
            EndOversized();
        } else if (section_ != Section::None) {
            Warn(QStringLiteral("Line %1 announces %2 %3, but the file ends after %4 of them; the log was read "
                                "with %4.")
                     .arg(headerLine_)
                     .arg(wanted_)
                     .arg(SectionWords(section_))
                     .arg(*count_));
        }
        if (moreWarnings_ > 0) {
            result_.log.warnings << QStringLiteral("... and %1 more like these, not shown.").arg(moreWarnings_);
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

private:
    // Keeps a line as the next row of the section being read.
    void StoreRow(QByteArrayView line, int lineNumber)
    {
        LogContents& log = result_.log;
        const auto row = size_t(*count_);
        QString text = Keep(line);
        switch (section_) {
        case Section::Sports:
            Warn(ReadSportLine(text, log.sport[row + 1], lineNumber, log.lostOnRead));
            break;
        case Section::Routes:
            log.route[row] = std::move(text);
            break;
        case Section::Keywords:
            log.keyword[row] = std::move(text);
            break;
        case Section::None:
            break;
        }
    }

    // Ends a section that announced more rows than the tables hold, saying what was kept and what
    // was left out.
    void EndOversized()
    {
        const QString words = SectionWords(section_);
        QString said = QStringLiteral("Line %1 announces %2 %3, but a log holds at most %4")
                           .arg(headerLine_)
                           .arg(CountText(announced_))
                           .arg(words)
                           .arg(limit_);
        if (leftOut_ == 0) {
            said += *count_ == 0   ? QStringLiteral("; no rows follow it.")
                    : *count_ == 1 ? QStringLiteral("; the one that follows it was read.")
                                   : QStringLiteral("; the %1 that follow it were read.").arg(*count_);
        } else {
            said += QStringLiteral(": the first %1 were read, and ").arg(*count_);
            said += leftOut_ == 1 ? QStringLiteral("the one on line %1 was left out.").arg(firstLeftOut_)
                                  : QStringLiteral("the %1 on lines %2 to %3 were left out.")
                                        .arg(leftOut_)
                                        .arg(firstLeftOut_)
                                        .arg(lastLeftOut_);
        }
        Warn(said);
        section_ = Section::None;
        oversized_ = false;
    }

    // A line's text: UTF-8 when its bytes are valid UTF-8, else Latin-1 (latin1 set True). Each
    // line is decided alone, so one line in another encoding leaves the others as they are.
    static QString Decode(QByteArrayView line, bool& latin1)
    {
        latin1 = !line.isValidUtf8();
        if (latin1)
            return QString::fromLatin1(line);
        // QString::fromUtf8 drops a byte-order mark at the start of its input; inside a file it is
        // part of the line and must be kept, or saving would change the line.
        if (!line.startsWith(LogFile::kBom))
            return QString::fromUtf8(line);
        QString marks;
        while (line.startsWith(LogFile::kBom)) {
            marks += QChar(0xFEFF);
            line = line.sliced(LogFile::kBom.size());
        }
        return marks + QString::fromUtf8(line);
    }

    // Decodes a line that the log keeps as a row.
    QString Keep(QByteArrayView line)
    {
        bool latin1 = false;
        QString text = Decode(line, latin1);
        if (latin1)
            KeepLatin1(text);
        return text;
    }
    void KeepLatin1(const QString& text)
    {
        result_.log.latin1Lines.insert(text);
        result_.log.encoding = LogEncoding::Latin1;
    }

    // Something the file held that the log does not keep.
    void Lost(const QString& warning)
    {
        result_.log.lostOnRead = true;
        Warn(warning);
    }

    // A damaged file can have a complaint on every line: only the first few are kept.
    void Warn(const QString& warning)
    {
        if (warning.isEmpty())
            return;
        if (result_.log.warnings.size() < LogFile::kMaxWarnings)
            result_.log.warnings << warning;
        else
            ++moreWarnings_;
    }

    qint64 moreWarnings_ = 0;
    const QString fileName_;
    LogFile::ReadResult result_;
    LogFile::ReadResult refusal_;
    Section section_ = Section::None;
    int wanted_ = 0;     // rows the section's header announced
    int headerLine_ = 0; // line of that header
    int* count_ = nullptr;
    int lineNumber_ = 0;
    // A section whose header announced more rows than the table holds.
    bool oversized_ = false;
    double announced_ = 0; // the count its header announced
    int limit_ = 0;        // the rows its table holds
    qint64 seen_ = 0;      // its rows so far, kept or not
    qint64 leftOut_ = 0;   // its rows past the table's size
    int firstLeftOut_ = 0;
    int lastLeftOut_ = 0;
};

// Reads a device in chunks and hands over regions of whole lines: each region ends with a line end
// (or at the end of the device), so no line and no CR LF pair is ever split between two regions.
// Stops when regionFn returns false. Keeps no more than one chunk and one line in memory, so even a
// log of a million entries is read without a buffer of its size: of a line longer than any the
// reader takes, only its first kMaxLineBytes + 1 bytes are kept, and regionFn(region, dropped) is told
// how many bytes of the region's first line were passed over.
enum class ChunkStop { End, Stopped, ReadError };

template <typename RegionFn> ChunkStop ForEachRegion(QIODevice& device, qsizetype chunkBytes, RegionFn&& regionFn)
{
    constexpr qsizetype kKeep = LogFile::kMaxLineBytes + 1;
    QByteArray buffer;
    buffer.reserve(chunkBytes + kKeep + 2);
    // What is left of the last chunk (part of one line) holds no line end, except a CR or an LF held
    // back at its very end; so only the new bytes are ever searched and a long line costs no second
    // look.
    qsizetype carry = 0;
    bool heldEnd = false;
    bool end = false;
    qint64 dropped = 0;    // bytes passed over in the line that starts the buffer
    bool skipping = false; // that line was cut, and its end is still to come
    while (!end) {
        buffer.resize(carry + chunkBytes);
        const qint64 got = device.read(buffer.data() + carry, chunkBytes);
        if (got < 0)
            return ChunkStop::ReadError;
        end = got == 0;
        qsizetype size = carry + qsizetype(got);
        if (skipping && got > 0) {
            // The rest of a cut line is passed over up to its line end.
            qsizetype stop = carry;
            while (stop < size && buffer[stop] != '\r' && buffer[stop] != '\n')
                ++stop;
            dropped += stop - carry;
            if (stop == size)
                continue;
            std::memmove(buffer.data() + carry, buffer.constData() + stop, size_t(size - stop));
            size -= stop - carry;
            skipping = false;
        }
        // The last line end before `before`.
        const auto lastBreak = [&](qsizetype before) -> qsizetype {
            for (qsizetype i = before - 1; i >= carry; --i) {
                if (buffer[i] == '\r' || buffer[i] == '\n')
                    return i;
            }
            return heldEnd && carry - 1 < before ? carry - 1 : -1;
        };
        qsizetype regionEnd = size;
        bool holdEnd = false;
        if (!end) {
            // The region ends after the last line end; a CR or an LF that is the last byte read may be
            // the first half of a CR LF or an LF CR, so its line waits for the next chunk.
            qsizetype last = lastBreak(size);
            if (last == size - 1 && LineEnds::EndsInOpenLineEnd(buffer.constData(), buffer.constData() + size)) {
                holdEnd = true;
                last = lastBreak(last);
            }
            regionEnd = last + 1;
        }
        if (regionEnd > 0) {
            if (!regionFn(QByteArrayView(buffer.constData(), regionEnd), dropped))
                return ChunkStop::Stopped;
            dropped = 0;
        }
        carry = size - regionEnd;
        heldEnd = holdEnd;
        std::memmove(buffer.data(), buffer.constData() + regionEnd, size_t(carry));
        if (heldEnd && carry > kKeep + 1) {
            // A line of megabytes ended by the line end held back: its head and that line end are kept.
            dropped += carry - 1 - kKeep;
            buffer[kKeep] = buffer[carry - 1];
            carry = kKeep + 1;
        } else if (!heldEnd && carry > kKeep) {
            dropped += carry - kKeep;
            carry = kKeep;
            skipping = true;
        }
    }
    return ChunkStop::End;
}

template <typename LineFn> bool ForEachLine(QByteArrayView region, LineFn&& lineFn)
{
    LineEnds::Splitter lines(region);
    QByteArrayView line;
    while (lines.Next(line)) {
        if (!lineFn(line))
            return false;
    }
    return true;
}

} // namespace

qsizetype LogFile::EntryCapacity(qint64 bytes, qint64 lineEnds)
{
    // Every entry but the last takes at least 15 bytes and its line end.
    return qsizetype(
        std::clamp<qint64>(std::min(lineEnds + 1, bytes / (LogFile::kEntryMinChars + 1) + 1), 0, bytes + 1));
}

QByteArrayView LogFile::MendLine(QByteArrayView line, qint64 dropped, int lineNumber, QByteArray& storage,
                                 QStringList& complaints)
{
    // A damaged line is mended rather than taking the whole file with it: a line of megabytes is cut
    // to the longest a log reads (never inside a UTF-8 character), and a NUL byte, which no text
    // holds, is dropped.
    const qint64 length = line.size() + dropped;
    if (length > kMaxLineBytes) {
        qsizetype cut = kMaxLineBytes;
        for (int back = 0; back < 3 && cut > 0 && (uchar(line[cut]) & 0xC0) == 0x80; ++back)
            --cut;
        line = line.first(cut);
        complaints << QStringLiteral("Line %1 is %2 bytes long, far longer than any record of a log; it was cut to "
                                     "its first %3 bytes.")
                          .arg(lineNumber)
                          .arg(length)
                          .arg(cut);
    }
    if (std::memchr(line.data(), 0, size_t(line.size()))) {
        storage.clear();
        storage.reserve(line.size());
        for (const char c : line) {
            if (c != '\0')
                storage += c;
        }
        const qsizetype nuls = line.size() - storage.size();
        complaints
            << (nuls == 1
                    ? QStringLiteral("Line %1 held a NUL byte, which no text holds; it was dropped.").arg(lineNumber)
                    : QStringLiteral("Line %1 held %2 NUL bytes, which no text holds; they were dropped.")
                          .arg(lineNumber)
                          .arg(nuls));
        line = storage;
    }
    return line;
}

LogFile::ReadResult LogFile::Parse(QByteArrayView bytes, const QString& fileName)
{
    try {
        return ParseBytes(bytes, fileName);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(fileName);
    }
}

LogFile::ReadResult LogFile::ParseBytes(QByteArrayView bytes, const QString& fileName)
{
    if (bytes.size() > kMaxFileBytes)
        return Refused(fileName, QStringLiteral("at %1 bytes it is far too large to be a log").arg(bytes.size()));
    // A byte-order mark put in front by another editor would hide the first header, whatever the
    // encoding of the lines after it.
    if (bytes.startsWith(LogFile::kBom))
        bytes = bytes.sliced(LogFile::kBom.size());
    // A binary file (a picture, a program) read by the text rules would only make junk entries; a
    // log with a NUL byte here and there is still a log.
    if (!bytes.isEmpty() && std::memchr(bytes.data(), 0, size_t(bytes.size()))) {
        TextCheck check;
        check.Add(bytes);
        if (!check.IsText())
            return Refused(fileName, kBinary());
    }

    LogParser parser(fileName);
    {
        // Nearly every line of a log is an entry: reserve for them all at once, but never for more
        // entries than the bytes can hold.
        const auto crs = std::count(bytes.begin(), bytes.end(), '\r');
        const auto lineEnds = crs > 0 ? crs : std::count(bytes.begin(), bytes.end(), '\n');
        parser.Reserve(EntryCapacity(bytes.size(), lineEnds));
    }
    if (!ForEachLine(bytes, [&](QByteArrayView line) { return parser.Line(line); }))
        return parser.TakeRefusal();
    return parser.Finish();
}

LogFile::ReadResult LogFile::ReadDevice(QIODevice& device, const QString& fileName, qsizetype chunkBytes)
{
    try {
        return ReadChunks(device, fileName, chunkBytes);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(fileName);
    }
}

LogFile::ReadResult LogFile::ReadChunks(QIODevice& device, const QString& fileName, qsizetype chunkBytes)
{
    chunkBytes = std::max<qsizetype>(chunkBytes, 1);
    const auto readError = [&] {
        return Refused(fileName,
                       device.errorString().isEmpty() ? QStringLiteral("it could not be read") : device.errorString());
    };

    // A byte-order mark put in front by another editor is skipped before anything else, so that the
    // first line is measured and read without it, whatever the encoding of the lines after it.
    qint64 start = 0;
    {
        char head[3] = {};
        if (device.peek(head, 3) == 3 && QByteArrayView(head, 3) == LogFile::kBom)
            start = LogFile::kBom.size();
    }
    if (!device.seek(start))
        return readError();

    // First pass: how many lines does it have, and does it hold a NUL byte.
    qsizetype crs = 0;
    qsizetype lfs = 0;
    bool anyNul = false;
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    const auto eachChunk = [&](auto&& fn) -> bool {
        if (!device.seek(start))
            return false;
        for (;;) {
            const qint64 got = device.read(chunk.data(), chunkBytes);
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            fn(QByteArrayView(chunk.constData(), got));
        }
    };
    if (!eachChunk([&](QByteArrayView bytes) {
            anyNul = anyNul || std::memchr(bytes.data(), 0, size_t(bytes.size())) != nullptr;
            crs += std::count(bytes.begin(), bytes.end(), '\r');
            lfs += std::count(bytes.begin(), bytes.end(), '\n');
        }))
        return readError();
    if (anyNul) {
        // Rare enough for a closer look of its own: damaged text, or no text at all.
        TextCheck check;
        if (!eachChunk([&](QByteArrayView bytes) { check.Add(bytes); }))
            return readError();
        if (!check.IsText())
            return Refused(fileName, kBinary());
    }
    chunk = QByteArray();
    if (!device.seek(start))
        return readError();

    // Second pass: the log itself.
    LogParser parser(fileName);
    parser.Reserve(EntryCapacity(device.size() - start, crs > 0 ? crs : lfs));
    const ChunkStop second = ForEachRegion(device, chunkBytes, [&](QByteArrayView region, qint64 dropped) {
        // Only the region's first line can have been cut.
        return ForEachLine(region, [&](QByteArrayView line) {
            const bool ok = parser.Line(line, dropped);
            dropped = 0;
            return ok;
        });
    });
    switch (second) {
    case ChunkStop::End:
        return parser.Finish();
    case ChunkStop::Stopped:
        return parser.TakeRefusal();
    case ChunkStop::ReadError:
        break;
    }
    return readError();
}

void LogFile::TextCheck::Add(QByteArrayView bytes)
{
    for (const char ch : bytes) {
        const auto c = uchar(ch);
        ++bytes_;
        if (LineEnds::IsEnd(ch) && openEnd_ != 0 && ch != openEnd_) {
            openEnd_ = 0; // the second half of a CR LF or an LF CR
            continue;
        }
        openEnd_ = 0;
        if (LineEnds::IsEnd(ch)) {
            ++lineEnds_;
            ++lines_;
            if (lineHasNul_)
                ++nulLines_;
            lineHasNul_ = false;
            lineHasBytes_ = false;
            openEnd_ = ch;
            continue;
        }
        lineHasBytes_ = true;
        if (c == 0) {
            anyNul_ = true;
            lineHasNul_ = true;
        }
        if ((c < 0x20 && c != '\t' && c != '\f') || c == 0x7F)
            ++controls_;
    }
}

bool LogFile::TextCheck::IsText() const
{
    if (!anyNul_)
        return true;
    const qint64 lines = lines_ + (lineHasBytes_ ? 1 : 0);
    const qint64 nulLines = nulLines_ + (lineHasNul_ ? 1 : 0);
    return lineEnds_ > 0 && controls_ * 16 < bytes_ && nulLines * 2 <= lines;
}
