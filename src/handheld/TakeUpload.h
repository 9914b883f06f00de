#pragma once

// Taking the handheld's upload out of the Palm folder, at start. The Palm folder belongs to another
// program, which may write there at any moment: the upload is taken by one rename, to a hidden name
// of the program's own, so that the file taken is exactly the file merged, and a "Palm Log" the
// handheld writes a moment later is simply the next upload. Its bytes are copied whole into the
// program's own folder (MergedCopies), and then the taken file takes the name "Palm Log (previous)",
// replacing an older one. A program that ends at any step leaves the taken file under its hidden name,
// and the next start finishes the take from there before it looks at "Palm Log"; a taken file is
// never given back the name "Palm Log".
//
// Nothing is written through a link in the Palm folder, every file there is read within its bounds,
// and nothing there (a named pipe, a device, a folder) makes the program wait.

#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>

struct TakeUpload
{
    static QString UploadPath(const QString& folder) { return folder + QStringLiteral("Palm Log"); }
    static QString PreviousPath(const QString& folder) { return folder + QStringLiteral("Palm Log (previous)"); }
    static QString TakenPath(const QString& folder, const QString& id)
    {
        return folder + QStringLiteral(".Palm Log.strivelog-taken-") + id;
    }

    // What waits in the Palm folder (a path ending with "/").
    struct Waiting
    {
        bool upload = false; // "Palm Log", a plain file that can be taken
        QStringList taken;   // taken files whose take did not finish, by the id of their copy
        QString problem;     // why a "Palm Log" there cannot be taken: it stays as it is
        bool Any() const { return upload || !taken.isEmpty(); }
    };
    static Waiting Look(const QString& folder);

    struct Result
    {
        bool taken = false;       // "Palm Log" was taken at this start
        QSet<QString> unfinished; // taken files whose take stays unfinished: their copies are not merged
        QString unfinishedWhy;    // why, when a copy of them could not be kept
        QString notFinishedWhy;   // why, when the copy was kept but the taken file could not be put away
        QString notTaken;         // why "Palm Log" could not be taken after all: it stays as it is
        // The handheld was still writing "Palm Log" when the wait ended: it waits for a later start.
        enum class Still { No, HeldOpen, Changing } still = Still::No;
    };
    // Under MergedCopies::TakeLock: finishes every unfinished take, then takes "Palm Log" when
    // `upload` and the handheld is done with it.
    static Result Take(const QString& folder, bool upload);

    // Where the take of the copy `id`, taken from the Palm folder `from`, stands; an unfinished one
    // is finished here when it can be (under MergedCopies::TakeLock).
    enum class Finished { Yes, No, OutOfReach };
    static Finished FinishFrom(const QString& from, const QString& id, Result& result);

    // "Palm Log" is taken only once the handheld is done with it: no program holds it open for
    // writing, where the system can tell, and it has stayed unchanged for `settleTime`, which its
    // change time shows only when it lies further back than that and the coarsest file-system clock
    // (`clockStep`). The start watches it for at most `mostWait`; a file still being written then is
    // left for a later start.
    static inline std::chrono::milliseconds settleTime{1000};
    static inline std::chrono::milliseconds mostWait{10000};
    static constexpr std::chrono::milliseconds clockStep{2000};
};
