// The log list and the recent-entries list: their fill, their row colours and the pace/calories
// switch. Both lists are views over Globals::logIndex and Globals::recentEntriesIndex: they hold
// a row count only, and each cell's text is made from its entry when Qt shows the cell.

#include "lists/EntryRows.h"
#include "mainwindow/KOVX.h"
#include "platform/WaitCursor.h"

#include <QGuiApplication>
#include <QPainter>
#include <optional>
#include <vector>

namespace {

// The calories of the log list's rows while the list shows them (Globals::showCals), one per
// element of Globals::logIndex. They are computed during the fill, in ascending entry order, as
// the calorie model's weight pass needs; a cell only formats its number.
std::vector<float> g_rowCalories;

QColor ColourOf(Rgb rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}

QString LogCell(int row, int column)
{
    if (row < 0 || row >= Globals::logIndex.size())
        return {};
    const int e = Globals::logIndex[row];
    if (e < 0 || e >= Globals::numEntries || e >= Globals::entry.size())
        return {};
    if (column == 4 && Globals::showCals) {
        if (size_t(row) >= g_rowCalories.size())
            return {};
        const QString calories = LogModel::RealNumberString(g_rowCalories[size_t(row)], 0);
        return calories == QLatin1String("0") ? QString() : calories;
    }
    return EntryRows::CellText(Globals::entry[e], column);
}

QString RecentCell(int row, int column)
{
    if (row < 0 || row >= Globals::recentEntriesIndex.size())
        return {};
    const int e = Globals::recentEntriesIndex[row];
    if (e < 0 || e >= Globals::numEntries || e >= Globals::entry.size())
        return {};
    return EntryRows::CellText(Globals::entry[e], column);
}

// Paints a row's background as its look says; false leaves the row to the list.
bool PaintBackground(Platform::Graphics& g, const EntryRows::RowLook& look)
{
    if (!look.painted)
        return false;
    if (look.hasBackground) {
        g.SetForeColor(ColourOf(look.background));
        g.FillRect(0, 0, g.Width(), g.Height());
    }
    if (look.weekRule) {
        // The red rule between two weeks runs along the top of the new week's first row, across
        // every column, so it shows whichever cells Qt repaints.
        g.SetForeColor(ColourOf(EntryRows::kRed));
        g.DrawLine(0, 0, g.Width(), 0);
    }
    return true;
}

void SetTextColour(Platform::Graphics& g, const EntryRows::RowLook& look)
{
    if (look.hasText)
        g.SetForeColor(ColourOf(look.text));
}

// The switch's picture: two small arrows, one to each side.
QImage SwitchPicture()
{
    QImage image(13, 13, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1.2));
    p.drawLine(QPointF(2, 4), QPointF(11, 4));
    p.drawLine(QPointF(8, 1.5), QPointF(11, 4));
    p.drawLine(QPointF(8, 6.5), QPointF(11, 4));
    p.drawLine(QPointF(2, 9), QPointF(11, 9));
    p.drawLine(QPointF(5, 6.5), QPointF(2, 9));
    p.drawLine(QPointF(5, 11.5), QPointF(2, 9));
    return image;
}

// Restarts the calorie model's weight pass, so that the calories of a fill, computed in ascending
// entry order, each take the weight given last before (or first after) their entry.
void RestartCaloriePass(KOVX& window)
{
    Globals::lastWeight = 150.0F;
    Globals::lastWeightIndex = -1;
    window.GetWeight(Globals::numEntries - 1);
}

} // namespace

void KOVX::FillLogListBox(int mode)
{
    if (!LogListBox->HasRowSource())
        LogListBox->SetRowSource(LogCell);
    if (!RecentEntriesListBox->HasRowSource())
        RecentEntriesListBox->SetRowSource(RecentCell);
    // Mode k appends entry k, the last one of a fully shown log; anything else rebuilds.
    if (mode >= 0 && (mode != Globals::numEntries - 1 || mode >= Globals::entry.size() ||
                      Globals::logIndex.size() != LogListBox->ListCount()))
        mode = -1;
    if (mode < -2)
        mode = -1;

    const int shown = EntryRows::ShownCount();
    if (mode == -1) {
        Globals::logIndex.clear();
        g_rowCalories.clear();
    }
    if (mode < 0)
        Globals::recentEntriesIndex.clear();
    if (Globals::numEntries <= 0 || Globals::entry.isEmpty()) {
        if (mode == -1)
            LogListBox->SetRowCount(0);
        if (mode < 0)
            RecentEntriesListBox->SetRowCount(0);
        // The count line says what the list holds, an empty log's nothing included.
        LogCount->SetText(EntryRows::CountLine(0, 0, 0));
        return;
    }

    Globals::firstWeek = WeekNum(EntryRows::Field(Globals::entry[0], 0).toString());
    Globals::previousWeek = 0;
    // Whole rows of the recent list, by the row height it really shows: the layout gives both
    // lists the window's text height + 2, and until it has run the list keeps its own.
    const int rows =
        EntryRows::RecentCapacity(RecentEntriesListBox->Height(), RecentEntriesListBox->DefaultRowHeight() - 2);
    Globals::firstRecentEntry = EntryRows::FirstRecentEntry(rows);
    const int firstRecent = Globals::firstRecentEntry;
    const bool calories = Globals::showCals && mode != -2;
    if (calories && mode == -1)
        RestartCaloriePass(*this);

    const int count = qMin<int>(Globals::numEntries, int(Globals::entry.size()));
    const int from = mode >= 0 ? mode : 0;
    const int to = mode >= 0 ? mode + 1 : count;
    if (mode == -1)
        Globals::logIndex.reserve(shown);
    for (int k = from; k < to; ++k) {
        if (!EntryRows::IsShown(k))
            continue;
        if (EntryRows::Field(Globals::entry[k], 0).size() < 8) {
            QString text = Globals::entry[k];
            if (EntryRows::ZeroFillDate(text)) {
                Globals::entry.replace(k, text);
                Globals::modifiedLog = true;
            }
        }
        if (mode != -2) {
            Globals::logIndex.append(k);
            if (calories)
                g_rowCalories.push_back(GetCalories(k));
        }
        if (k >= firstRecent)
            Globals::recentEntriesIndex.append(k);
    }

    if (mode >= 0) {
        const int added = int(Globals::logIndex.size()) - LogListBox->ListCount();
        LogListBox->AppendRows(added);
        RecentEntriesListBox->AppendRows(int(Globals::recentEntriesIndex.size()) - RecentEntriesListBox->ListCount());
        if (RecentEntriesListBox->ListCount() > rows && RecentEntriesListBox->ListCount() > 0) {
            Globals::recentEntriesIndex.removeFirst();
            RecentEntriesListBox->RemoveRow(0);
        }
    } else {
        if (mode == -1)
            LogListBox->SetRowCount(int(Globals::logIndex.size()));
        RecentEntriesListBox->SetRowCount(int(Globals::recentEntriesIndex.size()));
    }

    LogListBox->SetScrollPosition(
        EntryRows::ScrollPositionToEnd(LogListBox->ListCount(), LogListBox->Height(), LogListBox->DefaultRowHeight()));
    LogCount->SetText(EntryRows::CountLine(shown, Globals::numEntries, Globals::numSelected));
    // With entries but none shown there is no last row; the graph keeps its date. While the Graph is on
    // show its date is its own: its bars were summed for the periods that date ends, and only its
    // totals' pass (or its scroll bar) may move it.
    if (LogListBox->ListCount() > 0 && TabPanel->Value() != 5)
        CustomParseDate(ExpandDateString(LogListBox->Cell(LogListBox->ListCount() - 1, 0)), Globals::graphDate);
}

void KOVX::RefreshLogCalories()
{
    if (!Globals::showCals)
        return;
    // The rows stay the entries they are: only their calories are worked out again, so the list
    // keeps its scroll position, its chosen row and its current cell.
    if (Globals::logIndex.size() != LogListBox->ListCount()) {
        FillLogListBox(-1);
        return;
    }
    RestartCaloriePass(*this);
    g_rowCalories.clear();
    g_rowCalories.reserve(size_t(Globals::logIndex.size()));
    for (const int e : std::as_const(Globals::logIndex))
        g_rowCalories.push_back(GetCalories(e));
    LogListBox->viewport()->update();
}

bool KOVX::LogListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int column)
{
    const EntryRows::RowLook look = EntryRows::LogRowLook(row, LogListBox->ListIndex());
    if (column == 0 && look.hasText)
        Globals::previousWeek = look.week;
    return PaintBackground(g, look);
}

bool KOVX::LogListBox_CellTextPaint(Platform::Graphics& g, int row, int, int, int)
{
    SetTextColour(g, EntryRows::LogRowLook(row, LogListBox->ListIndex()));
    return false;
}

bool KOVX::RecentEntriesListBox_CellBackgroundPaint(Platform::Graphics& g, int row, int)
{
    return PaintBackground(g, EntryRows::RecentRowLook(row, RecentEntriesListBox->ListIndex()));
}

bool KOVX::RecentEntriesListBox_CellTextPaint(Platform::Graphics& g, int row, int, int, int)
{
    SetTextColour(g, EntryRows::RecentRowLook(row, RecentEntriesListBox->ListIndex()));
    return false;
}

void KOVX::PaceCalsImage_Open()
{
    PaceCalsImage->SetImage(SwitchPicture());
}

bool KOVX::PaceCalsImage_MouseDown(int, int)
{
    Globals::showCals = !Globals::showCals;
    PaceColHeadLog->SetText(Globals::showCals ? QStringLiteral("Cals") : QStringLiteral("Pace"));
    // Turning calories on computes every shown entry's calories (the fill restarts the weight
    // pass first), which can take a moment on a long log.
    std::optional<Platform::WaitCursor> wait;
    if (Globals::showCals)
        wait.emplace();
    FillLogListBox(-1);
    return false;
}
