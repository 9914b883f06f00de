// The default log, opened half a second after start unless a log came first.

#include "app/App.h"
#include "app/AppDocuments.h"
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
        // The handheld's upload waits for the next start: merged into the untitled log, it would be
        // taken as merged while the user's own log never received its entries.
        AppDocuments::TellUploadNoteTrouble();
        return;
    }
    if (!Globals::palmFolder.isEmpty())
        app->MergeCompanionUpload();
    AppDocuments::TellUploadNoteTrouble();
}
