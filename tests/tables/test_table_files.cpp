/*
 * Tests that tables written to semicolon-separated files and read back keep their rows, on each
 * database backend. Each test opens a fresh test database and fills it with SQL inserts through
 * fillTables. It then calls exportTable or importTable, which return a Result<int> holding either
 * a row count or an error text, and compares rows fetched through selectAll before and after. The
 * import's replace flag chooses between adding to the stored rows and taking their place. Every
 * failed import is checked to leave the table exactly as it was.
 */
#include "pricing/core/table_files.h"
#include "table_fixture.h"
#include "test_main.h"

using namespace Qt::StringLiterals;
using namespace tables_test;

namespace {

// Rows of every kind in the base set and in group A's area table.
void fillTables(Tdm1& dm)
{
    // QVERIFY returns from this helper on failure, so a failed bind skips every insert below; the
    // last statement writes group A's own area table.
    QVERIFY(dm.bindTariffGroup(u"A"_s).has_value());
    // The rows cover what the file form must carry: a name holding a semicolon and double quotes,
    // an apostrophe escaped by doubling in SQL, an empty text column, a null number, a decimal fee
    // and keys with leading zeros such as '049'.
    const QStringList statements{
        u"insert into Ceges (telszam, megnev) values ('0612345', 'Kovács; Társa \"Bt.\"')"_s,
        u"insert into Ceges (telszam, megnev) values ('0630111', 'Ödön''s')"_s,
        u"insert into Account (azon, nev, tipus) values ('A0001', 'Kiss', '1')"_s,
        u"insert into Account (azon, nev, tipus) values ('A0002', 'Nagy', '')"_s,
        u"insert into Dijak1 (ID, korzet, orszag, percdij, varos) values ('1', '1', '', 12.5, 'Budapest')"_s,
        u"insert into Dijak1 (ID, korzet, orszag, percdij, varos) values ('049', '0', '49', 80, 'Németország')"_s,
        u"insert into Dijak2 (telszam, megnev, percdij, egyosszegu) values ('06801', 'Zöld', 0, 25)"_s,
        u"insert into Dijak2 (telszam, megnev, percdij, egyosszegu) values ('06901', 'Kék', 99.9, null)"_s,
        u"insert into Dijak3 (ID, Tol, Ig, Szin, Percdij, Kulcs) values ('1', '08:00:00', '16:59:59', '0', 15, '1-08:00:00')"_s,
        u"insert into Dijak3 (ID, Tol, Ig, Szin, Percdij, Kulcs) values ('1', '17:00:00', '17:04:59', '1', 7.25, '1-17:00:00')"_s,
        u"insert into Dijak1A (ID, korzet, orszag, percdij, varos) values ('1', '1', '', 9, 'Budapest A')"_s,
    };
    // A failing insert fails the test here rather than later as an unexplained row mismatch.
    for (const QString& sql : statements)
        QVERIFY(exec(dm, sql));
}

// Orders each table by its key column so that row lists compare without depending on storage
// order; Dijak3 is ordered by Kulcs because its ID repeats across bands.
QString selectAll(const QString& table)
{
    static const QHash<QString, QString> orders{{u"Ceges"_s, u"telszam"_s},  {u"Account"_s, u"azon"_s},
                                                {u"Dijak1"_s, u"ID"_s},      {u"Dijak1A"_s, u"ID"_s},
                                                {u"Dijak2"_s, u"telszam"_s}, {u"Dijak3"_s, u"Kulcs"_s}};
    return u"select * from "_s + table + u" order by "_s + orders.value(table);
}

// Prefixes the three bytes that fileForm shows at the start of every exported file; addedRows
// feeds such a file to the import as well.
QByteArray withMark(const QByteArray& text)
{
    return QByteArray("\xEF\xBB\xBF") + text;
}

// Header plus one area row with a decimal comma; that row's area 1 is already stored by
// fillTables, which the "area already stored" case relies on, and the other cases append a faulty
// third line.
const QByteArray kAreas = "ID;korzet;orszag;percdij;varos\n1;1;;12,5;Budapest\n";
// The full band header; the fault cases leave Szin and Kulcs empty on their lines.
const QByteArray kBandHeader = "ID;Tol;Ig;Szin;Percdij;Kulcs\n";

} // namespace

// Tables written into files and read back, checked line by line.
class TestTableFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A table written out and read back in place of itself is the same.
    void roundTrip_data()
    {
        // One row per backend and table pair, named "backend, table".
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        for (const QString& backend : TestDatabase::backends()) {
            for (const QString& table :
                 {u"Ceges"_s, u"Account"_s, u"Dijak1"_s, u"Dijak2"_s, u"Dijak3"_s, u"Dijak1A"_s})
                QTest::newRow(qPrintable(backend + u", "_s + table)) << backend << table;
        }
    }
    // Export with a lower-case table name, then import the same file with replace on and compare
    // every row.
    void roundTrip()
    {
        OPEN_TEST_DATABASE(database);
        QFETCH(QString, table);
        auto dm = database.dataModule();
        fillTables(*dm);
        const QStringList before = rows(*dm, selectAll(table));
        const QString file = database.folder().file(table + u".csv"_s);
        // The lower-case name checks that the export finds the table whatever the case of its
        // name.
        const auto written = exportTable(*dm, table.toLower(), file);
        QVERIFY2(written.has_value(), whyNot(written));
        QCOMPARE(*written, int(before.size()));
        // With replace off every line would hit the "already stored" fault, since the file holds
        // the very keys in the table.
        const auto read = importTable(*dm, table, file, true);
        QVERIFY2(read.has_value(), whyNot(read));
        QCOMPARE(*read, int(before.size()));
        // Equal rows show that decimals, empty texts, nulls and quoted names survive both
        // directions.
        QCOMPARE(rows(*dm, selectAll(table)), before);
    }

    // What a spreadsheet makes of the file: a header, a decimal comma, quotes.
    void fileForm_data() { TestDatabase::addBackendRows(); }
    // The expected bytes show the rules of the export: header from the column names, ';' between
    // fields, '\n' line ends, a field with ';' wrapped in quotes with its inner quotes doubled, an
    // apostrophe left alone, 7.25 written as 7,25 and 15 written without decimals.
    void fileForm()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        fillTables(*dm);
        const QString file = database.folder().file(u"ceges.csv"_s);
        QVERIFY(exportTable(*dm, u"Ceges"_s, file).has_value());
        QCOMPARE(database.folder().read(u"ceges.csv"_s),
                 withMark("telszam;megnev\n0612345;\"Kovács; Társa \"\"Bt.\"\"\"\n0630111;Ödön's\n"));
        // The second export goes to the same file and replaces its contents rather than appending.
        QVERIFY(exportTable(*dm, u"Dijak3"_s, file).has_value());
        QCOMPARE(database.folder().read(u"ceges.csv"_s),
                 withMark(kBandHeader +
                          "1;08:00:00;16:59:59;0;15;1-08:00:00\n1;17:00:00;17:04:59;1;7,25;1-17:00:00\n"));
    }

    // Lines added to the table: keys in upper case, the area's ID and the
    // band's key and colour made as the window makes them.
    void addedRows_data() { TestDatabase::addBackendRows(); }
    // Imports with replace off into empty tables, leaving out columns the import derives itself.
    void addedRows()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        const TempFolder& folder = database.folder();
        // No ID column; 12.5 with a point and 80,0 with a comma are both accepted, a quoted field
        // may hold ';', and the last line ends in "\r\n".
        folder.write(u"areas.csv"_s,
                     "korzet;orszag;percdij;varos\n1;;12.5;Budapest\n0;49;80,0;\"Német; ország\"\r\n");
        const auto areas = importTable(*dm, u"Dijak1"_s, folder.file(u"areas.csv"_s), false);
        QVERIFY2(areas.has_value(), whyNot(areas));
        QCOMPARE(*areas, 2);
        // No Szin or Kulcs column; the import makes both, as the query further down shows.
        folder.write(u"bands.csv"_s, "ID;Tol;Ig;Percdij\n1;08:00:00;08:59:59;10\n1;09:00:00;09:04:59;11\n");
        QCOMPARE(importTable(*dm, u"Dijak3"_s, folder.file(u"bands.csv"_s), false), Result<int>(2));
        // The lower-case key a0001 is stored as A0001 and the type "2-Magán" as its leading code
        // 2.
        folder.write(u"accounts.csv"_s, withMark("azon;nev;tipus\na0001;Kis Anna;2-Magán\n"));
        QCOMPARE(importTable(*dm, u"Account"_s, folder.file(u"accounts.csv"_s), false), Result<int>(1));
        // IDs come from area and country: area 1 with no country gives "1", area 0 with country 49
        // gives "049"; 80,0 comes back as 80.
        QCOMPARE(rows(*dm, u"select ID, korzet, orszag, percdij, varos from Dijak1 order by ID"_s),
                 (QStringList{u"049 | 0 | 49 | 80 | Német; ország"_s, u"1 | 1 |  | 12.5 | Budapest"_s}));
        // Each band's Kulcs is its ID, a hyphen and its start time, e.g. 1 and 09:00:00 give
        // "1-09:00:00"; the two bands get colours 0 and 1.
        QCOMPARE(rows(*dm, u"select Szin, Kulcs from Dijak3 order by Kulcs"_s),
                 (QStringList{u"0 | 1-08:00:00"_s, u"1 | 1-09:00:00"_s}));
        QCOMPARE(rows(*dm, u"select azon, nev, tipus from Account"_s),
                 QStringList{u"A0001 | Kis Anna | 2"_s});
    }

    // A faulty line is named with the file and its line, and the table
    // stays as it was.
    void faultyLines_data()
    {
        // Each case gives the table, the file's bytes and the fault text expected after the file's
        // path.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fault");
        const QList<std::tuple<const char*, QString, QByteArray, QString>> cases{
            {"overlapping band", u"Dijak3"_s,
             kBandHeader + "1;18:00:00;18:59:59;;5;\n1;18:55:00;19:59:59;;5;\n",
             u"3. sor: A sáv (18:55:00 - 19:59:59) átfedi a(z) 1 körzet egy másik sávját."_s},
            {"band over a stored band", u"Dijak3"_s, kBandHeader + "1;07:00:00;08:04:59;;5;\n",
             u"2. sor: A sáv (07:00:00 - 08:04:59) átfedi a(z) 1 körzet egy másik sávját."_s},
            {"band off the cells", u"Dijak3"_s, kBandHeader + "1;18:02:00;18:59:59;;5;\n",
             u"2. sor: A kezdő időpont nem ötperces határon álló óó:pp:00 idő: 18:02:00"_s},
            {"band of no area", u"Dijak3"_s, kBandHeader + "7;10:00:00;10:59:59;;5;\n",
             u"2. sor: Nincs ilyen körzet a(z) Dijak1 táblában: 7"_s},
            {"band key not its own", u"Dijak3"_s, kBandHeader + "1;18:00:00;18:59:59;;5;1-11:00:00\n",
             u"2. sor: A Kulcs (1-11:00:00) nem az ID és a kezdő időpont (1-18:00:00)"_s},
            {"fee not a number", u"Dijak1"_s, kAreas + "2;2;;12 Ft;\n",
             u"3. sor: percdij: nem szám: 12 Ft"_s},
            {"fee with two separators", u"Dijak1"_s, kAreas + "2;2;;1.200,5;\n",
             u"3. sor: percdij: nem szám: 1.200,5"_s},
            {"ID not area and country", u"Dijak1"_s, kAreas + "94;0;49;1;\n",
             u"3. sor: Az ID (94) nem a körzetszám és az országkód (049)"_s},
            {"no area code", u"Dijak1"_s, kAreas + ";;49;1;\n",
             u"3. sor: A körzetszám kötelezően kitöltendő."_s},
            {"area twice in the file", u"Dijak1"_s, kAreas + "5;5;;1;\n5;5;;2;\n",
             u"4. sor: A kulcs már szerepel a(z) 3. sorban: 5"_s},
            {"area already stored", u"Dijak1"_s, kAreas, u"2. sor: A kulcs már szerepel a táblában: 1"_s},
            {"number too long", u"Ceges"_s, "telszam;megnev\n123456789012345678901;x\n",
             u"2. sor: telszam: legfeljebb 20 karakter lehet: 123456789012345678901"_s},
            {"no key", u"Ceges"_s, "telszam;megnev\n;x\n", u"2. sor: Hiányzó kulcs: telszam"_s},
            {"fields missing", u"Ceges"_s, "telszam;megnev\n0611\n",
             u"2. sor: 1 mező van a sorban, a fejléc szerint 2 kell."_s},
            {"unknown column", u"Ceges"_s, "telszam;nev\n0611;x\n",
             u"1. sor: A táblának nincs ilyen oszlopa: nev"_s},
            {"account type", u"Account"_s, "azon;nev;tipus\nA9;x;3\n",
             u"2. sor: A típus 1 (Céges) vagy 2 (Magán) lehet: 3"_s},
            {"unclosed quote", u"Ceges"_s, "telszam;megnev\n0611;\"x\n0622;y\n",
             u"2. sor: lezáratlan idézőjel"_s},
        };
        // Every case runs on every backend.
        for (const QString& backend : TestDatabase::backends()) {
            for (const auto& [name, table, content, fault] : cases)
                QTest::newRow(qPrintable(backend + u", "_s + QString::fromUtf8(name)))
                    << backend << table << content << fault;
        }
    }
    // Each file is imported in both modes and must fail the same way without touching the table.
    void faultyLines()
    {
        OPEN_TEST_DATABASE(database);
        QFETCH(QString, table);
        QFETCH(QByteArray, content);
        QFETCH(QString, fault);
        auto dm = database.dataModule();
        fillTables(*dm);
        const QStringList before = rows(*dm, selectAll(table));
        const QString file = database.folder().file(u"hibas.csv"_s);
        database.folder().write(u"hibas.csv"_s, content);
        // In replace mode too the table must stay as it was, so the stored rows may only be
        // removed once every line has passed.
        for (bool replace : {false, true}) {
            // Faults against the stored rows are none when they are replaced.
            if (replace && (fault.contains(u"a táblában"_s) || fault.contains(u"07:00:00"_s)))
                continue;
            const auto read = importTable(*dm, table, file, replace);
            QVERIFY(!read.has_value());
            // The fault is reported as "path, fault", so a maintainer sees which file the line
            // belongs to.
            QVERIFY2(read.error().contains(file + u", "_s + fault), qPrintable(read.error()));
            // Every fault list begins with the same heading, followed by ';' before the first
            // fault.
            QVERIFY(read.error().startsWith(u"A fájl hibás, a tábla nem változott:;"_s));
            QCOMPARE(rows(*dm, selectAll(table)), before);
        }
    }

    // Replacing empties the table and fills it from the file in one go.
    void replace_data() { TestDatabase::addBackendRows(); }
    // The file names its columns in a different order from the table, so fields are matched by
    // header name; after replacing, only the file's single row remains and 0630111 is gone.
    void replace()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        fillTables(*dm);
        const TempFolder& folder = database.folder();
        folder.write(u"ceges.csv"_s, "megnev;telszam\nÚj partner;0612345\n");
        QCOMPARE(importTable(*dm, u"Ceges"_s, folder.file(u"ceges.csv"_s), true), Result<int>(1));
        QCOMPARE(rows(*dm, selectAll(u"Ceges"_s)), QStringList{u"0612345 | Új partner"_s});
    }

    // Files that cannot be read, and tables that do not go into files.
    void refusals_data() { TestDatabase::addBackendRows(); }
    // Error texts for files that cannot be read and tables that cannot be moved to or from files.
    void refusals()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        const TempFolder& folder = database.folder();
        // Bytes that must be refused with the encoding message, which ends with advice after ';'.
        folder.write(u"latin2.csv"_s, "telszam;megnev\n0611;\xD6"
                                      "d\xF6"
                                      "n\n");
        QCOMPARE(importTable(*dm, u"Ceges"_s, folder.file(u"latin2.csv"_s), false).error(),
                 u"A fájl nem UTF-8 kódolású szöveg: "_s + folder.file(u"latin2.csv"_s) +
                     u";(a táblázatkezelőben UTF-8 kódolású CSV-ként kell menteni)"_s);
        // A missing file is refused when opened, before any parsing.
        QVERIFY(importTable(*dm, u"Ceges"_s, folder.file(u"nincs.csv"_s), false)
                    .error()
                    .startsWith(u"A fájl nem nyitható meg: "_s));
        // An empty file has not even a header.
        folder.write(u"ures.csv"_s, QByteArray());
        QVERIFY(importTable(*dm, u"Ceges"_s, folder.file(u"ures.csv"_s), false)
                    .error()
                    .startsWith(u"A fájl üres"_s));
        // The file here is empty yet the message names only the table, so the table is checked
        // before the file is read.
        QCOMPARE(importTable(*dm, u"Forg"_s, folder.file(u"ures.csv"_s), false).error(),
                 u"Ez a tábla nem tölthető be fájlból: Forg"_s);
        QCOMPARE(exportTable(*dm, u"Nevek"_s, folder.file(u"x.csv"_s)).error(),
                 u"Ez a tábla nem írható ki fájlba: Nevek"_s);
        // The folder "nincs" does not exist, so the file cannot be created.
        QVERIFY(!exportTable(*dm, u"Ceges"_s, folder.file(u"nincs/x.csv"_s)).has_value());
        // A group's tables come into being when first named.
        QCOMPARE(exportTable(*dm, u"Dijak3F"_s, folder.file(u"f.csv"_s)), Result<int>(0));
    }
};

REGISTER_TEST(TestTableFiles)
#include "test_table_files.moc"
