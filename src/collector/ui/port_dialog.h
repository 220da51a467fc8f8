#pragma once

#include "collector/core/network_settings.h"
#include "collector/core/serial_settings.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TGomb;

namespace kalvix {

// Where the collector receives from ("1."): the source, the serial port's
// settings (port, baud rate, data bits, stop bits, parity, flow control) and
// the network's (address to listen on, allowed hosts, the exchange's address,
// TCP port). Only the settings of the chosen source can be edited, and
// "Rendben" is taken only when they can be used: a port named and a baud rate
// that is a positive whole number, or network values that are addresses and
// a port.
class PortSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The devices offered come from devFolder (and the ports the system reports).
    explicit PortSettingsDialog(const SerialPortSettings& settings,
                                const QString& devFolder = QStringLiteral("/dev"), QWidget* parent = nullptr);

    // What the dialog shows now. The serial settings of a dialog closed on a
    // network source are the ones it was opened with, unless the serial
    // fields hold usable values.
    SerialPortSettings settings() const;
    void setNetworkSettings(const NetworkSettings& settings);
    NetworkSettings networkSettings() const;

    void done(int result) override;

    QComboBox* cbForras = nullptr;
    QGroupBox* gbSoros = nullptr;
    QGroupBox* gbHalozat = nullptr;
    QComboBox* cbCim = nullptr;
    QLineEdit* deEngedett = nullptr;
    QLineEdit* deGep = nullptr;
    QLineEdit* deTcpPort = nullptr;
    QLabel* lbHalozat = nullptr;

    QComboBox* cbPort = nullptr;
    QLabel* lbPortInfo = nullptr;
    QComboBox* cbBaudRate = nullptr;
    QComboBox* cbDataBits = nullptr;
    QComboBox* cbStopBits = nullptr;
    QComboBox* cbParity = nullptr;
    QComboBox* cbFlowControl = nullptr;
    TGomb* gmRnb1 = nullptr;
    TGomb* gmMgs1 = nullptr;

private:
    QGroupBox* buildSerialGroup(const SerialPortSettings& s, const QString& devFolder);
    QGroupBox* buildNetworkGroup();
    ReceptionKind source() const;
    void sourceChanged();
    void showNetworkNote();
    void showPortInfo();
    bool serialFieldsUsable();
    bool networkFieldsUsable();

    SerialPortSettings m_openedWith;
};

} // namespace kalvix
