/*
 * Checks the report definition format end to end: parseReportDefinition on text,
 * readReportDefinition on files in three encodings, loadReportDefinition's search through folders,
 * and composeReport and readReportTable against the nine shipped definitions and real database
 * queries. Each parse gives either a definition or an error text naming the file and the line, and
 * the tests check both outcomes. Two pieces of process-wide state are touched. The default report
 * folder is set by lookupOrder and cleared by cleanup after every test. The current folder is
 * switched by CurrentFolder and put back when it goes out of scope. The database rows run once for
 * each backend that TestDatabase::backends() gives.
 */
#include "app/core/data_module.h"
#include "common/core/cp1250.h"
#include "lists/core/report_bands.h"
#include "lists/core/report_definition.h"
#include "lists/core/report_lookup.h"
#include "report_fixtures.h"
#include "temp_folder.h"
#include "test_database.h"
#include "test_main.h"

#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kMinimal = u"[Column]\nField=a\n"_s;

// Runs a test step in another current folder and returns to the old one.
class CurrentFolder {
public:
    // The old path is saved before switching, so the destructor can restore it.
    explicit CurrentFolder(const QString& folder) : m_old(QDir::currentPath()) { QDir::setCurrent(folder); }
    // Restoring in the destructor also covers a QVERIFY that fails and returns early, so later
    // tests don't run in a temporary folder.
    ~CurrentFolder() { QDir::setCurrent(m_old); }

private:
    // The folder that was current when the object was built.
    QString m_old;
};

} // namespace

// Report definitions: their text format, the shipped nine against the
// columns of their lists, and where a report's definition is found.
class TestReportDefinition : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs cleanup after each test function, so a default folder chosen in lookupOrder does not
    // carry over into shippedFolder or the other tests.
    void cleanup() { setDefaultReportFolder(QString()); }

    void fullDefinition()
    {
        // The text mixes the forms the parser must accept: CRLF line ends, a comment line, a
        // lower-case key ("font"), a decimal comma ("8,5"), yes/no in both languages and a column
        // field with a "#2" suffix.
        const QString text =
            u"# a comment\r\n"
            "[page]\r\nSize=a3\r\nOrientation=Landscape\r\nMargins=10 20 30 40\r\n"
            "font=Times New Roman\r\nFontSize=8,5\r\n"
            "[Title]\r\nLine=Right 16 Bold Italic | [Listacim] | vége\r\nLine= | egyszerű\r\n"
            "[PageFooter]\r\nRight=[Page] / [Pages]\r\nFirstPage=nem\r\n"
            "[Group]\r\nField=eszk1\r\nHeader=Mellék: [eszk1]\r\nNewPage=igen\r\nRepeat=No\r\n"
            "[Column]\r\nField=ossz\r\nTitle=Összeg\r\nWidth=30.5\r\nFormat=money\r\nSum=yes\r\n"
            "NoValue=-999999\r\nEmpty=nincs\r\n"
            "[Column]\r\nField=percdij#2\r\nFormat=Number\r\nDecimals=3\r\nAlign=Center\r\n"
            "[Total]\r\nText=Mindösszesen:\r\n"
            "[Fields]\r\nnev=Név\r\n"_s;
        // Only the file's base name becomes the report name, so "/x/Proba.rpt" gives "Proba".
        const auto definition = parseReportDefinition(text, u"/x/Proba.rpt"_s);
        QVERIFY2(definition, whyNot(definition));
        QCOMPARE(definition->name, u"Proba"_s);
        QCOMPARE(definition->page.size, QPageSize::A3);
        QCOMPARE(definition->page.orientation, QPageLayout::Landscape);
        QCOMPARE(definition->page.margins, QMarginsF(10, 20, 30, 40));
        QCOMPARE(definition->fontFamily, u"Times New Roman"_s);
        QCOMPARE(definition->fontSize, 8.5);
        QCOMPARE(definition->title.size(), 2);
        // Only the first bar splits the style from the text, so the later " | vége" stays part of
        // the text.
        QCOMPARE(definition->title[0].text, u"[Listacim] | vége"_s);
        QCOMPARE(definition->title[0].align, ReportAlign::Right);
        QCOMPARE(definition->title[0].size, 16.0);
        QVERIFY(definition->title[0].bold && definition->title[0].italic);
        // The second title line has an empty style part before its bar and keeps only the text
        // after it.
        QCOMPARE(definition->title[1].text, u"egyszerű"_s);
        QCOMPARE(definition->pageFooter.right, u"[Page] / [Pages]"_s);
        QVERIFY(!definition->pageFooter.firstPage);
        QCOMPARE(definition->groups.size(), 1);
        QVERIFY(definition->groups[0].newPage && !definition->groups[0].repeatHeader);
        QCOMPARE(definition->columns.size(), 2);
        const ReportColumn& money = definition->columns[0];
        QCOMPARE(money.width, 30.5);
        QCOMPARE(money.format, ValueFormat::Money);
        // The money column gives no Align, yet the test expects Right.
        QCOMPARE(money.align, ReportAlign::Right); // numbers align right by themselves
        QVERIFY(money.sum);
        // NoValue is a std::optional, so a definition without the key can be told apart from one
        // whose value is 0.
        QCOMPARE(money.noValue, std::optional(-999999.0));
        QCOMPARE(definition->columns[1].align, ReportAlign::Center);
        QCOMPARE(definition->columns[1].decimals, 3);
        QVERIFY(definition->hasTotal);
        QCOMPARE(definition->totalText, u"Mindösszesen:"_s);
        // The [Fields] section gives one entry per key, here only nev.
        QCOMPARE(definition->fieldTitles.size(), 1);
    }

    // A mistake in a definition is named with its line, never skipped.
    void errors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown section")
            << u"[Oszlop]\n"_s + kMinimal << u"1. sor;ismeretlen szakasz: [Oszlop]"_s;
        QTest::newRow("unknown key") << kMinimal + u"Widht=20\n"_s << u"3. sor;ismeretlen kulcs: Widht"_s;
        QTest::newRow("bad width") << kMinimal + u"Width=széles\n"_s
                                   << u"3. sor;érvénytelen érték: Width=széles"_s;
        // A zero width is rejected even though it parses as a number.
        QTest::newRow("zero width") << kMinimal + u"Width=0\n"_s << u"3. sor;érvénytelen érték"_s;
        QTest::newRow("bad format") << kMinimal + u"Format=Pénz\n"_s << u"érvénytelen érték: Format=Pénz"_s;
        QTest::newRow("before any section")
            << u"Field=a\n"_s + kMinimal << u"1. sor;a sor nem áll szakaszban"_s;
        QTest::newRow("not key=value") << kMinimal + u"Sum\n"_s << u"3. sor;nem kulcs=érték sor: Sum"_s;
        QTest::newRow("no columns") << u"[Page]\nSize=A4\n"_s << u"nincs egy oszlopa sem"_s;
        QTest::newRow("column without field")
            << u"[Column]\nTitle=x\n[Column]\nField=b\n"_s << u"3. sor;egy oszlopnak nincs Field értéke"_s;
        QTest::newRow("group without field")
            << kMinimal + u"[Group]\nHeader=x\n"_s << u"egy csoportnak nincs Field értéke"_s;
        QTest::newRow("title line without bar")
            << u"[Title]\nLine=Center 14 cím\n"_s + kMinimal << u"2. sor;érvénytelen érték"_s;
        // Margins need four numbers; three are rejected.
        QTest::newRow("margins") << u"[Page]\nMargins=10 10 10\n"_s + kMinimal
                                 << u"2. sor;érvénytelen érték"_s;
        QTest::newRow("unclosed section") << u"[Column\n"_s << u"1. sor;hibás szakaszfej"_s;
    }
    void errors()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The path's folder is dropped in the message, which names only "Hibas.rpt".
        const auto definition = parseReportDefinition(text, u"/x/Hibas.rpt"_s);
        QVERIFY(!definition);
        QVERIFY2(definition.error().startsWith(u"Hibás listaleírás: Hibas.rpt"_s),
                 qPrintable(definition.error()));
        // contains() lets a row give only part of the message, as "bad format" and "no columns"
        // do.
        QVERIFY2(definition.error().contains(message), qPrintable(definition.error()));
    }

    // A file from a Windows editor (Windows-1250) and one from a Linux editor
    // (UTF-8, with or without a byte order mark) read alike.
    void encodings_data()
    {
        // ő and ű are in Windows-1250 but not in Latin-1, so a wrong guess of the encoding would
        // change the title.
        const QString text = u"[Column]\nField=ossz\nTitle=Összeg őű\n"_s;
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8") << text.toUtf8();
        // EF BB BF is the UTF-8 byte order mark, which must not end up in the first section
        // header.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("Windows-1250") << cp1250::encode(text);
    }
    void encodings()
    {
        QFETCH(QByteArray, bytes);
        TempFolder folder;
        folder.write(u"Forg2.rpt"_s, bytes);
        // Unlike parseReportDefinition, this reads the bytes from disk and has to detect their
        // encoding.
        const auto definition = readReportDefinition(folder.file(u"Forg2.rpt"_s));
        QVERIFY2(definition, whyNot(definition));
        QCOMPARE(definition->columns.first().title, u"Összeg őű"_s);
    }

    // Each shipped definition fits the columns its list's query delivers, as
    // the embedded database names them and as PostgreSQL folds them.
    void shippedDefinitions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("columns");
        // Torzs1 names ID and Percdij twice because its query joins two tables that both have
        // these columns.
        const QList<std::pair<QString, QString>> lists{
            {u"Forg1"_s, u"azon1,nev,kezdnap,kezdido,hossz,hivottszam,ossz"_s},
            {u"ForgM1"_s, u"eszk1,kezdnap,kezdido,hossz,hivottszam,ossz"_s},
            {u"Forg2"_s, u"azon1,neve,ossz"_s},
            {u"ForgM2"_s, u"eszk1,ossz"_s},
            {u"Forg3"_s, u"hivottszam,azon,neve"_s},
            {u"ForgM3"_s, u"hivottszam,eszk"_s},
            {u"Torzs1"_s, u"ID,korzet,orszag,percdij,varos,ID,Tol,Ig,Szin,Percdij,Kulcs"_s},
            {u"Torzs2"_s, u"telszam,megnev,percdij,egyosszegu"_s},
            {u"Torzs3"_s, u"azon,nev,tipus"_s},
        };
        for (const auto& [name, columns] : lists) {
            QTest::newRow(qPrintable(name)) << name << columns.split(u',');
            // Every list runs again with lower-case names, as PostgreSQL folds unquoted
            // identifiers to lower case, so field matching must ignore case.
            QTest::newRow(qPrintable(name + u" lower case"_s)) << name << columns.toLower().split(u',');
        }
    }
    void shippedDefinitions()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, columns);
        // The explicit folder list limits the search to the shipped folder, so no .rpt in the
        // current folder can take its place.
        const auto definition = loadReportDefinition(name, {defaultReportFolder()});
        QVERIFY2(definition, whyNot(definition));
        ReportTable data;
        data.columns = columns;
        // One row holding "1" in every column is enough for every field the definition names to
        // find a value.
        data.rows.append(QVariantList(columns.size(), QVariant(u"1"_s)));
        // The row is here so that composeReport is run against the column names; a definition
        // naming a field the list doesn't deliver should fail at this point.
        const auto composed = composeReport(*definition, data, callListVariables());
        QVERIFY2(composed, whyNot(composed));
        // The title uses the list's variables.
        const QStringList variables =
            name.startsWith(u"Torzs"_s)
                ? QStringList{u"[Listacim]"_s, u"[Sorrend]"_s, u"[Cegazon]"_s}
                : QStringList{u"[Listacim]"_s, u"[Datum]"_s, u"[Szemely]"_s, u"[Hivas]"_s, u"[Cegazon]"_s};
        // The title lines are joined, so a variable may sit on any of them.
        QString texts;
        for (const ReportTextLine& line : definition->title)
            texts += line.text;
        for (const QString& variable : variables)
            QVERIFY2(texts.contains(variable), qPrintable(variable));
        QCOMPARE(definition->pageFooter.right, u"[Page] / [Pages]"_s);
    }

    // The master-data lists' queries on the real databases give the columns
    // their definitions name (the area list joins two tables that both have
    // a fee column).
    void masterDataQueries_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        for (const QString& backend : TestDatabase::backends()) {
            // Dijak1 and Dijak3 are joined on id. The expected cells follow the inserted row: 12.5
            // shows as "12,50" and the second table's fee of -1 shows as "-".
            QTest::newRow(qPrintable(backend + u" Torzs1"_s))
                << backend << u"Torzs1"_s
                << u"select * from Dijak1 as alap  left join Dijak3 as idok on alap.id = idok.id order by orszag,korzet,tol"_s
                << QStringList{u"36"_s,       u"1"_s,        u"Budapest"_s, u"12,50"_s,
                               u"08:00:00"_s, u"17:59:59"_s, u"-"_s};
            // The inserted fees 7 and 0 show with two decimals and a comma: "7,00" and "0,00".
            QTest::newRow(qPrintable(backend + u" Torzs2"_s))
                << backend << u"Torzs2"_s << u"select * from Dijak2 order by telszam"_s
                << QStringList{u"0612345678"_s, u"Ügyfélszolgálat"_s, u"7,00"_s, u"0,00"_s};
            QTest::newRow(qPrintable(backend + u" Torzs3"_s))
                << backend << u"Torzs3"_s << u"select * from Account order by azon"_s
                << QStringList{u"1234"_s, u"Kovács Ödön"_s, u"1"_s};
        }
    }
    void masterDataQueries()
    {
        QFETCH(QString, name);
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        auto db = dm->acAdatok();
        QVERIFY2(db, whyNot(db));
        QSqlQuery insert(*db);
        // One row goes into each table the queries read. Both fee tables get ID '136', so the left
        // join finds a match.
        for (
            const QString& statement :
            {u"insert into Dijak1 (ID, korzet, orszag, percdij, varos) values ('136', '1', '36', 12.5, 'Budapest')"_s,
             u"insert into Dijak3 (ID, Tol, Ig, Szin, Percdij, Kulcs) values ('136', '08:00:00', '17:59:59', '1', -1, '136-08:00:00')"_s,
             u"insert into Dijak2 (telszam, megnev, percdij, egyosszegu) values ('0612345678', 'Ügyfélszolgálat', 7, 0)"_s,
             u"insert into Account (azon, nev, tipus) values ('1234', 'Kovács Ödön', '1')"_s})
            QVERIFY2(insert.exec(statement), qPrintable(statement));
        QSqlQuery query(*db);
        QVERIFY(query.exec(sql));
        const auto data = readReportTable(query);
        QVERIFY2(data, whyNot(data));
        // No variables are passed; only the detail bands are checked, so the title's variables
        // don't matter here.
        const auto composed = composeReport(shippedDefinition(name), *data, {});
        QVERIFY2(composed, whyNot(composed));
        // Each detail band must hold the expected cells, formatted as the report shows them.
        for (const ReportBand& band : composed->bands)
            if (band.kind == ReportBand::Detail)
                QCOMPARE(band.cells, expected);
    }

    // A list shown in a grid hands its model's rows over as they are.
    void modelRows()
    {
        // Cell (1, 1) is never set, so its value reaches the table as a null QVariant.
        QStandardItemModel model(2, 2);
        model.setHorizontalHeaderLabels({u"eszk1"_s, u"ossz"_s});
        model.setData(model.index(0, 0), u"201"_s);
        model.setData(model.index(0, 1), 12.5);
        model.setData(model.index(1, 0), u"202"_s);
        const ReportTable table = readReportTable(model);
        QCOMPARE(table.columns, (QStringList{u"eszk1"_s, u"ossz"_s}));
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.rows[0], (QVariantList{u"201"_s, 12.5}));
        QVERIFY(table.rows[1][1].isNull());
        // Column names are matched case-insensitively: "OSSZ" finds "ossz" at index 1.
        QCOMPARE(table.indexOf(u"OSSZ"_s), 1);
        // The "#2" suffix that column fields may carry is not removed by indexOf, so "ossz#2"
        // matches nothing.
        QCOMPARE(table.indexOf(u"ossz#2"_s), -1);
    }

    // The current folder first, then the shipped definitions.
    void lookupOrder_data()
    {
        QTest::addColumn<bool>("inCurrent");
        QTest::addColumn<bool>("inDefault");
        QTest::addColumn<QString>("found"); // "current", "default" or "" for none
        QTest::newRow("both") << true << true << u"current"_s;
        QTest::newRow("current only") << true << false << u"current"_s;
        QTest::newRow("default only") << false << true << u"default"_s;
        QTest::newRow("neither") << false << false << QString();
    }
    void lookupOrder()
    {
        QFETCH(bool, inCurrent);
        QFETCH(bool, inDefault);
        QFETCH(QString, found);
        TempFolder current;
        TempFolder installed;
        // The two copies differ only in Title, so the column title shows which folder was used.
        if (inCurrent)
            current.write(u"Forg2.rpt"_s, u"[Column]\nField=a\nTitle=current\n"_s.toUtf8());
        if (inDefault)
            installed.write(u"Forg2.rpt"_s, u"[Column]\nField=a\nTitle=default\n"_s.toUtf8());
        // The temporary folder stands in for the shipped folder; cleanup clears it afterwards.
        setDefaultReportFolder(installed.path());
        // Stays in effect to the end of the function, so loadReportDefinition searches the
        // temporary folder as its current folder.
        CurrentFolder here(current.path());
        // The list forms name the report as the original file did.
        for (const QString& name : {u"Forg2"_s, u"Forg2.fr3"_s}) {
            // Without a folder list, the current folder is searched first and then the default
            // folder.
            const auto definition = loadReportDefinition(name);
            if (found.isEmpty()) {
                QVERIFY(!definition);
                // The error names the file that was looked for and then the folders that were
                // searched, including the default one.
                QVERIFY2(definition.error().startsWith(u"Nem található a lista leírása: Forg2.rpt;"_s),
                         qPrintable(definition.error()));
                QVERIFY(definition.error().contains(installed.path()));
                continue;
            }
            QVERIFY2(definition, whyNot(definition));
            QCOMPARE(definition->columns.first().title, found);
        }
    }

    // Without a chosen folder the build's copy of the shipped definitions is found.
    void shippedFolder()
    {
        // cleanup has cleared any chosen folder, so defaultReportFolder() gives the build's copy,
        // which must hold all nine definitions.
        for (const QString& name : {u"Forg1"_s, u"Forg2"_s, u"Forg3"_s, u"ForgM1"_s, u"ForgM2"_s, u"ForgM3"_s,
                                    u"Torzs1"_s, u"Torzs2"_s, u"Torzs3"_s})
            QVERIFY2(QFileInfo::exists(QDir(defaultReportFolder()).filePath(name + u".rpt"_s)),
                     qPrintable(name));
    }
};

REGISTER_TEST(TestReportDefinition)
#include "test_report_definition.moc"
