#include "teloran/cli/pricing_commands.h"

#include "pricing/core/explain.h"
#include "pricing/core/fee_parameters.h"
#include "teloran/cli/command_line_context.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kDone = 0;
constexpr int kStopped = 1;
constexpr int kNotStarted = 2;

QString oneLine(QString text)
{
    return text.replace(u';', u' ').simplified();
}

// The context with the tariff parameters built on it, as the window program
// has them after its start.
Result<std::unique_ptr<TeloranContext>> openPricingContext(const QString& mainIniFileName, QTextStream& err)
{
    auto context = openCommandLineContext(mainIniFileName, QString(), err);
    if (!context)
        return context;
    if (!AlapdijOldalak(**context, printingSink(err)))
        return Failure(u"A díjparaméterek nem olvashatók."_s);
    return context;
}

} // namespace

int runUnattendedPricing(const QString& mainIniFileName, const PricingSelection& selection, QTextStream& out,
                         QTextStream& err)
{
    const auto context = openPricingContext(mainIniFileName, err);
    if (!context) {
        err << context.error() << Qt::endl;
        return kNotStarted;
    }
    TeloranContext& c = **context;
    Dijszamolas run(c.dm(), *c.CegParameterek(), *c.DijParameterek());
    // The status texts are for a window's status line; nothing of them is printed.
    SilentObserver observer;
    const Result<qint64> prepared = run.prepare(selection, observer);
    if (!prepared) {
        err << oneLine(prepared.error()) << Qt::endl;
        return kNotStarted;
    }
    const RunOutcome<PricingCounts> outcome = run.execute(observer);
    for (const QString& line : summaryLines(outcome.counts))
        out << line << Qt::endl;
    if (outcome.failed()) {
        err << oneLine(outcome.notice.text) << Qt::endl;
        return kStopped;
    }
    if (outcome.counts.badDuration)
        err << u"Hibás hívásidő (nem díjazható): "_s << outcome.counts.badDuration << u" tétel"_s << Qt::endl;
    return kDone;
}

int runExplainCall(const QString& mainIniFileName, const CallToPrice& call, QTextStream& out,
                   QTextStream& err)
{
    const auto context = openPricingContext(mainIniFileName, err);
    if (!context) {
        err << context.error() << Qt::endl;
        return kNotStarted;
    }
    TeloranContext& c = **context;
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
