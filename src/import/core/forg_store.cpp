#include "import/core/forg_store.h"

#include "app/core/sql_dialect.h"
#include "import/core/pg_copy.h"
#include "import/core/sqlite_batch.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumns = 16;

QString insertSql(int rows)
{
    const QString tuple = u'(' + QStringList(kColumns, u"?"_s).join(u", "_s) + u')';
    return forgInsertPrefix() + QStringList(rows, tuple).join(u", "_s);
}

class CarefulStore : public ForgStore {
public:
    CarefulStore(QSqlDatabase db, const SqlDialect& dialect) : m_inserter(db, dialect) {}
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
