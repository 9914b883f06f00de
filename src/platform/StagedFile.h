#pragma once

// A file written whole beside the name it is meant for, and renamed over that name only once it is
// complete and on the disk: a program that ends half way leaves the file at that name as it was.
//
// What such an end leaves instead is the staged file itself. Its name says whose it is: for
// "/dir/name" it is "/dir/.name.strivelog-<8 letters or digits>.partial", hidden, and never a name
// the user or the handheld's companion gives a file. The copy that writes it holds a lock on it
// (flock) from the moment it is made until it takes the final name or goes, and the system drops
// that lock when the copy ends, however it ends: a staged file nobody holds is a leftover, and
// RemoveLeftovers removes it, while one that another running copy is still writing stays.
//
// QtCore and POSIX only: the log's own saving uses it as well as the window.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <functional>

#include <sys/types.h>

namespace Platform {

class StagedFile
{
public:
    // What a link at the final name means.
    enum class Links {
        Replace, // the link itself is replaced by the file; nothing is written where it leads
        Follow,  // the file is written where the link leads (through every link), beside that file
    };
    explicit StagedFile(const QString& path, Links links = Links::Replace);
    // Not committed: the staged file goes.
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Makes the staged file, a new file of its own (never opened through a link or a file another
    // program made), `mode` before the user's umask, and takes its lock. False, with ErrorString()
    // and errno saying why, when it could not be made.
    bool Open(mode_t mode);
    // Where to write, once open. Buffered: Commit flushes it.
    QFile& Device() { return device_; }
    int Handle() const { return fd_; }
    // The file the staged one replaces, and the staged file itself.
    QString FinalPath() const { return QFile::decodeName(final_); }
    QString StagedPath() const { return QFile::decodeName(staged_); }

    // Flushes what was written, syncs it to the disk and renames the staged file over the final name.
    // False, with ErrorString() and errno saying why, when any step failed: the staged file goes, and
    // the file at the final name is as it was.
    bool Commit();
    // The staged file goes now, nothing renamed.
    void Discard() { Remove(); }
    // The staged file was given a name of its own by the caller (a rename): it is no longer removed.
    void Release();
    QString ErrorString() const { return error_; }
    // Why a write to `device` failed: Qt's own reason, or where it has none (a write the system cut
    // short leaves it "Unknown error") the system's for `error`; empty when neither says.
    static QString WriteFailure(const QFileDevice& device, int error);

    // Removes the leftovers of staged files meant for `path` (see Links for a link there): each file
    // of the staged name's pattern in that folder that is a plain file of this user, not a link, and
    // that no running copy holds. A file that cannot be locked there (a file system without locks)
    // stays, since nothing tells whether a copy still writes it. Never waits: a file is opened
    // without blocking and never through a link. Returns how many went.
    static int RemoveLeftovers(const QString& path, Links links = Links::Replace);
    // The same for every final name `meant` accepts in `folder` (the name as the staged name holds
    // it: cut short when the whole would not fit in a file name).
    static int RemoveLeftoversIn(const QString& folder, const std::function<bool(QByteArrayView name)>& meant);
    // The final name a staged file's name holds (cut short as above), or a null array when the name is
    // not of the staged pattern.
    static QByteArray MeantName(QByteArrayView stagedName);

    // A test instrument, empty in the program: runs when the staged file is whole and on the disk,
    // right before it is renamed over the final name.
    static inline std::function<void(const QString& finalPath)> beforeRename;

private:
    void Remove();

    QByteArray final_;
    QByteArray staged_;
    int fd_ = -1;
    QFile device_;
    QString error_;
};

} // namespace Platform
