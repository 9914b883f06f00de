// A program killed (SIGKILL) inside a whole-file write leaves its staged file behind, and the next
// start removes it, changing nothing else: the log, the backup and the handheld's folder stay byte
// for byte as they were. Each program is this test program run again as a child, driving the real
// application, in a process of its own.

#include "ChildProgram.h"
#include "LogFileTestSupport.h"
#include "WindowLogFixture.h"
#include "app/AppDocuments.h"
#include "app/AppPrefs.h"
#include "app/PrefsFile.h"
#include "handheld/HandheldFiles.h"
#include "platform/PreferencesFolder.h"
#include "platform/StagedFile.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace LogFileTest;

namespace {

// What a child is told: the folder holding its preferences, Palm folder and log, the write it is
// killed in, and the messages it must meet on the way, in order.
const char* const kRootVariable = "STRIVELOG_KILLED_WRITE_ROOT";
const char* const kWriteVariable = "STRIVELOG_KILLED_WRITE";
const char* const kMessagesVariable = "STRIVELOG_KILLED_WRITE_MESSAGES";
const QChar kSeparator(0x1e);

const char* const kEntry1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kEntry2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";
const char* const kLogEntry = "03/05/06\tTR\t3M\t\t\tlog A\t";

// The writes a first program is killed in.
const QString kPreviousWrite = QStringLiteral("the upload kept as \"Palm Log (previous)\"");
const QString kRecordWrite = QStringLiteral("a record of the merged upload");
const QString kLogWrite = QStringLiteral("the log's save");
const QString kBackupWrite = QStringLiteral("the backup copy, its name a link to the log");
const QString kPrefsWrite = QStringLiteral("the preferences");
// The second start: no write is killed.
const QString kFreshStart = QStringLiteral("fresh start");

struct Layout
{
    explicit Layout(const QString& root)
        : root(root), prefs(root + QStringLiteral("/Prefs/")), palm(root + QStringLiteral("/Palm/")),
          log(root + QStringLiteral("/Default.kov"))
    {
    }
    QString root;
    QString prefs;
    QString palm;
    QString log;
    QString Upload() const { return HandheldFiles::UploadPath(palm); }
    QString Previous() const { return HandheldFiles::PreviousUploadPath(palm); }
    QString RecordFolder() const { return prefs + QStringLiteral("Strivelog Merged Uploads"); }
};

[[noreturn]] void Kill()
{
    std::raise(SIGKILL);
    std::abort();
}

bool InFolder(const QString& path, const QString& folder)
{
    return QDir::cleanPath(QFileInfo(path).absolutePath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// ---- The child: one start of the program ----

class KilledWriteChild : public WindowLogFixture
{
protected:
    void TearDown() override
    {
        Platform::StagedFile::beforeRename = nullptr;
        Platform::SetPreferencesFolder(std::nullopt);
        WindowLogFixture::TearDown();
    }
};

TEST_F(KilledWriteChild, DISABLED_OneStart)
{
    const QString root = qEnvironmentVariable(kRootVariable);
    const QString write = qEnvironmentVariable(kWriteVariable);
    ASSERT_FALSE(root.isEmpty()) << "run by KilledWrites only";
    const Layout at(root);
    ScriptedPrompts prompts;
    for (const QString& message : qEnvironmentVariable(kMessagesVariable).split(kSeparator, Qt::SkipEmptyParts))
        prompts.ExpectMsgBox(message);

    // Killed right before the staged file of that write takes its name.
    Platform::StagedFile::beforeRename = [write, at](const QString& finalPath) {
        if ((write == kPreviousWrite && finalPath == at.Previous()) ||
            (write == kRecordWrite && InFolder(finalPath, at.RecordFolder())) ||
            (write == kLogWrite && LogFile::SameFile(finalPath, at.log)) ||
            (write == kBackupWrite && finalPath == LogFile::BackupPath(at.log)) ||
            (write == kPrefsWrite && InFolder(finalPath, at.prefs)))
            Kill();
    };
    Platform::SetPreferencesFolder(at.prefs);
    // The application's open event, as every start runs it, before the settings of this run.
    app->Open();
    Globals::palmFolder = at.palm;
    Globals::defaultLog = at.log;
    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    if (write == kPrefsWrite) {
        QString message;
        PrefsFile::Write(AppPrefs::FilePath(), AppPrefs::Current(), message);
        FAIL() << "not killed in the write of the preferences";
    }
    // The default log opened, and the upload merged.
    window->LogOpenTimer_Action();
    if (write == kPreviousWrite) {
        // The companion takes the upload away during the session: the bytes merged are kept as
        // "Palm Log (previous)" at the save.
        ASSERT_TRUE(QFile::remove(at.Upload()));
    }
    if (write == kBackupWrite)
        Globals::prefs[Globals::kBackupCopy] = 1;
    if (write == kPreviousWrite || write == kLogWrite || write == kBackupWrite) {
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
    }
    EXPECT_TRUE(prompts.Done());
    if (write != kFreshStart)
        FAIL() << "not killed in " << write.toStdString();
}

// ---- The parent: the two starts, and what the folders hold after them ----

// A folder's entries: each plain file's bytes, and what any other entry is.
std::map<QString, QByteArray> Entries(const QString& folder)
{
    std::map<QString, QByteArray> entries;
    for (const QFileInfo& info :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (info.isSymLink())
            entries[info.fileName()] = "a link";
        else if (info.isDir())
            entries[info.fileName()] = "a folder";
        else
            entries[info.fileName()] = ReadBytes(info.filePath());
    }
    return entries;
}

// The names in the record folder that are neither a record nor the lock.
QStringList NotRecords(const QString& folder)
{
    QStringList names;
    for (const auto& [name, bytes] : Entries(folder)) {
        const bool hex = name.size() == 64 && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
                             return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
                         });
        if (!hex && name != QLatin1String("lock"))
            names << name;
    }
    return names;
}

class KilledWrites : public testing::Test
{
protected:
    static std::unique_ptr<QProcess> StartChild(const QString& root, const QString& write, const QStringList& messages)
    {
        // A killed child leaves its temporary folder inside the run's, which the parent removes.
        return StartChildProgram(QStringLiteral("KilledWriteChild.DISABLED_OneStart"), root + QStringLiteral("/tmp"),
                                 {{QString::fromLatin1(kRootVariable), root},
                                  {QString::fromLatin1(kWriteVariable), write},
                                  {QString::fromLatin1(kMessagesVariable), messages.join(kSeparator)}});
    }
    static void FinishChild(QProcess& child, bool killed) { FinishChildProgram(child, killed); }
};

TEST_F(KilledWrites, TheNextStartRemovesTheStagedFileAndChangesNothingElse)
{
    const QByteArray uploadBytes = Lines({kEntry1, kEntry2});
    const QString merging = AppDocuments::kMergingUpload;
    struct Case
    {
        QString write;
        QStringList first;  // the messages of the first start (killed)
        QStringList second; // ... and of the second
        // The first start saved the log (before it was killed): the log and its folder are as that
        // save left them.
        bool saved;
    };
    const Case cases[] = {
        // The log was saved with the upload, which the companion had taken away: nothing waits.
        {kPreviousWrite, {merging}, {}, true},
        // Killed as the merge wrote its record, and before the log's save: the upload waits whole.
        {kRecordWrite, {merging}, {merging}, false},
        {kLogWrite, {merging}, {merging}, false},
        {kPrefsWrite, {}, {merging}, false},
        // The log was saved with the upload: the next start finds it there, and gives the upload the
        // merged one's name.
        {kBackupWrite, {merging}, {}, true},
    };
    struct Run
    {
        const Case* c = nullptr;
        std::unique_ptr<QTemporaryDir> dir;
        std::map<QString, QByteArray> logFolder; // the log's folder before the first start
        std::map<QString, QByteArray> palm;      // the Palm folder as the first start meant to leave it
        std::map<QString, QByteArray> prefs;     // the preferences folder before the first start
        std::unique_ptr<QProcess> child;
    };
    std::vector<Run> runs;
    for (const Case& c : cases) {
        Run& run = runs.emplace_back();
        run.c = &c;
        run.dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(run.dir->isValid());
        const Layout at(run.dir->path());
        ASSERT_TRUE(QDir().mkpath(at.palm));
        ASSERT_TRUE(QDir().mkpath(at.RecordFolder()));
        ASSERT_TRUE(QDir().mkpath(at.root + QStringLiteral("/tmp")));
        WriteBytes(at.log, Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0",
                                  "Keywords: 0", kLogEntry}));
        WriteBytes(run.dir->filePath(QStringLiteral("Default.bak")), "the backup\r");
        WriteBytes(at.Upload(), uploadBytes);
        WriteBytes(at.Previous(), "merged last time\r");
        run.logFolder = Entries(at.root);
        run.prefs = Entries(at.prefs);
        run.palm = Entries(at.palm);
        if (c.write == kPreviousWrite)
            run.palm.erase(QStringLiteral("Palm Log"));
        if (c.write == kBackupWrite) {
            // The backup's name leads to the log itself: the copy is staged beside the link, which
            // it replaces.
            ASSERT_TRUE(QFile::remove(LogFile::BackupPath(at.log)));
            ASSERT_TRUE(QFile::link(at.log, LogFile::BackupPath(at.log)));
            run.logFolder = Entries(at.root);
            run.palm = {{QStringLiteral("Palm Log (previous)"), uploadBytes}};
        }
        run.child = StartChild(at.root, c.write, c.first);
    }
    for (Run& run : runs) {
        const Case& c = *run.c;
        SCOPED_TRACE(c.write.toStdString());
        const Layout at(run.dir->path());
        FinishChild(*run.child, true);
        if (c.saved) {
            // The log and its backup as the save left them; nothing else of the folder changes.
            const std::map<QString, QByteArray> now = Entries(at.root);
            for (const QString& name : {QStringLiteral("Default.kov"), QStringLiteral("Default.bak")})
                run.logFolder[name] = now.at(name);
            EXPECT_NE(run.logFolder.at(QStringLiteral("Default.kov")).indexOf(kEntry1), -1);
        }
        // The kill left its staged file behind, in the folder of the file it was meant for.
        const bool left = c.write == kPreviousWrite ? Entries(at.palm) != run.palm
                          : c.write == kRecordWrite ? !NotRecords(at.RecordFolder()).isEmpty()
                          : c.write == kPrefsWrite  ? Entries(at.prefs) != run.prefs
                                                    : Entries(at.root) != run.logFolder;
        EXPECT_TRUE(left);
        run.child = StartChild(at.root, kFreshStart, c.second);
    }
    for (Run& run : runs) {
        const Case& c = *run.c;
        SCOPED_TRACE(c.write.toStdString());
        const Layout at(run.dir->path());
        FinishChild(*run.child, false);
        EXPECT_EQ(Entries(at.root), run.logFolder);
        EXPECT_EQ(Entries(at.palm), run.palm);
        EXPECT_EQ(Entries(at.prefs), run.prefs);
        EXPECT_EQ(NotRecords(at.RecordFolder()), QStringList());
    }
}

} // namespace
