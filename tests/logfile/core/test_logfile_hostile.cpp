// Damaged and hostile files: never a crash, never a write outside a table, a consistent log or a
// refusal with a message, and whatever is read can be written and read back unchanged.

#include "LogFileTestSupport.h"

#include <QDirIterator>
#include <random>

using namespace LogFileTest;

namespace {

// Whatever a file gives, the log read from it is consistent, and writing it and reading that back
// gives the same bytes again: every line is decoded on its own and written back the way it was read.
void ExpectStable(const LogContents& log)
{
    ExpectConsistent(log);
    const QByteArray once = Write(log);
    const LogFile::ReadResult again = LogFile::Parse(once, QStringLiteral("again.kov"));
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
    const Case cases[] = {
        {"picture", QByteArray("GIF89a\0\0\0", 9), "binary data"},
        {"17 sports", Lines({"Sports List: 17"}), "17 sports, but a log holds 0 to 16"},
        {"negative sports", Lines({"Sports List: -1"}), "-1 sports"},
        {"34 routes", Lines({"Routes: 34"}), "34 memorized workouts, but a log holds 0 to 33"},
        {"34 keywords", Lines({"Keywords: 34"}), "34 keywords"},
        {"billions", Lines({"Keywords: 4000000000"}), "4000000000 keywords"},
        {"exponent", Lines({"Routes: 1e999"}), "endless memorized workouts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LogFile::ReadResult r = LogFile::Parse(c.bytes, QStringLiteral("/logs/Broken.kov"));
        EXPECT_FALSE(r.ok);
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
    EXPECT_EQ(log.sport[16][Globals::kSportName], QStringLiteral("Sport 15"));
    EXPECT_EQ(log.numRoutes, 33);
    EXPECT_EQ(log.numKeywords, 33);
    ExpectStable(log);
    EXPECT_EQ(Write(log), bytes);
}

TEST(LogFileHostile, SectionCutShortByTheEndOfTheFileKeepsItsRows)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int sports, routes, keywords;
    };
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
    EXPECT_EQ(log.sport[1], (std::array<QString, 5>{"Running without a tab", " ", " ", "   ", "0"}));
    EXPECT_EQ(log.sport[2][Globals::kSportAbbreviation], QStringLiteral("C"));
    ASSERT_EQ(log.warnings.size(), 1);
    EXPECT_TRUE(log.warnings[0].startsWith(QStringLiteral("Line 2: the sport \"Running without a tab\" has no TAB")));
    ExpectStable(log);
}

TEST(LogFileHostile, LongLinesUpToTheLimitAreEntries)
{
    const QByteArray longest = "03/21/06\tTR\t\t\t\t\t" + QByteArray(LogFile::kMaxLineBytes - 16, 'c');
    ASSERT_EQ(longest.size(), LogFile::kMaxLineBytes);
    const LogContents log = ParseOk(longest + "\r");
    ASSERT_EQ(log.numEntries, 1);
    EXPECT_EQ(log.entry[0].size(), LogFile::kMaxLineBytes);
    // One byte more, and the line is cut to the limit.
    const LogContents cut = ParseOk(longest + "c\r");
    ASSERT_EQ(cut.numEntries, 1);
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
        const int pieces = int(rng() % 200);
        for (int i = 0; i < pieces; ++i) {
            if (rng() % 3 == 0)
                bytes += words[rng() % std::size(words)];
            else
                bytes += char(1 + rng() % 255);
        }
        const LogFile::ReadResult r = LogFile::Parse(bytes, QStringLiteral("junk"));
        if (r.ok)
            ExpectStable(r.log);
        else
            EXPECT_FALSE(r.message.isEmpty());
    }
}

// Inputs that once broke the reader (found by the fuzz target in fuzz/) stay here for good.
TEST(LogFileHostile, FuzzRegressions)
{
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
    EXPECT_GT(seen, 0);
}

} // namespace
