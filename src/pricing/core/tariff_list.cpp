/*
 * Reads the tariff sets' parameters and, per set letter, the area, band and number tables from the
 * database, then flattens them into one entry list whose order the pricing later relies on.
 * readTariffSnapshot drives it: the parameters first, then each set's tables (created, or read as
 * empty, when a group lacks them), then buildDijTetelek. Letters and tables are kept as parallel
 * lists, index for index.
 */
#include "pricing/core/tariff_list.h"

#include "app/core/data_module.h"
#include "app/core/schema.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

const QString Tdijtetel::kNumberKorzet = u"EGYEZŐ LEGYEN"_s;
const QString Tdijtetel::kNumberOrszag = u"DÍJAZÁSKOR NEHOGY"_s;

namespace {

// Table number 1 holds areas, 2 numbers and 3 bands, as readTariffTables uses them; the query is
// forward-only because the rows are read once, in order.
Result<QSqlQuery> selectAll(QSqlDatabase db, const QString& columns, int table, const QString& letter)
{
    const QString name = tariffTableName(table, letter);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(u"select "_s + columns + u" from "_s + name))
        return Failure(u"A(z) "_s + name + u" tábla nem olvasható:;"_s + query.lastError().text());
    return query;
}

QString text(const QSqlQuery& query, int column)
{
    return query.value(column).toString();
}

double number(const QSqlQuery& query, int column)
{
    return query.value(column).toDouble();
}

// All three tables of the group exist.
bool hasGroupTables(QSqlDatabase db, const QString& letter)
{
    // Names are compared without regard to case, so a listed "dijak1a" counts for "Dijak1A".
    const QStringList tables = db.tables();
    for (int n = 1; n <= 3; ++n) {
        const QString name = tariffTableName(n, letter);
        const bool found = std::any_of(tables.begin(), tables.end(), [&](const QString& table) {
            return table.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            return false;
    }
    return true;
}

} // namespace

// letters must have an entry for every index of tables. Within each set, every area is followed by
// its bands, and all sets' number entries come after all area entries.
DijTetelek buildDijTetelek(const QStringList& letters, const QList<TariffTables>& tables)
{
    DijTetelek list;
    for (qsizetype s = 0; s < tables.size(); ++s) {
        // The bands of each area in the order the table returned them: one
        // read of the band table instead of one query per area row.
        QHash<QString, QList<const TariffTables::Band*>> bandsOfArea;
        // Bands whose ID matches no area never enter the list, and an area ID that repeats gets
        // the same bands after each of its rows.
        for (const TariffTables::Band& band : tables[s].bands)
            bandsOfArea[band.id].append(&band);
        for (const TariffTables::Area& area : tables[s].areas) {
            // The area row itself is the base entry: no number, no times and no flat sum.
            list.append({letters[s], area.korzet, QString(), area.orszag, QString(), QString(), area.percdij,
                         0, true});
            for (const TariffTables::Band* band : bandsOfArea.value(area.id))
                list.append({letters[s], area.korzet, QString(), area.orszag, band->tol, band->ig,
                             band->percdij, 0, false});
        }
    }
    for (qsizetype s = 0; s < tables.size(); ++s) {
        // Number entries carry the fixed Korzet and Orszag texts in place of an area, and may
        // carry a flat sum.
        for (const TariffTables::Number& n : tables[s].numbers)
            list.append({letters[s], Tdijtetel::kNumberKorzet, n.telszam, Tdijtetel::kNumberOrszag, QString(),
                         QString(), n.percdij, n.egyosszegu, false});
    }
    return list;
}

Result<TariffTables> readTariffTables(QSqlDatabase db, const QString& letter)
{
    TariffTables tables;
    // The first query that fails returns its error, and nothing of the set is returned.
    auto areas = selectAll(db, u"ID, korzet, orszag, percdij"_s, 1, letter);
    if (!areas)
        return Failure(areas.error());
    while (areas->next())
        tables.areas.append({text(*areas, 0), text(*areas, 1), text(*areas, 2), number(*areas, 3)});
    auto bands = selectAll(db, u"ID, Tol, Ig, Percdij"_s, 3, letter);
    if (!bands)
        return Failure(bands.error());
    while (bands->next())
        tables.bands.append({text(*bands, 0), text(*bands, 1), text(*bands, 2), number(*bands, 3)});
    auto numbers = selectAll(db, u"telszam, percdij, egyosszegu"_s, 2, letter);
    if (!numbers)
        return Failure(numbers.error());
    while (numbers->next())
        tables.numbers.append({text(*numbers, 0), number(*numbers, 1), number(*numbers, 2)});
    return tables;
}

Result<QList<TariffParameters>> readTariffSets(const ParameterStore& cegParameterek,
                                               const ParameterStore& dijParameterek)
{
    QList<TariffParameters> sets;
    // One parameter set per letter, in the order setLetters gives; any failing set fails the whole
    // read.
    for (const QString& letter : GroupSettings::from(cegParameterek).setLetters()) {
        auto parameters = TariffParameters::read(dijParameterek, letter);
        if (!parameters)
            return Failure(parameters.error());
        sets.append(*parameters);
    }
    return sets;
}

Result<TariffSnapshot> readTariffSnapshot(Tdm1& dm, const ParameterStore& cegParameterek,
                                          const ParameterStore& dijParameterek, MissingGroupTables missing)
{
    auto db = dm.acAdatok();
    if (!db)
        return Failure(db.error());
    auto sets = readTariffSets(cegParameterek, dijParameterek);
    if (!sets)
        return Failure(sets.error());
    TariffSnapshot snapshot;
    snapshot.sets = *sets;
    QStringList letters;
    QList<TariffTables> tables;
    for (const TariffParameters& set : snapshot.sets) {
        const QString& letter = set.letter;
        letters.append(letter);
        // With ReadAsEmpty, a group lacking any of its three tables gets empty tables and so
        // prices by its parameters alone; the base set, with its empty letter, is always read.
        if (!letter.isEmpty() && missing == MissingGroupTables::ReadAsEmpty && !hasGroupTables(*db, letter)) {
            // An entry is still appended so that tables stays aligned with letters.
            tables.append(TariffTables());
            continue;
        }
        // A group that has just come into use gets its tables here.
        if (!letter.isEmpty()) {
            // Otherwise the group's tables are created when missing, before they are read.
            if (auto created = ensureTariffTables(*db, dm.dialect(), letter); !created)
                return Failure(u"A(z) \""_s + letter + u"\" csoport díjtáblái nem hozhatók létre:;"_s +
                               created.error());
        }
        auto read = readTariffTables(*db, letter);
        if (!read)
            return Failure(read.error());
        tables.append(*read);
    }
    snapshot.tetelek = buildDijTetelek(letters, tables);
    return snapshot;
}
