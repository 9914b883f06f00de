// The calorie settings dialog on the real widgets: its design, the stored settings shown at every
// activation, "OK" with its refusals (which store nothing), Escape, the sport's coefficient shown and
// changed by "Modify", and the calorie view that "Modify" refreshes. Every message goes through the
// scripted prompts.

#include "dialogs/DialogFixture.h"
#include "mainwindow/KOVX.h"
#include "model/EntryList.h"
#include "model/Globals.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"
#include "totals/CaloriesWindow.h"

#include <QLineEdit>
#include <QTest>

namespace {

// CalorieSportPopup rows are sport rows: 0 None, 1 Running, 2 Cycling, 3 Rowing. CalKeyword rows
// are the type-1 keywords: 0 Wt, 1 Kg.
constexpr int kNone = 0, kRunning = 1, kCycling = 2, kRowing = 3;
constexpr int kMile = 0, kHour = 1;

class CaloriesDialog : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        w = KOVX::Instance();
        w->TabPanel->SetValue(0);
        Globals::Reset();
        Globals::sport[1] = {"Running", "R", "M", "mpm", ""};
        Globals::sport[2] = {"Cycling", "C", "M", "mph", ""};
        Globals::sport[3] = {"Rowing", "W", "m", "phm", ""};
        Globals::numSports = 3;
        EntryList::SportsChanged();
        Globals::keyword[0] = QStringLiteral("1\tWt\tWeight");
        Globals::keyword[1] = QStringLiteral("2\tHR\tHeart rate");
        Globals::keyword[2] = QStringLiteral("1\tKg\tBody kg");
        Globals::numKeywords = 3;
        Globals::entry.append(QStringLiteral("03/01/09\tTR\t5M\t40:00\t8:00\t\t"));
        Globals::selected.append(true);
        Globals::numEntries = 1;
        Globals::numSelected = 1;
        w->FillSportsPopup();
        w->FillKeywordListBox();
        w->FillLogListBox(-1);
        dialog = CaloriesWindow();
    }

    void TearDown() override
    {
        w->TabPanel->SetValue(0);
        Globals::Reset();
        w->FillSportsPopup();
        w->FillKeywordListBox();
        w->FillLogListBox(-1);
        DialogTest::TearDown();
    }

    // Shows the dialog as the menu command does and makes it the active window.
    void Open() const { ASSERT_TRUE(ShowActive(dialog)); }
    static void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    static void Retype(Platform::EditField* field, const QString& text)
    {
        field->SetText(QString());
        QTest::keyClicks(field->LineEditor(), text);
    }

    KOVX* w = nullptr;
    Totals::CaloriesWindow* dialog = nullptr;
    ScriptedPrompts prompts;
};

TEST_F(CaloriesDialog, TheWindowIsBuiltHiddenAsDesigned)
{
    EXPECT_FALSE(dialog->isVisible()) << "filling its popups never shows it";
    EXPECT_EQ(dialog->Title(), QStringLiteral("The Strivelog: Calorie Calculations"));
    EXPECT_EQ(dialog->Width(), 517);
    EXPECT_EQ(dialog->Height(), 362);
    EXPECT_EQ(dialog->Kind(), Platform::WindowKind::Document);
    EXPECT_FALSE(dialog->Design().closeBox);
    EXPECT_FALSE(dialog->Design().minimizeBox);
    EXPECT_EQ(dialog->CancelButton(), nullptr) << "Escape presses no button";
    EXPECT_EQ(dialog->DefaultButton(), dialog->CalOK);

    ASSERT_EQ(dialog->CreationOrder().size(), 17u);
    ExpectControls(dialog, {
                               {"CalExtract", 34, 46, 271, 20, "Extract weight from log using keyword:"},
                               {"CalFixed", 34, 84, 139, 20, "Use fixed weight:"},
                               {"CalKeyword", 325, 45, 172, 20, nullptr},
                               {"CalGroup", 26, 37, 287, 80, ""},
                               {"CalWt", 176, 83, 89, 22, "", false, false, false, "CalGroup"},
                               {"StaticText1", 26, 136, 73, 20, "Weight in:"},
                               {"CalUnits", 101, 137, 122, 20, nullptr},
                               {"CalOK", 218, 180, 80, 20, "OK", false, true},
                               {"CalCancel", 417, 180, 80, 20, "Cancel"},
                               {"Line1", dialog->Line1->Left(), dialog->Line1->Top(), dialog->Line1->Width(),
                                dialog->Line1->Height(), nullptr},
                               {"StaticText2", 20, 237, 153, 20, "Calorie coefficient for:"},
                               {"CalorieSportPopup", 186, 238, 219, 20, nullptr},
                               {"CalorieCoefficient", 22, 281, 80, 22, ""},
                               {"StaticText3", 114, 282, 79, 20, "calories per"},
                               {"CoefficientTypePopup", 196, 281, 92, 20, nullptr},
                               {"StaticText4", 300, 282, 181, 20, "per pound of body weight"},
                               {"CoefficientSet", 221, 322, 80, 20, "Modify"},
                           });
    EXPECT_EQ(dialog->Line1->X1(), 20);
    EXPECT_EQ(dialog->Line1->Y1(), 220);
    EXPECT_EQ(dialog->Line1->X2(), 497);
    EXPECT_EQ(dialog->Line1->Y2(), 220);
    EXPECT_EQ(dialog->Line1->BorderWidth(), 2);
    EXPECT_EQ(dialog->CalUnits->ListCount(), 3);
    EXPECT_EQ(dialog->CalUnits->List(2), QStringLiteral("stone"));
    EXPECT_EQ(dialog->CoefficientTypePopup->List(kHour), QStringLiteral("Hour"));

    // Filled by the main window's refills: the sports with no row chosen, the type-1 keywords.
    EXPECT_EQ(dialog->CalorieSportPopup->ListCount(), 4);
    EXPECT_EQ(dialog->CalorieSportPopup->List(kNone), QStringLiteral("None"));
    EXPECT_EQ(dialog->CalorieSportPopup->List(kRowing), QStringLiteral("Rowing"));
    EXPECT_EQ(dialog->CalorieSportPopup->ListIndex(), -1);
    ASSERT_EQ(dialog->CalKeyword->ListCount(), 2);
    EXPECT_EQ(dialog->CalKeyword->List(1), QStringLiteral("Kg"));
}

TEST_F(CaloriesDialog, EachActivationShowsTheStoredWeightSettings)
{
    struct Case
    {
        const char* what;
        const char* keyword;
        const char* fixedWeight;
        const char* units;
        int keywordRow;
        bool extract;
        const char* shownWeight;
        int unitsRow;
    };
    const Case cases[] = {
        {"weights from the comments", "Kg", "-", "kg", 1, true, "", 1},
        {"a fixed weight, names in other letter case", "wt", "70.5", "STONE", 0, false, "70.5", 2},
        {"a keyword and a unit that are not offered show the first rows", "Weight", "150", "pounds", 0, false, "150",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Globals::weightKeyword = QString::fromUtf8(c.keyword);
        Globals::fixedWeight = QString::fromUtf8(c.fixedWeight);
        Globals::weightUnits = QString::fromUtf8(c.units);
        dialog->CalWt->SetText(QStringLiteral("typed"));
        Open();
        EXPECT_EQ(dialog->CalKeyword->ListIndex(), c.keywordRow);
        EXPECT_EQ(dialog->CalExtract->Value(), c.extract);
        EXPECT_EQ(dialog->CalFixed->Value(), !c.extract);
        EXPECT_EQ(dialog->CalWt->Text(), QString::fromUtf8(c.shownWeight));
        EXPECT_EQ(dialog->CalUnits->ListIndex(), c.unitsRow);
        dialog->Hide();
    }
}

// Coming back used to load the stored settings again: what the user had typed was given up, and
// after a refused "OK" the click back into the dialog threw the typed weight away.
TEST_F(CaloriesDialog, ComingBackToTheOpenDialogKeepsWhatTheUserLeftInIt)
{
    Globals::weightUnits = QStringLiteral("lbs");
    Globals::fixedWeight = QStringLiteral("-");
    dialog->CalorieSportPopup->SetListIndex(kCycling);
    Open();
    dialog->CalUnits->SetListIndex(1);
    Retype(dialog->CalorieCoefficient, QStringLiteral("9"));
    ASSERT_TRUE(ShowActive(w));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open beside the main window";
    ASSERT_TRUE(ShowActive(dialog));
    EXPECT_EQ(dialog->CalUnits->ListIndex(), 1);
    EXPECT_EQ(Globals::weightUnits, QStringLiteral("lbs")) << "nothing stored without OK";
    EXPECT_EQ(dialog->CalorieCoefficient->Text(), QStringLiteral("9"));

    // Put away with Cancel and shown again: the stored settings show.
    Click(dialog->CalCancel);
    Open();
    EXPECT_EQ(dialog->CalUnits->ListIndex(), 0);
}

// The user's own steps: fixed weight chosen, OK pressed with the field empty, the message, then a
// click into the weight field (which gives the dialog the activation back from the message), 70
// typed and OK.
TEST_F(CaloriesDialog, AWeightTypedAfterTheRefusalIsStored)
{
    Globals::fixedWeight = QStringLiteral("-");
    Globals::weightUnits = QStringLiteral("lbs");
    Open();
    Click(dialog->CalFixed);
    dialog->CalUnits->SetListIndex(1);
    prompts.ExpectMsgBox(Totals::CaloriesWindow::NoFixedWeightMessage());
    Click(dialog->CalOK);
    EXPECT_TRUE(prompts.Done());
    EXPECT_TRUE(dialog->isVisible());

    // The message took the activation; the click into the field brings it back to the dialog.
    ASSERT_TRUE(ShowActive(w));
    ASSERT_TRUE(ShowActive(dialog));
    QTest::mouseClick(dialog->CalWt->LineEditor(), Qt::LeftButton);
    EXPECT_TRUE(dialog->CalFixed->Value()) << "the choice stays as the user left it";
    EXPECT_EQ(dialog->CalUnits->ListIndex(), 1);
    QTest::keyClicks(dialog->CalWt->LineEditor(), QStringLiteral("70"));
    Click(dialog->CalOK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Globals::fixedWeight, QStringLiteral("70"));
    EXPECT_EQ(Globals::weightUnits, QStringLiteral("kg"));
}

// A weight or a coefficient that is no number used to be stored: a coefficient "abc" as 0, a fixed
// weight "abc" turning every calorie figure into 0.
TEST_F(CaloriesDialog, ValuesThatAreNoNumberAreRefusedAndNothingIsStored)
{
    struct Case
    {
        const char* typed;
        bool weightRefused;
        bool coefficientRefused;
    };
    const Case cases[] = {
        {"abc", true, true},  {"12abc", true, true}, {"-3", true, true},    {"0", true, false},
        {"1e99", true, true}, {"7 0", true, true},   {"2.5", false, false},
    };
    Globals::fixedWeight = QStringLiteral("80");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        const auto sportsBefore = Globals::sport;
        const auto tableBefore = Globals::calories;
        const QString weightBefore = Globals::fixedWeight;

        Open();
        dialog->CalorieSportPopup->SetListIndex(kRunning);
        Retype(dialog->CalorieCoefficient, typed);
        dialog->CoefficientTypePopup->SetListIndex(kHour);
        if (c.coefficientRefused)
            prompts.ExpectMsgBox(Totals::CaloriesWindow::CoefficientNotANumberMessage());
        Click(dialog->CoefficientSet);
        EXPECT_TRUE(prompts.Done());
        if (c.coefficientRefused) {
            EXPECT_EQ(Globals::sport, sportsBefore);
            EXPECT_EQ(Globals::calories, tableBefore);
        } else {
            EXPECT_EQ(Globals::sport[size_t(kRunning)][Globals::kSportCalorieCoefficient],
                      typed + QStringLiteral("/hr"));
        }
        EXPECT_EQ(dialog->CalorieCoefficient->Text(), typed) << "the field keeps what was typed";

        Click(dialog->CalFixed);
        Retype(dialog->CalWt, typed);
        if (c.weightRefused)
            prompts.ExpectMsgBox(Totals::CaloriesWindow::WeightNotANumberMessage());
        Click(dialog->CalOK);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(dialog->isVisible(), c.weightRefused);
        EXPECT_EQ(Globals::fixedWeight, c.weightRefused ? weightBefore : typed);
        if (c.weightRefused) {
            EXPECT_EQ(dialog->CalWt->Text(), typed) << "the dialog stays as the user left it";
            EXPECT_TRUE(dialog->CalFixed->Value());
            Click(dialog->CalCancel);
        }
    }
    EXPECT_GT(w->GetCalories(0), 0) << "the calories still have a weight";
}

TEST_F(CaloriesDialog, OkStoresTheWeightSettingsAndHides)
{
    Open();
    dialog->CalKeyword->SetListIndex(1);
    dialog->CalUnits->SetListIndex(2);
    Click(dialog->CalOK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Globals::weightKeyword, QStringLiteral("Kg"));
    EXPECT_EQ(Globals::fixedWeight, QStringLiteral("-"));
    EXPECT_EQ(Globals::weightUnits, QStringLiteral("stone"));

    // A fixed weight is stored exactly as typed; Return presses "OK".
    Open();
    Click(dialog->CalFixed);
    EXPECT_FALSE(dialog->CalExtract->Value());
    Retype(dialog->CalWt, QStringLiteral(" 70 "));
    dialog->CalUnits->SetListIndex(1);
    QTest::keyClick(dialog->CalWt->LineEditor(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Globals::fixedWeight, QStringLiteral(" 70 "));
    EXPECT_EQ(Globals::weightUnits, QStringLiteral("kg"));
    EXPECT_TRUE(prompts.Asked().isEmpty());
    EXPECT_FALSE(Globals::modifiedLog) << "calorie settings are no part of the log";
}

// A refused "OK" used to keep the empty fixed weight, turning every calorie value into 0.
TEST_F(CaloriesDialog, ARefusedOkStoresNothingAndStaysOpen)
{
    Globals::fixedWeight = QStringLiteral("80");
    Globals::weightUnits = QStringLiteral("lbs");
    Globals::weightKeyword = QStringLiteral("Wt");
    prompts.ExpectMsgBox(QStringLiteral("You haven't entered a fixed weight!"));
    Open();
    Retype(dialog->CalWt, QString());
    dialog->CalUnits->SetListIndex(1);
    dialog->CalKeyword->SetListIndex(1);
    Click(dialog->CalOK);
    EXPECT_TRUE(prompts.Done());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Globals::fixedWeight, QStringLiteral("80"));
    EXPECT_EQ(Globals::weightUnits, QStringLiteral("lbs"));
    EXPECT_EQ(Globals::weightKeyword, QStringLiteral("Wt"));
    EXPECT_FLOAT_EQ(w->GetCalories(0), 5 * 0.653f * 80) << "the calories still use the stored weight";
}

TEST_F(CaloriesDialog, WeightsFromCommentsNeedAKeyword)
{
    // A log without numeric keywords: extracting is refused, a fixed weight is stored.
    Globals::numKeywords = 0;
    w->FillKeywordListBox();
    ASSERT_EQ(dialog->CalKeyword->ListCount(), 0);
    Globals::weightKeyword = QStringLiteral("Wt");
    Globals::fixedWeight = QStringLiteral("-");
    prompts.ExpectMsgBox(Totals::CaloriesWindow::NoWeightKeywordMessage());
    Open();
    EXPECT_EQ(dialog->CalKeyword->ListIndex(), -1);
    Click(dialog->CalOK);
    EXPECT_TRUE(prompts.Done());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Globals::weightKeyword, QStringLiteral("Wt"));

    Click(dialog->CalFixed);
    Retype(dialog->CalWt, QStringLiteral("160"));
    Click(dialog->CalOK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Globals::fixedWeight, QStringLiteral("160"));
    EXPECT_EQ(Globals::weightKeyword, QStringLiteral("Wt")) << "no empty keyword is stored";
}

TEST_F(CaloriesDialog, EscapeDoesNothingAndCancelStoresNothing)
{
    Globals::fixedWeight = QStringLiteral("-");
    Open();
    Click(dialog->CalFixed);
    Retype(dialog->CalWt, QStringLiteral("99"));
    QTest::keyClick(dialog->CalWt->LineEditor(), Qt::Key_Escape);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Globals::fixedWeight, QStringLiteral("-"));

    Click(dialog->CalCancel);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->IsClosed()) << "hidden, never closed";
    EXPECT_EQ(Globals::fixedWeight, QStringLiteral("-"));
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

TEST_F(CaloriesDialog, ChoosingASportShowsItsCoefficient)
{
    struct Case
    {
        int row;
        const char* number;
        int type;
    };
    // Running and Cycling from the start table, Rowing with no record: 3 per hour; None burns 0.
    const Case cases[] = {
        {kRunning, "0.653", kMile}, {kCycling, "0.28", kMile}, {kRowing, "3", kHour}, {kNone, "", kHour}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        dialog->CalorieSportPopup->SetListIndex(c.row);
        EXPECT_EQ(dialog->CalorieCoefficient->Text(), QString::fromUtf8(c.number));
        EXPECT_EQ(dialog->CoefficientTypePopup->ListIndex(), c.type);
    }
}

TEST_F(CaloriesDialog, ModifyKeepsTheCoefficientInTheSportsSlot)
{
    struct Case
    {
        const char* what;
        int row;
        const char* typed;
        int type;
        const char* coefficient;
        int slot;
    };
    const Case cases[] = {
        {"Running 0.7 per mile rewrites its slot", kRunning, "0.7", kMile, "0.7/mi", 1},
        {"trailing zeros give the same coefficient", kCycling, "0.2800", kMile, "0.28/mi", 2},
        {"a sport not in the table takes the first free slot", kRowing, "5", kHour, "5/hr", 4},
        {"None like any sport", kNone, "1", kHour, "1/hr", 4},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Globals::Reset();
        Globals::sport[1] = {"Running", "R", "M", "mpm", ""};
        Globals::sport[2] = {"Cycling", "C", "M", "mph", ""};
        Globals::sport[3] = {"Rowing", "W", "m", "phm", ""};
        Globals::numSports = 3;
        dialog->CalorieSportPopup->SetListIndex(c.row);
        Retype(dialog->CalorieCoefficient, QString::fromUtf8(c.typed));
        dialog->CoefficientTypePopup->SetListIndex(c.type);
        Click(dialog->CoefficientSet);
        const QString coefficient = QString::fromUtf8(c.coefficient);
        EXPECT_EQ(Globals::sport[size_t(c.row)][Globals::kSportCalorieCoefficient], coefficient);
        EXPECT_EQ(Globals::calories[size_t(c.slot)], dialog->CalorieSportPopup->Text() + u'\t' + coefficient);
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        EXPECT_EQ(dialog->CalorieCoefficient->Text(), QString::fromUtf8(c.typed)) << "kept as typed";
        EXPECT_FALSE(Globals::modifiedLog);
    }
    EXPECT_TRUE(prompts.Asked().isEmpty());
}

// "Modify" used to read sport row -1 with no sport chosen, and to drop the value silently when the
// table had no room.
TEST_F(CaloriesDialog, ModifyWithoutASportOrWithAFullTableIsRefused)
{
    Open();
    ASSERT_EQ(dialog->CalorieSportPopup->ListIndex(), -1);
    const auto sportsBefore = Globals::sport;
    const auto tableBefore = Globals::calories;
    prompts.ExpectMsgBox(Totals::CaloriesWindow::NoSportMessage());
    Retype(dialog->CalorieCoefficient, QStringLiteral("2"));
    Click(dialog->CoefficientSet);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::sport, sportsBefore);
    EXPECT_EQ(Globals::calories, tableBefore);

    for (int k = 1; k < Globals::kCalorieSlots; ++k)
        Globals::calories[size_t(k)] = QStringLiteral("Sport %1\t1/hr").arg(k);
    const auto fullTable = Globals::calories;
    prompts.ExpectMsgBox(Totals::CaloriesWindow::TableFullMessage(QStringLiteral("Rowing")));
    dialog->CalorieSportPopup->SetListIndex(kRowing);
    Retype(dialog->CalorieCoefficient, QStringLiteral("2"));
    Click(dialog->CoefficientSet);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::calories, fullTable);
    EXPECT_EQ(Globals::sport[3][Globals::kSportCalorieCoefficient], QStringLiteral("3/hr"));

    // Slot 16 is still free for one more sport.
    Globals::calories[16] = QStringLiteral("\t");
    Click(dialog->CoefficientSet);
    EXPECT_EQ(Globals::calories[16], QStringLiteral("Rowing\t2/hr"));
}

TEST_F(CaloriesDialog, ModifyRefreshesTheViewThatShowsCalories)
{
    Globals::fixedWeight = QStringLiteral("150");
    Globals::showCals = true;
    w->TabPanel->SetValue(1);
    w->FillLogListBox(-1);
    ASSERT_EQ(w->LogListBox->Cell(0, 4), QStringLiteral("490")) << "5 miles at 0.653 per mile and 150 pounds";
    Open();
    dialog->CalorieSportPopup->SetListIndex(kRunning);
    Retype(dialog->CalorieCoefficient, QStringLiteral("0.7"));
    Click(dialog->CoefficientSet);
    EXPECT_EQ(w->LogListBox->Cell(0, 4), QStringLiteral("525"));

    // The log list showing paces is not rebuilt: its calories stay those of the last fill.
    Globals::showCals = false;
    Retype(dialog->CalorieCoefficient, QStringLiteral("0.8"));
    Click(dialog->CoefficientSet);
    Globals::showCals = true;
    EXPECT_EQ(w->LogListBox->Cell(0, 4), QStringLiteral("525"));
    Globals::showCals = false;

    // The graph of calories burned is drawn anew; a graph of another type is not.
    w->TabPanel->SetValue(5);
    w->GraphTypePopup->SetListIndex(4);
    Globals::noGraphCanvasPaint = true;
    Click(dialog->CoefficientSet);
    EXPECT_FALSE(Globals::noGraphCanvasPaint);
    w->GraphTypePopup->SetListIndex(0);
    Globals::noGraphCanvasPaint = true;
    Click(dialog->CoefficientSet);
    EXPECT_TRUE(Globals::noGraphCanvasPaint);
    w->GraphTypePopup->SetListIndex(0);
}

// "OK" used to leave the log list's calorie column on the old weight until the pace/calories switch
// was clicked twice, and "Modify" did so while another tab showed.
TEST_F(CaloriesDialog, NewCalorieSettingsShowInTheLogListAtOnce)
{
    // A 9-mile run at 0.653 per mile by a runner of 151.5 pounds burns 890 calories.
    Globals::entry.replace(0, QStringLiteral("03/01/09\tTR\t9M\t1:12:00\t8:00\t\tWt=151.5"));
    Globals::weightKeyword = QStringLiteral("Wt");
    Globals::fixedWeight = QStringLiteral("-");
    Globals::weightUnits = QStringLiteral("lbs");
    w->TabPanel->SetValue(1);
    ASSERT_TRUE(ShowActive(w));
    ASSERT_FALSE(Globals::showCals);
    QTest::mouseClick(w->PaceCalsImage, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(Globals::showCals);
    ASSERT_EQ(w->LogListBox->Cell(0, 4), QStringLiteral("890"));

    Open();
    Click(dialog->CalFixed);
    Retype(dialog->CalWt, QStringLiteral("70"));
    Click(dialog->CalOK);
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_EQ(w->LogListBox->Cell(0, 4), QStringLiteral("411")) << "9 x 0.653 x 70";

    // Changed while another tab shows: the Log tab shows the new figures when the user goes back.
    w->TabPanel->SetValue(4);
    Open();
    dialog->CalUnits->SetListIndex(1);
    Click(dialog->CalOK);
    w->TabPanel->SetValue(1);
    EXPECT_EQ(w->LogListBox->Cell(0, 4), QStringLiteral("907")) << "70 kg are 154.3 pounds";

    // Weights taken from the comments again.
    Open();
    Click(dialog->CalExtract);
    dialog->CalUnits->SetListIndex(0);
    Click(dialog->CalOK);
    EXPECT_EQ(w->LogListBox->Cell(0, 4), QStringLiteral("890"));

    // A coefficient changed with "Modify" while another tab shows: the same.
    w->TabPanel->SetValue(4);
    Open();
    dialog->CalorieSportPopup->SetListIndex(kRunning);
    Retype(dialog->CalorieCoefficient, QStringLiteral("0.7"));
    Click(dialog->CoefficientSet);
    Click(dialog->CalCancel);
    w->TabPanel->SetValue(1);
    EXPECT_EQ(w->LogListBox->Cell(0, 4), QStringLiteral("954")) << "9 x 0.7 x 151.5";
    EXPECT_TRUE(prompts.Asked().isEmpty());
    Globals::showCals = false;
}

TEST_F(CaloriesDialog, ARefillOfTheKeywordsHidesTheDialog)
{
    Open();
    dialog->CalKeyword->SetListIndex(1);
    Globals::keyword[3] = QStringLiteral("1\tLb\tPounds");
    Globals::numKeywords = 4;
    w->FillKeywordListBox();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->CalKeyword->ListCount(), 3);
    EXPECT_EQ(dialog->CalKeyword->ListIndex(), -1);
}

} // namespace
