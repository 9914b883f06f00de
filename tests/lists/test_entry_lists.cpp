// The log list and the recent-entries list on the main window: what a fill puts in them, how
// their rows are coloured, the pace/calories switch, and a list of 100,000 entries that holds no
// text of its own.

#include "lists/EntryRows.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EntryListsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The window is a single shared instance, so SetUp clears what earlier tests left in it.
        window = KOVX::Instance();
        Globals::Reset();
        LogModel::SetStartingDate(1);
        Globals::prefs[Globals::kDateFormat] = 1;
        // Filling with an empty log removes rows left by another test before the count line and
        // pace header are reset.
        window->FillLogListBox(-1);
        window->LogCount->SetText(QString());
        window->PaceColHeadLog->SetText(QStringLiteral("Pace"));
        // The recent list holds three rows unless a test changes that.
        SetRecentCapacity(3);
    }
    void TearDown() override { Globals::Reset(); }

    // Gives the recent-entries list room for `rows` whole rows of the window's text.
    void SetRecentCapacity(int rows)
    {
        const int rowHeight = window->RecentEntriesListBox->DefaultRowHeight();
        // The extra half row is not a whole row, so exactly `rows` rows fit; for example, a
        // 16-pixel row and rows 3 give 56 pixels.
        window->RecentEntriesListBox->SetHeight(rows * rowHeight + rowHeight / 2);
    }
    static QString Entry(int day, const char* type = "TR", const char* pace = "7:58")
    {
        // The "day N" comment identifies each entry when it is read back from a list's cells.
        return QStringLiteral("03/%1/06\t").arg(day, 2, 10, QLatin1Char('0')) + QString::fromLatin1(type) +
               QStringLiteral("\t5.2M\t41:30\t") + QString::fromLatin1(pace) +
               QStringLiteral("\tRiver loop\tday %1").arg(day);
    }
    static void Load(const QStringList& texts, const std::vector<bool>& selected = {})
    {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // Missing flags leave an entry selected.
            const bool on = size_t(i) < selected.size() ? selected[size_t(i)] : true;
            Globals::entry.append(texts[i]);
            Globals::selected.append(on);
            ++Globals::numEntries;
            Globals::numSelected += on ? 1 : 0;
        }
    }
    static QStringList Days(int count)
    {
        QStringList texts;
        for (int d = 1; d <= count; ++d)
            texts << Entry(d);
        return texts;
    }
    // The entry each row of a list shows, read back from the list's own cells (column 6, "day N").
    static QStringList Comments(Platform::Listbox* list)
    {
        QStringList out;
        for (int r = 0; r < list->ListCount(); ++r)
            out << list->Cell(r, 6);
        return out;
    }

    KOVX* window = nullptr;
};

TEST_F(EntryListsTest, RecentListKeepsTheLastEntriesThatFitAndSlidesOnAppend)
{
    Load(Days(5));
    window->FillLogListBox(-1);
    // With 5 entries and 3 rows, the recent list starts at entry 2.
    EXPECT_EQ(Globals::firstRecentEntry, 2);
    EXPECT_EQ(Globals::recentEntriesIndex, (QList<int>{2, 3, 4}));
    EXPECT_EQ(Comments(window->RecentEntriesListBox), (QStringList{"day 3", "day 4", "day 5"}));
    EXPECT_EQ(window->LogListBox->ListCount(), 5);

    // A sixth entry saved as the last one while every entry is selected comes in as mode 5.
    LogModel::InsertAnEntry(Entry(6), true, false);
    EXPECT_EQ(Globals::firstRecentEntry, 3);
    EXPECT_EQ(Globals::recentEntriesIndex, (QList<int>{3, 4, 5}));
    EXPECT_EQ(Comments(window->RecentEntriesListBox), (QStringList{"day 4", "day 5", "day 6"}));
    EXPECT_EQ(Globals::logIndex, (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(window->LogListBox->Cell(5, 0), QStringLiteral("03/06/06"));
    EXPECT_EQ(window->LogCount->Text(), QStringLiteral("Displaying all 6 entries"));

    SetRecentCapacity(5);
    window->LogListBox->SetListIndex(2);
    // The recent list now fits 5 rows, so it takes entries 1 to 5 of the six.
    window->FillLogListBox(-2);
    EXPECT_EQ(Globals::recentEntriesIndex, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(window->RecentEntriesListBox->ListCount(), 5);
    EXPECT_EQ(window->LogListBox->ListIndex(), 2) << "mode -2 leaves the log list's rows alone";
}

TEST_F(EntryListsTest, ShowSelectedOnlyAndHighlightModesAndTheirCountLines)
{
    std::vector<bool> selected(10, false);
    selected[3] = selected[7] = true;
    // Days 4 and 8 are the only selected entries.
    Load(Days(10), selected);

    // With highlighting off, only the two selected entries are listed.
    window->FillLogListBox(-1);
    EXPECT_EQ(window->LogListBox->ListCount(), 2);
    EXPECT_EQ(Comments(window->LogListBox), (QStringList{"day 4", "day 8"}));
    EXPECT_EQ(window->LogCount->Text(), QStringLiteral("Displaying 2 out of 10 entries"));

    Globals::highlightSelected = true;
    // With highlighting on, all ten entries are listed and the two selected ones are marked
    // yellow.
    window->FillLogListBox(-1);
    EXPECT_EQ(window->LogListBox->ListCount(), 10);
    EXPECT_EQ(window->LogCount->Text(), QStringLiteral("Displaying all 10 entries with 2 highlighted"));
    for (int row = 0; row < 10; ++row) {
        const EntryRows::RowLook look = EntryRows::LogRowLook(row, window->LogListBox->ListIndex());
        EXPECT_EQ(look.hasBackground && look.background == EntryRows::kYellow, row == 3 || row == 7) << row;
    }

    for (qsizetype i = 0; i < Globals::selected.size(); ++i)
        Globals::selected[i] = true;
    Globals::numSelected = 10;
    for (bool highlight : {true, false}) {
        Globals::highlightSelected = highlight;
        window->FillLogListBox(-1);
        EXPECT_EQ(window->LogCount->Text(), QStringLiteral("Displaying all 10 entries"));
        EXPECT_EQ(window->LogListBox->ListCount(), 10);
    }
}

TEST_F(EntryListsTest, ShortDatesAreZeroFilledOnlyWhereTheyBecomeEightCharacters)
{
    // Only the first date is short; the second is already eight characters.
    Load({QStringLiteral("1/2/03\tTR\t3M\t\t\t\tshort"), QStringLiteral("01/05/03\tTR\t3M\t\t\t\tfine")});
    window->FillLogListBox(-1);
    EXPECT_EQ(Globals::entry[0], QStringLiteral("01/02/03\tTR\t3M\t\t\t\tshort"));
    EXPECT_EQ(window->LogListBox->Cell(0, 0), QStringLiteral("01/02/03"));
    // Rewriting a date marks the log as modified.
    EXPECT_TRUE(Globals::modifiedLog);

    Globals::Reset();
    const QString longYear = QStringLiteral("1/2/2004\tTR\t3M\t\t\t\tlong year");
    Load({longYear});
    window->FillLogListBox(-1);
    EXPECT_EQ(Globals::entry[0], longYear) << "padding would make the year 2020";
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(EntryListsTest, EmptyLogEmptiesBothListsAndTheCountLineSaysSo)
{
    Load(Days(4));
    window->FillLogListBox(-1);
    ASSERT_EQ(window->LogCount->Text(), QStringLiteral("Displaying all 4 entries"));
    // The log is emptied directly, keeping the lists and counters in step.
    Globals::entry.clear();
    Globals::selected.clear();
    Globals::numEntries = Globals::numSelected = 0;
    window->FillLogListBox(-1);
    EXPECT_EQ(window->LogListBox->ListCount(), 0);
    EXPECT_EQ(window->RecentEntriesListBox->ListCount(), 0);
    EXPECT_TRUE(Globals::logIndex.isEmpty());
    EXPECT_TRUE(Globals::recentEntriesIndex.isEmpty());
    // An empty log counts as all of its 0 entries shown.
    EXPECT_EQ(window->LogCount->Text(), QStringLiteral("Displaying all 0 entries"));
}

TEST_F(EntryListsTest, FillSetsTheGraphDateAndScrollsToTheEnd)
{
    Load(Days(9) + QStringList{QStringLiteral("03/31/06\tTR\t3M\t\t\t\tlast")});
    window->FillLogListBox(-1);
    // The graph date comes from the last entry, 03/31/06.
    EXPECT_EQ(Globals::graphDate.Year(), 2006);
    EXPECT_EQ(Globals::graphDate.Month(), 3);
    EXPECT_EQ(Globals::graphDate.Day(), 31);

    Globals::Reset();
    LogModel::SetStartingDate(1);
    // 28+28+28+16 gives 100 entries.
    Load(Days(28) + Days(28) + Days(28) + Days(16));
    window->FillLogListBox(-1);
    Platform::Listbox* list = window->LogListBox;
    // Whole rows visible at once: the list height divided by the row height.
    const int visible = list->Height() / list->DefaultRowHeight();
    EXPECT_EQ(list->ScrollPosition(), EntryRows::ScrollPositionToEnd(100, list->Height(), list->DefaultRowHeight()));
    // Scrolling to the end leaves roughly the last visible-many rows on screen.
    EXPECT_NEAR(list->ScrollPosition(), 100 - visible, 1);
}

TEST_F(EntryListsTest, ListsHoldACountAndFormatCellsWhenAsked)
{
    QStringList texts;
    // Days cycle through 1 to 28, so every date stays valid.
    for (int i = 0; i < 100000; ++i)
        texts << Entry(1 + i % 28);
    Load(texts);
    // Child objects are counted before the fill to show that the rows add none.
    const qsizetype objects = window->LogListBox->findChildren<QObject*>().size();
    window->FillLogListBox(-1);
    EXPECT_EQ(window->LogListBox->ListCount(), 100000);
    // The list reads its rows from a source instead of storing text per row.
    EXPECT_TRUE(window->LogListBox->HasRowSource());
    EXPECT_EQ(window->LogListBox->findChildren<QObject*>().size(), objects);
    // A later change to an entry shows at once: the cell is made from the entry when asked.
    Globals::entry.replace(99999, Entry(28, "RR", "6:40"));
    EXPECT_EQ(window->LogListBox->Cell(99999, 4), QStringLiteral("6:40"));
    // The new type "RR" shows as "  R".
    EXPECT_EQ(window->LogListBox->Cell(99999, 1), QStringLiteral("  R"));
}

TEST_F(EntryListsTest, PaintedCellsFollowTheirOwnRowWhateverIsPaintedFirst)
{
    // Days 6 and 8 fall in the first week and days 13 and 14 in the second; day 8 is a race.
    Load({Entry(6), Entry(8, "RR"), Entry(13), Entry(14)}); // two Monday-start weeks
    window->FillLogListBox(-1);
    Platform::Listbox* list = window->LogListBox;
    // Row 3 becomes the chosen row.
    list->SetListIndex(3);
    const auto paint = [list](int row) {
        QImage image(60, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Paints column 1 of the row into a white 60x16 image; the pixel at (58, 8) is read as the
        // cell's fill.
        list->PaintCell(painter, QRect(0, 0, 60, 16), row, 1);
        painter.end();
        return image.pixelColor(58, 8);
    };
    // Row 2 alone first (no row above it painted), then the others in reverse.
    EXPECT_EQ(paint(2), QColor(224, 224, 224));
    EXPECT_EQ(paint(3), QColor(255, 255, 0));
    // Row 1 is a race, but a race changes only the text colour, so its first-week fill stays
    // white.
    EXPECT_EQ(paint(1), QColor(255, 255, 255));
    EXPECT_EQ(paint(0), QColor(255, 255, 255));
    EXPECT_EQ(paint(2), QColor(224, 224, 224));
    // Row 7 is past the four rows.
    EXPECT_EQ(paint(7), QColor(255, 255, 255)) << "a row with no entry paints white";
}

TEST_F(EntryListsTest, PaceCaloriesSwitchTogglesTheLogListsColumn)
{
    Load(Days(3));
    window->FillLogListBox(-1);
    ASSERT_EQ(window->LogListBox->Cell(0, 4), QStringLiteral("7:58"));
    // A weight the calorie pass reached at the end of an earlier fill must not carry over.
    Globals::lastWeight = 180.0F;
    Globals::lastWeightIndex = 2;

    // The pace/calories switch is clicked with tab 1 active, and tab 0 is restored at the end
    // because the window is shared.
    window->TabPanel->SetValue(1);
    // One click turns calories on, renames the column header and refills the lists.
    QTest::mouseClick(window->PaceCalsImage, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(Globals::showCals);
    EXPECT_EQ(window->PaceColHeadLog->Text(), QStringLiteral("Cals"));
    // A fill resets the weight to 150, whatever value it held before.
    EXPECT_EQ(Globals::lastWeight, 150.0F) << "the fill restarts the weight pass";
    EXPECT_EQ(window->LogListBox->Cell(0, 4), QString()) << "calories that format as 0 leave the cell empty";
    EXPECT_EQ(window->RecentEntriesListBox->Cell(0, 4), QStringLiteral("7:58")) << "the recent list keeps paces";

    Globals::lastWeight = 180.0F;
    window->FillLogListBox(-1);
    EXPECT_EQ(Globals::lastWeight, 150.0F) << "every refill restarts it";

    // A second click switches back to paces.
    QTest::mouseClick(window->PaceCalsImage, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_FALSE(Globals::showCals);
    EXPECT_EQ(window->PaceColHeadLog->Text(), QStringLiteral("Pace"));
    EXPECT_EQ(window->LogListBox->Cell(0, 4), QStringLiteral("7:58"));
    EXPECT_FALSE(window->PaceCalsImage->Image().isNull()) << "the switch shows its picture";
    window->TabPanel->SetValue(0);
}

} // namespace
