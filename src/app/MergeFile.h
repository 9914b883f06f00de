#pragma once

// Merging: the entries of another log file, or of the handheld companion's upload ("Palm Log"),
// brought into the open log by date. Only entries are taken; the merged file's sports, preferences,
// memorized workouts and keywords stay out of the open log. Nothing here touches a widget.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

struct MergeFile
{
    struct ReadResult
    {
        bool ok = false;
        // Why a file was refused (binary data, a line or a size no log has). Empty when the file could
        // not be opened at all, which the merge passes over without a word.
        QString message;
        // Refused for what its bytes are (binary data, a size no log has), not for a passing want.
        bool notALog = false;
        QList<QString> entries; // the entry lines, in the file's order
        // Damaged lines mended while reading (a NUL byte dropped, a line of megabytes cut): the first
        // few word for word, then one line says how many more there were.
        QStringList warnings;
        // Why a file that could not be opened was not read (no permission, no such file); the merge
        // of File > "Merge" passes over it, the handheld's upload says it.
        QString openError;
    };

    // The entry lines of a file's bytes, read by the log reader's rules: lines end in CR, LF or CR LF;
    // "Sports List:", "Routes:" and "Keywords:" sections are passed over together with as many lines
    // as their header announces, a "Preferences:" line is passed over, and of the other lines only
    // those longer than 14 characters are entries (shorter ones, blank lines included, hold none).
    // With palmUpload the reading ends at a "Sports List:" line: the companion writes its sports after
    // its entries. Lines are read to the end of the file, a last line without its line end included.
    // A file that is not UTF-8 is read line by line: a valid UTF-8 line as UTF-8, any other as
    // Latin-1. fileName only names the file in messages.
    static ReadResult Parse(QByteArrayView bytes, bool palmUpload, const QString& fileName);
    // The same for the file at path. Only a plain file is read (a named pipe or a device is refused
    // with a message); a file larger than a log can be, or one that does not fit in memory, is
    // refused with a message too, before anything is merged.
    static ReadResult Read(const QString& path, bool palmUpload);

    // Puts `texts` into Globals::entry, selected and counted, exactly where inserting them one after
    // the other with InsertAnEntry(text, false, true) would: each after every entry dated on or before
    // it that has no earlier-dated entry after it, merged entries of one day in the file's order after
    // the log's own. Done as one merge over the log instead of one search and one shift per entry. The
    // entry chosen in a list (Globals::selectedEntry) stays the same entry. Refreshes no view.
    static void InsertAll(const QList<QString>& texts);

    // An entry as the log keeps it and tells it apart from another: its short date written
    // zero-filled, as the lists write it, and its fields, the tab-separated values, without the empty
    // ones at its end (a line written with fewer of them holds the same entry). The look into the log
    // for the entries of an upload tells entries apart by it.
    static QString Identity(const QString& text);

    // Of `texts` (entries read by Parse), those the open log holds no entry for, in their order;
    // `found` counts the others. Compared by Identity; both sides were read by the same rules, so
    // nothing else is normalised. Each entry of the log answers for one text at most: two equal texts
    // need two equal entries.
    static QList<QString> NotInLog(const QList<QString>& texts, qsizetype& found);

private:
    // Parse without its guard, which turns running out of memory into a refusal.
    static ReadResult ParseBytes(QByteArrayView bytes, bool palmUpload, const QString& fileName);
};
