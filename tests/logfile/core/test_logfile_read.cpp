// Reading a log file: the header rules, the sport and preferences lines, entries, line ends and
// encodings.

#include "LogFileTestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace LogFileTest;

namespace {

TEST(LogFileRead, SixLineExampleLog)
{
    const LogContents log =
        ParseOk(Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 1  2  1  1  1  0  0", "Routes: 0",
                       "Keywords: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\tWt=152"}));
    ASSERT_EQ(log.numSports, 1);
    EXPECT_EQ(log.sport[0], (std::array<QString, 5>{"None", " ", " ", "   ", "0"}));
    EXPECT_EQ(log.sport[1], (std::array<QString, 5>{"Running", "R", "M", "mpm", "0"}));
    EXPECT_TRUE(log.prefsRead);
    EXPECT_EQ(log.prefs, (std::array<int, 7>{1, 2, 1, 1, 1, 0, 0}));
    EXPECT_EQ(log.numRoutes, 0);
    EXPECT_EQ(log.numKeywords, 0);
    ASSERT_EQ(log.numEntries, 1);
    EXPECT_EQ(log.entry[0], QStringLiteral("03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\tWt=152"));
    EXPECT_EQ(log.encoding, LogEncoding::Utf8);
    EXPECT_TRUE(log.warnings.isEmpty());
}

TEST(LogFileRead, HeadersInAnyLetterCaseWithTheirCounts)
{
    struct Case
    {
        const char* header;
        int sports;
    };
    for (const Case& c :
         {Case{"Sports List: 2", 2}, Case{"SPORTS LIST: 2", 2}, Case{"sports list:2", 2},
          Case{"sPoRtS lIsT:    2 and more", 2}, Case{"Sports List: two", 0}, Case{"Sports List:", 0}}) {
        SCOPED_TRACE(c.header);
        const LogContents log =
            ParseOk(Lines({c.header, "Running\tRMmpm", "Cycling\tCMmph", "03/21/06\tTR\t6.2M\t52:10\t8:25\t\t"}));
        EXPECT_EQ(log.numSports, c.sports);
        // Lines not taken as sport rows are entries when long enough; these two are too short.
        EXPECT_EQ(log.numEntries, 1);
    }
    const LogContents log = ParseOk(Lines(
        {"ROUTES: 1", "Park\tTR\t5M\t\t\tpark\t", "keywords: 1", "1\tWt\tWeight", "PREFERENCES: 2  2  2  2  2  2  2"}));
    EXPECT_EQ(log.numRoutes, 1);
    EXPECT_EQ(log.route[0], QStringLiteral("Park\tTR\t5M\t\t\tpark\t"));
    EXPECT_EQ(log.numKeywords, 1);
    EXPECT_EQ(log.prefs, (std::array<int, 7>{2, 2, 2, 2, 2, 2, 2}));
}

TEST(LogFileRead, PreferencesDigitsStandAtFixedPositions)
{
    struct Case
    {
        const char* line;
        std::array<int, 7> prefs;
    };
    for (const Case& c : {
             Case{"Preferences: 1  2  1  2  3  4  5", {1, 2, 1, 2, 3, 4, 5}}, // 32 characters
             Case{"Preferences: 1  2", {1, 2, 0, 0, 0, 0, 0}},                // 17 characters
             Case{"Preferences: 1  x  1  -  3", {1, 0, 1, 0, 3, 0, 0}},       // non-numeric gives 0
             Case{"Preferences:", {0, 0, 0, 0, 0, 0, 0}},
             Case{"Preferences: 12 34 56", {1, 3, 5, 0, 0, 0, 0}}, // one character each, not numbers
         }) {
        SCOPED_TRACE(c.line);
        const LogContents log = ParseOk(Lines({c.line}));
        EXPECT_TRUE(log.prefsRead);
        EXPECT_EQ(log.prefs, c.prefs);
    }
    // Without a preferences line the log's codes stay as a cleared log has them.
    const LogContents none = ParseOk(Lines({"Sports List: 0"}));
    EXPECT_FALSE(none.prefsRead);
}

TEST(LogFileRead, SportLinesSplitAtTheTab)
{
    struct Case
    {
        const char* line;
        std::array<QString, 5> row;
    };
    for (const Case& c : {
             Case{"Running\tRMmpm", {"Running", "R", "M", "mpm", "0"}},
             Case{"Skating\tSKkmh", {"Skating", "S", "K", "kph", "0"}},
             Case{"Skating\tSKKMH", {"Skating", "S", "K", "kph", "0"}},
             Case{"Skating\tSKkMh", {"Skating", "S", "K", "kph", "0"}},
             Case{"Yoga\tY    ", {"Yoga", "Y", " ", "   ", "0"}},
             // trailing blanks lost in another editor: read as if they were there
             Case{"Yoga\tY", {"Yoga", "Y", " ", "   ", "0"}},
             Case{"Rowing\tWm", {"Rowing", "W", "m", "   ", "0"}},
             // the pace units are the last three characters of the units text
             Case{"Odd\tABxyzw", {"Odd", "A", "B", "yzw", "0"}},
             Case{"Tri athlon\tTMmpm\textra", {"Tri athlon", "T", "M", "mpm", "0"}},
         }) {
        SCOPED_TRACE(c.line);
        const LogContents log = ParseOk(Lines({"Sports List: 1", c.line}));
        ASSERT_EQ(log.numSports, 1);
        EXPECT_EQ(log.sport[1], c.row);
    }
}

TEST(LogFileRead, SectionsTakeTheirLinesWhateverTheyHold)
{
    const LogContents log =
        ParseOk(Lines({"Keywords: 3", "Routes: 5", "Sports List: 2", "03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\t",
                       "Routes: 1", "Park\tTR\t5M\t\t\tpark\t"}));
    ASSERT_EQ(log.numKeywords, 3);
    EXPECT_EQ(log.keyword[0], QStringLiteral("Routes: 5"));
    EXPECT_EQ(log.keyword[1], QStringLiteral("Sports List: 2"));
    EXPECT_EQ(log.keyword[2], QStringLiteral("03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\t"));
    EXPECT_EQ(log.numSports, 0);
    EXPECT_EQ(log.numEntries, 0);
    ASSERT_EQ(log.numRoutes, 1);
    EXPECT_EQ(log.route[0], QStringLiteral("Park\tTR\t5M\t\t\tpark\t"));
}

TEST(LogFileRead, HeadersAnywhereAndALaterHeaderReplacesTheSection)
{
    const LogContents log = ParseOk(Lines({
        "03/21/06\tTR\t6.2M\t52:10\t8:25\tbefore any header\t",
        "Sports List: 2",
        "Running\tRMmpm",
        "Cycling\tCMmph",
        "Routes: 2",
        "A\tTR\t\t\t\t\t",
        "B\tTR\t\t\t\t\t",
        "03/22/06\tTR\t6.2M\t52:10\t8:25\tbetween\t",
        "Sports List: 1",
        "Swimming\tSYphy",
        "Routes: 1",
        "C\tTR\t\t\t\t\t",
        "01/01/06\tTR\t6.2M\t52:10\t8:25\tearlier date last\t",
    }));
    ASSERT_EQ(log.numSports, 1);
    EXPECT_EQ(log.sport[1][Globals::kSportName], QStringLiteral("Swimming"));
    ASSERT_EQ(log.numRoutes, 1);
    EXPECT_EQ(log.route[0], QStringLiteral("C\tTR\t\t\t\t\t"));
    // Entries keep the order of the file; the reader does not sort them.
    ASSERT_EQ(log.numEntries, 3);
    EXPECT_TRUE(log.entry[0].contains(QStringLiteral("before any header")));
    EXPECT_TRUE(log.entry[1].contains(QStringLiteral("between")));
    EXPECT_TRUE(log.entry[2].contains(QStringLiteral("earlier date last")));
}

TEST(LogFileRead, LinesLongerThanFourteenCharactersAreEntries)
{
    const QString e14 = QString(14, u'\u00e9');
    const QString e15 = QString(15, u'\u00e9');
    QString runner7;
    for (int i = 0; i < 7; ++i)
        runner7 += QStringLiteral("\U0001F3C3");
    const QByteArray bytes = QByteArray("12345678901234\r") + "123456789012345\r" + e14.toUtf8() + '\r' + e15.toUtf8() +
                             '\r' + runner7.toUtf8() + "1234567\r" + runner7.toUtf8() + "12345678\r" + "\r" + "short\r";
    const LogContents log = ParseOk(bytes);
    ASSERT_EQ(log.numEntries, 3);
    EXPECT_EQ(log.entry[0], QStringLiteral("123456789012345"));
    EXPECT_EQ(log.entry[1], e15);
    // Characters are counted, not bytes or UTF-16 units: seven runners and eight digits make 15.
    EXPECT_EQ(log.entry[2], runner7 + QStringLiteral("12345678"));
}

TEST(LogFileRead, AcceptsCrLfAndCrLfLineEnds)
{
    const auto body = {"Sports List: 1",
                       "Running\tRMmpm",
                       "Preferences: 1  1  1  1  1  0  0",
                       "Routes: 0",
                       "Keywords: 0",
                       "03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\t",
                       "03/22/06\tTR\t3M\t25:00\t8:20\tRiver\t"};
    const QByteArray cr = Lines(body, "\r");
    const QByteArray expected = Write(ParseOk(cr));
    EXPECT_EQ(expected, cr);
    QByteArray mixed = Lines(body, "\r\n");
    mixed.replace(0, 16, "Sports List: 1\n"); // first line ended by LF, the rest by CR LF
    QByteArray noFinalEnd = cr;
    noFinalEnd.chop(1);
    for (const QByteArray& bytes : {Lines(body, "\n"), Lines(body, "\r\n"), mixed, noFinalEnd}) {
        const LogContents log = ParseOk(bytes);
        EXPECT_EQ(log.numSports, 1);
        EXPECT_EQ(log.numEntries, 2);
        // Whatever the file's line ends, the writer writes CR.
        EXPECT_EQ(Write(log), expected);
    }
}

TEST(LogFileRead, ByteOrderMarkOfAnotherEditorIsSkipped)
{
    const LogContents log = ParseOk("\xEF\xBB\xBF" + Lines({"Sports List: 1", "Running\tRMmpm"}));
    EXPECT_EQ(log.numSports, 1);
    EXPECT_EQ(log.numEntries, 0);
    EXPECT_EQ(log.encoding, LogEncoding::Utf8);
}

TEST(LogFileRead, ByteOrderMarkIsSkippedWhateverTheLinesAfterIt)
{
    // A mark followed by a line that is not UTF-8 must not hide the sports header: the sports would
    // be read as entries and dropped by the next save.
    const QByteArray bytes =
        "\xEF\xBB\xBF" + Lines({"Sports List: 1", "V\xe9lo\tVKkph", "Preferences: 1  1  1  1  1  0  0", "Routes: 0",
                                "Keywords: 0", "03/21/06\tTV\t20K\t40:00\t30.0\tQuai\t"});
    for (qsizetype chunk : {qsizetype(1), qsizetype(2), qsizetype(4), LogFile::kReadChunkBytes}) {
        SCOPED_TRACE(chunk);
        QBuffer device;
        device.setData(bytes);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        LogFile::ReadResult chunked = LogFile::ReadDevice(device, QStringLiteral("f"), chunk);
        ASSERT_TRUE(chunked.ok);
        for (const LogContents* log : {&chunked.log}) {
            EXPECT_EQ(log->numSports, 1);
            EXPECT_EQ(log->sport[1][Globals::kSportName], QStringLiteral("V\u00e9lo"));
            EXPECT_EQ(log->numEntries, 1);
        }
    }
    const LogContents whole = ParseOk(bytes);
    EXPECT_EQ(whole.numSports, 1);
    EXPECT_EQ(whole.numEntries, 1);
    EXPECT_EQ(Write(whole), bytes.sliced(3));
}

TEST(LogFileRead, EachLineIsDecodedOnItsOwn)
{
    // UTF-8 lines stay UTF-8 beside a line of another encoding, and that line is read as Latin-1.
    const QByteArray bytes = Lines({"Sports List: 0", "03/21/06\tTR\t\t\t\t\xc3\x8ele de la Cit\xc3\xa9",
                                    "03/22/06\tTR\t\t\t\tSign\xe9", "03/23/06\tTR\t\t\t\tplain text"});
    const LogContents log = ParseOk(bytes);
    ASSERT_EQ(log.numEntries, 3);
    EXPECT_EQ(log.entry[0], QStringLiteral("03/21/06\tTR\t\t\t\t\u00cele de la Cit\u00e9"));
    EXPECT_EQ(log.entry[1], QStringLiteral("03/22/06\tTR\t\t\t\tSign\u00e9"));
    EXPECT_EQ(log.encoding, LogEncoding::Latin1);
    EXPECT_EQ(log.latin1Lines, QSet<QString>{log.entry[1]});
    // The entries are written back exactly as they were read.
    EXPECT_TRUE(Write(log).endsWith(bytes.sliced(qsizetype(sizeof "Sports List: 0\r") - 1)));
}

TEST(LogFileRead, CountsReadTheirValueWhateverTheLeadingZeros)
{
    const QByteArray zeros(100, '0');
    const LogContents log = ParseOk(Lines({("Sports List: " + zeros + "2").constData(), "Running\tRMmpm",
                                           "Cycling\tCMmph", ("Routes: " + zeros).constData()}));
    EXPECT_EQ(log.numSports, 2);
    EXPECT_EQ(log.numRoutes, 0);
    const LogContents over = ParseOk(Lines({("Keywords: " + zeros + "34").constData()}));
    EXPECT_EQ(over.warnings,
              QStringList{"Line 1 announces 34 keywords, but a log holds at most 33; no rows follow it."});
}

TEST(LogFileRead, ReadingAFileAgreesWithParsingItsBytes)
{
    // A file that starts with a byte-order mark and holds one line of exactly the line limit is a
    // log both ways; one byte more is cut to the limit both ways.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray longest = "03/21/06\tTR\t\t\t\t\t" + QByteArray(LogFile::kMaxLineBytes - 16, 'c');
    for (const QByteArray& tail : {QByteArray(), QByteArray("\r"), QByteArray("\r\n")}) {
        for (const bool tooLong : {false, true}) {
            SCOPED_TRACE(testing::Message() << tail.size() << " " << tooLong);
            const QByteArray bytes = "\xEF\xBB\xBF" + longest + (tooLong ? "c" : "") + tail;
            const QString path = dir.filePath(QStringLiteral("Long.kov"));
            WriteBytes(path, bytes);
            const LogFile::ReadResult parsed = LogFile::Parse(bytes, path);
            const LogFile::ReadResult read = LogFile::Read(path);
            ASSERT_TRUE(parsed.ok) << parsed.message.toStdString();
            ASSERT_TRUE(read.ok) << read.message.toStdString();
            ASSERT_EQ(read.log.numEntries, 1);
            EXPECT_EQ(read.log.entry[0].size(), LogFile::kMaxLineBytes);
            EXPECT_EQ(read.log.warnings, parsed.log.warnings);
            EXPECT_EQ(read.log.repaired, tooLong);
            EXPECT_EQ(parsed.log.repaired, tooLong);
        }
    }
}

TEST(LogFileRead, RoomIsReservedOnlyForTheEntriesTheBytesCanHold)
{
    // A file of bare line ends holds no entry at all; reserving room for one entry per line end
    // would ask for gigabytes for a 100 MB file.
    struct Case
    {
        qint64 bytes, lineEnds, most;
    };
    for (const Case c : {Case{100'000'000, 100'000'000, 6'250'001}, Case{0, 0, 1}, Case{16, 1, 2}, Case{160, 10, 11},
                         Case{1600, 2, 3}}) {
        SCOPED_TRACE(testing::Message() << c.bytes << " " << c.lineEnds);
        EXPECT_EQ(LogFile::EntryCapacity(c.bytes, c.lineEnds), c.most);
    }
    // And the entries a file of line ends can hold really fit: 15 characters and a line end each.
    const QByteArray entry = "123456789012345\r";
    const LogContents log = ParseOk(entry.repeated(10) + QByteArray(50, '\r'));
    EXPECT_EQ(log.numEntries, 10);
    EXPECT_LE(log.numEntries, LogFile::EntryCapacity(16 * 10 + 50, 60));
}

TEST(LogFileRead, FileInAnotherEncodingIsReadByteForByte)
{
    const QByteArray bytes = ReadBytes(DataPath(QStringLiteral("latin1.kov")));
    const LogContents log = ParseOk(bytes);
    EXPECT_EQ(log.encoding, LogEncoding::Latin1);
    ASSERT_EQ(log.numEntries, 2);
    EXPECT_EQ(log.entry[0].toLatin1(), QByteArray("03/21/06\tTR\t6.2M\t52:10\t8:25\tCaf\x8e loop \xa5 bridge\tWt=152"));
    // Written back unchanged, the same bytes come out.
    EXPECT_EQ(Write(log), bytes);
}

TEST(LogFileRead, EmptyFileIsAnEmptyLog)
{
    const LogContents log = ParseOk(QByteArray());
    EXPECT_EQ(log.numSports + log.numRoutes + log.numKeywords + log.numEntries, 0);
    EXPECT_FALSE(log.prefsRead);
}

} // namespace

namespace {

// Reading a file in chunks gives exactly what reading it whole gives, wherever the chunks end: in
// the middle of a CR LF, of a UTF-8 character, of a byte-order mark or of a header.
TEST(LogFileRead, ChunkedReadingMatchesWholeReading)
{
    const QByteArray small = ReadBytes(DataPath(QStringLiteral("small.kov")));
    QByteArray crlf = small;
    crlf.replace("\r", "\r\n");
    QByteArray longLine = "Sports List: 0\r\n" + QByteArray(LogFile::kMaxLineBytes, 'x') + "\r\n";
    const QByteArray inputs[] = {
        small,
        crlf,
        "\xEF\xBB\xBF" + crlf,
        ReadBytes(DataPath(QStringLiteral("latin1.kov"))),
        Lines({"Routes: 3", "A\tTR\t\t\t\t\t"}, "\n"),
        Lines({"Sports List: 17"}),
        QByteArray("Sports List: 1\r\nRunning\tRMmpm\r\n\r\n\r") + '\0' + "\n",
        longLine,
        longLine.insert(20, 'x'),
        QByteArray("no line end at all, but long enough"),
        QByteArray(),
    };
    for (const QByteArray& bytes : inputs) {
        const LogFile::ReadResult whole = LogFile::Parse(bytes, QStringLiteral("f"));
        for (qsizetype chunk : {1, 2, 3, 7, 64, 1 << 20}) {
            SCOPED_TRACE(testing::Message() << "chunk " << chunk << ", input of " << bytes.size() << " bytes");
            QBuffer device;
            device.setData(bytes);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            const LogFile::ReadResult chunked = LogFile::ReadDevice(device, QStringLiteral("f"), chunk);
            ASSERT_EQ(chunked.ok, whole.ok) << chunked.message.toStdString();
            if (!whole.ok) {
                EXPECT_FALSE(chunked.message.isEmpty());
                continue;
            }
            EXPECT_EQ(chunked.log.encoding, whole.log.encoding);
            EXPECT_EQ(chunked.log.prefsRead, whole.log.prefsRead);
            EXPECT_EQ(chunked.log.warnings, whole.log.warnings);
            EXPECT_EQ(Write(chunked.log), Write(whole.log));
        }
    }
}

} // namespace
