// Merging the handheld's upload into the open log: taken from the Palm folder at start, kept in the
// program's own folder until a saved log holds its entries; and handing every saved entry to the
// handheld.

#include "app/App.h"
#include "app/AppDocuments.h"
#include "app/AppMerge.h"
#include "app/LogFile.h"
#include "app/LogSaveJob.h"
#include "app/MergeFile.h"
#include "app/PrefsFile.h"
#include "handheld/Download.h"
#include "handheld/HandheldSteps.h"
#include "handheld/HeldCopies.h"
#include "handheld/MergedCopies.h"
#include "handheld/SettleCopy.h"
#include "handheld/TakeUpload.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cerrno>

namespace {

void Say(const QString& message)
{
    Platform::Prompt().MsgBox(message);
}

// What a start took and claimed, and what it has to say of it.
struct Taken
{
    QStringList ready;    // the copies held whose take is finished: they may be merged
    QStringList messages; // said once the merge is done
};

// Where the entries of an unfinished take are kept while its folder cannot be reached.
QString KeptWhere(const QString& id)
{
    return HeldCopies::Holds(id) ? AppDocuments::kKeptOwnCopy.arg(QDir::toNativeSeparators(MergedCopies::Folder()))
                                 : AppDocuments::kKeptThere;
}

// What a start says of the takes it could not finish, one message for each kind of trouble.
QStringList Unfinished(const QHash<QString, TakeUpload::Unfinished>& unfinished,
                       const QHash<QString, QString>& folderOf)
{
    using Why = TakeUpload::Unfinished::Why;
    QStringList messages;
    const auto add = [&messages](const QString& message) {
        if (!messages.contains(message))
            messages << message;
    };
    QStringList ids = unfinished.keys();
    ids.sort();
    for (const QString& id : ids) {
        const TakeUpload::Unfinished& trouble = unfinished[id];
        switch (trouble.why) {
        case Why::NotSynced:
            add(AppDocuments::kUploadNotCopied.arg(AppDocuments::kPalmFolderNotSynced.arg(trouble.reason)));
            break;
        case Why::NotCopied:
            add(AppDocuments::kUploadNotCopied.arg(AppDocuments::kNoOwnCopy.arg(trouble.reason)));
            break;
        case Why::StillWritten:
            add(AppDocuments::kTakenStillWritten);
            break;
        case Why::NotPutAway:
            add(AppDocuments::kTakeNotFinished.arg(trouble.reason));
            break;
        case Why::OutOfReach:
            add(AppDocuments::kTakeWaitsForFolder.arg(
                QDir::toNativeSeparators(folderOf.value(id)),
                trouble.reason.isEmpty() ? AppDocuments::kNotThatFolder : trouble.reason, KeptWhere(id)));
            break;
        }
    }
    return messages;
}

// Takes what waits in the Palm folder (`palm`, empty when there is none to look in), claims the copies
// no other running copy of the program holds, and finishes the takes of those still unfinished in the
// folder each was taken from.
Taken TakeAndClaim(const QString& palm, const TakeUpload::Waiting& waiting)
{
    Taken out;
    TakeUpload::Result taken;
    QHash<QString, QString> folderOf;
    {
        const Platform::WaitCursor wait;
        const MergedCopies::TakeLock lock;
        if (!lock.problem.isEmpty()) {
            if (waiting.Any())
                out.messages << AppDocuments::kUploadNotTakenNow.arg(lock.problem);
            if (MergedCopies::AnyKept())
                out.messages << AppDocuments::kCopiesWait.arg(QDir::toNativeSeparators(MergedCopies::Folder()),
                                                              lock.problem);
            return out;
        }
        const TakeUpload::Deadline waitsEnd = TakeUpload::WaitsEnd();
        if (waiting.Any())
            taken = TakeUpload::Take(palm, waiting.upload, waitsEnd);
        const QStringList inLog = MergedCopies::InLog();
        // A take whose note is there without its copy is finished from the folder it names first: its
        // copy is then held like any other.
        for (const MergedCopies::NotedTake& take : MergedCopies::TakesWithoutCopy()) {
            folderOf.insert(take.id, take.note.from);
            if (!taken.unfinished.contains(take.id) && TakeUpload::FinishFrom(take.note, take.id, taken, waitsEnd) &&
                !HeldCopies::Holds(take.id))
                MergedCopies::ForgetTake(take.id);
        }
        for (const QString& id : MergedCopies::Claim()) {
            if (inLog.contains(id) || taken.unfinished.contains(id))
                continue;
            const MergedCopies::ReadNote note = MergedCopies::Note(id);
            // A copy never merged is merged only once its take is finished, in the folder it was taken
            // from, whatever Palm folder is set now.
            if (!SettleCopy::Merged(note.note) && note.note && !note.note->from.isEmpty()) {
                folderOf.insert(id, note.note->from);
                if (!TakeUpload::FinishFrom(*note.note, id, taken, waitsEnd))
                    continue;
            }
            out.ready << id;
        }
    }
    if (!taken.notTaken.isEmpty())
        out.messages << AppDocuments::kUploadNotTaken.arg(taken.notTaken);
    if (!taken.notTakenNow.isEmpty())
        out.messages << AppDocuments::kUploadNotTakenNow.arg(AppDocuments::kNoOwnCopy.arg(taken.notTakenNow));
    if (taken.still != TakeUpload::Result::Still::No)
        out.messages << AppDocuments::kUploadStillWritten.arg(taken.still == TakeUpload::Result::Still::HeldOpen
                                                                  ? AppDocuments::kStillHeldOpen
                                                                  : AppDocuments::kStillChanging);
    out.messages << Unfinished(taken.unfinished, folderOf);
    return out;
}

// The log file at `path` as this program last read or wrote it, when that is known; otherwise as it is
// on disk now.
LogDiskState LogAsRead(const QString& path)
{
    const LogDiskState& known = LogFile::openDiskState;
    return known.path == path && known.exists && known.size >= 0 ? known : LogFile::DiskStateOf(path);
}

// What the merge of the copies brings into the log, and what it says.
struct CopiesMerge
{
    MergeFile::ReadResult read;
    QStringList merged; // the copies whose entries go into the log
    bool again = false; // some were merged before, at an earlier start
    bool fresh = false; // some were never merged before
    bool lookedFor = false;
    qsizetype found = 0;    // of the entries looked for, those found in the log
    qsizetype lookedUp = 0; // the entries looked for
    QStringList messages;

    void Add(const QString& id);

private:
    // A log file as it is on disk now, read once however many copies name it.
    LogDiskState LogNow(const QString& path);
    QHash<QString, LogDiskState> logs;
};

LogDiskState CopiesMerge::LogNow(const QString& path)
{
    auto known = logs.find(path);
    if (known == logs.end())
        known = logs.insert(path, LogAsRead(path));
    return *known;
}

void CopiesMerge::Add(const QString& id)
{
    const MergedCopies::ReadNote note = MergedCopies::Note(id);
    const LogDiskState now = SettleCopy::Merged(note.note) ? LogNow(note.note->log) : LogDiskState();
    const SettleCopy::Verdict verdict = SettleCopy::Judge(note.note, note.damaged, now);
    if (verdict == SettleCopy::Verdict::Saved) {
        MergedCopies::Remove(id);
        return;
    }
    QString why;
    const std::optional<QByteArray> bytes = MergedCopies::Bytes(id, why);
    if (!bytes) {
        messages << AppDocuments::kCopyNotRead.arg(why, QDir::toNativeSeparators(MergedCopies::Folder()));
        return;
    }
    MergeFile::ReadResult copy = MergeFile::Parse(*bytes, true, QStringLiteral("Palm Log"));
    if (!copy.ok) {
        // What is no log (a picture the handheld left) is said once, and goes: the bytes stay as the
        // handheld left them in "Palm Log (previous)".
        messages << copy.message;
        if (copy.notALog)
            MergedCopies::Remove(id);
        return;
    }
    if (verdict == SettleCopy::Verdict::Unsure) {
        // The copy keeps only what the log lacks: merged plainly again later, it doubles nothing.
        qsizetype found = 0;
        lookedUp += copy.entries.size();
        copy.entries = MergeFile::NotInLog(copy.entries, found);
        lookedFor = true;
        this->found += found;
        if (!copy.entries.isEmpty()) {
            QByteArray rest;
            for (const QString& entry : copy.entries)
                rest += entry.toUtf8() + '\r';
            if (const QString failed = MergedCopies::WriteCopy(id, rest); !failed.isEmpty()) {
                messages << AppDocuments::kCopyNotMerged.arg(failed);
                return;
            }
        }
    }
    // A copy that brings nothing into the log is done with.
    if (copy.entries.isEmpty()) {
        read.ok = read.ok || !copy.warnings.isEmpty();
        read.warnings += copy.warnings;
        MergedCopies::Remove(id);
        return;
    }
    // Noted before its entries go into the log: a start after a kill knows the log as it was.
    const QString path = Globals::openFileInfo.absoluteFilePath();
    const SettleCopy::Note noted{{}, path, SettleCopy::LogBytes::Of(LogAsRead(path)), std::nullopt};
    if (const QString failed = MergedCopies::WriteNote(id, noted); !failed.isEmpty()) {
        messages << AppDocuments::kCopyNotMerged.arg(failed);
        return;
    }
    HandheldSteps::Reached("copy noted");
    again = again || (verdict == SettleCopy::Verdict::NotSaved && SettleCopy::Merged(note.note));
    fresh = fresh || (!SettleCopy::Merged(note.note) && !note.damaged);
    read.ok = true;
    read.entries += copy.entries;
    read.warnings += copy.warnings;
    merged.append(id);
}

bool SomethingWaits(const QString& palm)
{
    return (!palm.isEmpty() && TakeUpload::Look(palm).Any()) || MergedCopies::AnyKept();
}

} // namespace

void App::MergeCompanionUpload()
{
    const QString palm = Globals::palmFolder.isEmpty() ? QString() : PrefsFile::UsableFolder(Globals::palmFolder);
    if (!Globals::palmFolder.isEmpty() && palm.isEmpty())
        Say(AppDocuments::kInvalidPalmFolder);
    TakeUpload::Waiting waiting;
    if (!palm.isEmpty()) {
        waiting = TakeUpload::Look(palm);
        if (!waiting.problem.isEmpty())
            Say(AppDocuments::kUploadNotTaken.arg(waiting.problem));
    }
    if (!waiting.Any() && !QFileInfo(MergedCopies::Folder()).isDir())
        return;
    if (const QString why = MergedCopies::Ready(); !why.isEmpty()) {
        const QString folder = QDir::toNativeSeparators(MergedCopies::Folder());
        if (waiting.Any())
            Say(AppDocuments::kOwnFolderUnusable.arg(folder, why));
        if (MergedCopies::AnyKept())
            Say(AppDocuments::kCopiesWait.arg(folder, why));
        return;
    }
    const Taken taken = TakeAndClaim(palm, waiting);
    CopiesMerge merge;
    {
        const Platform::WaitCursor wait;
        for (const QString& id : taken.ready)
            merge.Add(id);
        AppMerge::InsertRead(merge.read);
        for (const QString& id : merge.merged)
            MergedCopies::SetInLog(id);
    }
    // Said only when entries taken from the handheld go into the log for the first time.
    if (merge.fresh)
        Say(AppDocuments::kMergingUpload);
    for (const QString& message : taken.messages + merge.messages)
        Say(message);
    if (merge.lookedFor)
        Say(AppDocuments::kLookedFor + AppDocuments::FoundInLog(merge.found, merge.lookedUp));
    if (merge.again)
        Say(AppDocuments::kMergedAgain);
    AppMerge::TellRead(merge.read, QStringLiteral("Palm Log"));
}

void App::UploadWaitsForLog()
{
    const QString palm = Globals::palmFolder.isEmpty() ? QString() : PrefsFile::UsableFolder(Globals::palmFolder);
    if (SomethingWaits(palm))
        Say(AppDocuments::kUploadWaitsForLog);
}

void App::SettleCopiesOf(const QString& path)
{
    if (!path.isEmpty() && QFileInfo(MergedCopies::Folder()).isDir())
        MergedCopies::SettleAgainst(path, LogAsRead(path));
}

void App::AttachMergedCopies(LogSaveJob& job)
{
    // A copy whose entries the file holds already goes before the file is replaced.
    SettleCopiesOf(job.request.path);
    job.copies = MergedCopies::InLog();
    if (job.copies.isEmpty())
        return;
    // Noted before the saved log replaces the old one: a start after a kill at any moment of the save
    // tells from the log on disk whether the save reached it. A note that cannot be written never
    // stops the save; the note already there makes the next start look for the entries instead.
    job.request.beforeCommit = [ids = job.copies, path = job.request.path,
                                trouble = job.noteTrouble](const LogDiskState& before, qint64 size, quint64 hash) {
        const SettleCopy::Note note{{}, path, SettleCopy::LogBytes::Of(before), SettleCopy::LogBytes{true, size, hash}};
        for (const QString& id : ids) {
            if (const QString why = MergedCopies::WriteNote(id, note); !why.isEmpty())
                *trouble = {why, errno};
        }
        HandheldSteps::Reached("save noted");
    };
}

void App::CopiesSaved(const LogSaveJob& job)
{
    static bool toldNoteTrouble = false;
    if (!job.noteTrouble->why.isEmpty() && !toldNoteTrouble) {
        toldNoteTrouble = true;
        const int error = job.noteTrouble->error;
        Say(AppDocuments::kSaveNotNoted.arg(QDir::toNativeSeparators(MergedCopies::Folder()), job.noteTrouble->why,
                                            error == ENOSPC || error == EDQUOT ? AppDocuments::kMakeRoom
                                                                               : AppDocuments::kMayWrite));
    }
    // Only once the log's new name is on the disk: until then a power cut may bring the old log back,
    // and the copies' notes settle them at the next start.
    if (!job.result.folderSynced)
        return;
    QString notRemoved;
    for (const QString& id : job.copies) {
        if (const QString why = MergedCopies::Remove(id); !why.isEmpty())
            notRemoved = why;
    }
    if (!notRemoved.isEmpty())
        Say(AppDocuments::kCopyNotRemoved.arg(notRemoved));
    MergedCopies::SavedWithout(job.request.path, job.result.written);
}

void App::CopiesNotSaved(const LogSaveJob& job)
{
    for (const QString& id : job.copies) {
        MergedCopies::ReadNote read = MergedCopies::Note(id);
        if (!SettleCopy::Merged(read.note) || !read.note->after)
            continue;
        read.note->after.reset();
        MergedCopies::WriteNote(id, *read.note);
    }
}

void KOVX::AppendToPalmDownload(const QString& entryText)
{
    if (Globals::palmFolder.isEmpty())
        return;
    const Download::AppendResult result = Download::AppendToDownload(Globals::palmFolder, entryText);
    if (result.outcome != Download::Appended::Yes)
        Say(result.message);
}
