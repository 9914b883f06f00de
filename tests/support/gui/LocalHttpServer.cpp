/*
 * The server listens from the constructor and serves only from Qt signals, so it answers only
 * while an event loop runs. Each accepted socket gets its own readyRead handler; Serve gathers the
 * socket's bytes until the headers end, records the request line once, then writes the answer for
 * the path or the common one and disconnects. Answer settings may change between requests and
 * apply to the next request served.
 */
#include "support/gui/LocalHttpServer.h"

#include <QHostAddress>
#include <gtest/gtest.h>

LocalHttpServer::LocalHttpServer(const QHostAddress& address) : host(address)
{
    // A failed listen fails the test but still builds the object; the port then reads 0.
    EXPECT_TRUE(server.listen(host)) << server.errorString().toStdString();
    port = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
        // Drains every pending connection, since one signal may stand for several.
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            sockets.append(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
        }
    });
    // Starts with an empty 200 OK, so an unscripted request still gets a well-formed answer.
    AnswerWith(QByteArray());
}

LocalHttpServer::~LocalHttpServer()
{
    // QPointer skips sockets already deleted; abort drops the rest at once.
    for (const QPointer<QTcpSocket>& socket : sockets)
        if (socket)
            socket->abort();
}

QUrl LocalHttpServer::Address() const
{
    return QUrl(QStringLiteral("http://%1:%2/").arg(host.toString()).arg(port));
}

void LocalHttpServer::AnswerWith(const QByteArray& body)
{
    // Content-Length counts bytes: "abc" gives 3. Connection: close matches the disconnect after
    // each answer.
    AnswerRaw("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void LocalHttpServer::AnswerRaw(const QByteArray& whole)
{
    response = whole;
    // A scripted answer ends any NeverAnswer.
    silent = false;
}

void LocalHttpServer::AnswerPathRaw(const QByteArray& path, const QByteArray& whole)
{
    pathResponses.insert(path, whole);
}

void LocalHttpServer::NeverAnswer()
{
    silent = true;
}

void LocalHttpServer::Close()
{
    server.close();
}

void LocalHttpServer::Serve(QTcpSocket* socket)
{
    // A request is whole once its headers have ended (the program sends GET requests only).
    QByteArray received = socket->property("received").toByteArray() + socket->readAll();
    // Bytes are kept on the socket itself because a request may arrive over several readyRead
    // signals.
    socket->setProperty("received", received);
    const qsizetype end = received.indexOf("\r\n\r\n");
    // served makes each socket answered at most once, whatever arrives later.
    if (end < 0 || socket->property("served").toBool())
        return;
    socket->setProperty("served", true);
    const QByteArray requestLine = received.left(received.indexOf("\r\n"));
    requests << QString::fromUtf8(requestLine);
    if (silent)
        return;
    // A request line without a second word yields an empty target, which gets the common answer.
    const QByteArray target = requestLine.split(' ').value(1);
    const qsizetype query = target.indexOf('?');
    // The query is cut off first, so "/new?x=1" gets the answer scripted for "/new".
    socket->write(pathResponses.value(query < 0 ? target : target.left(query), response));
    socket->disconnectFromHost();
}
