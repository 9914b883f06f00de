// The Journal page on the real window: what it shows of an entry, its marked references, the
// picture the entry names and the picture-folder question, and a blank page when no entry is named.

#include "JournalFixture.h"
#include "platform/RecordingGraphics.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

using JournalPage = JournalTest;

const QString kPictureQuestion =
    QStringLiteral("You haven't designated the folder in which your pictures reside. Would you like to do so now?");

TEST_F(JournalPage, ShowsTheLastSelectedEntryWhenNoneIsChosen)
{
    Load(10, {3, 7});
    ShowJournal(-1);
    EXPECT_EQ(Globals::selectedEntry, 7);
    EXPECT_EQ(PageTexts(), QStringLiteral("8/10 | Sun, Mar 8, 2009 | Running | Training | 5 miles | 40:00 | "
                                          "8:00 mpm | Loop 7 | day 7"));
    EXPECT_EQ(Globals::selectedSport, 1);
    EXPECT_TRUE(w->DayDelete->Enabled());
    EXPECT_TRUE(w->DayModify->Enabled());
    EXPECT_TRUE(w->DayDuplicate->Enabled());

    // An entry outside the selection is shown when it is chosen; the position counts every entry.
    ShowJournal(4);
    EXPECT_EQ(w->DayIndex->Text(), QStringLiteral("5/10"));
    EXPECT_EQ(w->DayComment->Text(), QStringLiteral("day 4"));
}

TEST_F(JournalPage, FieldTextsOfOtherSportsAndAnEmptyDate)
{
    Load(2);
    Globals::entry.replace(0, QStringLiteral("03/01/09\tIS\t2000Y\t35:00\t1:45\tPool\tdrills"));
    Globals::entry.replace(1, QStringLiteral("\tRZ\t5M\t\t8:00\tSomewhere\t"));
    ShowJournal(0);
    EXPECT_EQ(PageTexts(), QStringLiteral("1/2 | Sun, Mar 1, 2009 | Swimming | Intervals | 2000 yards | 35:00 | "
                                          "1:45 /100y | Pool | drills"));
    // No date: the date stays; a letter that names no sport: "None", distance and pace as stored.
    ShowJournal(1);
    EXPECT_EQ(PageTexts(), QStringLiteral("2/2 | Sun, Mar 1, 2009 | None | Race | 5M |  | 8:00 | Somewhere | "));
    EXPECT_EQ(Globals::selectedSport, 0);
}

// A sport's name longer than its place on the page is cut with the mark "…" where the page ends it,
// never without one; a name that fits stands whole.
TEST_F(JournalPage, ASportNameTooLongForThePageIsCutWithAMark)
{
    Globals::sport[2][Globals::kSportName] = QStringLiteral("Open water swimming in the lake");
    Load(2);
    Globals::entry.replace(1, QStringLiteral("03/02/09\tTS\t2000Y\t35:00\t1:45\tLake\tcalm"));
    ShowJournal(1);
    const QString shown = w->DaySport->Text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Open water"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(w->DaySport->fontMetrics().horizontalAdvance(shown), w->DaySport->width()) << shown.toStdString();

    ShowJournal(0);
    EXPECT_EQ(w->DaySport->Text(), QStringLiteral("Running"));
}

TEST_F(JournalPage, ReferenceRunsAreUnderlinedInBlueAndTheRestStaysPlain)
{
    Load(2);
    Globals::entry.replace(0, Entry(0, QStringLiteral("Loop (map.htm) photo1.JPG."), QStringLiteral("see a.gif")));
    {
        // photo1.JPG is nowhere: the question comes once, for the route's picture only.
        ScriptedPrompts prompts;
        prompts.ExpectOkCancel(kPictureQuestion, false);
        ShowJournal(0);
    }
    const QString route = w->DayRoute->Text();
    QString marks;
    for (int i = 0; i < route.size(); ++i)
        marks += w->DayRoute->CharUnderline(i) ? u'_' : u' ';
    EXPECT_EQ(marks, QStringLiteral("      _______  __________ "));
    EXPECT_EQ(w->DayRoute->CharColor(6), QColor(0, 0, 255));
    EXPECT_NE(w->DayRoute->CharColor(0), QColor(0, 0, 255));
    EXPECT_TRUE(w->DayComment->CharUnderline(4));
    EXPECT_FALSE(w->DayComment->CharUnderline(2));

    // The next entry's plain text does not take the style the last run left at the caret.
    Globals::entry.replace(1, Entry(1, QStringLiteral("Along the river"), QStringLiteral("easy")));
    ShowJournal(1);
    for (int i = 0; i < w->DayRoute->Text().size(); ++i)
        EXPECT_FALSE(w->DayRoute->CharUnderline(i)) << i;
    EXPECT_FALSE(w->DayComment->CharUnderline(0));
}

TEST_F(JournalPage, ACommentOfThousandsOfReferencesIsMarkedInOneEdit)
{
    // 8,000 references: each is underlined and blue, the blanks between them plain, and the field
    // takes all the marks as one change of its text (laid out once, not once per reference).
    constexpr int kRuns = 8000;
    QString comment;
    for (int i = 0; i < kRuns; ++i)
        comment += i % 2 == 0 ? QStringLiteral("a.htm ") : QStringLiteral("(b.HTM) ");
    Load(1);
    Globals::entry.replace(0, Entry(0, QStringLiteral("Loop"), comment));
    int changes = 0;
    const QMetaObject::Connection counting =
        QObject::connect(w->DayComment->TextEditor()->document(), &QTextDocument::contentsChange,
                         [&changes](int, int, int) { ++changes; });
    ShowJournal(0);
    QObject::disconnect(counting);
    ASSERT_EQ(w->DayComment->Text(), comment);
    EXPECT_LE(changes, 3) << "the text, the plain style and the marks";

    // The marks, read from the field's own formats.
    QString marks;
    for (QTextBlock block = w->DayComment->TextEditor()->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const bool run = fragment.charFormat().fontUnderline() &&
                             fragment.charFormat().foreground().color() == QColor(0, 0, 255);
            marks += QString(fragment.length(), run ? u'_' : u' ');
        }
    }
    QString expected;
    for (int i = 0; i < kRuns; ++i)
        expected += i % 2 == 0 ? QStringLiteral("_____ ") : QStringLiteral(" _____  ");
    EXPECT_EQ(marks, expected);
}

TEST_F(JournalPage, TheFirstPictureIsLoadedAndFittedOnTheCanvas)
{
    MakePicture(QStringLiteral("photo1.JPG"), 100, 51, Qt::red, "JPG");
    MakePicture(QStringLiteral("other.gif"), 40, 40, Qt::green, "GIF");
    Load(1);
    Globals::entry.replace(0, Entry(0, QStringLiteral("Loop (map.htm) photo1.JPG."), QStringLiteral("other.gif")));
    ShowJournal(0);
    ASSERT_TRUE(Globals::displayedPicture);
    ASSERT_TRUE(Globals::viewBuffer);
    EXPECT_EQ(Globals::viewBuffer->image.size(), QSize(100, 51));

    // Drawn centred at its size on the 306 x 191 canvas...
    Platform::RecordingGraphics g(306, 191);
    w->DayCanvas_Paint(g);
    const auto drawn = g.Ops(Platform::DrawOp::Kind::DrawPicture);
    ASSERT_EQ(drawn.size(), 1U);
    EXPECT_EQ(QRect(drawn[0].x, drawn[0].y, drawn[0].width, drawn[0].height), QRect(103, 70, 100, 51));
    // ... and on the screen, where the canvas keeps it.
    w->DayCanvas->repaint();
    const QImage shown = w->DayCanvas->Image();
    ASSERT_FALSE(shown.isNull());
    const QPoint middle((shown.width() - 100) / 2 + 50, (shown.height() - 51) / 2 + 25);
    EXPECT_GT(qRed(shown.pixel(middle)), 200);
    EXPECT_LT(qGreen(shown.pixel(middle)), 60);
    EXPECT_EQ(qAlpha(shown.pixel(2, 2)), 0);

    // An entry without a picture clears the canvas.
    Globals::entry.replace(0, Entry(0, QStringLiteral("Track"), QStringLiteral("intervals")));
    ShowJournal(0);
    EXPECT_FALSE(Globals::viewBuffer);
    Platform::RecordingGraphics cleared(306, 191);
    w->DayCanvas_Paint(cleared);
    EXPECT_EQ(cleared.Ops(Platform::DrawOp::Kind::ClearRect).size(), 1U);
    EXPECT_TRUE(cleared.Ops(Platform::DrawOp::Kind::DrawPicture).empty());
}

TEST_F(JournalPage, AMissingPictureAsksForThePictureFolder)
{
    const QString pictures = folder.filePath(QStringLiteral("Pictures/"));
    MakePicture(QStringLiteral("Pictures/photo.gif"), 612, 190, Qt::blue, "GIF");
    Load(1);
    Globals::entry.replace(0, Entry(0, QStringLiteral("photo.gif"), QStringLiteral("also second.jpg")));
    const QString question = kPictureQuestion;
    {
        // Cancel: the texts and marks stay, no picture; the comment's picture is not tried.
        ScriptedPrompts prompts;
        prompts.ExpectOkCancel(question, false);
        ShowJournal(0);
        EXPECT_TRUE(prompts.Done());
        EXPECT_FALSE(Globals::viewBuffer);
        EXPECT_TRUE(w->DayRoute->CharUnderline(0));
        EXPECT_EQ(Globals::pictureFolder, QString());
    }
    {
        // OK and the folder that holds it: the page comes again with the picture, and the folder
        // serves later displays.
        ScriptedPrompts prompts;
        prompts.ExpectOkCancel(question, true).ExpectChooseFolder(pictures);
        ShowJournal(0);
        EXPECT_TRUE(prompts.Done());
        ASSERT_TRUE(Globals::viewBuffer);
        EXPECT_EQ(Globals::viewBuffer->image.size(), QSize(612, 190));
        EXPECT_EQ(Globals::pictureFolder, pictures);
    }
    {
        ScriptedPrompts prompts;
        ShowJournal(0);
        EXPECT_TRUE(Globals::viewBuffer);
    }
    {
        // A folder is set but the file there is no picture: the question comes all the same.
        QFile text(folder.filePath(QStringLiteral("Pictures/fake.jpg")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture at all");
        text.close();
        Globals::entry.replace(0, Entry(0, QStringLiteral("fake.jpg")));
        ScriptedPrompts prompts;
        prompts.ExpectOkCancel(question, true).ExpectChooseFolder(std::nullopt);
        ShowJournal(0);
        EXPECT_TRUE(prompts.Done());
        EXPECT_FALSE(Globals::viewBuffer);
    }
}

TEST_F(JournalPage, ANameThatLeavesThePictureFolderIsNotOpened)
{
    QTemporaryDir outside;
    QImage secret(10, 10, QImage::Format_RGB32);
    secret.fill(Qt::black);
    ASSERT_TRUE(secret.save(outside.filePath(QStringLiteral("secret.jpg")), "JPG"));
    const QString escape = QDir(folder.path()).relativeFilePath(outside.filePath(QStringLiteral("secret.jpg")));
    ASSERT_TRUE(escape.startsWith(QStringLiteral("../")));
    Load(1);
    Globals::entry.replace(0, Entry(0, escape));
    EXPECT_EQ(w->LoadReferencedPicture(escape), KOVX::PictureLoad::NotFound);
    EXPECT_EQ(w->LoadReferencedPicture(outside.filePath(QStringLiteral("secret.jpg"))), KOVX::PictureLoad::NotFound);
    EXPECT_FALSE(Globals::displayedPicture);
}

TEST_F(JournalPage, PicturesAreReadWithinTheMemoryLimit)
{
    // A picture that decodes to 16 MB: refused under a limit of 1 MB, read under the program's own.
    QImage big(2000, 2000, QImage::Format_RGB32);
    big.fill(Qt::white);
    const QString path = folder.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(big.save(path, "PNG"));
    EXPECT_FALSE(Journal::OpenPicture(path, 1));
    const auto read = Journal::OpenPicture(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->image.size(), QSize(2000, 2000));

    // A GIF whose header claims 65535 x 65535 pixels: no picture, nothing allocated for it.
    QByteArray gif("GIF89a");
    gif.append(char(0xFF)).append(char(0xFF)).append(char(0xFF)).append(char(0xFF));
    gif.append(char(0x00)).append(char(0x00)).append(char(0x00));
    gif.append(",", 1).append(QByteArray(4, 0)).append(char(0xFF)).append(char(0xFF)).append(char(0xFF));
    gif.append(char(0xFF)).append(char(0x00)).append(char(0x02)).append(char(0x02)).append(char(0x44));
    gif.append(char(0x01)).append(char(0x00)).append(";", 1);
    QFile hostile(folder.filePath(QStringLiteral("huge.gif")));
    ASSERT_TRUE(hostile.open(QIODevice::WriteOnly));
    hostile.write(gif);
    hostile.close();
    EXPECT_FALSE(Journal::OpenPicture(hostile.fileName()));
    EXPECT_EQ(w->LoadReferencedPicture(QStringLiteral("huge.gif")), KOVX::PictureLoad::NotAPicture);
}

TEST_F(JournalPage, NoEntryNamedLeavesABlankPageWithItsCommandsOff)
{
    Load(3);
    ShowJournal(1);
    ASSERT_EQ(w->DayIndex->Text(), QStringLiteral("2/3"));
    // Nothing selected and no entry chosen (a freshly read log, say): the page shows no stale entry.
    for (int i = 0; i < 3; ++i)
        Globals::selected[i] = false;
    Globals::numSelected = 0;
    ShowJournal(-1);
    EXPECT_EQ(PageTexts(), QStringLiteral(" |  |  |  |  |  |  |  | "));
    EXPECT_FALSE(w->DayDelete->Enabled());
    EXPECT_FALSE(w->DayModify->Enabled());
    EXPECT_FALSE(w->DayDuplicate->Enabled());
    EXPECT_FALSE(Globals::viewBuffer);

    // The commands do nothing then, whatever reaches them.
    const int before = Globals::numEntries;
    {
        ScriptedPrompts prompts; // no question may come
        w->DayDelete_Action();
        w->DayModify_Action();
        w->DayDuplicate_Action();
    }
    EXPECT_EQ(Globals::numEntries, before);
    EXPECT_EQ(w->TabPanel->Value(), 2);

    // An index beyond the log is no entry either.
    ShowJournal(7);
    EXPECT_EQ(w->DayIndex->Text(), QString());
}

} // namespace
