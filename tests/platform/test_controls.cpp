// The controls of the platform layer: the events the program's handlers rely on, run at the
// moments it relies on.

#include "platform/Canvas.h"
#include "platform/ComboBox.h"
#include "platform/EditField.h"
#include "platform/HandlerLog.h"
#include "platform/Keys.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/ScrollBar.h"
#include "platform/TabPanel.h"
#include "platform/Timer.h"
#include "support/gui/ActiveWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Platform;

namespace {

// A window whose content holds one tab panel at its origin; controls go onto its pages.
class Host : public QMainWindow
{
public:
    // Builds the window that every test here uses. The tab panel fills the window's content from
    // its origin, so page coordinates start where the window's own do, which the Geometry test
    // relies on.
    Host()
    {
        auto* content = new QWidget(this);
        setCentralWidget(content);
        tabs = new TabPanel(content);
        tabs->SetBounds(0, 0, 400, 300);
        // The captions string separates the tabs with a carriage return, which gives two pages, 0
        // and 1. The tests reach them through Page, SetValue and the tab bar's rects.
        tabs->SetCaptions(QStringLiteral("One\rTwo"));
        resize(400, 300);
    }
    // Creates the control with the tab page as its Qt parent, so the page owns it and it goes away
    // with the window. Its bounds are then set in window coordinates.
    template <class T> T* Add(int tab, int left, int top, int width, int height)
    {
        auto* control = new T(tabs->Page(tab));
        control->SetBounds(left, top, width, height);
        return control;
    }
    // Parented to the content widget and never replaced, so it stays valid for the window's
    // lifetime.
    TabPanel* tabs;

protected:
    // As the main window does: Return and Escape that no control kept go to the tab's buttons.
    void keyPressEvent(QKeyEvent* event) override
    {
        // Qt's own handling runs only when PushDefaultButton reports that no button took the key.
        // The Return and Escape tests depend on this.
        if (!PushDefaultButton(this, event))
            QMainWindow::keyPressEvent(event);
    }
};

// ---- Edit fields ----

TEST(EditField, RefusesTypingBeyondItsLimitButCodeMayWriteMore)
{
    Host host;
    auto* field = host.Add<EditField>(0, 10, 10, 100, 22);
    field->SetLimitText(8);
    ASSERT_TRUE(ShowActive(&host));
    field->SetFocus();
    // Nine keys against a limit of eight: the ninth is refused, leaving "12345678".
    QTest::keyClicks(field->LineEditor(), QStringLiteral("123456789"));
    EXPECT_EQ(field->Text(), QStringLiteral("12345678"));
    // Text set from code is not held to the limit: all ten characters stay.
    field->SetText(QStringLiteral("0123456789"));
    EXPECT_EQ(field->Text(), QStringLiteral("0123456789"));
    // The user can still shorten a long text.
    QTest::keyClick(field->LineEditor(), Qt::Key_Backspace);
    // Backspace on the ten-character text leaves nine. Shortening is allowed even though the text
    // is still above the limit of eight.
    EXPECT_EQ(field->Text(), QStringLiteral("012345678"));
}

TEST(EditField, MultiLineFieldCutsTypingAndPastingAtItsLimit)
{
    Host host;
    auto* field = host.Add<EditField>(0, 10, 10, 200, 60);
    field->SetMultiline(true);
    field->SetLimitText(5);
    ASSERT_TRUE(ShowActive(&host));
    field->SetFocus();
    // Seven keys against a limit of five leave "abcde", as in the one-line field.
    QTest::keyClicks(field->TextEditor(), QStringLiteral("abcdefg"));
    EXPECT_EQ(field->Text(), QStringLiteral("abcde"));
    // The field is emptied first, so the paste has the whole limit of five as room. The
    // ten-character clipboard text is cut to "01234".
    field->SetText(QString());
    QApplication::clipboard()->setText(QStringLiteral("0123456789"));
    // Pasted straight through the text editor, not by a key, to show that the cut applies to the
    // editor's own paste as well.
    field->TextEditor()->paste();
    EXPECT_EQ(field->Text(), QStringLiteral("01234"));
}

TEST(EditField, OneLineFieldPasteTurnsLineBreaksIntoBlanksAndKeepsWhatFits)
{
    Host host;
    auto* field = host.Add<EditField>(0, 10, 10, 200, 22);
    ASSERT_TRUE(ShowActive(&host));
    field->SetFocus();
    struct Case
    {
        const char* what;
        int limit;
        QString before;
        int caret;
        QString pasted;
        QString after;
    };
    // TAB, CR, LF, CR LF, the Unicode line separator and the paragraph separator. Each becomes one
    // blank, so "\r\n" gives two blanks: "d  e" in the expected text.
    const QString separators = QStringLiteral("a\tb\rc\nd\r\ne") + QChar(QChar::LineSeparator) + QStringLiteral("f") +
                               QChar(QChar::ParagraphSeparator) + QStringLiteral("g");
    // A limit of 0 lets everything through. Otherwise the room is the limit minus the text already
    // there: "ab" under a limit of 8 leaves 6, so "0123456789" is cut to "012345". It goes in at
    // the caret, giving "ab012345" at caret 2 and "a012345b" at caret 1.
    const Case cases[] = {
        {"line breaks and TABs", 0, QString(), 0, separators, QStringLiteral("a b c d  e f g")},
        {"into the middle", 0, QStringLiteral("River loop"), 5, QStringLiteral("\tside\n"),
         QStringLiteral("River side  loop")},
        {"cut to the limit", 8, QStringLiteral("ab"), 2, QStringLiteral("0123456789"), QStringLiteral("ab012345")},
        {"cut in the middle", 8, QStringLiteral("ab"), 1, QStringLiteral("0123456789"), QStringLiteral("a012345b")},
        {"cut and cleaned", 6, QString(), 0, QStringLiteral("1\t2\r3\n456"), QStringLiteral("1 2 3 ")},
        {"no room", 4, QStringLiteral("full"), 4, QStringLiteral("more"), QStringLiteral("full")},
        {"fits", 10, QStringLiteral("ab"), 2, QStringLiteral("cd"), QStringLiteral("abcd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit is lifted while the starting text goes in and only then set. The caret is
        // placed afterwards, so each case starts from its own text whatever the one before left.
        field->SetLimitText(0);
        field->SetText(c.before);
        field->SetLimitText(c.limit);
        field->SetSelStart(c.caret);
        QApplication::clipboard()->setText(c.pasted);
        // Ctrl+V goes through a key event on the line editor, so the paste takes the same path as
        // a user's.
        QTest::keyClick(field->LineEditor(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->Text(), c.after);
    }
    // Typing still stops at the limit, and text set from code is kept as it is.
    field->SetLimitText(3);
    // The field is emptied so that typing starts from no text. The fourth of "abcd" is then
    // refused by the limit of three.
    field->SetText(QString());
    QTest::keyClicks(field->LineEditor(), QStringLiteral("abcd"));
    EXPECT_EQ(field->Text(), QStringLiteral("abc"));
    field->SetText(QStringLiteral("set\tfrom code"));
    // The TAB survives: only pasted text is cleaned, not text set from code.
    EXPECT_EQ(field->Text(), QStringLiteral("set\tfrom code"));
}

TEST(EditField, MultiLineTextReadsLineBreaksAsCarriageReturns)
{
    Host host;
    auto* field = host.Add<EditField>(0, 10, 10, 200, 60);
    field->SetMultiline(true);
    // Both a CR and an LF go in as line breaks, and both read back as CR.
    field->SetText(QStringLiteral("one\rtwo\nthree"));
    EXPECT_EQ(field->Text(), QStringLiteral("one\rtwo\rthree"));
    ASSERT_TRUE(ShowActive(&host));
    field->SetFocus();
    // The caret goes after "one". The Return typed there inserts a break that reads back as a
    // second CR before "two".
    field->SetSelStart(3);
    QTest::keyClick(field->TextEditor(), Qt::Key_Return);
    EXPECT_EQ(field->Text(), QStringLiteral("one\r\rtwo\rthree"));
}

TEST(EditField, SettingTextRunsTextChangeBeforeTheSetterReturns)
{
    Host host;
    // Each pass adds a fresh field to the same window, so the one-line and the multi-line field
    // are checked under the same conditions.
    for (bool multiline : {false, true}) {
        auto* field = host.Add<EditField>(0, 10, 10, 200, 60);
        field->SetMultiline(multiline);
        QStringList seen;
        field->TextChange = [&] { seen << field->Text(); };
        field->SetText(QStringLiteral("new"));
        // TextChange has already run when SetText returns, and it sees the new text, not the old.
        EXPECT_EQ(seen, QStringList{QStringLiteral("new")}) << "multiline " << multiline;
        // Styling a run changes no text, so it is no text change.
        field->SetStyleRun(0, 2, Qt::red, true);
        EXPECT_EQ(seen.size(), 1);
    }
}

TEST(EditField, KeyDownSeesEveryKeyFirstAndConsumedKeysGoNoFurther)
{
    Host host;
    auto* field = host.Add<EditField>(0, 10, 10, 100, 22);
    auto* next = host.Add<EditField>(0, 10, 40, 100, 22);
    QStringList keys;
    field->KeyDown = [&](const QString& key) {
        keys << key;
        // Returning true consumes the key. Here "x" and Tab are consumed, everything else goes on.
        return key == QStringLiteral("x") || key == QStringLiteral("\t");
    };
    ASSERT_TRUE(ShowActive(&host));
    field->SetFocus();
    QTest::keyClicks(field->LineEditor(), QStringLiteral("axb"));
    QTest::keyClick(field->LineEditor(), Qt::Key_Tab);
    // Keys reach the handler as the text they stand for, with Tab as "\t". The consumed "x" never
    // reaches the text, which stays "ab".
    EXPECT_EQ(keys, (QStringList{"a", "x", "b", "\t"}));
    EXPECT_EQ(field->Text(), QStringLiteral("ab"));
    EXPECT_TRUE(field->HasFocus()) << "a consumed Tab does not move the focus";
    keys.clear();
    // A handler that consumes nothing lets Tab go on to Qt's focus chain. The chain moves it to
    // the field added after this one.
    field->KeyDown = [&](const QString& key) {
        keys << key;
        return false;
    };
    QTest::keyClick(field->LineEditor(), Qt::Key_Tab);
    EXPECT_TRUE(next->HasFocus());
}

TEST(EditField, SelectionReadsAndWritesAsTheProgramCountsIt)
{
    Host host;
    for (bool multiline : {false, true}) {
        auto* field = host.Add<EditField>(0, 10, 10, 200, 60);
        field->SetMultiline(multiline);
        // "12/31/06": start 3 and length 2 cover "31", and SetSelText replaces exactly that run.
        field->SetText(QStringLiteral("12/31/06"));
        int changes = 0;
        field->SelChange = [&] { ++changes; };
        field->SetSelStart(3);
        field->SetSelLength(2);
        EXPECT_EQ(field->SelStart(), 3);
        EXPECT_EQ(field->SelLength(), 2);
        EXPECT_EQ(field->SelText(), QStringLiteral("31"));
        // At least one SelChange, not exactly one, since each of the two setters may report a
        // change.
        EXPECT_GE(changes, 1);
        field->SetSelText(QStringLiteral("01"));
        EXPECT_EQ(field->Text(), QStringLiteral("12/01/06"));
    }
}

// ---- Focus ----

TEST(Focus, MoveFromCodeRunsLostFocusThenGotFocusBeforeReturning)
{
    // Runs once with the window shown and active, and once never shown. The handler order and
    // timing must be the same in both.
    for (bool active : {true, false}) {
        Host host;
        auto* first = host.Add<EditField>(0, 10, 10, 100, 22);
        auto* second = host.Add<EditField>(0, 10, 40, 100, 22);
        QStringList order;
        first->GotFocus = [&] { order << QStringLiteral("first got"); };
        first->LostFocus = [&] { order << QStringLiteral("first lost"); };
        second->GotFocus = [&] { order << QStringLiteral("second got"); };
        second->LostFocus = [&] { order << QStringLiteral("second lost"); };
        if (active) {
            ASSERT_TRUE(ShowActive(&host));
        }
        first->SetFocus();
        // The handlers run by the first SetFocus are dropped, so only the move from first to
        // second is checked.
        order.clear();
        second->SetFocus();
        EXPECT_EQ(order, (QStringList{"first lost", "second got"})) << (active ? "active" : "inactive");
        EXPECT_TRUE(second->HasFocus());
        // Giving the focus to the control that has it runs nothing.
        order.clear();
        second->SetFocus();
        EXPECT_TRUE(order.isEmpty());
    }
}

// Tab moves the keyboard from first to second, and the click moves it back. Both must run the same
// LostFocus then GotFocus pair as code does.
TEST(Focus, ClickAndTabRunTheSameHandlersAsCode)
{
    Host host;
    auto* first = host.Add<EditField>(0, 10, 10, 100, 22);
    auto* second = host.Add<EditField>(0, 10, 40, 100, 22);
    QStringList order;
    first->LostFocus = [&] { order << QStringLiteral("first lost"); };
    second->GotFocus = [&] { order << QStringLiteral("second got"); };
    second->LostFocus = [&] { order << QStringLiteral("second lost"); };
    first->GotFocus = [&] { order << QStringLiteral("first got"); };
    ASSERT_TRUE(ShowActive(&host));
    first->SetFocus();
    order.clear();
    QTest::keyClick(first->LineEditor(), Qt::Key_Tab);
    QTest::mouseClick(first->LineEditor(), Qt::LeftButton);
    EXPECT_EQ(order, (QStringList{"first lost", "second got", "second lost", "first got"}));
}

// A field is left only when the keyboard moves to another control or is taken away from it (the
// field hidden, disabled, or its focus cleared). A widget that is no control taking Qt's focus for a
// while (as the menu bar does from the keyboard), a press on a button or a pop-up menu: none of them
// leaves it, and when Qt's focus comes back no handler runs and the selection is as it was.
TEST(Focus, OnlyAMoveToAnotherControlOrTakingTheKeyboardAwayLeavesAField)
{
    struct Case
    {
        const char* what;
        // Each case takes all five controls and uses only the one it needs, leaving the others as
        // unnamed auto parameters.
        std::function<void(EditField* field, EditField* other, QLineEdit* plain, PushButton* button, PopupMenu* popup)>
            away;
        // Whether the case counts as leaving the field, meaning LostFocus runs once and HasFocus
        // turns false.
        bool left;
    };
    const Case cases[] = {
        {"a widget that is no control",
         [](auto*, auto*, QLineEdit* plain, auto*, auto*) { plain->setFocus(Qt::MenuBarFocusReason); }, false},
        {"a press on a push button",
         [](auto*, auto*, auto*, PushButton* button, auto*) { QTest::mouseClick(button, Qt::LeftButton); }, false},
        {"a press on a pop-up menu",
         [](auto*, auto*, auto*, auto*, PopupMenu* popup) {
             // The press opens the pop-up's list and hidePopup closes it again, so the release
             // lands on a closed pop-up.
             QTest::mousePress(popup, Qt::LeftButton);
             popup->hidePopup();
             QTest::mouseRelease(popup, Qt::LeftButton);
         },
         false},
        {"another control", [](auto*, EditField* other, auto*, auto*, auto*) { other->SetFocus(); }, true},
        {"a click into another control",
         [](auto*, EditField* other, auto*, auto*, auto*) { QTest::mouseClick(other->LineEditor(), Qt::LeftButton); },
         true},
        {"its focus cleared", [](EditField* field, auto*, auto*, auto*, auto*) { field->LineEditor()->clearFocus(); },
         true},
        {"the field hidden", [](EditField* field, auto*, auto*, auto*, auto*) { field->SetVisible(false); }, true},
        {"the field disabled", [](EditField* field, auto*, auto*, auto*, auto*) { field->SetEnabled(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host host;
        auto* field = host.Add<EditField>(0, 10, 10, 100, 22);
        auto* other = host.Add<EditField>(0, 10, 40, 100, 22);
        // A bare Qt line edit that is not a platform control. It stands for a widget taking Qt's
        // focus without being a control.
        auto* plain = new QLineEdit(host.tabs->Page(0));
        plain->setGeometry(10, 70, 100, 22);
        auto* button = host.Add<PushButton>(0, 10, 100, 100, 20);
        auto* popup = host.Add<PopupMenu>(0, 10, 130, 100, 20);
        // The pop-up gets a row so that the press has a list to open.
        popup->AddRow(QStringLiteral("One"));
        QStringList handlers;
        field->GotFocus = [&] { handlers << QStringLiteral("got"); };
        field->LostFocus = [&] { handlers << QStringLiteral("lost"); };
        ASSERT_TRUE(ShowActive(&host));
        field->SetFocus();
        // "12/34" with start 1 and length 2 selects "2/". Typing "5" over it later gives "1534".
        QTest::keyClicks(field->LineEditor(), QStringLiteral("12/34"));
        field->SetSelStart(1);
        field->SetSelLength(2);
        handlers.clear();

        c.away(field, other, plain, button, popup);
        // Lets queued focus events arrive before the handlers and HasFocus are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(handlers, c.left ? QStringList{"lost"} : QStringList{});
        EXPECT_EQ(field->HasFocus(), !c.left);
        if (c.left)
            continue;
        // The keyboard back where Qt's focus had been: the field goes on as the user left it.
        if (QApplication::focusWidget() != field->LineEditor())
            field->LineEditor()->setFocus(Qt::MenuBarFocusReason);
        EXPECT_EQ(handlers, QStringList{});
        EXPECT_EQ(field->SelStart(), 1);
        EXPECT_EQ(field->SelLength(), 2);
        QTest::keyClicks(field->LineEditor(), QStringLiteral("5"));
        EXPECT_EQ(field->Text(), QStringLiteral("1534")) << "the selection typed over";
    }
}

TEST(Focus, AMoveFromInsideAFocusHandlerStandsAndRunsEachHandlerOnce)
{
    // The field being left sends the focus elsewhere from its LostFocus (a check that keeps the
    // focus in the field, or a completion that skips a field): the old field's handling runs once,
    // then the new one's, and the field the focus was going to runs nothing.
    enum class How { Code, TabKey };
    for (bool active : {true, false}) {
        for (How how : {How::Code, How::TabKey}) {
            // Tab is only delivered to a shown, active window, so the Tab variant is skipped for
            // the inactive one.
            if (how == How::TabKey && !active)
                continue;
            for (bool backToItself : {false, true}) {
                Host host;
                auto* a = host.Add<EditField>(0, 10, 10, 100, 22);
                auto* b = host.Add<EditField>(0, 10, 40, 100, 22);
                auto* c = host.Add<EditField>(0, 10, 70, 100, 22);
                QStringList order;
                // The field a's LostFocus sends the keyboard to: a itself or the third field c. In
                // both cases b, the field being moved to, must run nothing.
                EditField* redirect = backToItself ? a : c;
                a->GotFocus = [&] { order << QStringLiteral("a got"); };
                a->LostFocus = [&] {
                    order << QStringLiteral("a lost");
                    redirect->SetFocus();
                };
                b->GotFocus = [&] { order << QStringLiteral("b got"); };
                b->LostFocus = [&] { order << QStringLiteral("b lost"); };
                c->GotFocus = [&] { order << QStringLiteral("c got"); };
                c->LostFocus = [&] { order << QStringLiteral("c lost"); };
                if (active) {
                    ASSERT_TRUE(ShowActive(&host));
                }
                a->SetFocus();
                order.clear();
                if (how == How::Code)
                    b->SetFocus();
                else
                    QTest::keyClick(a->LineEditor(), Qt::Key_Tab);
                const QString trace = QStringLiteral("%1, %2, %3")
                                          .arg(active ? "active" : "inactive", how == How::Code ? "code" : "Tab",
                                               backToItself ? "back to itself" : "on to a third field");
                // b's GotFocus never appears. The move made inside a's LostFocus takes over from
                // the move that was under way.
                EXPECT_EQ(order, (QStringList{"a lost", backToItself ? "a got" : "c got"})) << trace.toStdString();
                EXPECT_TRUE(redirect->HasFocus()) << trace.toStdString();
                EXPECT_FALSE(b->HasFocus()) << trace.toStdString();
                // Qt's focus widget is only compared when the window is active, since an inactive
                // window gives none.
                if (active) {
                    EXPECT_EQ(QApplication::focusWidget(), redirect->LineEditor()) << trace.toStdString();
                }
            }
        }
    }
}

// ---- Buttons and the window's keys ----

TEST(HandlerLog, WithoutTheSpyNothingIsRecorded)
{
    // The program never installs the spy: a report then records nothing.
    Platform::HandlerLog::Uninstall();
    // Uninstalled first, so a spy left installed by another test cannot make this report count.
    Platform::HandlerLog::Record("SaveButton_Action");
    EXPECT_FALSE(Platform::HandlerLog::Installed());
    EXPECT_TRUE(Platform::HandlerLog::Calls().isEmpty());
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("SaveButton_Action")), 0);
    Platform::HandlerLog::Install();
    // Once installed, the calls are kept in order with duplicates, and Count counts each
    // occurrence: two for SaveButton_Action.
    Platform::HandlerLog::Record("SaveButton_Action");
    Platform::HandlerLog::Record("ClearButton_Action");
    Platform::HandlerLog::Record("SaveButton_Action");
    EXPECT_EQ(Platform::HandlerLog::Calls(),
              (QStringList{"SaveButton_Action", "ClearButton_Action", "SaveButton_Action"}));
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("SaveButton_Action")), 2);
    Platform::HandlerLog::Clear();
    EXPECT_TRUE(Platform::HandlerLog::Calls().isEmpty());
}

TEST(PushButton, ReturnAndEscapePushTheButtonsOfTheTabShown)
{
    Host host;
    QStringList pushed;
    auto button = [&](int tab, const char* name, bool isDefault) {
        auto* b = host.Add<PushButton>(tab, 200, isDefault ? 10 : 40, 80, 20);
        if (isDefault)
            b->SetDefault(true);
        else
            b->SetCancel(true);
        // The name is a string literal captured as a pointer, which stays valid. The list is
        // captured by reference.
        b->Action = [&pushed, name] { pushed << QString::fromLatin1(name); };
    };
    button(0, "enter", true);
    button(0, "clear", false);
    button(1, "select", true);
    button(1, "clear criteria", false);
    auto* field = host.Add<EditField>(0, 10, 10, 100, 22);
    auto* other = host.Add<EditField>(1, 10, 10, 100, 22);
    ASSERT_TRUE(ShowActive(&host));
    auto keys = [&](QWidget* target) {
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Escape);
    };
    field->SetFocus();
    keys(field->LineEditor());
    // Showing tab 1 makes its default and cancel buttons the ones Return and Escape reach. The
    // four names then follow in the order the keys were sent.
    host.tabs->SetValue(1);
    other->SetFocus();
    keys(other->LineEditor());
    EXPECT_EQ(pushed, (QStringList{"enter", "clear", "select", "clear criteria"}));
}

TEST(PushButton, PushFromCodeRunsActionBeforeReturning)
{
    Host host;
    auto* button = host.Add<PushButton>(0, 10, 10, 80, 20);
    int runs = 0;
    button->Action = [&] { ++runs; };
    // No window is shown: Push runs Action by itself, and it is done when Push returns.
    button->Push();
    EXPECT_EQ(runs, 1);
}

// ---- Pop-up menus, combo boxes, tab panels, scroll bars ----

TEST(PopupMenu, ChoosingFromCodeRunsChangeOnlyWhenTheRowChanges)
{
    Host host;
    auto* popup = host.Add<PopupMenu>(0, 10, 10, 100, 20);
    QList<int> seen;
    popup->Change = [&] { seen << popup->ListIndex(); };
    popup->AddRow(QStringLiteral("Weeks"));
    popup->AddRow(QStringLiteral("Months"));
    EXPECT_EQ(popup->ListIndex(), -1) << "adding rows chooses none";
    popup->SetListIndex(1);
    // The same row chosen twice runs Change once. Row 7 is ignored. This gives the two entries, 1
    // then 0.
    popup->SetListIndex(1);
    popup->SetListIndex(0);
    popup->SetListIndex(7); // no such row: nothing happens
    EXPECT_EQ(seen, (QList<int>{1, 0}));
    EXPECT_EQ(popup->Text(), QStringLiteral("Weeks"));
    // Emptying the menu leaves no row chosen (-1) but does not run Change, so the count stays at
    // two.
    popup->DeleteAllRows();
    EXPECT_EQ(popup->ListIndex(), -1);
    EXPECT_EQ(seen.size(), 2);
}

TEST(PopupMenu, UserChoiceRunsChange)
{
    Host host;
    auto* popup = host.Add<PopupMenu>(0, 10, 10, 100, 20);
    popup->AddRow(QStringLiteral("a"));
    popup->AddRow(QStringLiteral("b"));
    // The row is chosen before a handler is set, so only the Down key's move from row 0 to row 1
    // is counted.
    popup->SetListIndex(0);
    int changes = 0;
    popup->Change = [&] { ++changes; };
    ASSERT_TRUE(ShowActive(&host));
    popup->SetFocus();
    QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->ListIndex(), 1);
    EXPECT_EQ(changes, 1);
}

TEST(ComboBox, ChoosingARowFromCodeRunsChangeEvenWhenUnchanged)
{
    Host host;
    auto* box = host.Add<ComboBox>(0, 10, 10, 120, 20);
    QStringList seen;
    box->Change = [&] { seen << box->Text(); };
    box->AddRow(QStringLiteral("Training"));
    box->AddRow(QStringLiteral("Intervals"));
    EXPECT_TRUE(seen.isEmpty());
    box->SetListIndex(1);
    box->SetListIndex(1);
    // Unlike the pop-up menu, choosing the row already chosen runs Change again, so "Intervals"
    // appears twice.
    EXPECT_EQ(seen, (QStringList{"Intervals", "Intervals"}));
    box->SetText(QStringLiteral("typed"));
    EXPECT_EQ(box->ListIndex(), 1) << "typing changes the text, not the row";
    EXPECT_EQ(seen.size(), 2);
}

TEST(ComboBox, KeyDownSeesTypedKeysAndReturnReachesTheDefaultButton)
{
    Host host;
    auto* box = host.Add<ComboBox>(0, 10, 10, 120, 20);
    auto* enter = host.Add<PushButton>(0, 200, 10, 80, 20);
    enter->SetDefault(true);
    int pushes = 0;
    enter->Action = [&] { ++pushes; };
    QStringList keys;
    box->KeyDown = [&](const QString& key) {
        keys << key;
        return key == QStringLiteral("R");
    };
    ASSERT_TRUE(ShowActive(&host));
    box->SetFocus();
    // Keys go to whatever widget has Qt's focus after SetFocus, which may be a widget inside the
    // box rather than the box itself.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("aR"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // "R" is consumed and never reaches the text, which stays "a". Return arrives as "\r" and, not
    // consumed, goes on to push the default button once.
    EXPECT_EQ(keys, (QStringList{"a", "R", "\r"}));
    EXPECT_EQ(box->Text(), QStringLiteral("a"));
    EXPECT_EQ(pushes, 1);
}

TEST(TabPanel, SettingTheValueRunsChangeAlwaysAndShowsOnlyThatPage)
{
    Host host;
    QList<int> seen;
    host.tabs->Change = [&] { seen << host.tabs->Value(); };
    host.tabs->SetValue(1);
    host.tabs->SetValue(1);
    // Tab 5 does not exist and is ignored. Setting tab 1 twice runs Change twice.
    host.tabs->SetValue(5); // no such tab
    EXPECT_EQ(seen, (QList<int>{1, 1}));
    EXPECT_TRUE(host.tabs->Page(0)->isHidden());
    EXPECT_FALSE(host.tabs->Page(1)->isHidden());
    EXPECT_EQ(host.tabs->Captions(), QStringLiteral("One\rTwo"));
}

TEST(TabPanel, ASelectorThatIgnoresItsOwnValueRunsChangeOnlyOnARealChange)
{
    Host host;
    QList<int> seen;
    // Switched off before the handler is set. SetValue(0) on tab 0 and the second SetValue(1) then
    // run nothing, leaving only 1 and 0.
    host.tabs->SetReportsUnchangedValue(false);
    host.tabs->Change = [&] { seen << host.tabs->Value(); };
    host.tabs->SetValue(0);
    host.tabs->SetValue(1);
    host.tabs->SetValue(1);
    host.tabs->SetValue(0);
    EXPECT_EQ(seen, (QList<int>{1, 0}));
}

TEST(TabPanel, ClickOnAnotherTabRunsChange)
{
    Host host;
    QList<int> seen;
    host.tabs->Change = [&] { seen << host.tabs->Value(); };
    ASSERT_TRUE(ShowActive(&host));
    auto* bar = host.tabs->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    // A second click on the tab already shown is no change and runs nothing.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(seen, (QList<int>{1}));
}

// Showing another tab is not leaving the control that has the keyboard: it runs neither LostFocus nor
// GotFocus, nothing typed on the other tab reaches it, and back on its tab it has the keyboard with
// the caret and selection it had. A control named to take the keyboard instead gets it as from code.
TEST(TabPanel, ATabSwitchPutsTheKeyboardAsideAndGivesItBackUntouched)
{
    Host host;
    auto* field = host.Add<EditField>(0, 10, 10, 100, 22);
    auto* named = host.Add<EditField>(0, 10, 40, 100, 22);
    auto* other = host.Add<EditField>(1, 10, 10, 100, 22);
    QStringList order;
    for (auto [control, name] : {std::pair{field, "field"}, {named, "named"}, {other, "other"}}) {
        const QString n = QString::fromLatin1(name);
        // The name is copied into each handler, so the handlers still hold it after the loop ends.
        control->GotFocus = [&order, n] { order << n + QStringLiteral(" got"); };
        control->LostFocus = [&order, n] { order << n + QStringLiteral(" lost"); };
    }
    ASSERT_TRUE(ShowActive(&host));
    auto* bar = host.tabs->findChild<QTabBar*>();
    const auto click = [bar](int tab) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        // The click's focus events are handled before the checks that follow.
        QCoreApplication::processEvents();
    };
    field->SetFocus();
    // "12/4" with start 1 and length 2 selects "2/". The "x" typed after the return makes "1x4",
    // showing the selection came back intact.
    QTest::keyClicks(field->LineEditor(), QStringLiteral("12/4"));
    field->SetSelStart(1);
    field->SetSelLength(2);
    order.clear();

    click(1);
    EXPECT_TRUE(order.isEmpty()) << order.join(u',').toStdString();
    EXPECT_FALSE(field->HasFocus());
    EXPECT_FALSE(field->LineEditor()->hasFocus());
    // Typed into whatever holds Qt's focus, or the window if nothing does. Whatever the target,
    // the "9" must not reach the field, whose text is still "12/4" afterwards.
    QTest::keyClicks(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &host, QStringLiteral("9"));
    other->SetFocus();
    QTest::keyClicks(other->LineEditor(), QStringLiteral("7"));
    // Going back to tab 0 puts other aside without LostFocus. That leaves only "other got" in the
    // order.
    click(0);
    EXPECT_EQ(order, (QStringList{"other got"}));
    EXPECT_TRUE(field->HasFocus());
    EXPECT_EQ(field->Text(), QStringLiteral("12/4"));
    EXPECT_EQ(field->SelStart(), 1);
    EXPECT_EQ(field->SelLength(), 2);
    QTest::keyClicks(field->LineEditor(), QStringLiteral("x"));
    EXPECT_EQ(field->Text(), QStringLiteral("1x4"));
    EXPECT_EQ(other->Text(), QStringLiteral("7"));

    // The other tab's control was put aside too; a control named for the tab's return gets the
    // keyboard with its handlers, and the one put aside is then simply out of the way.
    order.clear();
    click(1);
    // Named for tab 0 while tab 1 is shown. On return, named gets the keyboard with GotFocus
    // instead of field getting it back.
    host.tabs->SetReturnFocus(0, named);
    click(0);
    EXPECT_EQ(order, (QStringList{"named got"}));
    EXPECT_TRUE(named->HasFocus());
    order.clear();
    field->SetFocus();
    // Field had been put aside, so moving to it runs named's LostFocus and field's GotFocus, with
    // no LostFocus for field.
    EXPECT_EQ(order, (QStringList{"named lost", "field got"}));
}

// A key handler is given Tab for Tab and Shift+Tab alike, and can ask which way the user went.
TEST(Keys, AKeyHandlerTellsShiftTabFromTab)
{
    Host host;
    auto* field = host.Add<EditField>(0, 10, 10, 100, 22);
    auto* box = host.Add<ComboBox>(0, 10, 40, 120, 20);
    QStringList seen;
    const auto record = [&seen](const QString& key) {
        seen << key + (KeyGoesBackward() ? QStringLiteral(" back") : QStringLiteral(" on"));
        // Consuming every key keeps the keyboard on the same control, so all three keys reach the
        // one handler.
        return true;
    };
    field->KeyDown = record;
    box->KeyDown = record;
    ASSERT_TRUE(ShowActive(&host));
    for (Control* control : std::initializer_list<Control*>{field, box}) {
        control->SetFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    }
    const QStringList expected{"\t on", "\t back", "a on"};
    // Both controls give the same three entries, so the expected list is the three repeated.
    EXPECT_EQ(seen, expected + expected);
    EXPECT_FALSE(KeyGoesBackward()) << "only while a handler runs";
}

TEST(ScrollBar, DesignValuesAndValueChangedFromCode)
{
    Host host;
    auto* bar = host.Add<ScrollBar>(0, 10, 10, 16, 200);
    // The bar's values before anything is set: range 0 to 100, steps of 1 and 20, live scrolling
    // off.
    EXPECT_EQ(bar->Minimum(), 0);
    EXPECT_EQ(bar->Maximum(), 100);
    EXPECT_EQ(bar->LineStep(), 1);
    EXPECT_EQ(bar->PageStep(), 20);
    EXPECT_FALSE(bar->LiveScroll());
    QList<int> seen;
    bar->ValueChanged = [&] { seen << bar->Value(); };
    bar->SetValue(40);
    // The same value twice runs ValueChanged once.
    bar->SetValue(40);
    bar->SetMaximum(10); // forces the value down
    EXPECT_EQ(seen, (QList<int>{40, 10}));
}

// ---- Geometry ----

TEST(Geometry, PlacesInWindowCoordinatesWhateverTheParent)
{
    Host host;
    auto* inner = new QWidget(host.tabs->Page(0));
    // The inner widget sits at (30, 40) on the page, and the page starts at the window's origin.
    inner->setGeometry(30, 40, 200, 200);
    auto* field = new EditField(inner);
    field->SetBounds(50, 60, 80, 22);
    // Window point (50, 60) minus the inner widget's (30, 40) gives (20, 20) inside it.
    // SetTop(100) likewise gives 100 - 40 = 60.
    EXPECT_EQ(field->pos(), QPoint(20, 20));
    EXPECT_EQ(field->Left(), 50);
    EXPECT_EQ(field->Top(), 60);
    field->SetTop(100);
    EXPECT_EQ(field->pos(), QPoint(20, 60));
    EXPECT_EQ(QRect(field->Left(), field->Top(), field->Width(), field->Height()), QRect(50, 100, 80, 22));
}

// ---- Timers ----

TEST(Timer, SingleShotFiresOnceAfterItsPeriodAndIsOffAfterwards)
{
    Timer timer;
    timer.SetPeriod(100);
    int fired = 0;
    timer.Action = [&] { ++fired; };
    // Mode 0 is off. Setting a period alone starts nothing.
    EXPECT_EQ(timer.Mode(), 0);
    QTest::qWait(250);
    EXPECT_EQ(fired, 0) << "off until started";
    timer.SetMode(1);
    // QTRY_COMPARE runs the event loop until the count reaches one or it times out. Mode 1 fires
    // once and then reads back 0.
    QTRY_COMPARE(fired, 1);
    EXPECT_EQ(timer.Mode(), 0);
    // Over three more periods no second firing comes.
    QTest::qWait(350);
    EXPECT_EQ(fired, 1);
}

TEST(Timer, StoppedBeforeItsPeriodItNeverFires)
{
    Timer timer;
    timer.SetPeriod(100);
    int fired = 0;
    timer.Action = [&] { ++fired; };
    timer.SetMode(1);
    // Turned off before the 100 ms pass, so it does not fire in the 300 ms wait.
    timer.SetMode(0);
    QTest::qWait(300);
    EXPECT_EQ(fired, 0);
    timer.SetMode(2);
    // Mode 2 repeats, so at least two firings come. Mode 0 then stops it.
    QTRY_VERIFY(fired >= 2);
    timer.SetMode(0);
}

} // namespace
