// The handheld's upload taken at start, in one process: after a start with a waiting upload "Palm Log"
// is gone, "Palm Log (previous)" holds it, and the program's own copy stays until a saved log holds
// it. What the handheld writes while the upload is taken, an upload still being written, a file system
// without locks, a last line without its line end and file times past what nanoseconds can count all
// end the same way: each entry in the saved log once. The starts here are new App objects in this
// process; the starts in processes of their own, killed at each step, are in test_upload_restarts.

#include "FifoWatchdog.h"
#include "LockHolder.h"
#include "LogFileTestSupport.h"
#include "UploadStartsFixture.h"
#include "app/AppDocuments.h"
#include "handheld/HandheldSteps.h"
#include "platform/FileSystem.h"
#include "handheld/MergedCopies.h"
#include "handheld/SettleCopy.h"
#include "handheld/TakeUpload.h"
#include "model/Globals.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace LogFileTest;

namespace {

const char* const kEntry1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kEntry2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";
const char* const kEntry3 = "03/07/06\tTR\t5M\t\t\tadded by the handheld since\t";
const char* const kLogEntry = "03/05/06\tTR\t3M\t\t\tlog A\t";

class UploadTake : public UploadStartsFixture
{
protected:
    void SetUp() override { SetUpOverPalmFolder({kLogEntry}); }
    // The log in memory holds no entry twice (no case here has an upload that does).
    static void ExpectNoEntryTwiceInMemory()
    {
        const QStringList texts = Globals::entry.texts();
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size());
    }
    // Saved: each entry of the upload once on disk, no copy kept, and the next start has nothing to say.
    void ExpectSavedOnce()
    {
        SaveByMenu();
        EXPECT_EQ(OnDisk(kEntry1), 1);
        EXPECT_EQ(OnDisk(kEntry2), 1);
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
        Restart();
        Start({});
    }
    QStringList OwnFiles() const
    {
        return QDir(MergedCopies::Folder())
            .entryList({QStringLiteral("*.upload"), QStringLiteral("*.note")}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(UploadTake, AStartTakesTheUploadAndASaveLetsItsCopyGo)
{
    const QByteArray bytes = Lines({kEntry1, kEntry2});
    WriteBytes(upload, bytes);
    WriteBytes(previous, Lines({"an older upload"}));
    Start({AppDocuments::kMergingUpload});
    // Taken at once: the handheld's next upload can take the name, and the older merged one is gone.
    EXPECT_FALSE(QFile::exists(upload));
    EXPECT_EQ(ReadBytes(previous), bytes);
    EXPECT_TRUE(OthersInPalm().isEmpty()) << OthersInPalm().join(u',').toStdString();
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_EQ(InMemory(kEntry1), 1);
    EXPECT_EQ(InMemory(kEntry2), 1);
    EXPECT_TRUE(Globals::modifiedLog);
    // The copy and its note wait in the program's folder until a saved log holds them.
    const QStringList kept = OwnFiles();
    ASSERT_EQ(kept.size(), 2) << kept.join(u',').toStdString();
    const QString id = kept.first().section(u'.', 0, 0);
    EXPECT_EQ(ReadBytes(MergedCopies::CopyPath(id)), bytes);
    EXPECT_TRUE(QFile::exists(MergedCopies::NotePath(id)));
    SaveByMenu();
    EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    EXPECT_EQ(OnDisk(kEntry1), 1);
    EXPECT_EQ(OnDisk(kEntry2), 1);

    // The next start finds nothing to merge.
    Restart();
    Start({});
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(UploadTake, WhatTheHandheldAppendsToTheTakenFileIsMerged)
{
    // The handheld opens the file again right after the rename (it cannot be told apart from a file
    // nobody holds) and appends one more workout once the program's copy is written: the copy is
    // written again before the file becomes "Palm Log (previous)".
    WriteBytes(upload, Lines({kEntry1, kEntry2}));
    QFile handheld;
    const QByteArray added = Lines({kEntry3});
    HandheldSteps::reached = [&](const QString& step) {
        if (step == QLatin1String("upload taken")) {
            const QStringList hidden = OthersInPalm();
            ASSERT_EQ(hidden.size(), 1);
            handheld.setFileName(palm + hidden.front());
            ASSERT_TRUE(handheld.open(QIODevice::Append | QIODevice::Unbuffered));
        }
        if (step == QLatin1String("upload copied") && handheld.isOpen() && handheld.pos() == handheld.size() &&
            handheld.size() == Lines({kEntry1, kEntry2}).size()) {
            EXPECT_EQ(handheld.write(added), added.size());
            handheld.close();
        }
    };
    Start({AppDocuments::kMergingUpload});
    HandheldSteps::reached = nullptr;
    EXPECT_EQ(InMemory(kEntry1), 1);
    EXPECT_EQ(InMemory(kEntry2), 1);
    EXPECT_EQ(InMemory(kEntry3), 1);
    SaveByMenu();
    EXPECT_EQ(OnDisk(kEntry3), 1);
    EXPECT_EQ(ReadBytes(previous), Lines({kEntry1, kEntry2}) + added);
    Restart();
    Start({});
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(UploadTake, AnUploadStillBeingWrittenIsMergedWholeOnceItStops)
{
    // The wait itself is what this case is about: the handheld adds a line each time the program looks
    // at the file (and closes it between lines, so that only the stillness tells), five times; the
    // program takes the file only once it has stayed unchanged for the settle time, which is far above
    // the moment a look takes, even on a busy machine.
    TakeUpload::settleTime = std::chrono::milliseconds(1500);
    TakeUpload::mostWait = std::chrono::minutes(2);
    const QList<QByteArray> more = {
        "03/08/06\tTR\t1M\t\t\tstill writing 1\t\r", "03/09/06\tTR\t2M\t\t\tstill writing 2\t\r",
        "03/10/06\tTR\t3M\t\t\tstill writing 3\t\r", "03/11/06\tTR\t4M\t\t\tstill writing 4\t\r",
        "03/12/06\tTR\t5M\t\t\tstill writing 5\t\r"};
    WriteBytes(upload, Lines({kEntry1}));
    QByteArray whole = Lines({kEntry1});
    for (const QByteArray& line : more)
        whole += line;
    qsizetype written = 0;
    HandheldSteps::reached = [&](const QString& step) {
        if (step != QLatin1String("upload watched") || written == more.size())
            return;
        QFile handheld(upload);
        ASSERT_TRUE(handheld.open(QIODevice::Append | QIODevice::Unbuffered));
        EXPECT_EQ(handheld.write(more[written]), more[written].size());
        ++written;
    };
    Start({AppDocuments::kMergingUpload});
    HandheldSteps::reached = nullptr;
    EXPECT_EQ(written, more.size());
    EXPECT_EQ(Globals::numEntries, 1 + 1 + int(more.size()));
    for (const QByteArray& line : more)
        EXPECT_EQ(InMemory(line.chopped(1).constData()), 1) << line.constData();
    SaveByMenu();
    EXPECT_EQ(ReadBytes(previous), whole);
    for (const QByteArray& line : more)
        EXPECT_EQ(OnDisk(line.chopped(1).constData()), 1) << line.constData();
}

TEST_F(UploadTake, AnUploadHeldOpenForWritingWaitsUntilTheHandheldLetsGo)
{
    // The handheld keeps "Palm Log" open for writing past the longest wait: nothing is taken, and the
    // start says why in plain words. Once it lets go, the next start takes it whole.
    TakeUpload::mostWait = std::chrono::milliseconds(300);
    WriteBytes(upload, Lines({kEntry1}));
    {
        QFile handheld(upload);
        ASSERT_TRUE(handheld.open(QIODevice::Append | QIODevice::Unbuffered));
        Start({AppDocuments::kUploadStillWritten.arg(AppDocuments::kStillHeldOpen)});
        EXPECT_EQ(ReadBytes(upload), Lines({kEntry1}));
        EXPECT_TRUE(OthersInPalm().isEmpty());
        EXPECT_EQ(InMemory(kEntry1), 0);
        EXPECT_EQ(handheld.write(Lines({kEntry2})), Lines({kEntry2}).size());
    }
    Restart();
    Start({AppDocuments::kMergingUpload});
    EXPECT_EQ(InMemory(kEntry1), 1);
    EXPECT_EQ(InMemory(kEntry2), 1);
    ExpectSavedOnce();
}

TEST_F(UploadTake, EveryLockIsTakenOnADescriptorOpenForWriting)
{
    // A network file system gives an exclusive lock only on a file open for writing.
    QList<int> modes;
    Platform::FileSystem::flock = [&](int fd, int operation) {
        modes.append(::fcntl(fd, F_GETFL) & O_ACCMODE);
        return ::flock(fd, operation);
    };
    WriteBytes(upload, Lines({kEntry1, kEntry2}));
    // The lock of the take, the copy's, and those of the staged writes of the copy and its notes.
    Start({AppDocuments::kMergingUpload});
    const qsizetype taken = modes.size();
    EXPECT_GE(taken, 2);
    // The program ends before a save: the next start takes the lock and claims the copy.
    Restart();
    Start({AppDocuments::kMergedAgain});
    EXPECT_GE(modes.size(), taken + 2);
    for (const int mode : modes)
        EXPECT_TRUE(mode == O_RDWR || mode == O_WRONLY) << "a lock on a descriptor opened with mode " << mode;
    SaveByMenu();
    EXPECT_EQ(OnDisk(kEntry1), 1);
    EXPECT_EQ(OnDisk(kEntry2), 1);
}

TEST_F(UploadTake, WithoutLocksTheUploadIsStillMergedAndSavedOnce)
{
    // A file system that keeps no locks: nothing can be locked, and the upload is merged all the same.
    Platform::FileSystem::flock = [](int, int) {
        errno = ENOLCK;
        return -1;
    };
    for (const bool endsFirst : {false, true}) {
        SCOPED_TRACE(endsFirst ? "the program ends before its save" : "saved at once");
        WriteBytes(log, RunningLog({kLogEntry}));
        WriteBytes(upload, Lines({kEntry1, kEntry2}));
        Restart();
        Start({AppDocuments::kMergingUpload});
        EXPECT_EQ(Globals::numEntries, 3);
        if (endsFirst) {
            Restart();
            Start({AppDocuments::kMergedAgain});
            EXPECT_EQ(Globals::numEntries, 3);
            ExpectNoEntryTwiceInMemory();
        }
        ExpectSavedOnce();
        EXPECT_FALSE(Globals::modifiedLog);
    }
}

TEST_F(UploadTake, SomethingInTheWayOfTheProgramsFolderLeavesTheUploadWhereItIs)
{
    const QString folder = MergedCopies::Folder();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    const QString elsewhere = Path(QStringLiteral("Elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QByteArray bytes = Lines({kEntry1, kEntry2});
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to a folder" : "a plain file");
        QFile::remove(folder);
        if (link) {
            ASSERT_TRUE(QFile::link(elsewhere, folder));
        } else {
            WriteBytes(folder, "in the way\r");
        }
        WriteBytes(upload, bytes);
        Restart();
        Start({AppDocuments::kOwnFolderUnusable.arg(
            QDir::toNativeSeparators(folder),
            QStringLiteral("something that is not a folder is in its place; please move it away"))});
        // Nothing taken, nothing merged, nothing written where the link leads.
        EXPECT_EQ(ReadBytes(upload), bytes);
        EXPECT_TRUE(OthersInPalm().isEmpty()) << OthersInPalm().join(u',').toStdString();
        EXPECT_EQ(Globals::numEntries, 1);
        EXPECT_FALSE(Globals::modifiedLog);
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
    }
}

TEST_F(UploadTake, ALastLineWithoutItsLineEndIsMerged)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"one line", QByteArray(kEntry1)},
        {"the last of two", Lines({kEntry2}) + kEntry1},
        {"line feeds", Lines({kEntry2}, "\n") + kEntry1},
        {"carriage return and line feed", Lines({kEntry2}, "\r\n") + kEntry1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(log, RunningLog({kLogEntry}));
        WriteBytes(upload, c.bytes);
        Restart();
        Start({AppDocuments::kMergingUpload});
        EXPECT_EQ(InMemory(kEntry1), 1);
        SaveByMenu();
        EXPECT_EQ(OnDisk(kEntry1), 1);
        EXPECT_EQ(ReadBytes(previous), c.bytes);
    }
}

TEST_F(UploadTake, ANamedPipeAtTheLockIsRefusedAtOnce)
{
    ASSERT_TRUE(QDir().mkpath(MergedCopies::Folder()));
    const QString lock = MergedCopies::Folder() + QStringLiteral("/lock");
    const FifoWatchdog pipe(lock);
    ASSERT_TRUE(pipe.Made());
    const QByteArray bytes = Lines({kEntry1, kEntry2});
    WriteBytes(upload, bytes);
    Start({AppDocuments::kUploadNotTakenNow.arg(
        MergedCopies::TakeLock::UnusableLock(lock, MergedCopies::TakeLock::NotItsOwn()))});
    EXPECT_FALSE(pipe.Rescued()) << "the program opened the pipe and waited on it";
    EXPECT_EQ(ReadBytes(upload), bytes);
    EXPECT_EQ(Globals::numEntries, 1);
}

TEST_F(UploadTake, AnotherCopyBusyTakingLeavesTheUploadWaiting)
{
    // Another copy of the program, a process of its own, holds the lock of the take all along: this
    // one gives up after its wait, takes nothing, and says why; once the other is gone, it merges.
    MergedCopies::lockWait = std::chrono::milliseconds(50);
    ASSERT_TRUE(QDir().mkpath(MergedCopies::Folder()));
    const QByteArray bytes = Lines({kEntry1, kEntry2});
    WriteBytes(upload, bytes);
    {
        LockHolder other(MergedCopies::Folder() + QStringLiteral("/lock"));
        ASSERT_TRUE(other.Held());
        Start({AppDocuments::kUploadNotTakenNow.arg(QStringLiteral("another copy of Strivelog is busy merging them"))});
        EXPECT_EQ(ReadBytes(upload), bytes);
        EXPECT_EQ(Globals::numEntries, 1);
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    }
    Restart();
    Start({AppDocuments::kMergingUpload});
    EXPECT_EQ(Globals::numEntries, 3);
    SaveByMenu();
    EXPECT_EQ(OnDisk(kEntry1), 1);
}

// A time far past 2262, the last year whose times fit a signed count of nanoseconds.
timespec In2300()
{
    std::tm tm{};
    tm.tm_year = 2300 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    return timespec{::timegm(&tm), 0};
}

void SetTimes(const QString& path, timespec time)
{
    const timespec both[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), both, 0), 0) << std::strerror(errno);
}

TEST_F(UploadTake, FileTimesPastTheYear2262AreNoChangeStillGoingOn)
{
    // A time ahead of the clock says nothing of whether the handheld still writes: the upload is
    // taken once it has stayed unchanged for the settle time, never after the longest wait.
    TakeUpload::settleTime = std::chrono::milliseconds(20);
    TakeUpload::mostWait = std::chrono::minutes(1);
    WriteBytes(upload, Lines({kEntry1, kEntry2}));
    WriteBytes(previous, Lines({"an older upload"}));
    for (const QString& path : {upload, previous, log})
        SetTimes(path, In2300());
    const auto started = std::chrono::steady_clock::now();
    Start({AppDocuments::kMergingUpload});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(Globals::numEntries, 3);
    SaveByMenu();
    EXPECT_EQ(OnDisk(kEntry1), 1);
    EXPECT_EQ(OnDisk(kEntry2), 1);
    // Once more, with the saved log far ahead too, and a start that ends before its save.
    SetTimes(log, In2300());
    WriteBytes(upload, Lines({kEntry3}));
    SetTimes(upload, In2300());
    Restart();
    Start({AppDocuments::kMergingUpload});
    Restart();
    Start({AppDocuments::kMergedAgain});
    SaveByMenu();
    EXPECT_EQ(OnDisk(kEntry1), 1);
    EXPECT_EQ(OnDisk(kEntry3), 1);
}

// How long ago a file was last changed, by whichever of its times is the latest, in milliseconds.
qint64 ChangedAgo(const struct stat& st)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const timespec& latest = std::max(st.st_mtim, st.st_ctim, [](const timespec& a, const timespec& b) {
        return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
    });
    return (qint64(now.tv_sec) - qint64(latest.tv_sec)) * 1000 + (now.tv_nsec - latest.tv_nsec) / 1000000;
}

TEST_F(UploadTake, AChangeTimeWithinTheClockStepOfTheSettleTimeIsNoSignTheWritingIsOver)
{
    // "Palm Log" was last changed a little over the settle time before the start, its modification
    // time a second further back (a FAT stick rounds to 2 s, a server's clock may lag): times that old
    // are not to be trusted before the coarsest file-system clock has passed too. The handheld writes
    // again right after the program's first look. The program keeps watching and takes the file whole,
    // with that write.
    using std::chrono::milliseconds;
    TakeUpload::settleTime = milliseconds(300);
    TakeUpload::mostWait = std::chrono::minutes(1);
    const QByteArray first = Lines({kEntry1, kEntry2});
    const QByteArray more = Lines({kEntry3});
    WriteBytes(upload, first);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    SetTimes(upload, timespec{now.tv_sec - 1, now.tv_nsec});
    // The change time cannot be set: it is waited for, until it lies well past the settle time. Only
    // the upper bound then depends on the machine's speed, and that is checked below.
    const auto changedAgo = [&] {
        struct stat st
        {
        };
        EXPECT_EQ(::stat(QFile::encodeName(upload).constData(), &st), 0) << std::strerror(errno);
        return ChangedAgo(st);
    };
    while (changedAgo() < 2 * TakeUpload::settleTime.count())
        std::this_thread::sleep_for(milliseconds(20));

    // The program decides at its first look whether to trust the times: before its second look, or
    // before it takes the file, whichever comes first. How old the times were then is kept.
    struct stat firstLook
    {
    };
    int looks = 0;
    bool wroteMore = false;
    qint64 agoAtTheDecision = -1;
    HandheldSteps::reached = [&](const QString& step) {
        if (step == QLatin1String("upload watched")) {
            ++looks;
            if (looks == 1) {
                ASSERT_EQ(::stat(QFile::encodeName(upload).constData(), &firstLook), 0) << std::strerror(errno);
            }
            if (looks == 2) {
                agoAtTheDecision = ChangedAgo(firstLook);
                QFile handheld(upload);
                ASSERT_TRUE(handheld.open(QIODevice::Append | QIODevice::Unbuffered));
                EXPECT_EQ(handheld.write(more), more.size());
                wroteMore = true;
            }
        }
        if (step == QLatin1String("upload taken") && agoAtTheDecision < 0 && looks > 0)
            agoAtTheDecision = ChangedAgo(firstLook);
    };
    Start({AppDocuments::kMergingUpload});
    HandheldSteps::reached = nullptr;
    ASSERT_GT(looks, 0);
    const qint64 trusted = (TakeUpload::settleTime + TakeUpload::clockStep).count();
    if (!wroteMore && agoAtTheDecision >= trusted) {
        GTEST_SKIP() << "the start came to its first look only once the file's times were " << agoAtTheDecision
                     << " ms old, past the " << trusted << " ms after which they are trusted: nothing is shown";
    }
    EXPECT_TRUE(wroteMore) << "taken at the first look, with times " << agoAtTheDecision << " ms old";
    if (!wroteMore) {
        // The handheld's write came all the same, a moment too late: into a "Palm Log" of its own.
        QFile handheld(upload);
        ASSERT_TRUE(handheld.open(QIODevice::Append | QIODevice::Unbuffered));
        EXPECT_EQ(handheld.write(more), more.size());
    }
    EXPECT_FALSE(QFile::exists(upload));
    EXPECT_EQ(ReadBytes(previous), first + more);
    EXPECT_EQ(InMemory(kEntry1), 1);
    EXPECT_EQ(InMemory(kEntry2), 1);
    EXPECT_EQ(InMemory(kEntry3), 1);
    EXPECT_EQ(Globals::numEntries, 4);
    ExpectSavedOnce();
    EXPECT_EQ(OnDisk(kEntry3), 1);
}

TEST_F(UploadTake, AMissingDefaultLogTakesTheUploadAndSaveWritesItThere)
{
    ASSERT_TRUE(QFile::remove(log));
    WriteBytes(upload, Lines({kEntry1, kEntry2}));
    Start({AppDocuments::kInvalidDefaultLog, AppDocuments::kMergingUpload});
    EXPECT_EQ(Globals::openFileInfo.absoluteFilePath(), log);
    EXPECT_EQ(Globals::numEntries, 2);
    // No Save As dialog: the log keeps the default log's path.
    ExpectSavedOnce();
    EXPECT_EQ(Globals::numEntries, 2);
}

TEST_F(UploadTake, ADefaultLogThatCannotBeReadIsNeverWrittenOver)
{
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 29);
    const QByteArray bytes = Lines({kEntry1, kEntry2});
    struct Case
    {
        const char* what;
        QString defaultLog;
        std::function<void(const QString&)> make;
        QStringList messages;
    };
    const QString pictureLog = Path(QStringLiteral("Picture.kov"));
    const Case cases[] = {
        {"a folder",
         Path(QStringLiteral("Folder.kov")),
         [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
         {AppDocuments::kInvalidDefaultLog, AppDocuments::kUploadWaitsForLog}},
        {"a link that leads nowhere",
         Path(QStringLiteral("Link.kov")),
         [this](const QString& path) { ASSERT_TRUE(QFile::link(Path(QStringLiteral("Nowhere.kov")), path)); },
         {AppDocuments::kInvalidDefaultLog, AppDocuments::kUploadWaitsForLog}},
        {"a relative path",
         QStringLiteral("Default.kov"),
         [](const QString&) {},
         {AppDocuments::kInvalidDefaultLog, AppDocuments::kUploadWaitsForLog}},
        {"a picture",
         pictureLog,
         [&](const QString& path) { WriteBytes(path, picture); },
         {QStringLiteral("\"%1\" was not opened: it holds binary data, not the text of a log. The log in memory "
                         "was not changed.")
              .arg(QDir::toNativeSeparators(pictureLog)),
          AppDocuments::kInvalidDefaultLog, AppDocuments::kUploadWaitsForLog}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(c.defaultLog);
        WriteBytes(upload, bytes);
        Restart();
        Globals::defaultLog = c.defaultLog;
        Start(c.messages);
        // Nothing merged, nothing taken, and no later save can write there.
        EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
        EXPECT_EQ(Globals::numEntries, 0);
        EXPECT_EQ(ReadBytes(upload), bytes);
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    }
    EXPECT_EQ(ReadBytes(pictureLog), picture);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("Folder.kov"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Nowhere.kov"))));
}

} // namespace

namespace {

TEST_F(UploadTake, EntriesLookedForInTheLogAreCountedOneByOne)
{
    // The handheld recorded one workout twice, line for line, and one other; the log holds the first
    // once, as a save that may or may not have finished left it. Looked for in the log, each line of
    // the log answers for one line of the upload: the second copy of the twice-recorded workout and
    // the other one are merged, and the message counts one found.
    const char* const twice = "03/02/06\tTR\t4M\t\t\ton the handheld twice\t";
    const char* const once = "03/04/06\tTR\t8M\t\t\ton the handheld once\t";
    WriteBytes(log, RunningLog({kLogEntry, twice}));
    ASSERT_EQ(MergedCopies::Ready(), QString());
    const QString id = QStringLiteral("00000000000000aa");
    WriteBytes(MergedCopies::CopyPath(id), Lines({twice, twice, once}));
    // A note that says the log was neither as the merge found it nor as a save left it.
    WriteBytes(
        MergedCopies::NotePath(id),
        SettleCopy::Text({{}, QFileInfo(log).absoluteFilePath(), {true, 1, 2}, SettleCopy::LogBytes{true, 3, 4}}));
    Start({AppDocuments::kLookedFor + AppDocuments::FoundInLog(1, 3)});
    EXPECT_EQ(InMemory(twice), 2);
    EXPECT_EQ(InMemory(once), 1);
    EXPECT_EQ(InMemory(kLogEntry), 1);
    // The copy keeps only what it brought: ended without a save, the next start merges those again and
    // nothing more.
    Restart();
    Start({AppDocuments::kMergedAgain});
    EXPECT_EQ(InMemory(twice), 2);
    EXPECT_EQ(InMemory(once), 1);
}

} // namespace
