#pragma once

// Opening a log that the program was asked for (a document named on the command line, the default
// log at start) and merging the companion's waiting upload into it.

#include <QFileInfo>
#include <QString>

class App;

namespace AppDocuments {

inline const QString kInvalidDefaultLog =
    QStringLiteral("Your default log is invalid; once you have opened your log, please use Make Default Log (in "
                   "the Configure Menu) to set it properly");
inline const QString kInvalidPalmFolder = QStringLiteral(
    "Your default Palm Folder is invalid; please use Select Palm Folder (in the Configure Menu) to set it properly");
inline const QString kMergingUpload = QStringLiteral("Merging entries uploaded from Palm");

// Makes `file` the open log's file and reads it with App::OpenLogFile. True when the log was read; a
// file that could not be read (the reader said why) leaves the open log's file as it was, so that no
// later save writes over a file the program could not read.
bool ReadLog(App& app, const QFileInfo& file);

} // namespace AppDocuments
