// Where the keys go on the real window: back on the Data Entry tab the keyboard is in the field the
// user left, an entry loaded into the form puts it in the date field, and a dialog, popup or message
// raised from the form gives it back to the form when it goes away.

#include "app/App.h"
#include "app/Startup.h"
#include "dialogs/NewAutofillWindow.h"
#include "dialogs/NewKeywordWindow.h"
#include "scenarios/EntryFormWindow.h"
#include "platform/OsVersion.h"
#include "support/gui/MenuChoice.h"

#include <QTabBar>
#include <functional>
#include <memory>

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

    void ClickTab(int tab) const
    {
        auto* bar = w->TabPanel->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(w->TabPanel->Value(), tab);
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
    // The user's click on a dialog's button; the dialog goes away and the window under it comes
    // to the front again.
    static void ClickButton(Platform::PushButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<App> app;
};

// The Data Entry tab, left for another tab and shown again, gives the keyboard back to the field
// the user was in, with its selection: the keys typed next go on where the user left off.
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
    };
    for (const Away& away : aways) {
        for (const Typing& typing : typings) {
            SCOPED_TRACE(std::string(typing.name) + ", " + away.name);
            ScriptedPrompts prompts;
            ClickTab(0);
            w->ClearButton->Push();
            typing.before();
            const QString left = Focused();
            away.go();
            ASSERT_NE(w->TabPanel->Value(), 0);
            ClickTab(0);
            EXPECT_EQ(Focused(), left) << "the keyboard is back where the user left it";
            WalkKeys(typing.after);
            EXPECT_EQ((w->*typing.field)->Text(), QString::fromUtf8(typing.text));
            EXPECT_EQ(w->DateField->Text(), QString::fromUtf8(typing.date));
            EXPECT_TRUE(prompts.Done());
        }
    }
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
        const char* name;
        Platform::EditField* KOVX::*from; // the field the user types in first
        std::function<void(ScriptedPrompts&)> raise;
        Platform::EditField* KOVX::*to; // where the keys go after
    };
    const Raised cases[] = {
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
        {"the quick-date popup's Yesterday", &KOVX::RouteField,
         [this](ScriptedPrompts&) {
             Click(w->DateChoices);
             QCoreApplication::processEvents();
             QWidget* popup = QApplication::activePopupWidget();
             ASSERT_NE(popup, nullptr);
             WalkKeys({"<Down>", "<Return>"});
             QCoreApplication::processEvents();
             ASSERT_EQ(w->DateField->Text(), QStringLiteral("03/03/09"));
         },
         &KOVX::DateField},
        {"a validation message", &KOVX::DateField,
         [](ScriptedPrompts& prompts) {
             prompts.ExpectMsgBox(QStringLiteral("Error: Too many separator characters in the Date field!"));
             WalkKeys({"<All>", "1/2/3/4", "<Tab>"});
         },
         &KOVX::DateField},
    };
    for (const Raised& c : cases) {
        SCOPED_TRACE(c.name);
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


} // namespace
