// The upload taken at start while a handheld may still write it where the system cannot tell, and what
// each start says of the entries it did not merge. The handheld is a process of its own that writes
// "Palm Log" (or, once told, the file the program took) in pauses; a program that must be an ordinary
// user to meet what it meets (another user's file, a folder it may not search or change) is a process of
// its own that gives up the superuser's rights first; a program killed part way is one too. Each case
// looks at what the athlete keeps: every entry the handheld wrote once in the saved log, never only in
// "Palm Log (previous)", and a message that says what became of the entries and what to do.

#include "ChildProgram.h"
#include "LogFileTestSupport.h"
#include "MessagesHeard.h"
#include "UploadStartsFixture.h"
#include "app/AppDocuments.h"
#include "app/LogFile.h"
#include "app/MergeFile.h"
#include "handheld/HandheldSteps.h"
#include "handheld/MergedCopies.h"
#include "handheld/TakeUpload.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/FileSystem.h"
#include "platform/PreferencesFolder.h"
#include "support/gui/MenuChoice.h"

#include <QDir>
#include <QFile>
#include <QProcess>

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
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace LogFileTest;

namespace {

using std::chrono::milliseconds;

const char* const kEntry1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kEntry2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";
const char* const kLogEntry = "03/05/06\tTR\t3M\t\t\tlog A\t";
const char* const kTyped = "03/08/06\tTR\t4M\t\t\ttyped by the athlete\t";

// The ordinary user a program plays where permissions matter (nobody).
constexpr uid_t kOrdinaryUser = kOrdinaryUserId;

QString Shown(const QString& folder)
{
    return QDir::toNativeSeparators(folder);
}

// The entries of an upload or a log, each without its line end.
QStringList LinesOf(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).split(u'\r', Qt::SkipEmptyParts);
}

// Whether `said` is the message `form` with something in place of its one "\x01", and what.
std::optional<QString> Fits(const QString& said, const QString& form)
{
    const qsizetype at = form.indexOf(QChar(1));
    const QString head = form.left(at);
    const QString tail = form.mid(at + 1);
    if (at < 0 || said.size() <= head.size() + tail.size() || !said.startsWith(head) || !said.endsWith(tail))
        return std::nullopt;
    return said.mid(head.size(), said.size() - head.size() - tail.size());
}

// Messages as plain text, for failure messages.
std::vector<std::string> Texts(const QStringList& messages)
{
    std::vector<std::string> texts;
    for (const QString& message : messages)
        texts.push_back(message.toStdString());
    return texts;
}

std::string Joined(const QStringList& messages)
{
    return messages.isEmpty() ? std::string("(nothing)") : messages.join(QStringLiteral("\n  ")).toStdString();
}

// ---- The handheld ----

// The entry numbered `k` that the handheld writes, with its line end.
QByteArray HandheldEntry(int k)
{
    return QStringLiteral("03/%1/06\tTR\t%2M\t\t\twritten by the handheld %3\t\r")
        .arg(k % 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(k % 9 + 1)
        .arg(k)
        .toUtf8();
}

// The handheld's first `count` entries.
QByteArray HandheldEntries(int count)
{
    QByteArray bytes;
    for (int k = 0; k < count; ++k)
        bytes += HandheldEntry(k);
    return bytes;
}

// Tells the handheld, through its two named pipes, to go on with the file `file` (empty: the one it
// holds), and waits for its answer. Used by the test and by a program in a process of its own alike.
bool TellHandheld(const QString& goPipe, const QString& answerPipe, const QString& file)
{
    // The answer's pipe is held open before the word goes: a handheld that answers and ends at once
    // takes its answer with it from a pipe that no one else holds open.
    const int answer = ::open(QFile::encodeName(answerPipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (answer < 0)
        return false;
    const int go = ::open(QFile::encodeName(goPipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (go < 0) {
        ::close(answer);
        return false;
    }
    // A handheld gone meanwhile is no reason to end the program that tells it.
    sigset_t pipeSignal;
    sigset_t before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    const QByteArray line = QFile::encodeName(file) + '\n';
    const bool sent = ::write(go, line.constData(), size_t(line.size())) == line.size();
    if (!sent && errno == EPIPE) {
        const timespec now{};
        ::sigtimedwait(&pipeSignal, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(go);
    if (!sent) {
        ::close(answer);
        return false;
    }
    // The handheld answers in a moment; a minute only keeps a broken case from waiting for ever.
    char c = 'n';
    pollfd ready{answer, POLLIN, 0};
    int polled = 0;
    while ((polled = ::poll(&ready, 1, 60000)) < 0 && errno == EINTR) {
    }
    const bool answered = polled > 0 && ::read(answer, &c, 1) == 1 && c == 'y';
    ::close(answer);
    return answered;
}

// The handheld writing its entries (HandheldEntry 0, 1, ...) in a process of its own, as its sync
// program does: it opens a file and holds it, or opens it for each entry; it may wait until it is told
// which file to write (TellHandheld), and answer once it has opened it or once its first entries are
// written; then it writes the rest in pauses. The program it writes for does not stop it: a handheld
// with a number of entries to write writes them all, whatever the word; one that writes until told to
// stop finishes the entry it is writing, and one that holds its file until then lets it go.
class Handheld
{
public:
    struct How
    {
        QString holds;                  // opened for writing at once, before anything else ("": none)
        QString opensEach;              // opened for each entry and closed after it ("": none)
        bool waitsToBeTold = false;     // writes only once told; told a file, it opens that one
        bool answersOnceOpen = false;   // answers as soon as the file is open, before it writes
        int atOnce = 0;                 // entries written at once (once told)
        int later = 0;                  // entries after those, `pause` apart; -1: until told to stop
        milliseconds pause{0};          // before each of those
        bool holdsUntilStopped = false; // keeps its file open once done, until told to stop
    };
    // Answers of Stop() at or above this: it could not write all it meant to.
    static constexpr int kFailed = 200;

    // `pipes`: a folder for its two named pipes, which a program of another user may reach.
    Handheld(const QString& pipes, const How& how) : how_(how)
    {
        goPipe = pipes + QStringLiteral("/handheld go");
        answerPipe = pipes + QStringLiteral("/handheld answer");
        for (const QString& pipe : {goPipe, answerPipe}) {
            QFile::remove(pipe);
            const QByteArray path = QFile::encodeName(pipe);
            if (::mkfifo(path.constData(), 0666) != 0 || ::chmod(path.constData(), 0666) != 0)
                return;
        }
        for (int k = 0; k < kFailed; ++k) {
            ends_.push_back(entries_.size());
            entries_ += HandheldEntry(k);
        }
        ends_.push_back(entries_.size());
        int ready[2] = {-1, -1};
        if (::pipe2(stop_, O_CLOEXEC) != 0 || ::pipe2(ready, O_CLOEXEC) != 0)
            return;
        // Nothing that allocates runs in the forked process: another thread may have held the
        // allocator's lock at the fork.
        const QByteArray holds = QFile::encodeName(how.holds);
        const QByteArray opensEach = QFile::encodeName(how.opensEach);
        const QByteArray go = QFile::encodeName(goPipe);
        const QByteArray answer = QFile::encodeName(answerPipe);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(stop_[1]);
            ::close(ready[0]);
            ::_exit(Run(holds.constData(), opensEach.constData(), go.constData(), answer.constData(), ready[1]));
        }
        ::close(ready[1]);
        ::close(stop_[0]);
        stop_[0] = -1;
        char started = 'n';
        started_ = pid_ > 0 && ::read(ready[0], &started, 1) == 1 && started == 'y';
        ::close(ready[0]);
    }
    ~Handheld()
    {
        Stop();
        QFile::remove(goPipe);
        QFile::remove(answerPipe);
    }
    Handheld(const Handheld&) = delete;
    Handheld& operator=(const Handheld&) = delete;

    bool Started() const { return started_; }
    bool Tell(const QString& file = {}) const { return TellHandheld(goPipe, answerPipe, file); }
    // Gives it the word to stop, waits until it ends, and gives how many entries it wrote (kFailed or
    // above: its file was gone, or could not be opened or written). The same answer at every call.
    int Stop()
    {
        // Its end of the pipe closed is the word to stop (it may have ended already).
        if (stop_[1] >= 0) {
            ::close(stop_[1]);
            stop_[1] = -1;
        }
        if (pid_ > 0) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            pid_ = -1;
            written_ = WIFEXITED(status) ? WEXITSTATUS(status) : kFailed + 50;
        }
        return written_;
    }
    QString goPipe;
    QString answerPipe;

private:
    // Waits up to `ms` (-1: for ever) for the word to stop: true once it came.
    bool ToldToStop(int ms) const
    {
        pollfd told{stop_[0], POLLIN, 0};
        int polled = 0;
        while ((polled = ::poll(&told, 1, ms)) < 0 && errno == EINTR) {
        }
        return polled > 0;
    }
    int Run(const char* holds, const char* opensEach, const char* go, const char* answer, int ready)
    {
        int fd = -1;
        if (*holds != 0)
            fd = ::open(holds, O_WRONLY | O_APPEND | O_CLOEXEC);
        const int goFd = how_.waitsToBeTold ? ::open(go, O_RDWR | O_CLOEXEC) : -1;
        const int answerFd = how_.waitsToBeTold ? ::open(answer, O_RDWR | O_CLOEXEC) : -1;
        const bool ok = (*holds == 0 || fd >= 0) && (!how_.waitsToBeTold || (goFd >= 0 && answerFd >= 0));
        (void)!::write(ready, ok ? "y" : "n", 1);
        ::close(ready);
        if (!ok)
            return kFailed + 1;
        const auto say = [answerFd](const char* word) { (void)!::write(answerFd, word, 1); };
        if (how_.waitsToBeTold) {
            pollfd either[2] = {{goFd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            while (::poll(either, 2, -1) < 0 && errno == EINTR) {
            }
            if ((either[0].revents & POLLIN) == 0)
                return 0;
            char file[4096] = {};
            std::size_t size = 0;
            char c = 0;
            while (size + 1 < sizeof file && ::read(goFd, &c, 1) == 1 && c != '\n')
                file[size++] = c;
            if (size > 0) {
                if (fd >= 0)
                    ::close(fd);
                fd = ::open(file, O_WRONLY | O_APPEND | O_CLOEXEC);
                if (fd < 0) {
                    say("n");
                    return kFailed + 1;
                }
            }
            if (how_.answersOnceOpen)
                say("y");
        }
        int count = 0;
        const auto put = [&] {
            const int to = *opensEach != 0 ? ::open(opensEach, O_WRONLY | O_APPEND | O_CLOEXEC) : fd;
            if (to < 0)
                return false;
            const std::size_t from = std::size_t(ends_[std::size_t(count)]);
            const std::size_t size = std::size_t(ends_[std::size_t(count) + 1]) - from;
            const bool done = ::write(to, entries_.constData() + from, size) == ssize_t(size);
            if (*opensEach != 0)
                ::close(to);
            count += done ? 1 : 0;
            return done;
        };
        const bool answers = how_.waitsToBeTold && !how_.answersOnceOpen;
        for (int i = 0; i < how_.atOnce; ++i) {
            if (!put()) {
                if (answers)
                    say("n");
                return kFailed;
            }
        }
        if (answers)
            say("y");
        bool stopped = false;
        for (int i = 0; (how_.later < 0 || i < how_.later) && count + 1 < kFailed; ++i) {
            if (how_.later >= 0) {
                timespec pause{time_t(how_.pause.count() / 1000), long(how_.pause.count() % 1000) * 1000000L};
                while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
                }
            } else if ((stopped = ToldToStop(int(how_.pause.count())))) {
                break;
            }
            if (!put())
                return kFailed;
        }
        if (how_.holdsUntilStopped && !stopped)
            ToldToStop(-1);
        if (fd >= 0)
            ::close(fd);
        return count;
    }

    How how_;
    QByteArray entries_;
    std::vector<qsizetype> ends_;
    pid_t pid_ = -1;
    int stop_[2] = {-1, -1};
    bool started_ = false;
    int written_ = -1;
};

// ---- A start of the program in a process of its own ----

// What it is told through its environment.
struct OwnProcessStart
{
    QString prefs{};
    QString palm{};
    QString log{};
    bool ordinaryUser = false; // it runs as the ordinary user, without the superuser's rights
    QString killAt{};          // a step of HandheldSteps where it is killed
    QString tellAt{};          // a step of HandheldSteps where it tells the handheld to go on (once)
    QString goPipe{};
    QString answerPipe{};
    bool tellTaken = false; // ... naming the taken file
    int settleMs = 300;
    int mostMs = 3000;
    bool save = false; // saves the log when the start changed it

    QList<std::pair<QString, QString>> Variables() const
    {
        return {{Name("PREFS"), prefs},
                {Name("PALM"), palm},
                {Name("LOG"), log},
                {Name("ORDINARY_USER"), ordinaryUser ? QStringLiteral("1") : QString()},
                {Name("KILL_AT"), killAt},
                {Name("TELL_AT"), tellAt},
                {Name("GO"), goPipe},
                {Name("ANSWER"), answerPipe},
                {Name("TELL_TAKEN"), tellTaken ? QStringLiteral("1") : QString()},
                {Name("SETTLE_MS"), QString::number(settleMs)},
                {Name("MOST_MS"), QString::number(mostMs)},
                {Name("SAVE"), save ? QStringLiteral("1") : QString()}};
    }
    static OwnProcessStart FromEnvironment()
    {
        const auto get = [](const char* key) { return qEnvironmentVariable(Name(key).toLatin1().constData()); };
        OwnProcessStart run;
        run.prefs = get("PREFS");
        run.palm = get("PALM");
        run.log = get("LOG");
        run.ordinaryUser = !get("ORDINARY_USER").isEmpty();
        run.killAt = get("KILL_AT");
        run.tellAt = get("TELL_AT");
        run.goPipe = get("GO");
        run.answerPipe = get("ANSWER");
        run.tellTaken = !get("TELL_TAKEN").isEmpty();
        run.settleMs = get("SETTLE_MS").toInt();
        run.mostMs = get("MOST_MS").toInt();
        run.save = !get("SAVE").isEmpty();
        return run;
    }

private:
    static QString Name(const char* key) { return QStringLiteral("STRIVELOG_WRITERS_CHILD_") + QLatin1String(key); }
};

const QByteArray kSaidMark = "[ said ] ";
const QByteArray kSaidAtSaveMark = "[ said at save ] ";
const QByteArray kEntriesMark = "[ entries ] ";

// The taken file in the Palm folder `palm`, when there is one.
QString TakenFile(const QString& palm)
{
    const QStringList taken =
        QDir(palm).entryList({QStringLiteral(".Palm Log.strivelog-taken-*")}, QDir::Files | QDir::Hidden);
    return taken.isEmpty() ? QString() : palm + taken.first();
}

// The superuser's rights given up for good, as a user's own program runs: the ordinary user's ids,
// no other groups.
// A child started as the ordinary user (AsOrdinaryUser) cannot take the superuser's rights back.
void CheckOrdinaryUser()
{
    ASSERT_EQ(::geteuid(), kOrdinaryUserId);
    ASSERT_NE(::setuid(0), 0) << "the superuser's rights could be taken back";
}

void Print(const QByteArray& mark, const QByteArray& text)
{
    const QByteArray line = mark + text + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

class UploadWritersChild : public WindowLogFixture
{
protected:
    void TearDown() override
    {
        App::WaitForSave();
        HandheldSteps::reached = nullptr;
        TakeUpload::settleTime = milliseconds(1000);
        TakeUpload::mostWait = milliseconds(10000);
        WindowLogFixture::TearDown();
    }
};

// One start of the program on its default log, with every message it puts written on its output.
TEST_F(UploadWritersChild, DISABLED_OneStart)
{
    const OwnProcessStart run = OwnProcessStart::FromEnvironment();
    ASSERT_FALSE(run.log.isEmpty()) << "run by UploadWriters only";
    if (run.ordinaryUser) {
        ASSERT_NO_FATAL_FAILURE(CheckOrdinaryUser());
    }
    TakeUpload::settleTime = milliseconds(run.settleMs);
    TakeUpload::mostWait = milliseconds(run.mostMs);
    Platform::SetPreferencesFolder(run.prefs);
    app->Open();
    Globals::palmFolder = run.palm;
    Globals::defaultLog = run.log;
    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    bool told = false;
    HandheldSteps::reached = [&](const QString& step) {
        if (step == run.killAt) {
            std::raise(SIGKILL);
            std::abort();
        }
        if (!told && step == run.tellAt) {
            told = true;
            EXPECT_TRUE(TellHandheld(run.goPipe, run.answerPipe, run.tellTaken ? TakenFile(run.palm) : QString()))
                << "the handheld did not answer";
        }
    };
    {
        MessagesHeard heard;
        window->LogOpenTimer_Action();
        HandheldSteps::reached = nullptr;
        for (const QString& message : heard.messages)
            Print(kSaidMark, message.toUtf8().toPercentEncoding());
    }
    EXPECT_EQ(told, !run.tellAt.isEmpty()) << "the program never came to " << run.tellAt.toStdString();
    Print(kEntriesMark, QByteArray::number(Globals::numEntries));
    if (run.save && Globals::modifiedLog) {
        MessagesHeard heard;
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
        EXPECT_FALSE(Globals::modifiedLog);
        for (const QString& message : heard.messages)
            Print(kSaidAtSaveMark, message.toUtf8().toPercentEncoding());
    }
}

// ---- The cases ----

// What a start said, and the entries of its log in memory after it.
struct Heard
{
    QStringList said;
    QStringList saidAtSave;
    int entries = -1;
};

class UploadWriters : public UploadStartsFixture
{
protected:
    void SetUp() override
    {
        WindowLogFixture::SetUp();
        app->Open();
        // The handheld writes in pauses longer than the settle time and shorter than the longest wait.
        TakeUpload::settleTime = milliseconds(300);
        TakeUpload::mostWait = milliseconds(3000);
    }
    void TearDown() override
    {
        Platform::FileSystem::fileSynced = nullptr;
        UploadStartsFixture::TearDown();
    }

    // The folders of a case, under `name` in the test's folder: a Palm folder, a settings folder and a
    // default log holding kLogEntry, used from now on. For the ordinary user they are that user's own
    // (the Palm folder too, unless `palmOwner` says whose it is). False, with `why`, when that user
    // cannot be played here.
    bool MakePlace(const QString& name, bool ordinaryUser = false, uid_t palmOwner = kOrdinaryUser,
                   QString* why = nullptr)
    {
        // Nothing a case before left behind in the program's instruments.
        Platform::FileSystem::failing = nullptr;
        HandheldSteps::reached = nullptr;
        palmSetting.reset();
        root = dir.filePath(name);
        prefs = root + QStringLiteral("/Settings");
        palm = root + QStringLiteral("/Palm/");
        log = root + QStringLiteral("/Default.kov");
        upload = TakeUpload::UploadPath(palm);
        previous = TakeUpload::PreviousPath(palm);
        for (const QString& folder : {prefs, palm, root + QStringLiteral("/tmp"), root + QStringLiteral("/home")})
            EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
        WriteBytes(log, RunningLog({kLogEntry}));
        Platform::SetPreferencesFolder(prefs);
        Globals::palmFolder = palm;
        Globals::defaultLog = log;
        if (!ordinaryUser)
            return true;
        QString reason;
        if (::geteuid() != 0)
            reason = QStringLiteral("not the superuser: no file can be given to another user here");
        // The test's folder may be passed through by anyone; the case's own folder is the user's.
        const auto give = [&](const QString& path, uid_t owner) {
            if (reason.isEmpty() && ::chown(QFile::encodeName(path).constData(), owner, owner) != 0)
                reason = QStringLiteral("\"%1\" cannot be given to another user (%2)").arg(path, std::strerror(errno));
        };
        if (reason.isEmpty() && ::chmod(QFile::encodeName(dir.path()).constData(), 0711) != 0)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        for (const QString& path : {root, prefs, root + QStringLiteral("/tmp"), root + QStringLiteral("/home"), log})
            give(path, kOrdinaryUser);
        give(palm, palmOwner);
        if (reason.isEmpty() && !OrdinaryUserReaches(prefs))
            reason = QStringLiteral("the ordinary user cannot reach the test's folder \"%1\"").arg(root);
        if (why)
            *why = reason;
        return reason.isEmpty();
    }
    // Whether the ordinary user may write in `folder`.
    static bool OrdinaryUserReaches(const QString& folder)
    {
        const QByteArray path = QFile::encodeName(folder);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const bool became =
                ::setgroups(0, nullptr) == 0 && ::setgid(kOrdinaryUser) == 0 && ::setuid(kOrdinaryUser) == 0;
            ::_exit(became && ::access(path.constData(), W_OK | X_OK) == 0 ? 0 : 1);
        }
        int status = 0;
        while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // A start of the program in this process, as a new App object, with every message it shows; saved
    // when `save` and the start changed the log. At `tellAt` it tells the handheld to go on (naming the
    // taken file when `tellTaken`).
    Heard StartHere(bool save, const QString& tellAt = {}, Handheld* handheld = nullptr, bool tellTaken = false)
    {
        Restart();
        if (palmSetting)
            Globals::palmFolder = *palmSetting;
        Heard heard;
        bool told = false;
        if (!tellAt.isEmpty()) {
            HandheldSteps::reached = [&](const QString& step) {
                if (told || step != tellAt)
                    return;
                told = true;
                EXPECT_TRUE(handheld->Tell(tellTaken ? TakenFile(palm) : QString())) << "the handheld did not answer";
            };
        }
        {
            MessagesHeard said;
            window->LogOpenTimer_Action();
            heard.said = said.messages;
        }
        HandheldSteps::reached = nullptr;
        EXPECT_EQ(told, !tellAt.isEmpty()) << "the program never came to " << tellAt.toStdString();
        heard.entries = Globals::numEntries;
        if (save && Globals::modifiedLog) {
            MessagesHeard said;
            ChooseMenuItem("FileMenu", "FileSave");
            App::WaitForSave();
            heard.saidAtSave = said.messages;
            EXPECT_FALSE(Globals::modifiedLog);
        }
        return heard;
    }
    // A start in a process of its own over this case's folders (and a kill, when `run` asks for one).
    Heard StartThere(OwnProcessStart run, bool killed = false) const
    {
        run.prefs = prefs;
        run.palm = palm;
        run.log = log;
        run.settleMs = int(TakeUpload::settleTime.count());
        run.mostMs = int(TakeUpload::mostWait.count());
        QList<std::pair<QString, QString>> variables = run.Variables();
        variables.append({QStringLiteral("HOME"), root + QStringLiteral("/home")});
        const std::unique_ptr<QProcess> child =
            StartChildProgram(QStringLiteral("UploadWritersChild.DISABLED_OneStart"), root + QStringLiteral("/tmp"),
                              variables, run.ordinaryUser);
        child->waitForFinished(-1);
        const QByteArray output = child->readAll();
        FinishChildProgram(*child, killed, output);
        Heard heard;
        for (const QByteArray& line : output.split('\n')) {
            if (line.startsWith(kSaidMark))
                heard.said << QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(kSaidMark.size())));
            if (line.startsWith(kSaidAtSaveMark))
                heard.saidAtSave << QString::fromUtf8(
                    QByteArray::fromPercentEncoding(line.mid(kSaidAtSaveMark.size())));
            if (line.startsWith(kEntriesMark))
                heard.entries = line.mid(kEntriesMark.size()).toInt();
        }
        return heard;
    }

    // Waits until the file's times lie further back than the longest wait and the coarsest file-system
    // clock: a start takes a file that old at its first look, even where no lease can tell whether a
    // program holds it open.
    void WaitUntilOld(const QString& path) const
    {
        const qint64 old = (TakeUpload::mostWait + TakeUpload::clockStep + milliseconds(300)).count();
        for (;;) {
            struct stat st
            {
            };
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << std::strerror(errno);
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            const timespec& latest = std::max(st.st_mtim, st.st_ctim, [](const timespec& a, const timespec& b) {
                return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
            });
            const qint64 ago =
                (qint64(now.tv_sec) - qint64(latest.tv_sec)) * 1000 + (now.tv_nsec - latest.tv_nsec) / 1000000;
            if (ago >= old)
                return;
            std::this_thread::sleep_for(milliseconds(std::min<qint64>(old - ago, 200)));
        }
    }

    // The saved log holds each entry of `bytes` once, and kLogEntry.
    void ExpectEachOnceOnDisk(const QByteArray& bytes) const
    {
        EXPECT_EQ(OnDisk(kLogEntry), 1);
        for (const QString& entry : LinesOf(bytes))
            EXPECT_EQ(OnDisk(entry.toUtf8().constData()), 1) << entry.toStdString();
    }
    // Nothing of an upload left anywhere: no "Palm Log", nothing hidden in the Palm folder, no copy.
    void ExpectAllPutAway() const
    {
        EXPECT_FALSE(QFileInfo::exists(upload));
        EXPECT_TRUE(OthersInPalm().isEmpty()) << OthersInPalm().join(u',').toStdString();
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    }

    // The folders of a case of a table, as MakePlace makes them; false, with a note of why, when the
    // case cannot be played here.
    bool Playable(const char* what, bool ordinaryUser, uid_t palmOwner = kOrdinaryUser)
    {
        QString why;
        if (MakePlace(QString::fromLatin1(what), ordinaryUser, palmOwner, &why))
            return true;
        std::printf("[   NOTE   ] \"%s\" is not played: %s\n", what, why.toLocal8Bit().constData());
        return false;
    }
    // No lease tells the program that a handheld writes: the system refuses the ordinary user a lease on
    // another user's file, and the seam refuses it outright otherwise.
    static void NoLeaseTells(bool ordinaryUser)
    {
        if (!ordinaryUser) {
            Platform::FileSystem::failing = [](const char* call) {
                return std::strcmp(call, "lease") == 0 ? EACCES : 0;
            };
        }
    }
    // A start as the ordinary user in a process of its own, or one in this process.
    Heard StartAs(bool ordinaryUser, bool save)
    {
        return ordinaryUser ? StartThere({.ordinaryUser = true, .save = save}) : StartHere(save);
    }
    // A later start merged the upload `whole` and its log was saved: each entry once on disk, "Palm Log
    // (previous)" holding the upload, nothing of it left anywhere else.
    void ExpectMergedOnce(const Heard& later, const QByteArray& whole) const
    {
        EXPECT_EQ(Texts(later.said), Texts(QStringList{AppDocuments::kMergingUpload}));
        ExpectEachOnceOnDisk(whole);
        EXPECT_EQ(ReadBytes(previous).toStdString(), whole.toStdString());
        ExpectAllPutAway();
    }

    QString root;
    QString prefs;
    std::optional<QString> palmSetting; // the Palm folder set, when it is not the case's own
};

// ---- A handheld the lease cannot see ----

TEST_F(UploadWriters, AWriterTheLeaseCannotSeeKeepsPalmLogUntilItStops)
{
    // The handheld appends an entry every 0.8 s, longer than the settle time, for longer than the
    // longest wait, where no lease tells the program that it writes: another user's program writes
    // "Palm Log" (the lease refused to an ordinary user), or the lease is refused outright. The start
    // waits the longest wait, takes nothing and says so; once the handheld is done, a later start
    // merges every entry it wrote, once.
    struct Case
    {
        const char* what;
        bool ordinaryUser; // the program is an ordinary user, "Palm Log" another user's file
        bool holdsOpen;    // the handheld holds the file open, or opens it for each entry
    };
    const Case cases[] = {
        {"the lease refused, the handheld opening the file for each entry", false, false},
        {"another user's file, held open by its writer, the program an ordinary user", true, true},
    };
    const QByteArray first = Lines({kEntry1, kEntry2});
    const auto play = [&](const Case& c) {
        if (!Playable(c.what, c.ordinaryUser))
            return;
        // "Palm Log" is the superuser's, another user to the ordinary one.
        WriteBytes(upload, first);
        NoLeaseTells(c.ordinaryUser);
        // Seven entries, 0.8 s apart: it writes for longer than the start waits.
        Handheld::How how;
        how.later = 7;
        how.pause = milliseconds(800);
        (c.holdsOpen ? how.holds : how.opensEach) = upload;
        Handheld handheld(root, how);
        ASSERT_TRUE(handheld.Started()) << std::strerror(errno);
        const Heard heard = StartAs(c.ordinaryUser, false);
        const int written = handheld.Stop();
        Platform::FileSystem::failing = nullptr;
        EXPECT_EQ(Texts(heard.said),
                  Texts(QStringList{AppDocuments::kUploadStillWritten.arg(AppDocuments::kStillChanging)}));
        ASSERT_EQ(written, 7) << "\"Palm Log\" was gone while the handheld wrote it";
        // Untouched: "Palm Log" holds all the handheld wrote, nothing was taken or merged.
        const QByteArray whole = first + HandheldEntries(written);
        EXPECT_EQ(ReadBytes(upload).toStdString(), whole.toStdString());
        EXPECT_FALSE(QFileInfo::exists(previous));
        EXPECT_TRUE(OthersInPalm().isEmpty()) << OthersInPalm().join(u',').toStdString();
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
        EXPECT_EQ(heard.entries, 1);
        EXPECT_EQ(ReadBytes(log).toStdString(), RunningLog({kLogEntry}).toStdString());

        // The handheld is done. Still no lease tells: the file is taken once it has long been still.
        NoLeaseTells(c.ordinaryUser);
        WaitUntilOld(upload);
        const Heard later = StartAs(c.ordinaryUser, true);
        Platform::FileSystem::failing = nullptr;
        EXPECT_EQ(later.entries, 1 + 2 + written);
        ExpectMergedOnce(later, whole);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c);
    }
}

// ---- The taken file changes after the take ----

TEST_F(UploadWriters, WhatAWriterAddsAfterTheFirstCopyIsMergedOnceOrWaits)
{
    // The handheld opened "Palm Log" before the take and holds it, where no lease can tell: the start
    // takes the file (long still) at once. Right after the first copy, the handheld appends entries in
    // pauses. Either the start copies every one and merges them, or its wait ends while the file is
    // still written: then the taken file stays hidden in the Palm folder, nothing of it only in "Palm
    // Log (previous)", and a later start merges it whole. Each entry once in the saved log.
    struct Case
    {
        const char* what;
        bool ordinaryUser;
    };
    const Case cases[] = {
        {"the lease refused", false},
        {"another user's file, the program an ordinary user", true},
    };
    const QByteArray first = Lines({kEntry1, kEntry2});
    // Every case's "Palm Log" first, then one wait until they are all long still.
    std::vector<const Case*> played;
    for (const Case& c : cases) {
        if (!Playable(c.what, c.ordinaryUser))
            continue;
        WriteBytes(upload, first);
        played.push_back(&c);
    }
    for (const Case* c : played) {
        MakePlace(QString::fromLatin1(c->what), c->ordinaryUser);
        WaitUntilOld(upload);
    }
    const auto play = [&](const Case* c) {
        MakePlace(QString::fromLatin1(c->what), c->ordinaryUser);
        NoLeaseTells(c->ordinaryUser);
        Handheld::How how;
        how.holds = upload;
        how.waitsToBeTold = true;
        how.atOnce = 1;
        how.later = 3;
        how.pause = milliseconds(500);
        Handheld handheld(root, how);
        ASSERT_TRUE(handheld.Started()) << std::strerror(errno);
        const QString copied = QStringLiteral("upload copied");
        Heard heard;
        if (c->ordinaryUser) {
            heard = StartThere({.ordinaryUser = true,
                                .tellAt = copied,
                                .goPipe = handheld.goPipe,
                                .answerPipe = handheld.answerPipe,
                                .save = true});
        } else {
            heard = StartHere(true, copied, &handheld);
        }
        const int written = handheld.Stop();
        Platform::FileSystem::failing = nullptr;
        ASSERT_LT(written, Handheld::kFailed);
        EXPECT_GE(written, 1);
        const QByteArray whole = first + HandheldEntries(written);
        std::printf("[   NOTE   ] the start %s\n", heard.said == QStringList{AppDocuments::kMergingUpload}
                                                       ? "merged every entry"
                                                       : "left the taken file for a later start");
        if (heard.said == QStringList{AppDocuments::kMergingUpload}) {
            // Every entry copied before the taken file was put away.
            EXPECT_EQ(heard.entries, 1 + 2 + written);
            EXPECT_EQ(ReadBytes(previous).toStdString(), whole.toStdString());
            ExpectEachOnceOnDisk(whole);
        } else {
            EXPECT_EQ(Texts(heard.said), Texts(QStringList{AppDocuments::kTakenStillWritten}));
            // Still hidden in the Palm folder with all the handheld wrote; nothing merged.
            const QString taken = TakenFile(palm);
            ASSERT_FALSE(taken.isEmpty()) << OthersInPalm().join(u',').toStdString();
            EXPECT_EQ(ReadBytes(taken).toStdString(), whole.toStdString());
            EXPECT_FALSE(QFileInfo::exists(previous));
            EXPECT_EQ(heard.entries, 1);
            EXPECT_EQ(ReadBytes(log).toStdString(), RunningLog({kLogEntry}).toStdString());
            NoLeaseTells(c->ordinaryUser);
            WaitUntilOld(taken);
            const Heard later = StartAs(c->ordinaryUser, true);
            Platform::FileSystem::failing = nullptr;
            EXPECT_EQ(Texts(later.said), Texts(QStringList{AppDocuments::kMergingUpload}));
            EXPECT_EQ(ReadBytes(previous).toStdString(), whole.toStdString());
            ExpectEachOnceOnDisk(whole);
        }
        ExpectAllPutAway();
    };
    for (const Case* c : played) {
        SCOPED_TRACE(c->what);
        play(c);
    }
}

TEST_F(UploadWriters, ASecondCopyThatFailsLeavesTheTakenFileHidden)
{
    // Right after the first copy the handheld appends 100 entries to the taken file; the second copy of
    // it then fails, the program's folder full. The taken file is not put away: it stays hidden in the
    // Palm folder with every entry, the start says no copy was kept, and the next start, with room
    // again, merges all once; nothing is only in "Palm Log (previous)".
    const char* const calls[] = {"write", "sync"};
    const QByteArray first = Lines({kEntry1, kEntry2});
    const auto play = [&](const char* call) {
        MakePlace(QStringLiteral("second copy's ") + QLatin1String(call));
        WriteBytes(upload, first);
        Handheld::How how;
        how.waitsToBeTold = true;
        how.atOnce = 100;
        Handheld handheld(root, how);
        ASSERT_TRUE(handheld.Started()) << std::strerror(errno);
        bool armed = false;
        bool failed = false;
        Platform::FileSystem::failing = [&](const char* made) {
            if (!armed || std::strcmp(made, call) != 0)
                return 0;
            armed = false;
            failed = true;
            return ENOSPC;
        };
        Restart();
        Heard heard;
        bool told = false;
        HandheldSteps::reached = [&](const QString& step) {
            if (told || step != QLatin1String("upload copied"))
                return;
            told = true;
            EXPECT_TRUE(handheld.Tell(TakenFile(palm))) << "the handheld did not answer";
            armed = true;
        };
        {
            MessagesHeard said;
            window->LogOpenTimer_Action();
            heard.said = said.messages;
        }
        HandheldSteps::reached = nullptr;
        Platform::FileSystem::failing = nullptr;
        const int written = handheld.Stop();
        EXPECT_TRUE(told);
        EXPECT_TRUE(failed) << "no second copy was written";
        ASSERT_EQ(written, 100);
        const QByteArray whole = first + HandheldEntries(written);
        EXPECT_EQ(Texts(heard.said), Texts(QStringList{AppDocuments::kUploadNotCopied.arg(
                                         AppDocuments::kNoOwnCopy.arg(Platform::FileSystem::Reason(ENOSPC)))}));
        EXPECT_FALSE(QFileInfo::exists(previous)) << "the taken file was put away after its copy failed";
        const QString taken = TakenFile(palm);
        ASSERT_FALSE(taken.isEmpty()) << OthersInPalm().join(u',').toStdString();
        EXPECT_EQ(ReadBytes(taken).toStdString(), whole.toStdString());
        EXPECT_EQ(Globals::numEntries, 1);
        EXPECT_FALSE(Globals::modifiedLog);

        const Heard later = StartHere(true);
        EXPECT_EQ(later.entries, 1 + 2 + 100);
        ExpectMergedOnce(later, whole);
        Restart();
        Start({});
    };
    for (const char* call : calls) {
        SCOPED_TRACE(std::string("the second copy's ") + call + " fails");
        play(call);
    }
}

TEST_F(UploadWriters, AWriterThatOpensPalmLogJustBeforeTheTakeIsMergedOnce)
{
    // The handheld opens "Palm Log" after the program's last look for writers, right before the take's
    // rename, and writes into it afterwards, in pauses longer than the settle time: what it writes is in
    // the taken file. The start merges it all, or leaves the taken file hidden for a later start; each
    // entry ends in the log once, never only in "Palm Log (previous)".
    struct Case
    {
        const char* what;
        int entries;
    };
    const Case cases[] = {
        {"one entry after a pause", 1},
        {"three entries, a pause before each", 3},
    };
    const QByteArray first = Lines({kEntry1, kEntry2});
    const auto play = [&](const Case& c) {
        MakePlace(QString::fromLatin1(c.what));
        WriteBytes(upload, first);
        Handheld::How how;
        how.waitsToBeTold = true;
        how.answersOnceOpen = true;
        how.later = c.entries;
        how.pause = milliseconds(500);
        Handheld handheld(root, how);
        ASSERT_TRUE(handheld.Started()) << std::strerror(errno);
        // The moment: the first rename while "Palm Log" is there (the take's, or the one that puts the
        // take's note in place just before it).
        bool told = false;
        Platform::FileSystem::failing = [&](const char* call) {
            if (!told && std::strcmp(call, "rename") == 0 && QFileInfo::exists(upload)) {
                told = true;
                EXPECT_TRUE(handheld.Tell(upload)) << "the handheld did not answer";
            }
            return 0;
        };
        const Heard heard = StartHere(true);
        Platform::FileSystem::failing = nullptr;
        const int written = handheld.Stop();
        EXPECT_TRUE(told) << "the program renamed nothing while \"Palm Log\" was there";
        ASSERT_EQ(written, c.entries);
        const QByteArray whole = first + HandheldEntries(written);
        std::printf("[   NOTE   ] the start %s\n", heard.said == QStringList{AppDocuments::kMergingUpload}
                                                       ? "merged every entry"
                                                       : "left the taken file for a later start");
        if (heard.said != QStringList{AppDocuments::kMergingUpload}) {
            EXPECT_EQ(Texts(heard.said), Texts(QStringList{AppDocuments::kTakenStillWritten}));
            const QString taken = TakenFile(palm);
            ASSERT_FALSE(taken.isEmpty()) << OthersInPalm().join(u',').toStdString();
            EXPECT_EQ(ReadBytes(taken).toStdString(), whole.toStdString());
            EXPECT_FALSE(QFileInfo::exists(previous));
            const Heard later = StartHere(true);
            EXPECT_EQ(Texts(later.said), Texts(QStringList{AppDocuments::kMergingUpload}));
        }
        EXPECT_EQ(ReadBytes(previous).toStdString(), whole.toStdString());
        ExpectEachOnceOnDisk(whole);
        ExpectAllPutAway();
        Restart();
        Start({});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c);
    }
}

// ---- What a start says ----

TEST_F(UploadWriters, MergingIsSaidOnlyWhenACopyIsKeptAndMerged)
{
    // A start that takes "Palm Log" but keeps no copy of it to merge, or merges nothing of it, never says
    // "Merging entries uploaded from Palm": it says what became of the entries. With the fault gone, the
    // next start merges them once.
    const QByteArray picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0", 29);
    const QByteArray entries = Lines({kEntry1, kEntry2});
    const QString noCopy =
        AppDocuments::kUploadNotCopied.arg(AppDocuments::kNoOwnCopy.arg(Platform::FileSystem::Reason(ENOSPC)));
    std::unique_ptr<Handheld> handheld;
    bool failed = false;
    // The call of `kind` that comes first once `step` is reached fails with `error`.
    const auto failAfter = [&](const char* step, const char* kind, int error) {
        return [&failed, step, kind, error] {
            auto armed = std::make_shared<bool>(false);
            HandheldSteps::reached = [armed, step](const QString& now) {
                if (now == QLatin1String(step))
                    *armed = true;
            };
            Platform::FileSystem::failing = [&failed, armed, kind, error](const char* call) {
                if (!*armed || failed || std::strcmp(call, kind) != 0)
                    return 0;
                failed = true;
                return error;
            };
        };
    };
    struct Case
    {
        const char* what;
        QByteArray upload;
        std::function<void()> arrange; // before the start
        QStringList said;
        bool takenStays; // the taken file stays hidden in the Palm folder
        QStringList later;
    };
    const Case cases[] = {
        {"the settings disk full at the copy's write",
         entries,
         failAfter("upload read", "write", ENOSPC),
         {noCopy},
         true,
         {AppDocuments::kMergingUpload}},
        {"the settings disk full at the copy's sync",
         entries,
         failAfter("upload read", "sync", ENOSPC),
         {noCopy},
         true,
         {AppDocuments::kMergingUpload}},
        {"the Palm folder's sync fails right after the take",
         entries,
         [&] {
             Platform::FileSystem::failing = [&](const char* call) {
                 if (failed || std::strcmp(call, "sync") != 0 || QFileInfo::exists(upload) || TakenFile(palm).isEmpty())
                     return 0;
                 failed = true;
                 return EIO;
             };
         },
         {AppDocuments::kUploadNotCopied.arg(
             AppDocuments::kPalmFolderNotSynced.arg(Platform::FileSystem::Reason(EIO)))},
         true,
         {AppDocuments::kMergingUpload}},
        {"the handheld still holds the taken file when the wait ends",
         entries,
         [&] {
             Handheld::How how;
             how.waitsToBeTold = true;
             how.atOnce = 1;
             how.holdsUntilStopped = true;
             handheld = std::make_unique<Handheld>(root, how);
             ASSERT_TRUE(handheld->Started());
             HandheldSteps::reached = [&](const QString& step) {
                 if (!failed && step == QLatin1String("upload copied")) {
                     failed = true;
                     EXPECT_TRUE(handheld->Tell(TakenFile(palm))) << "the handheld did not answer";
                 }
             };
         },
         {AppDocuments::kTakenStillWritten},
         true,
         {AppDocuments::kMergingUpload}},
        {"a picture, no log",
         picture,
         [&] { failed = true; },
         {MergeFile::Parse(picture, true, QStringLiteral("Palm Log")).message},
         false,
         {}},
    };
    const auto play = [&](const Case& c) {
        MakePlace(QString::fromLatin1(c.what));
        WriteBytes(upload, c.upload);
        failed = false;
        c.arrange();
        Restart();
        {
            MessagesHeard heard;
            window->LogOpenTimer_Action();
            EXPECT_EQ(Texts(heard.messages), Texts(c.said));
        }
        HandheldSteps::reached = nullptr;
        Platform::FileSystem::failing = nullptr;
        EXPECT_TRUE(failed) << "the fault was never played";
        const int written = handheld ? handheld->Stop() : 0;
        handheld.reset();
        ASSERT_LT(written, Handheld::kFailed);
        const QByteArray whole = c.upload + HandheldEntries(written);
        // Nothing merged, "Palm Log" taken.
        EXPECT_EQ(Globals::numEntries, 1);
        EXPECT_FALSE(Globals::modifiedLog);
        EXPECT_FALSE(QFileInfo::exists(upload));
        if (c.takenStays) {
            const QString taken = TakenFile(palm);
            ASSERT_FALSE(taken.isEmpty()) << OthersInPalm().join(u',').toStdString();
            EXPECT_EQ(ReadBytes(taken).toStdString(), whole.toStdString());
            EXPECT_FALSE(QFileInfo::exists(previous));
        } else {
            EXPECT_EQ(ReadBytes(previous).toStdString(), whole.toStdString());
        }
        const Heard later = StartHere(true);
        EXPECT_EQ(Texts(later.said), Texts(c.later));
        if (c.takenStays) {
            EXPECT_EQ(later.entries, 1 + int(LinesOf(whole).size()));
            ExpectEachOnceOnDisk(whole);
        } else {
            EXPECT_EQ(later.entries, 1);
        }
        EXPECT_EQ(ReadBytes(previous).toStdString(), whole.toStdString());
        ExpectAllPutAway();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c);
    }
}

TEST_F(UploadWriters, CopiesWaitingInAFolderThatCannotBeUsedAreTold)
{
    // The upload merged at a start that ended without a save: its copy waits in the program's folder.
    // That folder is then read-only to the ordinary user the program runs as, or a folder "lock" stands
    // in it: the next start cannot merge the copy, and says so, naming the folder. Mended, the start
    // after merges the copy once.
    struct Case
    {
        const char* what;
        bool ordinaryUser;
        std::function<void(const QString& own)> spoil;
        std::function<void(const QString& own)> mend;
        QString cause; // what the message says of the cause
    };
    const auto mode = [](mode_t m) {
        return [m](const QString& own) {
            ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), m), 0) << std::strerror(errno);
        };
    };
    const Case cases[] = {
        {"the program's folder read-only, the program an ordinary user", true, mode(0500), mode(0700),
         Platform::FileSystem::Reason(EACCES)},
        {"a folder named \"lock\" in the program's folder", false,
         [](const QString& own) {
             QFile::remove(own + QStringLiteral("/lock"));
             ASSERT_TRUE(QDir(own).mkdir(QStringLiteral("lock")));
         },
         [](const QString& own) { ASSERT_TRUE(QDir(own).rmdir(QStringLiteral("lock"))); }, QString()},
    };
    const QByteArray entries = Lines({kEntry1, kEntry2});
    const auto play = [&](const Case& c) {
        if (!Playable(c.what, c.ordinaryUser))
            return;
        WriteBytes(upload, entries);
        const Heard merged = StartAs(c.ordinaryUser, false);
        ASSERT_EQ(Texts(merged.said), Texts(QStringList{AppDocuments::kMergingUpload}));
        const QString own = MergedCopies::Folder();
        ASSERT_EQ(OwnFiles().size(), 2) << OwnFiles().join(u',').toStdString();

        c.spoil(own);
        const Heard told = StartAs(c.ordinaryUser, true);
        ASSERT_EQ(told.said.size(), 1) << Joined(told.said);
        const std::optional<QString> cause =
            Fits(told.said.first(), AppDocuments::kCopiesWait.arg(Shown(own), QString(QChar(1))));
        EXPECT_TRUE(cause) << told.said.first().toStdString();
        if (cause && !c.cause.isEmpty()) {
            EXPECT_TRUE(cause->contains(c.cause)) << cause->toStdString();
        }
        if (cause && c.cause.isEmpty()) {
            EXPECT_TRUE(cause->contains(Shown(own + QStringLiteral("/lock")))) << cause->toStdString();
        }
        EXPECT_EQ(told.entries, 1);
        EXPECT_EQ(ReadBytes(log).toStdString(), RunningLog({kLogEntry}).toStdString());

        c.mend(own);
        const Heard later = StartAs(c.ordinaryUser, true);
        EXPECT_EQ(Texts(later.said), Texts(QStringList{AppDocuments::kMergedAgain}));
        ExpectEachOnceOnDisk(entries);
        ExpectAllPutAway();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c);
    }
}

TEST_F(UploadWriters, APalmLogThatCannotBeRenamedIsNamedWithWhatToDo)
{
    // "Palm Log" cannot be renamed: it is another user's in a Palm folder with the sticky bit, or the
    // rename is refused. The message names "Palm Log" and says what to do; "Palm Log" stays as it is,
    // nothing is kept of it. Mended, the next start merges it once.
    const QString refused = AppDocuments::kUploadNotTaken.arg(
        QStringLiteral("\"Palm Log\" could not be renamed in the Palm/iPhone Folder (%1); please make sure Strivelog "
                       "may change files there")
            .arg(Platform::FileSystem::Reason(EPERM)));
    struct Case
    {
        const char* what;
        bool ordinaryUser;
    };
    const Case cases[] = {
        {"the rename refused", false},
        {"a sticky Palm folder, another user's \"Palm Log\", the program an ordinary user", true},
    };
    const QByteArray entries = Lines({kEntry1, kEntry2});
    const auto play = [&](const Case& c) {
        // The sticky folder and "Palm Log" in it are the superuser's, another user to the ordinary one.
        if (!Playable(c.what, c.ordinaryUser, 0))
            return;
        WriteBytes(upload, entries);
        Heard heard;
        if (c.ordinaryUser) {
            ASSERT_EQ(::chmod(QFile::encodeName(palm).constData(), 01777), 0) << std::strerror(errno);
            // No lease tells of another user's file: it is taken once long still.
            WaitUntilOld(upload);
            heard = StartThere({.ordinaryUser = true, .save = true});
        } else {
            // The take's rename: the first while "Palm Log" is there and its note is written.
            bool failed = false;
            Platform::FileSystem::failing = [&](const char* call) {
                if (failed || std::strcmp(call, "rename") != 0 || !QFileInfo::exists(upload) ||
                    QDir(MergedCopies::Folder()).entryList({QStringLiteral("*.note")}, QDir::Files).isEmpty())
                    return 0;
                failed = true;
                return EPERM;
            };
            heard = StartHere(true);
            Platform::FileSystem::failing = nullptr;
            EXPECT_TRUE(failed) << "no rename came once the take's note was written";
        }
        EXPECT_EQ(Texts(heard.said), Texts(QStringList{refused}));
        EXPECT_EQ(ReadBytes(upload).toStdString(), entries.toStdString());
        EXPECT_TRUE(OthersInPalm().isEmpty()) << OthersInPalm().join(u',').toStdString();
        EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
        EXPECT_EQ(heard.entries, 1);

        Heard later;
        if (c.ordinaryUser) {
            ASSERT_EQ(::chown(QFile::encodeName(upload).constData(), kOrdinaryUser, kOrdinaryUser), 0);
            later = StartThere({.ordinaryUser = true, .save = true});
        } else {
            later = StartHere(true);
        }
        ExpectMergedOnce(later, entries);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c);
    }
}

TEST_F(UploadWriters, ALookUpAfterASaveWithoutItsNoteCountsWhatItLookedFor)
{
    // The upload merged, an entry typed, and a save whose note for the copy cannot be written (the
    // settings disk full), and whose removal of the copy is then refused. The next start cannot know
    // whether the saved log holds the copy's entries: it looks for each, finds both, and says so,
    // counting the two it looked for and no others. The saved log holds each once.
    MakePlace(QStringLiteral("note"));
    const QByteArray entries = Lines({kEntry1, kEntry2});
    WriteBytes(upload, entries);
    Restart();
    Start({AppDocuments::kMergingUpload});
    LogModel::InsertAnEntry(QString::fromUtf8(kTyped), false, true);
    Globals::modifiedLog = true;

    // The note is written right after the saved log is synced, before it takes its place; the copy is
    // removed once the log has its place.
    std::atomic<bool> logSynced = false;
    std::atomic<bool> replaced = false;
    std::atomic<bool> noteFailed = false;
    std::atomic<bool> removalFailed = false;
    const QByteArray folder = QFile::encodeName(QFileInfo(log).absolutePath()) + '/';
    Platform::FileSystem::fileSynced = [&](int fd) {
        char name[4096] = {};
        const ssize_t size = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), name, sizeof name - 1);
        const QByteArray path(name, size > 0 ? size : 0);
        if (path.startsWith(folder) && !path.mid(folder.size()).contains('/'))
            logSynced = true;
    };
    LogFile::afterReplace = [&](const QString&) { replaced = true; };
    Platform::FileSystem::failing = [&](const char* call) {
        if (logSynced && !replaced && std::strcmp(call, "sync") == 0 && !noteFailed.exchange(true))
            return ENOSPC;
        if (replaced && std::strcmp(call, "unlink") == 0 && !removalFailed.exchange(true))
            return EACCES;
        return 0;
    };
    {
        MessagesHeard heard;
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
        // The trouble with the note is told once in a run.
        const QString notNoted = AppDocuments::kSaveNotNoted.arg(
            Shown(MergedCopies::Folder()), Platform::FileSystem::Reason(ENOSPC), AppDocuments::kMakeRoom);
        const QString notRemoved = AppDocuments::kCopyNotRemoved.arg(Platform::FileSystem::Reason(EACCES));
        EXPECT_TRUE(heard.messages == QStringList({notNoted, notRemoved}) || heard.messages == QStringList{notRemoved})
            << Joined(heard.messages);
    }
    Platform::FileSystem::failing = nullptr;
    Platform::FileSystem::fileSynced = nullptr;
    LogFile::afterReplace = nullptr;
    EXPECT_TRUE(noteFailed);
    EXPECT_TRUE(removalFailed);
    EXPECT_FALSE(Globals::modifiedLog);
    ExpectEachOnceOnDisk(entries);

    Restart();
    Start({AppDocuments::kLookedFor + AppDocuments::FoundInLog(2, 2)});
    EXPECT_EQ(Globals::numEntries, 4);
    for (const char* entry : {kLogEntry, kEntry1, kEntry2, kTyped})
        EXPECT_EQ(InMemory(entry), 1) << entry;
    if (Globals::modifiedLog)
        SaveByMenu();
    ExpectEachOnceOnDisk(entries);
    EXPECT_EQ(OnDisk(kTyped), 1);
    EXPECT_TRUE(OwnFiles().isEmpty()) << OwnFiles().join(u',').toStdString();
    Restart();
    Start({});
    EXPECT_EQ(Globals::numEntries, 4);
}

TEST_F(UploadWriters, ATakeOutOfReachSaysWhereItsEntriesAreKept)
{
    // A program killed once its copy of the upload is written, the taken file still hidden in the Palm
    // folder. At the next start that folder is out of reach: an empty folder stands at its path (the
    // card out), it is gone and another is set, or the ordinary user the program runs as may not
    // search it. Nothing is merged, and the start says which folder the entries came from and that
    // the program keeps its own copy of them, in which folder. The folder back, the next start merges
    // them once.
    struct Case
    {
        const char* what;
        bool ordinaryUser;
        std::function<void()> away;
        std::function<void()> back;
        std::optional<QString> why; // the reason the message gives, where it is known in advance
    };
    const auto aside = [this] { return QDir::cleanPath(palm) + QStringLiteral(" away"); };
    const Case cases[] = {
        {"an empty folder at its path", false,
         [&] {
             ASSERT_TRUE(QDir().rename(QDir::cleanPath(palm), aside()));
             ASSERT_TRUE(QDir().mkpath(palm));
         },
         [&] {
             ASSERT_TRUE(QDir(palm).isEmpty());
             ASSERT_TRUE(QDir().rmdir(palm));
             ASSERT_TRUE(QDir().rename(aside(), QDir::cleanPath(palm)));
         },
         AppDocuments::kNotThatFolder},
        {"the folder gone, another one set", false,
         [&] {
             ASSERT_TRUE(QDir().rename(QDir::cleanPath(palm), aside()));
             ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Other Palm")));
             palmSetting = root + QStringLiteral("/Other Palm/");
         },
         [&] { ASSERT_TRUE(QDir().rename(aside(), QDir::cleanPath(palm))); }, std::nullopt},
        {"the folder cannot be searched, the program an ordinary user", true,
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(palm).constData(), 0600), 0) << std::strerror(errno); },
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(palm).constData(), 0755), 0) << std::strerror(errno); },
         std::nullopt},
    };
    const QByteArray entries = Lines({kEntry1, kEntry2});
    const auto play = [&](const Case& c) {
        if (!Playable(c.what, c.ordinaryUser))
            return;
        WriteBytes(upload, entries);
        StartThere({.ordinaryUser = c.ordinaryUser, .killAt = QStringLiteral("upload copied")}, true);
        ASSERT_FALSE(TakenFile(palm).isEmpty());
        ASSERT_FALSE(QFileInfo::exists(upload));
        const QString kept = AppDocuments::kKeptOwnCopy.arg(Shown(MergedCopies::Folder()));

        c.away();
        const Heard heard = StartAs(c.ordinaryUser, true);
        if (c.why) {
            EXPECT_EQ(Texts(heard.said),
                      Texts(QStringList{AppDocuments::kTakeWaitsForFolder.arg(Shown(palm), *c.why, kept)}));
        } else {
            ASSERT_EQ(heard.said.size(), 1) << Joined(heard.said);
            EXPECT_TRUE(
                Fits(heard.said.first(), AppDocuments::kTakeWaitsForFolder.arg(Shown(palm), QString(QChar(1)), kept)))
                << heard.said.first().toStdString();
        }
        EXPECT_EQ(heard.entries, 1);
        EXPECT_EQ(ReadBytes(log).toStdString(), RunningLog({kLogEntry}).toStdString());

        c.back();
        palmSetting.reset();
        const Heard later = StartAs(c.ordinaryUser, true);
        ExpectMergedOnce(later, entries);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c);
    }
}

} // namespace
