// A new user's first run on the real window, start to quit and back: no log and no preferences file;
// a sport described in the sports editor, three workouts typed into the form, File > Save naming the
// log, File > Quit; the next start with the window as it was left and the log opened again; then
// Modify, Duplicate and Delete through the log list's item menus and a save whose file holds exactly
// the lines expected. Every dialog is answered from a script.

#include "app/App.h"
#include "app/PrefsFile.h"
#include "app/Startup.h"
#include "dialogs/SportsWindow.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/Clock.h"
#include "model/Globals.h"
#include "platform/PreferencesFolder.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

enum MenuRow {
    kModify = 1,
    kDuplicate = 2,
    kDelete = 3,
};

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The lines of a log file, each of which must end with a carriage return.
QStringList FileLines(const QString& path)
{
    const QString text = QString::fromUtf8(ReadAll(path));
    if (!text.endsWith(u'\r'))
        return {QStringLiteral("<not ended by a carriage return>"), text};
    return text.chopped(1).split(u'\r');
}

QByteArray Lines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + '\r';
    return out;
}

// The log's header as a new user's first log has it: one sport, the codes of a new log.
const QStringList kHeader = {"Sports List: 1", "Running\tRKmpk", "Preferences: 1  1  1  1  1  0  0", "Routes: 0",
                             "Keywords: 0"};

class FirstRun : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefsDir.isValid());
        ASSERT_TRUE(dataDir.isValid());
        // Saturday, 12 December 2026.
        Clock::SetNow(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        Platform::SetPreferencesFolder(prefsDir.path());
        w = KOVX::Instance();
        w->LogOpenTimer->SetMode(0);
    }
    void TearDown() override
    {
        App::WaitForSave();
        w->LogOpenTimer->SetMode(0);
        w->SaveButton->SetCaption(QStringLiteral("Enter"));
        app.reset();
        Platform::SetPreferencesFolder(std::nullopt);
        Clock::SetNow(std::nullopt);
        KOVX::appQuitting = false;
        w->show();
        Globals::Reset();
    }

    // The program starts as main() starts it: initial values, the application object with its menu
    // bindings, the window shown and active, then the application's open event.
    void Start()
    {
        app.reset();
        Globals::Reset();
        KOVX::appQuitting = false;
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        w->show();
        ASSERT_TRUE(ShowActive(w));
        app->Open();
    }

    // The user opens a menu (its items enabled as the log stands) and chooses an item.
    static void Choose(const char* menu, const char* item)
    {
        QMenu* m = MenuBar1Item(QLatin1String(menu))->menu();
        QAction* action = MenuBar1Item(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        emit m->aboutToShow();
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }
    // File > Save writes beside the window; the window's event loop finishes it.
    static void WaitUntilSaved()
    {
        const QDeadlineTimer deadline(30000);
        while (App::SaveInFlight() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(App::SaveInFlight());
    }

    static void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Clicks into a field and replaces what it holds by typing.
    static void Retype(Platform::EditField* field, const QString& text)
    {
        QWidget* editor = field->LineEditor();
        if (editor == nullptr)
            editor = field->TextEditor();
        QTest::mouseClick(editor, Qt::LeftButton);
        Key(Qt::Key_A, Qt::ControlModifier);
        Type(text);
    }
    QString Focused() const
    {
        Platform::Control* owner = Platform::Control::FocusOwner(w);
        return owner != nullptr ? owner->Name() : QString();
    }

    // The sports editor from the Configure menu: Running, in kilometres and minutes per kilometre.
    void DescribeRunning()
    {
        Choose("ConfigureMenu", "SportsMenu");
        Dialogs::SportsWindow* editor = SportsWindow();
        ASSERT_TRUE(ShowActive(editor));
        editor->SportsName->SetFocus();
        editor->SportsName->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Running"));
        editor->SportsAbbrev->SetFocus();
        QTest::keyClick(editor->SportsAbbrev, Qt::Key_R);
        for (Platform::PopupMenu* popup : {editor->SportsDistance, editor->SportsPace}) {
            popup->SetFocus();
            while (popup->ListIndex() < 1)
                QTest::keyClick(popup, Qt::Key_Down);
        }
        QTest::mouseClick(editor->SportsAdd, Qt::LeftButton);
        QTest::mouseClick(editor->SportsDone, Qt::LeftButton);
        ASSERT_TRUE(ShowActive(w));
    }

    // One workout typed into the entry form as a user types it, then "Enter" clicked.
    void EnterWorkout(const char* date, const char* km, const char* time, const char* route)
    {
        w->TabPanel->SetValue(0);
        Retype(w->DateField, QString::fromUtf8(date));
        Key(Qt::Key_Tab);
        ASSERT_EQ(Focused(), QStringLiteral("SportField"));
        Type(QStringLiteral("r"));
        Key(Qt::Key_Tab);
        ASSERT_EQ(Focused(), QStringLiteral("DistanceField"));
        Type(QString::fromUtf8(km));
        Key(Qt::Key_Tab);
        Type(QString::fromUtf8(time));
        Key(Qt::Key_Tab);
        if (Focused() == QStringLiteral("PaceField"))
            Key(Qt::Key_Tab);
        ASSERT_EQ(Focused(), QStringLiteral("RouteField"));
        Type(QString::fromUtf8(route));
        QTest::mouseClick(w->SaveButton, Qt::LeftButton);
    }

    // The log list's press-and-hold menu on the row showing the entry whose text contains `what`:
    // press, hold until the timer fires, move onto the menu row and release there.
    void ItemMenu(const QString& what, int menuRow)
    {
        w->TabPanel->SetValue(1);
        QCoreApplication::processEvents();
        Platform::Listbox* list = w->LogListBox;
        Platform::Listbox* menu = w->LogItemListBox;
        int row = -1;
        for (int r = 0; r < Globals::logIndex.size(); ++r) {
            if (Globals::entry[Globals::logIndex[r]].contains(what))
                row = r;
        }
        ASSERT_GE(row, 0) << what.toStdString();
        const QPoint press(30, list->rowViewportPosition(row) + list->rowHeight(row) / 2);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, press);
        ASSERT_TRUE(w->LogTimer->IsRunning());
        w->LogTimer->Action();
        QCoreApplication::processEvents();
        ASSERT_TRUE(menu->Visible());
        const QPoint inMenu =
            menu->viewport()->mapTo(menu, QPoint(menu->viewport()->width() / 2,
                                                 menu->rowViewportPosition(menuRow) + menu->rowHeight(menuRow) / 2));
        const QPoint at =
            list->viewport()->mapFrom(list, inMenu + QPoint(menu->Left() - list->Left(), menu->Top() - list->Top()));
        QTest::mouseMove(list->viewport(), at);
        ASSERT_EQ(menu->ListIndex(), menuRow);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }

    // The entry form as it shows the loaded entry.
    static QString FormShows(KOVX* w) { return w->DateField->Text() + u' ' + w->RouteField->Text(); }

    QString LogPath() const { return dataDir.filePath(QStringLiteral("MyLog.kov")); }

    // The first run up to the log saved, the window resized and the program quit.
    void FirstRunSavedAndQuit()
    {
        Start();
        // No log, no preferences: the untitled log has the codes a new log gets.
        EXPECT_EQ(Globals::prefs, (std::array<int, 7>{1, 1, 1, 1, 1, 0, 0}));
        EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));

        DescribeRunning();
        ASSERT_EQ(Globals::numSports, 1);
        ASSERT_EQ(QStringList(Globals::sport[1].begin(), Globals::sport[1].begin() + 4),
                  (QStringList{"Running", "R", "K", "mpk"}));
        EnterWorkout("12/8/26", "10", "50:00", "Hills");
        EnterWorkout("12/10/26", "5", "25:00", "Track");
        EnterWorkout("12/12/26", "21.1", "1:45:30", "Half marathon");
        ASSERT_EQ(Globals::numEntries, 3);

        // The Saturday workout of today is on the Calendar's newest week, which starts on Monday as
        // the lists and week numbers count.
        w->TabPanel->SetValue(3);
        w->WeekScroll->SetValue(w->WeekScroll->Maximum());
        ASSERT_TRUE(Globals::firstDisplayedWeek.has_value());
        EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2026, 12, 7));
        w->TabPanel->SetValue(0);

        {
            ScriptedPrompts prompts;
            prompts.ExpectSaveFile(LogPath());
            Choose("FileMenu", "FileSave");
            WaitUntilSaved();
            EXPECT_TRUE(prompts.Done());
        }
        EXPECT_FALSE(Globals::modifiedLog);
        EXPECT_EQ(w->Title(), QStringLiteral("The Strivelog: MyLog"));
        EXPECT_EQ(FileLines(LogPath()), kHeader + first3);

        // The user makes the window larger and quits.
        w->SetWidth(720);
        w->SetHeight(540);
        {
            ScriptedPrompts prompts;
            Choose("FileMenu", "FileQuit");
            EXPECT_TRUE(prompts.Asked().isEmpty());
        }
        EXPECT_TRUE(app->IsQuitting());
        EXPECT_TRUE(QFile::exists(prefsDir.filePath(PrefsFile::kFileName)));
    }

    // The next start: the window as it was left, and the log opened with File > Open.
    void Restart()
    {
        Start();
        EXPECT_EQ(w->Width(), 720);
        EXPECT_EQ(w->Height(), 540);
        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(LogPath());
        Choose("FileMenu", "FileOpen");
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Globals::entry.texts(), first3);
        EXPECT_EQ(Globals::prefs, (std::array<int, 7>{1, 1, 1, 1, 1, 0, 0}));
        EXPECT_EQ(Globals::numSports, 1);
        EXPECT_EQ(Globals::sport[1][Globals::kSportName], QStringLiteral("Running"));
        EXPECT_EQ(w->Title(), QStringLiteral("The Strivelog: MyLog"));
        EXPECT_FALSE(Globals::modifiedLog);
    }

    const QStringList first3 = {"12/08/26\tTR\t10K\t50:00\t5:00\tHills\t", "12/10/26\tTR\t5K\t25:00\t5:00\tTrack\t",
                                "12/12/26\tTR\t21.1K\t1:45:30\t5:00\tHalf marathon\t"};

    QTemporaryDir prefsDir;
    QTemporaryDir dataDir;
    std::unique_ptr<App> app;
    KOVX* w = nullptr;
};

TEST_F(FirstRun, ThreeWorkoutsSavedQuitRestartedThenModifiedDuplicatedAndDeletedThroughTheItemMenus)
{
    FirstRunSavedAndQuit();
    if (HasFailure())
        return;
    Restart();
    if (HasFailure())
        return;

    // Modify: the form shows the Track workout and "Modify"; the changed route replaces that entry.
    ItemMenu(QStringLiteral("Track"), kModify);
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Modify"));
    EXPECT_EQ(FormShows(w), QStringLiteral("12/10/26 Track"));
    Retype(w->RouteField, QStringLiteral("Track 400s"));
    QTest::mouseClick(w->SaveButton, Qt::LeftButton);
    EXPECT_EQ(Globals::numEntries, 3);

    // Duplicate: the Hills workout with the date the form shows (today), added as a new entry.
    ItemMenu(QStringLiteral("Hills"), kDuplicate);
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Enter"));
    EXPECT_EQ(FormShows(w), QStringLiteral("12/12/26 Hills"));
    QTest::mouseClick(w->SaveButton, Qt::LeftButton);
    EXPECT_EQ(Globals::numEntries, 4);

    // Delete: the half marathon, after the question.
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(QStringLiteral("Are you sure you want to delete that entry?"),
                              Platform::Choice::Alternate);
        ItemMenu(QStringLiteral("Half marathon"), kDelete);
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_TRUE(Globals::modifiedLog);

    {
        ScriptedPrompts prompts;
        Choose("FileMenu", "FileSave");
        WaitUntilSaved();
        EXPECT_TRUE(prompts.Asked().isEmpty());
    }
    EXPECT_FALSE(Globals::modifiedLog);
    const QStringList afterEdits = {"12/08/26\tTR\t10K\t50:00\t5:00\tHills\t",
                                    "12/10/26\tTR\t5K\t25:00\t5:00\tTrack 400s\t",
                                    "12/12/26\tTR\t10K\t50:00\t5:00\tHills\t"};
    EXPECT_EQ(FileLines(LogPath()), kHeader + afterEdits);
    // The backup holds the log as the first run saved it.
    EXPECT_EQ(FileLines(dataDir.filePath(QStringLiteral("MyLog.bak"))), kHeader + first3);
}

TEST_F(FirstRun, DuplicateOfAnotherRowAfterModifyAddsACopyAndLeavesTheModifiedEntryAlone)
{
    // The form loaded for Modify from one row, then Duplicate chosen on another: "Enter" then adds a
    // copy of the second entry, and the first stays as it was. The log as the first run saved it.
    {
        QFile file(LogPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Lines(kHeader + first3));
    }
    Start();
    {
        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(LogPath());
        Choose("FileMenu", "FileOpen");
    }
    ASSERT_EQ(Globals::entry.texts(), first3);

    ItemMenu(QStringLiteral("Track"), kModify);
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Modify"));
    // Duplicate takes the date the form shows, the Track workout's.
    ItemMenu(QStringLiteral("Hills"), kDuplicate);
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Enter"));
    EXPECT_EQ(FormShows(w), QStringLiteral("12/10/26 Hills"));
    QTest::mouseClick(w->SaveButton, Qt::LeftButton);
    EXPECT_EQ(Globals::numEntries, 4);

    // Modify of the Track workout afterwards changes that entry and only it.
    ItemMenu(QStringLiteral("Track"), kModify);
    Retype(w->RouteField, QStringLiteral("Track 400s"));
    QTest::mouseClick(w->SaveButton, Qt::LeftButton);

    {
        ScriptedPrompts prompts;
        Choose("FileMenu", "FileSave");
        WaitUntilSaved();
    }
    const QStringList afterEdits = {
        "12/08/26\tTR\t10K\t50:00\t5:00\tHills\t", "12/10/26\tTR\t5K\t25:00\t5:00\tTrack 400s\t",
        "12/10/26\tTR\t10K\t50:00\t5:00\tHills\t", "12/12/26\tTR\t21.1K\t1:45:30\t5:00\tHalf marathon\t"};
    EXPECT_EQ(FileLines(LogPath()), kHeader + afterEdits);
}

} // namespace
