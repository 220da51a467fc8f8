/*
 * Checks the schema code once per database backend: both catalogs come up with the expected
 * tables, columns and current version, and creating them again changes nothing. Catalogs with no
 * version or at version 1 are brought up to date without losing rows, a failed upgrade leaves the
 * catalog as it was, and a newer version is refused. Further tests cover the unique keys, tariff
 * group tables made on demand, the SQL dialect helpers and the column widths used by forms. The
 * helpers in the anonymous namespace inspect the database with plain SQL and catalog calls, so the
 * checks do not rely on the code under test.
 */
#include "app/core/schema.h"
#include "recording_reporter.h"
#include "test_database.h"
#include "test_main.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Matches the name case-insensitively, because a backend may report table names in another case
// than the one they were created with, as PostgreSQL does by folding unquoted names to lower case.
bool hasTable(QSqlDatabase db, const QString& table)
{
    for (const QString& t : db.tables()) {
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Expects a query whose first row and column hold an integer. It returns -1 when the query fails
// or yields no row, so a failure never equals a real count such as 0 or 1.
int count(QSqlDatabase db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// Turns the users' catalog into one made before versions were recorded: no
// SchemaVersion, a Nevek without its indexes, holding the given users.
bool makeUnversionedUsers(QSqlDatabase db, const QStringList& rows)
{
    // The && chain stops at the first failed statement, and once ok is false the inserts below are
    // skipped too. Each row is pasted in as a value list: "'admin', 'x', 'USR001'" becomes insert
    // into Nevek values ('admin', 'x', 'USR001').
    QSqlQuery query(db);
    bool ok = query.exec(u"drop table SchemaVersion"_s) && query.exec(u"drop table Nevek"_s) &&
              query.exec(u"create table Nevek (nev varchar(16), jelszo varchar(50), azon varchar(6))"_s);
    for (const QString& row : rows)
        ok = ok && query.exec(u"insert into Nevek values ("_s + row + u')');
    return ok;
}

// The tables and columns every catalog must have, written out here rather
// than taken from the program's own definitions, so a column lost from those
// is caught.
const QList<std::pair<QString, QStringList>> kUserTables{
    {u"Nevek"_s, {u"nev"_s, u"jelszo"_s, u"azon"_s}},
};
// Each entry pairs a table with its complete column list. The test also compares the column
// counts, so a surplus column fails as surely as a missing one.
const QList<std::pair<QString, QStringList>> kDataTables{
    {u"Forg"_s,
     {u"ID"_s, u"kezdnap"_s, u"kezdido"_s, u"hossz"_s, u"cseng"_s, u"hivoszam"_s, u"irany"_s, u"hivottszam"_s,
      u"azon1"_s, u"belso"_s, u"eszk1"_s, u"nev1"_s, u"eszk2"_s, u"nev2"_s, u"osszeg"_s, u"dijalap"_s,
      u"importfajl"_s}},
    {u"Importok"_s, {u"nev"_s, u"usr"_s, u"dat"_s, u"ido"_s, u"tip"_s, u"ut"_s}},
    {u"Account"_s, {u"azon"_s, u"nev"_s, u"tipus"_s}},
    {u"Ceges"_s, {u"telszam"_s, u"megnev"_s}},
    {u"Kodok"_s, {u"kod"_s, u"tkod"_s, u"nev"_s, u"tipus"_s, u"azon"_s}},
    {u"Dijak1"_s, {u"ID"_s, u"korzet"_s, u"orszag"_s, u"percdij"_s, u"varos"_s}},
    {u"Dijak2"_s, {u"telszam"_s, u"megnev"_s, u"percdij"_s, u"egyosszegu"_s}},
    {u"Dijak3"_s, {u"ID"_s, u"Tol"_s, u"Ig"_s, u"Szin"_s, u"Percdij"_s, u"Kulcs"_s}},
};

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTableAndColumnOnBothConnections_data() { TestDatabase::addBackendRows(); }
    void everyTableAndColumnOnBothConnections()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        for (SchemaPart part : {SchemaPart::Users, SchemaPart::Data}) {
            // The users part is checked on the acMain connection and the data part on acAdatok.
            auto db = part == SchemaPart::Users ? dm->acMain() : dm->acAdatok();
            QVERIFY2(db.has_value(), whyNot(db));
            QCOMPARE(schemaVersion(*db, part).value(), kSchemaVersion);
            for (const auto& [table, columns] : part == SchemaPart::Users ? kUserTables : kDataTables) {
                // The record is looked up under the dialect's stored form of the name. A missing
                // table gives an empty record, which fails the count comparison below.
                const QSqlRecord record = db->record(dm->dialect().storedName(table));
                QCOMPARE(record.count(), columns.size());
                for (const QString& column : columns)
                    QVERIFY2(record.contains(column), qPrintable(table + u'.' + column));
            }
        }
    }

    void creationIsIdempotent_data() { TestDatabase::addBackendRows(); }
    // A row is inserted first, so the two ensureSchema calls must neither recreate Ceges nor add a
    // second version row for the data part.
    void creationIsIdempotent()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        auto db = dm->acAdatok();
        QVERIFY(db.has_value());
        QSqlQuery insert(*db);
        QVERIFY(insert.exec(u"insert into Ceges (telszam, megnev) values ('0630', 'Partner')"_s));
        QVERIFY(ensureSchema(*db, dm->dialect(), SchemaPart::Data).has_value());
        QVERIFY(ensureSchema(*db, dm->dialect(), SchemaPart::Data).has_value());
        QCOMPARE(count(*db, u"select count(*) from Ceges"_s), 1);
        QCOMPARE(count(*db, u"select count(*) from SchemaVersion where part = 'data'"_s), 1);
    }

    void olderCatalogKeepsItsRows_data() { TestDatabase::addBackendRows(); }
    void olderCatalogKeepsItsRows()
    {
        // Tables made before versions were recorded: the missing ones are
        // added, the rows stay.
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        auto db = dm->acMain();
        QVERIFY(db.has_value());
        // One user, admin, who must survive the upgrade.
        QVERIFY(makeUnversionedUsers(*db, {u"'admin', 'x', 'USR001'"_s}));
        QSqlQuery query(*db);
        // A catalog without SchemaVersion reports version 0, which makes ensureSchema upgrade it.
        QCOMPARE(schemaVersion(*db, SchemaPart::Users).value(), 0);
        QVERIFY(ensureSchema(*db, dm->dialect(), SchemaPart::Users).has_value());
        QCOMPARE(schemaVersion(*db, SchemaPart::Users).value(), kSchemaVersion);
        QCOMPARE(count(*db, u"select count(*) from Nevek"_s), 1);
        // The unique index arrived with the version.
        QVERIFY(!query.exec(u"insert into Nevek values ('admin', 'y', 'USR002')"_s));
    }

    // A data catalog of the first version had its calls indexed by fee; the
    // second indexes only the calls waiting for their fee.
    void firstVersionGetsTheIndexOfUnpricedCalls_data() { TestDatabase::addBackendRows(); }
    // Rewinds a fresh data catalog to the first version's shape, then checks that ensureSchema
    // swaps the indexes back and keeps the rows.
    void firstVersionGetsTheIndexOfUnpricedCalls()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        auto db = dm->acAdatok();
        QVERIFY(db.has_value());
        QSqlQuery query(*db);
        const auto hasIndex = [&](const QString& name) {
            // PostgreSQL lists unquoted index names in lower case, so the name is lowered there;
            // SQLite keeps it as created.
            const QString sql = database.type() == DatabaseType::PgSql
                                    ? u"select count(*) from pg_indexes where indexname = '"_s + name.toLower() + u'\''
                                    : u"select count(*) from sqlite_master where type = 'index' and name = '"_s +
                                          name + u'\'';
            return count(*db, sql) == 1;
        };
        QVERIFY(hasIndex(u"Forg_unpriced"_s));
        QVERIFY(!hasIndex(u"Forg_osszeg"_s));
        // Four steps make a version-1 catalog: drop the new index, create the old one, set the
        // recorded version to 1, and insert an unpriced call, marked by the same -999999 fee that
        // dialectRunsOnTheDatabase leaves out of its sum.
        for (const QString& sql : {u"drop index Forg_unpriced"_s, u"create index Forg_osszeg on Forg (osszeg)"_s,
                                   u"update SchemaVersion set version = 1 where part = 'data'"_s,
                                   u"insert into Forg (ID, kezdnap, osszeg) values ('1', '2009.01.15', -999999)"_s})
            QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
        QVERIFY(ensureSchema(*db, dm->dialect(), SchemaPart::Data).has_value());
        // Version 2 is expected here, the version that replaced the fee index.
        QCOMPARE(schemaVersion(*db, SchemaPart::Data).value(), 2);
        QVERIFY(hasIndex(u"Forg_unpriced"_s));
        QVERIFY(!hasIndex(u"Forg_osszeg"_s));
        // kezdnap holds dates as year.month.day text, so the >= comparison works as a plain string
        // comparison.
        QCOMPARE(count(*db, u"select count(*) from Forg where osszeg = -999999 and kezdnap >= '2009.01.01'"_s), 1);
    }

    void failedUpgradeLeavesTheCatalogAsItWas_data() { TestDatabase::addBackendRows(); }
    void failedUpgradeLeavesTheCatalogAsItWas()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        auto db = dm->acMain();
        QVERIFY(db.has_value());
        // Two users of one name: the unique index cannot be made.
        QVERIFY(makeUnversionedUsers(*db, {u"'admin', 'x', 'USR001'"_s, u"'admin', 'y', 'USR002'"_s}));
        // Creating the unique index fails on the two rows named admin, so the whole upgrade
        // reports an error.
        QVERIFY(!ensureSchema(*db, dm->dialect(), SchemaPart::Users).has_value());
        // The version table that the upgrade would add is absent afterwards, so the failed upgrade
        // is undone rather than left half done.
        QVERIFY(!hasTable(*db, u"SchemaVersion"_s));
        QCOMPARE(count(*db, u"select count(*) from Nevek"_s), 2);
    }

    void newerCatalogIsRefused_data() { TestDatabase::addBackendRows(); }
    void newerCatalogIsRefused()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        auto db = dm->acAdatok();
        QVERIFY(db.has_value());
        // Any recorded version above the program's must be refused; 99 is just well beyond it.
        QVERIFY(QSqlQuery(*db).exec(u"update SchemaVersion set version = 99 where part = 'data'"_s));
        const auto result = ensureSchema(*db, dm->dialect(), SchemaPart::Data);
        QVERIFY(!result.has_value());
        // Only a fragment of the error message is compared, so the rest of its wording may change.
        QVERIFY(result.error().contains(u"újabb változatához"_s));
    }

    // Each row holds two inserts, and bothStored tells whether the second one must succeed.
    // Forg.ID, Dijak3.Kulcs and Account.azon must reject a duplicate, while Importok.nev must
    // accept a repeated file name.
    void keysAreUniqueWhereTheProgramNeedsIt_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("bothStored");
        for (const QString& backend : TestDatabase::backends()) {
            // Row names carry the backend as a prefix, for example "sqlite: Forg.ID", so each case
            // shows which database it ran on.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(backend + u": "_s + QString::fromUtf8(name))) << backend;
            };
            // Only the ID collides here, because the fee differs between the two rows.
            row("Forg.ID") << u"insert into Forg (ID, osszeg) values ('000000000000000001', -999999)"_s
                           << u"insert into Forg (ID, osszeg) values ('000000000000000001', 0)"_s << false;
            row("Importok.nev repeats") << u"insert into Importok (nev) values ('D052325A.txt')"_s
                                        << u"insert into Importok (nev) values ('D052325A.txt')"_s << true;
            row("Dijak3.Kulcs")
                << u"insert into Dijak3 (ID, Tol, Kulcs) values ('1', '08:00:00', '1-08:00:00')"_s
                << u"insert into Dijak3 (ID, Tol, Kulcs) values ('1', '08:00:00', '1-08:00:00')"_s << false;
            row("Account.azon") << u"insert into Account (azon) values ('A0001')"_s
                                << u"insert into Account (azon) values ('A0001')"_s << false;
        }
    }
    void keysAreUniqueWhereTheProgramNeedsIt()
    {
        OPEN_TEST_DATABASE(database);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, bothStored);
        auto dm = database.dataModule();
        auto db = dm->acAdatok();
        QVERIFY(db.has_value());
        QSqlQuery query(*db);
        // The first insert must always succeed, and its error text is shown if it does not.
        QVERIFY2(query.exec(first), qPrintable(query.lastError().text()));
        QCOMPARE(query.exec(second), bothStored);
    }

    void groupTablesOnDemand_data() { TestDatabase::addBackendRows(); }
    // Binding group B creates Dijak1B, Dijak2B and Dijak3B with the same column counts as the base
    // tables, and it points tbDij1 at Dijak1B. Binding B again succeeds. The names G and one
    // carrying SQL are refused, and the bound group stays B.
    void groupTablesOnDemand()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        auto db = dm->acAdatok();
        QVERIFY(db.has_value());
        QVERIFY(!hasTable(*db, u"Dijak1B"_s));
        QVERIFY(dm->bindTariffGroup(u"B"_s).has_value());
        for (const QString& table : {u"Dijak1B"_s, u"Dijak2B"_s, u"Dijak3B"_s})
            QVERIFY2(hasTable(*db, table), qPrintable(table));
        // Six columns, the same as Dijak3 in kDataTables.
        QCOMPARE(db->record(dm->dialect().storedName(u"Dijak3B"_s)).count(), 6);
        auto table = dm->tbDij1();
        QVERIFY(table.has_value());
        QVERIFY((*table)->select());
        // Five columns, the same as Dijak1 in kDataTables.
        QCOMPARE((*table)->record().count(), 5);
        QVERIFY((*table)->tableName().compare(u"Dijak1B"_s, Qt::CaseInsensitive) == 0);
        QVERIFY(dm->bindTariffGroup(u"B"_s).has_value());
        QVERIFY(!dm->bindTariffGroup(u"G"_s).has_value());
        QVERIFY(!dm->bindTariffGroup(u"A; drop table Forg"_s).has_value());
        QCOMPARE(dm->tariffGroup(), u"B"_s);
    }

    void dialectRunsOnTheDatabase_data() { TestDatabase::addBackendRows(); }
    void dialectRunsOnTheDatabase()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        const SqlDialect& d = dm->dialect();
        auto query = dm->qrMuv();
        QVERIFY(query.has_value());
        query->prepare(
            u"insert into Forg (ID, belso, nev1, nev2, osszeg) values (:id, :belso, 'A', 'B', :osszeg)"_s);
        // Stores three calls. IDs are zero-padded to 18 digits, so n=3 gives "000000000000000003"
        // and text order matches numeric order. belso is true only for n=2, and the third call
        // gets the -999999 fee.
        for (int n = 1; n <= 3; ++n) {
            query->bindValue(u":id"_s, u"%1"_s.arg(n, 18, 10, QChar(u'0')));
            query->bindValue(u":belso"_s, n == 2);
            query->bindValue(u":osszeg"_s, n == 3 ? -999999.0 : 12.5);
            QVERIFY(query->exec());
        }
        // With the descending order, selectFirst must return the highest ID.
        QVERIFY(query->exec(d.selectFirst(u"ID"_s, u"from Forg order by ID desc"_s)) && query->next());
        QCOMPARE(query->value(0).toString(), u"000000000000000003"_s);
        // isFalse must match calls 1 and 3; isTrue must match only call 2.
        QVERIFY(query->exec(u"select count(*) from Forg where "_s + d.isFalse(u"belso"_s)) && query->next());
        QCOMPARE(query->value(0).toInt(), 2);
        QVERIFY(query->exec(u"select count(*) from Forg where "_s + d.isTrue(u"belso"_s)) && query->next());
        QCOMPARE(query->value(0).toInt(), 1);
        // Comparing with the dialect's false literal must match the same two rows as isFalse.
        QVERIFY(query->exec(u"select count(*) from Forg where belso = "_s + d.booleanLiteral(false)) &&
                query->next());
        QCOMPARE(query->value(0).toInt(), 2);
        // Every row concatenates to 'A/B'. Leaving out the -999999 call gives a sum of 12.5 + 12.5
        // = 25.
        QVERIFY(query->exec(u"select "_s + d.firstValue(d.concat({u"nev1"_s, u"'/'"_s, u"nev2"_s})) +
                            u", sum(osszeg) from Forg where osszeg <> -999999"_s) &&
                query->next());
        QCOMPARE(query->value(0).toString(), u"A/B"_s);
        QCOMPARE(query->value(1).toDouble(), 25.0);
    }

    // Table and column names match in any case, as nevek.NEV shows. A group table such as Dijak2C
    // takes its base table's width. Forg.osszeg gives 0, while Dijak1G and an unknown column both
    // give -1.
    void columnWidthsForTheForms()
    {
        QCOMPARE(columnWidth(u"nevek"_s, u"NEV"_s), 16);
        QCOMPARE(columnWidth(u"Nevek"_s, u"jelszo"_s), 50);
        QCOMPARE(columnWidth(u"Account"_s, u"tipus"_s), 1);
        QCOMPARE(columnWidth(u"Kodok"_s, u"tkod"_s), 40);
        QCOMPARE(columnWidth(u"Dijak2C"_s, u"telszam"_s), 20);
        QCOMPARE(columnWidth(u"Forg"_s, u"osszeg"_s), 0);
        QCOMPARE(columnWidth(u"Dijak1G"_s, u"ID"_s), -1);
        QCOMPARE(columnWidth(u"Forg"_s, u"nincs"_s), -1);
    }
};

REGISTER_TEST(TestSchema)
#include "test_schema.moc"
