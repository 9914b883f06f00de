#pragma once

// The picture an entry names, as the Journal page shows it and the printed journal prints it
// (Globals::displayedPicture, and its copy Globals::viewBuffer).

#include <QImage>
#include <QString>
#include <memory>

struct Picture
{
    QImage image;
};

namespace Journal {

// The most memory one picture may take once decoded, in megabytes: a file that declares a
// larger image is refused before anything is allocated for it.
inline constexpr int kPictureAllocationLimitMB = 256;

// Whether a file exists at `path` (a folder is no file).
bool PictureFileExists(const QString& path);
// Opens the file at `path` as a picture, its decoded size held to `limitMB` megabytes; nothing
// when the file holds no picture this program can read, or a larger one.
std::shared_ptr<Picture> OpenPicture(const QString& path, int limitMB = kPictureAllocationLimitMB);

} // namespace Journal
