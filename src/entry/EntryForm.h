#pragma once

// What the "Data Entry" form computes, apart from its widgets: keeping the route and comment on one
// line, the quick-date rows, the sports' calorie coefficients, the completion of the third of
// distance, time and pace, and the packing of the form into one EntryRecord. The form's handlers
// gather the controls' texts, call these and put the results on screen.

#include "model/Date.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace EntryForm {

// ---- Route and comment on one line ----
struct OneLine
{
    QString text;
    int caret = 0;
    bool changed = false;
};
// Line breaks (CR, LF, line and paragraph separators) at the end are dropped and every other one,
// like every TAB, becomes a blank, so nothing typed or pasted can split the entry's record. The
// caret keeps its place, at most the end of the shortened text.
OneLine KeepOnOneLine(const QString& text, int caret);

// ---- Quick dates ----
// The eight rows of the quick-date popup for the moment `now`: "Today (3/4/09)", "Yesterday (...)"
// and the six days before by their weekday names.
QStringList DateChoiceRows(const Date& now);
// The date `daysBack` days before `now` as an entry's 8-character date, in the log's date order.
QString EntryDateText(const Date& now, int daysBack);

// ---- Sports ----
// Gives every configured sport (rows 1 to numSports) the coefficient of the first calorie slot
// (1 to 16) that names it, letter case ignored, and "3/hr" when none does.
void RebuildCalorieCoefficients();

// ---- Completing distance, time and pace ----
// Each gives the text the derived field receives, or nothing when the value cannot be computed
// (a division by zero): the field is then left as it is.
//
// The pace from a time and a distance in the unit the units box shows (its word).
std::optional<QString> CompletedPace(const QString& timeText, const QString& distanceText, const QString& unitsWord,
                                     const QString& paceCode);
// The time, "~" first, from a distance in the units box's unit and a pace of the sport.
std::optional<QString> CompletedTime(const QString& distanceText, const QString& unitsWord, const QString& sportUnit,
                                     const QString& paceText, const QString& paceCode);
// The distance in the sport's own unit, "~" first, from a time and a pace of the sport.
std::optional<QString> CompletedDistance(const QString& timeText, const QString& paceText, const QString& paceCode);

// ---- Packing ----
struct FormValues
{
    QString date;
    QString category; // "T", "I", "R" or ""
    int sportRow = 0; // the row chosen in the sport box; 0 for none
    QString distance;
    QString unitsWord; // the units box's text
    QString time;
    QString pace;
    QString route;
    QString comment;
};
// A distance as a record holds it ("~" allowed, then the number, then its unit letter: "m" meters,
// "M" miles) as a number in the sport's own unit, without "~" or unit letter; a distance without a
// unit letter is taken to be in the sport's unit already. Nothing when the sport has no distance
// unit to convert a unit letter into.
std::optional<QString> DistanceInSportUnit(const QString& distance, int sportRow);
// The distance field of the record by the log's distConvert preference (1 as typed with the unit
// code, 2 converted into the sport's unit).
QString PackDistance(const QString& distanceText, const QString& unitsWord, int sportRow, int distConvert);
// The seven TAB-separated fields of one EntryRecord.
QString PackEntry(const FormValues& form, int distConvert);

} // namespace EntryForm
