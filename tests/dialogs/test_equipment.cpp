// The equipment name prompt as its caller uses it: shown modally, then read through the accessor.

#include "DialogFixture.h"
#include "app/App.h"
#include "dialogs/EquipmentUseWindow.h"
#include "mainwindow/KOVX.h"
#include "support/gui/InsideModalLoop.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Drives the equipment name prompt the way its caller does. AskForEquipment queues the user's
// actions with InsideModalLoop, runs ShowModal, and reads OtherEquipment once the modal loop has
// returned. Each case passes a lambda that types into the prompt and dismisses it, and the helper
// checks that the lambda ran and that the prompt ended hidden. Because the prompt is one shared
// instance, the text left by one showing is offered by the next unless Cancel or the close box
// cleared it. Cases that must start fresh therefore call CloseEveryDialog between them.
class EquipmentPrompt : public DialogTest
{
protected:
    // What the Select tab's keyword criterion does: show the prompt modally, then read its field.
    static QString AskForEquipment(const std::function<void(Dialogs::EquipmentUseWindow*)>& user)
    {
        // The action is queued before ShowModal because ShowModal does not return until the prompt
        // is dismissed; the lambda runs from inside that loop.
        InsideModalLoop act([&] { user(EquipmentUseWindow()); });
        EquipmentUseWindow()->ShowModal();
        // If the action never ran, nothing dismissed the prompt as the case intended, and the
        // answer read below would mean nothing.
        EXPECT_TRUE(act.Ran());
        EXPECT_FALSE(EquipmentUseWindow()->isVisible());
        // Read from the shared instance after the loop, which is how the caller gets its answer:
        // whatever the dismissal left in the field.
        return EquipmentUseWindow()->OtherEquipment->Text();
    }
    static void Type(Dialogs::EquipmentUseWindow* prompt, const QString& text)
    {
        // Sent as key clicks to the line editor, so the field's own key handling applies, unlike
        // SetText.
        QTest::keyClicks(prompt->OtherEquipment->LineEditor(), text);
    }
    static void Click(Platform::PushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

TEST_F(EquipmentPrompt, ControlsAreMadeInTheOrderOfTheDesignWithTheirDesignValues)
{
    Dialogs::EquipmentUseWindow* prompt = EquipmentUseWindow();
    ExpectControls(prompt, {
                               {"StaticText1", 20, 14, 160, 20, "Enter Equipment Name:"},
                               {"OtherEquipment", 53, 46, 253, 22, ""},
                               {"EquipmentOK", 139, 80, 80, 20, "OK", false, true},
                               {"EquipmentCancel", 259, 80, 80, 20, "Cancel"},
                           });
    EXPECT_FALSE(prompt->OtherEquipment->Multiline());
    EXPECT_FALSE(prompt->OtherEquipment->ReadOnly());
    EXPECT_EQ(prompt->OtherEquipment->LimitText(), 0);
}

// Each case types a name, dismisses the prompt one way, and checks the answer the caller reads. OK
// and Return keep the text exactly as typed, including blanks, while Cancel and the close box
// leave the field empty.
TEST_F(EquipmentPrompt, TheCallerReadsTheNameAfterOkAndNothingAfterCancelOrTheCloseBox)
{
    struct Case
    {
        const char* what;
        const char* typed;
        std::function<void(Dialogs::EquipmentUseWindow*)> dismiss;
        const char* answer;
    };
    const Case cases[] = {
        {"OK keeps the name exactly as typed", "  Trail shoes 2 ",
         [](Dialogs::EquipmentUseWindow* p) { Click(p->EquipmentOK); }, "  Trail shoes 2 "},
        {"Return presses OK", "Bike",
         [](Dialogs::EquipmentUseWindow* p) { QTest::keyClick(p->OtherEquipment->LineEditor(), Qt::Key_Return); },
         "Bike"},
        {"OK on an empty field", "", [](Dialogs::EquipmentUseWindow* p) { Click(p->EquipmentOK); }, ""},
        {"Cancel empties the field", "Bike", [](Dialogs::EquipmentUseWindow* p) { Click(p->EquipmentCancel); }, ""},
        {"the close box gives up as Cancel does", "Bike", [](Dialogs::EquipmentUseWindow* p) { p->close(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dialogs::EquipmentUseWindow* prompt = EquipmentUseWindow();
        const QString answer = AskForEquipment([&](Dialogs::EquipmentUseWindow* p) {
            EXPECT_TRUE(p->IsShowingModally());
            Type(p, QString::fromUtf8(c.typed));
            c.dismiss(p);
        });
        EXPECT_EQ(answer, QString::fromUtf8(c.answer));
        EXPECT_EQ(EquipmentUseWindow(), prompt) << "the caller reads the same prompt, never a rebuilt one";
        // No dismissal closes the prompt; a closed prompt would make the accessor build a new,
        // empty one.
        EXPECT_FALSE(prompt->IsClosed());
        // Clears up between cases so each one starts with an empty field rather than the previous
        // case's text.
        CloseEveryDialog();
    }
}

// Three showings of one instance. The first OK leaves "Racing flats" in the field. The second
// showing offers it, and Cancel after typing " 2" answers empty and clears the field. The third
// showing therefore starts empty, and OK returns empty. Open runs once across all three showings.
TEST_F(EquipmentPrompt, TheNextShowingOffersTheNameOkLeftAndStartsEmptyAfterCancel)
{
    EXPECT_EQ(AskForEquipment([](Dialogs::EquipmentUseWindow* p) {
                  Type(p, QStringLiteral("Racing flats"));
                  Click(p->EquipmentOK);
              }),
              QStringLiteral("Racing flats"));
    QString offered;
    EXPECT_EQ(AskForEquipment([&](Dialogs::EquipmentUseWindow* p) {
                  offered = p->OtherEquipment->Text();
                  Type(p, QStringLiteral(" 2"));
                  Click(p->EquipmentCancel);
              }),
              QString());
    EXPECT_EQ(offered, QStringLiteral("Racing flats"));
    EXPECT_EQ(AskForEquipment([&](Dialogs::EquipmentUseWindow* p) {
                  offered = p->OtherEquipment->Text();
                  Click(p->EquipmentOK);
              }),
              QString());
    EXPECT_EQ(offered, QString());
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("EquipmentUseWindow.Open")), 1);
}

TEST_F(EquipmentPrompt, EveryShowingPutsTheKeyboardInTheNameField)
{
    // However the last showing was put away, by mouse or by keyboard, the next one takes the typed
    // name in its field.
    struct Case
    {
        const char* what;
        std::function<void(Dialogs::EquipmentUseWindow*)> dismiss;
        const char* answer;
    };
    // The keys go where the prompt has its keyboard.
    const auto key = [](Qt::Key k) {
        // Sends nothing when no widget has focus, so lost focus shows up as a wrong answer rather
        // than as keys going elsewhere.
        if (QWidget* keyboard = EquipmentUseWindow()->focusWidget())
            QTest::keyClick(keyboard, k);
    };
    const Case cases[] = {
        {"a click on Cancel", [](Dialogs::EquipmentUseWindow* p) { Click(p->EquipmentCancel); }, "abc"},
        {"Tab to Cancel and Space",
         [&](Dialogs::EquipmentUseWindow*) {
             // From the name field, the first Tab reaches OK and the second reaches Cancel,
             // following the design's control order.
             key(Qt::Key_Tab);
             key(Qt::Key_Tab);
             key(Qt::Key_Space);
         },
         "abc"},
        {"a click on OK", [](Dialogs::EquipmentUseWindow* p) { Click(p->EquipmentOK); }, "Bikeabc"},
        {"Tab to OK and Space",
         [&](Dialogs::EquipmentUseWindow*) {
             key(Qt::Key_Tab);
             key(Qt::Key_Space);
         },
         "Bikeabc"},
        {"Return", [&](Dialogs::EquipmentUseWindow*) { key(Qt::Key_Return); }, "Bikeabc"},
        {"the close box", [](Dialogs::EquipmentUseWindow* p) { p->close(); }, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two rounds, so that the second showing also follows a showing dismissed the same way.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            QWidget* keyboard = nullptr;
            AskForEquipment([&](Dialogs::EquipmentUseWindow* p) {
                keyboard = p->focusWidget();
                // Emptied first, so that the typed "Bike" is the only text whatever the previous
                // round left.
                p->OtherEquipment->SetText(QString());
                QTest::keyClicks(keyboard != nullptr ? keyboard : p, QStringLiteral("Bike"));
                c.dismiss(p);
            });
            // At the start of every showing, the keyboard must be in the name field's line editor.
            EXPECT_EQ(keyboard, EquipmentUseWindow()->OtherEquipment->LineEditor());
            keyboard = nullptr;
            // After Cancel or the close box the field is empty, so this answer is "abc". After OK
            // or Return, "Bike" stays and "abc" is appended, which gives "Bikeabc".
            const QString answer = AskForEquipment([&](Dialogs::EquipmentUseWindow* p) {
                keyboard = p->focusWidget();
                QTest::keyClicks(keyboard != nullptr ? keyboard : p, QStringLiteral("abc"));
                Click(p->EquipmentOK);
            });
            EXPECT_EQ(keyboard, EquipmentUseWindow()->OtherEquipment->LineEditor());
            EXPECT_EQ(answer, QString::fromUtf8(c.answer));
        }
        CloseEveryDialog();
    }
}

// Escape is sent to both the line editor and the prompt itself. Neither may dismiss the prompt or
// run the Cancel handler, so OK still returns the typed "Skis".
TEST_F(EquipmentPrompt, EscapeDoesNotPressCancel)
{
    bool shownAfterEscape = false;
    const QString answer = AskForEquipment([&](Dialogs::EquipmentUseWindow* p) {
        Type(p, QStringLiteral("Skis"));
        QTest::keyClick(p->OtherEquipment->LineEditor(), Qt::Key_Escape);
        QTest::keyClick(p, Qt::Key_Escape);
        // Captured inside the loop, because the prompt is hidden once OK is clicked.
        shownAfterEscape = p->isVisible() && p->IsShowingModally();
        Click(p->EquipmentOK);
    });
    EXPECT_TRUE(shownAfterEscape);
    EXPECT_EQ(answer, QStringLiteral("Skis"));
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("EquipmentUseWindow.EquipmentCancel_Action")), 0);
}

// Quit must close the shown prompt, as it does other windows.
TEST_F(EquipmentPrompt, TheApplicationsQuitClosesItLikeAnyWindow)
{
    App app;
    Dialogs::EquipmentUseWindow* prompt = EquipmentUseWindow();
    ASSERT_TRUE(prompt->isVisible());
    app.Quit();
    EXPECT_TRUE(prompt->IsClosed());
    // Resets the quitting flag, so later tests do not run as if the application were quitting.
    KOVX::appQuitting = false;
}

} // namespace
