/*
 * Filters a server reply one code point at a time. The text is first turned into code points, the
 * Unicode line and paragraph separators become LF, and every other code point is copied only when
 * Kept allows it.
 */
#include "dialogs/ReplyText.h"

#include <QChar>
#include <QList>

namespace ReplyText {

namespace {

constexpr char32_t kZeroWidthNonJoiner = 0x200C;
constexpr char32_t kZeroWidthJoiner = 0x200D;

// Keeps TAB, LF, CR and the two joiners, and otherwise drops only the control, format and
// surrogate categories, so private-use and unassigned code points pass.
bool Kept(char32_t c)
{
    if (c == u'\t' || c == u'\n' || c == u'\r')
        return true;
    if (c == kZeroWidthNonJoiner || c == kZeroWidthJoiner)
        return true;
    const QChar::Category category = QChar::category(c);
    return category != QChar::Other_Control && category != QChar::Other_Format && category != QChar::Other_Surrogate;
}

} // namespace

QString Plain(QStringView reply)
{
    QString shown;
    shown.reserve(reply.size());
    // A lone surrogate reads as U+FFFD and is shown as such.
    const QList<uint> characters = reply.toUcs4();
    for (const uint character : characters) {
        const auto c = char32_t(character);
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            shown += QLatin1Char('\n');
        else if (Kept(c))
            shown += QStringView(QChar::fromUcs4(c));
    }
    return shown;
}

} // namespace ReplyText
