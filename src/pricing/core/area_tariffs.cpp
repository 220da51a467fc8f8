/*
 * Reads and writes the area tariffs in Dijak1 and their time bands in Dijak3 for one group letter.
 * Each statement is first passed through TablaNevCsoport with that letter. Each method gets the
 * connection from the data module and runs a prepared statement with named binds. Failures come
 * back as the driver's error text. An area's ID is its area code joined to its country code, and a
 * band's Kulcs is the ID, a dash and the band's start.
 */
#include "pricing/core/area_tariffs.h"

#include "app/core/data_module.h"
#include "app/core/transaction.h"
#include "pricing/core/table_names.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

std::unexpected<QString> queryFailure(const QSqlQuery& query)
{
    // The driver's error text becomes the failure passed back to the callers.
    return Failure(query.lastError().text());
}

using Binds = QList<std::pair<QString, QVariant>>;

// An empty text is stored as one, never as a missing value.
QString text(const QString& value)
{
    // A null QString would be bound as NULL; the empty string is bound in its place.
    return value.isNull() ? u""_s : value;
}

Result<QSqlQuery> run(QSqlDatabase db, const QString& sql, const Binds& binds)
{
    QSqlQuery query(db);
    // Forward-only is enough, because every result is read once, from start to end.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return queryFailure(query);
    for (const auto& [name, value] : binds)
        query.bindValue(name, value);
    if (!query.exec())
        return queryFailure(query);
    return query;
}

} // namespace

QString areaId(const QString& korzet, const QString& orszag)
{
    // For example, area code "1" with country code "36" gives the ID "136".
    return korzet + orszag;
}

QString bandKey(const QString& id, const QString& tol)
{
    // For example, ID "136" with start T gives the key "136-T", the form copyArea also builds in
    // SQL.
    return id + u'-' + tol;
}

AreaTariffs::AreaTariffs(Tdm1& dm, const QString& groupLetter) : m_dm(dm), m_group(groupLetter) {}

QString AreaTariffs::mapped(const QString& sql) const
{
    // Every statement is mapped before it runs, so the queries read and write the tables of this
    // group.
    return TablaNevCsoport(sql, m_group);
}

Result<QSqlDatabase> AreaTariffs::database() const
{
    return m_dm.acAdatok();
}

Result<QList<AreaRow>> AreaTariffs::areas() const
{
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    auto query = run(
        *db, mapped(u"select ID, korzet, orszag, percdij, varos from Dijak1 order by korzet, orszag, ID"_s),
        {});
    if (!query)
        return std::unexpected(query.error());
    QList<AreaRow> rows;
    while (query->next()) {
        rows.append({query->value(0).toString(), query->value(1).toString(), query->value(2).toString(),
                     query->value(3).toDouble(), query->value(4).toString()});
    }
    return rows;
}

Result<bool> AreaTariffs::areaExists(const QString& id) const
{
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    auto query = run(*db, mapped(u"select count(*) from Dijak1 where ID = :id"_s), {{u":id"_s, id}});
    if (!query)
        return std::unexpected(query.error());
    // An empty result counts as no such area.
    return query->next() && query->value(0).toInt() > 0;
}

Result<std::optional<QString>> AreaTariffs::newAreaFault(const QString& korzet, const QString& orszag) const
{
    // An empty area code is refused before any lookup. The inner optional carries the message for
    // the user, an empty optional means the area may be added, and the outer error is a database
    // failure.
    if (korzet.isEmpty())
        return std::optional<QString>(u"A körzetszám kötelezően kitöltendő."_s);
    auto exists = areaExists(areaId(korzet, orszag));
    if (!exists)
        return std::unexpected(exists.error());
    if (*exists)
        return std::optional<QString>(u"Ilyen körzetszám és országkód már létezik."_s);
    return std::optional<QString>();
}

Result<> AreaTariffs::addArea(const AreaRow& area)
{
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    auto query = run(*db,
                     mapped(u"insert into Dijak1 (ID, korzet, orszag, percdij, varos) "
                            u"values (:id, :korzet, :orszag, :percdij, :varos)"_s),
                     {{u":id"_s, text(area.id)},
                      {u":korzet"_s, text(area.korzet)},
                      {u":orszag"_s, text(area.orszag)},
                      {u":percdij"_s, area.percdij},
                      {u":varos"_s, text(area.varos)}});
    if (!query)
        return std::unexpected(query.error());
    return {};
}

Result<> AreaTariffs::changeArea(const QString& id, double percdij, const QString& varos)
{
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    auto query = run(*db, mapped(u"update Dijak1 set percdij = :percdij, varos = :varos where ID = :id"_s),
                     {{u":percdij"_s, percdij}, {u":varos"_s, text(varos)}, {u":id"_s, id}});
    if (!query)
        return std::unexpected(query.error());
    return {};
}

Result<> AreaTariffs::copyArea(const QString& fromId, const AreaRow& area)
{
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    const SqlDialect& dialect = m_dm.dialect();
    // The new ID is a bound text; the servers that type their parameters
    // are told it is one, so that it joins the start time as text.
    const QString asText = dialect.columnType(ColumnKind::Text, 20);
    // The copied bands get keys of the same shape as bandKey: the new ID, a dash, and each row's
    // Tol.
    const QString newKey = dialect.concat({u"cast(:key as "_s + asText + u')', u"'-'"_s, u"Tol"_s});
    const QString copyBands =
        u"insert into Dijak3 (ID, Tol, Ig, Szin, Percdij, Kulcs) select cast(:id as "_s + asText +
        u"), Tol, Ig, Szin, Percdij, "_s + newKey + u" from Dijak3 where ID = :old"_s;
    // The bands are copied first and the area row is inserted after them, both inside
    // inTransaction.
    return inTransaction(*db, [&]() -> Result<> {
        auto copied =
            run(*db, mapped(copyBands), {{u":id"_s, area.id}, {u":key"_s, area.id}, {u":old"_s, fromId}});
        if (!copied)
            return std::unexpected(copied.error());
        return addArea(area);
    });
}

Result<> AreaTariffs::deleteArea(const QString& id)
{
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    return inTransaction(*db, [&]() -> Result<> {
        // An area's bands are deleted before the area itself, and the loop stops at the first
        // failing statement.
        for (const QString& sql :
             {u"delete from Dijak3 where ID = :id"_s, u"delete from Dijak1 where ID = :id"_s}) {
            if (auto done = run(*db, mapped(sql), {{u":id"_s, id}}); !done)
                return std::unexpected(done.error());
        }
        return {};
    });
}

Result<QList<BandRow>> AreaTariffs::bands(const QString& id) const
{
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    auto query = run(
        *db, mapped(u"select ID, Tol, Ig, Szin, Percdij, Kulcs from Dijak3 where ID = :id order by Tol"_s),
        {{u":id"_s, id}});
    if (!query)
        return std::unexpected(query.error());
    QList<BandRow> rows;
    while (query->next()) {
        rows.append({query->value(0).toString(), query->value(1).toString(), query->value(2).toString(),
                     query->value(3).toString(), query->value(4).toDouble(), query->value(5).toString()});
    }
    return rows;
}

Result<> AreaTariffs::addBand(const BandRow& band)
{
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    auto query = run(*db,
                     mapped(u"insert into Dijak3 (ID, Tol, Ig, Szin, Percdij, Kulcs) "
                            u"values (:id, :tol, :ig, :szin, :percdij, :kulcs)"_s),
                     {{u":id"_s, band.id},
                      {u":tol"_s, band.tol},
                      {u":ig"_s, band.ig},
                      {u":szin"_s, band.szin},
                      {u":percdij"_s, band.percdij},
                      {u":kulcs"_s, band.kulcs}});
    if (!query)
        return std::unexpected(query.error());
    return {};
}

Result<> AreaTariffs::changeBandFee(const QString& kulcs, double percdij)
{
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    // A band is found by its Kulcs alone, which already contains the area ID.
    auto query = run(*db, mapped(u"update Dijak3 set Percdij = :percdij where Kulcs = :kulcs"_s),
                     {{u":percdij"_s, percdij}, {u":kulcs"_s, kulcs}});
    if (!query)
        return std::unexpected(query.error());
    return {};
}

Result<> AreaTariffs::deleteBand(const QString& kulcs)
{
    auto db = database();
    if (!db)
        return std::unexpected(db.error());
    auto query = run(*db, mapped(u"delete from Dijak3 where Kulcs = :kulcs"_s), {{u":kulcs"_s, kulcs}});
    if (!query)
        return std::unexpected(query.error());
    return {};
}
