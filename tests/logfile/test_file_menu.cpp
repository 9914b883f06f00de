// The File menu driven through its real menu items, the default log and the handheld's upload at
// start, the open-document event and the Download file: every dialog answered from a script, then
// the log in memory, the files on disk, the title and the menu items checked.

#include "LogFileTestSupport.h"
#include "WindowLogFixture.h"
#include "app/App.h"
#include "app/Startup.h"
#include "handheld/Download.h"
#include "handheld/MergedCopies.h"
#include "handheld/TakeUpload.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/LogModel.h"
#include "support/ListFillViews.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

using namespace LogFileTest;

namespace {

// Builds the caution text asked before unsaved changes are dropped, with the action phrase put
// into the sentence; for example, Discard("open another file") gives "...want to open another file
// without saving...".
QString Discard(const char* action)
{
    return QStringLiteral("You have made changes to your log. Are you sure you want to %1 without saving your "
                          "changes?")
        .arg(QLatin1String(action));
}

// Expected as the only message when a waiting upload is merged into the default log at start.
const QString kMerging = QStringLiteral("Merging entries uploaded from Palm");
// Expected both when the default log is missing (the Moved.kov test) and when it cannot be read
// (the binary Default.kov test).
const QString kInvalidDefaultLog = QStringLiteral(
    "Your default log is invalid; once you have opened your log, please use Make Default Log (in the Configure "
    "Menu) to set it properly");
const QString kInvalidPalmFolder = QStringLiteral(
    "Your default Palm Folder is invalid; please use Select Palm Folder (in the Configure Menu) to set it properly");
// The %1 is filled with the reason the upload was left in place, as in the test with a folder in
// the way of "Palm Log (previous)".
const QString kUploadNotTaken =
    QStringLiteral("The entries uploaded from Palm were not merged: %1. Nothing was taken from the Palm/iPhone "
                   "Folder, and a later start merges them once this is mended.");
// Follows the unreadable-default-log message: the upload stays where it is, and no copy of it is
// made.
const QString kUploadWaitsForLog =
    QStringLiteral("The entries uploaded from Palm were not merged: your default log could not be read. They wait "
                   "until a start can read it.");

// A month-first log of two sports and the given entries, with the given automatic-save code.
QByteArray MonthFirstLog(std::initializer_list<const char*> entries, int autoSave = 2)
{
    // Each record ends in a carriage return, the same separator this function adds after each
    // entry below.
    QByteArray bytes = Lines({"Sports List: 2", "Running\tRMmpm", "Cycling\tCMmph"});
    // The first number after "Preferences:" is the automatic-save code; the tests use 1 for a log
    // that saves itself before another file opens and 2 for one that asks first.
    bytes += QStringLiteral("Preferences: %1  1  1  1  1  0  0\r").arg(autoSave).toUtf8();
    bytes += Lines({"Routes: 0", "Keywords: 0"});
    // With an empty list the log is headers only and holds zero entries, as in the Bike.kov and
    // Headers.kov logs.
    for (const char* e : entries) {
        bytes += e;
        bytes += '\r';
    }
    return bytes;
}

// Drives the File menu against the window fixture's log; every file is written in the fixture's
// temporary folder.
class FileMenu : public WindowLogFixture
{
protected:
    void SetUp() override
    {
        WindowLogFixture::SetUp();
        // The trailing slash matters: file requests are compared with this exact string, for
        // example request.folder at the New and Merge checks.
        Globals::logFolder = dir.path() + QLatin1Char('/');
    }

    // The user opens the File menu (its items are enabled as the log stands) and chooses the item.
    static void Choose(const char* item)
    {
        // The item must be both found and part of the File menu; an ASSERT failure here returns
        // from Choose only, and the test goes on to fail on its own checks.
        QMenu* file = MenuBar1Item(QStringLiteral("FileMenu"))->menu();
        QAction* action = MenuBar1Item(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(file->actions().contains(action)) << item;
        // Emitting aboutToShow first lets the menu enable or disable its items from the current
        // log, as when the user opens it; only then is the action triggered.
        emit file->aboutToShow();
        action->trigger();
    }
    // What the File menu offers when it opens.
    static std::pair<bool, bool> SaveAndRevertOffered()
    {
        // Reads the enabled state of Save and Revert after the same aboutToShow the menu gets, so
        // the pair reflects the current globals.
        emit MenuBar1Item(QStringLiteral("FileMenu"))->menu()->aboutToShow();
        return {MenuBar1Item(QStringLiteral("FileSave"))->isEnabled(),
                MenuBar1Item(QStringLiteral("RevertMenu"))->isEnabled()};
    }

    // Writes the bytes to a file named within the temporary folder and returns its full path.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = Path(name);
        WriteBytes(path, bytes);
        return path;
    }
    void OpenQuietly(const QString& path)
    {
        // The file is named before OpenLogFile is called, so the log opens under that path.
        Globals::openFileInfo = QFileInfo(path);
        app->OpenLogFile(Globals::openFileInfo, false);
        // Clearing fills leaves only list rebuilds caused by the step under test, which the Merge
        // tests then count.
        fills.clear();
    }
    static void AddUnsaved(const char* text)
    {
        // modifiedLog is set here as well, so every later prompt sees a log with unsaved changes.
        LogModel::InsertAnEntry(QString::fromUtf8(text), false, true);
        Globals::modifiedLog = true;
    }
};

// New on a changed log: cancelling keeps everything, and going ahead names a new log that is not
// written until it is saved.
TEST_F(FileMenu, NewAsksBeforeDroppingChangesAndStartsALogThatIsNotOnDiskYet)
{
    // A copy of small.kov, so the check near the end can show the open log's file was never
    // rewritten.
    const QString season = Write(QStringLiteral("Season.kov"), ReadBytes(DataPath(QStringLiteral("small.kov"))));
    OpenQuietly(season);
    AddUnsaved("26/03/06\tTR\t3M\t25:00\t8:20\tunsaved\t");
    const QString fresh = Path(QStringLiteral("My New Log.kov"));
    {
        ScriptedPrompts prompts;
        // Action here cancels: the six entries, the file and the title all stay as they were.
        prompts.ExpectCaution(Discard("start a new log"), Platform::Choice::Action);
        Choose("NewMenu");
    }
    EXPECT_EQ(Globals::numEntries, 6);
    EXPECT_EQ(Globals::openFileInfo.filePath(), season);
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Season"));

    {
        ScriptedPrompts prompts;
        // Alternate drops the changes; then the new log is named, and "No" keeps the sports,
        // keywords and preferences.
        prompts.ExpectCaution(Discard("start a new log"), Platform::Choice::Alternate)
            .ExpectSaveFile(fresh)
            .ExpectYesNo(QStringLiteral("Do you want to clear your existing sports, routes, and keywords?"), false);
        Choose("NewMenu");
        // Three prompts were asked; index 1 is the save-file request that named the new log.
        ASSERT_EQ(prompts.Asked().size(), 3);
        const Platform::FileRequest& request = prompts.Asked()[1].request;
        EXPECT_EQ(request.prompt, QStringLiteral("Name for new log:"));
        EXPECT_EQ(request.suggestedName, QStringLiteral("My New Log.kov"));
        EXPECT_EQ(request.folder, Globals::logFolder);
        EXPECT_EQ(request.filter, LogFile::OpenFilter());
    }
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: My New Log.kov"));
    EXPECT_EQ(Globals::openFileInfo.filePath(), fresh);
    EXPECT_EQ(Globals::numEntries, 0);
    EXPECT_EQ(Globals::numSports, 4); // "No" keeps sports, memorized workouts, keywords, preferences
    EXPECT_EQ(Globals::numKeywords, 3);
    EXPECT_EQ(Globals::prefs[Globals::kDateFormat], 2);
    EXPECT_FALSE(Globals::modifiedLog);
    // New only names the file; nothing is on disk until the first save.
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(ReadBytes(season), ReadBytes(DataPath(QStringLiteral("small.kov"))));
    // Neither Save nor Revert is offered for a fresh, unchanged log that has no file yet.
    EXPECT_EQ(SaveAndRevertOffered(), std::make_pair(false, false));

    // "Yes" clears the sports, memorized workouts and keywords too; an unmodified log needs no question.
    {
        // The log is unmodified now, so no caution is asked; "Yes" clears sports and keywords, and
        // the date format reads 1 instead of 2.
        ScriptedPrompts prompts;
        prompts.ExpectSaveFile(fresh).ExpectYesNo(
            QStringLiteral("Do you want to clear your existing sports, routes, and keywords?"), true);
        Choose("NewMenu");
    }
    EXPECT_EQ(Globals::numSports, 0);
    EXPECT_EQ(Globals::numKeywords, 0);
    EXPECT_EQ(Globals::prefs[Globals::kDateFormat], 1);
}

TEST_F(FileMenu, OpenOrNewCancelledInTheFileDialogLeaveTheLogWhereItWas)
{
    AddUnsaved("03/21/06\tTR\t6.2M\t52:10\t8:25\tfirst\t");
    // Code 2 keeps the log from saving itself, so each step asks first and nothing is written.
    Globals::prefs[Globals::kAutoSave] = 2;
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(Discard("start a new log"), Platform::Choice::Alternate)
            .ExpectSaveFile(std::nullopt)
            .ExpectCaution(Discard("open another file"), Platform::Choice::Alternate)
            .ExpectOpenFile(std::nullopt)
            // Save still asks for a name: the log is still the untitled one.
            .ExpectSaveFile(std::nullopt);
        // New and Open are both cancelled in their file dialogs, and Save is cancelled at its name
        // dialog.
        Choose("NewMenu");
        Choose("FileOpen");
        Choose("FileSave");
        EXPECT_TRUE(prompts.Done());
    }
    // "-" is the name of the untitled log; it survives all three cancelled steps with its one
    // unsaved entry.
    EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
    EXPECT_EQ(Globals::numEntries, 1);
    EXPECT_TRUE(Globals::modifiedLog);
}

TEST_F(FileMenu, TheFirstLogOpenedBecomesTheDefaultLog)
{
    // With no log folder, the first Open asks with an empty folder, as checked at index 0 below.
    Globals::logFolder.clear();
    const QString first = Write(QStringLiteral("Run.kov"), MonthFirstLog({"03/01/06\tTR\t3M\t\t\tA\t"}));
    QDir(dir.path()).mkdir(QStringLiteral("other"));
    const QString second = Write(QStringLiteral("other/Bike.kov"), MonthFirstLog({}));
    {
        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(first).ExpectOpenFile(second);
        Choose("FileOpen");
        EXPECT_EQ(Globals::defaultLog, first);
        // The first log opened sets both the default log and the log folder, which is the folder
        // holding Run.kov.
        EXPECT_EQ(Globals::logFolder, dir.path() + QLatin1Char('/'));
        EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Run"));
        EXPECT_EQ(Globals::numEntries, 1);

        // The second Open starts in that folder; opening Bike.kov from "other" changes neither the
        // default log nor the folder.
        Choose("FileOpen");
        ASSERT_EQ(prompts.Asked().size(), 2);
        EXPECT_EQ(prompts.Asked()[0].request.folder, QString());
        EXPECT_EQ(prompts.Asked()[1].request.folder, dir.path() + QLatin1Char('/'));
        EXPECT_EQ(prompts.Asked()[1].request.filter, LogFile::OpenFilter());
    }
    EXPECT_EQ(Globals::defaultLog, first);
    EXPECT_EQ(Globals::logFolder, dir.path() + QLatin1Char('/'));
    EXPECT_EQ(Globals::openFileInfo.filePath(), second);
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Bike"));
    EXPECT_EQ(Globals::numEntries, 0);
}

TEST_F(FileMenu, OpenSavesFirstWhenTheLogSavesItselfAndAsksOtherwise)
{
    struct Case
    {
        int autoSave;
        bool savedBeforeTheDialog;
    };
    // Code 1 saves the unsaved entry before the dialog; code 2 asks first, and its Action answer
    // cancels before any dialog.
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.autoSave);
        // The file is written again on each pass, so the second case starts from a log without the
        // "unsaved" entry.
        const QString path = Write(QStringLiteral("Log.kov"), MonthFirstLog({"03/01/06\tTR\t3M\t\t\tA\t"}, c.autoSave));
        OpenQuietly(path);
        AddUnsaved("03/02/06\tTR\t3M\t\t\tunsaved\t");
        ScriptedPrompts prompts;
        if (c.autoSave == 2)
            prompts.ExpectCaution(Discard("open another file"), Platform::Choice::Action); // Cancel: no dialog
        else
            prompts.ExpectOpenFile(std::nullopt); // the save stands though the dialog is cancelled
        Choose("FileOpen");
        EXPECT_TRUE(prompts.Done());
        // The save made before the cancelled dialog stands: the file holds "unsaved" only when the
        // log saved itself first.
        EXPECT_EQ(ReadBytes(path).contains("unsaved"), c.savedBeforeTheDialog);
        EXPECT_EQ(Globals::modifiedLog, !c.savedBeforeTheDialog);
        EXPECT_EQ(Globals::numEntries, 2);
        EXPECT_EQ(Globals::openFileInfo.filePath(), path);
    }
}

TEST_F(FileMenu, MergeTakesOnlyTheEntriesIntoDateOrderAndRebuildsTheListsOnce)
{
    const QString own = Write(QStringLiteral("Own.kov"),
                              MonthFirstLog({"03/01/06\tTR\t3M\t\t\tlog A\t", "03/05/06\tTR\t3M\t\t\tlog B\t",
                                             "03/09/06\tTC\t20M\t\t\tlog C\t"}));
    OpenQuietly(own);
    // The other log differs in sports, preferences, routes and keywords, and mixes a blank line
    // and "short line" with three dated entries out of date order.
    const QString other =
        Write(QStringLiteral("Other.kov"),
              Lines({"Sports List: 1", "Swimming\tSYphy", "Preferences: 1  2  2  2  2  0  0", "Routes: 1",
                     "Pool\tTS\t\t\t\tMunicipal pool, long course\t", "Keywords: 1", "1\tHR\tHeart rate of the day", "",
                     "03/05/06\tTS\t2000Y\t\t\tmerged 1\t", "short line", "02/28/06\tRR\t5K\t\t\tmerged 2\t",
                     "03/10/06\tTR\t3M\t\t\tmerged 3\t"}));
    {
        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(other);
        Choose("MergeMenu");
        ASSERT_EQ(prompts.Asked().size(), 1);
        EXPECT_EQ(prompts.Asked()[0].request.filter, LogFile::OpenFilter());
        EXPECT_EQ(prompts.Asked()[0].request.folder, Globals::logFolder);
    }
    // Only the three dated entries are taken, and each is placed by date; on 03/05/06 the log's
    // own entry stays ahead of the merged one.
    EXPECT_EQ(Globals::entry.texts(),
              QStringList({"02/28/06\tRR\t5K\t\t\tmerged 2\t", "03/01/06\tTR\t3M\t\t\tlog A\t",
                           "03/05/06\tTR\t3M\t\t\tlog B\t", "03/05/06\tTS\t2000Y\t\t\tmerged 1\t",
                           "03/09/06\tTC\t20M\t\t\tlog C\t", "03/10/06\tTR\t3M\t\t\tmerged 3\t"}));
    // All six entries end up selected.
    EXPECT_EQ(Globals::numSelected, 6);
    // The lists are rebuilt exactly once, with -1 as the argument, for the whole merge.
    EXPECT_EQ(fills, QList<int>({-1}));
    EXPECT_TRUE(Globals::modifiedLog);
    // The open log keeps its sports, preferences, memorized workouts, keywords, file and title.
    EXPECT_EQ(Globals::numSports, 2);
    EXPECT_EQ(Globals::sport[1][Globals::kSportName], QStringLiteral("Running"));
    EXPECT_EQ(Globals::prefs[Globals::kBackupCopy], 1);
    EXPECT_EQ(Globals::numRoutes, 0);
    EXPECT_EQ(Globals::numKeywords, 0);
    EXPECT_EQ(Globals::openFileInfo.filePath(), own);
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Own"));
    // The override cursor set while merging is gone afterwards.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // After the merge, both Save and Revert are offered.
    EXPECT_EQ(SaveAndRevertOffered(), std::make_pair(true, true));
}

TEST_F(FileMenu, MergingNothingLeavesTheLogUnmodified)
{
    const QString own = Write(QStringLiteral("Own.kov"), MonthFirstLog({"03/01/06\tTR\t3M\t\t\tlog A\t"}));
    OpenQuietly(own);
    const QString headers = Write(QStringLiteral("Headers.kov"), MonthFirstLog({}));
    const QString picture = Write(QStringLiteral("Picture.kov"), QByteArray("GIF89a\0\0\0", 9));
    ScriptedPrompts prompts;
    // Four merges change nothing: a headers-only log, a cancelled dialog, a file that does not
    // exist and a binary file; only the binary file draws a message.
    prompts.ExpectOpenFile(headers)
        .ExpectOpenFile(std::nullopt)
        .ExpectOpenFile(Path(QStringLiteral("gone.kov")))
        .ExpectOpenFile(picture)
        .ExpectMsgBox(QStringLiteral("\"Picture.kov\" was not merged: it holds binary data, not the text of a log. "
                                     "The log in memory was not changed."));
    for (int i = 0; i < 4; ++i)
        Choose("MergeMenu");
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::numEntries, 1);
    EXPECT_FALSE(Globals::modifiedLog);
    // No list rebuild happens when nothing was merged.
    EXPECT_TRUE(fills.isEmpty());
}

TEST_F(FileMenu, SaveWritesTheLogAndSaveSelectedWritesOnlyTheSelection)
{
    const QString own = Write(QStringLiteral("Own.kov"), MonthFirstLog({"03/01/06\tTR\t3M\t\t\tlog A\t"}));
    OpenQuietly(own);
    AddUnsaved("03/02/06\tRR\t5K\t\t\trace\t");
    // The first entry is deselected and the selection count is kept in step by hand, so only the
    // race is selected.
    Globals::selected[0] = false;
    Globals::numSelected = 1;
    const QString selection = Path(QStringLiteral("Races.kov"));
    {
        ScriptedPrompts prompts;
        prompts.ExpectSaveFile(selection);
        // Save As of the selection writes only the selected entry; the log stays modified and
        // keeps its own file.
        Choose("SaveAsMenu");
    }
    EXPECT_EQ(ParseOk(ReadBytes(selection)).entry.texts(), QStringList({"03/02/06\tRR\t5K\t\t\trace\t"}));
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(Globals::openFileInfo.filePath(), own);
    {
        ScriptedPrompts prompts;
        // No prompt is expected: the log already has a file, so Save asks for no name.
        Choose("FileSave");
        // The file is written beside the window; its end is awaited as a quit or an open would.
        App::WaitForSave();
    }
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(ParseOk(ReadBytes(own)).numEntries, 2);
}

TEST_F(FileMenu, SaveIsOfferedWhileAnythingIsUnsavedAndRevertOnlyWithASavedVersion)
{
    const QString saved = Write(QStringLiteral("Saved.kov"), MonthFirstLog({}));
    struct Case
    {
        const char* what;
        QString file;
        int entries;
        bool modified;
        bool save;
        bool revert;
    };
    // Save is offered whenever the log is modified; Revert needs a saved file and changes since
    // it, so it is not offered for "-" or for a New log that is not on disk yet.
    const Case cases[] = {
        {"untitled, changed", QStringLiteral("-"), 2, true, true, false},
        {"saved, its last entry deleted", saved, 0, true, true, true},
        {"saved, changed", saved, 2, true, true, true},
        {"saved, unchanged", saved, 2, false, false, false},
        {"started with New, not saved yet", Path(QStringLiteral("New.kov")), 1, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the file name, entry count and modified flag are set; the offered pair must follow
        // from these alone.
        Globals::openFileInfo = QFileInfo(c.file);
        Globals::numEntries = c.entries;
        Globals::modifiedLog = c.modified;
        EXPECT_EQ(SaveAndRevertOffered(), std::make_pair(c.save, c.revert));
    }
}

TEST_F(FileMenu, RevertReadsTheSavedLogBackAfterTheQuestionAndNeverEmptiesAnUntitledLog)
{
    // Untitled: there is nothing to go back to, and nothing is asked or lost.
    AddUnsaved("03/01/06\tTR\t3M\t\t\tonly in memory\t");
    {
        ScriptedPrompts prompts;
        Choose("RevertMenu");
        // The direct call also asks nothing and leaves the one unsaved entry.
        app->_RevertMenu_Action(); // even if reached some other way
    }
    EXPECT_EQ(Globals::numEntries, 1);

    const QString path = Write(QStringLiteral("Log.kov"), MonthFirstLog({"03/01/06\tTR\t3M\t\t\tsaved\t"}));
    OpenQuietly(path);
    AddUnsaved("03/02/06\tTR\t3M\t\t\tunsaved\t");
    struct Case
    {
        Platform::Choice choice;
        int entries;
        bool modified;
    };
    // Action cancels and keeps both entries; Alternate reads back the saved file, which holds one
    // entry, and clears the modified flag.
    for (const Case& c : {Case{Platform::Choice::Action, 2, true}, Case{Platform::Choice::Alternate, 1, false}}) {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(Discard("revert to the previous version"), c.choice);
        Choose("RevertMenu");
        EXPECT_EQ(Globals::numEntries, c.entries);
        EXPECT_EQ(Globals::modifiedLog, c.modified);
    }
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Log"));
}

TEST_F(FileMenu, QuitWithoutSavingAsksAboutChangesAndEndsTheProgramWithoutSaving)
{
    // Code 1 would make the log save itself, yet Quit Without Saving must not write the unsaved
    // entry.
    const QString path = Write(QStringLiteral("Log.kov"), MonthFirstLog({"03/01/06\tTR\t3M\t\t\tsaved\t"}, 1));
    OpenQuietly(path);
    AddUnsaved("03/02/06\tTR\t3M\t\t\tunsaved\t");
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(Discard("exit the application"), Platform::Choice::Action);
        Choose("QuitNoSaveMenu");
    }
    // Action cancels the quit: the program keeps running and the window stays visible.
    EXPECT_FALSE(app->IsQuitting());
    EXPECT_TRUE(window->isVisible());

    // Confirmed inside a running event loop: the program ends, and the log saves itself no more,
    // whatever its preference says.
    ScriptedPrompts prompts;
    prompts.ExpectCaution(Discard("exit the application"), Platform::Choice::Alternate);
    // The choice is made from inside the event loop; if the program does not quit, exit(1) ends
    // the loop, so exec returns 1 and the test fails.
    QTimer::singleShot(0, [this] {
        Choose("QuitNoSaveMenu");
        if (!app->IsQuitting())
            QCoreApplication::exit(1);
    });
    // A return of 0 means the quit ended the loop by itself.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(ReadBytes(path).contains("unsaved"));
    // The quit flag is reset and the window shown again, so the following tests find the program
    // running.
    KOVX::appQuitting = false;
    window->show();
}

// ---- At start, and when the system opens a log ----

class DefaultLogAtStart : public FileMenu
{
protected:
    void SetUp() override
    {
        FileMenu::SetUp();
        // The Palm folder lies inside the temporary folder, with a trailing slash, and is created
        // so it exists.
        Globals::palmFolder = dir.path() + QStringLiteral("/Palm/");
        QDir(dir.path()).mkdir(QStringLiteral("Palm"));
        // The upload and previous-upload paths are derived from the Palm folder.
        upload = TakeUpload::UploadPath(Globals::palmFolder);
        previous = TakeUpload::PreviousPath(Globals::palmFolder);
        // The uploads here are written whole before the start: none is still being written.
        TakeUpload::settleTime = std::chrono::milliseconds(1);
    }
    void TearDown() override
    {
        // Sets the wait back to 1000 ms after the 1 ms used by these tests.
        TakeUpload::settleTime = std::chrono::milliseconds(1000);
        FileMenu::TearDown();
    }
    // The program's own copies of uploads, kept until a saved log holds them.
    static QStringList Copies()
    {
        // Counts the *.upload files in the program's copies folder.
        return QDir(MergedCopies::Folder()).entryList({QStringLiteral("*.upload")}, QDir::Files);
    }
    QString upload;
    QString previous;
    // Two entries come before a "Sports List" line; the entry after it is never merged, as every
    // expected list below shows.
    const QByteArray uploadBytes =
        Lines({"03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t", "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t",
               "Sports List: 1", "Running\tRMmpm", "03/04/06\tTR\t3M\t\t\tnot an entry of the upload\t"});
};

TEST_F(DefaultLogAtStart, TheDefaultLogOpensAndTakesTheWaitingUploadOnce)
{
    Globals::defaultLog = Write(QStringLiteral("Default.kov"),
                                MonthFirstLog({"03/01/06\tTR\t3M\t\t\tlog A\t", "03/05/06\tTR\t3M\t\t\tlog B\t"}));
    WriteBytes(upload, uploadBytes);
    // The older text is replaced by this upload once it is merged, as the check of previous shows.
    WriteBytes(previous, "merged last time\r");
    {
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(kMerging);
        // Called directly, as the start timer would call it.
        window->LogOpenTimer_Action();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::openFileInfo.filePath(), Globals::defaultLog);
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Default"));
    // The two upload entries are merged by date among the log's own entries.
    EXPECT_EQ(Globals::entry.texts(),
              QStringList({"03/01/06\tTR\t3M\t\t\tlog A\t", "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t",
                           "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t", "03/05/06\tTR\t3M\t\t\tlog B\t"}));
    EXPECT_TRUE(Globals::modifiedLog);
    // The upload is taken at once; the program keeps its own copy until the log holding its entries
    // is saved.
    EXPECT_FALSE(QFileInfo::exists(upload));
    EXPECT_EQ(ReadBytes(previous), uploadBytes);
    EXPECT_EQ(Copies().size(), 1);
    {
        ScriptedPrompts prompts;
        // Saving the log that holds the upload's entries removes the program's copy; previous
        // keeps the upload.
        Choose("FileSave");
        App::WaitForSave();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_TRUE(Copies().isEmpty());
    EXPECT_EQ(ReadBytes(previous), uploadBytes);

    // Nothing waits any more, and a log now open is never replaced by the timer.
    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    {
        ScriptedPrompts prompts;
        // While a document is being opened, the timer does nothing; once a log is open it does
        // nothing either, so the four entries stay.
        Globals::openDoc = true;
        window->LogOpenTimer_Action();
        Globals::openDoc = false;
        Globals::openFileInfo = QFileInfo(Globals::defaultLog);
        window->LogOpenTimer_Action();
    }
    EXPECT_EQ(Globals::numEntries, 4);
}

// A default log that is not there at all (never saved yet, or moved away): the upload goes into the
// empty log, which keeps the default log's name, so that a save writes it there.
TEST_F(DefaultLogAtStart, AMissingDefaultLogIsReportedAndTheUploadIsSavedInItsPlace)
{
    // Moved.kov is never written, so the default log is missing.
    Globals::defaultLog = Path(QStringLiteral("Moved.kov"));
    WriteBytes(upload, uploadBytes);
    {
        ScriptedPrompts prompts;
        // The two messages come in this order: first the invalid default log, then the merge.
        prompts.ExpectMsgBox(kInvalidDefaultLog).ExpectMsgBox(kMerging);
        window->LogOpenTimer_Action();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::entry.texts(), QStringList({"03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t",
                                                   "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t"}));
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(Globals::openFileInfo.filePath(), Globals::defaultLog);
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Moved"));
    EXPECT_TRUE(Globals::firstDisplayedWeek.has_value()); // weeks set up as at a start without a default log
    EXPECT_FALSE(QFileInfo::exists(upload));
    EXPECT_EQ(ReadBytes(previous), uploadBytes);
    // The log takes the default log's path but is not written until it is saved.
    EXPECT_FALSE(QFileInfo::exists(Globals::defaultLog));
    {
        ScriptedPrompts prompts;
        Choose("FileSave");
        App::WaitForSave();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_TRUE(ReadBytes(Globals::defaultLog).contains("from the handheld 1"));
    EXPECT_TRUE(Copies().isEmpty());
}

TEST_F(DefaultLogAtStart, ADefaultLogThatCannotBeReadIsNeitherMergedIntoNorWrittenOver)
{
    const QByteArray picture("GIF89a\0\0\0", 9);
    Globals::defaultLog = Write(QStringLiteral("Default.kov"), picture);
    WriteBytes(upload, uploadBytes);
    {
        ScriptedPrompts prompts;
        // Three messages in order: the binary file's refusal, which names the full native path,
        // then the invalid default log, then the upload left waiting.
        prompts
            .ExpectMsgBox(QStringLiteral("\"%1\" was not opened: it holds binary data, not the text of a log. The log "
                                         "in memory was not changed.")
                              .arg(QDir::toNativeSeparators(Globals::defaultLog)))
            .ExpectMsgBox(kInvalidDefaultLog)
            .ExpectMsgBox(kUploadWaitsForLog);
        window->LogOpenTimer_Action();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
    EXPECT_EQ(Globals::numEntries, 0);
    EXPECT_EQ(ReadBytes(upload), uploadBytes); // waits for the next start
    EXPECT_TRUE(Copies().isEmpty());
    // The unreadable default log is left exactly as it was.
    EXPECT_EQ(ReadBytes(Globals::defaultLog), picture);
}

TEST_F(DefaultLogAtStart, AnUploadThatCannotBeKeptAsThePreviousOneWaitsUntouched)
{
    // A folder in the place of "Palm Log (previous)": the upload could not take that name once merged,
    // so it is not taken at all; the next start merges it once the way is clear.
    Globals::defaultLog = Write(QStringLiteral("Default.kov"), MonthFirstLog({"03/01/06\tTR\t3M\t\t\tlog A\t"}));
    WriteBytes(upload, uploadBytes);
    // mkpath puts a folder with a subfolder inside at the previous-upload path.
    QDir(dir.path()).mkpath(QStringLiteral("Palm/Palm Log (previous)/in the way"));
    {
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(kUploadNotTaken.arg(
            QStringLiteral("\"Palm Log (previous)\" there is a folder, so the merged upload could not take its name; "
                           "please move that folder away")));
        window->LogOpenTimer_Action();
        EXPECT_TRUE(prompts.Done());
    }
    // The log is unchanged, the upload stays in place, and no copy is made.
    EXPECT_EQ(Globals::numEntries, 1);
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(ReadBytes(upload), uploadBytes);
    EXPECT_TRUE(Copies().isEmpty());

    // The next start, once the way is clear.
    QDir(previous).removeRecursively();
    // Reset wipes the globals as at a fresh start; the settings a start reads are then set again.
    Globals::Reset();
    Globals::defaultLog = Path(QStringLiteral("Default.kov"));
    Globals::palmFolder = dir.path() + QStringLiteral("/Palm/");
    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    {
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(kMerging);
        window->LogOpenTimer_Action();
        EXPECT_TRUE(prompts.Done());
    }
    // Three entries: the default log's one plus the upload's two.
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_FALSE(QFileInfo::exists(upload));
    EXPECT_EQ(ReadBytes(previous), uploadBytes);
}

TEST_F(DefaultLogAtStart, AMissingCompanionFolderIsReported)
{
    Globals::defaultLog = Write(QStringLiteral("Default.kov"), MonthFirstLog({"03/01/06\tTR\t3M\t\t\tlog A\t"}));
    // The folder is never created, so it does not exist.
    Globals::palmFolder = Path(QStringLiteral("Unplugged/"));
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(kInvalidPalmFolder);
    window->LogOpenTimer_Action();
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::numEntries, 1);
    EXPECT_EQ(Globals::palmFolder, Path(QStringLiteral("Unplugged/"))); // the setting stays
    EXPECT_FALSE(QFileInfo::exists(Globals::palmFolder));
}

TEST_F(DefaultLogAtStart, AnOpenedDocumentAsksAboutChangesAndTheDefaultLogTakesTheUpload)
{
    Globals::defaultLog = Write(QStringLiteral("Default.kov"), MonthFirstLog({"03/01/06\tTR\t3M\t\t\tlog A\t"}));
    WriteBytes(upload, uploadBytes);
    AddUnsaved("03/09/06\tTR\t3M\t\t\tunsaved\t");
    // Code 2 makes opening a document ask about the unsaved entry instead of saving it.
    Globals::prefs[Globals::kAutoSave] = 2;
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(Discard("open another file"), Platform::Choice::Action);
        // Action cancels: the unsaved entry stays, and the upload is not touched.
        app->OpenDocument(QFileInfo(Globals::defaultLog));
    }
    EXPECT_EQ(Globals::entry.texts(), QStringList({"03/09/06\tTR\t3M\t\t\tunsaved\t"}));
    EXPECT_EQ(ReadBytes(upload), uploadBytes);
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(Discard("open another file"), Platform::Choice::Alternate).ExpectMsgBox(kMerging);
        // The same file under another spelling of its path is still the default log.
        Globals::defaultLog = Path(QStringLiteral("./Default.kov"));
        app->OpenDocument(QFileInfo(Path(QStringLiteral("Default.kov"))));
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_FALSE(QFileInfo::exists(upload));
    EXPECT_EQ(ReadBytes(previous), uploadBytes);
    EXPECT_EQ(Copies().size(), 1); // until the log holding its entries is saved
}

TEST_F(DefaultLogAtStart, EverySavedEntryIsHandedToTheHandheld)
{
    const QString download = Download::DownloadPath(Globals::palmFolder);
    {
        ScriptedPrompts prompts;
        window->AppendToPalmDownload(QStringLiteral("03/01/06\tTR\t3M\t\t\tfirst\t"));
        window->AppendToPalmDownload(QStringLiteral("03/02/06\tTR\t3M\t\t\tsecond\t"));
    }
    // Each entry is appended to the Download file followed by a carriage return.
    EXPECT_EQ(ReadBytes(download), QByteArray("03/01/06\tTR\t3M\t\t\tfirst\t\r03/02/06\tTR\t3M\t\t\tsecond\t\r"));

    // The folder does not exist, so the append fails; the message gives the Download path in
    // native separators and the system's error text.
    Globals::palmFolder = Path(QStringLiteral("Unplugged/"));
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("The entry was saved in the log, but it could not be added to \"%1\" for the "
                                        "handheld: No such file or directory.")
                             .arg(QDir::toNativeSeparators(Path(QStringLiteral("Unplugged/Download")))));
    window->AppendToPalmDownload(QStringLiteral("03/03/06\tTR\t3M\t\t\tthird\t"));
    EXPECT_TRUE(prompts.Done());
}

} // namespace
