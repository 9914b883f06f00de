// Completing distance, time and pace as the user leaves the fields, and saving, modifying, loading
// and clearing an entry, typed on the real window.

#include "EntryFormFixture.h"
#include "model/AllocationSeam.h"

#include <QLineEdit>
#include <QTextEdit>
#include <algorithm>
#include <vector>

namespace {

using Completion = EntryFormTest;

// Chooses a sport by its letter and moves on to the distance field, as the user does.
void ChooseSport(KOVX* w, const char* letter)
{
    w->SportField->SetText(QString());
    w->SportField->SetFocus();
    QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(letter));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

TEST_F(Completion, TheThirdValueIsCompletedAsTheFieldsAreLeft)
{
    struct Case
    {
        const char* name;
        const char* sport;
        const char* distance; // typed into the distance field ("" leaves it empty)
        const char* time;
        const char* pace;
        const char* field;    // the field completed
        const char* expected; // its text afterwards
        int computed;
        const char* focus; // where the focus is after the last Tab
        const char* units;
    };
    const Case cases[] = {
        {"10 miles in 1:20:00", "r", "10", "1:20:00", "", "PaceField", "8:00", 4, "RouteField", "miles"},
        {"16.09344 km in 1:20:00", "r", "16.09344k", "1:20:00", "", "PaceField", "8:00", 4, "RouteField", "km"},
        {"2000 yards at 1:30", "s", "2000", "", "1:30", "TimeFIeld", "~30:00", 3, "RouteField", "yards"},
        {"30 minutes at 1:30", "s", "", "30:00", "1:30", "DistanceField", "~2000", 2, "RouteField", "yards"},
        {"2:00:00 at 15 mph", "c", "", "2:00:00", "15", "DistanceField", "~30.0", 2, "RouteField", "miles"},
        {"30 minutes at a zero pace", "s", "", "30:00", "0:00", "DistanceField", "", 4, "RouteField", "yards"},
        {"30 miles at no speed", "c", "30", "", "0", "TimeFIeld", "", 4, "RouteField", "miles"},
        {"a sport without pace", "w", "5", "40:00", "", "PaceField", "", 4, "RouteField", "units/none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->ClearButton->Push();
        ChooseSport(w, c.sport);
        ASSERT_EQ(Focused(), QStringLiteral("DistanceField"));
        Type(QString::fromUtf8(c.distance));
        Key(Qt::Key_Tab);
        Type(QString::fromUtf8(c.time));
        Key(Qt::Key_Tab);
        if (Focused() == QStringLiteral("PaceField")) {
            Type(QString::fromUtf8(c.pace));
            Key(Qt::Key_Tab);
        }
        auto* field = w->findChild<Platform::EditField*>(QString::fromUtf8(c.field));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(Globals::computedField, c.computed);
        EXPECT_EQ(Focused(), QString::fromUtf8(c.focus));
        EXPECT_EQ(w->DistanceUnitsField->Text(), QString::fromUtf8(c.units));
        EXPECT_FALSE(w->DistanceField->Text().contains(QStringLiteral("inf")));
        EXPECT_FALSE(w->TimeFIeld->Text().contains(QStringLiteral("nan")));
    }
}

TEST_F(Completion, TheDerivedValueIsTheOneRecomputed)
{
    ChooseSport(w, "r");
    Type(QStringLiteral("10"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("1:20:00"));
    Key(Qt::Key_Tab);
    ASSERT_EQ(w->PaceField->Text(), QStringLiteral("8:00"));

    // Retyping the time recomputes the derived pace.
    w->TimeFIeld->SetFocus();
    w->TimeFIeld->SetText(QString());
    Type(QStringLiteral("1:30:00"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(w->PaceField->Text(), QStringLiteral("9:00"));
    EXPECT_EQ(Focused(), QStringLiteral("RouteField"));

    // A typed pace with the time derived: the distance recomputes the pace over it.
    w->ClearButton->Push();
    ChooseSport(w, "r");
    Type(QStringLiteral("10"));
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Type(QStringLiteral("7:00"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(w->TimeFIeld->Text(), QStringLiteral("~1:10:00"));
    EXPECT_EQ(Globals::computedField, 3);
    w->DistanceField->SetFocus();
    w->DistanceField->SetText(QString());
    Type(QStringLiteral("5"));
    Key(Qt::Key_Tab); // passes over the derived time to the pace field
    EXPECT_EQ(w->PaceField->Text(), QStringLiteral("14:00"));
    EXPECT_EQ(Globals::computedField, 4);

    // Once the distance was derived, retyping the time recomputes the distance.
    w->ClearButton->Push();
    ChooseSport(w, "r");
    Key(Qt::Key_Tab);
    Type(QStringLiteral("40:00"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("8:00"));
    Key(Qt::Key_Tab);
    ASSERT_EQ(w->DistanceField->Text(), QStringLiteral("~5.0"));
    w->TimeFIeld->SetFocus();
    w->TimeFIeld->SetText(QString());
    Type(QStringLiteral("1:20:00"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(w->DistanceField->Text(), QStringLiteral("~10.0"));
    EXPECT_EQ(Globals::computedField, 2);
}

TEST_F(Completion, ALoadedPaceIsNoComputedOneAndCanBeCorrected)
{
    w->UnpackEntryToDataEntry(QString::fromUtf8("03/01/09\tTR\t10M\t\t8:00\tRiver\tEasy").split(u'\t'));
    EXPECT_EQ(Globals::computedField, 4);
    // The pace came from the entry, not from the form: a click reaches it, and the corrected pace
    // completes the missing time.
    Click(w->PaceField->LineEditor());
    EXPECT_EQ(Focused(), QStringLiteral("PaceField"));
    w->PaceField->SetText(QString());
    Type(QStringLiteral("7:00"));
    Key(Qt::Key_Tab);
    EXPECT_EQ(w->TimeFIeld->Text(), QStringLiteral("~1:10:00"));
    EXPECT_EQ(w->PaceField->Text(), QStringLiteral("7:00"));
    EXPECT_EQ(Globals::computedField, 3);

    // With distance, time and pace all there and the pace the value to derive, leaving the pace
    // field checks it and computes nothing.
    w->TimeFIeld->SetText(QStringLiteral("1:20:00"));
    Globals::computedField = 4;
    w->PaceField->SetFocus();
    w->PaceField->SetText(QStringLiteral("7:0"));
    w->RouteField->SetFocus();
    EXPECT_EQ(w->PaceField->Text(), QStringLiteral("7:00"));
    EXPECT_EQ(w->TimeFIeld->Text(), QStringLiteral("1:20:00"));
    EXPECT_EQ(w->DistanceField->Text(), QStringLiteral("10"));
}

TEST_F(Completion, AFaultyFieldLeftByTabShowsItsMessageOnceAndKeepsTheFocus)
{
    struct Case
    {
        const char* sport;
        int tabs; // Tabs from the distance field to the field typed into
        const char* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"r", 0, "DistanceField", "1.2.3", "You have more than one decimal in the Distance field!"},
        {"r", 1, "TimeFIeld", "1:2:3:4", "Misplaced colons!"},
        {"r", 2, "PaceField", "8:x", "Non-numeric input!"},
        {"c", 2, "PaceField", "7.5.1", "You have more than one decimal in the Pace field!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->ClearButton->Push();
        ChooseSport(w, c.sport);
        for (int i = 0; i < c.tabs; ++i)
            Key(Qt::Key_Tab);
        ASSERT_EQ(Focused(), QString::fromUtf8(c.field));
        Type(QString::fromUtf8(c.typed));
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(QStringLiteral("Error: ") + QString::fromUtf8(c.message));
        Key(Qt::Key_Tab);
        EXPECT_EQ(Focused(), QString::fromUtf8(c.field));
        Click(w->RouteField->TextEditor());
        EXPECT_EQ(Focused(), QString::fromUtf8(c.field)) << "left again: the focus returns, no second message";
        EXPECT_TRUE(prompts.Done());
        auto* field = w->findChild<Platform::EditField*>(QString::fromUtf8(c.field));
        field->SetText(QString());
    }
}

// ---- Saving ----

using Saving = EntryFormTest;

// The items of a list, to compare: Qt 6.4 compares two lists of plain values with memcmp, handing it
// the null pointer of an empty list that never had storage, which is undefined (and ends the test
// under UBSan) even for no bytes.
template <typename T> std::vector<T> Items(const QList<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

void Seed(const QStringList& records)
{
    for (const QString& record : records)
        KOVX::InsertAnEntry(record, false, true);
    Globals::modifiedLog = false;
}

TEST_F(Saving, AWorkoutTypedAndEnteredGoesIntoTheLogAtItsDate)
{
    Seed({"03/01/09\tTR\t5M\t40:00\t8:00\t\t", "03/03/09\tTR\t6M\t48:00\t8:00\t\t",
          "03/05/09\tTR\t7M\t56:00\t8:00\t\t"});
    Globals::selected[1] = false;
    Globals::numSelected = 2;
    Type(QStringLiteral("3/3"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("r"));
    Type(QStringLiteral("i"));
    Type(QStringLiteral("10"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("1:20:00"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("Hills"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("Windy"));
    w->TimeFIeld->SetFocus();
    Key(Qt::Key_Return);

    ASSERT_EQ(Globals::numEntries, 4);
    EXPECT_EQ(Globals::entry[2], QStringLiteral("03/03/09\tIR\t10M\t1:20:00\t8:00\tHills\tWindy"))
        << "after the entries of the same date";
    EXPECT_TRUE(Globals::selected[2]);
    EXPECT_EQ(Globals::numSelected, 3);
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_TRUE(Globals::logIndex.contains(2)) << "the log list shows the new entry";
    // The form is emptied for the next workout.
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/04/09"));
    EXPECT_EQ(w->SportField->Text(), QString());
    for (Platform::EditField* field : {w->DistanceField, w->TimeFIeld, w->PaceField, w->RouteField, w->CommentField})
        EXPECT_EQ(field->Text(), QString()) << field->Name().toStdString();
    EXPECT_EQ(Focused(), QStringLiteral("DateField"));
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Enter"));
}

TEST_F(Saving, TheFieldJustTypedIsCheckedAndCompletedBeforeSaving)
{
    ChooseSport(w, "r");
    Type(QStringLiteral("10"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("1:20:0"));
    Key(Qt::Key_Return);
    ASSERT_EQ(Globals::numEntries, 1);
    EXPECT_EQ(Globals::entry[0], QStringLiteral("03/04/09\tTR\t10M\t1:20:00\t8:00\t\t"));

    // A faulty field stops the save with its message; the form keeps its contents.
    ChooseSport(w, "r");
    Type(QStringLiteral("1.2.3"));
    Globals::modifiedLog = false;
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("Error: You have more than one decimal in the Distance field!"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Globals::numEntries, 1);
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(w->DistanceField->Text(), QStringLiteral("1.2.3"));
    EXPECT_EQ(Focused(), QStringLiteral("DistanceField"));
    EXPECT_TRUE(prompts.Done());
}

TEST_F(Saving, AFormWithOnlyADateIsRefused)
{
    Type(QStringLiteral("3/2"));
    w->CategoryField->SetFocus();
    Type(QStringLiteral("r"));
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("You need to enter some information!"));
    w->DateField->SetFocus();
    Key(Qt::Key_Return);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::numEntries, 0);
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/04/09"));
    EXPECT_EQ(w->CategoryField->Text(), QStringLiteral("Training"));
}

TEST_F(Saving, RouteAndCommentAreStoredAsTypedFromTheirOwnFields)
{
    w->RouteField->SetFocus();
    Type(QStringLiteral("5 x 1k  @ 3:50"));
    w->SaveButton->Push();
    ASSERT_EQ(Globals::numEntries, 1);
    EXPECT_EQ(Globals::entry[0], QStringLiteral("03/04/09\tT \t\t\t\t5 x 1k  @ 3:50\t"));
}

TEST_F(Saving, TheLogsConversionPreferenceShapesTheStoredDistance)
{
    struct Case
    {
        int distConvert;
        const char* stored;
    };
    for (const Case& c : {Case{1, "~4.35M"}, Case{2, "4.35M"}}) {
        Globals::prefs[Globals::kDistConvert] = c.distConvert;
        ChooseSport(w, "r");
        Type(QStringLiteral("~4.35"));
        w->SaveButton->Push();
        ASSERT_GE(Globals::numEntries, 1);
        EXPECT_EQ(Globals::entry[Globals::numEntries - 1].section(u'\t', 2, 2), QString::fromUtf8(c.stored));
    }
    // A sport without a distance unit keeps "10K" rather than storing 0.
    ChooseSport(w, "w");
    Type(QStringLiteral("10K"));
    w->SaveButton->Push();
    EXPECT_EQ(Globals::entry[Globals::numEntries - 1].section(u'\t', 1, 2), QStringLiteral("TW\t10K"));
}

// ---- Modifying ----

// As the entry lists do for "Modify": choose the entry and load it for modifying.
void LoadForModify(KOVX* w, int index)
{
    Globals::selectedEntry = index;
    w->LoadEntryIntoForm(index, KOVX::FormLoad::Modify);
}

TEST_F(Saving, ModifyReplacesTheEntryInPlaceOrMovesItToItsNewDate)
{
    Seed({"03/01/09\tTR\t5M\t40:00\t8:00\tA\t", "03/02/09\tTR\t6M\t48:00\t8:00\tB\t",
          "03/03/09\tTR\t7M\t56:00\t8:00\tC\t"});
    Globals::selected[1] = false;
    Globals::numSelected = 2;
    LoadForModify(w, 1);
    EXPECT_EQ(w->RouteField->Text(), QStringLiteral("B"));
    w->RouteField->SetFocus();
    Key(Qt::Key_End);
    Type(QStringLiteral("2"));
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Return); // from the date field
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_EQ(Globals::entry[1], QStringLiteral("03/02/09\tTR\t6M\t48:00\t8:00\tB2\t"));
    EXPECT_FALSE(Globals::selected[1]) << "in place, the entry keeps its selection flag";
    EXPECT_EQ(Globals::numSelected, 2);
    EXPECT_TRUE(Globals::modifiedLog);
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Enter"));

    LoadForModify(w, 0);
    // Loading left the focus in the distance field: leaving it completes the pace, and the focus
    // goes where it was sent.
    w->DateField->SetFocus();
    EXPECT_EQ(Focused(), QStringLiteral("DateField"));
    w->DateField->SetText(QString());
    Type(QStringLiteral("3/5"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_EQ(Globals::entry[2], QStringLiteral("03/05/09\tTR\t5M\t40:00\t8:00\tA\t"));
    EXPECT_EQ(Globals::entry[0].section(u'\t', 5, 5), QStringLiteral("B2"));
    EXPECT_TRUE(Globals::selected[2]);
    EXPECT_EQ(Globals::numSelected, int(std::count(Globals::selected.begin(), Globals::selected.end(), true)));
}

TEST_F(Saving, ModifyChangesTheEntryTheFormWasLoadedFromWhateverIsChosenSince)
{
    Seed({"03/01/09\tTR\t5M\t40:00\t8:00\tA\t", "03/02/09\tTR\t6M\t48:00\t8:00\tB\t"});
    LoadForModify(w, 1);
    Globals::selectedEntry = 0; // a click in a list while the form holds entry 1
    w->RouteField->SetFocus();
    Key(Qt::Key_End);
    Type(QStringLiteral("!"));
    w->SaveButton->Push();
    EXPECT_EQ(Globals::entry[0].section(u'\t', 5, 5), QStringLiteral("A"));
    EXPECT_EQ(Globals::entry[1].section(u'\t', 5, 5), QStringLiteral("B!"));

    // An earlier entry inserted meanwhile moves it: still the same one is changed.
    LoadForModify(w, 1);
    KOVX::InsertAnEntry(QStringLiteral("02/27/09\tTR\t1M\t8:00\t8:00\tZ\t"), false, true);
    Globals::selectedEntry = -1;
    w->RouteField->SetFocus();
    Key(Qt::Key_End);
    Type(QStringLiteral("?"));
    w->SaveButton->Push();
    ASSERT_EQ(Globals::numEntries, 3);
    EXPECT_EQ(Globals::entry[2].section(u'\t', 5, 5), QStringLiteral("B!?"));
    EXPECT_EQ(Globals::entry[1].section(u'\t', 5, 5), QStringLiteral("A"));
}

TEST_F(Saving, ModifyOfAnEntryDeletedMeanwhileSavesANewEntryAndSaysSo)
{
    Seed({"03/01/09\tTR\t5M\t40:00\t8:00\tA\t", "03/02/09\tTR\t6M\t48:00\t8:00\tB\t"});
    LoadForModify(w, 1);
    // The entry is deleted from a list while the form still holds it.
    Globals::entry.removeAt(1);
    Globals::selected.removeAt(1);
    Globals::numEntries = 1;
    Globals::numSelected = 1;
    Globals::selectedEntry = -1;
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral(
        "The entry you were modifying is no longer in the log, so your changes were saved as a new entry."));
    w->SaveButton->Push();
    EXPECT_TRUE(prompts.Done());
    ASSERT_EQ(Globals::numEntries, 2);
    EXPECT_EQ(Globals::entry[0].section(u'\t', 5, 5), QStringLiteral("A"));
    EXPECT_EQ(Globals::entry[1].section(u'\t', 5, 5), QStringLiteral("B"));
    EXPECT_EQ(Globals::numSelected, 2);
}

// The log in memory starts anew: a list of its own, as a new log gets (a cleared list keeps the
// memory it had), holding `records` and shown in the lists.
void NewLog(KOVX* w, const QStringList& records)
{
    EntryList fresh;
    Globals::entry.swap(fresh);
    Globals::selected = QList<bool>();
    Globals::numEntries = 0;
    Globals::numSelected = 0;
    Seed(records);
    w->FillLogListBox(-1);
    w->ClearButton->Push();
}

TEST_F(Saving, AWorkoutThatFindsNoMemoryIsNotEnteredAndTheFormKeepsIt)
{
    using Array = AllocationSeam::Array;
    const QStringList log = {"03/01/09\tTR\t5M\t40:00\t8:00\tA\t", "03/02/09\tTR\t6M\t48:00\t8:00\tB\t",
                             "03/05/09\tTR\t7M\t56:00\t8:00\tC\t"};
    struct Case
    {
        const char* name;
        QStringList log;
        // -1: a new workout typed; else the entry modified, moved to 03/03/09.
        int modified;
        Array array;
    };
    const Case cases[] = {
        {"the first workout of a new log, no memory for the texts", {}, -1, Array::EntryTexts},
        {"the first workout of a new log, no memory for the caches", {}, -1, Array::EntryCaches},
        {"the first workout of a new log, no memory for the selection flags", {}, -1, Array::SelectionFlags},
        {"a workout dated between two entries, no memory for the texts", log, -1, Array::EntryTexts},
        {"a workout dated between two entries, no memory for the selection flags", log, -1, Array::SelectionFlags},
        {"an entry modified to another date, no memory for the texts", log, 0, Array::EntryTexts},
        {"an entry modified to another date, no memory for the selection flags", log, 0, Array::SelectionFlags},
    };
    const QString record = QStringLiteral("03/03/09\tTR\t5M\t40:00\t8:00\t\t");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewLog(w, c.log);
        if (c.modified >= 0) {
            LoadForModify(w, c.modified);
            w->DateField->SetFocus();
            w->DateField->SetText(QString());
            Type(QStringLiteral("3/3"));
        } else {
            Type(QStringLiteral("3/3"));
            ChooseSport(w, "r");
            Type(QStringLiteral("5"));
            Key(Qt::Key_Tab);
            Type(QStringLiteral("40:00"));
        }
        const QList<QString> entries = Globals::entry.texts();
        const QList<bool> flags = Globals::selected;
        const QList<int> rows = Globals::logIndex;
        const int listed = w->LogListBox->ListCount();
        const QString caption = w->SaveButton->Caption();

        {
            // A save writing the log beside the window still reads the texts and the flags, so they
            // must be copied before they change.
            const auto saving = Globals::entry.SharedTexts();
            const QList<bool> savingFlags = Globals::selected;
            AllocationSeam::SetFailure([&c](Array taking) { return taking == c.array; });
            // Memory comes back whatever happens to the save.
            struct MemoryBack
            {
                ~MemoryBack() { AllocationSeam::SetFailure({}); }
            } memoryBack;
            ScriptedPrompts prompts;
            prompts.ExpectMsgBox(QStringLiteral("There is not enough memory to enter this workout, so it was not "
                                                "entered. The form still holds what you typed."));
            Key(Qt::Key_Return);
            EXPECT_TRUE(prompts.Done());
        }

        // Nothing of the workout went in, and the form holds it for another try.
        EXPECT_EQ(Globals::entry.texts(), entries);
        EXPECT_EQ(Items(Globals::selected), Items(flags));
        EXPECT_EQ(Globals::numEntries, entries.size());
        EXPECT_EQ(Globals::numSelected, int(std::count(flags.begin(), flags.end(), true)));
        EXPECT_FALSE(Globals::modifiedLog);
        EXPECT_EQ(Items(Globals::logIndex), Items(rows));
        EXPECT_EQ(w->LogListBox->ListCount(), listed);
        EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/03/09"));
        EXPECT_EQ(w->SaveButton->Caption(), caption);
        if (c.modified < 0) {
            EXPECT_EQ(w->SportField->Text(), QStringLiteral("Running"));
            EXPECT_EQ(w->DistanceField->Text(), QStringLiteral("5"));
            EXPECT_EQ(w->TimeFIeld->Text(), QStringLiteral("40:00"));
        }

        // With memory again the same save goes through.
        Click(w->SaveButton);
        ASSERT_EQ(Globals::numEntries, c.modified >= 0 ? entries.size() : entries.size() + 1);
        const QString saved =
            c.modified >= 0 ? QString(entries[c.modified]).replace(0, 8, QStringLiteral("03/03/09")) : record;
        // At its date: the first entry of a new log, between 03/02 and 03/05 in the other.
        EXPECT_EQ(Globals::entry.indexOf(saved), c.log.isEmpty() ? 0 : c.modified >= 0 ? 1 : 2);
        EXPECT_EQ(Globals::selected.size(), Globals::numEntries);
        EXPECT_EQ(Globals::numSelected, int(std::count(Globals::selected.begin(), Globals::selected.end(), true)));
        EXPECT_EQ(Globals::logIndex.size(), Globals::numEntries);
        EXPECT_TRUE(Globals::modifiedLog);
        EXPECT_EQ(w->DistanceField->Text(), QString()) << "the form is emptied for the next workout";
    }
}

// ---- Loading and the delete question ----

using Loading = EntryFormTest;

TEST_F(Loading, AnEntryFillsTheFormFieldByField)
{
    struct Case
    {
        const char* record;
        const char* date;
        const char* sport;
        const char* category;
        const char* distance;
        const char* units;
        const char* time;
        const char* route;
    };
    const Case cases[] = {
        {"03/01/09\tIS\t2000Y\t~30:00\t1:30\tPool\tok", "03/01/09", "Swimming", "Intervals", "2000", "yards", "~30:00",
         "Pool"},
        {"03/02/09\tRR\t~6.2\t50:00\t8:04\tRoad\t", "03/02/09", "Running", "Race", "~6.2", "miles", "50:00", "Road"},
        {"03/02/09\tTQ\t5K\t\t\t\t", "03/02/09", "", "Training", "5K", "units/none", "", ""},
        {"\tTC\t\t1:00:00\t20\tLoop\t", "03/04/09", "Cycling", "Training", "", "miles", "1:00:00", "Loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        w->ClearButton->Push();
        w->UnpackEntryToDataEntry(QString::fromUtf8(c.record).split(u'\t'));
        EXPECT_EQ(w->DateField->Text(), QString::fromUtf8(c.date));
        EXPECT_EQ(w->SportField->Text(), QString::fromUtf8(c.sport));
        EXPECT_EQ(w->CategoryField->Text(), QString::fromUtf8(c.category));
        EXPECT_EQ(w->DistanceField->Text(), QString::fromUtf8(c.distance));
        EXPECT_EQ(w->DistanceUnitsField->Text(), QString::fromUtf8(c.units));
        EXPECT_EQ(w->TimeFIeld->Text(), QString::fromUtf8(c.time));
        EXPECT_EQ(w->RouteField->Text(), QString::fromUtf8(c.route));
        EXPECT_EQ(Globals::computedField, 4);
    }

    // Three elements set only the date, the category and sport, and the distance.
    w->ClearButton->Push();
    w->TimeFIeld->SetText(QStringLiteral("9:99"));
    w->CommentField->SetText(QStringLiteral("kept"));
    w->UnpackEntryToDataEntry({QStringLiteral("03/02/09"), QStringLiteral("TR"), QStringLiteral("3M")});
    EXPECT_EQ(w->DistanceField->Text(), QStringLiteral("3"));
    EXPECT_EQ(w->TimeFIeld->Text(), QStringLiteral("9:99"));
    EXPECT_EQ(w->CommentField->Text(), QStringLiteral("kept"));
    w->TimeFIeld->SetText(QString());
}

TEST_F(Loading, DeletingAnEntryIsConfirmedOnlyByTheAlternateButton)
{
    for (auto choice : {Platform::Choice::Alternate, Platform::Choice::Action}) {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(QStringLiteral("Are you sure you want to delete that entry?"), choice);
        EXPECT_EQ(w->ConfirmDelete(), choice == Platform::Choice::Alternate);
        ASSERT_EQ(prompts.Asked().size(), 1);
        const Platform::CautionDialog& dialog = prompts.Asked().first().caution;
        EXPECT_EQ(dialog.explanation, QStringLiteral("This action is NOT undoable."));
        EXPECT_EQ(dialog.actionCaption, QStringLiteral("Cancel"));
        EXPECT_EQ(dialog.alternateCaption, QStringLiteral("Yes, delete the entry"));
        EXPECT_EQ(dialog.cancelCaption, QString());
        EXPECT_EQ(dialog.icon, Platform::Icon::Caution);
    }
}

} // namespace
