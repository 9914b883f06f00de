// The "Select" tab typed into on the real window: the rows and unit labels that follow the sport and
// the comparisons, the checks of the value fields with their messages, Return and Escape, and the
// selection shown on the "Log" tab.

#include "mainwindow/KOVX.h"
#include "model/Clock.h"
#include "model/EntryList.h"
#include "model/Globals.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ModalShowing.h"
#include "support/gui/ScriptedPrompts.h"
#include "support/gui/TabClick.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Popup rows: sport rows 1 Running (miles, mpm), 2 Cycling (miles, mph), 3 Hiking (km, mpk), 4 Yoga
// (no distance, no pace) are popup rows 2 to 5; row 1 is "None".
constexpr int kRunning = 2, kCycling = 3, kHiking = 4, kYoga = 5;

class SelectTab : public testing::Test
{
protected:
    void SetUp() override
    {
        Clock::SetNow(QDateTime(QDate(2009, 3, 10), QTime(10, 0)));
        w = KOVX::Instance();
        ASSERT_TRUE(ShowActive(w));
        w->TabPanel->SetValue(0);
        Globals::Reset();
        Globals::osVersion = 10.6f;
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
        Globals::sport[2] = {"Cycling", "C", "M", "mph", "0"};
        Globals::sport[3] = {"Hiking", "K", "K", "mpk", "0"};
        Globals::sport[4] = {"Yoga", "Y", " ", "   ", "0"};
        Globals::numSports = 4;
        EntryList::SportsChanged();
        for (const char* record :
             {"03/01/09\tTR\t5M\t40:00\t8:00\tPark loop\t", "03/02/09\tRR\t10K\t38:00\t6:07\tTrack\t",
              "03/03/09\tTC\t20M\t1:00:00\t20\tPark loop\t", "03/04/09\tTR\t3M\t25:00\t8:20\t\t",
              "03/05/09\tTY\t\t1:00:00\t\t\tstretching"}) {
            Globals::entry.append(QString::fromUtf8(record));
            Globals::selected.append(true);
        }
        Globals::numEntries = 5;
        Globals::numSelected = 5;
        w->FillSportsPopup();
        w->FillLogListBox(-1);
        // The entry form holds a date it lets the focus leave.
        w->DateField->SetText(QStringLiteral("03/10/09"));
        w->TabPanel->SetValue(6);
        w->SelectClear->Push();
        // The unit labels keep their words while hidden: start from the window's own, whatever an
        // earlier test of this program chose.
        w->DistanceTo->SetText(QStringLiteral("to"));
        w->PaceTo->SetText(QStringLiteral("to"));
        w->DistanceToUnits->SetText(QString());
        w->PaceToUnits->SetText(QString());
    }

    void TearDown() override
    {
        w->SelectClear->Push();
        w->TabPanel->SetValue(0);
        Globals::Reset();
        w->FillLogListBox(-1);
        Clock::SetNow(std::nullopt);
    }

    QString Focused() const
    {
        Platform::Control* owner = Platform::Control::FocusOwner(w);
        return owner != nullptr ? owner->Name() : QString();
    }
    static void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Puts the focus into a field and types into it, as a click and typing do.
    static void TypeInto(Platform::EditField* field, const QString& text)
    {
        field->SetFocus();
        Type(text);
    }

    static QList<int> Selected()
    {
        QList<int> chosen;
        for (int i = 0; i < Globals::numEntries; ++i)
            if (Globals::selected[i])
                chosen << i;
        return chosen;
    }

    // The controls of the distance and pace rows that show, by name.
    QStringList Shown() const
    {
        QStringList shown;
        for (Platform::Control* c : std::initializer_list<Platform::Control*>{
                 w->SelectDistance, w->SelectDistance1, w->DistanceTo, w->SelectDistance2, w->DistanceToUnits,
                 w->SelectTime2, w->TimeTo, w->SelectPace, w->SelectPace1, w->PaceTo, w->SelectPace2, w->PaceToUnits})
            if (c->Visible())
                shown << c->Name();
        shown.sort();
        return shown;
    }

    KOVX* w = nullptr;
    ScriptedPrompts prompts;
};

TEST_F(SelectTab, TypedCriteriaAndReturnShowTheSelectionOnTheLogTab)
{
    EXPECT_EQ(Focused(), QStringLiteral("Date1Field"));
    Type(QStringLiteral("3/2"));
    w->Date2Field->SetFocus();
    EXPECT_EQ(w->Date1Field->Text(), QStringLiteral("03/02/09")) << "the year added when the field is left";
    Type(QStringLiteral("3/4"));
    w->SelectSport->SetListIndex(kRunning);
    w->SelectTime->SetListIndex(4); // "Less Than"
    TypeInto(w->SelectTime1, QStringLiteral("39:0"));
    Key(Qt::Key_Return);

    EXPECT_EQ(w->TabPanel->Value(), 1);
    EXPECT_EQ(Selected(), (QList<int>{1, 3}));
    EXPECT_EQ(Globals::numSelected, 2);
    EXPECT_EQ(w->LogCount->Text(), QStringLiteral("Displaying 2 out of 5 entries"));
    EXPECT_EQ(w->LogListBox->ListCount(), 2);
    EXPECT_EQ(w->SelectTime1->Text(), QStringLiteral("39:00")) << "the focused field was checked first";
    EXPECT_EQ(w->Date2Field->Text(), QStringLiteral("03/04/09"));
    EXPECT_FALSE(Globals::modifiedLog) << "a selection is no change to the log";
}

TEST_F(SelectTab, TheFiveButtonsEachShowTheLogTab)
{
    w->SelectSport->SetListIndex(kRunning);
    struct Case
    {
        Platform::PushButton* button;
        QList<int> before;
        QList<int> after;
    };
    const Case cases[] = {
        {w->SelectSelect, {2}, {0, 1, 3}},   {w->SelectMore, {2}, {0, 1, 2, 3}},    {w->SelectFewer, {2, 3}, {3}},
        {w->SelectAll, {}, {0, 1, 2, 3, 4}}, {w->SelectReverse, {0, 4}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->Name().toStdString());
        for (int i = 0; i < Globals::numEntries; ++i)
            Globals::selected[i] = c.before.contains(i);
        w->TabPanel->SetValue(6);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(Selected(), c.after);
        EXPECT_EQ(Globals::numSelected, c.after.size());
        EXPECT_EQ(w->TabPanel->Value(), 1);
    }
}

TEST_F(SelectTab, ABadTimeIsReportedOnceAndTheFieldKeepsTheFocus)
{
    prompts.ExpectMsgBox(QStringLiteral("Error: Error in Time field: Misplaced colons!"));
    w->SelectTime->SetListIndex(2); // "Equals"
    TypeInto(w->SelectTime1, QStringLiteral(":30"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("SelectTime1"));
    EXPECT_EQ(w->SelectTime1->Text(), QStringLiteral(":30")) << "the text stays";
    EXPECT_TRUE(prompts.Done());

    // The same fault again is not shown again...
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("SelectTime1"));
    EXPECT_EQ(prompts.Asked().size(), 1);

    // ... but a command that reads the field and refuses to run says why, every time; it selects
    // nothing and the keyboard stays in the field.
    prompts.ExpectMsgBox(QStringLiteral("Error: Error in Time field: Misplaced colons!"));
    Key(Qt::Key_Return);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(prompts.Asked().size(), 2);
    EXPECT_EQ(w->TabPanel->Value(), 6);
    EXPECT_EQ(Focused(), QStringLiteral("SelectTime1"));
    EXPECT_EQ(Selected(), (QList<int>{0, 1, 2, 3, 4})) << "the selection stands";

    // After a selection it is shown again.
    w->SelectTime1->SetText(QString());
    Key(Qt::Key_Return);
    ASSERT_EQ(w->TabPanel->Value(), 1);
    prompts.ExpectMsgBox(QStringLiteral("Error: Error in Time field: Misplaced colons!"));
    w->TabPanel->SetValue(6);
    TypeInto(w->SelectTime1, QStringLiteral(":30"));
    Key(Qt::Key_Tab);
    EXPECT_TRUE(prompts.Done());

    // A pace is checked as a time for a sport that counts time per distance.
    prompts.ExpectMsgBox(QStringLiteral("Error: Error in Pace field: Misplaced colons!"));
    w->SelectTime1->SetText(QString());
    w->SelectSport->SetListIndex(kRunning);
    TypeInto(w->SelectPace1, QStringLiteral(":30"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("SelectPace1"));
    EXPECT_TRUE(prompts.Done());
    w->SelectPace1->SetText(QString());
}

TEST_F(SelectTab, ADateThatCannotBeReadIsReportedAndSelectsNothing)
{
    prompts.ExpectMsgBox(QStringLiteral("Error: Error in Date field: No separator characters!"));
    Type(QStringLiteral("12"));
    Key(Qt::Key_Return);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(w->Date1Field->Text(), QStringLiteral("12"));
    EXPECT_EQ(w->TabPanel->Value(), 6) << "not month 12, day 0";
    EXPECT_EQ(Focused(), QStringLiteral("Date1Field"));
    EXPECT_EQ(Selected(), (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(w->LogCount->Text(), QStringLiteral("Displaying all 5 entries"));

    // Put right, the date selects.
    w->TabPanel->SetValue(6);
    w->Date1Field->SetText(QString());
    Type(QStringLiteral("3/4"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Selected(), (QList<int>{3, 4}));

    // A day that does not exist is refused too, and leaving the field puts the caret back at its end.
    prompts.ExpectMsgBox(QStringLiteral("Error: Error in Date field: Invalid Date entry!"));
    w->TabPanel->SetValue(6);
    w->Date1Field->SetText(QString());
    Type(QStringLiteral("2/30"));
    Key(Qt::Key_Tab);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Focused(), QStringLiteral("Date1Field"));
    EXPECT_EQ(w->Date1Field->Text(), QStringLiteral("2/30"));
    EXPECT_EQ(w->Date1Field->SelStart(), 4);
    EXPECT_EQ(w->Date1Field->SelLength(), 0);
    w->Date1Field->SetText(QString());
}

TEST_F(SelectTab, ABadValueLeftByATabClickStopsEveryCommandThatReadsIt)
{
    // A value typed and left by a click on another tab is not checked on the way out. The command
    // that would read it says what is wrong, gives it the keyboard and selects nothing: a value the
    // user would be told is wrong is never counted as 0.
    struct Case
    {
        const char* what;
        int sport;
        int timeRow;                // 3 "Greater Than", 5 "From"
        int paceRow;                // 2 "Faster Than", 4 "From"
        Platform::EditField* first; // the first field of a "From" row, holding a good value
        const char* firstText;
        Platform::EditField* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"time", kYoga, 3, 0, nullptr, "", w->SelectTime1, "abc", "Error in Time field: Non-numeric input!"},
        {"second time", kRunning, 5, 0, w->SelectTime1, "30:00", w->SelectTime2, "1:99",
         "Error in Time field: Seconds can't exceed 59!"},
        {"pace", kRunning, 0, 2, nullptr, "", w->SelectPace1, ":30", "Error in Pace field: Misplaced colons!"},
        {"second pace", kHiking, 0, 4, w->SelectPace1, "8:00", w->SelectPace2, "1:2:3:4",
         "Error in Pace field: Misplaced colons!"},
        {"first date", 0, 0, 0, nullptr, "", w->Date1Field, "12", "Error in Date field: No separator characters!"},
        {"second date", kRunning, 3, 0, w->SelectTime1, "10:00", w->Date2Field, "2/30",
         "Error in Date field: Invalid Date entry!"},
    };
    struct Command
    {
        const char* what;
        Platform::PushButton* button; // nullptr: Return in the field that has the keyboard
    };
    const Command commands[] = {
        {"Select", w->SelectSelect},
        {"Select More", w->SelectMore},
        {"Select Fewer", w->SelectFewer},
        {"Return", nullptr},
    };
    const QList<int> before = {1, 3};
    for (const Case& c : cases) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(c.what) + ", " + command.what);
            ClickTab(w, 6);
            w->SelectClear->Push();
            w->SelectSport->SetListIndex(c.sport);
            w->SelectTime->SetListIndex(c.timeRow);
            w->SelectPace->SetListIndex(c.paceRow);
            if (c.first != nullptr)
                c.first->SetText(QString::fromUtf8(c.firstText));
            for (int i = 0; i < Globals::numEntries; ++i)
                Globals::selected[i] = before.contains(i);
            Globals::numSelected = int(before.size());

            TypeInto(c.field, QString::fromUtf8(c.typed));
            ClickTab(w, 1);
            ClickTab(w, 6);
            prompts.ExpectMsgBox(QStringLiteral("Error: ") + QString::fromUtf8(c.message));
            if (command.button != nullptr)
                QTest::mouseClick(command.button, Qt::LeftButton);
            else
                Key(Qt::Key_Return);

            EXPECT_TRUE(prompts.Done());
            EXPECT_EQ(w->TabPanel->Value(), 6);
            EXPECT_EQ(Focused(), c.field->Name()) << "the keyboard goes to the refused field";
            EXPECT_EQ(c.field->Text(), QString::fromUtf8(c.typed)) << "the text stays";
            EXPECT_EQ(Selected(), before) << "nothing is selected";
        }
    }

    // Put right, the same criteria select.
    w->SelectTime1->SetText(QString());
    w->SelectTime->SetListIndex(0);
    w->Date2Field->SetText(QStringLiteral("3/2"));
    QTest::mouseClick(w->SelectSelect, Qt::LeftButton);
    EXPECT_EQ(w->TabPanel->Value(), 1);
    EXPECT_EQ(Selected(), (QList<int>{0, 1}));
}

// A click on a command never takes the keyboard from the field being typed in, and is never lost
// to it: the messages are modal, as on screen, and the user lets go of the button while one is up.
// Each command checks what it reads. Select, Select More and Select Fewer stop on a refused value
// they read and say why every time they are asked; one they do not read is said and the command
// runs. Select All and Select Reverse check the field last focused and run whatever it holds.
// Clear Selection Criteria empties the form, whatever the field being left holds.
TEST_F(SelectTab, AClickOnACommandActsOnTheFormAsTypedAndIsNeverLost)
{
    const QString badDate = QStringLiteral("Error: Error in Date field: No separator characters!");
    const QString noDay = QStringLiteral("Error: Error in Date field: Invalid Date entry!");
    const QString colons = QStringLiteral("Error: Error in Time field: Misplaced colons!");
    const QString letters = QStringLiteral("Error: Error in Time field: Non-numeric input!");
    const QString seconds = QStringLiteral("Error: Error in Time field: Seconds can't exceed 59!");
    const QList<int> before = {1, 3};
    const QList<int> all = {0, 1, 2, 3, 4};
    struct Case
    {
        const char* what;
        int timeRow; // 2 "Equals", 3 "Greater Than"
        Platform::EditField* field;
        const char* typed;
        Platform::PushButton* button; // nullptr: the window's key for it (Return, Escape)
        Qt::Key key;
        std::optional<QString> message; // said at every click
        int tab;                        // on show afterwards
        QList<int> selected;
    };
    const Case cases[] = {
        {"Select All, a date without separators", 0, w->Date1Field, "14", w->SelectAll, Qt::Key_unknown, badDate, 1,
         all},
        {"Select Reverse, a time of too many colons",
         2,
         w->SelectTime1,
         "1:2:3:4",
         w->SelectReverse,
         Qt::Key_unknown,
         colons,
         1,
         {0, 2, 4}},
        {"Select All, a good date", 0, w->Date2Field, "3/4", w->SelectAll, Qt::Key_unknown, std::nullopt, 1, all},
        {"Clear, a date without separators", 0, w->Date1Field, "13", w->SelectClear, Qt::Key_unknown, std::nullopt, 6,
         before},
        {"Clear, a time of letters", 3, w->SelectTime1, "abc", w->SelectClear, Qt::Key_unknown, std::nullopt, 6,
         before},
        {"Escape, a time of letters", 3, w->SelectTime1, "abc", nullptr, Qt::Key_Escape, std::nullopt, 6, before},
        {"Select, a time of letters it does not read", 0, w->SelectTime1, "abc", w->SelectSelect, Qt::Key_unknown,
         letters, 1, all},
        {"Select, a time of letters it reads", 3, w->SelectTime1, "abc", w->SelectSelect, Qt::Key_unknown, letters, 6,
         before},
        {"Return, a time of letters it reads", 3, w->SelectTime1, "abc", nullptr, Qt::Key_Return, letters, 6, before},
        {"Select More, a day that does not exist", 0, w->Date2Field, "2/30", w->SelectMore, Qt::Key_unknown, noDay, 6,
         before},
        {"Select Fewer, seconds past 59", 3, w->SelectTime1, "1:99", w->SelectFewer, Qt::Key_unknown, seconds, 6,
         before},
        {"Select Fewer, a date without separators", 0, w->Date1Field, "12", w->SelectFewer, Qt::Key_unknown, badDate, 6,
         before},
    };
    prompts.Modal();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickTab(w, 6);
        w->SelectClear->Push();
        w->SelectTime->SetListIndex(c.timeRow);
        for (int i = 0; i < Globals::numEntries; ++i)
            Globals::selected[i] = before.contains(i);
        Globals::numSelected = int(before.size());
        QTest::mouseClick(c.field->LineEditor(), Qt::LeftButton);
        Type(QString::fromUtf8(c.typed));
        ASSERT_EQ(Focused(), c.field->Name());

        // A command that refuses says why at the second click too, and at the third.
        const int clicks = c.tab == 6 && c.message ? 3 : 1;
        for (int click = 0; click < clicks; ++click) {
            SCOPED_TRACE("click " + std::to_string(click + 1));
            const int shown = prompts.ShownModally();
            if (c.message)
                prompts.ExpectMsgBox(*c.message);
            if (c.button != nullptr)
                ClickAsTheUserDoes(c.button, prompts);
            else
                Key(c.key);
            EXPECT_TRUE(prompts.Done());
            EXPECT_EQ(prompts.ShownModally(), shown + (c.message ? 1 : 0));
            EXPECT_EQ(w->TabPanel->Value(), c.tab) << "the command ran to its end";
            EXPECT_EQ(Selected(), c.selected);
            if (c.tab != 6)
                break;
            if (c.message) {
                EXPECT_EQ(Focused(), c.field->Name()) << "the keyboard stays in the refused field";
                EXPECT_EQ(c.field->Text(), QString::fromUtf8(c.typed)) << "the text stays";
            } else {
                EXPECT_EQ(Focused(), QStringLiteral("Date1Field"));
                EXPECT_EQ(c.field->Text(), QString()) << "the form is empty";
                EXPECT_EQ(w->SelectTime->ListIndex(), 0);
            }
        }
    }
    // No click left the keyboard on a button.
    EXPECT_EQ(dynamic_cast<Platform::PushButton*>(Platform::Control::Of(QApplication::focusWidget())), nullptr);
}

TEST_F(SelectTab, TheDistanceAndPaceRowsFollowTheSportAndTheComparison)
{
    EXPECT_EQ(Shown(), QStringList{});
    struct Case
    {
        const char* name;
        int sport;
        int distance;
        int pace;
        QStringList shown;
        const char* distanceTo;
        const char* distanceUnits;
        const char* paceTo;
        const char* paceUnits;
    };
    const QStringList bothRows{"SelectDistance", "SelectDistance1", "SelectPace", "SelectPace1"};
    const Case cases[] = {
        {"a real sport", kRunning, 0, 0, bothRows, "to", "", "to", ""},
        {"units beside the value", kRunning, 3, 1, bothRows + QStringList{"DistanceTo", "PaceTo"}, "miles", "", "mpm",
         ""},
        {"another sport replaces the words", kHiking, 3, 1, bothRows + QStringList{"DistanceTo", "PaceTo"}, "km", "",
         "mpk", ""},
        {"a range", kCycling, 5, 4,
         bothRows +
             QStringList{"DistanceTo", "SelectDistance2", "DistanceToUnits", "PaceTo", "SelectPace2", "PaceToUnits"},
         "to", "miles", "to", "mph"},
        {"no distance, no pace: no unit", kYoga, 2, 2, bothRows, "to", "units/none", "to", "   "},
        {"no distance in a range", kYoga, 5, 4,
         bothRows +
             QStringList{"DistanceTo", "SelectDistance2", "DistanceToUnits", "PaceTo", "SelectPace2", "PaceToUnits"},
         "to", "units/none", "to", "   "},
        {"None hides both rows", 1, 0, 0, {}, "to", "units/none", "to", "   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->SelectSport->SetListIndex(c.sport);
        w->SelectDistance->SetListIndex(c.distance);
        w->SelectPace->SetListIndex(c.pace);
        QStringList expected = c.shown;
        expected.sort();
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(w->DistanceTo->Text(), QString::fromUtf8(c.distanceTo));
        EXPECT_EQ(w->DistanceToUnits->Text(), QString::fromUtf8(c.distanceUnits));
        EXPECT_EQ(w->PaceTo->Text(), QString::fromUtf8(c.paceTo));
        EXPECT_EQ(w->PaceToUnits->Text(), QString::fromUtf8(c.paceUnits));
    }
    EXPECT_EQ(w->SelectDistance->ListIndex(), 0) << "no real sport resets the comparisons";
    EXPECT_EQ(w->SelectPace->ListIndex(), 0);

    // The time row's range follows "From" alone.
    w->SelectTime->SetListIndex(5);
    EXPECT_EQ(Shown(), (QStringList{"SelectTime2", "TimeTo"}));
    w->SelectTime->SetListIndex(1);
    EXPECT_EQ(Shown(), QStringList{});
}

TEST_F(SelectTab, TypedValuesAreNormalisedForTheSport)
{
    // The values stay in their fields while their rows are hidden.
    w->SelectSport->SetListIndex(kHiking);
    w->SelectDistance->SetListIndex(2);
    TypeInto(w->SelectDistance1, QStringLiteral("6.2m"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(w->SelectDistance1->Text(), QStringLiteral("9.98")) << "miles typed, kilometres kept";
    w->SelectSport->SetListIndex(1);
    w->SelectSport->SetListIndex(kHiking);
    EXPECT_EQ(w->SelectDistance1->Text(), QStringLiteral("9.98"));

    // A speed is a plain number; a time per distance becomes a time.
    w->SelectSport->SetListIndex(kCycling);
    w->SelectPace->SetListIndex(2);
    TypeInto(w->SelectPace1, QStringLiteral("7.5"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(w->SelectPace1->Text(), QStringLiteral("7.5"));
    w->SelectSport->SetListIndex(kRunning);
    w->SelectPace->SetListIndex(2);
    w->SelectPace1->SetText(QString());
    TypeInto(w->SelectPace1, QStringLiteral("7:0"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(w->SelectPace1->Text(), QStringLiteral("7:00"));
    EXPECT_EQ(Globals::selectFocusField, 7);

    w->SelectPace1->SetFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(Selected(), QList<int>{1}) << "Running faster than 7:00 per mile";
}

TEST_F(SelectTab, EscapeClearsTheFormAndLeavesTheSelection)
{
    w->Date1Field->SetText(QStringLiteral("03/01/09"));
    w->Date2Field->SetText(QStringLiteral("03/02/09"));
    w->SelectSport->SetListIndex(kRunning);
    w->SelectCategory->SetListIndex(1);
    w->SelectDistance->SetListIndex(5);
    w->SelectDistance1->SetText(QStringLiteral("1"));
    w->SelectDistance2->SetText(QStringLiteral("2"));
    w->SelectTime->SetListIndex(5);
    w->SelectTime1->SetText(QStringLiteral("1:00"));
    w->SelectPace->SetListIndex(4);
    w->SelectRoute->SetListIndex(1);
    w->SelectRouteField->SetText(QStringLiteral("park"));
    w->SelectComment->SetListIndex(2);
    w->SelectCommentField->SetText(QStringLiteral("easy"));
    // A faulty time in the field that has the focus is cleared without a word.
    TypeInto(w->SelectTime2, QStringLiteral(":30"));
    Globals::lastErrorMessage = QStringLiteral("Error in Time field: Misplaced colons!");
    Globals::selected[0] = false;

    Key(Qt::Key_Escape);

    EXPECT_EQ(w->TabPanel->Value(), 6);
    EXPECT_EQ(Focused(), QStringLiteral("Date1Field"));
    EXPECT_EQ(Globals::selectFocusField, 1);
    EXPECT_TRUE(Globals::lastErrorMessage.isEmpty());
    for (Platform::PopupMenu* popup : {w->SelectSport, w->SelectCategory, w->SelectDistance, w->SelectTime,
                                       w->SelectPace, w->SelectRoute, w->SelectComment})
        EXPECT_EQ(popup->ListIndex(), 0) << popup->Name().toStdString();
    for (Platform::EditField* field : {w->Date1Field, w->Date2Field, w->SelectDistance1, w->SelectDistance2,
                                       w->SelectTime1, w->SelectTime2, w->SelectRouteField, w->SelectCommentField})
        EXPECT_TRUE(field->Text().isEmpty()) << field->Name().toStdString();
    EXPECT_EQ(Shown(), QStringList{});
    EXPECT_EQ(Selected(), (QList<int>{1, 2, 3, 4})) << "clearing selects and deselects nothing";
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

TEST_F(SelectTab, ShowingTheTabPutsTheFocusInTheFirstDate)
{
    w->SelectTime1->SetFocus();
    EXPECT_EQ(Globals::selectFocusField, 5);
    w->TabPanel->SetValue(1);
    w->TabPanel->SetValue(6);
    EXPECT_EQ(Focused(), QStringLiteral("Date1Field"));
    EXPECT_EQ(Globals::selectFocusField, 1);
    // The route and comment fields have no number: the one before stays.
    w->SelectRouteField->SetFocus();
    EXPECT_EQ(Globals::selectFocusField, 1);
}

TEST_F(SelectTab, ReturnInTheSecondDateSelectsAndTheDateHoldsNoLineBreak)
{
    struct Case
    {
        const char* typed;
        const char* shown; // the field's text once the selection ran
        QList<int> chosen;
    };
    const Case cases[] = {
        {"3/2", "03/02/09", {0, 1}},
        {"03/03/09", "03/03/09", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->TabPanel->SetValue(6);
        w->SelectClear->Push();
        TypeInto(w->Date2Field, QString::fromUtf8(c.typed));
        Key(Qt::Key_Return);
        EXPECT_EQ(w->TabPanel->Value(), 1) << "Return runs Select";
        EXPECT_EQ(w->Date2Field->Text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(Selected(), c.chosen);
    }

    // Nothing put into the field breaks its line: a pasted line break is a blank there. A date with
    // a blank in it is no date, which Select says as the entry form would; without the blank the
    // next Select reads the date.
    w->TabPanel->SetValue(6);
    w->SelectClear->Push();
    w->Date2Field->SetFocus();
    QApplication::clipboard()->setText(QStringLiteral("3/1\n"));
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Paste);
    EXPECT_FALSE(w->Date2Field->Text().contains(u'\r'));
    EXPECT_FALSE(w->Date2Field->Text().contains(u'\n'));
    EXPECT_EQ(w->Date2Field->Text(), QStringLiteral("3/1 "));
    const QList<int> before = Selected();
    prompts.ExpectMsgBox(QStringLiteral("Error: Error in Date field: Invalid Date entry!"));
    QTest::mouseClick(w->SelectSelect, Qt::LeftButton);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(w->TabPanel->Value(), 6);
    EXPECT_EQ(Selected(), before);
    EXPECT_EQ(Focused(), QStringLiteral("Date2Field"));
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    QTest::mouseClick(w->SelectSelect, Qt::LeftButton);
    EXPECT_EQ(Selected(), QList<int>{0});
    EXPECT_EQ(prompts.Asked().size(), 1) << "no separator error";
}

TEST_F(SelectTab, EveryLeaveOfAFieldChecksWhatTheUserTypedSinceItsError)
{
    // Left by Tab or by a click elsewhere, a field put right the wrong way is checked and its fault
    // said again, even when it is the same fault as before.
    for (bool byTab : {true, false}) {
        SCOPED_TRACE(byTab ? "Tab" : "mouse");
        w->SelectClear->Push();
        w->SelectTime->SetListIndex(2); // "Equals"
        prompts.ExpectMsgBox(QStringLiteral("Error: Error in Time field: Misplaced colons!"));
        TypeInto(w->SelectTime1, QStringLiteral("1:2:3:4"));
        Key(Qt::Key_Tab);
        EXPECT_TRUE(prompts.Done());
        ASSERT_EQ(Focused(), QStringLiteral("SelectTime1"));

        prompts.ExpectMsgBox(QStringLiteral("Error: Error in Time field: Misplaced colons!"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        Type(QStringLiteral("5"));
        if (byTab)
            Key(Qt::Key_Tab);
        else
            QTest::mouseClick(w->SelectCommentField->LineEditor(), Qt::LeftButton);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Focused(), QStringLiteral("SelectTime1"));
        EXPECT_EQ(w->SelectTime1->Text(), QStringLiteral("1:2:3:5"));

        // Another wrong fix, another fault: said too.
        prompts.ExpectMsgBox(QStringLiteral("Error: Error in Time field: Seconds can't exceed 59!"));
        w->SelectTime1->SetSelStart(0);
        w->SelectTime1->SetSelLength(int(w->SelectTime1->Text().size()));
        Type(QStringLiteral("1:99"));
        if (byTab)
            Key(Qt::Key_Tab);
        else
            QTest::mouseClick(w->SelectCommentField->LineEditor(), Qt::LeftButton);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Focused(), QStringLiteral("SelectTime1"));

        // Put right, the field lets the focus go.
        w->SelectTime1->SetSelStart(0);
        w->SelectTime1->SetSelLength(int(w->SelectTime1->Text().size()));
        Type(QStringLiteral("1:00"));
        Key(Qt::Key_Tab);
        EXPECT_NE(Focused(), QStringLiteral("SelectTime1"));
        EXPECT_EQ(w->SelectTime1->Text(), QStringLiteral("1:00"));
    }
}

TEST_F(SelectTab, ACommandSaysEachFaultOnceAndLeavesTheKeyboardWhereItsLastMessagePoints)
{
    // The field being typed in holds a fault the command does not read (a pace for a sport without
    // pace, a time without a comparison), and a date left by a tab click cannot be read. The command
    // says the first fault, then the date's, and gives the date the keyboard: moving there does not
    // check the first field again.
    const QString date = QStringLiteral("Error: Error in Date field: Invalid Date entry!");
    struct Case
    {
        const char* what;
        int sport;
        int paceRow; // 2 "Faster Than"
        Platform::EditField* field;
        const char* typed;
        const char* message;
        Platform::PushButton* button; // nullptr: Return
    };
    const Case cases[] = {
        {"pace, Select", kYoga, 2, w->SelectPace1, "1:2:3:4", "Error: Error in Pace field: Misplaced colons!",
         w->SelectSelect},
        {"pace, Select More", kYoga, 2, w->SelectPace1, "1:2:3:4", "Error: Error in Pace field: Misplaced colons!",
         w->SelectMore},
        {"time, Select Fewer", 0, 0, w->SelectTime1, "abc", "Error: Error in Time field: Non-numeric input!",
         w->SelectFewer},
        {"time, Return", 0, 0, w->SelectTime1, "abc", "Error: Error in Time field: Non-numeric input!", nullptr},
    };
    const QList<int> before = {1, 3};
    prompts.Modal();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickTab(w, 6);
        w->SelectClear->Push();
        w->SelectSport->SetListIndex(c.sport);
        w->SelectPace->SetListIndex(c.paceRow);
        for (int i = 0; i < Globals::numEntries; ++i)
            Globals::selected[i] = before.contains(i);
        Globals::numSelected = int(before.size());
        TypeInto(w->Date2Field, QStringLiteral("3/"));
        ClickTab(w, 1);
        ClickTab(w, 6);
        QTest::mouseClick(c.field->LineEditor(), Qt::LeftButton);
        Type(QString::fromUtf8(c.typed));
        ASSERT_EQ(Focused(), c.field->Name());

        const qsizetype asked = prompts.Asked().size();
        prompts.ExpectMsgBox(QString::fromUtf8(c.message)).ExpectMsgBox(date);
        if (c.button != nullptr)
            ClickAsTheUserDoes(c.button, prompts);
        else
            Key(Qt::Key_Return);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(prompts.Asked().size(), asked + 2) << "each fault said once";
        EXPECT_EQ(Focused(), QStringLiteral("Date2Field")) << "the keyboard is where the last message points";
        EXPECT_EQ(Globals::lastErrorMessage, date.mid(7));
        EXPECT_EQ(w->Date2Field->Text(), QStringLiteral("3/"));
        EXPECT_EQ(c.field->Text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(w->TabPanel->Value(), 6);
        EXPECT_EQ(Selected(), before);
    }
}

TEST_F(SelectTab, ADateIsReadAsTheEntryFormReadsIt)
{
    // The same text typed into the entry form's date and into a criterion date is the same date, or
    // refused by both; each form says so in its own words.
    struct Case
    {
        int dateFormat;
        const char* typed;
        const char* written;       // "" when refused
        const char* entryMessage;  // the entry form's words for a refusal
        const char* selectMessage; // the criteria form's
    };
    const char* placement = "Incorrect placement of separator characters in the Date field!";
    const char* selectPlacement = "Error in Date field: Incorrect placement of separator characters!";
    const Case cases[] = {
        {1, "3/4/2025", "03/04/25", "", ""},
        {1, "12/11/2026", "12/11/26", "", ""},
        {1, "3/4/1950", "03/04/50", "", ""},
        {1, "3/4/2049", "03/04/49", "", ""},
        {1, "2/29/2008", "02/29/08", "", ""},
        {2, "21/3/2025", "21/03/25", "", ""},
        {1, "3/4/09", "03/04/09", "", ""},
        {1, "12/25/99", "12/25/99", "", ""},
        {1, "3/4", "03/04/09", "", ""},
        {2, "4/3", "04/03/09", "", ""},
        {1, "3/4/1949", "", placement, selectPlacement},
        {1, "3/4/2050", "", placement, selectPlacement},
        {1, "3/4/205", "", placement, selectPlacement},
        {1, "2/29/2009", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {1, "13/1/09", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {2, "3/21/2025", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {1, "1/2/3/4", "", "Too many separator characters in the Date field!",
         "Error in Date field: Too many separator characters!"},
        {1, "12", "", "Invalid Date entry!", "Error in Date field: No separator characters!"},
        // The usual forms, and every part written in the digits 0 to 9 only.
        {1, "6/15", "06/15/09", "", ""},
        {1, "06/15/26", "06/15/26", "", ""},
        {1, "6/15/2026", "06/15/26", "", ""},
        {2, "15/6", "15/06/09", "", ""},
        {2, "15/06/26", "15/06/26", "", ""},
        {2, "15/6/2026", "15/06/26", "", ""},
        {1, "06/15/2o", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {1, "1a/1b/cc", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {1, "3/6a", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {1, "10/4 ", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {1, "9 /3/87", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {1, " 5/9", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {1, "3/4.", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {2, "15/06/2o", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {2, "1b/3/09", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {2, "15/6 ", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {2, " 4/3", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        {2, "4/3.", "", "Invalid Date entry!", "Error in Date field: Invalid Date entry!"},
        // A misplaced "/" is said as such, whatever else is wrong.
        {1, "6/1a/2026", "", placement, selectPlacement},
    };
    EXPECT_EQ(w->Date1Field->LimitText(), w->DateField->LimitText());
    EXPECT_EQ(w->Date2Field->LimitText(), w->DateField->LimitText());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Globals::prefs[Globals::kDateFormat] = c.dateFormat;
        const QString typed = QString::fromUtf8(c.typed);
        const QString written = QString::fromUtf8(c.written);
        struct Field
        {
            int tab;
            Platform::EditField* field;
            const char* message;
        };
        for (const Field& f : {Field{0, w->DateField, c.entryMessage}, Field{6, w->Date1Field, c.selectMessage},
                               Field{6, w->Date2Field, c.selectMessage}}) {
            SCOPED_TRACE(f.field->Name().toStdString());
            ClickTab(w, f.tab);
            Globals::lastErrorMessage.clear();
            f.field->SetFocus();
            f.field->SetText(QString());
            Type(typed);
            EXPECT_EQ(f.field->Text(), typed) << "the whole text is typed";
            if (written.isEmpty())
                prompts.ExpectMsgBox(QStringLiteral("Error: ") + QString::fromUtf8(f.message));
            Key(Qt::Key_Tab);
            EXPECT_TRUE(prompts.Done());
            if (written.isEmpty()) {
                EXPECT_EQ(Focused(), f.field->Name());
                EXPECT_EQ(f.field->Text(), typed);
            } else {
                EXPECT_NE(Focused(), f.field->Name());
                EXPECT_EQ(f.field->Text(), written);
            }
            f.field->SetText(f.tab == 0 ? QStringLiteral("03/10/09") : QString());
        }
    }
    Globals::prefs[Globals::kDateFormat] = 1;

    // A year typed in full selects as the entry form would store it.
    ClickTab(w, 6);
    w->SelectClear->Push();
    Type(QStringLiteral("3/2/2009"));
    TypeInto(w->Date2Field, QStringLiteral("3/4/2009"));
    Key(Qt::Key_Return);
    EXPECT_EQ(w->TabPanel->Value(), 1);
    EXPECT_EQ(Selected(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(w->Date1Field->Text(), QStringLiteral("03/02/09"));
    EXPECT_EQ(w->Date2Field->Text(), QStringLiteral("03/04/09"));
}

TEST_F(SelectTab, ACommentTextIsFoundAnywhereAndAKeywordOnlyWhereItStartsAWord)
{
    Globals::entry.replace(0, QStringLiteral("03/01/09\tTR\t5M\t40:00\t8:00\tPark loop\tFelt good"));
    Globals::entry.replace(1, QStringLiteral("03/02/09\tRR\t10K\t38:00\t6:07\tTrack\thr=152"));
    Globals::entry.replace(3, QStringLiteral("03/04/09\tTR\t3M\t25:00\t8:20\t\tr=5 wood"));
    struct Case
    {
        int row; // 1 "Contains", 3 "Does not contain"
        const char* typed;
        QList<int> chosen;
    };
    const Case cases[] = {
        {1, "ood", {0, 3}},      {1, "GOOD", {0}}, {3, "ood", {1, 2, 4}}, {1, "r=", {3}},
        {3, "r=", {0, 1, 2, 4}}, {1, "=15", {1}},  {1, "r=5", {3}},       {1, "152", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.row));
        w->TabPanel->SetValue(6);
        w->SelectClear->Push();
        w->SelectComment->SetListIndex(c.row);
        TypeInto(w->SelectCommentField, QString::fromUtf8(c.typed));
        Key(Qt::Key_Return);
        EXPECT_EQ(Selected(), c.chosen);
    }
}

} // namespace
