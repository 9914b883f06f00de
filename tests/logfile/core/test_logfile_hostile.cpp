// Damaged and hostile files: never a crash, never a write outside a table, a consistent log or a
// refusal with a message, and whatever is read can be written and read back unchanged.

#include "LogFileTestSupport.h"

#include <QBuffer>
#include <QDirIterator>
#include <QTemporaryDir>
#include <random>

using namespace LogFileTest;

namespace {

// Whatever a file gives, the log read from it is consistent, and writing it and reading that back
// gives the same bytes again: every line is decoded on its own and written back the way it was read.
void ExpectStable(const LogContents& log)
{
    // The consistency check comes first, so that a broken log fails here before it is written out
    // and compared.
    ExpectConsistent(log);
    // The second write is compared with the first write, not with the input bytes. A repaired
    // input, such as a line cut to the limit, differs from what it becomes, but it must not change
    // again on a second pass.
    const QByteArray once = Write(log);
    const LogFile::ReadResult again = LogFile::Parse(once, QStringLiteral("again.kov"));
    // The assert stops this helper at once, because there is no second log to compare when the
    // written bytes cannot be read back.
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(Write(again.log), once);
}

TEST(LogFileHostile, RefusedFilesSayWhyAndNameTheFile)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    // The first two inputs hold NUL bytes, so their lengths are given explicitly; a plain C-string
    // constructor would stop at the first NUL. For example, "Keywords: 40\r" is 13 bytes, plus 3
    // NULs, 4 small bytes and 2 NULs, which makes 22. A count of -1e999 is reported as endless
    // rather than as a number.
    const Case cases[] = {
        {"picture", QByteArray("GIF89a\0\0\0", 9), "binary data"},
        {"picture with a count too large", QByteArray("Keywords: 40\r\0\0\0\x01\x02\x03\x04\0\0", 22), "binary data"},
        {"negative sports", Lines({"Sports List: -1"}), "-1 sports, but a log holds 0 to 16"},
        {"negative routes", Lines({"Routes: -3", "A\tTR\t\t\t\t\t"}), "-3 memorized workouts"},
        {"negative keywords", Lines({"Keywords: -1e999"}), "endless keywords"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is used only to name the file in the message; Parse reads the bytes it is
        // given.
        const LogFile::ReadResult r = LogFile::Parse(c.bytes, QStringLiteral("/logs/Broken.kov"));
        EXPECT_FALSE(r.ok);
        // The name must appear inside double quotes, exactly as it was passed.
        EXPECT_TRUE(r.message.contains(QStringLiteral("\"/logs/Broken.kov\""))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QLatin1StringView(c.reason))) << r.message.toStdString();
    }
}

TEST(LogFileHostile, CountsAtTheTablesSizesAreRead)
{
    QByteArray bytes = "Sports List: 16\r";
    for (int i = 0; i < 16; ++i)
        bytes += "Sport " + QByteArray::number(i) + "\t" + char('A' + i) + "Mmpm\r";
    bytes += "Preferences: 1  1  1  1  1  0  0\r";
    bytes += "Routes: 33\r";
    for (int i = 0; i < 33; ++i)
        bytes += "Route " + QByteArray::number(i) + "\tTR\t\t\t\t\t\r";
    bytes += "Keywords: 33\r";
    for (int i = 0; i < 33; ++i)
        bytes += "1\tK" + QByteArray::number(i) + "\tKeyword\r";
    const LogContents log = ParseOk(bytes);
    EXPECT_EQ(log.numSports, 16);
    // Sport row 0 is the built-in "None" row, so the 16th sport read, "Sport 15", sits at index
    // 16.
    EXPECT_EQ(log.sport[16][Globals::kSportName], QStringLiteral("Sport 15"));
    EXPECT_EQ(log.numRoutes, 33);
    EXPECT_EQ(log.numKeywords, 33);
    ExpectStable(log);
    // The input already uses CR ends and the writer's own layout, so at the table sizes a save
    // gives back the exact input bytes.
    EXPECT_EQ(Write(log), bytes);
}

// A log of 3,000 entries after the given header lines.
QByteArray HeadersThenEntries(const QList<QByteArray>& headers, int entries)
{
    QByteArray bytes;
    for (const QByteArray& line : headers)
        bytes += line + '\r';
    // Month 1 + i / 28 % 12 and day 1 + i % 28 keep every date valid. For i = 2999, 2999 / 28 =
    // 107 and 107 % 12 = 11, giving month 12, and 2999 % 28 = 3, giving day 4: "12/04/06". Each
    // line is well over 14 characters, so it counts as an entry.
    for (int i = 0; i < entries; ++i)
        bytes += QStringLiteral("%1/%2/06\tTR\t3M\t\t\tentry %3\t")
                     .arg(1 + i / 28 % 12, 2, 10, QLatin1Char('0'))
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                     .arg(i)
                     .toUtf8() +
                 '\r';
    return bytes;
}

QList<QByteArray> Rows(const char* format, int count)
{
    QList<QByteArray> rows;
    for (int i = 0; i < count; ++i)
        rows << QByteArray(format).replace("#", QByteArray::number(i));
    return rows;
}

TEST(LogFileHostile, ACountOverTheTablesOpensTheLogWithTheRowsThatFit)
{
    // One count over what the program holds costs only the rows that do not fit: the sections and
    // entries after it are read as usual, the warning names the line and what was left out, and the
    // log opens as changed.
    const QList<QByteArray> sport = Rows("Sport #\tRMmpm", 1);
    const QByteArray prefs = "Preferences: 1  2  1  1  1  0  0";
    const QList<QByteArray> route = Rows("Route #\tTR\t3M\t\t\t\t", 2);
    const QList<QByteArray> keyword = Rows("1\tK#\tKeyword #", 2);
    const auto log = [&](const QList<QByteArray>& sports, const QList<QByteArray>& routes,
                         const QList<QByteArray>& keywords, const QByteArray& sportsCount,
                         const QByteArray& routesCount, const QByteArray& keywordsCount) {
        QList<QByteArray> lines;
        lines << "Sports List: " + sportsCount << sports << prefs << "Routes: " + routesCount << routes
              << "Keywords: " + keywordsCount << keywords;
        return lines;
    };
    struct Case
    {
        const char* what;
        QList<QByteArray> headers;
        int sports, routes, keywords;
        QString warning;
    };
    const Case cases[] = {
        {"17 sports, all there", log(Rows("Sport #\tRMmpm", 17), route, keyword, "17", "2", "2"), 16, 2, 2,
         "Line 1 announces 17 sports, but a log holds at most 16: the first 16 were read, and the one on line 18 "
         "was left out."},
        {"40 sports, three there", log(Rows("Sport #\tRMmpm", 3), route, keyword, "40", "2", "2"), 3, 2, 2,
         "Line 1 announces 40 sports, but a log holds at most 16; the 3 that follow it were read."},
        {"34 memorized workouts, all there", log(sport, Rows("Route #\tTR\t3M\t\t\t\t", 34), keyword, "1", "34", "2"),
         1, 33, 2,
         "Line 4 announces 34 memorized workouts, but a log holds at most 33: the first 33 were read, and the one "
         "on line 38 was left out."},
        {"endless memorized workouts, two there", log(sport, route, keyword, "1", "1e999", "2"), 1, 2, 2,
         "Line 4 announces endless memorized workouts, but a log holds at most 33; the 2 that follow it were read."},
        {"40 keywords, all there", log(sport, route, Rows("1\tK#\tKeyword #", 40), "1", "2", "40"), 1, 2, 33,
         "Line 7 announces 40 keywords, but a log holds at most 33: the first 33 were read, and the 7 on lines 41 "
         "to 47 were left out."},
        {"40 keywords, 35 there", log(sport, route, Rows("1\tK#\tKeyword #", 35), "1", "2", "40"), 1, 2, 33,
         "Line 7 announces 40 keywords, but a log holds at most 33: the first 33 were read, and the 2 on lines 41 "
         "to 42 were left out."},
        {"billions of keywords", log(sport, route, keyword, "1", "2", "4000000000"), 1, 2, 2,
         "Line 7 announces 4000000000 keywords, but a log holds at most 33; the 2 that follow it were read."},
        {"40 sports before the other sections' own counts",
         QList<QByteArray>{"Sports List: 40"} << Rows("Sport #\tRMmpm", 1) << "Routes: 1" << route[0] << "Keywords: 2"
                                              << keyword << prefs,
         1, 1, 2, "Line 1 announces 40 sports, but a log holds at most 16; the one that follows it was read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Entries after the headers show that reading goes on as usual past an oversized section.
        const QByteArray bytes = HeadersThenEntries(c.headers, 3000);
        // Read whole, from disk and in small chunks, the file gives the same log.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Counted.kov"));
        WriteBytes(path, bytes);
        QBuffer device;
        device.setData(bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        // A chunk size of 61 bytes makes chunks end in the middle of lines, so the chunked reader
        // must join them. All three ways must give the same counts and warning.
        const LogFile::ReadResult reads[] = {LogFile::Parse(bytes, path), LogFile::Read(path),
                                             LogFile::ReadDevice(device, path, 61)};
        for (const LogFile::ReadResult& r : reads) {
            ASSERT_TRUE(r.ok) << r.message.toStdString();
            const LogContents& read = r.log;
            EXPECT_EQ(read.numSports, c.sports);
            EXPECT_EQ(read.numRoutes, c.routes);
            EXPECT_EQ(read.numKeywords, c.keywords);
            // Exactly one warning: the oversized count is reported once, and nothing else is
            // flagged.
            EXPECT_EQ(read.warnings, QStringList{c.warning});
            EXPECT_TRUE(read.repaired);
            // The rows kept are the first ones, in order, and the sections after were read as usual.
            EXPECT_EQ(read.sport[size_t(c.sports)][Globals::kSportName], QStringLiteral("Sport %1").arg(c.sports - 1));
            EXPECT_EQ(read.route[size_t(c.routes - 1)], QStringLiteral("Route %1\tTR\t3M\t\t\t\t").arg(c.routes - 1));
            EXPECT_EQ(read.keyword[size_t(c.keywords - 1)], QStringLiteral("1\tK%1\tKeyword %1").arg(c.keywords - 1));
            EXPECT_TRUE(read.prefsRead);
            EXPECT_EQ(read.prefs[1], 2);
            ASSERT_EQ(read.numEntries, 3000);
            EXPECT_EQ(read.entry[0], QStringLiteral("01/01/06\tTR\t3M\t\t\tentry 0\t"));
            EXPECT_EQ(read.entry[2999], QStringLiteral("12/04/06\tTR\t3M\t\t\tentry 2999\t"));
        }
        // Saved, the log holds the counts it holds, and reads back with nothing to say.
        const LogContents& log = reads[0].log;
        const QByteArray saved = Write(log);
        const LogFile::ReadResult again = LogFile::Parse(saved, QStringLiteral("again.kov"));
        ASSERT_TRUE(again.ok);
        EXPECT_TRUE(again.log.warnings.isEmpty());
        // The saved counts now match the rows saved, so reading them back is no longer a repair.
        EXPECT_FALSE(again.log.repaired);
        EXPECT_EQ(again.log.numEntries, 3000);
        EXPECT_EQ(Write(again.log), saved);
        ExpectStable(log);
    }
}

TEST(LogFileHostile, SectionCutShortByTheEndOfTheFileKeepsItsRows)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int sports, routes, keywords;
    };
    // Each count is within its limit, but the file ends before the rows do. The "keywords, none
    // there" case has a header as its very last line.
    const Case cases[] = {
        {"routes", Lines({"Routes: 5", "A\tTR\t\t\t\t\t", "B\tTR\t\t\t\t\t"}), 0, 2, 0},
        {"keywords, none there", Lines({"Sports List: 1", "Running\tRMmpm", "Keywords: 3"}), 1, 0, 0},
        {"sports", Lines({"Sports List: 16", "Running\tRMmpm"}), 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LogContents log = ParseOk(c.bytes);
        EXPECT_EQ(log.numSports, c.sports);
        EXPECT_EQ(log.numRoutes, c.routes);
        EXPECT_EQ(log.numKeywords, c.keywords);
        ASSERT_EQ(log.warnings.size(), 1);
        EXPECT_TRUE(log.warnings[0].contains(QStringLiteral("the file ends after"))) << log.warnings[0].toStdString();
        ExpectStable(log);
    }
}

TEST(LogFileHostile, SportLineWithoutTabIsReadWithoutUnits)
{
    const LogContents log = ParseOk(Lines({"Sports List: 2", "Running without a tab", "Cycling\tCMmph"}));
    ASSERT_EQ(log.numSports, 2);
    // Without a TAB, the whole line becomes the name, and the other fields take the blank values
    // that the "None" row has.
    EXPECT_EQ(log.sport[1], (std::array<QString, 5>{"Running without a tab", " ", " ", "   ", "0"}));
    EXPECT_EQ(log.sport[2][Globals::kSportAbbreviation], QStringLiteral("C"));
    ASSERT_EQ(log.warnings.size(), 1);
    EXPECT_TRUE(log.warnings[0].startsWith(QStringLiteral("Line 2: the sport \"Running without a tab\" has no TAB")));
    ExpectStable(log);
}

TEST(LogFileHostile, LongLinesUpToTheLimitAreEntries)
{
    // The prefix "03/21/06\tTR\t\t\t\t\t" is 8 + 1 + 2 + 5 = 16 bytes, so the filler brings the
    // line to exactly kMaxLineBytes.
    const QByteArray longest = "03/21/06\tTR\t\t\t\t\t" + QByteArray(LogFile::kMaxLineBytes - 16, 'c');
    ASSERT_EQ(longest.size(), LogFile::kMaxLineBytes);
    const LogContents log = ParseOk(longest + "\r");
    ASSERT_EQ(log.numEntries, 1);
    EXPECT_EQ(log.entry[0].size(), LogFile::kMaxLineBytes);
    // One byte more, and the line is cut to the limit.
    const LogContents cut = ParseOk(longest + "c\r");
    ASSERT_EQ(cut.numEntries, 1);
    // The cut line equals the line at the limit, and the cut marks the log as repaired.
    EXPECT_EQ(cut.entry[0], log.entry[0]);
    EXPECT_TRUE(cut.repaired);
}

TEST(LogFileHostile, RandomTextNeverBreaksTheReader)
{
    // Binary junk without NUL bytes (so it is not refused outright), biased towards the characters
    // that steer the reader: line ends, TABs, header words and digits.
    std::mt19937 rng(7);
    const QByteArray words[] = {
        "Sports List: ", "Routes: ", "Keywords: ", "Preferences: ", "\r", "\n", "\t", "16", "33",
        "kmh",           "\xC3\xA9", "\xFF",       "999999"};
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        // Between 0 and 199 pieces are drawn, so empty input is among the cases.
        const int pieces = int(rng() % 200);
        for (int i = 0; i < pieces; ++i) {
            if (rng() % 3 == 0)
                bytes += words[rng() % std::size(words)];
            else
                bytes += char(1 + rng() % 255);
        }
        const LogFile::ReadResult r = LogFile::Parse(bytes, QStringLiteral("junk"));
        // Either outcome is allowed, as long as an accepted log is stable and a refusal carries a
        // message.
        if (r.ok)
            ExpectStable(r.log);
        else
            EXPECT_FALSE(r.message.isEmpty());
    }
}

// Inputs that once broke the reader (found by the fuzz target in fuzz/) stay here for good.
TEST(LogFileHostile, FuzzRegressions)
{
    // Every file in the folder is tried, whatever its name.
    QDirIterator it(DataPath(QStringLiteral("fuzz-regressions")), QDir::Files);
    int seen = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        const LogFile::ReadResult r = LogFile::Parse(ReadBytes(path), path);
        if (r.ok)
            ExpectStable(r.log);
        else
            EXPECT_FALSE(r.message.isEmpty());
        ++seen;
    }
    // This fails if the folder is missing or empty, which would otherwise let the test pass while
    // checking nothing.
    EXPECT_GT(seen, 0);
}

} // namespace
