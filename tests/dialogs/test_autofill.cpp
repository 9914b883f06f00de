// The memorized-workout name dialog on its real window: the entry form memorized under a name as
// it stands when "Add" is pressed.

#include "DialogFixture.h"
#include "RecordingViews.h"
#include "dialogs/NewAutofillWindow.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class MemorizeWorkout : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Globals::Reset();
        KOVX* window = KOVX::Instance();
        window->CategoryField->SetListIndex(0);
        for (Platform::EditField* field :
             {window->DistanceField, window->TimeFIeld, window->PaceField, window->RouteField, window->CommentField})
            field->SetText(QString());
        window->DistanceUnitsField->SetText(QString());
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        Globals::Reset();
    }

    // The entry form as the user left it ("Training", no sport).
    static void Form(const char* distance, const char* units, const char* time, const char* route)
    {
        KOVX* window = KOVX::Instance();
        window->DistanceField->SetText(QString::fromUtf8(distance));
        window->DistanceUnitsField->SetText(QString::fromUtf8(units));
        window->TimeFIeld->SetText(QString::fromUtf8(time));
        window->RouteField->SetText(QString::fromUtf8(route));
    }
    // What the pick list's "   Memorize Info" does when the form holds something: show the dialog.
    static Dialogs::NewAutofillWindow* OpenFromPickList()
    {
        NewAutofillWindow()->Show();
        EXPECT_TRUE(ShowActive(NewAutofillWindow()));
        return NewAutofillWindow();
    }
    static void TypeName(const QString& text)
    {
        QLineEdit* editor = NewAutofillWindow()->AutofillField->LineEditor();
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    static void Click(Platform::PushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

TEST_F(MemorizeWorkout, ControlsAreMadeInTheOrderOfTheDesignWithTheirDesignValues)
{
    Dialogs::NewAutofillWindow* dialog = NewAutofillWindow();
    // clang-format off
    ExpectControls(dialog, {
        {"StaticText1", 20, 14, 472, 20, "Enter memorized workout name (32 characters maximum):", true},
        {"AutofillField", 52, 56, 408, 22, ""},
        {"AutofillAdd", 206, 97, 100, 20, "Add", false, true},
        {"AutofillCancel", 412, 97, 80, 20, "Cancel", false, false, true},
    });
    // clang-format on
    EXPECT_EQ(dialog->AutofillField->LimitText(), 32);
}

TEST_F(MemorizeWorkout, AddStoresTheFormAsItIsWhenAddIsPressed)
{
    Form("5", "km", "25:00", "Park loop");
    RecordingViews views;
    Dialogs::NewAutofillWindow* dialog = OpenFromPickList();
    TypeName(QStringLiteral("Tempo"));
    // The form stays usable while the dialog is up; Add takes it as it is then.
    KOVX::Instance()->DistanceField->SetText(QStringLiteral("~6.2"));
    Click(dialog->AutofillAdd);

    EXPECT_EQ(Globals::numRoutes, 1);
    EXPECT_EQ(Globals::route[0], QStringLiteral("Tempo\tT \t~6.2K\t25:00\t\tPark loop\t"));
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(views.calls, QStringList{"FillAutofillListBox"}) << "the new name is offered from now on";

    // A unit with no distance, pressed with Return; the name typed last is offered again.
    Form("", "miles", "", "");
    KOVX::Instance()->CommentField->SetText(QStringLiteral("strides"));
    dialog = OpenFromPickList();
    EXPECT_EQ(dialog->AutofillField->Text(), QStringLiteral("Tempo"));
    TypeName(QStringLiteral("Strides"));
    QTest::keyClick(dialog->AutofillField->LineEditor(), Qt::Key_Return);
    EXPECT_EQ(Globals::route[1], QStringLiteral("Strides\tT \tM\t\t\t\tstrides"));
}

TEST_F(MemorizeWorkout, ANameIsNeededAndCancelStoresNothing)
{
    Form("5", "", "", "");
    Dialogs::NewAutofillWindow* dialog = OpenFromPickList();
    {
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(QStringLiteral("You didn't provide a name for the memorized workout!"));
        Click(dialog->AutofillAdd);
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Globals::numRoutes, 0);

    TypeName(QStringLiteral("Easy five"));
    QTest::keyClick(dialog->AutofillField->LineEditor(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Globals::numRoutes, 0);
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(OpenFromPickList()->AutofillField->Text(), QStringLiteral("Easy five"));
}

TEST_F(MemorizeWorkout, EveryShowingOffersTheNameTypedLastSoThatTypingReplacesIt)
{
    Form("5", "km", "25:00", "Park loop");
    RecordingViews views;
    // The user types where the keyboard is, and ends with Return (Add) or Escape (Cancel).
    const auto name = [](const QString& typed, Qt::Key end) {
        QWidget* typing = QApplication::focusWidget();
        ASSERT_NE(typing, nullptr) << "no field has the focus";
        QTest::keyClicks(typing, typed);
        QTest::keyClick(QApplication::focusWidget(), end);
    };
    const struct
    {
        const char* typed;
        Qt::Key end;
        const char* offered; // what the field holds when the dialog shows
        const char* stored;  // the name of the workout memorized, nothing after Cancel
    } showings[] = {
        {"Easy", Qt::Key_Return, "", "Easy"},
        {"Tempo", Qt::Key_Escape, "Easy", nullptr},
        {"Long", Qt::Key_Return, "Tempo", "Long"},
        {"", Qt::Key_Return, "Long", "Long"},
    };
    int count = 0;
    for (const auto& showing : showings) {
        SCOPED_TRACE(showing.typed);
        Dialogs::NewAutofillWindow* dialog = OpenFromPickList();
        EXPECT_EQ(dialog->AutofillField->Text(), QString::fromUtf8(showing.offered));
        name(QString::fromUtf8(showing.typed), showing.end);
        EXPECT_FALSE(dialog->isVisible());
        if (showing.stored != nullptr)
            ++count;
        ASSERT_EQ(Globals::numRoutes, count);
        if (showing.stored != nullptr) {
            EXPECT_EQ(Globals::route[size_t(count - 1)].section(QLatin1Char('\t'), 0, 0),
                      QString::fromUtf8(showing.stored));
        }
    }
}

// The pick list offers the dialog only below 32 workouts, but a log with 32 may be opened while the
// dialog is up: the count is checked when "Add" is pressed.
TEST_F(MemorizeWorkout, AFullTableIsFoundWhenAddIsPressed)
{
    Form("5", "km", "", "");
    Dialogs::NewAutofillWindow* dialog = OpenFromPickList();
    TypeName(QStringLiteral("Tempo"));
    for (int i = 0; i < 32; ++i)
        Globals::route[size_t(i)] = QStringLiteral("w%1\tT \t\t\t\t\t").arg(i);
    Globals::numRoutes = 32;
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("You already have 32 memorized workouts, which is all a log can hold!"));
    Click(dialog->AutofillAdd);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::numRoutes, 32);
    EXPECT_EQ(Globals::route[32], QString());
    EXPECT_FALSE(Globals::modifiedLog);
}

} // namespace
