#include "model/AllocationSeam.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/LogViews.h"

namespace {

// Where an entry of `day` goes: after the last entry dated on or before it, in the log as it would be
// without entry `leaving` (-1: none), and given as an index of the log as it is. A log in date order
// is searched by halves over the cached day numbers; a log out of order (a file edited by hand) is
// walked back from its end, so the entry lands where it always has.
int InsertionPoint(int64_t day, int dateFormat, int n, int leaving)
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
        // The log without the leaving entry is in order too, and the entry goes in after the same
        // neighbour there: `low` counts the leaving entry when it lies before, as the log still
        // holds it.
        return low;
    }
    for (int i = n - 1; i >= 0; --i) {
        if (i != leaving && day >= entries.DayNumber(i, dateFormat))
            return i + 1;
    }
    return 0;
}

// Makes sure that removing a flag from Globals::selected takes no memory: the flags, when shared
// with a copy (a save or a totals pass reading them), are taken into a list of their own first.
void OwnSelectionFlags()
{
    QList<bool>& flags = Globals::selected;
    if (!flags.isDetached()) {
        AllocationSeam::Taking(AllocationSeam::Array::SelectionFlags);
        flags.detach();
    }
}

// Puts `text` into Globals::entry and True into Globals::selected at index `at`, counted, and takes
// entry `leaving` (its index before the insertion, -1: none) out with its flag: all of it or,
// when memory runs out, none of it. The flags grow first and the entries second; when the entries
// cannot grow, the flags give back their new element. Each list is then an array of its own, so
// taking the leaving entry out takes no memory.
void PutEntry(int at, const QString& text, int leaving)
{
    QList<bool>& flags = Globals::selected;
    const bool withFlag = at <= flags.size();
    if (withFlag) {
        if (!flags.isDetached() || flags.size() == flags.capacity())
            AllocationSeam::Taking(AllocationSeam::Array::SelectionFlags);
        flags.insert(at, true);
    }
    try {
        Globals::entry.insert(at, text);
    } catch (...) {
        if (withFlag)
            flags.removeAt(at);
        throw;
    }
    Globals::numEntries += 1;
    if (withFlag)
        Globals::numSelected += 1;
    if (leaving >= 0) {
        const int old = leaving < at ? leaving : leaving + 1;
        if (old < flags.size()) {
            if (flags.at(old))
                --Globals::numSelected;
            flags.removeAt(old);
        }
        Globals::entry.removeAt(old);
        --Globals::numEntries;
    }
}

// The entry lists show an entry just put at `at`, as the date-ordered insertion asks.
void ShowInserted(int at, bool refreshOnAppend, bool noRefillOnInsert)
{
    LogViews& views = LogViews::Installed();
    if (at == Globals::numEntries - 1) {
        if (refreshOnAppend)
            views.FillLogListBox(Globals::numSelected == Globals::numEntries ? Globals::numEntries - 1 : -1);
    } else if (!noRefillOnInsert) {
        views.FillLogListBox(-1);
    }
}

// Where an entry of `text` goes, with entry `leaving` left out (-1: none), as an index of the log as
// it is. Dates compare as calendar days; the day of every stored entry is cached beside it, so the
// common case (a workout of the last few days) costs a comparison, and an older one a search.
int PlaceOf(const QString& text, int leaving)
{
    const int dateFormat = Globals::prefs[Globals::kDateFormat];
    const int64_t day = EntryList::DayNumberOfText(text, dateFormat);
    const int n = Globals::numEntries;
    int last = n - 1;
    if (last == leaving)
        --last;
    if (last < 0 || day >= Globals::entry.DayNumber(last, dateFormat))
        return n;
    return InsertionPoint(day, dateFormat, n, leaving);
}

} // namespace

void LogModel::InsertAnEntry(const QString& text, bool refreshOnAppend, bool noRefillOnInsert)
{
    const int at = PlaceOf(text, -1);
    PutEntry(at, text, -1);
    ShowInserted(at, refreshOnAppend, noRefillOnInsert);
}

void LogModel::MoveAnEntry(int index, const QString& text)
{
    const int at = PlaceOf(text, index);
    PutEntry(at, text, index);
    ShowInserted(index < at ? at - 1 : at, true, false);
}

bool LogModel::RemoveAnEntry(int index)
{
    if (index < 0 || index >= Globals::numEntries || index >= Globals::entry.size())
        return false;
    const bool withFlag = index < Globals::selected.size();
    if (withFlag)
        OwnSelectionFlags();
    // The entries change whole or not at all; the flags, now a list of their own, then lose theirs
    // without taking memory.
    Globals::entry.removeAt(index);
    if (withFlag) {
        if (Globals::selected.at(index))
            --Globals::numSelected;
        Globals::selected.removeAt(index);
    }
    --Globals::numEntries;
    return true;
}
