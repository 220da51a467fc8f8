/*
 * Runs the pricing pass against a real call table on each backend row from
 * TestDatabase::addBackendRows, and checks the stored prices, counts, notices and progress texts.
 * RunFixture ties the parts together: it opens the data module, wraps it in a CallTable for
 * inserting and reading calls, loads tariff settings through TariffFixture and records what the
 * run reports in a RecordingObserver. Each test inserts calls, may change the schema or the
 * tariff, then prices through price() or drives Dijszamolas directly and compares the table
 * afterwards. failUpdatesOf adds a trigger that makes one call's update fail, which lets a test
 * stop a run part way.
 */
#include "call_table.h"
#include "pricing/core/pricing_run.h"
#include "tariff_fixture.h"
#include "test_database.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Base fee settings that every fixture starts from. Tests append their extra settings to this list
// rather than replace it, so the 123456 calls are priced at 10 in every test.
const QStringList kFees{u"HlyPERCDIJ=10"_s, u"MobPERCDIJ=40"_s, u"TavPERCDIJ=20"_s, u"KlfPERCDIJ=100"_s};

// Keeps every status text and notice the run reports, in order, so a test can compare the whole
// sequence afterwards.
class RecordingObserver : public RunObserver {
public:
    void status(const QString& text) override { statuses.append(text); }
    void notice(const Notice& notice) override { notices.append(notice); }
    QStringList statuses;
    QList<Notice> notices;
};

// A data module on a test database and the tariff parameters of a Ceg.ini.
struct RunFixture {
    // Members are initialised in declaration order, so dm exists before table is built on *dm.
    // Reordering the member declarations would give CallTable a null module.
    explicit RunFixture(TestDatabase& database, const QStringList& settings = kFees)
        : dm(database.dataModule()), table(*dm), tariff(settings)
    {
    }
    // Builds a fresh run from the tariff's current ceg and dij on each call, so a tariff changed
    // with set() and reload() takes effect on the next price().
    Dijszamolas run() { return Dijszamolas(*dm, *tariff.ceg, tariff.dij); }
    // Defaults to an empty selection. In stoppedRunGoesOnNextTime that default picks only the
    // calls not yet priced.
    RunOutcome<PricingCounts> price(const PricingSelection& selection = {})
    {
        Dijszamolas dijszamolas = run();
        return dijszamolas.run(selection, observer);
    }

    std::unique_ptr<Tdm1> dm;
    CallTable table;
    TariffFixture tariff;
    RecordingObserver observer;
};

// One expected row of CallTable::prices(), in its column order: key, sum, rate, then the two name
// texts.
QStringList row(const QString& id, const QString& osszeg, const QString& dijalap, const QString& nev1,
                const QString& nev2)
{
    return {id, osszeg, dijalap, nev1, nev2};
}

// The row a selected call gets when no rate is found: a sum of -999999, a rate of 0 and empty
// texts, as calls 05 and 06 show.
QStringList unpriced(const QString& id)
{
    return {id, u"-999999"_s, u"0"_s, QString(), QString()};
}

// A statement that fails for the call with the given key, whichever database.
bool failUpdatesOf(TestDatabase& database, CallTable& table, const QString& id)
{
    // PostgreSQL triggers call a function, so the check goes into a plpgsql function first. The &&
    // skips creating the trigger if the function fails, and false reports either failure.
    if (database.type() == DatabaseType::PgSql) {
        return table.exec(
                   u"create function stop_forg() returns trigger as $$ begin if new.ID = '"_s + id +
                   u"' then raise exception 'leállítva'; end if; return new; end $$ language plpgsql"_s) &&
               table.exec(u"create trigger stop_forg before update on Forg for each row execute function "
                          u"stop_forg()"_s);
    }
    // SQLite puts the condition in the trigger's when clause and aborts the update with raise. The
    // key is spliced into the SQL text, so it must not contain a quote.
    return table.exec(u"create trigger stop_forg before update on Forg when new.ID = '"_s + id +
                      u"' begin select raise(abort, 'leállítva'); end"_s);
}

} // namespace

// The pricing run over a real call table, on SQLite and PostgreSQL.
class TestPricingRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the outgoing external calls with a duration in the date range;
    // each gets its fee, rate and texts, stored as bound values and numbers.
    void pricesTheSelectedCalls_data() { TestDatabase::addBackendRows(); }
    void pricesTheSelectedCalls()
    {
        OPEN_TEST_DATABASE(database);
        // HivFelepDIJ is added only in this test. For table and base rates, the expected sums
        // below are rate times minutes plus 0.5: for call 01, 10 × 2.5 + 0.5 = 25.5. The
        // number-specific rows 04 and 14 carry no 0.5: 3 × 1.5 = 4.5.
        RunFixture f(database, kFees + QStringList{u"HivFelepDIJ=0.5"_s});
        QVERIFY(f.table.area(QString(), QString(), u"1"_s, 15));
        QVERIFY(f.table.band(QString(), u"1"_s, u"08:00:00"_s, u"16:59:59"_s, 25));
        // A number-specific rate keyed by a number that contains a quote, so the stored name text
        // of call 04 has to survive quoting.
        QVERIFY(f.table.number(QString(), u"06'12345"_s, 3, 0));
        // Every character that means something in an SQL text or an array value.
        const QString odd = u"\"\\,{}' NULL"_s;
        QVERIFY(f.table.number(QString(), odd, 2, 0));
        // Only 01 to 06 and 12 to 14 are selected. 07 and 08 differ in their extra fields, 09 has
        // no duration, and 10 and 11 fall outside January. Call 07 keeps the 0 it was stored with,
        // and 08 to 11 keep -999999.
        const QList<Call> calls{
            {u"01"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:02:30"_s, u"123456"_s},
            {u"02"_s, u"2009.01.15"_s, u"08:30:00"_s, u"00:01:00"_s, u"0612345678"_s},
            {u"03"_s, u"2009.01.15"_s, u"17:00:00"_s, u"00:01:00"_s, u"0612345678"_s},
            {u"04"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:01:30"_s, u"06'12345"_s},
            {u"05"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"12345"_s},
            {u"06"_s, u"2009.01.15"_s, u"12:00:00"_s, u"25:00:00"_s, u"123456"_s},
            {u"07"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"123456"_s, u"01"_s, u"I"_s, false, 0},
            {u"08"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"123456"_s, u"01"_s, u"O"_s, true},
            {u"09"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:00:00"_s, u"123456"_s},
            {u"10"_s, u"2009.02.01"_s, u"12:00:00"_s, u"00:01:00"_s, u"123456"_s},
            {u"11"_s, u"2008.12.31"_s, u"12:00:00"_s, u"00:01:00"_s, u"123456"_s},
            {u"12"_s, u"2009.01.31"_s, u"23:59:59"_s, u"00:01:00"_s, u"0036201234567"_s},
            {u"13"_s, u"2009.01.01"_s, u"00:00:00"_s, u"00:01:00"_s, u"0049123"_s},
            {u"14"_s, u"2009.01.01"_s, u"00:00:00"_s, u"00:01:00"_s, odd},
        };
        for (const Call& call : calls)
            QVERIFY(f.table.insert(call));

        // Both ends of the date range are inclusive, so calls 13 and 14 on the first day and call
        // 12 at the last second of the 31st are selected.
        const RunOutcome<PricingCounts> outcome = f.price({u"2009.01.01"_s, u"2009.01.31"_s, true});
        QCOMPARE(outcome.status, RunStatus::Done);
        // Nine selected, seven priced and two failed (05 and 06). The notice below repeats the
        // first three counts.
        QCOMPARE(outcome.counts, (PricingCounts{9, 7, 2, 1}));
        QCOMPARE(outcome.notice, (Notice{u"Összes tétel: 9;Díj számolva: 7;Nem sikerült: 2"_s, u'I'}));
        const QString base = u"- / Alapbeállítás"_s;
        // One row per inserted call, in key order, so the calls that were not selected appear too,
        // with their values untouched.
        QCOMPARE(f.table.prices(),
                 (QList<QStringList>{
                     row(u"01"_s, u"25.5"_s, u"10"_s, base, u"Helyi díj"_s),
                     row(u"02"_s, u"25.5"_s, u"25"_s, u"- / Körzeti napszaki"_s, u"-/1/08:00-16:59"_s),
                     row(u"03"_s, u"15.5"_s, u"15"_s, u"- / Körzeti alapdíj"_s, u"-/1"_s),
                     row(u"04"_s, u"4.5"_s, u"3"_s, u"- / Egyedi percdíj"_s, u"06'12345"_s),
                     unpriced(u"05"_s),
                     unpriced(u"06"_s),
                     row(u"07"_s, u"0"_s, QString(), QString(), QString()),
                     row(u"08"_s, u"-999999"_s, QString(), QString(), QString()),
                     row(u"09"_s, u"-999999"_s, QString(), QString(), QString()),
                     row(u"10"_s, u"-999999"_s, QString(), QString(), QString()),
                     row(u"11"_s, u"-999999"_s, QString(), QString(), QString()),
                     row(u"12"_s, u"40.5"_s, u"40"_s, base, u"Mobil díj"_s),
                     row(u"13"_s, u"100.5"_s, u"100"_s, base, u"Külföldi alapdíj"_s),
                     row(u"14"_s, u"2"_s, u"2"_s, u"- / Egyedi percdíj"_s, odd),
                 }));
        // Numbers, not texts: no decimal comma can reach the table.
        const QString kind =
            database.type() == DatabaseType::PgSql
                ? u"select pg_typeof(osszeg)::text, pg_typeof(dijalap)::text from Forg where ID = '01'"_s
                : u"select typeof(osszeg), typeof(dijalap) from Forg where ID = '01'"_s;
        // Reads the storage type of call 01's sum and rate. SQLite reports real and PostgreSQL
        // double precision, so either pair passes and a text type fails.
        const QStringList types = f.table.rows(kind).value(0);
        QVERIFY2(types == (QStringList{u"real"_s, u"real"_s}) ||
                     types == (QStringList{u"double precision"_s, u"double precision"_s}),
                 qPrintable(types.join(u", "_s)));
        // The second status is empty. Progress appears only once here, because nine calls never
        // reach the next report at call 51.
        QCOMPARE(f.observer.statuses,
                 (QStringList{u"Díjtáblázat beolvasása ..."_s, QString(), u"Tételek díjazása - 1 --> 9"_s}));
        QCOMPARE(f.observer.notices, QList<Notice>());
    }

    // Progress on calls 1, 51, 101, ... of the selection.
    void progress_data() { TestDatabase::addBackendRows(); }
    void progress()
    {
        OPEN_TEST_DATABASE(database);
        RunFixture f(database);
        // 120 calls give progress reports at calls 1, 51 and 101. mid(2) skips the table-reading
        // text and the empty status that come first.
        for (int i = 0; i < 120; ++i)
            QVERIFY(f.table.insert(
                {QString::number(1000 + i), u"2009.01.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"123456"_s}));
        const RunOutcome<PricingCounts> outcome = f.price();
        QCOMPARE(outcome.counts, (PricingCounts{120, 120, 0, 0}));
        QCOMPARE(f.observer.statuses.mid(2),
                 (QStringList{u"Tételek díjazása - 1 --> 120"_s, u"Tételek díjazása - 51 --> 120"_s,
                              u"Tételek díjazása - 101 --> 120"_s}));
    }

    // "Csak új tételek" leaves priced calls alone; "Minden tétel" prices them again.
    void onlyNewVersusAll_data() { TestDatabase::addBackendRows(); }
    void onlyNewVersusAll()
    {
        OPEN_TEST_DATABASE(database);
        RunFixture f(database);
        QVERIFY(f.table.insert({u"1"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"123456"_s}));
        QVERIFY(f.table.insert({u"2"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"12345"_s}));
        // The 123456 call is priced and the 12345 call finds no rate, as in
        // pricesTheSelectedCalls.
        QCOMPARE(f.price().counts, (PricingCounts{2, 1, 1, 0}));

        // Raising this fee to 12 shows up in call 1's price only when that call is priced again.
        f.tariff.set(u"HlyPERCDIJ"_s, u"12"_s);
        f.tariff.reload();
        // The call not priced is tried again, the priced one is not.
        QCOMPARE(f.price({u"0000.00.00"_s, u"9999.99.99"_s, true}).counts, (PricingCounts{1, 0, 1, 0}));
        // The only-new run selected just one call, so call 1 keeps the sum of 10 from the first
        // run.
        QCOMPARE(f.table.prices().value(0).value(1), u"10"_s);
        QCOMPARE(f.price({u"0000.00.00"_s, u"9999.99.99"_s, false}).counts, (PricingCounts{2, 1, 1, 0}));
        // With every call selected, both calls are tried again and call 1 now costs 12 for its one
        // minute.
        QCOMPARE(f.table.prices().value(0).value(1), u"12"_s);
    }

    // Dates compared as text: the whole of January 2009.
    void dateRange_data() { TestDatabase::addBackendRows(); }
    void dateRange()
    {
        OPEN_TEST_DATABASE(database);
        RunFixture f(database);
        const QStringList days{u"2008.12.31"_s, u"2009.01.01"_s, u"2009.01.31"_s, u"2009.02.01"_s};
        for (const QString& day : days)
            QVERIFY(f.table.insert({day, day, u"12:00:00"_s, u"00:01:00"_s, u"123456"_s}));
        // The keys are the dates themselves, so the query below lists the days that were priced.
        // Both range ends count.
        QCOMPARE(f.price({u"2009.01.01"_s, u"2009.01.31"_s, true}).counts.total, 2);
        QCOMPARE(f.table.rows(u"select ID from Forg where osszeg <> -999999 order by ID"_s),
                 (QList<QStringList>{{u"2009.01.01"_s}, {u"2009.01.31"_s}}));
        // Nothing selected is no failure.
        const RunOutcome<PricingCounts> none = f.price({u"2010.01.01"_s, u"2010.12.31"_s, true});
        // An empty selection gives NothingToDo rather than Failed, and the notice still reports
        // zero counts.
        QCOMPARE(none.status, RunStatus::NothingToDo);
        QCOMPARE(none.notice.text, u"Összes tétel: 0;Díj számolva: 0;Nem sikerült: 0"_s);
    }

    // The question comes between prepare and execute; declined, nothing changes.
    void declinedQuestionChangesNothing_data() { TestDatabase::addBackendRows(); }
    void declinedQuestionChangesNothing()
    {
        OPEN_TEST_DATABASE(database);
        RunFixture f(database);
        QVERIFY(f.table.insert({u"1"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"123456"_s}));
        const QList<QStringList> before = f.table.prices();
        {
            // Only prepare runs here. The run is destroyed at the end of the block without being
            // executed. value_or(-1) turns a failed prepare into -1, so the comparison catches it.
            Dijszamolas run = f.run();
            const Result<qint64> count = run.prepare({}, f.observer);
            QCOMPARE(count.value_or(-1), 1);
        }
        // Compared after the block, so any effect of destroying the unexecuted run is included.
        QCOMPARE(f.table.prices(), before);
    }

    // A group that comes into use gets its tables and prices its calls.
    void missingGroupTablesAreCreated_data() { TestDatabase::addBackendRows(); }
    void missingGroupTablesAreCreated()
    {
        OPEN_TEST_DATABASE(database);
        RunFixture f(database, kFees + QStringList{u"KEZELES=1"_s, u"CSOPDRB=2"_s, u"TAGJAIB=03"_s,
                                                   u"BTavPERCDIJ=22"_s});
        QVERIFY(
            f.table.insert({u"1"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"06123456"_s, u"03"_s}));
        QVERIFY(
            f.table.insert({u"2"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"06123456"_s, u"09"_s}));
        const RunOutcome<PricingCounts> outcome = f.price();
        QCOMPARE(outcome.status, RunStatus::Done);
        // Call 1, whose sixth field 03 matches TAGJAIB, is priced from group B at 22. Call 2, with
        // 09, gets the base fee of 20.
        QCOMPARE(f.table.prices(),
                 (QList<QStringList>{
                     row(u"1"_s, u"22"_s, u"22"_s, u"B / Alapbeállítás"_s, u"Távolsági alapdíj"_s),
                     row(u"2"_s, u"20"_s, u"20"_s, u"- / Alapbeállítás"_s, u"Távolsági alapdíj"_s)}));
        // Table names are lowered because backends can report them in different case. The tables
        // of both groups A and B must now exist.
        QStringList tables = f.dm->acAdatok()->tables();
        for (QString& table : tables)
            table = table.toLower();
        for (const QString& table :
             {u"dijak1a"_s, u"dijak2a"_s, u"dijak3a"_s, u"dijak1b"_s, u"dijak2b"_s, u"dijak3b"_s})
            QVERIFY2(tables.contains(table), qPrintable(table));
        // No third group's tables are created, in line with CSOPDRB=2.
        QVERIFY(!tables.contains(u"dijak1c"_s));
    }

    // A tariff table that cannot be read stops the run before any row changes.
    void unreadableTableStopsTheRun_data() { TestDatabase::addBackendRows(); }
    void unreadableTableStopsTheRun()
    {
        OPEN_TEST_DATABASE(database);
        RunFixture f(database);
        QVERIFY(f.table.insert({u"1"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"123456"_s}));
        QVERIFY(f.table.insert(
            {u"2"_s, u"2009.01.15"_s, u"12:00:00"_s, u"00:01:00"_s, u"123456"_s, u"01"_s, u"O"_s, false, 7}));
        const QList<QStringList> before = f.table.prices();
        // Dropping Dijak3 makes reading the tariff fail before the run changes any call.
        QVERIFY(f.table.exec(u"drop table Dijak3"_s));
        const RunOutcome<PricingCounts> outcome = f.price({u"0000.00.00"_s, u"9999.99.99"_s, false});
        QCOMPARE(outcome.status, RunStatus::Failed);
        // A failed run's notice has kind 'H', where a finished run's notice has 'I'.
        QCOMPARE(outcome.notice.kind, u'H');
        QVERIFY2(outcome.notice.text.startsWith(u"A díjtáblázat nem olvasható, a díjszámolás nem indul:;"
                                                u"A(z) Dijak3 tábla nem olvasható:;"_s),
                 qPrintable(outcome.notice.text));
        QCOMPARE(f.table.prices(), before);
    }

    // Written in batches, each committed: a run stopped half-way leaves every
    // call priced or as it was, and the next run goes on with the rest.
    void stoppedRunGoesOnNextTime_data() { TestDatabase::addBackendRows(); }
    void stoppedRunGoesOnNextTime()
    {
        OPEN_TEST_DATABASE(database);
        RunFixture f(database);
        // Ten calls keyed 01 to 10, on the first ten days of January, each priced at 10 when its
        // update succeeds.
        for (int i = 1; i <= 10; ++i)
            QVERIFY(f.table.insert({u"%1"_s.arg(i, 2, 10, QChar(u'0')),
                                    u"2009.01.%1"_s.arg(i, 2, 10, QChar(u'0')), u"12:00:00"_s, u"00:01:00"_s,
                                    u"123456"_s}));
        // From here on, every update of call 07 fails, on both backends.
        QVERIFY(failUpdatesOf(database, f.table, u"07"_s));
        Dijszamolas run = f.run();
        // With batches of four, calls 01 to 04 form the first committed batch and 05 to 08 the
        // second, which holds 07.
        run.setBatchRows(4);
        const RunOutcome<PricingCounts> stopped = run.run({}, f.observer);
        QCOMPARE(stopped.status, RunStatus::Failed);
        // Only the first batch counts: four selected and four priced. The failing second batch
        // leaves 05 and 06 unpriced as well, so six rows below still hold -999999.
        QCOMPARE(stopped.counts, (PricingCounts{4, 4, 0, 0}));
        QVERIFY2(stopped.notice.text.startsWith(u"A díjak írása megszakadt, 4 tétel készült el:;"_s),
                 qPrintable(stopped.notice.text));
        QCOMPARE(f.table.rows(u"select ID from Forg where osszeg = -999999 order by ID"_s).size(), 6);
        // The fourth key priced at 10 is 04, so exactly 01 to 04 were written.
        QCOMPARE(f.table.rows(u"select ID from Forg where osszeg = 10 order by ID"_s).value(3),
                 QStringList{u"04"_s});

        // PostgreSQL needs the table named in drop trigger. SQLite's drop trigger takes no on
        // clause.
        QVERIFY(f.table.exec(u"drop trigger stop_forg"_s +
                             (database.type() == DatabaseType::PgSql ? u" on Forg"_s : QString())));
        // The default selection picks up just the six calls left unpriced, and afterwards all ten
        // carry 10.
        QCOMPARE(f.price().counts, (PricingCounts{6, 6, 0, 0}));
        QCOMPARE(f.table.rows(u"select ID from Forg where osszeg = 10"_s).size(), 10);
    }
};

REGISTER_TEST(TestPricingRun)
#include "test_pricing_run.moc"
