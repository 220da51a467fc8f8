/*
 * Checks the pages that AlapdijOldalak builds for the fee dialog and how those pages are read back
 * through a ParameterStore on Ceg.ini. It also checks the small helpers the pricing relies on:
 * prefix matching in comma lists, trunk-line group membership, the group chooser, duration parsing
 * and table-name mapping. Most cases are table-driven: a _data slot lists the rows, and the paired
 * slot fetches each row and compares it. TariffFixture supplies an installation whose settings are
 * written with set and reach its store only after reload. Its notices list collects messages and
 * is expected to stay empty wherever it is checked.
 */
#include "common/core/text_utils.h"
#include "pricing/core/call_price.h"
#include "pricing/core/fee_parameters.h"
#include "pricing/core/table_names.h"
#include "tariff_fixture.h"
#include "test_main.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The items of one page of a definition, without their page numbers.
QStringList pageItems(const ParameterDefinition& definition, int page)
{
    // The returned items keep their full text, page field included. The page is compared as text,
    // so only the plain decimal form of the page number matches.
    QStringList items;
    for (const QString& item : definition.items) {
        // section(';', 0, 0) is the text before the first semicolon, the page field of an item
        // such as "3;C;...".
        if (item.section(u';', 0, 0) == QString::number(page))
            items.append(item);
    }
    return items;
}

} // namespace

// The pages of "Alap  percdíjak", the reading of the tariff parameters and
// the small rules the pricing is built from.
class TestFeeParameters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pages_data()
    {
        // kezeles turns group handling on, csopdrb is the number of groups asked for, pages holds
        // the expected page titles and items the expected item count.
        QTest::addColumn<bool>("kezeles");
        QTest::addColumn<int>("csopdrb");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<int>("items");
        // Without groups there are two pages holding 25 items. Groups on adds the trunk-line page
        // with 12 more items (a name and a member list for each of six letters), so the total is
        // 37 even with no group counted.
        const QStringList plain{u"Körzetek"_s, u"Díjak"_s};
        const QStringList lines = plain + QStringList{u"Fővonalak"_s};
        // six lists the pages for six groups: the three fixed pages, then two pages per letter. So
        // six.mid(3, 4) is the four pages of groups A and B.
        QStringList six = lines;
        for (const QString& letter : {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s})
            six += QStringList{u'"' + letter + u'"', u'"' + letter + u'"'};
        QTest::newRow("groups off: CSOPDRB has no effect") << false << 3 << plain << 25;
        QTest::newRow("groups on, none counted") << true << 0 << lines << 37;
        QTest::newRow("two groups") << true << 2 << (lines + six.mid(3, 4)) << 37 + 2 * 25;
        // The group count is held to 0..6: 8 yields six page pairs, 37 + 6 × 25 = 187 items, and
        // -1 yields none.
        QTest::newRow("eight count as six") << true << 8 << six << 37 + 6 * 25;
        QTest::newRow("negative counts as none") << true << -1 << lines << 37;
    }
    void pages()
    {
        QFETCH(bool, kezeles);
        QFETCH(int, csopdrb);
        QFETCH(QStringList, pages);
        QFETCH(int, items);
        // The pages and the item count depend on GroupSettings alone, so no file is involved here.
        const ParameterDefinition definition = AlapdijOldalak(GroupSettings{kezeles, csopdrb});
        QCOMPARE(definition.caption, u"Alap-díjak és körzetek beállítása"_s);
        QCOMPARE(definition.pages, pages);
        QCOMPARE(definition.items.size(), items);
        // Every item stands on an existing page.
        for (const QString& item : definition.items)
            QVERIFY2(item.section(u';', 0, 0).toInt() <= pages.size(), qPrintable(item));
    }

    // The items as stored; a group's items go to its section with its
    // letter in front of the key, the local items without their defaults.
    void itemTexts_data()
    {
        // Each item is semicolon-separated: page, type letter, caption, default, INI section and
        // key. M items carry one further field. Rows count from 0 within a page, in the order
        // pageItems returns them.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("item");
        QTest::newRow("first item") << 1 << 0
                                    << u"1;C;Külföldi hívás előválasztó;+,00;DIJHOZ;KlfELOVALASZT"_s;
        QTest::newRow("local length")
            << 1 << 2 << u"1;M;Helyi telefonszámok hossza;6;DIJHOZ;TELSZAMHOSSZ;9"_s;
        QTest::newRow("mobile areas")
            << 1 << 7 << u"1;C;MOBIL díjért hívható körzetek;20,30,70;DIJHOZ;MobKORZETEK"_s;
        QTest::newRow("foreign fee, caption with a blank")
            << 2 << 7 << u"2;R;KÜLFÖLDI 1.csoport percdíja ;-1;DIJHOZ;Kf1PERCDIJ"_s;
        QTest::newRow("set-up fee") << 2 << 10 << u"2;R;Hívás felépítési díj;-1;DIJHOZ;HivFelepDIJ"_s;
        QTest::newRow("group name") << 3 << 0 << u"3;C;\"A\" csoport neve;;VONALAK;MEGNEVA"_s;
        QTest::newRow("group lines") << 3 << 1 << u"3;C;  - ide tartozó fővonalak;;VONALAK;TAGJAIA"_s;
        // Row 11 is group F's member list: page 3 holds two rows for every one of the six groups,
        // even though only two groups are counted.
        QTest::newRow("last group lines") << 3 << 11 << u"3;C;  - ide tartozó fővonalak;;VONALAK;TAGJAIF"_s;
        QTest::newRow("group prefix keeps its default")
            << 4 << 0 << u"4;C;Külföldi hívás előválasztó;+,00;CSOP-A;AKlfELOVALASZT"_s;
        QTest::newRow("long-distance prefix too")
            << 4 << 1 << u"4;C;Távolsági hívás előválasztó;06;CSOP-A;ATavELOVALASZT"_s;
        // On group pages the local length, country, area and area-list defaults are emptied, while
        // the two prefixes keep their defaults and the fees keep -1.
        QTest::newRow("local length empty, page 6 kept")
            << 6 << 2 << u"6;M;Helyi telefonszámok hossza;;CSOP-B;BTELSZAMHOSSZ;9"_s;
        QTest::newRow("country empty") << 4 << 3 << u"4;M;Helyi országhívó;;CSOP-A;AHELYIORSZAG;99999"_s;
        QTest::newRow("area empty") << 4 << 4 << u"4;M;Helyi körzetszám;;CSOP-A;AHELYIKORZET;99999"_s;
        QTest::newRow("further local areas empty")
            << 4 << 5 << u"4;C;További - HELYI díjért hívható - körzetek;;CSOP-A;AHlyKORZETEK"_s;
        QTest::newRow("toll-free empty")
            << 4 << 6 << u"4;C;Díjmentesen hívható körzetek (zöld szám);;CSOP-A;ADjmKORZETEK"_s;
        QTest::newRow("mobile empty")
            << 4 << 7 << u"4;C;MOBIL díjért hívható körzetek;;CSOP-A;AMobKORZETEK"_s;
        QTest::newRow("group fee keeps -1")
            << 5 << 0 << u"5;R;Alapértelmezett HELYI percdíj;-1;CSOP-A;AHlyPERCDIJ"_s;
        QTest::newRow("group B's fees on page 7")
            << 7 << 10 << u"7;R;Hívás felépítési díj;-1;CSOP-B;BHivFelepDIJ"_s;
    }
    void itemTexts()
    {
        QFETCH(int, page);
        QFETCH(int, row);
        QFETCH(QString, item);
        // value(row) yields an empty string past the end of the page, so a missing row fails the
        // compare instead of reading out of range.
        QCOMPARE(pageItems(AlapdijOldalak(GroupSettings{true, 2}), page).value(row), item);
    }

    // Built on Ceg.ini through the parameter store: the defaults and the
    // file's values as a run reads them; rebuilt in place when the groups change.
    void storeOnCegIni()
    {
        // Shows how read converts text: 12,5 with a decimal comma gives 12.5, a fee cleared to
        // empty gives 0, and x read as an integer gives 0. A key never written keeps its default,
        // -1 for MobPERCDIJ.
        TariffFixture tariff({u"HlyPERCDIJ=12,5"_s, u"TavPERCDIJ="_s, u"TELSZAMHOSSZ=x"_s});
        // The address is kept to prove that reload rebuilds the same store object rather than
        // replacing it.
        ParameterStore* const address = &tariff.dij;
        QCOMPARE(tariff.dij.pages(), (QStringList{u"Körzetek"_s, u"Díjak"_s}));
        // An empty letter reads the base set from DIJHOZ. name() gives "-" for it and the letter
        // for a group.
        auto base = TariffParameters::read(tariff.dij, QString());
        QVERIFY(base.has_value());
        QCOMPARE(base->KlfELOVALASZT, u"+,00"_s);
        QCOMPARE(base->MobKORZETEK, u"20,30,70"_s);
        QCOMPARE(base->TELSZAMHOSSZ, 0); // not a number
        QCOMPARE(base->HlyPERCDIJ, 12.5);
        QCOMPARE(base->TavPERCDIJ, 0.0); // cleared: a fee of 0
        QCOMPARE(base->MobPERCDIJ, -1.0);
        QCOMPARE(base->name(), u"-"_s);

        // set only writes Ceg.ini; the reload afterwards rebuilds the pages, here 2 + 1 + 2 = 5
        // for one group.
        tariff.set(u"KEZELES"_s, u"1"_s);
        tariff.set(u"CSOPDRB"_s, u"1"_s);
        tariff.set(u"MEGNEVA"_s, u"Budai vonalak"_s);
        tariff.reload();
        QCOMPARE(&tariff.dij, address);
        QCOMPARE(tariff.dij.pages().size(), 5);
        // Group A's values come from its own pages: the prefixes keep their defaults, the local
        // length and area lists start empty, the fee stays -1, and MEGNEV comes from MEGNEVA on
        // the trunk-line page.
        auto group = TariffParameters::read(tariff.dij, u"A"_s);
        QVERIFY(group.has_value());
        QCOMPARE(group->KlfELOVALASZT, u"+,00"_s);
        QCOMPARE(group->TavELOVALASZT, u"06"_s);
        QCOMPARE(group->TELSZAMHOSSZ, 0);
        QCOMPARE(group->HELYIORSZAG, QString());
        QCOMPARE(group->MobKORZETEK, QString());
        QCOMPARE(group->HlyPERCDIJ, -1.0);
        QCOMPARE(group->MEGNEV, u"Budai vonalak"_s);
        QCOMPARE(group->name(), u"A"_s);

        // Groups off again: their values stay in the file.
        tariff.set(u"KEZELES"_s, u"0"_s);
        // Reloading with groups off drops the group pages but leaves the written values in the
        // file, which is checked by reading Ceg.ini directly.
        tariff.reload();
        QCOMPARE(tariff.dij.pages().size(), 2);
        QCOMPARE(IniFile(tariff.baseDirectory() + u"Ceg.ini"_s).readString(u"VONALAK"_s, u"MEGNEVA"_s),
                 u"Budai vonalak"_s);
        QCOMPARE(tariff.notices, QList<Notice>());
    }

    // A store built for other groups than the program parameters name is
    // refused whole, without a message per missing key.
    void storeOfOtherGroups()
    {
        // No reload follows these set calls, so tariff.dij keeps only the base pages, while the
        // program-parameter definition built from the folder now names group A.
        TariffFixture tariff;
        tariff.set(u"KEZELES"_s, u"1"_s);
        tariff.set(u"CSOPDRB"_s, u"1"_s);
        ParameterDefinition definition = cegParameterDefinition(tariff.folder.path());
        // The store gets a handler that discards notices; the fixture's own notices must stay
        // empty as well.
        ParameterStore ceg([](const Notice&) {});
        QVERIFY(ceg.Init(definition.caption, tariff.baseDirectory() + u"Ceg.ini"_s, definition.pages,
                         definition.items));
        // The refusal comes back as an error value naming the first missing key, AKlfELOVALASZT,
        // which is row 0 of group A's first page. No notice is sent.
        const auto sets = readTariffSets(ceg, tariff.dij);
        QVERIFY(!sets.has_value());
        QVERIFY2(sets.error().startsWith(u"A díjparaméterek között nincs meg: AKlfELOVALASZT"_s),
                 qPrintable(sets.error()));
        QCOMPARE(tariff.notices, QList<Notice>());
    }

    void cegIniCannotBeUsed()
    {
        TariffFixture tariff;
        QList<Notice> notices;
        ParameterStore store([](const Notice&) {});
        const MessageSink sink = [&notices](const Notice& notice) { notices.append(notice); };
        // The base directory given does not exist, so Ceg.ini cannot be opened. AlapdijOldalak
        // returns false, and its last notice, passed through the sink, names the file with kind
        // 'H'.
        QVERIFY(!AlapdijOldalak(store, *tariff.ceg, tariff.baseDirectory() + u"nincs/"_s, sink));
        QCOMPARE(notices.last(), (Notice{u"Fájl hozzáférési hiba: Ceg.ini"_s, u'H'}));
    }

    void elohivoHossz_data()
    {
        // ElohivoHossz returns the length of the first comma-separated item that begins the
        // number, or 0 if none does. Items are neither trimmed nor ranked by length.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("length");
        QTest::newRow("first item") << u"+,00"_s << u"+4912"_s << 1;
        QTest::newRow("second item") << u"+,00"_s << u"004912"_s << 2;
        // For 0,06 against 0612, the item 0 matches first and gives 1, although 06 would be
        // longer.
        QTest::newRow("the first matching item, not the longest") << u"0,06"_s << u"0612"_s << 1;
        QTest::newRow("none") << u"+,00"_s << u"0612"_s << 0;
        QTest::newRow("empty list") << QString() << u"0612"_s << 0;
        // An all-blank list or number gives 0. An item with a leading blank still matches a number
        // that starts with that same blank, as the " 30" rows show.
        QTest::newRow("blank list") << u"   "_s << u"   1"_s << 0;
        QTest::newRow("empty number") << u"06"_s << QString() << 0;
        QTest::newRow("blank number") << u" "_s << u"  "_s << 0;
        // ",,06," splits into empty items around 06. Empty items are skipped, so 06 gives 2.
        QTest::newRow("empty items never match") << u",,06,"_s << u"0612"_s << 2;
        QTest::newRow("items not trimmed: blank then 30") << u"20, 30"_s << u"301234"_s << 0;
        QTest::newRow("items not trimmed: blank item matches") << u"20, 30"_s << u" 301234"_s << 3;
        QTest::newRow("item longer than the number") << u"0612"_s << u"06"_s << 0;
    }
    void elohivoHossz()
    {
        QFETCH(QString, list);
        QFETCH(QString, number);
        QFETCH(int, length);
        QCOMPARE(ElohivoHossz(list, number), length);
        QString nev2 = u"előző"_s;
        // ListabanVan agrees with ElohivoHossz on whether any item matches. Only on a match does
        // it write its name argument into nev2; otherwise nev2 keeps its earlier text.
        QCOMPARE(ListabanVan(number, list, u"Mobil díj"_s, nev2), length > 0);
        QCOMPARE(nev2, length > 0 ? u"Mobil díj"_s : u"előző"_s);
    }

    void listabanVanWithoutName()
    {
        // A match with an empty name still overwrites nev2 and so clears it.
        QString nev2 = u"Mobil díj"_s;
        QVERIFY(ListabanVan(u"621234", u"62,40", QString(), nev2));
        QVERIFY(nev2.isEmpty());
    }

    // A trunk line belongs to the first group whose member text contains it.
    void membership_data()
    {
        // Membership is a plain substring search in each group's TAGJAI text, in letter order. A
        // fragment of a member, or even the comma, is therefore found.
        QTest::addColumn<QString>("trunk");
        QTest::addColumn<QString>("letter");
        QTest::newRow("03 in B") << u"03"_s << u"B"_s;
        QTest::newRow("3 is a substring of 03") << u"3"_s << u"B"_s;
        // 0 occurs in both 01,02 and 03,04; A is searched first.
        QTest::newRow("0 is found in A first") << u"0"_s << u"A"_s;
        QTest::newRow("1 is in 01") << u"1"_s << u"A"_s;
        QTest::newRow("the comma too") << u","_s << u"A"_s;
        QTest::newRow("in no group") << u"05"_s << QString();
        QTest::newRow("empty line: base set") << QString() << QString();
        // TAGJAIC lists 09, but CSOPDRB=2 leaves only A and B in use.
        QTest::newRow("group C is not in use") << u"09"_s << QString();
    }
    void membership()
    {
        QFETCH(QString, trunk);
        QFETCH(QString, letter);
        TariffFixture tariff(
            {u"KEZELES=1"_s, u"CSOPDRB=2"_s, u"TAGJAIA=01,02"_s, u"TAGJAIB=03,04"_s, u"TAGJAIC=09"_s});
        // CsoportBetu and the snapshot's setOfTrunk must agree; the base set is the one whose
        // letter is empty.
        QCOMPARE(CsoportBetu(*tariff.ceg, tariff.dij, trunk), letter);
        const TariffSnapshot snapshot = tariff.snapshot();
        QCOMPARE(snapshot.sets[snapshot.setOfTrunk(trunk)].letter, letter);
        QCOMPARE(tariff.notices, QList<Notice>());
    }

    // The chooser offers the base set and the groups in use, at most six;
    // an item's index gives back its set.
    void chooserItems_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("items");
        // With groups off only the base entry is offered, whatever CSOPDRB says.
        QTest::newRow("groups off") << QStringList{u"KEZELES=0"_s, u"CSOPDRB=2"_s}
                                    << QStringList{u" Alapértelmezett"_s};
        QTest::newRow("two, one named")
            << QStringList{u"KEZELES=1"_s, u"CSOPDRB=2"_s, u"MEGNEVA=Budai vonalak"_s}
            << QStringList{u" Alapértelmezett"_s, u" \"A\" - Budai vonalak"_s, u" \"B\" - "_s};
        QTest::newRow("eight count as six")
            << QStringList{u"KEZELES=1"_s, u"CSOPDRB=8"_s}
            << QStringList{u" Alapértelmezett"_s, u" \"A\" - "_s, u" \"B\" - "_s, u" \"C\" - "_s,
                           u" \"D\" - "_s,       u" \"E\" - "_s, u" \"F\" - "_s};
    }
    void chooserItems()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, items);
        TariffFixture tariff(settings);
        QCOMPARE(groupChooserItems(*tariff.ceg, tariff.dij), items);
        // Group items read a blank, then the quoted letter, then " - " and the name, so mid(2, 1)
        // is the letter. groupLetterOfItem must give that letter for index 1 onward, and the base
        // set's empty letter for 0 and negative indexes.
        for (int index = 1; index < items.size(); ++index)
            QCOMPARE(groupLetterOfItem(index), items[index].mid(2, 1));
        QCOMPARE(groupLetterOfItem(0), QString());
        QCOMPARE(groupLetterOfItem(-1), QString());
    }

    // The minutes of a duration read part by part as the time reading does;
    // what is not a time of day cannot be priced.
    void minutes_data()
    {
        // callMinutes returns hours × 60 + minutes + seconds / 60, e.g. 00:01:30 gives 1.5. Hours
        // of 24, minutes or seconds of 60, or any negative part give no value.
        QTest::addColumn<QString>("duration");
        QTest::addColumn<double>("minutes"); // -1: not a time of day
        QTest::newRow("a minute and a half") << u"00:01:30"_s << 1.5;
        QTest::newRow("an hour") << u"01:00:00"_s << 60.0;
        QTest::newRow("last second of the day") << u"23:59:59"_s << 1439 + 59 / 60.0;
        QTest::newRow("hours of 24") << u"24:00:00"_s << -1.0;
        QTest::newRow("minutes of 60") << u"00:60:00"_s << -1.0;
        QTest::newRow("seconds of 60") << u"00:00:60"_s << -1.0;
        QTest::newRow("a negative part") << u"00:-1:00"_s << -1.0;
        // A part that is not a number counts 0 instead of failing, so ab:01:00 is 1 minute.
        QTest::newRow("letters count 0") << u"ab:01:00"_s << 1.0;
        // A leading blank is accepted (1 hour + 2 minutes = 62), but a trailing blank turns the
        // part into 0, giving 2.
        QTest::newRow("a blank in front") << u" 1:02:00"_s << 62.0;
        QTest::newRow("a blank behind counts 0") << u"1 :02:00"_s << 2.0;
        // Missing parts count 0: 00:02 is 2 minutes, and empty text is a valid 0.
        QTest::newRow("short text") << u"00:02"_s << 2.0;
        QTest::newRow("empty") << QString() << 0.0;
    }
    void minutes()
    {
        QFETCH(QString, duration);
        QFETCH(double, minutes);
        const std::optional<double> read = callMinutes(duration);
        // value_or(-1) folds the no-value case into the -1 the table uses for it.
        QCOMPARE(read.value_or(-1), minutes);
        // The same verdict as the program's time reading.
        QCOMPARE(read.has_value(), TextToTime(duration).has_value());
    }

    // A tariff SQL text on a group's tables.
    void tableNames_data()
    {
        // TablaNevCsoport appends the letter to each Dijak1, Dijak2 and Dijak3 name in any letter
        // case, keeping the name's case. An empty letter, or another table such as Dijak4, leaves
        // the text unchanged.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("mapped");
        QTest::newRow("base set unchanged")
            << u"select * from Dijak3"_s << QString() << u"select * from Dijak3"_s;
        QTest::newRow("band table of B")
            << u"select * from Dijak3 where ID = ?"_s << u"B"_s << u"select * from Dijak3B where ID = ?"_s;
        QTest::newRow("any letter case, every table")
            << u"select * from dijak1 a join DIJAK3 b on a.ID = b.ID, Dijak2"_s << u"F"_s
            << u"select * from dijak1F a join DIJAK3F b on a.ID = b.ID, Dijak2F"_s;
        QTest::newRow("not a tariff table")
            << u"select * from Dijak4, Forg"_s << u"A"_s << u"select * from Dijak4, Forg"_s;
    }
    void tableNames()
    {
        QFETCH(QString, sql);
        QFETCH(QString, letter);
        QFETCH(QString, mapped);
        QCOMPARE(TablaNevCsoport(sql, letter), mapped);
    }
};

REGISTER_TEST(TestFeeParameters)
#include "test_fee_parameters.moc"
