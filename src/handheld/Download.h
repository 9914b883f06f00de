#pragma once

// "Download", in the companion folder: the companion collects from it every entry saved on the
// desktop. Nothing the program writes there goes through a link, and it is appended to only when it
// is a plain file of its own.

#include <QString>

struct Download
{
    static QString DownloadPath(const QString& folder) { return folder + QStringLiteral("Download"); }

    enum class Appended {
        Yes,
        ReadOnly, // "Download" exists and cannot be written: nothing was appended
        Failed,   // the file could not be made or written (a missing folder, a full disk, a link)
    };
    struct AppendResult
    {
        Appended outcome = Appended::Failed;
        QString message; // what to tell the user when nothing was appended
    };
    // Appends `record` as one line ended by a carriage return to "Download", UTF-8, creating the file
    // when it does not exist. What the file holds already is never rewritten, and nothing is written
    // through a link in its place. A line break in the record would give the companion two broken
    // lines, so any that slipped in is written as a blank.
    static AppendResult AppendToDownload(const QString& folder, const QString& record);
};
