// What the feedback form sends: the check of its fields, the query with every value encoded on its
// own, the system's version, and the server's answer as the form shows it.

#include "dialogs/FeedbackRequest.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Only an empty field makes the form incomplete. A single blank fills a field, as the all-blanks
// case shows.
TEST(FeedbackRequest, AllThreeFieldsMustBeFilledAndBlanksCountAsFilled)
{
    struct Case
    {
        const char* email;
        const char* name;
        const char* message;
        bool complete;
    };
    const Case cases[] = {
        {"ann@example.org", "Ann", "Hello", true},
        {" ", " ", " ", true},
        {"", "Ann", "Hello", false},
        {"ann@example.org", "", "Hello", false},
        {"ann@example.org", "Ann", "", false},
        {"", "", "Hello", false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + "|" + c.name + "|" + c.message);
        const Feedback::Form form{QString::fromUtf8(c.email), QString::fromUtf8(c.name), QString::fromUtf8(c.message)};
        EXPECT_EQ(Feedback::IsComplete(form), c.complete);
    }
}

// From the cases: the digits before the first non-digit give up to three dot-separated numbers.
// Missing numbers become 0 ("4.19" gives "4.19.0"), leading zeros are dropped ("06.01.007" gives
// "6.1.7"), and any text that does not start with a number gives "0.0.0".
TEST(FeedbackRequest, TheSystemIsNamedByTheFirstThreeNumbersOfTheKernelRelease)
{
    struct Case
    {
        const char* release;
        const char* sent;
    };
    const Case cases[] = {
        {"6.1.0-18-amd64", "6.1.0"},
        {"5.15.153.1-microsoft-standard-WSL2", "5.15.153"},
        {"6.8.0", "6.8.0"},
        {"4.19", "4.19.0"},
        {"6", "6.0.0"},
        {"6.9-rc3", "6.9.0"},
        {"06.01.007", "6.1.7"},
        {"", "0.0.0"},
        {"unknown", "0.0.0"},
        {"Linux version 6.1.0 (debian-kernel@lists.debian.org)", "0.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        EXPECT_EQ(Feedback::OsText(QString::fromUtf8(c.release)), QString::fromUtf8(c.sent));
    }
}

// The query's parameters, split at "&" and decoded one by one.
QList<std::pair<QString, QString>> Parameters(const QByteArray& query)
{
    QList<std::pair<QString, QString>> parameters;
    for (const QByteArray& pair : query.split('&')) {
        // A piece with no "=" gives -1 here; left(-1) returns the whole piece and mid(0) returns
        // it again. The empty piece after the query's final "&" therefore becomes an empty name
        // with an empty value.
        const qsizetype equals = pair.indexOf('=');
        parameters.append({QString::fromUtf8(pair.left(equals)),
                           QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1)))});
    }
    return parameters;
}

TEST(FeedbackRequest, EachValueIsEncodedOnItsOwnInTheFixedOrderAndTheQueryEndsWithAnAmpersand)
{
    // Mixes characters that have a meaning in a query, a blank, line breaks, accented letters, a
    // CJK character and a character outside the Basic Multilingual Plane, which takes two UTF-16
    // units.
    const QString tricky = QStringLiteral("a&b=c?d%e+f g\nh\ri#j/k;l\u00e9\u00df\u4e2d\U0001F3C3");
    const Feedback::Form form{tricky + QStringLiteral("@mail"), tricky, tricky + QStringLiteral(" end")};
    const QByteArray query = Feedback::Query(
        form, Feedback::ProductText(QStringLiteral("Version 1.0.0, December 14, 2026")), QStringLiteral("6.1.0"));
    EXPECT_TRUE(query.startsWith("Email="));
    EXPECT_TRUE(query.endsWith("&"));
    // Nothing with a meaning in a query, and no blank or line break, is left as it is.
    for (const char c : {' ', '\n', '\r', '?', '#', '+', '/', ';'})
        EXPECT_FALSE(query.contains(c)) << int(c);
    // There are five of each because every one of the five values is followed by "&", and any "="
    // or "&" inside a value is percent-encoded (%3D, %26), so only the separators remain.
    EXPECT_EQ(query.count('&'), 5);
    EXPECT_EQ(query.count('='), 5);
    EXPECT_TRUE(query.contains("Name=a%26b%3Dc%3Fd%25e%2Bf%20g%0Ah%0Di%23j%2Fk%3Bl%C3%A9%C3%9F"));
    // ProductText puts the product name and a comma in front of the version text it is given.
    EXPECT_TRUE(query.contains("&Product=KOVX%2C%20Version%201.0.0%2C%20December%2014%2C%202026&"));
    EXPECT_TRUE(query.contains("&MacOS=6.1.0&"));

    const QList<std::pair<QString, QString>> parameters = Parameters(query);
    // Six pieces, not five, because the split also yields the empty piece after the trailing "&".
    ASSERT_EQ(parameters.size(), 6);
    EXPECT_EQ(parameters[0], std::make_pair(QStringLiteral("Email"), tricky + QStringLiteral("@mail")));
    EXPECT_EQ(parameters[1], std::make_pair(QStringLiteral("Name"), tricky));
    EXPECT_EQ(parameters[2],
              std::make_pair(QStringLiteral("Product"), QStringLiteral("KOVX, Version 1.0.0, December 14, 2026")));
    EXPECT_EQ(parameters[3], std::make_pair(QStringLiteral("MacOS"), QStringLiteral("6.1.0")));
    EXPECT_EQ(parameters[4], std::make_pair(QStringLiteral("Message"), tricky + QStringLiteral(" end")));
    EXPECT_EQ(parameters[5].first, QString()); // after the final "&"
}

// Replies are shown as they came, markup included. A reply longer than kMaxShownReply UTF-16 units
// is cut to that length and followed by U+2026. An empty reply is shown as a fixed confirmation.
TEST(FeedbackRequest, TheAnswerIsShownAsTextCutToASaneLength)
{
    struct Case
    {
        const char* what;
        QString reply;
        QString shown;
    };
    // Takes two UTF-16 units. Placed at index kMaxShownReply - 1, it crosses the limit, so the cut
    // drops both halves and the result is the limit minus one plus the ellipsis.
    const QString surrogatePair = QStringLiteral("\U0001F3C3");
    const Case cases[] = {
        {"a short answer", QStringLiteral("Thanks!"), QStringLiteral("Thanks!")},
        {"markup, as it came", QStringLiteral("<b>Thanks</b> <a href=x>more</a>"),
         QStringLiteral("<b>Thanks</b> <a href=x>more</a>")},
        {"exactly the limit", QString(Feedback::kMaxShownReply, u'x'), QString(Feedback::kMaxShownReply, u'x')},
        {"one over the limit", QString(Feedback::kMaxShownReply + 1, u'x'),
         QString(Feedback::kMaxShownReply, u'x') + QChar(0x2026)},
        {"a character cut in half is left out", QString(Feedback::kMaxShownReply - 1, u'x') + surrogatePair + u'y',
         QString(Feedback::kMaxShownReply - 1, u'x') + QChar(0x2026)},
        {"nothing: the feedback went off", QString(), QStringLiteral("Your feedback was sent.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Feedback::ShownReply(c.reply), c.shown);
    }
}

} // namespace
