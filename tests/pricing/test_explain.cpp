/*
 * Checks explainCall and explanationLines against expected text for a handful of calls, and that
 * the explained result equals the PricedCall the engine gives for the same call. lines builds a
 * TariffFixture from ini settings and a TariffEngine from its snapshot with inline tariff entries.
 * fromTheDatabase instead writes an area row through CallTable and explains from the data module;
 * it checks that a group with no tables is read as empty, that its table is not created and that
 * no call row is written. summary checks the run's totals as text lines.
 */
#include "call_table.h"
#include "pricing/core/explain.h"
#include "pricing/core/pricing_run.h"
#include "tariff_fixture.h"
#include "test_database.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// None of these keys starts with a letter from A to F, so the fixture writes them all to DIJHOZ.
const QStringList kFees{u"HlyPERCDIJ=10"_s, u"MobPERCDIJ=40"_s, u"TavPERCDIJ=20"_s, u"KlfPERCDIJ=100"_s,
                        u"HivFelepDIJ=0.5"_s};

} // namespace

// The explanation of one call and the run's summary lines, as the command
// line prints them.
class TestExplain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<CallToPrice>("call");
        QTest::addColumn<QStringList>("lines");

        // An area with an empty country, code 1 and minute fee 15, and one band from 08:00:00 to
        // 16:59:59 at 25.
        const QStringList area1{u"area;;;1;15"_s, u"band;;08:00:00;16:59:59;25"_s};
        // 1.5 minutes at the band's 25 give 37.5, and the setup fee of 0.5 makes 38.
        QTest::newRow("a time band")
            << kFees << area1 << CallToPrice{u"01"_s, u"08:30:00"_s, u"00:01:30"_s, u"0612345678"_s}
            << QStringList{u"Hívott szám: 0612345678"_s,
                           u"Fővonal: 01"_s,
                           u"Kezdés: 08:30:00"_s,
                           u"Hossz: 00:01:30 (1,5 perc)"_s,
                           u"Díjcsomag: - (alapértelmezett)"_s,
                           u"Osztály: távolsági (T)"_s,
                           u"Előhívó: 06"_s,
                           u"Szám maradéka: 12345678"_s,
                           u"Osztály díja: Távolsági alapdíj, percdíj 20"_s,
                           u"Körzeti tétel: napszak -/1/08:00-16:59 (08:00:00 - 16:59:59), percdíj 25"_s,
                           u"Percdíj: 25"_s,
                           u"Felépítési díj: 0,5"_s,
                           u"Díj: 38"_s,
                           u"nev1: - / Körzeti napszaki"_s,
                           u"nev2: -/1/08:00-16:59"_s};
        QTest::newRow("a group's class default")
            << (kFees + QStringList{u"KEZELES=1"_s, u"CSOPDRB=1"_s, u"TAGJAIA=01"_s, u"MEGNEVA=Budai"_s,
                                    u"AHELYIORSZAG=36"_s, u"AMobKORZETEK=30"_s, u"AMobPERCDIJ=35"_s})
            << QStringList() << CallToPrice{u"01"_s, u"12:00:00"_s, u"00:01:00"_s, u"0036301234567"_s}
            << QStringList{u"Hívott szám: 0036301234567"_s,
                           u"Fővonal: 01"_s,
                           u"Kezdés: 12:00:00"_s,
                           u"Hossz: 00:01:00 (1 perc)"_s,
                           u"Díjcsomag: \"A\" csoport - Budai"_s,
                           u"Osztály: távolsági (T)"_s,
                           u"Előhívó: 00"_s,
                           u"Szám maradéka: 301234567"_s,
                           u"Osztály díja: Mobil díj, percdíj 35"_s,
                           u"Körzeti tétel: nincs"_s,
                           u"Percdíj: 35"_s,
                           u"Felépítési díj: nincs"_s,
                           u"Díj: 35"_s,
                           u"nev1: A / Alapbeállítás"_s,
                           u"nev2: Mobil díj"_s};
        // Minute fee 0 and flat fee 300: ten minutes still cost 300, and the empty trunk shows as
        // (nincs).
        QTest::newRow("an individual number")
            << kFees << QStringList{u"number;;0612345678;0;300"_s}
            << CallToPrice{QString(), u"12:00:00"_s, u"00:10:00"_s, u"0612345678"_s}
            << QStringList{u"Hívott szám: 0612345678"_s,
                           u"Fővonal: (nincs)"_s,
                           u"Kezdés: 12:00:00"_s,
                           u"Hossz: 00:10:00 (10 perc)"_s,
                           u"Díjcsomag: - (alapértelmezett)"_s,
                           u"Egyedi szám: 0612345678, egyösszegű díj 300"_s,
                           u"Egyösszegű díj: 300"_s,
                           u"Díj: 300"_s,
                           u"nev1: - / Egyedi fixdíj"_s,
                           u"nev2: 0612345678"_s};
        // The five-digit number matches no prefix, so a single unpriced line follows the five
        // header lines.
        QTest::newRow("no class")
            << kFees << QStringList() << CallToPrice{u"01"_s, u"12:00:00"_s, u"00:01:00"_s, u"12345"_s}
            << QStringList{
                   u"Hívott szám: 12345"_s,
                   u"Fővonal: 01"_s,
                   u"Kezdés: 12:00:00"_s,
                   u"Hossz: 00:01:00 (1 perc)"_s,
                   u"Díjcsomag: - (alapértelmezett)"_s,
                   u"Nem díjazható: a szám nem kezdődik külföldi (+,00) vagy távolsági (06) előhívóval, "
                   u"és nem helyi szám (6 jegyű), a hívás nem osztályozható"_s};
        // The hour 24 makes the duration invalid, so no class lines follow the header.
        QTest::newRow("not a time of day")
            << kFees << QStringList() << CallToPrice{u"01"_s, u"12:00:00"_s, u"24:10:00"_s, u"123456"_s}
            << QStringList{u"Hívott szám: 123456"_s,
                           u"Fővonal: 01"_s,
                           u"Kezdés: 12:00:00"_s,
                           u"Hossz: 24:10:00"_s,
                           u"Díjcsomag: - (alapértelmezett)"_s,
                           u"Nem díjazható: a hívás hossza (24:10:00) nem időtartam (óra 0-23, perc és "
                           u"másodperc 0-59), a hívás nem díjazható"_s};
        // Each fee here is -1: the number entry is skipped, the class has no fee, and the area's
        // band ends the search without a fee, so the call stays unpriced.
        QTest::newRow("a band without a fee ends the search")
            << QStringList{u"TavPERCDIJ=-1"_s}
            << QStringList{u"number;;0612345678;-1;0"_s, u"area;;;1;-1"_s, u"band;;00:00:00;23:59:59;-1"_s}
            << CallToPrice{u"01"_s, u"12:00:00"_s, u"00:01:00"_s, u"0612345678"_s}
            << QStringList{
                   u"Hívott szám: 0612345678"_s,
                   u"Fővonal: 01"_s,
                   u"Kezdés: 12:00:00"_s,
                   u"Hossz: 00:01:00 (1 perc)"_s,
                   u"Díjcsomag: - (alapértelmezett)"_s,
                   u"Egyedi szám díj nélkül (kihagyva): 0612345678"_s,
                   u"Osztály: távolsági (T)"_s,
                   u"Előhívó: 06"_s,
                   u"Szám maradéka: 12345678"_s,
                   u"Osztály díja: nincs megadva (-1)"_s,
                   u"Körzeti tétel: nincs"_s,
                   u"A keresést lezáró napszak: napszak -/1/00:00-23:59 (00:00:00 - 23:59:59), "
                   u"percdíj nincs megadva (-1)"_s,
                   u"Nem díjazható: az osztálynak nincs díja, és körzeti tétel sem ad díjat (a keresést "
                   u"lezáró napszaknak sincs díja)"_s};
    }
    void lines()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, entries);
        QFETCH(CallToPrice, call);
        QFETCH(QStringList, lines);
        TariffFixture tariff(settings);
        const TariffEngine engine(tariff.snapshot(entries));
        // The explanation uses the same engine that priceCall runs on below, so both sides see the
        // same snapshot.
        const PricingExplanation explanation = explainCall(engine, call);
        QCOMPARE(explanationLines(explanation), lines);
        // What it explains is what the run writes.
        QVERIFY(explanation.result == engine.priceCall(call));
    }

    // From the database: a group without tables is read as empty and not created.
    void fromTheDatabase_data() { TestDatabase::addBackendRows(); }
    void fromTheDatabase()
    {
        OPEN_TEST_DATABASE(database);
        auto dm = database.dataModule();
        CallTable table(*dm);
        // A base area with country 49 and code 0 at 80 per minute; area() gives it the ID "049".
        QVERIFY(table.area(QString(), u"49"_s, u"0"_s, 80));
        TariffFixture tariff(kFees + QStringList{u"KEZELES=1"_s, u"CSOPDRB=1"_s, u"TAGJAIA=02"_s});
        const CallToPrice call{u"01"_s, kExplainStart, kExplainDuration, u"0049301234"_s};
        const auto explanation = explainCall(*dm, *tariff.ceg, tariff.dij, call);
        QVERIFY2(explanation.has_value(), whyNot(explanation));
        // One minute at 80 plus the 0.5 setup fee from kFees gives 80.5.
        QCOMPARE(explanation->result, (PricedCall{80.5, 80, u"- / Körzeti alapdíj"_s, u"49/0"_s}));
        // value(9) is the tenth line, the area entry, and gives an empty string if there are fewer
        // lines.
        QCOMPARE(explanationLines(*explanation).value(9), u"Körzeti tétel: körzet 49/0, percdíj 80"_s);
        const auto onGroupLine = explainCall(*dm, *tariff.ceg, tariff.dij,
                                             {u"02"_s, kExplainStart, kExplainDuration, u"0049301234"_s});
        QVERIFY2(onGroupLine.has_value(), whyNot(onGroupLine));
        QVERIFY(!onGroupLine->result.priced());
        QStringList tables = dm->acAdatok()->tables();
        // Compared in lower case, so the check holds whatever case the backend reports table names
        // in.
        for (QString& name : tables)
            name = name.toLower();
        QVERIFY(!tables.contains(u"dijak1a"_s));
        // Explaining a call writes no rows to Forg.
        QCOMPARE(table.rows(u"select count(*) from Forg"_s), QList<QStringList>{{u"0"_s}});
    }

    void summary()
    {
        // Four counts go in and three lines come out; the fourth count does not appear in the
        // summary.
        QCOMPARE(summaryLines({12, 10, 2, 1}),
                 (QStringList{u"Összes tétel: 12"_s, u"Díj számolva: 10"_s, u"Nem sikerült: 2"_s}));
    }
};

REGISTER_TEST(TestExplain)
#include "test_explain.moc"
