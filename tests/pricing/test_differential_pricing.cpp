/*
 * Compares TariffEngine::priceCall with priceLinearly on many random tariff snapshots and calls,
 * and fails on the first call where the two results differ. RandomTariffs draws everything from
 * one seeded mt19937, so each seed replays the same sequence. snapshot() builds parameter sets for
 * the base set and up to three lettered groups, plus tariff tables that buildDijTetelek turns into
 * the item list. call() builds numbers from the same prefix pool and sometimes reuses a number
 * from the tables. Calls must be drawn after the snapshot they are priced against, since
 * snapshot() resets the numbers that call() reuses. At the end the test also checks that the draws
 * cover enough ground: the share of priced calls and a minimum count for each of five tariff
 * kinds.
 */
#include "pricing/core/reference_pricing.h"
#include "pricing/core/tariff_engine.h"
#include "test_main.h"

#include <QHash>
#include <QTest>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// Random tariffs and calls drawn from small alphabets, so that prefixes
// collide, lists hold blanks and empty items, areas repeat, bands touch,
// overlap, leave gaps or run backwards, fees are -1 or 0, numbers repeat.
class RandomTariffs {
public:
    explicit RandomTariffs(unsigned seed) : m_rng(seed) {}

    TariffSnapshot snapshot()
    {
        TariffSnapshot snapshot;
        // The known numbers start over with only the empty string, so call() reuses only numbers
        // from this snapshot's tables.
        m_knownNumbers = QStringList{QString()};
        // Zero to three groups: the letters are empty, then A, B and C as needed.
        const int groups = pickInt(0, 3);
        QStringList letters{QString()};
        for (int g = 0; g < groups; ++g)
            letters.append(QString(QChar(char16_t(u'A' + g))));
        for (const QString& letter : letters)
            snapshot.sets.append(parameters(letter));
        QList<TariffTables> tables;
        // One table set per letter, in the same order as snapshot.sets.
        for (qsizetype s = 0; s < letters.size(); ++s)
            tables.append(this->tables());
        snapshot.tetelek = buildDijTetelek(letters, tables);
        // Now and then the list in any order: the engine keeps whatever order it is given.
        if (pickInt(0, 9) == 0)
            std::shuffle(snapshot.tetelek.begin(), snapshot.tetelek.end(), m_rng);
        return snapshot;
    }

    CallToPrice call()
    {
        static const QStringList trunks{u""_s,   u"0"_s,  u"1"_s, u"01"_s, u"02"_s,
                                        u"03"_s, u"11"_s, u"5"_s, u","_s};
        static const QStringList durations{u"00:01:00"_s, u"00:01:30"_s, u"00:00:01"_s, u"01:02:03"_s,
                                           u"23:59:59"_s, u"00:00:00"_s, u"00:02:10"_s, u"00:00:45"_s,
                                           u"00:12:00"_s, u"ab:cd:ef"_s, u"00:03"_s,    u"00:04:04"_s};
        static const QStringList wrongDurations{u"24:00:00"_s, u"00:60:00"_s, u"00:00:60"_s, u"00:-1:00"_s};
        // The number starts with a call prefix and a tariff prefix so it can match the drawn
        // lists, then gets zero to nine characters from kNumberCharacters.
        QString number = pick(m_callPrefixes) + pick(m_prefixes);
        const int digits = pickInt(0, 9);
        for (int i = 0; i < digits; ++i)
            number += pick(kNumberCharacters);
        // One call in five instead dials a number from the tables, possibly the empty one.
        if (pickInt(0, 4) == 0)
            number = pick(m_knownNumbers);
        // About one call in 21 gets a duration with a field out of range; the regular list also
        // holds a malformed and a two-field duration.
        return {pick(trunks), time(), pickInt(0, 20) == 0 ? pick(wrongDurations) : pick(durations), number};
    }

private:
    // 0 and 6 appear twice and are drawn more often; plus, space and a letter put non-digits into
    // the numbers.
    inline static const QStringList kNumberCharacters{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"6"_s,
                                                      u"9"_s, u"0"_s, u"6"_s, u"+"_s, u" "_s, u"A"_s};

    int pickInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    template <typename T> const T& pick(const QList<T>& from)
    {
        // Callers pass only non-empty lists; the upper bound is the size minus one, since pickInt
        // includes both ends.
        return from[pickInt(0, int(from.size()) - 1)];
    }

    double fee()
    {
        // -1 appears twice, so it comes up in two draws out of ten.
        static const QList<double> fees{-1, -1, 0, 1, 2.5, 7.25, 10, 40, 100, 0.1};
        return pick(fees);
    }

    // The items are drawn before the blank check, so the generator advances the same amount
    // whichever string is returned; about one list in 13 is two blanks instead.
    QString list()
    {
        QStringList items;
        const int count = pickInt(0, 3);
        for (int i = 0; i < count; ++i)
            items.append(pick(m_prefixes));
        if (pickInt(0, 12) == 0)
            return u"  "_s;
        return items.join(u',');
    }

    TariffParameters parameters(const QString& letter)
    {
        static const QStringList international{u"+,00"_s, u"00"_s, u"+"_s, u""_s, u"0"_s, u"00,+, "_s};
        static const QStringList longDistance{u"06"_s, u"0"_s, u"06,0"_s, u""_s, u"6"_s};
        static const QStringList countries{u"36"_s, u""_s, u"3"_s, u"4"_s, u"49"_s};
        static const QStringList areas{u"62"_s, u""_s, u"1"_s, u"0"_s, u"2"_s};
        static const QStringList members{u"01,02"_s, u"03"_s, u"1"_s, u"11,12"_s, u""_s, u"0"_s, u","_s};
        TariffParameters p;
        p.letter = letter;
        p.KlfELOVALASZT = pick(international);
        p.TavELOVALASZT = pick(longDistance);
        p.TELSZAMHOSSZ = pickInt(0, 8);
        p.HELYIORSZAG = pick(countries);
        p.HELYIKORZET = pick(areas);
        p.HlyKORZETEK = list();
        p.DjmKORZETEK = list();
        p.MobKORZETEK = list();
        for (size_t g = 0; g < 3; ++g) {
            p.TvKORZETEK[g] = list();
            p.KfORSZAGOK[g] = list();
            p.TvPERCDIJ[g] = fee();
            p.KfPERCDIJ[g] = fee();
        }
        p.HlyPERCDIJ = fee();
        p.MobPERCDIJ = fee();
        p.TavPERCDIJ = fee();
        p.KlfPERCDIJ = fee();
        p.HivFelepDIJ = fee();
        // Only lettered groups get a TAGJAI list; the base set keeps its default.
        if (!letter.isEmpty())
            p.TAGJAI = pick(members);
        return p;
    }

    QString time()
    {
        static const QStringList hours{u"00"_s, u"07"_s, u"08"_s, u"12"_s, u"16"_s, u"17"_s, u"23"_s};
        static const QStringList minutes{u"00"_s, u"30"_s, u"59"_s};
        static const QStringList seconds{u"00"_s, u"59"_s};
        if (pickInt(0, 30) == 0)
            return u"8:00"_s; // not of the usual form: still compared as text
        // Fixed hours, minutes and seconds, so values repeat and band edges often coincide.
        return pick(hours) + u':' + pick(minutes) + u':' + pick(seconds);
    }

    TariffTables tables()
    {
        static const QStringList countries{u""_s, u""_s, u"49"_s, u"4"_s, u"36"_s, u"0"_s};
        static const QStringList areaCodes{u"1"_s, u"0"_s, u"12"_s, u"2"_s, u"20"_s, u""_s, u"62"_s, u"9"_s};
        TariffTables t;
        // Area ids are the indices 0 to 24 as text, and the bands below refer to their area by
        // that id; area codes and countries repeat and may be empty.
        const int areas = pickInt(0, 25);
        for (int a = 0; a < areas; ++a) {
            const QString id = QString::number(a);
            t.areas.append({id, pick(areaCodes), pick(countries), fee()});
            QString from = time();
            const int bands = pickInt(0, 3);
            for (int b = 0; b < bands; ++b) {
                // Mostly touching bands; some overlap, leave a gap or run backwards.
                const QString to = time();
                t.bands.append({id, from, to, fee()});
                // Two times in three the next band starts where this one ended; otherwise it
                // starts at a fresh random time.
                from = pickInt(0, 2) == 0 ? time() : to;
            }
        }
        const int numbers = pickInt(0, 8);
        for (int n = 0; n < numbers; ++n) {
            // A prefix plus 0 to 99, cleared about one time in 11; each number is remembered so
            // call() can dial it.
            QString number = pick(m_prefixes) + QString::number(pickInt(0, 99));
            if (pickInt(0, 10) == 0)
                number.clear();
            m_knownNumbers.append(number);
            // The flat fee is mostly 0, sometimes 300 or -1.
            static const QList<double> flat{0, 0, 0, 300, -1};
            t.numbers.append({number, fee(), pick(flat)});
        }
        return t;
    }

    // The only source of randomness, the shuffle included, so a seed fixes the whole run.
    std::mt19937 m_rng;
    // Shared by lists, table numbers and calls, so they can share prefixes; it holds " 3" with a
    // leading space and the empty string.
    QStringList m_prefixes{u"0"_s, u"00"_s, u"06"_s, u"+"_s,  u"1"_s,  u"2"_s, u"20"_s,
                           u"3"_s, u"36"_s, u"4"_s,  u"49"_s, u" 3"_s, u""_s,  u"62"_s};
    QStringList m_callPrefixes{u"00"_s, u"06"_s, u"+"_s, u"0036"_s, u"0049"_s, u"0"_s, u""_s};
    QStringList m_knownNumbers{QString()};
};

// Fee, rate and both texts, the texts in brackets, for the failure message.
QString describe(const PricedCall& p)
{
    return u"%1 %2 [%3] [%4]"_s.arg(p.fee).arg(p.rate).arg(p.nev1, p.nev2);
}

} // namespace

// The fast engine against the linear reference on random tariffs and calls:
// fee, rate, both texts and whether the call is priced must be the same for
// every call.
class TestDifferentialPricing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void engineEqualsReference_data()
    {
        QTest::addColumn<unsigned>("seed");
        // Fixed seeds, so a failure replays exactly.
        for (unsigned seed : {1u, 2u, 3u, 20250523u})
            QTest::newRow(qPrintable(u"seed %1"_s.arg(seed))) << seed;
    }
    void engineEqualsReference()
    {
        QFETCH(unsigned, seed);
        RandomTariffs random(seed);
        qint64 priced = 0;
        qint64 calls = 0;
        QHash<QString, int> kinds; // by the kind of tariff that priced the call
        // 150 snapshots of 300 calls each: 45000 calls per seed.
        for (int t = 0; t < 150; ++t) {
            const TariffSnapshot snapshot = random.snapshot();
            const TariffEngine engine(snapshot);
            for (int c = 0; c < 300; ++c) {
                const CallToPrice call = random.call();
                const PricedCall expected = priceLinearly(snapshot, call);
                const PricedCall actual = engine.priceCall(call);
                ++calls;
                // priced() is a bool and counts as 0 or 1.
                priced += expected.priced();
                // Counts by the part of nev1 after " / ", e.g. "- / Körzeti napszaki" counts under
                // "Körzeti napszaki".
                ++kinds[expected.nev1.section(u" / "_s, 1)];
                if (actual == expected)
                    continue;
                QFAIL(qPrintable(u"tariff %1, call [%2] [%3] [%4] [%5]: engine %6, reference %7"_s.arg(t).arg(
                    call.eszk2, call.kezdido, call.hossz, call.hivottszam, describe(actual),
                    describe(expected))));
            }
        }
        // The draw reaches both outcomes in earnest.
        QVERIFY2(priced > calls / 5 && priced < calls * 4 / 5,
                 qPrintable(u"%1 of %2 priced"_s.arg(priced).arg(calls)));
        // Each of these kinds must have priced more than 225 of the 45000 calls.
        for (const QString& kind : {u"Egyedi fixdíj"_s, u"Egyedi percdíj"_s, u"Alapbeállítás"_s,
                                    u"Körzeti alapdíj"_s, u"Körzeti napszaki"_s})
            QVERIFY2(kinds.value(kind) > calls / 200,
                     qPrintable(kind + u": "_s + QString::number(kinds.value(kind))));
    }
};

REGISTER_TEST(TestDifferentialPricing)
#include "test_differential_pricing.moc"
