/*
 * Prices calls case by case on tariffs written into a temporary Ceg.ini. Each case goes through
 * two pricers, TariffEngine over a TariffSnapshot and the linear priceLinearly, and they must
 * return equal PricedCall values. rules_data builds rows of settings, tariff entries, trunk line,
 * start time, duration and dialled number, together with the expected fee, rate and two name
 * texts. rules fetches one row, builds the fixture and snapshot, and compares the results. A last
 * test checks HivasDija, which returns the fee and hands back the rate and names through reference
 * parameters.
 */
#include "pricing/core/reference_pricing.h"
#include "pricing/core/tariff_engine.h"
#include "tariff_fixture.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fees of the base set in most cases; the other fees keep their -1.
const QStringList kFees{u"HlyPERCDIJ=10"_s, u"MobPERCDIJ=40"_s, u"TavPERCDIJ=20"_s, u"KlfPERCDIJ=100"_s};

// Two groups: A on lines 01 and 02 (named), B on 03 and 04, each with its own fees.
const QStringList kGroups{u"KEZELES=1"_s,      u"CSOPDRB=2"_s,      u"TAGJAIA=01,02"_s,
                          u"MEGNEVA=Budai"_s,  u"TAGJAIB=03,04"_s,  u"AHlyPERCDIJ=11"_s,
                          u"BHlyPERCDIJ=12"_s, u"ATavPERCDIJ=21"_s, u"BTavPERCDIJ=22"_s};

PricedCall notPriced()
{
    // A default PricedCall is what both pricers must return for a call they cannot price.
    return {};
}

} // namespace

// The pricing rules, case by case, on tariffs written into Ceg.ini and read
// back as the run reads them; every case is priced by the fast engine and by
// the linear reference, which must agree.
class TestPricingRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("trunk");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("number");
        // PricedCall is written as {fee, rate, nev1, nev2}. The fee is rate × minutes plus any
        // set-up fee, e.g. 2.5 minutes at 10 gives 25.
        QTest::addColumn<PricedCall>("expected");

        const QString noon = u"12:00:00"_s;
        const QString oneMinute = u"00:01:00"_s;
        const QString base = u"- / Alapbeállítás"_s;
        const auto row = [&](const char* name, const QStringList& settings, const QStringList& entries,
                             const QString& trunk, const QString& start, const QString& duration,
                             const QString& number, const PricedCall& expected) {
            QTest::newRow(name) << settings << entries << trunk << start << duration << number << expected;
        };
        // simple fixes the base fees, no entries, trunk 01 and a noon start.
        const auto simple = [&](const char* name, const QString& number, const QString& duration,
                                const PricedCall& expected) {
            row(name, kFees, {}, u"01"_s, noon, duration, number, expected);
        };

        // Classification with the defaults of the dialog.
        simple("local number, 2.5 minutes", u"123456"_s, u"00:02:30"_s, {25, 10, base, u"Helyi díj"_s});
        // With the defaults only six-digit numbers are local, so five digits match no class.
        simple("five digits: no class", u"12345"_s, oneMinute, notPriced());
        // After the 06 prefix, 20 is a mobile area: 1 minute × 40.
        simple("long distance to a mobile area", u"06201234567"_s, oneMinute, {40, 40, base, u"Mobil díj"_s});
        simple("toll-free area", u"0680123456"_s, u"00:10:00"_s, {0, 0, base, u"Díjmentes"_s});
        simple("further local area", u"0640123456"_s, oneMinute, {10, 10, base, u"Helyi díj"_s});
        // 06 followed by the own area code 62 counts as local, and 00 followed by the own country
        // 36 is classified again as a domestic number.
        simple("own area dialled long distance", u"0662123456"_s, oneMinute, {10, 10, base, u"Helyi díj"_s});
        simple("own country dialled abroad", u"0036201234567"_s, oneMinute, {40, 40, base, u"Mobil díj"_s});
        simple("abroad, no foreign group", u"0049123456"_s, oneMinute,
               {100, 100, base, u"Külföldi alapdíj"_s});
        simple("plus is a foreign prefix", u"+49123456"_s, oneMinute,
               {100, 100, base, u"Külföldi alapdíj"_s});
        // 30 seconds at 20 gives 10: the fee is proportional to the exact time, with no rounding
        // up to a whole minute.
        simple("long distance, no group", u"06123456"_s, u"00:00:30"_s,
               {10, 20, base, u"Távolsági alapdíj"_s});
        simple("empty number", QString(), oneMinute, notPriced());
        simple("blank number", u"   "_s, oneMinute, notPriced());
        // The prefix alone still classifies as long distance, with an empty remainder.
        simple("prefix alone", u"06"_s, oneMinute, {20, 20, base, u"Távolsági alapdíj"_s});
        simple("hours of 24", u"123456"_s, u"24:00:00"_s, notPriced());
        simple("minutes of 60", u"123456"_s, u"00:60:00"_s, notPriced());
        simple("seconds of 60", u"123456"_s, u"00:00:60"_s, notPriced());
        // (1439 + 59/60) × 10 ≈ 14399.83.
        simple("longest valid duration", u"123456"_s, u"23:59:59"_s,
               {(23 * 60 + 59 + 59 / 60.0) * 10, 10, base, u"Helyi díj"_s});

        row("long distance without a fee", kFees + QStringList{u"TavPERCDIJ=-1"_s}, {}, u"01"_s, noon,
            oneMinute, u"06123456"_s, notPriced());
        // A fee cleared to empty text reads as 0, not as -1 meaning no fee, so the call is priced
        // at 0.
        row("a fee cleared to empty text is 0", kFees + QStringList{u"HlyPERCDIJ="_s}, {}, u"01"_s, noon,
            oneMinute, u"123456"_s, {0, 0, base, u"Helyi díj"_s});
        row("fee with a decimal comma", kFees + QStringList{u"HlyPERCDIJ=2,5"_s}, {}, u"01"_s, noon,
            oneMinute, u"123456"_s, {2.5, 2.5, base, u"Helyi díj"_s});
        // Foreign groups are tried in number order, and the first item that begins the remainder
        // wins: 44 fails, then 49 in group 2 matches, giving 70.
        row("foreign groups in order",
            kFees + QStringList{u"Kf1ORSZAGOK=44"_s, u"Kf2ORSZAGOK=49,4"_s, u"Kf2PERCDIJ=70"_s,
                                u"Kf1PERCDIJ=60"_s},
            {}, u"01"_s, noon, oneMinute, u"0049123456"_s, {70, 70, base, u"Külföldi 2.csop"_s});
        // A matching foreign group with fee -1 leaves the call unpriced instead of falling back to
        // the foreign base fee.
        row("foreign group without a fee", kFees + QStringList{u"Kf3ORSZAGOK=49"_s}, {}, u"01"_s, noon,
            oneMinute, u"0049123456"_s, notPriced());
        // Remainder 9912345: item 1 fails, 99 matches group 2.
        row("long-distance group", kFees + QStringList{u"Tv2KORZETEK=1,99"_s, u"Tv2PERCDIJ=30"_s}, {},
            u"01"_s, noon, oneMinute, u"069912345"_s, {30, 30, base, u"Távolsági 2.csop"_s});
        row("blank after the comma: first item", kFees + QStringList{u"MobKORZETEK=20, 30"_s}, {}, u"01"_s,
            noon, oneMinute, u"06201234567"_s, {40, 40, base, u"Mobil díj"_s});
        // The item " 30" keeps its blank and cannot begin 301234567, so the call falls back to the
        // long-distance base fee.
        row("blank after the comma: second item never", kFees + QStringList{u"MobKORZETEK=20, 30"_s}, {},
            u"01"_s, noon, oneMinute, u"06301234567"_s, {20, 20, base, u"Távolsági alapdíj"_s});
        // The empty items are skipped, so 06 still works as the prefix.
        row("empty items never match", kFees + QStringList{u"TavELOVALASZT=,,06"_s}, {}, u"01"_s, noon,
            oneMinute, u"06301234567"_s, {40, 40, base, u"Mobil díj"_s});

        // The call set-up fee.
        row("set-up fee", kFees + QStringList{u"HivFelepDIJ=5"_s}, {}, u"01"_s, noon, u"00:02:30"_s,
            u"123456"_s, {30, 10, base, u"Helyi díj"_s});
        // An entry reads kind;set letter;... A number entry gives the number, a minute rate and a
        // flat fee (0 for none): 2 minutes × 7 = 14, and no set-up fee is added.
        row("no set-up fee on an individual number", kFees + QStringList{u"HivFelepDIJ=5"_s},
            {u"number;;123456;7;0"_s}, u"01"_s, noon, u"00:02:00"_s, u"123456"_s,
            {14, 7, u"- / Egyedi percdíj"_s, u"123456"_s});
        // Without kFees the local fee is -1, and the set-up fee alone does not price a call.
        row("no set-up fee on an unpriced call", QStringList{u"HivFelepDIJ=5"_s}, {}, u"01"_s, noon,
            oneMinute, u"123456"_s, notPriced());

        // Individual numbers.
        row("flat fee", kFees, {u"number;;0612345678;9;300"_s}, u"01"_s, noon, u"00:20:00"_s, u"0612345678"_s,
            {300, 300, u"- / Egyedi fixdíj"_s, u"0612345678"_s});
        // With two entries for one number, the first wins.
        row("first of two entries", kFees, {u"number;;123456;3;0"_s, u"number;;123456;4;0"_s}, u"01"_s, noon,
            oneMinute, u"123456"_s, {3, 3, u"- / Egyedi percdíj"_s, u"123456"_s});
        // nev2 carries the number cut to its first 20 characters.
        row("number name cut to 20", kFees, {u"number;;0036123456789012345678;1;0"_s}, u"01"_s, noon,
            oneMinute, u"0036123456789012345678"_s,
            {1, 1, u"- / Egyedi percdíj"_s, u"00361234567890123456"_s});
        // Numbers compare case-sensitively, so 06a1234 misses 06A1234 and falls back to the
        // long-distance class.
        row("letter case counts", kFees, {u"number;;06A1234;1;0"_s}, u"01"_s, noon, oneMinute, u"06a1234"_s,
            {20, 20, base, u"Távolsági alapdíj"_s});
        // An entry with rate -1 and flat fee 0 prices nothing and is skipped.
        row("an entry without any fee is passed over", kFees, {u"number;;123456;-1;0"_s}, u"01"_s, noon,
            oneMinute, u"123456"_s, {10, 10, base, u"Helyi díj"_s});
        row("empty number never individual", kFees, {u"number;;;5;5"_s}, u"01"_s, noon, oneMinute, QString(),
            notPriced());
        row("another set's number is not ours", kFees + kGroups + QStringList{u"BTELSZAMHOSSZ=6"_s},
            {u"number;A;123456;5;0"_s}, u"03"_s, noon, oneMinute, u"123456"_s,
            {12, 12, u"B / Alapbeállítás"_s, u"Helyi díj"_s});

        // Areas and time bands.
        const QStringList area1{u"area;;;1;15"_s, u"band;;08:00:00;16:59:59;25"_s};
        // The area entry matches area 1 at the start of the remainder 12345678, and the band after
        // it covers the start time: 2 minutes × 25 = 50.
        row("band covers the start", kFees, area1, u"01"_s, u"08:30:00"_s, u"00:02:00"_s, u"0612345678"_s,
            {50, 25, u"- / Körzeti napszaki"_s, u"-/1/08:00-16:59"_s});
        row("after the band: area fee", kFees, area1, u"01"_s, u"17:00:00"_s, u"00:02:00"_s, u"0612345678"_s,
            {30, 15, u"- / Körzeti alapdíj"_s, u"-/1"_s});
        // Only the start time is tested against the band: 16:59:00 is inside, so all 11 minutes
        // cost 25 each, 275.
        row("the start alone picks the band", kFees, area1, u"01"_s, u"16:59:00"_s, u"00:11:00"_s,
            u"0612345678"_s, {275, 25, u"- / Körzeti napszaki"_s, u"-/1/08:00-16:59"_s});
        row("band start is inclusive", kFees, area1, u"01"_s, u"08:00:00"_s, oneMinute, u"0612345678"_s,
            {25, 25, u"- / Körzeti napszaki"_s, u"-/1/08:00-16:59"_s});
        row("band end is inclusive", kFees, area1, u"01"_s, u"16:59:59"_s, oneMinute, u"0612345678"_s,
            {25, 25, u"- / Körzeti napszaki"_s, u"-/1/08:00-16:59"_s});
        // Area pricing still adds the set-up fee: 15 + 5 = 20.
        row("set-up fee after an area", kFees + QStringList{u"HivFelepDIJ=5"_s}, area1, u"01"_s,
            u"17:00:00"_s, oneMinute, u"0612345678"_s, {20, 15, u"- / Körzeti alapdíj"_s, u"-/1"_s});
        // Country 49 with area 0 matches the whole country. nev2 shows country/area, with - for an
        // empty country.
        row("whole country", kFees, {u"area;;49;0;80"_s}, u"01"_s, noon, oneMinute, u"0049301234"_s,
            {80, 80, u"- / Körzeti alapdíj"_s, u"49/0"_s});
        row("country and area", kFees, {u"area;;49;30;90"_s}, u"01"_s, noon, oneMinute, u"0049301234"_s,
            {90, 90, u"- / Körzeti alapdíj"_s, u"49/30"_s});
        // An empty country with area 0 matches every call, local ones included.
        row("empty prefix matches every call", kFees, {u"area;;;0;3"_s}, u"01"_s, noon, oneMinute,
            u"123456"_s, {3, 3, u"- / Körzeti alapdíj"_s, u"-/0"_s});
        // An area with fee -1 does not price the call; the class fee of 20 applies.
        row("area without a fee keeps the class", kFees, {u"area;;;1;-1"_s}, u"01"_s, noon, oneMinute,
            u"0612345678"_s, {20, 20, base, u"Távolsági alapdíj"_s});
        row("area priced where the class is not", kFees + QStringList{u"TavPERCDIJ=-1"_s}, {u"area;;;1;15"_s},
            u"01"_s, noon, oneMinute, u"0612345678"_s, {15, 15, u"- / Körzeti alapdíj"_s, u"-/1"_s});
        // Of the matching areas 1, 12 and 1, the last one, with fee 17, is used, even though 12 is
        // longer.
        row("later area replaces earlier", kFees, {u"area;;;1;15"_s, u"area;;;12;16"_s, u"area;;;1;17"_s},
            u"01"_s, noon, oneMinute, u"0612345678"_s, {17, 17, u"- / Körzeti alapdíj"_s, u"-/1"_s});
        // A matching band stops the search, so the later area 12 is never reached.
        row("a band ends the search", kFees,
            {u"area;;;1;15"_s, u"band;;00:00:00;23:59:59;25"_s, u"area;;;12;16"_s}, u"01"_s, noon, oneMinute,
            u"0612345678"_s, {25, 25, u"- / Körzeti napszaki"_s, u"-/1/00:00-23:59"_s});
        // Even a band with fee -1 stops the search; the area before it then prices at 15.
        row("a band without a fee ends it too", kFees,
            {u"area;;;1;15"_s, u"band;;00:00:00;23:59:59;-1"_s, u"area;;;12;16"_s}, u"01"_s, noon, oneMinute,
            u"0612345678"_s, {15, 15, u"- / Körzeti alapdíj"_s, u"-/1"_s});
        // A band belongs to the area entry just before it, here area 12, so nev2 reads
        // -/12/10:00-13:59.
        row("a band of a later area wins", kFees,
            {u"area;;;1;15"_s, u"area;;;12;16"_s, u"band;;10:00:00;13:59:59;26"_s}, u"01"_s, noon, oneMinute,
            u"0612345678"_s, {26, 26, u"- / Körzeti napszaki"_s, u"-/12/10:00-13:59"_s});
        // A local number is matched as if it had been dialled with the own area code 62.
        row("local calls match the own area code", kFees, {u"area;;;62;4"_s}, u"01"_s, noon, oneMinute,
            u"123456"_s, {4, 4, u"- / Körzeti alapdíj"_s, u"-/62"_s});

        // Trunk-line groups.
        row("line 1 is in 11,12",
            kFees + QStringList{u"KEZELES=1"_s, u"CSOPDRB=1"_s, u"TAGJAIA=11,12"_s, u"AHlyPERCDIJ=11"_s,
                                u"ATELSZAMHOSSZ=6"_s},
            {}, u"1"_s, noon, oneMinute, u"123456"_s, {11, 11, u"A / Alapbeállítás"_s, u"Helyi díj"_s});
        // Trunk 1 is found in 11,12 by substring search, as the row above shows. A group needs its
        // own local length, here ATELSZAMHOSSZ=6, for local calls.
        row("group A's own local length", kFees + kGroups + QStringList{u"ATELSZAMHOSSZ=6"_s}, {}, u"02"_s,
            noon, oneMinute, u"123456"_s, {11, 11, u"A / Alapbeállítás"_s, u"Helyi díj"_s});
        // Without a group local length, a local number in group A has no class.
        row("a group page starts without local length", kFees + kGroups, {}, u"02"_s, noon, oneMinute,
            u"123456"_s, notPriced());
        row("line 03 prices with group B", kFees + kGroups, {}, u"03"_s, noon, oneMinute, u"06123456"_s,
            {22, 22, u"B / Alapbeállítás"_s, u"Távolsági alapdíj"_s});
        row("line 3 is in group B too", kFees + kGroups, {}, u"3"_s, noon, oneMinute, u"06123456"_s,
            {22, 22, u"B / Alapbeállítás"_s, u"Távolsági alapdíj"_s});
        row("line 0 belongs to group A", kFees + kGroups, {}, u"0"_s, noon, oneMinute, u"06123456"_s,
            {21, 21, u"A / Alapbeállítás"_s, u"Távolsági alapdíj"_s});
        row("a line in no group", kFees + kGroups, {}, u"09"_s, noon, oneMinute, u"06123456"_s,
            {20, 20, base, u"Távolsági alapdíj"_s});
        row("an empty line uses the base set", kFees + kGroups, {}, QString(), noon, oneMinute, u"06123456"_s,
            {20, 20, base, u"Távolsági alapdíj"_s});
        row("groups off: members ignored", kFees + kGroups + QStringList{u"KEZELES=0"_s}, {}, u"03"_s, noon,
            oneMinute, u"06123456"_s, {20, 20, base, u"Távolsági alapdíj"_s});
        // TAGJAIC=05 is ignored because CSOPDRB=2.
        row("group beyond CSOPDRB is not in use", kFees + kGroups + QStringList{u"TAGJAIC=05"_s}, {}, u"05"_s,
            noon, oneMinute, u"06123456"_s, {20, 20, base, u"Távolsági alapdíj"_s});
        // For group A, 0049123456 is priced as long distance at A's fee of 21, not as a foreign
        // call.
        row("empty country code: abroad is long distance", kFees + kGroups, {}, u"01"_s, noon, oneMinute,
            u"0049123456"_s, {21, 21, u"A / Alapbeállítás"_s, u"Távolsági alapdíj"_s});
        // Group A's own entry for area 1 prices the call at 35, and nev1 names set A.
        row("group's own areas", kFees + kGroups, {u"area;;;1;15"_s, u"area;A;;1;35"_s}, u"01"_s, noon,
            oneMinute, u"0612345678"_s, {35, 35, u"A / Körzeti alapdíj"_s, u"-/1"_s});
    }
    void rules()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, entries);
        QFETCH(QString, trunk);
        QFETCH(QString, start);
        QFETCH(QString, duration);
        QFETCH(QString, number);
        QFETCH(PricedCall, expected);
        TariffFixture tariff(settings);
        const TariffSnapshot snapshot = tariff.snapshot(entries);
        const CallToPrice call{trunk, start, duration, number};
        const PricedCall linear = priceLinearly(snapshot, call);
        // Both pricers get the same snapshot and call. The fields are compared one by one to give
        // readable failures, then the whole results must be equal.
        const PricedCall fast = TariffEngine(snapshot).priceCall(call);
        QCOMPARE(fast.nev1, expected.nev1);
        QCOMPARE(fast.nev2, expected.nev2);
        QCOMPARE(fast.rate, expected.rate);
        QCOMPARE(fast.fee, expected.fee);
        QVERIFY(fast == linear);
        // An empty notice list means the settings were read without complaint.
        QCOMPARE(tariff.notices, QList<Notice>());
    }

    // HivasDija's own form: the fee returned, the rate and texts as out values.
    void hivasDijaOutValues()
    {
        TariffFixture tariff(kFees);
        const TariffSnapshot snapshot = tariff.snapshot();
        QString nev1 = u"x"_s;
        QString nev2 = u"y"_s;
        double rate = 7;
        // 1.5 minutes × 40 mobile = 60. The out values are passed as nev2, nev1 and rate, and
        // their old contents are replaced.
        QCOMPARE(
            HivasDija(snapshot, u"01"_s, u"12:00:00"_s, u"00:01:30"_s, u"06201234567"_s, nev2, nev1, rate),
            60.0);
        QCOMPARE(rate, 40.0);
        QCOMPARE(nev1, u"- / Alapbeállítás"_s);
        QCOMPARE(nev2, u"Mobil díj"_s);
        // An unpriced call returns kNotPricedFee, sets the rate to kNoFee and clears both names.
        QCOMPARE(HivasDija(snapshot, u"01"_s, u"12:00:00"_s, u"00:01:30"_s, u"12345"_s, nev2, nev1, rate),
                 kNotPricedFee);
        QCOMPARE(rate, kNoFee);
        QVERIFY(nev1.isEmpty() && nev2.isEmpty());
    }
};

REGISTER_TEST(TestPricingRules)
#include "test_pricing_rules.moc"
