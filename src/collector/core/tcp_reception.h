#pragma once

#include "collector/core/network_settings.h"
#include "collector/core/reception_source.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// Reception over TCP, one connection at a time, either way round:
// - listening: Kalvix listens on the address and port of its settings and
//   the exchange connects; a host outside the allowed list, or a second
//   connection while one is up, is refused and logged; when the connection
//   ends the next one is accepted;
// - connecting: Kalvix connects to the exchange and, after a failed attempt
//   or a drop, tries again after a delay that doubles up to a minute.
// What arrives goes to the line splitter exactly as serial text does. When a
// connection ends, the text it left without a line end is reported by
// streamEnded, so that it is filed with the defective records rather than
// glued to the first record of the next connection.
//
// A client cannot make Kalvix hold more than a bounded amount of its text:
// the socket buffers at most kReadBufferSize bytes (beyond that the sender
// waits, as TCP makes it), nothing is read while the splitter's receivers
// are busy (a message box open), and the splitter itself cuts text without
// a line end at its limit.
class TcpReception : public ReceptionSource {
    Q_OBJECT
public:
    static constexpr int kFirstRetrySeconds = 1;
    static constexpr int kLongestRetrySeconds = 60;
    // An attempt to connect that gets no answer is given up after this.
    static constexpr int kConnectTimeoutSeconds = 15;
    static constexpr qint64 kReadBufferSize = 64 * 1024;

    explicit TcpReception(LineSplitter* splitter = nullptr, QObject* parent = nullptr);
    ~TcpReception() override;

    const NetworkSettings& settings() const { return m_settings; }
    // Takes new settings; an open source starts again with them (the
    // connection it has is closed). Errors as for open().
    Result<> setSettings(const NetworkSettings& settings);

    // Listening: fails when the address or port cannot be taken. Connecting:
    // fails only without a usable address; the attempts run from here on.
    Result<> open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    QString description() const override;
    QString openedText() const override;

    // The exchange's end of the connection that is up ("address:port"); empty when none.
    const QString& peer() const { return m_peer; }
    // The delay before the next attempt to connect, in seconds.
    int retrySeconds() const { return m_retrySeconds; }
    // Received bytes not yet taken in: they wait in the socket while the
    // splitter's receivers are busy.
    qint64 waitingBytes() const;

private:
    Result<> listen();
    void acceptConnections();
    void connectToExchange();
    void connectionMade();
    void socketError(QAbstractSocket::SocketError error);
    void attemptFailed(const QString& reason);
    void adopt(QTcpSocket* socket);
    void takeReceived();
    void resumeReading();
    void peerClosed();
    void endConnection(const QString& how);
    void dropSocket();
    void retryLater(const QString& what);
    QString exchangeEndpoint() const;

    NetworkSettings m_settings;
    AllowedHosts m_allowed;
    QTcpServer m_server;
    QTcpSocket* m_socket = nullptr; // the one connection, or the attempt to make it
    QString m_peer;
    QString m_lastError;
    QTimer m_retryTimer;
    QTimer m_connectTimer;
    QElapsedTimer m_connectedFor;
    int m_retrySeconds = kFirstRetrySeconds;
    bool m_open = false;
    bool m_peerClosed = false;
    bool m_readingHeld = false;
    bool m_received = false;
};

// The Hungarian reason of a socket error, for messages and the log.
QString socketErrorReason(QAbstractSocket::SocketError error, const QString& systemText);
