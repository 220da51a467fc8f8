/*
 * Runs the built program as a subprocess with --report and checks its exit code, standard output
 * lines, standard error and the files it writes. prepare fills a test database with known calls,
 * tariffs and Ceg.ini settings. listsIntoFiles then asks for one list after another into one
 * temporary folder, while refusals runs one bad option set per data row on a fresh SQLite
 * database. csvLines and textOf read the outputs back and give empty results when a file is
 * missing.
 */
#include "app/core/startup.h"
#include "call_list_fixture.h"
#include "common/core/ini_file.h"
#include "report_fixtures.h"
#include "temp_folder.h"
#include "test_database.h"
#include "program_run.h"
#include "test_main.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Run = ProgramRun;

// The program as a scheduler runs it: no display, in a folder of its own.
Run teloran(const QStringList& arguments, const QString& folder)
{
    // The program's current folder is folder, as the faulty-definition row of refusals relies on,
    // and relative output paths land there.
    return runProgram(QStringLiteral(TELORAN_PROGRAM), arguments, {folder, true});
}

QStringList csvLines(const QString& file)
{
    // A file that was not written gives an empty list, so comparisons fail instead of reading
    // nothing silently.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(in.readAll());
    // The byte order mark is dropped; lines split on CRLF and empty ones are skipped.
    text.remove(QChar(0xFEFF));
    return text.split(u"\r\n"_s, Qt::SkipEmptyParts);
}

QString textOf(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// The known calls, tariffs of the base set and of group B, two groups in use.
Result<> prepare(const TestDatabase& database)
{
    auto dm = database.dataModule();
    // Each step returns its failure at once, and later steps do not run.
    if (auto done = insertKnownRows(*dm); !done)
        return done;
    if (auto bound = dm->bindTariffGroup(u"B"_s); !bound)
        return bound;
    for (const QString& letter : {QString(), u"B"_s})
        if (auto done = insertTariffs(*dm, letter); !done)
            return done;
    // Ceg.ini in the database's base folder; CSOPDRB is 2, and refusals expects group C to be
    // refused as not in use.
    IniFile ceg(cegIniFileName(database.baseDirectory()));
    if (!ceg.writeString(u"VONALAK"_s, u"KEZELES"_s, u"1"_s) ||
        !ceg.writeString(u"VONALAK"_s, u"CSOPDRB"_s, u"2"_s) ||
        !ceg.writeString(u"CEG"_s, u"CEGNEV"_s, u"Dravasoft Kft."_s))
        return Failure(u"Ceg.ini"_s);
    return {};
}

// The March 2024 period as options; lists run without it cover every day.
const QStringList kMarch{u"--from"_s, u"2024.03.01"_s, u"--to"_s, u"2024.03.31"_s};

} // namespace

// `teloran --report` through the real program, without a display: each list
// into each kind of file, the options that choose what the forms choose, and
// the exit codes of the refusals and failures.
class TestReportCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsIntoFiles_data() { TestDatabase::addBackendRows(); }
    void listsIntoFiles()
    {
        OPEN_TEST_DATABASE(database);
        QVERIFY(prepare(database));
        TempFolder out;
        const QString ini = database.iniFileName();
        // Each call runs the program afresh in out; a nonzero exit prints its standard error to
        // show why.
        const auto report = [&](const QStringList& options) {
            Run run = teloran(QStringList{ini, u"--report"_s} + options, out.path());
            if (run.exitCode != 0)
                qWarning("%s", qPrintable(run.errors));
            return run;
        };

        Run run = report(QStringList{u"summary"_s, u"--output"_s, out.file(u"s.csv"_s)} + kMarch);
        QCOMPARE(run.exitCode, 0);
        // Standard output holds exactly one line: the list's title, its row count and the file
        // written.
        QCOMPARE(run.lines,
                 QStringList{u"Hívás és költség összesítő: 2 sor, kiírva: "_s + out.file(u"s.csv"_s)});
        QCOMPARE(run.errors, QString()); // nothing for a scheduler to mail
        // Two codes of the known rows, amounts with a decimal comma.
        QCOMPARE(csvLines(out.file(u"s.csv"_s)),
                 (QStringList{u"Kód;Név;Összeg (Ft)"_s, u"K01;Csizmár Béla;350,50"_s,
                              u"K02;Bakos Anna;115,25"_s}));

        // Every day, by extension, as a spreadsheet.
        QCOMPARE(
            report({u"summary"_s, u"--by"_s, u"extension"_s, u"--output"_s, out.file(u"m.xlsx"_s)}).exitCode,
            0);
        const auto cells = xlsxCells(out.file(u"m.xlsx"_s));
        // A header row and three extension rows; the last is extension 204 with a total of 90.
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells[3][0].text, u"204"_s);
        QCOMPARE(cells[3][1].text.toDouble(), 90.0);

        // One user by name, in detail, as PDF.
        run = report(QStringList{u"detailed"_s, u"--by"_s, u"name"_s, u"--select"_s, u"Bakos Anna"_s,
                                 u"--output"_s, out.file(u"d.pdf"_s)} +
                     kMarch);
        QCOMPARE(run.exitCode, 0);
        // No-break spaces are turned into plain ones before matching.
        const QString pdf = pdfText(out.file(u"d.pdf"_s)).replace(QChar(0x00A0), u' ');
        for (const QString& text :
             {u"Hívás és költség részletező"_s, u"Dravasoft Kft."_s, u"K02 - Bakos Anna"_s,
              u"Időszak: 2024.03.01 - 2024.03.31"_s, u"Mindösszesen (2 hívás):"_s, u"115,25"_s})
            QVERIFY2(pdf.contains(text), qPrintable(text + u"\n"_s + pdf));
        // One user's calls fit on one page, numbered "1 / 1".
        QVERIFY(pdf.contains(QRegularExpression(u"\\b1 ?/ ?1\\b"_s)));

        // A code with an apostrophe, company calls, every day.
        QCOMPARE(report({u"detailed"_s, u"--by"_s, u"code"_s, u"--select"_s, u"K'03"_s, u"--company"_s,
                         u"--output"_s, out.file(u"c.csv"_s)})
                     .exitCode,
                 0);
        // Only K'03's call is listed; it is dated February because no period is given, and the
        // apostrophe reaches the output unchanged.
        QCOMPARE(csvLines(out.file(u"c.csv"_s)).mid(1),
                 QStringList{u"K'03;O'Neil Péter;2024.02.28;08:00:00;00:01:00;0612345678;30,00"_s});

        // Incoming calls of one trunk line; the numbers without a price.
        QCOMPARE(report({u"summary"_s, u"--incoming"_s, u"--trunk"_s, u"03"_s, u"--output"_s,
                         out.file(u"i.csv"_s)})
                     .exitCode,
                 0);
        // Incoming calls of trunk 03 give one row with no name and 0,00.
        QCOMPARE(csvLines(out.file(u"i.csv"_s)).mid(1), QStringList{u"....;;0,00"_s});
        QCOMPARE(
            report(QStringList{u"unpriced-numbers"_s, u"--output"_s, out.file(u"u.txt"_s)} + kMarch).exitCode,
            0);
        const QString text = textOf(out.file(u"u.txt"_s));
        // The file must hold the number, the user and the "<nincs a törzsben>" marker.
        QVERIFY2(text.contains(u"0640999888"_s) && text.contains(u"Csizmár Béla"_s) &&
                     text.contains(u"<nincs a törzsben>"_s),
                 qPrintable(text));

        // The master-data lists: group B's areas by town, the codes by name under a title.
        QCOMPARE(report({u"areas"_s, u"--group"_s, u"b"_s, u"--order"_s, u"1"_s, u"--output"_s,
                         out.file(u"a.csv"_s)})
                     .exitCode,
                 0);
        // Lower-case "b" is accepted for group B; a header plus three areas, with SzegedB first
        // under order 1.
        const QStringList areas = csvLines(out.file(u"a.csv"_s));
        QCOMPARE(areas.size(), 4);
        QVERIFY2(areas[1].contains(u"SzegedB"_s), qPrintable(areas.join(u'\n')));
        QCOMPARE(report({u"accounts"_s, u"--order"_s, u"1"_s, u"--title"_s, u"Kódok névsorban"_s,
                         u"--output"_s, out.file(u"k.html"_s)})
                     .exitCode,
                 0);
        const QString html = textOf(out.file(u"k.html"_s));
        QVERIFY(html.contains(u"Kódok névsorban"_s));
        // Order 1 sorts by name; the apostrophe may be written as &#39; or as is, so either check
        // passes.
        QVERIFY(html.indexOf(u"Bakos Anna"_s) < html.indexOf(u"Csizmár Béla"_s));
        QVERIFY(html.indexOf(u"Csizmár Béla"_s) < html.indexOf(u"O&#39;Neil Péter"_s) ||
                html.indexOf(u"Csizmár Béla"_s) < html.indexOf(u"O'Neil Péter"_s));
    }

    // What cannot start ends with 2, a list that fails with 1; each says why
    // on standard error and writes no file.
    void refusals_data()
    {
        // Each row: the arguments after the ini file, the expected exit code, and text expected in
        // standard error.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        const QString pdf = u"lista.pdf"_s;
        // Every row expects exit 2 except the last three, which start and then fail with 1.
        QTest::newRow("unknown list") << QStringList{u"--report"_s, u"yearly"_s, u"--output"_s, pdf} << 2
                                      << u"Ismeretlen lista: --report yearly"_s;
        QTest::newRow("no file") << QStringList{u"--report"_s, u"summary"_s} << 2
                                 << u"Hiányzik a lista fájlja"_s;
        QTest::newRow("unknown format")
            << QStringList{u"--report"_s, u"summary"_s, u"--output"_s, u"lista.doc"_s} << 2
            << u"nem derül ki a formátum"_s;
        QTest::newRow("bad date") << QStringList{u"--report"_s, u"summary"_s,  u"--from"_s,
                                                 u"2024.3.1"_s, u"--output"_s, pdf}
                                  << 2 << u"Hibás dátum: --from 2024.3.1"_s;
        QTest::newRow("impossible date")
            << QStringList{u"--report"_s, u"summary"_s, u"--to"_s, u"2024.02.30"_s, u"--output"_s, pdf} << 2
            << u"Hibás dátum: --to 2024.02.30"_s;
        QTest::newRow("period backwards")
            << QStringList{u"--report"_s, u"summary"_s,    u"--from"_s,   u"2024.03.02"_s,
                           u"--to"_s,     u"2024.03.01"_s, u"--output"_s, pdf}
            << 2 << u"későbbi"_s;
        QTest::newRow("company and private")
            << QStringList{u"--report"_s, u"summary"_s, u"--company"_s, u"--private"_s, u"--output"_s, pdf}
            << 2 << u"--company és a --private"_s;
        QTest::newRow("unknown grouping")
            << QStringList{u"--report"_s, u"summary"_s, u"--by"_s, u"trunk"_s, u"--output"_s, pdf} << 2
            << u"Ismeretlen csoportosítás"_s;
        QTest::newRow("call option on a master list")
            << QStringList{u"--report"_s, u"areas"_s, u"--incoming"_s, u"--output"_s, pdf} << 2
            << u"--incoming opció a(z) areas listához nem használható"_s;
        QTest::newRow("group of the account codes")
            << QStringList{u"--report"_s, u"accounts"_s, u"--group"_s, u"A"_s, u"--output"_s, pdf} << 2
            << u"--group a(z) accounts listához nem használható"_s;
        QTest::newRow("group not in use")
            << QStringList{u"--report"_s, u"areas"_s, u"--group"_s, u"C"_s, u"--output"_s, pdf} << 2
            << u"Nincs használatban ilyen fővonal-csoport: C"_s;
        QTest::newRow("unknown name")
            << QStringList{u"--report"_s, u"summary"_s, u"--select"_s, u"Senki Sem"_s, u"--output"_s, pdf}
            << 2 << u"Nincs ilyen nevű felhasználó a számlázási kódok között: Senki Sem"_s;
        QTest::newRow("name of two users")
            << QStringList{u"--report"_s, u"summary"_s, u"--select"_s, u"Kettő Név"_s, u"--output"_s, pdf}
            << 2 << u"Több felhasználó is ezen a néven szerepel: Kettő Név (K05, K06)"_s;
        // Its first option is an ini path, so refusals passes the options without the test
        // database's ini file.
        QTest::newRow("missing installation")
            << QStringList{u"nincs/Teloran.ini"_s, u"--report"_s, u"summary"_s, u"--output"_s, pdf} << 2
            << u"Teloran.ini"_s;
        QTest::newRow("file into a missing folder")
            << QStringList{u"--report"_s, u"summary"_s, u"--output"_s, u"nincs/lista.pdf"_s} << 1
            << u"nincs/lista.pdf"_s;
        QTest::newRow("faulty definition in the current folder")
            << QStringList{u"--report"_s, u"summary"_s, u"--output"_s, pdf} << 1 << u"Forg2.rpt"_s;
        QTest::newRow("the list's query fails")
            << QStringList{u"--report"_s, u"summary"_s, u"--output"_s, pdf} << 1
            << u"A(z) \"Hívás és költség összesítő\" lista adatai nem olvashatók."_s;
    }
    void refusals()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        TestDatabase database(u"sqlite"_s);
        QVERIFY(prepare(database));
        TempFolder out;
        {
            // Scoped so the data module ends before the program opens the database. K05 and K06
            // share a name for the "name of two users" row, and Ceges is dropped only for the
            // failing-query row.
            auto dm = database.dataModule();
            QVERIFY(insertAccounts(*dm,
                                   {{u"K05"_s, u"Kettő Név"_s, u"1"_s}, {u"K06"_s, u"Kettő Név"_s, u"2"_s}}));
            if (QByteArray(QTest::currentDataTag()) == "the list's query fails")
                QVERIFY(dm->qrMuv()->exec(u"drop table Ceges"_s));
        }
        // Writes Forg2.rpt into the program's current folder only for that row.
        if (QByteArray(QTest::currentDataTag()) == "faulty definition in the current folder")
            out.write(u"Forg2.rpt"_s, "[Page]\nSize=A4\nOrientation=Sideways\n");
        const QStringList arguments =
            options.first().endsWith(u".ini"_s) ? options : QStringList{database.iniFileName()} + options;
        const Run run = teloran(arguments, out.path());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errors.contains(error), qPrintable(run.errors));
        // No output lines and no lista.pdf in the folder, so a refusal or failure writes nothing.
        QVERIFY(run.lines.isEmpty());
        QVERIFY(!QFile::exists(out.file(u"lista.pdf"_s)));
    }

    void help()
    {
        TempFolder out;
        // --help runs without an ini file and exits 0.
        const Run run = teloran({u"--help"_s}, out.path());
        QCOMPARE(run.exitCode, 0);
        const QString text = run.lines.join(u'\n');
        // Each option's usage form must appear in the help text.
        for (const QString& option :
             {u"--report <lista>"_s, u"--output <fájl>"_s, u"--from <dátum>"_s, u"--to <dátum>"_s,
              u"--incoming"_s, u"--by <extension|name|code>"_s, u"--select <érték>"_s, u"--trunk <fővonal>"_s,
              u"--company"_s, u"--private"_s, u"--group <betű>"_s, u"--order <0|1>"_s, u"--title <szöveg>"_s})
            QVERIFY2(text.contains(option), qPrintable(option));
    }
};

REGISTER_TEST(TestReportCommand)
#include "test_report_command.moc"
