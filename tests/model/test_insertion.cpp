#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/LogViews.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Views that only note which refills of the entry lists were asked for.
class RecordingViews : public LogViews
{
public:
    explicit RecordingViews(std::vector<int>& fills) : fills_(fills) {}
    void FillLogListBox(int mode) override { fills_.push_back(mode); }

private:
    std::vector<int>& fills_;
};

class InsertionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        LogViews::Install(&views);
    }
    void TearDown() override { LogViews::Install(nullptr); }

    static void Load(std::initializer_list<const char*> dates)
    {
        for (const char* d : dates) {
            Globals::entry.append(QString::fromLatin1(d) + QStringLiteral("\tTR\t3M\t\t\t\t"));
            Globals::selected.append(true);
            ++Globals::numEntries;
            ++Globals::numSelected;
        }
    }
    static QString DateAt(int i) { return Globals::entry[i].left(8); }
    static QString Entry(const char* date, const char* comment)
    {
        return QString::fromLatin1(date) + QStringLiteral("\tTR\t\t\t\t\t") + QString::fromLatin1(comment);
    }

    std::vector<int> fills;
    RecordingViews views{fills};
};

TEST_F(InsertionTest, EmptyLogAppendsAndAddsOneRow)
{
    LogModel::InsertAnEntry(Entry("03/05/06", "first"), true, false);
    ASSERT_EQ(Globals::numEntries, 1);
    EXPECT_EQ(Globals::numSelected, 1);
    EXPECT_TRUE(Globals::selected[0]);
    EXPECT_EQ(fills, std::vector<int>{0});
}

TEST_F(InsertionTest, PlacesEntryAfterEntriesOfTheSameDate)
{
    struct Case
    {
        const char* date;
        int index;
    };
    for (const Case c :
         {Case{"03/05/06", 3}, Case{"02/28/06", 0}, Case{"03/09/06", 4}, Case{"03/06/06", 3}, Case{"03/01/06", 1}}) {
        SCOPED_TRACE(c.date);
        Globals::Reset();
        Load({"03/01/06", "03/05/06", "03/05/06", "03/09/06"});
        LogModel::InsertAnEntry(Entry(c.date, "new"), true, false);
        ASSERT_EQ(Globals::numEntries, 5);
        EXPECT_EQ(Globals::entry.size(), 5);
        EXPECT_EQ(Globals::selected.size(), 5);
        EXPECT_TRUE(Globals::entry[c.index].endsWith(QStringLiteral("new")));
        for (int i = 1; i < 5; ++i)
            EXPECT_LE(Globals::entry.DayNumber(i - 1, 1), Globals::entry.DayNumber(i, 1));
    }
}

TEST_F(InsertionTest, RefreshModes)
{
    // Appending to a fully selected log adds one row; with a hidden entry the lists are rebuilt.
    Load({"03/01/06", "03/05/06"});
    LogModel::InsertAnEntry(Entry("03/06/06", "a"), true, false);
    EXPECT_EQ(fills, std::vector<int>{2});

    fills.clear();
    Globals::selected[0] = false;
    --Globals::numSelected;
    LogModel::InsertAnEntry(Entry("03/07/06", "b"), true, false);
    EXPECT_EQ(fills, std::vector<int>{-1});
    EXPECT_EQ(Globals::numSelected, 3);

    // The merge's mode touches neither list, on append or insert.
    fills.clear();
    LogModel::InsertAnEntry(Entry("03/08/06", "c"), false, true);
    LogModel::InsertAnEntry(Entry("01/01/06", "d"), false, true);
    EXPECT_TRUE(fills.empty());
    EXPECT_EQ(DateAt(0), QStringLiteral("01/01/06"));

    // An insertion before the end rebuilds the lists unless told not to.
    LogModel::InsertAnEntry(Entry("02/01/06", "e"), true, false);
    EXPECT_EQ(fills, std::vector<int>{-1});
}

TEST_F(InsertionTest, CenturyAndDateOrder)
{
    Load({"12/31/99"});
    LogModel::InsertAnEntry(Entry("01/01/00", "y2k"), true, false);
    EXPECT_EQ(DateAt(1), QStringLiteral("01/01/00"));
    LogModel::InsertAnEntry(Entry("06/15/75", "old"), true, false);
    EXPECT_EQ(DateAt(0), QStringLiteral("06/15/75"));

    Globals::Reset();
    Globals::prefs[Globals::kDateFormat] = 2;
    Load({"01/03/06", "05/03/06"}); // day first: 1 March, 5 March
    LogModel::InsertAnEntry(Entry("02/03/06", "mid"), true, false);
    EXPECT_EQ(DateAt(1), QStringLiteral("02/03/06"));
}

TEST_F(InsertionTest, ReplacedEntryIsReadAgain)
{
    Load({"03/01/06", "03/05/06"});
    ASSERT_EQ(Globals::entry.DayNumber(1, 1), Globals::entry.DayNumber(1, 1));
    Globals::entry.replace(1, Entry("03/02/06", "moved"));
    LogModel::InsertAnEntry(Entry("03/03/06", "after"), true, false);
    EXPECT_EQ(Globals::numEntries, 3);
    EXPECT_TRUE(Globals::entry[2].endsWith(QStringLiteral("after")));
}

// Where the entry went before the log kept its order in mind: walked back from the end to the first
// entry dated on or before it.
int WalkedPlace(const QString& text, int dateFormat)
{
    const int64_t day = EntryList::DayNumberOfText(text, dateFormat);
    for (int i = Globals::numEntries - 1; i >= 0; --i) {
        if (day >= Globals::entry.DayNumber(i, dateFormat))
            return i + 1;
    }
    return 0;
}

int PlaceOf(const QString& text)
{
    for (int i = 0; i < Globals::numEntries; ++i) {
        if (Globals::entry[i] == text)
            return i;
    }
    return -1;
}

TEST_F(InsertionTest, SearchInAnOrderedLogAndWalkInAnUnorderedOneAgreeWithTheWalk)
{
    // Random logs, some in date order and some not (a file edited by hand), with many entries per
    // day: every insertion lands exactly where the walk back from the end puts it.
    std::mt19937 rng(11);
    const auto date = [&rng] {
        return QStringLiteral("%1/%2/%3")
            .arg(1 + rng() % 3, 2, 10, QLatin1Char('0'))
            .arg(1 + rng() % 28, 2, 10, QLatin1Char('0'))
            .arg(5 + rng() % 2, 2, 10, QLatin1Char('0'));
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Globals::Reset();
        const bool ordered = round % 2 == 0;
        std::vector<QString> dates;
        for (int i = 0; i < 60; ++i)
            dates.push_back(date());
        if (ordered) {
            std::sort(dates.begin(), dates.end(), [](const QString& a, const QString& b) {
                return EntryList::DayNumberOfText(a, 1) < EntryList::DayNumberOfText(b, 1);
            });
        }
        for (const QString& d : dates)
            Load({d.toLatin1().constData()});
        if (ordered) {
            EXPECT_TRUE(Globals::entry.InDateOrder(1));
        }
        for (int k = 0; k < 30; ++k) {
            const QString text = Entry(date().toLatin1().constData(), QByteArray::number(k).constData());
            const int expected = WalkedPlace(text, 1);
            LogModel::InsertAnEntry(text, false, true);
            ASSERT_EQ(PlaceOf(text), expected) << text.toStdString();
        }
        // The order is kept in mind through removals and replacements too.
        Globals::entry.removeAt(5);
        Globals::selected.removeAt(5);
        --Globals::numEntries;
        --Globals::numSelected;
        Globals::entry.replace(7, Entry("12/31/07", "late"));
        const QString text = Entry(date().toLatin1().constData(), "last");
        const int expected = WalkedPlace(text, 1);
        LogModel::InsertAnEntry(text, false, true);
        EXPECT_EQ(PlaceOf(text), expected);
    }
}

TEST_F(InsertionTest, DateOrderFollowsTheDateFormat)
{
    Load({"01/03/06", "02/01/06"}); // month first: 3 January, 1 February; day first: 1 March, 2 January
    EXPECT_TRUE(Globals::entry.InDateOrder(1));
    EXPECT_FALSE(Globals::entry.InDateOrder(2));
    Globals::entry.replace(1, Entry("05/03/06", "x"));
    EXPECT_TRUE(Globals::entry.InDateOrder(2));
    Globals::entry.insert(1, Entry("09/09/09", "y"));
    EXPECT_FALSE(Globals::entry.InDateOrder(2));
    Globals::entry.removeAt(1);
    EXPECT_TRUE(Globals::entry.InDateOrder(2));
}

TEST_F(InsertionTest, AShortDateIsPlacedByTheDateItIsZeroFilledTo)
{
    // Dates with one-digit parts, from a file written elsewhere: each goes where the date the entry
    // lists rewrite it to belongs, so the log is still in date order once it is rewritten.
    struct Case
    {
        int dateFormat;
        const char* date;
        int at; // its index in the log below
    };
    const Case cases[] = {
        // After the entry of 03/05/08, not in front of January as a day in 2000.
        {1, "3/5/08", 3},
        {1, "3/1/08", 2},
        {1, "1/5/8", 1},
        {1, "3/15/08", 4},
        {1, "12/5/08", 4},
        {2, "5/3/08", 3},
        {2, "1/3/08", 2},
        {2, "5/1/8", 1},
        {2, "5/12/08", 4},
        // Eight characters: read as they stand, as the lists keep them.
        {1, "1/2/2004", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        Globals::Reset();
        Globals::prefs[Globals::kDateFormat] = c.dateFormat;
        if (c.dateFormat == 1)
            Load({"01/05/08", "03/01/08", "03/05/08", "03/10/08", "12/20/08"});
        else
            Load({"05/01/08", "01/03/08", "05/03/08", "10/03/08", "20/12/08"});
        const QString text = Entry(c.date, "short");
        LogModel::InsertAnEntry(text, false, true);
        const qsizetype at = Globals::entry.indexOf(text);
        EXPECT_EQ(at, c.at);

        // The lists then rewrite its date.
        const QString filled = EntryList::ZeroFilledDate(text);
        if (!filled.isEmpty())
            Globals::entry.replace(at, filled + text.mid(text.indexOf(u'\t')));
        EXPECT_TRUE(Globals::entry.InDateOrder(c.dateFormat)) << Globals::entry.texts().join(u'|').toStdString();
    }
}

TEST(GlobalsTest, ResetGivesTheStateRightAfterStart)
{
    Globals::Reset();
    EXPECT_EQ(Globals::numEntries, 0);
    EXPECT_EQ(Globals::numSports, 0);
    EXPECT_EQ(Globals::sport[0][0], QStringLiteral("None"));
    EXPECT_EQ(Globals::sport[0][3], QStringLiteral("   "));
    // The untitled log starts with the codes a cleared log gets.
    EXPECT_EQ(Globals::prefs, (std::array<int, 7>{1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(Globals::selectedEntry, -1);
    EXPECT_EQ(Globals::calories[1], QStringLiteral("Running\t0.653/mi"));
    EXPECT_EQ(Globals::calories[16], QStringLiteral("\t"));
    EXPECT_EQ(Globals::sportColor[3], (Rgb{0, 192, 0}));
    EXPECT_EQ(Globals::sportColor[8], (Rgb{0, 0, 0}));
    EXPECT_EQ(Globals::openFileInfo.fileName(), QStringLiteral("-"));
    EXPECT_TRUE(Globals::skipDateFormatCheck);
    EXPECT_EQ(Globals::decimalChar, QStringLiteral("."));
}

} // namespace
