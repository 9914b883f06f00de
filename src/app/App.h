#pragma once

// The application object: the one App made at start-up (Startup::_NewAppInstance). It owns the menu
// bar, runs the menu commands of File, Select, Configure and Help (each item bound by its name to the
// method "_" + name + "_Action"), receives the application's events (open, menu enabling, open
// document, activation, failures nobody caught) and quits. All application state lives in Globals.
//
// Everywhere in the program it is App::Instance(), as the main window is KOVX::Instance().

#include "mainwindow/MenuBar1.h"

#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QAction;
class QMenuBar;
struct LogSaveJob;
namespace Platform {
class Graphics;
}

// The menu handlers and the binding call keep the names the whole program knows them by ("_" + item
// name + "_Action"), leading underscore included.
// NOLINTBEGIN(bugprone-reserved-identifier)
class App : public QObject, public MenuBarTarget
{
    Q_OBJECT

public:
    // The application object now registered; nullptr before start-up made one. Making an App
    // registers it, destroying it gives the place back to the one it replaced (tests make their own).
    static App* Instance();

    App();
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The menu bar of the application (MenuBar1() from start-up on).
    QMenuBar* MenuBar() const;
    void SetMenuBar(QMenuBar* bar);

    // Menu bindings: the item named `itemName` runs `handler` on this object when it is chosen.
    using MenuHandler = bool (App::*)();
    using IndexedMenuHandler = bool (App::*)(int);
    void _AddMenuHandler(const QString& itemName, MenuHandler handler);
    void _AddMenuHandler(const QString& itemName, IndexedMenuHandler handler);
    bool HasMenuHandler(const QString& itemName) const;
    // An item was chosen: runs the handler bound to its name, passing the item's index to a handler that
    // takes one. Returns the handler's result; false for an item without a binding, which keeps the
    // framework's own behaviour (the Edit menu's commands).
    bool MenuItemChosen(QAction* item) override;

    // The framework's quit: closes every window (each close request sees IsQuitting() true) and ends
    // the event loop with `exitStatus`; a window that refuses to close cancels the quit.
    void Quit(int exitStatus = 0);
    bool IsQuitting() const { return quitting; }

    // Application events
    virtual void Open();
    void EnableMenuItems() override;
    virtual void OpenDocument(const QFileInfo& file);
    virtual bool HandleAppleEvent(const QString& eventClass, const QString& eventID);
    virtual void Activate();
    virtual void Deactivate();
    virtual bool UnhandledException(const QString& message, int errorNumber);

    // Menu handlers: False means the command was left to the framework, True that it was handled.
    virtual bool _NewMenu_Action();
    virtual bool _FileOpen_Action();
    virtual bool _MergeMenu_Action();
    virtual bool _FileSave_Action();
    virtual bool _SaveAsMenu_Action();
    virtual bool _RevertMenu_Action();
    virtual bool _PageSetupMenu_Action();
    virtual bool _PrintMenu_Action();
    virtual bool _FileQuit_Action();
    virtual bool _QuitNoSaveMenu_Action();
    virtual bool _SelectAll_Action();
    virtual bool _SelectRaces_Action();
    virtual bool _CriteriaMenu_Action();
    virtual bool _ShowSelectedMenu_Action();
    virtual bool _HighlightSelectedMenu_Action();
    virtual bool _SportsMenu_Action();
    virtual bool _PrefsMenu_Action();
    virtual bool _CaloriesMenu_Action();
    virtual bool _DefaultLogMenu_Action();
    virtual bool _LogFolderMenu_Action();
    virtual bool _PictFolderMenu_Action();
    virtual bool _PalmFolderMenu_Action();
    virtual bool _VersionMenu_Action();
    virtual bool _UpdateMenu_Action(int index);
    virtual bool _FeedbackMenu_Action();
    virtual bool _AboutMenu_Action();

    // The log file, written with it (src/app/AppLogFile.cpp; the save of the open log in src/app/LogSaveJob.cpp).
    // Replaces the log in memory by the log in `file` and makes `file` the log's file
    // (Globals::openFileInfo); a file that cannot be read changes nothing, the log's file included.
    void OpenLogFile(const QFileInfo& file, bool keepTitle);
    bool SaveLogFile(const QFileInfo& file, bool selectedOnly);
    void Save(int mode);
    // Saving the open log: on the window's thread, or (File > Save) beside it, so that a big log
    // never freezes the window; the file rules are the same either way. Started: the save runs, and
    // finishes (its messages, the log's state) on the window's thread when the file work is done.
    enum class SaveOutcome { Saved, Started, Abandoned, Failed };
    SaveOutcome SaveOpenLog(bool inBackground);
    // Waits for a save running beside the window and finishes it; everything that reads, replaces or
    // leaves the log's file calls it first. The outcome of the save it finished, if one was running.
    static std::optional<SaveOutcome> WaitForSave();
    static bool SaveInFlight();
    // The user chose to keep the file another program changed, and neither the log nor that file
    // changed since: a quit does not ask again.
    static bool DeclinedReplaceStands();
    void ClearExistingLog(int mode);
    bool ConfirmRevertOrQuit(const QString& action);
    // A normal quit (src/app/AppQuit.cpp): unsaved changes saved automatically when the log asks for
    // it, otherwise given up only after the question; then the preferences file and the quit. False,
    // with the application still running, when the user kept the changes or the save failed. A
    // preferences file that cannot be written is said, and the quit goes on.
    bool DoQuit();
    void MergeEntries(const QFileInfo& file, bool palmUpload);
    // The handheld's waiting upload taken from the Palm folder, and every copy of an upload that no
    // saved log holds yet, merged into the open log (the default log at start). A copy stays in the
    // program's folder until a save of the log holds its entries (CopiesSaved).
    void MergeCompanionUpload();
    // The default log could not be read: says so when an upload waits for it.
    static void UploadWaitsForLog();
    // The log file at `path` was read, or is about to be saved over: the copies of uploads it holds
    // go.
    static void SettleCopiesOf(const QString& path);
    // A save of the open log has put its file in place: the copies of uploads it holds go.
    static void CopiesSaved(const LogSaveJob& job);
    // A save of the copies in the log in memory did not put its file in place: their notes say so.
    static void CopiesNotSaved(const LogSaveJob& job);
    // Before the log in memory is replaced: a modified log is saved when its preference says so, and
    // the user confirms that changes still unsaved may go ("... want to " + action + " without saving
    // your changes?"). True when the command may go on.
    bool MayDiscardChanges(const QString& action);
    // The log has a name and its file is on disk (a log started with "New" reaches the disk at its
    // first save): there is a saved version to go back to.
    static bool HasSavedVersion();

private:
    static SaveOutcome RunSave(std::unique_ptr<LogSaveJob> job);
    static SaveOutcome FinishSave(std::unique_ptr<LogSaveJob> job);
    static std::optional<SaveOutcome> FinishSaveInFlight();
    // A save of the open log notes, before the log is in place, what it holds of the copies of uploads
    // merged into the log.
    static void AttachMergedCopies(LogSaveJob& job);

public:
    // Week set-up: the week origin of week numbers (Globals::adjustedStartDate) and the Calendar's
    // first day (Globals::firstDisplayedWeek), both by a startWeek code (1 Monday, 2 Saturday, 3
    // Sunday).
    void SetStartingDate(int startWeek);
    void SetFirstDisplayedWeek(int startWeek);

    // Printing (src/app/Printing.cpp): draws every page of the view of tab `tab` on the printer's
    // surface `g` with that view's own drawing routine.
    virtual void PrintTab(int tab, Platform::Graphics& g);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding
    {
        MenuHandler plain = nullptr;
        IndexedMenuHandler indexed = nullptr;
    };

    App* replaced = nullptr;
    QPointer<QMenuBar> menuBar;
    QHash<QString, Binding> bindings;
    bool quitting = false;
};
// NOLINTEND(bugprone-reserved-identifier)

// The application's menu-item accessors: the item of that name on the menu bar of App::Instance()
// (the main window's accessors of the same names find the very same items).
QAction* FileSave();
QAction* RevertMenu();
QAction* PrintMenu();
QAction* ShowSelectedMenu();
QAction* HighlightSelectedMenu();
