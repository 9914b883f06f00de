// A log that the reader could not take whole (a NUL byte dropped, a line of megabytes cut, rows past
// a table's end...) is saved without what it left out. Before its file is replaced for the first
// time, the file is copied as it was found to a name of its own beside it, so the user can still go
// back to every byte of it; no later save touches that copy.

#include "app/LogFile.h"
#include "platform/FileSystem.h"
#include "platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a name leads to, through every link: the file a save replaces.
QFileInfo FileBehind(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info : QFileInfo(canonical);
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

bool LogFile::KeepsAsFound(const QString& path)
{
    return !keepAsFound.isEmpty() && SameFile(keepAsFound, path);
}

QString LogFile::AsFoundPath(const QString& logPath)
{
    const QFileInfo file = FileBehind(logPath);
    const QString name = file.fileName();
    // The extension stays last, so the copy opens as a log of the same kind.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QDir folder = file.absoluteDir();
    for (int n = 1;; ++n) {
        const QString mark = n == 1 ? QStringLiteral(" (as found)") : QStringLiteral(" (as found %1)").arg(n);
        const QString candidate = folder.filePath(stem + mark + extension);
        // A link that leads nowhere is a name taken all the same.
        const QFileInfo there(candidate);
        if (!there.exists() && !there.isSymLink())
            return candidate;
    }
}

QString LogFile::AsFoundNotice(const QString& logPath)
{
    return QStringLiteral("The log's first save keeps the file as it was found, unchanged, beside it as \"%1\".")
        .arg(QFileInfo(AsFoundPath(logPath)).fileName());
}

QString LogFile::KeptAsFoundNotice(const QString& logPath, const QString& copyPath)
{
    return QStringLiteral("\"%1\" as it was found, with what the log could not read, is kept unchanged as \"%2\"; "
                          "later saves leave that copy as it is.")
        .arg(QFileInfo(logPath).fileName(), Shown(copyPath));
}

void LogFile::NoteSaved(const SaveRequest& request, const SaveResult& result)
{
    if (!result.keptAsFound.isEmpty() || (result.ok && request.keepAsFound))
        keepAsFound.clear();
}

bool LogFile::CopyAsFound(const QString& logPath, QString& copyPath, QString& why)
{
    copyPath.clear();
    QFile in(FileBehind(logPath).absoluteFilePath());
    // A file that is gone has nothing left to keep.
    if (!in.exists())
        return true;
    struct stat st
    {
    };
    if (!in.open(QIODevice::ReadOnly) || ::fstat(in.handle(), &st) != 0) {
        why = QStringLiteral("the file as it was found could not be read to keep a copy of it (%1)")
                  .arg(in.errorString());
        return false;
    }
    // The copy is staged (unnamed, where the file system allows) and takes its own name only once it
    // is whole and on the disk: a program that ends half way never leaves a cut copy that passes for
    // the file as it was. It is staged as a save of the log is, so that the next opening of the log
    // removes whatever such an end left under a staged name (RemoveSaveLeftovers).
    Platform::StagedFile staged(FileBehind(logPath).absoluteFilePath());
    QFileDevice& out = staged.Device();
    const auto fail = [&](const QString& reason) {
        why = QStringLiteral("the file as it was found could not be kept as \"%1\" (%2)")
                  .arg(Shown(AsFoundPath(logPath)), reason);
        return false;
    };
    if (!staged.Open(0600))
        return fail(staged.ErrorString());
    // The copy holds what the log holds: it is no more readable to others than the log itself.
    if (::fchmod(staged.Handle(), st.st_mode & 0777) != 0)
        return fail(QStringLiteral("its permissions could not be set"));
    // Copied in chunks: a big log needs no second copy of itself in memory.
    QByteArray chunk(kReadChunkBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0)
            return fail(in.errorString());
        if (got == 0)
            break;
        if (out.write(chunk.constData(), got) != got)
            return fail(out.errorString());
        if (whileCopyingAsFound)
            whileCopyingAsFound(logPath);
    }
    // On the disk before the file it keeps is replaced.
    if (!out.flush() || !Platform::FileSystem::SyncFile(staged.Handle()))
        return fail(out.errorString());
    // The name is taken only where no file is: another program making a file of that name at the
    // same moment is never overwritten, the next free name is tried instead.
    for (int tries = 0; tries < 100; ++tries) {
        const QString candidate = AsFoundPath(logPath);
        if (staged.CommitAsNew(candidate)) {
            copyPath = candidate;
            return true;
        }
        if (errno != EEXIST)
            return fail(staged.ErrorString());
    }
    why = QStringLiteral("no free name was found beside it to keep the file as it was found");
    return false;
}
