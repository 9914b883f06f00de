// The application's file commands on the log: opening into the window, saving with the backup copy,
// saving the selection elsewhere, clearing, and the question before unsaved changes are lost. Every
// dialog is answered from a script.

#include "LogFileTestSupport.h"
#include "app/App.h"
#include "mainwindow/KOVX.h"
#include "model/LogViews.h"
#include "support/gui/ScriptedPrompts.h"

#include <QGuiApplication>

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
    const QByteArray refusedBytes = Lines({"Sports List: 99", "03/21/06\tTR\t6.2M\t52:10\t8:25\tnot mine\t"});
    WriteBytes(refused, refusedBytes);
    {
        ScriptedPrompts prompts;
        OpenAs(good);
        prompts.ExpectMsgBox(
            QStringLiteral("\"%1\" was not opened: line 1 announces 99 sports, but a log holds 0 to 16. "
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
