#include "handheld/TakeUpload.h"

#include "app/LogFile.h"
#include "handheld/HandheldSteps.h"
#include "handheld/MergedCopies.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Why the thing at "Palm Log" is no upload to take; empty for a plain file.
QString NotPlain(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("\"Palm Log\" there is a folder, not a file");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("\"Palm Log\" there is a link, not a file");
    return QStringLiteral("\"Palm Log\" there is not a plain file");
}

// Why "Palm Log" cannot be taken now; empty when it can.
QString CannotTake(const QString& folder)
{
    const QByteArray path = Native(TakeUpload::UploadPath(folder));
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0)
        return {};
    if (QString why = NotPlain(st); !why.isEmpty())
        return why;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return QStringLiteral("\"Palm Log\" cannot be read (%1)").arg(SystemReason(errno));
    ::close(fd);
    if (st.st_size > LogFile::kMaxFileBytes)
        return QStringLiteral("\"Palm Log\" is far too large to be a log (%1 bytes)").arg(qint64(st.st_size));
    struct stat previous
    {
    };
    if (::lstat(Native(TakeUpload::PreviousPath(folder)).constData(), &previous) == 0 && S_ISDIR(previous.st_mode))
        return QStringLiteral("\"Palm Log (previous)\" there is a folder, so the merged upload could not take its "
                              "name; please move that folder away");
    if (::faccessat(AT_FDCWD, Native(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QStringLiteral("Strivelog may not rename files in the Palm/iPhone Folder (%1)").arg(SystemReason(errno));
    return {};
}

bool Unchanged(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Whether the file's last change lies at least `span` in the past (never for a time ahead of the
// clock). Seconds and nanoseconds are kept apart: a time far ahead fits no count of nanoseconds.
bool ChangedBefore(const struct stat& st, std::chrono::milliseconds span)
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 seconds = qint64(now.tv_sec) - qint64(st.st_mtim.tv_sec);
    if (seconds < 0 || seconds > 1000000)
        return seconds > 0;
    const qint64 ms = seconds * 1000 + (qint64(now.tv_nsec) - qint64(st.st_mtim.tv_nsec)) / 1000000;
    return ms >= span.count();
}

// The whole file open at fd, read once it has stopped changing (see TakeUpload::settleTime).
QByteArray ReadSettled(int fd, QString& why)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + TakeUpload::mostWait;
    auto still = Clock::now();
    struct stat last
    {
    };
    bool first = true;
    for (;;) {
        struct stat before
        {
        };
        struct stat after
        {
        };
        if (::fstat(fd, &before) != 0) {
            why = SystemReason(errno);
            return {};
        }
        if (before.st_size > LogFile::kMaxFileBytes) {
            why = QStringLiteral("at %1 bytes it is far too large to be a log").arg(qint64(before.st_size));
            return {};
        }
        QByteArray bytes(qsizetype(before.st_size), Qt::Uninitialized);
        qsizetype at = 0;
        while (at < bytes.size()) {
            const ssize_t got = ::pread(fd, bytes.data() + at, size_t(bytes.size() - at), off_t(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                why = SystemReason(errno);
                return {};
            }
            if (got == 0)
                break;
            at += qsizetype(got);
        }
        bytes.truncate(at);
        HandheldSteps::Reached("upload read");
        ::fstat(fd, &after);
        const bool whole = Unchanged(before, after) && at == qsizetype(after.st_size);
        if (first || !Unchanged(last, after))
            still = Clock::now();
        first = false;
        last = after;
        if (whole && (ChangedBefore(after, TakeUpload::settleTime) || Clock::now() - still >= TakeUpload::settleTime))
            return bytes;
        // A file that never stops changing is taken as it was last read: the start waits no longer.
        if (Clock::now() >= deadline)
            return bytes;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Copies the taken file `id` into the program's folder and gives it the name "Palm Log (previous)".
// Empty when done; otherwise why not, and the taken file stays for the next start.
QString Finish(const QString& folder, const QString& id)
{
    const QString taken = TakeUpload::TakenPath(folder, id);
    const int fd = ::open(Native(taken).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return SystemReason(errno);
    struct stat st
    {
    };
    QString why;
    QByteArray bytes;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        why = QStringLiteral("it is not a plain file");
    else
        bytes = ReadSettled(fd, why);
    ::close(fd);
    if (why.isEmpty())
        why = MergedCopies::WriteCopy(id, bytes);
    if (!why.isEmpty())
        return why;
    HandheldSteps::Reached("upload copied");
    // A taken file that cannot take the merged one's name goes: the copy holds it, and a taken file
    // left beside a merged copy would be copied and merged again.
    if (::rename(Native(taken).constData(), Native(TakeUpload::PreviousPath(folder)).constData()) != 0 &&
        ::unlink(Native(taken).constData()) != 0)
        return SystemReason(errno);
    HandheldSteps::Reached("upload previous");
    return {};
}

// A rename that never replaces a file at `to`; where the file system cannot promise that itself, a
// name no other file has (the copy's random id) is renamed to only while nothing is there.
bool RenameNoReplace(const QString& from, const QString& to)
{
    if (::renameat2(AT_FDCWD, Native(from).constData(), AT_FDCWD, Native(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st
    {
    };
    if (::lstat(Native(to).constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(Native(from).constData(), Native(to).constData()) == 0;
}

// The ids of the taken files in the folder: plain files only, as a take leaves them (whatever else
// stands under such a name was never an upload of the handheld's, and is no business of a start).
QStringList TakenIn(const QString& folder)
{
    QStringList ids;
    const QString start = TakeUpload::TakenPath(QString(), QString());
    DIR* dir = ::opendir(Native(folder).constData());
    if (dir == nullptr)
        return ids;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        struct stat st
        {
        };
        if (name.startsWith(start) && MergedCopies::IsId(name.mid(start.size())) &&
            ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ids.append(name.mid(start.size()));
    }
    ::closedir(dir);
    ids.sort();
    return ids;
}

} // namespace

TakeUpload::Waiting TakeUpload::Look(const QString& folder)
{
    Waiting waiting;
    waiting.taken = TakenIn(folder);
    struct stat st
    {
    };
    if (::lstat(Native(UploadPath(folder)).constData(), &st) != 0)
        return waiting;
    waiting.problem = CannotTake(folder);
    waiting.upload = waiting.problem.isEmpty();
    return waiting;
}

TakeUpload::Result TakeUpload::Take(const QString& folder, bool upload)
{
    Result result;
    for (const QString& id : TakenIn(folder)) {
        if (const QString why = Finish(folder, id); !why.isEmpty()) {
            result.unfinished.insert(id);
            result.unfinishedWhy = why;
        }
    }
    if (!upload)
        return result;
    if (QString why = CannotTake(folder); !why.isEmpty()) {
        result.notTaken = why;
        return result;
    }
    const QString id = MergedCopies::NewId();
    if (!RenameNoReplace(UploadPath(folder), TakenPath(folder, id))) {
        // Gone since it was looked at (another copy of the program took it): nothing to take.
        if (errno != ENOENT)
            result.notTaken = SystemReason(errno);
        return result;
    }
    HandheldSteps::Reached("upload taken");
    if (const QString why = Finish(folder, id); !why.isEmpty()) {
        result.unfinished.insert(id);
        result.unfinishedWhy = why;
    }
    return result;
}
