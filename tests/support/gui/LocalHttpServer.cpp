#include "support/gui/LocalHttpServer.h"

#include <QHostAddress>
#include <gtest/gtest.h>

LocalHttpServer::LocalHttpServer()
{
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost)) << server.errorString().toStdString();
    port = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            sockets.append(socket);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
        }
    });
    AnswerWith(QByteArray());
}

LocalHttpServer::~LocalHttpServer()
{
    for (const QPointer<QTcpSocket>& socket : sockets)
        if (socket)
            socket->abort();
}

QUrl LocalHttpServer::Address() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
}

void LocalHttpServer::AnswerWith(const QByteArray& body)
{
    AnswerRaw("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void LocalHttpServer::AnswerRaw(const QByteArray& whole)
{
    response = whole;
    silent = false;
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
    socket->setProperty("received", received);
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0 || socket->property("served").toBool())
        return;
    socket->setProperty("served", true);
    requests << QString::fromUtf8(received.left(received.indexOf("\r\n")));
    if (silent)
        return;
    socket->write(response);
    socket->disconnectFromHost();
}
