/*
 * Runs whole imports against a test database of each backend. ImportFixture ties a temporary
 * import folder, the import settings and a RecordingStatus observer to an Importer on that
 * database. The tests write files, call Feltolt to find waiting files, then call Beolvas to read
 * them, and check the Forg, Importok and Kodok tables with plain SQL. Status texts stay in
 * RecordingStatus, while notices go to the message dialog sink, where RecordingReporter captures
 * them.
 */
#include "app/core/data_module.h"
#include "collector/core/collector.h"
#include "common/core/clock.h"
#include "common/core/cp1250.h"
#include "common/core/messages.h"
#include "common/core/password.h"
#include "import/core/import_run.h"
#include "import/core/sqlite_batch.h"
#include "recording_reporter.h"
#include "recording_view.h"
#include "temp_folder.h"
#include "test_database.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The status texts as the window's status line would show them; the
// messages go to the message dialog, where the recording reporter sees them.
class RecordingStatus : public RunObserver {
public:
    // Collects each status text in order, so tests can compare the whole sequence or just the last
    // one.
    void status(const QString& text) override { texts.append(text); }
    void notice(const Notice& notice) override { messageDialogSink()(notice); }
    QStringList texts;
};

bool foundWaiting(Importer& importer)
{
    // Feltolt reports Done only when it found files to read; otherwise the tests check the status
    // text it left.
    return importer.Feltolt().status == RunStatus::Done;
}

// The run's result as the window reads it: the last file was read.
bool readLast(Importer& importer, ImportMode mode, const QStringList& selected = {})
{
    const RunOutcome<ImportCounts> outcome = importer.Beolvas(mode, selected);
    // A run counts as successful when it did not fail and its last file was read, even if an
    // earlier file failed.
    return !outcome.failed() && outcome.counts.lastRead;
}

// An import folder and an importer on a test database.
struct ImportFixture {
    explicit ImportFixture(TestDatabase& database) : dm(database.dataModule())
    {
        // The folder ends in a slash, and Importok stores exactly this text in ut.
        settings.folder = folder.path() + u'/';
        settings.mask = u"D*.txt"_s;
        // Type 2 is the fixed-column collector format; delimitedFiles uses 1 and
        // refusalsAndMessages the unknown 3.
        settings.typeText = u"2"_s;
        settings.askFirst = false;
    }
    // A fresh Importer on each call, so settings changed after the fixture was built reach the
    // next importer.
    Importer importer() { return Importer(*dm, settings, u"USR001"_s, status); }
    QList<QStringList> rows(const QString& sql)
    {
        QList<QStringList> result;
        auto query = dm->qrMuv();
        // A missing query or a failed statement gives an empty list, which then shows up as a
        // mismatch in the comparison.
        if (!query || !query->exec(sql))
            return result;
        while (query->next()) {
            QStringList row;
            // Each value is read as text, so rows compare as string lists.
            for (int i = 0; i < query->record().count(); ++i)
                row.append(query->value(i).toString());
            result.append(row);
        }
        return result;
    }
    // Counts by fetching every row of the table.
    qsizetype count(const QString& table) { return rows(u"select * from "_s + table).size(); }

    TempFolder folder;
    std::unique_ptr<Tdm1> dm;
    ImportSettings settings;
    RecordingStatus status;
};

// A collector record line (80 columns).
QString collectorLine(const QString& date, const QString& time, const QString& number,
                      const QString& account = u"...."_s, const QString& extension = u"201"_s)
{
    // Date and time are not padded here, so callers pass the full 8- and 7-character forms. The
    // duration is fixed at 00:01'05, and the line ends in CR LF like a file line.
    return date + u"  "_s + time + u' ' + extension.leftJustified(4) + u" 01 "_s + number.leftJustified(36) +
           u"  00:01'05\" "_s + account.leftJustified(4) + u"  \r\n"_s;
}

} // namespace

class TestImportRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Kalvix's files, as its record writer makes them, arrive in Forg with
    // every field, in order, once.
    void collectorFilesArriveInTheCallTable_data() { TestDatabase::addBackendRows(); }
    void collectorFilesArriveInTheCallTable()
    {
        OPEN_TEST_DATABASE(database);
        ImportFixture f(database);
        RecordingReporter reporter;
        {
            FixedClock clock(QDateTime(QDate(2025, 5, 23), QTime(8, 0)));
            // The fixed clock is installed before the collector opens, so the collector's file
            // dates come from it. It is uninstalled before the block ends, so Clock never points
            // at the destroyed FixedClock.
            Clock::install(&clock);
            RecordingView view;
            CallRecordCollector collector(f.folder.path(), view);
            collector.setPbxType(PbxType::fromCode(u"1-002-01"_s));
            collector.open();
            // Day/month/year dates with 12-hour times. The second line has a starred extension and
            // an incoming number starting with <I>.
            for (const QString& line : {u"22/05/25  9:05PM 201  01 06301234567          00:02'25\r\n"_s,
                                        u"22/05/25 11:58AM *77  02 <I>0612345           01:00'00\r\n"_s,
                                        u"23/05/25 12:01AM 202  01 0036123456789        00:00'07\r\n"_s})
                collector.ProcessReceived(1, line);
            collector.close();
            Clock::install(nullptr);
        }
        // One D file per call date, named by month, day and year, plus KVdata and KVerrs, which
        // the D*.txt mask leaves out.
        QCOMPARE(f.folder.names(),
                 (QStringList{u"D052225A.txt"_s, u"D052325A.txt"_s, u"KVdata.txt"_s, u"KVerrs.txt"_s}));
        Importer importer = f.importer();
        QVERIFY(foundWaiting(importer));
        QCOMPARE(importer.files().waiting, (QStringList{u"D052225A.txt"_s, u"D052325A.txt"_s}));
        QVERIFY(readLast(importer, ImportMode::Auto));
        QVERIFY(importer.VoltBeolvasas);
        // No messages at all: every field of every collector line was accepted.
        QCOMPARE(reporter.messages, QList<ReportedMessage>());

        const QList<QStringList> forg = f.rows(u"select ID, kezdnap, kezdido, hossz, hivoszam, irany, "
                                               u"hivottszam, azon1, eszk2, osszeg, importfajl "
                                               "from Forg order by ID"_s);
        // IDs are running 18-digit keys. The extension *77 becomes hivoszam X77 and azon1 77.
        // Outgoing rows carry -999999, the incoming one 0.
        const QList<QStringList> expected = {
            {u"000000000000000001"_s, u"2025.05.22"_s, u"21:05:00"_s, u"00:02:25"_s, u"201"_s, u"O"_s,
             u"06301234567"_s, u"...."_s, u"01"_s, u"-999999"_s, u"D052225A.txt"_s},
            {u"000000000000000002"_s, u"2025.05.22"_s, u"11:58:00"_s, u"01:00:00"_s, u"X77"_s, u"I"_s,
             u"<I>0612345"_s, u"77"_s, u"02"_s, u"0"_s, u"D052225A.txt"_s},
            {u"000000000000000003"_s, u"2025.05.23"_s, u"00:01:00"_s, u"00:00:07"_s, u"202"_s, u"O"_s,
             u"0036123456789"_s, u"...."_s, u"01"_s, u"-999999"_s, u"D052325A.txt"_s}};
        QCOMPARE(forg, expected);
        const QList<QStringList> importok = f.rows(u"select nev, usr, tip, ut from Importok order by nev"_s);
        // Auto mode stores tip A, while the Read run in refusalsAndMessages stores K.
        QCOMPARE(importok, (QList<QStringList>{{u"D052225A.txt"_s, u"USR001"_s, u"A"_s, f.settings.folder},
                                               {u"D052325A.txt"_s, u"USR001"_s, u"A"_s, f.settings.folder}}));

        // Each file once: nothing waits any more, also under another letter case.
        QFile::rename(f.folder.file(u"D052325A.txt"_s), f.folder.file(u"d052325a.TXT"_s));
        Importer again = f.importer();
        // The renamed file still fits the mask and is in Importok under another letter case, so
        // nothing waits.
        QVERIFY(!foundWaiting(again));
        QCOMPARE(f.status.texts.last(), u"Nincs beolvasásra váró fájl."_s);
    }

    void progressAndCounts_data() { TestDatabase::addBackendRows(); }
    void progressAndCounts()
    {
        OPEN_TEST_DATABASE(database);
        ImportFixture f(database);
        RecordingReporter reporter;
        // Every tenth call is incoming, its caller named with DOS letters.
        QByteArray content;
        for (int i = 0; i < 120; ++i) {
            // Every i divisible by 10 gets an incoming <...> number: 12 of the 120 lines.
            const QString number = i % 10
                                       ? QString(u"06"_s + QString::number(i))
                                       : QString(cp1250::decode("<K\xA2r\x94s ") + QString::number(i) + u'>');
            content += cp1250::encode(collectorLine(u"05/23/25"_s, u"09:05DE"_s, number));
        }
        f.folder.write(u"D1.txt"_s, content);
        // An empty file still counts as a file: it reads 0 lines and gets its Importok row.
        f.folder.write(u"D2.txt"_s, QByteArray());
        Importer importer = f.importer();
        QVERIFY(foundWaiting(importer));
        QCOMPARE(f.status.texts.last(), u"2 darab beolvasásra váró fájl található."_s);
        f.status.texts.clear();
        QVERIFY(readLast(importer, ImportMode::Auto));
        QCOMPARE(f.status.texts, (QStringList{u"D1.txt"_s, u"D1.txt - Sor: 1"_s, u"D1.txt - Sor: 51"_s,
                                              u"D1.txt - Sor: 101"_s, u"D1.txt - KÉSZ. (120 sor)"_s,
                                              u"D2.txt"_s, u"D2.txt - KÉSZ. (0 sor)"_s}));
        QCOMPARE(f.count(u"Forg"_s), 120);
        QCOMPARE(f.count(u"Importok"_s), 2);
        const QList<QStringList> incoming =
            f.rows(u"select hivottszam from Forg where irany = 'I' order by ID"_s);
        QCOMPARE(incoming.size(), 12);
        QCOMPARE(incoming[0], QStringList{u"<Kórös 0>"_s});
        QCOMPARE(incoming[11], QStringList{u"<Kórös 110>"_s});
    }

    void delimitedFiles_data() { TestDatabase::addBackendRows(); }
    void delimitedFiles()
    {
        OPEN_TEST_DATABASE(database);
        ImportFixture f(database);
        RecordingReporter reporter;
        f.settings.typeText = u"1"_s;
        // The mask changes with the type, or the csv file would not be found.
        f.settings.mask = u"*.csv"_s;
        f.folder.write(
            u"calls.csv"_s,
            cp1250::encode(
                u"header line\r\n"
                "2009/01/05 10:20:30,00:01:10,5,201,O,0612345678,x,A12,0,77,y,201,Kiss Péter,03,O'Brien\r\n"
                "2009/01/05 11:00:00;00:00:10;;202;I;0613;x;;1;78;y;202;;04;\r\n"_s));
        Importer importer = f.importer();
        QVERIFY(foundWaiting(importer));
        QVERIFY(readLast(importer, ImportMode::Auto));
        // The header line is not stored: two data lines give two rows.
        QCOMPARE(f.status.texts.last(), u"calls.csv - KÉSZ. (2 sor)"_s);
        const QList<QStringList> forg =
            f.rows(u"select ID, kezdnap, kezdido, cseng, irany, nev1, nev2, osszeg from Forg order by ID"_s);
        // The second line's empty fields give ring count 0 and empty names, and as an incoming row
        // its amount is 0.
        QCOMPARE(forg, (QList<QStringList>{{u"77-2009.01.05"_s, u"2009.01.05"_s, u"10:20:30"_s, u"5"_s,
                                            u"O"_s, u"Kiss Péter"_s, u"O'Brien"_s, u"-999999"_s},
                                           {u"78-2009.01.05"_s, u"2009.01.05"_s, u"11:00:00"_s, u"0"_s,
                                            u"I"_s, QString(), QString(), u"0"_s}}));
        auto query = f.dm->qrMuv();
        // The dialect supplies the true literal because backends spell booleans differently; only
        // the second line has 1 in field 9.
        QVERIFY(query->exec(u"select count(*) from Forg where belso = "_s +
                            f.dm->dialect().booleanLiteral(true)));
        QVERIFY(query->next());
        QCOMPARE(query->value(0).toInt(), 1);
    }

    // A file is stored whole or not at all; the secret codes of a file that
    // was rolled back are forgotten with their Kodok rows.
    void failedFileLeavesNothingBehind_data() { TestDatabase::addBackendRows(); }
    void failedFileLeavesNothingBehind()
    {
        OPEN_TEST_DATABASE(database);
        ImportFixture f(database);
        RecordingReporter reporter;
        // With account codes on, each account is kept coded in Kodok, and Forg gets a running A
        // code in its place, so 444 becomes A0001.
        f.settings.accountCodes = true;
        // A unique number makes the third line of the first file fail.
        auto query = f.dm->qrMuv();
        // D1 has the number 0611 on its first and third lines, so the third insert breaks this
        // index.
        QVERIFY(query->exec(u"create unique index test_unique_number on Forg (hivottszam)"_s));
        f.folder.write(u"D1.txt"_s,
                       cp1250::encode(collectorLine(u"05/23/25"_s, u"09:05DE"_s, u"0611"_s, u"111"_s) +
                                      collectorLine(u"05/23/25"_s, u"09:06DE"_s, u"0622"_s, u"222"_s) +
                                      collectorLine(u"05/23/25"_s, u"09:07DE"_s, u"0611"_s, u"333"_s)));
        f.folder.write(u"D2.txt"_s,
                       cp1250::encode(collectorLine(u"05/24/25"_s, u"10:00DE"_s, u"0633"_s, u"444"_s) +
                                      collectorLine(u"05/24/25"_s, u"10:01DE"_s, u"0634"_s, u"111"_s)));
        Importer importer = f.importer();
        QVERIFY(foundWaiting(importer));
        QVERIFY(readLast(importer, ImportMode::Auto)); // the last file counts
        QCOMPARE(importer.outcomes().size(), 2);
        QVERIFY(!importer.outcomes()[0].read);
        QVERIFY(importer.outcomes()[0].error.startsWith(u"3. sor: "));
        QCOMPARE(reporter.messages.size(), 1);
        QVERIFY(reporter.messages[0].text.contains(f.folder.file(u"D1.txt"_s)));
        // Only D2's rows are left, and its codes start at A0001, so no code D1 took before failing
        // survives.
        QCOMPARE(f.rows(u"select azon1, importfajl from Forg order by ID"_s),
                 (QList<QStringList>{{u"A0001"_s, u"D2.txt"_s}, {u"A0002"_s, u"D2.txt"_s}}));
        QCOMPARE(f.rows(u"select nev from Importok"_s), QList<QStringList>{{u"D2.txt"_s}});
        const QList<QStringList> codes = f.rows(u"select tkod, azon from Kodok order by azon"_s);
        QCOMPARE(codes.size(), 2);
        QCOMPARE(DecodeTextA(codes[0][0]), u"444"_s);
        // After the rollback, 111 is new again and gets the second code, A0002.
        QCOMPARE(DecodeTextA(codes[1][0]), u"111"_s);

        // Mended, the first file is read at the next run with the codes it now finds.
        QVERIFY(query->exec(u"drop index test_unique_number"_s));
        Importer next = f.importer();
        QVERIFY(foundWaiting(next));
        QCOMPARE(next.files().waiting, QStringList{u"D1.txt"_s});
        QVERIFY(readLast(next, ImportMode::Auto));
        // D1 finds 111 already coded as A0002 and adds 222 and 333 as A0003 and A0004.
        QCOMPARE(f.rows(u"select azon1 from Forg where importfajl = 'D1.txt' order by ID"_s),
                 (QList<QStringList>{{u"A0002"_s}, {u"A0003"_s}, {u"A0004"_s}}));
    }

    // Rows go to the database in batches; a failure inside a full batch still
    // names its line.
    void failureInsideABatchNamesItsLine_data() { TestDatabase::addBackendRows(); }
    void failureInsideABatchNamesItsLine()
    {
        OPEN_TEST_DATABASE(database);
        ImportFixture f(database);
        RecordingReporter reporter;
        auto query = f.dm->qrMuv();
        QVERIFY(query->exec(u"create unique index test_unique_number on Forg (hivottszam)"_s));
        QString content;
        for (int i = 1; i <= 250; ++i)
            content +=
                collectorLine(u"05/23/25"_s, u"09:05DE"_s, u"06"_s + QString::number(i == 175 ? 10 : i));
        f.folder.write(u"D1.txt"_s, cp1250::encode(content));
        Importer importer = f.importer();
        QVERIFY(foundWaiting(importer));
        // D1 is the only file and it failed, so the last file counts as unread.
        QVERIFY(!readLast(importer, ImportMode::Auto));
        QVERIFY2(importer.outcomes()[0].error.startsWith(u"175. sor: "),
                 qPrintable(importer.outcomes()[0].error));
        QCOMPARE(f.count(u"Forg"_s), 0);
        QCOMPARE(f.count(u"Importok"_s), 0);
    }

    // A large file whose row fails in the middle leaves nothing behind (rows,
    // secret codes, Importok; on the embedded database the indexes it drops
    // for the load stay), names the line, and does not stop the next file;
    // the file is read whole once the cause is gone, with every index.
    void largeFileFailingInTheMiddle_data() { TestDatabase::addBackendRows(); }
    void largeFileFailingInTheMiddle()
    {
        OPEN_TEST_DATABASE(database);
        ImportFixture f(database);
        RecordingReporter reporter;
        f.settings.accountCodes = true;
        auto query = f.dm->qrMuv();
        QVERIFY(query->exec(u"create unique index test_unique_number on Forg (hivottszam)"_s));
        // Large enough on the embedded database to have its indexes built
        // after the load; many COPY batches on PostgreSQL.
        const int kLines = database.type() == DatabaseType::DBase ? 120000 : 30000;
        const int kFailing = kLines * 4 / 5 + 17;
        const QString indexesSql = database.type() == DatabaseType::DBase
                                       ? u"select name from sqlite_master where type = 'index' and "
                                         "tbl_name = 'Forg' order by name"_s
                                       : u"select indexname from pg_indexes where tablename = 'forg' "
                                         "order by indexname"_s;
        // Index names before the run, to check later that the failed load put back whatever it
        // dropped.
        const QList<QStringList> indexes = f.rows(indexesSql);
        QByteArray content;
        for (int i = 1; i <= kLines; ++i) {
            const int number = i == kFailing ? 42 : i;
            content +=
                cp1250::encode(collectorLine(u"05/23/25"_s, u"09:05DE"_s, u"06"_s + QString::number(number),
                                             i % 1000 == 0 ? QString::number(i / 1000) : u"...."_s));
        }
        f.folder.write(u"D1.txt"_s, content);
        f.folder.write(u"D2.txt"_s,
                       cp1250::encode(collectorLine(u"05/24/25"_s, u"10:00DE"_s, u"0633"_s, u"X1"_s)));
        Importer importer = f.importer();
        QVERIFY(foundWaiting(importer));
        QVERIFY(readLast(importer, ImportMode::Auto));
        const FileOutcome failed = importer.outcomes()[0];
        QVERIFY(!failed.read);
        QVERIFY2(failed.error.startsWith(QString::number(kFailing) + u". sor: "_s), qPrintable(failed.error));
        QCOMPARE(reporter.messages.size(), 1);
        QCOMPARE(f.rows(u"select hivottszam, azon1, importfajl from Forg"_s),
                 (QList<QStringList>{{u"0633"_s, u"A0001"_s, u"D2.txt"_s}}));
        QCOMPARE(f.rows(u"select nev from Importok"_s), QList<QStringList>{{u"D2.txt"_s}});
        QCOMPARE(f.count(u"Kodok"_s), 1);
        // The index list is unchanged, the test's unique index included.
        QCOMPARE(f.rows(indexesSql), indexes);

        QVERIFY(query->exec(u"drop index test_unique_number"_s));
        Importer next = f.importer();
        QVERIFY(foundWaiting(next));
        QVERIFY(readLast(next, ImportMode::Auto));
        QCOMPARE(f.count(u"Forg"_s), kLines + 1);
        // X1 from D2, plus the numbered accounts, plus .... once.
        QCOMPARE(f.count(u"Kodok"_s), 2 + kLines / 1000); // "...." counts as a code too
        // D2's row took ID 1 in the failed run, so D1's rows run from 2 to kLines + 1, zero-padded
        // to 18 digits.
        QCOMPARE(f.rows(u"select min(ID), max(ID) from Forg where importfajl = 'D1.txt'"_s),
                 (QList<QStringList>{
                     {u"000000000000000002"_s, QString::number(kLines + 1).rightJustified(18, u'0')}}));
        QList<QStringList> withoutTestIndex = indexes;
        withoutTestIndex.removeIf([](const QStringList& row) { return row[0] == u"test_unique_number"; });
        // After the load every index is back except the test index dropped above.
        QCOMPARE(f.rows(indexesSql), withoutTestIndex);
    }

    void refusalsAndMessages_data() { TestDatabase::addBackendRows(); }
    void refusalsAndMessages()
    {
        OPEN_TEST_DATABASE(database);
        ImportFixture f(database);
        RecordingReporter reporter;
        Importer empty = f.importer();
        QVERIFY(!foundWaiting(empty));
        // An empty folder has its own status text, unlike a folder whose files were all imported.
        QCOMPARE(f.status.texts.last(), u"A megadott útvonalon nincs beolvasható fájl."_s);

        f.folder.write(u"D1.txt"_s, cp1250::encode(collectorLine(u"05/23/25"_s, u"09:05DE"_s, u"0611"_s)));
        f.folder.write(u"D2.txt"_s, QByteArray());
        f.settings.typeText = u"3"_s;
        Importer unknown = f.importer();
        QVERIFY(foundWaiting(unknown));
        // An unknown type fails the run before any file is stored.
        QVERIFY(!readLast(unknown, ImportMode::Auto));
        QCOMPARE(reporter.messages.size(), 2);
        QCOMPARE(
            reporter.messages[0].text,
            u"Ismeretlen import-fájl típus: 3; ;Állítson be megfelelőt, és indítsa újra a beolvasást."_s);
        QCOMPARE(reporter.messages[0].kind, u'I');
        reporter.take();

        // A file that vanished after the search is reported and waits again.
        f.settings.typeText = u"2"_s;
        Importer vanished = f.importer();
        QVERIFY(foundWaiting(vanished));
        QFile::remove(f.folder.file(u"D1.txt"_s));
        // Read mode with an explicit selection. D1 is removed after Feltolt found it, so opening
        // it fails, while D2 is still read and stored with tip K.
        QVERIFY(readLast(vanished, ImportMode::Read, {u"D1.txt"_s, u"D2.txt"_s}));
        QCOMPARE(reporter.messages.first().text, u"A fájl nem megnyitható:;"_s + f.folder.file(u"D1.txt"_s));
        QCOMPARE(f.rows(u"select nev, tip from Importok"_s), (QList<QStringList>{{u"D2.txt"_s, u"K"_s}}));
        QCOMPARE(f.count(u"Forg"_s), 0);
    }

    // The embedded database's own interface is used only on a connection
    // whose driver runs on the same engine library (Debian's Qt does).
    void nativeInsertOnlyOnTheSameEngine_data() { TestDatabase::addBackendRows(); }
    void nativeInsertOnlyOnTheSameEngine()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        auto db = dm->acAdatok();
        QVERIFY2(db.has_value(), whyNot(db));
        // open succeeds only when the connection can use the engine's native interface, which the
        // test expects on the embedded backend alone.
        const auto batch = SqliteBatchInsert::open(*db, u"insert into Importok (nev) values (?)"_s, 1, 1);
        QCOMPARE(bool(batch), database.type() == DatabaseType::DBase);
    }
};

REGISTER_TEST(TestImportRun)
#include "test_import_run.moc"
