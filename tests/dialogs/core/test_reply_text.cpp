// The plain text shown from a server's reply: no control or invisible formatting character can
// reorder, hide or restyle what the program's own message says.

#include "dialogs/ReplyText.h"

#include <gtest/gtest.h>

namespace {

// Table-driven check of ReplyText::Plain, the filter applied to a server's reply before display.
// The cases show that C0 and C1 controls, DEL, direction embeddings, overrides, isolates and
// marks, the zero-width space, byte-order mark, soft hyphen and tag characters are dropped, while
// CR, LF and TAB stay. U+2028 and U+2029 become LF, and joiners and letters of any script stay. A
// lone surrogate becomes U+FFFD, and a null string gives an empty one. In the escape-sequence case
// only the ESC character goes; the "[31m" after it stays as text.
TEST(ReplyText, ControlsAndDirectionCharactersAreDroppedLineBreaksAndTabsStay)
{
    const struct
    {
        const char* what;
        QString reply;
        QString shown;
    } cases[] = {
        {"plain text", QStringLiteral("Version 1.1.0, March 1, 2027"), QStringLiteral("Version 1.1.0, March 1, 2027")},
        {"line breaks and a TAB", QStringLiteral("a\r\nb\nc\rd\te"), QStringLiteral("a\r\nb\nc\rd\te")},
        {"right-to-left override", QStringLiteral("Thanks \u202Eereh kcilc"), QStringLiteral("Thanks ereh kcilc")},
        {"embeddings, isolates, marks and the pop",
         QStringLiteral("\u202Aa\u202Bb\u202Cc\u202Dd\u2066e\u2067f\u2068g\u2069h\u200Ei\u200Fj\u061Ck"),
         QStringLiteral("abcdefghijk")},
        {"C0 controls, DEL and C1 controls", QStringLiteral("a\u0000b\u0007c\u001B[31md\u007Fe\u0085f\u009Bg"),
         QStringLiteral("ab"
                        "c[31mdefg")},
        {"zero-width space, byte-order mark, soft hyphen", QStringLiteral("\uFEFFa\u200Bb\u00ADc"),
         QStringLiteral("abc")},
        {"line and paragraph separators become line breaks", QStringLiteral("a\u2028b\u2029c"),
         QStringLiteral("a\nb\nc")},
        {"joiners stay", QStringLiteral("\U0001F469\u200D\U0001F4BB \u0645\u200C\u0627"),
         QStringLiteral("\U0001F469\u200D\U0001F4BB \u0645\u200C\u0627")},
        {"letters of every script stay", QStringLiteral("\u00c5sa \u4e2d \u05e9\u05dc\u05d5\u05dd"),
         QStringLiteral("\u00c5sa \u4e2d \u05e9\u05dc\u05d5\u05dd")},
        {"tag characters outside the basic plane", QStringLiteral("a\U000E0041\U000E007Fb"), QStringLiteral("ab")},
        {"a lone surrogate", QString(QChar(0xD800)) + QStringLiteral("a"), QStringLiteral("\uFFFDa")},
        {"nothing", QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyText::Plain(c.reply), c.shown) << c.what;
}

} // namespace
