// A long list is parsed on several threads. Nothing that goes wrong there may end the program: a
// worker thread that cannot be started leaves its share to the calling thread, and what a share
// throws reaches the caller on the calling thread, as if the list had been parsed there alone.

#include "model/EntryList.h"
#include "model/Globals.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kWorkers = 5;
constexpr int kEntries = 3000;

struct Values
{
    int64_t day = 0;
    int sportRow = 0;
    float minutes = 0;
    float miles = 0;
    bool hasTime = false;
    bool hasDistance = false;
    bool timeRefused = false;
    bool operator==(const Values&) const = default;
};

Values Read(const EntryList& list, qsizetype i)
{
    return {list.DayNumber(i, 1), list.SportRow(i),    list.Minutes(i),    list.Miles(i),
            list.HasTime(i),      list.HasDistance(i), list.TimeRefused(i)};
}

class ParseWorkers : public testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        Globals::sport[1] = {QStringLiteral("Running"), QStringLiteral("R"), QStringLiteral("M"), QStringLiteral("mpm"),
                             QStringLiteral("3/hr")};
        Globals::sport[2] = {QStringLiteral("Cycling"), QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("mph"),
                             QStringLiteral("3/hr")};
        Globals::numSports = 2;
        EntryList::SyncSports();
        const char* const sports[] = {"R", "C", "X", ""};
        const char* const distances[] = {"5M", "~10.5K", "", "abc", "1760Y"};
        const char* const times[] = {"40:00", "", "99:99", "1:20:00"};
        const char* const dates[] = {"01/05/04", "12/31/99", "02/29/08", "x"};
        for (int i = 0; i < kEntries; ++i) {
            list.append(QString::fromLatin1(dates[i % 4]) + QStringLiteral("\tT") + QString::fromLatin1(sports[i % 4]) +
                        u'\t' + QString::fromLatin1(distances[i % 5]) + u'\t' +
                        QString::fromLatin1(times[(i / 5) % 4]) + QStringLiteral("\t\troute\tc"));
        }
        // Each entry's values read on this thread alone, one by one, before any parse.
        EntryList alone;
        for (const QString& text : list)
            alone.append(text);
        for (qsizetype i = 0; i < alone.size(); ++i)
            expected.push_back(Read(alone, i));
    }
    void TearDown() override
    {
        EntryList::SetParseWorkers({});
        Globals::Reset();
    }

    void ExpectValuesReadAlone(const EntryList& parsed) const
    {
        ASSERT_EQ(parsed.size(), qsizetype(expected.size()));
        for (qsizetype i = 0; i < parsed.size(); ++i)
            ASSERT_EQ(Read(parsed, i), expected[size_t(i)]) << i;
    }

    EntryList list;
    std::vector<Values> expected;
};

// Starting the n-th worker thread fails as it does when the system has no thread left to give.
TEST_F(ParseWorkers, AWorkerThatCannotBeStartedLeavesItsShareToTheCallingThread)
{
    for (const int failing : {1, 2, kWorkers - 1}) {
        SCOPED_TRACE(failing);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::thread::id> ranOn(kWorkers);
        EntryList::SetParseWorkers({kWorkers,
                                    [failing](int worker) {
                                        if (worker == failing)
                                            throw std::system_error(
                                                std::make_error_code(std::errc::resource_unavailable_try_again));
                                    },
                                    [&ranOn](int share) { ranOn[size_t(share)] = std::this_thread::get_id(); }});
        EntryList fresh;
        for (const QString& text : list)
            fresh.append(text);
        ASSERT_NO_THROW(fresh.ParseAll(1));
        for (int share = 0; share < kWorkers; ++share) {
            if (share == 0 || share >= failing)
                EXPECT_EQ(ranOn[size_t(share)], caller) << share;
            else
                EXPECT_NE(ranOn[size_t(share)], caller) << share;
        }
        ExpectValuesReadAlone(fresh);
    }
}

// What a share throws, on a worker thread or on the calling thread, is thrown to the caller once
// every worker has ended; the first share's failure, as a parse on one thread would have met it.
TEST_F(ParseWorkers, WhatAShareThrowsReachesTheCaller)
{
    struct Case
    {
        std::vector<int> throwing;
        const char* caught;
    };
    for (const Case& c :
         {Case{{2}, "share 2"}, Case{{0}, "share 0"}, Case{{3, 1}, "share 1"}, Case{{kWorkers - 1}, "share 4"}}) {
        SCOPED_TRACE(c.caught);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::thread::id> ranOn(kWorkers);
        EntryList::SetParseWorkers({kWorkers, {}, [&c, &ranOn](int share) {
                                        ranOn[size_t(share)] = std::this_thread::get_id();
                                        for (const int k : c.throwing) {
                                            if (k == share)
                                                throw std::runtime_error("share " + std::to_string(share));
                                        }
                                    }});
        EntryList fresh;
        for (const QString& text : list)
            fresh.append(text);
        try {
            fresh.ParseAll(1);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.caught);
        }
        EXPECT_EQ(ranOn[0], caller) << "the first share is the calling thread's own";
        EXPECT_NE(ranOn[2], caller) << "the others are the workers'";
        // Whatever was parsed is right, and what was not is parsed when asked for.
        EntryList::SetParseWorkers({});
        ExpectValuesReadAlone(fresh);
    }
}

// With every worker started, the values are those of each entry read alone.
TEST_F(ParseWorkers, ValuesParsedByEveryWorkerAreThoseOfEachEntryReadAlone)
{
    int started = 0;
    EntryList::SetParseWorkers({kWorkers, [&started](int) { ++started; }, {}});
    list.ParseAll(1);
    EXPECT_EQ(started, kWorkers - 1);
    ExpectValuesReadAlone(list);
}

} // namespace
