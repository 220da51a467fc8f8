/*
 * Runs the pricing select and hands each row to a callback, through one of two readers. On a
 * dBase-type connection with a shared SQLite handle, readNatively steps the statement through the
 * SQLite C interface into five buffers reused for every row; otherwise readThroughQt uses
 * QSqlQuery.
 */
#include "pricing/core/call_reader.h"

#include "app/core/driver_handles.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// A UTF-8 text into a buffer that keeps its memory from row to row; call
// data is plain ASCII almost always and is copied without a conversion.
void assignUtf8(QString& target, const unsigned char* text, int length)
{
    // A NULL column comes back as a null pointer and becomes an empty text.
    if (!text) {
        target.resize(0);
        return;
    }
    // One byte of 0x80 or more means non-ASCII UTF-8, so the whole text is decoded the slow way.
    for (int i = 0; i < length; ++i) {
        if (text[i] >= 0x80) {
            target = QString::fromUtf8(reinterpret_cast<const char*>(text), length);
            return;
        }
    }
    // Pure ASCII: each byte is widened to one UTF-16 unit.
    target.resize(length);
    QChar* out = target.data();
    for (int i = 0; i < length; ++i)
        out[i] = QChar(char16_t(text[i]));
}

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

Result<> readNatively(sqlite3* connection, const QString& sql, const QVariantList& values,
                      const std::function<void(const SelectedCall&)>& each)
{
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        return Failure(QString::fromUtf8(sqlite3_errmsg(connection)));
    const std::unique_ptr<sqlite3_stmt, StatementDeleter> statement(raw);
    // SQLITE_STATIC tells SQLite not to copy the text, so each UTF-8 buffer must stay here until
    // the statement is finalized; bind positions are 1-based, hence bound.size() after the push.
    std::vector<QByteArray> bound;
    bound.reserve(size_t(values.size()));
    for (const QVariant& value : values) {
        bound.push_back(value.toString().toUtf8());
        if (sqlite3_bind_text(raw, int(bound.size()), bound.back().constData(), int(bound.back().size()),
                              SQLITE_STATIC) != SQLITE_OK)
            return Failure(QString::fromUtf8(sqlite3_errmsg(connection)));
    }
    std::array<QString, 5> columns;
    // A sixth column is read as the rowid; with five columns rowid stays 0.
    const bool withRowid = sqlite3_column_count(raw) > 5;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        // Each text is fetched before its byte count, the order in which the count is that of the
        // UTF-8 form.
        for (int c = 0; c < 5; ++c)
            assignUtf8(columns[size_t(c)], sqlite3_column_text(raw, c), sqlite3_column_bytes(raw, c));
        each({columns[0], columns[1], columns[2], columns[3], columns[4],
              withRowid ? sqlite3_column_int64(raw, 5) : 0});
    }
    // The loop also ends on an error, which only this check tells apart from the last row.
    if (step != SQLITE_DONE)
        return Failure(QString::fromUtf8(sqlite3_errmsg(connection)));
    return {};
}

Result<> readThroughQt(QSqlDatabase db, const QString& sql, const QVariantList& values,
                       const std::function<void(const SelectedCall&)>& each)
{
    QSqlQuery query(db);
    // Forward-only keeps the driver from caching rows already handed on.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return Failure(query.lastError().text());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return Failure(query.lastError().text());
    while (query.next()) {
        const QString id = query.value(0).toString();
        const QString number = query.value(1).toString();
        const QString duration = query.value(2).toString();
        const QString start = query.value(3).toString();
        const QString trunk = query.value(4).toString();
        each({id, number, duration, start, trunk});
    }
    // next() returning false may mean an error rather than the end, so the last error is checked.
    if (query.lastError().isValid())
        return Failure(query.lastError().text());
    return {};
}

} // namespace

Result<> readSelectedCalls(QSqlDatabase db, DatabaseType type, const QString& sql, const QVariantList& values,
                           const std::function<void(const SelectedCall&)>& each)
{
    // Any other type, or a null shared handle, falls back to Qt.
    if (type == DatabaseType::DBase) {
        if (sqlite3* connection = sharedSqliteHandle(db))
            return readNatively(connection, sql, values, each);
    }
    return readThroughQt(db, sql, values, each);
}
