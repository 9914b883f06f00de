// The "Data Entry" form typed into on the real window: the keyboard flow and its skips, the sport
// letter, the category keys, route and comment kept on one line, the checks of the date, distance,
// time and pace fields with their messages, the sport popups and the quick-date popup.

#include "EntryFormFixture.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QLineEdit>
#include <QTextEdit>

namespace {

// The tail of the message for a letter that no sport has; the tests prefix it with a quote and the
// letter typed.
const QString kUnknownSport =
    QStringLiteral("' isn't an accepted abbreviation for any of your sports. Have you configured your sports using the "
                   "Configure->Sports menu yet?");

// Reads a popup's rows in order, as the user would see them in its list.
QStringList Rows(const Platform::RowMenu* menu)
{
    QStringList rows;
    for (int i = 0; i < menu->ListCount(); ++i)
        rows << menu->List(i);
    return rows;
}

using FormFlow = EntryFormTest;

TEST_F(FormFlow, ClearingLeavesTodayInTheDateFieldSelectedAndFocused)
{
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/04/09"));
    EXPECT_EQ(w->DateField->SelStart(), 0);
    EXPECT_EQ(w->DateField->SelLength(), 8);
    EXPECT_EQ(Focused(), QStringLiteral("DateField"));
    // The tests number the fields 0 date, 2 distance, 3 time, 4 pace, 5 route and 6 comment. After
    // clearing, the focus is on the date and the pace is the field to compute.
    EXPECT_EQ(Globals::focusField, 0);
    EXPECT_EQ(Globals::computedField, 4);
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Enter"));
    EXPECT_EQ(w->CategoryField->Text(), QStringLiteral("Training"));
    EXPECT_EQ(w->DistanceUnitsField->ListIndex(), 0);

    // Format 2 writes the day first, so the same day reads 04/03/09.
    Globals::prefs[Globals::kDateFormat] = 2;
    w->ClearButton->Push();
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("04/03/09"));
}

TEST_F(FormFlow, TypingAWorkoutFollowsTheFormsOrderAndPassesOverTheDerivedPace)
{
    // Tab from the date field reaches the sport box.
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("SportField"));
    // In the empty sport box, a letter chooses the sport that has it and sets both unit boxes from
    // that sport. The focus then passes through the distance field on its way to the category.
    Type(QStringLiteral("r"));
    EXPECT_EQ(w->SportField->Text(), QStringLiteral("Running")) << "the letter itself is never typed";
    EXPECT_EQ(w->SportField->ListIndex(), 1);
    EXPECT_EQ(w->DistanceUnitsField->Text(), QStringLiteral("miles"));
    EXPECT_EQ(w->DistanceUnitsField->ListIndex(), 1);
    EXPECT_EQ(w->PaceUnitsField->Text(), QStringLiteral("mpm"));
    EXPECT_EQ(Globals::selectedSport, 1);
    EXPECT_EQ(Globals::focusField, 2) << "recorded while the focus passed through the distance field";
    EXPECT_EQ(Focused(), QStringLiteral("CategoryField"));

    // The category key also moves the focus on, to the distance field.
    Type(QStringLiteral("i"));
    EXPECT_EQ(w->CategoryField->Text(), QStringLiteral("Intervals"));
    EXPECT_EQ(w->GetTypeField(), QStringLiteral("I"));
    EXPECT_EQ(Focused(), QStringLiteral("DistanceField"));
    Type(QStringLiteral("10"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("TimeFIeld"));
    EXPECT_EQ(Globals::focusField, 3);
    Type(QStringLiteral("1:20:00"));
    Key(Qt::Key_Tab);
    // Field 4, the pace, is the computed one after clearing, and with distance and time filled,
    // Tab from the time passes over it.
    EXPECT_EQ(Focused(), QStringLiteral("RouteField")) << "distance and time filled: the pace is the derived one";
    EXPECT_EQ(Globals::focusField, 5);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("CommentField"));
    EXPECT_EQ(Globals::focusField, 6);
    Key(Qt::Key_Tab);
    // Tab from the comment wraps around to the date, with the caret placed at its end.
    EXPECT_EQ(Focused(), QStringLiteral("DateField"));
    EXPECT_EQ(w->DateField->SelStart(), 8) << "the caret after the date, nothing selected";
    EXPECT_EQ(w->DateField->SelLength(), 0);
}

TEST_F(FormFlow, TabSkipsTheFieldComputedFromTheOtherTwo)
{
    // Each case fills the three fields, sets the computed field and presses Tab from `from`. The
    // computed field is passed over only while the other two fields are filled; its own text does
    // not matter. For example, with distance 5 and time 40:00, an empty pace is still skipped.
    // With pace missing, the distance computed as ~5 is not skipped.
    struct Case
    {
        const char* name;
        Platform::Control* from;
        int computed;
        const char* distance;
        const char* time;
        const char* pace;
        const char* to;
    };
    const Case cases[] = {
        {"category, distance derived", w->CategoryField, 2, "~5", "40:00", "8:00", "TimeFIeld"},
        {"category, pace missing", w->CategoryField, 2, "~5", "40:00", "", "DistanceField"},
        {"category, time derived", w->CategoryField, 3, "5", "~40:00", "8:00", "DistanceField"},
        {"distance, time derived", w->DistanceField, 3, "5", "~40:00", "8:00", "PaceField"},
        {"distance, pace empty", w->DistanceField, 3, "5", "~40:00", "", "TimeFIeld"},
        {"distance, pace derived", w->DistanceField, 4, "5", "40:00", "8:00", "TimeFIeld"},
        {"time, pace derived", w->TimeFIeld, 4, "5", "40:00", "", "RouteField"},
        {"time, distance empty", w->TimeFIeld, 4, "", "40:00", "", "PaceField"},
        {"time, distance derived", w->TimeFIeld, 2, "~5", "40:00", "", "PaceField"},
        {"pace, always on", w->PaceField, 3, "5", "~40:00", "8:00", "RouteField"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->DistanceField->SetText(QString::fromUtf8(c.distance));
        w->TimeFIeld->SetText(QString::fromUtf8(c.time));
        w->PaceField->SetText(QString::fromUtf8(c.pace));
        c.from->SetFocus();
        Globals::computedField = c.computed;
        Key(Qt::Key_Tab);
        EXPECT_EQ(Focused(), QString::fromUtf8(c.to));
        Platform::Control* target = Platform::Control::FocusOwner(w);
        // A field reached by Tab has its caret at the end with nothing selected; this is checked
        // only when the focus lands in an edit field.
        if (auto* field = dynamic_cast<Platform::EditField*>(target)) {
            EXPECT_EQ(field->SelStart(), field->Text().size());
            EXPECT_EQ(field->SelLength(), 0);
        }
    }
}

TEST_F(FormFlow, TheUnitFieldsAndAComputedPacePassTheFocusOn)
{
    // The unit boxes are no stops: however they get the focus, they pass it on to the next field.
    Click(w->DistanceUnitsField->lineEdit());
    EXPECT_EQ(Focused(), QStringLiteral("TimeFIeld"));
    w->PaceUnitsField->SetFocus();
    EXPECT_EQ(Focused(), QStringLiteral("RouteField"));

    // A computed pace clicked into keeps the focus: what is typed next goes where the user chose.
    w->PaceField->SetText(QStringLiteral("8:00"));
    // computedText holds the pace as last computed; it matches the field here, so the shown pace
    // is the computed one.
    Globals::formValues.computedText = QStringLiteral("8:00");
    Globals::computedField = 4;
    Globals::focusField = 3;
    Click(w->PaceField->LineEditor());
    EXPECT_EQ(Focused(), QStringLiteral("PaceField"));
    EXPECT_EQ(Globals::focusField, 4);
    w->RouteField->SetFocus();

    // A pace that was typed (or loaded) takes the focus too, so it can be corrected.
    Globals::formValues.computedText.clear();
    Click(w->PaceField->LineEditor());
    EXPECT_EQ(Focused(), QStringLiteral("PaceField"));
    w->RouteField->SetFocus();

    // Even while the time is the computed field, a click in the pace keeps the focus and records
    // field 4.
    Globals::computedField = 3;
    Click(w->PaceField->LineEditor());
    EXPECT_EQ(Focused(), QStringLiteral("PaceField"));
    EXPECT_EQ(Globals::focusField, 4);
}

TEST_F(FormFlow, TheSportLetterChoosesTheSportOrIsRefused)
{
    w->SportField->SetFocus();
    {
        ScriptedPrompts prompts;
        // Two messages, in order, one for the q and one for the blank, each quoting the letter
        // typed.
        prompts.ExpectMsgBox(QStringLiteral("'q") + kUnknownSport).ExpectMsgBox(QStringLiteral("' ") + kUnknownSport);
        Type(QStringLiteral("q"));
        // -1 means that no sport has this letter.
        EXPECT_EQ(Globals::selectedSport, -1);
        Type(QStringLiteral(" "));
        EXPECT_EQ(Globals::selectedSport, 0) << "a blank finds the built-in row";
        EXPECT_TRUE(prompts.Done());
    }
    // Neither key is written into the box, which stays on its blank first row and keeps the focus.
    EXPECT_EQ(w->SportField->Text(), QString());
    EXPECT_EQ(w->SportField->ListIndex(), 0);
    EXPECT_EQ(Focused(), QStringLiteral("SportField"));

    Type(QStringLiteral("S"));
    EXPECT_EQ(w->SportField->Text(), QStringLiteral("Swimming"));
    EXPECT_EQ(w->DistanceUnitsField->Text(), QStringLiteral("yards"));
    EXPECT_EQ(w->PaceUnitsField->Text(), QStringLiteral("phy"));
    EXPECT_EQ(Focused(), QStringLiteral("CategoryField"));

    // With a sport shown, a letter is typed into the box: no lookup, no message.
    w->SportField->SetFocus();
    Type(QStringLiteral("x"));
    EXPECT_EQ(Globals::selectedSport, -1);
    EXPECT_TRUE(w->SportField->Text().contains(u'x'));
    // The list index stays on Swimming, row 2, while the typed x goes into the text.
    EXPECT_EQ(w->SportField->ListIndex(), 2);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("CategoryField")) << "the buttons are no stops of the Tab key";
}

TEST_F(FormFlow, WithoutSportsEveryKeyInTheSportBoxSaysSo)
{
    Globals::numSports = 0;
    // Refilled with no sports, the box offers only its blank row.
    w->FillSportsPopup();
    w->SportField->SetFocus();
    const QString message = QStringLiteral(
        "You haven't configured any sports yet. Now would be a good time to use the Configure->Sports menu to add one "
        "or more; you can't enter a sport until you do so.");
    ScriptedPrompts prompts;
    // The same message is shown for the letter and again for Tab, and Tab leaves the focus in the
    // sport box.
    prompts.ExpectMsgBox(message).ExpectMsgBox(message);
    Type(QStringLiteral("r"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("SportField"));
    EXPECT_TRUE(prompts.Done());
}

TEST_F(FormFlow, CategoryKeysChooseAndMoveOnEverythingElseBeeps)
{
    w->CategoryField->SetFocus();
    ScriptedPrompts prompts;
    // x and Return each beep, and neither changes the category nor presses Save.
    Type(QStringLiteral("x"));
    Key(Qt::Key_Return);
    EXPECT_EQ(prompts.Beeps(), 2);
    EXPECT_EQ(w->CategoryField->Text(), QStringLiteral("Training"));
    EXPECT_EQ(Focused(), QStringLiteral("CategoryField"));
    // HandlerLog counts handler calls by name, so a zero shows that Return never reached the Save
    // button.
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("SaveButton_Action")), 0);

    struct Case
    {
        const char* key;
        const char* row;
        const char* letter;
    };
    // A key chooses the row that starts with it, in either case, and GetTypeField gives that row's
    // capital letter.
    for (const Case& c : {Case{"i", "Intervals", "I"}, Case{"R", "Race", "R"}, Case{"t", "Training", "T"}}) {
        w->CategoryField->SetFocus();
        Type(QString::fromUtf8(c.key));
        EXPECT_EQ(w->CategoryField->Text(), QString::fromUtf8(c.row));
        EXPECT_EQ(w->GetTypeField(), QString::fromUtf8(c.letter));
        EXPECT_EQ(Focused(), QStringLiteral("DistanceField"));
    }
    // Set from code, the category moves the focus as a key does.
    w->TimeFIeld->SetText(QStringLiteral("40:00"));
    w->PaceField->SetText(QStringLiteral("8:00"));
    Globals::computedField = 2;
    // From "rR" the category becomes Race, with letter R, and the focus moves as it does after a
    // key.
    w->SetTypeField(QStringLiteral("rR"));
    EXPECT_EQ(w->GetTypeField(), QStringLiteral("R"));
    EXPECT_EQ(Focused(), QStringLiteral("TimeFIeld"));
    // A text that names no category leaves Race in place and adds no beep, so the count stays at
    // 2.
    w->SetTypeField(QStringLiteral("x"));
    EXPECT_EQ(w->GetTypeField(), QStringLiteral("R"));
    EXPECT_EQ(prompts.Beeps(), 2);
}

TEST_F(FormFlow, RouteAndCommentRefuseReturnAndStayOnOneLine)
{
    w->RouteField->SetFocus();
    ScriptedPrompts prompts;
    Type(QStringLiteral("hills"));
    // Return and Enter each beep, leave the text as it was and press no button.
    Key(Qt::Key_Return);
    Key(Qt::Key_Enter);
    EXPECT_EQ(prompts.Beeps(), 2);
    EXPECT_EQ(w->RouteField->Text(), QStringLiteral("hills"));
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("SaveButton_Action")), 0);

    struct Case
    {
        Platform::EditField* field;
        const char* pasted;
        const char* kept;
    };
    // Tabs and every kind of break become blanks, and breaks at the end are dropped, so
    // "three\r\n" ends the text at "three".
    const Case cases[] = {
        {w->RouteField, "a\rb\r\r", "a b"},
        {w->RouteField, "x\ty", "x y"},
        {w->CommentField, "one\ntwo\u2029three\r\n", "one two three"},
        {w->CommentField, "ok\rSports List: 9", "ok Sports List: 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        c.field->SetText(QString());
        c.field->SetFocus();
        // The text is pasted through the clipboard and Ctrl+V, the way the user pastes it.
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        Key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.field->Text(), QString::fromUtf8(c.kept));
        EXPECT_EQ(c.field->SelStart(), c.field->Text().size()) << "the caret at the end";
    }

    // Pasted in the middle, the caret stays after what was pasted.
    w->RouteField->SetText(QStringLiteral("ab"));
    w->RouteField->SetFocus();
    w->RouteField->SetSelStart(1);
    QApplication::clipboard()->setText(QStringLiteral("\r\rX"));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->RouteField->Text(), QStringLiteral("a  Xb"));
    EXPECT_EQ(w->RouteField->SelStart(), 4);

    // Typing in the route field leaves a shown error stored.
    Globals::lastErrorMessage = QStringLiteral("Invalid Date entry!");
    Type(QStringLiteral("z"));
    EXPECT_EQ(Globals::lastErrorMessage, QStringLiteral("Invalid Date entry!"));
}

// ---- Checks and their messages ----

using FormChecks = EntryFormTest;

TEST_F(FormChecks, LeavingTheDateFieldChecksItOnceAndKeepsTheFocusOnAFault)
{
    struct Case
    {
        const char* typed;
        const char* message; // "" for a fault without a message
    };
    // Each typed date is either refused with its message or, when empty, refused silently, and its
    // text is kept as typed.
    const Case cases[] = {
        {"1/2/3/4", "Too many separator characters in the Date field!"},
        {"3/21/200", "Incorrect placement of separator characters in the Date field!"},
        {"2/30/09", "Invalid Date entry!"},
        {"13/1/09", "Invalid Date entry!"},
        {"321", "Invalid Date entry!"},
        {"", ""}, // said when the entry is saved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->DateField->SetFocus();
        w->DateField->SetText(QString());
        Type(QString::fromUtf8(c.typed));
        const QString message = QString::fromUtf8(c.message);
        {
            ScriptedPrompts prompts;
            if (!message.isEmpty())
                prompts.ExpectMsgBox(QStringLiteral("Error: ") + message);
            // Tab on a bad date shows the message and keeps the focus in the date field.
            Key(Qt::Key_Tab);
            EXPECT_EQ(Focused(), QStringLiteral("DateField"));
            EXPECT_EQ(w->DateField->Text(), QString::fromUtf8(c.typed)) << "a faulty date keeps its text";
            // Left again without a keystroke: the focus comes back, the message is not repeated.
            Click(w->DistanceField->LineEditor());
            EXPECT_EQ(Focused(), QStringLiteral("DateField"));
            EXPECT_TRUE(prompts.Done());
        }
        if (!message.isEmpty()) {
            // A keystroke lets the same message show again.
            ScriptedPrompts prompts;
            prompts.ExpectMsgBox(QStringLiteral("Error: ") + message);
            // End changes nothing in the text, but it still counts as a keystroke.
            Key(Qt::Key_End);
            Key(Qt::Key_Tab);
            EXPECT_EQ(Focused(), QStringLiteral("DateField"));
            EXPECT_TRUE(prompts.Done());
        }
        // A valid date again, so the next case leaves the date field without a message.
        w->DateField->SetText(QStringLiteral("03/04/09"));
    }
    EXPECT_EQ(Platform::HandlerLog::Count(QStringLiteral("SportField_GotFocus")), 0)
        << "the field the focus was going to never had it";
}

TEST_F(FormChecks, AValidDateIsWrittenInFullAndTheCheckMaySkipTheCalendar)
{
    struct Case
    {
        int dateFormat;
        const char* typed;
        const char* written;
    };
    // A date without a year takes today's, 2009. A one-digit year is written with two digits, so 7
    // becomes 07, and a one-digit month or day gets a leading 0.
    const Case cases[] = {
        {1, "3/21", "03/21/09"},
        {1, "3/1/7", "03/01/07"},
        {1, "12/31/99", "12/31/99"},
        {2, "21/3", "21/03/09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Globals::prefs[Globals::kDateFormat] = c.dateFormat;
        w->DateField->SetFocus();
        w->DateField->SetText(QString());
        Type(QString::fromUtf8(c.typed));
        Key(Qt::Key_Tab);
        EXPECT_EQ(w->DateField->Text(), QString::fromUtf8(c.written));
        EXPECT_EQ(Focused(), QStringLiteral("SportField"));
    }
    Globals::prefs[Globals::kDateFormat] = 1;

    // While the calendar test is to be skipped (a log is being read), 2/30 passes once.
    w->DateField->SetFocus();
    w->DateField->SetText(QStringLiteral("2/30/09"));
    // ValidateFields(0, true) checks field 0, the date, with its messages shown.
    Globals::skipDateFormatCheck = true;
    EXPECT_TRUE(w->ValidateFields(0, true));
    // The date passes and is written padded, 2/30/09 becoming 02/30/09, even though February has
    // no 30th.
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("02/30/09"));
    // A key in the date field brings the test back.
    w->DateField->SetText(QStringLiteral("2/30/09"));
    Globals::skipDateFormatCheck = true;
    Key(Qt::Key_End);
    // Any key in the date field clears the skip flag, so the next Tab checks the calendar again.
    EXPECT_FALSE(Globals::skipDateFormatCheck);
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("Error: Invalid Date entry!"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("DateField"));
}

TEST_F(FormChecks, DistanceTimeAndPaceChecksShowTheirMessageOnceAndKeepTheFocus)
{
    // `code` is the field number ValidateFields checks: 2 distance, 3 time, 4 pace.
    struct Case
    {
        const char* sport; // the letter typed into the sport box
        Platform::EditField* field;
        int code;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"r", w->DistanceField, 2, "1.2.3", "You have more than one decimal in the Distance field!"},
        {"r", w->TimeFIeld, 3, "1:2:3:4", "Misplaced colons!"},
        {"r", w->TimeFIeld, 3, "12:75", "Seconds can't exceed 59!"},
        {"r", w->PaceField, 4, "8:x", "Non-numeric input!"},
        {"c", w->PaceField, 4, "7.5.1", "You have more than one decimal in the Pace field!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->SportField->SetText(QString());
        w->SportField->SetFocus();
        // The sport letter is typed first to set the unit boxes. The last case uses Cycling, whose
        // pace is a speed in mph, so its pace is checked as a decimal number.
        Type(QString::fromUtf8(c.sport));
        c.field->SetFocus();
        c.field->SetText(QString());
        Type(QString::fromUtf8(c.typed));
        {
            ScriptedPrompts prompts;
            prompts.ExpectMsgBox(QStringLiteral("Error: ") + QString::fromUtf8(c.message));
            // The focus is somewhere else when the check runs, and a failed check brings it back
            // to the faulty field.
            w->RouteField->SetFocus();
            EXPECT_FALSE(w->ValidateFields(c.code, true));
            EXPECT_EQ(Focused(), c.field->Name());
            EXPECT_TRUE(prompts.Done());
        }
        {
            ScriptedPrompts prompts; // the same fault again, no keystroke between: no message
            EXPECT_FALSE(w->ValidateFields(c.code, true));
            EXPECT_EQ(Focused(), c.field->Name());
        }
        {
            ScriptedPrompts prompts; // without errors shown: no message, the focus still back
            w->RouteField->SetFocus();
            // With the last message cleared and errors not shown, the check still fails and still
            // returns the focus.
            Globals::lastErrorMessage.clear();
            EXPECT_FALSE(w->ValidateFields(c.code, false));
            EXPECT_EQ(Focused(), c.field->Name());
        }
        c.field->SetText(QString());
    }
}

TEST_F(FormChecks, ValidValuesAreRewrittenInTheirNormalForm)
{
    struct Case
    {
        const char* sport;
        Platform::EditField* field;
        int code;
        const char* typed;
        const char* written;
        const char* units; // the units box afterwards ("" to skip)
    };
    // A unit letter at the end of the distance is removed and chooses the units box; the last
    // letter decides, so "12.5km" ends in m and gives miles. k gives km, y gives yards and f gives
    // feet. Weights has no distance unit, so its text stays as typed. A time is padded to
    // two-digit minutes and seconds, so 1:5:0 becomes 1:05:00.
    const Case cases[] = {
        {"r", w->DistanceField, 2, "12.5k", "12.5", "km"},
        {"r", w->DistanceField, 2, "12.5km", "12.5", "miles"},
        {"r", w->DistanceField, 2, "~5.2m", "~5.2", "miles"},
        {"s", w->DistanceField, 2, "2000y", "2000", "yards"},
        {"r", w->DistanceField, 2, "10f", "10", "feet"},
        {"w", w->DistanceField, 2, "5 laps", "5 laps", "units/none"},
        {"r", w->TimeFIeld, 3, "1:5:0", "1:05:00", ""},
        {"r", w->TimeFIeld, 3, "~45:0", "~45:00", ""},
        {"r", w->PaceField, 4, "8:0", "8:00", ""},
        {"c", w->PaceField, 4, "7.5", "7.5", ""},
        {"w", w->PaceField, 4, "anything", "anything", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->SportField->SetText(QString());
        w->SportField->SetFocus();
        Type(QString::fromUtf8(c.sport));
        c.field->SetFocus();
        c.field->SetText(QString());
        Type(QString::fromUtf8(c.typed));
        // A stale status text, to see whether the check empties it.
        w->ErrorMessage->SetText(QStringLiteral("stale"));
        EXPECT_TRUE(w->ValidateFields(c.code, true));
        EXPECT_EQ(c.field->Text(), QString::fromUtf8(c.written));
        if (*c.units != '\0') {
            EXPECT_EQ(w->DistanceUnitsField->Text(), QString::fromUtf8(c.units));
        }
        // Weights has no distance unit, so its distance check is skipped and the stale text stays.
        const bool skipped = c.code == 2 && QString::fromUtf8(c.sport) == QStringLiteral("w");
        EXPECT_EQ(w->ErrorMessage->Text(), skipped ? QStringLiteral("stale") : QString())
            << "a passed check empties the status line, a skipped distance check leaves it";
        c.field->SetText(QString());
    }
    // The route and comment are not checked; only the status line is emptied.
    w->ErrorMessage->SetText(QStringLiteral("stale"));
    // Field 5 is the route.
    EXPECT_TRUE(w->ValidateFields(5, true));
    EXPECT_EQ(w->ErrorMessage->Text(), QString());
}

// ---- Sport popups ----

using SportPopups = EntryFormTest;

TEST_F(SportPopups, EveryPopupListsTheSportsAndTheFormShowsNone)
{
    Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
    Globals::sport[2] = {"Cycling", "C", "M", "mph", "0"};
    Globals::numSports = 2;
    w->SportField->SetFocus();
    Type(QStringLiteral("r"));
    // The other two popups are moved off row 0 so the refill can be seen to reset them.
    w->GraphSportPopup->SetListIndex(2);
    w->SelectSport->SetListIndex(3);
    w->FillSportsPopup();
    // The sport box starts with a blank row, SelectSport with a blank and None, and the graph
    // popup with All Sports; the sports follow in table order.
    EXPECT_EQ(Rows(w->SportField), (QStringList{"", "Running", "Cycling"}));
    EXPECT_EQ(Rows(w->SelectSport), (QStringList{"", "None", "Running", "Cycling"}));
    EXPECT_EQ(Rows(w->GraphSportPopup), (QStringList{"All Sports", "Running", "Cycling"}));
    EXPECT_EQ(w->SportField->ListIndex(), 0);
    EXPECT_EQ(w->SportField->Text(), QString());
    EXPECT_EQ(w->SelectSport->ListIndex(), 0);
    EXPECT_EQ(w->GraphSportPopup->ListIndex(), 0);
    // The refill empties the form's sport, so the units show units/none and three blanks, and the
    // box's change sends the focus to the distance field.
    EXPECT_EQ(w->DistanceUnitsField->Text(), QStringLiteral("units/none"));
    EXPECT_EQ(w->PaceUnitsField->Text(), QStringLiteral("   "));
    EXPECT_EQ(Focused(), QStringLiteral("DistanceField"));
    // The refill also sets the calorie coefficients that the fixture had left as "0".
    EXPECT_EQ(Globals::sport[1][Globals::kSportCalorieCoefficient], QStringLiteral("0.653/mi"));
    EXPECT_EQ(Globals::sport[2][Globals::kSportCalorieCoefficient], QStringLiteral("0.28/mi"));

    // With no sports, only the fixed rows remain.
    Globals::numSports = 0;
    w->DateField->SetFocus();
    w->FillSportsPopup();
    EXPECT_EQ(Rows(w->SportField), (QStringList{""}));
    EXPECT_EQ(Rows(w->SelectSport), (QStringList{"", "None"}));
    EXPECT_EQ(Rows(w->GraphSportPopup), (QStringList{"All Sports"}));
    EXPECT_EQ(Focused(), QStringLiteral("DateField")) << "without sports the sport box's change does nothing";
}

// ---- Quick dates ----

using QuickDates = EntryFormTest;

TEST_F(QuickDates, ARowWritesItsDayAndThePopupShowsNoRowAgain)
{
    // Entering the popup with the mouse builds its rows from the current moment.
    w->DateChoices_MouseEnter();
    ASSERT_EQ(w->DateChoices->ListCount(), 8);
    EXPECT_EQ(w->DateChoices->List(0), QStringLiteral("Today (3/4/09)"));
    EXPECT_EQ(w->DateChoices->List(2), QStringLiteral("Monday (3/2/09)"));

    struct Case
    {
        int dateFormat;
        int row;
        const char* written;
    };
    // The same row is chosen twice, showing that after a choice the popup shows no row, so
    // choosing that row again still writes.
    const Case cases[] = {{1, 0, "03/04/09"}, {1, 0, "03/04/09"}, {1, 7, "02/25/09"}, {2, 0, "04/03/09"}};
    for (const Case& c : cases) {
        Globals::prefs[Globals::kDateFormat] = c.dateFormat;
        w->DateField->SetText(QStringLiteral("x"));
        w->DateChoices->SetListIndex(c.row);
        EXPECT_EQ(w->DateField->Text(), QString::fromUtf8(c.written));
        // -1 after each write, which is why the same row can be chosen again.
        EXPECT_EQ(w->DateChoices->ListIndex(), -1);
    }
    // Counted from the moment of the choice: midnight passed since the rows were made.
    Clock::SetNow(QDateTime(QDate(2009, 3, 5), QTime(0, 1)));
    w->DateChoices->SetListIndex(1);
    // Row 1 is yesterday counted from 5 March, so 4 March, written day first because the format is
    // still 2.
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("04/03/09"));
    // The rows follow the date order at the next rebuild; no row chosen writes nothing.
    w->DateChoices_MouseEnter();
    EXPECT_EQ(w->DateChoices->List(0), QStringLiteral("Today (5/3/09)"));
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("04/03/09"));
}

// A choice moves no focus: the keys typed next go on in the field the user was in, and from the
// popup itself, reached by Shift+Tab from the date, Tab goes back to the date.
TEST_F(QuickDates, AfterAChoiceTheKeysGoOnWhereTheUserWas)
{
    struct Case
    {
        const char* name;
        bool keyboard; // reached by Shift+Tab from the date field and chosen by keys, or by the mouse
        // A member pointer, compared only to tell which field the case typed in before.
        Platform::EditField* KOVX::*from; // the field typed in before, when chosen by the mouse
    };
    const Case cases[] = {{"mouse, from the date", false, &KOVX::DateField},
                          {"mouse, from the comment", false, &KOVX::CommentField},
                          {"keyboard", true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing leaves the focus in the date field at the start of each case.
        w->ClearButton->Push();
        if (c.from == &KOVX::CommentField) {
            Click(w->CommentField->TextEditor()->viewport());
            Type(QStringLiteral("hello"));
        }
        QAbstractItemView* rows = w->DateChoices->view();
        if (c.keyboard) {
            // Shift+Tab from the date reaches the popup and Alt+Down opens its list. The list
            // shows no row, so the first Down lands on row 0 and the second on row 1, Yesterday.
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
            ASSERT_EQ(Focused(), QStringLiteral("DateChoices"));
            Key(Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(rows->isVisible());
            QTest::keyClick(rows, Qt::Key_Down);
            QTest::keyClick(rows, Qt::Key_Down);
            QTest::keyClick(rows, Qt::Key_Return);
        } else {
            QTest::mouseClick(w->DateChoices, Qt::LeftButton);
            ASSERT_TRUE(rows->isVisible());
            // The list ignores a release that comes as quick as a double click after it opened.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            const QRect row = rows->visualRect(rows->model()->index(1, 0));
            QTest::mouseMove(rows->viewport(), row.center());
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row.center());
        }
        // The checks wait until the list has closed.
        ASSERT_TRUE(QTest::qWaitFor([rows] { return !rows->isVisible(); }));
        EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/03/09")) << "yesterday";
        if (c.from == &KOVX::CommentField) {
            EXPECT_EQ(Focused(), QStringLiteral("CommentField"));
            Type(QStringLiteral(" world"));
            EXPECT_EQ(w->CommentField->Text(), QStringLiteral("hello world"));
            EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/03/09"));
            // The comment case ends here, because its keys went on in the comment.
            continue;
        }
        // Chosen by keys, the focus stays on the popup; Tab takes it back to the date and End puts
        // the caret at the end.
        if (c.keyboard) {
            EXPECT_EQ(Focused(), QStringLiteral("DateChoices"));
            Key(Qt::Key_Tab);
            EXPECT_EQ(Focused(), QStringLiteral("DateField"));
            Key(Qt::Key_End);
        }
        EXPECT_EQ(Focused(), QStringLiteral("DateField"));
        // The next keys correct the date and go on to the sport.
        Key(Qt::Key_Backspace);
        Type(QStringLiteral("8"));
        Key(Qt::Key_Tab);
        Type(QStringLiteral("r"));
        EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/03/08"));
        EXPECT_EQ(w->SportField->Text(), QStringLiteral("Running"));
        EXPECT_EQ(Focused(), QStringLiteral("CategoryField"));
    }
}

// The keyboard on the closed popup writes no date by moving over its rows: Down, Up and Space open
// the list, and Page Down, End and typed characters change nothing; a typed character, which picks
// nothing, beeps. Only a row chosen in the open list is written.
TEST_F(QuickDates, KeysOverTheClosedPopupWriteNoDate)
{
    const struct
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
        int beeps;
    } cases[] = {{"Down", Qt::Key_Down, {}, true, 0},
                 {"Up", Qt::Key_Up, {}, true, 0},
                 {"Space", Qt::Key_Space, {}, true, 0},
                 {"Page Down", Qt::Key_PageDown, {}, false, 0},
                 {"End", Qt::Key_End, {}, false, 0},
                 {"a letter", Qt::Key_S, {}, false, 1},
                 {"a capital", Qt::Key_A, Qt::ShiftModifier, false, 1},
                 {"a digit", Qt::Key_7, {}, false, 1}};
    QAbstractItemView* rows = w->DateChoices->view();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        w->ClearButton->Push();
        // A known date, so that any write shows as a change.
        w->DateField->SetText(QStringLiteral("01/02/09"));
        Key(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(Focused(), QStringLiteral("DateChoices"));
        Key(c.key, c.modifiers);
        EXPECT_EQ(rows->isVisible(), c.opens);
        EXPECT_EQ(w->DateField->Text(), QStringLiteral("01/02/09"));
        EXPECT_EQ(prompts.Beeps(), c.beeps);
        if (rows->isVisible()) {
            // Chosen in the open list, a row is written.
            QTest::keyClick(rows, Qt::Key_Down);
            QTest::keyClick(rows, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([rows] { return !rows->isVisible(); }));
            EXPECT_NE(w->DateField->Text(), QStringLiteral("01/02/09"));
        }
    }
}

// Typing on over the popup after a choice by the keys: nothing typed is lost without a sound. The
// blank opens the list; in the open list a letter moves to the row it starts, and the letters that
// find no row beep; a row is still written only when it is chosen.
TEST_F(QuickDates, CharactersThatPickNoRowBeepInTheOpenListToo)
{
    ScriptedPrompts prompts;
    w->DateChoices_MouseEnter(); // the rows of today
    Click(w->CommentField->TextEditor()->viewport());
    Type(QStringLiteral("hello"));
    // Two Shift+Tabs from the comment reach the popup.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(Focused(), QStringLiteral("DateChoices"));
    QAbstractItemView* rows = w->DateChoices->view();
    Key(Qt::Key_Down);
    ASSERT_TRUE(rows->isVisible());
    // Y moves to Yesterday, the only row that starts with it.
    QTest::keyClick(rows, Qt::Key_Y);
    QTest::keyClick(rows, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([rows] { return !rows->isVisible(); }));
    ASSERT_EQ(w->DateField->Text(), QStringLiteral("03/03/09")) << "Yesterday";
    ASSERT_EQ(prompts.Beeps(), 0);

    Key(Qt::Key_Space);
    ASSERT_TRUE(rows->isVisible());
    // The rows start with T, Y, M, S, F or W, so each of the five letters beeps once and the list
    // stays open.
    QTest::keyClicks(rows, QStringLiteral("again"));
    EXPECT_EQ(prompts.Beeps(), 5) << "no row starts with any of them";
    EXPECT_TRUE(rows->isVisible());
    // A pause, and the search starts anew.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // m finds Monday and o carries the search on as "mo", so neither key beeps.
    QTest::keyClicks(rows, QStringLiteral("mo"));
    EXPECT_EQ(prompts.Beeps(), 5) << "Monday";
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/03/09")) << "nothing is written before a choice";
    QTest::keyClick(rows, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([rows] { return !rows->isVisible(); }));
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/02/09"));
    // The comment typed before is untouched by the choice.
    EXPECT_EQ(w->CommentField->Text(), QStringLiteral("hello"));
}

TEST_F(QuickDates, OnOlderSystemsTheFocusPassesThroughTheFormToTheSportBox)
{
    // An older system version changes where the focus goes after a choice.
    Globals::osVersion = 10.2f;
    // Row 0 is today, written in the month-first format that the fixture's clearing leaves.
    w->DateChoices->SetListIndex(0);
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/04/09"));
    EXPECT_EQ(Focused(), QStringLiteral("SportField"));
}

} // namespace
