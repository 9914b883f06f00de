// What the user types is what the form saves: the sport read from the box as it stands, typed
// values kept in the field the user chose, Escape closing only an open pick list, clearing that
// checks nothing it throws away, and the date field's four-digit years and refusals with their
// messages. Typed and clicked on the real window.

#include "EntryFormFixture.h"
#include "support/gui/KeySteps.h"
#include "support/gui/TabClick.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QLineEdit>
#include <QTextEdit>
#include <functional>

namespace {

using TypedInput = EntryFormTest;

void Seed(const QStringList& records)
{
    for (const QString& record : records)
        KOVX::InsertAnEntry(record, false, true);
    Globals::modifiedLog = false;
}

// ---- The sport saved is the sport shown ----

TEST_F(TypedInput, AfterClearTheSportTypedIsTheSportSaved)
{
    ScriptedPrompts prompts;
    Type(QStringLiteral("3/2"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("r"));
    ASSERT_EQ(w->SportField->Text(), QStringLiteral("Running"));
    Click(w->ClearButton);
    EXPECT_EQ(w->SportField->Text(), QString());

    Click(w->DateField->LineEditor());
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focused(), QStringLiteral("SportField"));
    Type(QStringLiteral("c"));
    EXPECT_EQ(w->SportField->Text(), QStringLiteral("Cycling"));
    Key(Qt::Key_Tab);
    ASSERT_EQ(Focused(), QStringLiteral("DistanceField"));
    Type(QStringLiteral("25"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("1:20:00"));
    Key(Qt::Key_Return);

    ASSERT_EQ(Globals::numEntries, 1);
    EXPECT_EQ(Globals::entry[0], QStringLiteral("03/04/09\tTC\t25M\t1:20:00\t18.8\t\t"));

    // The sport box showing Running, its text selected and "c" typed over it: Cycling, with its
    // units, is what the box shows and what is saved.
    Key(Qt::Key_Tab);
    Type(QStringLiteral("r"));
    Click(w->SportField->lineEdit());
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("c"));
    EXPECT_EQ(w->SportField->Text(), QStringLiteral("Cycling"));
    EXPECT_EQ(w->PaceUnitsField->Text(), QStringLiteral("mph"));
    Click(w->DistanceField->LineEditor());
    Type(QStringLiteral("25"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("1:20:00"));
    Key(Qt::Key_Return);
    ASSERT_EQ(Globals::numEntries, 2);
    EXPECT_EQ(Globals::entry[1], QStringLiteral("03/04/09\tTC\t25M\t1:20:00\t18.8\t\t"));

    // A sport's name left typed in the box over another chosen sport is the sport saved.
    Key(Qt::Key_Tab);
    Type(QStringLiteral("r"));
    w->SportField->SetText(QStringLiteral("Cycling"));
    Click(w->DistanceField->LineEditor());
    Type(QStringLiteral("25"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("1:20:00"));
    Key(Qt::Key_Return);
    ASSERT_EQ(Globals::numEntries, 3);
    EXPECT_EQ(Globals::entry[2], QStringLiteral("03/04/09\tTC\t25M\t1:20:00\t18.8\t\t"));
    EXPECT_TRUE(prompts.Done());
}

TEST_F(TypedInput, ASportNameTypedOrPastedIntoTheBoxIsReadFromTheBox)
{
    struct Case
    {
        const char* name;
        const char* text; // put into the empty sport box, as a paste does
        bool saved;
        const char* category; // the record's category and sport
    };
    const Case cases[] = {
        {"a word that names no sport", "hello", false, ""},
        {"a sport's name", "Swimming", true, "TS"},
        {"a sport's name in other letters", "cycling", true, "TC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->ClearButton->Push();
        const int before = Globals::numEntries;
        Click(w->SportField->lineEdit());
        ASSERT_EQ(Focused(), QStringLiteral("SportField"));
        QApplication::clipboard()->setText(QString::fromUtf8(c.text));
        Key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(w->SportField->Text(), QString::fromUtf8(c.text));
        if (c.saved) {
            Click(w->DistanceField->LineEditor());
            Type(QStringLiteral("2"));
        }
        ScriptedPrompts prompts;
        if (!c.saved)
            prompts.ExpectMsgBox(QStringLiteral("You need to enter some information!"));
        // Return from the box itself, and from the date field: the same check either way.
        Key(Qt::Key_Return);
        EXPECT_TRUE(prompts.Done());
        if (!c.saved) {
            EXPECT_EQ(Globals::numEntries, before);
            // The same text in the box with the focus in the date field.
            w->SportField->SetText(QString::fromUtf8(c.text));
            Click(w->DateField->LineEditor());
            ScriptedPrompts again;
            again.ExpectMsgBox(QStringLiteral("You need to enter some information!"));
            Key(Qt::Key_Return);
            EXPECT_TRUE(again.Done());
            EXPECT_EQ(Globals::numEntries, before);
            continue;
        }
        ASSERT_EQ(Globals::numEntries, before + 1);
        EXPECT_EQ(Globals::entry[before].section(u'\t', 1, 1), QString::fromUtf8(c.category));
    }
}

// ---- A typed value goes into the field the user chose ----

// Running, 10 miles in 1:20:00, the pace completed and the focus moved on by Tab.
void TypeARun(EntryFormTest* t, KOVX* w)
{
    w->SportField->SetFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("r"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1:20:00"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    (void)t;
}

TEST_F(TypedInput, AFieldClickedIntoKeepsTheFocusWhenTheThirdValueIsCompleted)
{
    ScriptedPrompts prompts;
    TypeARun(this, w);
    ASSERT_EQ(w->PaceField->Text(), QStringLiteral("8:00"));
    ASSERT_EQ(Focused(), QStringLiteral("RouteField")) << "moving on by Tab passes over the completed pace";

    // Distance into time.
    Click(w->DistanceField->LineEditor());
    ASSERT_EQ(Focused(), QStringLiteral("DistanceField"));
    Click(w->TimeFIeld->LineEditor());
    EXPECT_EQ(Focused(), QStringLiteral("TimeFIeld"));
    // Time into distance.
    Click(w->DistanceField->LineEditor());
    EXPECT_EQ(Focused(), QStringLiteral("DistanceField"));
    // Tab from the distance goes to the time, the next field the user fills.
    Key(Qt::Key_Tab);
    EXPECT_EQ(Focused(), QStringLiteral("TimeFIeld"));
    // A click on the completed pace stays there.
    Click(w->PaceField->LineEditor());
    EXPECT_EQ(Focused(), QStringLiteral("PaceField"));
    Type(QStringLiteral("x"));
    EXPECT_EQ(w->RouteField->Text(), QString()) << "nothing typed reaches a field the user did not choose";
    EXPECT_TRUE(prompts.Done());
}

TEST_F(TypedInput, ATimeRetypedInAModifiedEntryReplacesTheTimeNotTheRoute)
{
    ScriptedPrompts prompts;
    Seed({"03/01/09\tTR\t10M\t1:20:00\t8:00\tForest road\t"});
    w->LoadEntryIntoForm(0, KOVX::FormLoad::Modify);
    ASSERT_EQ(w->SaveButton->Caption(), QStringLiteral("Modify"));
    // The form may have put the focus anywhere: the user first visits the distance, then clicks
    // into the time and retypes it.
    Click(w->DistanceField->LineEditor());
    Click(w->TimeFIeld->LineEditor());
    ASSERT_EQ(Focused(), QStringLiteral("TimeFIeld"));
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("1:04:00"));
    Key(Qt::Key_Return);
    ASSERT_EQ(Globals::numEntries, 1);
    EXPECT_EQ(Globals::entry[0], QStringLiteral("03/01/09\tTR\t10M\t1:04:00\t6:24\tForest road\t"));
    EXPECT_TRUE(prompts.Done());
}

// ---- Keys typed after a completed value ----

TEST_F(TypedInput, TabFromAFieldWhoseLeavingCompletesTheThirdValuePassesOverIt)
{
    struct Case
    {
        const char* name;
        bool modify;                         // the entry loaded for Modify, else a workout typed anew
        QStringList typed;                   // typed first, from the date field
        Platform::EditField* KOVX::*clicked; // then clicked into, its text selected
        const char* retyped;                 // and retyped
        const char* key;                     // the key that leaves it
        const char* distance;                // the form afterwards
        const char* time;
        const char* pace;
    };
    const QStringList paceFirst{"3/4", "<Tab>", "r", "t", "5", "<Tab>", "<Tab>", "8:00", "<Tab>"};
    const Case cases[] = {
        {"a time typed over the computed time", false, paceFirst, &KOVX::TimeFIeld, "41:30", "<Tab>", "5", "41:30",
         "8:18"},
        {"the same left by Shift+Tab", false, paceFirst, &KOVX::TimeFIeld, "41:30", "<BackTab>", "5", "41:30", "8:18"},
        {"a distance typed next to the computed time", false, paceFirst, &KOVX::DistanceField, "6", "<Tab>", "6",
         "~40:00", "6:40"},
        {"a distance retyped in a modified entry", true, {}, &KOVX::DistanceField, "4", "<Tab>", "4", "24:00", "6:00"},
        {"the same left by Shift+Tab", true, {}, &KOVX::DistanceField, "4", "<BackTab>", "4", "24:00", "6:00"},
        {"a time retyped in a modified entry", true, {}, &KOVX::TimeFIeld, "30:00", "<Tab>", "3", "30:00", "10:00"},
        {"a pace retyped in a modified entry", true, {}, &KOVX::PaceField, "9:00", "<Tab>", "3", "24:00", "9:00"},
    };
    Seed({"03/01/09\tTR\t3M\t24:00\t8:00\tPark\t"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        w->ClearButton->Push();
        if (c.modify)
            w->LoadEntryIntoForm(0, KOVX::FormLoad::Modify);
        WalkKeys(c.typed);
        Platform::EditField* field = w->*c.clicked;
        Click(field->LineEditor());
        ASSERT_EQ(Focused(), field->Name());
        WalkKeys({"<All>", QString::fromUtf8(c.retyped), QString::fromUtf8(c.key)});
        EXPECT_EQ(Focused(), QStringLiteral("RouteField")) << "the value completed is passed over";
        const QString route = w->RouteField->Text();
        Type(QStringLiteral("Hills"));
        EXPECT_EQ(w->RouteField->Text(), route + QStringLiteral("Hills"));
        EXPECT_EQ(w->DistanceField->Text(), QString::fromUtf8(c.distance));
        EXPECT_EQ(w->TimeFIeld->Text(), QString::fromUtf8(c.time));
        EXPECT_EQ(w->PaceField->Text(), QString::fromUtf8(c.pace)) << "nothing typed lands in the completed pace";
        EXPECT_TRUE(prompts.Done());
    }
}

// Chooses a row of the distance units box with the mouse: a click on its arrow, then on the row.
void ChooseUnit(KOVX* w, const QString& unit)
{
    Platform::ComboBox* box = w->DistanceUnitsField;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QAbstractItemView* rows = box->view();
    ASSERT_TRUE(rows->isVisible());
    // The list ignores a release that comes as quick as a double click after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndexList found =
        rows->model()->match(rows->model()->index(0, 0), Qt::DisplayRole, unit, 1, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const QPoint at = rows->visualRect(found.first()).center();
    QTest::mouseMove(rows->viewport(), at);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([rows] { return !rows->isVisible(); }));
    ASSERT_EQ(box->Text(), unit);
}

TEST_F(TypedInput, AUnitChosenAfterTheThirdValueWasCompletedLeavesTheFocusOffTheComputedValue)
{
    struct Case
    {
        const char* name;
        QStringList typed; // from the date field; the third value is computed
        const char* focus; // where the focus is once the unit is chosen
        const char* key;   // the key that leaves it: Tab, then the "Enter" button, or Return
        const char* line;  // the entry saved
    };
    const Case cases[] = {
        {"distance and pace, the time computed",
         {"3/4", "<Tab>", "r", "t", "5", "<Tab>", "<Tab>", "8:00", "<Tab>"},
         "PaceField",
         "<Tab>",
         "03/04/09\tTR\t5K\t~24:51\t8:00\t\t"},
        {"the same, saved by Return",
         {"3/4", "<Tab>", "r", "t", "5", "<Tab>", "<Tab>", "8:00", "<Tab>"},
         "PaceField",
         "<Return>",
         "03/04/09\tTR\t5K\t~24:51\t8:00\t\t"},
        {"distance and time, the pace computed",
         {"3/4", "<Tab>", "r", "t", "5", "<Tab>", "40:00", "<Tab>"},
         "TimeFIeld",
         "<Tab>",
         "03/04/09\tTR\t5K\t40:00\t12:53\t\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        w->ClearButton->Push();
        const int before = Globals::numEntries;
        WalkKeys(c.typed);
        ASSERT_EQ(Focused(), QStringLiteral("RouteField"));
        ChooseUnit(w, QStringLiteral("km"));
        EXPECT_EQ(Focused(), QString::fromUtf8(c.focus)) << "the focus passes on, over a value the form computed";
        WalkKeys({QString::fromUtf8(c.key)});
        if (QString::fromUtf8(c.key) != QLatin1String("<Return>")) {
            EXPECT_EQ(Focused(), QStringLiteral("RouteField"));
            Click(w->SaveButton);
        }
        ASSERT_EQ(Globals::numEntries, before + 1);
        EXPECT_EQ(Globals::entry[before], QString::fromUtf8(c.line))
            << "the typed values stand, the computed one follows";
        EXPECT_TRUE(prompts.Done());
    }
}

TEST_F(TypedInput, AComputedValueThatALaterCompletionMadeAGivenOneTakesTheKeyboardAgain)
{
    // The time is computed from the distance and the pace; then the distance is retyped, so the
    // pace is computed from the distance and that time, which from then on is a given value.
    const QStringList timeComputed{"3/4", "<Tab>", "r", "t", "5", "<Tab>", "<Tab>", "8:00", "<Tab>"};
    struct Case
    {
        const char* name;
        const char* unit; // chosen in the units box then; empty: the distance is left again by Tab
        const char* pace; // once 42:00 is typed into the time and left by Tab
    };
    const Case cases[] = {
        {"the distance clicked into and left unchanged by Tab", "", "7:00"},
        {"a unit chosen", "km", "11:16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        w->ClearButton->Push();
        WalkKeys(timeComputed);
        ASSERT_EQ(w->TimeFIeld->Text(), QStringLiteral("~40:00"));
        Click(w->DistanceField->LineEditor());
        WalkKeys({"<All>", "6", "<Tab>"});
        ASSERT_EQ(Focused(), QStringLiteral("RouteField"));
        ASSERT_EQ(w->PaceField->Text(), QStringLiteral("6:40"));
        if (*c.unit != '\0') {
            ChooseUnit(w, QString::fromUtf8(c.unit));
        } else {
            Click(w->DistanceField->LineEditor());
            WalkKeys({"<Tab>"});
        }
        EXPECT_EQ(Focused(), QStringLiteral("TimeFIeld")) << "the time is no longer the computed value";
        WalkKeys({"<All>", "42:00", "<Tab>"});
        EXPECT_EQ(Focused(), QStringLiteral("RouteField"));
        Type(QStringLiteral("Hills"));
        EXPECT_EQ(w->DistanceField->Text(), QStringLiteral("6"));
        EXPECT_EQ(w->TimeFIeld->Text(), QStringLiteral("42:00"));
        EXPECT_EQ(w->PaceField->Text(), QString::fromUtf8(c.pace));
        EXPECT_EQ(w->RouteField->Text(), QStringLiteral("Hills")) << "nothing meant for the time became the route";
        EXPECT_TRUE(prompts.Done());
    }
}

// ---- Escape with a pick list open ----

TEST_F(TypedInput, EscapeClosesAnOpenPickListAndLeavesTheForm)
{
    Globals::route[0] = QStringLiteral("Tempo\tTR\t5\t40:00\t\t\t");
    Globals::numRoutes = 1;
    Globals::keyword[0] = QStringLiteral("Shoes A\t\t");
    Globals::numKeywords = 1;
    w->FillAutofillListBox();
    w->FillKeywordListBox();
    ScriptedPrompts prompts;
    for (auto [arrow, list] : {std::pair{w->AutofillPopup, w->AutofillListBox}, {w->KeywordPopup, w->KeywordListBox}}) {
        SCOPED_TRACE(list->Name().toStdString());
        w->ClearButton->Push();
        TypeARun(this, w);
        Type(QStringLiteral("Hills"));
        QTest::mouseClick(arrow, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(list->Visible());
        const QString focused = Focused();
        Key(Qt::Key_Escape);
        EXPECT_FALSE(list->Visible()) << "the list is closed";
        EXPECT_EQ(w->DistanceField->Text(), QStringLiteral("10")) << "the form keeps what was typed";
        EXPECT_EQ(w->TimeFIeld->Text(), QStringLiteral("1:20:00"));
        EXPECT_EQ(w->RouteField->Text(), QStringLiteral("Hills"));
        EXPECT_EQ(Focused(), focused);
        // With the list closed, Escape is the Clear button again.
        Key(Qt::Key_Escape);
        EXPECT_EQ(w->RouteField->Text(), QString());
    }
    EXPECT_TRUE(prompts.Done());
}

// ---- Clearing checks nothing it throws away ----

TEST_F(TypedInput, ClearingAFormWithAFaultyValueAsksNothing)
{
    struct Case
    {
        const char* name;
        Platform::EditField* KOVX::*field;
        const char* typed;
        bool escape; // Escape, or a click on Clear
    };
    const Case cases[] = {
        {"time, Escape", &KOVX::TimeFIeld, "1:2:3:4", true},  {"time, Clear", &KOVX::TimeFIeld, "1:2:3:4", false},
        {"pace, Escape", &KOVX::PaceField, "8:x", true},      {"distance, Clear", &KOVX::DistanceField, "1.2.3", false},
        {"date, Escape", &KOVX::DateField, "13/45/09", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->ClearButton->Push();
        w->SportField->SetFocus();
        Type(QStringLiteral("r"));
        Click((w->*c.field)->LineEditor());
        (w->*c.field)->SetText(QString());
        Type(QString::fromUtf8(c.typed));
        ScriptedPrompts prompts; // no message at all
        if (c.escape)
            Key(Qt::Key_Escape);
        else
            Click(w->ClearButton);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(prompts.Asked().size(), 0);
        EXPECT_EQ((w->*c.field)->Text(), c.field == &KOVX::DateField ? QStringLiteral("03/04/09") : QString());
        EXPECT_EQ(w->SportField->Text(), QString());
        EXPECT_EQ(Focused(), QStringLiteral("DateField"));
        EXPECT_EQ(Globals::lastErrorMessage, QString());
    }
}

// ---- The date field ----

TEST_F(TypedInput, AFourDigitYearIsThatYearOrRefusedWithTheDateMessage)
{
    struct Case
    {
        int dateFormat;
        const char* typed;
        const char* written; // "" when refused
    };
    const Case cases[] = {
        {1, "12/11/2026", "12/11/26"}, {1, "3/21/2008", "03/21/08"}, {1, "3/21/1999", "03/21/99"},
        {2, "21/3/2008", "21/03/08"},  {1, "3/21/1949", ""}, // the log's two-digit years hold 1950 to 2049 only
        {1, "3/21/2050", ""},          {1, "2/30/2008", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Globals::prefs[Globals::kDateFormat] = c.dateFormat;
        Globals::lastErrorMessage.clear();
        w->DateField->SetFocus();
        w->DateField->SetText(QString());
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(w->DateField->Text(), QString::fromUtf8(c.typed)) << "the whole year is typed";
        const QString written = QString::fromUtf8(c.written);
        ScriptedPrompts prompts;
        if (written.isEmpty()) {
            prompts.ExpectMsgBox(
                QStringLiteral("Error: ") +
                (QString::fromUtf8(c.typed).startsWith(u'2')
                     ? QStringLiteral("Invalid Date entry!")
                     : QStringLiteral("Incorrect placement of separator characters in the Date field!")));
        }
        Key(Qt::Key_Tab);
        EXPECT_TRUE(prompts.Done());
        if (written.isEmpty()) {
            EXPECT_EQ(Focused(), QStringLiteral("DateField"));
            EXPECT_EQ(w->DateField->Text(), QString::fromUtf8(c.typed));
        } else {
            EXPECT_EQ(Focused(), QStringLiteral("SportField"));
            EXPECT_EQ(w->DateField->Text(), written);
        }
        w->DateField->SetText(QStringLiteral("03/04/09"));
    }
    Globals::prefs[Globals::kDateFormat] = 1;

    // Saved with Return straight from the date field, the entry has the year typed.
    w->ClearButton->Push();
    w->DateField->SetText(QString());
    Type(QStringLiteral("12/11/2026"));
    w->CommentField->SetText(QStringLiteral("Snow"));
    ScriptedPrompts prompts;
    Key(Qt::Key_Return);
    ASSERT_EQ(Globals::numEntries, 1);
    EXPECT_TRUE(Globals::entry[0].startsWith(QStringLiteral("12/11/26\t")));
    EXPECT_TRUE(prompts.Done());
}

TEST_F(TypedInput, ARefusedDateAlwaysSaysWhy)
{
    struct Case
    {
        int dateFormat;
        const char* typed;
    };
    // A month, day or year with anything but the digits 0 to 9 in it is no date either, however its
    // number begins.
    const Case cases[] = {
        {1, "abc"},     {1, "0"},     {1, "321"},     {1, ""},     {1, "06/15/2o"}, {1, "1a/1b/cc"},
        {1, "3/6a"},    {1, "10/4 "}, {1, "9 /3/87"}, {1, " 5/9"}, {1, "3/4."},     {2, "15/06/2o"},
        {2, "1b/3/09"}, {2, "15/6 "}, {2, " 4/3"},    {2, "4/3."},
    };
    for (const auto& [dateFormat, typed] : cases) {
        SCOPED_TRACE(typed);
        Globals::prefs[Globals::kDateFormat] = dateFormat;
        Globals::lastErrorMessage.clear();
        w->DateField->SetFocus();
        w->DateField->SetText(QString());
        Type(QString::fromUtf8(typed));
        {
            // Leaving an empty date keeps the focus in it; the save says why.
            ScriptedPrompts prompts;
            if (*typed != '\0')
                prompts.ExpectMsgBox(QStringLiteral("Error: Invalid Date entry!"));
            Key(Qt::Key_Tab);
            EXPECT_TRUE(prompts.Done());
            EXPECT_EQ(Focused(), QStringLiteral("DateField"));
        }
        {
            // Return says it too, and nothing is saved.
            w->CommentField->SetText(QStringLiteral("Easy"));
            Key(Qt::Key_End);
            ScriptedPrompts prompts;
            prompts.ExpectMsgBox(QStringLiteral("Error: Invalid Date entry!"));
            Key(Qt::Key_Return);
            EXPECT_TRUE(prompts.Done());
            EXPECT_EQ(Globals::numEntries, 0);
            EXPECT_EQ(Focused(), QStringLiteral("DateField"));
            EXPECT_EQ(w->DateField->Text(), QString::fromUtf8(typed));
            w->CommentField->SetText(QString());
        }
        w->DateField->SetText(QStringLiteral("03/04/09"));
    }
    Globals::prefs[Globals::kDateFormat] = 1;
}

TEST_F(TypedInput, ADateRefusedByReturnIsRefusedHoweverTheFieldIsLeftAfterwards)
{
    // Return refuses a date whose month or day does not exist. Whatever leaves the field next checks
    // the same text again and refuses it: the keyboard comes back, the text stays as typed, and
    // nothing is entered. A leave without a key since the message does not say it again; a key or
    // the Enter button does.
    const QString invalid = QStringLiteral("Error: Invalid Date entry!");
    struct Case
    {
        const char* what;
        int dateFormat;
        const char* typed;
        std::function<void(KOVX*)> leave;
        bool saidAgain;
    };
    const Case cases[] = {
        {"a click into the time", 1, "Y/55", [](KOVX* w) { Click(w->TimeFIeld->LineEditor()); }, false},
        {"a click into the distance", 1, "Y/55", [](KOVX* w) { Click(w->DistanceField->LineEditor()); }, false},
        {"a click into the time, day-first", 2, "%/7", [](KOVX* w) { Click(w->TimeFIeld->LineEditor()); }, false},
        {"Tab", 1, "Y/55", [](KOVX*) { Key(Qt::Key_Tab); }, true},
        {"Tab, day-first", 2, "%/7", [](KOVX*) { Key(Qt::Key_Tab); }, true},
        {"a click on Enter", 1, "Y/55", [](KOVX* w) { Click(w->SaveButton); }, true},
        {"Return again", 1, "Y/55", [](KOVX*) { Key(Qt::Key_Return); }, true},
        {"the Log tab and back, then a click into the time", 1, "Y/55",
         [](KOVX* w) {
             ClickTab(w, 1);
             ClickTab(w, 0);
             Click(w->TimeFIeld->LineEditor());
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Globals::prefs[Globals::kDateFormat] = c.dateFormat;
        w->ClearButton->Push();
        w->CommentField->SetText(QStringLiteral("Easy"));
        const QString typed = QString::fromUtf8(c.typed);
        ScriptedPrompts prompts;
        prompts.Modal();
        prompts.ExpectMsgBox(invalid);
        Type(typed);
        Key(Qt::Key_Return);
        ASSERT_TRUE(prompts.Done());
        ASSERT_EQ(Focused(), QStringLiteral("DateField"));

        for (int leave = 0; leave < 2; ++leave) {
            SCOPED_TRACE("leave " + std::to_string(leave + 1));
            const qsizetype asked = prompts.Asked().size();
            if (c.saidAgain)
                prompts.ExpectMsgBox(invalid);
            c.leave(w);
            EXPECT_TRUE(prompts.Done());
            EXPECT_EQ(prompts.Asked().size(), asked + (c.saidAgain ? 1 : 0));
            EXPECT_EQ(Focused(), QStringLiteral("DateField"));
            EXPECT_EQ(w->DateField->Text(), typed) << "the date is neither accepted nor rewritten";
            EXPECT_EQ(Globals::numEntries, 0);
        }
        // The Enter button still refuses it, saying why.
        prompts.ExpectMsgBox(invalid);
        Click(w->SaveButton);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Globals::numEntries, 0) << "nothing is entered";
        EXPECT_EQ(w->DateField->Text(), typed);
        w->CommentField->SetText(QString());
    }
    Globals::prefs[Globals::kDateFormat] = 1;
}

} // namespace
