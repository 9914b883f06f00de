#pragma once

// What the log reader and the merge both know about the rows of a log's sections: how many rows each
// table holds, and where a section ends whose header announces more rows than that.

#include "app/LogFile.h"
#include "model/Globals.h"

#include <QByteArrayView>

namespace LogRows {

// The rows each table holds: sports 1 to 16 beside the built-in row 0, memorized workouts and
// keywords 0 to 32.
inline constexpr int kSports = Globals::kMaxSports;
inline constexpr int kRoutes = Globals::kMaxRoutes + 1;
inline constexpr int kKeywords = Globals::kMaxKeywords + 1;

// Whether a line has the shape of an entry: a date of day, month and year in digits split by "/",
// then a TAB. No sport, memorized workout or keyword line a log holds starts that way.
inline bool LooksLikeAnEntry(QByteArrayView line)
{
    qsizetype at = 0;
    const auto digits = [&](int least, int most) {
        int n = 0;
        while (at < line.size() && n < most && line[at] >= '0' && line[at] <= '9') {
            ++at;
            ++n;
        }
        return n >= least;
    };
    const auto is = [&](char c) { return at < line.size() && line[at++] == c; };
    return digits(1, 2) && is('/') && digits(1, 2) && is('/') && digits(2, 4) && is('\t');
}

// A section whose header announces more rows than its table holds was not written by this program
// (a log edited by hand, or by another program), so its count is not trusted: it ends where its rows
// end, at a header or at an entry, and never swallows the sections and entries after it.
inline bool EndsAnOversizedSection(QByteArrayView line)
{
    return LogFile::StartsWithNoCase(line, LogFile::kSportsHeader) ||
           LogFile::StartsWithNoCase(line, LogFile::kPrefsHeader) ||
           LogFile::StartsWithNoCase(line, LogFile::kRoutesHeader) ||
           LogFile::StartsWithNoCase(line, LogFile::kKeywordsHeader) || LooksLikeAnEntry(line);
}

} // namespace LogRows
