// The layout pass: after every change of the window's size, the controls of all seven tabs that
// follow the size are placed and sized from the tab panel's width W and height H. The lists get
// a row height from the window's font and show whole rows; the entry lists' columns are counted
// in character widths and their headings stand centred over them.

#include "mainwindow/KOVX.h"
#include "model/Globals.h"

#include <QStringList>
#include <array>

namespace {

// A real number's integer part, its fraction dropped toward zero.
int Int(double value)
{
    return static_cast<int>(value);
}

// The seven columns of an entry list of usable width `usable`: Date, Sport, Distance, Time and
// Pace in character widths, then Route/Workout and Comment sharing the rest, the odd pixel going
// to Comment.
std::array<int, 7> EntryColumns(int usable, int cw)
{
    const int fixed = 45 * cw;
    const int route = Int((usable - fixed) / 2.0);
    const int comment = usable - (route + fixed);
    return {9 * cw, 7 * cw, 9 * cw, 10 * cw, 10 * cw, route, comment};
}

QString ColumnWidthsText(const std::array<int, 7>& widths)
{
    QStringList parts;
    for (int width : widths)
        parts << QString::number(width);
    return parts.join(QLatin1Char(','));
}

// A list's row height and a height of whole rows: n rows of rh and 2 pixels of frame.
void SnapToRows(Platform::Listbox* list, int height, int rowHeight)
{
    list->SetDefaultRowHeight(rowHeight);
    list->SetHeight(Int(double(height) / rowHeight) * rowHeight + 2);
}

} // namespace

void KOVX::ResizeTabContents()
{
    const auto W = [this] { return TabPanel->Width(); };
    const auto H = [this] { return TabPanel->Height(); };

    // A: tab backgrounds and the log's status line
    LogBackground->SetHeight(H() - 28);
    LogCount->SetTop(H() - 20);
    LogBackground->SetWidth(W());
    DayBackground->SetHeight(H() - 28);
    DayBackground->SetWidth(W());
    TotalsBackground->SetHeight(H() - 28);
    TotalsBackground->SetWidth(W());
    WeekBackground->SetHeight(H() - 28);
    WeekBackground->SetWidth(W());
    GraphBackground->SetHeight(H() - 28);
    GraphBackground->SetWidth(W());

    // B: Calendar, the week-count selector centred on its background
    NumWeeksSelector->SetTop(WeekBackground->Height() - 11);
    NumWeeksSelector->SetLeft(Int(WeekBackground->Left() + (WeekBackground->Width() - WeekBackground->Left()) / 2.0 -
                                  NumWeeksSelector->Width() / 2.0));
    WeekCanvas->SetWidth(W() - 40);
    WeekCanvas->SetHeight(H() - 100);
    WeekScroll->SetLeft(WeekCanvas->Left() + WeekCanvas->Width() + 4);
    WeekScroll->SetHeight(WeekCanvas->Height() - 20);

    // C: Graph
    GraphCanvas->SetWidth(W() - 20);
    GraphCanvas->SetHeight(H() - 120);
    GraphScroll->SetLeft(GraphCanvas->Left() + 50);
    GraphScroll->SetWidth(GraphCanvas->Width() - 60);
    GraphScroll->SetTop(GraphBackground->Height() - 20);

    // D: Journal. The route and comment boxes share what the page leaves below the route box's
    // window Top; the buttons stand centred under them.
    DayCanvas->SetWidth(W() - 334);
    for (Platform::Rectangle* page : {Page4, Page3, Page2, Page1})
        page->SetWidth(W() - 68);
    for (Platform::Rectangle* page : {Page4, Page3, Page2, Page1})
        page->SetHeight(H() - 100);
    DayIndex->SetLeft(Int(Page4->Left() + Page4->Width() / 2.0 - DayIndex->Width()));
    DayScroll->SetLeft(DayIndex->Left() + DayIndex->Width() + 20);
    DayIndex->SetTop(Page4->Top() + Page4->Height() - 40);
    DayScroll->SetTop(DayIndex->Top());
    DayRoute->SetWidth(W() - 200);
    DayComment->SetWidth(W() - 200);
    DayRoute->SetHeight(Int((Page4->Height() - DayRoute->Top() - 64) / 2.0));
    DayComment->SetHeight(DayRoute->Height());
    DayCommentLabel->SetTop(DayRouteLabel->Top() + DayRoute->Height() + 32);
    DayComment->SetTop(DayCommentLabel->Top() + 2);
    DayModify->SetTop(DayComment->Top() + DayComment->Height() + 110);
    DayModify->SetLeft(Int(Page4->Left() + Page4->Width() / 2.0 - DayModify->Width() / 2.0));
    DayDelete->SetTop(DayModify->Top());
    DayDuplicate->SetTop(DayModify->Top());
    DayDelete->SetLeft(DayModify->Left() - 50 - DayDelete->Width());
    DayDuplicate->SetLeft(DayModify->Left() + DayModify->Width() + 50);

    // E: Data Entry and Log
    RecentEntriesBackground->SetHeight(H() - 315);
    RecentEntriesBackground->SetWidth(W());
    LogListBox->SetHeight(H() - 70);
    LogListBox->SetWidth(W() - 15);
    RecentEntriesListBox->SetHeight(H() - 360);
    RecentEntriesListBox->SetWidth(W() - 15);
    RouteField->SetWidth(W() - 105);
    CommentField->SetWidth(W() - 105);
    SaveButton->SetLeft(Int(W() / 2.0 - SaveButton->Width() / 2.0));
    ClearButton->SetLeft(TabPanel->Left() + W() - 95);

    const int th = TextHeight();
    const int cw = StringWidth(QStringLiteral("X"));
    const int rowHeight = th + 2;
    LogListBox->SetDefaultRowHeight(rowHeight);
    RecentEntriesListBox->SetDefaultRowHeight(rowHeight);
    SnapToRows(LogListBox, LogListBox->Height(), rowHeight);
    SnapToRows(RecentEntriesListBox, RecentEntriesListBox->Height(), rowHeight);
    // The count line stands under the log list's last row: the list shows whole rows, so its bottom
    // moves with the row height, and the line goes no higher than that bottom.
    LogCount->SetTop(qMax(H() - 20, LogListBox->Top() + LogListBox->Height() + 1));

    // Both rows of headings are measured from the log list's left edge.
    const int x0 = LogListBox->Left();
    const auto placeHeadings = [x0](const std::array<int, 7>& widths, const std::array<Platform::StaticText*, 7>& row) {
        int sum = 0;
        for (size_t column = 0; column < row.size(); ++column) {
            Platform::StaticText* heading = row[column];
            heading->SetLeft(Int(x0 + sum + widths[column] / 2.0 - heading->Width() / 2.0));
            sum += widths[column];
        }
    };

    // The recent-entries list has no scroll bar: all its width is usable.
    const std::array<int, 7> recent = EntryColumns(RecentEntriesListBox->Width(), cw);
    RecentEntriesListBox->SetColumnWidths(ColumnWidthsText(recent));
    placeHeadings(recent, {DateColHeadMain, SportColHeadMain, DistanceColHeadMain, TimeColHeadMain, PaceColHeadMain,
                           RWColHeadMain, CommentColHeadMain});
    // The pace/calories switch of the Log tab stands beside the Data Entry tab's pace heading.
    PaceCalsImage->SetLeft(PaceColHeadMain->Left() + PaceColHeadMain->Width() + 1);

    // The log list keeps 15 pixels for its scroll bar.
    const std::array<int, 7> log = EntryColumns(LogListBox->Width() - 15, cw);
    LogListBox->SetColumnWidths(ColumnWidthsText(log));
    placeHeadings(log, {DateColHeadLog, SportColHeadLog, DistanceColHeadLog, TimeColHeadLog, PaceColHeadLog,
                        RWColHeadLog, CommentColHeadLog});

    // F: Totals. The list keeps its width and columns and stands centred; only its height follows.
    TotalsListBox->SetLeft(Int((W() - TotalsListBox->Width()) / 2.0));
    TotalsListBox->SetHeight(H() - 105);
    SnapToRows(TotalsListBox, H() - 105, TextHeight() + 2);
    const int totalsLeft = TotalsListBox->Left();
    DateColHeadTotal->SetLeft(totalsLeft + 23);
    SportColHeadTotal->SetLeft(totalsLeft + 122);
    NumColHeadTotal->SetLeft(totalsLeft + 206);
    HoursColHeadTotal->SetLeft(totalsLeft + 283);
    DistColHeadTotal->SetLeft(totalsLeft + 380);
    PaceColHeadTotal->SetLeft(totalsLeft + 500);
    TotalsSelector->SetLeft(Int((W() - TotalsSelector->Width()) / 2.0));

    // G: the recent list refilled for its new height, the log list scrolled to its end, the
    // canvases asked to draw afresh.
    FillLogListBox(-2);
    const int firstShown =
        Int(LogListBox->ListCount() - double(LogListBox->Height()) / LogListBox->DefaultRowHeight() + 1);
    // A list with fewer rows than fit shows from its first row.
    LogListBox->SetScrollPosition(qMax(0, firstShown));
    Globals::noWeekCanvasPaint = false;
    Globals::noGraphCanvasPaint = false;
    if (double(Globals::osVersion) < 10.3)
        repaint();
}
