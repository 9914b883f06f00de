// The handheld's upload at start is never lost: it goes only into the user's own log, and only once
// it has been read; an upload that cannot be read stays where it is, untouched, and waits.

#include "FifoWatchdog.h"
#include "LogFileTestSupport.h"
#include "WhileShown.h"
#include "WindowLogFixture.h"
#include "app/App.h"
#include "app/HandheldFiles.h"
#include "app/PrefsFile.h"
#include "app/Startup.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "platform/PreferencesFolder.h"
#include "support/ListFillViews.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <functional>
#include <utility>

using namespace LogFileTest;

namespace {

const QString kMerging = QStringLiteral("Merging entries uploaded from Palm");
const QString kInvalidDefaultLog = QStringLiteral(
    "Your default log is invalid; once you have opened your log, please use Make Default Log (in the Configure "
    "Menu) to set it properly");
const QString kInvalidPalmFolder = QStringLiteral(
    "Your default Palm Folder is invalid; please use Select Palm Folder (in the Configure Menu) to set it properly");
const QString kWaits = QStringLiteral(" It was left in the handheld folder as it is and waits for the next start.");

const QString kNewUploadWaits = QStringLiteral(
    "A new \"Palm Log\" came from the handheld while the entries uploaded before it were merged; it was left in "
    "the handheld folder and is merged at the next start.");

class HandheldSafety : public WindowLogFixture
{
protected:
    void SetUp() override
    {
        WindowLogFixture::SetUp();
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
        Globals::palmFolder = dir.path() + QStringLiteral("/Palm/");
        QDir(dir.path()).mkdir(QStringLiteral("Palm"));
        upload = HandheldFiles::UploadPath(Globals::palmFolder);
        previous = HandheldFiles::PreviousUploadPath(Globals::palmFolder);
        WriteBytes(previous, "merged last time\r");
    }
    QString Log(const QString& name, std::initializer_list<const char*> entries)
    {
        WriteBytes(Path(name), RunningLog(entries));
        return Path(name);
    }

    QString upload;
    QString previous;
    const QByteArray uploadBytes =
        Lines({"03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t", "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t"});
};

TEST_F(HandheldSafety, WithoutAUsableDefaultLogTheUploadWaits)
{
    // Merged into the untitled log, the upload would be taken as merged while the user's own log
    // never received its entries.
    QDir(dir.path()).mkdir(QStringLiteral("Folder.kov"));
    const QString log = Log(QStringLiteral("Real.kov"), {"03/05/06\tTR\t3M\t\t\tlog A\t"});
    struct Case
    {
        const char* what;
        QString defaultLog;
    };
    const Case cases[] = {
        {"deleted", Path(QStringLiteral("Deleted.kov"))},
        {"a relative path", QStringLiteral("Real.kov")},
        {"a folder", Path(QStringLiteral("Folder.kov"))},
        {"moved into a folder that is gone", Path(QStringLiteral("Moved/Real.kov"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(upload, uploadBytes);
        Globals::defaultLog = c.defaultLog;
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
        {
            ScriptedPrompts prompts;
            prompts.ExpectMsgBox(kInvalidDefaultLog);
            window->LogOpenTimer_Action();
            EXPECT_TRUE(prompts.Done());
        }
        EXPECT_EQ(Globals::numEntries, 0);
        EXPECT_FALSE(Globals::modifiedLog);
        EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
        EXPECT_EQ(ReadBytes(upload), uploadBytes);
        EXPECT_EQ(ReadBytes(previous), QByteArray("merged last time\r"));
    }

    // Once the user's own log opens at start, it takes the upload.
    Globals::defaultLog = log;
    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(kMerging);
    window->LogOpenTimer_Action();
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_FALSE(QFileInfo::exists(upload));
    EXPECT_EQ(ReadBytes(previous), uploadBytes);
}

TEST_F(HandheldSafety, AnUploadIsReadBeforeItIsTakenAndOneThatCannotBeReadWaitsUntouched)
{
    const QString log = Log(QStringLiteral("Default.kov"), {"03/05/06\tTR\t3M\t\t\tlog A\t"});
    Globals::defaultLog = log;
    QByteArray withNul = uploadBytes;
    withNul.insert(4, '\0');
    const QByteArray longLine = "03/02/06\tTR\t3M\t\t\t" + QByteArray(LogFile::kMaxLineBytes + 10, 'x') + '\r';
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 29);
    struct Case
    {
        const char* what;
        std::optional<QByteArray> bytes; // nothing: a named pipe
        QStringList messages;
        int merged; // entries merged; -1: the upload waits untouched
    };
    const Case cases[] = {
        {"a NUL byte",
         withNul,
         {kMerging, QStringLiteral("Parts of \"Palm Log\" were damaged; its entries were merged as far as they could "
                                   "be read:\nLine 1 held a NUL byte, which no text holds; it was dropped.")},
         2},
        {"a line of a megabyte",
         uploadBytes + longLine,
         {kMerging, QStringLiteral("Parts of \"Palm Log\" were damaged; its entries were merged as far as they could "
                                   "be read:\nLine 3 is 1048603 bytes long, far longer than any record of a log; it "
                                   "was cut to its first 1048576 bytes.")},
         3},
        {"a picture",
         binary,
         {QStringLiteral(
              "\"Palm Log\" was not merged: it holds binary data, not the text of a log. The log in memory was not "
              "changed.") +
          kWaits},
         -1},
        {"a named pipe",
         std::nullopt,
         {QStringLiteral("\"Palm Log\" was not merged: it is not a plain file (a folder, a named pipe or a device). "
                         "The log in memory was not changed.") +
          kWaits},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(previous, "merged last time\r");
        std::optional<FifoWatchdog> pipe;
        if (c.bytes)
            WriteBytes(upload, *c.bytes);
        else
            pipe.emplace(upload);
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
        {
            ScriptedPrompts prompts;
            for (const QString& message : c.messages)
                prompts.ExpectMsgBox(message);
            window->LogOpenTimer_Action();
            EXPECT_TRUE(prompts.Done());
        }
        EXPECT_EQ(Globals::openFileInfo.filePath(), log);
        if (c.merged < 0) {
            // Nothing merged, nothing renamed: the upload and the last merged one are as they were.
            EXPECT_EQ(Globals::numEntries, 1);
            EXPECT_FALSE(Globals::modifiedLog);
            EXPECT_EQ(ReadBytes(previous), QByteArray("merged last time\r"));
            if (c.bytes) {
                EXPECT_EQ(ReadBytes(upload), *c.bytes);
            } else {
                EXPECT_TRUE(QFileInfo::exists(upload));
            }
        } else {
            EXPECT_EQ(Globals::numEntries, 1 + c.merged);
            EXPECT_TRUE(Globals::modifiedLog);
            EXPECT_FALSE(QFileInfo::exists(upload));
            EXPECT_EQ(ReadBytes(previous), *c.bytes); // the upload kept byte for byte
        }
        if (pipe) {
            EXPECT_FALSE(pipe->Rescued()) << "the program opened the pipe and waited on it";
        }
        pipe.reset();
        QFile::remove(upload);
    }
}

TEST_F(HandheldSafety, AnUploadWrittenWhileTheMergeIsAnnouncedIsNeverTakenAsMerged)
{
    // The upload is read, then "Merging entries uploaded from Palm" waits for the user, then the
    // upload takes the merged one's name. The companion writing a new "Palm Log" in between must not
    // have that new file renamed unmerged, to be replaced by the next upload.
    const QString log = Log(QStringLiteral("Default.kov"), {"03/05/06\tTR\t3M\t\t\tlog A\t"});
    Globals::defaultLog = log;
    const QByteArray newer = Lines({"03/07/06\tTR\t5M\t\t\twritten while the message was shown\t"});
    struct Case
    {
        const char* what;
        QByteArray written;  // what the companion leaves as "Palm Log" while the message is shown
        bool newUploadWaits; // ... which is another upload than the one read
    };
    const Case cases[] = {
        {"a new upload", newer, true},
        {"the upload read, once more", uploadBytes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(upload, uploadBytes);
        WriteBytes(previous, "merged last time\r");
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
        {
            ScriptedPrompts prompts;
            prompts.ExpectMsgBox(kMerging);
            if (c.newUploadWaits)
                prompts.ExpectMsgBox(kNewUploadWaits);
            WhileShown companion(prompts, kMerging, [&] {
                QFile::remove(upload);
                WriteBytes(upload, c.written);
            });
            window->LogOpenTimer_Action();
            EXPECT_TRUE(prompts.Done());
        }
        // The entries read were merged, and only they are kept as the merged upload.
        EXPECT_EQ(Globals::openFileInfo.filePath(), log);
        EXPECT_EQ(Globals::numEntries, 3);
        EXPECT_TRUE(Globals::entry.texts().contains(QStringLiteral("03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t")));
        EXPECT_TRUE(Globals::modifiedLog);
        EXPECT_EQ(ReadBytes(previous), uploadBytes);
        if (!c.newUploadWaits) {
            EXPECT_FALSE(QFileInfo::exists(upload));
            continue;
        }
        // The new upload waits under its own name, and the next start merges it.
        EXPECT_EQ(ReadBytes(upload), newer);
        Globals::modifiedLog = false; // the next start, without the merged entries saved
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
        {
            ScriptedPrompts prompts;
            prompts.ExpectMsgBox(kMerging);
            window->LogOpenTimer_Action();
            EXPECT_TRUE(prompts.Done());
        }
        EXPECT_EQ(Globals::numEntries, 2);
        EXPECT_TRUE(Globals::entry.texts().contains(
            QStringLiteral("03/07/06\tTR\t5M\t\t\twritten while the message was shown\t")));
        EXPECT_FALSE(QFileInfo::exists(upload));
        EXPECT_EQ(ReadBytes(previous), newer);
    }
}

TEST_F(HandheldSafety, EntriesAddedToTheUploadWhileTheMergeIsAnnouncedAreMergedOnceOverTwoStarts)
{
    // The companion adds a workout to the waiting "Palm Log" while "Merging entries uploaded from
    // Palm" is shown. Every uploaded workout reaches the log once: none is left out, and none comes
    // in a second time at the next start.
    const QString log = Log(QStringLiteral("Default.kov"), {"03/05/06\tTR\t3M\t\t\tlog A\t"});
    Globals::defaultLog = log;
    const QByteArray added = Lines({"03/07/06\tTR\t5M\t\t\tadded while the message was shown\t"});
    WriteBytes(upload, uploadBytes);
    const auto start = [&](const QStringList& messages, const std::function<void()>& whileMerging) {
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
        ScriptedPrompts prompts;
        for (const QString& message : messages)
            prompts.ExpectMsgBox(message);
        WhileShown companion(prompts, kMerging, whileMerging);
        window->LogOpenTimer_Action();
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Globals::openFileInfo.filePath(), log);
    };
    start({kMerging}, [&] {
        QFile file(upload);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(added), added.size());
    });
    EXPECT_EQ(Globals::numEntries, 4);
    EXPECT_TRUE(
        Globals::entry.texts().contains(QStringLiteral("03/07/06\tTR\t5M\t\t\tadded while the message was shown\t")));
    EXPECT_FALSE(QFileInfo::exists(upload));
    EXPECT_EQ(ReadBytes(previous), uploadBytes + added);
    {
        ScriptedPrompts prompts;
        app->Save(0);
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_FALSE(Globals::modifiedLog);

    // The next start finds nothing waiting: the log holds each workout once.
    start({}, nullptr);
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
    const QString log = Log(QStringLiteral("Default.kov"), {"03/05/06\tTR\t3M\t\t\tlog A\t"});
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
    start({kInvalidPalmFolder});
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
    WriteBytes(HandheldFiles::UploadPath(palm), uploadBytes);
    start({kMerging});
    EXPECT_EQ(Globals::palmFolder, palm);
    EXPECT_EQ(Globals::pictureFolder, pictures);
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_FALSE(QFileInfo::exists(HandheldFiles::UploadPath(palm)));
    EXPECT_EQ(ReadBytes(HandheldFiles::PreviousUploadPath(palm)), uploadBytes);
    window->AppendToPalmDownload(QStringLiteral("03/09/06\tTR\t4M\t\t\tsaved on the desktop\t"));
    EXPECT_EQ(ReadBytes(HandheldFiles::DownloadPath(palm)),
              QByteArray("03/09/06\tTR\t4M\t\t\tsaved on the desktop\t\r"));
    Globals::modifiedLog = false;
    Platform::SetPreferencesFolder(std::nullopt);
}

} // namespace
