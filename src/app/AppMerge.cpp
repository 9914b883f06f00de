// Merging another log or the handheld's upload into the open log, and handing every saved entry to
// the handheld.

#include "app/App.h"
#include "app/AppDocuments.h"
#include "app/HandheldFiles.h"
#include "app/MergeFile.h"
#include "app/PrefsFile.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/LogViews.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"

#include <QFileInfo>
#include <QGuiApplication>

void App::MergeEntries(const QFileInfo& file, bool palmUpload)
{
    if (file.filePath().isEmpty())
        return;
    MergeFile::ReadResult read;
    {
        const Platform::WaitCursor wait;
        read = MergeFile::Read(file.absoluteFilePath(), palmUpload);
        if (read.ok && !read.entries.isEmpty()) {
            MergeFile::InsertAll(read.entries);
            LogViews::Installed().FillLogListBox(-1);
            // The merged entries are selected: the view on show is drawn again with them.
            LogViews::Installed().SelectionChanged();
            Globals::modifiedLog = true;
        }
    }
    // A file that could not be opened is passed over; one that was refused says why.
    if (!read.ok && !read.message.isEmpty())
        Platform::Prompt().MsgBox(read.message);
}

void App::MergeCompanionUpload()
{
    if (Globals::palmFolder.isEmpty())
        return;
    const QString folder = PrefsFile::UsableFolder(Globals::palmFolder);
    if (folder.isEmpty()) {
        Platform::Prompt().MsgBox(AppDocuments::kInvalidPalmFolder);
        return;
    }
    const QFileInfo upload(HandheldFiles::UploadPath(folder));
    if (!upload.isFile() || !upload.isReadable())
        return; // nothing waits, or it waits for the next start
    Platform::Prompt().MsgBox(AppDocuments::kMergingUpload);
    // The upload takes its new name before its entries are merged: an upload is never merged twice,
    // even when the program stops before the log is saved, and its entries stay in the renamed file.
    if (!HandheldFiles::TakeUpload(folder).isEmpty()) {
        Platform::Prompt().MsgBox(AppDocuments::kInvalidPalmFolder);
        return;
    }
    MergeEntries(QFileInfo(HandheldFiles::PreviousUploadPath(folder)), true);
}

void KOVX::AppendToPalmDownload(const QString& entryText)
{
    if (Globals::palmFolder.isEmpty())
        return;
    const HandheldFiles::AppendResult result = HandheldFiles::AppendToDownload(Globals::palmFolder, entryText);
    if (result.outcome != HandheldFiles::Appended::Yes)
        Platform::Prompt().MsgBox(result.message);
}
