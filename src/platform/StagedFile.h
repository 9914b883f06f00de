#pragma once

// A file written whole beside the name it is meant for, and put in that name's place only once it is
// complete and on the disk: a program that ends half way leaves the file at that name as it was.
//
// Where the file system offers them, the file has no name at all while it is written (an unnamed
// file, open(O_TMPFILE)): a program that ends before Commit, however it ends, leaves nothing behind.
// Commit links it to a staged name and renames that over the final name at once.
//
// Elsewhere (a file system that refuses unnamed files, as network ones do) the file is made under its
// staged name from the start. A staged name says whose the file is: for "/dir/name" it is
// "/dir/.name.strivelog-<8 letters or digits>.partial", hidden, and never a name the user or the
// handheld's companion gives a file. Either way the copy that writes the file holds a lock on it
// (flock, on a descriptor open for writing) from the moment it is made until it takes the final name
// or goes, and the system drops that lock when the copy ends, however it ends: a staged file nobody
// holds is a leftover, and RemoveLeftovers removes it, while one that another running copy is still
// writing stays.
//
// QtCore and POSIX only: the log's own saving uses it as well as the window.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <functional>

#include <sys/types.h>

namespace Platform {

class StagedFile
{
public:
    // What a link at the final name means.
    enum class Links {
        Replace, // the link itself is replaced by the file; nothing is written where it leads
        Follow,  // the file is written where the link leads (through every link), beside that file
    };
    explicit StagedFile(const QString& path, Links links = Links::Replace);
    // Not committed: the staged file goes.
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Makes the staged file, a new file of its own (never opened through a link or a file another
    // program made), unnamed where the file system offers it, `mode` before the user's umask, and takes
    // its lock. False, with ErrorString() and errno saying why, when it could not be made.
    bool Open(mode_t mode);
    // Where to write, once open. Buffered: Commit flushes it.
    QFile& Device() { return device_; }
    // The file's descriptor, open for reading and writing however the file is staged: what was
    // written (and flushed) can be read back through it.
    int Handle() const { return fd_; }
    // The file the staged one replaces, and the staged file's name: empty while the file has none (an
    // unnamed file, see Open).
    QString FinalPath() const { return QFile::decodeName(final_); }
    QString StagedPath() const { return QFile::decodeName(staged_); }

    // Flushes what was written, syncs it to the disk and puts the file in the final name's place with
    // one rename, then syncs the folder (see FolderSynced). False, with ErrorString() and errno saying why, when any
    // step failed: the staged file goes, and the file at the final name is as it was.
    bool Commit();
    // Flushes and syncs as Commit does, but gives the file the name `path` only where no file has that
    // name, never replacing one (the final name is not used). False with errno EEXIST when a file is
    // there: nothing changed, and another name may be tried. False, with ErrorString() and errno, when
    // another step failed: the staged file goes.
    bool CommitAsNew(const QString& path);
    // Whether the folder was synced after the last Commit or CommitAsNew that succeeded, so that the
    // new name survives a power cut too. A file whose name is not known to be on the disk is there
    // all the same, and may not be after a power cut.
    bool FolderSynced() const { return folderSynced_; }
    // The staged file goes now, nothing renamed.
    void Discard() { Remove(); }
    // The staged file was given a name of its own by the caller (a rename of StagedPath(), or a link of
    // the unnamed file through "/proc/self/fd/" and Handle()): it is no longer removed, and is closed.
    void Release();
    QString ErrorString() const { return error_; }
    // Why a write to `device` failed: Qt's own reason, or where it has none (a write the system cut
    // short leaves it "Unknown error") the system's for `error`; empty when neither says.
    static QString WriteFailure(const QFileDevice& device, int error);

    // Removes the leftovers of staged files meant for `path` (see Links for a link there): each file
    // of the staged name's pattern in that folder that is a plain file of this user, not a link, and
    // that no running copy holds. A file that cannot be locked there (a file system without locks)
    // stays, since nothing tells whether a copy still writes it. Never waits: a file is opened
    // without blocking and never through a link. Returns how many went.
    static int RemoveLeftovers(const QString& path, Links links = Links::Replace);
    // The same for every final name `meant` accepts in `folder` (the name as the staged name holds
    // it: cut short when the whole would not fit in a file name).
    static int RemoveLeftoversIn(const QString& folder, const std::function<bool(QByteArrayView name)>& meant);
    // The final name a staged file's name holds (cut short as above), or a null array when the name is
    // not of the staged pattern.
    static QByteArray MeantName(QByteArrayView stagedName);

    // Test instruments, empty or false in the program. beforeRename runs when the staged file is whole
    // and on the disk, right before Commit puts it in the final name's place (an unnamed file has no
    // name yet). whileStagedName runs when Commit has just linked an unnamed file to its staged name,
    // right before that name is renamed over the final one. unnamedRefused makes Open act as on a file
    // system that offers no unnamed files.
    static inline std::function<void(const QString& finalPath)> beforeRename;
    static inline std::function<void(const QString& stagedPath)> whileStagedName;
    static inline bool unnamedRefused = false;

private:
    bool Unnamed() const { return fd_ >= 0 && staged_.isEmpty(); }
    int OpenUnnamed(mode_t mode);
    int OpenNamed(mode_t mode);
    QByteArray NewStagedName() const;
    bool LinkToStagedName();
    bool Flush();
    bool Fail(int error, const QString& why);
    void Remove();

    QByteArray final_;
    QByteArray staged_;
    int fd_ = -1;
    QFile device_;
    QString error_;
    bool folderSynced_ = false;
};

} // namespace Platform
