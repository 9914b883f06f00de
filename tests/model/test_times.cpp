/*
 * Tests the LogModel routines that turn time and number text to values and back. ReformatTime
 * reads a typed time, returns it normalised or as an "Error: ..." text, and writes the minutes
 * only when it accepts the text. MakeTimeString goes the other way, and a round trip checks that
 * its output is read back to the same text and minutes. Other tables cover RealNumberString,
 * CountDecimals and IsNumber. Every test starts from Globals::Reset.
 */
#include "model/Globals.h"
#include "model/LogModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Resetting before each test keeps preferences changed by another test from altering the results.
class TimeFormatsTest : public testing::Test
{
protected:
    void SetUp() override { Globals::Reset(); }
};

QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

// A minutes value no call should produce, to see whether a call wrote it.
constexpr float kUntouched = -12345.0f;

// Digits without colons are split into seconds, minutes and hours from the right: "530" gives
// "5:30" and 5.5 minutes, and "13000" gives "1:30:00" and 90 minutes. The suffix forms ("45m",
// "2h", "45s") rewrite the text but write 0 minutes.
TEST_F(TimeFormatsTest, ReformatTimeAcceptsAndNormalises)
{
    struct Case
    {
        const char* text;
        const char* result;
        double minutes;
    };
    const Case cases[] = {
        {"5", "0:5", 0.0833},
        {"45", "0:45", 0.75},
        {"530", "5:30", 5.5},
        {"959", "9:59", 9.9833},
        {"1234", "12:34", 12.5667},
        {"13000", "1:30:00", 90},
        {"123456", "12:34:56", 754.9333},
        {"6000", "60:00", 60},
        {"123.45", "1:23.45", 1.3908},
        {"12345.6", "1:23:45.6", 83.76},
        {"~530", "~5:30", 5.5},
        {"5:3", "5:03", 5.05},
        {"5:30.5", "5:30.5", 5.5083},
        {"5:", "5:", 5},
        {"1:2:3", "1:02:03", 62.05},
        {"~1:05:00", "~1:05:00", 65},
        {"45m", "~45:00", 0},
        {"2h", "~2:00:00", 0},
        {"45s", "0:45", 0},
        // Edge cases
        {"~", "~0:", 0},
        {"60:00", "60:00", 60},
        {"1:60:00", "1:60:00", 120},
        {"0:5", "0:05", 5.0 / 60},
        {"05:30", "05:30", 5.5},
        {"05959", "0:59:59", 59.9833},
        {"1:2:", "1:02:", 62},
        {"~45s", "0:45", 0},
        {"~45m", "~45:00", 0},
        {"45M", "~45:00", 0},
        {"2H", "~2:00:00", 0},
        {"45S", "0:45", 0},
        {"5:12.34", "5:12.34", 5.2057},
        {"5:3.5", "5:03.5", 5.0583},
        {"5:.5", "5:.5", 5.0083},
        {"1:2:3.5", "1:02:3.5", 62.0583},
        {".5", "0:.5", 0.0083},
        {"~5", "~0:5", 0.0833},
        {"99:59:59", "99:59:59", 5999.9833},
        // The suffix forms rewrite without checking; the next read refuses what does not fit.
        {"90m", "~90:00", 0},
        {"1.5h", "~1.5:00:00", 0},
        {"90s", "0:90", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from kUntouched makes an expected 0 prove that the call wrote the zero rather
        // than left the value alone.
        float minutes = kUntouched;
        EXPECT_EQ(LogModel::ReformatTime(Q(c.text), minutes), Q(c.result));
        // A tolerance of 5e-4 minutes (0.03 s) covers the four-decimal expected values such as
        // 9.9833 for "959".
        EXPECT_NEAR(minutes, c.minutes, 5e-4);
    }
}

// Every refused text must leave the minutes exactly as they were, so the check is exact equality
// rather than a tolerance.
TEST_F(TimeFormatsTest, ReformatTimeErrorsLeaveMinutesUntouched)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"100:00", "Error: Misplaced colons!"},
        {":30", "Error: Misplaced colons!"},
        {"1::00", "Error: Misplaced colons!"},
        {"1:2:3:4", "Error: Misplaced colons!"},
        {"1:2::", "Error: Misplaced colons!"},
        {"5.", "Error: Misplaced or excessive decimals!"},
        {"1.2.3", "Error: Misplaced or excessive decimals!"},
        {".5:30", "Error: Misplaced or excessive decimals!"},
        {"5 30", "Error: Non-numeric input!"},
        {"abc", "Error: Non-numeric input!"},
        {"5m0", "Error: Non-numeric input!"},
        {"~~5:00", "Error: Non-numeric input!"},
        {"60", "Error: Seconds can't exceed 59!"},
        {"575", "Error: Seconds can't exceed 59!"},
        {"5:60", "Error: Seconds can't exceed 59!"},
        {"5:123", "Error: Seconds can't exceed 59!"},
        {"1234559", "Error: Too many numbers!"},
        {"6001", "Error: Minutes can't exceed 59!"},
        {"6100", "Error: Minutes can't exceed 59!"},
        {"60:01", "Error: Minutes can't exceed 59!"},
        {"61:00", "Error: Minutes can't exceed 59!"},
        {"1:123:00", "Error: Too many digits in minutes input!"},
        {"1:3.5:00", "Error: Too many digits in minutes input!"},
        {"5:005", "Error: Too many digits in seconds input!"},
        {"5:012.5", "Error: Too many digits in seconds input!"},
        // What the suffix forms wrote, read again
        {"~90:00", "Error: Minutes can't exceed 59!"},
        {"~1.5:00:00", "Error: Misplaced colons!"},
        {"0:90", "Error: Seconds can't exceed 59!"},
        // A unit letter after a colon form means nothing and is not stored inside the seconds
        {"5:3M", "Error: Non-numeric input!"},
        {"5:30M", "Error: Non-numeric input!"},
        {"1:02:03s", "Error: Non-numeric input!"},
        // Beyond two hour digits
        {"100:00:00", "Error: Misplaced colons!"},
        {"~:", "Error: Misplaced colons!"},
        {":", "Error: Misplaced colons!"},
        {".", "Error: Misplaced or excessive decimals!"},
        {"~.", "Error: Misplaced or excessive decimals!"},
        {"~~", "Error: Non-numeric input!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float minutes = kUntouched;
        EXPECT_EQ(LogModel::ReformatTime(Q(c.text), minutes), Q(c.error));
        EXPECT_EQ(minutes, kUntouched);
    }
}

// Empty text is accepted, not refused: it returns empty text and writes 0 minutes.
TEST_F(TimeFormatsTest, ReformatTimeOfEmptyTextGivesZeroMinutes)
{
    float minutes = kUntouched;
    EXPECT_EQ(LogModel::ReformatTime(QString(), minutes), QString());
    EXPECT_EQ(minutes, 0.0f);
}

// Sweeps 1 + 9 + 81 + 729 + 6561 + 59049 = 66430 texts and checks the rule that holds for every
// text: an error writes nothing, and an accepted text writes finite minutes.
TEST_F(TimeFormatsTest, ReformatTimeSurvivesEveryShortText)
{
    // Every text of up to five characters over the characters the rules care about: no crash, no
    // read outside the text, and either an accepted time with its minutes or an error with none.
    const QString alphabet = QStringLiteral("0195:.~mx");
    QList<QString> texts{QString()};
    for (int length = 1; length <= 5; ++length) {
        QList<QString> longer;
        for (const QString& t : texts) {
            // texts holds every length built so far, so only those one character short are
            // extended; otherwise each round would add duplicates.
            if (t.size() == length - 1) {
                for (QChar c : alphabet)
                    longer.append(t + c);
            }
        }
        texts += longer;
    }
    for (const QString& text : texts) {
        float minutes = kUntouched;
        const QString result = LogModel::ReformatTime(text, minutes);
        if (result.startsWith(QLatin1String("Error: "))) {
            ASSERT_EQ(minutes, kUntouched) << text.toStdString();
        } else {
            ASSERT_NE(minutes, kUntouched) << text.toStdString();
            ASSERT_TRUE(std::isfinite(minutes)) << text.toStdString();
        }
    }
}

// Below 10 minutes the seconds show a tenth when there is one: 7.5083 minutes is 450.5 s, giving
// "7:30.5". Rounding can carry: 9.9995 gives "10:00" and 59.999 gives "1:00:00". From an hour on,
// the text takes the h:mm:ss form.
TEST_F(TimeFormatsTest, MakeTimeStringTable)
{
    struct Case
    {
        float minutes;
        const char* result;
    };
    const Case cases[] = {
        {0, "0:00"},
        {0.005f, "0:00.3"},
        {0.75f, "0:45"},
        {3.99f, "3:59.4"},
        {5, "5:00"},
        {7.5083f, "7:30.5"},
        {9.999f, "9:59.9"},
        {9.9995f, "10:00"},
        {12.5f, "12:30"},
        {12.9917f, "13:00"},
        {59.999f, "1:00:00"},
        {65, "1:05:00"},
        {125.5f, "2:05:30"},
        {1440.5f, "24:00:30"},
        {6000, "100:00:00"},
        {0.1f, "0:06"},
        {1.0f / 600, "0:00.1"},
        {10, "10:00"},
        {60, "1:00:00"},
        {600000, "10000:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(LogModel::MakeTimeString(c.minutes), Q(c.result));
    }
}

// Negative minutes keep their sign ("-5:30"). NaN and infinity both give "0:00", and a huge finite
// value still gives some text.
TEST_F(TimeFormatsTest, MakeTimeStringOfValuesNoCallerMeansToPass)
{
    EXPECT_EQ(LogModel::MakeTimeString(-5.5f), Q("-5:30"));
    EXPECT_EQ(LogModel::MakeTimeString(std::nanf("")), Q("0:00"));
    EXPECT_EQ(LogModel::MakeTimeString(INFINITY), Q("0:00"));
    EXPECT_FALSE(LogModel::MakeTimeString(3.0e38f).isEmpty());
}

// Reads a time text back and compares: the same text, minutes within what the text shows, and the
// minutes turned into the same text again.
struct RoundTrip
{
    // The number of values tried, which the test compares with its expected count so that a
    // changed loop bound shows.
    int checked = 0;
    int failed = 0;
    // Holds only the first failure, so that a broken conversion reports one readable case instead
    // of thousands.
    QString firstFailure;

    // One value passes when the text reads back unchanged, the minutes come back within the
    // tolerance, and the minutes read back make the same text again.
    void Check(float minutes, double tolerance)
    {
        ++checked;
        const QString text = LogModel::MakeTimeString(minutes);
        float back = kUntouched;
        const QString result = LogModel::ReformatTime(text, back);
        const bool ok = result == text && std::fabs(double(back) - double(minutes)) <= tolerance &&
                        LogModel::MakeTimeString(back) == text;
        // The post-increment compares the old count, so only the first failure writes its message.
        if (!ok && failed++ == 0)
            firstFailure = QStringLiteral("%1 -> %2 -> %3 (%4)").arg(minutes, 0, 'g', 9).arg(text, result).arg(back);
    }
};

// The first loop steps 1/1200 minute (0.05 s) for 12000 values; its tolerance is half a shown
// tenth plus float slack. The second runs quarters from 2400 up to 1439998 exclusive, which is
// 1437598 values, with half a second of tolerance.
TEST_F(TimeFormatsTest, MakeTimeStringIsReadBackUnchangedUpTo100Hours)
{
    RoundTrip trip;
    // Every tenth of a second below 10 minutes (shown to the tenth), with the values halfway
    // between tenths too.
    for (int twentieth = 0; twentieth < 10 * 60 * 20; ++twentieth)
        trip.Check(static_cast<float>(twentieth / 1200.0), 0.05 / 60 + 1e-5);
    // Every quarter of a second from 10 minutes to the last text below 100 hours (whole seconds).
    for (int quarter = 10 * 60 * 4; quarter < 100 * 3600 * 4 - 2; ++quarter)
        trip.Check(static_cast<float>(quarter / 240.0), 0.5 / 60 + 1e-3);
    EXPECT_EQ(trip.checked, 12000 + 1437598);
    EXPECT_EQ(trip.failed, 0) << trip.firstFailure.toStdString();
}

// MakeTimeString writes three hour digits from 100 hours on, and ReformatTime refuses them, so
// those texts cannot be read back.
TEST_F(TimeFormatsTest, TimesFromHundredHoursExceedTheTwoHourDigitsReformatTimeAccepts)
{
    float minutes = kUntouched;
    EXPECT_EQ(LogModel::MakeTimeString(5999.999f), Q("100:00:00"));
    EXPECT_EQ(LogModel::ReformatTime(Q("100:00:00"), minutes), Q("Error: Misplaced colons!"));
    EXPECT_EQ(minutes, kUntouched);
}

// Decimals of 0, 1 and 2 are accepted, while 3 or a negative count gives empty text. With 2
// decimals trailing zeros are dropped ("12.5", "12", "1" for 0.999), but with 1 they stay
// ("12.0"). -0.4 rounded to no decimals shows "0" without a sign.
TEST_F(TimeFormatsTest, RealNumberStringTable)
{
    struct Case
    {
        float number;
        int decimals;
        const char* result;
    };
    const Case cases[] = {
        {12.4f, 0, "12"},     {12.6f, 0, "13"},
        {1234.6f, 0, "1235"}, {12, 1, "12.0"},
        {12.5f, 1, "12.5"},   {12.5f, 2, "12.5"},
        {0.05f, 2, "0.05"},   {7, 3, ""},
        {0.4f, 0, "0"},       {0.25f, 2, "0.25"},
        {0, 2, "0"},          {12, 2, "12"},
        {5, 3, ""},           {5, -1, ""},
        {-3.25f, 2, "-3.25"}, {-0.4f, 0, "0"},
        {0, 1, "0.0"},        {1234567, 0, "1234567"},
        {6.2137f, 2, "6.21"}, {0.999f, 2, "1"},
        {59.9f, 1, "59.9"},   {1e20f, 0, "100000002004087734272"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " " << c.decimals);
        EXPECT_EQ(LogModel::RealNumberString(c.number, c.decimals), Q(c.result));
    }
}

TEST_F(TimeFormatsTest, CountDecimalsAndIsNumber)
{
    // CountDecimals accepts at most one point, and the empty text counts as acceptable.
    EXPECT_FALSE(LogModel::CountDecimals(Q("1.2.3")));
    EXPECT_TRUE(LogModel::CountDecimals(Q("1.2")));
    EXPECT_TRUE(LogModel::CountDecimals(QString()));

    struct Case
    {
        const char* text;
        bool number;
    };
    // IsNumber is checked on single characters, on the empty text and on two two-character texts,
    // whose expected results differ.
    const Case cases[] = {{".", true}, {"7", true},  {"0", true},   {"9", true},  {"a", false},
                          {"", false}, {"12", true}, {"95", false}, {"/", false}, {":", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LogModel::IsNumber(Q(c.text)), c.number);
    }
}

} // namespace
