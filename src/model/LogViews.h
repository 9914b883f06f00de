#pragma once

// What a change of the log refreshes, in one place. Code that changes the log (reading or clearing a
// log, inserting an entry) tells the installed views; the main window installs its own, which
// rebuilds its lists and popups and puts the calendar on its week. Without a window (tests of the
// log alone, the program before its window is built) nothing is installed and every call does
// nothing.
class LogViews
{
public:
    LogViews() = default;
    virtual ~LogViews() = default;
    LogViews(const LogViews&) = delete;
    LogViews& operator=(const LogViews&) = delete;

    // The entry lists: -1 rebuilds both from the selection, -2 only the recent-entries list, the
    // index of an entry just appended while every entry is selected adds that one row.
    virtual void FillLogListBox(int /*mode*/) {}
    // The memorized-workout and keyword pick lists.
    virtual void FillAutofillListBox() {}
    virtual void FillKeywordListBox() {}
    // Every sport popup (which also rebuilds each sport's calorie coefficient).
    virtual void FillSportsPopup() {}
    // The calendar's first displayed week, for the log's week start code.
    virtual void SetFirstDisplayedWeek(int /*startWeek*/) {}
    // Another log took the place of the one shown (New, Open, Revert to Saved), after its lists and
    // popups were filled: every view shows the new log, the one on show at once.
    virtual void LogReplaced() {}
    // The selection changed, after the entry lists were rebuilt: the view on show is drawn again
    // from the new selection.
    virtual void SelectionChanged() {}
    // The day the week starts on, or the order in which dates are written, changed, after the entry
    // lists were rebuilt: the views made of weeks or of short dates are made again, each staying on
    // the week, the span or the rows the user was looking at.
    virtual void DateSettingsChanged() {}

    // The views now installed; views that do nothing when none are.
    static LogViews& Installed();
    // Installs views (nullptr: none). The caller keeps them alive while they are installed.
    static void Install(LogViews* views);
};
