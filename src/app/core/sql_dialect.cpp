/*
 * Builds the SQL text that differs between the embedded SQLite database, SQL Server and
 * PostgreSQL. This covers row limits, boolean literals and tests, string joining, column types,
 * guarded create and drop statements, and the case rules for conditions. SqlDialect::of hands out
 * one shared instance per type. Each method only switches on that type and returns text, touching
 * no connection.
 */
#include "app/core/sql_dialect.h"

using namespace Qt::StringLiterals;

// The instances are function statics, so the reference stays valid for the program's life; DBase
// and Unknown both get the embedded dialect.
const SqlDialect& SqlDialect::of(DatabaseType type)
{
    static const SqlDialect embedded(DatabaseType::DBase);
    static const SqlDialect sqlServer(DatabaseType::MsSql);
    static const SqlDialect postgres(DatabaseType::PgSql);
    switch (type) {
    case DatabaseType::MsSql:
        return sqlServer;
    case DatabaseType::PgSql:
        return postgres;
    case DatabaseType::DBase:
    case DatabaseType::Unknown:
        break;
    }
    return embedded;
}

// selectFirst("nev", "from Account order by azon") gives select top 1 nev from Account order by
// azon on SQL Server; the others end the same text with limit 1.
QString SqlDialect::selectFirst(const QString& selectList, const QString& fromAndOrder) const
{
    if (isSqlServer())
        return u"select top 1 "_s + selectList + u' ' + fromAndOrder;
    return u"select "_s + selectList + u' ' + fromAndOrder + u" limit 1"_s;
}

QString SqlDialect::firstValue(const QString& expression) const
{
    return u"min("_s + expression + u')';
}

QString SqlDialect::booleanLiteral(bool value) const
{
    if (m_type == DatabaseType::PgSql)
        return value ? u"true"_s : u"false"_s;
    return value ? u"1"_s : u"0"_s;
}

// On PostgreSQL the column is a true boolean and stands alone; elsewhere it holds 0 or 1 and is
// compared with 0.
QString SqlDialect::isTrue(const QString& column) const
{
    if (m_type == DatabaseType::PgSql)
        return column;
    return column + u" <> 0"_s;
}

QString SqlDialect::isFalse(const QString& column) const
{
    if (m_type == DatabaseType::PgSql)
        return u"not "_s + column;
    return column + u" = 0"_s;
}

QString SqlDialect::concat(const QStringList& expressions) const
{
    return expressions.join(isSqlServer() ? u" + "_s : u" || "_s);
}

QString SqlDialect::storedName(const QString& table) const
{
    // PostgreSQL folds unquoted names to lower case, so its catalog stores Kodok as kodok.
    return m_type == DatabaseType::PgSql ? table.toLower() : table;
}

QString SqlDialect::columnType(ColumnKind kind, int width) const
{
    switch (kind) {
    case ColumnKind::Text:
        // Width 40 gives nvarchar(40) on SQL Server and varchar(40) elsewhere; width 0 gives
        // nvarchar(max) or text.
        if (isSqlServer())
            return width > 0 ? u"nvarchar(%1)"_s.arg(width) : u"nvarchar(max)"_s;
        return width > 0 ? u"varchar(%1)"_s.arg(width) : u"text"_s;
    case ColumnKind::Real:
        if (isSqlServer())
            return u"float"_s;
        return m_type == DatabaseType::PgSql ? u"double precision"_s : u"real"_s;
    case ColumnKind::Integer:
        return isSqlServer() ? u"int"_s : u"integer"_s;
    case ColumnKind::Boolean:
        return isSqlServer() ? u"bit"_s : u"boolean"_s;
    }
    return QString();
}

QString SqlDialect::createTableIfMissing(const QString& table, const QStringList& columnDefinitions) const
{
    const QString body = table + u" ("_s + columnDefinitions.join(u", "_s) + u')';
    if (isSqlServer())
        return u"if object_id(N'"_s + table + u"', N'U') is null create table "_s + body;
    return u"create table if not exists "_s + body;
}

QString SqlDialect::createIndexIfMissing(const QString& index, const QString& table,
                                         const QStringList& columns, bool unique, const QString& where) const
{
    const QString create = (unique ? u"create unique index "_s : u"create index "_s);
    const QString rest = index + u" on "_s + table + u" ("_s + columns.join(u", "_s) + u')' +
                         (where.isEmpty() ? QString() : u" where "_s + where);
    if (isSqlServer()) {
        // On SQL Server the test looks up the index name in sys.indexes over all tables, not only
        // this one.
        return u"if not exists (select * from sys.indexes where name = N'"_s + index + u"') "_s + create +
               rest;
    }
    return create + u"if not exists "_s + rest;
}

QString SqlDialect::dropIndexIfExists(const QString& index, const QString& table) const
{
    // SQL Server names an index within its table.
    if (isSqlServer())
        return u"drop index if exists "_s + index + u" on "_s + table;
    return u"drop index if exists "_s + index;
}

ConditionSyntax SqlDialect::conditionSyntax() const
{
    ConditionSyntax syntax;
    syntax.caseFolding = u"upper"_s;
    if (isSqlServer())
        syntax.caseSensitiveCollation = u"Latin1_General_CS_AS"_s;
    // Only the embedded dialect marks LIKE as ignoring case.
    syntax.likeIgnoresCase = m_type == DatabaseType::DBase;
    return syntax;
}
