#pragma once

// A small log in memory for the Calendar's tests: sports of every kind and entries added by date
// (month first), sport letter, distance, time and route.

#include "model/EntryList.h"
#include "model/Globals.h"

#include <QString>

namespace CalendarLog {

// Row 1 Running (miles), 2 Swimming (yards), 3 Triathlon (a multisport, miles), 4 Yoga (no distance).
inline void Start(int startWeek = 1)
{
    Globals::Reset();
    const auto row = [](int s, const char* name, const char* letter, const char* unit) {
        Globals::sport[size_t(s)] = {QString::fromLatin1(name), QString::fromLatin1(letter), QString::fromLatin1(unit),
                                     QStringLiteral("mpm"), QStringLiteral("3/hr")};
    };
    row(1, "Running", "R", "M");
    row(2, "Swimming", "S", "Y");
    row(3, "Triathlon", "A", "M");
    row(4, "Yoga", "Y", " ");
    Globals::numSports = 4;
    Globals::prefs[Globals::kStartWeek] = startWeek;
    Globals::prefs[Globals::kDateFormat] = 1;
    Globals::sportColor[0] = {1, 1, 1};
    Globals::sportColor[1] = {0, 0, 255};
    Globals::sportColor[2] = {255, 0, 0};
    Globals::sportColor[3] = {0, 192, 0};
    Globals::sportColor[4] = {64, 64, 0};
    EntryList::SportsChanged();
}

inline void Add(const char* date, const char* typeAndSport, const char* distance, const char* time,
                const char* route = "", bool selected = true)
{
    Globals::entry.append(QString::fromLatin1(date) + u'\t' + QString::fromLatin1(typeAndSport) + u'\t' +
                          QString::fromLatin1(distance) + u'\t' + QString::fromLatin1(time) + QStringLiteral("\t\t") +
                          QString::fromUtf8(route) + u'\t');
    Globals::selected.append(selected);
    ++Globals::numEntries;
    if (selected)
        ++Globals::numSelected;
}

} // namespace CalendarLog
