// Merging another log or the handheld's upload into the open log, and handing every saved entry to
// the handheld.

#include "app/App.h"
#include "app/AppDocuments.h"
#include "app/HandheldFiles.h"
#include "app/LogSaveJob.h"
#include "app/MergeFile.h"
#include "app/PrefsFile.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/LogViews.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <memory>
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
        Platform::Prompt().MsgBox(AppDocuments::kPalmFolderNotThere.arg(QDir::toNativeSeparators(Globals::palmFolder)));
        return;
    }
    const QString path = HandheldFiles::UploadPath(folder);
    const QFileInfo upload(path);
    if (!upload.exists() && !upload.isSymLink()) {
        HandheldFiles::RemoveRecord(folder); // nothing waits, and no record is about it
        return;
    }
    // The upload is read and checked before anything is merged: one that cannot be read is left as
    // it is and waits, so that the next upload never replaces the only copy of its entries.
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
    // A saved log may hold the upload's first bytes already (the program ended between that save and
    // the rename, or the companion added to the upload since): only what comes after them is merged.
    const qsizetype held = HandheldFiles::AlreadyMerged(folder, read.bytes);
    const auto notHeld = [&](const MergeFile::ReadResult& whole) {
        return held == 0 ? whole : MergeFile::Parse(QByteArrayView(whole.bytes).sliced(held), true, upload.fileName());
    };
    MergeFile::ReadResult fresh = notHeld(read);
    if (!fresh.ok) {
        TellRead(fresh, upload.fileName());
        return;
    }
    if (fresh.unfinished) {
        Platform::Prompt().MsgBox(AppDocuments::kUploadUnfinished);
        return;
    }
    if (held > 0 && fresh.entries.isEmpty()) {
        // The saved log holds all of it: the rename that did not happen then happens now.
        UploadSaved(std::make_shared<const HandheldFiles::MergedUpload>(
            HandheldFiles::MergedUpload{folder, read.bytes, Globals::openFileInfo.absoluteFilePath()}));
        return;
    }
    Platform::Prompt().MsgBox(AppDocuments::kMergingUpload);
    // The companion may have added entries to the waiting upload while the message was shown: an
    // upload that still begins with what was read is merged as it is now, so that what it added is not
    // left for later. A line it is still writing makes the whole upload wait.
    {
        const Platform::WaitCursor wait;
        MergeFile::ReadResult now = MergeFile::Read(path, true);
        if (now.ok && now.bytes.size() > read.bytes.size() && now.bytes.startsWith(read.bytes)) {
            MergeFile::ReadResult grown = notHeld(now);
            if (grown.ok) {
                read = std::move(now);
                fresh = std::move(grown);
            }
        }
    }
    if (fresh.unfinished) {
        Platform::Prompt().MsgBox(AppDocuments::kUploadUnfinished);
        return;
    }
    auto merged = std::make_shared<const HandheldFiles::MergedUpload>(
        HandheldFiles::MergedUpload{folder, read.bytes, Globals::openFileInfo.absoluteFilePath()});
    if (fresh.entries.isEmpty()) {
        // Nothing to keep safe until a save: the upload takes its new name at once.
        TellRead(fresh, upload.fileName());
        UploadSaved(merged);
        return;
    }
    // The upload keeps its name until a saved log holds its entries: a program that ends before that
    // merges it again at the next start.
    {
        const Platform::WaitCursor wait;
        InsertRead(fresh);
    }
    unsavedUpload = std::move(merged);
    TellRead(fresh, upload.fileName());
}

void App::UploadSaved(const std::shared_ptr<const HandheldFiles::MergedUpload>& upload)
{
    if (!upload)
        return;
    if (App* app = Instance(); app != nullptr && app->unsavedUpload == upload)
        app->unsavedUpload.reset();
    const HandheldFiles::TakeResult taken = HandheldFiles::UploadSaved(upload->folder, upload->bytes, upload->log);
    if (taken.outcome == HandheldFiles::Taken::Failed) {
        Platform::Prompt().MsgBox(AppDocuments::kUploadNotRenamed.arg(taken.problem));
        return;
    }
    if (taken.newUploadWaits)
        Platform::Prompt().MsgBox(QStringLiteral(
            "A new \"Palm Log\" came from the handheld while the entries uploaded before it were merged; it was "
            "left in the handheld folder and is merged at the next start."));
    if (!taken.problem.isEmpty())
        Platform::Prompt().MsgBox(
            QStringLiteral("The merged entries could not be kept as \"%1\": %2.")
                .arg(QFileInfo(HandheldFiles::PreviousUploadPath(upload->folder)).fileName(), taken.problem));
}

void App::AttachUnsavedUpload(LogSaveJob& job) const
{
    if (!unsavedUpload || job.request.path != unsavedUpload->log)
        return;
    job.upload = unsavedUpload;
    job.request.beforeCommit = [folder = unsavedUpload->folder,
                                record = HandheldFiles::RecordOf(unsavedUpload->bytes, unsavedUpload->log)](
                                   qint64 size, quint64 hash) mutable {
        record.logSize = size;
        record.logHash = hash;
        // Without the record the save goes on all the same: the upload is renamed once it is in place,
        // and only a program ending in between would merge it again.
        HandheldFiles::WriteRecord(folder, record);
    };
}

void KOVX::AppendToPalmDownload(const QString& entryText)
{
    if (Globals::palmFolder.isEmpty())
        return;
    const HandheldFiles::AppendResult result = HandheldFiles::AppendToDownload(Globals::palmFolder, entryText);
    if (result.outcome != HandheldFiles::Appended::Yes)
        Platform::Prompt().MsgBox(result.message);
}
