#pragma once

// The two files through which the handheld companion and the program exchange entries, in the
// companion folder (Globals::palmFolder, a folder path ending with "/"): the companion leaves the
// entries recorded on the handheld in "Palm Log", and collects from "Download" every entry saved on
// the desktop. Once a saved log holds its entries, an upload is kept under the name "Palm Log
// (previous)".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

struct HandheldFiles
{
    static QString UploadPath(const QString& folder) { return folder + QStringLiteral("Palm Log"); }
    static QString PreviousUploadPath(const QString& folder) { return folder + QStringLiteral("Palm Log (previous)"); }
    static QString DownloadPath(const QString& folder) { return folder + QStringLiteral("Download"); }

    enum class Taken {
        Renamed,  // "Palm Log" held the bytes read and is now "Palm Log (previous)"
        SetAside, // "Palm Log" holds other bytes now, or is gone: it was left as it is, and the bytes
                  // read were written as "Palm Log (previous)" (see TakeResult::problem)
        Grown,    // "Palm Log" holds the bytes read and more after them: it was left as it is, for the
                  // next start to merge what came after
        Failed,   // nothing was renamed or written: the upload keeps its name
    };
    struct TakeResult
    {
        Taken outcome = Taken::Failed;
        // SetAside: "Palm Log" is there, another upload than the one read, and waits for the next
        // start.
        bool newUploadWaits = false;
        // Why not (Failed), or why the bytes read could not be kept as "Palm Log (previous)"
        // (SetAside); empty otherwise.
        QString problem;
        // UploadSaved only: why the record that a saved log holds the upload could not be written;
        // empty when it was, or when none was needed (the upload was renamed).
        QString recordProblem;
    };
    // Gives the upload whose bytes were merged (`read`) the name of a merged one, replacing an older
    // "Palm Log (previous)" in the same step. The companion may write to the folder at any time: only
    // a "Palm Log" that still holds exactly the bytes read is renamed, so that no upload that was not
    // merged ever takes the merged one's name. A new one stays "Palm Log" for the next start, and the
    // bytes read are kept as "Palm Log (previous)" all the same; one that grew stays as it is.
    static TakeResult TakeUpload(const QString& folder, QByteArrayView read);

    // An upload merged into the open log that no saved log holds yet: its folder, the bytes read
    // (to tell it from a newer upload before it takes the merged one's name), how many of its first
    // bytes hold its entries (up to its sports, or to a line still being written) and how many
    // entries those are, and the log's file.
    struct MergedUpload
    {
        QString folder;
        QByteArray bytes;
        qsizetype entriesBytes = 0;
        qsizetype entries = 0;
        QString log;
    };

    // ---- Which entries of "Palm Log" a saved log holds ----
    //
    // A merged upload keeps its name until a saved log holds its entries: a program that ends before
    // (a kill, a power cut, Quit without Saving) finds it waiting at the next start, and merges it
    // then. What closes the gap between the save and the rename is a record of the program's own,
    // kept beside the preferences file, where it survives whatever happens to the Palm folder (a
    // folder the program may not write to, a device unplugged): written before the saved log
    // replaces the old one, it names how many entries of "Palm Log" were merged and the bytes that
    // hold them (with their digest), the log, and the log file's size and hash once the save is in
    // place. So the next start tells a save that reached the disk from one that did not, and merges
    // only the entries no saved log holds: nothing twice, nothing lost.
    struct MergedRecord
    {
        QString upload;     // the record is about this "Palm Log" (its absolute path):
        qint64 entries = 0; // its first `entries` entries ...
        qint64 bytes = 0;   // ... held in its first `bytes` bytes ...
        QByteArray digest;  // ... holding these (SHA-256, hexadecimal) ...
        QString log;        // ... were merged into this log
        bool saved = false; // a save of that log holding them succeeded
        // Before that is known: the log file as the save holding them leaves it (LogDiskState's size
        // and hash).
        qint64 logSize = -1;
        quint64 logHash = 0;
    };
    // The record about the upload in `folder`, beside the preferences file, named by a digest of the
    // upload's path; empty when there is no preferences folder.
    static QString RecordPath(const QString& folder);
    // Where earlier versions kept the record: in the Palm folder itself. Still read, never written.
    static QString OldRecordPath(const QString& folder) { return folder + QStringLiteral(".Palm Log (merged)"); }
    static MergedRecord RecordOf(const MergedUpload& upload);
    // Written whole or not at all, as a new file renamed into place (never through a link); empty
    // when written, else why not.
    static QString WriteRecord(const QString& folder, const MergedRecord& record);
    // A test instrument, empty in the program: runs right before a record is written.
    static inline std::function<void(const MergedRecord& record)> beforeWriteRecord;
    static void RemoveRecord(const QString& folder);
    struct Held
    {
        qsizetype entries = 0;              // how many of the upload's first entries a log on disk holds
        bool unreadable = false;            // a record is there, but it could not be read
        std::optional<MergedRecord> record; // the record that applies, if any
    };
    // Which first entries of `upload` (what "Palm Log" holds now) a log on disk already holds, by the
    // record; none when there is no record that applies. A record that does not apply is removed.
    static Held AlreadyMerged(const QString& folder, QByteArrayView upload);
    // A log that holds the entries of `merged` is saved now: the upload takes the merged one's name
    // (TakeUpload), and the record goes; or, when "Palm Log" stays (it grew, it could not be renamed,
    // the folder is gone), the record says that the log is saved, so that the next start merges none
    // of those entries again (TakeResult::recordProblem says why when it could not be written).
    static TakeResult UploadSaved(const MergedUpload& merged);
    // A test instrument, empty in the program: runs right before UploadSaved takes the upload.
    static inline std::function<void(const QString& folder)> beforeTake;

    enum class Appended {
        Yes,
        ReadOnly, // "Download" exists and cannot be written: nothing was appended
        Failed,   // the file could not be made or written (a missing folder, a full disk)
    };
    struct AppendResult
    {
        Appended outcome = Appended::Failed;
        QString message; // what to tell the user when nothing was appended
    };
    // Appends `record` as one line ended by a carriage return to "Download", UTF-8, creating the file
    // when it does not exist. What the file holds already is never rewritten. A line break in the
    // record would give the companion two broken lines, so any that slipped in is written as a blank.
    static AppendResult AppendToDownload(const QString& folder, const QString& record);
};
