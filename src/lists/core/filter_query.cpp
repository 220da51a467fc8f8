/*
 * Gives SQLite connections an upper() that upper-cases every letter, and binds a filter
 * condition's values into a query. prepareForFilters has to run on a connection before any
 * statement on it uses upper(). bindCondition appends after the values already added, so calling
 * it at the condition's place among the other binds decides where its values land.
 */
#include "lists/core/filter_query.h"

#include "app/core/driver_handles.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace {

void unicodeUpper(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // A NULL argument gives NULL, as the built-in upper() does.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    // The text is decoded by its byte count, upper-cased by QString and encoded back;
    // SQLITE_TRANSIENT makes SQLite copy the buffer, because upper is gone once the function
    // returns.
    const QByteArray upper = QString::fromUtf8(text, size).toUpper().toUtf8();
    sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
}

} // namespace

void prepareForFilters(const QSqlDatabase& db)
{
    // Without a SQLite handle the connection is left as it is.
    sqlite3* connection = sharedSqliteHandle(db);
    if (!connection)
        return;
    // Replaces the built-in function on this connection only.
    sqlite3_create_function_v2(connection, "upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               &unicodeUpper, nullptr, nullptr, nullptr);
}

void bindCondition(QSqlQuery& query, const BoundCondition& condition, const SqlDialect& dialect)
{
    // The values come in the order the dialect's condition syntax gives them, which is the order
    // of the "?" marks in condition.sql.
    for (const QVariant& value : condition.values(dialect.conditionSyntax()))
        query.addBindValue(value);
}
