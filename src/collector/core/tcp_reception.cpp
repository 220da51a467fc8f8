#include "collector/core/tcp_reception.h"

#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {

// An exchange that is switched off or unplugged says nothing; without probes
// its connection would look alive for ever and, while listening, keep every
// new connection of the restarted exchange out. After a minute of silence
// the system probes the peer, and a peer that does not answer three probes
// ten seconds apart ends the connection.
void probeWhenSilent(QTcpSocket* socket)
{
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#if defined(TCP_KEEPIDLE) && defined(TCP_KEEPINTVL) && defined(TCP_KEEPCNT)
    const int fd = int(socket->socketDescriptor());
    if (fd < 0)
        return;
    const int idle = 60;
    const int interval = 10;
    const int count = 3;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
#endif
}

QString secondsText(int seconds)
{
    return QString::number(seconds) + u" másodperc"_s;
}

} // namespace

QString socketErrorReason(QAbstractSocket::SocketError error, const QString& systemText)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return u"a kapcsolatot elutasították (nem figyel semmi ezen a porton?)"_s;
    case QAbstractSocket::RemoteHostClosedError:
        return u"a túloldal bontotta a kapcsolatot"_s;
    case QAbstractSocket::HostNotFoundError:
        return u"nincs ilyen gép (a név nem oldható fel)"_s;
    case QAbstractSocket::SocketAccessError:
        return u"nincs jogosultság (1024 alatti portot csak rendszergazda nyithat)"_s;
    case QAbstractSocket::SocketResourceError:
        return u"elfogytak a rendszer erőforrásai"_s;
    case QAbstractSocket::SocketTimeoutError:
        return u"nem jött válasz"_s;
    case QAbstractSocket::NetworkError:
        return u"hálózati hiba"_s;
    case QAbstractSocket::AddressInUseError:
        return u"a port már foglalt (más program figyel rajta?)"_s;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return u"ez a cím nem ennek a gépnek a címe"_s;
    default:
        return systemText;
    }
}

TcpReception::TcpReception(LineSplitter* splitter, QObject* parent) : ReceptionSource(splitter, parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TcpReception::acceptConnections);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &TcpReception::connectToExchange);
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(kConnectTimeoutSeconds * 1000);
    connect(&m_connectTimer, &QTimer::timeout, this,
            [this] { attemptFailed(socketErrorReason(QAbstractSocket::SocketTimeoutError, QString())); });
    // Queued: the splitter is asked again from the event loop, never from
    // inside the receiver that kept it busy.
    connect(&this->splitter(), &LineSplitter::caughtUp, this, &TcpReception::resumeReading,
            Qt::QueuedConnection);
}

TcpReception::~TcpReception()
{
    // Closing here would report to receivers that are already gone.
    m_server.disconnect(this);
    m_server.close();
    if (m_socket) {
        m_socket->disconnect(this);
        delete m_socket;
    }
}

Result<> TcpReception::setSettings(const NetworkSettings& settings)
{
    if (settings == m_settings)
        return {};
    const bool wasOpen = m_open;
    if (wasOpen)
        close();
    m_settings = settings;
    m_allowed = AllowedHosts(settings.allowedHosts);
    return wasOpen ? open() : Result<>();
}

QString TcpReception::description() const
{
    return describeNetworkSettings(m_settings);
}

QString TcpReception::openedText() const
{
    if (m_settings.source == ReceptionKind::Connect)
        return u"Kapcsolódás a telefonközponthoz: "_s + exchangeEndpoint();
    QString text = u"Kapcsolatra vár: "_s + endpointText(m_settings.bindAddress, m_settings.port);
    if (isEveryAddress(m_settings.bindAddress))
        text += u" (a gép minden címén)"_s;
    if (!m_allowed.allowsAll())
        text += u", engedélyezett gépek: "_s + m_settings.allowedHosts;
    return text;
}

QString TcpReception::exchangeEndpoint() const
{
    return endpointText(m_settings.host, m_settings.port);
}

Result<> TcpReception::open()
{
    if (m_open)
        return {};
    if (const auto problem = networkSettingsProblem(m_settings))
        return Failure(u"A hálózati vétel nem indítható: "_s + problem->text);
    if (m_settings.source == ReceptionKind::Listen) {
        if (auto listening = listen(); !listening)
            return listening;
    }
    m_open = true;
    m_retrySeconds = kFirstRetrySeconds;
    if (m_settings.source == ReceptionKind::Connect)
        connectToExchange();
    Q_EMIT openChanged(true);
    return {};
}

Result<> TcpReception::listen()
{
    if (m_server.listen(listenAddressOf(m_settings.bindAddress), m_settings.port))
        return {};
    return Failure(u"A hálózati figyelés nem indítható: "_s +
                   endpointText(m_settings.bindAddress, m_settings.port) + u" - "_s +
                   socketErrorReason(m_server.serverError(), m_server.errorString()));
}

void TcpReception::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_retryTimer.stop();
    m_connectTimer.stop();
    m_server.close();
    if (m_socket && !m_peer.isEmpty()) {
        // What the socket still holds was received: it goes on, not away.
        receive(m_socket->readAll());
        endConnection(u"A kapcsolat lezárva: "_s);
    }
    dropSocket();
    Q_EMIT openChanged(false);
}

void TcpReception::acceptConnections()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        const QString peer = endpointText(addressText(socket->peerAddress()), socket->peerPort());
        QString refusal;
        if (!m_allowed.allows(socket->peerAddress()))
            refusal = u"Nem engedélyezett gép kapcsolata elutasítva: "_s + peer;
        else if (m_socket)
            refusal = u"Második kapcsolat elutasítva: "_s + peer + u" (már van kapcsolat: "_s + m_peer + u')';
        if (refusal.isEmpty()) {
            adopt(socket);
            Q_EMIT status(u"Kapcsolat a telefonközponttól: "_s + m_peer);
            // What arrived, or a close, before the socket was taken.
            takeReceived();
            if (m_socket && m_socket->state() != QAbstractSocket::ConnectedState)
                peerClosed();
            continue;
        }
        Q_EMIT status(refusal);
        socket->abort();
        socket->deleteLater();
    }
}

void TcpReception::adopt(QTcpSocket* socket)
{
    m_socket = socket;
    m_peer = endpointText(addressText(socket->peerAddress()), socket->peerPort());
    m_peerClosed = false;
    m_received = false;
    m_lastError.clear();
    m_connectedFor.start();
    socket->setReadBufferSize(kReadBufferSize);
    probeWhenSilent(socket);
    connect(socket, &QTcpSocket::readyRead, this, &TcpReception::takeReceived);
    connect(socket, &QTcpSocket::disconnected, this, &TcpReception::peerClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, &TcpReception::socketError);
}

void TcpReception::connectToExchange()
{
    if (!m_open || m_socket)
        return;
    auto* socket = new QTcpSocket(this);
    socket->setReadBufferSize(kReadBufferSize);
    connect(socket, &QTcpSocket::connected, this, &TcpReception::connectionMade);
    connect(socket, &QTcpSocket::errorOccurred, this, &TcpReception::socketError);
    m_socket = socket;
    m_connectTimer.start();
    socket->connectToHost(m_settings.host, m_settings.port, QIODevice::ReadOnly);
}

void TcpReception::connectionMade()
{
    m_connectTimer.stop();
    QTcpSocket* socket = m_socket;
    socket->disconnect(this);
    adopt(socket);
    m_peer = exchangeEndpoint();
    Q_EMIT status(u"Kapcsolat létrejött: "_s + m_peer);
    takeReceived();
}

void TcpReception::socketError(QAbstractSocket::SocketError error)
{
    if (!m_socket || m_socket != sender())
        return;
    const QString reason = socketErrorReason(error, m_socket->errorString());
    // A connection that was up ends through its disconnected signal.
    if (m_peer.isEmpty())
        attemptFailed(reason);
    else
        m_lastError = reason;
}

void TcpReception::attemptFailed(const QString& reason)
{
    m_connectTimer.stop();
    dropSocket();
    retryLater(u"A kapcsolat nem jött létre: "_s + exchangeEndpoint() + u" - "_s + reason);
}

void TcpReception::retryLater(const QString& what)
{
    if (!m_open || m_settings.source != ReceptionKind::Connect) {
        Q_EMIT status(what);
        return;
    }
    Q_EMIT status(what + u"; újra "_s + secondsText(m_retrySeconds) + u" múlva."_s);
    m_retryTimer.start(m_retrySeconds * 1000);
    m_retrySeconds = std::min(m_retrySeconds * 2, kLongestRetrySeconds);
}

void TcpReception::takeReceived()
{
    if (!m_socket || m_peer.isEmpty())
        return;
    // A receiver of a piece is waiting (in a message box): the text stays
    // in the socket, which holds a bounded amount, until it is done.
    if (splitter().busy()) {
        m_readingHeld = true;
        return;
    }
    m_readingHeld = false;
    // Text that arrives while earlier text is processed raises no signal of
    // its own: it is taken here until none is left.
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const QByteArray bytes = m_socket->readAll();
        m_received = true;
        receive(bytes);
    }
    if (m_socket && m_peerClosed)
        endConnection(u"A kapcsolat megszakadt: "_s);
}

qint64 TcpReception::waitingBytes() const
{
    return m_socket && !m_peer.isEmpty() ? m_socket->bytesAvailable() : 0;
}

void TcpReception::resumeReading()
{
    if (std::exchange(m_readingHeld, false))
        takeReceived();
}

void TcpReception::peerClosed()
{
    m_peerClosed = true;
    // The last text first; the connection ends once it is taken.
    takeReceived();
}

void TcpReception::endConnection(const QString& how)
{
    QString text = how + m_peer;
    if (!m_lastError.isEmpty() &&
        m_lastError != socketErrorReason(QAbstractSocket::RemoteHostClosedError, {}))
        text += u" - "_s + m_lastError;
    // A connection that brought records, or lasted, was a working one: the
    // next attempt starts with the short delay again.
    if (m_received || m_connectedFor.elapsed() >= kLongestRetrySeconds * 1000)
        m_retrySeconds = kFirstRetrySeconds;
    dropSocket();
    Q_EMIT streamEnded();
    retryLater(text);
}

void TcpReception::dropSocket()
{
    m_peer.clear();
    m_peerClosed = false;
    m_readingHeld = false;
    if (!m_socket)
        return;
    QTcpSocket* socket = std::exchange(m_socket, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
