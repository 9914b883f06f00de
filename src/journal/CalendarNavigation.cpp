// The "Calendar" tab on the main window: the one-week/four-week selector, the week scroll bar and
// the canvas, which draws the calendar once after each change and shows that drawing on every
// repaint in between.

#include "journal/Calendar.h"
#include "mainwindow/KOVX.h"
#include "model/Globals.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kCalendarTab = 3;
constexpr int64_t kThreeWeeks = 1814400;
constexpr int64_t kWeek = 604800;

// The first day shown. Start-up and every log read make it; should a path ever reach the calendar
// before either, it starts on the current week.
Date& FirstDisplayedWeek()
{
    if (!Globals::firstDisplayedWeek)
        LogModel::SetFirstDisplayedWeek(Globals::prefs[Globals::kStartWeek]);
    return *Globals::firstDisplayedWeek;
}

// The first day of the newest entry's week (today's with no entries), for the week start that
// stands.
Date NewestWeekStart()
{
    Date newest;
    const int count = int(qMin<qsizetype>(Globals::numEntries, Globals::entry.size()));
    if (count > 0)
        newest = Date::FromDayNumber(Globals::entry.DayNumber(count - 1, Globals::prefs[Globals::kDateFormat]),
                                     newest.SecondOfDay());
    return LogModel::WeekStartOf(newest, Globals::prefs[Globals::kStartWeek]);
}

} // namespace

void KOVX::NumWeeksSelector_Change()
{
    Globals::noWeekCanvasPaint = false;
    const int before = Globals::numDisplayWeeks;
    const bool existed = Globals::firstDisplayedWeek.has_value();
    Globals::numDisplayWeeks = NumWeeksSelector->Value() == 0 ? 1 : 4;
    Date& first = FirstDisplayedWeek();
    // The last week shown stays the last: one week becomes the fourth row of four, and back.
    if (existed && Globals::numDisplayWeeks != before)
        first.SetTotalSeconds(first.TotalSeconds() + (Globals::numDisplayWeeks == 4 ? -kThreeWeeks : kThreeWeeks));
    // A page of the scroll bar is one screen of weeks.
    WeekScroll->SetPageStep(Globals::numDisplayWeeks);
    EraseWindow();
}

void KOVX::WeekScroll_ValueChanged()
{
    // The newest week of the log (today's with no entries), then back as many weeks as the scroll
    // bar stands below its maximum.
    int64_t seconds = NewestWeekStart().TotalSeconds() - int64_t(WeekScroll->Maximum() - WeekScroll->Value()) * kWeek;
    // In four weeks the chosen week is the last row.
    if (Globals::numDisplayWeeks == 4)
        seconds -= kThreeWeeks;
    Date first;
    first.SetTotalSeconds(seconds);
    Globals::firstDisplayedWeek = first;
    Globals::noWeekCanvasPaint = false;
    // The canvas draws the new weeks when the erased window is repainted.
    EraseWindow();
    WeekCanvas->update();
}

void KOVX::KeepCalendarWeek(int top)
{
    // The calendar's place is its last row's week; one on the log's newest weeks stays on them.
    const int rowsBefore = Globals::numDisplayWeeks == 4 ? 21 : 0;
    calendarAnchor.Take(FirstDisplayedWeek().DayNumber() + rowsBefore, 0, WeekScroll->Value() == WeekScroll->Maximum());
    // Any other goes to the week that shares the most days with the one the user chose: a week start
    // changed and changed back gives the weeks it showed. It never goes past the newest week.
    const int64_t newest = NewestWeekStart().DayNumber();
    const int64_t last = calendarAnchor.AtEnd()
                             ? newest
                             : std::min(LogModel::NearestWeekStart(Date::FromDayNumber(calendarAnchor.Day()),
                                                                   Globals::prefs[Globals::kStartWeek])
                                            .DayNumber(),
                                        newest);
    const int64_t weeksBack = (newest - last) / 7;
    WeekScroll->SetMaximum(top);
    WeekScroll->SetValue(int(std::clamp<int64_t>(int64_t(top) - weeksBack, INT_MIN, INT_MAX)));
    // The week stays even where the scroll bar cannot reach it (before the log's first week).
    Globals::firstDisplayedWeek = Date::FromDayNumber(last - rowsBefore);
    calendarAnchor.Placed(last, 0, WeekScroll->Value() == WeekScroll->Maximum());
    Globals::noWeekCanvasPaint = false;
    EraseWindow();
}

void KOVX::WeekCanvas_Paint(Platform::Graphics& g)
{
    if (Globals::noWeekCanvasPaint || TabPanel->Value() != kCalendarTab)
        return;
    // A fresh drawing starts from the erased window, as every change that asks for one erases it;
    // inside the pages an erased box is white paper.
    g.SetEraseColor(Qt::transparent);
    g.ClearRect(0, 0, g.Width(), g.Height());
    g.SetEraseColor(Qt::white);
    PaintWeekCanvas(g);
}

void KOVX::PaintWeekCanvas(Platform::Graphics& g)
{
    // Paper is written in the canvas's font and size (a pixel of the screen is a point of paper),
    // so that the printed page reads as the screen does; the printer's own default is sized for
    // its device resolution.
    if (Globals::printing)
        g.SetFont(WeekCanvas->font());
    const Calendar::Page page{NumWeeksSelector->Value() != 0, FirstDisplayedWeek(), Globals::printing};
    Calendar::DrawFrame(g, page);
    Globals::noWeekCanvasPaint = true;
    Calendar::FillWeek(g, page);
}

void KOVX::FillWeek(Platform::Graphics& g)
{
    Calendar::FillWeek(g, Calendar::Page{NumWeeksSelector->Value() != 0, FirstDisplayedWeek(), Globals::printing});
}
