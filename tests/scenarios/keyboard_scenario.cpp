// Where the keys go on the real window: back on the Data Entry tab the keyboard is in the field the
// user left, an entry loaded into the form puts it in the date field, and a dialog, popup or message
// raised from the form gives it back to the form when it goes away.

#include "app/App.h"
#include "app/Startup.h"
#include "dialogs/NewAutofillWindow.h"
#include "dialogs/NewKeywordWindow.h"
#include "scenarios/EntryFormWindow.h"
#include "platform/HandlerLog.h"
#include "platform/OsVersion.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ModalShowing.h"
#include "support/gui/TabClick.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

class KeyboardHome : public EntryFormScenario
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        EntryFormScenario::SetUp();
        // The system's version as the program's start reads it: at or above 10.3, where nothing
        // walks the keyboard through the form when the window comes to the front.
        ASSERT_TRUE(Platform::OsVersion(Globals::osVersion));
        Globals::route[0] = QStringLiteral("Park loop\tTR\t5M\t40:00\t8:00\tPark\t");
        Globals::numRoutes = 1;
        w->FillAutofillListBox();
        w->FillKeywordListBox();
    }
    void TearDown() override
    {
        if (Platform::SharedWindowExists<Dialogs::NewKeywordWindow>())
            NewKeywordWindow()->Hide();
        if (Platform::SharedWindowExists<Dialogs::NewAutofillWindow>())
            NewAutofillWindow()->Hide();
        w->TabPanel->SetValue(0);
        EntryFormScenario::TearDown();
        app.reset();
        Globals::Reset();
    }

    void ClickTab(int tab) const { ::ClickTab(w, tab); }
    // The texts of the form's six text fields, date first.
    QStringList FormTexts() const
    {
        return {w->DateField->Text(), w->DistanceField->Text(), w->TimeFIeld->Text(),
                w->PaceField->Text(), w->RouteField->Text(),    w->CommentField->Text()};
    }
    // Opens the quick-date popup with a click on its arrow and chooses row `row`: by a click on the
    // row, or by the keys (Down to the row, then Return).
    void ChooseQuickDate(int row, bool byKeys) const
    {
        Click(w->DateChoices);
        QCoreApplication::processEvents();
        QAbstractItemView* rows = w->DateChoices->view();
        ASSERT_TRUE(rows->isVisible());
        if (byKeys) {
            // Down until the row is current: where the list starts depends on where the pointer is.
            for (int down = 0; down <= row && rows->currentIndex().row() < row; ++down)
                WalkKeys({"<Down>"});
            WalkKeys({"<Return>"});
        } else {
            // The list ignores a release that comes as quick as a double click after it opened.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            const QRect place = rows->visualRect(rows->model()->index(row, 0));
            QTest::mouseMove(rows->viewport(), place.center());
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, place.center());
        }
        ASSERT_TRUE(QTest::qWaitFor([rows] { return !rows->isVisible(); }));
        QCoreApplication::processEvents();
    }
    // A key typed where the keyboard is on another tab (on the window when no control has it).
    void TypeAway(const QString& text) const
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClicks(focus != nullptr ? focus : static_cast<QWidget*>(w), text);
        QCoreApplication::processEvents();
    }
    // A pick list opened by a click on its arrow, and its row `row` clicked.
    static void PickRow(Platform::PopupArrow* arrow, Listbox* list, int row)
    {
        QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        ASSERT_TRUE(list->Visible());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, {20, list->rowViewportPosition(row) + 3});
        QCoreApplication::processEvents();
    }
    // The user's click on a dialog's button; the dialog goes away and the window system brings
    // the window under it to the front again.
    void ClickButton(Platform::PushButton* button) const
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (!button->window()->isVisible()) {
            ASSERT_TRUE(ShowActive(w));
        }
    }

    // A popup's list opened by a click on its arrow, as the user opens it; true when it opened.
    static bool OpenList(QComboBox* popup)
    {
        QStyleOptionComboBox option;
        option.initFrom(popup);
        option.editable = popup->isEditable();
        option.subControls = QStyle::SC_All;
        const QRect arrow =
            popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, popup);
        QTest::mouseClick(popup, Qt::LeftButton, {}, arrow.isValid() ? arrow.center() : popup->rect().center());
        QCoreApplication::processEvents();
        return popup->view()->isVisible();
    }
    // The open list of a popup closed by Escape.
    static void CloseList(QComboBox* popup)
    {
        if (!popup->view()->isVisible())
            return;
        QTest::keyClick(popup->view(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([popup] { return !popup->view()->isVisible(); }));
        QCoreApplication::processEvents();
    }
    // A menu of the menu bar is open, or the bar has the keyboard (Alt alone).
    static bool MenuBarUp()
    {
        return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr ||
               QApplication::focusWidget() == MenuBar1();
    }
    // Escape until no menu is open and the bar has let go of the keyboard, as the user presses it.
    void EscapeTheMenus() const
    {
        for (int escapes = 0; escapes < 4 && MenuBarUp(); ++escapes)
            WalkKeys({"<Escape>"});
        QCoreApplication::processEvents();
        BackToTheFront();
    }
    // The offscreen platform leaves a closed menu the active window; the window system gives it back
    // to the window the menu belongs to.
    void BackToTheFront() const
    {
        if (QApplication::activeWindow() != w) {
            ASSERT_TRUE(ShowActive(w));
        }
    }
    static QStringList FocusHandlersRun() { return Platform::HandlerLog::Calls().filter(QStringLiteral("Focus")); }

    std::unique_ptr<App> app;
};

// The first opening of a popup's list in the middle of typing is no different from any later one
// (Qt takes the focus into a list the first time it shows): the field being typed in is not left,
// nothing is checked, rewritten or completed, no focus handling runs, and once the list is closed
// the keys go on in the field. A popup that is a field of its own (the sport, category and units
// boxes) takes the keyboard on a click as any field does, and its first opening again does what
// every later one does. This test comes first in the program, so that its openings are the first.
TEST_F(KeyboardHome, TheFirstOpeningOfAPopupInTheMiddleOfTypingIsNotLeavingTheField)
{
    const auto onSelect = [this](const char* typed) {
        return [this, typed] {
            ClickTab(6);
            w->SelectClear->Push();
            w->SelectTime->SetListIndex(3); // "Greater Than"
            ClickInto(w->SelectTime1);
            WalkKeys({QString::fromUtf8(typed)});
        };
    };
    const auto onForm = [](const QStringList& keys) { return [keys] { WalkKeys(keys); }; };
    const auto onGraph = [this] {
        WalkKeys({"<Tab>", "r", "t", "5", "<Tab>", "42:0"});
        ClickTab(5);
    };
    struct Opening
    {
        const char* name;
        std::function<void()> typing;
        QComboBox* popup;
        bool isField;      // a click into the popup moves the keyboard to it
        const char* key;   // typed once the list is closed
        const char* field; // the field that then has the keyboard
        const char* text;  // and its text after the key
    };
    const Opening openings[] = {
        {"quick-date, from a time of seconds alone", onForm({"<Tab>", "r", "t", "5", "<Tab>", "33"}), w->DateChoices,
         false, "4", "TimeFIeld", "334"},
        {"quick-date, from a time whose seconds exceed 59", onForm({"<Tab>", "r", "t", "5", "<Tab>", "575"}),
         w->DateChoices, false, "0", "TimeFIeld", "5750"},
        {"quick-date, from a date that cannot be", onForm({"<All>", "13/45"}), w->DateChoices, false, "/", "DateField",
         "13/45/"},
        {"sport, from its own box", [this] { Click(w->SportField->lineEdit()); }, w->SportField, true, "", "SportField",
         ""},
        {"category, from its own box",
         [this] {
             WalkKeys({"<Tab>", "r"});
         },
         w->CategoryField, true, "", "CategoryField", ""},
        {"units, from a time half typed", onForm({"<Tab>", "r", "t", "5", "<Tab>", "42:0"}), w->DistanceUnitsField,
         true, "", "", ""},
        {"Select's sport, from a time", onSelect("abc"), w->SelectSport, false, "d", "SelectTime1", "abcd"},
        {"Select's category, from a time", onSelect("1:2:3:4"), w->SelectCategory, false, "5", "SelectTime1",
         "1:2:3:45"},
        {"Select's time comparison, from a time", onSelect("abc"), w->SelectTime, false, "d", "SelectTime1", "abcd"},
        {"Select's route test, from a time", onSelect("abc"), w->SelectRoute, false, "d", "SelectTime1", "abcd"},
        {"Select's keyword preset, from a time", onSelect("abc"), w->SelectKeyword, false, "d", "SelectTime1", "abcd"},
        {"Select's autofill preset, from a time", onSelect("abc"), w->SelectAutofill, false, "d", "SelectTime1",
         "abcd"},
        {"Graph's periods, the form's time half typed", onGraph, w->GraphPeriodsPopup, false, "", "", ""},
        {"Graph's type, the form's time half typed", onGraph, w->GraphTypePopup, false, "", "", ""},
        {"Graph's sport, the form's time half typed", onGraph, w->GraphSportPopup, false, "", "", ""},
        {"Graph's period, the form's time half typed", onGraph, w->GraphPeriodPopup, false, "", "", ""},
    };
    struct Outcome
    {
        QStringList asked;
        QStringList handlers;
        QStringList texts;
        QString focused;
        bool opened = false;
        std::string Describe() const
        {
            return "asked " + asked.join(u'|').toStdString() + "; handlers " + handlers.join(u' ').toStdString() +
                   "; texts " + texts.join(u'|').toStdString() + "; keyboard in " + focused.toStdString() +
                   (opened ? "; opened" : "; not opened");
        }
    };
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        QComboBox* popup = opening.popup;
        Outcome outcomes[2];
        for (Outcome& outcome : outcomes) {
            ScriptedPrompts prompts;
            ClickTab(0);
            w->ClearButton->Push();
            opening.typing();
            const QStringList texts = FormTexts() << w->SelectTime1->Text();
            const QString before = Focused();
            Platform::HandlerLog::Clear();
            outcome.opened = OpenList(popup);
            CloseList(popup);
            for (const AskedPrompt& asked : prompts.Asked())
                outcome.asked << asked.Describe();
            outcome.handlers = FocusHandlersRun();
            outcome.texts = FormTexts() << w->SelectTime1->Text();
            outcome.focused = Focused();
            EXPECT_TRUE(outcome.opened) << "the list opened";
            if (!opening.isField) {
                EXPECT_EQ(outcome.asked, QStringList{}) << "nothing was checked";
                EXPECT_EQ(outcome.handlers, QStringList{}) << "the field was not left";
                EXPECT_EQ(outcome.texts, texts) << "nothing was rewritten or completed";
                // On the Graph tab no field has the keyboard: there a closed list leaves it to its popup.
                if (!before.isEmpty()) {
                    EXPECT_EQ(outcome.focused, before) << "the keyboard stayed in the field";
                }
            }
            if (*opening.key != '\0') {
                WalkKeys({QString::fromUtf8(opening.key)});
                EXPECT_EQ(Focused(), QString::fromUtf8(opening.field));
                auto* field = dynamic_cast<Platform::EditField*>(Platform::Control::Of(QApplication::focusWidget()));
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(field->Text(), QString::fromUtf8(opening.text)) << "the keys went on in the field";
            }
            if (w->TabPanel->Value() == 5) {
                ClickTab(0);
                EXPECT_EQ(FormTexts()[2], QStringLiteral("42:0")) << "the form is as the user left it";
                WalkKeys({"0"});
                EXPECT_EQ(w->TimeFIeld->Text(), QStringLiteral("42:00"));
            }
            w->SelectClear->Push();
        }
        EXPECT_EQ(outcomes[0].Describe(), outcomes[1].Describe()) << "the first opening does what a later one does";
    }
}

// A menu opened from the keyboard in the middle of typing, by Alt alone or by Alt and a menu's
// letter, is not leaving the field: the menu opens, and nothing is checked, rewritten or completed.
// Escape closes the menu and a second Escape leaves the menu bar; the keys then go on in the field
// as the user left it, and a command chosen in the menu (Paste) or the Enter button's key finds
// the form as typed.
TEST_F(KeyboardHome, AMenuOpenedFromTheKeyboardLeavesTheFieldAsTyped)
{
    const auto onSelect = [this](const QStringList& keys) {
        return [this, keys] {
            ClickTab(6);
            w->SelectClear->Push();
            w->SelectTime->SetListIndex(3); // "Greater Than"
            ClickInto(w->SelectTime1);
            WalkKeys(keys);
        };
    };
    const auto onForm = [](const QStringList& keys) { return [keys] { WalkKeys(keys); }; };
    const QStringList halfTime{"<Tab>", "r", "t", "5", "<Tab>", "42:0"};
    struct Case
    {
        const char* name;
        std::function<void()> typing;
        const char* menuKey;
        const char* menu;   // the menu open after the key; "" for the bar alone
        QStringList inMenu; // keys in the menu; none: Escape until the bar lets go
        QStringList after;  // typed once the menu is gone
        const char* field;
        const char* text;
    };
    const Case cases[] = {
        {"a date up to its separator, Alt+F", onForm({"12/"}), "<Alt+F>", "FileMenu", {}, {"5"}, "DateField", "12/5"},
        {"a date up to its separator, Alt+E", onForm({"12/"}), "<Alt+E>", "EditMenu", {}, {"5"}, "DateField", "12/5"},
        {"a date up to its separator, Alt", onForm({"12/"}), "<Alt>", "", {}, {"5"}, "DateField", "12/5"},
        {"a time half typed, Alt", onForm(halfTime), "<Alt>", "", {}, {"0"}, "TimeFIeld", "42:00"},
        {"a time half typed, Alt+F", onForm(halfTime), "<Alt+F>", "FileMenu", {}, {"0"}, "TimeFIeld", "42:00"},
        {"a time half typed, Alt+S", onForm(halfTime), "<Alt+S>", "SelectMenu", {}, {"0"}, "TimeFIeld", "42:00"},
        {"a time half typed, Alt+C", onForm(halfTime), "<Alt+C>", "ConfigureMenu", {}, {"0"}, "TimeFIeld", "42:00"},
        {"a date up to its separator, Alt+H", onForm({"12/"}), "<Alt+H>", "HelpMenu", {}, {"5"}, "DateField", "12/5"},
        {"a pace half typed, Alt+E",
         onForm({"<Tab>", "r", "t", "5", "<Tab>", "<Tab>", "4:1"}),
         "<Alt+E>",
         "EditMenu",
         {},
         {"5"},
         "PaceField",
         "4:15"},
        {"a comment, Alt+F",
         [this] {
             ClickInto(w->CommentField);
             WalkKeys({"Easy"});
         },
         "<Alt+F>",
         "FileMenu",
         {},
         {" run"},
         "CommentField",
         "Easy run"},
        {"a date, Edit > Paste by its letter",
         onForm({"12/"}),
         "<Alt+E>",
         "EditMenu",
         {"p"},
         {"/09"},
         "DateField",
         "12/4/09"},
        {"Select's time refused, Alt", onSelect({"abc"}), "<Alt>", "", {}, {"d"}, "SelectTime1", "abcd"},
        {"Select's time refused, Alt+F", onSelect({"abc"}), "<Alt+F>", "FileMenu", {}, {"d"}, "SelectTime1", "abcd"},
        {"Select's date refused, Alt+E",
         [this] {
             ClickTab(6);
             w->SelectClear->Push();
             WalkKeys({"14"});
         },
         "<Alt+E>",
         "EditMenu",
         {},
         {"/3"},
         "Date1Field",
         "14/3"},
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("4"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        ClickTab(0);
        w->ClearButton->Push();
        c.typing();
        const QStringList texts = FormTexts() << w->SelectTime1->Text() << w->Date1Field->Text();
        const QString field = Focused();
        Platform::HandlerLog::Clear();
        WalkKeys({QString::fromUtf8(c.menuKey)});
        QCoreApplication::processEvents();
        if (*c.menu != '\0') {
            QWidget* open = QApplication::activePopupWidget();
            EXPECT_TRUE(open != nullptr && open->objectName() == QLatin1String(c.menu)) << "the menu opened";
        } else {
            EXPECT_EQ(QApplication::focusWidget(), MenuBar1()) << "the menu bar has the keyboard";
        }
        EXPECT_EQ(prompts.Asked().size(), 0) << "nothing was checked";
        EXPECT_EQ(FormTexts() << w->SelectTime1->Text() << w->Date1Field->Text(), texts)
            << "nothing was rewritten or completed";
        if (c.inMenu.isEmpty()) {
            EscapeTheMenus();
        } else {
            WalkKeys(c.inMenu);
            QCoreApplication::processEvents();
            BackToTheFront();
        }
        EXPECT_FALSE(MenuBarUp());
        EXPECT_EQ(FocusHandlersRun(), QStringList{}) << "the field was never left";
        EXPECT_EQ(Focused(), field) << "the keyboard is back in the field";
        WalkKeys(c.after);
        EXPECT_EQ(Focused(), QString::fromUtf8(c.field));
        auto* typedInto = dynamic_cast<Platform::EditField*>(Platform::Control::Of(QApplication::focusWidget()));
        ASSERT_NE(typedInto, nullptr);
        EXPECT_EQ(typedInto->Text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(prompts.Done());
        w->SelectClear->Push();
    }

    // The Enter button's key after a menu enters the form as typed: the time completed then, not
    // when the menu opened.
    ScriptedPrompts prompts;
    ClickTab(0);
    w->ClearButton->Push();
    const int entries = Globals::numEntries;
    WalkKeys(halfTime);
    WalkKeys({"<Alt+F>"});
    EscapeTheMenus();
    WalkKeys({"0", "<Return>"});
    ASSERT_EQ(Globals::numEntries, entries + 1);
    EXPECT_EQ(Globals::entry[entries], QStringLiteral("03/04/09\tTR\t5M\t42:00\t8:24\t\t"));
    EXPECT_TRUE(prompts.Done());
}

// The Data Entry tab, left for another tab and shown again, gives the keyboard back to the field
// the user was in, with its selection: the keys typed next go on where the user left off. Showing
// another tab is not leaving the field: a value half typed is neither checked nor rewritten nor
// completed meanwhile, and what is typed on the other tab never reaches the form.
TEST_F(KeyboardHome, BackOnTheDataEntryTabTheKeysGoOnInTheFieldTheUserLeft)
{
    struct Away
    {
        const char* name;
        std::function<void()> go;
    };
    const Away aways[] = {
        {"the Log tab clicked", [this] { ClickTab(1); }},
        {"the Journal tab clicked", [this] { ClickTab(2); }},
        {"Select > By Criteria", [] { ChooseMenuItem("SelectMenu", "CriteriaMenu"); }},
        {"Select > All", [] { ChooseMenuItem("SelectMenu", "SelectAll"); }},
        {"a Log row's Display",
         [this] {
             ClickTab(1);
             ASSERT_TRUE(ItemMenu(w->LogListBox, w->LogItemListBox, w->LogTimer, 0, kDisplay));
             ASSERT_EQ(w->TabPanel->Value(), 2);
         }},
        {"the Log tab clicked and typed on",
         [this] {
             ClickTab(1);
             TypeAway(QStringLiteral("9\t9"));
         }},
        {"the Select tab clicked and typed on",
         [this] {
             ClickTab(6);
             TypeAway(QStringLiteral("9"));
             w->Date1Field->SetText(QString());
         }},
    };
    struct Typing
    {
        const char* name;
        std::function<void()> before;
        QStringList after;
        Platform::EditField* KOVX::*field;
        const char* text;
        const char* date;
    };
    const Typing typings[] = {
        {"the cleared form's date, all selected and typed over", [] {}, {"3/5", "<Tab>"}, &KOVX::DateField,
         "03/05/09", "03/05/09"},
        {"a date, then Tab, a sport and a distance", [] { WalkKeys({"3/5"}); }, {"<Tab>", "r", "t", "3"},
         &KOVX::DistanceField, "3", "03/05/09"},
        {"a distance typed on", [] { WalkKeys({"<Tab>", "r", "t", "5"}); }, {"0"}, &KOVX::DistanceField, "50",
         "03/04/09"},
        {"a route all selected and typed over",
         [this] {
             ClickInto(w->RouteField);
             WalkKeys({"Hills", "<All>"});
         },
         {"Park"}, &KOVX::RouteField, "Park", "03/04/09"},
        {"a comment typed on",
         [this] {
             ClickInto(w->CommentField);
             WalkKeys({"Easy"});
         },
         {" run"}, &KOVX::CommentField, "Easy run", "03/04/09"},
        {"a date up to its separator", [] { WalkKeys({"12/"}); }, {"5"}, &KOVX::DateField, "12/5", "12/5"},
        {"a date up to its day", [] { WalkKeys({"11/1"}); }, {"/26"}, &KOVX::DateField, "11/1/26", "11/1/26"},
        {"a time half typed beside a distance", [] { WalkKeys({"<Tab>", "r", "t", "5", "<Tab>", "42:0"}); }, {"0"},
         &KOVX::TimeFIeld, "42:00", "03/04/09"},
        {"a pace half typed beside a distance", [] { WalkKeys({"<Tab>", "r", "t", "5", "<Tab>", "<Tab>", "4:1"}); },
         {"5"}, &KOVX::PaceField, "4:15", "03/04/09"},
    };
    for (const Away& away : aways) {
        for (const Typing& typing : typings) {
            SCOPED_TRACE(std::string(typing.name) + ", " + away.name);
            ScriptedPrompts prompts;
            ClickTab(0);
            w->ClearButton->Push();
            typing.before();
            const QString left = Focused();
            const QStringList texts = FormTexts();
            away.go();
            ASSERT_NE(w->TabPanel->Value(), 0);
            ClickTab(0);
            EXPECT_EQ(Focused(), left) << "the keyboard is back where the user left it";
            EXPECT_EQ(FormTexts(), texts) << "the form is as the user left it";
            WalkKeys(typing.after);
            EXPECT_EQ((w->*typing.field)->Text(), QString::fromUtf8(typing.text));
            EXPECT_EQ(w->DateField->Text(), QString::fromUtf8(typing.date));
            EXPECT_TRUE(prompts.Done());
        }
    }
}

// A value left half typed by a tab switch is checked, rewritten and completed when the user leaves
// it within the form or a command uses the form, as if the user had never left the tab; an entry
// loaded into the form takes its place without a word.
TEST_F(KeyboardHome, AValueLeftHalfTypedOnATabSwitchIsCheckedOnlyWhenTheFormUsesIt)
{
    const QString badDate = QStringLiteral("Error: Invalid Date entry!");
    struct Case
    {
        const char* name;
        QStringList typed;
        std::function<void()> away;
        std::optional<QString> message; // shown as the form is used, never before
        std::function<void()> use;
        const char* focused;
        QStringList texts; // the six text fields after the use
        int added;         // entries the use added to the log
    };
    const QStringList shortTime{"03/04/09", "5", "42:00", "8:24", "", ""};
    const Case cases[] = {
        {"a date left by Tab", {"12/"}, [this] { ClickTab(1); }, badDate, [] { WalkKeys({"<Tab>"}); }, "DateField",
         {"12/", "", "", "", "", ""}, 0},
        {"a date entered by Return", {"12/"}, [this] { ClickTab(3); }, badDate, [] { WalkKeys({"<Return>"}); },
         "DateField", {"12/", "", "", "", "", ""}, 0},
        {"a date left by a click", {"12/"}, [this] { ClickTab(6); }, badDate, [this] { ClickInto(w->RouteField); },
         "DateField", {"12/", "", "", "", "", ""}, 0},
        {"a time left by Tab", {"<Tab>", "r", "t", "5", "<Tab>", "42:0"}, [this] { ClickTab(1); }, std::nullopt,
         [] { WalkKeys({"<Tab>"}); }, "RouteField", shortTime, 0},
        {"a time entered by Return", {"<Tab>", "r", "t", "5", "<Tab>", "42:0"}, [this] { ClickTab(4); },
         std::nullopt, [] { WalkKeys({"<Return>"}); }, "DateField", {"03/04/09", "", "", "", "", ""}, 1},
        {"a date under an entry loaded from the Log", {"12/"}, [this] { ClickTab(1); }, std::nullopt,
         [this] { LogMenu(1, kModify); }, "DateField", {"03/02/09", "5", "40:00", "8:00", "Park", "B"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        ClickTab(0);
        w->ClearButton->Push();
        const int entries = Globals::numEntries;
        WalkKeys(c.typed);
        c.away();
        ClickTab(0);
        ASSERT_TRUE(prompts.Asked().isEmpty()) << "nothing was checked while the user was away";
        if (c.message)
            prompts.ExpectMsgBox(*c.message);
        c.use();
        QCoreApplication::processEvents();
        EXPECT_EQ(Focused(), QString::fromUtf8(c.focused));
        EXPECT_EQ(FormTexts(), c.texts);
        ASSERT_EQ(Globals::numEntries, entries + c.added);
        if (c.added > 0) {
            EXPECT_EQ(Globals::entry[entries], QStringLiteral("03/04/09\tTR\t5M\t42:00\t8:24\t\t"));
        }
        EXPECT_TRUE(prompts.Done());
    }
}

// Tab and Shift+Tab move among the form's own controls only: the recent list is worked by the
// mouse. Shift+Tab goes back from the date to the quick-date popup and from the sport box to the
// date; the fields from the category on take it as Tab.
TEST_F(KeyboardHome, RunsOfTabAndShiftTabStayAmongTheFormsFields)
{
    struct Run
    {
        const char* name;
        QStringList keys;
        const char* focused;
    };
    const Run runs[] = {
        {"Shift+Tab from the date", {"<BackTab>"}, "DateChoices"},
        {"Shift+Tab twice from the date", {"<BackTab>", "<BackTab>"}, "CommentField"},
        {"Shift+Tab three times from the date", {"<BackTab>", "<BackTab>", "<BackTab>"}, "DateField"},
        {"Tab from the quick-date popup", {"<BackTab>", "<Tab>"}, "DateField"},
        {"Shift+Tab in the empty sport box", {"<Tab>", "<BackTab>"}, "DateField"},
        {"Shift+Tab in the category box", {"<Tab>", "r", "<BackTab>"}, "DistanceField"},
        {"a workout and a round of the form",
         {"<Tab>", "r", "t", "5", "<Tab>", "40:00", "<Tab>", "<Tab>", "<Tab>", "<BackTab>", "<BackTab>", "<BackTab>",
          "<Tab>"},
         "SportField"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        ScriptedPrompts prompts;
        ClickTab(0);
        w->ClearButton->Push();
        for (const QString& key : run.keys) {
            WalkKeys({key});
            Platform::Control* owner = Platform::Control::Of(QApplication::focusWidget());
            ASSERT_NE(owner, nullptr) << "no control has the keyboard after " << key.toStdString();
            EXPECT_NE(owner, w->RecentEntriesListBox) << "Tab reached the recent list";
        }
        EXPECT_EQ(Focused(), QString::fromUtf8(run.focused));
        EXPECT_EQ(w->RecentEntriesListBox->ListIndex(), -1) << "no row of the recent list is current";
        EXPECT_TRUE(prompts.Done());
    }
    // With a sport chosen, Shift+Tab in the sport box goes back to the date as well.
    ScriptedPrompts prompts;
    ClickTab(0);
    w->ClearButton->Push();
    WalkKeys({"<Tab>", "r"});
    Click(w->SportField->lineEdit());
    ASSERT_EQ(Focused(), QStringLiteral("SportField"));
    WalkKeys({"<BackTab>"});
    EXPECT_EQ(Focused(), QStringLiteral("DateField"));
    EXPECT_EQ(w->SportField->Text(), QStringLiteral("Running"));
    // Should the recent list get the keyboard (older systems walk the focus through it), its current
    // row goes with the keyboard.
    w->RecentEntriesListBox->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_NE(w->RecentEntriesListBox->ListIndex(), -1);
    ClickInto(w->CommentField);
    EXPECT_EQ(w->RecentEntriesListBox->ListIndex(), -1);
    EXPECT_TRUE(prompts.Done());
}

// Every way an entry of the log comes into the form leaves the keyboard in the date field, its
// date all selected: a double click in the Log list's right-hand band as well as the item menus and
// the Journal's buttons.
TEST_F(KeyboardHome, AnEntryLoadedIntoTheFormHasTheKeyboardInItsDate)
{
    struct Load
    {
        const char* name;
        std::function<void()> load;
        const char* route;
    };
    const Load loads[] = {
        {"Log row, Modify", [this] { LogMenu(1, kModify); }, "Park"},
        {"Log row, Duplicate", [this] { LogMenu(2, kDuplicate); }, "Hills"},
        {"Recent row, Modify",
         [this] {
             ASSERT_TRUE(ItemMenu(w->RecentEntriesListBox, w->ItemListBox, w->RecentTimer,
                                  int(Globals::recentEntriesIndex.indexOf(0)), kModify));
         },
         "Forest road"},
        {"double click in the Log list's right-hand band",
         [this] {
             ClickTab(1);
             Listbox* list = w->LogListBox;
             const int row = int(Globals::logIndex.indexOf(1));
             const int bandX = list->viewport()->mapFrom(list, QPoint(list->Width() - 20, 0)).x();
             const QPoint band(bandX, list->rowViewportPosition(row) + list->rowHeight(row) / 2);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, band);
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, band);
         },
         "Park"},
        {"Journal, Modify",
         [this] {
             Globals::selectedEntry = 2;
             ClickTab(2);
             Click(w->DayModify);
         },
         "Hills"},
        {"Journal, Duplicate",
         [this] {
             Globals::selectedEntry = 0;
             ClickTab(2);
             Click(w->DayDuplicate);
         },
         "Forest road"},
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.name);
        ScriptedPrompts prompts;
        ClickTab(0);
        w->ClearButton->Push();
        ClickInto(w->CommentField);
        WalkKeys({"Easy"});
        load.load();
        ASSERT_EQ(w->TabPanel->Value(), 0);
        EXPECT_EQ(w->RouteField->Text(), QString::fromUtf8(load.route));
        EXPECT_EQ(Focused(), QStringLiteral("DateField"));
        WalkKeys({"3/5", "<Tab>"});
        EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/05/09")) << "the date typed replaced the entry's";
        EXPECT_EQ(Focused(), QStringLiteral("SportField"));
        EXPECT_TRUE(prompts.Done());
    }
}

// A dialog, popup or message raised from the form gives the keyboard back when it goes away: to the
// field the user was in, or to the field its command names.
TEST_F(KeyboardHome, WhatTheFormRaisedGivesTheKeyboardBackWhenItGoesAway)
{
    struct Raised
    {
        std::string name;
        Platform::EditField* KOVX::*from; // the field the user types in first
        std::function<void(ScriptedPrompts&)> raise;
        Platform::EditField* KOVX::*to; // where the keys go after
    };
    std::vector<Raised> cases = {
        {"Keyword, Add New, OK", &KOVX::CommentField,
         [this](ScriptedPrompts&) {
             PickRow(w->KeywordPopup, w->KeywordListBox, w->KeywordListBox->ListCount() - 1);
             ASSERT_TRUE(NewKeywordWindow()->isVisible());
             QTest::keyClicks(NewKeywordWindow()->KeywordAbbrevField->LineEditor(), QStringLiteral("HR"));
             QTest::keyClicks(NewKeywordWindow()->KeywordField->LineEditor(), QStringLiteral("Heart rate"));
             ClickButton(NewKeywordWindow()->KeywordAdd);
             ASSERT_EQ(Globals::numKeywords, 1);
             Globals::numKeywords = 0;
             w->FillKeywordListBox();
         },
         &KOVX::CommentField},
        {"Keyword, Add New, Cancel", &KOVX::CommentField,
         [this](ScriptedPrompts&) {
             PickRow(w->KeywordPopup, w->KeywordListBox, w->KeywordListBox->ListCount() - 1);
             ASSERT_TRUE(NewKeywordWindow()->isVisible());
             ClickButton(NewKeywordWindow()->KeywordCancel);
         },
         &KOVX::CommentField},
        {"Autofill, Memorize Info, Add", &KOVX::RouteField,
         [this](ScriptedPrompts&) {
             PickRow(w->AutofillPopup, w->AutofillListBox, w->AutofillListBox->ListCount() - 1);
             ASSERT_TRUE(NewAutofillWindow()->isVisible());
             QTest::keyClicks(NewAutofillWindow()->AutofillField->LineEditor(), QStringLiteral("Hills run"));
             ClickButton(NewAutofillWindow()->AutofillAdd);
             ASSERT_EQ(Globals::numRoutes, 2);
             Globals::numRoutes = 1;
             w->FillAutofillListBox();
         },
         &KOVX::RouteField},
        {"Autofill, Memorize Info, Cancel", &KOVX::RouteField,
         [this](ScriptedPrompts&) {
             PickRow(w->AutofillPopup, w->AutofillListBox, w->AutofillListBox->ListCount() - 1);
             ASSERT_TRUE(NewAutofillWindow()->isVisible());
             ClickButton(NewAutofillWindow()->AutofillCancel);
         },
         &KOVX::RouteField},
        {"Autofill, a workout applied", &KOVX::RouteField,
         [this](ScriptedPrompts&) { PickRow(w->AutofillPopup, w->AutofillListBox, 0); }, &KOVX::CommentField},
        {"the quick-date popup closed by Escape", &KOVX::RouteField,
         [this](ScriptedPrompts&) {
             Click(w->DateChoices);
             QCoreApplication::processEvents();
             QWidget* popup = QApplication::activePopupWidget();
             ASSERT_NE(popup, nullptr);
             WalkKeys({"<Escape>"});
             QCoreApplication::processEvents();
         },
         &KOVX::RouteField},
        {"a validation message", &KOVX::DateField,
         [](ScriptedPrompts& prompts) {
             prompts.ExpectMsgBox(QStringLiteral("Error: Too many separator characters in the Date field!"));
             WalkKeys({"<All>", "1/2/3/4", "<Tab>"});
         },
         &KOVX::DateField},
    };
    // A day chosen in the quick-date popup, by a click on its row or by the keys, from every field:
    // the date is written and the keys go on in the field the user was in.
    for (Platform::EditField* KOVX::*field : {&KOVX::DateField, &KOVX::DistanceField, &KOVX::TimeFIeld,
                                              &KOVX::PaceField, &KOVX::RouteField, &KOVX::CommentField}) {
        for (int byKeys = 0; byKeys < 2; ++byKeys) {
            cases.push_back({byKeys == 0 ? "the quick-date popup's Yesterday clicked, from "
                                         : "the quick-date popup's Monday chosen by Down and Return, from ",
                             field,
                             [this, byKeys](ScriptedPrompts&) {
                                 ChooseQuickDate(byKeys == 0 ? 1 : 2, byKeys == 1);
                                 ASSERT_EQ(w->DateField->Text(),
                                           QString::fromUtf8(byKeys == 0 ? "03/03/09" : "03/02/09"));
                             },
                             field});
        }
    }
    for (const Raised& c : cases) {
        SCOPED_TRACE(c.name + (c.name.ends_with(' ') ? (w->*c.from)->Name().toStdString() : std::string()));
        ScriptedPrompts prompts;
        ClickTab(0);
        w->ClearButton->Push();
        Platform::EditField* from = w->*c.from;
        ClickInto(from);
        WalkKeys({"5"});
        c.raise(prompts);
        EXPECT_EQ(Focused(), (w->*c.to)->Name()) << "the keyboard is back in the form";
        if (c.to == &KOVX::DateField) {
            WalkKeys({"<All>", "3/5"});
            EXPECT_EQ(w->DateField->Text(), QStringLiteral("3/5"));
        } else {
            WalkKeys({"7"});
            EXPECT_TRUE((w->*c.to)->Text().endsWith(u'7')) << (w->*c.to)->Text().toStdString();
        }
        EXPECT_TRUE(prompts.Done());
    }
}

// The prompts of the walk: every message is taken as read, every question answered with Cancel, no
// file chosen; what was shown is kept for a failure's report. Messages and questions are modal
// windows, as on screen, answered from their own event loop.
class WalkPrompts final : public Platform::Prompts
{
public:
    WalkPrompts() : previous_(Platform::SetPrompts(this)) {}
    ~WalkPrompts() override { Platform::SetPrompts(previous_); }
    WalkPrompts(const WalkPrompts&) = delete;
    WalkPrompts& operator=(const WalkPrompts&) = delete;

    QString last;
    int shown = 0; // messages and questions put so far

    // What the user does while the next messages are up, before answering.
    void Meanwhile(std::function<void()> action) { meanwhile_ = std::move(action); }

    void MsgBox(const QString& text) override
    {
        last = text;
        ++shown;
        ShowModallyUntilAnswered(text, meanwhile_);
    }
    bool OkCancel(const QString& text) override { return Asked(text); }
    bool YesNo(const QString& text) override { return Asked(text); }
    Platform::Choice Caution(const Platform::CautionDialog& dialog) override
    {
        last = dialog.message;
        ++shown;
        ShowModallyUntilAnswered(dialog.message, meanwhile_);
        return Platform::Choice::Cancel;
    }
    std::optional<QString> OpenFile(const Platform::FileRequest&) override { return std::nullopt; }
    std::optional<QString> SaveFile(const Platform::FileRequest&) override { return std::nullopt; }
    std::optional<QString> ChooseFolder(const Platform::FileRequest&) override { return std::nullopt; }
    std::optional<QColor> ChooseColor(const QColor&, const QString&) override { return std::nullopt; }
    bool PageSetup(QPrinter&) override { return false; }
    bool PrintDialog(QPrinter&) override { return false; }
    void Beep() override {}
    void ShowURL(const QUrl&) override {}

private:
    bool Asked(const QString& text)
    {
        last = text;
        ++shown;
        ShowModallyUntilAnswered(text, meanwhile_);
        return false;
    }
    Platform::Prompts* previous_;
    std::function<void()> meanwhile_;
};

// On the Data Entry tab a click on Enter or Clear acts as the key for it does (Return, Escape),
// whatever the field being left holds: the click takes no keyboard from the field, so nothing checks
// it in the middle of the press, and the click is never lost to a message. The messages are modal
// and the user lets go of the mouse button while one is up.
TEST_F(KeyboardHome, EnterAndClearClickedActAsReturnAndEscapeDo)
{
    const QStringList toTime{"<Tab>", "r", "t", "5", "<Tab>"};
    struct Typing
    {
        const char* name;
        QStringList keys;
    };
    const Typing typings[] = {
        {"a date up to its separator", {"<All>", "12/"}},
        {"a date that cannot be", {"<All>", "13/45"}},
        {"a date of too many separators", {"<All>", "1/2/3/4"}},
        {"a time whose seconds exceed 59", toTime + QStringList{"575"}},
        {"a time half typed", toTime + QStringList{"42:0"}},
        {"a pace of letters", toTime + QStringList{"<Tab>", "x"}},
        {"a whole time", toTime + QStringList{"40:00"}},
        {"a pace typed", toTime + QStringList{"<Tab>", "8:0"}},
    };
    struct Command
    {
        const char* name;
        Platform::PushButton* button;
        const char* key;
    };
    const Command commands[] = {{"Enter", w->SaveButton, "<Return>"}, {"Clear", w->ClearButton, "<Escape>"}};
    struct Outcome
    {
        int shown = 0;
        QString said;
        QStringList texts;
        QString focused;
        int added = 0;
        QString entered;
        std::string Describe() const
        {
            return std::to_string(shown) + " said (last \"" + said.toStdString() + "\"); texts " +
                   texts.join(u'|').toStdString() + "; keyboard in " + focused.toStdString() + "; " +
                   std::to_string(added) + " entered " + entered.toStdString();
        }
    };
    for (const Typing& typing : typings) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(command.name) + ", " + typing.name);
            Outcome outcomes[2];
            for (int byClick = 0; byClick < 2; ++byClick) {
                WalkPrompts prompts;
                ClickTab(0);
                w->ClearButton->Push();
                WalkKeys(typing.keys);
                const int entries = Globals::numEntries;
                if (byClick == 1)
                    ClickAsTheUserDoes(command.button, prompts);
                else
                    WalkKeys({QString::fromUtf8(command.key)});
                QCoreApplication::processEvents();
                Outcome& o = outcomes[byClick];
                o = {prompts.shown, prompts.last, FormTexts(), Focused(), Globals::numEntries - entries, {}};
                if (o.added > 0)
                    o.entered = Globals::entry[Globals::numEntries - 1];
            }
            EXPECT_EQ(outcomes[1].Describe(), outcomes[0].Describe()) << "the click did what the key does";
        }
    }
    EXPECT_EQ(dynamic_cast<Platform::PushButton*>(Platform::Control::Of(QApplication::focusWidget())), nullptr)
        << "a click left the keyboard on a button";
}

// A seeded walk of the window through a few hundred of the user's steps, chosen at random among tab
// switches, the Select menu, the pick lists and their dialogs answered with OK and Cancel, the item
// menus, the quick-date popup, Clear, Enter, double clicks in both lists, Tab and values typed in
// every field. After every step that leaves the Data Entry tab on show with no dialog up, a form
// field on show has the keyboard, and a key typed lands in it and nowhere else; Tab never stops in a
// value that leaving the field before has just computed. A failure names the seed and the step; the
// seed of STRIVELOG_WALK_SEED replays one walk.
class KeyboardWalk : public KeyboardHome
{
protected:
    using Step = std::pair<const char*, std::function<void()>>;

    unsigned Pick(unsigned count) { return unsigned(rng() % count); }

    bool DialogUp() const
    {
        return (Platform::SharedWindowExists<Dialogs::NewKeywordWindow>() && NewKeywordWindow()->isVisible()) ||
               (Platform::SharedWindowExists<Dialogs::NewAutofillWindow>() && NewAutofillWindow()->isVisible()) ||
               QApplication::activePopupWidget() != nullptr;
    }
    QList<Platform::EditField*> TextFields() const
    {
        return {w->DateField, w->DistanceField, w->TimeFIeld, w->PaceField, w->RouteField, w->CommentField};
    }
    // The form's fields, and the quick-date popup that the date field's Shift+Tab reaches.
    QList<Platform::Control*> FormFields() const
    {
        return {w->DateField, w->DateChoices, w->SportField, w->CategoryField, w->DistanceField,
                w->TimeFIeld, w->PaceField,   w->RouteField, w->CommentField};
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const Platform::EditField* field : TextFields())
            texts << field->Text();
        return texts;
    }

    // The steps of the user's own choosing, each one doing nothing where the window offers no
    // such step at that moment.
    std::vector<Step> Steps()
    {
        const auto onForm = [this] { return w->TabPanel->Value() == 0; };
        const auto typed = [this](const QStringList& values) { return values[Pick(unsigned(values.size()))]; };
        std::vector<Step> steps = {
            {"a tab clicked", [this] { ClickTab(int(Pick(7))); }},
            {"the Data Entry tab clicked", [this] { ClickTab(0); }},
            {"a Select menu command",
             [this] {
                 const char* items[] = {"SelectAll", "SelectRaces", "CriteriaMenu", "ShowSelectedMenu",
                                        "HighlightSelectedMenu"};
                 ChooseMenuItem("SelectMenu", items[Pick(5)]);
             }},
            {"Keyword, Add New, OK or Cancel",
             [this, onForm] {
                 Listbox* list = w->KeywordListBox;
                 if (!onForm() || list->Cell(list->ListCount() - 1, 0) != QLatin1String("   Add New"))
                     return;
                 PickRow(w->KeywordPopup, list, list->ListCount() - 1);
                 Dialogs::NewKeywordWindow* dialog = NewKeywordWindow();
                 if (Pick(2) == 0) {
                     QTest::keyClicks(dialog->KeywordAbbrevField->LineEditor(), QStringLiteral("K%1").arg(step));
                     QTest::keyClicks(dialog->KeywordField->LineEditor(), QStringLiteral("Key %1").arg(step));
                     ClickButton(dialog->KeywordAdd);
                 }
                 if (dialog->isVisible())
                     ClickButton(dialog->KeywordCancel);
             }},
            {"a keyword put into the comment",
             [this, onForm] {
                 if (onForm() && Globals::numKeywords > 0)
                     PickRow(w->KeywordPopup, w->KeywordListBox, int(Pick(unsigned(Globals::numKeywords))));
             }},
            {"Autofill, Memorize Info, Add or Cancel",
             [this, onForm] {
                 Listbox* list = w->AutofillListBox;
                 if (!onForm() || list->Cell(list->ListCount() - 1, 0) != QLatin1String("   Memorize Info"))
                     return;
                 PickRow(w->AutofillPopup, list, list->ListCount() - 1);
                 if (!Platform::SharedWindowExists<Dialogs::NewAutofillWindow>() || !NewAutofillWindow()->isVisible())
                     return;
                 Dialogs::NewAutofillWindow* dialog = NewAutofillWindow();
                 if (Pick(2) == 0) {
                     dialog->AutofillField->SetText(QString());
                     QTest::keyClicks(dialog->AutofillField->LineEditor(), QStringLiteral("Workout %1").arg(step));
                     ClickButton(dialog->AutofillAdd);
                 }
                 if (dialog->isVisible())
                     ClickButton(dialog->AutofillCancel);
             }},
            {"a memorized workout applied",
             [this, onForm] {
                 if (onForm() && Globals::numRoutes > 0)
                     PickRow(w->AutofillPopup, w->AutofillListBox, int(Pick(unsigned(Globals::numRoutes))));
             }},
            {"the quick-date popup, a day or Escape",
             [this, onForm] {
                 if (!onForm())
                     return;
                 // A day chosen by a click on its row, or by the keys; or the popup closed by Escape.
                 if (const unsigned how = Pick(3); how > 0) {
                     ChooseQuickDate(1 + int(Pick(7)), how == 1);
                     return;
                 }
                 Click(w->DateChoices);
                 QCoreApplication::processEvents();
                 QWidget* popup = QApplication::activePopupWidget();
                 if (popup == nullptr)
                     return;
                 for (unsigned down = Pick(4); down > 0; --down)
                     WalkKeys({"<Down>"});
                 WalkKeys({"<Escape>"});
                 QCoreApplication::processEvents();
             }},
            {"Clear clicked",
             [this, onForm] {
                 if (onForm())
                     Click(w->ClearButton);
             }},
            {"Enter or Modify clicked",
             [this, onForm] {
                 if (onForm())
                     Click(w->SaveButton);
             }},
            {"Return",
             [this, onForm] {
                 if (onForm() && QApplication::focusWidget() != nullptr)
                     WalkKeys({"<Return>"});
             }},
            {"a run of Tab and Shift+Tab",
             [this, onForm] {
                 // Any mix, from wherever the keyboard is: Shift+Tab goes back from the date and the
                 // sport box and is taken as Tab from the category on.
                 for (unsigned keys = 1 + Pick(4); keys > 0 && onForm() && QApplication::focusWidget() != nullptr;
                      --keys)
                     WalkKeys({Pick(3) == 0 ? "<BackTab>" : "<Tab>"});
             }},
            {"a tab switch in the middle of typing",
             [this, onForm, typed] {
                 auto* field =
                     onForm() ? dynamic_cast<Platform::EditField*>(Platform::Control::Of(QApplication::focusWidget()))
                              : nullptr;
                 if (field == nullptr)
                     return;
                 WalkKeys({typed({"1", "12/", "4:", "3/1", "x"})});
                 const QStringList texts = Texts();
                 const int start = field->SelStart();
                 const int length = field->SelLength();
                 const int shown = walkPrompts->shown;
                 const int away = 1 + int(Pick(6));
                 ClickTab(away);
                 // Keys typed on the Log or Select tab go where that tab has the keyboard.
                 if (away == 1 || away == 6) {
                     QWidget* focus = QApplication::focusWidget();
                     QTest::keyClicks(focus != nullptr ? focus : static_cast<QWidget*>(w), QStringLiteral("9"));
                 }
                 ClickTab(0);
                 EXPECT_EQ(walkPrompts->shown, shown) << "a message came up: " << walkPrompts->last.toStdString();
                 EXPECT_EQ(Texts(), texts) << "the form changed across the tab switch";
                 EXPECT_TRUE(field->HasFocus()) << "the keyboard left " << field->Name().toStdString();
                 EXPECT_EQ(field->SelStart(), start);
                 EXPECT_EQ(field->SelLength(), length);
             }},
            {"an entry list's item menu",
             [this] {
                 const int tab = w->TabPanel->Value();
                 if (tab != 0 && tab != 1)
                     return;
                 Listbox* list = tab == 0 ? w->RecentEntriesListBox : w->LogListBox;
                 if (list->ListCount() == 0)
                     return;
                 ItemMenu(list, tab == 0 ? w->ItemListBox : w->LogItemListBox, tab == 0 ? w->RecentTimer : w->LogTimer,
                          int(Pick(unsigned(list->ListCount()))), int(Pick(3)));
             }},
            {"a double click in an entry list",
             [this] {
                 const int tab = w->TabPanel->Value();
                 if (tab != 0 && tab != 1)
                     return;
                 Listbox* list = tab == 0 ? w->RecentEntriesListBox : w->LogListBox;
                 if (list->ListCount() == 0)
                     return;
                 const int row = int(Pick(unsigned(list->ListCount())));
                 const int x = Pick(2) == 0 ? 30 : list->viewport()->mapFrom(list, QPoint(list->Width() - 20, 0)).x();
                 const QPoint at(x, list->rowViewportPosition(row) + list->rowHeight(row) / 2);
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                 if (w->TabPanel->Value() == tab)
                     QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                 QCoreApplication::processEvents();
             }},
            {"a value typed into a field",
             [this, onForm, typed] {
                 if (!onForm())
                     return;
                 switch (Pick(8)) {
                 case 0:
                     ClickInto(w->DateField);
                     WalkKeys({"<All>", typed({"3/1", "3/2/09", "2/28", "3/4"})});
                     break;
                 case 1:
                     Click(w->SportField->lineEdit());
                     WalkKeys({"<All>", typed({"r", "c"})});
                     break;
                 case 2:
                     Click(w->CategoryField->lineEdit());
                     WalkKeys({typed({"t", "i", "r"})});
                     break;
                 case 3:
                     ClickInto(w->DistanceField);
                     WalkKeys({"<All>", typed({"5", "6", "10", "12.5"})});
                     break;
                 case 4:
                     ClickInto(w->TimeFIeld);
                     WalkKeys({"<All>", typed({"40:00", "42:00", "1:20:00"})});
                     break;
                 case 5:
                     ClickInto(w->PaceField);
                     WalkKeys({"<All>", typed({"8:00", "7:30", "6:40"})});
                     break;
                 case 6:
                     ClickInto(w->RouteField);
                     WalkKeys({typed({"Hills", " loop", "Park"})});
                     break;
                 default:
                     ClickInto(w->CommentField);
                     WalkKeys({typed({"Easy", " windy"})});
                     break;
                 }
             }},
            {"a value typed where the keyboard is",
             [this, onForm, typed] {
                 if (onForm() && QApplication::focusWidget() != nullptr)
                     WalkKeys({typed({"5", "40:00", "r", "t", "Hills", "3/2"})});
             }},
            // Alt alone or with a menu's letter in the middle of typing opens the menu bar and is
            // not leaving the field; the keys go on in it once the menus are closed.
            {"a menu opened by the keyboard in the middle of typing",
             [this, typed] {
                 auto* field = TypingIn();
                 if (field == nullptr)
                     return;
                 WalkKeys({typed({"1", "12/", "4:", "42:0", "3/1", "x"})});
                 const QStringList menuKeys = {"<Alt>", "<Alt+F>", "<Alt+E>", "<Alt+S>", "<Alt+C>", "<Alt+H>"};
                 NothingLeft(field, [this, &menuKeys] {
                     WalkKeys({menuKeys[Pick(unsigned(menuKeys.size()))]});
                     EXPECT_TRUE(MenuBarUp()) << "no menu opened";
                     EscapeTheMenus();
                 });
             }},
            // A popup's list opened in the middle of typing, the first opening included, is not
            // leaving the field: on the form the quick-date popup; on the Select and Graph tabs,
            // shown meanwhile, each of their popups.
            {"a popup opened in the middle of typing",
             [this, typed] {
                 auto* field = TypingIn();
                 if (field == nullptr)
                     return;
                 WalkKeys({typed({"1", "12/", "4:", "33", "575", "13/45", "x"})});
                 const QList<QComboBox*> popups = {w->DateChoices,    w->SelectSport,     w->SelectCategory,
                                                   w->SelectTime,     w->SelectRoute,     w->SelectComment,
                                                   w->SelectKeyword,  w->SelectAutofill,  w->GraphPeriodsPopup,
                                                   w->GraphTypePopup, w->GraphSportPopup, w->GraphPeriodPopup};
                 QComboBox* popup = popups[qsizetype(Pick(unsigned(popups.size())))];
                 NothingLeft(field, [this, popup] {
                     const int tab = popup == w->DateChoices ? 0 : popup->objectName().startsWith(u'G') ? 5 : 6;
                     if (tab != 0)
                         ClickTab(tab);
                     EXPECT_TRUE(OpenList(popup)) << popup->objectName().toStdString() << " did not open";
                     CloseList(popup);
                     if (tab != 0)
                         ClickTab(0);
                 });
             }},
            // A click on Enter or Clear with a value in the field being left that the form refuses
            // acts as Return or Escape does: Enter says what is wrong and leaves the keyboard in the
            // field, Clear empties the form. The click is never lost to a message put up by its press.
            {"Enter or Clear clicked on a refused value",
             [this, onForm, typed] {
                 if (!onForm())
                     return;
                 struct Refused
                 {
                     Platform::EditField* field;
                     QStringList values;
                 };
                 const Refused refused[] = {{w->DateField, {"12/", "13/45", "1/2/3/4"}},
                                            {w->TimeFIeld, {"575", "1:2:3:4", "abc"}}};
                 const Refused& r = refused[Pick(2)];
                 ClickInto(r.field);
                 // Leaving the field the keyboard was in may have kept it there.
                 if (!r.field->HasFocus())
                     return;
                 WalkKeys({"<All>", typed(r.values)});
                 const QString text = r.field->Text();
                 const int shown = walkPrompts->shown;
                 const int entries = Globals::numEntries;
                 if (Pick(2) == 0) {
                     ClickAsTheUserDoes(w->SaveButton, *walkPrompts);
                     EXPECT_GT(walkPrompts->shown, shown) << "Enter said nothing";
                     EXPECT_EQ(Globals::numEntries, entries) << "a refused value was entered";
                     EXPECT_TRUE(r.field->HasFocus()) << "the keyboard left " << r.field->Name().toStdString();
                     EXPECT_EQ(r.field->Text(), text);
                 } else {
                     ClickAsTheUserDoes(w->ClearButton, *walkPrompts);
                     EXPECT_EQ(walkPrompts->shown, shown) << "a message came up: " << walkPrompts->last.toStdString();
                     EXPECT_EQ(Texts(), (QStringList{QStringLiteral("03/04/09"), "", "", "", "", ""}))
                         << "the form was not cleared";
                     EXPECT_TRUE(w->DateField->HasFocus());
                 }
             }},
            // The same on the Select tab, with a time the criteria read: Select, Select More and
            // Select Fewer say why and select nothing, Select All and Select Reverse say it and run,
            // Clear Selection Criteria empties the form.
            {"a Select command clicked on a refused value",
             [this] {
                 ClickTab(6);
                 w->SelectClear->Push();
                 w->SelectTime->SetListIndex(3); // "Greater Than"
                 ClickInto(w->SelectTime1);
                 WalkKeys({"abc"});
                 Platform::PushButton* const buttons[] = {w->SelectSelect, w->SelectMore,    w->SelectFewer,
                                                          w->SelectAll,    w->SelectReverse, w->SelectClear};
                 const unsigned chosen = Pick(6);
                 const int shown = walkPrompts->shown;
                 ClickAsTheUserDoes(buttons[chosen], *walkPrompts);
                 EXPECT_EQ(walkPrompts->shown, shown + (chosen == 5 ? 0 : 1));
                 EXPECT_EQ(w->TabPanel->Value(), chosen >= 3 && chosen < 5 ? 1 : 6)
                     << buttons[chosen]->Name().toStdString() << " was lost";
                 if (chosen < 3) {
                     EXPECT_TRUE(w->SelectTime1->HasFocus());
                 }
                 if (chosen == 5) {
                     EXPECT_EQ(w->SelectTime1->Text(), QString());
                 }
                 w->SelectClear->Push();
             }},
        };
        return steps;
    }

    // The text field of the form that has the keyboard on the Data Entry tab, or nullptr.
    Platform::EditField* TypingIn() const
    {
        if (w->TabPanel->Value() != 0 || DialogUp())
            return nullptr;
        return dynamic_cast<Platform::EditField*>(Platform::Control::Of(QApplication::focusWidget()));
    }
    // Runs `away` (a menu, a popup) from the middle of typing in `field`: no message comes up, and
    // the form, the keyboard and the field's selection are as the user left them.
    void NothingLeft(Platform::EditField* field, const std::function<void()>& away)
    {
        const QStringList texts = Texts();
        const int start = field->SelStart();
        const int length = field->SelLength();
        const int shown = walkPrompts->shown;
        Platform::HandlerLog::Clear();
        away();
        EXPECT_EQ(walkPrompts->shown, shown) << "a message came up: " << walkPrompts->last.toStdString();
        EXPECT_EQ(FocusHandlersRun().filter(field->Name() + u'_'), QStringList{}) << "the field was left";
        EXPECT_EQ(Texts(), texts) << "the form changed";
        EXPECT_TRUE(field->HasFocus()) << "the keyboard left " << field->Name().toStdString();
        EXPECT_EQ(field->SelStart(), start);
        EXPECT_EQ(field->SelLength(), length);
    }

    // The rule after each step: on the Data Entry tab with no dialog up, a form field on show has the
    // keyboard, and a key typed lands in it and in no other field.
    void CheckTheKeyboardHasAHome(const QStringList& before, const QString& stepName)
    {
        QCoreApplication::processEvents();
        if (w->TabPanel->Value() != 0 || DialogUp())
            return;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no control has the keyboard";
        Platform::Control* owner = Platform::Control::Of(focus);
        ASSERT_TRUE(owner != nullptr && FormFields().contains(owner))
            << "the keyboard is in " << (owner != nullptr ? owner->Name() : focus->objectName()).toStdString();
        ASSERT_TRUE(owner->Widget()->isVisible() && owner->Widget()->isEnabled()) << owner->Name().toStdString();
        // Tab never stops in a value that leaving the field before has just computed.
        if (stepName == QLatin1String("a run of Tab and Shift+Tab")) {
            const QStringList after = Texts();
            for (qsizetype i = 1; i <= 3; ++i)
                EXPECT_FALSE(TextFields()[i] == owner && after[i] != before[i])
                    << owner->Name().toStdString() << " was computed as the keyboard passed";
        }
        auto* field = dynamic_cast<Platform::EditField*>(owner);
        if (field == nullptr || field == w->DateField)
            return;
        const QStringList texts = Texts();
        WalkKeys({"7"});
        const QStringList typed = Texts();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            Platform::EditField* other = TextFields()[i];
            const bool full = field->LimitText() > 0 && texts[i].size() >= field->LimitText();
            if (other == field)
                EXPECT_TRUE(typed[i] != texts[i] || typed[i] == QLatin1String("7") || full)
                    << "the key went nowhere from " << field->Name().toStdString();
            else
                EXPECT_EQ(typed[i], texts[i]) << "a key typed in " << field->Name().toStdString() << " reached "
                                              << other->Name().toStdString();
        }
    }

    void Walk(unsigned seed, int count)
    {
        rng.seed(seed);
        WalkPrompts prompts;
        walkPrompts = &prompts;
        ClickTab(0);
        w->ClearButton->Push();
        const std::vector<Step> steps = Steps();
        for (step = 0; step < count; ++step) {
            const Step& chosen = steps[Pick(unsigned(steps.size()))];
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + chosen.first +
                         " from " + Focused().toStdString() + " on tab " + std::to_string(w->TabPanel->Value()) +
                         " (last message: " + prompts.last.toStdString() + ")");
            const QStringList before = Texts();
            chosen.second();
            CheckTheKeyboardHasAHome(before, QString::fromUtf8(chosen.first));
            if (HasFailure())
                return;
        }
    }

    std::mt19937 rng;
    int step = 0;
    WalkPrompts* walkPrompts = nullptr;
};

TEST_F(KeyboardWalk, AfterEveryStepOfTheUserTheKeyboardHasAHomeInTheForm)
{
    if (const QByteArray seed = qgetenv("STRIVELOG_WALK_SEED"); !seed.isEmpty()) {
        Walk(seed.toUInt(), 400);
        return;
    }
    for (unsigned seed : {1U, 2U, 3U})
        Walk(seed, 300);
}

// Alt and a menu's underlined letter, in the middle of typing, opens that menu, and the field keeps
// its text: Escape closes the menu, a second Escape leaves the menu bar, and the keys go on in the
// field.
TEST_F(KeyboardHome, AltAndAMenusLetterOpensThatMenuAndTypesNothing)
{
    const struct
    {
        Qt::Key letter;
        const char* menu;
    } menus[] = {{Qt::Key_F, "FileMenu"},
                 {Qt::Key_E, "EditMenu"},
                 {Qt::Key_S, "SelectMenu"},
                 {Qt::Key_C, "ConfigureMenu"},
                 {Qt::Key_H, "HelpMenu"}};
    ScriptedPrompts prompts;
    ClickTab(0);
    w->ClearButton->Push();
    ClickInto(w->CommentField);
    WalkKeys({"x"});
    for (const auto& m : menus) {
        SCOPED_TRACE(m.menu);
        Key(m.letter, Qt::AltModifier);
        QCoreApplication::processEvents();
        QMenu* menu = MenuBar1Item(QLatin1String(m.menu))->menu();
        ASSERT_TRUE(menu->isVisible()) << "the menu did not open";
        EXPECT_EQ(QApplication::activePopupWidget(), menu);
        QTest::keyClick(menu, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(menu->isVisible());
        WalkKeys({"<Escape>"});
        QCoreApplication::processEvents();
        EXPECT_EQ(Focused(), QStringLiteral("CommentField"));
        EXPECT_EQ(w->CommentField->Text(), QStringLiteral("x"));
    }
    WalkKeys({"y"});
    EXPECT_EQ(w->CommentField->Text(), QStringLiteral("xy"));
    EXPECT_EQ(prompts.Beeps(), 0);
    EXPECT_TRUE(prompts.Done());
}

// A chord with Alt or Meta that opens no menu types nothing wherever the keyboard is, and beeps as a
// refused key does; the keys typed next go on. AltGr types its character: X11 reports it as its
// own modifier, Windows as Ctrl+Alt.
TEST_F(KeyboardHome, AChordThatOpensNoMenuTypesNothingAndBeepsButAltGrTypes)
{
    struct Chord
    {
        Qt::Key key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
    };
    const Chord altX{Qt::Key_X, "x", Qt::AltModifier};
    const Chord altShiftX{Qt::Key_X, "X", Qt::AltModifier | Qt::ShiftModifier};
    const Chord alt5{Qt::Key_5, "5", Qt::AltModifier};
    const Chord altY{Qt::Key_Y, "y", Qt::AltModifier};
    const Chord metaS{Qt::Key_S, "s", Qt::MetaModifier};
    const Chord altGrAt{Qt::Key_At, "@", Qt::GroupSwitchModifier};
    const Chord ctrlAltEuro{Qt::Key_E, "\u20ac", Qt::ControlModifier | Qt::AltModifier};

    const auto keys = [](const QStringList& steps) { return std::function<void()>([steps] { WalkKeys(steps); }); };
    const std::function<void()> inComment = [this] {
        ClickInto(w->CommentField);
        WalkKeys({"x"});
    };
    const auto halfTime = keys({"<Tab>", "r", "t", "5", "<Tab>", "42:0"});
    const auto comment = [this] { return w->CommentField->Text(); };
    const auto date = [this] { return w->DateField->Text(); };
    const auto time = [this] { return w->TimeFIeld->Text(); };
    const auto category = [this] { return w->CategoryField->Text(); };
    const struct
    {
        const char* name;
        std::function<void()> before;
        Chord chord;
        int beeps;
        QStringList after;
        std::function<QString()> read;
        const char* typed;
    } cases[] = {
        {"Alt+X in the comment", inComment, altX, 1, {"y"}, comment, "xy"},
        {"Alt+Shift+X in the comment", inComment, altShiftX, 1, {"y"}, comment, "xy"},
        {"Alt+5 in the comment", inComment, alt5, 1, {"y"}, comment, "xy"},
        {"Meta+S in the comment", inComment, metaS, 1, {"y"}, comment, "xy"},
        {"AltGr and the @ key in the comment", inComment, altGrAt, 0, {"y"}, comment, "x@y"},
        {"Ctrl+Alt+E, the euro sign of AltGr on Windows", inComment, ctrlAltEuro, 0, {"y"}, comment, "x\u20acy"},
        {"Alt+X in a time half typed", halfTime, altX, 1, {"0"}, time, "42:00"},
        {"Alt+X in a date half typed", keys({"12/"}), altX, 1, {"5"}, date, "12/5"},
        {"Alt+X in the category box", keys({"<Tab>", "r"}), altX, 1, {}, category, "Training"},
        {"Alt+Y on the closed quick-date popup", keys({"<BackTab>"}), altY, 1, {}, date, "03/04/09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        ClickTab(0);
        w->ClearButton->Push();
        c.before();
        const QString focused = Focused();
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), c.chord.key, QString::fromUtf8(c.chord.text),
                            c.chord.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts.Beeps(), c.beeps);
        EXPECT_EQ(Focused(), focused);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        WalkKeys(c.after);
        EXPECT_EQ(c.read(), QString::fromUtf8(c.typed));
        EXPECT_TRUE(prompts.Done());
    }
}

} // namespace
