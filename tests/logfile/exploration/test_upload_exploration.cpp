// Every sequence of events up to a bound, walked depth first through the real program and real files:
// starts of the program (the default log, another log first, another log only, a damaged default
// log), edits, saves that end in every way a save can end (kills included), a second copy of the
// program that starts, merges and saves on the same files (killed or not, before this copy's save or
// inside it), Revert, and what the handheld, the user and other programs do to "Palm Log", the Palm
// folder and the log between starts and while the program runs. After each event the log in memory,
// the log on disk and the files of the Palm folder are held against a plain model of what the user
// did: every uploaded entry once or as the user's edits left it, every line of the user's own, never
// a deleted or corrected entry back, never an entry the log held merged again by a start that looked
// for it there, and every message of a start saying what really happened, its counts included. The
// model reads the files and tells entries apart by rules written here, not by the program's code, so
// that a fault in the program's reading or naming of entries shows as a difference.
//
// A kill of this copy is played where the program has its test instruments: at that moment every file
// under the run's folder is copied (bytes, modes, and links as links); the program runs on, and once
// the event is over the files are put back as they were at the kill and the program in memory is
// forgotten. The next start reads the files afresh, as a new process would.
//
// The second copy is a real second process: this one forked where it stands, which forgets this
// copy's program, starts its own on the same files and preferences, merges, saves (or is killed, for
// real, at a moment of its save) and ends. It runs between two events of this copy, or inside this
// copy's save (right after this copy wrote its record, at the last look before the log is replaced,
// or while this copy takes back its record), where the two contend for the record's lock.
//
// The program runs without the superuser's right to pass over permissions, so that a read-only
// folder is read-only to it; the walk itself keeps that right to copy and put back the files.
//
// The walks: each starts from files of its own (a Palm folder the program cannot write, "Palm Log
// (previous)" a folder or a link to the log, records of earlier versions, damaged records, a record
// folder the program cannot write, a Palm folder reached through a link), may begin with a few
// events that lead to the state it explores, and walks the events that matter there up to its
// bound. Every sequence ends with a check of its own: the program ends, and a start of the default
// log must find what the model says (that start is not counted in the bound). A walk fails, too, when
// one of its events never took effect in any of its sequences (it was never possible, or its moment
// never came): a kill at a moment the program no longer passes would leave its walk walking nothing,
// without a word. A large walk runs as parts, each a case of its own; the part that runs last answers
// for the events of the whole walk.
//
// STRIVELOG_EXPLORE_DEPTH raises every walk's bound by that many events over CI's; STRIVELOG_EXPLORE_PATHS
// sets how many paths are shown for each failure; STRIVELOG_EXPLORE_REPLAY runs one sequence of one
// walk (`walk name: event; event; ...`, the events named as the failures print them), and
// STRIVELOG_EXPLORE_SHOW prints the record and the log after each of its events. A failing walk prints
// its shortest failing sequence on a line of its own beginning "[ shortest ]"; a walk the program stops
// in (a failed assertion) prints the sequence it was running on a line beginning "[ stopped ]".

#include "FifoWatchdog.h"
#include "LockHolder.h"
#include "LogFileTestSupport.h"
#include "WindowLogFixture.h"
#include "app/AppDocuments.h"
#include "handheld/HandheldFiles.h"
#include "app/LogFile.h"
#include "app/PrefsFile.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/PreferencesFolder.h"
#include "platform/Prompts.h"
#include "platform/StagedFile.h"
#include "support/gui/MenuChoice.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xxhash.h>

using namespace LogFileTest;

namespace {

// ---- The entries ----

// The first upload, and what the handheld adds to it later.
const QString kE1 = QStringLiteral("03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t");
const QString kE2 = QStringLiteral("03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t");
const QString kE3 = QStringLiteral("03/07/06\tTR\t5M\t\t\tadded to the upload since\t");
// The log's own line, typed by hand before any of this.
const QString kOwn = QStringLiteral("03/05/06\tTR\t3M\t\t\tlog A\t");
// A wholly new upload: a workout of its own, and one identical to the log's own line (the same run
// recorded on the handheld and typed in by hand).
const QString kNew = QStringLiteral("03/09/06\tTR\t7M\t\t\ta new upload\t");
const QString kNewSame = kOwn;
// A new upload after the merged one took its name, which repeats the earlier entries.
const QString kN1 = QStringLiteral("03/10/06\tTR\t8M\t\t\ta new upload after the rename\t");
// The log another program writes, and the line it adds.
const QString kOtherLogEntry = QStringLiteral("04/01/06\tTR\t1M\t\t\tthe other log\t");
// The log's own line with a letter changed by another program: the log keeps its size.
const QString kOwnChanged = QStringLiteral("03/05/06\tTR\t3M\t\t\tlog B\t");

QString Typed(int n)
{
    return QStringLiteral("03/1%1/06\tTR\t6M\t\t\ttyped by hand %1\t").arg(n);
}
QString OtherProgramLine(int n)
{
    return QStringLiteral("03/06/06\tTR\t2M\t\t\twritten by another program %1\t").arg(n);
}
QString OtherCopyLine(int n)
{
    return QStringLiteral("03/02/06\tTR\t1M\t\t\ttyped in the other copy %1\t").arg(n);
}
QString Corrected(const QString& entry)
{
    QString text = entry;
    return text.replace(QStringLiteral("\t\t\t"), QStringLiteral("\t\t\tcorrected, "));
}

// The handheld's entries a user may delete or correct, in the order they are chosen.
const QStringList kDeletable = {kE1, kE2, kE3, kNew, kN1};
const QStringList kCorrectable = {kE2, kE1, kE3, kNew, kN1};

const QByteArray kHeader =
    Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"});

const QString kChangedOnDisk =
    QStringLiteral("The log file was changed by another program since you opened it. Replace it with your log?");
const QString kRevert = QStringLiteral("You have made changes to your log. Are you sure you want to revert to the "
                                       "previous version without saving your changes?");

QByteArray UploadBytes(const QStringList& entries, bool crlf = false)
{
    QByteArray bytes;
    for (const QString& e : entries)
        bytes += e.toUtf8() + (crlf ? "\r\n" : "\r");
    return bytes;
}
// ---- Reading an upload and a log, as the model reads them ----

// The model reads the files by the rule of the log's text, written here for the files the walks make
// (UTF-8 text, no damaged lines): lines end in CR, LF or CR LF; a "Sports List:", "Routes:" or
// "Keywords:" line (in any case) is passed over with as many lines as its number says, a "Preferences:"
// line alone; a line shorter than 15 characters holds no entry; every other line is an entry. The
// handheld writes its sports after its entries, so in an upload a "Sports List:" line ends the
// entries, and a last line without its line end is one it is still writing, no entry yet.
struct Read
{
    QStringList entries;
    qsizetype entriesBytes = 0; // how many of the first bytes hold the entries
};
Read ReadText(const QByteArray& bytes, bool upload)
{
    Read read;
    read.entriesBytes = bytes.size();
    const auto header = [](const QByteArray& line, const char* words) { return line.toLower().startsWith(words); };
    int skip = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray line = bytes.mid(at, end - at);
        if (upload && end == bytes.size()) {
            read.entriesBytes = at;
            break;
        }
        const qsizetype lineStart = at;
        at = end + (bytes.mid(end, 2) == "\r\n" ? 2 : 1);
        if (skip > 0) {
            --skip;
            continue;
        }
        const auto count = [&](const char* words) { return line.mid(qsizetype(std::strlen(words))).trimmed().toInt(); };
        if (header(line, "sports list:")) {
            if (upload) {
                read.entriesBytes = lineStart;
                break;
            }
            skip = count("sports list:");
        } else if (header(line, "routes:")) {
            skip = count("routes:");
        } else if (header(line, "keywords:")) {
            skip = count("keywords:");
        } else if (!header(line, "preferences:") && QString::fromUtf8(line).size() >= 15) {
            read.entries << QString::fromUtf8(line);
        }
    }
    return read;
}
QStringList EntriesOf(const QByteArray& bytes)
{
    return ReadText(bytes, true).entries;
}
QByteArray EntriesBytesOf(const QByteArray& bytes)
{
    return bytes.first(ReadText(bytes, true).entriesBytes);
}

std::string Short(const QString& entry)
{
    return entry.section(QLatin1Char('\t'), 5, 5).toStdString();
}

// ---- Entries counted as the program tells them apart ----

using Entries = QStringList;

// An entry as the log tells it apart from another: its tab-separated fields (seven in an entry of
// this log), without the empty ones at its end, and its date (the first field) written month, day and
// year in two digits each (3/5/06 and 03/05/06 are one day).
QString Id(const QString& entry)
{
    QStringList fields = entry.split(QLatin1Char('\t'));
    const QStringList date = fields.first().split(QLatin1Char('/'));
    if (date.size() == 3 &&
        std::all_of(date.begin(), date.end(), [](const QString& p) { return p.size() == 1 || p.size() == 2; })) {
        QStringList padded;
        for (const QString& p : date)
            padded << p.rightJustified(2, QLatin1Char('0'));
        fields.first() = padded.join(QLatin1Char('/'));
    }
    while (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields.join(QLatin1Char('\t'));
}
QMap<QString, int> ById(const Entries& entries)
{
    QMap<QString, int> m;
    for (const QString& e : entries)
        ++m[Id(e)];
    return m;
}
// The entries of `a` that `b` does not account for, each of `b` accounting for one of `a`.
Entries Minus(const Entries& a, const Entries& b)
{
    QMap<QString, int> left = ById(b);
    Entries rest;
    for (const QString& e : a) {
        int& n = left[Id(e)];
        if (n > 0)
            --n;
        else
            rest << e;
    }
    return rest;
}
// `a`, and the entries of `b` it does not account for.
Entries Union(const Entries& a, const Entries& b)
{
    return a + Minus(b, a);
}
QMap<QString, int> Count(const QStringList& l)
{
    QMap<QString, int> m;
    for (const QString& s : l)
        ++m[s];
    return m;
}

// ---- The events ----

enum class Ev {
    // Between two runs of the program.
    Start,
    StartKilledAtMessage,
    StartOtherLog,
    StartDamagedDefault,
    StartWithUploadAway,
    StartPalmAwayBehindLink,
    StartOtherLogOnly,
    UploadGrown,
    UploadNew,
    UploadTruncated,
    UploadCrlf,
    UploadLongerAgain,
    UploadFieldsDropped,
    UploadLineTwice,
    UploadNewRepeating,
    UploadAway,
    UploadBack,
    PalmAway,
    PalmAwayBehindLink,
    PalmBack,
    OtherProgramEdits,
    // While the program runs.
    Type,
    Delete,
    Correct,
    Save,
    SaveKilledBeforeRecord,
    SaveKilledAtCommit,
    SaveKilledBeforeRename,
    SaveKilledAtRecordRemoval,
    SaveKilledAfterRename,
    SaveRefusedAtLastLook,
    SaveKeepingTheFileOnDisk,
    Revert,
    Quit,
    UploadGrownNow,
    UploadNewNow,
    UploadAwayNow,
    PalmAwayNow,
    LinkRepointedNow,
    OtherProgramEditsNow,
    RecordFolderReadOnlyNow,
    OtherCopySaves,
    OtherCopyKilledAtCommit,
    OtherCopyKilledBeforeRename,
    OtherCopySavesBeforeThisRecord,
    OtherCopySavesAfterThisRecord,
    OtherCopySavesAtTheLastLook,
    OtherCopySavesAtTheTakeBack,
    // Starts with the record's lock out of reach, for that run alone.
    StartWithFifoAtLock,
    StartWithFolderAtLock,
    StartWithLinkAtLock,
    StartWithLockHeld,
    StartWithoutLocks,
    // While the program runs: what comes between a save's look at "Palm Log" and its rename.
    SaveWithNewUploadAtClaim,
    SaveWithOtherCopyRenameAtClaim,
    SaveKilledAtClaimThenStart,
    SaveCommitFails,
    // Between two runs: another program changes a letter of the log; the handheld removes "Palm Log
    // (previous)", or keeps a copy of "Palm Log" under that name.
    OtherProgramChangesALetter,
    PreviousRemoved,
    PreviousCopiedFromUpload,
    // While the program runs: a disk too full for what a save writes.
    SaveOnFullDisk,
    SaveDiskFillsWhileLogWritten,
    SaveDiskFullAtTheNote,
    SaveDiskFullAtThePreviousUpload,
    // Starts with something else than the record at its name, which stays until the program replaces it.
    StartWithFifoAtRecord,
    StartWithFolderAtRecord,
    StartWithLinkAtRecord,
};
constexpr int kEventKinds = int(Ev::StartWithLinkAtRecord) + 1;

const char* Name(Ev e)
{
    switch (e) {
    case Ev::Start:
        return "start (the default log opens)";
    case Ev::StartKilledAtMessage:
        return "start, killed while the merge message is up";
    case Ev::StartOtherLog:
        return "start with another log, then File > Open the default log";
    case Ev::StartDamagedDefault:
        return "start with a damaged default log, then File > Open the default log";
    case Ev::StartWithUploadAway:
        return "start with Palm Log taken away, put back once this program ends";
    case Ev::StartPalmAwayBehindLink:
        return "start with the Palm folder setting a link to the folder and the folder taken away, put back once "
               "this program ends";
    case Ev::StartOtherLogOnly:
        return "start with another log only, and quit";
    case Ev::UploadGrown:
        return "the handheld adds an entry to Palm Log";
    case Ev::UploadNew:
        return "the handheld writes a new Palm Log (a new entry, and one identical to the log's own line)";
    case Ev::UploadTruncated:
        return "Palm Log loses its last entry";
    case Ev::UploadCrlf:
        return "Palm Log is rewritten with CRLF line ends";
    case Ev::UploadLongerAgain:
        return "Palm Log is written again as the longest it was";
    case Ev::UploadFieldsDropped:
        return "Palm Log is rewritten without the empty fields at the end of its entries";
    case Ev::UploadLineTwice:
        return "the handheld adds a line identical to the first entry of Palm Log";
    case Ev::UploadNewRepeating:
        return "the handheld writes a new Palm Log repeating the renamed one's entries and one more";
    case Ev::UploadAway:
        return "Palm Log is taken away";
    case Ev::UploadBack:
        return "Palm Log is put back";
    case Ev::PalmAway:
        return "the Palm folder is taken away";
    case Ev::PalmAwayBehindLink:
        return "the Palm folder setting is a link to the folder, and the folder is taken away";
    case Ev::PalmBack:
        return "the Palm folder is put back";
    case Ev::OtherProgramEdits:
        return "another program adds a line to the log";
    case Ev::Type:
        return "type a new entry";
    case Ev::Delete:
        return "delete an uploaded entry";
    case Ev::Correct:
        return "correct an uploaded entry";
    case Ev::Save:
        return "save";
    case Ev::SaveKilledBeforeRecord:
        return "save, killed before the record is written";
    case Ev::SaveKilledAtCommit:
        return "save, killed at the commit (record written, log not replaced)";
    case Ev::SaveKilledBeforeRename:
        return "save, killed between the log replace and the rename of Palm Log";
    case Ev::SaveKilledAtRecordRemoval:
        return "save, killed after the rename, at the removal of the record";
    case Ev::SaveKilledAfterRename:
        return "save, killed once the save is done";
    case Ev::SaveRefusedAtLastLook:
        return "save refused at its last look (another program wrote the log, Keep the File on Disk), quit";
    case Ev::SaveKeepingTheFileOnDisk:
        return "save, answer Keep the File on Disk, quit";
    case Ev::Revert:
        return "File > Revert to Saved";
    case Ev::Quit:
        return "quit without saving";
    case Ev::UploadGrownNow:
        return "the handheld adds an entry to Palm Log while the program runs";
    case Ev::UploadNewNow:
        return "the handheld writes a new Palm Log while the program runs";
    case Ev::UploadAwayNow:
        return "Palm Log is taken away while the program runs";
    case Ev::PalmAwayNow:
        return "the Palm folder is taken away while the program runs, put back once it ends";
    case Ev::LinkRepointedNow:
        return "the Palm folder link is pointed at another folder while the program runs, back once it ends";
    case Ev::OtherProgramEditsNow:
        return "another program adds a line to the log while the program runs";
    case Ev::RecordFolderReadOnlyNow:
        return "the folder of the records is made read-only while the program runs, writable once it ends";
    case Ev::OtherCopySaves:
        return "a second copy starts, merges, saves and quits";
    case Ev::OtherCopyKilledAtCommit:
        return "a second copy starts, merges and saves, killed at its commit";
    case Ev::OtherCopyKilledBeforeRename:
        return "a second copy starts, merges and saves, killed before its rename";
    case Ev::OtherCopySavesBeforeThisRecord:
        return "save, a second copy starts, merges and saves right before this save writes its record; Keep the "
               "File on Disk, quit";
    case Ev::OtherCopySavesAfterThisRecord:
        return "save, a second copy starts, merges and saves right after this save wrote its record; Keep the "
               "File on Disk, quit";
    case Ev::OtherCopySavesAtTheLastLook:
        return "save, a second copy starts, merges and saves at this save's last look; Keep the File on Disk, quit";
    case Ev::OtherCopySavesAtTheTakeBack:
        return "save refused at its last look, a second copy starts, merges and saves while this one takes back "
               "its record; quit";
    case Ev::StartWithFifoAtLock:
        return "start with a named pipe at the lock's name, removed once this program ends";
    case Ev::StartWithFolderAtLock:
        return "start with a folder at the lock's name, removed once this program ends";
    case Ev::StartWithLinkAtLock:
        return "start with a link to a file of the user's at the lock's name, removed once this program ends";
    case Ev::StartWithLockHeld:
        return "start while another process holds the lock past its wait, let go once this program ends";
    case Ev::StartWithoutLocks:
        return "start on a file system that keeps no locks, until this program ends";
    case Ev::SaveWithNewUploadAtClaim:
        return "save, the handheld writes a new Palm Log between the save's look at Palm Log and its claim";
    case Ev::SaveWithOtherCopyRenameAtClaim:
        return "save, another copy gives Palm Log the merged one's name between this save's look and its claim";
    case Ev::SaveKilledAtClaimThenStart:
        return "save, killed between the claim of Palm Log and its rename; start";
    case Ev::SaveCommitFails:
        return "save, the log's folder made read-only at the commit, writable again after";
    case Ev::OtherProgramChangesALetter:
        return "another program changes a letter of the log's own line, the log keeping its size";
    case Ev::PreviousRemoved:
        return "the handheld removes Palm Log (previous)";
    case Ev::PreviousCopiedFromUpload:
        return "the handheld keeps a copy of Palm Log as Palm Log (previous)";
    case Ev::SaveOnFullDisk:
        return "save on a disk too full for anything";
    case Ev::SaveDiskFillsWhileLogWritten:
        return "save, the disk fills while the log is written";
    case Ev::SaveDiskFullAtTheNote:
        return "save, the disk fills once the log is written, before the note of the uploaded entries";
    case Ev::SaveDiskFullAtThePreviousUpload:
        return "save, the disk is full while Palm Log (previous) is written";
    case Ev::StartWithFifoAtRecord:
        return "start with a named pipe in the record's place, left there";
    case Ev::StartWithFolderAtRecord:
        return "start with a folder holding a file of the user's in the record's place, left there";
    case Ev::StartWithLinkAtRecord:
        return "start with a link to a file of the user's in the record's place, left there";
    }
    return "?";
}

// The starts that begin with the record's lock out of reach: between two runs, like every start.
bool StartsWithLockOutOfReach(Ev e)
{
    return int(e) >= int(Ev::StartWithFifoAtLock) && int(e) <= int(Ev::StartWithoutLocks);
}

// The starts that begin with something else in the record's place: between two runs, like every start.
bool StartsWithSomethingAtRecord(Ev e)
{
    return int(e) >= int(Ev::StartWithFifoAtRecord) && int(e) <= int(Ev::StartWithLinkAtRecord);
}

bool BetweenRuns(Ev e)
{
    return int(e) <= int(Ev::OtherProgramEdits) || StartsWithLockOutOfReach(e) || StartsWithSomethingAtRecord(e) ||
           e == Ev::OtherProgramChangesALetter || e == Ev::PreviousRemoved || e == Ev::PreviousCopiedFromUpload;
}

std::string Describe(const std::vector<Ev>& seq)
{
    std::string text;
    for (size_t i = 0; i < seq.size(); ++i)
        text += "    " + std::to_string(i + 1) + ". " + Name(seq[i]) + "\n";
    return text;
}
std::string OneLine(const std::vector<Ev>& seq)
{
    std::string text;
    for (size_t i = 0; i < seq.size(); ++i)
        text += (i > 0 ? "; " : "") + std::string(Name(seq[i]));
    return text;
}

// The walk and the sequence being run, for a program that stops at a failed assertion: the walk ends
// with it, and what it had run is the only path there is to show.
const char* runningWalk = nullptr;
const std::vector<Ev>* runningSeq = nullptr;
QtMessageHandler previousHandler = nullptr;

void StoppedHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg && runningWalk != nullptr && runningSeq != nullptr) {
        const std::string why = message.toStdString();
        std::printf("[ failure  ] %s: the program stopped: %s\n", runningWalk, why.substr(0, why.find('\n')).c_str());
        std::printf("[ stopped  ] %s: %s\n", runningWalk, OneLine(*runningSeq).c_str());
        std::fflush(stdout);
    }
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// ---- The program runs as a user does: permissions hold for it ----

// The rights to pass over a file's permissions, dropped while the program runs and taken back for the
// walk's own copies of the files.
class Rights
{
public:
    static void Drop() { Set(false); }
    static void Restore() { Set(true); }

private:
    static void Set(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        const quint32 rights = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH) | (1U << CAP_FOWNER);
        if (on)
            data[0].effective |= data[0].permitted & rights;
        else
            data[0].effective &= ~rights;
        ::syscall(SYS_capset, &header, data);
    }
};
struct AsUser
{
    AsUser() { Rights::Drop(); }
    ~AsUser() { Rights::Restore(); }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;
};

// ---- Files under the run's folder, kept and put back exactly ----

// A file is kept by a second name for it in a store beside the run's folder, so that a file put back
// is the very file it was (the same file to the file system, its time and size with it), as after a
// kill: the program tells an upload renamed from a copy of it by that. Nothing the walk or the program
// writes changes a file in place (each is written anew and renamed into place), so that a file kept
// stays as it was.
struct FileCopy
{
    bool dir = false;
    bool link = false;
    bool fifo = false; // a named pipe: made again, never opened
    QByteArray target; // a link's target
    QByteArray stored; // a file's second name in the store
    QByteArray digest; // a file's content
    HandheldFiles::FileId id;
    mode_t mode = 0;
};
using Snapshot = std::map<std::string, FileCopy>;

struct Store
{
    QByteArray folder;
    long next = 0;
};

Snapshot TakeSnapshot(const QString& root, Store& store)
{
    namespace fs = std::filesystem;
    Snapshot snap;
    const fs::path base(QFile::encodeName(root).toStdString());
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = it->path().lexically_relative(base);
        FileCopy copy;
        struct stat st
        {
        };
        ::lstat(it->path().c_str(), &st);
        copy.mode = st.st_mode & 07777;
        if (S_ISLNK(st.st_mode)) {
            copy.link = true;
            copy.target = QByteArray::fromStdString(fs::read_symlink(it->path()).string());
        } else if (S_ISDIR(st.st_mode)) {
            copy.dir = true;
        } else if (S_ISFIFO(st.st_mode)) {
            copy.fifo = true;
        } else {
            copy.id = HandheldFiles::FileId::Of(st);
            copy.stored = store.folder + '/' + QByteArray::number(store.next++);
            ::link(it->path().c_str(), copy.stored.constData());
            copy.digest = QCryptographicHash::hash(ReadBytes(QFile::decodeName(it->path().string().c_str())),
                                                   QCryptographicHash::Sha256);
        }
        snap[rel.string()] = copy;
    }
    return snap;
}

void PutBack(const QString& root, const Snapshot& snap)
{
    namespace fs = std::filesystem;
    const fs::path base(QFile::encodeName(root).toStdString());
    for (const auto& entry : fs::directory_iterator(base))
        fs::remove_all(entry.path());
    // Folders first (the map's order puts a folder before what it holds), then files and links; the
    // folders' modes last, once nothing more is made in them.
    for (const auto& [rel, copy] : snap) {
        const fs::path p = base / rel;
        if (copy.link) {
            fs::create_symlink(fs::path(copy.target.toStdString()), p);
        } else if (copy.dir) {
            fs::create_directories(p);
        } else if (copy.fifo) {
            ::mkfifo(p.c_str(), copy.mode);
            ::chmod(p.c_str(), copy.mode);
        } else {
            ::link(copy.stored.constData(), p.c_str());
            ::chmod(p.c_str(), copy.mode);
        }
    }
    for (auto it = snap.rbegin(); it != snap.rend(); ++it) {
        if (it->second.dir)
            ::chmod((base / it->first).c_str(), it->second.mode);
    }
}

// What the files say for telling two states apart: temporary files a kill left behind (a name
// ending in a dot and six random characters, or a staged file's) hold nothing that any start reads; a record names the
// file "Palm Log" was by the file system's numbers, which differ from one walk to another: it is taken
// as the name of the file in the run's folder that has them now, if any.
QByteArray SnapshotKey(const Snapshot& snap)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [rel, copy] : snap) {
        const QString name = QString::fromStdString(rel);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const bool plain = !copy.dir && !copy.link && !copy.fifo;
        if (plain && dot >= 0 && name.size() - dot == 7 && !name.endsWith(QLatin1String(".kov")))
            continue;
        if (plain &&
            !Platform::StagedFile::MeantName(QByteArray::fromStdString(rel).mid(int(rel.rfind('/') + 1))).isNull())
            continue;
        hash.addData(QByteArray::fromStdString(rel));
        hash.addData(copy.dir ? "d" : copy.link ? "l" : copy.fifo ? "p" : "f");
        hash.addData(QByteArray::number(copy.mode));
        if (plain && name.contains(QLatin1String("Strivelog Merged Uploads/")) &&
            !name.endsWith(QLatin1String("lock"))) {
            QByteArray text = ReadBytes(QFile::decodeName(copy.stored));
            const qsizetype at = text.indexOf("Upload File=");
            if (at >= 0) {
                const qsizetype end = text.indexOf('\r', at);
                const QByteArrayList parts = text.mid(at + 12, end - at - 12).split(':');
                QByteArray which = "gone";
                for (const auto& [other, file] : snap) {
                    if (parts.size() == 4 && file.id.Known() && file.id.inode == parts[1].toULongLong() &&
                        file.id.size == parts[2].toLongLong() && file.id.modified == parts[3].toLongLong())
                        which = QByteArray::fromStdString(other);
                }
                text = text.first(at) + "Upload File=" + which + text.sliced(end);
            }
            hash.addData(text);
        } else {
            hash.addData(copy.link ? copy.target : copy.digest);
        }
        hash.addData(QByteArrayView("\0", 1));
    }
    return hash.result();
}

// A file written as the handheld and other programs write theirs here: anew, and renamed into place.
void Replace(const QString& path, const QByteArray& bytes)
{
    const QString temporary = path + QStringLiteral(".writing");
    WriteBytes(temporary, bytes);
    ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
}
void AppendLine(const QString& path, const QString& line)
{
    Replace(path, ReadBytes(path) + line.toUtf8() + '\r');
}

// ---- The prompts: each answered by what the event says, each recorded ----

class ExplorerPrompts final : public Platform::Prompts
{
public:
    ExplorerPrompts() { previous = Platform::SetPrompts(this); }
    ~ExplorerPrompts() override { Platform::SetPrompts(previous); }
    ExplorerPrompts(const ExplorerPrompts&) = delete;
    ExplorerPrompts& operator=(const ExplorerPrompts&) = delete;

    QStringList messages;                               // every message box, in order
    QStringList unexpected;                             // every other prompt nobody scripted
    std::vector<Platform::Choice> changedOnDiskAnswers; // in order; Keep once they run out
    std::optional<QString> openAnswer;                  // File > Open's choice
    std::function<void(const QString&)> onMessage;      // a kill while a message is up
    QStringList asked;                                  // the changed-on-disk questions

    void Clear()
    {
        messages.clear();
        unexpected.clear();
        asked.clear();
        changedOnDiskAnswers.clear();
        openAnswer.reset();
        onMessage = nullptr;
    }

    void MsgBox(const QString& text) override
    {
        messages << text;
        if (onMessage)
            onMessage(text);
    }
    bool OkCancel(const QString& text) override
    {
        unexpected << QStringLiteral("OK/Cancel: ") + text;
        return false;
    }
    bool YesNo(const QString& text) override
    {
        unexpected << QStringLiteral("Yes/No: ") + text;
        return false;
    }
    Platform::Choice Caution(const Platform::CautionDialog& dialog) override
    {
        if (dialog.message == kChangedOnDisk) {
            asked << dialog.message;
            if (changedOnDiskAnswers.empty())
                return Platform::Choice::Action;
            const Platform::Choice c = changedOnDiskAnswers.front();
            changedOnDiskAnswers.erase(changedOnDiskAnswers.begin());
            return c;
        }
        if (dialog.message == kRevert)
            return Platform::Choice::Alternate;
        unexpected << QStringLiteral("caution: ") + dialog.message;
        return Platform::Choice::Action;
    }
    std::optional<QString> OpenFile(const Platform::FileRequest&) override
    {
        if (!openAnswer)
            unexpected << QStringLiteral("a file chooser");
        return std::exchange(openAnswer, std::nullopt);
    }
    std::optional<QString> SaveFile(const Platform::FileRequest&) override
    {
        unexpected << QStringLiteral("a save chooser");
        return std::nullopt;
    }
    std::optional<QString> ChooseFolder(const Platform::FileRequest&) override
    {
        unexpected << QStringLiteral("a folder chooser");
        return std::nullopt;
    }
    std::optional<QColor> ChooseColor(const QColor&, const QString&) override
    {
        unexpected << QStringLiteral("a colour picker");
        return std::nullopt;
    }
    bool PageSetup(QPrinter&) override
    {
        unexpected << QStringLiteral("page setup");
        return false;
    }
    bool PrintDialog(QPrinter&) override
    {
        unexpected << QStringLiteral("print");
        return false;
    }
    void Beep() override {}
    void ShowURL(const QUrl&) override { unexpected << QStringLiteral("a browser"); }

private:
    Platform::Prompts* previous = nullptr;
};

// ---- The model: what the user did, and what the program can know of it ----

// Why a start looks for some entries of the upload in the log before it merges them.
enum class LookWhy {
    No,         // the record says which entries a saved log holds (or there is none)
    Unreadable, // a record is there that cannot be read or believed
    Changed,    // "Palm Log" no longer begins with what the record names
    Unsettled,  // a save holding some of them was not seen to finish
};

// What stands at the record's name in place of a record the program wrote (the walk put it there): the
// program can read no record from it, and it stays until the program writes its record there or
// removes the record (a link or a named pipe), or for good (a folder holding a file of the user's).
enum class InPlaceOfRecord { Nothing, Fifo, Folder, Link };

struct Model
{
    // The log file, as the user and other programs left it, and how often it was written.
    QStringList disk;
    int diskVersion = 0;
    // "Palm Log": its bytes, or none; the bytes of the one the user took away; and what "Palm Log
    // (previous)" holds when it is a plain file.
    std::optional<QByteArray> palm;
    std::optional<QByteArray> away;
    std::optional<QByteArray> previous;
    bool palmAway = false; // the Palm folder is away
    bool viaLink = false;  // the Palm folder setting is the link
    // The upload the handheld offers: the longest it was, whether it took the merged one's name (a
    // "Palm Log" written since is another upload), and which of its entries a saved log received,
    // edited there or not since.
    QByteArray longest;
    bool renamed = false;
    int upload = 0; // counts the uploads the handheld wrote
    // The entries the handheld wrote since an upload was last renamed, and in this upload: a new
    // upload that repeats one of an upload still not renamed cannot be told from a rewrite of it, so
    // the handheld of the walk writes none.
    QSet<QString> written;
    QSet<QString> writtenHere;
    // A second copy renamed a later version of the upload this copy merged, and this copy's record
    // still names what it read: a new upload that begins as that did cannot be told from it.
    bool renameUnseen = false;
    // "Palm Log (previous)" went after the upload took its name, and a record about that upload may be
    // left (a save killed before it removed it): nothing tells a new upload that begins as that one
    // did from it, so the handheld of the walk writes none.
    bool previousLost = false;
    // "Palm Log" is a new upload that begins as the renamed one did: with "Palm Log (previous)" gone,
    // nothing would tell it from the renamed one grown.
    bool repeatsRenamed = false;
    Entries delivered;
    // What the program's record can know of it: the entries a saved log holds, the upload's bytes its
    // known state begins with, whether it names its entries (the first versions' records did not),
    // and whether the program kept those bytes as "Palm Log (previous)" itself.
    Entries known;
    QStringList exactKnown; // named by their exact text, as an earlier version did
    QByteArray knownBytes;
    bool named = true;
    bool setAside = false;
    // Entries the next start looks for in the log, and why: a save not seen to finish whose log was
    // changed since by another program (nothing on disk tells whether it happened), a record that
    // cannot be read (every entry), or a record of the first versions about an upload rewritten since
    // (every entry).
    std::optional<Entries> lookFor;
    bool lookForAll = false;
    LookWhy lookWhy = LookWhy::No;
    // A save of this copy that wrote its record and was killed before the record was settled: the
    // entries it read, and whether its log reached the disk (as version `savedVersion`); the log
    // before it (`beforeVersion`, -1: not known, entries were looked for at its start).
    struct Pending
    {
        Entries read;
        QByteArray readBytes;
        bool committed = false;
        int savedVersion = -1;
        int beforeVersion = -1;
        bool sameAsDisk = false; // the log it would have written holds what the log on disk holds
    };
    std::optional<Pending> pending;
    // Entries of a save killed at its commit that would have written the log as it is: a start may
    // take them as held or merge them again.
    Entries undecided;
    // The environment of the walk.
    bool palmReadOnly = false;
    bool previousFolder = false;
    bool recordFolderReadOnly = false;
    int typed = 0;
    int otherLines = 0;
    int copyLines = 0;
    InPlaceOfRecord inPlaceOfRecord = InPlaceOfRecord::Nothing;
    bool usersFile = false; // the file of the user's a link in the record's place leads to

    // The session, when the program runs.
    bool inSession = false;
    QStringList session;
    Entries accounted;     // the upload's entries its start merged or found in the log
    Entries readPalm;      // the upload's entries as its start read them
    QByteArray readBytes;  // ... and its bytes
    bool attached = false; // a save of this session carries the upload
    bool exact = false;    // ... merged without looking into the log
    int readVersion = 0;   // the log file as the session read it
    bool modified = false;
    bool typedInSession = false;
    bool linkRepointed = false;
    bool recordFolderLocked = false; // made read-only for this session
    bool otherCopyRan = false;
    int sessionUpload = 0; // the upload the session merged
    int lastEdit = -1;     // consecutive edits in a fixed order, so each set of edits is tried once
    // What the start took away for this session alone, put back when the program ends: 1 Palm Log,
    // 2 the Palm folder.
    int backAfterSession = 0;

    QByteArray Key() const
    {
        QStringList parts;
        auto sorted = [](QStringList l) {
            l.sort();
            return l.join(QLatin1Char('|'));
        };
        const auto bytes = [](const std::optional<QByteArray>& b) {
            return b ? QString::fromLatin1(b->toHex()) : QStringLiteral("-");
        };
        parts << sorted(disk) << bytes(palm) << bytes(away) << bytes(previous) << QString::number(palmAway)
              << QString::number(viaLink) << QString::fromLatin1(longest.toHex()) << QString::number(renamed)
              << sorted(delivered) << sorted(known) << sorted(exactKnown) << QString::fromLatin1(knownBytes.toHex())
              << QString::number(named) << QString::number(setAside)
              << (lookFor ? sorted(*lookFor) : QStringLiteral("-")) << QString::number(lookForAll)
              << QString::number(int(lookWhy)) << sorted(undecided) << QString::number(typed)
              << QString::number(otherLines) << QString::number(copyLines) << QString::number(diskVersion)
              << sorted(QStringList(written.begin(), written.end()))
              << sorted(QStringList(writtenHere.begin(), writtenHere.end())) << QString::number(renameUnseen)
              << QString::number(previousLost) << QString::number(repeatsRenamed)
              << QString::number(int(inPlaceOfRecord)) << QString::number(usersFile);
        if (pending) {
            parts << sorted(pending->read) << QString::number(pending->committed)
                  << QString::number(pending->savedVersion) << QString::number(pending->beforeVersion)
                  << QString::number(pending->sameAsDisk);
        }
        return parts.join(QLatin1Char('#')).toUtf8();
    }

    // The upload the handheld offers now, read as the program reads it.
    Entries PalmEntries() const { return palm ? EntriesOf(*palm) : Entries{}; }
    // The entries of `entries` the record does not hold: by their fields, or by their exact text
    // where an earlier version named them so.
    Entries NotKnown(const Entries& entries) const
    {
        QMap<QString, int> fields = ById(known);
        QMap<QString, int> exact = Count(exactKnown);
        Entries rest;
        for (const QString& e : entries) {
            if (fields.value(Id(e)) > 0)
                --fields[Id(e)];
            else if (exact.value(e) > 0)
                --exact[e];
            else
                rest << e;
        }
        return rest;
    }
    // The record learns that a saved log holds the entries `read` (the upload's bytes `bytes`): it
    // names them by their fields, and keeps every entry it named that these do not account for.
    void Know(const Entries& read, const QByteArray& bytes)
    {
        QMap<QString, int> fields = ById(read);
        QStringList exactLeft;
        QMap<QString, int> readLeft = ById(read);
        // Taken by fields first, as the program takes them.
        Entries fieldsLeft;
        for (const QString& k : known) {
            if (readLeft.value(Id(k)) > 0)
                --readLeft[Id(k)];
            else
                fieldsLeft << k;
        }
        QMap<QString, int> exactTaken;
        for (const QString& e : read) {
            if (readLeft.value(Id(e)) > 0) {
                --readLeft[Id(e)];
                ++exactTaken[e];
            }
        }
        for (const QString& x : exactKnown) {
            if (exactTaken.value(x) > 0)
                --exactTaken[x];
            else
                exactLeft << x;
        }
        known = read + fieldsLeft;
        exactKnown = exactLeft;
        knownBytes = EntriesBytesOf(bytes);
        named = true;
        (void)fields;
    }
    // A save that reached the disk (or a start that found the log holding all of an upload): every
    // entry read is a saved log's, and the record knows it.
    void Delivered(const Entries& read, const QByteArray& bytes)
    {
        delivered = Union(delivered, read);
        Know(read, bytes);
        // Entries another copy's save may have put in the log stay to be looked for, but those this
        // save holds.
        if (lookFor)
            lookFor = Minus(*lookFor, read);
        if (lookFor && lookFor->isEmpty())
            lookFor.reset();
        if (!lookFor)
            lookWhy = LookWhy::No;
        lookForAll = false;
    }
    // The upload took the merged one's name: what comes as "Palm Log" later is another upload.
    void Renamed()
    {
        renamed = true;
        NewUpload();
        written.clear();
    }
    // The handheld wrote `bytes` as "Palm Log".
    void Wrote(const QByteArray& bytes)
    {
        for (const QString& e : EntriesOf(bytes)) {
            written.insert(Id(e));
            writtenHere.insert(Id(e));
        }
    }
    void NewUpload()
    {
        ++upload;
        previousLost = false;
        repeatsRenamed = false;
        writtenHere.clear();
        delivered.clear();
        known.clear();
        exactKnown.clear();
        knownBytes.clear();
        named = true;
        setAside = false;
        lookFor.reset();
        lookForAll = false;
        lookWhy = LookWhy::No;
        undecided.clear();
        longest.clear();
        pending.reset();
    }
    // A save pending in the record that no start can settle any more: its entries are looked for.
    void Unsettleable()
    {
        const Entries maybe = NotKnown(pending->read);
        if (!maybe.isEmpty() && !lookForAll) {
            lookFor = Union(lookFor.value_or(Entries{}), maybe);
            lookWhy = LookWhy::Unsettled;
        }
        pending.reset();
    }
    // Whatever writes the log file: a save still pending in the record is settled by no later start.
    void LogWritten()
    {
        ++diskVersion;
        if (pending && diskVersion != pending->savedVersion)
            Unsettleable();
    }
    // A start, or the opening of the default log, settles a save pending in the record against the log
    // on disk.
    void Settle()
    {
        if (!pending)
            return;
        if (pending->committed && diskVersion == pending->savedVersion) {
            Know(pending->read, pending->readBytes);
        } else if (!pending->committed && pending->sameAsDisk) {
            // The log on disk is byte for byte the one the save would have written.
            undecided = Union(undecided, Minus(pending->read, delivered));
            Know(pending->read, pending->readBytes);
        } else if (!pending->committed && pending->beforeVersion == diskVersion) {
            // The log is as the merge found it: the save never happened.
        } else {
            Unsettleable();
            return;
        }
        pending.reset();
    }

    // Why this session's start could not take the record's lock (something else at its name, or
    // another process holding it), empty when it could: what stood there is gone once the program
    // ends.
    QString lockProblem;
};


// The program's own use of HandheldFiles::whileWaitingForLock (the window's wait cursor), with each
// wait counted.
struct CountingWaits
{
    std::function<void(bool)> shown;
    std::shared_ptr<std::atomic<int>> waits;
    void operator()(bool waiting) const
    {
        if (waiting)
            ++*waits;
        if (shown)
            shown(waiting);
    }
};

// ---- The walks ----

enum class Outcome { Ok, Failed, Pruned };

// The files a walk starts from.
enum class Files {
    Plain,
    PalmReadOnly,
    PreviousFolder,
    PreviousLinkToLog,
    RecordFolderReadOnly,
    PalmThroughLink,
    RecordFirstVersion,
    RecordPreviousVersion,
    RecordExactNames,
    RecordDamaged,
    RecordNamingTooFew,
    RecordPendingShorter,
    RecordPendingNotBegun,
    RecordSetAsidePending,
    UploadThreeSame,
    OtherLogIdentical,
    NumbersAlike,
};

struct WalkPlan
{
    const char* name;
    Files setup;
    std::vector<Ev> prefix;   // run first, not counted in the bound
    std::vector<Ev> alphabet; // the events walked
    int bound;
    // A large walk runs as parts, each a case of its own that CI can run beside another: the third
    // events after the first ones are dealt out to the parts in turn, and each part walks on from
    // those it was dealt. Every part walks the two events before them again, which are few.
    int parts = 1;
};

const std::vector<Ev> kSession = {Ev::Type, Ev::Delete, Ev::Correct, Ev::Save, Ev::Revert, Ev::Quit};
const std::vector<Ev> kSaveKills = {Ev::SaveKilledBeforeRecord, Ev::SaveKilledAtCommit,
                                    Ev::SaveKilledBeforeRename, Ev::SaveKilledAtRecordRemoval,
                                    Ev::SaveKilledAfterRename,  Ev::SaveRefusedAtLastLook};

std::vector<Ev> Join(std::initializer_list<std::vector<Ev>> parts)
{
    std::vector<Ev> all;
    for (const std::vector<Ev>& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

const std::vector<WalkPlan>& Walks()
{
    static const std::vector<WalkPlan> walks = {
        // Starts of every kind, saves ending in every way, and what the handheld and the user do to
        // "Palm Log" and its folder between starts.
        {"starts and saves",
         Files::Plain,
         {},
         Join({{Ev::Start, Ev::StartKilledAtMessage, Ev::StartOtherLog, Ev::StartDamagedDefault,
                Ev::StartWithUploadAway, Ev::StartPalmAwayBehindLink, Ev::StartOtherLogOnly, Ev::UploadGrown,
                Ev::UploadNew, Ev::UploadTruncated, Ev::UploadCrlf, Ev::UploadAway, Ev::UploadBack, Ev::PalmAway,
                Ev::PalmAwayBehindLink, Ev::PalmBack, Ev::UploadNewRepeating, Ev::OtherProgramEdits},
               kSession,
               kSaveKills}),
         4,
         2},
        // What changes while the program runs: the upload, its folder, the log, a second copy.
        {"while the program runs",
         Files::Plain,
         {},
         Join({{Ev::Start, Ev::StartOtherLogOnly, Ev::OtherProgramEdits, Ev::UploadNewRepeating, Ev::UploadBack},
               kSession,
               {Ev::SaveKilledBeforeRename, Ev::SaveKilledAtCommit, Ev::SaveKeepingTheFileOnDisk, Ev::UploadGrownNow,
                Ev::UploadNewNow, Ev::UploadAwayNow, Ev::PalmAwayNow, Ev::OtherProgramEditsNow, Ev::OtherCopySaves,
                Ev::OtherCopyKilledAtCommit, Ev::OtherCopyKilledBeforeRename}}),
         4,
         4},
        // A second copy merged the same upload, saved and renamed it while this copy runs.
        {"a second copy renamed the upload first",
         Files::Plain,
         {Ev::Start, Ev::OtherCopySaves},
         {Ev::Save, Ev::SaveKilledAtCommit, Ev::SaveKilledBeforeRename, Ev::SaveKeepingTheFileOnDisk, Ev::Quit,
          Ev::Start, Ev::UploadNewRepeating, Ev::OtherProgramEdits},
         4},
        // A second copy saved a grown upload and was killed before its rename, and another program
        // changed the log since: nothing tells whether its save happened, and this copy's save
        // replaces its record.
        {"a save of a second copy not seen to finish",
         Files::Plain,
         {Ev::Start, Ev::UploadGrownNow, Ev::OtherCopyKilledBeforeRename, Ev::OtherProgramEditsNow},
         {Ev::Save, Ev::SaveKilledAtCommit, Ev::SaveKilledBeforeRename, Ev::SaveKeepingTheFileOnDisk, Ev::Quit,
          Ev::Start},
         3},
        // The upload cannot be renamed: it stays "Palm Log", and the handheld rewrites it (cut short,
        // written whole again, other line ends, empty fields dropped, a line twice) while the record
        // says what saved logs hold of it.
        {"a read-only Palm folder",
         Files::PalmReadOnly,
         {Ev::UploadGrown, Ev::Start, Ev::Save, Ev::Quit},
         Join({{Ev::Start, Ev::UploadTruncated, Ev::UploadLongerAgain, Ev::UploadCrlf, Ev::UploadFieldsDropped,
                Ev::UploadLineTwice, Ev::UploadGrown, Ev::OtherProgramEdits},
               {Ev::Delete, Ev::Save, Ev::Quit, Ev::SaveKilledAtCommit, Ev::SaveKilledBeforeRename}}),
         4},
        // ... and a second copy saving inside this copy's save, the two contending for the record.
        {"a second copy inside a save",
         Files::PalmReadOnly,
         {},
         {Ev::Start, Ev::Delete, Ev::Save, Ev::Quit, Ev::OtherCopySavesBeforeThisRecord,
          Ev::OtherCopySavesAfterThisRecord, Ev::OtherCopySavesAtTheLastLook, Ev::OtherCopySavesAtTheTakeBack,
          Ev::OtherCopySaves, Ev::SaveKeepingTheFileOnDisk, Ev::UploadLineTwice},
         3},
        {"Palm Log (previous) a folder",
         Files::PreviousFolder,
         {Ev::Start, Ev::Save, Ev::Quit},
         Join({{Ev::Start, Ev::UploadLineTwice, Ev::UploadTruncated, Ev::UploadLongerAgain, Ev::OtherProgramEdits},
               {Ev::Save, Ev::Quit, Ev::SaveKilledAtCommit, Ev::SaveKilledBeforeRename, Ev::SaveRefusedAtLastLook}}),
         4},
        {"Palm Log (previous) a link to the log",
         Files::PreviousLinkToLog,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::UploadNewNow, Ev::UploadAwayNow, Ev::UploadGrownNow, Ev::UploadBack},
         4},
        // Nothing is merged without its record: the user's own lines are saved all the same.
        {"a record folder the program cannot write",
         Files::RecordFolderReadOnly,
         {},
         {Ev::Start, Ev::Type, Ev::Save, Ev::Quit, Ev::UploadGrown, Ev::StartOtherLogOnly},
         3},
        {"a record folder made read-only while the program runs",
         Files::Plain,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::Delete, Ev::RecordFolderReadOnlyNow, Ev::UploadGrown},
         4},
        {"the Palm folder through a link",
         Files::PalmThroughLink,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::Delete, Ev::LinkRepointedNow, Ev::SaveRefusedAtLastLook,
          Ev::StartOtherLogOnly},
         3},
        // Records as earlier versions wrote them, and records that cannot be believed.
        {"a record of the first versions",
         Files::RecordFirstVersion,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::Delete, Ev::UploadCrlf, Ev::UploadGrown},
         3},
        {"a record of the previous version",
         Files::RecordPreviousVersion,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::Delete, Ev::UploadCrlf, Ev::UploadFieldsDropped},
         3},
        {"a record naming entries by their exact text",
         Files::RecordExactNames,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::Delete, Ev::UploadCrlf, Ev::UploadFieldsDropped, Ev::UploadTruncated,
          Ev::UploadLongerAgain},
         3},
        {"a damaged record", Files::RecordDamaged, {}, {Ev::Start, Ev::Save, Ev::Quit, Ev::Delete}, 3},
        {"a record naming fewer entries than its bytes hold",
         Files::RecordNamingTooFew,
         {},
         {Ev::Start, Ev::Save, Ev::Quit},
         2},
        {"a record whose pending state is shorter than its known state",
         Files::RecordPendingShorter,
         {},
         {Ev::Start, Ev::Type, Ev::Save, Ev::Quit},
         3},
        {"a record whose pending state begins the upload and its known state not",
         Files::RecordPendingNotBegun,
         {},
         {Ev::Start, Ev::Save, Ev::Quit},
         2},
        {"a record pending a save of an upload another copy renamed",
         Files::RecordSetAsidePending,
         {},
         {Ev::Start, Ev::Save, Ev::Quit},
         2},
        // The record's lock out of reach at a start: something else at its name, another process holding it
        // past its wait, a file system that keeps no locks.
        {"the record's lock out of reach",
         Files::Plain,
         {},
         {Ev::StartWithFifoAtLock, Ev::StartWithFolderAtLock, Ev::StartWithLinkAtLock, Ev::StartWithLockHeld,
          Ev::StartWithoutLocks, Ev::Start, Ev::Save, Ev::Quit},
         3},
        // What comes between a save's look at "Palm Log" and its rename: a new upload, another copy's
        // rename, a kill once the upload is claimed.
        {"the claim of the upload",
         Files::Plain,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::SaveWithNewUploadAtClaim, Ev::SaveWithOtherCopyRenameAtClaim,
          Ev::SaveKilledAtClaimThenStart, Ev::UploadGrown},
         3},
        // Three identical lines in the upload, and the handheld adding a fourth later: each one entry, also
        // when they are looked for in a log that holds some of them.
        {"an upload of three identical lines",
         Files::UploadThreeSame,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::Delete, Ev::UploadLineTwice, Ev::SaveKilledAtCommit,
          Ev::SaveKilledBeforeRename, Ev::OtherProgramEdits},
         3},
        // A save whose log cannot be put in place, then saves and kills that follow it, and another program
        // writing the log once it ended (a record the failed save left would no longer be settled).
        {"a save whose commit fails",
         Files::Plain,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::SaveCommitFails, Ev::SaveKilledAtCommit, Ev::OtherProgramEdits},
         4},
        // Another program writes the log anew at its very size, after a save that may or may not have
        // replaced it: only the log's bytes tell that it is neither log the save knew.
        {"the log rewritten at its own size",
         Files::Plain,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::SaveKilledAtCommit, Ev::SaveKilledBeforeRename,
          Ev::OtherProgramChangesALetter, Ev::Delete},
         4},
        // A copy of the default log, byte for byte, opened while a save of the default log is not seen to
        // finish: a record is about its own log, whatever another holds.
        {"another log identical to the default log",
         Files::OtherLogIdentical,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::SaveKilledAtCommit, Ev::SaveKilledBeforeRename, Ev::StartOtherLogOnly,
          Ev::OtherProgramEdits},
         4},
        // The upload taken away or replaced while the program runs, and the copy of what was read cannot
        // be written as "Palm Log (previous)"; then the upload is back and the handheld rewrites it.
        {"the copy of the upload read cannot be written",
         Files::PalmReadOnly,
         {Ev::Start},
         {Ev::UploadAwayNow, Ev::UploadNewNow, Ev::Save, Ev::Quit, Ev::UploadBack, Ev::UploadCrlf, Ev::Start},
         5},
        {"the copy of the upload read cannot take its name",
         Files::PreviousFolder,
         {Ev::Start},
         {Ev::UploadAwayNow, Ev::UploadNewNow, Ev::Save, Ev::Quit, Ev::UploadBack, Ev::UploadCrlf, Ev::Start},
         5},
        // The handheld removes "Palm Log (previous)", or keeps a copy of "Palm Log" there: neither says the
        // upload was merged, nor that it was not.
        {"Palm Log (previous) removed or replaced by the handheld",
         Files::Plain,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::SaveKilledBeforeRename, Ev::SaveKilledAtRecordRemoval, Ev::PreviousRemoved,
          Ev::PreviousCopiedFromUpload, Ev::StartWithUploadAway, Ev::UploadNewRepeating},
         4},
        {"Palm Log (previous) replaced in a read-only Palm folder",
         Files::PalmReadOnly,
         {Ev::UploadGrown, Ev::Start, Ev::Save, Ev::Quit},
         {Ev::Start, Ev::PreviousCopiedFromUpload, Ev::PreviousRemoved, Ev::UploadCrlf, Ev::UploadTruncated, Ev::Delete,
          Ev::Save, Ev::Quit},
         4},
        // A file system that reuses the numbers of removed files: no file is told from another by its
        // number alone (at its worst, every file has the same one).
        {"a file system whose numbers tell no file apart",
         Files::NumbersAlike,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::SaveKilledBeforeRename, Ev::SaveKilledAtRecordRemoval,
          Ev::SaveWithNewUploadAtClaim, Ev::SaveKilledAtClaimThenStart, Ev::UploadGrownNow, Ev::UploadNewNow,
          Ev::OtherCopySaves, Ev::PreviousCopiedFromUpload, Ev::UploadCrlf},
         3},
        // A disk too full for what a save writes: from the save's start, once the log's new file is partly
        // written, once it is whole but the note of the uploaded entries is not, and once the log is in
        // place while "Palm Log (previous)" is written (the handheld wrote a new upload meanwhile); then
        // saves and kills that follow, and another program writing the log once the program ended.
        {"a save on a full disk",
         Files::Plain,
         {},
         {Ev::Start, Ev::Save, Ev::Quit, Ev::SaveOnFullDisk, Ev::SaveDiskFillsWhileLogWritten,
          Ev::SaveDiskFullAtTheNote, Ev::SaveDiskFullAtThePreviousUpload, Ev::SaveKilledAtCommit, Ev::UploadNewNow,
          Ev::OtherProgramEdits},
         4},
        // A named pipe, a folder holding a file of the user's, or a link to a file of the user's where the
        // record goes: no start waits on the pipe, nothing is written through the link or into the folder,
        // and with the record lost every entry is looked for in the log.
        {"something else in the record's place",
         Files::Plain,
         {},
         {Ev::StartWithFifoAtRecord, Ev::StartWithFolderAtRecord, Ev::StartWithLinkAtRecord, Ev::Start, Ev::Save,
          Ev::Quit, Ev::SaveKilledBeforeRename, Ev::Delete, Ev::UploadGrown},
         4},
    };
    return walks;
}

// The cases: each walk, or each part of a walk that runs as parts.
struct WalkPart
{
    size_t walk;
    int part; // from 0
};
const std::vector<WalkPart>& WalkParts()
{
    static const std::vector<WalkPart> all = [] {
        std::vector<WalkPart> cases;
        for (size_t w = 0; w < Walks().size(); ++w) {
            for (int k = 0; k < Walks()[w].parts; ++k)
                cases.push_back({w, k});
        }
        return cases;
    }();
    return all;
}
// A walk's name as a word of capitalised words ("while the program runs": WhileTheProgramRuns).
std::string CaseName(const char* walk)
{
    std::string name;
    bool up = true;
    for (const char c : std::string(walk)) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            name += up ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            up = false;
        } else {
            up = true;
        }
    }
    return name;
}

// The events of a walk tried in some sequence, and those that took effect there (not pruned as doing
// nothing).
struct Effects
{
    std::set<int> tried;
    std::set<int> took;
};
// The events tried and taken effect in every part of a walk, once every part has run; none before. The parts
// of a walk are cases of their own, run in one process or in several at once (ctest runs each case in
// a process of its own): each part leaves the events that took effect in it in a file beside the test
// program, and the part that finds every other part's file there, written by this very program at the
// same bound, answers for the whole walk and removes them.
std::optional<Effects> EffectsOfAllParts(const WalkPlan& plan, int part, int bound, const Effects& mine)
{
    if (plan.parts == 1)
        return mine;
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/upload-exploration-parts/");
    QDir().mkpath(folder);
    struct stat program
    {
    };
    ::stat("/proc/self/exe", &program);
    const QByteArray build =
        "program " + QByteArray::number(qint64(program.st_ino)) + ' ' + QByteArray::number(qint64(program.st_size)) +
        ' ' + QByteArray::number(qint64(program.st_mtim.tv_sec)) + '.' +
        QByteArray::number(qint64(program.st_mtim.tv_nsec)) + ", bound " + QByteArray::number(bound);
    const QString base = folder + QString::fromStdString(CaseName(plan.name));
    const auto partFile = [&](int k) { return base + QStringLiteral(".part%1").arg(k + 1); };
    const int lock =
        ::open(QFile::encodeName(base + QStringLiteral(".lock")).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    ::flock(lock, LOCK_EX);
    const auto unlock = qScopeGuard([lock] {
        ::flock(lock, LOCK_UN);
        ::close(lock);
    });
    QByteArray text = build + '\n';
    for (const int e : mine.tried)
        text += "tried " + QByteArray::number(e) + '\n';
    for (const int e : mine.took)
        text += "took effect " + QByteArray::number(e) + '\n';
    Replace(partFile(part), text);
    Effects all;
    for (int k = 0; k < plan.parts; ++k) {
        const QByteArrayList lines = ReadBytes(partFile(k)).split('\n');
        if (lines.first() != build)
            return std::nullopt;
        for (const QByteArray& line : lines) {
            const qsizetype space = line.lastIndexOf(' ');
            if (line.startsWith("tried "))
                all.tried.insert(line.sliced(space + 1).toInt());
            else if (line.startsWith("took effect "))
                all.took.insert(line.sliced(space + 1).toInt());
        }
    }
    for (int k = 0; k < plan.parts; ++k)
        QFile::remove(partFile(k));
    return all;
}

class UploadExploration : public WindowLogFixture, public testing::WithParamInterface<size_t>
{
protected:
    void SetUp() override
    {
        WindowLogFixture::SetUp();
        // Every save and every record is synced to the disk, thousands of times in a walk: in a
        // folder in memory, where the system has one, the walk waits for no disk.
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        if (memory.isDir() && memory.isWritable()) {
            inMemory.emplace(memory.absoluteFilePath() + QStringLiteral("/strivelog-explore-XXXXXX"));
            if (inMemory->isValid())
                root = inMemory->path();
        }
        if (root.isEmpty())
            root = dir.filePath(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/run")));
        store.folder = QFile::encodeName(root + QStringLiteral("/store"));
        ASSERT_TRUE(QDir().mkpath(QFile::decodeName(store.folder)));
        root += QStringLiteral("/run");
    }
    void TearDown() override
    {
        ClearInstruments();
        HandheldFiles::FileId::numberForTests = nullptr;
        // The folders made read-only for the program are the walk's to remove.
        for (const QString& path : {Palm(), RecordFolder()})
            ::chmod(QFile::encodeName(path).constData(), 0755);
        Platform::SetPreferencesFolder(std::nullopt);
        WindowLogFixture::TearDown();
    }

    QString Log() const { return root + QStringLiteral("/Default.kov"); }
    QString OtherLog() const { return root + QStringLiteral("/Other.kov"); }
    QString Damaged() const { return root + QStringLiteral("/Damaged.kov"); }
    QString Palm() const { return root + QStringLiteral("/Palm/"); }
    QString PalmAwayPath() const { return root + QStringLiteral("/Palm away"); }
    QString PalmLink() const { return root + QStringLiteral("/Palm link/"); }
    QString OtherPalm() const { return root + QStringLiteral("/Another Palm/"); }
    QString Upload() const { return HandheldFiles::UploadPath(Palm()); }
    QString Previous() const { return HandheldFiles::PreviousUploadPath(Palm()); }
    QString UploadAwayPath() const { return root + QStringLiteral("/Palm Log away"); }
    QString Prefs() const { return root + QStringLiteral("/Prefs/"); }
    QString RecordFolder() const { return Prefs() + QStringLiteral("Strivelog Merged Uploads"); }
    QString Record() const
    {
        Platform::SetPreferencesFolder(Prefs());
        return HandheldFiles::RecordPath(Palm());
    }

    static void ClearInstruments()
    {
        LogFile::beforeReplace = nullptr;
        LogFile::afterReplace = nullptr;
        HandheldFiles::beforeTake = nullptr;
        HandheldFiles::beforeWriteRecord = nullptr;
        HandheldFiles::afterWriteRecord = nullptr;
        HandheldFiles::beforeRemoveRecord = nullptr;
    }

    // The entry the handheld adds to its upload: one this upload had, or one no upload not renamed
    // since had; none when neither is left to add.
    QString GrownEntry() const
    {
        static const QString kE4 = QStringLiteral("03/08/06\tTR\t4M\t\t\tadded to a later upload\t");
        for (const QString& e : {kE3, kE4}) {
            if (model.PalmEntries().contains(e))
                continue;
            if (model.writtenHere.contains(Id(e)) || !model.written.contains(Id(e)))
                return e;
        }
        return {};
    }

    // ---- The files a walk starts from ----

    void WriteRecordFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteBytes(path, bytes);
    }
    static QByteArray Digest(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    static QByteArray ExactName(const QString& entry)
    {
        const QByteArray text = entry.toUtf8();
        return QByteArray::number(XXH3(text), 16).rightJustified(16, '0');
    }
    static quint64 XXH3(const QByteArray& text);

    void Initial(Files setup)
    {
        PutBack(root, {});
        QDir().mkpath(Palm());
        QDir().mkpath(Prefs());
        QDir().mkpath(OtherPalm());
        WriteBytes(Log(), kHeader + kOwn.toUtf8() + '\r');
        WriteBytes(OtherLog(), kHeader + kOtherLogEntry.toUtf8() + '\r');
        WriteBytes(Damaged(), QByteArray(64, '\0') + QByteArray("\x01\x02\x03\xff\xfe", 5) + QByteArray(64, '\0'));
        const QByteArray upload = UploadBytes({kE1, kE2});
        WriteBytes(Upload(), upload);
        WriteBytes(Previous(), "merged last time\r");
        QFile::link(root + QStringLiteral("/Palm"), PalmLink().chopped(1));
        model = Model{};
        model.disk = {kOwn};
        model.palm = upload;
        model.longest = upload;
        model.Wrote(upload);
        model.previous = QByteArray("merged last time\r");
        const QByteArray grown = UploadBytes({kE1, kE2, kE3});
        // A saved log holds E1 and E2, and the handheld added E3 since; the record says so as a version
        // of the program wrote it.
        const auto delivered = [&](bool named) {
            WriteBytes(Log(), kHeader + UploadBytes({kE2, kE1, kOwn}));
            model.disk = {kE2, kE1, kOwn};
            WriteBytes(Upload(), grown);
            model.palm = grown;
            model.longest = grown;
            model.Wrote(grown);
            model.delivered = {kE1, kE2};
            model.known = {kE1, kE2};
            model.knownBytes = upload;
            model.named = named;
        };
        const QByteArray log = QFile::encodeName(Log());
        switch (setup) {
        case Files::Plain:
            break;
        case Files::PalmReadOnly:
            ::chmod(QFile::encodeName(Palm()).constData(), 0555);
            model.palmReadOnly = true;
            break;
        case Files::PreviousFolder:
            QFile::remove(Previous());
            QDir().mkpath(Previous() + QStringLiteral("/kept"));
            model.previous.reset();
            model.previousFolder = true;
            break;
        case Files::PreviousLinkToLog:
            QFile::remove(Previous());
            QFile::link(Log(), Previous());
            model.previous.reset();
            break;
        case Files::RecordFolderReadOnly:
            QDir().mkpath(RecordFolder());
            ::chmod(QFile::encodeName(RecordFolder()).constData(), 0555);
            model.recordFolderReadOnly = true;
            break;
        case Files::PalmThroughLink:
            model.viaLink = true;
            break;
        case Files::RecordFirstVersion:
            // In the Palm folder, naming the bytes read, sports and all, without a count.
            delivered(false);
            WriteBytes(Palm() + QStringLiteral(".Palm Log (merged)"),
                       "Merged=" + QByteArray::number(upload.size()) + "\rSHA-256=" + Digest(upload) + "\rLog=" + log +
                           "\rSaved=1\rLog Size=-1\rLog Hash=0\r");
            break;
        case Files::RecordPreviousVersion:
            // Named by the upload's path as given, with a count and no names.
            delivered(false);
            Platform::SetPreferencesFolder(Prefs());
            WriteRecordFile(HandheldFiles::UnresolvedRecordPath(PalmLink()),
                            "Upload=" + HandheldFiles::UploadPath(PalmLink()).toUtf8() + "\rEntries=2\rMerged=" +
                                QByteArray::number(upload.size()) + "\rSHA-256=" + Digest(upload) + "\rLog=" + log +
                                "\rSaved=1\rLog Size=-1\rLog Hash=0\r");
            model.viaLink = true;
            break;
        case Files::RecordExactNames:
            delivered(true);
            WriteRecordFile(Record(), "Upload=" + HandheldFiles::UploadKey(Palm()) +
                                          "\rEntries=2\rMerged=" + QByteArray::number(upload.size()) +
                                          "\rSHA-256=" + Digest(upload) + "\rLog=" + log +
                                          "\rEntry XXH3=" + ExactName(kE1) + "," + ExactName(kE2) + "\r");
            model.known.clear();
            model.exactKnown = {kE1, kE2};
            break;
        case Files::RecordDamaged:
            delivered(true);
            WriteRecordFile(Record(), QByteArray("Upload=\xff\xfe\x01 garbage"));
            model.known.clear();
            model.lookForAll = true;
            model.lookWhy = LookWhy::Unreadable;
            break;
        case Files::RecordNamingTooFew:
            // A record of the first versions in the Palm folder that names the first of the three
            // entries its bytes hold, and no other.
            delivered(true);
            WriteBytes(Palm() + QStringLiteral(".Palm Log (merged)"),
                       "Merged=" + QByteArray::number(grown.size()) + "\rSHA-256=" + Digest(grown) +
                           "\rLog=/x\rSaved=1\rLog Size=1\rLog Hash=0\rEntry XXH3=" + ExactName(kE1) + "\r");
            model.known.clear();
            model.lookForAll = true;
            model.lookWhy = LookWhy::Unreadable;
            break;
        case Files::RecordPendingShorter: {
            // Known: all three entries; pending, found true of the log: the first only.
            WriteBytes(Log(), kHeader + UploadBytes({kE2, kE1, kOwn, kE3}));
            model.disk = {kE2, kE1, kOwn, kE3};
            WriteBytes(Upload(), grown);
            model.palm = grown;
            model.longest = grown;
            model.delivered = {kE1, kE2, kE3};
            const LogDiskState state = LogFile::DiskStateOf(Log());
            const QByteArray first = UploadBytes({kE1});
            WriteRecordFile(Record(), "Upload=" + HandheldFiles::UploadKey(Palm()) +
                                          "\rEntries=3\rMerged=" + QByteArray::number(grown.size()) +
                                          "\rSHA-256=" + Digest(grown) + "\rLog=" + log +
                                          "\rPending Entries=1\rPending Merged=" + QByteArray::number(first.size()) +
                                          "\rPending SHA-256=" + Digest(first) + "\rPending Log=" + log +
                                          "\rLog Size=" + QByteArray::number(state.size) + "\rLog XXH3=" +
                                          QByteArray::number(state.hash, 16).rightJustified(16, '0') + "\r");
            model.lookForAll = true;
            model.lookWhy = LookWhy::Unreadable;
            break;
        }
        case Files::RecordPendingNotBegun: {
            // Known: other bytes than the upload's; pending: the upload's first two entries, its save
            // not seen to finish.
            delivered(true);
            model.known.clear();
            WriteRecordFile(Record(), "Upload=" + HandheldFiles::UploadKey(Palm()) +
                                          "\rEntries=1\rMerged=5\rSHA-256=" + QByteArray(64, 'a') + "\rLog=" + log +
                                          "\rPending Entries=2\rPending Merged=" + QByteArray::number(upload.size()) +
                                          "\rPending SHA-256=" + Digest(upload) + "\rPending Log=" + log +
                                          "\rLog Size=1\rLog XXH3=00000000000000ff\r");
            model.lookForAll = true;
            model.lookWhy = LookWhy::Unreadable;
            break;
        }
        case Files::RecordSetAsidePending: {
            // A second copy merged E1 and E2, saved and renamed them; a save of this copy, killed
            // before its log was in place, left its record pending as the previous version wrote it.
            // Then the handheld wrote a new upload repeating them.
            WriteBytes(Log(), kHeader + UploadBytes({kE2, kE1, kOwn, OtherCopyLine(1)}));
            model.disk = {kE2, kE1, kOwn, OtherCopyLine(1)};
            model.copyLines = 1;
            WriteBytes(Previous(), upload);
            model.previous = upload;
            const QByteArray repeating = UploadBytes({kN1, kE1, kE2});
            WriteBytes(Upload(), repeating);
            model.palm = repeating;
            model.longest = repeating;
            model.renamed = true;
            model.Wrote(repeating);
            WriteRecordFile(Record(), "Upload=" + HandheldFiles::UploadKey(Palm()) +
                                          "\rEntries=0\rMerged=0\rSHA-256=" + Digest({}) + "\rLog=" + log +
                                          "\rPending Entries=2\rPending Merged=" + QByteArray::number(upload.size()) +
                                          "\rPending SHA-256=" + Digest(upload) + "\rPending Log=" + log +
                                          "\rLog Size=1\rLog XXH3=00000000000000ff\r");
            break;
        }
        case Files::NumbersAlike:
            // A file system that gives a new file the number of one removed: at its worst, every file
            // has the same number, and only its size and time tell it from another.
            HandheldFiles::FileId::numberForTests = [](quint64) { return quint64(1); };
            break;
        case Files::OtherLogIdentical:
            // The user keeps a copy of the default log under another name, byte for byte.
            WriteBytes(OtherLog(), ReadBytes(Log()));
            break;
        case Files::UploadThreeSame: {
            // The same workout three times over: an upload of identical lines, each an entry of its own.
            const QByteArray same = UploadBytes({kE1, kE1, kE1});
            WriteBytes(Upload(), same);
            model.palm = same;
            model.longest = same;
            model.Wrote(same);
            break;
        }
        }
    }

    // ---- The program ----

    // The program in memory forgotten, as when its process ends; a new one made for the next start.
    void NewProgram()
    {
        App::WaitForSave();
        ClearInstruments();
        MenuBar1Item(QStringLiteral("FileSave"))->setEnabled(true);
        MenuBar1Item(QStringLiteral("RevertMenu"))->setEnabled(true);
        app.reset();
        Globals::Reset();
        LogFile::latin1Lines.clear();
        LogFile::latin1Order.clear();
        LogFile::keepAsFound.clear();
        LogFile::openDiskState = LogDiskState{};
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        window = KOVX::Instance();
        Platform::SetPreferencesFolder(Prefs());
        Globals::palmFolder = model.viaLink ? PalmLink() : Palm();
        Globals::defaultLog = Log();
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    }
    // A start: the application's open event, as every start runs it, then this run's settings.
    void StartProgram()
    {
        NewProgram();
        {
            const AsUser user;
            app->Open();
        }
        Globals::palmFolder = model.viaLink ? PalmLink() : Palm();
        Globals::defaultLog = Log();
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    }

    // ---- Checks ----

    QStringList SessionEntries() const
    {
        QStringList l;
        for (int i = 0; i < Globals::numEntries && i < Globals::entry.size(); ++i)
            l << Globals::entry[i];
        return l;
    }
    QStringList DiskEntries() const { return ReadText(ReadBytes(Log()), false).entries; }

    // Compares what the program holds with what the model says; the first difference named for the
    // user.
    std::optional<std::string> Compare(const QStringList& real, const QStringList& expected, const char* where) const
    {
        const QMap<QString, int> r = Count(real);
        const QMap<QString, int> e = Count(expected);
        for (auto it = r.begin(); it != r.end(); ++it) {
            const int want = e.value(it.key());
            if (it.value() <= want)
                continue;
            const QString& t = it.key();
            if (want == 0 && !Minus({t}, model.delivered).isEmpty() == false)
                return std::string(where) + ": an uploaded entry the user deleted or corrected is back (\"" + Short(t) +
                       "\")";
            if (want > 0)
                return std::string(where) + ": an entry is there " + std::to_string(it.value()) + " times, not " +
                       std::to_string(want) + " (\"" + Short(t) + "\")";
            return std::string(where) + ": an entry is there that should not be (\"" + Short(t) + "\")";
        }
        for (auto it = e.begin(); it != e.end(); ++it) {
            const int have = r.value(it.key());
            if (have >= it.value())
                continue;
            return std::string(where) + ": an entry is missing, " + std::to_string(have) + " of " +
                   std::to_string(it.value()) + " (\"" + Short(it.key()) + "\")";
        }
        return std::nullopt;
    }

    // A start that says it looked for entries in the log before it merged them merges again none the log
    // on disk held: each entry there answers for one of the upload's. `logRead` and `upload`: the
    // entries of the log on disk and of "Palm Log" as the start found them.
    std::optional<std::string> CheckLookedFor(const Entries& logRead, const Entries& upload) const
    {
        const bool lookedFor = std::any_of(prompts->messages.cbegin(), prompts->messages.cend(), [](const QString& m) {
            return m.startsWith(AppDocuments::kMergingUploadUnreadableRecord) ||
                   m.startsWith(AppDocuments::kMergingUploadChanged) ||
                   m.startsWith(AppDocuments::kMergingUploadUnsettled);
        });
        if (!lookedFor)
            return std::nullopt;
        const QMap<QString, int> before = ById(logRead);
        const QMap<QString, int> offered = ById(upload);
        const QMap<QString, int> now = ById(SessionEntries());
        for (auto it = now.begin(); it != now.end(); ++it) {
            const int merged = it.value() - before.value(it.key());
            if (merged > std::max(0, offered.value(it.key()) - before.value(it.key())))
                return "the start looked for entries in the log and merged again one the log on disk held (\"" +
                       Short(it.key()) + "\")";
        }
        return std::nullopt;
    }

    // The files of the Palm folder as the model says.
    std::optional<std::string> CheckPalmFolder() const
    {
        if (model.palmAway)
            return std::nullopt;
        const QFileInfo upload(Upload());
        if (model.palm.has_value() != (upload.exists() || upload.isSymLink()))
            return std::string(model.palm ? "Palm Log is gone, and the model has it there"
                                          : "Palm Log is there, and the model has none");
        if (model.palm && ReadBytes(Upload()) != *model.palm)
            return std::string("Palm Log does not hold what the handheld wrote");
        const QFileInfo previous(Previous());
        if (model.previous) {
            if (previous.isSymLink())
                return std::string("Palm Log (previous) is still a link");
            if (ReadBytes(Previous()) != *model.previous)
                return std::string("Palm Log (previous) does not hold the upload merged last");
        }
        return std::nullopt;
    }

    // What a start's upload messages must be.
    std::optional<std::string> CheckMessages(const QStringList& expected, const char* where) const
    {
        QStringList said;
        for (const QString& m : prompts->messages) {
            if (m.contains(QLatin1String("Palm")) || m.contains(QLatin1String("handheld")))
                said << m;
        }
        if (said == expected)
            return std::nullopt;
        std::string why = std::string(where) + " says ";
        why += said.isEmpty() ? std::string("nothing")
                              : "\"" + said.join(QStringLiteral("\" and \"")).toStdString() + "\"";
        why += ", where the model says ";
        why += expected.isEmpty() ? std::string("nothing")
                                  : "\"" + expected.join(QStringLiteral("\" and \"")).toStdString() + "\"";
        return why;
    }

    // ---- Kills ----

    // A kill: the files as they are at this moment, put back once the event is over.
    std::optional<Snapshot> killed;
    void KillNow()
    {
        if (!killed) {
            Rights::Restore();
            killed = TakeSnapshot(root, store);
            Rights::Drop();
        }
    }

    // ---- The model's starts ----

    // What a start merges, says and leaves, by the model; `merges`: the start merges the upload (the
    // default log opened at start).
    struct Expected
    {
        QStringList merged;   // into the log in memory
        QStringList messages; // about the upload
        Entries accounted;    // the upload's entries merged or found in the log
        bool attached = false;
        bool exact = false;
        bool heldAll = false; // the log holds every entry: the upload is renamed at the start
        // Entries that may be merged again or taken as held.
        Entries either;
        // Entries were looked for: 1 every entry (a record that cannot be read, or of the first
        // versions about a rewritten upload), 2 names of exact text left unmatched, 3 a save not seen
        // to finish; and the names of exact text the record keeps.
        int lookup = 0;
        std::optional<QStringList> exactKept;
    };
    QString RenameProblem() const
    {
        if (model.palmReadOnly)
            return QStringLiteral("Permission denied");
        if (model.previousFolder)
            return QStringLiteral("Is a directory");
        return {};
    }
    Expected ExpectStart()
    {
        Expected x;
        model.Settle();
        if (model.palmAway) {
            x.messages << AppDocuments::kPalmFolderNotThere.arg(
                QDir::toNativeSeparators(model.viaLink ? PalmLink() : Palm()));
            return x;
        }
        if (!model.palm)
            return x;
        const Entries palm = model.PalmEntries();
        // A Palm Log that does not begin with the bytes this program kept as the previous upload is
        // another upload.
        if (model.setAside && !model.palm->startsWith(model.knownBytes))
            model.NewUpload();
        // Entries held by the record (by their fields, or by their exact text where an earlier version
        // named them so), looked for, and merged: told entry by entry.
        QMap<QString, int> heldBag = ById(model.known);
        QMap<QString, int> exactBag = Count(model.exactKnown);
        const bool unnamedChanged = !model.named && !model.palm->startsWith(model.knownBytes);
        // Something else in the record's place is a record that cannot be read, whatever upload comes.
        const bool noRecordHere = model.inPlaceOfRecord != InPlaceOfRecord::Nothing;
        const bool all = model.lookForAll || unnamedChanged || noRecordHere;
        QMap<QString, int> maybeBag = model.lookFor ? ById(*model.lookFor) : QMap<QString, int>{};
        Entries held;
        Entries maybe;
        Entries fresh;
        for (const QString& e : palm) {
            if (!all && heldBag.value(Id(e)) > 0) {
                --heldBag[Id(e)];
                held << e;
            } else if (!all && exactBag.value(e) > 0) {
                --exactBag[e];
                held << e;
            } else if (all || maybeBag.value(Id(e)) > 0) {
                if (!all)
                    --maybeBag[Id(e)];
                maybe << e;
            } else {
                fresh << e;
            }
        }
        // Names of exact text that match no entry now: every entry not held may be one of them.
        const bool exactLeft = !all && std::any_of(exactBag.cbegin(), exactBag.cend(), [](int n) { return n > 0; });
        const bool rewritten = exactLeft && !fresh.isEmpty();
        const bool pendingMaybe = !maybe.isEmpty();
        if (rewritten) {
            maybe += fresh;
            fresh.clear();
        }
        x.lookup = all ? 1 : pendingMaybe ? 3 : rewritten ? 2 : 0;
        if (exactLeft) {
            // What the record will keep of them: the names some entry matched.
            QStringList matched;
            QMap<QString, int> left = exactBag;
            for (const QString& k : model.exactKnown) {
                if (left.value(k) > 0)
                    --left[k];
                else
                    matched << k;
            }
            x.exactKept = matched;
        }
        // Each entry looked for is found in the log when a copy is there that no held entry answers for.
        QMap<QString, int> inLog = ById(model.disk);
        for (const QString& e : held) {
            if (inLog.value(Id(e)) > 0)
                --inLog[Id(e)];
        }
        int found = 0;
        Entries merged = fresh;
        for (const QString& e : maybe) {
            if (inLog.value(Id(e)) > 0) {
                --inLog[Id(e)];
                ++found;
            } else {
                merged << e;
            }
        }
        // Entries of a save killed at its commit that would have left the log as it is: whether they
        // are held or merged again, the start decides.
        x.either = Minus(model.undecided, Minus(model.undecided, merged));
        x.accounted = maybe + fresh;
        if (merged.isEmpty()) {
            if (held.isEmpty() && found == 0)
                return x;
            // The log holds all of it: the upload takes the merged one's name now.
            x.heldAll = true;
            if (!RenameProblem().isEmpty())
                x.messages << AppDocuments::kUploadHeldNotRenamed.arg(RenameProblem());
            return x;
        }
        if (model.recordFolderReadOnly) {
            x.messages << AppDocuments::kUploadNotRecorded.arg(QStringLiteral("Permission denied"));
            x.accounted.clear();
            return x;
        }
        if (model.inPlaceOfRecord == InPlaceOfRecord::Folder) {
            // No record takes the place of a folder that holds a file: nothing is merged.
            x.messages << AppDocuments::kUploadNotRecorded.arg(QString::fromLocal8Bit(std::strerror(EISDIR)));
            x.accounted.clear();
            return x;
        }
        if (!model.lockProblem.isEmpty()) {
            // Nothing is merged that cannot be recorded: the upload waits for a start that takes the lock,
            // and the one message says why.
            x.messages << AppDocuments::kUploadNotRecorded.arg(model.lockProblem);
            x.accounted.clear();
            return x;
        }
        x.merged = merged;
        x.attached = true;
        x.exact = maybe.isEmpty();
        if (!maybe.isEmpty()) {
            const LookWhy why = noRecordHere     ? LookWhy::Unreadable
                                : unnamedChanged ? LookWhy::Changed
                                : all            ? model.lookWhy
                                : pendingMaybe   ? LookWhy::Unsettled
                                                 : LookWhy::Changed;
            const QString prefix = why == LookWhy::Unreadable ? AppDocuments::kMergingUploadUnreadableRecord
                                   : why == LookWhy::Changed  ? AppDocuments::kMergingUploadChanged
                                                              : AppDocuments::kMergingUploadUnsettled;
            x.messages << prefix + AppDocuments::FoundInLog(found);
        } else {
            // Held beyond the first entries the known bytes hold: told by the entries' fields.
            const qsizetype first = !model.knownBytes.isEmpty() && model.palm->startsWith(model.knownBytes)
                                        ? std::min(EntriesOf(model.knownBytes).size(), held.size())
                                        : 0;
            x.messages << (held.size() > first ? AppDocuments::MergingUploadRewritten(held.size())
                                               : AppDocuments::kMergingUpload);
        }
        return x;
    }

    // ---- One event, through the real program ----

    Outcome RunStart(Ev e, std::string& why)
    {
        WatchRecordFifo();
        if (e == Ev::StartWithUploadAway) {
            QFile::rename(Upload(), UploadAwayPath());
            model.away = std::exchange(model.palm, std::nullopt);
            model.backAfterSession = 1;
            e = Ev::Start;
        } else if (e == Ev::StartPalmAwayBehindLink) {
            QDir().rename(root + QStringLiteral("/Palm"), PalmAwayPath());
            model.palmAway = true;
            model.viaLink = true;
            model.backAfterSession = 2;
            e = Ev::Start;
        }
        const Entries logRead = DiskEntries();
        const Entries uploadRead = QFileInfo::exists(Upload()) ? EntriesOf(ReadBytes(Upload())) : Entries{};
        StartProgram();
        prompts->Clear();
        const bool merges = e == Ev::Start || e == Ev::StartKilledAtMessage;
        // Every start settles the record, whatever log it opens.
        Expected x;
        if (merges)
            x = ExpectStart();
        else
            model.Settle();
        if (e == Ev::StartKilledAtMessage)
            prompts->onMessage = [this](const QString& text) {
                if (text.startsWith(AppDocuments::kMergingUpload))
                    KillNow();
            };
        {
            const AsUser user;
            switch (e) {
            case Ev::Start:
            case Ev::StartKilledAtMessage:
                window->LogOpenTimer_Action();
                break;
            case Ev::StartOtherLog:
                Startup::OpenDocuments({OtherLog()});
                prompts->openAnswer = Log();
                ChooseMenuItem("FileMenu", "FileOpen");
                break;
            case Ev::StartDamagedDefault:
                Globals::defaultLog = Damaged();
                window->LogOpenTimer_Action();
                prompts->openAnswer = Log();
                ChooseMenuItem("FileMenu", "FileOpen");
                break;
            case Ev::StartOtherLogOnly:
                Startup::OpenDocuments({OtherLog()});
                break;
            default:
                break;
            }
        }
        prompts->onMessage = nullptr;
        if (e == Ev::StartKilledAtMessage && !killed)
            return Outcome::Pruned; // no message to be killed at: the same as a start and a quit
        if (!prompts->unexpected.isEmpty()) {
            why = "an unexpected prompt at a start: " + prompts->unexpected.front().toStdString();
            return Outcome::Failed;
        }
        if (e == Ev::StartOtherLogOnly) {
            NewProgram();
            EndSession();
            return Outcome::Ok;
        }
        if (Globals::openFileInfo.absoluteFilePath() != QFileInfo(Log()).absoluteFilePath()) {
            why = "the start did not open the default log";
            return Outcome::Failed;
        }
        // Entries that may be merged again or taken as held: as the start found.
        QStringList expected = model.disk + x.merged;
        if (!x.either.isEmpty()) {
            const QMap<QString, int> real = Count(SessionEntries());
            for (const QString& u : x.either) {
                if (real.value(u) < Count(expected).value(u)) {
                    expected.removeOne(u);
                    model.delivered = Union(model.delivered, {u});
                }
            }
        }
        model.undecided.clear();
        if (auto bad = Compare(SessionEntries(), expected, "after the start, the log in memory")) {
            why = *bad;
            for (const QString& m : prompts->messages)
                why += "\n      the start said: \"" + m.toStdString() + "\"";
            return Outcome::Failed;
        }
        if (merges) {
            if (auto bad = CheckLookedFor(logRead, uploadRead)) {
                why = *bad;
                return Outcome::Failed;
            }
            if (auto bad = CheckMessages(x.messages, "the start")) {
                why = *bad;
                return Outcome::Failed;
            }
        }
        if (killed) {
            // Killed before the answer: nothing merged reached the log in memory yet.
            PutBack(root, *killed);
            killed.reset();
            EndSession();
            return Outcome::Ok;
        }
        if (merges && (x.attached || x.heldAll) && model.inPlaceOfRecord != InPlaceOfRecord::Folder) {
            // The record written before the merge, or after the rename its removal, took the place of
            // what stood at its name.
            model.inPlaceOfRecord = InPlaceOfRecord::Nothing;
        }
        if (x.heldAll) {
            model.Delivered(model.PalmEntries(), *model.palm);
            if (RenameProblem().isEmpty() && !model.recordFolderReadOnly) {
                model.previous = model.palm;
                model.palm.reset();
                model.Renamed();
            }
        } else if (merges && x.attached && model.named && !model.knownBytes.isEmpty() &&
                   !model.palm->startsWith(model.knownBytes)) {
            // The record written before the merge knows the entries by their fields alone: the upload
            // no longer begins with the bytes it knew.
            model.knownBytes.clear();
        }
        if (merges && x.attached && !x.exact && !x.heldAll) {
            // The record written before the merge says the entries looked for, and any after them, are
            // to be looked for again until a save holds them.
            if (x.lookup == 1) {
                model.known.clear();
                model.exactKnown.clear();
                model.knownBytes.clear();
                model.named = true;
                model.lookForAll = false;
            }
            if (x.exactKept)
                model.exactKnown = *x.exactKept;
            model.lookFor = Union(model.lookFor.value_or(Entries{}), x.accounted);
            model.lookWhy = LookWhy::Unsettled;
        }
        model.inSession = true;
        model.session = expected;
        model.accounted = x.attached ? x.accounted : Entries{};
        model.readPalm = model.palm && x.attached ? model.PalmEntries() : Entries{};
        model.readBytes = model.palm && x.attached ? *model.palm : QByteArray();
        model.attached = x.attached;
        model.exact = x.exact;
        model.sessionUpload = model.upload;
        model.readVersion = model.diskVersion;
        model.modified = !x.merged.isEmpty();
        return Outcome::Ok;
    }

    void EndSession()
    {
        if (model.backAfterSession == 1) {
            QFile::rename(UploadAwayPath(), Upload());
            model.palm = std::exchange(model.away, std::nullopt);
        } else if (model.backAfterSession == 2) {
            QDir().rename(PalmAwayPath(), root + QStringLiteral("/Palm"));
            model.palmAway = false;
        }
        if (model.recordFolderLocked) {
            ::chmod(QFile::encodeName(RecordFolder()).constData(), 0755);
            model.recordFolderReadOnly = false;
            model.recordFolderLocked = false;
        }
        if (model.linkRepointed) {
            QFile::remove(PalmLink().chopped(1));
            QFile::link(root + QStringLiteral("/Palm"), PalmLink().chopped(1));
            model.linkRepointed = false;
        }
        model.backAfterSession = 0;
        model.inSession = false;
        model.session.clear();
        model.accounted.clear();
        model.readPalm.clear();
        model.readBytes.clear();
        model.attached = false;
        model.modified = false;
        model.typedInSession = false;
        model.otherCopyRan = false;
        model.lastEdit = -1;
        LockBackInReach();
        RecordFifoUnwatched();
    }

    // What a save of this session that replaced the log does to the upload, by the model: renamed,
    // left to grow, or kept as the previous upload; and what it says.
    QStringList SaveTakesUpload()
    {
        QStringList said;
        if (!model.attached)
            return said;
        if (model.linkRepointed) {
            // The Palm folder the save finds is another folder, without the upload: the bytes read are
            // kept there as its previous upload, and the record of the upload read says the log holds
            // it.
            model.Delivered(model.readPalm, model.readBytes);
            return said;
        }
        model.Delivered(model.readPalm, model.readBytes);
        if (model.palmAway) {
            said << AppDocuments::kUploadNotKept.arg(QStringLiteral("No such file or directory"));
            return said;
        }
        if (model.palm && *model.palm == model.readBytes) {
            if (!RenameProblem().isEmpty()) {
                said << AppDocuments::kUploadNotRenamed.arg(RenameProblem());
                return said;
            }
            model.previous = model.palm;
            model.palm.reset();
            model.Renamed();
            return said;
        }
        if (model.palm && model.palm->startsWith(model.readBytes))
            return said; // grown: it waits for the next start
        if (model.renamed) {
            // Another copy renamed it, as it was read or grown since: this copy's record goes.
            model.renameUnseen = false;
            return said;
        }
        // Gone, or another upload: the bytes read are kept as the previous upload.
        if (model.palm)
            said << AppDocuments::kNewUploadWaits;
        if (!RenameProblem().isEmpty() || previousUploadRefused) {
            previousUploadRefusedCame = previousUploadRefused;
            said << (model.palm ? AppDocuments::kEarlierUploadNotKept : AppDocuments::kUploadNotKept)
                        .arg(!RenameProblem().isEmpty() ? RenameProblem() : TooLarge());
        } else {
            model.previous = model.readBytes;
            model.setAside = true;
        }
        return said;
    }

    // A save ending as `e` says; the model follows what reached the disk.
    Outcome RunSave(Ev e, std::string& why)
    {
        if (!Globals::modifiedLog) {
            why = "the log is not marked unsaved, so it cannot be saved";
            return Outcome::Failed;
        }
        prompts->Clear();
        const bool changedOnDisk = model.diskVersion != model.readVersion;
        if (changedOnDisk)
            prompts->changedOnDiskAnswers.push_back(e == Ev::SaveKeepingTheFileOnDisk ? Platform::Choice::Action
                                                                                      : Platform::Choice::Alternate);
        // A save that cannot write its record does not replace the log: it says why, and the log stays
        // unsaved.
        if (model.recordFolderReadOnly && model.attached && e == Ev::Save && !changedOnDisk) {
            {
                const AsUser user;
                ChooseMenuItem("FileMenu", "FileSave");
                App::WaitForSave();
            }
            const QString refused =
                QStringLiteral("Could not save the log to \"%1\": Strivelog could not write down that it holds the "
                               "entries uploaded from Palm (Permission denied). The file on disk was not changed.")
                    .arg(QDir::toNativeSeparators(Log()));
            if (prompts->messages != QStringList{refused}) {
                why = "a save that cannot write its record says \"" +
                      prompts->messages.join(QStringLiteral("\" and \"")).toStdString() + "\"";
                return Outcome::Failed;
            }
            if (!Globals::modifiedLog) {
                why = "a save that did not replace the log leaves it marked saved";
                return Outcome::Failed;
            }
            if (auto bad = Compare(DiskEntries(), model.disk,
                                   "after a save that could not write its record, the log on disk")) {
                why = *bad;
                return Outcome::Failed;
            }
            return Outcome::Ok;
        }
        // The save's record keeps what the record it replaces knows: a second copy's save, settled now
        // against the log on disk.
        const bool writesRecord = model.attached && e != Ev::SaveKilledBeforeRecord &&
                                  e != Ev::SaveKeepingTheFileOnDisk && e != Ev::SaveRefusedAtLastLook;
        if (writesRecord && model.pending) {
            if (model.pending->committed && model.diskVersion == model.pending->savedVersion) {
                const bool more = !model.NotKnown(model.pending->read).isEmpty();
                model.Know(model.pending->read, model.pending->readBytes);
                if (more)
                    model.knownBytes.clear();
            }
            model.pending.reset();
        }
        int otherLine = 0;
        switch (e) {
        case Ev::SaveKilledBeforeRecord:
            HandheldFiles::beforeWriteRecord = [this](const HandheldFiles::MergedRecord& record) {
                if (record.logSize >= 0)
                    KillNow();
            };
            break;
        case Ev::SaveKilledAtCommit:
            LogFile::beforeReplace = [this](const QString&) { KillNow(); };
            break;
        case Ev::SaveKilledBeforeRename:
            HandheldFiles::beforeTake = [this](const QString&) { KillNow(); };
            break;
        case Ev::SaveKilledAtRecordRemoval:
            HandheldFiles::beforeRemoveRecord = [this](const QString&) { KillNow(); };
            break;
        case Ev::SaveRefusedAtLastLook:
            otherLine = ++model.otherLines;
            prompts->changedOnDiskAnswers.push_back(Platform::Choice::Action);
            LogFile::beforeReplace = [otherLine](const QString& path) {
                AppendLine(path, OtherProgramLine(otherLine));
            };
            break;
        default:
            break;
        }
        {
            const AsUser user;
            ChooseMenuItem("FileMenu", "FileSave");
            App::WaitForSave();
        }
        ClearInstruments();
        if (e == Ev::SaveKilledAfterRename)
            KillNow();
        const bool isKill = e == Ev::SaveKilledBeforeRecord || e == Ev::SaveKilledAtCommit ||
                            e == Ev::SaveKilledBeforeRename || e == Ev::SaveKilledAtRecordRemoval ||
                            e == Ev::SaveKilledAfterRename;
        if (isKill && !killed)
            return Outcome::Pruned; // the moment never came: the same as another ending
        const bool keep = e == Ev::SaveKeepingTheFileOnDisk;
        if (keep && !changedOnDisk)
            return Outcome::Pruned;
        const bool replaced = !keep && (e == Ev::Save || e == Ev::SaveKilledBeforeRename ||
                                        e == Ev::SaveKilledAtRecordRemoval || e == Ev::SaveKilledAfterRename);
        QStringList said;
        if (e == Ev::SaveKilledAtCommit && model.attached) {
            model.pending = Model::Pending{model.readPalm,
                                           model.readBytes,
                                           false,
                                           -1,
                                           model.exact ? model.readVersion : -1,
                                           Count(model.session) == Count(model.disk)};
            if (model.pending->beforeVersion >= 0 && model.pending->beforeVersion != model.diskVersion)
                model.pending->beforeVersion = -2;
        }
        if (e == Ev::SaveRefusedAtLastLook) {
            model.disk << OtherProgramLine(otherLine);
            model.LogWritten();
        } else if (replaced) {
            model.disk = model.session;
            model.LogWritten();
            if (e == Ev::SaveKilledBeforeRename && model.attached) {
                model.delivered = Union(model.delivered, model.readPalm);
                model.pending = Model::Pending{model.readPalm, model.readBytes, true, model.diskVersion, -1, false};
                if (model.palm && *model.palm != model.readBytes && !model.palm->startsWith(model.readBytes) &&
                    model.palm && !model.renamed)
                    model.pending.reset(), model.Delivered(model.readPalm, model.readBytes);
            } else if (e == Ev::SaveKilledAtRecordRemoval) {
                said = SaveTakesUpload();
            } else {
                said = SaveTakesUpload();
            }
            model.attached = false;
            model.readVersion = model.diskVersion;
        }
        if (killed) {
            Rights::Restore();
            PutBack(root, *killed);
            killed.reset();
        }
        if (!prompts->unexpected.isEmpty()) {
            why = "an unexpected prompt at a save: " + prompts->unexpected.front().toStdString();
            return Outcome::Failed;
        }
        if (auto bad = Compare(DiskEntries(), model.disk, "after the save, the log on disk")) {
            why = *bad;
            return Outcome::Failed;
        }
        if (!isKill && e != Ev::SaveRefusedAtLastLook) {
            if (auto bad = CheckMessages(said, "the save")) {
                why = *bad;
                return Outcome::Failed;
            }
        }
        if (isKill || e == Ev::SaveRefusedAtLastLook || keep) {
            if (!isKill)
                NewProgram();
            EndSession();
        } else {
            model.modified = false;
            model.lastEdit = -1;
            if (Globals::modifiedLog) {
                why = "the log stays unsaved after a save";
                return Outcome::Failed;
            }
        }
        return Outcome::Ok;
    }

    // ---- The second copy ----

    // Where the second copy acts.
    enum class CopyEnd { Saves, KilledAtCommit, KilledBeforeRename };
    // The second copy, a process of its own forked from this one: its program starts on the default
    // log, merges the upload, takes a line of its own and saves; it ends as `end` says. True when it
    // ran to its end (or was killed as asked); `wait`: how long to wait for it before this copy goes on
    // (a copy that waits for the record's lock this one holds), the rest once that is over.
    pid_t StartOtherCopy(CopyEnd end, int line)
    {
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        // The child: this copy's program is forgotten, and the other's starts.
        ClearInstruments();
        prompts->Clear();
        app.reset();
        Globals::Reset();
        LogFile::latin1Lines.clear();
        LogFile::latin1Order.clear();
        LogFile::keepAsFound.clear();
        LogFile::openDiskState = LogDiskState{};
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        window = KOVX::Instance();
        app->Open();
        Globals::palmFolder = model.viaLink ? PalmLink() : Palm();
        Globals::defaultLog = Log();
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
        window->LogOpenTimer_Action();
        Globals::entry.append(OtherCopyLine(line));
        Globals::selected.append(true);
        ++Globals::numEntries;
        ++Globals::numSelected;
        Globals::modifiedLog = true;
        if (end == CopyEnd::KilledAtCommit)
            LogFile::beforeReplace = [](const QString&) { std::raise(SIGKILL); };
        if (end == CopyEnd::KilledBeforeRename)
            HandheldFiles::beforeTake = [](const QString&) { std::raise(SIGKILL); };
        app->SaveOpenLog(false);
        ::_exit(prompts->unexpected.isEmpty() ? 0 : 3);
    }
    // Waits for the second copy to end, up to `waitMs` (-1: as long as it takes); true once it ended.
    static bool Reap(pid_t& pid, int waitMs)
    {
        for (int waited = 0; pid > 0 && (waitMs < 0 || waited <= waitMs); waited += 1) {
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR))
                pid = 0;
            else
                ::usleep(1000);
        }
        return pid == 0;
    }

    // What the second copy's start and save do, by the model: it starts as this copy would now.
    void OtherCopyInModel(CopyEnd end, int line)
    {
        const Model before = model;
        model.Settle();
        Expected x = ExpectStart();
        if (model.recordFolderReadOnly)
            x.merged.clear();
        const QStringList theirs = model.disk + x.merged + QStringList{OtherCopyLine(line)};
        if (end == CopyEnd::KilledAtCommit) {
            // Its record says what its save would hold; its log never reached the disk, which a start
            // tells while the log is as its merge found it.
            if (x.attached && model.palm)
                model.pending = Model::Pending{
                    model.PalmEntries(), *model.palm, false, -1, x.exact ? model.diskVersion : -1, false};
            return;
        }
        model.disk = theirs;
        model.LogWritten();
        const Entries read = model.PalmEntries();
        const QByteArray readBytes = model.palm.value_or(QByteArray());
        if (end == CopyEnd::KilledBeforeRename) {
            if (x.attached) {
                model.delivered = Union(model.delivered, read);
                model.pending = Model::Pending{read, readBytes, true, model.diskVersion, -1, false};
            }
            return;
        }
        if (x.attached || x.heldAll) {
            // A later version of what this copy read: this copy's record, until its save is done,
            // names what it read.
            if (model.attached && readBytes != model.readBytes)
                model.renameUnseen = true;
            model.Delivered(read, readBytes);
            if (RenameProblem().isEmpty() && model.palm) {
                model.previous = model.palm;
                model.palm.reset();
                model.Renamed();
            }
        }
        (void)before;
    }

    Outcome RunOtherCopy(Ev e, std::string& why)
    {
        const int line = ++model.copyLines;
        const CopyEnd end = e == Ev::OtherCopyKilledAtCommit       ? CopyEnd::KilledAtCommit
                            : e == Ev::OtherCopyKilledBeforeRename ? CopyEnd::KilledBeforeRename
                                                                   : CopyEnd::Saves;
        pid_t pid = 0;
        {
            const AsUser user;
            pid = StartOtherCopy(end, line);
            Reap(pid, -1);
        }
        OtherCopyInModel(end, line);
        model.otherCopyRan = true;
        if (auto bad = Compare(DiskEntries(), model.disk, "after the second copy, the log on disk")) {
            why = *bad;
            return Outcome::Failed;
        }
        return Outcome::Ok;
    }

    // This copy saves, and the second copy starts, merges and saves inside that save: right after this
    // save wrote its record, at its last look, or while it takes back its record (its last look refused
    // by another program's line). This copy keeps the file on disk and quits.
    Outcome RunSaveWithOtherCopy(Ev e, std::string& why)
    {
        if (!Globals::modifiedLog || !model.attached)
            return Outcome::Pruned;
        prompts->Clear();
        const int line = ++model.copyLines;
        int otherLine = 0;
        pid_t pid = 0;
        bool ran = false;
        const auto start = [&](int waitMs) {
            if (ran)
                return;
            ran = true;
            pid = StartOtherCopy(CopyEnd::Saves, line);
            Reap(pid, waitMs);
        };
        prompts->changedOnDiskAnswers.push_back(Platform::Choice::Action);
        switch (e) {
        case Ev::OtherCopySavesBeforeThisRecord:
            HandheldFiles::beforeWriteRecord = [&](const HandheldFiles::MergedRecord& record) {
                if (record.logSize >= 0)
                    start(-1);
            };
            break;
        case Ev::OtherCopySavesAfterThisRecord:
            HandheldFiles::afterWriteRecord = [&](const QString&) { start(-1); };
            break;
        case Ev::OtherCopySavesAtTheLastLook:
            LogFile::beforeReplace = [&](const QString&) { start(-1); };
            break;
        case Ev::OtherCopySavesAtTheTakeBack:
            otherLine = ++model.otherLines;
            LogFile::beforeReplace = [otherLine](const QString& path) {
                AppendLine(path, OtherProgramLine(otherLine));
            };
            // The take-back holds the lock: the second copy waits for it, and this one goes on.
            HandheldFiles::beforeWriteRecord = [&](const HandheldFiles::MergedRecord& record) {
                if (record.logSize < 0 && record.known.digest.isEmpty())
                    start(300);
            };
            break;
        default:
            break;
        }
        {
            const AsUser user;
            app->SaveOpenLog(false);
            if (pid > 0)
                Reap(pid, -1);
        }
        ClearInstruments();
        if (!ran)
            return Outcome::Pruned;
        if (otherLine > 0) {
            model.disk << OtherProgramLine(otherLine);
            model.LogWritten();
        }
        OtherCopyInModel(CopyEnd::Saves, line);
        if (!prompts->unexpected.isEmpty()) {
            why = "an unexpected prompt at a save: " + prompts->unexpected.front().toStdString();
            return Outcome::Failed;
        }
        if (auto bad = Compare(DiskEntries(), model.disk, "after the second copy's save, the log on disk")) {
            why = *bad;
            return Outcome::Failed;
        }
        NewProgram();
        EndSession();
        return Outcome::Ok;
    }

    Outcome Run(Ev e, std::string& why)
    {
        switch (e) {
        case Ev::Start:
        case Ev::StartKilledAtMessage:
        case Ev::StartOtherLog:
        case Ev::StartDamagedDefault:
        case Ev::StartWithUploadAway:
        case Ev::StartPalmAwayBehindLink:
        case Ev::StartOtherLogOnly:
            return RunStart(e, why);
        case Ev::Type: {
            const QString text = Typed(++model.typed);
            Globals::entry.append(text);
            Globals::selected.append(true);
            ++Globals::numEntries;
            ++Globals::numSelected;
            Globals::modifiedLog = true;
            model.session << text;
            model.modified = true;
            model.typedInSession = true;
            model.lastEdit = 0;
            return Outcome::Ok;
        }
        case Ev::Delete:
        case Ev::Correct: {
            const bool del = e == Ev::Delete;
            QString target;
            for (const QString& c : del ? kDeletable : kCorrectable) {
                for (const QString& s : model.session) {
                    if (Id(s) == Id(c) || (del && Id(s) == Id(Corrected(c)))) {
                        target = s;
                        break;
                    }
                }
                if (!target.isEmpty())
                    break;
            }
            if (target.isEmpty())
                return Outcome::Pruned;
            const int at = int(Globals::entry.indexOf(target));
            if (at < 0) {
                why = "the log in memory lacks an entry the model holds (\"" + Short(target) + "\")";
                return Outcome::Failed;
            }
            if (del) {
                LogModel::RemoveAnEntry(at);
                model.session.removeOne(target);
            } else {
                Globals::entry.replace(at, Corrected(target));
                model.session.replace(model.session.indexOf(target), Corrected(target));
            }
            Globals::modifiedLog = true;
            model.modified = true;
            model.lastEdit = del ? 1 : 2;
            return Outcome::Ok;
        }
        case Ev::Save:
        case Ev::SaveKilledBeforeRecord:
        case Ev::SaveKilledAtCommit:
        case Ev::SaveKilledBeforeRename:
        case Ev::SaveKilledAtRecordRemoval:
        case Ev::SaveKilledAfterRename:
        case Ev::SaveRefusedAtLastLook:
        case Ev::SaveKeepingTheFileOnDisk:
            return RunSave(e, why);
        case Ev::OtherCopySaves:
        case Ev::OtherCopyKilledAtCommit:
        case Ev::OtherCopyKilledBeforeRename:
            return RunOtherCopy(e, why);
        case Ev::OtherCopySavesBeforeThisRecord:
        case Ev::OtherCopySavesAfterThisRecord:
        case Ev::OtherCopySavesAtTheLastLook:
        case Ev::OtherCopySavesAtTheTakeBack:
            return RunSaveWithOtherCopy(e, why);
        case Ev::Revert:
            if (!Globals::modifiedLog) {
                why = "the log is not marked unsaved, so it cannot be reverted";
                return Outcome::Failed;
            }
            prompts->Clear();
            {
                const AsUser user;
                ChooseMenuItem("FileMenu", "RevertMenu");
            }
            // Reading the log again settles the record about it.
            model.Settle();
            model.session = model.disk;
            model.attached = false;
            model.accounted.clear();
            model.modified = false;
            model.readVersion = model.diskVersion;
            model.lastEdit = -1;
            if (auto bad = Compare(SessionEntries(), model.session, "after Revert, the log in memory")) {
                why = *bad;
                return Outcome::Failed;
            }
            return Outcome::Ok;
        case Ev::Quit:
            NewProgram();
            EndSession();
            return Outcome::Ok;
        case Ev::UploadGrown:
        case Ev::UploadGrownNow: {
            const QByteArray bytes = *model.palm;
            const QByteArray grown = bytes + GrownEntry().toUtf8() + QByteArray(bytes.contains("\r\n") ? "\r\n" : "\r");
            model.Wrote(grown);
            Replace(Upload(), grown);
            model.palm = grown;
            if (grown.size() > model.longest.size())
                model.longest = grown;
            return Outcome::Ok;
        }
        case Ev::UploadNew:
        case Ev::UploadNewNow:
            Replace(Upload(), UploadBytes({kNew, kNewSame}));
            model.palm = UploadBytes({kNew, kNewSame});
            model.renamed = false;
            model.NewUpload();
            model.Wrote(*model.palm);
            model.longest = *model.palm;
            return Outcome::Ok;
        case Ev::UploadNewRepeating:
            Replace(Upload(), UploadBytes({kE1, kE2, kN1}));
            model.palm = UploadBytes({kE1, kE2, kN1});
            model.renamed = false;
            model.NewUpload();
            model.repeatsRenamed = true;
            model.Wrote(*model.palm);
            model.longest = *model.palm;
            return Outcome::Ok;
        case Ev::UploadTruncated: {
            QStringList entries = model.PalmEntries();
            entries.removeLast();
            const QByteArray bytes = UploadBytes(entries, model.palm->contains("\r\n"));
            Replace(Upload(), bytes);
            model.palm = bytes;
            return Outcome::Ok;
        }
        case Ev::UploadCrlf:
            model.palm = UploadBytes(model.PalmEntries(), true);
            Replace(Upload(), *model.palm);
            return Outcome::Ok;
        case Ev::UploadLongerAgain:
            Replace(Upload(), model.longest);
            model.palm = model.longest;
            return Outcome::Ok;
        case Ev::UploadFieldsDropped: {
            QStringList entries = model.PalmEntries();
            for (QString& entry : entries) {
                while (entry.endsWith(QLatin1Char('\t')))
                    entry.chop(1);
            }
            model.palm = UploadBytes(entries, model.palm->contains("\r\n"));
            Replace(Upload(), *model.palm);
            return Outcome::Ok;
        }
        case Ev::UploadLineTwice: {
            const QStringList entries = model.PalmEntries();
            const QByteArray bytes =
                *model.palm + entries.first().toUtf8() + QByteArray(model.palm->contains("\r\n") ? "\r\n" : "\r");
            Replace(Upload(), bytes);
            model.Wrote(bytes);
            model.palm = bytes;
            if (bytes.size() > model.longest.size())
                model.longest = bytes;
            return Outcome::Ok;
        }
        case Ev::UploadAway:
        case Ev::UploadAwayNow:
            QFile::rename(Upload(), UploadAwayPath());
            model.away = std::exchange(model.palm, std::nullopt);
            return Outcome::Ok;
        case Ev::UploadBack:
            QFile::rename(UploadAwayPath(), Upload());
            model.palm = std::exchange(model.away, std::nullopt);
            return Outcome::Ok;
        case Ev::PalmAway:
        case Ev::PalmAwayBehindLink:
        case Ev::PalmAwayNow:
            QDir().rename(root + QStringLiteral("/Palm"), PalmAwayPath());
            model.palmAway = true;
            if (e == Ev::PalmAwayBehindLink)
                model.viaLink = true;
            if (e == Ev::PalmAwayNow)
                model.backAfterSession = 2;
            return Outcome::Ok;
        case Ev::PalmBack:
            QDir().rename(PalmAwayPath(), root + QStringLiteral("/Palm"));
            model.palmAway = false;
            return Outcome::Ok;
        case Ev::RecordFolderReadOnlyNow:
            QDir().mkpath(RecordFolder());
            ::chmod(QFile::encodeName(RecordFolder()).constData(), 0555);
            model.recordFolderReadOnly = true;
            model.recordFolderLocked = true;
            return Outcome::Ok;
        case Ev::LinkRepointedNow:
            QFile::remove(PalmLink().chopped(1));
            QFile::link(OtherPalm().chopped(1), PalmLink().chopped(1));
            model.linkRepointed = true;
            return Outcome::Ok;
        case Ev::OtherProgramEdits:
        case Ev::OtherProgramEditsNow: {
            const int line = ++model.otherLines;
            AppendLine(Log(), OtherProgramLine(line));
            model.disk << OtherProgramLine(line);
            model.LogWritten();
            return Outcome::Ok;
        }
        case Ev::StartWithFifoAtLock:
        case Ev::StartWithFolderAtLock:
        case Ev::StartWithLinkAtLock:
        case Ev::StartWithLockHeld:
        case Ev::StartWithoutLocks:
            return RunLockStart(e, why);
        case Ev::SaveWithNewUploadAtClaim:
        case Ev::SaveWithOtherCopyRenameAtClaim:
            return RunSaveAtClaim(e, why);
        case Ev::SaveKilledAtClaimThenStart:
            return RunSaveKilledAtClaim(why);
        case Ev::SaveCommitFails:
            return RunSaveCommitFails(why);
        case Ev::OtherProgramChangesALetter: {
            // "log A" becomes "log B": the same size, other bytes. (Changed back, the log would be byte
            // for byte as it was, which is the same as no change at all.)
            const QString from = kOwn;
            const QString to = kOwnChanged;
            QByteArray bytes = ReadBytes(Log());
            const qsizetype at = bytes.indexOf(from.toUtf8());
            if (at < 0) {
                why = "the log on disk lacks its own line";
                return Outcome::Failed;
            }
            bytes.replace(at, from.toUtf8().size(), to.toUtf8());
            Replace(Log(), bytes);
            model.disk.replace(model.disk.indexOf(from), to);
            model.LogWritten();
            return Outcome::Ok;
        }
        case Ev::PreviousRemoved:
            QFile::remove(Previous());
            model.previous.reset();
            if (model.renamed)
                model.previousLost = true;
            return Outcome::Ok;
        case Ev::PreviousCopiedFromUpload:
            Replace(Previous(), *model.palm);
            model.previous = model.palm;
            return Outcome::Ok;
        case Ev::SaveOnFullDisk:
        case Ev::SaveDiskFillsWhileLogWritten:
        case Ev::SaveDiskFullAtTheNote:
            return RunSaveOnFullDisk(e, why);
        case Ev::SaveDiskFullAtThePreviousUpload:
            return RunSaveDiskFullAtThePreviousUpload(why);
        case Ev::StartWithFifoAtRecord:
        case Ev::StartWithFolderAtRecord:
        case Ev::StartWithLinkAtRecord:
            return RunStartWithSomethingAtRecord(e, why);
        }
        return Outcome::Ok;
    }

    Outcome RunChecked(Ev e, std::string& why)
    {
        const Outcome o = Run(e, why);
        if (RecordFifoOpened() && o != Outcome::Failed) {
            why = "the program opened the named pipe in the record's place and waited for another program to open "
                  "it";
            return Outcome::Failed;
        }
        if (qEnvironmentVariableIsSet("STRIVELOG_EXPLORE_SHOW")) {
            Rights::Restore();
            std::fprintf(stderr, "after %s:\n  record: %s\n  log: %s\n", Name(e),
                         (QFileInfo(Record()).isFile() ? ReadBytes(Record()) : QByteArray("(no file)"))
                             .replace('\r', "\n          ")
                             .constData(),
                         DiskEntries().join(QStringLiteral(" | ")).toUtf8().constData());
        }
        if (o != Outcome::Ok)
            return o;
        // Whatever the event, the log on disk is what the user saved last, and the Palm folder holds
        // what the model says.
        if (auto bad = Compare(DiskEntries(), model.disk, "the log on disk")) {
            why = *bad;
            return Outcome::Failed;
        }
        if (auto bad = CheckPalmFolder()) {
            why = *bad;
            return Outcome::Failed;
        }
        if (auto bad = CheckUsersFiles()) {
            why = *bad;
            return Outcome::Failed;
        }
        return Outcome::Ok;
    }

    // The events that can come now, of those the walk has.
    std::vector<Ev> Enabled(const std::vector<Ev>& alphabet) const
    {
        std::vector<Ev> out;
        const Model& m = model;
        const bool uploadThere = !m.palmAway && m.palm.has_value();
        const auto has = [&](const QStringList& candidates, bool corrected) {
            for (const QString& c : candidates) {
                for (const QString& s : m.session) {
                    if (Id(s) == Id(c) || (corrected && Id(s) == Id(Corrected(c))))
                        return true;
                }
            }
            return false;
        };
        for (Ev e : alphabet) {
            bool on = false;
            if (BetweenRuns(e) && m.inSession)
                continue;
            if (!BetweenRuns(e) && !m.inSession)
                continue;
            switch (e) {
            case Ev::Start:
            case Ev::StartKilledAtMessage:
            case Ev::StartOtherLog:
            case Ev::StartDamagedDefault:
            case Ev::StartOtherLogOnly:
                on = true;
                break;
            case Ev::StartWithUploadAway:
                on = uploadThere;
                break;
            case Ev::StartPalmAwayBehindLink:
                on = !m.palmAway;
                break;
            case Ev::UploadGrown:
                on = uploadThere && !GrownEntry().isEmpty();
                break;
            case Ev::UploadNew:
                on = !m.palmAway && !m.away && !m.written.contains(Id(kNew)) && !m.written.contains(Id(kNewSame));
                break;
            case Ev::UploadTruncated:
                on = uploadThere && m.PalmEntries().size() >= 2;
                break;
            case Ev::UploadCrlf:
                on = uploadThere && !m.palm->contains("\r\n");
                break;
            case Ev::UploadLongerAgain:
                on = uploadThere && m.longest.size() > m.palm->size() && !m.setAside;
                break;
            case Ev::UploadFieldsDropped:
                on = uploadThere && m.palm->contains("\t\r") && !m.setAside;
                break;
            case Ev::UploadLineTwice:
                on = uploadThere && m.PalmEntries().size() <= 3;
                break;
            case Ev::UploadNewRepeating:
                on = !m.palmAway && !m.palm && !m.away && m.renamed && !m.renameUnseen && !m.previousLost &&
                     !m.written.contains(Id(kN1));
                break;
            case Ev::UploadAway:
                on = uploadThere && !m.away;
                break;
            case Ev::UploadBack:
                on = !m.palmAway && m.away.has_value() && !m.palm;
                break;
            case Ev::PalmAway:
                on = !m.palmAway;
                break;
            case Ev::PalmAwayBehindLink:
                on = !m.palmAway && !m.viaLink;
                break;
            case Ev::PalmBack:
                on = m.palmAway;
                break;
            case Ev::OtherProgramEdits:
                on = m.otherLines < 2;
                break;
            case Ev::Type:
                on = !m.typedInSession && m.lastEdit < 0;
                break;
            case Ev::Delete:
                on = m.lastEdit < 1 && has(kDeletable, true);
                break;
            case Ev::Correct:
                on = m.lastEdit < 2 && has(kCorrectable, false);
                break;
            case Ev::Save:
            case Ev::SaveKilledBeforeRecord:
            case Ev::SaveKilledAtCommit:
            case Ev::SaveKilledBeforeRename:
            case Ev::SaveKilledAtRecordRemoval:
            case Ev::SaveKilledAfterRename:
            case Ev::SaveRefusedAtLastLook:
                on = m.modified;
                break;
            case Ev::SaveKeepingTheFileOnDisk:
                on = m.modified && m.diskVersion != m.readVersion;
                break;
            case Ev::Revert:
                on = m.modified;
                break;
            case Ev::Quit:
                on = true;
                break;
            case Ev::UploadGrownNow:
                on = uploadThere && m.attached && !GrownEntry().isEmpty();
                break;
            case Ev::UploadNewNow:
                on = uploadThere && m.attached && !m.written.contains(Id(kNew)) && !m.written.contains(Id(kNewSame));
                break;
            case Ev::UploadAwayNow:
                on = uploadThere && m.attached && !m.away;
                break;
            case Ev::PalmAwayNow:
                on = !m.palmAway && m.attached && m.backAfterSession == 0;
                break;
            case Ev::LinkRepointedNow:
                on = m.viaLink && !m.palmAway && m.attached && !m.linkRepointed;
                break;
            case Ev::RecordFolderReadOnlyNow:
                on = m.attached && !m.recordFolderReadOnly;
                break;
            case Ev::OtherProgramEditsNow:
                on = m.otherLines < 2;
                break;
            case Ev::OtherCopySaves:
            case Ev::OtherCopyKilledAtCommit:
            case Ev::OtherCopyKilledBeforeRename:
                // The second copy merges the upload this one merged (one the handheld replaced since is
                // another story, of one copy at a time).
                on = m.attached && !m.otherCopyRan && !m.palmAway && m.modified && m.upload == m.sessionUpload;
                break;
            case Ev::OtherCopySavesBeforeThisRecord:
            case Ev::OtherCopySavesAfterThisRecord:
            case Ev::OtherCopySavesAtTheLastLook:
            case Ev::OtherCopySavesAtTheTakeBack:
                on = m.attached && m.modified && !m.otherCopyRan && !m.palmAway && m.diskVersion == m.readVersion;
                break;
            case Ev::StartWithFifoAtLock:
            case Ev::StartWithFolderAtLock:
            case Ev::StartWithLinkAtLock:
            case Ev::StartWithLockHeld:
                // An upload the record knows nothing of: the start would merge it all, and merges none.
                on = uploadThere && !m.pending && m.delivered.isEmpty() && m.known.isEmpty() &&
                     m.exactKnown.isEmpty() && !m.lookFor && !m.lookForAll && !m.recordFolderReadOnly;
                break;
            case Ev::StartWithoutLocks:
                on = true;
                break;
            case Ev::SaveWithNewUploadAtClaim:
            case Ev::SaveWithOtherCopyRenameAtClaim:
            case Ev::SaveKilledAtClaimThenStart:
                // The save renames the very upload it read, and the handheld has not written the new one yet.
                on = m.modified && m.attached && uploadThere && *m.palm == m.readBytes && !m.pending &&
                     m.diskVersion == m.readVersion && RenameProblem().isEmpty() && !m.linkRepointed &&
                     (e != Ev::SaveWithNewUploadAtClaim ||
                      (!m.written.contains(Id(kNew)) && !m.written.contains(Id(kNewSame))));
                break;
            case Ev::SaveCommitFails:
            case Ev::SaveOnFullDisk:
                on = m.modified && m.diskVersion == m.readVersion && !m.recordFolderReadOnly;
                break;
            case Ev::OtherProgramChangesALetter:
                on = m.disk.contains(kOwn);
                break;
            case Ev::PreviousRemoved:
                on = !m.palmAway && m.previous.has_value() && !m.repeatsRenamed;
                break;
            case Ev::PreviousCopiedFromUpload:
                on = uploadThere && m.previous != m.palm && !m.previousFolder && !m.repeatsRenamed;
                break;
            case Ev::SaveDiskFillsWhileLogWritten:
                // The log to write is longer than the one on disk, whose size is the room there is.
                on = m.modified && m.diskVersion == m.readVersion && !m.recordFolderReadOnly &&
                     m.session.size() > m.disk.size();
                break;
            case Ev::SaveDiskFullAtTheNote:
                on = m.modified && m.attached && m.diskVersion == m.readVersion && !m.recordFolderReadOnly;
                break;
            case Ev::SaveDiskFullAtThePreviousUpload:
                on = m.modified && m.attached && m.diskVersion == m.readVersion && !m.recordFolderReadOnly &&
                     RenameProblem().isEmpty() && !m.linkRepointed;
                break;
            case Ev::StartWithFifoAtRecord:
            case Ev::StartWithFolderAtRecord:
            case Ev::StartWithLinkAtRecord:
                on = m.inPlaceOfRecord == InPlaceOfRecord::Nothing;
                break;
            }
            if (on)
                out.push_back(e);
        }
        return out;
    }

    // ---- The record's lock out of reach for one run ----

    std::optional<FifoWatchdog> lockFifo;
    std::optional<LockHolder> lockHolder;
    std::chrono::milliseconds savedLockWait{0};
    std::shared_ptr<std::atomic<int>> lockWaits = std::make_shared<std::atomic<int>>(0);

    QString LockPath() const { return RecordFolder() + QStringLiteral("/lock"); }
    QString LockLinkTarget() const { return RecordFolder() + QStringLiteral("/a file of the user's"); }

    // A start with the lock out of reach, as `e` says: with something else at its name, it says once
    // why, merges nothing, and the upload waits; with the lock held past its wait, the same, having
    // waited for it once; on a file system without locks, it merges as ever.
    Outcome RunLockStart(Ev e, std::string& why)
    {
        LockBackInReach();
        QDir().mkpath(RecordFolder());
        const QString lock = LockPath();
        QFile::remove(lock);
        switch (e) {
        case Ev::StartWithFifoAtLock:
            // A program that opens the pipe waits for its other end: the watchdog opens it, and the walk
            // fails on that instead of hanging. Its patience outlasts a start on a busy machine, so that it
            // never meets the program's own look at the pipe, which opens it without waiting.
            lockFifo.emplace(lock, std::chrono::seconds(10));
            model.lockProblem = HandheldFiles::LockNotOursProblem(lock);
            break;
        case Ev::StartWithFolderAtLock:
            QDir().mkpath(lock);
            model.lockProblem = HandheldFiles::LockNotOursProblem(lock);
            break;
        case Ev::StartWithLinkAtLock:
            WriteBytes(LockLinkTarget(), {});
            QFile::link(LockLinkTarget(), lock);
            model.lockProblem = HandheldFiles::LockNotOursProblem(lock);
            break;
        case Ev::StartWithLockHeld:
            savedLockWait = HandheldFiles::lockWait;
            HandheldFiles::lockWait = std::chrono::milliseconds(200);
            lockHolder.emplace(lock);
            if (!lockHolder->Held()) {
                why = "the walk could not hold the lock in a process of its own";
                LockBackInReach();
                return Outcome::Failed;
            }
            model.lockProblem = HandheldFiles::LockBusyProblem();
            break;
        case Ev::StartWithoutLocks:
            HandheldFiles::flockForTests = [](int, int) {
                errno = ENOLCK;
                return -1;
            };
            break;
        default:
            break;
        }
        // The program sets its own wait cursor at its start: wrapped at its first try of the lock, so that
        // each wait is counted.
        *lockWaits = 0;
        if (e != Ev::StartWithoutLocks) {
            HandheldFiles::flockForTests = [waits = lockWaits](int fd, int operation) {
                if (HandheldFiles::whileWaitingForLock.target<CountingWaits>() == nullptr)
                    HandheldFiles::whileWaitingForLock = CountingWaits{HandheldFiles::whileWaitingForLock, waits};
                return ::flock(fd, operation);
            };
        }
        const Outcome o = RunStart(Ev::Start, why);
        if (o == Outcome::Ok && lockFifo && lockFifo->Rescued()) {
            why = "the start opened the named pipe at the lock's name and waited for another program to open it";
            return Outcome::Failed;
        }
        if (o == Outcome::Ok && *lockWaits > 1) {
            why = "the start waited " + std::to_string(lockWaits->load()) + " times for the lock another process holds";
            return Outcome::Failed;
        }
        if (o != Outcome::Ok) {
            model.lockProblem.clear();
            LockBackInReach();
        }
        return o;
    }
    // The lock as it was before the start that put it out of reach: once the program ends.
    void LockBackInReach()
    {
        model.lockProblem.clear();
        if (lockHolder) {
            lockHolder.reset();
            HandheldFiles::lockWait = savedLockWait;
        }
        lockFifo.reset();
        HandheldFiles::flockForTests = nullptr;
        if (HandheldFiles::whileWaitingForLock.target<CountingWaits>() != nullptr)
            HandheldFiles::whileWaitingForLock = HandheldFiles::whileWaitingForLock.target<CountingWaits>()->shown;
        const QString lock = LockPath();
        const QFileInfo there(lock);
        if (there.isDir() && !there.isSymLink())
            QDir().rmdir(lock);
        else if (there.exists() || there.isSymLink())
            QFile::remove(lock);
        QFile::remove(LockLinkTarget());
    }

    // ---- The moments between a save's look at "Palm Log" and its rename ----

    // A save in whose claim of the upload the handheld writes a new "Palm Log", or another copy gives it
    // the merged one's name: the new upload waits, unmerged, under its name; the one renamed is told by
    // nothing.
    Outcome RunSaveAtClaim(Ev e, std::string& why)
    {
        bool came = false;
        HandheldFiles::beforeClaim = [this, e, &came](const QString&) {
            if (came)
                return;
            came = true;
            if (e == Ev::SaveWithNewUploadAtClaim) {
                const QByteArray bytes = UploadBytes({kNew, kNewSame});
                Replace(Upload(), bytes);
                model.palm = bytes;
                model.renamed = false;
                model.NewUpload();
                model.Wrote(bytes);
                model.longest = bytes;
            } else {
                ::rename(QFile::encodeName(Upload()).constData(), QFile::encodeName(Previous()).constData());
                model.previous = std::exchange(model.palm, std::nullopt);
                model.Renamed();
            }
        };
        const Outcome o = RunSave(Ev::Save, why);
        HandheldFiles::beforeClaim = nullptr;
        if (o == Outcome::Ok && !came)
            return Outcome::Pruned; // no claim: the same as a save
        return o;
    }

    // A save killed once "Palm Log" is claimed under a name of the program's own, before that takes the
    // merged one's name: the log and its record are as at a kill before the rename, and the next start
    // puts the claim back first.
    Outcome RunSaveKilledAtClaim(std::string& why)
    {
        const Model before = model;
        bool came = false;
        HandheldFiles::beforeRenameClaim = [this, &came](const QString&) {
            came = true;
            KillNow();
        };
        // Run as a save that ends: the files are put back as they were at the kill, and the model is
        // made again as of a kill before the rename.
        const Outcome o = RunSave(Ev::Save, why);
        HandheldFiles::beforeRenameClaim = nullptr;
        if (o != Outcome::Ok)
            return o;
        if (!came)
            return Outcome::Pruned; // no claim: the same as a save
        model = before;
        model.disk = model.session;
        model.LogWritten();
        model.delivered = Union(model.delivered, model.readPalm);
        model.pending = Model::Pending{model.readPalm, model.readBytes, true, model.diskVersion, -1, false};
        model.attached = false;
        model.readVersion = model.diskVersion;
        NewProgram();
        EndSession();
        return RunStart(Ev::Start, why);
    }

    // ---- A save whose log cannot be put in place ----

    // The log's folder refuses the rename at the commit (as a full disk refuses the write): the save says
    // why, the log on disk and the record are as before it, and the log stays unsaved.
    Outcome RunSaveCommitFails(std::string& why)
    {
        if (!Globals::modifiedLog) {
            why = "the log is not marked unsaved, so it cannot be saved";
            return Outcome::Failed;
        }
        prompts->Clear();
        const QByteArray folder = QFile::encodeName(root);
        struct stat st
        {
        };
        ::stat(folder.constData(), &st);
        bool came = false;
        LogFile::beforeReplace = [&](const QString&) {
            came = true;
            ::chmod(folder.constData(), 0555);
        };
        {
            const AsUser user;
            ChooseMenuItem("FileMenu", "FileSave");
            App::WaitForSave();
        }
        ClearInstruments();
        ::chmod(folder.constData(), st.st_mode & 07777);
        if (!came)
            return Outcome::Pruned;
        if (!prompts->unexpected.isEmpty()) {
            why = "an unexpected prompt at a save: " + prompts->unexpected.front().toStdString();
            return Outcome::Failed;
        }
        const QString failed = QStringLiteral("Could not save the log to \"%1\"").arg(QDir::toNativeSeparators(Log()));
        if (prompts->messages.size() != 1 || !prompts->messages.front().startsWith(failed)) {
            why = "a save whose commit failed says \"" +
                  prompts->messages.join(QStringLiteral("\" and \"")).toStdString() + "\"";
            return Outcome::Failed;
        }
        if (!Globals::modifiedLog) {
            why = "a save whose commit failed leaves the log marked saved";
            return Outcome::Failed;
        }
        if (auto bad = Compare(DiskEntries(), model.disk, "after a save whose commit failed, the log on disk")) {
            why = *bad;
            return Outcome::Failed;
        }
        return Outcome::Ok;
    }

    // ---- A disk too full for what a save writes ----

    // While it lasts, a file may grow only so far: a write past that writes what fits and fails ("File
    // too large"), as on a full disk. The limit is the whole process's, and so also the save's own
    // thread's. The limit, and what the signal the system sends at such a write does, are as they
    // were once it ends.
    class FileSizeLimit
    {
    public:
        FileSizeLimit() { ::getrlimit(RLIMIT_FSIZE, &before_); }
        ~FileSizeLimit() { Lift(); }
        FileSizeLimit(const FileSizeLimit&) = delete;
        FileSizeLimit& operator=(const FileSizeLimit&) = delete;

        void Set(rlim_t bytes)
        {
            if (!set_)
                signal_ = std::signal(SIGXFSZ, SIG_IGN);
            set_ = true;
            const struct rlimit limit
            {
                std::min(bytes, before_.rlim_max), before_.rlim_max
            };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        void Lift()
        {
            if (!set_)
                return;
            ::setrlimit(RLIMIT_FSIZE, &before_);
            std::signal(SIGXFSZ, signal_);
            set_ = false;
        }

    private:
        struct rlimit before_
        {
        };
        bool set_ = false;
        void (*signal_)(int) = SIG_DFL;
    };
    // Room for the first bytes of a note or of "Palm Log (previous)", never for the whole.
    static constexpr rlim_t kFewBytes = 16;
    static QString TooLarge() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }

    // A file staged beside the log, in the Palm folder or beside the notes and left there: its name.
    std::optional<std::string> StagedLeftover() const
    {
        for (const QString& folder : {root, Palm(), RecordFolder()}) {
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                if (!Platform::StagedFile::MeantName(QFile::encodeName(name)).isNull())
                    return QDir(folder).filePath(name).toStdString();
            }
        }
        return std::nullopt;
    }

    // A save on a disk too full for it: from its start, once the log's new file is partly written (there
    // is room for the log as it was, and its backup copy, not for the longer one), or once that file is
    // whole but the note that the log holds the uploaded entries is not. The save says why, the log on
    // disk and the note are as before it, nothing staged is left, and the log stays unsaved.
    Outcome RunSaveOnFullDisk(Ev e, std::string& why)
    {
        if (!Globals::modifiedLog) {
            why = "the log is not marked unsaved, so it cannot be saved";
            return Outcome::Failed;
        }
        prompts->Clear();
        const std::optional<QByteArray> noteBefore =
            QFileInfo::exists(Record()) ? std::optional<QByteArray>(ReadBytes(Record())) : std::nullopt;
        bool came = false;
        FileSizeLimit limit;
        if (e == Ev::SaveDiskFullAtTheNote) {
            HandheldFiles::beforeWriteRecord = [&](const HandheldFiles::MergedRecord& record) {
                if (record.logSize >= 0 && !came) {
                    came = true;
                    limit.Set(kFewBytes);
                }
            };
        } else {
            came = true;
            limit.Set(e == Ev::SaveOnFullDisk ? 0 : rlim_t(QFileInfo(Log()).size()));
        }
        {
            const AsUser user;
            ChooseMenuItem("FileMenu", "FileSave");
            App::WaitForSave();
        }
        limit.Lift();
        ClearInstruments();
        if (!came)
            return Outcome::Pruned;
        if (!prompts->unexpected.isEmpty()) {
            why = "an unexpected prompt at a save: " + prompts->unexpected.front().toStdString();
            return Outcome::Failed;
        }
        const QString because =
            e == Ev::SaveDiskFullAtTheNote ? AppDocuments::kSaveNotRecorded.arg(TooLarge()) : TooLarge();
        const QString failed = QStringLiteral("Could not save the log to \"%1\": %2. The file on disk was not changed.")
                                   .arg(QDir::toNativeSeparators(Log()), because);
        if (prompts->messages != QStringList{failed}) {
            why = "a save on a full disk says \"" + prompts->messages.join(QStringLiteral("\" and \"")).toStdString() +
                  "\"";
            return Outcome::Failed;
        }
        if (!Globals::modifiedLog) {
            why = "a save on a full disk leaves the log marked saved";
            return Outcome::Failed;
        }
        if (auto bad = Compare(DiskEntries(), model.disk, "after a save on a full disk, the log on disk")) {
            why = *bad;
            return Outcome::Failed;
        }
        const std::optional<QByteArray> noteAfter =
            QFileInfo::exists(Record()) ? std::optional<QByteArray>(ReadBytes(Record())) : std::nullopt;
        if (noteAfter != noteBefore) {
            why = "a save on a full disk changed the note of the uploaded entries";
            return Outcome::Failed;
        }
        if (auto left = StagedLeftover()) {
            why = "a save on a full disk left a staged file: " + *left;
            return Outcome::Failed;
        }
        return Outcome::Ok;
    }

    // A save whose log is in place, and the disk full once it is: "Palm Log (previous)" cannot be written
    // (the handheld wrote another upload since the save's start read it), and the note, written once
    // there is room again, says what the log holds. Only the upload read is not kept, and the save says
    // so; nothing staged is left.
    bool previousUploadRefused = false;
    bool previousUploadRefusedCame = false;
    Outcome RunSaveDiskFullAtThePreviousUpload(std::string& why)
    {
        FileSizeLimit limit;
        LogFile::afterReplace = [&](const QString&) { limit.Set(kFewBytes); };
        HandheldFiles::beforeWriteRecord = [&](const HandheldFiles::MergedRecord&) { limit.Lift(); };
        HandheldFiles::beforeRemoveRecord = [&](const QString&) { limit.Lift(); };
        previousUploadRefused = true;
        previousUploadRefusedCame = false;
        const Outcome o = RunSave(Ev::Save, why);
        limit.Lift();
        ClearInstruments();
        previousUploadRefused = false;
        if (o != Outcome::Ok)
            return o;
        if (!previousUploadRefusedCame)
            return Outcome::Pruned; // nothing written once the log was in place: the same as a save
        if (auto left = StagedLeftover()) {
            why = "a save whose Palm Log (previous) could not be written left a staged file: " + *left;
            return Outcome::Failed;
        }
        return Outcome::Ok;
    }

    // ---- Something else in the record's place ----

    // A named pipe in the record's place, watched while the program runs: a program that opens it waits
    // for its other end, and the watchdog opens that, so that the walk fails on it instead of hanging. The
    // program never opens it at all, so the watchdog's patience is short.
    std::optional<FifoWatchdog> recordFifo;
    bool recordFifoOpened = false;

    static bool IsFifo(const QString& path)
    {
        struct stat st
        {
        };
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    void WatchRecordFifo()
    {
        RecordFifoUnwatched();
        if (IsFifo(Record()))
            recordFifo.emplace(Record(), std::chrono::seconds(2));
    }
    void RecordFifoUnwatched()
    {
        if (recordFifo && recordFifo->Rescued())
            recordFifoOpened = true;
        recordFifo.reset();
    }
    // Whether the program opened the pipe since this was last asked.
    bool RecordFifoOpened()
    {
        if (recordFifo && recordFifo->Rescued())
            recordFifoOpened = true;
        return std::exchange(recordFifoOpened, false);
    }

    QString UsersFile() const { return root + QStringLiteral("/A file of the user's"); }
    QString FileInRecordFolder() const { return Record() + QStringLiteral("/a file of the user's"); }
    static QByteArray UsersBytes() { return QByteArrayLiteral("the user's own words, which Strivelog never writes\r"); }

    // The user's files stay as the user left them: the one a link in the record's place leads to, and
    // the one in a folder in the record's place.
    std::optional<std::string> CheckUsersFiles() const
    {
        if (model.usersFile && (!QFileInfo(UsersFile()).isFile() || QFileInfo(UsersFile()).isSymLink() ||
                                ReadBytes(UsersFile()) != UsersBytes()))
            return std::string("the file of the user's a link in the record's place leads to was changed");
        if (model.inPlaceOfRecord == InPlaceOfRecord::Folder &&
            (!QFileInfo(FileInRecordFolder()).isFile() || ReadBytes(FileInRecordFolder()) != UsersBytes()))
            return std::string("the file of the user's in the folder in the record's place was changed");
        return std::nullopt;
    }

    // A start with something else in the record's place: what the record said is lost, and the program
    // reads none from what stands there, so each entry of the upload is looked for in the log first.
    // The record the merge writes takes the place of a named pipe or a link (never written through it);
    // a folder that holds a file stays, and nothing is merged while no record can be written.
    Outcome RunStartWithSomethingAtRecord(Ev e, std::string& why)
    {
        const QString record = Record();
        QDir().mkpath(RecordFolder());
        QFile::remove(record);
        switch (e) {
        case Ev::StartWithFifoAtRecord:
            ::mkfifo(QFile::encodeName(record).constData(), 0644);
            model.inPlaceOfRecord = InPlaceOfRecord::Fifo;
            break;
        case Ev::StartWithFolderAtRecord:
            QDir().mkpath(record);
            Replace(FileInRecordFolder(), UsersBytes());
            model.inPlaceOfRecord = InPlaceOfRecord::Folder;
            break;
        case Ev::StartWithLinkAtRecord:
            if (!QFileInfo::exists(UsersFile()))
                Replace(UsersFile(), UsersBytes());
            QFile::link(UsersFile(), record);
            model.inPlaceOfRecord = InPlaceOfRecord::Link;
            model.usersFile = true;
            break;
        default:
            break;
        }
        model.known.clear();
        model.exactKnown.clear();
        model.knownBytes.clear();
        model.named = true;
        model.setAside = false;
        model.pending.reset();
        model.undecided.clear();
        model.lookForAll = true;
        model.lookWhy = LookWhy::Unreadable;
        return RunStart(Ev::Start, why);
    }

    // ---- Depth first ----

    struct Base
    {
        Snapshot files;
        Model model;
    };

    struct Found
    {
        std::vector<Ev> seq;
        std::set<int> kinds;
        std::string why;
    };
    // Distinct failures: by what went wrong, and by the kinds of event that led there; a sequence
    // whose kinds hold another's of the same failure adds nothing.
    std::map<std::string, std::vector<Found>> failures;
    long failedSequences = 0;

    void NoteFailure(const std::string& why, const std::vector<Ev>& seq)
    {
        ++failedSequences;
        // The entry named in the message varies with the path; the failure is what went wrong.
        std::string what = why;
        const size_t quote = what.find(" (\"");
        if (quote != std::string::npos)
            what.resize(quote);
        const size_t colon = what.find(": \"");
        if (colon != std::string::npos)
            what.resize(colon);
        const size_t says = what.find(" says ");
        if (says != std::string::npos)
            what.resize(says + 5);
        Found f{seq, {}, why};
        for (Ev e : seq)
            f.kinds.insert(int(e));
        std::vector<Found>& list = failures[what];
        for (Found& old : list) {
            if (std::includes(f.kinds.begin(), f.kinds.end(), old.kinds.begin(), old.kinds.end())) {
                if (f.kinds == old.kinds && f.seq.size() < old.seq.size())
                    old = f;
                return;
            }
        }
        std::erase_if(list, [&](const Found& old) {
            return std::includes(old.kinds.begin(), old.kinds.end(), f.kinds.begin(), f.kinds.end());
        });
        list.push_back(f);
    }

    long walked = 0;     // sequences run to their end (the bound, or nothing more to do)
    long events = 0;     // events run, replays included
    long pruned = 0;     // events that do nothing here: the same as another ending
    long duplicates = 0; // states reached already by another sequence no longer than this one
    std::unordered_map<std::string, int> seen;
    int bound = 0;
    std::vector<Ev> alphabet;
    std::vector<Ev> prefix;
    // The part of the walk this case walks: the third events after the first ones, dealt out in turn
    // (`dealt` counts them), are this part's when their turn is `part` of `parts`.
    int part = 0;
    int parts = 1;
    size_t dealAt = 0;
    long dealt = 0;
    // The events tried in some sequence, and those that took effect there.
    Effects effects;

    void Restore(const Base& base, const std::vector<Ev>& tail)
    {
        NewProgram();
        recordFifo.reset();
        PutBack(root, base.files);
        model = base.model;
        for (Ev e : tail) {
            std::string ignored;
            ++events;
            Run(e, ignored);
        }
        RecordFifoOpened();
    }

    // The end of a sequence: the program ends and starts again on the default log, which must find
    // the log and the upload as the model says. Not counted in the bound.
    void EndCheck(std::vector<Ev>& seq)
    {
        ++walked;
        const size_t length = seq.size();
        if (model.inSession) {
            seq.push_back(Ev::Quit);
            std::string why;
            if (RunChecked(Ev::Quit, why) == Outcome::Failed) {
                NoteFailure(why, seq);
                seq.resize(length);
                return;
            }
        }
        seq.push_back(Ev::Start);
        std::string why;
        ++events;
        if (RunChecked(Ev::Start, why) == Outcome::Failed)
            NoteFailure(why, seq);
        seq.resize(length);
    }

    void Walk(std::vector<Ev>& seq, const Base& base, std::vector<Ev>& tail)
    {
        if (int(seq.size()) >= bound) {
            EndCheck(seq);
            return;
        }
        const std::vector<Ev> next = Enabled(alphabet);
        if (next.empty()) {
            EndCheck(seq);
            return;
        }
        bool positioned = true;
        for (Ev e : next) {
            if (parts > 1 && seq.size() == dealAt && dealt++ % parts != part)
                continue;
            if (!positioned)
                Restore(base, tail);
            positioned = false;
            seq.push_back(e);
            std::string why;
            ++events;
            const Outcome o = RunChecked(e, why);
            effects.tried.insert(int(e));
            if (o != Outcome::Pruned)
                effects.took.insert(int(e));
            if (o == Outcome::Failed) {
                ++walked;
                NoteFailure(why, seq);
            } else if (o == Outcome::Pruned) {
                ++pruned;
            } else if (!model.inSession) {
                Rights::Restore();
                Base here{TakeSnapshot(root, store), model};
                const std::string key = (SnapshotKey(here.files) + model.Key()).toStdString();
                const auto it = seen.find(key);
                if (it != seen.end() && it->second <= int(seq.size())) {
                    ++duplicates;
                } else {
                    seen[key] = int(seq.size());
                    std::vector<Ev> none;
                    Walk(seq, here, none);
                }
            } else {
                tail.push_back(e);
                Walk(seq, base, tail);
                tail.pop_back();
            }
            seq.pop_back();
        }
    }

    std::optional<QTemporaryDir> inMemory;
    QString root;
    Store store;
    Model model;
    std::optional<ExplorerPrompts> prompts;
};

quint64 UploadExploration::XXH3(const QByteArray& text)
{
    return XXH3_64bits(text.constData(), size_t(text.size()));
}

int ExtraDepth()
{
    bool ok = false;
    const int depth = qEnvironmentVariableIntValue("STRIVELOG_EXPLORE_DEPTH", &ok);
    return ok && depth > 0 ? depth : 0;
}

TEST_P(UploadExploration, EveryUploadedEntryReachesTheLogOnceAsTheUserLeftIt)
{
    const WalkPart which = WalkParts()[GetParam()];
    const WalkPlan& plan = Walks()[which.walk];
    part = which.part;
    parts = plan.parts;
    prompts.emplace();
    QElapsedTimer clock;
    clock.start();
    alphabet = plan.alphabet;
    Initial(plan.setup);
    NewProgram();

    // A replay runs its events from the walk's files, the walk's first events among them.
    std::vector<Ev> seq;
    runningWalk = plan.name;
    runningSeq = &seq;
    previousHandler = qInstallMessageHandler(StoppedHandler);
    const auto uninstall = qScopeGuard([] {
        qInstallMessageHandler(previousHandler);
        previousHandler = nullptr;
        runningWalk = nullptr;
        runningSeq = nullptr;
    });
    const QString replay = qEnvironmentVariable("STRIVELOG_EXPLORE_REPLAY");
    if (!replay.isEmpty()) {
        const qsizetype colon = replay.indexOf(QLatin1Char(':'));
        if (colon < 0 || replay.first(colon).trimmed() != QLatin1String(plan.name))
            GTEST_SKIP() << "the replay is of another walk";
        if (part > 0)
            GTEST_SKIP() << "a replay runs in the walk's first part";
        std::vector<Ev> steps;
        for (const QString& step : replay.sliced(colon + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            bool known = false;
            for (int k = 0; k < kEventKinds; ++k) {
                if (step.trimmed() == QLatin1String(Name(Ev(k)))) {
                    steps.push_back(Ev(k));
                    known = true;
                }
            }
            ASSERT_TRUE(known) << "no such event: " << step.trimmed().toStdString();
        }
        for (Ev e : steps) {
            seq.push_back(e);
            std::string why;
            const Outcome o = RunChecked(e, why);
            ASSERT_NE(o, Outcome::Pruned) << "this event does nothing here:\n" << Describe(seq);
            ASSERT_EQ(o, Outcome::Ok) << why << "\n" << Describe(seq);
        }
        NewProgram();
        return;
    }

    // The walk's first events lead to the state it explores; the bound counts the events after them.
    Rights::Restore();
    const Base initial{TakeSnapshot(root, store), model};
    for (Ev e : plan.prefix) {
        seq.push_back(e);
        std::string why;
        ASSERT_EQ(RunChecked(e, why), Outcome::Ok) << why << "\n" << Describe(seq);
    }
    bound = plan.bound + ExtraDepth();
#ifdef __SANITIZE_ADDRESS__
    // Every event runs several times slower under the sanitizers: one event less keeps the walk short.
    bound = std::max(2, bound - 1);
#endif
    bound += int(seq.size());
    dealAt = seq.size() + 2;
    std::vector<Ev> tail;
    Rights::Restore();
    if (model.inSession) {
        // The program runs on from its first events: every sequence runs them again from the files as
        // they were before them.
        tail = seq;
        Walk(seq, initial, tail);
    } else {
        const Base base{TakeSnapshot(root, store), model};
        seen[(SnapshotKey(base.files) + model.Key()).toStdString()] = 0;
        Walk(seq, base, tail);
    }
    NewProgram();

    const std::string partWords =
        parts > 1 ? " (part " + std::to_string(part + 1) + " of " + std::to_string(parts) + ")" : std::string();
    std::printf("[ explore  ] %s%s: bound %d events%s: %ld sequences walked (%ld events run, %ld states reached "
                "again, %ld events that did nothing), %ld failed, %.1f s\n",
                plan.name, partWords.c_str(), bound - int(plan.prefix.size()),
                plan.prefix.empty() ? "" : (" after " + std::to_string(plan.prefix.size()) + " first ones").c_str(),
                walked, events, duplicates, pruned, failedSequences, double(clock.elapsed()) / 1000.0);
    // How many paths are shown for each failure (STRIVELOG_EXPLORE_PATHS), the shortest first.
    bool given = false;
    const int paths = qEnvironmentVariableIntValue("STRIVELOG_EXPLORE_PATHS", &given);
    const int perFailure = given && paths > 0 ? paths : 6;
    std::string report;
    int shown = 0;
    const Found* shortest = nullptr;
    for (const auto& [what, list] : failures) {
        std::vector<Found> sorted = list;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Found& a, const Found& b) { return a.seq.size() < b.seq.size(); });
        for (const Found& f : list) {
            if (shortest == nullptr || f.seq.size() < shortest->seq.size())
                shortest = &f;
        }
        report += "\n" + what + ":\n";
        int n = 0;
        for (const Found& f : sorted) {
            if (n == perFailure || shown == 40 * perFailure / 6) {
                report += "    (" + std::to_string(sorted.size() - size_t(n)) + " more paths to this failure)\n";
                break;
            }
            report += "  after:\n" + Describe(f.seq) + "    => " + f.why + "\n";
            ++n;
            ++shown;
        }
    }
    if (shortest != nullptr) {
        std::printf("[ failure  ] %s: %s\n", plan.name, shortest->why.substr(0, shortest->why.find('\n')).c_str());
        std::printf("[ shortest ] %s: %s\n", plan.name, OneLine(shortest->seq).c_str());
    }
    EXPECT_TRUE(failures.empty()) << plan.name << ": " << failures.size() << " distinct failures:\n" << report;

    // Every event of the walk took effect in some sequence, in one part or another: an event whose moment
    // never comes (a kill at a point the program no longer passes) or that is never possible would leave
    // the walk walking less than it says, without a word. Under the sanitizers the walk is an event
    // shorter, too short for some events to be possible at all: there only those tried must take effect.
    const std::optional<Effects> all = EffectsOfAllParts(plan, part, bound, effects);
    if (!all) {
        std::printf("[ explore  ] %s%s: the walk's events are counted once all its parts have run\n", plan.name,
                    partWords.c_str());
        return;
    }
    const bool shortened = bound - int(plan.prefix.size()) < plan.bound;
    std::string never;
    for (const Ev e : plan.alphabet) {
        if (all->took.count(int(e)) == 0 && (!shortened || all->tried.count(int(e)) > 0)) {
            never += std::string(never.empty() ? "" : "; ") + Name(e);
            ADD_FAILURE() << plan.name << ": this event never took effect in any sequence of the walk (it was never "
                          << "possible, or its moment never came): " << Name(e);
        }
    }
    if (!never.empty())
        std::printf("[ failure  ] %s: an event never took effect in any sequence: %s\n", plan.name, never.c_str());
}

INSTANTIATE_TEST_SUITE_P(Walks, UploadExploration, testing::Range(size_t(0), WalkParts().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             const WalkPart which = WalkParts()[info.param];
                             const WalkPlan& plan = Walks()[which.walk];
                             std::string name = CaseName(plan.name);
                             if (plan.parts > 1)
                                 name += "Part" + std::to_string(which.part + 1) + "Of" + std::to_string(plan.parts);
                             return name;
                         });

} // namespace
