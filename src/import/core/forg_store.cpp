/*
 * Chooses how a batch of call rows reaches the database. The careful store hands each row to
 * ForgInserter, which finds the failing line. The embedded store runs sixty-row statements and
 * then one-row ones. The PostgreSQL store sends one COPY per batch. DeferredIndexes drops the
 * embedded table's plain indexes before a large load and runs their saved definitions again
 * afterwards.
 */
#include "import/core/forg_store.h"

#include "app/core/sql_dialect.h"
#include "import/core/pg_copy.h"
#include "import/core/sqlite_batch.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumns = 16;

// With rows 2, this gives the prefix and two groups of sixteen "?" each. The sixty-row statement
// binds 960 values.
QString insertSql(int rows)
{
    const QString tuple = u'(' + QStringList(kColumns, u"?"_s).join(u", "_s) + u')';
    return forgInsertPrefix() + QStringList(rows, tuple).join(u", "_s);
}

class CarefulStore : public ForgStore {
public:
    CarefulStore(QSqlDatabase db, const SqlDialect& dialect) : m_inserter(db, dialect) {}
    // Rows are passed on one at a time. The inserter gathers its own batches and flushes each full
    // one, keeping the rest until finish(). The first failing row ends the call.
    qsizetype batchRows() const override { return 256; }
    std::expected<void, RowError> store(const ForgRows& rows) override
    {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const ForgRows::Row& row = rows.row(i);
            if (auto added = m_inserter.add(rows.toForgRow(row), row.lineNumber); !added)
                return added;
        }
        return {};
    }
    std::expected<void, RowError> finish() override { return m_inserter.flush(); }

private:
    ForgInserter m_inserter;
};

// Rows per statement within the embedded database's older limit of 999
// bound values; a short rest goes row by row through a one-row statement.
constexpr int kSqliteBatchRows = 60;

class SqliteStore : public ForgStore {
public:
    SqliteStore(std::unique_ptr<SqliteBatchInsert> batch, std::unique_ptr<SqliteBatchInsert> single)
        : m_batch(std::move(batch)), m_single(std::move(single))
    {
    }
    qsizetype batchRows() const override { return kSqliteBatchRows * 4; }
    std::expected<void, RowError> store(const ForgRows& rows) override
    {
        // Full groups of sixty go first, then the rest one row at a time. For example, 130 rows
        // run the batch statement twice (rows 0 to 119) and the single statement ten times.
        qsizetype first = 0;
        for (; first + kSqliteBatchRows <= rows.size(); first += kSqliteBatchRows) {
            if (!m_batch->exec(rows, first))
                return std::unexpected(RowError{kBatchFailed, m_batch->lastError()});
        }
        for (; first < rows.size(); ++first) {
            if (!m_single->exec(rows, first))
                return std::unexpected(RowError{kBatchFailed, m_single->lastError()});
        }
        return {};
    }

private:
    std::unique_ptr<SqliteBatchInsert> m_batch;
    std::unique_ptr<SqliteBatchInsert> m_single;
};

// Rows per COPY: the stream of one batch is a few hundred kilobytes.
constexpr int kCopyRows = 4000;

class CopyStore : public ForgStore {
public:
    explicit CopyStore(std::unique_ptr<PgCopyInsert> copy) : m_copy(std::move(copy)) {}
    qsizetype batchRows() const override { return kCopyRows; }
    std::expected<void, RowError> store(const ForgRows& rows) override
    {
        if (!m_copy->copy(rows))
            return std::unexpected(RowError{kBatchFailed, m_copy->lastError()});
        return {};
    }

private:
    std::unique_ptr<PgCopyInsert> m_copy;
};

} // namespace

std::unique_ptr<ForgStore> carefulForgStore(QSqlDatabase db, const SqlDialect& dialect)
{
    return std::make_unique<CarefulStore>(db, dialect);
}

std::unique_ptr<ForgStore> fastForgStore(QSqlDatabase db, const SqlDialect& dialect)
{
    // If either embedded statement fails to open, this falls through to the careful store, as it
    // does when COPY cannot be opened on PostgreSQL.
    if (dialect.type() == DatabaseType::DBase) {
        auto batch = SqliteBatchInsert::open(db, insertSql(kSqliteBatchRows), kSqliteBatchRows, kColumns);
        auto single = SqliteBatchInsert::open(db, insertSql(1), 1, kColumns);
        if (batch && single)
            return std::make_unique<SqliteStore>(std::move(batch), std::move(single));
    }
    if (dialect.type() == DatabaseType::PgSql) {
        if (auto copy = PgCopyInsert::open(db))
            return std::make_unique<CopyStore>(std::move(copy));
    }
    return carefulForgStore(db, dialect);
}

namespace {

// A collector record line with its line end.
constexpr qint64 kRecordBytes = 82;
// Below this many rows the indexes are kept up to date as the rows come.
constexpr qint64 kDeferIndexesFrom = 100000;

// Returns column n of every result row as text, or the database's error text.
Result<QStringList> column(QSqlDatabase db, const QString& sql, int n = 0)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        return Failure(query.lastError().text());
    QStringList values;
    while (query.next())
        values.append(query.value(n).toString());
    return values;
}

} // namespace

Result<DeferredIndexes> DeferredIndexes::dropFor(QSqlDatabase db, const SqlDialect& dialect, qint64 fileBytes)
{
    DeferredIndexes deferred;
    deferred.m_db = db;
    // For example, 8,200,000 bytes make 100000 rows, just enough to defer. A database that is not
    // embedded, or a smaller file, gets an empty set, so rebuild() then does nothing.
    const qint64 rows = fileBytes / kRecordBytes;
    if (dialect.type() != DatabaseType::DBase || rows < kDeferIndexesFrom)
        return deferred;
    // The table's size by its highest row number, which costs one lookup.
    const auto highest = column(db, u"select max(rowid) from Forg"_s);
    if (!highest)
        return std::unexpected(highest.error());
    // A table already holding more rows than the file brings keeps its indexes. An empty table's
    // null maximum reads as 0, so its indexes are dropped.
    if (highest->value(0).toLongLong() > rows)
        return deferred;
    // Which indexes the table has, as the database itself made them: the
    // ones the schema defines, with whatever condition a partial one has.
    const auto list =
        column(db, u"select name from pragma_index_list('Forg') where \"unique\" = 0 and origin = 'c'"_s);
    if (!list)
        return std::unexpected(list.error());
    // Each definition is read before its drop and is kept only once the drop has succeeded.
    for (const QString& name : *list) {
        QSqlQuery definition(db);
        definition.prepare(u"select sql from sqlite_master where type = 'index' and name = ?"_s);
        definition.addBindValue(name);
        if (!definition.exec() || !definition.next())
            return Failure(definition.lastError().text());
        const QString sql = definition.value(0).toString();
        definition.finish(); // a statement still reading would lock the table
        QSqlQuery drop(db);
        // Double quotes inside the name are doubled, so any name can be quoted.
        if (!drop.exec(u"drop index \""_s + QString(name).replace(u'"', u"\"\""_s) + u'"'))
            return Failure(drop.lastError().text());
        deferred.m_definitions.append(sql);
    }
    return deferred;
}

Result<> DeferredIndexes::rebuild()
{
    // The definitions are taken out before they run. A second call builds nothing, and after a
    // failure the ones not yet built are not kept.
    for (const QString& sql : std::exchange(m_definitions, {})) {
        QSqlQuery create(m_db);
        if (!create.exec(sql))
            return Failure(create.lastError().text());
    }
    return {};
}
