// The calorie model: per-hour and per-mile coefficients, the weight units, the fixed weight, the
// weight read from comments during a pass, and every way an entry gives 0.

#include "TotalsLog.h"
#include "model/LogModel.h"
#include "totals/Calories.h"

#include <gtest/gtest.h>

namespace {

// Sports of the calorie tests: 1 Running per mile, 2 Cycling per hour, 3 Yoga per mile without a
// distance unit, 4 Rest with coefficient "0", 5 Triathlon per hour.
void Start(const char* fixedWeight = "150", const char* units = "lbs")
{
    // Each call rebuilds the globals from Reset, and each sport row's coefficient comes last. A
    // fixed weight of "-" leaves the weight to the comments, and the keyword is Wt unless a test
    // changes it.
    Globals::Reset();
    const auto row = [](int s, const char* name, const char* letter, const char* unit, const char* coefficient) {
        Globals::sport[s] = {QString::fromLatin1(name), QString::fromLatin1(letter), QString::fromLatin1(unit),
                             QStringLiteral("mpm"), QString::fromLatin1(coefficient)};
    };
    row(1, "Running", "R", "K", "0.653/mi");
    row(2, "Cycling", "C", "M", "3/hr");
    row(3, "Yoga", "Y", " ", "2/mi");
    row(4, "Rest", "Z", "M", "0");
    row(5, "Triathlon", "T", "M", "3/HR");
    Globals::numSports = 5;
    Globals::prefs[Globals::kDateFormat] = 1;
    Globals::fixedWeight = QString::fromLatin1(fixedWeight);
    Globals::weightUnits = QString::fromLatin1(units);
    Globals::weightKeyword = QStringLiteral("Wt");
}

// Every entry has the same date and an empty route, is selected, and puts the comment in its last
// field, where weights are read from.
void Add(const char* sport, const char* distance, const char* time, const QString& comment = {})
{
    Globals::entry.append(QStringLiteral("03/01/05\tT") + QString::fromLatin1(sport) + u'\t' +
                          QString::fromLatin1(distance) + u'\t' + QString::fromLatin1(time) + QStringLiteral("\t\t\t") +
                          comment);
    Globals::selected.append(true);
    ++Globals::numEntries;
    ++Globals::numSelected;
}

float CaloriesOf(int entry)
{
    return Calories::GetCalories(entry);
}

TEST(Calories, PerHourAndPerMileCoefficients)
{
    struct Case
    {
        const char* sport;
        const char* distance;
        const char* time;
        double calories;
    };
    // At 150 lb, 3/hr for 45 minutes is 3 × 0.75 × 150 = 337.5, and Triathlon's "3/HR" reads the
    // same: 3 × 1/3 × 150 = 150. 10K is 6.2137 miles, so 0.653 × 6.2137 × 150 ≈ 608.63, with or
    // without the leading ~. A per-mile sport ignores the time.
    for (const Case c :
         {Case{"C", "", "45:00", 337.5}, Case{"C", "", "1:00:00", 450.0}, Case{"T", "", "20:00", 150.0},
          Case{"R", "10K", "", 608.63}, Case{"R", "~10K", "", 608.63}, Case{"R", "6.2137M", "50:00", 608.63}}) {
        SCOPED_TRACE(std::string(c.sport) + " " + c.distance + " " + c.time);
        Start();
        Add(c.sport, c.distance, c.time);
        // StartPass runs after the entries are added and before any calories are asked for, since
        // it sets the weight state the pass reads.
        Calories::StartPass();
        EXPECT_NEAR(CaloriesOf(0), c.calories, 0.01);
    }
}

TEST(Calories, WeightUnitsConvertToPoundsOnce)
{
    struct Case
    {
        const char* weight;
        const char* units;
        double pounds;
    };
    // 70 kg is 70 × 2.20462262 ≈ 154.3236 lb in either letter case, and 11 stone is 11 × 14 = 154
    // lb. Units it does not recognise leave the number as pounds.
    for (const Case c : {Case{"150", "lbs", 150.0}, Case{"70", "kg", 154.3236}, Case{"70", "KG", 154.3236},
                         Case{"11", "stone", 154.0}, Case{"150", "anything", 150.0}}) {
        SCOPED_TRACE(std::string(c.weight) + " " + c.units);
        Start(c.weight, c.units);
        // One hour at 1 calorie per hour and pound gives the weight in pounds.
        Globals::sport[2][Globals::kSportCalorieCoefficient] = QStringLiteral("1/hr");
        Add("C", "", "1:00:00");
        Add("C", "", "1:00:00");
        Calories::StartPass();
        EXPECT_NEAR(CaloriesOf(0), c.pounds, 0.001);
        // The second entry shows that the already converted weight is not multiplied again.
        // lastWeight keeps the number in its own units.
        EXPECT_NEAR(CaloriesOf(1), c.pounds, 0.001) << "the weight is converted once, never again";
        EXPECT_FLOAT_EQ(Globals::lastWeight, QString::fromLatin1(c.weight).toFloat()) << "kept as typed";
    }
}

// Kilograms used to be converted with a single-precision factor, which left the calories 2 to 3
// units in the last place low.
TEST(Calories, KilogramsConvertInDoublePrecision)
{
    struct Case
    {
        const char* weight;
        const char* units;
        const char* time;
        float calories; // worked out with the factor in double precision, the pounds kept in single
    };
    // 65 kg is about 143.30047 lb, and one hour at 3/hr gives 429.901428. The third case builds
    // its value the same way: the pounds are rounded to float, then taken at 3/hr for half an
    // hour.
    for (const Case c : {Case{"65", "kg", "1:00:00", 429.901428F}, Case{"65", "KG", "1:00:00", 429.901428F},
                         Case{"70", "kg", "30:00", static_cast<float>(0.5 * 3 * double(float(70 * 2.20462262)))}}) {
        SCOPED_TRACE(std::string(c.weight) + " " + c.units + " " + c.time);
        Start(c.weight, c.units);
        Add("C", "", c.time);
        Calories::StartPass();
        // Exact equality rather than a tolerance, because the precision of the factor shows in the
        // last place.
        EXPECT_EQ(CaloriesOf(0), c.calories);
        EXPECT_EQ(Calories::InPounds(QString::fromLatin1(c.weight).toFloat(), QString::fromLatin1(c.units)),
                  static_cast<float>(QString::fromLatin1(c.weight).toDouble() * 2.20462262));
    }
}

TEST(Calories, TypedNumbers)
{
    struct Case
    {
        const char* typed;
        bool number;
        double value;
    };
    // Surrounding blanks, a sign and an exponent are accepted. Any leftover character, a comma, a
    // bare dot, an exponent without digits and 1e99 are refused.
    for (const Case c :
         {Case{"70", true, 70}, Case{" 70.5 ", true, 70.5}, Case{".653", true, 0.653}, Case{"+2", true, 2},
          Case{"-1", true, -1}, Case{"1e2", true, 100}, Case{"0", true, 0}, Case{"abc", false, 0}, Case{"", false, 0},
          Case{" ", false, 0}, Case{".", false, 0}, Case{"70kg", false, 0}, Case{"7 0", false, 0},
          Case{"1,5", false, 0}, Case{"1e", false, 0}, Case{"1e99", false, 0}, Case{"0.653/mi", false, 0}}) {
        SCOPED_TRACE(c.typed);
        // The value is checked only for accepted text; on a refusal nothing is expected of it.
        double value = -99;
        EXPECT_EQ(Calories::ReadTypedNumber(QString::fromLatin1(c.typed), value), c.number);
        if (c.number) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

TEST(Calories, EntriesThatBurnNothing)
{
    struct Case
    {
        const char* what;
        const char* fixedWeight;
        const char* sport;
        const char* distance;
        const char* time;
    };
    // Each case leaves exactly one input missing or unreadable, and the entry then gives 0.
    for (const Case c :
         {Case{"no sport", "150", "", "5M", "1:00:00"}, Case{"unknown letter", "150", "Q", "5M", "1:00:00"},
          Case{"coefficient 0", "150", "Z", "5M", "1:00:00"},
          Case{"per mile without a distance unit", "150", "Y", "5M", "1:00:00"},
          Case{"distance without a unit letter", "150", "R", "10", "1:00:00"},
          Case{"no distance for a per-mile sport", "150", "R", "", "1:00:00"},
          Case{"no time for a per-hour sport", "150", "C", "20M", ""},
          Case{"a time the reader refuses", "150", "C", "20M", "1:xx"},
          Case{"an empty fixed weight", "", "C", "20M", "1:00:00"},
          Case{"a fixed weight with no number", "heavy", "C", "20M", "1:00:00"}}) {
        SCOPED_TRACE(c.what);
        Start(c.fixedWeight);
        Add(c.sport, c.distance, c.time);
        Calories::StartPass();
        EXPECT_EQ(CaloriesOf(0), 0.0F);
    }
    Start();
    Add("C", "", "1:00:00");
    Calories::StartPass();
    // With one entry, the entry numbers -1 and 1 lie outside the log and give 0.
    EXPECT_EQ(CaloriesOf(-1), 0.0F);
    EXPECT_EQ(CaloriesOf(1), 0.0F) << "no entry there";
}

// Weights read from comments: what each entry of a pass uses, asked for in the order given.
struct WeightCase
{
    const char* what;
    std::vector<const char*> comments;
    std::vector<int> asked;
    std::vector<double> weights; // the weight in force for each entry asked for
};

TEST(Calories, WeightsFromCommentsDuringAPass)
{
    // Entries before the first weighed one use its weight. Later ones use the latest weight at or
    // before them, in any order of asking. A keyword followed by nothing, 0, a negative or text
    // changes nothing. Letter case is ignored ("wt=160"), but the keyword must start a word:
    // "HWt=300" is skipped while "x,Wt=170" and "Wt= 175" count.
    const std::vector<WeightCase> cases = {
        {"the only weighed entry is the tenth: the nine before use its weight",
         {"", "", "", "", "", "", "", "", "", "Wt=160"},
         {0, 4, 8, 9},
         {160, 160, 160, 160}},
        {"no weighed entry: 150", {"", "easy"}, {0, 1}, {150, 150}},
        {"an entry's own weight applies to it", {"Wt=160", "Wt=170", ""}, {0, 1, 2}, {160, 170, 170}},
        {"skipped entries: the latest weight at or before the entry asked for",
         {"Wt=160", "", "Wt=170", "", "Wt=180", "", ""},
         {1, 5, 6},
         {160, 180, 180}},
        {"asked out of order, every entry still gets its own weight",
         {"Wt=160", "", "Wt=170", ""},
         {3, 0, 1, 2},
         {170, 160, 160, 170}},
        {"a keyword with no number or 0 keeps the weight in force",
         {"Wt=160", "Wt=", "Wt=0", "Wt=-5", "Wt=heavy"},
         {0, 1, 2, 3, 4},
         {160, 160, 160, 160, 160}},
        {"before a keyword with no number, the first recorded weight", {"Wt=", "Wt=170"}, {0, 1}, {170, 170}},
        {"the keyword must start a word", {"HWt=300 wt=160", "x,Wt=170", "Wt= 175"}, {0, 1, 2}, {160, 170, 175}},
        {"only the first occurrence in a comment counts", {"Wt=160 Wt=200"}, {0}, {160}},
    };
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Where no entry is weighed, every entry falls back to 150.
        Start("-");
        // One hour at 1/hr makes each entry's calories equal the weight in pounds in force for it.
        Globals::sport[2][Globals::kSportCalorieCoefficient] = QStringLiteral("1/hr");
        for (const char* comment : c.comments)
            Add("C", "", "1:00:00", QString::fromLatin1(comment));
        Calories::StartPass();
        for (size_t k = 0; k < c.asked.size(); ++k) {
            SCOPED_TRACE(c.asked[k]);
            EXPECT_NEAR(CaloriesOf(c.asked[k]), c.weights[k], 0.001);
        }
    }
}

TEST(Calories, KeywordsOfAnyLengthAndKilogramsFromComments)
{
    for (const char* keyword : {"W", "Weight", "wT"}) {
        SCOPED_TRACE(keyword);
        Start("-", "kg");
        Globals::weightKeyword = QString::fromLatin1(keyword);
        Globals::sport[2][Globals::kSportCalorieCoefficient] = QStringLiteral("1/hr");
        // The keyword sits mid-comment. 70 kg is 154.3236 lb for the weighed entry and for both
        // entries after it.
        Add("C", "", "1:00:00", QStringLiteral("easy ") + QString::fromLatin1(keyword) + QStringLiteral("=70 ok"));
        Add("C", "", "1:00:00");
        Add("C", "", "1:00:00");
        Calories::StartPass();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(CaloriesOf(i), 154.3236, 0.001) << "the weight never grows from entry to entry";
    }
    Start("-", "kg");
    // With no keyword, "=80" is no weight, so the fallback 150 applies and is converted as
    // kilograms: 150 × 2.20462262 ≈ 330.69.
    Globals::weightKeyword.clear();
    Add("C", "", "1:00:00", QStringLiteral("HR=141 =80"));
    Globals::sport[2][Globals::kSportCalorieCoefficient] = QStringLiteral("1/hr");
    Calories::StartPass();
    EXPECT_NEAR(CaloriesOf(0), 150 * 2.20462262, 0.001) << "an empty keyword reads no weight";
}

TEST(Calories, PassStartAndWeightState)
{
    Start("-");
    Add("C", "", "1:00:00", QStringLiteral("Wt=160"));
    Add("C", "", "1:00:00", QStringLiteral("Wt=170"));
    // These values are left from an earlier pass, and StartPass must overwrite them: it ends at
    // the last weighed entry, index 1 at 170.
    Globals::lastWeight = 99;
    Globals::lastWeightIndex = 7;
    Calories::StartPass();
    EXPECT_EQ(Globals::lastWeightIndex, 1);
    EXPECT_EQ(Globals::lastWeight, 170.0F);
    // Asking for an earlier entry moves the state back to that entry's own weight.
    Calories::GetWeight(0);
    EXPECT_EQ(Globals::lastWeightIndex, 0);
    EXPECT_EQ(Globals::lastWeight, 160.0F);

    // A fixed weight is what every entry uses; the pass state takes it.
    Globals::fixedWeight = QStringLiteral("180");
    EXPECT_NEAR(CaloriesOf(0), 540.0, 0.001);
    EXPECT_EQ(Globals::lastWeight, 180.0F);

    // No weighed entry: the pass start's 150 stays.
    Start("-");
    Add("C", "", "1:00:00");
    Calories::StartPass();
    EXPECT_EQ(Globals::lastWeight, 150.0F);
    // -1 records that no entry gave a weight.
    EXPECT_EQ(Globals::lastWeightIndex, -1);
}

TEST(Calories, AChangedLogOrKeywordIsReadAgain)
{
    Start("-");
    Globals::sport[2][Globals::kSportCalorieCoefficient] = QStringLiteral("1/hr");
    Add("C", "", "1:00:00", QStringLiteral("Wt=160 Kg=80"));
    Add("C", "", "1:00:00");
    Calories::StartPass();
    // Entry 1 has no weight of its own, so it takes entry 0's 160.
    EXPECT_NEAR(CaloriesOf(1), 160, 0.001);

    // No new StartPass follows any of these changes: the text change alone must make entry 1 read
    // 165.
    Globals::entry.replace(1, QStringLiteral("03/01/05\tTC\t\t1:00:00\t\t\tWt=165"));
    EXPECT_NEAR(CaloriesOf(1), 165, 0.001) << "an entry changed in place";
    Globals::entry.insert(1, QStringLiteral("03/01/05\tTC\t\t1:00:00\t\t\tWt=162"));
    // numEntries and selected are kept in step with the list by hand, as Add does.
    ++Globals::numEntries;
    Globals::selected.append(true);
    EXPECT_NEAR(CaloriesOf(1), 162, 0.001) << "an entry inserted";
    Globals::weightKeyword = QStringLiteral("Kg");
    // With the keyword Kg, the inserted entry 1 (Wt=162) holds no weight, so entry 0's Kg=80
    // applies.
    EXPECT_NEAR(CaloriesOf(1), 80, 0.001) << "another weight keyword";

    // A log read anew and swapped in.
    EntryList other;
    other.append(QStringLiteral("03/01/05\tTC\t\t1:00:00\t\t\tKg=90"));
    other.append(QStringLiteral("03/01/05\tTC\t\t1:00:00\t\t\t"));
    Globals::entry.swap(other);
    Globals::numEntries = 2;
    // After the swap, entry 0 holds Kg=90 and entry 1 holds none, so entry 1 uses 90.
    EXPECT_NEAR(CaloriesOf(1), 90, 0.001);
}

} // namespace
