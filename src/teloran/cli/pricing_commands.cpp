/*
 * Command-line entry points for pricing calls and for explaining the price of one call. Both open
 * the context for the main user with the tariff parameters built on it, through
 * openPricingContext. Each returns one of the exit codes below. The pricing run goes prepare, then
 * execute, as the window does, but with a silent observer. It prints the summary lines whether or
 * not execution stopped.
 */
#include "teloran/cli/pricing_commands.h"

#include "common/core/messages.h"
#include "pricing/core/explain.h"
#include "pricing/core/fee_parameters.h"
#include "teloran/cli/command_line_context.h"

using namespace Qt::StringLiterals;

namespace {

// Only runUnattendedPricing returns kStopped; runExplainCall ends with kDone or kNotStarted.
constexpr int kDone = 0;
constexpr int kStopped = 1;
constexpr int kNotStarted = 2;

// The context with the tariff parameters built on it, as the window program
// has them after its start; nothing (the reason printed) when it cannot be had.
std::unique_ptr<TeloranContext> openPricingContext(const QString& mainIniFileName, QTextStream& err)
{
    auto context = openCommandLineContext(mainIniFileName, QString(), err);
    if (!context) {
        err << context.error() << Qt::endl;
        return nullptr;
    }
    // AlapdijOldalak builds the tariff parameters on the opened context; without them neither
    // command can price, so both then exit with kNotStarted.
    if (!AlapdijOldalak(**context, printingSink(err))) {
        err << u"A díjparaméterek nem olvashatók."_s << Qt::endl;
        return nullptr;
    }
    // The context is moved out of the Result so the caller alone owns it.
    return std::move(*context);
}

} // namespace

int runUnattendedPricing(const QString& mainIniFileName, const PricingSelection& selection, QTextStream& out,
                         QTextStream& err)
{
    const std::unique_ptr<TeloranContext> context = openPricingContext(mainIniFileName, err);
    if (!context)
        return kNotStarted;
    TeloranContext& c = *context;
    Dijszamolas run(c.dm(), *c.CegParameterek(), *c.DijParameterek());
    // The status texts are for a window's status line; nothing of them is printed.
    SilentObserver observer;
    // A failure of prepare ends the run before execute, hence kNotStarted.
    const Result<qint64> prepared = run.prepare(selection, observer);
    if (!prepared) {
        err << oneLine(prepared.error()) << Qt::endl;
        return kNotStarted;
    }
    const RunOutcome<PricingCounts> outcome = run.execute(observer);
    // The summary is printed before the failure check, so the counts reach standard output even
    // when writing stopped half-way.
    for (const QString& line : summaryLines(outcome.counts))
        out << line << Qt::endl;
    if (outcome.failed()) {
        err << oneLine(outcome.notice.text) << Qt::endl;
        return kStopped;
    }
    // Calls with a bad duration leave the exit code at kDone; they are only reported on standard
    // error.
    if (outcome.counts.badDuration)
        err << u"Hibás hívásidő (nem díjazható): "_s << outcome.counts.badDuration << u" tétel"_s << Qt::endl;
    return kDone;
}

int runExplainCall(const QString& mainIniFileName, const CallToPrice& call, QTextStream& out,
                   QTextStream& err)
{
    const std::unique_ptr<TeloranContext> context = openPricingContext(mainIniFileName, err);
    if (!context)
        return kNotStarted;
    TeloranContext& c = *context;
    const Result<PricingExplanation> explanation =
        explainCall(c.dm(), *c.CegParameterek(), *c.DijParameterek(), call);
    if (!explanation) {
        err << oneLine(explanation.error()) << Qt::endl;
        return kNotStarted;
    }
    for (const QString& line : explanationLines(*explanation))
        out << line << Qt::endl;
    return kDone;
}
