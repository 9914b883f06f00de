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

namespace {

void Say(const QString& message)
{
    Platform::Prompt().MsgBox(message);
}

// Takes what waits in the Palm folder (`palm`, empty when there is none to look in) and claims the
// copies no other running copy of the program holds. Gives the copies held now.
QStringList TakeAndClaim(const QString& palm, const TakeUpload::Waiting& waiting)
{
    TakeUpload::Result taken;
    QStringList held;
    {
        const Platform::WaitCursor wait;
        const MergedCopies::TakeLock lock;
        if (!lock.problem.isEmpty()) {
            if (waiting.Any())
                Say(AppDocuments::kUploadNotTakenNow.arg(lock.problem));
            return {};
        }
        if (waiting.Any())
            taken = TakeUpload::Take(palm, waiting.upload);
        held = MergedCopies::Claim(taken.unfinished);
    }
    if (!taken.notTaken.isEmpty())
        Say(AppDocuments::kUploadNotTaken.arg(taken.notTaken));
    if (!taken.unfinishedWhy.isEmpty())
        Say(AppDocuments::kUploadNotCopied.arg(taken.unfinishedWhy));
    return held;
}

// The log in memory as its file was read, for a copy's note.
SettleCopy::Note NoteOfTheLog()
{
    const QString path = Globals::openFileInfo.absoluteFilePath();
    const LogDiskState read = LogFile::openDiskState.path == path ? LogFile::openDiskState : LogFile::DiskStateOf(path);
    return {path, SettleCopy::LogBytes::Of(read), std::nullopt};
}

// What the merge of the copies brings into the log, and what it says.
struct CopiesMerge
{
    MergeFile::ReadResult read;
    QStringList merged; // the copies whose entries go into the log
    bool again = false; // some were merged before, at an earlier start
    bool fresh = false; // some were never merged (a start ended before it merged what it took)
    bool lookedFor = false;
    qsizetype found = 0;
    QString notNoted;

    void Add(const QString& id, bool noteless);

private:
    // A log file as it is on disk now, read once however many copies name it: the log just read is
    // known already.
    LogDiskState LogNow(const QString& path);
    QHash<QString, LogDiskState> logs;
};

LogDiskState CopiesMerge::LogNow(const QString& path)
{
    if (LogFile::openDiskState.path == path && LogFile::openDiskState.size >= 0 && LogFile::openDiskState.exists)
        return LogFile::openDiskState;
    auto known = logs.find(path);
    if (known == logs.end())
        known = logs.insert(path, LogFile::DiskStateOf(path));
    return *known;
}

void CopiesMerge::Add(const QString& id, bool noteless)
{
    const MergedCopies::ReadNote note = MergedCopies::Note(id);
    if (!note.note && !note.damaged && !noteless)
        return;
    const LogDiskState now = note.note ? LogNow(note.note->log) : LogDiskState();
    const SettleCopy::Verdict verdict = SettleCopy::Judge(note.note, note.damaged, now);
    if (verdict == SettleCopy::Verdict::Saved) {
        MergedCopies::Remove(id);
        return;
    }
    QString why;
    const std::optional<QByteArray> bytes = MergedCopies::Bytes(id, why);
    MergeFile::ReadResult copy =
        bytes ? MergeFile::Parse(*bytes, true, QStringLiteral("Palm Log")) : MergeFile::ReadResult{};
    if (!copy.ok) {
        // What is no log (a picture the handheld left) is said once, and goes: the bytes stay as the
        // handheld left them in "Palm Log (previous)".
        Say(copy.message.isEmpty() ? AppDocuments::kCopyNotMerged.arg(why) : copy.message);
        if (copy.notALog)
            MergedCopies::Remove(id);
        return;
    }
    if (verdict == SettleCopy::Verdict::Unsure) {
        // The copy keeps only what the log lacks: merged plainly again later, it doubles nothing.
        qsizetype found = 0;
        copy.entries = MergeFile::NotInLog(copy.entries, found);
        lookedFor = true;
        this->found += found;
        if (copy.entries.isEmpty()) {
            MergedCopies::Remove(id);
            return;
        }
        QByteArray rest;
        for (const QString& entry : copy.entries)
            rest += entry.toUtf8() + '\r';
        if (const QString failed = MergedCopies::WriteCopy(id, rest); !failed.isEmpty()) {
            notNoted = failed;
            return;
        }
    }
    // Noted before its entries go into the log: a start after a kill knows the log as it was.
    if (const QString failed = MergedCopies::WriteNote(id, NoteOfTheLog()); !failed.isEmpty()) {
        notNoted = failed;
        return;
    }
    HandheldSteps::Reached("copy noted");
    again = again || (verdict == SettleCopy::Verdict::NotSaved && note.note);
    fresh = fresh || (!note.note && !note.damaged);
    read.ok = true;
    read.entries += copy.entries;
    read.warnings += copy.warnings;
    merged.append(id);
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
        if (waiting.Any())
            Say(AppDocuments::kOwnFolderUnusable.arg(QDir::toNativeSeparators(MergedCopies::Folder()), why));
        return;
    }
    if (waiting.Any())
        Say(AppDocuments::kMergingUpload);
    const QStringList held = TakeAndClaim(palm, waiting);
    const QStringList inLog = MergedCopies::InLog();
    CopiesMerge merge;
    {
        const Platform::WaitCursor wait;
        // A copy no log has held yet may belong to a take that a Palm folder out of reach now still
        // has to finish: it waits until the folder is back.
        const bool takesKnown = !palm.isEmpty() || Globals::palmFolder.isEmpty();
        for (const QString& id : held) {
            if (!inLog.contains(id))
                merge.Add(id, takesKnown);
        }
        AppMerge::InsertRead(merge.read);
        for (const QString& id : merge.merged)
            MergedCopies::SetInLog(id);
    }
    if (merge.fresh && !waiting.Any())
        Say(AppDocuments::kMergingUpload);
    if (!merge.notNoted.isEmpty())
        Say(AppDocuments::kCopyNotMerged.arg(merge.notNoted));
    if (merge.lookedFor)
        Say(AppDocuments::kLookedFor + AppDocuments::FoundInLog(merge.found));
    if (merge.again)
        Say(AppDocuments::kMergedAgain);
    AppMerge::TellRead(merge.read, QStringLiteral("Palm Log"));
}

void App::AttachMergedCopies(LogSaveJob& job)
{
    job.copies = MergedCopies::InLog();
    if (job.copies.isEmpty())
        return;
    // Noted before the saved log replaces the old one: a start after a kill at any moment of the save
    // tells from the log on disk whether the save reached it. A note that cannot be written never
    // stops the save; the note already there makes the next start look for the entries instead.
    job.request.beforeCommit = [ids = job.copies, path = job.request.path,
                                trouble = job.noteTrouble](const LogDiskState& before, qint64 size, quint64 hash) {
        const SettleCopy::Note note{path, SettleCopy::LogBytes::Of(before), SettleCopy::LogBytes{true, size, hash}};
        for (const QString& id : ids) {
            if (const QString why = MergedCopies::WriteNote(id, note); !why.isEmpty())
                *trouble = why;
        }
        HandheldSteps::Reached("save noted");
    };
}

void App::CopiesSaved(const LogSaveJob& job)
{
    static bool toldNoteTrouble = false;
    if (!job.noteTrouble->isEmpty() && !toldNoteTrouble) {
        toldNoteTrouble = true;
        Say(AppDocuments::kSaveNotNoted.arg(QDir::toNativeSeparators(MergedCopies::Folder()), *job.noteTrouble));
    }
    QString notRemoved;
    for (const QString& id : job.copies) {
        if (const QString why = MergedCopies::Remove(id); !why.isEmpty())
            notRemoved = why;
    }
    if (!notRemoved.isEmpty())
        Say(AppDocuments::kCopyNotRemoved.arg(notRemoved));
}

void KOVX::AppendToPalmDownload(const QString& entryText)
{
    if (Globals::palmFolder.isEmpty())
        return;
    const Download::AppendResult result = Download::AppendToDownload(Globals::palmFolder, entryText);
    if (result.outcome != Download::Appended::Yes)
        Say(result.message);
}
