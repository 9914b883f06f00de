// The selection engine on small logs: each criterion's cases, the five modes, and the faults it
// must not have (a date it cannot read, a keyword found inside another word, a stored time the time
// reader refuses).

#include "model/Clock.h"
#include "model/EntryList.h"
#include "model/Globals.h"
#include "select/Selection.h"

#include <gtest/gtest.h>

using Selection::Form;

namespace {

// Popup rows of the form.
constexpr int kAbout = 1, kEquals = 2, kGreater = 3, kLess = 4, kFrom = 5;
constexpr int kFaster = 2, kSlower = 3, kPaceFrom = 4;
constexpr int kContains = 1, kTextEquals = 2, kNotContains = 3, kStartsWith = 4;

// Sport rows 1 Running (miles, mpm), 2 Cycling (miles, mph), 3 Hiking (km, mpk), 4 Yoga (no distance,
// no pace), 5 Trail, a second sport with Running's letter in small.
constexpr int kRunning = 2, kCycling = 3, kHiking = 4, kYoga = 5, kNone = 1;

class SelectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
        Globals::sport[2] = {"Cycling", "C", "M", "mph", "0"};
        Globals::sport[3] = {"Hiking", "K", "K", "mpk", "0"};
        Globals::sport[4] = {"Yoga", "Y", " ", "   ", "0"};
        Globals::sport[5] = {"Trail", "r", "M", "mpm", "0"};
        Globals::numSports = 5;
        EntryList::SportsChanged();
    }
    void TearDown() override
    {
        Globals::Reset();
        Clock::SetNow(std::nullopt);
    }

    // A log of whole records, none selected.
    static void Log(std::initializer_list<const char*> records)
    {
        Globals::entry.clear();
        Globals::selected.clear();
        for (const char* record : records) {
            Globals::entry.append(QString::fromUtf8(record));
            Globals::selected.append(false);
        }
        Globals::numEntries = int(Globals::entry.size());
        Globals::numSelected = 0;
    }
    // Entries with one field set, the others empty: "date\tTR\t..." with the field at its position.
    static QString Record(int field, const char* value, const char* typeAndSport = "TR")
    {
        QStringList fields{QStringLiteral("01/01/09"), QString::fromUtf8(typeAndSport), {}, {}, {}, {}, {}};
        fields[field] = QString::fromUtf8(value);
        return fields.join(u'\t');
    }
    static void LogOf(int field, std::initializer_list<const char*> values, const char* typeAndSport = "TR")
    {
        Globals::entry.clear();
        Globals::selected.clear();
        for (const char* value : values) {
            Globals::entry.append(Record(field, value, typeAndSport));
            Globals::selected.append(false);
        }
        Globals::numEntries = int(Globals::entry.size());
        Globals::numSelected = 0;
    }

    static QList<int> Selected()
    {
        QList<int> chosen;
        for (int i = 0; i < Globals::numEntries; ++i)
            if (Globals::selected[i])
                chosen << i;
        EXPECT_EQ(Globals::numSelected, chosen.size()) << "the count follows the flags";
        return chosen;
    }
    static QList<int> Select(const Form& form, int mode = Selection::kSelect)
    {
        Selection::Run(form, mode);
        return Selected();
    }
    static void SetSelected(const QList<int>& chosen)
    {
        for (int i = 0; i < Globals::numEntries; ++i)
            Globals::selected[i] = chosen.contains(i);
        Globals::numSelected = int(chosen.size());
    }
};

TEST_F(SelectionTest, DateRangesAreCalendarDaysWithBothEndsIncluded)
{
    Log({"12/30/99\tTR", "12/31/99\tTR", "01/01/00\tTR", "01/15/00\tTR", "01/16/00\tTR", "06/01/49\tTR"});
    struct Case
    {
        const char* from;
        const char* to;
        QList<int> chosen;
    };
    const Case cases[] = {
        {"12/31/99", "01/15/00", {1, 2, 3}}, // across the turn of the century
        {"01/15/00", "01/15/00", {3}},       // one day
        {"", "01/01/00", {0, 1, 2}},         // up to the second date
        {"01/16/00", "", {4, 5}},            // 49 is 2049
        {"01/16/00", "01/15/00", {}},        // the first after the second
        {"12/31/1999", "", {1, 2, 3, 4, 5}}, // a year in full, as the entry form reads it
        {"12/31/1949", "", {}},              // a year the log's two digits cannot hold: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        Form f;
        f.date1 = QString::fromUtf8(c.from);
        f.date2 = QString::fromUtf8(c.to);
        EXPECT_EQ(Select(f), c.chosen);
    }

    // Day first: the same days typed the other way round.
    Globals::prefs[Globals::kDateFormat] = 2;
    Log({"30/12/99\tTR", "31/12/99\tTR", "15/01/00\tTR", "16/01/00\tTR"});
    Form f;
    f.date1 = QStringLiteral("31/12/99");
    f.date2 = QStringLiteral("15/01/00");
    EXPECT_EQ(Select(f), (QList<int>{1, 2}));
}

TEST_F(SelectionTest, ADateThatCannotBeReadSelectsNothingInsteadOfADayReadByPosition)
{
    // "12" read by position would be month 12, day 0 of year 2012, and would select the entries from
    // 30 November 2012 on; "2/30" would be 2 March. A refused date takes no entry at all.
    Clock::SetNow(QDateTime(QDate(2012, 6, 1), QTime(10, 0)));
    Log({"11/29/12\tTR", "12/01/12\tTR", "03/02/12\tTR"});
    for (const char* typed : {"12", "1/2/3/4", "123/4", "2/30", "13/01/12"}) {
        SCOPED_TRACE(typed);
        Form f;
        f.date1 = QString::fromUtf8(typed);
        SetSelected({0});
        EXPECT_EQ(Select(f), QList<int>{});
        SetSelected({0});
        EXPECT_EQ(Select(f, Selection::kMore), QList<int>{0}) << "nothing is added";
        Form second;
        second.date2 = QString::fromUtf8(typed);
        EXPECT_EQ(Select(second), QList<int>{});
    }
    // The entry form's own flag for the day test is left as it was.
    Globals::skipDateFormatCheck = true;
    Form f;
    f.date1 = QStringLiteral("2/30");
    Select(f);
    EXPECT_TRUE(Globals::skipDateFormatCheck);
    // A month and day alone are in the current year.
    f.date1 = QStringLiteral("3/2");
    EXPECT_EQ(Select(f), (QList<int>{0, 1, 2}));
    f.date1 = QStringLiteral("3/3");
    EXPECT_EQ(Select(f), (QList<int>{0, 1}));
}

TEST_F(SelectionTest, SportAndCategoryCompareLettersIgnoringCase)
{
    Log({"01/01/09\tTR", "01/01/09\tIr", "01/01/09\tRC", "01/01/09\tT ", "01/01/09\tTZ", "01/01/09\tt", "01/01/09\t",
         "damaged line without a tab"});
    struct Case
    {
        int sportRow;
        int categoryRow;
        QList<int> chosen;
    };
    const Case cases[] = {
        {kRunning, 0, {0, 1}}, // "r" is Running's letter in small: the first row with it
        {6, 0, {0, 1}},        // Trail shares the letter, so it takes the same entries
        {kCycling, 0, {2}},
        {kNone, 0, {3}},      // only the entry whose sport is a blank; "Z" and no letter are not "None"
        {0, 1, {0, 3, 4, 5}}, // Training
        {0, 2, {1}},          // Intervals
        {0, 3, {2}},          // Races
        {kRunning, 1, {0}},   // both
        {0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sport row " << c.sportRow << ", category row " << c.categoryRow);
        Form f;
        f.sportRow = c.sportRow;
        f.categoryRow = c.categoryRow;
        EXPECT_EQ(Select(f), c.chosen);
    }
}

TEST_F(SelectionTest, DistancesAreComparedInTheSportsUnitWithTolerances)
{
    // Hiking counts kilometres: 6.2 miles is 9.978 km, equal to 10 within the tolerance.
    LogOf(2, {"10K", "6.2M", "~9.8K", "9.79K", "10.2K", "10.21K", "", "10", "4K", "0K"}, "TK");
    struct Case
    {
        int row;
        const char* d1;
        const char* d2;
        QList<int> chosen;
    };
    const Case cases[] = {
        {kEquals, "10", "", {0, 1}},
        {kAbout, "10", "", {0, 1, 2, 4}},                 // 9.8 to 10.2, both ends included
        {kGreater, "10", "", {4, 5}},                     // 6.2 miles is not greater...
        {kLess, "10", "", {2, 3, 8}},                     // ... nor less; an empty or unitless distance never is
        {kFrom, "0", "5", {6, 7, 8, 9}},                  // but lies in a range from 0
        {kFrom, "9", "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, // no second value: no test
        {kEquals, "6.2m", "", {0, 1}},                    // a typed unit letter converts ("m" is miles here)
        {kEquals, "~10", "", {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.d1) + " " + std::to_string(c.row));
        Form f;
        f.sportRow = kHiking;
        f.distanceRow = c.row;
        f.distance1 = QString::fromUtf8(c.d1);
        f.distance2 = QString::fromUtf8(c.d2);
        EXPECT_EQ(Select(f), c.chosen);
    }
}

TEST_F(SelectionTest, DistanceWithoutARealSportOrWithoutUnits)
{
    LogOf(2, {"10K", "", "30 min"}, "TY");
    struct Case
    {
        int sportRow;
        int row;
        QList<int> chosen;
    };
    const Case cases[] = {
        // Yoga has no distance: "Equals" compares the texts, the others test nothing.
        {kYoga, kEquals, {2}},
        {kYoga, kGreater, {0, 1, 2}},
        {kYoga, kLess, {0, 1, 2}},
        {kYoga, kAbout, {0, 1, 2}},
        // No real sport: every distance and criterion counts 0.
        {0, kAbout, {0, 1, 2}},
        {0, kEquals, {0, 1, 2}},
        {0, kFrom, {0, 1, 2}},
        {0, kGreater, {}},
        {0, kLess, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sport row " << c.sportRow << ", comparison " << c.row);
        Form f;
        f.sportRow = c.sportRow;
        f.distanceRow = c.row;
        f.distance1 = QStringLiteral("30 MIN");
        f.distance2 = QStringLiteral("40");
        EXPECT_EQ(Select(f), c.chosen);
    }
    // An empty first value is no criterion.
    Form f;
    f.sportRow = kYoga;
    f.distanceRow = kEquals;
    EXPECT_EQ(Select(f), (QList<int>{0, 1, 2}));
}

TEST_F(SelectionTest, TimesMatchToTheSecond)
{
    LogOf(3, {"40:00", "40:01", "~39:12", "40:48", "40:49", "", "1:00:00"});
    struct Case
    {
        int row;
        const char* t1;
        const char* t2;
        QList<int> chosen;
    };
    const Case cases[] = {
        {kEquals, "40:00", "", {0}}, // one second longer fails
        {kAbout, "40:00", "", {0, 1, 2, 3}},
        {kGreater, "40:00", "", {1, 3, 4, 6}},
        {kLess, "40:01", "", {0, 2}}, // never an entry without a time
        {kFrom, "0:00", "40:00", {0, 2, 5}},
        {kFrom, "50:00", "", {0, 1, 2, 3, 4, 5, 6}},
        {kLess, "4o:00", "", {}}, // a time the reader refuses counts 0
        {kEquals, "4o:00", "", {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.t1) + " " + std::to_string(c.row));
        Form f;
        f.timeRow = c.row;
        f.time1 = QString::fromUtf8(c.t1);
        f.time2 = QString::fromUtf8(c.t2);
        EXPECT_EQ(Select(f), c.chosen);
    }
}

TEST_F(SelectionTest, AStoredTimeTheReaderRefusesCountsNothing)
{
    // Read one after the other, a refused time must not keep the minutes of the entry before it.
    LogOf(3, {"2:00:00", "1:7a:00", "1:75:00", "2:00:00"});
    Form f;
    f.timeRow = kGreater;
    f.time1 = QStringLiteral("1:00:00");
    EXPECT_EQ(Select(f), (QList<int>{0, 3}));
    f.timeRow = kFrom;
    f.time1 = QStringLiteral("0:00");
    f.time2 = QStringLiteral("0:01");
    EXPECT_EQ(Select(f), (QList<int>{1, 2}));

    // The same for a stored pace of a time-per-distance sport.
    LogOf(4, {"7:30", "7:6o", "8:00"});
    f = Form{};
    f.sportRow = kRunning;
    f.paceRow = kSlower;
    f.pace1 = QStringLiteral("7:00");
    EXPECT_EQ(Select(f), (QList<int>{0, 2}));
}

TEST_F(SelectionTest, PacesAreFasterOrSlowerByTheirKind)
{
    struct Case
    {
        int sportRow;
        int row;
        const char* p1;
        const char* p2;
        QList<int> chosen;
    };
    // Cycling in mph: 15, 15.1, 14.9, ~16, none, 20.
    LogOf(4, {"15", "15.1", "14.9", "~16", "", "20"}, "TC");
    const Case speeds[] = {
        {kCycling, kFaster, "15", "", {1, 3, 5}}, // p > 15
        {kCycling, kSlower, "15", "", {2}},       // 0 < p < 15
        {kCycling, kAbout, "15", "", {0, 1, 2}},
        {kCycling, kPaceFrom, "15", "16", {0, 1, 3}},
        {kCycling, kPaceFrom, "15", "", {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : speeds) {
        SCOPED_TRACE(std::string(c.p1) + " " + std::to_string(c.row));
        Form f;
        f.sportRow = c.sportRow;
        f.paceRow = c.row;
        f.pace1 = QString::fromUtf8(c.p1);
        f.pace2 = QString::fromUtf8(c.p2);
        EXPECT_EQ(Select(f), c.chosen);
    }
    // Running in minutes per mile: 7:00, 6:59, 7:01, none.
    LogOf(4, {"7:00", "6:59", "7:01", ""});
    const Case times[] = {
        {kRunning, kFaster, "7:00", "", {1}}, // 0 < p < 7:00
        {kRunning, kSlower, "7:00", "", {2}}, // p > 7:00
        {kRunning, kAbout, "7:00", "", {0, 1, 2}},
        {0, kSlower, "7:00", "", {0, 1, 2}}, // no real sport: the criterion counts 0
        {0, kFaster, "7:00", "", {}},
    };
    for (const Case& c : times) {
        SCOPED_TRACE(testing::Message() << "sport row " << c.sportRow << ", " << c.p1 << " " << c.row);
        Form f;
        f.sportRow = c.sportRow;
        f.paceRow = c.row;
        f.pace1 = QString::fromUtf8(c.p1);
        EXPECT_EQ(Select(f), c.chosen);
    }
}

TEST_F(SelectionTest, RouteTestsIgnoreCase)
{
    LogOf(5, {"Park loop", "", "Parkway", "The park"});
    struct Case
    {
        int row;
        const char* text;
        QList<int> chosen;
    };
    const Case cases[] = {
        {kStartsWith, "park", {0, 2}},  {kContains, "LOOP", {0}},      {kNotContains, "loop", {1, 2, 3}},
        {kTextEquals, "the PARK", {3}}, {kContains, "ark", {0, 2, 3}}, {kContains, "", {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.row));
        Form f;
        f.routeRow = c.row;
        f.route = QString::fromUtf8(c.text);
        EXPECT_EQ(Select(f), c.chosen);
    }
}

TEST_F(SelectionTest, ACommentKeywordMustStartAWordOtherTextIsFoundAnywhere)
{
    LogOf(6, {"hr=152", "r=5 hr=152", "NetWt=150", "easy, Wt=151", "(Wt=150)", "", "Shoes2 new", "R=4"});
    struct Case
    {
        int row;
        const char* text;
        QList<int> chosen;
    };
    const Case cases[] = {
        {kContains, "r=", {1, 7}},
        {kContains, "Wt=", {3, 4}},
        {kNotContains, "r=", {0, 2, 3, 4, 5, 6}},
        {kContains, "=15", {0, 1, 2, 3, 4}}, // a criterion that starts with no letter is found anywhere
        {kStartsWith, "shoes", {6}},
        {kTextEquals, "r=4", {7}},
        // Text that is no keyword (no "=" at its end) is found inside words too.
        {kContains, "asy", {3}},
        {kContains, "r=1", {0, 1}},
        {kContains, "Wt", {2, 3, 4}},
        {kNotContains, "hoes", {0, 1, 2, 3, 4, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.row));
        Form f;
        f.commentRow = c.row;
        f.comment = QString::fromUtf8(c.text);
        EXPECT_EQ(Select(f), c.chosen);
    }
}

TEST_F(SelectionTest, TheModesCombineWithTheSelectionBefore)
{
    Log({"01/01/09\tTR", "01/02/09\tTC", "01/03/09\tTR", "01/04/09\tTC"});
    Form running;
    running.sportRow = kRunning;
    const Form none;
    struct Case
    {
        const char* name;
        const Form& form;
        int mode;
        QList<int> before;
        QList<int> after;
    };
    const Case cases[] = {
        {"select replaces", running, Selection::kSelect, {1}, {0, 2}},
        {"more keeps what failed", running, Selection::kMore, {1}, {0, 1, 2}},
        {"fewer adds nothing", running, Selection::kFewer, {1, 2}, {2}},
        {"no criterion selects all", none, Selection::kSelect, {1}, {0, 1, 2, 3}},
        {"more with no criterion", none, Selection::kMore, {}, {0, 1, 2, 3}},
        {"fewer with no criterion", none, Selection::kFewer, {0, 3}, {0, 3}},
        {"all ignores the form", running, Selection::kAll, {}, {0, 1, 2, 3}},
        {"reverse ignores the form", running, Selection::kReverse, {0, 1}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSelected(c.before);
        Globals::numSelected = 99; // recounted, whatever it held
        EXPECT_EQ(Select(c.form, c.mode), c.after);
    }
    SetSelected({0, 3});
    Select(running, Selection::kReverse);
    EXPECT_EQ(Select(running, Selection::kReverse), (QList<int>{0, 3})) << "reverse twice restores";
}

TEST_F(SelectionTest, AnEmptyLogSelectsNothingInAnyMode)
{
    Log({});
    Form f;
    f.sportRow = kRunning;
    for (int mode = 0; mode <= 4; ++mode) {
        Globals::numSelected = 3;
        EXPECT_EQ(Select(f, mode), QList<int>{});
        EXPECT_EQ(Globals::numSelected, 0);
    }
}

TEST_F(SelectionTest, CriteriaAreAllAppliedTogether)
{
    Log({"03/01/09\tTR\t5M\t40:00\t8:00\tPark loop\tHR=150", "03/02/09\tRR\t5M\t38:00\t7:36\tPark loop\tHR=160",
         "03/03/09\tTR\t5M\t40:00\t8:00\tTrack\tHR=150", "03/04/09\tTC\t20M\t1:00:00\t20\tPark loop\tHR=150",
         "03/05/09\tTR\t3M\t25:00\t8:20\tPark loop\tHR=150"});
    Form f;
    f.date1 = QStringLiteral("03/01/09");
    f.date2 = QStringLiteral("03/04/09");
    f.sportRow = kRunning;
    f.categoryRow = 1;
    f.distanceRow = kEquals;
    f.distance1 = QStringLiteral("5");
    f.timeRow = kLess;
    f.time1 = QStringLiteral("45:00");
    f.paceRow = kSlower;
    f.pace1 = QStringLiteral("7:45");
    f.routeRow = kContains;
    f.route = QStringLiteral("park");
    f.commentRow = kContains;
    f.comment = QStringLiteral("hr=15");
    EXPECT_EQ(Select(f), QList<int>{0});
}

} // namespace
