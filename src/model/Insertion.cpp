#include "model/Globals.h"
#include "model/LogModel.h"

void LogModel::InsertAnEntry(const QString& text, bool refreshOnAppend, bool noRefillOnInsert)
{
    // Dates compare as calendar days. The day of every stored entry is cached beside it, so the
    // common case (a workout of the last few days) costs a comparison or two and an older one walks
    // back only over the entries dated after it.
    const int dateFormat = Globals::prefs[Globals::kDateFormat];
    const int64_t day = EntryList::DayNumberOfText(text, dateFormat);
    const int n = Globals::numEntries;

    if (n == 0 || day >= Globals::entry.DayNumber(n - 1, dateFormat)) {
        Globals::entry.append(text);
        Globals::selected.append(true);
        Globals::numEntries = n + 1;
        Globals::numSelected += 1;
        if (refreshOnAppend && FillLogListBoxHook) {
            if (Globals::numSelected == Globals::numEntries)
                FillLogListBoxHook(Globals::numEntries - 1);
            else
                FillLogListBoxHook(-1);
        }
        return;
    }

    int i = n - 1;
    int at = 0;
    while (true) {
        if (day >= Globals::entry.DayNumber(i, dateFormat)) {
            at = i + 1;
            break;
        }
        if (--i < 0) {
            at = 0;
            break;
        }
    }
    Globals::entry.insert(at, text);
    Globals::selected.insert(at, true);
    Globals::numEntries = n + 1;
    Globals::numSelected += 1;
    if (!noRefillOnInsert && FillLogListBoxHook)
        FillLogListBoxHook(-1);
}
