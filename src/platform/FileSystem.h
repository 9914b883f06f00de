#pragma once

// The file system's rules that more than one part of the program relies on, each written once: a
// rename that never replaces a file, what says that a file system keeps no locks, a whole file read
// within its bounds, and the syncs that make a step survive a power cut.
//
// A rename, a link or an unlink is on the disk only once its folder is synced, and a file's bytes only
// once the file is: a step that a later step relies on is synced first (SyncFile, SyncFolderOf).
//
// QtCore and POSIX only.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace Platform::FileSystem {

// A path as the system takes it, and the system's reason for an error number.
QByteArray Native(const QString& path);
QString Reason(int error);

// Renames `from` to `to` only where no file has the name `to`: false with errno EEXIST when one is
// there. Where the file system cannot promise that itself, a name is renamed to only while nothing is
// there, which is safe for a name no other program makes.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to);

// Whether a lock that failed with `error` says that this file system keeps no locks at all.
bool NoLocksHere(int error);

// The whole file open at `fd`, read from its start: nothing, with errno, when it cannot be read or
// holds more than `most` bytes (errno EFBIG).
std::optional<QByteArray> ReadWhole(int fd, qint64 most);

// Syncs a file's bytes to the disk, and a folder's names (what was renamed, linked or removed there).
// False, with errno, when the system refused.
bool SyncFile(int fd);
bool SyncFolder(const QByteArray& folder);
// Syncs the folder that holds `path`.
bool SyncFolderOf(const QByteArray& path);

// Test instruments, empty in the program: each runs right after a sync succeeded, with the file's
// descriptor or the folder's path (ending without "/"), so that a test can tell what a power cut would
// leave.
inline std::function<void(int fd)> fileSynced;
inline std::function<void(const QByteArray& folder)> folderSynced;

} // namespace Platform::FileSystem
