#include "handheld/HandheldFiles.h"

#include "platform/RegularFile.h"
#include "platform/StagedFile.h"

#include "app/LogFile.h"
#include "app/MergeFile.h"
#include "platform/PreferencesFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

enum class Same { Yes, Grown, No, Unknown };

// Whether the file at path holds exactly `bytes` (Yes), `bytes` and more after them (Grown), or other
// bytes (No); Unknown when it cannot be read now.
Same HoldsExactly(const QString& path, QByteArrayView bytes, Platform::RegularFile* keep = nullptr)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Same::No;
    Platform::RegularFile own(path);
    Platform::RegularFile& file = keep != nullptr ? *keep : own;
    if (!file.open(QIODevice::ReadOnly))
        return Same::Unknown;
    if (file.size() < bytes.size())
        return Same::No;
    constexpr qint64 kChunk = qint64(1) << 20;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qint64 got = file.read(chunk.data(), std::min<qint64>(kChunk, bytes.size() - at));
        if (got < 0)
            return Same::Unknown;
        if (got == 0 || bytes.sliced(at, qsizetype(got)) != QByteArrayView(chunk.constData(), got))
            return Same::No;
        at += qsizetype(got);
    }
    char more = 0;
    const qint64 after = file.read(&more, 1);
    if (after < 0)
        return Same::Unknown;
    return after == 0 ? Same::Yes : Same::Grown;
}

QByteArray Digest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Whether the plain file at path (a native path) begins with the bytes `part` names; only those
// bytes are read.
bool BeginsWith(const QByteArray& path, const HandheldFiles::UploadPart& part)
{
    Platform::RegularFile file(QFile::decodeName(path));
    if (part.bytes < 0 || !file.open(QIODevice::ReadOnly) || file.size() < part.bytes)
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    constexpr qint64 kChunk = qint64(1) << 20;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (qint64 left = part.bytes; left > 0;) {
        const qint64 got = file.read(chunk.data(), std::min(kChunk, left));
        if (got <= 0)
            return false;
        hash.addData(QByteArrayView(chunk.constData(), got));
        left -= got;
    }
    return hash.result().toHex() == part.digest;
}

HandheldFiles::FileId IdOfNative(const QByteArray& path)
{
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return FileId::Of(st);
}

// "Palm Log (previous)" beside the upload named by a record's key (the path of "Palm Log").
HandheldFiles::Previous PreviousOf(const QByteArray& previousPath)
{
    return {IdOfNative(previousPath),
            [previousPath](const HandheldFiles::UploadPart& part) { return BeginsWith(previousPath, part); }};
}

// A record names each entry of its upload in 17 bytes: far below this for any upload. A larger file
// in its place is no record.
constexpr qint64 kMostRecordBytes = qint64(16) << 20;

// The folder beside the preferences file that holds one record per upload, and the file every copy
// of the program locks while it writes one.
const QString kRecordFolder = QStringLiteral("Strivelog Merged Uploads");
const QString kLockName = QStringLiteral("lock");

QString RecordFolder()
{
    const QString prefs = Platform::PreferencesFolder();
    return prefs.isEmpty() ? QString() : prefs + kRecordFolder;
}

// The path as the file system names it, byte for byte: every link along it followed, also one whose
// target is not there now (a device unplugged), and "." and ".." taken in order as the file system
// takes them, so that ".." after a link leads to the parent of the link's target. What does not
// exist is taken as written.
QByteArray ResolvedPath(QByteArray path)
{
    if (!path.startsWith('/')) {
        std::array<char, 4096> cwd{};
        if (::getcwd(cwd.data(), cwd.size()) != nullptr)
            path = QByteArray(cwd.data()) + '/' + path;
    }
    QByteArrayList rest;
    for (const QByteArray& part : path.split('/')) {
        if (!part.isEmpty())
            rest.append(part);
    }
    QByteArrayList done;
    // As many links as the system itself follows in one path before it gives up on a loop.
    int links = 0;
    constexpr int kMostLinks = 40;
    while (!rest.isEmpty()) {
        const QByteArray part = rest.takeFirst();
        if (part == ".")
            continue;
        if (part == "..") {
            if (!done.isEmpty())
                done.removeLast();
            continue;
        }
        done.append(part);
        if (links >= kMostLinks)
            continue;
        const QByteArray here = '/' + done.join('/');
        std::array<char, 4096> target{};
        const ssize_t size = ::readlink(here.constData(), target.data(), target.size());
        if (size <= 0 || size_t(size) >= target.size())
            continue;
        ++links;
        done.removeLast();
        const QByteArray to(target.data(), qsizetype(size));
        if (to.startsWith('/'))
            done.clear();
        QByteArrayList parts;
        for (const QByteArray& p : to.split('/')) {
            if (!p.isEmpty())
                parts.append(p);
        }
        rest = parts + rest;
    }
    return '/' + done.join('/');
}

QString RecordPathOfKey(const QByteArray& key)
{
    const QString folder = RecordFolder();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + QString::fromLatin1(Digest(key));
}

// Every write of a record, and every read that decides what to write, happens under one lock that
// every copy of the program takes: a lock on a file beside the records (released by the system when
// a copy ends, however it ends). It is taken again freely by the thread that holds it. A process
// started by forking this one holds none of it.
//
// Another copy holds it for the moment of one write. One that holds it far longer is stuck, and the
// wait for it ends after kLockWait; after that, for kQuietAfterGiveUp, the lock is taken only when it
// is free at once, so that one start, open or save never waits for it twice (a start takes it to
// settle the records, again when the log is read, and again to merge). What was given up is kept
// until a message tells it (TakeLockTrouble).
class RecordLock
{
public:
    RecordLock()
    {
        static const bool forkSafe = [] { return ::pthread_atfork(nullptr, nullptr, &AfterFork) == 0; }();
        (void)forkSafe;
        ::pthread_mutex_lock(&mutex);
        if (depth++ > 0) {
            problem = heldProblem;
            return;
        }
        problem = heldProblem = Take();
    }
    ~RecordLock()
    {
        if (--depth == 0) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
            heldProblem.clear();
        }
        ::pthread_mutex_unlock(&mutex);
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // Why the lock is not held; empty when it is (or when no copy can keep records: there is no
    // preferences folder, or the folder's file system cannot lock, where no copy can hold it either).
    QString problem;

    // What a lock given up meant, not yet told; emptied by taking it.
    static void Told(const QString& shown)
    {
        ::pthread_mutex_lock(&mutex);
        if (!untold.isEmpty() && shown.contains(untold))
            untold.clear();
        ::pthread_mutex_unlock(&mutex);
    }
    static QString TakeUntold()
    {
        ::pthread_mutex_lock(&mutex);
        QString told = std::exchange(untold, QString());
        ::pthread_mutex_unlock(&mutex);
        return told;
    }

private:
    QString Take()
    {
        const QString folder = RecordFolder();
        if (folder.isEmpty())
            return {};
        if (!QDir().mkpath(folder))
            return {}; // no record can be written there either, and the write says why
        const QString lockPath = folder + QLatin1Char('/') + kLockName;
        const QByteArray path = QFile::encodeName(lockPath);
        // Opened without waiting and never through a link: a named pipe at its name would hold the
        // window until another program opened it.
        do {
            fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO)
                return Keep(NotOurs(lockPath));
            return {}; // a folder where nothing can be made: no record can be written there either
        }
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            Close();
            return Keep(NotOurs(lockPath));
        }
        const auto clock = [] { return std::chrono::steady_clock::now(); };
        const bool mayWait = !gaveUpAt || clock() - *gaveUpAt > HandheldFiles::kQuietAfterGiveUp;
        const auto deadline = clock() + (mayWait ? HandheldFiles::lockWait : std::chrono::milliseconds(0));
        bool waiting = false;
        const auto endWait = [&] {
            if (waiting && HandheldFiles::whileWaitingForLock)
                HandheldFiles::whileWaitingForLock(false);
            waiting = false;
        };
        for (;;) {
            const int locked = HandheldFiles::flockForTests ? HandheldFiles::flockForTests(fd, LOCK_EX | LOCK_NB)
                                                            : ::flock(fd, LOCK_EX | LOCK_NB);
            if (locked == 0)
                break;
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) {
                // This file system keeps no locks: no other copy can hold one either. Each record is
                // still written whole, as a new file renamed into place.
                endWait();
                Close();
                return {};
            }
            if (error != EWOULDBLOCK) {
                endWait();
                Close();
                return Keep(
                    QStringLiteral("Strivelog's settings folder cannot lock the note (%1)").arg(SystemError(error)));
            }
            if (clock() >= deadline) {
                endWait();
                Close();
                gaveUpAt = clock();
                return Keep(HandheldFiles::LockBusyProblem());
            }
            if (!waiting) {
                waiting = true;
                if (HandheldFiles::whileWaitingForLock)
                    HandheldFiles::whileWaitingForLock(true);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        endWait();
        gaveUpAt.reset();
        return {};
    }
    static QString NotOurs(const QString& lockPath) { return HandheldFiles::LockNotOursProblem(lockPath); }
    static QString Keep(const QString& why)
    {
        untold = why;
        return why;
    }
    void Close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    static pthread_mutex_t MakeMutex()
    {
        pthread_mutexattr_t recursive;
        ::pthread_mutexattr_init(&recursive);
        ::pthread_mutexattr_settype(&recursive, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_t made;
        ::pthread_mutex_init(&made, &recursive);
        ::pthread_mutexattr_destroy(&recursive);
        return made;
    }
    // In the child of a fork: the thread that held the lock is not there, and the lock on the file is
    // the parent's.
    static void AfterFork()
    {
        mutex = MakeMutex();
        depth = 0;
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        heldProblem.clear();
        gaveUpAt.reset();
        untold.clear();
    }
    static inline pthread_mutex_t mutex = MakeMutex();
    static inline int depth = 0;
    static inline int fd = -1;
    // Why the outermost holder of this thread's nesting does not hold the lock.
    static inline QString heldProblem;
    static inline std::optional<std::chrono::steady_clock::time_point> gaveUpAt;
    static inline QString untold;
};

// The bytes of the record file at path: only a plain file of a record's size is read.
std::optional<QByteArray> RecordFileBytes(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    Platform::RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostRecordBytes)
        return std::nullopt;
    QByteArray bytes = file.read(kMostRecordBytes + 1);
    if (bytes.size() > kMostRecordBytes)
        return std::nullopt;
    return bytes;
}

bool Exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// `bytes` at path, written whole or not at all: a new file of its own (made here, never opened
// through a link or a file another program made), whole on the disk before it takes the name, so
// that a program that ends half way leaves the file as it was, and a link in its place is replaced,
// never written through. `mode` before the user's umask. Empty when written, else why not. The
// staged file a kill leaves is removed at a later start (Platform::StagedFile).
QString WriteWhole(const QString& path, const QByteArray& bytes, mode_t mode)
{
    Platform::StagedFile file(path);
    if (!file.Open(mode))
        return file.ErrorString();
    errno = 0;
    if (file.Device().write(bytes) != bytes.size()) {
        const int error = errno;
        return Platform::StagedFile::WriteFailure(file.Device(), error != 0 ? error : ENOSPC);
    }
    if (!file.Commit())
        return file.ErrorString();
    return {};
}

// The record at `place`: under the name this version gives the upload, or under the previous
// version's, or in the Palm folder where the first versions kept it (`inPalmFolder`).
HandheldFiles::ReadRecord FindRecord(const HandheldFiles::RecordPlace& place, bool& inPalmFolder)
{
    inPalmFolder = false;
    for (const QString& path : {place.path, place.unresolved}) {
        if (path.isEmpty() || !Exists(path))
            continue;
        const std::optional<QByteArray> bytes = RecordFileBytes(path);
        if (!bytes)
            return {HandheldFiles::Found::Unreadable, {}};
        return HandheldFiles::ParseRecord(*bytes, false);
    }
    if (place.inPalmFolder.isEmpty() || !Exists(place.inPalmFolder))
        return {};
    inPalmFolder = true;
    const std::optional<QByteArray> bytes = RecordFileBytes(place.inPalmFolder);
    if (!bytes)
        return {HandheldFiles::Found::Unreadable, {}};
    return HandheldFiles::ParseRecord(*bytes, true);
}

// Settles a pending state against the log file it names as it is on disk now. The log just opened
// (`justRead`: right after the window read it) is that file as it was read, hashed already; any other
// is read for its hash.
bool SettleAgainstLog(HandheldFiles::MergedRecord& record, bool justRead = false)
{
    if (!record.pending || (record.logSize < 0 && record.logSizeBefore < 0))
        return false;
    const QString log = QFileInfo(record.pending->log).absoluteFilePath();
    const LogDiskState state = justRead && LogFile::openDiskState.path == log && LogFile::openDiskState.size >= 0
                                   ? LogFile::openDiskState
                                   : LogFile::DiskStateOf(log);
    return state.exists && HandheldFiles::Settle(record, state.size, state.hash);
}

// "Palm Log (previous)" beside the "Palm Log" a key names.
QByteArray PreviousOfKey(const QByteArray& key)
{
    const QByteArray name = "Palm Log";
    if (!key.endsWith('/' + name))
        return {};
    return key.chopped(name.size()) + "Palm Log (previous)";
}

// A save's record keeps what the record it replaces knows a saved log holds: another copy of the
// program may have saved a log with more of the upload's entries since this one merged it (its
// record, settled against the log on disk now, says so). The entries that copy's log holds and this
// save does not are kept named beside the known state (which then names no first bytes), and after
// the pending one, so that a save that never replaces that log merges none of them again.
void KeepKnown(HandheldFiles::MergedRecord& record, const QByteArray& replaced)
{
    HandheldFiles::ReadRecord read = HandheldFiles::ParseRecord(replaced, false);
    if (read.found != HandheldFiles::Found::Record || read.record.upload != record.upload ||
        !read.record.known.hashed || !record.known.hashed)
        return;
    SettleAgainstLog(read.record);
    // The entries another copy's save not seen to finish may have put in a log, and those its record
    // said may be there: still maybe there, whatever becomes of this save.
    QList<HandheldFiles::EntryName> maybe = read.record.maybe;
    if (read.record.pending)
        maybe += read.record.pending->names;
    const QList<HandheldFiles::EntryName> named =
        record.known.names + (record.pending ? record.pending->names : QList<HandheldFiles::EntryName>{}) +
        record.maybe + read.record.known.names;
    record.maybe += HandheldFiles::NamesBeyond(named, maybe);
    const QList<HandheldFiles::EntryName> extra =
        HandheldFiles::NamesBeyond(record.known.names, read.record.known.names);
    if (extra.isEmpty())
        return;
    HandheldFiles::UploadPart known = HandheldFiles::StateOf({}, {}, record.known.log, {});
    known.names = record.known.names + extra;
    if (record.pending)
        record.pending->names += HandheldFiles::NamesBeyond(record.pending->names, known.names);
    record.known = known;
}

} // namespace

HandheldFiles::FileId HandheldFiles::IdOf(const QString& path)
{
    return IdOfNative(QFile::encodeName(path));
}

HandheldFiles::RecordPlace HandheldFiles::PlaceOf(const QString& folder)
{
    RecordPlace place;
    // The folder, not "Palm Log" itself: the companion may replace the file, link or not, and it is
    // the same upload's place all the same. Its links are followed whether or not what they lead to
    // is there at this start, so that the record of an upload is found while its folder is away.
    QByteArray resolved = ResolvedPath(QFile::encodeName(folder));
    if (!resolved.endsWith('/'))
        resolved += '/';
    place.key = resolved + "Palm Log";
    place.path = RecordPathOfKey(place.key);
    place.unresolvedKey = QFileInfo(UploadPath(folder)).absoluteFilePath().toUtf8();
    place.unresolved = RecordPathOfKey(place.unresolvedKey);
    if (place.unresolved == place.path)
        place.unresolved.clear();
    place.inPalmFolder = folder.isEmpty() ? QString() : folder + QStringLiteral(".Palm Log (merged)");
    return place;
}

namespace {

// While the program compares the upload with what it read and gives it the merged one's name, the
// upload is held under a name of its own, hidden and never the companion's, locked as long as a
// copy of the program holds it there.
const QString kClaimPrefix = QStringLiteral(".Palm Log.strivelog-");
const QString kClaimSuffix = QStringLiteral(".claim");

bool IsClaimName(const QString& name)
{
    return name.startsWith(kClaimPrefix) && name.endsWith(kClaimSuffix) &&
           name.size() > kClaimPrefix.size() + kClaimSuffix.size();
}

struct ClaimResult
{
    QString path;    // the claim: the very file compared; empty when "Palm Log" was another by then
    QString problem; // why "Palm Log" could not be claimed
};

// A claim back under the name "Palm Log", never over a newer upload there: that one is merged first,
// and the claim goes back at a later start. False when it stays a claim.
bool PutClaimBack(const QString& folder, const QString& claim)
{
    const QByteArray from = QFile::encodeName(claim);
    const QByteArray to = QFile::encodeName(HandheldFiles::UploadPath(folder));
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse to replace: the name is looked at first.
    return !Exists(HandheldFiles::UploadPath(folder)) && ::rename(from.constData(), to.constData()) == 0;
}

std::optional<FileId> IdOfOpen(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return FileId::Of(st);
}

// "Palm Log", which `compared` has open, claimed: renamed to a claim of this copy's own, and kept
// only when the claim is the file compared, unchanged since.
ClaimResult ClaimUpload(const QString& folder, Platform::RegularFile& compared)
{
    ClaimResult result;
    const std::optional<FileId> before = IdOfOpen(compared.handle());
    // Another copy claiming this very upload now: by the next look it is renamed.
    if (!before || (::flock(compared.handle(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK))
        return result;
    const QString claim =
        folder + kClaimPrefix + QString::number(QRandomGenerator::global()->generate64(), 36) + kClaimSuffix;
    const QByteArray claimName = QFile::encodeName(claim);
    const QByteArray upload = QFile::encodeName(HandheldFiles::UploadPath(folder));
    int renamed = ::renameat2(AT_FDCWD, upload.constData(), AT_FDCWD, claimName.constData(), RENAME_NOREPLACE);
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS))
        renamed = ::rename(upload.constData(), claimName.constData()); // a name no other file has
    if (renamed != 0) {
        if (errno != ENOENT)
            result.problem = SystemError(errno);
        return result; // gone since: looked at again
    }
    struct stat st
    {
    };
    const std::optional<FileId> after = IdOfOpen(compared.handle());
    if (::stat(claimName.constData(), &st) == 0 && after && *after == *before && FileId::Of(st) == *after) {
        result.path = claim;
        return result;
    }
    // Not the file compared, or changed since: back under its name, and looked at again.
    PutClaimBack(folder, claim);
    return result;
}

} // namespace

void HandheldFiles::RecoverClaims(const QString& folder)
{
    if (folder.isEmpty())
        return;
    QDirIterator entries(folder, {kClaimPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (!IsClaimName(entries.fileName()))
            continue;
        // A copy of the program that holds it now is still comparing it; one that ended holds nothing.
        Platform::RegularFile claim(path);
        if (!claim.open(QIODevice::ReadOnly))
            continue;
        if (::flock(claim.handle(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            continue;
        if (PutClaimBack(folder, path))
            return; // one upload at a time
    }
}

HandheldFiles::TakeResult HandheldFiles::TakeUpload(const QString& folder, QByteArrayView read, FileId file)
{
    // A claim put back because "Palm Log" changed in the moment between the look and the claim is
    // looked at again; a companion that keeps changing it waits for the next start.
    for (int look = 0; look < 3; ++look) {
        bool again = false;
        TakeResult result = TakeUploadOnce(folder, read, file, again);
        if (!again)
            return result;
    }
    TakeResult result;
    result.problem = QStringLiteral("the handheld kept changing it");
    return result;
}

HandheldFiles::TakeResult HandheldFiles::TakeUploadOnce(const QString& folder, QByteArrayView read, FileId file,
                                                        bool& again)
{
    const QString upload = UploadPath(folder);
    const QString previous = PreviousUploadPath(folder);
    TakeResult result;
    // The file compared stays open, so that the file claimed can be told to be that one.
    Platform::RegularFile compared(upload);
    switch (HoldsExactly(upload, read, &compared)) {
    case Same::Unknown:
        // Whether this is the upload read cannot be told: it waits, unmerged, for the next start.
        result.problem = QStringLiteral("\"%1\" could not be read again").arg(QFileInfo(upload).fileName());
        return result;
    case Same::Yes: {
        // Claimed first under a name of this program's own, so that the file that takes the merged
        // one's name is the very file compared: the companion may write a new "Palm Log" at any
        // moment, and one that came between the look and the claim is never renamed unmerged.
        if (beforeClaim)
            beforeClaim(folder);
        const ClaimResult claim = ClaimUpload(folder, compared);
        if (!claim.problem.isEmpty()) {
            result.problem = claim.problem;
            return result;
        }
        if (claim.path.isEmpty()) {
            // "Palm Log" was another file by the time it was claimed: it is looked at again.
            again = true;
            return result;
        }
        if (beforeRenameClaim)
            beforeRenameClaim(claim.path);
        // One rename that replaces the target: there is never a moment without either name, and a
        // failure leaves both files as they were (the claim goes back to being "Palm Log").
        if (::rename(QFile::encodeName(claim.path).constData(), QFile::encodeName(previous).constData()) != 0) {
            result.problem = SystemError(errno);
            PutClaimBack(folder, claim.path);
            return result;
        }
        result.outcome = Taken::Renamed;
        return result;
    }
    case Same::Grown:
        // The companion added to the upload after it was read: what it added is merged at the next
        // start, so the file keeps its name.
        result.outcome = Taken::Grown;
        return result;
    case Same::No:
        break;
    }
    compared.close();
    // Another copy of the program that merged the same upload gave it the merged one's name first: the
    // very file read, or, where "Palm Log" is gone, the upload as it grew after this copy read it.
    const Same previousHolds = HoldsExactly(previous, read);
    if ((file.Known() && IdOf(previous) == file && previousHolds == Same::Yes) ||
        (!Exists(upload) && (previousHolds == Same::Yes || previousHolds == Same::Grown))) {
        result.outcome = Taken::Renamed;
        return result;
    }
    // The companion wrote a new upload since this one was read, or took it away: the file there is
    // no upload that was merged, so it keeps its name. The bytes read are kept under the merged
    // one's name, written whole before they replace the older one (and never through a link there).
    result.outcome = Taken::SetAside;
    result.newUploadWaits = Exists(upload);
    result.problem = WriteWhole(previous, read.toByteArray(), 0666);
    return result;
}

void HandheldFiles::SettleRecords(const QString& log)
{
    const QString folder = RecordFolder();
    if (folder.isEmpty())
        return;
    // What a copy ended while it wrote a record left staged beside the records goes; one that another
    // running copy is writing stays.
    // A record's name is a digest: 64 hexadecimal digits.
    const auto recordName = [](QByteArrayView name) {
        return name.size() == 64 && std::all_of(name.begin(), name.end(), [](char c) {
                   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
               });
    };
    Platform::StagedFile::RemoveLeftoversIn(folder, recordName);
    const QString only = log.isEmpty() ? QString() : QFileInfo(log).absoluteFilePath();
    // Every record this program keeps, under whatever name a version gave it, whether or not its upload's folder can be
    // reached now. The first versions' records in the Palm folder say nothing a log file can make true.
    QStringList paths;
    QDirIterator records(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (records.hasNext()) {
        const QString path = records.next();
        if (recordName(QFile::encodeName(records.fileName())))
            paths.append(path);
    }
    if (paths.isEmpty())
        return;
    // Taken once for them all: a lock another copy keeps is waited for once.
    const RecordLock lock;
    if (!lock.problem.isEmpty())
        return;
    for (const QString& path : paths) {
        const std::optional<QByteArray> bytes = RecordFileBytes(path);
        if (!bytes)
            continue;
        ReadRecord read = ParseRecord(*bytes, false);
        if (read.found != Found::Record)
            continue;
        MergedRecord& record = read.record;
        if (!only.isEmpty() && (!record.pending || QFileInfo(record.pending->log).absoluteFilePath() != only))
            continue;
        const bool settled = SettleAgainstLog(record, !only.isEmpty());
        if (Renamed(record, PreviousOf(PreviousOfKey(record.upload)))) {
            if (beforeRemoveRecord)
                beforeRemoveRecord(path);
            QFile::remove(path);
        } else if (settled) {
            if (beforeWriteRecord)
                beforeWriteRecord(record);
            WriteWhole(path, RecordText(record), 0600);
        }
    }
}

HandheldFiles::Held HandheldFiles::AlreadyMerged(const MergedUpload& now)
{
    const RecordPlace& place = now.place;
    bool inPalmFolder = false;
    ReadRecord read = FindRecord(place, inPalmFolder);
    // A save that came true is what the log holds now; one known never to have reached the disk
    // leaves what was known before it.
    if (read.found == Found::Record)
        SettleAgainstLog(read.record, true);
    UploadNow upload;
    upload.bytes = now.bytes;
    upload.entriesBytes = std::clamp<qsizetype>(now.entriesBytes, 0, now.bytes.size());
    upload.entries = MergeFile::UploadEntries(QByteArrayView(now.bytes).first(upload.entriesBytes));
    upload.log = now.log;
    upload.key = place.key;
    upload.unresolvedKey = place.unresolvedKey;
    upload.file = now.file;
    return Judge(read, inPalmFolder, upload, PreviousOf(QFile::encodeName(PreviousUploadPath(now.folder))));
}

HandheldFiles::Written HandheldFiles::WriteRecord(const RecordPlace& place, const MergedRecord& record, bool keepKnown)
{
    Written written;
    if (beforeWriteRecord)
        beforeWriteRecord(record);
    if (place.path.isEmpty()) {
        written.problem = QStringLiteral("there is no preferences folder");
        return written;
    }
    const QFileInfo info(place.path);
    if (!QDir().mkpath(info.absolutePath())) {
        written.problem =
            QStringLiteral("the folder \"%1\" could not be made").arg(QDir::toNativeSeparators(info.absolutePath()));
        return written;
    }
    {
        const RecordLock lock;
        if (!lock.problem.isEmpty()) {
            written.problem = lock.problem;
            return written;
        }
        // An empty folder in the record's place (nothing else of this program makes one) would
        // refuse the rename for ever.
        if (info.isDir() && !info.isSymLink())
            QDir().rmdir(place.path);
        MergedRecord named = record;
        named.upload = place.key;
        if (Exists(place.path))
            written.replaced = RecordFileBytes(place.path);
        if (keepKnown && written.replaced)
            KeepKnown(named, *written.replaced);
        written.bytes = RecordText(named);
        written.problem = WriteWhole(place.path, written.bytes, 0600);
        if (!written.problem.isEmpty())
            return written;
        // The previous version's record of the same upload, under the name it gave it, says less
        // than this one now: left behind, it would be read once this one is gone.
        if (!place.unresolved.isEmpty() && Exists(place.unresolved))
            QFile::remove(place.unresolved);
    }
    if (afterWriteRecord)
        afterWriteRecord(place.path);
    return written;
}

std::optional<QByteArray> HandheldFiles::RecordBytes(const RecordPlace& place)
{
    return RecordFileBytes(place.path);
}

void HandheldFiles::PutRecordBack(const RecordPlace& place, const std::optional<QByteArray>& before,
                                  const std::optional<QByteArray>& written)
{
    // With none before, the record written stays: it says no more than that its entries are to be
    // looked for (the merge writes one before any save, so this is a record that was lost).
    if (place.path.isEmpty() || !before || !written)
        return;
    const RecordLock lock;
    if (!lock.problem.isEmpty() || RecordBytes(place) != written)
        return;
    if (beforeWriteRecord)
        beforeWriteRecord({});
    WriteWhole(place.path, *before, 0600);
}

QString HandheldFiles::TakeLockTrouble()
{
    return RecordLock::TakeUntold();
}

QString HandheldFiles::LockBusyProblem()
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(lockWait).count();
    return QStringLiteral("another copy of Strivelog was busy with the same note for more than %1 seconds")
        .arg(std::max<qint64>(1, seconds));
}

QString HandheldFiles::LockNotOursProblem(const QString& lockPath)
{
    return QStringLiteral("\"%1\" is not a file Strivelog made; remove it, and Strivelog makes its own again")
        .arg(QDir::toNativeSeparators(lockPath));
}

void HandheldFiles::LockTroubleTold(const QString& shown)
{
    RecordLock::Told(shown);
}

bool HandheldFiles::RemoveRecord(const RecordPlace& place)
{
    // Without the lock another copy may be writing the record this moment: it stays, and the next
    // start, which finds the upload renamed, removes it.
    const RecordLock lock;
    if (!lock.problem.isEmpty())
        return false;
    if (beforeRemoveRecord)
        beforeRemoveRecord(place.path);
    for (const QString& path : {place.path, place.unresolved}) {
        if (!path.isEmpty() && Exists(path))
            QFile::remove(path);
    }
    // The record of an earlier version goes once the program keeps its own: left behind, it would
    // be about whatever upload comes next.
    if (!place.inPalmFolder.isEmpty() && Exists(place.inPalmFolder))
        QFile::remove(place.inPalmFolder);
    return true;
}

HandheldFiles::TakeResult HandheldFiles::UploadSaved(const MergedUpload& merged, qint64 logSize, quint64 logHash)
{
    if (beforeTake)
        beforeTake(merged.folder);
    TakeResult taken = TakeUpload(merged.folder, merged.bytes, merged.file);
    if (taken.outcome == Taken::Renamed) {
        RemoveRecord(merged.place);
    } else {
        // "Palm Log" stays, or may be back once its folder is: the next start merges only the
        // entries that come after those the log holds.
        MergedRecord record = RecordOf(merged);
        record.logSize = logSize;
        record.logHash = logHash;
        Settle(record, logSize, logHash);
        // The bytes read are "Palm Log (previous)" now: what comes as "Palm Log" later and does not
        // begin with them is another upload.
        if (taken.outcome == Taken::SetAside && taken.problem.isEmpty() && !record.pending)
            record.known.setAside = true;
        taken.recordProblem = WriteRecord(merged.place, record, true).problem;
    }
    return taken;
}
