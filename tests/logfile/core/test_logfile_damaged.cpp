// A log damaged in a few lines (a NUL byte, a line of megabytes) still opens, by the reader's own
// rules, with the damaged lines named; a file that is no text at all is still refused. The same
// whether the file is read whole, from disk, or in chunks of any size.

#include "LogFileTestSupport.h"
#include "app/MergeFile.h"

#include <QBuffer>
#include <functional>
#include <random>

using namespace LogFileTest;

namespace {

constexpr int kEntries = 3000;
constexpr int kHeaderLines = 5; // sports header, one sport, preferences, routes, keywords

// The month cycles 01 to 12 every 28 entries and the day runs 01 to 28, so lines differ; for i =
// 1500: 1500 / 28 = 53, 53 % 12 = 5, giving month 06, day 1 + 16 = 17 and 3 + 2 = 5M, so the line
// is "06/17/06\tTR\t5M\t\t\tentry 1500\t", 28 bytes.
QByteArray Entry(int i)
{
    return QStringLiteral("%1/%2/06\tTR\t%3M\t\t\tentry %4\t")
        .arg(1 + i / 28 % 12, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
        .arg(3 + i % 7)
        .arg(i)
        .toUtf8();
}

// A log of 3,000 entries; `damage` changes the entry lines it is given (by entry index).
QByteArray ThreeThousandEntries(const std::function<QByteArray(int, QByteArray)>& damage)
{
    QByteArray bytes =
        Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 1  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"});
    // damage gets each entry's index and its sound line, and what it returns is ended with a CR.
    for (int i = 0; i < kEntries; ++i)
        bytes += damage(i, Entry(i)) + '\r';
    return bytes;
}

int LineOfEntry(int i)
{
    return kHeaderLines + i + 1;
}

// The same file read the three ways the program reads a log.
struct Readings
{
    LogFile::ReadResult parsed, fromDisk, inSmallChunks;
};

Readings ReadAllWays(const QByteArray& bytes, const QString& path)
{
    WriteBytes(path, bytes);
    QBuffer device;
    device.setData(bytes);
    EXPECT_TRUE(device.open(QIODevice::ReadOnly));
    // The bytes go to disk first, so Read sees what Parse sees. Chunks of 4093 bytes are not a
    // power of two, so chunk ends fall at shifting points inside lines.
    return {LogFile::Parse(bytes, path), LogFile::Read(path), LogFile::ReadDevice(device, path, 4093)};
}

class DamagedLog : public LogFileFixture
{
};

TEST_F(DamagedLog, ADamagedLineCostsOnlyThatLineAndIsNamed)
{
    const int hit = 1500; // line 1506 of the file
    // Sized so the damaged line is 1048622 bytes long: the 28 bytes of entry 1500 plus 1048594 of
    // 'x'.
    const QByteArray longTail(1048622 - Entry(hit).size(), 'x');
    struct Case
    {
        const char* what;
        std::function<QByteArray(int, QByteArray)> damage;
        QString mended; // the damaged entry as read
        QStringList warnings;
    };
    // at applies a change to entry hit alone and leaves every other line as built; it takes a
    // function pointer, so the lambdas given to it must capture nothing.
    const auto at = [hit](QByteArray (*change)(QByteArray)) {
        return [hit, change](int i, QByteArray line) { return i == hit ? change(line) : line; };
    };
    const Case cases[] = {
        {"one NUL byte",
         at([](QByteArray l) { return l.insert(12, '\0'); }),
         QString::fromUtf8(Entry(hit)),
         {QStringLiteral("Line 1506 held a NUL byte, which no text holds; it was dropped.")}},
        {"three NUL bytes",
         at([](QByteArray l) { return l.insert(0, '\0').insert(5, '\0').append('\0'); }),
         QString::fromUtf8(Entry(hit)),
         {QStringLiteral("Line 1506 held 3 NUL bytes, which no text holds; they were dropped.")}},
        {"a line of a megabyte",
         [&](int i, QByteArray l) { return i == hit ? l + longTail : l; },
         QString::fromUtf8((Entry(hit) + longTail).first(LogFile::kMaxLineBytes)),
         {QStringLiteral("Line 1506 is 1048622 bytes long, far longer than any record of a log; it was cut to its "
                         "first 1048576 bytes.")}},
        {"a line of a megabyte cut inside a character",
         [&](int i, QByteArray l) {
             if (i != hit)
                 return l;
             // This fills the line to kMaxLineBytes - 1 = 1048575 bytes. The euro sign's three
             // bytes then sit at 1048575 to 1048577, across the limit of 1048576. With " and more"
             // added the line is 1048587 bytes, and the cut drops the broken character too.
             l += QByteArray(LogFile::kMaxLineBytes - 1 - l.size(), 'y');
             return l + "\xE2\x82\xAC and more"; // the euro sign straddles the limit
         },
         QString::fromUtf8(Entry(hit) + QByteArray(LogFile::kMaxLineBytes - 1 - Entry(hit).size(), 'y')),
         {QStringLiteral("Line 1506 is 1048587 bytes long, far longer than any record of a log; it was cut to its "
                         "first 1048575 bytes.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = ThreeThousandEntries(c.damage);
        const Readings r = ReadAllWays(bytes, Path(QStringLiteral("Damaged.kov")));
        // All three readings must agree on entries, warnings and the repaired flag.
        for (const LogFile::ReadResult* read : {&r.parsed, &r.fromDisk, &r.inSmallChunks}) {
            ASSERT_TRUE(read->ok) << read->message.toStdString();
            const LogContents& log = read->log;
            ASSERT_EQ(log.numEntries, kEntries);
            EXPECT_EQ(log.entry[hit], c.mended);
            // The neighbours must come through untouched, so a mended line neither merges with nor
            // shifts the lines around it.
            EXPECT_EQ(log.entry[hit - 1], QString::fromUtf8(Entry(hit - 1)));
            EXPECT_EQ(log.entry[hit + 1], QString::fromUtf8(Entry(hit + 1)));
            EXPECT_EQ(log.warnings, c.warnings);
            EXPECT_TRUE(log.repaired);
        }
        // Saved, the mended log reads back as it is, with nothing more to mend.
        const QByteArray saved = Write(r.parsed.log);
        const LogFile::ReadResult again = LogFile::Parse(saved, QStringLiteral("again.kov"));
        ASSERT_TRUE(again.ok);
        EXPECT_FALSE(again.log.repaired);
        EXPECT_TRUE(again.log.warnings.isEmpty());
        EXPECT_EQ(Write(again.log), saved);
    }
    // A sound log is no changed log.
    const Readings sound = ReadAllWays(ThreeThousandEntries([](int, QByteArray l) { return l; }), Path("Sound.kov"));
    EXPECT_FALSE(sound.fromDisk.log.repaired);
    EXPECT_TRUE(sound.fromDisk.log.warnings.isEmpty());
}

TEST_F(DamagedLog, ManyDamagedLinesShowTheFirstTenAndCountTheRest)
{
    const QByteArray bytes = ThreeThousandEntries([](int i, QByteArray l) {
        // Twelve damaged lines give eleven warnings: ten named (the tenth is entry 2250, 9 × 250),
        // then one line counting entries 2500 and 2750.
        if (i % 250 == 0) // entries 0, 250, ..., 2750: 12 lines
            l.insert(3, '\0');
        return l;
    });
    const Readings r = ReadAllWays(bytes, Path(QStringLiteral("Damaged.kov")));
    for (const LogFile::ReadResult* read : {&r.parsed, &r.fromDisk, &r.inSmallChunks}) {
        ASSERT_TRUE(read->ok);
        ASSERT_EQ(read->log.warnings.size(), 11);
        EXPECT_EQ(read->log.warnings[0],
                  QStringLiteral("Line %1 held a NUL byte, which no text holds; it was dropped.").arg(LineOfEntry(0)));
        EXPECT_EQ(
            read->log.warnings[9],
            QStringLiteral("Line %1 held a NUL byte, which no text holds; it was dropped.").arg(LineOfEntry(2250)));
        EXPECT_EQ(read->log.warnings[10], QStringLiteral("... and 2 more like these, not shown."));
        EXPECT_EQ(read->log.numEntries, kEntries);
    }
}

TEST_F(DamagedLog, AFileThatIsNoTextIsStillRefused)
{
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    // A fixed seed makes the noise the same bytes on every run.
    std::mt19937 random(30);
    for (char& c : noise)
        c = char(random() & 0xFF);
    const QString log = QStringLiteral("Sports List: 0\r03/21/06\tTR\t6.2M\t\t\tA run\t\r");
    QByteArray utf16;
    // UTF-16 little-endian, low byte first, so every ASCII character is followed by a NUL.
    for (const QChar c : log)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    // The string is split after "\x7F" because E and F are hex digits, and "\x7FELF" would run on
    // as one escape.
    QByteArray program("\x7F"
                       "ELF\x02\x01\x01",
                       7);
    for (int i = 0; i < 200; ++i)
        program += QByteArray(12, '\0') + "\x01\x02\n" + QByteArray(3, '\0') + "text";
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    // Lengths are given for literals with NULs inside, since a QByteArray made from a plain char
    // pointer stops at the first NUL. A NUL on every line is refused, unlike a few damaged lines.
    const Case cases[] = {
        {"a picture without a line end", QByteArray("GIF89a\0\0\0\x01\x02", 11)},
        {"random bytes", noise},
        {"a log in UTF-16", utf16},
        {"a program", program},
        {"a NUL on every line", QByteArray("03/21/06\tTR\t6.2M\t\t\tA\0\r03/22/06\tTR\t6.2M\t\t\tB\0\r", 44)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Readings r = ReadAllWays(c.bytes, Path(QStringLiteral("Picture.kov")));
        for (const LogFile::ReadResult* read : {&r.parsed, &r.fromDisk, &r.inSmallChunks}) {
            EXPECT_FALSE(read->ok);
            EXPECT_TRUE(read->message.contains(QStringLiteral("it holds binary data, not the text of a log")))
                << read->message.toStdString();
        }
        // The merge reader must refuse the same inputs.
        const MergeFile::ReadResult merged = MergeFile::Parse(c.bytes, false, QStringLiteral("Picture.kov"));
        EXPECT_FALSE(merged.ok);
        EXPECT_TRUE(merged.message.contains(QStringLiteral("binary data")));
    }
}

TEST_F(DamagedLog, ALongLineIsCutTheSameWhereverTheChunksEnd)
{
    // Line ends of every kind around a line of two megabytes; chunks that end on its CR, inside its
    // CR LF and anywhere else give what reading the whole file gives.
    const QByteArray longLine = "03/21/06\tTR\t\t\t\t\t" + QByteArray(2 * 1024 * 1024, 'z');
    // The cases are CR LF, CR alone, LF with two long lines, and a long line with no line end
    // before the end of the file.
    const QList<QByteArray> files = {
        "Sports List: 0\r\n" + longLine + "\r\n03/22/06\tTR\t\t\t\tafter\t\r\n",
        "Sports List: 0\r" + longLine + "\r03/22/06\tTR\t\t\t\tafter\t\r",
        "Sports List: 0\n" + longLine + "\n" + longLine + "\n",
        "Sports List: 0\r" + longLine,
    };
    for (const QByteArray& bytes : files) {
        const LogFile::ReadResult whole = LogFile::Parse(bytes, QStringLiteral("Long.kov"));
        ASSERT_TRUE(whole.ok);
        // Sizes near one and two megabytes put chunk ends close to the cut point and close to the
        // long line's end; 4096 splits it into many chunks.
        for (const qsizetype chunk : {qsizetype(4096), qsizetype(1 << 20), qsizetype((1 << 20) + 1),
                                      qsizetype(16 + (1 << 20)), qsizetype(17 + 2 * (1 << 20))}) {
            SCOPED_TRACE(testing::Message() << bytes.size() << " in chunks of " << chunk);
            QBuffer device;
            device.setData(bytes);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            const LogFile::ReadResult chunked = LogFile::ReadDevice(device, QStringLiteral("Long.kov"), chunk);
            ASSERT_TRUE(chunked.ok);
            // Chunked reading must keep the same entry texts and warnings as reading the whole
            // file, and still mark the log repaired.
            EXPECT_EQ(chunked.log.entry.texts(), whole.log.entry.texts());
            EXPECT_EQ(chunked.log.warnings, whole.log.warnings);
            EXPECT_TRUE(chunked.log.repaired);
        }
    }
}

TEST_F(DamagedLog, AMergedFileIsMendedByTheSameRules)
{
    const QByteArray bytes = ThreeThousandEntries([](int i, QByteArray l) { return i == 7 ? l.insert(2, '\0') : l; });
    const MergeFile::ReadResult r = MergeFile::Parse(bytes, false, QStringLiteral("Other.kov"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The NUL is dropped and the entry kept, so no entry is lost from the merge.
    EXPECT_EQ(r.entries.size(), kEntries);
    EXPECT_EQ(r.entries[7], QString::fromUtf8(Entry(7)));
    EXPECT_EQ(r.warnings,
              QStringList({QStringLiteral("Line 13 held a NUL byte, which no text holds; it was dropped.")}));
}

} // namespace
