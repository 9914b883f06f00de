// The upload's rules where a call of the exchange fails, and where the Palm folder is not the folder it
// was: a failed call is a step not taken, and the start says what became of the entries; a take is
// finished only in the folder it was taken from, and a folder that is not that one, or that cannot be
// searched or listed, leaves the entries waiting with a message that names it; a copy whose removal
// failed is never merged again; the note of an unfinished take stays while its taken file may be there;
// the settings folder is on the disk with the program's folder in it before anything there is relied
// on. Each case ends with every uploaded entry once in the saved log.
//
// Calls fail through the file system's seam (Platform::FileSystem::failing), or as the system itself
// refuses them to an ordinary user: those starts run in processes of their own, as this test program
// run again, under the user and group 65534 when the tests run as the superuser (who is refused
// nothing), as themselves otherwise.

#include "ChildProgram.h"
#include "LogFileTestSupport.h"
#include "MessagesHeard.h"
#include "UploadStartsFixture.h"
#include "app/AppDocuments.h"
#include "app/LogFile.h"
#include "handheld/HandheldSteps.h"
#include "handheld/MergedCopies.h"
#include "handheld/TakeUpload.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/FileSystem.h"
#include "platform/PreferencesFolder.h"
#include "platform/Prompts.h"
#include "support/gui/MenuChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <ftw.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace LogFileTest;

namespace {

const char* const kEntry1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kEntry2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";
const char* const kLogEntry = "03/05/06\tTR\t3M\t\t\tlog A\t";
const char* const kTyped = "03/08/06\tTR\t4M\t\t\ttyped by the athlete\t";

// The ordinary user the starts run as when the tests run as the superuser.
constexpr uid_t kNobody = kOrdinaryUserId;

using Platform::FileSystem::Reason;

// ---- Messages whose system reason is the system's own words ----

// Stands where a message holds the system's reason, in the shape of a message.
const QString kReasonHere = QStringLiteral("\x01reason\x01");

// Whether `said` is `shape` with a reason where kReasonHere stands that holds `reason` (the system's
// words for the error), or is `reason` exactly when `exact`.
bool Fits(const QString& said, const QString& shape, const QString& reason, bool exact = false)
{
    const qsizetype at = shape.indexOf(kReasonHere);
    if (at < 0)
        return said == shape;
    const QString head = shape.left(at);
    const QString tail = shape.mid(at + kReasonHere.size());
    if (said.size() < head.size() + tail.size() || !said.startsWith(head) || !said.endsWith(tail))
        return false;
    const QString told = said.mid(head.size(), said.size() - head.size() - tail.size());
    return exact ? told == reason : told.contains(reason);
}

// A folder as a message may name it: its path with or without the "/" that ends it.
QStringList AsNamed(const QString& folder)
{
    QString bare = folder;
    while (bare.size() > 1 && bare.endsWith(u'/'))
        bare.chop(1);
    return {QDir::toNativeSeparators(bare), QDir::toNativeSeparators(bare + u'/')};
}

QString Describe(const QStringList& messages)
{
    return messages.isEmpty() ? QStringLiteral("(nothing said)")
                              : u'"' + messages.join(QStringLiteral("\"\n\"")) + u'"';
}

// ---- A start in a process of its own ----

// What a child run is told through its environment: its folders, where it is killed, and what the user
// does once the log is open, one action after another:
//   "type"                          an entry typed
//   "save"                          File > Save
//   "own read-only", "own writable" the program's folder made read-only, and writable again
//   "refuse unlinks at the next save" from the moment the next save's log is in place to the end of that
//                                   save, the system refuses every removal of a file (EACCES)
struct ChildPlan
{
    QString prefs;
    QString palm;
    QString log;
    QString report; // where it writes what it showed and what its log held, after each step
    QString killAt; // a step of HandheldSteps
    QStringList session;

    QList<std::pair<QString, QString>> Variables() const
    {
        return {{Name("PREFS"), prefs},   {Name("PALM"), palm},      {Name("LOG"), log},
                {Name("REPORT"), report}, {Name("KILL_AT"), killAt}, {Name("SESSION"), session.join(u';')}};
    }
    static ChildPlan FromEnvironment()
    {
        const auto get = [](const char* key) { return qEnvironmentVariable(Name(key).toLatin1().constData()); };
        ChildPlan plan;
        plan.prefs = get("PREFS");
        plan.palm = get("PALM");
        plan.log = get("LOG");
        plan.report = get("REPORT");
        plan.killAt = get("KILL_AT");
        plan.session = get("SESSION").split(u';', Qt::SkipEmptyParts);
        return plan;
    }

private:
    static QString Name(const char* key)
    {
        return QStringLiteral("STRIVELOG_FAILED_CALLS_CHILD_") + QLatin1String(key);
    }
};

// What a child run showed and held: the start, then each save.
struct Step
{
    QString name;
    QStringList said;
    QStringList entries; // the log in memory afterwards
    bool modified = false;
};
struct Report
{
    std::vector<Step> steps;
    int refusedUnlinks = 0;

    QByteArray Json() const
    {
        QJsonArray list;
        for (const Step& step : steps) {
            list.append(QJsonObject{{QStringLiteral("name"), step.name},
                                    {QStringLiteral("said"), QJsonArray::fromStringList(step.said)},
                                    {QStringLiteral("entries"), QJsonArray::fromStringList(step.entries)},
                                    {QStringLiteral("modified"), step.modified}});
        }
        return QJsonDocument(
                   QJsonObject{{QStringLiteral("steps"), list}, {QStringLiteral("refusedUnlinks"), refusedUnlinks}})
            .toJson();
    }
    static std::optional<Report> FromJson(const QByteArray& bytes)
    {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        if (!document.isObject())
            return std::nullopt;
        Report report;
        const auto strings = [](const QJsonValue& value) {
            QStringList out;
            for (const QJsonValue& item : value.toArray())
                out.append(item.toString());
            return out;
        };
        for (const QJsonValue& value : document.object().value(QStringLiteral("steps")).toArray()) {
            const QJsonObject step = value.toObject();
            report.steps.push_back(
                {step.value(QStringLiteral("name")).toString(), strings(step.value(QStringLiteral("said"))),
                 strings(step.value(QStringLiteral("entries"))), step.value(QStringLiteral("modified")).toBool()});
        }
        report.refusedUnlinks = document.object().value(QStringLiteral("refusedUnlinks")).toInt();
        return report;
    }
};

class UploadFailedCallsChild : public WindowLogFixture
{
protected:
    void TearDown() override
    {
        App::WaitForSave();
        HandheldSteps::reached = nullptr;
        Platform::FileSystem::failing = nullptr;
        LogFile::afterReplace = nullptr;
        TakeUpload::settleTime = std::chrono::milliseconds(1000);
        WindowLogFixture::TearDown();
    }
};

// One start of the program on its default log, and what the user does then.
TEST_F(UploadFailedCallsChild, DISABLED_OneRun)
{
    const ChildPlan plan = ChildPlan::FromEnvironment();
    ASSERT_FALSE(plan.log.isEmpty()) << "run by UploadFailedCalls only";
    // Nothing in these runs is still being written: the wait for the upload to settle is kept short.
    TakeUpload::settleTime = std::chrono::milliseconds(5);
    Platform::SetPreferencesFolder(plan.prefs);
    app->Open();
    Globals::palmFolder = plan.palm;
    Globals::defaultLog = plan.log;
    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    HandheldSteps::reached = [&plan](const QString& step) {
        if (step == plan.killAt) {
            std::raise(SIGKILL);
            std::abort();
        }
    };
    // Set on the save's own thread, read wherever the calls are made.
    std::atomic<bool> refuseAtNextSave{false};
    std::atomic<bool> refusing{false};
    std::atomic<int> refused{0};
    Platform::FileSystem::failing = [&](const char* call) {
        if (!refusing || std::strcmp(call, "unlink") != 0)
            return 0;
        ++refused;
        return EACCES;
    };
    LogFile::afterReplace = [&](const QString&) {
        if (refuseAtNextSave)
            refusing = true;
    };

    Report report;
    MessagesHeard said;
    const auto note = [&](const char* name) {
        report.steps.push_back({QString::fromLatin1(name), said.Take(), Globals::entry.texts(), Globals::modifiedLog});
        report.refusedUnlinks = refused;
        QFile file(plan.report);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << plan.report.toStdString();
        const QByteArray json = report.Json();
        ASSERT_EQ(file.write(json), json.size());
    };
    window->LogOpenTimer_Action();
    ASSERT_NO_FATAL_FAILURE(note("start"));
    const QByteArray own = QFile::encodeName(MergedCopies::Folder());
    for (const QString& action : plan.session) {
        if (action == QLatin1String("type")) {
            LogModel::InsertAnEntry(QString::fromUtf8(kTyped), false, true);
            Globals::modifiedLog = true;
        } else if (action == QLatin1String("save")) {
            ChooseMenuItem("FileMenu", "FileSave");
            App::WaitForSave();
            refusing = false;
            refuseAtNextSave = false;
            ASSERT_NO_FATAL_FAILURE(note("save"));
        } else if (action == QLatin1String("own read-only")) {
            ASSERT_EQ(::chmod(own.constData(), 0500), 0) << std::strerror(errno);
        } else if (action == QLatin1String("own writable")) {
            ASSERT_EQ(::chmod(own.constData(), 0700), 0) << std::strerror(errno);
        } else if (action == QLatin1String("refuse unlinks at the next save")) {
            refuseAtNextSave = true;
        } else {
            FAIL() << "no such action: " << action.toStdString();
        }
    }
}

// ---- The cases ----

// The folders of one case: a Palm folder, the settings folder with the program's folder in it, and the
// default log, all in `root`.
struct Folders
{
    QString root;
    QString palm; // ends with "/"
    QString prefs;
    QString own; // the program's folder
    QString log;
    QString report;

    QString Upload() const { return TakeUpload::UploadPath(palm); }
    QString Previous() const { return TakeUpload::PreviousPath(palm); }
    // The taken files in the Palm folder.
    QStringList Taken() const
    {
        return QDir(palm).entryList({QStringLiteral(".Palm Log.strivelog-taken-*")}, QDir::Files | QDir::Hidden);
    }
    // What is in the Palm folder besides "Palm Log" and "Palm Log (previous)".
    QStringList OthersInPalm() const
    {
        QStringList names = QDir(palm).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("Palm Log"));
        names.removeAll(QStringLiteral("Palm Log (previous)"));
        return names;
    }
    QStringList Copies() const { return QDir(own).entryList({QStringLiteral("*.upload")}, QDir::Files | QDir::Hidden); }
    QStringList Notes() const { return QDir(own).entryList({QStringLiteral("*.note")}, QDir::Files | QDir::Hidden); }
    int OnDisk(const char* text) const { return int(ReadBytes(log).count(QByteArray(text) + '\r')); }
};

// How the children run as an ordinary user: as this process's own user when it is one, otherwise
// dropped to kNobody; `impossible` says why neither can be.
struct OrdinaryUser
{
    bool drop = false;
    QString impossible;
};

// For nftw: gives the file at `path` to kNobody, so that a child dropped to that user finds the case's
// folders as its own.
int GiveToNobody(const char* path, const struct stat*, int, FTW*)
{
    return ::lchown(path, kNobody, kNobody) == 0 ? 0 : -1;
}

// For nftw: lets the owner list, search and change a folder again (a case that ended half way may have
// left one closed), so that the case's folder can go.
int OpenAgain(const char* path, const struct stat* st, int kind, FTW*)
{
    if (kind == FTW_D || kind == FTW_DNR)
        ::chmod(path, (st->st_mode & 07777) | S_IRWXU);
    return 0;
}

class UploadFailedCalls : public UploadStartsFixture
{
protected:
    void SetUp() override
    {
        SetUpOverPalmFolder({kLogEntry});
        uploadBytes = Lines({kEntry1, kEntry2});
    }
    void TearDown() override
    {
        Platform::FileSystem::fileSynced = nullptr;
        Platform::FileSystem::folderSynced = nullptr;
        ::nftw(QFile::encodeName(dir.path()).constData(), OpenAgain, 16, FTW_PHYS);
        UploadStartsFixture::TearDown();
    }

    // ---- Starts in this process ----

    // The copies, and the notes, in the program's folder of the starts in this process.
    static QStringList OwnCopies()
    {
        return QDir(MergedCopies::Folder()).entryList({QStringLiteral("*.upload")}, QDir::Files | QDir::Hidden);
    }
    static QStringList OwnNotes()
    {
        return QDir(MergedCopies::Folder()).entryList({QStringLiteral("*.note")}, QDir::Files | QDir::Hidden);
    }
    QStringList TakenInPalm() const
    {
        return QDir(palm).entryList({QStringLiteral(".Palm Log.strivelog-taken-*")}, QDir::Files | QDir::Hidden);
    }
    // The folders as a case starts them: the log with its own entry, the upload waiting, nothing else.
    void Fresh()
    {
        Restart();
        ASSERT_TRUE(QDir(MergedCopies::Folder()).removeRecursively());
        ASSERT_TRUE(QDir(palm).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(palm));
        WriteBytes(log, RunningLog({kLogEntry}));
        WriteBytes(upload, uploadBytes);
    }

    // ---- Starts in processes of their own ----

    // The folders of a case named `name`, the log holding its own entry, the upload waiting.
    void MakeFolders(const QString& name, Folders& at)
    {
        at.root = dir.filePath(name);
        at.palm = at.root + QStringLiteral("/Palm/");
        at.prefs = at.root + QStringLiteral("/Prefs");
        at.log = at.root + QStringLiteral("/Default.kov");
        at.report = at.root + QStringLiteral("/report.json");
        ASSERT_TRUE(QDir().mkpath(at.palm));
        ASSERT_TRUE(QDir().mkpath(at.prefs));
        Platform::SetPreferencesFolder(at.prefs);
        at.own = MergedCopies::Folder();
        Platform::SetPreferencesFolder(dir.filePath(QStringLiteral("Preferences")));
        WriteBytes(at.log, RunningLog({kLogEntry}));
        WriteBytes(at.Upload(), uploadBytes);
    }

    OrdinaryUser HowToRunAsOrdinaryUser() const
    {
        if (::geteuid() != 0)
            return {};
        // Only what a forked copy of a process with threads may do runs in it: no allocation.
        const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
        const QByteArray above = QFile::encodeName(QFileInfo(dir.path()).absolutePath());
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(1);
            ::_exit(::access(program.constData(), X_OK) != 0 ? 2 : ::access(above.constData(), X_OK) != 0 ? 3 : 0);
        }
        int status = 0;
        while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        const int code = pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (code == 0)
            return {true, {}};
        if (code == 2)
            return {true, QStringLiteral("the user 65534 may not run this test program")};
        if (code == 3)
            return {true, QStringLiteral("the user 65534 may not enter the folder of the test's files")};
        return {true, QStringLiteral("this process cannot drop to the user 65534 (no right to change its user here)")};
    }

    // Runs one start in a process of its own; what it showed and held, unless it was killed.
    std::optional<Report> RunChild(const Folders& at, const OrdinaryUser& as, const QString& killAt,
                                   const QStringList& session)
    {
        if (as.drop) {
            EXPECT_EQ(::nftw(QFile::encodeName(dir.path()).constData(), GiveToNobody, 16, FTW_PHYS), 0)
                << std::strerror(errno);
        }
        QFile::remove(at.report);
        ChildPlan plan;
        plan.prefs = at.prefs;
        plan.palm = at.palm;
        plan.log = at.log;
        plan.report = at.report;
        plan.killAt = killAt;
        plan.session = session;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_HASH_SEED"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), at.root);
        env.insert(QStringLiteral("HOME"), at.root);
        for (const auto& [name, value] : plan.Variables())
            env.insert(name, value);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        if (as.drop) {
            AsOrdinaryUser(child);
        }
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=UploadFailedCallsChild.DISABLED_OneRun")});
        const bool killed = !killAt.isEmpty();
        FinishChildProgram(child, killed);
        if (killed)
            return std::nullopt;
        std::optional<Report> report = Report::FromJson(ReadBytes(at.report));
        EXPECT_TRUE(report.has_value()) << "the child wrote no report";
        return report;
    }

    // Each of `entries` once in the log in memory after `step`, and nothing else there.
    static void ExpectEntriesOnce(const Step& step, std::initializer_list<const char*> entries)
    {
        EXPECT_EQ(step.entries.size(), qsizetype(entries.size())) << step.entries.join(u'\n').toStdString();
        for (const char* entry : entries)
            EXPECT_EQ(step.entries.count(QString::fromUtf8(entry)), 1) << entry;
    }

    QByteArray uploadBytes;
};

TEST_F(UploadFailedCalls, ATakeIsFinishedOnlyInTheFolderItWasTakenFrom)
{
    // A start is killed once its copy of the upload and the copy's note are written, the taken file
    // still under its hidden name in the Palm folder. At the next start the Palm folder is out of reach:
    // an empty folder stands at its path (its card is out and the mount point is left), or the folder
    // cannot be searched by the user. That start merges nothing, says which folder the entries wait for
    // and where they are kept; the athlete types an entry and saves. Once the folder is back, the next
    // start finishes the take from the taken file and merges each entry once.
    struct Case
    {
        const char* what;
        std::function<void(const Folders&)> away;
        std::function<void(const Folders&)> back;
        QString reason; // the system's words, or the program's when `exact`
        bool exact;
    };
    const Case cases[] = {
        {"an empty folder at the Palm folder's path",
         [](const Folders& at) {
             ASSERT_TRUE(QDir().rename(QDir::cleanPath(at.palm), at.root + QStringLiteral("/Palm away")));
             ASSERT_TRUE(QDir().mkdir(QDir::cleanPath(at.palm)));
         },
         [](const Folders& at) {
             EXPECT_TRUE(QDir(at.palm).isEmpty()) << "something was written in the folder that is not the Palm folder";
             ASSERT_TRUE(QDir().rmdir(QDir::cleanPath(at.palm)));
             ASSERT_TRUE(QDir().rename(at.root + QStringLiteral("/Palm away"), QDir::cleanPath(at.palm)));
         },
         AppDocuments::kNotThatFolder, true},
        // The user may list the folder but not look at what is in it.
        {"a Palm folder the user cannot search (mode 0600)",
         [](const Folders& at) {
             ASSERT_EQ(::chmod(QFile::encodeName(at.palm).constData(), 0600), 0) << std::strerror(errno);
         },
         [](const Folders& at) {
             ASSERT_EQ(::chmod(QFile::encodeName(at.palm).constData(), 0755), 0) << std::strerror(errno);
         },
         Reason(EACCES), false},
    };
    const OrdinaryUser as = HowToRunAsOrdinaryUser();
    if (!as.impossible.isEmpty())
        GTEST_SKIP() << "no start can run as an ordinary user here: " << as.impossible.toStdString();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folders at;
        ASSERT_NO_FATAL_FAILURE(MakeFolders(QStringLiteral("case %1").arg(++n), at));
        RunChild(at, as, QStringLiteral("upload copied"), {});
        ASSERT_EQ(at.Taken().size(), 1) << at.OthersInPalm().join(u',').toStdString();
        EXPECT_FALSE(QFileInfo::exists(at.Upload())) << "\"Palm Log\" is still there";
        const QString taken = at.palm + at.Taken().first();
        EXPECT_EQ(at.Copies().size(), 1);
        EXPECT_EQ(at.Notes().size(), 1);

        ASSERT_NO_FATAL_FAILURE(c.away(at));
        const std::optional<Report> waits = RunChild(at, as, {}, {QStringLiteral("type"), QStringLiteral("save")});
        ASSERT_TRUE(waits && waits->steps.size() == 2);
        const Step& start = waits->steps[0];
        bool fits = false;
        for (const QString& folder : AsNamed(at.palm)) {
            for (const QString& own : AsNamed(at.own)) {
                const QString kept = AppDocuments::kKeptOwnCopy.arg(own);
                fits =
                    fits || (start.said.size() == 1 &&
                             Fits(start.said.first(), AppDocuments::kTakeWaitsForFolder.arg(folder, kReasonHere, kept),
                                  c.reason, c.exact));
            }
        }
        EXPECT_TRUE(fits) << Describe(start.said).toStdString() << "\nsaid instead of the entries waiting for \""
                          << at.palm.toStdString() << "\" (" << c.reason.toStdString() << ") and kept in \""
                          << at.own.toStdString() << "\"";
        ExpectEntriesOnce(start, {kLogEntry});
        const Step& saved = waits->steps[1];
        EXPECT_TRUE(saved.said.isEmpty()) << Describe(saved.said).toStdString();
        EXPECT_FALSE(saved.modified);
        EXPECT_EQ(at.OnDisk(kTyped), 1);
        EXPECT_EQ(at.OnDisk(kEntry1), 0);
        EXPECT_EQ(at.OnDisk(kEntry2), 0);
        EXPECT_EQ(at.Copies().size(), 1) << "the copy went while its take waits";

        ASSERT_NO_FATAL_FAILURE(c.back(at));
        EXPECT_EQ(ReadBytes(taken), uploadBytes) << "the taken file was touched while out of reach";
        const std::optional<Report> merged = RunChild(at, as, {}, {QStringLiteral("save")});
        ASSERT_TRUE(merged && merged->steps.size() == 2);
        EXPECT_EQ(merged->steps[0].said, QStringList{AppDocuments::kMergingUpload})
            << Describe(merged->steps[0].said).toStdString();
        ExpectEntriesOnce(merged->steps[0], {kLogEntry, kTyped, kEntry1, kEntry2});
        EXPECT_TRUE(merged->steps[1].said.isEmpty()) << Describe(merged->steps[1].said).toStdString();
        for (const char* entry : {kLogEntry, kTyped, kEntry1, kEntry2})
            EXPECT_EQ(at.OnDisk(entry), 1) << entry;
        EXPECT_EQ(ReadBytes(at.Previous()), uploadBytes);
        EXPECT_TRUE(at.OthersInPalm().isEmpty()) << at.OthersInPalm().join(u',').toStdString();
        EXPECT_TRUE(at.Copies().isEmpty() && at.Notes().isEmpty());

        const std::optional<Report> last = RunChild(at, as, {}, {});
        ASSERT_TRUE(last && last->steps.size() == 1);
        EXPECT_TRUE(last->steps[0].said.isEmpty()) << Describe(last->steps[0].said).toStdString();
        ExpectEntriesOnce(last->steps[0], {kLogEntry, kTyped, kEntry1, kEntry2});
    }
}

TEST_F(UploadFailedCalls, ACopyWhoseRemovalFailedIsNotMergedAgain)
{
    // The upload merged; at the save, the program's own copy cannot be removed: its folder was made
    // read-only while the program runs, or the system refuses the removal. The save says so. The
    // athlete types an entry and saves again, the trouble gone: the copy goes then. A new run of the
    // program merges nothing again and looks nothing up: every uploaded entry is in the log once.
    struct Case
    {
        const char* what;
        QStringList beforeSave;
        QStringList afterSave;
        bool noteRefused; // the save could not write its note either
        bool bySeam;      // the removal refused through the file system's seam
    };
    const Case cases[] = {
        {"the program's folder made read-only while the program runs, and writable again",
         {QStringLiteral("own read-only")},
         {QStringLiteral("own writable")},
         true,
         false},
        {"the system refuses the removal once the saved log is in place",
         {QStringLiteral("refuse unlinks at the next save")},
         {},
         false,
         true},
    };
    const OrdinaryUser as = HowToRunAsOrdinaryUser();
    if (!as.impossible.isEmpty())
        GTEST_SKIP() << "no start can run as an ordinary user here: " << as.impossible.toStdString();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folders at;
        ASSERT_NO_FATAL_FAILURE(MakeFolders(QStringLiteral("case %1").arg(++n), at));
        const QStringList session = c.beforeSave + QStringList{QStringLiteral("save")} + c.afterSave +
                                    QStringList{QStringLiteral("type"), QStringLiteral("save")};
        const std::optional<Report> first = RunChild(at, as, {}, session);
        ASSERT_TRUE(first && first->steps.size() == 3);
        EXPECT_EQ(first->steps[0].said, QStringList{AppDocuments::kMergingUpload})
            << Describe(first->steps[0].said).toStdString();
        ExpectEntriesOnce(first->steps[0], {kLogEntry, kEntry1, kEntry2});

        const Step& refused = first->steps[1];
        const QString denied = Reason(EACCES);
        const auto notRemoved = [&](const QString& said) {
            return Fits(said, AppDocuments::kCopyNotRemoved.arg(kReasonHere), denied);
        };
        EXPECT_EQ(std::count_if(refused.said.begin(), refused.said.end(), notRemoved), 1)
            << Describe(refused.said).toStdString();
        for (const QString& said : refused.said) {
            const bool notNoted =
                c.noteRefused && Fits(said,
                                      AppDocuments::kSaveNotNoted.arg(QDir::toNativeSeparators(at.own), kReasonHere,
                                                                      AppDocuments::kMayWrite),
                                      denied);
            EXPECT_TRUE(notRemoved(said) || notNoted) << said.toStdString();
        }
        EXPECT_FALSE(refused.modified);
        if (c.bySeam) {
            EXPECT_GT(first->refusedUnlinks, 0) << "the save removed nothing through the file system's seam";
        }
        const Step& again = first->steps[2];
        EXPECT_TRUE(again.said.isEmpty()) << Describe(again.said).toStdString();
        EXPECT_FALSE(again.modified);
        for (const char* entry : {kLogEntry, kTyped, kEntry1, kEntry2})
            EXPECT_EQ(at.OnDisk(entry), 1) << entry;
        EXPECT_TRUE(at.Copies().isEmpty())
            << "the copy is still there after a save that holds it: " << at.Copies().join(u',').toStdString();

        const std::optional<Report> next = RunChild(at, as, {}, {});
        ASSERT_TRUE(next && next->steps.size() == 1);
        EXPECT_TRUE(next->steps[0].said.isEmpty()) << Describe(next->steps[0].said).toStdString();
        ExpectEntriesOnce(next->steps[0], {kLogEntry, kTyped, kEntry1, kEntry2});
        for (const char* entry : {kLogEntry, kTyped, kEntry1, kEntry2})
            EXPECT_EQ(at.OnDisk(entry), 1) << entry;
        EXPECT_TRUE(at.Copies().isEmpty() && at.Notes().isEmpty());
    }
}

TEST_F(UploadFailedCalls, APalmFolderThatCannotBeListedIsNotTaken)
{
    // The user may write in the Palm folder and reach "Palm Log" there, but not list the folder (mode
    // 0300): no step of the take can be checked in it, so nothing is renamed, and the start says which
    // folder and what to do. Once it can be listed, the next start takes the upload: each entry once.
    const OrdinaryUser as = HowToRunAsOrdinaryUser();
    if (!as.impossible.isEmpty())
        GTEST_SKIP() << "no start can run as an ordinary user here: " << as.impossible.toStdString();
    Folders at;
    ASSERT_NO_FATAL_FAILURE(MakeFolders(QStringLiteral("unlisted"), at));
    const QByteArray palmPath = QFile::encodeName(at.palm);
    ASSERT_EQ(::chmod(palmPath.constData(), 0300), 0) << std::strerror(errno);
    const std::optional<Report> refused = RunChild(at, as, {}, {});
    ASSERT_EQ(::chmod(palmPath.constData(), 0755), 0) << std::strerror(errno);
    ASSERT_TRUE(refused && refused->steps.size() == 1);
    const Step& start = refused->steps[0];
    bool fits = false;
    for (const QString& folder : AsNamed(at.palm)) {
        const QString why =
            QStringLiteral("the Palm/iPhone Folder \"%1\" cannot be read (%2); please make sure Strivelog may read it")
                .arg(folder, kReasonHere);
        fits = fits || (start.said.size() == 1 &&
                        Fits(start.said.first(), AppDocuments::kUploadNotTaken.arg(why), Reason(EACCES)));
    }
    EXPECT_TRUE(fits) << Describe(start.said).toStdString()
                      << "\nsaid instead of the Palm folder that cannot be read, and what to do";
    ExpectEntriesOnce(start, {kLogEntry});
    EXPECT_EQ(ReadBytes(at.Upload()), uploadBytes);
    EXPECT_TRUE(at.OthersInPalm().isEmpty()) << at.OthersInPalm().join(u',').toStdString();
    EXPECT_TRUE(at.Copies().isEmpty() && at.Notes().isEmpty());

    const std::optional<Report> merged = RunChild(at, as, {}, {QStringLiteral("save")});
    ASSERT_TRUE(merged && merged->steps.size() == 2);
    EXPECT_EQ(merged->steps[0].said, QStringList{AppDocuments::kMergingUpload})
        << Describe(merged->steps[0].said).toStdString();
    ExpectEntriesOnce(merged->steps[0], {kLogEntry, kEntry1, kEntry2});
    EXPECT_TRUE(merged->steps[1].said.isEmpty()) << Describe(merged->steps[1].said).toStdString();
    const std::optional<Report> last = RunChild(at, as, {}, {});
    ASSERT_TRUE(last && last->steps.size() == 1);
    EXPECT_TRUE(last->steps[0].said.isEmpty()) << Describe(last->steps[0].said).toStdString();
    for (const char* entry : {kLogEntry, kEntry1, kEntry2})
        EXPECT_EQ(at.OnDisk(entry), 1) << entry;
    EXPECT_EQ(ReadBytes(at.Previous()), uploadBytes);
    EXPECT_TRUE(at.OthersInPalm().isEmpty()) << at.OthersInPalm().join(u',').toStdString();
}

TEST_F(UploadFailedCalls, AFailedCallOfTheTakeLeavesItToTheNextStart)
{
    // One call of the take fails, the system's error in its place: the copy's write (the program's
    // folder is full), the copy's sync, or the sync of the Palm folder right after "Palm Log" took its
    // hidden name. No copy is kept, nothing is merged, "Merging entries uploaded from Palm" is not said,
    // and the start says why the entries stay under their hidden name. The note of the take stays: the
    // next start finishes it from the folder it was taken from, also where another Palm folder is set by
    // then, and merges each entry once.
    enum class When {
        AfterTheRead,  // the first such call once the taken file's bytes were read
        RightAfterTake // the first such call once "Palm Log" has its hidden name, before any copy
    };
    struct Case
    {
        const char* what;
        const char* call;
        int error;
        When when;
        QString said; // with kReasonHere
    };
    const Case cases[] = {
        {"the copy's write: no space left", "write", ENOSPC, When::AfterTheRead,
         AppDocuments::kUploadNotCopied.arg(AppDocuments::kNoOwnCopy.arg(kReasonHere))},
        {"the copy's sync", "sync", EIO, When::AfterTheRead,
         AppDocuments::kUploadNotCopied.arg(AppDocuments::kNoOwnCopy.arg(kReasonHere))},
        {"the Palm folder's sync after the rename", "sync", EIO, When::RightAfterTake,
         AppDocuments::kUploadNotCopied.arg(AppDocuments::kPalmFolderNotSynced.arg(kReasonHere))},
    };
    const QString other = dir.filePath(QStringLiteral("Other Palm/"));
    ASSERT_TRUE(QDir().mkpath(other));
    for (const Case& c : cases) {
        for (const bool elsewhere : {false, true}) {
            SCOPED_TRACE(std::string(c.what) +
                         (elsewhere ? ", another Palm folder set at the next start" : ", the same Palm folder"));
            ASSERT_NO_FATAL_FAILURE(Fresh());
            bool read = false;
            bool failed = false;
            HandheldSteps::reached = [&](const QString& step) {
                if (step == QLatin1String("upload read"))
                    read = true;
            };
            const auto rightAfterTake = [this] {
                return !QFileInfo::exists(upload) && TakenInPalm().size() == 1 && OwnCopies().isEmpty();
            };
            Platform::FileSystem::failing = [&](const char* call) {
                if (failed || std::strcmp(call, c.call) != 0)
                    return 0;
                if (c.when == When::AfterTheRead ? !read : !rightAfterTake())
                    return 0;
                failed = true;
                return c.error;
            };
            {
                MessagesHeard said;
                window->LogOpenTimer_Action();
                Platform::FileSystem::failing = nullptr;
                HandheldSteps::reached = nullptr;
                EXPECT_TRUE(failed) << "the take never made that call through the file system's seam";
                const QStringList messages = said.Take();
                EXPECT_TRUE(messages.size() == 1 && Fits(messages.first(), c.said, Reason(c.error)))
                    << Describe(messages).toStdString();
            }
            EXPECT_EQ(Globals::numEntries, 1);
            EXPECT_FALSE(Globals::modifiedLog);
            EXPECT_FALSE(QFileInfo::exists(upload));
            const QStringList taken = TakenInPalm();
            EXPECT_EQ(taken.size(), 1) << OthersInPalm().join(u',').toStdString();
            if (taken.size() == 1) {
                EXPECT_EQ(ReadBytes(palm + taken.first()), uploadBytes);
            }
            EXPECT_TRUE(OwnCopies().isEmpty()) << OwnCopies().join(u',').toStdString();
            EXPECT_EQ(OwnNotes().size(), 1)
                << "the note of the unfinished take went: " << OwnFiles().join(u',').toStdString();

            Restart();
            if (elsewhere)
                Globals::palmFolder = other;
            Start({AppDocuments::kMergingUpload});
            for (const char* entry : {kLogEntry, kEntry1, kEntry2})
                EXPECT_EQ(InMemory(entry), 1) << entry;
            EXPECT_EQ(Globals::numEntries, 3);
            SaveByMenu();
            for (const char* entry : {kLogEntry, kEntry1, kEntry2})
                EXPECT_EQ(OnDisk(entry), 1) << entry;
            EXPECT_EQ(ReadBytes(previous), uploadBytes);
            EXPECT_TRUE(OthersInPalm().isEmpty()) << OthersInPalm().join(u',').toStdString();
            EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
            EXPECT_TRUE(QDir(other).isEmpty());
            Restart();
            if (elsewhere)
                Globals::palmFolder = other;
            Start({});
            EXPECT_EQ(Globals::numEntries, 3);
        }
    }
}

TEST_F(UploadFailedCalls, TheSettingsFolderIsSyncedBeforeTheProgramsFolderIsUsed)
{
    // "Strivelog Merged Uploads" is made at the first start that takes an upload. Until the settings
    // folder that holds it is synced, a power cut may take it away, and with it the only copy of an
    // upload whose "Palm Log" is gone: that folder is synced before any note or copy is written in it.
    // Where that sync fails, nothing is taken, and the start says why; the next start, which finds the
    // folder made, still syncs the settings folder before it relies on it.
    struct Case
    {
        const char* what;
        bool syncFails;
    };
    const Case cases[] = {
        {"made at this start", false},
        {"made at a start whose sync of the settings folder failed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Fresh());
        const QString own = MergedCopies::Folder();
        ASSERT_FALSE(QFileInfo::exists(own));
        const QString settings = QFileInfo(QFileInfo(own).absolutePath()).canonicalFilePath();
        if (c.syncFails) {
            bool failed = false;
            Platform::FileSystem::failing = [&](const char* call) {
                if (failed || std::strcmp(call, "sync") != 0 || !QFileInfo::exists(own))
                    return 0;
                failed = true;
                return EIO;
            };
            Start({AppDocuments::kOwnFolderUnusable.arg(
                QDir::toNativeSeparators(own), QStringLiteral("that folder could not be made (%1)").arg(Reason(EIO)))});
            Platform::FileSystem::failing = nullptr;
            EXPECT_TRUE(failed);
            EXPECT_EQ(Globals::numEntries, 1);
            EXPECT_EQ(ReadBytes(upload), uploadBytes);
            EXPECT_TRUE(OthersInPalm().isEmpty()) << OthersInPalm().join(u',').toStdString();
            EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
            Restart();
        }
        // Syncs in the order they come: the settings folder's (with what the program's folder held
        // then), and the first of a file in the program's folder.
        int syncs = 0;
        int settingsSynced = 0;
        int ownFileSynced = 0;
        QStringList heldThen;
        const QString ownFiles = QFileInfo(own).absoluteFilePath() + u'/';
        Platform::FileSystem::folderSynced = [&](const QByteArray& path) {
            ++syncs;
            if (settingsSynced == 0 && QFileInfo::exists(own) &&
                QFileInfo(QFile::decodeName(path)).canonicalFilePath() == settings) {
                settingsSynced = syncs;
                heldThen = QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                heldThen.removeAll(QStringLiteral("lock"));
            }
        };
        Platform::FileSystem::fileSynced = [&](int fd) {
            ++syncs;
            char name[4096] = {};
            const ssize_t size =
                ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), name, sizeof name - 1);
            const QString path = QFile::decodeName(QByteArray(name, size > 0 ? int(size) : 0));
            if (ownFileSynced == 0 &&
                (path.startsWith(ownFiles) || path.startsWith(QFileInfo(own).canonicalFilePath() + u'/')))
                ownFileSynced = syncs;
        };
        Start({AppDocuments::kMergingUpload});
        Platform::FileSystem::folderSynced = nullptr;
        Platform::FileSystem::fileSynced = nullptr;
        EXPECT_GT(settingsSynced, 0) << "the settings folder was never synced with the program's folder in it";
        EXPECT_GT(ownFileSynced, 0) << "nothing was written in the program's folder";
        EXPECT_LT(settingsSynced, ownFileSynced) << "a file in the program's folder was synced before the folder "
                                                    "that holds it";
        EXPECT_TRUE(heldThen.isEmpty()) << heldThen.join(u',').toStdString();
        EXPECT_EQ(Globals::numEntries, 3);
        SaveByMenu();
        for (const char* entry : {kLogEntry, kEntry1, kEntry2})
            EXPECT_EQ(OnDisk(entry), 1) << entry;
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    }
}

} // namespace
