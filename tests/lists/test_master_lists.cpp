/*
 * Runs each master-data list with each ordering and group against a database holding tariffs for
 * the base set and for group B, plus the known accounts. It compares one column of the rows read
 * against the expected values, then loads that list's report definition and composes the report
 * from the rows. Separate cases pin the generated SQL text, the report name and variables, and the
 * error returned when a group's tables do not exist.
 */
#include "call_list_fixture.h"
#include "lists/core/master_lists.h"
#include "lists/core/report_bands.h"
#include "lists/core/report_lookup.h"
#include "test_database.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registering the enums as metatypes lets them serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(MasterList)
Q_DECLARE_METATYPE(MasterOrder)

namespace {

// The values of one column of the rows, as texts.
QStringList column(const ReportTable& table, const QString& field)
{
    // A field the table lacks still yields one empty string per row, and so does a null cell.
    // Either way the list length always equals the row count.
    const int index = table.indexOf(field);
    QStringList values;
    for (const QVariantList& row : table.rows)
        values.append(index < 0 || row[index].isNull() ? QString() : row[index].toString());
    return values;
}

} // namespace

// The master-data lists on SQLite and PostgreSQL: the six queries on the
// base set and on a trunk-line group's tables, and their reports.
class TestMasterLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lists_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<MasterList>("list");
        QTest::addColumn<MasterOrder>("order");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("values");
        // Short aliases keep each case in the table below on a few lines.
        const auto areas = MasterList::KorzetiDijak;
        const auto numbers = MasterList::EgyediDijak;
        const auto accounts = MasterList::Szamlazasi;
        const auto byKey = MasterOrder::Kod;
        const auto byName = MasterOrder::Nev;
        struct Case {
            const char* name;
            MasterList list;
            MasterOrder order;
            QString group;
            QString field;
            QStringList values;
        };
        // In key order, each area row with a null "tol" comes before its bands. Under group B, the
        // town names carry a "B" suffix, which shows that the group's own tables were read. The
        // account list reads the same table whether or not a group is given.
        const QList<Case> cases{
            {"areas by area, bands by start",
             areas,
             byKey,
             QString(),
             u"varos"_s,
             {u"Székesfehérvár"_s, u"Szeged"_s, u"Szeged"_s}},
            {"the bands of an area",
             areas,
             byKey,
             QString(),
             u"tol"_s,
             {QString(), u"07:00:00"_s, u"18:00:00"_s}},
            {"a band's own fee is the second percdij",
             areas,
             byKey,
             QString(),
             u"percdij#2"_s,
             {QString(), u"14"_s, u"8"_s}},
            {"areas by town",
             areas,
             byName,
             QString(),
             u"varos"_s,
             {u"Szeged"_s, u"Szeged"_s, u"Székesfehérvár"_s}},
            {"areas of group B",
             areas,
             byName,
             u"B"_s,
             u"varos"_s,
             {u"SzegedB"_s, u"SzegedB"_s, u"Székesfehérvár"_s + u"B"_s}},
            {"numbers by number",
             numbers,
             byKey,
             QString(),
             u"megnev"_s,
             {u"Zöld szám "_s, u"Alfa vonal "_s}},
            {"numbers by name", numbers, byName, QString(), u"telszam"_s, {u"0690222222"_s, u"0680111111"_s}},
            {"numbers of group B",
             numbers,
             byName,
             u"B"_s,
             u"megnev"_s,
             {u"Alfa vonal B"_s, u"Zöld szám B"_s}},
            {"account codes by name",
             accounts,
             byName,
             QString(),
             u"nev"_s,
             {u"Bakos Anna"_s, u"Csizmár Béla"_s, u"O'Neil Péter"_s}},
            {"account codes take no group",
             accounts,
             byName,
             u"B"_s,
             u"azon"_s,
             {u"K02"_s, u"K01"_s, u"K'03"_s}},
        };
        // Each case is repeated for every backend, and the row is named "backend: case".
        for (const QString& backend : TestDatabase::backends())
            for (const Case& c : cases)
                QTest::addRow("%s: %s", qPrintable(backend), c.name)
                    << backend << c.list << c.order << c.group << c.field << c.values;
    }
    void lists()
    {
        OPEN_TEST_DATABASE(database);
        QFETCH(MasterList, list);
        QFETCH(MasterOrder, order);
        QFETCH(QString, group);
        QFETCH(QString, field);
        QFETCH(QStringList, values);
        auto dm = database.dataModule();
        // The group is bound before any tariffs are written, and then both the base set (empty
        // letter) and group B are filled. This way every case reads from the same data.
        QVERIFY(dm->bindTariffGroup(u"B"_s));
        for (const QString& letter : {QString(), u"B"_s}) {
            const Result<> tariffs = insertTariffs(*dm, letter);
            QVERIFY2(tariffs, whyNot(tariffs));
        }
        QVERIFY(insertAccounts(*dm, knownAccounts()));
        const Result<ReportTable> read = readMasterList(*dm->qrListak(), list, order, group);
        QVERIFY2(read, whyNot(read));
        QCOMPARE(column(*read, field), values);
        // The report is looked up by the list's report name in the default folder, and it must
        // compose with the rows just read and no variables.
        const Result<ReportDefinition> definition =
            loadReportDefinition(masterListReportName(list), {defaultReportFolder()});
        QVERIFY2(definition, whyNot(definition));
        QVERIFY(composeReport(*definition, *read, ReportVariables()));
    }

    void statements()
    {
        // The group letter is appended to both joined tariff tables, and the areas are ordered by
        // town and then by band start.
        QCOMPARE(masterListStatement(MasterList::KorzetiDijak, MasterOrder::Nev, u"C"_s).sql,
                 u"select * from Dijak1C as alap  left join Dijak3C as idok on alap.id = idok.id "
                 "order by varos,orszag,korzet,tol"_s);
        QCOMPARE(masterListStatement(MasterList::EgyediDijak, MasterOrder::Kod, QString()).sql,
                 u"select * from Dijak2 order by telszam"_s);
        // The account list ignores the group letter "C".
        QCOMPARE(masterListStatement(MasterList::Szamlazasi, MasterOrder::Kod, u"C"_s).sql,
                 u"select * from Account order by azon"_s);
        QCOMPARE(masterListReportName(MasterList::EgyediDijak), u"Torzs2"_s);
        const ReportVariables v =
            masterListVariables(MasterOrder::Nev, u"Cím"_s, u"2024.04.02 - 10:15:00"_s, QString());
        // The four variable names are compared in this order, and the ordering caption reflects
        // MasterOrder::Nev.
        QCOMPARE(v.names(), (QStringList{u"Cegazon"_s, u"Listacim"_s, u"Listaido"_s, u"Sorrend"_s}));
        QCOMPARE(v.value(u"Sorrend"_s), u"Város | Megnevezés"_s);
    }

    // A group whose tables are missing: the list says which list failed.
    void missingGroupTables_data() { TestDatabase::addBackendRows(); }
    void missingGroupTables()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        // No tables exist for group E, so the read must fail with a message that starts with the
        // list's caption, followed by ";".
        const Result<ReportTable> read =
            readMasterList(*dm->qrListak(), MasterList::EgyediDijak, MasterOrder::Kod, u"E"_s);
        QVERIFY(!read);
        QVERIFY2(
            read.error().startsWith(u"A(z) \"Egyedi tel.szám hívásdíjak\" lista adatai nem olvashatók.;"_s),
            qPrintable(read.error()));
    }
};

REGISTER_TEST(TestMasterLists)
#include "test_master_lists.moc"
