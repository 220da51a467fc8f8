/*
 * Tests the area and time-band tables of a tariff set through AreaTariffs, once for each backend
 * row that TestDatabase adds. The helpers build rows whose IDs and keys come from areaId and
 * bandKey, so expected rows compare equal to rows read back. Results are checked either through
 * AreaTariffs itself or by reading Dijak1 and Dijak3, or their copies suffixed with a group
 * letter, through the fixture's rows helper.
 */
#include "pricing/core/area_tariffs.h"
#include "table_fixture.h"
#include "test_main.h"

using namespace Qt::StringLiterals;
using namespace tables_test;

namespace {

// The ID comes from areaId, so this row matches one read back from the table; for example, 0 with
// country 49 gives 049 and 1 alone gives 1.
AreaRow area(const QString& korzet, const QString& orszag, double percdij, const QString& varos)
{
    return {areaId(korzet, orszag), korzet, orszag, percdij, varos};
}

// The key comes from bandKey of area ID and start; for example, 1 and 08:05:00 give 1-08:05:00, as
// the copy test's Dijak3 rows show.
BandRow band(const QString& id, const QString& tol, const QString& ig, const QString& szin, double percdij)
{
    return {id, tol, ig, szin, percdij, bandKey(id, tol)};
}

} // namespace

// The area and band tables of a tariff set, written through the statements
// of the area window.
class TestAreaTariffs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Area code 1 without a country gets ID 1, once; 0 with 49 gets 049.
    void newAreas_data() { TestDatabase::addBackendRows(); }
    void newAreas()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        AreaTariffs tariffs(*dm, QString());
        // The inner optional holds the fault text, or nullopt when the area may be added; an empty
        // area code is refused whatever the country.
        QCOMPARE(*tariffs.newAreaFault(QString(), u"49"_s),
                 std::optional<QString>(u"A körzetszám kötelezően kitöltendő."_s));
        QCOMPARE(*tariffs.newAreaFault(u"1"_s, QString()), std::nullopt);
        QVERIFY(tariffs.addArea(area(u"1"_s, QString(), 12, u"Budapest"_s)).has_value());
        // Once 1 is stored, the same code without a country is reported as already existing.
        QCOMPARE(*tariffs.newAreaFault(u"1"_s, QString()),
                 std::optional<QString>(u"Ilyen körzetszám és országkód már létezik."_s));
        QVERIFY(tariffs.addArea(area(u"0"_s, u"49"_s, 80.5, u"Németország"_s)).has_value());
        // The apostrophe in the city checks that the insert handles a quote inside a value.
        QVERIFY(tariffs.addArea(area(u"62"_s, QString(), 20, u"Szeged, O'Brien utca"_s)).has_value());
        // addArea refuses the duplicate by itself, not only through the newAreaFault pre-check.
        QVERIFY(!tariffs.addArea(area(u"1"_s, QString(), 1, QString())).has_value());
        // changeArea finds the area by ID and replaces both fee and city.
        QVERIFY(tariffs.changeArea(u"62"_s, 21.5, u"Szeged"_s).has_value());
        const auto areas = tariffs.areas();
        QVERIFY(areas.has_value());
        // Areas come back ordered by ID as text, so 049 sorts before 1 and 62.
        QCOMPARE(*areas, (QList<AreaRow>{area(u"0"_s, u"49"_s, 80.5, u"Németország"_s),
                                         area(u"1"_s, QString(), 12, u"Budapest"_s),
                                         area(u"62"_s, QString(), 21.5, u"Szeged"_s)}));
    }

    // Copying area 1 with two bands to area code 2: area 2 and two bands
    // with ID 2 and keys of their starts; area 1 keeps its bands.
    void copyArea_data() { TestDatabase::addBackendRows(); }
    void copyArea()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        AreaTariffs tariffs(*dm, QString());
        QVERIFY(tariffs.addArea(area(u"1"_s, QString(), 12, u"Budapest"_s)).has_value());
        QVERIFY(tariffs.addBand(band(u"1"_s, u"08:05:00"_s, u"09:59:59"_s, u"0"_s, 15)).has_value());
        QVERIFY(tariffs.addBand(band(u"1"_s, u"18:00:00"_s, u"23:59:59"_s, u"1"_s, 6.5)).has_value());
        // copyArea takes the source ID and the whole new area row, and duplicates the source's
        // bands under the new ID with keys rebuilt from that ID.
        const auto copied = tariffs.copyArea(u"1"_s, area(u"2"_s, QString(), 13, u"Másolat"_s));
        QVERIFY2(copied.has_value(), whyNot(copied));
        QCOMPARE(rows(*dm, u"select ID, korzet, percdij, varos from Dijak1 order by ID"_s),
                 (QStringList{u"1 | 1 | 12 | Budapest"_s, u"2 | 2 | 13 | Másolat"_s}));
        // Ordering by Kulcs puts area 1's bands first; the fees read 15 and 6.5 because rows
        // prints doubles through QString::number.
        QCOMPARE(rows(*dm, u"select ID, Tol, Ig, Szin, Percdij, Kulcs from Dijak3 order by Kulcs"_s),
                 (QStringList{u"1 | 08:05:00 | 09:59:59 | 0 | 15 | 1-08:05:00"_s,
                              u"1 | 18:00:00 | 23:59:59 | 1 | 6.5 | 1-18:00:00"_s,
                              u"2 | 08:05:00 | 09:59:59 | 0 | 15 | 2-08:05:00"_s,
                              u"2 | 18:00:00 | 23:59:59 | 1 | 6.5 | 2-18:00:00"_s}));
        // A copy to a taken code changes nothing.
        QVERIFY(!tariffs.copyArea(u"1"_s, area(u"2"_s, QString(), 1, QString())).has_value());
        // Still four bands: the refused copy to code 2 added none.
        QCOMPARE(rows(*dm, u"select count(*) from Dijak3"_s), QStringList{u"4"_s});
    }

    // An area goes with its bands; the bands of other areas stay.
    void deleteArea_data() { TestDatabase::addBackendRows(); }
    void deleteArea()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        AreaTariffs tariffs(*dm, QString());
        // Two areas with one band each, so the delete can be seen to spare the other area's band.
        for (const QString& code : {u"1"_s, u"2"_s}) {
            QVERIFY(tariffs.addArea(area(code, QString(), 1, QString())).has_value());
            QVERIFY(tariffs.addBand(band(code, u"08:00:00"_s, u"08:59:59"_s, u"0"_s, 2)).has_value());
        }
        QVERIFY(tariffs.deleteArea(u"1"_s).has_value());
        QCOMPARE(rows(*dm, u"select ID from Dijak1"_s), QStringList{u"2"_s});
        QCOMPARE(rows(*dm, u"select Kulcs from Dijak3"_s), QStringList{u"2-08:00:00"_s});
        // Band changes and deletes address a band by its key, not by its area.
        QVERIFY(tariffs.changeBandFee(u"2-08:00:00"_s, 3.5).has_value());
        QCOMPARE((*tariffs.bands(u"2"_s)).front().percdij, 3.5);
        QVERIFY(tariffs.deleteBand(u"2-08:00:00"_s).has_value());
        QVERIFY((*tariffs.bands(u"2"_s)).isEmpty());
    }

    // A trunk group's set works on its own tables only.
    void groupTables_data() { TestDatabase::addBackendRows(); }
    void groupTables()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        // The group's tables are bound on the data module before the group set is built on them.
        QVERIFY(dm->bindTariffGroup(u"B"_s).has_value());
        AreaTariffs group(*dm, u"B"_s);
        // mapped rewrites the table name in a statement by appending the group letter, here
        // turning dijak3 into dijak3B.
        QCOMPARE(group.mapped(u"select * from dijak3 where id = :id"_s),
                 u"select * from dijak3B where id = :id"_s);
        QVERIFY(group.addArea(area(u"1"_s, QString(), 9, QString())).has_value());
        QVERIFY(group.addBand(band(u"1"_s, u"00:00:00"_s, u"05:59:59"_s, u"0"_s, 4)).has_value());
        // The copy to code 0 with country 36 gets ID 036, which sorts before 1 as text.
        QVERIFY(group.copyArea(u"1"_s, area(u"0"_s, u"36"_s, 9, QString())).has_value());
        QCOMPARE(rows(*dm, u"select ID from Dijak1B order by ID"_s), (QStringList{u"036"_s, u"1"_s}));
        QCOMPARE(rows(*dm, u"select Kulcs from Dijak3B order by Kulcs"_s),
                 (QStringList{u"036-00:00:00"_s, u"1-00:00:00"_s}));
        // The base tables stay empty, so nothing written through the group set reached them.
        QCOMPARE(rows(*dm, u"select count(*) from Dijak1"_s), QStringList{u"0"_s});
        QCOMPARE(rows(*dm, u"select count(*) from Dijak3"_s), QStringList{u"0"_s});
    }
};

REGISTER_TEST(TestAreaTariffs)
#include "test_area_tariffs.moc"
