#include "app/ContentHash.h"
#include "app/LineEnds.h"
#include "app/LogFile.h"
#include "platform/FileSystem.h"
#include "platform/RegularFile.h"
#include "platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Passes what is written on to a device and hashes it on the way.
class HashingDevice final : public QIODevice
{
public:
    explicit HashingDevice(QIODevice& out) : out_(out)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    const ContentHash& Hash() const { return hash_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override
    {
        const qint64 written = out_.write(data, n);
        if (written > 0)
            hash_.Add(data, written);
        return written;
    }

private:
    QIODevice& out_;
    ContentHash hash_;
};

FileTime TimeOf(const struct timespec& t)
{
    return {qint64(t.tv_sec), qint64(t.tv_nsec)};
}

// Where a save to path writes: the file a link leads to, through every link (the new file is made
// beside it and renamed over it, see Platform::StagedFile::Links::Follow), or path itself.
QFileInfo WrittenFile(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? QFileInfo(path) : info;
}

// Whether a folder lets this user create files in it.
bool FolderTakesNewFiles(const QString& folder)
{
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

LogFile::ReadResult CannotRead(const QString& path, const QString& why)
{
    LogFile::ReadResult r;
    r.message = QStringLiteral("Could not open \"%1\": %2. The log in memory was not changed.").arg(Shown(path), why);
    return r;
}

// Why a write or a commit failed, in the system's own words ("No space left on device", "File too
// large"): the error number is read at once, before anything else can change it.
class SystemError
{
public:
    SystemError() { errno = 0; }
    QString Text(const QFileDevice& file) const
    {
        const QString why = Platform::StagedFile::WriteFailure(file, errno);
        return why.isEmpty() ? QStringLiteral("the system gave no reason") : why;
    }
};

LogFile::SaveResult CannotSave(const QString& path, const QString& why)
{
    LogFile::SaveResult r;
    r.message =
        QStringLiteral("Could not save the log to \"%1\": %2. The file on disk was not changed.").arg(Shown(path), why);
    return r;
}

// The backup copy, written completely beside the old backup and put in its place only when
// committed, so a failed copy leaves the old backup. Normally written where a link at the backup
// name leads (the new file is made beside that file and renamed over it); a backup name that is a
// link to the log itself gets the link replaced by a file of its own instead, since writing through
// it would put the old log back over the new.
class StagedBackup
{
public:
    // mode: the permissions the copy gets, the log's own, set before a byte is written to it.
    StagedBackup(const QString& path, bool replaceLink, mode_t mode)
        : path_(path), replaceLink_(replaceLink),
          file_(path, replaceLink ? Platform::StagedFile::Links::Replace : Platform::StagedFile::Links::Follow),
          mode_(mode)
    {
    }
    QFileDevice& Device() { return file_.Device(); }
    // Why Open or Commit failed, the error number read by `error` as it failed.
    QString Why(const SystemError& error)
    {
        if (!refused_.isEmpty())
            return refused_;
        return file_.ErrorString().isEmpty() ? error.Text(Device()) : file_.ErrorString();
    }
    bool Open()
    {
        // A backup the user keeps from being written stays as it is (renaming over it needs no right
        // to it).
        const QFileInfo existing(path_);
        if (!replaceLink_ && existing.exists() && !existing.isWritable()) {
            refused_ = QStringLiteral("Existing file %1 is not writable").arg(path_);
            return false;
        }
        // Made for the owner alone: the log's own permissions, which may let others read what the log
        // keeps from them, or not, come before any byte.
        if (!file_.Open(0600))
            return false;
        if (::fchmod(file_.Handle(), mode_) == 0)
            return true;
        const int error = errno;
        file_.Discard();
        errno = error;
        return false;
    }
    bool Commit() { return file_.Commit(); }

private:
    QString path_;
    bool replaceLink_;
    QString refused_;
    Platform::StagedFile file_;
    mode_t mode_;
};

// Takes from a new file, still open, every permission for the group and for others that the file at
// logPath lacks; what the owner may do stays as the new file has it. Nothing to do when there is no
// such file (an untitled or new log).
bool NoMoreReadableThan(QFileDevice& file, const QString& logPath)
{
    struct stat log
    {
    };
    if (logPath == QLatin1StringView("-") || ::stat(QFile::encodeName(logPath).constData(), &log) != 0 ||
        !S_ISREG(log.st_mode))
        return true;
    struct stat now
    {
    };
    if (::fstat(file.handle(), &now) != 0)
        return false;
    const mode_t mode = (now.st_mode & 0700) | (now.st_mode & log.st_mode & 0077);
    return mode == (now.st_mode & 0777) || ::fchmod(file.handle(), mode) == 0;
}

LogFile::SaveResult ChangedOnDisk(const QString& path, const LogDiskState& found)
{
    LogFile::SaveResult r;
    r.changedOnDisk = true;
    r.found = found;
    r.message = QStringLiteral("\"%1\" was changed by another program; nothing was written.").arg(Shown(path));
    return r;
}

// The last look at the file before it is replaced: whether it changed since `seen`, the first look
// of this save, into something other than `expected`, the file as this program last read or wrote
// it. The file's status tells at once that it is untouched; a touched file is read again, since the
// same bytes written again lose nothing. A file that keeps changing while it is read counts as
// changed. `seen` becomes the file as this look found it.
bool ChangedSinceFirstLook(const LogDiskState& expected, LogDiskState& seen, const QString& path)
{
    for (int look = 0; look < 3; ++look) {
        if (seen.UntouchedIn(LogFile::StatusOf(path)))
            return false;
        seen = LogFile::DiskStateOf(path);
        if (expected.ChangedInto(seen))
            return true;
    }
    return true;
}

// Stages a copy of the log file as last saved at the backup path (see StagedBackup).
std::unique_ptr<StagedBackup> StageBackup(const QString& logPath, const QString& backupPath, QStringList& warnings)
{
    const QFileInfo old(logPath);
    // A log never saved before (a new log) has nothing to copy.
    if (!old.exists())
        return nullptr;
    const auto warn = [&](const QString& why) {
        warnings << QStringLiteral("The backup copy \"%1\" could not be made: %2. The log was saved without it.")
                        .arg(Shown(backupPath), why);
    };
    // A backup name that leads to the log file itself: a link is replaced by a file of its own; the
    // log's own name being a link to the backup name, the backup would be the log, and is not made.
    const QFileInfo backupInfo(backupPath);
    const bool backupIsTheLog = LogFile::SameFile(backupPath, logPath);
    if (backupIsTheLog && !backupInfo.isSymLink()) {
        warn(QStringLiteral("that name is the log file itself (the log's name leads to it)"));
        return nullptr;
    }
    QFile in(logPath);
    struct stat st
    {
    };
    if (!old.isFile() || !in.open(QIODevice::ReadOnly) || ::fstat(in.handle(), &st) != 0) {
        warn(old.isFile() ? in.errorString() : QStringLiteral("the log is not a plain file"));
        return nullptr;
    }
    auto backup = std::make_unique<StagedBackup>(backupPath, backupIsTheLog, st.st_mode & 0777);
    const SystemError error;
    if (!backup->Open()) {
        warn(backup->Why(error));
        return nullptr;
    }
    // Copied in chunks: a big log needs no second copy of itself in memory.
    QByteArray chunk(qsizetype(1) << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0) {
            warn(in.errorString());
            return nullptr;
        }
        if (got == 0)
            break;
        if (backup->Device().write(chunk.constData(), got) != got) {
            warn(backup->Device().errorString());
            return nullptr; // the unfinished copy is removed with its staging file
        }
    }
    if (!backup->Device().flush()) {
        warn(backup->Device().errorString());
        return nullptr;
    }
    return backup;
}

} // namespace

LogFile::ReadResult LogFile::Read(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || path == QLatin1StringView("-")) {
        ReadResult r;
        r.message = QStringLiteral("There is no saved version of this log to read: it has never been saved to a file. "
                                   "The log in memory was not changed.");
        return r;
    }
    if (!info.exists())
        return CannotRead(path, QStringLiteral("there is no such file"));
    if (!info.isFile())
        return CannotRead(path, QStringLiteral("it is not a plain file"));
    Platform::RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CannotRead(path, file.errorString());
    if (file.size() > kMaxFileBytes)
        return CannotRead(path, QStringLiteral("at %1 bytes it is far too large to be a log").arg(file.size()));
    return ReadDevice(file, Shown(path));
}

QString LogFile::BackupPath(const QString& logPath)
{
    if (logPath.size() < 4 || !logPath.endsWith(QLatin1StringView(".kov"), Qt::CaseInsensitive))
        return {};
    return logPath.chopped(4) + QLatin1StringView(".bak");
}

bool LogFile::WantsBackup(const QString& logPath)
{
    return Globals::prefs[Globals::kBackupCopy] == 1 && !BackupPath(logPath).isEmpty();
}

bool LogFile::SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // A file not created yet can only be named the same way.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

void LogFile::RemoveSaveLeftovers(const QString& logPath)
{
    if (logPath.isEmpty() || logPath == QLatin1StringView("-"))
        return;
    // The copy of the file as it was found is staged under the log's own name (see CopyAsFound).
    Platform::StagedFile::RemoveLeftovers(logPath, Platform::StagedFile::Links::Follow);
    Platform::StagedFile::RemoveLeftovers(QFileInfo(logPath).canonicalFilePath());
    const QString backupPath = BackupPath(logPath);
    if (!backupPath.isEmpty())
        Platform::StagedFile::RemoveLeftovers(backupPath, Platform::StagedFile::Links::Follow);
}

bool LogDiskState::ChangedInto(const LogDiskState& now) const
{
    if (!now.exists)
        return false;
    return !exists || now.size != size || now.hash != hash;
}

bool LogDiskState::UntouchedIn(const LogDiskState& now) const
{
    if (!exists || !now.exists)
        return exists == now.exists;
    return now.size == size && now.modified == modified && now.statusChanged == statusChanged && now.device == device &&
           now.inode == inode;
}

namespace {

void SetStatus(LogDiskState& state, const struct stat& st)
{
    state.exists = true;
    state.modified = TimeOf(st.st_mtim);
    state.statusChanged = TimeOf(st.st_ctim);
    state.device = quint64(st.st_dev);
    state.inode = quint64(st.st_ino);
    state.size = S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

} // namespace

LogDiskState LogFile::StatusOf(const QString& path)
{
    LogDiskState state;
    state.path = QFileInfo(path).absoluteFilePath();
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        SetStatus(state, st);
    return state;
}

LogDiskState LogFile::DiskStateOf(const QString& path)
{
    LogDiskState state = StatusOf(path);
    if (!state.exists || state.size < 0)
        return state;
    QFile file(path);
    struct stat st
    {
    };
    // The status of the very file that is read, not of whatever the name leads to a moment later.
    if (!file.open(QIODevice::ReadOnly) || ::fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode))
        return state;
    SetStatus(state, st);
    ContentHash hash;
    QByteArray chunk(kReadChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got <= 0)
            break;
        hash.Add(chunk.constData(), got);
    }
    state.size = hash.Total();
    state.hash = hash.Result();
    return state;
}

QHash<QString, QList<bool>> LogFile::Latin1OrderOf(QByteArrayView bytes, const QSet<QString>& latin1Lines)
{
    QHash<QString, QList<bool>> order;
    if (latin1Lines.isEmpty())
        return order;
    if (bytes.startsWith(kBom))
        bytes = bytes.sliced(kBom.size());
    LineEnds::Splitter lines(bytes);
    QByteArrayView line;
    while (lines.Next(line)) {
        const bool latin1 = !line.isValidUtf8();
        const QString text = latin1 ? QString::fromLatin1(line) : QString::fromUtf8(line);
        if (latin1Lines.contains(text))
            order[text].append(latin1);
    }
    // Only texts with lines in both encodings need their order; the others are Latin-1 throughout.
    for (auto it = order.begin(); it != order.end();) {
        if (it->contains(true) && it->contains(false))
            ++it;
        else
            it = order.erase(it);
    }
    return order;
}

void LogFile::RememberOpenFile(const QString& path, const LogDiskState& beforeRead)
{
    openDiskState = DiskStateOf(path);
    // Another program wrote the file while it was read: the log may lack what it wrote, and the file
    // as it is now must not pass for the one read. A state that no file matches makes the next save
    // ask before it replaces anything.
    if (!beforeRead.UntouchedIn(openDiskState)) {
        openDiskState.size = -1;
        openDiskState.hash = 0;
    }
    latin1Order.clear();
    if (latin1Lines.isEmpty() || !openDiskState.exists || openDiskState.size > kMaxFileBytes)
        return;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        latin1Order = Latin1OrderOf(file.readAll(), latin1Lines);
}

LogFile::SaveResult LogFile::Save(const SaveRequest& request)
{
    const QString& path = request.path;
    const QFileInfo target(path);
    // The log to write: a snapshot handed over (a save beside the window), or the log in memory.
    const std::shared_ptr<const LogSnapshot> snapshot = request.log ? request.log : LogSnapshot::OfGlobals();

    // Writing only the selection over the open log's own file would cut the log down to the selection
    // while the log in memory still holds every entry.
    const QString& openPath = snapshot->openPath;
    if (request.selectedOnly && openPath != QLatin1StringView("-") && SameFile(path, openPath)) {
        SaveResult r;
        r.message = QStringLiteral("\"%1\" is the open log's own file. Saving only the selected entries there would "
                                   "remove every other entry from it; please choose another name.")
                        .arg(target.fileName());
        return r;
    }
    if (target.isDir())
        return CannotSave(path, QStringLiteral("it is a folder"));
    if (target.exists() && !target.isWritable()) {
        SaveResult r;
        r.message = target.fileName() + QStringLiteral(" is a read-only file!");
        return r;
    }
    // The folder that must take the new file is the one the save writes in: for a log opened through a
    // link, the folder of the file the link leads to.
    const QString folder = WrittenFile(path).absolutePath();
    if (QFileInfo(folder).isDir() && !FolderTakesNewFiles(folder)) {
        // The log is saved as a new file beside the old one and renamed over it, so that a save cut
        // short never damages the log; a folder that takes no new files leaves no safe way to save.
        SaveResult r;
        r.message = QStringLiteral("Could not save the log to \"%1\": the folder \"%2\" does not allow new files, "
                                   "and a log is saved by writing a new file beside the old one, so that a failed "
                                   "save never damages it. The file on disk was not changed. To keep your work, "
                                   "choose Select > All, then Save Selected As... into another folder.")
                        .arg(Shown(path), QDir::toNativeSeparators(folder));
        return r;
    }

    // Another program (or a second Strivelog) may have written the file since this program last read
    // or wrote it; replacing it now would drop what it wrote without a word.
    const bool checked = !request.expected.path.isEmpty();
    LogDiskState seen;
    if (checked) {
        seen = DiskStateOf(path);
        if (request.expected.ChangedInto(seen))
            return ChangedOnDisk(path, seen);
    }

    // A log that the reader could not take whole keeps its file as it was found before anything can
    // replace it; a save that replaces nothing takes the copy back.
    QString asFound;
    const auto dropAsFound = qScopeGuard([&asFound] {
        if (!asFound.isEmpty())
            QFile::remove(asFound);
    });
    if (request.keepAsFound) {
        QString why;
        if (!CopyAsFound(path, asFound, why))
            return CannotSave(path, why);
    }

    const LogView log = snapshot->View();
    SaveResult result;
    std::unique_ptr<StagedBackup> backup;
    if (request.backup) {
        const QString backupPath = BackupPath(path);
        if (!backupPath.isEmpty())
            backup = StageBackup(path, backupPath, result.warnings);
    }

    // The new log goes to a temporary file in the same folder; only a file written completely is
    // renamed over the old one. The backup copy, staged the same way, replaces the old backup only
    // after the log is in place: on any failure before that both staged files are discarded when
    // they go out of scope, so the old log and its backup stay as they were.
    const bool newFile = !target.exists();
    Platform::StagedFile staged(path, Platform::StagedFile::Links::Follow);
    {
        // A file that is there keeps its permissions, given to the new one before a byte is written
        // (it is made for the owner alone until then); a new file gets the usual ones.
        struct stat old
        {
        };
        const bool keep = ::stat(QFile::encodeName(staged.FinalPath()).constData(), &old) == 0;
        if (!staged.Open(keep ? 0600 : 0666))
            return CannotSave(path, staged.ErrorString());
        if (keep)
            (void)::fchmod(staged.Handle(), old.st_mode & 0777);
    }
    QFileDevice& out = staged.Device();
    // A new file (the selected entries saved elsewhere) holds the open log's entries, and is no more
    // readable than the log's own file.
    if (newFile) {
        const SystemError error;
        if (!NoMoreReadableThan(out, openPath))
            return CannotSave(path, error.Text(out));
    }
    HashingDevice hashing(out);
    {
        const SystemError error;
        if (!WriteTo(hashing, log, request.selectedOnly) || !out.flush())
            return CannotSave(path, error.Text(out));
    }
    {
        // On the disk before the last look, so that nothing slow comes between that look and the
        // rename (committing syncs again, with nothing left to write).
        const SystemError error;
        if (!Platform::FileSystem::SyncFile(staged.Handle()))
            return CannotSave(path, error.Text(out));
    }
    if (request.beforeCommit)
        request.beforeCommit(checked ? seen : DiskStateOf(path), hashing.Hash().Total(),
                             quint64(hashing.Hash().Result()));
    if (beforeReplace)
        beforeReplace(path);
    // Writing a big log takes a while, and another program may have written the file meanwhile: the
    // last look comes right before the rename, and a file changed since the first one is not replaced
    // (the staged log and backup copy are discarded).
    if (checked && ChangedSinceFirstLook(request.expected, seen, path)) {
        return ChangedOnDisk(path, seen);
    }
    {
        const SystemError error;
        if (!staged.Commit()) {
            const QString why = staged.ErrorString().isEmpty() ? error.Text(out) : staged.ErrorString();
            return CannotSave(path, why);
        }
    }
    result.replaced = true;
    result.folderSynced = staged.FolderSynced();
    if (afterReplace)
        afterReplace(path);
    if (!asFound.isEmpty()) {
        result.warnings << KeptAsFoundNotice(path, asFound);
        result.keptAsFound = std::exchange(asFound, QString());
    }
    if (backup) {
        const SystemError error;
        if (!backup->Commit()) {
            result.warnings << QStringLiteral("The log was saved, but its backup copy \"%1\" could not be updated: "
                                              "%2. The older backup copy was kept.")
                                   .arg(Shown(BackupPath(path)), backup->Why(error));
        }
    }

    // A save is reported only when the file now holds exactly what was written.
    result.written = DiskStateOf(path);
    if (!result.written.exists || result.written.size != hashing.Hash().Total() ||
        result.written.hash != hashing.Hash().Result()) {
        SaveResult r;
        r.replaced = true;
        r.message = QStringLiteral("The log was written to \"%1\", but the file does not hold it afterwards (another "
                                   "program or a link may have changed it). Your log is still in memory and not "
                                   "saved: please save it again, or use Save Selected As... to save it elsewhere.")
                        .arg(Shown(path));
        if (!result.keptAsFound.isEmpty()) {
            r.message += QLatin1Char(' ') + KeptAsFoundNotice(path, result.keptAsFound);
            r.keptAsFound = result.keptAsFound;
        }
        return r;
    }

    result.ok = true;
    return result;
}
