#include "app/HandheldFiles.h"

#include "platform/RegularFile.h"

#include "app/LogFile.h"
#include "app/MergeFile.h"
#include "platform/PreferencesFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include <unistd.h>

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

// The record's lines: a key, "=" and its value, each line ended by a carriage return.
const QString kUpload = QStringLiteral("Upload=");
const QString kEntries = QStringLiteral("Entries=");
const QString kMerged = QStringLiteral("Merged=");
const QString kDigest = QStringLiteral("SHA-256=");
const QString kLog = QStringLiteral("Log=");
const QString kSaved = QStringLiteral("Saved=");
const QString kLogSize = QStringLiteral("Log Size=");
const QString kLogHash = QStringLiteral("Log Hash=");

// The folder beside the preferences file that holds one record per upload.
const QString kRecordFolder = QStringLiteral("Strivelog Merged Uploads");

QString UploadKey(const QString& folder)
{
    return QFileInfo(HandheldFiles::UploadPath(folder)).absoluteFilePath();
}

enum class Found { Nothing, Unreadable, Record };

// The record at path. Earlier versions wrote theirs in the Palm folder, without the upload's path or
// its count of entries (`old`): what they name is the upload's first bytes.
Found ReadRecord(const QString& path, bool old, HandheldFiles::MergedRecord& record)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Found::Nothing;
    Platform::RegularFile file(path);
    if (!info.isFile() || info.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly))
        return Found::Unreadable;
    const QByteArray bytes = file.readAll();
    if (!bytes.isValidUtf8())
        return Found::Unreadable;
    int found = 0;
    bool ok = true;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
        const auto value = [&](const QString& key) { return line.sliced(key.size()); };
        bool number = true;
        if (line.startsWith(kUpload)) {
            record.upload = value(kUpload);
        } else if (line.startsWith(kEntries)) {
            record.entries = value(kEntries).toLongLong(&number);
        } else if (line.startsWith(kMerged)) {
            record.bytes = value(kMerged).toLongLong(&number);
        } else if (line.startsWith(kDigest)) {
            record.digest = value(kDigest).toLatin1();
        } else if (line.startsWith(kLog)) {
            record.log = value(kLog);
        } else if (line.startsWith(kSaved)) {
            record.saved = value(kSaved) == QLatin1String("1");
        } else if (line.startsWith(kLogSize)) {
            record.logSize = value(kLogSize).toLongLong(&number);
        } else if (line.startsWith(kLogHash)) {
            record.logHash = value(kLogHash).toULongLong(&number);
        } else {
            continue;
        }
        ok = ok && number;
        ++found;
    }
    if (!ok || found != (old ? 6 : 8) || record.bytes < 0 || record.entries < 0 || record.digest.size() != 64)
        return Found::Unreadable;
    return Found::Record;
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

QString HandheldFiles::RecordPath(const QString& folder)
{
    const QString prefs = Platform::PreferencesFolder();
    if (prefs.isEmpty())
        return {};
    return prefs + kRecordFolder + QLatin1Char('/') + QString::fromLatin1(Digest(UploadKey(folder).toUtf8()));
}

HandheldFiles::MergedRecord HandheldFiles::RecordOf(const MergedUpload& upload)
{
    MergedRecord record;
    record.upload = UploadKey(upload.folder);
    record.entries = upload.entries;
    record.bytes = upload.entriesBytes;
    record.digest = Digest(QByteArrayView(upload.bytes).first(upload.entriesBytes));
    record.log = upload.log;
    return record;
}

QString HandheldFiles::WriteRecord(const QString& folder, const MergedRecord& record)
{
    if (beforeWriteRecord)
        beforeWriteRecord(record);
    const QString path = RecordPath(folder);
    if (path.isEmpty())
        return QStringLiteral("there is no preferences folder");
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("the folder \"%1\" could not be made").arg(QDir::toNativeSeparators(info.absolutePath()));
    // An empty folder in the record's place (nothing else of this program makes one) would refuse
    // the rename below for ever.
    if (info.isDir() && !info.isSymLink())
        QDir().rmdir(path);
    const QString text = kUpload + record.upload + QLatin1Char('\r') + kEntries + QString::number(record.entries) +
                         QLatin1Char('\r') + kMerged + QString::number(record.bytes) + QLatin1Char('\r') + kDigest +
                         QString::fromLatin1(record.digest) + QLatin1Char('\r') + kLog + record.log +
                         QLatin1Char('\r') + kSaved + QLatin1Char(record.saved ? '1' : '0') + QLatin1Char('\r') +
                         kLogSize + QString::number(record.logSize) + QLatin1Char('\r') + kLogHash +
                         QString::number(record.logHash) + QLatin1Char('\r');
    const QByteArray bytes = text.toUtf8();
    // A new file, whole on the disk before it takes the record's name: a program that ends half way
    // leaves the record as it was, and a link in the record's place is replaced, never written
    // through.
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

void HandheldFiles::RemoveRecord(const QString& folder)
{
    const QString path = RecordPath(folder);
    if (!path.isEmpty() && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        QFile::remove(path);
    // The record of an earlier version goes once the program keeps its own: left behind, it would
    // be about whatever upload comes next.
    const QString old = OldRecordPath(folder);
    if (QFileInfo::exists(old) || QFileInfo(old).isSymLink())
        QFile::remove(old);
}

HandheldFiles::Held HandheldFiles::AlreadyMerged(const QString& folder, QByteArrayView upload)
{
    Held held;
    MergedRecord record;
    const QString path = RecordPath(folder);
    Found found = path.isEmpty() ? Found::Nothing : ReadRecord(path, false, record);
    bool old = false;
    if (found == Found::Nothing) {
        found = ReadRecord(OldRecordPath(folder), true, record);
        old = true;
    }
    if (found == Found::Unreadable) {
        held.unreadable = true;
        RemoveRecord(folder);
        return held;
    }
    // The record is about this upload when it names its path and the upload begins with the bytes
    // it names; and a log holds them when its save succeeded, or left the log file as the record
    // says it would.
    bool holds = found == Found::Record && (old || record.upload == UploadKey(folder)) &&
                 record.bytes <= upload.size() && Digest(upload.first(qsizetype(record.bytes))) == record.digest;
    if (holds && old) {
        // An earlier version named the bytes read, sports and all, and hashed the log in a way no
        // later process repeats: only a save it knew to have succeeded counts, for the entries
        // those bytes hold.
        holds = record.saved;
        record.upload = UploadKey(folder);
        record.entries = MergeFile::Parse(upload.first(qsizetype(record.bytes)), true, QString()).entries.size();
    }
    if (holds && !record.saved) {
        const LogDiskState log = LogFile::DiskStateOf(record.log);
        holds = log.exists && log.size == record.logSize && log.hash == record.logHash;
    }
    if (!holds) {
        RemoveRecord(folder);
        return held;
    }
    held.entries = qsizetype(record.entries);
    held.record = record;
    return held;
}

HandheldFiles::TakeResult HandheldFiles::UploadSaved(const MergedUpload& merged)
{
    if (beforeTake)
        beforeTake(merged.folder);
    TakeResult taken = TakeUpload(merged.folder, merged.bytes);
    if (taken.outcome == Taken::Renamed) {
        RemoveRecord(merged.folder);
    } else {
        // "Palm Log" stays, or may be back once its folder is: the next start merges only the
        // entries that come after those a saved log holds.
        MergedRecord record = RecordOf(merged);
        record.saved = true;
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
