#pragma once

// Saving the open log, on the window's thread or on a thread of its own beside the window (File >
// Save), so that a big log never freezes the window. A save beside the window writes a snapshot of
// the log taken when Save was chosen; everything it touches in the program (messages, questions, the
// log's name and state) happens on the window's thread once the file work is done. The App methods
// that run and finish a save (RunSave, FinishSave, WaitForSave) are defined in LogSaveJob.cpp.

#include "app/LogFile.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QThread;

// One save of the open log, on the window's thread or beside it.
struct LogSaveJob
{
    LogFile::SaveRequest request;
    LogFile::SaveResult result;
    bool untitled = false; // the log had no file before this save
    bool inBackground = false;
    QThread* thread = nullptr;
    // The copies of the handheld's uploads merged into the log this save writes: once the save is in
    // place, they go. Why a note of what the save holds could not be written, if it could not.
    QStringList copies;
    struct NoteTrouble
    {
        QString why;
        int error = 0;
    };
    std::shared_ptr<NoteTrouble> noteTrouble = std::make_shared<NoteTrouble>();

    LogSaveJob() = default;
    LogSaveJob(const LogSaveJob&) = delete;
    LogSaveJob& operator=(const LogSaveJob&) = delete;
    ~LogSaveJob();

    // What the file work threw instead of giving a result; reported on the window's thread as a save
    // that failed.
    enum class Failure { None, OutOfMemory, Other };
    Failure failure = Failure::None;
    QString failureText; // what an exception said of itself, when it said anything

    // The file work of this save, on whichever thread it runs. It throws nothing: whatever the work
    // throws (no memory left, a failure of the system) ends this save as a failure, never the program.
    void Run() noexcept;
    // The failure's message for the user; empty when the work threw nothing.
    QString FailureMessage() const;

    // Test instruments, empty in the program. beforeWork runs first in the file work of every save,
    // on its thread (a test makes it throw); beforeStart gets the thread made for a save beside the
    // window before it is started (a test makes it unable to start).
    static inline std::function<void()> beforeWork;
    static inline std::function<void(QThread&)> beforeStart;
};

// Shared with the other file commands (AppLogFile.cpp): the window's title for a log's file, and
// warnings shown in one message under an optional heading.
QString LogWindowTitle(const QFileInfo& file);
void ShowLogWarnings(const QStringList& warnings, const QString& heading = QString());
