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

#include <algorithm>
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
    // A saved log may hold the upload's first entries already (the program ended between that save
    // and the rename, or the companion added to the upload since): only the entries after them are
    // merged. What counts is entries, never bytes to read again: a sports list the companion was
    // still writing is never taken for entries.
    const HandheldFiles::Held held = HandheldFiles::AlreadyMerged(folder, read.bytes);
    const auto notHeld = [&](const MergeFile::ReadResult& whole) {
        MergeFile::ReadResult rest = whole;
        rest.entries = whole.entries.mid(std::min(held.entries, whole.entries.size()));
        return rest;
    };
    const auto mergedUpload = [&](const MergeFile::ReadResult& whole) {
        return std::make_shared<const HandheldFiles::MergedUpload>(HandheldFiles::MergedUpload{
            folder, whole.bytes, whole.entriesBytes, whole.entries.size(), Globals::openFileInfo.absoluteFilePath()});
    };
    MergeFile::ReadResult fresh = notHeld(read);
    if (fresh.unfinished) {
        Platform::Prompt().MsgBox(AppDocuments::kUploadUnfinished);
        return;
    }
    if (held.entries > 0 && fresh.entries.isEmpty()) {
        // The saved log holds all of it: the rename that did not happen then happens now.
        UploadSaved(mergedUpload(read), false);
        return;
    }
    // Merged, the upload must be recorded once a save holds it, or every start would merge it again:
    // one that cannot be recorded is not merged. The record that applies is written again as it is
    // (what it says stays true until a save says more); without one, a record that no log holds
    // anything yet.
    {
        HandheldFiles::MergedRecord record =
            held.record ? *held.record : HandheldFiles::RecordOf(HandheldFiles::MergedUpload{folder, {}, 0, 0, {}});
        const QString why = HandheldFiles::WriteRecord(folder, record);
        if (!why.isEmpty()) {
            Platform::Prompt().MsgBox(
                AppDocuments::kUploadNotRecorded.arg(QDir::toNativeSeparators(HandheldFiles::RecordPath(folder)), why));
            return;
        }
    }
    Platform::Prompt().MsgBox(held.unreadable ? AppDocuments::kMergingUploadMaybeAgain : AppDocuments::kMergingUpload);
    // The companion may have added entries to the waiting upload while the message was shown: an
    // upload that still begins with what was read is merged as it is now, so that what it added is not
    // left for later. A line it is still writing makes the whole upload wait.
    {
        const Platform::WaitCursor wait;
        MergeFile::ReadResult now = MergeFile::Read(path, true);
        if (now.ok && now.bytes.size() > read.bytes.size() && now.bytes.startsWith(read.bytes)) {
            read = std::move(now);
            fresh = notHeld(read);
        }
    }
    if (fresh.unfinished) {
        Platform::Prompt().MsgBox(AppDocuments::kUploadUnfinished);
        return;
    }
    auto merged = mergedUpload(read);
    if (fresh.entries.isEmpty()) {
        // Nothing to keep safe until a save: the upload takes its new name at once.
        TellRead(fresh, upload.fileName());
        UploadSaved(merged, false);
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

void App::UploadSaved(const std::shared_ptr<const HandheldFiles::MergedUpload>& upload, bool saved)
{
    if (!upload)
        return;
    if (App* app = Instance(); app != nullptr && app->unsavedUpload == upload)
        app->unsavedUpload.reset();
    const HandheldFiles::TakeResult taken = HandheldFiles::UploadSaved(*upload);
    const QString recordPath = QDir::toNativeSeparators(HandheldFiles::RecordPath(upload->folder));
    const QString notRecorded =
        taken.recordProblem.isEmpty() ? QString() : AppDocuments::kNotRecorded.arg(recordPath, taken.recordProblem);
    switch (taken.outcome) {
    case HandheldFiles::Taken::Renamed:
        return;
    case HandheldFiles::Taken::Failed:
        if (notRecorded.isEmpty()) {
            Platform::Prompt().MsgBox(
                (saved ? AppDocuments::kUploadNotRenamed : AppDocuments::kUploadHeldNotRenamed).arg(taken.problem));
        } else {
            Platform::Prompt().MsgBox(AppDocuments::kUploadNotRenamedNotRecorded.arg(taken.problem) + notRecorded);
        }
        return;
    case HandheldFiles::Taken::Grown:
        if (!taken.recordProblem.isEmpty())
            Platform::Prompt().MsgBox(AppDocuments::kUploadSavedNotRecorded.arg(recordPath, taken.recordProblem));
        return;
    case HandheldFiles::Taken::SetAside:
        break;
    }
    if (taken.newUploadWaits) {
        // The file there now is another upload: no record is about it.
        Platform::Prompt().MsgBox(AppDocuments::kNewUploadWaits);
        if (!taken.problem.isEmpty())
            Platform::Prompt().MsgBox(AppDocuments::kEarlierUploadNotKept.arg(taken.problem));
        return;
    }
    if (!taken.problem.isEmpty()) {
        if (notRecorded.isEmpty()) {
            Platform::Prompt().MsgBox(AppDocuments::kUploadNotKept.arg(taken.problem));
        } else {
            Platform::Prompt().MsgBox(AppDocuments::kEarlierUploadNotKept.arg(taken.problem) + notRecorded);
        }
    }
}

void App::AttachUnsavedUpload(LogSaveJob& job) const
{
    if (!unsavedUpload || job.request.path != unsavedUpload->log)
        return;
    job.upload = unsavedUpload;
    job.request.beforeCommit = [folder = unsavedUpload->folder, record = HandheldFiles::RecordOf(*unsavedUpload)](
                                   qint64 size, quint64 hash) mutable -> QString {
        record.logSize = size;
        record.logHash = hash;
        // Without the record, a program ending between the save and the rename would merge the
        // upload again at the next start: the log is not replaced.
        const QString why = HandheldFiles::WriteRecord(folder, record);
        if (why.isEmpty())
            return {};
        return QStringLiteral("the record that it holds the entries uploaded from Palm could not be written to "
                              "\"%1\" (%2)")
            .arg(QDir::toNativeSeparators(HandheldFiles::RecordPath(folder)), why);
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
