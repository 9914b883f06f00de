// The handheld's upload reaches the log exactly once across real restarts: a first program is killed
// (SIGKILL) at some moment between reading the upload and giving it the merged one's name, or loses
// its Palm folder, or cannot write where it keeps its records; a second, fresh program starts on the
// files as the first left them. Each program is this test program run again as a child, driving the
// real application with scripted answers, in a process of its own (its own hash seed, nothing in
// memory from the run before).

#include "LogFileTestSupport.h"
#include "WhileShown.h"
#include "WindowLogFixture.h"
#include "app/AppDocuments.h"
#include "app/HandheldFiles.h"
#include "platform/PreferencesFolder.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace LogFileTest;

namespace {

// What a child is told: the folder holding its preferences, Palm folder and log, the moment it ends
// at, and the messages it must meet on the way, in order.
const char* const kRootVariable = "STRIVELOG_UPLOAD_CHILD_ROOT";
const char* const kMomentVariable = "STRIVELOG_UPLOAD_CHILD_MOMENT";
const char* const kMessagesVariable = "STRIVELOG_UPLOAD_CHILD_MESSAGES";
const QChar kSeparator(0x1e);

const char* const kEntry1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kEntry2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";
const char* const kEntry3 = "03/07/06\tTR\t5M\t\t\tadded to the upload since\t";
const char* const kLogEntry = "03/05/06\tTR\t3M\t\t\tlog A\t";

const QString kQuitNoSave = QStringLiteral(
    "You have made changes to your log. Are you sure you want to exit the application without saving your changes?");

// The paths under a run's folder.
struct Layout
{
    explicit Layout(const QString& root)
        : prefs(root + QStringLiteral("/Prefs")), palm(root + QStringLiteral("/Palm/")),
          log(root + QStringLiteral("/Default.kov"))
    {
    }
    QString prefs;
    QString palm;
    QString log;
    QString Upload() const { return HandheldFiles::UploadPath(palm); }
    QString Previous() const { return HandheldFiles::PreviousUploadPath(palm); }
    QString Record() const
    {
        Platform::SetPreferencesFolder(prefs);
        const QString path = HandheldFiles::RecordPath(palm);
        Platform::SetPreferencesFolder(std::nullopt);
        return path;
    }
};

[[noreturn]] void Kill()
{
    std::raise(SIGKILL);
    std::abort();
}

// ---- The child: one start of the program ----

class UploadChild : public WindowLogFixture
{
protected:
    void TearDown() override
    {
        LogFile::beforeReplace = nullptr;
        HandheldFiles::beforeTake = nullptr;
        HandheldFiles::beforeWriteRecord = nullptr;
        Platform::SetPreferencesFolder(std::nullopt);
        WindowLogFixture::TearDown();
    }
    void SaveByMenu()
    {
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
    }
};

TEST_F(UploadChild, DISABLED_OneStart)
{
    const QString root = qEnvironmentVariable(kRootVariable);
    const QString moment = qEnvironmentVariable(kMomentVariable);
    ASSERT_FALSE(root.isEmpty()) << "run by UploadRestarts only";
    const Layout at(root);
    Platform::SetPreferencesFolder(at.prefs);
    Globals::palmFolder = at.palm;
    Globals::defaultLog = at.log;
    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));

    ScriptedPrompts prompts;
    for (const QString& message : qEnvironmentVariable(kMessagesVariable).split(kSeparator, Qt::SkipEmptyParts))
        prompts.ExpectMsgBox(message);
    if (moment == QLatin1String("quit without saving"))
        prompts.ExpectCaution(kQuitNoSave, Platform::Choice::Alternate);
    WhileShown killer(prompts, AppDocuments::kMergingUpload,
                      moment == QLatin1String("before the answer") ? std::function<void()>(Kill) : nullptr);

    if (moment == QLatin1String("during the save, before the record is written")) {
        // The merge writes a record that no log holds anything yet; the save's own comes after it.
        HandheldFiles::beforeWriteRecord = [](const HandheldFiles::MergedRecord& record) {
            if (record.logSize >= 0)
                Kill();
        };
    }
    if (moment == QLatin1String("during the save, after the record is written"))
        LogFile::beforeReplace = [](const QString&) { Kill(); };
    if (moment == QLatin1String("after the save, before the rename"))
        HandheldFiles::beforeTake = [](const QString&) { Kill(); };

    window->LogOpenTimer_Action();
    if (moment == QLatin1String("after the answer"))
        Kill();
    if (moment == QLatin1String("quit without saving")) {
        ChooseMenuItem("FileMenu", "QuitNoSaveMenu");
        Kill();
    }
    if (moment == QLatin1String("the Palm folder goes away")) {
        // Unplugged during the session, and back for the next start.
        ASSERT_TRUE(QDir().rename(at.palm, root + QStringLiteral("/Palm away")));
        SaveByMenu();
        ASSERT_TRUE(QDir().rename(root + QStringLiteral("/Palm away"), at.palm));
    } else if (moment == QLatin1String("the companion finishes its sports")) {
        QFile upload(at.Upload());
        ASSERT_TRUE(upload.open(QIODevice::Append));
        upload.write("Swimming\tSYmph\rCross-country skiing\tXMmph\r");
        upload.close();
        SaveByMenu();
    } else if (moment == QLatin1String("the record is replaced by a link")) {
        const QString record = HandheldFiles::RecordPath(at.palm);
        QFile::remove(record);
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/Other.txt"), record));
        SaveByMenu();
    } else if (Globals::modifiedLog) {
        SaveByMenu();
    }
    if (moment == QLatin1String("after the rename"))
        Kill();
    EXPECT_TRUE(prompts.Done());
}

// ---- The parent: the two starts, and what the log holds after them ----

class UploadRestarts : public testing::Test
{
protected:
    // Starts one start of the program as a child process. The starts of different cases run side by
    // side: each has folders of its own.
    static std::unique_ptr<QProcess> StartChild(const QString& root, const QString& moment, const QStringList& messages)
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Every process gets a hash seed of its own, as the program does.
        env.remove(QStringLiteral("QT_HASH_SEED"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QString::fromLatin1(kRootVariable), root);
        env.insert(QString::fromLatin1(kMomentVariable), moment);
        env.insert(QString::fromLatin1(kMessagesVariable), messages.join(kSeparator));
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_also_run_disabled_tests"),
                      QStringLiteral("--gtest_filter=UploadChild.DISABLED_OneStart")});
        return child;
    }
    // Waits for a child: killed as asked, or ended with every expectation met.
    static void FinishChild(QProcess& child, bool killed)
    {
        ASSERT_TRUE(child.waitForFinished(120000));
        const std::string output = child.readAll().toStdString();
        if (killed) {
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output;
        } else {
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
            EXPECT_EQ(child.exitCode(), 0) << output;
        }
    }
    static void RunChild(const QString& root, const QString& moment, const QStringList& messages, bool killed)
    {
        const std::unique_ptr<QProcess> child = StartChild(root, moment, messages);
        FinishChild(*child, killed);
    }
    static int OnDisk(const QString& path, const char* text)
    {
        return int(ReadBytes(path).count(QByteArray(text) + '\r'));
    }
};

TEST_F(UploadRestarts, EachUploadedEntryIsInTheLogOnceWhereverTheFirstProgramEnds)
{
    const QByteArray uploadBytes = Lines({kEntry1, kEntry2});
    const QString merging = AppDocuments::kMergingUpload;
    enum class Setup {
        Plain,
        PreviousIsAFolder,
        RecordFolderIsAFile,
        RecordUnreadable,
        SportsUnfinished,
        OldRecord,
        OldRecordGrown
    };
    struct Case
    {
        const char* moment;
        Setup setup;
        bool killed;
        QStringList first;  // the messages of the first start
        QStringList second; // ... and of the second
    };
    const QString notRenamed = AppDocuments::kUploadNotRenamed.arg(QStringLiteral("Is a directory"));
    const QString heldNotRenamed = AppDocuments::kUploadHeldNotRenamed.arg(QStringLiteral("Is a directory"));
    const Case cases[] = {
        {"before the answer", Setup::Plain, true, {merging}, {merging}},
        {"after the answer", Setup::Plain, true, {merging}, {merging}},
        {"during the save, before the record is written", Setup::Plain, true, {merging}, {merging}},
        {"during the save, after the record is written", Setup::Plain, true, {merging}, {merging}},
        {"after the save, before the rename", Setup::Plain, true, {merging}, {}},
        {"after the rename", Setup::Plain, true, {merging}, {}},
        {"quit without saving", Setup::Plain, true, {merging}, {merging}},
        {"the Palm folder goes away",
         Setup::Plain,
         false,
         {merging, AppDocuments::kUploadNotKept.arg(QStringLiteral("No such file or directory"))},
         {}},
        // The upload cannot take the merged one's name (a folder of that name is in the way, which
        // stops even the superuser): the save says so, then every start, in its own words, and none
        // merges it again.
        {"a Palm folder where the upload cannot be renamed",
         Setup::PreviousIsAFolder,
         false,
         {merging, notRenamed},
         {heldNotRenamed}},
        // Nowhere to keep the record: nothing is merged until there is.
        {"no place for the record", Setup::RecordFolderIsAFile, false, {}, {merging}},
        {"a record that cannot be read", Setup::RecordUnreadable, false, {AppDocuments::kMergingUploadMaybeAgain}, {}},
        // The upload grew by sport rows only after it was read: the next start merges none of them,
        // and takes the upload as merged.
        {"the companion finishes its sports", Setup::SportsUnfinished, false, {merging}, {}},
        {"the record is replaced by a link", Setup::Plain, false, {merging}, {}},
        // An earlier version saved the log with the upload and ended before the rename, keeping its
        // record in the Palm folder: the upload is taken as merged, and that record goes.
        {"a record of an earlier version", Setup::OldRecord, false, {}, {}},
        // ... and the companion added an entry since: only that one is merged, once, even when the
        // first start that merges it is killed.
        {"after the answer", Setup::OldRecordGrown, true, {merging}, {merging}},
    };
    struct Run
    {
        const Case* c = nullptr;
        std::unique_ptr<QTemporaryDir> dir;
        QByteArray merged; // what "Palm Log (previous)" holds at the end
        QString recordFolder;
        std::unique_ptr<QProcess> child;
    };
    const QByteArray other = "not the record\r";
    std::vector<Run> runs;
    // The first start of every case, side by side.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        Run& run = runs.emplace_back();
        run.c = &c;
        run.dir = std::make_unique<QTemporaryDir>();
        const QTemporaryDir& dir = *run.dir;
        ASSERT_TRUE(dir.isValid());
        const Layout at(dir.path());
        ASSERT_TRUE(QDir().mkpath(at.palm));
        ASSERT_TRUE(QDir().mkpath(at.prefs));
        WriteBytes(at.log, Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0",
                                  "Keywords: 0", kLogEntry}));
        WriteBytes(at.Upload(), uploadBytes);
        WriteBytes(at.Previous(), "merged last time\r");
        WriteBytes(dir.filePath(QStringLiteral("Other.txt")), other);
        QByteArray& merged = run.merged;
        merged = uploadBytes;
        run.recordFolder = QFileInfo(at.Record()).absolutePath();
        const QString& recordFolder = run.recordFolder;
        QStringList first = c.first;
        switch (c.setup) {
        case Setup::Plain:
            break;
        case Setup::PreviousIsAFolder:
            QFile::remove(at.Previous());
            ASSERT_TRUE(QDir().mkpath(at.Previous() + QStringLiteral("/kept")));
            break;
        case Setup::RecordFolderIsAFile:
            WriteBytes(recordFolder, "in the way\r");
            first = {AppDocuments::kUploadNotRecorded.arg(
                at.Record(), QStringLiteral("the folder \"%1\" could not be made").arg(recordFolder))};
            break;
        case Setup::RecordUnreadable:
            ASSERT_TRUE(QDir().mkpath(recordFolder));
            WriteBytes(at.Record(), QByteArray("Upload=\xff\xfe\x01 garbage"));
            break;
        case Setup::OldRecord:
        case Setup::OldRecordGrown:
            WriteBytes(at.log, Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0",
                                      "Routes: 0", "Keywords: 0", kEntry2, kEntry1, kLogEntry}));
            WriteBytes(at.palm + QStringLiteral(".Palm Log (merged)"),
                       "Merged=" + QByteArray::number(uploadBytes.size()) +
                           "\rSHA-256=" + QCryptographicHash::hash(uploadBytes, QCryptographicHash::Sha256).toHex() +
                           "\rLog=" + at.log.toUtf8() + "\rSaved=1\rLog Size=-1\rLog Hash=0\r");
            if (c.setup == Setup::OldRecordGrown) {
                merged = uploadBytes + Lines({kEntry3});
                WriteBytes(at.Upload(), merged);
            }
            break;
        case Setup::SportsUnfinished: {
            const QByteArray begun = uploadBytes + Lines({"Sports List: 3", "Running\tRMmpm"});
            WriteBytes(at.Upload(), begun);
            merged = begun + "Swimming\tSYmph\rCross-country skiing\tXMmph\r";
            break;
        }
        }
        run.child = StartChild(dir.path(), QString::fromLatin1(c.moment), first);
    }
    // The second, fresh start of every case on the files the first left.
    for (Run& run : runs) {
        const Case& c = *run.c;
        SCOPED_TRACE(c.moment);
        const Layout at(run.dir->path());
        FinishChild(*run.child, c.killed);
        if (c.setup == Setup::RecordFolderIsAFile) {
            // Nothing merged: the upload waits whole, and once the record has a place it is merged.
            EXPECT_EQ(OnDisk(at.log, kEntry1), 0);
            EXPECT_EQ(ReadBytes(at.Upload()), uploadBytes);
            QFile::remove(run.recordFolder);
        }
        run.child = StartChild(run.dir->path(), QStringLiteral("fresh start"), c.second);
    }
    for (Run& run : runs) {
        const Case& c = *run.c;
        SCOPED_TRACE(c.moment);
        const QTemporaryDir& dir = *run.dir;
        const Layout at(dir.path());
        FinishChild(*run.child, false);

        // Each entry once, the log's own kept, and nothing more to merge.
        EXPECT_EQ(OnDisk(at.log, kEntry1), 1);
        EXPECT_EQ(OnDisk(at.log, kEntry2), 1);
        EXPECT_EQ(OnDisk(at.log, kLogEntry), 1);
        EXPECT_EQ(OnDisk(at.log, kEntry3), c.setup == Setup::OldRecordGrown ? 1 : 0);
        EXPECT_EQ(OnDisk(at.log, "Cross-country skiing\tXMmph"), 0);
        EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("Other.txt"))), other);
        if (c.setup == Setup::PreviousIsAFolder) {
            EXPECT_EQ(ReadBytes(at.Upload()), run.merged);
            RunChild(dir.path(), QStringLiteral("fresh start"), {heldNotRenamed}, false);
            EXPECT_EQ(OnDisk(at.log, kEntry1), 1);
            continue;
        }
        EXPECT_FALSE(QFileInfo::exists(at.Upload()));
        EXPECT_EQ(ReadBytes(at.Previous()), run.merged);
        EXPECT_FALSE(QFileInfo::exists(at.palm + QStringLiteral(".Palm Log (merged)")))
            << "the program writes nothing of its own in the Palm folder";
    }
}

} // namespace
