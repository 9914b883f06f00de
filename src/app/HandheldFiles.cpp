#include "app/HandheldFiles.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

namespace {

enum class Same { Yes, No, Unknown };

// Whether the file at path holds exactly `bytes`; Unknown when it cannot be read now.
Same HoldsExactly(const QString& path, QByteArrayView bytes)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Same::No;
    Platform::RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Same::Unknown;
    if (file.size() != bytes.size())
        return Same::No;
    constexpr qint64 kChunk = qint64(1) << 20;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qsizetype at = 0;
    for (;;) {
        const qint64 got = file.read(chunk.data(), kChunk);
        if (got < 0)
            return Same::Unknown;
        if (got == 0)
            return at == bytes.size() ? Same::Yes : Same::No;
        if (at + got > bytes.size() || bytes.sliced(at, qsizetype(got)) != QByteArrayView(chunk.constData(), got))
            return Same::No;
        at += qsizetype(got);
    }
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
