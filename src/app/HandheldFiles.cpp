#include "app/HandheldFiles.h"

#include "platform/RegularFile.h"

#include "app/LogFile.h"
#include "app/MergeFile.h"
#include "platform/PreferencesFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include <unistd.h>
#include <xxhash.h>

namespace {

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

// The record's lines: a key, "=" and its value, each line ended by a carriage return. What a saved
// log is known to hold comes first; what a save in progress will hold follows under "Pending" keys,
// with the log file's size and XXH3-64 hash (hexadecimal) once that save is in place.
const QString kUpload = QStringLiteral("Upload");
const QString kEntries = QStringLiteral("Entries");
const QString kMerged = QStringLiteral("Merged");
const QString kDigest = QStringLiteral("SHA-256");
const QString kLog = QStringLiteral("Log");
const QString kPending = QStringLiteral("Pending ");
const QString kLogSize = QStringLiteral("Log Size");
const QString kLogXxh3 = QStringLiteral("Log XXH3");
// The log file as the merge found it, when that is known to hold none of the pending entries.
const QString kLogSizeBefore = QStringLiteral("Log Size Before");
const QString kLogXxh3Before = QStringLiteral("Log XXH3 Before");
// A record names each entry of its upload in 17 bytes: far below this for any upload. A larger file
// in its place is no record.
constexpr qint64 kMostRecordBytes = qint64(16) << 20;
// The entries a state names, each by the XXH3 of its text (16 hexadecimal digits), separated by commas.
const QString kEntryXxh3 = QStringLiteral("Entry XXH3");
// The upload that the known bytes begin was kept as "Palm Log (previous)" by this program.
const QString kSetAside = QStringLiteral("Kept As Previous");
// Written by earlier versions, which kept one state: whether a save holding the entries succeeded,
// and else the log's size and a hash of it that this version does not make.
const QString kSaved = QStringLiteral("Saved");
const QString kLogHash = QStringLiteral("Log Hash");

// The folder beside the preferences file that holds one record per upload.
const QString kRecordFolder = QStringLiteral("Strivelog Merged Uploads");

// How the previous version named the upload: its absolute path, links unresolved.
QString UnresolvedKey(const QString& folder)
{
    return QFileInfo(HandheldFiles::UploadPath(folder)).absoluteFilePath();
}

// The path as the file system names it: every link along it followed, also one whose target is not
// there now (a device unplugged), and "." and ".." taken as the file system takes them. What does not
// exist is taken as written.
QString ResolvedPath(const QString& path)
{
    QStringList rest = QFileInfo(path).absoluteFilePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList done;
    // As many links as the system itself follows in one path before it gives up on a loop.
    int links = 0;
    constexpr int kMostLinks = 40;
    while (!rest.isEmpty()) {
        const QString part = rest.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!done.isEmpty())
                done.removeLast();
            continue;
        }
        done.append(part);
        if (links >= kMostLinks)
            continue;
        const QByteArray here = QFile::encodeName(QLatin1Char('/') + done.join(QLatin1Char('/')));
        std::array<char, 4096> target{};
        const ssize_t size = ::readlink(here.constData(), target.data(), target.size());
        if (size <= 0 || size_t(size) >= target.size())
            continue;
        ++links;
        done.removeLast();
        const QString to = QFile::decodeName(QByteArray(target.data(), qsizetype(size)));
        if (to.startsWith(QLatin1Char('/')))
            done.clear();
        rest = to.split(QLatin1Char('/'), Qt::SkipEmptyParts) + rest;
    }
    return QLatin1Char('/') + done.join(QLatin1Char('/'));
}

QString RecordPathOfKey(const QString& key)
{
    const QString prefs = Platform::PreferencesFolder();
    if (prefs.isEmpty())
        return {};
    return prefs + kRecordFolder + QLatin1Char('/') + QString::fromLatin1(Digest(key.toUtf8()));
}

quint64 EntryHash(const QString& entry)
{
    const QByteArray text = entry.toUtf8();
    return XXH3_64bits(text.constData(), size_t(text.size()));
}

QList<quint64> EntryHashes(const QList<QString>& entries)
{
    QList<quint64> hashes;
    hashes.reserve(entries.size());
    for (const QString& entry : entries)
        hashes.append(EntryHash(entry));
    return hashes;
}

// The first `entries` entries of the upload, held in `bytes`.
HandheldFiles::UploadPart PartOf(QByteArrayView bytes, qint64 entries, const QString& log)
{
    HandheldFiles::UploadPart part{entries, bytes.size(), Digest(bytes), log};
    part.hashed = true;
    part.entryHashes = EntryHashes(MergeFile::Parse(bytes, true, QString()).entries);
    return part;
}

enum class Found { Nothing, Unreadable, Record };

// The bytes of the record file at path: only a plain file of a record's size is read.
std::optional<QByteArray> RecordFileBytes(const QString& path)
{
    const QFileInfo info(path);
    Platform::RegularFile file(path);
    if (path.isEmpty() || !info.isFile() || info.size() > kMostRecordBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// `bytes` at path, written whole or not at all: a new file, whole on the disk before it takes the
// name, so that a program that ends half way leaves the file as it was, and a link in its place is
// replaced, never written through. Empty when written, else why not.
QString WriteWhole(const QString& path, const QByteArray& bytes)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    if (::fsync(file.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    file.setAutoRemove(false);
    return {};
}

// A 64-bit hash as the record writes it: 16 hexadecimal digits.
QString Hex(quint64 hash)
{
    return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
}

// A record whose pending state no log file can make known or drop (there is none, or its entries
// are looked for in the log until a save says what it holds).
void ForgetLogStates(HandheldFiles::MergedRecord& record)
{
    record.logSize = -1;
    record.logHash = 0;
    record.logSizeBefore = -1;
    record.logHashBefore = 0;
}

// The record at path. Earlier versions wrote theirs in the Palm folder (`inPalmFolder`), without the
// upload's path or its count of entries: what they name is the upload's first bytes, and the count
// is left at -1 for the caller to take from those bytes.
Found ReadRecord(const QString& path, bool inPalmFolder, HandheldFiles::MergedRecord& record)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Found::Nothing;
    const std::optional<QByteArray> read = RecordFileBytes(path);
    if (!read || !read->isValidUtf8())
        return Found::Unreadable;
    const QByteArray& bytes = *read;
    QHash<QString, QString> values;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.first(equals);
        // A key twice: which line counts cannot be told.
        if (values.contains(key))
            return Found::Unreadable;
        values.insert(key, line.sliced(equals + 1));
    }
    bool ok = true;
    const auto number = [&](const QString& key) -> qint64 {
        bool good = false;
        const qint64 n = values.value(key).toLongLong(&good);
        ok = ok && good;
        return n;
    };
    const auto part = [&](const QString& prefix, bool counted) {
        HandheldFiles::UploadPart p;
        p.entries = counted ? number(prefix + kEntries) : -1;
        p.bytes = number(prefix + kMerged);
        p.digest = values.value(prefix + kDigest).toLatin1();
        ok = ok && values.contains(prefix + kLog) && p.bytes >= 0 && (!counted || p.entries >= 0) &&
             p.digest.size() == 64;
        p.log = values.value(prefix + kLog);
        if (values.contains(prefix + kEntryXxh3)) {
            p.hashed = true;
            for (const QString& hash : values.value(prefix + kEntryXxh3).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool hex = false;
                p.entryHashes.append(hash.toULongLong(&hex, 16));
                ok = ok && hex && hash.size() == 16;
            }
            ok = ok && p.entryHashes.size() >= p.entries;
        }
        return p;
    };
    const auto logState = [&](const QString& sizeKey, const QString& hashKey, qint64& size, quint64& hash) {
        size = number(sizeKey);
        bool hex = false;
        const QString text = values.value(hashKey);
        hash = text.toULongLong(&hex, 16);
        ok = ok && hex && text.size() == 16;
    };
    if (values.contains(kSaved)) {
        // An earlier version's one state: known once its save succeeded, else a save that may or may
        // not have reached the disk, whose log hash no later version repeats.
        if (!inPalmFolder)
            record.upload = values.value(kUpload);
        const HandheldFiles::UploadPart merged = part(QString(), !inPalmFolder);
        ok = ok && (inPalmFolder || values.contains(kUpload)) && values.contains(kLogSize) && values.contains(kLogHash);
        if (values.value(kSaved) == QLatin1String("1")) {
            record.known = merged;
        } else {
            record.known = PartOf({}, 0, merged.log);
            record.pending = merged;
            record.logSize = -1;
        }
        return ok ? Found::Record : Found::Unreadable;
    }
    if (inPalmFolder || !values.contains(kUpload))
        return Found::Unreadable;
    record.upload = values.value(kUpload);
    record.known = part(QString(), true);
    if (values.contains(kSetAside)) {
        record.known.setAside = values.value(kSetAside) == QLatin1String("1");
        ok = ok && (record.known.setAside || values.value(kSetAside) == QLatin1String("0"));
    }
    if (values.contains(kPending + kEntries)) {
        record.pending = part(kPending, true);
        logState(kLogSize, kLogXxh3, record.logSize, record.logHash);
        if (values.contains(kLogSizeBefore))
            logState(kLogSizeBefore, kLogXxh3Before, record.logSizeBefore, record.logHashBefore);
        // A save in progress writes what a saved log was known to hold and more: a pending state
        // shorter than the known one contradicts it (whether it begins with the known state's bytes
        // is told once the upload is read).
        ok = ok && record.pending->entries >= record.known.entries && record.pending->bytes >= record.known.bytes;
    }
    return ok ? Found::Record : Found::Unreadable;
}

} // namespace

HandheldFiles::TakeResult HandheldFiles::TakeUpload(const QString& folder, QByteArrayView read)
{
    const QString upload = UploadPath(folder);
    TakeResult result;
    switch (HoldsExactly(upload, read)) {
    case Same::Unknown:
        // Whether this is the upload read cannot be told: it waits, unmerged, for the next start.
        result.problem = QStringLiteral("\"%1\" could not be read again").arg(QFileInfo(upload).fileName());
        return result;
    case Same::Yes: {
        // One rename that replaces the target: there is never a moment without either name, and a
        // failure leaves both files as they were. (The companion writing a new upload in the moment
        // between the look and the rename is the one case no file system call rules out.)
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(upload).toStdString()),
                                std::filesystem::path(QFile::encodeName(PreviousUploadPath(folder)).toStdString()),
                                error);
        if (error) {
            result.problem = QString::fromStdString(error.message());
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
    // The companion wrote a new upload since this one was read, or took it away: the file there is
    // no upload that was merged, so it keeps its name. The bytes read are kept under the merged
    // one's name, written whole before they replace the older one.
    result.outcome = Taken::SetAside;
    const QFileInfo now(upload);
    result.newUploadWaits = now.exists() || now.isSymLink();
    QSaveFile previous(PreviousUploadPath(folder));
    if (!previous.open(QIODevice::WriteOnly) || previous.write(read.data(), read.size()) != read.size() ||
        !previous.commit())
        result.problem = previous.errorString();
    return result;
}

bool HandheldFiles::Settle(MergedRecord& record, qint64 logSize, quint64 logHash)
{
    if (!record.pending)
        return false;
    const bool saved = record.logSize >= 0 && logSize == record.logSize && logHash == record.logHash;
    // The log holds exactly what it held when the entries were merged: none of them reached it.
    const bool neverSaved =
        !saved && record.logSizeBefore >= 0 && logSize == record.logSizeBefore && logHash == record.logHashBefore;
    if (!saved && !neverSaved)
        return false;
    if (saved)
        record.known = *record.pending;
    record.pending.reset();
    ForgetLogStates(record);
    return true;
}

QString HandheldFiles::UploadKey(const QString& folder)
{
    // The folder, not "Palm Log" itself: the companion may replace the file, link or not, and it is
    // the same upload's place all the same. Its links are followed whether or not what they lead to
    // is there at this start, so that the record of an upload is found while its folder is away.
    return QDir(ResolvedPath(folder)).filePath(QStringLiteral("Palm Log"));
}

QString HandheldFiles::RecordPath(const QString& folder)
{
    return RecordPathOfKey(UploadKey(folder));
}

QString HandheldFiles::UnresolvedRecordPath(const QString& folder)
{
    return RecordPathOfKey(UnresolvedKey(folder));
}

HandheldFiles::MergedRecord HandheldFiles::RecordOf(const MergedUpload& upload)
{
    MergedRecord record;
    record.upload = upload.key.isEmpty() ? UploadKey(upload.folder) : upload.key;
    record.known = upload.known;
    record.pending =
        PartOf(QByteArrayView(upload.bytes).first(upload.entriesBytes), qint64(upload.entries), upload.log);
    record.logSizeBefore = upload.logSizeBefore;
    record.logHashBefore = upload.logHashBefore;
    return record;
}

QString HandheldFiles::WriteRecord(const QString& folder, const MergedRecord& record)
{
    MergedRecord named = record;
    if (named.upload.isEmpty())
        named.upload = UploadKey(folder);
    const QString path = RecordPathOfKey(named.upload);
    const QString why = WriteRecordAt(path, named);
    if (!why.isEmpty())
        return why;
    // The previous version's record of the same upload, under the name it gave it, says less than
    // this one now: left behind, it would be read once this one is gone.
    const QString unresolved = UnresolvedRecordPath(folder);
    if (!unresolved.isEmpty() && unresolved != path &&
        (QFileInfo::exists(unresolved) || QFileInfo(unresolved).isSymLink()))
        QFile::remove(unresolved);
    return {};
}

QString HandheldFiles::WriteRecordAt(const QString& path, const MergedRecord& record)
{
    if (beforeWriteRecord)
        beforeWriteRecord(record);
    if (path.isEmpty())
        return QStringLiteral("there is no preferences folder");
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("the folder \"%1\" could not be made").arg(QDir::toNativeSeparators(info.absolutePath()));
    // An empty folder in the record's place (nothing else of this program makes one) would refuse
    // the rename below for ever.
    if (info.isDir() && !info.isSymLink())
        QDir().rmdir(path);
    const auto line = [](const QString& key, const QString& value) {
        return key + QLatin1Char('=') + value + QLatin1Char('\r');
    };
    const auto part = [&](const QString& prefix, const UploadPart& p) {
        QString text = line(prefix + kEntries, QString::number(p.entries)) +
                       line(prefix + kMerged, QString::number(p.bytes)) +
                       line(prefix + kDigest, QString::fromLatin1(p.digest)) + line(prefix + kLog, p.log);
        if (p.hashed) {
            QStringList hashes;
            hashes.reserve(p.entryHashes.size());
            for (const quint64 hash : p.entryHashes)
                hashes.append(Hex(hash));
            text += line(prefix + kEntryXxh3, hashes.join(QLatin1Char(',')));
        }
        return text;
    };
    QString text = line(kUpload, record.upload) + part(QString(), record.known);
    if (record.known.setAside)
        text += line(kSetAside, QStringLiteral("1"));
    if (record.pending) {
        text += part(kPending, *record.pending) + line(kLogSize, QString::number(record.logSize)) +
                line(kLogXxh3, Hex(record.logHash));
        if (record.logSizeBefore >= 0) {
            text += line(kLogSizeBefore, QString::number(record.logSizeBefore)) +
                    line(kLogXxh3Before, Hex(record.logHashBefore));
        }
    }
    return WriteWhole(path, text.toUtf8());
}

std::optional<QByteArray> HandheldFiles::RecordBytes(const QString& folder)
{
    return RecordFileBytes(RecordPath(folder));
}

void HandheldFiles::PutRecordBack(const QString& folder, const std::optional<QByteArray>& before,
                                  const std::optional<QByteArray>& written)
{
    const QString path = RecordPath(folder);
    // With none before, the record written stays: it says no more than that its entries are to be
    // looked for (the merge writes one before any save, so this is a record that was lost).
    if (path.isEmpty() || !before || !written || RecordBytes(folder) != written)
        return;
    WriteWhole(path, *before);
}

void HandheldFiles::RemoveRecord(const QString& folder)
{
    for (const QString& path : {RecordPath(folder), UnresolvedRecordPath(folder)}) {
        if (!path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
            QFile::remove(path);
    }
    // The record of an earlier version goes once the program keeps its own: left behind, it would
    // be about whatever upload comes next.
    const QString old = OldRecordPath(folder);
    if (QFileInfo::exists(old) || QFileInfo(old).isSymLink())
        QFile::remove(old);
}

namespace {

// The record about the upload in `folder`: under the name this version gives the upload, or under
// the previous version's, or in the Palm folder where earlier versions kept it (`inPalmFolder`).
Found FindRecord(const QString& folder, HandheldFiles::MergedRecord& record, bool& inPalmFolder)
{
    inPalmFolder = false;
    Found found = Found::Nothing;
    const QString path = HandheldFiles::RecordPath(folder);
    const QString unresolved = HandheldFiles::UnresolvedRecordPath(folder);
    if (!path.isEmpty())
        found = ReadRecord(path, false, record);
    if (found == Found::Nothing && !unresolved.isEmpty() && unresolved != path)
        found = ReadRecord(unresolved, false, record);
    if (found == Found::Nothing) {
        inPalmFolder = true;
        found = ReadRecord(HandheldFiles::OldRecordPath(folder), true, record);
    }
    return found;
}

// Settles a pending state against the log file it names as it is on disk now. The log just opened
// is that file as it was read, hashed already; any other is read for its hash.
bool SettleAgainstLog(HandheldFiles::MergedRecord& record)
{
    if (!record.pending || (record.logSize < 0 && record.logSizeBefore < 0))
        return false;
    const QString log = QFileInfo(record.pending->log).absoluteFilePath();
    const LogDiskState state = LogFile::openDiskState.path == log && LogFile::openDiskState.size >= 0
                                   ? LogFile::openDiskState
                                   : LogFile::DiskStateOf(log);
    return state.exists && HandheldFiles::Settle(record, state.size, state.hash);
}

// Whether the file at path begins with the bytes `part` names.
bool BeginsWith(const QString& path, const HandheldFiles::UploadPart& part)
{
    Platform::RegularFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() < part.bytes)
        return false;
    const QByteArray bytes = file.read(part.bytes);
    return bytes.size() == part.bytes && Digest(bytes) == part.digest;
}

} // namespace

void HandheldFiles::SettleRecords(const QString& log)
{
    const QString prefs = Platform::PreferencesFolder();
    if (prefs.isEmpty())
        return;
    const QString only = log.isEmpty() ? QString() : QFileInfo(log).absoluteFilePath();
    // Every record this program keeps, under whatever name a version gave it (a digest: 64 hexadecimal
    // digits), whether or not its upload's folder can be reached now. Earlier versions' records in
    // the Palm folder say nothing a log file can make true.
    QDirIterator records(prefs + kRecordFolder, QDir::Files | QDir::Hidden | QDir::System);
    while (records.hasNext()) {
        const QString path = records.next();
        const QString name = records.fileName();
        const auto hexDigit = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); };
        if (name.size() != 64 || !std::all_of(name.cbegin(), name.cend(), hexDigit))
            continue;
        MergedRecord record;
        if (ReadRecord(path, false, record) != Found::Record || !record.pending)
            continue;
        if (!only.isEmpty() && QFileInfo(record.pending->log).absoluteFilePath() != only)
            continue;
        if (SettleAgainstLog(record))
            WriteRecordAt(path, record);
    }
}

HandheldFiles::Held HandheldFiles::AlreadyMerged(const MergedUpload& now)
{
    const QByteArrayView upload = now.bytes;
    const QByteArrayView entriesBytes = upload.first(now.entriesBytes);
    const QString key = now.key.isEmpty() ? UploadKey(now.folder) : now.key;
    Held held;
    held.record.upload = key;
    held.record.known = PartOf({}, 0, now.log);

    MergedRecord record;
    bool inPalmFolder = false;
    const Found found = FindRecord(now.folder, record, inPalmFolder);
    // From here on, every entry that a log may hold is looked for in the log; the record written
    // before the merge says as much, so that a program that ends before its save looks again.
    const auto lookFor = [&](Unsure why, qsizetype known) {
        held.why = why;
        held.entries = known;
        held.maybe = now.entries;
        // Nothing of a record that cannot be read is kept.
        if (why == Unsure::Unreadable)
            held.record.known = PartOf({}, 0, now.log);
        held.record.pending = PartOf(entriesBytes, qint64(now.entries), now.log);
        ForgetLogStates(held.record);
        return held;
    };
    if (found == Found::Unreadable)
        return lookFor(Unsure::Unreadable, 0);
    if (found == Found::Nothing ||
        (!inPalmFolder && record.upload != key && record.upload != UnresolvedKey(now.folder)))
        return held;
    record.upload = key;

    const auto begins = [&](const UploadPart& part) {
        return part.bytes <= upload.size() && Digest(upload.first(qsizetype(part.bytes))) == part.digest;
    };
    // The entries the bytes a part names hold must be as many as it says, or the record contradicts
    // itself and nothing it says can be believed. An earlier version's record named the bytes read,
    // sports and all, without a count: the count is taken from them.
    const auto agrees = [&](UploadPart& part) {
        const QList<QString> entries = MergeFile::Parse(upload.first(qsizetype(part.bytes)), true, QString()).entries;
        const qint64 counted = entries.size();
        if (part.entries < 0)
            part.entries = counted;
        return part.entries == counted && (!part.hashed || part.entryHashes.first(counted) == EntryHashes(entries));
    };
    // The upload's entries told apart by their text, against the entries the record names: one that a
    // saved log holds is held there as the user left it (deleted or corrected in the log, it is not
    // brought back), one that a save not seen to finish may hold is looked for in the log, and any
    // other is merged. For an upload whose bytes no longer begin as the record says (the companion
    // rewrote it with other line ends, cut it short, changed an entry), or a record that knows
    // entries of an earlier upload of which this one is a rewrite.
    const auto byEntry = [&](const MergedRecord& r, bool knownBegun) {
        QHash<quint64, qsizetype> known;
        QHash<quint64, qsizetype> pending;
        for (const quint64 hash : r.known.entryHashes)
            ++known[hash];
        if (r.pending) {
            for (const quint64 hash : r.pending->entryHashes)
                ++pending[hash];
        }
        const QList<QString> entries = MergeFile::Parse(entriesBytes, true, QString()).entries;
        bool maybe = false;
        for (const QString& entry : entries) {
            const quint64 hash = EntryHash(entry);
            Entry kind = Entry::Fresh;
            if (known.value(hash) > 0) {
                --known[hash];
                // A pending state begins with the known one: this entry is among its own too.
                if (pending.value(hash) > 0)
                    --pending[hash];
                kind = Entry::Held;
                ++held.entries;
            } else if (pending.value(hash) > 0) {
                --pending[hash];
                kind = Entry::Maybe;
                maybe = true;
            }
            held.byEntry.append(kind);
        }
        held.maybe = held.entries + std::count(held.byEntry.cbegin(), held.byEntry.cend(), Entry::Maybe);
        // Held beyond the first entries the known bytes hold: told by the entries' text.
        const qsizetype first = knownBegun ? std::min(qsizetype(r.known.entries), held.entries) : 0;
        held.why = maybe ? Unsure::Unsettled : held.entries > first ? Unsure::Changed : Unsure::No;
        // What a saved log holds is kept, by the entries' text where the upload's bytes no longer
        // begin with the known state's; the entries a save may hold are looked for again until a
        // save says what it holds.
        held.record = r;
        if (!knownBegun) {
            held.record.known = PartOf({}, 0, now.log);
            held.record.known.entryHashes = r.known.entryHashes;
        }
        held.record.pending.reset();
        if (maybe)
            held.record.pending = PartOf(entriesBytes, qint64(now.entries), now.log);
        ForgetLogStates(held.record);
        return held;
    };
    const auto countsEntries = [](const MergedRecord& r) {
        return r.known.hashed && (!r.pending || r.pending->hashed);
    };
    // A save that came true is what the log holds now; one known never to have reached the disk
    // leaves what was known before it.
    SettleAgainstLog(record);
    // A state that names some of the upload's first bytes, which "Palm Log" begins with ...
    const auto begun = [&](const UploadPart& part) { return part.bytes > 0 && begins(part); };
    // ... or an upload that was settled: kept as "Palm Log (previous)" by this program, or found
    // there now (renamed by this program or another copy of it, once a saved log held it).
    const auto settled = [&](const UploadPart& part) {
        return part.bytes > 0 && (part.setAside || BeginsWith(PreviousUploadPath(now.folder), part));
    };
    const bool pendingBegun = record.pending && begun(*record.pending);
    // A save in progress writes the entries a saved log was known to hold and more after them.
    if (pendingBegun && !begins(record.known))
        return lookFor(Unsure::Unreadable, 0);
    if (!begun(record.known) && !pendingBegun &&
        (settled(record.known) || (record.pending && settled(*record.pending)))) {
        // The "Palm Log" here begins with neither state's bytes, and the upload they name was settled:
        // this is another upload, of which no log holds anything.
        return held;
    }
    if (!begins(record.known))
        return countsEntries(record) ? byEntry(record, false) : lookFor(Unsure::Changed, 0);
    if (!agrees(record.known))
        return lookFor(Unsure::Unreadable, 0);
    // Entries of an earlier upload of which this one is a rewrite, known by their text.
    if (countsEntries(record) && record.known.entryHashes.size() > record.known.entries) {
        if (pendingBegun && !agrees(*record.pending))
            return lookFor(Unsure::Unreadable, 0);
        return byEntry(record, true);
    }
    held.record = record;
    held.entries = std::min(qsizetype(record.known.entries), now.entries);
    held.maybe = held.entries;
    if (record.pending) {
        if (!begins(*record.pending))
            return countsEntries(record) ? byEntry(record, true) : lookFor(Unsure::Changed, held.entries);
        if (!agrees(*record.pending))
            return lookFor(Unsure::Unreadable, 0);
        held.maybe = std::max(held.entries, std::min(qsizetype(record.pending->entries), now.entries));
        held.record.pending = record.pending;
        if (held.maybe > held.entries)
            held.why = Unsure::Unsettled;
    }
    return held;
}

HandheldFiles::TakeResult HandheldFiles::UploadSaved(const MergedUpload& merged, qint64 logSize, quint64 logHash)
{
    if (beforeTake)
        beforeTake(merged.folder);
    TakeResult taken = TakeUpload(merged.folder, merged.bytes);
    if (taken.outcome == Taken::Renamed) {
        RemoveRecord(merged.folder);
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
        taken.recordProblem = WriteRecord(merged.folder, record);
    }
    return taken;
}

HandheldFiles::AppendResult HandheldFiles::AppendToDownload(const QString& folder, const QString& record)
{
    const QString path = DownloadPath(folder);
    const QFileInfo info(path);
    if (info.exists() && info.isFile() && !info.isWritable())
        return {Appended::ReadOnly, info.fileName() + QStringLiteral(" is a read-only file!")};

    QByteArray line = record.toUtf8();
    for (char& c : line) {
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    }
    line += '\r';

    // A named pipe in its place would hold every saved entry until another program read it.
    Platform::RegularFile file(path);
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
