#pragma once

// The main window's "Data Entry" form, activated, with four sports (Running in miles and "mpm",
// Swimming in yards and "phy", Cycling in miles and "mph", Weights without distance or pace),
// today fixed at 4 March 2009 and the form cleared, ready to be typed into.

#include "mainwindow/KOVX.h"
#include "model/Clock.h"
#include "model/Globals.h"
#include "platform/HandlerLog.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class EntryFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Clock::SetNow(QDateTime(QDate(2009, 3, 4), QTime(10, 0)));
        w = KOVX::Instance();
        ASSERT_TRUE(ShowActive(w));
        w->TabPanel->SetValue(0);
        Neutral();
        Globals::Reset();
        Globals::osVersion = 10.6f;
        Globals::skipDateFormatCheck = false;
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
        Globals::sport[2] = {"Swimming", "S", "Y", "phy", "0"};
        Globals::sport[3] = {"Cycling", "C", "M", "mph", "0"};
        Globals::sport[4] = {"Weights", "W", " ", "   ", "0"};
        Globals::numSports = 4;
        w->FillSportsPopup();
        w->ClearButton->Push();
        Platform::HandlerLog::Clear();
    }

    void TearDown() override
    {
        Neutral();
        Clock::SetNow(std::nullopt);
    }

    // Empties the fields so that whatever field has the focus can be left without a message.
    void Neutral()
    {
        for (Platform::EditField* field :
             {w->DistanceField, w->TimeFIeld, w->PaceField, w->RouteField, w->CommentField})
            field->SetText(QString());
        w->DateField->SetText(QStringLiteral("03/04/09"));
        w->SaveButton->SetCaption(QStringLiteral("Enter"));
    }

    // The control that has the keyboard focus, for Qt and for the program alike.
    QString Focused() const
    {
        Platform::Control* owner = Platform::Control::FocusOwner(w);
        Platform::Control* qt = Platform::Control::Of(QApplication::focusWidget());
        if (owner != qt)
            return QStringLiteral("(program: %1, Qt: %2)")
                .arg(owner ? owner->Name() : QString(), qt ? qt->Name() : QString());
        return owner != nullptr ? owner->Name() : QString();
    }

    // Types into the control that has the focus, as the user does.
    static void Type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    KOVX* w = nullptr;
};
