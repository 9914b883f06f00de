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
// The program's own folder for the entries it takes cannot be used: %1 is its path, %2 why.
inline const QString kOwnFolderUnusable =
    QStringLiteral("The entries uploaded from Palm were not merged: Strivelog keeps them in the folder \"%1\" until "
                   "your log is saved with them, and that folder cannot be used (%2). Please move away whatever is "
                   "in its place; the entries wait in the Palm/iPhone Folder for the next start.");
// The program could not take its turn at the upload now; %1 says why.
inline const QString kUploadNotTakenNow = QStringLiteral(
    "The entries uploaded from Palm were not merged now: %1. They wait in the Palm/iPhone Folder for the next start.");
// The upload was taken, but the program's own copy of it could not be written (a full disk).
inline const QString kUploadNotCopied =
    QStringLiteral("The entries uploaded from Palm were not merged now: Strivelog could not keep its own copy of them "
                   "(%1). They are safe in the Palm/iPhone Folder, and the next start tries again.");
// Entries merged at an earlier start that no saved log holds (Quit without saving, the program
// stopped, Revert to Saved) are merged again.
inline const QString kMergedAgain = QStringLiteral(
    "Entries uploaded from Palm at an earlier start were not saved in your log then, so they were merged again now.");
// A save of entries merged at an earlier start may or may not have reached the disk: each was looked
// for in the log first, then FoundInLog with how many were found.
inline const QString kLookedFor =
    QStringLiteral("Entries uploaded from Palm at an earlier start may already be in your log (a save of it may not "
                   "have finished, or another program changed it since), so each was looked for in your log first: ");
inline QString FoundInLog(qsizetype found)
{
    if (found == 0)
        return QStringLiteral("none was there already.");
    if (found == 1)
        return QStringLiteral("1 was there already and is not merged again.");
    return QStringLiteral("%1 were there already and are not merged again.").arg(found);
}
// Before entries kept by the program go into the log, it notes which log they go into; that failed.
inline const QString kCopyNotMerged =
    QStringLiteral("Some entries uploaded from Palm were not merged now: Strivelog could not write down which log they "
                   "go into (%1). They are kept safe, and the next start tries again.");
// A save went ahead, but the program could not note in its own folder (%1) what the save holds (%2).
inline const QString kSaveNotNoted =
    QStringLiteral("Your log was saved. Strivelog could not write in its folder \"%1\" (%2); nothing was lost, but "
                   "please make room there.");
// The log holding the program's copy of an upload is saved, and the copy could not be removed.
inline const QString kCopyNotRemoved =
    QStringLiteral("Your log was saved with the entries uploaded from Palm, but Strivelog could not remove its own "
                   "copy of them (%1). The next start finds them in your log and does not merge them again.");

// Makes `file` the open log's file and reads it with App::OpenLogFile. True when the log was read; a
// file that could not be read (the reader said why) leaves the open log's file as it was, so that no
// later save writes over a file the program could not read.
bool ReadLog(App& app, const QFileInfo& file);

} // namespace AppDocuments
