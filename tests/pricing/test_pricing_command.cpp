/*
 * Runs the built program as a separate process against a test database to check the pricing and
 * explanation commands. Each test checks the printed summary lines, the values left in the Forg
 * table, or a refusal with exit code 2. writeTariff puts one tariff into Ceg.ini before each run,
 * and CallTable inserts calls and reads them back through the database's data module. The scoped
 * blocks end that data module's lifetime before the program is started. ProgramRun carries the
 * exit code, the output lines and the error text.
 */
#include "app/core/startup.h"
#include "call_table.h"
#include "common/core/ini_file.h"
#include "test_database.h"
#include "program_run.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Run = ProgramRun;

Run teloran(const QStringList& arguments)
{
    // TELORAN_PROGRAM is a compile-time path to the program under test. Arguments start with the
    // installation's ini file, except in refusal rows where a bad path or option is what is
    // tested.
    return runProgram(QStringLiteral(TELORAN_PROGRAM), arguments);
}

// The tariff of the examples: the defaults with local 10, mobile 40,
// long-distance 20, foreign 100 a minute and a set-up fee of 5; group A on
// trunk lines 11 and 12 with mobile calls at 30 and no set-up fee of its own.
void writeTariff(const TestDatabase& database)
{
    IniFile ceg(cegIniFileName(database.baseDirectory()));
    // writeValues takes section, key and value triples. A failed write fails the QVERIFY, which
    // returns from this helper and marks the test failed.
    QVERIFY(ceg.writeValues({{u"DIJHOZ"_s, u"HlyPERCDIJ"_s, u"10"_s},
                             {u"DIJHOZ"_s, u"MobPERCDIJ"_s, u"40"_s},
                             {u"DIJHOZ"_s, u"TavPERCDIJ"_s, u"20"_s},
                             {u"DIJHOZ"_s, u"KlfPERCDIJ"_s, u"100"_s},
                             {u"DIJHOZ"_s, u"HivFelepDIJ"_s, u"5"_s},
                             {u"VONALAK"_s, u"KEZELES"_s, u"1"_s},
                             {u"VONALAK"_s, u"CSOPDRB"_s, u"1"_s},
                             {u"VONALAK"_s, u"MEGNEVA"_s, u"Budai vonalak"_s},
                             {u"VONALAK"_s, u"TAGJAIA"_s, u"11,12"_s},
                             {u"CSOP-A"_s, u"AMobPERCDIJ"_s, u"30"_s},
                             {u"CSOP-A"_s, u"AMobKORZETEK"_s, u"20,30,70"_s}})
                .has_value());
}

} // namespace

// `teloran --price` as a scheduler runs it after `--import`, and `teloran
// --explain` as a user asks why a number costs what it costs.
class TestPricingCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pricesAndSummarises_data() { TestDatabase::addBackendRows(); }
    void pricesAndSummarises()
    {
        OPEN_TEST_DATABASE(database);
        writeTariff(database);
        {
            auto dm = database.dataModule();
            CallTable calls(*dm);
            // Call 1 is a six-digit local number for 2.5 minutes: 2.5 × 10 + 5 set-up fee = 30.
            QVERIFY(calls.insert({.id = u"1"_s, .hossz = u"00:02:30"_s, .hivottszam = u"123456"_s}));
            // Trunk 11 is in group A, so this call is priced with A's mobile fee of 30 and without
            // a set-up fee.
            QVERIFY(calls.insert({.id = u"2"_s, .hivottszam = u"06201234567"_s, .eszk2 = u"11"_s}));
            // Five digits fit no class, so this call cannot be priced.
            QVERIFY(calls.insert({.id = u"3"_s, .hivottszam = u"12345"_s}));
            // This call lies outside the one-month range and is left untouched.
            QVERIFY(calls.insert({.id = u"4"_s, .kezdnap = u"2009.02.01"_s, .hivottszam = u"123456"_s}));
            // Minutes of 61 do not make a valid duration, so this call cannot be priced.
            QVERIFY(calls.insert({.id = u"5"_s, .hossz = u"00:61:00"_s, .hivottszam = u"123456"_s}));
        }
        // January only: calls 1, 2, 3 and 5; 3 has no tariff, 5 no real duration.
        Run run = teloran({database.iniFileName(), u"--price"_s, u"--from"_s, u"2009.01.01"_s, u"--to"_s,
                           u"2009.01.31"_s});
        QCOMPARE(run.exitCode, 0);
        // Four calls are in range: two priced and two failed. Failed and untouched calls keep
        // osszeg -999999 and empty names.
        QCOMPARE(run.lines, (QStringList{u"Összes tétel: 4"_s, u"Díj számolva: 2"_s, u"Nem sikerült: 2"_s}));
        {
            auto dm = database.dataModule();
            CallTable calls(*dm);
            QCOMPARE(calls.rows(u"select ID, osszeg, nev1, nev2 from Forg order by ID"_s),
                     (QList<QStringList>{{u"1"_s, u"30"_s, u"- / Alapbeállítás"_s, u"Helyi díj"_s},
                                         {u"2"_s, u"30"_s, u"A / Alapbeállítás"_s, u"Mobil díj"_s},
                                         {u"3"_s, u"-999999"_s, QString(), QString()},
                                         {u"4"_s, u"-999999"_s, QString(), QString()},
                                         {u"5"_s, u"-999999"_s, QString(), QString()}}));
        }
        // Without dates every date; only the calls not yet priced again.
        run = teloran({database.iniFileName(), u"--price"_s});
        // Without dates, only calls still at -999999 are taken: 3, 4 and 5. Of these only 4 can be
        // priced.
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, (QStringList{u"Összes tétel: 3"_s, u"Díj számolva: 1"_s, u"Nem sikerült: 2"_s}));
        // --all reprices every call, so 1, 2 and 4 are priced again.
        run = teloran({database.iniFileName(), u"--price"_s, u"--all"_s});
        QCOMPARE(run.lines, (QStringList{u"Összes tétel: 5"_s, u"Díj számolva: 3"_s, u"Nem sikerült: 2"_s}));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // Dates must use the ÉÉÉÉ.HH.NN form and be a real day, and times must be a full ÓÓ:PP:MM.
        // Each refusal exits with 2 and puts its reason in the error text with no summary lines.
        QTest::newRow("date form") << QStringList{u"--price"_s, u"--from"_s, u"2009-01-01"_s}
                                   << u"Hibás dátum: --from 2009-01-01 (ÉÉÉÉ.HH.NN)"_s;
        QTest::newRow("no such day") << QStringList{u"--price"_s, u"--to"_s, u"2009.02.30"_s}
                                     << u"Hibás dátum: --to 2009.02.30 (ÉÉÉÉ.HH.NN)"_s;
        QTest::newRow("time form") << QStringList{u"--explain"_s, u"123456"_s, u"--time"_s, u"8:00"_s}
                                   << u"Hibás időpont (ÓÓ:PP:MM): 8:00"_s;
        QTest::newRow("no installation")
            << QStringList{u"/nincs/ilyen/Teloran.ini"_s, u"--price"_s} << u"/nincs/ilyen/Teloran.ini"_s;
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const Run run = teloran(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(error), qPrintable(run.errors));
        QVERIFY(run.lines.isEmpty());
    }

    // A group whose tables cannot be read stops the run before any call changes.
    void unreadableTariffDoesNotStart()
    {
        // The view takes the name Dijak1A, group A's form of Dijak1, but holds only a column x, so
        // the group's tariff cannot be read.
        TestDatabase database(u"sqlite"_s);
        writeTariff(database);
        {
            auto dm = database.dataModule();
            CallTable calls(*dm);
            QVERIFY(calls.insert({.id = u"1"_s, .hivottszam = u"123456"_s}));
            QVERIFY(calls.exec(u"create view Dijak1A as select 1 as x"_s));
        }
        const Run run = teloran({database.iniFileName(), u"--price"_s});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(u"díjszámolás nem indul"_s), qPrintable(run.errors));
        auto dm = database.dataModule();
        // The single call keeps -999999: the tariff is read before any call is priced.
        QCOMPARE(CallTable(*dm).rows(u"select osszeg from Forg"_s), QList<QStringList>{{u"-999999"_s}});
    }

    void explains_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        // With area 1 at 15 and its band 08:00:00–16:59:59 at 25, a call to 06 12345678 at 08:30
        // takes the band rate. The total of 30 is that rate of 25 plus the set-up fee of 5.
        QTest::newRow("area band") << QStringList{u"0612345678"_s, u"--time"_s, u"08:30:00"_s}
                                   << QStringList{u"Díjcsomag: - (alapértelmezett)"_s,
                                                  u"Osztály: távolsági (T)"_s,
                                                  u"Előhívó: 06"_s,
                                                  u"Szám maradéka: 12345678"_s,
                                                  u"Körzeti tétel: napszak -/1/08:00-16:59 (08:00:00 - "
                                                  u"16:59:59), percdíj 25"_s,
                                                  u"Percdíj: 25"_s,
                                                  u"Felépítési díj: 5"_s,
                                                  u"Díj: 30"_s,
                                                  u"nev1: - / Körzeti napszaki"_s,
                                                  u"nev2: -/1/08:00-16:59"_s};
        // Trunk 12 is in group A: 2 minutes × 30 mobile = 60, with no set-up fee for the group.
        QTest::newRow("group") << QStringList{u"06301234567"_s, u"--trunk"_s, u"12"_s, u"--duration"_s,
                                              u"00:02:00"_s}
                               << QStringList{u"Díjcsomag: \"A\" csoport - Budai vonalak"_s, u"Felépítési díj: nincs"_s, u"Díj: 60"_s,
                                              u"nev2: Mobil díj"_s};
        // A five-digit number has neither prefix and is not of local length 6, so the reason names
        // both checks.
        QTest::newRow("not priced") << QStringList{u"12345"_s}
                                    << QStringList{u"Nem díjazható: a szám nem kezdődik külföldi (+,00) vagy "
                                                   u"távolsági (06) előhívóval, és nem helyi szám (6 jegyű), "
                                                   u"a hívás nem osztályozható"_s};
    }
    void explains()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        TestDatabase database(u"sqlite"_s);
        writeTariff(database);
        {
            auto dm = database.dataModule();
            CallTable calls(*dm);
            // One area entry for area 1 with fee 15 and one band on it with fee 25; the base set
            // uses them.
            QVERIFY(calls.area(QString(), QString(), u"1"_s, 15));
            QVERIFY(calls.band(QString(), u"1"_s, u"08:00:00"_s, u"16:59:59"_s, 25));
        }
        const Run run = teloran(QStringList{database.iniFileName(), u"--explain"_s} + arguments);
        QCOMPARE(run.exitCode, 0);
        // Each expected line is looked up with contains, so extra output and a different order do
        // not fail the check.
        for (const QString& line : expected)
            QVERIFY2(run.lines.contains(line), qPrintable(run.lines.join(u'\n')));
        // Nothing is stored, not even a group's tables.
        auto dm = database.dataModule();
        // --explain writes nothing: Forg stays empty.
        QCOMPARE(CallTable(*dm).rows(u"select count(*) from Forg"_s), QList<QStringList>{{u"0"_s}});
    }
};

REGISTER_TEST(TestPricingCommand)
#include "test_pricing_command.moc"
