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
    // One pass over the record's characters: the fields are short, and the views read every
    // selected entry's comment.
    const QChar* const begin = record.data();
    const QChar* const end = begin + record.size();
    const QChar* start = nullptr;
    int tabs = 0;
    for (const QChar* c = begin; c != end; ++c) {
        if (c->unicode() != u'\t')
            continue;
        if (++tabs == kCommentField)
            start = c + 1;
        else if (tabs == kCommentField + 1)
            return {start, c};
    }
    return start == nullptr ? QStringView() : QStringView(start, end);
}

qsizetype ValueStart(QStringView comment, QStringView key)
{
    const qsizetype m = key.size();
    const qsizetype n = comment.size();
    if (m == 0 || m > n)
        return -1;
    // The first character is looked for in both its cases, which passes over most of a comment
    // without folding it.
    const char16_t first = Folded(key[0]);
    const char16_t upper = QChar(first).toUpper().unicode();
    for (qsizetype at = 0; at + m <= n; ++at) {
        const char16_t c = comment[at].unicode();
        if (c != first && c != upper && (c < 128 || Folded(comment[at]) != first))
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
