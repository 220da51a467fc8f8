/*
 * Describes the tables of two schema parts and brings a database up to kSchemaVersion. The users
 * part holds Nevek. The data part holds the call table Forg, the other data tables and the three
 * ungrouped tariff tables, while grouped tariff copies Dijak1A to Dijak3F are matched by name and
 * created on demand by ensureTariffTables. ensureSchema creates the SchemaVersion table when it is
 * missing, reads the part's stored version, refuses a newer one, runs upgradeStep for each later
 * version in turn and records the new version, all inside one inTransaction call. All SQL text
 * comes from the SqlDialect, and failures come back as a Result carrying the database's message.
 */
#include "app/core/schema.h"

#include "app/core/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Short names for the column kinds below. A column is a name, a kind and a width; an index is its
// columns, its uniqueness and optionally a condition and a name.
constexpr auto T = ColumnKind::Text;
constexpr auto R = ColumnKind::Real;
constexpr auto I = ColumnKind::Integer;
constexpr auto B = ColumnKind::Boolean;

// Holds one row per schema part, keyed by the part's name, with the version that part has reached.
const QString kVersionTable = u"SchemaVersion"_s;
// A call imported and not priced yet carries this fee.
const QString kUnpricedCondition = u"osszeg = -999999"_s;

QList<TableDefinition> userTables()
{
    return {
        {u"Nevek"_s,
         {{u"nev"_s, T, 16}, {u"jelszo"_s, T, 50}, {u"azon"_s, T, 6}},
         {{{u"azon"_s}, true}, {{u"nev"_s}, true}}},
    };
}

// The shape depends on n only: 1 and 2 have their own, and any other n gets the third. The letter
// only changes the name.
TableDefinition tariffTable(int n, const QString& letter)
{
    const QString name = tariffTableName(n, letter);
    switch (n) {
    case 1:
        return {name,
                {{u"ID"_s, T, 20},
                 {u"korzet"_s, T, 10},
                 {u"orszag"_s, T, 10},
                 {u"percdij"_s, R, 0},
                 {u"varos"_s, T, 30}},
                {{{u"ID"_s}, true}}};
    case 2:
        return {name,
                {{u"telszam"_s, T, 20}, {u"megnev"_s, T, 60}, {u"percdij"_s, R, 0}, {u"egyosszegu"_s, R, 0}},
                {{{u"telszam"_s}, true}}};
    default:
        return {name,
                {{u"ID"_s, T, 20},
                 {u"Tol"_s, T, 8},
                 {u"Ig"_s, T, 8},
                 {u"Szin"_s, T, 10},
                 {u"Percdij"_s, R, 0},
                 {u"Kulcs"_s, T, 40}},
                {{{u"Kulcs"_s}, true}, {{u"ID"_s}, false}}};
    }
}

// The tariff tables made here have no group letter: Dijak1, Dijak2 and Dijak3.
QList<TableDefinition> dataTables()
{
    return {
        {u"Forg"_s,
         {{u"ID"_s, T, 40},
          {u"kezdnap"_s, T, 10},
          {u"kezdido"_s, T, 8},
          {u"hossz"_s, T, 8},
          {u"cseng"_s, I, 0},
          {u"hivoszam"_s, T, 20},
          {u"irany"_s, T, 1},
          {u"hivottszam"_s, T, 20},
          {u"azon1"_s, T, 20},
          {u"belso"_s, B, 0},
          {u"eszk1"_s, T, 20},
          {u"nev1"_s, T, 40},
          {u"eszk2"_s, T, 20},
          {u"nev2"_s, T, 40},
          {u"osszeg"_s, R, 0},
          {u"dijalap"_s, R, 0},
          {u"importfajl"_s, T, 255}},
         // The import's running key, the date ranges of pricing and lists,
         // and pricing's search for the calls not priced yet: only those in
         // an index of their own, which a call leaves when it is priced.
         {{{u"ID"_s}, true},
          {{u"kezdnap"_s}, false},
          {{u"kezdnap"_s}, false, kUnpricedCondition, u"Forg_unpriced"_s}}},
        {u"Importok"_s,
         {{u"nev"_s, T, 255},
          {u"usr"_s, T, 6},
          {u"dat"_s, T, 10},
          {u"ido"_s, T, 8},
          {u"tip"_s, T, 1},
          {u"ut"_s, T, 0}},
         {{{u"nev"_s}, false}}},
        {u"Account"_s, {{u"azon"_s, T, 20}, {u"nev"_s, T, 60}, {u"tipus"_s, T, 1}}, {{{u"azon"_s}, true}}},
        {u"Ceges"_s, {{u"telszam"_s, T, 20}, {u"megnev"_s, T, 60}}, {{{u"telszam"_s}, true}}},
        // A secret code is at most 10 characters: its encoded form has 40.
        {u"Kodok"_s,
         {{u"kod"_s, T, 10}, {u"tkod"_s, T, 40}, {u"nev"_s, T, 60}, {u"tipus"_s, T, 1}, {u"azon"_s, T, 20}},
         {{{u"azon"_s}, false}}},
        tariffTable(1, QString()),
        tariffTable(2, QString()),
        tariffTable(3, QString()),
    };
}

QString partName(SchemaPart part)
{
    return part == SchemaPart::Users ? u"users"_s : u"data"_s;
}

// Without an explicit name, an index is named after its table and columns, as Forg_kezdnap. The
// unpriced calls' index carries its own name, so it does not clash with the other index over
// kezdnap.
QString indexName(const TableDefinition& table, const IndexDefinition& index)
{
    if (!index.name.isEmpty())
        return index.name;
    return table.name + u'_' + index.columns.join(u'_');
}

QStringList indexStatements(const SqlDialect& dialect, const TableDefinition& table)
{
    QStringList statements;
    for (const IndexDefinition& index : table.indexes)
        statements.append(dialect.createIndexIfMissing(indexName(table, index), table.name, index.columns,
                                                       index.unique, index.where));
    return statements;
}

QString columnSql(const SqlDialect& dialect, const ColumnDefinition& column)
{
    return column.name + u' ' + dialect.columnType(column.kind, column.width);
}

// The statements that create a table and its indexes when they are missing.
QStringList creationStatements(const SqlDialect& dialect, const TableDefinition& table)
{
    QStringList columns;
    for (const ColumnDefinition& column : table.columns)
        columns.append(columnSql(dialect, column));
    // The table's statement comes first, since its indexes need the table.
    return QStringList{dialect.createTableIfMissing(table.name, columns)} + indexStatements(dialect, table);
}

Result<> execute(QSqlDatabase db, const QString& statement)
{
    QSqlQuery query(db);
    // The error text ends with the failed statement in parentheses, after the database's message.
    if (!query.exec(statement))
        return std::unexpected(query.lastError().text() + u";("_s + statement + u')');
    return {};
}

Result<> executeAll(QSqlDatabase db, const QStringList& statements)
{
    // Stops at the first failure; the statements after it are not run.
    for (const QString& statement : statements) {
        if (auto done = execute(db, statement); !done)
            return done;
    }
    return {};
}

Result<int> readVersion(QSqlDatabase db, SchemaPart part)
{
    QSqlQuery query(db);
    query.prepare(u"select version from "_s + kVersionTable + u" where part = :part"_s);
    query.bindValue(u":part"_s, partName(part));
    if (!query.exec())
        return std::unexpected(query.lastError().text());
    // No row for the part reads as version 0, the same as a catalog never set up.
    return query.next() ? query.value(0).toInt() : 0;
}

bool hasTable(QSqlDatabase db, const QString& name)
{
    // Compared without regard to case, so a name the database reports in another case still counts
    // as the table.
    for (const QString& table : db.tables()) {
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Step n brings a catalog from version n - 1 to n. Version 1 creates what is
// missing, so an older catalog whose tables were made by hand keeps its rows.
Result<> upgradeStep(QSqlDatabase db, const SqlDialect& dialect, SchemaPart part, int n)
{
    switch (n) {
    case 1: {
        QStringList statements;
        for (const TableDefinition& table : schemaTables(part))
            statements += creationStatements(dialect, table);
        return executeAll(db, statements);
    }
    case 2: {
        if (part == SchemaPart::Users)
            return {};
        // The index over every fee goes; the one of the unpriced calls comes.
        const TableDefinition calls = *tableDefinition(u"Forg"_s);
        // Forg_osszeg is the name the default rule gives an index of Forg over osszeg. The
        // create-if-missing statements then add only the Forg indexes that are missing, such as
        // Forg_unpriced.
        return executeAll(db, QStringList{dialect.dropIndexIfExists(u"Forg_osszeg"_s, calls.name)} +
                                  indexStatements(dialect, calls));
    }
    default:
        break;
    }
    // A step number with no case here fails, and the error names the number.
    return std::unexpected(u"Ismeretlen adatbázis-séma lépés: "_s + QString::number(n));
}

} // namespace

std::optional<ColumnDefinition> TableDefinition::column(const QString& columnName) const
{
    for (const ColumnDefinition& c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return std::nullopt;
}

const QList<TableDefinition>& schemaTables(SchemaPart part)
{
    // Each list is built on the first call and kept, so the returned reference stays valid.
    static const QList<TableDefinition> users = userTables();
    static const QList<TableDefinition> data = dataTables();
    return part == SchemaPart::Users ? users : data;
}

QString tariffTableName(int n, const QString& groupLetter)
{
    // For example, 2 and "B" give "Dijak2B", and an empty letter gives the ungrouped name
    // "Dijak2".
    return u"Dijak"_s + QString::number(n) + groupLetter;
}

std::optional<TableDefinition> tableDefinition(const QString& table)
{
    for (SchemaPart part : {SchemaPart::Users, SchemaPart::Data}) {
        for (const TableDefinition& definition : schemaTables(part)) {
            if (definition.name.compare(table, Qt::CaseInsensitive) == 0)
                return definition;
        }
    }
    // Group copies: Dijak1A ... Dijak3F.
    if (table.size() == 7 && table.startsWith(u"Dijak"_s, Qt::CaseInsensitive)) {
        const int n = table[5].digitValue();
        const QChar letter = table[6].toUpper();
        if (n >= 1 && n <= 3 && letter >= u'A' && letter <= u'F')
            return tariffTable(n, QString(letter));
    }
    return std::nullopt;
}

int columnWidth(const QString& table, const QString& column)
{
    const auto definition = tableDefinition(table);
    if (!definition)
        return -1;
    const auto c = definition->column(column);
    if (!c)
        return -1;
    // Gives -1 for an unknown table or column, 0 for a column that is not text, and the text width
    // otherwise; a text column of width 0 also gives 0.
    return c->kind == ColumnKind::Text ? c->width : 0;
}

Result<int> schemaVersion(QSqlDatabase db, SchemaPart part)
{
    // Only reads: without the version table the version is 0 and nothing is created, unlike
    // ensureSchema.
    if (!hasTable(db, kVersionTable))
        return 0;
    return readVersion(db, part);
}

Result<> ensureSchema(QSqlDatabase db, const SqlDialect& dialect, SchemaPart part)
{
    return inTransaction(db, [&]() -> Result<> {
        // Asked first, so that a current catalog runs no creation statement.
        if (!hasTable(db, kVersionTable)) {
            const QStringList versionTable{dialect.createTableIfMissing(
                kVersionTable,
                {u"part "_s + dialect.columnType(ColumnKind::Text, 20) + u" primary key"_s,
                 u"version "_s + dialect.columnType(ColumnKind::Integer, 0) + u" not null"_s})};
            if (auto done = executeAll(db, versionTable); !done)
                return done;
        }
        const auto stored = readVersion(db, part);
        if (!stored)
            return std::unexpected(stored.error());
        if (*stored > kSchemaVersion) {
            return std::unexpected(u"Az adatbázis a program újabb változatához készült (séma "_s +
                                   QString::number(*stored) + u", a program ismerete: "_s +
                                   QString::number(kSchemaVersion) + u")."_s);
        }
        if (*stored == kSchemaVersion)
            return {};
        // Steps run in order from the one after the stored version. For a stored version of 0,
        // every step from 1 up runs, and the first failing step ends the run.
        for (int n = *stored + 1; n <= kSchemaVersion; ++n) {
            if (auto done = upgradeStep(db, dialect, part, n); !done)
                return done;
        }
        QSqlQuery record(db);
        // A stored version of 0 means the part has no row yet, so one is inserted; otherwise its
        // row is updated.
        record.prepare(
            *stored == 0 ? u"insert into "_s + kVersionTable + u" (part, version) values (:part, :version)"_s
                         : u"update "_s + kVersionTable + u" set version = :version where part = :part"_s);
        record.bindValue(u":part"_s, partName(part));
        record.bindValue(u":version"_s, kSchemaVersion);
        if (!record.exec())
            return std::unexpected(record.lastError().text());
        return {};
    });
}

Result<> ensureTariffTables(QSqlDatabase db, const SqlDialect& dialect, const QString& groupLetter)
{
    // The letter becomes part of table names: only A to F.
    if (groupLetter.size() != 1 || groupLetter[0] < u'A' || groupLetter[0] > u'F')
        return std::unexpected(u"Ismeretlen fővonal csoport: "_s + groupLetter);
    return inTransaction(db, [&]() -> Result<> {
        QStringList statements;
        for (int n = 1; n <= 3; ++n) {
            // Only missing tables are created, each with its indexes. A table that already exists
            // is left as it is, with whatever indexes it has.
            if (!hasTable(db, tariffTableName(n, groupLetter)))
                statements += creationStatements(dialect, tariffTable(n, groupLetter));
        }
        return executeAll(db, statements);
    });
}
