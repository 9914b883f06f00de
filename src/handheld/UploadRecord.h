#pragma once

// The record of which entries of the handheld's upload a saved log holds: its types, its text and
// what it says of the upload as read now. Nothing here touches a file (HandheldFiles.h reads and
// writes the record, beside the preferences file, and the files of the Palm folder), so that any
// bytes at all can be given to it.

#include "handheld/FileId.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct UploadRecord
{
    using FileId = ::FileId;

    // ---- Which entries of "Palm Log" a saved log holds ----
    //
    // A merged upload keeps its name until a saved log holds its entries: a program that ends before
    // (a kill, a power cut, Quit without Saving) finds it waiting at the next start, and merges it
    // then. What closes the gap between the save and the rename is a record of the program's own,
    // kept beside the preferences file, where it survives whatever happens to the Palm folder (a
    // folder the program may not write to, a device unplugged, an upload away for a start).
    //
    // The record keeps two things apart. What a saved log is KNOWN to hold: the upload's first
    // entries, the bytes that hold them and their digest, and the log. And what the save in progress
    // WILL hold (pending): the same for the entries that save writes, with the log file's size and
    // hash once it is in place, written before the saved log replaces the old one. A pending state
    // becomes known only when the log is found as it said (Settle); one that never comes true (the
    // program ended first, the save stopped at its last look, another program wrote the log right
    // after) leaves the known state as it was, and the entries between the two are looked for in the
    // log rather than taken as held or merged blindly.

    // An entry of the upload as a record names it: the XXH3 of its fields as the log keeps them
    // (MergeFile::Identity), the one rule by which an entry is told apart, in a record as in the log.
    // Earlier versions named an entry by the XXH3 of its exact text (`exact`); such names are still
    // read and matched, never made.
    struct EntryName
    {
        quint64 hash = 0;
        bool exact = false;
        bool operator==(const EntryName&) const = default;
    };
    static EntryName NameOf(const QString& entry);
    static bool Names(const EntryName& name, const QString& entry);
    // The names of `theirs` that `mine` does not account for, in their order: each name of `mine`
    // answers for one equal name of `theirs` (the names counted as a multiset).
    static QList<EntryName> NamesBeyond(const QList<EntryName>& mine, const QList<EntryName>& theirs);

    // The first entries of "Palm Log" that were merged into a log.
    struct UploadPart
    {
        qint64 entries = 0; // its first `entries` entries ...
        qint64 bytes = 0;   // ... held in its first `bytes` bytes ...
        QByteArray digest;  // ... holding these (SHA-256, hexadecimal) ...
        QString log;        // ... were merged into this log
        // This program kept the upload these bytes begin as "Palm Log (previous)" itself (it was
        // taken away or replaced before its rename): the upload is settled, and a "Palm Log" that does
        // not begin with them is another upload.
        bool setAside = false;
        // The entries themselves (`hashed`): the first `entries` of the upload, in its order, and
        // after them every entry a saved log holds of the upload as it was before a rewrite (the
        // companion cut it short, changed its line ends, dropped empty fields), counted as often as
        // it was merged, so that no rewrite makes the record forget one. Not known in the records of
        // the first versions, where the entries of a rewritten upload are looked for in the log.
        bool hashed = false;
        QList<EntryName> names = {};
    };
    // The state of an upload whose first bytes `bytes` hold `entries` (its entries as read), merged
    // into `log`: every entry `known` names that these do not account for stays named after them.
    static UploadPart StateOf(QByteArrayView bytes, const QList<QString>& entries, const QString& log,
                              const UploadPart& known);

    // Where the record about one upload is kept. Taken once for an upload, when it is read, and used
    // by every step that reads, writes, takes back or removes that record.
    struct RecordPlace
    {
        // The path of "Palm Log" in its folder as the file system names it, byte for byte: links and
        // "." and ".." resolved in order, as the system resolves them, also where a link's target is
        // away now (a device unplugged). The same folder reached another way has the same key.
        QByteArray key;
        QString path;             // the record, beside the preferences file; empty without a preferences folder
        QString unresolved;       // where the previous version kept it (the upload's path, links unresolved)
        QString inPalmFolder;     // where the first versions kept it: in the Palm folder itself, never written
        QByteArray unresolvedKey; // how the previous version named the upload: its path, links unresolved
    };

    // An upload merged into the open log that no saved log holds yet: its folder, the bytes read
    // (to tell it from a newer upload before it takes the merged one's name), how many of its first
    // bytes hold its entries (up to its sports, or to a line still being written) and how many
    // entries those are, and the log's file; and what a saved log was known to hold of it when it was
    // merged.
    struct MergedUpload
    {
        QString folder;
        QByteArray bytes;
        qsizetype entriesBytes = 0;
        qsizetype entries = 0;
        QString log;
        UploadPart known;
        RecordPlace place; // where its record is kept: PlaceOf its folder, taken when it was read
        // The file "Palm Log" was when it was read: once "Palm Log (previous)" is that file, it was
        // renamed (by this program or another copy of it), and the upload is settled.
        FileId file = {};
        // The log file as the merge found it (its size and hash), when every entry after `known` was
        // merged without a look into the log: a log found so again holds none of them, whatever
        // became of a save. -1: not known, or entries were looked for.
        qint64 logSizeBefore = -1;
        quint64 logHashBefore = 0;
    };
    struct MergedRecord
    {
        QByteArray upload;                 // the record is about this "Palm Log" (RecordPlace::key)
        UploadPart known;                  // a saved log holds these entries
        std::optional<UploadPart> pending; // a save in progress holds these ...
        // ... once the log file is as LogDiskState's size and hash give it; -1: a state no log file is
        // ever found in (a save of an earlier version whose hash cannot be repeated, or entries
        // merged when no record could say what a log held), so those entries are only looked for.
        qint64 logSize = -1;
        quint64 logHash = 0;
        // ... and the log file as the merge found it, before any save of those entries (see
        // MergedUpload::logSizeBefore); -1: not known.
        qint64 logSizeBefore = -1;
        quint64 logHashBefore = 0;
        // The file "Palm Log" was when the entries were read (MergedUpload::file); not known in the
        // records of earlier versions.
        FileId uploadFile = {};
        // Entries a log may hold whatever becomes of the states above: those of another copy's save
        // not seen to finish whose record a save of this copy replaced. Looked for in the log until a
        // save holds them.
        QList<EntryName> maybe = {};
    };
    // The one rule for what a log holds: the pending state of `record` becomes its known state when
    // the log file is found as that state said (its size and hash as LogFile::DiskStateOf gives
    // them); it is dropped, the known state standing, when the log file is found exactly as the merge
    // found it (no save of its entries reached the disk); it stays pending otherwise. True when the
    // record changed.
    static bool Settle(MergedRecord& record, qint64 logSize, quint64 logHash);

    // "Palm Log (previous)" as it is now: which file it is, and whether it begins with the bytes a
    // state names.
    struct Previous
    {
        FileId id;
        std::function<bool(const UploadPart&)> begins;
    };
    // The one rule for whether the upload a record is about was given the merged one's name: "Palm
    // Log (previous)" is the very file that was read, and holds what the record says a log holds.
    // Its record is settled then, and goes: a "Palm Log" there now is another upload.
    static bool Renamed(const MergedRecord& record, const Previous& previous);

    // The record's text: a key, "=" and its value on each line, each line ended by a carriage return.
    // Read within its bounds, whatever the bytes; `inPalmFolder` for a record of the first versions.
    enum class Found { Nothing, Unreadable, Record };
    struct ReadRecord
    {
        Found found = Found::Nothing;
        MergedRecord record;
    };
    static ReadRecord ParseRecord(QByteArrayView bytes, bool inPalmFolder);
    static QByteArray RecordText(const MergedRecord& record);

    // The record that the entries of `upload` are merged, with what was known of them before.
    static MergedRecord RecordOf(const MergedUpload& upload);

    // Why some entries of the upload are looked for in the log.
    enum class Unsure {
        No,         // the record says which entries a saved log holds (or there is none)
        Unreadable, // a record is there, but it could not be read, or it contradicts itself
        Changed,    // "Palm Log" no longer begins with what the record names
        Unsettled,  // a save with some of them may or may not have reached the disk
    };
    // What the record says of one entry of the upload.
    enum class Entry : char {
        Fresh, // no log holds it: merged
        Held,  // a saved log holds it, as the user left it there: never merged again
        Maybe, // a save not seen to finish may hold it: looked for in the log
    };
    struct Held
    {
        // The upload's entries one by one, in its order; entries after these (the companion added
        // them since) are fresh.
        QList<Entry> byEntry;
        qsizetype entries = 0; // how many of them a log on disk holds
        Unsure why = Unsure::No;
        // What the record says now (a pending state that came true made known), to be written again
        // before anything is merged; about no entries at all when there was no record.
        MergedRecord record;
        Entry Of(qsizetype i) const { return i < byEntry.size() ? byEntry[i] : Entry::Fresh; }
    };
    // The upload as read now.
    struct UploadNow
    {
        QByteArrayView bytes;
        qsizetype entriesBytes = 0;
        QList<QString> entries; // the entries its first `entriesBytes` bytes hold
        QString log;
        QByteArray key;           // RecordPlace::key
        QByteArray unresolvedKey; // RecordPlace::unresolvedKey
        FileId file;
    };
    // What a record read (`read`, its pending state settled already against the log) says of the
    // upload as read now, "Palm Log (previous)" being as `previous` says. A record whose counts of
    // entries disagree with the bytes it names, or whose pending state does not begin with its known
    // state's bytes and entries, cannot be read. A record about a settled upload (renamed, or either
    // state's bytes kept as "Palm Log (previous)") says nothing of a "Palm Log" that begins with
    // neither state's bytes: that one is merged whole.
    static Held Judge(const ReadRecord& read, bool inPalmFolder, const UploadNow& now, const Previous& previous);
};
