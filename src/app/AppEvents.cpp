// The application's events: the open-document request, the menu-enabling event, activation and
// deactivation, and the last stop of every failure that nothing else caught.

#include "app/App.h"
#include "app/AppDocuments.h"
#include "app/LogFile.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"

#include <QAction>

bool AppDocuments::ReadLog(App& app, const QFileInfo& file)
{
    // Opening makes the file the log's file only when it was read (App::OpenLogFile).
    const bool previousSkip = Globals::skipDateFormatCheck;
    // Reading a log ends with the date check back on; a read that failed leaves it as set here.
    Globals::skipDateFormatCheck = true;
    app.OpenLogFile(file, false);
    if (!Globals::skipDateFormatCheck) {
        App::SettleCopiesOf(Globals::openFileInfo.absoluteFilePath());
        return true;
    }
    Globals::skipDateFormatCheck = previousSkip;
    return false;
}

void App::EnableMenuItems()
{
    // Save is offered whenever something is unsaved, also when the change was deleting the last entry;
    // Revert only when there is also a saved version to go back to.
    if (QAction* save = FileSave())
        save->setEnabled(Globals::modifiedLog);
    if (QAction* revert = RevertMenu())
        revert->setEnabled(Globals::modifiedLog && HasSavedVersion());
}

void App::OpenDocument(const QFileInfo& file)
{
    // A log with unsaved changes is not replaced without the same question as File > "Open".
    if (!MayDiscardChanges(QStringLiteral("open another file")))
        return;
    if (!AppDocuments::ReadLog(*this, file))
        return;
    // The default log opened as a document takes the handheld's upload, as at start. Whether it is
    // that file is the file system's answer (a link, another spelling, a name in other letters that
    // the file system tells apart), never a comparison of the names.
    if (!Globals::defaultLog.isEmpty() && LogFile::SameFile(file.absoluteFilePath(), Globals::defaultLog))
        MergeCompanionUpload();
}

bool App::HandleAppleEvent(const QString&, const QString& eventID)
{
    // An open-document request keeps the start-up timer from opening the default log over it, also
    // when the document cannot be read: the message that says so promises that the log in memory
    // stays as it was, and the activation that comes while it is up clears the flag.
    if (eventID.compare(QLatin1String("odoc"), Qt::CaseInsensitive) == 0) {
        Globals::openDoc = true;
        if (KOVX::Exists())
            KOVX::Instance()->LogOpenTimer->SetMode(0);
    }
    return false;
}

void App::Activate()
{
    Globals::openDoc = false;
}

void App::Deactivate()
{
    // The Calendar or Graph on show draws itself again at its next paint.
    if (!KOVX::Exists())
        return;
    const int tab = KOVX::Instance()->TabPanel->Value();
    if (tab == 5)
        Globals::noGraphCanvasPaint = false;
    if (tab == 3)
        Globals::noWeekCanvasPaint = false;
}

bool App::UnhandledException(const QString& message, int errorNumber)
{
    QString text;
    if (Globals::numSports == 0)
        text = QStringLiteral("You haven't configured any sports yet which has caused an unexpected problem. Please "
                              "use the Configure->Sports Menu to configure one or more.");
    else if (!message.isEmpty())
        text = message;
    else
        text = QStringLiteral("Unexpected error ") + QString::number(errorNumber) + QStringLiteral(" occured");
    // One message for a run of the same failure, and none for what the entry form has just said.
    if (text.compare(Globals::lastErrorMessage, Qt::CaseInsensitive) != 0)
        Platform::Prompt().MsgBox(text);
    Globals::lastErrorMessage = text;
    return true;
}
