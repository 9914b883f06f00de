// The handheld's upload reaches the log exactly once across real restarts: a first program is killed
// (SIGKILL) at some moment between reading the upload and giving it the merged one's name, or loses
// its Palm folder, or cannot write where it keeps its records; a second, fresh program starts on the
// files as the first left them. Each program is this test program run again as a child, driving the
// real application with scripted answers, in a process of its own (its own hash seed, nothing in
// memory from the run before).

#include "ChildProgram.h"
#include "LogFileTestSupport.h"
#include "WhileShown.h"
#include "WindowLogFixture.h"
#include "app/AppDocuments.h"
#include "handheld/HandheldFiles.h"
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

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace LogFileTest;

namespace {

// What a child is told: the folder holding its preferences, Palm folder and log, the moment it ends
// at, and the messages it must meet on the way, in order.
const char* const kRootVariable = "STRIVELOG_UPLOAD_CHILD_ROOT";
const char* const kMomentVariable = "STRIVELOG_UPLOAD_CHILD_MOMENT";
const char* const kMessagesVariable = "STRIVELOG_UPLOAD_CHILD_MESSAGES";
// Set: the child reaches the Palm folder through the link beside it.
const char* const kLinkVariable = "STRIVELOG_UPLOAD_CHILD_THROUGH_LINK";
// Set: the child gives up the superuser's power over file permissions, so that a read-only Palm
// folder refuses it as it refuses any other user.
const char* const kNoOverrideVariable = "STRIVELOG_UPLOAD_CHILD_NO_OVERRIDE";
const QChar kSeparator(0x1e);

const char* const kEntry1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kEntry2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";
const char* const kEntry3 = "03/07/06\tTR\t5M\t\t\tadded to the upload since\t";
const char* const kLogEntry = "03/05/06\tTR\t3M\t\t\tlog A\t";
// The second entry as the companion changed it after the merge, and a workout it added before the
// first.
const char* const kEntry2Changed = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2, corrected\t";
const char* const kEntry0 = "02/27/06\tTR\t4M\t\t\tan earlier workout\t";
// Another program writes to the log during a save; an entry typed after a Revert.
const char* const kOtherProgram = "03/06/06\tTR\t2M\t\t\twritten by another program\t";
const char* const kTyped = "03/08/06\tTR\t6M\t\t\ttyped after the revert\t";
// A workout of a later upload, and the second entry with its distance corrected in the log.
const char* const kNew = "03/09/06\tTR\t7M\t\t\ta new upload\t";
const char* const kEntry2Corrected = "03/01/06\tTC\t10M\t\t\tfrom the handheld 2\t";
// An upload holding one workout twice, line for line, and one other.
const char* const kTwice = "03/02/06\tTR\t4M\t\t\ton the handheld twice\t";
const char* const kOnce = "03/04/06\tTR\t8M\t\t\ton the handheld once\t";

const QString kQuitNoSave = QStringLiteral(
    "You have made changes to your log. Are you sure you want to exit the application without saving your changes?");
const QString kRevert = QStringLiteral("You have made changes to your log. Are you sure you want to revert to the "
                                       "previous version without saving your changes?");
const QString kChangedOnDisk =
    QStringLiteral("The log file was changed by another program since you opened it. Replace it with your log?");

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
    // Another log of the user's.
    QString OtherLog() const { return QFileInfo(log).absolutePath() + QStringLiteral("/Other.kov"); }
    // The same Palm folder reached through a link beside it.
    QString PalmLink() const { return QFileInfo(log).absolutePath() + QStringLiteral("/Palm link/"); }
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

// Takes from this process the superuser's rights to write, read and search where permissions refuse
// it and to act as the owner of any file. Effective capabilities belong to a thread: this runs on the
// main thread before any save starts one of its own, which inherits them.
void DropPermissionOverrides()
{
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
    ASSERT_EQ(::syscall(SYS_capget, &header, data.data()), 0) << std::strerror(errno);
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
    ASSERT_EQ(::syscall(SYS_capset, &header, data.data()), 0) << std::strerror(errno);
}

// ---- The child: one start of the program ----

class UploadChild : public WindowLogFixture
{
protected:
    void TearDown() override
    {
        LogFile::beforeReplace = nullptr;
        LogFile::afterReplace = nullptr;
        HandheldFiles::beforeTake = nullptr;
        HandheldFiles::beforeWriteRecord = nullptr;
        HandheldFiles::beforeRemoveRecord = nullptr;
        HandheldFiles::beforeClaim = nullptr;
        HandheldFiles::beforeRenameClaim = nullptr;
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
    if (qEnvironmentVariableIsSet(kNoOverrideVariable)) {
        ASSERT_NO_FATAL_FAILURE(DropPermissionOverrides());
    }
    const Layout at(root);
    Platform::SetPreferencesFolder(at.prefs);
    // The application's open event, as every start runs it, before the settings of this run.
    app->Open();
    Globals::palmFolder = at.palm;
    Globals::defaultLog = at.log;
    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));

    ScriptedPrompts prompts;
    for (const QString& message : qEnvironmentVariable(kMessagesVariable).split(kSeparator, Qt::SkipEmptyParts))
        prompts.ExpectMsgBox(message);
    if (moment == QLatin1String("quit without saving"))
        prompts.ExpectCaution(kQuitNoSave, Platform::Choice::Alternate);
    if (moment == QLatin1String("revert, a new entry, save"))
        prompts.ExpectCaution(kRevert, Platform::Choice::Alternate);
    if (moment == QLatin1String("through the link") || qEnvironmentVariableIsSet(kLinkVariable))
        Globals::palmFolder = at.PalmLink();
    // Another program writes to the log while it is saved.
    const auto otherProgram = [](const QString& path) {
        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::Append));
        log.write(QByteArray(kOtherProgram) + '\r');
    };
    if (moment == QLatin1String("a save refused at the last look")) {
        // ... right before the last look: the user keeps the file on disk, and the program ends.
        prompts.ExpectCaution(kChangedOnDisk, Platform::Choice::Action);
        LogFile::beforeReplace = otherProgram;
    }
    if (moment == QLatin1String("the log changed after the commit"))
        LogFile::afterReplace = otherProgram;
    if (moment == QLatin1String("a second program saves first") ||
        moment == QLatin1String("a second program saves first, killed at the commit")) {
        // The other program's log is replaced knowingly.
        prompts.ExpectCaution(kChangedOnDisk, Platform::Choice::Alternate);
    }
    if (moment == QLatin1String("a second program saves first, killed at the commit"))
        LogFile::beforeReplace = [](const QString&) { Kill(); };
    // A second program that merged the same upload saves the log with it, a workout of its own added,
    // and renames the upload.
    const auto secondProgramSaves = [&] {
        WriteBytes(at.log, Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0",
                                  "Keywords: 0", kEntry2, kEntry1, kLogEntry, kOtherProgram}));
        ASSERT_TRUE(QFile::remove(at.Previous()));
        ASSERT_TRUE(QFile::rename(at.Upload(), at.Previous()));
    };
    if (moment == QLatin1String("a second program saves during the save, kept")) {
        // ... after this one wrote its record, right before its last look: the user keeps the file on
        // disk.
        prompts.ExpectCaution(kChangedOnDisk, Platform::Choice::Action);
        LogFile::beforeReplace = [&](const QString&) { secondProgramSaves(); };
    }
    if (moment == QLatin1String("another log first, the default by File > Open, delete and correct")) {
        // Opened as a document at start, so the default log is not; then File > Open.
        prompts.ExpectOpenFile(at.log);
    }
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
    if (moment == QLatin1String("claimed, before the claim takes the merged one's name"))
        HandheldFiles::beforeRenameClaim = [](const QString&) { Kill(); };
    if (moment == QLatin1String("another copy renames the upload as it is claimed")) {
        // Another copy of the program that merged and saved the same upload gives it the merged one's
        // name in the moment between this copy's look and its claim.
        HandheldFiles::beforeClaim = [&](const QString&) {
            ASSERT_TRUE(QFile::remove(at.Previous()));
            ASSERT_TRUE(QFile::rename(at.Upload(), at.Previous()));
        };
    }
    if (moment == QLatin1String("a new upload as the merged one is claimed")) {
        // The companion writes its next upload in that moment, as a new file put in place.
        HandheldFiles::beforeClaim = [&](const QString&) {
            WriteBytes(at.Upload() + QStringLiteral(".new"), Lines({kNew}));
            ASSERT_TRUE(QFile::remove(at.Upload()));
            ASSERT_TRUE(QFile::rename(at.Upload() + QStringLiteral(".new"), at.Upload()));
        };
    }
    if (moment == QLatin1String("after the rename, before the record is removed")) {
        // The upload takes the merged one's name, and the program ends before it removes its record.
        HandheldFiles::beforeRemoveRecord = [](const QString&) { Kill(); };
    }

    if (moment == QLatin1String("another log first, the default by File > Open, delete and correct")) {
        app->HandleAppleEvent(QStringLiteral("aevt"), QStringLiteral("odoc"));
        app->OpenDocument(QFileInfo(at.OtherLog()));
        ChooseMenuItem("FileMenu", "FileOpen");
        ASSERT_TRUE(LogFile::SameFile(Globals::openFileInfo.absoluteFilePath(), at.log));
    }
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
    } else if (moment == QLatin1String("revert, a new entry, save")) {
        ChooseMenuItem("FileMenu", "RevertMenu");
        Globals::entry.append(QString::fromLatin1(kTyped));
        Globals::selected.append(true);
        ++Globals::numEntries;
        ++Globals::numSelected;
        Globals::modifiedLog = true;
        SaveByMenu();
    } else if (moment == QLatin1String("a new upload during the session")) {
        // The companion writes its next upload before the save: a workout of its own, and one the log
        // holds already.
        WriteBytes(at.Upload(), Lines({kNew, kLogEntry}));
        SaveByMenu();
    } else if (moment == QLatin1String("a second program saves first")) {
        // A second program merged the same upload, saved the log with it and renamed the upload; this
        // one's user replaces that log with their own.
        WriteBytes(at.log, Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0",
                                  "Keywords: 0", kEntry2, kEntry1, kLogEntry}));
        ASSERT_TRUE(QFile::remove(at.Previous()));
        ASSERT_TRUE(QFile::rename(at.Upload(), at.Previous()));
        SaveByMenu();
    } else if (moment == QLatin1String("a second program saves first, killed at the commit")) {
        secondProgramSaves();
        SaveByMenu();
    } else if (moment == QLatin1String("delete and correct") ||
               moment == QLatin1String("another log first, the default by File > Open, delete and correct")) {
        // The first merged entry deleted, the second one's distance corrected.
        const int first = int(Globals::entry.indexOf(QString::fromLatin1(kEntry1)));
        ASSERT_GE(first, 0);
        ASSERT_TRUE(LogModel::RemoveAnEntry(first));
        const int second = int(Globals::entry.indexOf(QString::fromLatin1(kEntry2)));
        ASSERT_GE(second, 0);
        Globals::entry.replace(second, QString::fromLatin1(kEntry2Corrected));
        Globals::modifiedLog = true;
        SaveByMenu();
    } else if (moment == QLatin1String("delete one of two copies")) {
        // One of the two copies of the workout the upload holds twice is deleted.
        const int copy = int(Globals::entry.indexOf(QString::fromLatin1(kTwice)));
        ASSERT_GE(copy, 0);
        ASSERT_TRUE(LogModel::RemoveAnEntry(copy));
        Globals::modifiedLog = true;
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
    static std::unique_ptr<QProcess> StartChild(const QString& root, const QString& moment, const QStringList& messages,
                                                bool throughLink = false, bool noOverride = false)
    {
        QList<std::pair<QString, QString>> variables = {
            {QString::fromLatin1(kRootVariable), root},
            {QString::fromLatin1(kMomentVariable), moment},
            {QString::fromLatin1(kMessagesVariable), messages.join(kSeparator)}};
        if (throughLink)
            variables.append({QString::fromLatin1(kLinkVariable), QStringLiteral("1")});
        if (noOverride)
            variables.append({QString::fromLatin1(kNoOverrideVariable), QStringLiteral("1")});
        // The starts of different cases run side by side, each in folders of its own; a child's own
        // temporary folders go inside the run's, which the parent removes: a child that is killed leaves
        // nothing behind.
        return StartChildProgram(QStringLiteral("UploadChild.DISABLED_OneStart"), root, variables);
    }
    // Waits for a child: killed as asked, or ended with every expectation met.
    static void FinishChild(QProcess& child, bool killed) { FinishChildProgram(child, killed); }
    static void RunChild(const QString& root, const QString& moment, const QStringList& messages, bool killed,
                         bool throughLink = false)
    {
        const std::unique_ptr<QProcess> child = StartChild(root, moment, messages, throughLink);
        FinishChild(*child, killed);
    }
    // The messages of a start, the Palm folder named where one says it is not there.
    static QStringList Said(QStringList texts, const Layout& at)
    {
        for (QString& text : texts) {
            if (text == AppDocuments::kPalmFolderNotThere)
                text = text.arg(QDir::toNativeSeparators(at.PalmLink()));
        }
        return texts;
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
        OldRecordGrown,
        // E1 and E2 are in the log from an earlier merge, and the companion added E3 to the upload
        // since; the record says so as the previous version wrote it (Saved=1, Entries=2).
        Grown,
        // ... the record of a save of E1 and E2 that came true, the program ending before the rename:
        // as the previous version wrote it (Saved=0, with its own hash of the log), and as this one
        // writes it (pending, with the log's size and hash).
        GrownSaveUnsettledBefore,
        GrownSaveUnsettled,
        // ... and "Palm Log" is away for the first start.
        GrownUploadAway,
        // The record cannot be read, and the log holds E1 already.
        RecordUnreadableOneInLog,
        // E1 and E2 were merged and saved (Saved=1), then the companion changed E2, or added a
        // workout before E1.
        UploadEdited,
        EarlierAtTop,
        // The first start reaches the Palm folder through a link, where the upload cannot be renamed.
        PalmThroughLink,
        // The companion writes a new upload (one workout of its own) while the merged one is claimed.
        NewUploadAtClaim,
        // The previous version kept its record under the upload's path through the link.
        RecordUnderLinkPath,
        // The log holds E1; the upload holds E1 to E3, and an earlier version's record in the Palm
        // folder names all its bytes as saved, but the hash of one entry only.
        OldRecordOneEntryHash,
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
    const auto unsettled = [](qsizetype found) {
        return AppDocuments::kMergingUploadUnsettled + AppDocuments::FoundInLog(found);
    };
    const auto changed = [](qsizetype found) {
        return AppDocuments::kMergingUploadChanged + AppDocuments::FoundInLog(found);
    };
    const Case cases[] = {
        {"before the answer", Setup::Plain, true, {merging}, {merging}},
        {"after the answer", Setup::Plain, true, {merging}, {merging}},
        {"during the save, before the record is written", Setup::Plain, true, {merging}, {merging}},
        {"during the save, after the record is written", Setup::Plain, true, {merging}, {merging}},
        {"after the save, before the rename", Setup::Plain, true, {merging}, {}},
        {"after the rename", Setup::Plain, true, {merging}, {}},
        // The upload is held under a name of the program's own for the moment it is compared and
        // renamed: a program that ends then leaves it for the next start, which puts it back and
        // renames it without merging it again; a rename by another copy in that moment is no failure,
        // and a new upload written then is never renamed unmerged.
        {"claimed, before the claim takes the merged one's name", Setup::Plain, true, {merging}, {}},
        {"another copy renames the upload as it is claimed", Setup::Plain, false, {merging}, {}},
        {"a new upload as the merged one is claimed",
         Setup::NewUploadAtClaim,
         false,
         {merging, AppDocuments::kNewUploadWaits},
         {merging}},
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
        // A record that cannot be read: each entry is looked for in the log, and merged only when it
        // is not there.
        {"a record that cannot be read",
         Setup::RecordUnreadable,
         false,
         {AppDocuments::kMergingUploadUnreadableRecord + AppDocuments::FoundInLog(0)},
         {}},
        {"a record that cannot be read",
         Setup::RecordUnreadableOneInLog,
         false,
         {AppDocuments::kMergingUploadUnreadableRecord + AppDocuments::FoundInLog(1)},
         {}},
        {"an entry changed after the merge", Setup::UploadEdited, false, {changed(1)}, {}},
        {"an earlier workout added at the top", Setup::EarlierAtTop, false, {changed(2)}, {}},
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
        // A grown upload: what the saved log is known to hold (E1, E2) stays apart from what a save
        // will hold (E1 to E3), and a save that does not come true never erases it. The entries
        // between the two are looked for in the log.
        {"during the save, after the record is written", Setup::Grown, true, {merging}, {merging}},
        {"a save refused at the last look", Setup::Grown, false, {merging}, {merging}},
        // The log holds E3 after all: nothing is merged, and the upload takes its new name.
        {"the log changed after the commit", Setup::Grown, false, {merging}, {}},
        // A save that came true is known at the next start, so a Revert and a save that holds none of
        // the upload's entries lose nothing of it.
        {"revert, a new entry, save", Setup::GrownSaveUnsettled, false, {merging}, {merging}},
        // ... also when the previous version wrote that record, whose hash of the log cannot be
        // compared: its entries are looked for in the log.
        {"revert, a new entry, save", Setup::GrownSaveUnsettledBefore, false, {unsettled(2)}, {unsettled(2)}},
        // A start without the upload keeps its record.
        {"fresh start", Setup::GrownUploadAway, false, {}, {merging}},
        // The record is about the folder as the file system names it.
        {"through the link", Setup::PalmThroughLink, false, {merging, notRenamed}, {heldNotRenamed}},
        {"through the link", Setup::RecordUnderLinkPath, false, {}, {}},
        // A record that names three entries' bytes and one entry contradicts itself: it is not
        // believed, and each entry is looked for in the log.
        {"a record naming fewer entries than its bytes hold",
         Setup::OldRecordOneEntryHash,
         false,
         {AppDocuments::kMergingUploadUnreadableRecord + AppDocuments::FoundInLog(1)},
         {}},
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
        if (QByteArrayView(c.moment) == "the log changed after the commit") {
            first << QStringLiteral("The log was written to \"%1\", but the file does not hold it afterwards (another "
                                    "program or a link may have changed it). Your log is still in memory and not "
                                    "saved: please save it again, or use Save Selected As... to save it elsewhere.")
                         .arg(QDir::toNativeSeparators(at.log));
        }
        const auto logWith = [&](std::initializer_list<const char*> entries) {
            WriteBytes(at.log, Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0",
                                      "Routes: 0", "Keywords: 0"}) +
                                   Lines(entries));
        };
        // A record as the previous version wrote it, about E1 and E2.
        const auto previousRecord = [&](const QString& path, const QString& upload, char saved) {
            const LogDiskState log = LogFile::DiskStateOf(at.log);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            WriteBytes(path,
                       "Upload=" + upload.toUtf8() + "\rEntries=2\rMerged=" + QByteArray::number(uploadBytes.size()) +
                           "\rSHA-256=" + QCryptographicHash::hash(uploadBytes, QCryptographicHash::Sha256).toHex() +
                           "\rLog=" + at.log.toUtf8() + "\rSaved=" + saved +
                           "\rLog Size=" + QByteArray::number(saved == '1' ? -1 : log.size) +
                           "\rLog Hash=" + QByteArray::number(saved == '1' ? 0 : log.hash) + "\r");
        };
        const QByteArray grown = uploadBytes + Lines({kEntry3});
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
                QStringLiteral("the folder \"%1\" could not be made").arg(recordFolder))};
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
        case Setup::Grown:
        case Setup::GrownUploadAway:
        case Setup::GrownSaveUnsettledBefore:
        case Setup::UploadEdited:
        case Setup::EarlierAtTop:
            logWith({kEntry2, kEntry1, kLogEntry});
            previousRecord(at.Record(), at.Upload(), c.setup == Setup::GrownSaveUnsettledBefore ? '0' : '1');
            merged = c.setup == Setup::UploadEdited   ? Lines({kEntry1, kEntry2Changed})
                     : c.setup == Setup::EarlierAtTop ? Lines({kEntry0, kEntry1, kEntry2})
                                                      : grown;
            WriteBytes(at.Upload(), merged);
            if (c.setup == Setup::GrownUploadAway) {
                ASSERT_TRUE(QFile::rename(at.Upload(), dir.filePath(QStringLiteral("Palm Log away"))));
            }
            break;
        case Setup::GrownSaveUnsettled: {
            logWith({kEntry2, kEntry1, kLogEntry});
            const LogDiskState log = LogFile::DiskStateOf(at.log);
            ASSERT_TRUE(QDir().mkpath(recordFolder));
            const QByteArray digest = QCryptographicHash::hash(uploadBytes, QCryptographicHash::Sha256).toHex();
            WriteBytes(at.Record(),
                       "Upload=" + HandheldFiles::UploadKey(at.palm) + "\rEntries=0\rMerged=0\rSHA-256=" +
                           QCryptographicHash::hash("", QCryptographicHash::Sha256).toHex() +
                           "\rLog=" + at.log.toUtf8() + "\rPending Entries=2\rPending Merged=" +
                           QByteArray::number(uploadBytes.size()) + "\rPending SHA-256=" + digest +
                           "\rPending Log=" + at.log.toUtf8() + "\rLog Size=" + QByteArray::number(log.size) +
                           "\rLog XXH3=" + QByteArray::number(log.hash, 16).rightJustified(16, '0') + "\r");
            merged = grown;
            WriteBytes(at.Upload(), merged);
            break;
        }
        case Setup::RecordUnreadableOneInLog:
            logWith({kEntry1, kLogEntry});
            ASSERT_TRUE(QDir().mkpath(recordFolder));
            WriteBytes(at.Record(), "Upload=cut sh");
            break;
        case Setup::PalmThroughLink:
            QFile::remove(at.Previous());
            ASSERT_TRUE(QDir().mkpath(at.Previous() + QStringLiteral("/kept")));
            ASSERT_TRUE(QFile::link(at.palm, at.PalmLink().chopped(1)));
            break;
        case Setup::RecordUnderLinkPath: {
            ASSERT_TRUE(QFile::link(at.palm, at.PalmLink().chopped(1)));
            logWith({kEntry2, kEntry1, kLogEntry});
            Platform::SetPreferencesFolder(at.prefs);
            const QString underLink = HandheldFiles::UnresolvedRecordPath(at.PalmLink());
            Platform::SetPreferencesFolder(std::nullopt);
            ASSERT_NE(underLink, at.Record());
            previousRecord(underLink, HandheldFiles::UploadPath(at.PalmLink()), '1');
            break;
        }
        case Setup::OldRecordOneEntryHash:
            logWith({kEntry1, kLogEntry});
            merged = grown;
            WriteBytes(at.Upload(), merged);
            WriteBytes(at.palm + QStringLiteral(".Palm Log (merged)"),
                       "Saved=1\rMerged=" + QByteArray::number(merged.size()) +
                           "\rSHA-256=" + QCryptographicHash::hash(merged, QCryptographicHash::Sha256).toHex() +
                           "\rLog=/x\rLog Size=1\rLog Hash=0\rEntry XXH3=0000000000000001\r");
            break;
        case Setup::NewUploadAtClaim:
            // What "Palm Log (previous)" holds in the end: the new upload, once merged in its turn.
            merged = Lines({kNew});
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
        if (c.setup == Setup::GrownUploadAway) {
            // The upload is back.
            EXPECT_TRUE(QFileInfo::exists(at.Record()));
            ASSERT_TRUE(QFile::rename(run.dir->filePath(QStringLiteral("Palm Log away")), at.Upload()));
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
        const QByteArrayView moment(c.moment);
        EXPECT_EQ(OnDisk(at.log, kEntry1), 1);
        EXPECT_EQ(OnDisk(at.log, kEntry2), 1);
        EXPECT_EQ(OnDisk(at.log, kLogEntry), 1);
        const bool grown = c.setup == Setup::OldRecordGrown || c.setup == Setup::Grown ||
                           c.setup == Setup::GrownSaveUnsettled || c.setup == Setup::GrownSaveUnsettledBefore ||
                           c.setup == Setup::GrownUploadAway || c.setup == Setup::OldRecordOneEntryHash;
        EXPECT_EQ(OnDisk(at.log, kEntry3), grown ? 1 : 0);
        EXPECT_EQ(OnDisk(at.log, kEntry2Changed), c.setup == Setup::UploadEdited ? 1 : 0);
        EXPECT_EQ(OnDisk(at.log, kEntry0), c.setup == Setup::EarlierAtTop ? 1 : 0);
        EXPECT_EQ(OnDisk(at.log, kTyped), moment == "revert, a new entry, save" ? 1 : 0);
        EXPECT_EQ(OnDisk(at.log, kOtherProgram),
                  moment == "a save refused at the last look" || moment == "the log changed after the commit" ? 1 : 0);
        EXPECT_EQ(OnDisk(at.log, "Cross-country skiing\tXMmph"), 0);
        EXPECT_EQ(OnDisk(at.log, kNew), c.setup == Setup::NewUploadAtClaim ? 1 : 0);
        // The Palm folder holds what the companion and the program mean to put there, and nothing
        // else of the program's own.
        for (const QString& name :
             QDir(at.palm).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            EXPECT_TRUE(name == QLatin1String("Palm Log") || name == QLatin1String("Palm Log (previous)") ||
                        name == QLatin1String("Download"))
                << "left in the Palm folder: " << name.toStdString();
        }
        EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("Other.txt"))), other);
        if (c.setup == Setup::PreviousIsAFolder || c.setup == Setup::PalmThroughLink) {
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

// The record says nothing of an upload it is not about, a start that finds the log as it was before
// a save knows that save never happened, a save that came true is known at the next start with or
// without the upload, and a record that contradicts itself is not believed.
TEST_F(UploadRestarts, ANewUploadIsMergedWholeAndWhatTheLogOnDiskTellsIsNeverGuessed)
{
    const QByteArray uploadBytes = Lines({kEntry1, kEntry2});
    const QByteArray newUpload = Lines({kNew, kLogEntry});
    const QString merging = AppDocuments::kMergingUpload;
    const QString unreadable = AppDocuments::kMergingUploadUnreadableRecord + AppDocuments::FoundInLog(1);
    const QByteArray header =
        Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"});
    enum class Setup {
        Plain,
        // The upload holds the log's own workout twice, and one other.
        HoldsTheLogsLine,
        // The record as the previous version wrote it when the upload was set aside, "Palm Log
        // (previous)" holding its bytes, and a new upload waiting.
        SetAsideBefore,
        // The log holds E1 from an earlier save; the record names E1's bytes and says 1000 entries.
        CountTooHigh,
        // The log holds E1 and E2; the record names the whole upload and says none.
        CountTooLow,
        // The log holds the whole upload of three entries, as the record's known state says; its
        // pending state, found true of the log, names the first entry only.
        PendingShorterThanKnown,
        // "Palm Log (previous)" is a link to the log file.
        PreviousLinksToTheLog,
    };
    struct Case
    {
        const char* name;
        Setup setup;
        const char* first; // the first start's moment ...
        bool killed;
        QStringList firstMessages;
        bool uploadAway;    // "Palm Log" away for the second start, back for a third
        const char* second; // the second start's moment
        QStringList secondMessages;
        QByteArray newUploadBetween; // written as "Palm Log" before the second start
        // What the log holds at the end.
        int logEntry, entry1, entry2, entry2Corrected, fresh;
        // Every start reaches the Palm folder through a link; the folder itself is away for the second
        // start, back for a third.
        bool throughLink = false;
        bool palmAway = false;
        int otherProgram = 0; // the workout the second program added
    };

    const Case cases[] = {
        {"a new upload after the merged one was set aside",
         Setup::Plain,
         "a new upload during the session",
         false,
         {merging, AppDocuments::kNewUploadWaits},
         false,
         "fresh start",
         {merging},
         {},
         2,
         1,
         1,
         0,
         1},
        // The merged upload's bytes are kept under that name in a file of their own: the link is
        // replaced, and nothing is written through it.
        {"a new upload after the merged one was set aside, the merged one's name a link to the log",
         Setup::PreviousLinksToTheLog,
         "a new upload during the session",
         false,
         {merging, AppDocuments::kNewUploadWaits},
         false,
         "fresh start",
         {merging},
         {},
         2,
         1,
         1,
         0,
         1},
        {"a new upload after a second program renamed the merged one",
         Setup::Plain,
         "a second program saves first",
         false,
         {merging},
         false,
         "fresh start",
         {merging},
         newUpload,
         2,
         1,
         1,
         0,
         1},
        {"a record the previous version wrote for an upload it set aside",
         Setup::SetAsideBefore,
         "fresh start",
         false,
         {merging},
         false,
         "fresh start",
         {},
         {},
         2,
         1,
         1,
         0,
         1},
        {"killed at the commit, the upload holding the log's line",
         Setup::HoldsTheLogsLine,
         "during the save, after the record is written",
         true,
         {merging},
         false,
         "fresh start",
         {merging},
         {},
         3,
         1,
         0,
         0,
         0},
        {"killed before the rename, a start without the upload deletes and corrects",
         Setup::Plain,
         "after the save, before the rename",
         true,
         {merging},
         true,
         "delete and correct",
         {},
         {},
         1,
         0,
         0,
         1,
         0},
        {"a record counting more entries than its bytes hold",
         Setup::CountTooHigh,
         "fresh start",
         false,
         {unreadable},
         false,
         "fresh start",
         {},
         {},
         1,
         1,
         1,
         0,
         0},
        {"a record counting fewer entries than its bytes hold",
         Setup::CountTooLow,
         "fresh start",
         false,
         {},
         false,
         "fresh start",
         {},
         {},
         1,
         1,
         1,
         0,
         0},
        // A pending state that does not begin as its known state does cannot be believed: each entry
        // is looked for, all are found, and the upload takes the merged one's name without a word.
        {"a record whose pending state does not extend its known state",
         Setup::PendingShorterThanKnown,
         "fresh start",
         false,
         {},
         false,
         "fresh start",
         {},
         {},
         1,
         1,
         1,
         0,
         1},
        // A second program merged the same upload, saved and renamed it; this one replaced that log and
        // was killed at the commit, or its save was overtaken by the second program's and the user kept
        // the file on disk. The upload was settled all the same: a new one is merged whole.
        {"a new upload after a second program settled the one a killed save was writing",
         Setup::Plain,
         "a second program saves first, killed at the commit",
         true,
         {merging},
         false,
         "fresh start",
         {merging},
         newUpload,
         2,
         1,
         1,
         0,
         1,
         false,
         false,
         1},
        {"a new upload after a second program's save overtook this one's, the file on disk kept",
         Setup::Plain,
         "a second program saves during the save, kept",
         false,
         {merging},
         false,
         "fresh start",
         {merging},
         newUpload,
         2,
         1,
         1,
         0,
         1,
         false,
         false,
         1},
        // The save came true, whatever log the next start opens first: a start that opens the default
        // log later by File > Open, or reaches the Palm folder through a link whose target is away,
        // knows it before its own save changes the log.
        {"killed before the rename, a start opening another log first deletes and corrects",
         Setup::Plain,
         "after the save, before the rename",
         true,
         {merging},
         true,
         "another log first, the default by File > Open, delete and correct",
         {},
         {},
         1,
         0,
         0,
         1,
         0},
        {"killed before the rename, a start whose Palm folder link leads nowhere deletes and corrects",
         Setup::Plain,
         "after the save, before the rename",
         true,
         {merging},
         false,
         "delete and correct",
         {AppDocuments::kPalmFolderNotThere},
         {},
         1,
         0,
         0,
         1,
         0,
         true,
         true},
    };
    struct Run
    {
        const Case* c = nullptr;
        std::unique_ptr<QTemporaryDir> dir;
        QByteArray last; // the upload merged last, "Palm Log (previous)" at the end
        std::unique_ptr<QProcess> child;
    };
    std::vector<Run> runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run& run = runs.emplace_back();
        run.c = &c;
        run.dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(run.dir->isValid());
        const Layout at(run.dir->path());
        ASSERT_TRUE(QDir().mkpath(at.palm));
        ASSERT_TRUE(QDir().mkpath(at.prefs));
        WriteBytes(at.log, header + Lines({kLogEntry}));
        WriteBytes(at.Upload(), uploadBytes);
        WriteBytes(at.Previous(), "merged last time\r");
        WriteBytes(at.OtherLog(), header + Lines({kTyped}));
        if (c.throughLink) {
            ASSERT_TRUE(QFile::link(at.palm, at.PalmLink().chopped(1)));
        }
        run.last = c.fresh > 0 ? newUpload : uploadBytes;
        // A record about the upload's first bytes, as a saved log holds them.
        const auto record = [&](const QByteArray& bytes, int entries) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(at.Record()).absolutePath()));
            WriteBytes(at.Record(),
                       "Upload=" + HandheldFiles::UploadKey(at.palm) + "\rEntries=" + QByteArray::number(entries) +
                           "\rMerged=" + QByteArray::number(bytes.size()) +
                           "\rSHA-256=" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() +
                           "\rLog=" + at.log.toUtf8() + "\r");
        };
        switch (c.setup) {
        case Setup::Plain:
            break;
        case Setup::HoldsTheLogsLine:
            WriteBytes(at.Upload(), Lines({kLogEntry, kLogEntry, kEntry1}));
            run.last = Lines({kLogEntry, kLogEntry, kEntry1});
            break;
        case Setup::SetAsideBefore:
            WriteBytes(at.log, header + Lines({kEntry2, kEntry1, kLogEntry}));
            WriteBytes(at.Previous(), uploadBytes);
            record(uploadBytes, 2);
            WriteBytes(at.Upload(), newUpload);
            break;
        case Setup::CountTooHigh:
            WriteBytes(at.log, header + Lines({kEntry1, kLogEntry}));
            record(Lines({kEntry1}), 1000);
            break;
        case Setup::CountTooLow:
            WriteBytes(at.log, header + Lines({kEntry2, kEntry1, kLogEntry}));
            record(uploadBytes, 0);
            break;
        case Setup::PreviousLinksToTheLog:
            ASSERT_TRUE(QFile::remove(at.Previous()));
            ASSERT_TRUE(QFile::link(at.log, at.Previous()));
            break;
        case Setup::PendingShorterThanKnown: {
            const QByteArray whole = Lines({kEntry1, kEntry2, kNew});
            const QByteArray first = Lines({kEntry1});
            WriteBytes(at.Upload(), whole);
            run.last = whole;
            WriteBytes(at.log, header + Lines({kEntry2, kEntry1, kLogEntry, kNew}));
            record(whole, 3);
            const LogDiskState log = LogFile::DiskStateOf(at.log);
            QFile file(at.Record());
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("Pending Entries=1\rPending Merged=" + QByteArray::number(first.size()) +
                       "\rPending SHA-256=" + QCryptographicHash::hash(first, QCryptographicHash::Sha256).toHex() +
                       "\rPending Log=" + at.log.toUtf8() + "\rLog Size=" + QByteArray::number(log.size) +
                       "\rLog XXH3=" + QByteArray::number(log.hash, 16).rightJustified(16, '0') + "\r");
            break;
        }
        }
        run.child = StartChild(run.dir->path(), QString::fromLatin1(c.first), Said(c.firstMessages, at), c.throughLink);
    }
    for (Run& run : runs) {
        const Case& c = *run.c;
        SCOPED_TRACE(c.name);
        const Layout at(run.dir->path());
        FinishChild(*run.child, c.killed);
        if (c.setup == Setup::PreviousLinksToTheLog) {
            // The log as its save wrote it, and the merged upload's bytes in a file of their own.
            EXPECT_TRUE(ReadBytes(at.log).startsWith(header));
            EXPECT_EQ(OnDisk(at.log, kLogEntry), 1);
            EXPECT_EQ(OnDisk(at.log, kEntry1), 1);
            EXPECT_EQ(OnDisk(at.log, kEntry2), 1);
            EXPECT_FALSE(QFileInfo(at.Previous()).isSymLink());
            EXPECT_EQ(ReadBytes(at.Previous()), uploadBytes);
        }
        if (c.uploadAway) {
            ASSERT_TRUE(QFile::rename(at.Upload(), run.dir->filePath(QStringLiteral("Palm Log away"))));
        }
        if (c.palmAway) {
            ASSERT_TRUE(QDir().rename(at.palm, run.dir->filePath(QStringLiteral("Palm away"))));
        }
        if (!c.newUploadBetween.isEmpty())
            WriteBytes(at.Upload(), c.newUploadBetween);
        run.child =
            StartChild(run.dir->path(), QString::fromLatin1(c.second), Said(c.secondMessages, at), c.throughLink);
    }
    for (Run& run : runs) {
        const Case& c = *run.c;
        SCOPED_TRACE(c.name);
        const Layout at(run.dir->path());
        FinishChild(*run.child, false);
        if (c.uploadAway || c.palmAway) {
            // The upload is back: a saved log holds its entries, as deleted and corrected.
            if (c.palmAway) {
                ASSERT_TRUE(QDir().rename(run.dir->filePath(QStringLiteral("Palm away")), at.palm));
            } else {
                ASSERT_TRUE(QFile::rename(run.dir->filePath(QStringLiteral("Palm Log away")), at.Upload()));
            }
            RunChild(run.dir->path(), QStringLiteral("fresh start"), {}, false, c.throughLink);
        }
        EXPECT_EQ(OnDisk(at.log, kLogEntry), c.logEntry);
        EXPECT_EQ(OnDisk(at.log, kEntry1), c.entry1);
        EXPECT_EQ(OnDisk(at.log, kEntry2), c.entry2);
        EXPECT_EQ(OnDisk(at.log, kEntry2Corrected), c.entry2Corrected);
        EXPECT_EQ(OnDisk(at.log, kNew), c.fresh);
        EXPECT_EQ(OnDisk(at.log, kOtherProgram), c.otherProgram);
        EXPECT_EQ(OnDisk(at.log, kTyped), 0);
        EXPECT_FALSE(QFileInfo::exists(at.Upload()));
        EXPECT_EQ(ReadBytes(at.Previous()), run.last);
    }
}

// What a saved log holds of an upload stays known at every later start, however many there are: when
// the companion cuts the upload short and writes it whole again, repeats a line in it, or writes a new
// upload after a rename the program did not live to note; and when a save killed at its commit is
// followed by another program writing the log. Each case is a run of starts, each a fresh program on
// the files the one before left.
TEST_F(UploadRestarts, WhatASavedLogHoldsIsKnownAtEveryLaterStart)
{
    const QString merging = AppDocuments::kMergingUpload;
    const QString deniedNotRenamed = AppDocuments::kUploadNotRenamed.arg(QStringLiteral("Permission denied"));
    const QString deniedHeld = AppDocuments::kUploadHeldNotRenamed.arg(QStringLiteral("Permission denied"));
    const QString folderNotRenamed = AppDocuments::kUploadNotRenamed.arg(QStringLiteral("Is a directory"));
    const QString unsettledNoneFound = AppDocuments::kMergingUploadUnsettled + AppDocuments::FoundInLog(0);
    const QByteArray header =
        Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"});
    const QByteArray previousBefore = "merged last time\r";
    const QByteArray threeEntries = Lines({kEntry1, kEntry2, kEntry3});
    const QByteArray oneTwice = Lines({kTwice, kTwice, kOnce});
    enum class Palm {
        Plain,
        // The program may not write the Palm folder (read-only, to a program without the superuser's
        // power over permissions): "Palm Log" cannot be renamed.
        ReadOnly,
        // A folder that is not empty is in the way of "Palm Log (previous)".
        PreviousIsAFolder,
    };
    struct Start
    {
        QByteArray upload = {};    // the handheld writes this as "Palm Log" before the start; empty: as it is
        bool otherProgram = false; // another program appends a workout of its own to the log before it
        const char* moment = "fresh start";
        QStringList messages = {};
        bool killed = false;
    };
    struct Count
    {
        const char* entry;
        int times;
    };
    struct Case
    {
        const char* name;
        Palm palm;
        std::vector<Start> starts;
        std::vector<Count> log; // how many times each entry is in the log at the end
        QByteArray upload;      // "Palm Log" at the end; empty: it was renamed, and its record is gone
        QByteArray previous;    // "Palm Log (previous)" at the end, unless a folder is in the way
    };
    const Case cases[] = {
        // A saved log holds E1 to E3, and so does the upload written whole again: nothing is merged.
        {"an upload cut short and written whole again",
         Palm::ReadOnly,
         {{.upload = threeEntries, .messages = {merging, deniedNotRenamed}},
          {.upload = Lines({kEntry1}), .messages = {deniedHeld}},
          {.upload = threeEntries, .messages = {deniedHeld}}},
         {{kLogEntry, 1}, {kEntry1, 1}, {kEntry2, 1}, {kEntry3, 1}},
         threeEntries,
         previousBefore},
        // ... and a copy the user deleted never comes back.
        {"an upload holding a line twice, one copy deleted, cut short and written whole again",
         Palm::ReadOnly,
         {{.upload = oneTwice, .moment = "delete one of two copies", .messages = {merging, deniedNotRenamed}},
          {.upload = Lines({kTwice}), .messages = {deniedHeld}},
          {.upload = oneTwice, .messages = {deniedHeld}}},
         {{kLogEntry, 1}, {kTwice, 1}, {kOnce, 1}},
         oneTwice,
         previousBefore},
        // A saved log holds the upload's first E1. The companion adds a second E1, whose save is killed
        // at its commit, and another program writes the log: the second E1 is looked for, and the
        // first one's copy is no copy of it.
        {"a line added twice to the upload, its save killed at the commit, another program writing the log",
         Palm::PreviousIsAFolder,
         {{.upload = Lines({kEntry1}), .messages = {merging, folderNotRenamed}},
          {.upload = Lines({kEntry1, kEntry1}),
           .moment = "during the save, after the record is written",
           .messages = {merging},
           .killed = true},
          {.otherProgram = true, .messages = {unsettledNoneFound, folderNotRenamed}}},
         {{kLogEntry, 1}, {kEntry1, 2}, {kOtherProgram, 1}},
         Lines({kEntry1, kEntry1}),
         {}},
        // An upload that came after the rename is a new upload, and it is merged whole, whether or not
        // the program lived to remove its record after the rename.
        {"a new upload repeating the renamed one's entries, killed before the record was removed",
         Palm::Plain,
         {{.upload = Lines({kEntry1, kEntry2}),
           .moment = "after the rename, before the record is removed",
           .messages = {merging},
           .killed = true},
          {.upload = Lines({kEntry1, kEntry2, kNew}), .messages = {merging}}},
         {{kLogEntry, 1}, {kEntry1, 2}, {kEntry2, 2}, {kNew, 1}},
         {},
         Lines({kEntry1, kEntry2, kNew})},
        {"a new upload repeating the renamed one's entries",
         Palm::Plain,
         {{.upload = Lines({kEntry1, kEntry2}), .messages = {merging}},
          {.upload = Lines({kEntry1, kEntry2, kNew}), .messages = {merging}}},
         {{kLogEntry, 1}, {kEntry1, 2}, {kEntry2, 2}, {kNew, 1}},
         {},
         Lines({kEntry1, kEntry2, kNew})},
    };
    // A run's folder. A Palm folder made read-only gets its permissions back before the folder is
    // removed.
    struct RunFolder : QTemporaryDir
    {
        bool readOnlyPalm = false;
        ~RunFolder()
        {
            if (readOnlyPalm)
                ::chmod(QFile::encodeName(Layout(path()).palm).constData(), 0755);
        }
    };
    struct Run
    {
        const Case* c = nullptr;
        std::unique_ptr<RunFolder> dir;
        std::unique_ptr<QProcess> child;
    };
    std::vector<Run> runs;
    std::size_t rounds = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run& run = runs.emplace_back();
        run.c = &c;
        run.dir = std::make_unique<RunFolder>();
        ASSERT_TRUE(run.dir->isValid());
        const Layout at(run.dir->path());
        ASSERT_TRUE(QDir().mkpath(at.palm));
        ASSERT_TRUE(QDir().mkpath(at.prefs));
        WriteBytes(at.log, header + Lines({kLogEntry}));
        if (c.palm == Palm::PreviousIsAFolder) {
            ASSERT_TRUE(QDir().mkpath(at.Previous() + QStringLiteral("/kept")));
        } else {
            WriteBytes(at.Previous(), previousBefore);
        }
        rounds = std::max(rounds, c.starts.size());
    }
    // The starts of every case side by side: the first of each, then the second, and so on.
    for (std::size_t round = 0; round < rounds; ++round) {
        for (Run& run : runs) {
            const Case& c = *run.c;
            if (round >= c.starts.size())
                continue;
            SCOPED_TRACE(c.name);
            const Start& start = c.starts[round];
            const Layout at(run.dir->path());
            if (!start.upload.isEmpty())
                WriteBytes(at.Upload(), start.upload);
            if (start.otherProgram) {
                QFile log(at.log);
                ASSERT_TRUE(log.open(QIODevice::Append));
                log.write(QByteArray(kOtherProgram) + '\r');
            }
            if (c.palm == Palm::ReadOnly && !run.dir->readOnlyPalm) {
                run.dir->readOnlyPalm = true;
                ASSERT_EQ(::chmod(QFile::encodeName(at.palm).constData(), 0555), 0) << std::strerror(errno);
            }
            run.child = StartChild(run.dir->path(), QString::fromLatin1(start.moment), start.messages, false,
                                   c.palm == Palm::ReadOnly);
        }
        for (Run& run : runs) {
            const Case& c = *run.c;
            if (round >= c.starts.size())
                continue;
            SCOPED_TRACE(QStringLiteral("%1, start %2").arg(QString::fromLatin1(c.name)).arg(round + 1).toStdString());
            FinishChild(*run.child, c.starts[round].killed);
        }
    }
    for (Run& run : runs) {
        const Case& c = *run.c;
        SCOPED_TRACE(c.name);
        const Layout at(run.dir->path());
        for (const Count& count : c.log)
            EXPECT_EQ(OnDisk(at.log, count.entry), count.times) << count.entry;
        if (c.upload.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(at.Upload()));
            EXPECT_FALSE(QFileInfo::exists(at.Record()));
        } else {
            EXPECT_EQ(ReadBytes(at.Upload()), c.upload);
        }
        if (c.palm == Palm::PreviousIsAFolder) {
            EXPECT_TRUE(QFileInfo(at.Previous()).isDir());
        } else {
            EXPECT_EQ(ReadBytes(at.Previous()), c.previous);
        }
    }
}

} // namespace
