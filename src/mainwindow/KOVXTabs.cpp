// Tab switching and the window's own events: showing a tab retitles the print item and rebuilds
// the views that are not kept current while hidden (a new log or a new selection rebuilds the one
// on show); activation lets the shown canvas draw again; closing the window quits the application,
// saving first when the log asks for it.

#include "app/App.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"

#include <QAction>
#include <QCoreApplication>

namespace {

// The date field of an entry: its text up to the first TAB.
QString DateOf(const QString& entry)
{
    return entry.section(QLatin1Char('\t'), 0, 0);
}

// The week scroll bar's maximum for the weeks the log spans, from its first entry to its last,
// selected or not: the newest week, or the first of the newest four.
int CalendarTop()
{
    int weeks = 1;
    if (Globals::numEntries >= 2) {
        const int first = KOVX::WeekNum(DateOf(Globals::entry[0]));
        const int last = KOVX::WeekNum(DateOf(Globals::entry[Globals::numEntries - 1]));
        weeks = last + 1 - first;
    }
    return Globals::numDisplayWeeks == 1 ? weeks - 1 : weeks - 3;
}

// The Calendar drawn again over the weeks the log spans. Only a new span, or a new log (newLog),
// moves it to the log's newest weeks; otherwise it stays on the week the user scrolled to.
void PlaceCalendar(KOVX& w, bool newLog)
{
    w.EraseWindow();
    Globals::noWeekCanvasPaint = false;
    w.NumWeeksSelector->SetValue(Globals::numDisplayWeeks == 1 ? 0 : 1);
    const int top = CalendarTop();
    Platform::ScrollBar* scroll = w.WeekScroll;
    if (scroll->Maximum() != top || newLog) {
        const int valueBefore = scroll->Value();
        scroll->SetMaximum(top);
        const int maximum = scroll->Maximum();
        if (scroll->Value() != maximum)
            scroll->SetValue(maximum);
        else if ((valueBefore == maximum || newLog) && scroll->ValueChanged)
            // The value already stood at the new maximum, so setting it reports nothing; the
            // calendar must still move to the newest weeks of the new span.
            scroll->ValueChanged();
    } else if (scroll->Value() == scroll->Maximum() && scroll->ValueChanged) {
        // At its maximum the scroll bar stands on the log's newest week, which can move while the
        // span keeps its length: an empty log shows the current week, and its first entries may
        // be of an earlier week (or an entry of a one-week log is moved to another week). Placed
        // again, the calendar shows that week; a user who scrolled back stays where they went.
        scroll->ValueChanged();
    }
}

} // namespace

void KOVX::TabPanel_Change()
{
    QAction* print = PrintMenu();
    const auto printItem = [print](const char* text) {
        if (print != nullptr)
            print->setText(QString::fromLatin1(text));
    };

    switch (TabPanel->Value()) {
    case 0: // Data Entry
    case 1: // Log: the entry lists follow the log by themselves
        printItem("Print Log");
        break;
    case 2: // Journal
        printItem("Print Journal");
        break;
    case 6: // Select
        printItem("Print Log");
        Date1Field->SetFocus();
        Globals::selectFocusField = 1;
        break;
    case 3: // Calendar
        printItem("Print Calendar");
        break;
    case 4: // Totals
        printItem("Print Totals");
        break;
    case 5: // Graph
        printItem("Print Graph");
        break;
    default:
        break;
    }
    RefreshShownTab();
}

void KOVX::RefreshShownTab()
{
    switch (TabPanel->Value()) {
    case 2: // Journal
        DisplaySelectedEntry();
        break;
    case 3: // Calendar
        PlaceCalendar(*this, false);
        break;
    case 4: // Totals
        FillTotalsListBox();
        break;
    case 5: // Graph
        // The totals' pass gives the graph its newest period again: a refill of the entry lists
        // leaves the graph's date on the last row's day, which is no period's first day.
        EraseWindow();
        Globals::noGraphCanvasPaint = false;
        FillTotalsListBox();
        break;
    default:
        break;
    }
}

void KOVX::ShowReplacedLog()
{
    // The places the user chose in the old log mean nothing in the new one.
    calendarAnchor.Forget();
    graphAnchor.Forget();
    totalsAnchor.Forget();
    JournalLogReplaced();
    // Each row's calories come from its sport's calorie coefficient, which a new log's sports give
    // only once its sport popups are filled, after its lists were.
    if (Globals::showCals)
        FillLogListBox(-1);
    // The Calendar goes to the new log's newest weeks, shown or not, as the log's first showing
    // puts it.
    PlaceCalendar(*this, true);
    RefreshShownTab();
}

void KOVX::ShowNewDateSettings()
{
    // The Calendar holds its week whether it shows or not, so that its next showing finds the
    // scroll bar counting the weeks as they now fall.
    KeepCalendarWeek(CalendarTop());
    // The Journal shows no week; the others are made when their tab is shown.
    RefillShownPeriodsInPlace();
}

void KOVX::ShowNewSelection()
{
    if (TabPanel->Value() == 3) {
        // Calendar: its weeks span every entry, selected or not; it stays on the weeks it shows (a
        // scroll bar still counting the weeks of the other view, one or four, counts them anew).
        KeepCalendarWeek(CalendarTop());
        return;
    }
    if (!RefillShownPeriodsInPlace())
        RefreshShownTab();
}

bool KOVX::RefillShownPeriodsInPlace()
{
    switch (TabPanel->Value()) {
    case 4: // Totals: the new periods, at the period the user had scrolled to
        RefillTotalsKeepingPlace();
        return true;
    case 5: // Graph
        RefillGraphKeepingSpan();
        return true;
    default:
        return false;
    }
}

void KOVX::TabPanel_Close()
{
    // The tab panel closes only with the main window, and the program ends with it: through the
    // application's quit, unless that quit is what closes the window.
    if (App* app = App::Instance()) {
        if (!app->IsQuitting())
            app->Quit(0);
    } else {
        QCoreApplication::exit(0);
    }
}

void KOVX::Activate()
{
    if (TabPanel->Value() == 5)
        Globals::noGraphCanvasPaint = false;
    if (TabPanel->Value() == 3)
        Globals::noWeekCanvasPaint = false;
    // Systems before 10.3 left the entry form's fields half set up after a switch of
    // applications; walking the focus through them once puts each one right.
    if (double(Globals::osVersion) < 10.3 && TabPanel->Value() == 0) {
        for (Platform::Control* field : std::initializer_list<Platform::Control*>{
                 CategoryField, DistanceField, DistanceUnitsField, TimeFIeld, PaceField, PaceUnitsField, RouteField,
                 CommentField, RecentEntriesListBox, SportField, DateField})
            field->SetFocus();
    }
}

void KOVX::Deactivate()
{
    if (TabPanel->Value() == 5)
        Globals::noGraphCanvasPaint = false;
    if (TabPanel->Value() == 3)
        Globals::noWeekCanvasPaint = false;
}

bool KOVX::CancelClose(bool appQuitting)
{
    // The application is quitting already: it has asked what there was to ask.
    if (appQuitting)
        return false;
    App* app = App::Instance();
    if (app == nullptr)
        return false;
    // The application's quit saves the log when its preference says so, once, and asks before
    // unsaved changes are dropped; the window stays open when the changes are kept.
    return !app->DoQuit();
}
