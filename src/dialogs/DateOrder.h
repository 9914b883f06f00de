#pragma once

// Turning the log's dates from one order into the other when the user changes the date format:
// month first (dateFormat 1, 03/21/06) or day first (2, 21/03/06). One rule serves both ways: the
// first two parts of the date swap places.

#include <QString>
#include <QStringView>

namespace DateOrder {

// Whether the first 8 characters of an entry are a date of the log in that order: two digits, "/",
// two digits, "/", two digits, naming a day that exists.
bool IsEntryDate(QStringView entry, int dateFormat);

// The entry with the day and month of its date swapped and everything after the date as it was. An
// entry whose date is not a date in `dateFormat` comes back unchanged: swapping its characters would
// only garble it further.
QString SwapDayAndMonth(const QString& entry, int dateFormat);

// Swaps the date of every entry of the log, selected or not, read in `fromFormat`. Entries keep
// their places, their selection and their fields after the date. Returns how many changed.
int SwapEveryEntry(int fromFormat);

} // namespace DateOrder
