#include "handheld/TakeUpload.h"

#include "app/LogFile.h"
#include "handheld/HandheldSteps.h"
#include "handheld/MergedCopies.h"
#include "platform/FileSystem.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <ctime>
#include <optional>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Platform::FileSystem;
using Clock = std::chrono::steady_clock;
using Still = TakeUpload::Result::Still;
using Why = TakeUpload::Unfinished::Why;

const QByteArray kUploadName = QByteArrayLiteral("Palm Log");
const QByteArray kPreviousName = QByteArrayLiteral("Palm Log (previous)");

// A descriptor closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// The Palm folder as a start found it, held open: every step of a take is taken inside it.
class PalmFolder
{
public:
    explicit PalmFolder(const QString& path) : path_(path), fd_(OpenFolder(Native(path)))
    {
        error_ = errno;
        if (fd_.Fd() >= 0 && ::fstat(fd_.Fd(), &st_) != 0)
            error_ = errno;
    }
    bool Open() const { return fd_.Fd() >= 0 && st_.st_ino != 0; }
    int Fd() const { return fd_.Fd(); }
    int Error() const { return error_; }
    const QString& Path() const { return path_; }
    SettleCopy::Origin OriginOf(const struct stat& file) const
    {
        return {quint64(st_.st_dev), quint64(st_.st_ino), quint64(file.st_ino)};
    }
    bool Is(const SettleCopy::Origin& origin) const
    {
        return quint64(st_.st_dev) == origin.folderDevice && quint64(st_.st_ino) == origin.folderInode;
    }

private:
    QString path_;
    Descriptor fd_;
    int error_ = 0;
    struct stat st_
    {
    };
};

QString Unreadable(const QString& folder, int error)
{
    return QStringLiteral("the Palm/iPhone Folder \"%1\" cannot be read (%2); please make sure Strivelog may read it")
        .arg(QDir::toNativeSeparators(folder), Reason(error));
}

QString RenameRefused(int error)
{
    return QStringLiteral("\"Palm Log\" could not be renamed in the Palm/iPhone Folder (%1); please make sure "
                          "Strivelog may change files there")
        .arg(Reason(error));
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

// Why "Palm Log" cannot be taken now; empty when it can, or when it is not there.
QString CannotTake(const PalmFolder& folder)
{
    struct stat st
    {
    };
    if (!StatAt(folder.Fd(), kUploadName, st))
        return errno == ENOENT ? QString() : QStringLiteral("\"Palm Log\" cannot be read (%1)").arg(Reason(errno));
    if (QString why = NotPlain(st); !why.isEmpty())
        return why;
    const int fd = OpenNoWait(folder.Fd(), kUploadName, O_RDONLY);
    if (fd < 0)
        return QStringLiteral("\"Palm Log\" cannot be read (%1)").arg(Reason(errno));
    ::close(fd);
    if (st.st_size > LogFile::kMaxFileBytes)
        return QStringLiteral("\"Palm Log\" is far too large to be a log (%1 bytes)").arg(qint64(st.st_size));
    struct stat previous
    {
    };
    if (StatAt(folder.Fd(), kPreviousName, previous) && S_ISDIR(previous.st_mode))
        return QStringLiteral("\"Palm Log (previous)\" there is a folder, so the merged upload could not take its "
                              "name; please move that folder away");
    if (::faccessat(folder.Fd(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return QStringLiteral("Strivelog may not rename files in the Palm/iPhone Folder (%1)").arg(Reason(errno));
    return {};
}

bool Unchanged(const struct stat& a, const struct stat& b)
{
    return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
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

// Watches a file the handheld may still write, "Palm Log" and then the taken file, until the handheld
// is done with it (see TakeUpload::settleTime): one watch from the first look until the file is put
// away, so that the rename of the take, which sets the file's change time, starts no new one.
class Watch
{
public:
    explicit Watch(TakeUpload::Deadline end) : end_(end) {}

    // Looks at the file once more, and notes when it was last seen to change. False when it cannot
    // be looked at.
    bool Look(int fd)
    {
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0)
            return false;
        const bool renamedOnly = renamed_ && SameFile(last_, st) && st.st_size == last_.st_size &&
                                 st.st_mtim.tv_sec == last_.st_mtim.tv_sec && st.st_mtim.tv_nsec == last_.st_mtim.tv_nsec;
        if (!seen_ || !(Unchanged(last_, st) || renamedOnly))
            since_ = Clock::now();
        seen_ = true;
        renamed_ = false;
        last_ = st;
        return true;
    }
    // This start renamed the file since the last look.
    void Renamed() { renamed_ = true; }
    const struct stat& Last() const { return last_; }

    // Watches the file until the handheld is done with it, or until the start's waits end.
    Still Until(int fd)
    {
        for (;;) {
            if (!Look(fd))
                return Still::Changing;
            HandheldSteps::Reached("upload watched");
            const Writers writers = WritersOf(fd);
            const std::chrono::milliseconds span =
                writers == Writers::Unknown ? TakeUpload::mostWait : TakeUpload::settleTime;
            // Both its times show that it has not changed for that long: a writer may set the
            // modification time back, never the change time.
            const auto trusted = span + TakeUpload::clockStep;
            if (Before(last_.st_mtim, trusted) && Before(last_.st_ctim, trusted))
                since_ = std::min(since_, Clock::now() - span);
            if (writers != Writers::Some && Clock::now() - since_ >= span)
                return Still::No;
            if (Clock::now() >= end_)
                return writers == Writers::Some ? Still::HeldOpen : Still::Changing;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    TakeUpload::Deadline end_;
    struct stat last_
    {
    };
    bool seen_ = false;
    bool renamed_ = false;
    Clock::time_point since_{};
};

// Copies the taken file `id`, open at fd, into the program's folder (again while the handheld still
// adds to it), and once the handheld is done with it gives it the name "Palm Log (previous)". Nothing
// when the take is finished; otherwise why not: the taken file stays under its name for a later start.
std::optional<TakeUpload::Unfinished> Finish(const PalmFolder& folder, const QString& id, int fd, Watch& watch,
                                             SettleCopy::Note note)
{
    for (;;) {
        if (!watch.Look(fd))
            return TakeUpload::Unfinished{Why::NotCopied, Reason(errno)};
        const struct stat read = watch.Last();
        const std::optional<QByteArray> bytes = ReadWhole(fd, LogFile::kMaxFileBytes);
        if (!bytes)
            return TakeUpload::Unfinished{
                Why::NotCopied, errno == EFBIG ? QStringLiteral("at %1 bytes it is far too large to be a log")
                                                     .arg(qint64(read.st_size))
                                               : Reason(errno)};
        HandheldSteps::Reached("upload read");
        if (QString why = MergedCopies::WriteCopy(id, *bytes); !why.isEmpty())
            return TakeUpload::Unfinished{Why::NotCopied, why};
        HandheldSteps::Reached("upload copied");
        // What the handheld writes to the file it may still hold open is copied too, before the file
        // is put away: nothing it wrote is ever only in "Palm Log (previous)".
        if (watch.Until(fd) != Still::No)
            return TakeUpload::Unfinished{Why::StillWritten, {}};
        if (Unchanged(read, watch.Last()))
            break;
    }
    // A taken file that cannot take the merged one's name goes: the copy holds it, and a taken file
    // left beside a merged copy would be copied and merged again. Either way, the Palm folder is
    // synced before the copy is merged, so that no power cut brings the taken file back after it.
    const QByteArray taken = Native(TakeUpload::TakenName(id));
    if ((!Rename(folder.Fd(), taken, kPreviousName) && !Unlink(folder.Fd(), taken)) || !SyncFolder(folder.Fd()))
        return TakeUpload::Unfinished{Why::NotPutAway, Reason(errno)};
    HandheldSteps::Reached("upload previous");
    // Said once it holds: a later start then needs no look into the folder. Should the note not be
    // written, a start finds the taken file gone from that very folder, which says the same.
    note.finished = true;
    MergedCopies::WriteNote(id, note);
    return std::nullopt;
}

// Finishes the take of the taken file `id` found in the folder, after a start that ended before it
// could, with `note` as the copy's note says it or, where it has none, as it is written now.
void FinishIn(const PalmFolder& folder, const QString& id, std::optional<SettleCopy::Note> note,
              TakeUpload::Result& result, TakeUpload::Deadline waitsEnd)
{
    const Descriptor fd(OpenNoWait(folder.Fd(), Native(TakeUpload::TakenName(id)), O_RDONLY));
    struct stat st
    {
    };
    if (fd.Fd() < 0 || ::fstat(fd.Fd(), &st) != 0) {
        result.unfinished.insert(id, {Why::NotCopied, Reason(errno)});
        return;
    }
    // Something other than a plain file under a taken file's name was never made by a take, and is
    // left alone without a word.
    if (!S_ISREG(st.st_mode))
        return;
    if (!note) {
        note = SettleCopy::Note{folder.Path(), {}, {}, std::nullopt, folder.OriginOf(st), false};
        if (QString why = MergedCopies::WriteNote(id, *note); !why.isEmpty()) {
            result.unfinished.insert(id, {Why::NotCopied, why});
            return;
        }
    }
    Watch watch(waitsEnd);
    if (const std::optional<TakeUpload::Unfinished> trouble = Finish(folder, id, fd.Fd(), watch, *note))
        result.unfinished.insert(id, *trouble);
}

// The ids of the taken files in the folder: plain files only, as a take leaves them (whatever else
// stands under such a name was never an upload of the handheld's, and is no business of a start).
QStringList TakenIn(const PalmFolder& folder)
{
    QStringList ids;
    const int fd = OpenNoWait(folder.Fd(), ".", O_RDONLY | O_DIRECTORY);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (dir == nullptr) {
        if (fd >= 0)
            ::close(fd);
        return ids;
    }
    const QString start = TakeUpload::TakenName(QString());
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        struct stat st
        {
        };
        if (name.startsWith(start) && MergedCopies::IsId(name.mid(start.size())) &&
            ::fstatat(folder.Fd(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ids.append(name.mid(start.size()));
    }
    ::closedir(dir);
    ids.sort();
    return ids;
}

// The note of the copy `id` when it is one of a take never merged.
std::optional<SettleCopy::Note> TakeNote(const QString& id)
{
    const MergedCopies::ReadNote read = MergedCopies::Note(id);
    if (read.note && !SettleCopy::Merged(read.note) && !read.note->from.isEmpty())
        return read.note;
    return std::nullopt;
}

} // namespace

TakeUpload::Waiting TakeUpload::Look(const QString& path)
{
    Waiting waiting;
    const PalmFolder folder(path);
    struct stat st
    {
    };
    if (!folder.Open()) {
        // "Palm Log" may still be seen through a folder that cannot be listed: nothing is taken there.
        if (::lstat(Native(UploadPath(path)).constData(), &st) == 0)
            waiting.problem = Unreadable(path, folder.Error());
        return waiting;
    }
    waiting.taken = TakenIn(folder);
    if (!StatAt(folder.Fd(), kUploadName, st) && errno == ENOENT)
        return waiting;
    waiting.problem = CannotTake(folder);
    waiting.upload = waiting.problem.isEmpty();
    return waiting;
}

TakeUpload::Result TakeUpload::Take(const QString& path, bool upload, Deadline waitsEnd)
{
    Result result;
    const PalmFolder folder(path);
    if (!folder.Open()) {
        if (upload)
            result.notTaken = Unreadable(path, folder.Error());
        return result;
    }
    for (const QString& id : TakenIn(folder))
        FinishIn(folder, id, TakeNote(id), result, waitsEnd);
    if (!upload)
        return result;
    if (QString why = CannotTake(folder); !why.isEmpty()) {
        result.notTaken = why;
        return result;
    }
    const Descriptor fd(OpenNoWait(folder.Fd(), kUploadName, O_RDONLY));
    if (fd.Fd() < 0) {
        // Gone since it was looked at: nothing to take.
        if (errno != ENOENT)
            result.notTaken = QStringLiteral("\"Palm Log\" cannot be read (%1)").arg(Reason(errno));
        return result;
    }
    Watch watch(waitsEnd);
    result.still = watch.Until(fd.Fd());
    if (result.still != Still::No)
        return result;
    // The note comes first: from the moment "Palm Log" has its hidden name, a start knows where the
    // entries are, whatever Palm folder is set by then.
    const QString id = MergedCopies::NewId();
    const SettleCopy::Note note{path, {}, {}, std::nullopt, folder.OriginOf(watch.Last()), false};
    if (QString why = MergedCopies::WriteNote(id, note); !why.isEmpty()) {
        result.notTakenNow = why;
        return result;
    }
    if (!RenameNoReplace(folder.Fd(), kUploadName, folder.Fd(), Native(TakenName(id)))) {
        if (errno != ENOENT)
            result.notTaken = RenameRefused(errno);
        MergedCopies::ForgetTake(id);
        return result;
    }
    watch.Renamed();
    // On the disk before anything is copied: a power cut must not bring "Palm Log" back once its
    // entries are merged and saved.
    if (!SyncFolder(folder.Fd())) {
        result.unfinished.insert(id, {Why::NotSynced, Reason(errno)});
        return result;
    }
    HandheldSteps::Reached("upload taken");
    if (const std::optional<Unfinished> trouble = Finish(folder, id, fd.Fd(), watch, note))
        result.unfinished.insert(id, *trouble);
    return result;
}

bool TakeUpload::FinishFrom(const SettleCopy::Note& note, const QString& id, Result& result, Deadline waitsEnd)
{
    if (note.finished)
        return true;
    const PalmFolder folder(note.from);
    if (!folder.Open()) {
        result.unfinished.insert(id, {Why::OutOfReach, Reason(folder.Error())});
        return false;
    }
    struct stat st
    {
    };
    if (!StatAt(folder.Fd(), Native(TakenName(id)), st)) {
        if (errno != ENOENT) {
            result.unfinished.insert(id, {Why::OutOfReach, Reason(errno)});
            return false;
        }
        // No taken file of that name: the take is finished only where this is the very folder it was
        // taken from, and that is on the disk.
        if (note.origin && !folder.Is(*note.origin)) {
            result.unfinished.insert(id, {Why::OutOfReach, {}});
            return false;
        }
        if (!SyncFolder(folder.Fd())) {
            result.unfinished.insert(id, {Why::OutOfReach, Reason(errno)});
            return false;
        }
        return true;
    }
    if (!S_ISREG(st.st_mode))
        return true;
    FinishIn(folder, id, note, result, waitsEnd);
    return !result.unfinished.contains(id);
}
