// A file written whole beside its final name, unnamed until its commit where the file system allows,
// and what a writer that never finished leaves there: nothing at all, or a staged file removed once no
// running copy holds it, and nothing else in the folder ever touched.

#include "platform/StagedFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Platform::StagedFile;

namespace {

QByteArray Read(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every entry of a folder (links not followed): its kind and, for a plain file, its bytes.
std::map<QString, QByteArray> Entries(const QString& folder)
{
    std::map<QString, QByteArray> entries;
    const QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (info.isSymLink())
            entries[info.fileName()] = "link to " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            entries[info.fileName()] = "folder";
        else if (!info.isFile())
            entries[info.fileName()] = "other";
        else
            entries[info.fileName()] = Read(info.filePath());
    }
    return entries;
}

// How a file is staged: unnamed, where the file system offers it (it does here), or under its staged
// name from the start, as where it does not (made so by the test instrument).
enum class Staging {
    Unnamed,
    Named,
};
const Staging kStagings[] = {Staging::Unnamed, Staging::Named};

const char* NameOf(Staging staging)
{
    return staging == Staging::Unnamed ? "unnamed" : "named";
}

// Files are staged one way for as long as it lives; the instruments are empty again afterwards.
class StagingAs
{
public:
    explicit StagingAs(Staging staging) { StagedFile::unnamedRefused = staging == Staging::Named; }
    ~StagingAs()
    {
        StagedFile::unnamedRefused = false;
        StagedFile::beforeRename = nullptr;
        StagedFile::whileStagedName = nullptr;
    }
    StagingAs(const StagingAs&) = delete;
    StagingAs& operator=(const StagingAs&) = delete;
};

// Where a writer in a process of its own stops, for the parent to kill it there: with its staged file
// written and not committed, or in the middle of a commit, when an unnamed file has just been linked
// to its staged name and that name is not yet renamed over the final one.
enum class StopAt {
    Written,
    StagedName,
};

// A writer in a process of its own, stopped where asked: the parent decides when it ends (it is
// killed). The name its staged file has at the stop is read from it.
struct Writer
{
    pid_t pid = -1;
    QString staged; // empty: the file has no name

    void Start(const QString& path, const QByteArray& bytes, Staging staging, StopAt stop)
    {
        int toParent[2];
        int toChild[2];
        ASSERT_EQ(::pipe(toParent), 0);
        ASSERT_EQ(::pipe(toChild), 0);
        pid = ::fork();
        ASSERT_GE(pid, 0) << std::strerror(errno);
        if (pid == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            RunChild(path, bytes, staging, stop, toParent[1], toChild[0]);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        keep_ = toChild[1];
        QByteArray line;
        char c = 0;
        while (::read(toParent[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(toParent[0]);
        ASSERT_TRUE(line.startsWith(kStopped)) << "the writer did not stop where it was meant to";
        staged = QFile::decodeName(line.mid(kStopped.size()));
    }
    void Kill()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(keep_);
        pid = -1;
    }
    ~Writer() { Kill(); }

private:
    static inline const QByteArray kStopped = "stopped ";

    [[noreturn]] static void RunChild(const QString& path, const QByteArray& bytes, Staging staging, StopAt stop,
                                      int toParent, int fromParent)
    {
        StagedFile::unnamedRefused = staging == Staging::Named;
        const auto stopHere = [&](const QString& stagedPath) {
            const QByteArray line = kStopped + QFile::encodeName(stagedPath) + '\n';
            if (::write(toParent, line.constData(), size_t(line.size())) != line.size())
                ::_exit(1);
            char c = 0;
            // Waits for the parent, which kills it: it never goes on on its own.
            while (::read(fromParent, &c, 1) != 0) {
            }
            ::_exit(0);
        };
        StagedFile file(path);
        if (!file.Open(0600) || file.Device().write(bytes) != bytes.size() || !file.Device().flush())
            ::_exit(1);
        if (stop == StopAt::Written)
            stopHere(file.StagedPath());
        StagedFile::whileStagedName = stopHere;
        file.Commit();
        ::_exit(1);
    }

    int keep_ = -1;
};

// However a write ends, the folder holds no name but the final one: committed, its new bytes; given up
// (discarded, or the staged file destroyed uncommitted), its old ones; a commit that fails, its old
// ones. An unnamed file adds no name to the folder even while it is written.
TEST(StagedFile, NoNameButTheFinalOneIsLeftHoweverTheWriteEnds)
{
    enum class End {
        Committed,
        Discarded,
        Destroyed,
        CommitFailed, // the rename fails: a folder holds the final name
    };
    const End ends[] = {End::Committed, End::Discarded, End::Destroyed, End::CommitFailed};
    for (const Staging staging : kStagings) {
        for (const End end : ends) {
            SCOPED_TRACE(testing::Message() << NameOf(staging) << ", end " << int(end));
            const StagingAs as(staging);
            const QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("Palm Log (previous)"));
            if (end == End::CommitFailed) {
                ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
            } else {
                Write(path, "old\r");
            }
            const std::map<QString, QByteArray> before = Entries(dir.path());
            std::map<QString, QByteArray> after = before;
            {
                StagedFile file(path);
                ASSERT_TRUE(file.Open(0644)) << file.ErrorString().toStdString();
                ASSERT_EQ(file.Device().write("new\r"), 4);
                ASSERT_TRUE(file.Device().flush());
                // Written, nothing committed: the staged name beside the final one, or no name at all, and
                // what was there as it was.
                EXPECT_EQ(file.StagedPath().isEmpty(), staging == Staging::Unnamed);
                const std::map<QString, QByteArray> writing = Entries(dir.path());
                EXPECT_EQ(writing.size(), before.size() + (staging == Staging::Named ? 1 : 0));
                for (const auto& [name, bytes] : before)
                    EXPECT_EQ(writing.at(name), bytes);
                // What was written reads back through the file's descriptor.
                char back[4] = {};
                EXPECT_EQ(::pread(file.Handle(), back, sizeof back, 0), 4) << std::strerror(errno);
                EXPECT_EQ(QByteArray(back, sizeof back), "new\r");
                if (staging == Staging::Named) {
                    EXPECT_EQ(QFileInfo(file.StagedPath()).absolutePath(), QFileInfo(path).absolutePath());
                    EXPECT_EQ(StagedFile::MeantName(QFile::encodeName(QFileInfo(file.StagedPath()).fileName())),
                              "Palm Log (previous)");
                }
                // Nobody else takes it while it is written.
                EXPECT_EQ(StagedFile::RemoveLeftovers(path), 0);
                if (end == End::Committed) {
                    ASSERT_TRUE(file.Commit()) << file.ErrorString().toStdString();
                    after[QStringLiteral("Palm Log (previous)")] = "new\r";
                } else if (end == End::Discarded) {
                    file.Discard();
                } else if (end == End::CommitFailed) {
                    EXPECT_FALSE(file.Commit());
                    EXPECT_FALSE(file.ErrorString().isEmpty());
                }
            }
            EXPECT_EQ(Entries(dir.path()), after);
        }
    }
}

TEST(StagedFile, ALinkAtTheNameIsReplacedOrFollowedAsAsked)
{
    struct Case
    {
        StagedFile::Links links;
        QByteArray target; // what the file the link leads to holds afterwards
        bool stillALink;
    };
    const Case cases[] = {
        {StagedFile::Links::Replace, "the user's\r", false},
        {StagedFile::Links::Follow, "new\r", true},
    };
    for (const Staging staging : kStagings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << NameOf(staging) << ", links " << int(c.links));
            const StagingAs as(staging);
            const QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString target = dir.filePath(QStringLiteral("target"));
            const QString path = dir.filePath(QStringLiteral("name"));
            Write(target, "the user's\r");
            ASSERT_TRUE(QFile::link(target, path));
            StagedFile file(path, c.links);
            ASSERT_TRUE(file.Open(0600));
            file.Device().write("new\r");
            ASSERT_TRUE(file.Commit()) << file.ErrorString().toStdString();
            EXPECT_EQ(Read(target), c.target);
            EXPECT_EQ(QFileInfo(path).isSymLink(), c.stillALink);
            EXPECT_EQ(Read(path), "new\r");
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
        }
    }
}

// The file has the permissions it was opened with (less the user's umask) from its first byte on,
// and keeps them in the final name's place.
TEST(StagedFile, TheFileHasItsPermissionsFromTheStart)
{
    const mode_t saved = ::umask(022);
    const auto restore = qScopeGuard([saved] { ::umask(saved); });
    const mode_t modes[] = {0600, 0640, 0666};
    for (const Staging staging : kStagings) {
        for (const mode_t mode : modes) {
            SCOPED_TRACE(testing::Message() << NameOf(staging) << ", mode " << QString::number(mode, 8).toStdString());
            const StagingAs as(staging);
            const QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("log.kov"));
            StagedFile file(path);
            ASSERT_TRUE(file.Open(mode)) << file.ErrorString().toStdString();
            struct stat st
            {
            };
            ASSERT_EQ(::fstat(file.Handle(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, mode & ~mode_t(022));
            file.Device().write("x");
            ASSERT_TRUE(file.Commit()) << file.ErrorString().toStdString();
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, mode & ~mode_t(022));
        }
    }
}

// A name of its own for the file, taken only where no file has it: a file there stays as it is, and
// the staged file waits for another name.
TEST(StagedFile, ANewNameIsTakenOnlyWhereNoFileIs)
{
    for (const Staging staging : kStagings) {
        SCOPED_TRACE(NameOf(staging));
        const StagingAs as(staging);
        const QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("notes.txt"));
        const QString taken = dir.filePath(QStringLiteral("notes (as found).txt"));
        const QString free = dir.filePath(QStringLiteral("notes (as found 2).txt"));
        Write(path, "the log\r");
        Write(taken, "the user's\r");
        StagedFile file(path);
        ASSERT_TRUE(file.Open(0600)) << file.ErrorString().toStdString();
        ASSERT_EQ(file.Device().write("as found\r"), 9);
        errno = 0;
        EXPECT_FALSE(file.CommitAsNew(taken));
        EXPECT_EQ(errno, EEXIST);
        ASSERT_TRUE(file.CommitAsNew(free)) << file.ErrorString().toStdString();
        EXPECT_EQ(Entries(dir.path()),
                  (std::map<QString, QByteArray>{{QStringLiteral("notes.txt"), "the log\r"},
                                                 {QStringLiteral("notes (as found).txt"), "the user's\r"},
                                                 {QStringLiteral("notes (as found 2).txt"), "as found\r"}}));
    }
}

// A writer killed (SIGKILL) at any moment leaves the file it was meant for as it was. Before its
// commit, an unnamed file leaves nothing at all; a staged name (the named way, or an unnamed file's in
// the middle of its commit) stays while its writer runs, even when looked for, and goes at the first
// look once the writer is gone.
TEST(StagedFile, AKilledWriterLeavesNothingButWhatTheNextLookRemoves)
{
    struct Case
    {
        Staging staging;
        StopAt stop;
        bool named; // the writer's file has a staged name at the stop
    };
    const Case cases[] = {
        {Staging::Unnamed, StopAt::Written, false},
        {Staging::Unnamed, StopAt::StagedName, true},
        {Staging::Named, StopAt::Written, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << NameOf(c.staging) << ", stop " << int(c.stop));
        const QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("log.kov"));
        Write(path, "the log\r");
        const std::map<QString, QByteArray> before = Entries(dir.path());
        Writer writer;
        ASSERT_NO_FATAL_FAILURE(writer.Start(path, "half a log", c.staging, c.stop));
        EXPECT_EQ(writer.staged.isEmpty(), !c.named);
        EXPECT_EQ(StagedFile::RemoveLeftovers(path), 0);
        if (c.named)
            EXPECT_EQ(Read(writer.staged), "half a log");
        else
            EXPECT_EQ(Entries(dir.path()), before);
        writer.Kill();
        EXPECT_EQ(Entries(dir.path()).size(), before.size() + (c.named ? 1 : 0));
        EXPECT_EQ(StagedFile::RemoveLeftovers(path), c.named ? 1 : 0);
        EXPECT_EQ(Entries(dir.path()), before);
    }
}

// Only a plain file of the staged pattern of that very name, of this user, goes; a name the user
// gave, a link, a pipe, a folder of the pattern and another name's staged file stay, and nothing is
// waited for.
TEST(StagedFile, RemovesNothingButItsOwnLeftovers)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("Palm Log (previous)");
    const QString path = dir.filePath(name);
    const auto at = [&](const char* entry) { return dir.filePath(QString::fromUtf8(entry)); };
    Write(path, "merged\r");
    Write(at(".Palm Log (previous).strivelog-0a1b2c3d.partial"), "a dead writer's");
    // Names of the user's, and of earlier versions, that look alike.
    Write(at("Palm Log (previous).x7Qz9a"), "an earlier version's, or the user's");
    Write(at("Palm Log (previous).strivelog-0a1b2c3d.partial"), "not hidden");
    Write(at(".Palm Log (previous).strivelog-0A1B2C3D.partial"), "capitals");
    Write(at(".Palm Log (previous).strivelog-0a1b2c3.partial"), "seven letters");
    Write(at(".Palm Log (previous).strivelog-0a1b2c3d.partial~"), "an editor's copy");
    Write(at(".Palm Log.strivelog-0a1b2c3d.partial"), "another name's");
    // What is not a plain file of the pattern.
    Write(at("elsewhere"), "a file a link leads to");
    ASSERT_TRUE(QFile::link(at("elsewhere"), at(".Palm Log (previous).strivelog-11111111.partial")));
    ASSERT_TRUE(QFile::link(at("nowhere"), at(".Palm Log (previous).strivelog-22222222.partial")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(".Palm Log (previous).strivelog-33333333.partial")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(at(".Palm Log (previous).strivelog-44444444.partial")));
    if (::geteuid() == 0) {
        // Another user's file is none of this program's.
        const QString others = at(".Palm Log (previous).strivelog-55555555.partial");
        Write(others, "another user's");
        ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 12345, 12345), 0);
    }
    std::map<QString, QByteArray> expected = Entries(dir.path());
    expected.erase(QStringLiteral(".Palm Log (previous).strivelog-0a1b2c3d.partial"));

    EXPECT_EQ(StagedFile::RemoveLeftovers(path), 1);
    EXPECT_EQ(Entries(dir.path()), expected);
    // Followed links lead nowhere new here: the same is left.
    EXPECT_EQ(StagedFile::RemoveLeftovers(path, StagedFile::Links::Follow), 0);
    EXPECT_EQ(Entries(dir.path()), expected);
}

// A name too long to be held whole in a staged name is staged under its beginning, whether the file
// has that name from the start or takes it in its commit, and its leftovers are found the same way.
TEST(StagedFile, ALongNameIsStagedUnderItsBeginning)
{
    // 250 bytes, the last ones letters of two bytes.
    const QString name = QString(240, u'a') + QString(5, QChar(0xE9));
    ASSERT_EQ(QFile::encodeName(name).size(), 250);
    const std::pair<Staging, StopAt> stops[] = {{Staging::Named, StopAt::Written},
                                                {Staging::Unnamed, StopAt::StagedName}};
    for (const auto& [staging, stop] : stops) {
        SCOPED_TRACE(NameOf(staging));
        const QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(name);
        {
            const StagingAs as(staging);
            StagedFile file(path);
            ASSERT_TRUE(file.Open(0600)) << file.ErrorString().toStdString();
            file.Device().write("whole");
            ASSERT_TRUE(file.Commit()) << file.ErrorString().toStdString();
        }
        EXPECT_EQ(Read(path), "whole");
        Writer writer;
        ASSERT_NO_FATAL_FAILURE(writer.Start(path, "cut", staging, stop));
        const QByteArray staged = QFile::encodeName(QFileInfo(writer.staged).fileName());
        EXPECT_LE(staged.size(), 255);
        EXPECT_TRUE(QFile::encodeName(name).startsWith(StagedFile::MeantName(staged)));
        writer.Kill();
        EXPECT_EQ(StagedFile::RemoveLeftovers(path), 1);
        EXPECT_EQ(Entries(dir.path()), (std::map<QString, QByteArray>{{name, "whole"}}));
    }
}

} // namespace
