// The pick lists of memorized workouts and keywords on the "Data Entry" tab, with real mouse
// events: opening from the arrows, the highlight, applying a workout, inserting a keyword, the
// Delete key's deletions, memorizing, and every list the two fills write.

#include "app/App.h"
#include "dialogs/NewAutofillWindow.h"
#include "dialogs/NewKeywordWindow.h"
#include "lists/PickLists.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/KeyState.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using Platform::Listbox;

namespace {

// The exact text the scripted prompt must receive when Memorize Info is picked with nothing worth
// keeping in the form; any change in wording, spacing or punctuation fails the comparison in
// MemorizeInfoNeedsSomethingInTheForm.
const QString kNothingToMemorize = QStringLiteral(
    "You need to fill in at least some information in the Data Entry window! There is nothing to memorize!");

// Every test shares the one KOVX window, shown and active, and the Globals tables. SetUp and
// TearDown together keep each test starting from empty tables, the Data Entry tab, cleared entry
// fields and pick lists holding only their action rows.
class PickListsTest : public testing::Test
{
protected:
    // Globals are reset before the fills below, because both fills read the route and keyword
    // tables; filling first would keep records from the previous test.
    void SetUp() override
    {
        window = KOVX::Instance();
        ASSERT_TRUE(ShowActive(window));
        Globals::Reset();
        window->TabPanel->SetValue(0);
        for (Platform::EditField* field :
             {window->DistanceField, window->TimeFIeld, window->PaceField, window->RouteField, window->CommentField})
            field->SetText(QString());
        // A fixed date that AppliedWorkoutKeepsTheDateAndCaptionAndFocusesTheFirstEmptyField
        // compares against after a workout is applied.
        window->DateField->SetText(QStringLiteral("03/20/06"));
        window->SaveButton->SetCaption(QStringLiteral("Enter"));
        // With the tables just reset, these fills leave "   Memorize Info" and "   Add New" as the
        // only rows, as NoRecordsLeaveOnlyTheActionRowsSizedToThem checks.
        window->FillAutofillListBox();
        window->FillKeywordListBox();
        // Lets queued events from showing and filling settle before a test sends its own mouse and
        // key events.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // Both lists are closed and disabled so the next test opens them afresh by their arrows
        // rather than finding one already up.
        for (Listbox* list : {window->AutofillListBox, window->KeywordListBox}) {
            list->SetVisible(false);
            list->SetEnabled(false);
        }
        // Several tests resize the window; restoring 640 by 480 here gives the next test the size
        // the fixed positions in NoRecordsLeaveOnlyTheActionRowsSizedToThem are measured at.
        window->SetWidth(640);
        window->SetHeight(480);
        Globals::Reset();
        window->FillAutofillListBox();
        window->FillKeywordListBox();
    }

    // Writes the records from slot 0 and sets the count to match; slots past the count are not
    // cleared here, so a test relies on the Reset in SetUp for them. The apply cases read a
    // record's third field as distance, fourth as time, sixth as route and seventh as comment.
    static void SetRoutes(const QStringList& records)
    {
        for (qsizetype i = 0; i < records.size(); ++i)
            Globals::route[size_t(i)] = records[i];
        Globals::numRoutes = int(records.size());
    }
    // Keyword records are "kind\tabbreviation\tlabel": the lists show the label and picking
    // inserts the abbreviation. Kinds 1, 2 and 7 also join the graph types while kind 3 does not,
    // and a kind 3 keyword goes in with a trailing space instead of "=" (see
    // KeywordGoesIntoTheCommentAtTheCaret).
    static void SetKeywords(const QStringList& records)
    {
        for (qsizetype i = 0; i < records.size(); ++i)
            Globals::keyword[size_t(i)] = records[i];
        Globals::numKeywords = int(records.size());
    }
    // Column 0 keeps its leading spaces: two before a record's name, three before an action row,
    // which is how the tests tell the two apart.
    static QStringList Rows(Listbox* list)
    {
        QStringList rows;
        for (int r = 0; r < list->ListCount(); ++r)
            rows << list->Cell(r, 0);
        return rows;
    }
    // The same row listing for popup menus, which give their rows through List rather than Cell.
    static QStringList Rows(Platform::RowMenu* popup)
    {
        QStringList rows;
        for (int r = 0; r < popup->ListCount(); ++r)
            rows << popup->List(r);
        return rows;
    }
    // Twenty pixels in and three below the row's top, in viewport coordinates, so the point lies
    // well inside the row and not on a border between rows.
    static QPoint OnRow(Listbox* list, int row) { return {20, list->rowViewportPosition(row) + 3}; }
    // Opens a pick list with a click on its arrow.
    void Open(Platform::PopupArrow* arrow, Listbox* list)
    {
        // Clicked at (5, 5) inside the arrow; processing events lets the list's showing be handled
        // before the assertion. Being in a void helper, a failing ASSERT returns only from this
        // helper, not from the test.
        QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        ASSERT_TRUE(list->Visible());
    }
    // A full press and release on the viewport, where the list takes its mouse events, not on the
    // list widget itself.
    void ClickRow(Listbox* list, int row) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, OnRow(list, row)); }
    // Holds the Delete key down (on a label, so no field takes it) around `click`.
    template <class F> void WithDeleteHeld(F click)
    {
        // Backspace is sent to a label so no edit field consumes it;
        // DeleteHeldOverAnOpenListLeavesTheDateAsItWas shows Backspace held for a click deletes
        // just as Delete does.
        QTest::keyPress(window->KeywordLabel, Qt::Key_Backspace);
        click();
        QTest::keyRelease(window->KeywordLabel, Qt::Key_Backspace);
    }
    // Rows are this height plus one pixel; the tests expect a list of n shown rows to be n *
    // (TextHeight() + 1) + 4 pixels high.
    int TextHeight() const { return QFontMetrics(window->font()).height(); }

    KOVX* window = nullptr;
};

TEST_F(PickListsTest, NoRecordsLeaveOnlyTheActionRowsSizedToThem)
{
    const QFontMetrics metrics(window->font());
    Listbox* workouts = window->AutofillListBox;
    EXPECT_EQ(Rows(workouts), QStringList{QStringLiteral("   Memorize Info")});
    // One row of TextHeight() + 1 plus 4 gives TextHeight() + 5, the same formula the 25-row cases
    // use.
    EXPECT_EQ(workouts->Height(), TextHeight() + 5);
    // The width is measured on five leading spaces although the row shows three, plus 40 pixels.
    EXPECT_EQ(workouts->Width(), metrics.horizontalAdvance(QStringLiteral("     Memorize Info")) + 40);
    EXPECT_FALSE(workouts->ScrollBarVertical());
    // (60, 149) is expected after SetUp's fills at the window size TearDown restores.
    EXPECT_EQ(QPoint(workouts->Left(), workouts->Top()), QPoint(60, 149)) << "a fill never moves the list";
    // The workout popup starts with one empty row; the keyword popup adds "  Other Equipment Use"
    // after its empty row, and the graph types start with five fixed entries.
    EXPECT_EQ(Rows(window->SelectAutofill), QStringList{QString()});

    EXPECT_EQ(Rows(window->KeywordListBox), QStringList{QStringLiteral("   Add New")});
    EXPECT_EQ(Rows(window->SelectKeyword), (QStringList{QString(), QStringLiteral("  Other Equipment Use")}));
    EXPECT_EQ(Rows(window->GraphTypePopup), (QStringList{"Time", "Distance", "Pace", "#Entries", "Calories Burned"}));
}

// The tables hold at most 32 rows and show at most 25. With 24 records the action row makes 25
// rows and no scroll bar; 25 records give 26 rows, 25 shown and a bar; 31 give 32; 32 fill every
// row and the action row is gone.
TEST_F(PickListsTest, TwentyFourRecordsShowEveryRowThirtyTwoHaveNoActionRow)
{
    const struct
    {
        int count;
        int rows;
        int shownRows;
        bool scrollBar;
    } cases[] = {{24, 25, 25, false}, {25, 26, 25, true}, {31, 32, 25, true}, {32, 32, 25, true}};
    for (const auto& c : cases) {
        QStringList routes;
        QStringList keywords;
        for (int i = 0; i < c.count; ++i) {
            routes << QStringLiteral("Workout %1\tTR\t5\t40:00\t\t\t").arg(i);
            keywords << QStringLiteral("2\tK%1\tKeyword %1").arg(i);
        }
        SetRoutes(routes);
        SetKeywords(keywords);
        window->FillAutofillListBox();
        window->FillKeywordListBox();
        for (Listbox* list : {window->AutofillListBox, window->KeywordListBox}) {
            const std::string where = list->Name().toStdString() + " with " + std::to_string(c.count);
            EXPECT_EQ(list->ListCount(), c.rows) << where;
            // Height never passes 25 rows: with a text height of 16 every case expects 25 * 17 + 4
            // = 429 pixels.
            EXPECT_EQ(list->Height(), c.shownRows * (TextHeight() + 1) + 4) << where;
            EXPECT_EQ(list->ScrollBarVertical(), c.scrollBar) << where;
            // The last row is an action row (three leading spaces) only while fewer than 32
            // records stand.
            EXPECT_EQ(list->Cell(c.rows - 1, 0).startsWith(QStringLiteral("   ")), c.count < 32) << where;
        }
        // The workout popup adds one empty row to the records; the keyword popup adds the empty
        // row and "  Other Equipment Use".
        EXPECT_EQ(window->SelectAutofill->ListCount(), c.count + 1);
        EXPECT_EQ(window->SelectKeyword->ListCount(), c.count + 2);
    }
}

TEST_F(PickListsTest, ReadingOrClearingALogRefillsThePickLists)
{
    // The log is written to a temporary directory so the test touches no file of the user's and
    // the file goes away with the test.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Picks.kov"));
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Records in the file end with carriage returns; this log holds one sport, one route, two
    // keywords of kinds 1 and 3, and one entry.
    file.write("Sports List: 1\rRunning\tRMmpm\rPreferences: 2  1  1  1  1  0  0\r"
               "Routes: 1\rPark loop\tTR\t5M\t\t\tCity park\t\r"
               "Keywords: 2\r1\tWt\tWeight\r3\tNew\tNew shoes\r"
               "03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\tWt=152\r");
    // QSaveFile writes to a temporary file and renames it on commit, so the log is whole before it
    // is opened.
    ASSERT_TRUE(file.commit());
    App app;
    Globals::openFileInfo = QFileInfo(path);
    app.OpenLogFile(Globals::openFileInfo, false);
    EXPECT_EQ(Rows(window->AutofillListBox), (QStringList{"  Park loop", "   Memorize Info"}));
    // Both keywords are listed, the kind 3 one included, while only kinds 1, 2 and 7 would reach
    // the graph types.
    EXPECT_EQ(Rows(window->KeywordListBox), (QStringList{"  Weight", "  New shoes", "   Add New"}));
    EXPECT_EQ(Rows(window->SelectAutofill), (QStringList{"", "Park loop"}));

    // Clearing the log with its workouts and keywords empties them again.
    app.ClearExistingLog(1);
    EXPECT_EQ(Rows(window->AutofillListBox), QStringList{QStringLiteral("   Memorize Info")});
    EXPECT_EQ(Rows(window->KeywordListBox), QStringList{QStringLiteral("   Add New")});
}

// The keyword fill runs twice so the graph types show they are rebuilt, not appended: five fixed
// entries plus Weight, Heart rate and Old kind make eight, where a second append would make
// eleven. "New shoes", of kind 3, stays out.
TEST_F(PickListsTest, KeywordFillWritesEveryKeywordListAndRefillsTheGraphTypesOnce)
{
    SetKeywords({"1\tWt\tWeight", "2\tHR\tHeart rate", "3\tNew\tNew shoes", "7\tOld\tOld kind"});
    window->FillKeywordListBox();
    window->FillKeywordListBox();
    EXPECT_EQ(Rows(window->KeywordListBox),
              (QStringList{"  Weight", "  Heart rate", "  New shoes", "  Old kind", "   Add New"}));
    EXPECT_EQ(Rows(window->SelectKeyword),
              (QStringList{"", "Weight", "Heart rate", "New shoes", "Old kind", "  Other Equipment Use"}));
    EXPECT_EQ(Rows(window->GraphTypePopup), (QStringList{"Time", "Distance", "Pace", "#Entries", "Calories Burned",
                                                         "Weight", "Heart rate", "Old kind"}));
}

// Opening puts the highlight on row 0; a mouse move with no button held then moves ListIndex to
// the row under the pointer.
TEST_F(PickListsTest, TheArrowOpensTheListAndTheHighlightFollowsThePointer)
{
    SetRoutes({"Tempo\tTR\t5\t40:00\t\t\t", "Hills\tTR\t6\t50:00\t\t\t"});
    window->FillAutofillListBox();
    Listbox* list = window->AutofillListBox;
    Open(window->AutofillPopup, list);
    EXPECT_TRUE(list->Enabled());
    EXPECT_EQ(list->ListIndex(), 0);

    QTest::mouseMove(list->viewport(), OnRow(list, 2));
    EXPECT_EQ(list->ListIndex(), 2);
    QTest::mouseMove(list->viewport(), OnRow(list, 1));
    EXPECT_EQ(list->ListIndex(), 1);

    // Only the highlighted row is tinted, full yellow; the others are left white.
    QImage image(40, 16, QImage::Format_ARGB32);
    // PaintCell draws onto a white image: row 1, highlighted, must come out pure yellow at the
    // sampled pixel, row 0 stays white.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        list->PaintCell(painter, QRect(0, 0, 40, 8), 1, 0);
        list->PaintCell(painter, QRect(0, 8, 40, 8), 0, 0);
    }
    EXPECT_EQ(image.pixelColor(38, 1), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(38, 9), QColor(Qt::white));

    // Clear is made the default first, so the check below shows it is the closing of the list that
    // hands Return back to the Enter button.
    window->ClearButton->SetDefault(true);
    // Sending Leave directly stands for the pointer leaving the open list, which closes and
    // disables it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list, &leave);
    EXPECT_FALSE(list->Visible());
    EXPECT_FALSE(list->Enabled());
    EXPECT_TRUE(window->SaveButton->Default()) << "Return belongs to the Enter button again";

    Open(window->KeywordPopup, window->KeywordListBox);
    EXPECT_EQ(window->KeywordListBox->ListIndex(), 0);
}

// Applying a workout fills distance, time and route from its record, closes the list, and puts
// focus on the first of distance, time and route left empty, or on the comment when all three are
// filled. Globals::focusField records 2, 3, 5 or 6 for them; date and caption stay as they were.
TEST_F(PickListsTest, AppliedWorkoutKeepsTheDateAndCaptionAndFocusesTheFirstEmptyField)
{
    const struct
    {
        const char* record;
        const char* distance;
        const char* time;
        const char* route;
        Platform::EditField* KOVX::*focused;
        int focusField;    // what the focused field records of itself
        const char* typed; // the focused field once the user typed "7": the caret was after its text
    } cases[] = {
        {"Tempo\tTR\t\t40:00\t\t\t", "", "40:00", "", &KOVX::DistanceField, 2, "7"},
        {"Hills\tTR\t6\t\t\t\t", "6", "", "", &KOVX::TimeFIeld, 3, "7"},
        {"Long\tTR\t12\t1:40:00\t\t\t", "12", "1:40:00", "", &KOVX::RouteField, 5, "7"},
        {"Loop\tTR\t5\t40:00\t\tRiver loop\tEasy", "5", "40:00", "River loop", &KOVX::CommentField, 6, "Easy7"},
    };
    // The caption is set to "Modify" once for every case, so the check that it stays shows the
    // apply does not reset it to "Enter".
    window->SaveButton->SetCaption(QStringLiteral("Modify"));
    for (const auto& c : cases) {
        SetRoutes({QString::fromUtf8(c.record)});
        window->FillAutofillListBox();
        // The previous case's apply filled these fields; clearing them lets each record alone
        // decide which field is first empty.
        for (Platform::EditField* field : {window->DistanceField, window->TimeFIeld, window->RouteField})
            field->SetText(QString());
        // Focus starts in the date field so that the focus checks show the apply moved it.
        window->DateField->SetFocus();
        Open(window->AutofillPopup, window->AutofillListBox);
        ClickRow(window->AutofillListBox, 0);
        EXPECT_EQ(window->DistanceField->Text(), QString::fromUtf8(c.distance)) << c.record;
        EXPECT_EQ(window->TimeFIeld->Text(), QString::fromUtf8(c.time)) << c.record;
        EXPECT_EQ(window->RouteField->Text(), QString::fromUtf8(c.route)) << c.record;
        EXPECT_TRUE((window->*c.focused)->HasFocus()) << c.record;
        EXPECT_EQ(Globals::focusField, c.focusField) << c.record;
        EXPECT_FALSE(window->PaceField->HasFocus()) << c.record;
        EXPECT_FALSE(window->AutofillListBox->Visible()) << c.record;
        EXPECT_EQ(window->DateField->Text(), QStringLiteral("03/20/06")) << c.record;
        EXPECT_EQ(window->SaveButton->Caption(), QStringLiteral("Modify")) << c.record;
        // Typing into whatever widget holds keyboard focus proves focus really moved, and the
        // result shows where the caret sits: after the text, so "Easy" becomes "Easy7".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
        EXPECT_EQ((window->*c.focused)->Text(), QString::fromUtf8(c.typed)) << c.record;
    }
}

// Picking Memorize Info with a form holding nothing but its sport or category shows the message
// and closes the list, with or without the Delete key held. With a comment filled, the naming
// dialog opens instead, and no route is added until that dialog is answered.
TEST_F(PickListsTest, MemorizeInfoNeedsSomethingInTheForm)
{
    Listbox* list = window->AutofillListBox;
    // Nothing but a sport or category counts as nothing; the Delete key changes nothing here.
    for (bool deleteHeld : {false, true}) {
        Open(window->AutofillPopup, list);
        // A fresh ScriptedPrompts each pass scripts only the prompt the next click raises; Done
        // requires that it was shown.
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(kNothingToMemorize);
        if (deleteHeld)
            WithDeleteHeld([&] { ClickRow(list, 0); });
        else
            ClickRow(list, 0);
        EXPECT_TRUE(prompts.Done());
        EXPECT_FALSE(list->Visible());
    }

    // With a comment the naming dialog comes instead of any message.
    window->CommentField->SetText(QStringLiteral("felt good"));
    Open(window->AutofillPopup, list);
    ClickRow(list, 0);
    EXPECT_FALSE(list->Visible());
    EXPECT_TRUE(NewAutofillWindow()->isVisible());
    NewAutofillWindow()->Hide();
    EXPECT_EQ(Globals::numRoutes, 0);
}

// Delete held on a record asks first. Cancel leaves the three routes and the unmodified flag; OK
// removes 'Hills', shifts 'Long' down into slot 1, clears slot 2, marks the log modified and
// refills the list and the workout popup.
TEST_F(PickListsTest, DeleteHeldDeletesARecordAfterOk)
{
    SetRoutes({"Tempo\tTR\t5\t40:00\t\t\t", "Hills\tTR\t6\t50:00\t\t\t", "Long\tTR\t12\t1:40:00\t\t\t"});
    window->FillAutofillListBox();
    Listbox* list = window->AutofillListBox;
    const QString question = QStringLiteral("Are you sure you want to delete the memorized route 'Hills'?");
    {
        Open(window->AutofillPopup, list);
        ScriptedPrompts prompts;
        prompts.ExpectOkCancel(question, false);
        WithDeleteHeld([&] { ClickRow(list, 1); });
        EXPECT_TRUE(prompts.Done());
        EXPECT_FALSE(list->Visible()) << "Cancel closes the list too";
        EXPECT_EQ(Globals::numRoutes, 3);
        EXPECT_FALSE(Globals::modifiedLog);
    }
    {
        Open(window->AutofillPopup, list);
        ScriptedPrompts prompts;
        prompts.ExpectOkCancel(question, true);
        WithDeleteHeld([&] { ClickRow(list, 1); });
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(Globals::numRoutes, 2);
    EXPECT_EQ(Globals::route[1], QStringLiteral("Long\tTR\t12\t1:40:00\t\t\t"));
    EXPECT_TRUE(Globals::route[2].isEmpty());
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(Rows(list), (QStringList{"  Tempo", "  Long", "   Memorize Info"}));
    EXPECT_EQ(Rows(window->SelectAutofill), (QStringList{"", "Tempo", "Long"}));

    // The keyword list asks by the keyword's label; the weight keyword setting keeps its text.
    SetKeywords({"1\tWt\tWeight", "2\tHR\tHeart rate"});
    Globals::weightKeyword = QStringLiteral("Wt");
    window->FillKeywordListBox();
    Open(window->KeywordPopup, window->KeywordListBox);
    {
        ScriptedPrompts prompts;
        prompts.ExpectOkCancel(QStringLiteral("Are you sure you want to delete the keyword 'Weight'?"), true);
        WithDeleteHeld([&] { ClickRow(window->KeywordListBox, 0); });
    }
    EXPECT_EQ(Globals::numKeywords, 1);
    EXPECT_EQ(Rows(window->KeywordListBox), (QStringList{"  Heart rate", "   Add New"}));
    // The first five graph types are the fixed ones; only the keyword entries after them should
    // change.
    EXPECT_EQ(Rows(window->GraphTypePopup).mid(5), QStringList{QStringLiteral("Heart rate")});
    EXPECT_EQ(Globals::weightKeyword, QStringLiteral("Wt"));
}

// With 32 routes the table has no action row. Deleting W0 leaves 31 records, the refill puts "
// Memorize Info" back as row 31, and the row count stays 32.
TEST_F(PickListsTest, DeletingFromAFullTableBringsTheActionRowBack)
{
    QStringList routes;
    for (int i = 0; i < 32; ++i)
        routes << QStringLiteral("W%1\tTR\t5\t40:00\t\t\t").arg(i);
    SetRoutes(routes);
    window->FillAutofillListBox();
    Listbox* list = window->AutofillListBox;
    ASSERT_EQ(list->ListCount(), 32);
    Open(window->AutofillPopup, list);
    {
        ScriptedPrompts prompts;
        prompts.ExpectOkCancel(QStringLiteral("Are you sure you want to delete the memorized route 'W0'?"), true);
        WithDeleteHeld([&] { ClickRow(list, 0); });
    }
    EXPECT_EQ(Globals::numRoutes, 31);
    EXPECT_EQ(list->ListCount(), 32);
    EXPECT_EQ(list->Cell(31, 0), QStringLiteral("   Memorize Info"));
    EXPECT_EQ(list->Cell(0, 0), QStringLiteral("  W1"));
}

// Inserting a keyword replaces the comment's selection at its caret, adds a space before it when
// text precedes, and leaves the caret after it. Empty gives "Wt=" with the caret at 3; "ran" with
// caret 3 gives "ran Wt=", caret 7; the kind 3 "New" at 0 gives "New easy run", caret 4; "far"
// selected in "ran far today" becomes "ran Wt= today", caret 7.
TEST_F(PickListsTest, KeywordGoesIntoTheCommentAtTheCaret)
{
    SetKeywords({"1\tWt\tWeight", "3\tNew\tNew shoes"});
    window->FillKeywordListBox();
    Platform::EditField* comment = window->CommentField;
    const struct
    {
        const char* before;
        int selStart;
        int selLength;
        int keyword;
        const char* after;
        int caret;
    } cases[] = {
        {"", 0, 0, 0, "Wt=", 3},
        {"ran", 3, 0, 0, "ran Wt=", 7},
        {"easy run", 0, 0, 1, "New easy run", 4},
        {"ran far today", 4, 3, 0, "ran Wt= today", 7},
    };
    for (const auto& c : cases) {
        comment->SetText(QString::fromUtf8(c.before));
        // The selection is set while the comment has focus and then focus moves to the date, so
        // the insertion has to use the selection the comment kept.
        comment->SetFocus();
        comment->SetSelStart(c.selStart);
        comment->SetSelLength(c.selLength);
        window->DateField->SetFocus();
        Open(window->KeywordPopup, window->KeywordListBox);
        ClickRow(window->KeywordListBox, c.keyword);
        EXPECT_EQ(comment->Text(), QString::fromUtf8(c.after)) << c.before;
        EXPECT_EQ(comment->SelStart(), c.caret) << c.before;
        EXPECT_EQ(comment->SelLength(), 0) << c.before;
        EXPECT_TRUE(comment->HasFocus()) << c.before;
        // 6 is the focusField value the comment records of itself, as in the apply cases.
        EXPECT_EQ(Globals::focusField, 6) << c.before;
        EXPECT_FALSE(window->KeywordListBox->Visible()) << c.before;
    }
}

// The "   Add New" row opens the keyword dialog with both fields emptied and closes the list;
// holding Delete over an action row deletes no record.
TEST_F(PickListsTest, AddNewOpensTheDialogAndClosesTheList)
{
    SetKeywords({"1\tWt\tWeight"});
    window->FillKeywordListBox();
    // Text is left in the dialog's fields beforehand so the checks below show that opening it
    // clears them.
    NewKeywordWindow()->KeywordAbbrevField->SetText(QStringLiteral("HR"));
    NewKeywordWindow()->KeywordField->SetText(QStringLiteral("Heart rate"));
    NewKeywordWindow()->Hide();
    Open(window->KeywordPopup, window->KeywordListBox);
    WithDeleteHeld([&] { ClickRow(window->KeywordListBox, 1); });
    EXPECT_FALSE(window->KeywordListBox->Visible());
    EXPECT_TRUE(NewKeywordWindow()->isVisible());
    EXPECT_TRUE(NewKeywordWindow()->KeywordAbbrevField->Text().isEmpty());
    EXPECT_TRUE(NewKeywordWindow()->KeywordField->Text().isEmpty());
    NewKeywordWindow()->Hide();
    EXPECT_EQ(Globals::numKeywords, 1) << "the Delete key does not delete through the action row";
}

// Picking "   Add New" while the dialog is already up with half a keyword typed clears it and puts
// the keyboard back in the abbreviation field. Return then closes the dialog and stores the new
// keyword in the next free slot.
TEST_F(PickListsTest, AddNewWhileTheDialogIsUpStartsTheKeywordAgainInTheAbbreviation)
{
    SetKeywords({"1\tWt\tWeight"});
    window->FillKeywordListBox();
    Open(window->KeywordPopup, window->KeywordListBox);
    ClickRow(window->KeywordListBox, 1);
    Dialogs::NewKeywordWindow* dialog = NewKeywordWindow();
    ASSERT_TRUE(ShowActive(dialog));
    // Half a keyword typed, the label field with the keyboard; the dialog stays up.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("HR"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Heart"));
    ASSERT_EQ(dialog->KeywordField->Text(), QStringLiteral("Heart"));

    // Back in the main window, "   Add New" again: the keyword starts anew, typing in its abbreviation.
    ASSERT_TRUE(ShowActive(window));
    Open(window->KeywordPopup, window->KeywordListBox);
    ClickRow(window->KeywordListBox, 1);
    ASSERT_TRUE(ShowActive(dialog));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cad"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cadence"));
    EXPECT_EQ(dialog->KeywordAbbrevField->Text(), QStringLiteral("Cad"));
    EXPECT_EQ(dialog->KeywordField->Text(), QStringLiteral("Cadence"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(Globals::numKeywords, 2);
    EXPECT_EQ(Globals::keyword[1], QStringLiteral("2\tCad\tCadence"));
    ASSERT_TRUE(ShowActive(window));
}

// A press on a row picks it at once; a drag that follows must neither reorder rows nor leave rows
// and keyword records out of step, and must raise no error text or modified flag.
TEST_F(PickListsTest, DraggingARowLeavesRowsAndRecordsTogether)
{
    SetKeywords({"1\tWt\tWeight", "2\tHR\tHeart rate", "3\tNew\tNew shoes"});
    window->FillKeywordListBox();
    Listbox* list = window->KeywordListBox;
    window->ErrorMessage->SetText(QString());
    Open(window->KeywordPopup, list);
    window->CommentField->SetText(QString());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, OnRow(list, 0));
    QTest::mouseMove(list->viewport(), OnRow(list, 0) + QPoint(0, 8));
    QTest::mouseMove(list->viewport(), OnRow(list, 2));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, OnRow(list, 2));
    // The press chose "Weight", and the drag that followed is refused: every row still stands for
    // the record of its own position.
    EXPECT_EQ(window->CommentField->Text(), QStringLiteral("Wt="));
    EXPECT_EQ(Rows(list), (QStringList{"  Weight", "  Heart rate", "  New shoes", "   Add New"}));
    EXPECT_EQ(Globals::keyword[0], QStringLiteral("1\tWt\tWeight"));
    EXPECT_TRUE(window->ErrorMessage->Text().isEmpty());
    EXPECT_FALSE(Globals::modifiedLog);
}

// Where the pointer finds a point of a control, in the coordinates of the top-level window.
QPoint InWindow(QWidget* widget, QPoint point)
{
    // Maps through the widget's parents up to its top-level window, where childAt and wheel
    // positions are given.
    return widget->mapTo(widget->window(), point);
}

// The wheel turned one notch down over a point of the window, as the window system delivers it:
// to the widget under the pointer.
void WheelDown(QWidget* window, QPoint point)
{
    // childAt finds the deepest child at the point, as the window system would for the pointer;
    // the assertion returns from this helper only, so the caller carries on.
    QWidget* under = window->childAt(point);
    ASSERT_NE(under, nullptr) << "nothing of the window lies under the pointer";
    // A delta of -120 on the y axis is one standard notch downward; the position is local to the
    // widget under the pointer and the global one is mapped from the window.
    QWheelEvent wheel(under->mapFrom(window, QPointF(point)), window->mapToGlobal(QPointF(point)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The wheel goes to whatever widget is under the point, not to the list, so the test shows the
    // list's viewport is really what the window finds there.
    QApplication::sendEvent(under, &wheel);
}

// 32 routes leave no action row, their last record on row 31; 30 keywords put the last record on
// row 29 and "   Add New" on row 30. At each window size the open list must lie inside the window,
// show 25 rows, cover its arrow, and let its last rows be scrolled to and picked.
TEST_F(PickListsTest, TheWholeOfALongListLiesInsideTheWindowAndItsLastRowsArePicked)
{
    QStringList routes;
    for (int i = 1; i <= 32; ++i)
        routes << QStringLiteral("Workout %1\tTR\t%1\t40:00\t\tRoute %1\t").arg(i);
    SetRoutes(routes);
    QStringList keywords;
    for (int i = 1; i <= 30; ++i)
        keywords << QStringLiteral("2\tK%1\tKeyword %1").arg(i);
    SetKeywords(keywords);
    window->FillAutofillListBox();
    window->FillKeywordListBox();
    // With a text height of 16, 25 * 17 + 4 = 429 pixels.
    const int fullHeight = 25 * (TextHeight() + 1) + 4;

    const struct
    {
        int width;
        int height;
        bool ownPlace; // the list opens at its own place by its arrow
    } sizes[] = {{640, 480, false}, {700, 540, false}, {1200, 900, true}};
    const struct
    {
        Platform::PopupArrow* KOVX::*arrow;
        Listbox* KOVX::*list;
        int lastRecordRow;
    } lists[] = {{&KOVX::KeywordPopup, &KOVX::KeywordListBox, 29}, {&KOVX::AutofillPopup, &KOVX::AutofillListBox, 31}};
    for (const auto& size : sizes) {
        window->SetWidth(size.width);
        window->SetHeight(size.height);
        QCoreApplication::processEvents();
        ASSERT_EQ(QSize(window->Width(), window->Height()), QSize(size.width, size.height));
        for (const auto& l : lists) {
            Listbox* list = window->*l.list;
            Platform::PopupArrow* arrow = window->*l.arrow;
            const std::string where =
                list->Name().toStdString() + " in a window of " + std::to_string(size.height) + " pixels";
            // The last record, then the row after it ("   Add New" in the keyword list); each pick
            // opens the list afresh and scrolls it to its end with the wheel.
            for (int row = l.lastRecordRow; row < list->ListCount(); ++row) {
                Open(arrow, list);
                const QRect inside(0, 0, window->Width(), window->Height());
                const QRect shown(list->Left(), list->Top(), list->Width(), list->Height());
                EXPECT_TRUE(inside.contains(shown)) << where;
                EXPECT_EQ(list->Height(), fullHeight) << where << ": 25 rows show";
                EXPECT_TRUE(shown.contains(QRect(arrow->Left(), arrow->Top(), 10, 10))) << where;
                // Only the 1200 by 900 window leaves room for the list's own place, 8 pixels left
                // of and 3 above its arrow; in the smaller windows it must be moved.
                EXPECT_EQ(shown.topLeft() == QPoint(arrow->Left() - 8, arrow->Top() - 3), size.ownPlace) << where;
                QScrollBar* bar = list->verticalScrollBar();
                ASSERT_TRUE(bar->isVisible()) << where;
                // The list's Left and Top are measured from the tab panel's origin, so the scroll
                // bar's place in the window is shifted by that origin before comparing.
                const QPoint contentOrigin = window->TabPanel->mapTo(window, QPoint());
                const QRect barShown(bar->mapTo(window, QPoint()) - contentOrigin, bar->size());
                EXPECT_TRUE(inside.contains(barShown)) << where;

                const QPoint overList = InWindow(list->viewport(), QPoint(20, 20));
                for (int notch = 0; notch < 10; ++notch)
                    WheelDown(window, overList);
                EXPECT_EQ(bar->value(), bar->maximum()) << where;
                const QRect rowShown = list->visualRect(list->Model()->index(row, 0));
                ASSERT_TRUE(list->viewport()->rect().contains(rowShown)) << where << ": row " << row;
                // The pointer finds the row where the window shows it, and the click picks it.
                const QPoint onRow = InWindow(list->viewport(), rowShown.center());
                // The window must find the list's viewport under the row's centre, so nothing else
                // in the window covers it there.
                ASSERT_EQ(window->childAt(onRow), list->viewport()) << where << ": row " << row;
                ASSERT_TRUE(list->Visible()) << where;
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowShown.center());
                EXPECT_FALSE(list->Visible()) << where;
                if (list == window->AutofillListBox) {
                    // Row 31 is route 32, whose sixth field is "Route 32".
                    EXPECT_EQ(window->RouteField->Text(), QStringLiteral("Route 32")) << where;
                    window->RouteField->SetText(QString());
                } else if (row == l.lastRecordRow) {
                    EXPECT_EQ(window->CommentField->Text(), QStringLiteral("K30=")) << where;
                    window->CommentField->SetText(QString());
                } else {
                    EXPECT_TRUE(NewKeywordWindow()->isVisible()) << where << ": \"   Add New\"";
                    NewKeywordWindow()->Hide();
                    ASSERT_TRUE(ShowActive(window));
                }
            }
        }
    }
}

// A list opened at 220 in a 900-pixel window is moved, still open, when the window shrinks to 480,
// so that its bottom is within the new height.
TEST_F(PickListsTest, AListOpenInAWindowMadeSmallerStaysInsideIt)
{
    QStringList keywords;
    for (int i = 1; i <= 30; ++i)
        keywords << QStringLiteral("2\tK%1\tKeyword %1").arg(i);
    SetKeywords(keywords);
    window->SetHeight(900);
    window->FillKeywordListBox();
    Listbox* list = window->KeywordListBox;
    Open(window->KeywordPopup, list);
    EXPECT_EQ(list->Top(), 220);
    window->SetHeight(480);
    EXPECT_LE(list->Top() + list->Height(), 480);
    EXPECT_TRUE(list->Visible());
}

// While a pick list is open, Delete and Backspace are the list's own: held for a click on a row,
// they delete the row's record after the question, and the field being typed in keeps its text and
// selection whatever the answer.
TEST_F(PickListsTest, DeleteHeldOverAnOpenListLeavesTheDateAsItWas)
{
    const struct
    {
        Qt::Key key;
        Platform::PopupArrow* KOVX::*arrow;
        Listbox* KOVX::*list;
        const char* question;
    } cases[] = {
        {Qt::Key_Delete, &KOVX::KeywordPopup, &KOVX::KeywordListBox,
         "Are you sure you want to delete the keyword 'Heart Rate'?"},
        {Qt::Key_Backspace, &KOVX::KeywordPopup, &KOVX::KeywordListBox,
         "Are you sure you want to delete the keyword 'Heart Rate'?"},
        {Qt::Key_Delete, &KOVX::AutofillPopup, &KOVX::AutofillListBox,
         "Are you sure you want to delete the memorized route 'Hills'?"},
        {Qt::Key_Backspace, &KOVX::AutofillPopup, &KOVX::AutofillListBox,
         "Are you sure you want to delete the memorized route 'Hills'?"},
    };
    for (const auto& c : cases) {
        const std::string where =
            std::string(c.question) + (c.key == Qt::Key_Delete ? " with Delete" : " with Backspace");
        for (bool ok : {false, true}) {
            // The globals are reset on each pass because the OK pass deletes a record the next
            // pass needs.
            Globals::Reset();
            // The system the program found at its start: its return to the window moves no focus.
            Globals::osVersion = 10.5F;
            SetKeywords({"1\tWt\tWeight", "2\tHR\tHeart Rate", "3\tNew\tNew shoes"});
            SetRoutes({"Tempo\tTR\t5\t40:00\t\t\t", "Hills\tTR\t6\t50:00\t\t\t"});
            window->FillAutofillListBox();
            window->FillKeywordListBox();
            // Clear leaves today's date selected, with the keyboard.
            QTest::mouseClick(window->ClearButton, Qt::LeftButton);
            Platform::EditField* date = window->DateField;
            ASSERT_TRUE(date->HasFocus()) << where;
            const QString dateText = date->Text();
            ASSERT_FALSE(dateText.isEmpty()) << where;
            // The whole date is selected, which the key click at the end relies on to empty it.
            ASSERT_EQ(date->SelLength(), dateText.size()) << where;

            Listbox* list = window->*c.list;
            Open(window->*c.arrow, list);
            // Held down, the key repeats; the user lets it go while the question is up.
            QTest::keyPress(QApplication::focusWidget(), c.key);
            QTest::keyPress(QApplication::focusWidget(), c.key);
            ScriptedPrompts prompts;
            // Modal scripts the question as a modal prompt; Meanwhile releases the key while it is
            // shown.
            prompts.Modal().ExpectOkCancel(QString::fromUtf8(c.question), ok);
            prompts.Meanwhile([&] { QTest::keyRelease(QApplication::focusWidget(), c.key); });
            ClickRow(list, 1);
            EXPECT_TRUE(prompts.Done()) << where;
            EXPECT_FALSE(list->Visible()) << where;
            // The release during the question must be seen, or the held state would carry into the
            // next click.
            EXPECT_FALSE(Platform::DeleteKeyIsDown()) << where;

            EXPECT_EQ(date->Text().toStdString(), dateText.toStdString()) << where;
            EXPECT_TRUE(date->HasFocus()) << where;
            EXPECT_EQ(date->SelStart(), 0) << where;
            EXPECT_EQ(date->SelLength(), dateText.size()) << where;
            EXPECT_TRUE(window->CommentField->Text().isEmpty()) << where;
            EXPECT_TRUE(window->DistanceField->Text().isEmpty()) << where;
            if (list == window->KeywordListBox) {
                EXPECT_EQ(Globals::numKeywords, ok ? 2 : 3) << where;
                // Deleting Heart Rate on OK shifts New shoes up to the second row; on Cancel the
                // rows stay.
                EXPECT_EQ(Rows(list).mid(0, 2),
                          ok ? (QStringList{"  Weight", "  New shoes"}) : (QStringList{"  Weight", "  Heart Rate"}))
                    << where;
            } else {
                EXPECT_EQ(Globals::numRoutes, ok ? 1 : 2) << where;
            }
            EXPECT_EQ(Globals::modifiedLog, ok) << where;

            // The list closed, the keys type into the field again.
            QTest::keyClick(QApplication::focusWidget(), c.key);
            EXPECT_TRUE(date->Text().isEmpty()) << where;
        }
    }
}

} // namespace
