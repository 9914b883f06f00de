// Sessions on the real window, from the program's start to its end. A new user's first session: no
// preferences file and no default log, so the untitled log made at start is the only log; its pick
// lists offer what a cleared log's do, and the user can memorize a workout and add a keyword before
// any file was ever opened. Leaving the program: closing the window when the log cannot be saved,
// and quitting when the preferences file cannot be written. Every dialog is answered from a script.

#include "app/App.h"
#include "app/LogFile.h"
#include "app/PrefsFile.h"
#include "app/Startup.h"
#include "dialogs/NewAutofillWindow.h"
#include "dialogs/NewKeywordWindow.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/Clock.h"
#include "model/Globals.h"
#include "platform/PreferencesFolder.h"
#include "support/ImmutableFlag.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/TabClick.h"
#include "support/gui/ScriptedPrompts.h"
#include "totals/CaloriesWindow.h"
#include "totals/GraphTab.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Platform::Listbox;

QStringList Rows(const Listbox* list)
{
    QStringList rows;
    for (int r = 0; r < list->ListCount(); ++r)
        rows << list->Cell(r, 0);
    return rows;
}

QStringList Rows(const Platform::RowMenu* popup)
{
    QStringList rows;
    for (int r = 0; r < popup->ListCount(); ++r)
        rows << popup->List(r);
    return rows;
}

// A file or folder that takes no writing: its permissions say so to an ordinary user; root, who
// passes over permissions, is stopped by marking it immutable as well. Given back at the end.
class Unwritable
{
public:
    explicit Unwritable(const QString& path) : path_(QFile::encodeName(path))
    {
        struct stat st = {};
        if (::stat(path_.constData(), &st) != 0)
            return;
        mode_ = st.st_mode & 07777;
        const mode_t locked = S_ISDIR(st.st_mode) ? 0555 : 0;
        ok_ = ::chmod(path_.constData(), locked) == 0 && (::geteuid() != 0 || SetImmutable(path_, true));
    }
    ~Unwritable()
    {
        if (::geteuid() == 0)
            SetImmutable(path_, false);
        ::chmod(path_.constData(), mode_);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;
    bool Ok() const { return ok_; }

private:
    QByteArray path_;
    mode_t mode_ = 0644;
    bool ok_ = false;
};

class Session : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("prefs")));
        Globals::Reset();
        Platform::SetPreferencesFolder(folder.filePath(QStringLiteral("prefs")));
        Clock::SetNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        w = KOVX::Instance();
        // The pick lists as the window builds them, before anything has filled them.
        w->AutofillListBox->DeleteAllRows();
        w->KeywordListBox->DeleteAllRows();
        w->SelectAutofill->DeleteAllRows();
        w->SelectKeyword->DeleteAllRows();
        // The sport popups too, as the window builds them, before any log filled them.
        w->SportField->DeleteAllRows();
        w->SelectSport->DeleteAllRows();
        w->GraphSportPopup->DeleteAllRows();
        CaloriesWindow()->CalorieSportPopup->DeleteAllRows();
    }
    void TearDown() override
    {
        for (Listbox* list : {w->AutofillListBox, w->KeywordListBox}) {
            list->SetVisible(false);
            list->SetEnabled(false);
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<Platform::Window*>(widget))
                dialog->Close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        KOVX::appQuitting = false;
        w->show();
        w->SetTitle(QStringLiteral("Strivelog"));
        Clock::SetNow(std::nullopt);
        Platform::SetPreferencesFolder(std::nullopt);
        Globals::Reset();
        w->FillLogListBox(-1);
        w->FillAutofillListBox();
        w->FillKeywordListBox();
        w->FillSportsPopup();
        w->TabPanel->SetValue(0);
    }

    // The program starts as its main() starts it: the application object with its menus, the
    // window shown, the open event; `prompts` answers what start-up asks.
    void Start(ScriptedPrompts& prompts)
    {
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        ASSERT_TRUE(ShowActive(w));
        app->Open();
        EXPECT_TRUE(prompts.Done());
    }
    QString PrefsPath() const { return folder.filePath(QStringLiteral("prefs/") + PrefsFile::kFileName); }

    // The user opens the menu that holds the item and chooses it.
    static void Choose(const char* menu, const char* item) { ChooseMenuItem(menu, item); }
    // The user presses an arrow beside "Autofill" or "Keyword".
    static void PressArrow(Platform::PopupArrow* arrow, Listbox* list)
    {
        QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        ASSERT_TRUE(list->Visible());
    }
    static void ClickRow(Listbox* list, const QString& text)
    {
        const int row = int(Rows(list).indexOf(text));
        ASSERT_GE(row, 0) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          {20, list->rowViewportPosition(row) + list->rowHeight(row) / 2});
    }
    // The user types into whatever has the keyboard focus of the window in front.
    static void Type(const QString& text)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "no field has the focus";
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    static void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // The user clicks the tab of that number.
    void ClickTab(int tab) const { ::ClickTab(w, tab); }

    QTemporaryDir folder;
    std::unique_ptr<App> app;
    KOVX* w = nullptr;
};

// No preferences file, so no default log: the untitled log is the first session's log.
class FirstSession : public Session
{
protected:
    void SetUp() override
    {
        Session::SetUp();
        ScriptedPrompts prompts;
        Start(prompts);
        ASSERT_FALSE(w->LogOpenTimer->IsRunning()) << "no default log to open";
    }
};

TEST_F(FirstSession, TheUntitledLogOffersTheActionRowsAndTheSelectTabsEmptyRows)
{
    EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
    PressArrow(w->AutofillPopup, w->AutofillListBox);
    EXPECT_EQ(Rows(w->AutofillListBox), QStringList{QStringLiteral("   Memorize Info")});
    EXPECT_EQ(w->AutofillListBox->ListIndex(), 0) << "the first row is highlighted";
    w->AutofillListBox_MouseExit();
    PressArrow(w->KeywordPopup, w->KeywordListBox);
    EXPECT_EQ(Rows(w->KeywordListBox), QStringList{QStringLiteral("   Add New")});
    w->KeywordListBox_MouseExit();

    EXPECT_EQ(Rows(w->SelectAutofill), QStringList{QString()});
    EXPECT_EQ(Rows(w->SelectKeyword), (QStringList{QString(), QStringLiteral("  Other Equipment Use")}));
    EXPECT_FALSE(Globals::modifiedLog) << "offering the rows changes nothing in the log";
}

TEST_F(FirstSession, ANewUserMemorizesAWorkoutAndAddsAKeywordBeforeAnyFileIsOpened)
{
    // A workout typed into the form, then memorized under a name.
    w->RouteField->SetFocus();
    Type(QStringLiteral("Park loop"));
    PressArrow(w->AutofillPopup, w->AutofillListBox);
    ClickRow(w->AutofillListBox, QStringLiteral("   Memorize Info"));
    Dialogs::NewAutofillWindow* naming = NewAutofillWindow();
    ASSERT_TRUE(ShowActive(naming));
    Type(QStringLiteral("Easy park"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(naming->isVisible());
    ASSERT_EQ(Globals::numRoutes, 1);
    EXPECT_TRUE(Globals::route[0].startsWith(QStringLiteral("Easy park\t")));
    EXPECT_TRUE(Globals::route[0].contains(QStringLiteral("\tPark loop\t")));
    EXPECT_EQ(Rows(w->AutofillListBox), (QStringList{"  Easy park", "   Memorize Info"}));
    EXPECT_EQ(Rows(w->SelectAutofill), (QStringList{"", "Easy park"}));

    // A keyword added from the keyword list's last row, then inserted into the comment.
    ASSERT_TRUE(ShowActive(w));
    PressArrow(w->KeywordPopup, w->KeywordListBox);
    ClickRow(w->KeywordListBox, QStringLiteral("   Add New"));
    Dialogs::NewKeywordWindow* adding = NewKeywordWindow();
    ASSERT_TRUE(ShowActive(adding));
    Type(QStringLiteral("HR"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("Heart rate"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(adding->isVisible());
    ASSERT_EQ(Globals::numKeywords, 1);
    EXPECT_EQ(Globals::keyword[0], QStringLiteral("2\tHR\tHeart rate"));
    EXPECT_EQ(Rows(w->KeywordListBox), (QStringList{"  Heart rate", "   Add New"}));
    EXPECT_EQ(Rows(w->SelectKeyword), (QStringList{"", "Heart rate", "  Other Equipment Use"}));
    EXPECT_TRUE(Globals::modifiedLog);

    ASSERT_TRUE(ShowActive(w));
    PressArrow(w->KeywordPopup, w->KeywordListBox);
    ClickRow(w->KeywordListBox, QStringLiteral("  Heart rate"));
    EXPECT_EQ(w->CommentField->Text(), QStringLiteral("HR="));

    // A second keyword: the dialog's second showing takes the typing in its abbreviation field.
    PressArrow(w->KeywordPopup, w->KeywordListBox);
    ClickRow(w->KeywordListBox, QStringLiteral("   Add New"));
    ASSERT_TRUE(ShowActive(adding));
    Type(QStringLiteral("Cad"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("Cadence"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(adding->isVisible());
    ASSERT_EQ(Globals::numKeywords, 2);
    EXPECT_EQ(Globals::keyword[1], QStringLiteral("2\tCad\tCadence"));
}

TEST_F(FirstSession, TheFirstSessionsWorkoutsAreGraphedAndEverySportPopupHasItsFixedRows)
{
    // The untitled log's sport popups hold what a cleared log's hold.
    EXPECT_EQ(Rows(w->SportField), QStringList{QString()});
    EXPECT_EQ(Rows(w->SelectSport), (QStringList{QString(), QStringLiteral("None")}));
    EXPECT_EQ(Rows(w->GraphSportPopup), QStringList{QStringLiteral("All Sports")});
    EXPECT_EQ(Rows(CaloriesWindow()->CalorieSportPopup), QStringList{QStringLiteral("None")});

    // A workout of today typed into the form and entered.
    w->TimeFIeld->SetFocus();
    Type(QStringLiteral("40:00"));
    w->RouteField->SetFocus();
    Type(QStringLiteral("Park"));
    QTest::mouseClick(w->SaveButton, Qt::LeftButton);
    ASSERT_EQ(Globals::numEntries, 1);

    // The Graph shows it for all sports: this week's bar is the week's hours as the totals give
    // them (0.7).
    ClickTab(5);
    EXPECT_EQ(w->GraphSportPopup->Text(), QStringLiteral("All Sports"));
    const GraphValues::Bars bars = GraphTab::BarsOf(*w);
    ASSERT_FALSE(bars.periodTotals.empty());
    EXPECT_FLOAT_EQ(bars.periodTotals.back(), 0.7f);
    ClickTab(0);
}

// ---- Leaving the program ----

TEST_F(FirstSession, ClosingTheWindowWhenTheLogCannotBeSavedSaysSoOnceAndKeepsTheWork)
{
    // A log opened from its folder, and a workout added to it: the log's preference saves it
    // automatically when the window is closed.
    const QString logFolder = folder.filePath(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(logFolder));
    const QString logPath = logFolder + QStringLiteral("/Run.kov");
    const QByteArray logBytes = "Sports List: 0\rPreferences: 1  2  1  1  1  0  0\rRoutes: 0\rKeywords: 0\r"
                                "12/01/26\tT \t\t40:00\t\tPark\t\r";
    {
        QFile file(logPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(logBytes);
    }
    {
        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(logPath);
        Choose("FileMenu", "FileOpen");
        ASSERT_TRUE(prompts.Done());
    }
    ASSERT_EQ(Globals::numEntries, 1);
    ASSERT_EQ(Globals::prefs[Globals::kAutoSave], 1);
    w->RouteField->SetFocus();
    Type(QStringLiteral("River"));
    QTest::mouseClick(w->SaveButton, Qt::LeftButton);
    ASSERT_EQ(Globals::numEntries, 2);
    ASSERT_TRUE(Globals::modifiedLog);

    // The log's folder takes no new file, so no save can reach it.
    const Unwritable locked(logFolder);
    if (!locked.Ok())
        GTEST_SKIP() << "this file system or user cannot keep new files out of a folder";
    LogFile::SaveRequest request;
    request.path = logPath;
    const QString reason = LogFile::Save(request).message;
    ASSERT_FALSE(reason.isEmpty());

    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(reason);
    w->close();
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(prompts.Asked().size(), 1) << "the failure is said once, and nothing else is asked";
    EXPECT_TRUE(w->isVisible()) << "the window stays open with the work in it";
    EXPECT_FALSE(app->IsQuitting());
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(Globals::numEntries, 2);
    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), logBytes);
}

class LockedPreferences : public Session
{
};

TEST_F(LockedPreferences, QuitSaysThePreferencesCannotBeSavedAndStillQuits)
{
    // A preferences file that can be neither read nor written.
    {
        QFile file(PrefsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\r");
    }
    const Unwritable locked(PrefsPath());
    if (!locked.Ok())
        GTEST_SKIP() << "this file system or user cannot keep a file from being written";
    {
        ScriptedPrompts prompts;
        // Root reads every file; anyone else is told at start that the preferences were not read.
        PrefsValues values;
        QString readRefusal;
        if (PrefsFile::Read(PrefsPath(), values, readRefusal) == PrefsFile::ReadStatus::Refused)
            prompts.ExpectMsgBox(readRefusal);
        Start(prompts);
    }
    QString writeRefusal;
    ASSERT_FALSE(PrefsFile::Write(PrefsPath(), PrefsValues(), writeRefusal));
    EXPECT_TRUE(writeRefusal.contains(QStringLiteral("is not writable"))) << writeRefusal.toStdString();

    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(writeRefusal);
    Choose("FileMenu", "FileQuit");
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(prompts.Asked().size(), 1);
    EXPECT_TRUE(app->IsQuitting()) << "the log was safe, so the program ends";
    EXPECT_FALSE(w->isVisible());
}

} // namespace
