// A damaged log opened, then saved through the window: by Ctrl+Q's automatic save or by File > Save.
// The message at opening says where the file as it was found will be kept, the save keeps it there
// before the file is replaced and says so, and later saves leave that copy alone, whatever the log's
// name and the backup setting.

#include "LogFileTestSupport.h"
#include "WindowLogFixture.h"
#include "platform/PreferencesFolder.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ScriptedPrompts.h"

#include <QDir>
#include <QTest>

using namespace LogFileTest;

namespace {

class DamagedLogKept : public WindowLogFixture
{
protected:
    void SetUp() override
    {
        WindowLogFixture::SetUp();
        ASSERT_TRUE(prefsDir.isValid());
        Platform::SetPreferencesFolder(prefsDir.path());
        Globals::logFolder = dir.path() + QLatin1Char('/');
        wasVisible = window->isVisible();
    }
    void TearDown() override
    {
        // A quit closed the window: the next case finds it as this one did.
        KOVX::appQuitting = false;
        window->setVisible(wasVisible);
        Platform::SetPreferencesFolder(std::nullopt);
        LogFile::keepAsFound.clear();
        WindowLogFixture::TearDown();
    }

    // A log that saves by itself and keeps backups, its lines after the header as given.
    static QByteArray SavingLog(const QByteArray& entries)
    {
        return Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 1  1  1  1  1  0  0", "Routes: 0",
                      "Keywords: 0", "03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\t"}) +
               entries;
    }
    // File > Open of path, answering the message that names the damage and the copy to come.
    void OpenDamaged(const QString& path, const QString& damage)
    {
        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(path).ExpectMsgBox(
            QStringLiteral("Parts of \"%1\" were damaged; the log was read as far as it could be:\n")
                .arg(QFileInfo(path).fileName()) +
            damage +
            QStringLiteral("\nThe log's first save keeps the file as it was found, unchanged, beside it as \"%1\".")
                .arg(QFileInfo(LogFile::AsFoundPath(path)).fileName()));
        ChooseMenuItem("FileMenu", "FileOpen");
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Globals::openFileInfo.filePath(), path);
        EXPECT_TRUE(Globals::modifiedLog);
    }
    static QString Kept(const QString& log, const QString& copy)
    {
        return QStringLiteral("\"%1\" as it was found, with what the log could not read, is kept unchanged as \"%2\"; "
                              "later saves leave that copy as it is.")
            .arg(QFileInfo(log).fileName(), QDir::toNativeSeparators(copy));
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir prefsDir;
    bool wasVisible = false;
};

TEST_F(DamagedLogKept, CtrlQAfterOpeningALogWithALineTooLongKeepsTheFileAsFound)
{
    // The last line is longer than any the reader takes: the log holds its first megabyte only.
    const QByteArray last = "03/22/06\tTR\t3M\t\t\t" + QByteArray(LogFile::kMaxLineBytes + 4096, 'x');
    const QByteArray found = SavingLog(last + '\r');
    const QString notes = Path(QStringLiteral("notes.txt"));
    WriteBytes(notes, found);
    OpenDamaged(notes, QStringLiteral("Line 7 is %1 bytes long, far longer than any record of a log; it was cut to "
                                      "its first 1048576 bytes.")
                           .arg(last.size()));

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QString copy = Path(QStringLiteral("notes (as found).txt"));
    {
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(Kept(notes, copy));
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_TRUE(app->IsQuitting());
    EXPECT_EQ(ReadBytes(copy), found);
    // The log's file holds the log as it was read, and names no more than that.
    const LogContents saved = ParseOk(ReadBytes(notes));
    EXPECT_EQ(saved.numEntries, 2);
    EXPECT_EQ(saved.entry[1].size(), LogFile::kMaxLineBytes);
    EXPECT_EQ(Files(), QStringList({QStringLiteral("notes (as found).txt"), QStringLiteral("notes.txt")}));
}

TEST_F(DamagedLogKept, FileSaveOfADamagedKovLogKeepsTheFileAsFoundBesideItsBackup)
{
    const QByteArray found = SavingLog(QByteArray("03/22/06\tTR\t3M\t\t\tTr\0ack\t\r", 25));
    const QString log = Path(QStringLiteral("Log.kov"));
    WriteBytes(log, found);
    // A copy kept from an earlier log of this name is someone's too: it is never replaced.
    const QString earlier = Path(QStringLiteral("Log (as found).kov"));
    WriteBytes(earlier, "an earlier copy");
    OpenDamaged(log, QStringLiteral("Line 7 held a NUL byte, which no text holds; it was dropped."));

    const QString copy = Path(QStringLiteral("Log (as found 2).kov"));
    {
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(Kept(log, copy));
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(ReadBytes(copy), found);
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Log.bak"))), found);
    const QByteArray firstSave = ReadBytes(log);
    EXPECT_TRUE(firstSave.endsWith("03/22/06\tTR\t3M\t\t\tTrack\t\r"));

    // The next save replaces the backup copy, and nothing else.
    Globals::entry.append(QStringLiteral("03/23/06\tTR\t3M\t\t\tlater\t"));
    Globals::selected.append(true);
    ++Globals::numEntries;
    Globals::modifiedLog = true;
    {
        ScriptedPrompts prompts;
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Log.bak"))), firstSave);
    EXPECT_EQ(ReadBytes(copy), found);
    EXPECT_EQ(ReadBytes(earlier), "an earlier copy");
    EXPECT_EQ(Files(), QStringList({QStringLiteral("Log (as found 2).kov"), QStringLiteral("Log (as found).kov"),
                                    QStringLiteral("Log.bak"), QStringLiteral("Log.kov")}));
}

} // namespace
