// The application's side of the log file: opening a log into the window, saving it (with its
// backup copy), saving the selected entries elsewhere, clearing the log and the question before
// unsaved changes are thrown away. The file work itself is LogFile's; here are the dialogs, the
// wait cursor, the title and the views.

#include "app/App.h"
#include "app/LogFile.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogViews.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Puts a graph popup on a row it has, or on its first row.
void ChooseRow(Platform::PopupMenu* popup, int row)
{
    if (popup == nullptr || popup->ListCount() == 0)
        return;
    popup->SetListIndex(row >= 0 && row < popup->ListCount() ? row : 0);
}

QString Title(const QFileInfo& file)
{
    QString name = file.fileName();
    if (name.endsWith(QLatin1StringView(".kov"), Qt::CaseInsensitive))
        name.chop(4);
    return QStringLiteral("The Strivelog: ") + name;
}

// Shows what went wrong in one message (the reader keeps only the first few complaints of a damaged
// file and counts the rest).
void ShowWarnings(const QStringList& warnings, const QString& heading = QString())
{
    if (warnings.isEmpty())
        return;
    const QString text = warnings.join(QLatin1Char('\n'));
    Platform::Prompt().MsgBox(heading.isEmpty() ? text : heading + QLatin1Char('\n') + text);
}

// Saves a log to a file the user named (the selected entries elsewhere), on the window's thread.
bool SaveLogFileNow(const QFileInfo& file, bool selectedOnly)
{
    QFileInfo target = file;
    const bool untitled = file.fileName() == QLatin1StringView("-");
    if (untitled) {
        Platform::FileRequest request;
        request.suggestedName = QStringLiteral("MyLog.kov");
        request.filter = LogFile::SaveFilter();
        const std::optional<QString> chosen = Platform::Prompt().SaveFile(request);
        if (!chosen)
            return false;
        target = QFileInfo(*chosen);
    }

    LogFile::SaveRequest request;
    request.path = target.absoluteFilePath();
    request.selectedOnly = selectedOnly;
    LogFile::SaveResult result;
    {
        Platform::WaitCursor wait;
        result = LogFile::Save(request);
    }
    if (!result.ok) {
        Platform::Prompt().MsgBox(result.message);
        return false;
    }
    // An untitled log takes the name only once a file holds it: after a failed save the next save
    // asks for a name again.
    if (untitled)
        Globals::openFileInfo = target;
    ShowWarnings(result.warnings);
    return true;
}

// The log as it stood when the user last chose to keep the changed file on disk, and that file: a
// quit that comes right after asks no second time.
std::shared_ptr<const LogSnapshot> g_declinedLog;
LogDiskState g_declinedDisk;

const QString kChangedOnDisk =
    QStringLiteral("The log file was changed by another program since you opened it. Replace it with your log?");

// While a log is read into the window, the entry form's fields check nothing when they lose the
// focus (refilling the sport popups moves it): the form is emptied once the log is in, and until
// then it holds what the user left there, its date written in the order of the log that goes.
class FormChecksOff
{
public:
    FormChecksOff()
    {
        if (!KOVX::Exists())
            return;
        KOVX* w = KOVX::Instance();
        for (Platform::EditField* field : {w->DateField, w->DistanceField, w->TimeFIeld, w->PaceField})
            held_.emplace_back(field, std::exchange(field->LostFocus, nullptr));
    }
    ~FormChecksOff()
    {
        for (auto& [field, check] : held_)
            field->LostFocus = std::move(check);
    }
    FormChecksOff(const FormChecksOff&) = delete;
    FormChecksOff& operator=(const FormChecksOff&) = delete;

private:
    std::vector<std::pair<Platform::EditField*, std::function<void()>>> held_;
};

} // namespace

// One save of the open log, on the window's thread or beside it.
struct LogSaveJob
{
    LogFile::SaveRequest request;
    LogFile::SaveResult result;
    bool untitled = false; // the log had no file before this save
    bool inBackground = false;
    QThread* thread = nullptr;

    LogSaveJob() = default;
    LogSaveJob(const LogSaveJob&) = delete;
    LogSaveJob& operator=(const LogSaveJob&) = delete;
    ~LogSaveJob()
    {
        if (thread != nullptr) {
            thread->wait();
            delete thread;
        }
    }
};

namespace {

// The save running beside the window, if any; at most one runs at a time.
std::unique_ptr<LogSaveJob> g_inFlight;

} // namespace

App::SaveOutcome App::FinishSave(std::unique_ptr<LogSaveJob> job)
{
    LogFile::SaveResult& result = job->result;
    if (result.changedOnDisk) {
        Platform::CautionDialog dialog;
        dialog.icon = Platform::Icon::Caution;
        dialog.message = kChangedOnDisk;
        dialog.explanation =
            QStringLiteral("Your changes replace what the other program wrote. Keeping the file on disk leaves it and "
                           "its backup copy as they are, and your log stays unsaved in the window.");
        // The default keeps both: nothing on disk is lost by a careless Return.
        dialog.actionCaption = QStringLiteral("Keep the File on Disk");
        dialog.alternateCaption = QStringLiteral("Replace with Your Changes");
        dialog.cancelCaption.clear();
        const bool replace = Platform::Prompt().Caution(dialog) == Platform::Choice::Alternate;
        if (KOVX::Exists())
            KOVX::Instance()->Redraw();
        if (!replace) {
            g_declinedLog = job->request.log;
            g_declinedDisk = LogFile::DiskStateOf(job->request.path);
            return SaveOutcome::Abandoned;
        }
        // Replaced knowingly: the file as it is now is the one to replace.
        job->request.expected = LogFile::DiskStateOf(job->request.path);
        job->result = {};
        return RunSave(std::move(job));
    }
    if (!result.ok) {
        Platform::Prompt().MsgBox(result.message);
        return SaveOutcome::Failed;
    }
    if (job->untitled && Globals::openFileInfo.fileName() == QLatin1StringView("-")) {
        // The untitled log takes its name only now that a file holds it, and the window says so as
        // after an Open.
        Globals::openFileInfo = QFileInfo(job->request.path);
        if (KOVX::Exists())
            KOVX::Instance()->SetTitle(Title(Globals::openFileInfo));
    }
    LogFile::openDiskState = result.written;
    g_declinedLog.reset();
    // Changes made while the save ran are not in the file: the log stays modified for them.
    if (job->request.log->SameAsGlobals())
        Globals::modifiedLog = false;
    ShowWarnings(result.warnings);
    return SaveOutcome::Saved;
}

App::SaveOutcome App::RunSave(std::unique_ptr<LogSaveJob> job)
{
    if (!job->inBackground || QCoreApplication::instance() == nullptr) {
        {
            Platform::WaitCursor wait;
            job->result = LogFile::Save(job->request);
        }
        return FinishSave(std::move(job));
    }
    LogSaveJob* running = job.get();
    running->thread = QThread::create([running] { running->result = LogFile::Save(running->request); });
    // Finished on the window's thread, once the file work is done.
    QObject::connect(
        running->thread, &QThread::finished, QCoreApplication::instance(), [] { FinishSaveInFlight(); },
        Qt::QueuedConnection);
    g_inFlight = std::move(job);
    running->thread->start();
    return SaveOutcome::Started;
}

void App::FinishSaveInFlight()
{
    if (!g_inFlight || g_inFlight->thread->isRunning())
        return;
    std::unique_ptr<LogSaveJob> job = std::move(g_inFlight);
    job->thread->wait();
    // Its work is done; a save asked again (the user replacing a changed file) gets a thread of its own.
    delete job->thread;
    job->thread = nullptr;
    FinishSave(std::move(job));
}

void App::WaitForSave()
{
    while (g_inFlight) {
        g_inFlight->thread->wait();
        FinishSaveInFlight();
    }
}

bool App::SaveInFlight()
{
    return g_inFlight != nullptr;
}

bool App::DeclinedReplaceStands()
{
    return g_declinedLog && g_declinedLog->SameAsGlobals() &&
           !g_declinedDisk.ChangedInto(LogFile::DiskStateOf(g_declinedDisk.path)) &&
           g_declinedDisk.exists == QFileInfo::exists(g_declinedDisk.path);
}

App::SaveOutcome App::SaveOpenLog(bool inBackground)
{
    WaitForSave();
    // The backup is decided by the log's name before a name is asked for: an untitled log's first
    // save has nothing to copy.
    const bool backup = LogFile::WantsBackup(Globals::openFileInfo.absoluteFilePath());
    auto job = std::make_unique<LogSaveJob>();
    job->inBackground = inBackground;
    job->untitled = Globals::openFileInfo.fileName() == QLatin1StringView("-");
    QString path = Globals::openFileInfo.absoluteFilePath();
    if (job->untitled) {
        Platform::FileRequest request;
        request.suggestedName = QStringLiteral("MyLog.kov");
        request.filter = LogFile::SaveFilter();
        const std::optional<QString> chosen = Platform::Prompt().SaveFile(request);
        if (!chosen)
            return SaveOutcome::Abandoned;
        path = QFileInfo(*chosen).absoluteFilePath();
    }
    job->request.path = path;
    job->request.backup = backup;
    job->request.log = LogSnapshot::OfGlobals();
    // The file this program last read or wrote there must still be the one on disk.
    if (!job->untitled && LogFile::openDiskState.path == path)
        job->request.expected = LogFile::openDiskState;
    return RunSave(std::move(job));
}

void App::OpenLogFile(const QFileInfo& file, bool keepTitle)
{
    if (file.filePath().isEmpty())
        return;
    // A save still writing the file finishes first.
    WaitForSave();

    // The whole file is read before anything in memory changes: a file that cannot be read, or is
    // refused, leaves the log, the views, the title and the log's file as they were, and says why.
    // The log's file (Globals::openFileInfo) becomes `file` here, and only once it has been read, so
    // a refused file is never the one the next save writes to: callers pass the file and leave
    // Globals::openFileInfo alone.
    LogFile::ReadResult read;
    QStringList warnings;
    {
        Platform::WaitCursor wait;
        read = LogFile::Read(file.filePath());
        if (read.ok) {
            warnings = read.log.warnings;
            const FormChecksOff formChecksOff;
            Globals::skipDateFormatCheck = true;
            ClearExistingLog(0);
            LogFile::Install(std::move(read.log));
            Globals::openFileInfo = file;
            LogFile::RememberOpenFile(file.absoluteFilePath());
            LogViews& views = LogViews::Installed();
            views.SetFirstDisplayedWeek(Globals::prefs[Globals::kStartWeek]);
            views.FillLogListBox(-1);
            views.FillAutofillListBox();
            views.FillKeywordListBox();
            views.FillSportsPopup();

            if (KOVX::Exists()) {
                KOVX* window = KOVX::Instance();
                // The graph's sport before its type; a remembered row the log no longer has gives
                // the first rows ("All Sports", "Time").
                if (Globals::graphSportPreference >= 0 && Globals::graphSportPreference <= Globals::numSports) {
                    ChooseRow(window->GraphSportPopup, Globals::graphSportPreference);
                    ChooseRow(window->GraphTypePopup, Globals::graphTypePreference);
                } else {
                    ChooseRow(window->GraphSportPopup, 0);
                    ChooseRow(window->GraphTypePopup, 0);
                }
                if (!keepTitle)
                    window->SetTitle(Title(Globals::openFileInfo));
                window->ClearButton->Push();
            }
            views.LogReplaced();
            Globals::skipDateFormatCheck = false;
        }
    }
    if (!read.ok) {
        Platform::Prompt().MsgBox(read.message);
        return;
    }
    ShowWarnings(
        warnings,
        QStringLiteral("Parts of \"%1\" were damaged; the log was read as far as it could be:").arg(file.fileName()));
}

bool App::SaveLogFile(const QFileInfo& file, bool selectedOnly)
{
    WaitForSave();
    return SaveLogFileNow(file, selectedOnly);
}

void App::Save(int mode)
{
    WaitForSave();
    if (mode == 0) {
        SaveOpenLog(false);
    } else if (mode == 1) {
        Platform::FileRequest request;
        request.suggestedName = QStringLiteral("MyLog.kov");
        request.filter = LogFile::SaveFilter();
        const std::optional<QString> chosen = Platform::Prompt().SaveFile(request);
        if (chosen)
            SaveLogFile(QFileInfo(*chosen), true);
    }
}

void App::ClearExistingLog(int mode)
{
    LogFile::ClearLogInMemory(mode);
    if (KOVX::Exists()) {
        KOVX::Instance()->LogListBox->DeleteAllRows();
        KOVX::Instance()->RecentEntriesListBox->DeleteAllRows();
    }
    if (mode < 2) {
        LogFile::latin1Order.clear();
        LogViews& views = LogViews::Installed();
        views.FillAutofillListBox();
        views.FillKeywordListBox();
        views.FillSportsPopup();
    }
}

bool App::ConfirmRevertOrQuit(const QString& action)
{
    Platform::CautionDialog dialog;
    dialog.icon = Platform::Icon::Caution;
    dialog.actionCaption = QStringLiteral("Cancel");
    dialog.alternateCaption = QStringLiteral("Yes, ") + action;
    dialog.cancelCaption.clear();
    dialog.message = QStringLiteral("You have made changes to your log. Are you sure you want to ") + action +
                     QStringLiteral(" without saving your changes?");
    dialog.explanation = QStringLiteral("This action is NOT undoable.");
    const bool goAhead = Platform::Prompt().Caution(dialog) == Platform::Choice::Alternate;
    if (KOVX::Exists())
        KOVX::Instance()->Redraw();
    return goAhead;
}
