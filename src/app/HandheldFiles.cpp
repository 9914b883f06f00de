#include "app/HandheldFiles.h"

#include "platform/RegularFile.h"

#include "app/LogFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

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
const QString kMerged = QStringLiteral("Merged=");
const QString kDigest = QStringLiteral("SHA-256=");
const QString kLog = QStringLiteral("Log=");
const QString kSaved = QStringLiteral("Saved=");
const QString kLogSize = QStringLiteral("Log Size=");
const QString kLogHash = QStringLiteral("Log Hash=");

std::optional<HandheldFiles::MergedRecord> ReadRecord(const QString& folder)
{
    Platform::RegularFile file(HandheldFiles::RecordPath(folder));
    if (file.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    HandheldFiles::MergedRecord record;
    int found = 0;
    bool ok = true;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
        const auto value = [&](const QString& key) { return line.sliced(key.size()); };
        bool number = true;
        if (line.startsWith(kMerged)) {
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
    if (!ok || found != 6 || record.bytes <= 0 || record.digest.isEmpty())
        return std::nullopt;
    return record;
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

HandheldFiles::MergedRecord HandheldFiles::RecordOf(QByteArrayView merged, const QString& log)
{
    MergedRecord record;
    record.bytes = merged.size();
    record.digest = Digest(merged);
    record.log = log;
    return record;
}

bool HandheldFiles::WriteRecord(const QString& folder, const MergedRecord& record)
{
    const QString text = kMerged + QString::number(record.bytes) + QLatin1Char('\r') + kDigest +
                         QString::fromLatin1(record.digest) + QLatin1Char('\r') + kLog + record.log +
                         QLatin1Char('\r') + kSaved + QLatin1Char(record.saved ? '1' : '0') + QLatin1Char('\r') +
                         kLogSize + QString::number(record.logSize) + QLatin1Char('\r') + kLogHash +
                         QString::number(record.logHash) + QLatin1Char('\r');
    QSaveFile file(RecordPath(folder));
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void HandheldFiles::RemoveRecord(const QString& folder)
{
    const QString path = RecordPath(folder);
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

qsizetype HandheldFiles::AlreadyMerged(const QString& folder, QByteArrayView upload)
{
    const std::optional<MergedRecord> record = ReadRecord(folder);
    if (!record) {
        RemoveRecord(folder);
        return 0;
    }
    // The record is about this upload when the upload begins with the bytes it names; and a log holds
    // them when its save succeeded, or left the log file as the record says it would.
    bool holds = record->bytes <= upload.size() && Digest(upload.first(qsizetype(record->bytes))) == record->digest;
    if (holds && !record->saved) {
        const LogDiskState log = LogFile::DiskStateOf(record->log);
        holds = log.exists && log.size == record->logSize && log.hash == record->logHash;
    }
    if (!holds) {
        RemoveRecord(folder);
        return 0;
    }
    return qsizetype(record->bytes);
}

HandheldFiles::TakeResult HandheldFiles::UploadSaved(const QString& folder, QByteArrayView merged, const QString& log)
{
    if (beforeTake)
        beforeTake(folder);
    const TakeResult taken = TakeUpload(folder, merged);
    if (taken.outcome == Taken::Renamed || taken.outcome == Taken::SetAside) {
        RemoveRecord(folder);
    } else {
        // "Palm Log" stays: the next start merges only what comes after the bytes a saved log holds.
        MergedRecord record = RecordOf(merged, log);
        record.saved = true;
        WriteRecord(folder, record);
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
