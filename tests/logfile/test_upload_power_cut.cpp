// A power cut at each step of a start that takes the handheld's upload and of the save after it,
// played against a model of what the disk holds; and, where the machine allows it, a real one.
//
// The model knows only what the program's syncs tell it (Platform::FileSystem::fileSynced and
// folderSynced) and reads the files by itself; it shares nothing with the program. Three folders take
// part: the Palm folder, the program's own folder beside the preferences ("Strivelog Merged Uploads")
// and the log's folder. When a run begins every file in them is on the disk. A file's sync puts its
// bytes as they are then on the disk, for that file (its inode, whatever names it has later); a
// folder's sync puts the names it holds then on the disk. A power cut may undo any of a folder's
// changes of names since its last sync, each on its own (a name made since goes, a name removed or
// renamed away since comes back, a name given to another file names its old one again; the names a
// rename moved a file between are one change), and leaves in every folder each file with the bytes of
// its last sync only (a file never synced since it was made is empty). The changes are found by
// comparing each folder's names at its last sync with its names at the moment of the cut; every
// combination of them is walked at each moment, each outcome that differs once.
//
// The moments: each step of the take and of the merge and save that HandheldSteps::reached names, the
// log just replaced (LogFile::afterReplace), and the end of the run (start, save, quit); a step passed
// more than once (the upload read again) is cut at its first pass. At a moment the files as the cut
// would leave them are kept; the program runs on to the end of its start or save and is forgotten (a
// fresh App, its copies let go); the folders are written as the cut left them. Then the user starts,
// saves and starts again, and every message is answered as it comes: the saved log must hold each
// uploaded entry once and the user's own entry, "Palm Log" must not be back once its entries are in
// the log, and the last start merges nothing. Failures are told once each, with the earliest moment
// and the fewest changes undone that show them.
//
// The real power cut puts the three folders on an ext4 image on a loop device and shuts that file
// system down without flushing its journal (EXT4_IOC_SHUTDOWN, EXT4_GOING_FLAGS_NOLOGFLUSH), then
// mounts it again. It needs the superuser and loop devices, and says why when it is skipped.

#include "LogFileTestSupport.h"
#include "UploadStartsFixture.h"
#include "app/LogFile.h"
#include "handheld/HandheldSteps.h"
#include "handheld/MergedCopies.h"
#include "handheld/TakeUpload.h"
#include "model/Globals.h"
#include "platform/FileSystem.h"
#include "platform/PreferencesFolder.h"
#include "platform/Prompts.h"
#include "support/gui/MenuChoice.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef EXT4_IOC_SHUTDOWN
#define EXT4_IOC_SHUTDOWN _IOR('X', 125, __u32)
#endif
#ifndef EXT4_GOING_FLAGS_NOLOGFLUSH
#define EXT4_GOING_FLAGS_NOLOGFLUSH 0x2
#endif

using namespace LogFileTest;

namespace {

const char* const kOwnEntry = "03/05/06\tTR\t3M\t\t\tthe athlete's own\t";
const char* const kUploaded1 = "03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t";
const char* const kUploaded2 = "03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t";

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Every byte of the file open at fd, read from its start.
QByteArray ReadFrom(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 && at == 0 ? QByteArray() : bytes;
        bytes.append(buffer, qsizetype(got));
        at += got;
    }
}

// What a power cut leaves of three folders' files, from what the syncs put on the disk.
class PowerCutModel
{
public:
    static constexpr int kFolders = 3;
    struct File
    {
        QByteArray bytes;
        mode_t mode = 0600;
        bool operator==(const File&) const = default;
    };
    using Folder = std::map<QByteArray, File>; // by name
    using Image = std::array<Folder, kFolders>;

    PowerCutModel() = default;
    ~PowerCutModel() { End(); }
    PowerCutModel(const PowerCutModel&) = delete;
    PowerCutModel& operator=(const PowerCutModel&) = delete;

    // Everything in the folders (paths without a trailing "/") is on the disk now.
    void Begin(const std::array<QByteArray, kFolders>& folders)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        folders_ = folders;
        for (int i = 0; i < kFolders; ++i) {
            struct stat st
            {
            };
            ids_[i] = ::stat(folders_[i].constData(), &st) == 0 ? Key{st.st_dev, st.st_ino} : Key{};
            names_[i] = NamesNow(i);
            for (const auto& [name, key] : names_[i]) {
                const QByteArray path = folders_[i] + '/' + name;
                const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    bytes_[key] = ReadFrom(fd);
                    ::close(fd);
                }
            }
        }
    }
    // The files are let go.
    void End()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [key, fd] : pins_)
            ::close(fd);
        pins_.clear();
        bytes_.clear();
        for (auto& names : names_)
            names.clear();
    }

    // A file's bytes, as they are now, are on the disk.
    void FileSynced(int fd)
    {
        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return;
        // Read through a descriptor of its own: the program's may be open for writing only.
        const QByteArray through = "/proc/self/fd/" + QByteArray::number(fd);
        const int own = ::open(through.constData(), O_RDONLY | O_CLOEXEC);
        const QByteArray bytes = own >= 0 ? ReadFrom(own) : ReadFrom(fd);
        if (own >= 0)
            ::close(own);
        const Key key{st.st_dev, st.st_ino};
        const std::lock_guard<std::mutex> lock(mutex_);
        bytes_[key] = bytes;
        if (pins_.count(key) == 0) {
            const int pin = ::open(through.constData(), O_PATH | O_CLOEXEC);
            if (pin >= 0)
                pins_[key] = pin;
        }
    }
    // A folder's names, as they are now, are on the disk.
    void FolderSynced(const QByteArray& folder)
    {
        struct stat st
        {
        };
        if (::stat(folder.constData(), &st) != 0)
            return;
        const std::lock_guard<std::mutex> lock(mutex_);
        for (int i = 0; i < kFolders; ++i) {
            if (ids_[i] == Key{st.st_dev, st.st_ino})
                names_[i] = NamesNow(i);
        }
    }

    // What a power cut may leave of the three folders, and which changes of names it undid.
    struct Cut
    {
        int undone = 0; // how many changes of names were undone, in all folders
        QString what;   // which: "-" none
        Image image;
    };

    // Everything a power cut may leave now, each different outcome once, the fewest changes undone
    // first. In each folder, every change of names since its last sync (a name made, removed or given
    // to another file; the names a rename or link moved a file among are one change) may be undone on
    // its own, in any combination with the others.
    std::vector<Cut> Cuts()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::array<Names, kFolders> now;
        std::array<std::vector<Change>, kFolders> changes;
        std::vector<std::pair<int, int>> all; // (folder, change)
        for (int i = 0; i < kFolders; ++i) {
            now[i] = NamesNow(i);
            changes[i] = ChangesBetween(names_[i], now[i]);
            for (int c = 0; c < int(changes[i].size()); ++c)
                all.emplace_back(i, c);
        }
        // There are only a few at any moment of a run; far more would be a run this model was not made for.
        constexpr std::size_t kMost = 12;
        EXPECT_LE(all.size(), kMost) << "too many changes of names since the folders were last synced";
        const std::size_t count = std::min(all.size(), kMost);
        std::vector<Cut> cuts;
        for (unsigned long mask = 0; mask < (1UL << count); ++mask) {
            Cut cut;
            std::array<Names, kFolders> names = now;
            QStringList what;
            for (std::size_t b = 0; b < count; ++b) {
                if ((mask & (1UL << b)) == 0)
                    continue;
                const auto [i, c] = all[b];
                const Change& change = changes[i][std::size_t(c)];
                for (const QByteArray& name : change.names) {
                    const auto synced = names_[i].find(name);
                    if (synced == names_[i].end())
                        names[i].erase(name);
                    else
                        names[i][name] = synced->second;
                }
                what << QString(QLatin1Char(kLetters[i])) + u'{' + change.what + u'}';
                ++cut.undone;
            }
            cut.what = what.isEmpty() ? QStringLiteral("-") : what.join(u' ');
            for (int i = 0; i < kFolders; ++i) {
                for (const auto& [name, key] : names[i])
                    cut.image[i][name] = FileOnDisk(key);
            }
            cuts.push_back(std::move(cut));
        }
        std::stable_sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.undone < b.undone; });
        std::vector<Cut> different;
        for (Cut& cut : cuts) {
            const bool seen = std::any_of(different.begin(), different.end(),
                                          [&cut](const Cut& other) { return other.image == cut.image; });
            if (!seen)
                different.push_back(std::move(cut));
        }
        return different;
    }

    static constexpr char kLetters[kFolders] = {'P', 'O', 'L'};

private:
    using Key = std::pair<dev_t, ino_t>;
    using Names = std::map<QByteArray, Key>;

    // One change of a folder's names since its last sync: the names it touched, and what it did to them.
    struct Change
    {
        QList<QByteArray> names;
        QString what;
    };

    // The changes between the names as synced and as they are now. Names that differ and share a file
    // (the name a rename left and the one it took, or gave to that file in place of another) are one.
    static std::vector<Change> ChangesBetween(const Names& synced, const Names& now)
    {
        QList<QByteArray> differing;
        for (const auto& [name, key] : synced) {
            const auto there = now.find(name);
            if (there == now.end() || there->second != key)
                differing << name;
        }
        for (const auto& [name, key] : now) {
            if (synced.count(name) == 0)
                differing << name;
        }
        const auto filesOf = [&](const QByteArray& name) {
            std::vector<Key> keys;
            if (const auto a = synced.find(name); a != synced.end())
                keys.push_back(a->second);
            if (const auto b = now.find(name); b != now.end())
                keys.push_back(b->second);
            return keys;
        };
        // Names that share a file are joined, until no two changes share one.
        std::vector<std::pair<QList<QByteArray>, std::vector<Key>>> groups;
        for (const QByteArray& name : differing) {
            std::pair<QList<QByteArray>, std::vector<Key>> group{{name}, filesOf(name)};
            for (auto it = groups.begin(); it != groups.end();) {
                const bool shares = std::any_of(group.second.begin(), group.second.end(), [&](const Key& key) {
                    return std::find(it->second.begin(), it->second.end(), key) != it->second.end();
                });
                if (shares) {
                    group.first += it->first;
                    group.second.insert(group.second.end(), it->second.begin(), it->second.end());
                    it = groups.erase(it);
                } else {
                    ++it;
                }
            }
            groups.push_back(std::move(group));
        }
        std::vector<Change> changes;
        for (const auto& [names, keys] : groups) {
            Change change;
            change.names = names;
            QStringList parts;
            for (const QByteArray& name : names) {
                const bool was = synced.count(name) != 0;
                const bool is = now.count(name) != 0;
                parts << QChar(was && is ? u'~' : (is ? u'+' : u'-')) + QString::fromUtf8(name);
            }
            change.what = parts.join(u' ');
            changes.push_back(std::move(change));
        }
        return changes;
    }

    // The file as the disk holds it: the bytes of its last sync, none when never synced.
    File FileOnDisk(const Key& key)
    {
        File file;
        const auto bytes = bytes_.find(key);
        if (bytes != bytes_.end())
            file.bytes = bytes->second;
        struct stat st
        {
        };
        const auto pin = pins_.find(key);
        if (pin != pins_.end() && ::fstat(pin->second, &st) == 0)
            file.mode = st.st_mode & 07777;
        return file;
    }

    // The plain files in folder i now, by name. Each file named is held open (without access to it)
    // until End, so that no file made later takes its inode's number.
    Names NamesNow(int i)
    {
        Names names;
        DIR* dir = ::opendir(folders_[i].constData());
        if (dir == nullptr)
            return names;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const int fd = ::openat(::dirfd(dir), entry->d_name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
            struct stat st
            {
            };
            if (fd < 0)
                continue;
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                ::close(fd);
                continue;
            }
            const Key key{st.st_dev, st.st_ino};
            names[name] = key;
            if (pins_.count(key) == 0)
                pins_[key] = fd;
            else
                ::close(fd);
        }
        ::closedir(dir);
        return names;
    }

    std::mutex mutex_;
    std::array<QByteArray, kFolders> folders_;
    std::array<Key, kFolders> ids_{};
    std::array<Names, kFolders> names_; // as last synced
    std::map<Key, QByteArray> bytes_;   // as last synced; a file not here has none on the disk
    std::map<Key, int> pins_;
};

// Writes the folders as the image holds them: every file in them (not the folders within) goes first.
void WriteFolders(const std::array<QByteArray, PowerCutModel::kFolders>& folders, const PowerCutModel::Image& image)
{
    for (int i = 0; i < PowerCutModel::kFolders; ++i) {
        DIR* dir = ::opendir(folders[i].constData());
        ASSERT_NE(dir, nullptr) << folders[i].constData() << ": " << std::strerror(errno);
        QList<QByteArray> names;
        while (const dirent* entry = ::readdir(dir)) {
            struct stat st
            {
            };
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
                names.append(entry->d_name);
        }
        ::closedir(dir);
        for (const QByteArray& name : names)
            ASSERT_EQ(::unlink((folders[i] + '/' + name).constData()), 0) << name.constData();
        for (const auto& [name, file] : image[i]) {
            const QByteArray path = folders[i] + '/' + name;
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0) << path.constData() << ": " << std::strerror(errno);
            const bool written = ::write(fd, file.bytes.constData(), size_t(file.bytes.size())) == file.bytes.size();
            ::fchmod(fd, file.mode);
            ::close(fd);
            ASSERT_TRUE(written) << path.constData();
        }
    }
}

// Every message and question answered as it comes, the way that changes nothing, and kept.
class AnsweringPrompts final : public Platform::Prompts
{
public:
    AnsweringPrompts() : previous_(Platform::SetPrompts(this)) {}
    ~AnsweringPrompts() override { Platform::SetPrompts(previous_); }
    AnsweringPrompts(const AnsweringPrompts&) = delete;
    AnsweringPrompts& operator=(const AnsweringPrompts&) = delete;

    QString Said() const { return said_.isEmpty() ? QStringLiteral("nothing") : said_.join(QStringLiteral(" | ")); }

    void MsgBox(const QString& text) override { said_ << text; }
    bool OkCancel(const QString& text) override
    {
        said_ << text;
        return false;
    }
    bool YesNo(const QString& text) override
    {
        said_ << text;
        return false;
    }
    Platform::Choice Caution(const Platform::CautionDialog& dialog) override
    {
        said_ << dialog.message;
        return Platform::SafeChoice(dialog);
    }
    std::optional<QString> OpenFile(const Platform::FileRequest& request) override { return Chooser(request); }
    std::optional<QString> SaveFile(const Platform::FileRequest& request) override { return Chooser(request); }
    std::optional<QString> ChooseFolder(const Platform::FileRequest& request) override { return Chooser(request); }
    std::optional<QColor> ChooseColor(const QColor&, const QString& prompt) override
    {
        said_ << prompt;
        return std::nullopt;
    }
    bool PageSetup(QPrinter&) override { return false; }
    bool PrintDialog(QPrinter&) override { return false; }
    void Beep() override {}
    void ShowURL(const QUrl&) override {}

private:
    std::optional<QString> Chooser(const Platform::FileRequest& request)
    {
        said_ << QStringLiteral("(a chooser: %1)").arg(request.prompt);
        return std::nullopt;
    }

    Platform::Prompts* previous_ = nullptr;
    QStringList said_;
};

// The moments a power cut is played at, in the order a run passes them.
const char* const kMoments[] = {"upload taken", "upload read",  "upload copied", "upload previous", "copy noted",
                                "save noted",   "log replaced", "copy removed",  "the run ended"};
// What the starts after a power cut did wrong, and what they said.
struct Outcome
{
    QStringList faults;
    QString said;
};

// Each fault seen in a walk, told once with the earliest moment and fewest changes undone that show it.
class Faults
{
public:
    void Note(int moment, const QString& undone, const Outcome& outcome)
    {
        QStringList once = outcome.faults;
        once.removeDuplicates();
        for (const QString& fault : once) {
            if (!seen_.contains(fault)) {
                order_ << fault;
                seen_[fault] = {moment, undone, outcome.said, {}};
            }
            seen_[fault].where[moment] << undone;
        }
    }
    void Report() const
    {
        for (const QString& fault : order_) {
            const Seen seen = seen_.value(fault);
            QString where;
            for (auto it = seen.where.begin(); it != seen.where.end(); ++it)
                where += QStringLiteral("\n    at \"%1\": %2")
                             .arg(QString::fromLatin1(kMoments[it.key()]), it.value().join(QStringLiteral(", ")));
            ADD_FAILURE() << fault.toStdString() << "\n  shortest: a power cut at \"" << kMoments[seen.moment]
                          << "\", undoing " << seen.undone.toStdString()
                          << "\n  the starts after it said: " << seen.said.toStdString()
                          << "\n  every cut that shows it (the changes of names undone, in P the Palm folder, O the "
                             "program's, L the log's: -name removed, +name made, ~name given another file; - none):"
                          << where.toStdString();
        }
    }

private:
    struct Seen
    {
        int moment = 0;
        QString undone;
        QString said;
        QMap<int, QStringList> where;
    };
    QStringList order_;
    QMap<QString, Seen> seen_;
};

class UploadPowerCut : public UploadStartsFixture
{
protected:
    void SetUp() override
    {
        WindowLogFixture::SetUp();
        app->Open();
        // Nothing writes the upload while it is taken here: the wait for it to settle is short.
        TakeUpload::settleTime = std::chrono::milliseconds(5);
    }
    void TearDown() override
    {
        Unhook();
        UploadStartsFixture::TearDown();
    }
    static void Unhook()
    {
        App::WaitForSave();
        HandheldSteps::reached = nullptr;
        LogFile::afterReplace = nullptr;
        Platform::FileSystem::fileSynced = nullptr;
        Platform::FileSystem::folderSynced = nullptr;
    }

    // A run's files under `root`: the Palm folder with the upload, the preferences with the program's
    // folder in them, and the default log with the user's entry, in a folder of its own.
    void Lay(const QString& root)
    {
        palm = root + QStringLiteral("/Palm/");
        const QString prefs = root + QStringLiteral("/Preferences");
        own = prefs + QStringLiteral("/Strivelog Merged Uploads");
        const QString logs = root + QStringLiteral("/Logs");
        for (const QString& folder : {palm, own, logs})
            ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
        Platform::SetPreferencesFolder(prefs);
        ASSERT_EQ(MergedCopies::Folder(), own);
        log = logs + QStringLiteral("/Default.kov");
        upload = palm + QStringLiteral("Palm Log");
        previous = palm + QStringLiteral("Palm Log (previous)");
        WriteBytes(log, RunningLog({kOwnEntry}));
        WriteBytes(upload, Lines({kUploaded1, kUploaded2}));
        folders = {Native(palm.chopped(1)), Native(own), Native(logs)};
    }

    // The program ends, however it ends, and starts again: nothing of it is left in memory.
    void NewProcess()
    {
        App::WaitForSave();
        MergedCopies::LetGoAll();
        Restart();
    }
    // The default log opened at start.
    void StartUp() { window->LogOpenTimer_Action(); }
    void SaveIfChanged()
    {
        if (!Globals::modifiedLog)
            return;
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
    }
    QStringList OwnFiles() const
    {
        return QDir(own).entryList({QStringLiteral("*.upload"), QStringLiteral("*.note")},
                                   QDir::Files | QDir::Hidden | QDir::System);
    }

    // The run up to the power cut at `moment`: start, save, quit, with the model told every sync.
    // Gives the files as each cut the model allows leaves them, nothing when the moment never came.
    // The program is forgotten afterwards.
    std::optional<std::vector<PowerCutModel::Cut>> RunUntil(const QString& moment)
    {
        NewProcess();
        PowerCutModel model;
        model.Begin(folders);
        std::optional<std::vector<PowerCutModel::Cut>> images;
        const auto at = [&](const QString& now) {
            if (images || now != moment)
                return;
            images = model.Cuts();
        };
        Platform::FileSystem::fileSynced = [&model](int fd) { model.FileSynced(fd); };
        Platform::FileSystem::folderSynced = [&model](const QByteArray& folder) { model.FolderSynced(folder); };
        HandheldSteps::reached = at;
        LogFile::afterReplace = [&at](const QString&) { at(QStringLiteral("log replaced")); };
        const auto unhook = qScopeGuard([] { Unhook(); });
        {
            AnsweringPrompts prompts;
            StartUp();
            EXPECT_EQ(InMemory(kUploaded1) + InMemory(kUploaded2), 2)
                << "the first start said: " << prompts.Said().toStdString();
            if (!images) {
                SaveIfChanged();
                EXPECT_EQ(OnDisk(kUploaded1) + OnDisk(kUploaded2), 2) << prompts.Said().toStdString();
            }
            if (!images) {
                EXPECT_TRUE(app->DoQuit()) << prompts.Said().toStdString();
                at(QStringLiteral("the run ended"));
                // The window stays for the starts after, as the next process would make it.
                KOVX::appQuitting = false;
                window->show();
            }
        }
        Unhook();
        NewProcess();
        return images;
    }

    // After a power cut, once its files are in place: start, save, start, and what went wrong.
    Outcome AfterTheCut()
    {
        Outcome outcome;
        const QByteArray found = ReadBytes(log);
        const bool inLog =
            found.contains(QByteArray(kUploaded1) + '\r') || found.contains(QByteArray(kUploaded2) + '\r');
        if (inLog && QFile::exists(upload))
            outcome.faults << QStringLiteral("\"Palm Log\" is back though its entries are in the saved log");
        AnsweringPrompts prompts;
        NewProcess();
        StartUp();
        SaveIfChanged();
        if (Globals::modifiedLog)
            outcome.faults << QStringLiteral("the save after the power cut did not go through");
        const struct
        {
            const char* entry;
            const char* what;
        } entries[] = {
            {kUploaded1, "an uploaded entry"}, {kUploaded2, "an uploaded entry"}, {kOwnEntry, "the user's entry"}};
        for (const auto& e : entries) {
            const int times = OnDisk(e.entry);
            if (times == 0)
                outcome.faults << QStringLiteral("%1 is lost: not in the saved log").arg(QLatin1String(e.what));
            if (times > 1)
                outcome.faults << QStringLiteral("%1 is in the saved log more than once").arg(QLatin1String(e.what));
        }
        NewProcess();
        StartUp();
        if (Globals::modifiedLog)
            outcome.faults << QStringLiteral("the start after that save merged entries again");
        if (QFile::exists(upload))
            outcome.faults << QStringLiteral("\"Palm Log\" is still there after the starts");
        if (!OthersInPalm().isEmpty())
            outcome.faults << QStringLiteral("a taken file is left in the Palm folder");
        if (!OwnFiles().isEmpty())
            outcome.faults << QStringLiteral("a copy or note is kept after its entries were saved");
        outcome.said = prompts.Said();
        return outcome;
    }

    QString own;
    std::array<QByteArray, PowerCutModel::kFolders> folders;
};

TEST_F(UploadPowerCut, APowerCutAtAnyStepLosesNoEntryAndDoublesNone)
{
    Faults faults;
    for (int moment = 0; moment < int(std::size(kMoments)); ++moment) {
        const QString name = QString::fromLatin1(kMoments[moment]);
        SCOPED_TRACE(name.toStdString());
        ASSERT_NO_FATAL_FAILURE(Lay(dir.filePath(QStringLiteral("moment-%1").arg(moment))));
        const std::optional<std::vector<PowerCutModel::Cut>> images = RunUntil(name);
        if (!images) {
            ADD_FAILURE() << "the run never came to \"" << kMoments[moment] << "\"";
            continue;
        }
        for (const PowerCutModel::Cut& cut : *images) {
            SCOPED_TRACE("undone: " + cut.what.toStdString());
            ASSERT_NO_FATAL_FAILURE(WriteFolders(folders, cut.image));
            faults.Note(moment, cut.what, AfterTheCut());
        }
    }
    faults.Report();
}

// An ext4 file system on a file, through a loop device, mounted in a folder; the loop device goes when
// this does.
class LoopDisk
{
public:
    LoopDisk() = default;
    ~LoopDisk()
    {
        if (mounted_)
            Unmount();
        if (loop_ >= 0) {
            ::ioctl(loop_, LOOP_CLR_FD, 0);
            ::close(loop_);
        }
    }
    LoopDisk(const LoopDisk&) = delete;
    LoopDisk& operator=(const LoopDisk&) = delete;

    // Makes the file system in `image` and puts it on a free loop device; `at` is where it is mounted.
    bool Make(const QString& image, const QString& at)
    {
        at_ = Native(at);
        if (!QDir().mkpath(at))
            return Fail(QStringLiteral("cannot make %1").arg(at));
        {
            QFile file(image);
            if (!file.open(QIODevice::WriteOnly) || !file.resize(64 << 20))
                return Fail(QStringLiteral("cannot make the image: %1").arg(file.errorString()));
        }
        QProcess mkfs;
        mkfs.start(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), image});
        if (!mkfs.waitForStarted(10000))
            return Fail(QStringLiteral("mkfs.ext4 cannot be run: %1").arg(mkfs.errorString()));
        if (!mkfs.waitForFinished(60000)) {
            mkfs.kill();
            mkfs.waitForFinished(5000);
            return Fail(QStringLiteral("mkfs.ext4 did not finish"));
        }
        if (mkfs.exitStatus() != QProcess::NormalExit || mkfs.exitCode() != 0)
            return Fail(
                QStringLiteral("mkfs.ext4 failed: %1").arg(QString::fromLocal8Bit(mkfs.readAllStandardError())));
        const int file = ::open(Native(image).constData(), O_RDWR | O_CLOEXEC);
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        if (file < 0 || control < 0) {
            const int error = errno;
            if (file >= 0)
                ::close(file);
            return Fail(QStringLiteral("no loop devices here (/dev/loop-control: %1)").arg(Reason(error)));
        }
        // Another program may take the free device first: a few tries.
        for (int attempt = 0; attempt < 20 && loop_ < 0; ++attempt) {
            const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
            if (number < 0) {
                Fail(QStringLiteral("no free loop device (%1)").arg(Reason(errno)));
                break;
            }
            device_ = "/dev/loop" + QByteArray::number(number);
            const int fd = ::open(device_.constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0) {
                Fail(QStringLiteral("%1 cannot be opened (%2)").arg(QString::fromLatin1(device_), Reason(errno)));
                break;
            }
            if (::ioctl(fd, LOOP_SET_FD, file) == 0) {
                loop_ = fd;
                break;
            }
            const int error = errno;
            ::close(fd);
            if (error != EBUSY) {
                Fail(QStringLiteral("%1 refused the image (%2)").arg(QString::fromLatin1(device_), Reason(error)));
                break;
            }
        }
        ::close(control);
        ::close(file);
        if (loop_ < 0)
            return Fail(why.isEmpty() ? QStringLiteral("every loop device was busy") : why);
        // The device goes by itself once nothing holds it, whatever ends this process.
        loop_info64 info{};
        info.lo_flags = LO_FLAGS_AUTOCLEAR;
        ::ioctl(loop_, LOOP_SET_STATUS64, &info);
        return true;
    }
    bool Mount()
    {
        if (::mount(device_.constData(), at_.constData(), "ext4", 0, nullptr) != 0)
            return Fail(
                QStringLiteral("ext4 on %1 cannot be mounted (%2)").arg(QString::fromLatin1(device_), Reason(errno)));
        mounted_ = true;
        return true;
    }
    // Waits a little for what still holds a file there, never long.
    bool Unmount()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (::umount2(at_.constData(), 0) == 0) {
                mounted_ = false;
                return true;
            }
            if (errno != EBUSY)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const int error = errno;
        ::umount2(at_.constData(), MNT_DETACH);
        mounted_ = false;
        return Fail(QStringLiteral("the file system could not be unmounted (%1)").arg(Reason(error)));
    }
    // The power cut: the file system stops at once, and what its journal holds and has not written
    // is lost.
    bool CutThePower()
    {
        const int fd = ::open(at_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        __u32 flags = EXT4_GOING_FLAGS_NOLOGFLUSH;
        const bool done = fd >= 0 && ::ioctl(fd, EXT4_IOC_SHUTDOWN, &flags) == 0;
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return done || Fail(QStringLiteral("ext4 refused to shut down (%1)").arg(Reason(error)));
    }
    // Everything written there so far is on the disk.
    bool SyncAll()
    {
        const int fd = ::open(at_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool done = fd >= 0 && ::syncfs(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    }

    QString why;

private:
    static QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
    bool Fail(const QString& reason)
    {
        why = reason;
        return false;
    }

    QByteArray at_;
    QByteArray device_;
    int loop_ = -1;
    bool mounted_ = false;
};

TEST_F(UploadPowerCut, ARealPowerCutOnExt4LosesNoEntry)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a loop device and a mount need the superuser";
    LoopDisk disk;
    const QString at = Path(QStringLiteral("mounted"));
    if (!disk.Make(Path(QStringLiteral("ext4.img")), at))
        GTEST_SKIP() << disk.why.toStdString();
    // Nothing of the program holds a file there once a case is over, however it ended.
    const auto letGo = qScopeGuard([] {
        App::WaitForSave();
        MergedCopies::LetGoAll();
    });
    const struct
    {
        const char* what;
        const char* step; // nothing: once the start is over
    } moments[] = {
        {"right after the start that took the upload", nullptr},
        {"right after the upload was renamed", "upload taken"},
    };
    int run = 0;
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.what);
        if (!disk.Mount()) {
            if (run == 0)
                GTEST_SKIP() << disk.why.toStdString();
            FAIL() << disk.why.toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(Lay(at + QStringLiteral("/run-%1").arg(run++)));
        ASSERT_TRUE(disk.SyncAll());
        NewProcess();
        bool cut = false;
        bool refused = false;
        const auto cutThePower = [&] {
            if (!cut)
                refused = !disk.CutThePower();
            cut = true;
        };
        if (moment.step != nullptr) {
            HandheldSteps::reached = [&](const QString& step) {
                if (step == QLatin1String(moment.step))
                    cutThePower();
            };
        }
        {
            AnsweringPrompts prompts;
            StartUp();
        }
        HandheldSteps::reached = nullptr;
        cutThePower();
        // The program is forgotten: nothing holds a file there any more.
        NewProcess();
        if (refused) {
            const QString why = disk.why;
            disk.Unmount();
            GTEST_SKIP() << why.toStdString();
        }
        ASSERT_TRUE(disk.Unmount()) << disk.why.toStdString();
        ASSERT_TRUE(disk.Mount()) << disk.why.toStdString();
        const Outcome outcome = AfterTheCut();
        for (const QString& fault : outcome.faults)
            ADD_FAILURE() << fault.toStdString() << "\n  the starts after it said: " << outcome.said.toStdString();
        NewProcess();
        ASSERT_TRUE(disk.Unmount()) << disk.why.toStdString();
    }
}

} // namespace
