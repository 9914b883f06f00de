// The list control and the canvas: rows without per-row objects, cells painted through the
// program's handlers, the press that a handler keeps, and the canvas that keeps its last drawing.

#include "platform/Canvas.h"
#include "platform/Listbox.h"
#include "support/gui/ActiveWindow.h"

#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace Platform;

namespace {

// Fixture that places a Listbox at (10, 10), 300×200, inside a main window's central widget, with
// three columns and 20-pixel rows. Tests show the window themselves when they need painting or
// mouse input.
class ListHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        auto* content = new QWidget(&window);
        window.setCentralWidget(content);
        list = new Listbox(content);
        list->SetBounds(10, 10, 300, 200);
        list->SetColumnCount(3);
        list->SetDefaultRowHeight(20);
    }
    // Adds all rows in one AddRows call. Row r holds its own number in column 0, so after a move
    // the first cell tells which original row ended up where.
    void Fill(int rows)
    {
        std::vector<QStringList> all;
        for (int r = 0; r < rows; ++r)
            all.push_back({QString::number(r), QStringLiteral("b"), QStringLiteral("c")});
        list->AddRows(all);
    }
    // Gives a point in the given row, in list coordinates: x 20 falls in the first column, and y
    // is the row's middle, so row 3 gives y 70 in the viewport. It takes no account of scrolling,
    // so it is right only while the list is scrolled to the top.
    QPoint RowCentre(int row) const { return list->viewport()->mapTo(list, QPoint(20, row * 20 + 10)); }
    QMainWindow window;
    Listbox* list = nullptr;
};

// Counting child QObjects before and after 100,000 AddRow calls shows that rows are kept as plain
// data, not as widgets or items. A scroll position near the end must also be accepted straight
// away.
TEST_F(ListHost, HundredThousandRowsMakeNoObjectPerRow)
{
    const qsizetype before = list->findChildren<QObject*>().size();
    for (int r = 0; r < 100000; ++r)
        list->AddRow(QString::number(r));
    EXPECT_EQ(list->ListCount(), 100000);
    EXPECT_EQ(list->findChildren<QObject*>().size(), before);
    EXPECT_EQ(list->Cell(99999, 0), QStringLiteral("99999"));
    EXPECT_EQ(list->LastIndex(), 99999);
    // The scroll range is right at once, before any event is processed.
    list->SetScrollPosition(99990);
    EXPECT_EQ(list->ScrollPosition(), 99990);
    list->DeleteAllRows();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->ListIndex(), -1);
}

// InsertRow at 0 pushes the existing row to index 1, with its third column kept. Removing a row
// above the chosen one moves the choice up by one; removing the chosen row itself leaves no choice
// (-1).
TEST_F(ListHost, CellsAndRowsReadAndWrite)
{
    list->AddRow(QStringLiteral("first"));
    list->SetCell(0, 2, QStringLiteral("third column"));
    list->InsertRow(0, QStringLiteral("new first"));
    EXPECT_EQ(list->Cell(1, 0), QStringLiteral("first"));
    EXPECT_EQ(list->Cell(1, 2), QStringLiteral("third column"));
    EXPECT_EQ(list->Cell(5, 0), QString()) << "a row that does not exist reads empty";
    list->SetListIndex(1);
    list->RemoveRow(0);
    EXPECT_EQ(list->ListIndex(), 0) << "the chosen row follows its row";
    list->RemoveRow(0);
    EXPECT_EQ(list->ListIndex(), -1);
}

// Change runs only when the index really changes. The second SetListIndex(2) adds nothing, and
// clearing the choice to -1 counts as a change.
TEST_F(ListHost, ChoosingARowRunsChangeOnlyWhenItChanges)
{
    Fill(5);
    QList<int> seen;
    list->Change = [&] { seen << list->ListIndex(); };
    list->SetListIndex(2);
    list->SetListIndex(2);
    list->SetListIndex(-1);
    EXPECT_EQ(seen, (QList<int>{2, -1}));
}

// Row 1's background handler fills its cell yellow and returns true; the other rows return false
// and keep the list's white. The text handler returns false, leaving the text to the list, drawn
// in the colour the handler set. Three rows of three columns give at least nine background calls.
TEST_F(ListHost, PaintsCellsThroughTheProgramsHandlers)
{
    Fill(3);
    list->SetColumnWidths(QStringLiteral("100,100,100"));
    list->SetColumnAlignment(2, 3);
    int backgroundCalls = 0;
    list->CellBackgroundPaint = [&](Graphics& g, int row, int) {
        ++backgroundCalls;
        if (row != 1)
            return false;
        g.SetForeColor(QColor(255, 255, 0));
        g.FillRect(0, 0, g.Width(), g.Height());
        return true;
    };
    list->CellTextPaint = [&](Graphics& g, int row, int, int, int) {
        g.SetForeColor(row == 2 ? QColor(255, 0, 0) : QColor(0, 0, 0));
        return false;
    };
    // Showing the window lays out the viewport before grab renders it, so the image holds painted
    // rows.
    window.show();
    const QImage image = list->viewport()->grab().toImage();
    EXPECT_GE(backgroundCalls, 9);
    EXPECT_EQ(image.pixelColor(50, 30), QColor(255, 255, 0)) << "row 1 painted by the handler";
    EXPECT_EQ(image.pixelColor(50, 10), QColor(255, 255, 255)) << "row 0 left to the list";
    // Row 2's text is drawn in the colour its text handler left on the Graphics.
    bool red = false;
    // Scans the first column of row 2 (y 40 to 59) for any strongly red pixel, because where the
    // text's pixels fall depends on the font.
    for (int x = 0; x < 100 && !red; ++x) {
        for (int y = 40; y < 60 && !red; ++y)
            red = image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
    }
    EXPECT_TRUE(red);
}

// A MouseDown handler that returns true keeps the press: later moves go to MouseDrag, the release
// goes to MouseUp, and the list chooses no row. Only the first and last events are checked,
// because the number of drag events in between is not fixed.
TEST_F(ListHost, MouseDownThatKeepsThePressGetsDragAndUpAndChoosesNoRow)
{
    Fill(5);
    QStringList events;
    list->MouseDown = [&](int x, int y) {
        events << QStringLiteral("down %1").arg(list->RowFromXY(x, y));
        return true;
    };
    list->MouseDrag = [&](int x, int y) { events << QStringLiteral("drag %1").arg(list->RowFromXY(x, y)); };
    list->MouseUp = [&](int x, int y) { events << QStringLiteral("up %1").arg(list->RowFromXY(x, y)); };
    ASSERT_TRUE(ShowActive(&window));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->viewport()->mapFrom(list, RowCentre(1)));
    QTest::mouseMove(list->viewport(), list->viewport()->mapFrom(list, RowCentre(3)));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->viewport()->mapFrom(list, RowCentre(3)));
    ASSERT_GE(events.size(), 2);
    EXPECT_EQ(events.first(), QStringLiteral("down 1"));
    EXPECT_EQ(events.last(), QStringLiteral("up 3"));
    EXPECT_EQ(list->ListIndex(), -1);
}

// A CellClick that returns true takes the click, so row 2 stays unchosen; returning false lets the
// list choose row 3. Both clicks reach the handler. RowFromXY gives -1 for row 9's middle, y 190,
// which lies below the last of the five rows.
TEST_F(ListHost, CellClickDecidesWhetherTheClickChoosesTheRow)
{
    Fill(5);
    QList<int> clicked;
    bool handled = true;
    list->CellClick = [&](int row, int, int, int) {
        clicked << row;
        return handled;
    };
    ASSERT_TRUE(ShowActive(&window));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->mapFrom(list, RowCentre(2)));
    EXPECT_EQ(list->ListIndex(), -1);
    handled = false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->mapFrom(list, RowCentre(3)));
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_EQ(clicked, (QList<int>{2, 3}));
    EXPECT_EQ(list->RowFromXY(RowCentre(4).x(), RowCentre(4).y()), 4);
    EXPECT_EQ(list->RowFromXY(RowCentre(9).x(), RowCentre(9).y()), -1) << "below the last row";
}

// Each drag first moves 8 pixels inside the starting row, then goes to the target row. Both times
// the handler is told new position 2. Returning true refuses the move and leaves row 0 in place.
// Returning false lets the list move it, so the rows that were 1 and 2 move up one place.
TEST_F(ListHost, DraggedRowMovesUnlessTheHandlerRefuses)
{
    Fill(4);
    list->SetEnableDragReorder(true);
    bool refuse = true;
    QList<int> positions;
    list->DragReorderRows = [&](int newPosition, int) {
        positions << newPosition;
        return refuse;
    };
    ASSERT_TRUE(ShowActive(&window));
    auto drag = [&](int from, int to) {
        QWidget* port = list->viewport();
        QTest::mousePress(port, Qt::LeftButton, {}, port->mapFrom(list, RowCentre(from)));
        QTest::mouseMove(port, port->mapFrom(list, RowCentre(from) + QPoint(0, 8)));
        QTest::mouseMove(port, port->mapFrom(list, RowCentre(to)));
        QTest::mouseRelease(port, Qt::LeftButton, {}, port->mapFrom(list, RowCentre(to)));
    };
    drag(0, 2);
    EXPECT_EQ(list->Cell(0, 0), QStringLiteral("0"));
    refuse = false;
    drag(0, 2);
    EXPECT_EQ(positions, (QList<int>{2, 2}));
    EXPECT_EQ(list->Cell(2, 0), QStringLiteral("0"));
    EXPECT_EQ(list->Cell(0, 0), QStringLiteral("1"));
}

// The drop point, row 8's middle, lies below the four rows, where RowFromXY gives -1. The handler
// must be told position 3, the last index, and row 1 moves there, giving the order 0, 2, 3, 1.
TEST_F(ListHost, RowDroppedBelowTheLastRowGoesAfterIt)
{
    Fill(4);
    list->SetEnableDragReorder(true);
    QList<int> positions;
    list->DragReorderRows = [&](int newPosition, int) {
        positions << newPosition;
        return false;
    };
    ASSERT_TRUE(ShowActive(&window));
    QWidget* port = list->viewport();
    const QPoint below = port->mapFrom(list, RowCentre(8));
    ASSERT_EQ(list->RowFromXY(RowCentre(8).x(), RowCentre(8).y()), -1);
    QTest::mousePress(port, Qt::LeftButton, {}, port->mapFrom(list, RowCentre(1)));
    QTest::mouseMove(port, port->mapFrom(list, RowCentre(1) + QPoint(0, 8)));
    QTest::mouseMove(port, below);
    QTest::mouseRelease(port, Qt::LeftButton, {}, below);
    EXPECT_EQ(positions, (QList<int>{3}));
    EXPECT_EQ(list->ListCount(), 4);
    EXPECT_EQ(list->Cell(3, 0), QStringLiteral("1"));
    EXPECT_EQ(list->Cell(1, 0), QStringLiteral("2"));
    EXPECT_EQ(list->ListIndex(), 3) << "the moved row stays chosen";
}

// With the vertical scroll bar off, percentages are taken of the viewport's width, so 25% gives
// inner / 4. A list that names fewer widths than there are columns gives the unnamed last column
// whatever the named ones leave.
TEST_F(ListHost, ColumnWidthsInPercentOrPixels)
{
    list->SetColumnCount(2);
    list->SetScrollBarVertical(false);
    window.show();
    list->SetColumnWidths(QStringLiteral("25%,75%"));
    const int inner = list->viewport()->width();
    EXPECT_EQ(list->ColumnWidth(0), inner / 4);
    list->SetColumnWidths(QStringLiteral("90"));
    EXPECT_EQ(list->ColumnWidth(0), 90);
    EXPECT_EQ(list->ColumnWidth(1), inner - 90) << "a column without a width takes the rest";
}

// ---- Canvas ----

TEST(Canvas, KeepsItsLastDrawingWhenThePaintOnceFlagSkipsDrawing)
{
    QWidget host;
    host.resize(200, 200);
    auto* canvas = new Canvas(&host);
    canvas->SetBounds(0, 0, 100, 100);
    bool noPaint = false;
    int draws = 0;
    QColor colour(0, 0, 255);
    // The handler draws once and then sets noPaint, so later calls return without drawing. The
    // grabs that follow must still show blue although the colour is now red. Clearing the flag
    // makes the next grab draw red, with exactly one more drawing.
    canvas->Paint = [&](Graphics& g) {
        if (noPaint)
            return;
        g.SetForeColor(colour);
        g.FillRect(0, 0, g.Width(), g.Height());
        ++draws;
        noPaint = true;
    };
    host.show();
    EXPECT_EQ(canvas->grab().toImage().pixelColor(50, 50), QColor(0, 0, 255));
    colour = QColor(255, 0, 0);
    // Any number of repaints while the flag is set show the kept drawing.
    EXPECT_EQ(canvas->grab().toImage().pixelColor(50, 50), QColor(0, 0, 255));
    EXPECT_EQ(canvas->grab().toImage().pixelColor(50, 50), QColor(0, 0, 255));
    const int drawsWhileSet = draws;
    noPaint = false;
    EXPECT_EQ(canvas->grab().toImage().pixelColor(50, 50), QColor(255, 0, 0));
    EXPECT_EQ(draws, drawsWhileSet + 1);
}

TEST(Canvas, WithoutErasingAPaintDrawsOverTheKeptDrawing)
{
    QWidget host;
    host.resize(200, 200);
    auto* canvas = new Canvas(&host);
    canvas->SetBounds(0, 0, 100, 100);
    canvas->SetEraseBackground(false);
    int paints = 0;
    // With erasing off, the second paint fills only the top-left 10×10 square black, and the first
    // paint's green must stay everywhere else.
    canvas->Paint = [&](Graphics& g) {
        ++paints;
        g.SetForeColor(paints == 1 ? QColor(0, 255, 0) : QColor(0, 0, 0));
        if (paints == 1)
            g.FillRect(0, 0, 100, 100);
        else
            g.FillRect(0, 0, 10, 10);
    };
    host.show();
    // An extra grab, so that the image read next comes from a paint that is not the first.
    canvas->grab();
    const QImage image = canvas->grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 255, 0));
}

TEST_F(ListHost, VirtualRowsAskTheirSourceOnlyForTheCellsShown)
{
    std::vector<int> keys; // the program's own rows: a million numbers, no texts
    keys.reserve(1000000);
    for (int i = 0; i < 1000000; ++i)
        keys.push_back(i * 3);
    int asked = 0;
    // The source answers "key/column" for a row, or an empty text past the end of keys. The list
    // keeps no texts of its own, so SetRowCount of a million adds no QObjects.
    list->SetRowSource([&](int row, int column) {
        ++asked;
        return size_t(row) < keys.size() ? QStringLiteral("%1/%2").arg(keys[size_t(row)]).arg(column) : QString();
    });
    EXPECT_TRUE(list->HasRowSource());
    const qsizetype objects = list->findChildren<QObject*>().size();
    list->SetRowCount(int(keys.size()));
    EXPECT_EQ(list->ListCount(), 1000000);
    EXPECT_EQ(list->findChildren<QObject*>().size(), objects);
    EXPECT_EQ(list->Cell(999999, 2), QStringLiteral("2999997/2"));
    EXPECT_EQ(list->Cell(1000000, 0), QString());

    list->SetScrollPosition(500000);
    EXPECT_EQ(list->ScrollPosition(), 500000);
    list->SetListIndex(500001);
    EXPECT_EQ(list->ListIndex(), 500001);
    window.show();
    // Resets the counter so that only the painting is counted. The ceiling allows 3 columns × 4
    // calls × 12 rows (200 / 20 rows in view, plus 2 partly shown), which is 144.
    asked = 0;
    list->viewport()->grab();
    EXPECT_GT(asked, 0);
    EXPECT_LE(asked, 3 * 4 * (200 / 20 + 2)) << "only the rows on screen, a few times each at most";

    // Rows added and removed at either end; the program's texts move with its own rows.
    keys.push_back(7);
    // AppendRows only tells the list that one row was added; the source already holds key 7 at
    // index 1000000.
    list->AppendRows(1);
    EXPECT_EQ(list->ListCount(), 1000001);
    EXPECT_EQ(list->Cell(1000000, 0), QStringLiteral("7/0"));
    keys.erase(keys.begin());
    // Removing row 0 from both the vector and the list shifts every text down, so row 0 now reads
    // "3/0", and the chosen row 500001 becomes 500000.
    list->RemoveRow(0);
    EXPECT_EQ(list->ListCount(), 1000000);
    EXPECT_EQ(list->Cell(0, 0), QStringLiteral("3/0"));
    EXPECT_EQ(list->ListIndex(), 500000) << "the chosen row follows its row";
    list->SetCell(0, 0, QStringLiteral("ignored"));
    EXPECT_EQ(list->Cell(0, 0), QStringLiteral("3/0")) << "the source owns the texts";

    // Shrinking the count to 2 leaves the chosen row 500000 past the end, so the choice is cleared
    // to -1.
    list->SetRowCount(2);
    EXPECT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->ListIndex(), -1);
    list->DeleteAllRows();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_TRUE(list->HasRowSource()) << "emptied, the list still takes its rows from the source";
}

} // namespace

// SetAllRows replaces every row in one model reset, with no rowsInserted. Each row carries its
// cells and a tag that RowTag returns: row 5 gives 5 % 3 = 2. The old choice is dropped without
// running Change.
TEST(ListboxRows, ReplacingAllRowsIsOneResetWithTagsAndNoChosenRow)
{
    Listbox list;
    list.SetColumnCount(2);
    list.AddRow(QStringList{QStringLiteral("old"), QStringLiteral("row")});
    list.SetListIndex(0);
    int resets = 0;
    int inserts = 0;
    QObject::connect(list.Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(list.Model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    bool changed = false;
    list.Change = [&] { changed = true; };
    std::vector<ListboxModel::Row> rows;
    for (int r = 0; r < 1000; ++r)
        rows.push_back({{QString::number(r), QStringLiteral("x")}, QVariant(r % 3)});
    list.SetAllRows(std::move(rows));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(list.ListCount(), 1000);
    EXPECT_EQ(list.Cell(999, 0), QStringLiteral("999"));
    EXPECT_EQ(list.RowTag(5).toInt(), 2);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.LastIndex(), 999);
    EXPECT_FALSE(changed) << "replacing the rows is no choice of the user's";
}
