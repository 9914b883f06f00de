// Reading a file into the log in memory, saving it atomically with its backup copy, failures that
// must leave every file as it was, and clearing the log.

#include "LogFileGenerator.h"
#include "LogFileTestSupport.h"
#include "SaveSeams.h"
#include "support/ImmutableFlag.h"

#include <QDirIterator>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace LogFileTest;

namespace {

class LogFileSave : public LogFileFixture
{
protected:
    // Reads a file into the log in memory as opening it does.
    static void Open(const QString& path)
    {
        LogFile::ReadResult r = LogFile::Read(path);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        LogFile::Install(std::move(r.log));
        Globals::openFileInfo = QFileInfo(path);
    }
    static LogFile::SaveResult Save(const QString& path, bool backup = false, bool selectedOnly = false)
    {
        LogFile::SaveRequest request;
        request.path = path;
        request.backup = backup;
        request.selectedOnly = selectedOnly;
        return LogFile::Save(request);
    }
    static void AddEntry(const char* text)
    {
        Globals::entry.append(QString::fromUtf8(text));
        Globals::selected.append(true);
        ++Globals::numEntries;
        ++Globals::numSelected;
    }
    // Files in the temporary folder other than the ones named: a failed save must leave no stray
    // temporary file behind.
    QStringList OtherFiles(const QStringList& expected) const
    {
        QStringList others;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (!expected.contains(name))
                others << name;
        }
        return others;
    }
};

TEST_F(LogFileSave, OpenInstallsEveryPartOfTheLog)
{
    Globals::prefs = {0, 0, 0, 1, 0, 7, 8};
    Globals::selectedEntry = 3;
    Globals::selectedSport = 2;
    Globals::modifiedLog = true;
    Open(DataPath(QStringLiteral("small.kov")));
    EXPECT_EQ(Globals::numSports, 4);
    EXPECT_EQ(Globals::sport[0][Globals::kSportName], QStringLiteral("None"));
    EXPECT_EQ(Globals::sport[3], (std::array<QString, 5>{"Natation", "S", "m", "phm", "0"}));
    EXPECT_EQ(Globals::prefs, (std::array<int, 7>{2, 1, 2, 2, 3, 0, 4}));
    EXPECT_EQ(Globals::numRoutes, 2);
    EXPECT_EQ(Globals::numKeywords, 3);
    EXPECT_EQ(Globals::keyword[2], QStringLiteral("3\tShoes2\tTrail shoes"));
    EXPECT_EQ(Globals::numEntries, 5);
    EXPECT_EQ(Globals::entry.size(), 5);
    EXPECT_EQ(Globals::selected, QList<bool>(5, true));
    EXPECT_EQ(Globals::numSelected, 5);
    EXPECT_EQ(Globals::selectedEntry, -1);
    EXPECT_EQ(Globals::selectedSport, 0);
    EXPECT_FALSE(Globals::modifiedLog);
    // Weeks start on Sunday in this log (code 3).
    ASSERT_TRUE(Globals::adjustedStartDate.has_value());
    EXPECT_EQ(Globals::adjustedStartDate->DayOfWeek(), 1);
}

TEST_F(LogFileSave, FileWithoutPreferencesKeepsCodesFiveAndSixAndTheWeekOrigin)
{
    Globals::prefs = {2, 2, 2, 2, 2, 7, 8};
    const QString path = Path(QStringLiteral("NoPrefs.kov"));
    WriteBytes(path, Lines({"Sports List: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\t"}));
    Open(path);
    EXPECT_EQ(Globals::prefs, (std::array<int, 7>{1, 1, 1, 1, 1, 7, 8}));
    EXPECT_FALSE(Globals::adjustedStartDate.has_value());
}

TEST_F(LogFileSave, SavedLogReadsBackToTheSameBytes)
{
    for (const QByteArray& bytes :
         {ReadBytes(DataPath(QStringLiteral("small.kov"))), LogFileGenerator::Generate(100000)}) {
        const QString in = Path(QStringLiteral("in.kov"));
        const QString out = Path(QStringLiteral("out.kov"));
        WriteBytes(in, bytes);
        Open(in);
        const LogFile::SaveResult r = Save(out);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(r.warnings.isEmpty());
        EXPECT_EQ(ReadBytes(out), bytes);
    }
}

TEST_F(LogFileSave, UnreadableFileLeavesTheLogInMemoryAsItWas)
{
    Open(DataPath(QStringLiteral("small.kov")));
    Globals::modifiedLog = true;
    const QString notAFile = Path(QStringLiteral("folder.kov"));
    ASSERT_TRUE(QDir().mkdir(notAFile));
    const QString binary = Path(QStringLiteral("picture.kov"));
    WriteBytes(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    for (const QString& path : {Path(QStringLiteral("missing.kov")), notAFile, binary}) {
        const LogFile::ReadResult r = LogFile::Read(path);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(path))) << r.message.toStdString();
    }
    EXPECT_FALSE(LogFile::Read(QStringLiteral("-")).ok);
    EXPECT_EQ(Globals::numEntries, 5);
    EXPECT_EQ(Globals::numSports, 4);
    EXPECT_TRUE(Globals::modifiedLog);
}

TEST_F(LogFileSave, BackupHoldsTheLogAsSavedTheTimeBefore)
{
    const QString log = Path(QStringLiteral("Training.kov"));
    const QString bak = Path(QStringLiteral("Training.bak"));
    AddEntry("03/21/06\tTR\t6.2M\t52:10\t8:25\tfirst\t");
    // The first save of a new log has nothing to copy.
    ASSERT_TRUE(Save(log, true).ok);
    EXPECT_FALSE(QFileInfo::exists(bak));
    const QByteArray first = ReadBytes(log);

    AddEntry("03/22/06\tTR\t6.2M\t52:10\t8:25\tsecond\t");
    const LogFile::SaveResult r = Save(log, true);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.warnings.isEmpty());
    const QByteArray second = ReadBytes(log);
    EXPECT_EQ(ReadBytes(bak), first);
    EXPECT_TRUE(second.endsWith("second\t\r"));

    AddEntry("03/23/06\tTR\t6.2M\t52:10\t8:25\tthird\t");
    ASSERT_TRUE(Save(log, true).ok);
    EXPECT_EQ(ReadBytes(bak), second);
    EXPECT_TRUE(ReadBytes(log).endsWith("third\t\r"));
    EXPECT_EQ(OtherFiles({"Training.kov", "Training.bak"}), QStringList());
}

TEST_F(LogFileSave, BackupNameAndWhenABackupIsMade)
{
    struct Case
    {
        const char* path;
        const char* backup;
    };
    for (const Case& c : {Case{"/logs/My Log.kov", "/logs/My Log.bak"}, Case{"/logs/My Log.KOV", "/logs/My Log.bak"},
                          Case{"/logs/My Log.Kov", "/logs/My Log.bak"}, Case{"/logs/My Log.txt", ""},
                          Case{"/logs/My Log.bak", ""}, Case{"-", ""}, Case{"kov", ""}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LogFile::BackupPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.backup));
        Globals::prefs[Globals::kBackupCopy] = 1;
        EXPECT_EQ(LogFile::WantsBackup(QString::fromUtf8(c.path)), *c.backup != 0);
        Globals::prefs[Globals::kBackupCopy] = 2;
        EXPECT_FALSE(LogFile::WantsBackup(QString::fromUtf8(c.path)));
    }

    // Capitals: the backup is written beside it with ".bak" in small letters.
    const QString log = Path(QStringLiteral("Race.KOV"));
    WriteBytes(log, "old\r");
    ASSERT_TRUE(Save(log, true).ok);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Race.bak"))), QByteArray("old\r"));

    // Without a backup an older backup file is left untouched.
    WriteBytes(Path(QStringLiteral("Race.bak")), "older\r");
    ASSERT_TRUE(Save(log, false).ok);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Race.bak"))), QByteArray("older\r"));
}

TEST_F(LogFileSave, FailedSavesNameTheFileAndChangeNothing)
{
    const QString aFile = Path(QStringLiteral("plain.txt"));
    WriteBytes(aFile, "not a folder");
    const QString aFolder = Path(QStringLiteral("Folder.kov"));
    ASSERT_TRUE(QDir().mkdir(aFolder));
    AddEntry("03/21/06\tTR\t6.2M\t52:10\t8:25\tfirst\t");
    for (const QString& target : {aFile + QStringLiteral("/Log.kov"), Path(QStringLiteral("gone/Log.kov")), aFolder}) {
        SCOPED_TRACE(target.toStdString());
        const LogFile::SaveResult r = Save(target, true);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())))
            << r.message.toStdString();
    }
    EXPECT_EQ(ReadBytes(aFile), QByteArray("not a folder"));
    EXPECT_TRUE(QFileInfo(aFolder).isDir());
    EXPECT_EQ(OtherFiles({"plain.txt"}), QStringList());
}

// A file size limit makes the kernel refuse writes past it, as a full disk does: a real write
// failure on a real file, which works for root too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(LogFileSave, DiskFullLeavesTheOldLogAndItsBackup)
{
    const QString log = Path(QStringLiteral("Full.kov"));
    const QString bak = Path(QStringLiteral("Full.bak"));
    const QByteArray oldLog = Lines({"Sports List: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tas last saved\t"});
    const QByteArray oldBak = Lines({"Sports List: 0", "03/20/06\tTR\t6.2M\t52:10\t8:25\tthe time before\t"});
    WriteBytes(log, oldLog);
    WriteBytes(bak, oldBak);
    for (int i = 0; i < 2000; ++i)
        AddEntry("03/21/06\tTR\t6.2M\t52:10\t8:25\ta log far larger than the limit\t");

    // First the new log does not fit (the backup copy would), then neither fits.
    for (rlim_t limit : {rlim_t(4096), rlim_t(16)}) {
        SCOPED_TRACE(limit);
        LogFile::SaveResult r;
        {
            FileSizeLimit full(limit);
            r = Save(log, true);
        }
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators(log))) << r.message.toStdString();
        // The system's own words, never "Unknown error".
        EXPECT_TRUE(r.message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << r.message.toStdString();
        EXPECT_FALSE(r.message.contains(QStringLiteral("Unknown error"))) << r.message.toStdString();
        EXPECT_EQ(ReadBytes(log), oldLog);
        EXPECT_EQ(ReadBytes(bak), oldBak);
        EXPECT_EQ(OtherFiles({"Full.kov", "Full.bak"}), QStringList());
    }
    // With room again the save goes through.
    ASSERT_TRUE(Save(log, true).ok);
    EXPECT_EQ(ReadBytes(bak), oldLog);
}

// Marks a file append-only: it can be read and added to but not replaced, so renaming a new file
// over it fails while new files can still be made beside it. Needs a file system and rights that
// allow the mark (root on ext4, as in CI).
class AppendOnly
{
public:
    explicit AppendOnly(const QString& path) : path_(QFile::encodeName(path)) { ok_ = Set(true); }
    ~AppendOnly()
    {
        if (ok_)
            Set(false);
    }
    AppendOnly(const AppendOnly&) = delete;
    AppendOnly& operator=(const AppendOnly&) = delete;
    bool Ok() const { return ok_; }

private:
    bool Set(bool on) const
    {
        const int fd = ::open(path_.constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QByteArray path_;
    bool ok_ = false;
};

TEST_F(LogFileSave, LogThatCannotBeReplacedLeavesItsBackupAsItWas)
{
    // The new log is written completely but cannot be put in place; its backup copy was staged
    // already. The save reports failure, so neither file may have changed.
    const QString log = Path(QStringLiteral("Locked.kov"));
    const QString bak = Path(QStringLiteral("Locked.bak"));
    const QByteArray oldLog = Lines({"Sports List: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tas last saved\t"});
    const QByteArray oldBak = Lines({"Sports List: 0", "03/20/06\tTR\t6.2M\t52:10\t8:25\tthe time before\t"});
    WriteBytes(log, oldLog);
    WriteBytes(bak, oldBak);
    AddEntry("03/22/06\tTR\t6.2M\t52:10\t8:25\tnew\t");
    LogFile::SaveResult r;
    {
        const AppendOnly locked(log);
        if (!locked.Ok())
            GTEST_SKIP() << "this file system or user cannot mark a file append-only";
        r = Save(log, true);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("The file on disk was not changed."))) << r.message.toStdString();
    EXPECT_FALSE(r.message.contains(QStringLiteral("Unknown error"))) << r.message.toStdString();
    EXPECT_EQ(ReadBytes(log), oldLog);
    EXPECT_EQ(ReadBytes(bak), oldBak);
    EXPECT_EQ(OtherFiles({"Locked.kov", "Locked.bak"}), QStringList());

    // Once the log can be replaced, the backup takes the log as it was last saved.
    ASSERT_TRUE(Save(log, true).ok);
    EXPECT_EQ(ReadBytes(bak), oldLog);
    EXPECT_TRUE(ReadBytes(log).endsWith("new\t\r"));
}

// A folder in which no new file may be made, while the files in it stay writable: taken away from
// an ordinary user by its permissions, from root (who passes over permissions) by marking the folder
// immutable.
class NoNewFiles
{
public:
    explicit NoNewFiles(const QString& folder) : path_(QFile::encodeName(folder))
    {
        if (::geteuid() != 0)
            ok_ = ::chmod(path_.constData(), 0555) == 0;
        else
            ok_ = SetImmutable(path_, true);
    }
    ~NoNewFiles()
    {
        if (!ok_)
            return;
        if (::geteuid() != 0)
            ::chmod(path_.constData(), 0755);
        else
            SetImmutable(path_, false);
    }
    NoNewFiles(const NoNewFiles&) = delete;
    NoNewFiles& operator=(const NoNewFiles&) = delete;
    bool Ok() const { return ok_; }

private:
    QByteArray path_;
    bool ok_ = false;
};

TEST_F(LogFileSave, FolderThatTakesNoNewFilesIsNamedWithTheWayToKeepTheWork)
{
    // The log itself is writable, but a save writes a new file beside it first: the message says the
    // folder is the reason and how to keep the work, and nothing on disk changes.
    ASSERT_TRUE(QDir().mkdir(Path(QStringLiteral("shared"))));
    const QString log = Path(QStringLiteral("shared/Team.kov"));
    const QByteArray old = Lines({"Sports List: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tas last saved\t"});
    WriteBytes(log, old);
    AddEntry("03/22/06\tTR\t6.2M\t52:10\t8:25\tnew\t");
    LogFile::SaveResult r;
    {
        const NoNewFiles locked(Path(QStringLiteral("shared")));
        if (!locked.Ok())
            GTEST_SKIP() << "this file system or user cannot take the right to make files away";
        ASSERT_TRUE(QFileInfo(log).isWritable());
        r = Save(log, true);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message,
              QStringLiteral("Could not save the log to \"%1\": the folder \"%2\" does not allow new files, and a log "
                             "is saved by writing a new file beside the old one, so that a failed save never damages "
                             "it. The file on disk was not changed. To keep your work, choose Select > All, then Save "
                             "Selected As... into another folder.")
                  .arg(QDir::toNativeSeparators(log), QDir::toNativeSeparators(Path(QStringLiteral("shared")))));
    EXPECT_EQ(ReadBytes(log), old);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("shared/Team.bak"))));
    // The way the message gives: the selection saved into another folder.
    Globals::openFileInfo = QFileInfo(log);
    ASSERT_TRUE(Save(Path(QStringLiteral("Team copy.kov")), false, true).ok);
    EXPECT_TRUE(ReadBytes(Path(QStringLiteral("Team copy.kov"))).endsWith("new\t\r"));
}

TEST_F(LogFileSave, LogOpenedThroughALinkIsSavedWhereTheLinkLeads)
{
    // The log's name is a link in a folder that takes no new files; the file it leads to lies in a
    // folder that does. The save writes beside the real file, so it goes through, and the link stays.
    ASSERT_TRUE(QDir().mkdir(Path(QStringLiteral("links"))));
    ASSERT_TRUE(QDir().mkdir(Path(QStringLiteral("real"))));
    const QString real = Path(QStringLiteral("real/Team.kov"));
    const QString link = Path(QStringLiteral("links/Team.kov"));
    WriteBytes(real, Lines({"Sports List: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tas last saved\t"}));
    ASSERT_TRUE(QFile::link(real, link));
    AddEntry("03/22/06\tTR\t6.2M\t52:10\t8:25\tnew\t");
    LogFile::SaveResult r;
    {
        const NoNewFiles locked(Path(QStringLiteral("links")));
        if (!locked.Ok())
            GTEST_SKIP() << "this file system or user cannot take the right to make files away";
        r = Save(link);
    }
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(ReadBytes(real).endsWith("new\t\r"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // The other way round, a link in a folder that takes new files to a log in one that does not:
    // there is no safe way to save, and the message names the folder that refuses.
    const QString realLocked = Path(QStringLiteral("links/Locked.kov"));
    const QString linkOut = Path(QStringLiteral("real/Locked.kov"));
    const QByteArray old = Lines({"Sports List: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tlocked\t"});
    WriteBytes(realLocked, old);
    ASSERT_TRUE(QFile::link(realLocked, linkOut));
    {
        const NoNewFiles locked(Path(QStringLiteral("links")));
        ASSERT_TRUE(locked.Ok());
        r = Save(linkOut);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("the folder \"%1\" does not allow new files")
                                       .arg(QDir::toNativeSeparators(Path(QStringLiteral("links"))))))
        << r.message.toStdString();
    EXPECT_EQ(ReadBytes(realLocked), old);
}

TEST_F(LogFileSave, BackupNameThatLeadsToTheLogNeverPutsTheOldLogBack)
{
    // A ".bak" that is a link to the log: writing the copy through it would put the old log back over
    // the new one. The link itself is replaced by a backup file of its own.
    const QString log = Path(QStringLiteral("Linked.kov"));
    const QString bak = Path(QStringLiteral("Linked.bak"));
    const QByteArray old = Lines({"Sports List: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tas last saved\t"});
    WriteBytes(log, old);
    ASSERT_TRUE(QFile::link(log, bak));
    AddEntry("03/22/06\tTR\t6.2M\t52:10\t8:25\tnew\t");
    LogFile::SaveResult r = Save(log, true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.warnings.isEmpty());
    EXPECT_TRUE(ReadBytes(log).endsWith("new\t\r"));
    EXPECT_FALSE(QFileInfo(bak).isSymLink());
    EXPECT_EQ(ReadBytes(bak), old);
    EXPECT_EQ(OtherFiles({"Linked.kov", "Linked.bak"}), QStringList());

    // The log's own name a link to the file with the backup name: that file is the log, so no backup
    // is made over it, and the user is told.
    const QString real = Path(QStringLiteral("Real.bak"));
    const QString alias = Path(QStringLiteral("Real.kov"));
    WriteBytes(real, old);
    ASSERT_TRUE(QFile::link(real, alias));
    r = Save(alias, true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.warnings,
              QStringList({QStringLiteral("The backup copy \"%1\" could not be made: that name is the log file itself "
                                          "(the log's name leads to it). The log was saved without it.")
                               .arg(QDir::toNativeSeparators(real))}));
    EXPECT_TRUE(ReadBytes(real).endsWith("new\t\r"));
    EXPECT_TRUE(QFileInfo(alias).isSymLink());
}

// The modification time of a file, set to the nanosecond.
bool SetModified(const QString& path, const struct timespec& when)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, when};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

struct timespec ModifiedOf(const QString& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mtim;
}

TEST_F(LogFileSave, FileChangedSinceItWasReadIsNotReplaced)
{
    // The state kept when the log was read: a save that finds other contents on disk writes nothing
    // and says so; the same contents merely touched, or a file that went away, are no reason to stop.
    const QString log = Path(QStringLiteral("Shared.kov"));
    const QByteArray old = Lines({"Sports List: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tas read\t"});
    WriteBytes(log, old);
    const LogDiskState asRead = LogFile::DiskStateOf(log);
    AddEntry("03/22/06\tTR\t6.2M\t52:10\t8:25\tmine\t");

    LogFile::SaveRequest request;
    request.path = log;
    request.backup = true;
    request.expected = asRead;
    WriteBytes(log, old + "03/23/06\tTR\t6.2M\t52:10\t8:25\ttheirs\t\r");
    LogFile::SaveResult r = LogFile::Save(request);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.changedOnDisk);
    EXPECT_TRUE(ReadBytes(log).endsWith("theirs\t\r"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("Shared.bak"))));

    // Same bytes written again, a minute later: a newer time, nothing lost.
    WriteBytes(log, old);
    struct timespec later = ModifiedOf(log);
    later.tv_sec += 60;
    ASSERT_TRUE(SetModified(log, later));
    ASSERT_GT(LogFile::DiskStateOf(log).modified.sec, asRead.modified.sec);
    r = LogFile::Save(request);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(ReadBytes(log).endsWith("mine\t\r"));
    EXPECT_EQ(r.written.size, ReadBytes(log).size());
    EXPECT_EQ(r.written.hash, LogFile::DiskStateOf(log).hash);

    // Gone: nothing of another program's to keep.
    QFile::remove(log);
    r = LogFile::Save(request);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
}

// Any program may give a file any time, far past what a count of nanoseconds since 1970 holds in 64
// bits (the year 2262) or before 1970: the state of such a file keeps its times to the nanosecond, a
// touch of one nanosecond is seen, and a save tells other bytes from the same ones merely touched.
TEST_F(LogFileSave, FileTimesFarFromTodayAreKeptAndToldApart)
{
    struct Case
    {
        const char* what;
        struct timespec time;
    };
    const Case cases[] = {
        {"the last nanosecond a 64-bit count holds", {9223372036, 854775807}},
        {"2300-01-01, half a second in", {10413792000, 500000000}},
        {"1901-12-14, before 1970", {-2147472000, 1}},
    };
    const QString log = Path(QStringLiteral("Dated.kov"));
    const QByteArray old = Lines({"Sports List: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tas read\t"});
    AddEntry("03/22/06\tTR\t6.2M\t52:10\t8:25\tmine\t");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(log, old);
        ASSERT_TRUE(SetModified(log, c.time));
        const LogDiskState asRead = LogFile::DiskStateOf(log);
        EXPECT_EQ(asRead.modified.sec, qint64(c.time.tv_sec));
        EXPECT_EQ(asRead.modified.nsec, qint64(c.time.tv_nsec));
        EXPECT_TRUE(asRead.UntouchedIn(LogFile::StatusOf(log)));

        // One nanosecond more in either time: no longer untouched, and still the same bytes.
        for (FileTime LogDiskState::*time : {&LogDiskState::modified, &LogDiskState::statusChanged}) {
            LogDiskState touched = asRead;
            (touched.*time).nsec += 1;
            EXPECT_FALSE(asRead.UntouchedIn(touched));
            EXPECT_FALSE(asRead.ChangedInto(touched));
        }
        const struct timespec later = {c.time.tv_sec, c.time.tv_nsec + 1};
        ASSERT_TRUE(SetModified(log, later));
        EXPECT_FALSE(asRead.UntouchedIn(LogFile::StatusOf(log)));

        // Other bytes at the same time: the save replaces nothing. The same bytes touched: it does.
        LogFile::SaveRequest request;
        request.path = log;
        request.expected = asRead;
        WriteBytes(log, old + "03/23/06\tTR\t6.2M\t52:10\t8:25\ttheirs\t\r");
        ASSERT_TRUE(SetModified(log, c.time));
        EXPECT_TRUE(asRead.ChangedInto(LogFile::DiskStateOf(log)));
        LogFile::SaveResult r = LogFile::Save(request);
        EXPECT_TRUE(r.changedOnDisk);
        EXPECT_TRUE(ReadBytes(log).endsWith("theirs\t\r"));
        WriteBytes(log, old);
        ASSERT_TRUE(SetModified(log, later));
        r = LogFile::Save(request);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(ReadBytes(log).endsWith("mine\t\r"));
    }
}

TEST_F(LogFileSave, WriteByAnotherProgramWhileTheLogIsSavedIsNeverReplaced)
{
    // The file passed the check at the start of the save; another program writes it while the new
    // log is being written. The last look before the rename sees it: nothing is replaced, the backup
    // stays as it was, and the result asks the same question as a change found before the save.
    const QString log = Path(QStringLiteral("Shared.kov"));
    const QString bak = Path(QStringLiteral("Shared.bak"));
    const QByteArray old = Lines({"Sports List: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tas read\t"});
    const QByteArray oldBak = Lines({"Sports List: 0", "03/20/06\tTR\t6.2M\t52:10\t8:25\tthe time before\t"});
    const QByteArray theirs = "03/23/06\tTR\t6.2M\t52:10\t8:25\ttheirs\t\r";
    // The same length as `old`, other bytes.
    QByteArray sameLength = old;
    sameLength.replace("as read", "as THEY");
    ASSERT_EQ(sameLength.size(), old.size());
    AddEntry("03/22/06\tTR\t6.2M\t52:10\t8:25\tmine\t");

    struct Case
    {
        const char* what;
        std::function<void(const QString&)> write;
        QByteArray left; // what the other program left in the file
        bool replaced;
    };
    const Case cases[] = {
        {"a line appended",
         [&](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::Append));
             ASSERT_EQ(f.write(theirs), theirs.size());
         },
         old + theirs, false},
        {"rewritten in place, same length",
         [&](const QString& path) {
             const struct timespec before = ModifiedOf(path);
             WriteBytes(path, sameLength);
             // Even a clock that did not move: the time says nothing, the bytes do.
             ASSERT_TRUE(SetModified(path, before));
         },
         sameLength, false},
        {"replaced by another file of the same length and time",
         [&](const QString& path) {
             const QString theirFile = path + QStringLiteral(".theirs");
             WriteBytes(theirFile, sameLength);
             ASSERT_TRUE(SetModified(theirFile, ModifiedOf(path)));
             ASSERT_EQ(::rename(QFile::encodeName(theirFile).constData(), QFile::encodeName(path).constData()), 0);
         },
         sameLength, false},
        {"touched, the same bytes",
         [&](const QString& path) {
             struct timespec later = ModifiedOf(path);
             later.tv_sec += 60;
             ASSERT_TRUE(SetModified(path, later));
         },
         old, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(log, old);
        WriteBytes(bak, oldBak);
        LogFile::SaveRequest request;
        request.path = log;
        request.backup = true;
        request.expected = LogFile::DiskStateOf(log);
        LogFile::SaveResult r;
        {
            const WriteAtTheLastMoment other(c.write);
            r = LogFile::Save(request);
            ASSERT_TRUE(other.Done());
        }
        if (c.replaced) {
            ASSERT_TRUE(r.ok) << r.message.toStdString();
            EXPECT_TRUE(ReadBytes(log).endsWith("mine\t\r"));
            EXPECT_EQ(ReadBytes(bak), c.left);
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.changedOnDisk);
            EXPECT_EQ(ReadBytes(log), c.left);
            EXPECT_EQ(ReadBytes(bak), oldBak);
        }
        EXPECT_EQ(OtherFiles({"Shared.kov", "Shared.bak"}), QStringList());
    }
}

TEST_F(LogFileSave, BackupThatCannotBeMadeIsReportedAndTheLogStillSaved)
{
    const QString log = Path(QStringLiteral("Blocked.kov"));
    WriteBytes(log, "old\r");
    // A folder where the backup file should go.
    ASSERT_TRUE(QDir().mkdir(Path(QStringLiteral("Blocked.bak"))));
    AddEntry("03/21/06\tTR\t6.2M\t52:10\t8:25\tnew\t");
    const LogFile::SaveResult r = Save(log, true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_TRUE(r.warnings[0].contains(QDir::toNativeSeparators(Path(QStringLiteral("Blocked.bak")))));
    EXPECT_TRUE(ReadBytes(log).endsWith("new\t\r"));
}

TEST_F(LogFileSave, SaveKeepsTheFilePermissions)
{
    const QString log = Path(QStringLiteral("Mode.kov"));
    WriteBytes(log, "old\r");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(log, mode));
    ASSERT_TRUE(Save(log).ok);
    // Owner, group and others: rw-r-----
    const auto unixBits = [](QFileDevice::Permissions p) { return p.toInt() & 0x7077; };
    EXPECT_EQ(unixBits(QFile::permissions(log)), unixBits(mode));
}

TEST_F(LogFileSave, BackupCopyIsNoMoreReadableThanTheLog)
{
    // A log its owner alone may read: its backup copy, made fresh, over an older one, or in place of
    // a link to the log, is for the owner alone too.
    // Owner, group and others (the "user" bits say what this process may do).
    const auto unixBits = [](QFileDevice::Permissions p) { return p.toInt() & 0x7077; };
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto everyone = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    struct Case
    {
        const char* what;
        std::function<void(const QString& log, const QString& bak)> before;
    };
    const Case cases[] = {
        {"no backup yet", [](const QString&, const QString&) {}},
        {"an older backup readable by everyone",
         [&](const QString&, const QString& bak) {
             WriteBytes(bak, "older\r");
             ASSERT_TRUE(QFile::setPermissions(bak, everyone));
         }},
        {"a backup name that is a link to the log",
         [](const QString& log, const QString& bak) { ASSERT_TRUE(QFile::link(log, bak)); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString log = Path(QStringLiteral("Private%1.kov").arg(n));
        const QString bak = Path(QStringLiteral("Private%1.bak").arg(n++));
        WriteBytes(log, "old\r");
        ASSERT_TRUE(QFile::setPermissions(log, ownerOnly));
        c.before(log, bak);
        const LogFile::SaveResult r = Save(log, true);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_TRUE(r.warnings.isEmpty());
        EXPECT_EQ(ReadBytes(bak), QByteArray("old\r"));
        EXPECT_EQ(unixBits(QFile::permissions(bak)), unixBits(ownerOnly));
        EXPECT_EQ(unixBits(QFile::permissions(log)), unixBits(ownerOnly));
    }
}

TEST_F(LogFileSave, SelectionSavedAsANewFileIsNoMoreReadableThanTheLog)
{
    // Save Selected As... from a log others may not read makes a file they may not read either; a
    // file that is there already keeps its own permissions, as the log's own file does.
    const auto unixBits = [](QFileDevice::Permissions p) { return p.toInt() & 0x7077; };
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto group = ownerOnly | QFileDevice::ReadGroup;
    const auto everyone = group | QFileDevice::ReadOther;
    struct Case
    {
        const char* what;
        QFileDevice::Permissions log;
        bool targetThere;
        QFileDevice::Permissions expected;
    };
    const Case cases[] = {
        {"owner only", ownerOnly, false, ownerOnly},
        {"owner and group", group, false, group},
        {"readable by everyone", everyone, false, everyone},
        // The new file is the user's to change, whatever the log allows its owner.
        {"read-only", QFileDevice::ReadOwner | QFileDevice::ReadGroup, false, group},
        {"a file there already", ownerOnly, true, everyone},
    };
    // The usual mask, whatever the shell running the tests has: new files readable by everyone.
    struct UsualMask
    {
        mode_t old = ::umask(022);
        ~UsualMask() { ::umask(old); }
    } const usualMask;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Globals::Reset();
        const QString log = Path(QStringLiteral("Private%1.kov").arg(n));
        const QString selection = Path(QStringLiteral("Selection%1.kov").arg(n++));
        WriteBytes(log, ReadBytes(DataPath(QStringLiteral("small.kov"))));
        Open(log);
        ASSERT_TRUE(QFile::setPermissions(log, c.log));
        if (c.targetThere) {
            WriteBytes(selection, "older\r");
            ASSERT_TRUE(QFile::setPermissions(selection, everyone));
        }
        const LogFile::SaveResult r = Save(selection, false, true);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(ParseOk(ReadBytes(selection)).numEntries, 5);
        EXPECT_EQ(unixBits(QFile::permissions(selection)), unixBits(c.expected));
        EXPECT_EQ(unixBits(QFile::permissions(log)), unixBits(c.log));
    }
}

TEST_F(LogFileSave, SelectedEntriesAreNotSavedOverTheOpenLogsOwnFile)
{
    const QString log = Path(QStringLiteral("Own.kov"));
    WriteBytes(log, ReadBytes(DataPath(QStringLiteral("small.kov"))));
    Open(log);
    Globals::selected[0] = false;
    Globals::numSelected = 4;
    const QString link = Path(QStringLiteral("Link.kov"));
    ASSERT_TRUE(QFile::link(log, link));
    for (const QString& target : {log, link, dir.path() + QStringLiteral("/./Own.kov")}) {
        const LogFile::SaveResult r = Save(target, false, true);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("\"")));
        EXPECT_TRUE(r.message.contains(QStringLiteral("open log's own file"))) << r.message.toStdString();
    }
    EXPECT_EQ(ReadBytes(log), ReadBytes(DataPath(QStringLiteral("small.kov"))));
    // Another file takes the selection.
    const LogFile::SaveResult other = Save(Path(QStringLiteral("Selection.kov")), false, true);
    ASSERT_TRUE(other.ok);
    EXPECT_EQ(ParseOk(ReadBytes(Path(QStringLiteral("Selection.kov")))).numEntries, 4);
}

TEST_F(LogFileSave, OldEncodingIsKeptLineByLineAndNewTextIsUtf8)
{
    // An old log in Latin-1 is saved unchanged while it is not edited, and keeps its lines when
    // entries are added, whatever they hold.
    const QString log = Path(QStringLiteral("Old.kov"));
    const QByteArray original = ReadBytes(DataPath(QStringLiteral("latin1.kov")));
    WriteBytes(log, original);
    Open(log);
    ASSERT_TRUE(Save(log).ok);
    EXPECT_EQ(ReadBytes(log), original);

    AddEntry("03/23/06\tTR\t3M\t25:00\t8:20\tRiver\tcaf\xc3\xa9");
    AddEntry("03/24/06\tTR\t3M\t25:00\t8:20\tRiver\t\xe2\x82\xac 5");
    ASSERT_TRUE(Save(log).ok);
    EXPECT_EQ(ReadBytes(log), original + "03/23/06\tTR\t3M\t25:00\t8:20\tRiver\tcaf\xc3\xa9\r" +
                                  "03/24/06\tTR\t3M\t25:00\t8:20\tRiver\t\xe2\x82\xac 5\r");
    // Read again, every entry has the text it was written with.
    const QStringList before = Globals::entry.texts();
    Open(log);
    EXPECT_EQ(Globals::entry.texts(), before);
}

TEST_F(LogFileSave, OneLineInAnotherEncodingNeverTurnsTheRestIntoDoubleEncodedText)
{
    // A UTF-8 log with one line added by another program in Latin-1 (ending in the byte E9), and
    // one cut inside its last character: the UTF-8 lines stay UTF-8 through a save with a new
    // entry, and no text is ever encoded twice.
    const QByteArray utf8Lines =
        Lines({"Sports List: 1", "V\xc3\xa9lo\tVKkph", "Preferences: 1  1  1  1  1  0  0", "Routes: 0", "Keywords: 0",
               "03/21/06\tTV\t20K\t40:00\t30.0\t\xc3\x8ele de la Cit\xc3\xa9\t",
               "03/22/06\tTV\t20K\t40:00\t30.0\tQuai d'Orsay\t"});
    struct Case
    {
        const char* what;
        QByteArray extra;
        const char* text; // the extra line as read
    };
    const Case cases[] = {
        {"Latin-1 line", "03/23/06\tTV\t20K\t40:00\t30.0\tSign\xe9", "03/23/06\tTV\t20K\t40:00\t30.0\tSign\u00e9"},
        {"cut in its last character", "03/23/06\tTV\t20K\t40:00\t30.0\tCit\xc3",
         "03/23/06\tTV\t20K\t40:00\t30.0\tCit\u00c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString log = Path(QStringLiteral("Mixed.kov"));
        WriteBytes(log, utf8Lines + c.extra);
        Open(log);
        ASSERT_EQ(Globals::numEntries, 3);
        EXPECT_EQ(Globals::sport[1][Globals::kSportName], QStringLiteral("V\u00e9lo"));
        EXPECT_EQ(Globals::entry[0], QStringLiteral("03/21/06\tTV\t20K\t40:00\t30.0\t\u00cele de la Cit\u00e9\t"));
        EXPECT_EQ(Globals::entry[2], QString::fromUtf8(c.text));

        // Unedited, the file keeps its bytes (with the last line end it lacked).
        ASSERT_TRUE(Save(log).ok);
        EXPECT_EQ(ReadBytes(log), utf8Lines + c.extra + "\r");

        AddEntry("03/24/06\tTV\t20K\t40:00\t30.0\t\xe2\x82\xac 5 parking");
        ASSERT_TRUE(Save(log).ok);
        EXPECT_EQ(ReadBytes(log),
                  utf8Lines + c.extra + "\r" + "03/24/06\tTV\t20K\t40:00\t30.0\t\xe2\x82\xac 5 parking\r");
        const QStringList before = Globals::entry.texts();
        Open(log);
        EXPECT_EQ(Globals::entry.texts(), before);
        EXPECT_EQ(Globals::sport[1][Globals::kSportName], QStringLiteral("V\u00e9lo"));
    }
}

TEST_F(LogFileSave, ClearingTheWholeLogOrOnlyItsEntries)
{
    Open(DataPath(QStringLiteral("small.kov")));
    Globals::logIndex = {0, 1, 2};
    Globals::recentEntriesIndex = {3, 4};
    Globals::modifiedLog = true;
    Globals::selectedEntry = 2;

    // File > New, "No": only the entries go.
    LogFile::ClearLogInMemory(2);
    EXPECT_EQ(Globals::numEntries, 0);
    EXPECT_EQ(Globals::numSelected, 0);
    EXPECT_TRUE(Globals::entry.isEmpty());
    EXPECT_TRUE(Globals::selected.isEmpty());
    EXPECT_TRUE(Globals::logIndex.isEmpty());
    EXPECT_TRUE(Globals::recentEntriesIndex.isEmpty());
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(Globals::numSports, 4);
    EXPECT_EQ(Globals::numRoutes, 2);
    EXPECT_EQ(Globals::numKeywords, 3);
    EXPECT_EQ(Globals::prefs, (std::array<int, 7>{2, 1, 2, 2, 3, 0, 4}));
    EXPECT_EQ(Globals::selectedEntry, 2); // the callers set it

    for (int mode : {0, 1}) {
        Open(DataPath(QStringLiteral("small.kov")));
        LogFile::ClearLogInMemory(mode);
        EXPECT_EQ(Globals::numEntries, 0);
        EXPECT_EQ(Globals::numSports + Globals::numRoutes + Globals::numKeywords, 0);
        EXPECT_EQ(Globals::prefs, (std::array<int, 7>{1, 1, 1, 1, 1, 0, 4}));
    }
}

TEST_F(LogFileSave, ClearingAOneEntryLogLetsTheNextReadStartAtIndexZero)
{
    const QString path = Path(QStringLiteral("One.kov"));
    WriteBytes(path, Lines({"Sports List: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tonly\t"}));
    Open(path);
    ASSERT_EQ(Globals::numEntries, 1);
    LogFile::ClearLogInMemory(0);
    EXPECT_TRUE(Globals::entry.isEmpty());
    EXPECT_TRUE(Globals::selected.isEmpty());
    Open(path);
    EXPECT_EQ(Globals::entry[0], QStringLiteral("03/21/06\tTR\t6.2M\t52:10\t8:25\tonly\t"));
    EXPECT_EQ(Globals::entry.size(), 1);
}

} // namespace
