// A log the reader could not take whole: the reader says what it left out, and the first save keeps
// the file as it was found in a copy of its own beside it, made before the file is replaced, never
// over another file, and never replaced by a later save.

#include "LogFileTestSupport.h"
#include "SaveSeams.h"

#include <QDirIterator>
#include <QFileInfo>
#include <sys/stat.h>

using namespace LogFileTest;

namespace {

const char* const kEntry = "03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\t";

// The lines of a case, then one entry.
QByteArray AroundLines(const QByteArray& lines)
{
    return lines + kEntry + '\r';
}

TEST(AsFoundRead, WhatTheReaderLeavesOutIsNamedAndMarked)
{
    struct Case
    {
        const char* what;
        QByteArray lines;
        bool lost;
        QString warning; // the first warning; empty: none
    };
    const Case cases[] = {
        // What a save writes back as it was read, give or take line ends, blanks and letter case.
        {"a log's sections",
         "Sports List: 1\rRunning\tRMmpm\rPreferences: 1  1  1  1  1  0  0\rRoutes: 0\rKeywords: 0\r", false,
         QString()},
        {"blank lines", "\r   \r\t\r", false, QString()},
        {"headers in capitals, a count without a number", "SPORTS LIST: 1\rRunning\tRMmpm\rroutes:\r", false,
         QString()},
        {"a preferences line cut after its second code", "Preferences: 2  1\r", false, QString()},
        {"a sport line with its units cut short", "Sports List: 1\rRunning\tRM\r", false, QString()},
        {"a sport line without a TAB", "Sports List: 1\rRunning\r", false,
         QStringLiteral("Line 2: the sport \"Running\" has no TAB before its abbreviation and units; it was read "
                        "without them.")},
        // What a save would lose.
        {"a NUL byte", QByteArray("03/22/06\tTR\t3M\t\0\t\tTrack\t\r", 25), true,
         QStringLiteral("Line 1 held a NUL byte, which no text holds; it was dropped.")},
        {"rows past a table's end", "Routes: 40\r" + QByteArray("Hill\tTR\t3M\t\t\t\t\r").repeated(40), true,
         QStringLiteral("Line 1 announces 40 memorized workouts, but a log holds at most 33: the first 33 were read, "
                        "and the 7 on lines 35 to 41 were left out.")},
        {"text after a sport's units", "Sports List: 1\rRunning\tRMmpm\tmy old shoes\r", true,
         QStringLiteral("Line 2: the sport \"Running\" holds more than a sport's name, abbreviation and units; the "
                        "rest (\"my old shoes\") was left out.")},
        {"units longer than a sport keeps", "Sports List: 1\rRunning\tRMxyzmpm\r", true,
         QStringLiteral("Line 2: the sport \"Running\" holds more than a sport's name, abbreviation and units; the "
                        "rest (\"xyz\") was left out.")},
        {"a section given again", "Sports List: 1\rRunning\tRMmpm\rSports List: 1\rCycling\tCMmph\r", true,
         QStringLiteral("Line 3 starts the sports again; the 1 read before it were replaced.")},
        {"preferences given again", "Preferences: 1  1  1  1  1  0  0\rPreferences: 2  2  1  1  1  0  0\r", true,
         QStringLiteral("Line 2 sets the log's preferences again; the codes read before it were replaced.")},
        {"text after the preference codes", "Preferences: 1  1  1  1  1  0  0  my settings\r", true,
         QStringLiteral("Line 1 holds more than the log's seven preference codes (\"Preferences: 1  1  1  1  1  0  "
                        "0  my settings\"); the rest was left out.")},
        {"text after a header's count", "Keywords: 0 (none yet)\r", true,
         QStringLiteral("Line 1 holds more than the header of the keywords and its count (\"Keywords: 0 (none "
                        "yet)\"); the rest was left out.")},
        {"a line too short for an entry", "Shoes: Nimbus\r", true,
         QStringLiteral("Line 1 (\"Shoes: Nimbus\") is too short to be an entry; it was left out.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LogFile::ReadResult r = LogFile::Parse(AroundLines(c.lines), QStringLiteral("notes.txt"));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.log.lostOnRead, c.lost);
        EXPECT_EQ(r.log.warnings.value(0), c.warning);
        ASSERT_GT(r.log.numEntries, 0);
        EXPECT_EQ(r.log.entry[r.log.numEntries - 1], QString::fromUtf8(kEntry));
    }
}

class AsFoundSave : public LogFileFixture
{
protected:
    void TearDown() override
    {
        LogFile::keepAsFound.clear();
        LogFile::whileCopyingAsFound = nullptr;
        LogFileFixture::TearDown();
    }
    // Opens a file as the window does: read, installed, and kept as found when the read left
    // something out.
    static void Open(const QString& path)
    {
        LogFile::ReadResult r = LogFile::Read(path);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        ASSERT_TRUE(r.log.lostOnRead);
        LogFile::Install(std::move(r.log));
        Globals::openFileInfo = QFileInfo(path);
        LogFile::keepAsFound = path;
    }
    // Saves the open log as File > Save does.
    static LogFile::SaveResult SaveOpenLog(bool backup)
    {
        LogFile::SaveRequest request;
        request.path = Globals::openFileInfo.absoluteFilePath();
        request.backup = backup;
        request.keepAsFound = LogFile::KeepsAsFound(request.path);
        LogFile::SaveResult r = LogFile::Save(request);
        LogFile::NoteSaved(request, r);
        return r;
    }
    QStringList Files() const
    {
        QStringList names;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext())
            names << QFileInfo(it.next()).fileName();
        names.sort();
        return names;
    }
};

// A log whose last line is longer than any line the reader takes.
QByteArray LastLineTooLong()
{
    return AroundLines("Sports List: 1\rRunning\tRMmpm\rPreferences: 1  1  1  1  1  0  0\rRoutes: 0\rKeywords: 0\r") +
           "03/22/06\tTR\t3M\t\t\t" + QByteArray(LogFile::kMaxLineBytes + 100, 'x') + '\r';
}

TEST_F(AsFoundSave, TheFirstSaveKeepsTheFileAsFoundAndNoLaterSaveTouchesIt)
{
    struct Case
    {
        const char* name;
        bool backup;
        QStringList takenBefore; // names taken before the save
        const char* kept;
    };
    const Case cases[] = {
        {"notes.txt", false, {}, "notes (as found).txt"},
        {"notes.txt", true, {}, "notes (as found).txt"},
        {"Log.kov", true, {}, "Log (as found).kov"},
        {"Log.kov", false, {"Log (as found).kov", "Log (as found 2).kov"}, "Log (as found 3).kov"},
        {"my.old.log.bak", true, {}, "my.old.log (as found).bak"},
        {"notes", false, {}, "notes (as found)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir(dir.filePath(QStringLiteral("XXXXXX")));
        const QString path = caseDir.filePath(QString::fromUtf8(c.name));
        const QByteArray found = LastLineTooLong();
        WriteBytes(path, found);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        for (const QString& taken : c.takenBefore)
            WriteBytes(caseDir.filePath(taken), "someone else's file");
        Open(path);
        const QString kept = caseDir.filePath(QString::fromUtf8(c.kept));
        EXPECT_EQ(LogFile::AsFoundPath(path), kept);

        LogFile::SaveResult r = SaveOpenLog(c.backup);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.keptAsFound, kept);
        EXPECT_TRUE(r.warnings.contains(
            QStringLiteral("\"%1\" as it was found, with what the log could not read, is kept unchanged as \"%2\"; "
                           "later saves leave that copy as it is.")
                .arg(QString::fromUtf8(c.name), kept)));
        EXPECT_EQ(ReadBytes(kept), found);
        EXPECT_EQ(QFileInfo(kept).permissions(), QFileInfo(path).permissions());
        const QByteArray mended = ReadBytes(path);
        EXPECT_LT(mended.size(), found.size());
        EXPECT_EQ(ParseOk(mended).numEntries, 2);
        for (const QString& taken : c.takenBefore)
            EXPECT_EQ(ReadBytes(caseDir.filePath(taken)), "someone else's file");

        // Later saves, whatever they replace, leave the copy as it is and make no other.
        const QStringList files = QDir(caseDir.path()).entryList(QDir::Files);
        for (int save = 0; save < 2; ++save) {
            Globals::entry.append(QStringLiteral("03/2%1/06\tTR\t3M\t\t\tlater %1\t").arg(3 + save));
            Globals::selected.append(true);
            ++Globals::numEntries;
            r = SaveOpenLog(c.backup);
            ASSERT_TRUE(r.ok) << r.message.toStdString();
            EXPECT_TRUE(r.keptAsFound.isEmpty());
        }
        EXPECT_EQ(ReadBytes(kept), found);
        EXPECT_EQ(QDir(caseDir.path()).entryList(QDir::Files), files);
        Globals::Reset();
    }
}

TEST_F(AsFoundSave, TheCopyTakesItsNameOnlyWhenWhole)
{
    // A program that ends while the copy is made must not leave a cut copy that passes for the file
    // as it was found: until the copy is whole, no file has its name.
    const QString path = Path(QStringLiteral("notes.txt"));
    const QByteArray found = LastLineTooLong();
    WriteBytes(path, found);
    Open(path);
    const QString kept = LogFile::AsFoundPath(path);
    QStringList seen;
    bool copying = false;
    LogFile::whileCopyingAsFound = [&](const QString&) {
        copying = true;
        for (const QString& name : Files()) {
            if (name != QStringLiteral("notes.txt"))
                seen << name + QStringLiteral(": ") + QString::number(QFileInfo(Path(name)).size());
        }
    };
    const LogFile::SaveResult r = SaveOpenLog(false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_TRUE(copying);
    for (const QString& name : seen)
        EXPECT_FALSE(name.startsWith(QFileInfo(kept).fileName())) << name.toStdString();
    EXPECT_EQ(r.keptAsFound, kept);
    EXPECT_EQ(ReadBytes(kept), found);
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("notes (as found).txt"), QStringLiteral("notes.txt")}));
}

TEST_F(AsFoundSave, WithoutTheCopyTheFileIsNotReplaced)
{
    // A name so long that the copy's longer name cannot be made: the file stays as it was found.
    const QString name = QString(246, u'n') + QStringLiteral(".txt");
    const QString path = Path(name);
    const QByteArray found = LastLineTooLong();
    WriteBytes(path, found);
    Open(path);
    const LogFile::SaveResult r = SaveOpenLog(false);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Could not save the log to \"%1\": the file as it was found could "
                                                    "not be kept as \"%2\" (")
                                         .arg(path, LogFile::AsFoundPath(path))))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.endsWith(QStringLiteral("). The file on disk was not changed."))) << r.message.toStdString();
    EXPECT_EQ(ReadBytes(path), found);
    EXPECT_EQ(Files(), QStringList{name});
    // Still to be kept at the next save.
    EXPECT_TRUE(LogFile::KeepsAsFound(path));
}

TEST_F(AsFoundSave, ASaveThatReplacesNothingTakesItsCopyBack)
{
    // Another program writes the file while it is saved: nothing is replaced, no copy is left, and
    // the save asked again keeps the file as it then stands.
    const QString path = Path(QStringLiteral("notes.txt"));
    const QByteArray found = LastLineTooLong();
    WriteBytes(path, found);
    Open(path);
    const QByteArray theirs = found + "03/25/06\tTR\t3M\t\t\ttheirs\t\r";
    LogFile::SaveRequest request;
    request.path = path;
    request.keepAsFound = true;
    request.expected = LogFile::DiskStateOf(path);
    {
        WriteAtTheLastMoment other([&](const QString& at) { WriteBytes(at, theirs); });
        const LogFile::SaveResult r = LogFile::Save(request);
        EXPECT_TRUE(r.changedOnDisk);
        LogFile::NoteSaved(request, r);
    }
    EXPECT_EQ(ReadBytes(path), theirs);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("notes.txt")});
    EXPECT_TRUE(LogFile::KeepsAsFound(path));

    request.expected = LogFile::DiskStateOf(path);
    const LogFile::SaveResult r = LogFile::Save(request);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    LogFile::NoteSaved(request, r);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("notes (as found).txt"))), theirs);
    EXPECT_FALSE(LogFile::KeepsAsFound(path));
}

} // namespace
