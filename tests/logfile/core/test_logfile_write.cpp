// Writing a log file: the exact bytes, all or only the selected entries, and records that must not
// break the file.

#include "LogFileGenerator.h"
#include "LogFileTestSupport.h"

using namespace LogFileTest;

namespace {

class LogFileWrite : public LogFileFixture
{
protected:
    static QByteArray WriteGlobals(bool selectedOnly = false)
    {
        return LogFile::Serialize(LogView::OfGlobals(), selectedOnly);
    }
    static void AddEntry(const QString& text, bool selected)
    {
        Globals::entry.append(text);
        Globals::selected.append(selected);
        ++Globals::numEntries;
        Globals::numSelected += selected ? 1 : 0;
    }
};

TEST_F(LogFileWrite, EmptyLogIsExactlyFourLines)
{
    LogFile::ClearLogInMemory(0);
    EXPECT_EQ(WriteGlobals(), QByteArray("Sports List: 0\rPreferences: 1  1  1  1  1  0  0\rRoutes: 0\rKeywords: 0\r"));
}

TEST_F(LogFileWrite, PreferencesLineHasItsDigitsAtFixedPositions)
{
    Globals::prefs = {1, 2, 1, 2, 3, 4, 5};
    const QByteArray bytes = WriteGlobals();
    const QByteArray line = bytes.split('\r').at(1);
    ASSERT_EQ(line.size(), 32);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(line.at(13 + 3 * k), char('0' + Globals::prefs[size_t(k)])) << k;
}

TEST_F(LogFileWrite, SixLineExampleLog)
{
    Globals::numSports = 1;
    Globals::sport[1] = {"Running", "R", "M", "mpm", "0.653/mi"};
    Globals::prefs = {1, 2, 1, 1, 1, 0, 0};
    AddEntry(QStringLiteral("03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\tWt=152"), true);
    EXPECT_EQ(WriteGlobals(),
              Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 1  2  1  1  1  0  0", "Routes: 0", "Keywords: 0",
                     "03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\tWt=152"}));
}

TEST_F(LogFileWrite, SmallFixtureRoundTripsByteForByte)
{
    const QByteArray bytes = ReadBytes(DataPath(QStringLiteral("small.kov")));
    const LogContents log = ParseOk(bytes);
    EXPECT_EQ(log.numSports, 4);
    EXPECT_EQ(log.numRoutes, 2);
    EXPECT_EQ(log.numKeywords, 3);
    EXPECT_EQ(log.numEntries, 5);
    EXPECT_EQ(Write(log), bytes);
}

TEST_F(LogFileWrite, GeneratedLogOfHundredThousandEntriesRoundTripsByteForByte)
{
    const QByteArray bytes = LogFileGenerator::Generate(100000);
    const LogContents log = ParseOk(bytes);
    EXPECT_EQ(log.numSports, 6);
    EXPECT_EQ(log.numRoutes, 8);
    EXPECT_EQ(log.numKeywords, 6);
    EXPECT_EQ(log.numEntries, 100000);
    EXPECT_EQ(Write(log), bytes);
}

TEST_F(LogFileWrite, SelectedOnlyWritesTheWholeHeaderAndTheSelectedEntries)
{
    Globals::numSports = 1;
    Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
    Globals::numRoutes = 1;
    Globals::route[0] = QStringLiteral("Park\tTR\t5M\t\t\tpark\t");
    Globals::numKeywords = 1;
    Globals::keyword[0] = QStringLiteral("1\tWt\tWeight");
    Globals::prefs = {1, 1, 1, 1, 1, 0, 0};
    const QByteArray header = Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 1  1  1  1  1  0  0",
                                     "Routes: 1", "Park\tTR\t5M\t\t\tpark\t", "Keywords: 1", "1\tWt\tWeight"});
    AddEntry(QStringLiteral("03/21/06\tTR\t6.2M\t\t\tfirst\t"), false);
    AddEntry(QStringLiteral("03/22/06\tTR\t6.2M\t\t\tsecond\t"), false);
    EXPECT_EQ(WriteGlobals(true), header);

    Globals::selected[1] = true;
    Globals::numSelected = 1;
    EXPECT_EQ(WriteGlobals(true), header + "03/22/06\tTR\t6.2M\t\t\tsecond\t\r");
    EXPECT_EQ(WriteGlobals(false), header + "03/21/06\tTR\t6.2M\t\t\tfirst\t\r" + "03/22/06\tTR\t6.2M\t\t\tsecond\t\r");
}

TEST_F(LogFileWrite, LineBreaksAndNulInsideARecordBecomeBlanks)
{
    // A record holding a line break would be read back as two lines and shift every section after
    // it; one holding a NUL would make the file look binary.
    Globals::numRoutes = 1;
    Globals::route[0] = QStringLiteral("Park\tTR\t\t\t\tone\rtwo\nthree\t");
    AddEntry(QStringLiteral("03/21/06\tTR\t\t\t\tpasted\r\nroute\tnul") + QChar(0) + QStringLiteral("here"), true);
    const QByteArray bytes = WriteGlobals();
    EXPECT_TRUE(bytes.contains("Park\tTR\t\t\t\tone two three\t\r"));
    EXPECT_TRUE(bytes.endsWith("03/21/06\tTR\t\t\t\tpasted  route\tnul here\r"));
    const LogContents back = ParseOk(bytes);
    EXPECT_EQ(back.numRoutes, 1);
    EXPECT_EQ(back.numEntries, 1);
}

TEST_F(LogFileWrite, CountsNeverExceedTheRowsWritten)
{
    // Counts beyond the tables (a fault elsewhere) must not produce a file whose header announces
    // rows that are not there.
    Globals::numSports = 40;
    Globals::numRoutes = -3;
    Globals::numEntries = 5; // no entry held
    const LogContents back = ParseOk(WriteGlobals());
    EXPECT_EQ(back.numSports, 16);
    EXPECT_EQ(back.numRoutes, 0);
    EXPECT_EQ(back.numEntries, 0);
    EXPECT_TRUE(back.warnings.isEmpty());
}

TEST_F(LogFileWrite, EachLineIsEncodedOnItsOwn)
{
    // A line read as Latin-1 goes back as Latin-1 while its text is unchanged; every other line,
    // new text beyond Latin-1 included, is UTF-8.
    const QString old = QStringLiteral("03/21/06\tTR\t\t\t\tCaf\u00e9\t");
    LogFile::latin1Lines.insert(old);
    AddEntry(old, true);
    AddEntry(QStringLiteral("03/22/06\tTR\t\t\t\tCaf\u00e9 again\t"), true);
    AddEntry(QStringLiteral("03/23/06\tTR\t\t\t\t\u20ac 5 entry fee\t"), true);
    const QByteArray bytes = WriteGlobals();
    EXPECT_TRUE(bytes.endsWith("03/21/06\tTR\t\t\t\tCaf\xe9\t\r"
                               "03/22/06\tTR\t\t\t\tCaf\xc3\xa9 again\t\r"
                               "03/23/06\tTR\t\t\t\t\xe2\x82\xac 5 entry fee\t\r"));
    const LogContents back = ParseOk(bytes);
    ASSERT_EQ(back.numEntries, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back.entry[i], Globals::entry[i]);
    EXPECT_EQ(Write(back), bytes);
}

TEST_F(LogFileWrite, LoneSurrogateStaysInItsOwnRecord)
{
    // Half of a surrogate pair at the end of one record must not be held back and joined to the
    // next record after the line end, where it would spoil that record's date.
    const QChar high(char16_t(0xD83C));
    const QChar low(char16_t(0xDFC3));
    AddEntry(QStringLiteral("03/21/06\tTR\t\t\t\tends with half a pair ") + high, true);
    AddEntry(QStringLiteral("03/22/06\tTR\t\t\t\t") + low + QStringLiteral(" starts with the other half"), true);
    AddEntry(QStringLiteral("03/23/06\tTR\t\t\t\twhole ") + high + low + QStringLiteral(" pair"), true);
    const QByteArray bytes = WriteGlobals();
    const LogContents back = ParseOk(bytes);
    ASSERT_EQ(back.numEntries, 3);
    EXPECT_EQ(back.entry[0], QStringLiteral("03/21/06\tTR\t\t\t\tends with half a pair \ufffd"));
    EXPECT_EQ(back.entry[1], QStringLiteral("03/22/06\tTR\t\t\t\t\ufffd starts with the other half"));
    EXPECT_EQ(back.entry[2], Globals::entry[2]);
    EXPECT_TRUE(back.latin1Lines.isEmpty());
}

} // namespace
