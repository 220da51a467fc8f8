#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The fee of a call that is not priced, as Forg.osszeg keeps it.
inline constexpr double kNotPricedFee = -999999;
// A fee or rate parameter (or a percdij) of -1: no fee is set.
inline constexpr double kNoFee = -1;

// The minutes of a call from its duration hh:mm:ss (hours, minutes and
// seconds at characters 1-2, 4-5 and 7-8, each read as an integer, anything
// else counting 0): h × 60 + m + s / 60, not rounded. Nothing when the
// duration is not a time of day (hours of 24 or more, minutes or seconds of
// 60 or more, a negative part): such a call cannot be priced.
std::optional<double> callMinutes(QStringView duration);

// The four columns of a call that pricing reads.
struct CallToPrice {
    QString eszk2;      // trunk line
    QString kezdido;    // start time hh:mm:ss
    QString hossz;      // duration hh:mm:ss
    QString hivottszam; // dialled number
};

// What pricing gives one call: the fee (kNotPricedFee when no tariff applies),
// the rate used and the two tariff texts.
struct PricedCall {
    double fee = kNotPricedFee;
    double rate = kNoFee;
    QString nev1;
    QString nev2;

    bool priced() const { return fee != kNotPricedFee; }
    bool operator==(const PricedCall&) const = default;

    // A call whose fee came out as kNotPricedFee carries no rate and no texts.
    static PricedCall of(double fee, double rate, const QString& nev1, const QString& nev2);
};

// The tariff texts a priced call carries. S is the set's name: "-" for the
// base set, the letter for a group.
namespace tarifftext {
QString individual(const QString& setName, bool flat); // "S / Egyedi fixdíj" / "S / Egyedi percdíj"
QString classDefault(const QString& setName);          // "S / Alapbeállítás"
QString area(const QString& setName, bool band);       // "S / Körzeti alapdíj" / "S / Körzeti napszaki"
// nev2 of an area entry: orszag (or "-") "/" korzet, and of a band also "/" tol-ig (hh:mm each).
QString areaName(const QString& orszag, const QString& korzet);
QString bandName(const QString& orszag, const QString& korzet, const QString& tol, const QString& ig);
// nev2 of an individual number: the number, at most 20 characters.
QString numberName(const QString& telszam);

// Class names (nev2 of a class default).
inline const QString kHelyi = QStringLiteral("Helyi díj");
inline const QString kDijmentes = QStringLiteral("Díjmentes");
inline const QString kMobil = QStringLiteral("Mobil díj");
inline const QString kTavolsagiAlap = QStringLiteral("Távolsági alapdíj");
inline const QString kKulfoldiAlap = QStringLiteral("Külföldi alapdíj");
// "Távolsági n.csop" and "Külföldi n.csop", n = 1 ... 3.
const QString& tavolsagiCsoport(int n);
const QString& kulfoldiCsoport(int n);
} // namespace tarifftext
