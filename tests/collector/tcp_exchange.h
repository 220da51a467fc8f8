#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

// A port of this machine that nothing listens on (it was free a moment ago).
inline quint16 freeTcpPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// The exchange's side of a TCP connection on this machine: a client that
// connects to a listening Kalvix, or a server Kalvix connects to. Sending
// hands the bytes to the system at once, as an exchange does.
class ExchangeConnection {
public:
    ExchangeConnection() = default;
    explicit ExchangeConnection(std::unique_ptr<QTcpSocket> socket) : m_socket(std::move(socket)) {}

    // Connects to Kalvix listening on port (the connection is made by the
    // system; Kalvix takes it when its events run).
    bool connectTo(quint16 port)
    {
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(QHostAddress::LocalHost, port);
        const bool connected = m_socket->waitForConnected(5000);
        m_localPort = m_socket->localPort();
        return connected;
    }
    bool isOpen() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }
    // This end's port (kept after the connection is closed, for the log lines).
    quint16 localPort() const { return m_localPort; }
    QTcpSocket* socket() const { return m_socket.get(); }

    void send(const QByteArray& bytes)
    {
        QVERIFY(m_socket);
        QCOMPARE(m_socket->write(bytes), bytes.size());
        while (m_socket->bytesToWrite() > 0)
            QVERIFY(m_socket->waitForBytesWritten(5000));
    }
    // Ends the connection as an exchange that is switched off mid-record
    // does not: with its TCP goodbye (the orderly end).
    void close()
    {
        if (m_socket)
            m_socket->disconnectFromHost();
    }
    // Waits until the other end has closed the connection.
    bool waitUntilClosedByKalvix()
    {
        return QTest::qWaitFor([&] { return m_socket->state() == QAbstractSocket::UnconnectedState; }, 5000);
    }

private:
    std::unique_ptr<QTcpSocket> m_socket;
    quint16 m_localPort = 0;
};

// An exchange that listens for Kalvix to connect.
class ExchangeServer {
public:
    bool listen(quint16 port = 0) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }
    void close() { m_server.close(); }
    // The next connection Kalvix makes.
    bool accept(ExchangeConnection& connection)
    {
        if (!QTest::qWaitFor([&] { return m_server.hasPendingConnections(); }, 10000))
            return false;
        connection = ExchangeConnection(std::unique_ptr<QTcpSocket>(m_server.nextPendingConnection()));
        connection.socket()->setParent(nullptr);
        return true;
    }

private:
    QTcpServer m_server;
};
