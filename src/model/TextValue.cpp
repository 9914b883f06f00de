#include "model/TextValue.h"

#include <cstdlib>
#include <string>

double Val(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // Copy the longest run that can belong to a number into a small buffer and let strtod read it.
    char buf[64];
    int len = 0;
    const auto put = [&](char c) {
        if (len < int(sizeof buf) - 1)
            buf[len++] = c;
    };
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        put(char(text[i++].unicode()));
    bool digits = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        put(char(text[i++].unicode()));
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        put('.');
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            put(char(text[i++].unicode()));
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            ++j;
        if (j < n && text[j] >= u'0' && text[j] <= u'9') {
            put('e');
            for (qsizetype k = i + 1; k < n; ++k) {
                const QChar c = text[k];
                if (k == i + 1 && (c == u'-' || c == u'+')) {
                    put(char(c.unicode()));
                    continue;
                }
                if (c < u'0' || c > u'9')
                    break;
                put(char(c.unicode()));
            }
        }
    }
    buf[len] = 0;
    return std::strtod(buf, nullptr);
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
