#include "platform/StagedFile.h"

#include "platform/FileSystem.h"

#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

constexpr QByteArrayView kMark = ".strivelog-";
constexpr QByteArrayView kEnd = ".partial";
constexpr qsizetype kRandomLetters = 8;
// The longest name a file system here takes (NAME_MAX on Linux and in most file systems).
constexpr qsizetype kLongestName = 255;

bool RandomLetter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

// The part of a final name a staged name holds: all of it, or as much as leaves room for the rest
// of the staged name, never cut inside a character of several bytes.
QByteArray HeldName(QByteArrayView name)
{
    const qsizetype room = kLongestName - 1 - kMark.size() - kRandomLetters - kEnd.size();
    if (name.size() <= room)
        return name.toByteArray();
    qsizetype cut = room;
    while (cut > 0 && (quint8(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.first(cut).toByteArray();
}

QByteArray NameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

// The file a link at path leads to, through every link, as the file a save writes; path itself when
// it is no link, or when the links never end.
QString ThroughLinks(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// Whether an open(O_TMPFILE) that failed with `error` says that unnamed files are not offered here:
// a file system without them (EOPNOTSUPP), or a kernel that does not know the flag and takes it for a
// folder opened for writing (EISDIR) or for a flag it refuses (EINVAL).
bool NoUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == ENOTSUP || error == EISDIR || error == EINVAL;
}

// Whether a link() that failed with `error` says that the file system keeps no hard links.
bool NoHardLinks(int error)
{
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK;
}

// The name through which an open file, named or not, can be linked to a new name.
QByteArray OpenFilePath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// Takes the lock of the copy that writes the file: 0, or why not (a file system without locks is no
// reason).
int Lock(int fd)
{
    const FileSystem::Lock lock = FileSystem::LockFile(fd, true);
    return lock == FileSystem::Lock::Held || lock == FileSystem::Lock::NoLocks ? 0 : errno;
}

// Removes the staged file at path when it is a leftover: a plain file of this user that no running
// copy holds, still at that name once its lock is taken here.
bool RemoveIfLeft(const QByteArray& path)
{
    struct stat named
    {
    };
    // A device, a pipe or a folder of that name is no staged file, and is never opened.
    if (::lstat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid())
        return false;
    // Opened for writing (nothing is written): a file system that keeps its locks as byte ranges (NFS)
    // gives an exclusive lock only on such a file. One this user may not write stays, as any file that
    // cannot be locked does.
    const int fd = FileSystem::OpenNoWait(AT_FDCWD, path, O_RDWR);
    if (fd < 0)
        return false;
    struct stat held
    {
    };
    // Nobody writes it once it is locked here: unless the name went to another file in between, this
    // is the leftover.
    const bool removed = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
                         FileSystem::SameFile(held, named) &&
                         FileSystem::LockNamed(fd, AT_FDCWD, path) == FileSystem::Lock::Held &&
                         FileSystem::Unlink(AT_FDCWD, path);
    ::close(fd);
    return removed;
}

} // namespace

StagedFile::StagedFile(const QString& path, Links links)
    : final_(QFile::encodeName(links == Links::Follow ? ThroughLinks(path) : path))
{
}

StagedFile::~StagedFile()
{
    Remove();
}

void StagedFile::Remove()
{
    if (fd_ < 0)
        return;
    device_.close();
    // Still locked: no cleaner takes it meanwhile, and the name is still this file's.
    if (!staged_.isEmpty())
        ::unlink(staged_.constData());
    ::close(fd_);
    fd_ = -1;
    staged_.clear();
}

bool StagedFile::Open(mode_t mode)
{
    Remove();
    error_.clear();
    int error = OpenUnnamed(mode);
    if (error != 0 && NoUnnamedFiles(error))
        error = OpenNamed(mode);
    if (error != 0) {
        error_ = FileSystem::Reason(error);
        errno = error;
        return false;
    }
    if (!device_.open(fd_, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        error = errno != 0 ? errno : EIO;
        error_ = device_.errorString();
        Remove();
        errno = error;
        return false;
    }
    return true;
}

// Makes the file without a name, in the final name's folder: 0, or why not.
int StagedFile::OpenUnnamed(mode_t mode)
{
    if (unnamedRefused)
        return EOPNOTSUPP;
    const QByteArray folder = FolderOf(final_);
    int fd = -1;
    if (FileSystem::Fails("open"))
        return errno;
    do {
        fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    // The file takes its name through /proc at Commit: where that is not there to lead to it, it could
    // never get one, and is made with a name instead.
    struct stat through
    {
    };
    if (::stat(OpenFilePath(fd).constData(), &through) != 0) {
        ::close(fd);
        return EOPNOTSUPP;
    }
    // Locked before it has a name: in the moment between its staged name and the final one, no
    // cleaner takes it.
    const int lockError = Lock(fd);
    if (lockError != 0 && !FileSystem::NoLocksHere(lockError)) {
        ::close(fd);
        return lockError;
    }
    fd_ = fd;
    return 0;
}

QByteArray StagedFile::NewStagedName() const
{
    QByteArray letters(kRandomLetters, '0');
    for (char& c : letters) {
        const int n = int(QRandomGenerator::global()->bounded(36));
        c = char(n < 10 ? '0' + n : 'a' + n - 10);
    }
    return FolderOf(final_) + '.' + HeldName(NameOf(final_)) + kMark.toByteArray() + letters + kEnd.toByteArray();
}

// Makes the file under a new staged name: 0, or why not.
int StagedFile::OpenNamed(mode_t mode)
{
    int error = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray staged = NewStagedName();
        const int fd = FileSystem::OpenNoWait(AT_FDCWD, staged, O_RDWR | O_CREAT | O_EXCL, mode);
        if (fd < 0) {
            error = errno;
            if (error == EEXIST || error == EINTR)
                continue;
            break;
        }
        // A cleaner may have found the file in the moment between its making and this lock, and
        // removed it: the lock is then on a file without a name, and another one is made.
        const FileSystem::Lock lock = FileSystem::LockNamed(fd, AT_FDCWD, staged, true);
        if (lock == FileSystem::Lock::Failed) {
            const int lockError = errno;
            ::unlink(staged.constData());
            ::close(fd);
            return lockError;
        }
        if (lock == FileSystem::Lock::NotNamed) {
            error = errno;
            ::close(fd);
            continue;
        }
        // Where the file system keeps no locks, the file is written all the same: no cleaner can lock
        // it either, so none removes it.
        fd_ = fd;
        staged_ = staged;
        return 0;
    }
    return error;
}

QString StagedFile::WriteFailure(const QFileDevice& device, int error)
{
    const QString qt = device.errorString();
    if (!qt.isEmpty() && qt != QLatin1StringView("Unknown error"))
        return qt;
    return error != 0 ? FileSystem::Reason(error) : QString();
}

bool StagedFile::Fail(int error, const QString& why)
{
    error_ = why.isEmpty() ? FileSystem::Reason(error) : why;
    Remove();
    errno = error;
    return false;
}

bool StagedFile::Flush()
{
    if (fd_ < 0)
        return Fail(EBADF, error_);
    errno = 0;
    if (FileSystem::Fails("write") || !device_.flush()) {
        // A write the system cut short (a full disk, a file grown past its limit).
        const int error = errno != 0 ? errno : EIO;
        return Fail(error, WriteFailure(device_, error));
    }
    if (!FileSystem::SyncFile(fd_))
        return Fail(errno, {});
    return true;
}

// Gives an unnamed file a new staged name: a rename, the one step that replaces a file at once, needs
// a name to start from. Until the rename, that name is a staged file as any other, locked.
bool StagedFile::LinkToStagedName()
{
    const QByteArray through = OpenFilePath(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray staged = NewStagedName();
        if (!FileSystem::Fails("link") &&
            ::linkat(AT_FDCWD, through.constData(), AT_FDCWD, staged.constData(), AT_SYMLINK_FOLLOW) == 0) {
            staged_ = staged;
            return true;
        }
        if (errno != EEXIST && errno != EINTR)
            return false;
    }
    errno = EEXIST;
    return false;
}

bool StagedFile::Commit()
{
    if (!Flush())
        return false;
    if (beforeRename)
        beforeRename(FinalPath());
    if (Unnamed()) {
        if (!LinkToStagedName())
            return Fail(errno, {});
        if (whileStagedName)
            whileStagedName(StagedPath());
    }
    // rename() replaces a link at the final name itself, never what it leads to.
    if (!FileSystem::Rename(AT_FDCWD, staged_, final_))
        return Fail(errno, {});
    // The file has its name now: closing it drops the lock. The rename is on the disk once the
    // folder is synced.
    staged_.clear();
    Remove();
    folderSynced_ = FileSystem::SyncFolderOf(final_);
    return true;
}

bool StagedFile::CommitAsNew(const QString& path)
{
    if (!Flush())
        return false;
    const QByteArray name = QFile::encodeName(path);
    // A hard link takes a name only where none is; the staged name, if any, goes once it is made.
    const bool made = FileSystem::Fails("link")   ? false
                      : Unnamed() ? ::linkat(AT_FDCWD, OpenFilePath(fd_).constData(), AT_FDCWD, name.constData(),
                                           AT_SYMLINK_FOLLOW) == 0
                                : ::link(staged_.constData(), name.constData()) == 0;
    if (made) {
        Remove();
        folderSynced_ = FileSystem::SyncFolderOf(name);
        return true;
    }
    int error = errno;
    // A file system without hard links gets a rename of the staged name instead.
    if (error != EEXIST && !Unnamed() && NoHardLinks(error)) {
        if (FileSystem::RenameNoReplace(staged_, name)) {
            Release();
            folderSynced_ = FileSystem::SyncFolderOf(name);
            return true;
        }
        error = errno;
    }
    if (error != EEXIST)
        return Fail(error, {});
    error_ = FileSystem::Reason(error);
    errno = error;
    return false;
}

void StagedFile::Release()
{
    staged_.clear();
    Remove();
}

QByteArray StagedFile::MeantName(QByteArrayView stagedName)
{
    const qsizetype tail = kMark.size() + kRandomLetters + kEnd.size();
    if (stagedName.size() <= 1 + tail || stagedName.front() != '.' || !stagedName.endsWith(kEnd))
        return {};
    const QByteArrayView rest = stagedName.last(tail);
    if (!rest.startsWith(kMark))
        return {};
    for (const char c : rest.sliced(kMark.size(), kRandomLetters)) {
        if (!RandomLetter(c))
            return {};
    }
    return stagedName.sliced(1, stagedName.size() - 1 - tail).toByteArray();
}

int StagedFile::RemoveLeftoversIn(const QString& folder, const std::function<bool(QByteArrayView name)>& meant)
{
    QByteArray native = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (!native.endsWith('/'))
        native += '/';
    DIR* dir = ::opendir(native.constData());
    if (dir == nullptr)
        return 0;
    QList<QByteArray> found;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const QByteArray meantName = MeantName(name);
        if (!meantName.isNull() && meant(meantName))
            found.append(name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const QByteArray& name : found) {
        if (RemoveIfLeft(native + name))
            ++removed;
    }
    return removed;
}

int StagedFile::RemoveLeftovers(const QString& path, Links links)
{
    int removed = 0;
    QList<QByteArray> finals{QFile::encodeName(path)};
    if (links == Links::Follow) {
        const QByteArray through = QFile::encodeName(ThroughLinks(path));
        if (through != finals.front())
            finals.append(through);
    }
    for (const QByteArray& final : finals) {
        const QByteArray held = HeldName(NameOf(final));
        if (held.isEmpty())
            continue;
        removed += RemoveLeftoversIn(QFile::decodeName(FolderOf(final)),
                                     [&held](QByteArrayView name) { return name == held; });
    }
    return removed;
}

} // namespace Platform
