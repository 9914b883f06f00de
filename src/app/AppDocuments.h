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
// The Palm folder set is not there at this start (a disk not connected): its setting stays.
inline const QString kPalmFolderNotThere =
    QStringLiteral("The Palm folder \"%1\" is not there now, so no upload from Palm was looked for. The setting is "
                   "kept: an upload waiting there is merged at the next start that finds the folder.");
// The companion is still writing its upload.
inline const QString kUploadUnfinished = QStringLiteral(
    "\"Palm Log\" ends in a line that the handheld is still writing, so none of it was merged now. It waits "
    "whole in the Palm folder for the next start.");
// The log holding the upload's entries is saved, but the upload could not take its new name.
inline const QString kUploadNotRenamed = QStringLiteral(
    "Your log was saved with the entries uploaded from Palm, but \"Palm Log\" could not be renamed \"Palm Log "
    "(previous)\": %1. It waits in the Palm folder, and the next start renames it without merging its entries "
    "again.");

// Makes `file` the open log's file and reads it with App::OpenLogFile. True when the log was read; a
// file that could not be read (the reader said why) leaves the open log's file as it was, so that no
// later save writes over a file the program could not read.
bool ReadLog(App& app, const QFileInfo& file);

} // namespace AppDocuments
