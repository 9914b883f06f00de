#include "app/HandheldFiles.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

QString HandheldFiles::TakeUpload(const QString& folder)
{
    // One rename that replaces the target: there is never a moment without either name, and a
    // failure leaves both files as they were.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(UploadPath(folder)).toStdString()),
                            std::filesystem::path(QFile::encodeName(PreviousUploadPath(folder)).toStdString()), error);
    if (!error)
        return {};
    return QString::fromStdString(error.message());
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
