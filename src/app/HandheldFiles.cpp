#include "app/HandheldFiles.h"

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
Same HoldsExactly(const QString& path, QByteArrayView bytes)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Same::No;
    Platform::RegularFile file(path);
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
class RecordLock
{
public:
    RecordLock()
    {
        static const bool forkSafe = [] { return ::pthread_atfork(nullptr, nullptr, &AfterFork) == 0; }();
        (void)forkSafe;
        ::pthread_mutex_lock(&mutex);
        if (depth++ > 0)
            return;
        const QString folder = RecordFolder();
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return; // no record can be written either
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + kLockName);
        fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return; // a folder where nothing can be made: no record can be written there either
        // Another copy holds it for the moment of one write; one that holds it far longer is stuck.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
                problem = QStringLiteral("another copy of the program kept the records locked");
                ::close(fd);
                fd = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~RecordLock()
    {
        if (--depth == 0 && fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        ::pthread_mutex_unlock(&mutex);
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // Why the lock could not be taken; empty when it is held (or no record can be written at all).
    QString problem;

private:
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
    }
    static inline pthread_mutex_t mutex = MakeMutex();
    static inline int depth = 0;
    static inline int fd = -1;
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
    if (file.Device().write(bytes) != bytes.size()) {
        const QString why = file.Device().errorString();
        return why.isEmpty() ? SystemError(ENOSPC) : why;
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

HandheldFiles::TakeResult HandheldFiles::TakeUpload(const QString& folder, QByteArrayView read, FileId file)
{
    const QString upload = UploadPath(folder);
    const QString previous = PreviousUploadPath(folder);
    TakeResult result;
    switch (HoldsExactly(upload, read)) {
    case Same::Unknown:
        // Whether this is the upload read cannot be told: it waits, unmerged, for the next start.
        result.problem = QStringLiteral("\"%1\" could not be read again").arg(QFileInfo(upload).fileName());
        return result;
    case Same::Yes:
        // One rename that replaces the target: there is never a moment without either name, and a
        // failure leaves both files as they were. (The companion writing a new upload in the moment
        // between the look and the rename is the one case no file system call rules out.)
        if (::rename(QFile::encodeName(upload).constData(), QFile::encodeName(previous).constData()) != 0) {
            result.problem = SystemError(errno);
            return result;
        }
        result.outcome = Taken::Renamed;
        return result;
    case Same::Grown:
        // The companion added to the upload after it was read: what it added is merged at the next
        // start, so the file keeps its name.
        result.outcome = Taken::Grown;
        return result;
    case Same::No:
        break;
    }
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
    Platform::StagedFile::RemoveLeftoversIn(folder, [](QByteArrayView name) {
        return name.size() == 64 && std::all_of(name.begin(), name.end(), [](char c) {
                   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
               });
    });
    const QString only = log.isEmpty() ? QString() : QFileInfo(log).absoluteFilePath();
    // Every record this program keeps, under whatever name a version gave it (a digest: 64 hexadecimal
    // digits), whether or not its upload's folder can be reached now. The first versions' records in
    // the Palm folder say nothing a log file can make true.
    QDirIterator records(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (records.hasNext()) {
        const QString path = records.next();
        const QString name = records.fileName();
        const auto hexDigit = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); };
        if (name.size() != 64 || !std::all_of(name.cbegin(), name.cend(), hexDigit))
            continue;
        const RecordLock lock;
        if (!lock.problem.isEmpty())
            return;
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

void HandheldFiles::RemoveRecord(const RecordPlace& place)
{
    const RecordLock lock;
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

HandheldFiles::AppendResult HandheldFiles::AppendToDownload(const QString& folder, const QString& record)
{
    const QString path = DownloadPath(folder);
    const QFileInfo info(path);
    if (!info.isSymLink() && info.exists() && info.isFile() && !info.isWritable())
        return {Appended::ReadOnly, info.fileName() + QStringLiteral(" is a read-only file!")};

    QByteArray line = record.toUtf8();
    for (char& c : line) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    line += '\r';

    // A named pipe in its place would hold every saved entry until another program read it, and a
    // link would lead the entry into whatever file it names.
    Platform::RegularFile file(path);
    file.RefuseLinks();
    const auto failed = [&] {
        return AppendResult{Appended::Failed,
                            QStringLiteral("The entry was saved in the log, but it could not be added to \"%1\" for "
                                           "the handheld: %2.")
                                .arg(QDir::toNativeSeparators(path), file.errorString())};
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return failed();
    if (file.write(line) != line.size() || !file.flush())
        return failed();
    return {Appended::Yes, {}};
}
