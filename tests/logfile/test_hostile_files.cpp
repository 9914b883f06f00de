// Files that are no plain files, or that no log is, met through the window's own commands: a named
// pipe as the log, the merged file, the handheld's Download file or a Journal picture; a link to the
// endless zero device; a file too large for a log; a log damaged in one line. None may hold the
// program; each is refused with a message or read with its damage named.

#include "FifoWatchdog.h"
#include "LogFileTestSupport.h"
#include "WindowLogFixture.h"
#include "app/App.h"
#include "app/Startup.h"
#include "journal/Picture.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/LogModel.h"
#include "support/ListFillViews.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

using namespace LogFileTest;

namespace {

const QString kNotPlain = QStringLiteral("it is not a plain file (a folder, a named pipe or a device)");

class HostileFiles : public WindowLogFixture
{
protected:
    void SetUp() override
    {
        WindowLogFixture::SetUp();
        Globals::logFolder = dir.path() + QLatin1Char('/');
        own = Path(QStringLiteral("Own.kov"));
        WriteBytes(own, RunningLog({"03/01/06\tTR\t3M\t\t\tlog A\t"}));
        Globals::openFileInfo = QFileInfo(own);
        app->OpenLogFile(Globals::openFileInfo, false);
        fills.clear();
    }
    static void Choose(const char* item)
    {
        QMenu* file = MenuBar1Item(QStringLiteral("FileMenu"))->menu();
        QAction* action = MenuBar1Item(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        emit file->aboutToShow();
        action->trigger();
    }
    // The open log is still the one it was, unchanged.
    void ExpectOwnLogKept() const
    {
        EXPECT_EQ(Globals::entry.texts(), QStringList({QStringLiteral("03/01/06\tTR\t3M\t\t\tlog A\t")}));
        EXPECT_FALSE(Globals::modifiedLog);
        EXPECT_EQ(Globals::openFileInfo.filePath(), own);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    QString own;
};

TEST_F(HostileFiles, ANamedPipeIsRefusedWhereverTheProgramWouldOpenIt)
{
    struct Case
    {
        const char* what;
        QString pipe;                              // where the named pipe is made
        std::function<void(ScriptedPrompts&)> act; // the user's steps, and the message they meet
    };
    const QString pictures = Path(QStringLiteral("Pictures/"));
    QDir(dir.path()).mkdir(QStringLiteral("Pictures"));
    QDir(dir.path()).mkdir(QStringLiteral("Palm"));
    const Case cases[] = {
        {"File > Open of a pipe", Path(QStringLiteral("Pipe.kov")),
         [&](ScriptedPrompts& prompts) {
             const QString pipe = Path(QStringLiteral("Pipe.kov"));
             prompts.ExpectOpenFile(pipe).ExpectMsgBox(
                 QStringLiteral("Could not open \"%1\": it is not a plain file. The log in memory was not changed.")
                     .arg(QDir::toNativeSeparators(pipe)));
             Choose("FileOpen");
         }},
        {"File > Merge of a pipe", Path(QStringLiteral("Pipe.kov")),
         [&](ScriptedPrompts& prompts) {
             prompts.ExpectOpenFile(Path(QStringLiteral("Pipe.kov")))
                 .ExpectMsgBox(QStringLiteral("\"Pipe.kov\" was not merged: %1. The log in memory was not changed.")
                                   .arg(kNotPlain));
             Choose("MergeMenu");
         }},
        {"a saved entry handed to a Download that is a pipe", Path(QStringLiteral("Palm/Download")),
         [&](ScriptedPrompts& prompts) {
             Globals::palmFolder = Path(QStringLiteral("Palm/"));
             prompts.ExpectMsgBox(QStringLiteral("The entry was saved in the log, but it could not be added to \"%1\" "
                                                 "for the handheld: %2.")
                                      .arg(QDir::toNativeSeparators(Path(QStringLiteral("Palm/Download"))), kNotPlain));
             window->AppendToPalmDownload(QStringLiteral("03/02/06\tTR\t3M\t\t\tsaved\t"));
             Globals::palmFolder.clear();
         }},
        {"a Journal picture that is a pipe", pictures + QStringLiteral("photo.jpg"),
         [&](ScriptedPrompts&) {
             Globals::pictureFolder = pictures;
             EXPECT_EQ(window->LoadReferencedPicture(QStringLiteral("photo.jpg")), KOVX::PictureLoad::NotAPicture);
             EXPECT_FALSE(Journal::OpenPicture(pictures + QStringLiteral("photo.jpg")));
             Globals::pictureFolder.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const FifoWatchdog pipe(c.pipe);
            ASSERT_TRUE(pipe.Made());
            ScriptedPrompts prompts;
            c.act(prompts);
            EXPECT_TRUE(prompts.Done());
            EXPECT_FALSE(pipe.Rescued()) << "the program opened the pipe and waited on it";
        }
        QFile::remove(c.pipe);
        ExpectOwnLogKept();
    }
}

TEST_F(HostileFiles, AMergeOfWhatNoLogIsIsRefusedBeforeItIsRead)
{
    // A link to the endless zero device would be read until memory runs out; a folder reads nothing;
    // a file larger than any log would only stall the window.
    const QString zero = Path(QStringLiteral("Zero.kov"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    QDir(dir.path()).mkdir(QStringLiteral("Folder.kov"));
    const QString huge = Path(QStringLiteral("Huge.kov"));
    {
        QFile sparse(huge);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(LogFile::kMaxFileBytes + 1));
    }
    const auto refused = [](const char* name, const QString& why) {
        return QStringLiteral("\"%1\" was not merged: %2. The log in memory was not changed.")
            .arg(QLatin1String(name), why);
    };
    ScriptedPrompts prompts;
    prompts.ExpectOpenFile(zero)
        .ExpectMsgBox(refused("Zero.kov", kNotPlain))
        .ExpectOpenFile(Path(QStringLiteral("Folder.kov")))
        .ExpectMsgBox(refused("Folder.kov", kNotPlain))
        .ExpectOpenFile(huge)
        .ExpectMsgBox(refused("Huge.kov", QStringLiteral("at 1073741825 bytes it is far too large to be a log")));
    for (int i = 0; i < 3; ++i)
        Choose("MergeMenu");
    EXPECT_TRUE(prompts.Done());
    ExpectOwnLogKept();
    EXPECT_TRUE(fills.isEmpty());
}

// Views that note the cursor while the entry lists are refilled.
class CursorViews : public LogViews
{
public:
    void FillLogListBox(int) override
    {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        shapes << (cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
    }
    QList<Qt::CursorShape> shapes;
};

TEST_F(HostileFiles, AMergeHoldsTheWaitCursorUntilTheListsAreRefilled)
{
    QByteArray bytes = RunningLog({});
    for (int i = 0; i < 5000; ++i)
        bytes += QStringLiteral("02/%1/06\tTR\t3M\t\t\tmerged %2\t\r").arg(1 + i % 28).arg(i).toUtf8();
    const QString other = Path(QStringLiteral("Other.kov"));
    WriteBytes(other, bytes);
    CursorViews views;
    LogViews& saved = LogViews::Installed();
    LogViews::Install(&views);
    {
        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(other);
        Choose("MergeMenu");
        EXPECT_TRUE(prompts.Done());
    }
    LogViews::Install(&saved);
    EXPECT_EQ(views.shapes, QList<Qt::CursorShape>({Qt::WaitCursor}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Globals::numEntries, 5001);
    EXPECT_TRUE(Globals::modifiedLog);
}

TEST_F(HostileFiles, ALogWithANulByteOpensWithTheLineNamedAndAsChanged)
{
    QByteArray bytes = RunningLog({});
    for (int i = 0; i < 3000; ++i) {
        QByteArray entry = QStringLiteral("03/%1/06\tTR\t3M\t\t\tentry %2\t").arg(1 + i % 28).arg(i).toUtf8();
        if (i == 1500)
            entry.insert(10, '\0');
        bytes += entry + '\r';
    }
    const QString damaged = Path(QStringLiteral("Damaged.kov"));
    WriteBytes(damaged, bytes);
    {
        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(damaged).ExpectMsgBox(
            QStringLiteral("Parts of \"Damaged.kov\" were damaged; the log was read as far as it could be:\n"
                           "Line 1506 held a NUL byte, which no text holds; it was dropped.\n"
                           "The log's first save keeps the file as it was found, unchanged, beside it as "
                           "\"Damaged (as found).kov\"."));
        Choose("FileOpen");
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::numEntries, 3000);
    EXPECT_TRUE(Globals::entry.texts().contains(QStringLiteral("03/17/06\tTR\t3M\t\t\tentry 1500\t")));
    EXPECT_EQ(Globals::openFileInfo.filePath(), damaged);
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Damaged"));
    // The log differs from its file: the user decides whether to save it, and the file is as it was.
    EXPECT_TRUE(Globals::modifiedLog);
    emit MenuBar1Item(QStringLiteral("FileMenu"))->menu()->aboutToShow();
    EXPECT_TRUE(MenuBar1Item(QStringLiteral("FileSave"))->isEnabled());
    EXPECT_EQ(ReadBytes(damaged), bytes);
}

TEST_F(HostileFiles, ALogWithACountOverTheTablesOpensWithWhatWasLeftOutNamedAndAsChanged)
{
    // One header count over what the program holds used to refuse the whole log, every entry with it.
    struct Case
    {
        const char* what;
        QByteArray sports; // the sports section
        QByteArray keywords;
        int numSports, numKeywords;
        QString warning;
    };
    QByteArray seventeen = "Sports List: 17\r";
    for (int i = 0; i < 17; ++i)
        seventeen += "Sport " + QByteArray::number(i) + "\t" + char('A' + i) + "Mmpm\r";
    QByteArray forty = "Keywords: 40\r";
    for (int i = 0; i < 40; ++i)
        forty += "1\tK" + QByteArray::number(i) + "\tKeyword " + QByteArray::number(i) + "\r";
    const Case cases[] = {
        {"40 keywords", "Sports List: 2\rRunning\tRMmpm\rCycling\tCMmph\r", forty, 2, 33,
         QStringLiteral(
             "Line 7 announces 40 keywords, but a log holds at most 33: the first 33 were read, and the 7 on "
             "lines 41 to 47 were left out.")},
        {"17 sports", seventeen, "Keywords: 1\r1\tWt\tWeight\r", 16, 1,
         QStringLiteral(
             "Line 1 announces 17 sports, but a log holds at most 16: the first 16 were read, and the one on "
             "line 18 was left out.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes =
            c.sports + "Preferences: 1  1  1  1  1  0  0\rRoutes: 1\rHill repeats\tTR\t3M\t\t\t\t\r" + c.keywords;
        for (int i = 0; i < 3000; ++i)
            bytes += QStringLiteral("03/%1/06\tTR\t3M\t\t\tentry %2\t").arg(1 + i % 28).arg(i).toUtf8() + '\r';
        const QString counted = Path(QStringLiteral("Counted.kov"));
        WriteBytes(counted, bytes);
        {
            Globals::modifiedLog = false; // the last case's log is let go
            ScriptedPrompts prompts;
            prompts.ExpectOpenFile(counted).ExpectMsgBox(
                QStringLiteral("Parts of \"Counted.kov\" were damaged; the log was read as far as it could be:\n") +
                c.warning +
                QStringLiteral("\nThe log's first save keeps the file as it was found, unchanged, beside it as "
                               "\"Counted (as found).kov\"."));
            Choose("FileOpen");
            EXPECT_TRUE(prompts.Done());
        }
        EXPECT_EQ(Globals::numEntries, 3000);
        EXPECT_TRUE(Globals::entry.texts().contains(QStringLiteral("03/13/06\tTR\t3M\t\t\tentry 2000\t")));
        EXPECT_EQ(Globals::numSports, c.numSports);
        EXPECT_EQ(Globals::numRoutes, 1);
        EXPECT_EQ(Globals::numKeywords, c.numKeywords);
        EXPECT_EQ(Globals::openFileInfo.filePath(), counted);
        EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Counted"));
        // The log differs from its file: the user decides whether to save it, and the file is as it was.
        EXPECT_TRUE(Globals::modifiedLog);
        emit MenuBar1Item(QStringLiteral("FileMenu"))->menu()->aboutToShow();
        EXPECT_TRUE(MenuBar1Item(QStringLiteral("FileSave"))->isEnabled());
        EXPECT_EQ(ReadBytes(counted), bytes);
    }
}

} // namespace
