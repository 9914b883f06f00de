// The application's file commands on the log: opening into the window, saving with the backup copy,
// saving the selection elsewhere, clearing, and the question before unsaved changes are lost. Every
// dialog is answered from a script.

#include "LogFileTestSupport.h"
#include "SaveSeams.h"
#include "WhileShown.h"
#include "app/App.h"
#include "app/LogSaveJob.h"
#include "mainwindow/KOVX.h"
#include "model/LogViews.h"
#include "support/gui/ScriptedPrompts.h"

#include <QGuiApplication>
#include <QThread>

#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

using namespace LogFileTest;

namespace {

// Views that note each refresh asked for, in order.
class RecordingViews : public LogViews
{
public:
    explicit RecordingViews(std::function<void(const QString&)> record) : record_(std::move(record)) {}
    void FillLogListBox(int mode) override { record_(QStringLiteral("FillLogListBox %1").arg(mode)); }
    void FillAutofillListBox() override { record_(QStringLiteral("FillAutofillListBox")); }
    void FillKeywordListBox() override { record_(QStringLiteral("FillKeywordListBox")); }
    void FillSportsPopup() override { record_(QStringLiteral("FillSportsPopup")); }
    void SetFirstDisplayedWeek(int startWeek) override
    {
        record_(QStringLiteral("SetFirstDisplayedWeek %1").arg(startWeek));
    }

private:
    std::function<void(const QString&)> record_;
};

class AppLogFile : public LogFileFixture
{
protected:
    void SetUp() override
    {
        LogFileFixture::SetUp();
        window = KOVX::Instance();
        savedViews = &LogViews::Installed();
        savedClear = window->ClearButton->Action;
        LogViews::Install(&views);
        window->ClearButton->Action = [this] { Record(QStringLiteral("ClearButton")); };
        window->SetTitle(QStringLiteral("The Strivelog: before"));
    }
    void TearDown() override
    {
        App::WaitForSave();
        LogViews::Install(savedViews);
        window->ClearButton->Action = savedClear;
        LogFileFixture::TearDown();
    }

    // Each view routine that ran, with the cursor it ran under.
    void Record(const QString& call)
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        calls << call;
        waitCursorThroughout = waitCursorThroughout && cursor && cursor->shape() == Qt::WaitCursor;
        if (duringRefresh)
            std::exchange(duringRefresh, nullptr)();
    }

    // Opens a log as the file commands do: they hand the file over, and opening it makes it the
    // log's file.
    void OpenAs(const QString& path) { app.OpenLogFile(QFileInfo(path), false); }
    static void AddEntry(const char* text)
    {
        Globals::entry.append(QString::fromUtf8(text));
        Globals::selected.append(true);
        ++Globals::numEntries;
        ++Globals::numSelected;
        Globals::modifiedLog = true;
    }

    App app;
    KOVX* window = nullptr;
    LogViews* savedViews = nullptr;
    std::function<void()> savedClear;
    QStringList calls;
    bool waitCursorThroughout = true;
    // Done once, at the next view routine: while a log is being opened, for instance.
    std::function<void()> duringRefresh;
    RecordingViews views{[this](const QString& call) { Record(call); }};
};

TEST_F(AppLogFile, OpeningRefreshesEveryViewUnderTheWaitCursor)
{
    ScriptedPrompts prompts;
    Globals::modifiedLog = true;
    const QString path = Path(QStringLiteral("Morning Runs.kov"));
    WriteBytes(path, ReadBytes(DataPath(QStringLiteral("small.kov"))));
    OpenAs(path);

    EXPECT_EQ(calls, QStringList({"FillAutofillListBox", "FillKeywordListBox", "FillSportsPopup",
                                  "SetFirstDisplayedWeek 3", "FillLogListBox -1", "FillAutofillListBox",
                                  "FillKeywordListBox", "FillSportsPopup", "ClearButton"}));
    EXPECT_TRUE(waitCursorThroughout);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Morning Runs"));
    EXPECT_EQ(Globals::numEntries, 5);
    EXPECT_EQ(Globals::numSelected, 5);
    EXPECT_EQ(Globals::numSports, 4);
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_FALSE(Globals::skipDateFormatCheck);
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

TEST_F(AppLogFile, TitleDropsTheLogExtensionInAnyCaseOnly)
{
    ScriptedPrompts prompts;
    struct Case
    {
        const char* name;
        const char* title;
    };
    for (const Case& c : {Case{"Race.KOV", "The Strivelog: Race"}, Case{"Race.Kov", "The Strivelog: Race"},
                          Case{"notes.txt", "The Strivelog: notes.txt"}, Case{"old.bak", "The Strivelog: old.bak"}}) {
        const QString path = Path(QString::fromUtf8(c.name));
        WriteBytes(path, Lines({"Sports List: 0"}));
        OpenAs(path);
        EXPECT_EQ(window->Title(), QString::fromUtf8(c.title));
    }
    window->SetTitle(QStringLiteral("kept"));
    app.OpenLogFile(Globals::openFileInfo, true);
    EXPECT_EQ(window->Title(), QStringLiteral("kept"));
}

TEST_F(AppLogFile, FileThatCannotBeReadChangesNothingAndSaysSo)
{
    ScriptedPrompts prompts;
    const QString good = Path(QStringLiteral("Good.kov"));
    WriteBytes(good, ReadBytes(DataPath(QStringLiteral("small.kov"))));
    OpenAs(good);
    AddEntry("03/26/06\tTR\t3M\t25:00\t8:20\tunsaved\t");
    calls.clear();

    const QString missing = Path(QStringLiteral("Gone.kov"));
    const QString binary = Path(QStringLiteral("Picture.kov"));
    WriteBytes(binary, QByteArray("GIF89a\0\0\0", 9));
    prompts
        .ExpectMsgBox(QStringLiteral("Could not open \"%1\": there is no such file. The log in memory was not changed.")
                          .arg(QDir::toNativeSeparators(missing)))
        .ExpectMsgBox(QStringLiteral("\"%1\" was not opened: it holds binary data, not the text of a log. The log in "
                                     "memory was not changed.")
                          .arg(QDir::toNativeSeparators(binary)))
        .ExpectMsgBox(QStringLiteral("There is no saved version of this log to read: it has never been saved to a "
                                     "file. The log in memory was not changed."));
    app.OpenLogFile(QFileInfo(missing), false);
    app.OpenLogFile(QFileInfo(binary), false);
    // Revert to Saved on a log never saved.
    app.OpenLogFile(QFileInfo(QStringLiteral("-")), false);
    EXPECT_TRUE(prompts.Done());

    EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Globals::numEntries, 6);
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Good"));
    EXPECT_EQ(Globals::openFileInfo.filePath(), good);
}

TEST_F(AppLogFile, RefusedFileIsNeverTheOneTheNextSaveWritesTo)
{
    // The log's file changes only when a file was read: after a refused open (here a document the
    // system asked to open), saving writes the log in memory to its own file, never over the file
    // that was refused.
    const QString good = Path(QStringLiteral("Good.kov"));
    WriteBytes(good, ReadBytes(DataPath(QStringLiteral("small.kov"))));
    const QString refused = Path(QStringLiteral("Huge.kov"));
    const QByteArray refusedBytes = Lines({"Sports List: -1", "03/21/06\tTR\t6.2M\t52:10\t8:25\tnot mine\t"});
    WriteBytes(refused, refusedBytes);
    {
        ScriptedPrompts prompts;
        OpenAs(good);
        prompts.ExpectMsgBox(
            QStringLiteral("\"%1\" was not opened: line 1 announces -1 sports, but a log holds 0 to 16. "
                           "The log in memory was not changed.")
                .arg(QDir::toNativeSeparators(refused)));
        app.OpenDocument(QFileInfo(refused));
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::openFileInfo.filePath(), good);
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Good"));

    AddEntry("03/26/06\tTR\t3M\t25:00\t8:20\tadded after the refusal\t");
    {
        ScriptedPrompts prompts;
        app.Save(0);
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(ReadBytes(refused), refusedBytes);
    EXPECT_TRUE(ReadBytes(good).endsWith("added after the refusal\t\r"));
    EXPECT_EQ(ParseOk(ReadBytes(good)).numEntries, 6);
}

TEST_F(AppLogFile, DamagedFileShowsTheFirstComplaintsAndHowManyMore)
{
    // One complaint per sport line without a TAB: far more than a message should hold.
    QByteArray bytes = "Sports List: 16\r";
    for (int i = 0; i < 16; ++i)
        bytes += "Sport without a tab " + QByteArray::number(i) + "\r";
    bytes += "Routes: 33\r";
    const QString path = Path(QStringLiteral("Damaged.kov"));
    WriteBytes(path, bytes);
    // 16 sport lines and the memorized workouts cut short: 17 complaints, the first 10 shown.
    QString expected = QStringLiteral("Parts of \"Damaged.kov\" were damaged; the log was read as far as it could be:");
    for (int i = 0; i < LogFile::kMaxWarnings; ++i) {
        expected += QStringLiteral("\nLine %1: the sport \"Sport without a tab %2\" has no TAB before its abbreviation "
                                   "and units; it was read without them.")
                        .arg(i + 2)
                        .arg(i);
    }
    expected += QStringLiteral("\n... and 7 more like these, not shown.");
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(expected);
    OpenAs(path);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::numSports, 16);
}

TEST_F(AppLogFile, DamageReadAroundIsReportedAfterTheLogIsOpen)
{
    const QString path = Path(QStringLiteral("Cut.kov"));
    WriteBytes(path, Lines({"Sports List: 0", "Routes: 4", "A\tTR\t\t\t\t\t"}));
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("Parts of \"Cut.kov\" were damaged; the log was read as far as it could be:\n"
                                        "Line 2 announces 4 memorized workouts, but the file ends after 1 of them; the "
                                        "log was read with 1."));
    OpenAs(path);
    EXPECT_EQ(Globals::numRoutes, 1);
    EXPECT_TRUE(prompts.Done());
}

TEST_F(AppLogFile, UntitledLogAsksForANameEachTimeUntilItHasOne)
{
    AddEntry("03/21/06\tTR\t6.2M\t52:10\t8:25\tfirst\t");
    Globals::prefs[Globals::kBackupCopy] = 1;
    const QString path = Path(QStringLiteral("MyLog.kov"));
    {
        ScriptedPrompts prompts;
        prompts.ExpectSaveFile(std::nullopt).ExpectSaveFile(std::nullopt);
        app.Save(0);
        app.Save(0);
        ASSERT_EQ(prompts.Asked().size(), 2);
        EXPECT_EQ(prompts.Asked()[0].request.suggestedName, QStringLiteral("MyLog.kov"));
        EXPECT_EQ(prompts.Asked()[0].request.filter, LogFile::SaveFilter());
    }
    EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
    EXPECT_TRUE(Globals::modifiedLog);

    {
        ScriptedPrompts prompts;
        prompts.ExpectSaveFile(path);
        app.Save(0);
    }
    EXPECT_EQ(Globals::openFileInfo.filePath(), path);
    EXPECT_FALSE(Globals::modifiedLog);
    // Named now, the window says so as after an Open.
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: MyLog"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("MyLog.bak")))); // nothing to copy the first time
    const QByteArray first = ReadBytes(path);

    AddEntry("03/22/06\tTR\t6.2M\t52:10\t8:25\tsecond\t");
    {
        ScriptedPrompts prompts; // no dialog now
        app.Save(0);
    }
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("MyLog.bak"))), first);
    EXPECT_TRUE(ReadBytes(path).endsWith("second\t\r"));
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(AppLogFile, BackupsOffLeaveAnOlderBackupAlone)
{
    ScriptedPrompts prompts;
    const QString path = Path(QStringLiteral("Off.kov"));
    WriteBytes(path, Lines({"Sports List: 0", "Preferences: 1  2  1  1  1  0  0"}));
    WriteBytes(Path(QStringLiteral("Off.bak")), "older\r");
    OpenAs(path);
    AddEntry("03/21/06\tTR\t6.2M\t52:10\t8:25\tnew\t");
    app.Save(0);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Off.bak"))), QByteArray("older\r"));
    EXPECT_TRUE(ReadBytes(path).endsWith("new\t\r"));
}

TEST_F(AppLogFile, FailedSaveKeepsTheLogModifiedAndSaysWhy)
{
    AddEntry("03/21/06\tTR\t6.2M\t52:10\t8:25\tunsaved\t");
    const QString path = Path(QStringLiteral("gone/Log.kov"));
    Globals::openFileInfo = QFileInfo(path);
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("Could not save the log to \"%1\": No such file or directory. The file on disk "
                                        "was not changed.")
                             .arg(QDir::toNativeSeparators(path)));
    app.Save(0);
    EXPECT_TRUE(prompts.Done());
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(AppLogFile, SaveSelectedWritesTheSelectionElsewhereAndChangesNothingElse)
{
    const QString own = Path(QStringLiteral("Season.kov"));
    WriteBytes(own, ReadBytes(DataPath(QStringLiteral("small.kov"))));
    {
        ScriptedPrompts prompts;
        OpenAs(own);
    }
    AddEntry("03/26/06\tTR\t3M\t25:00\t8:20\tunsaved\t");
    for (int i = 0; i < Globals::numEntries; ++i)
        Globals::selected[i] = i == 1;
    Globals::numSelected = 1;

    const QString other = Path(QStringLiteral("Selection.kov"));
    {
        ScriptedPrompts prompts;
        prompts.ExpectSaveFile(other)
            .ExpectSaveFile(own)
            .ExpectMsgBox(QStringLiteral("\"Season.kov\" is the open log's own file. Saving only the selected entries "
                                         "there would remove every other entry from it; please choose another name."))
            .ExpectSaveFile(std::nullopt);
        app.Save(1);
        app.Save(1);
        app.Save(1);
        EXPECT_TRUE(prompts.Done());
    }
    const LogContents selection = ParseOk(ReadBytes(other));
    EXPECT_EQ(selection.numEntries, 1);
    EXPECT_EQ(selection.numSports, 4);
    EXPECT_EQ(ReadBytes(own), ReadBytes(DataPath(QStringLiteral("small.kov"))));
    EXPECT_EQ(Globals::openFileInfo.filePath(), own);
    EXPECT_TRUE(Globals::modifiedLog);

    // File > Save still writes the whole log to its own file.
    {
        ScriptedPrompts prompts;
        app.Save(0);
    }
    EXPECT_EQ(ParseOk(ReadBytes(own)).numEntries, 6);
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(AppLogFile, OldEncodingIsKeptWithoutAQuestion)
{
    // An old log in another encoding is saved unchanged, and new text beyond that encoding is saved
    // as UTF-8 on its own lines: nothing to ask, nothing written twice.
    const QString path = Path(QStringLiteral("Old.kov"));
    const QByteArray original = ReadBytes(DataPath(QStringLiteral("latin1.kov")));
    WriteBytes(path, original);
    {
        ScriptedPrompts prompts;
        OpenAs(path);
        app.Save(0);
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(ReadBytes(path), original);

    AddEntry("03/24/06\tTR\t3M\t25:00\t8:20\tRiver\t\xe2\x82\xac 5 fee");
    {
        ScriptedPrompts prompts;
        app.Save(0);
        EXPECT_TRUE(prompts.Asked().isEmpty());
    }
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(ReadBytes(path), original + "03/24/06\tTR\t3M\t25:00\t8:20\tRiver\t\xe2\x82\xac 5 fee\r");
}

TEST_F(AppLogFile, ClearingEmptiesTheEntryListsAndRefillsThePickListsForANewLog)
{
    ScriptedPrompts prompts;
    OpenAs(DataPath(QStringLiteral("small.kov")));
    window->LogListBox->AddRow(QStringLiteral("row"));
    window->RecentEntriesListBox->AddRow(QStringLiteral("row"));
    struct Case
    {
        int mode;
        int sports;
        QStringList refills;
    };
    for (const Case& c : {Case{2, 4, {}}, Case{1, 0, {"FillAutofillListBox", "FillKeywordListBox", "FillSportsPopup"}},
                          Case{0, 0, {"FillAutofillListBox", "FillKeywordListBox", "FillSportsPopup"}}}) {
        SCOPED_TRACE(c.mode);
        calls.clear();
        Globals::modifiedLog = true;
        app.ClearExistingLog(c.mode);
        EXPECT_EQ(calls, c.refills);
        EXPECT_EQ(window->LogListBox->ListCount(), 0);
        EXPECT_EQ(window->RecentEntriesListBox->ListCount(), 0);
        EXPECT_EQ(Globals::numEntries, 0);
        EXPECT_EQ(Globals::numSports, c.sports);
        EXPECT_FALSE(Globals::modifiedLog);
    }
}

const QString kChangedOnDisk =
    QStringLiteral("The log file was changed by another program since you opened it. Replace it with your log?");

// Another program adds a line to the log's file behind the program's back.
void AppendFromAnotherProgram(const QString& path, const QByteArray& line)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(line), line.size());
}

TEST_F(AppLogFile, FileChangedByAnotherProgramIsReplacedOnlyWhenTheUserSaysSo)
{
    // The log is open; a shell appends a workout to its file; the user adds one and chooses File >
    // Save. Nothing on disk may be replaced without the question, and keeping the file on disk
    // leaves the log and its backup untouched and the log unsaved.
    const QByteArray opened = Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 1  1  1  1  1  0  0",
                                     "Routes: 0", "Keywords: 0", "03/20/06\tTR\t6.2M\t52:10\t8:25\tread\t"});
    const QByteArray theirs = "03/21/06\tTR\t4M\t32:00\t8:00\twritten by the other program\t\r";
    struct Case
    {
        const char* answer;
        Platform::Choice choice;
    };
    for (const Case& c :
         {Case{"the file on disk", Platform::Choice::Action}, Case{"your changes", Platform::Choice::Alternate}}) {
        SCOPED_TRACE(c.answer);
        const QString path = Path(QStringLiteral("Shared.kov"));
        const QString bak = Path(QStringLiteral("Shared.bak"));
        QFile::remove(bak);
        WriteBytes(path, opened);
        {
            ScriptedPrompts prompts;
            OpenAs(path);
        }
        AppendFromAnotherProgram(path, theirs);
        AddEntry("03/22/06\tTR\t3M\t25:00\t8:20\tmine\t");
        {
            ScriptedPrompts prompts;
            prompts.ExpectCaution(kChangedOnDisk, c.choice);
            app._FileSave_Action();
            App::WaitForSave();
            EXPECT_TRUE(prompts.Done());
            ASSERT_EQ(prompts.Asked().size(), 1);
            const Platform::CautionDialog& d = prompts.Asked()[0].caution;
            // Return keeps the file on disk: nothing is lost by a careless key.
            EXPECT_EQ(d.actionCaption, QStringLiteral("Keep the File on Disk"));
            EXPECT_EQ(d.alternateCaption, QStringLiteral("Replace with Your Changes"));
            EXPECT_TRUE(d.cancelCaption.isEmpty());
        }
        if (c.choice == Platform::Choice::Action) {
            EXPECT_EQ(ReadBytes(path), opened + theirs);
            EXPECT_FALSE(QFileInfo::exists(bak));
            EXPECT_TRUE(Globals::modifiedLog);
            EXPECT_EQ(Globals::numEntries, 2);
        } else {
            // The user's log replaces the file; the backup copy holds the file as the other program
            // left it, so even now nothing it wrote is gone.
            EXPECT_EQ(ReadBytes(path), opened + "03/22/06\tTR\t3M\t25:00\t8:20\tmine\t\r");
            EXPECT_EQ(ReadBytes(bak), opened + theirs);
            EXPECT_FALSE(Globals::modifiedLog);
            // The file is the program's own again: the next save asks nothing.
            AddEntry("03/23/06\tTR\t3M\t25:00\t8:20\tnext\t");
            ScriptedPrompts prompts;
            app.Save(0);
            EXPECT_TRUE(prompts.Asked().isEmpty());
            EXPECT_TRUE(ReadBytes(path).endsWith("next\t\r"));
        }
    }
}

TEST_F(AppLogFile, LineWrittenByAnotherProgramWhileTheLogIsSavedIsNeverLostWithoutTheQuestion)
{
    // File > Save finds the file as it was read; while the new log is written beside it, a shell
    // appends a workout. Nothing is replaced until the user answers the same question as for a change
    // found before the save.
    const QByteArray opened = Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 1  1  1  1  1  0  0",
                                     "Routes: 0", "Keywords: 0", "03/20/06\tTR\t6.2M\t52:10\t8:25\tread\t"});
    const QByteArray theirs = "03/21/06\tTR\t4M\t32:00\t8:00\twritten during the save\t\r";
    for (const Platform::Choice choice : {Platform::Choice::Action, Platform::Choice::Alternate}) {
        SCOPED_TRACE(choice == Platform::Choice::Action ? "the file on disk" : "your changes");
        const QString path = Path(QStringLiteral("Shared.kov"));
        const QString bak = Path(QStringLiteral("Shared.bak"));
        QFile::remove(bak);
        WriteBytes(path, opened);
        {
            ScriptedPrompts prompts;
            OpenAs(path);
        }
        AddEntry("03/22/06\tTR\t3M\t25:00\t8:20\tmine\t");
        {
            const WriteAtTheLastMoment shell([&](const QString& file) { AppendFromAnotherProgram(file, theirs); });
            ScriptedPrompts prompts;
            prompts.ExpectCaution(kChangedOnDisk, choice);
            app._FileSave_Action();
            App::WaitForSave();
            EXPECT_TRUE(shell.Done());
            EXPECT_TRUE(prompts.Done());
        }
        if (choice == Platform::Choice::Action) {
            EXPECT_EQ(ReadBytes(path), opened + theirs);
            EXPECT_FALSE(QFileInfo::exists(bak));
            EXPECT_TRUE(Globals::modifiedLog);
        } else {
            EXPECT_EQ(ReadBytes(path), opened + "03/22/06\tTR\t3M\t25:00\t8:20\tmine\t\r");
            EXPECT_EQ(ReadBytes(bak), opened + theirs);
            EXPECT_FALSE(Globals::modifiedLog);
        }
    }
}

TEST_F(AppLogFile, LineWrittenByAnotherProgramWhileTheLogIsOpenedIsNeverLostWithoutTheQuestion)
{
    // File > Open reads the log; before the window shows it, a shell appends a workout that the log
    // in the window does not hold. The next File > Save must not replace that line without asking.
    const QByteArray opened = Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 1  1  1  1  1  0  0",
                                     "Routes: 0", "Keywords: 0", "03/20/06\tTR\t6.2M\t52:10\t8:25\tread\t"});
    const QByteArray theirs = "03/21/06\tTR\t4M\t32:00\t8:00\twritten while the log was opened\t\r";
    const QString path = Path(QStringLiteral("Shared.kov"));
    WriteBytes(path, opened);
    duringRefresh = [&] { AppendFromAnotherProgram(path, theirs); };
    {
        ScriptedPrompts prompts;
        OpenAs(path);
    }
    ASSERT_FALSE(duringRefresh);
    EXPECT_EQ(Globals::numEntries, 1);
    AddEntry("03/22/06\tTR\t3M\t25:00\t8:20\tmine\t");
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kChangedOnDisk, Platform::Choice::Action);
        app._FileSave_Action();
        App::WaitForSave();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(ReadBytes(path), opened + theirs);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Shared.bak"))));
    EXPECT_TRUE(Globals::modifiedLog);
}

TEST_F(AppLogFile, FileChangedAgainWhileTheQuestionIsShownIsAskedAboutAgain)
{
    // The other program writes a second line while the user reads the question about its first one.
    // Replacing the file replaces what the question was about; the second line is asked about again.
    const QByteArray opened = Lines({"Sports List: 0", "Preferences: 1  2  1  1  1  0  0", "Routes: 0", "Keywords: 0",
                                     "03/20/06\tTR\t6.2M\t52:10\t8:25\tread\t"});
    const QByteArray first = "03/21/06\tTR\t4M\t32:00\t8:00\tthe other program's first\t\r";
    const QByteArray second = "03/23/06\tTR\t4M\t32:00\t8:00\tthe other program's second\t\r";
    const QString path = Path(QStringLiteral("Shared.kov"));
    WriteBytes(path, opened);
    {
        ScriptedPrompts prompts;
        OpenAs(path);
    }
    ASSERT_EQ(Globals::prefs[Globals::kBackupCopy], 2); // no backup copy would keep the second line
    AppendFromAnotherProgram(path, first);
    AddEntry("03/22/06\tTR\t3M\t25:00\t8:20\tmine\t");
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kChangedOnDisk, Platform::Choice::Alternate)
            .ExpectCaution(kChangedOnDisk, Platform::Choice::Action);
        const WhileShown otherProgram(prompts, kChangedOnDisk, [&] { AppendFromAnotherProgram(path, second); });
        app._FileSave_Action();
        App::WaitForSave();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(ReadBytes(path), opened + first + second);
    EXPECT_TRUE(Globals::modifiedLog);
}

TEST_F(AppLogFile, QuittingWithAutomaticSaveAsksTooWhenTheFileWasChanged)
{
    const QString path = Path(QStringLiteral("Shared.kov"));
    const QByteArray opened = Lines({"Sports List: 0", "Preferences: 1  1  1  1  1  0  0", "Routes: 0", "Keywords: 0",
                                     "03/20/06\tTR\t6.2M\t52:10\t8:25\tread\t"});
    WriteBytes(path, opened);
    {
        ScriptedPrompts prompts;
        OpenAs(path);
    }
    const QByteArray theirs = "03/21/06\tTR\t4M\t32:00\t8:00\tthe second Strivelog's\t\r";
    AppendFromAnotherProgram(path, theirs);
    AddEntry("03/22/06\tTR\t3M\t25:00\t8:20\tmine\t");
    {
        // Keeping the file on disk, then keeping the program running.
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kChangedOnDisk, Platform::Choice::Action)
            .ExpectCaution(QStringLiteral("You have made changes to your log. Are you sure you want to exit the "
                                          "application without saving your changes?"),
                           Platform::Choice::Action);
        EXPECT_FALSE(app.DoQuit());
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(ReadBytes(path), opened + theirs);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Shared.bak"))));
    EXPECT_TRUE(Globals::modifiedLog);
}

TEST_F(AppLogFile, BackupNameLinkedToTheLogNeverUndoesTheSave)
{
    // A ".bak" that is a link to the log: every save must still leave the new log in the file.
    const QString path = Path(QStringLiteral("Season.kov"));
    const QString bak = Path(QStringLiteral("Season.bak"));
    const QByteArray opened = Lines({"Sports List: 0", "Preferences: 1  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"});
    WriteBytes(path, opened);
    ASSERT_TRUE(QFile::link(path, bak));
    {
        ScriptedPrompts prompts;
        OpenAs(path);
    }
    for (const char* entry : {"03/22/06\tTR\t3M\t25:00\t8:20\tfirst\t", "03/23/06\tTR\t3M\t25:00\t8:20\tsecond\t"}) {
        const QByteArray before = ReadBytes(path);
        AddEntry(entry);
        ScriptedPrompts prompts;
        app._FileSave_Action();
        App::WaitForSave();
        EXPECT_TRUE(prompts.Asked().isEmpty());
        EXPECT_FALSE(Globals::modifiedLog);
        EXPECT_TRUE(ReadBytes(path).endsWith(QByteArray(entry) + '\r'));
        EXPECT_EQ(ReadBytes(bak), before);
        EXPECT_FALSE(QFileInfo(bak).isSymLink());
    }
}

TEST_F(AppLogFile, FailedFirstSaveLeavesTheLogUntitled)
{
    // A new user's first save into a folder that is gone: the log keeps no name, so the next Save
    // asks again instead of retrying the same place.
    AddEntry("03/21/06\tTR\t6.2M\t52:10\t8:25\tfirst\t");
    const QString gone = Path(QStringLiteral("gone/MyLog.kov"));
    {
        ScriptedPrompts prompts;
        prompts.ExpectSaveFile(gone).ExpectMsgBox(
            QStringLiteral("Could not save the log to \"%1\": No such file or directory. The file on disk was not "
                           "changed.")
                .arg(QDir::toNativeSeparators(gone)));
        app._FileSave_Action();
        App::WaitForSave();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: before"));
    const QString good = Path(QStringLiteral("MyLog.kov"));
    {
        ScriptedPrompts prompts;
        prompts.ExpectSaveFile(good);
        app._FileSave_Action();
        App::WaitForSave();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::openFileInfo.filePath(), good);
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_TRUE(ReadBytes(good).endsWith("first\t\r"));
}

TEST_F(AppLogFile, SameTextAsUtf8AndAsLatin1KeepsEachLinesBytes)
{
    // One workout typed on an old machine (Latin-1) and once more on a new one (UTF-8): an unedited
    // log saved again keeps both lines byte for byte.
    const QByteArray original =
        Lines({"Sports List: 0", "Preferences: 1  2  1  1  1  0  0", "Routes: 0", "Keywords: 0",
               "03/21/06\tTR\t3M\t25:00\t8:20\tCaf\xe9 loop\t", "03/22/06\tTR\t3M\t25:00\t8:20\tRiver\t",
               "03/21/06\tTR\t3M\t25:00\t8:20\tCaf\xc3\xa9 loop\t", "03/21/06\tTR\t3M\t25:00\t8:20\tCaf\xe9 loop\t"});
    const QString path = Path(QStringLiteral("Mixed.kov"));
    WriteBytes(path, original);
    ScriptedPrompts prompts;
    OpenAs(path);
    app.Save(0);
    EXPECT_TRUE(prompts.Asked().isEmpty());
    EXPECT_EQ(ReadBytes(path), original);
}

TEST_F(AppLogFile, SaveBesideTheWindowWritesTheLogAsItWasWhenSaveWasChosen)
{
    // File > Save returns at once; the log may change while the file is written. The file holds the
    // log as it was when Save was chosen, and the later change keeps the log unsaved.
    const QString path = Path(QStringLiteral("Season.kov"));
    WriteBytes(path, Lines({"Sports List: 0", "Preferences: 1  2  1  1  1  0  0", "Routes: 0", "Keywords: 0"}));
    {
        ScriptedPrompts prompts;
        OpenAs(path);
    }
    for (int i = 0; i < 20000; ++i)
        AddEntry("03/21/06\tTR\t6.2M\t52:10\t8:25\ta long season\t");
    {
        ScriptedPrompts prompts;
        app._FileSave_Action();
        EXPECT_TRUE(App::SaveInFlight());
        AddEntry("03/22/06\tTR\t3M\t25:00\t8:20\tadded while saving\t");
        // Opening another log waits for the save first.
        const QString other = Path(QStringLiteral("Other.kov"));
        WriteBytes(other, Lines({"Sports List: 0", "03/23/06\tTR\t3M\t25:00\t8:20\tother\t"}));
        app.OpenLogFile(QFileInfo(other), false);
        EXPECT_FALSE(App::SaveInFlight());
        EXPECT_TRUE(prompts.Asked().isEmpty());
    }
    const LogContents saved = ParseOk(ReadBytes(path));
    EXPECT_EQ(saved.numEntries, 20000);
    EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("Other.kov"));
}

TEST_F(AppLogFile, ChangeMadeWhileTheSaveRunsKeepsTheLogUnsaved)
{
    const QString path = Path(QStringLiteral("Season.kov"));
    WriteBytes(path, Lines({"Sports List: 0", "Preferences: 1  2  1  1  1  0  0", "Routes: 0", "Keywords: 0"}));
    {
        ScriptedPrompts prompts;
        OpenAs(path);
    }
    AddEntry("03/21/06\tTR\t6.2M\t52:10\t8:25\tsaved\t");
    ScriptedPrompts prompts;
    app._FileSave_Action();
    AddEntry("03/22/06\tTR\t3M\t25:00\t8:20\tadded while saving\t");
    App::WaitForSave();
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_TRUE(ReadBytes(path).endsWith("saved\t\r"));
    app._FileSave_Action();
    App::WaitForSave();
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_TRUE(ReadBytes(path).endsWith("added while saving\t\r"));
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

// Sets one of the save's test instruments for the length of a scope.
template <typename Hook> class SaveHook
{
public:
    SaveHook(Hook& hook, Hook value) : hook_(hook) { hook_ = std::move(value); }
    ~SaveHook() { hook_ = nullptr; }
    SaveHook(const SaveHook&) = delete;
    SaveHook& operator=(const SaveHook&) = delete;

private:
    Hook& hook_;
};

TEST_F(AppLogFile, SaveWhoseWorkFailsSaysWhyAndKeepsTheLogUnsaved)
{
    // The file work of a save throws, on a thread of its own (File > Save) or on the window's (a
    // quit's save): the program goes on, says why, and the log stays unsaved with the file as it was.
    const QString path = Path(QStringLiteral("Season.kov"));
    const QByteArray opened = Lines({"Sports List: 0", "Preferences: 1  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"});
    struct Case
    {
        const char* what;
        bool beside;
        std::function<void()> fail;
        QString why;
    };
    const Case cases[] = {
        {"out of memory beside the window", true, [] { throw std::bad_alloc(); },
         QStringLiteral("there is not enough memory to save it")},
        {"a failure beside the window", true, [] { throw std::runtime_error("the disk controller went away"); },
         QStringLiteral("the disk controller went away")},
        {"out of memory on the window's thread", false, [] { throw std::bad_alloc(); },
         QStringLiteral("there is not enough memory to save it")},
        {"a failure on the window's thread", false, [] { throw std::runtime_error("the disk controller went away"); },
         QStringLiteral("the disk controller went away")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, opened);
        {
            ScriptedPrompts prompts;
            OpenAs(path);
        }
        AddEntry("03/22/06\tTR\t3M\t25:00\t8:20\tnot lost\t");
        {
            const SaveHook failing(LogSaveJob::beforeWork, c.fail);
            ScriptedPrompts prompts;
            prompts.ExpectMsgBox(QStringLiteral("Could not save the log to \"%1\": %2. Your log is still in memory and "
                                                "not saved: please save it again.")
                                     .arg(QDir::toNativeSeparators(path), c.why));
            if (c.beside)
                app._FileSave_Action();
            else
                app.Save(0);
            App::WaitForSave();
            EXPECT_TRUE(prompts.Done());
        }
        EXPECT_TRUE(Globals::modifiedLog);
        EXPECT_EQ(ReadBytes(path), opened);
        // Saved again once the failure has passed.
        ScriptedPrompts prompts;
        app._FileSave_Action();
        App::WaitForSave();
        EXPECT_TRUE(prompts.Asked().isEmpty());
        EXPECT_FALSE(Globals::modifiedLog);
        EXPECT_TRUE(ReadBytes(path).endsWith("not lost\t\r"));
    }
}

// File > Save, then Quit while that save is still writing and about to fail: the failure is said
// once, and the quit's automatic save does not try again only to say it a second time; the program
// keeps running with the changes.
TEST_F(AppLogFile, QuitWhileAFailingSaveIsStillWritingSaysTheFailureOnce)
{
    const QString path = Path(QStringLiteral("Season.kov"));
    const QByteArray opened = Lines({"Sports List: 0", "Preferences: 1  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"});
    WriteBytes(path, opened);
    {
        ScriptedPrompts prompts;
        OpenAs(path);
    }
    Globals::prefs[Globals::kAutoSave] = 1;
    AddEntry("03/22/06\tTR\t3M\t25:00\t8:20\tnot lost\t");
    {
        const std::function<void()> fail = [] { throw std::runtime_error("the disk controller went away"); };
        const SaveHook failing(LogSaveJob::beforeWork, fail);
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(QStringLiteral("Could not save the log to \"%1\": the disk controller went away. Your log "
                                            "is still in memory and not saved: please save it again.")
                                 .arg(QDir::toNativeSeparators(path)));
        app._FileSave_Action();
        EXPECT_FALSE(app.DoQuit());
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(prompts.Asked().size(), 1) << "the failure is said once, and nothing else is asked";
    }
    EXPECT_FALSE(app.IsQuitting());
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(ReadBytes(path), opened);
}

TEST_F(AppLogFile, SaveWhoseThreadCannotStartRunsOnTheWindowsThread)
{
    const QString path = Path(QStringLiteral("Season.kov"));
    WriteBytes(path, Lines({"Sports List: 0", "Preferences: 1  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"}));
    {
        ScriptedPrompts prompts;
        OpenAs(path);
    }
    AddEntry("03/22/06\tTR\t3M\t25:00\t8:20\tsaved all the same\t");
    // A stack far too small for any thread: the system refuses to start it.
    const SaveHook noThread(LogSaveJob::beforeStart,
                            std::function<void(QThread&)>([](QThread& t) { t.setStackSize(1); }));
    ScriptedPrompts prompts;
    app._FileSave_Action();
    // Done before the command returns: nothing is left waiting for a thread that never ran.
    EXPECT_FALSE(App::SaveInFlight());
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_TRUE(ReadBytes(path).endsWith("saved all the same\t\r"));
    App::WaitForSave();
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

TEST_F(AppLogFile, DiscardingChangesAsksTheCautionQuestion)
{
    struct Case
    {
        const char* action;
        Platform::Choice choice;
        bool goAhead;
    };
    for (const Case& c : {Case{"open another file", Platform::Choice::Alternate, true},
                          Case{"revert to the previous version", Platform::Choice::Action, false},
                          Case{"exit the application", Platform::Choice::Alternate, true}}) {
        SCOPED_TRACE(c.action);
        const QString action = QString::fromUtf8(c.action);
        ScriptedPrompts prompts;
        prompts.ExpectCaution(QStringLiteral("You have made changes to your log. Are you sure you want to ") + action +
                                  QStringLiteral(" without saving your changes?"),
                              c.choice);
        EXPECT_EQ(app.ConfirmRevertOrQuit(action), c.goAhead);
        ASSERT_EQ(prompts.Asked().size(), 1);
        const Platform::CautionDialog& d = prompts.Asked()[0].caution;
        EXPECT_EQ(d.explanation, QStringLiteral("This action is NOT undoable."));
        EXPECT_EQ(d.actionCaption, QStringLiteral("Cancel")); // the default: Return changes nothing
        EXPECT_EQ(d.alternateCaption, QStringLiteral("Yes, ") + action);
        EXPECT_TRUE(d.cancelCaption.isEmpty());
        EXPECT_EQ(d.icon, Platform::Icon::Caution);
    }
}

} // namespace
