#include "app/LogFile.h"

#include "model/LogModel.h"

// Kept apart from the reader and the writer: installing a log sets the week origin, which belongs to
// the log model's date routines.
void LogFile::Install(LogContents&& log)
{
    // The log in memory as a read starts it: no entries, no sports, memorized workouts or keywords,
    // the log's codes 0-4 at 1 (codes 5 and 6 keep their values unless the file has its own).
    ClearLogInMemory(0);

    Globals::sport = std::move(log.sport);
    Globals::numSports = log.numSports;
    Globals::route = std::move(log.route);
    Globals::numRoutes = log.numRoutes;
    Globals::keyword = std::move(log.keyword);
    Globals::numKeywords = log.numKeywords;
    if (log.prefsRead)
        Globals::prefs = log.prefs;

    Globals::entry.swap(log.entry);
    Globals::numEntries = log.numEntries;
    Globals::selected = QList<bool>(Globals::numEntries, true);
    Globals::numSelected = Globals::numEntries;
    Globals::selectedEntry = -1;
    Globals::selectedSport = 0;
    Globals::modifiedLog = false;
    encoding = log.encoding;

    // Without a preferences line the week origin stays as it was.
    if (log.prefsRead)
        LogModel::SetStartingDate(Globals::prefs[Globals::kStartWeek]);
}
