/*
 * Prices calls against one tariff snapshot using indexes built once in the constructor: per tariff
 * set, a hash of individual numbers, a character trie of area prefixes whose nodes hold the list
 * positions of area entries, and per node the band times cut into spans. price picks the set by
 * trunk, turns the duration into minutes and passes on to priceInSet. priceInSet tries an
 * individual number, then sorts the number into class K, T or H with a class rate, and then lets
 * searchAreas find an area or band entry that overrides that rate. Returned texts point into
 * strings held by the engine.
 */
#include "pricing/core/tariff_engine.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The target of text pointers when a call gets no name; it is static, so pointers to it stay
// valid.
const QString kEmpty;

// True for an empty text as well as for one of spaces only; other whitespace counts as content.
bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

// The prefix an area entry matches: country and area code, or the country
// alone for the whole country (area code "0").
QString areaPrefix(const Tdijtetel& e)
{
    return e.Korzet == u"0"_s ? e.Orszag : e.Orszag + e.Korzet;
}

// The nev2 text of an entry, built once per entry in the constructor so that each Price can point
// at it.
QString entryName(const Tdijtetel& e)
{
    if (e.isNumber())
        return tarifftext::numberName(e.Telszam);
    if (e.AlapTetel)
        return tarifftext::areaName(e.Orszag, e.Korzet);
    return tarifftext::bandName(e.Orszag, e.Korzet, e.Tol, e.Ig);
}

// Lets lower_bound compare the stored QString points with a QStringView time without building a
// string.
bool lessThan(const QString& a, QStringView b)
{
    return QStringView(a) < b;
}

} // namespace

TariffEngine::PrefixList::PrefixList(const QString& list)
{
    if (isBlank(list))
        return;
    // Items are kept as written, without trimming; the empty items from ",," or from a leading or
    // trailing comma are skipped.
    for (QStringView item : QStringView(list).tokenize(u',')) {
        if (!item.isEmpty())
            items.push_back(item.toString());
    }
}

int TariffEngine::PrefixList::matchLength(QStringView number) const
{
    // The first item in list order that starts the number wins, not the longest: with items "06"
    // and then "0", "0612" gives 2, but with "0" first it gives 1.
    for (const QString& item : items) {
        if (number.startsWith(item))
            return int(item.size());
    }
    return 0;
}

int32_t TariffEngine::timeKey(QStringView time)
{
    // Only the exact form hh:mm:ss passes, and the digits are not range-checked: "08:30:15" gives
    // 83015. Equal-length digit texts keep their text order in the number.
    if (time.size() != 8 || time[2] != u':' || time[5] != u':')
        return -1;
    int32_t key = 0;
    for (qsizetype i : {0, 1, 3, 4, 6, 7}) {
        const char16_t c = time[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        key = key * 10 + (c - u'0');
    }
    return key;
}

int32_t TariffEngine::BandSpans::firstCovering(QStringView time, int32_t timeKey) const
{
    size_t i = 0;
    bool onPoint = false;
    // The numeric search runs only when the time and every point have keys; otherwise texts are
    // compared, which orders hh:mm:ss texts the same way.
    if (timeKey >= 0 && !pointKeys.empty()) {
        const auto at = std::lower_bound(pointKeys.begin(), pointKeys.end(), timeKey);
        i = size_t(at - pointKeys.begin());
        onPoint = at != pointKeys.end() && *at == timeKey;
    } else {
        const auto at = std::lower_bound(points.begin(), points.end(), time, lessThan);
        i = size_t(at - points.begin());
        onPoint = at != points.end() && QStringView(*at) == time;
    }
    // i is the first point not below the time: on it, slot 2i+1; otherwise slot 2i, the open span
    // below point i. With points 08:00:00, 12:00:00, 12:59:59 and 17:59:59, 12:30:00 gives i 2 and
    // slot 4, and 18:00:00 gives i 4 and slot 8, which is never filled and stays kNone.
    return first[onPoint ? 2 * i + 1 : 2 * i];
}

TariffEngine::TariffEngine(TariffSnapshot snapshot) : m_snapshot(std::move(snapshot))
{
    // Names are made for every entry, whatever its set, so that m_entryNames is indexed by list
    // position.
    m_entryNames.reserve(size_t(m_snapshot.tetelek.size()));
    for (const Tdijtetel& e : m_snapshot.tetelek)
        m_entryNames.push_back(entryName(e));
    // m_sets is sized first because buildSet writes its SetIndex by position.
    m_sets.resize(size_t(m_snapshot.sets.size()));
    for (int set = 0; set < m_snapshot.sets.size(); ++set)
        buildSet(set);
}

int32_t TariffEngine::addChild(SetIndex& index, int32_t node, QChar c)
{
    if (const int32_t existing = child(index.nodes[size_t(node)], c); existing >= 0)
        return existing;
    const auto created = int32_t(index.nodes.size());
    index.nodes.emplace_back();
    // The parent reference is taken only after emplace_back, which may move the nodes vector; a
    // reference taken earlier could dangle.
    Node& parent = index.nodes[size_t(node)];
    const char16_t code = c.unicode();
    // A digit gets a direct slot; any other character goes into a short list that child searches
    // linearly.
    if (code >= u'0' && code <= u'9')
        parent.digit[code - u'0'] = created;
    else
        parent.other.emplace_back(code, created);
    return created;
}

void TariffEngine::buildSet(int set)
{
    const TariffParameters& p = m_snapshot.sets[set];
    SetIndex& index = m_sets[size_t(set)];
    index.klf = PrefixList(p.KlfELOVALASZT);
    index.tav = PrefixList(p.TavELOVALASZT);
    // The local area code and the other local areas form one list; an empty part yields no item.
    index.helyi = PrefixList(p.HELYIKORZET + u',' + p.HlyKORZETEK);
    index.djm = PrefixList(p.DjmKORZETEK);
    index.mob = PrefixList(p.MobKORZETEK);
    for (int g = 0; g < 3; ++g) {
        index.tv[size_t(g)] = PrefixList(p.TvKORZETEK[size_t(g)]);
        index.kf[size_t(g)] = PrefixList(p.KfORSZAGOK[size_t(g)]);
    }
    const QString name = p.name();
    index.nev1Flat = tarifftext::individual(name, true);
    index.nev1PerMinute = tarifftext::individual(name, false);
    index.nev1Default = tarifftext::classDefault(name);
    index.nev1Area = tarifftext::area(name, false);
    index.nev1Band = tarifftext::area(name, true);

    // Node 0, the root for the empty prefix, must exist before any addChild call.
    index.nodes.emplace_back();
    const DijTetelek& list = m_snapshot.tetelek;
    // Entries are visited in ascending list position, so the areas and bands of each node stay
    // sorted, which the lower_bound in searchAreas needs.
    for (int32_t k = 0; k < int32_t(list.size()); ++k) {
        const Tdijtetel& e = list[k];
        if (e.Csoport != p.letter)
            continue;
        if (e.isNumber()) {
            // Only the first entry for a number is kept, and an empty number is not indexed.
            if (!e.Telszam.isEmpty() && !index.numbers.contains(e.Telszam))
                index.numbers.insert(e.Telszam, k);
            continue;
        }
        int32_t node = 0;
        for (QChar c : areaPrefix(e))
            node = addChild(index, node, c);
        Node& target = index.nodes[size_t(node)];
        // Band entries are kept whatever their fee; area entries without a fee never enter the
        // trie.
        if (!e.AlapTetel)
            target.bands.push_back(k);
        else if (e.Percdij != kNoFee)
            target.areas.push_back(k);
    }
    // Only nodes with bands get spans; their band lists are needed for this step only and are
    // released in finishSpans.
    for (Node& node : index.nodes) {
        if (!node.bands.empty())
            finishSpans(index, node);
    }
}

// Cuts the day (any text, in text order) at every Tol and Ig of the node's
// bands: on the points themselves and on the open spans between them the
// set of covering bands does not change, so each span keeps the first one.
void TariffEngine::finishSpans(SetIndex& index, Node& node)
{
    const DijTetelek& list = m_snapshot.tetelek;
    BandSpans spans;
    for (int32_t k : node.bands)
        spans.points.insert(spans.points.end(), {list[k].Tol, list[k].Ig});
    std::sort(spans.points.begin(), spans.points.end());
    spans.points.erase(std::unique(spans.points.begin(), spans.points.end()), spans.points.end());
    const size_t count = spans.points.size();
    // Slot 2i is the open span below point i, slot 2i+1 is the point itself, and the last slot is
    // the span above the last point; all start as kNone.
    spans.first.assign(2 * count + 1, kNone);
    for (int32_t k : node.bands) { // ascending: the first covering band is kept
        const QString& tol = list[k].Tol;
        const QString& ig = list[k].Ig;
        for (size_t i = 0; i < count; ++i) {
            const QString& point = spans.points[i];
            // The point itself, then the open span just above it.
            if (tol <= point && point <= ig)
                spans.first[2 * i + 1] = std::min(spans.first[2 * i + 1], k);
            // An open span between points i and i+1 lies inside a band exactly when the band
            // starts at or before point i and ends at or after point i+1, since both ends of every
            // band are points. Example: the band 08:00:00-12:59:59 with points 08:00:00, 12:00:00
            // and 12:59:59 fills slots 1 to 5.
            if (i + 1 < count && tol <= point && spans.points[i + 1] <= ig)
                spans.first[2 * i + 2] = std::min(spans.first[2 * i + 2], k);
        }
    }
    for (const QString& point : spans.points)
        spans.pointKeys.push_back(timeKey(point));
    // A single point not in hh:mm:ss form drops all keys, so firstCovering compares texts for this
    // node.
    if (std::find(spans.pointKeys.begin(), spans.pointKeys.end(), -1) != spans.pointKeys.end())
        spans.pointKeys.clear();
    node.bands.clear();
    node.bands.shrink_to_fit();
    node.spans = int32_t(index.spans.size());
    index.spans.push_back(std::move(spans));
}

void TariffEngine::searchAreas(const SetIndex& index, QStringView r, QStringView kezdido, int32_t& area,
                               int32_t& band) const
{
    // The path starts at the root and follows r character by character as far as the trie goes, so
    // it holds each matched prefix from shortest to longest.
    QVarLengthArray<int32_t, 32> path{0};
    int32_t node = 0;
    for (QChar c : r) {
        node = child(index.nodes[size_t(node)], c);
        if (node < 0)
            break;
        path.append(node);
    }
    // The first band in list order covering the start time ends the search ...
    band = kNone;
    // -2 marks the key as not yet read, because -1 is a valid timeKey result; the start time is
    // parsed only when some node on the path has bands.
    int32_t key = -2; // not read yet
    for (int32_t n : path) {
        const Node& at = index.nodes[size_t(n)];
        if (at.spans < 0)
            continue;
        if (key == -2)
            key = timeKey(kezdido);
        // Over all prefix lengths the lowest list position wins, so a band of a shorter prefix
        // beats one of a longer prefix that comes later in the list.
        band = std::min(band, index.spans[size_t(at.spans)].firstCovering(kezdido, key));
    }
    // ... and of the area entries before it, the last one counts.
    area = -1;
    for (int32_t n : path) {
        const std::vector<int32_t>& areas = index.nodes[size_t(n)].areas;
        // The node's largest area position below the band; with no band (kNone) that is its last
        // area. Example: nodes with areas {3, 10} and {7} and band 8 give 3 and 7, so area 7.
        const auto before = std::lower_bound(areas.begin(), areas.end(), band);
        if (before != areas.begin())
            area = std::max(area, *(before - 1));
    }
    if (band == kNone)
        band = -1;
}

TariffEngine::Price TariffEngine::priceInSet(const SetIndex& index, const TariffParameters& p,
                                             QStringView kezdido, double minutes, const QString& hivottszam,
                                             PricingTrace* trace) const
{
    Price result;
    const DijTetelek& list = m_snapshot.tetelek;
    // An individual number must equal the whole dialled number.
    if (!hivottszam.isEmpty() && !index.numbers.isEmpty()) {
        const auto found = index.numbers.constFind(hivottszam);
        if (found != index.numbers.cend()) {
            const Tdijtetel& e = list[*found];
            // A number entry with neither a flat sum nor a per-minute fee is passed over, and the
            // call goes on to class and area pricing.
            if (!(e.Egyosszegu == 0 && e.Percdij == kNoFee)) {
                // A nonzero flat sum wins over the per-minute fee; it is charged as is, without
                // minutes and, since this path returns early, without the set-up fee.
                const bool flat = e.Egyosszegu != 0;
                result.fee = flat ? e.Egyosszegu : minutes * e.Percdij;
                result.rate = flat ? e.Egyosszegu : e.Percdij;
                result.nev1 = flat ? &index.nev1Flat : &index.nev1PerMinute;
                result.nev2 = &m_entryNames[size_t(*found)];
                if (trace)
                    trace->individual = *found;
                return result;
            }
            if (trace)
                trace->skippedNumber = *found;
        }
    }

    const QStringView number(hivottszam);
    const bool numberBlank = isBlank(number);
    // International prefixes are tried first, long-distance ones only when none matched; a blank
    // number matches neither.
    const int i = numberBlank ? 0 : index.klf.matchLength(number);
    const int t = numberBlank || i > 0 ? 0 : index.tav.matchLength(number);
    QChar numberClass;
    QStringView r;
    if (i > 0) {
        numberClass = u'K';
        r = number.mid(i);
    } else if (t > 0) {
        numberClass = u'T';
        r = number.mid(t);
    } else if (number.size() == p.TELSZAMHOSSZ) {
        numberClass = u'H';
        r = p.HELYIKORZET;
    } else {
        if (trace)
            trace->stop = PricingTrace::Stop::Classification;
        return result;
    }
    if (trace)
        trace->prefix = number.left(std::max(i, t)).toString();

    const QString* nev2 = &kEmpty;
    double rate = kNoFee;
    if (numberClass == u'K') {
        // An international number to the home country drops the country code and goes on as
        // long-distance.
        if (r.startsWith(p.HELYIORSZAG)) {
            r = r.mid(p.HELYIORSZAG.size());
            numberClass = u'T';
        } else {
            const bool blank = isBlank(r);
            int g = 0;
            // The first foreign group whose country list matches gives the name and rate; when
            // none matches, the general foreign rate applies.
            while (g < 3 && (blank || index.kf[size_t(g)].matchLength(r) == 0))
                ++g;
            nev2 = g < 3 ? &tarifftext::kulfoldiCsoport(g + 1) : &tarifftext::kKulfoldiAlap;
            rate = g < 3 ? p.KfPERCDIJ[size_t(g)] : p.KlfPERCDIJ;
        }
    }
    if (numberClass == u'T') {
        const bool blank = isBlank(r);
        const auto in = [&](const PrefixList& items) { return !blank && items.matchLength(r) > 0; };
        // The order decides: a local area wins over free areas, free over mobile, mobile over the
        // distance groups.
        if (in(index.helyi)) {
            numberClass = u'H';
        } else if (in(index.djm)) {
            nev2 = &tarifftext::kDijmentes;
            rate = 0;
        } else if (in(index.mob)) {
            nev2 = &tarifftext::kMobil;
            rate = p.MobPERCDIJ;
        } else {
            int g = 0;
            while (g < 3 && !in(index.tv[size_t(g)]))
                ++g;
            nev2 = g < 3 ? &tarifftext::tavolsagiCsoport(g + 1) : &tarifftext::kTavolsagiAlap;
            rate = g < 3 ? p.TvPERCDIJ[size_t(g)] : p.TavPERCDIJ;
        }
    }
    if (numberClass == u'H') {
        rate = p.HlyPERCDIJ;
        nev2 = &tarifftext::kHelyi;
    }
    const QString* nev1 = &kEmpty;
    // The class rate gives a provisional fee; without a rate the class name is dropped as well.
    if (rate != kNoFee) {
        result.fee = minutes * rate;
        nev1 = &index.nev1Default;
    } else {
        nev2 = &kEmpty;
    }
    if (trace) {
        trace->numberClass = numberClass;
        trace->rest = r.toString();
        trace->className = *nev2;
        trace->classRate = rate;
    }

    int32_t area = -1;
    int32_t band = -1;
    searchAreas(index, r, kezdido, area, band);
    // A band with a fee wins; a band without one falls back to the last area entry before it,
    // which may be none.
    const int32_t chosen = band >= 0 && list[band].Percdij != kNoFee ? band : area;
    if (chosen >= 0) {
        const Tdijtetel& e = list[chosen];
        // The entry always has a fee here and replaces the class rate and fee: 2.5 minutes at rate
        // 12 give 30.
        result.fee = minutes * e.Percdij;
        rate = e.Percdij;
        nev1 = e.AlapTetel ? &index.nev1Area : &index.nev1Band;
        nev2 = &m_entryNames[size_t(chosen)];
    }
    if (trace) {
        trace->entry = chosen;
        trace->endingBand = chosen == band ? -1 : band;
    }
    // The set-up fee goes onto any priced call of this path: 30 with a set-up fee of 5 gives 35.
    if (rate != kNoFee && p.HivFelepDIJ != kNoFee) {
        result.fee = result.fee + p.HivFelepDIJ;
        if (trace)
            trace->setupFee = true;
    }
    result.rate = rate;
    result.nev1 = nev1;
    result.nev2 = nev2;
    return result;
}

TariffEngine::Price TariffEngine::price(QStringView eszk2, QStringView kezdido, QStringView hossz,
                                        const QString& hivottszam, PricingTrace* trace) const
{
    const int set = m_snapshot.setOfTrunk(eszk2);
    // The trace is reset first so that no field of an earlier call remains.
    if (trace) {
        *trace = PricingTrace();
        trace->set = set;
    }
    Price result;
    const std::optional<double> minutes = callMinutes(hossz);
    if (!minutes) {
        if (trace)
            trace->stop = PricingTrace::Stop::Duration;
    } else {
        if (trace)
            trace->minutes = *minutes;
        result = priceInSet(m_sets[size_t(set)], m_snapshot.sets[set], kezdido, *minutes, hivottszam, trace);
    }
    if (!result.priced()) {
        // A stop already recorded, for duration or classification, is kept; only otherwise is the
        // cause the missing fee.
        if (trace && trace->stop == PricingTrace::Stop::None)
            trace->stop = PricingTrace::Stop::NoFee;
        // Unpriced results get the engine's empty text instead of null pointers, so priceCall can
        // dereference both texts in every case.
        return {kNotPricedFee, kNoFee, &kEmpty, &kEmpty};
    }
    return result;
}

PricedCall TariffEngine::priceCall(const CallToPrice& call, PricingTrace* trace) const
{
    const Price p = price(call.eszk2, call.kezdido, call.hossz, call.hivottszam, trace);
    return {p.fee, p.rate, *p.nev1, *p.nev2};
}
