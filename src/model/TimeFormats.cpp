#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/TextValue.h"

#include <QStringView>
#include <cmath>
#include <cstdint>

// Time texts ("1:23:45", "5:30.5", "~45:00") and the number texts of distances, speeds and totals.
// These run for every row of every list and every total, so they avoid building throwaway strings:
// a text that is already in its normal form is handed back as it came.

namespace {

const QString kMisplacedColons = QStringLiteral("Error: Misplaced colons!");
const QString kMisplacedDecimals = QStringLiteral("Error: Misplaced or excessive decimals!");
const QString kNonNumeric = QStringLiteral("Error: Non-numeric input!");
const QString kSecondsTooLarge = QStringLiteral("Error: Seconds can't exceed 59!");
const QString kMinutesTooLarge = QStringLiteral("Error: Minutes can't exceed 59!");
const QString kTooManyNumbers = QStringLiteral("Error: Too many numbers!");
const QString kTooManyMinuteDigits = QStringLiteral("Error: Too many digits in minutes input!");
const QString kTooManySecondDigits = QStringLiteral("Error: Too many digits in seconds input!");

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The value of a time part, which by the time it is read holds only digits and at most one ".".
// Up to 18 digits are read exactly (one rounding, as a decimal conversion would make); longer
// parts go the general way.
double PartValue(QStringView part)
{
    uint64_t mantissa = 0;
    int digits = 0;
    int fraction = -1;
    for (QChar c : part) {
        if (IsDigit(c)) {
            if (++digits > 18)
                return Val(part);
            mantissa = mantissa * 10 + (c.unicode() - u'0');
            if (fraction >= 0)
                ++fraction;
        } else if (c == u'.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    static constexpr double kPowers[] = {1,    10,   100,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return double(mantissa) / kPowers[fraction > 0 ? fraction : 0];
}

// A minutes part above 60, or 60 with any seconds, is refused (60:00 passes).
bool MinutesTooLarge(double minutes, double seconds)
{
    return minutes > 60 || (minutes == 60 && seconds != 0);
}

// "Too many digits in seconds input": without a decimal point more than two characters, with one a
// point at the fourth character or later.
bool TooManySecondDigits(QStringView seconds)
{
    const qsizetype dot = seconds.indexOf(u'.');
    return dot < 0 ? seconds.size() > 2 : dot >= 3;
}

// The checks of both colon forms, in their order; nullptr when the parts pass.
const QString* ColonFormError(double minuteValue, double secondValue, QStringView seconds)
{
    if (MinutesTooLarge(minuteValue, secondValue))
        return &kMinutesTooLarge;
    if (secondValue >= 60)
        return &kSecondsTooLarge;
    if (TooManySecondDigits(seconds))
        return &kTooManySecondDigits;
    return nullptr;
}

bool IsSuffixLetter(QChar c)
{
    switch (c.unicode()) {
    case u'M':
    case u'm':
    case u'H':
    case u'h':
    case u'S':
    case u's':
        return true;
    default:
        return false;
    }
}

// Writes a whole number in decimal.
char16_t* PutInteger(char16_t* out, uint64_t value)
{
    char16_t digits[24];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// The number patterns "#" (0 decimals), "#.0" (1) and "#.##" (2): at least one whole digit, no
// thousands separators, halves rounded away from zero, and a point that would end the text left out.
// out must have room for 64 characters.
char16_t* PutFixed(char16_t* out, double number, int decimals)
{
    static constexpr int kScale[] = {1, 10, 100};
    if (!std::isfinite(number) || std::fabs(number) >= 1e15) {
        // Beyond the exact integer range; values this large are never rounded at the last digit.
        QString text = QString::number(number, 'f', decimals);
        if (decimals == 2) {
            while (text.endsWith(u'0') && text.contains(u'.'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        for (QChar c : QStringView(text).left(60))
            *out++ = c.unicode();
        return out;
    }
    const auto scaled = static_cast<uint64_t>(std::llround(std::fabs(number) * kScale[decimals]));
    if (number < 0 && scaled != 0)
        *out++ = u'-';
    out = PutInteger(out, scaled / kScale[decimals]);
    const int fraction = static_cast<int>(scaled % kScale[decimals]);
    if (decimals == 1) {
        *out++ = u'.';
        *out++ = char16_t(u'0' + fraction);
    } else if (decimals == 2 && fraction != 0) {
        *out++ = u'.';
        *out++ = char16_t(u'0' + fraction / 10);
        if (fraction % 10 != 0)
            *out++ = char16_t(u'0' + fraction % 10);
    }
    return out;
}

// A short text made in one allocation, with room for at most the capacity it was given.
class TextBuilder
{
public:
    explicit TextBuilder(qsizetype capacity) : text_(capacity, Qt::Uninitialized), out_(text_.data()) {}
    TextBuilder& operator<<(QChar c)
    {
        *out_++ = c;
        return *this;
    }
    TextBuilder& operator<<(QStringView part)
    {
        out_ = std::copy(part.begin(), part.end(), out_);
        return *this;
    }
    QString Take()
    {
        text_.truncate(out_ - text_.constData());
        return std::move(text_);
    }

private:
    QString text_;
    QChar* out_;
};

QString FromBuffer(const char16_t* begin, const char16_t* end)
{
    return QString(reinterpret_cast<const QChar*>(begin), end - begin);
}

} // namespace

QString LogModel::ReformatTime(const QString& timeText, float& minutes)
{
    if (timeText.isEmpty()) {
        minutes = 0;
        return {};
    }

    const bool marked = timeText.front() == u'~';
    const QStringView work = QStringView(timeText).mid(marked ? 1 : 0);
    const qsizetype n = work.size();

    // One pass finds the first three colons and the first two points (positions count from 1 in the
    // work text, 0 means none) and whether any character other than a digit, ":" or "." comes
    // before the last one.
    qsizetype colon[3] = {0, 0, 0};
    int colons = 0;
    qsizetype p = 0;
    bool secondPoint = false;
    bool otherBeforeLast = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = work[i];
        if (IsDigit(c))
            continue;
        if (c == u':') {
            if (colons < 3)
                colon[colons++] = i + 1;
        } else if (c == u'.') {
            if (p == 0)
                p = i + 1;
            else
                secondPoint = true;
        } else if (i < n - 1) {
            otherBeforeLast = true;
        }
    }
    const qsizetype c1 = colon[0];
    const qsizetype c2 = colon[1];
    const qsizetype c3 = colon[2];
    const bool badDecimals = p > 0 && (p == n || secondPoint || (c1 > 0 && p < c1));

    if (colons == 3 || c1 == 1 || c1 > 3 || (c2 > 0 && c2 - c1 == 1) || (c3 > 0 && c3 - c2 == 1))
        return kMisplacedColons;
    if (badDecimals)
        return kMisplacedDecimals;
    if (n > 0) {
        const QChar last = work[n - 1];
        // The unit letters M, H and S only mean something after a bare number; after a colon form
        // no rule reads them, so they are refused rather than stored inside the seconds.
        const bool lastOk = IsDigit(last) || last == u':' || last == u'.' || (colons == 0 && IsSuffixLetter(last));
        if (otherBeforeLast || !lastOk)
            return kNonNumeric;
    }

    if (colons == 0 && n > 0 && IsSuffixLetter(work[n - 1])) {
        // Minutes, seconds or hours typed with their letter; the number is taken as typed and the
        // minutes stay 0 until the rewritten text is read again.
        const QStringView number = work.left(n - 1);
        TextBuilder result(n + 6);
        switch (work[n - 1].unicode()) {
        case u'M':
        case u'm':
            result << u'~' << number << u":00";
            break;
        case u'S':
        case u's':
            result << u"0:" << number;
            break;
        default:
            result << u'~' << number << u":00:00";
            break;
        }
        minutes = 0;
        return result.Take();
    }

    if (colons == 0) {
        // Digits only: the last two digits (with any decimals) are seconds, the two before them
        // minutes and up to two more hours.
        const qsizetype start = p == 0 ? qMax<qsizetype>(0, n - 2) : qMax<qsizetype>(0, p - 3);
        const QStringView seconds = work.mid(start);
        const QStringView rest = work.left(start);
        const double secondValue = PartValue(seconds);
        if (secondValue >= 60)
            return kSecondsTooLarge;
        if (rest.size() > 4)
            return kTooManyNumbers;
        const QStringView hours = rest.size() > 2 ? rest.left(rest.size() - 2) : QStringView();
        const QStringView minutePart = rest.size() > 2 ? rest.right(2) : rest;
        const double minuteValue = PartValue(minutePart);
        if (MinutesTooLarge(minuteValue, secondValue))
            return kMinutesTooLarge;

        TextBuilder result(n + 4);
        if (marked)
            result << u'~';
        if (rest.isEmpty()) {
            result << u"0:";
        } else {
            if (!hours.isEmpty())
                result << hours << u':';
            result << minutePart << u':';
        }
        result << seconds;
        minutes = static_cast<float>(PartValue(hours) * 60 + minuteValue + secondValue / 60);
        return result.Take();
    }

    if (colons == 1) {
        // Minutes as typed (05:30 stays 05:30), seconds padded to two whole digits.
        const QStringView minutePart = work.left(c1 - 1);
        const QStringView seconds = work.mid(c1);
        const double minuteValue = PartValue(minutePart);
        const double secondValue = PartValue(seconds);
        if (const QString* error = ColonFormError(minuteValue, secondValue, seconds))
            return *error;
        const qsizetype dot = seconds.indexOf(u'.');
        const bool padSeconds = dot == 1 || (dot < 0 && seconds.size() == 1);
        minutes = static_cast<float>(minuteValue + secondValue / 60);
        if (!padSeconds)
            return timeText; // already in its normal form
        TextBuilder result(n + 2);
        if (marked)
            result << u'~';
        result << minutePart << u":0" << seconds;
        return result.Take();
    }

    // Two colons: hours, minutes of two digits, seconds.
    const QStringView hours = work.left(c1 - 1);
    const QStringView minutePart = work.mid(c1, c2 - c1 - 1);
    const QStringView seconds = work.mid(c2);
    if (minutePart.size() > 2)
        return kTooManyMinuteDigits;
    const double minuteValue = PartValue(minutePart);
    const double secondValue = PartValue(seconds);
    if (const QString* error = ColonFormError(minuteValue, secondValue, seconds))
        return *error;
    const bool padMinutes = minutePart.size() == 1;
    const bool padSeconds = seconds.size() == 1;
    minutes = static_cast<float>(PartValue(hours) * 60 + minuteValue + secondValue / 60);
    if (!padMinutes && !padSeconds)
        return timeText; // already in its normal form
    TextBuilder result(n + 3);
    if (marked)
        result << u'~';
    result << hours << u':';
    if (padMinutes)
        result << u'0';
    result << minutePart << u':';
    if (padSeconds)
        result << u'0';
    result << seconds;
    return result.Take();
}

QString LogModel::MakeTimeString(float minutes)
{
    if (!std::isfinite(minutes))
        return QStringLiteral("0:00");

    char16_t buf[160];
    char16_t* out = buf;
    // No caller means to pass a negative time; should one come, it shows with its sign rather
    // than as a wrong positive time.
    if (minutes < 0) {
        *out++ = u'-';
        minutes = -minutes;
    }

    // Whole hours and minutes are split off in double precision, so a value just below a whole
    // hour never yields a negative remainder.
    const double total = minutes;
    double hours = std::trunc(total / 60);
    const double remainder = total - hours * 60;
    int wholeMinutes = qBound(0, static_cast<int>(remainder), 59);
    auto seconds = static_cast<float>((remainder - wholeMinutes) * 60);

    // Tenths of a second below ten minutes, whole seconds from there on.
    seconds = static_cast<float>(std::trunc(seconds * 10.0f + 0.5f)) / 10.0f;
    if (wholeMinutes > 9 || hours > 0)
        seconds = std::floor(seconds + 0.5f);
    if (seconds >= 60) {
        seconds -= 60;
        if (++wholeMinutes == 60) {
            wholeMinutes = 0;
            hours += 1;
        }
    }

    if (hours > 0) {
        if (hours < 1e15) {
            out = PutInteger(out, static_cast<uint64_t>(hours));
        } else {
            const QString text = QString::number(hours, 'f', 0);
            for (QChar c : QStringView(text).left(60))
                *out++ = c.unicode();
        }
        *out++ = u':';
        *out++ = char16_t(u'0' + wholeMinutes / 10);
        *out++ = char16_t(u'0' + wholeMinutes % 10);
    } else {
        out = PutInteger(out, static_cast<uint64_t>(wholeMinutes));
    }
    *out++ = u':';
    if (seconds < 10)
        *out++ = u'0';
    out = PutFixed(out, seconds, wholeMinutes > 9 || hours > 0 ? 0 : 1);
    if (out - buf >= 2 && out[-2] == u'.' && out[-1] == u'0')
        out -= 2;
    return FromBuffer(buf, out);
}

QString LogModel::RealNumberString(float number, int decimals)
{
    if (decimals < 0 || decimals > 2)
        return {};
    char16_t buf[64];
    return FromBuffer(buf, PutFixed(buf, number, decimals));
}

bool LogModel::CountDecimals(const QString& text)
{
    return text.count(u'.') < 2;
}

bool LogModel::IsNumber(const QString& character)
{
    // A text comparison, as the entry form has always made it: callers pass one character.
    return (character >= QLatin1String("0") && character <= QLatin1String("9")) || character == Globals::decimalChar;
}
