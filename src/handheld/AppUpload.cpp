// Merging the handheld's upload into the open log, giving it the merged one's name once a saved log
// holds it, and handing every saved entry to the handheld.

#include "app/App.h"
#include "app/AppDocuments.h"
#include "app/AppMerge.h"
#include "app/LogFile.h"
#include "app/LogSaveJob.h"
#include "app/MergeFile.h"
#include "app/PrefsFile.h"
#include "handheld/HandheldFiles.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"
#include "platform/StagedFile.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <utility>

namespace {

using AppMerge::InsertRead;
using AppMerge::TellRead;

// Shows a message about the upload; one that says why the note of the merged entries could not be
// written says what the lock on it meant, and nothing else says it again.
void Told(const QString& message)
{
    Platform::Prompt().MsgBox(message);
    HandheldFiles::LockTroubleTold(message);
}

// The upload being merged: its folder, where its record is kept, the log it is merged into as that
// was read, and what the record says of it.
struct UploadMerge
{
    QString folder;
    HandheldFiles::RecordPlace place;
    QString log;
    LogDiskState asRead;
    HandheldFiles::Held held = {};
    // How many entries a log may hold were found in the log, and whether any were looked for.
    qsizetype found = 0;
    bool lookedFor = false;

    std::shared_ptr<const HandheldFiles::MergedUpload>
    Merged(const MergeFile::ReadResult& whole, const HandheldFiles::UploadPart& known, bool exact = false) const;
    MergeFile::ReadResult NotHeld(const MergeFile::ReadResult& whole);
};

// `exact`: every entry after `known` is merged without a look into the log, so the log as read
// holds none of them, and a start that finds it so again merges them the same way.
std::shared_ptr<const HandheldFiles::MergedUpload>
UploadMerge::Merged(const MergeFile::ReadResult& whole, const HandheldFiles::UploadPart& known, bool exact) const
{
    HandheldFiles::MergedUpload merged{folder, whole.bytes, whole.entriesBytes, whole.entries.size(), log,
                                       known,  place,       whole.file};
    if (exact && asRead.exists && asRead.size >= 0) {
        merged.logSizeBefore = asRead.size;
        merged.logHashBefore = asRead.hash;
    }
    return std::make_shared<const HandheldFiles::MergedUpload>(std::move(merged));
}

// The held entries stay out, the ones a log may hold are looked for, and the rest keep the
// upload's order. A copy in the log of each held entry is that entry's, not another's.
MergeFile::ReadResult UploadMerge::NotHeld(const MergeFile::ReadResult& whole)
{
    MergeFile::ReadResult rest = whole;
    QList<QString> maybe;
    QList<QString> heldTexts;
    for (qsizetype i = 0; i < whole.entries.size(); ++i) {
        if (held.Of(i) == HandheldFiles::Entry::Maybe)
            maybe.append(whole.entries[i]);
        else if (held.Of(i) == HandheldFiles::Entry::Held)
            heldTexts.append(whole.entries[i]);
    }
    lookedFor = !maybe.isEmpty();
    const QList<QString> notInLog = MergeFile::NotInLog(maybe, found, heldTexts);
    rest.entries.clear();
    qsizetype next = 0;
    for (qsizetype i = 0; i < whole.entries.size(); ++i) {
        const HandheldFiles::Entry entry = held.Of(i);
        if (entry == HandheldFiles::Entry::Fresh) {
            rest.entries.append(whole.entries[i]);
        } else if (entry == HandheldFiles::Entry::Maybe && next < notInLog.size() &&
                   notInLog[next] == whole.entries[i]) {
            rest.entries.append(whole.entries[i]);
            ++next;
        }
    }
    return rest;
}

// The upload is read and checked before anything is merged: one that cannot be read is left as
// it is and waits, so that the next upload never replaces the only copy of its entries. Nothing
// when it cannot be read (the message has said why).
std::optional<MergeFile::ReadResult> ReadUpload(const QString& path, const QFileInfo& upload)
{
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
        Platform::Prompt().MsgBox(why + AppDocuments::kUploadWaits);
        return std::nullopt;
    }
    return read;
}

// Merged, the upload must be recorded once a save holds it, or every start would merge it again:
// one that cannot be recorded is not merged. What the record says is written again as it stands
// now (a save found to have come true made known), and stays true until a save says more;
// without one, a record that no log holds anything yet. False when it could not be written.
bool RecordBeforeMerge(const UploadMerge& merge)
{
    const QString why = HandheldFiles::WriteRecord(merge.place, merge.held.record).problem;
    if (!why.isEmpty()) {
        Told(AppDocuments::kUploadNotRecorded.arg(why));
        return false;
    }
    return true;
}

// Says what is merged, and why some entries were looked for in the log.
void TellMerging(const UploadMerge& merge)
{
    const HandheldFiles::Held& held = merge.held;
    if (merge.lookedFor) {
        // Entries a log may hold were looked for in the log: the message says why, and how many were
        // found there.
        const QString why = held.why == HandheldFiles::Unsure::Unreadable ? AppDocuments::kMergingUploadUnreadableRecord
                            : held.why == HandheldFiles::Unsure::Changed  ? AppDocuments::kMergingUploadChanged
                                                                          : AppDocuments::kMergingUploadUnsettled;
        Platform::Prompt().MsgBox(why + AppDocuments::FoundInLog(merge.found));
    } else if (held.why == HandheldFiles::Unsure::Changed) {
        // Told by the record, entry by entry: the log was not looked at.
        Platform::Prompt().MsgBox(AppDocuments::MergingUploadRewritten(held.entries));
    } else {
        Platform::Prompt().MsgBox(AppDocuments::kMergingUpload);
    }
}

// The companion may have added entries to the waiting upload while the message was shown: an
// upload that still begins with what was read is merged as it is now, so that what it added is not
// left for later. A line it is still writing makes the whole upload wait. When entries were looked
// for in the log, the message has said how many were found: what was added waits for the next
// start instead.
void TakeWhatWasAdded(const QString& path, MergeFile::ReadResult& read, MergeFile::ReadResult& fresh,
                      UploadMerge& merge)
{
    if (merge.lookedFor)
        return;
    const Platform::WaitCursor wait;
    MergeFile::ReadResult now = MergeFile::Read(path, true);
    if (now.ok && now.bytes.size() > read.bytes.size() && now.bytes.startsWith(read.bytes)) {
        read = std::move(now);
        fresh = merge.NotHeld(read);
    }
}

} // namespace

void AppDocuments::TellUploadNoteTrouble()
{
    const QString why = HandheldFiles::TakeLockTrouble();
    if (!why.isEmpty())
        Platform::Prompt().MsgBox(kUploadNoteNotUpdated.arg(why));
}

void App::MergeCompanionUpload()
{
    if (Globals::palmFolder.isEmpty())
        return;
    // What a save of an earlier start left pending was settled when the log was read
    // (AppDocuments::ReadLog), whether an upload waits or not.
    const QString folder = PrefsFile::UsableFolder(Globals::palmFolder);
    if (folder.isEmpty()) {
        Platform::Prompt().MsgBox(AppDocuments::kPalmFolderNotThere.arg(QDir::toNativeSeparators(Globals::palmFolder)));
        return;
    }
    // An upload a copy of the program was giving the merged one's name when it ended is back under its
    // own name first.
    HandheldFiles::RecoverClaims(folder);
    // A "Palm Log (previous)" that a copy ended while it wrote is left staged beside it: it goes,
    // so that the folder holds only what the companion and the program mean to put there.
    Platform::StagedFile::RemoveLeftovers(HandheldFiles::PreviousUploadPath(folder));
    const QString path = HandheldFiles::UploadPath(folder);
    const QFileInfo upload(path);
    // Nothing waits. A record about the upload stays: the companion may have moved it away for a
    // moment, or the folder be an empty mount point, and the upload back at a later start is
    // merged by what the record says.
    if (!upload.exists() && !upload.isSymLink())
        return;
    std::optional<MergeFile::ReadResult> wholeRead = ReadUpload(path, upload);
    if (!wholeRead)
        return;
    MergeFile::ReadResult& read = *wholeRead;
    // Where the record about this upload is kept: taken once, and used by every step that reads or
    // writes it until the upload is settled.
    UploadMerge merge{folder, HandheldFiles::PlaceOf(folder), Globals::openFileInfo.absoluteFilePath(), {}};
    // The log file as it was read, which holds what the log in memory holds before the merge; nothing
    // known of it when it could not be read whole (a size no file has).
    if (LogFile::openDiskState.path == merge.log)
        merge.asRead = LogFile::openDiskState;
    // A saved log may hold the upload's first entries already (the program ended between that save
    // and the rename, or the companion added to the upload since): only the entries after them are
    // merged. What counts is entries, never bytes to read again: a sports list the companion was
    // still writing is never taken for entries. Entries a log may or may not hold (a save not seen
    // to finish, a record that no longer matches the upload or cannot be read) are looked for in the
    // log, and only those it does not hold are merged.
    merge.held = HandheldFiles::AlreadyMerged(*merge.Merged(read, {}));
    const HandheldFiles::Held& held = merge.held;
    MergeFile::ReadResult fresh = merge.NotHeld(read);
    if (fresh.unfinished) {
        Platform::Prompt().MsgBox(AppDocuments::kUploadUnfinished);
        return;
    }
    if ((held.entries > 0 || merge.found > 0) && fresh.entries.isEmpty()) {
        // The log on disk holds all of it: the rename that did not happen then happens now.
        UploadSaved(merge.Merged(read, held.record.known), merge.asRead.size, merge.asRead.hash, false);
        return;
    }
    if (!RecordBeforeMerge(merge))
        return;
    TellMerging(merge);
    TakeWhatWasAdded(path, read, fresh, merge);
    if (fresh.unfinished) {
        Platform::Prompt().MsgBox(AppDocuments::kUploadUnfinished);
        return;
    }
    auto merged = merge.Merged(read, held.record.known, !merge.lookedFor);
    if (fresh.entries.isEmpty()) {
        // Nothing to keep safe until a save: the upload takes its new name at once.
        TellRead(fresh, upload.fileName());
        UploadSaved(merged, merge.asRead.size, merge.asRead.hash, false);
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

void App::UploadSaved(const std::shared_ptr<const HandheldFiles::MergedUpload>& upload, qint64 logSize, quint64 logHash,
                      bool saved)
{
    if (!upload)
        return;
    if (App* app = Instance(); app != nullptr && app->unsavedUpload == upload)
        app->unsavedUpload.reset();
    const HandheldFiles::TakeResult taken = HandheldFiles::UploadSaved(*upload, logSize, logHash);
    const QString notRecorded =
        taken.recordProblem.isEmpty() ? QString() : AppDocuments::kNotRecorded.arg(taken.recordProblem);
    switch (taken.outcome) {
    case HandheldFiles::Taken::Renamed:
        return;
    case HandheldFiles::Taken::Failed:
        if (notRecorded.isEmpty()) {
            Platform::Prompt().MsgBox(
                (saved ? AppDocuments::kUploadNotRenamed : AppDocuments::kUploadHeldNotRenamed).arg(taken.problem));
        } else {
            Told(AppDocuments::kUploadNotRenamedNotRecorded.arg(taken.problem) + notRecorded);
        }
        return;
    case HandheldFiles::Taken::Grown:
        if (!taken.recordProblem.isEmpty())
            Told(AppDocuments::kUploadSavedNotRecorded.arg(taken.recordProblem));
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
            Told(AppDocuments::kEarlierUploadNotKept.arg(taken.problem) + notRecorded);
        }
    }
}

void App::AttachUnsavedUpload(LogSaveJob& job) const
{
    if (!unsavedUpload || job.request.path != unsavedUpload->log)
        return;
    job.upload = unsavedUpload;
    // What a saved log is known to hold stays in the record beside what this save will hold: a save
    // that does not come true never erases it.
    // What the record held before this save wrote its own, and what it wrote: a save that does not
    // replace the log after all (another program wrote the file, the rename failed) takes its record
    // back, so that the next start knows the entries were never saved by it.
    struct Undo
    {
        std::optional<QByteArray> before;
        std::optional<QByteArray> written;
    };
    auto undo = std::make_shared<Undo>();
    job.request.notCommitted = [place = unsavedUpload->place, undo] {
        HandheldFiles::PutRecordBack(place, undo->before, undo->written);
    };
    job.request.beforeCommit = [place = unsavedUpload->place, record = HandheldFiles::RecordOf(*unsavedUpload),
                                undo](qint64 size, quint64 hash) mutable -> QString {
        record.logSize = size;
        record.logHash = hash;
        // Without the record, a program ending between the save and the rename would merge the
        // upload again at the next start: the log is not replaced.
        const HandheldFiles::Written written = HandheldFiles::WriteRecord(place, record, true);
        if (written.problem.isEmpty()) {
            undo->before = written.replaced;
            undo->written = written.bytes;
            return {};
        }
        return AppDocuments::kSaveNotRecorded.arg(written.problem);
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
