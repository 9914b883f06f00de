// The "Totals" tab: the list of period totals, its selector and its painting, and the graph's
// set-up that the same pass leaves for the "Graph" tab.

#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/TextValue.h"
#include "totals/Totals.h"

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

// Every row with its cells and its band, ready to replace the list's rows at once.
std::vector<Platform::ListboxModel::Row> ListRows(std::vector<QStringList> rows)
{
    const std::vector<Totals::Band> bands = Totals::RowBands(rows);
    std::vector<Platform::ListboxModel::Row> out;
    out.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        out.push_back({std::move(rows[r]), QVariant(int(bands[r]))});
    return out;
}

} // namespace

void KOVX::FillTotalsListBox()
{
    const int periodKind = TotalsSelector->Value();
    Totals::Pass pass = Totals::Compute(periodKind);
    if (!pass.ran) {
        if (TotalsListBox->ListCount() > 0)
            TotalsListBox->DeleteAllRows();
        return;
    }
    TotalsListBox->SetAllRows(ListRows(std::move(pass.rows)));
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

void KOVX::ClearTotals(bool allColumns)
{
    Totals::ClearTotals(allColumns);
}

void KOVX::DisplayOneSetOfTotals(int& row, QString& label)
{
    const int periodKind = TotalsSelector->Value();
    const bool grand = label.compare(QLatin1String("Total"), Qt::CaseInsensitive) == 0;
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
