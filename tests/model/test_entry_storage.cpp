// Where the entries live in memory: a list just filled, however it was filled, has room to spare at
// both ends, so that the first entry inserted after opening a log slides only the shorter side of
// the list and leaves the other side's memory where it was.

#include "app/LogFile.h"
#include "model/EntryList.h"
#include "model/Globals.h"
#include "model/SlidingArray.h"

#include <QByteArray>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

constexpr int kEntries = 20000;

QString EntryText(int i)
{
    // Dated in order, one day after another from 1 January 1990.
    const int day = i % 28 + 1;
    const int month = (i / 28) % 12 + 1;
    const int year = (90 + i / (28 * 12)) % 100;
    return QString::asprintf("%02d/%02d/%02d\tTR\t5M\t40:00\t\troute\tentry %d", month, day, year, i);
}

// The ways a list gets its entries before the user changes anything.
struct Fill
{
    const char* name;
    std::function<void(EntryList&)> fill;
};

void PrintTo(const Fill& fill, std::ostream* out)
{
    *out << fill.name;
}

const Fill kFills[] = {
    {"read from a log file and installed",
     [](EntryList& list) {
         QByteArray bytes;
         for (int i = 0; i < kEntries; ++i)
             bytes += EntryText(i).toLatin1() + '\r';
         LogFile::ReadResult read = LogFile::Parse(bytes, QStringLiteral("storage.kov"));
         ASSERT_TRUE(read.ok) << read.message.toStdString();
         LogFile::Install(std::move(read.log));
         list.swap(Globals::entry);
     }},
    {"room reserved for exactly its entries, then appended",
     [](EntryList& list) {
         EntryList read;
         read.reserve(kEntries);
         for (int i = 0; i < kEntries; ++i)
             read.append(EntryText(i));
         list.swap(read);
     }},
    {"appended one by one",
     [](EntryList& list) {
         for (int i = 0; i < kEntries; ++i)
             list.append(EntryText(i));
     }},
    {"copied from another list",
     [](EntryList& list) {
         EntryList original;
         original.reserve(kEntries);
         for (int i = 0; i < kEntries; ++i)
             original.append(EntryText(i));
         list = original;
     }},
};

class EntryStorage : public testing::TestWithParam<Fill>
{
protected:
    void SetUp() override { Globals::Reset(); }
    void TearDown() override { Globals::Reset(); }
};

// An entry dated near the log's start moves the entries before it: those after it stay in place.
TEST_P(EntryStorage, FirstInsertionNearTheFrontLeavesTheBackInPlace)
{
    EntryList list;
    GetParam().fill(list);
    ASSERT_EQ(list.size(), kEntries);
    const QString* last = &list[kEntries - 1];
    const QString* middle = &list[kEntries / 2];

    list.insert(10, QStringLiteral("01/10/90\tTR\t1M\t8:00\t\t\tnew"));

    ASSERT_EQ(list.size(), kEntries + 1);
    EXPECT_EQ(&list[kEntries], last) << "the entries after the new one were moved to other memory";
    EXPECT_EQ(&list[kEntries / 2 + 1], middle);
    EXPECT_EQ(list[10], QStringLiteral("01/10/90\tTR\t1M\t8:00\t\t\tnew"));
    EXPECT_EQ(list[kEntries], EntryText(kEntries - 1));
    EXPECT_EQ(list[9], EntryText(9));
    EXPECT_EQ(list[11], EntryText(10));
}

// An entry dated in the log's later half moves the entries after it: those before it stay in place.
TEST_P(EntryStorage, FirstInsertionInTheLaterHalfLeavesTheFrontInPlace)
{
    EntryList list;
    GetParam().fill(list);
    ASSERT_EQ(list.size(), kEntries);
    const QString* first = &list[0];
    const QString* middle = &list[kEntries / 2];
    const qsizetype at = kEntries * 2 / 3;

    list.insert(at, QStringLiteral("06/15/10\tTR\t1M\t8:00\t\t\tnew"));

    ASSERT_EQ(list.size(), kEntries + 1);
    EXPECT_EQ(&list[0], first) << "the entries before the new one were moved to other memory";
    EXPECT_EQ(&list[kEntries / 2], middle);
    EXPECT_EQ(list[at], QStringLiteral("06/15/10\tTR\t1M\t8:00\t\t\tnew"));
    EXPECT_EQ(list[at - 1], EntryText(int(at) - 1));
    EXPECT_EQ(list[at + 1], EntryText(int(at)));
    EXPECT_EQ(list[kEntries], EntryText(kEntries - 1));
}

INSTANTIATE_TEST_SUITE_P(EveryFill, EntryStorage, testing::ValuesIn(kFills),
                         [](const testing::TestParamInfo<Fill>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != 0; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             }
                             return name;
                         });

// The array itself: every new block it takes has room at both ends, a share of its size, so the
// side that does not move keeps its memory; and it grows by that share, never to the exact size.
TEST(SlidingArrayRoom, EveryNewBlockHasRoomAtBothEnds)
{
    SlidingArray<int> reserved;
    reserved.reserve(1000);
    for (int i = 0; i < 1000; ++i)
        reserved.append(i);
    SlidingArray<int> appended;
    for (int i = 0; i < 1000; ++i)
        appended.append(i);
    const SlidingArray<int> copied = reserved;
    for (const SlidingArray<int>* filled :
         std::initializer_list<const SlidingArray<int>*>{&reserved, &appended, &copied}) {
        SlidingArray<int> front = *filled;
        SlidingArray<int> back = *filled;
        ASSERT_EQ(front.size(), 1000);
        EXPECT_GE(front.capacity(), 1000 + 2 * (1000 / 8)) << "a copy has room at both ends";

        const int* frontEnd = front.data() + 999;
        front.insert(3, -1);
        EXPECT_EQ(front.data() + 1000, frontEnd);
        EXPECT_EQ(front[3], -1);
        EXPECT_EQ(front[1000], 999);

        const int* backStart = back.data();
        back.insert(700, -1);
        EXPECT_EQ(back.data(), backStart);
        EXPECT_EQ(back[700], -1);
        EXPECT_EQ(back[701], 700);
    }

    // Room reserved for exactly n values still leaves room to spare beyond them.
    EXPECT_GE(reserved.capacity(), 1000 + 2 * (1000 / 8));
    // A full array grows by a share of its size at once.
    SlidingArray<int> growing;
    qsizetype capacity = growing.capacity();
    for (int i = 0; i < 100000; ++i) {
        growing.append(i);
        if (growing.capacity() != capacity) {
            EXPECT_GE(growing.capacity(), growing.size() + growing.size() / 5) << i;
            capacity = growing.capacity();
        }
    }
}

} // namespace
