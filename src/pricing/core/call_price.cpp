/*
 * Turns a call's hh:mm:ss duration into minutes, builds a call's priced result and joins the
 * tariff texts a priced call carries. callMinutes reads each two-character part with partValue and
 * rejects anything outside a time of day.
 */
#include "pricing/core/call_price.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// One part of a duration read as the text utilities read an integer:
// optional leading blanks, an optional sign, digits; 0 for anything else.
int partValue(QStringView part)
{
    // Leading blanks are skipped, so " 5" reads as 5; an empty part or a sign alone gives 0.
    qsizetype i = 0;
    while (i < part.size() && part[i] == u' ')
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == u'+' || part[i] == u'-')) {
        negative = part[i] == u'-';
        ++i;
    }
    if (i == part.size())
        return 0;
    int value = 0;
    for (; i < part.size(); ++i) {
        const char16_t c = part[i].unicode();
        // Any other character, even a trailing blank, makes the whole part 0: "5 " reads as 0.
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

} // namespace

std::optional<double> callMinutes(QStringView duration)
{
    const int h = partValue(duration.mid(0, 2));
    const int m = partValue(duration.mid(3, 2));
    const int s = partValue(duration.mid(6, 2));
    // Unreadable parts that came out 0 still pass; only out-of-range numbers fail. Example:
    // "01:02:30" gives 1 × 60 + 2 + 30 / 60.0 = 62.5 minutes.
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return std::nullopt;
    return h * 60 + m + s / 60.0;
}

PricedCall PricedCall::of(double fee, double rate, const QString& nev1, const QString& nev2)
{
    // The default result drops the rate and texts, so an unpriced call equals PricedCall{}
    // whatever else was passed.
    if (fee == kNotPricedFee)
        return {};
    return {fee, rate, nev1, nev2};
}

namespace tarifftext {

QString individual(const QString& setName, bool flat)
{
    return setName + u" / Egyedi"_s + (flat ? u" fixdíj"_s : u" percdíj"_s);
}

QString classDefault(const QString& setName)
{
    return setName + u" / Alapbeállítás"_s;
}

QString area(const QString& setName, bool band)
{
    return setName + u" / Körzeti"_s + (band ? u" napszaki"_s : u" alapdíj"_s);
}

QString areaName(const QString& orszag, const QString& korzet)
{
    return (orszag.isEmpty() ? u"-"_s : orszag) + u'/' + korzet;
}

QString bandName(const QString& orszag, const QString& korzet, const QString& tol, const QString& ig)
{
    return areaName(orszag, korzet) + u'/' + tol.left(5) + u'-' + ig.left(5);
}

QString numberName(const QString& telszam)
{
    return telszam.left(20);
}

const QString& tavolsagiCsoport(int n)
{
    static const std::array<QString, 3> names{u"Távolsági 1.csop"_s, u"Távolsági 2.csop"_s,
                                              u"Távolsági 3.csop"_s};
    // n must be 1 to 3: group n's name sits at index n - 1.
    return names[size_t(n - 1)];
}

const QString& kulfoldiCsoport(int n)
{
    static const std::array<QString, 3> names{u"Külföldi 1.csop"_s, u"Külföldi 2.csop"_s,
                                              u"Külföldi 3.csop"_s};
    return names[size_t(n - 1)];
}

} // namespace tarifftext
