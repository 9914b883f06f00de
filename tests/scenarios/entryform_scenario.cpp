// The entry form reached from the Log tab's item menus and typed into, as a user does: a Modify
// followed by a Duplicate of another row, a sport chosen after Clear, a time retyped in an entry
// being modified, whole workouts typed by keyboard alone and each value of a modified entry retyped
// and left by the keyboard. Each step ends with the log's own lines.

#include "scenarios/EntryFormWindow.h"

namespace {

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

TEST_F(EntryFormScenario, WorkoutsTypedByKeyboardAloneSaveWhatTheFormShows)
{
    struct Case
    {
        const char* name;
        QStringList typed; // from the cleared form's date field to the comment, left by Tab
        const char* computed;
        const char* line;
    };
    const Case cases[] = {
        {"distance and time",
         {"3/4", "<Tab>", "r", "t", "5", "<Tab>", "40:00", "<Tab>", "Hills", "<Tab>", "Easy", "<Tab>"},
         "PaceField",
         "03/04/09\tTR\t5M\t40:00\t8:00\tHills\tEasy"},
        {"distance and time, left by Shift+Tab",
         {"3/4", "<Tab>", "r", "t", "5", "<BackTab>", "40:00", "<BackTab>", "Hills", "<Tab>", "Easy", "<Tab>"},
         "PaceField",
         "03/04/09\tTR\t5M\t40:00\t8:00\tHills\tEasy"},
        {"distance and pace",
         {"3/4", "<Tab>", "r", "t", "5", "<Tab>", "<Tab>", "8:00", "<Tab>", "Hills", "<Tab>", "Easy", "<Tab>"},
         "TimeFIeld",
         "03/04/09\tTR\t5M\t~40:00\t8:00\tHills\tEasy"},
        {"time and pace",
         {"3/4", "<Tab>", "r", "t", "<Tab>", "40:00", "<Tab>", "8:00", "<Tab>", "Hills", "<Tab>", "Easy", "<Tab>"},
         "DistanceField",
         "03/04/09\tTR\t~5.0M\t40:00\t8:00\tHills\tEasy"},
        // The time computed, then the distance retyped: the pace is computed again and the time,
        // given from then on, is retyped on the next way round.
        {"distance and pace, then the distance and the time retyped",
         {"3/4",   "<Tab>", "r",     "t",     "5",     "<Tab>", "<Tab>", "8:00",  "<Tab>", // the time computed
          "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<All>", "6",     "<Tab>",          // round to the distance
          "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<All>", "42:00", "<Tab>", // round to the time
          "Hills", "<Tab>", "Easy",  "<Tab>"},
         "PaceField",
         "03/04/09\tTR\t6M\t42:00\t7:00\tHills\tEasy"},
        // The time computed, then the distance passed through unchanged: the pace it gives again
        // is the one typed, so the time stays the computed value and the retyped pace redoes it.
        {"distance and pace, then the pace retyped",
         {"3/4",   "<Tab>", "r",     "t",     "5",     "<Tab>", "<Tab>", "8:00",  "<Tab>", // the time computed
          "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<Tab>", "<All>", "10:00", "<Tab>", // round to the pace
          "Hills", "<Tab>", "Easy",  "<Tab>"},
         "TimeFIeld",
         "03/04/09\tTR\t5M\t~50:00\t10:00\tHills\tEasy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        const int before = Globals::numEntries;
        w->ClearButton->Push();
        WalkKeys(c.typed);
        ASSERT_EQ(Focused(), QStringLiteral("DateField"));
        EXPECT_EQ(FormLine(), QString::fromUtf8(c.line)) << "every key went where it was typed";

        // Once more round the form by Tab: the keyboard never stops on the value computed.
        QStringList stops;
        do {
            WalkKeys({"<Tab>"});
            stops << Focused();
        } while (stops.last() != QStringLiteral("DateField") && stops.size() < 12);
        EXPECT_EQ(stops.last(), QStringLiteral("DateField")) << stops.join(u' ').toStdString();
        EXPECT_FALSE(stops.contains(QString::fromUtf8(c.computed))) << stops.join(u' ').toStdString();
        EXPECT_EQ(FormLine(), QString::fromUtf8(c.line));

        WalkKeys({"<Return>"});
        ASSERT_EQ(Globals::numEntries, before + 1);
        EXPECT_EQ(Lines().last(), QString::fromUtf8(c.line)) << "the log has what the form showed";
        EXPECT_TRUE(prompts.Done());
    }
}

TEST_F(EntryFormScenario, EachValueOfAModifiedEntryRetypedAndLeftByTheKeyboardIsWhatTheLogGets)
{
    struct Case
    {
        Platform::EditField* KOVX::*field;
        const char* retyped;
        const char* key;
        const char* line;
    };
    const Case cases[] = {
        {&KOVX::DistanceField, "12", "<Tab>", "03/01/09\tTR\t12M\t1:20:00\t6:40\tForest road loop\tA"},
        {&KOVX::DistanceField, "12", "<BackTab>", "03/01/09\tTR\t12M\t1:20:00\t6:40\tForest road loop\tA"},
        {&KOVX::TimeFIeld, "1:30:00", "<Tab>", "03/01/09\tTR\t10M\t1:30:00\t9:00\tForest road loop\tA"},
        {&KOVX::TimeFIeld, "1:30:00", "<BackTab>", "03/01/09\tTR\t10M\t1:30:00\t9:00\tForest road loop\tA"},
        {&KOVX::PaceField, "7:30", "<Tab>", "03/01/09\tTR\t10M\t1:20:00\t7:30\tForest road loop\tA"},
        {&KOVX::DistanceField, "12", "<Return>", "03/01/09\tTR\t12M\t1:20:00\t6:40\tForest road\tA"},
        {&KOVX::TimeFIeld, "1:30:00", "<Return>", "03/01/09\tTR\t10M\t1:30:00\t9:00\tForest road\tA"},
    };
    const QStringList original = Lines();
    for (const Case& c : cases) {
        Platform::EditField* field = w->*c.field;
        SCOPED_TRACE((field->Name() + u' ' + QString::fromUtf8(c.key)).toStdString());
        ScriptedPrompts prompts;
        Globals::entry.replace(0, original[0]);
        w->FillLogListBox(-1);
        LogMenu(0, kModify);
        Click(field->LineEditor());
        WalkKeys({"<All>", QString::fromUtf8(c.retyped), QString::fromUtf8(c.key)});
        if (QString::fromUtf8(c.key) != QLatin1String("<Return>")) {
            EXPECT_EQ(Focused(), QStringLiteral("RouteField"));
            WalkKeys({" loop", "<Tab>", "<Tab>"});
            ASSERT_EQ(Focused(), QStringLiteral("DateField"));
            EXPECT_EQ(FormLine(), QString::fromUtf8(c.line)) << "nothing typed went into a computed value";
            WalkKeys({"<Return>"});
        }
        ASSERT_EQ(Globals::numEntries, 3);
        EXPECT_EQ(Lines(), QStringList({QString::fromUtf8(c.line), original[1], original[2]}));
        EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Enter"));
        EXPECT_TRUE(prompts.Done());
    }
}

} // namespace
