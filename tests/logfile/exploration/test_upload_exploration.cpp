// Every sequence of events up to a bound, walked depth first through the real program and real files:
// starts of the program (the default log, another log first, a damaged default log), edits, saves
// that end in every way a save can end (kills included), a second copy of the program saving first,
// Revert, and what the handheld and the user do to "Palm Log" and the Palm folder between starts.
// After each event the log in memory and the log on disk are held against a plain model of what the
// user did: every uploaded entry once or as the user's edits left it, every line of the user's own,
// never a deleted or corrected entry back, and a start's message that says what really happened.
//
// A kill is played where the program has its test instruments: at that moment every file under the
// run's folder is copied (bytes, and links as links); the program runs on, and once the event is over
// the files are put back as they were at the kill and the program in memory is forgotten. The next
// start reads the files afresh, as a new process would.
//
// A second copy of the program is played at the disk level with the same core functions a second
// copy runs when its save is done: it writes the log holding what it merged (the same entries this
// copy merged at the same start) and a line of its own, and then HandheldFiles::UploadSaved renames
// the upload and settles the record, exactly as that copy's FinishSave would.
//
// Every sequence ends with a check of its own: the program ends, and a start of the default log must
// find what the model says (that start is not counted in the bound). STRIVELOG_EXPLORE_DEPTH sets the
// bound (events per sequence); STRIVELOG_EXPLORE_PATHS how many paths are shown for each failure;
// STRIVELOG_EXPLORE_REPLAY runs one sequence, its events named as the failures print them and
// separated by ";".

#include "LogFileTestSupport.h"
#include "WindowLogFixture.h"
#include "app/AppDocuments.h"
#include "app/HandheldFiles.h"
#include "app/LogFile.h"
#include "app/MergeFile.h"
#include "app/PrefsFile.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/PreferencesFolder.h"
#include "platform/Prompts.h"
#include "support/gui/MenuChoice.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace LogFileTest;

namespace {

// ---- The entries ----

// The first upload, and what the handheld adds to it later.
const QString kE1 = QStringLiteral("03/03/06\tTR\t3M\t\t\tfrom the handheld 1\t");
const QString kE2 = QStringLiteral("03/01/06\tTC\t9M\t\t\tfrom the handheld 2\t");
const QString kE3 = QStringLiteral("03/07/06\tTR\t5M\t\t\tadded to the upload since\t");
// The log's own line, typed by hand before any of this.
const QString kOwn = QStringLiteral("03/05/06\tTR\t3M\t\t\tlog A\t");
// A wholly new upload: a workout of its own, and one identical to the log's own line (the same run
// recorded on the handheld and typed in by hand).
const QString kNew = QStringLiteral("03/09/06\tTR\t7M\t\t\ta new upload\t");
const QString kNewSame = kOwn;
// The log another program writes, and the line it adds.
const QString kOtherLogEntry = QStringLiteral("04/01/06\tTR\t1M\t\t\tthe other log\t");

QString Typed(int n)
{
    return QStringLiteral("03/1%1/06\tTR\t6M\t\t\ttyped by hand %1\t").arg(n);
}
QString OtherProgramLine(int n)
{
    return QStringLiteral("03/06/06\tTR\t2M\t\t\twritten by another program %1\t").arg(n);
}
QString OtherCopyLine(int n)
{
    return QStringLiteral("03/02/06\tTR\t1M\t\t\ttyped in the other copy %1\t").arg(n);
}
QString Corrected(const QString& entry)
{
    QString text = entry;
    return text.replace(QStringLiteral("\t\t\t"), QStringLiteral("\t\t\tcorrected, "));
}

// The handheld's entries a user may delete or correct, in the order they are chosen.
const QStringList kDeletable = {kE1, kE2, kE3, kNew};
const QStringList kCorrectable = {kE2, kE1, kE3, kNew};

const QByteArray kHeader =
    Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"});

const QString kChangedOnDisk =
    QStringLiteral("The log file was changed by another program since you opened it. Replace it with your log?");
const QString kRevert = QStringLiteral("You have made changes to your log. Are you sure you want to revert to the "
                                       "previous version without saving your changes?");
const QString kMergePrefix = AppDocuments::kMergingUpload;

QByteArray UploadBytes(const QStringList& entries, bool crlf)
{
    QByteArray bytes;
    for (const QString& e : entries)
        bytes += e.toUtf8() + (crlf ? "\r\n" : "\r");
    return bytes;
}

// ---- The events ----

enum class Ev {
    Start,
    StartKilledAtMessage,
    StartOtherLog,
    StartDamagedDefault,
    StartWithUploadAway,
    StartPalmAwayBehindLink,
    Type,
    Delete,
    Correct,
    Save,
    SaveKilledBeforeRecord,
    SaveKilledAtCommit,
    SaveKilledBeforeRename,
    SaveKilledAfterRename,
    SaveRefusedAtLastLook,
    OtherCopyReplace,
    OtherCopyKeep,
    Revert,
    Quit,
    UploadGrown,
    UploadNew,
    UploadTruncated,
    UploadCrlf,
    UploadAway,
    UploadBack,
    PalmAway,
    PalmAwayBehindLink,
    PalmBack,
};
constexpr int kEventKinds = int(Ev::PalmBack) + 1;

const char* Name(Ev e)
{
    switch (e) {
    case Ev::Start:
        return "start (the default log opens)";
    case Ev::StartKilledAtMessage:
        return "start, killed while the merge message is up";
    case Ev::StartOtherLog:
        return "start with another log, then File > Open the default log";
    case Ev::StartDamagedDefault:
        return "start with a damaged default log, then File > Open the default log";
    case Ev::StartWithUploadAway:
        return "start with Palm Log taken away, put back once this program ends";
    case Ev::StartPalmAwayBehindLink:
        return "start with the Palm folder setting a link to the folder and the folder taken away, put back once "
               "this program ends";
    case Ev::Type:
        return "type a new entry";
    case Ev::Delete:
        return "delete an uploaded entry";
    case Ev::Correct:
        return "correct an uploaded entry";
    case Ev::Save:
        return "save";
    case Ev::SaveKilledBeforeRecord:
        return "save, killed before the record is written";
    case Ev::SaveKilledAtCommit:
        return "save, killed at the commit (record written, log not replaced)";
    case Ev::SaveKilledBeforeRename:
        return "save, killed between the log replace and the rename of Palm Log";
    case Ev::SaveKilledAfterRename:
        return "save, killed after the rename";
    case Ev::SaveRefusedAtLastLook:
        return "save refused at its last look (another program wrote the log, Keep the File on Disk), quit";
    case Ev::OtherCopyReplace:
        return "a second copy saves the log and renames Palm Log; the next save here answers Replace";
    case Ev::OtherCopyKeep:
        return "a second copy saves the log and renames Palm Log; a save here answers Keep, quit";
    case Ev::Revert:
        return "File > Revert to Saved";
    case Ev::Quit:
        return "quit without saving";
    case Ev::UploadGrown:
        return "the handheld adds an entry to Palm Log";
    case Ev::UploadNew:
        return "the handheld writes a new Palm Log (a new entry, and one identical to the log's own line)";
    case Ev::UploadTruncated:
        return "Palm Log loses its last entry";
    case Ev::UploadCrlf:
        return "Palm Log is rewritten with CRLF line ends";
    case Ev::UploadAway:
        return "Palm Log is taken away";
    case Ev::UploadBack:
        return "Palm Log is put back";
    case Ev::PalmAway:
        return "the Palm folder is taken away";
    case Ev::PalmAwayBehindLink:
        return "the Palm folder setting is a link to the folder, and the folder is taken away";
    case Ev::PalmBack:
        return "the Palm folder is put back";
    }
    return "?";
}

std::string Describe(const std::vector<Ev>& seq)
{
    std::string text;
    for (size_t i = 0; i < seq.size(); ++i)
        text += "    " + std::to_string(i + 1) + ". " + Name(seq[i]) + "\n";
    return text;
}

// ---- Files under the run's folder, copied and put back exactly ----

struct FileCopy
{
    bool dir = false;
    bool link = false;
    QByteArray content; // a file's bytes, or a link's target
};
using Snapshot = std::map<std::string, FileCopy>;

Snapshot TakeSnapshot(const QString& root)
{
    namespace fs = std::filesystem;
    Snapshot snap;
    const fs::path base(QFile::encodeName(root).toStdString());
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = it->path().lexically_relative(base);
        FileCopy copy;
        if (it->is_symlink()) {
            copy.link = true;
            copy.content = QByteArray::fromStdString(fs::read_symlink(it->path()).string());
        } else if (it->is_directory()) {
            copy.dir = true;
        } else {
            copy.content = ReadBytes(QFile::decodeName(it->path().string().c_str()));
        }
        snap[rel.string()] = copy;
    }
    return snap;
}

void PutBack(const QString& root, const Snapshot& snap)
{
    namespace fs = std::filesystem;
    const fs::path base(QFile::encodeName(root).toStdString());
    for (const auto& entry : fs::directory_iterator(base))
        fs::remove_all(entry.path());
    // Folders first (the map's order puts a folder before what it holds), then files and links.
    for (const auto& [rel, copy] : snap) {
        const fs::path p = base / rel;
        if (copy.link)
            fs::create_symlink(fs::path(copy.content.toStdString()), p);
        else if (copy.dir)
            fs::create_directories(p);
        else {
            QFile f(QFile::decodeName(p.string().c_str()));
            if (f.open(QIODevice::WriteOnly))
                f.write(copy.content);
        }
    }
}

// What the files say for telling two states apart: temporary files a kill left behind (a name
// ending in a dot and six random characters) hold nothing that any start reads.
QByteArray SnapshotKey(const Snapshot& snap)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [rel, copy] : snap) {
        const QString name = QString::fromStdString(rel);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (!copy.dir && !copy.link && dot >= 0 && name.size() - dot == 7 && !name.endsWith(QLatin1String(".kov")))
            continue;
        hash.addData(QByteArray::fromStdString(rel));
        hash.addData(copy.dir ? "d" : copy.link ? "l" : "f");
        hash.addData(copy.content);
        hash.addData(QByteArrayView("\0", 1));
    }
    return hash.result();
}

// ---- The prompts: each answered by what the event says, each recorded ----

class ExplorerPrompts final : public Platform::Prompts
{
public:
    ExplorerPrompts() { previous = Platform::SetPrompts(this); }
    ~ExplorerPrompts() override { Platform::SetPrompts(previous); }
    ExplorerPrompts(const ExplorerPrompts&) = delete;
    ExplorerPrompts& operator=(const ExplorerPrompts&) = delete;

    QStringList messages;                               // every message box, in order
    QStringList unexpected;                             // every other prompt nobody scripted
    std::vector<Platform::Choice> changedOnDiskAnswers; // in order; Keep once they run out
    std::optional<QString> openAnswer;                  // File > Open's choice
    std::function<void(const QString&)> onMessage;      // a kill while a message is up

    void MsgBox(const QString& text) override
    {
        messages << text;
        if (onMessage)
            onMessage(text);
    }
    bool OkCancel(const QString& text) override
    {
        unexpected << QStringLiteral("OK/Cancel: ") + text;
        return false;
    }
    bool YesNo(const QString& text) override
    {
        unexpected << QStringLiteral("Yes/No: ") + text;
        return false;
    }
    Platform::Choice Caution(const Platform::CautionDialog& dialog) override
    {
        if (dialog.message == kChangedOnDisk) {
            asked << dialog.message;
            if (changedOnDiskAnswers.empty())
                return Platform::Choice::Action;
            const Platform::Choice c = changedOnDiskAnswers.front();
            changedOnDiskAnswers.erase(changedOnDiskAnswers.begin());
            return c;
        }
        if (dialog.message == kRevert)
            return Platform::Choice::Alternate;
        unexpected << QStringLiteral("caution: ") + dialog.message;
        return Platform::Choice::Action;
    }
    std::optional<QString> OpenFile(const Platform::FileRequest&) override
    {
        if (!openAnswer)
            unexpected << QStringLiteral("a file chooser");
        return std::exchange(openAnswer, std::nullopt);
    }
    std::optional<QString> SaveFile(const Platform::FileRequest&) override
    {
        unexpected << QStringLiteral("a save chooser");
        return std::nullopt;
    }
    std::optional<QString> ChooseFolder(const Platform::FileRequest&) override
    {
        unexpected << QStringLiteral("a folder chooser");
        return std::nullopt;
    }
    std::optional<QColor> ChooseColor(const QColor&, const QString&) override
    {
        unexpected << QStringLiteral("a colour picker");
        return std::nullopt;
    }
    bool PageSetup(QPrinter&) override
    {
        unexpected << QStringLiteral("page setup");
        return false;
    }
    bool PrintDialog(QPrinter&) override
    {
        unexpected << QStringLiteral("print");
        return false;
    }
    void Beep() override {}
    void ShowURL(const QUrl&) override { unexpected << QStringLiteral("a browser"); }

    QStringList asked; // the changed-on-disk questions

private:
    Platform::Prompts* previous = nullptr;
};

// ---- The model: what the user did ----

struct Model
{
    QStringList disk;         // the entries the log file holds
    QSet<QString> delivered;  // handheld entries a saved log received (edited later or not)
    QSet<QString> everMerged; // handheld entries ever merged into a session
    QStringList owed;         // handheld entries Palm Log offers that no saved log received
    // Owed entries of a save killed before its log replaced the old one, where the log it would have
    // written holds what the old one holds: nothing on disk tells whether that save happened, and the
    // next start that reads the upload may merge them again or take them as held.
    QSet<QString> undecided;
    QSet<QString> written;   // handheld entries the handheld ever wrote
    bool uploadAway = false; // Palm Log is away (moved beside the run's folder)
    bool palmAway = false;
    bool viaLink = false; // the Palm folder setting is the link
    int typed = 0;
    int otherLines = 0;
    // The session, when the program runs.
    bool inSession = false;
    QStringList session;
    QStringList mergedAtStart; // the handheld entries this session merged, not yet in a saved log
    bool modified = false;
    bool savedInSession = false;
    bool replaceNext = false; // a second copy saved: the next save here is answered Replace
    bool typedInSession = false;
    int lastEdit = -1; // consecutive edits in a fixed order, so each set of edits is tried once
    // What the start took away for this session alone, put back when the program ends: 1 Palm Log,
    // 2 the Palm folder.
    int backAfterSession = 0;

    QByteArray Key() const
    {
        QStringList parts;
        auto sorted = [](QStringList l) {
            l.sort();
            return l.join(QLatin1Char('|'));
        };
        auto sortedSet = [&](const QSet<QString>& s) { return sorted(QStringList(s.begin(), s.end())); };
        parts << sorted(disk) << sortedSet(delivered) << sortedSet(everMerged) << owed.join(QLatin1Char('|'))
              << sortedSet(written) << sortedSet(undecided) << QString::number(uploadAway) << QString::number(palmAway)
              << QString::number(viaLink) << QString::number(typed) << QString::number(otherLines);
        return parts.join(QLatin1Char('#')).toUtf8();
    }
};

QMap<QString, int> Count(const QStringList& l)
{
    QMap<QString, int> m;
    for (const QString& s : l)
        ++m[s];
    return m;
}

std::string Short(const QString& entry)
{
    return entry.section(QLatin1Char('\t'), 5, 5).toStdString();
}

// ---- The walk ----

enum class Outcome { Ok, Failed, Pruned };

class UploadExploration : public WindowLogFixture
{
protected:
    void SetUp() override
    {
        WindowLogFixture::SetUp();
        // Every save and every record is synced to the disk, thousands of times in a walk: in a
        // folder in memory, where the system has one, the walk waits for no disk.
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        if (memory.isDir() && memory.isWritable()) {
            inMemory.emplace(memory.absoluteFilePath() + QStringLiteral("/strivelog-explore-XXXXXX"));
            if (inMemory->isValid())
                root = inMemory->path();
        }
        if (root.isEmpty())
            root = dir.filePath(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(root));
    }
    void TearDown() override
    {
        ClearInstruments();
        Platform::SetPreferencesFolder(std::nullopt);
        WindowLogFixture::TearDown();
    }

    QString Log() const { return root + QStringLiteral("/Default.kov"); }
    QString OtherLog() const { return root + QStringLiteral("/Other.kov"); }
    QString Damaged() const { return root + QStringLiteral("/Damaged.kov"); }
    QString Palm() const { return root + QStringLiteral("/Palm/"); }
    QString PalmAwayPath() const { return root + QStringLiteral("/Palm away"); }
    QString PalmLink() const { return root + QStringLiteral("/Palm link/"); }
    QString Upload() const { return HandheldFiles::UploadPath(Palm()); }
    QString UploadAwayPath() const { return root + QStringLiteral("/Palm Log away"); }

    static void ClearInstruments()
    {
        LogFile::beforeReplace = nullptr;
        LogFile::afterReplace = nullptr;
        HandheldFiles::beforeTake = nullptr;
        HandheldFiles::beforeWriteRecord = nullptr;
    }

    // The files as the user had them before any event.
    void Initial()
    {
        PutBack(root, {});
        QDir().mkpath(Palm());
        QDir().mkpath(root + QStringLiteral("/Prefs"));
        WriteBytes(Log(), kHeader + kOwn.toUtf8() + '\r');
        WriteBytes(OtherLog(), kHeader + kOtherLogEntry.toUtf8() + '\r');
        WriteBytes(Damaged(), QByteArray(64, '\0') + QByteArray("\x01\x02\x03\xff\xfe", 5) + QByteArray(64, '\0'));
        WriteBytes(Upload(), UploadBytes({kE1, kE2}, false));
        QFile::link(root + QStringLiteral("/Palm"), PalmLink().chopped(1));
        model = Model{};
        model.disk = {kOwn};
        model.owed = {kE1, kE2};
        model.written = {kE1, kE2};
    }

    // The program in memory forgotten, as when its process ends; a new one made for the next start.
    void NewProgram()
    {
        App::WaitForSave();
        ClearInstruments();
        MenuBar1Item(QStringLiteral("FileSave"))->setEnabled(true);
        MenuBar1Item(QStringLiteral("RevertMenu"))->setEnabled(true);
        app.reset();
        Globals::Reset();
        LogFile::latin1Lines.clear();
        LogFile::latin1Order.clear();
        LogFile::keepAsFound.clear();
        LogFile::openDiskState = LogDiskState{};
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        window = KOVX::Instance();
        Platform::SetPreferencesFolder(root + QStringLiteral("/Prefs"));
        // The application's open event, as every start runs it, before this run's settings.
        app->Open();
        Globals::palmFolder = model.viaLink ? PalmLink() : Palm();
        Globals::defaultLog = Log();
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    }
    void EndSession()
    {
        if (model.backAfterSession == 1) {
            QFile::rename(UploadAwayPath(), Upload());
            model.uploadAway = false;
        } else if (model.backAfterSession == 2) {
            QDir().rename(PalmAwayPath(), root + QStringLiteral("/Palm"));
            model.palmAway = false;
        }
        model.backAfterSession = 0;
        model.inSession = false;
        model.session.clear();
        model.mergedAtStart.clear();
        model.modified = false;
        model.savedInSession = false;
        model.replaceNext = false;
        model.typedInSession = false;
        model.lastEdit = -1;
    }

    std::vector<Ev> Enabled() const
    {
        std::vector<Ev> out;
        const Model& m = model;
        if (!m.inSession) {
            out = {Ev::Start, Ev::StartKilledAtMessage, Ev::StartOtherLog, Ev::StartDamagedDefault};
            const bool uploadThere = !m.palmAway && !m.uploadAway && QFileInfo::exists(Upload());
            if (uploadThere)
                out.push_back(Ev::StartWithUploadAway);
            if (!m.palmAway)
                out.push_back(Ev::StartPalmAwayBehindLink);
            if (!m.palmAway) {
                if (uploadThere && !m.written.contains(kE3))
                    out.push_back(Ev::UploadGrown);
                if (!m.uploadAway && !m.written.contains(kNew))
                    out.push_back(Ev::UploadNew);
                if (uploadThere && MergeFile::Parse(ReadBytes(Upload()), true, QString()).entries.size() >= 2)
                    out.push_back(Ev::UploadTruncated);
                if (uploadThere && !ReadBytes(Upload()).contains("\r\n"))
                    out.push_back(Ev::UploadCrlf);
                if (uploadThere)
                    out.push_back(Ev::UploadAway);
                if (m.uploadAway)
                    out.push_back(Ev::UploadBack);
                out.push_back(Ev::PalmAway);
                if (!m.viaLink)
                    out.push_back(Ev::PalmAwayBehindLink);
            } else {
                out.push_back(Ev::PalmBack);
            }
            return out;
        }
        const auto has = [&](const QStringList& candidates, bool corrected) {
            for (const QString& c : candidates) {
                if (m.session.contains(c))
                    return true;
                if (corrected && m.session.contains(Corrected(c)))
                    return true;
            }
            return false;
        };
        if (!m.typedInSession && m.lastEdit < 0)
            out.push_back(Ev::Type);
        if (m.lastEdit < 1 && has(kDeletable, true))
            out.push_back(Ev::Delete);
        if (m.lastEdit < 2 && has(kCorrectable, false))
            out.push_back(Ev::Correct);
        if (m.modified) {
            for (Ev e : {Ev::Save, Ev::SaveKilledBeforeRecord, Ev::SaveKilledAtCommit, Ev::SaveKilledBeforeRename,
                         Ev::SaveKilledAfterRename, Ev::SaveRefusedAtLastLook})
                out.push_back(e);
        }
        if (!m.mergedAtStart.isEmpty() && !m.savedInSession && !m.replaceNext && !m.palmAway && m.modified) {
            out.push_back(Ev::OtherCopyReplace);
            out.push_back(Ev::OtherCopyKeep);
        }
        if (m.modified)
            out.push_back(Ev::Revert);
        out.push_back(Ev::Quit);
        return out;
    }

    // ---- Checks ----

    QStringList SessionEntries() const
    {
        QStringList l;
        for (int i = 0; i < Globals::numEntries && i < Globals::entry.size(); ++i)
            l << Globals::entry[i];
        return l;
    }
    QStringList DiskEntries() const { return MergeFile::Parse(ReadBytes(Log()), false, QString()).entries; }

    // Compares what the program holds with what the model says; the first difference named for the
    // user.
    std::optional<std::string> Compare(const QStringList& real, const QStringList& expected, const char* where) const
    {
        const QMap<QString, int> r = Count(real);
        const QMap<QString, int> e = Count(expected);
        for (auto it = r.begin(); it != r.end(); ++it) {
            const int want = e.value(it.key());
            if (it.value() <= want)
                continue;
            const QString& t = it.key();
            const bool handheld = model.written.contains(t);
            if (handheld && model.delivered.contains(t) && want == 0)
                return std::string(where) + ": an uploaded entry the user deleted or corrected is back (\"" + Short(t) +
                       "\")";
            if (want > 0)
                return std::string(where) + ": an entry is there " + std::to_string(it.value()) + " times, not " +
                       std::to_string(want) + " (\"" + Short(t) + "\")";
            return std::string(where) + ": an entry is there that should not be (\"" + Short(t) + "\")";
        }
        for (auto it = e.begin(); it != e.end(); ++it) {
            const int have = r.value(it.key());
            if (have >= it.value())
                continue;
            const QString& t = it.key();
            if (model.written.contains(t) && !model.disk.contains(t))
                return std::string(where) + ": an uploaded entry is missing (\"" + Short(t) + "\")";
            return std::string(where) + ": an entry is missing, " + std::to_string(have) + " of " +
                   std::to_string(it.value()) + " (\"" + Short(t) + "\")";
        }
        return std::nullopt;
    }

    // What a start's messages must say, given the entries it was to merge.
    std::optional<std::string> CheckStartMessages(const QStringList& toMerge, const QStringList& uploadEntries,
                                                  bool palmAwayMessage) const
    {
        QStringList merge;
        for (const QString& m : prompts->messages)
            if (m.startsWith(kMergePrefix))
                merge << m;
        if (merge.size() > 1)
            return std::string("a start shows more than one merge message");
        const bool palmMsg = prompts->messages.contains(
            AppDocuments::kPalmFolderNotThere.arg(QDir::toNativeSeparators(Globals::palmFolder)));
        if (palmAwayMessage != palmMsg)
            return palmAwayMessage ? std::string("no message says the Palm folder is not there")
                                   : std::string("a message says the Palm folder is not there");
        if (toMerge.isEmpty()) {
            if (!merge.isEmpty())
                return "a merge message though nothing was to be merged: \"" + merge.front().toStdString() + "\"";
            return std::nullopt;
        }
        if (merge.isEmpty())
            return std::string("entries were to be merged, and no merge message says so");
        const QString& m = merge.front();
        if (m == AppDocuments::kMergingUpload)
            return std::nullopt;
        // Entries were looked for in the log first: only where a saved log may hold some of them.
        bool everSeen = false;
        int canBeThere = 0;
        const QMap<QString, int> disk = Count(model.disk);
        for (const QString& u : uploadEntries) {
            everSeen = everSeen || model.everMerged.contains(u);
            if (model.delivered.contains(u) && disk.value(u) > 0)
                ++canBeThere;
        }
        if (!everSeen)
            return "a wholly new Palm Log was looked for in the log: \"" + m.toStdString() + "\"";
        int found = 0;
        for (int n = 0; n <= uploadEntries.size(); ++n)
            if (m.endsWith(AppDocuments::FoundInLog(n)))
                found = n;
        if (found > canBeThere)
            return "the merge message counts " + std::to_string(found) + " found in the log, where at most " +
                   std::to_string(canBeThere) + " could be: \"" + m.toStdString() + "\"";
        return std::nullopt;
    }

    // ---- One event, through the real program ----

    // A kill: the files as they are at this moment, put back once the event is over.
    std::optional<Snapshot> killed;
    void KillNow()
    {
        if (!killed)
            killed = TakeSnapshot(root);
    }

    Outcome RunStart(Ev e, std::string& why)
    {
        if (e == Ev::StartWithUploadAway) {
            QFile::rename(Upload(), UploadAwayPath());
            model.uploadAway = true;
            model.backAfterSession = 1;
            e = Ev::Start;
        } else if (e == Ev::StartPalmAwayBehindLink) {
            QDir().rename(root + QStringLiteral("/Palm"), PalmAwayPath());
            model.palmAway = true;
            model.viaLink = true;
            model.backAfterSession = 2;
            e = Ev::Start;
        }
        NewProgram();
        prompts->messages.clear();
        prompts->unexpected.clear();
        const bool uploadThere = !model.palmAway && QFileInfo::exists(Upload());
        const QStringList uploadEntries =
            uploadThere ? MergeFile::Parse(ReadBytes(Upload()), true, QString()).entries : QStringList();
        QStringList toMerge;
        bool palmAwayMessage = false;
        if (e == Ev::Start || e == Ev::StartKilledAtMessage) {
            if (model.palmAway) {
                palmAwayMessage = true;
            } else {
                for (const QString& u : model.owed) {
                    if (!model.uploadAway && !uploadEntries.contains(u)) {
                        why = "an entry the handheld uploaded is gone from Palm Log before any log holds it (\"" +
                              Short(u) + "\")";
                        return Outcome::Failed;
                    }
                }
                if (!model.uploadAway)
                    toMerge = model.owed;
            }
        }
        if (e == Ev::StartKilledAtMessage)
            prompts->onMessage = [this](const QString& text) {
                if (text.startsWith(kMergePrefix))
                    KillNow();
            };
        switch (e) {
        case Ev::Start:
        case Ev::StartKilledAtMessage:
            window->LogOpenTimer_Action();
            break;
        case Ev::StartOtherLog:
            Startup::OpenDocuments({OtherLog()});
            prompts->openAnswer = Log();
            ChooseMenuItem("FileMenu", "FileOpen");
            break;
        case Ev::StartDamagedDefault:
            Globals::defaultLog = Damaged();
            window->LogOpenTimer_Action();
            prompts->openAnswer = Log();
            ChooseMenuItem("FileMenu", "FileOpen");
            break;
        default:
            break;
        }
        prompts->onMessage = nullptr;
        if (e == Ev::StartKilledAtMessage && !killed)
            return Outcome::Pruned; // no message to be killed at: the same as a start and a quit
        if (!prompts->unexpected.isEmpty()) {
            why = "an unexpected prompt at a start: " + prompts->unexpected.front().toStdString();
            return Outcome::Failed;
        }
        if (Globals::openFileInfo.absoluteFilePath() != QFileInfo(Log()).absoluteFilePath()) {
            why = "the start did not open the default log";
            return Outcome::Failed;
        }
        // Entries either way: merged again or taken as held, as the start finds.
        if (!toMerge.isEmpty() ||
            (!model.palmAway && !model.uploadAway && (e == Ev::Start || e == Ev::StartKilledAtMessage))) {
            const QMap<QString, int> real = Count(SessionEntries());
            const QMap<QString, int> disk = Count(model.disk);
            QStringList decided;
            for (const QString& u : toMerge) {
                if (model.undecided.contains(u) && real.value(u) <= disk.value(u)) {
                    model.delivered.insert(u);
                    model.owed.removeAll(u);
                    continue;
                }
                decided << u;
            }
            toMerge = decided;
            model.undecided.clear();
        }
        if (auto bad = Compare(SessionEntries(), model.disk + toMerge, "after the start, the log in memory")) {
            why = *bad;
            // What the start said, for the developer who replays it.
            for (const QString& m : prompts->messages)
                why += "\n      the start said: \"" + m.toStdString() + "\"";
            return Outcome::Failed;
        }
        if (auto bad = CheckStartMessages(toMerge, uploadEntries, palmAwayMessage)) {
            why = *bad;
            return Outcome::Failed;
        }
        if (killed) {
            // Killed before the answer: nothing merged reached the log in memory yet.
            PutBack(root, *killed);
            killed.reset();
            EndSession();
            return Outcome::Ok;
        }
        model.inSession = true;
        model.session = model.disk + toMerge;
        model.mergedAtStart = toMerge;
        for (const QString& u : toMerge)
            model.everMerged.insert(u);
        model.modified = !toMerge.isEmpty();
        return Outcome::Ok;
    }

    // A save ending as `e` says; the model follows what reached the disk.
    Outcome RunSave(Ev e, std::string& why)
    {
        if (!Globals::modifiedLog) {
            why = "the log is not marked unsaved, so it cannot be saved";
            return Outcome::Failed;
        }
        prompts->messages.clear();
        prompts->unexpected.clear();
        prompts->asked.clear();
        prompts->changedOnDiskAnswers.clear();
        if (model.replaceNext)
            prompts->changedOnDiskAnswers.push_back(Platform::Choice::Alternate);
        int otherLine = 0;
        switch (e) {
        case Ev::SaveKilledBeforeRecord:
            HandheldFiles::beforeWriteRecord = [this](const HandheldFiles::MergedRecord& record) {
                if (record.logSize >= 0)
                    KillNow();
            };
            break;
        case Ev::SaveKilledAtCommit:
            LogFile::beforeReplace = [this](const QString&) { KillNow(); };
            break;
        case Ev::SaveKilledBeforeRename:
            HandheldFiles::beforeTake = [this](const QString&) { KillNow(); };
            break;
        case Ev::SaveRefusedAtLastLook:
            otherLine = ++model.otherLines;
            prompts->changedOnDiskAnswers.push_back(Platform::Choice::Action);
            LogFile::beforeReplace = [otherLine](const QString& path) {
                QFile log(path);
                if (log.open(QIODevice::Append))
                    log.write(OtherProgramLine(otherLine).toUtf8() + '\r');
            };
            break;
        default:
            break;
        }
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
        ClearInstruments();
        if (e == Ev::SaveKilledAfterRename)
            KillNow();
        const bool isKill = e == Ev::SaveKilledBeforeRecord || e == Ev::SaveKilledAtCommit ||
                            e == Ev::SaveKilledBeforeRename || e == Ev::SaveKilledAfterRename;
        if (isKill && !killed)
            return Outcome::Pruned; // the moment never came: the same as another ending
        const bool replaced = e == Ev::Save || e == Ev::SaveKilledBeforeRename || e == Ev::SaveKilledAfterRename;
        if ((e == Ev::SaveKilledBeforeRecord || e == Ev::SaveKilledAtCommit) &&
            Count(model.session) == Count(model.disk)) {
            for (const QString& u : model.mergedAtStart)
                model.undecided.insert(u);
        }
        if (e == Ev::SaveRefusedAtLastLook) {
            model.disk << OtherProgramLine(otherLine);
        } else if (replaced) {
            model.disk = model.session;
            for (const QString& u : model.mergedAtStart) {
                model.delivered.insert(u);
                model.owed.removeAll(u);
            }
            model.mergedAtStart.clear();
        }
        model.replaceNext = false;
        if (killed) {
            PutBack(root, *killed);
            killed.reset();
        }
        if (!prompts->unexpected.isEmpty()) {
            why = "an unexpected prompt at a save: " + prompts->unexpected.front().toStdString();
            return Outcome::Failed;
        }
        if (auto bad = Compare(DiskEntries(), model.disk, "after the save, the log on disk")) {
            why = *bad;
            return Outcome::Failed;
        }
        if (isKill || e == Ev::SaveRefusedAtLastLook) {
            EndSession();
        } else {
            model.modified = false;
            model.savedInSession = true;
            model.lastEdit = -1;
            if (Globals::modifiedLog) {
                why = "the log stays unsaved after a save";
                return Outcome::Failed;
            }
        }
        return Outcome::Ok;
    }

    // The second copy's save: its log holds what the log on disk held, the entries it merged at the
    // same start as this copy, and a line of its own; then the upload takes the merged one's name as
    // that copy's save would give it.
    void OtherCopySaves()
    {
        const QString folder = PrefsFile::UsableFolder(Globals::palmFolder);
        const QString path = HandheldFiles::UploadPath(folder);
        const MergeFile::ReadResult read = MergeFile::Read(path, true);
        const int line = ++model.otherLines;
        QByteArray bytes = ReadBytes(Log());
        for (const QString& u : model.mergedAtStart)
            bytes += u.toUtf8() + '\r';
        bytes += OtherCopyLine(line).toUtf8() + '\r';
        QSaveFile out(Log());
        if (out.open(QIODevice::WriteOnly)) {
            out.write(bytes);
            out.commit();
        }
        model.disk = model.disk + model.mergedAtStart;
        model.disk << OtherCopyLine(line);
        if (!read.ok)
            return;
        HandheldFiles::MergedUpload merged{folder,
                                           read.bytes,
                                           read.entriesBytes,
                                           read.entries.size(),
                                           QFileInfo(Log()).absoluteFilePath(),
                                           {},
                                           HandheldFiles::PlaceOf(folder)};
        const LogDiskState state = LogFile::DiskStateOf(Log());
        HandheldFiles::UploadSaved(merged, state.size, state.hash);
        for (const QString& u : model.mergedAtStart) {
            model.delivered.insert(u);
            model.owed.removeAll(u);
        }
    }

    Outcome Run(Ev e, std::string& why)
    {
        switch (e) {
        case Ev::Start:
        case Ev::StartKilledAtMessage:
        case Ev::StartOtherLog:
        case Ev::StartDamagedDefault:
        case Ev::StartWithUploadAway:
        case Ev::StartPalmAwayBehindLink:
            return RunStart(e, why);
        case Ev::Type: {
            const QString text = Typed(++model.typed);
            Globals::entry.append(text);
            Globals::selected.append(true);
            ++Globals::numEntries;
            ++Globals::numSelected;
            Globals::modifiedLog = true;
            model.session << text;
            model.modified = true;
            model.typedInSession = true;
            model.lastEdit = 0;
            return Outcome::Ok;
        }
        case Ev::Delete:
        case Ev::Correct: {
            const bool del = e == Ev::Delete;
            QString target;
            for (const QString& c : del ? kDeletable : kCorrectable) {
                if (model.session.contains(c)) {
                    target = c;
                    break;
                }
                if (del && model.session.contains(Corrected(c))) {
                    target = Corrected(c);
                    break;
                }
            }
            const int at = int(Globals::entry.indexOf(target));
            if (at < 0) {
                why = "the log in memory lacks an entry the model holds (\"" + Short(target) + "\")";
                return Outcome::Failed;
            }
            if (del) {
                LogModel::RemoveAnEntry(at);
                model.session.removeOne(target);
            } else {
                Globals::entry.replace(at, Corrected(target));
                model.session.replace(model.session.indexOf(target), Corrected(target));
            }
            Globals::modifiedLog = true;
            model.modified = true;
            model.lastEdit = del ? 1 : 2;
            return Outcome::Ok;
        }
        case Ev::Save:
        case Ev::SaveKilledBeforeRecord:
        case Ev::SaveKilledAtCommit:
        case Ev::SaveKilledBeforeRename:
        case Ev::SaveKilledAfterRename:
        case Ev::SaveRefusedAtLastLook:
            return RunSave(e, why);
        case Ev::OtherCopyReplace:
            OtherCopySaves();
            model.replaceNext = true;
            model.lastEdit = -1;
            return Outcome::Ok;
        case Ev::OtherCopyKeep: {
            if (!Globals::modifiedLog) {
                why = "the log is not marked unsaved, so it cannot be saved";
                return Outcome::Failed;
            }
            OtherCopySaves();
            prompts->messages.clear();
            prompts->unexpected.clear();
            prompts->asked.clear();
            prompts->changedOnDiskAnswers = {Platform::Choice::Action};
            ChooseMenuItem("FileMenu", "FileSave");
            App::WaitForSave();
            if (prompts->asked.isEmpty()) {
                why = "a save over the second copy's log asks nothing";
                return Outcome::Failed;
            }
            if (auto bad = Compare(DiskEntries(), model.disk, "after Keep, the log on disk")) {
                why = *bad;
                return Outcome::Failed;
            }
            EndSession();
            return Outcome::Ok;
        }
        case Ev::Revert:
            if (!Globals::modifiedLog) {
                why = "the log is not marked unsaved, so it cannot be reverted";
                return Outcome::Failed;
            }
            prompts->messages.clear();
            ChooseMenuItem("FileMenu", "RevertMenu");
            model.session = model.disk;
            model.mergedAtStart.clear();
            model.modified = false;
            // The log read again is the one on disk now: a save asks nothing about it.
            model.replaceNext = false;
            model.lastEdit = -1;
            if (auto bad = Compare(SessionEntries(), model.session, "after Revert, the log in memory")) {
                why = *bad;
                return Outcome::Failed;
            }
            return Outcome::Ok;
        case Ev::Quit:
            NewProgram();
            EndSession();
            return Outcome::Ok;
        case Ev::UploadGrown: {
            QFile f(Upload());
            if (f.open(QIODevice::Append))
                f.write(kE3.toUtf8() + (ReadBytes(Upload()).contains("\r\n") ? "\r\n" : "\r"));
            f.close();
            model.written.insert(kE3);
            model.owed << kE3;
            return Outcome::Ok;
        }
        case Ev::UploadNew:
            WriteBytes(Upload(), UploadBytes({kNew, kNewSame}, false));
            model.written.insert(kNew);
            model.written.insert(kNewSame);
            // The handheld no longer offers what the old upload held.
            model.owed = {kNew, kNewSame};
            return Outcome::Ok;
        case Ev::UploadTruncated: {
            const QByteArray bytes = ReadBytes(Upload());
            QStringList entries = MergeFile::Parse(bytes, true, QString()).entries;
            const QString last = entries.takeLast();
            WriteBytes(Upload(), UploadBytes(entries, bytes.contains("\r\n")));
            model.owed.removeAll(last);
            return Outcome::Ok;
        }
        case Ev::UploadCrlf:
            WriteBytes(Upload(), UploadBytes(MergeFile::Parse(ReadBytes(Upload()), true, QString()).entries, true));
            return Outcome::Ok;
        case Ev::UploadAway:
            QFile::rename(Upload(), UploadAwayPath());
            model.uploadAway = true;
            return Outcome::Ok;
        case Ev::UploadBack:
            QFile::rename(UploadAwayPath(), Upload());
            model.uploadAway = false;
            return Outcome::Ok;
        case Ev::PalmAway:
        case Ev::PalmAwayBehindLink:
            QDir().rename(root + QStringLiteral("/Palm"), PalmAwayPath());
            model.palmAway = true;
            if (e == Ev::PalmAwayBehindLink)
                model.viaLink = true;
            return Outcome::Ok;
        case Ev::PalmBack:
            QDir().rename(PalmAwayPath(), root + QStringLiteral("/Palm"));
            model.palmAway = false;
            return Outcome::Ok;
        }
        return Outcome::Ok;
    }

    Outcome RunChecked(Ev e, std::string& why)
    {
        const Outcome o = Run(e, why);
        if (o != Outcome::Ok)
            return o;
        // Whatever the event, the log on disk is what the user saved last.
        if (!model.inSession || e != Ev::Type) {
            if (auto bad = Compare(DiskEntries(), model.disk, "the log on disk")) {
                why = *bad;
                return Outcome::Failed;
            }
        }
        return Outcome::Ok;
    }

    // ---- Depth first ----

    struct Base
    {
        Snapshot files;
        Model model;
    };

    struct Found
    {
        std::vector<Ev> seq;
        std::set<int> kinds;
        std::string why;
    };
    // Distinct failures: by what went wrong, and by the kinds of event that led there; a sequence
    // whose kinds hold another's of the same failure adds nothing.
    std::map<std::string, std::vector<Found>> failures;
    long failedSequences = 0;

    void NoteFailure(const std::string& why, const std::vector<Ev>& seq)
    {
        ++failedSequences;
        // The entry named in the message varies with the path; the failure is what went wrong.
        std::string what = why;
        const size_t quote = what.find(" (\"");
        if (quote != std::string::npos)
            what.resize(quote);
        const size_t colon = what.find(": \"");
        if (colon != std::string::npos)
            what.resize(colon);
        Found f{seq, {}, why};
        for (Ev e : seq)
            f.kinds.insert(int(e));
        std::vector<Found>& list = failures[what];
        for (Found& old : list) {
            if (std::includes(f.kinds.begin(), f.kinds.end(), old.kinds.begin(), old.kinds.end())) {
                if (f.kinds == old.kinds && f.seq.size() < old.seq.size())
                    old = f;
                return;
            }
        }
        std::erase_if(list, [&](const Found& old) {
            return std::includes(old.kinds.begin(), old.kinds.end(), f.kinds.begin(), f.kinds.end());
        });
        list.push_back(f);
    }

    long walked = 0;     // sequences run to their end (the bound, or nothing more to do)
    long events = 0;     // events run, replays included
    long pruned = 0;     // kills whose moment never came: the same as another ending
    long duplicates = 0; // states reached already by another sequence no longer than this one
    std::unordered_map<std::string, int> seen;
    int bound = 0;

    void Restore(const Base& base, const std::vector<Ev>& tail)
    {
        NewProgram();
        PutBack(root, base.files);
        model = base.model;
        for (Ev e : tail) {
            std::string ignored;
            ++events;
            Run(e, ignored);
        }
    }

    // The end of a sequence: the program ends and starts again on the default log, which must find
    // the log and the upload as the model says. Not counted in the bound.
    void EndCheck(std::vector<Ev>& seq)
    {
        ++walked;
        const size_t length = seq.size();
        if (model.inSession) {
            seq.push_back(Ev::Quit);
            std::string ignored;
            RunChecked(Ev::Quit, ignored);
        }
        seq.push_back(Ev::Start);
        std::string why;
        ++events;
        if (RunChecked(Ev::Start, why) == Outcome::Failed)
            NoteFailure(why, seq);
        seq.resize(length);
    }

    void Walk(std::vector<Ev>& seq, const Base& base, std::vector<Ev>& tail)
    {
        if (int(seq.size()) >= bound) {
            EndCheck(seq);
            return;
        }
        const std::vector<Ev> next = Enabled();
        if (next.empty()) {
            EndCheck(seq);
            return;
        }
        bool positioned = true;
        for (Ev e : next) {
            if (!positioned)
                Restore(base, tail);
            positioned = false;
            seq.push_back(e);
            std::string why;
            ++events;
            const Outcome o = RunChecked(e, why);
            if (o == Outcome::Failed) {
                ++walked;
                NoteFailure(why, seq);
            } else if (o == Outcome::Pruned) {
                ++pruned;
            } else if (!model.inSession) {
                Base here{TakeSnapshot(root), model};
                const std::string key = (SnapshotKey(here.files) + model.Key()).toStdString();
                const auto it = seen.find(key);
                if (it != seen.end() && it->second <= int(seq.size())) {
                    ++duplicates;
                } else {
                    seen[key] = int(seq.size());
                    std::vector<Ev> none;
                    Walk(seq, here, none);
                }
            } else {
                tail.push_back(e);
                Walk(seq, base, tail);
                tail.pop_back();
            }
            seq.pop_back();
        }
    }

    std::optional<QTemporaryDir> inMemory;
    QString root;
    Model model;
    std::optional<ExplorerPrompts> prompts;
};

int Bound()
{
    bool ok = false;
    const int depth = qEnvironmentVariableIntValue("STRIVELOG_EXPLORE_DEPTH", &ok);
    if (ok && depth > 0)
        return depth;
#ifdef __SANITIZE_ADDRESS__
    // Every event runs several times slower under the sanitizers: one event less keeps the walk short.
    return 3;
#else
    return 4;
#endif
}

TEST_F(UploadExploration, EveryUploadedEntryReachesTheLogOnceAsTheUserLeftIt)
{
    prompts.emplace();
    Initial();
    QElapsedTimer clock;
    clock.start();

    const QString replay = qEnvironmentVariable("STRIVELOG_EXPLORE_REPLAY");
    if (!replay.isEmpty()) {
        std::vector<Ev> seq;
        for (const QString& step : replay.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            bool known = false;
            for (int k = 0; k < kEventKinds; ++k) {
                if (step.trimmed() == QLatin1String(Name(Ev(k)))) {
                    seq.push_back(Ev(k));
                    known = true;
                }
            }
            ASSERT_TRUE(known) << "no such event: " << step.trimmed().toStdString();
        }
        std::vector<Ev> done;
        for (Ev e : seq) {
            done.push_back(e);
            const std::vector<Ev> possible = Enabled();
            ASSERT_NE(std::find(possible.begin(), possible.end(), e), possible.end())
                << "this event cannot come here:\n"
                << Describe(done);
            std::string why;
            const Outcome o = RunChecked(e, why);
            ASSERT_NE(o, Outcome::Pruned) << "this event does nothing here:\n" << Describe(done);
            ASSERT_EQ(o, Outcome::Ok) << why << "\n" << Describe(done);
        }
        NewProgram();
        return;
    }

    bound = Bound();
    Base base{TakeSnapshot(root), model};
    seen[(SnapshotKey(base.files) + model.Key()).toStdString()] = 0;
    std::vector<Ev> seq;
    std::vector<Ev> tail;
    Walk(seq, base, tail);
    NewProgram();

    std::printf("[ explore  ] bound %d events: %ld sequences walked (%ld events run, %ld states reached again, %ld "
                "kills whose moment never came), %ld failed, %.1f s\n",
                bound, walked, events, duplicates, pruned, failedSequences, double(clock.elapsed()) / 1000.0);
    // How many paths are shown for each failure (STRIVELOG_EXPLORE_PATHS), the shortest first.
    bool given = false;
    const int paths = qEnvironmentVariableIntValue("STRIVELOG_EXPLORE_PATHS", &given);
    const int perFailure = given && paths > 0 ? paths : 6;
    std::string report;
    int shown = 0;
    for (const auto& [what, list] : failures) {
        std::vector<Found> sorted = list;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Found& a, const Found& b) { return a.seq.size() < b.seq.size(); });
        report += "\n" + what + ":\n";
        int n = 0;
        for (const Found& f : sorted) {
            if (n == perFailure || shown == 40 * perFailure / 6) {
                report += "    (" + std::to_string(sorted.size() - size_t(n)) + " more paths to this failure)\n";
                break;
            }
            report += "  after:\n" + Describe(f.seq) + "    => " + f.why + "\n";
            ++n;
            ++shown;
        }
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " distinct failures:\n" << report;
}

} // namespace
