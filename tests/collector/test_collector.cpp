#include "collector/core/collector_program.h"
#include "collector/core/record_line.h"
#include "collector_fixture.h"
#include "common/core/fields.h"
#include "common/core/ini_file.h"
#include "common/core/text_utils.h"
#include "recording_reporter.h"
#include "test_main.h"

#include <QRandomGenerator>
#include <QTest>

#include <cerrno>

namespace {

// Received text of many days with everything that goes wrong in it: bad
// dates, a ";" in a number (defects), account codes, DOS letters, noise that
// never gets a line end.
QString mixedReception(const QString& pbxType)
{
    const bool configured = pbxType.contains(u"999"_s);
    QString text;
    for (int i = 0; i < 3000; ++i) {
        const int day = 1 + (i / 400) % 28;
        QString date = QString::asprintf("%02d/05/25", day);
        if (i % 97 == 5)
            date = u"30/02/25"_s;
        const QString time = configured ? QString::asprintf("%02d:%02dpm", 1 + i % 12, i % 60)
                                        : QString::asprintf("%2d:%02dPM", 1 + i % 12, i % 60);
        QString number = u"0630"_s + QString::number(100000 + i);
        if (i % 131 == 7)
            number.insert(3, u';');
        if (i % 50 == 9)
            number = cp1250::decode("<K\xA2r\x94s>");
        text += tdaLine(date, time, i % 7 == 3 ? u"*12"_s : u"201"_s, number);
        if (i % 1000 == 500)
            text += QString(1500, u'#');
    }
    return text + u"23/05/25 09:0"_s;
}

// Every file a collector left in its folder, but its settings and lock.
QMap<QString, QByteArray> recordFiles(const TempFolder& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : folder.names()) {
        if (name.startsWith(u"D"_s) || name.startsWith(u"E"_s) || name.startsWith(u"KV"_s))
            files.insert(name, folder.read(name));
    }
    return files;
}

// A collector program fed with text in pieces of the given size: as text,
// or as the bytes a reception source hands on.
struct FedProgram {
    FedProgram(const QString& pbxType, bool durable, const QString& text, qsizetype piece,
               bool asBytes = false)
    {
        folder.write(u"Kalvix.ini"_s, "[OTHER]\r\nKIND=" + pbxType.toLatin1() +
                                          "\r\nRUN=0\r\nMSG1=0\r\n"
                                          "[SP2]\r\nPort=none\r\n");
        CollectorProgram program(folder.path(), view,
                                 CollectorProgram::Options{CollectorProgram::Reception::None, 1, {durable}});
        if (!program.FormCreate())
            return;
        for (qsizetype at = 0; at < text.size(); at += piece) {
            if (asBytes)
                program.feedReceived(cp1250::encode(text.mid(at, piece)));
            else
                program.feed(text.mid(at, piece));
        }
        program.FormDestroy();
    }
    TempFolder folder;
    RecordingView view;
};

} // namespace

class TestCollector : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goodRecordShowsItsFirst74CharactersWithTheYearFirst()
    {
        CollectorFixture f;
        f.feed(tdaLine(u"23/05/25"_s, u" 9:05PM"_s, u"*12"_s, u"06301234567"_s));
        const QString line = f.read(u"KVdata.txt"_s);
        QCOMPARE(line.size(), 82);
        QCOMPARE(f.view.records, QStringList{u"2025.05.23"_s + line.mid(8, 66)});
        QCOMPARE(f.view.records.first().size(), 76); // the date is two characters longer
    }

    void displayConvertsDosLettersForTheWindow()
    {
        CollectorFixture f(u"1-000-00"_s);
        f.feed(cp1250::decode("12345678 K\xA2r\x94s \x81zem\r\n"));
        QCOMPARE(f.view.records, QStringList{u"2025.05.23 Kórös üzem"_s});
        // The file keeps the bytes as received.
        QCOMPARE(f.folder.read(u"KVdata.txt"_s), QByteArray("12345678 K\xA2r\x94s \x81zem\r\n"));
    }

    void defectsAreShownAndTheRecordGoesToTheErrorLog()
    {
        CollectorFixture f(u"1-999-01"_s);
        f.feed(u"32/05/25 09:75pm 201  01 06301234567          00:02'25\r\n"_s);
        QCOMPARE(f.view.errors, (QStringList{u"Dátumban (32/05/25) a nap, nem 1..31 között van: 32"_s,
                                             u"Időpontban (09:75PM) a perc hibás: 75"_s}));
        QVERIFY(f.view.records.isEmpty());
        QCOMPARE(f.read(u"KVdata.txt"_s), QString());
        QCOMPARE(f.read(u"KVerrs.txt"_s).count(u"\r\n"_s), 1);
    }

    void passThroughLineKeepsItsOwnLineEnd()
    {
        CollectorFixture f(u"1-001-01"_s);
        f.feed(u"05/23/25 10:00AM 201 01 0612345 00:01'00\r\n"_s);
        QCOMPARE(f.read(u"KVdata.txt"_s), u"05/23/25 10:00AM 201 01 0612345 00:01'00\r\n"_s);
        QCOMPARE(f.collector->writer().dataKey(), u"052325"_s);
    }

    void unknownLayoutTypeFilesAnEmptyBadLine()
    {
        CollectorFixture f(u"1-003-01"_s);
        f.feed(u"23/05/25 whatever\r\n"_s);
        QCOMPARE(f.read(u"KVerrs.txt"_s), u"\r\n"_s);
        QCOMPARE(f.read(u"KVdata.txt"_s), QString());
    }

    void layoutIsReadFromTheSettingsFile()
    {
        CollectorFixture f(u"1-999-01"_s);
        IniFile ini(f.folder.file(u"Kalvix.ini"_s));
        QVERIFY(ini.writeInteger(u"KIND999"_s, u"LineFd"_s, 1));
        QVERIFY(ini.writeBool(u"KIND999"_s, u"Ido24E"_s, true));
        QVERIFY(ini.writeInteger(u"KIND999"_s, u"DatSor"_s, 1));
        f.collector->IniLoad(ini);
        f.feed(u"05/23/25 21:05   201  01 06301234567          00:02'25\r\n"_s);
        QVERIFY(f.read(u"KVdata.txt"_s).isEmpty());
        f.feed(u"\n\r"_s);
        QCOMPARE(f.view.errors, QStringList());
        QVERIFY(f.read(u"KVdata.txt"_s).startsWith(u"05/23/25  09:05DU 201  01 06301234567"_s));
    }

    // The written line gives back the fields it was made of, in every output
    // mode, at the columns the importer reads.
    void recordLineRoundTrip_data()
    {
        QTest::addColumn<QString>("pbxType");
        QTest::newRow("fixed width") << u"1-999-01"_s;
        QTest::newRow("semicolon") << u"1-999-02"_s;
        QTest::newRow("day of receipt") << u"1-999-00"_s;
    }
    void recordLineRoundTrip()
    {
        QFETCH(QString, pbxType);
        CollectorFixture f(pbxType);
        f.feed(u"23/05/25 11:58pm *77  02 <0036123456789>      01:02'03\r\n"_s);
        const QString written = f.read(u"KVdata.txt"_s);
        QVERIFY(written.endsWith(u"\r\n"));
        const QStringList expected = {u"2025.05.23"_s, u"11:58DU"_s,         u"01:02'03"_s, u"X77"_s,
                                      u"02"_s,         u"<0036123456789>"_s, u"77"_s};
        QStringList fields;
        if (PbxType::fromCode(pbxType).outputMode == 2) {
            for (int n = 2; n <= 8; ++n)
                fields.append(ERTC(n, written.chopped(2), false));
            fields[2][5] = u'\''; // the duration's "'" is written as ":"
        } else {
            const auto column = [&](int first, int last) {
                return written.mid(first - 1, last - first + 1).trimmed();
            };
            const QString date = column(1, 8);
            fields = {u"20"_s + date.mid(6, 2) + u'.' + date.left(2) + u'.' + date.mid(3, 2),
                      column(11, 17),
                      column(65, 72),
                      column(19, 22),
                      column(24, 25),
                      column(27, 62),
                      column(75, 78)};
            QCOMPARE(written.at(72), u'"');
            QCOMPARE(written.size(), 82);
        }
        QCOMPARE(fields, expected);
        f.collector->close();
        QVERIFY(
            f.folder.names().contains(pbxType.endsWith(u"00") ? u"D2025.05.23A.txt"_s : u"D052325A.txt"_s));
    }

    void waitingLinesAreProcessedOneAtATime()
    {
        CollectorFixture f;
        f.feed(tdaLine(u"22/05/25"_s) + tdaLine(u"23/05/25"_s) + tdaLine(u"24/05/25"_s) + u"05/2"_s);
        QCOMPARE(f.view.records.size(), 1);
        f.collector->processPendingLines();
        QCOMPARE(f.view.records.size(), 3);
        QCOMPARE(f.collector->parser().remainder(), u"05/2"_s);
    }

    void closeKeepsTextThatNeverEndedALine()
    {
        CollectorFixture f;
        f.feed(tdaLine(u"22/05/25"_s) + tdaLine(u"23/05/25"_s) + u"25/05/25  9:0"_s);
        f.collector->close();
        QCOMPARE(f.dataLines().size(), 2);
        QCOMPARE(f.read(u"KVerrs.txt"_s), u"25/05/25  9:0\r\n"_s);
    }

    // Text that never gets a line end goes to the error log piece by piece,
    // as soon as the splitter gives up on it: nothing grows in memory. The
    // line end that finally closes it makes no line of its own.
    void discardedPiecesGoOnAtOnce()
    {
        CollectorFixture f;
        const QString piece(1024, u'#');
        for (int i = 1; i <= 50; ++i) {
            f.feed(piece, CallRecordCollector::Discarded);
            QCOMPARE(f.folder.read(u"KVerrs.txt"_s).size(), i * 1026);
            QCOMPARE(f.collector->parser().remainder(), QString());
        }
        QCOMPARE(f.view.errors.size(), 50);
        QCOMPARE(f.view.errors.last(), u"Sorvég nélküli adat a KVerrs.txt fájlba: 1024 karakter"_s);
        QCOMPARE(f.collector->unfinishedCharacters(), 50 * 1024);
        f.feed(u"\r\n"_s + tdaLine(u"23/05/25"_s));
        QCOMPARE(f.view.records.size(), 1);
        QCOMPARE(f.view.errors.size(), 50);
        QCOMPARE(f.read(u"KVerrs.txt"_s).count(u"\r\n"_s), 50);
    }

    // A discarded piece that completes a line still gives that line (of the
    // discard path, into the error log); what follows it goes on at once.
    void discardedPieceCompletingALine()
    {
        CollectorFixture f;
        const QString record = tdaLine(u"23/05/25"_s);
        f.feed(record.left(30), CallRecordCollector::DataPacket);
        f.feed(record.mid(30) + u"junk"_s, CallRecordCollector::Discarded);
        QCOMPARE(f.view.records.size(), 1);
        QCOMPARE(f.collector->writer().errorKey(), u"052325"_s);
        QVERIFY(f.read(u"KVerrs.txt"_s).endsWith(u"\r\njunk\r\n"_s));
        QCOMPARE(f.collector->parser().remainder(), QString());
    }

    // A ";" in a field would make the import cut the record line there: the
    // record goes whole to the error log, with its message.
    void semicolonInAFieldIsABadRecord()
    {
        CollectorFixture f;
        f.feed(tdaLine(u"23/05/25"_s, u" 9:05PM"_s, u"201"_s, u"06;1'2\"45678"_s));
        QCOMPARE(f.read(u"KVdata.txt"_s), QString());
        QVERIFY(f.read(u"KVerrs.txt"_s).contains(u"06;1'2\"45678"_s));
        QCOMPARE(
            f.view.errors,
            QStringList{u"Tel.szám mezőben pontosvessző vagy sorvég karakter van: 06;1'2\"45678        "_s});
    }

    // A message shown while a record is written lets more received text
    // arrive; it is taken after the current record, in order.
    void textArrivingDuringAMessageWaitsItsTurn()
    {
        CollectorFixture f;
        struct FeedingReporter : RecordingReporter {
            CollectorFixture* fixture = nullptr;
            int uzenet(const QString& text, QChar kind, const QString& buttons, const QString& extra) override
            {
                setFaultHook({});
                fixture->feed(tdaLine(u"22/05/25"_s, u" 9:01AM"_s));
                return RecordingReporter::uzenet(text, kind, buttons, extra);
            }
        } reporter;
        reporter.fixture = &f;
        setFaultHook([](FileStep s, const QString&) { return s == FileStep::Write ? ENOSPC : 0; });
        f.feed(tdaLine(u"22/05/25"_s, u" 9:00AM"_s));
        const QStringList lines = f.read(u"KVdata.txt"_s).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].contains(u" 9:00AM"));
        QVERIFY(lines[1].contains(u" 9:01AM"));
    }

    // Received bytes, taken straight into records where they can be and the
    // records of a packet written together (without durability), make the
    // very files, messages and shown records that text fed one character at
    // a time does, however the bytes are cut into packets.
    void gatheredWritesMakeTheSameFiles_data()
    {
        QTest::addColumn<QString>("pbxType");
        QTest::addColumn<qsizetype>("piece");
        QTest::addColumn<bool>("durable");
        QTest::newRow("fixed columns, large packets") << u"1-002-01"_s << qsizetype(16384) << false;
        QTest::newRow("fixed columns, small packets") << u"1-002-01"_s << qsizetype(37) << false;
        QTest::newRow("fixed columns, durable") << u"1-002-01"_s << qsizetype(16384) << true;
        QTest::newRow("configured layout") << u"1-999-01"_s << qsizetype(4096) << false;
        QTest::newRow("configured, semicolon records") << u"1-999-02"_s << qsizetype(4096) << false;
        QTest::newRow("pass-through by day of receipt") << u"1-000-00"_s << qsizetype(4096) << false;
    }
    void gatheredWritesMakeTheSameFiles()
    {
        QFETCH(QString, pbxType);
        QFETCH(qsizetype, piece);
        QFETCH(bool, durable);
        FixedClock clock(QDateTime(QDate(2025, 5, 23), QTime(10, 0)));
        Clock::install(&clock);
        const QString text = mixedReception(pbxType);
        // One character at a time: no packet holds more than one record.
        const FedProgram oneByOne(pbxType, false, text, 1);
        // As received: whole lines of fixed columns go from the bytes into records.
        const FedProgram gathered(pbxType, durable, text, piece, true);
        Clock::install(nullptr);
        const QMap<QString, QByteArray> expected = recordFiles(oneByOne.folder);
        QVERIFY(expected.size() >= 3);
        QCOMPARE(recordFiles(gathered.folder).keys(), expected.keys());
        for (auto file = expected.cbegin(); file != expected.cend(); ++file)
            QVERIFY2(recordFiles(gathered.folder).value(file.key()) == file.value(), qPrintable(file.key()));
        QCOMPARE(gathered.view.errors, oneByOne.view.errors);
        QCOMPARE(gathered.view.records, oneByOne.view.records);
    }

    // The exchange's fixed columns made straight into the record's bytes give
    // the record, key, date check and shown text of the general path, for
    // chosen lines and lines damaged at random; lines with defects are left
    // to the general path.
    void fixedColumnsRecordIsTheGeneralRecord()
    {
        LineParser parser;
        parser.setPbxType(PbxType::fromCode(u"1-002-01"_s));
        const QDate day(2025, 5, 23);
        const QString base = tdaLine(u"23/05/25"_s, u" 9:05PM"_s, u"*12"_s, u"06301234567"_s);
        const QString alphabet = u" 0123456789*/;:'\r\nap.#"_s + cp1250::decode("\xA2\x94\x81\xE1\xF5");
        QRandomGenerator random(15);
        int taken = 0;
        for (int n = 0; n < 20000; ++n) {
            QString line = base;
            for (int changes = random.bounded(0, 4); changes > 0; --changes)
                line[random.bounded(54)] = alphabet[random.bounded(alphabet.size())];
            if (n % 5 == 0)
                line = line.left(random.bounded(10, 54)) + u"\r\n"_s;
            const ParsedLine parsed = parser.parse(line);
            FixedColumnsRecord fast;
            const bool takenFast = fixedColumnsRecord(line, fast);
            const QString fields = line.left(54);
            QCOMPARE(takenFast, !fields.contains(u';') && !fields.contains(u'\r') && !fields.contains(u'\n'));
            if (!takenFast)
                continue;
            QVERIFY(parsed.defects.isEmpty());
            ++taken;
            const RecordLine record = buildRecordLine(kOutputFixedWidth, parsed, day);
            QCOMPARE(fast.bytes, cp1250::encode(record.text + u"\r\n"_s));
            QCOMPARE(cp1250::decode(QByteArrayView(fast.key, 6)), record.date.key);
            QCOMPARE(fast.validDate, !parsed.bad && IsValidDate(record.date.checkDate, false));
            QCOMPARE(fixedWidthDisplay(fast.bytes), displayText(kOutputFixedWidth, record));
        }
        QVERIFY(taken > 10000);
    }
};

REGISTER_TEST(TestCollector)
#include "test_collector.moc"
