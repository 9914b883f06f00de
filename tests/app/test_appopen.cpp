// The application's open event with the preferences file, the default log's timer, the open-document
// request, and quitting with its question and the preferences file written. The preferences folder is
// a temporary folder; every dialog is answered from a script.

#include "app/App.h"
#include "app/AppDocuments.h"
#include "app/LogFile.h"
#include "app/PrefsFile.h"
#include "app/Startup.h"
#include "handheld/MergedCopies.h"
#include "handheld/TakeUpload.h"
#include "logfile/WhileShown.h"
#include "mainwindow/KOVX.h"
#include "model/Clock.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/PreferencesFolder.h"
#include "platform/PrinterSetup.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kQuitQuestion = QStringLiteral(
    "You have made changes to your log. Are you sure you want to exit the application without saving your changes?");

// A log of five entries and another of two, in the log file's own format.
const QByteArray kRunLog = "Sports List: 1\rRunning\tRMmpm\rPreferences: 1  1  1  1  1  0  0\rRoutes: 0\rKeywords: 0\r"
                           "03/01/26\tTR\t5M\t40:00\t8:00\tPark\t\r03/02/26\tTR\t6M\t48:00\t8:00\tPark\t\r"
                           "03/03/26\tTR\t7M\t56:00\t8:00\tPark\t\r03/04/26\tTR\t8M\t1:04:00\t8:00\tPark\t\r"
                           "03/05/26\tTR\t9M\t1:12:00\t8:00\tPark\t\r";
const QByteArray kOtherLog = "Sports List: 1\rRunning\tRMmpm\rPreferences: 1  1  1  1  1  0  0\rRoutes: 0\rKeywords: "
                             "0\r04/01/26\tTR\t5M\t40:00\t8:00\tRiver\t\r04/02/26\tTR\t5M\t40:00\t8:00\tRiver\t\r";

// A file that cannot be opened reads as "<missing>" rather than as empty bytes, so comparing
// against expected contents fails plainly when the file is absent.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An ASSERT inside a void helper returns only from the helper, and the test goes on. The Truncate
// flag lets the loops below rewrite the same file with shorter contents.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Each test gets fresh temporary folders and a fresh App, but KOVX::Instance() returns one window
// shared by every test. SetUp and TearDown therefore put back the widget state that tests change.
class AppOpen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Globals are reset before the preferences folder is redirected, so nothing from a
        // previous test leaks into the next Open.
        Globals::Reset();
        Platform::SetPreferencesFolder(prefsDir.path());
        // The uploads here are written whole before a start: none is still being written.
        TakeUpload::settleTime = std::chrono::milliseconds(1);
        // The clock is fixed at Wednesday 16 December 2026, 15:30. The expected week starts, 14
        // December and 23 November, are worked out from this date.
        Clock::SetNow(QDateTime(QDate(2026, 12, 16), QTime(15, 30)));
        window = KOVX::Instance();
        // Mode 0 means the log-open timer is not armed. This keeps a timer set by an earlier test
        // from firing during this one.
        window->LogOpenTimer->SetMode(0);
        window->TotalsSelector->SetValue(0);
        window->GraphPeriodsPopup->SetListIndex(0);
        window->GraphTypePopup->SetListIndex(0);
    }
    // This undoes what the tests change. The period goes back to 500 because some tests set it to
    // 0, and GraphSportPopup's rows are deleted because the round-trip test adds two.
    void TearDown() override
    {
        window->LogOpenTimer->SetMode(0);
        window->LogOpenTimer->SetPeriod(500);
        window->GraphSportPopup->DeleteAllRows();
        MergedCopies::LetGoAll();
        // Puts back the one-second settle time that SetUp shortened.
        TakeUpload::settleTime = std::chrono::milliseconds(1000);
        Platform::SetPreferencesFolder(std::nullopt);
        Clock::SetNow(std::nullopt);
        KOVX::appQuitting = false;
        // Shows the window again, as the Quitting loop does before each quit, so the next test
        // starts with it visible.
        window->show();
        Globals::Reset();
    }

    // The preferences file sits inside the temporary prefs folder, so writing and deleting it
    // never touches a real user's settings.
    QString PrefsPath() const { return prefsDir.filePath(PrefsFile::kFileName); }
    QString Data(const QString& name) const { return dataDir.filePath(name); }
    // mkpath creates the folder along with any missing parents, and succeeds when the folder
    // already exists. The returned path ends in '/', the form the folder globals are expected to
    // hold after Open.
    QString Folder(const QString& name) const
    {
        QDir(dataDir.path()).mkpath(name);
        return dataDir.filePath(name) + u'/';
    }
    // A preferences file holding only the [Folders] section.
    void WriteFolders(const QString& lines) { WriteAll(PrefsPath(), ("[Folders]\r" + lines).toUtf8()); }

    // Both temporary folders and everything in them are deleted when the fixture is destroyed, at
    // the end of each test.
    QTemporaryDir prefsDir;
    QTemporaryDir dataDir;
    App app;
    KOVX* window = nullptr;
};

// Globals are first filled with values that no default has (grey 9,9,9 colours, "x" calories, date
// format 2). The expectations below then show that Open overwrites each of them, rather than just
// leaving what happened to be there.
TEST_F(AppOpen, FirstStartWithoutAPreferencesFileSetsEveryDefault)
{
    ScriptedPrompts prompts;
    Globals::sportColor.fill(Rgb{9, 9, 9});
    Globals::calories.fill(QStringLiteral("x\t1/hr"));
    Globals::prefs[Globals::kDateFormat] = 2;
    app.Open();

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is centred in the available area. For example, an area starting at 0 and 1920
    // wide gives a left edge of 0 + (1920 - 640) / 2 = 640.
    EXPECT_EQ(window->Left(), area.left() + (area.width() - 640) / 2);
    EXPECT_EQ(window->Top(), area.top() + (area.height() - 480) / 2);
    EXPECT_EQ(window->Width(), 640);
    EXPECT_EQ(window->Height(), 480);
    // Only eight colours are listed. The other nine of the 17 elements are value-initialized
    // Rgb{}, so the comparison also expects those slots to hold that value.
    const std::array<Rgb, 17> colors = {Rgb{0, 0, 0},     Rgb{0, 0, 255},   Rgb{255, 0, 0}, Rgb{0, 192, 0},
                                        Rgb{0, 192, 192}, Rgb{255, 0, 255}, Rgb{64, 64, 0}, Rgb{128, 128, 0}};
    EXPECT_EQ(Globals::sportColor, colors);
    EXPECT_EQ(Globals::calories[0], QStringLiteral(" \t3/hr"));
    EXPECT_EQ(Globals::calories[1], QStringLiteral("Running\t0.653/mi"));
    EXPECT_EQ(Globals::calories[2], QStringLiteral("Cycling\t0.28/mi"));
    EXPECT_EQ(Globals::calories[3], QStringLiteral("Swimming\t2.93/mi"));
    // Calorie slots 4 through 16 hold just a tab, an empty name and an empty rate.
    for (int i = 4; i <= 16; ++i)
        EXPECT_EQ(Globals::calories[size_t(i)], QStringLiteral("\t")) << i;
    EXPECT_EQ(Globals::weightKeyword, QStringLiteral("Wt"));
    EXPECT_EQ(Globals::fixedWeight, QStringLiteral("-"));
    EXPECT_EQ(Globals::weightUnits, QStringLiteral("lbs"));
    EXPECT_EQ(Globals::sport[0][0], QStringLiteral("None"));
    for (const QString* folder :
         {&Globals::defaultLog, &Globals::logFolder, &Globals::pictureFolder, &Globals::palmFolder})
        EXPECT_TRUE(folder->isEmpty());
    // This was set to 2 before Open, so 1 must come from the defaults.
    EXPECT_EQ(Globals::prefs[Globals::kDateFormat], 1);
    EXPECT_EQ(Globals::numDisplayWeeks, 1);
    EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
    EXPECT_EQ(Globals::osVersion, 10.5f);
    EXPECT_TRUE(ShowSelectedMenu()->isChecked());
    EXPECT_FALSE(HighlightSelectedMenu()->isChecked());
    // No default log: no timer, weeks from Monday, the Calendar on the current week.
    EXPECT_EQ(window->LogOpenTimer->Mode(), 0);
    ASSERT_TRUE(Globals::adjustedStartDate.has_value());
    // With the clock on Wednesday 16 December, the first displayed week is Monday 14 December.
    EXPECT_EQ(Globals::adjustedStartDate->DayOfWeek(), 2);
    ASSERT_TRUE(Globals::firstDisplayedWeek.has_value());
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2026, 12, 14));
    // graphDate is the fixed clock time, to the minute.
    EXPECT_EQ(Globals::graphDate, Date(2026, 12, 16, 15, 30));
    // The one page setup of the run, with the printer's own paper until Page Setup chooses one.
    ASSERT_NE(Globals::pageSetup, nullptr);
    EXPECT_FALSE(Globals::pageSetup->pageLayout.has_value());
    // A first start without preferences must not put any dialog in front of the user.
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

// Everything is written by one DoQuit, then the globals are reset and Open runs again, as at a
// second start.
TEST_F(AppOpen, EverythingWrittenAtQuitIsRestoredAtTheNextStart)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The screen must fit the position set below: 12 + 680 = 692 <= 700 and 34 + 500 = 534 <= 560.
    // Otherwise a restored position could be moved and the comparisons would not hold.
    ASSERT_GE(area.width(), 700);
    ASSERT_GE(area.height(), 560);
    WriteAll(Data(QStringLiteral("Run.kov")), kRunLog);
    {
        // The prompts live in this block, so its script ends before the second start gets its own.
        ScriptedPrompts prompts;
        app.Open();
        window->SetLeft(area.left() + 12);
        window->SetTop(area.top() + 34);
        window->SetWidth(680);
        window->SetHeight(500);
        window->TotalsSelector->SetValue(1);
        window->GraphPeriodsPopup->SetListIndex(2);
        window->GraphTypePopup->SetListIndex(3);
        window->GraphSportPopup->AddRow(QStringLiteral("All Sports"));
        window->GraphSportPopup->AddRow(QStringLiteral("Running"));
        window->GraphSportPopup->SetListIndex(1);
        // These globals are set directly between Open and DoQuit, standing in for changes the user
        // would make in the window.
        Globals::numSports = 1;
        Globals::numDisplayWeeks = 4;
        Globals::sportColor[9] = {1, 2, 3};
        Globals::calories[5] = QStringLiteral("Rowing\t4/hr");
        Globals::weightKeyword = QStringLiteral("Kg");
        Globals::fixedWeight = QStringLiteral("70.5");
        Globals::weightUnits = QStringLiteral("kg");
        Globals::defaultLog = Data(QStringLiteral("Run.kov"));
        // The folder name contains " = ". The value restored at the next start must still equal
        // the saved path, so only the first '=' may split the line into key and value.
        Globals::logFolder = Folder(QStringLiteral("logs = old"));
        Globals::pictureFolder = Folder(QStringLiteral("pictures"));
        Globals::palmFolder = Folder(QStringLiteral("palm"));
        // The log was not modified, so quitting needs no question and DoQuit returns true with no
        // prompt.
        EXPECT_TRUE(app.DoQuit());
        EXPECT_TRUE(app.IsQuitting());
        EXPECT_TRUE(prompts.Asked().isEmpty());
    }
    const QByteArray written = ReadAll(PrefsPath());
    // Each line is matched with a \r on both sides, so only whole lines count. Colour 6 is never
    // set here, so its default {64,64,0} is written as &h404000; colour 9 {1,2,3} becomes
    // &h010203.
    for (const char* line : {"\rColor #6=&h404000\r", "\rColor #9=&h010203\r", "\rTotal/Graph Period=1\r",
                             "\r# Graph Periods=2\r", "\rGraph Type=3\r", "\rGraph Sport=1\r", "\r# Display Weeks=4\r",
                             "\rCalories #5=Rowing\t4/hr\r", "\rWeight Units=kg\r"})
        EXPECT_TRUE(written.contains(line)) << line;
    // The position is written as four tab-separated numbers: left, top, width, height.
    EXPECT_TRUE(written.contains(
        QStringLiteral("\rPosition=\t%1\t%2\t680\t500\r").arg(area.left() + 12).arg(area.top() + 34).toUtf8()));

    // The next start.
    const QString logFolder = Globals::logFolder;
    Globals::Reset();
    KOVX::appQuitting = false;
    // These widgets go back to their defaults, so the restored values 1 and 2 can only come from
    // the preferences file.
    window->TotalsSelector->SetValue(0);
    window->GraphPeriodsPopup->SetListIndex(0);
    ScriptedPrompts prompts;
    app.Open();
    EXPECT_EQ(window->Left(), area.left() + 12);
    EXPECT_EQ(window->Top(), area.top() + 34);
    EXPECT_EQ(window->Width(), 680);
    EXPECT_EQ(window->Height(), 500);
    EXPECT_EQ(window->TotalsSelector->Value(), 1);
    EXPECT_EQ(window->GraphPeriodsPopup->ListIndex(), 2);
    // The graph type and sport come back as preference globals, not as popup selections.
    EXPECT_EQ(Globals::graphTypePreference, 3);
    EXPECT_EQ(Globals::graphSportPreference, 1);
    EXPECT_EQ(Globals::numDisplayWeeks, 4);
    EXPECT_EQ(Globals::sportColor[6], (Rgb{64, 64, 0}));
    EXPECT_EQ(Globals::sportColor[9], (Rgb{1, 2, 3}));
    EXPECT_EQ(Globals::calories[5], QStringLiteral("Rowing\t4/hr"));
    // A slot never touched keeps its default after the round trip.
    EXPECT_EQ(Globals::calories[1], QStringLiteral("Running\t0.653/mi"));
    EXPECT_EQ(Globals::weightKeyword, QStringLiteral("Kg"));
    EXPECT_EQ(Globals::fixedWeight, QStringLiteral("70.5"));
    EXPECT_EQ(Globals::weightUnits, QStringLiteral("kg"));
    EXPECT_EQ(Globals::defaultLog, Data(QStringLiteral("Run.kov")));
    EXPECT_EQ(Globals::logFolder, logFolder);
    EXPECT_EQ(Globals::pictureFolder, Folder(QStringLiteral("pictures")));
    EXPECT_EQ(Globals::palmFolder, Folder(QStringLiteral("palm")));
    EXPECT_EQ(Globals::osVersion, 10.5f);
    // A default log: the timer runs, and the week origin and the Calendar's four weeks are there
    // before it fires.
    EXPECT_EQ(window->LogOpenTimer->Mode(), 1);
    ASSERT_TRUE(Globals::firstDisplayedWeek.has_value());
    // With four display weeks, the first shown week is three weeks before Monday 14 December: 14
    // December minus 21 days is 23 November.
    EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2026, 11, 23));
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

// The first quit's output is compared byte for byte with a second quit's. Any ordering or
// formatting that varies between writes would fail here.
TEST_F(AppOpen, TwoQuitsInARowWithNothingChangedWriteTheSameBytes)
{
    ScriptedPrompts prompts;
    app.Open();
    ASSERT_TRUE(app.DoQuit());
    const QByteArray first = ReadAll(PrefsPath());
    // The flag is cleared before the second DoQuit, as the tests do before each quit.
    KOVX::appQuitting = false;
    ASSERT_TRUE(app.DoQuit());
    EXPECT_EQ(ReadAll(PrefsPath()), first);
    // The file starts with the [General] section, and Position is its first line.
    EXPECT_TRUE(first.startsWith("[General]\rPosition=\t"));
}

// The first case has no document, so the timer's action opens Run.kov (five entries). In the
// second, Other.kov is asked for at start: it opens at once with two entries, and firing the timer
// afterwards must leave it open.
TEST_F(AppOpen, TheDefaultLogOpensWhenTheTimerFiresUnlessADocumentCameFirst)
{
    WriteAll(Data(QStringLiteral("Run.kov")), kRunLog);
    WriteAll(Data(QStringLiteral("Other.kov")), kOtherLog);
    const struct
    {
        QStringList documents;
        const char* title;
        int entries;
    } cases[] = {
        {{}, "The Strivelog: Run", 5},
        {{Data(QStringLiteral("Other.kov"))}, "The Strivelog: Other", 2},
    };
    // Globals::Reset runs in each case, and the title is set to plain "Strivelog", so the expected
    // title can only come from opening a log.
    for (const auto& c : cases) {
        Globals::Reset();
        window->SetTitle(QStringLiteral("Strivelog"));
        WriteFolders(QStringLiteral("Default Log=%1\r").arg(Data(QStringLiteral("Run.kov"))));
        ScriptedPrompts prompts;
        app.Open();
        Startup::OpenDocuments(c.documents);
        // The default log waits for the timer: single shot, half a second. A document asked for
        // stops it.
        EXPECT_EQ(window->LogOpenTimer->Mode(), c.documents.isEmpty() ? 1 : 0);
        EXPECT_EQ(window->LogOpenTimer->Period(), 500);
        EXPECT_EQ(Globals::numEntries, c.documents.isEmpty() ? 0 : c.entries);
        // Action runs the timer's handler directly, even when the mode is already 0. This shows
        // that the handler itself does not replace a document that came first.
        window->LogOpenTimer->Action();
        // The title is "The Strivelog: " followed by the file name without ".kov".
        EXPECT_EQ(window->Title(), QString::fromUtf8(c.title));
        EXPECT_EQ(Globals::numEntries, c.entries);
        EXPECT_TRUE(prompts.Asked().isEmpty());
    }
}

// Started with a file that does not exist, while a default log is set and the handheld left an
// upload: the message says the log in memory was not changed, and it stays so, however long the
// message waits and whether the window was activated under it.
TEST_F(AppOpen, AFileAskedForAtStartThatCannotBeOpenedKeepsTheDefaultLogClosed)
{
    WriteAll(Data(QStringLiteral("Run.kov")), kRunLog);
    const QString palm = Folder(QStringLiteral("Palm"));
    WriteAll(palm + QStringLiteral("Palm Log"), kOtherLog);
    WriteFolders(QStringLiteral("Default Log=%1\rPalm=%2\r").arg(Data(QStringLiteral("Run.kov")), palm));
    const QString missing = Data(QStringLiteral("Gone.kov"));
    // The expected message is taken from LogFile::Read itself, so the test follows the reader's
    // exact wording.
    const QString refusal = LogFile::Read(missing).message;
    ASSERT_TRUE(refusal.startsWith(QStringLiteral("Could not open"))) << refusal.toStdString();

    ScriptedPrompts prompts;
    app.Open();
    // The default log is set, so the timer must be armed before the missing document is asked for.
    ASSERT_TRUE(window->LogOpenTimer->IsRunning());
    prompts.ExpectMsgBox(refusal);
    {
        // Half a second passes while the message is on screen, and the application is activated.
        const LogFileTest::WhileShown halfASecond(prompts, refusal, [&] {
            app.Activate();
            window->LogOpenTimer->SetPeriod(0);
            QCoreApplication::processEvents();
        });
        Startup::OpenDocuments({missing});
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.Done());
    // Only the refusal is shown. No merge message appears, because the upload is merged only into
    // the default log, which stays closed.
    EXPECT_EQ(prompts.Asked().size(), 1) << "no merge message";
    EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
    EXPECT_EQ(Globals::numEntries, 0);
    EXPECT_FALSE(window->LogOpenTimer->IsRunning());
    // The upload is left in place because no default log was opened to take it.
    EXPECT_TRUE(QFile::exists(palm + QStringLiteral("Palm Log"))) << "the upload waits for the default log";
}

// The half second after start passes while a message of the user's first command is on screen: the
// default log opens once the message is answered, not under it.
TEST_F(AppOpen, TheDefaultLogWaitsForAMessageOnScreenAndOpensOnceItIsAnswered)
{
    WriteAll(Data(QStringLiteral("Run.kov")), kRunLog);
    WriteFolders(QStringLiteral("Default Log=%1\r").arg(Data(QStringLiteral("Run.kov"))));
    // Installs the menu handlers so ChooseMenuItem reaches the Make Default Log command.
    Startup::_ApplicationAddMenuHandlers();
    const QString saveFirst =
        QStringLiteral("Please save your log first; then use Make Default Log to make it your default log.");

    ScriptedPrompts prompts;
    app.Open();
    prompts.ExpectMsgBox(saveFirst);
    {
        const LogFileTest::WhileShown halfASecond(prompts, saveFirst, [&] {
            window->LogOpenTimer->SetPeriod(0);
            QCoreApplication::processEvents();
            EXPECT_EQ(Globals::numEntries, 0) << "nothing opens under the message";
        });
        // The log is untitled after Open, so the command shows the "save first" message instead of
        // making a default log.
        ChooseMenuItem("ConfigureMenu", "DefaultLogMenu");
    }
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::numEntries, 0) << "nor inside the command that showed it";
    // The timer's time passed under the message, so it is still running and the log has not been
    // opened.
    EXPECT_TRUE(window->LogOpenTimer->IsRunning()) << "its time has come";

    // Processing events after the message is answered lets the timer fire, and Run.kov opens with
    // its five entries.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Run"));
    EXPECT_EQ(Globals::numEntries, 5);
    EXPECT_FALSE(window->LogOpenTimer->IsRunning());
    EXPECT_EQ(prompts.Asked().size(), 1);
}

// A default log that is not there at all keeps its name for a later save to write the log there; one
// that is there but cannot be read, or a path that names no file, never becomes the open log's file.
TEST_F(AppOpen, ADefaultLogThatCannotBeReadLeavesWeeksSetAndOnlyAMissingOneIsTheOpenLogsFile)
{
    const QString damaged = Data(QStringLiteral("Damaged.kov"));
    // A negative sports count makes the file unreadable. The refusal text is taken from
    // LogFile::Read, as the message to expect.
    WriteAll(damaged, "Sports List: -1\r");
    const QString refusal = LogFile::Read(damaged).message;
    ASSERT_FALSE(refusal.isEmpty());
    const struct
    {
        QString path;
        QStringList messages;
        QString openFile; // the open log's file afterwards
    } cases[] = {
        {Data(QStringLiteral("Gone.kov")), {AppDocuments::kInvalidDefaultLog}, Data(QStringLiteral("Gone.kov"))},
        {QStringLiteral("Run.kov"), {AppDocuments::kInvalidDefaultLog}, QStringLiteral("-")}, // not an absolute path
        {dataDir.path(), {AppDocuments::kInvalidDefaultLog}, QStringLiteral("-")},            // a folder
        {damaged, {refusal, AppDocuments::kInvalidDefaultLog}, QStringLiteral("-")},
    };
    for (const auto& c : cases) {
        Globals::Reset();
        WriteFolders(QStringLiteral("Default Log=%1\r").arg(c.path));
        ScriptedPrompts prompts;
        app.Open();
        // Week numbers and the Calendar work before the timer fires, whatever happens to the log.
        ASSERT_TRUE(Globals::adjustedStartDate.has_value()) << c.path.toStdString();
        ASSERT_TRUE(Globals::firstDisplayedWeek.has_value());
        // Wednesday 12/16/26 and Monday 12/14/26 fall in the same week, which shows that the week
        // origin is set even when the log then fails.
        EXPECT_EQ(LogModel::WeekNum(QStringLiteral("12/16/26")), LogModel::WeekNum(QStringLiteral("12/14/26")));
        for (const QString& message : c.messages)
            prompts.ExpectMsgBox(message);
        window->LogOpenTimer->Action();
        EXPECT_TRUE(prompts.Done()) << c.path.toStdString();
        // Otherwise a later save asks for a file instead of writing to that path.
        EXPECT_EQ(Globals::openFileInfo.filePath(), c.openFile) << c.path.toStdString();
        EXPECT_EQ(Globals::numEntries, 0);
    }
    // The damaged default log is never rewritten, and the missing one is not created, by Open or
    // by the timer.
    EXPECT_EQ(ReadAll(damaged), QByteArray("Sports List: -1\r"));
    EXPECT_FALSE(QFile::exists(Data(QStringLiteral("Gone.kov"))));
}

// The first two cases show that a missing absolute Palm path is kept, while the relative "phone/"
// is emptied with a message. A missing Logs folder is kept with a '/' added ("nowhere" becomes
// "nowhere/"). An existing one without a slash gets one, and "." for Pictures is dropped silently.
TEST_F(AppOpen, FoldersThatCanNameNoFolderAreNotTakenAndMissingOnesAreKept)
{
    const QString pictures = Folder(QStringLiteral("pictures"));
    const struct
    {
        QString line;
        QString* variable;
        QString taken;
        // Whether kInvalidPalmFolder is expected for this line.
        bool told;
    } cases[] = {
        {QStringLiteral("Palm=%1\r").arg(Data(QStringLiteral("phone/"))), &Globals::palmFolder,
         Data(QStringLiteral("phone/")), false},
        {QStringLiteral("Palm=phone/\r"), &Globals::palmFolder, QString(), true},
        {QStringLiteral("Palm=%1\r").arg(pictures), &Globals::palmFolder, pictures, false},
        {QStringLiteral("Logs=%1\r").arg(Data(QStringLiteral("nowhere"))), &Globals::logFolder,
         Data(QStringLiteral("nowhere/")), false},
        {QStringLiteral("Logs=%1\r").arg(pictures.chopped(1)), &Globals::logFolder, pictures, false},
        {QStringLiteral("Pictures=.\r"), &Globals::pictureFolder, QString(), false},
        {QStringLiteral("Pictures=%1\r").arg(pictures), &Globals::pictureFolder, pictures, false},
    };
    for (const auto& c : cases) {
        Globals::Reset();
        WriteFolders(c.line);
        ScriptedPrompts prompts;
        if (c.told)
            prompts.ExpectMsgBox(AppDocuments::kInvalidPalmFolder);
        app.Open();
        EXPECT_EQ(*c.variable, c.taken) << c.line.toStdString();
        EXPECT_TRUE(prompts.Done()) << c.line.toStdString();
    }
    // Only the folder made by the test exists afterwards, so Open created none of the missing
    // folders it was given.
    EXPECT_EQ(QDir(dataDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"pictures"});
}

TEST_F(AppOpen, AnUnreadablePreferencesFileIsSaidAndEveryDefaultStands)
{
    // A folder with the preferences file's name makes the file unreadable without removing it.
    QDir(prefsDir.path()).mkdir(PrefsFile::kFileName); // a folder where the file should be
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("\"The Strivelog™ Prefs.txt\" is not a file; the preferences were not read."));
    app.Open();
    // "lbs" is the default weight unit, and timer mode 0 shows that no default log was taken from
    // the file.
    EXPECT_EQ(Globals::weightUnits, QStringLiteral("lbs"));
    EXPECT_EQ(window->LogOpenTimer->Mode(), 0);
    EXPECT_TRUE(prompts.Done());
}

TEST_F(AppOpen, ADocumentThatCannotBeReadLeavesTheOpenLogAsItWas)
{
    WriteAll(Data(QStringLiteral("Run.kov")), kRunLog);
    const QString damaged = Data(QStringLiteral("Damaged.kov"));
    WriteAll(damaged, "Sports List: -1\r");
    ScriptedPrompts prompts;
    app.Open();
    // Run.kov is opened first, so the failed open has a previous log to keep.
    app.OpenDocument(QFileInfo(Data(QStringLiteral("Run.kov"))));
    ASSERT_EQ(Globals::numEntries, 5);
    // The expected message is the reader's own refusal text for the damaged file.
    prompts.ExpectMsgBox(LogFile::Read(damaged).message);
    app.OpenDocument(QFileInfo(damaged));
    EXPECT_TRUE(prompts.Done());
    // The log and the file it is saved to are still the ones read before.
    EXPECT_EQ(Globals::openFileInfo.filePath(), Data(QStringLiteral("Run.kov")));
    EXPECT_EQ(Globals::numEntries, 5);
    EXPECT_EQ(window->Title(), QStringLiteral("The Strivelog: Run"));
}

// ---- The companion's upload, merged into the default log ----

TEST_F(AppOpen, TheUploadIsMergedIntoTheDefaultLogOnlyAndKeptAsThePreviousOne)
{
    // One workout: a start says it merges only where entries go into the log.
    const char* const kNewUpload = "03/03/06\tTR\t3M\t\t\tfrom the handheld\t\r";
    // Each case sets the default log and then either fires the timer or opens a document. It
    // checks whether Palm Log was merged, which removes it and leaves its contents in "Palm Log
    // (previous)".
    const QString run = Data(QStringLiteral("Run.kov"));
    const QString other = Data(QStringLiteral("Other.kov"));
    enum class Way { Timer, Document };
    const struct
    {
        const char* name;
        Way way;
        QString defaultLog;
        QString document;
        bool uploadWaiting;
        QStringList messages;
        // When true, the upload's bytes must end up in "(previous)", replacing "old upload".
        bool merged;
    } cases[] = {
        {"the default log at start", Way::Timer, run, {}, true, {AppDocuments::kMergingUpload}, true},
        // The log keeps the missing default log's name, for a save to write it there.
        {"the default log missing at start",
         Way::Timer,
         Data(QStringLiteral("Gone.kov")),
         {},
         true,
         {AppDocuments::kInvalidDefaultLog, AppDocuments::kMergingUpload},
         true},
        {"nothing waiting", Way::Timer, run, {}, false, {}, false},
        {"the default log as a document", Way::Document, run, run, true, {AppDocuments::kMergingUpload}, true},
        // Files are told apart as the file system tells them: another letter case names another
        // file here, a link or another spelling the same one.
        {"named in another letter case", Way::Document, Data(QStringLiteral("RUN.kov")), run, true, {}, false},
        {"the default log through a link",
         Way::Document,
         Data(QStringLiteral("Run link.kov")),
         run,
         true,
         {AppDocuments::kMergingUpload},
         true},
        {"the default log spelled another way",
         Way::Document,
         Folder(QStringLiteral("sub")) + QStringLiteral("../Run.kov"),
         run,
         true,
         {AppDocuments::kMergingUpload},
         true},
        {"another log as a document", Way::Document, run, other, true, {}, false},
    };
    // RUN.kov gets different contents from Run.kov, so a default log named with other letter case
    // is a distinct file here.
    WriteAll(Data(QStringLiteral("RUN.kov")), kOtherLog);
    // A link to Run.kov, so that a default log named through the link must count as the same file
    // as the document Run.kov.
    ASSERT_TRUE(QFile::link(run, Data(QStringLiteral("Run link.kov"))));
    for (const auto& c : cases) {
        // Each case is a first start: no copy of an earlier case's upload is left to merge again.
        MergedCopies::LetGoAll();
        QDir(MergedCopies::Folder()).removeRecursively();
        Globals::Reset();
        WriteAll(run, kRunLog);
        WriteAll(other, kOtherLog);
        const QString palm = Folder(QStringLiteral("palm"));
        // Each case starts with no upload and with "old upload" as the previous one. The new
        // upload is written only when the case has one waiting.
        QFile::remove(palm + QStringLiteral("Palm Log"));
        WriteAll(palm + QStringLiteral("Palm Log (previous)"), "old upload\r");
        if (c.uploadWaiting)
            WriteAll(palm + QStringLiteral("Palm Log"), kNewUpload);
        {
            ScriptedPrompts prompts;
            WriteFolders(QStringLiteral("Palm=%1\r").arg(palm));
            app.Open();
        }
        // The default log is set after Open, so only the timer or document step below sees it.
        Globals::defaultLog = c.defaultLog;
        ScriptedPrompts prompts;
        for (const QString& message : c.messages)
            prompts.ExpectMsgBox(message);
        if (c.way == Way::Timer) {
            // Arms the timer as Open would for a default log, then fires its action directly.
            window->LogOpenTimer->SetMode(1);
            window->LogOpenTimer->Action();
        } else {
            app.OpenDocument(QFileInfo(c.document));
        }
        EXPECT_TRUE(prompts.Done()) << c.name;
        // The upload stays only when it was waiting and not merged. A merge moves it away.
        EXPECT_EQ(QFile::exists(palm + QStringLiteral("Palm Log")), c.uploadWaiting && !c.merged) << c.name;
        EXPECT_EQ(ReadAll(palm + QStringLiteral("Palm Log (previous)")),
                  QByteArray(c.merged ? kNewUpload : "old upload\r"))
            << c.name;
    }
}

TEST_F(AppOpen, ACompanionFolderThatWentAwayIsSaidAndNothingIsCreated)
{
    // The Palm folder exists at Open, then is removed before the timer fires.
    const QString palm = Folder(QStringLiteral("palm"));
    WriteAll(Data(QStringLiteral("Run.kov")), kRunLog);
    {
        ScriptedPrompts prompts;
        WriteFolders(QStringLiteral("Default Log=%1\rPalm=%2\r").arg(Data(QStringLiteral("Run.kov")), palm));
        app.Open();
    }
    QDir(palm).removeRecursively();
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(AppDocuments::kInvalidPalmFolder);
    window->LogOpenTimer->Action();
    EXPECT_TRUE(prompts.Done());
    // The default log still opens with its five entries, even though the companion folder is gone.
    EXPECT_EQ(Globals::numEntries, 5);
    EXPECT_EQ(Globals::palmFolder, palm); // the setting stays for the day the folder is back
    EXPECT_FALSE(QFileInfo::exists(palm));
    // No merged-copies folder is created either.
    EXPECT_FALSE(QFileInfo::exists(MergedCopies::Folder()));
}

// ---- Quitting ----

class Quitting : public AppOpen
{
protected:
    // Open runs with no preferences file, so there is no default log and no armed timer. Run.kov
    // is written afterwards for the cases to save into or compare against.
    void SetUp() override
    {
        AppOpen::SetUp();
        ScriptedPrompts prompts;
        app.Open();
        logPath = Data(QStringLiteral("Run.kov"));
        WriteAll(logPath, kRunLog);
    }
    // The open log, changed since it was saved.
    void ChangedLog(int autoSave, bool untitled)
    {
        // "-" is the untitled log's file name, the same value a first start leaves in
        // openFileInfo.
        Globals::openFileInfo = QFileInfo(untitled ? QStringLiteral("-") : logPath);
        Globals::entry.append(QStringLiteral("03/06/26\tTR\t3M\t24:00\t8:00\tPark\t"));
        Globals::selected.append(true);
        Globals::numEntries = Globals::numSelected = 1;
        // The tests use 2 as the setting that asks before giving changes up, and 1 as the one that
        // saves automatically.
        Globals::prefs[Globals::kAutoSave] = autoSave;
        Globals::modifiedLog = true;
    }

    // Some tests point this at a path no save can reach.
    QString logPath;
};

// The Action choice is the "Cancel" button and keeps the program running. The Alternate choice,
// "Yes, exit the application", quits without saving.
TEST_F(Quitting, UnsavedChangesAreSavedOrKnowinglyGivenUp)
{
    enum class Log { Unchanged, Saved };
    const struct
    {
        const char* name;
        bool modified;
        int autoSave;
        bool untitled;
        std::function<void(ScriptedPrompts&)> script;
        bool quits;
        Log log;
    } cases[] = {
        {"nothing unsaved", false, 2, false, [](ScriptedPrompts&) {}, true, Log::Unchanged},
        {"asked and kept", true, 2, false,
         [](ScriptedPrompts& p) { p.ExpectCaution(kQuitQuestion, Platform::Choice::Action); }, false, Log::Unchanged},
        {"asked and given up", true, 2, false,
         [](ScriptedPrompts& p) { p.ExpectCaution(kQuitQuestion, Platform::Choice::Alternate); }, true, Log::Unchanged},
        {"saved automatically", true, 1, false, [](ScriptedPrompts&) {}, true, Log::Saved},
        {"untitled, no file chosen, then kept", true, 1, true,
         [](ScriptedPrompts& p) {
             // The untitled log with auto-save first asks for a file. Choosing none (nullopt)
             // falls back to the quit question.
             p.ExpectSaveFile(std::nullopt).ExpectCaution(kQuitQuestion, Platform::Choice::Action);
         },
         false, Log::Unchanged},
    };
    for (const auto& c : cases) {
        // The preferences file is deleted before each case, so its presence afterwards shows this
        // quit wrote it. The log is rewritten so an earlier case's save cannot carry over.
        QFile::remove(PrefsPath());
        WriteAll(logPath, kRunLog);
        KOVX::appQuitting = false;
        window->show();
        Globals::modifiedLog = false;
        if (c.modified)
            ChangedLog(c.autoSave, c.untitled);
        // A fresh App for each case, so one case's quitting state cannot affect the next.
        App quitter; // registered for this case only
        ScriptedPrompts prompts;
        c.script(prompts);
        EXPECT_EQ(quitter.DoQuit(), c.quits) << c.name;
        EXPECT_EQ(quitter.IsQuitting(), c.quits) << c.name;
        // The preferences are written only when the quit goes ahead.
        EXPECT_EQ(QFile::exists(PrefsPath()), c.quits) << c.name;
        // The log differs from kRunLog only when the case saved it.
        EXPECT_EQ(ReadAll(logPath) == kRunLog, c.log == Log::Unchanged) << c.name;
        EXPECT_TRUE(prompts.Done()) << c.name;
        // Any caution shown must use these captions, so Cancel is the action button and exiting is
        // the alternate.
        for (const AskedPrompt& asked : prompts.Asked()) {
            if (asked.kind == PromptKind::Caution) {
                EXPECT_EQ(asked.caution.alternateCaption, QStringLiteral("Yes, exit the application"));
                EXPECT_EQ(asked.caution.actionCaption, QStringLiteral("Cancel"));
            }
        }
    }
}

TEST_F(Quitting, ASaveThatFailsAtQuitIsSaidAndTheProgramStays)
{
    // The log's folder is a file: no save can reach it.
    WriteAll(Data(QStringLiteral("blocker")), "x");
    // "blocker" is a file, so no path inside it can be created.
    logPath = Data(QStringLiteral("blocker/Run.kov"));
    ChangedLog(1, false);
    LogFile::SaveRequest request;
    request.path = logPath;
    // The expected message comes from LogFile::Save on the same path, matching the save's own
    // wording.
    const QString reason = LogFile::Save(request).message;
    ASSERT_FALSE(reason.isEmpty());

    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(reason);
    EXPECT_FALSE(app.DoQuit());
    EXPECT_FALSE(app.IsQuitting());
    // The failed save leaves the log modified with its one entry, and no preferences file is
    // written.
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(Globals::numEntries, 1);
    EXPECT_FALSE(QFile::exists(PrefsPath()));
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(prompts.Asked().size(), 1) << "the failure is said once";
}

TEST_F(Quitting, APreferencesFileThatCannotBeWrittenIsSaidAndTheProgramStillQuits)
{
    QDir(prefsDir.path()).mkdir(PrefsFile::kFileName); // a folder where the file should be
    QString reason;
    // Writing default PrefsValues to the blocked path gives the exact reason the quit must show.
    ASSERT_FALSE(PrefsFile::Write(PrefsPath(), PrefsValues(), reason));
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(reason);
    // The failed preferences write is reported, but DoQuit still returns true.
    EXPECT_TRUE(app.DoQuit());
    EXPECT_TRUE(app.IsQuitting());
    // The folder standing at the preferences path is not removed or replaced.
    EXPECT_TRUE(QFileInfo(PrefsPath()).isDir()) << "what stood there is left alone";
    EXPECT_TRUE(prompts.Done());
}

// ---- Application events ----

TEST_F(AppOpen, SaveIsEnabledForUnsavedChangesAndRevertOnlyWithASavedVersion)
{
    // Unsaved changes can be saved even when they deleted the last entry; the untitled log has no
    // saved version to go back to.
    const struct
    {
        int entries;
        bool modified;
        bool save;
    } cases[] = {{0, true, true}, {3, false, false}, {3, true, true}, {0, false, false}};
    // The log is untitled for every case, which is why Revert stays disabled throughout.
    Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    for (const auto& c : cases) {
        Globals::numEntries = c.entries;
        Globals::modifiedLog = c.modified;
        app.EnableMenuItems();
        // Save is enabled exactly when the log is modified, whatever the entry count. Zero entries
        // with changes can still be saved.
        EXPECT_EQ(FileSave()->isEnabled(), c.save) << c.entries << c.modified;
        EXPECT_FALSE(RevertMenu()->isEnabled()) << c.entries << c.modified;
    }
    // Puts both actions back to enabled on the shared window after the loop.
    FileSave()->setEnabled(true);
    RevertMenu()->setEnabled(true);
}

// The cases run in order without a reset, and each one depends on Globals::lastErrorMessage stored
// by the one before. A message is shown only when its text differs, ignoring case, from the last
// one stored.
TEST_F(AppOpen, UnexpectedFailuresShowOneMessagePerTextAndTheProgramGoesOn)
{
    const QString noSports =
        QStringLiteral("You haven't configured any sports yet which has caused an unexpected problem. Please use the "
                       "Configure->Sports Menu to configure one or more.");
    const struct
    {
        int sports;
        QString message;
        int number;
        QString shown; // "" when nothing is shown
        QString stored;
    } cases[] = {
        {0, QStringLiteral("Disk gone"), 3, noSports, noSports},
        {0, QStringLiteral("Other"), 4, QString(), noSports}, // the same text again
        {2, QStringLiteral("Disk gone"), 3, QStringLiteral("Disk gone"), QStringLiteral("Disk gone")},
        {2, QStringLiteral("DISK GONE"), 3, QString(), QStringLiteral("DISK GONE")}, // only the case differs
        {2, QString(), 5, QStringLiteral("Unexpected error 5 occured"), QStringLiteral("Unexpected error 5 occured")},
    };
    for (const auto& c : cases) {
        Globals::numSports = c.sports;
        ScriptedPrompts prompts;
        if (!c.shown.isEmpty())
            prompts.ExpectMsgBox(c.shown);
        // UnhandledException returns true in every case, and the program keeps running.
        EXPECT_TRUE(app.UnhandledException(c.message, c.number));
        EXPECT_EQ(Globals::lastErrorMessage, c.stored);
        EXPECT_TRUE(prompts.Done());
    }
}

TEST_F(AppOpen, DeactivationRedrawsOnlyTheCalendarOrGraphOnShow)
{
    const struct
    {
        int tab;
        bool graph;
        bool week;
    } cases[] = {{5, false, true}, {3, true, false}, {4, true, true}};
    for (const auto& c : cases) {
        window->TabPanel->SetValue(c.tab);
        Globals::noGraphCanvasPaint = Globals::noWeekCanvasPaint = true;
        app.Deactivate();
        EXPECT_EQ(Globals::noGraphCanvasPaint, c.graph) << c.tab;
        EXPECT_EQ(Globals::noWeekCanvasPaint, c.week) << c.tab;
    }
    // The tab panel is put back to its first tab for later tests on the shared window.
    window->TabPanel->SetValue(0);
    Globals::openDoc = true;
    // Activation clears the openDoc flag set just before.
    app.Activate();
    EXPECT_FALSE(Globals::openDoc);
}

} // namespace
