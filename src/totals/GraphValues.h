#pragma once

// The numbers behind the "Graph" tab's bar graph: the periods the bars stand for, the value of
// every sport's segment of every bar, the extremes the scale is made from, and the title above a
// printed graph. Time, distance, pace and entry counts are read back from the totals list (filled
// for the same period kind); calories and keyword values are summed from the selected entries,
// starting at the first period shown. Nothing here touches a widget: the main window reads its
// popups into Choices and hands over the totals list's cells.

#include "model/Date.h"
#include "model/Globals.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace GraphValues {

// The rows of the graph type popup; keyword rows follow the fixed ones.
inline constexpr int kTime = 0;
inline constexpr int kDistance = 1;
inline constexpr int kPace = 2;
inline constexpr int kEntries = 3;
inline constexpr int kCalories = 4;
inline constexpr int kFirstKeyword = 5;

// What the graph's popups show.
struct Choices
{
    int type = kTime;   // the type popup's row
    QString typeText;   // its text: for keyword rows the keyword's label
    int sport = 0;      // the sport popup's row: 0 all sports, k sport row k
    int periodKind = 0; // 0 weeks, 1 months, 2 years (the totals' period kinds)
    int periods = 0;    // the number of periods popup's text read as a number
};

// The keyword a keyword graph shows: its abbreviation followed by "=", and whether its values are
// averaged (keyword type "1") rather than summed.
struct Keyword
{
    QString key;
    bool averaged = false;
};
// The first keyword whose label equals the text (letter case ignored); an empty key when none does.
// As before, `averaged` then tells the type of the last keyword of the table.
Keyword FindKeyword(const QString& label);

// The title above a printed graph, in capitals: "HOURS EXERCISE PER WEEK",
// "PACE (MPK) RUNNING PER MONTH", "KM CYCLING PER YEAR", "WEIGHT  PER WEEK".
QString Title(const Choices& choices);

// The first day of the oldest bar's period when the newest bar's period holds `newest`: weeks go
// back whole weeks (keeping the weekday and time of day), months to day 1 of the month, years keep
// month and day.
Date FirstPeriodStart(int periodKind, const Date& newest, int barCount);
// The first day of the period after the one that starts at periodStart.
Date NextPeriodStart(int periodKind, const Date& periodStart);
// The graph date after scrolling back `periodsBack` periods from `maximum`: whole weeks; day 15 of
// a month that many months earlier; the year that many years earlier with the other fields of
// `current`.
Date ScrolledDate(int periodKind, const Date& maximum, const Date& current, int periodsBack);
// The label the totals list gives the period that starts at periodStart.
QString PeriodLabel(int periodKind, const Date& periodStart);

// One keyword value read from a comment.
struct KeywordReading
{
    bool read = false;   // the keyword starts a word of the comment and its value could be read
    bool isTime = false; // the value was a time (it held ":"), read as minutes
    float value = 0;
};
// The value after the first occurrence of key that starts a word: up to the first blank, a final
// ".", "," or ";" dropped; a time in minutes when it holds ":", otherwise its leading number (0 when
// none). A time the time reader refuses counts as no value.
KeywordReading ReadKeyword(QStringView comment, const QString& key);

// The segments of one bar, by sport row.
using Segments = std::array<float, Globals::kMaxSports + 1>;

struct Bars
{
    int type = kTime;
    int barCount = 1;
    // Every labelStep-th bar gets a label.
    int labelStep = 1;
    Keyword keyword;
    // Per bar, oldest first (bar 0 the oldest, barCount - 1 the newest): the first day of its
    // period, the segment of each sport row (keyword graphs use segment 1 alone: it is the whole
    // bar), and for types other than keywords the sum of the segments.
    std::vector<Date> periodStarts;
    std::vector<Segments> values;
    std::vector<float> periodTotals;
    // The largest bar, and the smallest above 0 (1000000 when no bar is above 0).
    float maxTotal = 0;
    float minPositiveTotal = 1000000;
    // Pace graphs: the pace unit of the last totals row counted, three blanks when none was.
    QString paceCode = QStringLiteral("   ");
    // Keyword graphs: some value was a time, so the values are minutes.
    bool keywordIsTime = false;

    // The height of bar b: its sum of segments, for keyword graphs its one value.
    float Value(int bar) const;
};

// The totals list as the graph reads it back.
struct TotalsRows
{
    std::function<int()> count;
    std::function<QString(int row, int column)> cell;
};

// Every bar of the graph whose newest period holds `newest` (the graph date). The calories graph
// starts a calorie pass first.
Bars Compute(const Choices& choices, const Date& newest, const TotalsRows& rows);

} // namespace GraphValues
