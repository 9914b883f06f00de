#include "app/LogSaveJob.h"

#include "app/App.h"
#include "app/AppDocuments.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <exception>
#include <memory>
#include <new>
#include <utility>

LogSaveJob::~LogSaveJob()
{
    if (thread != nullptr) {
        thread->wait();
        delete thread;
    }
}

void LogSaveJob::Run() noexcept
{
    failure = Failure::None;
    try {
        if (beforeWork)
            beforeWork();
        result = LogFile::Save(request);
        return;
    } catch (const std::bad_alloc&) {
        // Nothing here may need memory: the message is made on the window's thread.
        failure = Failure::OutOfMemory;
    } catch (const std::exception& thrown) {
        failure = Failure::Other;
        try {
            failureText = QString::fromLocal8Bit(thrown.what());
        } catch (...) {
            failureText.clear();
        }
    } catch (...) {
        failure = Failure::Other;
    }
    // Whatever was staged is gone with the work's own objects; the log's file is reported unsaved.
    result.ok = false;
    result.changedOnDisk = false;
}

QString LogSaveJob::FailureMessage() const
{
    QString why;
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::OutOfMemory:
        why = QStringLiteral("there is not enough memory to save it");
        break;
    case Failure::Other:
        why =
            failureText.trimmed().isEmpty() ? QStringLiteral("an unexpected error stopped it") : failureText.trimmed();
        break;
    }
    // The failure may have come after the new file was in place, so nothing is said of the file: the
    // log in memory is what counts, and it stays unsaved.
    return QStringLiteral("Could not save the log to \"%1\": %2. Your log is still in memory and not saved: please "
                          "save it again.")
        .arg(QDir::toNativeSeparators(request.path), why);
}

namespace {

// The log as it stood when the user last chose to keep the changed file on disk, and that file: a
// quit that comes right after asks no second time.
std::shared_ptr<const LogSnapshot> g_declinedLog;
LogDiskState g_declinedDisk;

const QString kChangedOnDisk =
    QStringLiteral("The log file was changed by another program since you opened it. Replace it with your log?");

// The save running beside the window, if any; at most one runs at a time.
std::unique_ptr<LogSaveJob> g_inFlight;

} // namespace

App::SaveOutcome App::FinishSave(std::unique_ptr<LogSaveJob> job)
{
    LogFile::SaveResult& result = job->result;
    LogFile::NoteSaved(job->request, result);
    // A save that never put its file in place holds none of the copies' entries on disk. (One that
    // threw may have, and says nothing.)
    if (job->failure == LogSaveJob::Failure::None && !result.ok && !result.replaced)
        CopiesNotSaved(*job);
    if (job->failure != LogSaveJob::Failure::None) {
        Platform::Prompt().MsgBox(job->FailureMessage());
        return SaveOutcome::Failed;
    }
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
        // The answer is about the file as the save found it; a file changed again while the question
        // was shown is asked about again.
        const LogDiskState found = result.found.exists ? result.found : LogFile::DiskStateOf(job->request.path);
        if (!replace) {
            g_declinedLog = job->request.log;
            g_declinedDisk = found;
            return SaveOutcome::Abandoned;
        }
        // Replaced knowingly: the file the user was asked about is the one to replace.
        job->request.expected = found;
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
            KOVX::Instance()->SetTitle(LogWindowTitle(Globals::openFileInfo));
    }
    LogFile::openDiskState = result.written;
    g_declinedLog.reset();
    // Changes made while the save ran are not in the file: the log stays modified for them.
    if (job->request.log->SameAsGlobals())
        Globals::modifiedLog = false;
    ShowLogWarnings(result.warnings);
    CopiesSaved(*job);
    return SaveOutcome::Saved;
}

App::SaveOutcome App::RunSave(std::unique_ptr<LogSaveJob> job)
{
    if (!job->inBackground || QCoreApplication::instance() == nullptr) {
        {
            Platform::WaitCursor wait;
            job->Run();
        }
        return FinishSave(std::move(job));
    }
    LogSaveJob* running = job.get();
    QThread* thread = nullptr;
    try {
        thread = QThread::create([running] { running->Run(); });
        // Finished on the window's thread, once the file work is done.
        QObject::connect(
            thread, &QThread::finished, QCoreApplication::instance(), [] { FinishSaveInFlight(); },
            Qt::QueuedConnection);
    } catch (const std::bad_alloc&) {
        // No memory for a thread: the save runs here instead.
        delete thread;
        thread = nullptr;
    }
    if (thread != nullptr) {
        if (LogSaveJob::beforeStart)
            LogSaveJob::beforeStart(*thread);
        running->thread = thread;
        g_inFlight = std::move(job);
        thread->start();
        // A thread that started is running, or already done; one the system refused is neither, and
        // would leave the save waiting for ever.
        if (thread->isRunning() || thread->isFinished())
            return SaveOutcome::Started;
        job = std::move(g_inFlight);
        job->thread = nullptr;
        delete thread;
    }
    // No thread to run it beside the window: the save runs on the window's thread, as a quit's does.
    job->inBackground = false;
    return RunSave(std::move(job));
}

std::optional<App::SaveOutcome> App::FinishSaveInFlight()
{
    if (!g_inFlight || g_inFlight->thread->isRunning())
        return std::nullopt;
    std::unique_ptr<LogSaveJob> job = std::move(g_inFlight);
    job->thread->wait();
    // Its work is done; a save asked again (the user replacing a changed file) gets a thread of its own.
    delete job->thread;
    job->thread = nullptr;
    return FinishSave(std::move(job));
}

std::optional<App::SaveOutcome> App::WaitForSave()
{
    std::optional<SaveOutcome> outcome;
    while (g_inFlight) {
        g_inFlight->thread->wait();
        if (const std::optional<SaveOutcome> finished = FinishSaveInFlight())
            outcome = finished;
    }
    return outcome;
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
    job->request.keepAsFound = LogFile::KeepsAsFound(path);
    // The file this program last read or wrote there must still be the one on disk.
    if (!job->untitled && LogFile::openDiskState.path == path)
        job->request.expected = LogFile::openDiskState;
    AttachMergedCopies(*job);
    return RunSave(std::move(job));
}
