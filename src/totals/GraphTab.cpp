// The "Graph" tab: its popups and scroll bar, when its canvas draws, and the bars it draws.
//
// The canvas draws once per change: every change that alters the graph clears
// Globals::noGraphCanvasPaint and erases the window, and the next paint event of the canvas draws
// with the choices as they stand then. The period kind is shared with the totals selector; each
// sets the other, and since neither runs its change handling for a value it already holds, the
// exchange ends after one round.

#include "totals/GraphTab.h"

#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "model/TextValue.h"
#include "platform/Prompts.h"
#include "totals/Totals.h"
#include "totals/TotalsList.h"

#include <algorithm>

namespace {

constexpr int kGraphTab = 5;

const QString kSingleSportOnly = QStringLiteral("Graphs of distance and pace are only possible for a single sport");

// The number-of-periods rows of each period kind.
QStringList PeriodsRows(int periodKind)
{
    switch (periodKind) {
    case Totals::kWeekly:
        return {QStringLiteral("13"), QStringLiteral("26"), QStringLiteral("52"), QStringLiteral("104")};
    case Totals::kMonthly:
        return {QStringLiteral("12"), QStringLiteral("24"), QStringLiteral("36"), QStringLiteral("48")};
    case Totals::kYearly:
        return {QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("12"), QStringLiteral("16")};
    default:
        return {};
    }
}

bool GraphShows(const KOVX& w)
{
    return w.TabPanel->Value() == kGraphTab;
}

// The graph is drawn again, once, on the canvas's next paint event.
void RedrawGraph(KOVX& w)
{
    Globals::noGraphCanvasPaint = false;
    w.EraseWindow();
}

// The type and the sport popups: distance and pace are graphed for one sport only.
void TypeOrSportChanged(KOVX& w)
{
    if (!GraphShows(w))
        return;
    const int type = w.GraphTypePopup->ListIndex();
    if ((type == GraphValues::kDistance || type == GraphValues::kPace) && w.GraphSportPopup->ListIndex() == 0) {
        Platform::Prompt().MsgBox(kSingleSportOnly);
        // Back to Time, whose own change handling redraws the graph.
        w.GraphTypePopup->SetListIndex(GraphValues::kTime);
        return;
    }
    RedrawGraph(w);
}

// Everything the bars are made from.
struct BarsInputs
{
    int type = 0;
    QString typeText;
    int sport = 0;
    int periodKind = 0;
    int periods = 0;
    int64_t newestDay = 0;
    // The totals list's pass, for the graphs read back from it.
    uint64_t listedPass = 0;
    Totals::Inputs log;
    std::array<QString, Globals::kMaxKeywords + 1> keywords;
    int numKeywords = 0;
    QString weightKeyword;
    QString fixedWeight;
    QString weightUnits;

    bool operator==(const BarsInputs& other) const = default;
};

struct KeptBars
{
    bool made = false;
    BarsInputs inputs;
    GraphValues::Bars bars;
};

uint64_t g_barsWorkedOut = 0;

} // namespace

namespace GraphTab {

GraphValues::Choices ChoicesOf(const KOVX& window)
{
    GraphValues::Choices choices;
    choices.type = window.GraphTypePopup->ListIndex();
    choices.typeText = window.GraphTypePopup->Text();
    choices.sport = window.GraphSportPopup->ListIndex();
    choices.periodKind = window.GraphPeriodPopup->ListIndex();
    choices.periods = IntVal(window.GraphPeriodsPopup->Text());
    return choices;
}

GraphValues::Bars BarsOf(const KOVX& window)
{
    const GraphValues::Choices choices = ChoicesOf(window);
    const bool fromList = choices.type >= GraphValues::kTime && choices.type <= GraphValues::kEntries;
    BarsInputs inputs{choices.type,
                      choices.typeText,
                      choices.sport,
                      choices.periodKind,
                      choices.periods,
                      Globals::graphDate.DayNumber(),
                      fromList ? TotalsList::ShownPass(window) : 0,
                      Totals::Inputs::Now(),
                      Globals::keyword,
                      Globals::numKeywords,
                      Globals::weightKeyword,
                      Globals::fixedWeight,
                      Globals::weightUnits};
    // A list whose rows came from elsewhere is read again every time.
    const bool keepable = !fromList || inputs.listedPass != 0;

    static KeptBars kept;
    if (keepable && kept.made && kept.inputs == inputs) {
        kept.inputs = std::move(inputs);
        return kept.bars;
    }
    const Platform::Listbox* list = window.TotalsListBox;
    GraphValues::TotalsRows rows;
    rows.count = [list] { return list->ListCount(); };
    rows.cell = [list](int row, int column) { return list->Cell(row, column); };
    GraphValues::Bars bars = GraphValues::Compute(choices, Globals::graphDate, rows);
    ++g_barsWorkedOut;
    kept.made = keepable;
    kept.inputs = std::move(inputs);
    kept.bars = bars;
    return bars;
}

uint64_t BarsWorkedOut()
{
    return g_barsWorkedOut;
}

QString TitleOf(const KOVX& window)
{
    return GraphValues::Title(ChoicesOf(window));
}

} // namespace GraphTab

void KOVX::GraphCanvas_Paint(Platform::Graphics& g)
{
    if (!Globals::noGraphCanvasPaint && TabPanel->Value() == kGraphTab)
        PaintGraphCanvas(g);
}

void KOVX::GraphPeriodsPopup_Change()
{
    // The graph keeps its newest period; only the number of bars changes.
    if (GraphShows(*this))
        RedrawGraph(*this);
}

void KOVX::GraphTypePopup_Change()
{
    TypeOrSportChanged(*this);
}

void KOVX::GraphSportPopup_Change()
{
    TypeOrSportChanged(*this);
}

void KOVX::GraphPeriodPopup_Change()
{
    const int periodKind = GraphPeriodPopup->ListIndex();
    GraphPeriodsPopup->DeleteAllRows();
    for (const QString& row : PeriodsRows(periodKind))
        GraphPeriodsPopup->AddRow(row);
    GraphPeriodsPopup->SetListIndex(0);
    if (!GraphShows(*this) || periodKind < Totals::kWeekly || periodKind > Totals::kYearly)
        return;
    // The totals follow the graph's kind; their refill sets the graph's newest period and its
    // scroll range.
    TotalsSelector->SetValue(periodKind);
    Globals::noGraphCanvasPaint = false;
}

void KOVX::RefillGraphKeepingSpan()
{
    // The graph's place is its newest bar's period; one on the newest period stays there.
    graphAnchor.Take(Globals::graphDate.DayNumber(), 0, GraphScroll->Value() == GraphScroll->Maximum());
    RedrawGraph(*this);
    FillTotalsListBox();
    const int maximum = GraphScroll->Maximum();
    int periodsBack = 0;
    if (!graphAnchor.AtEnd()) {
        // Any other ends with the period the user chose, where the selection still reaches it (or the
        // oldest it reaches); weeks that now begin on another day end with the week nearest to it, so
        // that a week start changed and changed back gives the span it showed.
        const int periodKind = TotalsSelector->Value();
        Date chosen = Date::FromDayNumber(graphAnchor.Day());
        if (periodKind == Totals::kWeekly)
            chosen = LogModel::NearestWeekStart(chosen, Globals::prefs[Globals::kStartWeek]);
        const Date& newest = Globals::maximumGraphDate;
        if (chosen.DayNumber() < newest.DayNumber()) {
            const int64_t back = periodKind == Totals::kWeekly
                                     ? (newest.DayNumber() - chosen.DayNumber()) / 7
                                     : int64_t(Totals::PeriodCount(periodKind, chosen, newest)) - 1;
            periodsBack = int(std::clamp<int64_t>(back, 0, maximum));
        }
    }
    GraphScroll->SetValue(maximum - periodsBack);
    graphAnchor.Placed(Globals::graphDate.DayNumber(), 0, GraphScroll->Value() == GraphScroll->Maximum());
}

void KOVX::GraphScroll_ValueChanged()
{
    const int periodsBack = GraphScroll->Maximum() - GraphScroll->Value();
    Globals::graphDate = GraphValues::ScrolledDate(GraphPeriodPopup->ListIndex(), Globals::maximumGraphDate,
                                                   Globals::graphDate, periodsBack);
    RedrawGraph(*this);
}
