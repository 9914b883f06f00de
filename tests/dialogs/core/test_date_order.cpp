// Swapping day and month of the log's dates when the date format changes.

#include "dialogs/DateOrder.h"
#include "model/Globals.h"

#include <gtest/gtest.h>

namespace {

// Each case checks both calls together: IsEntryDate is true only when SwapDayAndMonth changes the
// entry, and a rejected entry comes back unchanged. From the cases, `from` 1 reads the date month
// first and 2 reads it day first, so "03/21/06" with 1 becomes "21/03/06".
TEST(DateOrder, SwapsDayAndMonthOfAValidDateOnly)
{
    struct Case
    {
        const char* entry;
        int from;
        const char* swapped; // nullptr: left as it is
    };
    const Case cases[] = {
        {"03/21/06\tTR\t5K\t25:00\t\tPark\teasy", 1, "21/03/06\tTR\t5K\t25:00\t\tPark\teasy"},
        {"21/03/06\tTR\t5K", 2, "03/21/06\tTR\t5K"},
        {"03/04/06", 1, "04/03/06"},
        {"12/31/99\tT ", 1, "31/12/99\tT "},
        {"02/29/08\t", 1, "29/02/08\t"}, // 2008 is a leap year
        {"02/29/07\t", 1, nullptr},      // 2007 is not
        {"29/02/07\t", 2, nullptr},
        {"13/01/06\tTR", 1, nullptr}, // month 13
        {"21/03/06\tTR", 1, nullptr}, // a day-first date in a month-first log
        {"00/10/06\tTR", 1, nullptr},
        {"3/21/06\tTR\t5", 1, nullptr}, // one-digit parts: swapping would eat into the next field
        {"03-21-06\tTR", 1, nullptr},
        {"ab/cd/ef\tTR", 1, nullptr},
        {"03/21/0", 1, nullptr},
        {"", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const QString entry = QString::fromUtf8(c.entry);
        // A nullptr swap means the entry is expected back exactly as it went in.
        const QString expected = c.swapped != nullptr ? QString::fromUtf8(c.swapped) : entry;
        EXPECT_EQ(DateOrder::IsEntryDate(entry, c.from), c.swapped != nullptr);
        EXPECT_EQ(DateOrder::SwapDayAndMonth(entry, c.from), expected);
    }
}

TEST(DateOrder, EveryEntryKeepsItsDayItsPlaceAndItsSelection)
{
    Globals::Reset();
    // The fourth entry has month 13 and day 45, so it is invalid in both orders.
    for (const char* text : {"03/21/06\tTR\t5", "03/21/06\tTC\t20", "04/02/06\tTR\t", "13/45/06\tTR\tbroken"}) {
        Globals::entry.append(QString::fromUtf8(text));
        // Only the second entry is unselected: size() is 2 right after it is appended, which gives
        // {true, false, true, true}.
        Globals::selected.append(Globals::entry.size() != 2);
    }
    Globals::numEntries = 4;
    Globals::numSelected = 3;
    std::vector<int64_t> days;
    // Day numbers are taken only for the three valid entries, read month first.
    for (qsizetype i = 0; i < 3; ++i)
        days.push_back(Globals::entry.DayNumber(i, 1));

    // Returns 3: the three valid dates are swapped and "13/45/06" is left as it is and not
    // counted.
    EXPECT_EQ(DateOrder::SwapEveryEntry(1), 3);
    EXPECT_EQ(Globals::entry.texts(),
              (QStringList{"21/03/06\tTR\t5", "21/03/06\tTC\t20", "02/04/06\tTR\t", "13/45/06\tTR\tbroken"}));
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(Globals::entry.DayNumber(i, 2), days[size_t(i)]) << "read day first, the same day";
    EXPECT_EQ(Globals::selected, (QList<bool>{true, false, true, true}));

    // And back.
    EXPECT_EQ(DateOrder::SwapEveryEntry(2), 3);
    // Swapping back with day-first order restores the original text, here "04/02/06".
    EXPECT_EQ(Globals::entry[2], QStringLiteral("04/02/06\tTR\t"));
    Globals::Reset();
}

} // namespace
