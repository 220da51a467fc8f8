#pragma once

#include "common/core/outcome.h"
#include "common/core/result.h"
#include "pricing/core/fee_writer.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>

class ParameterStore;
class TariffEngine;
class Tdm1;

// Which calls a run prices: the outgoing external calls with a duration,
// dated tol to ig (yyyy.mm.dd compared as text; "0000.00.00" and
// "9999.99.99" are the open ends), only those not yet priced ("Csak új
// tételek") or all of them ("Minden tétel").
struct PricingSelection {
    QString tol = QStringLiteral("0000.00.00");
    QString ig = QStringLiteral("9999.99.99");
    bool onlyNew = true;
};

struct PricingCounts {
    qint64 total = 0;       // calls selected (and written, when the run went through)
    qint64 priced = 0;      // of them priced
    qint64 failed = 0;      // of them not priced ("Nem sikerült")
    qint64 badDuration = 0; // of the failed ones: a duration that is not a time of day

    bool operator==(const PricingCounts&) const = default;
};

// "Összes tétel: n", "Díj számolva: m", "Nem sikerült: f".
QStringList summaryLines(const PricingCounts& counts);

// The fee calculation run (Dijszamolas): prices the selected calls of Forg
// and writes each call's fee, rate and tariff texts.
//
// prepare() reads the tariff of every set in use once, selects the calls and
// prices them in memory; nothing is written yet, so a caller can ask "Tételek
// száma: n;Indulhat a feltöltés?" and drop the run. execute() then writes
// exactly those calls (the selection is fixed before the first update, so
// writing the fee cannot change what is selected), all values bound,
// committed in batches: a run that stops half-way leaves every call either
// priced or as it was, and the next run goes on with the rest.
class Dijszamolas {
public:
    Dijszamolas(Tdm1& dm, const ParameterStore& cegParameterek, const ParameterStore& dijParameterek);
    ~Dijszamolas();

    // Calls per commit: few commits, since each one waits for the disk.
    static constexpr qint64 kBatchRows = 20000;
    void setBatchRows(qint64 rows) { m_batchRows = std::max<qint64>(1, rows); }

    // Steps before the question: the tariff, the selection and the prices.
    // Returns the number of calls selected; fails, with nothing changed, when
    // the tariff or the calls cannot be read.
    Result<qint64> prepare(const PricingSelection& selection, RunObserver& observer);
    // Writes the prepared calls, reporting "Tételek díjazása - n --> total"
    // on calls 1, 51, 101, ...; the outcome's notice is the summary (kind I)
    // or what stopped the writing (kind H).
    RunOutcome<PricingCounts> execute(RunObserver& observer);

    // prepare() and execute() without a question between them: the
    // automatic run after an import and the command line.
    RunOutcome<PricingCounts> run(const PricingSelection& selection, RunObserver& observer);

private:
    Result<> selectAndPrice(const PricingSelection& selection);
    Result<> writeAll(RunObserver& observer, qint64& committed);

    Tdm1& m_dm;
    const ParameterStore& m_ceg;
    const ParameterStore& m_dij;
    std::unique_ptr<TariffEngine> m_engine;
    PricedRows m_rows;
    PricingCounts m_counts;
    qint64 m_batchRows = kBatchRows;
    bool m_prepared = false;
};
