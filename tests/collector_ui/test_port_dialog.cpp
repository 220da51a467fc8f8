/*
 * Tests the serial port settings dialog against device names, serial settings, and the network
 * reception choice (connect or listen). Each interactive test queues its steps with
 * whenDialogActive, and they run once dialog.exec() has the dialog on screen. A refusal raises a
 * message box that needs an answer, so setNextAnswer(mrOk) must come before the click that raises
 * it. answeredTexts() then gives the messages that were shown, and the test compares them. The
 * result is read back through settings() and networkSettings() after exec() returns.
 */
#include "collector/core/serial_settings.h"
#include "collector/ui/port_dialog.h"
#include "common/ui/buttons.h"
#include "kalvix_window_fixture.h"
#include "test_main.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
using namespace kalvix;

// The serial port's settings dialog.
class TestPortDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test case calls init first, so answers queued but never used by one test cannot close a
    // message box in the next.
    void initTestCase() { prepareCollectorWindows(); }
    void init() { clearNextAnswers(); }

    // The expected list pins down the order: by-id links first, then ttyUSB, ttyACM and ttyS.
    // Numbers are compared as numbers, so ttyS2 comes before ttyS10. Reported ports missing from
    // the folder go last. sda and tty1 are left out, and ttyUSB0 appears once although it was both
    // found and reported.
    void offersTheDevicesOfTheSystem()
    {
        // Empty files are enough here, because the listing looks only at names in the folder it is
        // given.
        TempFolder dev;
        for (const QString& name : {u"ttyS10"_s, u"ttyS2"_s, u"ttyS0"_s, u"ttyUSB1"_s, u"ttyUSB0"_s,
                                    u"ttyACM0"_s, u"sda"_s, u"tty1"_s})
            dev.write(name, QByteArray());
        // The by-id subfolder must exist before the link file can be written into it.
        QVERIFY(QDir(dev.path()).mkpath(u"serial/by-id"_s));
        dev.write(u"serial/by-id/usb-FTDI_FT232R-if00-port0"_s, QByteArray());
        // Found devices carry the folder path, while the reported /dev/ttyXR0 is kept exactly as
        // given.
        const QString d = dev.path() + u'/';
        QCOMPARE(serialPortCandidates(dev.path(), {d + u"ttyUSB0"_s, u"/dev/ttyXR0"_s}),
                 (QStringList{d + u"serial/by-id/usb-FTDI_FT232R-if00-port0"_s, d + u"ttyUSB0"_s,
                              d + u"ttyUSB1"_s, d + u"ttyACM0"_s, d + u"ttyS0"_s, d + u"ttyS2"_s,
                              d + u"ttyS10"_s, u"/dev/ttyXR0"_s}));
        // A system without serial devices offers what the system reports.
        TempFolder empty;
        QCOMPARE(serialPortCandidates(empty.path(), {}), QStringList());
    }

    // Every field set here differs from the defaults, so the final comparison shows that each one
    // survives the round trip through the widgets.
    void showsAndReturnsTheSettings()
    {
        SerialPortSettings s;
        s.port = u"/dev/serial/by-id/usb-x"_s;
        s.baudRate = 19200;
        s.dataBits = QSerialPort::Data7;
        s.stopBits = QSerialPort::TwoStop;
        s.parity = QSerialPort::EvenParity;
        s.flowControl = QSerialPort::HardwareControl;
        TempFolder dev;
        // The port is not among the files of the empty device folder, yet it still shows as the
        // current text.
        PortSettingsDialog dialog(s, dev.path());
        QCOMPARE(dialog.cbPort->currentText(), s.port);
        QCOMPARE(dialog.cbBaudRate->currentText(), u"19200"_s);
        // Parity is shown as a Hungarian word, "páros" for EvenParity, not as the enum name.
        QCOMPARE(dialog.cbParity->currentText(), u"páros"_s);
        QCOMPARE(dialog.settings(), s);
    }

    // "Rendben" is refused while the port is empty or the baud rate is not a
    // positive whole number; the dialog stays open until they are right.
    void refusesWhatCannotOpenAPort()
    {
        // The default settings leave the port for the test to clear with Ctrl+A and Backspace,
        // which empties the editable combo box.
        TempFolder dev;
        PortSettingsDialog dialog(SerialPortSettings(), dev.path());
        QStringList seen;
        whenDialogActive([&](QWidget*) {
            dialog.cbPort->setFocus();
            pressKeyInFocus(Qt::Key_A, Qt::ControlModifier);
            pressKeyInFocus(Qt::Key_Backspace);
            setNextAnswer(mrOk);
            // With the port empty, the first click is refused and the message is answered by the
            // queued mrOk.
            QTest::mouseClick(dialog.gmRnb1, Qt::LeftButton);
            seen += answeredTexts();
            // The text is typed straight into cbPort, so it lands there wherever the focus went
            // after the message.
            QTest::keyClicks(dialog.cbPort, u"/dev/ttyUSB3"_s);
            dialog.cbBaudRate->setFocus();
            pressKeyInFocus(Qt::Key_A, Qt::ControlModifier);
            pressKeyInFocus(Qt::Key_Backspace);
            setNextAnswer(mrOk);
            QTest::mouseClick(dialog.gmRnb1, Qt::LeftButton);
            seen += answeredTexts();
            // After the second refusal the focus is on the baud rate field, so the typing fills
            // it. 250000 is not a standard rate but is accepted, being a positive whole number.
            QTest::keyClicks(QApplication::focusWidget(), u"250000"_s);
            // No answer is queued: this third click passes both checks and closes the dialog.
            QTest::mouseClick(dialog.gmRnb1, Qt::LeftButton);
        });
        // exec() returns mrOk only after the third click; the two refusals kept it open.
        QCOMPARE(dialog.exec(), int(mrOk));
        QCOMPARE(seen, (QStringList{u"Adja meg a soros portot (például /dev/ttyUSB0)!"_s,
                                    u"Hibás adatsebesség! (pozitív egész szám, például 9600)"_s}));
        QCOMPARE(dialog.settings().port, u"/dev/ttyUSB3"_s);
        QCOMPARE(dialog.settings().baudRate, 250000);
    }

    // Connecting to the exchange: chosen with the keys, the serial fields
    // out of reach, "Rendben" refused until the exchange's address is one.
    void connectingNeedsTheExchangesAddress()
    {
        // The port "ttyUSB0" is a bare name, not a path. The final comparison shows the dialog
        // returns it unchanged while the network part is edited.
        TempFolder dev;
        SerialPortSettings serial;
        serial.port = u"ttyUSB0"_s;
        PortSettingsDialog dialog(serial, dev.path());
        dialog.setNetworkSettings(NetworkSettings());
        // Default network settings leave the serial group enabled and the network group disabled.
        QVERIFY(dialog.gbSoros->isEnabled());
        QVERIFY(!dialog.gbHalozat->isEnabled());
        QStringList seen;
        bool serialLocked = false;
        whenDialogActive([&](QWidget*) {
            // When the dialog opens, the focus is on the source list. End picks its last item, the
            // one that connects to the exchange.
            QCOMPARE(QApplication::focusWidget(), dialog.cbForras);
            pressKeyInFocus(Qt::Key_End);
            // Connecting disables the whole serial group, enables the host field, and keeps the
            // listen address field disabled.
            serialLocked =
                !dialog.gbSoros->isEnabled() && dialog.deGep->isEnabled() && !dialog.cbCim->isEnabled();
            setNextAnswer(mrOk);
            QTest::mouseClick(dialog.gmRnb1, Qt::LeftButton);
            seen += answeredTexts();
            // After the empty-host refusal the focus is back on the host field. "pbx ceg" contains
            // a space, so the next click is refused as neither a host name nor an IP address.
            QTest::keyClicks(QApplication::focusWidget(), u"pbx ceg"_s);
            setNextAnswer(mrOk);
            QTest::mouseClick(dialog.gmRnb1, Qt::LeftButton);
            seen += answeredTexts();
            // Ctrl+A selects the bad text, so the typed name replaces it rather than being
            // appended.
            pressKeyInFocus(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), u"alkozpont.ceg.hu"_s);
            dialog.deTcpPort->setFocus();
            pressKeyInFocus(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), u"2300"_s);
            QTest::mouseClick(dialog.gmRnb1, Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(mrOk));
        QVERIFY(serialLocked);
        // Exactly two refusals happened. The second message only starts with the fixed text, since
        // more follows it.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], u"Adja meg a telefonközpont címét (gépnév vagy IP-cím)!"_s);
        QVERIFY(seen[1].startsWith(u"A telefonközpont címe hibás: pbx ceg - nem gépnév vagy IP-cím"_s));
        NetworkSettings expected;
        expected.source = ReceptionKind::Connect;
        expected.host = u"alkozpont.ceg.hu"_s;
        expected.port = 2300;
        QCOMPARE(dialog.networkSettings(), expected);
        QCOMPARE(dialog.settings(), serial);
    }

    // Listening: the window says what 127.0.0.1 and 0.0.0.0 mean, and warns
    // when every address is open to every host; a bad list is refused.
    void listeningSaysWhoCanConnect()
    {
        TempFolder dev;
        PortSettingsDialog dialog(SerialPortSettings(), dev.path());
        NetworkSettings listen;
        listen.source = ReceptionKind::Listen;
        dialog.setNetworkSettings(listen);
        QVERIFY(dialog.cbCim->isEnabled());
        QVERIFY(!dialog.deGep->isEnabled());
        QCOMPARE(dialog.cbCim->currentText(), u"127.0.0.1"_s);
        QCOMPARE(dialog.cbCim->itemText(0), u"127.0.0.1"_s);
        QCOMPARE(dialog.cbCim->itemText(dialog.cbCim->count() - 1), u"0.0.0.0"_s);
        QVERIFY(dialog.lbHalozat->text().contains(u"0.0.0.0: a gép minden címén figyel"_s));
        const QString everyone = u"Figyelem: így bármely gép kapcsolódhat"_s;
        QVERIFY(!dialog.lbHalozat->text().contains(everyone));
        QStringList seen;
        QString noteForEveryone;
        whenDialogActive([&](QWidget*) {
            dialog.cbCim->setFocus();
            pressKeyInFocus(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), u"0.0.0.0"_s);
            // The label is read right after typing, before "Rendben". This shows the note follows
            // the address as it is edited.
            noteForEveryone = dialog.lbHalozat->text();
            dialog.deEngedett->setFocus();
            QTest::keyClicks(dialog.deEngedett, u"192.168.1.0/24, 192.168.1.300"_s);
            setNextAnswer(mrOk);
            QTest::mouseClick(dialog.gmRnb1, Qt::LeftButton);
            seen += answeredTexts();
            // Three Backspaces remove "300", and "20" makes the valid host 192.168.1.20.
            pressKeyInFocus(Qt::Key_Backspace);
            pressKeyInFocus(Qt::Key_Backspace);
            pressKeyInFocus(Qt::Key_Backspace);
            QTest::keyClicks(QApplication::focusWidget(), u"20"_s);
            QTest::mouseClick(dialog.gmRnb1, Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(mrOk));
        QVERIFY(noteForEveryone.contains(everyone));
        QVERIFY(!dialog.lbHalozat->text().contains(everyone));
        QCOMPARE(seen,
                 QStringList{u"Az engedélyezett gépek listája hibás: hibás elem: 192.168.1.300 (IP-címek "
                             u"vagy alhálózatok vesszővel elválasztva, pl. 192.168.1.20, 10.0.0.0/24)"_s});
        listen.bindAddress = u"0.0.0.0"_s;
        // The list is stored as typed, including the blank after the comma.
        listen.allowedHosts = u"192.168.1.0/24, 192.168.1.20"_s;
        QCOMPARE(dialog.networkSettings(), listen);
    }
};

// Registers the class with the runner from test_main.h. The .moc include is needed because
// Q_OBJECT is declared in this .cpp file.
REGISTER_TEST(TestPortDialog)
#include "test_port_dialog.moc"
