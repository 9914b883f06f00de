// The one HTTP request of the program against a web server of the test's own on 127.0.0.1: the
// answer's body whole, the deadline, refused connections, error statuses, redirects, the size limit
// and which addresses a request may go to at all.

#include "platform/Http.h"
#include "support/gui/LocalHttpServer.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <gtest/gtest.h>

namespace {

// Resolves a relative path against the server's base address, so "kovversion.cgi" lands on
// whatever port this test's server listens on; a path starting with "/" would replace the base
// path instead.
QUrl At(const LocalHttpServer& server, const char* path)
{
    return server.Address().resolved(QUrl(QString::fromLatin1(path)));
}

// The body must arrive unchanged: CR LF and a bare LF are both kept, and the non-ASCII bytes come
// out as the one character the expected text holds. The server's log also shows that exactly one
// GET was sent, for the resolved path, over HTTP/1.1.
TEST(Http, TheAnswerComesWholeAsUtf8TextWithItsLineBreaks)
{
    LocalHttpServer server;
    server.AnswerWith("Version 2.0, May 1, 2027\r\n\xe2\x84\xa2\n");
    const Platform::HttpReply reply = Platform::HttpGet(At(server, "kovversion.cgi"));
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.text, QStringLiteral("Version 2.0, May 1, 2027\r\n\u2122\n"));
    EXPECT_EQ(server.Requests(), QStringList{QStringLiteral("GET /kovversion.cgi HTTP/1.1")});
}

// Each case gets a fresh server, so no state left by one failure can reach the next. HttpGet is
// given a 300 ms deadline, far below the 5 s ceiling checked, so a request that hangs or waits out
// a longer deadline fails the timing check. Every failure must give ok false, empty text and a
// non-empty error.
TEST(Http, EveryFailureGivesAnEmptyReplyWithinTheDeadline)
{
    struct Case
    {
        const char* what;
        std::function<void(LocalHttpServer&)> arrange;
    };
    const Case cases[] = {
        {"never answers", [](LocalHttpServer& s) { s.NeverAnswer(); }},
        {"refused", [](LocalHttpServer& s) { s.Close(); }},
        {"not found",
         [](LocalHttpServer& s) { s.AnswerRaw("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nGone"); }},
        {"server error",
         [](LocalHttpServer& s) {
             s.AnswerRaw("HTTP/1.1 500 Oops\r\nContent-Length: 4\r\nConnection: close\r\n\r\nOops");
         }},
        {"not HTTP at all", [](LocalHttpServer& s) { s.AnswerRaw("hello\r\n"); }},
        {"cut off mid-body",
         [](LocalHttpServer& s) {
             // Content-Length promises 100 bytes but only three arrive before the server closes,
             // so a partial body must count as a failure and not come back as the text "abc".
             s.AnswerRaw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nabc");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server;
        c.arrange(server);
        QElapsedTimer elapsed;
        elapsed.start();
        const Platform::HttpReply reply = Platform::HttpGet(At(server, "kovversion.cgi"), 300);
        EXPECT_LT(elapsed.elapsed(), 5000);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.text, QString());
        EXPECT_FALSE(reply.error.isEmpty());
    }
}

// The body is three times kHttpMaxBody, yet the reply is still ok and its text is exactly
// kHttpMaxBody characters long. Going over the limit cuts the text; it does not turn the request
// into a failure.
TEST(Http, ABodyBeyondTheLimitIsCutAtTheLimit)
{
    LocalHttpServer server;
    server.AnswerWith(QByteArray(Platform::kHttpMaxBody * 3, 'v'));
    const Platform::HttpReply reply = Platform::HttpGet(At(server, "big"));
    EXPECT_TRUE(reply.ok) << reply.error.toStdString();
    EXPECT_EQ(reply.text, QString(Platform::kHttpMaxBody, u'v'));
}

// Builds a complete 302 answer with an empty body that points at the given Location.
QByteArray RedirectTo(const QByteArray& location)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// The exact error HttpGet must give for every redirect it refuses, both to another server and to a
// reserved ".invalid" name.
const QString kLeftTheServer = QStringLiteral("redirected to another server, which is not followed");

// A redirect is followed on the server asked, and nowhere else: not to another address of this
// computer (127.0.0.2), not to another port, not to another name for the same computer, not from
// plain HTTP to HTTPS. The other servers never hear of the request.
TEST(Http, ARedirectIsFollowedOnlyOnTheServerAsked)
{
    // "/new" always answers with the fixed body. The other paths answer with whatever the loop
    // last set through AnswerRaw, so "/old" gives that case's redirect.
    LocalHttpServer server;
    server.AnswerPathRaw("/new", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nmoved here");
    LocalHttpServer otherAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    otherAddress.AnswerWith("elsewhere");
    LocalHttpServer otherPort;
    otherPort.AnswerWith("elsewhere");
    // The main server's port as text, used to write absolute Locations that name this same host
    // and port.
    const QByteArray port = QByteArray::number(server.Address().port());
    struct Case
    {
        const char* what;
        QByteArray location;
        bool followed;
    };
    // The first three cases must be followed, including a scheme in capitals and an added query.
    // Each of the others differs from the asked server in scheme, host or port, or only in how the
    // host is written, and must stop with kLeftTheServer.
    const Case cases[] = {
        {"a path on the same server", "/new", true},
        {"the same server written whole", "http://127.0.0.1:" + port + "/new", true},
        {"the same server, letter case aside", "HTTP://127.0.0.1:" + port + "/new?x=1", true},
        {"another address of this computer", At(otherAddress, "new").toEncoded(), false},
        {"another port of this computer", At(otherPort, "new").toEncoded(), false},
        {"another name for this computer", "http://localhost:" + port + "/new", false},
        {"HTTPS on the same host and port", "https://127.0.0.1:" + port + "/new", false},
        {"an HTTPS server elsewhere", "https://127.0.0.2:" + otherAddress.Address().toEncoded().split(':').last(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.AnswerRaw(RedirectTo(c.location));
        const Platform::HttpReply reply = Platform::HttpGet(At(server, "old"), 3000);
        EXPECT_EQ(reply.ok, c.followed) << reply.error.toStdString();
        EXPECT_EQ(reply.text, c.followed ? QStringLiteral("moved here") : QString());
        if (!c.followed) {
            EXPECT_EQ(reply.error, kLeftTheServer);
        }
    }
    // Checked after all cases: the servers a redirect pointed to must have logged no request at
    // all. This shows the redirect is refused before any connection is made, not after their
    // answer is read.
    EXPECT_TRUE(otherAddress.Requests().isEmpty()) << otherAddress.Requests().join(u'|').toStdString();
    EXPECT_TRUE(otherPort.Requests().isEmpty()) << otherPort.Requests().join(u'|').toStdString();
}

// A redirect to a name under ".invalid" ends the request at once: the name is never looked up (a
// look-up would end in the network library's "host not found" instead).
TEST(Http, ARedirectToAReservedInvalidNameEndsTheRequestWithoutALookUp)
{
    // One server serves all three Locations, and each loop pass sets a new redirect. The names
    // differ in letter case, in a trailing dot and in being the bare name "invalid", and each must
    // be taken as the reserved domain.
    LocalHttpServer server;
    for (const char* location :
         {"https://strivelog.invalid/kovversion.cgi", "https://updates.STRIVELOG.invalid./x", "http://invalid/x"}) {
        SCOPED_TRACE(location);
        server.AnswerRaw(RedirectTo(location));
        const Platform::HttpReply reply = Platform::HttpGet(At(server, "old"), 3000);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.text, QString());
        EXPECT_EQ(reply.error, kLeftTheServer);
    }
}

TEST(Http, TheServerOfAnAddressIsItsSchemeHostAndPort)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"https://example.org/a", "https://EXAMPLE.org:443/b?c", true},
        {"https://example.org/a", "https://example.org./b", true},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b", true},
        {"http://127.0.0.1/a", "http://127.0.0.1:80/b", true},
        {"https://example.org/a", "http://example.org/a", false},
        {"https://example.org/a", "https://example.org:8443/a", false},
        {"https://example.org/a", "https://www.example.org/a", false},
        {"http://127.0.0.1:8080/a", "http://127.0.0.2:8080/a", false},
        {"http://127.0.0.1:8080/a", "http://localhost:8080/a", false},
        {"https://example.org/a", "/relative", false},
    };
    for (const auto& [a, b, same] : cases)
        EXPECT_EQ(Platform::SameServer(QUrl(QString::fromLatin1(a)), QUrl(QString::fromLatin1(b))), same)
            << a << " " << b;

    // ReachesNobody is true only when the host's last label, after any trailing dot is dropped, is
    // "invalid" in any letter case. "invalid.org" and "notinvalid" show that merely starting or
    // ending with the word is not enough.
    const std::pair<const char*, bool> names[] = {
        {"https://strivelog.invalid/", true}, {"https://A.B.INVALID/x", true},
        {"https://x.invalid./", true},        {"http://invalid/", true},
        {"https://invalid.org/", false},      {"https://example.org/", false},
        {"https://notinvalid/", false},
    };
    for (const auto& [url, nobody] : names)
        EXPECT_EQ(Platform::ReachesNobody(QUrl(QString::fromLatin1(url))), nobody) << url;
}

TEST(Http, OnlyHttpsOrPlainHttpToThisComputerIsUsed)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://strivelog.invalid/kovversion.cgi", true},
        {"HTTPS://Example.org:8443/x", true},
        {"http://127.0.0.1:8080/kovversion.cgi", true},
        {"http://localhost/x", true},
        {"http://[::1]:81/x", true},
        {"http://example.org/feedback.cgi?Email=a", false},
        {"http://127.0.0.1.example.org/x", false},
        {"http://10.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"https:///nohost", false},
        {"kovversion.cgi", false},
    };
    for (const auto& [url, safe] : cases)
        EXPECT_EQ(Platform::IsSafeAddress(QUrl(QString::fromLatin1(url))), safe) << url;

    // Not sent at all: no connection is even tried.
    const Platform::HttpReply reply =
        Platform::HttpGet(QUrl(QStringLiteral("http://strivelog.invalid/feedback.cgi?Message=hi")));
    // The URL is plain http to a non-local host, so it fails the address check. The error begins
    // "not sent" and not with the ".invalid" message tested below, which shows the address check
    // runs first.
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.text, QString());
    EXPECT_TRUE(reply.error.startsWith(QStringLiteral("not sent"))) << reply.error.toStdString();
    // What the user typed travels in the query and is never written into a message or the log.
    EXPECT_FALSE(reply.error.contains(QStringLiteral("Message=hi"))) << reply.error.toStdString();
}

// A build whose server nobody set up holds a name under ".invalid", which never exists: the request
// ends at once, without even a name lookup.
TEST(Http, AReservedInvalidNameIsNeverLookedUp)
{
    // All three spellings use https, so they pass IsSafeAddress and reach the ".invalid" check.
    // Its message names the server address that was never set at build time.
    for (const char* url :
         {"https://strivelog.invalid/kovversion.cgi", "https://STRIVELOG.INVALID/x", "https://strivelog.invalid./x"}) {
        const Platform::HttpReply reply = Platform::HttpGet(QUrl(QString::fromLatin1(url)));
        EXPECT_FALSE(reply.ok) << url;
        EXPECT_EQ(reply.text, QString()) << url;
        EXPECT_EQ(reply.error, QStringLiteral("the server could not be reached: no server address was set when the "
                                              "program was built"))
            << url;
    }
}

// ServerAddress is a base URL ending in "/", so ServerPage finds page names beneath it. The
// override here has no trailing slash, yet the page still lands under "/strivelog/" rather than
// replacing that last part of the path. Passing nullopt brings the built-in address back.
TEST(Http, TheServerAddressIsABaseThatPagesAreFoundUnder)
{
    // The built-in address reaches nobody in clear.
    const QUrl builtIn = Platform::ServerAddress();
    EXPECT_TRUE(Platform::IsSafeAddress(builtIn)) << builtIn.toString().toStdString();
    EXPECT_TRUE(builtIn.path().endsWith(u'/'));

    Platform::SetServerAddress(QUrl(QStringLiteral("http://127.0.0.1:8123/strivelog")));
    EXPECT_EQ(Platform::ServerPage(QStringLiteral("kovversion.cgi")),
              QUrl(QStringLiteral("http://127.0.0.1:8123/strivelog/kovversion.cgi")));
    Platform::SetServerAddress(std::nullopt);
    EXPECT_EQ(Platform::ServerAddress(), builtIn);
    // With no deadline given, HttpGet uses kHttpDeadline, and changing the address leaves that
    // default in place.
    EXPECT_EQ(Platform::HttpDeadline(), Platform::kHttpDeadline);
}

} // namespace
