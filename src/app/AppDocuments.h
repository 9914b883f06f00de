#pragma once

// Opening a log that the program was asked for (a document named on the command line, the default
// log at start) and merging the companion's waiting upload into it.

#include <QFileInfo>
#include <QString>

class App;

namespace AppDocuments {

inline const QString kInvalidDefaultLog =
    QStringLiteral("Your default log is invalid; once you have opened your log, please use Make Default Log (in "
                   "the Configure Menu) to set it properly");
inline const QString kInvalidPalmFolder = QStringLiteral(
    "Your default Palm Folder is invalid; please use Select Palm Folder (in the Configure Menu) to set it properly");
inline const QString kMergingUpload = QStringLiteral("Merging entries uploaded from Palm");
// "Palm Log" could not be taken from the Palm/iPhone Folder; %1 says why.
inline const QString kUploadNotTaken =
    QStringLiteral("The entries uploaded from Palm were not merged: %1. Nothing was taken from the Palm/iPhone "
                   "Folder, and a later start merges them once this is mended.");
// The program's own folder for the entries it takes cannot be used: %1 is its path, %2 why, in words
// that say what to do.
inline const QString kOwnFolderUnusable =
    QStringLiteral("The entries uploaded from Palm were not merged: Strivelog keeps them in the folder \"%1\" until "
                   "your log is saved with them, and %2. The entries wait in the Palm/iPhone Folder for the next "
                   "start.");
// The program could not take its turn at the upload now; %1 says why.
inline const QString kUploadNotTakenNow = QStringLiteral(
    "The entries uploaded from Palm were not merged now: %1. They wait in the Palm/iPhone Folder for the next start.");
// The handheld was still writing "Palm Log" when the start's wait for it ended: %1 is kStillHeldOpen or
// kStillChanging.
inline const QString kUploadStillWritten =
    QStringLiteral("The entries uploaded from Palm were not merged now: %1. They wait in the Palm/iPhone Folder, "
                   "and a later start merges them once the handheld is done.");
inline const QString kStillHeldOpen = QStringLiteral("the handheld still holds \"Palm Log\" open");
inline const QString kStillChanging = QStringLiteral("the handheld is still writing \"Palm Log\"");
// A taken upload stays under its hidden name in the Palm/iPhone Folder: %1 is kNoOwnCopy or
// kPalmFolderNotSynced with the system's reason.
inline const QString kUploadNotCopied =
    QStringLiteral("The entries uploaded from Palm were not merged now: %1. They stay in the Palm/iPhone Folder under "
                   "a hidden name, and the next start tries again.");
inline const QString kNoOwnCopy = QStringLiteral("Strivelog could not keep its own copy of them (%1)");
inline const QString kPalmFolderNotSynced =
    QStringLiteral("Strivelog could not make sure the Palm/iPhone Folder keeps what it changed there (%1)");
// The handheld was still writing the upload after it was taken, when the start's wait for it ended.
inline const QString kTakenStillWritten =
    QStringLiteral("The entries uploaded from Palm were not merged now: the handheld was still writing them. They "
                   "stay in the Palm/iPhone Folder under a hidden name, and a later start merges them once the "
                   "handheld is done.");
// The copy was kept, but the taken file could not be put away as "Palm Log (previous)".
inline const QString kTakeNotFinished =
    QStringLiteral("The entries uploaded from Palm were not merged now: Strivelog kept its own copy of them, but "
                   "could not finish taking them out of the Palm/iPhone Folder (%1). The next start tries again.");
// A take that is unfinished in a Palm folder that cannot be reached now: %1 is that folder, %2 why it
// cannot be reached, %3 where the entries are kept (kKeptOwnCopy or kKeptThere).
inline const QString kTakeWaitsForFolder =
    QStringLiteral("Some entries uploaded from Palm were not merged now: Strivelog took them from the folder \"%1\", "
                   "which cannot be reached now (%2). %3");
inline const QString kNotThatFolder = QStringLiteral("the folder there now is not the one they were taken from");
inline const QString kKeptOwnCopy = QStringLiteral("Strivelog keeps its own copy of them in the folder \"%1\", and a "
                                                   "start merges them once that folder is back.");
inline const QString kKeptThere =
    QStringLiteral("They are in that folder under a hidden name, and a start merges them once it is back.");
// Copies kept in the program's own folder cannot be merged now: %1 is that folder, %2 why, in words
// that say what to do.
inline const QString kCopiesWait =
    QStringLiteral("Some entries uploaded from Palm were not merged now: Strivelog keeps them in the folder \"%1\", "
                   "and %2. They are kept safe there, and a start merges them once this is mended.");
// The default log is there but could not be read: the upload waits for a start that can read it.
inline const QString kUploadWaitsForLog =
    QStringLiteral("The entries uploaded from Palm were not merged: your default log could not be read. They wait "
                   "until a start can read it.");
// Entries merged at an earlier start that no saved log holds (Quit without saving, the program
// stopped, Revert to Saved) are merged again.
inline const QString kMergedAgain = QStringLiteral(
    "Entries uploaded from Palm at an earlier start were not saved in your log then, so they were merged again now.");
// Another program changed the log since entries were merged into it at an earlier start: each was
// looked for in the log first, then FoundInLog with how many were found.
inline const QString kLookedFor =
    QStringLiteral("Entries uploaded from Palm at an earlier start may already be in your log (it was changed since "
                   "they were merged), so each was looked for in your log first: ");
// Of `total` entries looked for, `found` were in the log.
inline QString FoundInLog(qsizetype found, qsizetype total)
{
    const qsizetype rest = total - found;
    if (found == 0)
        return total == 1 ? QStringLiteral("it was not there, so it was merged now.")
                          : QStringLiteral("none was there already, so all were merged now.");
    if (rest <= 0)
        return total == 1 ? QStringLiteral("it was there already and is not merged again.")
                          : QStringLiteral("all %1 were there already and are not merged again.").arg(total);
    const QString merged = rest == 1 ? QStringLiteral("the other one was merged now.")
                                     : QStringLiteral("the other %1 were merged now.").arg(rest);
    return (found == 1 ? QStringLiteral("1 was there already and is not merged again; ")
                       : QStringLiteral("%1 were there already and are not merged again; ").arg(found)) +
           merged;
}
// Before entries kept by the program go into the log, it notes which log they go into; that failed.
inline const QString kCopyNotMerged =
    QStringLiteral("Some entries uploaded from Palm were not merged now: Strivelog could not write down which log they "
                   "go into (%1). They are kept safe, and the next start tries again.");
// The program's own copy of an upload cannot be read: %1 why, %2 the folder that keeps it.
inline const QString kCopyNotRead =
    QStringLiteral("Some entries uploaded from Palm were not merged: Strivelog could not read its own copy of them "
                   "(%1). The copy stays in the folder \"%2\", and each start tries again.");
// A save went ahead, but the program could not note in its own folder (%1) what the save holds (%2);
// %3 says what to do (kMakeRoom or kMayWrite).
inline const QString kSaveNotNoted =
    QStringLiteral("Your log was saved. Strivelog could not write in its folder \"%1\" (%2); nothing was lost, but "
                   "%3.");
inline const QString kMakeRoom = QStringLiteral("please make room there");
inline const QString kMayWrite = QStringLiteral("please make sure Strivelog may write there");
// The log holding the program's copy of an upload is saved, and the copy could not be removed.
inline const QString kCopyNotRemoved =
    QStringLiteral("Your log was saved with the entries uploaded from Palm, but Strivelog could not remove its own "
                   "copy of them (%1). The next start finds them in your log and does not merge them again.");

// Makes `file` the open log's file and reads it with App::OpenLogFile. True when the log was read; a
// file that could not be read (the reader said why) leaves the open log's file as it was, so that no
// later save writes over a file the program could not read.
bool ReadLog(App& app, const QFileInfo& file);

} // namespace AppDocuments
