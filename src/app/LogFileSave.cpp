#include "app/LogFile.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {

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
        const int number = errno;
        const QString qt = file.errorString();
        if (!qt.isEmpty() && qt != QLatin1String("Unknown error"))
            return qt;
        if (number != 0)
            return QString::fromLocal8Bit(std::strerror(number));
        return QStringLiteral("the system gave no reason");
    }
};

LogFile::SaveResult CannotSave(const QString& path, const QString& why)
{
    LogFile::SaveResult r;
    r.message =
        QStringLiteral("Could not save the log to \"%1\": %2. The file on disk was not changed.").arg(Shown(path), why);
    return r;
}

// Stages a copy of the log file as last saved at the backup path: the copy is written completely
// beside the old backup and replaces it only when committed, so a failed copy leaves the old backup.
std::unique_ptr<QSaveFile> StageBackup(const QString& logPath, const QString& backupPath, QStringList& warnings)
{
    const QFileInfo old(logPath);
    // A log never saved before (a new log) has nothing to copy.
    if (!old.exists())
        return nullptr;
    const auto warn = [&](const QString& why) {
        warnings << QStringLiteral("The backup copy \"%1\" could not be made: %2. The log was saved without it.")
                        .arg(Shown(backupPath), why);
    };
    QFile in(logPath);
    if (!old.isFile() || !in.open(QIODevice::ReadOnly)) {
        warn(old.isFile() ? in.errorString() : QStringLiteral("the log is not a plain file"));
        return nullptr;
    }
    auto backup = std::make_unique<QSaveFile>(backupPath);
    if (!backup->open(QIODevice::WriteOnly)) {
        warn(backup->errorString());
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
        if (backup->write(chunk.constData(), got) != got) {
            warn(backup->errorString());
            return nullptr; // the unfinished copy is removed with its QSaveFile
        }
    }
    if (!backup->flush()) {
        warn(backup->errorString());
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

LogFile::SaveResult LogFile::Save(const SaveRequest& request)
{
    const QString& path = request.path;
    const QFileInfo target(path);

    // Writing only the selection over the open log's own file would cut the log down to the selection
    // while the log in memory still holds every entry.
    const QString openPath = Globals::openFileInfo.filePath();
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

    const LogView log = LogView::OfGlobals();
    SaveResult result;
    std::unique_ptr<QSaveFile> backup;
    if (request.backup) {
        const QString backupPath = BackupPath(path);
        if (!backupPath.isEmpty())
            backup = StageBackup(path, backupPath, result.warnings);
    }

    // The new log goes to a temporary file in the same folder; only a file written completely is
    // renamed over the old one. The backup copy, staged the same way, replaces the old backup only
    // after the log is in place: on any failure before that both staged files are discarded when
    // they go out of scope, so the old log and its backup stay as they were.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return CannotSave(path, out.errorString());
    {
        const SystemError error;
        if (!WriteTo(out, log, request.selectedOnly) || !out.flush())
            return CannotSave(path, error.Text(out));
    }
    {
        const SystemError error;
        if (!out.commit())
            return CannotSave(path, error.Text(out));
    }
    if (backup) {
        const SystemError error;
        if (!backup->commit()) {
            result.warnings << QStringLiteral("The log was saved, but its backup copy \"%1\" could not be updated: "
                                              "%2. The older backup copy was kept.")
                                   .arg(Shown(BackupPath(path)), error.Text(*backup));
        }
    }

    result.ok = true;
    return result;
}
