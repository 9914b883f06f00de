#pragma once

// The log file: everything the user records in one log (sports, the log's preferences, memorized
// workouts, keywords and entries) as plain text, one record per line, every line ended by a
// carriage return.
//
// The file is the user's whole training history, so it is handled with care:
// - Reading is load-then-swap: a file is parsed whole into a LogContents, and only a file that was
//   read successfully replaces the log in memory (Install). A file that cannot be read, or is
//   refused, leaves the log in memory exactly as it was.
// - Saving is atomic: the new file is written completely beside the old one and renamed over it
//   only when every byte reached the disk; the ".bak" copy is staged the same way. A failure at any
//   point leaves the old log and its ".bak" as they were.
// - A damaged or hostile file never writes outside a table: counts beyond the tables are refused,
//   sections cut short by the end of the file keep the rows that are there.
// - A log that is not UTF-8 (an old log written in another encoding) is read byte for byte as
//   Latin-1 and written back the same way, so an unedited log keeps its bytes; a save that would
//   have to change its encoding is refused until the caller says so.
//
// Everything here is QtCore only. The views that must follow a change (entry lists, pick lists,
// sport popups) are reached through the hooks at the end, which do nothing until the window sets
// them.

#include "model/EntryList.h"
#include "model/Globals.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QIODevice;

// How a log file's bytes map to text.
enum class LogEncoding {
    Utf8,   // the log file format: UTF-8 without a byte-order mark
    Latin1, // a file that is not valid UTF-8, kept byte for byte so that saving it changes nothing
};

// One log as a file holds it, read into memory but not yet installed into Globals.
struct LogContents
{
    LogContents();

    Globals::SportTable sport;
    int numSports = 0;
    std::array<QString, Globals::kMaxRoutes + 1> route;
    int numRoutes = 0;
    std::array<QString, Globals::kMaxKeywords + 1> keyword;
    int numKeywords = 0;
    std::array<int, 7> prefs{};
    bool prefsRead = false; // a "Preferences:" line was read; without one the log's codes stay at 1
    EntryList entry;
    int numEntries = 0;
    LogEncoding encoding = LogEncoding::Utf8;
    // Damage that was read around (a section cut short by the end of the file, a sport line without
    // a TAB); shown to the user after the log is opened.
    QStringList warnings;
};

// The parts of a log that the writer reads: Globals or a LogContents.
struct LogView
{
    const Globals::SportTable* sport = nullptr;
    int numSports = 0;
    const QString* route = nullptr;
    int numRoutes = 0;
    const QString* keyword = nullptr;
    int numKeywords = 0;
    const std::array<int, 7>* prefs = nullptr;
    const EntryList* entry = nullptr;
    const QList<bool>* selected = nullptr; // nullptr: every entry counts as selected
    int numEntries = 0;

    static LogView OfGlobals();
    static LogView Of(const LogContents& log);
};

struct LogFile
{
    // Limits beyond which a file is refused rather than read: no log written by this program comes
    // near them (an entry is at most a few thousand characters), while a line of megabytes or a file
    // of gigabytes is no log, and would only stall every view that shows it.
    static constexpr qsizetype kMaxLineBytes = qsizetype(1) << 20;
    static constexpr qint64 kMaxFileBytes = qint64(1) << 30;
    // A file is read in chunks of this size, never whole, so that opening a big log needs no buffer
    // of the file's size beside the log itself.
    static constexpr qsizetype kReadChunkBytes = qsizetype(1) << 20;

    struct ReadResult
    {
        bool ok = false;
        QString message; // why the file was refused or could not be read
        LogContents log;
    };

    // Parses the bytes of a log file. fileName only names the file in messages.
    static ReadResult Parse(QByteArrayView bytes, const QString& fileName);
    // Reads and parses a seekable device (a file) in chunks; gives the same result as Parse of the
    // device's whole contents.
    static ReadResult ReadDevice(QIODevice& device, const QString& fileName, qsizetype chunkBytes = kReadChunkBytes);
    // Reads and parses the file at path; touches nothing in Globals.
    static ReadResult Read(const QString& path);
    // Replaces the log in memory by a log read successfully: the log in memory cleared as before a
    // read (ClearLogInMemory(0)), then the file's sports, preferences, memorized workouts, keywords and entries,
    // every entry selected, no entry chosen, the log unmodified, the week origin set from the log's
    // week start. Refreshes no view.
    static void Install(LogContents&& log);

    // ---- Writing ----

    struct Encoded
    {
        QByteArray bytes;
        bool unrepresentable = false; // some text cannot be written in the chosen encoding
    };
    // The exact bytes of a log file: the sports header and rows, the preferences line, the memorized
    // workouts, the keywords, then the entries (only the selected ones with selectedOnly). Header
    // counts never exceed the rows written. A line break inside a record would split it on the next
    // read, so any that slipped in is written as a blank.
    static Encoded Serialize(const LogView& log, bool selectedOnly, LogEncoding encoding);
    // Writes the same bytes to an open device chunk by chunk; false when the device refused a write.
    static bool WriteTo(QIODevice& device, const LogView& log, bool selectedOnly, LogEncoding encoding);
    // Whether the text written (all entries or only the selected ones) fits Latin-1.
    static bool FitsLatin1(const LogView& log, bool selectedOnly);

    struct SaveRequest
    {
        QString path;
        bool selectedOnly = false;
        bool backup = false;        // stage a ".bak" copy of the file as last saved (see BackupPath)
        bool convertToUtf8 = false; // allowed to write a Latin-1 log as UTF-8 when it must
    };
    struct SaveResult
    {
        bool ok = false;
        bool needsUtf8 = false; // refused: the log holds text its file's encoding cannot hold
        QString message;        // why nothing was written
        QStringList warnings;   // written, but the backup copy could not be made
    };
    // Writes the log in memory to path atomically. Refuses a read-only target (message: its name
    // followed by " is a read-only file!"), selected entries onto the open log's own file, and a
    // Latin-1 log that can no longer be written as Latin-1 unless convertToUtf8. On success of a
    // full save the open log's encoding follows what was written.
    static SaveResult Save(const SaveRequest& request);

    // The backup copy's path for a log file: the path without its last four characters followed by
    // ".bak" when it ends in ".kov" in any letter case, else empty (no backup for that name).
    static QString BackupPath(const QString& logPath);
    // Whether a save of the open log at path makes a backup copy first: backups are on
    // (LogPreferences.backupCopy is 1) and the name ends in ".kov".
    static bool WantsBackup(const QString& logPath);
    // Whether two paths name the same file on disk (through links too).
    static bool SameFile(const QString& a, const QString& b);

    // ---- Clearing ----

    // Empties the log in memory: modes below 2 clear the whole log (entries, sports, memorized
    // workouts, keywords, log preferences 0-4 back to 1), mode 2 and above only the entries; the
    // entry arrays and the entry lists' row indexes are emptied, the log is unmodified and a new log
    // is UTF-8. Refreshes no view.
    static void ClearLogInMemory(int mode);
    // ClearLogInMemory, then, for modes below 2, the pick lists and sport popups refilled through the
    // hooks below, in this order.
    static void ClearExistingLog(int mode);

    // The encoding of the open log's file; a new or cleared log is UTF-8.
    static inline LogEncoding encoding = LogEncoding::Utf8;

    // The log file type: its name and extensions for the open and merge dialogs, and the filter of
    // the save dialogs.
    static QString OpenFilter() { return QStringLiteral("Strivelog (*.kov *.bak *.txt)"); }
    static QString SaveFilter() { return QStringLiteral("kovLog (*.kov)"); }

    // Views and routines of other parts that a clear or a read must run; each does nothing until
    // its owner sets it (the pick lists, the sport popups, the calendar).
    static inline std::function<void()> FillAutofillListBoxHook;      // KOVX::FillAutofillListBox
    static inline std::function<void()> FillKeywordListBoxHook;       // KOVX::FillKeywordListBox
    static inline std::function<void()> FillSportsPopupHook;          // KOVX::FillSportsPopup
    static inline std::function<void(int)> SetFirstDisplayedWeekHook; // App.SetFirstDisplayedWeek(startWeek)
};
