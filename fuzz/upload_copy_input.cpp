// The checks of one input of fuzz_upload_copy (see upload_copy_input.h), shared with the core tests
// that replay its seeds and regressions.

#include "upload_copy_input.h"

#include "app/LogFile.h"
#include "app/MergeFile.h"
#include "handheld/MergedCopies.h"
#include "handheld/SettleCopy.h"
#include "handheld/TakeUpload.h"
#include "platform/PreferencesFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace UploadCopyInput {

namespace {

#define Check(condition) ((condition) ? void() : failed(__LINE__, #condition))

const QString kTakenId = QStringLiteral("00000000000000a1");
const QString kCopyId = QStringLiteral("00000000000000c0");

std::optional<QByteArray> ReadFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool Exists(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool WriteFile(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), bytes.size()) == bytes.size();
}

// Makes `kind` at path: a plain file of `bytes`, a link to such a file at `elsewhere`, a folder or a
// named pipe.
bool Place(const QString& path, Kind kind, QByteArrayView bytes, const QString& elsewhere)
{
    switch (kind) {
    case Kind::Plain:
        return WriteFile(path, bytes);
    case Kind::Link:
        return WriteFile(elsewhere, bytes) && QFile::link(elsewhere, path);
    case Kind::Folder:
        return QDir().mkpath(path);
    case Kind::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    return false;
}

// A note read back as written, and judged by the one rule whatever the log on disk is.
void CheckNote(QByteArrayView bytes, const Failed& failed)
{
    const std::optional<SettleCopy::Note> note = SettleCopy::Parse(bytes);
    if (!note)
        return;
    const QByteArray text = SettleCopy::Text(*note);
    Check(SettleCopy::Parse(text) == note);
    const auto onDisk = [&](const SettleCopy::LogBytes& logBytes) {
        LogDiskState state;
        state.path = note->log;
        state.exists = logBytes.exists;
        state.size = logBytes.size;
        state.hash = logBytes.hash;
        return state;
    };
    using Verdict = SettleCopy::Verdict;
    const SettleCopy::LogBytes gone;
    for (const SettleCopy::LogBytes& now : {note->before, note->after.value_or(gone), gone}) {
        Check(SettleCopy::Judge(note, true, onDisk(now)) == Verdict::Unsure);
        Check(SettleCopy::Judge(std::nullopt, false, onDisk(now)) == Verdict::NotSaved);
        const SettleCopy::LogBytes seen = SettleCopy::LogBytes::Of(onDisk(now));
        const Verdict verdict = note->after && *note->after == seen ? Verdict::Saved
                                : note->before == seen              ? Verdict::NotSaved
                                                                    : Verdict::Unsure;
        Check(SettleCopy::Judge(note, false, onDisk(now)) == verdict);
    }
}

// An upload read within its bounds, its entries lines of their own, its last line an entry too
// whether or not a line end follows it.
void CheckRead(QByteArrayView bytes, const Failed& failed)
{
    const MergeFile::ReadResult read = MergeFile::Parse(bytes, true, QStringLiteral("Palm Log"));
    Check(read.ok || read.entries.isEmpty());
    Check(read.ok || !read.message.isEmpty());
    Check(read.entries.size() <= bytes.count('\r') + bytes.count('\n') + 1);
    for (const QString& entry : read.entries)
        Check(!entry.contains(u'\r') && !entry.contains(u'\n'));
    const MergeFile::ReadResult ended = MergeFile::Parse(bytes.toByteArray() + '\r', true, QStringLiteral("Palm Log"));
    Check(!read.ok || !ended.ok || ended.entries == read.entries);
}

// The temporary folders of this process: the Palm folder, the preferences folder and a place for the
// files that links lead to.
struct Folders
{
    QString palm;
    QString prefs;
    QString elsewhere;
};

const Folders& TheFolders()
{
    static QTemporaryDir root;
    static const Folders folders{root.filePath(QStringLiteral("Palm/")), root.filePath(QStringLiteral("Prefs/")),
                                 root.filePath(QStringLiteral("Elsewhere/"))};
    return folders;
}

void Empty(const Folders& folders)
{
    for (const QString& folder : {folders.palm, folders.prefs, folders.elsewhere}) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

QString CopyId(const Parts& parts)
{
    return parts.choices & kCopyOfTheTake ? kTakenId : kCopyId;
}

QString TakenName(const Parts& parts)
{
    const QString name = TakeUpload::TakenPath(QString(), kTakenId);
    return parts.choices & kTakenBadName ? name.chopped(1) + QStringLiteral("x") : name;
}

// Lays the input's files out; false when the file system would not have them.
bool LayOut(const Parts& parts, const Folders& at)
{
    const quint8 c = parts.choices;
    bool made = true;
    if (c & kUpload)
        made &= Place(TakeUpload::UploadPath(at.palm), parts.UploadKind(), parts.upload,
                      at.elsewhere + QStringLiteral("upload"));
    if (c & kPreviousFolder)
        made &= QDir().mkpath(TakeUpload::PreviousPath(at.palm) + QStringLiteral("/in the way"));
    else if (c & kPrevious)
        made &= WriteFile(TakeUpload::PreviousPath(at.palm), parts.previous);
    if (c & kTaken)
        made &= WriteFile(at.palm + TakenName(parts), parts.taken);
    made &= MergedCopies::Ready().isEmpty();
    if (c & kCopy)
        made &= Place(MergedCopies::CopyPath(CopyId(parts)), parts.CopyKind(), parts.copy,
                      at.elsewhere + QStringLiteral("copy"));
    if (c & kNote)
        made &= WriteFile(MergedCopies::NotePath(CopyId(parts)), parts.note);
    return made;
}

// What the take should leave in the program's folder: the copies it holds, by id, with their bytes
// (the copy of the upload taken now has an id of its own, not known here).
struct Expected
{
    QMap<QString, QByteArray> copies;
    bool uploadTaken = false;
    bool takeFails = false; // the taken file's copy cannot take its name: the take stays unfinished
};

Expected Expect(const Parts& parts)
{
    const quint8 c = parts.choices;
    Expected expected;
    const bool takenValid = (c & kTaken) && !(c & kTakenBadName);
    expected.uploadTaken = (c & kUpload) && parts.UploadKind() == Kind::Plain && !(c & kPreviousFolder);
    if ((c & kCopy) && parts.CopyKind() == Kind::Plain)
        expected.copies[CopyId(parts)] = parts.copy.toByteArray();
    // A folder in the copy's place: the copy of the taken file cannot be written there.
    expected.takeFails = takenValid && (c & kCopy) && (c & kCopyOfTheTake) && parts.CopyKind() == Kind::Folder;
    if (takenValid && !expected.takeFails)
        expected.copies[kTakenId] = parts.taken.toByteArray();
    return expected;
}

// The Palm folder after the take: the upload and the taken file gone, "Palm Log (previous)" the last
// one taken, and whatever could not be taken left as it was.
void CheckPalmFolder(const Parts& parts, const Expected& expected, const Folders& at, const Failed& failed)
{
    const quint8 c = parts.choices;
    const QString upload = TakeUpload::UploadPath(at.palm);
    const QString previous = TakeUpload::PreviousPath(at.palm);
    Check(Exists(upload) == ((c & kUpload) && !expected.uploadTaken));
    if ((c & kUpload) && !expected.uploadTaken && parts.UploadKind() == Kind::Plain)
        Check(ReadFile(upload) == parts.upload.toByteArray());
    const bool takenValid = (c & kTaken) && !(c & kTakenBadName);
    Check(Exists(at.palm + TakenName(parts)) == ((c & kTaken) && (!takenValid || expected.takeFails)));
    if (c & kTaken)
        Check(!Exists(at.palm + TakenName(parts)) || ReadFile(at.palm + TakenName(parts)) == parts.taken.toByteArray());
    std::optional<QByteArray> last;
    if (c & kPrevious)
        last = parts.previous.toByteArray();
    if (takenValid && !expected.takeFails)
        last = parts.taken.toByteArray();
    if (expected.uploadTaken)
        last = parts.upload.toByteArray();
    if (c & kPreviousFolder)
        Check(QFileInfo(previous).isDir() && QFileInfo::exists(previous + QStringLiteral("/in the way")));
    else
        Check(ReadFile(previous) == last);
}

// The program's folder after the take and the claim: every copy held with its bytes, the notes of
// copies that are there kept as they were.
void CheckCopies(const Parts& parts, const Expected& expected, const QStringList& held, const Failed& failed)
{
    Check(held.size() == expected.copies.size() + (expected.uploadTaken ? 1 : 0));
    for (const QString& id : held) {
        QString why;
        const std::optional<QByteArray> bytes = MergedCopies::Bytes(id, why);
        Check(bytes.has_value() && why.isEmpty());
        if (expected.copies.contains(id))
            Check(bytes == expected.copies.value(id));
        else
            Check(expected.uploadTaken && bytes == parts.upload.toByteArray() && MergedCopies::IsId(id));
    }
    for (auto it = expected.copies.cbegin(); it != expected.copies.cend(); ++it)
        Check(held.contains(it.key()));
    const QString id = CopyId(parts);
    const bool copyThere = Exists(MergedCopies::CopyPath(id));
    Check(copyThere == (((parts.choices & kCopy) != 0) || expected.copies.contains(id)));
    // A take writes the copy's note first, naming the folder it took the upload from.
    const MergedCopies::ReadNote read = MergedCopies::Note(id);
    const bool takenValid = (parts.choices & kTaken) && !(parts.choices & kTakenBadName);
    if (takenValid && id == kTakenId) {
        Check(read.note && !read.note->from.isEmpty() && !SettleCopy::Merged(read.note));
        return;
    }
    // A note is kept while its copy is there, and read as it is; a note whose copy is gone goes.
    Check(Exists(MergedCopies::NotePath(id)) == ((parts.choices & kNote) && copyThere));
    if ((parts.choices & kNote) && copyThere) {
        const std::optional<SettleCopy::Note> note = SettleCopy::Parse(parts.note);
        Check(read.note == note && read.damaged == !note.has_value());
    } else {
        Check(!read.note && !read.damaged);
    }
}

// Every copy held takes a note and gives it back, is once in the log and leaves it, and goes.
void CheckLettingGo(const QStringList& held, const Failed& failed)
{
    const SettleCopy::Note note{{},
                                QStringLiteral("/home/runner/Training.kov"),
                                {true, 48213, 0x9e3779b97f4a7c15},
                                SettleCopy::LogBytes{true, 48300, 0x2545f4914f6cdd1d}};
    for (const QString& id : held) {
        Check(MergedCopies::WriteNote(id, note).isEmpty());
        Check(MergedCopies::Note(id).note == note);
        MergedCopies::SetInLog(id);
    }
    Check(MergedCopies::InLog() == held);
    MergedCopies::LeftTheLog();
    Check(MergedCopies::InLog().isEmpty());
    for (const QString& id : held) {
        Check(MergedCopies::Remove(id).isEmpty());
        Check(!Exists(MergedCopies::CopyPath(id)) && !Exists(MergedCopies::NotePath(id)));
    }
    MergedCopies::LetGoAll();
}

// Settings of the program's, set for one input and put back after it.
struct Settings
{
    explicit Settings(const Folders& folders)
        : settleTime(TakeUpload::settleTime), mostWait(TakeUpload::mostWait), lockWait(MergedCopies::lockWait)
    {
        Platform::SetPreferencesFolder(folders.prefs);
        TakeUpload::settleTime = std::chrono::milliseconds(0);
        TakeUpload::mostWait = std::chrono::milliseconds(20);
        MergedCopies::lockWait = std::chrono::milliseconds(20);
    }
    ~Settings()
    {
        MergedCopies::LetGoAll();
        Platform::SetPreferencesFolder(std::nullopt);
        TakeUpload::settleTime = settleTime;
        TakeUpload::mostWait = mostWait;
        MergedCopies::lockWait = lockWait;
    }
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;
    std::chrono::milliseconds settleTime;
    std::chrono::milliseconds mostWait;
    std::chrono::milliseconds lockWait;
};

void CheckTake(const Parts& parts, const Failed& failed)
{
    const Folders& at = TheFolders();
    const Settings settings(at);
    Empty(at);
    if (!LayOut(parts, at)) {
        failed(__LINE__, "the input's files could not be made");
        return;
    }
    const Expected expected = Expect(parts);
    const TakeUpload::Waiting waiting = TakeUpload::Look(at.palm);
    const bool takenValid = (parts.choices & kTaken) && !(parts.choices & kTakenBadName);
    Check(waiting.upload == expected.uploadTaken);
    Check(waiting.problem.isEmpty() == (expected.uploadTaken || !(parts.choices & kUpload)));
    Check(waiting.taken == (takenValid ? QStringList{kTakenId} : QStringList{}));
    TakeUpload::Result result;
    QStringList held;
    {
        const MergedCopies::TakeLock lock;
        Check(lock.problem.isEmpty());
        result = TakeUpload::Take(at.palm, waiting.upload);
        held = MergedCopies::Claim();
        held.removeIf([&result](const QString& id) { return result.unfinished.contains(id); });
    }
    Check(result.notTaken.isEmpty());
    Check(QSet<QString>(result.unfinished.keyBegin(), result.unfinished.keyEnd()) ==
          (expected.takeFails ? QSet<QString>{kTakenId} : QSet<QString>{}));
    Check(!expected.takeFails || result.unfinished.value(kTakenId).why == TakeUpload::Unfinished::Why::NotCopied);
    CheckPalmFolder(parts, expected, at, failed);
    CheckCopies(parts, expected, held, failed);
    CheckLettingGo(held, failed);
}

} // namespace

Parts Split(QByteArrayView input)
{
    Parts parts;
    const auto byte = [&](qsizetype i) { return i < input.size() ? quint8(input[i]) : quint8(0); };
    parts.choices = byte(0);
    parts.kinds = byte(1);
    QByteArrayView rest = input.sliced(std::min<qsizetype>(2, input.size()));
    QByteArrayView* const fields[] = {&parts.note, &parts.upload, &parts.previous, &parts.taken, &parts.copy};
    for (int i = 0; i < 5; ++i) {
        const qsizetype at = i < 4 ? rest.indexOf(kSeparator) : -1;
        if (at < 0) {
            *fields[i] = rest;
            break;
        }
        *fields[i] = rest.first(at);
        rest = rest.sliced(at + kSeparator.size());
    }
    return parts;
}

QByteArray Join(const Parts& parts)
{
    QByteArray bytes;
    bytes += char(parts.choices);
    bytes += char(parts.kinds);
    const QByteArray separator = kSeparator.toByteArray();
    bytes += parts.note.toByteArray() + separator + parts.upload.toByteArray() + separator +
             parts.previous.toByteArray() + separator + parts.taken.toByteArray() + separator +
             parts.copy.toByteArray();
    return bytes;
}

void Run(QByteArrayView input, const Failed& failed)
{
    const Parts parts = Split(input);
    CheckNote(parts.note, failed);
    for (const QByteArrayView bytes : {parts.upload, parts.taken, parts.copy})
        CheckRead(bytes, failed);
    CheckTake(parts, failed);
}

#undef Check

} // namespace UploadCopyInput
