// The entry form reached from the Log tab's item menus and typed into, as a user does: a Modify
// followed by a Duplicate of another row, a sport chosen after Clear, and a time retyped in an
// entry being modified. Each step ends with the log's own lines.

#include "mainwindow/KOVX.h"
#include "model/Clock.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using Platform::Listbox;

namespace {

enum MenuRow {
    kModify = 1,
    kDuplicate = 2,
};

class EntryFormScenario : public testing::Test
{
protected:
    void SetUp() override
    {
        Clock::SetNow(QDateTime(QDate(2009, 3, 4), QTime(10, 0)));
        w = KOVX::Instance();
        ASSERT_TRUE(ShowActive(w));
        Globals::Reset();
        LogModel::SetStartingDate(1);
        Globals::prefs[Globals::kDateFormat] = 1;
        Globals::prefs[Globals::kDistConvert] = 1;
        Globals::skipDateFormatCheck = false;
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
        Globals::sport[2] = {"Cycling", "C", "M", "mph", "0"};
        Globals::numSports = 2;
        w->FillSportsPopup();
        for (const char* line :
             {"03/01/09\tTR\t10M\t1:20:00\t8:00\tForest road\tA", "03/02/09\tTR\t5M\t40:00\t8:00\tPark\tB",
              "03/03/09\tTC\t30M\t1:30:00\t20.0\tHills\tC"}) {
            Globals::entry.append(QString::fromUtf8(line));
            Globals::selected.append(true);
        }
        Globals::numEntries = Globals::numSelected = 3;
        w->FillLogListBox(-1);
        w->TabPanel->SetValue(0);
        w->ClearButton->Push();
        Globals::modifiedLog = false;
    }
    void TearDown() override
    {
        w->LogItemListBox->SetVisible(false);
        w->LogTimer->SetMode(0);
        w->ClearButton->Push();
        Globals::Reset();
        w->FillLogListBox(-1);
        Clock::SetNow(std::nullopt);
    }

    QStringList Lines() const { return Globals::entry.texts().mid(0, Globals::numEntries); }

    static void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // On the Log tab, holds the row of `entry` until its menu opens and releases on `menuRow`.
    void LogMenu(int entry, int menuRow)
    {
        w->TabPanel->SetValue(1);
        QCoreApplication::processEvents();
        Listbox* list = w->LogListBox;
        Listbox* menu = w->LogItemListBox;
        const int row = int(Globals::logIndex.indexOf(entry));
        ASSERT_GE(row, 0);
        const QPoint press(30, list->rowViewportPosition(row) + list->rowHeight(row) / 2);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, press);
        w->LogTimer->Action();
        ASSERT_TRUE(menu->Visible());
        const QPoint inMenu =
            menu->viewport()->mapTo(menu, QPoint(menu->viewport()->width() / 2,
                                                 menu->rowViewportPosition(menuRow) + menu->rowHeight(menuRow) / 2));
        const QPoint at =
            list->viewport()->mapFrom(list, inMenu + QPoint(menu->Left() - list->Left(), menu->Top() - list->Top()));
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(w->TabPanel->Value(), 0);
    }

    KOVX* w = nullptr;
};

TEST_F(EntryFormScenario, ModifyThenDuplicateOfAnotherRowAddsACopyAndChangesNothingElse)
{
    ScriptedPrompts prompts;
    const QStringList before = Lines();
    LogMenu(0, kModify);
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Modify"));
    EXPECT_EQ(w->RouteField->Text(), QStringLiteral("Forest road"));
    LogMenu(1, kDuplicate);
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Enter")) << "a copy is entered, never modified";
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/01/09")) << "the copy takes the date the form showed";
    EXPECT_EQ(w->RouteField->Text(), QStringLiteral("Park"));
    Click(w->DateField->LineEditor());
    Key(Qt::Key_Return);
    EXPECT_EQ(Lines(),
              QStringList({before[0], QStringLiteral("03/01/09\tTR\t5M\t40:00\t8:00\tPark\tB"), before[1], before[2]}));
    EXPECT_TRUE(prompts.Done());
}

TEST_F(EntryFormScenario, TheSportTypedAfterClearIsTheSportInTheLog)
{
    ScriptedPrompts prompts;
    Click(w->DateField->LineEditor());
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("3/4"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("r"));
    Click(w->ClearButton);
    Click(w->DateField->LineEditor());
    Key(Qt::Key_Tab);
    Type(QStringLiteral("c"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("25"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("1:20:00"));
    Key(Qt::Key_Return);
    ASSERT_EQ(Globals::numEntries, 4);
    EXPECT_EQ(Lines().last(), QStringLiteral("03/04/09\tTC\t25M\t1:20:00\t18.8\t\t"));

    // The same with the sport corrected in its box: "r", then its text selected and "c" typed.
    Key(Qt::Key_Tab);
    Type(QStringLiteral("r"));
    Click(w->SportField->lineEdit());
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("c"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("25"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("1:20:00"));
    Key(Qt::Key_Return);
    ASSERT_EQ(Globals::numEntries, 5);
    EXPECT_EQ(Lines().last(), QStringLiteral("03/04/09\tTC\t25M\t1:20:00\t18.8\t\t"));
    EXPECT_TRUE(prompts.Done());
}

TEST_F(EntryFormScenario, ATimeRetypedThroughLogModifyChangesTheTimeOnly)
{
    ScriptedPrompts prompts;
    LogMenu(0, kModify);
    Click(w->DistanceField->LineEditor());
    Click(w->TimeFIeld->LineEditor());
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("1:04:00"));
    Key(Qt::Key_Return);
    ASSERT_EQ(Globals::numEntries, 3);
    EXPECT_EQ(Lines().first(), QStringLiteral("03/01/09\tTR\t10M\t1:04:00\t6:24\tForest road\tA"));
    EXPECT_TRUE(prompts.Done());
}

} // namespace
