// The window base of the dialogs: how an instance is built, shared, shown, shown modally, hidden
// and closed, and what Return and Escape press.

#include "platform/EditField.h"
#include "platform/HandlerLog.h"
#include "platform/PushButton.h"
#include "platform/Window.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/InsideModalLoop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace Platform;

namespace {

// A small dialog: a field, a default button that hides, a cancel button that closes. It notes what
// its Open saw and how often its window events ran.
class SampleWindow : public Window
{
    Q_OBJECT

public:
    // Static, so a test can change the design before the first SharedWindow call builds the
    // instance; Reset puts back every field the tests change.
    static inline WindowDesign design{.title = QStringLiteral("Sample"),
                                      .width = 300,
                                      .height = 120,
                                      .kind = WindowKind::Document,
                                      .visible = false,
                                      .closeBox = true,
                                      .minimizeBox = false,
                                      .menuBarVisible = false};
    // Returned by CancelClose, which the close box consults and Close from code does not.
    static inline bool refuseClose = false;

    SampleWindow() : Window(design) {}

    EditField* NameField = nullptr;
    PushButton* SampleOK = nullptr;
    PushButton* SampleCancel = nullptr;

    // Stays -1 until Open runs, so a test can tell Open never ran apart from Open seeing no
    // controls.
    int controlsAtOpen = -1;
    int opens = 0;
    int activates = 0;

    // Goes through SharedWindow, which finds the existing instance, so the default button hides
    // and the cancel button closes this same window.
    void SampleOK_Action() { SharedWindow<SampleWindow>()->Hide(); }
    void SampleCancel_Action() { SharedWindow<SampleWindow>()->Close(); }

protected:
    // The controls are made in this order, which CreationOrder reports; setting the field's text
    // here happens while building and runs no handler.
    void CreateControls() override
    {
        NameField = Make<EditField>("NameField", 10, 10, 200, 22);
        NameField->SetText(QStringLiteral("design text"));
        SampleOK = Make<PushButton>("SampleOK", 10, 80, 80, 20);
        SampleOK->SetDefault(true);
        // The handler log entries the tests count, such as SampleWindow.SampleOK_Action, come from
        // the handlers wired here.
        WIRE_DIALOG(SampleWindow, SampleOK, Action);
        SampleCancel = Make<PushButton>("SampleCancel", 100, 80, 80, 20);
        SampleCancel->SetCancel(true);
        WIRE_DIALOG(SampleWindow, SampleCancel, Action);
    }
    void Open() override
    {
        ++opens;
        // Counts the controls already made, 3 here, to show Open runs after CreateControls.
        controlsAtOpen = static_cast<int>(CreationOrder().size());
    }
    void Activate() override { ++activates; }
    bool CancelClose() override { return refuseClose; }
};

// Each test starts without a sample window and with the design as above.
class WindowBase : public testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs before and after each test, so a window left by a failing test cannot carry into the
    // next one.
    static void Reset()
    {
        if (SharedWindowExists<SampleWindow>())
            SharedWindow<SampleWindow>()->Close();
        // Closed windows are deleted later; delivering the deferred deletes now removes them
        // before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Only the design fields the tests change are restored.
        SampleWindow::design.kind = WindowKind::Document;
        SampleWindow::design.visible = false;
        SampleWindow::design.closeBox = true;
        SampleWindow::refuseClose = false;
        HandlerLog::Clear();
    }
};

TEST_F(WindowBase, NothingIsBuiltBeforeTheFirstUseAndEveryUseFindsTheSameInstance)
{
    EXPECT_FALSE(SharedWindowExists<SampleWindow>());
    SampleWindow* window = SharedWindow<SampleWindow>();
    EXPECT_TRUE(SharedWindowExists<SampleWindow>());
    EXPECT_EQ(SharedWindow<SampleWindow>(), window);
    EXPECT_EQ(window->objectName(), QStringLiteral("SampleWindow"));
}

// Checks the design's title, size, buttons and visibility, the control order, and that Open is the
// only handler building runs.
TEST_F(WindowBase, BuildingAppliesTheDesignMakesTheControlsInOrderAndRunsOnlyOpen)
{
    SampleWindow* window = SharedWindow<SampleWindow>();
    EXPECT_EQ(window->Title(), QStringLiteral("Sample"));
    EXPECT_EQ(window->Width(), 300);
    EXPECT_EQ(window->Height(), 120);
    // Equal minimum and maximum sizes make the window fixed in size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a dialog cannot be resized";
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window->isVisible()) << "designed hidden";

    QStringList order;
    for (const QObject* control : window->CreationOrder())
        order << control->objectName();
    EXPECT_EQ(order, QStringList({"NameField", "SampleOK", "SampleCancel"}));
    EXPECT_EQ(window->controlsAtOpen, 3) << "Open relies on every control existing";
    EXPECT_EQ(window->opens, 1);
    // Setting the field's design text ran no handler; the window's Open is the one event of building.
    EXPECT_EQ(HandlerLog::Calls(), QStringList({"SampleWindow.Open"}));
    EXPECT_EQ(window->DefaultButton(), window->SampleOK);
    EXPECT_EQ(window->CancelButton(), window->SampleCancel);
}

TEST_F(WindowBase, AWindowDesignedVisibleShowsItselfWhenBuilt)
{
    SampleWindow::design.visible = true;
    EXPECT_TRUE(SharedWindow<SampleWindow>()->isVisible());
}

// Hide keeps the instance and what was typed; Close ends it, and the next SharedWindow call builds
// a fresh one whose field holds the design text again.
TEST_F(WindowBase, HideKeepsTheInstanceAndItsTextsCloseBuildsANewOneFromTheDesign)
{
    SampleWindow* window = SharedWindow<SampleWindow>();
    window->Show();
    window->NameField->SetText(QStringLiteral("typed"));
    window->Hide();
    EXPECT_FALSE(window->isVisible());
    SharedWindow<SampleWindow>()->Show();
    EXPECT_EQ(SharedWindow<SampleWindow>(), window);
    EXPECT_EQ(window->NameField->Text(), QStringLiteral("typed"));
    EXPECT_EQ(window->opens, 1) << "showing a hidden window does not open it again";

    window->Close();
    EXPECT_TRUE(window->IsClosed());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(SharedWindowExists<SampleWindow>());
    SampleWindow* rebuilt = SharedWindow<SampleWindow>();
    EXPECT_NE(rebuilt, window);
    EXPECT_EQ(rebuilt->NameField->Text(), QStringLiteral("design text"));
    // Two Opens: the first instance and the rebuilt one.
    EXPECT_EQ(HandlerLog::Count(QStringLiteral("SampleWindow.Open")), 2);

    // The closed instance goes once the event loop takes over again.
    const QPointer<SampleWindow> closed(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
}

// ShowModal blocks, so InsideModalLoop runs each way of ending it from inside the loop; hiding,
// directly or by the default button, keeps the instance, while the other three close it.
TEST_F(WindowBase, ShowModalReturnsOnceTheWindowIsHiddenOrClosed)
{
    struct Case
    {
        const char* what;
        std::function<void(SampleWindow*)> end;
        bool closed;
    };
    const Case cases[] = {
        {"Hide from code", [](SampleWindow* w) { w->Hide(); }, false},
        {"default button", [](SampleWindow* w) { QTest::mouseClick(w->SampleOK, Qt::LeftButton); }, false},
        {"Close from code", [](SampleWindow* w) { w->Close(); }, true},
        {"button that closes", [](SampleWindow* w) { QTest::mouseClick(w->SampleCancel, Qt::LeftButton); }, true},
        {"close box", [](SampleWindow* w) { w->close(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleWindow* window = SharedWindow<SampleWindow>();
        bool modalInside = false;
        InsideModalLoop act([&] {
            // Checked inside the loop, since after ShowModal returns both are expected false.
            modalInside = window->IsShowingModally() && QApplication::activeModalWidget() == window;
            c.end(window);
        });
        window->ShowModal();
        EXPECT_TRUE(act.Ran());
        EXPECT_TRUE(modalInside);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->IsShowingModally());
        EXPECT_EQ(window->IsClosed(), c.closed);
        // A document window is modal only while ShowModal shows it.
        if (!c.closed) {
            EXPECT_EQ(window->windowModality(), Qt::NonModal);
        }
        // Starts each case with a new instance, not the hidden or closed one of the case before.
        Reset();
    }
}

TEST_F(WindowBase, ShowModalOfAWindowAlreadyShownModelessTakesAllInputUntilHidden)
{
    // Designed visible, so the window is already shown modeless when ShowModal is called.
    SampleWindow::design.visible = true;
    SampleWindow* window = SharedWindow<SampleWindow>();
    ASSERT_TRUE(window->isVisible());
    Qt::WindowModality during = Qt::NonModal;
    InsideModalLoop act([&] {
        during = window->windowModality();
        window->Hide();
    });
    window->ShowModal();
    EXPECT_EQ(during, Qt::ApplicationModal);
    // Modality is given only for the modal showing and taken back when it ends.
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
}

TEST_F(WindowBase, TheCloseBoxAsksTheWindowFirst)
{
    SampleWindow::refuseClose = true;
    SampleWindow* window = SharedWindow<SampleWindow>();
    window->Show();
    // QWidget::close returns false when the close event is refused, and the window stays open and
    // shown.
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->IsClosed());
    EXPECT_TRUE(window->isVisible());
    // Close from the program's own code is not asked.
    window->Close();
    EXPECT_TRUE(window->IsClosed());
}

TEST_F(WindowBase, TheWindowSystemClosesOnlyAWindowDesignedWithACloseBox)
{
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "close box" : "no close box");
        SampleWindow::design.closeBox = closeBox;
        SampleWindow* window = SharedWindow<SampleWindow>();
        window->Show();
        // What the window manager's close command sends.
        QCloseEvent fromTheSystem;
        // Marks the close event spontaneous, as one coming from the window system rather than from
        // code.
        QSpontaneKeyEvent::setSpontaneous(&fromTheSystem);
        QCoreApplication::instance()->notify(window, &fromTheSystem);
        EXPECT_EQ(window->IsClosed(), closeBox);
        EXPECT_EQ(window->isVisible(), !closeBox);
        // The program's own code and the application's quit close it all the same.
        window->close();
        EXPECT_TRUE(window->IsClosed());
        Reset();
    }
}

TEST_F(WindowBase, ReturnPressesTheDefaultButtonEscapeTheCancelButton)
{
    SampleWindow* window = SharedWindow<SampleWindow>();
    // Keys only reach the window once it is active, which ShowActive requires.
    ASSERT_TRUE(ShowActive(window));
    window->NameField->SetFocus();
    // Return in the field presses the default button, which hides the window, so it is shown again
    // before each next key.
    QTest::keyClick(window->NameField->LineEditor(), Qt::Key_Return);
    EXPECT_EQ(HandlerLog::Count(QStringLiteral("SampleWindow.SampleOK_Action")), 1);
    EXPECT_FALSE(window->isVisible());

    ASSERT_TRUE(ShowActive(window));
    // Enter from the keypad acts like Return.
    QTest::keyClick(window->NameField->LineEditor(), Qt::Key_Enter);
    EXPECT_EQ(HandlerLog::Count(QStringLiteral("SampleWindow.SampleOK_Action")), 2);

    ASSERT_TRUE(ShowActive(window));
    QTest::keyClick(window->NameField->LineEditor(), Qt::Key_Escape);
    EXPECT_EQ(HandlerLog::Count(QStringLiteral("SampleWindow.SampleCancel_Action")), 1);
    // The cancel button closes, so Escape leaves the window closed.
    EXPECT_TRUE(window->IsClosed());
}

TEST_F(WindowBase, WithoutACancelButtonEscapeDoesNothing)
{
    SampleWindow* window = SharedWindow<SampleWindow>();
    // Taking the cancel role away after building leaves no cancel button; Escape is then sent to
    // both the field and the window.
    window->SampleCancel->SetCancel(false);
    ASSERT_TRUE(ShowActive(window));
    QTest::keyClick(window->NameField->LineEditor(), Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->IsClosed());
    EXPECT_EQ(HandlerLog::Count(QStringLiteral("SampleWindow.SampleCancel_Action")), 0);
}

TEST_F(WindowBase, ActivateRunsEachTimeTheWindowBecomesActiveOpenOnlyOnce)
{
    SampleWindow* window = SharedWindow<SampleWindow>();
    ASSERT_TRUE(ShowActive(window));
    EXPECT_EQ(window->activates, 1);
    window->Hide();
    // The system takes the activation away from a hidden window.
    QCoreApplication::processEvents();
    ASSERT_FALSE(window->isActiveWindow());
    window->Show();
    ASSERT_TRUE(ShowActive(window));
    EXPECT_EQ(window->activates, 2);
    EXPECT_EQ(window->opens, 1);
    EXPECT_EQ(HandlerLog::Count(QStringLiteral("SampleWindow.Activate")), 2);
}

TEST_F(WindowBase, TheFirstShowingIsCentredOverTheWindowInFrontLaterOnesKeepThePlace)
{
    // A main window in front for the first showing to centre on.
    QMainWindow front;
    front.setGeometry(100, 100, 640, 480);
    ASSERT_TRUE(ShowActive(&front));
    SampleWindow* window = SharedWindow<SampleWindow>();
    window->Show();
    const QPoint offset = window->geometry().center() - front.frameGeometry().center();
    // Centred within 2 pixels, measured as the Manhattan length of the offset between the two
    // centres.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();

    // Once the window has been shown, a later Hide and Show keep the place it was moved to.
    window->move(20, 30);
    const QPoint moved = window->pos();
    window->Hide();
    window->Show();
    EXPECT_EQ(window->pos(), moved);
}

TEST_F(WindowBase, TheModalKindsTakeAllInputWhileShownEvenWhenShowReturnsAtOnce)
{
    // A modal dialog kind: Show returns at once, but the window still takes all input until it is
    // hidden.
    SampleWindow::design.kind = WindowKind::ModalDialog;
    SampleWindow* window = SharedWindow<SampleWindow>();
    window->Show();
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), window);
    window->Hide();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

#include "test_window.moc"
