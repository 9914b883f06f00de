// The values the entry list keeps beside each entry (day, sport row, minutes, miles) follow every
// change of the list, and the sport rows follow the sports table.

#include "model/EntryList.h"
#include "model/Globals.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

class EntryCache : public testing::Test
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
    }

    static QString Entry(const char* date, const char* sport, const char* distance, const char* time)
    {
        return QString::fromLatin1(date) + QStringLiteral("\tT") + QString::fromLatin1(sport) + u'\t' +
               QString::fromLatin1(distance) + u'\t' + QString::fromLatin1(time) + QStringLiteral("\t\troute\tnote");
    }

    // Every cached value of entry i against a list built from scratch with the same texts.
    static void ExpectFresh(const EntryList& list)
    {
        EntryList fresh;
        for (const QString& text : list)
            fresh.append(text);
        ASSERT_EQ(fresh.size(), list.size());
        for (qsizetype i = 0; i < list.size(); ++i) {
            SCOPED_TRACE(list[i].toStdString());
            EXPECT_EQ(list.DayNumber(i, 1), fresh.DayNumber(i, 1));
            EXPECT_EQ(list.SportRow(i), fresh.SportRow(i));
            EXPECT_EQ(list.Minutes(i), fresh.Minutes(i));
            EXPECT_EQ(list.Miles(i), fresh.Miles(i));
            EXPECT_EQ(list.HasTime(i), fresh.HasTime(i));
            EXPECT_EQ(list.HasDistance(i), fresh.HasDistance(i));
        }
    }
};

TEST_F(EntryCache, ReadsEachEntrysValues)
{
    struct Case
    {
        const char* sport;
        const char* distance;
        const char* time;
        int row;
        float minutes;
        float miles;
        bool refused;
    };
    for (const Case c : {Case{"R", "10K", "45:00", 1, 45.0F, float(10 / 1.609344), false},
                         Case{"c", "~26.2M", "1:30:00", 2, 90.0F, 26.2F, false},
                         Case{"X", "1760Y", "~7:30", 0, 7.5F, 1.0F, false}, Case{"", "5.2", "", 0, 0.0F, 0.0F, false},
                         Case{"R", "", "99:99", 1, 0.0F, 0.0F, true}, Case{"R", "~", "abc", 1, 0.0F, 0.0F, true}}) {
        SCOPED_TRACE(c.distance);
        EntryList list;
        list.append(Entry("03/05/06", c.sport, c.distance, c.time));
        EXPECT_EQ(list.SportRow(0), c.row);
        EXPECT_FLOAT_EQ(list.Minutes(0), c.minutes);
        EXPECT_FLOAT_EQ(list.Miles(0), c.miles);
        EXPECT_EQ(list.TimeRefused(0), c.refused);
        EXPECT_EQ(list.HasTime(0), c.time[0] != 0);
        EXPECT_EQ(list.HasDistance(0), c.distance[0] != 0);
    }
    EntryList shortRecord;
    shortRecord.append(QStringLiteral("03/05/06"));
    EXPECT_EQ(shortRecord.SportRow(0), 0);
    EXPECT_EQ(shortRecord.Minutes(0), 0.0F);
    EXPECT_FALSE(shortRecord.HasDistance(0));
}

TEST_F(EntryCache, FollowsEveryKindOfChange)
{
    EntryList list;
    list.append(Entry("03/01/06", "R", "3M", "25:00"));
    list.append(Entry("03/02/06", "C", "20M", "1:00:00"));
    list.append(QString(Entry("03/03/06", "R", "5K", "30:00")));
    // Read everything once so that every value is cached, then change the list in every way.
    ExpectFresh(list);
    list.insert(1, Entry("03/01/06", "C", "40M", "2:00:00"));
    ExpectFresh(list);
    list.insert(0, Entry("02/27/06", "", "", ""));
    ExpectFresh(list);
    list.replace(2, Entry("03/01/06", "R", "10M", "1:20:00"));
    ExpectFresh(list);
    list.removeAt(0);
    ExpectFresh(list);
    list.removeAt(list.size() - 1);
    ExpectFresh(list);

    EntryList other;
    other.append(Entry("01/01/07", "C", "50M", "2:30:00"));
    EXPECT_EQ(other.SportRow(0), 2);
    list.swap(other);
    ExpectFresh(list);
    ExpectFresh(other);
    EXPECT_EQ(list.size(), 1);
    EXPECT_EQ(list.Minutes(0), 150.0F);

    list.clear();
    list.append(Entry("01/02/07", "R", "1M", "8:00"));
    EXPECT_EQ(list.Minutes(0), 8.0F);
    EXPECT_EQ(list.SportRow(0), 1);
}

TEST_F(EntryCache, SportRowsFollowTheSportsTable)
{
    EntryList list;
    list.append(Entry("03/01/06", "R", "3M", "25:00"));
    list.append(Entry("03/02/06", "C", "20M", "1:00:00"));
    EXPECT_EQ(list.SportRow(0), 1);
    EXPECT_EQ(list.SportRow(1), 2);

    // Told: the sports swap rows.
    std::swap(Globals::sport[1], Globals::sport[2]);
    EntryList::SportsChanged();
    EXPECT_EQ(list.SportRow(0), 2);
    EXPECT_EQ(list.SportRow(1), 1);

    // Not told: a pass that syncs first notices the new letters.
    Globals::sport[1][Globals::kSportAbbreviation] = QStringLiteral("B");
    EntryList::SyncSports();
    EXPECT_EQ(list.SportRow(1), 0) << "no sport has the letter R any more";

    // A table with the same letters keeps the rows.
    Globals::sport[2][Globals::kSportName] = QStringLiteral("Jogging");
    EntryList::SyncSports();
    EXPECT_EQ(list.SportRow(0), 2);

    // A removed sport.
    Globals::numSports = 1;
    EntryList::SyncSports();
    EXPECT_EQ(list.SportRow(0), 0);
}

TEST_F(EntryCache, DayNumbersFollowTheDateOrder)
{
    EntryList list;
    list.append(Entry("03/05/06", "R", "3M", "25:00"));
    const int64_t monthFirst = list.DayNumber(0, 1);
    const int64_t dayFirst = list.DayNumber(0, 2);
    EXPECT_EQ(monthFirst, Date(2006, 3, 5).DayNumber());
    EXPECT_EQ(dayFirst, Date(2006, 5, 3).DayNumber());
    EXPECT_EQ(list.DayNumber(0, 1), monthFirst);
    EXPECT_EQ(list.Minutes(0), 25.0F) << "the other values do not depend on the date order";
}

// Entries go in and out on both sides of the list's middle, many times over (past every growth of
// its storage), and the list keeps the same texts, in the same order, with the same cached values,
// as a plain list changed the same way; copies stay apart from the original.
TEST_F(EntryCache, InsertsAndRemovalsOnEitherSideKeepTheOrder)
{
    EntryList list;
    QList<QString> expected;
    for (int i = 0; i < 300; ++i) {
        const QString text = Entry("03/01/06", i % 2 ? "R" : "C", "5M", "40:00") + QString::number(i);
        list.append(text);
        expected.append(text);
    }
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    for (int step = 0; step < 3000; ++step) {
        const qsizetype at = qsizetype(next(uint32_t(expected.size() + 1)));
        if (next(3) != 0 || expected.isEmpty()) {
            const QString text = Entry("03/02/06", "R", "3M", "25:00") + QStringLiteral("#%1").arg(step);
            list.insert(at, text);
            expected.insert(at, text);
        } else {
            const qsizetype gone = qMin(at, expected.size() - 1);
            list.removeAt(gone);
            expected.removeAt(gone);
        }
    }
    ASSERT_EQ(list.size(), expected.size());
    EXPECT_EQ(list.texts(), expected);
    EXPECT_TRUE(std::equal(list.begin(), list.end(), expected.begin(), expected.end()));
    EXPECT_EQ(list.indexOf(expected[expected.size() / 3]), expected.size() / 3);
    EXPECT_EQ(list.indexOf(QStringLiteral("nowhere")), -1);
    ExpectFresh(list);

    // A copy is a list of its own; the texts made for comparing follow every change.
    EntryList copy = list;
    copy.removeAt(0);
    copy.insert(copy.size() / 4, QStringLiteral("03/03/06\tTR\t1M\t8:00\t\t\tcopy"));
    EXPECT_EQ(list.texts(), expected);
    expected.removeAt(0);
    expected.insert(expected.size() / 4, QStringLiteral("03/03/06\tTR\t1M\t8:00\t\t\tcopy"));
    EXPECT_EQ(copy.texts(), expected);
    ExpectFresh(copy);
    copy.clear();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_TRUE(copy.texts().isEmpty());
    EXPECT_EQ(list.size(), expected.size());
}

} // namespace

// What a save writes beside the window: the texts as they were when it took them, whatever the
// list does afterwards; and a copy of a list changes apart from the list it was copied from.
TEST(EntryListSharing, SharedTextsStayAsTheyWereWhileTheListChanges)
{
    EntryList list;
    for (const char* text : {"01/01/26\tTR\t5M", "01/02/26\tTR\t6M", "01/03/26\tTR\t7M"})
        list.append(QString::fromLatin1(text));
    const std::shared_ptr<const SlidingArray<QString>> taken = list.SharedTexts();
    EntryList copy = list;

    list.insert(0, QStringLiteral("12/31/25\tTR\t1M"));
    list.replace(2, QStringLiteral("01/02/26\tTC\t20M"));
    list.removeAt(3);
    copy.clear();

    ASSERT_EQ(taken->size(), 3);
    EXPECT_EQ((*taken)[0], QStringLiteral("01/01/26\tTR\t5M"));
    EXPECT_EQ((*taken)[1], QStringLiteral("01/02/26\tTR\t6M"));
    EXPECT_EQ((*taken)[2], QStringLiteral("01/03/26\tTR\t7M"));
    EXPECT_EQ(list.texts(), QStringList({QStringLiteral("12/31/25\tTR\t1M"), QStringLiteral("01/01/26\tTR\t5M"),
                                         QStringLiteral("01/02/26\tTC\t20M")}));
    EXPECT_EQ(copy.size(), 0);
    EXPECT_EQ(list.SharedTexts()->size(), 3);
}
