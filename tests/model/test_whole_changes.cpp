// Every change of the log's parallel arrays (the entries' texts, the caches kept beside them and the
// selection flags) happens whole or not at all: when one of the arrays finds no memory for its part,
// the change throws std::bad_alloc and leaves the entries, the flags, both counts and the entries'
// values as they were, and the same change goes through once memory is there again.

#include "app/LogFile.h"
#include "app/MergeFile.h"
#include "dialogs/DateOrder.h"
#include "model/AllocationSeam.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "select/Selection.h"

#include <QByteArray>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace {

using Array = AllocationSeam::Array;

const char* NameOf(Array array)
{
    switch (array) {
    case Array::EntryTexts:
        return "the texts";
    case Array::EntryCaches:
        return "the caches";
    case Array::SelectionFlags:
        return "the selection flags";
    }
    return "?";
}

// Entry k of the generated log: dated from 1 March 2009 (of `year`), two entries a day, each its own
// text.
QString Entry(int k, int year = 9)
{
    const int day = (k / 2) % 90;
    const int month = 3 + day / 30;
    return QString::asprintf("%02d/%02d/%02d\tTR\t%dM\t%d:00\t8:00\tRoute %d\tentry %d", month, day % 30 + 1, year,
                             k % 9 + 1, (k % 9 + 1) * 8, k, k);
}

// What the log holds, as far as a change could alter it.
struct LogState
{
    QList<QString> texts;
    std::vector<EntryList::PassValues> values;
    QList<bool> flags;
    int numEntries = 0;
    int numSelected = 0;
    uint64_t revision = 0;

    static LogState Now()
    {
        LogState s;
        s.texts = Globals::entry.texts();
        s.flags = Globals::selected;
        s.numEntries = Globals::numEntries;
        s.numSelected = Globals::numSelected;
        s.revision = Globals::entry.Revision();
        s.values.resize(size_t(Globals::entry.size()));
        Globals::entry.ReadValues(0, Globals::entry.size(), Globals::prefs[Globals::kDateFormat], s.values.data());
        return s;
    }
};

// The arrays agree with each other and with the counts.
void ExpectConsistent()
{
    EXPECT_EQ(Globals::entry.size(), Globals::numEntries);
    EXPECT_EQ(Globals::selected.size(), Globals::numEntries);
    EXPECT_EQ(Globals::numSelected, int(std::count(Globals::selected.begin(), Globals::selected.end(), true)));
}

void ExpectUnchanged(const LogState& before)
{
    ASSERT_EQ(Globals::entry.size(), before.texts.size());
    ASSERT_EQ(Globals::entry.texts(), before.texts);
    EXPECT_EQ(Globals::selected, before.flags);
    EXPECT_EQ(Globals::numEntries, before.numEntries);
    EXPECT_EQ(Globals::numSelected, before.numSelected);
    EXPECT_EQ(Globals::entry.Revision(), before.revision) << "the views would take the log for changed";
    const LogState now = LogState::Now();
    for (size_t i = 0; i < before.values.size(); ++i) {
        const EntryList::PassValues& a = before.values[i];
        const EntryList::PassValues& b = now.values[i];
        EXPECT_TRUE(a.day == b.day && a.minutes == b.minutes && a.miles == b.miles && a.sportRow == b.sportRow &&
                    a.hasTime == b.hasTime && a.hasDistance == b.hasDistance)
            << "entry " << i << " reads other values";
    }
}

// One change of the log, run again and again on the same log (which it changes each time it goes
// through), with the arrays it may take memory for.
struct Change
{
    const char* name;
    std::vector<Array> takes;
    std::function<void(int round)> run;
};

std::vector<Change> Changes()
{
    return {
        {"an entry dated after the last one",
         {Array::EntryTexts, Array::EntryCaches, Array::SelectionFlags},
         [](int round) { LogModel::InsertAnEntry(Entry(round, 10), false, true); }},
        {"an entry dated in the log's first half",
         {Array::EntryTexts, Array::EntryCaches, Array::SelectionFlags},
         [](int round) { LogModel::InsertAnEntry(Entry(round % 4), false, true); }},
        {"an entry dated in the log's later half",
         {Array::EntryTexts, Array::EntryCaches, Array::SelectionFlags},
         [](int round) { LogModel::InsertAnEntry(Entry(20 + round % 4), false, true); }},
        {"a modified entry moved to a later date",
         {Array::EntryTexts, Array::EntryCaches, Array::SelectionFlags},
         [](int round) { LogModel::MoveAnEntry(2, Entry(round, 10)); }},
        {"a modified entry moved to an earlier date",
         {Array::EntryTexts, Array::EntryCaches, Array::SelectionFlags},
         // Each round's date is earlier than every other, so the entry goes in first.
         [](int round) { LogModel::MoveAnEntry(Globals::numEntries - 3, Entry(178 - 2 * (round % 90), 8)); }},
        {"a modified entry kept at its date",
         {Array::EntryTexts},
         [](int round) { Globals::entry.replace(5, Entry(10) + QString::number(round)); }},
        {"an entry removed",
         {Array::EntryTexts, Array::SelectionFlags},
         [](int) {
             if (Globals::numEntries < 30)
                 LogModel::InsertAnEntry(Entry(Globals::numEntries), false, true);
             LogModel::RemoveAnEntry(7);
         }},
        {"entries merged",
         {Array::EntryTexts, Array::EntryCaches},
         [](int round) {
             MergeFile::InsertAll({Entry(3 + round), Entry(round, 10)});
         }},
        {"dates turned over to the other order",
         {Array::EntryTexts, Array::EntryCaches},
         [](int) {
             const int from = Globals::prefs[Globals::kDateFormat];
             DateOrder::SwapEveryEntry(from);
             Globals::prefs[Globals::kDateFormat] = from == 1 ? 2 : 1;
         }},
        {"the selection turned over",
         {Array::SelectionFlags},
         [](int) { Selection::Apply(Selection::Criteria{}, Selection::kReverse); }},
        {"a log read in",
         {Array::SelectionFlags},
         [](int round) {
             QByteArray bytes;
             for (int k = 0; k < 25 + round % 3; ++k)
                 bytes += Entry(k).toUtf8() + '\r';
             LogFile::ReadResult read = LogFile::Parse(bytes, QStringLiteral("read.kov"));
             ASSERT_TRUE(read.ok);
             LogFile::Install(std::move(read.log));
         }},
    };
}

// A log of 30 entries, every fourth one unselected, so that a flag taken or left shows in the count.
void FillLog()
{
    Globals::Reset();
    // A list of its own, as a new log gets: a cleared list keeps the memory it had.
    EntryList fresh;
    Globals::entry.swap(fresh);
    for (int k = 0; k < 30; ++k)
        LogModel::InsertAnEntry(Entry(k), false, true);
    for (int k = 0; k < 30; k += 4) {
        Globals::selected[k] = false;
        --Globals::numSelected;
    }
}

class WholeChanges : public testing::Test
{
protected:
    void TearDown() override
    {
        AllocationSeam::SetFailure({});
        Globals::Reset();
    }
};

TEST_F(WholeChanges, AChangeThatFindsNoMemoryLeavesTheLogAsItWas)
{
    for (const Change& change : Changes()) {
        for (const Array array : change.takes) {
            SCOPED_TRACE(testing::Message() << change.name << ", no memory for " << NameOf(array));
            FillLog();
            bool failed = false;
            // Each round runs the change while a save still reads the texts and the flags (so those
            // must be copied before they change), until the array finds no memory: the caches take
            // memory only once their room is used up.
            for (int round = 0; round < 500 && !failed && !HasFatalFailure(); ++round) {
                const std::shared_ptr<const SlidingArray<QString>> saving = Globals::entry.SharedTexts();
                const QList<bool> savingFlags = Globals::selected;
                const LogState before = LogState::Now();
                AllocationSeam::SetFailure([array](Array taking) { return taking == array; });
                try {
                    change.run(round);
                } catch (const std::bad_alloc&) {
                    failed = true;
                }
                AllocationSeam::SetFailure({});
                if (failed)
                    ExpectUnchanged(before);
                ExpectConsistent();
            }
            EXPECT_TRUE(failed) << "the change never took memory for that array";
            if (HasFatalFailure())
                return;

            // With memory again the same change goes through.
            const LogState before = LogState::Now();
            change.run(1);
            EXPECT_TRUE(Globals::entry.Revision() != before.revision || Globals::selected != before.flags)
                << "the change did not go through";
            ExpectConsistent();
        }
    }
}

} // namespace
