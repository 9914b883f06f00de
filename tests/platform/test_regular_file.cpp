// Opening only plain files: a named pipe, a device, a link to either or a folder is refused by its
// name, before anything opens it, so that nothing ever waits on it; a plain file opens for reading
// and for appending as usual.

#include "platform/RegularFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(RegularFile, OnlyAPlainFileOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("Log.kov"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("first\r");
    }
    const QString pipe = dir.filePath(QStringLiteral("Pipe.kov"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString pipeLink = dir.filePath(QStringLiteral("PipeLink.kov"));
    ASSERT_TRUE(QFile::link(pipe, pipeLink));
    const QString zeroLink = dir.filePath(QStringLiteral("Zero.kov"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroLink));
    const QString plainLink = dir.filePath(QStringLiteral("Link.kov"));
    ASSERT_TRUE(QFile::link(plain, plainLink));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Folder.kov")));

    struct Case
    {
        const char* what;
        QString path;
        bool plain;
    };
    const Case cases[] = {
        {"a plain file", plain, true},
        {"a link to a plain file", plainLink, true},
        {"a named pipe", pipe, false},
        {"a link to a named pipe", pipeLink, false},
        {"a link to the zero device", zeroLink, false},
        {"the null device", QStringLiteral("/dev/null"), false},
        {"a folder", dir.filePath(QStringLiteral("Folder.kov")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Platform::RegularFile::IsPlainFile(c.path), c.plain);
        for (const QIODevice::OpenMode mode :
             {QIODevice::OpenMode(QIODevice::ReadOnly), QIODevice::WriteOnly | QIODevice::Append}) {
            Platform::RegularFile file(c.path);
            EXPECT_EQ(file.open(mode), c.plain);
            EXPECT_EQ(file.NotAPlainFile(), !c.plain);
            if (!c.plain) {
                EXPECT_EQ(file.errorString(), Platform::RegularFile::NotAPlainFileReason());
            }
        }
    }

    // Read and appended as any file.
    {
        Platform::RegularFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        EXPECT_EQ(file.write("second\r"), 7);
    }
    {
        Platform::RegularFile file(plainLink);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.size(), 13);
        EXPECT_EQ(file.readAll(), QByteArray("first\rsecond\r"));
    }
    // Appending makes a missing file; reading one that is missing says so.
    const QString made = dir.filePath(QStringLiteral("Download"));
    {
        Platform::RegularFile file(made);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("line\r");
    }
    EXPECT_TRUE(QFileInfo(made).isFile());
    Platform::RegularFile missing(dir.filePath(QStringLiteral("Gone.kov")));
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));
    EXPECT_FALSE(missing.NotAPlainFile());
    EXPECT_EQ(missing.errorString(), QStringLiteral("No such file or directory"));
    // Only reading and appending: nothing here ever empties a file.
    Platform::RegularFile truncate(plain);
    EXPECT_FALSE(truncate.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(QFileInfo(plain).size(), 13);
}

} // namespace
