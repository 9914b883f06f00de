#pragma once

// What the scenarios share: a generated log of runs and races, written where a scenario opens it,
// and texts printed as text in failure messages.

#include "model/Date.h"
#include "model/LogModel.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ScenarioLog {

// A log of runs with the log codes `prefs` (its fourth code the date order: 1 month first, 2 day
// first): a training run of 5 miles in 40 minutes on `route` every other day from `first` for `days`
// days, and a race of 6.2 miles in 45 minutes every three weeks, the last day always a race.
inline QByteArray Runs(const Date& first, int days, const char* route = "Park",
                       const char* prefs = "1  1  1  1  1  0  0")
{
    const int dateOrder = QByteArray(prefs).mid(9, 1) == "2" ? 2 : 1;
    QByteArray bytes = "Sports List: 1\rRunning\tRMmpm\rPreferences: " + QByteArray(prefs) + "\rRoutes: 0\rKeywords: 0\r";
    for (int d = 0; d < days; ++d) {
        QString date = LogModel::ShortDate(Date::FromDayNumber(first.DayNumber() + d), true);
        if (dateOrder == 2)
            date = date.mid(3, 3) + date.left(3) + date.mid(6);
        if (d % 21 == 20 || d == days - 1)
            bytes += (date + QStringLiteral("\tRR\t6.2M\t45:00\t7:15\tRace course\tRace day\r")).toUtf8();
        else if (d % 2 == 0)
            bytes += (date + QStringLiteral("\tTR\t5M\t40:00\t8:00\t%1\tEasy\r").arg(QLatin1String(route))).toUtf8();
    }
    return bytes;
}

// Writes `bytes` as the whole file at `path`.
inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace ScenarioLog
