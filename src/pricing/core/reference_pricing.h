#pragma once

#include "pricing/core/call_price.h"
#include "pricing/core/tariff_list.h"

// HivasDija as a walk over the whole tariff list for every call: the plain
// statement of the pricing rules, kept as the reference the fast engine is
// checked against. Its cost grows with the number of tariff entries.
//
// Returns the fee (kNotPricedFee when no tariff applies) and sets the rate and
// the two tariff texts.
double HivasDija(const TariffSnapshot& tariff, const QString& eszk2, const QString& kezdido,
                 const QString& hossz, const QString& hivottszam, QString& nev2, QString& nev1, double& rate);

// The same as one value.
PricedCall priceLinearly(const TariffSnapshot& tariff, const CallToPrice& call);
