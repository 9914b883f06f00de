// A new user's first session on the real window: no preferences file and no default log, so the
// untitled log made at start is the only log. Its pick lists offer what a cleared log's do, and the
// user can memorize a workout and add a keyword before any file was ever opened. Every dialog is
// answered from a script.

#include "app/App.h"
#include "app/Startup.h"
#include "dialogs/NewAutofillWindow.h"
#include "dialogs/NewKeywordWindow.h"
#include "mainwindow/KOVX.h"
#include "model/Clock.h"
#include "model/Globals.h"
#include "platform/PreferencesFolder.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Platform::Listbox;

QStringList Rows(const Listbox* list)
{
    QStringList rows;
    for (int r = 0; r < list->ListCount(); ++r)
        rows << list->Cell(r, 0);
    return rows;
}

QStringList Rows(const Platform::PopupMenu* popup)
{
    QStringList rows;
    for (int r = 0; r < popup->ListCount(); ++r)
        rows << popup->List(r);
    return rows;
}

class FirstSession : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        Globals::Reset();
        // A preferences folder with nothing in it: no preferences file, so no default log.
        Platform::SetPreferencesFolder(folder.filePath(QStringLiteral("prefs")));
        Clock::SetNow(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        w = KOVX::Instance();
        // The pick lists as the window builds them, before anything has filled them.
        w->AutofillListBox->DeleteAllRows();
        w->KeywordListBox->DeleteAllRows();
        w->SelectAutofill->DeleteAllRows();
        w->SelectKeyword->DeleteAllRows();
        ASSERT_TRUE(ShowActive(w));
        ScriptedPrompts prompts;
        app->Open();
        EXPECT_TRUE(prompts.Asked().isEmpty());
        ASSERT_FALSE(w->LogOpenTimer->IsRunning()) << "no default log to open";
    }
    void TearDown() override
    {
        for (Listbox* list : {w->AutofillListBox, w->KeywordListBox}) {
            list->SetVisible(false);
            list->SetEnabled(false);
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<Platform::Window*>(widget))
                dialog->Close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        Clock::SetNow(std::nullopt);
        Platform::SetPreferencesFolder(std::nullopt);
        Globals::Reset();
        w->FillLogListBox(-1);
        w->FillAutofillListBox();
        w->FillKeywordListBox();
    }

    // The user presses an arrow beside "Autofill" or "Keyword".
    static void PressArrow(Platform::PopupArrow* arrow, Listbox* list)
    {
        QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        ASSERT_TRUE(list->Visible());
    }
    static void ClickRow(Listbox* list, const QString& text)
    {
        const int row = int(Rows(list).indexOf(text));
        ASSERT_GE(row, 0) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          {20, list->rowViewportPosition(row) + list->rowHeight(row) / 2});
    }
    // The user types into whatever has the keyboard focus of the window in front.
    static void Type(const QString& text)
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "no field has the focus";
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    static void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    QTemporaryDir folder;
    std::unique_ptr<App> app;
    KOVX* w = nullptr;
};

TEST_F(FirstSession, TheUntitledLogOffersTheActionRowsAndTheSelectTabsEmptyRows)
{
    EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
    PressArrow(w->AutofillPopup, w->AutofillListBox);
    EXPECT_EQ(Rows(w->AutofillListBox), QStringList{QStringLiteral("   Memorize Info")});
    EXPECT_EQ(w->AutofillListBox->ListIndex(), 0) << "the first row is highlighted";
    w->AutofillListBox_MouseExit();
    PressArrow(w->KeywordPopup, w->KeywordListBox);
    EXPECT_EQ(Rows(w->KeywordListBox), QStringList{QStringLiteral("   Add New")});
    w->KeywordListBox_MouseExit();

    EXPECT_EQ(Rows(w->SelectAutofill), QStringList{QString()});
    EXPECT_EQ(Rows(w->SelectKeyword), (QStringList{QString(), QStringLiteral("  Other Equipment Use")}));
    EXPECT_FALSE(Globals::modifiedLog) << "offering the rows changes nothing in the log";
}

TEST_F(FirstSession, ANewUserMemorizesAWorkoutAndAddsAKeywordBeforeAnyFileIsOpened)
{
    // A workout typed into the form, then memorized under a name.
    w->RouteField->SetFocus();
    Type(QStringLiteral("Park loop"));
    PressArrow(w->AutofillPopup, w->AutofillListBox);
    ClickRow(w->AutofillListBox, QStringLiteral("   Memorize Info"));
    Dialogs::NewAutofillWindow* naming = NewAutofillWindow();
    ASSERT_TRUE(ShowActive(naming));
    Type(QStringLiteral("Easy park"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(naming->isVisible());
    ASSERT_EQ(Globals::numRoutes, 1);
    EXPECT_TRUE(Globals::route[0].startsWith(QStringLiteral("Easy park\t")));
    EXPECT_TRUE(Globals::route[0].contains(QStringLiteral("\tPark loop\t")));
    EXPECT_EQ(Rows(w->AutofillListBox), (QStringList{"  Easy park", "   Memorize Info"}));
    EXPECT_EQ(Rows(w->SelectAutofill), (QStringList{"", "Easy park"}));

    // A keyword added from the keyword list's last row, then inserted into the comment.
    ASSERT_TRUE(ShowActive(w));
    PressArrow(w->KeywordPopup, w->KeywordListBox);
    ClickRow(w->KeywordListBox, QStringLiteral("   Add New"));
    Dialogs::NewKeywordWindow* adding = NewKeywordWindow();
    ASSERT_TRUE(ShowActive(adding));
    Type(QStringLiteral("HR"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("Heart rate"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(adding->isVisible());
    ASSERT_EQ(Globals::numKeywords, 1);
    EXPECT_EQ(Globals::keyword[0], QStringLiteral("2\tHR\tHeart rate"));
    EXPECT_EQ(Rows(w->KeywordListBox), (QStringList{"  Heart rate", "   Add New"}));
    EXPECT_EQ(Rows(w->SelectKeyword), (QStringList{"", "Heart rate", "  Other Equipment Use"}));
    EXPECT_TRUE(Globals::modifiedLog);

    ASSERT_TRUE(ShowActive(w));
    PressArrow(w->KeywordPopup, w->KeywordListBox);
    ClickRow(w->KeywordListBox, QStringLiteral("  Heart rate"));
    EXPECT_EQ(w->CommentField->Text(), QStringLiteral("HR="));
}

} // namespace
