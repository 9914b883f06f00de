// The preset popups of the "Select" tab on the real window: a keyword joins the comment criterion,
// equipment marked new selects that sport's entries since then and shows the "Totals" tab (the
// equipment name asked for in its own prompt), and a memorized workout fills the criteria.

#include "dialogs/EquipmentUseWindow.h"
#include "mainwindow/KOVX.h"
#include "model/Clock.h"
#include "model/EntryList.h"
#include "model/Globals.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/InsideModalLoop.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Keyword popup rows: 1 "Weight" (type 1, Wt), 2 "Heart rate" (type 2, HR), 3 "Pegasus" (type 3,
// Peg), 4 "Old shoes" (type 3, Old, marked new nowhere), 5 "  Other Equipment Use".
constexpr int kWeight = 1, kHeartRate = 2, kPegasus = 3, kOldShoes = 4, kOther = 5;
// Sport popup rows: 2 Running (miles), 3 Cycling (miles, mph), 4 Hiking (km).
constexpr int kRunning = 2, kCycling = 3, kHiking = 4;
// Comparison rows.
constexpr int kContains = 1, kStartsWith = 4, kAbout = 1;

class SelectPresets : public testing::Test
{
protected:
    void SetUp() override
    {
        // Pins the clock to 10 March 2009, the day written into the entry form's date below;
        // TearDown releases it again with std::nullopt.
        Clock::SetNow(QDateTime(QDate(2009, 3, 10), QTime(10, 0)));
        w = KOVX::Instance();
        ASSERT_TRUE(ShowActive(w));
        w->TabPanel->SetValue(0);
        Globals::Reset();
        // Sport rows 1 to 3 become popup rows 2 to 4 (kRunning, kCycling, kHiking). The second
        // field is the letter that records put after their category letter, so "TR" is a Running
        // entry and the route's "IK" is a Hiking one.
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
        Globals::sport[2] = {"Cycling", "C", "M", "mph", "0"};
        Globals::sport[3] = {"Hiking", "K", "K", "mpk", "0"};
        Globals::numSports = 3;
        EntryList::SportsChanged();
        // Fields are date, category and sport, distance, time, pace, route and comment. Entry i is
        // dated 03/0(i+1)/09, so the indices that Selected() returns map straight to days. Entries
        // 0 and 3 mark Pegasus new, and entry 1 marks the bike new.
        for (const char* record : {
                 "03/01/09\tTR\t5M\t40:00\t8:00\tPark loop\tNew Pegasus",
                 "03/02/09\tTC\t20M\t1:00:00\t20\t\tnuevo bike",
                 "03/03/09\tTR\t3M\t25:00\t8:20\t\teasy",
                 "03/04/09\tTR\t6M\t50:00\t8:20\t\tNEW PEGASUS again HR=150",
                 "03/05/09\tTK\t5K\t1:00:00\t12:00\tRidge\t",
                 "03/06/09\tTR\t4M\t33:00\t8:15\t\tWt=150",
                 "03/07/09\tTC\t30M\t1:30:00\t20\t\t",
             }) {
            // The entry and selected lists are kept in step, with one flag per record, and every
            // record starts selected.
            Globals::entry.append(QString::fromUtf8(record));
            Globals::selected.append(true);
        }
        // The counts must match the lists. With all seven selected, a later numSelected of 7 means
        // no selection ran.
        Globals::numEntries = int(Globals::entry.size());
        Globals::numSelected = Globals::numEntries;
        // Each keyword is "type, abbreviation, label". The popup shows labels, while the comment
        // criterion receives the abbreviation. Rows of type 3 are the ones the tests treat as
        // equipment.
        Globals::keyword[0] = QStringLiteral("1\tWt\tWeight");
        Globals::keyword[1] = QStringLiteral("2\tHR\tHeart rate");
        Globals::keyword[2] = QStringLiteral("3\tPegasus\tPegasus");
        Globals::keyword[3] = QStringLiteral("3\tOld\tOld shoes");
        Globals::numKeywords = 4;
        // The route is read as the "Hills" workout, with category I (row 2) and sport K (Hiking).
        // Its "~3.1M" is in miles, so for a kilometre sport it becomes 3.1 × 1.609 ≈ 4.99 km.
        Globals::route[0] = QStringLiteral("Hills\tIK\t~3.1M\t1:00:00\t\tRidge\tsteep");
        Globals::route[1] = QStringLiteral("Tempo\tTR\t\t40:00\t\t\t");
        Globals::numRoutes = 2;
        // The popups and the log list are refilled from the globals just set, before the Select
        // tab is shown.
        w->FillSportsPopup();
        w->FillKeywordListBox();
        w->FillAutofillListBox();
        w->FillLogListBox(-1);
        // A readable date in the entry form keeps the move to tab 6 from raising a date error.
        w->DateField->SetText(QStringLiteral("03/10/09"));
        w->TabPanel->SetValue(6);
        // Every test starts on tab 6 with an empty form.
        w->SelectClear->Push();
    }

    // The form is cleared while tab 6 is showing, then the emptied model is pushed back into the
    // lists. This matters because the window is a single instance shared by every test.
    void TearDown() override
    {
        w->TabPanel->SetValue(6);
        w->SelectClear->Push();
        w->TabPanel->SetValue(0);
        Globals::Reset();
        w->FillKeywordListBox();
        w->FillAutofillListBox();
        w->FillLogListBox(-1);
        Clock::SetNow(std::nullopt);
    }

    // Returns the indices of the selected entries in ascending order, using the day mapping given
    // in SetUp.
    static QList<int> Selected()
    {
        QList<int> chosen;
        for (int i = 0; i < Globals::numEntries; ++i)
            if (Globals::selected[i])
                chosen << i;
        return chosen;
    }

    // Chooses "  Other Equipment Use" and answers its prompt with `name` and "OK", or with "Cancel"
    // when `name` is empty.
    void ChooseOtherEquipment(const QString& name)
    {
        // The answer is armed before the popup changes, because choosing kOther opens the prompt
        // and only this lambda closes it. Ran() then shows that the prompt really came up.
        InsideModalLoop answer([name] {
            Dialogs::EquipmentUseWindow* prompt = EquipmentUseWindow();
            // Typing appends to whatever the field holds, so the field is emptied first and ends
            // up holding exactly `name`.
            prompt->OtherEquipment->SetText(QString());
            QTest::keyClicks(prompt->OtherEquipment->LineEditor(), name);
            QTest::mouseClick(name.isEmpty() ? prompt->EquipmentCancel : prompt->EquipmentOK, Qt::LeftButton);
        });
        w->SelectKeyword->SetListIndex(kOther);
        EXPECT_TRUE(answer.Ran());
    }

    // KOVX::Instance() hands every test the same window, which is why SetUp and TearDown reset its
    // state.
    KOVX* w = nullptr;
    // Records the messages and beeps that come up, so tests can check that none were asked.
    ScriptedPrompts prompts;
};

TEST_F(SelectPresets, TheKeywordRowsAreTheLabelsThenOtherEquipmentUse)
{
    // The six rows are row 0, the four keyword labels in keyword order, and the Other row last.
    ASSERT_EQ(w->SelectKeyword->ListCount(), 6);
    EXPECT_EQ(w->SelectKeyword->List(kPegasus), QStringLiteral("Pegasus"));
    EXPECT_EQ(w->SelectKeyword->List(kOther), QStringLiteral("  Other Equipment Use"));
}

TEST_F(SelectPresets, AKeywordJoinsTheCommentCriterion)
{
    // "Contains" is chosen only because no operator was set, and the abbreviation is appended to
    // the field rather than replacing it.
    w->SelectKeyword->SetListIndex(kWeight);
    EXPECT_EQ(w->SelectComment->ListIndex(), kContains);
    EXPECT_EQ(w->SelectCommentField->Text(), QStringLiteral("Wt"));
    w->SelectKeyword->SetListIndex(kHeartRate);
    EXPECT_EQ(w->SelectCommentField->Text(), QStringLiteral("WtHR")) << "a second keyword runs on";
    EXPECT_EQ(w->SelectKeyword->ListIndex(), kHeartRate);
    EXPECT_EQ(w->TabPanel->Value(), 6);
    EXPECT_EQ(Globals::numSelected, 7) << "no selection is made";

    // An operator already chosen stays.
    w->SelectClear->Push();
    // With "Starts With" and "x" already set, the keyword only appends: "x" + "Wt" gives "xWt".
    w->SelectComment->SetListIndex(kStartsWith);
    w->SelectCommentField->SetText(QStringLiteral("x"));
    w->SelectKeyword->SetListIndex(kWeight);
    EXPECT_EQ(w->SelectComment->ListIndex(), kStartsWith);
    EXPECT_EQ(w->SelectCommentField->Text(), QStringLiteral("xWt"));
}

TEST_F(SelectPresets, EquipmentMarkedNewSelectsItsSportSinceThenAndShowsTheTotals)
{
    // A category and a route are set so that the check can show the preset clears the form before
    // filling it.
    w->SelectCategory->SetListIndex(2);
    w->SelectRouteField->SetText(QStringLiteral("anything"));
    // Pegasus is marked new on 03/01/09 and 03/04/09, both Running. The later date becomes Date1,
    // and Running entries from 03/04/09 onward are 3 and 5, because entry 4 is Hiking and entry 6
    // is Cycling. The Totals tab (4) then shows.
    w->SelectKeyword->SetListIndex(kPegasus);

    EXPECT_EQ(w->Date1Field->Text(), QStringLiteral("03/04/09")) << "the later of the two marks";
    EXPECT_EQ(w->Date2Field->Text(), QString());
    EXPECT_EQ(w->SelectSport->ListIndex(), kRunning);
    EXPECT_EQ(w->SelectCategory->ListIndex(), 0) << "the form was cleared first";
    EXPECT_EQ(w->SelectRouteField->Text(), QString());
    EXPECT_EQ(w->SelectKeyword->ListIndex(), 0);
    EXPECT_EQ(w->SelectCommentField->Text(), QString());
    EXPECT_EQ(Selected(), (QList<int>{3, 5}));
    EXPECT_EQ(w->TabPanel->Value(), 4);
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

TEST_F(SelectPresets, EquipmentMarkedNewNowhereFallsBackToTheCommentCriterion)
{
    // No comment marks "Old" new, so the row acts as a plain keyword.
    w->SelectKeyword->SetListIndex(kOldShoes);
    EXPECT_EQ(w->SelectComment->ListIndex(), kContains);
    EXPECT_EQ(w->SelectCommentField->Text(), QStringLiteral("Old"));
    EXPECT_EQ(w->TabPanel->Value(), 6);
    EXPECT_EQ(Globals::numSelected, 7);
}

TEST_F(SelectPresets, OtherEquipmentUseAsksForTheName)
{
    // A name some comment marks new, in another letter case and language.
    ChooseOtherEquipment(QStringLiteral("Bike"));
    EXPECT_EQ(w->Date1Field->Text(), QStringLiteral("03/02/09"));
    EXPECT_EQ(w->SelectSport->ListIndex(), kCycling);
    // The bike is marked new on 03/02/09 in a Cycling entry. Cycling entries since then are 1 and
    // 6.
    EXPECT_EQ(Selected(), (QList<int>{1, 6}));
    EXPECT_EQ(w->TabPanel->Value(), 4);

    // A name no comment marks new joins the comment criterion.
    w->TabPanel->SetValue(6);
    w->SelectClear->Push();
    // No comment marks Skis new, so the name goes into the comment criterion and the popup stays
    // on the Other row.
    ChooseOtherEquipment(QStringLiteral("Skis"));
    EXPECT_EQ(w->SelectComment->ListIndex(), kContains);
    EXPECT_EQ(w->SelectCommentField->Text(), QStringLiteral("Skis"));
    EXPECT_EQ(w->SelectKeyword->ListIndex(), kOther);

    // "Cancel" gives the choice up and leaves the form as it was.
    w->SelectKeyword->SetListIndex(0);
    ChooseOtherEquipment(QString());
    EXPECT_EQ(w->SelectKeyword->ListIndex(), 0);
    EXPECT_EQ(w->SelectCommentField->Text(), QStringLiteral("Skis"));
    EXPECT_EQ(w->TabPanel->Value(), 6);
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

TEST_F(SelectPresets, AMemorizedWorkoutFillsTheCriteria)
{
    // A comment criterion is set so the test can show that the workout clears it.
    w->SelectComment->SetListIndex(kContains);
    w->SelectCommentField->SetText(QStringLiteral("gone"));
    // Row 1 is the first route, "Hills". Its comment "steep" is not carried into the criteria.
    w->SelectAutofill->SetListIndex(1);

    EXPECT_EQ(w->SelectAutofill->ListIndex(), 1) << "the popup shows the workout";
    EXPECT_EQ(w->SelectSport->ListIndex(), kHiking);
    EXPECT_EQ(w->SelectCategory->ListIndex(), 2) << "Intervals";
    // Memorized as "~3.1M" for a kilometre sport: the criterion is the distance in kilometres.
    EXPECT_EQ(w->SelectDistance1->Text(), QStringLiteral("4.99"));
    EXPECT_EQ(w->SelectDistance->ListIndex(), kAbout);
    EXPECT_TRUE(w->SelectDistance->Visible());
    EXPECT_EQ(w->DistanceTo->Text(), QStringLiteral("km"));
    EXPECT_EQ(w->SelectTime1->Text(), QStringLiteral("1:00:00"));
    EXPECT_EQ(w->SelectTime->ListIndex(), kAbout);
    EXPECT_EQ(w->SelectPace1->Text(), QString());
    EXPECT_EQ(w->SelectPace->ListIndex(), 0);
    EXPECT_EQ(w->SelectRoute->ListIndex(), kContains);
    EXPECT_EQ(w->SelectRouteField->Text(), QStringLiteral("Ridge"));
    EXPECT_EQ(w->SelectComment->ListIndex(), 0) << "the form was cleared; the comment is not used";
    EXPECT_EQ(w->SelectCommentField->Text(), QString());
    EXPECT_EQ(Globals::numSelected, 7) << "no selection is made";

    // The criteria select the 5 km hike but for its category; as Training it passes.
    w->SelectCategory->SetListIndex(0);
    // With category 0, the criteria "about 4.99 km", "about 1:00:00", Hiking and a route
    // containing "Ridge" leave entry 4 (5K, 1:00:00, Ridge) as the only one selected.
    w->SelectSelect->Push();
    EXPECT_EQ(Selected(), (QList<int>{4}));
}

TEST_F(SelectPresets, AWorkoutWithATimeAndNoDistanceLeavesTheDistanceOut)
{
    // Row 2 is "Tempo". "TR" gives category row 1 and Running, the empty distance leaves its
    // comparison at 0, and 40:00 sets the time to About. The route comparison still becomes
    // Contains, with empty text.
    w->SelectAutofill->SetListIndex(2);
    EXPECT_EQ(w->SelectAutofill->ListIndex(), 2);
    EXPECT_EQ(w->SelectSport->ListIndex(), kRunning);
    EXPECT_EQ(w->SelectCategory->ListIndex(), 1);
    EXPECT_EQ(w->SelectDistance->ListIndex(), 0);
    EXPECT_EQ(w->SelectTime->ListIndex(), kAbout);
    EXPECT_EQ(w->SelectRoute->ListIndex(), kContains);
    EXPECT_EQ(w->SelectRouteField->Text(), QString());

    // Choosing the other workout replaces these criteria.
    w->SelectAutofill->SetListIndex(1);
    EXPECT_EQ(w->SelectSport->ListIndex(), kHiking);
    EXPECT_EQ(w->SelectRouteField->Text(), QStringLiteral("Ridge"));
}

TEST_F(SelectPresets, KeysAndTheWheelOverAClosedPresetPopupPickNothing)
{
    // Moving over a closed preset popup chooses no row: Up and Down open its list, the other keys
    // that would move the row and the wheel do nothing, and each typed letter, which picks nothing,
    // beeps. Nothing is filled, selected or asked for.
    using Keys = std::function<void(Platform::PopupMenu*)>;
    // Sends the key to the list view while it is open and to the closed popup otherwise, the way
    // the keyboard would reach whichever of them shows.
    const auto press = [](Platform::PopupMenu* popup, Qt::Key key) {
        QTest::keyClick(popup->view()->isVisible() ? static_cast<QWidget*>(popup->view()) : popup, key);
    };
    const Keys down3 = [&](Platform::PopupMenu* p) {
        for (int i = 0; i < 3; ++i)
            press(p, Qt::Key_Down);
    };
    const Keys pageDown = [&](Platform::PopupMenu* p) { press(p, Qt::Key_PageDown); };
    // Two letters, hence two beeps in the table below.
    const Keys letters = [](Platform::PopupMenu* p) { QTest::keyClicks(p, QStringLiteral("HT")); };
    // An angle delta of -120 is one notch of the wheel turned down.
    const Keys wheel = [](Platform::PopupMenu* p) {
        const QPointF at(10, 10);
        QWheelEvent turn(at, p->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(p, &turn);
    };
    struct Case
    {
        const char* what;
        Keys keys;
        bool listOpens;
        int beeps;
    };
    const Case cases[] = {
        {"Down, Down, Down", down3, true, 0},
        {"Page Down", pageDown, false, 0},
        {"typed letters", letters, false, 2},
        {"the wheel", wheel, false, 0},
    };
    // Each case runs on both preset popups, from a cleared form with the popup focused. Beeps are
    // counted as a difference so that earlier ones do not count.
    for (Platform::PopupMenu* popup : {w->SelectKeyword, w->SelectAutofill}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(popup->Name().toStdString() + ", " + c.what);
            w->TabPanel->SetValue(6);
            w->SelectClear->Push();
            popup->SetFocus();
            const int beeps = prompts.Beeps();
            c.keys(popup);
            EXPECT_EQ(popup->view()->isVisible(), c.listOpens);
            EXPECT_EQ(prompts.Beeps() - beeps, c.beeps);
            // Closes the list that Down opened, so the next case starts with it closed.
            popup->hidePopup();
            EXPECT_EQ(popup->ListIndex(), 0);
            EXPECT_EQ(w->SelectCommentField->Text(), QString());
            EXPECT_EQ(w->SelectSport->ListIndex(), 0);
            EXPECT_EQ(w->SelectRouteField->Text(), QString());
            EXPECT_EQ(w->TabPanel->Value(), 6);
            EXPECT_EQ(Globals::numSelected, 7);
        }
    }
    // Asked() recorded as many items as there were beeps, so no message box or question appeared.
    EXPECT_EQ(prompts.Asked().size(), prompts.Beeps()) << "no message or question came up";

    // In the open list Return chooses, and so does Space; each choice runs its preset once.
    w->SelectClear->Push();
    w->SelectKeyword->SetFocus();
    // In the first pass, Down opens the list, Down moves to row 1 (Weight), and Return gives "Wt".
    // In the second pass the list opens on row 1, Down moves to row 2 (Heart rate), and Space
    // appends "HR".
    for (Qt::Key choose : {Qt::Key_Return, Qt::Key_Space}) {
        press(w->SelectKeyword, Qt::Key_Down);
        ASSERT_TRUE(w->SelectKeyword->view()->isVisible());
        press(w->SelectKeyword, Qt::Key_Down);
        press(w->SelectKeyword, choose);
        EXPECT_FALSE(w->SelectKeyword->view()->isVisible());
    }
    EXPECT_EQ(w->SelectKeyword->ListIndex(), kHeartRate);
    EXPECT_EQ(w->SelectCommentField->Text(), QStringLiteral("WtHR"));

    w->SelectAutofill->SetFocus();
    // Down opens the list, Down moves to row 1 (Hills), and Return runs that workout.
    press(w->SelectAutofill, Qt::Key_Down);
    press(w->SelectAutofill, Qt::Key_Down);
    press(w->SelectAutofill, Qt::Key_Return);
    EXPECT_EQ(w->SelectAutofill->ListIndex(), 1);
    EXPECT_EQ(w->SelectSport->ListIndex(), kHiking);
    EXPECT_EQ(w->SelectRouteField->Text(), QStringLiteral("Ridge"));
}

} // namespace
