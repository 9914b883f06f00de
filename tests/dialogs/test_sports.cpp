// The sports editor on its real window: the letters, names and list it offers, adding and deleting
// sports, the default button that moves as the user describes a sport, and the sport colours.

#include "DialogFixture.h"
#include "RecordingViews.h"
#include "dialogs/SportsWindow.h"
#include "model/Globals.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

namespace {

// The question both prompt scripts of the delete test expect; the editor asks it only for a sport
// that some entries still use.
const QString kDeleteQuestion = QStringLiteral("Are you sure you want to delete that sport?");

// Each test starts and ends with the global tables reset, so the sports, entries and flags that
// one test writes never reach the next. The helpers fill those tables directly and drive the
// editor through real keys and clicks, as the user would.
class SportsEditor : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The reset comes after the base set-up, so the editor reads empty tables when a test
        // first shows it.
        Globals::Reset();
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        // Reset again after the base tear-down, so nothing this test wrote into the globals is
        // left for the suites that follow.
        Globals::Reset();
    }

    // Every call returns the same SportsWindow(), so a test may show it again and keep its
    // pointer. The check that it became the active window matters because typed keys go to the
    // focus widget.
    static Dialogs::SportsWindow* ShowEditor()
    {
        SportsWindow()->Show();
        EXPECT_TRUE(ShowActive(SportsWindow()));
        return SportsWindow();
    }
    // Writes table row `row` with the given name and letter, miles, "mpm" and "3/hr", and raises
    // numSports to at least `row`. The tests fill rows from 1 up, so the highest row written is
    // also the count. For example, Sport(1), Sport(2) and Sport(3) leave numSports at 3.
    static void Sport(int row, const char* name, const char* letter)
    {
        Globals::sport[size_t(row)] = {QString::fromUtf8(name), QString::fromUtf8(letter), QStringLiteral("M"),
                                       QStringLiteral("mpm"), QStringLiteral("3/hr")};
        Globals::numSports = std::max(Globals::numSports, row);
    }
    // Appends a log line and marks it selected, then sets both counts to the new size; four calls
    // give numEntries = numSelected = 4.
    static void Entry(const char* text)
    {
        Globals::entry.append(QString::fromUtf8(text));
        Globals::selected.append(true);
        Globals::numEntries = Globals::numSelected = int(Globals::entry.size());
    }
    // Reads a popup's rows in order, so a test can check what the popup offers.
    static QStringList Rows(const Platform::RowMenu* menu)
    {
        QStringList rows;
        for (int i = 0; i < menu->ListCount(); ++i)
            rows << menu->List(i);
        return rows;
    }
    // Reads the four cells of a list row as the list shows them: name, letter, distance word and
    // pace letters. The stored letter K shows as "km" and M as "miles".
    static QStringList ListRow(int row)
    {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << SportsWindow()->SportsListBox->Cell(row, column);
        return cells;
    }
    // Returns the centre of the row's first cell, which is a point that hits that row.
    static QPoint RowPoint(Platform::Listbox* list, int row)
    {
        return list->visualRect(list->model()->index(row, 0)).center();
    }
    // Clicks on the viewport, where the list takes its mouse events, at the row's centre.
    static void ClickRow(int row)
    {
        Platform::Listbox* list = SportsWindow()->SportsListBox;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowPoint(list, row));
    }
    // A double-click: its first click chooses the row under the pointer.
    static void DoubleClickAt(QPoint point)
    {
        Platform::Listbox* list = SportsWindow()->SportsListBox;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    }
    // The name box is focused and its whole text selected, so the typed characters replace the
    // shown name instead of being appended to it. The keys go to whatever widget then holds the
    // focus, which is the box's line edit.
    static void Type(const QString& text)
    {
        Dialogs::SportsWindow* editor = SportsWindow();
        editor->SportsName->SetFocus();
        editor->SportsName->lineEdit()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    // Chooses a popup's row as the user does: the popup takes the focus and the keys move its row.
    static void Choose(Platform::PopupMenu* popup, int row)
    {
        popup->SetFocus();
        // The popup's index moves one row per key press; `row` must be one of the popup's rows.
        while (popup->ListIndex() < row)
            QTest::keyClick(popup, Qt::Key_Down);
        while (popup->ListIndex() > row)
            QTest::keyClick(popup, Qt::Key_Up);
    }
    // Returns the caption of the button that Return presses in the editor.
    static QString DefaultButton() { return SportsWindow()->DefaultButton()->Caption(); }

    // The colour nearest to `color` among the pixels of one painted cell, as a distance.
    static int NearestTo(int row, int column, const QColor& color)
    {
        Platform::Listbox* list = SportsWindow()->SportsListBox;
        // The cell is painted on its own into an image one column wide and one row high, over a
        // white background.
        QImage image(list->ColumnWidth(column), list->DefaultRowHeight(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            list->PaintCell(painter, image.rect(), row, column);
        }
        // The distance is the sum of the three channel differences, so 0 means the exact colour
        // was painted somewhere and 765 is the largest. For example, (250,130,5) against
        // (255,128,0) gives 5+2+5 = 12. The tests read a distance under 60 as the colour being
        // present in the cell.
        int nearest = INT_MAX;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                nearest = std::min(nearest, std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                                                std::abs(c.blue() - color.blue()));
            }
        }
        return nearest;
    }
    // sportColor is indexed by table row, which starts at 1, so list row 0 is drawn in
    // sportColor[1].
    static QColor ColorOfRow(int row)
    {
        const Rgb& c = Globals::sportColor[size_t(row)];
        return {c.red, c.green, c.blue};
    }
};

TEST_F(SportsEditor, ControlsAreMadeInTheOrderOfTheDesignWithTheirDesignValues)
{
    Dialogs::SportsWindow* editor = SportsWindow();
    // clang-format off
    ExpectControls(editor, {
        {"StaticText1", 21, 20, 48, 20, "Sport:", true},
        {"SportsName", 72, 21, 246, 20, nullptr},
        {"StaticText2", 343, 20, 98, 20, "Abbreviation:", true},
        {"SportsAbbrev", 439, 19, 51, 20, nullptr},
        {"StaticText3", 21, 61, 106, 20, "Distance Units:", true},
        {"SportsDistance", 132, 60, 135, 20, nullptr},
        {"StaticText4", 295, 61, 73, 20, "PaceUnits:", true},
        {"SportsPace", 371, 60, 234, 20, nullptr},
        {"StaticText5", 21, 101, 83, 20, "Sports List:", true},
        {"SportsListBox", 50, 137, 525, 174, nullptr},
        {"SportsDone", 495, 331, 80, 20, "Done", false, true},
        {"SportsAdd", 272, 331, 80, 20, "Add"},
        {"SportsDelete", 50, 331, 80, 20, "Delete"},
        {"StaticText6", 171, 116, 31, 20, "Name"},
        {"StaticText7", 317, 116, 66, 20, "Abbreviation"},
        {"StaticText8", 389, 116, 72, 20, "Distance Units"},
        {"StaticText9", 487, 116, 50, 20, "Pace Units"},
    });
    // clang-format on
    EXPECT_EQ(editor->StaticText6->TextSize(), 9);
    EXPECT_EQ(Rows(editor->SportsDistance),
              (QStringList{"Miles (M)", "Kilometers (K)", "Yards (Y)", "meters (m)", "Feet (F)", "Units/None"}));
    EXPECT_EQ(Rows(editor->SportsPace),
              (QStringList{"Min/Mile (mpm)", "Min/km (mpk)", "Miles/hour (mph)", "Km/hour (kph)",
                           "Seconds per 100 yards (phy)", "Seconds per 100 meters (phm)", "None"}));
    EXPECT_EQ(editor->SportsDistance->ListIndex(), 0);
    EXPECT_EQ(editor->SportsPace->ListIndex(), 0);
    EXPECT_EQ(editor->SportsListBox->ColumnCount(), 4);
    // The column widths are compared as the text that the list keeps them in.
    EXPECT_EQ(editor->SportsListBox->ColumnWidths(), QStringLiteral("260,75,75,105"));
    EXPECT_EQ(editor->SportsListBox->ColumnAlignment(1), 2) << "the letters are centred";
    EXPECT_EQ(editor->SportsListBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(SportsEditor, AnEmptyTableOffersEveryLetterAndNameAndDeleteFindsNoSport)
{
    Dialogs::SportsWindow* editor = ShowEditor();
    // With no sports, all 26 letters and all 13 predefined names are free, and each box shows its
    // first one.
    EXPECT_EQ(editor->SportsAbbrev->ListCount(), 26);
    EXPECT_EQ(editor->SportsAbbrev->Text(), QStringLiteral("A"));
    EXPECT_EQ(editor->SportsName->ListCount(), 13);
    EXPECT_EQ(editor->SportsName->Text(), QStringLiteral("Aerobics"));
    EXPECT_EQ(editor->SportsListBox->ListCount(), 0);
    EXPECT_EQ(DefaultButton(), QStringLiteral("Done"));

    // The script answers the prompts in order, and Done() reports whether every expected prompt
    // was shown.
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("No sport selected!"));
    QTest::mouseClick(editor->SportsDelete, Qt::LeftButton);
    EXPECT_TRUE(prompts.Done());
    // Nothing was deleted, so the log stays unmodified.
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(SportsEditor, AddingRunningToAnEmptyTable)
{
    // Records the view calls the editor makes, so the test can show that adding sports refills no
    // other popup.
    RecordingViews views;
    Dialogs::SportsWindow* editor = ShowEditor();
    Type(QStringLiteral("Running"));
    EXPECT_EQ(DefaultButton(), QStringLiteral("Add")) << "typing a name starts describing a sport";
    editor->SportsAbbrev->SetFocus();
    // One key in the letter box chooses that letter.
    QTest::keyClick(editor->SportsAbbrev, Qt::Key_R);
    ASSERT_EQ(editor->SportsAbbrev->Text(), QStringLiteral("R"));
    // Row 1 of each units popup is Kilometers and Min/km, which the table stores as "K" and "mpk".
    Choose(editor->SportsDistance, 1);
    Choose(editor->SportsPace, 1);
    // Return in the pace popup presses the default button, which is Add at this point, and Add
    // writes table row 1.
    QTest::keyClick(editor->SportsPace, Qt::Key_Return);

    EXPECT_EQ(Globals::numSports, 1);
    EXPECT_EQ(QStringList(Globals::sport[1].begin(), Globals::sport[1].begin() + 4),
              (QStringList{"Running", "R", "K", "mpk"}));
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_TRUE(editor->isVisible());
    ASSERT_EQ(editor->SportsListBox->ListCount(), 1);
    EXPECT_EQ(ListRow(0), (QStringList{"Running", "R", "km", "mpk"}));
    // The list draws the sport in the colour of its table row, 1, and not of its list row, 0.
    EXPECT_LT(NearestTo(0, 0, ColorOfRow(1)), 60) << "drawn in the colour of row 1";
    // A sport's letter and name leave their popups once added, and each popup goes back to its
    // first remaining row.
    EXPECT_FALSE(Rows(editor->SportsAbbrev).contains(QStringLiteral("R")));
    EXPECT_EQ(editor->SportsAbbrev->Text(), QStringLiteral("A"));
    EXPECT_FALSE(Rows(editor->SportsName).contains(QStringLiteral("Running")));
    EXPECT_EQ(editor->SportsName->Text(), QStringLiteral("Aerobics"));
    EXPECT_EQ(editor->SportsDistance->Text(), QStringLiteral("Kilometers (K)")) << "the units stay chosen";
    EXPECT_EQ(DefaultButton(), QStringLiteral("Done"));

    // A typed name takes its predefined twin out of the list whatever its case.
    Type(QStringLiteral("cycling"));
    // A clicked Add takes the name as typed and the letter shown, which is A, the first letter
    // still free.
    QTest::mouseClick(editor->SportsAdd, Qt::LeftButton);
    EXPECT_EQ(Globals::sport[2][Globals::kSportName], QStringLiteral("cycling"));
    EXPECT_EQ(Globals::sport[2][Globals::kSportAbbreviation], QStringLiteral("A"));
    EXPECT_FALSE(Rows(editor->SportsName).contains(QStringLiteral("Cycling")));

    // The other sport popups take up the table only when the editor is put away.
    EXPECT_TRUE(views.calls.isEmpty());
    // Done hides the editor, and only then does the editor ask the views to refill their sport
    // popups, once.
    QTest::mouseClick(editor->SportsDone, Qt::LeftButton);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(views.calls, QStringList{"FillSportsPopup"});
}

TEST_F(SportsEditor, ReturnClosesTheEditorUntilTheUserDescribesASportThenAddsIt)
{
    Dialogs::SportsWindow* editor = ShowEditor();
    editor->SportsName->SetFocus();
    // With nothing described, Done is the default, so Return closes the editor and adds nothing.
    QTest::keyClick(editor->SportsName->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Globals::numSports, 0);

    editor = ShowEditor();
    // Choosing a row of a units popup counts as describing a sport, so Add becomes the default
    // even though the shown name is unchanged.
    Choose(editor->SportsPace, 6);
    EXPECT_EQ(DefaultButton(), QStringLiteral("Add"));
    QTest::keyClick(editor->SportsPace, Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(Globals::numSports, 1);
    EXPECT_EQ(Globals::sport[1][Globals::kSportName], QStringLiteral("Aerobics"));
    // Pace row 6, None, is stored as three blanks.
    EXPECT_EQ(Globals::sport[1][Globals::kSportPaceUnits], QStringLiteral("   "));
    EXPECT_EQ(DefaultButton(), QStringLiteral("Done"));
    // After the add, Done is the default again, so this Return closes the editor.
    QTest::keyClick(editor->SportsPace, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Globals::numSports, 1);
}

TEST_F(SportsEditor, DeletingASportThatEntriesUseAsksFirst)
{
    Sport(1, "Running", "R");
    Sport(2, "Cycling", "C");
    Sport(3, "Swimming", "S");
    // The second field holds the category and then the sport letter. TR, Rr and IR name R whatever
    // its case, and TC names C, which gives the 3 entries that the explanation counts.
    for (const char* entry :
         {"03/21/06\tTR\t5\t\t\t\t", "03/22/06\tRr\t10\t\t\t\t", "03/23/06\tTC\t20\t\t\t\t", "03/24/06\tIR\t\t\t\t\t"})
        Entry(entry);
    Dialogs::SportsWindow* editor = ShowEditor();
    // Delete acts on the list's selected row, here Running.
    ClickRow(0);
    ASSERT_EQ(editor->SportsListBox->ListIndex(), 0);

    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kDeleteQuestion, Platform::Choice::Action); // "Cancel"
        QTest::mouseClick(editor->SportsDelete, Qt::LeftButton);
        ASSERT_EQ(prompts.Asked().size(), 1);
        const Platform::CautionDialog& asked = prompts.Asked().first().caution;
        EXPECT_EQ(asked.explanation,
                  QStringLiteral("You have 3 entries in your log for that sport. If you delete the sport, those "
                                 "entries will be 'orphaned' and unidentifiable as to sport. You can recreate the "
                                 "sport, but the only things you can change when you do so are the name and the "
                                 "distance units; you CANNOT change either the abbreviation or the pace units."));
        EXPECT_EQ(asked.actionCaption, QStringLiteral("Cancel"));
        EXPECT_EQ(asked.alternateCaption, QStringLiteral("Yes, delete the sport"));
        // The caution offers no third button.
        EXPECT_EQ(asked.cancelCaption, QString());
    }
    EXPECT_EQ(Globals::numSports, 3);
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(editor->SportsListBox->ListIndex(), 0) << "no refill after Cancel";

    {
        ScriptedPrompts prompts;
        // Alternate is the "Yes, delete the sport" button.
        prompts.ExpectCaution(kDeleteQuestion, Platform::Choice::Alternate);
        QTest::mouseClick(editor->SportsDelete, Qt::LeftButton);
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(Globals::numSports, 2);
    EXPECT_TRUE(Globals::modifiedLog);
    // The remaining sports move up one row each.
    EXPECT_EQ(ListRow(0), (QStringList{"Cycling", "C", "miles", "mpm"}));
    EXPECT_EQ(ListRow(1), (QStringList{"Swimming", "S", "miles", "mpm"}));
    EXPECT_EQ(Globals::entry[0], QStringLiteral("03/21/06\tTR\t5\t\t\t\t")) << "entries keep their letter";
    EXPECT_EQ(editor->SportsAbbrev->Text(), QStringLiteral("A"));
    // The deleted letter and name return to their popups.
    EXPECT_TRUE(Rows(editor->SportsAbbrev).contains(QStringLiteral("R"))) << "the letter is offered again";
    EXPECT_TRUE(Rows(editor->SportsName).contains(QStringLiteral("Running")));
}

TEST_F(SportsEditor, AnUnusedSportGoesWithoutAQuestionAndTheRowsBelowTakeTheColoursOfTheirNewRows)
{
    Sport(1, "Running", "R");
    Sport(2, "Cycling", "C");
    // The only entry names S, and no sport here has that letter, so deleting Running is done
    // without a question.
    Entry("03/23/06\tTS\t\t\t\t\t");
    Dialogs::SportsWindow* editor = ShowEditor();
    // Before the delete, list row 1 (Cycling) is drawn in the colour of table row 2.
    ASSERT_LT(NearestTo(1, 0, ColorOfRow(2)), 60);
    ClickRow(0);
    QTest::mouseClick(editor->SportsDelete, Qt::LeftButton); // the strict script fails on any question
    EXPECT_EQ(Globals::numSports, 1);
    ASSERT_EQ(editor->SportsListBox->ListCount(), 1);
    EXPECT_EQ(ListRow(0)[0], QStringLiteral("Cycling"));
    // Once Cycling moves to table row 1, it takes that row's colour. The second check relies on
    // the two rows' colours being more than 60 apart.
    EXPECT_LT(NearestTo(0, 0, ColorOfRow(1)), 60);
    EXPECT_GT(NearestTo(0, 0, ColorOfRow(2)), 60);
}

TEST_F(SportsEditor, ADoubleClickedSportGetsTheColourChosenForItsRow)
{
    Sport(1, "Running", "R");
    Sport(2, "Cycling", "C");
    Dialogs::SportsWindow* editor = ShowEditor();
    Platform::Listbox* list = editor->SportsListBox;
    // The picker is expected to open with this colour, and cancelling it must leave this colour in
    // place.
    const QColor before = ColorOfRow(2);

    {
        // Below the last row: no sport, no colour picker (the strict script fails on any).
        DoubleClickAt(QPoint(20, list->viewport()->height() - 5));
        // -1 means the double-click below the rows chose no row.
        ASSERT_EQ(list->ListIndex(), -1);
        ScriptedPrompts prompts;
        // std::nullopt answers the colour picker as cancelled.
        prompts.ExpectChooseColor(std::nullopt);
        DoubleClickAt(RowPoint(list, 1));
        ASSERT_EQ(prompts.Asked().size(), 1);
        // The picker's title names the sport of the row that was double-clicked.
        EXPECT_EQ(prompts.Asked().first().text, QStringLiteral("Select Cycling Color"));
        EXPECT_EQ(prompts.Asked().first().color, before);
    }
    EXPECT_EQ(ColorOfRow(2), before) << "cancelled";

    const QColor orange(255, 128, 0);
    {
        ScriptedPrompts prompts;
        // This answer accepts orange, which is then stored for table row 2.
        prompts.ExpectChooseColor(orange);
        DoubleClickAt(RowPoint(list, 1));
        EXPECT_TRUE(prompts.Done());
    }
    EXPECT_EQ(ColorOfRow(2), orange);
    EXPECT_LT(NearestTo(1, 0, orange), 60);
    EXPECT_FALSE(Globals::modifiedLog) << "colours are the application's, not the log's";
}

TEST_F(SportsEditor, ASeventeenthSportIsRefusedWithAMessage)
{
    // Sixteen sports with the same name, lettered A to P.
    for (int r = 1; r <= 16; ++r)
        Sport(r, "Sport", QString(QChar(u'A' + r - 1)).toLatin1().constData());
    Dialogs::SportsWindow* editor = ShowEditor();
    ASSERT_EQ(editor->SportsListBox->ListCount(), 16);
    // A copy of the whole table, to show that the refused Add changed nothing in it.
    const Globals::SportTable before = Globals::sport;
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral(
        "You already have 16 sports, which is all a log can hold! Delete a sport before adding another one."));
    QTest::mouseClick(editor->SportsAdd, Qt::LeftButton);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::numSports, 16);
    EXPECT_EQ(Globals::sport, before);
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(SportsEditor, EveryShowingStartsFromTheTableAndKeepsOnlyTheUnitChoices)
{
    Dialogs::SportsWindow* editor = ShowEditor();
    Type(QStringLiteral("Hill repeats"));
    // Row 4 of the distance popup is Feet (F); the typed name is dropped when Done is clicked.
    Choose(editor->SportsDistance, 4);
    QTest::mouseClick(editor->SportsDone, Qt::LeftButton);
    ASSERT_FALSE(editor->isVisible());

    // Another log comes in meanwhile.
    Sport(1, "Aerobics", "A");
    editor = ShowEditor();
    // Each showing refills the popups from the table. With A taken by Aerobics, the name box
    // starts at the next predefined name, Cycling, and the letter box at B.
    EXPECT_EQ(editor->SportsName->Text(), QStringLiteral("Cycling"));
    EXPECT_EQ(editor->SportsAbbrev->Text(), QStringLiteral("B"));
    EXPECT_EQ(ListRow(0), (QStringList{"Aerobics", "A", "miles", "mpm"}));
    // Only the units choice survives from the last showing.
    EXPECT_EQ(editor->SportsDistance->Text(), QStringLiteral("Feet (F)"));
    EXPECT_EQ(DefaultButton(), QStringLiteral("Done"));
}

} // namespace
