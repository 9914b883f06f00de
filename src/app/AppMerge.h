#pragma once

// The two steps every merge takes, File > Merge of a log as the handheld's upload
// (src/handheld/AppUpload.cpp).

#include "app/MergeFile.h"

#include <QString>

namespace AppMerge {

// Brings the entries read from a file into the open log.
void InsertRead(const MergeFile::ReadResult& read);
// Says what was refused or mended; once the wait cursor is gone.
void TellRead(const MergeFile::ReadResult& read, const QString& fileName);

} // namespace AppMerge
