#pragma once

#include "import/core/forg_insert.h"
#include "import/core/forg_rows.h"

#include "common/core/result.h"

#include <QSqlDatabase>
#include <QStringList>

#include <expected>
#include <memory>

class SqlDialect;

// Where the rows of one file go, batch by batch, inside the file's
// transaction.
class ForgStore {
public:
    virtual ~ForgStore() = default;
    // How many rows to gather before store() is called.
    virtual qsizetype batchRows() const = 0;
    // Stores the gathered rows. A failure names its line when the store can
    // tell it; lineNumber 0 means it cannot (a batch failed as a whole), and
    // the caller then rolls the file back and reads it again carefully.
    virtual std::expected<void, RowError> store(const ForgRows& rows) = 0;
    // Stores whatever the store itself still holds.
    virtual std::expected<void, RowError> finish() { return {}; }
};

// The fastest way into the data connection's database: the embedded
// database's own interface, COPY on PostgreSQL, else the careful store.
std::unique_ptr<ForgStore> fastForgStore(QSqlDatabase db, const SqlDialect& dialect);

// Bound multi-row inserts through Qt, each batch in a savepoint and tried row
// by row when it fails, so every failure names its line.
std::unique_ptr<ForgStore> carefulForgStore(QSqlDatabase db, const SqlDialect& dialect);

// A large file into the embedded database: the call table's non-unique
// indexes are dropped for the load and built again from their own
// definitions afterwards, inside the file's transaction (a failure rolls
// them back with the rows). Building an index once over all rows costs far
// less than keeping it up to date row by row, as long as the file brings at
// least as many rows as the table holds.
class DeferredIndexes {
public:
    // Drops the indexes when the file (of fileBytes) is large enough to pay
    // for building them again; nothing when it is not, or db is no SQLite.
    static Result<DeferredIndexes> dropFor(QSqlDatabase db, const SqlDialect& dialect, qint64 fileBytes);
    // Builds the dropped indexes again.
    Result<> rebuild();

private:
    QSqlDatabase m_db;
    QStringList m_definitions; // the statements that made them
};
