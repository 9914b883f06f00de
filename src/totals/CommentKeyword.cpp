#include "totals/CommentKeyword.h"

namespace CommentKeyword {

namespace {

constexpr int kCommentField = 6;

// One character folded for a comparison that ignores letter case; plain ASCII without a table.
char16_t Folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
    return c.toCaseFolded().unicode();
}

} // namespace

QStringView CommentOf(QStringView record)
{
    qsizetype start = 0;
    for (int field = 0; field < kCommentField; ++field) {
        const qsizetype tab = record.indexOf(u'\t', start);
        if (tab < 0)
            return {};
        start = tab + 1;
    }
    const qsizetype end = record.indexOf(u'\t', start);
    return end < 0 ? record.mid(start) : record.mid(start, end - start);
}

qsizetype ValueStart(QStringView comment, QStringView key)
{
    const qsizetype m = key.size();
    const qsizetype n = comment.size();
    if (m == 0 || m > n)
        return -1;
    const char16_t first = Folded(key[0]);
    for (qsizetype at = 0; at + m <= n; ++at) {
        if (Folded(comment[at]) != first)
            continue;
        if (at > 0 && comment[at - 1].isLetterOrNumber())
            continue;
        qsizetype k = 1;
        while (k < m && Folded(comment[at + k]) == Folded(key[k]))
            ++k;
        if (k == m)
            return at + m;
    }
    return -1;
}

} // namespace CommentKeyword
