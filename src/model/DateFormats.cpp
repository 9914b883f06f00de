#include "model/Clock.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/TextValue.h"

#include <QRegularExpression>
#include <QStringView>
#include <optional>

// Dates inside the log are 8-character texts ("03/21/06" month first, "21/03/06" day first); these
// routines read them, normalise what the user types and count weeks. Days are counted as calendar
// days throughout (Date has no daylight-saving shift), so no date slips into the previous week.

namespace {

// Two-digit years 50 to 99 are 1950 to 1999, 00 to 49 are 2000 to 2049.
int FullYear(int twoDigitYear)
{
    return twoDigitYear < 50 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

struct DateParts
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// The parts of a date text: characters 1-2 and 4-5 in the log's order, the year from the last two
// characters. Nothing is checked; a short text gives zeros for the parts it lacks.
DateParts PartsOf(QStringView text, int dateFormat)
{
    const int first = IntVal(text.mid(0, 2));
    const int second = IntVal(text.mid(3, 2));
    DateParts parts;
    parts.year = FullYear(IntVal(text.right(2)));
    parts.month = dateFormat == 1 ? first : second;
    parts.day = dateFormat == 1 ? second : first;
    return parts;
}

// Days after 1 January 1950 of the first day of a week for the startWeek code: 1 Monday (2 January),
// 2 Saturday (7 January), anything else Sunday (1 January itself).
int StartWeekOffset(int startWeek)
{
    switch (startWeek) {
    case 1:
        return 1;
    case 2:
        return 6;
    default:
        return 0;
    }
}

// Writes a number of 0 to 99 with two digits.
char16_t* PutTwoDigits(char16_t* out, int value)
{
    *out++ = char16_t(u'0' + value / 10);
    *out++ = char16_t(u'0' + value % 10);
    return out;
}

// Writes a whole number in decimal, with a leading "0" below 10 when pad is set.
char16_t* PutNumber(char16_t* out, int value, bool pad)
{
    if (value >= 0 && value < 100) {
        if (value < 10) {
            if (pad)
                *out++ = u'0';
            *out++ = char16_t(u'0' + value);
            return out;
        }
        return PutTwoDigits(out, value);
    }
    const QString text = QString::number(value);
    for (QChar c : text)
        *out++ = c.unicode();
    return out;
}

// The last two characters of a year written in decimal ("06" for 2006).
char16_t* PutYearDigits(char16_t* out, int year)
{
    if (year >= 10 && year <= 9999)
        return PutTwoDigits(out, year % 100);
    const QString text = QString::number(year).right(2);
    for (QChar c : text)
        *out++ = c.unicode();
    return out;
}

// A date built whole, "mm/dd/yy" or "dd/mm/yy", whose three parts are written in the digits 0 to 9
// only. The numbers are read from each part's start, so a letter, a blank or a point after a
// digit would otherwise go unseen ("2o" read as 2, "4 " as 4) and be stored in the log as typed.
bool PartsAreDigits(QStringView built)
{
    for (qsizetype i = 0; i < built.size(); ++i) {
        if (i == 2 || i == 5)
            continue;
        if (built[i] < u'0' || built[i] > u'9')
            return false;
    }
    return true;
}

bool IsValidDate(const DateParts& parts)
{
    return parts.month >= 1 && parts.month <= 12 && parts.day >= 1 &&
           parts.day <= Date::DaysInMonth(parts.year, parts.month);
}

} // namespace

void LogModel::SetStartingDate(int startWeek)
{
    const Date start(1950, 1, 1, 0, 0, 0);
    Globals::startdate = start;
    Globals::adjustedStartDate = Date::FromDayNumber(start.DayNumber() + StartWeekOffset(startWeek));
}

void LogModel::SetFirstDisplayedWeek(int startWeek)
{
    Globals::firstDisplayedWeek = FirstDisplayedWeekOf(Date(), startWeek, Globals::numDisplayWeeks);
}

int LogModel::WeekNum(const QString& dateText)
{
    // Both days are midnights, so whole weeks are whole multiples of 7 calendar days. Before the week
    // model exists (no log read yet), count from the week start the log's preferences name.
    const int64_t startDay = Globals::adjustedStartDate
                                 ? Globals::adjustedStartDate->DayNumber()
                                 : Date::DayNumberOf(1950, 1, 1 + StartWeekOffset(Globals::prefs[Globals::kStartWeek]));
    const DateParts parts = PartsOf(dateText, Globals::prefs[Globals::kDateFormat]);
    const int64_t day = Date::DayNumberOf(parts.year, parts.month, parts.day);
    return static_cast<int>((day - startDay) / 7); // truncates toward zero
}

bool LogModel::CustomParseDate(const QString& dateText, Date& target)
{
    const DateParts parts = PartsOf(dateText, Globals::prefs[Globals::kDateFormat]);
    target.SetDate(parts.year, parts.month, parts.day);
    return true;
}

QString LogModel::ExpandDateString(const QString& dateText)
{
    const QStringView text(dateText);
    const int year = FullYear(IntVal(text.right(2)));
    QString result;
    result.reserve(text.size() + 2);
    result.append(text.left(qMax<qsizetype>(0, text.size() - 2)));
    result.append(QString::number(year));
    return result;
}

int LogModel::ReformatDate(const QString& text, bool reformat, QString& formatted)
{
    const QStringView t(text);
    const qsizetype n = t.size();

    // Positions count from 1; 0 means not found.
    const qsizetype p1 = t.indexOf(u'/') + 1;
    qsizetype p2 = 0;
    int code = 0;
    if (p1 > 0) {
        code = 1;
        if (p1 < n) {
            p2 = t.indexOf(u'/', p1) + 1;
            if (p2 > 0) {
                code = 2;
                if (p2 < n && t.indexOf(u'/', p2) >= 0)
                    code = 3;
            }
        }
    }
    if (!reformat || code == 0 || code == 3)
        return code;

    const int separators = code;
    char16_t built[16];
    char16_t* out = built;
    const auto put = [&out](QChar c) { *out++ = c.unicode(); };

    if (p1 == 2) {
        put(u'0');
        put(t[0]);
        put(u'/');
    } else if (p1 == 3) {
        put(t[0]);
        put(t[1]);
        put(u'/');
    } else {
        code = 4;
    }

    if (separators == 1 && code != 4) {
        code = 2;
        if (n == p1 + 1) {
            put(u'0');
            put(t[n - 1]);
            put(u'/');
        } else if (n == p1 + 2) {
            put(t[n - 2]);
            put(t[n - 1]);
            put(u'/');
        } else {
            code = 4;
        }
        if (code != 4)
            out = PutYearDigits(out, Clock::Now().date().year());
    } else if (separators == 2 && code != 4) {
        if (p2 == p1 + 2) {
            put(u'0');
            put(t[p1]);
            put(u'/');
        } else if (p2 == p1 + 3) {
            put(t[p1]);
            put(t[p1 + 1]);
            put(u'/');
        } else {
            code = 4;
        }
        if (code != 4) {
            if (n == p2 + 1) {
                put(u'0');
                put(t[n - 1]);
            } else if (n == p2 + 2) {
                put(t[n - 2]);
                put(t[n - 1]);
            } else {
                code = 4; // a four-digit year is a placement error too
            }
        }
    }

    const QStringView result(built, out - built);
    if (!Globals::skipDateFormatCheck) {
        // The check reads whatever was built, also after a placement error, so that an impossible
        // month or day is reported as such. A placement error keeps its own message when only its
        // characters are wrong.
        if (!IsValidDate(PartsOf(result, Globals::prefs[Globals::kDateFormat])) ||
            (code == 2 && !PartsAreDigits(result)))
            code = 5;
        // Only a date that passed may spare its text the next check. A refused one is checked
        // again however the field is left next (a click, Tab, the Enter button), until it is
        // put right: a date the user was told is wrong is never taken afterwards.
        if (code == 2)
            Globals::skipDateFormatCheck = true;
    }

    if (code < 4) {
        // Reuses the caller's buffer when it has room.
        formatted.resize(result.size());
        std::copy(result.begin(), result.end(), formatted.begin());
    }
    return code;
}

namespace {

// A date typed with its year in full ("12/11/2026") in the log's two-digit form ("12/11/26") when
// the two digits stand for that very year (1950 to 2049); nothing for any other text.
std::optional<QString> WithTwoDigitYear(const QString& text)
{
    static const QRegularExpression fullYear(QStringLiteral("^(\\d{1,2}/\\d{1,2}/)(\\d{4})$"));
    const QRegularExpressionMatch match = fullYear.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured(2).toInt();
    if (year < 1950 || year > 2049)
        return std::nullopt;
    return match.captured(1) + match.captured(2).right(2);
}

} // namespace

int LogModel::ReadTypedDate(const QString& typed, QString& normalised)
{
    const std::optional<QString> shortened = WithTwoDigitYear(typed);
    return ReformatDate(shortened.value_or(typed), true, normalised);
}

QString LogModel::ShortDate(const Date& date, bool pad)
{
    int year = 0, month = 0, day = 0;
    Date::CivilFromDayNumber(date.DayNumber(), year, month, day);
    char16_t buf[32];
    char16_t* out = buf;
    const bool monthFirst = Globals::prefs[Globals::kDateFormat] == 1;
    out = PutNumber(out, monthFirst ? month : day, pad);
    *out++ = u'/';
    out = PutNumber(out, monthFirst ? day : month, pad);
    *out++ = u'/';
    out = PutYearDigits(out, year);
    return QString(reinterpret_cast<const QChar*>(buf), out - buf);
}

QString LogModel::MonthDateString(const Date& date, bool fullYear)
{
    // The long date names the month either as its second word ("Tuesday, March 21, 2006") or its
    // third ("Tuesday, 21 March 2006"); the day number is the shorter of the two.
    const QString longDate = date.LongDate();
    const qsizetype b1 = longDate.indexOf(u' ');
    const qsizetype b2 = b1 < 0 ? -1 : longDate.indexOf(u' ', b1 + 1);
    const qsizetype b3 = b2 < 0 ? -1 : longDate.indexOf(u' ', b2 + 1);
    QStringView month;
    if (b3 >= 0 && b2 - b1 < b3 - b2)
        month = QStringView(longDate).mid(b2 + 1, b3 - b2 - 1);
    else if (b1 >= 0)
        month = QStringView(longDate).mid(b1 + 1, (b2 < 0 ? longDate.size() : b2) - b1 - 1);
    QString result;
    result.reserve(8);
    result.append(month.left(3));
    result.append(u' ');
    result.append(QStringView(longDate).right(fullYear ? 4 : 2));
    return result;
}
