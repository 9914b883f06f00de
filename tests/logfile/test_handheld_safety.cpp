// The handheld's upload at start is never lost: it goes only into the user's own log, and only once
// it has been read; an upload that cannot be read stays where it is, untouched, and waits.

#include "FifoWatchdog.h"
#include "LogFileTestSupport.h"
#include "WhileShown.h"
#include "WindowLogFixture.h"
#include "app/App.h"
#include "app/PrefsFile.h"
#include "app/Startup.h"
#include "handheld/HandheldFiles.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "platform/PreferencesFolder.h"
#include "support/ListFillViews.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QDirIterator>
#include <QMap>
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
const QString kPalmFolderNotThere =
    QStringLiteral("The Palm/iPhone Folder \"%1\" is not there now, so no entries uploaded from Palm were looked "
                   "for. The setting is kept: entries waiting there are merged at the next start that finds the "
                   "folder.");
const QString kWaits = QStringLiteral(" It was left in the Palm/iPhone Folder as it is and waits for the next start.");

const QString kUnfinished = QStringLiteral(
    "\"Palm Log\" ends in a line that the handheld is still writing, so none of it was merged now. It waits whole "
    "in the Palm/iPhone Folder for the next start.");

const QString kNewUploadWaits = QStringLiteral(
    "A new \"Palm Log\" came from the handheld while the entries uploaded before it were merged; it was left in "
    "the Palm/iPhone Folder and is merged at the next start.");

// What a program that ends at a given moment leaves on disk: every file under a folder, to be put
// back as it was once the program has gone on past that moment.
class DiskImage
{
public:
    static DiskImage Of(const QString& root)
    {
        DiskImage image;
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            image.files_.insert(path, ReadBytes(path));
        }
        return image;
    }
    void PutBack(const QString& root) const
    {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!files_.contains(path))
                QFile::remove(path);
        }
        for (auto file = files_.begin(); file != files_.end(); ++file)
            WriteBytes(file.key(), file.value());
    }
    bool Holds(const QString& path) const { return files_.contains(path); }

private:
    QMap<QString, QByteArray> files_;
};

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
        // The record of a merged upload lives beside the preferences file.
        Platform::SetPreferencesFolder(dir.path() + QStringLiteral("/Prefs"));
        record = HandheldFiles::RecordPath(Globals::palmFolder);
    }
    QString Log(const QString& name, std::initializer_list<const char*> entries)
    {
        WriteBytes(Path(name), RunningLog(entries));
        return Path(name);
    }

    void TearDown() override
    {
        LogFile::beforeReplace = nullptr;
        HandheldFiles::beforeTake = nullptr;
        Platform::SetPreferencesFolder(std::nullopt);
        WindowLogFixture::TearDown();
    }
    // The program ends without a word, and starts again over the same folders: nothing of the run
    // before is left in memory.
    void Restart(const QString& defaultLog)
    {
        App::WaitForSave();
        LogFile::beforeReplace = nullptr;
        HandheldFiles::beforeTake = nullptr;
        const QString palm = Globals::palmFolder;
        app.reset();
        Globals::Reset();
        LogFile::openDiskState = {};
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        Globals::palmFolder = palm;
        Globals::defaultLog = defaultLog;
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    }
    // The default log opened at start, with the messages it shows.
    void Start(const QStringList& messages, const QString& whileShown = {}, const std::function<void()>& action = {})
    {
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
        ScriptedPrompts prompts;
        for (const QString& message : messages)
            prompts.ExpectMsgBox(message);
        WhileShown companion(prompts, whileShown, action);
        window->LogOpenTimer_Action();
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Globals::openFileInfo.filePath(), Globals::defaultLog);
    }
    // File > Save, and the save beside the window finished.
    void SaveByMenu(const QStringList& messages = {})
    {
        ScriptedPrompts prompts;
        for (const QString& message : messages)
            prompts.ExpectMsgBox(message);
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
        EXPECT_TRUE(prompts.Done());
        EXPECT_FALSE(Globals::modifiedLog);
    }
    // How many times the log in memory, and the log file, hold `text`.
    static int InMemory(const QString& text) { return int(Globals::entry.texts().count(text)); }
    static int OnDisk(const QString& path, const QString& text)
    {
        return int(ReadBytes(path).count(text.toUtf8() + '\r'));
    }

    QString upload;
    QString previous;
    QString record;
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
    SaveByMenu();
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
        Log(QStringLiteral("Default.kov"), {"03/05/06\tTR\t3M\t\t\tlog A\t"});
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
            SaveByMenu();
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
    // The upload is read, then "Merging entries uploaded from Palm" waits for the user, and once the
    // log is saved the upload takes the merged one's name. The companion writing a new "Palm Log" in
    // between must not have that new file renamed unmerged, to be replaced by the next upload.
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
        const QString log = Log(QStringLiteral("Default.kov"), {"03/05/06\tTR\t3M\t\t\tlog A\t"});
        WriteBytes(upload, uploadBytes);
        WriteBytes(previous, "merged last time\r");
        Restart(log);
        Start({kMerging}, kMerging, [&] {
            QFile::remove(upload);
            WriteBytes(upload, c.written);
        });
        // The entries read were merged, and only they are kept as the merged upload once saved.
        EXPECT_EQ(Globals::numEntries, 3);
        EXPECT_TRUE(Globals::entry.texts().contains(QStringLiteral("03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t")));
        SaveByMenu(c.newUploadWaits ? QStringList{kNewUploadWaits} : QStringList{});
        EXPECT_EQ(ReadBytes(previous), uploadBytes);
        if (!c.newUploadWaits) {
            EXPECT_FALSE(QFileInfo::exists(upload));
            continue;
        }
        // The new upload waits under its own name, and the next start merges it.
        EXPECT_EQ(ReadBytes(upload), newer);
        Restart(log);
        Start({kMerging});
        EXPECT_EQ(Globals::numEntries, 4);
        EXPECT_TRUE(Globals::entry.texts().contains(
            QStringLiteral("03/07/06\tTR\t5M\t\t\twritten while the message was shown\t")));
        SaveByMenu();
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
    Start({kMerging}, kMerging, [&] {
        QFile file(upload);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(added), added.size());
    });
    EXPECT_EQ(Globals::numEntries, 4);
    EXPECT_TRUE(
        Globals::entry.texts().contains(QStringLiteral("03/07/06\tTR\t5M\t\t\tadded while the message was shown\t")));
    SaveByMenu();
    EXPECT_FALSE(QFileInfo::exists(upload));
    EXPECT_EQ(ReadBytes(previous), uploadBytes + added);

    // The next start finds nothing waiting: the log holds each workout once.
    Restart(log);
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
    start({kPalmFolderNotThere.arg(palm)});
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
    SaveByMenu();
    EXPECT_FALSE(QFileInfo::exists(HandheldFiles::UploadPath(palm)));
    EXPECT_EQ(ReadBytes(HandheldFiles::PreviousUploadPath(palm)), uploadBytes);
    window->AppendToPalmDownload(QStringLiteral("03/09/06\tTR\t4M\t\t\tsaved on the desktop\t"));
    EXPECT_EQ(ReadBytes(HandheldFiles::DownloadPath(palm)),
              QByteArray("03/09/06\tTR\t4M\t\t\tsaved on the desktop\t\r"));
    Platform::SetPreferencesFolder(std::nullopt);
}

} // namespace

namespace {

TEST_F(HandheldSafety, AnUploadsEntriesStaySafeWhereverTheProgramEndsBeforeTheRename)
{
    // The program ends (a kill, a power cut, Quit without Saving) at some moment between reading the
    // upload and giving it the merged one's name. Whatever that moment, the next start leaves the log
    // holding each uploaded entry once, and the earlier upload kept as "Palm Log (previous)" is never
    // replaced by one that no saved log holds.
    const QString entry1 = QStringLiteral("03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t");
    const QString entry2 = QStringLiteral("03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t");
    enum class Moment {
        BeforeTheAnswer,
        AfterTheAnswer,
        DuringTheSave,
        AfterTheSaveBeforeTheRename,
        QuitWithoutSaving
    };
    struct Case
    {
        const char* what;
        Moment moment;
        bool mergedAgain; // the next start merges the upload (no saved log holds it)
    };
    const Case cases[] = {
        {"before the answer", Moment::BeforeTheAnswer, true},
        {"after the answer", Moment::AfterTheAnswer, true},
        {"during the save, the new log written but not yet in place", Moment::DuringTheSave, true},
        {"after the save, before the rename", Moment::AfterTheSaveBeforeTheRename, false},
        {"after Quit without Saving", Moment::QuitWithoutSaving, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString log = Log(QStringLiteral("Default.kov"), {"03/05/06\tTR\t3M\t\t\tlog A\t"});
        WriteBytes(upload, uploadBytes);
        WriteBytes(previous, "merged last time\r");
        QFile::remove(record);
        Restart(log);

        // The run that ends.
        std::optional<DiskImage> left;
        const auto end = [&] { left = DiskImage::Of(dir.path()); };
        Start({kMerging}, kMerging, c.moment == Moment::BeforeTheAnswer ? std::function<void()>(end) : nullptr);
        EXPECT_EQ(Globals::numEntries, 3);
        EXPECT_TRUE(Globals::modifiedLog);
        // Until a saved log holds them, the entries stay in the upload, and the last one merged stays.
        EXPECT_EQ(ReadBytes(upload), uploadBytes);
        EXPECT_EQ(ReadBytes(previous), QByteArray("merged last time\r"));
        if (c.moment == Moment::AfterTheAnswer)
            end();
        if (c.moment == Moment::DuringTheSave)
            LogFile::beforeReplace = [&](const QString&) { end(); };
        if (c.moment == Moment::AfterTheSaveBeforeTheRename)
            HandheldFiles::beforeTake = [&](const QString&) { end(); };
        if (c.moment == Moment::QuitWithoutSaving) {
            ScriptedPrompts prompts;
            prompts.ExpectCaution(QStringLiteral("You have made changes to your log. Are you sure you want to exit the "
                                                 "application without saving your changes?"),
                                  Platform::Choice::Alternate);
            ChooseMenuItem("FileMenu", "QuitNoSaveMenu");
            EXPECT_TRUE(prompts.Done());
            EXPECT_TRUE(app->IsQuitting());
            KOVX::appQuitting = false;
            window->show();
            end();
        } else {
            SaveByMenu();
            // Saved, the upload takes the merged one's name.
            EXPECT_FALSE(QFileInfo::exists(upload));
            EXPECT_EQ(ReadBytes(previous), uploadBytes);
        }
        ASSERT_TRUE(left.has_value());
        EXPECT_EQ(left->Holds(upload), true) << "the upload was renamed before a saved log held its entries";
        left->PutBack(dir.path());

        // The next start over what the run left.
        Restart(log);
        Start(c.mergedAgain ? QStringList{kMerging} : QStringList{});
        EXPECT_EQ(Globals::numEntries, 3);
        EXPECT_EQ(InMemory(entry1), 1);
        EXPECT_EQ(InMemory(entry2), 1);
        EXPECT_EQ(Globals::modifiedLog, c.mergedAgain);
        if (c.mergedAgain)
            SaveByMenu();
        EXPECT_EQ(OnDisk(log, entry1), 1);
        EXPECT_EQ(OnDisk(log, entry2), 1);
        EXPECT_FALSE(QFileInfo::exists(upload));
        EXPECT_EQ(ReadBytes(previous), uploadBytes);
        EXPECT_FALSE(QFileInfo::exists(record));

        // And the start after that merges nothing.
        Restart(log);
        Start({});
        EXPECT_EQ(Globals::numEntries, 3);
        EXPECT_FALSE(Globals::modifiedLog);
    }
}

TEST_F(HandheldSafety, AnUploadWhoseLastLineIsStillBeingWrittenWaitsWholeAndIsMergedOnce)
{
    // The companion writes its upload through a file it keeps open, line by line. A last line without
    // its line end is one it is still writing: nothing of such an upload is merged, it waits whole,
    // and once the line is finished every entry reaches the log once.
    const QByteArray three =
        Lines({"12/02/2025\tRR\t3.0M\t24:00\t\t\tfirst\t", "12/03/2025\tRR\t3.0M\t24:00\t\t\tsecond\t",
               "12/04/2025\tRR\t3.0M\t24:00\t\t\tthird\t"});
    const QByteArray fourth = "12/05/2025\tRR\t3.0M\t24:00\t8:00\tRiver loop\tfourth\t\r";
    const QByteArray begun = fourth.first(25);
    const QString fourthText = QString::fromUtf8(fourth.chopped(1));
    enum class When { BeforeTheStart, WhileTheMessageIsShown, AfterTheSave };
    struct Case
    {
        const char* what;
        When when;                 // when the companion writes the first 25 bytes of the fourth entry
        QStringList firstMessages; // the first start's
    };
    const Case cases[] = {
        {"before the start", When::BeforeTheStart, {kUnfinished}},
        {"while the merge is announced", When::WhileTheMessageIsShown, {kMerging, kUnfinished}},
        {"after the first three were merged and saved", When::AfterTheSave, {kMerging}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString log = Log(QStringLiteral("Default.kov"), {"03/05/06\tTR\t3M\t\t\tlog A\t"});
        WriteBytes(upload, three);
        WriteBytes(previous, "merged last time\r");
        QFile::remove(record);
        Restart(log);
        QFile companion(upload);
        ASSERT_TRUE(companion.open(QIODevice::Append | QIODevice::Unbuffered));
        const auto beginLine = [&] { ASSERT_EQ(companion.write(begun), begun.size()); };
        if (c.when == When::BeforeTheStart)
            beginLine();
        Start(c.firstMessages, kMerging, c.when == When::WhileTheMessageIsShown ? beginLine : std::function<void()>());
        if (c.when == When::AfterTheSave) {
            EXPECT_EQ(Globals::numEntries, 4);
            beginLine();
            SaveByMenu();
        } else {
            // Nothing merged, nothing renamed.
            EXPECT_EQ(Globals::numEntries, 1);
            EXPECT_FALSE(Globals::modifiedLog);
        }
        EXPECT_EQ(ReadBytes(upload), three + begun);
        EXPECT_EQ(ReadBytes(previous), QByteArray("merged last time\r"));

        // A start while the line is still unfinished merges nothing of it either.
        Restart(log);
        Start({kUnfinished});
        EXPECT_FALSE(Globals::modifiedLog);

        // The companion finishes its line: the next start merges every entry the log lacks, once.
        ASSERT_EQ(companion.write(fourth.sliced(25)), fourth.size() - 25);
        companion.close();
        Restart(log);
        Start({kMerging});
        EXPECT_EQ(Globals::numEntries, 5);
        EXPECT_EQ(InMemory(fourthText), 1);
        for (const QString& text : QString::fromUtf8(three).split(QLatin1Char('\r'), Qt::SkipEmptyParts))
            EXPECT_EQ(InMemory(text), 1) << text.toStdString();
        SaveByMenu();
        EXPECT_FALSE(QFileInfo::exists(upload));
        EXPECT_EQ(ReadBytes(previous), three + fourth);
        EXPECT_EQ(OnDisk(log, fourthText), 1);
    }
}

} // namespace
