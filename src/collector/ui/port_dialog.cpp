/*
 * Builds and checks the reception settings dialog: a source choice, a serial group and a network
 * group, filled from the serial settings passed to the constructor and from setNetworkSettings.
 * Changing the source runs sourceChanged, which enables only the group the source uses (and, in
 * the network group, only the fields that kind needs) and refreshes the note under them.
 * settings() and networkSettings() read the fields back, trimming text and turning numbers that
 * cannot be parsed into 0. Accepting goes through done(), which keeps the dialog open while the
 * chosen source's fields fail their check, shows a message and focuses the field at fault.
 */
#include "collector/ui/port_dialog.h"

#include "collector/ui/plain_forms.h"
#include "common/core/messages.h"
#include "common/ui/buttons.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPortInfo>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kalvix {

namespace {

// Pairs of an enum value and the label shown for it, in the order the items appear in the combo
// box.
template <typename T> using Choices = QList<std::pair<T, QString>>;

// A stored value missing from its table matches no item, so choiceBox leaves the box on its first
// item.
const Choices<QSerialPort::DataBits> kDataBits = {{QSerialPort::Data5, u"5"_s},
                                                  {QSerialPort::Data6, u"6"_s},
                                                  {QSerialPort::Data7, u"7"_s},
                                                  {QSerialPort::Data8, u"8"_s}};
const Choices<QSerialPort::StopBits> kStopBits = {
    {QSerialPort::OneStop, u"1"_s}, {QSerialPort::OneAndHalfStop, u"1,5"_s}, {QSerialPort::TwoStop, u"2"_s}};
const Choices<QSerialPort::Parity> kParity = {{QSerialPort::NoParity, u"nincs"_s},
                                              {QSerialPort::OddParity, u"páratlan"_s},
                                              {QSerialPort::EvenParity, u"páros"_s},
                                              {QSerialPort::MarkParity, u"mindig 1 (mark)"_s},
                                              {QSerialPort::SpaceParity, u"mindig 0 (space)"_s}};
const Choices<QSerialPort::FlowControl> kFlowControl = {
    {QSerialPort::NoFlowControl, u"nincs"_s},
    {QSerialPort::HardwareControl, u"hardveres (RTS/CTS)"_s},
    {QSerialPort::SoftwareControl, u"szoftveres (XON/XOFF)"_s}};

// The first addItem already selects index 0; a later item replaces that selection only when its
// value equals current. Example: kStopBits with current TwoStop ends on the third item, index 2.
template <typename T> QComboBox* choiceBox(const Choices<T>& choices, T current, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    for (const auto& [value, text] : choices) {
        // The enum is stored as an int in the item data, and chosen() casts it back.
        box->addItem(text, QVariant::fromValue(int(value)));
        if (value == current)
            box->setCurrentIndex(box->count() - 1);
    }
    return box;
}

// Reads back the enum that choiceBox stored as the current item's int data.
template <typename T> T chosen(const QComboBox* box)
{
    return T(box->currentData().toInt());
}

// The system location of each port that QSerialPortInfo reports, offered to serialPortCandidates
// together with the device folder.
QStringList systemPorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append(info.systemLocation());
    return ports;
}

} // namespace

// m_openedWith keeps the serial settings the dialog started with, so that settings() can return
// them when the serial fields could not be edited. CustomizeWindowHint limits the title bar to the
// hints listed with it: a title, the system menu and a close button.
PortSettingsDialog::PortSettingsDialog(const SerialPortSettings& s, const QString& devFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_openedWith(s)
{
    setObjectName(u"dlPort"_s);
    setWindowTitle(u" Kapcsolat a telefonközponttal"_s);
    setFont(plainFormFont());

    cbForras = new QComboBox(this);
    cbForras->setObjectName(u"cbForras"_s);
    // Each source kind is stored as int item data; source() reads it back and setNetworkSettings
    // searches for it.
    for (const auto& [kind, text] : sourceChoices())
        cbForras->addItem(text, QVariant::fromValue(int(kind)));
    auto* sourceLabel = new QLabel(u"&Adatforrás:"_s, this);
    sourceLabel->setBuddy(cbForras);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(sourceLabel);
    sourceRow->addWidget(cbForras, 1);

    gmRnb1 = new TgmRnb(this);
    gmRnb1->setObjectName(u"gmRnb1"_s);
    gmMgs1 = new TgmMgs(this);
    gmMgs1->setObjectName(u"gmMgs1"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(gmRnb1);
    buttons->addWidget(gmMgs1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sourceRow);
    layout->addWidget(buildSerialGroup(s, devFolder));
    layout->addWidget(buildNetworkGroup());
    layout->addSpacing(4);
    layout->addLayout(buttons);
    // SetFixedSize keeps the dialog at its layout's size, so it shrinks when the port info or the
    // network note is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    gmRnb1->setDefault(true);
    // The signal handles later changes of source; for the first settings, setNetworkSettings calls
    // sourceChanged directly.
    connect(cbForras, &QComboBox::currentIndexChanged, this, &PortSettingsDialog::sourceChanged);
    // Default network settings give the source box, the enabled fields and the note a consistent
    // state until the caller passes the stored ones.
    setNetworkSettings(NetworkSettings());
    // Shows the adapter details for the port taken from the settings, since setEditText may have
    // run before the info label existed.
    showPortInfo();
    cbForras->setFocus();
}

QGroupBox* PortSettingsDialog::buildSerialGroup(const SerialPortSettings& s, const QString& devFolder)
{
    gbSoros = new QGroupBox(u" Soros port "_s, this);
    gbSoros->setObjectName(u"gbSoros"_s);
    cbPort = new QComboBox(gbSoros);
    cbPort->setObjectName(u"cbPort"_s);
    // Editable, so that a device that is not in the list can be typed; NoInsert keeps typed names
    // out of the list.
    cbPort->setEditable(true);
    cbPort->setInsertPolicy(QComboBox::NoInsert);
    cbPort->addItems(serialPortCandidates(devFolder, systemPorts()));
    // setEditText shows the stored port even when it is not among the candidates.
    cbPort->setEditText(s.port);
    cbPort->setMinimumWidth(320);
    lbPortInfo = new QLabel(gbSoros);
    lbPortInfo->setObjectName(u"lbPortInfo"_s);
    // Each edit of the port name refreshes the adapter details below it.
    connect(cbPort, &QComboBox::editTextChanged, this, &PortSettingsDialog::showPortInfo);

    cbBaudRate = new QComboBox(gbSoros);
    cbBaudRate->setObjectName(u"cbBaudRate"_s);
    cbBaudRate->setEditable(true);
    cbBaudRate->setInsertPolicy(QComboBox::NoInsert);
    for (qint32 rate : standardBaudRates())
        cbBaudRate->addItem(QString::number(rate));
    // While typing, the validator lets through only whole numbers from 1 to the largest qint32,
    // but baudRateOf still decides whether a rate is usable.
    cbBaudRate->setValidator(new QIntValidator(1, std::numeric_limits<qint32>::max(), cbBaudRate));
    cbBaudRate->setEditText(QString::number(s.baudRate));

    cbDataBits = choiceBox(kDataBits, s.dataBits, gbSoros);
    cbDataBits->setObjectName(u"cbDataBits"_s);
    cbStopBits = choiceBox(kStopBits, s.stopBits, gbSoros);
    cbStopBits->setObjectName(u"cbStopBits"_s);
    cbParity = choiceBox(kParity, s.parity, gbSoros);
    cbParity->setObjectName(u"cbParity"_s);
    cbFlowControl = choiceBox(kFlowControl, s.flowControl, gbSoros);
    cbFlowControl->setObjectName(u"cbFlowControl"_s);

    auto* fields = new QFormLayout(gbSoros);
    fields->addRow(u"Port:"_s, cbPort);
    fields->addRow(QString(), lbPortInfo);
    fields->addRow(u"Sebesség (baud):"_s, cbBaudRate);
    fields->addRow(u"Adatbitek:"_s, cbDataBits);
    fields->addRow(u"Stopbitek:"_s, cbStopBits);
    fields->addRow(u"Paritás:"_s, cbParity);
    fields->addRow(u"Forgalomvezérlés:"_s, cbFlowControl);
    return gbSoros;
}

QGroupBox* PortSettingsDialog::buildNetworkGroup()
{
    gbHalozat = new QGroupBox(u" Hálózat (TCP) "_s, this);
    gbHalozat->setObjectName(u"gbHalozat"_s);
    cbCim = new QComboBox(gbHalozat);
    cbCim->setObjectName(u"cbCim"_s);
    cbCim->setEditable(true);
    cbCim->setInsertPolicy(QComboBox::NoInsert);
    cbCim->addItems(listenAddressCandidates());
    // Both the listen address and the allowed hosts decide whether showNetworkNote adds its
    // warning, so each edit of either refreshes the note.
    connect(cbCim, &QComboBox::editTextChanged, this, &PortSettingsDialog::showNetworkNote);
    deEngedett = new QLineEdit(gbHalozat);
    deEngedett->setObjectName(u"deEngedett"_s);
    deEngedett->setPlaceholderText(u"üres: bármely gép (pl. 192.168.1.20, 10.0.0.0/24)"_s);
    connect(deEngedett, &QLineEdit::textChanged, this, &PortSettingsDialog::showNetworkNote);
    deGep = new QLineEdit(gbHalozat);
    deGep->setObjectName(u"deGep"_s);
    deGep->setPlaceholderText(u"gépnév vagy IP-cím"_s);
    deTcpPort = new QLineEdit(gbHalozat);
    deTcpPort->setObjectName(u"deTcpPort"_s);
    // Only 1 to 65535 can be typed here, but an empty field still reaches networkPortOf, which
    // gives no value for it.
    deTcpPort->setValidator(new QIntValidator(1, 65535, deTcpPort));
    deTcpPort->setMaximumWidth(80);
    lbHalozat = new QLabel(gbHalozat);
    lbHalozat->setObjectName(u"lbHalozat"_s);
    lbHalozat->setWordWrap(true);

    auto* fields = new QFormLayout(gbHalozat);
    fields->addRow(u"Figyelés címe:"_s, cbCim);
    fields->addRow(u"Engedélyezett gépek:"_s, deEngedett);
    fields->addRow(u"Telefonközpont címe:"_s, deGep);
    fields->addRow(u"TCP port:"_s, deTcpPort);
    // A row with a widget alone spans both columns of the form.
    fields->addRow(lbHalozat);
    return gbHalozat;
}

ReceptionKind PortSettingsDialog::source() const
{
    // Casts back the int item data set in the constructor.
    return ReceptionKind(cbForras->currentData().toInt());
}

void PortSettingsDialog::setNetworkSettings(const NetworkSettings& n)
{
    // findData returns -1 when no item holds the stored source, and max turns that into the first
    // item. sourceChanged is then called directly, because setCurrentIndex emits no signal when
    // the index stays the same.
    cbForras->setCurrentIndex(std::max(cbForras->findData(QVariant::fromValue(int(n.source))), 0));
    cbCim->setEditText(n.bindAddress);
    deEngedett->setText(n.allowedHosts);
    deGep->setText(n.host);
    deTcpPort->setText(QString::number(n.port));
    sourceChanged();
}

NetworkSettings PortSettingsDialog::networkSettings() const
{
    NetworkSettings n;
    n.source = source();
    n.bindAddress = cbCim->currentText().trimmed();
    n.allowedHosts = deEngedett->text().trimmed();
    n.host = deGep->text().trimmed();
    // A port that cannot be parsed becomes 0; networkSettingsProblem judges it when the dialog is
    // accepted.
    n.port = networkPortOf(deTcpPort->text()).value_or(0);
    return n;
}

void PortSettingsDialog::sourceChanged()
{
    const ReceptionKind kind = source();
    // A serial source enables only the serial group. Both network kinds enable the network group
    // and then narrow it: the listen address and the allowed hosts for Listen, the exchange's host
    // for Connect. The TCP port stays enabled for both.
    gbSoros->setEnabled(kind == ReceptionKind::Serial);
    gbHalozat->setEnabled(kind != ReceptionKind::Serial);
    cbCim->setEnabled(kind == ReceptionKind::Listen);
    deEngedett->setEnabled(kind == ReceptionKind::Listen);
    deGep->setEnabled(kind == ReceptionKind::Connect);
    showNetworkNote();
}

void PortSettingsDialog::showNetworkNote()
{
    QString note;
    // A serial source leaves the note empty, which hides the label.
    switch (source()) {
    case ReceptionKind::Serial:
        break;
    case ReceptionKind::Listen:
        note = u"A telefonközpontban ennek a gépnek a címét és a TCP portot kell megadni. 127.0.0.1: csak "
               u"erről a gépről érhető el; 0.0.0.0: a gép minden címén figyel. A tűzfalon a portot csak a "
               u"telefonközpont címének nyissa meg."_s;
        // The warning is added only when isEveryAddress holds for the trimmed listen address and
        // the allowed hosts field is empty.
        if (isEveryAddress(cbCim->currentText().trimmed()) && deEngedett->text().trimmed().isEmpty())
            note += u" Figyelem: így bármely gép kapcsolódhat, amely eléri ezt a gépet!"_s;
        break;
    case ReceptionKind::Connect:
        note = u"A Kalvix a telefonközpont címére és TCP portjára kapcsolódik; megszakadás után 1, 2, 4 ... "
               u"legfeljebb 60 másodperc múlva újra próbálkozik."_s;
        break;
    }
    lbHalozat->setText(note);
    // Hiding an empty note lets the fixed-size layout drop its row height.
    lbHalozat->setVisible(!note.isEmpty());
}

SerialPortSettings PortSettingsDialog::settings() const
{
    // Example: opened with /dev/ttyS0 at 9600, switched to Listen and with the port field cleared,
    // the dialog returns /dev/ttyS0 at 9600. On a serial source the edited values are returned as
    // they stand.
    SerialPortSettings s;
    s.port = cbPort->currentText().trimmed();
    // A baud rate that cannot be parsed becomes 0, which triggers the fallback below on a network
    // source.
    s.baudRate = baudRateOf(cbBaudRate->currentText()).value_or(0);
    s.dataBits = chosen<QSerialPort::DataBits>(cbDataBits);
    s.stopBits = chosen<QSerialPort::StopBits>(cbStopBits);
    s.parity = chosen<QSerialPort::Parity>(cbParity);
    s.flowControl = chosen<QSerialPort::FlowControl>(cbFlowControl);
    // Fields that could not be edited are never a reason to lose the port.
    if (source() != ReceptionKind::Serial && (s.port.isEmpty() || s.baudRate == 0))
        return m_openedWith;
    return s;
}

bool PortSettingsDialog::serialFieldsUsable()
{
    // Shows the message, moves the focus to the field to correct and yields false, so each check
    // ends in a single return.
    const auto refuse = [](const QString& text, QWidget* field) {
        ShowPlainMessage(text);
        field->setFocus();
        return false;
    };
    // The port is checked before the rate, so when both are wrong only the port's message is
    // shown.
    if (cbPort->currentText().trimmed().isEmpty())
        return refuse(u"Adja meg a soros portot (például /dev/ttyUSB0)!"_s, cbPort);
    if (!baudRateOf(cbBaudRate->currentText()))
        return refuse(u"Hibás adatsebesség! (pozitív egész szám, például 9600)"_s, cbBaudRate);
    return true;
}

bool PortSettingsDialog::networkFieldsUsable()
{
    // networkSettingsProblem names the field at fault; the TCP port is the focus when the problem
    // is with the port.
    const auto problem = networkSettingsProblem(networkSettings());
    if (!problem)
        return true;
    ShowPlainMessage(problem->text);
    QWidget* field = deTcpPort;
    switch (problem->field) {
    case NetworkProblem::BindAddress:
        field = cbCim;
        break;
    case NetworkProblem::AllowedHosts:
        field = deEngedett;
        break;
    case NetworkProblem::Host:
        field = deGep;
        break;
    case NetworkProblem::Port:
        break;
    }
    field->setFocus();
    return false;
}

void PortSettingsDialog::done(int result)
{
    // Only a result of mrOk is checked; any other result closes the dialog at once.
    if (result == mrOk) {
        // Only the chosen source's fields are checked; the other group may still hold values that
        // could not be used.
        const bool usable = source() == ReceptionKind::Serial ? serialFieldsUsable() : networkFieldsUsable();
        // Returning without QDialog::done keeps the dialog open, with the focus already on the
        // field at fault.
        if (!usable)
            return;
    }
    QDialog::done(result);
}

void PortSettingsDialog::showPortInfo()
{
    // What the system knows of the device: the adapter's name helps to pick
    // the right one among several.
    QString device = systemPortName(cbPort->currentText().trimmed());
    // A bare name gets /dev/ put in front of it, so ttyUSB0 becomes /dev/ttyUSB0; an empty name
    // stays empty.
    if (!device.isEmpty() && !device.startsWith(u'/'))
        device = u"/dev/"_s + device;
    // canonicalFilePath resolves symbolic links, so a link to the device matches its system
    // location. It gives an empty string for a path that does not exist, and then no port matches.
    device = QFileInfo(device).canonicalFilePath();
    QStringList info;
    // The loop stops at the first port with a matching location. Its description and manufacturer
    // are each added once, skipping empty values, so identical text appears only once.
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        if (device.isEmpty() || port.systemLocation() != device)
            continue;
        for (const QString& part : {port.description(), port.manufacturer()}) {
            if (!part.isEmpty() && !info.contains(part))
                info.append(part);
        }
        break;
    }
    lbPortInfo->setText(info.join(u", "_s));
    lbPortInfo->setVisible(!info.isEmpty());
}

} // namespace kalvix
