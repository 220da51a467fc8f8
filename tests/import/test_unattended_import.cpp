/*
 * Runs the built teloran program as a separate process against a test database and checks its
 * unattended import and table commands. Each test checks the exit code, the standard output lines,
 * the standard error text and the rows left in the database. Each test writes the company INI file
 * and an import folder, fills the folder with collector record files from collectorFile, runs
 * teloran through runProgram, then reopens the database to inspect Forg and Importok. Exit code 0
 * means every file was read, 1 that a file or line failed, and 2 that the run could not start or
 * was refused. Tests with a _data slot run once per database backend.
 */
#include "app/core/data_module.h"
#include "app/core/startup.h"
#include "app/core/users.h"
#include "common/core/cp1250.h"
#include "common/core/ini_file.h"
#include "import/core/import_lock.h"
#include "recording_reporter.h"
#include "test_database.h"
#include "program_run.h"
#include "test_main.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Run = ProgramRun;

// Puts the given arguments after the program path built in as TELORAN_PROGRAM; in every call here
// the first argument is the database's main INI file.
Run teloran(const QStringList& arguments)
{
    return runProgram(QStringLiteral(TELORAN_PROGRAM), arguments);
}

// Each line is 82 characters: 8 of date, 7 of time whose last digit is i % 10, 11 fixed, a 36-wide
// field holding "06" followed by i, and 20 closing characters ending in CR LF. With i = 12 the
// time reads 09:02 and the field starts with 0612, so the lines of one file differ. A date such as
// 13/45/25 makes the importer fail the whole file.
QByteArray collectorFile(int lines, const QString& date)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += date + u"  09:0"_s + QString::number(i % 10) + u"DE 201  01 "_s +
                QString(u"06"_s + QString::number(i)).leftJustified(36) + u"  00:01'00\" ....  \r\n"_s;
    // Every character written here is ASCII, so each encodes to one byte and left(74) in the
    // damaged-lines test cuts a line by characters.
    return cp1250::encode(text);
}

} // namespace

// `teloran --import` as a scheduler runs it.
class TestUnattendedImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importsEveryWaitingFileAndSaysSo_data() { TestDatabase::addBackendRows(); }
    void importsEveryWaitingFileAndSaysSo()
    {
        OPEN_TEST_DATABASE(database);
        // The trailing "/" lets file names be appended directly, and it reappears in the "nothing
        // waiting" message below.
        const QString folder = database.folder().file(u"Kalvix/"_s);
        QVERIFY(QDir().mkpath(folder));
        IniFile ceg(cegIniFileName(database.baseDirectory()));
        QVERIFY(ceg.writeString(u"IMPORT"_s, u"UTVONAL"_s, folder));
        QVERIFY(ceg.writeString(u"IMPORT"_s, u"BIZTKERD"_s, u"1"_s)); // never asked without a window
        {
            auto dm = database.dataModule();
            RecordingReporter reporter;
            UserTable users(*dm);
            // Two users are added in this order; the run with --as and the second name is recorded
            // as USR002 below.
            QVERIFY(users.add(u"Gál Éva"_s, u"x"_s).has_value());
            QVERIFY(users.add(u"Éjszakai Ütemező"_s, u"x"_s).has_value());
        }
        QFile a(folder + u"D052225A.txt"_s);
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write(collectorFile(3, u"05/22/25"_s));
        a.close();
        QFile b(folder + u"D052325A.txt"_s);
        QVERIFY(b.open(QIODevice::WriteOnly));
        // Two valid lines plus "too short" give this file's expected report: 3 lines, 2 calls
        // stored, 1 bad line; with the 3 calls of the first file the summary counts 2 files and 5
        // calls.
        b.write(collectorFile(2, u"05/23/25"_s) + "too short\r\n");
        b.close();

        Run run = teloran({database.iniFileName(), u"--import"_s, u"--as"_s, u"Éjszakai Ütemező"_s});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, (QStringList{u"D052225A.txt: 3 sor, 3 hívás beolvasva"_s,
                                         u"D052325A.txt: 3 sor, 2 hívás beolvasva, 1 hibás sor"_s,
                                         u"Összesen: 2 fájl, 5 hívás beolvasva."_s}));
        // The rejected line is reported on standard error, while the per-file and summary lines
        // are on standard output.
        QVERIFY(run.errors.contains(u"Beolvasásból kihagyva."_s)); // the short line was reported
        {
            auto dm = database.dataModule();
            auto query = dm->qrMuv();
            // Only the first distinct pair is read: the user recorded for the import and its tip
            // column.
            QVERIFY(query->exec(u"select distinct usr, tip from Importok"_s));
            QVERIFY(query->next());
            QCOMPARE(query->value(0).toString(), u"USR002"_s);
            QCOMPARE(query->value(1).toString(), u"A"_s);
        }

        // Both files were recorded as imported, so a run without --as finds nothing waiting and
        // still exits 0; the message ends with the folder followed by the D*.txt mask.
        run = teloran({database.iniFileName(), u"--import"_s});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, QStringList{u"Nincs beolvasásra váró fájl ("_s + folder + u"D*.txt)."_s});

        // A file that fails makes the run fail; the others are still read.
        QVERIFY(ceg.writeString(u"IMPORT"_s, u"IMPTIPUS"_s, u"7"_s));
        // An empty new file; with IMPTIPUS set to 7 this run reports 1 file, 0 calls and 1 failed
        // file, and exits with 1.
        QFile c(folder + u"D052425A.txt"_s);
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.close();
        run = teloran({database.iniFileName(), u"--import"_s});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.lines.last(), u"Összesen: 1 fájl, 0 hívás beolvasva, 1 fájl hibás."_s);

        // An unknown name given with --as counts as a run that cannot start: exit code 2.
        QCOMPARE(teloran({database.iniFileName(), u"--import"_s, u"--as"_s, u"senki"_s}).exitCode, 2);
    }

    // A run that cannot start says why on standard error and exits with 2, so
    // a scheduler notices; nothing waiting is not a failure.
    void runThatCannotStartExitsWithTwo_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("error");
        // Each backend gets four rows, named "backend, broken" so a failure shows both; the error
        // column holds only the start of the expected standard error text.
        for (const QString& backend : TestDatabase::backends()) {
            for (const auto& [broken, error] :
                 {std::pair{u"missing folder"_s, u"Az import fájlok mappája nem található:"_s},
                  {u"folder is a file"_s, u"Az import fájlok mappája nem található:"_s},
                  {u"Importok unreadable"_s, u"Az Importok tábla nem olvasható:"_s},
                  {u"account cache unreadable"_s, u"A titkos kódok nem olvashatók:"_s}})
                QTest::newRow(qPrintable(backend + u", "_s + broken)) << backend << broken << error;
        }
    }
    void runThatCannotStartExitsWithTwo()
    {
        OPEN_TEST_DATABASE(database);
        QFETCH(QString, broken);
        QString folder = database.folder().file(u"Kalvix/"_s);
        QVERIFY(QDir().mkpath(folder));
        // The record file is written in the real folder before the INI entry is redirected. The
        // "folder is a file" case therefore points UTVONAL at this existing regular file, and
        // "missing folder" at a folder that is never created.
        QFile file(folder + u"D052225A.txt"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(collectorFile(1, u"05/22/25"_s));
        file.close();
        if (broken == u"missing folder")
            folder = database.folder().file(u"nincs/"_s);
        if (broken == u"folder is a file")
            folder = file.fileName();
        IniFile ceg(cegIniFileName(database.baseDirectory()));
        QVERIFY(ceg.writeString(u"IMPORT"_s, u"UTVONAL"_s, folder));
        {
            auto dm = database.dataModule();
            auto query = dm->qrMuv();
            QVERIFY(query.has_value());
            // The table is dropped after the database was built, so the program's first read of it
            // fails.
            if (broken == u"Importok unreadable")
                QVERIFY(query->exec(u"drop table Importok"_s));
            if (broken == u"account cache unreadable")
                QVERIFY(query->exec(u"drop table Kodok"_s));
        }
        const Run run = teloran({database.iniFileName(), u"--import"_s});
        QCOMPARE(run.exitCode, 2);
        // A run that cannot start prints nothing to standard output.
        QCOMPARE(run.lines, QStringList());
        QFETCH(QString, error);
        // Only the start of the error is compared; the full text is printed if it differs.
        QVERIFY2(run.errors.startsWith(error), qPrintable(run.errors));
    }

    // One import at a time per database: a run that finds another one at
    // work stops at once and says so; two runs started together never store
    // a file twice.
    void oneImportAtATime_data() { TestDatabase::addBackendRows(); }
    void oneImportAtATime()
    {
        OPEN_TEST_DATABASE(database);
        const QString folder = database.folder().file(u"Kalvix/"_s);
        QVERIFY(QDir().mkpath(folder));
        IniFile ceg(cegIniFileName(database.baseDirectory()));
        QVERIFY(ceg.writeString(u"IMPORT"_s, u"UTVONAL"_s, folder));
        for (const QString& name : {u"D052225A.txt"_s, u"D052325A.txt"_s}) {
            QFile file(folder + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // 20000 lines per file make each import long enough for the two processes below to
            // overlap.
            file.write(collectorFile(20000, u"05/22/25"_s));
        }
        {
            auto dm = database.dataModule();
            // While this lock is held, a run must be refused with exit code 2; whyNot(held) gives
            // the reason if the lock could not be taken.
            const auto held = ImportLock::take(*dm);
            QVERIFY2(held.has_value(), whyNot(held));
            const Run refused = teloran({database.iniFileName(), u"--import"_s});
            QCOMPARE(refused.exitCode, 2);
            // The program prints the busy message with its semicolons turned into spaces and
            // whitespace runs collapsed, so the expected text is built the same way.
            QCOMPARE(refused.errors.trimmed(),
                     QString(ImportLock::busyMessage()).replace(u';', u' ').simplified());
        }
        QProcess first;
        QProcess second;
        // Both processes are started before either is waited for, so they compete for the lock;
        // the one that finds the other at work may exit with 2.
        for (QProcess* run : {&first, &second})
            run->start(QStringLiteral(TELORAN_PROGRAM), {database.iniFileName(), u"--import"_s});
        for (QProcess* run : {&first, &second}) {
            QVERIFY(run->waitForFinished(120000));
            // Each process gets up to 120 seconds; if an exit code other than 0 or 2 appears, its
            // standard error is shown.
            QVERIFY2(run->exitCode() == 0 || run->exitCode() == 2, run->readAllStandardError().constData());
        }
        auto dm = database.dataModule();
        auto query = dm->qrMuv();
        QVERIFY(query->exec(u"select count(*), count(distinct ID) from Forg"_s) && query->next());
        // 2 files of 20000 lines give 40000 rows with 40000 distinct IDs. Importok has 2 rows, so
        // each file was stored once, whichever process read it.
        QCOMPARE(query->value(0).toInt(), 40000);
        QCOMPARE(query->value(1).toInt(), 40000);
        QVERIFY(query->exec(u"select count(*) from Importok"_s) && query->next());
        QCOMPARE(query->value(0).toInt(), 2);
    }

    // Lines the import cannot take are counted per file; a line whose date
    // or time is not one fails its file whole, as does a file of another
    // kind read by mistake.
    void damagedLinesAndFilesOfAnotherKind_data() { TestDatabase::addBackendRows(); }
    void damagedLinesAndFilesOfAnotherKind()
    {
        OPEN_TEST_DATABASE(database);
        const QString folder = database.folder().file(u"Kalvix"_s); // no final "/"
        QVERIFY(QDir().mkpath(folder));
        IniFile ceg(cegIniFileName(database.baseDirectory()));
        QVERIFY(ceg.writeString(u"IMPORT"_s, u"UTVONAL"_s, folder));
        // The lambda adds the "/" the folder lacks. A QVERIFY inside it returns only from the
        // lambda: the failure is recorded and the test goes on.
        const auto write = [&](const QString& name, const QByteArray& content) {
            QFile file(folder + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        // Fills 4000 bytes with values between 0 and 250 and puts a newline at every 90th
        // position, starting at 0. The file therefore splits into about 45 lines that are not
        // collector records, and the whole file must fail.
        QByteArray noise(4000, 0);
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        for (int i = 0; i < noise.size(); i += 90)
            noise[i] = '\n';
        write(u"D1.txt"_s, noise);
        QByteArray badDate = collectorFile(2, u"05/22/25"_s);
        badDate += collectorFile(1, u"13/45/25"_s);
        write(u"D2.txt"_s, badDate);
        // A 74-character line: its account field is missing and stored empty.
        write(u"D3.txt"_s, collectorFile(1, u"05/22/25"_s).left(74) + "\r\n");
        const Run run = teloran({database.iniFileName(), u"--import"_s});
        QCOMPARE(run.exitCode, 1);
        // One line per file in the order D1, D2, D3, then the summary.
        QCOMPARE(run.lines.size(), 4);
        QVERIFY2(run.lines[0].startsWith(u"D1.txt: HIBA, nem került be: "_s), qPrintable(run.lines[0]));
        QVERIFY2(
            run.lines[1].startsWith(u"D2.txt: HIBA, nem került be: 3. sor: érvénytelen dátum vagy idő: "_s),
            qPrintable(run.lines[1]));
        QCOMPARE(run.lines[2], u"D3.txt: 1 sor, 1 hívás beolvasva, 1 hibás sor"_s);
        // D1 and D2 fail whole, so only D3's one call counts; two failed files make the exit code
        // 1.
        QCOMPARE(run.lines[3], u"Összesen: 3 fájl, 1 hívás beolvasva, 2 fájl hibás."_s);
        auto dm = database.dataModule();
        auto query = dm->qrMuv();
        // The cut line's row stores an empty azon1 and a two-space nev1; the next query checks
        // that no row holds a NULL azon1.
        QVERIFY(query->exec(u"select count(*) from Forg where azon1 = '' and nev1 = '  '"_s) &&
                query->next());
        QCOMPARE(query->value(0).toInt(), 1);
        QVERIFY(query->exec(u"select count(*) from Forg where azon1 is null"_s) && query->next());
        QCOMPARE(query->value(0).toInt(), 0);
        QVERIFY(query->exec(u"select ut from Importok"_s) && query->next());
        // The folder was given without a final "/", yet the path recorded in Importok ends with
        // one.
        QCOMPARE(query->value(0).toString(), folder + u'/');
    }

    // A carrier's price list goes into the areas with one command and comes
    // out again; a bad line names its file and line and stores nothing.
    void tablesInAndOutOfFiles_data() { TestDatabase::addBackendRows(); }
    void tablesInAndOutOfFiles()
    {
        OPEN_TEST_DATABASE(database);
        const QString in = database.folder().file(u"korzetek.csv"_s);
        const QString out = database.folder().file(u"ki.csv"_s);
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A header, then two semicolon-separated rows; percdij is written once with a decimal
        // comma (12,5) and once with a dot (20.25), and both rows are read.
        file.write("ID;korzet;orszag;percdij;varos\n1;1;;12,5;Budapest\n62;62;;20.25;Szeged\n");
        file.close();
        Run run = teloran({database.iniFileName(), u"--import-table"_s, u"Dijak1"_s, in});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, QStringList{u"Dijak1: 2 sor beolvasva: "_s + in});
        run = teloran({database.iniFileName(), u"--export-table"_s, u"Dijak1"_s, out});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, QStringList{u"Dijak1: 2 sor kiírva: "_s + out});
        QFile exported(out);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(exported.readAll());
        // The export writes decimals with a comma: 20.25 comes back as 20,25.
        QVERIFY2(text.contains(u"62;62;;20,25;Szeged"_s), qPrintable(text));

        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ID;korzet;orszag;percdij;varos\n36;36;;1;X\n99;98;;1;Y\n");
        file.close();
        // Even with --replace the failed import stores nothing: the export below still finds only
        // the two earlier rows.
        run = teloran({database.iniFileName(), u"--import-table"_s, u"Dijak1"_s, in, u"--replace"_s});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(u"korzetek.csv, 3. sor"_s), qPrintable(run.errors));
        run = teloran({database.iniFileName(), u"--export-table"_s, u"Dijak1"_s, out});
        QCOMPARE(run.lines, QStringList{u"Dijak1: 2 sor kiírva: "_s + out}); // nothing changed
    }
};

REGISTER_TEST(TestUnattendedImport)
#include "test_unattended_import.moc"
