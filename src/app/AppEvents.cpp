// The application's events: the open-document request, the menu-enabling event, activation and
// deactivation, and the last stop of every failure that nothing else caught.

#include "app/App.h"
#include "app/AppDocuments.h"
#include "app/PrefsFile.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QFile>

#include <exception>

bool AppDocuments::ReadLog(App& app, const QFileInfo& file)
{
    // Opening makes the file the log's file only when it was read (App::OpenLogFile).
    const bool previousSkip = Globals::skipDateFormatCheck;
    // Reading a log ends with the date check back on; a read that failed leaves it as set here.
    Globals::skipDateFormatCheck = true;
    app.OpenLogFile(file, false);
    if (!Globals::skipDateFormatCheck)
        return true;
    Globals::skipDateFormatCheck = previousSkip;
    return false;
}

void AppDocuments::MergeCompanionUpload(App& app)
{
    try {
        const QString folder = PrefsFile::UsableFolder(Globals::palmFolder);
        if (folder.isEmpty()) {
            Platform::Prompt().MsgBox(kInvalidPalmFolder);
            return;
        }
        const QFileInfo upload(folder + QStringLiteral("Palm Log"));
        if (!upload.isFile() || !upload.isReadable())
            return;
        Platform::Prompt().MsgBox(kMergingUpload);
        app.MergeEntries(upload, true);
        const QString previous = folder + QStringLiteral("Palm Log (previous)");
        if ((QFile::exists(previous) && !QFile::remove(previous)) || !QFile::rename(upload.filePath(), previous))
            Platform::Prompt().MsgBox(kInvalidPalmFolder);
    } catch (const std::exception&) {
        Platform::Prompt().MsgBox(kInvalidPalmFolder);
    }
}

void App::EnableMenuItems()
{
    const bool unsavedEntries = Globals::numEntries >= 1 && Globals::modifiedLog;
    if (QAction* save = FileSave())
        save->setEnabled(unsavedEntries);
    if (QAction* revert = RevertMenu())
        revert->setEnabled(unsavedEntries);
}

void App::OpenDocument(const QFileInfo& file)
{
    // A document replaces the log in memory without a question about its unsaved changes.
    if (!AppDocuments::ReadLog(*this, file))
        return;
    if (file.absoluteFilePath().compare(Globals::defaultLog, Qt::CaseInsensitive) == 0 &&
        !Globals::palmFolder.isEmpty())
        AppDocuments::MergeCompanionUpload(*this);
}

bool App::HandleAppleEvent(const QString&, const QString& eventID)
{
    // An open-document request keeps the start-up timer from opening the default log over it.
    if (eventID.compare(QLatin1String("odoc"), Qt::CaseInsensitive) == 0)
        Globals::openDoc = true;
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
