#include "pricing/core/pricing_run.h"

#include "app/core/data_module.h"
#include "pricing/core/call_reader.h"
#include "pricing/core/tariff_engine.h"
#include "pricing/core/tariff_list.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {

// Progress is shown on calls 1, 51, 101, ...
constexpr qint64 kProgressEvery = 50;

// The outgoing external calls with a duration in the date range, in the
// order of their keys: the order the run writes them in. (In what order the
// calls are priced has no effect: every one is priced on its own, and all of
// them before the first is written. Sorting by date and time instead would
// cost the database more than the pricing does.)
QString selectionSql(const SqlDialect& dialect, bool onlyNew, bool embedded)
{
    // The embedded database also names each row's own number, by which the
    // run writes it back.
    return u"select ID, hivottszam, hossz, kezdido, eszk2"_s + (embedded ? u", rowid"_s : QString()) +
           u" from Forg where irany = 'O' and "_s +
           dialect.isFalse(u"belso"_s) + u" and hossz <> '00:00:00' and kezdnap >= ? and kezdnap <= ?"_s +
           (onlyNew ? u" and osszeg = -999999"_s : QString()) + u" order by ID"_s;
}

// A call that is not priced is written with no rate and no texts.
constexpr double kNoRate = 0;

} // namespace

QStringList summaryLines(const PricingCounts& counts)
{
    return {u"Összes tétel: "_s + QString::number(counts.total),
            u"Díj számolva: "_s + QString::number(counts.priced),
            u"Nem sikerült: "_s + QString::number(counts.failed)};
}

Dijszamolas::Dijszamolas(Tdm1& dm, const ParameterStore& cegParameterek, const ParameterStore& dijParameterek)
    : m_dm(dm), m_ceg(cegParameterek), m_dij(dijParameterek)
{
}

Dijszamolas::~Dijszamolas() = default;

Result<qint64> Dijszamolas::prepare(const PricingSelection& selection, RunObserver& observer)
{
    m_prepared = false;
    m_rows.clear();
    m_counts = {};
    observer.status(u"Díjtáblázat beolvasása ..."_s);
    auto snapshot = readTariffSnapshot(m_dm, m_ceg, m_dij);
    if (!snapshot) {
        observer.status(QString());
        return Failure(u"A díjtáblázat nem olvasható, a díjszámolás nem indul:;"_s + snapshot.error());
    }
    m_engine = std::make_unique<TariffEngine>(std::move(*snapshot));
    if (auto selected = selectAndPrice(selection); !selected) {
        m_rows.clear();
        observer.status(QString());
        return Failure(u"A hívások nem olvashatók, a díjszámolás nem indul:;"_s + selected.error());
    }
    observer.status(QString());
    m_prepared = true;
    return m_counts.total;
}

Result<> Dijszamolas::selectAndPrice(const PricingSelection& selection)
{
    auto db = m_dm.acAdatok();
    if (!db)
        return Failure(db.error());
    // Every selected call is read and priced before anything is written.
    const bool embedded = m_dm.databaseType() == DatabaseType::DBase;
    return readSelectedCalls(*db, m_dm.databaseType(), selectionSql(m_dm.dialect(), selection.onlyNew, embedded),
                             {selection.tol, selection.ig}, [this](const SelectedCall& call) {
                                 const TariffEngine::Price price =
                                     m_engine->price(call.eszk2, call.kezdido, call.hossz, call.hivottszam);
                                 if (price.priced()) {
                                     m_rows.append(call.id, call.rowid, price.fee, price.rate, price.nev1, price.nev2);
                                     ++m_counts.priced;
                                 } else {
                                     m_rows.append(call.id, call.rowid, kNotPricedFee, kNoRate, price.nev1, price.nev2);
                                     ++m_counts.failed;
                                     if (!callMinutes(call.hossz))
                                         ++m_counts.badDuration;
                                 }
                                 ++m_counts.total;
                             });
}

RunOutcome<PricingCounts> Dijszamolas::execute(RunObserver& observer)
{
    RunOutcome<PricingCounts> outcome;
    if (!m_prepared) {
        outcome.status = RunStatus::Failed;
        outcome.notice = {u"A díjszámolás nincs előkészítve."_s, u'B'};
        return outcome;
    }
    m_prepared = false;
    qint64 committed = 0;
    const Result<> written = writeAll(observer, committed);
    if (!written) {
        // What was committed stays priced; the counts say how far it got.
        PricingCounts done;
        const std::vector<qsizetype> order = m_rows.keyOrder();
        for (qint64 n = 0; n < committed; ++n) {
            const bool priced = m_rows.osszeg(order[size_t(n)]) != kNotPricedFee;
            ++(priced ? done.priced : done.failed);
        }
        done.total = committed;
        outcome.status = RunStatus::Failed;
        outcome.counts = done;
        outcome.notice = {u"A díjak írása megszakadt, "_s + QString::number(committed) +
                              u" tétel készült el:;"_s + written.error(),
                          u'H'};
    } else {
        outcome.status = m_counts.total == 0 ? RunStatus::NothingToDo : RunStatus::Done;
        outcome.counts = m_counts;
        outcome.notice = {summaryLines(m_counts).join(u';'), u'I'};
    }
    m_rows.clear();
    m_engine.reset();
    return outcome;
}

Result<> Dijszamolas::writeAll(RunObserver& observer, qint64& committed)
{
    auto db = m_dm.acAdatok();
    if (!db)
        return Failure(db.error());
    const qint64 total = m_rows.size();
    std::unique_ptr<FeeWriter> writer = makeFeeWriter(*db, m_dm.databaseType(), m_rows);
    const std::vector<qsizetype> order = m_rows.keyOrder();
    qint64 n = 0;
    while (n < total) {
        const qint64 end = std::min(total, n + m_batchRows);
        if (!db->transaction())
            return Failure(db->lastError().text());
        Result<> batch;
        for (; n < end && batch; ++n) {
            if (n % kProgressEvery == 0)
                observer.status(u"Tételek díjazása - "_s + QString::number(n + 1) + u" --> "_s +
                                QString::number(total));
            batch = writer->add(order[size_t(n)]);
        }
        if (batch)
            batch = writer->flush();
        if (!batch || !db->commit()) {
            const QString error = batch ? db->lastError().text() : batch.error();
            db->rollback();
            return Failure(error);
        }
        committed = end;
    }
    return {};
}

RunOutcome<PricingCounts> Dijszamolas::run(const PricingSelection& selection, RunObserver& observer)
{
    const Result<qint64> prepared = prepare(selection, observer);
    if (!prepared) {
        RunOutcome<PricingCounts> outcome;
        outcome.status = RunStatus::Failed;
        outcome.notice = {prepared.error(), u'H'};
        return outcome;
    }
    return execute(observer);
}
