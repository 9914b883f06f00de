// The Palm folder belongs to another program, and whatever is there is input: nothing is written
// through a link there, every file is read within its bounds, and nothing there (a named pipe, a
// folder, a device) makes the program wait. What cannot be taken stays as it is, and says why. The
// same holds for whatever is found in the program's own folder.

#include "FifoWatchdog.h"
#include "LogFileTestSupport.h"
#include "UploadStartsFixture.h"
#include "WhileShown.h"
#include "app/App.h"
#include "app/AppDocuments.h"
#include "app/PrefsFile.h"
#include "app/Startup.h"
#include "handheld/Download.h"
#include "handheld/MergedCopies.h"
#include "handheld/TakeUpload.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "platform/PreferencesFolder.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace LogFileTest;

namespace {

const char* const kEntry1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kEntry2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";
const char* const kLogEntry = "03/05/06\tTR\t3M\t\t\tlog A\t";
const char* const kKept = "03/02/06\tTR\t6M\t\t\tkept by the program\t";

class HandheldSafety : public UploadStartsFixture
{
protected:
    void SetUp() override
    {
        WindowLogFixture::SetUp();
        SetUpFolders(dir.path() + QStringLiteral("/Palm/"), {kLogEntry});
        WriteBytes(previous, "merged last time\r");
    }
    // The default log opened at start, with the messages it shows: it is the log's file whatever the
    // Palm folder holds.
    void Start(const QStringList& messages, const QString& whileShown = {}, const std::function<void()>& action = {})
    {
        UploadStartsFixture::Start(messages, whileShown, action);
        EXPECT_EQ(Globals::openFileInfo.filePath(), log);
    }
    static mode_t TypeOf(const QString& path)
    {
        struct stat st
        {
        };
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
    }
    // A file of `size` bytes that takes no room on the disk.
    static void Sparse(const QString& path, qint64 size)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    static bool Device(const QString& path)
    {
        return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }
    // A start that says `message` and leaves "Palm Log", whatever it is, the Palm folder and the log
    // as they were.
    void ExpectLeftAsItIs(const QString& message)
    {
        const mode_t type = TypeOf(upload);
        const QByteArray logBytes = ReadBytes(log);
        Restart();
        Start({message});
        EXPECT_EQ(Globals::numEntries, 1);
        EXPECT_FALSE(Globals::modifiedLog);
        EXPECT_EQ(TypeOf(upload), type);
        EXPECT_TRUE(OthersInPalm().isEmpty()) << OthersInPalm().join(u',').toStdString();
        EXPECT_EQ(ReadBytes(log), logBytes);
    }

    const QByteArray uploadBytes = Lines({kEntry1, kEntry2});
};

TEST_F(HandheldSafety, WhatIsNoUploadStaysAsItIsAndSaysWhy)
{
    const QString elsewhere = Path(QStringLiteral("Elsewhere.txt"));
    const QString notThere = QStringLiteral("\"Palm Log\" there is not a plain file");
    struct Case
    {
        const char* what;
        std::function<bool()> make; // false: this machine cannot make it
        QString why;
    };
    const Case cases[] = {
        {"a folder", [&] { return QDir().mkpath(upload); },
         QStringLiteral("\"Palm Log\" there is a folder, not a file")},
        {"a link to another file", [&] { return QFile::link(elsewhere, upload); },
         QStringLiteral("\"Palm Log\" there is a link, not a file")},
        {"a link to the log", [&] { return QFile::link(log, upload); },
         QStringLiteral("\"Palm Log\" there is a link, not a file")},
        {"a named pipe", [] { return true; }, notThere},
        {"a device", [&] { return Device(upload); }, notThere},
        {"far too large",
         [&] {
             Sparse(upload, LogFile::kMaxFileBytes + 1);
             return true;
         },
         QStringLiteral("\"Palm Log\" is far too large to be a log (%1 bytes)").arg(LogFile::kMaxFileBytes + 1)},
        {"\"Palm Log (previous)\" a folder",
         [&] {
             WriteBytes(upload, uploadBytes);
             return QFile::remove(previous) && QDir().mkpath(previous + QStringLiteral("/kept"));
         },
         QStringLiteral("\"Palm Log (previous)\" there is a folder, so the merged upload could not take its name; "
                        "please move that folder away")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(elsewhere, "not an upload\r");
        std::optional<FifoWatchdog> pipe;
        if (QByteArrayView(c.what) == "a named pipe")
            pipe.emplace(upload);
        if (!c.make()) {
            std::printf("[   NOTE   ] %s cannot be made here\n", c.what);
            continue;
        }
        ExpectLeftAsItIs(AppDocuments::kUploadNotTaken.arg(c.why));
        EXPECT_EQ(ReadBytes(elsewhere), QByteArray("not an upload\r"));
        if (pipe) {
            EXPECT_FALSE(pipe->Rescued()) << "the program opened the pipe and waited on it";
        }
        pipe.reset();
        if (TypeOf(upload) == S_IFDIR) {
            QDir(upload).removeRecursively();
        } else {
            QFile::remove(upload);
        }
        if (TypeOf(previous) == S_IFDIR)
            QDir(previous).removeRecursively();
        WriteBytes(previous, "merged last time\r");
    }
}

TEST_F(HandheldSafety, NothingIsWrittenThroughALinkInThePalmFolder)
{
    // Whatever the names of the take lead to, the program writes the files it means to write there and
    // nothing else: the link itself is replaced, or left, never written through.
    const QString elsewhere = Path(QStringLiteral("Elsewhere.txt"));
    const QString takenName = TakeUpload::TakenPath(Globals::palmFolder, QStringLiteral("0123456789abcdef"));
    struct Case
    {
        const char* what;
        std::function<void()> make;
        QStringList messages;
    };
    const Case cases[] = {
        {"\"Palm Log (previous)\" a link to another file",
         [&] {
             QFile::remove(previous);
             ASSERT_TRUE(QFile::link(elsewhere, previous));
         },
         {AppDocuments::kMergingUpload}},
        {"\"Palm Log (previous)\" a link to the log",
         [&] {
             QFile::remove(previous);
             ASSERT_TRUE(QFile::link(log, previous));
         },
         {AppDocuments::kMergingUpload}},
        // A link under a taken file's name is no taken file: a take leaves only plain files there, so
        // it is left alone, and nothing is said of it.
        {"a link under a taken file's name",
         [&] { ASSERT_TRUE(QFile::link(log, takenName)); },
         {AppDocuments::kMergingUpload}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(log, RunningLog({kLogEntry}));
        WriteBytes(elsewhere, "not an upload\r");
        WriteBytes(upload, uploadBytes);
        ASSERT_NO_FATAL_FAILURE(c.make());
        const QByteArray logBytes = ReadBytes(log);
        Restart();
        Start(c.messages);
        EXPECT_EQ(ReadBytes(log), logBytes);
        EXPECT_EQ(ReadBytes(elsewhere), QByteArray("not an upload\r"));
        EXPECT_EQ(TypeOf(previous), S_IFREG);
        EXPECT_EQ(ReadBytes(previous), uploadBytes);
        EXPECT_EQ(InMemory(kEntry1), 1);
        SaveByMenu();
        EXPECT_EQ(OnDisk(kEntry1), 1);
        EXPECT_EQ(OnDisk(kEntry2), 1);
        EXPECT_EQ(ReadBytes(elsewhere), QByteArray("not an upload\r"));
        QFile::remove(takenName);
    }
}

TEST_F(HandheldSafety, NothingUnderATakenFilesNameMakesTheProgramWait)
{
    const QString takenName = TakeUpload::TakenPath(Globals::palmFolder, QStringLiteral("0123456789abcdef"));
    for (const bool device : {false, true}) {
        SCOPED_TRACE(device ? "a device" : "a named pipe");
        std::optional<FifoWatchdog> pipe;
        if (device) {
            if (!Device(takenName)) {
                std::printf("[   NOTE   ] a device cannot be made here\n");
                continue;
            }
        } else {
            pipe.emplace(takenName);
            ASSERT_TRUE(pipe->Made());
        }
        WriteBytes(log, RunningLog({kLogEntry}));
        WriteBytes(upload, uploadBytes);
        Restart();
        // No taken file of a take: left alone, never opened.
        Start({AppDocuments::kMergingUpload});
        EXPECT_EQ(InMemory(kEntry1), 1);
        if (pipe) {
            EXPECT_FALSE(pipe->Rescued()) << "the program opened the pipe and waited on it";
        }
        pipe.reset();
        SaveByMenu();
        QFile::remove(takenName);
    }
}

// Something found in the program's own folder under a copy's or a note's name.
struct FoundInOwnFolder
{
    const char* what;
    std::function<bool()> make; // false: this machine cannot make it
    QStringList messages;
    int merged; // entries merged
};

TEST_F(HandheldSafety, WhatIsFoundInTheProgramsFolderIsReadWithinItsBoundsAndNeverWaitedOn)
{
    const QString id = QStringLiteral("00000000000000aa");
    const QString outside = Path(QStringLiteral("Outside.txt"));
    const QByteArray kept = Lines({kKept});
    const QString lookedFor = AppDocuments::kLookedFor + AppDocuments::FoundInLog(0, 1);
    const auto copy = [&] {
        WriteBytes(MergedCopies::CopyPath(id), kept);
        return true;
    };
    const FoundInOwnFolder cases[] = {
        {"a copy far too large",
         [&] {
             Sparse(MergedCopies::CopyPath(id), LogFile::kMaxFileBytes + 1);
             return true;
         },
         {AppDocuments::kCopyNotRead.arg(QStringLiteral("it is far too large to be a log"),
                                         QDir::toNativeSeparators(MergedCopies::Folder()))},
         0},
        {"a note far too large",
         [&] {
             Sparse(MergedCopies::NotePath(id), LogFile::kMaxFileBytes + 1);
             return copy();
         },
         {lookedFor},
         1},
        {"a note of junk",
         [&] {
             static const char junk[] = "log=zz\rbefore=1 2\r\0\xff";
             WriteBytes(MergedCopies::NotePath(id), QByteArray(junk, sizeof junk - 1));
             return copy();
         },
         {lookedFor},
         1},
        {"a named pipe as the copy", [] { return true; }, {}, 0},
        {"a named pipe as the note", copy, {lookedFor}, 1},
        {"a device as the copy", [&] { return Device(MergedCopies::CopyPath(id)); }, {}, 0},
        {"a link as the copy", [&] { return QFile::link(outside, MergedCopies::CopyPath(id)); }, {}, 0},
        {"a folder as the copy", [&] { return QDir().mkpath(MergedCopies::CopyPath(id)); }, {}, 0},
    };
    for (const FoundInOwnFolder& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(MergedCopies::Folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(MergedCopies::Folder()));
        WriteBytes(log, RunningLog({kLogEntry}));
        WriteBytes(outside, kept);
        std::optional<FifoWatchdog> pipe;
        if (QByteArrayView(c.what) == "a named pipe as the copy")
            pipe.emplace(MergedCopies::CopyPath(id));
        if (QByteArrayView(c.what) == "a named pipe as the note")
            pipe.emplace(MergedCopies::NotePath(id));
        if (!c.make()) {
            std::printf("[   NOTE   ] %s cannot be made here\n", c.what);
            continue;
        }
        Restart();
        Start(c.messages);
        EXPECT_EQ(Globals::numEntries, 1 + c.merged);
        EXPECT_EQ(InMemory(kKept), c.merged);
        EXPECT_EQ(ReadBytes(outside), kept);
        if (pipe) {
            EXPECT_FALSE(pipe->Rescued()) << "the program opened the pipe and waited on it";
        }
    }
}

TEST_F(HandheldSafety, DamagedUploadsAreMergedAsFarAsTheyCanBeReadAndKeptByteForByte)
{
    QByteArray withNul = uploadBytes;
    withNul.insert(4, '\0');
    const QByteArray longLine = "03/02/06\tTR\t3M\t\t\t" + QByteArray(LogFile::kMaxLineBytes + 10, 'x') + '\r';
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString damage;
        int merged;
    };
    const Case cases[] = {
        {"a NUL byte", withNul, QStringLiteral("Line 1 held a NUL byte, which no text holds; it was dropped."), 2},
        {"a line of a megabyte", uploadBytes + longLine,
         QStringLiteral("Line 3 is 1048603 bytes long, far longer than any record of a log; it was cut to its first "
                        "1048576 bytes."),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(log, RunningLog({kLogEntry}));
        WriteBytes(upload, c.bytes);
        Restart();
        Start({AppDocuments::kMergingUpload,
               QStringLiteral("Parts of \"Palm Log\" were damaged; its entries were merged as far as they could be "
                              "read:\n") +
                   c.damage});
        EXPECT_EQ(Globals::numEntries, 1 + c.merged);
        SaveByMenu();
        EXPECT_FALSE(QFileInfo::exists(upload));
        EXPECT_EQ(ReadBytes(previous), c.bytes);
    }
}

TEST_F(HandheldSafety, APictureAsTheUploadIsNeverMergedAndKeptByteForByte)
{
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 29);
    const QString refused = QStringLiteral("\"Palm Log\" was not merged: it holds binary data, not the text of a log. "
                                           "The log in memory was not changed.");
    WriteBytes(upload, binary);
    // Nothing is merged: the start says why, and never that it merges.
    Start({refused});
    EXPECT_EQ(Globals::numEntries, 1);
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(ReadBytes(previous), binary);
    // Said once: what is no log is not kept to be refused again at every start.
    Restart();
    Start({});
    EXPECT_EQ(Globals::numEntries, 1);
    EXPECT_EQ(ReadBytes(previous), binary);
}

TEST_F(HandheldSafety, EntriesAddedToTheUploadWhileTheMergeIsAnnouncedAreMergedOnceOverTwoStarts)
{
    // The handheld writes a workout while "Merging entries uploaded from Palm" is shown: the upload was
    // taken before the message, so what it writes now is the next upload, merged whole at the next
    // start.
    const char* const added = "03/07/06\tTR\t5M\t\t\tadded while the message was shown\t";
    WriteBytes(upload, uploadBytes);
    Start({AppDocuments::kMergingUpload}, AppDocuments::kMergingUpload, [&] {
        QFile file(upload);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(Lines({added})), Lines({added}).size());
    });
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_EQ(InMemory(added), 0);
    SaveByMenu();
    EXPECT_EQ(ReadBytes(upload), Lines({added}));
    EXPECT_EQ(ReadBytes(previous), uploadBytes);

    Restart();
    Start({AppDocuments::kMergingUpload});
    EXPECT_EQ(InMemory(added), 1);
    SaveByMenu();
    EXPECT_FALSE(QFileInfo::exists(upload));
    Restart();
    Start({});
    const QStringList texts = Globals::entry.texts();
    EXPECT_EQ(texts.size(), 4);
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size());
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(HandheldSafety, FoldersMissingAtOneStartAreKeptForTheNextStart)
{
    // A disk that is not mounted for one start takes the handheld and picture folders with it; the
    // settings stay, so that once the disk is back the waiting upload is merged and saved entries
    // reach "Download" again.
    QTemporaryDir prefsDir;
    ASSERT_TRUE(prefsDir.isValid());
    Platform::SetPreferencesFolder(prefsDir.path());
    const QString prefsPath = prefsDir.filePath(PrefsFile::kFileName);
    const QString palm = Path(QStringLiteral("Disk/Palm/"));
    const QString pictures = Path(QStringLiteral("Disk/Pictures/"));
    WriteBytes(
        prefsPath,
        QStringLiteral("[Folders]\rDefault Log=%1\rLogs=\rPictures=%2\rPalm=%3\r").arg(log, pictures, palm).toUtf8());
    const auto start = [&](const QStringList& messages) {
        Globals::Reset();
        ScriptedPrompts prompts;
        for (const QString& message : messages)
            prompts.ExpectMsgBox(message);
        app->Open();
        window->LogOpenTimer->SetMode(0);
        window->LogOpenTimer_Action();
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Globals::openFileInfo.filePath(), log);
    };
    const auto quit = [&] {
        ScriptedPrompts prompts;
        QMenu* file = MenuBar1Item(QStringLiteral("FileMenu"))->menu();
        emit file->aboutToShow();
        MenuBar1Item(QStringLiteral("FileQuit"))->trigger();
        EXPECT_TRUE(prompts.Done());
        EXPECT_TRUE(app->IsQuitting());
        KOVX::appQuitting = false;
        window->show();
    };

    // A start without the disk: the handheld folder is said to be missing, and quitting keeps both.
    start({AppDocuments::kInvalidPalmFolder});
    EXPECT_EQ(Globals::numEntries, 1);
    EXPECT_FALSE(Globals::modifiedLog);
    quit();
    const QByteArray written = ReadBytes(prefsPath);
    EXPECT_TRUE(written.contains("\rPictures=" + pictures.toUtf8() + "\r")) << written.toStdString();
    EXPECT_TRUE(written.contains("\rPalm=" + palm.toUtf8() + "\r")) << written.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Disk"))));

    // The disk is back, with an upload: the next start merges it, and a saved entry reaches "Download".
    ASSERT_TRUE(QDir().mkpath(palm));
    ASSERT_TRUE(QDir().mkpath(pictures));
    WriteBytes(TakeUpload::UploadPath(palm), uploadBytes);
    start({AppDocuments::kMergingUpload});
    EXPECT_EQ(Globals::palmFolder, palm);
    EXPECT_EQ(Globals::pictureFolder, pictures);
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_TRUE(Globals::modifiedLog);
    SaveByMenu();
    EXPECT_FALSE(QFileInfo::exists(TakeUpload::UploadPath(palm)));
    EXPECT_EQ(ReadBytes(TakeUpload::PreviousPath(palm)), uploadBytes);
    window->AppendToPalmDownload(QStringLiteral("03/09/06\tTR\t4M\t\t\tsaved on the desktop\t"));
    EXPECT_EQ(ReadBytes(Download::DownloadPath(palm)), QByteArray("03/09/06\tTR\t4M\t\t\tsaved on the desktop\t\r"));
}

} // namespace
