/*
 * Builds the server's addresses and performs one guarded, blocking GET. Addresses come from the
 * build-time base or a test override, always ending in "/", so ServerPage resolves names beneath
 * it. HttpGet first refuses unsafe or ".invalid" addresses without touching the network. Otherwise
 * it runs a request inside a local event loop, caps the body size, vets each redirect with
 * SameServer, IsSafeAddress and ReachesNobody, and aborts at the deadline. Flags set by the signal
 * handlers then decide which error, if any, the reply carries.
 */
#include "platform/Http.h"
#include "platform/WaitCursor.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#ifndef STRIVELOG_SERVER_URL
#define STRIVELOG_SERVER_URL "https://strivelog.invalid/"
#endif

namespace {

// Test overrides; while empty, the built-in base address and kHttpDeadline apply.
std::optional<QUrl> g_serverOverride;
std::optional<int> g_deadlineOverride;

QUrl WithTrailingSlash(QUrl url)
{
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
        url.setPath(path);
    }
    return url;
}

// A host name as the server is known by: letter case and a final "." do not make another host.
QString HostKey(const QUrl& url)
{
    QString host = url.host().toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host;
}

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QUrl Platform::ServerAddress()
{
    if (g_serverOverride)
        return WithTrailingSlash(*g_serverOverride);
    return WithTrailingSlash(QUrl(QStringLiteral(STRIVELOG_SERVER_URL)));
}

QUrl Platform::ServerPage(const QString& name)
{
    return ServerAddress().resolved(QUrl(name));
}

bool Platform::IsSafeAddress(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Any other scheme, an empty one included, is refused.
    return scheme == QLatin1String("http") && IsLoopbackHost(url.host());
}

bool Platform::ReachesNobody(const QUrl& url)
{
    const QString host = HostKey(url);
    return host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
}

bool Platform::SameServer(const QUrl& a, const QUrl& b)
{
    const QString scheme = a.scheme().toLower();
    if (scheme.isEmpty() || scheme != b.scheme().toLower() || HostKey(a).isEmpty() || HostKey(a) != HostKey(b))
        return false;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    return a.port(defaultPort) == b.port(defaultPort);
}

int Platform::HttpDeadline()
{
    return g_deadlineOverride.value_or(kHttpDeadline);
}

void Platform::SetServerAddress(std::optional<QUrl> address)
{
    g_serverOverride = std::move(address);
}

void Platform::SetHttpDeadline(std::optional<int> milliseconds)
{
    g_deadlineOverride = milliseconds;
}

Platform::HttpReply Platform::HttpGet(const QUrl& url, std::optional<int> deadlineMs)
{
    HttpReply result;
    if (!IsSafeAddress(url)) {
        // The query can hold what the user typed (the feedback form): it is never written out.
        result.error = QStringLiteral("not sent: only HTTPS, or plain HTTP to this computer, is used: ") +
                       url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        qWarning("Strivelog: %s", qUtf8Printable(result.error));
        return result;
    }

    // A name under ".invalid" is reserved never to exist (it is what a build whose server nobody set
    // up holds): not even looked up.
    if (ReachesNobody(url)) {
        result.error = QStringLiteral("the server could not be reached: no server address was set when the program "
                                      "was built");
        qWarning("Strivelog: %s", qUtf8Printable(result.error));
        return result;
    }

    // The wait cursor stays up for the whole request, the local loop included.
    const Platform::WaitCursor waitCursor;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Every redirect is looked at before anything is sent or looked up: one that leaves the server
    // asked ends the request.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Strivelog"));
    QNetworkReply* reply = manager.get(request);

    QByteArray body;
    bool cutShort = false;
    bool timedOut = false;
    bool unsafeRedirect = false;
    const auto readSome = [&] {
        if (cutShort || !reply->isOpen())
            return;
        // At most one byte beyond the cap is read, so that an overflow shows. With 65536 bytes
        // already held, read asks for 1 more; if it arrives the body is cut back to 65536 and the
        // transfer is aborted.
        body += reply->read(kHttpMaxBody + 1 - body.size());
        if (body.size() > kHttpMaxBody) {
            body.truncate(kHttpMaxBody);
            cutShort = true;
            // The abort makes the reply report an error; cutShort keeps that from counting as a
            // failure below.
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, readSome);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& target) {
        // Under UserVerifiedRedirectPolicy a redirect proceeds only once redirectAllowed is
        // emitted; aborting instead ends the request with unsafeRedirect set.
        if (SameServer(target, url) && IsSafeAddress(target) && !ReachesNobody(target)) {
            emit reply->redirectAllowed();
        } else {
            unsafeRedirect = true;
            reply->abort();
        }
    });

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A negative deadline becomes 0, a timer that fires as soon as the loop runs.
    deadline.start(std::max(0, deadlineMs.value_or(HttpDeadline())));
    // The interface is held: user input waits until the request is over; the network, timers and
    // painting go on.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    // The loop can end before the answer when the application is quitting: the request ends here.
    const bool interrupted = !reply->isFinished();
    if (interrupted)
        reply->abort();
    // Picks up any bytes still buffered when the loop ended; it does nothing once cutShort is set
    // or the reply is closed.
    readSome();

    // The status is 0 when no HTTP answer arrived. The checks run in priority order: a timeout
    // also aborts and so also raises a reply error, so it is tested first to give the more telling
    // message. A body cut at the cap still counts as ok under a 2xx status, because the abort's
    // error is ignored when cutShort is set.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut)
        result.error = QStringLiteral("no answer within the deadline");
    else if (interrupted)
        result.error = QStringLiteral("interrupted: the program is quitting");
    else if (unsafeRedirect)
        result.error = QStringLiteral("redirected to another server, which is not followed");
    else if (reply->error() != QNetworkReply::NoError && !cutShort)
        result.error = reply->errorString();
    else if (status < 200 || status > 299)
        result.error = QStringLiteral("the server answered with status ") + QString::number(status);
    else
        result.ok = true;

    // Text is kept only on success. A failure logs the address without its query or user info, as
    // the form's input can ride in the query.
    if (result.ok)
        result.text = QString::fromUtf8(body);
    else
        qWarning("Strivelog: request to %s failed: %s",
                 qUtf8Printable(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)), qUtf8Printable(result.error));
    return result;
}
