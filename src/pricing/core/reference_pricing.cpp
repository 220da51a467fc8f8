/*
 * Prices one call by walking the whole tariff snapshot. An individual number entry of the trunk's
 * set settles the call outright. Otherwise the dialled number is classed as foreign, long-distance
 * or local by its prefix or length, and the class gives a default rate and text. Area entries of
 * the set can then override that rate, and finally a set-up fee is added. priceLinearly returns
 * the same result as one PricedCall.
 */
#include "pricing/core/reference_pricing.h"

using namespace Qt::StringLiterals;

namespace {

// The first number entry of the set with exactly this number; an empty
// number has none.
const Tdijtetel* individualEntry(const TariffSnapshot& tariff, const QString& letter, const QString& number)
{
    if (number.isEmpty())
        return nullptr;
    for (const Tdijtetel& e : tariff.tetelek) {
        if (e.isNumber() && e.Csoport == letter && e.Telszam == number)
            return &e;
    }
    return nullptr;
}

} // namespace

double HivasDija(const TariffSnapshot& tariff, const QString& eszk2, const QString& kezdido,
                 const QString& hossz, const QString& hivottszam, QString& nev2, QString& nev1, double& rate)
{
    // Every early return leaves the rate at kNoFee and both texts empty, so values from an earlier
    // call never pass through.
    double fee = kNotPricedFee;
    rate = kNoFee;
    nev1.clear();
    nev2.clear();
    const std::optional<double> minutes = callMinutes(hossz);
    if (!minutes)
        return kNotPricedFee;

    const TariffParameters& p = tariff.sets[tariff.setOfTrunk(eszk2)];
    const QString s = p.name();

    // An individual number is final. One without any fee set (per-minute -1,
    // no flat fee) is priced like any other number.
    const Tdijtetel* number = individualEntry(tariff, p.letter, hivottszam);
    // This branch returns before the set-up fee is added. A flat fee of 500 stays 500 whatever the
    // duration; a per-minute 12 for 2.5 minutes gives 30.
    if (number && !(number->Egyosszegu == 0 && number->Percdij == kNoFee)) {
        nev2 = tarifftext::numberName(number->Telszam);
        const bool flat = number->Egyosszegu != 0;
        nev1 = tarifftext::individual(s, flat);
        rate = flat ? number->Egyosszegu : number->Percdij;
        return flat ? number->Egyosszegu : *minutes * number->Percdij;
    }

    // A number with neither prefix is local only if it has exactly the set's local length. Then r
    // is the home area code, so area entries can match against it.
    const int i = ElohivoHossz(p.KlfELOVALASZT, hivottszam);
    const int t = ElohivoHossz(p.TavELOVALASZT, hivottszam);
    QChar numberClass;
    QString r;
    if (i > 0) {
        numberClass = u'K';
        r = hivottszam.mid(i);
    } else if (t > 0) {
        numberClass = u'T';
        r = hivottszam.mid(t);
    } else if (hivottszam.size() == p.TELSZAMHOSSZ) {
        numberClass = u'H';
        r = p.HELYIKORZET;
    } else {
        return kNotPricedFee;
    }

    if (numberClass == u'K') {
        // A foreign number dialled with the home country code has that code stripped and is then
        // handled by the long-distance block below.
        if (r.startsWith(p.HELYIORSZAG)) {
            r = r.mid(p.HELYIORSZAG.size());
            numberClass = u'T';
        } else if (ListabanVan(r, p.KfORSZAGOK[0], tarifftext::kulfoldiCsoport(1), nev2)) {
            rate = p.KfPERCDIJ[0];
        } else if (ListabanVan(r, p.KfORSZAGOK[1], tarifftext::kulfoldiCsoport(2), nev2)) {
            rate = p.KfPERCDIJ[1];
        } else if (ListabanVan(r, p.KfORSZAGOK[2], tarifftext::kulfoldiCsoport(3), nev2)) {
            rate = p.KfPERCDIJ[2];
        } else {
            nev2 = tarifftext::kKulfoldiAlap;
            rate = p.KlfPERCDIJ;
        }
    }
    if (numberClass == u'T') {
        // A local area reached through the long-distance prefix is switched to local, and the H
        // block below sets its rate and text.
        if (ListabanVan(r, QString(p.HELYIKORZET + u',' + p.HlyKORZETEK), QString(), nev2)) {
            numberClass = u'H';
        } else if (ListabanVan(r, p.DjmKORZETEK, tarifftext::kDijmentes, nev2)) {
            rate = 0;
        } else if (ListabanVan(r, p.MobKORZETEK, tarifftext::kMobil, nev2)) {
            rate = p.MobPERCDIJ;
        } else if (ListabanVan(r, p.TvKORZETEK[0], tarifftext::tavolsagiCsoport(1), nev2)) {
            rate = p.TvPERCDIJ[0];
        } else if (ListabanVan(r, p.TvKORZETEK[1], tarifftext::tavolsagiCsoport(2), nev2)) {
            rate = p.TvPERCDIJ[1];
        } else if (ListabanVan(r, p.TvKORZETEK[2], tarifftext::tavolsagiCsoport(3), nev2)) {
            rate = p.TvPERCDIJ[2];
        } else {
            nev2 = tarifftext::kTavolsagiAlap;
            rate = p.TavPERCDIJ;
        }
    }
    if (numberClass == u'H') {
        rate = p.HlyPERCDIJ;
        nev2 = tarifftext::kHelyi;
    }
    // When no class rate applies, fee stays kNotPricedFee unless an area entry below supplies one.
    if (rate != kNoFee) {
        fee = *minutes * rate;
        nev1 = tarifftext::classDefault(s);
    } else {
        nev2.clear();
    }

    // Area entries override the class default, a later one an earlier one; the
    // first band that covers the start time ends the search.
    for (const Tdijtetel& e : tariff.tetelek) {
        if (e.isNumber() || e.Csoport != p.letter)
            continue;
        // An entry whose area is "0" matches on the country code alone.
        const QString prefix = e.Korzet == u"0"_s ? e.Orszag : e.Orszag + e.Korzet;
        if (!r.startsWith(prefix))
            continue;
        // Band entries count only when the start time lies within Tol..Ig, compared as text. Base
        // entries apply at any time.
        if (!e.AlapTetel && !(e.Tol <= kezdido && kezdido <= e.Ig))
            continue;
        if (e.Percdij != kNoFee) {
            fee = *minutes * e.Percdij;
            rate = e.Percdij;
            nev1 = tarifftext::area(s, !e.AlapTetel);
            nev2 = e.AlapTetel ? tarifftext::areaName(e.Orszag, e.Korzet)
                               : tarifftext::bandName(e.Orszag, e.Korzet, e.Tol, e.Ig);
        }
        // The first covering band stops the walk even when its rate is kNoFee. Base entries let
        // the walk continue, so a later one can override them.
        if (!e.AlapTetel)
            break;
    }

    // For example, 2.5 minutes at 10 gives 25, and a set-up fee of 5 makes 30. An unpriced call
    // gets no set-up fee.
    if (rate != kNoFee && p.HivFelepDIJ != kNoFee)
        fee = fee + p.HivFelepDIJ;
    return fee;
}

PricedCall priceLinearly(const TariffSnapshot& tariff, const CallToPrice& call)
{
    QString nev1;
    QString nev2;
    double rate = kNoFee;
    const double fee =
        HivasDija(tariff, call.eszk2, call.kezdido, call.hossz, call.hivottszam, nev2, nev1, rate);
    return PricedCall::of(fee, rate, nev1, nev2);
}
