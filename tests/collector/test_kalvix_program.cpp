/*
 * Runs the built collector program from outside and checks its exit code, its standard output and
 * error text, and the files it leaves behind. TestCommandLine is the exception: it calls the
 * parser directly. The headless classes feed records over a pseudo serial line or over TCP. They
 * build the input with pbxRecord and the expected collector lines with recordLine. HeadlessKalvix
 * keeps one running process and accumulates its output, so a test can wait for a line count, stop
 * it with a signal and then compare everything. Install, set, feed and unattended tests run the
 * program to its end through install, runKalvix or QProcess, in a fresh TempFolder each, and read
 * the settings back with IniFile.
 */
#include "collector/cli/kalvix_cli.h"
#include "collector/core/administrator.h"
#include "collector/core/collector_settings.h"
#include "collector/core/layout.h"
#include "common/core/cp1250.h"
#include "common/core/ini_file.h"
#include "pbx_simulator.h"
#include "pseudo_terminal.h"
#include "tcp_exchange.h"
#include "temp_folder.h"
#include "test_main.h"

#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Settings file text as its bytes.
QByteArray iniBytes(const QString& text)
{
    // Settings text is stored as cp1250 bytes rather than UTF-8, the same code page fileLines
    // decodes with, so accented characters reach the program in that encoding.
    return cp1250::encode(text);
}

// Path of the built program, fixed at compile time by the KALVIX_BINARY macro; every test that
// starts a process starts this file.
const QString kKalvix = QStringLiteral(KALVIX_BINARY);

// A record as a PBX with the configured default layout prints it.
QByteArray pbxRecord(const char* date, const char* time, const char* extension, const char* trunk,
                     const char* number, const char* duration)
{
    // Fields are joined by single spaces, with the extension padded to 4 and the number to 20
    // characters. For example 24/05/25, 08:00am, 211, 01, 0611111111 and 00:00'30 give
    // 8+1+7+1+4+1+2+1+20+1+8 = 54 bytes, the size discardedPiecesGoToTheErrorLogAtOnce subtracts
    // from 1023. No line end is added; callers append CR LF or leave it off on purpose.
    return QByteArray(date) + ' ' + QByteArray(time) + ' ' + QByteArray(extension).leftJustified(4) + ' ' +
           QByteArray(trunk) + ' ' + QByteArray(number).leftJustified(20) + ' ' + QByteArray(duration);
}

// The collector's 80-column line.
QString recordLine(const QString& date, const QString& time, const QString& extension, const QString& trunk,
                   const QString& number, const QString& duration, const QString& account = u"...."_s)
{
    // The date is followed by two spaces, the number is padded to 36 characters and the account
    // ("...." when none) to 4, then come two trailing spaces. That gives
    // 8+2+7+1+4+1+2+1+36+2+8+2+4+2 = 80 characters, which the first headless test asserts. The
    // date is month/day/year and the time carries DE or DU where the PBX sent am or pm.
    return date + u"  "_s + time + u' ' + extension.leftJustified(4) + u' ' + trunk + u' ' +
           number.leftJustified(36) + u"  "_s + duration + u"\" "_s + account.leftJustified(4) + u"  "_s;
}

QStringList fileLines(const TempFolder& folder, const QString& name)
{
    // Decodes a file the collector wrote from cp1250 and splits it on CR LF. Empty pieces are
    // skipped, so the CR LF after the last line adds no empty entry, and an empty file gives an
    // empty list.
    return cp1250::decode(folder.read(name)).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

// Kalvix without a window, receiving on the collector's end of the line.
class HeadlessKalvix {
public:
    // Holds one program run for the life of the object; the folder is passed on the command line
    // only when start is called.
    explicit HeadlessKalvix(const QString& folder) : m_folder(folder)
    {
        m_process.setProgram(kKalvix);
        endWithTheTest(m_process);
    }
    ~HeadlessKalvix()
    {
        // A test that returns early on a failed check leaves the process running, so it is killed
        // and awaited here. Because the object is declared after its TempFolder, this happens
        // before the folder is destroyed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Starts and waits until reception has begun (its log line is out).
    bool start(const QString& receiving = u"A soros port nyitva: "_s)
    {
        // Runs without a window in the given folder. --retry 1 keeps the pause before reopening a
        // lost line or connection at one second, as the reconnect test's log line shows.
        m_process.setArguments({u"--headless"_s, u"--folder"_s, m_folder, u"--retry"_s, u"1"_s});
        m_process.start();
        // Reception counts as started only once the given text appears on standard error; the
        // network tests pass their listening or connecting line instead of the default serial one.
        // Returns false if the process did not start or the text did not show within 15 seconds.
        return m_process.waitForStarted() && waitForErrors(receiving);
    }
    // Waits until standard error holds text.
    bool waitForErrors(const QString& text)
    {
        // Polls the accumulated standard error for up to 15 seconds while Qt keeps processing
        // events, so the pipe keeps being read.
        return QTest::qWaitFor([&] { return readErrors().contains(text); }, 15000);
    }
    // Waits until standard output holds lines lines.
    bool waitForOutput(qsizetype lines)
    {
        // Counts non-empty lines, so a line still being written already counts; the tests compare
        // the full list only after stop has drained the rest.
        return QTest::qWaitFor([&] { return output().size() >= lines; }, 15000);
    }
    QStringList output()
    {
        // readAllStandardOutput hands each byte out only once, so all text read so far is kept in
        // m_out and split again on every call. Repeated calls return a growing list, not just the
        // new part.
        m_out += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_out.split(u'\n', Qt::SkipEmptyParts);
    }
    QString readErrors()
    {
        // Same accumulation for standard error; the return value is all error text since the
        // start.
        m_err += QString::fromUtf8(m_process.readAllStandardError());
        return m_err;
    }
    // Sends a signal and waits for the end; the exit code.
    int stop(int signal)
    {
        ::kill(pid_t(m_process.processId()), signal);
        // Waits up to 15 seconds after the signal; a run that does not end counts as -1, as does
        // one that crashed.
        if (!m_process.waitForFinished(15000))
            return -1;
        // Drains what the process wrote while shutting down, such as the closing message the
        // serial test looks for, so later output and readErrors calls see it.
        output();
        readErrors();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
    QString m_folder;
    // All standard output and error text read so far, decoded as UTF-8.
    QString m_out;
    QString m_err;
};

// Serial settings with the given pseudo terminal as port at 9600 baud. RUN=0 in the file lets the
// first headless test see the run turn it to 1.
void writeSettings(const TempFolder& folder, const QString& port)
{
    folder.write(u"Kalvix.ini"_s,
                 iniBytes(u"[OTHER]\r\nKIND=1-999-01\r\nRUN=0\r\nMSG1=0\r\n[SP2]\r\nPort="_s + port +
                          u"\r\nBaudRate=9600\r\n"_s));
}

// Exit code and standard error of one installation run.
struct InstallRun {
    int exitCode;
    QString errors;
};

// The input is written and the write channel closed before waiting. Prompts for name and password
// therefore read exactly these lines and then end of input; an empty input gives end of input at
// once.
InstallRun install(const QStringList& arguments, const QByteArray& input = QByteArray())
{
    QProcess process;
    process.start(kKalvix, QStringList{u"--install"_s} + arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(15000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// Outcome of runKalvix; the exit code is -1 for a crash or a run that had to be killed.
struct ProgramRun {
    int exitCode;
    QString output;
    QString errors;
};

// The real program with arguments, to its end.
ProgramRun runKalvix(const QStringList& arguments, const QStringList& prefix = {})
{
    // With a prefix, its first item is the program started, and the rest, then the Kalvix path and
    // the arguments, are its arguments. For example runuser -u nobody -- kalvix … runs the
    // collector as another user.
    QProcess process;
    if (prefix.isEmpty())
        process.start(kKalvix, arguments);
    else
        process.start(prefix.first(), prefix.mid(1) + QStringList{kKalvix} + arguments);
    // Closing standard input at once keeps a run that would prompt from waiting for input.
    process.closeWriteChannel();
    // A run still going after 15 seconds is killed and reported with exit code -1 and "still
    // running" as its error text.
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString(), u"still running"_s};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Permission bits of a path, masked with 0777, or -1 when stat fails; for an installed settings
// file the tests expect 0600.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

// Kalvix as a service: the real program on a real (pseudo) serial line, fed
// by a PBX that sends its records in chunks; stopped by a signal.
class TestHeadless : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before every test function, so the REQUIRE_SOCAT check guards each
    // pseudo-terminal test.
    void init() { REQUIRE_SOCAT(); }

    // One serial session carries, in order: three records for one day, two bad records, the first
    // record of the next day, 1100 characters of noise before a line end, one more good record,
    // and one with an impossible date. The chunks are cut so that records are split across reads
    // and joined within one.
    void collectsADayChangeBadRecordsAndNoise()
    {
        TempFolder folder;
        PseudoTerminalPair line(folder.path());
        QVERIFY(line.start());
        writeSettings(folder, line.collectorEnd);
        HeadlessKalvix kalvix(folder.path());
        QVERIFY2(kalvix.start(), qPrintable(kalvix.readErrors()));

        const QByteArray crlf = "\r\n";
        // PBX dates are day/month/year with am or pm. The collector writes them month/day/year
        // with DE or DU and files them by day.
        const QByteArray a = pbxRecord("22/05/25", "08:02am", "201", "01", "0612345678", "00:01'12") + crlf;
        // The star extension becomes X415 in the collector line, with 415 as the account; see
        // lineB.
        const QByteArray b =
            pbxRecord("22/05/25", "09:15am", "*415", "01", "0036209876543", "00:12'03") + crlf;
        // Angle brackets around the number are kept as sent.
        const QByteArray c = pbxRecord("22/05/25", "12:05pm", "201", "02", "<0614445566>", "00:02'40") + crlf;
        // Day 32 fails date checking; it yields one error line, and the record goes to KVerrs.txt.
        const QByteArray bad1 =
            pbxRecord("32/05/25", "10:41am", "203", "01", "0612223344", "00:03'05") + crlf;
        // Hour 13 with pm fails the 12-hour check.
        const QByteArray bad2 =
            pbxRecord("22/05/25", "13:05pm", "205", "01", "004930123456", "00:21'17") + crlf;
        // The next day: this record opens D052325A.txt.
        const QByteArray d = pbxRecord("23/05/25", "07:58am", "203", "01", "0612223344", "00:03'05") + crlf;
        // 1100 characters exceed the 1024 the splitter holds. The first 1024 are given up and
        // logged at once; the remaining 76 arrive with the CR LF as a line whose parse gives the
        // defects below.
        const QByteArray noise = QByteArray(1100, '#') + crlf;
        const QByteArray e = pbxRecord("23/05/25", "11:20am", "205", "01", "004930123456", "00:21'17") + crlf;
        // 30 February adds no line to standard output, since the exact comparison after stop ends
        // with lineE, but the record is filed in KVerrs.txt.
        const QByteArray badDate =
            pbxRecord("30/02/25", "02:33pm", "207", "02", "0670555111", "00:06'44") + crlf;
        PbxSimulator pbx(line.pbxEnd);
        QVERIFY(pbx.isOpen());
        pbx.sendChunks({
            a.left(20),           // a line split over chunks
            a.mid(20) + b + c,    // its end and two more lines in one chunk
            bad1 + bad2.left(30), // bad records
            bad2.mid(30),
            d.left(5),
            d.mid(5), // the next day
            noise.left(600),
            noise.mid(600, 500), // 1100 characters without a line end
            noise.mid(1100),     // then the line end
            e + badDate,
        });

        // Defects reported for the 76-character remainder of the noise, in the order the date,
        // time and duration checks report them.
        const QStringList noiseDefects = {
            u"hiba: Dátumban (########) nincs tagoló: /"_s,
            u"hiba: Dátumban (########) csak egy tagoló van: /"_s,
            u"hiba: Dátumban (########) az év több, mint 4 karakter: ########"_s,
            u"hiba: Dátumban (########) a hó, nem 1..12 között van: 00"_s,
            u"hiba: Dátumban (########) a nap, nem 1..31 között van: 00"_s,
            u"hiba: Időpontban (#######) nincs tagoló: :"_s,
            u"hiba: 12 órás időpontban (#######) az óra hibás: ##"_s,
            u"hiba: 12 órás időpontban (#######) hiányzó DE/DU jelölő: am/pm"_s,
            u"hiba: Időpontban (#######) a perc hibás: ##"_s,
            u"hiba: Tartamban (########) nincs perc tagoló: :"_s,
            u"hiba: Tartamban (########) nincs m.perc tagoló: '"_s,
            u"hiba: Tartamban (########) a m.perc több, mint 2 karakter: ########"_s,
            u"hiba: Tartamban (########) a perc hibás: ########"_s,
        };
        const QString lineA =
            recordLine(u"05/22/25"_s, u"08:02DE"_s, u"201"_s, u"01"_s, u"0612345678"_s, u"00:01'12"_s);
        const QString lineB = recordLine(u"05/22/25"_s, u"09:15DE"_s, u"X415"_s, u"01"_s, u"0036209876543"_s,
                                         u"00:12'03"_s, u"415"_s);
        const QString lineC =
            recordLine(u"05/22/25"_s, u"12:05DU"_s, u"201"_s, u"02"_s, u"<0614445566>"_s, u"00:02'40"_s);
        const QString lineD =
            recordLine(u"05/23/25"_s, u"07:58DE"_s, u"203"_s, u"01"_s, u"0612223344"_s, u"00:03'05"_s);
        const QString lineE =
            recordLine(u"05/23/25"_s, u"11:20DE"_s, u"205"_s, u"01"_s, u"004930123456"_s, u"00:21'17"_s);
        // Turns a collector line into its standard-output form. The month/day/year date becomes
        // 20YY.MM.DD, so 05/22/25 gives 2025.05.22. The rest is taken from index 8 for 66
        // characters, which ends after the duration's quote and space and leaves out the account
        // and padding.
        const auto shown = [](const QString& recordLine) -> QString {
            return u"hívás: 20"_s + recordLine.mid(6, 2) + u'.' + recordLine.left(2) + u'.' +
                   recordLine.mid(3, 2) + recordLine.mid(8, 66);
        };
        // Order on standard output: the good records, the two bad records' errors, the next day,
        // the 1024-character discard, the noise defects, then the last record.
        const QStringList expectedOutput =
            QStringList{shown(lineA),
                        shown(lineB),
                        shown(lineC),
                        u"hiba: Dátumban (32/05/25) a nap, nem 1..31 között van: 32"_s,
                        u"hiba: 12 órás időpontban (13:05PM) az óra hibás: 13"_s,
                        shown(lineD),
                        u"hiba: Sorvég nélküli adat a KVerrs.txt fájlba: 1024 karakter"_s} +
            noiseDefects + QStringList{shown(lineE)};
        // Waits for the full count first, so the signal arrives only after every chunk was
        // handled.
        QVERIFY2(kalvix.waitForOutput(expectedOutput.size()), qPrintable(kalvix.output().join(u'\n')));
        // SIGTERM ends the run normally with exit code 0.
        QCOMPARE(kalvix.stop(SIGTERM), 0);
        QCOMPARE(kalvix.output(), expectedOutput);
        QVERIFY(kalvix.readErrors().contains(u"Kalvix leállt, a hívásfájlok lezárva."_s));

        // After the run the folder holds one call file per day, named D plus month, day and year,
        // plus the data and error files, the settings, and the two pseudo-terminal ends the line
        // pair placed in the folder.
        QCOMPARE(folder.names(),
                 (QStringList{u"D052225A.txt"_s, u"D052325A.txt"_s, u"KVdata.txt"_s, u"KVerrs.txt"_s,
                              u"Kalvix.ini"_s, u"collector-end"_s, u"pbx-end"_s}));
        QCOMPARE(fileLines(folder, u"D052225A.txt"_s), (QStringList{lineA, lineB, lineC}));
        QCOMPARE(fileLines(folder, u"D052325A.txt"_s), (QStringList{lineD, lineE}));
        // With every good record filed to a day file, KVdata.txt stays empty.
        QCOMPARE(folder.read(u"KVdata.txt"_s), QByteArray());
        // Rejected records keep the collector layout with their faulty values, such as day 32
        // written as 05/32/25. The discarded piece is stored as raw text, and the noise remainder
        // is laid out with zeros and hashes where fields could not be read.
        QCOMPARE(
            fileLines(folder, u"KVerrs.txt"_s),
            (QStringList{
                recordLine(u"05/32/25"_s, u"10:41DE"_s, u"203"_s, u"01"_s, u"0612223344"_s, u"00:03'05"_s),
                recordLine(u"05/22/25"_s, u"13:05DU"_s, u"205"_s, u"01"_s, u"004930123456"_s, u"00:21'17"_s),
                QString(1024, u'#'),
                u"00/00/########  ##:##?? #### ## "_s + QString(20, u'#').leftJustified(36) +
                    u"  00:00'########\" ....  "_s,
                recordLine(u"02/30/25"_s, u"02:33DU"_s, u"207"_s, u"02"_s, u"0670555111"_s, u"00:06'44"_s),
            }));
        // Pins the 80-column width that recordLine builds.
        QCOMPARE(lineA.size(), 80);
        // The settings file started with RUN=0; the run sets it to 1, and it is still 1 after
        // SIGTERM.
        QCOMPARE(IniFile(folder.file(u"Kalvix.ini"_s)).readString(u"OTHER"_s, u"RUN"_s), u"1"_s);
    }

    // Pieces the splitter gives up on (1024 characters without a line end)
    // go to the error log at once; the line end that closes them makes no
    // line of its own, and the next record is received as usual.
    void discardedPiecesGoToTheErrorLogAtOnce()
    {
        TempFolder folder;
        PseudoTerminalPair line(folder.path());
        QVERIFY(line.start());
        writeSettings(folder, line.collectorEnd);
        HeadlessKalvix kalvix(folder.path());
        QVERIFY2(kalvix.start(), qPrintable(kalvix.readErrors()));

        const QByteArray g = pbxRecord("24/05/25", "08:00am", "211", "01", "0611111111", "00:00'30");
        const QByteArray h = pbxRecord("24/05/25", "08:01am", "212", "01", "0622222222", "00:00'31");
        const QByteArray i = pbxRecord("24/05/25", "08:02am", "213", "01", "0633333333", "00:00'32");
        PbxSimulator pbx(line.pbxEnd);
        // 54 record bytes, 969 dots and a CR make 1024 characters with no LF yet; the LF arrives
        // at the head of the next chunk.
        const QByteArray first = g + QByteArray(1023 - g.size(), '.') + "\r"; // 1024: discarded
        // 54 record bytes and 969 dots: 1023 characters, closed by the CR LF at the head of the
        // last chunk, and reported as 1023.
        const QByteArray second = h + QByteArray(1023 - h.size(), '.');       // with the LF before: discarded
        pbx.sendChunks({first, "\n" + second, "\r\n" + i + "\r\n"});
        const QString lineI =
            recordLine(u"05/24/25"_s, u"08:02DE"_s, u"213"_s, u"01"_s, u"0633333333"_s, u"00:00'32"_s);
        // Two discard reports and one record.
        QVERIFY2(kalvix.waitForOutput(3), qPrintable(kalvix.output().join(u'\n')));
        // SIGINT ends the run with exit code 0, as SIGTERM does.
        QCOMPARE(kalvix.stop(SIGINT), 0);
        QCOMPARE(kalvix.output(),
                 (QStringList{u"hiba: Sorvég nélküli adat a KVerrs.txt fájlba: 1024 karakter"_s,
                              u"hiba: Sorvég nélküli adat a KVerrs.txt fájlba: 1023 karakter"_s,
                              u"hívás: 2025.05.24"_s + lineI.mid(8, 66)}));
        // The first piece is stored with its CR as data and then CR LF, and the LF that followed
        // it adds nothing; the second piece is stored with CR LF after it.
        QCOMPARE(folder.read(u"KVerrs.txt"_s), first + "\r\n" + second + "\r\n");
        QCOMPARE(fileLines(folder, u"D052425A.txt"_s), QStringList{lineI});
        QCOMPARE(folder.read(u"KVdata.txt"_s), QByteArray());
    }

    // A pulled adapter: reported, tried again until it is back, nothing lost.
    void lostLineIsOpenedAgain()
    {
        TempFolder folder;
        PseudoTerminalPair line(folder.path());
        QVERIFY(line.start());
        writeSettings(folder, line.collectorEnd);
        HeadlessKalvix kalvix(folder.path());
        QVERIFY2(kalvix.start(), qPrintable(kalvix.readErrors()));
        {
            PbxSimulator pbx(line.pbxEnd);
            // A full record, then the start of the next one cut after 08:0; closing the block
            // destroys this simulator before the line is taken down.
            pbx.send(pbxRecord("22/05/25", "08:02am", "201", "01", "0612345678", "00:01'12") + "\r\n" +
                     QByteArray("22/05/25 08:0"));
        }
        // Only the complete record is out; the 13 characters after it are held.
        QVERIFY(kalvix.waitForOutput(1));
        // Taking the line down is what the collector must notice, report and retry.
        line.stop();
        QVERIFY(QTest::qWaitFor([&] { return kalvix.readErrors().contains(u"újra megpróbálja"_s); }, 15000));
        QVERIFY(line.start());
        // A second open-port line shows that the collector reopened the port once the line was
        // started again.
        QVERIFY(QTest::qWaitFor([&] { return kalvix.readErrors().count(u"A soros port nyitva: "_s) == 2; },
                                15000));
        PbxSimulator pbx(line.pbxEnd);
        // The rest of the held record. Since the 13 characters survived the reopen, this completes
        // an 08:03am record, and the day file gets a second line.
        pbx.send("3am 201  01 0612345678           00:01'13\r\n");
        QVERIFY(kalvix.waitForOutput(2));
        QCOMPARE(kalvix.stop(SIGTERM), 0);
        QCOMPARE(fileLines(folder, u"D052225A.txt"_s).size(), 2);
        // The loss is reported exactly once.
        QCOMPARE(kalvix.readErrors().count(u"megszakadt"_s), 1);
    }
};

// Kalvix as a service on the network: the real program, an exchange on this
// machine connecting to it or listening for it; connections in the log.
class TestHeadlessNetwork : public QObject {
    Q_OBJECT
private:
    // Settings for a network source: the given text becomes the body of the [TCP] section.
    static void writeNetworkSettings(const TempFolder& folder, const QString& section)
    {
        folder.write(u"Kalvix.ini"_s,
                     iniBytes(u"[OTHER]\r\nKIND=1-999-01\r\nRUN=0\r\nMSG1=0\r\n[TCP]\r\n"_s + section));
    }
    static QString peerOf(const ExchangeConnection& connection)
    {
        return u"127.0.0.1:"_s + QString::number(connection.localPort());
    }

private Q_SLOTS:
    // Kalvix listens and serves one exchange at a time; a second connection is refused while the
    // first is open, and a connection dropped mid-record sends its unfinished piece to the error
    // file.
    void listensAndLogsConnections()
    {
        TempFolder folder;
        const quint16 port = freeTcpPort();
        writeNetworkSettings(folder, u"FORRAS=FIGYEL\r\nCIM=127.0.0.1\r\nTCPPORT="_s + QString::number(port));
        HeadlessKalvix kalvix(folder.path());
        // Start counts as done once the listening line with this address shows.
        QVERIFY2(kalvix.start(u"Kapcsolatra vár: 127.0.0.1:"_s + QString::number(port)),
                 qPrintable(kalvix.readErrors()));

        const QByteArray a = pbxRecord("22/05/25", "08:02am", "201", "01", "0612345678", "00:01'12") + "\r\n";
        const QByteArray b =
            pbxRecord("22/05/25", "09:15am", "*415", "01", "0036209876543", "00:12'03") + "\r\n";
        const QByteArray c =
            pbxRecord("22/05/25", "12:05pm", "201", "02", "<0614445566>", "00:02'40") + "\r\n";
        ExchangeConnection first;
        QVERIFY(first.connectTo(port));
        QVERIFY(kalvix.waitForErrors(u"Kapcsolat a telefonközponttól: "_s + peerOf(first)));
        // The first record is split over two sends.
        first.send(a.left(30));
        first.send(a.mid(30));
        QVERIFY(kalvix.waitForOutput(1));

        ExchangeConnection second;
        QVERIFY(second.connectTo(port));
        // A second connection while the first is open is closed by the collector, and both peers
        // are named in the log.
        QVERIFY(second.waitUntilClosedByKalvix());
        QVERIFY(kalvix.waitForErrors(u"Második kapcsolat elutasítva: "_s + peerOf(second) +
                                     u" (már van kapcsolat: "_s + peerOf(first) + u')'));

        // Dropped in the middle of a record.
        first.send(b + "22/05/25 12:0");
        // Record b is out; 22/05/25 12:0 is held.
        QVERIFY(kalvix.waitForOutput(2));
        // Closing the first connection flushes the 13 held characters to KVerrs.txt, which gives
        // the third output line.
        first.close();
        QVERIFY(kalvix.waitForErrors(u"A kapcsolat megszakadt: "_s + peerOf(first)));
        QVERIFY(kalvix.waitForOutput(3));

        ExchangeConnection third;
        QVERIFY(third.connectTo(port));
        QVERIFY(kalvix.waitForErrors(u"Kapcsolat a telefonközponttól: "_s + peerOf(third)));
        // A new connection is accepted once the old one is gone.
        third.send(c);
        QVERIFY(kalvix.waitForOutput(4));
        QCOMPARE(kalvix.stop(SIGTERM), 0);
        // 13 is the length of 22/05/25 12:0.
        QCOMPARE(kalvix.output().at(2), u"hiba: Sorvég nélküli adat a KVerrs.txt fájlba: 13 karakter"_s);
        QCOMPARE(fileLines(folder, u"D052225A.txt"_s),
                 (QStringList{recordLine(u"05/22/25"_s, u"08:02DE"_s, u"201"_s, u"01"_s, u"0612345678"_s,
                                         u"00:01'12"_s),
                              recordLine(u"05/22/25"_s, u"09:15DE"_s, u"X415"_s, u"01"_s, u"0036209876543"_s,
                                         u"00:12'03"_s, u"415"_s),
                              recordLine(u"05/22/25"_s, u"12:05DU"_s, u"201"_s, u"02"_s, u"<0614445566>"_s,
                                         u"00:02'40"_s)}));
        // Only the dropped piece, with a CR LF added.
        QCOMPARE(folder.read(u"KVerrs.txt"_s), QByteArray("22/05/25 12:0\r\n"));
        // Stopping the run closes the open connection and logs it.
        QVERIFY(kalvix.readErrors().contains(u"A kapcsolat lezárva: "_s + peerOf(third)));
    }

    // Kalvix connects to a server the test runs and, after the server side closes, connects again
    // after the one-second retry.
    void connectsAndReconnects()
    {
        TempFolder folder;
        ExchangeServer exchange;
        QVERIFY(exchange.listen());
        const QString endpoint = u"127.0.0.1:"_s + QString::number(exchange.port());
        writeNetworkSettings(folder, u"FORRAS=KAPCSOL\r\nGEP=127.0.0.1\r\nTCPPORT="_s +
                                         QString::number(exchange.port()));
        HeadlessKalvix kalvix(folder.path());
        QVERIFY2(kalvix.start(u"Kapcsolódás a telefonközponthoz: "_s + endpoint),
                 qPrintable(kalvix.readErrors()));
        ExchangeConnection first;
        // accept waits for the collector's connection.
        QVERIFY(exchange.accept(first));
        QVERIFY(kalvix.waitForErrors(u"Kapcsolat létrejött: "_s + endpoint));
        // A record, then 22/05/25 0 (10 characters) left without a line end when the connection
        // closes.
        first.send(pbxRecord("22/05/25", "08:02am", "201", "01", "0612345678", "00:01'12") +
                   "\r\n22/05/25 0");
        QVERIFY(kalvix.waitForOutput(1));
        first.close();
        QVERIFY(
            kalvix.waitForErrors(u"A kapcsolat megszakadt: "_s + endpoint + u"; újra 1 másodperc múlva."_s));

        ExchangeConnection second;
        QVERIFY(exchange.accept(second));
        second.send(pbxRecord("22/05/25", "08:03am", "202", "01", "0612345679", "00:01'13") + "\r\n");
        // Three lines: the first record, the 10-character piece flushed on the drop, and the
        // record from the second connection.
        QVERIFY(kalvix.waitForOutput(3));
        QCOMPARE(kalvix.stop(SIGTERM), 0);
        QCOMPARE(kalvix.output().at(1), u"hiba: Sorvég nélküli adat a KVerrs.txt fájlba: 10 karakter"_s);
        QCOMPARE(fileLines(folder, u"D052225A.txt"_s).size(), 2);
        QCOMPARE(folder.read(u"KVerrs.txt"_s), QByteArray("22/05/25 0\r\n"));
        // Stopping the run closes the second connection from the collector's side.
        QVERIFY(second.waitUntilClosedByKalvix());
    }
};

// Creating the settings file for a new installation.
class TestInstall : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every value comes from options, so nothing is read from standard input, and the target two
    // levels below the temporary folder is created.
    void fromOptions()
    {
        TempFolder folder;
        const QString target = folder.path() + u"/new/kalvix"_s;
        const InstallRun run =
            install({u"--folder"_s, target, u"--admin"_s, u"anna"_s, u"--password"_s, u"titkos"_s,
                     u"--type"_s, u"1-002-01"_s, u"--port"_s, u"ttyUSB0"_s, u"--baud"_s, u"19200"_s});
        QCOMPARE(run.exitCode, 0);
        const IniFile ini(target + u"/Kalvix.ini"_s);
        // Both checks return nothing on success: the administrator data is usable, and the given
        // name and password match.
        QVERIFY(!administratorFileProblem(ini));
        QVERIFY(!checkAdministrator(ini, u"anna"_s, u"titkos"_s));
        QCOMPARE(ini.readString(u"OTHER"_s, u"KIND"_s), u"1-002-01"_s);
        QCOMPARE(ini.readString(u"SP2"_s, u"Port"_s), u"ttyUSB0"_s);
        QCOMPARE(ini.readString(u"SP2"_s, u"BaudRate"_s), u"19200"_s);
        // The installation writes the settings file and nothing else.
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{u"Kalvix.ini"_s});
    }

    // Input is the name, the password and the password again, one to a line.
    void fromStandardInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("refusal"); // empty: created
        // An accented name and password are accepted.
        QTest::newRow("name and password twice") << QByteArray("Kovács Béla\nŐszi25\nŐszi25\n") << QString();
        QTest::newRow("passwords differ")
            << QByteArray("anna\nabc\nabd\n") << u"A kétszer megadott jelszó nem azonos!"_s;
        QTest::newRow("empty name") << QByteArray("\nabc\nabc\n") << u"1. azonosító nem törölhető!"_s;
        QTest::newRow("placeholder name")
            << QByteArray("Nincs megadva\nabc\nabc\n") << u"Ezt nem adhatja azonosítónak!"_s;
        // 16 characters, one over the limit of 15.
        QTest::newRow("too long") << QByteArray("anna\n0123456789abcdef\n0123456789abcdef\n")
                                  << u"Az azonosító és a jelszó legfeljebb 15 karakter lehet!"_s;
        // Only the name, then end of input: refused as if nothing had been given.
        QTest::newRow("input ends early")
            << QByteArray("anna\n") << u"Nincs megadva a rendszergazda azonosítója és jelszava."_s;
    }
    void fromStandardInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, refusal);
        TempFolder folder;
        const InstallRun run = install({u"--folder"_s, folder.path()}, input);
        // Every refusal here exits with 1 and leaves the folder empty.
        QCOMPARE(run.exitCode, refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty()) {
            QVERIFY2(run.errors.contains(refusal), qPrintable(run.errors));
            QCOMPARE(folder.names(), QStringList());
            return;
        }
        const IniFile ini(folder.file(u"Kalvix.ini"_s));
        // The new administrator is entry 1.
        QCOMPARE(administratorName(ini, 1), u"Kovács Béla"_s);
        QVERIFY(!checkAdministrator(ini, u"Kovács Béla"_s, u"Őszi25"_s));
    }

    // Every type code the collector works with can be installed, not only
    // the five of the settings list; the file is for its owner only.
    void anyValidTypeCode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("listed") << u"1-002-01"_s << true;
        QTest::newRow("fixed columns, semicolon output") << u"1-002-02"_s << true;
        QTest::newRow("other variant, day of receipt") << u"2-999-00"_s << true;
        QTest::newRow("pass-through, fixed width") << u"1-001-00"_s << true;
        QTest::newRow("unknown layout type") << u"1-003-01"_s << false;
        QTest::newRow("unknown output mode") << u"1-002-03"_s << false;
        QTest::newRow("short") << u"1-02-01"_s << false;
    }
    void anyValidTypeCode()
    {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        TempFolder folder;
        const ProgramRun run = runKalvix({u"--install"_s, u"--folder"_s, folder.path(), u"--admin"_s, u"a"_s,
                                          u"--password"_s, u"b"_s, u"--type"_s, kind});
        // A refused type code exits with 2, unlike the input refusals in fromStandardInput, which
        // exit with 1.
        QCOMPARE(run.exitCode, accepted ? 0 : 2);
        if (!accepted) {
            QVERIFY(run.errors.startsWith(u"Ismeretlen telefonközpont-típus: "_s + kind));
            QCOMPARE(folder.names(), QStringList());
            return;
        }
        QCOMPARE(IniFile(folder.file(u"Kalvix.ini"_s)).readString(u"OTHER"_s, u"KIND"_s), kind);
        // The written settings file is readable and writable by its owner only.
        QCOMPARE(modeOf(folder.file(u"Kalvix.ini"_s)), 0600);
    }

    // A refused installation takes back the folders it made.
    void failureLeavesNoFolder()
    {
        TempFolder folder;
        const QString target = folder.path() + u"/new/kalvix"_s;
        // Mismatched passwords: the run fails, and neither new nor new/kalvix is left behind.
        const InstallRun run = install({u"--folder"_s, target}, "anna\nabc\nabd\n");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.errors.contains(u"A kétszer megadott jelszó nem azonos!"_s));
        QCOMPARE(folder.names(), QStringList());
        QVERIFY(!QFileInfo::exists(folder.path() + u"/new"_s));
    }

    void neverOverwritesSettings()
    {
        TempFolder folder;
        // An existing settings file makes the install fail with exit 1, and the file stays byte
        // for byte as it was.
        folder.write(u"Kalvix.ini"_s, "[OTHER]\r\nKIND=1-002-01\r\n");
        const InstallRun run =
            install({u"--folder"_s, folder.path(), u"--admin"_s, u"a"_s, u"--password"_s, u"b"_s});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.errors.contains(u"A Kalvix.ini már létezik"_s));
        QCOMPARE(folder.read(u"Kalvix.ini"_s), QByteArray("[OTHER]\r\nKIND=1-002-01\r\n"));
    }
};

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is parsed as if given after argv[0]; mode -1 marks a refusal whose exact message is
    // compared.
    void modes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("mode"); // -1: refused
        QTest::addColumn<QString>("error");
        using Mode = KalvixCommand::Mode;
        // No arguments select the window.
        QTest::newRow("window") << QStringList() << int(Mode::Window) << QString();
        QTest::newRow("headless") << QStringList{u"--headless"_s, u"--folder"_s, u"/srv/kalvix"_s}
                                  << int(Mode::Headless) << QString();
        QTest::newRow("feed") << QStringList{u"--feed"_s, u"x.txt"_s} << int(Mode::Feed) << QString();
        QTest::newRow("install") << QStringList{u"--install"_s, u"--type"_s, u"1-999-02"_s}
                                 << int(Mode::Install) << QString();
        QTest::newRow("help") << QStringList{u"--help"_s} << int(Mode::Help) << QString();
        // Only one of the four mode options may appear.
        QTest::newRow("two modes")
            << QStringList{u"--headless"_s, u"--install"_s} << -1
            << u"A --headless, --feed, --install és --set közül csak egy adható meg."_s;
        QTest::newRow("set") << QStringList{u"--set"_s, u"KIND=1-002-01"_s, u"--set"_s, u"DatSor=1"_s}
                             << int(Mode::Set) << QString();
        QTest::newRow("any valid type code")
            << QStringList{u"--install"_s, u"--type"_s, u"2-002-02"_s} << int(Mode::Install) << QString();
        // Options that belong to installation are refused with any other mode.
        QTest::newRow("install option without install")
            << QStringList{u"--headless"_s, u"--port"_s, u"ttyS1"_s} << -1
            << u"Az --admin, --password, --type, --port és --baud csak az --install mellett adható meg."_s;
        QTest::newRow("unknown type")
            << QStringList{u"--install"_s, u"--type"_s, u"1-003-01"_s} << -1
            << u"Ismeretlen telefonközpont-típus: 1-003-01. A típus A-TTT-MM alakú (TTT: 000, 001, 002 vagy "
               u"999; MM: 00, 01 vagy 02), például 1-000-00 : Teszt, 1-001-01 : Panasonic KX-TA, 1-002-01 : "
               u"Panasonic KX-TDA, 1-999-01 : Egyéni beállítás, 1-999-02 : Egyéni - CSV kimenet"_s;
        // --retry must lie in 1..3600.
        QTest::newRow("retry zero") << QStringList{u"--headless"_s, u"--retry"_s, u"0"_s} << -1
                                    << u"A --retry értéke 1 és 3600 közötti egész szám legyen."_s;
        QTest::newRow("stray argument")
            << QStringList{u"Kalvix.ini"_s} << -1 << u"Ismeretlen paraméter: Kalvix.ini"_s;
    }
    void modes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, mode);
        QFETCH(QString, error);
        // A program name is prepended as argv[0]; the result tests true on success, gives the mode
        // through ->, and otherwise holds error().
        const auto command = parseKalvixCommandLine(QStringList{u"kalvix"_s} + arguments);
        QCOMPARE(command ? int(command->mode) : -1, mode);
        if (!command)
            QCOMPARE(command.error(), error);
    }
};

// The record tester without a window: a file through the same path as
// received text, then the files closed as at the end of the program.
class TestFeed : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void feedsAFileAndClosesTheFiles()
    {
        TempFolder folder;
        // RUN=1 here lets the last check show that feeding does not touch it.
        folder.write(u"Kalvix.ini"_s, "[OTHER]\r\nKIND=1-999-01\r\nRUN=1\r\n");
        // A record, 1030 hashes with a line end, and 13 characters with none at the end of the
        // file.
        folder.write(u"pbx.txt"_s, pbxRecord("22/05/25", "08:02am", "201", "01", "0612345678", "00:01'12") +
                                       "\r\n" + QByteArray(1030, '#') + "\r\n23/05/25 08:0");
        QProcess kalvix;
        // --feed runs the file through the same path as received text and ends by itself.
        kalvix.start(kKalvix, {u"--folder"_s, folder.path(), u"--feed"_s, folder.file(u"pbx.txt"_s)});
        QVERIFY(kalvix.waitForFinished(15000));
        QCOMPARE(kalvix.exitCode(), 0);
        const QStringList output =
            QString::fromUtf8(kalvix.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QString line =
            recordLine(u"05/22/25"_s, u"08:02DE"_s, u"201"_s, u"01"_s, u"0612345678"_s, u"00:01'12"_s);
        QCOMPARE(output.first(), QString(u"hívás: 2025.05.22"_s + line.mid(8, 66)));
        // The noise: a discarded piece at once, then the defects of its end.
        QCOMPARE(output[1], u"hiba: Sorvég nélküli adat a KVerrs.txt fájlba: 1024 karakter"_s);
        // The last 13 characters get no line end before the file ends and are reported as a piece
        // too.
        QCOMPARE(output.last(), u"hiba: Sorvég nélküli adat a KVerrs.txt fájlba: 13 karakter"_s);
        QCOMPARE(fileLines(folder, u"D052225A.txt"_s), QStringList{line});
        const QStringList errors = fileLines(folder, u"KVerrs.txt"_s);
        QCOMPARE(errors.first(), QString(1024, u'#'));
        QCOMPARE(errors.last(), u"23/05/25 08:0"_s);
        // 1024 discarded plus 13 at the end make 1037 characters without a line end; the 6 hashes
        // left after the discard did get one.
        QVERIFY(QString::fromUtf8(kalvix.readAllStandardError())
                    .contains(u"1037 karakter nem kapott sorvéget (a várt sorvég: CR LF)"_s));
        // Feeding a file leaves the run switch as it was.
        QCOMPARE(IniFile(folder.file(u"Kalvix.ini"_s)).readString(u"OTHER"_s, u"RUN"_s), u"1"_s);
    }

    // Without a settings file the feed stops with exit 1 and creates nothing.
    void missingSettingsFile()
    {
        TempFolder folder;
        folder.write(u"pbx.txt"_s, "x\r\n");
        QProcess kalvix;
        kalvix.start(kKalvix, {u"--folder"_s, folder.path(), u"--feed"_s, folder.file(u"pbx.txt"_s)});
        QVERIFY(kalvix.waitForFinished(15000));
        QCOMPARE(kalvix.exitCode(), 1);
        QVERIFY(QString::fromUtf8(kalvix.readAllStandardError())
                    .startsWith(u"A programhoz tartozó Kalvix.ini fájl hiányzik!"_s));
        QCOMPARE(folder.names(), QStringList{u"pbx.txt"_s});
    }
};

// Settings without a window, checked as the settings dialogs check them.
class TestSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void values_data()
    {
        QTest::addColumn<QStringList>("assignments");
        QTest::addColumn<QStringList>("stored"); // "SECTION/Key=value" read back; empty: refused
        QTest::addColumn<QString>("refusal");
        QTest::newRow("type code") << QStringList{u"KIND=2-002-02"_s} << QStringList{u"OTHER/KIND=2-002-02"_s}
                                   << QString();
        // Keys match in any letter case and are written in the file's spelling; 030 is stored as
        // 30.
        QTest::newRow("key in any letter case")
            << QStringList{u"telkzd=030"_s, u"TELVEG=45"_s}
            << QStringList{u"KIND999/TelKzd=30"_s, u"KIND999/TelVeg=45"_s} << QString();
        // An empty position is stored as 0.
        QTest::newRow("empty position is 0")
            << QStringList{u"KodKzd="_s} << QStringList{u"KIND999/KodKzd=0"_s} << QString();
        QTest::newRow("date order by name")
            << QStringList{u"DatSor=év-hó-nap"_s} << QStringList{u"KIND999/DatSor=5"_s} << QString();
        QTest::newRow("texts and flags")
            << QStringList{u"DatVal=."_s, u"Ido24E=1"_s, u"HivBEJ=B,K"_s, u"LineFd=1"_s}
            << QStringList{u"KIND999/DatVal=."_s, u"KIND999/Ido24E=1"_s, u"KIND999/HivBEJ=B,K"_s,
                           u"KIND999/LineFd=1"_s}
            << QString();
        // A rate outside the list is stored as Custom plus CustomBaudRate, parity gets its stored
        // spelling, and DataBits=8 is read back as well.
        QTest::newRow("port, a rate outside the list")
            << QStringList{u"Port=ttyUSB1"_s, u"BaudRate=12345"_s, u"Parity=even"_s}
            << QStringList{u"SP2/Port=ttyUSB1"_s, u"SP2/BaudRate=Custom"_s, u"SP2/CustomBaudRate=12345"_s,
                           u"SP2/Parity=Even"_s, u"SP2/DataBits=8"_s}
            << QString();
        QTest::newRow("network, listening")
            << QStringList{u"FORRAS=figyel"_s, u"CIM=192.168.1.5"_s, u"TCPPORT=2300"_s,
                           u"ENGEDETT=192.168.1.20, 10.0.0.0/24"_s}
            << QStringList{u"TCP/FORRAS=FIGYEL"_s, u"TCP/CIM=192.168.1.5"_s, u"TCP/TCPPORT=2300"_s,
                           u"TCP/ENGEDETT=192.168.1.20, 10.0.0.0/24"_s}
            << QString();
        QTest::newRow("network, connecting")
            << QStringList{u"GEP=alkozpont.ceg.hu"_s, u"forras=KAPCSOL"_s, u"TcpPort=02300"_s}
            << QStringList{u"TCP/GEP=alkozpont.ceg.hu"_s, u"TCP/FORRAS=KAPCSOL"_s, u"TCP/TCPPORT=2300"_s}
            << QString();
        // Assignments apply in order: the preset sets its values, then LineFd overrides one of
        // them.
        QTest::newRow("a preset, then one of its values changed")
            << QStringList{u"MINTA=Kalvix80"_s, u"LineFd=1"_s}
            << QStringList{u"KIND999/TelKzd=27"_s, u"KIND999/TelVeg=62"_s, u"KIND999/AccEgy=0"_s,
                           u"KIND999/IdoDUJ=DU"_s, u"KIND999/LineFd=1"_s}
            << QString();
        QTest::newRow("connecting without the exchange's address")
            << QStringList{u"FORRAS=KAPCSOL"_s} << QStringList()
            << u"Adja meg a telefonközpont címét (gépnév vagy IP-cím)! (Kalvix.ini [TCP])"_s;
        QTest::newRow("a name to listen on")
            << QStringList{u"CIM=localhost"_s} << QStringList() << u"CIM=localhost: nem IP-cím"_s;
        QTest::newRow("TCP port 0") << QStringList{u"TCPPORT=0"_s} << QStringList()
                                    << u"TCPPORT=0: nem 1 és 65535 közötti egész szám (lehet: 1..65535)"_s;
        QTest::newRow("allowed hosts") << QStringList{u"ENGEDETT=10.0.0.0/33"_s} << QStringList()
                                       << u"ENGEDETT=10.0.0.0/33: hibás elem: 10.0.0.0/33"_s;
        QTest::newRow("unknown preset") << QStringList{u"MINTA=mitel"_s} << QStringList()
                                        << u"MINTA=mitel: nincs ilyen minta (lehet: alap, kalvix80"_s;
        QTest::newRow("position above 1000")
            << QStringList{u"TelKzd=5"_s, u"TelVeg=1001"_s} << QStringList()
            << u"TelVeg=1001: Hibás! (nem 0 és 1000 közötti valós-egész szám) (lehet: 0..1000)"_s;
        QTest::newRow("position out of 32 bits")
            << QStringList{u"TelKzd=4294967322"_s} << QStringList() << u"TelKzd=4294967322: Hibás!"_s;
        QTest::newRow("unknown type") << QStringList{u"KIND=1-003-01"_s} << QStringList()
                                      << u"KIND=1-003-01: nem telefonközpont típus"_s;
        QTest::newRow("line end") << QStringList{u"LineFd=2"_s} << QStringList()
                                  << u"LineFd=2: nem 0 vagy 1"_s;
        // A value that is only a space is refused, since the file would lose it.
        QTest::newRow("blank the file cannot keep")
            << QStringList{u"DatVal= "_s} << QStringList()
            << u"DatVal= : a Kalvix.ini nem őrzi meg a szóközt az érték elején és végén"_s;
        QTest::newRow("data bits") << QStringList{u"DataBits=9"_s} << QStringList()
                                   << u"DataBits=9: nem választható érték"_s;
        QTest::newRow("unknown key") << QStringList{u"Colour=red"_s} << QStringList()
                                     << u"Ismeretlen beállítás: Colour=red"_s;
        // Without an equals sign, the whole text is taken as an unknown setting.
        QTest::newRow("no equals sign")
            << QStringList{u"KIND"_s} << QStringList() << u"Ismeretlen beállítás: KIND"_s;
    }
    void values()
    {
        QFETCH(QStringList, assignments);
        QFETCH(QStringList, stored);
        QFETCH(QString, refusal);
        TempFolder folder;
        // Starting content, compared byte for byte after a refusal.
        const QByteArray before = "[OTHER]\r\nKIND=1-002-01\r\n";
        folder.write(u"Kalvix.ini"_s, before);
        QStringList arguments{u"--folder"_s, folder.path()};
        // Each assignment is its own --set pair, and all of them go to one run.
        for (const QString& assignment : assignments)
            arguments += {u"--set"_s, assignment};
        const ProgramRun run = runKalvix(arguments);
        if (!refusal.isEmpty()) {
            QCOMPARE(run.exitCode, 1);
            // Only the start of the error is compared, so a message that goes on with a list still
            // matches.
            QVERIFY2(run.errors.startsWith(refusal), qPrintable(run.errors));
            // All or nothing.
            QCOMPARE(folder.read(u"Kalvix.ini"_s), before);
            return;
        }
        QCOMPARE(run.exitCode, 0);
        const IniFile ini(folder.file(u"Kalvix.ini"_s));
        // Each item splits at the first slash and the first equals sign; KIND999/TelKzd=30 gives
        // section KIND999, key TelKzd and value 30.
        for (const QString& item : stored) {
            const QString section = item.section(u'/', 0, 0);
            const QString key = item.section(u'/', 1).section(u'=', 0, 0);
            QCOMPARE(ini.readString(section, key), item.section(u'=', 1));
            QVERIFY(ini.readSection(section).contains(key)); // spelt as the file keeps it
        }
        // What the program runs with is what was set.
        const LayoutReading layout = readLayoutChecked(ini);
        // readLayoutChecked reads the layout from the saved file; no refusals means the stored
        // values work together.
        QVERIFY(layout.refusals.isEmpty());
    }

    // Setting values needs an existing settings file: exit 1, and nothing is created.
    void needsTheSettingsFile()
    {
        TempFolder folder;
        const ProgramRun run = runKalvix({u"--folder"_s, folder.path(), u"--set"_s, u"KIND=1-002-01"_s});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.errors.startsWith(u"A programhoz tartozó Kalvix.ini fájl hiányzik!"_s));
        QCOMPARE(folder.names(), QStringList());
    }
};

// What a run without a window refuses, says or lists on standard error.
class TestUnattended : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without a PBX type the collector would pass every line through as the
    // test type: a run without a window says why it does not start.
    void unusableSettings_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("settings"); // "<folder>": Kalvix.ini is a folder
        QTest::addColumn<QString>("message");
        const QString feed = u"--feed"_s;
        QTest::newRow("empty") << feed << QByteArray() << u"A Kalvix.ini üres: "_s;
        QTest::newRow("blank lines only") << feed << QByteArray("\r\n  \r\n") << u"A Kalvix.ini üres: "_s;
        // Bytes that are not the text of a settings file.
        QTest::newRow("junk") << feed << QByteArray("\x89PNG\r\n\x1a\n\0\0junk")
                              << u"A Kalvix.ini nem a Kalvix beállításait tartalmazza"_s;
        QTest::newRow("a folder") << feed << QByteArray("<folder>")
                                  << u"A Kalvix.ini nem fájl, hanem mappa: "_s;
        QTest::newRow("no type") << feed << QByteArray("[OTHER]\r\nRUN=1\r\n")
                                 << u"A telefonközpont típusa nincs megadva a Kalvix.ini-ben"_s;
        QTest::newRow("unknown type") << feed << QByteArray("[OTHER]\r\nKIND=abc\r\n")
                                      << u"A Kalvix.ini-ben megadott telefonközpont típus ismeretlen: abc"_s;
        // A misspelt source value is refused before reception starts.
        QTest::newRow("headless with a mistyped source")
            << u"--headless"_s
            << QByteArray("[OTHER]\r\nKIND=1-002-01\r\nMSG1=0\r\n[TCP]\r\nFORRAS=FIGYLE\r\n")
            << u"A Kalvix.ini hálózati beállítása hibás: TCP / FORRAS = FIGYLE: nem SOROS, FIGYEL vagy KAPCSOL"_s;
        QTest::newRow("headless connecting without an address")
            << u"--headless"_s
            << QByteArray("[OTHER]\r\nKIND=1-002-01\r\nMSG1=0\r\n[TCP]\r\nFORRAS=KAPCSOL\r\n")
            << u"A Kalvix.ini hálózati beállítása hibás: Adja meg a telefonközpont címét"_s;
        QTest::newRow("headless on a network source with a name to listen on")
            << u"--headless"_s
            << QByteArray(
                   "[OTHER]\r\nKIND=1-002-01\r\nMSG1=0\r\n[TCP]\r\nFORRAS=FIGYEL\r\nCIM=kalvix.local\r\n")
            << u"A Kalvix.ini hálózati beállítása hibás: TCP / CIM = kalvix.local: nem IP-cím"_s;
        // A headless run without a type is refused even though a serial port is given.
        QTest::newRow("headless without a type")
            << u"--headless"_s << QByteArray("[OTHER]\r\nMSG1=0\r\n[SP2]\r\nPort=ttyS0\r\n")
            << u"A telefonközpont típusa nincs megadva a Kalvix.ini-ben"_s;
    }
    void unusableSettings()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, settings);
        QFETCH(QString, message);
        TempFolder folder;
        // The <folder> marker makes Kalvix.ini a directory instead of a file.
        if (settings == "<folder>")
            QVERIFY(QDir(folder.path()).mkdir(u"Kalvix.ini"_s));
        else
            folder.write(u"Kalvix.ini"_s, settings);
        // A valid record is present, so only the settings can cause the refusal.
        folder.write(u"pbx.txt"_s, "23/05/25 09:05pm 201  01 06301234567          00:02'25\r\n");
        QStringList arguments{u"--folder"_s, folder.path(), mode};
        // Only --feed takes the file as an argument; a headless run needs none.
        if (mode == u"--feed")
            arguments.append(folder.file(u"pbx.txt"_s));
        const ProgramRun run = runKalvix(arguments);
        // Every row exits with 1, and only the presence of the message is checked.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
        // Nothing was created: no working files, no lock.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{u"Kalvix.ini"_s, u"pbx.txt"_s}));
    }

    // A file whose lines end in LF only: the end of the run says how much
    // text got no line end, where it went, and why that may be.
    void lineFeedOnlyFileIsReported()
    {
        TempFolder folder;
        folder.write(u"Kalvix.ini"_s, "[OTHER]\r\nKIND=1-002-01\r\n");
        QByteArray text;
        // Three lines of 55 bytes each, LF included and no CR: 165 bytes in all.
        for (int i = 0; i < 3; ++i)
            text += "23/05/25  9:05PM 201  01 06301234567          00:02'25\n";
        folder.write(u"pbx.txt"_s, text);
        const ProgramRun run =
            runKalvix({u"--folder"_s, folder.path(), u"--feed"_s, folder.file(u"pbx.txt"_s)});
        QCOMPARE(run.exitCode, 0);
        // All 165 bytes count as having no line end and go to KVerrs.txt, whose path the message
        // names.
        QVERIFY2(run.errors.contains(u"165 karakter nem kapott sorvéget (a várt sorvég: CR LF), ezek a hibás "
                                     u"rekordok közé kerültek: "_s +
                                     folder.path() + u"/KVerrs.txt"_s),
                 qPrintable(run.errors));
        // The message also points at LF-only line ends.
        QVERIFY(run.errors.contains(u"csak LF"_s));
        // The whole file is stored as one piece followed by CR LF.
        QCOMPARE(folder.read(u"KVerrs.txt"_s), text + "\r\n");
        QCOMPARE(folder.read(u"KVdata.txt"_s), QByteArray());
    }

    // A folder the collector may not write is reported as such, not as a
    // folder another collector works in.
    void unwritableFolder()
    {
        TempFolder folder;
        folder.write(u"Kalvix.ini"_s, "[OTHER]\r\nKIND=1-002-01\r\n");
        folder.write(u"pbx.txt"_s, "x\r\n");
        QStringList prefix;
        // An effective user id of 0 is root, whom permission bits do not stop from writing.
        if (::geteuid() == 0) {
            // The administrator may write anywhere: run as a user who may not.
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ReadOther |
                                                             QFile::ExeOther));
            // runuser -u nobody -- starts Kalvix as the user nobody.
            prefix = QStringList{u"runuser"_s, u"-u"_s, u"nobody"_s, u"--"_s};
        } else {
            // Read and enter only, with no write access, for the owner running the test.
            QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        }
        const ProgramRun run =
            runKalvix({u"--folder"_s, folder.path(), u"--feed"_s, folder.file(u"pbx.txt"_s)}, prefix);
        // Write access is given back before any check can end the test early.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.startsWith(u"A Kalvix mappája nem írható (nincs írási jog, vagy csak olvasható a "
                                       u"lemez): "_s +
                                       folder.path()),
                 qPrintable(run.errors));
        // The failure must not be reported as another collector already running.
        QVERIFY(!run.errors.contains(u"már fut"_s));
    }

    // Records that cannot be written by the end (a full disk) are listed on
    // standard error exactly as they would have been written, one a line, and
    // the exit status is 1.
    void unwrittenRecordsAreListedOnStandardError()
    {
        TempFolder folder;
        folder.write(u"Kalvix.ini"_s, "[OTHER]\r\nKIND=1-999-01\r\n");
        // KVdata.txt is a link to /dev/full, where every write fails as on a full disk.
        QVERIFY(QFile::link(u"/dev/full"_s, folder.file(u"KVdata.txt"_s)));
        folder.write(u"pbx.txt"_s,
                     pbxRecord("22/05/25", "08:02am", "201", "01", "0612345678", "00:01'12") + "\r\n" +
                         pbxRecord("22/05/25", "08:03am", "202", "01", "0612345679", "00:01'13") + "\r\n");
        const ProgramRun run =
            runKalvix({u"--folder"_s, folder.path(), u"--feed"_s, folder.file(u"pbx.txt"_s)});
        QCOMPARE(run.exitCode, 1);
        const QStringList lines = run.errors.split(u'\n');
        // The header line names the count of records that could not be written.
        const qsizetype header = lines.indexOf(u"2 rekord nem volt kiírható a program bezárásakor:"_s);
        QVERIFY2(header >= 0, qPrintable(run.errors));
        // The two records follow the header exactly as the collector would have written them.
        QCOMPARE(
            lines.mid(header + 1, 2),
            (QStringList{
                recordLine(u"05/22/25"_s, u"08:02DE"_s, u"201"_s, u"01"_s, u"0612345678"_s, u"00:01'12"_s),
                recordLine(u"05/22/25"_s, u"08:03DE"_s, u"202"_s, u"01"_s, u"0612345679"_s, u"00:01'13"_s)}));
    }
};

// Registers each class with the runner from test_main.h.
REGISTER_TEST(TestHeadless)
REGISTER_TEST(TestHeadlessNetwork)
REGISTER_TEST(TestSet)
REGISTER_TEST(TestUnattended)
REGISTER_TEST(TestFeed)
REGISTER_TEST(TestInstall)
REGISTER_TEST(TestCommandLine)
#include "test_kalvix_program.moc"
