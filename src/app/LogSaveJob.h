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

class QThread;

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
    ~LogSaveJob();
};

// Shared with the other file commands (AppLogFile.cpp): the window's title for a log's file, and
// warnings shown in one message under an optional heading.
QString LogWindowTitle(const QFileInfo& file);
void ShowLogWarnings(const QStringList& warnings, const QString& heading = QString());
