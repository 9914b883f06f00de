// A program killed (SIGKILL) inside a whole-file write, right before the new file takes its place,
// leaves the log, the backup and the handheld's folder byte for byte as they were. Where the file
// system offers unnamed files it leaves nothing else either, not even before the next start; where it
// does not (as the test instrument makes it), it leaves its staged file behind, and the next start
// removes it, changing nothing else. Each program is this test program run again as a child, driving
// the real application, in a process of its own.

#include "ChildProgram.h"
#include "LogFileTestSupport.h"
#include "WindowLogFixture.h"
#include "app/AppDocuments.h"
#include "app/AppPrefs.h"
#include "app/PrefsFile.h"
#include "handheld/TakeUpload.h"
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
// Set: files are staged under their staged names, as on a file system without unnamed files.
const char* const kNamedVariable = "STRIVELOG_KILLED_WRITE_NAMED";
const QChar kSeparator(0x1e);

const char* const kEntry1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kEntry2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";
const char* const kLogEntry = "03/05/06\tTR\t3M\t\t\tlog A\t";

// The writes a first program is killed in.
const QString kCopyWrite = QStringLiteral("the program's copy of the upload");
const QString kNoteWrite = QStringLiteral("the note of the log a copy is merged into");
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
    QString Upload() const { return TakeUpload::UploadPath(palm); }
    QString Previous() const { return TakeUpload::PreviousPath(palm); }
    QString CopiesFolder() const { return prefs + QStringLiteral("Strivelog Merged Uploads"); }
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
        Platform::StagedFile::unnamedRefused = false;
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

    Platform::StagedFile::unnamedRefused = qEnvironmentVariableIsSet(kNamedVariable);
    // Killed right before the staged file of that write takes its name.
    Platform::StagedFile::beforeRename = [write, at](const QString& finalPath) {
        if ((write == kCopyWrite && InFolder(finalPath, at.CopiesFolder()) && finalPath.endsWith(".upload")) ||
            (write == kNoteWrite && InFolder(finalPath, at.CopiesFolder()) && finalPath.endsWith(".note")) ||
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
    if (write == kBackupWrite)
        Globals::prefs[Globals::kBackupCopy] = 1;
    if (write == kLogWrite || write == kBackupWrite) {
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

// The staged files in the folders a run writes in.
QStringList StagedFiles(const Layout& at)
{
    QStringList names;
    for (const QString& folder : {at.root, at.palm, at.prefs, at.CopiesFolder()}) {
        for (const auto& [name, bytes] : Entries(folder)) {
            if (!Platform::StagedFile::MeantName(QFile::encodeName(name)).isNull())
                names << QDir(folder).filePath(name);
        }
    }
    return names;
}

// The names in the program's folder that are neither a copy, a copy's note nor the lock.
QStringList NotCopies(const QString& folder)
{
    QStringList names;
    for (const auto& [name, bytes] : Entries(folder)) {
        const QString id = name.section(u'.', 0, 0);
        const QString end = name.section(u'.', 1);
        const bool hex = id.size() == 16 && std::all_of(id.cbegin(), id.cend(), [](QChar c) {
                             return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
                         });
        if (!(hex && (end == QLatin1String("upload") || end == QLatin1String("note"))) && name != QLatin1String("lock"))
            names << name;
    }
    return names;
}

// What the Palm folder holds: "Palm Log (previous)" and, for a take killed half way, the taken file
// under its hidden name, by what it holds.
std::map<QString, QByteArray> PalmFolder(const Layout& at)
{
    std::map<QString, QByteArray> entries;
    for (const auto& [name, bytes] : Entries(at.palm))
        entries[name.startsWith(QLatin1String(".Palm Log.strivelog-taken-")) ? QStringLiteral("taken") : name] = bytes;
    return entries;
}

class KilledWrites : public testing::Test
{
protected:
    static std::unique_ptr<QProcess> StartChild(const QString& root, const QString& write, const QStringList& messages,
                                                bool named)
    {
        // A killed child leaves its temporary folder inside the run's, which the parent removes.
        QList<std::pair<QString, QString>> variables{
            {QString::fromLatin1(kRootVariable), root},
            {QString::fromLatin1(kWriteVariable), write},
            {QString::fromLatin1(kMessagesVariable), messages.join(kSeparator)}};
        if (named)
            variables.append({QString::fromLatin1(kNamedVariable), QStringLiteral("1")});
        return StartChildProgram(QStringLiteral("KilledWriteChild.DISABLED_OneStart"), root + QStringLiteral("/tmp"),
                                 variables);
    }
    static void FinishChild(QProcess& child, bool killed) { FinishChildProgram(child, killed); }
};

TEST_F(KilledWrites, AKillLeavesNothingStagedOrWhatTheNextStartRemoves)
{
    const QByteArray uploadBytes = Lines({kEntry1, kEntry2});
    const QString merging = AppDocuments::kMergingUpload;
    const QString again = AppDocuments::kMergedAgain;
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
        // Killed as the upload taken was copied: the next start finishes the take and merges it.
        {kCopyWrite, {merging}, {merging}, false},
        // Killed as the take noted it, before "Palm Log" was renamed: the next start takes it whole.
        {kNoteWrite, {merging}, {merging}, false},
        {kLogWrite, {merging}, {again}, false},
        {kPrefsWrite, {}, {merging}, false},
        // The log was saved with the upload: the next start finds it there, and the copy goes.
        {kBackupWrite, {merging}, {}, true},
    };
    struct Run
    {
        const Case* c = nullptr;
        bool named = false; // staged under staged names, as where unnamed files are not offered
        std::unique_ptr<QTemporaryDir> dir;
        std::map<QString, QByteArray> logFolder; // the log's folder before the first start
        std::map<QString, QByteArray> palm;      // the Palm folder as the first start left it
        std::map<QString, QByteArray> prefs;     // the preferences folder before the first start
        std::unique_ptr<QProcess> child;
    };
    std::vector<Run> runs;
    for (const bool named : {false, true}) {
        for (const Case& c : cases) {
            Run& run = runs.emplace_back();
            run.c = &c;
            run.named = named;
        }
    }
    for (Run& run : runs) {
        const Case& c = *run.c;
        run.dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(run.dir->isValid());
        const Layout at(run.dir->path());
        ASSERT_TRUE(QDir().mkpath(at.palm));
        ASSERT_TRUE(QDir().mkpath(at.CopiesFolder()));
        ASSERT_TRUE(QDir().mkpath(at.root + QStringLiteral("/tmp")));
        WriteBytes(at.log, Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0",
                                  "Keywords: 0", kLogEntry}));
        WriteBytes(run.dir->filePath(QStringLiteral("Default.bak")), "the backup\r");
        WriteBytes(at.Upload(), uploadBytes);
        WriteBytes(at.Previous(), "merged last time\r");
        run.logFolder = Entries(at.root);
        run.prefs = Entries(at.prefs);
        // A take begun leaves the upload taken; one killed as it copied it leaves it under its hidden
        // name, the older "Palm Log (previous)" still there.
        run.palm = {{QStringLiteral("Palm Log (previous)"), uploadBytes}};
        // The copy's note is written first at the take, before "Palm Log" is renamed; the copy once it
        // is.
        if (c.write == kCopyWrite)
            run.palm = {{QStringLiteral("taken"), uploadBytes},
                        {QStringLiteral("Palm Log (previous)"), "merged last time\r"}};
        if (c.write == kPrefsWrite || c.write == kNoteWrite)
            run.palm = PalmFolder(at);
        if (c.write == kBackupWrite) {
            // The backup's name leads to the log itself: the copy is staged beside the link, which
            // it replaces.
            ASSERT_TRUE(QFile::remove(LogFile::BackupPath(at.log)));
            ASSERT_TRUE(QFile::link(at.log, LogFile::BackupPath(at.log)));
            run.logFolder = Entries(at.root);
        }
        run.child = StartChild(at.root, c.write, c.first, run.named);
    }
    for (Run& run : runs) {
        const Case& c = *run.c;
        SCOPED_TRACE(c.write.toStdString() + (run.named ? ", named" : ", unnamed"));
        const Layout at(run.dir->path());
        FinishChild(*run.child, true);
        if (c.saved) {
            // The log and its backup as the save left them; nothing else of the folder changes.
            const std::map<QString, QByteArray> now = Entries(at.root);
            for (const QString& name : {QStringLiteral("Default.kov"), QStringLiteral("Default.bak")})
                run.logFolder[name] = now.at(name);
            EXPECT_NE(run.logFolder.at(QStringLiteral("Default.kov")).indexOf(kEntry1), -1);
        }
        // An unnamed file left nothing at all, before any later start; a named one left its staged
        // file behind, in the folder of the file it was meant for (the log's save, the backup's too).
        const bool left = c.write == kCopyWrite || c.write == kNoteWrite ? !NotCopies(at.CopiesFolder()).isEmpty()
                          : c.write == kPrefsWrite                       ? Entries(at.prefs) != run.prefs
                                                                         : Entries(at.root) != run.logFolder;
        EXPECT_EQ(left, run.named);
        EXPECT_EQ(PalmFolder(at), run.palm);
        EXPECT_EQ(StagedFiles(at).isEmpty(), !run.named) << StagedFiles(at).join(u' ').toStdString();
        run.child = StartChild(at.root, kFreshStart, c.second, run.named);
    }
    for (Run& run : runs) {
        const Case& c = *run.c;
        SCOPED_TRACE(c.write.toStdString() + (run.named ? ", named" : ", unnamed"));
        const Layout at(run.dir->path());
        FinishChild(*run.child, false);
        EXPECT_EQ(Entries(at.root), run.logFolder);
        // The take finished: "Palm Log" is gone, and "Palm Log (previous)" holds what was merged.
        EXPECT_EQ(PalmFolder(at),
                  (std::map<QString, QByteArray>{{QStringLiteral("Palm Log (previous)"), uploadBytes}}));
        EXPECT_EQ(Entries(at.prefs), run.prefs);
        EXPECT_EQ(NotCopies(at.CopiesFolder()), QStringList());
    }
}

} // namespace
