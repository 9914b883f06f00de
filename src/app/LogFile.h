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
//   only when every byte reached the disk; the ".bak" copy is staged the same way and put in place
//   only after the log, so a save that fails leaves the old log and its ".bak" as they were.
// - A damaged or hostile file never writes outside a table: a section that announces more rows than
//   its table holds keeps the rows that fit and ends at the first line that is no row of it,
//   sections cut short by the end of the file keep the rows that are there.
// - Each line is decoded on its own: a line that is valid UTF-8 is UTF-8, any other line (an old
//   log, or one line added by another program) is Latin-1. Lines read as Latin-1 are written back
//   as Latin-1 while their text is unchanged, so an unedited log keeps its bytes; everything else is
//   written as UTF-8, and no text is ever encoded twice.
//
// Everything here is QtCore only (reading in LogFileRead.cpp, writing in LogFileWrite.cpp, saving in
// LogFileSave.cpp, installing and clearing in LogFileInstall.cpp). It refreshes no view: whoever
// changes the log in memory tells the installed LogViews.

#include "model/EntryList.h"
#include "model/Globals.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QIODevice;

// How a log file's bytes map to text.
enum class LogEncoding {
    Utf8,   // every line UTF-8: the log file format
    Latin1, // some lines were not UTF-8 and were read as Latin-1 (see LogContents::latin1Lines)
};

// The parts of a log before its entries, as the file lists them: the sports, the log's preferences,
// the memorized workouts and the keywords, each table with its count.
struct LogTables
{
    Globals::SportTable sport;
    int numSports = 0;
    std::array<QString, Globals::kMaxRoutes + 1> route;
    int numRoutes = 0;
    std::array<QString, Globals::kMaxKeywords + 1> keyword;
    int numKeywords = 0;
    std::array<int, 7> prefs{};

    // The tables of the log in memory (the texts are shared, not copied).
    static LogTables OfGlobals();
    bool operator==(const LogTables&) const = default;
};

// One log as a file holds it, read into memory but not yet installed into Globals.
struct LogContents : LogTables
{
    LogContents();

    bool prefsRead = false; // a "Preferences:" line was read; without one the log's codes stay at 1
    EntryList entry;
    int numEntries = 0;
    LogEncoding encoding = LogEncoding::Utf8;
    // The text of every line read as Latin-1; such a line is written back as Latin-1 while a record
    // holds exactly that text.
    QSet<QString> latin1Lines;
    // Damage that was read around (a section cut short by the end of the file, a sport line without
    // a TAB); shown to the user after the log is opened. Only the first few are kept word for word,
    // then one line says how many more there were.
    QStringList warnings;
    // Damaged lines were mended while reading (a NUL byte dropped, a line of megabytes cut): the log
    // differs from its file, so it opens as changed and the user decides whether to save it.
    bool repaired = false;
    // The log lacks something the file held: a NUL byte, the rest of a line of megabytes, rows past
    // what a table holds or past a header's count, rows a later header of their kind replaced, text
    // beside a sport's fields or a header's count, a line too short to be an entry. A save would write
    // the file without it, so the first save keeps the file as it was found (see AsFoundPath).
    bool lostOnRead = false;
};

// The parts of a log that the writer reads: Globals or a LogContents.
struct LogView
{
    LogTables tables; // shared texts: a view costs no copy of them
    const EntryList* entry = nullptr;
    const QList<bool>* selected = nullptr; // nullptr: every entry counts as selected
    int numEntries = 0;
    const QSet<QString>* latin1Lines = nullptr; // lines to write back as Latin-1; nullptr: none
    // The entries' texts when they are held apart from an EntryList (a snapshot taken for a save).
    const SlidingArray<QString>* entryTexts = nullptr;
    // For a text held both as a Latin-1 line and as a UTF-8 line: the encoding of each of its lines,
    // in file order (true Latin-1). The writer gives its n-th line the n-th encoding, so an unedited
    // log keeps its bytes; nullptr: every line of a text in latin1Lines is Latin-1.
    const QHash<QString, QList<bool>>* latin1Order = nullptr;

    static LogView OfGlobals();
    static LogView Of(const LogContents& log);
};

// A time a file carries, as the system gives it: seconds since 1970 and the nanoseconds past them,
// kept apart. Any program may give a file any time (touch -d 2300-01-01), and a count of nanoseconds
// since 1970 no longer fits 64 bits past the year 2262.
struct FileTime
{
    qint64 sec = 0;
    qint64 nsec = 0; // 0 to 999,999,999

    bool operator==(const FileTime&) const = default;
};

// What a log's file on disk held when this program last read or wrote it: enough to tell, before the
// file is replaced, whether another program (or a second Strivelog) changed it in the meantime.
struct LogDiskState
{
    QString path; // the file's absolute path; empty: nothing is known
    bool exists = false;
    qint64 size = -1;
    FileTime modified; // the last modification
    // The last change of the file's status: every write renews it, and unlike the modification time
    // no program can set it back.
    FileTime statusChanged;
    quint64 device = 0; // the file system and the file's number on it: a file renamed over this one
    quint64 inode = 0;  // is another file, whatever its size and times
    quint64 hash = 0;   // of the whole contents (0 when only the file's status was read)

    // Whether `now`, the same file as it stands, holds other contents than this state: a file that
    // disappeared lost nothing of the other program's, a touched file with the same bytes changed
    // nothing.
    bool ChangedInto(const LogDiskState& now) const;
    // Whether `now` is this very file, untouched: the same size, modification and status change times
    // to the nanosecond and file number, or missing both times. Read from the file's status alone, so
    // it costs nothing beside a big log; a file that fails it may still hold the same bytes (see
    // ChangedInto).
    bool UntouchedIn(const LogDiskState& now) const;
};

// A copy of the log in memory for a save that runs beside the window: the texts are shared with the
// log (Qt's implicit sharing), so making one costs next to nothing, and later changes of the log do
// not reach it.
struct LogSnapshot : LogTables
{
    std::shared_ptr<const SlidingArray<QString>> entries;
    QList<bool> selected;
    int numEntries = 0;
    uint64_t entriesRevision = 0;
    QSet<QString> latin1Lines;
    QHash<QString, QList<bool>> latin1Order;
    QString openPath; // the open log's file ("-" untitled)

    static std::shared_ptr<const LogSnapshot> OfGlobals();
    LogView View() const;
    // Whether the log in memory still holds what this snapshot holds (nothing was changed while it
    // was being saved).
    bool SameAsGlobals() const;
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
    // Damage reports kept word for word; any more are counted.
    static constexpr int kMaxWarnings = 10;

    struct ReadResult
    {
        bool ok = false;
        QString message; // why the file was refused or could not be read
        LogContents log;
    };

    // ---- The text rules of a log file, which the merge reads by too ----
    // A UTF-8 byte order mark at the start of a file is passed over.
    static constexpr QByteArrayView kBom{"\xEF\xBB\xBF"};
    // The section headers in lower case; a line that starts with one, in any letter case, is that
    // header, and the number after it counts the section's lines.
    static constexpr QByteArrayView kSportsHeader{"sports list:"};
    static constexpr QByteArrayView kPrefsHeader{"preferences:"};
    static constexpr QByteArrayView kRoutesHeader{"routes:"};
    static constexpr QByteArrayView kKeywordsHeader{"keywords:"};
    // Whether a line starts with a lower-case prefix, in any letter case. The headers are plain
    // ASCII, so the test runs on the raw bytes before any decoding.
    static bool StartsWithNoCase(QByteArrayView line, QByteArrayView lowerPrefix);
    // Any other line longer than 14 characters is an entry. A UTF-8 character takes at most 4
    // bytes, so a line of fewer bytes is never one, and only lines of up to 56 bytes need their
    // characters counted (a character outside the basic plane counts once).
    static constexpr qsizetype kEntryMinChars = 15;
    static bool LongEnoughForAnEntry(QStringView text);

    // Whether bytes that hold a NUL byte are still the text of a log, damaged here and there, or no
    // text at all (a picture, a program, UTF-16): a file with a NUL is no text when it has no line
    // end, when at least one byte in 16 is a control character other than TAB, LF, FF and CR, or when
    // more than half of its lines hold a NUL. Fed chunk by chunk, in the file's order.
    class TextCheck
    {
    public:
        void Add(QByteArrayView bytes);
        bool IsText() const;

    private:
        qint64 bytes_ = 0;
        qint64 controls_ = 0;
        qint64 lineEnds_ = 0;
        qint64 lines_ = 0;    // lines ended so far (CR LF and LF CR count once)
        qint64 nulLines_ = 0; // of those, the ones holding a NUL
        bool lineHasNul_ = false;
        bool lineHasBytes_ = false;
        char openEnd_ = 0; // the CR or LF just passed, which the other one would complete
        bool anyNul_ = false;
    };

    // A damaged line mended by the reader's rules: a line longer than kMaxLineBytes (counting the
    // `dropped` bytes a reader in chunks passed over) is cut to its first kMaxLineBytes bytes, less
    // the start of a UTF-8 character cut in two, and its NUL bytes are dropped. Each change is said in
    // `complaints`, naming lineNumber; `storage` holds the mended bytes when they are new.
    static QByteArrayView MendLine(QByteArrayView line, qint64 dropped, int lineNumber, QByteArray& storage,
                                   QStringList& complaints);

    // Parses the bytes of a log file. fileName only names the file in messages.
    static ReadResult Parse(QByteArrayView bytes, const QString& fileName);
    // Reads and parses a seekable device (a file) in chunks; gives the same result as Parse of the
    // device's whole contents.
    static ReadResult ReadDevice(QIODevice& device, const QString& fileName, qsizetype chunkBytes = kReadChunkBytes);
    // Reads and parses the file at path; touches nothing in Globals.
    static ReadResult Read(const QString& path);
    // The most entries a file of `bytes` bytes with `lineEnds` line ends can hold (an entry is a
    // line longer than 14 characters): what the reader reserves room for.
    static qsizetype EntryCapacity(qint64 bytes, qint64 lineEnds);
    // Replaces the log in memory by a log read successfully: the log in memory cleared as before a
    // read (ClearLogInMemory(0)), then the file's sports, preferences, memorized workouts, keywords and entries,
    // every entry selected, no entry chosen, the log unmodified, the week origin set from the log's
    // week start. Refreshes no view.
    static void Install(LogContents&& log);

    // ---- Writing ----

    // The exact bytes of a log file: the sports header and rows, the preferences line, the memorized
    // workouts, the keywords, then the entries (only the selected ones with selectedOnly). Header
    // counts never exceed the rows written. A line break inside a record would split it on the next
    // read, so any that slipped in is written as a blank. Each line is encoded on its own: a text
    // in log.latin1Lines as Latin-1, any other as UTF-8 (a lone surrogate as U+FFFD).
    static QByteArray Serialize(const LogView& log, bool selectedOnly);
    // Writes the same bytes to an open device chunk by chunk; false when the device refused a write.
    static bool WriteTo(QIODevice& device, const LogView& log, bool selectedOnly);

    struct SaveRequest
    {
        QString path;
        bool selectedOnly = false;
        bool backup = false; // stage a ".bak" copy of the file as last saved (see BackupPath)
        // The log to write; nullptr: the log in memory as it stands (only on the window's thread).
        std::shared_ptr<const LogSnapshot> log;
        // With a path: the file as this program last read or wrote it. When the file on disk holds
        // something else now, nothing is written and the result says changedOnDisk.
        LogDiskState expected;
        // First copy the file at path, as it stands, to a name of its own beside it (AsFoundPath);
        // when the copy cannot be made, nothing is written. See keepAsFound.
        bool keepAsFound = false;

        // Runs on the saving thread once the new log is written whole and on the disk, right before
        // it replaces the old file: `before` is the file at path as this save found it (not there:
        // exists false), and size and hash are what the file holds once the new log is in place (as
        // DiskStateOf gives them). What must be on disk before the log is (what the handheld's
        // merged uploads need to know of this save) is written here; nothing it does stops the save.
        std::function<void(const LogDiskState& before, qint64 size, quint64 hash)> beforeCommit;
    };
    struct SaveResult
    {
        bool ok = false;
        QString message;            // why nothing was written
        QStringList warnings;       // written, but the backup copy could not be made
        bool changedOnDisk = false; // another program changed the file since `expected`: nothing written
        LogDiskState found;         // with changedOnDisk: the changed file as this save found it
        LogDiskState written;       // the file as this save left it (ok only)
        QString keptAsFound;        // the copy keepAsFound made, once the file was replaced
        bool replaced = false;      // the new file took the log's name (also when the save then failed)
        bool folderSynced = false;  // the log's new name is on the disk (its folder synced) (ok only)
    };
    // Writes the log in memory to path atomically. Refuses a read-only target (message: its name
    // followed by " is a read-only file!") and selected entries onto the open log's own file. The
    // log is put in place before its backup copy; when the save fails, neither file has changed.
    static SaveResult Save(const SaveRequest& request);
    // A test instrument, empty in the program: runs on the saving thread once the new log is written
    // and on the disk, right before the last look at the old file and the rename over it, so a test
    // can play another program writing at that moment.
    static inline std::function<void(const QString& path)> beforeReplace;
    // A test instrument, empty in the program: runs on the saving thread right after the new log
    // replaced the old file, so a test can play another program writing the log at that moment.
    static inline std::function<void(const QString& path)> afterReplace;
    // A test instrument, empty in the program: runs while the file as it was found is being copied,
    // with part of it written.
    static inline std::function<void(const QString& path)> whileCopyingAsFound;

    // The backup copy's path for a log file: the path without its last four characters followed by
    // ".bak" when it ends in ".kov" in any letter case, else empty (no backup for that name).
    static QString BackupPath(const QString& logPath);
    // Whether a save of the open log at path makes a backup copy first: backups are on
    // (LogPreferences.backupCopy is 1) and the name ends in ".kov".
    static bool WantsBackup(const QString& logPath);
    // Whether two paths name the same file on disk (through links too).
    static bool SameFile(const QString& a, const QString& b);
    // Removes what saves of the log at path that a copy of the program never finished left staged
    // beside the log, its backup copy and the files they lead to (Platform::StagedFile): those of a
    // copy still saving stay. Each opening of a log does it.
    static void RemoveSaveLeftovers(const QString& logPath);

    // ---- The file as it was found ----

    // The open log's file while a read left something of it out of the log (LogContents::lostOnRead)
    // and no save has replaced it yet; empty otherwise. The first save that replaces that file copies
    // it first, byte for byte, to AsFoundPath, a copy that no later save touches: whatever the log's
    // name and the backup setting, what the reader could not keep is never lost by saving.
    static inline QString keepAsFound;
    // Whether a save to path must keep the file there as it was found first.
    static bool KeepsAsFound(const QString& path);
    // Where the file at logPath is kept as it was found: beside the file it leads to, under its name
    // with " (as found)" before the extension ("notes (as found).txt", "Log (as found).kov"), or
    // " (as found 2)" and so on when that name is taken; never a name that is there already.
    static QString AsFoundPath(const QString& logPath);
    // What the message at opening such a log says of the copy.
    static QString AsFoundNotice(const QString& logPath);
    // Once a save to the file is done: a copy was kept, or a save replaced the file with nothing
    // there to keep, so no later save keeps another.
    static void NoteSaved(const SaveRequest& request, const SaveResult& result);

    // ---- The open log's file as last read or written ----

    // What the file at path holds now (its whole contents are read for the hash).
    static LogDiskState DiskStateOf(const QString& path);
    // The file's status at path now, without its contents (no hash).
    static LogDiskState StatusOf(const QString& path);
    // The open log's file as this program last read or wrote it (see LogDiskState).
    static inline LogDiskState openDiskState;
    // The reader's success path tells this, once the log read from path is installed: the file's
    // state is kept for the next save's check, and the encoding of each line whose text the log
    // holds both as Latin-1 and as UTF-8 (see LogView::latin1Order). beforeRead is the file's status
    // taken before it was read (StatusOf): a file written meanwhile may hold more than the log read
    // from it, so the next save asks before it replaces the file.
    static void RememberOpenFile(const QString& path, const LogDiskState& beforeRead);
    // See LogView::latin1Order; only texts that have lines in both encodings.
    static inline QHash<QString, QList<bool>> latin1Order;
    // The encodings, line by line, of the texts in latin1Lines that a file's bytes hold in both
    // encodings.
    static QHash<QString, QList<bool>> Latin1OrderOf(QByteArrayView bytes, const QSet<QString>& latin1Lines);

    // ---- Clearing ----

    // Empties the log in memory: modes below 2 clear the whole log (entries, sports, memorized
    // workouts, keywords, log preferences 0-4 back to 1), mode 2 and above only the entries; the
    // entry arrays and the entry lists' row indexes are emptied, the log is unmodified and has no
    // Latin-1 lines. Refreshes no view.
    static void ClearLogInMemory(int mode);

    // The lines of the open log's file that were read as Latin-1 (see LogContents::latin1Lines).
    static inline QSet<QString> latin1Lines;

    // The log file type: its name and extensions for the open and merge dialogs, and the filter of
    // the save dialogs.
    static QString OpenFilter() { return QStringLiteral("Strivelog (*.kov *.bak *.txt)"); }
    static QString SaveFilter() { return QStringLiteral("kovLog (*.kov)"); }

private:
    // Copies the file at logPath, as it stands, to AsFoundPath (copyPath). True with an empty copyPath
    // when there is no file to keep; false, with why, when the copy could not be made (none is left).
    static bool CopyAsFound(const QString& logPath, QString& copyPath, QString& why);
    // What a save that kept the copy says of it.
    static QString KeptAsFoundNotice(const QString& logPath, const QString& copyPath);

    // Parse and ReadDevice without their guard, which turns running out of memory into a refusal.
    static ReadResult ParseBytes(QByteArrayView bytes, const QString& fileName);
    static ReadResult ReadChunks(QIODevice& device, const QString& fileName, qsizetype chunkBytes);
};
