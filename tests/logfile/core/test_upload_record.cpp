// The record of which entries of the handheld's upload a saved log holds, and the files of the Palm
// folder around it: one rule for telling entries apart, a record that never forgets what a saved log
// holds, a record read within its bounds whatever it holds, one place for each upload's record, and
// nothing written in the Palm folder through a link.

#include "LogFileTestSupport.h"
#include "app/MergeFile.h"
#include "handheld/HandheldFiles.h"
#include "model/Globals.h"
#include "platform/PreferencesFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <optional>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace LogFileTest;

namespace {

using Entry = HandheldFiles::Entry;

QByteArray Upload(const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& e : entries)
        bytes += e.toUtf8() + '\r';
    return bytes;
}

QString E(int n)
{
    return QStringLiteral("03/0%1/06\tTR\t3M\t\t\tentry %1\t").arg(n);
}

class UploadRecordTest : public LogFileFixture
{
protected:
    void SetUp() override
    {
        LogFileFixture::SetUp();
        Platform::SetPreferencesFolder(Path(QStringLiteral("Prefs")) + QLatin1Char('/'));
        QDir().mkpath(Path(QStringLiteral("Palm")));
        palm = Path(QStringLiteral("Palm")) + QLatin1Char('/');
        log = Path(QStringLiteral("Log.kov"));
        WriteBytes(log, Lines({"03/05/06\tTR\t3M\t\t\tlog A\t"}));
    }
    void TearDown() override
    {
        Platform::SetPreferencesFolder(std::nullopt);
        LogFile::openDiskState = {};
        Globals::Reset();
        LogFileFixture::TearDown();
    }
    HandheldFiles::MergedUpload Merged(const QByteArray& bytes) const
    {
        const MergeFile::ReadResult read = MergeFile::Parse(bytes, true, QString());
        return {palm,
                bytes,
                read.entriesBytes,
                read.entries.size(),
                log,
                HandheldFiles::StateOf({}, {}, log, {}),
                HandheldFiles::PlaceOf(palm),
                {}};
    }
    // The record a save of `bytes` leaves when the upload stays "Palm Log" (it could not be renamed),
    // what was known before being `known`.
    HandheldFiles::MergedRecord Saved(const QByteArray& bytes, const HandheldFiles::UploadPart& known) const
    {
        HandheldFiles::MergedUpload merged = Merged(bytes);
        merged.known = known;
        HandheldFiles::MergedRecord record = HandheldFiles::RecordOf(merged);
        record.logSize = 10;
        record.logHash = 20;
        EXPECT_TRUE(HandheldFiles::Settle(record, 10, 20));
        return record;
    }
    HandheldFiles::Held Judge(const HandheldFiles::MergedRecord& record, const QByteArray& bytes) const
    {
        HandheldFiles::ReadRecord read{HandheldFiles::Found::Record, record};
        HandheldFiles::UploadNow now;
        now.bytes = bytes;
        const MergeFile::ReadResult parsed = MergeFile::Parse(bytes, true, QString());
        now.entriesBytes = parsed.entriesBytes;
        now.entries = parsed.entries;
        now.log = log;
        now.key = record.upload;
        return HandheldFiles::Judge(read, false, now, {});
    }
    QString palm;
    QString log;
};

// The record and the look into the log tell entries apart by one rule: the fields of an entry as the
// log keeps it, without the empty ones at its end, its short date zero-filled.
TEST_F(UploadRecordTest, AnEntryIsTheSameEntryWhateverEmptyFieldsEndItOrHowItsDateIsWritten)
{
    const QString entry = QStringLiteral("03/01/06\tTR\t3M\t\t\tfrom the handheld\t");
    struct Case
    {
        const char* what;
        QString text;
        bool same;
    };
    const Case cases[] = {
        {"as it was", entry, true},
        {"without its empty last field", QStringLiteral("03/01/06\tTR\t3M\t\t\tfrom the handheld"), true},
        {"with more empty fields", entry + QStringLiteral("\t\t"), true},
        {"its date not zero-filled", QStringLiteral("3/1/06\tTR\t3M\t\t\tfrom the handheld\t"), true},
        {"another comment", QStringLiteral("03/01/06\tTR\t3M\t\t\tfrom the handheld!\t"), false},
        {"an empty field in the middle dropped", QStringLiteral("03/01/06\tTR\t3M\t\tfrom the handheld\t"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MergeFile::Identity(c.text) == MergeFile::Identity(entry), c.same);
        EXPECT_EQ(HandheldFiles::NameOf(c.text) == HandheldFiles::NameOf(entry), c.same);
        EXPECT_EQ(HandheldFiles::Names(HandheldFiles::NameOf(entry), c.text), c.same);
    }
    // An earlier version named it by its exact text: that name is still matched, by that text only.
    const QByteArray exactText = entry.toUtf8();
    const HandheldFiles::EntryName exact{HandheldFiles::ParseRecord("Upload=x\rEntries=0\rMerged=0\rSHA-256=" +
                                                                        QByteArray(64, 'a') + "\rLog=l\rEntry XXH3=" +
                                                                        QByteArray(16, '0') + "\r",
                                                                    false)
                                             .record.known.names.value(0)
                                             .hash,
                                         true};
    EXPECT_TRUE(exact.exact);
    EXPECT_FALSE(HandheldFiles::Names(exact, entry));
    EXPECT_FALSE(exactText.isEmpty());

    // The look into the log takes the same rule: an entry written without its empty last field is
    // found, one with another comment is not.
    Globals::entry.append(QStringLiteral("03/01/06\tTR\t3M\t\t\tfrom the handheld"));
    Globals::numEntries = 1;
    qsizetype found = 0;
    EXPECT_EQ(MergeFile::NotInLog({entry, cases[4].text}, found), QList<QString>({cases[4].text}));
    EXPECT_EQ(found, 1);
}

// A handheld that writes its upload again without the empty fields at the end of each entry, or with
// its dates written short, rewrites the same entries: those a saved log holds stay held.
TEST_F(UploadRecordTest, ARewriteThatDropsEmptyFieldsKeepsTheEntriesHeld)
{
    const QByteArray first = Upload({E(1), E(2)});
    const HandheldFiles::MergedRecord record = Saved(first, {});
    QStringList rewritten;
    for (int n : {1, 2})
        rewritten << E(n).chopped(1);
    const HandheldFiles::Held held = Judge(record, Upload(rewritten + QStringList{E(3)}));
    EXPECT_EQ(held.byEntry, QList<Entry>({Entry::Held, Entry::Held, Entry::Fresh}));
    EXPECT_EQ(held.entries, 2);
    EXPECT_EQ(held.why, HandheldFiles::Unsure::Changed);
}

// Until the upload is renamed, the record never forgets an entry a saved log holds: a state made
// from a shorter rewrite carries every known entry the rewrite does not account for, as often as it
// was merged.
TEST_F(UploadRecordTest, WhatASavedLogHoldsIsNeverForgottenThroughRewrites)
{
    struct Case
    {
        const char* what;
        QStringList first;       // the upload merged and saved
        QStringList shorter;     // the handheld rewrites it so, and a start finds it all held
        QStringList again;       // then writes this
        QList<Entry> expected;   // what the record says of it
    };
    const QString d1 = E(1);
    const Case cases[] = {
        {"cut short, then whole again", {E(1), E(2), E(3)}, {E(1)}, {E(1), E(2), E(3)},
         {Entry::Held, Entry::Held, Entry::Held}},
        {"cut short, then whole again and one more", {E(1), E(2), E(3)}, {E(1)}, {E(1), E(2), E(3), E(4)},
         {Entry::Held, Entry::Held, Entry::Held, Entry::Fresh}},
        {"two identical lines, cut to one, then both again", {d1, d1, E(2)}, {d1}, {d1, d1, E(2)},
         {Entry::Held, Entry::Held, Entry::Held}},
        {"two identical lines, then three", {d1, d1}, {d1}, {d1, d1, d1}, {Entry::Held, Entry::Held, Entry::Fresh}},
        {"the first entry dropped, then back", {E(1), E(2)}, {E(2)}, {E(1), E(2)}, {Entry::Held, Entry::Held}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HandheldFiles::MergedRecord saved = Saved(Upload(c.first), {});
        // The start that finds the shorter upload all held writes the record again as it saved it.
        const HandheldFiles::Held shorter = Judge(saved, Upload(c.shorter));
        ASSERT_EQ(shorter.entries, c.shorter.size());
        const HandheldFiles::MergedRecord again = Saved(Upload(c.shorter), shorter.record.known);
        // Read back from its text, as the next start reads it.
        const HandheldFiles::ReadRecord read = HandheldFiles::ParseRecord(HandheldFiles::RecordText(again), false);
        ASSERT_EQ(read.found, HandheldFiles::Found::Record);
        EXPECT_EQ(Judge(read.record, Upload(c.again)).byEntry, c.expected);
    }
}

// A record is read within its bounds whatever it holds, and one that contradicts itself is not
// believed: each entry is looked for in the log.
TEST_F(UploadRecordTest, ARecordThatContradictsItselfIsNotBelieved)
{
    const QByteArray upload = Upload({E(1), E(2), E(3)});
    const QByteArray digest = QCryptographicHash::hash(upload, QCryptographicHash::Sha256).toHex();
    const QByteArray size = QByteArray::number(upload.size());
    struct Case
    {
        const char* what;
        QByteArray record;
        bool inPalmFolder;
    };
    const Case cases[] = {
        // The first versions' record in the Palm folder counts no entries: its entries are counted in
        // the upload, and it names fewer than that.
        {"a first version's record naming one entry of three",
         "Saved=1\rMerged=" + size + "\rSHA-256=" + digest +
             "\rLog=/x\rLog Size=1\rLog Hash=0\rEntry XXH3=0000000000000001\r",
         true},
        {"the same with its lines ended by CR LF",
         "Saved=1\r\nMerged=" + size + "\r\nSHA-256=" + digest +
             "\r\nLog=/x\r\nLog Size=1\r\nLog Hash=0\r\nEntry XXH3=0000000000000001\r\n",
         true},
        {"a record naming two entries where its bytes hold three",
         "Upload=" + HandheldFiles::UploadKey(palm) + "\rEntries=3\rMerged=" + size + "\rSHA-256=" + digest +
             "\rLog=/x\rEntry Fields XXH3=" + QByteArray::number(HandheldFiles::NameOf(E(1)).hash, 16) + "\r",
         false},
        {"entries named that are not the ones its bytes hold",
         "Upload=" + HandheldFiles::UploadKey(palm) + "\rEntries=3\rMerged=" + size + "\rSHA-256=" + digest +
             "\rLog=/x\rEntry Fields XXH3=0000000000000001,0000000000000002,0000000000000003\r",
         false},
        {"a digest that is no digest",
         "Upload=" + HandheldFiles::UploadKey(palm) + "\rEntries=3\rMerged=" + size + "\rSHA-256=" +
             QByteArray(64, 'z') + "\rLog=/x\r",
         false},
        {"an upload file that is no number",
         "Upload=" + HandheldFiles::UploadKey(palm) + "\rEntries=0\rMerged=0\rSHA-256=" + QByteArray(64, 'a') +
             "\rLog=/x\rUpload File=1:x\r",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HandheldFiles::ReadRecord read = HandheldFiles::ParseRecord(c.record, c.inPalmFolder);
        HandheldFiles::UploadNow now;
        now.bytes = upload;
        now.entriesBytes = upload.size();
        now.entries = {E(1), E(2), E(3)};
        now.log = log;
        now.key = HandheldFiles::UploadKey(palm);
        const HandheldFiles::Held held = HandheldFiles::Judge(read, c.inPalmFolder, now, {});
        EXPECT_EQ(held.why, HandheldFiles::Unsure::Unreadable);
        EXPECT_EQ(held.byEntry, QList<Entry>({Entry::Maybe, Entry::Maybe, Entry::Maybe}));
    }
}

// The look into the log sets aside one copy in the log for each entry a saved log holds: a second
// identical entry of the upload is not found through the first one's copy.
TEST_F(UploadRecordTest, AHeldEntrysCopyInTheLogAnswersForNoOtherEntry)
{
    const QString a = E(1);
    struct Case
    {
        const char* what;
        int inLog;            // copies of A in the log
        int held;             // of the upload's A, held by the record
        QList<QString> maybe; // looked for
        int found;
    };
    const Case cases[] = {
        {"one copy, the held one's", 1, 1, {a}, 0},
        {"two copies, one of them held", 2, 1, {a}, 1},
        {"no copy left of the held one (the user deleted it)", 0, 1, {a}, 0},
        {"two copies, none held", 2, 0, {a, a}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Globals::Reset();
        for (int i = 0; i < c.inLog; ++i)
            Globals::entry.append(a);
        Globals::numEntries = c.inLog;
        qsizetype found = 0;
        const QList<QString> held(c.held, a);
        MergeFile::NotInLog(c.maybe, found, held);
        EXPECT_EQ(found, c.found);
    }
}

// Once "Palm Log (previous)" is the very file that was read, the upload was renamed: the record says
// nothing of the "Palm Log" there now, and the next start removes it, whether the program was killed
// between the rename and the record's removal or not.
TEST_F(UploadRecordTest, ARenamedUploadsRecordIsSettledAndGone)
{
    const QByteArray first = Upload({E(1), E(2)});
    const QString upload = HandheldFiles::UploadPath(palm);
    const QString previous = HandheldFiles::PreviousUploadPath(palm);
    WriteBytes(upload, first);
    HandheldFiles::MergedUpload merged = Merged(first);
    merged.file = HandheldFiles::IdOf(upload);
    ASSERT_TRUE(merged.file.Known());
    HandheldFiles::MergedRecord record = HandheldFiles::RecordOf(merged);
    const LogDiskState onDisk = LogFile::DiskStateOf(log);
    record.logSize = onDisk.size;
    record.logHash = onDisk.hash;
    ASSERT_EQ(HandheldFiles::WriteRecord(merged.place, record).problem, QString());
    // The rename happens; the record stays, as after a kill before its removal. A new upload repeats
    // the earlier entries.
    ASSERT_TRUE(QFile::rename(upload, previous));
    const QByteArray next = Upload({E(1), E(2), E(3)});
    WriteBytes(upload, next);
    HandheldFiles::MergedUpload now = Merged(next);
    now.file = HandheldFiles::IdOf(upload);

    EXPECT_EQ(HandheldFiles::AlreadyMerged(now).byEntry, QList<Entry>({Entry::Fresh, Entry::Fresh, Entry::Fresh}));
    // Every start settles the records: this one goes.
    HandheldFiles::SettleRecords();
    EXPECT_FALSE(QFileInfo::exists(merged.place.path));

    // A copy of the same bytes written as "Palm Log (previous)" is another file: the upload the
    // record is about is not taken as renamed by it.
    ASSERT_EQ(HandheldFiles::WriteRecord(merged.place, record).problem, QString());
    QFile::remove(previous);
    WriteBytes(previous, first);
    WriteBytes(upload, first);
    HandheldFiles::SettleRecords();
    EXPECT_TRUE(QFileInfo::exists(merged.place.path));
}

// Another copy of the program that saved the same upload first renamed it: the save here finds
// "Palm Log (previous)" is the file it read, and takes the upload as renamed.
TEST_F(UploadRecordTest, AnUploadAnotherCopyRenamedIsTakenAsRenamed)
{
    const QByteArray bytes = Upload({E(1)});
    const QString upload = HandheldFiles::UploadPath(palm);
    const QString previous = HandheldFiles::PreviousUploadPath(palm);
    WriteBytes(upload, bytes);
    const HandheldFiles::FileId read = HandheldFiles::IdOf(upload);
    ASSERT_TRUE(QFile::rename(upload, previous));
    const HandheldFiles::TakeResult taken = HandheldFiles::TakeUpload(palm, bytes, read);
    EXPECT_EQ(taken.outcome, HandheldFiles::Taken::Renamed);
    EXPECT_EQ(HandheldFiles::IdOf(previous), read);
    // Without knowing which file was read: "Palm Log" is gone and "Palm Log (previous)" holds what was
    // read, or what was read and more (the upload as it grew before the other copy renamed it).
    EXPECT_EQ(HandheldFiles::TakeUpload(palm, bytes, {}).outcome, HandheldFiles::Taken::Renamed);
    const QByteArray grown = bytes + Upload({E(2)});
    QFile::remove(previous);
    WriteBytes(previous, grown);
    EXPECT_EQ(HandheldFiles::TakeUpload(palm, bytes, {}).outcome, HandheldFiles::Taken::Renamed);
    EXPECT_EQ(ReadBytes(previous), grown);
    // A new "Palm Log" is there: the bytes read are kept as the previous upload, and it waits.
    WriteBytes(upload, Upload({E(3)}));
    const HandheldFiles::TakeResult aside = HandheldFiles::TakeUpload(palm, bytes, {});
    EXPECT_EQ(aside.outcome, HandheldFiles::Taken::SetAside);
    EXPECT_TRUE(aside.newUploadWaits);
    EXPECT_EQ(ReadBytes(previous), bytes);
}

// Nothing is written in the Palm folder through a link: the earlier upload kept as "Palm Log
// (previous)" replaces a link there, and "Download" that is a link gets nothing.
TEST_F(UploadRecordTest, NothingIsWrittenInThePalmFolderThroughALink)
{
    const QString target = Path(QStringLiteral("Log.kov"));
    const QByteArray logBytes = ReadBytes(target);
    const QString previous = HandheldFiles::PreviousUploadPath(palm);
    ASSERT_TRUE(QFile::link(target, previous));
    // "Palm Log" is gone (or another upload): the bytes read are set aside.
    const QByteArray read = Upload({E(1)});
    const HandheldFiles::TakeResult taken = HandheldFiles::TakeUpload(palm, read, {});
    EXPECT_EQ(taken.outcome, HandheldFiles::Taken::SetAside);
    EXPECT_EQ(taken.problem, QString());
    EXPECT_FALSE(QFileInfo(previous).isSymLink());
    EXPECT_EQ(ReadBytes(previous), read);
    EXPECT_EQ(ReadBytes(target), logBytes);
    // The kept copy is readable by the companion as any file the user makes.
    EXPECT_TRUE(QFileInfo(previous).permissions() & QFile::ReadOwner);

    const QString download = HandheldFiles::DownloadPath(palm);
    ASSERT_TRUE(QFile::link(target, download));
    const HandheldFiles::AppendResult appended =
        HandheldFiles::AppendToDownload(palm, QStringLiteral("03/01/06\tTR\t3M\t\t\tA\t"));
    EXPECT_EQ(appended.outcome, HandheldFiles::Appended::Failed);
    EXPECT_EQ(appended.message, QStringLiteral("The entry was saved in the log, but it could not be added to \"%1\" "
                                               "for the handheld: it is a link to another file, and nothing is "
                                               "written through a link there.")
                                    .arg(download));
    EXPECT_EQ(ReadBytes(target), logBytes);
}

// The key is the folder as the file system resolves it, byte for byte: ".." after a link leads to the
// link target's parent, and names that are no valid UTF-8 are told apart.
TEST_F(UploadRecordTest, TheKeyIsThePathTheFileSystemReaches)
{
    const QByteArray root = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkdir(root + "/real", 0755), 0);
    ASSERT_EQ(::mkdir(root + "/real/sub", 0755), 0);
    ASSERT_EQ(::mkdir(root + "/real/other", 0755), 0);
    ASSERT_EQ(::symlink(root + "/real/sub", root + "/link"), 0);
    EXPECT_EQ(HandheldFiles::UploadKey(QFile::decodeName(root + "/link/../other/")), root + "/real/other/Palm Log");

    // The temporary folder cannot remove names that are no valid UTF-8: they go by their bytes.
    struct RemoveByBytes {
        QByteArray root;
        ~RemoveByBytes()
        {
            ::rmdir(root + "/\xff");
            ::rmdir(root + "/\xfe");
        }
    } removeByBytes{root};
    ASSERT_EQ(::mkdir(root + "/\xff", 0755), 0);
    ASSERT_EQ(::mkdir(root + "/\xfe", 0755), 0);
    ASSERT_EQ(::symlink(root + "/\xff", root + "/to ff"), 0);
    ASSERT_EQ(::symlink(root + "/\xfe", root + "/to fe"), 0);
    const HandheldFiles::RecordPlace ff = HandheldFiles::PlaceOf(QFile::decodeName(root + "/to ff/"));
    const HandheldFiles::RecordPlace fe = HandheldFiles::PlaceOf(QFile::decodeName(root + "/to fe/"));
    EXPECT_EQ(ff.key, root + "/\xff/Palm Log");
    EXPECT_EQ(fe.key, root + "/\xfe/Palm Log");
    EXPECT_NE(ff.path, fe.path);
    // Written and read back under that key.
    HandheldFiles::MergedRecord record;
    record.known = HandheldFiles::StateOf({}, {}, log, {});
    ASSERT_EQ(HandheldFiles::WriteRecord(ff, record).problem, QString());
    const std::optional<QByteArray> bytes = HandheldFiles::RecordBytes(ff);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(HandheldFiles::ParseRecord(*bytes, false).record.upload, ff.key);
    EXPECT_FALSE(HandheldFiles::RecordBytes(fe));
}

// Every step of one upload uses the place taken when it was read: a link on the Palm folder's path
// pointed elsewhere during a session changes nothing of where its record is taken back or removed.
TEST_F(UploadRecordTest, AnUploadsRecordStaysWhereItWasTakenWhateverTheLinkSaysLater)
{
    QDir().mkpath(Path(QStringLiteral("Other")));
    const QString link = Path(QStringLiteral("Palm link"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Palm")), link));
    const HandheldFiles::RecordPlace place = HandheldFiles::PlaceOf(link + QLatin1Char('/'));
    HandheldFiles::MergedRecord before;
    before.known = HandheldFiles::StateOf({}, {}, log, {});
    const HandheldFiles::Written first = HandheldFiles::WriteRecord(place, before);
    HandheldFiles::MergedRecord after = before;
    after.known = HandheldFiles::StateOf(Upload({E(1)}), {E(1)}, log, {});
    const HandheldFiles::Written second = HandheldFiles::WriteRecord(place, after);
    ASSERT_EQ(second.problem, QString());
    // The link now leads to another folder.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Other")), link));
    HandheldFiles::PutRecordBack(place, first.bytes, second.bytes);
    EXPECT_EQ(ReadBytes(place.path), first.bytes);
    EXPECT_FALSE(QFileInfo::exists(HandheldFiles::RecordPath(link + QLatin1Char('/'))));
    HandheldFiles::RemoveRecord(place);
    EXPECT_FALSE(QFileInfo::exists(place.path));
}

// A take-back compares with the bytes it wrote, and happens under the lock every copy of the program
// takes: a second copy that writes the record in between waits, and what it wrote stays.
TEST_F(UploadRecordTest, ATakeBackNeverLosesWhatAnotherCopyWrote)
{
    const HandheldFiles::RecordPlace place = HandheldFiles::PlaceOf(palm);
    HandheldFiles::MergedRecord before;
    before.known = HandheldFiles::StateOf({}, {}, log, {});
    const HandheldFiles::Written first = HandheldFiles::WriteRecord(place, before);
    HandheldFiles::MergedRecord saved = before;
    saved.known = HandheldFiles::StateOf(Upload({E(1)}), {E(1)}, log, {});
    const HandheldFiles::Written written = HandheldFiles::WriteRecord(place, saved);
    ASSERT_EQ(written.problem, QString());
    EXPECT_EQ(ReadBytes(place.path), written.bytes);

    // The second copy writes its record as soon as it holds the lock; it tries the moment the take-back
    // has compared the record and is about to write it back.
    const QString lock = QFileInfo(place.path).absolutePath() + QStringLiteral("/lock");
    const QByteArray another = "Upload=" + place.key + "\rwritten by another copy\r";
    WriteBytes(Path(QStringLiteral("another")), another);
    pid_t second = -1;
    bool finishedAtOnce = false;
    const auto finished = [&](int waitMs) {
        for (int waited = 0; waited <= waitMs; waited += 10) {
            int status = 0;
            if (::waitpid(second, &status, WNOHANG) == second)
                return true;
            ::usleep(10000);
        }
        return false;
    };
    HandheldFiles::beforeWriteRecord = [&](const HandheldFiles::MergedRecord&) {
        if (second > 0)
            return;
        const QByteArray lockPath = QFile::encodeName(lock);
        const QByteArray from = QFile::encodeName(Path(QStringLiteral("another")));
        const QByteArray to = QFile::encodeName(place.path);
        const char* argv[] = {"flock", lockPath.constData(), "cp", from.constData(), to.constData(), nullptr};
        ASSERT_EQ(::posix_spawnp(&second, "flock", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
        finishedAtOnce = finished(300);
    };
    HandheldFiles::PutRecordBack(place, first.bytes, written.bytes);
    HandheldFiles::beforeWriteRecord = nullptr;
    ASSERT_GT(second, 0);
    ASSERT_TRUE(finishedAtOnce || finished(10000));
    EXPECT_FALSE(finishedAtOnce) << "the second copy wrote while the take-back held the lock";
    EXPECT_EQ(ReadBytes(place.path), another);
}

} // namespace

namespace {

// An upload whose entries hold a damaged line (a NUL byte) that its sports lines outweigh is read
// whole; the record counts and names its entries as they were read, so that a start that finds the
// upload again holds them.
TEST_F(UploadRecordTest, AnUploadReadWholeIsRecordedAsItWasRead)
{
    const QByteArray entry = QByteArray("03/01/06\tTR\t3M\t\t\ta damaged ") + '\0' + QByteArray("line\t\r");
    const QByteArray bytes =
        entry + "Sports List: 3\rRunning\tRMmpm\rSwimming\tSYmph\rCross-country skiing\tXMmph\r";
    const MergeFile::ReadResult read = MergeFile::Parse(bytes, true, QString());
    ASSERT_TRUE(read.ok);
    ASSERT_FALSE(read.entries.isEmpty());
    // Its first bytes alone would be refused as binary data.
    EXPECT_FALSE(MergeFile::Parse(bytes.first(read.entriesBytes), true, QString()).ok);
    EXPECT_EQ(MergeFile::UploadEntries(bytes.first(read.entriesBytes)), read.entries);
    const HandheldFiles::MergedRecord saved = Saved(bytes, {});
    EXPECT_EQ(saved.known.entries, read.entries.size());
    EXPECT_EQ(Judge(saved, bytes).byEntry, QList<Entry>(read.entries.size(), Entry::Held));
}

} // namespace
