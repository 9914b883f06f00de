#pragma once

// The two files through which the handheld companion and the program exchange entries, in the
// companion folder (Globals::palmFolder, a folder path ending with "/"): the companion leaves the
// entries recorded on the handheld in "Palm Log", and collects from "Download" every entry saved on
// the desktop. Once merged, an upload is kept under the name "Palm Log (previous)".

#include <QByteArrayView>
#include <QString>

struct HandheldFiles
{
    static QString UploadPath(const QString& folder) { return folder + QStringLiteral("Palm Log"); }
    static QString PreviousUploadPath(const QString& folder) { return folder + QStringLiteral("Palm Log (previous)"); }
    static QString DownloadPath(const QString& folder) { return folder + QStringLiteral("Download"); }

    enum class Taken {
        Renamed,  // "Palm Log" held the bytes read and is now "Palm Log (previous)"
        SetAside, // "Palm Log" holds other bytes now, or is gone: it was left as it is, and the bytes
                  // read were written as "Palm Log (previous)" (see TakeResult::problem)
        Failed,   // nothing was renamed or written: the upload waits, and nothing may be merged
    };
    struct TakeResult
    {
        Taken outcome = Taken::Failed;
        // SetAside: "Palm Log" is there, another upload than the one read, and waits for the next
        // start.
        bool newUploadWaits = false;
        // Why not (Failed), or why the bytes read could not be kept as "Palm Log (previous)"
        // (SetAside); empty otherwise.
        QString problem;
    };
    // Gives the upload whose bytes were read (`read`) the name of a merged one, replacing an older
    // "Palm Log (previous)" in the same step. Done before the merge, so that an upload is merged at
    // most once and is never lost: when the rename fails, the upload keeps its name and nothing is
    // merged. The companion may write a new upload at any time, also while the user reads the message
    // about the merge: only a "Palm Log" that still holds exactly the bytes read is renamed, so that no
    // upload that was not merged ever takes the merged one's name. A new one stays "Palm Log" for the
    // next start, and the bytes read are kept as "Palm Log (previous)" all the same.
    static TakeResult TakeUpload(const QString& folder, QByteArrayView read);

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
