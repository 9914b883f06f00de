#include "handheld/MergedCopies.h"

#include "app/LogFile.h"
#include "handheld/HandheldSteps.h"
#include "platform/PreferencesFolder.h"
#include "platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFolderName = QStringLiteral("Strivelog Merged Uploads");
const QString kLockName = QStringLiteral("lock");
const QString kCopyEnd = QStringLiteral(".upload");
const QString kNoteEnd = QStringLiteral(".note");

struct Held
{
    QString id;
    int fd = -1;
    bool inLog = false;
};
// The copies this program holds, in the order it came to hold them. Only the window's thread
// touches it.
QList<Held>& HeldCopies()
{
    static QList<Held> held;
    return held;
}
Held* Find(const QString& id)
{
    for (Held& held : HeldCopies()) {
        if (held.id == id)
            return &held;
    }
    return nullptr;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

int OpenNoWait(const QString& path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do {
        fd = ::open(Native(path).constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool NoLocksHere(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

enum class Locked { Yes, Busy, NoLocks, Failed };
Locked LockNow(int fd)
{
    for (;;) {
        const int done =
            HandheldSteps::flock ? HandheldSteps::flock(fd, LOCK_EX | LOCK_NB) : ::flock(fd, LOCK_EX | LOCK_NB);
        if (done == 0)
            return Locked::Yes;
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return Locked::Busy;
        return NoLocksHere(errno) ? Locked::NoLocks : Locked::Failed;
    }
}

// A plain file of this user's own, open at fd.
bool OursAndPlain(int fd)
{
    struct stat st
    {
    };
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

QStringList NamesIn(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(Native(folder).constData());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir))
        names.append(QFile::decodeName(entry->d_name));
    ::closedir(dir);
    return names;
}

// The copy's id when `name` is a copy's or a note's name with that ending.
QString IdOf(const QString& name, const QString& end)
{
    if (!name.endsWith(end))
        return {};
    const QString id = name.chopped(end.size());
    return MergedCopies::IsId(id) ? id : QString();
}

bool Exists(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(Native(path).constData(), &st) == 0;
}

// A file written whole, in place of the file at path (never through a link there).
QString WriteWhole(Platform::StagedFile& staged, const QByteArray& bytes)
{
    if (!staged.Open(0600))
        return staged.ErrorString();
    errno = 0;
    if (staged.Device().write(bytes) != bytes.size() || !staged.Device().flush()) {
        const QString why = Platform::StagedFile::WriteFailure(staged.Device(), errno);
        staged.Discard();
        return why.isEmpty() ? SystemReason(EIO) : why;
    }
    return {};
}

QString CommitFailure(const Platform::StagedFile& staged)
{
    const int error = errno;
    if (!staged.ErrorString().isEmpty())
        return staged.ErrorString();
    return SystemReason(error != 0 ? error : EIO);
}

} // namespace

QString MergedCopies::Folder()
{
    const QString prefs = Platform::PreferencesFolder();
    return prefs.isEmpty() ? QString() : prefs + kFolderName;
}

QString MergedCopies::Ready()
{
    const QString folder = Folder();
    if (folder.isEmpty())
        return QStringLiteral("there is no settings folder");
    struct stat st
    {
    };
    if (::lstat(Native(folder).constData(), &st) != 0) {
        if (::mkdir(Native(folder).constData(), 0700) == 0)
            return {};
        return SystemReason(errno);
    }
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("something that is not a folder is in its place");
    if (::faccessat(AT_FDCWD, Native(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return SystemReason(errno);
    return {};
}

QString MergedCopies::TakeLock::UnusableLock(const QString& path, const QString& why)
{
    return QStringLiteral("Strivelog cannot use its lock file \"%1\" (%2); please remove that file")
        .arg(QDir::toNativeSeparators(path), why);
}

QString MergedCopies::TakeLock::NotItsOwn()
{
    return QStringLiteral("it is not a file of Strivelog's own");
}

MergedCopies::TakeLock::TakeLock()
{
    const QString path = Folder() + QLatin1Char('/') + kLockName;
    fd_ = OpenNoWait(path, O_RDWR | O_CREAT, 0600);
    if (fd_ < 0 || !OursAndPlain(fd_)) {
        const int error = fd_ < 0 ? errno : EPERM;
        problem = UnusableLock(path, fd_ < 0 ? SystemReason(error) : NotItsOwn());
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + lockWait;
    for (;;) {
        const Locked locked = LockNow(fd_);
        if (locked == Locked::Yes || locked == Locked::NoLocks)
            break;
        if (locked == Locked::Failed || std::chrono::steady_clock::now() >= deadline) {
            problem = locked == Locked::Failed ? QStringLiteral("Strivelog cannot lock its lock file \"%1\" (%2)")
                                                     .arg(QDir::toNativeSeparators(path), SystemReason(errno))
                                               : QStringLiteral("another copy of Strivelog is busy merging them");
            ::close(fd_);
            fd_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

MergedCopies::TakeLock::~TakeLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString MergedCopies::NewId()
{
    const quint64 number = QRandomGenerator::system()->generate64();
    return QStringLiteral("%1").arg(number, 16, 16, QLatin1Char('0'));
}

bool MergedCopies::IsId(const QString& text)
{
    return text.size() == 16 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); });
}

QString MergedCopies::CopyPath(const QString& id)
{
    return Folder() + QLatin1Char('/') + id + kCopyEnd;
}

QString MergedCopies::NotePath(const QString& id)
{
    return Folder() + QLatin1Char('/') + id + kNoteEnd;
}

QString MergedCopies::WriteCopy(const QString& id, const QByteArray& bytes)
{
    Platform::StagedFile staged(CopyPath(id));
    if (QString why = WriteWhole(staged, bytes); !why.isEmpty())
        return why;
    // Held from before it has a name: no other start can claim it in between.
    const int fd = ::fcntl(staged.Handle(), F_DUPFD_CLOEXEC, 0);
    const Locked locked = fd < 0 ? Locked::Failed : LockNow(fd);
    if (locked == Locked::Failed || locked == Locked::Busy) {
        const QString why = SystemReason(errno);
        if (fd >= 0)
            ::close(fd);
        staged.Discard();
        return why;
    }
    errno = 0;
    if (!staged.Commit()) {
        const QString why = CommitFailure(staged);
        ::close(fd);
        return why;
    }
    if (Held* old = Find(id)) {
        ::close(old->fd);
        old->fd = fd;
        old->inLog = false;
    } else {
        HeldCopies().append({id, fd, false});
    }
    return {};
}

QStringList MergedCopies::Claim(const QSet<QString>& unfinished)
{
    const QString folder = Folder();
    const QStringList names = NamesIn(folder);
    for (const QString& name : names) {
        const QString id = IdOf(name, kCopyEnd);
        if (id.isEmpty() || Find(id) != nullptr)
            continue;
        const int fd = OpenNoWait(CopyPath(id), O_RDWR);
        if (fd < 0)
            continue;
        const Locked locked = OursAndPlain(fd) ? LockNow(fd) : Locked::Failed;
        if (locked == Locked::Yes || locked == Locked::NoLocks)
            HeldCopies().append({id, fd, false});
        else
            ::close(fd);
    }
    // A note whose copy went (a program ended between the two removals) says nothing any more.
    for (const QString& name : names) {
        const QString id = IdOf(name, kNoteEnd);
        if (!id.isEmpty() && Find(id) == nullptr && !Exists(CopyPath(id)))
            ::unlink(Native(NotePath(id)).constData());
    }
    Platform::StagedFile::RemoveLeftoversIn(folder + QLatin1Char('/'), [](QByteArrayView) { return true; });
    QStringList ids;
    for (const Held& held : HeldCopies()) {
        if (!unfinished.contains(held.id))
            ids.append(held.id);
    }
    return ids;
}

std::optional<QByteArray> MergedCopies::Bytes(const QString& id, QString& why)
{
    const Held* held = Find(id);
    struct stat st
    {
    };
    if (held == nullptr || ::fstat(held->fd, &st) != 0) {
        why = SystemReason(held == nullptr ? EBADF : errno);
        return std::nullopt;
    }
    if (st.st_size > LogFile::kMaxFileBytes) {
        why = QStringLiteral("at %1 bytes it is far too large to be a log").arg(qint64(st.st_size));
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t got = ::pread(held->fd, bytes.data() + at, size_t(bytes.size() - at), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            why = SystemReason(got < 0 ? errno : EIO);
            return std::nullopt;
        }
        at += qsizetype(got);
    }
    return bytes;
}

MergedCopies::ReadNote MergedCopies::Note(const QString& id)
{
    const int fd = OpenNoWait(NotePath(id), O_RDONLY);
    if (fd < 0)
        return {std::nullopt, errno != ENOENT};
    ReadNote read;
    if (!OursAndPlain(fd)) {
        ::close(fd);
        read.damaged = true;
        return read;
    }
    QByteArray bytes(64 * 1024 + 1, Qt::Uninitialized);
    qsizetype at = 0;
    for (;;) {
        const ssize_t got = ::read(fd, bytes.data() + at, size_t(bytes.size() - at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || (at += qsizetype(got)) == bytes.size())
            break;
    }
    ::close(fd);
    bytes.truncate(at);
    read.note = SettleCopy::Parse(bytes);
    read.damaged = !read.note.has_value();
    return read;
}

QString MergedCopies::WriteNote(const QString& id, const SettleCopy::Note& note)
{
    Platform::StagedFile staged(NotePath(id));
    if (QString why = WriteWhole(staged, SettleCopy::Text(note)); !why.isEmpty())
        return why;
    errno = 0;
    if (!staged.Commit())
        return CommitFailure(staged);
    return {};
}

QStringList MergedCopies::InLog()
{
    QStringList ids;
    for (const Held& held : HeldCopies()) {
        if (held.inLog)
            ids.append(held.id);
    }
    return ids;
}

void MergedCopies::SetInLog(const QString& id)
{
    if (Held* held = Find(id))
        held->inLog = true;
}

void MergedCopies::LeftTheLog()
{
    for (Held& held : HeldCopies())
        held.inLog = false;
}

QString MergedCopies::Remove(const QString& id)
{
    Held* held = Find(id);
    if (held == nullptr)
        return {};
    held->inLog = false;
    if (::unlink(Native(CopyPath(id)).constData()) != 0 && errno != ENOENT)
        return SystemReason(errno);
    HandheldSteps::Reached("copy removed");
    ::unlink(Native(NotePath(id)).constData());
    ::close(held->fd);
    HeldCopies().removeIf([&id](const Held& h) { return h.id == id; });
    return {};
}

void MergedCopies::LetGoAll()
{
    for (const Held& held : HeldCopies())
        ::close(held.fd);
    HeldCopies().clear();
}
