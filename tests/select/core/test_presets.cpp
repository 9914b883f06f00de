// What the preset popups of the "Select" tab put into the criteria form: the newest entry that
// marks a piece of equipment new, and the criteria of a memorized workout, its distance read as the
// entry form reads a distance.

#include "model/EntryList.h"
#include "model/Globals.h"
#include "select/Presets.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Sport rows 1 Running (miles), 2 Cycling (km), 3 Yoga (no distance), 4 Swimming (meters).
class PresetsTest : public testing::Test
{
protected:
    // Each sport row holds its name, its letter, its distance unit (blank for none) and its pace
    // kind. SportsChanged comes after numSports is set, so anything derived from the sport rows
    // sees all four.
    void SetUp() override
    {
        Globals::Reset();
        Globals::sport[1] = {"Running", "R", "M", "mpm", "0"};
        Globals::sport[2] = {"Cycling", "C", "K", "kph", "0"};
        Globals::sport[3] = {"Yoga", "Y", " ", "   ", "0"};
        Globals::sport[4] = {"Swimming", "S", "m", "phm", "0"};
        Globals::numSports = 4;
        EntryList::SportsChanged();
    }
    // Reset again so the sports and log built here do not carry over into other tests.
    void TearDown() override { Globals::Reset(); }

    // Entries with these comments, dated one day apart in log order.
    static void Comments(const std::vector<const char*>& comments)
    {
        // Days start at 1 and are zero-padded to two digits, so the third comment is dated
        // "03/03/09". Every other field is fixed: type and sport "TR", 5M, 40:00, pace 8:00, an
        // empty route, then the comment.
        int day = 1;
        for (const char* comment : comments) {
            Globals::entry.append(
                QStringLiteral("03/%1/09\tTR\t5M\t40:00\t8:00\t\t").arg(day++, 2, 10, QLatin1Char('0')) +
                QString::fromUtf8(comment));
            // Every entry is selected and numSelected matches numEntries.
            Globals::selected.append(true);
        }
        Globals::numEntries = int(Globals::entry.size());
        Globals::numSelected = Globals::numEntries;
    }
};

TEST_F(PresetsTest, TheNewestCommentThatMarksTheEquipmentNewIsFound)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> comments;
        const char* abbreviation;
        // The index in log order of the entry expected, or -1 when no entry marks the abbreviation
        // new.
        int found;
    };
    // Index 0 is the oldest entry. Where "New Pegasus" and "New Pegasus again" both match, 2 is
    // the newer one. The word must be followed by exactly one blank and then the abbreviation.
    const Case cases[] = {
        {"of two marks the later one", {"New Pegasus", "easy", "New Pegasus again", "tired"}, "Pegasus", 2},
        {"\"Nuevo \" and the abbreviation in small letters", {"nuevo pegasus hoy", "easy"}, "Pegasus", 0},
        {"\"Neue \" and \"Nouveau \" too", {"Neue Pegasus", "Nouveau Pegasus"}, "Pegasus", 1},
        {"anywhere in the comment", {"HR=150 New Pegasus, felt good"}, "Pegasus", 0},
        {"the word new, two blanks and the abbreviation", {"New  Pegasus"}, "Pegasus", -1},
        {"the abbreviation before the word", {"Pegasus New "}, "Pegasus", -1},
        {"no blank after the word", {"NewPegasus"}, "Pegasus", -1},
        {"the abbreviation in another field only", {"easy"}, "5M", -1},
        {"an empty log", {}, "Pegasus", -1},
        {"an empty name marks nothing", {"New shoes"}, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is emptied before each case because Comments appends to whatever entries are
        // already there.
        Globals::Reset();
        Comments(c.comments);
        EXPECT_EQ(Presets::NewestNewEntry(QString::fromUtf8(c.abbreviation)), c.found);
    }
}

TEST_F(PresetsTest, TheSearchStaysWithinTheEntriesTheLogCounts)
{
    Comments({"New Bike", "New Bike"});
    // With two matching entries, counting only one limits the search to index 0.
    Globals::numEntries = 1;
    EXPECT_EQ(Presets::NewestNewEntry(QStringLiteral("Bike")), 0);
    // A count beyond the list still finds index 1, the newest entry actually held.
    Globals::numEntries = 5; // more than the log holds
    EXPECT_EQ(Presets::NewestNewEntry(QStringLiteral("Bike")), 1);
}

TEST_F(PresetsTest, AKeywordRecordGivesTypeAbbreviationAndLabel)
{
    // The record's tab-separated fields are type, abbreviation and label, in that order.
    const Presets::Keyword k = Presets::KeywordOf(QStringLiteral("3\tPeg\tPegasus shoes"));
    EXPECT_EQ(k.type, QStringLiteral("3"));
    EXPECT_EQ(k.abbreviation, QStringLiteral("Peg"));
    EXPECT_EQ(k.label, QStringLiteral("Pegasus shoes"));
    // A record with a single field yields an empty abbreviation rather than failing.
    const Presets::Keyword damaged = Presets::KeywordOf(QStringLiteral("1"));
    EXPECT_EQ(damaged.abbreviation, QString());
}

TEST_F(PresetsTest, AMemorizedWorkoutGivesItsCriteria)
{
    struct Case
    {
        const char* what;
        const char* record;
        // Popup row: 1 is None and the sports follow it, so Running is 2, Cycling 3, Yoga 4 and
        // Swimming 5. Row 0 leaves the sport as it was.
        int sportRow;
        // 1 is Training (T), 2 Intervals (I) and 3 Races (R). 0 is no category, as when the type
        // field holds one letter.
        int categoryRow;
        const char* distance;
        const char* time;
        const char* pace;
        const char* route;
    };
    // In "rc" the first letter is the category and the second the sport: Races and Cycling, rows 3
    // and 3. An unknown sport letter, "X", keeps the raw "10K" because no unit is known to convert
    // into.
    const Case cases[] = {
        {"a time and no pace", "Tempo\tTR\t\t45:00\t\tPark\tfast", 2, 1, "", "45:00", "", "Park"},
        {"the sport of the last row", "Laps\tTS\t1500m\t30:00\t2:00\tPool\t", 5, 1, "1500", "30:00", "2:00", "Pool"},
        {"category letter I", "Reps\tIR\t3M\t\t\t\t", 2, 2, "3", "", "", ""},
        {"category and sport letters in small", "Race\trc\t40K\t1:10:00\t34.3\t\t", 3, 3, "40", "1:10:00", "34.3", ""},
        {"no distance", "Easy\tTR\t\t30:00\t\tLoop\t", 2, 1, "", "30:00", "", "Loop"},
        {"a workout without a sport gets None", "Rest\tT \t\t\t\t\t", 1, 1, "", "", "", ""},
        {"a letter no sport has leaves the sport", "Ski\tTX\t10K\t\t\t\t", 0, 1, "10K", "", "", ""},
        {"no category: the sport letter alone", "Run\tR\t\t20:00\t\t\t", 2, 0, "", "20:00", "", ""},
        {"a damaged record with fewer fields", "Bare", 0, 0, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Presets::Workout w = Presets::WorkoutCriteria(QString::fromUtf8(c.record));
        EXPECT_EQ(w.sportRow, c.sportRow);
        EXPECT_EQ(w.categoryRow, c.categoryRow);
        EXPECT_EQ(w.distance, QString::fromUtf8(c.distance));
        EXPECT_EQ(w.time, QString::fromUtf8(c.time));
        EXPECT_EQ(w.pace, QString::fromUtf8(c.pace));
        EXPECT_EQ(w.route, QString::fromUtf8(c.route));
    }
}

// A workout memorized with an approximate distance, or with a unit other than its sport's, fills
// the distance criterion with the number in the sport's unit, as the entry form converts a distance;
// "m" stays meters and "M" miles.
TEST_F(PresetsTest, AWorkoutDistanceIsConvertedIntoItsSportsUnit)
{
    struct Case
    {
        const char* typeAndSport;
        const char* stored;
        const char* distance;
    };
    // Worked examples from these cases: 10K for Running (miles) gives 6.21, and 1M for Swimming
    // (meters) gives 1609.34. 1760y gives 1 mile. Yoga has no unit, so its text stays as stored. A
    // unit with no number gives an empty distance.
    const Case cases[] = {
        {"TR", "~5M", "5"},      {"TR", "~5", "5"},   {"TR", "10K", "6.21"},   {"TR", "1609.344m", "1"},
        {"TC", "6.2137M", "10"}, {"TC", "~10", "10"}, {"TS", "1M", "1609.34"}, {"TS", "400m", "400"},
        {"TR", "1760y", "1"},    {"TY", "5 ", "5 "},  {"TY", "~3K", "~3K"},    {"TR", "M", ""},
        {"TR", "~M", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typeAndSport) + " " + c.stored);
        // A record with name "W", the type and sport letters, the stored distance, then four empty
        // fields.
        const QString record = QStringLiteral("W\t") + QString::fromUtf8(c.typeAndSport) + u'\t' +
                               QString::fromUtf8(c.stored) + QStringLiteral("\t\t\t\t");
        EXPECT_EQ(Presets::WorkoutCriteria(record).distance, QString::fromUtf8(c.distance));
    }
}

} // namespace
