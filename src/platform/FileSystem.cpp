#include "platform/FileSystem.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::FileSystem {

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool RenameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st
    {
    };
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

bool NoLocksHere(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL || error == ENOSYS;
}

std::optional<QByteArray> ReadWhole(int fd, qint64 most)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    if (st.st_size > most) {
        errno = EFBIG;
        return std::nullopt;
    }
    // Read to its end, whatever its size said: one byte past `most` tells a file that grew too large.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype at = 0;
    for (;;) {
        if (at == bytes.size()) {
            if (at > most) {
                errno = EFBIG;
                return std::nullopt;
            }
            bytes.resize(std::min<qint64>(most + 1, qint64(bytes.size()) * 2 + 4096));
        }
        const ssize_t got = ::pread(fd, bytes.data() + at, size_t(bytes.size() - at), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        at += qsizetype(got);
    }
    if (at > most) {
        errno = EFBIG;
        return std::nullopt;
    }
    bytes.truncate(at);
    return bytes;
}

bool SyncFile(int fd)
{
    int done = 0;
    do {
        done = ::fsync(fd);
    } while (done != 0 && errno == EINTR);
    if (done != 0)
        return false;
    if (fileSynced)
        fileSynced(fd);
    return true;
}

bool SyncFolder(const QByteArray& folder)
{
    QByteArray path = folder;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty())
        path = ".";
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    int done = 0;
    do {
        done = ::fsync(fd);
    } while (done != 0 && errno == EINTR);
    // Some file systems sync a folder's names with the files and refuse a folder's sync: nothing is
    // left to make durable there.
    if (done != 0 && (errno == EINVAL || errno == EROFS))
        done = 0;
    const int error = errno;
    ::close(fd);
    if (done != 0) {
        errno = error;
        return false;
    }
    if (folderSynced)
        folderSynced(path);
    return true;
}

bool SyncFolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return SyncFolder(slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash));
}

} // namespace Platform::FileSystem
