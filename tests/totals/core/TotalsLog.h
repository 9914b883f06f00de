#pragma once

// A small log in memory for the totals tests: five sports of every kind and entries added by date,
// sport letter, distance and time.

#include "model/Globals.h"

#include <QString>

namespace TotalsLog {

// Row 1 Running (miles, min/mile), 2 Cycling (miles, mph), 3 Triathlon (a multisport, miles,
// min/mile), 4 Yoga (no distance, no pace), 5 Swimming (yards, time per 100 yards).
inline void Start(int startWeek = 1, int dateFormat = 1)
{
    Globals::Reset();
    const auto row = [](int s, const char* name, const char* letter, const char* unit, const char* pace) {
        Globals::sport[s] = {QString::fromLatin1(name), QString::fromLatin1(letter), QString::fromLatin1(unit),
                             QString::fromLatin1(pace), QStringLiteral("3/hr")};
    };
    row(1, "Running", "R", "M", "mpm");
    row(2, "Cycling", "C", "M", "mph");
    row(3, "Triathlon", "T", "M", "mpm");
    row(4, "Yoga", "Y", " ", "   ");
    row(5, "Swimming", "S", "Y", "phy");
    Globals::numSports = 5;
    Globals::prefs[Globals::kStartWeek] = startWeek;
    Globals::prefs[Globals::kDateFormat] = dateFormat;
}

inline void Add(const QString& date, const char* sportLetter, const char* distance, const char* time,
                bool selected = true)
{
    Globals::entry.append(date + QStringLiteral("\tT") + QString::fromLatin1(sportLetter) + u'\t' +
                          QString::fromLatin1(distance) + u'\t' + QString::fromLatin1(time) +
                          QStringLiteral("\t\troute\tcomment"));
    Globals::selected.append(selected);
    ++Globals::numEntries;
    if (selected)
        ++Globals::numSelected;
}

inline void Add(const char* date, const char* sportLetter, const char* distance, const char* time, bool selected = true)
{
    Add(QString::fromLatin1(date), sportLetter, distance, time, selected);
}

} // namespace TotalsLog
