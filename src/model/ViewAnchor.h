#pragma once

#include <cstdint>

// The place a view of periods (the Calendar, the Graph, the Totals) was given by the user, kept over
// the refreshes that must keep the view's place: a new selection, a new first day of the week. Each
// such refresh places the view from the place the user chose, not from the one the last refresh
// found for it, so a week moved to another week start comes back where it was when the week start
// does, and a period missing from one selection comes back with the selection that holds it.
class ViewAnchor
{
public:
    // The view now shows the period of `day`, `row` rows into it, standing at its newest end or not.
    // While it stands where the last refresh placed it, the place the user chose stays the anchor;
    // any other place (the user scrolled, or no refresh placed it yet) becomes the anchor.
    void Take(int64_t day, int row, bool atEnd)
    {
        if (placed_ && day == placedDay_ && row == placedRow_ && atEnd == placedAtEnd_)
            return;
        day_ = day;
        row_ = row;
        atEnd_ = atEnd;
    }
    // The refresh placed the view there.
    void Placed(int64_t day, int row, bool atEnd)
    {
        placed_ = true;
        placedDay_ = day;
        placedRow_ = row;
        placedAtEnd_ = atEnd;
    }
    // Another log: nothing the user chose in the old one is a place in it.
    void Forget() { placed_ = false; }

    int64_t Day() const { return day_; }
    int Row() const { return row_; }
    bool AtEnd() const { return atEnd_; }

private:
    int64_t day_ = 0;
    int row_ = 0;
    bool atEnd_ = false;
    bool placed_ = false;
    int64_t placedDay_ = 0;
    int placedRow_ = 0;
    bool placedAtEnd_ = false;
};
