#include "collector/core/collector_program.h"
#include "collector/core/network_settings.h"
#include "collector/core/tcp_reception.h"
#include "common/core/cp1250.h"
#include "common/core/ini_file.h"
#include "recording_reporter.h"
#include "recording_view.h"
#include "tcp_exchange.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets NetworkSettings travel in a QVariant, which QTest::addColumn and QFETCH need for the
// data-driven rows below.
Q_DECLARE_METATYPE(NetworkSettings)

namespace {

// A record as an exchange with the configured default layout prints it.
QByteArray pbxRecord(const char* time, const char* extension, const char* number, const char* duration)
{
    // The extension is padded to 4 bytes and the number to 20. With an 8-byte duration each record
    // is 9 + 7 + 1 + 4 + 4 + 20 + 1 + 8 + 2 = 56 bytes, CRLF included.
    return QByteArray("23/05/25 ") + time + ' ' + QByteArray(extension).leftJustified(4) + " 01 " +
           QByteArray(number).leftJustified(20) + ' ' + duration + "\r\n";
}

// Kalvix's 80-column line of such a record.
QString recordLine(const QString& time, const QString& extension, const QString& number,
                   const QString& duration, const QString& account = u"...."_s)
{
    // The number is padded to 36 and the account to 4, so the line has 10 + 7 + 1 + 4 + 4 + 36 + 2
    // + 8 + 2 + 4 + 2 = 80 characters, with a 7-character time and an 8-character duration.
    return u"05/23/25  "_s + time + u' ' + extension.leftJustified(4) + u" 01 "_s + number.leftJustified(36) +
           u"  "_s + duration + u"\" "_s + account.leftJustified(4) + u"  "_s;
}

// The two raw records used throughout. kRecordA followed by kRecordB is 112 bytes.
const QByteArray kRecordA = pbxRecord("09:05pm", "201", "06301234567", "00:02'25");
const QByteArray kRecordB = pbxRecord("10:17am", "*12", "<0612345678>", "00:00'48");
// The lines expected in the record file for kRecordA and kRecordB. The time, extension and account
// fields are written as the collector is expected to produce them, not as the exchange sent them.
const QString kLineA = recordLine(u"09:05DU"_s, u"201"_s, u"06301234567"_s, u"00:02'25"_s);
const QString kLineB = recordLine(u"10:17DE"_s, u"X12"_s, u"<0612345678>"_s, u"00:00'48"_s, u"12"_s);

// Listen settings on the loopback address. An empty allowed list lets any host in, as the
// allowedHosts rows show.
NetworkSettings listening(quint16 port, const QString& allowed = QString())
{
    NetworkSettings s;
    s.source = ReceptionKind::Listen;
    s.bindAddress = u"127.0.0.1"_s;
    s.port = port;
    s.allowedHosts = allowed;
    return s;
}

// Connect settings aimed at a port on the loopback address.
NetworkSettings connecting(quint16 port)
{
    NetworkSettings s;
    s.source = ReceptionKind::Connect;
    s.host = u"127.0.0.1"_s;
    s.port = port;
    return s;
}

// The log lines of a source, as text.
QStringList lines(const QSignalSpy& spy)
{
    QStringList texts;
    // Each status emission carries its text as argument 0.
    for (const QList<QVariant>& call : spy)
        texts.append(call.at(0).toString());
    return texts;
}

bool logHas(const QSignalSpy& spy, const QString& text)
{
    // Searching the joined log finds the text inside any one line, so callers can match a prefix
    // or a middle part of a message.
    return lines(spy).join(u'\n').contains(text);
}

QStringList fileLines(const TempFolder& folder, const QString& name)
{
    // SkipEmptyParts drops the empty piece after the final CRLF, so a file of two lines gives
    // exactly two strings.
    return cp1250::decode(folder.read(name)).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

} // namespace

// Section "TCP" of Kalvix.ini, the allowed hosts, the checks of the values.
class TestNetworkSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reading_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<NetworkSettings>("settings");
        QTest::addColumn<QStringList>("refusals");
        // Expected results of the readable rows. The allowed list is kept exactly as written,
        // blanks and all.
        NetworkSettings listen = listening(2300, u"192.168.1.20, 10.0.0.0/24"_s);
        listen.bindAddress = u"192.168.1.5"_s;
        NetworkSettings connect = connecting(1752);
        connect.host = u"alkozpont.ceg.hu"_s;
        NetworkSettings mistypedList;
        // Only the allowed list differs from the defaults. A wrong list is kept rather than
        // replaced, so that it admits nobody.
        mistypedList.allowedHosts = u"10.0.0.300"_s;
        // With no [TCP] section, the settings are the defaults, whose source is the serial port,
        // and nothing is refused.
        QTest::newRow("no section: the serial port") << QString() << NetworkSettings() << QStringList();
        QTest::newRow("listening")
            << u"[TCP]\r\nFORRAS=figyel\r\nCIM=192.168.1.5\r\nTCPPORT=2300\r\nENGEDETT=192.168.1.20, 10.0.0.0/24"_s
            << listen << QStringList();
        // The section name, key and value are in different letter cases, so reading must ignore
        // case.
        QTest::newRow("connecting") << u"[tcp]\r\nforras=KAPCSOL\r\nGEP=alkozpont.ceg.hu\r\nTCPPORT=1752"_s
                                    << connect << QStringList();
        QTest::newRow("mistyped source")
            << u"[TCP]\r\nFORRAS=FIGYLE"_s << NetworkSettings()
            << QStringList{u"TCP / FORRAS = FIGYLE: nem SOROS, FIGYEL vagy KAPCSOL"_s};
        QTest::newRow("a name is no address to listen on")
            << u"[TCP]\r\nCIM=localhost"_s << NetworkSettings()
            << QStringList{u"TCP / CIM = localhost: nem IP-cím (pl. 127.0.0.1, a gép egy hálózati címe, vagy "
                           u"0.0.0.0: a gép minden címe); helyette 127.0.0.1"_s};
        QTest::newRow("port out of range")
            << u"[TCP]\r\nTCPPORT=70000"_s << NetworkSettings()
            << QStringList{u"TCP / TCPPORT = 70000: nem 1 és 65535 közötti egész "
                           u"szám; helyette 9100"_s};
        QTest::newRow("a mistyped allowed list is kept, to let nobody in")
            << u"[TCP]\r\nENGEDETT=10.0.0.300"_s << mistypedList
            << QStringList{
                   u"TCP / ENGEDETT = 10.0.0.300: hibás elem: 10.0.0.300 (IP-címek vagy alhálózatok "
                   u"vesszővel elválasztva, pl. 192.168.1.20, 10.0.0.0/24); a hibás elem egy gépet sem "
                   u"enged be"_s};
    }
    void reading()
    {
        QFETCH(QString, section);
        QFETCH(NetworkSettings, settings);
        QFETCH(QStringList, refusals);
        TempFolder folder;
        // An [OTHER] section comes first, so the reader must find [TCP] among other sections.
        folder.write(u"Kalvix.ini"_s,
                     cp1250::encode(u"[OTHER]\r\nKIND=1-002-01\r\n"_s + section + u"\r\n"_s));
        IniFile ini(folder.file(u"Kalvix.ini"_s));
        const NetworkReading reading = readNetworkSettings(ini);
        QCOMPARE(reading.settings, settings);
        QCOMPARE(reading.refusals, refusals);
        // Only rows read without refusals go on to the store and read-back check.
        if (!refusals.isEmpty())
            return;
        // What is stored is read back the same.
        QVERIFY(storeNetworkSettings(ini, settings));
        QCOMPARE(readNetworkSettings(ini).settings, settings);
        // The key names are upper-cased and sorted, so storing must write exactly these five keys,
        // one each, whatever letter case it uses.
        QStringList keys = ini.readSection(u"TCP"_s).join(u' ').toUpper().split(u' ');
        keys.sort();
        QCOMPARE(keys, (QStringList{u"CIM"_s, u"ENGEDETT"_s, u"FORRAS"_s, u"GEP"_s, u"TCPPORT"_s}));
    }

    void allowedHosts_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("no list: anyone") << QString() << u"10.1.2.3"_s << true;
        QTest::newRow("the address") << u"127.0.0.1"_s << u"127.0.0.1"_s << true;
        QTest::newRow("another address") << u"127.0.0.1"_s << u"127.0.0.2"_s << false;
        QTest::newRow("in the subnet") << u"10.0.0.0/24"_s << u"10.0.0.77"_s << true;
        QTest::newRow("outside the subnet") << u"10.0.0.0/24"_s << u"10.0.1.1"_s << false;
        QTest::newRow("netmask") << u"192.168.0.0/255.255.0.0"_s << u"192.168.44.1"_s << true;
        QTest::newRow("second item, blanks around") << u" 10.9.9.9 ,  127.0.0.1 "_s << u"127.0.0.1"_s << true;
        // An IPv4-mapped IPv6 peer address must match a plain IPv4 item.
        QTest::newRow("IPv4 seen through IPv6") << u"127.0.0.1"_s << u"::ffff:127.0.0.1"_s << true;
        QTest::newRow("IPv6") << u"fd00::/8"_s << u"fd00::5"_s << true;
        // A wrong item matches no address, but it does not void the valid items beside it, as the
        // next row shows.
        QTest::newRow("a mistyped item lets nobody in") << u"10.0.0.300"_s << u"10.0.0.3"_s << false;
        QTest::newRow("the good items still count") << u"10.0.0.300, 127.0.0.1"_s << u"127.0.0.1"_s << true;
    }
    void allowedHosts()
    {
        QFETCH(QString, list);
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        // A fresh AllowedHosts is parsed from each row's list and asked about one address.
        QCOMPARE(AllowedHosts(list).allows(QHostAddress(address)), allowed);
    }

    void problems_data()
    {
        QTest::addColumn<NetworkSettings>("settings");
        QTest::addColumn<int>("field"); // -1: none
        QTest::addColumn<QString>("text");
        // Port 0 and a junk allowed list would be problems for a network source. With the serial
        // source, neither is reported.
        NetworkSettings serial = listening(0, u"junk"_s);
        serial.source = ReceptionKind::Serial;
        NetworkSettings noHost = connecting(2300);
        noHost.host.clear();
        NetworkSettings blankInHost = connecting(2300);
        blankInHost.host = u"pbx ceg"_s;
        NetworkSettings mistypedAddress = connecting(2300);
        mistypedAddress.host = u"192.168.1.300"_s;
        NetworkSettings name = listening(9100);
        name.bindAddress = u"kalvix.local"_s;
        QTest::newRow("serial: the network values do not matter") << serial << -1 << QString();
        QTest::newRow("listening") << listening(9100, u"10.0.0.0/8"_s) << -1 << QString();
        QTest::newRow("connecting") << connecting(2300) << -1 << QString();
        QTest::newRow("connecting without an address")
            << noHost << int(NetworkProblem::Host)
            << u"Adja meg a telefonközpont címét (gépnév vagy IP-cím)!"_s;
        QTest::newRow("blank in a host name") << blankInHost << int(NetworkProblem::Host)
                                              << u"A telefonközpont címe hibás: pbx ceg - nem gépnév"_s;
        QTest::newRow("a mistyped address is no host name")
            << mistypedAddress << int(NetworkProblem::Host)
            << u"A telefonközpont címe hibás: 192.168.1.300"_s;
        QTest::newRow("a name to listen on") << name << int(NetworkProblem::BindAddress)
                                             << u"A figyelés címe hibás: kalvix.local - nem IP-cím"_s;
        QTest::newRow("allowed list")
            << listening(9100, u"10.0.0.0/33"_s) << int(NetworkProblem::AllowedHosts)
            << u"Az engedélyezett gépek listája hibás: hibás elem: 10.0.0.0/33"_s;
        QTest::newRow("no port") << listening(0) << int(NetworkProblem::Port)
                                 << u"A TCP port hibás: nem 1 és 65535 közötti egész szám"_s;
    }
    void problems()
    {
        QFETCH(NetworkSettings, settings);
        QFETCH(int, field);
        QFETCH(QString, text);
        // The function returns an empty optional when there is no problem, and that case maps to
        // -1 here to compare with the field column.
        const auto problem = networkSettingsProblem(settings);
        QCOMPARE(problem ? int(problem->field) : -1, field);
        // Only the start of the text is compared, since the full message may go on with more
        // detail. On failure the full text is printed.
        if (problem)
            QVERIFY2(problem->text.startsWith(text), qPrintable(problem->text));
    }
};

// Reception over a real TCP connection on this machine, both ways round.
class TestTcpReception : public QObject {
    Q_OBJECT
private:
    // A reception connected with an exchange, the way the test's row asks.
    struct Link {
        TcpReception reception;
        ExchangeServer server; // connecting: the exchange listens here
        ExchangeConnection exchange;
        std::unique_ptr<QSignalSpy> log;

        // Returns true once the reception has a peer, which means the connection is accepted and
        // not just made. Any failed step returns false, so the test stops at QVERIFY.
        bool make(bool listen)
        {
            // The stop string is set before the first byte can arrive, so records are cut at CRLF.
            reception.splitter().setStopString(u"\r\n"_s);
            log = std::make_unique<QSignalSpy>(&reception, &ReceptionSource::status);
            if (listen) {
                // Listening: the reception binds a free port and the exchange connects to it.
                const quint16 port = freeTcpPort();
                if (!reception.setSettings(listening(port)) || !reception.open())
                    return false;
                return exchange.connectTo(port) &&
                       QTest::qWaitFor([&] { return !reception.peer().isEmpty(); }, 5000);
            }
            // Connecting: the exchange listens on a port of its own, the reception connects to it,
            // and the server hands the accepted socket to exchange.
            if (!server.listen() || !reception.setSettings(connecting(server.port())) || !reception.open())
                return false;
            return server.accept(exchange) &&
                   QTest::qWaitFor([&] { return !reception.peer().isEmpty(); }, 5000);
        }
    };

private Q_SLOTS:
    // A record cut into two segments at any byte, the line end included, is
    // assembled exactly as when it comes in one piece; the first segment is
    // taken in by itself before the second is sent.
    void recordSplitAtEveryByte_data()
    {
        QTest::addColumn<bool>("listen");
        QTest::newRow("the exchange connects to Kalvix") << true;
        QTest::newRow("Kalvix connects to the exchange") << false;
    }
    void recordSplitAtEveryByte()
    {
        QFETCH(bool, listen);
        Link link;
        QVERIFY(link.make(listen));
        LineSplitter& splitter = link.reception.splitter();
        QSignalSpy packets(&splitter, &LineSplitter::packet);
        // Characters the splitter has taken in: handed on, or gathered.
        const auto taken = [&] {
            qsizetype count = splitter.gathered().size();
            for (const QList<QVariant>& packet : packets)
                count += packet.at(0).toString().size();
            return count;
        };
        const QByteArray text = kRecordA + kRecordB;
        // Every split point from 1 to size - 1 is tried, and each round sends both records, 112
        // bytes in two segments.
        for (qsizetype at = 1; at < text.size(); ++at) {
            const qsizetype before = taken();
            link.exchange.send(text.left(at));
            // Waiting until the whole first segment is taken in keeps TCP from merging it with the
            // second. The splitter thus really sees two separate reads.
            QTRY_COMPARE(taken(), before + at);
            link.exchange.send(text.mid(at));
            QTRY_COMPARE(taken(), before + text.size());
        }
        QCOMPARE(splitter.gathered(), QString());
        // Each of the 111 splits yields exactly two packets, so 222 in all, alternating A then B.
        QCOMPARE(packets.size(), 2 * (text.size() - 1));
        for (qsizetype i = 0; i < packets.size(); i += 2) {
            QCOMPARE(packets[i][0].toString(), QString::fromLatin1(kRecordA));
            QCOMPARE(packets[i + 1][0].toString(), QString::fromLatin1(kRecordB));
        }
    }

    // One connection at a time: a second one is refused and logged while the
    // first goes on; once the first ends (logged) the next is accepted.
    void secondConnectionIsRefusedAndTheNextAccepted()
    {
        Link link;
        QVERIFY(link.make(true));
        // Both later clients connect to the port the reception listens on.
        const quint16 port = link.reception.settings().port;
        const QString first = u"127.0.0.1:"_s + QString::number(link.exchange.localPort());
        QVERIFY(logHas(*link.log, u"Kapcsolat a telefonközponttól: "_s + first));

        ExchangeConnection second;
        QVERIFY(second.connectTo(port));
        // The second connection is closed by the reception, while the first stays up.
        QVERIFY(second.waitUntilClosedByKalvix());
        QVERIFY(logHas(*link.log, u"Második kapcsolat elutasítva: 127.0.0.1:"_s +
                                      QString::number(second.localPort()) + u" (már van kapcsolat: "_s +
                                      first + u')'));
        // The spy starts only now, to show the first connection still delivers after the refusal.
        QSignalSpy packets(&link.reception.splitter(), &LineSplitter::packet);
        link.exchange.send(kRecordA);
        QTRY_COMPARE(packets.size(), 1);

        link.exchange.close();
        QTRY_VERIFY(link.reception.peer().isEmpty());
        QVERIFY(logHas(*link.log, u"A kapcsolat megszakadt: "_s + first));
        // Losing its peer does not close the reception. It goes on listening, so the third client
        // is accepted on the same port.
        QVERIFY(link.reception.isOpen());
        ExchangeConnection third;
        QVERIFY(third.connectTo(port));
        QTRY_VERIFY(!link.reception.peer().isEmpty());
        third.send(kRecordB);
        QTRY_COMPARE(packets.size(), 2);
        QCOMPARE(packets[1][0].toString(), QString::fromLatin1(kRecordB));
    }

    void hostsOutsideTheAllowedListAreRefused_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("this host") << u"127.0.0.1"_s << true;
        QTest::newRow("its subnet among others") << u"10.1.1.1, 127.0.0.0/8"_s << true;
        QTest::newRow("another subnet") << u"10.0.0.0/8"_s << false;
    }
    void hostsOutsideTheAllowedListAreRefused()
    {
        QFETCH(QString, allowed);
        QFETCH(bool, accepted);
        TcpReception reception;
        QSignalSpy log(&reception, &ReceptionSource::status);
        const quint16 port = freeTcpPort();
        QVERIFY(reception.setSettings(listening(port, allowed)));
        QVERIFY(reception.open());
        ExchangeConnection exchange;
        QVERIFY(exchange.connectTo(port));
        // On loopback the reception sees the client's own local port, so the expected peer text is
        // built from it.
        const QString peer = u"127.0.0.1:"_s + QString::number(exchange.localPort());
        if (accepted) {
            QTRY_COMPARE(reception.peer(), peer);
            return;
        }
        QVERIFY(exchange.waitUntilClosedByKalvix());
        // A refusal writes exactly one log line and nothing else.
        QCOMPARE(lines(log), QStringList{u"Nem engedélyezett gép kapcsolata elutasítva: "_s + peer});
        QVERIFY(reception.peer().isEmpty());
    }

    // What keeps reception from starting is said; the port is the one
    // another program holds.
    void openRefusals_data()
    {
        QTest::addColumn<NetworkSettings>("settings");
        QTest::addColumn<QString>("refusal");
        NetworkSettings noHost = connecting(0);
        noHost.host.clear();
        QTest::newRow("a taken port") << listening(0)
                                      << u"A hálózati figyelés nem indítható: 127.0.0.1:PORT - a port már "
                                         u"foglalt (más program figyel rajta?)"_s;
        QTest::newRow("a mistyped allowed list: nobody gets in")
            << listening(0, u"127.0.0.300"_s)
            << u"A hálózati vétel nem indítható: Az engedélyezett gépek listája hibás: hibás elem: "
               u"127.0.0.300 "
               u"(IP-címek vagy alhálózatok vesszővel elválasztva, pl. 192.168.1.20, 10.0.0.0/24)"_s;
        QTest::newRow("connecting without an address")
            << noHost
            << u"A hálózati vétel nem indítható: Adja meg a telefonközpont címét (gépnév vagy IP-cím)!"_s;
    }
    void openRefusals()
    {
        QFETCH(NetworkSettings, settings);
        QFETCH(QString, refusal);
        // The server holds a port that every row then uses. For the taken-port row, binding fails
        // there; the other rows are refused before any socket is opened, so the port does not
        // matter to them.
        ExchangeServer other;
        QVERIFY(other.listen());
        settings.port = other.port();
        TcpReception reception;
        QVERIFY(reception.setSettings(settings));
        const Result<> opened = reception.open();
        QVERIFY(!opened);
        // The copy has PORT replaced by the held port number, while the row's text stays
        // unchanged.
        QCOMPARE(opened.error(), QString(refusal).replace(u"PORT"_s, QString::number(other.port())));
        QVERIFY(!reception.isOpen());
    }

    // While a receiver of a piece waits (a message box is open), the text
    // that arrives stays in the socket: nothing grows in Kalvix, and it is
    // taken in order once the receiver is done.
    void textWaitsInTheSocketWhileTheSplitterIsBusy()
    {
        Link link;
        QVERIFY(link.make(true));
        QStringList received;
        bool heldWhileBusy = false;
        // Starts as "?" so the later check proves the handler really stored the gathered text.
        QString gatheredWhileBusy = u"?"_s;
        const QByteArray more = kRecordB + kRecordA;
        // The handler runs inside the splitter's packet signal. Only for the first packet does it
        // send two more records and spin a nested event loop.
        QObject::connect(
            &link.reception.splitter(), &LineSplitter::packet, &link.reception, [&](const QString& text) {
                received.append(text);
                if (received.size() != 1)
                    return;
                link.exchange.send(more);
                // True only if the reception's waiting-byte count reaches all of more while the
                // handler has not returned. The bytes stay unread in the socket rather than being
                // gathered.
                heldWhileBusy =
                    QTest::qWaitFor([&] { return link.reception.waitingBytes() == more.size(); }, 5000);
                gatheredWhileBusy = link.reception.splitter().gathered();
            });
        link.exchange.send(kRecordA);
        // After the handler returns, the held bytes are taken in, and the two records follow the
        // first in the order sent.
        QTRY_COMPARE(received.size(), 3);
        QVERIFY(heldWhileBusy);
        QCOMPARE(gatheredWhileBusy, QString());
        QCOMPARE(received, (QStringList{QString::fromLatin1(kRecordA), QString::fromLatin1(kRecordB),
                                        QString::fromLatin1(kRecordA)}));
    }

    // Connecting: an exchange that does not answer is tried again after 1, 2,
    // 4 ... seconds, saying so; a connection that brought records and then
    // dropped is tried again after the short delay.
    void reconnectsWithAGrowingDelay()
    {
        // A free port with nobody listening, so each connect attempt is refused.
        const quint16 port = freeTcpPort();
        TcpReception reception;
        reception.splitter().setStopString(u"\r\n"_s);
        QSignalSpy log(&reception, &ReceptionSource::status);
        QSignalSpy packets(&reception.splitter(), &LineSplitter::packet);
        QVERIFY(reception.setSettings(connecting(port)));
        QVERIFY(reception.open());
        const QString refused = u"A kapcsolat nem jött létre: 127.0.0.1:"_s + QString::number(port) +
                                u" - a kapcsolatot elutasították (nem figyel semmi ezen a porton?); újra "_s;
        // The first two failures are logged with 1 and 2 seconds, and the next delay is already 4.
        // The wait here lasts about three seconds.
        QTRY_VERIFY(log.size() >= 2);
        QCOMPARE(lines(log).mid(0, 2),
                 (QStringList{refused + u"1 másodperc múlva."_s, refused + u"2 másodperc múlva."_s}));
        QCOMPARE(reception.retrySeconds(), 4);
        QVERIFY(reception.isOpen());

        ExchangeServer exchange;
        // The exchange now listens on the very port the reception keeps retrying. accept waits for
        // its next attempt.
        QVERIFY(exchange.listen(port));
        ExchangeConnection connection;
        QVERIFY(exchange.accept(connection));
        QTRY_VERIFY(logHas(log, u"Kapcsolat létrejött: 127.0.0.1:"_s + QString::number(port)));
        // One whole record plus the 10 characters "23/05/25 1" with no line end. Only the record
        // becomes a packet.
        connection.send(kRecordA + "23/05/25 1");
        QTRY_COMPARE(packets.size(), 1);
        QSignalSpy ended(&reception, &ReceptionSource::streamEnded);
        connection.close();
        QTRY_COMPARE(ended.size(), 1);
        // After a connection that brought a record, the delay is back to 1 second, not the doubled
        // value.
        QVERIFY(logHas(log, u"A kapcsolat megszakadt: 127.0.0.1:"_s + QString::number(port) +
                                u"; újra 1 másodperc múlva."_s));
        // The text without its line end is left for the collector to file.
        QCOMPARE(reception.splitter().gathered(), u"23/05/25 1"_s);
        (void)reception.splitter().takeGathered();

        ExchangeConnection again;
        // Waits for the reconnect after the short delay.
        QVERIFY(exchange.accept(again));
        again.send(kRecordB);
        QTRY_COMPARE(packets.size(), 2);
        QCOMPARE(packets[1][0].toString(), QString::fromLatin1(kRecordB));

        // STOP: no more attempts, the connection closed.
        reception.close();
        QVERIFY(again.waitUntilClosedByKalvix());
        QVERIFY(!reception.isOpen());
    }
};

// The collector on a network source: record files, the run switch, and the
// text a connection leaves without a line end.
class TestNetworkCollector : public QObject {
    Q_OBJECT
private:
    struct Program {
        // Writes an ini with the run switch set from run and the given section, then builds the
        // program on that folder with the recording view.
        explicit Program(const QString& section, int run = 1)
        {
            folder.write(u"Kalvix.ini"_s, cp1250::encode(u"[OTHER]\r\nKIND=1-999-01\r\nMSG1=0\r\nRUN="_s +
                                                         QString::number(run) + u"\r\n"_s + section));
            program = std::make_unique<CollectorProgram>(folder.path(), view);
        }
        // Opens the ini afresh each time, so reads see what the program has stored.
        IniFile ini() const { return IniFile(folder.file(u"Kalvix.ini"_s)); }

        TempFolder folder;
        RecordingReporter reporter;
        RecordingView view;
        // Declared last so it is destroyed first, while the folder, view and reporter it may use
        // still exist. Keep this order.
        std::unique_ptr<CollectorProgram> program;
    };

    // A [TCP] section that listens on the loopback address at the given port.
    static QString listenSection(quint16 port)
    {
        return u"[TCP]\r\nFORRAS=FIGYEL\r\nCIM=127.0.0.1\r\nTCPPORT="_s + QString::number(port) + u"\r\n"_s;
    }

private Q_SLOTS:
    // A connection that drops in the middle of a record: the part that came
    // goes to the error log when the connection ends, and the next
    // connection's first record is a record of its own.
    void droppedConnectionFilesItsPartialRecord()
    {
        const quint16 port = freeTcpPort();
        Program p(listenSection(port));
        // RUN=1 in the ini, so the program starts receiving as it is created.
        QVERIFY(p.program->FormCreate());
        QVERIFY(p.program->isReceiving());
        ExchangeConnection first;
        QVERIFY(first.connectTo(port));
        first.send(kRecordA + "23/05/25 1");
        QTRY_COMPARE(p.view.records.size(), 1);
        first.close();
        // Closing the connection files the 10 gathered characters, "23/05/25 1", as one CRLF-ended
        // line in KVerrs.txt.
        QTRY_COMPARE(p.view.errors, QStringList{u"Sorvég nélküli adat a KVerrs.txt fájlba: 10 karakter"_s});
        QCOMPARE(p.folder.read(u"KVerrs.txt"_s), QByteArray("23/05/25 1\r\n"));

        ExchangeConnection second;
        QVERIFY(second.connectTo(port));
        second.send(kRecordB);
        QTRY_COMPARE(p.view.records.size(), 2);
        QVERIFY(p.program->FormDestroy());
        // The file holds exactly the two records, and the filed fragment did not join the second
        // connection's record.
        QCOMPARE(fileLines(p.folder, u"D052325A.txt"_s), (QStringList{kLineA, kLineB}));
        QCOMPARE(p.folder.read(u"KVerrs.txt"_s), QByteArray("23/05/25 1\r\n"));
        // The run switch stays at 1 through FormDestroy.
        QCOMPARE(p.ini().readString(u"OTHER"_s, u"RUN"_s), u"1"_s);
    }

    // A client that never ends a line costs Kalvix no more than the
    // splitter's limit: each 1024 characters go to the error log as they come.
    void textWithoutLineEndIsCutAtTheLimit()
    {
        const quint16 port = freeTcpPort();
        Program p(listenSection(port));
        QVERIFY(p.program->FormCreate());
        ExchangeConnection client;
        QVERIFY(client.connectTo(port));
        // 3000 characters with no line end. The splitter's 1024 limit cuts two full chunks while
        // they arrive, leaving 3000 - 2 * 1024 = 952 gathered.
        client.send(QByteArray(3000, '#'));
        QTRY_COMPARE(p.view.errors.size(), 2);
        QCOMPARE(p.program->reception().splitter().gathered().size(), 3000 - 2 * 1024);
        client.close();
        // Closing the client files the remaining 952 characters as a third chunk.
        QTRY_COMPARE(p.view.errors.size(), 3);
        QCOMPARE(p.view.errors, (QStringList{u"Sorvég nélküli adat a KVerrs.txt fájlba: 1024 karakter"_s,
                                             u"Sorvég nélküli adat a KVerrs.txt fájlba: 1024 karakter"_s,
                                             u"Sorvég nélküli adat a KVerrs.txt fájlba: 952 karakter"_s}));
        QCOMPARE(p.folder.read(u"KVerrs.txt"_s), QByteArray(1024, '#') + "\r\n" + QByteArray(1024, '#') +
                                                     "\r\n" + QByteArray(952, '#') + "\r\n");
    }

    // START and STOP work on the network source as on the port: STOP closes
    // the connection (its partial record filed), START listens again, and the
    // switch is stored. A new source chosen while receiving takes over at once.
    void startStopAndANewSource()
    {
        const quint16 port = freeTcpPort();
        // Starts with RUN=0, so FormCreate opens nothing and the first connect attempt fails.
        Program p(listenSection(port), 0);
        QSignalSpy changed(p.program.get(), &CollectorProgram::receptionChanged);
        QSignalSpy status(p.program.get(), &CollectorProgram::status);
        QVERIFY(p.program->FormCreate());
        QVERIFY(!p.program->isReceiving());
        ExchangeConnection refused;
        QVERIFY(!refused.connectTo(port));

        // Switching on stores RUN=1 and logs exactly one line, the waiting address.
        QVERIFY(p.program->switchReception(true));
        QCOMPARE(p.ini().readString(u"OTHER"_s, u"RUN"_s), u"1"_s);
        QCOMPARE(lines(status), QStringList{u"Kapcsolatra vár: 127.0.0.1:"_s + QString::number(port)});
        ExchangeConnection client;
        QVERIFY(client.connectTo(port));
        client.send("23/05/25 0");
        QTRY_COMPARE(p.program->reception().splitter().gathered(), u"23/05/25 0"_s);

        // Switching off closes the client, files the 10 gathered characters and stores RUN=0. Each
        // switch emits receptionChanged once.
        QVERIFY(p.program->switchReception(false));
        QVERIFY(client.waitUntilClosedByKalvix());
        QCOMPARE(p.folder.read(u"KVerrs.txt"_s), QByteArray("23/05/25 0\r\n"));
        QCOMPARE(p.ini().readString(u"OTHER"_s, u"RUN"_s), u"0"_s);
        QCOMPARE(changed.size(), 2);

        // Receiving again, then another port chosen: the old one is left.
        QVERIFY(p.program->switchReception(true));
        const quint16 other = freeTcpPort();
        NetworkSettings moved = p.program->networkSettings();
        moved.port = other;
        // Storing new settings while receiving moves the listener at once. The old port refuses,
        // and the stored settings equal moved.
        p.program->storeNetworkSettings(moved);
        QVERIFY(p.program->isReceiving());
        QCOMPARE(lines(status).last(), u"Kapcsolatra vár: 127.0.0.1:"_s + QString::number(other));
        QVERIFY(!ExchangeConnection().connectTo(port));
        ExchangeConnection mover;
        QVERIFY(mover.connectTo(other));
        mover.send(kRecordA);
        QTRY_COMPARE(p.view.records.size(), 1);
        QCOMPARE(readNetworkSettings(p.ini()).settings, moved);

        // Back to the serial port (one that does not exist): reported, stopped.
        NetworkSettings serial = moved;
        serial.source = ReceptionKind::Serial;
        SerialPortSettings port2;
        port2.port = u"/dev/kalvix-no-such-port"_s;
        // The port settings are stored before the source changes, so the serial open uses the
        // missing device. It fails once, is reported once, reception stops, and the network
        // connection is closed.
        p.program->storePortSettings(port2);
        p.program->storeNetworkSettings(serial);
        QVERIFY(!p.program->isReceiving());
        QVERIFY(mover.waitUntilClosedByKalvix());
        QCOMPARE(p.reporter.messages.size(), 1);
        QVERIFY(p.reporter.messages[0].text.startsWith(
            u"A soros port nem nyitható meg: /dev/kalvix-no-such-port"_s));
        QVERIFY(p.program->FormDestroy());
        // The run switch is 0 after the failed serial start and FormDestroy.
        QCOMPARE(p.ini().readString(u"OTHER"_s, u"RUN"_s), u"0"_s);
    }
};

// The Q_OBJECT classes are defined in this .cpp, so the moc output included at the end supplies
// their meta-object code.
REGISTER_TEST(TestNetworkSettings)
REGISTER_TEST(TestTcpReception)
REGISTER_TEST(TestNetworkCollector)
#include "test_tcp.moc"
