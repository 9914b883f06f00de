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
        QSet<QString> unfinished; // taken files whose take stays unfinished: their copies are not merged
        QString unfinishedWhy;    // why
        QString notTaken;         // why "Palm Log" could not be taken after all: it stays as it is
    };
    // Under MergedCopies::TakeLock: finishes every unfinished take, then takes "Palm Log" when
    // `upload`.
    static Result Take(const QString& folder, bool upload);

    // A file that changed less than `settleTime` ago is watched until it has stayed unchanged that
    // long, the handheld may still be writing it, but never longer than `mostWait` in all.
    static inline std::chrono::milliseconds settleTime{1000};
    static inline std::chrono::milliseconds mostWait{10000};
};
