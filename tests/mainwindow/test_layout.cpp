// The layout pass on the real window: after a change of its size every control that follows the
// size stands where the layout's formulas put it, with the window's text metrics fixed so that the
// numbers are the same on every machine.

#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/HandlerLog.h"
#include "platform/TextMetrics.h"

#include <QCoreApplication>
#include <QDate>
#include <QMap>
#include <QMetaObject>
#include <QResizeEvent>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Values = QMap<QString, int>;

// Lays the window out at W x H: the window first takes another size, so the pass runs even when
// it already has this one.
void LayOutAt(KOVX* window, int width, int height)
{
    window->SetWidth(width + 7);
    window->SetHeight(height + 7);
    window->SetWidth(width);
    window->SetHeight(height);
    // An ASSERT failure here returns only from LayOutAt, not from the calling test, so the
    // caller's checks still run against whatever size the window took.
    ASSERT_EQ(window->Width(), width);
    ASSERT_EQ(window->Height(), height);
}

// Every place and size the pass sets, read from the controls.
Values Actual(const KOVX* w)
{
    Values v;
    // Records four values per control under keys such as "LogListBox.Left", so one control's
    // geometry takes four entries of the map.
    const auto put = [&v](const char* name, const Platform::Control* c) {
        const QString n = QString::fromLatin1(name);
        v[n + ".Left"] = c->Left();
        v[n + ".Top"] = c->Top();
        v[n + ".Width"] = c->Width();
        v[n + ".Height"] = c->Height();
    };
// The control's member name is stringized into the key, so the keys built here match the names
// Formulas and the expected tables use.
#define PUT(control) put(#control, w->control)
    PUT(TabPanel);
    PUT(LogBackground);
    PUT(LogCount);
    PUT(DayBackground);
    PUT(TotalsBackground);
    PUT(WeekBackground);
    PUT(GraphBackground);
    PUT(NumWeeksSelector);
    PUT(WeekCanvas);
    PUT(WeekScroll);
    PUT(GraphCanvas);
    PUT(GraphScroll);
    PUT(DayCanvas);
    PUT(Page1);
    PUT(Page2);
    PUT(Page3);
    PUT(Page4);
    PUT(DayIndex);
    PUT(DayScroll);
    PUT(DayRoute);
    PUT(DayComment);
    PUT(DayCommentLabel);
    PUT(DayModify);
    PUT(DayDelete);
    PUT(DayDuplicate);
    PUT(RecentEntriesBackground);
    PUT(LogListBox);
    PUT(RecentEntriesListBox);
    PUT(RouteField);
    PUT(CommentField);
    PUT(SaveButton);
    PUT(ClearButton);
    PUT(DateColHeadMain);
    PUT(SportColHeadMain);
    PUT(DistanceColHeadMain);
    PUT(TimeColHeadMain);
    PUT(PaceColHeadMain);
    PUT(RWColHeadMain);
    PUT(CommentColHeadMain);
    PUT(DateColHeadLog);
    PUT(SportColHeadLog);
    PUT(DistanceColHeadLog);
    PUT(TimeColHeadLog);
    PUT(PaceColHeadLog);
    PUT(RWColHeadLog);
    PUT(CommentColHeadLog);
    PUT(PaceCalsImage);
    PUT(TotalsListBox);
    PUT(DateColHeadTotal);
    PUT(SportColHeadTotal);
    PUT(NumColHeadTotal);
    PUT(HoursColHeadTotal);
    PUT(DistColHeadTotal);
    PUT(PaceColHeadTotal);
    PUT(TotalsSelector);
#undef PUT
    // The row heights are read apart from the geometry because the pass sets them too, and
    // Formulas predicts them as text height plus 2.
    v["LogListBox.RowHeight"] = w->LogListBox->DefaultRowHeight();
    v["RecentEntriesListBox.RowHeight"] = w->RecentEntriesListBox->DefaultRowHeight();
    v["TotalsListBox.RowHeight"] = w->TotalsListBox->DefaultRowHeight();
    return v;
}

// The values the layout's formulas give at W x H with a text height th and a character width cw,
// from the controls' design values; only what the pass sets.
Values Formulas(int W, int H, int th, int cw)
{
    // A static_cast truncates toward zero, so Int(132.5) is 132; for a negative argument it rounds
    // up rather than down.
    const auto Int = [](double x) { return static_cast<int>(x); };
    // The row height is the text height plus 2: 12 gives 14.
    const int rh = th + 2;
    // The rows that fit in h, floored to whole rows, plus 2 for the frame: rows(410) with rh 14 is
    // 29 * 14 + 2 = 408.
    const auto rows = [&](int h) { return Int(double(h) / rh) * rh + 2; };
    Values v;
    v["TabPanel.Width"] = W;
    v["TabPanel.Height"] = H;
    for (const char* background :
         {"LogBackground", "DayBackground", "TotalsBackground", "WeekBackground", "GraphBackground"}) {
        v[QString::fromLatin1(background) + ".Width"] = W;
        v[QString::fromLatin1(background) + ".Height"] = H - 28;
    }
    // The count line under the log list's last row (the list's top is 55), never over it.
    v["LogCount.Top"] = std::max(H - 20, 55 + rows(H - 70) + 1);
    // At a height of 480 the selector's top is 480 - 28 - 11 = 441.
    v["NumWeeksSelector.Top"] = H - 28 - 11;
    // Centres the 140-wide selector: 320 - 70 = 250 at a width of 640.
    v["NumWeeksSelector.Left"] = Int(W / 2.0 - 140 / 2.0);
    v["WeekCanvas.Width"] = W - 40;
    v["WeekCanvas.Height"] = H - 100;
    // The scroll bar sits 4 pixels right of the canvas, which starts at 10: 10 + 600 + 4 = 614 at
    // 640.
    v["WeekScroll.Left"] = 10 + (W - 40) + 4;
    v["WeekScroll.Height"] = H - 100 - 20;
    v["GraphCanvas.Width"] = W - 20;
    v["GraphCanvas.Height"] = H - 120;
    v["GraphScroll.Left"] = 10 + 50;
    v["GraphScroll.Width"] = W - 20 - 60;
    v["GraphScroll.Top"] = H - 28 - 20;

    v["DayCanvas.Width"] = W - 334;
    for (const char* page : {"Page1", "Page2", "Page3", "Page4"}) {
        v[QString::fromLatin1(page) + ".Width"] = W - 68;
        v[QString::fromLatin1(page) + ".Height"] = H - 100;
    }
    // Keeping the centre doubled holds it as an integer until the halving; at 640 it is 82 + 572 =
    // 654, a centre of 327, so DayIndex.Left is 327 - 128 = 199 and DayScroll.Left is 199 + 148 =
    // 347.
    const int pageCentre2 = 2 * 41 + (W - 68); // twice the front page's centre
    v["DayIndex.Left"] = Int(pageCentre2 / 2.0 - 128);
    v["DayScroll.Left"] = v["DayIndex.Left"] + 128 + 20;
    // At 480: 46 + 380 - 40 = 386.
    v["DayIndex.Top"] = 46 + (H - 100) - 40;
    v["DayScroll.Top"] = v["DayIndex.Top"];
    // Route and comment boxes share what the page leaves after its fixed parts: Int((380 - 309) /
    // 2.0) = Int(35.5) = 35 at 480.
    const int boxHeight = Int(((H - 100) - 245 - 64) / 2.0);
    v["DayRoute.Width"] = W - 200;
    v["DayRoute.Height"] = boxHeight;
    v["DayComment.Width"] = W - 200;
    v["DayComment.Height"] = boxHeight;
    // At 480 the label's top is 228 + 35 + 32 = 295, the comment box is 2 lower at 297, and the
    // buttons' top is 297 + 35 + 110 = 442.
    v["DayCommentLabel.Top"] = 228 + boxHeight + 32;
    v["DayComment.Top"] = 228 + boxHeight + 32 + 2;
    v["DayModify.Top"] = v["DayComment.Top"] + boxHeight + 110;
    v["DayModify.Left"] = Int(pageCentre2 / 2.0 - 40);
    v["DayDelete.Top"] = v["DayModify.Top"];
    v["DayDuplicate.Top"] = v["DayModify.Top"];
    // Delete and Duplicate flank Modify 130 pixels away on each side: 287 - 130 = 157 and 287 +
    // 130 = 417.
    v["DayDelete.Left"] = v["DayModify.Left"] - 50 - 80;
    v["DayDuplicate.Left"] = v["DayModify.Left"] + 80 + 50;

    v["RecentEntriesBackground.Height"] = H - 315;
    v["RecentEntriesBackground.Width"] = W;
    v["LogListBox.Height"] = rows(H - 70);
    v["LogListBox.Width"] = W - 15;
    v["RecentEntriesListBox.Height"] = rows(H - 360);
    v["RecentEntriesListBox.Width"] = W - 15;
    v["LogListBox.RowHeight"] = rh;
    v["RecentEntriesListBox.RowHeight"] = rh;
    v["RouteField.Width"] = W - 105;
    v["CommentField.Width"] = W - 105;
    v["SaveButton.Left"] = Int(W / 2.0 - 40);
    v["ClearButton.Left"] = W - 95;

    // The five fixed columns take 9 + 7 + 9 + 10 + 10 = 45 character widths. The route column gets
    // half the rest, truncated, and the comment column gets what remains, so any odd pixel goes to
    // the comment. Each heading is centred on its column, 9 pixels in from the list's left, using
    // the heading's own width from headingWidths.
    const auto headings = [&](int usable, const char* suffix, const std::array<int, 7>& headingWidths) {
        const int route = Int((usable - 45 * cw) / 2.0);
        // At 640 with cw 8, usable is 625 and route is Int(265 / 2.0) = 132, giving widths 72, 56,
        // 72, 80, 80, 132, 133.
        const int widths[7] = {9 * cw, 7 * cw, 9 * cw, 10 * cw, 10 * cw, route, usable - (route + 45 * cw)};
        const char* names[7] = {"DateColHead", "SportColHead", "DistanceColHead", "TimeColHead",
                                "PaceColHead", "RWColHead",    "CommentColHead"};
        int sum = 0;
        for (int c = 0; c < 7; ++c) {
            v[QString::fromLatin1(names[c]) + QString::fromLatin1(suffix) + ".Left"] =
                Int(9 + sum + widths[c] / 2.0 - headingWidths[size_t(c)] / 2.0);
            sum += widths[c];
        }
    };
    headings(W - 15, "Main", {34, 34, 42, 29, 29, 80, 50});
    // The log tab's headings work on a width 15 narrower, 610 at 640, which splits evenly: route
    // 125, comment 125.
    headings(W - 15 - 15, "Log", {34, 34, 42, 29, 29, 80, 50});
    // The image sits one pixel past the 29-wide pace heading: 314 + 30 = 344 at 640.
    v["PaceCalsImage.Left"] = v["PaceColHeadMain.Left"] + 29 + 1;

    // Centres the 590-wide totals list: (640 - 590) / 2 = 25, which puts its date heading at 48.
    v["TotalsListBox.Left"] = Int((W - 590) / 2.0);
    v["TotalsListBox.Height"] = rows(H - 105);
    v["TotalsListBox.RowHeight"] = rh;
    const int totalsLeft = v["TotalsListBox.Left"];
    v["DateColHeadTotal.Left"] = totalsLeft + 23;
    v["SportColHeadTotal.Left"] = totalsLeft + 122;
    v["NumColHeadTotal.Left"] = totalsLeft + 206;
    v["HoursColHeadTotal.Left"] = totalsLeft + 283;
    v["DistColHeadTotal.Left"] = totalsLeft + 380;
    v["PaceColHeadTotal.Left"] = totalsLeft + 500;
    // Centres the 198-wide selector: Int(442 / 2.0) = 221 at 640.
    v["TotalsSelector.Left"] = Int((W - 198) / 2.0);
    return v;
}

// Only the keys in expected are checked and extra actual keys are ignored. A missing key stops the
// check at once, while each mismatched value is reported and the loop goes on.
void ExpectValues(const Values& actual, const Values& expected)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        ASSERT_TRUE(actual.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(actual[it.key()], it.value()) << it.key().toStdString();
    }
}

// Joins the widths the list really applies with commas, in the same form as its ColumnWidths()
// string, so the two can be compared.
QString Widths(const Platform::Listbox* list)
{
    QStringList widths;
    for (int c = 0; c < list->ColumnCount(); ++c)
        widths << QString::number(list->ColumnWidth(c));
    return widths.join(QLatin1Char(','));
}

class Layout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window is one shared instance for the whole run, so each test starts from reset
        // globals and a refilled log list, and TearDown puts the tab and the data back for the
        // next test.
        Globals::Reset();
        // 10.5 counts as a newer system in the redraw and focus checks, which run their old-system
        // paths only below 10.3.
        Globals::osVersion = 10.5F;
        window = KOVX::Instance();
        window->FillLogListBox(-1);
    }
    void TearDown() override
    {
        window->TabPanel->SetValue(0);
        Globals::Reset();
        window->FillLogListBox(-1);
    }

    KOVX* window = nullptr;
    // Text height 12 and character width 8. Member order constructs metrics before installed and
    // destroys installed first.
    Platform::FixedTextMetrics metrics{12, 8};
    Platform::InstallTextMetrics installed{metrics};
};

TEST_F(Layout, WorkedValuesAtTheLeastSize)
{
    // The expected numbers below are Formulas(640, 480, 12, 8) worked out by hand.
    LayOutAt(window, 640, 480);
    // clang-format off
    const Values expected = {
        {"TabPanel.Width", 640}, {"TabPanel.Height", 480},
        {"LogBackground.Width", 640}, {"LogBackground.Height", 452}, {"LogCount.Top", 464},
        {"DayBackground.Height", 452}, {"TotalsBackground.Height", 452}, {"WeekBackground.Height", 452},
        {"GraphBackground.Height", 452},
        // lists: 29, 8 and 26 rows of 14
        {"LogListBox.Width", 625}, {"LogListBox.Height", 408}, {"LogListBox.RowHeight", 14},
        {"RecentEntriesListBox.Width", 625}, {"RecentEntriesListBox.Height", 114},
        {"RecentEntriesListBox.RowHeight", 14},
        {"DateColHeadMain.Left", 28}, {"SportColHeadMain.Left", 92}, {"DistanceColHeadMain.Left", 152},
        {"TimeColHeadMain.Left", 234}, {"PaceColHeadMain.Left", 314}, {"RWColHeadMain.Left", 395},
        {"CommentColHeadMain.Left", 542},
        {"DateColHeadLog.Left", 28}, {"SportColHeadLog.Left", 92}, {"DistanceColHeadLog.Left", 152},
        {"TimeColHeadLog.Left", 234}, {"PaceColHeadLog.Left", 314}, {"RWColHeadLog.Left", 391},
        {"CommentColHeadLog.Left", 531},
        {"PaceCalsImage.Left", 344},
        {"TotalsListBox.Left", 25}, {"TotalsListBox.Height", 366}, {"TotalsListBox.RowHeight", 14},
        {"DateColHeadTotal.Left", 48}, {"SportColHeadTotal.Left", 147}, {"NumColHeadTotal.Left", 231},
        {"HoursColHeadTotal.Left", 308}, {"DistColHeadTotal.Left", 405}, {"PaceColHeadTotal.Left", 525},
        {"TotalsSelector.Left", 221},
        {"SaveButton.Left", 280}, {"ClearButton.Left", 545}, {"RouteField.Width", 535}, {"CommentField.Width", 535},
        {"NumWeeksSelector.Left", 250}, {"NumWeeksSelector.Top", 441},
        {"WeekCanvas.Width", 600}, {"WeekCanvas.Height", 380}, {"WeekScroll.Left", 614}, {"WeekScroll.Height", 360},
        {"GraphCanvas.Width", 620}, {"GraphCanvas.Height", 360},
        {"GraphScroll.Left", 60}, {"GraphScroll.Top", 432}, {"GraphScroll.Width", 560},
        // Journal
        {"Page1.Width", 572}, {"Page1.Height", 380}, {"Page4.Width", 572}, {"Page4.Height", 380},
        {"DayRoute.Width", 440}, {"DayRoute.Height", 35}, {"DayComment.Width", 440}, {"DayComment.Height", 35},
        {"DayCommentLabel.Top", 295}, {"DayComment.Top", 297},
        {"DayModify.Left", 287}, {"DayModify.Top", 442}, {"DayDelete.Left", 157}, {"DayDelete.Top", 442},
        {"DayDuplicate.Left", 417}, {"DayDuplicate.Top", 442},
        {"DayIndex.Left", 199}, {"DayIndex.Top", 386}, {"DayScroll.Left", 347}, {"DayScroll.Top", 386},
        {"DayCanvas.Width", 306},
    };
    // clang-format on
    ExpectValues(Actual(window), expected);
    // The column widths are 9, 7, 9, 10 and 10 character widths of 8, then route and comment
    // splitting the rest of the 625-wide list.
    EXPECT_EQ(window->RecentEntriesListBox->ColumnWidths(), QStringLiteral("72,56,72,80,80,132,133"));
    EXPECT_EQ(window->LogListBox->ColumnWidths(), QStringLiteral("72,56,72,80,80,125,125"));
    // The lists really have those columns.
    EXPECT_EQ(Widths(window->RecentEntriesListBox), QStringLiteral("72,56,72,80,80,132,133"));
    EXPECT_EQ(Widths(window->LogListBox), QStringLiteral("72,56,72,80,80,125,125"));
    // And the same values follow from the formulas.
    ExpectValues(Actual(window), Formulas(640, 480, 12, 8));
}

// This test needs a window no pass has touched yet; the percentage widths are the design's, so any
// other value means an earlier test laid it out.
TEST_F(Layout, StartUpsDesignSizeLaysOutTheWindowOnce)
{
    // Showing the window keeps its design geometry; the design size set by code lays it out.
    if (window->LogListBox->ColumnWidths() != QStringLiteral("10%,6%,10%,10%,10%,27%,27%"))
        GTEST_SKIP() << "the window was laid out by an earlier test of this run";
    ASSERT_EQ(window->Width(), 640);
    ASSERT_EQ(window->Height(), 480);
    EXPECT_EQ(window->LogListBox->Width(), 622) << "as designed until code sizes the window";
    // The first size set by code runs the pass even though it equals the design size.
    window->SetWidth(640);
    window->SetHeight(480);
    EXPECT_EQ(window->LogListBox->ColumnWidths(), QStringLiteral("72,56,72,80,80,125,125"));
    EXPECT_EQ(window->LogListBox->Width(), 625);
    // Once laid out, setting the same size again changes nothing.
    window->LogListBox->SetWidth(600);
    window->SetWidth(640);
    EXPECT_EQ(window->LogListBox->Width(), 600);
    // Restores a full layout at the least size for later tests.
    LayOutAt(window, 640, 480);
}

TEST_F(Layout, LargerWindowsFollowTheFormulas)
{
    struct Case
    {
        int width, height, th, cw;
    };
    // The odd width and the other metrics, 15 and 9, exercise the truncations in Formulas with
    // values other than the least size's.
    for (const Case& c : {Case{800, 600, 12, 8}, Case{1001, 777, 15, 9}, Case{1280, 900, 12, 8}}) {
        SCOPED_TRACE(
            QStringLiteral("%1 x %2, th %3, cw %4").arg(c.width).arg(c.height).arg(c.th).arg(c.cw).toStdString());
        // This installation replaces the fixture's metrics for one iteration only and ends with
        // it.
        const Platform::FixedTextMetrics fixed(c.th, c.cw);
        const Platform::InstallTextMetrics these(fixed);
        LayOutAt(window, c.width, c.height);
        ExpectValues(Actual(window), Formulas(c.width, c.height, c.th, c.cw));
        // The list shows whole rows: its height less the frame is a multiple of the row height.
        EXPECT_EQ((window->LogListBox->Height() - 2) % (c.th + 2), 0);
    }
}

TEST_F(Layout, AWidthOf641GivesTheOddPixelToTheTextColumns)
{
    // A width of 641: SaveButton is Int(320.5 - 40) = 280, as at 640. Usable is 626, so route is
    // Int(266 / 2.0) = 133 and comment is 626 - 493 = 133.
    LayOutAt(window, 641, 480);
    EXPECT_EQ(window->SaveButton->Left(), 280);
    EXPECT_EQ(window->RecentEntriesListBox->ColumnWidths(), QStringLiteral("72,56,72,80,80,133,133"));
}

TEST_F(Layout, ControlsNoFormulaNamesKeepTheirDesignPlace)
{
    // Only DayCanvas's width follows the window here: 1100 - 334 = 766. Everything else in the
    // table keeps its design rectangle.
    LayOutAt(window, 1100, 850);
    struct Kept
    {
        const Platform::Control* control;
        QRect design;
    };
    const Kept kept[] = {
        {window->DateField, {59, 46, 80, 22}},           {window->SportField, {220, 48, 197, 20}},
        {window->PaceUnitsField, {582, 80, 37, 20}},     {window->SelectSelect, {264, 377, 112, 20}},
        {window->SelectClear, {230, 431, 190, 20}},      {window->SelectRouteField, {346, 208, 274, 51}},
        {window->DayDate, {134, 50, 127, 20}},           {window->GraphTypePopup, {249, 44, 167, 20}},
        {window->ItemListBox, {431, 334, 69, 66}},       {window->LogItemListBox, {571, 28, 69, 66}},
        {window->DayCanvas, {277, 50, 1100 - 334, 191}}, {window->ErrorMessage, {13, 275, 241, 34}},
    };
    for (const Kept& k : kept) {
        SCOPED_TRACE(k.control->Name().toStdString());
        EXPECT_EQ(QRect(k.control->Left(), k.control->Top(), k.control->Width(), k.control->Height()), k.design);
    }
}

// A log of `count` entries on consecutive days, all selected, filled into the lists.
void LoadDays(KOVX* window, int count)
{
    // The dates start at 2006-01-01 and are written as MM/dd/yy. The last field, "day N", is
    // column 6 of the lists.
    for (int day = 0; day < count; ++day) {
        Globals::entry.append(QDate(2006, 1, 1).addDays(day).toString(QStringLiteral("MM/dd/yy")) +
                              QStringLiteral("\tR\t5.2M\t41:30\t7:58\tRiver loop\tday %1").arg(day + 1));
        Globals::selected.append(true);
    }
    // The counts are set by hand to match the appended entries.
    Globals::numEntries = count;
    Globals::numSelected = count;
    window->FillLogListBox(-1);
}

TEST_F(Layout, TheLogListScrollsToItsLastRow)
{
    struct Case
    {
        int rows;
        int firstShown;
    };
    // 29 rows fit at the least size.
    for (const Case& c : {Case{100, 71}, Case{29, 0}, Case{30, 1}, Case{10, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.rows);
        Globals::Reset();
        Globals::osVersion = 10.5F;
        LoadDays(window, c.rows);
        ASSERT_EQ(window->LogListBox->ListCount(), c.rows);
        // Starting each case scrolled to the top makes any scrolling the pass's own.
        window->LogListBox->SetScrollPosition(0);
        LayOutAt(window, 640, 480);
        EXPECT_EQ(window->LogListBox->ScrollPosition(), c.firstShown);
    }
}

TEST_F(Layout, EveryPassRefillsTheRecentListAndLetsTheCanvasesDrawAgain)
{
    LoadDays(window, 20);
    LayOutAt(window, 640, 480);
    // At 480 the recent list holds rows(120) = 8 rows.
    EXPECT_EQ(window->RecentEntriesListBox->ListCount(), 8);
    Globals::noWeekCanvasPaint = true;
    Globals::noGraphCanvasPaint = true;
    // At a height of 564 the recent list gets rows(204) = 14 * 14 + 2 = 198, so the newest 14 of
    // the 20 entries are day 7 to day 20.
    window->SetHeight(564);
    EXPECT_EQ(window->RecentEntriesListBox->Height(), 14 * 14 + 2) << "14 rows instead of 8";
    ASSERT_EQ(window->RecentEntriesListBox->ListCount(), 14) << "refilled with the newest 14 entries";
    EXPECT_EQ(window->RecentEntriesListBox->Cell(0, 6), QStringLiteral("day 7"));
    EXPECT_EQ(window->RecentEntriesListBox->Cell(13, 6), QStringLiteral("day 20"));
    EXPECT_EQ(window->LogListBox->ListCount(), 20) << "the log list keeps its rows";
    EXPECT_FALSE(Globals::noWeekCanvasPaint);
    EXPECT_FALSE(Globals::noGraphCanvasPaint);
}

TEST_F(Layout, ResizingOnAnyTabLaysOutAllTabs)
{
    // The pass runs while tab 6 is showing. At 900 the log list is 900 - 15 = 885 wide, the week
    // canvas 900 - 40 = 860, and the totals list sits at (900 - 590) / 2 = 155.
    window->TabPanel->SetValue(6);
    LayOutAt(window, 900, 700);
    window->TabPanel->SetValue(1);
    EXPECT_EQ(window->LogListBox->Width(), 885);
    EXPECT_EQ(window->WeekCanvas->Width(), 860);
    EXPECT_EQ(window->TotalsListBox->Left(), 155);
}

TEST_F(Layout, OldSystemsRedrawTheWindowAtOnce)
{
    window->TabPanel->SetValue(5);
    // Flushes any pending paint of the graph before its painter is replaced, so the count starts
    // from nothing queued.
    window->GraphCanvas->update();
    QCoreApplication::processEvents();
    int paints = 0;
    // The canvas's own painter is kept here and put back at the end of the test.
    const auto wired = window->GraphCanvas->Paint;
    window->GraphCanvas->Paint = [&paints](Platform::Graphics&) { ++paints; };
    struct Case
    {
        float version;
        bool drawnAtOnce;
    };
    // 10.3 held in a float is a little above 10.3.
    for (const Case& c : {Case{10.2F, true}, Case{10.3F, false}, Case{10.5F, false}}) {
        SCOPED_TRACE(c.version);
        Globals::osVersion = c.version;
        paints = 0;
        // The width differs in each case, so every case's SetWidth changes the size and runs a
        // pass.
        LayOutAt(window, 700 + int(c.version * 10), 500);
        // Paints are counted before events are processed, so a non-zero count means the canvas was
        // drawn during the pass itself.
        EXPECT_EQ(paints > 0, c.drawnAtOnce);
        // Delivers the queued repaints so they do not count toward the next case.
        QCoreApplication::processEvents();
    }
    window->GraphCanvas->Paint = wired;
}

TEST_F(Layout, TheUserDraggingTheEdgeIsLaidOutOnlyWhenTheDragEnds)
{
    LayOutAt(window, 640, 480);
    // The timer is found by its object name among the window's children.
    auto* resizeEnded = window->findChild<QTimer*>(QStringLiteral("resizeEnded"));
    ASSERT_NE(resizeEnded, nullptr);
    // The window system resizes the window: its size changes without a pass...
    window->hide();
    // resize changes the widget's real size. The event below carries the old width, 640, as its
    // previous size.
    window->resize(820, window->height() + 140);
    QResizeEvent dragged(window->size(), QSize(640, window->height() - 140));
    // A spontaneous event is one the window treats as coming from the window system, that is, a
    // user drag.
    QSpontaneKeyEvent::setSpontaneous(&dragged);
    // Delivered as the window system delivers it (sendEvent would mark it as sent by code).
    QCoreApplication::instance()->notify(window, &dragged);
    // The size changed but no pass ran: the tab panel still has the old width, and the timer is
    // waiting for the drag to end.
    EXPECT_EQ(window->TabPanel->Width(), 640);
    EXPECT_TRUE(resizeEnded->isActive());
    // ...until the size has stayed still.
    QMetaObject::invokeMethod(resizeEnded, "timeout");
    EXPECT_EQ(window->TabPanel->Width(), 820);
    // After the pass the log list is 820 - 15 = 805 wide.
    EXPECT_EQ(window->LogListBox->Width(), 805);
    window->show();
    // The window is shown again and laid out at the least size for later tests.
    LayOutAt(window, 640, 480);
}

} // namespace
