// A file written whole beside its final name, and what a writer that never finished leaves there:
// removed once no running copy holds it, and nothing else in the folder ever touched.

#include "platform/StagedFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// A writer in a process of its own, stopped with its staged file written and not renamed: the
// parent decides when it ends (it is killed). Its staged file's path is read from it.
struct Writer
{
    pid_t pid = -1;
    QString staged;

    void Start(const QString& path, const QByteArray& bytes)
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
            StagedFile file(path);
            if (!file.Open(0600) || file.Device().write(bytes) != bytes.size() || !file.Device().flush())
                ::_exit(1);
            const QByteArray name = QFile::encodeName(file.StagedPath()) + '\n';
            if (::write(toParent[1], name.constData(), size_t(name.size())) != name.size())
                ::_exit(1);
            char c = 0;
            // Waits for the parent, which kills it: it never ends on its own.
            while (::read(toChild[0], &c, 1) != 0) {
            }
            ::_exit(0);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        keep_ = toChild[1];
        QByteArray name;
        char c = 0;
        while (::read(toParent[0], &c, 1) == 1 && c != '\n')
            name += c;
        ::close(toParent[0]);
        ASSERT_FALSE(name.isEmpty()) << "the writer could not stage its file";
        staged = QFile::decodeName(name);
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
    int keep_ = -1;
};

TEST(StagedFile, CommitReplacesTheFileWholeAndLeavesNothingBeside)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Palm Log (previous)"));
    Write(path, "old\r");
    StagedFile file(path);
    ASSERT_TRUE(file.Open(0644)) << file.ErrorString().toStdString();
    EXPECT_EQ(QFileInfo(file.StagedPath()).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_EQ(StagedFile::MeantName(QFileInfo(file.StagedPath()).fileName().toUtf8()), "Palm Log (previous)");
    ASSERT_EQ(file.Device().write("new\r"), 4);
    // Nobody else takes it while it is written.
    EXPECT_EQ(StagedFile::RemoveLeftovers(path), 0);
    EXPECT_EQ(Read(path), "old\r");
    ASSERT_TRUE(file.Commit()) << file.ErrorString().toStdString();
    EXPECT_EQ(Entries(dir.path()), (std::map<QString, QByteArray>{{QStringLiteral("Palm Log (previous)"), "new\r"}}));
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
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.links));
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

// A writer still running keeps its staged file; once it is killed, the next look removes it, and
// the file it was meant for stays as it was.
TEST(StagedFile, ALeftoverGoesOnlyOnceItsWriterIsGone)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("log.kov"));
    Write(path, "the log\r");
    Writer writer;
    ASSERT_NO_FATAL_FAILURE(writer.Start(path, "half a log"));
    EXPECT_EQ(StagedFile::RemoveLeftovers(path), 0);
    EXPECT_EQ(Read(writer.staged), "half a log");
    writer.Kill();
    EXPECT_EQ(Read(writer.staged), "half a log");
    EXPECT_EQ(StagedFile::RemoveLeftovers(path), 1);
    EXPECT_EQ(Entries(dir.path()), (std::map<QString, QByteArray>{{QStringLiteral("log.kov"), "the log\r"}}));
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

// A name too long to be held whole in a staged name is staged under its beginning, and its
// leftovers are found the same way.
TEST(StagedFile, ALongNameIsStagedUnderItsBeginning)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 250 bytes, the last ones letters of two bytes.
    const QString name = QString(240, u'a') + QString(5, QChar(0xE9));
    ASSERT_EQ(QFile::encodeName(name).size(), 250);
    const QString path = dir.filePath(name);
    {
        StagedFile file(path);
        ASSERT_TRUE(file.Open(0600)) << file.ErrorString().toStdString();
        const QByteArray staged = QFile::encodeName(QFileInfo(file.StagedPath()).fileName());
        EXPECT_LE(staged.size(), 255);
        EXPECT_TRUE(QFile::encodeName(name).startsWith(StagedFile::MeantName(staged)));
        file.Device().write("whole");
        ASSERT_TRUE(file.Commit()) << file.ErrorString().toStdString();
    }
    EXPECT_EQ(Read(path), "whole");
    Writer writer;
    ASSERT_NO_FATAL_FAILURE(writer.Start(path, "cut"));
    writer.Kill();
    EXPECT_EQ(StagedFile::RemoveLeftovers(path), 1);
    EXPECT_EQ(Entries(dir.path()), (std::map<QString, QByteArray>{{name, "whole"}}));
}

} // namespace
