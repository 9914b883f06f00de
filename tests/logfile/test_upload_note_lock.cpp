// The lock on the program's note of merged uploads (taken by every copy of the program that writes
// the note): whatever stands at its name, whoever holds it and whatever the file system makes of it,
// a start never hangs, waits for it once, shows that it waits, says once what it means, and never
// keeps an upload out of the log for good.

#include "FifoWatchdog.h"
#include "LockHolder.h"
#include "WindowLogFixture.h"
#include "app/AppDocuments.h"
#include "app/AppPrefs.h"
#include "app/PrefsFile.h"
#include "handheld/HandheldFiles.h"
#include "model/Globals.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ScriptedPrompts.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <csignal>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace LogFileTest;

namespace {

const char* const kLogEntry = "03/05/06\tTR\t3M\t\t\tlog A\t";
const char* const kEntry1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kEntry2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";

class UploadNoteLock : public WindowLogFixture
{
protected:
    void SetUp() override
    {
        WindowLogFixture::SetUp();
        palm = dir.filePath(QStringLiteral("Palm")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(palm));
        log = dir.filePath(QStringLiteral("Default.kov"));
        WriteBytes(log, RunningLog({kLogEntry}));
        upload = Lines({kEntry1, kEntry2});
        WriteBytes(HandheldFiles::UploadPath(palm), upload);
        notes = Platform::PreferencesFolder() + QStringLiteral("Strivelog Merged Uploads");
        ASSERT_TRUE(QDir().mkpath(notes));
        lockPath = notes + QStringLiteral("/lock");
        savedWait = HandheldFiles::lockWait;
        HandheldFiles::lockWait = std::chrono::milliseconds(300);
        // The preferences file names the default log and the Palm folder, as the user left them.
        Globals::palmFolder = palm;
        Globals::defaultLog = log;
        QString message;
        ASSERT_TRUE(PrefsFile::Write(AppPrefs::FilePath(), AppPrefs::Current(), message)) << message.toStdString();
        // Every wait for the lock is counted, and the window is seen to show it.
        const auto shown = HandheldFiles::whileWaitingForLock;
        HandheldFiles::whileWaitingForLock = [this, shown](bool waiting) {
            shown(waiting);
            if (waiting) {
                ++waits;
                const QCursor* cursor = QGuiApplication::overrideCursor();
                waitCursorShown = waitCursorShown && cursor != nullptr && cursor->shape() == Qt::WaitCursor;
            }
        };
    }
    void TearDown() override
    {
        HandheldFiles::flockForTests = nullptr;
        HandheldFiles::afterWriteRecord = nullptr;
        HandheldFiles::lockWait = savedWait;
        // What a case left untold is not the next case's.
        HandheldFiles::TakeLockTrouble();
        WindowLogFixture::TearDown();
    }
    // One start of the program: the open event, then the default log half a second later, with the
    // messages they show.
    void Start(const QStringList& messages)
    {
        Globals::Reset();
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
        ScriptedPrompts prompts;
        for (const QString& m : messages)
            prompts.ExpectMsgBox(m);
        app->Open();
        ASSERT_EQ(Globals::defaultLog, log);
        window->LogOpenTimer_Action();
        EXPECT_TRUE(prompts.Done());
    }
    void Save(const QStringList& messages)
    {
        ScriptedPrompts prompts;
        for (const QString& m : messages)
            prompts.ExpectMsgBox(m);
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
        EXPECT_TRUE(prompts.Done());
    }
    int InLog(const char* entry) const
    {
        int n = 0;
        for (qsizetype i = 0; i < Globals::numEntries; ++i)
            n += Globals::entry[i] == QLatin1String(entry) ? 1 : 0;
        return n;
    }
    int OnDisk(const char* entry) const { return int(ReadBytes(log).count(QByteArray(entry) + '\r')); }
    QString Record() const { return HandheldFiles::RecordPath(palm); }

    QString palm;
    QString log;
    QByteArray upload;
    QString notes;
    QString lockPath;
    int waits = 0;
    bool waitCursorShown = true;
    std::chrono::milliseconds savedWait{};
};

// Anything at the lock's name but a plain file of the program's own is said at once, in the one
// message of the start, and nothing is merged without the lock: the upload waits as it is.
TEST_F(UploadNoteLock, AnythingButItsOwnPlainFileAtTheLockIsSaidAtOnce)
{
    enum class Thing { Fifo, Folder, LinkToAFile, LinkToTheZeroDevice, AnotherUsersFile };
    const Thing things[] = {Thing::Fifo, Thing::Folder, Thing::LinkToAFile, Thing::LinkToTheZeroDevice,
                            Thing::AnotherUsersFile};
    for (const Thing thing : things) {
        SCOPED_TRACE(int(thing));
        QFile::remove(lockPath);
        QDir(lockPath).removeRecursively();
        std::unique_ptr<FifoWatchdog> watchdog;
        switch (thing) {
        case Thing::Fifo:
            watchdog = std::make_unique<FifoWatchdog>(lockPath);
            ASSERT_TRUE(watchdog->Made());
            break;
        case Thing::Folder:
            ASSERT_TRUE(QDir().mkpath(lockPath));
            break;
        case Thing::LinkToAFile:
            WriteBytes(dir.filePath(QStringLiteral("elsewhere")), "");
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), lockPath));
            break;
        case Thing::LinkToTheZeroDevice:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), lockPath));
            break;
        case Thing::AnotherUsersFile:
            WriteBytes(lockPath, "");
            // Only the superuser can give a file away; another user's run has nothing to check here.
            if (::geteuid() != 0 || ::chown(QFile::encodeName(lockPath).constData(), 65534, 65534) != 0)
                continue;
            break;
        }
        Start({AppDocuments::kUploadNotRecorded.arg(HandheldFiles::LockNotOursProblem(lockPath))});
        EXPECT_EQ(InLog(kEntry1), 0);
        EXPECT_EQ(ReadBytes(HandheldFiles::UploadPath(palm)), upload);
        EXPECT_FALSE(QFileInfo::exists(Record()));
        EXPECT_EQ(waits, 0);
        if (watchdog) {
            EXPECT_FALSE(watchdog->Rescued()) << "the start opened the named pipe and waited for it";
        }
        // What stands there is the user's to remove.
        EXPECT_TRUE(QFileInfo(lockPath).exists() || QFileInfo(lockPath).isSymLink());
    }
}

// Another copy that keeps the lock: the start waits for it once, with the wait cursor, and says once
// that the upload waits; opening the log again says what it means; once the lock is free the upload
// is merged.
TEST_F(UploadNoteLock, ALockAnotherCopyKeepsIsWaitedForOnceAndSaidOnce)
{
    // A note of an earlier upload, so that every step of the start takes the lock: the settling at
    // the open event, the one after the log is read, and the merge's own.
    WriteBytes(notes + QLatin1Char('/') + QString(64, QLatin1Char('a')), "Upload=/elsewhere/Palm Log\r");
    LockHolder other(lockPath);
    ASSERT_TRUE(other.Held());
    Start({AppDocuments::kUploadNotRecorded.arg(HandheldFiles::LockBusyProblem())});
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(waitCursorShown);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(InLog(kEntry1), 0);
    EXPECT_EQ(ReadBytes(HandheldFiles::UploadPath(palm)), upload);

    // File > Open of the log again, the lock still kept: no second wait so soon, and the one message.
    {
        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(log);
        prompts.ExpectMsgBox(AppDocuments::kUploadNoteNotUpdated.arg(HandheldFiles::LockBusyProblem()));
        ChooseMenuItem("FileMenu", "FileOpen");
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(waits, 1);

    other.Stop();
    Start({AppDocuments::kMergingUpload});
    EXPECT_EQ(InLog(kEntry1), 1);
    EXPECT_EQ(InLog(kEntry2), 1);
}

// Another copy takes the lock right after the save wrote its note: the upload takes the merged one's
// name, and its note, which that copy may be writing, stays until a start finds the lock free.
TEST_F(UploadNoteLock, NoNoteIsRemovedWithoutTheLock)
{
    Start({AppDocuments::kMergingUpload});
    ASSERT_EQ(InLog(kEntry1), 1);
    std::unique_ptr<LockHolder> other;
    HandheldFiles::afterWriteRecord = [&](const QString&) {
        other = std::make_unique<LockHolder>(lockPath);
        HandheldFiles::afterWriteRecord = nullptr;
    };
    Save({AppDocuments::kUploadNoteNotUpdated.arg(HandheldFiles::LockBusyProblem())});
    ASSERT_TRUE(other && other->Held());
    EXPECT_EQ(OnDisk(kEntry1), 1);
    EXPECT_FALSE(QFileInfo::exists(HandheldFiles::UploadPath(palm)));
    EXPECT_EQ(ReadBytes(HandheldFiles::PreviousUploadPath(palm)), upload);
    EXPECT_TRUE(QFileInfo::exists(Record())) << "the note was removed while another copy kept the lock";

    other.reset();
    Start({});
    EXPECT_FALSE(QFileInfo::exists(Record()));
    EXPECT_EQ(InLog(kEntry1), 1);
}

// A file system that keeps no locks never keeps an upload out of the log; any other refusal is named
// as it is, and the upload waits for a start that can lock.
TEST_F(UploadNoteLock, WhatTheFileSystemSaysOfTheLockIsWhatTheUserHears)
{
    struct Case
    {
        int error;
        bool merged;
    };
    const Case cases[] = {{ENOLCK, true}, {EOPNOTSUPP, true}, {EIO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        WriteBytes(log, RunningLog({kLogEntry}));
        WriteBytes(HandheldFiles::UploadPath(palm), upload);
        QFile::remove(HandheldFiles::PreviousUploadPath(palm));
        HandheldFiles::flockForTests = [&c](int, int) {
            errno = c.error;
            return -1;
        };
        if (c.merged) {
            Start({AppDocuments::kMergingUpload});
            EXPECT_EQ(InLog(kEntry1), 1);
            Save({});
            EXPECT_EQ(OnDisk(kEntry1), 1);
            EXPECT_EQ(ReadBytes(HandheldFiles::PreviousUploadPath(palm)), upload);
            EXPECT_FALSE(QFileInfo::exists(Record()));
        } else {
            const QString why = QStringLiteral("Strivelog's settings folder cannot lock the note (%1)")
                                    .arg(QString::fromLocal8Bit(std::strerror(c.error)));
            Start({AppDocuments::kUploadNotRecorded.arg(why)});
            EXPECT_EQ(InLog(kEntry1), 0);
            EXPECT_EQ(ReadBytes(HandheldFiles::UploadPath(palm)), upload);
        }
        EXPECT_EQ(waits, 0);
        HandheldFiles::flockForTests = nullptr;
    }
}

} // namespace
