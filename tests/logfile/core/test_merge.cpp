// Merging: which lines of a merged log or of the handheld's upload are entries, where the entries
// land in the open log, the "Download" file the handheld collects saved entries from, and the take of
// its upload out of the Palm folder.

#include "LogFileTestSupport.h"
#include "app/MergeFile.h"
#include "handheld/Download.h"
#include "handheld/HandheldSteps.h"
#include "handheld/MergedCopies.h"
#include "handheld/TakeUpload.h"
#include "lists/EntryRows.h"
#include "model/LogModel.h"
#include "model/LogViews.h"
#include "platform/PreferencesFolder.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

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

// The upload is taken whole before it is read (see TakeUpload): a last line without its line end is
// as much an entry as any other.
TEST(MergeFileRead, AnUploadsLastLineIsAnEntryWithOrWithoutItsLineEnd)
{
    const QString a = QStringLiteral("03/01/06\tTR\t3M\t\t\tA\t");
    const QString b = QStringLiteral("03/02/06\tTR\t4M\t\t\tB");
    const struct
    {
        const char* what;
        QByteArray bytes;
        QStringList entries;
    } cases[] = {
        {"ended by CR", a.toUtf8() + "\r" + b.toUtf8() + "\r", {a, b}},
        {"not ended", a.toUtf8() + "\r" + b.toUtf8(), {a, b}},
        {"not ended, after CR LF", a.toUtf8() + "\r\n" + b.toUtf8(), {a, b}},
        {"not ended, after LF", a.toUtf8() + "\n" + b.toUtf8(), {a, b}},
        {"the only line, not ended", b.toUtf8(), {b}},
        {"too short for an entry, not ended", a.toUtf8() + "\r03/02/06\tTR", {a}},
        {"its sports, not ended", a.toUtf8() + "\rSports List: 1\rRunning\tRMmpm", {a}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Entries(c.bytes, true), c.entries) << c.what;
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

class DownloadTest : public LogFileFixture
{
protected:
    QString Folder() const { return dir.path() + QLatin1Char('/'); }
};

TEST_F(DownloadTest, DownloadGrowsByOneLinePerEntryAndIsNeverRewritten)
{
    const QString download = Download::DownloadPath(Folder());
    // A missing file is made holding the one line.
    EXPECT_EQ(Download::AppendToDownload(Folder(), QStringLiteral("03/01/06\tTR\t3M\t\t\tA\t")).outcome,
              Download::Appended::Yes);
    EXPECT_EQ(ReadBytes(download), QByteArray("03/01/06\tTR\t3M\t\t\tA\t\r"));

    // What the companion left there (even in another encoding) stays byte for byte.
    const QByteArray before("older line in Latin-1: Caf\xe9\r");
    WriteBytes(download, before);
    Download::AppendToDownload(Folder(), QStringLiteral("03/02/06\tTR\t3M\t\t\tCaf\u00e9\t"));
    Download::AppendToDownload(Folder(), QStringLiteral("03/03/06\tTR\t3M\t\t\ttwo\nlines\t"));
    EXPECT_EQ(ReadBytes(download),
              before + "03/02/06\tTR\t3M\t\t\tCaf\xc3\xa9\t\r" + "03/03/06\tTR\t3M\t\t\ttwo lines\t\r");
}

TEST_F(DownloadTest, ADownloadThatCannotBeWrittenGetsNothingAndSaysWhy)
{
    const Download::AppendResult missing = Download::AppendToDownload(Path("gone/"), QStringLiteral("x"));
    EXPECT_EQ(missing.outcome, Download::Appended::Failed);
    EXPECT_TRUE(
        missing.message.startsWith(QStringLiteral("The entry was saved in the log, but it could not be added")));
    EXPECT_FALSE(QFileInfo::exists(Path("gone")));

    const QString download = Download::DownloadPath(Folder());
    WriteBytes(download, "kept\r");
    QFile::setPermissions(download, QFile::ReadOwner);
    if (QFileInfo(download).isWritable()) {
        QFile::setPermissions(download, QFile::ReadOwner | QFile::WriteOwner);
        GTEST_SKIP() << "this user may write read-only files";
    }
    const Download::AppendResult readOnly = Download::AppendToDownload(Folder(), QStringLiteral("x"));
    QFile::setPermissions(download, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(readOnly.outcome, Download::Appended::ReadOnly);
    EXPECT_EQ(readOnly.message, QStringLiteral("Download is a read-only file!"));
    EXPECT_EQ(ReadBytes(download), QByteArray("kept\r"));
}

// ---- Taking the upload out of the Palm folder ----

class TakeUploadTest : public LogFileFixture
{
protected:
    void SetUp() override
    {
        LogFileFixture::SetUp();
        palm = Path(QStringLiteral("Palm")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(palm));
        Platform::SetPreferencesFolder(Path(QStringLiteral("Prefs")) + QLatin1Char('/'));
        ASSERT_EQ(MergedCopies::Ready(), QString());
        // The files here are written whole before the take: none of them is still being written.
        TakeUpload::settleTime = std::chrono::milliseconds(1);
        HandheldSteps::reached = [this](const QString& step) {
            steps << step;
            if (const auto act = at.find(step); act != at.end())
                act->second();
        };
    }
    void TearDown() override
    {
        HandheldSteps::reached = nullptr;
        TakeUpload::settleTime = std::chrono::milliseconds(1000);
        MergedCopies::LetGoAll();
        Platform::SetPreferencesFolder(std::nullopt);
        LogFileFixture::TearDown();
    }
    // Looks, takes under the lock and claims, as a start does; the copies held then.
    QStringList Take(TakeUpload::Result* result = nullptr)
    {
        const TakeUpload::Waiting waiting = TakeUpload::Look(palm);
        const MergedCopies::TakeLock lock;
        EXPECT_EQ(lock.problem, QString());
        const TakeUpload::Result taken = TakeUpload::Take(palm, waiting.upload);
        if (result != nullptr)
            *result = taken;
        QStringList held = MergedCopies::Claim().held;
        held.removeIf([&taken](const QString& id) { return taken.unfinished.contains(id); });
        return held;
    }
    static QByteArray CopyBytes(const QString& id)
    {
        QString why;
        return MergedCopies::Bytes(id, why).value_or("<unreadable: " + why.toUtf8() + ">");
    }
    // What the Palm folder holds, hidden files included.
    QStringList PalmFiles() const
    {
        return QDir(palm).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString palm;
    QStringList steps;
    std::map<QString, std::function<void()>> at; // what happens at a step of the take
};

TEST_F(TakeUploadTest, TheUploadIsTakenWholeAndBecomesThePreviousOne)
{
    WriteBytes(TakeUpload::UploadPath(palm), "new upload\r");
    WriteBytes(TakeUpload::PreviousPath(palm), "merged last time\r");
    const TakeUpload::Waiting waiting = TakeUpload::Look(palm);
    EXPECT_TRUE(waiting.upload);
    EXPECT_EQ(waiting.problem, QString());
    TakeUpload::Result result;
    const QStringList held = Take(&result);
    EXPECT_EQ(result.notTaken, QString());
    EXPECT_TRUE(result.unfinished.isEmpty());
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(CopyBytes(held[0]), QByteArray("new upload\r"));
    EXPECT_EQ(PalmFiles(), QStringList{QStringLiteral("Palm Log (previous)")});
    EXPECT_EQ(ReadBytes(TakeUpload::PreviousPath(palm)), QByteArray("new upload\r"));
    steps.removeAll(QStringLiteral("upload read"));    // once, or again while the file keeps changing
    steps.removeAll(QStringLiteral("upload watched")); // as often as the wait for the handheld looks
    EXPECT_EQ(steps, QStringList({"upload taken", "upload copied", "upload previous"}));
}

// The handheld may write its next upload at any moment of a take: the file taken is the one copied and
// kept as "Palm Log (previous)", and the new one waits, untouched, for the next start.
TEST_F(TakeUploadTest, AnUploadWrittenDuringATakeIsTheNextOne)
{
    const QByteArray taken = "03/01/06\tTR\t3M\t\t\ttaken\t\r";
    const QByteArray next = "03/02/06\tTR\t3M\t\t\tthe next upload\t\r";
    for (const char* step : {"upload taken", "upload copied", "upload previous"}) {
        SCOPED_TRACE(step);
        MergedCopies::LetGoAll();
        QDir(MergedCopies::Folder()).removeRecursively();
        QFile::remove(TakeUpload::PreviousPath(palm));
        WriteBytes(TakeUpload::UploadPath(palm), taken);
        at = {{QString::fromLatin1(step), [&] { WriteBytes(TakeUpload::UploadPath(palm), next); }}};
        ASSERT_EQ(MergedCopies::Ready(), QString());
        const QStringList held = Take();
        ASSERT_EQ(held.size(), 1);
        EXPECT_EQ(CopyBytes(held[0]), taken);
        EXPECT_EQ(ReadBytes(TakeUpload::PreviousPath(palm)), taken);
        EXPECT_EQ(ReadBytes(TakeUpload::UploadPath(palm)), next);
        EXPECT_TRUE(TakeUpload::Look(palm).upload);
        EXPECT_EQ(PalmFiles(), QStringList({"Palm Log", "Palm Log (previous)"}));
    }
}

// A folder where "Palm Log (previous)" would be: found before the take, the upload stays as it is;
// come during the take, the taken file goes, since its copy holds it and it would be copied again.
TEST_F(TakeUploadTest, AFolderInThePreviousOnesPlaceLeavesNothingTakenTwice)
{
    const QByteArray upload = "03/01/06\tTR\t3M\t\t\tupload\t\r";
    WriteBytes(TakeUpload::UploadPath(palm), upload);
    ASSERT_TRUE(QDir().mkpath(TakeUpload::PreviousPath(palm) + QStringLiteral("/in the way")));
    const TakeUpload::Waiting waiting = TakeUpload::Look(palm);
    EXPECT_FALSE(waiting.upload);
    EXPECT_EQ(waiting.problem,
              QStringLiteral("\"Palm Log (previous)\" there is a folder, so the merged upload could not take its "
                             "name; please move that folder away"));
    {
        const MergedCopies::TakeLock lock;
        const TakeUpload::Result result = TakeUpload::Take(palm, true);
        EXPECT_EQ(result.notTaken, waiting.problem);
    }
    EXPECT_EQ(ReadBytes(TakeUpload::UploadPath(palm)), upload);
    EXPECT_TRUE(MergedCopies::Claim().held.isEmpty());
    EXPECT_TRUE(steps.isEmpty());

    ASSERT_TRUE(QDir(TakeUpload::PreviousPath(palm)).removeRecursively());
    at = {{QStringLiteral("upload copied"),
           [&] { QDir().mkpath(TakeUpload::PreviousPath(palm) + QStringLiteral("/in the way")); }}};
    TakeUpload::Result result;
    const QStringList held = Take(&result);
    EXPECT_TRUE(result.unfinished.isEmpty());
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(CopyBytes(held[0]), upload);
    EXPECT_EQ(PalmFiles(), QStringList{QStringLiteral("Palm Log (previous)")});
    EXPECT_TRUE(QFileInfo(TakeUpload::PreviousPath(palm)).isDir());
    EXPECT_TRUE(TakeUpload::Look(palm).taken.isEmpty());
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
