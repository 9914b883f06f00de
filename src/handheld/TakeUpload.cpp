#include "handheld/TakeUpload.h"

#include "app/LogFile.h"
#include "handheld/HandheldSteps.h"
#include "handheld/MergedCopies.h"
#include "platform/FileSystem.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Platform::FileSystem::Native;
using Platform::FileSystem::Reason;

int OpenToRead(const QString& path)
{
    int fd = -1;
    do {
        fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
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
    const int fd = OpenToRead(TakeUpload::UploadPath(folder));
    if (fd < 0)
        return QStringLiteral("\"Palm Log\" cannot be read (%1)").arg(Reason(errno));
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
        return QStringLiteral("Strivelog may not rename files in the Palm/iPhone Folder (%1)").arg(Reason(errno));
    return {};
}

bool Unchanged(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Whether a file time lies at least `span` in the past (never for a time ahead of the clock).
// Seconds and nanoseconds are kept apart: a time far ahead fits no count of nanoseconds.
bool Before(const struct timespec& time, std::chrono::milliseconds span)
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 seconds = qint64(now.tv_sec) - qint64(time.tv_sec);
    if (seconds < 0 || seconds > 1000000)
        return seconds > 0;
    const qint64 ms = seconds * 1000 + (qint64(now.tv_nsec) - qint64(time.tv_nsec)) / 1000000;
    return ms >= span.count();
}

// Whether a program holds the file open at fd (open for reading) for writing, where the system can
// tell: a read lease is refused while any program has the file open for writing. It is let go at once.
// Where leases are not offered (another user's file, a network file system), nothing is known.
bool HeldOpenForWriting(int fd)
{
    // A lease broken in the instant it is held would end the program by the system's default signal:
    // one that is ignored unless handled stands in for it.
    ::fcntl(fd, F_SETSIG, SIGURG);
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN;
}

// Watches "Palm Log", open at fd, until the handheld is done with it (see TakeUpload::settleTime).
TakeUpload::Result::Still WaitUntilDone(int fd)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto still = start;
    struct stat last
    {
    };
    bool first = true;
    for (;;) {
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0)
            return TakeUpload::Result::Still::No;
        if (first || !Unchanged(last, st))
            still = Clock::now();
        first = false;
        last = st;
        HandheldSteps::Reached("upload watched");
        const bool heldOpen = HeldOpenForWriting(fd);
        const auto trusted = TakeUpload::settleTime + TakeUpload::clockStep;
        const bool settled = Clock::now() - still >= TakeUpload::settleTime ||
                             (Before(st.st_mtim, trusted) && Before(st.st_ctim, trusted));
        if (!heldOpen && settled)
            return TakeUpload::Result::Still::No;
        if (Clock::now() - start >= TakeUpload::mostWait)
            return heldOpen ? TakeUpload::Result::Still::HeldOpen : TakeUpload::Result::Still::Changing;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Copies the taken file `id` into the program's folder and gives it the name "Palm Log (previous)".
// Something other than a plain file under a taken file's name was never made by a take, and is left
// alone without a word. Otherwise why not in `copyWhy` (no copy was kept) or `finishWhy` (the copy was
// kept, the taken file not put away), and the taken file stays for the next start.
void Finish(const QString& folder, const QString& id, QString& copyWhy, QString& finishWhy)
{
    const QString taken = TakeUpload::TakenPath(folder, id);
    const int fd = OpenToRead(taken);
    if (fd < 0) {
        copyWhy = Reason(errno);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + TakeUpload::mostWait;
    struct stat read
    {
    };
    bool copied = false;
    if (::fstat(fd, &read) != 0) {
        copyWhy = Reason(errno);
    } else if (S_ISREG(read.st_mode)) {
        // The copy says first where it was taken from: while the taken file is still there, the take
        // is finished from that folder, whichever Palm folder is set by then.
        copyWhy = MergedCopies::WriteNote(id, SettleCopy::Note{folder, {}, {}, std::nullopt});
        while (copyWhy.isEmpty()) {
            const std::optional<QByteArray> bytes = Platform::FileSystem::ReadWhole(fd, LogFile::kMaxFileBytes);
            if (!bytes) {
                copyWhy = errno == EFBIG
                              ? QStringLiteral("at %1 bytes it is far too large to be a log").arg(qint64(read.st_size))
                              : Reason(errno);
                break;
            }
            HandheldSteps::Reached("upload read");
            copyWhy = MergedCopies::WriteCopy(id, *bytes);
            if (!copyWhy.isEmpty())
                break;
            copied = true;
            HandheldSteps::Reached("upload copied");
            // What the handheld wrote to the file after it was read (it may still hold it open) is
            // copied too, before the file is put away.
            struct stat now
            {
            };
            if (::fstat(fd, &now) != 0 || Unchanged(read, now) || std::chrono::steady_clock::now() >= deadline)
                break;
            read = now;
        }
    }
    ::close(fd);
    if (!copied)
        return;
    // A taken file that cannot take the merged one's name goes: the copy holds it, and a taken file
    // left beside a merged copy would be copied and merged again. Either way, the Palm folder is
    // synced before the copy is merged, so that no power cut brings the taken file back after it.
    const QByteArray palm = Native(folder);
    if ((::rename(Native(taken).constData(), Native(TakeUpload::PreviousPath(folder)).constData()) != 0 &&
         ::unlink(Native(taken).constData()) != 0) ||
        !Platform::FileSystem::SyncFolder(palm)) {
        finishWhy = Reason(errno);
        return;
    }
    HandheldSteps::Reached("upload previous");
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

void FinishInto(const QString& folder, const QString& id, TakeUpload::Result& result)
{
    QString copyWhy;
    QString finishWhy;
    Finish(folder, id, copyWhy, finishWhy);
    if (copyWhy.isEmpty() && finishWhy.isEmpty())
        return;
    result.unfinished.insert(id);
    if (!copyWhy.isEmpty())
        result.unfinishedWhy = copyWhy;
    else
        result.notFinishedWhy = finishWhy;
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
    for (const QString& id : TakenIn(folder))
        FinishInto(folder, id, result);
    if (!upload)
        return result;
    if (QString why = CannotTake(folder); !why.isEmpty()) {
        result.notTaken = why;
        return result;
    }
    const int fd = OpenToRead(UploadPath(folder));
    if (fd < 0) {
        // Gone since it was looked at (another copy of the program took it): nothing to take.
        if (errno != ENOENT)
            result.notTaken = Reason(errno);
        return result;
    }
    result.still = WaitUntilDone(fd);
    ::close(fd);
    if (result.still != Result::Still::No)
        return result;
    const QString id = MergedCopies::NewId();
    if (!Platform::FileSystem::RenameNoReplace(Native(UploadPath(folder)), Native(TakenPath(folder, id)))) {
        if (errno != ENOENT)
            result.notTaken = Reason(errno);
        return result;
    }
    result.taken = true;
    // On the disk before anything is copied: a power cut must not bring "Palm Log" back once its
    // entries are merged and saved.
    if (!Platform::FileSystem::SyncFolder(Native(folder))) {
        result.unfinished.insert(id);
        result.notFinishedWhy = Reason(errno);
        return result;
    }
    HandheldSteps::Reached("upload taken");
    FinishInto(folder, id, result);
    return result;
}

TakeUpload::Finished TakeUpload::FinishFrom(const QString& from, const QString& id, Result& result)
{
    struct stat st
    {
    };
    if (::stat(Native(from).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Finished::OutOfReach;
    if (::lstat(Native(TakenPath(from, id)).constData(), &st) != 0)
        return errno == ENOENT ? Finished::Yes : Finished::OutOfReach;
    if (!S_ISREG(st.st_mode))
        return Finished::Yes;
    FinishInto(from, id, result);
    return result.unfinished.contains(id) ? Finished::No : Finished::Yes;
}
