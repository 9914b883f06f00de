// The Add Keyword dialog on its real window: typing a keyword, its type buttons, and the refusals
// that keep the dialog open.

#include "DialogFixture.h"
#include "RecordingViews.h"
#include "dialogs/NewKeywordWindow.h"
#include "model/Globals.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// Each test starts and ends with `Globals::Reset()`, so the keyword table, the keyword count and
// `modifiedLog` begin empty. Tests then add their own keywords before opening the dialog.
class AddKeyword : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Globals::Reset();
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        // Resetting after the base teardown keeps keywords added here out of later tests.
        Globals::Reset();
    }

    // What the keyword pick list's "   Add New" does: empty the two fields and show the dialog.
    static Dialogs::NewKeywordWindow* OpenFromPickList()
    {
        // Only the two text fields are emptied before showing. The type buttons are left as they
        // were, which is why a later showing still has the previous type chosen.
        NewKeywordWindow()->KeywordAbbrevField->SetText(QString());
        NewKeywordWindow()->KeywordField->SetText(QString());
        NewKeywordWindow()->Show();
        // This is `EXPECT` rather than `ASSERT` because gtest's fatal assertions only work in
        // functions returning `void`, and this one returns the dialog.
        EXPECT_TRUE(ShowActive(NewKeywordWindow()));
        return NewKeywordWindow();
    }
    // The keys go to the field's own line editor, so they pass through the real editing path,
    // including its text limit.
    static void Type(Platform::EditField* field, const QString& text) { QTest::keyClicks(field->LineEditor(), text); }
    static void Click(Platform::PushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void Click(Platform::RadioButton* button)
    {
        // Clicking at x=6, vertically centred, lands on the radio circle rather than the caption.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
};

TEST_F(AddKeyword, ControlsAreMadeInTheOrderOfTheDesignWithTheirDesignValues)
{
    Dialogs::NewKeywordWindow* dialog = NewKeywordWindow();
    // clang-format off
    ExpectControls(dialog, {
        {"StaticText1", 20, 23, 284, 20, "Keyword Abbreviation (16 chars. max.):", true},
        {"KeywordAbbrevField", 308, 22, 256, 22, ""},
        {"StaticText2", 20, 55, 251, 20, "Keyword Label (32 characters max.):", true},
        {"KeywordField", 82, 92, 420, 22, ""},
        {"StaticText3", 20, 176, 100, 20, "Keyword Type:", true},
        {"GroupBox1", 132, 130, 185, 113, ""},
        {"AverageKeyword", 143, 144, 146, 20, "Compute Average", true, false, false, "GroupBox1"},
        {"TotalKeyword", 143, 176, 148, 20, "Compute Total", true, false, false, "GroupBox1"},
        {"AlphaKeyword", 143, 208, 120, 20, "Non-numeric", true, false, false, "GroupBox1"},
        {"KeywordAdd", 246, 263, 92, 20, "OK", false, true},
        {"KeywordCancel", 484, 263, 80, 20, "Cancel", false, false, true},
    });
    // clang-format on
    EXPECT_TRUE(dialog->TotalKeyword->Value());
    // Compute Total starts on and Compute Average starts off.
    EXPECT_FALSE(dialog->AverageKeyword->Value());
    EXPECT_EQ(dialog->KeywordAbbrevField->LimitText(), 16);
    EXPECT_EQ(dialog->KeywordField->LimitText(), 0);
}

TEST_F(AddKeyword, AKeywordIsAddedAtTheEndWithTheChosenTypeAndTheTypeStaysChosen)
{
    // A keyword entry is three tab-separated parts: type code, abbreviation, label. Here "2" is
    // the code that Compute Total produces.
    Globals::keyword[0] = QStringLiteral("2\tMi\tMiles run");
    Globals::numKeywords = 1;
    RecordingViews views;
    Dialogs::NewKeywordWindow* dialog = OpenFromPickList();
    Type(dialog->KeywordAbbrevField, QStringLiteral("HR"));
    Type(dialog->KeywordField, QStringLiteral("Heart Rate, average of the whole workout"));
    // Choosing Average turns Total off, since the three buttons share `GroupBox1`.
    Click(dialog->AverageKeyword);
    EXPECT_FALSE(dialog->TotalKeyword->Value());
    // Pressing Return in the label field adds the keyword without a click on OK.
    QTest::keyClick(dialog->KeywordField->LineEditor(), Qt::Key_Return);

    EXPECT_EQ(Globals::numKeywords, 2);
    // The new entry goes at index 1, after the existing one. Average gives type code 1, so the
    // entry reads "1\tHR\t…".
    EXPECT_EQ(Globals::keyword[1], QStringLiteral("1\tHR\tHeart Rate, average of the whole workout"));
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_FALSE(dialog->isVisible());
    // Exactly one list refresh follows a successful add.
    EXPECT_EQ(views.calls, QStringList{"FillKeywordListBox"});

    dialog = OpenFromPickList();
    EXPECT_TRUE(dialog->AverageKeyword->Value()) << "the type buttons keep the last choice";
    Type(dialog->KeywordAbbrevField, QStringLiteral("Shoe"));
    Type(dialog->KeywordField, QStringLiteral("Shoes"));
    Click(dialog->AlphaKeyword);
    Click(dialog->KeywordAdd);
    // Non-numeric gives type code 3, and the entry lands at index 2.
    EXPECT_EQ(Globals::keyword[2], QStringLiteral("3\tShoe\tShoes"));
}

TEST_F(AddKeyword, ARefusedKeywordLeavesTheDialogOpenAsItWas)
{
    Globals::keyword[0] = QStringLiteral("2\thr\tHeart rate");
    Globals::numKeywords = 1;
    struct Case
    {
        const char* abbreviation;
        const char* label;
        const char* message;
    };
    // Reading the cases, "HR" clashes with the stored "hr" and "HEART RATE" with "Heart rate", so
    // both comparisons ignore case. The first case fills neither field, yet only the abbreviation
    // message appears.
    const Case cases[] = {
        {"", "", "You didn't fill in the abbreviation to be used for the keyword!"},
        {"Cad", "", "You didn't fill in the keyword information!"},
        {"HR", "Pulse", "You already have used that abbreviation for a different keyword!"},
        {"P", "HEART RATE", "You already have entered that keyword, using a different abbreviation!"},
        {"HR2=", "Pulse", "The abbreviation can't contain a blank or \"=\"!"},
        {"H R", "Pulse", "The abbreviation can't contain a blank or \"=\"!"},
    };
    RecordingViews views;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case reopens the dialog, which empties the fields, so no text carries over from the
        // previous case.
        Dialogs::NewKeywordWindow* dialog = OpenFromPickList();
        Type(dialog->KeywordAbbrevField, QString::fromUtf8(c.abbreviation));
        Type(dialog->KeywordField, QString::fromUtf8(c.label));
        // A fresh script per iteration expects exactly that case's message box. `Done()` confirms
        // it was shown.
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(QString::fromUtf8(c.message));
        Click(dialog->KeywordAdd);
        EXPECT_TRUE(prompts.Done());
        EXPECT_TRUE(dialog->isVisible());
        // A refused keyword leaves the typed text in place for the user to correct.
        EXPECT_EQ(dialog->KeywordAbbrevField->Text(), QString::fromUtf8(c.abbreviation));
        EXPECT_EQ(dialog->KeywordField->Text(), QString::fromUtf8(c.label));
        EXPECT_EQ(Globals::numKeywords, 1);
        EXPECT_FALSE(Globals::modifiedLog);
    }
    // No refusal asks any view to refresh.
    EXPECT_TRUE(views.calls.isEmpty());
}

// The pick list offers the dialog only below 32 keywords, but a log with 32 may be opened while the
// dialog is up: the count is checked when "OK" is pressed.
TEST_F(AddKeyword, AFullTableIsFoundWhenOkIsPressed)
{
    Dialogs::NewKeywordWindow* dialog = OpenFromPickList();
    Type(dialog->KeywordAbbrevField, QStringLiteral("Cad"));
    Type(dialog->KeywordField, QStringLiteral("Cadence"));
    // The table is filled only after typing, so the dialog was opened with room left. The check
    // therefore has to happen on OK.
    for (int i = 0; i < 32; ++i)
        Globals::keyword[size_t(i)] = QStringLiteral("2\tk%1\tKeyword %1").arg(i);
    Globals::numKeywords = 32;
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("You already have 32 keywords, which is all a log can hold!"));
    Click(dialog->KeywordAdd);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::numKeywords, 32);
    // Nothing is written to the slot past the thirty-second keyword.
    EXPECT_EQ(Globals::keyword[32], QString());
}

TEST_F(AddKeyword, CancelStoresNothingAndTheNextShowingStartsEmpty)
{
    Dialogs::NewKeywordWindow* dialog = OpenFromPickList();
    Type(dialog->KeywordAbbrevField, QStringLiteral("Cad"));
    Type(dialog->KeywordField, QStringLiteral("Cadence"));
    Click(dialog->AlphaKeyword);
    // Escape closes the dialog as Cancel would.
    QTest::keyClick(dialog->KeywordField->LineEditor(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Globals::numKeywords, 0);
    EXPECT_FALSE(Globals::modifiedLog);
    dialog = OpenFromPickList();
    EXPECT_EQ(dialog->KeywordAbbrevField->Text(), QString());
    // Non-numeric is still chosen after Cancel, because reopening clears only the text fields.
    EXPECT_TRUE(dialog->AlphaKeyword->Value());
}

TEST_F(AddKeyword, EveryShowingTakesTheTypingInTheAbbreviationField)
{
    RecordingViews views;
    // The user types where the keyboard is: the first showing, then a showing after OK and one
    // after Cancel.
    const auto typeKeyword = [](const QString& abbreviation, const QString& label) {
        // The test relies on focus alone: whatever widget holds the keyboard after showing gets
        // the abbreviation.
        QWidget* typing = QApplication::focusWidget();
        // `ASSERT` is allowed here because the lambda returns `void`. It stops the lambda early if
        // no widget has focus.
        ASSERT_NE(typing, nullptr) << "no field has the focus";
        QTest::keyClicks(typing, abbreviation);
        // Tab must move from the abbreviation field to the label field. Otherwise the label would
        // be typed into the wrong field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), label);
    };
    Dialogs::NewKeywordWindow* dialog = OpenFromPickList();
    typeKeyword(QStringLiteral("HR"), QStringLiteral("Heart rate"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_FALSE(dialog->isVisible());
    // After the first showing and OK, the table holds "HR".
    ASSERT_EQ(Globals::numKeywords, 1);

    dialog = OpenFromPickList();
    typeKeyword(QStringLiteral("Cad"), QStringLiteral("Cadence"));
    EXPECT_EQ(dialog->KeywordAbbrevField->Text(), QStringLiteral("Cad"));
    EXPECT_EQ(dialog->KeywordField->Text(), QStringLiteral("Cadence"));
    // This is the showing that is cancelled. Its "Cad" must not be stored.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_FALSE(dialog->isVisible());

    dialog = OpenFromPickList();
    typeKeyword(QStringLiteral("Wt"), QStringLiteral("Weight"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(Globals::numKeywords, 2);
    // "Wt" takes index 1 because Cadence was cancelled. Its type stays "2" since Total, the
    // design's choice, was never changed in this test.
    EXPECT_EQ(Globals::keyword[1], QStringLiteral("2\tWt\tWeight"));
}

} // namespace
