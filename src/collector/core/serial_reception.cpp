#include "collector/core/serial_reception.h"

using namespace Qt::StringLiterals;

SerialReception::SerialReception(LineSplitter* splitter, QObject* parent) : ReceptionSource(splitter, parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialReception::readReceived);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialReception::handleError);
}

SerialReception::~SerialReception()
{
    // Closing here would report to receivers that are already gone.
    m_port.blockSignals(true);
}

QString portErrorReason(QSerialPort::SerialPortError error, const QString& systemText)
{
    QString reason;
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        reason = u"nincs ilyen eszköz"_s;
        break;
    case QSerialPort::PermissionError:
        reason = u"nincs hozzáférési jog, vagy más program használja"_s;
        break;
    case QSerialPort::OpenError:
        reason = u"már meg van nyitva"_s;
        break;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
        // The system's text is often left over from an earlier call here.
        return u"a port megszűnt vagy nem olvasható (kihúzták az USB-átalakítót?)"_s;
    case QSerialPort::UnsupportedOperationError:
        reason = u"a beállítást az eszköz nem támogatja"_s;
        break;
    default:
        return systemText;
    }
    return systemText.isEmpty() ? reason : reason + u" (" + systemText + u')';
}

QString SerialReception::errorText(const QString& what) const
{
    return what + u": "_s + m_settings.port + u" - "_s +
           portErrorReason(m_port.error(), m_port.errorString());
}

Result<> SerialReception::open()
{
    if (m_port.isOpen())
        return {};
    m_port.clearError();
    m_port.setPortName(systemPortName(m_settings.port));
    if (!m_port.open(QIODevice::ReadOnly))
        return std::unexpected(errorText(u"A soros port nem nyitható meg"_s));
    if (auto applied = applySettings(); !applied) {
        m_port.close();
        return applied;
    }
    Q_EMIT openChanged(true);
    return {};
}

Result<> SerialReception::applySettings()
{
    const SerialPortSettings& s = m_settings;
    if (!m_port.setBaudRate(s.baudRate) || !m_port.setDataBits(s.dataBits) ||
        !m_port.setStopBits(s.stopBits) || !m_port.setParity(s.parity) ||
        !m_port.setFlowControl(s.flowControl))
        return std::unexpected(errorText(u"A soros port nem állítható be"_s));
    // DTR on and RTS off as the PBX cable expects them; a line that the device
    // does not have (a pseudo-terminal has none) is no reason to refuse.
    m_port.setDataTerminalReady(true);
    if (s.flowControl != QSerialPort::HardwareControl)
        m_port.setRequestToSend(false);
    m_port.clearError();
    return {};
}

Result<> SerialReception::setSettings(const SerialPortSettings& settings)
{
    const bool newPort = settings.port != m_settings.port;
    m_settings = settings;
    if (!m_port.isOpen())
        return {};
    if (newPort) {
        close();
        return open();
    }
    if (auto applied = applySettings(); !applied) {
        close();
        return applied;
    }
    return {};
}

void SerialReception::close()
{
    if (!m_port.isOpen() || m_closing)
        return;
    m_closing = true;
    // What the port still holds was received: it goes on, not away.
    readReceived();
    m_port.close();
    m_closing = false;
    Q_EMIT openChanged(false);
}

void SerialReception::readReceived()
{
    receive(m_port.readAll());
}

QString SerialReception::description() const
{
    return u"soros port "_s + describePortSettings(m_settings);
}

QString SerialReception::openedText() const
{
    return u"A soros port nyitva: "_s + describePortSettings(m_settings);
}

void SerialReception::handleError(QSerialPort::SerialPortError error)
{
    // A device that is gone gives a resource error, or (a hung-up terminal)
    // a read error at every attempt; either way nothing more can be received.
    const bool lost = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
    if (!lost || !m_port.isOpen() || m_closing)
        return;
    const QString message = errorText(u"A soros port megszakadt"_s);
    close();
    Q_EMIT portLost(message);
}
