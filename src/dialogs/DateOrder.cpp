#include "dialogs/DateOrder.h"

#include "model/Date.h"
#include "model/Globals.h"

#include <algorithm>

namespace DateOrder {

namespace {

// The value of two digits at `at`, -1 when either is not a digit.
int TwoDigits(QStringView text, qsizetype at)
{
    const QChar tens = text[at];
    const QChar ones = text[at + 1];
    if (tens < QLatin1Char('0') || tens > QLatin1Char('9') || ones < QLatin1Char('0') || ones > QLatin1Char('9'))
        return -1;
    return (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
}

} // namespace

bool IsEntryDate(QStringView entry, int dateFormat)
{
    if (entry.size() < 8 || entry[2] != QLatin1Char('/') || entry[5] != QLatin1Char('/'))
        return false;
    const int first = TwoDigits(entry, 0);
    const int second = TwoDigits(entry, 3);
    const int year = TwoDigits(entry, 6);
    if (first < 0 || second < 0 || year < 0)
        return false;
    const int month = dateFormat == 1 ? first : second;
    const int day = dateFormat == 1 ? second : first;
    const int fullYear = year > 49 ? 1900 + year : 2000 + year;
    return month >= 1 && month <= 12 && day >= 1 && day <= Date::DaysInMonth(fullYear, month);
}

QString SwapDayAndMonth(const QString& entry, int dateFormat)
{
    if (!IsEntryDate(entry, dateFormat))
        return entry;
    return entry.mid(3, 3) + entry.left(3) + entry.mid(6);
}

int SwapEveryEntry(int fromFormat)
{
    // The dates are swapped in a copy of the list, which takes the log's place only once every entry
    // is done: a log whose dates ran out of memory half way would read half its dates in each order.
    int changed = 0;
    EntryList swappedLog = Globals::entry;
    const qsizetype entries = std::min<qsizetype>(Globals::numEntries, swappedLog.size());
    for (qsizetype i = 0; i < entries; ++i) {
        const QString& entry = swappedLog[i];
        QString swapped = SwapDayAndMonth(entry, fromFormat);
        if (swapped != entry) {
            swappedLog.replace(i, swapped);
            ++changed;
        }
    }
    if (changed > 0)
        Globals::entry.swap(swappedLog);
    return changed;
}

} // namespace DateOrder
