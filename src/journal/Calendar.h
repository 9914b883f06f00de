#pragma once

// Drawing the Calendar on any Graphics (the tab's canvas, an image, a printer page): the frame, a
// ring-bound book of two pages for one week or a grid of four week rows, and its contents, the
// dates, the entries of each day and the totals. Every size comes from the surface's width and
// height, so the printed calendar fills the printable page as the screen one fills the canvas.

#include "model/Date.h"
#include "platform/Graphics.h"

namespace Calendar {

// What one drawing shows.
struct Page
{
    bool fourWeeks = false;
    // Midnight of the first day shown.
    Date firstDay;
    // On paper: wider margins and no white fills (the sheet is white already).
    bool printing = false;
};

// The quantities both the frame and the contents are laid out by, in pixels.
struct Geometry
{
    Geometry(const Platform::Graphics& g, bool printing);
    int m;    // margin, left and top
    int P, Q; // one week: page width and height
    int C, R; // four weeks: column width and row height
};

// The frame of the page, nothing else.
void DrawFrame(Platform::Graphics& g, const Page& page);
// The dates, the entries and the totals, written into the frame's boxes.
void FillWeek(Platform::Graphics& g, const Page& page);

// The weekday's abbreviation, "Mon", as the four-week header shows it.
QString WeekdayAbbreviation(const Date& date);

} // namespace Calendar
