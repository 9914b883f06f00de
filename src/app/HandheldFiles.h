#pragma once

// The two files through which the handheld companion and the program exchange entries, in the
// companion folder (Globals::palmFolder, a folder path ending with "/"): the companion leaves the
// entries recorded on the handheld in "Palm Log", and collects from "Download" every entry saved on
// the desktop. Once merged, an upload is kept under the name "Palm Log (previous)".

#include <QString>

struct HandheldFiles
{
    static QString UploadPath(const QString& folder) { return folder + QStringLiteral("Palm Log"); }
    static QString PreviousUploadPath(const QString& folder) { return folder + QStringLiteral("Palm Log (previous)"); }
    static QString DownloadPath(const QString& folder) { return folder + QStringLiteral("Download"); }

    // Gives the waiting upload the name of a merged one, replacing an older "Palm Log (previous)" in
    // the same step. Done before the merge, so that an upload is merged at most once and is never
    // lost: when the rename fails, the upload keeps its name and nothing is merged. An empty result
    // means done; otherwise it says why not.
    static QString TakeUpload(const QString& folder);

    enum class Appended {
        Yes,
        ReadOnly, // "Download" exists and cannot be written: nothing was appended
        Failed,   // the file could not be made or written (a missing folder, a full disk)
    };
    struct AppendResult
    {
        Appended outcome = Appended::Failed;
        QString message; // what to tell the user when nothing was appended
    };
    // Appends `record` as one line ended by a carriage return to "Download", UTF-8, creating the file
    // when it does not exist. What the file holds already is never rewritten. A line break in the
    // record would give the companion two broken lines, so any that slipped in is written as a blank.
    static AppendResult AppendToDownload(const QString& folder, const QString& record);
};
