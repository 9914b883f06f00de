// The seven dialog windows: their designs, their one shared instance each, and what showing,
// hiding and closing leave of them.

#include "DialogFixture.h"
#include "app/App.h"
#include "app/Startup.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/EquipmentUseWindow.h"
#include "dialogs/FeedbackWindow.h"
#include "dialogs/NewAutofillWindow.h"
#include "dialogs/NewKeywordWindow.h"
#include "dialogs/PrefsWindow.h"
#include "dialogs/SportsWindow.h"
#include "mainwindow/MenuBar1.h"
#include "model/Globals.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

using Platform::WindowKind;
using Platform::HandlerLog::Count;

namespace {

// Checks the seven dialog designs against the windows built from them by walking a table of
// expected values one row at a time. Each row pairs a dialog class with two function pointers made
// by the Get and Exists templates, so a single loop can fetch or probe any dialog's shared
// instance without naming its type. The tests show, hide, dismiss and close dialogs, then read
// Platform::HandlerLog to count Open, Activate and button _Action calls. The first test expects no
// dialog to exist when it starts, and it closes each window and clears the log between rows so
// that one row's calls never count toward the next.
struct Design
{
    // Class name the built window reports through ClassName(). It is also the prefix of its
    // HandlerLog entries, as in "PrefsWindow.Open" or "PrefsWindow.PrefsOK_Action".
    const char* cls;
    // Returns the one shared instance and builds it on the first call. Get<T> fills this for every
    // row.
    Platform::Window* (*accessor)();
    // Tells whether the shared instance is built, without building it.
    bool (*exists)();
    const char* title;
    // Fixed size in pixels. The first test also requires minimumSize to equal maximumSize, so the
    // window cannot be resized.
    int width, height;
    // Document windows must be non-modal; every other kind is expected to be application-modal.
    WindowKind kind;
    // Whether building alone leaves the window on screen, before any Show call.
    bool visibleWhenBuilt;
    // Compared with both the design record and Qt::WindowCloseButtonHint, so the design and the
    // real window flags must agree.
    bool closeBox;
    // Compared the same way, against Qt::WindowMinimizeButtonHint.
    bool minimizeBox;
    // Checked against the design record only; no window flag corresponds to it.
    bool menuBarVisible;
    const char* defaultButton; // name and caption
    const char* defaultCaption;
    // Escape must run this button's _Action handler. Where it is null, Escape must leave the
    // window shown and run no _Action handler at all.
    const char* cancelButton; // nullptr: none
};

// Wraps SharedWindow<T> as a plain function, so rows for different dialog types fit in one table
// of function pointers.
template <class T> Platform::Window* Get()
{
    return Platform::SharedWindow<T>();
}
// Wraps SharedWindowExists<T> the same way, so the table can test for existence without building
// the window.
template <class T> bool Exists()
{
    return Platform::SharedWindowExists<T>();
}

// clang-format off
const Design kDesigns[] = {
    {"PrefsWindow", Get<Dialogs::PrefsWindow>, Exists<Dialogs::PrefsWindow>, "The Strivelog: Preferences", 494, 372, WindowKind::Document, false, false, false, false, "PrefsOK", "OK", "PrefsCancel"},
    {"SportsWindow", Get<Dialogs::SportsWindow>, Exists<Dialogs::SportsWindow>, "The Strivelog: Sports", 625, 371, WindowKind::Document, false, false, false, false, "SportsDone", "Done", nullptr},
    {"NewAutofillWindow", Get<Dialogs::NewAutofillWindow>, Exists<Dialogs::NewAutofillWindow>, "The Strivelog: Autofill", 512, 137, WindowKind::Document, true, false, false, false, "AutofillAdd", "Add", "AutofillCancel"},
    {"NewKeywordWindow", Get<Dialogs::NewKeywordWindow>, Exists<Dialogs::NewKeywordWindow>, "The Strivelog: Add Keyword", 584, 303, WindowKind::Document, true, false, false, false, "KeywordAdd", "OK", "KeywordCancel"},
    {"AboutWindow", Get<Dialogs::AboutWindow>, Exists<Dialogs::AboutWindow>, "About The Strivelog...", 425, 378, WindowKind::ModalDialog, false, false, false, true, "AboutOK", "OK", nullptr},
    {"FeedbackWindow", Get<Dialogs::FeedbackWindow>, Exists<Dialogs::FeedbackWindow>, "Send Feedback", 485, 274, WindowKind::Document, true, false, false, true, "FeedbackSend", "Send", nullptr},
    {"EquipmentUseWindow", Get<Dialogs::EquipmentUseWindow>, Exists<Dialogs::EquipmentUseWindow>, "The Strivelog: Equipment Use", 359, 120, WindowKind::MovableModalDialog, true, true, true, true, "EquipmentOK", "OK", nullptr},
};
// clang-format on

class DialogWindows : public DialogTest
{
};

// For each design row, the test checks existence before and after the accessor's first call. It
// then compares the built window with the row and checks that exactly one Open handler ran during
// building.
TEST_F(DialogWindows, EachIsBuiltOnFirstUseFromItsDesign)
{
    for (const Design& d : kDesigns) {
        SCOPED_TRACE(d.cls);
        // Fails for a row if an earlier row or test left that dialog built.
        EXPECT_FALSE(d.exists()) << "no dialog exists before its first use";
        Platform::Window* window = d.accessor();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(d.exists());
        EXPECT_EQ(window->ClassName(), QString::fromLatin1(d.cls));
        EXPECT_EQ(window->Title(), QString::fromUtf8(d.title));
        EXPECT_EQ(window->Width(), d.width);
        EXPECT_EQ(window->Height(), d.height);
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
        EXPECT_EQ(window->Kind(), d.kind);
        EXPECT_EQ(window->isVisible(), d.visibleWhenBuilt);
        EXPECT_EQ(window->Design().closeBox, d.closeBox);
        EXPECT_EQ(window->Design().minimizeBox, d.minimizeBox);
        EXPECT_EQ(window->Design().menuBarVisible, d.menuBarVisible);
        const Qt::WindowFlags flags = window->windowFlags();
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), d.closeBox);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), d.minimizeBox);
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Both modal kinds, ModalDialog and MovableModalDialog, map to Qt::ApplicationModal; only
        // Document maps to Qt::NonModal.
        EXPECT_EQ(window->windowModality(), d.kind == WindowKind::Document ? Qt::NonModal : Qt::ApplicationModal);

        ASSERT_NE(window->DefaultButton(), nullptr);
        EXPECT_EQ(window->DefaultButton()->objectName(), QString::fromLatin1(d.defaultButton));
        EXPECT_EQ(window->DefaultButton()->Caption(), QString::fromUtf8(d.defaultCaption));
        // A null cancel name requires the window to report no cancel button, even where it has a
        // button captioned Cancel, as the feedback form does.
        if (d.cancelButton == nullptr) {
            EXPECT_EQ(window->CancelButton(), nullptr);
        } else {
            ASSERT_NE(window->CancelButton(), nullptr);
            EXPECT_EQ(window->CancelButton()->objectName(), QString::fromLatin1(d.cancelButton));
            EXPECT_EQ(window->CancelButton()->Caption(), QStringLiteral("Cancel"));
        }
        // A second accessor call must return the same pointer rather than build another window.
        EXPECT_EQ(d.accessor(), window) << "one shared instance";
        // Building ran no control handler; only the window's own Open.
        EXPECT_EQ(Platform::HandlerLog::Calls(), QStringList(QString::fromLatin1(d.cls) + QStringLiteral(".Open")));
        // Closing drops the shared instance, and clearing the log keeps this row's Open entry out
        // of the next row's exact comparison.
        window->Close();
        Platform::HandlerLog::Clear();
    }
}

// Preferences are shown, then the sports editor on top, then preferences again. The second Show
// must reactivate the same instance, not build a new one.
TEST_F(DialogWindows, OpeningAShownDialogAgainBringsTheSameOneToTheFrontWithoutOpeningItAgain)
{
    Dialogs::PrefsWindow* prefs = PrefsWindow();
    prefs->Show();
    // Waiting for activation here makes the later check meaningful: preferences must lose
    // activation to the sports editor before being brought back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(prefs));
    SportsWindow()->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(SportsWindow()));

    PrefsWindow()->Show();
    EXPECT_EQ(PrefsWindow(), prefs);
    EXPECT_TRUE(QTest::qWaitForWindowActive(prefs)) << "brought to the front";
    // Open counts builds, not showings, so a count of one means the second Show reused the window.
    EXPECT_EQ(Count(QStringLiteral("PrefsWindow.Open")), 1);
}

TEST_F(DialogWindows, TheConfigureMenuShowsTheSportsEditorAndThePreferences)
{
    // The returned app is kept alive until the test ends, so it lasts through both menu triggers
    // below.
    std::unique_ptr<App> app = Startup::_NewAppInstance();
    Startup::_ApplicationAddMenuHandlers();
    MenuBar1Item(QStringLiteral("SportsMenu"))->trigger();
    EXPECT_TRUE(SportsWindow()->isVisible());
    MenuBar1Item(QStringLiteral("PrefsMenu"))->trigger();
    EXPECT_TRUE(PrefsWindow()->isVisible());
    EXPECT_EQ(Count(QStringLiteral("SportsWindow.Open")), 1);
    EXPECT_EQ(Count(QStringLiteral("PrefsWindow.Open")), 1);
}

// Showing two dialogs alternately must never build a second copy of either one or run its Open
// handler again.
TEST_F(DialogWindows, TwoDialogsShownAtOnceStaySingleInstances)
{
    PrefsWindow()->Show();
    SportsWindow()->Show();
    PrefsWindow()->Show();
    SportsWindow()->Show();
    EXPECT_TRUE(PrefsWindow()->isVisible());
    EXPECT_TRUE(SportsWindow()->isVisible());
    EXPECT_EQ(LiveInstances<Dialogs::PrefsWindow>(), 1);
    EXPECT_EQ(LiveInstances<Dialogs::SportsWindow>(), 1);
    EXPECT_EQ(Count(QStringLiteral("PrefsWindow.Open")), 1);
    EXPECT_EQ(Count(QStringLiteral("SportsWindow.Open")), 1);
}

// Activate runs at every showing, while Open runs only at building. Hiding with SportsDone keeps
// the instance, so the second showing activates it again without rebuilding it.
TEST_F(DialogWindows, TheSportsEditorIsActivatedAtEveryShowingButOpenedOnce)
{
    ASSERT_TRUE(ShowActive(SportsWindow()));
    QTest::mouseClick(SportsWindow()->SportsDone, Qt::LeftButton);
    EXPECT_FALSE(SportsWindow()->isVisible());
    // Handles the events left pending by the hide before the window is shown again.
    QCoreApplication::processEvents();
    SportsWindow()->Show();
    ASSERT_TRUE(ShowActive(SportsWindow()));
    EXPECT_EQ(Count(QStringLiteral("SportsWindow.Activate")), 2);
    EXPECT_EQ(Count(QStringLiteral("SportsWindow.Open")), 1);
}

// Hiding keeps the instance and whatever was typed in it. Close drops the instance, so the
// accessor then builds a new window with the designed empty field, which makes two Open calls in
// total.
TEST_F(DialogWindows, AHiddenDialogKeepsItsTypedTextAClosedOneComesBackAsDesigned)
{
    Dialogs::EquipmentUseWindow* prompt = EquipmentUseWindow();
    QTest::keyClicks(prompt->OtherEquipment->LineEditor(), QStringLiteral("Trail shoes"));
    QTest::mouseClick(prompt->EquipmentOK, Qt::LeftButton);
    EXPECT_FALSE(prompt->isVisible());
    EquipmentUseWindow()->Show();
    EXPECT_EQ(EquipmentUseWindow(), prompt);
    EXPECT_EQ(EquipmentUseWindow()->OtherEquipment->Text(), QStringLiteral("Trail shoes"));

    EquipmentUseWindow()->Close();
    // Only the pointer values are compared here; prompt is not dereferenced after Close.
    EXPECT_NE(EquipmentUseWindow(), prompt);
    EXPECT_EQ(EquipmentUseWindow()->OtherEquipment->Text(), QString());
    EXPECT_EQ(Count(QStringLiteral("EquipmentUseWindow.Open")), 2);
}

// For each case the test shows the window, clicks the button and checks that the window is hidden.
// The closes flag says whether the window must also be closed, in which case the accessor must
// then return a different window.
TEST_F(DialogWindows, TheDismissingButtonsHideAllButTheFeedbackFormWhichTheyClose)
{
    struct Case
    {
        const char* what;
        Platform::Window* (*accessor)();
        // A function rather than a stored pointer, so the button is looked up on the current
        // shared instance after Show.
        Platform::PushButton* (*button)();
        bool closes;
    };
    const Case cases[] = {
        {"PrefsCancel", Get<Dialogs::PrefsWindow>, [] { return PrefsWindow()->PrefsCancel; }, false},
        {"SportsDone", Get<Dialogs::SportsWindow>, [] { return SportsWindow()->SportsDone; }, false},
        {"AutofillCancel", Get<Dialogs::NewAutofillWindow>, [] { return NewAutofillWindow()->AutofillCancel; }, false},
        {"KeywordCancel", Get<Dialogs::NewKeywordWindow>, [] { return NewKeywordWindow()->KeywordCancel; }, false},
        {"AboutOK", Get<Dialogs::AboutWindow>, [] { return AboutWindow()->AboutOK; }, false},
        {"FeedbackCancel", Get<Dialogs::FeedbackWindow>, [] { return FeedbackWindow()->FeedbackCancel; }, true},
        {"EquipmentOK", Get<Dialogs::EquipmentUseWindow>, [] { return EquipmentUseWindow()->EquipmentOK; }, false},
        {"EquipmentCancel", Get<Dialogs::EquipmentUseWindow>, [] { return EquipmentUseWindow()->EquipmentCancel; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::Window* window = c.accessor();
        window->Show();
        QTest::mouseClick(c.button(), Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->IsClosed(), c.closes);
        // A close makes the accessor build a fresh instance, so pointer equality tells closing
        // apart from hiding.
        EXPECT_EQ(c.accessor() == window, !c.closes);
        // Clears up after each case so that a window left hidden here cannot carry into the next
        // case.
        CloseEveryDialog();
    }
}

// Cancel closes the feedback form, so the next accessor call builds a new one. The form's design
// shows it as soon as it is built.
TEST_F(DialogWindows, AfterCancelTheNextFeedbackFormIsANewOneShownAsDesigned)
{
    Dialogs::FeedbackWindow* form = FeedbackWindow();
    QTest::mouseClick(form->FeedbackCancel, Qt::LeftButton);
    Dialogs::FeedbackWindow* next = FeedbackWindow();
    EXPECT_NE(next, form);
    EXPECT_TRUE(next->isVisible());
    // Exactly one form remains, which shows the cancelled form is gone rather than only hidden.
    EXPECT_EQ(LiveInstances<Dialogs::FeedbackWindow>(), 1);
}

// Return presses the design's default button; Escape its cancel button, and nothing where the
// design has none (the window stays up and no button's handler runs).
TEST_F(DialogWindows, ReturnAndEscapePressTheDesignsDefaultAndCancelButtons)
{
    // The preferences as the design's buttons show them, so that "OK" asks nothing.
    Globals::Reset();
    for (const Design& d : kDesigns) {
        SCOPED_TRACE(d.cls);
        const QString cls = QString::fromLatin1(d.cls);
        // The two naming dialogs refuse to add from empty fields, and the feedback form to send them,
        // once for Return and once for Enter.
        ScriptedPrompts prompts;
        // Every other dialog gets an empty refusal and so has no message boxes scripted.
        const QString refusal = cls == QLatin1String("NewKeywordWindow")
                                    ? QStringLiteral("You didn't fill in the abbreviation to be used for the keyword!")
                                : cls == QLatin1String("NewAutofillWindow")
                                    ? QStringLiteral("You didn't provide a name for the memorized workout!")
                                : cls == QLatin1String("FeedbackWindow")
                                    ? QStringLiteral("You need to fill in all three fields!")
                                    : QString();
        if (!refusal.isEmpty())
            prompts.ExpectMsgBox(refusal).ExpectMsgBox(refusal);
        Platform::Window* window = d.accessor();
        ASSERT_TRUE(ShowActive(window));
        Platform::HandlerLog::Clear();
        // The key goes to the focused control, where a user's key press would land, or to the
        // window itself if nothing has focus.
        QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Escape);
        if (d.cancelButton != nullptr) {
            EXPECT_EQ(Platform::HandlerLog::Calls(),
                      QStringList(cls + QLatin1Char('.') + QLatin1String(d.cancelButton) + QStringLiteral("_Action")));
            EXPECT_FALSE(window->isVisible());
        } else {
            // Only entries ending in _Action are ruled out, so other log entries may appear after
            // Escape.
            EXPECT_TRUE(Platform::HandlerLog::Calls().filter(QStringLiteral("_Action")).isEmpty())
                << Platform::HandlerLog::Calls().join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(window->isVisible());
        }

        // Escape may have hidden the window, so it is shown and activated again before Return is
        // pressed.
        ASSERT_TRUE(ShowActive(window));
        Platform::HandlerLog::Clear();
        target = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Return);
        // For example, for the preferences this gives "PrefsWindow.PrefsOK_Action".
        const QString defaultHandler =
            cls + QLatin1Char('.') + QLatin1String(d.defaultButton) + QStringLiteral("_Action");
        EXPECT_EQ(Count(defaultHandler), 1);
        ASSERT_TRUE(d.exists()) << "nothing the default button does here closes the window";
        // The window is shown again in case the default button hid it. Enter on the keypad must
        // press the same button, which raises the count to two.
        ASSERT_TRUE(ShowActive(d.accessor()));
        target = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_Enter);
        EXPECT_EQ(Count(defaultHandler), 2);
        window->Close();
    }
}

} // namespace
