#include "journal/Picture.h"

#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QImageReader>

namespace Journal {

bool PictureFileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

std::shared_ptr<Picture> OpenPicture(const QString& path, int limitMB)
{
    // Only a plain file is read: a named pipe of a picture's name would hold the window until
    // another program wrote to it.
    Platform::RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // The limit is Qt's own for every image reader; it is set for each picture the log names, so
    // a hostile file cannot make the reader claim gigabytes, whatever was set before.
    const int previousLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(limitMB);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    QImage image;
    const bool read = reader.read(&image);
    QImageReader::setAllocationLimit(previousLimit);
    if (!read || image.isNull())
        return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->image = std::move(image);
    return picture;
}

} // namespace Journal
