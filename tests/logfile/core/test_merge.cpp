// Merging: which lines of a merged log or of the handheld's upload are entries, where the entries
// land in the open log, and the two exchange files with the handheld.

#include "LogFileTestSupport.h"
#include "app/MergeFile.h"
#include "handheld/HandheldFiles.h"
#include "lists/EntryRows.h"
#include "model/LogModel.h"
#include "model/LogViews.h"
#include "platform/PreferencesFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <unistd.h>
#include <xxhash.h>

using namespace LogFileTest;

namespace {

QStringList Entries(const QByteArray& bytes, bool palmUpload)
{
    const MergeFile::ReadResult r = MergeFile::Parse(bytes, palmUpload, QStringLiteral("merge.kov"));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return r.entries;
}

TEST(MergeFileRead, OnlyTheEntriesOfALogAreMerged)
{
    const QByteArray log =
        Lines({"Sports List: 2", "Running\tRMmpm", "Cycling\tCMmph", "Preferences: 1  1  1  1  1  0  0", "Routes: 1",
               "03/02/06\tTR\t5M\t\t\tThis route looks like an entry\t", "Keywords: 1",
               "1\tWt\tWeight and a long description", "03/01/06\tTR\t3M\t\t\tA\t", "03/05/06\tTC\t20M\t\t\tB\t",
               "03/03/06\tRR\t10K\t\t\tC\t"});
    EXPECT_EQ(Entries(log, false),
              QStringList({"03/01/06\tTR\t3M\t\t\tA\t", "03/05/06\tTC\t20M\t\t\tB\t", "03/03/06\tRR\t10K\t\t\tC\t"}));
}

TEST(MergeFileRead, LinesThatHoldNoEntryArePassedOver)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QStringList entries;
    };
    const Case cases[] = {
        {"blank and short lines", Lines({"", "   ", "03/01/06\tTR", "03/01/06\tTR\t3M\tX"}), {"03/01/06\tTR\t3M\tX"}},
        // 14 characters are too few, 15 are enough; a character is counted once, however it is stored.
        {"the length limit",
         Lines({"03/01/06\tTR\t3M", "03/01/06\tTR\t3M\t", "03/01/06\tTR\t\xc3\xa9\xc3\xa9"}),
         {"03/01/06\tTR\t3M\t"}},
        {"four-byte characters",
         Lines({"03/01/06\tT\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83",
                "03/01/06\tT\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83\xf0\x9f\x8f\x83!!"}),
         {QStringLiteral("03/01/06\tT\U0001F3C3\U0001F3C3\U0001F3C3\U0001F3C3!!")}},
        {"headers only", Lines({"Sports List: 0", "Preferences: 1  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"}), {}},
        {"headers in any case, a count without a number",
         Lines({"SPORTS LIST: 1", "Running\tRMmpm", "keywords:", "03/01/06\tTR\t3M\t\t\tA\t"}),
         {"03/01/06\tTR\t3M\t\t\tA\t"}},
        {"a section's lines are passed over whatever they hold",
         Lines({"Routes: 2", "Keywords: 5", "03/01/06\tTR\t3M\t\t\tA\t", "03/02/06\tTR\t3M\t\t\tB\t"}),
         {"03/02/06\tTR\t3M\t\t\tB\t"}},
        {"a count past the end of the file",
         Lines({"03/01/06\tTR\t3M\t\t\tA\t", "Routes: 1e9", "03/02/06\tTR\tx\t"}),
         {"03/01/06\tTR\t3M\t\t\tA\t"}},
        {"LF line ends", Lines({"Sports List: 0", "03/01/06\tTR\t3M\t\t\tA\t"}, "\n"), {"03/01/06\tTR\t3M\t\t\tA\t"}},
        {"CR LF line ends, no end after the last line",
         QByteArray("Routes: 0\r\n03/01/06\tTR\t3M\t\t\tA\t\r\n03/02/06\tTR\t3M\t"),
         {"03/01/06\tTR\t3M\t\t\tA\t", "03/02/06\tTR\t3M\t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Entries(c.bytes, false), c.entries);
    }
}

TEST(MergeFileRead, ACountOverTheTablesNeverSwallowsTheEntriesAfterIt)
{
    // The log reader opens such a log with every entry; merging it takes every entry too.
    const QStringList entries = {"03/01/06\tTR\t3M\t\t\tA\t", "03/05/06\tTC\t20M\t\t\tB\t",
                                 "03/03/06\tRR\t10K\t\t\tC\t"};
    struct Case
    {
        const char* what;
        QList<QByteArray> head;
    };
    const Case cases[] = {
        {"40 keywords, 2 there", {"Keywords: 40", "1\tWt\tWeight", "1\tHR\tHeart rate"}},
        {"17 sports, 1 there", {"Sports List: 17", "Running\tRMmpm", "Keywords: 0"}},
        {"endless memorized workouts", {"Routes: 1e999", "Hill\tTR\t3M\t\t\t\t", "Preferences: 1  1  1  1  1  0  0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes;
        for (const QByteArray& line : c.head)
            bytes += line + '\r';
        for (const QString& entry : entries)
            bytes += entry.toUtf8() + '\r';
        EXPECT_EQ(Entries(bytes, false), entries);
    }
    // A count the tables hold still passes over its lines, whatever they hold.
    EXPECT_EQ(Entries(Lines({"Keywords: 1", "03/02/06\tTR\t5M\t\t\tread as a keyword\t", "03/01/06\tTR\t3M\t\t\tA\t"}),
                      false),
              QStringList{"03/01/06\tTR\t3M\t\t\tA\t"});
}

TEST(MergeFileRead, TheEntriesMergedAreThoseTheLogOpensWith)
{
    // Whatever count a header announces, merging a file takes exactly the entries that opening it
    // gives: no entry after a section is passed over with it.
    const QList<QByteArray> heads[] = {
        {"Routes: 1.5", "Hill\tTR\t3M\t\t\t\t"},
        {"Keywords: 2.9", "1\tWt\tWeight", "1\tHR\tHeart rate"},
        {"Sports List: 1.99", "Running\tRMmpm"},
        {"Keywords: 33.5"},
        {"Routes: 40.5", "Hill\tTR\t3M\t\t\t\t"},
        {"Keywords:   2 and some words", "1\tWt\tWeight", "1\tHR\tHeart rate"},
    };
    for (const QList<QByteArray>& head : heads) {
        SCOPED_TRACE(head.front().toStdString());
        QByteArray bytes;
        for (const QByteArray& line : head)
            bytes += line + '\r';
        if (head.front() == "Keywords: 33.5") {
            for (int i = 0; i < 33; ++i)
                bytes += "1\tk" + QByteArray::number(i) + "\tKeyword " + QByteArray::number(i) + '\r';
        }
        bytes += Lines({"03/01/06\tTR\t3M\t\t\tA\t", "03/05/06\tTC\t20M\t\t\tB\t"});
        const LogContents opened = ParseOk(bytes);
        EXPECT_EQ(opened.entry.texts(), Entries(bytes, false));
        EXPECT_EQ(opened.numEntries, 2);
    }
}

TEST(MergeFileRead, AnUploadEndsAtItsSportsHeaderAndAnotherLogDoesNot)
{
    const QByteArray upload = Lines({"03/01/06\tTR\t3M\t\t\tA\t", "03/02/06\tTR\t4M\t\t\tB\t", "Sports List: 1",
                                     "Running\tRMmpm", "03/09/06\tTR\t5M\t\t\tafter the sports\t"});
    EXPECT_EQ(Entries(upload, true), QStringList({"03/01/06\tTR\t3M\t\t\tA\t", "03/02/06\tTR\t4M\t\t\tB\t"}));
    EXPECT_EQ(Entries(upload, false).size(), 3);
}

TEST(MergeFileRead, EachLineIsDecodedOnItsOwn)
{
    // An upload written partly by an old handheld in Latin-1: neither line is encoded twice.
    const QByteArray mixed =
        Lines({"03/01/06\tTR\t3M\t\t\tCaf\xc3\xa9 loop\t", "03/02/06\tTR\t3M\t\t\tCaf\xe9 loop\t"});
    EXPECT_EQ(Entries(mixed, true), QStringList({QStringLiteral("03/01/06\tTR\t3M\t\t\tCaf\u00e9 loop\t"),
                                                 QStringLiteral("03/02/06\tTR\t3M\t\t\tCaf\u00e9 loop\t")}));
}

TEST(MergeFileRead, BinaryDataIsRefusedAndAMissingFileIsNoFile)
{
    const MergeFile::ReadResult binary = MergeFile::Parse(
        QByteArray("03/01/06\tTR\t3M\t\t\tA\t\r\0GIF89a\0\0\0\r\0\x01", 33), false, QStringLiteral("Pic.kov"));
    EXPECT_FALSE(binary.ok);
    EXPECT_TRUE(binary.entries.isEmpty());
    EXPECT_EQ(binary.message, QStringLiteral("\"Pic.kov\" was not merged: it holds binary data, not the text of a "
                                             "log. The log in memory was not changed."));

    const MergeFile::ReadResult missing = MergeFile::Read(QStringLiteral("/nowhere/Palm Log"), true);
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.isEmpty());
}

// ---- Where merged entries land ----

class MergeInsert : public testing::Test
{
protected:
    void SetUp() override { Globals::Reset(); }
    void TearDown() override { Globals::Reset(); }

    static void SetLog(const QStringList& texts, const QList<bool>& selected)
    {
        Globals::entry.clear();
        for (const QString& t : texts)
            Globals::entry.append(t);
        Globals::selected = selected;
        Globals::numEntries = int(texts.size());
        Globals::numSelected = int(std::count(selected.begin(), selected.end(), true));
    }

    struct Snapshot
    {
        QStringList entries;
        QList<bool> selected;
        int numEntries = 0;
        int numSelected = 0;
        bool operator==(const Snapshot&) const = default;
    };
    static Snapshot Take()
    {
        return {Globals::entry.texts(), Globals::selected, Globals::numEntries, Globals::numSelected};
    }
};

TEST_F(MergeInsert, EntriesLandInDateOrderAfterTheEntriesOfTheirDay)
{
    SetLog({"03/01/06\tTR\tlog 1", "03/05/06\tTR\tlog 2", "03/05/06\tTR\tlog 3", "03/09/06\tTR\tlog 4"},
           {true, false, true, true});
    MergeFile::InsertAll({"03/09/06\tTR\tnew A", "03/05/06\tTR\tnew B", "02/28/06\tTR\tnew C", "03/05/06\tTR\tnew D"});
    EXPECT_EQ(Globals::entry.texts(), QStringList({"02/28/06\tTR\tnew C", "03/01/06\tTR\tlog 1", "03/05/06\tTR\tlog 2",
                                                   "03/05/06\tTR\tlog 3", "03/05/06\tTR\tnew B", "03/05/06\tTR\tnew D",
                                                   "03/09/06\tTR\tlog 4", "03/09/06\tTR\tnew A"}));
    EXPECT_EQ(Globals::selected, QList<bool>({true, true, false, true, true, true, true, true}));
    EXPECT_EQ(Globals::numEntries, 8);
    EXPECT_EQ(Globals::numSelected, 7);
}

TEST_F(MergeInsert, SameOrderAsInsertingOneByOneOnRandomLogs)
{
    // Logs sorted and unsorted (a log file keeps its lines' order), days repeated, dates that are no
    // dates, short dates, both date orders: the merge must put every entry exactly where one-by-one
    // insertion does.
    std::mt19937 rng(14);
    const auto below = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const auto dateText = [&](int dateFormat) {
        if (below(20) == 0)
            return QStringLiteral("junk%1").arg(below(100), 4, 10, QLatin1Char('0'));
        const int month = 1 + below(3), day = 1 + below(6), year = 98 + below(4);
        const int a = dateFormat == 1 ? month : day, b = dateFormat == 1 ? day : month;
        // A date with one-digit parts, as a file written elsewhere may hold it.
        if (below(10) == 0)
            return QStringLiteral("%1/%2/%3").arg(a).arg(b).arg(year % 100);
        return QStringLiteral("%1/%2/%3")
            .arg(a, 2, 10, QLatin1Char('0'))
            .arg(b, 2, 10, QLatin1Char('0'))
            .arg(year % 100, 2, 10, QLatin1Char('0'));
    };
    LogViews::Install(nullptr);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int dateFormat = 1 + below(2);
        Globals::prefs[Globals::kDateFormat] = dateFormat;
        QStringList log;
        QList<bool> selected;
        const int n = below(40);
        for (int i = 0; i < n; ++i) {
            log << dateText(dateFormat) + QStringLiteral("\tTR\tlog %1").arg(i);
            selected << (below(3) != 0);
        }
        if (below(2) == 0) {
            std::sort(log.begin(), log.end(), [dateFormat](const QString& x, const QString& y) {
                return EntryList::DayNumberOfText(x, dateFormat) < EntryList::DayNumberOfText(y, dateFormat);
            });
        }
        QStringList incoming;
        const int k = below(30);
        for (int j = 0; j < k; ++j)
            incoming << dateText(dateFormat) + QStringLiteral("\tTR\tnew %1").arg(j);

        SetLog(log, selected);
        for (const QString& text : incoming)
            LogModel::InsertAnEntry(text, false, true);
        const Snapshot oneByOne = Take();

        SetLog(log, selected);
        MergeFile::InsertAll(incoming);
        ASSERT_EQ(Take(), oneByOne);
    }
}

TEST_F(MergeInsert, TheEntryChosenInAListStaysTheSameEntry)
{
    // An entry being modified in the form is replaced in place later: its index must follow it.
    SetLog({"03/01/06\tTR\tA", "03/05/06\tTR\tB", "03/09/06\tTR\tC"}, {true, true, true});
    Globals::selectedEntry = 1;
    MergeFile::InsertAll({"02/01/06\tTR\tearlier", "03/02/06\tTR\tbetween", "04/01/06\tTR\tlater"});
    EXPECT_EQ(Globals::entry[Globals::selectedEntry], QStringLiteral("03/05/06\tTR\tB"));
    Globals::selectedEntry = -1;
    MergeFile::InsertAll({"01/01/06\tTR\tfirst"});
    EXPECT_EQ(Globals::selectedEntry, -1);
}

TEST_F(MergeInsert, AnEntryWithAShortDateIsMergedAmongItsDays)
{
    // A log whose file holds a date with one-digit parts, opened (its lists zero-fill the date) and
    // then merged with the same file: the merged copy goes among the entries of its own day, and the
    // log stays in date order once the lists have zero-filled that copy too.
    struct Case
    {
        const char* prefs;
        QStringList file;
        QStringList after;
    };
    const Case cases[] = {
        {"Preferences: 1  1  1  1  1  0  0",
         {"01/05/08\tTR\t5M\t\t\tJanuary\t", "3/5/08\tTR\t5M\t\t\tMarch\t", "04/01/08\tTR\t5M\t\t\tApril\t"},
         {"01/05/08\tTR\t5M\t\t\tJanuary\t", "01/05/08\tTR\t5M\t\t\tJanuary\t", "03/05/08\tTR\t5M\t\t\tMarch\t",
          "03/05/08\tTR\t5M\t\t\tMarch\t", "04/01/08\tTR\t5M\t\t\tApril\t", "04/01/08\tTR\t5M\t\t\tApril\t"}},
        {"Preferences: 1  1  1  2  1  0  0",
         {"05/01/08\tTR\t5M\t\t\tJanuary\t", "5/3/08\tTR\t5M\t\t\tMarch\t", "01/04/08\tTR\t5M\t\t\tApril\t"},
         {"05/01/08\tTR\t5M\t\t\tJanuary\t", "05/01/08\tTR\t5M\t\t\tJanuary\t", "05/03/08\tTR\t5M\t\t\tMarch\t",
          "05/03/08\tTR\t5M\t\t\tMarch\t", "01/04/08\tTR\t5M\t\t\tApril\t", "01/04/08\tTR\t5M\t\t\tApril\t"}},
    };
    // What the entry lists do to every entry they show.
    const auto zeroFill = [] {
        for (qsizetype i = 0; i < Globals::entry.size(); ++i) {
            QString text = Globals::entry[i];
            if (EntryRows::ZeroFillDate(text))
                Globals::entry.replace(i, text);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefs);
        Globals::Reset();
        QByteArray bytes = Lines({"Sports List: 1", "Running\tRMmpm", c.prefs, "Routes: 0", "Keywords: 0"});
        for (const QString& line : c.file)
            bytes += line.toUtf8() + '\r';
        LogFile::Install(ParseOk(bytes));
        zeroFill();

        MergeFile::InsertAll(Entries(bytes, false));
        zeroFill();
        EXPECT_EQ(Globals::entry.texts().join(u'|').toStdString(), c.after.join(u'|').toStdString());
        EXPECT_TRUE(Globals::entry.InDateOrder(Globals::prefs[Globals::kDateFormat]));
        EXPECT_EQ(Globals::numSelected, 6);
    }
}

// ---- The exchange files ----

TEST_F(MergeInsert, OnlyTheEntriesTheLogDoesNotHoldAreLeftToMerge)
{
    const QString a = QStringLiteral("03/01/06\tTR\t3M\t\t\tA\t");
    const QString b = QStringLiteral("03/02/06\tTR\t3M\t\t\tB\t");
    const struct
    {
        const char* name;
        QStringList log;
        QStringList texts;
        QStringList left;
        qsizetype found;
    } cases[] = {
        {"the same entry", {a, b}, {a}, {}, 1},
        {"one field differs",
         {a},
         {QStringLiteral("03/01/06\tTR\t3M\t\t\tA, corrected\t")},
         {QStringLiteral("03/01/06\tTR\t3M\t\t\tA, corrected\t")},
         0},
        // Empty fields at the end are no values: the same entry.
        {"fewer empty fields at the end", {QStringLiteral("03/01/06\tTR\t3M\t\t\tA")}, {a}, {}, 1},
        // An empty field between two values is one: another entry.
        {"an empty field less between values", {QStringLiteral("03/01/06\tTR\t3M\t\tA\t")}, {a}, {a}, 0},
        // Each entry of the log answers for one text only.
        {"twice in the upload, once in the log", {a}, {a, b, a}, {b, a}, 1},
        {"twice in both", {a, b, a}, {a, a}, {}, 2},
        {"an empty log", {}, {a, b}, {a, b}, 0},
        // The log's lists write a short date zero-filled: the same date, and the same entry.
        {"a short date written zero-filled in the log", {a}, {QStringLiteral("3/1/06\tTR\t3M\t\t\tA\t")}, {}, 1},
        {"a short date in both", {QStringLiteral("3/1/06\tTR\t3M\t\t\tA")}, {a}, {}, 1},
        {"another short date",
         {a},
         {QStringLiteral("3/2/06\tTR\t3M\t\t\tA\t")},
         {QStringLiteral("3/2/06\tTR\t3M\t\t\tA\t")},
         0},
    };
    for (const auto& c : cases) {
        SetLog(c.log, QList<bool>(c.log.size(), true));
        qsizetype found = -1;
        EXPECT_EQ(MergeFile::NotInLog(c.texts, found), c.left) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(Globals::entry.texts(), c.log) << c.name << ": the log is only read";
    }
}

class HandheldFilesTest : public LogFileFixture
{
protected:
    QString Folder() const { return dir.path() + QLatin1Char('/'); }
};

TEST_F(HandheldFilesTest, DownloadGrowsByOneLinePerEntryAndIsNeverRewritten)
{
    const QString download = HandheldFiles::DownloadPath(Folder());
    // A missing file is made holding the one line.
    EXPECT_EQ(HandheldFiles::AppendToDownload(Folder(), QStringLiteral("03/01/06\tTR\t3M\t\t\tA\t")).outcome,
              HandheldFiles::Appended::Yes);
    EXPECT_EQ(ReadBytes(download), QByteArray("03/01/06\tTR\t3M\t\t\tA\t\r"));

    // What the companion left there (even in another encoding) stays byte for byte.
    const QByteArray before("older line in Latin-1: Caf\xe9\r");
    WriteBytes(download, before);
    HandheldFiles::AppendToDownload(Folder(), QStringLiteral("03/02/06\tTR\t3M\t\t\tCaf\u00e9\t"));
    HandheldFiles::AppendToDownload(Folder(), QStringLiteral("03/03/06\tTR\t3M\t\t\ttwo\nlines\t"));
    EXPECT_EQ(ReadBytes(download),
              before + "03/02/06\tTR\t3M\t\t\tCaf\xc3\xa9\t\r" + "03/03/06\tTR\t3M\t\t\ttwo lines\t\r");
}

TEST_F(HandheldFilesTest, ADownloadThatCannotBeWrittenGetsNothingAndSaysWhy)
{
    const HandheldFiles::AppendResult missing = HandheldFiles::AppendToDownload(Path("gone/"), QStringLiteral("x"));
    EXPECT_EQ(missing.outcome, HandheldFiles::Appended::Failed);
    EXPECT_TRUE(
        missing.message.startsWith(QStringLiteral("The entry was saved in the log, but it could not be added")));
    EXPECT_FALSE(QFileInfo::exists(Path("gone")));

    const QString download = HandheldFiles::DownloadPath(Folder());
    WriteBytes(download, "kept\r");
    QFile::setPermissions(download, QFile::ReadOwner);
    if (QFileInfo(download).isWritable()) {
        QFile::setPermissions(download, QFile::ReadOwner | QFile::WriteOwner);
        GTEST_SKIP() << "this user may write read-only files";
    }
    const HandheldFiles::AppendResult readOnly = HandheldFiles::AppendToDownload(Folder(), QStringLiteral("x"));
    QFile::setPermissions(download, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readOnly.outcome, HandheldFiles::Appended::ReadOnly);
    EXPECT_EQ(readOnly.message, QStringLiteral("Download is a read-only file!"));
    EXPECT_EQ(ReadBytes(download), QByteArray("kept\r"));
}

TEST_F(HandheldFilesTest, TakingTheUploadReplacesTheLastOneInOneStep)
{
    WriteBytes(HandheldFiles::UploadPath(Folder()), "new upload\r");
    WriteBytes(HandheldFiles::PreviousUploadPath(Folder()), "merged last time\r");
    const HandheldFiles::TakeResult taken = HandheldFiles::TakeUpload(Folder(), "new upload\r", {});
    EXPECT_EQ(taken.outcome, HandheldFiles::Taken::Renamed);
    EXPECT_FALSE(taken.newUploadWaits);
    EXPECT_EQ(taken.problem, QString());
    EXPECT_FALSE(QFileInfo::exists(HandheldFiles::UploadPath(Folder())));
    EXPECT_EQ(ReadBytes(HandheldFiles::PreviousUploadPath(Folder())), QByteArray("new upload\r"));
}

TEST_F(HandheldFilesTest, OnlyTheUploadThatWasReadTakesTheMergedOnesName)
{
    // The companion may write a new upload between the reading of the old one and its renaming: the
    // new one keeps its name and waits, and only the bytes read become "Palm Log (previous)". One it
    // added to stays as it is: what came after the bytes read waits for the next start.
    const QByteArray read = "03/01/06\tTR\t3M\t\t\tread\t\r";
    struct Case
    {
        const char* what;
        std::optional<QByteArray> now; // "Palm Log" when it is taken; nothing: gone
        HandheldFiles::Taken outcome;
        bool waits;
    };
    const Case cases[] = {
        {"the same bytes", read, HandheldFiles::Taken::Renamed, false},
        {"other bytes of the same length", "03/02/06\tTR\t3M\t\t\tnew!\t\r", HandheldFiles::Taken::SetAside, true},
        {"more entries", read + "03/02/06\tTR\t3M\t\t\tnew\t\r", HandheldFiles::Taken::Grown, false},
        {"fewer bytes", read.first(10), HandheldFiles::Taken::SetAside, true},
        {"empty", QByteArray(), HandheldFiles::Taken::SetAside, true},
        {"gone", std::nullopt, HandheldFiles::Taken::SetAside, false},
    };
    const QString upload = HandheldFiles::UploadPath(Folder());
    const QString previous = HandheldFiles::PreviousUploadPath(Folder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(upload);
        WriteBytes(previous, "merged last time\r");
        if (c.now)
            WriteBytes(upload, *c.now);
        const HandheldFiles::TakeResult taken = HandheldFiles::TakeUpload(Folder(), read, {});
        EXPECT_EQ(taken.outcome, c.outcome);
        EXPECT_EQ(taken.newUploadWaits, c.waits);
        EXPECT_EQ(taken.problem, QString());
        EXPECT_EQ(ReadBytes(previous),
                  c.outcome == HandheldFiles::Taken::Grown ? QByteArray("merged last time\r") : read);
        if (c.outcome == HandheldFiles::Taken::Renamed || !c.now)
            EXPECT_FALSE(QFileInfo::exists(upload));
        else
            EXPECT_EQ(ReadBytes(upload), *c.now);
    }

    // A rename that fails leaves both names as they were.
    QDir(Folder()).remove(QStringLiteral("Palm Log (previous)"));
    QDir(Folder()).mkpath(QStringLiteral("Palm Log (previous)/in the way"));
    WriteBytes(upload, read);
    const HandheldFiles::TakeResult failed = HandheldFiles::TakeUpload(Folder(), read, {});
    EXPECT_EQ(failed.outcome, HandheldFiles::Taken::Failed);
    EXPECT_NE(failed.problem, QString());
    EXPECT_EQ(ReadBytes(upload), read);
}

} // namespace

namespace {

// Merges the file at path with no more than 256 MB of memory to spare, says what came of it and ends
// the process: 0 when the file was refused.
[[noreturn]] void MergeWithLittleMemory(const QString& path)
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t spare = rlim_t(256) << 20;
    const rlim_t now = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
    rlimit limit{};
    limit.rlim_cur = now + spare;
    limit.rlim_max = now + spare;
    setrlimit(RLIMIT_AS, &limit);
    const MergeFile::ReadResult r = MergeFile::Read(path, false);
    std::fprintf(stderr, "%s\n", r.message.toUtf8().constData());
    std::_Exit(r.ok ? 1 : 0);
}

// ---- The record of which entries of the upload a saved log holds ----

class MergedRecordTest : public HandheldFilesTest
{
protected:
    void SetUp() override
    {
        HandheldFilesTest::SetUp();
        Platform::SetPreferencesFolder(Path(QStringLiteral("Prefs")) + QLatin1Char('/'));
        QDir().mkpath(Path(QStringLiteral("Palm")));
        palm = Path(QStringLiteral("Palm")) + QLatin1Char('/');
        log = Path(QStringLiteral("Log.kov"));
        WriteBytes(log, Lines({"03/05/06\tTR\t3M\t\t\tlog A\t"}));
        upload = Lines({"03/01/06\tTR\t3M\t\t\tE1\t", "03/02/06\tTR\t3M\t\t\tE2\t", "03/03/06\tTR\t3M\t\t\tE3\t"});
        WriteBytes(HandheldFiles::UploadPath(palm), upload);
    }
    void TearDown() override
    {
        Platform::SetPreferencesFolder(std::nullopt);
        LogFile::openDiskState = {};
        HandheldFilesTest::TearDown();
    }
    HandheldFiles::MergedUpload Now() const
    {
        return {palm, upload, upload.size(), 3, log, {}, HandheldFiles::PlaceOf(palm), {}};
    }
    // How many of the upload's entries a log may hold: held, or looked for.
    static qsizetype MayBeInLog(const HandheldFiles::Held& held)
    {
        return std::count_if(held.byEntry.cbegin(), held.byEntry.cend(),
                             [](HandheldFiles::Entry e) { return e != HandheldFiles::Entry::Fresh; });
    }
    // The first n entries of the upload: their bytes' length and digest (and a count of `said`
    // entries, where the record contradicts itself).
    QByteArray Part(const char* prefix, int n, int said = -1) const
    {
        const QByteArray bytes = upload.first(n * kLineBytes);
        return QByteArray(prefix) + "Entries=" + QByteArray::number(said < 0 ? n : said) + "\r" + prefix +
               "Merged=" + QByteArray::number(bytes.size()) + "\r" + prefix +
               "SHA-256=" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "\r" + prefix +
               "Log=" + log.toUtf8() + "\r";
    }
    QByteArray UploadLine() const { return "Upload=" + HandheldFiles::UploadKey(palm) + "\r"; }
    // How a record names an entry of the upload ("E1" for its first): the XXH3 of its fields (its line
    // without the empty fields at its end), in hexadecimal.
    static QByteArray EntryFieldsXxh3(const QByteArray& text)
    {
        const QByteArray line = QByteArray(DateOf(text)) + "\tTR\t3M\t\t\t" + text;
        return QByteArray::number(XXH3_64bits(line.constData(), size_t(line.size())), 16).rightJustified(16, '0');
    }
    // How earlier versions named it: the XXH3 of its line as it stands.
    static QByteArray EntryXxh3(const QByteArray& text, const char* date = nullptr)
    {
        const QByteArray line = QByteArray(date != nullptr ? date : DateOf(text)) + "\tTR\t3M\t\t\t" + text + "\t";
        return QByteArray::number(XXH3_64bits(line.constData(), size_t(line.size())), 16).rightJustified(16, '0');
    }
    static const char* DateOf(const QByteArray& text)
    {
        return text == "E1" ? "03/01/06" : text == "E2" ? "03/02/06" : "03/03/06";
    }
    static constexpr int kLineBytes = 21; // each entry of the upload, with its line end
    QString palm;
    QString log;
    QByteArray upload;
};

TEST_F(MergedRecordTest, WhatALogHoldsIsKnownOnlyOnceTheLogIsFoundAsTheSaveSaid)
{
    const LogDiskState onDisk = LogFile::DiskStateOf(log);
    const QByteArray logState = "Log Size=" + QByteArray::number(onDisk.size) +
                                "\rLog XXH3=" + QByteArray::number(onDisk.hash, 16).rightJustified(16, '0') + "\r";
    const QByteArray otherState = "Log Size=" + QByteArray::number(onDisk.size + 1) + "\rLog XXH3=00000000000000ff\r";
    // The log as the merge found it is the log on disk: the save never happened.
    const QByteArray stateBefore = "Log Size Before=" + QByteArray::number(onDisk.size) +
                                   "\rLog XXH3 Before=" + QByteArray::number(onDisk.hash, 16).rightJustified(16, '0') +
                                   "\r";
    const QByteArray otherBefore =
        "Log Size Before=" + QByteArray::number(onDisk.size) + "\rLog XXH3 Before=00000000000000ff\r";
    // Two entries of another upload, 42 bytes.
    const QByteArray otherUploadBytes = Lines({"03/09/06\tTR\t7M\t\t\tN1\t", "03/10/06\tTR\t7M\t\t\tN2\t"});
    ASSERT_EQ(otherUploadBytes.size(), 42);
    const QByteArray otherDigest = QCryptographicHash::hash(otherUploadBytes, QCryptographicHash::Sha256).toHex();
    const QByteArray otherUpload = "Entries=2\rMerged=42\rSHA-256=" + otherDigest + "\rLog=" + log.toUtf8() + "\r";
    const QByteArray pendingOther =
        "Pending Entries=2\rPending Merged=42\rPending SHA-256=" + otherDigest + "\rPending Log=" + log.toUtf8() + "\r";
    using Unsure = HandheldFiles::Unsure;
    const struct
    {
        const char* name;
        std::optional<QByteArray> record;
        qsizetype entries;
        qsizetype maybe;
        Unsure why;
        qint64 knownAfter; // what the record to write again says is known
        bool pendingAfter;
        QByteArray previous = {}; // what "Palm Log (previous)" holds, when it is there
    } cases[] = {
        {"no record", std::nullopt, 0, 0, Unsure::No, 0, false},
        {"known", UploadLine() + Part("", 2), 2, 2, Unsure::No, 2, false},
        {"a save that came true", UploadLine() + Part("", 2) + Part("Pending ", 3) + logState, 3, 3, Unsure::No, 3,
         false},
        {"a save that did not come true", UploadLine() + Part("", 2) + Part("Pending ", 3) + otherState, 2, 3,
         Unsure::Unsettled, 2, true},
        {"the previous version's saved record", UploadLine() + Part("", 2) + "Saved=1\rLog Size=-1\rLog Hash=0\r", 2, 2,
         Unsure::No, 2, false},
        // Its hash of the log is not this version's: never taken for a proof.
        {"the previous version's unsaved record",
         UploadLine() + Part("", 2) + "Saved=0\rLog Size=" + QByteArray::number(onDisk.size) +
             "\rLog Hash=" + QByteArray::number(onDisk.hash) + "\r",
         0, 2, Unsure::Unsettled, 0, true},
        {"an upload changed within what is known",
         UploadLine() + "Entries=2\rMerged=42\rSHA-256=" + QByteArray(64, 'a') + "\rLog=" + log.toUtf8() + "\r", 0, 3,
         Unsure::Changed, 0, true},
        {"an upload changed within what a save holds",
         UploadLine() + Part("", 1) + "Pending Entries=2\rPending Merged=42\rPending SHA-256=" + QByteArray(64, 'a') +
             "\rPending Log=" + log.toUtf8() + "\r" + otherState,
         1, 3, Unsure::Changed, 1, true},
        {"cut short", UploadLine() + "Entries=2\rMerg", 0, 3, Unsure::Unreadable, 0, true},
        {"a key twice", UploadLine() + Part("", 2) + "Entries=3\r", 0, 3, Unsure::Unreadable, 0, true},
        {"a pending state without the log's hash", UploadLine() + Part("", 2) + Part("Pending ", 3) + "Log Size=1\r", 0,
         3, Unsure::Unreadable, 0, true},
        {"about another upload", "Upload=/elsewhere/Palm Log\r" + Part("", 2), 0, 0, Unsure::No, 0, false},
        {"a save known never to have happened",
         UploadLine() + Part("", 2) + Part("Pending ", 3) + otherState + stateBefore, 2, 2, Unsure::No, 2, false},
        {"a save that found another log", UploadLine() + Part("", 2) + Part("Pending ", 3) + otherState + otherBefore,
         2, 3, Unsure::Unsettled, 2, true},
        // The record's counts disagree with the bytes it names.
        {"more entries than its bytes hold", UploadLine() + Part("", 1, 1000), 0, 3, Unsure::Unreadable, 0, true},
        {"fewer entries than its bytes hold", UploadLine() + Part("", 3, 0), 0, 3, Unsure::Unreadable, 0, true},
        {"fewer pending entries than their bytes hold",
         UploadLine() + Part("", 1) + Part("Pending ", 3, 2) + otherState, 0, 3, Unsure::Unreadable, 0, true},
        // An upload this program kept as "Palm Log (previous)" itself: the "Palm Log" here is another one.
        {"about an upload set aside", UploadLine() + otherUpload + "Kept As Previous=1\r", 0, 0, Unsure::No, 0, false},
        // A pending state begins with the known state's bytes and counts at least its entries, or the
        // record contradicts itself.
        {"about an upload set aside, a save pending",
         UploadLine() + otherUpload + "Kept As Previous=1\r" + Part("Pending ", 3) + otherState, 0, 3,
         Unsure::Unreadable, 0, true},
        {"a pending state that does not begin with the known one",
         UploadLine() + otherUpload + Part("Pending ", 3) + otherState, 0, 3, Unsure::Unreadable, 0, true},
        {"a pending state shorter than the known one", UploadLine() + Part("", 3) + Part("Pending ", 1) + logState, 0,
         3, Unsure::Unreadable, 0, true},
        // The upload a save was writing was settled (another copy of the program saved and renamed it):
        // a "Palm Log" that begins with neither state's bytes is another upload.
        {"a save pending of an upload now kept as the previous one",
         UploadLine() + Part("", 0) + pendingOther + otherState, 0, 0, Unsure::No, 0, false, otherUploadBytes},
        {"a save pending of an upload the previous one is not", UploadLine() + Part("", 0) + pendingOther + otherState,
         0, 3, Unsure::Changed, 0, true, "another\r"},
        {"known entries of an upload now kept as the previous one, a save of more pending",
         UploadLine() + otherUpload + "Pending Entries=3\rPending Merged=43\rPending SHA-256=" + QByteArray(64, 'b') +
             "\rPending Log=" + log.toUtf8() + "\r" + otherState,
         0, 0, Unsure::No, 0, false, otherUploadBytes},
        // A record that names its entries by their text: an upload the companion rewrote (other line
        // ends, an entry changed) is told entry by entry, and what a saved log holds is never looked
        // for in the log, where the user may have deleted or corrected it.
        {"entries named, the upload rewritten",
         UploadLine() + "Entries=2\rMerged=44\rSHA-256=" + QByteArray(64, 'a') + "\rLog=" + log.toUtf8() +
             "\rEntry XXH3=" + EntryXxh3("E1") + "," + EntryXxh3("E2") + "\r",
         2, 2, Unsure::Changed, 0, false},
        {"entries named, the upload rewritten, a save of one more pending",
         UploadLine() + "Entries=2\rMerged=44\rSHA-256=" + QByteArray(64, 'a') + "\rLog=" + log.toUtf8() +
             "\rEntry XXH3=" + EntryXxh3("E1") + "," + EntryXxh3("E2") +
             "\rPending Entries=3\rPending Merged=66\rPending SHA-256=" + QByteArray(64, 'b') +
             "\rPending Log=" + log.toUtf8() + "\rPending Entry XXH3=" + EntryXxh3("E1") + "," + EntryXxh3("E2") + "," +
             EntryXxh3("E3") + "\r" + otherState,
         2, 3, Unsure::Unsettled, 0, true},
        {"entries of an earlier upload named beyond the first ones",
         UploadLine() + Part("", 0) + "Entry XXH3=" + EntryXxh3("E2") + "\r", 1, 1, Unsure::Changed, 0, false},
        {"entries named that are not the ones its bytes hold",
         UploadLine() + Part("", 2) + "Entry XXH3=" + EntryXxh3("E3") + "," + EntryXxh3("E1") + "\r", 0, 3,
         Unsure::Unreadable, 0, true},
        {"fewer entries named than counted", UploadLine() + Part("", 2) + "Entry XXH3=" + EntryXxh3("E1") + "\r", 0, 3,
         Unsure::Unreadable, 0, true},
    };
    const QString record = HandheldFiles::RecordPath(palm);
    for (const auto& c : cases) {
        QFile::remove(record);
        QFile::remove(HandheldFiles::PreviousUploadPath(palm));
        if (!c.previous.isEmpty())
            WriteBytes(HandheldFiles::PreviousUploadPath(palm), c.previous);
        if (c.record) {
            QDir().mkpath(QFileInfo(record).absolutePath());
            WriteBytes(record, *c.record);
        }
        const HandheldFiles::Held held = HandheldFiles::AlreadyMerged(Now());
        EXPECT_EQ(held.entries, c.entries) << c.name;
        EXPECT_EQ(MayBeInLog(held), c.maybe) << c.name;
        EXPECT_EQ(held.byEntry.size(), 3) << c.name;
        EXPECT_EQ(held.why, c.why) << c.name;
        EXPECT_EQ(held.record.known.entries, c.knownAfter) << c.name;
        EXPECT_EQ(held.record.pending.has_value(), c.pendingAfter) << c.name;
        EXPECT_EQ(held.record.upload, HandheldFiles::UploadKey(palm)) << c.name;
        EXPECT_EQ(QFileInfo::exists(record), c.record.has_value()) << c.name << ": nothing is removed";
    }
}

TEST_F(MergedRecordTest, TheRecordIsWrittenLineByLineAndReadBackAsWritten)
{
    HandheldFiles::MergedUpload merged = Now();
    merged.entriesBytes = 2 * kLineBytes;
    merged.entries = 2;
    merged.known = {1, kLineBytes,
                    QCryptographicHash::hash(upload.first(kLineBytes), QCryptographicHash::Sha256).toHex(), log};
    HandheldFiles::MergedRecord record = HandheldFiles::RecordOf(merged);
    record.logSize = 1234;
    record.logHash = 0xabcdef;
    const HandheldFiles::Written written = HandheldFiles::WriteRecord(HandheldFiles::PlaceOf(palm), record);
    ASSERT_EQ(written.problem, QString());
    const QByteArray key = QFileInfo(palm).canonicalFilePath().toUtf8() + "/Palm Log";
    EXPECT_EQ(HandheldFiles::UploadKey(palm), key);
    EXPECT_EQ(ReadBytes(HandheldFiles::RecordPath(palm)), written.bytes);
    EXPECT_EQ(ReadBytes(HandheldFiles::RecordPath(palm)),
              "Upload=" + key + "\rEntries=1\rMerged=21\rSHA-256=" +
                  QCryptographicHash::hash(upload.first(21), QCryptographicHash::Sha256).toHex() +
                  "\rLog=" + log.toUtf8() + "\rPending Entries=2\rPending Merged=42\rPending SHA-256=" +
                  QCryptographicHash::hash(upload.first(42), QCryptographicHash::Sha256).toHex() +
                  "\rPending Log=" + log.toUtf8() + "\rPending Entry Fields XXH3=" + EntryFieldsXxh3("E1") + "," +
                  EntryFieldsXxh3("E2") + "\rLog Size=1234\rLog XXH3=0000000000abcdef\r");
    // Read back: the save did not come true (no log of that size), so one entry is known and the
    // second may be in the log.
    const HandheldFiles::Held held = HandheldFiles::AlreadyMerged(Now());
    EXPECT_EQ(held.entries, 1);
    EXPECT_EQ(MayBeInLog(held), 2);
    EXPECT_EQ(held.record.logHash, 0xabcdefu);
    // It came true: known from then on.
    HandheldFiles::MergedRecord settled = held.record;
    EXPECT_FALSE(HandheldFiles::Settle(settled, 1234, 0xabcdee));
    EXPECT_TRUE(HandheldFiles::Settle(settled, 1234, 0xabcdef));
    EXPECT_EQ(settled.known.entries, 2);
    EXPECT_FALSE(settled.pending);
}

TEST_F(MergedRecordTest, TheSameFolderReachedThroughALinkFindsTheSameRecord)
{
    const QString link = Path(QStringLiteral("Palm link"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Palm")), link));
    const QString throughLink = link + QLatin1Char('/');
    const QString spelled = Path(QStringLiteral("Palm/../Palm/"));
    EXPECT_EQ(HandheldFiles::UploadKey(throughLink), HandheldFiles::UploadKey(palm));
    EXPECT_EQ(HandheldFiles::UploadKey(spelled), HandheldFiles::UploadKey(palm));
    EXPECT_EQ(HandheldFiles::RecordPath(throughLink), HandheldFiles::RecordPath(palm));
    // The previous version named the record by the path as it was given: still found, and gone once
    // this version writes its own.
    const QString before = HandheldFiles::UnresolvedRecordPath(throughLink);
    ASSERT_NE(before, HandheldFiles::RecordPath(palm));
    QDir().mkpath(QFileInfo(before).absolutePath());
    WriteBytes(before, "Upload=" + HandheldFiles::UploadPath(throughLink).toUtf8() + "\r" + Part("", 2) +
                           "Saved=1\rLog Size=-1\rLog Hash=0\r");
    HandheldFiles::MergedUpload now = Now();
    now.folder = throughLink;
    now.place = HandheldFiles::PlaceOf(throughLink);
    const HandheldFiles::Held held = HandheldFiles::AlreadyMerged(now);
    EXPECT_EQ(held.entries, 2);
    ASSERT_EQ(HandheldFiles::WriteRecord(HandheldFiles::PlaceOf(throughLink), held.record).problem, QString());
    EXPECT_FALSE(QFileInfo::exists(before));
    EXPECT_EQ(HandheldFiles::AlreadyMerged(Now()).entries, 2);
}

// The record is about the folder as the file system names it, also while a link on the way leads to a
// folder that is away (a device unplugged): its record is found all the same.
TEST_F(MergedRecordTest, AFolderReachedThroughALinkWhoseTargetIsAwayFindsItsRecord)
{
    const QByteArray key = HandheldFiles::UploadKey(palm);
    const QString record = HandheldFiles::RecordPath(palm);
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Disks"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Palm")), Path(QStringLiteral("Palm link"))));
    // A link to a link, and a relative link to a folder holding the Palm folder's link.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Palm link")), Path(QStringLiteral("Second link"))));
    ASSERT_TRUE(QFile::link(QStringLiteral(".."), Path(QStringLiteral("Disks/Up"))));
    const QString ways[] = {
        Path(QStringLiteral("Palm link/")),
        Path(QStringLiteral("Second link/")),
        Path(QStringLiteral("Disks/Up/Palm link/")),
        Path(QStringLiteral("Disks/../Second link/./")),
    };
    for (const QString& way : ways) {
        EXPECT_EQ(HandheldFiles::UploadKey(way), key) << way.toStdString();
    }
    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("Palm")), Path(QStringLiteral("Palm away"))));
    for (const QString& way : ways) {
        EXPECT_EQ(HandheldFiles::UploadKey(way), key) << way.toStdString() << ", the folder away";
        EXPECT_EQ(HandheldFiles::RecordPath(way), record) << way.toStdString() << ", the folder away";
    }
    // A loop of links ends.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Loop B")), Path(QStringLiteral("Loop A"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Loop A")), Path(QStringLiteral("Loop B"))));
    EXPECT_FALSE(HandheldFiles::UploadKey(Path(QStringLiteral("Loop A/"))).isEmpty());
}

// Every start settles every record against the log it names, whatever log the window opens and
// whichever Palm folder the record is about; opening a log settles the records about it.
TEST_F(MergedRecordTest, EveryRecordIsSettledAgainstTheLogItNames)
{
    const LogDiskState onDisk = LogFile::DiskStateOf(log);
    const auto pendingRecord = [&](const QString& folder, qint64 size, quint64 hash) {
        HandheldFiles::MergedUpload merged = Now();
        merged.folder = folder;
        merged.place = HandheldFiles::PlaceOf(folder);
        merged.known = {0, 0, QCryptographicHash::hash("", QCryptographicHash::Sha256).toHex(), log};
        HandheldFiles::MergedRecord record = HandheldFiles::RecordOf(merged);
        record.logSize = size;
        record.logHash = hash;
        EXPECT_EQ(HandheldFiles::WriteRecord(merged.place, record).problem, QString());
        return HandheldFiles::RecordPath(folder);
    };
    // A record about this Palm folder whose save came true, one about a folder that is gone, and one
    // whose save did not come true.
    const QString here = pendingRecord(palm, onDisk.size, onDisk.hash);
    const QString gone = pendingRecord(Path(QStringLiteral("Gone/")), onDisk.size, onDisk.hash);
    const QString notTrue = pendingRecord(Path(QStringLiteral("Third/")), onDisk.size + 1, onDisk.hash);
    const QByteArray unsettled = ReadBytes(notTrue);
    // Opening another log settles nothing.
    HandheldFiles::SettleRecords(Path(QStringLiteral("Other.kov")));
    EXPECT_TRUE(ReadBytes(here).contains("Pending "));
    HandheldFiles::SettleRecords(log);
    EXPECT_FALSE(ReadBytes(here).contains("Pending "));
    EXPECT_TRUE(ReadBytes(here).contains("\rEntries=3\r"));
    EXPECT_FALSE(ReadBytes(gone).contains("Pending "));
    EXPECT_EQ(ReadBytes(notTrue), unsettled);
    // A record that cannot be read is left as it is.
    const QString damaged = QFileInfo(here).absolutePath() + QLatin1Char('/') + QString(64, QLatin1Char('e'));
    WriteBytes(damaged, "Upload=cut sh");
    HandheldFiles::SettleRecords();
    EXPECT_EQ(ReadBytes(damaged), "Upload=cut sh");
    EXPECT_EQ(ReadBytes(notTrue), unsettled);
}

// A save that did not replace the log takes back the record it wrote, unless another copy of the
// program wrote the record since.
TEST_F(MergedRecordTest, ARecordWrittenForASaveThatNeverCameIsTakenBack)
{
    const QString record = HandheldFiles::RecordPath(palm);
    QDir().mkpath(QFileInfo(record).absolutePath());
    const QByteArray before = UploadLine() + Part("", 1);
    const QByteArray written =
        UploadLine() + Part("", 1) + Part("Pending ", 3) + "Log Size=5\rLog XXH3=00000000000000ff\r";
    const QByteArray another = UploadLine() + Part("", 2);
    const HandheldFiles::RecordPlace place = HandheldFiles::PlaceOf(palm);
    WriteBytes(record, written);
    HandheldFiles::PutRecordBack(place, before, written);
    EXPECT_EQ(ReadBytes(record), before);
    WriteBytes(record, another);
    HandheldFiles::PutRecordBack(place, before, written);
    EXPECT_EQ(ReadBytes(record), another);
    // With none before, the record written stays: its entries are looked for.
    WriteBytes(record, written);
    HandheldFiles::PutRecordBack(place, std::nullopt, written);
    EXPECT_EQ(ReadBytes(record), written);
}

// A merged file that does not fit in memory is refused with a message instead of ending the program.
// Run in a child process whose memory is held low, so that the machine running the test keeps its own.
// Built with AddressSanitizer, the program needs its allocator to fail as the system's does (see
// __asan_default_options below).
TEST(MergeFileRead, AFileThatDoesNotFitInMemoryIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Huge.kov"));
    {
        QFile sparse(path);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(900LL * 1024 * 1024));
    }
    // Forked where it stands, the child reads the file this test made: a child started afresh would
    // make a folder of its own and, ending without its destructors, leave it behind.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(MergeWithLittleMemory(path), testing::ExitedWithCode(0),
                "\"Huge.kov\" was not merged: there is not enough memory to read it");
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
#define STRIVELOG_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRIVELOG_TEST_ASAN 1
#endif
#endif
#if defined(STRIVELOG_TEST_ASAN)
// AddressSanitizer's allocator ends the program on an allocation it cannot make, where the system's
// returns nothing and new throws std::bad_alloc: the refusal of a file too big for memory could not
// be tested. Read before main, so this holds however the program is run; ASAN_OPTIONS can still
// override it.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif
