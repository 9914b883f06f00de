/*
 * Checks how the application object ties the shared menu bar to its handlers: each command item
 * runs exactly the handler named after it, menus and separators run none, and the item accessors
 * return the bar's own items. AppBindingsTest resets Globals, gives its SpyApp the bar and then
 * adds the handlers. Other tests use the real application object from Startup, answer its dialogs
 * with ScriptedPrompts and a local HTTP server, and restore the bar's check marks and the globals
 * afterward, because the bar and the main window are shared by every test of a run.
 */
#include "MenuBarLoan.h"
#include "SpyApp.h"
#include "app/App.h"
#include "app/Startup.h"
#include "dialogs/VersionText.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/Globals.h"
#include "platform/Http.h"
#include "platform/Window.h"
#include "support/gui/LocalHttpServer.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every item that runs a command of the program, with the handler named after it.
const std::vector<std::pair<const char*, const char*>> kBindings = {
    {"NewMenu", "_NewMenu_Action"},
    {"FileOpen", "_FileOpen_Action"},
    {"MergeMenu", "_MergeMenu_Action"},
    {"FileSave", "_FileSave_Action"},
    {"SaveAsMenu", "_SaveAsMenu_Action"},
    {"RevertMenu", "_RevertMenu_Action"},
    {"PageSetupMenu", "_PageSetupMenu_Action"},
    {"PrintMenu", "_PrintMenu_Action"},
    {"FileQuit", "_FileQuit_Action"},
    {"QuitNoSaveMenu", "_QuitNoSaveMenu_Action"},
    {"SelectAll", "_SelectAll_Action"},
    {"SelectRaces", "_SelectRaces_Action"},
    {"CriteriaMenu", "_CriteriaMenu_Action"},
    {"ShowSelectedMenu", "_ShowSelectedMenu_Action"},
    {"HighlightSelectedMenu", "_HighlightSelectedMenu_Action"},
    {"SportsMenu", "_SportsMenu_Action"},
    {"PrefsMenu", "_PrefsMenu_Action"},
    {"CaloriesMenu", "_CaloriesMenu_Action"},
    {"DefaultLogMenu", "_DefaultLogMenu_Action"},
    {"LogFolderMenu", "_LogFolderMenu_Action"},
    {"PictFolderMenu", "_PictFolderMenu_Action"},
    {"PalmFolderMenu", "_PalmFolderMenu_Action"},
    {"VersionMenu", "_VersionMenu_Action"},
    {"UpdateMenu", "_UpdateMenu_Action"},
    {"FeedbackMenu", "_FeedbackMenu_Action"},
    {"AboutMenu", "_AboutMenu_Action"},
};

// What the spy saw, readable in a failure message.
std::string Calls(const SpyApp& spy)
{
    // Joining with ", " lets a whole sequence be compared as one string, e.g.
    // "_HighlightSelectedMenu_Action, _ShowSelectedMenu_Action".
    return spy.calls.join(QStringLiteral(", ")).toStdString();
}

class AppBindingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Globals are reset before the bar is handed over, so each test starts from a first-start
        // state.
        Globals::Reset();
        spy.SetMenuBar(MenuBar1());
        Startup::_ApplicationAddMenuHandlers();
    }

    SpyApp spy;
    ScriptedPrompts prompts;
};

TEST_F(AppBindingsTest, EveryCommandItemRunsTheHandlerNamedAfterItAndNothingElse)
{
    for (const auto& [item, handler] : kBindings) {
        spy.calls.clear();
        QAction* action = MenuBar1Item(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
        // The call list must equal exactly one handler name, so an item that also ran a second
        // handler fails too.
        EXPECT_EQ(Calls(spy), handler) << item;
    }
}

TEST_F(AppBindingsTest, MenusSeparatorsAndEditItemsRunNoHandler)
{
    int bound = 0;
    // This walks every action on the bar, menus and separators included, not only the command
    // items.
    for (QAction* action : MenuBar1()->findChildren<QAction*>()) {
        const bool command = std::any_of(kBindings.begin(), kBindings.end(), [action](const auto& binding) {
            return action->objectName() == QLatin1String(binding.first);
        });
        // HasMenuHandler must be true exactly for the names in kBindings.
        EXPECT_EQ(spy.HasMenuHandler(action->objectName()), command) << action->objectName().toStdString();
        bound += command ? 1 : 0;
        if (command)
            continue;
        spy.calls.clear();
        action->trigger();
        EXPECT_EQ(Calls(spy), "") << action->objectName().toStdString();
    }
    // The count of bound items found on the bar must match the size of the table.
    EXPECT_EQ(bound, static_cast<int>(kBindings.size()));
}

TEST_F(AppBindingsTest, ChoosingAViewOfTheSelectionLeavesTheCheckMarkWhereTheProgramPutIt)
{
    QAction* showSelected = ShowSelectedMenu();
    QAction* highlight = HighlightSelectedMenu();
    showSelected->setChecked(true);
    highlight->setChecked(false);
    highlight->trigger();
    showSelected->trigger();
    EXPECT_TRUE(showSelected->isChecked());
    // The program owns the check marks: after both items are triggered, the marks stay as they
    // were set before, while both handlers still ran in order.
    EXPECT_FALSE(highlight->isChecked());
    EXPECT_EQ(Calls(spy), "_HighlightSelectedMenu_Action, _ShowSelectedMenu_Action");
    // The bar is put back with the item unchecked, as it was built.
    showSelected->setChecked(false);
}

TEST_F(AppBindingsTest, DownloadUpdatesReceivesItsIndex)
{
    MenuBar1Item(QStringLiteral("UpdateMenu"))->trigger();
    // The update item passes 1001 to its handler.
    EXPECT_EQ(spy.updateMenuIndex, 1001);
}

TEST(App, HandlersReportTheCommandHandledOnlyForQuit)
{
    // "Quit" is always handled by the program itself, so the framework's own quit never runs.
    std::unique_ptr<App> app = Startup::_NewAppInstance();
    Startup::_ApplicationAddMenuHandlers();
    // An untitled log with unsaved changes that the user keeps: every command that would replace it,
    // name it or quit is cancelled at its first question; the other commands that ask something get
    // their answers (choosers and printing cancelled, the messages seen), and the version check asks
    // a server of the test's own.
    Globals::Reset();
    Globals::prefs[Globals::kAutoSave] = 2;
    Globals::modifiedLog = true;
    KOVX::Instance()->TabPanel->SetValue(1);
    LocalHttpServer server;
    server.AnswerWith(VersionText().toUtf8());
    // The version check is pointed at the test's own server so it never leaves the machine; the
    // address is cleared again at the end.
    Platform::SetServerAddress(server.Address());
    const auto keep = [](const char* action) {
        return QStringLiteral("You have made changes to your log. Are you sure you want to %1 without saving your "
                              "changes?")
            .arg(QLatin1String(action));
    };
    ScriptedPrompts prompts;
    // The prompts are listed in the order the commands of kBindings ask them, and Done() at the
    // end checks that every one was used.
    prompts.ExpectCaution(keep("start a new log"), Platform::Choice::Action)
        .ExpectCaution(keep("open another file"), Platform::Choice::Action)
        .ExpectOpenFile(std::nullopt)
        .ExpectSaveFile(std::nullopt)
        .ExpectSaveFile(std::nullopt)
        .ExpectPageSetup(false)
        .ExpectPrintDialog(false)
        .ExpectCaution(keep("exit the application"), Platform::Choice::Action)
        .ExpectCaution(keep("exit the application"), Platform::Choice::Action)
        .ExpectMsgBox(
            QStringLiteral("Please save your log first; then use Make Default Log to make it your default log."))
        .ExpectChooseFolder(std::nullopt)
        .ExpectChooseFolder(std::nullopt)
        .ExpectChooseFolder(std::nullopt)
        .ExpectMsgBox(QStringLiteral("Current version: ") + VersionText() + QStringLiteral("\rYou are running: ") +
                      VersionText() + QStringLiteral("\rYou are running the most recent version"))
        .ExpectShowURL(server.Address().resolved(QUrl(QStringLiteral("download.html"))));
    for (const auto& [item, handler] : kBindings) {
        const bool handled = app->MenuItemChosen(MenuBar1Item(QString::fromLatin1(item)));
        // Only FileQuit makes MenuItemChosen return true.
        EXPECT_EQ(handled, QLatin1String(item) == QLatin1String("FileQuit")) << handler;
    }
    EXPECT_TRUE(prompts.Done());
    Platform::SetServerAddress(std::nullopt);
    Globals::Reset();
    // The dialogs the commands showed go away again, so the main window is the active one.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Platform::Window*>(widget))
            dialog->Close();
    }
    // The two views of the selection moved their check mark; the bar goes back as it was built, and
    // the window to its first tab.
    ShowSelectedMenu()->setChecked(false);
    HighlightSelectedMenu()->setChecked(false);
    KOVX::Instance()->TabPanel->SetValue(0);
}

TEST(App, TheRegisteredObjectIsTheSameForEveryCallerUntilItGoes)
{
    const App* before = App::Instance();
    {
        std::unique_ptr<App> app = Startup::_NewAppInstance();
        // A newly made application becomes the registered one at once, and every caller sees that
        // same object.
        EXPECT_EQ(App::Instance(), app.get());
        EXPECT_EQ(App::Instance(), App::Instance());
        EXPECT_EQ(app->MenuBar(), MenuBar1());
        {
            SpyApp spy;
            // A SpyApp made inside takes over the registration; when it goes, the outer
            // application is registered again, and when that goes, whatever was registered before
            // returns.
            EXPECT_EQ(App::Instance(), &spy);
        }
        EXPECT_EQ(App::Instance(), app.get());
    }
    EXPECT_EQ(App::Instance(), before);
}

TEST(App, MenuItemAccessorsReturnTheItemsOfTheSharedBarThatTheWindowShows)
{
    ScriptedPrompts prompts;
    std::unique_ptr<App> app = Startup::_NewAppInstance();
    KOVX* window = KOVX::Instance();
    struct Accessor
    {
        QAction* (*application)();
        // Each item is reached three ways, through the free accessor, by name on the bar and
        // through the window's member accessor, and all three must be the same QAction.
        QAction* (KOVX::*window)() const;
        const char* name;
    };
    const Accessor accessors[] = {
        {&FileSave, &KOVX::FileSave, "FileSave"},
        {&RevertMenu, &KOVX::RevertMenu, "RevertMenu"},
        {&PrintMenu, &KOVX::PrintMenu, "PrintMenu"},
        {&ShowSelectedMenu, &KOVX::ShowSelectedMenu, "ShowSelectedMenu"},
        {&HighlightSelectedMenu, &KOVX::HighlightSelectedMenu, "HighlightSelectedMenu"},
    };
    for (const Accessor& accessor : accessors) {
        QAction* item = accessor.application();
        ASSERT_NE(item, nullptr) << accessor.name;
        EXPECT_EQ(item->objectName(), QString::fromLatin1(accessor.name));
        EXPECT_EQ(item, MenuBar1Item(QString::fromLatin1(accessor.name))) << accessor.name;
        EXPECT_EQ(item, (window->*accessor.window)()) << accessor.name;
    }
    // The print item the window retitles is the item the print command reads.
    window->PrintMenu()->setText(QStringLiteral("Print Journal"));
    // A text change made through the window shows through the free accessor, so both name one
    // object; the text is then put back to "Print Log".
    EXPECT_EQ(PrintMenu()->text(), QStringLiteral("Print Journal"));
    window->PrintMenu()->setText(QStringLiteral("Print Log"));
}

TEST(App, OpeningAMenuRaisesTheMenuEnablingEventFirst)
{
    SpyApp spy;
    QMenu* file = MenuBar1Item(QStringLiteral("FileMenu"))->menu();
    ASSERT_NE(file, nullptr);
    // Emitting aboutToShow directly stands in for opening the menu without showing it, and must
    // raise the menu-enabling event exactly once.
    emit file->aboutToShow();
    EXPECT_EQ(spy.enableMenuItemsCount, 1);
}

TEST(App, AMenuShortcutSeesTheItemsAsTheMenuEnablingEventLeftThem)
{
    // Save was disabled when a menu was last shown; the log has changed since. The menu-enabling event
    // runs before the shortcut is matched, so Ctrl+S reaches the handler.
    SpyApp spy;
    Startup::_ApplicationAddMenuHandlers();
    ScriptedPrompts prompts;
    QMainWindow window;
    // The bar is lent to this window so its shortcuts reach the window. The loan is declared after
    // the window, so it is destroyed first and returns the bar while the window still exists.
    MenuBarLoan loan(window);
    auto* field = new QLineEdit;
    window.setCentralWidget(field);
    window.show();
    window.activateWindow();
    // The test waits until the window is active before typing, because the shortcut is sent to the
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    FileSave()->setEnabled(false);
    bool enable = true;
    spy.onEnableMenuItems = [&enable] { FileSave()->setEnabled(enable); };
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    // At least once, since the event may run more than once for one key press.
    EXPECT_GE(spy.enableMenuItemsCount, 1);
    EXPECT_EQ(Calls(spy), "_FileSave_Action");

    // And a disabled item's shortcut does nothing.
    spy.calls.clear();
    enable = false;
    // Now the hook disables Save when the event runs, so Ctrl+S finds the item disabled and no
    // handler runs.
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Calls(spy), "");
    FileSave()->setEnabled(true);
}

TEST(App, AWindowThatRefusesToCloseCancelsTheQuit)
{
    // The close request sees the application quitting, and its refusal keeps everything open.
    class StubbornWindow : public QMainWindow
    {
    public:
        bool sawQuitting = false;

    protected:
        void closeEvent(QCloseEvent* event) override
        {
            sawQuitting = App::Instance()->IsQuitting();
            // Ignoring the close event is how the window refuses to close.
            event->ignore();
        }
    };
    std::unique_ptr<App> app = Startup::_NewAppInstance();
    StubbornWindow window;
    window.show();
    app->Quit(0);
    EXPECT_TRUE(window.sawQuitting);
    EXPECT_TRUE(window.isVisible());
    // After the refusal the window is still shown and the application is no longer quitting.
    EXPECT_FALSE(app->IsQuitting());
}

TEST(App, OpenDocumentEventIdSetsTheOpenDocumentFlag)
{
    struct Case
    {
        const char* eventID;
        bool openDoc;
    };
    // The event ID is matched regardless of case, any other ID leaves the flag false, and
    // HandleAppleEvent returns false in every case.
    const Case cases[] = {{"odoc", true}, {"ODOC", true}, {"oapp", false}, {"", false}};
    std::unique_ptr<App> app = Startup::_NewAppInstance();
    for (const Case& c : cases) {
        Globals::openDoc = false;
        EXPECT_FALSE(app->HandleAppleEvent(QStringLiteral("aevt"), QString::fromLatin1(c.eventID))) << c.eventID;
        EXPECT_EQ(Globals::openDoc, c.openDoc) << c.eventID;
    }
    Globals::openDoc = false;
}

TEST(App, LogFilesNamedOnTheCommandLineAreOpenDocumentRequestsInOrder)
{
    Globals::Reset();
    SpyApp spy;
    // Each path becomes an "odoc" event followed by OpenDocument with the file name alone, in
    // command-line order and whatever the extension.
    Startup::OpenDocuments({QStringLiteral("/logs/Running.kov"), QStringLiteral("/logs/Old.bak")});
    EXPECT_EQ(Calls(spy),
              "HandleAppleEvent odoc, OpenDocument Running.kov, HandleAppleEvent odoc, OpenDocument Old.bak");
    EXPECT_TRUE(Globals::openDoc);
    Globals::Reset();
}

} // namespace
