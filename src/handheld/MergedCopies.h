#pragma once

// The program's own copies of the handheld's uploads, in the folder "Strivelog Merged Uploads" beside
// the preferences file. A start takes an upload out of the Palm folder and keeps its bytes here (each
// copy "<id>.upload", with its note "<id>.note", see SettleCopy) until a saved log holds its entries:
// a program that ends before that (a kill, a power cut, Quit without Saving) finds the copy at the
// next start and merges it again, and no other program ever writes here.
//
// Every copy of the program that merged a copy holds a lock on it for as long as it runs, so that a
// second copy started meanwhile leaves it alone; the system lets go of the lock when the program ends,
// however it ends. Taking an upload and claiming copies happen under one more lock (TakeLock), so that
// two starts never take or claim the same copy. A lock is always taken on a file open for writing, as
// network file systems need; on a file system that keeps no locks, nothing is locked and every copy is
// taken as this program's own.

#include "handheld/SettleCopy.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

struct MergedCopies
{
    // The folder, without a trailing "/"; empty when there is no preferences folder.
    static QString Folder();
    // Makes the folder when it is missing. Empty when it can hold copies, otherwise why not, in words
    // that say what to do.
    static QString Ready();

    // The lock held while an upload is taken and copies are claimed; one wait for it lasts at most
    // `lockWait`.
    class TakeLock
    {
    public:
        TakeLock();
        ~TakeLock();
        TakeLock(const TakeLock&) = delete;
        TakeLock& operator=(const TakeLock&) = delete;
        // Why the lock could not be had: another copy held it past the wait, or the file it is taken
        // on cannot be used. Empty when it is held, or when the file system keeps no locks.
        QString problem;
        // The problem of a lock file at `path` that cannot be used, `why` (the system's reason, or
        // NotItsOwn: a link, a pipe, a folder or another user's file).
        static QString UnusableLock(const QString& path, const QString& why);
        static QString NotItsOwn();

    private:
        int fd_ = -1;
    };
    static inline std::chrono::milliseconds lockWait{10000};

    // A name for a new copy: 16 random hexadecimal digits.
    static QString NewId();
    static bool IsId(const QString& text);
    static QString CopyPath(const QString& id);
    static QString NotePath(const QString& id);

    // Writes `bytes` whole as the copy `id`, in place of the copy there, on the disk before it has its
    // name, and held by this program from that moment (a take writes it under the take lock; a copy
    // this program holds already is written again at any time). Empty when written, otherwise why not.
    static QString WriteCopy(const QString& id, const QByteArray& bytes);
    // Under the take lock: every copy in the folder that no running copy of the program holds is held
    // by this one now, each checked to be still the file its name names once locked. Notes whose copy
    // is gone go. Gives every copy this program holds, in the order it came to hold them.
    static QStringList Claim();
    // Whether any copy or note is in the folder, held or not.
    static bool AnyKept();
    // Under the take lock: the takes whose note is there without a copy (the copy could not be kept,
    // or a program ended before it was): their entries are still in the Palm folder they were taken
    // from, under the taken file's name.
    struct NotedTake
    {
        QString id;
        SettleCopy::Note note;
    };
    static QList<NotedTake> TakesWithoutCopy();
    // The take `id` did not go ahead after its note was written: the note goes.
    static void ForgetTake(const QString& id);
    // The bytes of a copy this program holds; nothing, with `why`, when they cannot be read.
    static std::optional<QByteArray> Bytes(const QString& id, QString& why);

    struct ReadNote
    {
        std::optional<SettleCopy::Note> note;
        bool damaged = false; // a note is there, but it is not one
    };
    static ReadNote Note(const QString& id);
    // Written whole, in place of the note there, and on the disk with its name. Empty when written,
    // otherwise why not (errno says it too).
    static QString WriteNote(const QString& id, const SettleCopy::Note& note);

    // The copies held whose entries are in the log in memory.
    static QStringList InLog();
    static void SetInLog(const QString& id);
    // The log in memory was replaced or emptied without a save: none of the copies' entries are in it
    // now. Each copy whose log on disk holds it goes; every other one is noted against its log as it is
    // on disk now, so that the next start merges it whole.
    static void LeftTheLog();
    // The log file at `path` was read, or is about to be saved over, as `now`: each copy whose note
    // names it and that this program holds, or may hold now, goes when the file holds its entries
    // (the note's `after`).
    static void SettleAgainst(const QString& path, const LogDiskState& now);
    // A save of the log at `path`, which holds none of the entries of the copies held outside the log
    // in memory, left the file as `written`: their notes move to it, so that the next start merges them
    // whole.
    static void SavedWithout(const QString& path, const LogDiskState& written);
    // A saved log holds the copy: it goes, then its note, and this program lets go of it. Empty when
    // it went, otherwise why not: it stays held, and in the log in memory when it was.
    static QString Remove(const QString& id);
    // Lets go of every copy held, as a program that ends does.
    static void LetGoAll();
};
