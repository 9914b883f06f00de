#pragma once

// The two files through which the handheld companion and the program exchange entries, in the
// companion folder (Globals::palmFolder, a folder path ending with "/"): the companion leaves the
// entries recorded on the handheld in "Palm Log", and collects from "Download" every entry saved on
// the desktop. Once a saved log holds its entries, an upload is kept under the name "Palm Log
// (previous)".
//
// The companion folder belongs to another program: whatever is there is read within its bounds, and
// nothing the program writes there goes through a link (a file is written as a new file renamed into
// place, and "Download" is appended to only when it is a plain file of its own).

#include "handheld/Download.h"
#include "handheld/FileId.h"
#include "handheld/HandheldHooks.h"
#include "handheld/UploadRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// The record's types and text (UploadRecord), the test instruments (HandheldHooks) and the append to
// "Download" (Download) are reached through HandheldFiles as well, as HandheldFiles::MergedRecord or
// HandheldFiles::AppendToDownload.
struct HandheldFiles : UploadRecord, HandheldHooks, Download
{
    static QString UploadPath(const QString& folder) { return folder + QStringLiteral("Palm Log"); }
    static QString PreviousUploadPath(const QString& folder) { return folder + QStringLiteral("Palm Log (previous)"); }

    using FileId = ::FileId;
    // The file at path itself (a link is not followed); not known when there is no plain file there.
    static FileId IdOf(const QString& path);

    static RecordPlace PlaceOf(const QString& folder);
    static QByteArray UploadKey(const QString& folder) { return PlaceOf(folder).key; }
    static QString RecordPath(const QString& folder) { return PlaceOf(folder).path; }
    static QString UnresolvedRecordPath(const QString& folder) { return PlaceOf(folder).unresolved; }

    // Settles every record that names a pending state against the log file that state names, as it
    // is on disk now, and writes it again where it was found when that changed it; removes the record
    // of an upload that was renamed; only the records whose pending state names `log`, when one is
    // given. Every start does it, whatever log it opens and whether or not the upload or its folder
    // is there, and so does every opening of a log (the log just read is hashed already): a save
    // that came true is known before any later save changes the log again.
    static void SettleRecords(const QString& log = QString());

    // A record written, or why not.
    struct Written
    {
        QString problem;  // empty when written
        QByteArray bytes; // what was written ...
        // ... in place of this record (nothing: there was none), read under the same lock
        std::optional<QByteArray> replaced;
    };
    // Written whole or not at all, as a new file renamed into place (never through a link), under the
    // lock every copy of the program takes to write a record: what it replaced is read under the same
    // lock, so that a take-back puts back exactly that. `keepKnown` (a save's record): every entry the
    // record it replaces knows a saved log holds (settled against the log on disk) stays known.
    static Written WriteRecord(const RecordPlace& place, const MergedRecord& record, bool keepKnown = false);
    // The bytes of the record at `place` as they are now; nullopt when there is none.
    static std::optional<QByteArray> RecordBytes(const RecordPlace& place);
    // Takes back a record written for a step that was then abandoned (a save that did not replace
    // the log): the record holds `before` again, only while it still holds what that step wrote
    // (`written`), so that nothing another copy of the program wrote since is lost.
    static void PutRecordBack(const RecordPlace& place, const std::optional<QByteArray>& before,
                              const std::optional<QByteArray>& written);
    // Removes the record at `place`, wherever a version of the program kept it: only once the upload
    // is settled (it took the merged one's name). False when the lock could not be taken, and the
    // record stays for the next start to remove.
    static bool RemoveRecord(const RecordPlace& place);

    // The lock every copy of the program takes to write a record. One wait for it lasts at most
    // `lockWait`; once a wait gave up, the lock is taken for kQuietAfterGiveUp only when it is free at
    // once, so that a start, an open or a save waits for it once.
    static inline std::chrono::milliseconds lockWait{10000};
    static constexpr std::chrono::seconds kQuietAfterGiveUp{30};
    // Why the lock could not be taken, when no message has told it yet; taking it empties it.
    static QString TakeLockTrouble();
    // A message shown says `shown`: the trouble with the lock it tells of is told.
    static void LockTroubleTold(const QString& shown);
    // Runs when a wait for the lock begins (true) and when it ends (false): the window shows that it
    // is waiting.
    static inline std::function<void(bool waiting)> whileWaitingForLock;
    // Why the lock could not be taken: another copy held it past the wait; what stands at its name is
    // not a plain file of the program's own.
    static QString LockBusyProblem();
    static QString LockNotOursProblem(const QString& lockPath);

    // What the record at `now.place` says of the upload `now` (its bytes, entries and the open log),
    // with "Palm Log (previous)" as it is on disk (Judge). Removes nothing: a record stays until its upload is
    // settled, also when "Palm Log" is away for a start.
    static Held AlreadyMerged(const MergedUpload& now);

    enum class Taken {
        Renamed,  // "Palm Log" held the bytes read and is now "Palm Log (previous)" (by this program, or
                  // another copy of it that saved the same upload first)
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
    // Gives the upload whose bytes were merged (`read`, the file `file` when it was read) the name of
    // a merged one, replacing an older "Palm Log (previous)" in the same step. The companion may
    // write to the folder at any time: only a "Palm Log" that still holds exactly the bytes read is
    // renamed, so that no upload that was not merged ever takes the merged one's name. A new one
    // stays "Palm Log" for the next start, and the bytes read are kept as "Palm Log (previous)" all
    // the same; one that grew stays as it is.
    static TakeResult TakeUpload(const QString& folder, QByteArrayView read, FileId file);
    // An upload a copy of the program had claimed when it ended (it is held under a name of the
    // program's own for the moment it is compared and renamed) takes the name "Palm Log" again, unless
    // a newer upload has that name: every start does it before it looks for the upload.
    static void RecoverClaims(const QString& folder);
    // A log file that holds the entries of `merged` is on disk now, with this size and hash (a save
    // that left it so, or the log read at start that was found to hold them all): the upload takes
    // the merged one's name (TakeUpload), and the record goes; or, when "Palm Log" stays (it grew, it
    // could not be renamed, the folder is gone), the record says what the log holds, so that the
    // next start merges none of those entries again (TakeResult::recordProblem says why when it
    // could not be written).
    static TakeResult UploadSaved(const MergedUpload& merged, qint64 logSize, quint64 logHash);

private:
    // TakeUpload's one look; `again`: "Palm Log" changed under it, and it is looked at again.
    static TakeResult TakeUploadOnce(const QString& folder, QByteArrayView read, FileId file, bool& again);
};
