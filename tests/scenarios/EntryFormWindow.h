#pragma once

// The real window with a small log of runs and rides and two sports, the entry form cleared on
// the Data Entry tab, the clock on Wednesday 4 March 2009; and the user's ways of typing, clicking
// and choosing an entry's item menu on the Log tab.

#include "mainwindow/KOVX.h"
#include "model/Clock.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/KeySteps.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using Platform::Listbox;

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

enum MenuRow {
    kDisplay = 0,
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
    // A click into a field, one line or many.
    static void ClickInto(Platform::EditField* field)
    {
        if (field->LineEditor() != nullptr)
            Click(field->LineEditor());
        else
            Click(field->TextEditor()->viewport());
    }

    // The control with the keyboard focus.
    QString Focused() const
    {
        Platform::Control* owner = Platform::Control::Of(QApplication::focusWidget());
        return owner != nullptr ? owner->Name() : QString();
    }

    // The entry the form shows, as the log would hold it (the units box's word as its letter).
    QString FormLine() const
    {
        const QString distance = w->DistanceField->Text();
        return QStringList{w->DateField->Text(),
                           w->GetTypeField() + Globals::sport[w->SportField->ListIndex()][Globals::kSportAbbreviation],
                           distance.isEmpty() ? distance
                                              : distance + LogModel::DistanceUnits(w->DistanceUnitsField->Text()),
                           w->TimeFIeld->Text(),
                           w->PaceField->Text(),
                           w->RouteField->Text(),
                           w->CommentField->Text()}
            .join(u'\t');
    }

    // On the Log tab, holds the row of `entry` until its menu opens and releases on `menuRow`.
    void LogMenu(int entry, int menuRow)
    {
        w->TabPanel->SetValue(1);
        QCoreApplication::processEvents();
        const int row = int(Globals::logIndex.indexOf(entry));
        ASSERT_GE(row, 0);
        ASSERT_TRUE(ItemMenu(w->LogListBox, w->LogItemListBox, w->LogTimer, row, menuRow));
        ASSERT_EQ(w->TabPanel->Value(), 0);
    }

    // Holds row `row` of an entry list on show until its item menu opens, and releases on `menuRow`.
    // False when no menu opened (the form kept the keyboard): the button is let go where it was.
    static bool ItemMenu(Listbox* list, Listbox* menu, Platform::Timer* timer, int row, int menuRow)
    {
        const QPoint press(30, list->rowViewportPosition(row) + list->rowHeight(row) / 2);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, press);
        if (timer->IsRunning())
            timer->Action();
        if (!menu->Visible()) {
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, press);
            return false;
        }
        const QPoint inMenu =
            menu->viewport()->mapTo(menu, QPoint(menu->viewport()->width() / 2,
                                                 menu->rowViewportPosition(menuRow) + menu->rowHeight(menuRow) / 2));
        const QPoint at =
            list->viewport()->mapFrom(list, inMenu + QPoint(menu->Left() - list->Left(), menu->Top() - list->Top()));
        QTest::mouseMove(list->viewport(), at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        return true;
    }

    KOVX* w = nullptr;
};
