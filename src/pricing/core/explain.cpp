/*
 * Explains how one call is priced, as lines of text. explainCall prices the call with a trace,
 * then resolves the trace's set index and entry indices into copies of the set and entries;
 * explanationLines writes the call's data, the path pricing took, and either the fee and texts or
 * the reason no fee was given. The database overload builds its own engine from a fresh snapshot.
 */
#include "pricing/core/explain.h"

#include "app/core/data_module.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<Tdijtetel> entryAt(const TariffEngine& engine, int index)
{
    // A negative index in the trace means pricing did not reach that entry.
    if (index < 0)
        return std::nullopt;
    return engine.snapshot().tetelek[index];
}

QString setText(const TariffParameters& set)
{
    // An empty letter is the base set.
    if (set.letter.isEmpty())
        return u"- (alapértelmezett)"_s;
    return u'"' + set.letter + u"\" csoport"_s + (set.MEGNEV.isEmpty() ? QString() : u" - "_s + set.MEGNEV);
}

QString className(QChar numberClass)
{
    // Any class other than K or T is shown as local.
    switch (numberClass.unicode()) {
    case u'K':
        return u"külföldi (K)"_s;
    case u'T':
        return u"távolsági (T)"_s;
    default:
        return u"helyi (H)"_s;
    }
}

QString rateText(double rate)
{
    return rate == kNoFee ? u"nincs megadva (-1)"_s : feeText(rate);
}

QString entryText(const Tdijtetel& e)
{
    const QString fee = u", percdíj "_s + rateText(e.Percdij);
    // Area entries show only their country/area name; band entries add the band name and the full
    // start and end times.
    if (e.AlapTetel)
        return u"körzet "_s + tarifftext::areaName(e.Orszag, e.Korzet) + fee;
    return u"napszak "_s + tarifftext::bandName(e.Orszag, e.Korzet, e.Tol, e.Ig) + u" ("_s + e.Tol +
           u" - "_s + e.Ig + u')' + fee;
}

QString stopText(const PricingExplanation& x)
{
    const TariffParameters& p = x.set;
    switch (x.trace.stop) {
    // One text per way pricing can stop; None gives an empty text.
    case PricingTrace::Stop::Duration:
        return u"a hívás hossza ("_s + x.call.hossz +
               u") nem időtartam (óra 0-23, perc és másodperc 0-59), a hívás nem díjazható"_s;
    case PricingTrace::Stop::Classification:
        return u"a szám nem kezdődik külföldi ("_s + p.KlfELOVALASZT + u") vagy távolsági ("_s +
               p.TavELOVALASZT + u") előhívóval, és nem helyi szám ("_s + QString::number(p.TELSZAMHOSSZ) +
               u" jegyű), a hívás nem osztályozható"_s;
    case PricingTrace::Stop::NoFee:
        return u"az osztálynak nincs díja, és körzeti tétel sem ad díjat"_s +
               (x.endingBand ? u" (a keresést lezáró napszaknak sincs díja)"_s : QString());
    case PricingTrace::Stop::None:
        break;
    }
    return QString();
}

} // namespace

QString feeText(double value)
{
    // Up to 15 significant digits with a decimal comma: 12.5 becomes "12,5", 2 stays "2".
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

PricingExplanation explainCall(const TariffEngine& engine, const CallToPrice& call)
{
    PricingExplanation x;
    x.call = call;
    x.result = engine.priceCall(call, &x.trace);
    x.set = engine.snapshot().sets[x.trace.set];
    x.individual = entryAt(engine, x.trace.individual);
    x.entry = entryAt(engine, x.trace.entry);
    x.endingBand = entryAt(engine, x.trace.endingBand);
    x.skippedNumber = entryAt(engine, x.trace.skippedNumber);
    return x;
}

Result<PricingExplanation> explainCall(Tdm1& dm, const ParameterStore& cegParameterek,
                                       const ParameterStore& dijParameterek, const CallToPrice& call)
{
    // Missing group tables read as empty, so a set whose tables do not exist can still be
    // explained.
    auto snapshot = readTariffSnapshot(dm, cegParameterek, dijParameterek, MissingGroupTables::ReadAsEmpty);
    if (!snapshot)
        return Failure(u"A díjtáblázat nem olvasható:;"_s + snapshot.error());
    const TariffEngine engine(std::move(*snapshot));
    return explainCall(engine, call);
}

QStringList explanationLines(const PricingExplanation& x)
{
    const PricingTrace& t = x.trace;
    QStringList lines{
        u"Hívott szám: "_s + x.call.hivottszam,
        u"Fővonal: "_s + (x.call.eszk2.isEmpty() ? u"(nincs)"_s : x.call.eszk2),
        u"Kezdés: "_s + x.call.kezdido,
        u"Hossz: "_s + x.call.hossz +
            (t.stop == PricingTrace::Stop::Duration ? QString() : u" ("_s + feeText(t.minutes) + u" perc)"_s),
        u"Díjcsomag: "_s + setText(x.set)};
    if (x.skippedNumber)
        lines.append(u"Egyedi szám díj nélkül (kihagyva): "_s + x.skippedNumber->Telszam);
    // An individual number stands in for the class path; class, prefix and area lines appear only
    // when pricing got past both the duration and the classification.
    if (x.individual) {
        const bool flat = x.individual->Egyosszegu != 0;
        lines.append(u"Egyedi szám: "_s + x.individual->Telszam +
                     (flat ? u", egyösszegű díj "_s + feeText(x.individual->Egyosszegu)
                           : u", percdíj "_s + feeText(x.individual->Percdij)));
    } else if (t.stop != PricingTrace::Stop::Duration && t.stop != PricingTrace::Stop::Classification) {
        lines.append(u"Osztály: "_s + className(t.numberClass));
        if (!t.prefix.isEmpty())
            lines.append(u"Előhívó: "_s + t.prefix);
        lines.append(u"Szám maradéka: "_s + t.rest);
        lines.append(u"Osztály díja: "_s + (t.classRate == kNoFee
                                                ? u"nincs megadva (-1)"_s
                                                : t.className + u", percdíj "_s + feeText(t.classRate)));
        lines.append(u"Körzeti tétel: "_s + (x.entry ? entryText(*x.entry) : u"nincs"_s));
        if (x.endingBand)
            lines.append(u"A keresést lezáró napszak: "_s + entryText(*x.endingBand));
    }
    if (!x.result.priced()) {
        lines.append(u"Nem díjazható: "_s + stopText(x));
        return lines;
    }
    // An individual entry with a nonzero Egyosszegu is labelled as a flat fee rather than a
    // per-minute rate.
    const bool flat = x.individual && x.individual->Egyosszegu != 0;
    lines.append((flat ? u"Egyösszegű díj: "_s : u"Percdíj: "_s) + feeText(x.result.rate));
    if (!x.individual)
        lines.append(u"Felépítési díj: "_s + (t.setupFee ? feeText(x.set.HivFelepDIJ) : u"nincs"_s));
    lines.append(u"Díj: "_s + feeText(x.result.fee));
    lines.append(u"nev1: "_s + x.result.nev1);
    lines.append(u"nev2: "_s + x.result.nev2);
    return lines;
}
