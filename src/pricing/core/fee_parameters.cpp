/*
 * Describes the pages of the tariff store DijParameterek and reads typed tariff sets back from it.
 * The base pages come from two fixed item lists; when group handling is on, each group in use gets
 * copies of those lists, rewritten into the group's section with the group letter as key prefix.
 * TariffParameters::read asks for the same prefixed keys, so a store built for other group
 * settings fails as a whole. GroupSettings decides which letters exist for both the pages and the
 * chooser, and trunk lines pick a set by a substring match against each group's member list.
 */
#include "pricing/core/fee_parameters.h"

#include "app/core/parameter_store.h"
#include "app/core/teloran_context.h"
#include "common/core/text_utils.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kCaption = u"Alap-díjak és körzetek beállítása"_s;
const QString kBaseSection = u"DIJHOZ;"_s;

// An item of the first two pages as it is stored, without its page number.
// The local items start empty on a group page: a group has its own country,
// area and local number length, or none.
struct StoredItem {
    QString text;
    bool local = false;
};

// Each text is ";type;label;default;section;key..." without the page number, so field 3 is the
// default that groupItem clears for local items.
const QList<StoredItem>& areaItems()
{
    static const QList<StoredItem> items{
        {u";C;Külföldi hívás előválasztó;+,00;DIJHOZ;KlfELOVALASZT"_s},
        {u";C;Távolsági hívás előválasztó;06;DIJHOZ;TavELOVALASZT"_s},
        {u";M;Helyi telefonszámok hossza;6;DIJHOZ;TELSZAMHOSSZ;9"_s, true},
        {u";M;Helyi országhívó;36;DIJHOZ;HELYIORSZAG;99999"_s, true},
        {u";M;Helyi körzetszám;62;DIJHOZ;HELYIKORZET;99999"_s, true},
        {u";C;További - HELYI díjért hívható - körzetek;40;DIJHOZ;HlyKORZETEK"_s, true},
        {u";C;Díjmentesen hívható körzetek (zöld szám);80;DIJHOZ;DjmKORZETEK"_s, true},
        {u";C;MOBIL díjért hívható körzetek;20,30,70;DIJHOZ;MobKORZETEK"_s, true},
        {u";C;TÁVOLSÁGI 1.csoport körzetei;;DIJHOZ;Tv1KORZETEK"_s},
        {u";C;TÁVOLSÁGI 2.csoport körzetei;;DIJHOZ;Tv2KORZETEK"_s},
        {u";C;TÁVOLSÁGI 3.csoport körzetei;;DIJHOZ;Tv3KORZETEK"_s},
        {u";C;KÜLFÖLDI 1.csoport országhívói;;DIJHOZ;Kf1ORSZAGOK"_s},
        {u";C;KÜLFÖLDI 2.csoport országhívói;;DIJHOZ;Kf2ORSZAGOK"_s},
        {u";C;KÜLFÖLDI 3.csoport országhívói;;DIJHOZ;Kf3ORSZAGOK"_s},
    };
    return items;
}

const QList<StoredItem>& feeItems()
{
    static const QList<StoredItem> items{
        {u";R;Alapértelmezett HELYI percdíj;-1;DIJHOZ;HlyPERCDIJ"_s},
        {u";R;Alapértelmezett MOBIL percdíj;-1;DIJHOZ;MobPERCDIJ"_s},
        {u";R;Alapértelmezett TÁVOLSÁGI percdíj;-1;DIJHOZ;TavPERCDIJ"_s},
        {u";R;Alapértelmezett KÜLFÖLDI percdíj;-1;DIJHOZ;KlfPERCDIJ"_s},
        {u";R;TÁVOLSÁGI 1.csoport percdíja;-1;DIJHOZ;Tv1PERCDIJ"_s},
        {u";R;TÁVOLSÁGI 2.csoport percdíja;-1;DIJHOZ;Tv2PERCDIJ"_s},
        {u";R;TÁVOLSÁGI 3.csoport percdíja;-1;DIJHOZ;Tv3PERCDIJ"_s},
        {u";R;KÜLFÖLDI 1.csoport percdíja ;-1;DIJHOZ;Kf1PERCDIJ"_s},
        {u";R;KÜLFÖLDI 2.csoport percdíja ;-1;DIJHOZ;Kf2PERCDIJ"_s},
        {u";R;KÜLFÖLDI 3.csoport percdíja ;-1;DIJHOZ;Kf3PERCDIJ"_s},
        {u";R;Hívás felépítési díj;-1;DIJHOZ;HivFelepDIJ"_s},
    };
    return items;
}

// The item of a group page: in the group's section, its key prefixed with the
// letter, and a local item without its default.
QString groupItem(const StoredItem& item, const QString& letter)
{
    QString text = item.text;
    // Replacing "DIJHOZ;" including its semicolon makes the letter the key prefix:
    // "DIJHOZ;HlyPERCDIJ" becomes "CSOP-A;AHlyPERCDIJ" for letter "A".
    const qsizetype section = text.indexOf(kBaseSection);
    if (section >= 0)
        text.replace(section, kBaseSection.size(), u"CSOP-"_s + letter + u';' + letter);
    // Non-local items keep their defaults on a group page, for example "+,00" for the foreign
    // prefix.
    if (item.local) {
        // Field 3 counts from the empty field before the leading semicolon. For the local number
        // length it is "6", and that text is removed from the item.
        const QString defaultValue = text.section(u';', 3, 3);
        if (!defaultValue.isEmpty())
            text.remove(defaultValue);
    }
    return text;
}

void appendPage(QStringList& items, int page, const QList<StoredItem>& stored, const QString& letter)
{
    // The page number is prefixed as it stands, giving "1;C;..." for page 1.
    for (const StoredItem& item : stored)
        items.append(QString::number(page) + (letter.isEmpty() ? item.text : groupItem(item, letter)));
}

// The keys a parameter store knows: the last field of each entry of ParamList.
QSet<QString> storeKeys(const ParameterStore& store)
{
    QSet<QString> keys;
    for (const QString& entry : store.ParamList())
        keys.insert(entry.section(u';', -1));
    return keys;
}

bool isBlank(QStringView text)
{
    // An empty text also counts as blank, since all_of holds on an empty range.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

} // namespace

GroupSettings GroupSettings::from(const ParameterStore& cegParameterek)
{
    // CSOPDRB is read as text: an empty field is no group, not an error.
    return {cegParameterek.ParamL(u"KEZELES"_s), int(SafeStrToInt(cegParameterek.ParamC(u"CSOPDRB"_s)))};
}

int GroupSettings::groupsInUse() const
{
    // KEZELES off gives 0 whatever CSOPDRB says. Otherwise CSOPDRB 9 gives 6, and -2 gives 0.
    return kezeles ? std::clamp(csopdrb, 0, kMaxGroups) : 0;
}

QStringList GroupSettings::setLetters() const
{
    // The base set comes first as the empty letter, and the groups follow in letter order.
    QStringList letters{QString()};
    for (int g = 0; g < groupsInUse(); ++g)
        letters.append(groupLetter(g));
    return letters;
}

QString groupLetter(int g)
{
    // g = 2 gives "C".
    return QString(QChar(char16_t(u'A' + g)));
}

QStringList groupChooserItems(const ParameterStore& cegParameterek, const ParameterStore& dijParameterek)
{
    QStringList items{u" Alapértelmezett"_s};
    // mid(1) drops the base set's empty letter. Group A named "Iroda" yields the item ` "A" -
    // Iroda`.
    for (const QString& letter : GroupSettings::from(cegParameterek).setLetters().mid(1))
        items.append(u" \""_s + letter + u"\" - "_s + dijParameterek.ParamC(u"MEGNEV"_s + letter));
    return items;
}

QString groupLetterOfItem(int index)
{
    // -1 and 0 both give the base set; 2 gives "B".
    return index <= 0 ? QString() : groupLetter(index - 1);
}

ParameterDefinition AlapdijOldalak(const GroupSettings& groups)
{
    ParameterDefinition definition{kCaption, {u"Körzetek"_s, u"Díjak"_s}, {}};
    appendPage(definition.items, 1, areaItems(), QString());
    appendPage(definition.items, 2, feeItems(), QString());
    if (!groups.kezeles)
        return definition;
    // Page 3 holds trunk-line settings, so group pages start at 4.
    definition.pages.append(u"Fővonalak"_s);
    // All kMaxGroups groups get a name and member field in section VONALAK, whatever groupsInUse
    // is. read later asks for MEGNEV and TAGJAI with the letter as suffix.
    for (int g = 0; g < kMaxGroups; ++g) {
        const QString letter = groupLetter(g);
        definition.items.append(u"3;C;\""_s + letter + u"\" csoport neve;;VONALAK;MEGNEV"_s + letter);
        definition.items.append(u"3;C;  - ide tartozó fővonalak;;VONALAK;TAGJAI"_s + letter);
    }
    for (int g = 0; g < groups.groupsInUse(); ++g) {
        const QString letter = groupLetter(g);
        const QString title = u'"' + letter + u'"';
        definition.pages.append({title, title});
        // Group g uses pages 2g+4 and 2g+5: A gets 4 and 5, B gets 6 and 7, each pair titled by
        // the quoted letter twice.
        appendPage(definition.items, 2 * g + 4, areaItems(), letter);
        appendPage(definition.items, 2 * g + 5, feeItems(), letter);
    }
    return definition;
}

bool AlapdijOldalak(ParameterStore& dijParameterek, const ParameterStore& cegParameterek,
                    const QString& baseDirectory, const MessageSink& report)
{
    const ParameterDefinition definition = AlapdijOldalak(GroupSettings::from(cegParameterek));
    // A fresh store in the same place: the windows that read it keep their reference.
    dijParameterek = ParameterStore(report);
    // Init failing is the only path that reports; the store is already replaced by then.
    if (!dijParameterek.Init(definition.caption, cegIniFileName(baseDirectory), definition.pages,
                             definition.items)) {
        report({u"Fájl hozzáférési hiba: Ceg.ini"_s, u'H'});
        return false;
    }
    return true;
}

bool AlapdijOldalak(TeloranContext& context, const MessageSink& report)
{
    // Without program parameters there is nothing to decide the groups from, so this returns false
    // without reporting anything.
    if (!context.CegParameterek())
        return false;
    if (!context.DijParameterek())
        context.setDijParameterek(std::make_unique<ParameterStore>(report));
    return AlapdijOldalak(*context.DijParameterek(), *context.CegParameterek(), context.baseDirectory(), report);
}

int ElohivoHossz(QStringView list, QStringView number)
{
    if (isBlank(list) || isBlank(number))
        return 0;
    // The first matching item in list order wins, not the longest. List "3,36" with number "3612"
    // gives 1.
    for (QStringView item : list.tokenize(u',')) {
        if (!item.isEmpty() && number.startsWith(item))
            return int(item.size());
    }
    return 0;
}

bool ListabanVan(QStringView number, QStringView list, const QString& name, QString& nev2)
{
    // nev2 stays as it was when nothing matches.
    if (ElohivoHossz(list, number) == 0)
        return false;
    nev2 = name;
    return true;
}

QString TariffParameters::name() const
{
    return letter.isEmpty() ? u"-"_s : letter;
}

Result<TariffParameters> TariffParameters::read(const ParameterStore& store, const QString& letter)
{
    static const QStringList keys{
        u"KlfELOVALASZT"_s, u"TavELOVALASZT"_s, u"TELSZAMHOSSZ"_s, u"HELYIORSZAG"_s, u"HELYIKORZET"_s,
        u"HlyKORZETEK"_s,   u"DjmKORZETEK"_s,   u"MobKORZETEK"_s,  u"Tv1KORZETEK"_s, u"Tv2KORZETEK"_s,
        u"Tv3KORZETEK"_s,   u"Kf1ORSZAGOK"_s,   u"Kf2ORSZAGOK"_s,  u"Kf3ORSZAGOK"_s, u"HlyPERCDIJ"_s,
        u"MobPERCDIJ"_s,    u"TavPERCDIJ"_s,    u"KlfPERCDIJ"_s,   u"Tv1PERCDIJ"_s,  u"Tv2PERCDIJ"_s,
        u"Tv3PERCDIJ"_s,    u"Kf1PERCDIJ"_s,    u"Kf2PERCDIJ"_s,   u"Kf3PERCDIJ"_s,  u"HivFelepDIJ"_s};
    // Asked first, so that a store built for other groups is refused as a
    // whole instead of reporting each missing key.
    const QSet<QString> known = storeKeys(store);
    // Group keys carry the letter in front ("AKlfELOVALASZT"), matching groupItem's rewrite. The
    // name and member keys carry it at the end, as page 3 stores them.
    QStringList wanted;
    for (const QString& key : keys)
        wanted.append(letter + key);
    if (!letter.isEmpty())
        wanted.append({u"MEGNEV"_s + letter, u"TAGJAI"_s + letter});
    // The first missing key ends the read; nothing of the set is returned.
    for (const QString& key : wanted) {
        if (!known.contains(key))
            return Failure(u"A díjparaméterek között nincs meg: "_s + key +
                           u";(a fővonal csoportok beállítása után az \"Alap  percdíjak\" újra készül)"_s);
    }
    const auto text = [&](const QString& key) { return store.ParamC(letter + key); };
    const auto fee = [&](const QString& key) { return store.ParamR(letter + key); };
    TariffParameters p;
    p.letter = letter;
    p.KlfELOVALASZT = text(u"KlfELOVALASZT"_s);
    p.TavELOVALASZT = text(u"TavELOVALASZT"_s);
    // A text that does not parse goes through SafeStrToInt, as CSOPDRB does.
    p.TELSZAMHOSSZ = int(SafeStrToInt(text(u"TELSZAMHOSSZ"_s)));
    p.HELYIORSZAG = text(u"HELYIORSZAG"_s);
    p.HELYIKORZET = text(u"HELYIKORZET"_s);
    p.HlyKORZETEK = text(u"HlyKORZETEK"_s);
    p.DjmKORZETEK = text(u"DjmKORZETEK"_s);
    p.MobKORZETEK = text(u"MobKORZETEK"_s);
    p.HlyPERCDIJ = fee(u"HlyPERCDIJ"_s);
    p.MobPERCDIJ = fee(u"MobPERCDIJ"_s);
    p.TavPERCDIJ = fee(u"TavPERCDIJ"_s);
    p.KlfPERCDIJ = fee(u"KlfPERCDIJ"_s);
    p.HivFelepDIJ = fee(u"HivFelepDIJ"_s);
    // Key numbers 1..3 map to array indexes 0..2: Tv2KORZETEK fills TvKORZETEK[1].
    for (int g = 0; g < 3; ++g) {
        const QString n = QString::number(g + 1);
        p.TvKORZETEK[g] = text(u"Tv"_s + n + u"KORZETEK"_s);
        p.KfORSZAGOK[g] = text(u"Kf"_s + n + u"ORSZAGOK"_s);
        p.TvPERCDIJ[g] = fee(u"Tv"_s + n + u"PERCDIJ"_s);
        p.KfPERCDIJ[g] = fee(u"Kf"_s + n + u"PERCDIJ"_s);
    }
    if (!letter.isEmpty()) {
        p.MEGNEV = store.ParamC(u"MEGNEV"_s + letter);
        p.TAGJAI = store.ParamC(u"TAGJAI"_s + letter);
    }
    return p;
}

int tariffSetOfTrunk(const QList<TariffParameters>& sets, QStringView trunk)
{
    // Without this check an empty line would be contained in any member list and match the first
    // group.
    if (trunk.isEmpty())
        return 0;
    // Index 0 is the base set and is never searched. With sets[1].TAGJAI "201,202", trunk "202"
    // gives 1.
    for (int i = 1; i < sets.size(); ++i) {
        if (QStringView(sets[i].TAGJAI).contains(trunk))
            return i;
    }
    return 0;
}

QString CsoportBetu(const ParameterStore& cegParameterek, const ParameterStore& dijParameterek,
                    const QString& trunk)
{
    if (trunk.isEmpty())
        return QString();
    // The letters come from the groups in use, so a member list of a group beyond CSOPDRB is never
    // searched.
    for (const QString& letter : GroupSettings::from(cegParameterek).setLetters().mid(1)) {
        if (dijParameterek.ParamC(u"TAGJAI"_s + letter).contains(trunk))
            return letter;
    }
    return QString();
}
