// The main window as a whole: what building it runs, the one instance, the keyboard order, the
// stacking of the pop-up lists, the timers, the Return and Escape keys and the menu items.

#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "platform/HandlerLog.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// What ran while the window was built, taken before any test can touch the window.
QStringList g_builtWith;

// Builds the one window before any test runs and keeps the handler names logged while it was
// built, so every test reads the same build record whatever order the tests run in.
class BuildTheWindow : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Empties the log so that only the handlers run during the build are recorded.
        Platform::HandlerLog::Clear();
        // The first call builds the window; the next test checks that later calls build nothing.
        KOVX::Instance();
        // Keeps the calls now, before any test's actions add to the shared log.
        g_builtWith = Platform::HandlerLog::Calls();
    }
};

// Registering at static initialisation makes gtest run this environment's SetUp before the first
// test; gtest owns the environment, and the variable exists only to make the call.
[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new BuildTheWindow);

// The control that holds the keyboard focus now, by its name.
QString FocusedControl()
{
    // focusWidget() may be null or a widget with no control, and either case yields an empty name.
    Platform::Control* control = Platform::Control::Of(QApplication::focusWidget());
    return control != nullptr ? control->Name() : QString();
}

TEST(MainWindow, BuildingRunsOnlyTheFourOpenHandlers)
{
    QStringList ran = g_builtWith;
    // Sorted so that the check holds whatever order the four handlers ran in.
    ran.sort();
    EXPECT_EQ(ran, (QStringList{"DateChoices_Open", "PaceCalsImage_Open", "TabPanel_Open", "TotalsListBox_Open"}));
    KOVX* window = KOVX::Instance();
    EXPECT_EQ(window->TabPanel->Value(), 0);
    EXPECT_TRUE(window->isVisible());
}

TEST(MainWindow, SecondCallReturnsTheSameWindowAndBuildsNothing)
{
    KOVX* first = KOVX::Instance();
    Platform::HandlerLog::Clear();
    // Counts every widget of the application before the second call; an equal count afterwards
    // shows the call made none.
    const qsizetype widgets = QApplication::allWidgets().size();
    EXPECT_EQ(KOVX::Instance(), first);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    EXPECT_TRUE(Platform::HandlerLog::Calls().isEmpty());
}

TEST(MainWindow, TabKeyFollowsTheCreationOrder)
{
    KOVX* window = KOVX::Instance();
    // The window must be shown and active for focus changes and key clicks to reach its controls.
    ASSERT_TRUE(ShowActive(window));
    struct TabCase
    {
        int tab;
        QStringList order;
    };
    // Each order ends with its first name, so the walk must come back round to where it began: 13
    // stops and the return for tab 0, 18 stops and the return for tab 6.
    const TabCase cases[] = {
        {0,
         {"DateField", "SportField", "SaveButton", "ClearButton", "CategoryField", "DistanceField",
          "DistanceUnitsField", "TimeFIeld", "PaceField", "PaceUnitsField", "RouteField", "CommentField", "DateChoices",
          "DateField"}},
        {6,
         {"SelectSelect", "SelectClear", "SelectMore", "SelectFewer", "SelectAll", "SelectReverse", "Date1Field",
          "Date2Field", "SelectSport", "SelectCategory", "SelectTime", "SelectTime1", "SelectRoute", "SelectRouteField",
          "SelectComment", "SelectCommentField", "SelectKeyword", "SelectAutofill", "SelectSelect"}},
    };
    // A valid date, so that the date field may be left wherever the walk takes the keyboard. The
    // recent-entries list is worked by the mouse and is no stop of the Tab key.
    window->DateField->SetText(QStringLiteral("01/02/03"));
    for (const TabCase& c : cases) {
        window->TabPanel->SetValue(c.tab);
        // The first name is looked up by object name anywhere under the window; a missing name
        // stops this test.
        auto* first = qobject_cast<QWidget*>(window->findChild<QObject*>(c.order.first()));
        ASSERT_NE(first, nullptr);
        // The widget must be a Platform::Control for SetFocus to be called on it.
        dynamic_cast<Platform::Control*>(first)->SetFocus();
        QStringList walked{FocusedControl()};
        if (c.tab == 0) {
            // The entry form's key handlers steer Tab themselves (tests/entry checks that flow):
            // here the window's own chain is walked as Qt's Tab walks it.
            QWidget* widget = QApplication::focusWidget();
            // Walks until as many names are held as the expected order has, the starting control
            // included.
            while (walked.size() < c.order.size()) {
                widget = widget->nextInFocusChain();
                // Skips each widget that Tab skips: no tab focus, hidden, disabled, or one that
                // hands its focus to a proxy.
                if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible() || !widget->isEnabled() ||
                    widget->focusProxy() != nullptr)
                    continue;
                // When several widgets in a row of the chain belong to the same control, its name
                // is recorded once.
                Platform::Control* control = Platform::Control::Of(widget);
                if (control != nullptr && control->Name() != walked.last())
                    walked << control->Name();
            }
        } else {
            // One Tab press for each name after the first, since the starting control is already
            // in the list.
            for (qsizetype step = 1; step < c.order.size(); ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                walked << FocusedControl();
            }
        }
        EXPECT_EQ(walked, c.order) << "tab " << c.tab;
    }
    // Puts back tab 0 and the empty date for the tests that follow.
    window->TabPanel->SetValue(0);
    window->DateField->SetText(QString());
}

TEST(MainWindow, EachHiddenPopupListLiesAboveWhatItCovers)
{
    KOVX* window = KOVX::Instance();
    struct Cover
    {
        Platform::Listbox* list;
        int tab;
        std::vector<QWidget*> covered;
    };
    // Each case names a pop-up list, the tab whose page holds it, and the widgets it must be drawn
    // over.
    const Cover covers[] = {
        {window->ItemListBox, 0, {window->RecentEntriesListBox, window->RecentEntriesBackground}},
        {window->LogItemListBox, 1, {window->LogListBox, window->LogBackground}},
        {window->AutofillListBox, 0, {window->RouteField, window->CommentField, window->AutofillPopup}},
        {window->KeywordListBox, 0, {window->CommentField, window->KeywordPopup, window->ErrorMessage}},
    };
    ASSERT_TRUE(ShowActive(window));
    for (const Cover& c : covers) {
        SCOPED_TRACE(c.list->Name().toStdString());
        // Shows the list's tab, so its page is the one on screen.
        window->TabPanel->SetValue(c.tab);
        c.list->SetVisible(true);
        for (QWidget* below : c.covered) {
            // Both rectangles are in their parents' coordinates, and the overlap's centre is
            // looked up on the list's parent below.
            const QRect overlap = below->geometry().intersected(c.list->geometry());
            // With no overlap there is nothing covered, so the stacking check below would prove
            // nothing.
            ASSERT_FALSE(overlap.isEmpty()) << below->objectName().toStdString();
            QWidget* page = c.list->parentWidget();
            // childAt gives the topmost visible child at the point; a child of the list, such as
            // its viewport, also counts as the list lying on top.
            QWidget* top = page->childAt(overlap.center());
            EXPECT_TRUE(top == c.list || c.list->isAncestorOf(top)) << below->objectName().toStdString();
        }
        // Hides the list again, so the next case starts with all of them hidden.
        c.list->SetVisible(false);
    }
    window->TabPanel->SetValue(0);
}

TEST(MainWindow, TimersAreOffAndFireOnceHalfASecondAfterTheyStart)
{
    KOVX* window = KOVX::Instance();
    const struct
    {
        Platform::Timer* timer;
        const char* handler;
    } timers[] = {
        {window->LogTimer, "LogTimer_Action"},
        {window->RecentTimer, "RecentTimer_Action"},
        {window->LogOpenTimer, "LogOpenTimer_Action"},
    };
    for (const auto& t : timers) {
        // Each timer starts in mode 0 with a 500 ms period and is not running.
        EXPECT_EQ(t.timer->Mode(), 0);
        EXPECT_EQ(t.timer->Period(), 500);
        EXPECT_FALSE(t.timer->IsRunning());
    }
    Platform::HandlerLog::Clear();
    // 700 ms is longer than one 500 ms period, so a timer already running would have fired by now.
    QTest::qWait(700);
    for (const auto& t : timers)
        EXPECT_EQ(Platform::HandlerLog::Count(QString::fromLatin1(t.handler)), 0) << t.handler << " fired unstarted";

    for (const auto& t : timers)
        t.timer->SetMode(1);
    // 200 ms is short of the 500 ms period, so no action may have run yet.
    QTest::qWait(200);
    for (const auto& t : timers)
        EXPECT_EQ(Platform::HandlerLog::Count(QString::fromLatin1(t.handler)), 0) << t.handler << " fired early";
    for (const auto& t : timers)
        QTRY_COMPARE(Platform::HandlerLog::Count(QString::fromLatin1(t.handler)), 1);
    // 1200 ms more spans over two further periods, so a repeating timer would push a count past 1.
    QTest::qWait(1200);
    for (const auto& t : timers) {
        EXPECT_EQ(Platform::HandlerLog::Count(QString::fromLatin1(t.handler)), 1) << t.handler << " fired again";
        // After its one firing each timer is back in mode 0.
        EXPECT_EQ(t.timer->Mode(), 0);
    }
    // What the timers' actions opened or filled is put back, for the cases that run after this one.
    for (Platform::Listbox* menu : {window->ItemListBox, window->LogItemListBox}) {
        // Hides and deselects each menu the timer actions may have opened.
        menu->SetVisible(false);
        menu->SetListIndex(-1);
    }
    window->DateField->SetText(QString());
}

TEST(MainWindow, ReturnAndEscapePushTheButtonsOfTheTabShown)
{
    KOVX* window = KOVX::Instance();
    ASSERT_TRUE(ShowActive(window));
    Platform::HandlerLog::Clear();
    // An item menu left open (by a timer fired earlier) would take Escape for itself.
    for (Platform::Listbox* menu : {window->ItemListBox, window->LogItemListBox})
        menu->SetVisible(false);
    window->TabPanel->SetValue(0);
    window->DateField->SetFocus();
    {
        // The form was never cleared: its empty date is refused, and says so.
        ScriptedPrompts prompts;
        // Return pushes Save on the uncleared form, whose empty date is refused with this message
        // box.
        prompts.ExpectMsgBox(QStringLiteral("Error: Invalid Date entry!"));
        QTest::keyClick(window->DateField->LineEditor(), Qt::Key_Return);
        // Done() confirms that the scripted message box did appear.
        EXPECT_TRUE(prompts.Done());
    }
    QTest::keyClick(window->DateField->LineEditor(), Qt::Key_Escape);
    // One Return and one Escape pushed Save and Clear once each.
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("SaveButton_Action")), 1);
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("ClearButton_Action")), 1);

    window->TabPanel->SetValue(6);
    window->Date1Field->SetFocus();
    // On tab 6 the same key pushes the Select tab's own button.
    QTest::keyClick(window->Date1Field->LineEditor(), Qt::Key_Return);
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("SelectSelect_Action")), 1);
    // Selecting ends on the "Log" tab; Escape is tried back on the "Select" tab.
    EXPECT_EQ(window->TabPanel->Value(), 1);
    // Escape acts on the shown tab's buttons, so tab 6 is shown again first.
    window->TabPanel->SetValue(6);
    window->Date1Field->SetFocus();
    QTest::keyClick(window->Date1Field->LineEditor(), Qt::Key_Escape);
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("SelectClear_Action")), 1);
    // Save's count is still 1: Return and Escape on tab 6 never reached tab 0's buttons.
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("SaveButton_Action")), 1) << "only the shown tab's buttons";

    // The second date field is one line, like the first: Return selects.
    window->TabPanel->SetValue(6);
    window->Date2Field->SetFocus();
    // "1/2" is typed first, so Return comes from a field that holds text.
    QTest::keyClicks(window->Date2Field->LineEditor(), QStringLiteral("1/2"));
    QTest::keyClick(window->Date2Field->LineEditor(), Qt::Key_Return);
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("SelectSelect_Action")), 2);
    // The select action switched tabs again, so tab 6 is shown before the next checks.
    window->TabPanel->SetValue(6);

    // A date field takes a year typed in full and one character more, and no twelfth.
    window->Date1Field->SetFocus();
    // Twelve characters are typed: "12/31/2006" is ten, one more "9" makes eleven, and the twelfth
    // is refused.
    QTest::keyClicks(window->Date1Field->LineEditor(), QStringLiteral("12/31/200699"));
    EXPECT_EQ(window->Date1Field->Text(), QStringLiteral("12/31/20069"));
    // Empties both date fields and goes back to tab 0 for the tests that follow.
    window->Date1Field->SetText(QString());
    window->Date2Field->SetText(QString());
    window->TabPanel->SetValue(0);
}

TEST(MainWindow, MenuItemAccessorsReturnTheSharedMenuBarsItems)
{
    KOVX* window = KOVX::Instance();
    // The window shows the application's shared menu bar, not a bar of its own.
    EXPECT_EQ(window->menuBar(), MenuBar1());
    const struct
    {
        // A pointer to a const member function of KOVX that returns the item.
        QAction* (KOVX::*accessor)() const;
        const char* name;
    } items[] = {
        {&KOVX::FileMenu, "FileMenu"},
        {&KOVX::NewMenu, "NewMenu"},
        {&KOVX::FileOpen, "FileOpen"},
        {&KOVX::MergeMenu, "MergeMenu"},
        {&KOVX::UntitledSeparator1, "UntitledSeparator1"},
        {&KOVX::FileSave, "FileSave"},
        {&KOVX::SaveAsMenu, "SaveAsMenu"},
        {&KOVX::RevertMenu, "RevertMenu"},
        {&KOVX::UntitledSeparator2, "UntitledSeparator2"},
        {&KOVX::PageSetupMenu, "PageSetupMenu"},
        {&KOVX::PrintMenu, "PrintMenu"},
        {&KOVX::UntitledSeparator0, "UntitledSeparator0"},
        {&KOVX::FileQuit, "FileQuit"},
        {&KOVX::QuitNoSaveMenu, "QuitNoSaveMenu"},
        {&KOVX::EditMenu, "EditMenu"},
        {&KOVX::EditUndo, "EditUndo"},
        {&KOVX::UntitledMenu1, "UntitledMenu1"},
        {&KOVX::EditCut, "EditCut"},
        {&KOVX::EditCopy, "EditCopy"},
        {&KOVX::EditPaste, "EditPaste"},
        {&KOVX::EditClear, "EditClear"},
        {&KOVX::UntitledMenu0, "UntitledMenu0"},
        {&KOVX::EditSelectAll, "EditSelectAll"},
        {&KOVX::SelectMenu, "SelectMenu"},
        {&KOVX::SelectRaces, "SelectRaces"},
        {&KOVX::CriteriaMenu, "CriteriaMenu"},
        {&KOVX::UntitledSeparator, "UntitledSeparator"},
        {&KOVX::ShowSelectedMenu, "ShowSelectedMenu"},
        {&KOVX::HighlightSelectedMenu, "HighlightSelectedMenu"},
        {&KOVX::ConfigureMenu, "ConfigureMenu"},
        {&KOVX::SportsMenu, "SportsMenu"},
        {&KOVX::PrefsMenu, "PrefsMenu"},
        {&KOVX::CaloriesMenu, "CaloriesMenu"},
        {&KOVX::UntitledSeparator3, "UntitledSeparator3"},
        {&KOVX::DefaultLogMenu, "DefaultLogMenu"},
        {&KOVX::LogFolderMenu, "LogFolderMenu"},
        {&KOVX::PictFolderMenu, "PictFolderMenu"},
        {&KOVX::PalmFolderMenu, "PalmFolderMenu"},
        {&KOVX::HelpMenu, "HelpMenu"},
        {&KOVX::VersionMenu, "VersionMenu"},
        {&KOVX::FeedbackMenu, "FeedbackMenu"},
        {&KOVX::AboutMenu, "AboutMenu"},
    };
    for (const auto& item : items) {
        QAction* action = (window->*item.accessor)();
        ASSERT_NE(action, nullptr) << item.name;
        // The accessor's item must be the same object that the shared bar finds under that name.
        EXPECT_EQ(action, MenuBar1Item(QString::fromLatin1(item.name))) << item.name;
        // The item's object name matches the name in the table.
        EXPECT_EQ(action->objectName(), QString::fromLatin1(item.name));
    }
    // 1001 gives the "UpdateMenu" item and 7 gives none.
    EXPECT_EQ(window->UpdateMenu(1001), MenuBar1Item(QStringLiteral("UpdateMenu")));
    EXPECT_EQ(window->UpdateMenu(7), nullptr);
    // The print item retitled through the window is the application's item.
    const QString before = window->PrintMenu()->text();
    // A text set through the window shows up in the application's item, so both are one object.
    window->PrintMenu()->setText(QStringLiteral("Print Journal"));
    EXPECT_EQ(MenuBar1Item(QStringLiteral("PrintMenu"))->text(), QStringLiteral("Print Journal"));
    // Gives the print item back its earlier text.
    window->PrintMenu()->setText(before);
}

TEST(MainWindow, RightAfterBuildingTheFormAndListsAreEmptyAndTheMenusHidden)
{
    KOVX* window = KOVX::Instance();
    EXPECT_EQ(window->CategoryField->Text(), QStringLiteral("Training"));
    EXPECT_EQ(window->DistanceUnitsField->Text(), QString());
    EXPECT_EQ(window->ErrorMessage->Text(), QString());
    for (Platform::Listbox* list :
         {window->ItemListBox, window->LogItemListBox, window->AutofillListBox, window->KeywordListBox})
        EXPECT_FALSE(list->Visible()) << list->Name().toStdString();
    EXPECT_EQ(window->GraphPeriodsPopup->Text(), QStringLiteral("5"));
    EXPECT_EQ(window->GraphTypePopup->Text(), QStringLiteral("Time"));
    EXPECT_EQ(window->GraphPeriodPopup->Text(), QStringLiteral("Weeks"));
    // The graph's sport list is still empty right after building.
    EXPECT_EQ(window->GraphSportPopup->ListCount(), 0);
}

TEST(MainWindow, EveryTabDrawsIntoAPicture)
{
    KOVX* window = KOVX::Instance();
    ASSERT_TRUE(ShowActive(window));
    // One row in each list, so the Log and recent-entries tabs draw contents, not bare lists.
    window->LogListBox->AddRow({"01/02/06", "  R", "6.2", "45:10", "7:17", "River loop", "easy"});
    window->RecentEntriesListBox->AddRow({"01/02/06", "  R", "6.2", "45:10", "7:17", "River loop", "easy"});
    const QString folder = QDir::temp().filePath(QStringLiteral("strivelog-window"));
    // mkpath creates the folder, or leaves it as it is when it already exists.
    QDir().mkpath(folder);
    for (int tab = 0; tab < window->TabPanel->PanelCount(); ++tab) {
        window->TabPanel->SetValue(tab);
        // Renders the window as it now shows, with the current tab's page.
        const QImage image = window->grab().toImage();
        EXPECT_FALSE(image.isNull());
        // Each tab is saved as "tab<n>.png"; a failed save fails the test.
        EXPECT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("tab%1.png").arg(tab))));
    }
    // Removes the added rows, so later tests see empty lists.
    window->LogListBox->DeleteAllRows();
    window->RecentEntriesListBox->DeleteAllRows();
    window->TabPanel->SetValue(0);
}

TEST(WindowDesign, WindowIsTitledAndKeepsItsDesignSizeAsItsLeast)
{
    KOVX* window = KOVX::Instance();
    EXPECT_EQ(window->Title(), QStringLiteral("Strivelog"));
    EXPECT_EQ(window->Width(), 640);
    EXPECT_EQ(window->Height(), 480);
    EXPECT_EQ(window->menuBar(), MenuBar1());
    // A size below the design size is asked for; width and height stay at 640 by 480 at least.
    window->resize(300, 200);
    EXPECT_GE(window->Width(), 640);
    EXPECT_GE(window->Height(), 480);
    // The tab panel fills the whole window.
    EXPECT_EQ(window->TabPanel->Width(), window->Width());
    EXPECT_EQ(window->TabPanel->Height(), window->Height());
    // Sizes above the design size are taken exactly, and the panel follows to fill 800 by 600 from
    // the origin.
    window->SetWidth(800);
    window->SetHeight(600);
    EXPECT_EQ(window->Width(), 800);
    EXPECT_EQ(window->Height(), 600);
    EXPECT_EQ(
        QRect(window->TabPanel->Left(), window->TabPanel->Top(), window->TabPanel->Width(), window->TabPanel->Height()),
        QRect(0, 0, 800, 600));
    // Back to the design size, for the cases that run after this one.
    window->SetWidth(640);
    // Back at 640 by 480, the design size, for the tests that follow.
    window->SetHeight(480);
}

} // namespace
