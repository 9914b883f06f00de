#include "app/LogFile.h"

#include "model/AllocationSeam.h"
#include "model/LogModel.h"

// Kept apart from the reader and the writer: installing a log sets the week origin, which belongs to
// the log model's date routines.
void LogFile::Install(LogContents&& log)
{
    // Every entry of the log read is selected. The flags are made before anything of the log in
    // memory changes: when there is no memory for them the log stays as it was.
    AllocationSeam::Taking(AllocationSeam::Array::SelectionFlags);
    QList<bool> selected(qMax(log.numEntries, 0), true);

    // The log in memory as a read starts it: no entries, no sports, memorized workouts or keywords,
    // the log's codes 0-4 at 1 (codes 5 and 6 keep their values unless the file has its own).
    ClearLogInMemory(0);

    Globals::sport = std::move(log.sport);
    Globals::numSports = log.numSports;
    // The entries' cached sport rows belong to the table just replaced.
    EntryList::SportsChanged();
    Globals::route = std::move(log.route);
    Globals::numRoutes = log.numRoutes;
    Globals::keyword = std::move(log.keyword);
    Globals::numKeywords = log.numKeywords;
    if (log.prefsRead)
        Globals::prefs = log.prefs;

    Globals::entry.swap(log.entry);
    Globals::numEntries = log.numEntries;
    Globals::selected.swap(selected);
    Globals::numSelected = Globals::numEntries;
    Globals::selectedEntry = -1;
    Globals::selectedSport = 0;
    Globals::modifiedLog = log.repaired;
    latin1Lines = std::move(log.latin1Lines);

    // Without a preferences line the week origin stays as it was.
    if (log.prefsRead)
        LogModel::SetStartingDate(Globals::prefs[Globals::kStartWeek]);
}

void LogFile::ClearLogInMemory(int mode)
{
    Globals::numEntries = 0;
    Globals::numSelected = 0;
    Globals::modifiedLog = false;
    Globals::entry.clear();
    Globals::selected.clear();
    Globals::logIndex.clear();
    Globals::recentEntriesIndex.clear();
    if (mode < 2) {
        latin1Lines.clear();
        for (int k = 0; k <= Globals::kStartWeek; ++k)
            Globals::prefs[size_t(k)] = 1;
        Globals::numSports = 0;
        EntryList::SportsChanged();
        Globals::numRoutes = 0;
        Globals::numKeywords = 0;
    }
}
