#pragma once

#include "common/core/ini_file.h"
#include "common/core/result.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Where the collector receives from, and the settings of reception over the
// network, as stored in section "TCP" of Kalvix.ini. A file without the
// section receives from the serial port, as every older installation does.

enum class ReceptionKind {
    Serial,  // the serial port of section "SP2"
    Listen,  // Kalvix listens, the exchange connects to it
    Connect, // Kalvix connects to the exchange
};

struct NetworkSettings {
    ReceptionKind source = ReceptionKind::Serial;
    // Listen: the address Kalvix listens on. Only this machine can reach the
    // loopback address, so a collector that was never set up for the network
    // is open to nobody; the administrator names the address the exchange
    // reaches (all addresses only when asked for: 0.0.0.0).
    QString bindAddress = QStringLiteral("127.0.0.1");
    // Listen: Kalvix's port. Connect: the exchange's port. 9100 is the port
    // of printing raw text to a network printer, which is how many exchanges
    // send their call output over the network.
    quint16 port = 9100;
    // Connect: the exchange's host name or address.
    QString host;
    // Listen: the addresses and subnets that may connect, separated by
    // commas, e.g. "192.168.1.20, 10.0.0.0/24"; empty: any host.
    QString allowedHosts;

    bool operator==(const NetworkSettings&) const = default;
};

inline const QString kSectionNetwork = QStringLiteral("TCP");
inline const QString kKeySource = QStringLiteral("FORRAS");
inline const QString kKeyBindAddress = QStringLiteral("CIM");
inline const QString kKeyNetworkPort = QStringLiteral("TCPPORT");
inline const QString kKeyHost = QStringLiteral("GEP");
inline const QString kKeyAllowedHosts = QStringLiteral("ENGEDETT");

// The source as stored ("SOROS", "FIGYEL", "KAPCSOL"), and back (any letter case).
QString sourceName(ReceptionKind source);
std::optional<ReceptionKind> sourceOf(const QString& name);
// The sources in the order a settings window offers them, with their texts.
QList<std::pair<ReceptionKind, QString>> sourceChoices();

// Why a value cannot be used; nothing when it can. The texts say what is
// expected, for the settings window and for --set.
std::optional<QString> bindAddressRefusal(const QString& address);
std::optional<QString> hostRefusal(const QString& host);
std::optional<QString> allowedHostsRefusal(const QString& list);
// A TCP port as typed: a whole number from 1 to 65535.
std::optional<quint16> networkPortOf(const QString& text);
inline const QString kNetworkPortRefusal = QStringLiteral("nem 1 és 65535 közötti egész szám");

// The first thing that keeps the settings from working, as a sentence naming
// the setting (connecting needs the exchange's address, listening an address
// of this machine...), and the setting it is; nothing when they can be used.
struct NetworkProblem {
    enum Field { BindAddress, AllowedHosts, Host, Port } field;
    QString text;
};
std::optional<NetworkProblem> networkSettingsProblem(const NetworkSettings& settings);

// Section "TCP" as read: missing keys take the defaults. A value that cannot
// be used is named in refusals and replaced by its default, except the list
// of allowed hosts: it stays as written, and an item that is no address
// allows no host, so a mistyped list never opens Kalvix to every host.
struct NetworkReading {
    NetworkSettings settings;
    QStringList refusals;
};
NetworkReading readNetworkSettings(const IniFile& ini);
// The values storeNetworkSettings writes, in order.
QList<IniFile::Value> networkSettingValues(const NetworkSettings& settings);
Result<> storeNetworkSettings(IniFile& ini, const NetworkSettings& settings);

// The hosts that may connect: addresses and subnets. An address the
// exchange has in both forms (an IPv4 address seen through an IPv6 socket)
// counts as its IPv4 form.
class AllowedHosts {
public:
    explicit AllowedHosts(const QString& list = QString());
    // No list given: every host may connect.
    bool allowsAll() const { return !m_given; }
    bool allows(const QHostAddress& address) const;

private:
    QList<std::pair<QHostAddress, int>> m_subnets;
    bool m_given = false;
};

// An address as people write it (IPv4 without its IPv6 wrapping).
QString addressText(const QHostAddress& address);
// "host:port", with brackets around an IPv6 address.
QString endpointText(const QString& host, quint16 port);
// The address to listen on: 0.0.0.0 means every IPv4 address of the
// machine, :: every address; anything else is the one address named.
QHostAddress listenAddressOf(const QString& bindAddress);
bool isEveryAddress(const QString& bindAddress);
// For messages and the log, e.g. "hálózat, figyelés: 127.0.0.1:9100".
QString describeNetworkSettings(const NetworkSettings& settings);

// The addresses a settings window offers to listen on: the loopback
// address, this machine's IPv4 addresses, and 0.0.0.0 (all of them).
QStringList listenAddressCandidates();
