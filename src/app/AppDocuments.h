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
// The Palm folder set is not there at this start (a disk not connected): its setting stays.
inline const QString kPalmFolderNotThere =
    QStringLiteral("The Palm/iPhone Folder \"%1\" is not there now, so no entries uploaded from Palm were looked "
                   "for. The setting is kept: entries waiting there are merged at the next start that finds the "
                   "folder.");
// The companion is still writing its upload.
inline const QString kUploadUnfinished = QStringLiteral(
    "\"Palm Log\" ends in a line that the handheld is still writing, so none of it was merged now. It waits "
    "whole in the Palm/iPhone Folder for the next start.");
// The log holding the upload's entries is saved, but the upload could not take its new name.
inline const QString kUploadNotRenamed = QStringLiteral(
    "Your log was saved with the entries uploaded from Palm, but \"Palm Log\" could not be renamed \"Palm Log "
    "(previous)\": %1. It waits in the Palm/iPhone Folder, and the next start renames it without merging its "
    "entries again.");
// At a start that merges nothing (a saved log holds every entry of the upload already), the upload
// could not take its new name.
inline const QString kUploadHeldNotRenamed = QStringLiteral(
    "Your log holds every entry of \"Palm Log\" already, but it could not be renamed \"Palm Log (previous)\": %1. "
    "It waits in the Palm/iPhone Folder, and the next start renames it without merging its entries again.");
// The same, when the record that the log holds the upload could not be written either (kNotRecorded
// follows).
inline const QString kUploadNotRenamedNotRecorded = QStringLiteral(
    "Your log was saved with the entries uploaded from Palm, but \"Palm Log\" could not be renamed \"Palm Log "
    "(previous)\": %1. It waits in the Palm/iPhone Folder.");
// Some entries of the upload may be in the log already, and each of them was looked for there before
// the merge: why (these three), then FoundInLog with how many were found (none included).
// The program's note of an earlier merge of the upload is there, and it could not be read.
inline const QString kMergingUploadUnreadableRecord =
    QStringLiteral("Merging entries uploaded from Palm. Strivelog's note of which of them your log holds could not "
                   "be read, so each of them was looked for in your log first: ");
// "Palm Log" no longer begins with what the record of an earlier merge names (an entry changed, one
// added at its top).
inline const QString kMergingUploadChanged =
    QStringLiteral("Merging entries uploaded from Palm. \"Palm Log\" was changed after some of its entries were "
                   "merged, so each of its entries was looked for in your log first: ");
// A save of the log with some of the entries may or may not have reached the disk.
inline const QString kMergingUploadUnsettled =
    QStringLiteral("Merging entries uploaded from Palm. A save of your log with some of them may not have "
                   "finished, so each of those was looked for in your log first: ");
// "Palm Log" no longer begins with what the record of an earlier merge names, and the record knows
// which of its entries a saved log holds by their text (the companion rewrote it with other line
// ends, or changed an entry): those are not merged again, whatever became of them in the log.
inline QString MergingUploadRewritten(qsizetype held)
{
    const QString start =
        QStringLiteral("Merging entries uploaded from Palm. \"Palm Log\" was changed after some of its entries were "
                       "merged: ");
    if (held == 1)
        return start + QStringLiteral("1 of its entries was merged then and is not merged again.");
    return start + QStringLiteral("%1 of its entries were merged then and are not merged again.").arg(held);
}
inline QString FoundInLog(qsizetype found)
{
    if (found == 0)
        return QStringLiteral("none was there already.");
    if (found == 1)
        return QStringLiteral("1 was there already and is not merged again.");
    return QStringLiteral("%1 were there already and are not merged again.").arg(found);
}
// Nothing can note which entries of the upload a saved log holds: merged now, they could be merged
// again at every start.
inline const QString kUploadNotRecorded = QStringLiteral(
    "\"Palm Log\" was not merged: Strivelog could not write down which of its entries your log holds (%1), and "
    "without that note they could be merged again at every start. It was left in the Palm/iPhone Folder as it is "
    "and waits for the next start.");
// The log holding the upload's entries is saved, but they could not be kept under the merged one's
// name (the folder is gone).
inline const QString kUploadNotKept = QStringLiteral(
    "Your log was saved with the entries uploaded from Palm, but they could not be kept as \"Palm Log "
    "(previous)\": %1. A start that finds this \"Palm Log\" in the Palm/iPhone Folder again renames it without "
    "merging its entries again.");
// A new upload waits, and the one merged before it could not be kept.
inline const QString kEarlierUploadNotKept =
    QStringLiteral("Your log was saved with the entries uploaded from Palm, but they could not be kept as \"Palm Log "
                   "(previous)\": %1.");
inline const QString kNewUploadWaits = QStringLiteral(
    "A new \"Palm Log\" came from the handheld while the entries uploaded before it were merged; it was left in "
    "the Palm/iPhone Folder and is merged at the next start.");
// The log is saved, "Palm Log" stays (it grew since it was read), and the record that the log holds its
// entries could not be written (the save's own record, written before the log replaced the old one,
// says what the log will hold).
inline const QString kUploadSavedNotRecorded = QStringLiteral(
    "Your log was saved with the entries uploaded from Palm. \"Palm Log\" grew since then and stays in the "
    "Palm/iPhone Folder, but Strivelog could not write down that your log holds its first entries (%1). The next "
    "start merges only those of its entries that your log does not hold.");
// Ends a message about an upload that stays in the Palm folder when its record could not be written.
// The save's own record, written before the log replaced the old one, is there: the next start
// finds the log as it said, or looks for the entries in the log.
inline const QString kNotRecorded =
    QStringLiteral(" Strivelog could not write down that your log holds its entries (%1); the next start merges "
                   "only those of them that your log does not hold.");
// The note of the merged entries could not be brought up to date (its lock could not be taken), and no
// other message said so: what stands on disk is as it was, and a later start brings it up to date.
inline const QString kUploadNoteNotUpdated =
    QStringLiteral("Strivelog could not bring its note of the entries merged from Palm up to date: %1. Nothing was "
                   "lost: your log and the Palm/iPhone Folder are as they were, and a later start brings the note up "
                   "to date.");
// The upload could not be read.
inline const QString kUploadWaits =
    QStringLiteral(" It was left in the Palm/iPhone Folder as it is and waits for the next start.");
// A save's note that its log holds the upload's entries could not be written: the log is not replaced.
inline const QString kSaveNotRecorded =
    QStringLiteral("Strivelog could not write down that it holds the entries uploaded from Palm (%1)");

// Shows, once, why the note of the merged entries could not be brought up to date, when no message
// has said it yet.
void TellUploadNoteTrouble();

// Makes `file` the open log's file and reads it with App::OpenLogFile. True when the log was read; a
// file that could not be read (the reader said why) leaves the open log's file as it was, so that no
// later save writes over a file the program could not read.
bool ReadLog(App& app, const QFileInfo& file);

} // namespace AppDocuments
