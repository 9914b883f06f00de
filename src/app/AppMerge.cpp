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

#include <utility>

namespace {

// Brings the entries read from a file into the open log.
void InsertRead(const MergeFile::ReadResult& read)
{
    if (read.ok && !read.entries.isEmpty()) {
        MergeFile::InsertAll(read.entries);
        // Marked before the views are refreshed: entries merged are entries to save, even when
        // showing them fails.
        Globals::modifiedLog = true;
        LogViews::Installed().FillLogListBox(-1);
        // The merged entries are selected: the view on show is drawn again with them.
        LogViews::Installed().SelectionChanged();
    }
}

// Says what was refused or mended; once the wait cursor is gone.
void TellRead(const MergeFile::ReadResult& read, const QString& fileName)
{
    // A file that could not be opened is passed over; one that was refused says why.
    if (!read.ok && !read.message.isEmpty())
        Platform::Prompt().MsgBox(read.message);
    if (read.ok && !read.warnings.isEmpty()) {
        Platform::Prompt().MsgBox(
            QStringLiteral("Parts of \"%1\" were damaged; its entries were merged as far as they could be read:")
                .arg(fileName) +
            QLatin1Char('\n') + read.warnings.join(QLatin1Char('\n')));
    }
}

} // namespace

void App::MergeEntries(const QFileInfo& file, bool palmUpload)
{
    if (file.filePath().isEmpty())
        return;
    MergeFile::ReadResult read;
    {
        // One pass over the file, then one merge over the log and one refill of the lists.
        const Platform::WaitCursor wait;
        read = MergeFile::Read(file.absoluteFilePath(), palmUpload);
        InsertRead(read);
    }
    TellRead(read, file.fileName());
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
    const QString path = HandheldFiles::UploadPath(folder);
    const QFileInfo upload(path);
    if (!upload.exists() && !upload.isSymLink())
        return; // nothing waits
    // The upload is read and checked before it takes its new name: one that cannot be read keeps its
    // name, untouched, and waits, so that the next upload never replaces the only copy of its entries.
    MergeFile::ReadResult read;
    {
        const Platform::WaitCursor wait;
        read = MergeFile::Read(path, true);
    }
    if (!read.ok) {
        const QString why =
            !read.message.isEmpty()
                ? read.message
                : QStringLiteral("\"%1\" could not be read: %2.").arg(upload.fileName(), read.openError);
        Platform::Prompt().MsgBox(why + QStringLiteral(" It was left in the handheld folder as it is and waits for the "
                                                       "next start."));
        return;
    }
    Platform::Prompt().MsgBox(AppDocuments::kMergingUpload);
    // The companion may have added entries to the waiting upload while the message was shown: an
    // upload that still begins with what was read is merged as it is now, whole, so that none of it
    // is left for the next start to merge a second time.
    {
        const Platform::WaitCursor wait;
        MergeFile::ReadResult now = MergeFile::Read(path, true);
        if (now.ok && now.bytes.size() > read.bytes.size() && now.bytes.startsWith(read.bytes))
            read = std::move(now);
    }
    // The upload takes its new name before its entries are merged: an upload is never merged twice,
    // even when the program stops before the log is saved, and its entries stay in the renamed file.
    // One the companion replaced while the message was shown is not the one read: it keeps its name.
    const HandheldFiles::TakeResult taken = HandheldFiles::TakeUpload(folder, read.bytes);
    if (taken.outcome == HandheldFiles::Taken::Failed) {
        Platform::Prompt().MsgBox(AppDocuments::kInvalidPalmFolder);
        return;
    }
    {
        const Platform::WaitCursor wait;
        InsertRead(read);
    }
    TellRead(read, upload.fileName());
    if (taken.newUploadWaits)
        Platform::Prompt().MsgBox(QStringLiteral(
            "A new \"Palm Log\" came from the handheld while the entries uploaded before it were merged; it was "
            "left in the handheld folder and is merged at the next start."));
    if (!taken.problem.isEmpty())
        Platform::Prompt().MsgBox(
            QStringLiteral("The merged entries could not be kept as \"%1\": %2.")
                .arg(QFileInfo(HandheldFiles::PreviousUploadPath(folder)).fileName(), taken.problem));
}

void KOVX::AppendToPalmDownload(const QString& entryText)
{
    if (Globals::palmFolder.isEmpty())
        return;
    const HandheldFiles::AppendResult result = HandheldFiles::AppendToDownload(Globals::palmFolder, entryText);
    if (result.outcome != HandheldFiles::Appended::Yes)
        Platform::Prompt().MsgBox(result.message);
}
