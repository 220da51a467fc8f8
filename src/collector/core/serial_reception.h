#pragma once

#include "collector/core/reception_source.h"
#include "collector/core/serial_settings.h"
#include "common/core/result.h"

#include <QSerialPort>

// The collector's serial port: opens and closes it with the stored settings
// and hands everything received to the line splitter, in the thread of the
// event loop (Qt's port object delivers there; no locks are needed).
//
// A port that disappears while it is open (a USB adapter pulled out, the far
// end of a pseudo-terminal gone) is closed and reported once by portLost;
// what was received before is handed to the splitter first.
class SerialReception : public ReceptionSource {
    Q_OBJECT
public:
    explicit SerialReception(LineSplitter* splitter = nullptr, QObject* parent = nullptr);
    ~SerialReception() override;

    const SerialPortSettings& settings() const { return m_settings; }
    // Takes new settings; an open port gets them at once (a new port name
    // reopens it). Errors as for open().
    Result<> setSettings(const SerialPortSettings& settings);

    // Opens the port; the error is a Hungarian text naming the port.
    Result<> open() override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    QString description() const override;
    QString openedText() const override;

Q_SIGNALS:
    // The port was lost while open and is now closed.
    void portLost(const QString& message);

private:
    void readReceived();
    void handleError(QSerialPort::SerialPortError error);
    Result<> applySettings();
    QString errorText(const QString& what) const;

    QSerialPort m_port;
    SerialPortSettings m_settings;
    bool m_closing = false;
};

// The Hungarian reason of a port error, for messages.
QString portErrorReason(QSerialPort::SerialPortError error, const QString& systemText);
