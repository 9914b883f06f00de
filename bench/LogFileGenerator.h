/*
 * Builds a whole log file's bytes in memory: a header listing sports, preferences, routes and
 * keywords, then n tab-separated entry lines whose dates only move forward. Every random value
 * comes from one mt19937 drawn in a fixed order per line (sport, category, distance, pace or time,
 * route, comment), so reordering or adding a draw changes every later line. Generate assembles
 * each line and calls AppendLine to finish it and MinutesText for every time field.
 */
#pragma once

// Realistic generated log files for the log file's tests and benchmarks: several sports, dates over
// decades in ascending order, distances, times and paces in each sport's units, routes, and
// comments that carry keywords. The same seed always gives the same bytes.

#include <QByteArray>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>

namespace LogFileGenerator {

// One header row per sport, and the ranges its entries draw from; a maxDistance of 0 makes
// Generate write no distance or pace for it.
struct Sport
{
    const char* name;
    char abbreviation;
    const char* units; // distance unit code and pace unit code, 4 characters
    double minDistance, maxDistance;
    double minPace, maxPace; // minutes per distance unit
};

// Order matters: route i is tied to sport i modulo the count, and entries pick sports by index.
inline constexpr Sport kSports[] = {
    {"Running", 'R', "Mmpm", 2, 15, 6.5, 10.5},
    {"Cycling", 'C', "Mmph", 10, 70, 2.4, 4.5},
    {"Swimming", 'S', "Yphy", 500, 4000, 0.014, 0.025},
    {"Rowing", 'W', "mphm", 2000, 12000, 0.0018, 0.0026},
    {"Hiking", 'H', "Kmpk", 4, 25, 9, 16},
    {"Yoga", 'Y', "    ", 0, 0, 0, 0},
};

inline constexpr const char* kRoutes[] = {
    "River loop via the old bridge",
    "Track: 8 x 400m",
    "Hill repeats on Cedar St",
    "Lake circuit",
    "Commute to work",
    "Masters pool, long course",
    "Canal out and back",
    "Trail to the fire tower",
};
inline constexpr const char* kComments[] = {
    "Wt=152 HR=141 easy, felt good",
    "Wt=151.5 Shoes2 windy, legs heavy",
    "HR=155 tempo in the middle, rain",
    "Wt=153 with the club; new shoes Shoes3",
    "Sleep=7 strong finish",
    "Cad=88 HR=132 recovery spin",
    "drills + kick sets, Wt=150",
    "hot and humid, walked the last hill",
    "",
};

// Lines end with a lone carriage return, no line feed.
inline void AppendLine(QByteArray& out, const std::string& line)
{
    out.append(line.data(), qsizetype(line.size()));
    out.append('\r');
}

// Rounds to tenths of a second, then drops the tenths by integer division: 65.5 minutes gives
// 39300 tenths, 3930 s, "1:05:30"; anything under an hour omits the hours field.
inline std::string MinutesText(double minutes)
{
    char buf[32];
    const long tenths = std::lround(minutes * 600.0);
    const long s = tenths / 10;
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

// A month-first log of n entries from 1 January 1985 onwards, about one a day, with every sport,
// eight memorized workouts and six keywords.
inline QByteArray Generate(int n, unsigned seed = 20240521)
{
    std::mt19937 rng(seed);
    const auto uniform = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const auto pick = [&rng](int count) { return std::uniform_int_distribution<int>(0, count - 1)(rng); };

    QByteArray out;
    // Only a capacity hint; the output grows past it if lines run longer.
    out.reserve(qsizetype(n) * 90 + 4096);
    const int numSports = int(std::size(kSports));
    AppendLine(out, "Sports List: " + std::to_string(numSports));
    for (const Sport& s : kSports)
        AppendLine(out, std::string(s.name) + '\t' + s.abbreviation + s.units);
    AppendLine(out, "Preferences: 1  1  1  1  1  0  0");
    AppendLine(out, "Routes: " + std::to_string(std::size(kRoutes)));
    for (size_t i = 0; i < std::size(kRoutes); ++i) {
        // Eight routes over six sports, so routes 7 and 8 wrap back to the first two sports.
        const Sport& s = kSports[i % std::size(kSports)];
        AppendLine(out, "Route " + std::to_string(i + 1) + "\tT" + s.abbreviation + "\t\t\t\t" + kRoutes[i] + "\t");
    }
    AppendLine(out, "Keywords: 6");
    for (const char* k : {"1\tWt\tWeight", "1\tHR\tHeart rate", "2\tSleep\tSleep hours", "1\tCad\tCadence",
                          "3\tShoes2\tRacing flats", "3\tShoes3\tTrail shoes"})
        AppendLine(out, k);

    // Dates step forward so that n entries span decades: 1 January 1985 plus a growing day count.
    int year = 1985, month = 1, day = 1;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Up to 14,000 entries advance one day each; beyond that the 14,000 days are shared, e.g.
    // 1,000,000 entries advance 0.014 day each, about 71 entries per day.
    const double daysPerEntry = n > 14000 ? 14000.0 / n : 1.0;
    // Fractional days accumulate here and the loop below advances the date one whole day at a
    // time.
    double dayCarry = 0;
    std::string line;
    char buf[64];
    for (int i = 0; i < n; ++i) {
        dayCarry += daysPerEntry;
        while (dayCarry >= 1.0) {
            dayCarry -= 1.0;
            const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            if (++day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
                day = 1;
                if (++month > 12) {
                    month = 1;
                    ++year;
                }
            }
        }
        const Sport& s = kSports[pick(numSports)];
        // Five of the seven letters are 'T', so most entries get that category.
        const char category = "TTTTTIR"[pick(7)];
        // Only two year digits are written, so the year is kept in a two-digit form.
        std::snprintf(buf, sizeof buf, "%02d/%02d/%02d\t%c%c\t", month, day, year % 100, category, s.abbreviation);
        line = buf;
        // A sport without distances draws one uniform value instead of two, shifting the random
        // sequence for the rest of the log.
        if (s.maxDistance > 0) {
            const double dist = uniform(s.minDistance, s.maxDistance);
            const double pace = uniform(s.minPace, s.maxPace);
            const bool whole = s.units[0] == 'Y' || s.units[0] == 'm';
            std::snprintf(buf, sizeof buf, whole ? "%.0f%c" : "%.2f%c", dist, s.units[0]);
            line += buf;
            line += '\t';
            line += MinutesText(dist * pace);
            line += '\t';
            // For this unit code the third field is a speed, 60 divided by pace: pace 3.0 gives
            // "20.00"; otherwise it is a time, scaled by 100 when the code's second character is
            // 'p'.
            if (s.units[1] == 'm' && s.units[2] == 'p' && s.units[3] == 'h') {
                std::snprintf(buf, sizeof buf, "%.2f", 60.0 / pace);
                line += buf;
            } else {
                line += MinutesText(s.units[1] == 'p' ? pace * 100 : pace);
            }
        } else {
            line += "\t";
            line += MinutesText(uniform(20, 90));
            line += "\t";
        }
        line += '\t';
        line += kRoutes[pick(int(std::size(kRoutes)))];
        line += '\t';
        line += kComments[pick(int(std::size(kComments)))];
        AppendLine(out, line);
    }
    return out;
}

} // namespace LogFileGenerator
