// The "Totals" tab: the list of period totals, its selector and its painting, and the graph's
// set-up that the same pass leaves for the "Graph" tab.

#include "totals/TotalsList.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/TextValue.h"
#include "platform/TextCut.h"
#include "totals/Totals.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int kGraphTab = 5;

QColor BandColor(Totals::Band band)
{
    switch (band) {
    case Totals::Band::Yellow:
        return {255, 255, 0};
    case Totals::Band::Gray:
        return {224, 224, 224};
    default:
        return {255, 255, 255};
    }
}

// Every row with its cells and its band, ready to replace the list's rows at once. The cells are
// shared with the kept pass, not copied.
std::vector<Platform::ListboxModel::Row> ListRows(const std::vector<QStringList>& rows)
{
    const std::vector<Totals::Band> bands = Totals::RowBands(rows);
    std::vector<Platform::ListboxModel::Row> out;
    out.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        out.push_back({rows[r], QVariant(int(bands[r]))});
    return out;
}

// Which kept pass the totals list shows, so that showing the same pass again leaves the list alone.
// Anything else that changes the list's rows forgets it.
struct ListedPass
{
    const Platform::Listbox* list = nullptr;
    uint64_t generation = 0;
    int rows = -1;
    // The pass's period blocks: each one's first day and first row.
    std::vector<int64_t> periodDays;
    std::vector<int> periodRows;
};

ListedPass& Shown()
{
    static ListedPass shown;
    return shown;
}

bool ListShows(const Platform::Listbox* list, const Totals::Pass& pass)
{
    const ListedPass& shown = Shown();
    if (shown.list != list || shown.generation != pass.generation || pass.generation == 0 ||
        shown.rows != list->ListCount() || pass.rows.empty())
        return false;
    // The rows were not replaced behind the pass's back: the last one is still the pass's own.
    const QStringList& last = pass.rows.back();
    const int r = list->ListCount() - 1;
    for (int c = 0; c < last.size(); ++c) {
        if (list->Cell(r, c) != last[c])
            return false;
    }
    return true;
}

} // namespace

bool TotalsList::IsWordColumn(int column)
{
    return column == 1;
}

int TotalsList::MinimumNumberSize(int size)
{
    // A number may shrink to two thirds of the list's size, never below what stays readable.
    return std::min(size, std::max(6, size * 2 / 3));
}

TotalsList::CellText TotalsList::PlaceCell(const QString& text, bool word, int width, int size, int minimumSize,
                                           const Measure& measure)
{
    constexpr int kLeftPadding = 2;
    constexpr int kRightPadding = 3;
    const int room = std::max(0, width - kLeftPadding - kRightPadding);
    CellText placed{text, 0, size, false};
    int used = measure(text, size);
    if (used <= room) {
        placed.x = width - kRightPadding - used;
        return placed;
    }

    if (word) {
        placed.text = TextCut::ToWidth(text, room, [&](const QString& part) { return measure(part, size); });
        used = measure(placed.text, size);
        placed.x = std::max(kLeftPadding, width - kRightPadding - used);
        return placed;
    }

    // A number may use the whole column up to the grid line at its right edge: the padding gives
    // way first, then the font's size.
    const int wholeColumn = width - 1;
    while (used > wholeColumn && placed.size > minimumSize) {
        --placed.size;
        used = measure(text, placed.size);
    }
    placed.x = std::max(0, width - kRightPadding - used);
    if (placed.x + used > wholeColumn)
        placed.x = wholeColumn - used;
    placed.overflows = placed.x < 0;
    return placed;
}

uint64_t TotalsList::ShownPass(const KOVX& window)
{
    const ListedPass& shown = Shown();
    const Platform::Listbox* list = window.TotalsListBox;
    return shown.list == list && shown.rows == list->ListCount() ? shown.generation : 0;
}

void KOVX::FillTotalsListBox()
{
    const int periodKind = TotalsSelector->Value();
    // The pass is run again only when the log, the selection or a setting it reads changed; the
    // list is refilled only when it shows another pass.
    const Totals::Pass& pass = Totals::KeptPass(periodKind);
    if (!pass.ran) {
        Shown() = {};
        if (TotalsListBox->ListCount() > 0)
            TotalsListBox->DeleteAllRows();
        return;
    }
    if (!ListShows(TotalsListBox, pass)) {
        TotalsListBox->SetAllRows(ListRows(pass.rows));
        Shown() = {TotalsListBox, pass.generation, TotalsListBox->ListCount(), pass.periodDays, pass.periodRows};
    }
    TotalsListBox->SetScrollPosition(TotalsListBox->ListCount());

    // Every date of the pass carries the time of day at which it ran.
    const int timeOfDay = Date().SecondOfDay();
    if (pass.anySelected)
        Globals::graphDate = Date::FromDayNumber(pass.lastPeriodDay, timeOfDay);
    if (TabPanel->Value() != kGraphTab)
        return;

    // The graph ends at the newest period, and its scroll bar counts the periods back to the first
    // selected entry. With nothing selected there is one period.
    Globals::maximumGraphDate = Globals::graphDate;
    const int periods =
        pass.anySelected
            ? Totals::PeriodCount(periodKind, Date::FromDayNumber(pass.firstDay, timeOfDay), Globals::graphDate)
            : 1;
    const Totals::BarLayout bars = Totals::BarsFor(IntVal(GraphPeriodsPopup->Text()));
    // A log shorter than the graph cannot scroll; the range stays at the minimum 0.
    const int maximum = qMax(0, periods - bars.barCount);
    GraphScroll->SetMaximum(maximum);
    GraphScroll->SetValue(maximum);
}

void KOVX::RefillTotalsKeepingPlace()
{
    // The list's place: the period of its first visible row and that row's place in the period's
    // block, and whether the list stands at its end (the grand totals in view).
    const auto take = [this](const auto& use) {
        const int top = TotalsListBox->ScrollPosition();
        const bool atEnd = top >= TotalsListBox->verticalScrollBar()->maximum();
        const ListedPass& shown = Shown();
        const auto block = std::upper_bound(shown.periodRows.begin(), shown.periodRows.end(), top);
        if (shown.list != TotalsListBox || shown.rows != TotalsListBox->ListCount() ||
            block == shown.periodRows.begin()) {
            use(int64_t(0), 0, true);
            return;
        }
        const size_t k = size_t(block - shown.periodRows.begin()) - 1;
        use(shown.periodDays[k], top - shown.periodRows[k], atEnd);
    };
    take([this](int64_t day, int row, bool atEnd) { totalsAnchor.Take(day, row, atEnd); });
    FillTotalsListBox();
    const ListedPass& shown = Shown();
    if (!totalsAnchor.AtEnd() && shown.list == TotalsListBox) {
        // The period the user chose, where the selection still holds it, or the first after it (none
        // after it: the end); weeks that now begin on another day go to the week nearest to it, so
        // that a week start changed and changed back finds the rows it showed.
        int64_t chosen = totalsAnchor.Day();
        if (TotalsSelector->Value() == Totals::kWeekly)
            chosen = LogModel::NearestWeekStart(Date::FromDayNumber(chosen), Globals::prefs[Globals::kStartWeek])
                         .DayNumber();
        const auto found = std::lower_bound(shown.periodDays.begin(), shown.periodDays.end(), chosen);
        if (found != shown.periodDays.end()) {
            const size_t k = size_t(found - shown.periodDays.begin());
            const int blockEnd = k + 1 < shown.periodRows.size() ? shown.periodRows[k + 1] : TotalsListBox->ListCount();
            TotalsListBox->SetScrollPosition(shown.periodRows[k] +
                                             qMin(totalsAnchor.Row(), qMax(0, blockEnd - shown.periodRows[k] - 1)));
        }
    }
    take([this](int64_t day, int row, bool atEnd) { totalsAnchor.Placed(day, row, atEnd); });
}

void KOVX::ClearTotals(bool allColumns)
{
    Totals::ClearTotals(allColumns);
}

void KOVX::DisplayOneSetOfTotals(int& row, QString& label)
{
    const int periodKind = TotalsSelector->Value();
    const bool grand = label.compare(QLatin1String("Total"), Qt::CaseInsensitive) == 0;
    Shown() = {};
    std::vector<QStringList> rows;
    Totals::AppendBlock(rows, label, periodKind, grand ? Totals::SelectionSpan(periodKind) : 1.0F);
    for (const QStringList& cells : rows) {
        TotalsListBox->InsertRow(row, cells.value(0));
        for (int column = 1; column < cells.size(); ++column)
            TotalsListBox->SetCell(row, column, cells[column]);
        ++row;
    }
    // The bands follow the rows: work them out again for the whole list.
    std::vector<QStringList> all;
    all.reserve(size_t(TotalsListBox->ListCount()));
    for (int r = 0; r < TotalsListBox->ListCount(); ++r)
        all.push_back({TotalsListBox->Cell(r, 0)});
    const std::vector<Totals::Band> bands = Totals::RowBands(all);
    for (int r = 0; r < int(bands.size()); ++r)
        TotalsListBox->SetRowTag(r, int(bands[size_t(r)]));
}

void KOVX::TotalsListBox_Open()
{
    for (int column = 0; column <= 5; ++column)
        TotalsListBox->SetColumnAlignment(column, 3);
}

bool KOVX::TotalsListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int /*column*/)
{
    if (row < 0 || row >= TotalsListBox->ListCount())
        return false;
    g.SetForeColor(BandColor(static_cast<Totals::Band>(TotalsListBox->RowTag(row).toInt())));
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
}

bool KOVX::TotalsListBox_CellTextPaint(Platform::Graphics& g, int row, int column, int /*x*/, int y)
{
    // A number is drawn whole, however large a long log makes it; only a sport's name is cut, with
    // a mark, at its column's edge.
    const QString text = TotalsListBox->Cell(row, column);
    if (text.isEmpty())
        return true;
    const int size = g.TextSize();
    const TotalsList::CellText placed =
        TotalsList::PlaceCell(text, TotalsList::IsWordColumn(column), g.Width(), size,
                              TotalsList::MinimumNumberSize(size), [&g](const QString& part, int pixels) {
                                  g.SetTextSize(pixels);
                                  return g.StringWidth(part);
                              });
    g.SetTextSize(placed.size);
    // The list keeps each cell's drawing inside the cell; a number too wide even in the smallest
    // size runs into the column before it rather than losing its first digits.
    if (placed.overflows)
        g.Painter().setClipping(false);
    g.DrawString(placed.text, placed.x, y);
    return true;
}

bool KOVX::TotalsListBox_CellClick(int /*row*/, int /*column*/, int /*x*/, int /*y*/)
{
    // The totals are read, never chosen.
    return true;
}

void KOVX::TotalsSelector_Change()
{
    GraphPeriodPopup->SetListIndex(TotalsSelector->Value());
    FillTotalsListBox();
}
