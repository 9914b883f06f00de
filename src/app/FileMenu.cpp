// The File menu's commands on the log: New, Open, Merge, Save, Save Selected As..., Revert to Saved
// and the two ways to quit. Each asks what it must through the prompts and hands the work to the log
// file routines.

#include "app/App.h"
#include "app/AppDocuments.h"
#include "app/LogFile.h"
#include "dialogs/SportsWindow.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogViews.h"
#include "platform/Prompts.h"

namespace {

// The open, merge and new-log dialogs show log files and start in the log folder when one is set.
Platform::FileRequest LogFileRequest()
{
    Platform::FileRequest request;
    request.folder = Globals::logFolder;
    request.filter = LogFile::OpenFilter();
    return request;
}

} // namespace

bool App::HasSavedVersion()
{
    return Globals::openFileInfo.fileName() != QLatin1StringView("-") &&
           QFileInfo::exists(Globals::openFileInfo.absoluteFilePath());
}

bool App::MayDiscardChanges(const QString& action)
{
    WaitForSave();
    if (Globals::modifiedLog && Globals::prefs[Globals::kAutoSave] == 1)
        Save(0);
    if (Globals::modifiedLog)
        return ConfirmRevertOrQuit(action);
    return true;
}

bool App::_NewMenu_Action()
{
    if (!MayDiscardChanges(QStringLiteral("start a new log")))
        return false;
    Platform::FileRequest request = LogFileRequest();
    request.prompt = QStringLiteral("Name for new log:");
    request.suggestedName = QStringLiteral("My New Log.kov");
    const std::optional<QString> chosen = Platform::Prompt().SaveFile(request);
    if (!chosen)
        return false;

    Globals::openFileInfo = QFileInfo(*chosen);
    const bool clearAll =
        Platform::Prompt().YesNo(QStringLiteral("Do you want to clear your existing sports, routes, and keywords?"));
    // The new log's file does not exist yet: its name is shown whole, extension included.
    if (KOVX::Exists())
        KOVX::Instance()->SetTitle(QStringLiteral("The Strivelog: ") + Globals::openFileInfo.fileName());
    ClearExistingLog(clearAll ? 1 : 2);
    // No entry of the old log may stay chosen in the lists or the entry form.
    Globals::selectedEntry = -1;
    if (KOVX::Exists())
        KOVX::Instance()->ClearButton->Push();
    // The emptied lists with their count line, and every view on the empty log.
    LogViews::Installed().FillLogListBox(-1);
    LogViews::Installed().LogReplaced();
    // A log without sports cannot take an entry: after "Yes" the sports editor opens at once, its
    // list emptied and every letter and name offered again, so the first sports are set up before
    // the first entry. It is refilled here rather than only when it becomes active, so that it never
    // shows the old log's sports, whatever the window manager does about activation.
    if (clearAll) {
        Dialogs::SportsWindow* editor = SportsWindow();
        editor->FillSportsWindowPopups();
        editor->Show();
    }
    return false;
}

bool App::_FileOpen_Action()
{
    if (!MayDiscardChanges(QStringLiteral("open another file")))
        return false;
    const std::optional<QString> chosen = Platform::Prompt().OpenFile(LogFileRequest());
    if (!chosen)
        return false;

    // A file that could not be read leaves the open log and its file as they were.
    if (!AppDocuments::ReadLog(*this, QFileInfo(*chosen)))
        return false;
    // The first log opened becomes the default log, and its folder the log folder.
    if (Globals::defaultLog.isEmpty()) {
        const QString path = Globals::openFileInfo.absoluteFilePath();
        const qsizetype separator = path.lastIndexOf(u'/');
        if (separator >= 0) {
            Globals::defaultLog = path;
            Globals::logFolder = path.left(separator + 1);
        }
    }
    return false;
}

bool App::_MergeMenu_Action()
{
    const std::optional<QString> chosen = Platform::Prompt().OpenFile(LogFileRequest());
    if (chosen)
        MergeEntries(QFileInfo(*chosen), false);
    return false;
}

bool App::_FileSave_Action()
{
    // Written beside the window, which stays free meanwhile; whatever reads, replaces or leaves the
    // log's file waits for it first.
    SaveOpenLog(true);
    return false;
}

bool App::_SaveAsMenu_Action()
{
    Save(1);
    return false;
}

bool App::_RevertMenu_Action()
{
    // Offered only while there is a saved version (EnableMenuItems): a log never saved has nothing to
    // go back to, and reading nothing back must not cost the entries in memory.
    if (!HasSavedVersion())
        return false;
    if (ConfirmRevertOrQuit(QStringLiteral("revert to the previous version"))) {
        AppDocuments::ReadLog(*this, Globals::openFileInfo);
    }
    return false;
}

bool App::_FileQuit_Action()
{
    // Handled here whatever happens, so that quitting always passes through the program's own checks
    // and never through the framework's quit.
    DoQuit();
    return true;
}

bool App::_QuitNoSaveMenu_Action()
{
    WaitForSave();
    if (Globals::modifiedLog && !ConfirmRevertOrQuit(QStringLiteral("exit the application")))
        return false;
    // Nothing is saved and the preferences file is not written.
    Quit(0);
    return false;
}
