// The handheld's upload reaches the log exactly once across real restarts: a program is killed
// (SIGKILL) at a step of the take or of a save, ends without saving, cannot write in its own folder,
// or meets a second copy of the program; the next, fresh program starts on the files as the one before
// left them. Each program is this test program run again as a child, driving the real application
// with scripted answers, in a process of its own (its own hash seed, its own locks, nothing in memory
// from the run before).

#include "ChildProgram.h"
#include "LogFileTestSupport.h"
#include "WindowLogFixture.h"
#include "app/AppDocuments.h"
#include "handheld/HandheldSteps.h"
#include "platform/FileSystem.h"
#include "handheld/MergedCopies.h"
#include "handheld/TakeUpload.h"
#include "platform/PreferencesFolder.h"
#include "platform/StagedFile.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace LogFileTest;

namespace {

const char* const kEntry1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kEntry2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";
const char* const kLogEntry = "03/05/06\tTR\t3M\t\t\tlog A\t";
// The handheld's next upload.
const char* const kNew1 = "03/09/06\tTR\t7M\t\t\ta new upload 1\t";
const char* const kNew2 = "03/10/06\tTC\t8M\t\t\ta new upload 2\t";
// Another program writes to the log.
const char* const kOtherProgram = "03/06/06\tTR\t2M\t\t\twritten by another program\t";

const QString kQuitNoSave = QStringLiteral(
    "You have made changes to your log. Are you sure you want to exit the application without saving your changes?");
const QString kRevert = QStringLiteral("You have made changes to your log. Are you sure you want to revert to the "
                                       "previous version without saving your changes?");
const QString kChangedOnDisk =
    QStringLiteral("The log file was changed by another program since you opened it. Replace it with your log?");

const QByteArray kHeader =
    Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"});
const QByteArray kUpload = Lines({kEntry1, kEntry2});
const QByteArray kNewUpload = Lines({kNew1, kNew2});

const QChar kSeparator(0x1e);

// What a child is told through its environment: where its folders are, what the user does, the moment
// it is killed at, and what it must meet on the way.
struct Plan
{
    QString root;                              // the run's folder
    QString palmName = QStringLiteral("Palm"); // the folders in it
    QString prefsName = QStringLiteral("Prefs");
    QString logName = QStringLiteral("Default.kov");
    QString killAt;          // a step of HandheldSteps, or "before replace", "log staged" and so on
    QString session;         // what the user does once the log is open: a save, unless it says otherwise
    QStringList messages;    // every message it shows, in order
    QString trouble;         // what stops the program writing in its own folder before the save
    int entries = -1;        // the log in memory after the start holds that many entries (-1: not looked at)
    bool noOverride = false; // without the superuser's power over file permissions
    bool noLocks = false;    // on a file system that keeps no locks
    bool byDocument = false; // the log is named on the command line, and opened as a document
    QString secondAt;        // the moment a second copy of the program starts, and ends
    int secondEntries = -1;  // what the second copy's log holds

    QList<std::pair<QString, QString>> Variables() const
    {
        const auto number = [](int n) { return QString::number(n); };
        return {{Name("ROOT"), root},
                {Name("PALM"), palmName},
                {Name("PREFS"), prefsName},
                {Name("LOG"), logName},
                {Name("KILL_AT"), killAt},
                {Name("SESSION"), session},
                {Name("MESSAGES"), messages.join(kSeparator)},
                {Name("TROUBLE"), trouble},
                {Name("ENTRIES"), number(entries)},
                {Name("NO_OVERRIDE"), noOverride ? QStringLiteral("1") : QString()},
                {Name("NO_LOCKS"), noLocks ? QStringLiteral("1") : QString()},
                {Name("BY_DOCUMENT"), byDocument ? QStringLiteral("1") : QString()},
                {Name("SECOND_AT"), secondAt},
                {Name("SECOND_ENTRIES"), number(secondEntries)}};
    }
    static Plan FromEnvironment()
    {
        const auto get = [](const char* key) { return qEnvironmentVariable(Name(key).toLatin1().constData()); };
        Plan plan;
        plan.root = get("ROOT");
        plan.palmName = get("PALM");
        plan.prefsName = get("PREFS");
        plan.logName = get("LOG");
        plan.killAt = get("KILL_AT");
        plan.session = get("SESSION");
        plan.messages = get("MESSAGES").split(kSeparator, Qt::SkipEmptyParts);
        plan.trouble = get("TROUBLE");
        plan.entries = get("ENTRIES").toInt();
        plan.noOverride = !get("NO_OVERRIDE").isEmpty();
        plan.noLocks = !get("NO_LOCKS").isEmpty();
        plan.byDocument = !get("BY_DOCUMENT").isEmpty();
        plan.secondAt = get("SECOND_AT");
        plan.secondEntries = get("SECOND_ENTRIES").toInt();
        return plan;
    }

private:
    static QString Name(const char* key) { return QStringLiteral("STRIVELOG_UPLOAD_CHILD_") + QLatin1String(key); }
};

// The paths of a run.
struct Layout
{
    explicit Layout(const Plan& plan)
        : root(plan.root), prefs(plan.root + u'/' + plan.prefsName), palm(plan.root + u'/' + plan.palmName + u'/'),
          log(plan.root + u'/' + plan.logName)
    {
    }
    QString root;
    QString prefs;
    QString palm;
    QString log;
    QString Upload() const { return TakeUpload::UploadPath(palm); }
    QString Previous() const { return TakeUpload::PreviousPath(palm); }
    // The program's own folder.
    QString Own() const
    {
        Platform::SetPreferencesFolder(prefs);
        const QString folder = MergedCopies::Folder();
        Platform::SetPreferencesFolder(std::nullopt);
        return folder;
    }
    QString Lock() const { return Own() + QStringLiteral("/lock"); }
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

std::unique_ptr<QProcess> StartChild(const Plan& plan)
{
    // A child's own temporary folders go inside the run's folder, which the parent removes: a child
    // that is killed leaves nothing behind.
    return StartChildProgram(QStringLiteral("UploadChild.DISABLED_OneStart"), plan.root, plan.Variables());
}

// ---- The child: one start of the program ----

class UploadChild : public WindowLogFixture
{
protected:
    void TearDown() override
    {
        App::WaitForSave();
        LogFile::beforeReplace = nullptr;
        LogFile::afterReplace = nullptr;
        HandheldSteps::reached = nullptr;
        Platform::FileSystem::flock = nullptr;
        Platform::StagedFile::beforeRename = nullptr;
        Platform::StagedFile::whileStagedName = nullptr;
        WindowLogFixture::TearDown();
    }
    void SaveByMenu()
    {
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
    }
    // `moment` runs at each step of the exchange, and at each step of a save of the log.
    static void WatchMoments(const Layout& at, const std::function<void(const QString&)>& moment);
    static void MakeTrouble(const QString& trouble, const Layout& at);
    // What the user does once the log is open.
    void Session(const Plan& plan, const Layout& at);
};

void UploadChild::WatchMoments(const Layout& at, const std::function<void(const QString&)>& moment)
{
    HandheldSteps::reached = moment;
    LogFile::beforeReplace = [moment](const QString&) { moment(QStringLiteral("before replace")); };
    LogFile::afterReplace = [moment](const QString&) { moment(QStringLiteral("after replace")); };
    // The log's staged file, and its backup copy's: whole, and (a file written without a name) linked
    // to its staged name, each right before the rename.
    const QByteArray log = QFile::encodeName(QFileInfo(at.log).fileName());
    const QByteArray backup = QFile::encodeName(QFileInfo(LogFile::BackupPath(at.log)).fileName());
    Platform::StagedFile::beforeRename = [=](const QString& path) {
        const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
        if (name == log)
            moment(QStringLiteral("log staged"));
        if (name == backup)
            moment(QStringLiteral("backup staged"));
    };
    Platform::StagedFile::whileStagedName = [=](const QString& staged) {
        const QByteArray meant = Platform::StagedFile::MeantName(QFile::encodeName(QFileInfo(staged).fileName()));
        if (meant == log)
            moment(QStringLiteral("log staged name"));
        if (meant == backup)
            moment(QStringLiteral("backup staged name"));
    };
}

void UploadChild::MakeTrouble(const QString& trouble, const Layout& at)
{
    const QString own = MergedCopies::Folder();
    if (trouble == QLatin1String("a full disk")) {
        // Only ever a small disk of the test's own.
        struct statfs disk
        {
        };
        ASSERT_EQ(::statfs(QFile::encodeName(at.prefs).constData(), &disk), 0) << std::strerror(errno);
        ASSERT_EQ(disk.f_type, TMPFS_MAGIC);
        ASSERT_LE(qint64(disk.f_blocks) * qint64(disk.f_bsize), 1 << 20);
        const int fd = ::open(QFile::encodeName(at.prefs + QStringLiteral("/filler")).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (::write(fd, block.constData(), 1) > 0) {
        }
        ::close(fd);
    } else if (trouble == QLatin1String("a folder at the note")) {
        for (const QString& note : QDir(own).entryList({QStringLiteral("*.note")}, QDir::Files)) {
            ASSERT_TRUE(QFile::remove(own + u'/' + note));
            ASSERT_TRUE(QDir(own).mkdir(note));
        }
    } else if (trouble == QLatin1String("a read-only folder")) {
        ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0500), 0) << std::strerror(errno);
    } else {
        ASSERT_TRUE(trouble.isEmpty()) << trouble.toStdString();
    }
}

void UploadChild::Session(const Plan& plan, const Layout& at)
{
    if (plan.session == QLatin1String("quit without saving")) {
        ChooseMenuItem("FileMenu", "QuitNoSaveMenu");
        EXPECT_TRUE(app->IsQuitting());
    } else if (plan.session == QLatin1String("revert")) {
        ChooseMenuItem("FileMenu", "RevertMenu");
        EXPECT_FALSE(Globals::modifiedLog);
    } else if (plan.session == QLatin1String("keep the file on disk")) {
        // Another program writes the log before the save: the user keeps its file.
        QFile log(at.log);
        ASSERT_TRUE(log.open(QIODevice::Append));
        log.write(QByteArray(kOtherProgram) + '\r');
        log.close();
        SaveByMenu();
        EXPECT_TRUE(Globals::modifiedLog);
    } else if (plan.session.isEmpty()) {
        if (Globals::modifiedLog)
            SaveByMenu();
        EXPECT_FALSE(Globals::modifiedLog);
    } else {
        ASSERT_EQ(plan.session, QStringLiteral("none"));
    }
}

// A second copy of the program, started and ended at a moment of this one's.
void RunSecondCopy(const Plan& plan)
{
    Plan second;
    second.root = plan.root;
    second.palmName = plan.palmName;
    second.prefsName = plan.prefsName;
    second.logName = plan.logName;
    second.session = QStringLiteral("none");
    second.entries = plan.secondEntries;
    const std::unique_ptr<QProcess> child = StartChild(second);
    FinishChildProgram(*child, false);
}

TEST_F(UploadChild, DISABLED_OneStart)
{
    const Plan plan = Plan::FromEnvironment();
    ASSERT_FALSE(plan.root.isEmpty()) << "run by UploadRestarts only";
    if (plan.noOverride) {
        ASSERT_NO_FATAL_FAILURE(DropPermissionOverrides());
    }
    TakeUpload::settleTime = std::chrono::milliseconds(5);
    const Layout at(plan);
    Platform::SetPreferencesFolder(at.prefs);
    // The application's open event, as every start runs it, before the settings of this run.
    app->Open();
    Globals::palmFolder = at.palm;
    Globals::defaultLog = at.log;
    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    if (plan.noLocks) {
        Platform::FileSystem::flock = [](int, int) {
            errno = ENOLCK;
            return -1;
        };
    }
    ScriptedPrompts prompts;
    for (const QString& message : plan.messages)
        prompts.ExpectMsgBox(message);
    if (plan.session == QLatin1String("quit without saving"))
        prompts.ExpectCaution(kQuitNoSave, Platform::Choice::Alternate);
    if (plan.session == QLatin1String("revert"))
        prompts.ExpectCaution(kRevert, Platform::Choice::Alternate);
    if (plan.session == QLatin1String("keep the file on disk"))
        prompts.ExpectCaution(kChangedOnDisk, Platform::Choice::Action);
    const auto moment = [&plan](const QString& name) {
        if (name == plan.secondAt)
            RunSecondCopy(plan);
        if (name == plan.killAt)
            Kill();
    };
    WatchMoments(at, moment);

    if (plan.byDocument) {
        // Named on the command line: opened as a document, before the start opens the default log.
        app->HandleAppleEvent(QStringLiteral("aevt"), QStringLiteral("odoc"));
        app->OpenDocument(QFileInfo(at.log));
    } else {
        window->LogOpenTimer_Action();
    }
    moment(QStringLiteral("after the start"));
    if (plan.entries >= 0) {
        EXPECT_EQ(Globals::numEntries, plan.entries);
    }
    const QStringList texts = Globals::entry.texts();
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << "an entry twice in memory";
    ASSERT_NO_FATAL_FAILURE(MakeTrouble(plan.trouble, at));
    ASSERT_NO_FATAL_FAILURE(Session(plan, at));
    EXPECT_TRUE(prompts.Done());
}

// ---- The parent: runs of starts, and what the files hold after them ----

// One start of a run: the child's plan (its folders filled in by the run), whether it is killed, and
// what happens on disk before it (the handheld, the user, a check of what the start before left).
struct Start
{
    Plan plan;
    bool killed = false;
    std::function<void(const Layout&)> before = {};
    // The messages, when they name the run's paths.
    std::function<QStringList(const Layout&)> said = {};
};
struct Sequence
{
    std::string name;
    std::vector<Start> starts;
    std::function<void(const Layout&)> setup = {};
    std::function<void(const Layout&)> check = {};
    // Runs however the run ends, before its folder goes.
    std::function<void(const Layout&)> cleanup = {};
    Plan names = {}; // the folders' names
};

int OnDisk(const QString& path, const char* text)
{
    return int(ReadBytes(path).count(QByteArray(text) + '\r'));
}

void ExpectOnce(const QString& log, std::initializer_list<const char*> entries)
{
    for (const char* entry : entries)
        EXPECT_EQ(OnDisk(log, entry), 1) << entry;
}

// Hidden files in a folder: what a program that ended half way through a write leaves.
QStringList HiddenIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A file named by its bytes, which no QString may be able to name.
bool WriteRaw(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (fd >= 0)
        ::close(fd);
    return written;
}
QByteArray ReadRaw(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    QByteArray bytes;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

// The Palm folder holds what the handheld and the program mean to put there, and nothing else.
void ExpectPalmFolderClean(const Layout& at)
{
    for (const QString& name :
         QDir(at.palm).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        EXPECT_TRUE(name == QLatin1String("Palm Log") || name == QLatin1String("Palm Log (previous)"))
            << "left in the Palm folder: " << name.toStdString();
    }
}

// The copies and notes left in the program's folder.
QStringList Kept(const Layout& at)
{
    return QDir(at.Own()).entryList({QStringLiteral("*.upload"), QStringLiteral("*.note")},
                                    QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// One run under way: its folder, and the start running in it.
class Underway
{
public:
    explicit Underway(const Sequence& run) : run_(run) {}
    ~Underway()
    {
        if (child_)
            child_->waitForFinished(-1);
        if (run_.cleanup && dir_)
            run_.cleanup(Layout(base_));
    }
    Underway(const Underway&) = delete;
    Underway& operator=(const Underway&) = delete;

    // The log with the program's own entry, an upload waiting, and the one merged last time.
    void Prepare()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        base_ = run_.names;
        base_.root = dir_->path();
        const Layout at(base_);
        ASSERT_TRUE(QDir().mkpath(at.palm));
        ASSERT_TRUE(QDir().mkpath(at.prefs));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(at.log).absolutePath()));
        WriteBytes(at.log, kHeader + Lines({kLogEntry}));
        WriteBytes(at.Upload(), kUpload);
        WriteBytes(at.Previous(), "merged last time\r");
        if (run_.setup) {
            ASSERT_NO_FATAL_FAILURE(run_.setup(at));
        }
    }
    void Begin(std::size_t round)
    {
        const Start& start = run_.starts[round];
        const Layout at(base_);
        if (start.before) {
            ASSERT_NO_FATAL_FAILURE(start.before(at));
        }
        Plan plan = start.plan;
        plan.root = base_.root;
        plan.palmName = base_.palmName;
        plan.prefsName = base_.prefsName;
        plan.logName = base_.logName;
        if (start.said)
            plan.messages = start.said(at);
        child_ = StartChild(plan);
    }
    void End(std::size_t round)
    {
        FinishChildProgram(*child_, run_.starts[round].killed);
        child_.reset();
    }
    void Check() const
    {
        if (run_.check)
            run_.check(Layout(base_));
    }

private:
    const Sequence& run_;
    std::unique_ptr<QTemporaryDir> dir_;
    Plan base_;
    std::unique_ptr<QProcess> child_;
};

class UploadRestarts : public testing::Test
{
protected:
    // The runs side by side, each in a folder of its own: the first start of each, then the second, and
    // so on.
    static void RunSideBySide(const std::vector<Sequence>& runs)
    {
        std::vector<std::unique_ptr<Underway>> underway;
        std::size_t rounds = 0;
        for (const Sequence& run : runs) {
            SCOPED_TRACE(run.name);
            underway.push_back(std::make_unique<Underway>(run));
            ASSERT_NO_FATAL_FAILURE(underway.back()->Prepare());
            rounds = std::max(rounds, run.starts.size());
        }
        for (std::size_t round = 0; round < rounds; ++round) {
            for (std::size_t i = 0; i < runs.size(); ++i) {
                SCOPED_TRACE(runs[i].name + ", start " + std::to_string(round + 1));
                if (round < runs[i].starts.size()) {
                    ASSERT_NO_FATAL_FAILURE(underway[i]->Begin(round));
                }
            }
            for (std::size_t i = 0; i < runs.size(); ++i) {
                SCOPED_TRACE(runs[i].name + ", start " + std::to_string(round + 1));
                if (round < runs[i].starts.size())
                    underway[i]->End(round);
            }
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(runs[i].name);
            underway[i]->Check();
        }
    }
};

Plan Killed(const char* at, QStringList messages = {AppDocuments::kMergingUpload})
{
    Plan plan;
    plan.killAt = QString::fromLatin1(at);
    plan.messages = std::move(messages);
    return plan;
}

Plan Saved(QStringList messages, int entries = -1)
{
    Plan plan;
    plan.messages = std::move(messages);
    plan.entries = entries;
    return plan;
}

TEST_F(UploadRestarts, AKillAtEachStepOfTheTakeLeavesEachEntryOnce)
{
    // The program is killed at a step of the take; the handheld may write its next upload before the
    // next start. That start and the one after it each save and quit: every entry of both uploads is
    // in the log once, and "Palm Log (previous)" holds the last upload taken.
    const QString merging = AppDocuments::kMergingUpload;
    const QString again = AppDocuments::kMergedAgain;
    struct Case
    {
        const char* step;
        bool newUpload;
        QStringList next; // the next start's messages
        bool noLocks = false;
    };
    const Case cases[] = {
        // The taken file waits under its hidden name, and the next start finishes the take.
        {"upload taken", false, {merging}},
        {"upload taken", true, {merging}},
        {"upload copied", false, {merging}},
        {"upload copied", true, {merging}},
        {"upload copied", true, {merging}, true},
        // Nothing waits in the Palm folder: the copy no log has held yet is merged all the same.
        {"upload previous", false, {merging}},
        {"upload previous", true, {merging}},
        {"copy noted", false, {again}},
        {"copy noted", true, {merging, again}},
        {"copy noted", false, {again}, true},
    };
    std::vector<Sequence> runs;
    for (const Case& c : cases) {
        Sequence& run = runs.emplace_back();
        run.name = std::string(c.step) + (c.newUpload ? ", a new upload after" : "") + (c.noLocks ? ", no locks" : "");
        Plan first = Killed(c.step);
        first.noLocks = c.noLocks;
        Plan next = Saved(c.next, c.newUpload ? 5 : 3);
        next.noLocks = c.noLocks;
        Plan last = Saved({}, c.newUpload ? 5 : 3);
        last.noLocks = c.noLocks;
        run.starts = {{first, true},
                      {next, false,
                       [newUpload = c.newUpload](const Layout& at) {
                           if (newUpload)
                               WriteBytes(at.Upload(), kNewUpload);
                       }},
                      {last}};
        run.check = [newUpload = c.newUpload](const Layout& at) {
            ExpectOnce(at.log, {kLogEntry, kEntry1, kEntry2});
            EXPECT_EQ(OnDisk(at.log, kNew1), newUpload ? 1 : 0);
            EXPECT_EQ(OnDisk(at.log, kNew2), newUpload ? 1 : 0);
            EXPECT_FALSE(QFileInfo::exists(at.Upload()));
            EXPECT_EQ(ReadBytes(at.Previous()), newUpload ? kNewUpload : kUpload);
            ExpectPalmFolderClean(at);
            EXPECT_TRUE(Kept(at).isEmpty()) << Kept(at).join(u',').toStdString();
            EXPECT_TRUE(HiddenIn(at.root).isEmpty()) << HiddenIn(at.root).join(u',').toStdString();
        };
    }
    RunSideBySide(runs);
}

TEST_F(UploadRestarts, AKillAtEachMomentOfASaveLeavesNoHiddenFileAndEachEntryOnce)
{
    // Before the saved log is in place the next start merges the copy again; after, it knows the log
    // holds it. Nothing a save writes beside the log has a name before it is whole.
    struct Case
    {
        const char* moment;
        bool inPlace;
    };
    const Case cases[] = {
        {"save noted", false},   {"log staged", false},   {"log staged name", false},   {"before replace", false},
        {"after replace", true}, {"backup staged", true}, {"backup staged name", true}, {"copy removed", true},
    };
    std::vector<Sequence> runs;
    for (const Case& c : cases) {
        Sequence& run = runs.emplace_back();
        run.name = c.moment;
        // A rename is the one step that puts a file in another's place at once, and it needs a name to
        // start from: for the moment between the link to that name and the rename, a program that ends
        // leaves the staged file. The next opening of the log removes it.
        const bool stagedName = QByteArrayView(c.moment).endsWith("staged name");
        const auto hiddenAfterTheKill = [stagedName](const Layout& at) {
            const QStringList hidden = HiddenIn(at.root);
            if (stagedName) {
                ASSERT_EQ(hidden.size(), 1);
                EXPECT_FALSE(Platform::StagedFile::MeantName(QFile::encodeName(hidden.first())).isNull());
            } else {
                EXPECT_TRUE(hidden.isEmpty()) << hidden.join(u',').toStdString();
            }
        };
        run.starts = {
            {Killed(c.moment), true},
            {Saved(c.inPlace ? QStringList() : QStringList{AppDocuments::kMergedAgain}, 3), false, hiddenAfterTheKill},
            {Saved({}, 3), false, [](const Layout& at) {
                 EXPECT_TRUE(HiddenIn(at.root).isEmpty()) << HiddenIn(at.root).join(u',').toStdString();
             }}};
        run.check = [](const Layout& at) {
            ExpectOnce(at.log, {kLogEntry, kEntry1, kEntry2});
            EXPECT_EQ(ReadBytes(at.Previous()), kUpload);
            ExpectPalmFolderClean(at);
            EXPECT_TRUE(Kept(at).isEmpty()) << Kept(at).join(u',').toStdString();
            EXPECT_TRUE(HiddenIn(at.root).isEmpty()) << HiddenIn(at.root).join(u',').toStdString();
        };
    }
    RunSideBySide(runs);
}

TEST_F(UploadRestarts, EndsWithoutASaveLeaveTheCopyForTheNextStart)
{
    struct Case
    {
        const char* session;
        QStringList next;
        bool otherProgram;
    };
    const Case cases[] = {
        {"quit without saving", {AppDocuments::kMergedAgain}, false},
        {"revert", {AppDocuments::kMergedAgain}, false},
        // The log on disk is not the one the copy was merged into any more: each entry is looked for.
        {"keep the file on disk", {AppDocuments::kLookedFor + AppDocuments::FoundInLog(0, 2)}, true},
    };
    std::vector<Sequence> runs;
    for (const Case& c : cases) {
        Sequence& run = runs.emplace_back();
        run.name = c.session;
        Plan first = Saved({AppDocuments::kMergingUpload}, 3);
        first.session = QString::fromLatin1(c.session);
        const int entries = c.otherProgram ? 4 : 3;
        run.starts = {{first}, {Saved(c.next, entries)}, {Saved({}, entries)}};
        run.check = [other = c.otherProgram](const Layout& at) {
            ExpectOnce(at.log, {kLogEntry, kEntry1, kEntry2});
            EXPECT_EQ(OnDisk(at.log, kOtherProgram), other ? 1 : 0);
            EXPECT_TRUE(Kept(at).isEmpty()) << Kept(at).join(u',').toStdString();
        };
    }
    RunSideBySide(runs);
}

// A small file system of its own for the program's folder, which a test can fill; unmounted at the
// end of the run. Only the superuser may mount one.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& folder) : folder_(QFile::encodeName(folder))
    {
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=64k,mode=0700") == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted_; }

    // Whether one can be mounted here.
    static bool CanMount()
    {
        QTemporaryDir probe;
        return probe.isValid() && SmallDisk(probe.path()).Mounted();
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// What stops the program writing its note in its own folder at a save, and the system's reason.
struct NoteTrouble
{
    const char* what;
    const char* why;
    std::vector<const char*> kills; // the moments the program is killed at ("": it is not)
    bool noOverride = false;
};

// The upload merged; the trouble; a save, killed at `kill` or not; a start, and one more.
Sequence NoteTroubleRun(const NoteTrouble& trouble, const char* kill)
{
    Sequence run;
    const bool killed = *kill != 0;
    run.name = std::string(trouble.what) + (killed ? std::string(", killed at ") + kill : std::string());
    const bool readOnly = QByteArrayView(trouble.what) == "a read-only folder";
    Plan first;
    first.killAt = QString::fromLatin1(kill);
    first.trouble = QString::fromLatin1(trouble.what);
    first.noOverride = trouble.noOverride;
    first.entries = 3;
    const QString why = QString::fromLatin1(trouble.why);
    const auto said = [killed, readOnly, why](const Layout& at) {
        QStringList messages = {AppDocuments::kMergingUpload};
        if (!killed)
            messages << AppDocuments::kSaveNotNoted.arg(
                QDir::toNativeSeparators(at.Own()), why,
                why == QLatin1String("No space left on device") ? AppDocuments::kMakeRoom : AppDocuments::kMayWrite);
        if (!killed && readOnly)
            messages << AppDocuments::kCopyNotRemoved.arg(why);
        return messages;
    };
    // A copy whose note says nothing of the save is looked for in the log.
    const bool lookedFor = QByteArrayView(kill) == "after replace" || (readOnly && !killed);
    const QStringList next =
        lookedFor ? QStringList{AppDocuments::kLookedFor + AppDocuments::FoundInLog(2, 2)} : QStringList{};
    const auto saved = [readOnly](const Layout& at) {
        // The log was saved, whatever became of the note; the user mends the folder.
        ExpectOnce(at.log, {kLogEntry, kEntry1, kEntry2});
        if (readOnly) {
            ASSERT_EQ(::chmod(QFile::encodeName(at.Own()).constData(), 0700), 0);
        }
    };
    run.starts = {{first, killed, {}, said}, {Saved(next, 3), false, saved}, {Saved({}, 3)}};
    if (QByteArrayView(trouble.what) == "a full disk") {
        auto disk = std::make_shared<std::unique_ptr<SmallDisk>>();
        run.setup = [disk](const Layout& at) {
            *disk = std::make_unique<SmallDisk>(at.prefs);
            ASSERT_TRUE((*disk)->Mounted());
        };
        run.cleanup = [disk](const Layout&) { disk->reset(); };
    }
    run.check = [](const Layout& at) {
        ExpectOnce(at.log, {kLogEntry, kEntry1, kEntry2});
        EXPECT_TRUE(QDir(at.Own()).entryList({QStringLiteral("*.upload")}, QDir::Files).isEmpty());
    };
    return run;
}

TEST_F(UploadRestarts, ASaveGoesAheadWhenTheProgramCannotWriteItsNote)
{
    // Once the upload is merged, the program's folder fills up, is made read-only, or a folder takes
    // the note's place: the save writes the log all the same and says where the trouble is. A kill
    // right after the saved log is in place leaves a note that says nothing of the save: the next
    // start looks for each entry in the log, and finds them all.
    std::vector<NoteTrouble> troubles = {
        {"a folder at the note", "Is a directory", {"", "after replace", "copy removed"}}};
    if (SmallDisk::CanMount()) {
        troubles.push_back({"a full disk", "No space left on device", {"", "after replace", "copy removed"}});
    } else {
        std::printf("[   NOTE   ] no small disk can be mounted here: the full disk is not played\n");
    }
    if (::geteuid() == 0) {
        // Without the superuser's power over permissions the copy cannot be removed either, so the
        // step "copy removed" never comes.
        troubles.push_back({"a read-only folder", "Permission denied", {"", "after replace"}, true});
    } else {
        std::printf("[   NOTE   ] not the superuser: the read-only folder is not played\n");
    }
    std::vector<Sequence> runs;
    for (const NoteTrouble& trouble : troubles) {
        for (const char* kill : trouble.kills)
            runs.push_back(NoteTroubleRun(trouble, kill));
    }
    RunSideBySide(runs);
}

TEST_F(UploadRestarts, ALockThatIsNotTheProgramsOwnStopsTheMerge)
{
    // "lock" in the program's folder belongs to another user and only they may read it: nothing is
    // taken or merged, and the message says why. Once it is gone, the next start merges the upload.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    struct Case
    {
        const char* what;
        bool noOverride;
        QString why;
    };
    const Case cases[] = {
        {"a program without the superuser's power over permissions", true, QStringLiteral("Permission denied")},
        {"the superuser", false, MergedCopies::TakeLock::NotItsOwn()},
    };
    std::vector<Sequence> runs;
    for (const Case& c : cases) {
        Sequence& run = runs.emplace_back();
        run.name = c.what;
        run.setup = [](const Layout& at) {
            ASSERT_TRUE(QDir().mkpath(at.Own()));
            WriteBytes(at.Lock(), {});
            const QByteArray lock = QFile::encodeName(at.Lock());
            ASSERT_EQ(::chown(lock.constData(), 65534, 65534), 0) << std::strerror(errno);
            ASSERT_EQ(::chmod(lock.constData(), 0600), 0) << std::strerror(errno);
        };
        Plan first = Saved({}, 1);
        first.noOverride = c.noOverride;
        const QString why = c.why;
        run.starts = {{first,
                       false,
                       {},
                       [why](const Layout& at) {
                           return QStringList{AppDocuments::kUploadNotTakenNow.arg(
                               MergedCopies::TakeLock::UnusableLock(at.Lock(), why))};
                       }},
                      {Saved({AppDocuments::kMergingUpload}, 3), false, [](const Layout& at) {
                           EXPECT_EQ(ReadBytes(at.Upload()), kUpload);
                           EXPECT_EQ(OnDisk(at.log, kEntry1), 0);
                           EXPECT_TRUE(Kept(at).isEmpty()) << Kept(at).join(u',').toStdString();
                           ExpectPalmFolderClean(at);
                           ASSERT_TRUE(QFile::remove(at.Lock()));
                       }}};
        run.check = [](const Layout& at) { ExpectOnce(at.log, {kLogEntry, kEntry1, kEntry2}); };
    }
    RunSideBySide(runs);
}

TEST_F(UploadRestarts, APalmFolderTheProgramMayNotChangeIsFoundOutBeforeTheTake)
{
    // A Palm folder the user may read but not change: nothing is taken, the message says why before any
    // merge is announced, and once the folder may be changed again the next start takes the upload.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the program is run without the superuser's power over permissions";
    std::vector<Sequence> runs;
    Sequence& run = runs.emplace_back();
    run.name = "a read-only Palm folder";
    run.setup = [](const Layout& at) {
        ASSERT_EQ(::chmod(QFile::encodeName(at.palm).constData(), 0555), 0) << std::strerror(errno);
    };
    Plan first = Saved({}, 1);
    first.noOverride = true;
    run.starts = {{first,
                   false,
                   {},
                   [](const Layout&) {
                       return QStringList{AppDocuments::kUploadNotTaken.arg(
                           QStringLiteral("Strivelog may not rename files in the Palm/iPhone Folder (%1)")
                               .arg(QString::fromLocal8Bit(std::strerror(EACCES))))};
                   }},
                  {Saved({AppDocuments::kMergingUpload}, 3), false, [](const Layout& at) {
                       EXPECT_EQ(ReadBytes(at.Upload()), kUpload);
                       ASSERT_EQ(::chmod(QFile::encodeName(at.palm).constData(), 0755), 0) << std::strerror(errno);
                   }}};
    run.check = [](const Layout& at) { ExpectOnce(at.log, {kLogEntry, kEntry1, kEntry2}); };
    RunSideBySide(runs);
}

TEST_F(UploadRestarts, ASecondCopyLeavesTheFirstOnesCopiesAlone)
{
    // A second copy of the program starts, and ends, while the first holds the upload it merged: as the
    // first merges it, once it has, while it saves it, and right after the saved log took its place.
    // The second merges nothing of it, and neither holds an entry twice in memory or on disk.
    struct Case
    {
        const char* moment;
        int secondEntries; // what the second copy's log holds
    };
    const Case cases[] = {
        {"copy noted", 1}, {"after the start", 1}, {"save noted", 1}, {"before replace", 1}, {"after replace", 3},
    };
    std::vector<Sequence> runs;
    for (const Case& c : cases) {
        Sequence& run = runs.emplace_back();
        run.name = c.moment;
        Plan first = Saved({AppDocuments::kMergingUpload}, 3);
        first.secondAt = QString::fromLatin1(c.moment);
        first.secondEntries = c.secondEntries;
        run.starts = {{first}, {Saved({}, 3)}};
        run.check = [](const Layout& at) {
            ExpectOnce(at.log, {kLogEntry, kEntry1, kEntry2});
            EXPECT_EQ(ReadBytes(at.Previous()), kUpload);
            EXPECT_TRUE(Kept(at).isEmpty()) << Kept(at).join(u',').toStdString();
        };
    }
    RunSideBySide(runs);
}

TEST_F(UploadRestarts, FolderNamesWithBytesOutsideAsciiOrALineEnd)
{
    // The folders' names reach every file the exchange writes, and the log's path is in every note. A
    // name with a letter outside ASCII or a carriage return, or a byte that is no UTF-8 (the
    // preferences folder as the platform hands it over, decoded), makes no entry come twice or go
    // missing, whatever moment the program is killed at. A log in a folder with a carriage return in
    // its name is no default log the preferences can hold: it is named on the command line.
    const QString e = QString::fromUtf8("\u00e9");
    struct Names
    {
        const char* what;
        QString palm, prefs, log;
        bool byDocument = false;
    };
    const Names names[] = {
        {"letters outside ASCII", QStringLiteral("Palm ") + e, QStringLiteral("Pr") + e + QStringLiteral("fs"),
         QStringLiteral("Journ") + e + QStringLiteral("es/D") + e + QStringLiteral("faut.kov")},
        {"a carriage return in the program's folder", QStringLiteral("Palm"), QStringLiteral("Prefs\rtwo lines"),
         QStringLiteral("Default.kov")},
        {"a carriage return in the log's folder", QStringLiteral("Palm"), QStringLiteral("Prefs"),
         QStringLiteral("Logs\rtwo lines/Default.kov"), true},
        {"a byte that is no UTF-8 in the program's folder", QStringLiteral("Palm"),
         QFile::decodeName("Pr\xe9"
                           "fs"),
         QStringLiteral("Default.kov")},
    };
    std::vector<Sequence> runs;
    for (const Names& n : names) {
        for (const char* kill : {"copy noted", "save noted", "after replace"}) {
            Sequence& run = runs.emplace_back();
            run.name = std::string(n.what) + ", killed at " + kill;
            run.names.palmName = n.palm;
            run.names.prefsName = n.prefs;
            run.names.logName = n.log;
            const bool inPlace = QByteArrayView(kill) == "after replace";
            run.starts = {{Killed(kill), true},
                          {Saved(inPlace ? QStringList() : QStringList{AppDocuments::kMergedAgain}, 3)},
                          {Saved({}, 3)}};
            for (Start& start : run.starts)
                start.plan.byDocument = n.byDocument;
            run.check = [](const Layout& at) {
                ExpectOnce(at.log, {kLogEntry, kEntry1, kEntry2});
                EXPECT_EQ(ReadBytes(at.Previous()), kUpload);
                EXPECT_TRUE(Kept(at).isEmpty()) << Kept(at).join(u',').toStdString();
            };
        }
    }
    RunSideBySide(runs);
}

TEST_F(UploadRestarts, APalmFolderNoSettingCanNameIsSaidToBeInvalidAndLeftAlone)
{
    // A Palm folder whose name the preferences file cannot hold (a carriage return ends its line), or
    // that no path of the program can name (a byte that is no UTF-8, which Qt decodes to another
    // character): it is said to be invalid at every start, and nothing in it is touched.
    std::vector<Sequence> runs;
    for (const bool lineEnd : {true, false}) {
        Sequence& run = runs.emplace_back();
        run.name = lineEnd ? "a carriage return" : "a byte that is no UTF-8";
        run.names.palmName = lineEnd ? QStringLiteral("Palm\rtwo lines") : QFile::decodeName("Palm \xe9");
        if (!lineEnd) {
            // The folder as the handheld's software made it, under the byte itself.
            run.setup = [](const Layout& at) {
                ASSERT_TRUE(QDir(at.palm).removeRecursively());
                const QByteArray folder = QFile::encodeName(at.root) + "/Palm \xe9";
                ASSERT_EQ(::mkdir(folder.constData(), 0755), 0) << std::strerror(errno);
                ASSERT_TRUE(WriteRaw(folder + "/Palm Log", kUpload));
            };
            // No QString names it: QDir cannot remove it with the run's folder.
            run.cleanup = [](const Layout& at) {
                const QByteArray folder = QFile::encodeName(at.root) + "/Palm \xe9";
                ::unlink((folder + "/Palm Log").constData());
                ::rmdir(folder.constData());
            };
        }
        run.starts = {{Saved({AppDocuments::kInvalidPalmFolder}, 1)}, {Saved({AppDocuments::kInvalidPalmFolder}, 1)}};
        run.check = [lineEnd](const Layout& at) {
            EXPECT_EQ(OnDisk(at.log, kEntry1), 0);
            if (lineEnd) {
                EXPECT_EQ(ReadBytes(at.Upload()), kUpload);
            } else {
                EXPECT_EQ(ReadRaw(QFile::encodeName(at.root) + "/Palm \xe9"
                                                               "/Palm Log"),
                          kUpload);
            }
            EXPECT_TRUE(Kept(at).isEmpty()) << Kept(at).join(u',').toStdString();
        };
    }
    RunSideBySide(runs);
}

} // namespace
