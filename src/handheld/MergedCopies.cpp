#include "handheld/MergedCopies.h"

#include "app/LogFile.h"
#include "handheld/HandheldSteps.h"
#include "handheld/HeldCopies.h"
#include "platform/FileSystem.h"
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

using Platform::FileSystem::Native;
using Platform::FileSystem::Reason;

int OpenNoWait(const QString& path, int flags, mode_t mode = 0)
{
    return Platform::FileSystem::OpenNoWait(AT_FDCWD, Native(path), flags, mode);
}

using Platform::FileSystem::Lock;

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
    return Platform::FileSystem::StatAt(AT_FDCWD, Native(path), st) || errno != ENOENT;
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
        return why.isEmpty() ? Reason(EIO) : why;
    }
    return {};
}

QString CommitFailure(const Platform::StagedFile& staged)
{
    const int error = errno;
    if (!staged.ErrorString().isEmpty())
        return staged.ErrorString();
    return Reason(error != 0 ? error : EIO);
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
        return QStringLiteral("there is no settings folder to keep them in");
    struct stat st
    {
    };
    if (::lstat(Native(folder).constData(), &st) != 0 && !Platform::FileSystem::MakeFolder(Native(folder), 0700))
        return QStringLiteral("that folder could not be made (%1)").arg(Reason(errno));
    if (::lstat(Native(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return QStringLiteral("something that is not a folder is in its place; please move it away");
    if (::faccessat(AT_FDCWD, Native(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QStringLiteral("Strivelog may not write in that folder (%1)").arg(Reason(errno));
    // Nothing in the folder is relied on before the folder's own name is on the disk. Synced at each
    // start, so that one whose sync failed after the folder was made is not taken as on the disk.
    if (!Platform::FileSystem::SyncFolderOf(Native(folder)))
        return QStringLiteral("that folder could not be kept on the disk (%1)").arg(Reason(errno));
    return {};
}

QString MergedCopies::TakeLock::UnusableLock(const QString& path, const QString& why)
{
    struct stat st
    {
    };
    const bool folder = ::lstat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    return QStringLiteral("Strivelog cannot use its lock file \"%1\" (%2); please remove that %3")
        .arg(QDir::toNativeSeparators(path), why, folder ? QStringLiteral("folder") : QStringLiteral("file"));
}

QString MergedCopies::TakeLock::NotItsOwn()
{
    return QStringLiteral("it is not a file of Strivelog's own");
}

MergedCopies::TakeLock::TakeLock()
{
    const QString path = Folder() + QLatin1Char('/') + kLockName;
    const auto deadline = std::chrono::steady_clock::now() + lockWait;
    for (;;) {
        const int fd = OpenNoWait(path, O_RDWR | O_CREAT, 0600);
        if (fd < 0 || !OursAndPlain(fd)) {
            problem = UnusableLock(path, fd < 0 ? Reason(errno) : NotItsOwn());
            if (fd >= 0)
                ::close(fd);
            return;
        }
        const Lock lock = Platform::FileSystem::LockNamed(fd, AT_FDCWD, Native(path));
        if (lock == Lock::Held || lock == Lock::NoLocks) {
            fd_ = fd;
            return;
        }
        const int error = errno;
        ::close(fd);
        if (lock == Lock::Failed) {
            problem = QStringLiteral("Strivelog cannot lock its lock file \"%1\" (%2)")
                          .arg(QDir::toNativeSeparators(path), Reason(error));
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            problem = QStringLiteral("another copy of Strivelog is busy merging them");
            return;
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
    const Lock locked = fd < 0 ? Lock::Failed : Platform::FileSystem::LockFile(fd);
    if (locked != Lock::Held && locked != Lock::NoLocks) {
        const QString why = Reason(errno);
        if (fd >= 0)
            ::close(fd);
        staged.Discard();
        return why;
    }
    errno = 0;
    if (!staged.Commit() || !staged.FolderSynced()) {
        const QString why = CommitFailure(staged);
        ::close(fd);
        return why;
    }
    HeldCopies::Hold(id, fd);
    return {};
}

namespace {

// Holds the copy `id` when no running copy of the program holds it: open, locked, and still the file
// its name names once locked (a copy another program removed in between is no copy any more).
bool HoldNow(const QString& id)
{
    const QString path = MergedCopies::CopyPath(id);
    const int fd = OpenNoWait(path, O_RDWR);
    if (fd < 0)
        return false;
    const Lock lock = OursAndPlain(fd) ? Platform::FileSystem::LockNamed(fd, AT_FDCWD, Native(path)) : Lock::Failed;
    if (lock != Lock::Held && lock != Lock::NoLocks) {
        ::close(fd);
        return false;
    }
    HeldCopies::Hold(id, fd);
    return true;
}

// The copies in the folder, by their ids.
QStringList CopiesIn(const QStringList& names)
{
    QStringList ids;
    for (const QString& name : names) {
        if (const QString id = IdOf(name, kCopyEnd); !id.isEmpty())
            ids.append(id);
    }
    return ids;
}

bool SameLog(const QString& a, const QString& b)
{
    return a == b || LogFile::SameFile(a, b);
}

// Notes the copy `id` against its log file as `file`, which does not hold its entries: the next start
// merges it whole.
void NoteWithout(const QString& id, SettleCopy::Note note, const LogDiskState& file)
{
    note.before = SettleCopy::LogBytes::Of(file);
    note.after.reset();
    MergedCopies::WriteNote(id, note);
}

} // namespace

bool MergedCopies::AnyKept()
{
    const QStringList names = NamesIn(Folder());
    return !CopiesIn(names).isEmpty() ||
           std::any_of(names.begin(), names.end(), [](const QString& name) { return !IdOf(name, kNoteEnd).isEmpty(); });
}

QList<MergedCopies::NotedTake> MergedCopies::TakesWithoutCopy()
{
    QStringList names = NamesIn(Folder());
    names.sort();
    QList<NotedTake> takes;
    for (const QString& name : names) {
        const QString id = IdOf(name, kNoteEnd);
        if (id.isEmpty() || HeldCopies::Holds(id) || Exists(CopyPath(id)))
            continue;
        const ReadNote read = Note(id);
        if (read.note && !SettleCopy::Merged(read.note) && !read.note->from.isEmpty())
            takes.append({id, *read.note});
    }
    return takes;
}

void MergedCopies::ForgetTake(const QString& id)
{
    // Should it stay, the next start finds no taken file of its name in that folder, and it goes then.
    Platform::FileSystem::Unlink(AT_FDCWD, Native(NotePath(id)));
}

QStringList MergedCopies::Claim()
{
    const QString folder = Folder();
    const QStringList names = NamesIn(folder);
    for (const QString& id : CopiesIn(names)) {
        if (!HeldCopies::Holds(id))
            HoldNow(id);
    }
    // A note whose copy went says nothing any more: a merged copy's, when a program ended between the
    // two removals. A take's note stays while its take is not known to be finished: the entries may
    // be under the taken file's name, and the note is what leads a later start there.
    for (const QString& name : names) {
        const QString id = IdOf(name, kNoteEnd);
        if (id.isEmpty() || HeldCopies::Holds(id) || Exists(CopyPath(id)))
            continue;
        const ReadNote read = Note(id);
        if (!read.note || SettleCopy::Merged(read.note) || read.note->finished)
            Platform::FileSystem::Unlink(AT_FDCWD, Native(NotePath(id)));
    }
    Platform::StagedFile::RemoveLeftoversIn(folder + QLatin1Char('/'), [](QByteArrayView) { return true; });
    return HeldCopies::All();
}

std::optional<QByteArray> MergedCopies::Bytes(const QString& id, QString& why)
{
    const int fd = HeldCopies::Handle(id);
    std::optional<QByteArray> bytes;
    errno = EBADF;
    if (fd >= 0)
        bytes = Platform::FileSystem::ReadWhole(fd, LogFile::kMaxFileBytes);
    if (!bytes)
        why = errno == EFBIG ? QStringLiteral("it is far too large to be a log") : Reason(errno);
    return bytes;
}

MergedCopies::ReadNote MergedCopies::Note(const QString& id)
{
    const int fd = OpenNoWait(NotePath(id), O_RDONLY);
    if (fd < 0)
        return {std::nullopt, errno != ENOENT};
    ReadNote read;
    // A note is a few hundred bytes; anything far larger in its place is no note.
    const std::optional<QByteArray> bytes =
        OursAndPlain(fd) ? Platform::FileSystem::ReadWhole(fd, 64 * 1024) : std::nullopt;
    ::close(fd);
    if (bytes)
        read.note = SettleCopy::Parse(*bytes);
    read.damaged = !read.note.has_value();
    return read;
}

QString MergedCopies::WriteNote(const QString& id, const SettleCopy::Note& note)
{
    Platform::StagedFile staged(NotePath(id));
    if (QString why = WriteWhole(staged, SettleCopy::Text(note)); !why.isEmpty())
        return why;
    errno = 0;
    // A note whose name may not survive a power cut is no note: what it says is not known to hold.
    if (!staged.Commit() || !staged.FolderSynced())
        return CommitFailure(staged);
    return {};
}

QStringList MergedCopies::InLog()
{
    return HeldCopies::InLog();
}

void MergedCopies::SetInLog(const QString& id)
{
    HeldCopies::SetInLog(id, true);
}

void MergedCopies::LeftTheLog()
{
    for (const QString& id : HeldCopies::InLog()) {
        HeldCopies::SetInLog(id, false);
        const ReadNote read = Note(id);
        if (!SettleCopy::Merged(read.note))
            continue;
        SettleCopy::Note note = *read.note;
        const LogDiskState now = LogFile::DiskStateOf(note.log);
        const SettleCopy::Verdict verdict = SettleCopy::Judge(note, false, now);
        if (verdict == SettleCopy::Verdict::Saved) {
            Remove(id);
            continue;
        }
        // A save of this program's put a file holding the entries in place, and another program changed
        // it since: the file may hold them still, and the next start looks for them.
        if (verdict == SettleCopy::Verdict::Unsure && note.after)
            continue;
        // Otherwise, whatever the file holds now, it is not this copy's entries: this program held them
        // alone, and never saved them there.
        NoteWithout(id, note, now);
    }
}

void MergedCopies::SettleAgainst(const QString& path, const LogDiskState& now)
{
    const QStringList inLog = HeldCopies::InLog();
    for (const QString& id : CopiesIn(NamesIn(Folder()))) {
        if (inLog.contains(id))
            continue;
        const ReadNote read = Note(id);
        if (!SettleCopy::Merged(read.note) || !SameLog(read.note->log, path) ||
            SettleCopy::Judge(read.note, false, now) != SettleCopy::Verdict::Saved)
            continue;
        if (HeldCopies::Holds(id) || HoldNow(id))
            Remove(id);
    }
}

void MergedCopies::SavedWithout(const QString& path, const LogDiskState& written)
{
    const QStringList inLog = HeldCopies::InLog();
    for (const QString& id : HeldCopies::All()) {
        if (inLog.contains(id))
            continue;
        const ReadNote read = Note(id);
        if (!SettleCopy::Merged(read.note) || !SameLog(read.note->log, path))
            continue;
        NoteWithout(id, *read.note, written);
    }
}

QString MergedCopies::Remove(const QString& id)
{
    if (!HeldCopies::Holds(id))
        return {};
    // Until its removal is on the disk, the copy stays held, and in the log in memory when it was:
    // the next save notes it again and removes it then, and a start after a power cut finds its
    // note. The note goes only once the copy's removal is on the disk: a copy back after a power cut
    // without its note would be merged as new.
    if ((!Platform::FileSystem::Unlink(AT_FDCWD, Native(CopyPath(id))) && errno != ENOENT) ||
        !Platform::FileSystem::SyncFolder(Native(Folder())))
        return Reason(errno);
    HandheldSteps::Reached("copy removed");
    Platform::FileSystem::Unlink(AT_FDCWD, Native(NotePath(id)));
    HeldCopies::LetGo(id);
    return {};
}

void MergedCopies::LetGoAll()
{
    HeldCopies::LetGoAll();
}
