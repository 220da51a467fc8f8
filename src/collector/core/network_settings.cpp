/*
 * Maps the reception source to its stored name and back, checks each network setting and names the
 * first reason it cannot be used, reads section "TCP" into settings plus refusal messages, writes
 * them back, and matches connecting addresses against the allowed list. literalAddress and
 * subnetOf serve both the checks and the matching, so an allowed-hosts list that passes
 * allowedHostsRefusal is parsed the same way when AllowedHosts is built. plainForm is applied to
 * both the list and the incoming address, so IPv4 addresses seen through an IPv6 socket compare in
 * their IPv4 form.
 */
#include "collector/core/network_settings.h"

#include "common/core/text_utils.h"

#include <QNetworkInterface>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The first entry (Serial) doubles as the fallback of sourceName.
const QList<std::pair<ReceptionKind, QString>>& sourceNames()
{
    static const QList<std::pair<ReceptionKind, QString>> names = {
        {ReceptionKind::Serial, u"SOROS"_s},
        {ReceptionKind::Listen, u"FIGYEL"_s},
        {ReceptionKind::Connect, u"KAPCSOL"_s},
    };
    return names;
}

std::optional<QHostAddress> literalAddress(const QString& text)
{
    QHostAddress address;
    // Empty text is refused before parsing, so an empty value never yields an address.
    if (text.isEmpty() || !address.setAddress(text))
        return std::nullopt;
    return address;
}

// One item of an allowed-hosts list: an address, or a subnet written as
// address/prefix length or address/netmask.
std::optional<std::pair<QHostAddress, int>> subnetOf(const QString& item)
{
    if (item.contains(u'/')) {
        const auto subnet = QHostAddress::parseSubnet(item);
        if (subnet.first.isNull() || subnet.second < 0)
            return std::nullopt;
        return subnet;
    }
    const auto address = literalAddress(item);
    if (!address)
        return std::nullopt;
    return std::pair{*address, address->protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
}

QStringList listItems(const QString& list)
{
    QStringList items;
    // Items are trimmed and empty ones dropped: " a, ,b," yields two items, and an empty list
    // yields none.
    for (const QString& item : list.split(u',')) {
        if (const QString trimmed = item.trimmed(); !trimmed.isEmpty())
            items.append(trimmed);
    }
    return items;
}

// The IPv4 form of an IPv4 address carried in an IPv6 one.
QHostAddress plainForm(const QHostAddress& address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    return isIpv4 ? QHostAddress(ipv4) : address;
}

} // namespace

QString sourceName(ReceptionKind source)
{
    for (const auto& [kind, name] : sourceNames()) {
        if (kind == source)
            return name;
    }
    return sourceNames().front().second;
}

std::optional<ReceptionKind> sourceOf(const QString& name)
{
    for (const auto& [kind, stored] : sourceNames()) {
        // The name is trimmed and compared without regard to case, so " figyel " gives Listen.
        if (stored.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

QList<std::pair<ReceptionKind, QString>> sourceChoices()
{
    return {
        {ReceptionKind::Serial, u"Soros port"_s},
        {ReceptionKind::Listen, u"Hálózat: a telefonközpont kapcsolódik a Kalvixhoz"_s},
        {ReceptionKind::Connect, u"Hálózat: a Kalvix kapcsolódik a telefonközponthoz"_s},
    };
}

std::optional<QString> bindAddressRefusal(const QString& address)
{
    if (!literalAddress(address))
        return u"nem IP-cím (pl. 127.0.0.1, a gép egy hálózati címe, vagy 0.0.0.0: a gép minden címe)"_s;
    return std::nullopt;
}

std::optional<QString> hostRefusal(const QString& host)
{
    // A name of letters, digits, hyphens and dots, or an address.
    static const QRegularExpression name(u"^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?"
                                         u"(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*\\.?$"_s);
    // Digits and dots only are a mistyped address, not a name.
    static const QRegularExpression addressLike(u"^[0-9.]+$"_s);
    // A name's labels start and end with a letter or digit, may hold hyphens inside, and may end
    // in one dot, up to 253 characters; "192.168.1" matches the name pattern but is refused as
    // address-like.
    if (literalAddress(host) ||
        (host.size() <= 253 && name.match(host).hasMatch() && !addressLike.match(host).hasMatch()))
        return std::nullopt;
    return u"nem gépnév vagy IP-cím (pl. 192.168.1.10 vagy alkozpont.ceg.hu)"_s;
}

std::optional<QString> allowedHostsRefusal(const QString& list)
{
    // Stops at the first item that is neither an address nor a subnet; an empty list passes.
    for (const QString& item : listItems(list)) {
        if (!subnetOf(item))
            return u"hibás elem: "_s + item +
                   u" (IP-címek vagy alhálózatok vesszővel elválasztva, pl. 192.168.1.20, 10.0.0.0/24)"_s;
    }
    return std::nullopt;
}

std::optional<quint16> networkPortOf(const QString& text)
{
    const std::optional<qint64> value = parseInteger(text.trimmed());
    // After trimming, 0 and 65536 are refused, as is anything parseInteger rejects.
    if (!value || *value < 1 || *value > 65535)
        return std::nullopt;
    return quint16(*value);
}

std::optional<NetworkProblem> networkSettingsProblem(const NetworkSettings& s)
{
    // Serial needs no network values, so it returns before the port check; the other sources check
    // their address values first and the port last.
    switch (s.source) {
    case ReceptionKind::Serial:
        return std::nullopt;
    case ReceptionKind::Listen:
        if (const auto refusal = bindAddressRefusal(s.bindAddress))
            return NetworkProblem{NetworkProblem::BindAddress,
                                  u"A figyelés címe hibás: "_s + s.bindAddress + u" - "_s + *refusal};
        if (const auto refusal = allowedHostsRefusal(s.allowedHosts))
            return NetworkProblem{NetworkProblem::AllowedHosts,
                                  u"Az engedélyezett gépek listája hibás: "_s + *refusal};
        break;
    case ReceptionKind::Connect:
        if (s.host.isEmpty())
            return NetworkProblem{NetworkProblem::Host,
                                  u"Adja meg a telefonközpont címét (gépnév vagy IP-cím)!"_s};
        if (const auto refusal = hostRefusal(s.host))
            return NetworkProblem{NetworkProblem::Host,
                                  u"A telefonközpont címe hibás: "_s + s.host + u" - "_s + *refusal};
        break;
    }
    if (s.port == 0)
        return NetworkProblem{NetworkProblem::Port, u"A TCP port hibás: "_s + kNetworkPortRefusal};
    return std::nullopt;
}

NetworkReading readNetworkSettings(const IniFile& file)
{
    const IniFile::Snapshot ini = file.snapshot();
    NetworkReading reading;
    NetworkSettings& s = reading.settings;
    // Each refusal reads "TCP / key = value: reason", e.g. a port of 0 is reported with the
    // default 9100 it falls back to.
    const auto refuse = [&](const QString& key, const QString& value, const QString& why) {
        reading.refusals.append(kSectionNetwork + u" / "_s + key + u" = "_s + value + u": "_s + why);
    };
    const QString source = ini.readString(kSectionNetwork, kKeySource);
    // An empty value leaves the default in place and is not reported.
    if (!source.isEmpty()) {
        if (const auto kind = sourceOf(source))
            s.source = *kind;
        else
            refuse(kKeySource, source, u"nem SOROS, FIGYEL vagy KAPCSOL"_s);
    }
    const QString bindAddress = ini.readString(kSectionNetwork, kKeyBindAddress);
    if (!bindAddress.isEmpty()) {
        if (const auto refusal = bindAddressRefusal(bindAddress))
            refuse(kKeyBindAddress, bindAddress, *refusal + u"; helyette "_s + s.bindAddress);
        else
            s.bindAddress = bindAddress;
    }
    const QString port = ini.readString(kSectionNetwork, kKeyNetworkPort);
    if (!port.isEmpty()) {
        if (const auto value = networkPortOf(port))
            s.port = *value;
        else
            refuse(kKeyNetworkPort, port, kNetworkPortRefusal + u"; helyette "_s + QString::number(s.port));
    }
    // Unlike the bind address and port, the host is kept as written even when refused.
    s.host = ini.readString(kSectionNetwork, kKeyHost);
    if (!s.host.isEmpty()) {
        if (const auto refusal = hostRefusal(s.host))
            refuse(kKeyHost, s.host, *refusal);
    }
    s.allowedHosts = ini.readString(kSectionNetwork, kKeyAllowedHosts);
    // Checked even when empty, which passes; a bad list is kept as written, and the message says
    // it lets no host in.
    if (const auto refusal = allowedHostsRefusal(s.allowedHosts))
        refuse(kKeyAllowedHosts, s.allowedHosts, *refusal + u"; a hibás elem egy gépet sem enged be"_s);
    return reading;
}

QList<IniFile::Value> networkSettingValues(const NetworkSettings& s)
{
    return {
        {kSectionNetwork, kKeySource, sourceName(s.source)},
        {kSectionNetwork, kKeyBindAddress, s.bindAddress},
        {kSectionNetwork, kKeyNetworkPort, QString::number(s.port)},
        {kSectionNetwork, kKeyHost, s.host},
        {kSectionNetwork, kKeyAllowedHosts, s.allowedHosts},
    };
}

Result<> storeNetworkSettings(IniFile& ini, const NetworkSettings& settings)
{
    return ini.writeValues(networkSettingValues(settings));
}

AllowedHosts::AllowedHosts(const QString& list)
{
    for (const QString& item : listItems(list)) {
        // Any non-empty item marks the list as given, even one that does not parse, so a list of
        // only bad items allows nobody instead of everybody.
        m_given = true;
        if (const auto subnet = subnetOf(item))
            m_subnets.append({plainForm(subnet->first), subnet->second});
    }
}

bool AllowedHosts::allows(const QHostAddress& address) const
{
    // With no items at all, every address is allowed.
    if (!m_given)
        return true;
    const QHostAddress plain = plainForm(address);
    return std::any_of(m_subnets.begin(), m_subnets.end(),
                       [&](const auto& subnet) { return plain.isInSubnet(subnet.first, subnet.second); });
}

QString addressText(const QHostAddress& address)
{
    return plainForm(address).toString();
}

QString endpointText(const QString& host, quint16 port)
{
    // Any colon is taken as IPv6: "fe80::1" with port 9100 gives "[fe80::1]:9100".
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;
    return shown + u':' + QString::number(port);
}

bool isEveryAddress(const QString& bindAddress)
{
    const auto address = literalAddress(bindAddress);
    return address && (*address == QHostAddress::AnyIPv4 || *address == QHostAddress::AnyIPv6);
}

QHostAddress listenAddressOf(const QString& bindAddress)
{
    // A bind address that does not parse falls back to the loopback address.
    const QHostAddress address = literalAddress(bindAddress).value_or(QHostAddress(QHostAddress::LocalHost));
    // "::" takes IPv4 connections too.
    return address == QHostAddress::AnyIPv6 ? QHostAddress(QHostAddress::Any) : address;
}

QString describeNetworkSettings(const NetworkSettings& s)
{
    switch (s.source) {
    case ReceptionKind::Listen:
        return u"hálózat, figyelés: "_s + endpointText(s.bindAddress, s.port);
    case ReceptionKind::Connect:
        return u"hálózat, kapcsolódás: "_s + endpointText(s.host, s.port);
    case ReceptionKind::Serial:
        break;
    }
    return u"soros port"_s;
}

QStringList listenAddressCandidates()
{
    QStringList addresses{u"127.0.0.1"_s};
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            addresses.append(address.toString());
    }
    addresses.append(u"0.0.0.0"_s);
    addresses.removeDuplicates();
    return addresses;
}
