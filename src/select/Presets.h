#pragma once

// What the two preset popups of the "Select" tab put into the criteria form, worked out from the
// log alone: the keyword a row stands for, the newest entry whose comment marks a piece of equipment
// new, and the criteria a memorized workout gives. The main window fills its controls from these.

#include <QString>

namespace Presets {

// A keyword as the preset uses it: the fields of a KeywordRecord, or a typed equipment name with
// type "3" and no label.
struct Keyword
{
    QString type;
    QString abbreviation;
    QString label;
};
Keyword KeywordOf(const QString& record);

// The newest entry of the whole log (whatever is selected) whose comment holds "New ", "Nuevo ",
// "Neue " or "Nouveau " directly followed by the abbreviation, anywhere and in any letter case;
// -1 when none does or the abbreviation is empty.
int NewestNewEntry(const QString& abbreviation);

// The criteria a memorized workout (a RouteRecord) gives the form.
struct Workout
{
    int sportRow = 0;    // row of the sport popup: the first sport row with the workout's letter + 1; 0 none
    int categoryRow = 0; // 1 "Training", 2 "Intervals", 3 "Races"; 0 none
    // The distance as a number in the sport's own unit, a "~" and a unit letter resolved as the
    // entry form does; kept as stored for a sport without distance, empty when it holds no number.
    QString distance;
    QString time;
    QString pace;
    QString route;
};
Workout WorkoutCriteria(const QString& record);

} // namespace Presets
