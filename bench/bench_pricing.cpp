// Pricing speed.
//   bench_pricing engine [CALLS]
//     the engine alone on a realistic tariff (base set and three groups, each
//     with a few thousand areas with bands and a few hundred individual
//     numbers): calls per second, beside the linear reference on the same calls;
//   bench_pricing run sqlite|postgresql [CALLS]
//     the whole run over imported calls: calls per second end to end, beside
//     plain loops that select the same calls and write the same four values
//     without pricing (the floor).
// PostgreSQL needs TELORAN_TEST_PG (scripts/with-postgres starts a server).

#include "bench_installation.h"
#include "measure.h"
#include "app/core/data_module.h"
#include "app/core/installer.h"
#include "app/core/parameter_store.h"
#include "app/core/startup.h"
#include "common/core/ini_file.h"
#include "pricing/core/fee_parameters.h"
#include "pricing/core/fee_writer.h"
#include "pricing/core/pricing_run.h"
#include "pricing/core/reference_pricing.h"
#include "pricing/core/tariff_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <random>


using namespace Qt::StringLiterals;

namespace {

QTextStream out(stdout);

// The tariff of one set: areas with bands, individual numbers.
struct SetTariff {
    // Empty for the base set, otherwise A, B or C. It is appended to table names and prefixed to
    // parameter keys.
    QString letter;
    TariffTables tables;
    QList<IniFile::Value> parameters; // as written into Ceg.ini
};

// Builds the base set and groups A, B and C, each from its own fixed seed, so each run sees the
// same tariff. makeSet overwrites m_foreign and m_numbers on each call, so after construction
// calls() draws foreign areas and individual numbers from group C.
class BenchTariff {
public:
    BenchTariff()
    {
        for (const QString& letter : {QString(), u"A"_s, u"B"_s, u"C"_s})
            m_sets.append(makeSet(letter));
    }

    const QList<SetTariff>& sets() const { return m_sets; }
    // The Ceg.ini values: three groups with the member lists 01,02 / 03,04 / 05,06 that snapshot()
    // also gives each group, followed by each set's own parameters as makeSet formed them.
    QList<IniFile::Value> parameters() const
    {
        QList<IniFile::Value> values{{u"VONALAK"_s, u"KEZELES"_s, u"1"_s},
                                     {u"VONALAK"_s, u"CSOPDRB"_s, u"3"_s},
                                     {u"VONALAK"_s, u"TAGJAIA"_s, u"01,02"_s},
                                     {u"VONALAK"_s, u"TAGJAIB"_s, u"03,04"_s},
                                     {u"VONALAK"_s, u"TAGJAIC"_s, u"05,06"_s}};
        for (const SetTariff& set : m_sets)
            values += set.parameters;
        return values;
    }

    // Gives the engine the same figures that makeSet writes into Ceg.ini, plus the two ELOVALASZT
    // prefixes. The tariff entries are built from each set's tables in the order of m_sets.
    TariffSnapshot snapshot() const
    {
        TariffSnapshot snapshot;
        QStringList letters;
        QList<TariffTables> tables;
        for (const SetTariff& set : m_sets) {
            TariffParameters p;
            p.letter = set.letter;
            p.KlfELOVALASZT = u"+,00"_s;
            p.TavELOVALASZT = u"06"_s;
            p.TELSZAMHOSSZ = 6;
            p.HELYIORSZAG = u"36"_s;
            p.HELYIKORZET = u"62"_s;
            p.HlyKORZETEK = u"40"_s;
            p.DjmKORZETEK = u"80"_s;
            p.MobKORZETEK = u"20,30,70"_s;
            p.TvKORZETEK = {u"1"_s, u"22,23,24,25"_s, u"26,27,28"_s};
            p.KfORSZAGOK = {u"43,49"_s, u"44,33"_s, u"1"_s};
            p.HlyPERCDIJ = 10;
            p.MobPERCDIJ = 40;
            p.TavPERCDIJ = 20;
            p.KlfPERCDIJ = 100;
            p.TvPERCDIJ = {15, 18, 19};
            p.KfPERCDIJ = {60, 70, 90};
            p.HivFelepDIJ = 5;
            // Groups get their member list; the base set leaves TAGJAI at its default.
            if (!set.letter.isEmpty())
                p.TAGJAI = set.letter == u"A" ? u"01,02"_s : set.letter == u"B" ? u"03,04"_s : u"05,06"_s;
            snapshot.sets.append(p);
            letters.append(set.letter);
            tables.append(set.tables);
        }
        snapshot.tetelek = buildDijTetelek(letters, tables);
        return snapshot;
    }

    // Calls as an office makes them: local, mobile, long distance, abroad,
    // the individually priced numbers, now and then a short code.
    QList<CallToPrice> calls(int count) const
    {
        // Seed 7 fixes the sequence, so a given count yields the same calls in every run.
        std::mt19937 rng(7);
        const auto n = [&](int high) { return std::uniform_int_distribution<int>(0, high - 1)(rng); };
        const auto digits = [&](int length) {
            QString text;
            for (int i = 0; i < length; ++i)
                text += QChar(u'0' + n(10));
            return text;
        };
        static const QStringList mobiles{u"20"_s, u"30"_s, u"70"_s};
        QList<CallToPrice> calls;
        calls.reserve(count);
        for (int i = 0; i < count; ++i) {
            // kind splits the calls by percent: below 30 local six-digit numbers, up to 54 mobile,
            // up to 74 domestic long distance, up to 89 abroad, up to 94 an individually priced
            // number, and the rest four-digit codes.
            const int kind = n(100);
            QString number;
            if (kind < 30)
                number = digits(6);
            else if (kind < 55)
                number = u"06"_s + mobiles[n(3)] + digits(7);
            else if (kind < 75)
                number = u"06"_s + m_domestic[n(int(m_domestic.size()))] + digits(6);
            else if (kind < 90)
                number = u"00"_s + m_foreign[n(int(m_foreign.size()))] + digits(5);
            else if (kind < 95)
                number = m_numbers[n(int(m_numbers.size()))];
            else
                number = digits(4);
            // Start times cover the whole day. Durations are 0 to 19 minutes and 1 to 59 seconds,
            // so no call lasts zero.
            const QString start = u"%1:%2:%3"_s.arg(n(24), 2, 10, QChar(u'0'))
                                      .arg(n(60), 2, 10, QChar(u'0'))
                                      .arg(n(60), 2, 10, QChar(u'0'));
            const QString duration =
                u"00:%1:%2"_s.arg(n(20), 2, 10, QChar(u'0')).arg(1 + n(59), 2, 10, QChar(u'0'));
            // The trunk line is 01 to 08; 07 and 08 appear in no group's member list.
            calls.append({u"0"_s + QString::number(1 + n(8)), start, duration, number});
        }
        return calls;
    }

    // The same calls as rows to insert: number and trunk line.
    QStringList domestic() const { return m_domestic; }

private:
    SetTariff makeSet(const QString& letter)
    {
        // The base set uses seed 1 and each group the code of its letter (65 for A), so the sets
        // differ yet stay fixed.
        std::mt19937 rng(letter.isEmpty() ? 1 : letter[0].unicode());
        const auto n = [&](int high) { return std::uniform_int_distribution<int>(0, high - 1)(rng); };
        // Fees come in quarter steps from 0 to 99.75.
        const auto fee = [&] { return double(n(400)) / 4; };
        SetTariff set;
        set.letter = letter;
        // An area's ID is orszag/korzet, such as "/22" for a domestic code or "43/7" abroad. The
        // area gets the first `bands` of the three day periods, each with its own fee.
        const auto addArea = [&](const QString& orszag, const QString& korzet, int bands) {
            const QString id = orszag + u'/' + korzet;
            set.tables.areas.append({id, korzet, orszag, fee()});
            static const QList<QPair<QString, QString>> day{{u"00:00:00"_s, u"07:59:59"_s},
                                                            {u"08:00:00"_s, u"16:59:59"_s},
                                                            {u"17:00:00"_s, u"23:59:59"_s}};
            for (int b = 0; b < bands; ++b)
                set.tables.bands.append({id, day[b].first, day[b].second, fee()});
        };
        // Domestic areas: every code from 1 and 22 to 99, with three bands of the day.
        m_domestic = QStringList{u"1"_s};
        // That makes 79 domestic codes, 1 and 22 to 99, each with all three bands.
        for (int code = 22; code <= 99; ++code)
            m_domestic.append(QString::number(code));
        for (const QString& code : m_domestic)
            addArea(QString(), code, 3);
        // Abroad: 200 countries, each whole and with 15 areas, some with bands.
        m_foreign.clear();
        for (int c = 0; c < 200; ++c) {
            // Country codes are 1–9, 20–100 and 201–310: c = 8 gives 9, c = 9 gives 20, and c = 90
            // gives 201.
            const QString country = QString::number(c < 9 ? c + 1 : c < 90 ? c + 11 : c + 111);
            // Each country has a whole-country area 0 without bands.
            addArea(country, u"0"_s, 0);
            for (int a = 0; a < 15; ++a) {
                // Area a lies in 6a+1 to 6a+6, so a country's 15 areas never repeat. Each gets 0
                // to 2 bands and is kept for calls as country and area run together, such as 437.
                const QString area = QString::number(1 + a * 6 + n(6));
                addArea(country, area, n(3));
                m_foreign.append(country + area);
            }
        }
        m_numbers.clear();
        // Creates 300 six-digit numbers under random domestic codes; the third value is 250 for
        // about one in four and 0 otherwise. The same number can be drawn twice, which
        // fillDatabase tolerates.
        for (int i = 0; i < 300; ++i) {
            const QString number =
                u"06"_s + m_domestic[n(int(m_domestic.size()))] + QString::number(100000 + n(900000));
            set.tables.numbers.append({number, fee(), n(4) == 0 ? 250.0 : 0.0});
            m_numbers.append(number);
        }
        // Parameters go into section DIJHOZ for the base set and CSOP-A, CSOP-B or CSOP-C for
        // groups, with each key prefixed by the letter, as in ATELSZAMHOSSZ in CSOP-A.
        const QString section = letter.isEmpty() ? u"DIJHOZ"_s : u"CSOP-"_s + letter;
        const QList<QPair<QString, QString>> values{
            {u"TELSZAMHOSSZ"_s, u"6"_s},       {u"HELYIORSZAG"_s, u"36"_s},
            {u"HELYIKORZET"_s, u"62"_s},       {u"HlyKORZETEK"_s, u"40"_s},
            {u"DjmKORZETEK"_s, u"80"_s},       {u"MobKORZETEK"_s, u"20,30,70"_s},
            {u"Tv1KORZETEK"_s, u"1"_s},        {u"Tv2KORZETEK"_s, u"22,23,24,25"_s},
            {u"Tv3KORZETEK"_s, u"26,27,28"_s}, {u"Kf1ORSZAGOK"_s, u"43,49"_s},
            {u"Kf2ORSZAGOK"_s, u"44,33"_s},    {u"Kf3ORSZAGOK"_s, u"1"_s},
            {u"HlyPERCDIJ"_s, u"10"_s},        {u"MobPERCDIJ"_s, u"40"_s},
            {u"TavPERCDIJ"_s, u"20"_s},        {u"KlfPERCDIJ"_s, u"100"_s},
            {u"Tv1PERCDIJ"_s, u"15"_s},        {u"Tv2PERCDIJ"_s, u"18"_s},
            {u"Tv3PERCDIJ"_s, u"19"_s},        {u"Kf1PERCDIJ"_s, u"60"_s},
            {u"Kf2PERCDIJ"_s, u"70"_s},        {u"Kf3PERCDIJ"_s, u"90"_s},
            {u"HivFelepDIJ"_s, u"5"_s}};
        for (const auto& [key, value] : values)
            set.parameters.append({section, letter + key, value});
        return set;
    }

    QList<SetTariff> m_sets;
    QStringList m_domestic;
    QStringList m_foreign;
    QStringList m_numbers;
};

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Wall-clock and processor time from a start.
class Stopwatch {
public:
    // restart records the wall timer and the processor seconds together, so wall() and cpu()
    // measure from the same moment.
    Stopwatch() { restart(); }
    void restart()
    {
        m_timer.start();
        m_cpu = cpuSeconds();
    }
    double wall() const { return seconds(m_timer); }
    double cpu() const { return cpuSeconds() - m_cpu; }
    // "n calls  s s  r calls/s  (by processor time c)"
    QString rate(qint64 calls) const
    {
        const double w = wall();
        return QString::number(calls) + u" calls  "_s + QString::number(w, 'f', 2) + u" s  "_s +
               QString::number(qRound64(calls / w)) + u" calls/s  (by processor time "_s +
               QString::number(qRound64(calls / cpu())) + u')';
    }

private:
    QElapsedTimer m_timer;
    double m_cpu = 0;
};

// Times the engine's construction, checks the engine against priceLinearly, times the reference
// alone on the checked calls, and then times `count` engine prices.
int benchEngine(qint64 count)
{
    const BenchTariff tariff;
    const TariffSnapshot snapshot = tariff.snapshot();
    const QList<CallToPrice> calls = tariff.calls(100000);
    QElapsedTimer timer;
    timer.start();
    const TariffEngine engine(snapshot);
    const double build = seconds(timer);

    // Every call of the sample agrees with the reference.
    const int checked = 20000;
    timer.restart();
    qint64 priced = 0;
    // Each of the first 20000 calls must be priced the same by both; priced counts the calls that
    // the reference actually priced.
    for (int i = 0; i < checked; ++i) {
        const PricedCall linear = priceLinearly(snapshot, calls[i]);
        priced += linear.priced();
        if (!(linear == engine.priceCall(calls[i])))
            qFatal("the engine differs from the reference on call %d", i);
    }
    // The reference is timed in a separate pass, so the engine's calls in the check loop are not
    // in its time.
    timer.restart();
    for (int i = 0; i < checked; ++i)
        priceLinearly(snapshot, calls[i]);
    const double linearSeconds = seconds(timer);

    double sum = 0;
    const double cpuBefore = cpuSeconds();
    timer.restart();
    for (qint64 i = 0; i < count; ++i) {
        // The 100000 generated calls are reused in turn, so with 5000000 calls each one is priced
        // 50 times.
        const CallToPrice& call = calls[i % calls.size()];
        // Summing the fees gives the printed checksum, so the loop's results are used.
        sum += engine.price(call.eszk2, call.kezdido, call.hossz, call.hivottszam).fee;
    }
    const double engineSeconds = seconds(timer);
    const double engineCpu = cpuSeconds() - cpuBefore;
    out << "tariff: " << snapshot.tetelek.size() << " entries in " << snapshot.sets.size()
        << " sets; engine built in " << QString::number(build * 1000, 'f', 1) << " ms\n"
        << "engine:    " << count << " calls  " << QString::number(engineSeconds, 'f', 3) << " s  "
        << qRound64(count / engineSeconds) << " calls/s  (by processor time " << qRound64(count / engineCpu)
        << ")\n"
        << "reference: " << checked << " calls  " << QString::number(linearSeconds, 'f', 3) << " s  "
        << qRound64(checked / linearSeconds) << " calls/s  (" << priced << " of them priced, all equal)\n"
        << "(checksum " << sum << ")" << Qt::endl;
    return 0;
}

// The run's database: an installation with the bench tariff and `count` calls.
struct BenchDatabase {
    // Members are destroyed in reverse order, so dij, ceg and dm go before the temporary directory
    // is removed.
    QTemporaryDir base{QDir::currentPath() + u"/bench-pricing-XXXXXX"_s};
    std::unique_ptr<Tdm1> dm;
    std::unique_ptr<ParameterStore> ceg;
    // dij is built here with a callback that passes notices on as warnings; ceg is created later
    // in benchRun.
    ParameterStore dij{[](const Notice& notice) { qWarning("%s", qPrintable(notice.text)); }};
};

// With no values, the statement is executed directly; otherwise it is prepared and bound in order.
// A failure ends the program, quoting at most 200 characters of the SQL.
void exec(QSqlDatabase db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else {
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok)
        qFatal("%s: %s", qPrintable(sql.left(200)), qPrintable(query.lastError().text()));
}

void fillDatabase(BenchDatabase& bench, const BenchTariff& tariff, const QString& backend, qint64 count)
{
    QSqlDatabase db = *bench.dm->acAdatok();
    const bool postgres = backend == u"postgresql";
    for (const SetTariff& set : tariff.sets()) {
        // Only groups get their tables created here; the base set's tables are not created in this
        // function.
        if (!set.letter.isEmpty() && !ensureTariffTables(db, bench.dm->dialect(), set.letter))
            qFatal("group tables");
    }
    // All tariff rows, the calls and the drop of the helper table are in one transaction.
    db.transaction();
    for (const SetTariff& set : tariff.sets()) {
        for (const TariffTables::Area& a : set.tables.areas)
            exec(db,
                 u"insert into Dijak1"_s + set.letter +
                     u" (ID, korzet, orszag, percdij, varos) values (?, ?, ?, ?, '')"_s,
                 {a.id, a.korzet, a.orszag, a.percdij});
        // Kulcs joins the area ID and the band's start, such as /22-08:00:00; Szin is always '0'.
        for (const TariffTables::Band& b : set.tables.bands)
            exec(db,
                 u"insert into Dijak3"_s + set.letter +
                     u" (ID, Tol, Ig, Szin, Percdij, Kulcs) values (?, ?, ?, '0', ?, ?)"_s,
                 {b.id, b.tol, b.ig, b.percdij, QString(b.id + u'-' + b.tol)});
        // Only the first occurrence of a number drawn twice in a set is inserted.
        QSet<QString> seen;
        for (const TariffTables::Number& number : set.tables.numbers) {
            if (!seen.contains(number.telszam))
                exec(db,
                     u"insert into Dijak2"_s + set.letter +
                         u" (telszam, megnev, percdij, egyosszegu) values (?, '', ?, ?)"_s,
                     {number.telszam, number.percdij, number.egyosszegu});
            seen.insert(number.telszam);
        }
    }
    // The calls: a table of 10007 numbers and trunk lines, crossed with a
    // counter by the database itself.
    exec(
        db,
        u"create table BenchCalls (k integer, hivottszam varchar(20), eszk2 varchar(20), kezdido varchar(8), hossz varchar(8))"_s);
    // These are 10007 distinct calls; the Forg insert below repeats them, with call i taking row i
    // mod 10007.
    const QList<CallToPrice> calls = tariff.calls(10007);
    for (int k = 0; k < calls.size(); ++k)
        exec(db, u"insert into BenchCalls values (?, ?, ?, ?, ?)"_s,
             {k, calls[k].hivottszam, calls[k].eszk2, calls[k].kezdido, calls[k].hossz});
    const QString n = QString::number(count);
    // Both forms produce rows i from 0 to count - 1. The ID is i padded to 18 digits, kezdnap is
    // 2025.05.DD with the day advancing every 40000 calls, osszeg is -999999, and belso is false
    // (0 on SQLite). With count 0, the recursive form still yields its first row, while the series
    // yields none.
    const QString select =
        postgres
            ? u"select lpad(s.i::text, 18, '0'), '2025.05.' || lpad((1 + (s.i / 40000) % 28)::text, 2, '0'), "
              u"c.kezdido, c.hossz, 0, '201', 'O', c.hivottszam, '....', false, '201', '', c.eszk2, '', "
              u"-999999, "
              u"'D1.txt' from generate_series(0, "_s +
                  n + u" - 1) s(i) join BenchCalls c on c.k = s.i % 10007"_s
            : u"with recursive s(i) as (select 0 union all select i + 1 from s where i < "_s + n +
                  u" - 1) select printf('%018d', s.i), printf('2025.05.%02d', 1 + (s.i / 40000) % 28), "
                  u"c.kezdido, c.hossz, 0, '201', 'O', c.hivottszam, '....', 0, '201', '', c.eszk2, '', "
                  u"-999999, "
                  u"'D1.txt' from s join BenchCalls c on c.k = s.i % 10007"_s;
    exec(db, u"insert into Forg (ID, kezdnap, kezdido, hossz, cseng, hivoszam, irany, hivottszam, azon1, "
             u"belso, eszk1, "
             u"nev1, eszk2, nev2, osszeg, importfajl) "_s +
                 select);
    exec(db, u"drop table BenchCalls"_s);
    db.commit();
    // analyze refreshes PostgreSQL's statistics on the filled table before the run selects from
    // it.
    if (postgres)
        exec(db, u"analyze Forg"_s);
}

// The values the run wrote, by key, so that the floor writes the same ones.
struct Written {
    double osszeg;
    double dijalap;
    QString nev1;
    QString nev2;
};

// Reads the four written values of every Forg row, keyed by ID; the forward-only mode avoids
// keeping the rows in the query.
QHash<QString, Written> writtenValues(QSqlDatabase db)
{
    QHash<QString, Written> values;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.exec(u"select ID, osszeg, dijalap, nev1, nev2 from Forg"_s);
    while (query.next())
        values.insert(query.value(0).toString(), {query.value(1).toDouble(), query.value(2).toDouble(),
                                                  query.value(3).toString(), query.value(4).toString()});
    return values;
}

// %1 takes the dialect's test for belso being false, and %2 takes ", rowid" on the embedded
// database or nothing. The two bound dates enclose every kezdnap, and osszeg = -999999 keeps only
// rows that still hold that value.
const QString kSelection =
    u"select ID, hivottszam, hossz, kezdido, eszk2%2 from Forg where irany = 'O' and %1 and "
    u"hossz <> '00:00:00' and kezdnap >= ? and kezdnap <= ? and osszeg = -999999 order by "
    u"kezdnap, kezdido"_s;

// The floor: the same selection, the same four values written by key, no
// pricing; committed in the run's batches. With the run's writer (the native
// or many-row statements), or with one plain Qt update per call.
QString floorLoop(Tdm1& dm, const QHash<QString, Written>& values, bool sameWriter)
{
    QSqlDatabase db = *dm.acAdatok();
    // Every row is set back to -999999 before the timing, so the selection finds all of them again
    // and the floor writes what the run wrote.
    exec(db, u"update Forg set osszeg = -999999, dijalap = 0, nev1 = '', nev2 = ''"_s);
    Stopwatch watch;
    QSqlQuery select(db);
    select.setForwardOnly(true);
    // On the embedded database the floor, like the run, writes by row number.
    const bool embedded = dm.databaseType() == DatabaseType::DBase;
    select.prepare(kSelection.arg(dm.dialect().isFalse(u"belso"_s), embedded ? u", rowid"_s : QString()));
    select.addBindValue(u"0000.00.00"_s);
    select.addBindValue(u"9999.99.99"_s);
    select.exec();
    PricedRows fixed;
    QStringList ids;
    // Each distinct name is stored once on the heap and handed to PricedRows as a pointer; the
    // copies are freed only after all writing.
    QHash<QString, const QString*> texts;
    const auto text = [&](const QString& t) {
        auto found = texts.find(t);
        if (found == texts.end())
            found = texts.insert(t, new QString(t));
        return *found;
    };
    while (select.next()) {
        const Written& w = values[select.value(0).toString()];
        if (sameWriter)
            fixed.append(select.value(0).toString(), embedded ? select.value(5).toLongLong() : 0, w.osszeg,
                         w.dijalap, text(w.nev1), text(w.nev2));
        else
            ids.append(select.value(0).toString());
    }
    select.finish();
    // rows is the number that both paths write; with the run's writer, it is the number of rows
    // handed to PricedRows.
    const qint64 rows = sameWriter ? fixed.size() : ids.size();
    QSqlQuery update(db);
    update.prepare(u"update Forg set osszeg = ?, dijalap = ?, nev1 = ?, nev2 = ? where ID = ?"_s);
    std::unique_ptr<FeeWriter> writer = makeFeeWriter(db, dm.databaseType(), fixed);
    // Writing goes in batches of Dijszamolas::kBatchRows rows, each in its own transaction. The
    // run's writer gets row indexes into fixed and is flushed before each commit.
    for (qint64 row = 0; row < rows; row += Dijszamolas::kBatchRows) {
        db.transaction();
        for (qint64 r = row; r < std::min(rows, row + Dijszamolas::kBatchRows); ++r) {
            if (sameWriter) {
                if (!writer->add(r))
                    qFatal("floor update failed");
                continue;
            }
            const Written& w = values[ids[r]];
            update.bindValue(0, w.osszeg);
            update.bindValue(1, w.dijalap);
            update.bindValue(2, w.nev1);
            update.bindValue(3, w.nev2);
            update.bindValue(4, ids[r]);
            if (!update.exec())
                qFatal("floor update failed: %s", qPrintable(update.lastError().text()));
        }
        if (sameWriter && !writer->flush())
            qFatal("floor flush failed");
        db.commit();
    }
    // The rate spans both selection and writing, and it is formatted before the names are freed.
    const QString rate = watch.rate(rows);
    qDeleteAll(texts);
    return rate;
}

int benchRun(const QString& backend, qint64 count)
{
    BenchDatabase bench;
    // Setting BENCH_KEEP keeps the installation folder after the run.
    bench.base.setAutoRemove(!qEnvironmentVariableIsSet("BENCH_KEEP"));
    const auto ini = installTeloran(installOptions(backend, bench.base.path()));
    if (!ini)
        qFatal("installation failed: %s", qPrintable(ini.error()));
    const QString baseDirectory = bench.base.path() + u'/';
    const BenchTariff tariff;
    // The tariff's parameters are written into Ceg.ini before the store reads them in Init, so the
    // run prices with them.
    if (!IniFile(cegIniFileName(baseDirectory)).writeValues(tariff.parameters()))
        qFatal("Ceg.ini");
    const ParameterDefinition ceg = cegParameterDefinition(bench.base.path());
    bench.ceg = std::make_unique<ParameterStore>(
        [](const Notice& notice) { qWarning("%s", qPrintable(notice.text)); });
    if (!bench.ceg->Init(ceg.caption, cegIniFileName(baseDirectory), ceg.pages, ceg.items) ||
        !AlapdijOldalak(bench.dij, *bench.ceg, baseDirectory, [](const Notice&) {}))
        qFatal("parameters");
    bench.dm = std::make_unique<Tdm1>(IniFile(*ini), baseDirectory);
    QElapsedTimer timer;
    timer.start();
    // The fill is timed and printed as the import of the calls.
    fillDatabase(bench, tariff, backend, count);
    out << backend << ": " << count << " calls imported in " << QString::number(seconds(timer), 'f', 1)
        << " s" << Qt::endl;

    SilentObserver observer;
    if (qEnvironmentVariableIsSet("BENCH_PRAGMA"))
        exec(*bench.dm->acAdatok(), u"pragma "_s + qEnvironmentVariable("BENCH_PRAGMA"));
    // The stopwatch spans prepare and execute; prepare's share is printed as reading and pricing,
    // and the rest as writing.
    Stopwatch watch;
    Dijszamolas run(*bench.dm, *bench.ceg, bench.dij);
    if (!run.prepare({}, observer))
        qFatal("prepare failed");
    const double prepareSeconds = watch.wall();
    const double prepareCpu = watch.cpu();
    const RunOutcome<PricingCounts> outcome = run.execute(observer);
    if (outcome.failed())
        qFatal("run failed: %s", qPrintable(outcome.notice.text));
    out << "run:                   " << watch.rate(outcome.counts.total) << "  (" << outcome.counts.priced
        << " priced; reading and pricing " << QString::number(prepareSeconds, 'f', 2) << " s (processor "
        << QString::number(prepareCpu, 'f', 2) << " s), writing "
        << QString::number(watch.wall() - prepareSeconds, 'f', 2) << " s (processor "
        << QString::number(watch.cpu() - prepareCpu, 'f', 2) << " s); peak memory " << peakMemoryKiB() / 1024
        << " MiB)" << Qt::endl;

    // BENCH_NO_FLOOR stops the program after the run.
    if (qEnvironmentVariableIsSet("BENCH_NO_FLOOR"))
        return 0;
    // The floors run after the run on its written values, and each first sets every row back to
    // -999999.
    const QHash<QString, Written> values = writtenValues(*bench.dm->acAdatok());
    out << "floor, run's writer:   " << floorLoop(*bench.dm, values, true) << Qt::endl;
    out << "floor, plain Qt loop:  " << floorLoop(*bench.dm, values, false) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Without arguments, the engine bench runs on 5000000 calls. The run mode defaults to sqlite
    // and 1000000 calls, and any other mode prints the usage and returns 2.
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"engine"_s;
    if (mode == u"engine")
        return benchEngine(argc > 2 ? QByteArray(argv[2]).toLongLong() : 5000000);
    if (mode == u"run") {
        const QString backend = argc > 2 ? QString::fromLocal8Bit(argv[2]) : u"sqlite"_s;
        return benchRun(backend, argc > 3 ? QByteArray(argv[3]).toLongLong() : 1000000);
    }
    out << "bench_pricing engine [CALLS] | bench_pricing run sqlite|postgresql [CALLS]" << Qt::endl;
    return 2;
}
