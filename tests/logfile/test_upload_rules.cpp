// The rules the upload taken at start keeps, each where a case once broke it: an upload the handheld
// is still writing waits for a later start and is then merged whole; a copy whose take did not finish
// waits for the Palm folder it was taken from, whatever folder is set now; a copy removed while another
// start was about to lock it is not merged again; an upload that brings no entry goes at the start that
// takes it; a copy is settled wherever its log is read or saved. Each case looks at what the athlete
// keeps: every uploaded entry once in the saved log, nothing cut, nothing lost, and the program's own
// copy gone or kept. A program killed, a second copy of it and the handheld writing are processes of
// their own.

#include "ChildProgram.h"
#include "LogFileTestSupport.h"
#include "MessagesHeard.h"
#include "UploadStartsFixture.h"
#include "app/AppDocuments.h"
#include "app/LogFile.h"
#include "handheld/HandheldSteps.h"
#include "platform/FileSystem.h"
#include "handheld/MergedCopies.h"
#include "handheld/TakeUpload.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/PreferencesFolder.h"
#include "platform/Prompts.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace LogFileTest;

namespace {

using std::chrono::milliseconds;

const char* const kEntry1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kEntry2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";
const char* const kEntry3 = "03/07/06\tTR\t5M\t\t\tadded by the handheld since\t";
const char* const kLogEntry = "03/05/06\tTR\t3M\t\t\tlog A\t";
const char* const kTyped = "03/08/06\tTR\t4M\t\t\ttyped by the athlete\t";

const QString kRevert = QStringLiteral("You have made changes to your log. Are you sure you want to revert to the "
                                       "previous version without saving your changes?");
const QString kQuitUnsaved = QStringLiteral("You have made changes to your log. Are you sure you want to exit the "
                                            "application without saving your changes?");

// A Palm folder as a message names it: its path as the setting holds it, ending with "/".
QString Shown(const QString& folder)
{
    return QDir::toNativeSeparators(folder);
}

// The lines of a log or an upload, each without its line end.
QStringList LinesOf(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).split(u'\r', Qt::SkipEmptyParts);
}

// Whether the system tells, by a read lease, that a file in `folder` is open for writing somewhere
// (Linux: a file of the user's own on a local file system).
bool LeasesTellWriters(const QString& folder)
{
    const QString probe = folder + QStringLiteral("lease probe");
    WriteBytes(probe, "x");
    const int fd = ::open(QFile::encodeName(probe).constData(), O_RDONLY | O_CLOEXEC);
    const bool leased = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (leased)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    if (fd >= 0)
        ::close(fd);
    QFile::remove(probe);
    return leased;
}

// What the handheld writes after the entries already in "Palm Log": entries in three parts each, the
// first two cut inside the entry, as a reader in between would find them.
struct HandheldStream
{
    QByteArray bytes;
    std::vector<qsizetype> partEnds;
    std::vector<char> startsEntry; // of each part
};

HandheldStream MakeHandheldStream()
{
    HandheldStream stream;
    for (int i = 1; i <= 200; ++i) {
        const QByteArray entry = QStringLiteral("03/%1/06\tTR\t%2M\t\t\tstill being written %3\t\r")
                                     .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                     .arg(i % 9 + 1)
                                     .arg(i)
                                     .toUtf8();
        const qsizetype start = stream.bytes.size();
        stream.bytes += entry;
        for (const qsizetype cut : {qsizetype(10), qsizetype(25), entry.size()}) {
            stream.startsEntry.push_back(cut == 10 ? 1 : 0);
            stream.partEnds.push_back(start + cut);
        }
    }
    return stream;
}

// The handheld writing "Palm Log", in a process of its own: one part of the stream after another, with
// a pause after each. Told to stop, it finishes the entry it is writing at once and closes the file.
// It holds the file open all along, or opens it for each part only; each part can set the file's times
// back, as a file system whose clock lags shows them.
class HandheldWriter
{
public:
    struct How
    {
        bool holdsOpen = true;
        milliseconds pause{0};
        milliseconds timeBack{0};
    };

    HandheldWriter(const QString& path, const HandheldStream& stream, How how)
    {
        int ready[2] = {-1, -1};
        if (::pipe2(stop_, O_CLOEXEC) != 0 || ::pipe2(ready, O_CLOEXEC) != 0)
            return;
        // Nothing that allocates runs in the forked process: another thread may have held the
        // allocator's lock at the fork.
        const QByteArray file = QFile::encodeName(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(stop_[1]);
            ::close(ready[0]);
            ::_exit(Write(file.constData(), stream, how, ready[1], stop_[0]));
        }
        ::close(ready[1]);
        ::close(stop_[0]);
        stop_[0] = -1;
        char started = 'n';
        writing_ = pid_ > 0 && ::read(ready[0], &started, 1) == 1 && started == 'y';
        ::close(ready[0]);
    }
    ~HandheldWriter() { Finish(); }
    HandheldWriter(const HandheldWriter&) = delete;
    HandheldWriter& operator=(const HandheldWriter&) = delete;

    bool Writing() const { return writing_; }
    // Stops it: 0 when it wrote every part it meant to into "Palm Log" and closed it; 3 when "Palm Log"
    // was gone before it was done.
    int Finish()
    {
        if (stop_[1] >= 0) {
            (void)!::write(stop_[1], "x", 1);
            ::close(stop_[1]);
            stop_[1] = -1;
        }
        if (pid_ <= 0)
            return -1;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static int Write(const char* file, const HandheldStream& stream, How how, int ready, int stop)
    {
        const int held = how.holdsOpen ? ::open(file, O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
        const char started = how.holdsOpen && held < 0 ? 'n' : 'y';
        (void)!::write(ready, &started, 1);
        ::close(ready);
        if (started != 'y')
            return 2;
        bool stopping = false;
        for (std::size_t i = 0; i < stream.partEnds.size(); ++i) {
            if (stopping && stream.startsEntry[i] != 0)
                break;
            const int fd = how.holdsOpen ? held : ::open(file, O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd < 0)
                return 3;
            const qsizetype from = i == 0 ? 0 : stream.partEnds[i - 1];
            const qsizetype size = stream.partEnds[i] - from;
            if (::write(fd, stream.bytes.constData() + from, std::size_t(size)) != size)
                return 4;
            if (how.timeBack.count() > 0) {
                timespec at{};
                ::clock_gettime(CLOCK_REALTIME, &at);
                at.tv_sec -= time_t(how.timeBack.count() / 1000);
                at.tv_nsec -= long(how.timeBack.count() % 1000) * 1000000L;
                if (at.tv_nsec < 0) {
                    at.tv_nsec += 1000000000L;
                    at.tv_sec -= 1;
                }
                const timespec times[2] = {at, at};
                ::futimens(fd, times);
            }
            if (!how.holdsOpen)
                ::close(fd);
            if (!stopping) {
                pollfd told{stop, POLLIN, 0};
                stopping = ::poll(&told, 1, int(how.pause.count())) > 0;
            }
        }
        if (!stopping) {
            pollfd told{stop, POLLIN, 0};
            while (::poll(&told, 1, -1) < 0 && errno == EINTR) {
            }
        }
        if (held >= 0)
            ::close(held);
        return 0;
    }

    pid_t pid_ = -1;
    int stop_[2] = {-1, -1};
    bool writing_ = false;
};

// ---- A run of the program in a process of its own ----

// What a child run is told through its environment: its folders, where it is killed or waits, and what
// it must show.
struct ChildRun
{
    QString prefs;
    QString palm;
    QString log;
    QString killAt;  // a step of HandheldSteps, or "after replace": the saved log has just taken its place
    QString pauseAt; // there it writes kPausedMark on its output, and goes on once a line comes on its input
    std::optional<QStringList> messages; // every message it shows, in order (not looked at when unset)
    int entries = -1;                    // the log in memory after the start (-1: not looked at)

    static inline const QByteArray kPausedMark = "[ the program waits here ]\n";

    QList<std::pair<QString, QString>> Variables() const
    {
        return {{Name("PREFS"), prefs},
                {Name("PALM"), palm},
                {Name("LOG"), log},
                {Name("KILL_AT"), killAt},
                {Name("PAUSE_AT"), pauseAt},
                {Name("CHECK_MESSAGES"), messages ? QStringLiteral("1") : QString()},
                {Name("MESSAGES"), messages ? messages->join(QChar(0x1e)) : QString()},
                {Name("ENTRIES"), QString::number(entries)}};
    }
    static ChildRun FromEnvironment()
    {
        const auto get = [](const char* key) { return qEnvironmentVariable(Name(key).toLatin1().constData()); };
        ChildRun run;
        run.prefs = get("PREFS");
        run.palm = get("PALM");
        run.log = get("LOG");
        run.killAt = get("KILL_AT");
        run.pauseAt = get("PAUSE_AT");
        if (!get("CHECK_MESSAGES").isEmpty())
            run.messages = get("MESSAGES").split(QChar(0x1e), Qt::SkipEmptyParts);
        run.entries = get("ENTRIES").toInt();
        return run;
    }

private:
    static QString Name(const char* key) { return QStringLiteral("STRIVELOG_RULES_CHILD_") + QLatin1String(key); }
};

class UploadRulesChild : public WindowLogFixture
{
protected:
    void TearDown() override
    {
        App::WaitForSave();
        HandheldSteps::reached = nullptr;
        LogFile::afterReplace = nullptr;
        TakeUpload::settleTime = milliseconds(1000);
        WindowLogFixture::TearDown();
    }
};

// One start of the program on its default log, saved when the start changed it.
TEST_F(UploadRulesChild, DISABLED_OneRun)
{
    const ChildRun run = ChildRun::FromEnvironment();
    ASSERT_FALSE(run.log.isEmpty()) << "run by UploadRules only";
    // Nothing in these runs is still being written: the wait for the upload to settle is kept short.
    TakeUpload::settleTime = milliseconds(5);
    Platform::SetPreferencesFolder(run.prefs);
    app->Open();
    Globals::palmFolder = run.palm;
    Globals::defaultLog = run.log;
    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    const auto moment = [run](const QString& name) {
        if (name == run.pauseAt) {
            (void)!::write(STDOUT_FILENO, ChildRun::kPausedMark.constData(), std::size_t(ChildRun::kPausedMark.size()));
            char c = 0;
            while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
            }
        }
        if (name == run.killAt) {
            std::raise(SIGKILL);
            std::abort();
        }
    };
    HandheldSteps::reached = moment;
    LogFile::afterReplace = [moment](const QString&) { moment(QStringLiteral("after replace")); };
    MessagesHeard said;
    window->LogOpenTimer_Action();
    if (run.entries >= 0) {
        EXPECT_EQ(Globals::numEntries, run.entries);
    }
    if (Globals::modifiedLog) {
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
        EXPECT_FALSE(Globals::modifiedLog);
    }
    if (run.messages) {
        EXPECT_EQ(said.messages, *run.messages);
    }
}

// ---- The cases ----

class UploadRules : public UploadStartsFixture
{
protected:
    void SetUp() override { SetUpOverPalmFolder({kLogEntry}); }

    // The taken files in the Palm folder.
    QStringList TakenInPalm() const
    {
        return QDir(palm).entryList({QStringLiteral(".Palm Log.strivelog-taken-*")}, QDir::Files | QDir::Hidden);
    }

    // A run of the program in a process of its own on this case's folders.
    ChildRun Child() const
    {
        ChildRun run;
        run.prefs = dir.filePath(QStringLiteral("Preferences"));
        run.palm = palm;
        run.log = log;
        return run;
    }
    std::unique_ptr<QProcess> StartChild(const ChildRun& run) const
    {
        return StartChildProgram(QStringLiteral("UploadRulesChild.DISABLED_OneRun"), dir.path(), run.Variables());
    }
    void RunChild(const ChildRun& run, bool killed) const
    {
        const std::unique_ptr<QProcess> child = StartChild(run);
        FinishChildProgram(*child, killed);
    }

    // The user deletes an entry of the log in memory.
    static void Delete(const char* text)
    {
        const int at = int(Globals::entry.texts().indexOf(QString::fromUtf8(text)));
        ASSERT_GE(at, 0) << text;
        ASSERT_TRUE(LogModel::RemoveAnEntry(at));
        Globals::modifiedLog = true;
    }
    // The user types an entry.
    static void Type(const char* text)
    {
        LogModel::InsertAnEntry(QString::fromUtf8(text), false, true);
        Globals::modifiedLog = true;
    }
};

TEST_F(UploadRules, AnUploadStillBeingWrittenWaitsForALaterStartThenIsMergedWhole)
{
    // The handheld writes entries in parts. A start meanwhile takes nothing and says why; "Palm Log" is
    // left to the handheld exactly as it writes it. Once the handheld is done, a start takes it whole.
    // The pauses are set against a settle time that a busy machine keeps apart from them.
    TakeUpload::settleTime = milliseconds(300);
    TakeUpload::mostWait = milliseconds(1500);
    const QString heldOpen = AppDocuments::kUploadStillWritten.arg(AppDocuments::kStillHeldOpen);
    const QString changing = AppDocuments::kUploadStillWritten.arg(AppDocuments::kStillChanging);
    struct Case
    {
        const char* what;
        HandheldWriter::How how;
        QStringList said; // one of these is said
        bool needsLease;  // only the system can tell that it is still held open
    };
    const Case cases[] = {
        {"it holds the file open and pauses longer than the settle time",
         {true, milliseconds(500), {}},
         {heldOpen},
         true},
        // The time 1.5 s back, as a FAT stick's or a network server's clock shows it, is no sign that
        // the writing is over: the program watches the file itself. It may meet the handheld with the
        // file open, or see it change.
        {"it opens the file for each part, 50 ms apart, and sets its times 1.5 s back",
         {false, milliseconds(50), milliseconds(1500)},
         {changing, heldOpen},
         false},
    };
    const HandheldStream stream = MakeHandheldStream();
    const bool leases = LeasesTellWriters(palm);
    const auto play = [&](const Case& c) {
        // Each case on folders of its own: nothing a case before left unsaved is merged here.
        Restart();
        ASSERT_TRUE(QDir(MergedCopies::Folder()).removeRecursively());
        WriteBytes(log, RunningLog({kLogEntry}));
        const QByteArray there = Lines({kEntry1, kEntry2});
        WriteBytes(upload, there);
        const QByteArray older = Lines({"an older upload"});
        WriteBytes(previous, older);
        {
            HandheldWriter handheld(upload, stream, c.how);
            ASSERT_TRUE(handheld.Writing()) << std::strerror(errno);
            MessagesHeard said;
            window->LogOpenTimer_Action();
            EXPECT_EQ(handheld.Finish(), 0) << "\"Palm Log\" went while the handheld was writing it";
            ASSERT_EQ(said.messages.size(), 1) << said.messages.join(u'\n').toStdString();
            EXPECT_TRUE(c.said.contains(said.messages.first())) << said.messages.first().toStdString();
        }
        // Nothing taken, nothing merged: "Palm Log" holds what the handheld wrote, up to its last entry.
        const QByteArray bytes = ReadBytes(upload);
        ASSERT_TRUE(QFileInfo::exists(upload));
        EXPECT_GT(bytes.size(), there.size());
        EXPECT_TRUE((there + stream.bytes).startsWith(bytes));
        EXPECT_TRUE(bytes.endsWith('\r'));
        EXPECT_EQ(ReadBytes(previous), older);
        EXPECT_TRUE(OthersInPalm().isEmpty()) << OthersInPalm().join(u',').toStdString();
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
        EXPECT_EQ(Globals::numEntries, 1);
        EXPECT_FALSE(Globals::modifiedLog);

        // The handheld is done: the next start takes every entry whole, and the save holds each once.
        Restart();
        Start({AppDocuments::kMergingUpload});
        const QStringList entries = LinesOf(bytes);
        EXPECT_EQ(Globals::numEntries, 1 + entries.size());
        for (const QString& entry : entries)
            EXPECT_EQ(InMemory(entry.toUtf8().constData()), 1) << entry.toStdString();
        SaveByMenu();
        for (const QString& entry : entries)
            EXPECT_EQ(OnDisk(entry.toUtf8().constData()), 1) << entry.toStdString();
        EXPECT_FALSE(QFileInfo::exists(upload));
        EXPECT_EQ(ReadBytes(previous), bytes);
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsLease && !leases) {
            std::printf("[   NOTE   ] no read lease on this file system: \"%s\" is not played\n", c.what);
            continue;
        }
        play(c);
    }
}

TEST_F(UploadRules, WhatTheHandheldAddsJustAfterTheCopyIsWrittenIsInTheCopyAndTheLog)
{
    // The handheld appends one more workout to the file it writes, now under the program's hidden name,
    // right after the program's copy of it is written: "Palm Log (previous)" holds every byte the copy
    // holds, and the log every entry. (A handheld that held the file open for writing from before the
    // take would have kept the take from going ahead at all: it opens it again to append.)
    const QByteArray first = Lines({kEntry1, kEntry2});
    const QByteArray more = Lines({kEntry3});
    const QByteArray whole = first + more;
    WriteBytes(upload, first);
    bool added = false;
    HandheldSteps::reached = [&](const QString& step) {
        if (step != QLatin1String("upload copied") || added)
            return;
        added = true;
        const QStringList taken = TakenInPalm();
        ASSERT_EQ(taken.size(), 1) << taken.join(u',').toStdString();
        QFile handheld(palm + taken.first());
        ASSERT_TRUE(handheld.open(QIODevice::Append | QIODevice::Unbuffered));
        EXPECT_EQ(handheld.write(more), more.size());
    };
    Start({AppDocuments::kMergingUpload});
    HandheldSteps::reached = nullptr;
    EXPECT_TRUE(added);
    EXPECT_EQ(ReadBytes(previous), whole);
    const QStringList copies = QDir(MergedCopies::Folder()).entryList({QStringLiteral("*.upload")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << copies.join(u',').toStdString();
    EXPECT_EQ(ReadBytes(MergedCopies::Folder() + u'/' + copies.first()), whole);
    EXPECT_EQ(InMemory(kEntry1), 1);
    EXPECT_EQ(InMemory(kEntry2), 1);
    EXPECT_EQ(InMemory(kEntry3), 1);
    SaveByMenu();
    for (const char* entry : {kLogEntry, kEntry1, kEntry2, kEntry3})
        EXPECT_EQ(OnDisk(entry), 1) << entry;
    EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    Restart();
    Start({});
    EXPECT_EQ(Globals::numEntries, 4);
}

TEST_F(UploadRules, ACopyWhoseTakeIsUnfinishedWaitsForThePalmFolderItCameFrom)
{
    // A program killed once its copy of the upload is written, before the taken file is "Palm Log
    // (previous)". The Palm folder is away at the next start (a stick unplugged), and the athlete has
    // chosen another one meanwhile: nothing of the copy is merged, and the start says which folder it
    // waits for. The folder back and chosen again, the take is finished from it: each entry once.
    const QByteArray bytes = Lines({kEntry1, kEntry2});
    WriteBytes(upload, bytes);
    ChildRun killed = Child();
    killed.killAt = QStringLiteral("upload copied");
    RunChild(killed, true);
    ASSERT_EQ(TakenInPalm().size(), 1);

    const QString away = dir.filePath(QStringLiteral("Palm away"));
    ASSERT_TRUE(QDir().rename(QDir::cleanPath(palm), away));
    const QString other = dir.filePath(QStringLiteral("Other Palm/"));
    ASSERT_TRUE(QDir().mkpath(other));
    Restart();
    Globals::palmFolder = other;
    Start({AppDocuments::kTakeWaitsForFolder.arg(Shown(palm), QString::fromLocal8Bit(std::strerror(ENOENT)),
                                                 AppDocuments::kKeptOwnCopy.arg(Shown(MergedCopies::Folder())))});
    EXPECT_EQ(Globals::numEntries, 1);
    EXPECT_EQ(InMemory(kEntry1), 0);
    // The athlete types an entry and saves: the copy stays for its take.
    Type(kTyped);
    SaveByMenu();
    EXPECT_EQ(OnDisk(kEntry1), 0);
    EXPECT_EQ(OnDisk(kTyped), 1);
    EXPECT_EQ(QDir(MergedCopies::Folder()).entryList({QStringLiteral("*.upload")}, QDir::Files).size(), 1);
    EXPECT_TRUE(QDir(other).isEmpty());

    ASSERT_TRUE(QDir().rename(away, QDir::cleanPath(palm)));
    Restart();
    Start({AppDocuments::kMergingUpload});
    EXPECT_EQ(Globals::numEntries, 4);
    for (const char* entry : {kLogEntry, kTyped, kEntry1, kEntry2})
        EXPECT_EQ(InMemory(entry), 1) << entry;
    SaveByMenu();
    for (const char* entry : {kLogEntry, kTyped, kEntry1, kEntry2})
        EXPECT_EQ(OnDisk(entry), 1) << entry;
    EXPECT_EQ(ReadBytes(previous), bytes);
    EXPECT_TRUE(OthersInPalm().isEmpty()) << OthersInPalm().join(u',').toStdString();
    EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    Restart();
    Start({});
    EXPECT_EQ(Globals::numEntries, 4);
}

TEST_F(UploadRules, ACopyRemovedBetweenAnotherStartsOpenAndLockIsNotMergedAgain)
{
    // A first copy of the program merges the upload and saves; it waits right after its saved log took
    // its place, its copy of the upload still there. A second copy starts: between its open of that
    // copy and its lock on it, the first goes on, removes the copy and its note, and ends. The lock the
    // second then gets is on a file no name leads to any more: it merges nothing. The second start
    // locks the copy twice: when it reads its log (the copy is settled against it) and when it claims
    // the copies, under the lock of the take. The race is played at each.
    struct Case
    {
        const char* what;
        bool underTheTakeLock; // the race at the first lock of the copy after the take's lock is held
    };
    const Case cases[] = {
        {"at the lock of the settle, when the start reads its log", false},
        {"at the claim's lock, under the lock of the take", true},
    };
    const auto play = [&](const Case& c) {
        // Each case on folders of its own.
        Restart();
        ASSERT_TRUE(QDir(MergedCopies::Folder()).removeRecursively());
        WriteBytes(log, RunningLog({kLogEntry}));
        QFile::remove(previous);
        WriteBytes(upload, Lines({kEntry1, kEntry2}));
        ChildRun first = Child();
        first.pauseAt = QStringLiteral("after replace");
        first.messages = QStringList{AppDocuments::kMergingUpload};
        first.entries = 3;
        const std::unique_ptr<QProcess> child = StartChild(first);
        QByteArray seen;
        while (!seen.contains(ChildRun::kPausedMark) && child->waitForReadyRead(-1))
            seen += child->readAll();
        ASSERT_TRUE(seen.contains(ChildRun::kPausedMark)) << seen.toStdString();
        ASSERT_EQ(QDir(MergedCopies::Folder()).entryList({QStringLiteral("*.upload")}, QDir::Files).size(), 1);

        bool raced = false;
        bool serialised = false;
        bool takeLocked = false;
        const auto letTheFirstGoOn = [&] {
            if (child->state() == QProcess::NotRunning)
                return;
            child->write("go\n");
            child->waitForBytesWritten(-1);
            child->waitForFinished(-1);
        };
        Platform::FileSystem::flock = [&](int fd, int operation) {
            char name[4096] = {};
            const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
            const ssize_t size = ::readlink(link.constData(), name, sizeof name - 1);
            const QByteArrayView path(name, size > 0 ? size : 0);
            if (!raced && !serialised && path.endsWith(".upload") && (takeLocked || !c.underTheTakeLock)) {
                raced = true;
                letTheFirstGoOn();
            }
            const int done = ::flock(fd, operation);
            if (done == 0 && path.endsWith("/lock"))
                takeLocked = true;
            if (done != 0 && errno == EWOULDBLOCK && !raced && !serialised && path.endsWith("/lock")) {
                // The first holds the lock of the take through its save: no start can come between its
                // save and the copy's removal, so there is no moment to play. It goes on, and ends.
                serialised = true;
                letTheFirstGoOn();
                return ::flock(fd, operation);
            }
            return done;
        };
        Restart();
        Start({});
        Platform::FileSystem::flock = nullptr;
        letTheFirstGoOn();
        if (serialised) {
            std::printf("[   NOTE   ] a save holds the lock of the take: no start comes between it and the removal\n");
        } else {
            EXPECT_TRUE(raced) << "the second start never locked the first one's copy";
        }
        FinishChildProgram(*child, false, seen);
        EXPECT_EQ(Globals::numEntries, 3);
        for (const char* entry : {kLogEntry, kEntry1, kEntry2}) {
            EXPECT_EQ(InMemory(entry), 1) << entry;
            EXPECT_EQ(OnDisk(entry), 1) << entry;
        }
        EXPECT_FALSE(Globals::modifiedLog);
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
        Restart();
        Start({});
        EXPECT_EQ(Globals::numEntries, 3);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c);
    }
}

TEST_F(UploadRules, AnUploadThatBringsNoEntryGoesAtTheStartThatTakesIt)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"an empty file", QByteArray()},
        {"the headers only",
         Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"})},
        {"a sports table only", Lines({"Sports List: 1", "Running\tRMmpm"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray logBytes = RunningLog({kLogEntry});
        WriteBytes(log, logBytes);
        WriteBytes(upload, c.bytes);
        Restart();
        // Nothing is merged, so nothing is said.
        Start({});
        EXPECT_EQ(Globals::numEntries, 1);
        EXPECT_FALSE(QFileInfo::exists(upload));
        EXPECT_EQ(ReadBytes(previous), c.bytes);
        EXPECT_TRUE(OthersInPalm().isEmpty()) << OthersInPalm().join(u',').toStdString();
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
        // Nothing waits: the next start has nothing to say.
        Restart();
        Start({});
        EXPECT_EQ(Globals::numEntries, 1);
        EXPECT_EQ(ReadBytes(log), logBytes);
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    }
}

TEST_F(UploadRules, ACopyIsSettledWhenFileOpenReadsItsLog)
{
    // A save killed right after its log took its place, before the copy went. The next run starts on
    // another log, opened as a document; File > Open then reads the default log, which holds the copy's
    // entries as that save left it: the copy goes. The athlete deletes an uploaded entry and saves;
    // the start after that brings nothing back and looks nothing up.
    WriteBytes(upload, Lines({kEntry1, kEntry2}));
    ChildRun killed = Child();
    killed.killAt = QStringLiteral("after replace");
    RunChild(killed, true);
    ASSERT_EQ(OnDisk(kEntry1), 1);
    ASSERT_FALSE(OwnFiles().isEmpty());

    const QString other = dir.filePath(QStringLiteral("Other.kov"));
    WriteBytes(other, RunningLog({"03/02/06\tTR\t6M\t\t\tanother log\t"}));
    Restart();
    {
        ScriptedPrompts prompts;
        app->HandleAppleEvent(QStringLiteral("aevt"), QStringLiteral("odoc"));
        app->OpenDocument(QFileInfo(other));
        window->LogOpenTimer_Action();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::openFileInfo.absoluteFilePath(), QFileInfo(other).absoluteFilePath());
    {
        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(log);
        ChooseMenuItem("FileMenu", "FileOpen");
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::openFileInfo.absoluteFilePath(), QFileInfo(log).absoluteFilePath());
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    ASSERT_NO_FATAL_FAILURE(Delete(kEntry1));
    SaveByMenu();
    EXPECT_EQ(OnDisk(kEntry1), 0);

    Restart();
    Start({});
    EXPECT_EQ(InMemory(kEntry1), 0);
    EXPECT_EQ(InMemory(kEntry2), 1);
    EXPECT_EQ(Globals::numEntries, 2);
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(OnDisk(kEntry1), 0);
    EXPECT_EQ(OnDisk(kEntry2), 1);
    EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
}

TEST_F(UploadRules, ASaveAfterRevertLeavesTheCopyToBeMergedWholeAtTheNextStart)
{
    // The upload merged, then Revert to Saved: the log in memory holds none of it. The athlete types an
    // entry and saves. Nothing else changed the log, so the next start merges the copy whole, as not
    // saved, and looks nothing up: the upload's line that is also the log's own is merged as well.
    WriteBytes(upload, Lines({kEntry1, kEntry2, kLogEntry}));
    Start({AppDocuments::kMergingUpload});
    EXPECT_EQ(InMemory(kLogEntry), 2);
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kRevert, Platform::Choice::Alternate);
        ChooseMenuItem("FileMenu", "RevertMenu");
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::numEntries, 1);
    Type(kTyped);
    SaveByMenu();

    Restart();
    Start({AppDocuments::kMergedAgain});
    EXPECT_EQ(InMemory(kEntry1), 1);
    EXPECT_EQ(InMemory(kEntry2), 1);
    EXPECT_EQ(InMemory(kLogEntry), 2);
    EXPECT_EQ(InMemory(kTyped), 1);
    SaveByMenu();
    EXPECT_EQ(OnDisk(kEntry1), 1);
    EXPECT_EQ(OnDisk(kEntry2), 1);
    EXPECT_EQ(OnDisk(kLogEntry), 2);
    EXPECT_EQ(OnDisk(kTyped), 1);
    EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    Restart();
    Start({});
    EXPECT_EQ(Globals::numEntries, 5);
}

TEST_F(UploadRules, ALogDroppedAfterAnotherProgramChangedItLeavesTheCopyToBeMergedWhole)
{
    // The upload merged; another program adds a line to the log on disk; the log in memory, which holds
    // the upload, is dropped without saving. This program never saved the entries anywhere: the next
    // start merges the copy whole, as not saved, and looks nothing up in the log the other program
    // changed.
    const char* const other = "03/06/06\tTR\t2M\t\t\twritten by another program\t";
    struct Case
    {
        const char* what;
        const char* item;
        const QString* question;
    };
    const Case cases[] = {
        {"Quit without Saving", "QuitNoSaveMenu", &kQuitUnsaved},
        {"Revert to Saved", "RevertMenu", &kRevert},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on folders of its own.
        Restart();
        ASSERT_TRUE(QDir(MergedCopies::Folder()).removeRecursively());
        WriteBytes(log, RunningLog({kLogEntry}));
        QFile::remove(previous);
        WriteBytes(upload, Lines({kEntry1, kEntry2}));
        Start({AppDocuments::kMergingUpload});
        EXPECT_EQ(Globals::numEntries, 3);
        {
            QFile otherProgram(log);
            ASSERT_TRUE(otherProgram.open(QIODevice::Append | QIODevice::Unbuffered));
            ASSERT_GT(otherProgram.write(QByteArray(other) + '\r'), 0);
        }
        {
            ScriptedPrompts prompts;
            prompts.ExpectCaution(*c.question, Platform::Choice::Alternate);
            ChooseMenuItem("FileMenu", c.item);
            EXPECT_TRUE(prompts.Done());
        }
        // The window stays for the starts after, as the next process would make it.
        KOVX::appQuitting = false;
        window->show();
        ASSERT_EQ(OnDisk(kEntry1), 0);

        Restart();
        Start({AppDocuments::kMergedAgain});
        for (const char* entry : {kLogEntry, other, kEntry1, kEntry2})
            EXPECT_EQ(InMemory(entry), 1) << entry;
        EXPECT_EQ(Globals::numEntries, 4);
        SaveByMenu();
        for (const char* entry : {kLogEntry, other, kEntry1, kEntry2})
            EXPECT_EQ(OnDisk(entry), 1) << entry;
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
        Restart();
        Start({});
        EXPECT_EQ(Globals::numEntries, 4);
    }
}

} // namespace
