// The press-and-hold item menus of the log list and the recent-entries list, driven by real mouse
// events on the lists' viewports. The 500 ms timer is fired from the test by running its action.

#include "lists/ItemMenus.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using Platform::Listbox;

namespace {

enum MenuRow {
    kDisplay = 0,
    kModify = 1,
    kDuplicate = 2,
    kDelete = 3,
};

class ItemMenusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        window = KOVX::Instance();
        ASSERT_TRUE(ShowActive(window));
        Globals::Reset();
        LogModel::SetStartingDate(1);
        Globals::prefs[Globals::kDateFormat] = 1;
        Globals::prefs[Globals::kDistConvert] = 1;
        Globals::sport[1] = {QStringLiteral("Running"), QStringLiteral("R"), QStringLiteral("M"), QStringLiteral("mpm"),
                             QStringLiteral("0.653/mi")};
        Globals::numSports = 1;
        window->FillSportsPopup();
        for (int d = 1; d <= 5; ++d) {
            Globals::entry.append(QStringLiteral("03/%1/06\tTR\t5.2\t41:30\t7:58\tRiver loop\tday %2")
                                      .arg(d, 2, 10, QLatin1Char('0'))
                                      .arg(d));
            Globals::selected.append(true);
        }
        Globals::numEntries = Globals::numSelected = 5;
        // Room for every entry in the recent list, however an earlier test left its height.
        const int rowHeight = window->RecentEntriesListBox->DefaultRowHeight();
        window->RecentEntriesListBox->SetHeight(7 * rowHeight + rowHeight / 2);
        window->FillLogListBox(-1);
        Globals::modifiedLog = false;
        window->SaveButton->SetCaption(QStringLiteral("Enter"));
        window->DateField->SetText(QStringLiteral("03/20/06"));
        ShowTab(1);
    }
    void TearDown() override
    {
        for (Listbox* menu : {window->LogItemListBox, window->ItemListBox}) {
            menu->SetVisible(false);
            menu->SetEnabled(false);
        }
        window->LogTimer->SetMode(0);
        window->RecentTimer->SetMode(0);
        window->LogListBox->SetListIndex(-1);
        window->RecentEntriesListBox->SetListIndex(-1);
        window->SaveButton->SetCaption(QStringLiteral("Enter"));
        Globals::Reset();
        window->FillLogListBox(-1);
    }

    void ShowTab(int tab)
    {
        window->TabPanel->SetValue(tab);
        QCoreApplication::processEvents();
    }
    // A point on row `row` of a list, in its viewport's coordinates.
    static QPoint OnRow(Listbox* list, int row, int x = 30)
    {
        return {x, list->rowViewportPosition(row) + list->rowHeight(row) / 2};
    }
    // The middle of row `row` of an open menu, in the viewport coordinates of its list.
    static QPoint MenuRowOnList(Listbox* list, Listbox* menu, int row)
    {
        const QPoint inMenu = menu->viewport()->mapTo(menu, OnRow(menu, row, menu->viewport()->width() / 2));
        const QPoint inList = inMenu + QPoint(menu->Left() - list->Left(), menu->Top() - list->Top());
        return list->viewport()->mapFrom(list, inList);
    }
    // Presses row `row` and holds the button until the list's timer fires.
    void PressAndHold(Listbox* list, Platform::Timer* timer, int row)
    {
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, OnRow(list, row));
        ASSERT_TRUE(timer->IsRunning());
        timer->Action();
        QCoreApplication::processEvents();
    }
    // Moves with the button down onto menu row `row` and releases it there.
    void ReleaseOnMenuRow(Listbox* list, Listbox* menu, int row)
    {
        const QPoint at = MenuRowOnList(list, menu, row);
        QTest::mouseMove(list->viewport(), at);
        EXPECT_EQ(menu->ListIndex(), row) << "the row under the pointer is highlighted";
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }

    KOVX* window = nullptr;
};

TEST_F(ItemMenusTest, HoldingAPressOpensTheMenuAtThePressWithDisplayHighlighted)
{
    Listbox* list = window->LogListBox;
    Listbox* menu = window->LogItemListBox;
    const QPoint press = OnRow(list, 2, 200);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, press);
    EXPECT_EQ(list->ListIndex(), 2) << "the pressed row is current (painted yellow) while the button is down";
    EXPECT_FALSE(menu->Visible()) << "nothing opens before the timer fires";
    EXPECT_EQ(window->LogTimer->Mode(), 1);

    const QPoint inList = list->viewport()->mapTo(list, press);
    const QPoint place =
        ItemMenus::MenuPlace(ItemMenus::ListKind::Log, QRect(list->Left(), list->Top(), list->Width(), list->Height()),
                             inList.x(), inList.y(), QSize(menu->Width(), menu->Height()));
    EXPECT_EQ(QPoint(menu->Left(), menu->Top()), place);

    window->LogTimer->Action();
    EXPECT_TRUE(menu->Visible());
    EXPECT_TRUE(menu->Enabled());
    EXPECT_EQ(menu->ListIndex(), kDisplay);
    EXPECT_LE(menu->rowViewportPosition(kDelete) + menu->rowHeight(kDelete), menu->viewport()->height())
        << "all four rows show whole";
    EXPECT_EQ(window->LogTimer->Mode(), 0);
    EXPECT_FALSE(window->LogTimer->IsRunning());

    // The highlighted row is full yellow; the others keep the plain background.
    QImage image(menu->Width(), 16, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        menu->PaintCell(painter, QRect(0, 0, image.width(), 8), kDisplay, 0);
        menu->PaintCell(painter, QRect(0, 8, image.width(), 8), kModify, 0);
    }
    EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(1, 9), QColor(Qt::white));

    // Released without moving: the pointer rests on "Display".
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, press);
    EXPECT_FALSE(menu->Visible());
    EXPECT_EQ(window->TabPanel->Value(), 2);
    EXPECT_EQ(Globals::selectedEntry, Globals::logIndex[2]);
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(ItemMenusTest, ReleaseOnAMenuRowRunsItOnThePressedEntry)
{
    const struct
    {
        bool logList;
        int menuRow;
        int tab;             // the tab shown afterwards
        const char* caption; // the "Enter" button's caption afterwards
    } cases[] = {
        {true, kDisplay, 2, "Enter"},  {true, kModify, 0, "Modify"},  {true, kDuplicate, 0, "Enter"},
        {false, kDisplay, 2, "Enter"}, {false, kModify, 0, "Modify"}, {false, kDuplicate, 0, "Enter"},
    };
    for (const auto& c : cases) {
        ShowTab(c.logList ? 1 : 0);
        window->SaveButton->SetCaption(QStringLiteral("Enter"));
        Globals::selectedEntry = -1;
        Listbox* list = c.logList ? window->LogListBox : window->RecentEntriesListBox;
        Listbox* menu = c.logList ? window->LogItemListBox : window->ItemListBox;
        Platform::Timer* timer = c.logList ? window->LogTimer : window->RecentTimer;
        const QList<int>& rows = c.logList ? Globals::logIndex : Globals::recentEntriesIndex;
        ASSERT_GE(rows.size(), 2);

        PressAndHold(list, timer, 1);
        ReleaseOnMenuRow(list, menu, c.menuRow);
        const QString where = QStringLiteral("%1 list, menu row %2").arg(c.logList ? "log" : "recent").arg(c.menuRow);
        EXPECT_EQ(window->TabPanel->Value(), c.tab) << where.toStdString();
        EXPECT_EQ(window->SaveButton->Caption(), QString::fromLatin1(c.caption)) << where.toStdString();
        EXPECT_EQ(Globals::selectedEntry, rows[1]) << where.toStdString();
        EXPECT_FALSE(menu->Visible()) << where.toStdString();
        EXPECT_EQ(list->ListIndex(), -1) << where.toStdString();
        EXPECT_EQ(Globals::numEntries, 5) << where.toStdString();
    }
}

TEST_F(ItemMenusTest, ModifyLoadsTheEntryAndDuplicateLoadsItWithTheFormsDate)
{
    const int k = Globals::logIndex[3];
    PressAndHold(window->LogListBox, window->LogTimer, 3);
    ReleaseOnMenuRow(window->LogListBox, window->LogItemListBox, kModify);
    EXPECT_EQ(window->TabPanel->Value(), 0);
    EXPECT_EQ(window->SaveButton->Caption(), QStringLiteral("Modify"));
    EXPECT_EQ(window->DateField->Text(), QStringLiteral("03/04/06"));
    EXPECT_EQ(window->TimeFIeld->Text(), QStringLiteral("41:30"));
    EXPECT_EQ(window->CommentField->Text(), QStringLiteral("day 4"));

    // Saving the form now replaces that entry in place.
    window->CommentField->SetText(QStringLiteral("day 4, windy"));
    window->SaveButton->Push();
    EXPECT_EQ(Globals::numEntries, 5);
    EXPECT_TRUE(Globals::entry[k].endsWith(QStringLiteral("\tday 4, windy")));
    EXPECT_EQ(window->SaveButton->Caption(), QStringLiteral("Enter"));

    // Duplicate from the recent list: the entry with the date the form shows, saved as a new one.
    ShowTab(0);
    window->DateField->SetText(QStringLiteral("03/20/06"));
    const int row = int(Globals::recentEntriesIndex.indexOf(1));
    ASSERT_GE(row, 0);
    PressAndHold(window->RecentEntriesListBox, window->RecentTimer, row);
    ReleaseOnMenuRow(window->RecentEntriesListBox, window->ItemListBox, kDuplicate);
    EXPECT_EQ(window->DateField->Text(), QStringLiteral("03/20/06"));
    EXPECT_EQ(window->CommentField->Text(), QStringLiteral("day 2"));
    EXPECT_EQ(window->SaveButton->Caption(), QStringLiteral("Enter"));
    window->SaveButton->Push();
    EXPECT_EQ(Globals::numEntries, 6);
    EXPECT_TRUE(Globals::entry[5].startsWith(QStringLiteral("03/20/06\tTR\t5.2"))) << Globals::entry[5].toStdString();
    // (The form works the pace out again from distance and time.)
    EXPECT_TRUE(Globals::entry[5].contains(QStringLiteral("\t41:30\t")) &&
                Globals::entry[5].endsWith(QStringLiteral("\tRiver loop\tday 2")))
        << Globals::entry[5].toStdString();
}

TEST_F(ItemMenusTest, ASecondLoadBindsTheFormToTheEntryItShows)
{
    // Each way: the entry held for Modify (row A), then a second load from another row (B), then
    // the button pressed as it reads. A "Modify" always replaces the entry shown, an "Enter" adds.
    struct Case
    {
        const char* name;
        bool recentList;  // the second load from the recent list (else the log list)
        bool doubleClick; // the second load by a double click in the log list's right band
        const char* caption;
        int entries;        // in the log afterwards
        const char* copied; // the new entry's date and comment ("" when none is added)
    };
    const Case cases[] = {
        {"log list, Duplicate", false, false, "Enter", 6, "03/04/06 day 2"},
        {"recent list, Duplicate", true, false, "Enter", 6, "03/04/06 day 2"},
        {"log list, double click", false, true, "Modify", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const QStringList before = Globals::entry.texts().mid(0, Globals::numEntries);
        const int rowA = int(Globals::logIndex.indexOf(3)); // day 4
        PressAndHold(window->LogListBox, window->LogTimer, rowA);
        ReleaseOnMenuRow(window->LogListBox, window->LogItemListBox, kModify);
        ASSERT_EQ(window->SaveButton->Caption(), QStringLiteral("Modify"));
        ASSERT_EQ(window->CommentField->Text(), QStringLiteral("day 4"));

        if (c.recentList) {
            const int rowB = int(Globals::recentEntriesIndex.indexOf(1)); // day 2
            PressAndHold(window->RecentEntriesListBox, window->RecentTimer, rowB);
            ReleaseOnMenuRow(window->RecentEntriesListBox, window->ItemListBox, kDuplicate);
        } else {
            ShowTab(1);
            const int rowB = int(Globals::logIndex.indexOf(1));
            if (c.doubleClick) {
                Listbox* list = window->LogListBox;
                const int bandX = list->viewport()->mapFrom(list, QPoint(list->Width() - 10, 0)).x();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, OnRow(list, rowB, bandX));
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, OnRow(list, rowB, bandX));
            } else {
                PressAndHold(window->LogListBox, window->LogTimer, rowB);
                ReleaseOnMenuRow(window->LogListBox, window->LogItemListBox, kDuplicate);
            }
        }
        ASSERT_EQ(window->TabPanel->Value(), 0);
        ASSERT_EQ(window->CommentField->Text(), QStringLiteral("day 2"));
        EXPECT_EQ(window->SaveButton->Caption(), QString::fromUtf8(c.caption));
        window->CommentField->SetFocus();
        window->CommentField->SetText(QStringLiteral("day 2"));
        ScriptedPrompts prompts;
        window->SaveButton->Push();
        EXPECT_TRUE(prompts.Done());

        const QStringList after = Globals::entry.texts().mid(0, Globals::numEntries);
        EXPECT_EQ(after.size(), c.entries);
        EXPECT_TRUE(after.contains(before[3])) << "the entry first held for Modify is untouched";
        EXPECT_EQ(after.filter(QStringLiteral("03/02/06\t")).size(), 1) << "the entry loaded second keeps its date";
        EXPECT_TRUE(after.filter(QStringLiteral("03/02/06\t")).value(0).endsWith(QStringLiteral("\tday 2")));
        EXPECT_EQ(after.filter(QStringLiteral("\tday 4")).size(), 1);
        const QString copied = QString::fromUtf8(c.copied);
        const QStringList dayTwo = after.filter(QStringLiteral("\tday 2"));
        if (!copied.isEmpty()) {
            ASSERT_EQ(dayTwo.size(), 2) << dayTwo.join(u'|').toStdString();
            EXPECT_TRUE(std::any_of(dayTwo.begin(), dayTwo.end(),
                                    [&](const QString& e) { return e.startsWith(copied.left(8) + u'\t'); }))
                << "the copy has the date the form showed: " << dayTwo.join(u'|').toStdString();
        } else {
            EXPECT_EQ(dayTwo.size(), 1) << "modified in place, not doubled";
        }
    }
}

TEST_F(ItemMenusTest, EscapeClosesAMenuLeftOpenAndLeavesTheForm)
{
    ShowTab(0);
    window->DistanceField->SetText(QStringLiteral("12"));
    window->RouteField->SetText(QStringLiteral("Hills"));
    window->RouteField->SetFocus();
    Listbox* list = window->RecentEntriesListBox;
    Listbox* menu = window->ItemListBox;
    PressAndHold(list, window->RecentTimer, 1);
    const QPoint outside = list->viewport()->mapFrom(list, QPoint(menu->Left() - list->Left() - 20, 5));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, outside);
    ASSERT_TRUE(menu->Visible()) << "released outside, the menu stays open";

    ScriptedPrompts prompts;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(menu->Visible());
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(window->DistanceField->Text(), QStringLiteral("12")) << "the form is not cleared";
    EXPECT_EQ(window->RouteField->Text(), QStringLiteral("Hills"));
    EXPECT_TRUE(prompts.Done());
    window->DistanceField->SetText(QString());
    window->RouteField->SetText(QString());
}

TEST_F(ItemMenusTest, ARecentRowPressedWhileTheDateFieldRefusesItsTextOpensNothing)
{
    ShowTab(0);
    Listbox* list = window->RecentEntriesListBox;
    window->DateField->SetFocus();
    window->DateField->SetText(QString());
    QTest::keyClicks(window->DateField->LineEditor(), QStringLiteral("1/2/3/4"));
    Globals::lastErrorMessage.clear();
    Globals::selectedEntry = -1;
    const QString tooMany = QStringLiteral("Error: Too many separator characters in the Date field!");
    const struct
    {
        const char* name;
        bool message;       // the date field says what is wrong (not again for the same fault)
        bool releaseOnList; // the button is let go over the message, or over the list
    } cases[] = {
        {"the message takes the release", true, false},
        {"the same fault again, released on the list", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        if (c.message)
            prompts.ExpectMsgBox(tooMany);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, OnRow(list, 1));
        EXPECT_TRUE(prompts.Done());
        EXPECT_TRUE(window->DateField->HasFocus()) << "the date field keeps the focus";
        // The pointer rests on the row as long as the list's timer takes, and longer.
        if (window->RecentTimer->IsRunning())
            window->RecentTimer->Action();
        QCoreApplication::processEvents();
        if (c.releaseOnList)
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, OnRow(list, 1));
        EXPECT_FALSE(window->ItemListBox->Visible()) << "no item menu is left under the pointer";
        EXPECT_EQ(list->ListIndex(), -1);
        EXPECT_EQ(window->TabPanel->Value(), 0);
        EXPECT_EQ(Globals::selectedEntry, -1);
        EXPECT_EQ(window->DateField->Text(), QStringLiteral("1/2/3/4"));
    }

    // Once the date is put right, a press on a row works as ever.
    window->DateField->SetText(QStringLiteral("03/20/06"));
    PressAndHold(list, window->RecentTimer, 1);
    EXPECT_TRUE(window->ItemListBox->Visible());
    ReleaseOnMenuRow(list, window->ItemListBox, kDisplay);
    EXPECT_EQ(window->TabPanel->Value(), 2);
    EXPECT_EQ(Globals::selectedEntry, Globals::recentEntriesIndex[1]);
}

// The form's fields live on the Data Entry tab: another tab chosen while one of them has the
// keyboard takes it away, so that nothing typed on the Log tab lands in a field out of sight. The
// field is not left: its check speaks neither at the tab click nor under a press on a Log row.
TEST_F(ItemMenusTest, AFormFieldGivesUpTheKeyboardWhenItsTabIsLeft)
{
    auto* bar = window->TabPanel->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    const auto clickTab = [bar](int tab) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCoreApplication::processEvents();
    };

    // A time typed, the Log tab clicked, and keys typed there.
    ShowTab(0);
    window->TimeFIeld->SetFocus();
    QTest::keyClicks(window->TimeFIeld->LineEditor(), QStringLiteral("40:00"));
    clickTab(1);
    ASSERT_EQ(window->TabPanel->Value(), 1);
    if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClicks(focus, QStringLiteral("99"));
    clickTab(0);
    EXPECT_EQ(window->TimeFIeld->Text(), QStringLiteral("40:00"));
    window->TimeFIeld->SetText(QString());

    // A date the form would refuse: no message at the tab click. A press and hold on a Log row
    // opens the row's menu as ever, and nothing stays open once the button is let go.
    window->DateField->SetFocus();
    window->DateField->SetText(QString());
    QTest::keyClicks(window->DateField->LineEditor(), QStringLiteral("1/2/3/4"));
    Globals::lastErrorMessage.clear();
    ScriptedPrompts noMessage;
    clickTab(1);
    ASSERT_EQ(window->TabPanel->Value(), 1);
    PressAndHold(window->LogListBox, window->LogTimer, 1);
    EXPECT_TRUE(window->LogItemListBox->Visible());
    ReleaseOnMenuRow(window->LogListBox, window->LogItemListBox, kDisplay);
    EXPECT_FALSE(window->LogItemListBox->Visible()) << "no item menu is left under the pointer";
    EXPECT_EQ(window->TabPanel->Value(), 2);
    EXPECT_TRUE(noMessage.Done());
    // Back on the form, the date is as the user left it, and leaving it checks it.
    clickTab(0);
    EXPECT_EQ(window->DateField->Text(), QStringLiteral("1/2/3/4"));
    EXPECT_TRUE(window->DateField->HasFocus());
    window->DateField->SetText(QStringLiteral("03/04/09"));
}

TEST_F(ItemMenusTest, ReleaseOnDeleteAsksTheCautionQuestionAndDeletesOnlyOnYes)
{
    const QString question = QStringLiteral("Are you sure you want to delete that entry?");
    for (bool logList : {true, false}) {
        ShowTab(logList ? 1 : 0);
        Listbox* list = logList ? window->LogListBox : window->RecentEntriesListBox;
        Listbox* menu = logList ? window->LogItemListBox : window->ItemListBox;
        Platform::Timer* timer = logList ? window->LogTimer : window->RecentTimer;
        const QList<int>& rows = logList ? Globals::logIndex : Globals::recentEntriesIndex;
        for (Platform::Choice answer : {Platform::Choice::Action, Platform::Choice::Alternate}) {
            Globals::modifiedLog = false;
            const int count = Globals::numEntries;
            const QString pressed = Globals::entry[rows[1]];
            PressAndHold(list, timer, 1);
            ScriptedPrompts prompts;
            prompts.ExpectCaution(question, answer);
            ReleaseOnMenuRow(list, menu, kDelete);
            ASSERT_TRUE(prompts.Done());
            EXPECT_EQ(prompts.Asked().last().caution.alternateCaption, QStringLiteral("Yes, delete the entry"));
            EXPECT_FALSE(menu->Visible());
            const bool deleted = answer == Platform::Choice::Alternate;
            EXPECT_EQ(Globals::numEntries, deleted ? count - 1 : count);
            EXPECT_EQ(Globals::entry.texts().contains(pressed), !deleted);
            EXPECT_EQ(Globals::modifiedLog, deleted);
            EXPECT_EQ(window->LogListBox->ListCount(), Globals::numEntries);
        }
    }
}

TEST_F(ItemMenusTest, AShortClickShowsTheEntryOnTheJournalAndNeverOpensTheMenu)
{
    for (bool logList : {true, false}) {
        ShowTab(logList ? 1 : 0);
        Listbox* list = logList ? window->LogListBox : window->RecentEntriesListBox;
        Platform::Timer* timer = logList ? window->LogTimer : window->RecentTimer;
        const QList<int>& rows = logList ? Globals::logIndex : Globals::recentEntriesIndex;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, OnRow(list, 0));
        EXPECT_FALSE(timer->IsRunning()) << "the release switches the timer off";
        EXPECT_FALSE((logList ? window->LogItemListBox : window->ItemListBox)->Visible());
        EXPECT_EQ(window->TabPanel->Value(), 2);
        EXPECT_EQ(Globals::selectedEntry, rows[0]);
        EXPECT_EQ(list->ListIndex(), -1);
    }
}

TEST_F(ItemMenusTest, PressesTheListKeepsForItselfOpenNoMenu)
{
    Listbox* list = window->LogListBox;
    // The rightmost 30 pixels (the scroll bar's band, shown or not) and below the last row.
    const int bandX = list->viewport()->mapFrom(list, QPoint(list->Width() - 10, 0)).x();
    const QPoint band = OnRow(list, 3, bandX);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, band);
    EXPECT_FALSE(window->LogTimer->IsRunning());
    EXPECT_EQ(list->ListIndex(), 3) << "the list makes the row current its own way";
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, band);
    EXPECT_EQ(window->TabPanel->Value(), 1);

    // A double click there loads the entry into the form with its own date: the Data Entry tab
    // shows, and the entry is not the one a "Modify" would replace.
    Globals::selectedEntry = -1;
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, band);
    EXPECT_EQ(window->TabPanel->Value(), 0);
    EXPECT_EQ(window->DateField->Text(), QStringLiteral("03/04/06"));
    EXPECT_EQ(window->CommentField->Text(), QStringLiteral("day 4"));
    EXPECT_EQ(window->SaveButton->Caption(), QStringLiteral("Enter"));
    EXPECT_EQ(Globals::selectedEntry, -1);
    EXPECT_EQ(list->ListIndex(), 3);

    for (bool logList : {true, false}) {
        ShowTab(logList ? 1 : 0);
        Listbox* pressed = logList ? window->LogListBox : window->RecentEntriesListBox;
        pressed->SetListIndex(-1);
        const QPoint below(30, pressed->viewport()->height() - 2);
        ASSERT_EQ(pressed->rowAt(below.y()), -1);
        QTest::mousePress(pressed->viewport(), Qt::LeftButton, {}, below);
        EXPECT_FALSE((logList ? window->LogTimer : window->RecentTimer)->IsRunning());
        QTest::mouseRelease(pressed->viewport(), Qt::LeftButton, {}, below);
        EXPECT_FALSE((logList ? window->LogItemListBox : window->ItemListBox)->Visible());
    }
}

TEST_F(ItemMenusTest, DraggingOffTheOpenMenuCancels)
{
    for (bool logList : {true, false}) {
        ShowTab(logList ? 1 : 0);
        Globals::selectedEntry = 4;
        Listbox* list = logList ? window->LogListBox : window->RecentEntriesListBox;
        Listbox* menu = logList ? window->LogItemListBox : window->ItemListBox;
        PressAndHold(list, logList ? window->LogTimer : window->RecentTimer, 0);
        const QPoint away(menu->Left() - list->Left() + menu->Width() + 40, 2);
        QTest::mouseMove(list->viewport(), list->viewport()->mapFrom(list, away));
        EXPECT_FALSE(menu->Visible());
        EXPECT_EQ(list->ListIndex(), -1);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->viewport()->mapFrom(list, away));
        // The log list does nothing; the recent list forgets the chosen entry.
        EXPECT_EQ(Globals::selectedEntry, logList ? 4 : -1);
        EXPECT_EQ(window->TabPanel->Value(), logList ? 1 : 0);
    }
}

TEST_F(ItemMenusTest, LeavingTheMenusPlaceBeforeItOpensStillOpensItWithNoEntryToActOn)
{
    Listbox* list = window->LogListBox;
    Listbox* menu = window->LogItemListBox;
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, OnRow(list, 1, 200));
    QTest::mouseMove(list->viewport(), OnRow(list, 1, 400));
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_TRUE(window->LogTimer->IsRunning()) << "the timer is left running";
    window->LogTimer->Action();
    EXPECT_TRUE(menu->Visible());

    // A release on "Delete" has no entry to delete: nothing is asked and nothing changes.
    Globals::selectedEntry = 3;
    ReleaseOnMenuRow(list, menu, kDelete);
    EXPECT_FALSE(menu->Visible());
    EXPECT_EQ(Globals::numEntries, 5);
    EXPECT_EQ(Globals::selectedEntry, 3);
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(ItemMenusTest, AMenuLeftOpenFollowsThePointerAndClosesWhenItLeaves)
{
    Listbox* list = window->LogListBox;
    Listbox* menu = window->LogItemListBox;
    PressAndHold(list, window->LogTimer, 1);
    const QPoint outside = list->viewport()->mapFrom(list, QPoint(menu->Left() - list->Left() - 20, 5));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, outside);
    EXPECT_TRUE(menu->Visible()) << "released outside, the menu stays open";
    EXPECT_EQ(window->TabPanel->Value(), 1);

    QTest::mouseMove(menu->viewport(), OnRow(menu, kDuplicate));
    EXPECT_EQ(menu->ListIndex(), kDuplicate);
    QTest::mouseMove(menu->viewport(), OnRow(menu, kModify));
    EXPECT_EQ(menu->ListIndex(), kModify);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(menu, &leave);
    EXPECT_FALSE(menu->Visible());
    EXPECT_FALSE(menu->Enabled());
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(Globals::numEntries, 5);
}

TEST_F(ItemMenusTest, ClickOnARecentMenuLeftOpenDeletesAfterOk)
{
    ShowTab(0);
    Listbox* list = window->RecentEntriesListBox;
    Listbox* menu = window->ItemListBox;
    const QString question = QStringLiteral("Are you sure you want to delete that entry?");
    for (bool ok : {false, true}) {
        const int k = Globals::recentEntriesIndex[1];
        const QString pressed = Globals::entry[k];
        PressAndHold(list, window->RecentTimer, 1);
        const QPoint outside = list->viewport()->mapFrom(list, QPoint(menu->Left() - list->Left() - 3, 2));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, outside);
        ASSERT_TRUE(menu->Visible());

        ScriptedPrompts prompts;
        prompts.ExpectOkCancel(question, ok);
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, OnRow(menu, kDelete));
        EXPECT_TRUE(prompts.Done());
        EXPECT_FALSE(menu->Visible());
        EXPECT_EQ(list->ListIndex(), -1);
        if (!ok) {
            EXPECT_EQ(Globals::numEntries, 5);
            EXPECT_FALSE(Globals::modifiedLog);
            continue;
        }
        EXPECT_EQ(Globals::numEntries, 4);
        EXPECT_EQ(Globals::numSelected, 4);
        EXPECT_FALSE(Globals::entry.texts().contains(pressed));
        EXPECT_EQ(Globals::selectedEntry, -1);
        EXPECT_TRUE(Globals::modifiedLog);
        EXPECT_EQ(window->LogListBox->ListCount(), 4) << "both lists are rebuilt";
        EXPECT_FALSE(Globals::recentEntriesIndex.contains(4));
    }
}

TEST_F(ItemMenusTest, DeletingAnUnselectedEntryKeepsTheSelectedCountAndTheLastEntryEmptiesTheLists)
{
    // Show All, Highlight Selected: entry 2 is shown though not selected.
    Globals::selected[2] = false;
    Globals::numSelected = 4;
    Globals::highlightSelected = true;
    window->FillLogListBox(-1);
    ShowTab(0);
    Listbox* list = window->RecentEntriesListBox;
    Listbox* menu = window->ItemListBox;
    const int row = int(Globals::recentEntriesIndex.indexOf(2));
    ASSERT_GE(row, 0);
    PressAndHold(list, window->RecentTimer, row);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {},
                        list->viewport()->mapFrom(list, QPoint(menu->Left() - list->Left() - 3, 2)));
    {
        ScriptedPrompts prompts;
        prompts.ExpectOkCancel(QStringLiteral("Are you sure you want to delete that entry?"), true);
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, OnRow(menu, kDelete));
    }
    EXPECT_EQ(Globals::numEntries, 4);
    EXPECT_EQ(Globals::numSelected, 4);

    // Down to one entry, then none: both lists end empty.
    while (Globals::numEntries > 1) {
        Globals::entry.removeAt(0);
        Globals::selected.removeAt(0);
        --Globals::numEntries;
    }
    Globals::numSelected = Globals::selected[0] ? 1 : 0;
    window->FillLogListBox(-1);
    PressAndHold(list, window->RecentTimer, 0);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {},
                        list->viewport()->mapFrom(list, QPoint(menu->Left() - list->Left() - 3, 2)));
    {
        ScriptedPrompts prompts;
        prompts.ExpectOkCancel(QStringLiteral("Are you sure you want to delete that entry?"), true);
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, OnRow(menu, kDelete));
    }
    EXPECT_EQ(Globals::numEntries, 0);
    EXPECT_EQ(window->LogListBox->ListCount(), 0);
    EXPECT_EQ(window->RecentEntriesListBox->ListCount(), 0);
}

TEST_F(ItemMenusTest, TheLogListNeverKeepsTheKeyboard)
{
    // On the Log tab the form's date field is out of sight and cannot take the focus: the list
    // lets go of it all the same.
    window->TabPanel->SetValue(1);
    window->LogListBox->SetFocus();
    EXPECT_FALSE(window->LogListBox->HasFocus());
    EXPECT_FALSE(window->DateField->HasFocus());
}

} // namespace
