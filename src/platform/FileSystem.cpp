/*
 * Wraps the POSIX calls that the header's rules rest on, and most of them first ask Fails, so that
 * a test's `failing` instrument can make a call fail with a chosen errno instead of being made.
 * Calls that a signal can cut short go through Again, which repeats them while they end in EINTR.
 * The opens add close-on-exec and non-blocking flags, and the syncs tell the `fileSynced` and
 * `folderSynced` instruments only after the system succeeded. Errors come back through errno,
 * which a sync puts back after closing the folder it opened.
 */
#include "platform/FileSystem.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Platform::FileSystem {

namespace {

// Runs a call again for as long as a signal cuts it short.
template <typename Call> auto Again(Call call)
{
    // Only a negative result with errno EINTR repeats the call; a result of 0 or more, or any
    // other error, is returned as it is.
    for (;;) {
        const auto done = call();
        if (done >= 0 || errno != EINTR)
            return done;
    }
}

} // namespace

// Without an instrument nothing fails. With one, its 0 lets the call be made, and any other number
// becomes errno, so the caller reports it as the system's own error.
bool Fails(const char* call)
{
    if (!failing)
        return false;
    const int error = failing(call);
    if (error == 0)
        return false;
    errno = error;
    return true;
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int OpenNoWait(int folder, const QByteArray& name, int flags, mode_t mode)
{
    if (Fails("open"))
        return -1;
    // O_NOFOLLOW makes a link at the last part of the name fail instead of being opened, and
    // O_NONBLOCK keeps a pipe with no writer or a device from holding the open.
    return Again([&] {
        return ::openat(folder, name.constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode);
    });
}

int OpenFolder(const QByteArray& path)
{
    if (Fails("open"))
        return -1;
    // An empty path stands for the working folder.
    return Again(
        [&] { return ::open(path.isEmpty() ? "." : path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK); });
}

bool StatAt(int folder, const QByteArray& name, struct stat& st)
{
    if (Fails("stat"))
        return false;
    return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool StillNamed(int fd, int folder, const QByteArray& name)
{
    struct stat held
    {
    };
    struct stat named
    {
    };
    // An st_nlink of 0 says the open file's last name was removed; otherwise the name must lead to
    // the same device and inode, so a file renamed over the name reads as another file.
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && StatAt(folder, name, named) && SameFile(held, named);
}

bool RenameNoReplace(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to)
{
    if (Fails("rename"))
        return false;
    if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS says the file system or kernel offers no such rename; any other error is
    // the answer itself.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st
    {
    };
    // Here the file system cannot refuse on its own: a look for `to` comes first, and EEXIST is
    // set by hand when something stands there.
    if (::fstatat(toFolder, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(fromFolder, from.constData(), toFolder, to.constData()) == 0;
}

bool RenameNoReplace(const QByteArray& from, const QByteArray& to)
{
    // AT_FDCWD makes both paths relative to the working folder.
    return RenameNoReplace(AT_FDCWD, from, AT_FDCWD, to);
}

bool Rename(int folder, const QByteArray& from, const QByteArray& to)
{
    if (Fails("rename"))
        return false;
    return ::renameat(folder, from.constData(), folder, to.constData()) == 0;
}

bool Unlink(int folder, const QByteArray& name)
{
    if (Fails("unlink"))
        return false;
    return ::unlinkat(folder, name.constData(), 0) == 0;
}

bool MakeFolder(const QByteArray& path, mode_t mode)
{
    if (Fails("mkdir"))
        return false;
    return ::mkdir(path.constData(), mode) == 0;
}

bool NoLocksHere(int error)
{
    // ENOTSUP and EOPNOTSUPP are both listed, so either spelling of the error counts.
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL || error == ENOSYS;
}

Lock LockFile(int fd, bool wait)
{
    // LOCK_NB makes a lock that another program holds fail at once with EWOULDBLOCK instead of
    // waiting.
    const int operation = LOCK_EX | (wait ? 0 : LOCK_NB);
    // The test's `flock`, when set, is called in place of the system's. An injected error skips
    // the call, and errno then carries it into the checks below.
    if (!Fails("lock") && Again([&] { return flock ? flock(fd, operation) : ::flock(fd, operation); }) == 0)
        return Lock::Held;
    // EWOULDBLOCK counts as Busy only for a lock that was not to wait.
    if (errno == EWOULDBLOCK && !wait)
        return Lock::Busy;
    return NoLocksHere(errno) ? Lock::NoLocks : Lock::Failed;
}

Lock LockNamed(int fd, int folder, const QByteArray& name, bool wait)
{
    const Lock lock = LockFile(fd, wait);
    // Busy and Failed return without looking at the name. A Held lock is not let go here when the
    // name turns out to name another file.
    if (lock != Lock::Held && lock != Lock::NoLocks)
        return lock;
    return StillNamed(fd, folder, name) ? lock : Lock::NotNamed;
}

Writers WritersOf(int fd)
{
    // An injected EAGAIN reads as another writer, and any other injected error reads as Unknown.
    if (Fails("lease"))
        return errno == EAGAIN ? Writers::Some : Writers::Unknown;
    // A lease broken in the instant it is held would end the program by the system's default signal:
    // one that is ignored unless handled stands in for it.
    ::fcntl(fd, F_SETSIG, SIGURG);
    // A read lease is granted only while nobody holds the file open for writing, and EAGAIN says
    // somebody does. It is given back at once, since only the grant was wanted.
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return Writers::None;
    }
    return errno == EAGAIN ? Writers::Some : Writers::Unknown;
}

std::optional<QByteArray> ReadWhole(int fd, qint64 most)
{
    if (Fails("read"))
        return std::nullopt;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    // A file already too large by its size is refused before any memory is taken for it.
    if (st.st_size > most) {
        errno = EFBIG;
        return std::nullopt;
    }
    // Read to its end, whatever its size said: one byte past `most` tells a file that grew too large.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype at = 0;
    for (;;) {
        // Growth doubles the buffer and adds 4096 bytes, but never past most + 1. Example: size 10
        // and most 100 give a buffer of 11; once it is full it grows to min(101, 4118) = 101, and
        // a buffer of 101 filled up ends in EFBIG here.
        if (at == bytes.size()) {
            if (at > most) {
                errno = EFBIG;
                return std::nullopt;
            }
            bytes.resize(std::min<qint64>(most + 1, qint64(bytes.size()) * 2 + 4096));
        }
        // pread at an explicit offset reads from the file's start, whatever the descriptor's own
        // position is.
        const ssize_t got = Again([&] { return ::pread(fd, bytes.data() + at, size_t(bytes.size() - at), off_t(at)); });
        if (got < 0)
            return std::nullopt;
        // A read of 0 bytes is the end of the file.
        if (got == 0)
            break;
        at += qsizetype(got);
    }
    if (at > most) {
        errno = EFBIG;
        return std::nullopt;
    }
    // The buffer keeps only the bytes actually read.
    bytes.truncate(at);
    return bytes;
}

bool SyncFile(int fd)
{
    if (Fails("sync") || Again([&] { return ::fsync(fd); }) != 0)
        return false;
    // The instrument hears only of a sync that succeeded.
    if (fileSynced)
        fileSynced(fd);
    return true;
}

namespace {

bool SyncOpenFolder(int fd, const QByteArray& path)
{
    if (Fails("sync"))
        return false;
    int done = Again([&] { return ::fsync(fd); });
    // Some file systems sync a folder's names with the files and refuse a folder's sync: nothing is
    // left to make durable there.
    if (done != 0 && (errno == EINVAL || errno == EROFS))
        done = 0;
    if (done != 0)
        return false;
    if (folderSynced)
        folderSynced(path);
    return true;
}

QByteArray PathOf(int folder)
{
    // readlink writes no closing NUL, so only `size` bytes are kept; a failure (-1) or an empty
    // result gives an empty path.
    QByteArray path(4096, '\0');
    const ssize_t size = ::readlink(("/proc/self/fd/" + QByteArray::number(folder)).constData(), path.data(),
                                    size_t(path.size()));
    return size > 0 ? path.left(size) : QByteArray();
}

} // namespace

bool SyncFolder(int folder)
{
    // The path is only for the test instrument, which knows folders by their paths.
    return SyncOpenFolder(folder, folderSynced ? PathOf(folder) : QByteArray());
}

bool SyncFolder(const QByteArray& folder)
{
    QByteArray path = folder;
    // Trailing slashes are dropped, all but a lone "/", so the path handed to folderSynced ends
    // without "/": "a/b//" becomes "a/b".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty())
        path = ".";
    const int fd = OpenFolder(path);
    if (fd < 0)
        return false;
    const bool done = SyncOpenFolder(fd, path);
    // close may change errno, so the sync's error is saved and then put back.
    const int error = errno;
    ::close(fd);
    errno = error;
    return done;
}

bool SyncFolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // With no slash this is the working folder, with a slash only at the start it is the root, and
    // otherwise it is everything before the last slash: "a/b/c" gives "a/b" and "/c" gives "/".
    return SyncFolder(slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash));
}

} // namespace Platform::FileSystem
