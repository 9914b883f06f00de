#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/LogViews.h"

namespace {

// Where an entry of `day` goes: after the last entry dated on or before it. A log in date order is
// searched by halves over the cached day numbers; a log out of order (a file edited by hand) is
// walked back from its end, so the entry lands where it always has.
int InsertionPoint(int64_t day, int dateFormat, int n)
{
    const EntryList& entries = Globals::entry;
    if (entries.size() == n && entries.InDateOrder(dateFormat)) {
        int low = 0;
        int high = n;
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (day >= entries.DayNumber(mid, dateFormat))
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    }
    for (int i = n - 1; i >= 0; --i) {
        if (day >= entries.DayNumber(i, dateFormat))
            return i + 1;
    }
    return 0;
}

} // namespace

void LogModel::InsertAnEntry(const QString& text, bool refreshOnAppend, bool noRefillOnInsert)
{
    // Dates compare as calendar days. The day of every stored entry is cached beside it, so the
    // common case (a workout of the last few days) costs a comparison, and an older one a search.
    const int dateFormat = Globals::prefs[Globals::kDateFormat];
    const int64_t day = EntryList::DayNumberOfText(text, dateFormat);
    const int n = Globals::numEntries;
    LogViews& views = LogViews::Installed();

    if (n == 0 || day >= Globals::entry.DayNumber(n - 1, dateFormat)) {
        Globals::entry.append(text);
        Globals::selected.append(true);
        Globals::numEntries = n + 1;
        Globals::numSelected += 1;
        if (refreshOnAppend)
            views.FillLogListBox(Globals::numSelected == Globals::numEntries ? Globals::numEntries - 1 : -1);
        return;
    }

    const int at = InsertionPoint(day, dateFormat, n);
    Globals::entry.insert(at, text);
    Globals::selected.insert(at, true);
    Globals::numEntries = n + 1;
    Globals::numSelected += 1;
    if (!noRefillOnInsert)
        views.FillLogListBox(-1);
}
