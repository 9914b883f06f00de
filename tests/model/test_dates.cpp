/*
 * Tests the date helpers of LogModel against Globals and Clock. These cover week numbering from
 * the first log week, the first displayed week, parsing and expanding two-digit-year texts,
 * reformatting typed dates with their result codes, and short and month texts. Globals and Clock
 * are shared state, so the fixture resets Globals, selects month-first dates and fixes the clock
 * before each test. TearDown clears the clock override afterward. Several tests sweep every day
 * from 1950 to 2049 and compare with QDate.
 */
#include "model/Clock.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

namespace {

// Builds a QString from a UTF-8 literal, so case tables can stay plain char arrays.
QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

class DateFormatsTest : public testing::Test
{
protected:
    // Globals persist between tests, so every test starts from a reset state; date format 1 is
    // month-first, as the MM/dd/yy pattern paired with it below shows.
    void SetUp() override
    {
        Globals::Reset();
        Globals::prefs[Globals::kDateFormat] = 1;
        // Saturday 15 July 2006: ReformatDate fills a missing year from here, and the
        // displayed-week test counts back from it.
        Clock::SetNow(QDateTime(QDate(2006, 7, 15), QTime(10, 30)));
    }
    void TearDown() override { Clock::SetNow(std::nullopt); }
};

TEST_F(DateFormatsTest, FirstDisplayedWeekIsTheCurrentWeeksFirstDay)
{
    // Saturday 15 July 2006, 10:30
    struct Case
    {
        int startWeek;
        int weeks;
        int month, day;
    };
    // startWeek 1, 2 and 3 begin weeks on Monday, Saturday and Sunday. With one week shown, the
    // result is the current week's start: Monday 10, Saturday 15 (today) or Sunday 9 July. With
    // four weeks it steps back three more weeks, 21 days, to 19 or 18 June.
    for (const Case c :
         {Case{1, 1, 7, 10}, Case{2, 1, 7, 15}, Case{3, 1, 7, 9}, Case{1, 4, 6, 19}, Case{3, 4, 6, 18}}) {
        SCOPED_TRACE(testing::Message() << c.startWeek << " " << c.weeks);
        Globals::numDisplayWeeks = c.weeks;
        LogModel::SetFirstDisplayedWeek(c.startWeek);
        ASSERT_TRUE(Globals::firstDisplayedWeek);
        // Besides the day, the expectation pins the time to midnight.
        EXPECT_EQ(*Globals::firstDisplayedWeek, Date(2006, c.month, c.day, 0, 0, 0));
    }
}

TEST_F(DateFormatsTest, SetStartingDateMovesToTheFirstWeekStart)
{
    struct Case
    {
        int startWeek;
        int day; // of January 1950
    };
    // 1 January 1950 is a Sunday. A Monday start moves to the 2nd, a Saturday start to the 7th,
    // and a Sunday start stays on the 1st. The codes 0 and 9 fall back to Sunday. The unadjusted
    // start date stays 1 January either way.
    for (const Case c : {Case{1, 2}, Case{2, 7}, Case{3, 1}, Case{0, 1}, Case{9, 1}}) {
        SCOPED_TRACE(c.startWeek);
        LogModel::SetStartingDate(c.startWeek);
        ASSERT_TRUE(Globals::startdate && Globals::adjustedStartDate);
        EXPECT_EQ(*Globals::startdate, Date(1950, 1, 1, 0, 0, 0));
        EXPECT_EQ(*Globals::adjustedStartDate, Date(1950, 1, c.day, 0, 0, 0));
    }
    LogModel::SetStartingDate(1);
    EXPECT_EQ(Globals::adjustedStartDate->DayOfWeek(), 2); // Monday
    LogModel::SetStartingDate(2);
    EXPECT_EQ(Globals::adjustedStartDate->DayOfWeek(), 7); // Saturday
    LogModel::SetStartingDate(3);
    EXPECT_EQ(Globals::adjustedStartDate->DayOfWeek(), 1); // Sunday
}

TEST_F(DateFormatsTest, WeekNumExamples)
{
    struct Case
    {
        int startWeek;
        const char* date;
        int week;
    };
    // With a Monday start the first week begins on 2 January 1950. The 8th is still week 0, the
    // 9th is week 1, and the 1st, before the start, is also 0. 20 March 2006 is 20531 days after
    // that Monday, exactly 2933 weeks. The 26th stays in week 2933 and the 27th opens 2934.
    const Case cases[] = {
        {1, "01/02/50", 0},    {1, "01/08/50", 0},    {1, "01/09/50", 1},    {1, "01/01/50", 0}, {3, "01/01/50", 0},
        {3, "01/08/50", 1},    {2, "01/07/50", 0},    {2, "01/14/50", 1},    {2, "01/01/50", 0}, {2, "01/13/50", 0},
        {1, "03/20/06", 2933}, {1, "03/26/06", 2933}, {1, "03/27/06", 2934},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startWeek << " " << c.date);
        LogModel::SetStartingDate(c.startWeek);
        EXPECT_EQ(LogModel::WeekNum(Q(c.date)), c.week);
    }
}

// The week of a day counted independently: whole 7-day spans from the week-start day on or after
// 1 January 1950, truncated toward zero.
int ExpectedWeek(const QDate& day, int startWeek)
{
    // Same mapping as SetStartingDate: 1 is Monday, 2 is Saturday, any other value is Sunday.
    const int wanted = startWeek == 1 ? Qt::Monday : startWeek == 2 ? Qt::Saturday : Qt::Sunday;
    QDate start(1950, 1, 1);
    while (start.dayOfWeek() != wanted)
        start = start.addDays(1);
    // C++ integer division truncates toward zero, so a day just before the start, such as -1 / 7,
    // counts as week 0, matching WeekNum.
    return static_cast<int>((day.toJulianDay() - start.toJulianDay()) / 7);
}

TEST_F(DateFormatsTest, WeekNumOfEveryDayFrom1950To2049)
{
    for (int startWeek : {1, 2, 3}) {
        LogModel::SetStartingDate(startWeek);
        for (int dateFormat : {1, 2}) {
            Globals::prefs[Globals::kDateFormat] = dateFormat;
            // Two-digit years make WeekNum read 50–99 as the 1900s and 00–49 as the 2000s for the
            // sweep to match QDate.
            const QString pattern = dateFormat == 1 ? QStringLiteral("MM/dd/yy") : QStringLiteral("dd/MM/yy");
            int checked = 0;
            for (QDate day(1950, 1, 1); day <= QDate(2049, 12, 31); day = day.addDays(1)) {
                const QString text = day.toString(pattern);
                const int expected = ExpectedWeek(day, startWeek);
                ASSERT_EQ(LogModel::WeekNum(text), expected)
                    << text.toStdString() << " start " << startWeek << " format " << dateFormat;
                ++checked;
            }
            // 100 years of 365 days plus 25 leap days, from 1952 through 2048 with 2000 included.
            EXPECT_EQ(checked, 36525);
        }
    }
}

TEST_F(DateFormatsTest, WeekNumBeforeAnyLogCountsFromTheLogsWeekStart)
{
    // No SetStartingDate yet: nothing to dereference, weeks count from the week start in prefs.
    Globals::prefs[Globals::kStartWeek] = 1;
    // Weeks are read from prefs here, so with a Monday start 9 January 1950 is one week after
    // Monday the 2nd.
    EXPECT_EQ(LogModel::WeekNum(Q("01/09/50")), 1);
    Globals::prefs[Globals::kStartWeek] = 3;
    EXPECT_EQ(LogModel::WeekNum(Q("01/08/50")), 1);
}

TEST_F(DateFormatsTest, CustomParseDateKeepsTheTimeOfDay)
{
    struct Case
    {
        int dateFormat;
        const char* text;
        int year, month, day;
    };
    // Year 49 maps to 2049 and 50 to 1950; a four-digit year is read as written; format 3 reads
    // day-first like format 2, so 05/03/06 is 5 March.
    const Case cases[] = {
        {1, "02/29/08", 2008, 2, 29}, {1, "01/01/49", 2049, 1, 1},    {1, "01/01/50", 1950, 1, 1},
        {2, "21/03/06", 2006, 3, 21}, {1, "03/21/2006", 2006, 3, 21}, {1, "12/31/99", 1999, 12, 31},
        {3, "05/03/06", 2006, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Globals::prefs[Globals::kDateFormat] = c.dateFormat;
        // The target starts at 13:14:15 so the comparison proves that only the date is replaced
        // and the time of day is kept.
        Date target(1990, 6, 6, 13, 14, 15);
        EXPECT_TRUE(LogModel::CustomParseDate(Q(c.text), target));
        EXPECT_EQ(target, Date(c.year, c.month, c.day, 13, 14, 15));
    }
}

TEST_F(DateFormatsTest, CustomParseDateAgreesWithTheEntryListsDayNumbers)
{
    // The entry lists cache day numbers computed on their own; both must name the same day.
    for (int dateFormat : {1, 2}) {
        Globals::prefs[Globals::kDateFormat] = dateFormat;
        const QString pattern = dateFormat == 1 ? QStringLiteral("MM/dd/yy") : QStringLiteral("dd/MM/yy");
        // A 13-day stride keeps the sweep short while still landing on every weekday and day of
        // the month over the century.
        for (QDate day(1950, 1, 1); day <= QDate(2049, 12, 31); day = day.addDays(13)) {
            const QString text = day.toString(pattern);
            Date target(1904, 1, 1);
            // The text is expanded to a four-digit year first, and the parsed day must match the
            // number EntryList derives from the raw two-digit text.
            LogModel::CustomParseDate(LogModel::ExpandDateString(text), target);
            ASSERT_EQ(target.DayNumber(), EntryList::DayNumberOfText(text, dateFormat)) << text.toStdString();
            ASSERT_EQ(target, Date(day.year(), day.month(), day.day()));
        }
    }
}

TEST_F(DateFormatsTest, ShortAndMalformedTextsAreReadSafely)
{
    // These calls only need to return; CustomParseDate still reports true for empty, partial or
    // non-numeric text.
    for (const char* text : {"", "3", "/", "3/", "03/2", "ab/cd/ef", "//", "1"}) {
        SCOPED_TRACE(text);
        Date target(2000, 1, 1);
        EXPECT_TRUE(LogModel::CustomParseDate(Q(text), target));
        LogModel::SetStartingDate(1);
        (void)LogModel::WeekNum(Q(text));
        (void)LogModel::ExpandDateString(Q(text));
    }
}

TEST_F(DateFormatsTest, ExpandDateString)
{
    struct Case
    {
        const char* text;
        const char* expanded;
    };
    // Two-digit years use the same 50 pivot as parsing. A text without separators still gets a
    // year: "6" becomes "2006" and the empty text "2000".
    const Case cases[] = {{"03/21/06", "03/21/2006"},
                          {"12/31/99", "12/31/1999"},
                          {"01/01/49", "01/01/2049"},
                          {"01/01/50", "01/01/1950"},
                          {"21/03/06", "21/03/2006"},
                          {"6", "2006"},
                          {"", "2000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LogModel::ExpandDateString(Q(c.text)), Q(c.expanded));
    }
}

TEST_F(DateFormatsTest, ReformatDateMonthFirstIn2006)
{
    struct Case
    {
        const char* typed;
        int activeCode;
        const char* activeFormatted; // nullptr: left unchanged
        int skippedCode;
        const char* skippedFormatted;
    };
    // The check is on in the first code and text and skipped in the second. 2 means reformatted. 0
    // is for no "/", 3 for three or more. A year part that is empty or longer than two characters
    // gives 4 either way. A bad month or day part, a date that does not exist, or any character
    // besides 0–9 gives 5 with the check on. With the check skipped, a month or day part of wrong
    // length gives 4 and the rest is padded as typed. A missing year comes from the clock as "06".
    const Case cases[] = {
        {"3/5/06", 2, "03/05/06", 2, "03/05/06"},
        {"12/25/99", 2, "12/25/99", 2, "12/25/99"},
        {"3/5/6", 2, "03/05/06", 2, "03/05/06"},
        {"3/5", 2, "03/05/06", 2, "03/05/06"},
        {"12/25", 2, "12/25/06", 2, "12/25/06"},
        {"3/5/2006", 4, nullptr, 4, nullptr},
        {"1/2/345", 4, nullptr, 4, nullptr},
        {"123/4/06", 5, nullptr, 4, nullptr},
        {"3/", 5, nullptr, 4, nullptr},
        {"1/2/3/4", 3, nullptr, 3, nullptr},
        {"0305", 0, nullptr, 0, nullptr},
        {"2/29/04", 2, "02/29/04", 2, "02/29/04"},
        {"2/29/05", 5, nullptr, 2, "02/29/05"},
        {"4/31/06", 5, nullptr, 2, "04/31/06"},
        {"13/1/06", 5, nullptr, 2, "13/01/06"},
        {"4/15/06", 2, "04/15/06", 2, "04/15/06"},
        // Short and odd texts
        {"", 0, nullptr, 0, nullptr},
        {"/", 5, nullptr, 4, nullptr},
        {"//", 5, nullptr, 4, nullptr},
        {"3//", 5, nullptr, 4, nullptr},
        {"3/5/", 4, nullptr, 4, nullptr},
        {"/5/06", 5, nullptr, 4, nullptr},
        {"3/123", 5, nullptr, 4, nullptr},
        {"1/1/00", 2, "01/01/00", 2, "01/01/00"},
        {"12/31/49", 2, "12/31/49", 2, "12/31/49"},
        // Anything but the digits 0 to 9 in a part fails the check; a placement error stays one.
        {"06/15/2o", 5, nullptr, 2, "06/15/2o"},
        {"1a/1b/cc", 5, nullptr, 2, "1a/1b/cc"},
        {"3/6a", 5, nullptr, 2, "03/6a/06"},
        {"10/4 ", 5, nullptr, 2, "10/4 /06"},
        {"9 /3/87", 5, nullptr, 2, "9 /03/87"},
        {" 5/9", 5, nullptr, 2, " 5/09/06"},
        {"3/4.", 5, nullptr, 2, "03/4./06"},
        {"+3/5/06", 5, nullptr, 2, "+3/05/06"},
        {"3/5/0x", 5, nullptr, 2, "03/05/0x"},
        {"3/5a/2006", 4, nullptr, 4, nullptr},
        {"1a/1b/ccc", 4, nullptr, 4, nullptr},
    };
    // A sentinel shows whether ReformatDate wrote its output at all.
    const QString untouched = QStringLiteral("-");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        for (const bool skip : {false, true}) {
            // The flag is global and ReformatDate itself may change it, so it is set again before
            // every call.
            Globals::skipDateFormatCheck = skip;
            QString formatted = untouched;
            const int code = LogModel::ReformatDate(Q(c.typed), true, formatted);
            EXPECT_EQ(code, skip ? c.skippedCode : c.activeCode) << "skipped " << skip;
            const char* expected = skip ? c.skippedFormatted : c.activeFormatted;
            EXPECT_EQ(formatted, expected ? Q(expected) : untouched) << "skipped " << skip;
            // The check switches itself off only for a date it let through; a refused date is
            // checked again next time. Nothing switches it on again.
            EXPECT_EQ(Globals::skipDateFormatCheck, skip || code == 2) << "skipped " << skip;
        }
    }
}

TEST_F(DateFormatsTest, ReformatDateIgnoresTodaysDayOfTheMonth)
{
    // Today is set to month ends late at night: a typed date must not borrow today's day, and a
    // missing year comes from the clock. 2/29 fails in 2006 and passes in 2012.
    for (const QDate today : {QDate(2006, 1, 31), QDate(2006, 2, 28), QDate(2006, 3, 31), QDate(2006, 4, 30)}) {
        SCOPED_TRACE(today.toString().toStdString());
        Clock::SetNow(QDateTime(today, QTime(23, 59, 59)));
        Globals::skipDateFormatCheck = false;
        QString formatted;
        EXPECT_EQ(LogModel::ReformatDate(Q("4/15/06"), true, formatted), 2);
        EXPECT_EQ(formatted, Q("04/15/06"));
        // The successful call above switched the check off, so it is switched on again; the
        // refused 2/29 leaves it on for the next call.
        Globals::skipDateFormatCheck = false;
        EXPECT_EQ(LogModel::ReformatDate(Q("2/29"), true, formatted), 5); // 2006 is no leap year
        EXPECT_EQ(LogModel::ReformatDate(Q("4/15"), true, formatted), 2);
        EXPECT_EQ(formatted, Q("04/15/06"));
    }
    Clock::SetNow(QDateTime(QDate(2012, 3, 1), QTime(0, 0)));
    Globals::skipDateFormatCheck = false;
    QString formatted;
    EXPECT_EQ(LogModel::ReformatDate(Q("2/29"), true, formatted), 2);
    EXPECT_EQ(formatted, Q("02/29/12"));
}

TEST_F(DateFormatsTest, ReformatDateOnlyCountsWithoutReformat)
{
    struct Case
    {
        const char* typed;
        int code;
    };
    // Without reformatting, the code only counts "/" characters (0 to 3). Validity is not checked,
    // so "123/4/06" gives 2. The output and the flag stay untouched.
    for (const Case c : {Case{"0305", 0}, Case{"3/5", 1}, Case{"3/5/06", 2}, Case{"1/2/3/4", 3}, Case{"3/", 1},
                         Case{"3//", 2}, Case{"123/4/06", 2}}) {
        SCOPED_TRACE(c.typed);
        Globals::skipDateFormatCheck = false;
        QString formatted = QStringLiteral("-");
        EXPECT_EQ(LogModel::ReformatDate(Q(c.typed), false, formatted), c.code);
        EXPECT_EQ(formatted, Q("-"));
        EXPECT_FALSE(Globals::skipDateFormatCheck);
    }
}

TEST_F(DateFormatsTest, ReformatDateDayFirst)
{
    // Day-first: 3/21/06 is refused because 21 is read as the month.
    Globals::prefs[Globals::kDateFormat] = 2;
    Globals::skipDateFormatCheck = false;
    QString formatted;
    EXPECT_EQ(LogModel::ReformatDate(Q("21/3/06"), true, formatted), 2);
    EXPECT_EQ(formatted, Q("21/03/06"));
    Globals::skipDateFormatCheck = false;
    EXPECT_EQ(LogModel::ReformatDate(Q("3/21/06"), true, formatted), 5);
    Globals::skipDateFormatCheck = false;
    EXPECT_EQ(LogModel::ReformatDate(Q("29/2/04"), true, formatted), 2);
    EXPECT_EQ(formatted, Q("29/02/04"));
    struct Case
    {
        const char* typed;
        int code;
        const char* formatted; // nullptr: left unchanged
    };
    // Day-first takes the same rules: a missing year comes from the clock, and spaces, dots,
    // letters or a four-digit year are refused.
    for (const Case c : {Case{"15/6", 2, "15/06/06"}, Case{"15/06/06", 2, "15/06/06"}, Case{"15/06/2o", 5, nullptr},
                         Case{"1b/3/06", 5, nullptr}, Case{"15/6 ", 5, nullptr}, Case{"15/6.", 5, nullptr},
                         Case{" 4/3", 5, nullptr}, Case{"15/6a/2006", 4, nullptr}}) {
        SCOPED_TRACE(c.typed);
        Globals::skipDateFormatCheck = false;
        QString result = QStringLiteral("-");
        EXPECT_EQ(LogModel::ReformatDate(Q(c.typed), true, result), c.code);
        EXPECT_EQ(result, c.formatted != nullptr ? Q(c.formatted) : QStringLiteral("-"));
    }
    Date target(1904, 1, 1);
    // With format 2 the parser reads 21/03/06 day-first as 21 March.
    LogModel::CustomParseDate(Q("21/03/06"), target);
    EXPECT_EQ(target, Date(2006, 3, 21));
}

TEST_F(DateFormatsTest, ReformatDateIntoItsOwnText)
{
    // The date field passes its own text as both arguments.
    QString field = Q("3/5/6");
    // Input and output are the same QString, so the result must be built from the text as it was
    // before the call writes to it.
    EXPECT_EQ(LogModel::ReformatDate(field, true, field), 2);
    EXPECT_EQ(field, Q("03/05/06"));
}

TEST_F(DateFormatsTest, ReformatDateNeverReadsOutsideTheText)
{
    // Every text of up to seven characters made of a digit, a "/" and a letter: a valid code, and on
    // success an 8-character date with its separators in place.
    const QString alphabet = QStringLiteral("1/a");
    // Breadth-first growth over three characters gives every text up to length 7, 3280 in all.
    // Indexing instead of iterators stays valid while the list grows.
    QList<QString> texts{QString()};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i].size() < 7) {
            for (QChar c : alphabet)
                texts.append(texts[i] + c);
        }
    }
    for (const QString& text : texts) {
        for (const bool skip : {false, true}) {
            Globals::skipDateFormatCheck = skip;
            QString formatted = QStringLiteral("-");
            const int code = LogModel::ReformatDate(text, true, formatted);
            // Result codes run from 0 to 5.
            ASSERT_GE(code, 0);
            ASSERT_LE(code, 5);
            if (code == 2) {
                ASSERT_EQ(formatted.size(), 8) << text.toStdString();
                ASSERT_EQ(formatted[2], u'/');
                ASSERT_EQ(formatted[5], u'/');
            } else {
                ASSERT_EQ(formatted, QStringLiteral("-")) << text.toStdString();
            }
        }
    }
}

TEST_F(DateFormatsTest, ShortDate)
{
    struct Case
    {
        int dateFormat;
        bool pad;
        Date date;
        const char* text;
    };
    // Unpadded output drops leading zeros from month and day but never from the two-digit year
    // ("3/5/06"); format 3 writes day-first like format 2.
    const Case cases[] = {
        {1, true, Date(2006, 3, 5), "03/05/06"},   {1, false, Date(2006, 3, 5), "3/5/06"},
        {2, true, Date(2006, 3, 5), "05/03/06"},   {2, false, Date(2006, 3, 5), "5/3/06"},
        {1, true, Date(1999, 12, 25), "12/25/99"}, {1, false, Date(1999, 12, 25), "12/25/99"},
        {1, true, Date(2000, 1, 1), "01/01/00"},   {3, true, Date(2049, 11, 30), "30/11/49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Globals::prefs[Globals::kDateFormat] = c.dateFormat;
        EXPECT_EQ(LogModel::ShortDate(c.date, c.pad), Q(c.text));
    }
}

TEST_F(DateFormatsTest, MonthDateString)
{
    // false gives a two-digit year, true the full four digits.
    EXPECT_EQ(LogModel::MonthDateString(Date(2006, 3, 21), false), Q("Mar 06"));
    EXPECT_EQ(LogModel::MonthDateString(Date(2006, 3, 21), true), Q("Mar 2006"));
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 1; month <= 12; ++month) {
        // Days of one and two digits check that the month text does not depend on the day.
        for (int day : {1, 9, 10, 28}) {
            const Date date(1999, month, day);
            SCOPED_TRACE(date.LongDate().toStdString());
            EXPECT_EQ(LogModel::MonthDateString(date, true), Q(kMonths[month - 1]) + Q(" 1999"));
            EXPECT_EQ(LogModel::MonthDateString(date, false), Q(kMonths[month - 1]) + Q(" 99"));
        }
    }
}

} // namespace
