/*
 * Translates serial port settings between the "SP2" section of an ini file and SerialPortSettings
 * through small ordered tables, each pairing a QSerialPort enum value with the name the file
 * keeps. Loading reads each key through these tables and keeps the struct's default whenever a
 * name or number does not match. Storing writes names back through the same tables. The rest maps
 * stored port names to device names, builds one-line descriptions, parses typed baud rates and
 * lists candidate devices for a dialog by scanning a device folder.
 */
#include "collector/core/serial_settings.h"

#include "common/core/ini_file.h"

#include <QDir>
#include <QRegularExpression>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The BaudRate value that sends the reader to CustomBaudRate instead; it is matched without letter
// case when loading.
const QString kCustom = u"Custom"_s;

// Tables are ordered lists rather than maps: the order gives nameOf its fallback, which is the
// first pair.
template <typename T> using Names = QList<std::pair<T, QString>>;

const Names<QSerialPort::DataBits>& dataBitNames()
{
    // A function-local static, so the table is built once, on first call.
    static const Names<QSerialPort::DataBits> names = {{QSerialPort::Data5, u"5"_s},
                                                       {QSerialPort::Data6, u"6"_s},
                                                       {QSerialPort::Data7, u"7"_s},
                                                       {QSerialPort::Data8, u"8"_s}};
    return names;
}

const Names<QSerialPort::StopBits>& stopBitNames()
{
    static const Names<QSerialPort::StopBits> names = {{QSerialPort::OneStop, u"1"_s},
                                                       {QSerialPort::OneAndHalfStop, u"1.5"_s},
                                                       {QSerialPort::TwoStop, u"2"_s}};
    return names;
}

const Names<QSerialPort::Parity>& parityNames()
{
    static const Names<QSerialPort::Parity> names = {{QSerialPort::NoParity, u"None"_s},
                                                     {QSerialPort::OddParity, u"Odd"_s},
                                                     {QSerialPort::EvenParity, u"Even"_s},
                                                     {QSerialPort::MarkParity, u"Mark"_s},
                                                     {QSerialPort::SpaceParity, u"Space"_s}};
    return names;
}

const Names<QSerialPort::FlowControl>& flowControlNames()
{
    static const Names<QSerialPort::FlowControl> names = {{QSerialPort::HardwareControl, u"Hardware"_s},
                                                          {QSerialPort::SoftwareControl, u"Software"_s},
                                                          {QSerialPort::NoFlowControl, u"None"_s}};
    return names;
}

// Linear search; a value missing from the table gets the first pair's name, so an unlisted flow
// control value would be written as "Hardware" and an unlisted parity as "None".
template <typename T> QString nameOf(const Names<T>& names, T value)
{
    for (const auto& [v, name] : names) {
        if (v == value)
            return name;
    }
    return names.front().second;
}

// Matches without letter case, so "none" and "NONE" both give NoParity; an unknown or empty name
// gives nullopt.
template <typename T> std::optional<T> valueOf(const Names<T>& names, const QString& name)
{
    for (const auto& [v, n] : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return std::nullopt;
}

// Leaves value untouched when the key is missing or its name unknown, which is how
// loadPortSettings keeps each default.
template <typename T> void readNamed(const IniFile& ini, const QString& key, const Names<T>& names, T& value)
{
    if (const auto read = valueOf(names, ini.readString(kSectionPort, key)))
        value = *read;
}

qint32 readBaudRate(const IniFile& ini, qint32 fallback)
{
    const QString stored = ini.readString(kSectionPort, u"BaudRate"_s);
    // Read as a 64-bit integer so that a stored number above the 32-bit range can be detected and
    // refused instead of wrapping.
    const qint64 rate = stored.compare(kCustom, Qt::CaseInsensitive) == 0
                            ? ini.readInteger(kSectionPort, u"CustomBaudRate"_s, 0)
                            : ini.readInteger(kSectionPort, u"BaudRate"_s, 0);
    // Only 1..2147483647 is taken; 0, a negative number or a larger one gives the fallback.
    return rate > 0 && rate <= std::numeric_limits<qint32>::max() ? qint32(rate) : fallback;
}

} // namespace

QList<qint32> standardBaudRates()
{
    return {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
}

// Starts from the struct's defaults and overwrites only what the file holds in a readable form.
SerialPortSettings loadPortSettings(const IniFile& ini)
{
    SerialPortSettings s;
    s.port = ini.readString(kSectionPort, u"Port"_s, s.port);
    s.baudRate = readBaudRate(ini, s.baudRate);
    readNamed(ini, u"DataBits"_s, dataBitNames(), s.dataBits);
    readNamed(ini, u"StopBits"_s, stopBitNames(), s.stopBits);
    readNamed(ini, u"Parity"_s, parityNames(), s.parity);
    readNamed(ini, u"FlowControl"_s, flowControlNames(), s.flowControl);
    return s;
}

QList<IniFile::Value> portSettingValues(const SerialPortSettings& s)
{
    // Decides the BaudRate form: 9600 is written as "9600", while 31250 is written as "Custom"
    // and, appended last, CustomBaudRate=31250.
    const bool standard = standardBaudRates().contains(s.baudRate);
    QList<IniFile::Value> values = {
        {kSectionPort, u"Port"_s, s.port},
        {kSectionPort, u"BaudRate"_s, standard ? QString::number(s.baudRate) : kCustom},
        {kSectionPort, u"StopBits"_s, nameOf(stopBitNames(), s.stopBits)},
        {kSectionPort, u"DataBits"_s, nameOf(dataBitNames(), s.dataBits)},
        {kSectionPort, u"Parity"_s, nameOf(parityNames(), s.parity)},
        {kSectionPort, u"FlowControl"_s, nameOf(flowControlNames(), s.flowControl)},
    };
    if (!standard)
        values.append({kSectionPort, u"CustomBaudRate"_s, QString::number(s.baudRate)});
    return values;
}

Result<> storePortSettings(IniFile& ini, const SerialPortSettings& s)
{
    return ini.writeValues(portSettingValues(s));
}

bool setNamedPortValue(SerialPortSettings& s, const QString& key, const QString& name)
{
    // Generic lambda, so one body serves every enum table; the field changes only on a match, and
    // the result reports whether there was one.
    const auto set = [&](const auto& names, auto& value) {
        const auto found = valueOf(names, name);
        if (found)
            value = *found;
        return found.has_value();
    };
    if (key.compare(u"DataBits"_s, Qt::CaseInsensitive) == 0)
        return set(dataBitNames(), s.dataBits);
    if (key.compare(u"StopBits"_s, Qt::CaseInsensitive) == 0)
        return set(stopBitNames(), s.stopBits);
    if (key.compare(u"Parity"_s, Qt::CaseInsensitive) == 0)
        return set(parityNames(), s.parity);
    if (key.compare(u"FlowControl"_s, Qt::CaseInsensitive) == 0)
        return set(flowControlNames(), s.flowControl);
    // Port and BaudRate are not handled here and, like any unknown key, give false.
    return false;
}

QString systemPortName(const QString& stored)
{
    static const QRegularExpression otherSystem(u"^COM([1-9][0-9]{0,2})$"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    // "COM1" gives "ttyS0" and "com12" gives "ttyS11"; "COM0" or a number of four digits does not
    // match the pattern and passes through unchanged.
    if (const auto match = otherSystem.match(stored); match.hasMatch())
        return u"ttyS"_s + QString::number(match.captured(1).toInt() - 1);
    return stored;
}

QString describePortSettings(const SerialPortSettings& s)
{
    // Parity is shortened to its first letter, so ttyUSB0 at 9600 with Data8, NoParity and OneStop
    // reads "ttyUSB0 9600 8N1", and one and a half stop bits give "8N1.5".
    const QString parity = nameOf(parityNames(), s.parity).left(1);
    QString text = s.port + u' ' + QString::number(s.baudRate) + u' ' + nameOf(dataBitNames(), s.dataBits) +
                   parity + nameOf(stopBitNames(), s.stopBits);
    if (s.flowControl != QSerialPort::NoFlowControl)
        text += u' ' + nameOf(flowControlNames(), s.flowControl);
    return text;
}

namespace {

// Orders device names with their trailing numbers as numbers.
bool numericallyBefore(const QString& a, const QString& b)
{
    // The lazy prefix leaves every trailing digit to the number group, so "ttyS10" splits into
    // "ttyS" and "10".
    static const QRegularExpression trailingNumber(u"^(.*?)([0-9]+)$"_s);
    const auto ma = trailingNumber.match(a);
    const auto mb = trailingNumber.match(b);
    // "ttyS2" and "ttyS10" share the prefix, and 2 < 10 puts ttyS2 first; differing prefixes or a
    // name without trailing digits fall back to plain string order.
    if (ma.hasMatch() && mb.hasMatch() && ma.captured(1) == mb.captured(1))
        return ma.captured(2).toLongLong() < mb.captured(2).toLongLong();
    return a < b;
}

// Device files are "system" entries to QDir; the by-id names are links to them.
QStringList devicesIn(const QString& folder, const QString& pattern)
{
    const QDir dir(folder);
    QStringList names = dir.entryList({pattern}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // Sorting happens on bare names, before folder paths are prepended, so the numeric rule
    // compares only the device names.
    std::sort(names.begin(), names.end(), numericallyBefore);
    for (QString& name : names)
        name = dir.filePath(name);
    return names;
}

} // namespace

QStringList serialPortCandidates(const QString& devFolder, const QStringList& found)
{
    // A folder that does not exist yields no entries, so a system without by-id links simply
    // starts with the ttyUSB devices.
    QStringList candidates = devicesIn(devFolder + u"/serial/by-id"_s, u"*"_s);
    for (const QString& pattern : {u"ttyUSB*"_s, u"ttyACM*"_s, u"ttyS*"_s})
        candidates += devicesIn(devFolder, pattern);
    candidates += found;
    // Drops only exact repeats, keeping the first occurrence, so scanned paths keep their place
    // ahead of the entries of found.
    candidates.removeDuplicates();
    return candidates;
}

std::optional<qint32> baudRateOf(const QString& text)
{
    bool ok = false;
    // Blanks around the number are ignored, so " 9600 " gives 9600; "0", "-1", "9600.0" and a
    // number too large for int all give nullopt.
    const qint32 rate = text.trimmed().toInt(&ok);
    if (!ok || rate <= 0)
        return std::nullopt;
    return rate;
}
