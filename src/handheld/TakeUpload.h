#pragma once

// Taking the handheld's upload out of the Palm folder, at start. The Palm folder belongs to another
// program, which may write there at any moment: the upload is taken by one rename, to a hidden name
// of the program's own, so that the file taken is exactly the file merged, and a "Palm Log" the
// handheld writes a moment later is simply the next upload. Its bytes are copied whole into the
// program's own folder (MergedCopies), and then the taken file takes the name "Palm Log (previous)",
// replacing an older one. A program that ends at any step, or whose step failed, leaves the taken file
// under its hidden name, and a later start finishes the take from there; a taken file is never given
// back the name "Palm Log".
//
// A start holds the Palm folder open and takes every step inside the folder it opened, so that the
// folder cannot change under it. The copy's note, written before the rename, knows the take by its
// files (the folder's and the taken file's device and inode), not by the folder's path: a later start
// finishes a take only in that very folder, and a take whose folder cannot be reached waits.
//
// Nothing is written through a link in the Palm folder, every file there is read within its bounds,
// and nothing there (a named pipe, a device, a folder) makes the program wait.

#include "handheld/SettleCopy.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>

struct TakeUpload
{
    static QString UploadPath(const QString& folder) { return folder + QStringLiteral("Palm Log"); }
    static QString PreviousPath(const QString& folder) { return folder + QStringLiteral("Palm Log (previous)"); }
    static QString TakenPath(const QString& folder, const QString& id) { return folder + TakenName(id); }
    static QString TakenName(const QString& id) { return QStringLiteral(".Palm Log.strivelog-taken-") + id; }

    // What waits in the Palm folder (a path ending with "/").
    struct Waiting
    {
        bool upload = false; // "Palm Log", a plain file that can be taken
        QStringList taken;   // taken files whose take did not finish, by the id of their copy
        QString problem;     // why a "Palm Log" there cannot be taken: it stays as it is
        bool Any() const { return upload || !taken.isEmpty(); }
    };
    static Waiting Look(const QString& folder);

    // The end of a start's waits for the handheld: all of them together last at most `mostWait`.
    using Deadline = std::chrono::steady_clock::time_point;
    static Deadline WaitsEnd() { return std::chrono::steady_clock::now() + mostWait; }

    // Why a take stays unfinished at this start: its copy is not merged now.
    struct Unfinished
    {
        enum class Why {
            NotSynced,    // the rename of "Palm Log" is not known to be on the disk: nothing was copied
            NotCopied,    // no copy could be kept
            StillWritten, // the handheld was still writing the taken file when the wait ended
            NotPutAway,   // the copy is kept, the taken file could not be put away
            OutOfReach,   // its folder cannot be reached: `reason` says why (empty: the folder at that
                          // path is not the one it was taken from)
        } why = Why::NotCopied;
        QString reason;
    };
    struct Result
    {
        QHash<QString, Unfinished> unfinished; // by the id of their copy
        QString notTaken;    // why "Palm Log" cannot be taken: it stays as it is until that is mended
        QString notTakenNow; // why "Palm Log" was not taken now: it stays as it is for the next start
        // The handheld was still writing "Palm Log" when the wait ended: it waits for a later start.
        enum class Still { No, HeldOpen, Changing } still = Still::No;
    };
    // Under MergedCopies::TakeLock: finishes every unfinished take in the folder, then takes "Palm Log"
    // when `upload` and the handheld is done with it.
    static Result Take(const QString& folder, bool upload, Deadline waitsEnd = WaitsEnd());

    // Where the take of the copy `id`, whose note is `note` (one never merged), stands; an unfinished
    // one is finished here when its folder can be reached (under MergedCopies::TakeLock). True when it
    // is finished; otherwise `result.unfinished` says why not.
    static bool FinishFrom(const SettleCopy::Note& note, const QString& id, Result& result,
                           Deadline waitsEnd = WaitsEnd());

    // A file is taken, and a taken file put away, only once the handheld is done with it: no program
    // holds it open for writing, where a lease can tell, and it has stayed unchanged for `settleTime`;
    // where a lease cannot tell (another user's file, a network file system), for `mostWait`. Its
    // times show that only when both its change and its modification time lie further back than that
    // and the coarsest file-system clock (`clockStep`). A file still being written when the start's
    // waits end is left for a later start.
    static inline std::chrono::milliseconds settleTime{1000};
    static inline std::chrono::milliseconds mostWait{10000};
    static constexpr std::chrono::milliseconds clockStep{2000};
};
