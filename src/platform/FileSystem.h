#pragma once

// The file system's rules that more than one part of the program relies on, each written once: an
// open that never waits, a rename that never replaces a file, a lock on the file a name still names,
// what says that a file system keeps no locks, whether another program holds a file open for writing,
// a whole file read within its bounds, and the syncs that make a step survive a power cut.
//
// A rename, a link or an unlink is on the disk only once its folder is synced, and a file's bytes only
// once the file is: a step that a later step relies on is synced first (SyncFile, SyncFolder).
//
// Calls that take a folder's descriptor and a name work inside that folder (AT_FDCWD for the working
// folder, where a name may be a whole path): a program that holds a folder open keeps working in that
// folder, whatever comes to stand at its path meanwhile.
//
// QtCore and POSIX only.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include <sys/stat.h>

namespace Platform::FileSystem {

// A path as the system takes it, and the system's reason for an error number.
QByteArray Native(const QString& path);
QString Reason(int error);

// Opens `name` without ever waiting (a named pipe, a device) and never through a link: -1 with errno
// when it cannot be opened.
int OpenNoWait(int folder, const QByteArray& name, int flags, mode_t mode = 0);
// A folder, opened to be listed, searched and synced (a link at its path is followed: the folder is the
// one it leads to at this moment); -1 with errno.
int OpenFolder(const QByteArray& path);
// What stands at `name` (a link as a link); false with errno.
bool StatAt(int folder, const QByteArray& name, struct stat& st);
// Whether two looks saw the same file, and whether a file open at `fd` is still the one `name` names
// (not removed, nor replaced by another file).
bool SameFile(const struct stat& a, const struct stat& b);
bool StillNamed(int fd, int folder, const QByteArray& name);

// Renames `from` to `to` only where no file has the name `to`: false with errno EEXIST when one is
// there. Where the file system cannot promise that itself, a name is renamed to only while nothing is
// there, which is safe for a name no other program makes.
bool RenameNoReplace(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to);
bool RenameNoReplace(const QByteArray& from, const QByteArray& to);
// Renames `from` to `to`, replacing what is there; removes a name. False with errno.
bool Rename(int folder, const QByteArray& from, const QByteArray& to);
bool Unlink(int folder, const QByteArray& name);
// Makes a folder; false with errno (EEXIST when something is there).
bool MakeFolder(const QByteArray& path, mode_t mode);

// Whether a lock that failed with `error` says that this file system keeps no locks at all.
bool NoLocksHere(int error);
// Takes the exclusive lock of the file open at `fd` (opened for writing: network file systems lock only
// those), without waiting unless `wait`. LockNamed then checks that `name` still names that file: a
// file removed or replaced between its open and its lock is no longer the file meant.
enum class Lock {
    Held,     // locked (and still the file named)
    NoLocks,  // the file system keeps no locks: nothing is locked (and the name still names the file)
    Busy,     // another program holds the lock
    NotNamed, // the name names another file now, or none: let it go
    Failed,   // the lock was refused (errno)
};
Lock LockFile(int fd, bool wait = false);
Lock LockNamed(int fd, int folder, const QByteArray& name, bool wait = false);

// Whether a program holds the file open at `fd` (opened for reading) for writing, as a read lease
// tells: Unknown where the system offers no lease there (another user's file, a network file system).
enum class Writers { None, Some, Unknown };
Writers WritersOf(int fd);

// The whole file open at `fd`, read from its start: nothing, with errno, when it cannot be read or
// holds more than `most` bytes (errno EFBIG).
std::optional<QByteArray> ReadWhole(int fd, qint64 most);

// Syncs a file's bytes to the disk, and a folder's names (what was renamed, linked or removed there).
// False, with errno, when the system refused.
bool SyncFile(int fd);
bool SyncFolder(int folder);
bool SyncFolder(const QByteArray& folder);
// Syncs the folder that holds `path`.
bool SyncFolderOf(const QByteArray& path);

// Test instruments, empty in the program. `fileSynced` and `folderSynced` run right after a sync
// succeeded, with the file's descriptor or the folder's path (ending without "/"), so that a test can
// tell what a power cut would leave. `failing` is asked right before each call of these kinds that the
// program's own files are written and read with ("open", "stat", "read", "write", "sync", "rename",
// "link", "unlink", "mkdir", "lock", "lease"): an error number other than 0 makes that call fail with
// it instead of being made, as the system would.
inline std::function<void(int fd)> fileSynced;
inline std::function<void(const QByteArray& folder)> folderSynced;
inline std::function<int(const char* call)> failing;
inline std::function<int(int fd, int operation)> flock;
// True, with errno set, when `failing` fails this call.
bool Fails(const char* call);

} // namespace Platform::FileSystem
