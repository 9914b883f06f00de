#pragma once

// What a copy of the handheld's upload, kept in the program's folder, says of the log it was merged
// into: its note, and the one rule that settles it against that log as the log is on disk now.
//
// A copy's note is written first when its upload is taken, before "Palm Log" is renamed, naming the
// Palm folder it is taken from (`from`) and that folder and the taken file as the take found them
// (`origin`): a later start knows the take by its files, whatever stands at that path by then. Once the
// taken file is put away, and that is on the disk, the note says the take is `finished`.
// It is written again before the copy's entries go into the log in memory, naming the log and the file
// as it was then (`before`); every save of that log writes it again, right before the saved log
// replaces the old file, with the file as the save found it and as it will be once in place (`after`).
// A save that reached the disk leaves the log as `after`, one that did not as `before`; another program
// may have changed the log since, and then the copy's entries are looked for in it.
//
// Nothing here touches a file, so that any bytes at all can be given to it.

#include "app/LogFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

struct SettleCopy
{
    // A log file as the note keeps it: whether it was there, and its size and hash.
    struct LogBytes
    {
        bool exists = false;
        qint64 size = 0;
        quint64 hash = 0;
        bool operator==(const LogBytes&) const = default;
        static LogBytes Of(const LogDiskState& state);
    };
    // The Palm folder and the taken file, by device and inode.
    struct Origin
    {
        quint64 folderDevice = 0;
        quint64 folderInode = 0;
        quint64 fileInode = 0;
        bool operator==(const Origin&) const = default;
    };
    struct Note
    {
        QString from; // the Palm folder the upload was taken from, while the copy was never merged
        QString log;  // the log's absolute path; empty while the copy was never merged
        LogBytes before;
        std::optional<LogBytes> after;
        std::optional<Origin> origin = std::nullopt; // with `from`
        bool finished = false;                       // with `from`: the taken file is put away
        bool operator==(const Note&) const = default;
    };

    // The note's text: a key, "=" and a value on each line, each line ended by a carriage return; the
    // path written as the hexadecimal of its bytes, so that no byte of it (a line end, a letter
    // outside ASCII) can break a line.
    static QByteArray Text(const Note& note);
    // Read within its bounds, whatever the bytes; nothing when they are not a whole note.
    static std::optional<Note> Parse(QByteArrayView bytes);

    enum class Verdict {
        Saved,    // a saved log holds the copy's entries: the copy goes
        NotSaved, // no save of them reached the disk: the copy is merged again
        Unsure,   // the log changed otherwise: each entry is looked for in the log
    };
    // `note` is the copy's note (nothing, or one that names no log: the copy was never merged),
    // `damaged` that a note is there but could not be read, and `now` the note's log as it is on disk
    // now.
    static Verdict Judge(const std::optional<Note>& note, bool damaged, const LogDiskState& now);
    // Whether a copy with this note was ever merged into a log.
    static bool Merged(const std::optional<Note>& note) { return note && !note->log.isEmpty(); }
};
