// The Journal's commands on the real window: the stepping arrows, clicks on the references of the
// route and comment fields, Delete with its question, Modify and Duplicate.

#include "JournalFixture.h"
#include "support/gui/ModalShowing.h"

namespace {

using JournalCommands = JournalTest;

const QString kDeleteQuestion = QStringLiteral("Are you sure you want to delete that entry?");

// A press and release on the upper (up) or lower (down) arrow.
void ClickArrow(KOVX* w, bool up)
{
    QWidget* arrows = w->DayScroll;
    const QPoint point(arrows->width() / 2, up ? arrows->height() / 4 : arrows->height() * 3 / 4);
    QTest::mouseClick(arrows, Qt::LeftButton, Qt::NoModifier, point);
}

TEST_F(JournalCommands, TheArrowsStepThroughTheSelectionAndBeepAtEitherEnd)
{
    struct Case
    {
        const char* name;
        QList<int> selected;
        int start;               // the entry on the page first (-1: none chosen)
        std::vector<bool> steps; // true up, false down
        std::vector<int> shown;  // selectedEntry after each step
        int beeps;
    };
    const std::vector<Case> cases = {
        {"2, 5 and 9 from 5", {2, 5, 9}, 5, {false, false, true, true, true}, {9, 9, 5, 2, 2}, 2},
        {"from an unselected entry, down", {2, 5}, 4, {false}, {5}, 0},
        {"from an unselected entry, up", {2, 5}, 4, {true}, {2}, 0},
        {"none chosen, down", {2, 5, 9}, -1, {false}, {2}, 0},
        {"none chosen, up", {2, 5, 9}, -1, {true}, {-1}, 1},
        {"two selected", {0, 9}, 0, {false, false, true, true}, {9, 9, 0, 0}, 2},
        {"five selected", {1, 3, 4, 6, 8}, 8, {true, true, true, true, true}, {6, 4, 3, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::Reset();
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
        Globals::numSports = 1;
        Load(10, c.selected);
        Globals::selectedEntry = c.start;
        w->TabPanel->SetValue(0);
        w->TabPanel->SetValue(2);
        Globals::selectedEntry = c.start; // the tab shows the last selected one for -1
        ScriptedPrompts prompts;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            ClickArrow(w, c.steps[i]);
            EXPECT_EQ(Globals::selectedEntry, c.shown[i]) << "step " << i;
            if (c.shown[i] >= 0) {
                EXPECT_EQ(w->DayComment->Text(), QStringLiteral("day %1").arg(c.shown[i])) << "step " << i;
            }
        }
        EXPECT_EQ(prompts.Beeps(), c.beeps);
    }
}

TEST_F(JournalCommands, AnArrowClickThatAsksForThePictureFolderStepsOnce)
{
    // The entry stepped to names a picture that cannot be read, so the page asks for the picture
    // folder in the middle of the click, and the question takes the button's release with it. The
    // click steps once all the same, and Delete afterwards removes the entry the page shows.
    const QString question =
        QStringLiteral("You haven't designated the folder in which your pictures reside. Would you like to do so now?");
    QFile text(folder.filePath(QStringLiteral("pic.gif")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("gif");
    text.close();
    struct Case
    {
        const char* name;
        bool up;
        int start;            // the entry on the page first
        QList<int> pictured;  // entries whose route names pic.gif
        QList<int> shown;     // the entry on the page after each click
        int shownAfterDelete; // the neighbour shown once the last of them is deleted
    };
    const Case cases[] = {
        {"up", true, 9, {8, 7}, {8, 7}, 6},
        {"down", false, 0, {1, 2}, {1, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(10);
        for (int i : c.pictured)
            Globals::entry.replace(i, Entry(i, QStringLiteral("5K race (map.htm) pic.gif.")));
        ShowJournal(c.start);
        ASSERT_EQ(Globals::selectedEntry, c.start);
        ScriptedPrompts prompts;
        prompts.Modal();
        const QPoint arrow(w->DayScroll->width() / 2,
                           c.up ? w->DayScroll->height() / 4 : w->DayScroll->height() * 3 / 4);
        for (int shown : c.shown) {
            prompts.ExpectOkCancel(question, false);
            ClickAsTheUserDoes(w->DayScroll, prompts, arrow);
            // Longer than the arrows wait before they repeat a step of a button held down.
            QTest::qWait(700);
            EXPECT_TRUE(prompts.Done());
            EXPECT_EQ(Globals::selectedEntry, shown);
            EXPECT_EQ(w->DayIndex->Text(), QStringLiteral("%1/10").arg(shown + 1));
            EXPECT_EQ(w->DayComment->Text(), QStringLiteral("day %1").arg(shown));
        }
        EXPECT_EQ(prompts.Beeps(), 0);
        EXPECT_EQ(prompts.ShownModally(), int(c.shown.size()));

        const int deleted = c.shown.last();
        prompts.ExpectCaution(kDeleteQuestion, Platform::Choice::Alternate);
        if (c.pictured.contains(c.shownAfterDelete))
            prompts.ExpectOkCancel(question, false);
        QTest::mouseClick(w->DayDelete, Qt::LeftButton);
        QTest::qWait(700);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Globals::numEntries, 9);
        EXPECT_FALSE(Globals::entry.texts().join(u'\n').contains(QStringLiteral("day %1").arg(deleted)));
        for (int i = 0; i < 10; ++i) {
            if (i != deleted) {
                EXPECT_TRUE(Globals::entry.texts().join(u'\n').contains(QStringLiteral("day %1").arg(i))) << i;
            }
        }
        EXPECT_EQ(Globals::selectedEntry, c.shownAfterDelete);
        EXPECT_EQ(w->DayComment->Text(), QStringLiteral("day %1").arg(c.shownAfterDelete));
    }
}

TEST_F(JournalCommands, AClickOpensTheReferenceOfTheCharacterUnderThePointer)
{
    // "(map.htm)": the run is characters 6 to 12. Either half of one of its characters opens the
    // page; either half of the parentheses or of another word does nothing, wherever the nearest
    // gap between two characters lies.
    QFile page(folder.filePath(QStringLiteral("map.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    Load(1);
    Globals::entry.replace(0, Entry(0, QStringLiteral("Loop (map.htm) x")));
    ShowJournal(0);
    ASSERT_EQ(w->DayRoute->Text(), QStringLiteral("Loop (map.htm) x"));
    const QUrl map = QUrl::fromLocalFile(folder.filePath(QStringLiteral("map.htm")));
    const struct
    {
        int position;
        double fraction;
        bool opens;
    } cases[] = {
        {4, 0.75, false}, {5, 0.25, false}, {5, 0.75, false}, {6, 0.25, true},   {6, 0.75, true},   {9, 0.25, true},
        {9, 0.75, true},  {12, 0.25, true}, {12, 0.75, true}, {13, 0.25, false}, {13, 0.75, false}, {15, 0.75, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.position << " at " << c.fraction);
        ScriptedPrompts prompts;
        if (c.opens)
            prompts.ExpectShowURL(map);
        ClickInsideCharacter(w->DayRoute, c.position, c.fraction);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(prompts.Asked().size(), c.opens ? 1 : 0);
    }
    {
        // Right of the text's end, on its line: no character is under the pointer.
        ScriptedPrompts prompts;
        QTextEdit* editor = w->DayRoute->TextEditor();
        QTextCursor cursor(editor->document());
        cursor.setPosition(int(w->DayRoute->Text().size()));
        const QRect end = editor->cursorRect(cursor);
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(end.x() + 20, end.center().y()));
        EXPECT_TRUE(prompts.Asked().isEmpty());
    }
}

TEST_F(JournalCommands, AClickOnAReferenceOpensItsPageOrShowsItsPicture)
{
    MakePicture(QStringLiteral("photo1.JPG"), 100, 51, Qt::red, "JPG");
    MakePicture(QStringLiteral("trips/lake.gif"), 300, 382, Qt::green, "GIF");
    QFile page(folder.filePath(QStringLiteral("map.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    const QString route = QStringLiteral("Loop (map.htm) photo1.JPG.");
    const QString comment = QStringLiteral("http://example.com/Race.HTML trips/lake.gif file:///etc/x.htm "
                                           "../outside.jpg missing.htm nothing.gif");
    Load(1);
    Globals::entry.replace(0, Entry(0, route, comment));
    ShowJournal(0);
    ASSERT_TRUE(Globals::viewBuffer);
    ASSERT_EQ(Globals::viewBuffer->image.size(), QSize(100, 51));

    {
        // Every character of map.htm opens the page in the log's folder; the word before it, the
        // parentheses and the final full stop do nothing.
        ScriptedPrompts prompts;
        for (int i = 0; i < 3; ++i)
            prompts.ExpectShowURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("map.htm"))));
        for (int at : {6, 9, 12})
            ClickCharacter(w->DayRoute, at);
        for (int at : {0, 2, 5, 13, 25})
            ClickCharacter(w->DayRoute, at);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(prompts.Asked().size(), 3);
    }
    {
        // A web address goes to the browser as it stands; a picture run loads its picture from a
        // subfolder and the canvas shows it at once.
        ScriptedPrompts prompts;
        prompts.ExpectShowURL(QUrl(QStringLiteral("http://example.com/Race.HTML")));
        ClickCharacter(w->DayComment, 3);
        ClickCharacter(w->DayComment, int(comment.indexOf(QStringLiteral("lake"))));
        EXPECT_TRUE(prompts.Done());
        ASSERT_TRUE(Globals::viewBuffer);
        EXPECT_EQ(Globals::viewBuffer->image.size(), QSize(300, 382));
        const QImage shown = w->DayCanvas->Image();
        ASSERT_FALSE(shown.isNull());
        EXPECT_GT(qGreen(shown.pixel(shown.width() - 10, 100)), 200);
    }
    {
        // Another scheme is refused, a name that leaves the folder is not found, and so are a
        // missing page and a missing picture.
        ScriptedPrompts prompts;
        prompts
            .ExpectMsgBox(QStringLiteral("Only web pages (http or https) and pages in your picture or log folder can "
                                         "be opened from the Journal."))
            .ExpectMsgBox(QStringLiteral("Couldn't find the referenced picture!"))
            .ExpectMsgBox(QStringLiteral("Couldn't find the referenced page!"))
            .ExpectMsgBox(QStringLiteral("Couldn't find the referenced picture!"));
        for (const char* run : {"file:///", "../outside", "missing.htm", "nothing.gif"})
            ClickCharacter(w->DayComment, int(comment.indexOf(QString::fromLatin1(run))) + 2);
        EXPECT_TRUE(prompts.Done());
        // The picture on the canvas stays.
        EXPECT_EQ(Globals::viewBuffer->image.size(), QSize(300, 382));
    }
    {
        // A file of a picture's name that holds none.
        QFile fake(folder.filePath(QStringLiteral("nothing.gif")));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("GIF? no");
        fake.close();
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(QStringLiteral("The file didn't contain a picture!"));
        ClickCharacter(w->DayComment, int(comment.indexOf(QStringLiteral("nothing"))));
        EXPECT_TRUE(prompts.Done());
        EXPECT_FALSE(Globals::displayedPicture);
        EXPECT_TRUE(Globals::viewBuffer);
    }
}

TEST_F(JournalCommands, DeleteAsksThenShowsTheNeighbour)
{
    struct Case
    {
        const char* name;
        int count;
        QList<int> selected; // empty: all
        int deleted;
        int shownAfter;         // selectedEntry afterwards
        const char* shownEntry; // the comment then on the page ("" for a blank page)
        int numSelectedAfter;
    };
    const std::vector<Case> cases = {
        {"entry 6 of 10", 10, {}, 6, 5, "day 5", 9},
        {"entry 0 of 10", 10, {}, 0, 0, "day 1", 9},
        {"entry 0 of 2", 2, {}, 0, 0, "day 1", 1},
        {"the only entry", 1, {}, 0, -1, "", 0},
        {"an unselected entry", 10, {2, 5}, 4, 3, "day 3", 2},
        {"the last selected entry", 10, {5}, 5, 4, "day 4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::Reset();
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
        Globals::numSports = 1;
        Load(c.count, c.selected);
        ShowJournal(c.deleted);
        ASSERT_EQ(w->DayComment->Text(), QStringLiteral("day %1").arg(c.deleted));
        Globals::modifiedLog = false;
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kDeleteQuestion, Platform::Choice::Alternate);
        QTest::mouseClick(w->DayDelete, Qt::LeftButton);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Globals::numEntries, c.count - 1);
        EXPECT_EQ(Globals::entry.size(), c.count - 1);
        EXPECT_EQ(Globals::selected.size(), c.count - 1);
        EXPECT_EQ(Globals::numSelected, c.numSelectedAfter);
        EXPECT_FALSE(Globals::entry.texts().join(u'\n').contains(QStringLiteral("day %1").arg(c.deleted)));
        EXPECT_TRUE(Globals::modifiedLog);
        EXPECT_EQ(Globals::selectedEntry, c.shownAfter);
        // The page shows the entry the next Delete would remove, or nothing at all.
        EXPECT_EQ(w->DayComment->Text(), QString::fromLatin1(c.shownEntry));
        EXPECT_EQ(w->DayDelete->Enabled(), c.shownAfter >= 0);
        EXPECT_EQ(w->DayModify->Enabled(), c.shownAfter >= 0);
        const QString position =
            c.shownAfter >= 0 ? QStringLiteral("%1/%2").arg(c.shownAfter + 1).arg(c.count - 1) : QString();
        EXPECT_EQ(w->DayIndex->Text(), position);
        // The entry lists follow the log.
        EXPECT_EQ(w->LogListBox->ListCount(), Globals::highlightSelected ? Globals::numEntries : Globals::numSelected);
    }
}

TEST_F(JournalCommands, DeleteCancelledChangesNothing)
{
    Load(10);
    ShowJournal(6);
    const QStringList before = Globals::entry.texts();
    Globals::modifiedLog = false;
    ScriptedPrompts prompts;
    prompts.ExpectCaution(kDeleteQuestion, Platform::Choice::Action); // the default button, "Cancel"
    QTest::mouseClick(w->DayDelete, Qt::LeftButton);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(Globals::entry.texts(), before);
    EXPECT_EQ(Globals::numEntries, 10);
    EXPECT_EQ(Globals::selectedEntry, 6);
    EXPECT_FALSE(Globals::modifiedLog);
    EXPECT_EQ(w->DayComment->Text(), QStringLiteral("day 6"));
}

TEST_F(JournalCommands, ModifyReplacesTheEntryTheFormWasLoadedFrom)
{
    Load(10, {2, 5, 9});
    ShowJournal(5);
    QTest::mouseClick(w->DayModify, Qt::LeftButton);
    EXPECT_EQ(w->TabPanel->Value(), 0);
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Modify"));
    EXPECT_EQ(w->DateField->Text(), QStringLiteral("03/06/09"));
    EXPECT_EQ(w->CommentField->Text(), QStringLiteral("day 5"));
    EXPECT_EQ(Globals::selectedEntry, 5);

    // Back on the Journal the user steps to entry 9 before using "Modify".
    w->TabPanel->SetValue(2);
    {
        ScriptedPrompts prompts;
        QTest::mouseClick(w->DayScroll, Qt::LeftButton, Qt::NoModifier,
                          QPoint(w->DayScroll->width() / 2, w->DayScroll->height() * 3 / 4));
    }
    ASSERT_EQ(Globals::selectedEntry, 9);
    w->TabPanel->SetValue(0);
    w->CommentField->SetText(QStringLiteral("day 5, changed"));
    w->SaveButton->Push();

    EXPECT_EQ(Globals::numEntries, 10);
    EXPECT_EQ(Globals::entry[5].section(u'\t', 6), QStringLiteral("day 5, changed"));
    EXPECT_EQ(Globals::entry[9].section(u'\t', 6), QStringLiteral("day 9"));
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Enter"));
}

TEST_F(JournalCommands, DuplicateFillsTheFormWithACopyDatedToday)
{
    struct Case
    {
        int dateFormat;
        const char* today;
    };
    for (const Case& c : {Case{1, "07/03/16"}, Case{2, "03/07/16"}}) {
        SCOPED_TRACE(c.today);
        Clock::SetNow(QDateTime(QDate(2016, 7, 3), QTime(9, 0)));
        Globals::prefs[Globals::kDateFormat] = c.dateFormat;
        Load(3);
        Globals::entry.replace(1, QStringLiteral("03/02/09\tRS\t2000Y\t35:00\t1:45\tPool\tdrills"));
        ShowJournal(1);
        QTest::mouseClick(w->DayDuplicate, Qt::LeftButton);
        EXPECT_EQ(w->TabPanel->Value(), 0);
        EXPECT_EQ(w->DateField->Text(), QString::fromLatin1(c.today));
        EXPECT_EQ(w->SportField->Text(), QStringLiteral("Swimming"));
        EXPECT_EQ(w->GetTypeField(), QStringLiteral("R"));
        EXPECT_EQ(w->DistanceField->Text(), QStringLiteral("2000"));
        EXPECT_EQ(w->TimeFIeld->Text(), QStringLiteral("35:00"));
        EXPECT_EQ(w->RouteField->Text(), QStringLiteral("Pool"));
        EXPECT_EQ(w->CommentField->Text(), QStringLiteral("drills"));
        EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Enter"));
        w->SaveButton->Push();
        EXPECT_EQ(Globals::numEntries, 4);
        EXPECT_EQ(Globals::entry[3].section(u'\t', 0, 0), QString::fromLatin1(c.today));
        EXPECT_EQ(Globals::entry[1], QStringLiteral("03/02/09\tRS\t2000Y\t35:00\t1:45\tPool\tdrills"));
        Globals::Reset();
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
        Globals::sport[2] = {"Swimming", "S", "Y", "phy", "0"};
        Globals::numSports = 2;
        w->FillSportsPopup();
    }
}

TEST_F(JournalCommands, DuplicateAfterAPendingModifyAddsACopyInsteadOfReplacingTheOriginal)
{
    Load(3);
    ShowJournal(0);
    QTest::mouseClick(w->DayModify, Qt::LeftButton);
    ASSERT_EQ(w->SaveButton->Caption(), QStringLiteral("Modify"));
    w->TabPanel->SetValue(2);
    Globals::selectedEntry = 2;
    w->DisplaySelectedEntry();
    QTest::mouseClick(w->DayDuplicate, Qt::LeftButton);
    EXPECT_EQ(w->SaveButton->Caption(), QStringLiteral("Enter"));
    w->SaveButton->Push();
    ASSERT_EQ(Globals::numEntries, 4);
    // Entries 0 and 2 are as they were; the copy is dated today, 4 March 2009.
    EXPECT_EQ(Globals::entry[0], Entry(0));
    EXPECT_EQ(Globals::entry[2], Entry(2));
    EXPECT_EQ(Globals::entry[3].section(u'\t', 0, 0), QStringLiteral("03/04/09"));
    EXPECT_EQ(Globals::entry[3].section(u'\t', 6), QStringLiteral("day 2"));
}

} // namespace
