// Tab switching and the window's own events: showing a tab retitles the print item and rebuilds
// the views that are not kept current while hidden; activation lets the shown canvas draw again;
// closing the window quits the application, saving first when the log asks for it.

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
        DisplaySelectedEntry();
        break;
    case 6: // Select
        printItem("Print Log");
        Date1Field->SetFocus();
        Globals::selectFocusField = 1;
        break;
    case 3: { // Calendar
        printItem("Print Calendar");
        EraseWindow();
        Globals::noWeekCanvasPaint = false;
        // The weeks the log spans, from its first entry to its last, selected or not.
        int weeks = 1;
        if (Globals::numEntries >= 2) {
            const int first = WeekNum(DateOf(Globals::entry[0]));
            const int last = WeekNum(DateOf(Globals::entry[Globals::numEntries - 1]));
            weeks = last + 1 - first;
        }
        int top = 0;
        if (Globals::numDisplayWeeks == 1) {
            NumWeeksSelector->SetValue(0);
            top = weeks - 1;
        } else {
            NumWeeksSelector->SetValue(1);
            top = weeks - 3;
        }
        // Only a new span moves the calendar to the log's newest weeks; otherwise it stays on the
        // week the user scrolled to.
        if (WeekScroll->Maximum() != top) {
            const int valueBefore = WeekScroll->Value();
            WeekScroll->SetMaximum(top);
            const int maximum = WeekScroll->Maximum();
            if (WeekScroll->Value() != maximum)
                WeekScroll->SetValue(maximum);
            else if (valueBefore == maximum && WeekScroll->ValueChanged)
                // The value already stood at the new maximum, so setting it reports nothing; the
                // calendar must still move to the newest weeks of the new span.
                WeekScroll->ValueChanged();
        }
        break;
    }
    case 4: // Totals
        printItem("Print Totals");
        FillTotalsListBox();
        break;
    case 5: // Graph
        printItem("Print Graph");
        EraseWindow();
        Globals::noGraphCanvasPaint = false;
        FillTotalsListBox();
        break;
    default:
        break;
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
    if (Globals::modifiedLog && Globals::prefs[Globals::kAutoSave] == 1)
        app->Save(0);
    // The application's quit asks before unsaved changes are dropped; the window stays open when
    // the user keeps them.
    return !app->DoQuit();
}
