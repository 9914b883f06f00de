// The version text and its two parts as the About window shows them.

#include "dialogs/VersionText.h"

#include <gtest/gtest.h>

TEST(VersionText, IsTheWordVersionTheNumberACommaABlankAndTheReleaseDate)
{
    const QString text = VersionText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Version ")));
    const VersionParts parts = SplitVersionText(text);
    EXPECT_EQ(parts.version + QStringLiteral(", ") + parts.date, text);
    EXPECT_FALSE(parts.date.isEmpty());
}

TEST(VersionText, IsCutAtItsFirstCommaOnly)
{
    struct Case
    {
        const char* text;
        const char* version;
        const char* date;
    };
    const Case cases[] = {
        // The date's own comma stays with the date.
        {"Version 1.0.0, December 14, 2026", "Version 1.0.0", "December 14, 2026"},
        {"Version 2.13.4, May 3, 1999", "Version 2.13.4", "May 3, 1999"},
        {"Version 1.0, ", "Version 1.0", ""},
        // No comma: all of it is the version, and there is no date.
        {"Version 1.0", "Version 1.0", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const VersionParts parts = SplitVersionText(QString::fromUtf8(c.text));
        EXPECT_EQ(parts.version, QString::fromUtf8(c.version)) << c.text;
        EXPECT_EQ(parts.date, QString::fromUtf8(c.date)) << c.text;
    }
}
