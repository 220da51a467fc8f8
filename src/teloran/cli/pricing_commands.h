#pragma once

#include "pricing/core/call_price.h"
#include "pricing/core/pricing_run.h"

#include <QString>
#include <QTextStream>

// The pricing from the command line, without a question: the selected calls
// are priced and "Összes tétel: n", "Díj számolva: m", "Nem sikerült: f" are
// printed. Exit 0 when the run went through (unpriced calls are a result),
// 1 when writing the fees stopped half-way (what was committed stays), 2 when
// the run could not start (installation, tariff tables or calls unreadable).
int runUnattendedPricing(const QString& mainIniFileName, const PricingSelection& selection, QTextStream& out,
                         QTextStream& err);

// Why one call costs what it costs: prices it against the installation's
// tariff without storing anything and prints the steps, one item per line.
// Exit 0 when the explanation was printed (priced or not), 2 when the tariff
// cannot be read.
int runExplainCall(const QString& mainIniFileName, const CallToPrice& call, QTextStream& out,
                   QTextStream& err);
