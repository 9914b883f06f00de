// The "Log" tab on the shown window at its own size: the count line under the list, and the
// double click in the list's right band whether or not the scroll bar shows.

#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using Platform::Listbox;

namespace {

class LogTab : public testing::Test
{
protected:
    void SetUp() override
    {
        window = KOVX::Instance();
        ASSERT_TRUE(ShowActive(window));
        window->SetWidth(640);
        window->SetHeight(480);
        Globals::Reset();
        LogModel::SetStartingDate(1);
        Globals::prefs[Globals::kDateFormat] = 1;
        Globals::sport[1] = {QStringLiteral("Running"), QStringLiteral("R"), QStringLiteral("M"), QStringLiteral("mpm"),
                             QStringLiteral("0")};
        Globals::numSports = 1;
        window->FillSportsPopup();
        window->SaveButton->SetCaption(QStringLiteral("Enter"));
    }
    void TearDown() override
    {
        window->LogListBox->SetListIndex(-1);
        window->TabPanel->SetValue(0);
        Globals::Reset();
        window->FillLogListBox(-1);
    }

    void Load(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int day = 1 + i % 28;
            const int month = 1 + (i / 28) % 12;
            Globals::entry.append(QStringLiteral("%1/%2/06\tTR\t5.2M\t41:30\t7:58\tRiver loop\tentry %3")
                                      .arg(month, 2, 10, QLatin1Char('0'))
                                      .arg(day, 2, 10, QLatin1Char('0'))
                                      .arg(i));
            Globals::selected.append(true);
        }
        Globals::numEntries = Globals::numSelected = count;
        window->FillLogListBox(-1);
        window->TabPanel->SetValue(1);
        QCoreApplication::processEvents();
    }

    static void Unload()
    {
        Globals::entry.clear();
        Globals::selected.clear();
        Globals::numEntries = Globals::numSelected = 0;
    }

    KOVX* window = nullptr;
    ScriptedPrompts prompts;
};

TEST_F(LogTab, TheCountLineStandsUnderTheLastRowInsideTheWindow)
{
    for (int height : {480, 481, 490, 500, 517, 600}) {
        SCOPED_TRACE(height);
        window->SetHeight(height);
        Load(200);
        const Listbox* list = window->LogListBox;
        const int listBottom = list->Top() + list->Height();
        EXPECT_GE(window->LogCount->Top(), listBottom) << "not drawn over the list's last row";
        // Its text shows whole above the window's bottom edge.
        const int textHeight = QFontMetrics(window->LogCount->font()).height();
        EXPECT_LE(window->LogCount->Top() + textHeight, window->TabPanel->Height());
        EXPECT_EQ(window->LogCount->Text(), QStringLiteral("Displaying all 200 entries"));
        Unload();
    }
}

TEST_F(LogTab, ADoubleClickInTheRightBandLoadsTheEntryWithOrWithoutAScrollBar)
{
    for (int count : {3, 200}) {
        SCOPED_TRACE(count);
        Load(count);
        Listbox* list = window->LogListBox;
        ASSERT_EQ(list->verticalScrollBar()->isVisible(), count > 3);
        // The band is the list's rightmost 30 pixels; its blank strip right of the Comment column
        // (no scroll bar) and its part over the Comment column both load the row.
        const int last = list->ListCount() - 1;
        const QRect row = list->visualRect(list->model()->index(last, 6));
        const int columnsEnd = row.right();
        const int bandStart = list->viewport()->mapFrom(list, QPoint(list->Width() - 30, 0)).x();
        QList<int> xs{qMax(bandStart + 1, columnsEnd - 3)};
        if (columnsEnd + 2 < list->viewport()->width())
            xs << columnsEnd + 2;
        if (count == 3) {
            ASSERT_EQ(xs.size(), 2) << "a blank strip beside the last column";
        }
        for (int x : xs) {
            SCOPED_TRACE(x);
            window->TabPanel->SetValue(1);
            window->DateField->SetText(QStringLiteral("12/31/06"));
            window->CommentField->SetText(QString());
            const QPoint at(x, row.center().y());
            // A double click as the user makes it: a click, then the second press.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
            EXPECT_EQ(window->TabPanel->Value(), 0) << "the Data Entry tab shows";
            EXPECT_EQ(window->CommentField->Text(), QStringLiteral("entry %1").arg(last));
            EXPECT_EQ(window->SaveButton->Caption(), QStringLiteral("Enter"));
            list->SetListIndex(-1);
        }
        Unload();
    }
}

} // namespace
