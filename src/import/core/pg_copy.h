#pragma once

#include "import/core/forg_rows.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <string>

struct pg_conn;

// Call rows into Forg on PostgreSQL with COPY, straight through libpq on the
// connection Qt opened, inside its open transaction: the server parses one
// stream of rows instead of a statement per batch.
class PgCopyInsert {
public:
    // Nothing when db is not a PostgreSQL connection, or when Qt's driver
    // runs on a libpq other than the one linked here: the caller then stores
    // the rows through Qt.
    static std::unique_ptr<PgCopyInsert> open(QSqlDatabase db);

    // Copies the rows; false when the server refused them (the transaction
    // is then aborted and must be rolled back).
    bool copy(const ForgRows& rows);
    const QString& lastError() const { return m_error; }

private:
    explicit PgCopyInsert(pg_conn* connection) : m_connection(connection) {}
    bool fail(const QString& text);

    pg_conn* m_connection;
    std::string m_buffer; // the text of one batch, kept from batch to batch
    QString m_error;
};
