/*
 * Tests three things: how serial port settings are stored in and read back from section SP2 of the
 * settings file, how stored port names map to the system device names that are opened, and how
 * reception behaves over a pseudo-terminal pair. One end of the pair is opened by the collector
 * and the other is driven by a simulated exchange. Each reception test starts the pair before
 * opening the port and stops it to make the device vanish. Bytes sent by the simulator reach the
 * reception's LineSplitter, which emits one packet for each completed stop string. The
 * CollectorProgram tests also check that the run switch in section OTHER follows the port state.
 */
#include "collector/core/collector_program.h"
#include "collector/core/serial_reception.h"
#include "collector/core/serial_settings.h"
#include "common/core/cp1250.h"
#include "common/core/ini_file.h"
#include "pbx_simulator.h"
#include "pseudo_terminal.h"
#include "recording_reporter.h"
#include "recording_view.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Registering the type lets SerialPortSettings serve as a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(SerialPortSettings)

namespace {

// Settings file text as its bytes.
QByteArray iniBytes(const QString& text)
{
    // Test files are written through cp1250::encode, so the loader sees the byte form that encoder
    // produces for the test text.
    return cp1250::encode(text);
}

// The braced list follows the member order of SerialPortSettings: port, rate, data bits, stop
// bits, parity, flow control.
SerialPortSettings portSettings(const QString& port, qint32 baud, QSerialPort::DataBits data,
                                QSerialPort::StopBits stop, QSerialPort::Parity parity,
                                QSerialPort::FlowControl flow)
{
    return {port, baud, data, stop, parity, flow};
}

} // namespace

class TestSerialSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedForms_data()
    {
        QTest::addColumn<SerialPortSettings>("settings");
        QTest::addColumn<QStringList>(
            "stored"); // Port BaudRate StopBits DataBits Parity FlowControl CustomBaudRate
        // A default-constructed value stores ttyS0 at 9600, 8 data bits, 1 stop bit and no parity
        // or flow control; CustomBaudRate is never written, so it reads back as a null string.
        QTest::newRow("defaults") << SerialPortSettings()
                                  << QStringList{u"ttyS0"_s, u"9600"_s, u"1"_s,   u"8"_s,
                                                 u"None"_s,  u"None"_s, QString()};
        QTest::newRow("7E2 hardware")
            << portSettings(u"ttyUSB0"_s, 115200, QSerialPort::Data7, QSerialPort::TwoStop,
                            QSerialPort::EvenParity, QSerialPort::HardwareControl)
            << QStringList{u"ttyUSB0"_s, u"115200"_s, u"2"_s, u"7"_s, u"Even"_s, u"Hardware"_s, QString()};
        // A rate of 250000 is stored as the word Custom, with the number moved to CustomBaudRate,
        // while 115200 and 1200 above are stored directly; OneAndHalfStop is spelled 1.5.
        QTest::newRow("custom rate, mark, 1.5 stop bits, software")
            << portSettings(u"/dev/serial/by-id/usb-FTDI_1-if00-port0"_s, 250000, QSerialPort::Data5,
                            QSerialPort::OneAndHalfStop, QSerialPort::MarkParity,
                            QSerialPort::SoftwareControl)
            << QStringList{u"/dev/serial/by-id/usb-FTDI_1-if00-port0"_s,
                           u"Custom"_s,
                           u"1.5"_s,
                           u"5"_s,
                           u"Mark"_s,
                           u"Software"_s,
                           u"250000"_s};
        QTest::newRow("odd, space") << portSettings(u"ttyS1"_s, 1200, QSerialPort::Data6,
                                                    QSerialPort::OneStop, QSerialPort::OddParity,
                                                    QSerialPort::NoFlowControl)
                                    << QStringList{u"ttyS1"_s, u"1200"_s, u"1"_s,   u"6"_s,
                                                   u"Odd"_s,   u"None"_s, QString()};
    }
    void storedForms()
    {
        QFETCH(SerialPortSettings, settings);
        QFETCH(QStringList, stored);
        TempFolder folder;
        IniFile ini(folder.file(u"Kalvix.ini"_s));
        // The raw strings are read key by key to pin down the exact spelling on disk;
        // loadPortSettings must then rebuild an equal value, so the round trip loses nothing.
        QVERIFY(storePortSettings(ini, settings));
        const QStringList keys = {u"Port"_s,   u"BaudRate"_s,    u"StopBits"_s,      u"DataBits"_s,
                                  u"Parity"_s, u"FlowControl"_s, u"CustomBaudRate"_s};
        QStringList read;
        for (const QString& key : keys)
            read.append(ini.readString(u"SP2"_s, key));
        QCOMPARE(read, stored);
        QCOMPARE(loadPortSettings(ini), settings);
    }

    void readsWhatOtherVersionsWrote_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<SerialPortSettings>("settings");
        // Parity and FlowControl values are matched without regard to letter case, so even and
        // HARDWARE load as EvenParity and HardwareControl.
        QTest::newRow("letter case ignored")
            << u"Port=COM2\r\nBaudRate=19200\r\nStopBits=2\r\nDataBits=7\r\nParity=even\r\nFlowControl=HARDWARE"_s
            << portSettings(u"COM2"_s, 19200, QSerialPort::Data7, QSerialPort::TwoStop,
                            QSerialPort::EvenParity, QSerialPort::HardwareControl);
        // Only the rate keys are present, so every other field keeps its default and the port
        // stays ttyS0; Custom plus 31250 gives a rate of 31250.
        QTest::newRow("custom rate") << u"BaudRate=Custom\r\nCustomBaudRate=31250"_s
                                     << portSettings(u"ttyS0"_s, 31250, QSerialPort::Data8,
                                                     QSerialPort::OneStop, QSerialPort::NoParity,
                                                     QSerialPort::NoFlowControl);
        // Each value that cannot be parsed falls back to its own default on its own, so the result
        // equals a default-constructed value.
        QTest::newRow("unreadable values keep the defaults")
            << u"BaudRate=fast\r\nStopBits=3\r\nDataBits=9\r\nParity=?\r\nFlowControl=Custom"_s
            << SerialPortSettings();
        // Custom with no CustomBaudRate key keeps the default rate of 9600 rather than taking a
        // zero or empty rate.
        QTest::newRow("custom without its rate") << u"BaudRate=Custom"_s << SerialPortSettings();
    }
    void readsWhatOtherVersionsWrote()
    {
        QFETCH(QString, section);
        QFETCH(SerialPortSettings, settings);
        TempFolder folder;
        // The section body is wrapped in an [SP2] header, with CRLF line ends.
        folder.write(u"Kalvix.ini"_s, iniBytes(u"[SP2]\r\n"_s + section + u"\r\n"_s));
        QCOMPARE(loadPortSettings(IniFile(folder.file(u"Kalvix.ini"_s))), settings);
    }

    void systemPortNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened");
        // A COMn name opens ttyS(n-1), with case ignored: COM1 gives ttyS0 and com12 gives ttyS11.
        // Other names, including full paths, pass through unchanged. COM0 has no n-1 device, so it
        // is kept as written.
        QTest::newRow("COM1") << u"COM1"_s << u"ttyS0"_s;
        QTest::newRow("com12") << u"com12"_s << u"ttyS11"_s;
        QTest::newRow("USB adapter") << u"ttyUSB0"_s << u"ttyUSB0"_s;
        QTest::newRow("path") << u"/dev/serial/by-id/x"_s << u"/dev/serial/by-id/x"_s;
        QTest::newRow("COM0 is no port number") << u"COM0"_s << u"COM0"_s;
    }
    void systemPortNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        QCOMPARE(systemPortName(stored), opened);
    }
};

class TestSerialReception : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void receivesPiecesThroughThePort()
    {
        // The test runs only under the REQUIRE_SOCAT guard, because the pseudo-terminal pair
        // depends on it.
        REQUIRE_SOCAT();
        TempFolder folder;
        PseudoTerminalPair line(folder.path());
        QVERIFY(line.start());
        SerialReception reception;
        reception.splitter().setStopString(u"\r\n"_s);
        QSignalSpy packets(&reception.splitter(), &LineSplitter::packet);
        SerialPortSettings settings;
        settings.port = line.collectorEnd;
        QVERIFY(reception.setSettings(settings));
        QVERIFY(reception.open());
        PbxSimulator pbx(line.pbxEnd);
        QVERIFY(pbx.isOpen());
        // The first send stops in the middle of a line, so the splitter has to join pieces that
        // arrive in separate reads.
        pbx.send("first li");
        // Bytes 0x81 and 0xE1 must come out as U+0081 and á. A NUL byte sits between second and
        // line to show that it is removed.
        pbx.send(QByteArray("ne \x81 \xE1\r\nsecond") + '\0' + QByteArray(" line\r\n"));
        // Reading is asynchronous, so QTRY_COMPARE runs the event loop until both packets have
        // been emitted.
        QTRY_COMPARE(packets.size(), 2);
        QCOMPARE(packets[0][0].toString(), u"first line \u0081 á\r\n"_s);
        // Null characters are dropped.
        QCOMPARE(packets[1][0].toString(), u"second line\r\n"_s);
    }

    // The far end vanishes: reported once, the port closed, what came before kept.
    void lostPortIsReportedOnceAndKeepsWhatCame()
    {
        REQUIRE_SOCAT();
        TempFolder folder;
        PseudoTerminalPair line(folder.path());
        QVERIFY(line.start());
        SerialReception reception;
        reception.splitter().setStopString(u"\r\n"_s);
        SerialPortSettings settings;
        settings.port = line.collectorEnd;
        QVERIFY(reception.setSettings(settings));
        QSignalSpy lost(&reception, &SerialReception::portLost);
        QSignalSpy changed(&reception, &SerialReception::openChanged);
        QVERIFY(reception.open());
        {
            // The simulator is opened in an inner scope so its end is closed before the line
            // stops; the unfinished tail half a li stays gathered in the splitter.
            PbxSimulator pbx(line.pbxEnd);
            pbx.send("a line\r\nhalf a li");
        }
        QTRY_COMPARE(reception.splitter().gathered(), u"half a li"_s);
        // Stopping the pair removes the collector's end of the line, which makes the next read
        // fail.
        line.stop();
        QTRY_COMPARE(lost.size(), 1);
        QVERIFY(!reception.isOpen());
        // The loss text is a fixed prefix, the port name and a fixed suffix; startsWith leaves
        // room for detail appended after it.
        QVERIFY(lost[0][0].toString().startsWith(u"A soros port megszakadt: "_s + line.collectorEnd +
                                                 u" - a port megszűnt vagy nem olvasható"_s));
        // openChanged fired exactly twice: once when the port opened and once when the loss closed
        // it.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(reception.splitter().gathered(), u"half a li"_s);

        // The line back: opening again continues the gathered text.
        QVERIFY(line.start());
        // Reopening uses the settings that were kept. The packet spy is created afterwards, so
        // only the packet completed after the reconnect is counted.
        QVERIFY(reception.open());
        PbxSimulator pbx(line.pbxEnd);
        QSignalSpy packets(&reception.splitter(), &LineSplitter::packet);
        pbx.send("ne\r\n");
        QTRY_COMPARE(packets.size(), 1);
        // The tail gathered before the loss, half a li, joins the new piece ne plus CRLF to form
        // one packet.
        QCOMPARE(packets[0][0].toString(), u"half a line\r\n"_s);
        // The loss was told once, however long the events ran since.
        QCOMPARE(lost.size(), 1);
    }

    // Without a window the collector opens the port again by itself and says so.
    void continuousReceptionReopensALostPort()
    {
        REQUIRE_SOCAT();
        TempFolder folder;
        PseudoTerminalPair line(folder.path());
        QVERIFY(line.start());
        // The settings file has no RUN key. Reception still starts in FormCreate because the
        // program is built with Continuous reception.
        folder.write(u"Kalvix.ini"_s, iniBytes(u"[OTHER]\r\nKIND=1-002-01\r\n[SP2]\r\nPort="_s +
                                               line.collectorEnd + u"\r\n"_s));
        RecordingReporter reporter;
        RecordingView view;
        CollectorProgram program(folder.path(), view, {CollectorProgram::Reception::Continuous, 1, {}});
        QSignalSpy status(&program, &CollectorProgram::status);
        QVERIFY(program.FormCreate());
        QVERIFY(program.isReceiving());
        // Starting reception emitted one status signal.
        QCOMPARE(status.size(), 1);
        line.stop();
        QTRY_VERIFY(!program.isReceiving());
        // The loss produced exactly one report, and that report must contain the fixed reopen
        // notice.
        QCOMPARE(reporter.messages.size(), 1);
        QVERIFY(reporter.messages[0].text.contains(
            u"A program 1 másodpercenként újra megpróbálja megnyitni a portot."_s));
        QVERIFY(line.start());
        // The wait is 10 seconds, giving the repeated reopen attempts time to find the restarted
        // line.
        QTRY_VERIFY_WITH_TIMEOUT(program.isReceiving(), 10000);
        // A successful reopen adds a second status signal but no second report.
        QCOMPARE(status.size(), 2);
        QCOMPARE(reporter.messages.size(), 1);
        PbxSimulator pbx(line.pbxEnd);
        // A call record sent through the reopened port must reach the view as one record.
        pbx.send("23/05/25  9:05PM 201  01 06301234567          00:02'25\r\n");
        QTRY_COMPARE(view.records.size(), 1);
        QVERIFY(program.FormDestroy());
        // FormDestroy stores RUN=1 for the running port, even though the file started with no RUN
        // key.
        QCOMPARE(IniFile(folder.file(u"Kalvix.ini"_s)).readString(u"OTHER"_s, u"RUN"_s), u"1"_s);
    }

    // START and STOP switch the port and store the switch; a restart resumes.
    void runSwitchIsRemembered()
    {
        REQUIRE_SOCAT();
        TempFolder folder;
        PseudoTerminalPair line(folder.path());
        QVERIFY(line.start());
        // MSG1=0 keeps the first-start message from being due. Because no RUN key is present, the
        // default options leave reception off after FormCreate.
        folder.write(u"Kalvix.ini"_s, iniBytes(u"[OTHER]\r\nKIND=1-002-01\r\nMSG1=0\r\n[SP2]\r\nPort="_s +
                                               line.collectorEnd + u"\r\n"_s));
        const IniFile ini(folder.file(u"Kalvix.ini"_s));
        RecordingReporter reporter;
        RecordingView view;
        auto program = std::make_unique<CollectorProgram>(folder.path(), view);
        QSignalSpy changed(program.get(), &CollectorProgram::receptionChanged);
        QVERIFY(program->FormCreate());
        QVERIFY(!program->isReceiving());
        // Switching on writes RUN=1 at once and emits receptionChanged with true.
        QVERIFY(program->switchReception(true));
        QCOMPARE(ini.readString(u"OTHER"_s, u"RUN"_s), u"1"_s);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toBool(), true);
        program.reset(); // the end stores the switch as it is
        QCOMPARE(ini.readString(u"OTHER"_s, u"RUN"_s), u"1"_s);

        // The new program reads RUN=1 and opens the port during FormCreate, so AfterCreate has
        // nothing to report.
        program = std::make_unique<CollectorProgram>(folder.path(), view);
        QVERIFY(program->FormCreate());
        QVERIFY(program->isReceiving());
        program->AfterCreate();
        QVERIFY(reporter.messages.isEmpty());
        // Switching off writes RUN=0 at once.
        QVERIFY(program->switchReception(false));
        QCOMPARE(ini.readString(u"OTHER"_s, u"RUN"_s), u"0"_s);

        // A port lost while running: reported once, stopped; the end stores 0.
        QVERIFY(program->switchReception(true));
        line.stop();
        QTRY_VERIFY(!program->isReceiving());
        QCOMPARE(reporter.messages.size(), 1);
        // The single loss report ends with the fixed text that names the START button.
        QVERIFY(reporter.messages[0].text.endsWith(u"Az újraindításhoz nyomja meg a START gombot."_s));
        // After the loss the stored switch stays 1. Only the end of the program stores 0, because
        // the port is closed by then.
        QCOMPARE(ini.readString(u"OTHER"_s, u"RUN"_s), u"1"_s);
        program.reset();
        QCOMPARE(ini.readString(u"OTHER"_s, u"RUN"_s), u"0"_s);
    }
};

// Both classes are registered through REGISTER_TEST. The moc include is needed because the
// Q_OBJECT classes are declared in this .cpp file.
REGISTER_TEST(TestSerialSettings)
REGISTER_TEST(TestSerialReception)
#include "test_serial.moc"
