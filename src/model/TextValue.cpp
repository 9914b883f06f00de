#include "model/TextValue.h"

#include <charconv>
#include <limits>
#include <string>

double Val(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // Gather the run that can belong to a number and read it with std::from_chars, which knows only
    // "." as the decimal point whatever locale the program runs in: a log written in one country
    // reads the same in every other.
    std::string buf;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    bool digits = false;
    // Leading zeros carry no value, and however many there are they must not push the digits that
    // do out of reach.
    while (i < n && text[i] == u'0') {
        ++i;
        digits = true;
    }
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        buf += char(text[i++].unicode());
        digits = true;
    }
    if (buf.empty())
        buf += '0';
    if (i < n && text[i] == u'.') {
        buf += '.';
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            buf += char(text[i++].unicode());
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    bool negativeExponent = false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        const bool sign = j < n && (text[j] == u'-' || text[j] == u'+');
        if (sign)
            ++j;
        if (j < n && text[j] >= u'0' && text[j] <= u'9') {
            buf += 'e';
            if (sign && text[i + 1] == u'-') {
                buf += '-';
                negativeExponent = true;
            }
            while (j < n && text[j] >= u'0' && text[j] <= u'9')
                buf += char(text[j++].unicode());
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(buf.data(), buf.data() + buf.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

int IntVal(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long v = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9' && v < 1000000000LL)
        v = v * 10 + (text[i++].unicode() - u'0');
    return static_cast<int>(negative ? -v : v);
}

float FloatVal(QStringView text)
{
    const double value = Val(text);
    constexpr double largest = std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
