#pragma once

#include "common/core/result.h"
#include "pricing/core/call_price.h"
#include "pricing/core/tariff_engine.h"

#include <QStringList>

#include <optional>

class ParameterStore;
class Tdm1;

// Why one call costs what it costs: the call, the tariff set its trunk line
// chose, the steps of the pricing and the result, as the run would write it.
struct PricingExplanation {
    CallToPrice call;
    TariffParameters set;
    PricingTrace trace;
    PricedCall result;
    std::optional<Tdijtetel> individual;    // the number entry that priced the call
    std::optional<Tdijtetel> entry;         // the area or band entry that gave the fee
    std::optional<Tdijtetel> endingBand;    // a band without a fee that ended the area search
    std::optional<Tdijtetel> skippedNumber; // a number entry without any fee, passed over
};

// A call to explain when the command line leaves the start time or the
// duration out: noon, one minute (the fee is then the rate plus the set-up fee).
inline const QString kExplainStart = QStringLiteral("12:00:00");
inline const QString kExplainDuration = QStringLiteral("00:01:00");

PricingExplanation explainCall(const TariffEngine& engine, const CallToPrice& call);

// Reads the tariff as a run does (a missing group table counts as empty and
// is not created) and explains the call; nothing is written.
Result<PricingExplanation> explainCall(Tdm1& dm, const ParameterStore& cegParameterek,
                                       const ParameterStore& dijParameterek, const CallToPrice& call);

// The explanation one item per line, with Hungarian labels.
QStringList explanationLines(const PricingExplanation& explanation);

// A number as the explanation shows it: up to 15 significant digits, the
// decimal comma, no rounding beyond that.
QString feeText(double value);
