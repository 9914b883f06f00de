#include "platform/TextCut.h"

#include <algorithm>

namespace {

bool IsBlank(QChar c)
{
    return c.isSpace();
}

} // namespace

QString TextCut::Mark()
{
    return {QChar(0x2026)};
}

QString TextCut::ToWidth(const QString& text, int room, const Width& width)
{
    if (width(text) <= room)
        return text;
    const QString mark = Mark();
    // The longest start that fits with the mark; widths grow with the length, so halving finds it
    // with few measurements, however long the text.
    qsizetype low = 0;
    qsizetype high = text.size() - 1;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (width(text.left(mid) + mark) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    // A character and the one after it belong together: a surrogate pair is one character.
    if (low > 0 && low < text.size() && text[low - 1].isHighSurrogate())
        --low;
    // Cut inside a word: when that word holds a digit, the whole word goes, so that no number
    // shows with digits missing.
    if (low > 0 && low < text.size() && !IsBlank(text[low - 1]) && !IsBlank(text[low])) {
        qsizetype start = low;
        while (start > 0 && !IsBlank(text[start - 1]))
            --start;
        qsizetype end = low;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        const QStringView word = QStringView(text).mid(start, end - start);
        if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); }))
            low = start;
    }
    QString cut = text.left(low);
    while (!cut.isEmpty() && IsBlank(cut.back()))
        cut.chop(1);
    return cut + mark;
}
