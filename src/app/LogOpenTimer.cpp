// The default log, opened half a second after start unless a log came first.

#include "app/App.h"
#include "app/AppDocuments.h"
#include "app/LogFile.h"
#include "app/LogSaveJob.h"
#include "app/PrefsFile.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"

void KOVX::LogOpenTimer_Action()
{
    App* app = App::Instance();
    if (app == nullptr || Globals::openFileInfo.fileName() != QLatin1String("-") || Globals::defaultLog.isEmpty() ||
        Globals::openDoc)
        return;
    // Only an existing, readable file is opened; the path is never made the open log's file
    // otherwise, so a later save cannot create or overwrite a file there.
    const QString path = PrefsFile::UsableLogFile(Globals::defaultLog);
    if (path.isEmpty() || !AppDocuments::ReadLog(*app, QFileInfo(path))) {
        Platform::Prompt().MsgBox(AppDocuments::kInvalidDefaultLog);
        app->SetStartingDate(1);
        app->SetFirstDisplayedWeek(1);
        // A default log that is not there at all keeps its name, so that a later save writes the log
        // there. One that is there but could not be read is never written over, and the handheld's
        // upload waits for a start that can read it.
        const QFileInfo file(Globals::defaultLog);
        if (!file.isAbsolute() || file.exists() || file.isSymLink()) {
            App::UploadWaitsForLog();
            return;
        }
        Globals::openFileInfo = file;
        LogFile::openDiskState = LogFile::StatusOf(file.absoluteFilePath());
        SetTitle(LogWindowTitle(file));
    }
    app->MergeCompanionUpload();
}
