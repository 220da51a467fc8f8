#pragma once

#include "import/core/forg_rows.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Many call rows in one insert, straight through the embedded database's own
// interface on the connection Qt opened: the import's hot path. Qt's general
// binding converts every value twice and looks each placeholder up by name,
// which costs about as much as the insert itself.
class SqliteBatchInsert {
public:
    // Nothing when db is not an embedded (SQLite) connection, or when Qt's
    // driver runs on a copy of the engine other than the one linked here:
    // the caller then stores the rows through Qt.
    static std::unique_ptr<SqliteBatchInsert> open(QSqlDatabase db, const QString& sql, int rows,
                                                   int columns);
    ~SqliteBatchInsert();

    // Binds the rows in order and runs the statement; false when it failed
    // (the caller finds the failing row through Qt's path).
    bool exec(const std::vector<const ForgRow*>& rows);
    // Binds the statement's rows from rows, starting at row first, and runs it.
    bool exec(const ForgRows& rows, qsizetype first);
    // What the database said of the last failure.
    QString lastError() const;

private:
    SqliteBatchInsert(sqlite3* handle, sqlite3_stmt* statement, int rows)
        : m_handle(handle), m_statement(statement), m_rows(rows)
    {
    }
    void appendText(const QString& text);

    sqlite3* m_handle;
    sqlite3_stmt* m_statement;
    int m_rows;
    QString m_error;
    QByteArray m_buffer; // the texts of one batch, kept until the statement has run
    std::vector<std::pair<qsizetype, qsizetype>> m_spans; // start and length of each text in m_buffer
};
