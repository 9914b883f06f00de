// The preferences dialog on its real window: the five groups of buttons, what "OK" stores and
// applies, the date-order question and the swap of every entry's date.

#include "DialogFixture.h"
#include "RecordingViews.h"
#include "app/LogFile.h"
#include "dialogs/PrefsWindow.h"
#include "lists/EntryRows.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QTest>

namespace {

const QString kDateQuestion = QStringLiteral("You are changing the date format.");

class Preferences : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Globals::Reset();
        // The entry lists that "OK" rebuilds are the main window's.
        KOVX::Instance();
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        Globals::Reset();
    }

    static void OpenLog(const char* name, std::array<int, 5> codes)
    {
        Globals::openFileInfo = QFileInfo(QDir::temp().filePath(QString::fromLatin1(name)));
        for (size_t k = 0; k < codes.size(); ++k)
            Globals::prefs[k] = codes[k];
        Globals::modifiedLog = false;
    }
    static Dialogs::PrefsWindow* ShowPrefs()
    {
        PrefsWindow()->Show();
        EXPECT_TRUE(ShowActive(PrefsWindow()));
        return PrefsWindow();
    }
    static void Click(Platform::PushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // A radio button takes clicks on its circle and caption: click the circle.
    static void Click(Platform::RadioButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Which buttons are on, in creation order.
    static QStringList On(const Dialogs::PrefsWindow* prefs)
    {
        QStringList on;
        for (QObject* object : prefs->CreationOrder()) {
            if (auto* radio = qobject_cast<Platform::RadioButton*>(object); radio != nullptr && radio->Value())
                on << radio->objectName();
        }
        return on;
    }
    static std::array<int, 5> Codes()
    {
        return {Globals::prefs[0], Globals::prefs[1], Globals::prefs[2], Globals::prefs[3], Globals::prefs[4]};
    }
    static void Entries(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts) {
            Globals::entry.append(QString::fromUtf8(text));
            Globals::selected.append(true);
        }
        Globals::numEntries = Globals::numSelected = int(Globals::entry.size());
    }
};

TEST_F(Preferences, ControlsAreMadeInTheOrderOfTheDesignWithTheirDesignValues)
{
    Dialogs::PrefsWindow* prefs = PrefsWindow();
    // clang-format off
    ExpectControls(prefs, {
        {"PrefsOK", 207, 332, 80, 20, "OK", false, true},
        {"PrefsCancel", 394, 332, 80, 20, "Cancel", false, false, true},
        {"AutoSaveYes", 45, 43, 126, 20, "Automatic Save"},
        {"AutoSaveNo", 256, 43, 166, 20, "Request Confirmation"},
        {"AutoSaveGroup", 21, 20, 453, 49, "Response to Close/Quit with Unsaved Changes:", true},
        {"BackupGroup", 21, 81, 453, 49, "Make Automatic Backup Copy of Log:", true},
        {"BackupYes", 45, 103, 100, 20, "Yes", false, false, false, "BackupGroup"},
        {"BackupNo", 256, 103, 100, 20, "No", false, false, false, "BackupGroup"},
        {"AutoSaveGroup11", 21, 142, 453, 49, "Distance Conversion to Standard Units:", true},
        {"DistConvertYes", 256, 164, 122, 20, "On Data Entry", false, false, false, "AutoSaveGroup11"},
        {"DistConvertNo", 45, 164, 134, 20, "Summaries Only", false, false, false, "AutoSaveGroup11"},
        {"AutoSaveGroup111", 21, 203, 453, 49, "Date Format:", true},
        {"DateFormatEuro", 256, 225, 122, 20, "21/3/06", false, false, false, "AutoSaveGroup111"},
        {"DateFormatUS", 45, 225, 134, 20, "3/21/06", false, false, false, "AutoSaveGroup111"},
        {"AutoSaveGroup1111", 21, 264, 453, 49, "Start Week On:", true},
        {"StartSaturday", 186, 286, 122, 20, "Saturday", false, false, false, "AutoSaveGroup1111"},
        {"StartMonday", 45, 286, 80, 20, "Monday", false, false, false, "AutoSaveGroup1111"},
        {"StartSunday", 344, 286, 122, 20, "Sunday", false, false, false, "AutoSaveGroup1111"},
    });
    // clang-format on
    // Where the design turns two buttons of a group on, the later one wins.
    EXPECT_EQ(On(prefs), (QStringList{"AutoSaveNo", "BackupYes", "DistConvertNo", "DateFormatUS", "StartMonday"}));
}

TEST_F(Preferences, TheButtonsOfAGroupTurnEachOtherOffAndAClickNeverTurnsOneOff)
{
    Dialogs::PrefsWindow* prefs = ShowPrefs();
    Click(prefs->AutoSaveYes); // the two save buttons lie in the window itself
    Click(prefs->BackupNo);
    Click(prefs->StartSunday);
    Click(prefs->StartSunday);
    Click(prefs->DistConvertNo);
    EXPECT_EQ(On(prefs), (QStringList{"AutoSaveYes", "BackupNo", "DistConvertNo", "DateFormatUS", "StartSunday"}));
}

TEST_F(Preferences, OkStoresTheFiveChoicesAppliesTheWeekStartAndMarksTheLogModified)
{
    OpenLog("Training.kov", {2, 1, 1, 1, 1});
    RecordingViews views;
    Dialogs::PrefsWindow* prefs = ShowPrefs();
    Click(prefs->AutoSaveYes);
    Click(prefs->BackupNo);
    Click(prefs->DistConvertYes);
    Click(prefs->StartSaturday);
    Click(prefs->PrefsOK);
    EXPECT_EQ(views.calls, QStringList{"FillLogListBox(-1)"}) << "the week numbers changed";
    EXPECT_EQ(Codes(), (std::array<int, 5>{1, 2, 2, 1, 2}));
    EXPECT_EQ(Globals::prefs[5], 0) << "items 5 and 6 are not the dialog's";
    // Week numbers now count from the first Saturday on or after 1 January 1950, a Sunday.
    ASSERT_TRUE(Globals::adjustedStartDate.has_value());
    EXPECT_EQ(*Globals::adjustedStartDate, Date(1950, 1, 7));
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_FALSE(prefs->isVisible());

    // "OK" with nothing changed asks nothing, rebuilds nothing and still marks the log modified.
    Globals::modifiedLog = false;
    views.calls.clear();
    ShowPrefs();
    Click(prefs->PrefsOK);
    EXPECT_EQ(Codes(), (std::array<int, 5>{1, 2, 2, 1, 2}));
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_TRUE(views.calls.isEmpty());
}

TEST_F(Preferences, TheUntitledLogShowsTheDesignsChoicesAndOkStoresThem)
{
    Dialogs::PrefsWindow* prefs = ShowPrefs();
    Click(prefs->PrefsOK);
    EXPECT_EQ(Codes(), (std::array<int, 5>{2, 1, 1, 1, 1}));
}

// Each showing presents the open log's own choices, so that "OK" after another log was opened
// cannot write the previous log's choices (and perhaps a date swap) into it.
TEST_F(Preferences, EveryShowingPresentsTheOpenLogsChoices)
{
    OpenLog("First.kov", {1, 2, 2, 2, 3});
    Dialogs::PrefsWindow* prefs = ShowPrefs();
    EXPECT_EQ(On(prefs), (QStringList{"AutoSaveYes", "BackupNo", "DistConvertYes", "DateFormatEuro", "StartSunday"}));
    Click(prefs->BackupYes);
    Click(prefs->PrefsCancel);
    EXPECT_EQ(Codes(), (std::array<int, 5>{1, 2, 2, 2, 3})) << "Cancel stores nothing";

    OpenLog("Second.kov", {2, 1, 1, 1, 1});
    ShowPrefs();
    EXPECT_EQ(On(prefs), (QStringList{"AutoSaveNo", "BackupYes", "DistConvertNo", "DateFormatUS", "StartMonday"}));
    Click(prefs->PrefsOK); // the strict script fails on a date question
    EXPECT_EQ(Codes(), (std::array<int, 5>{2, 1, 1, 1, 1}));

    // Shown again while it is up: nothing chosen changes.
    ShowPrefs();
    Click(prefs->StartSunday);
    PrefsWindow()->Show();
    EXPECT_TRUE(prefs->StartSunday->Value());
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("PrefsWindow.Open")), 1);
}

TEST_F(Preferences, ChangingTheDateOrderSwapsDayAndMonthOfEveryEntryAfterTheQuestion)
{
    OpenLog("Training.kov", {2, 1, 1, 1, 1});
    Entries({"03/21/06\tTR\t5K\t25:00\t\tPark\teasy", "03/21/06\tTC\t20\t\t\t\t", "04/02/06\tIR\t\t\t\t8x400\t",
             "13/45/06\tTR\t\t\t\t\tdamaged"});
    Globals::selected[1] = false;
    Globals::numSelected = 3;
    RecordingViews views;
    Dialogs::PrefsWindow* prefs = ShowPrefs();
    Click(prefs->DateFormatEuro);
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kDateQuestion, Platform::Choice::Alternate);
        Click(prefs->PrefsOK);
        ASSERT_EQ(prompts.Asked().size(), 1);
        const Platform::CautionDialog& asked = prompts.Asked().first().caution;
        EXPECT_EQ(asked.explanation, QStringLiteral("This will change all the entries in your log. Please make sure "
                                                    "you that's what you intend to do! This format MUST correspond "
                                                    "with the format you are using on your computer."));
        EXPECT_EQ(asked.actionCaption, QStringLiteral("Cancel"));
        EXPECT_EQ(asked.alternateCaption, QStringLiteral("Yes, change the format"));
    }
    EXPECT_EQ(Globals::entry.texts(), (QStringList{"21/03/06\tTR\t5K\t25:00\t\tPark\teasy", "21/03/06\tTC\t20\t\t\t\t",
                                                   "02/04/06\tIR\t\t\t\t8x400\t", "13/45/06\tTR\t\t\t\t\tdamaged"}))
        << "a date that is no date is left as it was";
    EXPECT_EQ(Globals::selected, (QList<bool>{true, false, true, true}));
    EXPECT_EQ(Globals::prefs[Globals::kDateFormat], 2);
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_FALSE(prefs->isVisible());
    EXPECT_EQ(views.calls, QStringList{"FillLogListBox(-1)"});

    // The log written now reads back with the same days.
    const QByteArray written = LogFile::Serialize(LogView::OfGlobals(), false);
    const LogFile::ReadResult read = LogFile::Parse(written, QStringLiteral("Training.kov"));
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    EXPECT_EQ(read.log.prefs[Globals::kDateFormat], 2);
    ASSERT_EQ(read.log.numEntries, 4);
    EXPECT_EQ(read.log.entry.DayNumber(0, 2), Date(2006, 3, 21).DayNumber());
    EXPECT_EQ(read.log.entry.DayNumber(2, 2), Date(2006, 4, 2).DayNumber());
}

TEST_F(Preferences, CancelOnTheDateQuestionKeepsTheOrderAndTheDialogAndMarksWhatWasApplied)
{
    OpenLog("Training.kov", {2, 1, 1, 1, 1});
    Entries({"03/21/06\tTR\t5\t\t\t\t"});
    Dialogs::PrefsWindow* prefs = ShowPrefs();
    Click(prefs->StartSunday);
    Click(prefs->DateFormatEuro);
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kDateQuestion, Platform::Choice::Action);
        Click(prefs->PrefsOK);
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_TRUE(prefs->isVisible());
    EXPECT_TRUE(prefs->DateFormatUS->Value());
    EXPECT_FALSE(prefs->DateFormatEuro->Value());
    EXPECT_EQ(Codes(), (std::array<int, 5>{2, 1, 1, 1, 3}));
    EXPECT_EQ(*Globals::adjustedStartDate, Date(1950, 1, 1)) << "the new week start stays applied";
    EXPECT_EQ(Globals::entry[0], QStringLiteral("03/21/06\tTR\t5\t\t\t\t"));
    EXPECT_TRUE(Globals::modifiedLog) << "the log no longer matches its file";

    // A second "OK" with the buttons as they are now completes without a question.
    Click(prefs->PrefsOK);
    EXPECT_FALSE(prefs->isVisible());

    // Only the date order changed and declined: nothing was applied, so nothing is modified.
    Globals::modifiedLog = false;
    ShowPrefs();
    Click(prefs->DateFormatEuro);
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kDateQuestion, Platform::Choice::Action);
        Click(prefs->PrefsOK);
    }
    EXPECT_TRUE(prefs->isVisible());
    EXPECT_FALSE(Globals::modifiedLog);
}

// While the date question is up and after it is declined, the log's dates are still written in the
// order that stands: the log list, rebuilt for a new week start, reads them in that order, so its
// week rules and gray weeks fall where the weeks really change.
TEST_F(Preferences, TheListsRebuiltForANewWeekStartReadTheDatesInTheOrderThatStands)
{
    OpenLog("Training.kov", {2, 1, 1, 1, 1});
    // Monday to Wednesday of one week from Sunday, then Monday and Tuesday of the next.
    Entries({"03/13/06\tTR\t5\t\t\t\t", "03/14/06\tTR\t5\t\t\t\t", "03/15/06\tTR\t5\t\t\t\t", "03/20/06\tTR\t5\t\t\t\t",
             "03/21/06\tTR\t5\t\t\t\t"});
    KOVX::Instance()->FillLogListBox(-1);
    Dialogs::PrefsWindow* prefs = ShowPrefs();
    Click(prefs->StartSunday);
    Click(prefs->DateFormatEuro);
    // What the log list shows: for each row, whether a week rule runs above it and whether it is gray.
    const auto rows = [] {
        QStringList looks;
        for (int row = 0; row < Globals::logIndex.size(); ++row) {
            const EntryRows::RowLook look = EntryRows::LogRowLook(row, -1);
            looks << QStringLiteral("%1%2").arg(look.weekRule ? "rule " : "", look.hasBackground ? "gray" : "white");
        }
        return looks;
    };
    const QStringList expected = {"white", "white", "white", "rule gray", "gray"};
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kDateQuestion, Platform::Choice::Action);
        Click(prefs->PrefsOK);
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::prefs[Globals::kDateFormat], 1);
    EXPECT_EQ(Globals::prefs[Globals::kStartWeek], 3);
    EXPECT_EQ(Globals::firstWeek, LogModel::WeekNum(QStringLiteral("03/13/06")));
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(Globals::graphDate.DayNumber(), Date(2006, 3, 21).DayNumber())
        << "the Graph's date is the last row's, read month first";

    // Confirmed, the dates are swapped and read day first: the same weeks.
    {
        ScriptedPrompts prompts;
        Click(prefs->DateFormatEuro);
        prompts.ExpectCaution(kDateQuestion, Platform::Choice::Alternate);
        Click(prefs->PrefsOK);
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::entry[0], QStringLiteral("13/03/06\tTR\t5\t\t\t\t"));
    EXPECT_EQ(rows(), expected);
}

} // namespace
