#include "platform/RegularFile.h"

#include "platform/FileSystem.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool RegularFile::IsPlainFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

QString RegularFile::NotAPlainFileReason()
{
    return QStringLiteral("it is not a plain file (a folder, a named pipe or a device)");
}

QString RegularFile::LinkReason()
{
    return QStringLiteral("it is a link to another file, and nothing is written through a link there");
}

bool RegularFile::open(OpenMode mode)
{
    notPlain_ = false;
    if (isOpen()) {
        setErrorString(QStringLiteral("the file is open already"));
        return false;
    }
    const OpenMode base = mode & ~OpenMode(QIODevice::Text | QIODevice::Unbuffered);
    const bool read = base == QIODevice::ReadOnly;
    const bool append = base == (QIODevice::WriteOnly | QIODevice::Append);
    if (!read && !append) {
        setErrorString(QStringLiteral("a file is only opened here for reading or appending"));
        return false;
    }
    const QString path = fileName();
    const QFileInfo info(path);
    if (refuseLinks_ && info.isSymLink()) {
        setErrorString(LinkReason());
        return false;
    }
    // A name that stands for something else is refused before anything opens it. A missing file
    // that is appended to is made as a plain file.
    if (info.exists() && !info.isFile()) {
        notPlain_ = true;
        setErrorString(NotAPlainFileReason());
        return false;
    }

    // Opened without waiting: a pipe put in place of the file since the look above must not hold
    // the program either.
    int flags = O_CLOEXEC | O_NONBLOCK | (refuseLinks_ ? O_NOFOLLOW : 0);
    flags |= read ? O_RDONLY : (O_WRONLY | O_APPEND | O_CREAT);
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(native.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        // A link put in place of the file since the look above.
        if (refuseLinks_ && error == ELOOP) {
            setErrorString(LinkReason());
            return false;
        }
        // A pipe without a reader refuses a writer that will not wait.
        notPlain_ = error == ENXIO;
        setErrorString(notPlain_ ? NotAPlainFileReason() : FileSystem::Reason(error));
        return false;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        notPlain_ = true;
        setErrorString(NotAPlainFileReason());
        return false;
    }
    // A plain file never waits, so reading and writing it go on as usual.
    const int current = ::fcntl(fd, F_GETFL);
    if (current != -1)
        ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK);
    if (!QFile::open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace Platform
