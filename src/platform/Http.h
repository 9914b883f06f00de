#pragma once

// The program's two small requests to its maker's web server (the version check and the feedback
// form) and the download page all start from one base address, fixed when the program is built
// (the CMake setting STRIVELOG_SERVER_URL). A build nobody configured points at a reserved name
// that reaches nobody, so no one's data goes anywhere by accident.
//
// HttpGet is synchronous, as the menu commands expect: it waits for the answer in a local event
// loop that handles no user input, and gives up at a hard deadline, so a server that never answers
// costs the user a few seconds, never the program.

#include <QString>
#include <QUrl>
#include <optional>

namespace Platform {

// The base address of the maker's web server, ending in "/".
QUrl ServerAddress();
// The page or script `name` on the maker's web server ("kovversion.cgi").
QUrl ServerPage(const QString& name);

// Whether a request may go to `url`: HTTPS to any host, or plain HTTP to this computer only (the
// loopback), so nothing the user typed ever crosses a network in clear.
bool IsSafeAddress(const QUrl& url);

// Whether `url` names a host under the reserved top-level name ".invalid", which never exists (a
// build whose server nobody set up holds one): such a name is never looked up.
bool ReachesNobody(const QUrl& url);

// Whether two addresses lie on the same server: the same scheme, host and port (a port left out is
// the scheme's own).
bool SameServer(const QUrl& a, const QUrl& b);

// How long a request may take, in milliseconds (10 seconds).
inline constexpr int kHttpDeadline = 10000;
// The most of a reply's body that is read; the rest is dropped.
inline constexpr qsizetype kHttpMaxBody = qsizetype(64) * 1024;

struct HttpReply
{
    bool ok = false; // a 2xx answer arrived in time
    QString text;    // its body as UTF-8 text (at most kHttpMaxBody bytes); empty whenever ok is false
    QString error;   // why not, in plain words, for the log
};

// GET `url` and wait for the whole answer, at most `deadlineMs` milliseconds (HttpDeadline() when
// not given). A redirect is followed only on the server asked (the same scheme, host and port), so
// what a request carries never goes to another computer, nor to another program on this one. An
// unsafe address, a name under ".invalid" (answered at once, without a look-up), a refused
// connection, a redirect to another server, an error status or the deadline give a reply that is
// not ok and has no text.
HttpReply HttpGet(const QUrl& url, std::optional<int> deadlineMs = std::nullopt);

// The deadline requests use: kHttpDeadline unless a test set another.
int HttpDeadline();

// Tests only: point the program at a server of their own (plain HTTP on 127.0.0.1) and shorten the
// deadline; nullopt goes back to the built-in values.
void SetServerAddress(std::optional<QUrl> address);
void SetHttpDeadline(std::optional<int> milliseconds);

} // namespace Platform
