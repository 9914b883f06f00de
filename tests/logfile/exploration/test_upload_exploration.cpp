// Every sequence of events up to a bound, walked depth first through the real program (the App and its
// window, offscreen) and real files: starts of the default log (there or not yet), the user's edits,
// saves, Revert to Saved and quits; the handheld writing a new "Palm Log" or adding to it at any moment
// (at each step of a take too, and to the file it still has open while the take renames and reads it);
// kills of the program at every step of a take and of a save; a second copy of the program, a real
// process, that starts and merges, then saves or only opens the log, between two events or at each step
// of this copy's save; another program changing the log; a file system without locks; folders the
// program cannot write, and a folder of the user's at "Palm Log (previous)"; a Palm folder and a log
// whose names hold letters outside ASCII and a line end; and one call of a start or of a save that
// fails, each call of the run in turn.
//
// After each event the log on disk, the log in memory, the Palm folder and the program's own folder
// are held against a model written here. It shares no code with the program and reads the files by
// rules of its own: every upload a start took is in the log on disk exactly once after the first run
// of the program that saved it (less what the user deleted), never twice; an entry of the user's own
// is never lost; a "Palm Log" no start took is still there as the handheld left it; after a start
// with a waiting upload "Palm Log" is gone and "Palm Log (previous)" holds what was merged; nothing is
// ever put back as "Palm Log"; no hidden taken file is left in the Palm folder after a start that
// finished, unless the folder could not be written; every message of a start says what really
// happened, its counts included. Where nothing on disk can tell whether a save reached the log (it was
// killed, and another program changed the log since), the entries are looked for in the log by their
// fields, and the model counts what is found there as the program must. The model follows the
// program's steps as its test instruments tell them (HandheldSteps::reached, LogFile::beforeReplace and
// afterReplace, Platform::StagedFile::beforeRename, the take's lock): a step the model has no place for,
// or one it misses, fails the walk too.
//
// A kill of this copy is played at one of those instruments: at that moment every file under the run's
// folder is kept; the program runs on, and once the event is over the files are put back as they were
// at the kill and the program in memory is forgotten (MergedCopies::LetGoAll and a fresh App), as a new
// process would find them; where files are written without a name until they are whole, a kill leaves
// none beside them. The second copy is a real process: this one forks where it stands; the child lets
// go of this copy's copies (its inherited descriptors keep no lock of its own: this copy still holds
// them open), starts its own program on the same files, and ends. The program runs without the
// superuser's rights to pass over permissions (see KeptRights), and on a file system that locks only
// files open for writing, as network ones do.
//
// Each walk starts from files of its own and walks the events that matter there up to its bound.
// Every sequence ends with a check (not counted in the bound): the program ends, and a fresh start of
// the default log must find what the model says. A walk fails, too, when one of its events never took
// effect in any of its sequences (its moment never came): a kill at a step the program no longer
// passes would leave the walk walking nothing, without a word. TakeUpload::settleTime is nothing here:
// no event of a walk writes "Palm Log" while a start watches it (the handheld's moments come once it
// is taken), so the watch would only make every start wait; the watch has tests of its own. The
// handheld adding to the taken file right after a read of it ("upload read") makes the take read and
// copy it again, and the copy holds the addition.
//
// A failed call is played through the file system's seam (Platform::FileSystem::failing): a first run of
// the plain start or save from the same files counts its calls, and each is then made to fail in its
// own run, with an error a real system gives a call of its kind (FailedCalls.h). The run whose call
// failed is held to rules rather than to one path: the log in memory holds the log read and the whole
// entries of copies noted before; "Palm Log" is as the handheld left it or taken, a taken file keeps its
// note, nothing is lost, a save's log file is the log in memory or as it was; each message is one a
// start or a save may give and true of what it did, and entries left waiting are told. The model takes
// the files and the copies held from there; the starts after it must say exactly what the model says,
// do what the failed run promised, and leave nothing waiting, the fault being gone. Such a sequence ends
// with a save, which must hold every uploaded entry once.
//
// STRIVELOG_EXPLORE_DEPTH raises every walk's bound by that many events; STRIVELOG_EXPLORE_PATHS sets how
// many paths are shown for each failure; STRIVELOG_EXPLORE_REPLAY runs one sequence of one walk (`walk
// name: event; event; ...`, the events named as the failures print them), and STRIVELOG_EXPLORE_SHOW
// prints the model and the files after each of its events. A failing walk prints its shortest failing
// sequence on a line beginning "[ shortest ]" and its reason on one beginning "[ failure  ]"; a walk the
// program stops in (a failed assertion) prints the sequence it was running on a line beginning
// "[ stopped  ]".

#include "ExplorationFiles.h"
#include "FailedCalls.h"
#include "LogFileTestSupport.h"
#include "WindowLogFixture.h"
#include "app/AppDocuments.h"
#include "app/LogFile.h"
#include "handheld/HandheldSteps.h"
#include "platform/FileSystem.h"
#include "handheld/MergedCopies.h"
#include "handheld/TakeUpload.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/PreferencesFolder.h"
#include "platform/Prompts.h"
#include "platform/StagedFile.h"
#include "support/gui/MenuChoice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace LogFileTest;
using namespace Exploration;

namespace {

// ---- The entries ----

// The log's own line, typed by hand before any of this, and the first upload.
const QString kOwn = QStringLiteral("03/05/06\tTR\t3M\t\t\tlog A\t");
const QString kE1 = QStringLiteral("03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t");
const QString kE2 = QStringLiteral("03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t");

// Each later upload holds workouts of its own; each addition of the handheld too.
QString UploadEntry(int upload, int k)
{
    return QStringLiteral("03/%1/06\tTR\t%2M\t\t\tupload %3, entry %4\t")
        .arg(8 + upload, 2, 10, QLatin1Char('0'))
        .arg(k + 5)
        .arg(upload)
        .arg(k + 1);
}
QString AddedEntry(int n)
{
    return QStringLiteral("03/2%1/06\tTR\t4M\t\t\tadded by the handheld %1\t").arg(n);
}
QString Typed(int n)
{
    return QStringLiteral("04/1%1/06\tTR\t6M\t\t\ttyped by hand %1\t").arg(n);
}
QString OtherProgramLine(int n)
{
    return QStringLiteral("03/06/06\tTR\t2M\t\t\twritten by another program %1\t").arg(n);
}
QString OtherCopyLine(int n)
{
    return QStringLiteral("03/02/06\tTR\t1M\t\t\ttyped in the second copy %1\t").arg(n);
}
QString Corrected(const QString& entry)
{
    QString text = entry;
    return text.replace(QStringLiteral("\t\t\t"), QStringLiteral("\t\t\tcorrected, "));
}

QByteArray EntryBytes(const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& e : entries)
        bytes += e.toUtf8() + '\r';
    return bytes;
}

const QByteArray kHeader =
    Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"});

const QString kChangedOnDisk =
    QStringLiteral("The log file was changed by another program since you opened it. Replace it with your log?");
const QString kRevert = QStringLiteral("You have made changes to your log. Are you sure you want to revert to the "
                                       "previous version without saving your changes?");
const QString kQuitUnsaved = QStringLiteral("You have made changes to your log. Are you sure you want to exit the "
                                            "application without saving your changes?");
const QString kDenied = QString::fromLocal8Bit(std::strerror(EACCES));
const QString kPreviousIsFolder = QStringLiteral("\"Palm Log (previous)\" there is a folder, so the merged upload "
                                                 "could not take its name; please move that folder away");
const QString kBackupNotMade = QStringLiteral("The backup copy \"%1\" could not be made: %2. The log was saved without it.");
const QString kBackupNotUpdated =
    QStringLiteral("The log was saved, but its backup copy \"%1\" could not be updated: %2. The older backup copy was kept.");
const QString kPalmNotWritable =
    QStringLiteral("Strivelog may not rename files in the Palm/iPhone Folder (%1)").arg(kDenied);

// ---- Files read by the rules of their text ----

// The entries of a log's or an upload's bytes: lines end in CR, LF or CR LF; a "Sports List:",
// "Routes:" or "Keywords:" line (in any case) is passed over with as many lines as its number says, a
// "Preferences:" line alone; a line shorter than 15 characters holds no entry; every other line is an
// entry. The handheld writes its sports after its entries, so in an upload a "Sports List:" line ends
// them.
QStringList EntriesOf(const QByteArray& bytes, bool upload)
{
    QStringList entries;
    int skip = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = at;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray line = bytes.mid(at, end - at);
        const QByteArray lower = line.toLower();
        at = end + (bytes.mid(end, 2) == "\r\n" ? 2 : 1);
        if (skip > 0) {
            --skip;
            continue;
        }
        const auto count = [&](const char* words) { return line.mid(qsizetype(std::strlen(words))).trimmed().toInt(); };
        if (lower.startsWith("sports list:")) {
            if (upload)
                break;
            skip = count("sports list:");
        } else if (lower.startsWith("routes:")) {
            skip = count("routes:");
        } else if (lower.startsWith("keywords:")) {
            skip = count("keywords:");
        } else if (!lower.startsWith("preferences:") && QString::fromUtf8(line).size() >= 15) {
            entries << QString::fromUtf8(line);
        }
    }
    return entries;
}

// An entry as the log tells it apart from another: its fields without the empty ones at its end, and
// its date written month, day and year in two digits each.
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
QMap<QString, int> ById(const QStringList& entries)
{
    QMap<QString, int> m;
    for (const QString& e : entries)
        ++m[Id(e)];
    return m;
}
QMap<QString, int> Count(const QStringList& l)
{
    QMap<QString, int> m;
    for (const QString& s : l)
        ++m[s];
    return m;
}
// The entries of `copy` that `log` holds no entry for, each entry of the log answering for one;
// `found` counts the others.
QStringList Missing(const QStringList& copy, const QStringList& log, int& found)
{
    QMap<QString, int> left = ById(log);
    QStringList rest;
    found = 0;
    for (const QString& e : copy) {
        int& n = left[Id(e)];
        if (n > 0) {
            --n;
            ++found;
        } else {
            rest << e;
        }
    }
    return rest;
}
std::string Short(const QString& entry)
{
    return entry.section(QLatin1Char('\t'), 5, 5).toStdString();
}

// The names the program gives its files, as the walk reads them.
const QByteArray kTakenStart = ".Palm Log.strivelog-taken-";
bool IsId(QByteArrayView text)
{
    return text.size() == 16 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}
// The id in a copy's, a note's or a taken file's name; empty for any other name.
QByteArray IdIn(QByteArrayView name, QByteArrayView* kind = nullptr)
{
    for (const QByteArrayView end : {QByteArrayView(".upload"), QByteArrayView(".note")}) {
        if (name.endsWith(end) && IsId(name.chopped(end.size()))) {
            if (kind != nullptr)
                *kind = end;
            return name.chopped(end.size()).toByteArray();
        }
    }
    if (name.startsWith(kTakenStart) && IsId(name.sliced(kTakenStart.size()))) {
        if (kind != nullptr)
            *kind = "taken";
        return name.sliced(kTakenStart.size()).toByteArray();
    }
    return {};
}
QStringList NamesIn(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir))
        names << QFile::decodeName(entry->d_name);
    ::closedir(dir);
    return names;
}

// A log file as the model tells it apart: the digest of its bytes; "-" when there is none, "?" for a
// file nobody saw (the log a save killed before its commit would have written).
using LogId = QByteArray;
const LogId kUnseen = "?";

// ---- The events ----

enum class Ev {
    // Between two runs of the program.
    Start,
    StartKilledAtTake,
    StartKilledWritingCopy,
    StartKilledAtCopy,
    StartKilledAtPrevious,
    StartKilledAtNote,
    StartNewUploadAtTake,
    StartNewUploadAtCopy,
    StartNewUploadAtPrevious,
    StartNewUploadAtNote,
    StartAddedToTaken,
    StartAddedWhileRead,
    StartWithoutLocks,
    StartPalmReadOnly,
    StartOwnFolderFullAtLock,
    StartOwnFolderFullAtCopy,
    StartPalmSettingWithLineEnd,
    StartCallFails,
    StartOnAnotherLog,
    UploadNew,
    UploadAdded,
    UploadEmpty,
    UploadHeadersOnly,
    PreviousRemoved,
    PreviousReplaced,
    PreviousFolder,
    PreviousFolderAway,
    OtherProgramEdits,
    // While the program runs.
    Type,
    Delete,
    Correct,
    Save,
    SaveKeepingTheFile,
    SaveKilledAtNote,
    SaveKilledAfterReplace,
    SaveKilledAtRemoval,
    SaveCommitFails,
    SaveCallFails,
    Revert,
    Quit,
    UploadNewNow,
    UploadAddedNow,
    OtherProgramEditsNow,
    OtherCopySaves,
    OtherCopyOpens,
    SaveOtherCopySavesAtNote,
    SaveOtherCopySavesAfterReplace,
    SaveOtherCopySavesAtRemoval,
    SaveOtherCopyOpensAtNote,
    SaveOtherCopyOpensAfterReplace,
    SaveOtherCopyOpensAtRemoval,
};
constexpr int kEventKinds = int(Ev::SaveOtherCopyOpensAtRemoval) + 1;

// The events' names, in the order of Ev, as failures print them and replays name them.
const char* const kNames[] = {
    "start",
    "start, killed at \"upload taken\"",
    "start, killed while the copy is written",
    "start, killed at \"upload copied\"",
    "start, killed at \"upload previous\"",
    "start, killed at \"copy noted\"",
    "start, the handheld writes a new Palm Log at \"upload taken\"",
    "start, the handheld writes a new Palm Log at \"upload copied\"",
    "start, the handheld writes a new Palm Log at \"upload previous\"",
    "start, the handheld writes a new Palm Log at \"copy noted\"",
    "start, the handheld adds an entry to its open file right after \"upload taken\"",
    "start, the handheld adds an entry to its open file while the take reads it",
    "start on a file system without locks, until the program ends",
    "start with the Palm folder read-only, until the program ends",
    "start, the program's folder takes no new file from its lock on, until the program ends",
    "start, the program's folder takes no new file from \"upload copied\" on, until the program ends",
    "start with a line end in the Palm folder setting",
    "start, one of its calls fails",
    "start on another log, then File > Open of the default log",
    "the handheld writes a new Palm Log",
    "the handheld adds an entry to Palm Log",
    "the handheld writes an empty Palm Log",
    "the handheld writes a Palm Log of headers only",
    "the handheld removes Palm Log (previous)",
    "the handheld writes Palm Log (previous)",
    "the user puts a folder of files at Palm Log (previous)",
    "the user moves that folder away",
    "another program adds a line to the log",
    "type a new entry",
    "delete an uploaded entry",
    "correct an uploaded entry",
    "save",
    "save, answer Keep the File on Disk",
    "save, killed at \"save noted\"",
    "save, killed right after the log replaced the old one",
    "save, killed at \"copy removed\"",
    "save, the log's folder read-only at the commit",
    "save, one of its calls fails",
    "File > Revert to Saved",
    "quit without saving",
    "the handheld writes a new Palm Log while the program runs",
    "the handheld adds an entry to Palm Log while the program runs",
    "another program adds a line to the log while the program runs",
    "a second copy starts, merges, types a line and saves",
    "a second copy starts, merges and quits",
    "save, a second copy starts, merges and saves at \"save noted\", Keep the File on Disk",
    "save, a second copy starts, merges and saves right after the log replaced the old one",
    "save, a second copy starts, merges and saves at \"copy removed\"",
    "save, a second copy starts, merges and quits at \"save noted\"",
    "save, a second copy starts, merges and quits right after the log replaced the old one",
    "save, a second copy starts, merges and quits at \"copy removed\"",
};
static_assert(std::size(kNames) == size_t(kEventKinds));

const char* Name(Ev e)
{
    return kNames[int(e)];
}

bool BetweenRuns(Ev e)
{
    return int(e) <= int(Ev::OtherProgramEdits);
}
bool IsStart(Ev e)
{
    return int(e) <= int(Ev::StartOnAnotherLog);
}

// The events that fail one call of a start or a save: each stands for as many steps as the run has
// calls, and errors for them.
bool FailsACall(Ev e)
{
    return e == Ev::StartCallFails || e == Ev::SaveCallFails;
}
Ev Plain(Ev e)
{
    return e == Ev::StartCallFails ? Ev::Start : e == Ev::SaveCallFails ? Ev::Save : e;
}

// One step of a sequence: an event and, where it fails a call, which call of the run (counted from 0)
// and with which error.
struct Step
{
    Step() = default;
    Step(Ev event) : e(event) {} // NOLINT(google-explicit-constructor): a step is an event
    Step(Ev event, int failing, int with, SeamCall kind) : e(event), call(failing), error(with), what(std::move(kind)) {}
    Ev e = Ev::Start;
    int call = -1;
    int error = 0;
    SeamCall what;
};
std::string Name(const Step& s)
{
    if (!FailsACall(s.e))
        return Name(s.e);
    return std::string(s.e == Ev::StartCallFails ? "start" : "save") + ", its call " + std::to_string(s.call + 1) +
           " (" + Described(s.what) + ") fails with " + ErrorName(s.error, s.what.kind);
}
// A step as the failures print it, read back (STRIVELOG_EXPLORE_REPLAY).
std::optional<Step> StepNamed(const QString& text)
{
    for (int k = 0; k < kEventKinds; ++k) {
        if (text == QLatin1String(Name(Ev(k))) && !FailsACall(Ev(k)))
            return Step{Ev(k)};
    }
    static const QRegularExpression failing(
        QStringLiteral("^(start|save), its call (\\d+) \\(\"(\\w+)\"( of a folder)?\\) fails with (\\w+)$"));
    const QRegularExpressionMatch m = failing.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return Step{m.captured(1) == QLatin1String("start") ? Ev::StartCallFails : Ev::SaveCallFails,
                m.captured(2).toInt() - 1, ErrorNamed(m.captured(5).toStdString()),
                SeamCall{m.captured(3).toStdString(), !m.captured(4).isEmpty()}};
}

std::string Describe(const std::vector<Step>& seq)
{
    std::string text;
    for (size_t i = 0; i < seq.size(); ++i)
        text += "    " + std::to_string(i + 1) + ". " + Name(seq[i]) + "\n";
    return text;
}
std::string OneLine(const std::vector<Step>& seq)
{
    std::string text;
    for (size_t i = 0; i < seq.size(); ++i)
        text += (i > 0 ? "; " : "") + Name(seq[i]);
    return text;
}

// The walk and the sequence being run, for a program that stops at a failed assertion: the walk ends
// with it, and what it had run is the only path there is to show.
const char* runningWalk = nullptr;
const std::vector<Step>* runningSeq = nullptr;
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

// ---- The prompts: each answered as the event says, each recorded ----

class ExplorerPrompts final : public Platform::Prompts
{
public:
    ExplorerPrompts() { previous = Platform::SetPrompts(this); }
    ~ExplorerPrompts() override { Platform::SetPrompts(previous); }
    ExplorerPrompts(const ExplorerPrompts&) = delete;
    ExplorerPrompts& operator=(const ExplorerPrompts&) = delete;

    QStringList messages;   // every message box, in order
    QStringList unexpected; // every other prompt nobody scripted
    bool keep = false;      // the answer to "changed on disk": Keep the File on Disk, or Replace
    int asked = 0;          // how often that was asked
    QString toOpen;         // the file File > Open chooses, if any

    void Clear()
    {
        messages.clear();
        unexpected.clear();
        keep = false;
        asked = 0;
        toOpen.clear();
    }

    void MsgBox(const QString& text) override { messages << text; }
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
            ++asked;
            return keep ? Platform::Choice::Action : Platform::Choice::Alternate;
        }
        if (dialog.message == kRevert || dialog.message == kQuitUnsaved)
            return Platform::Choice::Alternate;
        unexpected << QStringLiteral("caution: ") + dialog.message;
        return Platform::Choice::Action;
    }
    std::optional<QString> OpenFile(const Platform::FileRequest&) override
    {
        if (!toOpen.isEmpty())
            return toOpen;
        unexpected << QStringLiteral("a file chooser");
        return std::nullopt;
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

// ---- The model ----

// A copy of an upload that a start took, from the moment "Palm Log" had its hidden name.
struct Copy
{
    QString id;                      // the program's name for it, as seen in the files (empty: not seen yet)
    QStringList entries;             // what the copy holds, or will hold once written
    std::optional<QByteArray> taken; // its taken file, still in the Palm folder
    bool copied = false;             // the copy is in the program's folder
    bool fromNoted = false;          // its note is there, naming only the Palm folder it was taken from
    bool noted = false;              // its note is there, naming the log as `before` and `after`
    LogId before;
    LogId after;    // empty: none
    int holder = 0; // 0 nobody, 1 this copy of the program, 2 the second copy
    bool inLog = false;
    bool gone = false; // removed: taken out of the list once the event is over
};

struct Model
{
    QStringList disk; // the log file's entries
    std::optional<QByteArray> palm;
    std::optional<QByteArray> previous;
    bool previousFolder = false; // a folder of the user's at "Palm Log (previous)"
    std::vector<Copy> copies;
    bool ownFolder = false;
    // How often each entry may be in a log: the user's and other programs' lines once, each upload's
    // entries once for each time a start took them. Never twice is never more.
    QMap<QString, int> allowed;
    int uploads = 1;
    int added = 0;
    int typed = 0;
    int otherLines = 0;
    int copyLines = 0;
    int previousWritten = 0;
    // The running program.
    bool inSession = false;
    QStringList session;
    bool modified = false;
    LogId readAs; // the log file as the program last read or saved it
    bool typedInSession = false;
    int lastEdit = -1; // 0 typed, 1 deleted, 2 corrected: one kind after another, never back
    int otherCopies = 0;
    // Until the program ends.
    bool palmReadOnly = false;
    bool ownReadOnly = false;
    bool palmSettingBroken = false;
    // During a save.
    bool logFolderReadOnly = false;
    // A walk of failed calls: one call failed in this sequence already, and what the messages of that
    // run promised of the next start: the entries it merges, and those it does not merge again.
    bool faulted = false;
    QStringList promised;
    QStringList notAgain;

    void Allow(const QStringList& entries)
    {
        for (const QString& e : entries)
            ++allowed[Id(e)];
    }
    Copy* Find(const QString& id)
    {
        for (Copy& c : copies) {
            if (!c.gone && !id.isEmpty() && c.id == id)
                return &c;
        }
        return nullptr;
    }
    void Purge()
    {
        std::erase_if(copies, [](const Copy& c) { return c.gone; });
    }
    // The program ends: whatever it held, it lets go.
    void Forget(int who)
    {
        for (Copy& c : copies) {
            if (c.holder == who) {
                c.holder = 0;
                c.inLog = false;
            }
        }
    }
    QByteArray Key() const
    {
        QByteArray k = disk.join(QLatin1Char('|')).toUtf8() + '#' + palm.value_or("-") + '#' +
                       (previousFolder ? QByteArray("folder") : previous.value_or("-")) + '#' +
                       QByteArray::number(ownFolder) + '#' + QByteArray::number(uploads) + '.' +
                       QByteArray::number(added) + '.' + QByteArray::number(typed) + '.' +
                       QByteArray::number(otherLines) + '.' + QByteArray::number(copyLines) + '.' +
                       QByteArray::number(previousWritten) + '#' + QByteArray::number(faulted) +
                       promised.join(QLatin1Char('|')).toUtf8() + '#' + notAgain.join(QLatin1Char('|')).toUtf8() + '#';
        QByteArrayList parts;
        for (const Copy& c : copies) {
            parts << c.entries.join(QLatin1Char('|')).toUtf8() + '/' + c.taken.value_or("-") + '/' +
                         QByteArray::number(c.copied) + QByteArray::number(c.fromNoted) + QByteArray::number(c.noted) +
                         '/' + c.before + '/' + c.after;
        }
        std::sort(parts.begin(), parts.end());
        for (auto it = allowed.begin(); it != allowed.end(); ++it)
            k += it.key().toUtf8() + '=' + QByteArray::number(it.value()) + ';';
        return k + parts.join('#');
    }
};

// What the model says of one start.
struct StartAccount
{
    QStringList messages;
    QStringList merged;
};

// One instrument's moment the program reached, as the walk saw it: the step, the copy it was about,
// and the log file's digest then (before and after what the walk did at that moment).
struct Point
{
    QString name;
    QString id;
    LogId log;
    LogId logAfter;
};

// The program's moments as the model follows them, one after another; nothing to follow for a start
// nobody watched (the second copy's).
class Cursor
{
public:
    Cursor() = default;
    Cursor(const std::vector<Point>* points, int armedAt, std::function<void(const Point&)> arrived)
        : points_(points), armedAt_(armedAt), arrived_(std::move(arrived))
    {
    }
    bool Watched() const { return points_ != nullptr; }
    const Point* Peek() const { return points_ != nullptr && at_ < points_->size() ? &(*points_)[at_] : nullptr; }
    // The next moment must be `name`, about `id` (any when `id` is empty: it takes the one seen).
    bool Expect(const char* name, QString& id)
    {
        if (points_ == nullptr)
            return true;
        const Point* p = Peek();
        if (p == nullptr || p->name != QLatin1String(name) || (!id.isEmpty() && p->id != id)) {
            missed = {p == nullptr ? Point{} : *p, QString::fromLatin1(name), id};
            failure_ = "missed";
            return false;
        }
        if (id.isEmpty())
            id = p->id;
        ++at_;
        return true;
    }
    // The moment the program went through where the model expects another (or the same about another
    // copy): the one seen (no name: none), and the one expected.
    struct Missed
    {
        Point seen;
        QString name;
        QString id;
    };
    std::optional<Missed> missed;
    // What the moment just passed did is in the model: what the walk did then comes next.
    void Done()
    {
        if (points_ != nullptr && int(at_) - 1 == armedAt_ && arrived_)
            arrived_((*points_)[at_ - 1]);
    }
    const Point* Last() const { return points_ != nullptr && at_ > 0 ? &(*points_)[at_ - 1] : nullptr; }
    bool AtEnd() const { return points_ == nullptr || at_ == points_->size(); }
    const std::string& Failure() const { return failure_; }
    void Fail(std::string why) { failure_ = std::move(why); }

private:
    const std::vector<Point>* points_ = nullptr;
    size_t at_ = 0;
    int armedAt_ = -1;
    std::function<void(const Point&)> arrived_;
    std::string failure_;
};

// ---- The walks ----

enum class Outcome { Ok, Failed, Pruned };

enum class Files {
    Plain,
    OwnTwin,      // the first upload holds a line identical to the log's own, and one of its own twice
    UnusualNames, // letters outside ASCII and a line end in the names
    LogGone,      // no default log yet, and uploads whose last line has no line end
};

struct WalkPlan
{
    const char* name;
    Files setup;
    std::vector<Ev> alphabet;
    int bound;
};

const std::vector<WalkPlan>& Walks()
{
    static const std::vector<WalkPlan> walks = {
        // A kill at every step of a take and of a save, and a new upload between a kill and the next start.
        {"kills at every step",
         Files::Plain,
         {Ev::Start, Ev::StartKilledAtTake, Ev::StartKilledWritingCopy, Ev::StartKilledAtCopy,
          Ev::StartKilledAtPrevious, Ev::StartKilledAtNote, Ev::UploadNew, Ev::Save, Ev::SaveKilledAtNote,
          Ev::SaveKilledAfterReplace, Ev::SaveKilledAtRemoval, Ev::Quit},
         7},
        // The handheld writes and adds at any moment: between runs, while the program runs, at each step of
        // a take, to the file the take just renamed; and it removes or writes "Palm Log (previous)".
        {"the handheld at any moment",
         Files::Plain,
         {Ev::Start, Ev::StartNewUploadAtTake, Ev::StartNewUploadAtCopy, Ev::StartNewUploadAtPrevious,
          Ev::StartNewUploadAtNote, Ev::StartAddedToTaken, Ev::StartAddedWhileRead, Ev::StartKilledAtTake,
          Ev::UploadNew, Ev::UploadAdded, Ev::PreviousRemoved, Ev::PreviousReplaced, Ev::Save, Ev::Quit,
          Ev::UploadNewNow, Ev::UploadAddedNow},
         4},
        // The user's edits, Revert, saves that fail or are killed, and another program writing the log; the
        // upload holds a line identical to one of the log's own, which a look into the log finds there.
        {"the user and another program",
         Files::OwnTwin,
         {Ev::Start, Ev::Type, Ev::Delete, Ev::Correct, Ev::Save, Ev::SaveKeepingTheFile, Ev::Revert, Ev::Quit,
          Ev::SaveKilledAtNote, Ev::SaveKilledAfterReplace, Ev::SaveCommitFails, Ev::OtherProgramEdits,
          Ev::OtherProgramEditsNow},
         6},
        // A second copy of the program, a process of its own, between two events and at each step of this
        // copy's save.
        {"a second copy",
         Files::Plain,
         {Ev::Start, Ev::Type, Ev::Save, Ev::Quit, Ev::UploadNew, Ev::UploadNewNow, Ev::OtherCopySaves,
          Ev::OtherCopyOpens, Ev::SaveOtherCopySavesAtNote, Ev::SaveOtherCopySavesAfterReplace,
          Ev::SaveOtherCopySavesAtRemoval, Ev::SaveOtherCopyOpensAtNote, Ev::SaveOtherCopyOpensAfterReplace,
          Ev::SaveOtherCopyOpensAtRemoval},
         5},
        // No locks at all, a Palm folder the program may not write, a folder of the user's at "Palm Log
        // (previous)", and the program's own folder full at a moment of the take.
        {"no locks and folders that cannot be written",
         Files::Plain,
         {Ev::Start, Ev::StartWithoutLocks, Ev::StartPalmReadOnly, Ev::StartOwnFolderFullAtLock,
          Ev::StartOwnFolderFullAtCopy, Ev::StartKilledAtTake, Ev::StartKilledAtCopy, Ev::UploadNew, Ev::Save, Ev::Quit,
          Ev::PreviousFolder, Ev::PreviousFolderAway},
         7},
        // No default log yet: the first start merges into an empty log that keeps the default log's name,
        // and the first save writes it. The handheld ends no upload's last line.
        {"a default log not there yet",
         Files::LogGone,
         {Ev::Start, Ev::StartKilledAtNote, Ev::UploadNew, Ev::Type, Ev::Save, Ev::SaveKilledAtNote,
          Ev::SaveKilledAfterReplace, Ev::Revert, Ev::Quit, Ev::OtherProgramEdits},
         7},
        // A log and a Palm folder named with letters outside ASCII (the Palm folder a link to a folder whose
        // name holds a Latin-1 byte), the log's name with a line end, opened as a document; and a line end in
        // the Palm folder setting, which no start takes anything from.
        {"names outside ASCII and with a line end",
         Files::UnusualNames,
         {Ev::Start, Ev::StartKilledAtNote, Ev::StartPalmSettingWithLineEnd, Ev::UploadNew, Ev::Save,
          Ev::SaveKilledAtNote, Ev::SaveKilledAfterReplace, Ev::Revert, Ev::Type, Ev::Quit, Ev::OtherProgramEdits},
         6},
        // Uploads that bring nothing to merge: an empty file, and one of the handheld's sports alone; a start
        // on another log that opens the default log later, after a save was killed; Revert, then a save.
        {"empty uploads, another log and Revert",
         Files::Plain,
         {Ev::Start, Ev::StartOnAnotherLog, Ev::UploadEmpty, Ev::UploadHeadersOnly, Ev::UploadNew, Ev::Type, Ev::Delete,
          Ev::Save, Ev::SaveKilledAfterReplace, Ev::SaveKilledAtRemoval, Ev::Revert, Ev::Quit},
         5},
        // One call of a start or of a save fails, each call of the run in turn, with each error a real
        // system gives it; before it, a take or a save killed half way, merges left unsaved and a new
        // upload; after it, starts and saves with the fault gone, a typed entry between.
        {"a failed call",
         Files::Plain,
         {Ev::Start, Ev::StartCallFails, Ev::StartKilledAtTake, Ev::StartKilledAtCopy, Ev::UploadNew, Ev::Type, Ev::Save,
          Ev::SaveCallFails, Ev::SaveKilledAfterReplace, Ev::Quit},
         6},
    };
    return walks;
}

// A walk's name as a word of capitalised words ("a second copy": ASecondCopy).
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

// What a start event does besides starting: at which moment, and what.
struct StartKind
{
    enum class Act { None, Kill, NewUpload, AddToTaken, OwnFolderFull };
    const char* at = nullptr;
    Act act = Act::None;
    bool noLocks = false;
    bool palmReadOnly = false;
    bool palmSettingBroken = false;
};
StartKind KindOf(Ev e)
{
    using A = StartKind::Act;
    switch (e) {
    case Ev::StartKilledAtTake:
        return {"upload taken", A::Kill};
    case Ev::StartKilledWritingCopy:
        return {"copy staged", A::Kill};
    case Ev::StartKilledAtCopy:
        return {"upload copied", A::Kill};
    case Ev::StartKilledAtPrevious:
        return {"upload previous", A::Kill};
    case Ev::StartKilledAtNote:
        return {"copy noted", A::Kill};
    case Ev::StartNewUploadAtTake:
        return {"upload taken", A::NewUpload};
    case Ev::StartNewUploadAtCopy:
        return {"upload copied", A::NewUpload};
    case Ev::StartNewUploadAtPrevious:
        return {"upload previous", A::NewUpload};
    case Ev::StartNewUploadAtNote:
        return {"copy noted", A::NewUpload};
    case Ev::StartAddedToTaken:
        return {"upload taken", A::AddToTaken};
    case Ev::StartAddedWhileRead:
        return {"upload read", A::AddToTaken};
    case Ev::StartWithoutLocks:
        return {nullptr, A::None, true};
    case Ev::StartPalmReadOnly:
        return {nullptr, A::None, false, true};
    case Ev::StartOwnFolderFullAtLock:
        return {"take lock", A::OwnFolderFull};
    case Ev::StartOwnFolderFullAtCopy:
        return {"upload copied", A::OwnFolderFull};
    case Ev::StartPalmSettingWithLineEnd:
        return {nullptr, A::None, false, false, true};
    default:
        return {};
    }
}

// What a save event does besides saving: at which moment, and what.
struct SaveKind
{
    enum class Act { None, Kill, OtherCopySaves, OtherCopyOpens, FolderReadOnly };
    const char* at = nullptr;
    Act act = Act::None;
    bool keep = false; // the answer when the file on disk changed
    bool onThisThread = false;
};
SaveKind SaveKindOf(Ev e)
{
    using A = SaveKind::Act;
    switch (e) {
    case Ev::SaveKeepingTheFile:
        return {nullptr, A::None, true};
    case Ev::SaveKilledAtNote:
        return {"save noted", A::Kill};
    case Ev::SaveKilledAfterReplace:
        return {"log replaced", A::Kill};
    case Ev::SaveKilledAtRemoval:
        return {"copy removed", A::Kill};
    case Ev::SaveCommitFails:
        return {"log replace", A::FolderReadOnly};
    case Ev::SaveOtherCopySavesAtNote:
        return {"save noted", A::OtherCopySaves, true, true};
    case Ev::SaveOtherCopySavesAfterReplace:
        return {"log replaced", A::OtherCopySaves, true, true};
    case Ev::SaveOtherCopySavesAtRemoval:
        return {"copy removed", A::OtherCopySaves, true, true};
    case Ev::SaveOtherCopyOpensAtNote:
        return {"save noted", A::OtherCopyOpens, true, true};
    case Ev::SaveOtherCopyOpensAfterReplace:
        return {"log replaced", A::OtherCopyOpens, true, true};
    case Ev::SaveOtherCopyOpensAtRemoval:
        return {"copy removed", A::OtherCopyOpens, true, true};
    default:
        return {};
    }
}

// The events of a walk tried in some sequence, and those that took effect there.
struct Effects
{
    std::set<int> tried;
    std::set<int> took;
};

class UploadExploration : public WindowLogFixture, public testing::WithParamInterface<size_t>
{
protected:
    void SetUp() override
    {
        WindowLogFixture::SetUp();
        walkPid = ::getpid();
        // Every save and every copy is synced to the disk, thousands of times in a walk: in a folder in
        // memory, where the system has one, the walk waits for no disk.
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        if (memory.isDir() && memory.isWritable()) {
            inMemory.emplace(memory.absoluteFilePath() + QStringLiteral("/strivelog-explore-XXXXXX"));
            if (inMemory->isValid())
                root = inMemory->path();
        }
        if (root.isEmpty())
            root = dir.filePath(QStringLiteral("walk"));
        store = root + QStringLiteral("/store");
        root += QStringLiteral("/run");
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(QDir().mkpath(store));
        // Where the file system offers files without a name, a staged write leaves nothing behind a kill.
        const int unnamed = ::open(QFile::encodeName(root).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        unnamedStaging = unnamed >= 0;
        if (unnamed >= 0)
            ::close(unnamed);
        // From here on this thread, which runs the program, passes over no permission (see KeptRights).
        KeptRights::GiveUpHere();
        // The handheld's file is taken at the first look that finds no writer holding it (see above).
        TakeUpload::settleTime = std::chrono::milliseconds(0);
        TakeUpload::mostWait = std::chrono::seconds(2);
        MergedCopies::lockWait = std::chrono::seconds(2);
        HandheldSteps::reached = [this](const QString& step) { OnPoint(step, {}); };
        Platform::FileSystem::flock = [this](int fd, int operation) { return OnFlock(fd, operation); };
        LogFile::beforeReplace = [this](const QString&) { OnPoint(QStringLiteral("log replace"), {}); };
        LogFile::afterReplace = [this](const QString&) { OnPoint(QStringLiteral("log replaced"), {}); };
        Platform::StagedFile::beforeRename = [this](const QString& path) { OnStaged(path); };
        // The calls through the file system's seam, counted in a walk of failed calls, one of them failing.
        Platform::FileSystem::failing = [this](const char* call) {
            return ::getpid() == walkPid ? seamCalls.Ask(call) : 0;
        };
        Platform::FileSystem::folderSynced = [this](const QByteArray&) {
            if (::getpid() == walkPid)
                seamCalls.FolderSynced();
        };
    }
    void TearDown() override
    {
        tracing = false;
        HandheldSteps::reached = nullptr;
        Platform::FileSystem::flock = nullptr;
        LogFile::beforeReplace = nullptr;
        LogFile::afterReplace = nullptr;
        Platform::StagedFile::beforeRename = nullptr;
        Platform::FileSystem::failing = nullptr;
        Platform::FileSystem::folderSynced = nullptr;
        TakeUpload::settleTime = std::chrono::milliseconds(1000);
        TakeUpload::mostWait = std::chrono::milliseconds(10000);
        MergedCopies::lockWait = std::chrono::milliseconds(10000);
        // The folders made read-only for the program are the walk's to remove.
        if (!palm.isEmpty()) {
            ::chmod(QFile::encodeName(palm).constData(), 0755);
            ::chmod(QFile::encodeName(OwnFolder()).constData(), 0700);
            ::chmod(QFile::encodeName(LogFolder()).constData(), 0755);
        }
        Platform::SetPreferencesFolder(std::nullopt);
        WindowLogFixture::TearDown();
    }

    // ---- The files ----

    QString Log() const { return log; }
    QString LogFolder() const { return QFileInfo(log).absolutePath(); }
    QString Palm() const { return palm; }
    QString UploadPath() const { return palm + QStringLiteral("Palm Log"); }
    QString PreviousPath() const { return palm + QStringLiteral("Palm Log (previous)"); }
    QString TakenPath(const QString& id) const { return palm + QString::fromLatin1(kTakenStart) + id; }
    QString OwnFolder() const { return prefs + QStringLiteral("Strivelog Merged Uploads"); }
    QString CopyPath(const QString& id) const
    {
        return OwnFolder() + QLatin1Char('/') + id + QStringLiteral(".upload");
    }
    QString NotePath(const QString& id) const { return OwnFolder() + QLatin1Char('/') + id + QStringLiteral(".note"); }
    QString AnotherLog() const { return root + QStringLiteral("/Another.kov"); }
    QString PalmSetting() const { return model.palmSettingBroken ? palm.chopped(1) + QStringLiteral("\r/") : palm; }

    // The log file as the model tells it apart.
    LogId DiskId() const
    {
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return "-";
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().left(16);
    }
    QStringList DiskEntries() const
    {
        return QFileInfo::exists(log) ? EntriesOf(ReadBytes(log), false) : QStringList();
    }
    QByteArray NewUploadBytes(int n) const
    {
        const QByteArray bytes = EntryBytes({UploadEntry(n, 0), UploadEntry(n, 1)});
        return unended ? bytes.chopped(1) : bytes;
    }

    void Initial(Files setup)
    {
        PutBackKept({});
        foreign.clear();
        QString base = root + QLatin1Char('/');
        if (setup == Files::UnusualNames) {
            // Letters outside ASCII in every name, a line end in the log's; the Palm folder is a link to a
            // folder whose name holds a Latin-1 byte, which no name in the program's own letters can spell.
            base = root + QStringLiteral("/Läufe/");
            QDir().mkpath(base);
            const QByteArray latin1 = QFile::encodeName(base) + "Palm\xe4";
            ::mkdir(latin1.constData(), 0755);
            (void)::symlink("Palm\xe4", QFile::encodeName(base + QStringLiteral("Palm ä")).constData());
            log = base + QStringLiteral("Läufe\rLog.kov");
            palm = base + QStringLiteral("Palm ä/");
            prefs = base + QStringLiteral("Einstellungen ä/");
        } else {
            log = base + QStringLiteral("Default.kov");
            palm = base + QStringLiteral("Palm/");
            prefs = base + QStringLiteral("Prefs/");
        }
        QDir().mkpath(palm);
        ::chmod(QFile::encodeName(palm).constData(), 0755);
        QDir().mkpath(prefs);
        model = Model{};
        unended = setup == Files::LogGone;
        if (setup != Files::LogGone) {
            WriteBytes(log, kHeader + kOwn.toUtf8() + '\r');
            model.disk = {kOwn};
            model.Allow({kOwn});
        }
        const QStringList first = setup == Files::OwnTwin ? QStringList{kE1, kE2, kOwn, kE1} : QStringList{kE1, kE2};
        model.palm = unended ? EntryBytes(first).chopped(1) : EntryBytes(first);
        WriteBytes(UploadPath(), *model.palm);
        WriteBytes(PreviousPath(), "merged last time\r");
        WriteBytes(AnotherLog(), kHeader + OtherProgramLine(0).toUtf8() + '\r');
        model.previous = QByteArray("merged last time\r");
        if (setup == Files::UnusualNames) {
            // Files of other programs with Latin-1 names, in the Palm folder and in the program's own:
            // nothing touches them.
            QDir().mkpath(OwnFolder());
            ::chmod(QFile::encodeName(OwnFolder()).constData(), 0700);
            model.ownFolder = true;
            for (const QByteArray& path :
                 {QFile::encodeName(palm) + "Palm Log\xe4", QFile::encodeName(OwnFolder()) + "/Kopie\xe4.upload"}) {
                const QByteArray bytes = "not Strivelog's\r";
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
                ::close(fd);
                foreign.push_back({path, bytes});
            }
        }
    }

    // The files the program names by its copies' random ids, each named by what it holds instead; its
    // leftovers of files it was writing hold nothing any start reads. A note's line of the take's
    // folder and file by device and inode is left out: the folder is the same all through a walk, and
    // the taken file's inode, new with each file the handheld or a put-back writes, is never read.
    static QByteArray FilesKey(const Snapshot& snap)
    {
        QMap<QByteArray, QByteArray> label;
        for (const auto& [rel, copy] : snap) {
            const QByteArray name = QByteArray::fromStdString(rel).mid(qsizetype(rel.rfind('/') + 1));
            QByteArrayView kind;
            const QByteArray id = IdIn(name, &kind);
            if (!id.isEmpty() && kind == QByteArrayView(".upload"))
                label[id] = QCryptographicHash::hash(copy.bytes, QCryptographicHash::Sha256).toHex().left(12);
        }
        for (const auto& [rel, copy] : snap) {
            const QByteArray name = QByteArray::fromStdString(rel).mid(qsizetype(rel.rfind('/') + 1));
            QByteArrayView kind;
            const QByteArray id = IdIn(name, &kind);
            if (!id.isEmpty() && !label.contains(id))
                label[id] = kind == QByteArrayView("taken")
                                ? QCryptographicHash::hash(copy.bytes, QCryptographicHash::Sha256).toHex().left(12)
                                : QByteArray("orphan");
        }
        std::map<QByteArray, QByteArray> canonical;
        for (const auto& [rel, copy] : snap) {
            QByteArray path = QByteArray::fromStdString(rel);
            const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
            if (name.contains(".strivelog-") && name.endsWith(".partial"))
                continue;
            QByteArrayView kind;
            const QByteArray id = IdIn(name, &kind);
            if (!id.isEmpty())
                path.replace(id, label[id]);
            QByteArray bytes = copy.bytes;
            if (kind == QByteArrayView(".note")) {
                QByteArrayList lines = bytes.split('\r');
                lines.removeIf([](const QByteArray& line) { return line.startsWith("origin="); });
                bytes = lines.join('\r');
            }
            canonical[path] = QByteArray::number(int(copy.kind)) + ':' + QByteArray::number(copy.mode) + ':' + bytes;
        }
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const auto& [path, what] : canonical) {
            hash.addData(path);
            hash.addData(QByteArrayView("\0", 1));
            hash.addData(what);
            hash.addData(QByteArrayView("\0", 1));
        }
        return hash.result().toHex();
    }

    // ---- The program ----

    void ProgramGlobals()
    {
        Platform::SetPreferencesFolder(prefs);
        Globals::palmFolder = PalmSetting();
        Globals::defaultLog = Log();
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    }
    // The program in memory forgotten, as when its process ends; a new one made for the next start.
    void NewProgram()
    {
        App::WaitForSave();
        MenuBar1Item(QStringLiteral("FileSave"))->setEnabled(true);
        MenuBar1Item(QStringLiteral("RevertMenu"))->setEnabled(true);
        MergedCopies::LetGoAll();
        app.reset();
        Globals::Reset();
        LogFile::latin1Lines.clear();
        LogFile::latin1Order.clear();
        LogFile::keepAsFound.clear();
        LogFile::openDiskState = LogDiskState{};
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        window = KOVX::Instance();
        ProgramGlobals();
    }
    // A start: the application's open event, as every start runs it, then this run's settings; the default
    // log then opens, at its timer or as a document.
    void StartProgram()
    {
        NewProgram();
        app->Open();
        ProgramGlobals();
    }
    void OpenTheDefaultLog()
    {
        if (document)
            Startup::OpenDocuments({Log()});
        else
            window->LogOpenTimer_Action();
    }

    // ---- The instruments: what the program reached, and what the walk does then ----

    // What the walk does at one moment of an event: in the files, then in the model once the model
    // reaches that moment.
    struct Armed
    {
        QString at;
        std::function<void(const Point&)> files;
        std::function<void(const Point&)> model;
    };

    void BeginEvent(Armed a)
    {
        killed.reset();
        trace.clear();
        armed = std::move(a);
        armedAt = -1;
        Relist();
        tracing = true;
    }
    void EndEvent() { tracing = false; }

    // The taken files in the Palm folder and the copies in the program's folder, as last seen.
    void Relist()
    {
        listedTaken.clear();
        for (const QString& name : NamesIn(palm)) {
            QByteArrayView kind;
            const QByteArray id = IdIn(QFile::encodeName(name), &kind);
            if (!id.isEmpty() && kind == QByteArrayView("taken"))
                listedTaken.insert(QString::fromLatin1(id));
        }
        listedCopies.clear();
        for (const QString& name : NamesIn(OwnFolder())) {
            QByteArrayView kind;
            const QByteArray id = IdIn(QFile::encodeName(name), &kind);
            if (!id.isEmpty() && kind == QByteArrayView(".upload"))
                listedCopies.insert(QString::fromLatin1(id));
        }
    }
    QString LastIdOf(const char* name) const
    {
        for (auto it = trace.rbegin(); it != trace.rend(); ++it) {
            if (it->name == QLatin1String(name))
                return it->id;
        }
        return {};
    }
    // The copy a moment is about, from what changed in the folders since the moment before.
    QString IdAt(const QString& name)
    {
        const QSet<QString> taken = listedTaken;
        const QSet<QString> copies = listedCopies;
        Relist();
        if (name == QLatin1String("upload taken"))
            return (listedTaken - taken).isEmpty() ? QString() : *(listedTaken - taken).begin();
        if (name == QLatin1String("upload read"))
            return TakenFileOpen();
        if (name == QLatin1String("upload copied") || name == QLatin1String("upload previous"))
            return LastIdOf("copy staged");
        if (name == QLatin1String("copy noted"))
            return LastIdOf("note staged");
        if (name == QLatin1String("copy removed")) {
            if (!(copies - listedCopies).isEmpty())
                return *(copies - listedCopies).begin();
            // A copy whose name went at an earlier removal that was not known to be on the disk: the one
            // note left without its copy.
            QStringList left;
            for (const QString& id : NotesNow().keys()) {
                if (!listedCopies.contains(id))
                    left << id;
            }
            return left.size() == 1 ? left.front() : QString();
        }
        return {};
    }

    // The taken file the program has open now: the one it reads.
    static QString TakenFileOpen()
    {
        for (const QString& fd : NamesIn(QStringLiteral("/proc/self/fd"))) {
            char target[4096];
            const QByteArray link = "/proc/self/fd/" + QFile::encodeName(fd);
            const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
            const QByteArray path(target, n > 0 ? n : 0);
            const QByteArray id = IdIn(path.mid(path.lastIndexOf('/') + 1));
            if (!id.isEmpty() && path.mid(path.lastIndexOf('/') + 1).startsWith(kTakenStart))
                return QString::fromLatin1(id);
        }
        return {};
    }

    void OnPoint(const QString& name, const QString& knownId)
    {
        // How often the take looks at "Palm Log" before it is done with waiting is the clock's business,
        // and leaves nothing on disk: no moment of the model's.
        if (::getpid() != walkPid || !tracing || name == QLatin1String("upload watched"))
            return;
        Point p{name, knownId.isEmpty() ? IdAt(name) : knownId, DiskId(), {}};
        trace.push_back(p);
        if (armedAt < 0 && !armed.at.isEmpty() && name == armed.at) {
            armedAt = int(trace.size()) - 1;
            if (armed.files)
                armed.files(trace.back());
            Relist();
        }
        trace.back().logAfter = DiskId();
    }
    void OnStaged(const QString& path)
    {
        if (::getpid() != walkPid || !tracing || !path.startsWith(OwnFolder() + QLatin1Char('/')))
            return;
        QByteArrayView kind;
        const QByteArray id = IdIn(QFile::encodeName(path.mid(OwnFolder().size() + 1)), &kind);
        if (!id.isEmpty() && kind != QByteArrayView("taken"))
            OnPoint(kind == QByteArrayView(".upload") ? QStringLiteral("copy staged") : QStringLiteral("note staged"),
                    QString::fromLatin1(id));
    }
    // Every lock the exchange takes; the take's own lock is a moment of the start. The walks' file system
    // locks a file only where it is open for writing, as network file systems do.
    int OnFlock(int fd, int operation)
    {
        if (const int mode = ::fcntl(fd, F_GETFL); mode >= 0 && (mode & O_ACCMODE) == O_RDONLY) {
            errno = EBADF;
            return -1;
        }
        if (::getpid() == walkPid && tracing) {
            char target[4096];
            const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
            const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
            if (n > 0 && QByteArrayView(target, n).endsWith("/Strivelog Merged Uploads/lock"))
                OnPoint(QStringLiteral("take lock"), {});
            if (noLocksNow) {
                errno = ENOLCK;
                return -1;
            }
        }
        return ::flock(fd, operation);
    }

    // Every file under the run's folder, kept (and put back) with the rights the program does not have.
    Snapshot Kept() const
    {
        Snapshot snap;
        KeptRights::Run([&] { snap = TakeSnapshot(root); });
        return snap;
    }
    void PutBackKept(const Snapshot& snap) const
    {
        KeptRights::Run([&] { PutBack(root, snap); });
    }
    // A kill: the files as they are at this moment, put back once the event is over.
    void KillNow() { killed = Kept(); }
    // A file a kill left under a staged name: where files are written without a name until they are
    // whole, none.
    std::optional<std::string> LeftBehind() const
    {
        for (const auto& [rel, copy] : *killed) {
            const QByteArray name = QByteArray::fromStdString(rel).mid(qsizetype(rel.rfind('/') + 1));
            if (unnamedStaging && name.contains(".strivelog-") && name.endsWith(".partial"))
                return "a kill left \"" + name.toStdString() + "\" beside the file the program was writing";
        }
        return std::nullopt;
    }
    // Once the event is over: the files as at the kill, the program forgotten.
    void PutBackTheKill(std::optional<Model>& atKill)
    {
        PutBackKept(*killed);
        killed.reset();
        model = *atKill;
        model.Forget(1);
        model.Purge();
        NewProgram();
        EndSession();
    }

    // ---- The model's starts and saves ----

    // What a start left unfinished, and what it says of it.
    struct Taken
    {
        bool tookUpload = false;      // "Palm Log" had its hidden name at this start
        QSet<QString> unfinished;     // the takes that stay unfinished: their copies are not merged
        QMap<QString, QString> said;  // what the start says of each, by the copy's id
        QString notTakenNow;          // why "Palm Log" was not taken now
    };

    // One take finished from its taken file, whose note names the Palm folder it was taken from: the
    // taken file is read and copied, again for as long as the handheld added to it meanwhile, it becomes
    // "Palm Log (previous)", and the note says so.
    bool Finish(int who, Cursor& cur, size_t i, Taken& taken)
    {
        Model& m = model;
        QString id = m.copies[i].id;
        for (;;) {
            if (!cur.Expect("upload read", id))
                return false;
            const QByteArray read = m.copies[i].taken.value_or(QByteArray());
            cur.Done();
            if (m.ownReadOnly) {
                // No copy can be written: the taken file stays for a later start.
                taken.unfinished.insert(id);
                taken.said[id] = AppDocuments::kUploadNotCopied.arg(AppDocuments::kNoOwnCopy.arg(kDenied));
                return true;
            }
            if (!cur.Expect("copy staged", id))
                return false;
            cur.Done();
            if (!cur.Expect("upload copied", id))
                return false;
            Copy& c = m.copies[i];
            c.entries = EntriesOf(read, true);
            c.copied = true;
            c.holder = who;
            c.inLog = false;
            cur.Done();
            // What the handheld added after the read is read and copied too.
            if (!m.copies[i].taken || *m.copies[i].taken == read)
                break;
        }
        if (m.palmReadOnly) {
            taken.unfinished.insert(id);
            taken.said[id] = AppDocuments::kTakeNotFinished.arg(kDenied);
            return true;
        }
        if (!cur.Expect("upload previous", id))
            return false;
        // A taken file that cannot take the name of a folder there goes: its copy holds it.
        if (!m.previousFolder)
            m.previous = m.copies[i].taken;
        m.copies[i].taken.reset();
        cur.Done();
        // The note says the take is finished, where it can be written.
        if (m.ownReadOnly)
            return true;
        if (!cur.Expect("note staged", id))
            return false;
        m.copies[i].fromNoted = true;
        cur.Done();
        return true;
    }

    // Moments that come in any order, each once: the step and the copy, and what it does in the model.
    struct Due
    {
        QString id;
        QString name;
        std::function<void()> then;
    };
    static bool Consume(Cursor& cur, std::vector<Due> due)
    {
        if (!cur.Watched()) {
            for (const Due& d : due)
                d.then();
            return true;
        }
        while (!due.empty()) {
            const Point* p = cur.Peek();
            const auto it = p == nullptr ? due.end() : std::find_if(due.begin(), due.end(), [p](const Due& d) {
                return d.name == p->name && d.id == p->id;
            });
            if (it == due.end()) {
                cur.missed = {p == nullptr ? Point{} : *p, due.front().name, due.front().id};
                return false;
            }
            QString id = p->id;
            cur.Expect(p->name.toLatin1().constData(), id);
            it->then();
            cur.Done();
            due.erase(it);
        }
        return true;
    }

    // The default log's file was read, or is about to be saved over, as `state`: every copy whose note
    // has it as the saved log goes, where `who` holds it or can hold it now.
    bool ModelSettle(int who, Cursor& cur, const LogId& state)
    {
        std::vector<Due> due;
        for (size_t i = 0; i < model.copies.size(); ++i) {
            Copy& c = model.copies[i];
            if (c.gone || !c.copied || !c.noted || c.after.isEmpty() || c.after != state ||
                (c.holder != 0 && c.holder != who) || (c.holder == who && c.inLog))
                continue;
            if (model.ownReadOnly) {
                c.holder = who; // held, and it cannot go
                continue;
            }
            due.push_back({c.id, QStringLiteral("copy removed"), [this, i] { model.copies[i].gone = true; }});
        }
        return Consume(cur, std::move(due));
    }

    // The log in memory goes without a save (Revert, Quit): each copy in it goes when the log on disk
    // (`now`) is the one its save wrote, and is noted against that file otherwise, to be merged whole at
    // the next start; but where a save of it put its file in place and the file is neither as before nor
    // as that save left it, another program wrote over the saved log since, which may hold the entries:
    // the note stays, for the next start to look them up in it.
    bool ModelLeftTheLog(Cursor& cur, const LogId& now)
    {
        std::vector<Due> due;
        for (size_t i = 0; i < model.copies.size(); ++i) {
            Copy& c = model.copies[i];
            if (c.gone || c.holder != 1 || !c.inLog)
                continue;
            c.inLog = false;
            if (!c.noted || model.ownReadOnly)
                continue;
            if (!c.after.isEmpty() && c.after != kUnseen && c.after != now && c.before != now)
                continue;
            if (!c.after.isEmpty() && c.after == now) {
                due.push_back({c.id, QStringLiteral("copy removed"), [this, i] { model.copies[i].gone = true; }});
            } else {
                due.push_back({c.id, QStringLiteral("note staged"), [this, i, now] {
                                   model.copies[i].before = now;
                                   model.copies[i].after.clear();
                               }});
            }
        }
        return Consume(cur, std::move(due));
    }

    // What becomes of one copy held at a start: its moments, and what it leaves.
    struct Fate
    {
        size_t index = 0;
        QStringList points;
        size_t next = 0;
        bool remove = false;
        bool merge = false;
        bool fresh = false; // never merged before
        QStringList rest;
    };
    // What the merge of the held copies does and says.
    struct Merge
    {
        std::vector<Fate> fates;
        int found = 0;
        int lookedUp = 0;
        bool lookedFor = false;
        bool again = false;
        bool fresh = false;
        int notNoted = 0;
        QStringList merged;
    };

    // Judged by what the model knows of the saves: a log on disk that a save of the copy's entries wrote
    // holds them, one as it was before any such save does not, and any other is looked into. A copy
    // that brings nothing into the log goes.
    void Judge(size_t i, const LogId& asRead, const QStringList& logRead, Merge& merge)
    {
        const Copy& c = model.copies[i];
        Fate f;
        f.index = i;
        bool lookup = false;
        bool saved = false;
        if (c.noted && !c.after.isEmpty() && c.after == asRead) {
            saved = true;
        } else if (!c.noted || c.before == asRead) {
            f.rest = c.entries;
            f.fresh = !c.noted;
        } else {
            lookup = true;
            merge.lookedFor = true;
            int n = 0;
            merge.lookedUp += int(c.entries.size());
            f.rest = Missing(c.entries, logRead, n);
            merge.found += n;
            if (!f.rest.isEmpty())
                f.points << QStringLiteral("copy staged");
        }
        f.remove = saved || f.rest.isEmpty();
        f.merge = !f.remove;
        if (model.ownReadOnly) {
            // Nothing can be written or removed there: a copy to merge is not, and says so.
            if (f.merge)
                ++merge.notNoted;
            return;
        }
        f.points << (f.remove ? QStringList{QStringLiteral("copy removed")}
                              : QStringList{QStringLiteral("note staged"), QStringLiteral("copy noted")});
        merge.again = merge.again || (f.merge && !lookup && c.noted);
        merge.fresh = merge.fresh || (f.merge && f.fresh);
        merge.fates.push_back(f);
    }
    void Befall(const Fate& f, const LogId& asRead, QStringList& merged)
    {
        Copy& c = model.copies[f.index];
        if (f.remove)
            c.gone = true;
        if (f.merge) {
            c.entries = f.rest;
            c.noted = true;
            c.fromNoted = false;
            c.before = asRead;
            c.after.clear();
            merged += f.rest;
        }
    }
    // The held copies' moments, in the order the program came to them.
    bool Befall(Cursor& cur, Merge& merge, const LogId& asRead)
    {
        std::vector<Fate>& fates = merge.fates;
        while (const Point* p = cur.Peek()) {
            Fate* which = nullptr;
            for (Fate& f : fates) {
                if (f.next < size_t(f.points.size()) && f.points[f.next] == p->name &&
                    model.copies[f.index].id == p->id)
                    which = &f;
            }
            if (which == nullptr)
                break;
            QString id = p->id;
            cur.Expect(p->name.toLatin1().constData(), id);
            if (++which->next == size_t(which->points.size()))
                Befall(*which, asRead, merge.merged);
            cur.Done();
        }
        for (Fate& f : fates) {
            if (!cur.Watched()) {
                Befall(f, asRead, merge.merged);
            } else if (f.next != size_t(f.points.size()) && cur.Peek() != nullptr) {
                cur.missed = {*cur.Peek(), f.points[f.next], model.copies[f.index].id};
                return false;
            } else if (f.next != size_t(f.points.size())) {
                cur.Fail("the start never went through \"" + f.points[f.next].toStdString() + "\" for the copy of \"" +
                         Short(model.copies[f.index].entries.value(0)) + "\"...");
                return false;
            }
            if (f.merge)
                model.copies[f.index].inLog = true;
        }
        return true;
    }

    // What a start finds in the Palm folder, by the model.
    struct Waiting
    {
        bool palmUsable = true;
        QStringList taken; // the ids of taken files, in the order the program finishes them
        bool upload = false;
        bool Any() const { return upload || !taken.isEmpty(); }
    };
    Waiting Look(int who, StartAccount& acc) const
    {
        const Model& m = model;
        Waiting w;
        w.palmUsable = who == 2 || !m.palmSettingBroken;
        if (!w.palmUsable) {
            acc.messages << AppDocuments::kInvalidPalmFolder;
            return w;
        }
        for (const Copy& c : m.copies) {
            if (!c.gone && c.taken)
                w.taken << c.id;
        }
        w.taken.sort();
        if (m.palm && (m.previousFolder || m.palmReadOnly))
            acc.messages << AppDocuments::kUploadNotTaken.arg(m.previousFolder ? kPreviousIsFolder : kPalmNotWritable);
        w.upload = m.palm && !m.palmReadOnly && !m.previousFolder;
        return w;
    }

    // Every unfinished take finished, then "Palm Log" taken.
    bool Take(int who, Cursor& cur, const Waiting& w, Taken& taken)
    {
        Model& m = model;
        for (const QString& id : w.taken) {
            if (!Finish(who, cur, size_t(m.Find(id) - m.copies.data()), taken))
                return false;
        }
        if (!w.upload || !m.palm)
            return true;
        // The note first, naming the Palm folder: where it cannot be written, nothing is taken.
        if (m.ownReadOnly) {
            taken.notTakenNow = kDenied;
            return true;
        }
        QString id;
        if (!cur.Expect("note staged", id))
            return false;
        Copy c;
        c.id = id;
        c.entries = EntriesOf(*m.palm, true);
        c.fromNoted = true;
        m.copies.push_back(c);
        const size_t at = m.copies.size() - 1;
        cur.Done();
        if (!cur.Expect("upload taken", id))
            return false;
        m.copies[at].taken = m.palm;
        m.Allow(m.copies[at].entries);
        m.palm.reset();
        taken.tookUpload = true;
        cur.Done();
        return Finish(who, cur, at, taken);
    }

    // One start, by the model: of this copy (1) or of the second (2), which finds the copies this one holds
    // out of its reach. False when the program went another way (why in the cursor).
    bool ModelStart(int who, Cursor& cur, const LogId& asRead, StartAccount& acc)
    {
        Model& m = model;
        const QStringList logRead = m.disk;
        if (who == 1) {
            m.session = logRead;
            m.readAs = asRead;
            m.modified = false;
        }
        // The log read settles the copies it holds.
        if (asRead == "-") {
            if (who == 1)
                acc.messages << AppDocuments::kInvalidDefaultLog;
        } else if (!ModelSettle(who, cur, asRead)) {
            return false;
        }
        const Waiting w = Look(who, acc);
        if (!w.Any() && !m.ownFolder)
            return true;
        m.ownFolder = true;
        QString none;
        if (!cur.Expect("take lock", none))
            return false;
        cur.Done();
        Taken taken;
        if (w.Any() && !Take(who, cur, w, taken))
            return false;
        // A take whose taken file is still where it was taken from is finished from there, whatever Palm
        // folder is set now: one whose note waits without a copy first, then each copy claimed. Every
        // copy no running program holds is claimed; a note without a copy whose take is done goes.
        const auto unfinishedElsewhere = [&](const Copy& c) {
            return !c.gone && (c.copied ? c.holder == who || c.holder == 0 : c.fromNoted) && !c.inLog && !c.noted &&
                   c.fromNoted && c.taken && !taken.unfinished.contains(c.id);
        };
        while (true) {
            size_t which = m.copies.size();
            for (size_t i = 0; i < m.copies.size(); ++i) {
                if (unfinishedElsewhere(m.copies[i]) &&
                    (!cur.Watched() || (cur.Peek() != nullptr && cur.Peek()->name == QLatin1String("upload read") &&
                                        cur.Peek()->id == m.copies[i].id)))
                    which = i;
            }
            if (which == m.copies.size())
                break;
            if (!Finish(who, cur, which, taken))
                return false;
        }
        for (Copy& c : m.copies) {
            if (c.gone)
                continue;
            if (c.copied && c.holder == 0)
                c.holder = who;
            if (!c.copied && !c.taken && !m.ownReadOnly)
                c.fromNoted = false;
        }
        for (const Copy& c : m.copies) {
            if (unfinishedElsewhere(c)) {
                cur.Fail("the start did not finish the take of the copy of \"" + Short(c.entries.value(0)) +
                         "\"... from the folder it was taken from");
                return false;
            }
        }
        Merge merge;
        for (size_t i = 0; i < m.copies.size(); ++i) {
            const Copy& c = m.copies[i];
            if (c.gone || c.holder != who || c.inLog || !c.copied || c.taken || taken.unfinished.contains(c.id))
                continue;
            Judge(i, asRead, logRead, merge);
        }
        if (!Befall(cur, merge, asRead))
            return false;
        Tell(taken, merge, acc);
        acc.merged = merge.merged;
        if (who == 1) {
            m.session = logRead + merge.merged;
            m.modified = !merge.merged.isEmpty();
        }
        return true;
    }
    // Said once the merge is done: that it merged, only where entries taken from the handheld go into the
    // log for the first time; then why "Palm Log" was not taken, what stays unfinished, and what the
    // merge found.
    static void Tell(const Taken& taken, const Merge& merge, StartAccount& acc)
    {
        if (merge.fresh)
            acc.messages << AppDocuments::kMergingUpload;
        if (!taken.notTakenNow.isEmpty())
            acc.messages << AppDocuments::kUploadNotTakenNow.arg(AppDocuments::kNoOwnCopy.arg(taken.notTakenNow));
        QStringList said; // one message for each kind of trouble, in the order of the copies' ids
        for (const QString& message : taken.said) {
            if (!said.contains(message))
                said << message;
        }
        acc.messages << said;
        for (int n = 0; n < merge.notNoted; ++n)
            acc.messages << AppDocuments::kCopyNotMerged.arg(kDenied);
        if (merge.lookedFor)
            acc.messages << AppDocuments::kLookedFor + AppDocuments::FoundInLog(merge.found, merge.lookedUp);
        if (merge.again)
            acc.messages << AppDocuments::kMergedAgain;
    }

    struct SaveAccount
    {
        int asked = 0;
        bool failed = false;
    };
    bool NotesStaged(Cursor& cur, const QStringList& ids)
    {
        QSet<QString> left(ids.begin(), ids.end());
        while (!left.isEmpty()) {
            QString id;
            if (!cur.Expect("note staged", id))
                return false;
            if (!left.remove(id)) {
                cur.Fail("a save noted a copy that is not in the log, or one twice");
                return false;
            }
            cur.Done();
        }
        return true;
    }
    // One save of this copy, by the model: the copies the file as last read holds go first; the file
    // changed since it was read is replaced or kept as the answer says; the notes of the copies in the log
    // before the log replaces the old one; the copies gone once the log holds them. `now`: the log file as
    // the save found it.
    bool ModelSave(Cursor& cur, bool keep, LogId now, SaveAccount& acc)
    {
        Model& m = model;
        if (!ModelSettle(1, cur, m.readAs == "-" ? now : m.readAs))
            return false;
        LogId expected = m.readAs;
        for (int round = 0; round < 3; ++round) {
            if (now != expected) {
                if (!NotReplaced(cur))
                    return false;
                ++acc.asked;
                if (keep)
                    return true;
                expected = now;
            }
            const LogId seen = now;
            QStringList ids;
            for (const Copy& c : m.copies) {
                if (!c.gone && c.holder == 1 && c.inLog)
                    ids << c.id;
            }
            QString none;
            if (!ids.isEmpty()) {
                if (!NotesStaged(cur, ids) || !cur.Expect("save noted", none))
                    return false;
                for (const QString& id : ids) {
                    Copy* c = m.Find(id);
                    c->noted = true;
                    c->before = seen;
                    c->after = kUnseen;
                }
                cur.Done();
            }
            if (!cur.Expect("log replace", none))
                return false;
            cur.Done();
            // The last look: a file changed since the first is asked about again.
            const LogId last = cur.Last()->logAfter;
            if (last == seen || last == "-")
                return ModelCommit(cur, ids, acc);
            if (!NotReplaced(cur))
                return false;
            ++acc.asked;
            if (keep)
                return true;
            expected = now = last;
        }
        cur.Fail("the save asked again and again whether to replace the changed file");
        return false;
    }
    // A save that did not put its file in place: the copies in the log are noted again without the file
    // the save would have written, which never reached the log's name.
    bool NotReplaced(Cursor& cur)
    {
        Model& m = model;
        std::vector<Due> due;
        for (size_t i = 0; i < m.copies.size(); ++i) {
            const Copy& c = m.copies[i];
            if (!c.gone && c.holder == 1 && c.inLog && !c.after.isEmpty() && !m.ownReadOnly)
                due.push_back({c.id, QStringLiteral("note staged"), [this, i] { model.copies[i].after.clear(); }});
        }
        return Consume(cur, std::move(due));
    }
    // The saved log in place of the old one, and the copies it holds gone.
    bool ModelCommit(Cursor& cur, const QStringList& ids, SaveAccount& acc)
    {
        Model& m = model;
        if (m.logFolderReadOnly) {
            acc.failed = true;
            return NotReplaced(cur);
        }
        m.disk = m.session;
        QString none;
        if (!cur.Expect("log replaced", none))
            return false;
        const LogId written = cur.Last()->log;
        for (const QString& id : ids)
            m.Find(id)->after = written;
        cur.Done();
        if (cur.Last()->logAfter != written) {
            // Another program wrote the file right after it: the save cannot say it holds the log.
            acc.failed = true;
            return true;
        }
        m.readAs = written;
        m.modified = false;
        QSet<QString> left(ids.begin(), ids.end());
        while (!left.isEmpty()) {
            QString id;
            if (!cur.Expect("copy removed", id))
                return false;
            if (!left.remove(id)) {
                cur.Fail("a save removed a copy it did not hold, or one twice");
                return false;
            }
            m.Find(id)->gone = true;
            cur.Done();
        }
        // The copies this program holds outside the log it saved are noted against the file it wrote: the
        // next start merges them whole.
        std::vector<Due> due;
        for (size_t i = 0; i < m.copies.size(); ++i) {
            const Copy& c = m.copies[i];
            if (!c.gone && c.holder == 1 && !c.inLog && c.noted && !m.ownReadOnly)
                due.push_back({c.id, QStringLiteral("note staged"), [this, i, written] {
                                   model.copies[i].before = written;
                                   model.copies[i].after.clear();
                               }});
        }
        return Consume(cur, std::move(due));
    }

    // ---- The second copy ----

    struct OtherRun
    {
        int status = 0;
        QStringList messages; // its start's
        QStringList saveMessages;
        LogId logAtStart;
    };
    // The second copy, a process of its own forked from this one where it stands: it lets go of this
    // copy's copies, starts its own program on the default log (which merges), and saves with a line of
    // its own, or quits.
    OtherRun RunOtherCopy(bool saves, int line)
    {
        OtherRun run;
        run.logAtStart = DiskId();
        const QString said = store + QStringLiteral("/second copy said");
        QFile::remove(said);
        const pid_t pid = ::fork();
        if (pid == 0)
            OtherCopyMain(saves, line, said);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        const QList<QByteArray> parts = ReadBytes(said).split('\x1d');
        for (const QByteArray& m : parts.value(0).split('\x1e')) {
            if (!m.isEmpty())
                run.messages << QString::fromUtf8(m);
        }
        for (const QByteArray& m : parts.value(1).split('\x1e')) {
            if (!m.isEmpty())
                run.saveMessages << QString::fromUtf8(m);
        }
        return run;
    }
    [[noreturn]] void OtherCopyMain(bool saves, int line, const QString& said)
    {
        // This copy's copies forgotten first: the descriptors the child inherited keep no lock of its
        // own, since this copy keeps them open.
        MergedCopies::LetGoAll();
        prompts->Clear();
        model.palmSettingBroken = false;
        StartProgram();
        window->LogOpenTimer_Action();
        QByteArray text = prompts->messages.join(QChar(0x1e)).toUtf8() + '\x1d';
        prompts->messages.clear();
        int code = 0;
        if (saves) {
            Globals::entry.append(OtherCopyLine(line));
            Globals::selected.append(true);
            ++Globals::numEntries;
            ++Globals::numSelected;
            Globals::modifiedLog = true;
            if (app->SaveOpenLog(false) != App::SaveOutcome::Saved)
                code = 5;
        }
        text += prompts->messages.join(QChar(0x1e)).toUtf8();
        const int fd = ::open(QFile::encodeName(said).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        (void)!::write(fd, text.constData(), size_t(text.size()));
        ::close(fd);
        ::_exit(!prompts->unexpected.isEmpty() ? 3 : code);
    }
    // What the second copy does, by the model: it starts as this copy would now, the copies this one holds
    // out of its reach; it saves its log with its line, or quits. Empty when it did just that.
    std::string ModelOtherCopy(bool saves, int line, const OtherRun& run)
    {
        Model& m = model;
        StartAccount acc;
        Cursor unwatched;
        ModelStart(2, unwatched, run.logAtStart, acc);
        if (saves) {
            m.disk += acc.merged;
            m.disk << OtherCopyLine(line);
            m.Allow({OtherCopyLine(line)});
            for (Copy& c : m.copies) {
                if (!c.gone && c.holder == 2 && c.inLog)
                    c.gone = true;
            }
        }
        m.Forget(2);
        if (run.status == 3)
            return "the second copy met a prompt nobody expected";
        if (run.status != 0)
            return "the second copy ended with " + std::to_string(run.status) +
                   (run.status == 5 ? " (its save failed)" : "");
        if (run.messages != acc.messages)
            return "the second copy's start says " + Said(run.messages) + ", where the model says " +
                   Said(acc.messages);
        if (!run.saveMessages.isEmpty())
            return "the second copy's save says " + Said(run.saveMessages);
        return {};
    }
    static std::string Said(const QStringList& messages)
    {
        return messages.isEmpty() ? std::string("nothing")
                                  : "\"" + messages.join(QStringLiteral("\" and \"")).toStdString() + "\"";
    }
    // The ids of copies the second copy took, from the files: the model knows them by what they hold.
    void LearnIds()
    {
        QSet<QString> known;
        for (const Copy& c : model.copies)
            known.insert(c.id);
        for (const QString& name : NamesIn(OwnFolder())) {
            QByteArrayView kind;
            const QString id = QString::fromLatin1(IdIn(QFile::encodeName(name), &kind));
            if (id.isEmpty() || kind != QByteArrayView(".upload") || known.contains(id))
                continue;
            const QStringList entries = EntriesOf(ReadBytes(CopyPath(id)), true);
            for (Copy& c : model.copies) {
                if (c.id.isEmpty() && !c.gone && Count(c.entries) == Count(entries)) {
                    c.id = id;
                    break;
                }
            }
        }
    }

    // ---- Checks ----

    QStringList SessionEntries() const
    {
        QStringList l;
        for (int i = 0; i < Globals::numEntries && i < Globals::entry.size(); ++i)
            l << Globals::entry[i];
        return l;
    }
    // The first difference between what the program holds and what the model says, for the user.
    static std::optional<std::string> Compare(const QStringList& real, const QStringList& expected, const char* where)
    {
        const QMap<QString, int> r = Count(real);
        const QMap<QString, int> e = Count(expected);
        for (auto it = r.begin(); it != r.end(); ++it) {
            const int want = e.value(it.key());
            if (it.value() > want)
                return std::string(where) +
                       (want == 0 ? ": an entry is there that should not be"
                                  : ": an entry is there " + std::to_string(it.value()) + " times, not " +
                                        std::to_string(want)) +
                       " (\"" + Short(it.key()) + "\")";
        }
        for (auto it = e.begin(); it != e.end(); ++it) {
            const int have = r.value(it.key());
            if (have < it.value())
                return std::string(where) + ": an entry is missing, " + std::to_string(have) + " of " +
                       std::to_string(it.value()) + " (\"" + Short(it.key()) + "\")";
        }
        return std::nullopt;
    }
    // Never twice: no entry more often than the user and other programs wrote it and starts took it.
    std::optional<std::string> NeverTwice(const QStringList& entries, const char* where) const
    {
        const QMap<QString, int> have = ById(entries);
        for (auto it = have.begin(); it != have.end(); ++it) {
            if (it.value() > model.allowed.value(it.key()))
                return std::string(where) + ": an entry is there more often than it was ever taken or written (\"" +
                       Short(it.key().section(QLatin1Char('\t'), 0, 5) + QLatin1Char('\t')) + "\")";
        }
        return std::nullopt;
    }
    std::optional<std::string> CheckMessages(const QStringList& expected, const char* where) const
    {
        if (prompts->messages == expected)
            return std::nullopt;
        return std::string(where) + " says " + Said(prompts->messages) + ", where the model says " + Said(expected);
    }
    static QList<QByteArray> RawNamesIn(const QString& folder)
    {
        QList<QByteArray> names;
        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        if (dir == nullptr)
            return names;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
        return names;
    }
    bool Foreign(const QString& folder, const QByteArray& name) const
    {
        for (const auto& [path, bytes] : foreign) {
            if (path == QFile::encodeName(folder) + name || path == QFile::encodeName(folder) + '/' + name)
                return true;
        }
        return false;
    }
    // The Palm folder holds what the handheld left and the model says, and nothing else.
    std::optional<std::string> CheckPalmFolder() const
    {
        const auto same = [](const QString& path, const std::optional<QByteArray>& want) {
            const bool there = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
            return there == want.has_value() && (!want || ReadBytes(path) == *want);
        };
        if (!same(UploadPath(), model.palm))
            return std::string(model.palm ? "Palm Log is not what the handheld wrote"
                                          : "Palm Log is there, and no handheld wrote one");
        if (model.previousFolder
                ? ReadBytes(PreviousPath() + QStringLiteral("/a file of the user's")) != "the user's own\r"
                : !same(PreviousPath(), model.previous))
            return std::string(
                model.previousFolder
                    ? "the folder at Palm Log (previous) is not as the user left it"
                    : "Palm Log (previous) does not hold what was merged last, or what the handheld wrote");
        QSet<QByteArray> taken;
        for (const Copy& c : model.copies) {
            if (c.gone || !c.taken)
                continue;
            taken.insert(kTakenStart + c.id.toLatin1());
            if (ReadBytes(TakenPath(c.id)) != *c.taken)
                return std::string("a taken file in the Palm folder is gone or does not hold what was taken");
        }
        for (const QByteArray& name : RawNamesIn(palm)) {
            if (name != "Palm Log" && name != "Palm Log (previous)" && !Foreign(palm, name) && !taken.contains(name))
                return "the Palm folder holds \"" + name.toStdString() + "\", which the model does not";
        }
        return std::nullopt;
    }
    // The program's folder holds the copies the model says, each with its note once it was merged.
    std::optional<std::string> CheckOwnFolder()
    {
        LearnIds();
        for (const Copy& c : model.copies) {
            if (c.gone || !c.copied)
                continue;
            if (c.id.isEmpty() || !QFileInfo::exists(CopyPath(c.id)))
                return "a copy the model has is not in the program's folder (\"" + Short(c.entries.value(0)) + "\"...)";
            if (Count(EntriesOf(ReadBytes(CopyPath(c.id)), true)) != Count(c.entries))
                return "a copy in the program's folder does not hold what the model says (\"" +
                       Short(c.entries.value(0)) + "\"...)";
            if (QFileInfo::exists(NotePath(c.id)) != (c.noted || c.fromNoted))
                return std::string(c.noted       ? "a copy's note is missing"
                                   : c.fromNoted ? "the note a copy got at its take is missing"
                                                 : "a copy has a note, where the model has none");
        }
        // A take killed before its copy was whole leaves the note it wrote first, until a start claims.
        for (const Copy& c : model.copies) {
            if (!c.gone && !c.copied && !c.id.isEmpty() && QFileInfo::exists(NotePath(c.id)) != (c.fromNoted || c.noted))
                return std::string(c.fromNoted ? "the note of a take killed before its copy is missing"
                                               : "a take with no copy has a note, where the model has none");
        }
        for (const QByteArray& name : RawNamesIn(OwnFolder())) {
            QByteArrayView kind;
            const QByteArray id = IdIn(name, &kind);
            if (name == "lock" || Foreign(OwnFolder(), name) || kind == QByteArrayView(".note") ||
                (name.contains(".strivelog-") && name.endsWith(".partial")))
                continue;
            const Copy* c = id.isEmpty() ? nullptr : model.Find(QString::fromLatin1(id));
            if (c == nullptr || !c->copied)
                return "the program's folder holds \"" + name.toStdString() + "\", which the model does not";
        }
        for (const auto& [path, bytes] : foreign) {
            if (FileBytes(path.toStdString()) != bytes)
                return std::string("a file of another program was changed");
        }
        return std::nullopt;
    }

    // ---- One event, through the real program ----

    void EndSession()
    {
        model.Forget(1);
        model.inSession = false;
        model.session.clear();
        model.modified = false;
        model.typedInSession = false;
        model.lastEdit = -1;
        model.otherCopies = 0;
        if (model.palmReadOnly)
            ::chmod(QFile::encodeName(palm).constData(), 0755);
        if (model.ownReadOnly)
            ::chmod(QFile::encodeName(OwnFolder()).constData(), 0700);
        model.palmReadOnly = false;
        model.ownReadOnly = false;
        model.palmSettingBroken = false;
        noLocksNow = false;
    }

    // What the walk does at a start event's moment: a kill, the handheld writing, the program's folder
    // filling up.
    Armed ArmStart(const StartKind& k, std::optional<Model>& atKill)
    {
        Armed a;
        a.at = k.at == nullptr ? QString() : QString::fromLatin1(k.at);
        const QByteArray upload = NewUploadBytes(model.uploads + 1);
        const QString added = AddedEntry(model.added + 1);
        switch (k.act) {
        case StartKind::Act::Kill:
            a.files = [this](const Point&) { KillNow(); };
            a.model = [this, &atKill](const Point&) { atKill = model; };
            break;
        case StartKind::Act::NewUpload:
            a.files = [this, upload](const Point&) { WriteUpload(upload); };
            a.model = [this, upload](const Point&) {
                model.palm = upload;
                ++model.uploads;
            };
            break;
        case StartKind::Act::AddToTaken:
            a.files = [this, added](const Point& p) { AppendInPlace(TakenPath(p.id), added.toUtf8() + '\r'); };
            a.model = [this, added](const Point& p) {
                if (Copy* c = model.Find(p.id))
                    *c->taken += added.toUtf8() + '\r';
                model.Allow({added});
                ++model.added;
            };
            break;
        case StartKind::Act::OwnFolderFull:
            a.files = [this](const Point&) { ::chmod(QFile::encodeName(OwnFolder()).constData(), 0555); };
            a.model = [this](const Point&) { model.ownReadOnly = true; };
            break;
        case StartKind::Act::None:
            break;
        }
        return a;
    }

    Outcome RunStart(Ev e, std::string& why)
    {
        const StartKind k = KindOf(e);
        noLocksNow = k.noLocks;
        model.palmSettingBroken = k.palmSettingBroken;
        if (k.palmReadOnly) {
            ::chmod(QFile::encodeName(palm).constData(), 0555);
            model.palmReadOnly = true;
        }
        std::optional<Model> atKill;
        Armed a = ArmStart(k, atKill);
        const LogId asRead = DiskId();
        BeginEvent(a);
        CountCalls();
        StartProgram();
        prompts->Clear();
        if (e == Ev::StartOnAnotherLog) {
            Startup::OpenDocuments({AnotherLog()});
            prompts->toOpen = Log();
            ChooseMenuItem("FileMenu", "FileOpen");
        } else {
            OpenTheDefaultLog();
        }
        seamCalls.End();
        EndEvent();
        if (!a.at.isEmpty() && armedAt < 0)
            return Outcome::Pruned; // its moment never came: the same as a plain start
        StartAccount acc;
        Cursor cur(&trace, armedAt, a.model);
        if (!(e == Ev::StartOnAnotherLog ? ModelOpenLater(cur, asRead) : ModelStart(1, cur, asRead, acc)) ||
            !cur.AtEnd()) {
            why = "at the start, " + Unfollowed(cur);
            return Outcome::Failed;
        }
        if (auto bad = CheckStart(acc)) {
            why = *bad;
            return Outcome::Failed;
        }
        if (killed) {
            if (auto left = LeftBehind()) {
                why = *left;
                return Outcome::Failed;
            }
            PutBackTheKill(atKill);
            return Outcome::Ok;
        }
        model.Purge();
        model.inSession = true;
        if (faultWalk) {
            if (auto bad = KeptPromises()) {
                why = *bad;
                return Outcome::Failed;
            }
        }
        return Outcome::Ok;
    }
    // ---- A failed call ----

    // The seam's calls of a start or a save are counted in a walk of failed calls.
    void CountCalls()
    {
        if (faultWalk)
            seamCalls.Begin();
    }

    // The files of the Palm folder and of the program's folder as they are, read by the walk's rules.
    struct SeenFiles
    {
        std::optional<QByteArray> palm;
        std::optional<QByteArray> previous;
        QMap<QString, QByteArray> taken; // by the id in their names
        QMap<QString, QByteArray> copies;
        QMap<QString, QByteArray> notes;
        QSet<QString> held;                         // the copies this process holds open
        std::set<std::pair<dev_t, ino_t>> openFiles; // every file it holds open, by its inode
    };
    // The inodes of the copies, to tell a copy that went from its name but is still held.
    QMap<QString, std::pair<dev_t, ino_t>> CopyInodes() const
    {
        QMap<QString, std::pair<dev_t, ino_t>> inodes;
        for (const QString& name : NamesIn(OwnFolder())) {
            QByteArrayView kind;
            const QString id = QString::fromLatin1(IdIn(QFile::encodeName(name), &kind));
            struct stat st
            {
            };
            if (!id.isEmpty() && kind == QByteArrayView(".upload") &&
                ::lstat(QFile::encodeName(CopyPath(id)).constData(), &st) == 0)
                inodes[id] = {st.st_dev, st.st_ino};
        }
        return inodes;
    }
    static std::optional<QByteArray> BytesAt(const QString& path)
    {
        if (!QFileInfo::exists(path))
            return std::nullopt;
        return ReadBytes(path);
    }
    SeenFiles SeeFiles() const
    {
        SeenFiles seen;
        seen.palm = BytesAt(UploadPath());
        seen.previous = BytesAt(PreviousPath());
        for (const QString& name : NamesIn(palm)) {
            QByteArrayView kind;
            const QString id = QString::fromLatin1(IdIn(QFile::encodeName(name), &kind));
            if (!id.isEmpty() && kind == QByteArrayView("taken"))
                seen.taken[id] = ReadBytes(TakenPath(id));
        }
        seen.notes = NotesNow();
        for (const QString& name : NamesIn(OwnFolder())) {
            QByteArrayView kind;
            const QString id = QString::fromLatin1(IdIn(QFile::encodeName(name), &kind));
            if (!id.isEmpty() && kind == QByteArrayView(".upload"))
                seen.copies[id] = ReadBytes(CopyPath(id));
        }
        // Held: open in this process (a file written without a name keeps none in /proc, so the files
        // are told apart by their inodes).
        for (const QString& fd : NamesIn(QStringLiteral("/proc/self/fd"))) {
            struct stat st
            {
            };
            if (::stat(("/proc/self/fd/" + QFile::encodeName(fd)).constData(), &st) == 0 && S_ISREG(st.st_mode))
                seen.openFiles.insert({st.st_dev, st.st_ino});
        }
        const QMap<QString, std::pair<dev_t, ino_t>> inodes = CopyInodes();
        for (auto it = inodes.begin(); it != inodes.end(); ++it) {
            if (seen.openFiles.count(it.value()) > 0)
                seen.held.insert(it.key());
        }
        return seen;
    }
    QMap<QString, QByteArray> NotesNow() const
    {
        QMap<QString, QByteArray> notes;
        for (const QString& name : NamesIn(OwnFolder())) {
            QByteArrayView kind;
            const QString id = QString::fromLatin1(IdIn(QFile::encodeName(name), &kind));
            if (!id.isEmpty() && kind == QByteArrayView(".note"))
                notes[id] = ReadBytes(NotePath(id));
        }
        return notes;
    }
    // What a note says, by the keys of its lines ("key=value", each ended by a carriage return): where
    // its copy was taken from, which log it went into, and what a save left that log as.
    struct NoteSays
    {
        bool from = false;
        bool log = false;
        bool after = false;
    };
    static NoteSays NoteOf(const QByteArray& bytes)
    {
        NoteSays says;
        for (const QByteArray& line : bytes.split('\r')) {
            const QByteArray key = line.left(line.indexOf('='));
            says.from = says.from || key == "from";
            says.log = says.log || key == "log";
            says.after = says.after || key == "after";
        }
        return says;
    }
    // The entries of `entries` that `log` does not hold.
    static QStringList NotIn(const QStringList& entries, const QStringList& log)
    {
        int found = 0;
        return Missing(entries, log, found);
    }
    QStringList InLogIds() const
    {
        QStringList ids;
        for (const Copy& c : model.copies) {
            if (!c.gone && c.holder == 1 && c.inLog)
                ids << c.id;
        }
        return ids;
    }

    // The messages a start or a save may give where one of its calls failed, each with what it says of
    // the entries.
    enum class Says {
        Merging,    // entries never merged before go into the log now
        Again,      // entries merged before, never saved, go into the log again
        LookedFor,  // entries were looked for in the log
        WaitPalm,   // they wait in the Palm folder as "Palm Log"
        WaitInPalm, // they wait in the Palm folder, as "Palm Log" or under a hidden name
        WaitHidden, // they wait in the Palm folder under a hidden name
        WaitCopy,   // they wait in the program's folder, as its own copy
        WaitAny,    // they wait where the message says
        NotSaved,   // the save did not put the log in place
        SavedNoNote,
        SavedCopyKept,
        SavedNoBackup,
    };
    static std::optional<Says> SaidOf(const QString& message)
    {
        const auto like = [&message](const QString& text) {
            QString pattern = QRegularExpression::escape(text);
            for (const char* arg : {"%1", "%2", "%3"})
                pattern.replace(QRegularExpression::escape(QLatin1String(arg)), QStringLiteral(".*"));
            return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"),
                                      QRegularExpression::DotMatchesEverythingOption)
                .match(message)
                .hasMatch();
        };
        using namespace AppDocuments;
        if (message == kMergingUpload)
            return Says::Merging;
        if (message == kMergedAgain)
            return Says::Again;
        if (message.startsWith(kLookedFor))
            return Says::LookedFor;
        for (const QString* text : {&kUploadNotTaken, &kUploadStillWritten}) {
            if (like(*text))
                return Says::WaitPalm;
        }
        for (const QString* text : {&kOwnFolderUnusable, &kUploadNotTakenNow}) {
            if (like(*text))
                return Says::WaitInPalm;
        }
        for (const QString* text : {&kUploadNotCopied, &kTakenStillWritten}) {
            if (like(*text))
                return Says::WaitHidden;
        }
        for (const QString* text : {&kTakeNotFinished, &kCopyNotMerged, &kCopiesWait, &kCopyNotRead}) {
            if (like(*text))
                return Says::WaitCopy;
        }
        if (like(kTakeWaitsForFolder))
            return Says::WaitAny;
        if (message.startsWith(QLatin1String("Could not save the log to")))
            return Says::NotSaved;
        if (like(kSaveNotNoted))
            return Says::SavedNoNote;
        if (like(kCopyNotRemoved))
            return Says::SavedCopyKept;
        if (like(kBackupNotUpdated) || like(kBackupNotMade))
            return Says::SavedNoBackup;
        return std::nullopt;
    }

    // A start one of whose calls fails: the files as it left them and the log in memory, held against
    // the rules every start keeps; the model takes what it left from there.
    Outcome RunFailingStart(const Step& s, std::string& why)
    {
        const Model was = model;
        const QMap<QString, QByteArray> notesWere = NotesNow();
        const LogId asRead = DiskId();
        if (auto bad = PlayFailing(s, "start", [this] {
                StartProgram();
                prompts->Clear();
                OpenTheDefaultLog();
            })) {
            why = *bad;
            return Outcome::Failed;
        }
        if (Globals::openFileInfo.absoluteFilePath() != QFileInfo(Log()).absoluteFilePath()) {
            why = "the start did not open the default log";
            return Outcome::Failed;
        }
        if (auto bad = FollowFailedStart(s, was, notesWere, asRead)) {
            why = "at the start, " + *bad;
            return Outcome::Failed;
        }
        model.faulted = true;
        model.inSession = true;
        model.Purge();
        return Outcome::Ok;
    }
    // Plays `act`, a start or a save (`event`) one of whose calls the seam fails as `s` says: what went
    // wrong with the failed call or with the prompts, if anything.
    std::optional<std::string> PlayFailing(const Step& s, const char* event, const std::function<void()>& act)
    {
        BeginEvent({});
        seamCalls.Begin(s.call, s.error);
        act();
        seamCalls.End();
        EndEvent();
        if (auto bad = FailedAsCounted(s))
            return "at the " + std::string(event) + ", " + *bad;
        return UnexpectedPrompt(event);
    }
    // A prompt the start or the save (`event`) was not to put, if any.
    std::optional<std::string> UnexpectedPrompt(const char* event) const
    {
        if (prompts->unexpected.isEmpty())
            return std::nullopt;
        return "an unexpected prompt at a " + std::string(event) + ": " + prompts->unexpected.front().toStdString();
    }
    // The call that failed is the one counted, of the kind counted.
    std::optional<std::string> FailedAsCounted(const Step& s) const
    {
        const std::vector<SeamCall> calls = seamCalls.Calls();
        if (!seamCalls.Failed())
            return "the run made " + std::to_string(calls.size()) + " calls, where its first run made more";
        if (calls[size_t(s.call)].kind != s.what.kind)
            return "its call " + std::to_string(s.call + 1) + " is " + Described(calls[size_t(s.call)]) +
                   ", where its first run made " + Described(s.what);
        return std::nullopt;
    }

    std::optional<std::string> FollowFailedStart(const Step& s, const Model& was,
                                                 const QMap<QString, QByteArray>& notesWere, const LogId& asRead)
    {
        const SeenFiles now = SeeFiles();
        Model m = was;
        const QStringList session = SessionEntries();
        // The log read, and what went into it.
        QStringList added = session;
        for (const QString& e : was.disk) {
            if (!added.removeOne(e))
                return "the log in memory lacks an entry of the log file (\"" + Short(e) + "\")";
        }
        if (DiskId() != asRead)
            return std::string("the start changed the log file");
        // "Palm Log" is as the handheld left it, or it was taken.
        bool tookUpload = false;
        if (now.palm) {
            if (!was.palm || *now.palm != *was.palm)
                return std::string("Palm Log is not what the handheld wrote");
        } else {
            tookUpload = was.palm.has_value();
        }
        QSet<QString> known;
        for (const Copy& c : was.copies) {
            if (!c.gone)
                known.insert(c.id);
        }
        QStringList fresh;
        for (const QString& id : now.taken.keys() + now.copies.keys() + now.notes.keys()) {
            if (!known.contains(id) && !fresh.contains(id))
                fresh << id;
        }
        if (fresh.size() > 1)
            return std::string("the start left the files of more than one take of its own");
        std::map<QString, std::optional<QByteArray>> takenWas; // what each taken file held before
        for (const Copy& c : was.copies)
            takenWas[c.id] = c.taken;
        if (tookUpload) {
            if (fresh.isEmpty())
                return std::string("the start took Palm Log and kept nothing of it: no copy, no taken file");
            Copy c;
            c.id = fresh.front();
            c.entries = EntriesOf(*was.palm, true);
            m.Allow(c.entries);
            m.copies.push_back(c);
            m.palm.reset();
            takenWas[c.id] = was.palm;
        } else if (!fresh.isEmpty()) {
            if (now.taken.contains(fresh.front()) || now.copies.contains(fresh.front()))
                return std::string("the start left a taken file or a copy of its own, and Palm Log is still there");
            Copy c; // a note written for a take that never went ahead
            c.id = fresh.front();
            m.copies.push_back(c);
        }
        const QStringList disk = DiskEntries();
        QList<QByteArray> putAway;
        for (Copy& c : m.copies) {
            if (c.gone)
                continue;
            const std::optional<QByteArray> wasTaken = takenWas[c.id];
            if (now.taken.contains(c.id)) {
                if (!wasTaken || now.taken[c.id] != *wasTaken)
                    return std::string("a taken file in the Palm folder does not hold what was taken");
                c.taken = now.taken[c.id];
            } else {
                if (wasTaken)
                    putAway << *wasTaken;
                c.taken.reset();
            }
            if (now.copies.contains(c.id)) {
                const QStringList want = c.copied ? c.entries : EntriesOf(wasTaken.value_or(QByteArray()), true);
                if (!wasTaken && !c.copied)
                    return std::string("a copy is in the program's folder that no take made");
                if (Count(EntriesOf(now.copies[c.id], true)) != Count(want))
                    return "a copy in the program's folder does not hold what was taken (\"" + Short(want.value(0)) +
                           "\"...)";
                c.entries = want;
                c.copied = true;
            } else {
                if (c.copied && !NotIn(c.entries, disk).isEmpty())
                    return "a copy went whose entries the log file does not hold (\"" + Short(c.entries.value(0)) +
                           "\"...)";
                c.copied = false;
            }
            if (!now.notes.contains(c.id)) {
                c.noted = c.fromNoted = false;
                c.before.clear();
                c.after.clear();
            } else if (!notesWere.contains(c.id) || notesWere[c.id] != now.notes[c.id]) {
                // Written at this start: a note of the log the entries go into names the log as read.
                const NoteSays says = NoteOf(now.notes[c.id]);
                if (!says.log && !says.from)
                    return std::string("a note the start wrote names neither a Palm folder nor a log");
                c.noted = says.log;
                c.fromNoted = !says.log;
                c.before = says.log ? asRead : LogId();
                c.after.clear();
            }
            // A taken file is found from its note alone once the Palm folder setting changes: the note stays
            // for as long as the taken file may be there.
            if (c.taken && !c.fromNoted && !c.noted)
                return "a taken file is left in the Palm folder, and no note says where it was taken from (\"" +
                       Short(c.entries.value(0)) + "\"...)";
            if (!c.copied && !c.taken && !c.noted && !c.fromNoted) {
                c.gone = true;
                if (!NotIn(c.entries, disk).isEmpty())
                    return "the entries of a take are kept nowhere: neither in a copy, nor under a hidden name, nor in "
                           "the log file (\"" +
                           Short(c.entries.value(0)) + "\"...)";
            }
        }
        // The copies whose entries went into the log in memory, each whole, and noted before.
        QStringList rest = added;
        bool mergedFresh = false;
        bool again = false;
        for (Copy& c : m.copies) {
            c.holder = now.held.contains(c.id) ? 1 : 0;
            c.inLog = false;
            if (c.gone || !c.copied || c.entries.isEmpty())
                continue;
            QStringList left = rest;
            if (!std::all_of(c.entries.begin(), c.entries.end(), [&left](const QString& e) { return left.removeOne(e); }))
                continue;
            rest = left;
            c.inLog = true;
            if (!c.noted || c.before != asRead)
                return "the entries of a copy went into the log in memory without a note of the log they go into (\"" +
                       Short(c.entries.value(0)) + "\"...)";
            if (c.holder != 1)
                return "a copy merged at this start is not held by it (\"" + Short(c.entries.value(0)) + "\"...)";
            const Copy* old = nullptr;
            for (const Copy& o : was.copies) {
                if (o.id == c.id && !o.gone)
                    old = &o;
            }
            (old != nullptr && old->noted ? again : mergedFresh) = true;
        }
        if (!rest.isEmpty())
            return "the log in memory holds an entry of no copy merged at this start (\"" + Short(rest.front()) + "\")";
        if (now.previous != was.previous && (!now.previous || !putAway.contains(*now.previous)))
            return std::string("Palm Log (previous) holds neither what it held nor a taken file put away");
        m.previous = now.previous;
        m.session = session;
        m.readAs = asRead;
        m.modified = !added.isEmpty();
        m.ownFolder = QFileInfo(OwnFolder()).isDir();
        if (Globals::modifiedLog != m.modified)
            return std::string(m.modified ? "the log in memory holds merged entries and is marked saved"
                                          : "the log in memory is marked changed, and nothing was merged");
        // What waits for a later start: "Palm Log", a taken file, a copy not merged.
        QStringList waiting = m.palm ? EntriesOf(*m.palm, true) : QStringList();
        bool waitsHidden = false;
        bool waitsCopy = false;
        // A copy whose lock another holds is that other copy's of the program, which merged it: this one
        // has nothing to say of it.
        const bool busy = s.what.kind == "lock" && s.error == EWOULDBLOCK;
        for (const Copy& c : m.copies) {
            if (c.gone || c.inLog || (!c.taken && !c.copied) || NotIn(c.entries, disk).isEmpty() ||
                (busy && c.copied && c.holder == 0))
                continue;
            waiting += c.entries;
            waitsHidden = waitsHidden || c.taken.has_value();
            waitsCopy = waitsCopy || c.copied;
        }
        // Each message is one a start may give, and true of what the start did.
        bool toldWait = false;
        for (const QString& message : prompts->messages) {
            const std::optional<Says> says = SaidOf(message);
            const auto untrue = [&message](const char* what) {
                return "the start says \"" + message.toStdString() + "\", " + what;
            };
            if (!says || *says >= Says::NotSaved)
                return "the start says \"" + message.toStdString() + "\", which no start may say";
            switch (*says) {
            case Says::Merging:
                if (!mergedFresh)
                    return untrue("and no entries taken from the handheld went into the log for the first time");
                break;
            case Says::Again:
                if (!again)
                    return untrue("and no entries merged before went into the log again");
                break;
            case Says::LookedFor:
                if (!again && !mergedFresh)
                    return untrue("and nothing went into the log");
                break;
            case Says::WaitPalm:
                if (!m.palm)
                    return untrue("where no Palm Log waits");
                break;
            case Says::WaitInPalm:
                if (!m.palm && !waitsHidden)
                    return untrue("where nothing waits in the Palm folder");
                break;
            case Says::WaitHidden:
                if (!waitsHidden)
                    return untrue("where no entries wait under a hidden name");
                break;
            case Says::WaitCopy:
                if (!waitsCopy)
                    return untrue("where no copy of the program's own waits");
                break;
            default:
                break;
            }
            toldWait = toldWait || *says == Says::WaitPalm || *says == Says::WaitInPalm || *says == Says::WaitHidden ||
                       *says == Says::WaitCopy || *says == Says::WaitAny;
        }
        if (!waiting.isEmpty() && !toldWait)
            return "entries wait for a later start, and no message says so (\"" + Short(waiting.front()) + "\"...)";
        if (waiting.isEmpty() && toldWait)
            return "the start says entries wait, and none do: " + Said(prompts->messages);
        m.promised = waiting;
        model = m;
        return std::nullopt;
    }

    // A save one of whose calls fails: the log file is the log in memory or as it was, the copies the
    // save held go only once the log file holds them, and the messages say which.
    Outcome RunFailingSave(const Step& s, std::string& why)
    {
        const Model was = model;
        const QMap<QString, QByteArray> notesWere = NotesNow();
        const QMap<QString, std::pair<dev_t, ino_t>> inodesWere = CopyInodes();
        const LogId atStart = DiskId();
        if (auto bad = PlayFailing(s, "save", [this] {
                prompts->Clear();
                ChooseMenuItem("FileMenu", "FileSave");
                App::WaitForSave();
            })) {
            why = *bad;
            return Outcome::Failed;
        }
        if (auto bad = FollowFailedSave(was, notesWere, inodesWere, atStart)) {
            why = "at the save, " + *bad;
            return Outcome::Failed;
        }
        model.faulted = true;
        model.Purge();
        return Outcome::Ok;
    }
    std::optional<std::string> FollowFailedSave(const Model& was, const QMap<QString, QByteArray>& notesWere,
                                                const QMap<QString, std::pair<dev_t, ino_t>>& inodesWere,
                                                const LogId& atStart)
    {
        const SeenFiles now = SeeFiles();
        Model m = was;
        const LogId diskNow = DiskId();
        const bool replaced = diskNow != atStart;
        const QStringList disk = DiskEntries();
        if (Count(disk) != Count(replaced ? was.session : was.disk))
            return std::string("the log file holds neither the log in memory nor what it held");
        if (Count(SessionEntries()) != Count(was.session))
            return std::string("the save changed the log in memory");
        QStringList kept; // the entries of the copies in the saved log
        for (Copy& c : m.copies) {
            if (c.gone)
                continue;
            if (replaced && c.inLog)
                kept += c.entries;
            if (!now.copies.contains(c.id)) {
                if (c.copied && !(replaced && c.inLog && c.holder == 1))
                    return "a save removed a copy whose entries it did not save (\"" + Short(c.entries.value(0)) + "\"...)";
                // A copy whose removal is not known to be on the disk may stay held, in the log, and be
                // removed again at the next save.
                const bool stillHeld = inodesWere.contains(c.id) && now.openFiles.count(inodesWere[c.id]) > 0;
                c.gone = c.copied && !stillHeld;
                c.copied = false;
                if (c.gone)
                    continue;
                c.holder = stillHeld ? 1 : 0;
            } else {
                c.holder = now.held.contains(c.id) ? 1 : 0;
            }
            if (!now.notes.contains(c.id)) {
                c.noted = c.fromNoted = false;
                c.before.clear();
                c.after.clear();
            } else if (!notesWere.contains(c.id) || notesWere[c.id] != now.notes[c.id]) {
                // Written at this save: with the log as the save found it and as it left it, or, once the
                // log is in place without the copy's entries, against the file written.
                const NoteSays says = NoteOf(now.notes[c.id]);
                if (!says.log)
                    return std::string("a note the save wrote names no log");
                c.noted = true;
                c.fromNoted = false;
                c.before = says.after || c.inLog ? atStart : diskNow;
                c.after = !says.after ? LogId() : replaced ? diskNow : kUnseen;
            }
        }
        m.disk = disk;
        m.readAs = replaced ? diskNow : was.readAs;
        m.modified = !replaced;
        if (Globals::modifiedLog != m.modified)
            return std::string(replaced ? "the log file holds the log, which stays marked unsaved"
                                        : "the log was not saved, and is marked saved");
        bool toldNotSaved = false;
        for (const QString& message : prompts->messages) {
            const std::optional<Says> says = SaidOf(message);
            const auto untrue = [&message](const char* what) {
                return "the save says \"" + message.toStdString() + "\", " + what;
            };
            if (!says || *says < Says::NotSaved)
                return "the save says \"" + message.toStdString() + "\", which no save may say";
            if (*says == Says::NotSaved && replaced)
                return untrue("and the log file holds the log");
            if (*says != Says::NotSaved && !replaced)
                return untrue("and the log file does not hold the log");
            if (*says == Says::SavedCopyKept && kept.isEmpty())
                return untrue("and the saved log holds no copy's entries");
            toldNotSaved = toldNotSaved || *says == Says::NotSaved;
        }
        if (!replaced && !toldNotSaved)
            return "the log was not saved, and the save says " + Said(prompts->messages);
        if (std::any_of(prompts->messages.begin(), prompts->messages.end(),
                        [](const QString& message) { return SaidOf(message) == Says::SavedCopyKept; }))
            m.notAgain = kept;
        model = m;
        return std::nullopt;
    }

    // After a start in which no call failed: what the messages of the failed run promised is done, and
    // nothing waits any more, the fault being gone.
    std::optional<std::string> KeptPromises()
    {
        const QStringList session = SessionEntries();
        if (!NotIn(model.promised, session).isEmpty())
            return std::string("the start after one that said the entries wait for it did not merge them");
        const QStringList disk = DiskEntries();
        for (const QString& e : model.notAgain) {
            if (session.count(e) > disk.count(e))
                return std::string("the start after a save that said the next start does not merge them again merged "
                                   "them again");
        }
        model.promised.clear();
        model.notAgain.clear();
        if (QFileInfo::exists(UploadPath()))
            return std::string("Palm Log waits after a start in which no call failed");
        for (const QString& name : NamesIn(palm)) {
            if (name.startsWith(QString::fromLatin1(kTakenStart)))
                return std::string("a taken file waits in the Palm folder after a start in which no call failed");
        }
        const QStringList inLog = InLogIds();
        for (const QString& name : NamesIn(OwnFolder())) {
            QByteArrayView kind;
            const QString id = QString::fromLatin1(IdIn(QFile::encodeName(name), &kind));
            if (!id.isEmpty() && kind == QByteArrayView(".upload") && !inLog.contains(id))
                return std::string("a copy waits after a start in which no call failed, not merged");
        }
        return std::nullopt;
    }

    // A start on another log, which takes nothing from the Palm folder, then File > Open of the default
    // log: its file read settles the copies it holds, and nothing is merged into it.
    bool ModelOpenLater(Cursor& cur, const LogId& asRead)
    {
        model.session = model.disk;
        model.readAs = asRead;
        model.modified = false;
        return ModelSettle(1, cur, asRead);
    }

    // Where the program left the model's way, with what the model knows of the copies it was about.
    std::string Unfollowed(const Cursor& cur)
    {
        if (cur.missed) {
            const Cursor::Missed& m = *cur.missed;
            if (m.seen.name.isEmpty())
                return "the program ended where the model expects \"" + m.name.toStdString() + "\"" + Of(m.id);
            if (m.seen.name != m.name)
                return "the program went through \"" + m.seen.name.toStdString() + "\"" + Of(m.seen.id) +
                       " where the model expects \"" + m.name.toStdString() + "\"" + Of(m.id);
            return "the program went through \"" + m.name.toStdString() + "\"" +
                   (m.seen.id.isEmpty() ? std::string(" for no copy of its own (a file it did not take)")
                                        : Of(m.seen.id)) +
                   " where the model expects it" + Of(m.id);
        }
        if (cur.AtEnd() || !cur.Failure().empty())
            return cur.Failure();
        const Point& p = *cur.Peek();
        return "the program went on through \"" + p.name.toStdString() + "\"" + Of(p.id) +
               " where the model has it end";
    }
    // A copy as the failures name it.
    std::string Of(const QString& id)
    {
        const Copy* c = model.Find(id);
        if (c == nullptr)
            return {};
        return " for the copy of \"" + Short(c->entries.value(0)) + "\"..." +
               (c->taken ? ", whose taken file is in the Palm folder" : "") + (c->inLog ? ", merged already" : "");
    }
    std::optional<std::string> CheckStart(const StartAccount& acc) const
    {
        if (auto bad = UnexpectedPrompt("start"))
            return bad;
        if (Globals::openFileInfo.absoluteFilePath() != QFileInfo(Log()).absoluteFilePath())
            return std::string("the start did not open the default log");
        for (const auto& bad : {CheckMessages(acc.messages, "the start"),
                                Compare(SessionEntries(), model.session, "after the start, the log in memory"),
                                NeverTwice(SessionEntries(), "after the start, the log in memory")}) {
            if (bad)
                return bad;
        }
        // A start that finished leaves no taken file where it could write.
        if (!killed && !model.palmReadOnly && !model.ownReadOnly && !model.palmSettingBroken) {
            for (const QString& name : NamesIn(palm)) {
                if (name.startsWith(QString::fromLatin1(kTakenStart)))
                    return std::string("a start that finished left a taken file in the Palm folder");
            }
        }
        return std::nullopt;
    }

    void WriteUpload(const QByteArray& bytes)
    {
        const int fd =
            ::open(QFile::encodeName(UploadPath()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
        ::close(fd);
    }

    // What the walk does at a save event's moment: a kill, the log's folder made read-only, a second copy.
    struct SaveArms
    {
        std::optional<Model> atKill;
        OtherRun other;
        std::string otherBad;
    };
    Armed ArmSave(const SaveKind& k, SaveArms& arms)
    {
        Armed a;
        a.at = k.at == nullptr ? QString() : QString::fromLatin1(k.at);
        switch (k.act) {
        case SaveKind::Act::Kill:
            a.files = [this](const Point&) { KillNow(); };
            a.model = [this, &arms](const Point&) { arms.atKill = model; };
            break;
        case SaveKind::Act::FolderReadOnly:
            a.files = [this](const Point&) { ::chmod(QFile::encodeName(LogFolder()).constData(), 0555); };
            a.model = [this](const Point&) { model.logFolderReadOnly = true; };
            break;
        case SaveKind::Act::OtherCopySaves:
        case SaveKind::Act::OtherCopyOpens: {
            const bool saves = k.act == SaveKind::Act::OtherCopySaves;
            const int line = saves ? model.copyLines + 1 : 0;
            a.files = [this, saves, line, &arms](const Point&) { arms.other = RunOtherCopy(saves, line); };
            a.model = [this, saves, line, &arms](const Point&) {
                model.copyLines += saves ? 1 : 0;
                ++model.otherCopies;
                arms.otherBad = ModelOtherCopy(saves, line, arms.other);
            };
            break;
        }
        case SaveKind::Act::None:
            break;
        }
        return a;
    }

    Outcome RunSave(Ev e, std::string& why)
    {
        const SaveKind k = SaveKindOf(e);
        prompts->Clear();
        prompts->keep = k.keep;
        const LogId atStart = DiskId();
        if (e == Ev::SaveKeepingTheFile && atStart == model.readAs)
            return Outcome::Pruned;
        SaveArms arms;
        Armed a = ArmSave(k, arms);
        const QStringList held = InLogIds();
        BeginEvent(a);
        CountCalls();
        // A save beside the window (File > Save), or on the window's thread where a second copy is forked
        // in the middle of it.
        if (k.onThisThread)
            app->SaveOpenLog(false);
        else
            ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
        seamCalls.End();
        EndEvent();
        if (k.act == SaveKind::Act::FolderReadOnly)
            ::chmod(QFile::encodeName(LogFolder()).constData(), 0755);
        if (!a.at.isEmpty() && armedAt < 0)
            return Outcome::Pruned;
        SaveAccount acc;
        Cursor cur(&trace, armedAt, a.model);
        const bool followed = ModelSave(cur, k.keep, atStart, acc) && cur.AtEnd();
        model.logFolderReadOnly = false;
        model.Purge();
        if (!followed) {
            why = "at the save, " + Unfollowed(cur);
            return Outcome::Failed;
        }
        if (auto bad = arms.otherBad.empty() ? CheckSave(acc) : arms.otherBad) {
            why = *bad;
            return Outcome::Failed;
        }
        if (killed && LeftBehind()) {
            why = *LeftBehind();
            return Outcome::Failed;
        }
        if (killed) {
            PutBackTheKill(arms.atKill);
            return Outcome::Ok;
        }
        if (Globals::modifiedLog != model.modified) {
            why = model.modified ? "the log is marked saved, and the model has it unsaved"
                                 : "the log stays unsaved after a save";
            return Outcome::Failed;
        }
        // A save that went through leaves none of the copies it held in the log.
        if (faultWalk && !acc.failed && prompts->messages.isEmpty()) {
            for (const QString& id : held) {
                if (QFileInfo::exists(CopyPath(id))) {
                    why = "a save that went through left a copy of entries it saved";
                    return Outcome::Failed;
                }
            }
        }
        return Outcome::Ok;
    }
    std::optional<std::string> CheckSave(const SaveAccount& acc) const
    {
        if (auto bad = UnexpectedPrompt("save"))
            return bad;
        if (prompts->asked != acc.asked)
            return "the save asked " + std::to_string(prompts->asked) +
                   " times whether to replace the changed file, where the model says " + std::to_string(acc.asked);
        const bool failedSaid = prompts->messages.size() == 1 &&
                                (prompts->messages.front().startsWith(QLatin1String("Could not save the log to")) ||
                                 prompts->messages.front().startsWith(QLatin1String("The log was written to")));
        if (acc.failed ? !failedSaid : !prompts->messages.isEmpty())
            return "the save says " + Said(prompts->messages) +
                   (acc.failed ? ", where the model has it fail" : ", where the model has it succeed");
        return std::nullopt;
    }

    Outcome RunEdit(Ev e, std::string& why)
    {
        if (e == Ev::Type) {
            const QString text = Typed(++model.typed);
            Globals::entry.append(text);
            Globals::selected.append(true);
            ++Globals::numEntries;
            ++Globals::numSelected;
            Globals::modifiedLog = true;
            model.session << text;
            model.Allow({text});
            model.modified = true;
            model.typedInSession = true;
            model.lastEdit = 0;
            return Outcome::Ok;
        }
        const bool del = e == Ev::Delete;
        const QString target = UploadedInSession();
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
            model.Allow({Corrected(target)});
        }
        Globals::modifiedLog = true;
        model.modified = true;
        model.lastEdit = del ? 1 : 2;
        return Outcome::Ok;
    }
    // An uploaded entry in the log in memory that the user did not correct yet.
    QString UploadedInSession() const
    {
        for (const QString& s : model.session) {
            if ((s.contains(QLatin1String("handheld")) || s.contains(QLatin1String("upload "))) &&
                !s.contains(QLatin1String("corrected")))
                return s;
        }
        return {};
    }

    Outcome RunOtherCopy(Ev e, std::string& why)
    {
        const bool saves = e == Ev::OtherCopySaves;
        const int line = saves ? ++model.copyLines : 0;
        ++model.otherCopies;
        const OtherRun run = RunOtherCopy(saves, line);
        why = ModelOtherCopy(saves, line, run);
        model.Purge();
        return why.empty() ? Outcome::Ok : Outcome::Failed;
    }

    // What the handheld and other programs do to the files.
    void RunFiles(Ev e)
    {
        switch (e) {
        case Ev::UploadNew:
        case Ev::UploadNewNow:
            model.palm = NewUploadBytes(++model.uploads);
            WriteUpload(*model.palm);
            break;
        case Ev::UploadAdded:
        case Ev::UploadAddedNow: {
            const QByteArray added = AddedEntry(++model.added).toUtf8() + '\r';
            AppendInPlace(UploadPath(), added);
            *model.palm += added;
            break;
        }
        case Ev::UploadEmpty:
        case Ev::UploadHeadersOnly:
            // Nothing to merge: a file of nothing, or of the handheld's sports alone.
            ++model.uploads;
            model.palm = e == Ev::UploadEmpty ? QByteArray() : Lines({"Sports List: 1", "Running\tRMmpm"});
            WriteUpload(*model.palm);
            break;
        case Ev::PreviousRemoved:
            QFile::remove(PreviousPath());
            model.previous.reset();
            break;
        case Ev::PreviousReplaced:
            model.previous = "kept by the handheld " + QByteArray::number(++model.previousWritten) + '\r';
            ReplaceFile(PreviousPath(), *model.previous);
            break;
        case Ev::PreviousFolder:
            QFile::remove(PreviousPath());
            QDir().mkpath(PreviousPath());
            WriteBytes(PreviousPath() + QStringLiteral("/a file of the user's"), "the user's own\r");
            model.previous.reset();
            model.previousFolder = true;
            break;
        case Ev::PreviousFolderAway:
            QDir(PreviousPath()).removeRecursively();
            model.previousFolder = false;
            break;
        case Ev::OtherProgramEdits:
        case Ev::OtherProgramEditsNow: {
            const QString line = OtherProgramLine(++model.otherLines);
            ReplaceFile(Log(), ReadBytes(Log()) + line.toUtf8() + '\r');
            model.disk << line;
            model.Allow({line});
            break;
        }
        default:
            break;
        }
    }

    Outcome RunRevert(std::string& why)
    {
        prompts->Clear();
        const LogId now = DiskId();
        BeginEvent({});
        ChooseMenuItem("FileMenu", "RevertMenu");
        EndEvent();
        // The log in memory goes without a save, and the file read again settles the copies it holds.
        Cursor cur(&trace, -1, {});
        if (!ModelLeftTheLog(cur, now) || !ModelSettle(1, cur, now) || !cur.AtEnd()) {
            why = "at Revert, " + Unfollowed(cur);
            return Outcome::Failed;
        }
        model.session = model.disk;
        model.readAs = now;
        model.modified = false;
        model.lastEdit = -1;
        if (!prompts->messages.isEmpty() || !prompts->unexpected.isEmpty()) {
            why = "Revert says " + Said(prompts->messages + prompts->unexpected);
            return Outcome::Failed;
        }
        return Outcome::Ok;
    }

    // File > Quit, answering that the changes go unsaved: the copies in the log are noted against the
    // log on disk, and the program ends.
    Outcome RunQuit(std::string& why)
    {
        prompts->Clear();
        const LogId now = DiskId();
        // The user leaves the changes unsaved: no save on the way out (a log without a file of its own
        // has the automatic save on).
        Globals::prefs[Globals::kAutoSave] = 0;
        BeginEvent({});
        const bool quit = app->DoQuit();
        EndEvent();
        KOVX::appQuitting = false;
        Cursor cur(&trace, -1, {});
        const bool followed = ModelLeftTheLog(cur, now) && cur.AtEnd();
        const QStringList said = prompts->messages + prompts->unexpected;
        NewProgram();
        EndSession();
        if (!quit) {
            why = "the program did not quit: " + Said(said);
            return Outcome::Failed;
        }
        if (!followed) {
            why = "at the quit, " + Unfollowed(cur);
            return Outcome::Failed;
        }
        if (!said.isEmpty()) {
            why = "the quit says " + Said(said);
            return Outcome::Failed;
        }
        return Outcome::Ok;
    }

    Outcome Run(const Step& s, std::string& why)
    {
        if (s.e == Ev::StartCallFails)
            return RunFailingStart(s, why);
        if (s.e == Ev::SaveCallFails)
            return RunFailingSave(s, why);
        const Ev e = s.e;
        if (IsStart(e))
            return RunStart(e, why);
        if (SaveKindOf(e).at != nullptr || e == Ev::Save || e == Ev::SaveKeepingTheFile)
            return RunSave(e, why);
        switch (e) {
        case Ev::Type:
        case Ev::Delete:
        case Ev::Correct:
            return RunEdit(e, why);
        case Ev::OtherCopySaves:
        case Ev::OtherCopyOpens:
            return RunOtherCopy(e, why);
        case Ev::Revert:
            return RunRevert(why);
        case Ev::Quit:
            return RunQuit(why);
        default:
            RunFiles(e);
            return Outcome::Ok;
        }
    }

    Outcome RunChecked(const Step& s, std::string& why)
    {
        const Outcome o = Run(s, why);
        if (o != Outcome::Ok)
            return o;
        // Whatever the event, the log on disk is what the model says, never an entry more often than it
        // was written or taken, and the folders hold what the model says.
        for (const auto& bad : {Compare(DiskEntries(), model.disk, "the log on disk"),
                                NeverTwice(DiskEntries(), "the log on disk"), CheckPalmFolder(), CheckOwnFolder()}) {
            if (bad) {
                why = *bad;
                return Outcome::Failed;
            }
        }
        if (model.inSession) {
            if (auto bad = Compare(SessionEntries(), model.session, "the log in memory")) {
                why = *bad;
                return Outcome::Failed;
            }
        }
        return Outcome::Ok;
    }

    // Whether the event can come now, and is worth walking.
    bool Possible(Ev e) const
    {
        const Model& m = model;
        const bool takenLeft = std::any_of(m.copies.begin(), m.copies.end(), [](const Copy& c) { return c.taken; });
        const bool inLog =
            std::any_of(m.copies.begin(), m.copies.end(), [](const Copy& c) { return c.holder == 1 && c.inLog; });
        // A walk of failed calls fails one call in a sequence, among its first events; after that come
        // starts and saves with the fault gone, a typed entry between. The handheld writes a new upload
        // there only once the last one was taken.
        if (faultWalk) {
            if (FailsACall(e) && (m.faulted || depth > kLatestFault))
                return false;
            if (m.faulted && e != Ev::Start && e != Ev::Type && e != Ev::Save && e != Ev::Quit && !FailsACall(e))
                return false;
            if (e == Ev::UploadNew && m.palm)
                return false;
        }
        switch (e) {
        case Ev::StartKilledAtTake:
        case Ev::StartNewUploadAtTake:
        case Ev::StartAddedToTaken:
        case Ev::StartAddedWhileRead:
            return m.palm.has_value();
        case Ev::StartKilledWritingCopy:
        case Ev::StartKilledAtCopy:
        case Ev::StartKilledAtPrevious:
        case Ev::StartNewUploadAtCopy:
        case Ev::StartNewUploadAtPrevious:
        case Ev::StartOwnFolderFullAtCopy:
            return m.palm.has_value() || takenLeft;
        case Ev::UploadNew:
        case Ev::UploadNewNow:
        case Ev::UploadEmpty:
        case Ev::UploadHeadersOnly:
            return m.uploads < 3;
        case Ev::StartOnAnotherLog:
            return DiskId() != "-";
        case Ev::UploadAdded:
        case Ev::UploadAddedNow:
            return m.palm.has_value() && m.added < 2;
        case Ev::PreviousRemoved:
            return m.previous.has_value();
        case Ev::PreviousReplaced:
            return m.previousWritten < 1 && !m.previousFolder;
        case Ev::PreviousFolder:
            return !m.previousFolder;
        case Ev::PreviousFolderAway:
            return m.previousFolder;
        case Ev::OtherProgramEdits:
        case Ev::OtherProgramEditsNow:
            return m.otherLines < 2 && DiskId() != "-";
        case Ev::Type:
            return !m.typedInSession && m.lastEdit < 0;
        case Ev::Delete:
            return m.lastEdit < 1 && !UploadedInSession().isEmpty();
        case Ev::Correct:
            return m.lastEdit < 2 && !UploadedInSession().isEmpty();
        case Ev::OtherCopySaves:
        case Ev::OtherCopyOpens:
            return m.otherCopies < 1;
        default:
            break;
        }
        if (SaveKindOf(e).act == SaveKind::Act::OtherCopySaves || SaveKindOf(e).act == SaveKind::Act::OtherCopyOpens)
            return m.modified && inLog && m.otherCopies < 1;
        if (e == Ev::Revert)
            return m.modified && DiskId() != "-"; // only a log on disk can be gone back to
        if (SaveKindOf(e).at != nullptr || e == Ev::Save || e == Ev::SaveKeepingTheFile || e == Ev::SaveCallFails)
            return m.modified;
        return true;
    }
    // The events that can come now, of those the walk has.
    std::vector<Ev> Enabled(const std::vector<Ev>& alphabet) const
    {
        std::vector<Ev> out;
        for (const Ev e : alphabet) {
            if (BetweenRuns(e) != model.inSession && Possible(e))
                out.push_back(e);
        }
        return out;
    }

    // What the model and the files hold after an event of a replay (STRIVELOG_EXPLORE_SHOW).
    void Show(const Step& e)
    {
        std::fprintf(stderr, "after %s:\n  model: log %s | Palm Log %s | previous %s | messages %s\n", Name(e).c_str(),
                     qPrintable(model.disk.join(QStringLiteral(", "))),
                     model.palm ? qPrintable(EntriesOf(*model.palm, true).join(QStringLiteral(", "))) : "-",
                     model.previous ? model.previous->trimmed().constData() : "-",
                     qPrintable(prompts->messages.join(QStringLiteral(" / "))));
        for (const Copy& c : model.copies)
            std::fprintf(stderr, "  copy %s: %s%s%s%s before %s after %s holder %d%s\n", qPrintable(c.id),
                         qPrintable(c.entries.join(QStringLiteral(", "))), c.taken ? " [taken]" : "",
                         c.copied ? " [copied]" : "", c.noted ? " [noted]" : "", c.before.constData(),
                         c.after.constData(), c.holder, c.inLog ? " [in log]" : "");
        std::fprintf(stderr, "  calls:");
        for (const SeamCall& call : seamCalls.Calls())
            std::fprintf(stderr, " %s", Described(call).c_str());
        std::fprintf(stderr, "\n  files:");
        for (const auto& [rel, copy] : Kept())
            std::fprintf(stderr, " %s%s", rel.c_str(), copy.kind == FileCopy::Kind::Folder ? "/" : "");
        std::fprintf(stderr, "\n  log on disk: %s\n  moments:", qPrintable(DiskEntries().join(QStringLiteral(", "))));
        for (const Point& p : trace)
            std::fprintf(stderr, " %s(%s)", qPrintable(p.name), qPrintable(p.id.left(4)));
        std::fprintf(stderr, "\n");
    }

    // ---- Depth first ----

    struct Base
    {
        Snapshot files;
        Model model;
    };
    struct Found
    {
        std::vector<Step> seq;
        std::set<int> kinds;
        std::string why;
    };
    // Distinct failures: by what went wrong, and by the kinds of event that led there; a sequence whose
    // kinds hold another's of the same failure adds nothing.
    std::map<std::string, std::vector<Found>> failures;
    long failedSequences = 0;

    // A step's kind, as failures are told apart: an event, or a failed call of its kind and error.
    static int FailureKind(const Step& s)
    {
        if (!FailsACall(s.e))
            return int(s.e);
        const std::string text = Name(s.e) + Described(s.what) + ErrorName(s.error);
        return kEventKinds + int(std::hash<std::string>{}(text) % 1000000);
    }

    void NoteFailure(const std::string& why, const std::vector<Step>& seq)
    {
        ++failedSequences;
        // The entry named in the message varies with the path; the failure is what went wrong.
        std::string what = why;
        for (const char* cut : {" (\"", ": \"", " says "}) {
            const size_t at = what.find(cut);
            if (at != std::string::npos)
                what.resize(at + (std::strcmp(cut, " says ") == 0 ? 5 : 0));
        }
        Found f{seq, {}, why};
        for (const Step& s : seq)
            f.kinds.insert(FailureKind(s));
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

    long walked = 0;     // sequences run to their end
    long events = 0;     // events run, replays included
    long pruned = 0;     // events that did nothing here: the same as another
    long duplicates = 0; // states reached already by a sequence no longer than this one
    long faultedRuns = 0; // starts and saves whose calls failed each in turn
    long failedCalls = 0; // runs with a failed call
    std::unordered_map<std::string, int> seen;
    int bound = 0;
    std::vector<Ev> alphabet;
    Effects effects;

    void Restore(const Base& base, const std::vector<Step>& tail)
    {
        NewProgram();
        EndSession();
        PutBackKept(base.files);
        model = base.model;
        for (const Step& s : tail) {
            std::string ignored;
            ++events;
            Run(s, ignored);
        }
    }

    // The end of a sequence: the program ends and starts again on the default log, which must find the
    // log, the upload and the copies as the model says. Not counted in the bound.
    // In a walk of failed calls the log is saved then, and must hold every entry any start took, each once,
    // with nothing left waiting anywhere.
    void EndCheck(std::vector<Step>& seq)
    {
        ++walked;
        const size_t length = seq.size();
        const auto resize = qScopeGuard([&seq, length] { seq.resize(length); });
        std::string why;
        if (model.inSession) {
            seq.push_back({Ev::Quit});
            if (RunChecked({Ev::Quit}, why) == Outcome::Failed) {
                NoteFailure(why, seq);
                return;
            }
        }
        seq.push_back({Ev::Start});
        ++events;
        if (RunChecked({Ev::Start}, why) == Outcome::Failed) {
            NoteFailure(why, seq);
            return;
        }
        if (!faultWalk)
            return;
        if (model.modified) {
            seq.push_back({Ev::Save});
            ++events;
            if (RunChecked({Ev::Save}, why) == Outcome::Failed) {
                NoteFailure(why, seq);
                return;
            }
        }
        if (auto bad = EverythingSavedOnce())
            NoteFailure("at the end, " + *bad, seq);
    }
    std::optional<std::string> EverythingSavedOnce() const
    {
        const QMap<QString, int> onDisk = ById(DiskEntries());
        for (auto it = model.allowed.begin(); it != model.allowed.end(); ++it) {
            const bool uploaded = it.key().contains(QLatin1String("handheld")) || it.key().contains(QLatin1String("upload "));
            if (uploaded && onDisk.value(it.key()) != it.value())
                return "an uploaded entry is in the saved log " + std::to_string(onDisk.value(it.key())) + " times, not " +
                       std::to_string(it.value()) + " (\"" + Short(it.key() + QLatin1Char('\t')) + "\")";
        }
        if (QFileInfo::exists(UploadPath()))
            return std::string("Palm Log is still there");
        for (const QString& name : NamesIn(palm)) {
            if (name.startsWith(QString::fromLatin1(kTakenStart)))
                return std::string("a taken file is left in the Palm folder");
        }
        for (const QString& name : NamesIn(OwnFolder())) {
            QByteArrayView kind;
            if (!IdIn(QFile::encodeName(name), &kind).isEmpty() && kind == QByteArrayView(".upload"))
                return std::string("a copy is left in the program's folder");
        }
        return std::nullopt;
    }

    std::string StateKey() const { return (FilesKey(Kept()) + model.Key()).toStdString(); }

    void Walk(std::vector<Step>& seq, const Base& base, std::vector<Step>& tail)
    {
        if (int(seq.size()) >= bound) {
            EndCheck(seq);
            return;
        }
        depth = int(seq.size());
        const std::vector<Ev> next = Enabled(alphabet);
        if (next.empty()) {
            EndCheck(seq);
            return;
        }
        bool positioned = true;
        // The calls of each plain start or save run here, counted: the runs that fail one of them.
        std::map<int, std::vector<SeamCall>> counted;
        const auto take = [&](const Step& s) {
            if (!positioned)
                Restore(base, tail);
            positioned = false;
            seq.push_back(s);
            std::string why;
            ++events;
            failedCalls += FailsACall(s.e) ? 1 : 0;
            const Outcome o = RunChecked(s, why);
            if (faultWalk && (s.e == Ev::Start || s.e == Ev::Save))
                counted[int(s.e)] = seamCalls.Calls();
            effects.tried.insert(int(s.e));
            if (o != Outcome::Pruned)
                effects.took.insert(int(s.e));
            if (o == Outcome::Failed) {
                ++walked;
                NoteFailure(why, seq);
            } else if (o == Outcome::Pruned) {
                ++pruned;
            } else if (!model.inSession) {
                Base here{Kept(), model};
                const std::string key = StateKey();
                const auto it = seen.find(key);
                if (it != seen.end() && it->second <= int(seq.size())) {
                    ++duplicates;
                } else {
                    seen[key] = int(seq.size());
                    std::vector<Step> none;
                    Walk(seq, here, none);
                }
            } else {
                tail.push_back(s);
                Walk(seq, base, tail);
                tail.pop_back();
            }
            seq.pop_back();
        };
        for (const Ev e : next) {
            if (!FailsACall(e)) {
                take({e});
                continue;
            }
            // Every call a first run of the plain event made here fails in turn, with each of its errors.
            if (counted.count(int(Plain(e))) == 0) {
                if (!positioned)
                    Restore(base, tail);
                positioned = false;
                std::string ignored;
                ++events;
                Run({Plain(e)}, ignored);
                counted[int(Plain(e))] = seamCalls.Calls();
            }
            const std::vector<SeamCall> calls = counted[int(Plain(e))];
            ++faultedRuns;
            for (size_t k = 0; k < calls.size(); ++k) {
                for (const int error : ErrorsAt(calls[k], k))
                    take({e, int(k), error, calls[k]});
            }
        }
    }

    // One sequence of the walk's events, named as the failures print them.
    void Replay(const QString& events, std::vector<Step>& seq)
    {
        for (const QString& text : events.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const std::optional<Step> step = StepNamed(text.trimmed());
            ASSERT_TRUE(step.has_value()) << "no such event: " << text.trimmed().toStdString();
            seq.push_back(*step);
            std::string why;
            const Outcome o = RunChecked(*step, why);
            if (qEnvironmentVariableIsSet("STRIVELOG_EXPLORE_SHOW"))
                Show(*step);
            ASSERT_NE(o, Outcome::Pruned) << "this event does nothing here:\n" << Describe(seq);
            ASSERT_EQ(o, Outcome::Ok) << why << "\n" << Describe(seq);
        }
        NewProgram();
        EndSession();
    }

    // The walk's failures, each with the paths that led there, the shortest first (STRIVELOG_EXPLORE_PATHS
    // of them); and every event of the walk that never took effect.
    void Report(const WalkPlan& plan)
    {
        bool given = false;
        const int paths = qEnvironmentVariableIntValue("STRIVELOG_EXPLORE_PATHS", &given);
        const int perFailure = given && paths > 0 ? paths : 6;
        std::string report;
        const Found* shortest = nullptr;
        for (auto& [what, list] : failures) {
            std::sort(list.begin(), list.end(),
                      [](const Found& a, const Found& b) { return a.seq.size() < b.seq.size(); });
            if (shortest == nullptr || list.front().seq.size() < shortest->seq.size())
                shortest = &list.front();
            report += "\n" + what + ":\n";
            for (size_t n = 0; n < list.size(); ++n) {
                if (int(n) == perFailure) {
                    report += "    (" + std::to_string(list.size() - n) + " more paths to this failure)\n";
                    break;
                }
                report += "  after:\n" + Describe(list[n].seq) + "    => " + list[n].why + "\n";
            }
        }
        if (shortest != nullptr) {
            std::printf("[ failure  ] %s: %s\n", plan.name, shortest->why.substr(0, shortest->why.find('\n')).c_str());
            std::printf("[ shortest ] %s: %s\n", plan.name, OneLine(shortest->seq).c_str());
        }
        EXPECT_TRUE(failures.empty()) << plan.name << ": " << failures.size() << " distinct failures:\n" << report;
        // An event whose moment never comes (a kill at a step the program no longer passes) or that is never
        // possible would leave the walk walking less than it says, without a word. Under the sanitizers the
        // walk is an event shorter, too short for some events to be possible at all: there only those tried
        // must take effect.
        const bool shortened = bound < plan.bound;
        std::string never;
        for (const Ev e : plan.alphabet) {
            if (effects.took.count(int(e)) == 0 && (!shortened || effects.tried.count(int(e)) > 0)) {
                never += std::string(never.empty() ? "" : "; ") + Name(e);
                ADD_FAILURE() << plan.name << ": this event never took effect in any sequence of the walk (it was "
                              << "never possible, or its moment never came): " << Name(e);
            }
        }
        if (!never.empty())
            std::printf("[ failure  ] %s: an event never took effect in any sequence: %s\n", plan.name, never.c_str());
    }

    pid_t walkPid = 0;
    std::optional<QTemporaryDir> inMemory;
    QString root;
    QString store;
    QString log;
    QString palm;
    QString prefs;
    bool document = false;
    bool unended = false;                                   // the handheld ends no upload's last line
    std::vector<std::pair<QByteArray, QByteArray>> foreign; // files of other programs: path, bytes
    Model model;
    std::optional<ExplorerPrompts> prompts;
    std::optional<Snapshot> killed;
    bool noLocksNow = false;
    bool unnamedStaging = false;
    // A walk of failed calls: the calls of the run going on, and how many events came before it.
    bool faultWalk = false;
    SeamCalls seamCalls;
    int depth = 0;
    static constexpr int kLatestFault = 3;
    // The moments of the event running now.
    bool tracing = false;
    std::vector<Point> trace;
    Armed armed;
    int armedAt = -1;
    QSet<QString> listedTaken;
    QSet<QString> listedCopies;
};

int ExtraDepth()
{
    bool ok = false;
    const int depth = qEnvironmentVariableIntValue("STRIVELOG_EXPLORE_DEPTH", &ok);
    return ok && depth > 0 ? depth : 0;
}

TEST_P(UploadExploration, EveryUploadedEntryReachesTheLogOnceAsTheUserLeftIt)
{
    const WalkPlan& plan = Walks()[GetParam()];
    prompts.emplace();
    QElapsedTimer clock;
    clock.start();
    alphabet = plan.alphabet;
    faultWalk = std::find(alphabet.begin(), alphabet.end(), Ev::StartCallFails) != alphabet.end();
    document = plan.setup == Files::UnusualNames;
    Initial(plan.setup);
    NewProgram();

    std::vector<Step> seq;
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
        Replay(replay.sliced(colon + 1), seq);
        return;
    }

    bound = plan.bound + ExtraDepth();
#ifdef __SANITIZE_ADDRESS__
    // Every event runs several times slower under the sanitizers: one event less keeps the walk short.
    bound = std::max(2, bound - 1);
#endif
    std::vector<Step> tail;
    const Base base{Kept(), model};
    seen[StateKey()] = 0;
    Walk(seq, base, tail);
    NewProgram();
    EndSession();
    std::printf("[ explore  ] %s: %zu events, bound %d: %ld sequences walked (%ld events run, %ld states reached "
                "again, %ld events that did nothing), %ld failed, %.1f s\n",
                plan.name, plan.alphabet.size(), bound, walked, events, duplicates, pruned, failedSequences,
                double(clock.elapsed()) / 1000.0);
    if (faultWalk)
        std::printf("[ explore  ] %s: %ld runs with a failed call, at %ld starts and saves\n", plan.name, failedCalls,
                    faultedRuns);
    Report(plan);
}

INSTANTIATE_TEST_SUITE_P(Walks, UploadExploration, testing::Range(size_t(0), Walks().size()),
                         [](const testing::TestParamInfo<size_t>& info) { return CaseName(Walks()[info.param].name); });

} // namespace
